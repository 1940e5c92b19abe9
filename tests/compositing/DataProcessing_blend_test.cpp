// The normal-blend operators: factory over every tuple, opacity quantisation, the shortcut
// decision, the worked values of every destination type on the scalar road, the mode reset, the
// vector gate, and the two roads against each other.

#include "IpolOracle.h"

#include "compositing/DataProcessing_blend.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/OperatorRows.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

#include <random>

using namespace Zenfa::DataStorage;
using namespace ipolref;

namespace {

// File-scope storage, because a Qt message handler is a plain function pointer and cannot carry
// captured state. Clear it before installing the handler, or messages from an earlier capture
// remain.
QStringList g_messages;

// Keeps critical messages of the category lib.ds and drops the rest, so unrelated output produced
// while the handler is installed cannot disturb the comparison with the expected list.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg && QString(context.category) == "lib.ds")
        g_messages << message;
}

// Scoped switch for the process-wide scalar setting. Leaving the scope turns forcing off instead
// of restoring the previous state, so these scopes must not be nested: the inner one would release
// the outer one early.
struct ScalarRoad {
    explicit ScalarRoad(bool on) { Simd::forceScalarRows(on); }
    ~ScalarRoad() { Simd::forceScalarRows(false); }
};

// Looping over this array for the destination, x1, x2 and a2 gives the 3 x 3 x 3 x 3 = 81 tuples.
// The backdrop alpha adds no loop because it takes the type of x1.
const int kCodes[] = {U8, U16, F32};

// Gives access to the fields of the concrete kernel behind the base pointer. X1 appears twice in
// the template arguments because backdrop colour and backdrop alpha share one type.
template <int D, int X1, int X2, int A2>
DataProcessing_blend<D, X1, X1, X2, A2>& member(BaseDataProcessing& op)
{
    // The cast doubles as a check on the factory: it yields null if the object was built for
    // another tuple of types.
    auto* p = dynamic_cast<DataProcessing_blend<D, X1, X1, X2, A2>*>(&op);
    EXPECT_NE(p, nullptr);
    return *p;
}

// Calls f(integral_constant D, X1, X2, A2) with the codes as compile-time values.
template <class F> void withTuple(int d, int x1, int x2, int a2, F&& f)
{
    // Each level turns one run-time code into a type whose value is a constant, so the innermost
    // call can use all four as template arguments. The body of f is therefore compiled once per
    // combination and must be valid for each of them.
    withType(d, [&](auto dt) {
        withType(x1, [&](auto x1t) {
            withType(x2, [&](auto x2t) { withType(a2, [&](auto a2t) { f(dt, x1t, x2t, a2t); }); });
        });
    });
}

// The kernel's fields through the run-time codes: the quantised opacity as a Val and kernelMode.
struct Fields {
    // A copy tagged with its own type, since the quantised opacity is stored as 8-bit, 16-bit or
    // float depending on the tuple.
    Val q;
    // Points into the operator itself, so tests can both read and set the mode. It must not be
    // used after the operator is gone.
    uint32_t* mode = nullptr;
};

// The codes passed here must be the ones the operator was created with, otherwise the cast in
// member fails.
Fields fields(BaseDataProcessing& op, int d, int x1, int x2, int a2)
{
    Fields f;
    withTuple(d, x1, x2, a2, [&](auto dt, auto x1t, auto x2t, auto a2t) {
        auto& k =
            member<decltype(dt)::value, decltype(x1t)::value, decltype(x2t)::value, decltype(a2t)::value>(op);
        // The storage type of the opacity belongs to the instantiation, so it is read from the
        // class. The reference has to be stripped first because k is declared as auto&.
        constexpr int Q = std::remove_reference_t<decltype(k)>::kOpacityType;
        f.q = fromElement<Q>(k.quantisedOpacity);
        f.mode = &k.kernelMode;
    });
    return f;
}

// Checks the state of a newly created operator for all 81 tuples, then the refusal of unknown type
// codes. A refused code gives an empty result and one critical message.
TEST(Blend, EveryTupleGivesItsOperatorWithItsOpacityForm)
{
    // Counts of the 8-bit, 16-bit and float opacity forms, in that order.
    int forms[3] = {};
    for (int d : kCodes)
        for (int x1 : kCodes)
            for (int x2 : kCodes)
                for (int a2 : kCodes) {
                    SCOPED_TRACE(testing::Message() << d << x1 << x2 << a2);
                    auto op = createBlendProcessing(d, x1, x1, x2, a2);
                    ASSERT_TRUE(op);
                    // The returned handle is the sole owner of a new operator.
                    EXPECT_EQ(op->refCount(), 1);
                    EXPECT_EQ(op->opacity, 1.0f);
                    // The default opacity of 1 is one of the two ends of the scale, and at both
                    // ends this flag is true. SetOpacityQuantisesOntoTheWeightScale covers the
                    // values in between.
                    EXPECT_TRUE(op->alwaysCheckShortcut());
                    // Planes 0 to 4 are destination, backdrop colour, backdrop alpha, layer colour
                    // and layer alpha. Indices 5 and 6 lie past the last plane and report 0.
                    const int expected[] = {d, x1, x1, x2, a2, 0, 0};
                    for (int i = 0; i < 7; ++i)
                        EXPECT_EQ(op->planeType(i), expected[i]);
                    EXPECT_EQ(op->planeType(-1), 0);
                    // The most negative 32-bit index, to show that negative indices report 0 right
                    // down to the end of the range.
                    EXPECT_EQ(op->planeType(int32_t(0x80000000)), 0);
                    const Fields f = fields(*op, d, x1, x2, a2);
                    EXPECT_EQ(*f.mode, 0u);
                    EXPECT_TRUE(isFull(f.q));
                    // The form does not depend on the destination type, so counting for one
                    // destination gives 27 tuples instead of 81. The codes -1, -2 and -3 map to
                    // the indices 0, 1 and 2.
                    if (d == U8)
                        ++forms[-f.q.t - 1];
                    // One 16-bit source is enough for the 16-bit form, float needs all sources to
                    // be float, and the rest use 8 bits. Of the 27 source tuples, 2 x 2 x 2 = 8
                    // have no 16-bit source, which leaves 19 for the 16-bit form, 1 for float and
                    // 7 for 8-bit.
                    const int want = (x1 == U16 || x2 == U16 || a2 == U16)   ? U16
                                     : (x1 == F32 && x2 == F32 && a2 == F32) ? F32
                                                                             : U8;
                    EXPECT_EQ(f.q.t, want);
                }
    EXPECT_EQ(forms[0], 7);  // 8-bit form
    EXPECT_EQ(forms[1], 19); // 16-bit form
    EXPECT_EQ(forms[2], 1);  // float form

    // EXPECT is used instead of ASSERT while the handler is installed, so a failing check still
    // reaches the line that puts the default handler back.
    qInstallMessageHandler(capture);
    g_messages.clear();
    EXPECT_FALSE(createBlendProcessing(-4, -1, -1, -1, -1));
    EXPECT_FALSE(createBlendProcessing(-1, -4, -4, -1, -1));
    EXPECT_FALSE(createBlendProcessing(-1, -1, -1, 0, -1));
    EXPECT_FALSE(createBlendProcessing(-2, -3, -3, -1, -4));
    qInstallMessageHandler(nullptr);
    // The message names the destination, x1 and x2 codes but not the layer alpha. In the last call
    // the unsupported code is the layer alpha's -4, yet the text shows only -2, -3 and -1.
    const QStringList expected = {
        "( -4, -1, -1 ) unsupported parameters type\n",
        "( -1, -4, -1 ) unsupported parameters type\n",
        "( -1, -1, 0 ) unsupported parameters type\n",
        "( -2, -3, -1 ) unsupported parameters type\n",
    };
    EXPECT_EQ(g_messages, expected);
}

// Unlike an unsupported code, which is reported and returns an empty result, a backdrop alpha type
// that differs from the colour type ends the process. The death test runs the call in a child
// process, so the remaining tests still run.
TEST(BlendDeathTest, BackdropAlphaOfAnotherTypeStopsTheProcess)
{
    EXPECT_DEATH(createBlendProcessing(-1, -1, -2, -1, -1), "Assert x1 channelType same as a1 channelType");
}

TEST(Blend, SetOpacityQuantisesOntoTheWeightScale)
{
    struct Case {
        int x1, x2, a2;
        float opacity;
        Val q;
        // Expected alwaysCheckShortcut: true when the quantised opacity is 0 or full, because
        // opacity alone can then settle or simplify a tile. Float has no rounding to help, so
        // 0.99999 stays below full.
        bool always;
    };
    const Case cases[] = {
        {U8, U8, U8, 1.5f, v8(255), true},
        {U8, U8, U8, 0.999f, v8(255), true},
        {U8, U8, U8, 0.998f, v8(254), false},
        {U8, U8, U8, -0.25f, v8(0), true},
        {U8, U8, U8, 0.5f, v8(128), false},
        {U8, U8, U16, 0.5f, v16(32768), false},
        {U16, F32, F32, 1.5f, v16(65535), true},
        {F32, F32, F32, 1.0f, vf(1.0f), true},
        {F32, F32, F32, 0.99999f, vf(0.99999f), false},
        {F32, F32, F32, 1.5f, vf(1.0f), true},
        {F32, F32, F32, -1.0f, vf(0.0f), true},
        {F32, F32, U8, 0.3f, v8(77), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x1 << c.x2 << c.a2 << " " << c.opacity);
        auto op = createBlendProcessing(U8, c.x1, c.x1, c.x2, c.a2);
        op->setOpacity(c.opacity);
        // The opacity field keeps the caller's value, even 1.5 or -0.25. Only the quantised copy
        // is limited.
        EXPECT_EQ(op->opacity, c.opacity);
        const Fields f = fields(*op, U8, c.x1, c.x2, c.a2);
        EXPECT_TRUE(same(f.q, c.q)) << show(f.q);
        EXPECT_EQ(op->alwaysCheckShortcut(), c.always);
    }
}

// checkShortcut receives a pointer per source, null where that source is not uniform over the
// tile. It either settles the tile through its return code or picks the kernel mode for the
// processTile call that follows.
TEST(Blend, ShortcutDecision)
{
    auto op = createBlendProcessing(U8, U8, U8, U8, U8);
    // Refers to the field inside the operator, so one reference serves all the cases below.
    uint32_t& mode = member<-1, -1, -1, -1>(*op).kernelMode;
    const uint8_t zero = 0, full = 255, p128 = 128, p200 = 200, c = 77;
    const uint8_t* const none = nullptr;
    struct Case {
        float opacity;
        const uint8_t *x1, *a1, *x2, *a2;
        // 0 runs the kernel, 1 takes the backdrop colour, 3 takes the layer colour, and -1 asks
        // for one element to be computed for the whole tile. -1 needs all four sources uniform:
        // with x2 null, the same alphas give 0.
        int code;
        uint32_t mode; // 9: untouched
    };
    // Modes 3 to 5 need a fully opaque backdrop and modes 0 to 2 do not. Within each group, a
    // uniform layer alpha selects 4 or 1. With a varying layer alpha, full opacity selects 3 or 2
    // and partial opacity selects 5 or 0.
    const Case cases[] = {
        // Opacity 0: the backdrop, whatever the alphas.
        {0.0f, none, none, none, none, 1, 9},
        {-1.0f, &c, &full, &c, &full, 1, 9},
        // Backdrop alpha uniformly 0: the layer colour, also where the layer alpha is 0.
        {0.5f, none, &zero, none, none, 3, 9},
        {1.0f, none, &zero, none, &zero, 3, 9},
        // Opaque backdrop.
        {1.0f, none, &full, none, none, 0, 3},
        {0.5f, none, &full, none, none, 0, 5},
        {0.5f, none, &full, none, &zero, 1, 9},
        {1.0f, none, &full, none, &full, 3, 9},
        {0.5f, none, &full, none, &full, 0, 4},
        {1.0f, none, &full, none, &p128, 0, 4},
        {1.0f, &c, &full, &c, &p128, -1, 4},
        {1.0f, &c, &full, none, &p128, 0, 4},
        // Partial or non-uniform backdrop alpha with a uniform layer alpha.
        {1.0f, none, &p128, none, &zero, 1, 9},
        {1.0f, none, none, none, &full, 3, 9},
        {0.5f, none, none, none, &full, 0, 1},
        {0.5f, &c, &p128, &c, &p200, -1, 1},
        {0.5f, &c, none, &c, &p200, 0, 1},
        // Nothing uniform that settles it.
        {0.5f, none, &p128, none, none, 0, 0},
        {1.0f, none, &p128, none, none, 0, 2},
        {1.0f, &c, none, &c, none, 0, 2},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message()
                     << k.opacity << " " << bool(k.x1) << bool(k.a1) << bool(k.x2) << bool(k.a2) << " a1 "
                     << (k.a1 ? int(*k.a1) : -1) << " a2 " << (k.a2 ? int(*k.a2) : -1));
        op->setOpacity(k.opacity);
        // 9 is a marker that no case expects checkShortcut to write, so finding it afterwards
        // proves that the mode was left alone.
        mode = 9;
        EXPECT_EQ(op->checkShortcut(k.x1, k.a1, k.x2, k.a2), k.code);
        EXPECT_EQ(mode, k.mode);
    }

    // Full tests by the element type: a float at exactly 1.0, a 16-bit value at 65535.
    auto opf = createBlendProcessing(U8, F32, F32, F32, F32);
    uint32_t& modef = member<-1, -3, -3, -3>(*opf).kernelMode;
    // The largest float below 1. As a backdrop alpha it does not count as opaque, hence mode 2
    // below and not 3. As a layer alpha it does not count as full, hence mode 4 and not the layer
    // colour.
    const float one = 1.0f, nearly = 0.99999994f;
    EXPECT_EQ(opf->checkShortcut(nullptr, &one, nullptr, &one), 3);
    EXPECT_EQ(opf->checkShortcut(nullptr, &nearly, nullptr, &one), 3);
    EXPECT_EQ(opf->checkShortcut(nullptr, &one, nullptr, &nearly), 0);
    EXPECT_EQ(modef, 4u);
    EXPECT_EQ(opf->checkShortcut(nullptr, &nearly, nullptr, nullptr), 0);
    EXPECT_EQ(modef, 2u);
    auto op16 = createBlendProcessing(U8, U16, U16, U16, U16);
    const uint16_t f16 = 65535, p16 = 65534;
    EXPECT_EQ(op16->checkShortcut(nullptr, &f16, nullptr, &f16), 3);
    EXPECT_EQ(op16->checkShortcut(nullptr, &f16, nullptr, &p16), 0);
    // A backdrop alpha one step below full makes no difference here, since a full layer alpha at
    // full opacity hides the backdrop anyway.
    EXPECT_EQ(op16->checkShortcut(nullptr, &p16, nullptr, &f16), 3);
}

// One element through processTile in the given kernel mode, on the scalar road.
Val runOne(int d, int x1t, int x2t, int a2t, int mode, float opacity, const Val& x1, const Val& a1,
           const Val& x2, const Val& a2)
{
    // Forced for the whole function, so the result comes from the element loop even if the vector
    // gate changes.
    ScalarRoad road(true);
    auto op = createBlendProcessing(d, x1t, x1t, x2t, a2t);
    op->setOpacity(opacity);
    Buffer bd(d, 1), b1(x1t, 1), ba1(x1t, 1), b2(x2t, 1), ba2(a2t, 1);
    b1.set(0, x1);
    ba1.set(0, a1);
    b2.set(0, x2);
    ba2.set(0, a2);
    // The mode is set by hand in place of checkShortcut, which lets a case run a mode that the
    // decision would not have chosen for these alphas.
    const Fields f = fields(*op, d, x1t, x2t, a2t);
    *f.mode = uint32_t(mode);
    op->processTile(bd.data(), b1.data(), ba1.data(), b2.data(), ba2.data(), Zenfa::ISize(1, 1), 0);
    // processTile consumes the mode. A caller that wants a special mode must set it again before
    // each call, or the next piece runs the general rule.
    EXPECT_EQ(*f.mode, 0u);
    return bd.get(0);
}

// The general rule moves from x1 towards x2 by the weight a2 / (a1 + a2 - a1 x a2), with a2
// already scaled by the opacity. First case: both alphas are 128/255 = 0.502, their union is
// 0.752, the weight is 0.6675, and 100 + 0.6675 x 100 rounds to 167. If both alphas are 0, the
// backdrop colour is kept.
TEST(Blend, WorkedValuesOnTheScalarRoad)
{
    // The type codes sit beside the values because each source may have its own type. The values
    // given for x1 and a1 must both be of type x1t.
    struct Case {
        int d, x1t, x2t, a2t, mode;
        float opacity;
        Val x1, a1, x2, a2, want;
    };
    // The same inputs can give different results per mode because the scale of the arithmetic
    // differs. For a 16-bit destination with 8-bit colours 10 and 250 and alpha 32896, modes 3 and
    // 4 round to 130 on the 8-bit scale and widen to 130 x 257 = 33410, while mode 5 keeps the
    // finer 33531. Likewise float 0.3 becomes 77 x 257 = 19789 in mode 3 but 19661 in mode 0.
    const Case cases[] = {
        // 8-bit destination.
        {U8, U8, U8, U8, 0, 1.0f, v8(100), v8(128), v8(200), v8(128), v8(167)},
        {U8, U8, U8, U8, 2, 1.0f, v8(100), v8(128), v8(200), v8(128), v8(167)},
        {U8, U8, U8, U8, 0, 0.5f, v8(0), v8(0), v8(200), v8(255), v8(200)},
        {U8, U8, U8, U8, 0, 1.0f, v8(77), v8(0), v8(200), v8(0), v8(77)},
        {U8, U8, U8, U8, 0, 0.7f, v8(100), v8(255), v8(200), v8(0), v8(100)},
        {U8, U8, U8, U8, 1, 0.5f, v8(100), v8(128), v8(200), v8(200), v8(156)},
        {U8, U8, U8, U8, 3, 1.0f, v8(0), v8(255), v8(255), v8(128), v8(128)},
        {U8, U8, U8, U8, 5, 0.5f, v8(0), v8(255), v8(255), v8(255), v8(128)},
        {U8, U8, U8, U16, 4, 1.0f, v8(0), v8(255), v8(255), v16(32768), v8(127)},
        {U8, U16, U8, U8, 0, 1.0f, v16(65535), v16(0), v8(9), v8(0), v8(255)},
        {U8, U16, U8, U8, 0, 1.0f, v16(128), v16(0), v8(9), v8(0), v8(0)},
        {U8, F32, U8, U8, 0, 1.0f, vf(0.5f), vf(0.0f), v8(9), v8(0), v8(128)},
        // 16-bit destination.
        {U16, U16, U16, U16, 0, 0.5f, v16(20000), v16(30000), v16(40000), v16(20000), v16(25646)},
        {U16, U16, U16, U16, 0, 1.0f, v16(20000), v16(30000), v16(40000), v16(20000), v16(29793)},
        {U16, U16, U16, U16, 2, 1.0f, v16(20000), v16(30000), v16(40000), v16(20000), v16(29793)},
        {U16, U16, U16, U16, 1, 0.5f, v16(20000), v16(30000), v16(40000), v16(20000), v16(25646)},
        {U16, U16, U16, U16, 2, 1.0f, v16(1234), v16(0), v16(5000), v16(0), v16(1234)},
        {U16, U16, U16, U16, 0, 1.0f, v16(1234), v16(0), v16(5000), v16(65535), v16(5000)},
        {U16, U8, U16, U16, 0, 1.0f, v8(200), v8(0), v16(5000), v16(0), v16(51400)},
        {U16, F32, U16, U16, 0, 1.0f, vf(0.5f), vf(0.0f), v16(5000), v16(0), v16(32768)},
        {U16, U16, U16, U16, 3, 1.0f, v16(1000), v16(65535), v16(5000), v16(32768), v16(3000)},
        {U16, U16, U16, U16, 5, 0.5f, v16(1000), v16(65535), v16(5000), v16(32768), v16(2000)},
        {U16, U16, U16, U16, 4, 0.5f, v16(1000), v16(65535), v16(5000), v16(40000), v16(2221)},
        {U16, U8, U8, U16, 3, 1.0f, v8(10), v8(255), v8(250), v16(32896), v16(33410)},
        {U16, U8, U8, U16, 5, 1.0f, v8(10), v8(255), v8(250), v16(32896), v16(33531)},
        {U16, U8, U8, U16, 4, 1.0f, v8(10), v8(255), v8(250), v16(32896), v16(33410)},
        {U16, U16, U16, U8, 1, 0.5f, v16(0), v16(65535), v16(65535), v8(255), v16(32896)},
        {U16, U16, U16, U8, 0, 0.5f, v16(0), v16(65535), v16(65535), v8(255), v16(32768)},
        {U16, F32, U8, U8, 3, 1.0f, vf(0.3f), vf(1.0f), v8(0), v8(0), v16(19789)},
        {U16, F32, U8, U8, 0, 1.0f, vf(0.3f), vf(1.0f), v8(0), v8(0), v16(19661)},
        {U16, U8, U8, U8, 5, 0.5f, v8(10), v8(255), v8(250), v8(128), v16(17990)},
        {U16, F32, F32, F32, 0, 0.75f, vf(0.2f), vf(0.6f), vf(0.9f), vf(0.5f), v16(36044)},
        {U16, F32, F32, F32, 5, 0.75f, vf(0.2f), vf(1.0f), vf(0.9f), vf(0.5f), v16(30310)},
        {U16, F32, F32, F32, 3, 1.0f, vf(0.2f), vf(1.0f), vf(0.9f), vf(0.4f), v16(31457)},
        {U16, F32, F32, F32, 4, 0.75f, vf(0.2f), vf(1.0f), vf(0.9f), vf(0.4f), v16(26869)},
        {U16, F32, F32, F32, 1, 0.75f, vf(0.2f), vf(0.6f), vf(0.9f), vf(0.4f), v16(32221)},
        {U16, F32, F32, U8, 3, 1.0f, vf(0.2f), vf(1.0f), vf(0.9f), v8(128), v16(36134)},
        {U16, F32, F32, U8, 5, 1.0f, vf(0.2f), vf(1.0f), vf(0.9f), v8(128), v16(36237)},
        // Float destination.
        {F32, F32, F32, F32, 2, 1.0f, vf(0.25f), vf(0.5f), vf(0.75f), vf(0.5f), vf(0.58333331f)},
        {F32, F32, F32, F32, 0, 0.5f, vf(0.25f), vf(0.5f), vf(0.75f), vf(1.0f), vf(0.58333331f)},
        {F32, F32, F32, F32, 3, 1.0f, vf(0.25f), vf(1.0f), vf(0.75f), vf(0.3f), vf(0.40000001f)},
        {F32, F32, F32, F32, 4, 0.5f, vf(0.25f), vf(1.0f), vf(0.75f), vf(0.5f), vf(0.375f)},
        {F32, F32, F32, F32, 5, 0.5f, vf(0.25f), vf(1.0f), vf(0.75f), vf(0.5f), vf(0.375f)},
        {F32, U8, U8, U8, 0, 0.5f, v8(64), v8(255), v8(192), v8(128), vf(0.37696275f)},
        {F32, U8, U8, U8, 5, 0.5f, v8(64), v8(255), v8(192), v8(128), vf(0.37647063f)},
        {F32, U8, U8, U8, 0, 1.0f, v8(64), v8(0), v8(192), v8(0), vf(0.25098041f)},
        {F32, F32, F32, F32, 0, 1.0f, vf(1.5f), vf(0.0f), vf(0.2f), vf(0.0f), vf(1.5f)},
        {F32, U8, U8, U8, 2, 1.0f, v8(255), v8(4), v8(255), v8(1), vf(1.0000001f)},
        {F32, F32, F32, U8, 1, 0.6f, vf(0.25f), vf(0.5f), vf(0.75f), v8(100), vf(0.44047624f)},
        {F32, U16, U16, U16, 1, 0.6f, v16(16384), v16(32768), v16(49152), v16(25700), vf(0.44048113f)},
        {F32, F32, U8, U8, 3, 1.0f, vf(0.3f), vf(1.0f), v8(200), v8(128), vf(0.54509807f)},
        {F32, F32, F32, U8, 5, 0.5f, vf(0.1f), vf(1.0f), vf(0.9f), v8(255), vf(0.50196081f)},
        {F32, F32, F32, U8, 3, 1.0f, vf(0.1f), vf(1.0f), vf(0.9f), v8(128), vf(0.50156868f)},
        {F32, U8, U8, U16, 4, 0.5f, v8(64), v8(255), v8(192), v16(65535), vf(0.50196081f)},
        {F32, U8, U8, U16, 5, 0.5f, v8(64), v8(255), v8(192), v16(65535), vf(0.50196075f)},
        // Modes outside 1..5 run the general rule.
        {U8, U8, U8, U8, 6, 1.0f, v8(100), v8(128), v8(200), v8(128), v8(167)},
        {U16, U16, U16, U16, 7, 0.5f, v16(20000), v16(30000), v16(40000), v16(20000), v16(25646)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.d << " " << c.x1t << c.x2t << c.a2t << " mode " << c.mode << " op " << c.opacity);
        const Val got = runOne(c.d, c.x1t, c.x2t, c.a2t, c.mode, c.opacity, c.x1, c.a1, c.x2, c.a2);
        EXPECT_TRUE(same(got, c.want)) << show(got) << " want " << show(c.want);
    }
}

// isnan is needed because NaN compares unequal to itself. One case puts the NaN in the backdrop
// colour in mode 0, the other in the backdrop alpha in mode 2, so neither a colour nor a weight
// may be silently replaced by a number.
TEST(Blend, NanAlphasAndColoursGiveNan)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    EXPECT_TRUE(std::isnan(runOne(F32, F32, F32, F32, 0, 1.0f, vf(nan), vf(0.5f), vf(0.5f), vf(0.5f)).f));
    EXPECT_TRUE(std::isnan(runOne(F32, F32, F32, F32, 2, 1.0f, vf(0.5f), vf(nan), vf(0.5f), vf(0.5f)).f));
}

// An opacity above 1 counts as 1 in modes 0 and 1 on both roads: unlimited, the mode-1 constant
// of an 8-bit layer alpha would keep only the low bits of trunc(1.5 x 255 + 0.5) = 383.
TEST(Blend, OpacityAboveOneCountsAsFull)
{
    // Low bits alone would turn 383 into 383 - 256 = 127, roughly half opacity, so the difference
    // from the full result would be plain.
    for (int mode : {0, 1}) {
        SCOPED_TRACE(mode);
        const Val full = runOne(U8, U8, U8, U8, mode, 1.0f, v8(100), v8(128), v8(200), v8(200));
        const Val over = runOne(U8, U8, U8, U8, mode, 1.5f, v8(100), v8(128), v8(200), v8(200));
        EXPECT_TRUE(same(full, over)) << show(full) << " " << show(over);
    }
    // runOne covers the scalar road only. Here nothing forces it, and the width of 16 passes the
    // vector gate.
    if (simdLevel() > 0) {
        for (int mode : {0, 1}) {
            Buffer bd(U8, 16), b1(U8, 16), ba1(U8, 16), b2(U8, 16), ba2(U8, 16), ref(U8, 16);
            for (int i = 0; i < 16; ++i) {
                b1.set(i, v8(100));
                ba1.set(i, v8(128));
                b2.set(i, v8(200));
                ba2.set(i, v8(200));
            }
            for (float opacity : {1.0f, 1.5f}) {
                auto op = createBlendProcessing(U8, U8, U8, U8, U8);
                op->setOpacity(opacity);
                *fields(*op, U8, U8, U8, U8).mode = uint32_t(mode);
                op->processTile((opacity == 1.0f ? ref : bd).data(), b1.data(), ba1.data(), b2.data(),
                                ba2.data(), Zenfa::ISize(16, 1), 0);
            }
            // Every element has the same inputs, so comparing the first one is enough.
            EXPECT_EQ(bd.get(0).i, ref.get(0).i);
        }
    }
}

// Covers zero width, zero height and a negative width. The reset matters as much as the missing
// write: a mode left over from an empty piece would otherwise apply to the next real one.
TEST(Blend, EmptyPiecesWriteNothingAndResetTheMode)
{
    auto op = createBlendProcessing(U8, U8, U8, U8, U8);
    uint32_t& mode = member<-1, -1, -1, -1>(*op).kernelMode;
    uint8_t d[4] = {9, 9, 9, 9}, s[4] = {1, 2, 3, 4};
    for (const Zenfa::ISize dims :
         {Zenfa::ISize(0, 1), Zenfa::ISize(1, 0), Zenfa::ISize(-3, 2), Zenfa::ISize(16, 0)}) {
        // Set again for each size, since the previous call has already cleared it.
        mode = 4;
        op->processTile(d, s, s, s, s, dims, 0);
        EXPECT_EQ(mode, 0u);
        EXPECT_EQ(d[0], 9);
    }
}

// Widths that are multiples of 16 take the vector road, others the loop: told apart in mode 2 of
// <-3, -1, -1, -1, -1> with both colours 255, backdrop alpha 4 and layer alpha 1 (the loop
// writes 1.0000001, the rows 1.0).
TEST(Blend, VectorGateByWidth)
{
    struct Case {
        Zenfa::ISize dims;
        bool vector;
    };
    // The width decides, not the element count: 8 x 3 fails although it holds more than 16
    // elements, and 17 fails although a full group of 16 would fit.
    const Case cases[] = {{{16, 1}, true},  {{32, 2}, true},  {{48, 1}, true}, {{64 * 3, 1}, true},
                          {{15, 1}, false}, {{17, 2}, false}, {{1, 1}, false}, {{8, 3}, false}};
    for (bool forced : {false, true})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << c.dims.width << " x " << c.dims.height << (forced ? " forced" : ""));
            ScalarRoad road(forced);
            auto op = createBlendProcessing(F32, U8, U8, U8, U8);
            // Room for 64 rows of 64 elements, more than the pieces below cover.
            Buffer bd(F32, 4096), b1(U8, 4096), ba1(U8, 4096), b2(U8, 4096), ba2(U8, 4096);
            for (int i = 0; i < 4096; ++i) {
                b1.set(i, v8(255));
                ba1.set(i, v8(4));
                b2.set(i, v8(255));
                ba2.set(i, v8(1));
            }
            *fields(*op, F32, U8, U8, U8).mode = 2;
            op->processTile(bd.data(), b1.data(), ba1.data(), b2.data(), ba2.data(), c.dims, 0);
            const bool vector = c.vector && !forced && simdLevel() > 0;
            // An exact float comparison on purpose: 1.0000001 is the next float above 1, and that
            // single step is what tells the roads apart.
            EXPECT_EQ(bd.get(0).f, vector ? 1.0f : 1.0000001f);
        }
}

// Random in-range data through both roads, for every tuple and mode, at widths 16 and 64 and a
// collapsed 64 x 4 piece: equal for the lerp modes on integer scales, else within one step of an
// integer destination or a few units in the last place of a float one.
TEST(Blend, BothRoadsAgreeForEveryTupleAndMode)
{
    if (simdLevel() == 0)
        GTEST_SKIP() << "no vector road";
    // A fixed seed makes the data the same on each run, so a failure can be repeated. The values
    // depend on the order of the fills, and changing the loops changes the data.
    std::mt19937 rng(1234);
    const int n = 64 * 4;
    for (int d : kCodes)
        for (int x1 : kCodes)
            for (int x2 : kCodes)
                for (int a2 : kCodes) {
                    Buffer b1(x1, n), ba1(x1, n), b2(x2, n), ba2(a2, n);
                    auto fill = [&](Buffer& b, int t, bool opaque) {
                        for (int i = 0; i < n; ++i) {
                            const uint32_t r = rng();
                            // Modulo 100001 includes both ends, so float data can reach exactly 0
                            // and exactly 1, as the integer data can.
                            b.set(i, opaque     ? make(t, t == F32  ? 1.0
                                                          : t == U8 ? 255
                                                                    : 65535)
                                     : t == F32 ? vf(float(r % 100001) / 100000.0f)
                                     : t == U8  ? v8(r % 256)
                                                : v16(r % 65536));
                        }
                    };
                    fill(b1, x1, false);
                    fill(b2, x2, false);
                    fill(ba2, a2, false);
                    // The destination type is left out here and checked separately where the
                    // tolerance is chosen.
                    const bool integerOnly = x1 != F32 && x2 != F32 && a2 != F32;
                    for (int mode = 0; mode <= 5; ++mode) {
                        // Modes 3 to 5 assume an opaque backdrop, so its alpha is refilled for
                        // each mode: full from mode 3 on, random below that.
                        fill(ba1, x1, mode >= 3);
                        for (const Zenfa::ISize dims :
                             {Zenfa::ISize(16, 1), Zenfa::ISize(64, 1), Zenfa::ISize(64 * 4, 1)})
                            for (float opacity : {1.0f, 0.6f}) {
                                SCOPED_TRACE(testing::Message() << d << x1 << x2 << a2 << " mode " << mode
                                                                << " w " << dims.width << " op " << opacity);
                                Buffer vec(d, n), loop(d, n);
                                // A new operator per road, because each processTile call clears
                                // the mode and both roads must start from the same state.
                                for (bool forced : {false, true}) {
                                    ScalarRoad road(forced);
                                    auto op = createBlendProcessing(d, x1, x1, x2, a2);
                                    op->setOpacity(opacity);
                                    *fields(*op, d, x1, x2, a2).mode = uint32_t(mode);
                                    op->processTile((forced ? loop : vec).data(), b1.data(), ba1.data(),
                                                    b2.data(), ba2.data(), dims, 0);
                                }
                                // With integer sources and an integer destination, the modes for
                                // an opaque backdrop must match bit for bit.
                                const bool exact = mode >= 3 && integerOnly && d != F32;
                                for (int i = 0; i < dims.width; ++i) {
                                    const Val v = vec.get(i), l = loop.get(i);
                                    if (d == F32) {
                                        // The wide tolerance is one 8-bit step plus a little float
                                        // noise. In modes 3 to 5 colours may be blended on the
                                        // 8-bit scale, so a different rounding there shows up as
                                        // 1/255 in a float result.
                                        const float tol = exact       ? 0.0f
                                                          : mode >= 3 ? 1.0f / 255.0f + 1e-6f
                                                                      : 4e-7f;
                                        ASSERT_NEAR(v.f, l.f, tol) << i;
                                    } else {
                                        const int64_t diff = int64_t(v.i) - int64_t(l.i);
                                        // 257 is one 8-bit step seen on the 16-bit scale, 65535 /
                                        // 255, and allows for the same rounding difference as in
                                        // the float branch.
                                        const int64_t tol = exact ? 0 : (d == U16 && mode >= 3) ? 257 : 1;
                                        ASSERT_LE(std::abs(diff), tol) << i << " " << v.i << " " << l.i;
                                    }
                                }
                            }
                    }
                }
}

// A channel of 128 x 64 (two tiles across) whose every element is v, with the last element of
// the second tile set to odd so that tile is not uniform.
DataChannel twoTiles(const Val& v, const Val& odd)
{
    DataChannel ch(Zenfa::ISize(128, 64), v.t);
    Buffer row(v.t, 128 * 64);
    for (int i = 0; i < 128 * 64; ++i)
        row.set(i, v);
    // Index 8191 is the bottom right corner of the second tile, far from the elements the tests
    // compare, so it breaks the uniformity without touching the results they read.
    row.set(128 * 64 - 1, odd);
    // The row stride is in bytes: 128 elements times the size of one element.
    setData(ch, ch.rect(), row.data(), unsigned(128 * row.size), 1);
    return ch;
}

// Reads a single element back through a 1 x 1 rectangle. The Val carries the channel's own type,
// which keeps later comparisons on that scale.
Val elementAt(const DataChannel& ch, int x, int y)
{
    Buffer b(ch.type(), 1);
    getData(ch, Zenfa::IRect(x, y, x + 1, y + 1), b.data(), unsigned(b.size), 1);
    return b.get(0);
}

// Through the driver: a tile where every source is uniform (shortcut, one computed element)
// against the same elements in tiles that are not (the kernels), for the tuples and alphas that
// reach each shortcut result. They agree within a step of the destination (the float modes
// against the integer lerps), except for the documented divergence of a transparent backdrop.
TEST(Blend, UniformTilesAgreeWithTheSameElementsInMixedTiles)
{
    struct Case {
        int d, x1t, x2t, a2t;
        double x1, a1, x2, a2; // fractions
        float opacity;
    };
    // Most cases compute one element for the uniform tile. Layer alpha 0 takes the backdrop and
    // layer alpha 1 at full opacity takes the layer colour. With opacity 0 the shortcut holds
    // whatever the alphas, so it applies to the mixed tile as well.
    const Case cases[] = {
        {U8, U8, U8, U8, 0.4, 0.5, 0.8, 0.7, 1.0f},     {U8, U8, U8, U8, 0.4, 0.5, 0.8, 0.7, 0.6f},
        {U8, U8, U8, U8, 0.4, 1.0, 0.8, 0.7, 0.6f},     {U8, U8, U8, U8, 0.4, 1.0, 0.8, 0.7, 1.0f},
        {U8, U8, U8, U8, 0.4, 0.3, 0.8, 0.0, 0.6f},     {U8, U8, U8, U8, 0.4, 0.3, 0.8, 1.0, 1.0f},
        {U16, U16, U16, U16, 0.4, 0.5, 0.8, 0.7, 0.6f}, {U16, U16, U16, U16, 0.4, 1.0, 0.8, 0.7, 0.6f},
        {F32, F32, F32, F32, 0.4, 0.5, 0.8, 0.7, 0.6f}, {F32, F32, F32, F32, 0.4, 1.0, 0.8, 0.7, 0.6f},
        {U8, U8, U16, F32, 0.4, 0.5, 0.8, 0.7, 0.6f},   {F32, U16, U8, U8, 0.4, 1.0, 0.8, 0.7, 1.0f},
        {U8, U8, U8, U8, 0.4, 0.5, 0.8, 0.7, 0.0f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.d << " " << c.x1t << c.x2t << c.a2t << " " << c.x1 << " " << c.a1
                                        << " " << c.x2 << " " << c.a2 << " op " << c.opacity);
        // Rounds each fraction to the nearest step of its type, so 0.7 becomes 179 in 8 bits.
        // Sources of different types then differ from the fraction by at most half a step.
        auto val = [](int t, double f) {
            return make(t, t == F32 ? f : t == U8 ? std::floor(f * 255 + 0.5) : std::floor(f * 65535 + 0.5));
        };
        // Neither 31 nor 0.123 matches a value used in the cases, so the second tile is sure to be
        // mixed.
        auto oddOf = [](int t) { return make(t, t == F32 ? 0.123 : 31); };
        DataChannel dst(Zenfa::ISize(128, 64), c.d);
        const DataChannel x1 = twoTiles(val(c.x1t, c.x1), oddOf(c.x1t));
        const DataChannel a1 = twoTiles(val(c.x1t, c.a1), oddOf(c.x1t));
        const DataChannel x2 = twoTiles(val(c.x2t, c.x2), oddOf(c.x2t));
        const DataChannel a2 = twoTiles(val(c.a2t, c.a2), oddOf(c.a2t));
        // Confirms the setup: if both tiles were uniform, or neither, the comparison would pass
        // without testing the shortcut against the kernels.
        ASSERT_TRUE(x1.isTileUniform(0));
        ASSERT_FALSE(x1.isTileUniform(1));
        auto op = createBlendProcessing(c.d, c.x1t, c.x1t, c.x2t, c.a2t);
        op->setOpacity(c.opacity);
        ProcessingTarget target;
        target.channel = &dst;
        target.region.unite(dst.rect());
        applyProcessing(*op, target, {&x1, {0, 0}}, {&a1, {0, 0}}, {&x2, {0, 0}}, {&a2, {0, 0}});
        // The same position inside each tile, at x = 5 and x = 64 + 5.
        const Val u = elementAt(dst, 5, 5), m = elementAt(dst, 64 + 5, 5);
        // The float limit of 0.0025 is a little more than half an 8-bit step, 0.5 / 255 = 0.00196,
        // which a result rounded on the 8-bit scale can be off by.
        if (c.d == F32)
            EXPECT_NEAR(u.f, m.f, 2.5e-3f) << show(u) << " " << show(m);
        else
            EXPECT_LE(std::abs(int64_t(u.i) - int64_t(m.i)), 1) << show(u) << " " << show(m);
    }
}

// Through the driver, blocks narrower than a tile: widths 1, 15 and 17 take the loop, 16 and 32
// the rows (mode 2 of <-3, -1, -1, -1, -1>: the loop writes 1.0000001, the rows 1.0).
TEST(Blend, DriverBlocksTakeTheRoadOfTheirWidth)
{
    if (simdLevel() == 0)
        GTEST_SKIP() << "no vector road";
    // The odd values keep the second tile from being uniform. With uniform sources the shortcut
    // would settle the tile and no width would be tested.
    const DataChannel x = twoTiles(v8(255), v8(3)), a1 = twoTiles(v8(4), v8(3)), a2 = twoTiles(v8(1), v8(3));
    for (const auto& [width, vector] :
         {std::pair{1, false}, {15, false}, {17, false}, {16, true}, {32, true}}) {
        SCOPED_TRACE(width);
        DataChannel dst(Zenfa::ISize(128, 64), F32);
        auto op = createBlendProcessing(F32, U8, U8, U8, U8);
        ProcessingTarget target;
        target.channel = &dst;
        // Starts at x = 64, the first column of the second tile. The block is only two rows high,
        // so the odd element in the last row stays outside it.
        target.region.unite(Zenfa::IRect(64, 0, 64 + width, 2));
        applyProcessing(*op, target, {&x, {0, 0}}, {&a1, {0, 0}}, {&x, {0, 0}}, {&a2, {0, 0}});
        EXPECT_EQ(elementAt(dst, 64, 1).f, vector ? 1.0f : 1.0000001f);
        // The last column is checked as well as the first, and on the other row, so the whole
        // block must have taken the same road.
        EXPECT_EQ(elementAt(dst, 64 + width - 1, 0).f, vector ? 1.0f : 1.0000001f);
    }
}

} // namespace
