// The factories of the separable families of 81 members (darken, multiply, subtract, divide,
// difference, exclusion, overlay, soft light, hard light, linear light, vivid light, pin light,
// hard mix, linear burn, colour burn, colour dodge, lighten, screen, plus, plus-ab): every tuple its
// own class in its initial state, the broken precondition as a fatal stop, the unsupported codes as
// null with their message on "lib.ds", and nothing logged when that category's critical messages
// are off.

#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_color_burn.h"
#include "compositing/DataProcessing_color_dodge.h"
#include "compositing/DataProcessing_darken.h"
#include "compositing/DataProcessing_difference.h"
#include "compositing/DataProcessing_divide.h"
#include "compositing/DataProcessing_exclusion.h"
#include "compositing/DataProcessing_hard_light.h"
#include "compositing/DataProcessing_hard_mix.h"
#include "compositing/DataProcessing_lighten.h"
#include "compositing/DataProcessing_linear_burn.h"
#include "compositing/DataProcessing_linear_light.h"
#include "compositing/DataProcessing_multiply.h"
#include "compositing/DataProcessing_overlay.h"
#include "compositing/DataProcessing_pin_light.h"
#include "compositing/DataProcessing_screen.h"
#include "compositing/DataProcessing_plus.h"
#include "compositing/DataProcessing_plus_ab.h"
#include "compositing/DataProcessing_subtract.h"
#include "compositing/DataProcessing_vivid_light.h"

#include <QLoggingCategory>
#include <QString>
#include <QStringList>
#include <gtest/gtest.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <set>
#include <string>
#include <typeinfo>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

struct Family {
    const char* name;
    vftest::SeparableFactory create;
};
const Family kFamilies[] = {
    {"darken", &createDarkenProcessing},          {"multiply", &createMultiplyProcessing},
    {"subtract", &createSubtractProcessing},      {"divide", &createDivideProcessing},
    {"difference", &createDifferenceProcessing},  {"exclusion", &createExclusionProcessing},
    {"overlay", &createOverlayProcessing},        {"soft light", &createSoftLightProcessing},
    {"hard light", &createHardLightProcessing},   {"linear light", &createLinearLightProcessing},
    {"vivid light", &createVividLightProcessing}, {"pin light", &createPinLightProcessing},
    {"hard mix", &createHardMixProcessing},       {"linear burn", &createLinearBurnProcessing},
    {"colour burn", &createColorBurnProcessing},  {"colour dodge", &createColorDodgeProcessing},
    {"lighten", &createLightenProcessing},        {"screen", &createScreenProcessing},
    {"plus", &createPlusProcessing},              {"plus-ab", &createPlusAbProcessing}};

QStringList g_messages;

void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (QString(context.category) == "lib.ds")
        g_messages << QString("%1 %2").arg(int(type)).arg(message);
}

TEST(SeparableFactory, EveryTupleIsItsOwnClassInItsInitialState)
{
    std::set<std::string> classes;
    for (const Family& f : kFamilies)
        for (const vftest::SeparableTuple& t : vftest::separableTuples()) {
            SCOPED_TRACE(testing::Message()
                         << f.name << " <" << t.d << ", " << t.x1 << ", " << t.x2 << ", " << t.a2 << ">");
            auto op = f.create(t.d, t.x1, t.x1, t.x2, t.a2);
            ASSERT_TRUE(op);
            EXPECT_EQ(op->refCount(), 1);
            EXPECT_EQ(op->opacity, 1.0f);
            EXPECT_EQ(vftest::combinerFields(*op).clampedOpacity, 1.0f);
            EXPECT_EQ(vftest::combinerFields(*op).inverted, 0);
            const int codes[] = {t.d, t.x1, t.x1, t.x2, t.a2};
            for (int i = 0; i < 5; ++i)
                EXPECT_EQ(op->planeType(i), codes[i]) << "plane " << i;
            EXPECT_EQ(op->planeType(5), 0);
            EXPECT_EQ(op->planeType(-1), 0);
            const auto& made = *op;
            classes.insert(typeid(made).name());
            auto again = f.create(t.d, t.x1, t.x1, t.x2, t.a2);
            EXPECT_NE(again.get(), op.get());
            EXPECT_EQ(again->refCount(), 1);
        }
    EXPECT_EQ(classes.size(), 81u * std::size(kFamilies));
}

TEST(SeparableFactory, UnsupportedCodesGiveNullWithTheirMessage)
{
    struct Case {
        int codes[5];
        const char* message;
    };
    const Case cases[] = {
        {{-4, -1, -1, -1, -1}, "( -4, -1, -1 ) unsupported parameters type\n"},
        {{-1, -1, -1, -1, 0}, "( -1, -1, -1 ) unsupported parameters type\n"},
        {{-1, -1, -1, 0, -1}, "( -1, -1, 0 ) unsupported parameters type\n"},
        {{-1, 3, 3, -1, -1}, "( -1, 3, -1 ) unsupported parameters type\n"},
    };
    for (const Family& f : kFamilies)
        for (const Case& c : cases) {
            g_messages.clear();
            qInstallMessageHandler(capture);
            auto op = f.create(c.codes[0], c.codes[1], c.codes[2], c.codes[3], c.codes[4]);
            qInstallMessageHandler(nullptr);
            EXPECT_FALSE(op) << f.name;
            EXPECT_EQ(g_messages, QStringList{QString("%1 %2").arg(int(QtCriticalMsg)).arg(c.message)})
                << f.name;
        }
    QLoggingCategory::setFilterRules("lib.ds.critical=false");
    g_messages.clear();
    qInstallMessageHandler(capture);
    for (const Family& f : kFamilies)
        EXPECT_FALSE(f.create(-4, -1, -1, -1, -1)) << f.name;
    qInstallMessageHandler(nullptr);
    QLoggingCategory::setFilterRules(QString());
    EXPECT_TRUE(g_messages.isEmpty()) << g_messages.join("|").toStdString();
}

// Every member reads the uniform layer alpha in its own type: a zero (-0.0 too) settles the piece
// with the backdrop even when all four tiles are uniform, a NaN or the smallest non-zero value does
// not; a zero opacity settles every piece whatever is uniform.
TEST(SeparableFactory, EveryMemberReadsTheUniformLayerAlphaInItsOwnType)
{
    struct Case {
        float opacity;
        double a2; // in elements of the layer alpha's type; NaN only for a float
        bool allUniform;
        int expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const Case cases[] = {{1.0f, 0.0, true, 1},  {1.0f, -0.0, true, 1},  {0.5f, 0.0, false, 1},
                          {1.0f, 1.0, true, -1}, {1.0f, 1.0, false, 0},  {1.0f, nan, true, -1},
                          {0.0f, 1.0, false, 1}, {-0.0f, nan, false, 1}, {0.5f, 1e-30, true, -1}};
    for (const Family& f : kFamilies)
        for (const vftest::SeparableTuple& t : vftest::separableTuples())
            for (const Case& c : cases) {
                if ((std::isnan(c.a2) || c.a2 < 1.0) && c.a2 != 0.0 && t.a2 != TypeFloat)
                    continue;
                SCOPED_TRACE(testing::Message()
                             << f.name << " <" << t.d << ", " << t.x1 << ", " << t.x2 << ", " << t.a2
                             << "> opacity " << c.opacity << " a2 " << c.a2);
                auto op = f.create(t.d, t.x1, t.x1, t.x2, t.a2);
                ASSERT_TRUE(op);
                op->setOpacity(c.opacity);
                vftest::AnyPlane x1(t.x1, 1), x2(t.x2, 1), a2(t.a2, 1);
                a2.set(0, c.a2);
                const void* uniform = c.allUniform ? x1.data() : nullptr;
                EXPECT_EQ(op->checkShortcut(uniform, uniform, c.allUniform ? x2.data() : nullptr, a2.data()),
                          c.expected);
            }
}

// The backdrop alpha must have the backdrop colour's type: tested before every other code.
TEST(SeparableFactoryDeathTest, ABackdropAlphaOfAnotherTypeStopsTheProcess)
{
    for (const Family& f : kFamilies) {
        EXPECT_DEATH(f.create(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType") << f.name;
        EXPECT_DEATH(f.create(7, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType") << f.name;
    }
}

} // namespace
