// The operator factories: every supported code tuple gives the instantiation of those codes, an
// unsupported one logs its message and gives nothing.

#include "pixels/ProcessingFactory.h"

#include "pixels/DataProcessing_alpha_dissolve.h"
#include "pixels/DataProcessing_copy_not_zero.h"
#include "pixels/DataProcessing_invert.h"
#include "pixels/DataProcessing_invert_mul.h"
#include "pixels/DataProcessing_min.h"
#include "pixels/DataProcessing_mul.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <functional>

using namespace Zenfa::DataStorage;

namespace {

// Filled while capture is installed. The final comparison covers the whole list, so a surplus
// message fails as surely as a missing one.
QStringList g_messages;

// Keeps critical messages of the one category under test and drops the rest, so unrelated Qt
// output cannot disturb the comparison.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg && QString(context.category) == "lib.ds")
        g_messages << message;
}

using Factory2 = std::function<BaseDataProcessing::shared_ptr_t(int, int)>;
using Factory3 = std::function<BaseDataProcessing::shared_ptr_t(int, int, int)>;

TEST(ProcessingFactory, EveryCodePairOfTheTwoPlaneFamiliesGivesItsOperator)
{
    // The lambda fixes the third argument of the dissolve factory at 9, so that it fits the
    // two-code signature and shares the loop.
    const Factory2 factories[] = {makeInvertProcessing, createInvertProcessing,
                                  [](int d, int s) { return makeAlphaDissolveProcessing(d, s, 9); },
                                  createAlphaDissolveProcessing};
    for (const Factory2& make : factories)
        for (int d = -1; d >= -3; --d)
            for (int s = -1; s >= -3; --s) {
                auto op = make(d, s);
                ASSERT_TRUE(op);
                // One reference means the caller is the sole holder and the factory keeps none.
                EXPECT_EQ(op->refCount(), 1);
                EXPECT_EQ(op->planeType(0), d);
                EXPECT_EQ(op->planeType(1), s);
                // An index past the operator's last plane gives 0, which no supported code uses.
                EXPECT_EQ(op->planeType(2), 0);
                EXPECT_EQ(op->opacity, 0.0f);
            }
    using U16FromFloat = DataProcessing_invert<-2, -3>;
    // planeType reports codes, whereas the cast proves the actual template instance. With two
    // different codes, swapped arguments would give null.
    EXPECT_NE(dynamic_cast<U16FromFloat*>(createInvertProcessing(-2, -3).get()), nullptr);
}

TEST(ProcessingFactory, EveryCodeTripleOfTheThreePlaneFamiliesGivesItsOperator)
{
    const Factory3 factories[] = {makeMinProcessing,         createMinProcessing,
                                  makeMulProcessing,         createMulProcessing,
                                  makeInvertMulProcessing,   createInvertMulProcessing,
                                  makeCopyNotZeroProcessing, createCopyNotZeroProcessing};
    // 27 triples for each of the eight factories, each checked plane by plane.
    for (const Factory3& make : factories)
        for (int d = -1; d >= -3; --d)
            for (int a = -1; a >= -3; --a)
                for (int b = -1; b >= -3; --b) {
                    auto op = make(d, a, b);
                    ASSERT_TRUE(op);
                    EXPECT_EQ(op->refCount(), 1);
                    EXPECT_EQ(op->planeType(0), d);
                    EXPECT_EQ(op->planeType(1), a);
                    EXPECT_EQ(op->planeType(2), b);
                    EXPECT_EQ(op->planeType(3), 0);
                    EXPECT_EQ(op->opacity, 0.0f);
                }
    using Member = DataProcessing_mul<-1, -3, -2>;
    // Three different codes, so any mix-up in their order would make the cast fail.
    EXPECT_NE(dynamic_cast<Member*>(createMulProcessing(-1, -3, -2).get()), nullptr);
}

TEST(ProcessingFactory, UnsupportedCodesLogTheirMessageAndGiveNothing)
{
    qInstallMessageHandler(capture);
    // The bad code moves through the positions and lies on both sides of the supported -3 to -1,
    // including the nearest values -4 and 0.
    EXPECT_FALSE(makeInvertProcessing(-4, -1));
    // The third argument is not a type code, so the expected message lists just the first two.
    EXPECT_FALSE(makeAlphaDissolveProcessing(-1, 2, 7));
    EXPECT_FALSE(makeMinProcessing(-1, -2, 0));
    EXPECT_FALSE(makeMulProcessing(4, -1, -1));
    EXPECT_FALSE(makeInvertMulProcessing(-1, -5, -1));
    EXPECT_FALSE(makeCopyNotZeroProcessing(-1, -1, -4));
    // Passing null restores Qt's default handler before the comparison, so later output is printed
    // as usual.
    qInstallMessageHandler(nullptr);
    const QStringList expected = {
        "( -4, -1 ) unsupported parameters type\n",     "( -1, 2 ) unsupported parameters type\n",
        "( -1, -2, 0 ) unsupported parameters type\n",  "( 4, -1, -1 ) unsupported parameters type\n",
        "( -1, -5, -1 ) unsupported parameters type\n", "( -1, -1, -4 ) unsupported parameters type\n",
    };
    // Compares order and count as well as text: one message per refused call, in the order of the
    // calls.
    EXPECT_EQ(g_messages, expected);
}

} // namespace
