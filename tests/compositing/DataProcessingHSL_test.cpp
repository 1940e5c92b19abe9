// The HSL compositing operators: factory and fields, the shortcut rule, the worked values of each
// destination type (subtractive mode included), saturation of out-of-range floats, and runs
// through the 6-plane driver.

#include "support/OperatorFixtures.h"

#include "compositing/DataProcessingHSL.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Global because a Qt message handler is a plain function pointer with nowhere to carry a test's
// own data. A test that reads it clears it first.
QStringList g_messages;

// Keeps a message only when it is both critical and in the "lib.ds" category, so unrelated Qt
// output during the capture cannot upset an exact list comparison.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg && QString(context.category) == "lib.ds")
        g_messages << message;
}

// The element type codes as Element decodes them: -1 is uint8_t, -2 is uint16_t and -3 is float.
const int kCodes[] = {-1, -2, -3};
const float kNaN = std::numeric_limits<float>::quiet_NaN();

// The tests reach clampedOpacity and inverted through this cast, while they read opacity from the
// operator directly. The reference points into the operator, so it must not outlive the handle
// that owns it.
CombinerProcessing& fields(BaseDataProcessing& op)
{
    auto* p = dynamic_cast<CombinerProcessing*>(&op);
    EXPECT_NE(p, nullptr);
    return *p;
}

// One element of any type, set from and read as a double.
struct Element {
    int code;
    // Four bytes hold the widest of the three types, and the alignment lets a kernel that takes
    // this address as a float or uint16_t pointer read it legally.
    alignas(4) unsigned char bytes[4] = {};

    // The integer branches truncate, and converting a double that does not fit the integer type is
    // undefined. A row must therefore give whole, in-range values for codes -1 and -2; only a
    // float plane can carry -7.0 or NaN.
    Element(int c, double v) : code(c)
    {
        if (c == -1) {
            const uint8_t e = uint8_t(v);
            std::memcpy(bytes, &e, 1);
        } else if (c == -2) {
            const uint16_t e = uint16_t(v);
            std::memcpy(bytes, &e, 2);
        } else {
            const float e = float(v);
            std::memcpy(bytes, &e, 4);
        }
    }
    // A double represents each uint8_t, uint16_t and float exactly, so reading back through this
    // type loses nothing and exact comparison stays meaningful.
    double value() const
    {
        if (code == -1)
            return bytes[0];
        if (code == -2) {
            uint16_t e;
            std::memcpy(&e, bytes, 2);
            return e;
        }
        float e;
        std::memcpy(&e, bytes, 4);
        return e;
    }
};

// A row of a worked-value table: codes (D, X1, X2, A2), inputs (x1, a1, x2, a2, B), clamped
// opacity, subtractive mode, expected destination value (compared exactly; floats as floats).
struct Row {
    // There is no code for the backdrop alpha or for B: computeOne gives the alpha the type of x1
    // and makes B a float.
    int d, x1t, x2t, a2t;
    double x1, a1, x2, a2, b;
    float opacity;
    bool inverted;
    double expected;
};

// Builds a fresh operator for each row, so opacity and inverted never carry over from the row
// before. It calls processTile directly, without checkShortcut, which means the kernel itself must
// yield the right value even at opacity 0 or with both alphas 0.
double computeOne(const Row& r)
{
    auto op = createHSLProcessing(r.d, r.x1t, r.x1t, r.x2t, r.a2t, -3);
    EXPECT_TRUE(op);
    if (!op)
        return -1;
    op->setOpacity(r.opacity);
    // Must be set before processTile, since the operator starts with inverted at 0.
    fields(*op).inverted = r.inverted ? 1 : 0;
    Element dst(r.d, 0), x1(r.x1t, r.x1), a1(r.x1t, r.a1), x2(r.x2t, r.x2), a2(r.a2t, r.a2), b(-3, r.b);
    op->processTile(dst.bytes, x1.bytes, a1.bytes, x2.bytes, a2.bytes, b.bytes, ISize(1, 1), 0);
    return dst.value();
}

// Runs all rows even after a mismatch, because the EXPECT macros do not return.
void checkTable(const std::vector<Row>& rows)
{
    for (const Row& r : rows) {
        // All rows fail at the same source line, so the trace carries the types and inputs that
        // identify the row.
        SCOPED_TRACE(QString("<%1, %2, %3, %4> %5 %6 %7 %8 B %9 op %10 inv %11")
                         .arg(r.d)
                         .arg(r.x1t)
                         .arg(r.x2t)
                         .arg(r.a2t)
                         .arg(r.x1)
                         .arg(r.a1)
                         .arg(r.x2)
                         .arg(r.a2)
                         .arg(r.b)
                         .arg(double(r.opacity))
                         .arg(r.inverted)
                         .toStdString());
        const double got = computeOne(r);
        // Expected floats are written as decimals such as 0.42500001 and must be narrowed to the
        // nearest float before an exact comparison can hold. A NaN result would fail here, as NaN
        // equals nothing, so those cases have a test of their own.
        if (r.d == -3)
            EXPECT_EQ(float(got), float(r.expected));
        else
            EXPECT_EQ(got, r.expected);
    }
}

// Covers 3 x 3 x 3 x 3 = 81 combinations. The code of x1 is passed twice because the backdrop
// alpha must share the backdrop's type, and the last plane is fixed at -3.
TEST(HSLCompositing, EveryTupleGivesItsOperator)
{
    for (int d : kCodes)
        for (int x1 : kCodes)
            for (int x2 : kCodes)
                for (int a2 : kCodes) {
                    auto op = createHSLProcessing(d, x1, x1, x2, a2, -3);
                    // ASSERT rather than EXPECT, since the following lines dereference the
                    // operator.
                    ASSERT_TRUE(op);
                    EXPECT_EQ(op->refCount(), 1);
                    EXPECT_EQ(op->opacity, 1.0f);
                    EXPECT_EQ(fields(*op).clampedOpacity, 1.0f);
                    EXPECT_EQ(fields(*op).inverted, 0);
                    EXPECT_FALSE(op->alwaysCheckShortcut());
                    // Plane order is destination, x1, a1, x2, a2, x3. Indices on either side of
                    // 0..5 must answer 0, which is not one of the three type codes.
                    const int expected[] = {d, x1, x1, x2, a2, -3};
                    for (int i = 0; i < 6; ++i)
                        EXPECT_EQ(op->planeType(i), expected[i]);
                    EXPECT_EQ(op->planeType(6), 0);
                    EXPECT_EQ(op->planeType(-1), 0);
                }
    // The five types chosen here are not all alike, so a factory that swapped two template
    // arguments, such as X2 and A2, would fail the cast.
    auto op = createHSLProcessing(-2, -3, -3, -1, -2, -3);
    EXPECT_NE((dynamic_cast<DataProcessingHSL<-2, -3, -3, -1, -2, -3>*>(op.get())), nullptr);
    EXPECT_EQ(op->planeType(5), -3);
}

// Each call puts one bad code in a different position: destination, backdrop, layer, layer alpha.
// The message lists only the first three, so the last call, whose bad code is the layer alpha 1,
// is reported as ( -3, -2, -1 ).
TEST(HSLCompositing, UnsupportedCodesGiveNothingAndNameDX1X2)
{
    g_messages.clear();
    qInstallMessageHandler(capture);
    EXPECT_FALSE(createHSLProcessing(0, -1, -1, -1, -1, -3));
    // The bad code 1 is given to both x1 and a1, because a mismatch between them would end the
    // process on an assertion before any message could be compared.
    EXPECT_FALSE(createHSLProcessing(-1, 1, 1, -1, -1, -3));
    EXPECT_FALSE(createHSLProcessing(-2, -1, -1, 0, -1, -3));
    EXPECT_FALSE(createHSLProcessing(-3, -2, -2, -1, 1, -3));
    // Restores Qt's default handler before the comparison, so later tests are not captured. The
    // checks above are EXPECTs, which do not return early, so this line is reached even when one
    // fails.
    qInstallMessageHandler(nullptr);
    const QStringList expected = {
        "( 0, -1, -1 ) unsupported parameters type\n",
        "( -1, 1, -1 ) unsupported parameters type\n",
        "( -2, -1, 0 ) unsupported parameters type\n",
        "( -3, -2, -1 ) unsupported parameters type\n",
    };
    EXPECT_EQ(g_messages, expected);
}

// A type mismatch between planes ends the process instead of returning an empty handle, so each
// call runs in a child process and its error output is matched against the text.
TEST(HSLCompositingDeathTest, PlaneTypeAssertions)
{
    EXPECT_DEATH(createHSLProcessing(-1, -2, -1, -1, -1, -3),
                 "Assert a1 channelType same as x1 channelType\n");
    // The last plane is -1 here; each successful creation in these tests passes -3 for it,
    // whatever the type of x1.
    EXPECT_DEATH(createHSLProcessing(-1, -1, -1, -1, -1, -1),
                 "Assert x3 channelType same as x1 channelType\n");
    // Both wrong: the backdrop alpha is tested first.
    EXPECT_DEATH(createHSLProcessing(-1, -2, -1, -1, -1, -1), "Assert a1 channelType");
}

// One operator takes all the values in turn, so the flag must be recomputed in both directions:
// -0.5 turns it on and the following 1.7 turns it off. In this table it is on exactly where the
// clamped value is 0, NaN included.
TEST(HSLCompositing, SetOpacityKeepsTheValueAndClamps)
{
    struct Case {
        float value, clamped;
        bool always;
    } const cases[] = {
        {-0.5f, 0.0f, true}, {1.7f, 1.0f, false}, {0.25f, 0.25f, false},
        {0.0f, 0.0f, true},  {-0.0f, 0.0f, true}, {kNaN, 0.0f, true},
    };
    auto op = createHSLProcessing(-1, -1, -1, -1, -1, -3);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        op->setOpacity(c.value);
        // NaN compares unequal to itself, so the stored value needs its own test.
        if (std::isnan(c.value))
            EXPECT_TRUE(std::isnan(op->opacity));
        else
            EXPECT_EQ(op->opacity, c.value);
        EXPECT_EQ(fields(*op).clampedOpacity, c.clamped);
        EXPECT_EQ(op->alwaysCheckShortcut(), c.always);
    }
}

// Arguments in plane order x1, a1, x2, a2, x3; "u" marks a uniform source of the value given.
TEST(HSLCompositing, ShortcutRule)
{
    // The two operators differ only in destination type. With both alphas 0 over a varying
    // backdrop, the backdrop can be shared only if the destination has its type and the mode is
    // not inverted; otherwise the kernel has to convert each element.
    auto same = createHSLProcessing(-1, -1, -1, -1, -1, -3);
    auto other = createHSLProcessing(-2, -1, -1, -1, -1, -3);
    // The rule receives untyped pointers, so each value must have the type of its plane: uint8_t
    // for the colours and alphas, float for B. A null pointer stands for a source that varies
    // within the piece.
    const uint8_t zero = 0, some = 90;
    const float b = 0.5f;
    struct Case {
        BaseDataProcessing* op;
        float opacity;
        bool inverted;
        const void *x1, *a1, *x2, *a2, *x3;
        // 1 means the result is the backdrop, -1 that a single computed value fills the piece, and
        // 0 that the kernel must run over all elements.
        int expected;
    } const cases[] = {
        // Opacity 0: the backdrop colour, whatever the sources.
        {same.get(), 0.0f, false, nullptr, nullptr, nullptr, nullptr, nullptr, 1},
        {other.get(), 0.0f, true, &some, &some, &some, &some, &b, 1},
        // Both alphas uniformly 0 over a uniform backdrop: one value for the piece.
        {same.get(), 1.0f, false, &some, &zero, nullptr, &zero, nullptr, -1},
        // ... over a varying backdrop: each element keeps its own backdrop colour.
        {same.get(), 1.0f, false, nullptr, &zero, nullptr, &zero, nullptr, 1},
        {same.get(), 1.0f, true, nullptr, &zero, nullptr, &zero, nullptr, 0},
        {other.get(), 1.0f, false, nullptr, &zero, nullptr, &zero, nullptr, 0},
        // One alpha zero is not enough.
        {same.get(), 1.0f, false, nullptr, &zero, nullptr, &some, nullptr, 0},
        {same.get(), 1.0f, false, nullptr, &zero, nullptr, nullptr, nullptr, 0},
        // Every source uniform, B included.
        {same.get(), 0.5f, false, &some, &some, &some, &some, &b, -1},
        {same.get(), 0.5f, false, &some, &some, &some, &some, nullptr, 0},
    };
    for (const Case& c : cases) {
        // The cases share the two operators, so opacity and mode are both set again each time;
        // otherwise a case would depend on the one before it.
        c.op->setOpacity(c.opacity);
        fields(*c.op).inverted = c.inverted;
        EXPECT_EQ(c.op->checkShortcut(c.x1, c.a1, c.x2, c.a2, c.x3), c.expected) << int(&c - cases);
    }
}

// In subtractive mode the colours are complemented before the kernel's arithmetic and the result
// after conversion. With x1 100, x2 200 and a2 128, the complements 155 and 55 give 155 * 0.498 +
// 127.5 * 0.502 = 141.2, stored as 141, and 255 - 141 = 114. The same order explains NaN: it
// converts to 0, whose complement is 255.
TEST(HSLCompositing, WorkedValuesInto8Bit)
{
    // 1/510 * 255 is 0.5, the halfway point, and the row using it expects 1. The 16-bit rows pin
    // the integer conversion in the same way: 129 gives 0 and 130 gives 1, although 129 / 257 is
    // already 0.502, so plain rounding of the quotient would not reproduce them.
    const double inv510 = double(1.0f / 510.0f);
    // The rows follow Ao = a1 + a2 - a1 * a2 with a2 scaled by opacity, s = a2 / Ao, and result =
    // (1 - s) * x1 + s * ((1 - a1) * x2 + a1 * B). In the first row a1 is 1 and s is 128 / 255 =
    // 0.502, so 100 * 0.498 + 127.5 * 0.502 = 113.8, stored as 114. Opacity 0.5 halves s to 0.251
    // and gives 106.9, stored as 107.
    checkTable({
        {-1, -1, -1, -1, 100, 255, 200, 128, 0.5, 1.0f, false, 114},
        {-1, -1, -1, -1, 100, 255, 200, 128, 0.5, 0.5f, false, 107},
        {-1, -1, -1, -1, 10, 255, 20, 255, double(0.998f), 1.0f, false, 254},
        {-1, -1, -1, -1, 10, 255, 20, 255, double(0.999f), 1.0f, false, 255},
        {-1, -1, -1, -1, 10, 255, 20, 255, 1.0, 1.0f, false, 255},
        {-1, -1, -1, -1, 255, 40, 255, 70, 1.0, 0.3f, false, 255},
        {-1, -1, -1, -1, 0, 40, 0, 70, 0.0, 0.3f, false, 0},
        // Both alphas 0: the backdrop converted, the layer and B unread.
        {-1, -1, -1, -1, 77, 0, 200, 0, 0.9, 1.0f, false, 77},
        {-1, -1, -1, -1, 77, 0, 200, 0, 0.9, 1.0f, true, 77},
        {-1, -2, -1, -1, 129, 0, 5, 0, 0.9, 1.0f, false, 0},
        {-1, -2, -1, -1, 130, 0, 5, 0, 0.9, 1.0f, false, 1},
        {-1, -2, -1, -1, 65407, 0, 5, 0, 0.9, 1.0f, false, 254},
        {-1, -2, -1, -1, 65408, 0, 5, 0, 0.9, 1.0f, false, 255},
        {-1, -3, -1, -1, 0.5, 0, 5, 0, 0.9, 1.0f, false, 128},
        {-1, -3, -1, -1, inv510, 0, 5, 0, 0.9, 1.0f, false, 1},
        // The kernel itself at opacity 0 gives the backdrop.
        {-1, -1, -1, -1, 77, 255, 200, 255, 0.9, 0.0f, false, 77},
        // Subtractive: B is not complemented, the result is.
        {-1, -1, -1, -1, 10, 255, 20, 255, 0.25, 1.0f, true, 191},
        {-1, -1, -1, -1, 10, 255, 20, 255, 1.0, 1.0f, true, 0},
        {-1, -1, -1, -1, 100, 255, 200, 128, 0.5, 1.0f, true, 114},
        {-1, -1, -1, -1, 100, 0, 200, 255, 0.5, 1.0f, true, 200},
        // Floats outside 0..1 saturate, NaN gives 0.
        {-1, -1, -1, -1, 10, 255, 20, 255, -0.5, 1.0f, false, 0},
        {-1, -1, -1, -1, 10, 255, 20, 255, double(kNaN), 1.0f, false, 0},
        {-1, -1, -1, -1, 10, 255, 20, 255, double(kNaN), 1.0f, true, 255},
        {-1, -3, -1, -1, 1.5, 0, 5, 0, 0.9, 1.0f, false, 255},
        {-1, -3, -1, -1, -2.0, 0, 5, 0, 0.9, 1.0f, false, 0},
        {-1, -3, -1, -1, double(kNaN), 0, 5, 0, 0.9, 1.0f, false, 0},
        {-1, -1, -3, -3, 10, 0, -7.0, 0.5, 0.5, 1.0f, false, 0},
    });
}

// Widening from 8 bits multiplies by 257, so 200 becomes 51400 and survives inversion unchanged. A
// float backdrop of 0.5 lands on 32767.5 and rounds up to 32768; inverted, the complement is taken
// afterwards, giving 65535 - 32768 = 32767.
TEST(HSLCompositing, WorkedValuesInto16Bit)
{
    // The all-float row traces as a2 = 0.5 * 0.75 = 0.375, Ao = 0.75 and s = 0.5. The blend is 0.4
    // * 0.9 + 0.6 * 0.4 = 0.6, so the result is 0.1 + 0.3 = 0.4, stored as 26214. Inverted, the
    // colours become 0.8 and 0.1 while B stays 0.4: the result is 0.54, stored as 35389, and its
    // complement is 30146.
    checkTable({
        {-2, -2, -2, -2, 1000, 65535, 5000, 65535, 0.25, 1.0f, false, 16384},
        {-2, -2, -2, -2, 1000, 65535, 5000, 65535, 0.25, 1.0f, true, 49151},
        {-2, -2, -2, -2, 1000, 65535, 5000, 65535, 1.0, 1.0f, false, 65535},
        {-2, -2, -2, -2, 1000, 65535, 5000, 65535, 1.0, 1.0f, true, 0},
        {-2, -2, -2, -2, 1234, 0, 5000, 0, 0.7, 1.0f, false, 1234},
        {-2, -2, -2, -2, 1234, 0, 5000, 0, 0.7, 1.0f, true, 1234},
        {-2, -2, -2, -2, 1234, 0, 5000, 65535, 0.7, 1.0f, false, 5000},
        {-2, -2, -2, -2, 1234, 40000, 5000, 65535, 0.7, 0.0f, false, 1234},
        {-2, -2, -2, -2, 20000, 30000, 40000, 20000, 0.5, 1.0f, false, 28172},
        {-2, -2, -2, -2, 20000, 30000, 40000, 20000, 0.5, 0.5f, false, 24711},
        {-2, -1, -1, -1, 200, 0, 9, 0, 0.7, 1.0f, false, 51400},
        {-2, -1, -1, -1, 200, 0, 9, 0, 0.7, 1.0f, true, 51400},
        {-2, -3, -2, -2, 0.5, 0, 9, 0, 0.7, 1.0f, false, 32768},
        {-2, -3, -2, -2, 0.5, 0, 9, 0, 0.7, 1.0f, true, 32767},
        {-2, -1, -1, -1, 255, 255, 0, 128, 0.5, 1.0f, false, 49087},
        {-2, -3, -3, -3, 0.2, 0.6, 0.9, 0.5, 0.4, 0.75f, false, 26214},
        {-2, -3, -3, -3, 0.2, 0.6, 0.9, 0.5, 0.4, 0.75f, true, 30146},
        // Saturation instead of a wrapped integer.
        {-2, -2, -2, -2, 1000, 65535, 5000, 65535, -3.0, 1.0f, false, 0},
        {-2, -1, -3, -3, 10, 0, -7.0, 0.5, 0.5, 1.0f, false, 0},
        {-2, -3, -2, -2, 1e10, 0, 9, 0, 0.7, 1.0f, false, 65535},
        {-2, -3, -2, -2, double(kNaN), 0, 9, 0, 0.7, 1.0f, false, 0},
        {-2, -3, -2, -2, double(kNaN), 0, 9, 0, 0.7, 1.0f, true, 65535},
    });
}

// A float destination is not saturated, so B = -0.5 under full alphas comes out as -0.5 and a
// backdrop of 7.5 passes through.
TEST(HSLCompositing, WorkedValuesIntoFloat)
{
    // In the first row s is 0.5, so 0.125 + 0.3 = 0.425; inverted, 0.375 + 0.3 = 0.675 and 1 -
    // 0.675 = 0.325. The 1e-9 backdrop becomes 0 when inverted because 1 - 1e-9 rounds to 1 in
    // float. The last digits of the expected values record such rounding, so reordering the
    // arithmetic can break them.
    checkTable({
        {-3, -3, -3, -3, 0.25, 1.0, 0.75, 1.0, 0.6, 0.5f, false, 0.42500001},
        {-3, -3, -3, -3, 0.25, 1.0, 0.75, 1.0, 0.6, 0.5f, true, 0.32499999},
        {-3, -1, -1, -1, 64, 255, 192, 128, 0.6, 1.0f, false, 0.42617461},
        {-3, -3, -3, -3, 0.9, 0.7, 0.3, 0.0, 0.6, 1.0f, false, 0.90000004},
        {-3, -3, -3, -3, 0.9, 0.7, 0.3, 1.0, 0.6, 0.0f, false, 0.90000004},
        {-3, -3, -3, -3, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0f, false, 1.0},
        {-3, -3, -3, -3, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0f, true, 0.0},
        {-3, -3, -3, -3, 0.5, 1.0, 0.5, 1.0, -0.5, 1.0f, false, -0.5},
        // Both alphas 0: the backdrop bit for bit, also outside 0..1; inverted 1 - (1 - v).
        {-3, -3, -3, -3, 0.3, 0, 0.8, 0, 0.6, 1.0f, false, 0.30000001},
        {-3, -3, -3, -3, 0.3, 0, 0.8, 0, 0.6, 1.0f, true, 0.30000001},
        {-3, -3, -3, -3, 1e-9, 0, 0.8, 0, 0.6, 1.0f, true, 0.0},
        {-3, -3, -3, -3, 7.5, 0, 0.8, 0, 0.6, 1.0f, false, 7.5},
        {-3, -1, -1, -1, 64, 0, 9, 0, 0.6, 1.0f, false, 0.25098041},
        {-3, -1, -1, -1, 64, 0, 9, 0, 0.6, 1.0f, true, 0.25098038},
    });
}

// op exactly 1.0 reads the layer alpha as it is; the largest float below 1.0 multiplies.
TEST(HSLCompositing, FullOpacityLoopMatchesTheGeneralOne)
{
    const float below = std::nextafter(1.0f, 0.0f);
    // The fixed seed makes the 2000 samples the same on each run, so a failure can be reproduced.
    std::mt19937 rng(7);
    for (int i = 0; i < 2000; ++i) {
        const uint8_t x1 = uint8_t(rng()), a1 = uint8_t(rng()), x2 = uint8_t(rng()), a2 = uint8_t(rng());
        const double b = (rng() % 1001) / 1000.0;
        const Row full{-1, -1, -1, -1, double(x1), double(a1), double(x2), double(a2), b, 1.0f, false, 0};
        Row near = full;
        near.opacity = below;
        const double f = computeOne(full), n = computeOne(near);
        // The two opacities differ by one float step, which can still push a value near a halfway
        // point to the neighbouring integer. One 8-bit step is therefore allowed.
        EXPECT_LE(std::fabs(f - n), 1.0);
    }
}

// x1 = x2 = v and B = v / 255: the result is v whatever the alphas (not both 0) and opacity.
TEST(HSLCompositing, EqualColoursAndBlendGiveTheColour)
{
    const double alphas[][2] = {{255, 255}, {255, 0}, {0, 255}, {128, 77}, {1, 254}, {3, 3}};
    const float opacities[] = {1.0f, 0.5f, 0.01f};
    for (int v = 0; v <= 255; ++v)
        for (const auto& a : alphas)
            for (float op : opacities) {
                // B is divided in float, the type of its plane. Any error the arithmetic leaves
                // must stay under half an 8-bit step to round back to v.
                const Row r{
                    -1, -1,    -1,       -1, double(v), a[0], double(v), a[1], double(float(v) / 255.0f),
                    op, false, double(v)};
                ASSERT_EQ(computeOne(r), double(v)) << v << " " << a[0] << " " << a[1] << " " << op;
            }
}

// Each row puts NaN in one input: x1, x2, B, a1, a2, then B again in subtractive mode. An integer
// destination turns NaN into 0 or its complement, but a float one must pass it on.
TEST(HSLCompositing, NaNReachesAFloatDestinationWhereAlphaIsNotZero)
{
    const double n = double(kNaN);
    // The expected column is unused here, since the results are tested with isnan.
    const Row rows[] = {
        {-3, -3, -3, -3, n, 1.0, 0.5, 0.5, 0.5, 1.0f, false, 0},
        {-3, -3, -3, -3, 0.5, 1.0, n, 0.5, 0.5, 1.0f, false, 0},
        {-3, -3, -3, -3, 0.5, 1.0, 0.5, 0.5, n, 1.0f, false, 0},
        {-3, -3, -3, -3, 0.5, n, 0.5, 0.5, 0.5, 1.0f, false, 0},
        {-3, -3, -3, -3, 0.5, 1.0, 0.5, n, 0.5, 0.5f, false, 0},
        {-3, -3, -3, -3, 0.5, 1.0, 0.5, 0.5, n, 1.0f, true, 0},
    };
    for (const Row& r : rows)
        EXPECT_TRUE(std::isnan(computeOne(r))) << int(&r - rows);
    // Ao = 0: the backdrop alone, B unread.
    EXPECT_EQ(computeOne({-3, -3, -3, -3, 0.5, 0, 0.5, 0, n, 1.0f, false, 0}), 0.5);
}

// The kernel walks rows 64 elements apart: a full tile as one row of 4096 equals 64 rows of 64,
// and {1, 1} writes one element only.
TEST(HSLCompositing, PieceShapes)
{
    const auto x1 = vftest::randomPlane<uint16_t>(64, 64, 1), a1 = vftest::randomPlane<uint16_t>(64, 64, 2);
    const auto x2 = vftest::randomPlane<float>(64, 64, 3);
    const auto a2 = vftest::randomPlane<uint8_t>(64, 64, 4);
    const auto b = vftest::randomPlane<float>(64, 64, 5);
    for (bool inverted : {false, true}) {
        // The types are mixed so that neighbouring planes differ in element size; a row step
        // counted in bytes or in another plane's elements would read the wrong values.
        auto op = createHSLProcessing(-1, -2, -2, -3, -1, -3);
        op->setOpacity(0.7f);
        fields(*op).inverted = inverted;
        // The 0xAB filling exposes any write beyond the single element asked for.
        std::vector<uint8_t> wide(4096, 0), square(4096, 0), one(4096, 0xAB);
        op->processTile(wide.data(), x1.v.data(), a1.v.data(), x2.v.data(), a2.v.data(), b.v.data(),
                        ISize(4096, 1), 0);
        op->processTile(square.data(), x1.v.data(), a1.v.data(), x2.v.data(), a2.v.data(), b.v.data(),
                        ISize(64, 64), 0);
        EXPECT_EQ(wide, square);
        op->processTile(one.data(), x1.v.data(), a1.v.data(), x2.v.data(), a2.v.data(), b.v.data(),
                        ISize(1, 1), 0);
        EXPECT_EQ(one[0], wide[0]);
        for (std::size_t i = 1; i < one.size(); ++i)
            ASSERT_EQ(one[i], 0xAB) << i;
        // Empty pieces write nothing.
        op->processTile(one.data(), x1.v.data(), a1.v.data(), x2.v.data(), a2.v.data(), b.v.data(),
                        ISize(0, 5), 0);
        // A negative height must count as empty, just like the zero width above.
        op->processTile(one.data(), x1.v.data(), a1.v.data(), x2.v.data(), a2.v.data(), b.v.data(),
                        ISize(5, -1), 0);
        EXPECT_EQ(one[0], wide[0]);
        EXPECT_EQ(one[1], 0xAB);
    }
}

// Runs through the 6-plane driver over a 150 x 100 region (partial edge tiles included).
struct DriverRun {
    // With 64 by 64 tiles, 150 is 2 * 64 + 22 and 100 is 64 + 36, so the last column and the last
    // row of tiles are only partly covered.
    static constexpr int W = 150, H = 100;
    DataChannel dst, x1, a1, x2, a2, b;

    // The type codes must match those given to createHSLProcessing, and a channel assigned later
    // must keep its plane's type. The backdrop alpha again shares the code of x1.
    DriverRun(int d, int x1t, int x2t, int a2t)
        : dst(ISize(W, H), d), x1(ISize(W, H), x1t), a1(ISize(W, H), x1t), x2(ISize(W, H), x2t),
          a2(ISize(W, H), a2t), b(ISize(W, H), -3)
    {
    }

    // Opacity and mode must be set on the operator beforehand. The target refers to this object's
    // own dst, which the caller reads after the run.
    void run(BaseDataProcessing& op)
    {
        ProcessingTarget t;
        t.channel = &dst;
        t.region.unite(dst.rect());
        applyProcessing(op, t, {&x1, {0, 0}}, {&a1, {0, 0}}, {&x2, {0, 0}}, {&a2, {0, 0}}, {&b, {0, 0}});
    }
};

// The channel receives only an address, so T must be its element type. Callers name T explicitly
// because a literal such as 100 would otherwise be deduced as int.
template <class T> void fillValue(DataChannel& ch, T v)
{
    ch.fillRect(ch.rect(), &v);
}

// Destination and backdrop have the same type, so the two channels can be compared value for
// value, partial edge tiles included.
TEST(HSLCompositingDriver, OpacityZeroGivesTheBackdrop)
{
    DriverRun r(-1, -1, -1, -1);
    r.x1 = vftest::makeChannel(vftest::randomPlane<uint8_t>(DriverRun::W, DriverRun::H, 11));
    r.a1 = vftest::makeChannel(vftest::randomPlane<uint8_t>(DriverRun::W, DriverRun::H, 12));
    r.x2 = vftest::makeChannel(vftest::randomPlane<uint8_t>(DriverRun::W, DriverRun::H, 13));
    r.a2 = vftest::makeChannel(vftest::randomPlane<uint8_t>(DriverRun::W, DriverRun::H, 14));
    r.b = vftest::makeChannel(vftest::randomPlane<float>(DriverRun::W, DriverRun::H, 15));
    auto op = createHSLProcessing(-1, -1, -1, -1, -1, -3);
    op->setOpacity(0.0f);
    r.run(*op);
    EXPECT_EQ(vftest::readChannel<uint8_t>(r.dst).v, vftest::readChannel<uint8_t>(r.x1).v);
}

// Uniform sources take the single-value path of the shortcut rule. The outcome must equal what the
// kernel computes for one element, or uniform and varying tiles would show different colours for
// the same inputs.
TEST(HSLCompositingDriver, UniformSourcesGiveUniformTiles)
{
    DriverRun r(-2, -1, -3, -2);
    fillValue<uint8_t>(r.x1, 100);
    fillValue<uint8_t>(r.a1, 200);
    fillValue<float>(r.x2, 0.25f);
    fillValue<uint16_t>(r.a2, 40000);
    fillValue<float>(r.b, 0.75f);
    auto op = createHSLProcessing(-2, -1, -1, -3, -2, -3);
    op->setOpacity(0.6f);
    r.run(*op);
    // These repeat the channel fills above in the same types and must be changed together with
    // them.
    Element one(-2, 0), x1(-1, 100), a1(-1, 200), x2(-3, 0.25), a2(-2, 40000), b(-3, 0.75);
    op->processTile(one.bytes, x1.bytes, a1.bytes, x2.bytes, a2.bytes, b.bytes, ISize(1, 1), 0);
    for (uint32_t t = 0; t < r.dst.tileCount(); ++t)
        EXPECT_TRUE(r.dst.isTileUniform(t)) << t;
    uint16_t v = 0;
    // ASSERT, because v holds a meaningful value only if the channel is uniform.
    ASSERT_TRUE(r.dst.isUniform(&v));
    EXPECT_EQ(v, one.value());
}

// Both alphas uniformly 0 over a varying backdrop: every element keeps its own backdrop colour,
// in the rule's conversion, whether the driver shares the backdrop or the kernel runs.
TEST(HSLCompositingDriver, ZeroAlphasKeepEachBackdropElement)
{
    const auto x1 = vftest::randomPlane<uint16_t>(DriverRun::W, DriverRun::H, 21);
    for (int d : {-1, -2, -3})
        for (bool inverted : {false, true}) {
            // Packs both loop variables into one number: -10 is 8-bit plain, -11 is 8-bit inverted
            // and -31 is float inverted.
            SCOPED_TRACE(d * 10 - inverted);
            DriverRun r(d, -2, -1, -3);
            r.x1 = vftest::makeChannel(x1);
            r.x2 = vftest::makeChannel(vftest::randomPlane<uint8_t>(DriverRun::W, DriverRun::H, 22));
            r.b = vftest::makeChannel(vftest::randomPlane<float>(DriverRun::W, DriverRun::H, 23));
            fillValue<uint16_t>(r.a1, 0);
            fillValue<float>(r.a2, 0.0f);
            // The destination shares the backdrop's type only for d = -2, so of the six runs only
            // the plain 16-bit one can share the backdrop; the others go through the kernel.
            auto op = createHSLProcessing(d, -2, -2, -1, -3, -3);
            fields(*op).inverted = inverted;
            r.run(*op);
            // Only the channel type that matches d is read; the other two results stay empty and
            // are not looked at.
            const auto got8 = d == -1 ? vftest::readChannel<uint8_t>(r.dst) : vftest::Plane<uint8_t>(0, 0);
            const auto got16 = d == -2 ? vftest::readChannel<uint16_t>(r.dst) : vftest::Plane<uint16_t>(0, 0);
            const auto gotF = d == -3 ? vftest::readChannel<float>(r.dst) : vftest::Plane<float>(0, 0);
            for (std::size_t i = 0; i < x1.v.size(); ++i) {
                const uint16_t v = x1.v[i], c = uint16_t(65535 - v);
                if (d == -1) {
                    // Converting the complement and complementing back can differ from converting
                    // directly. For v = 128 the complement 65407 converts to 254 and gives 1,
                    // while the direct conversion gives 0, so the expected value must follow the
                    // same order as the operator.
                    const int want = inverted ? 255 - ScalarConvert::u16ToU8(c) : ScalarConvert::u16ToU8(v);
                    ASSERT_EQ(got8.v[i], want) << i;
                } else if (d == -2) {
                    // 65535 - (65535 - v) is exactly v, so both modes expect the backdrop
                    // unchanged.
                    ASSERT_EQ(got16.v[i], v) << i;
                } else {
                    const float want =
                        inverted ? 1.0f - ScalarConvert::u16ToFloat(c) : ScalarConvert::u16ToFloat(v);
                    ASSERT_EQ(gotF.v[i], want) << i;
                }
            }
            // One float is four bytes, enough to receive a value of any of the three types. A
            // uniform result would mean that one backdrop value had been spread over the whole
            // channel.
            float any[1];
            EXPECT_FALSE(r.dst.isUniform(any));
        }
}

} // namespace
