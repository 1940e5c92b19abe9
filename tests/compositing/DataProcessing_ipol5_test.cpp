// The five-plane interpolation operators: factory, shortcut rules, worked values (low alphas
// included), the run-time oracle through the six-plane driver, and the mixed alpha of 0 that
// float images can reach.

#include "IpolOracle.h"

#include "compositing/DataProcessing_ipol5.h"
#include "compositing/DataProcessing_ipol5_impl.h"

#include <QString>
#include <QStringList>
#include <QtGlobal>
#include <gtest/gtest.h>

using namespace Zenfa::DataStorage;
using namespace ipolref;

namespace {

// Holds what capture() lets through; the factory test compares the complete list, order included.
QStringList g_messages;

// Takes critical messages of the "lib.ds" category only, so other logging during the failing calls
// leaves no trace.
void capture(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if (type == QtCriticalMsg && QString(context.category) == "lib.ds")
        g_messages << message;
}

const int kCodes[] = {U8, U16, F32};

TEST(Ipol5, EveryTupleGivesItsOperatorAndBadCodesGiveNothing)
{
    for (int d : kCodes)
        for (int p1 : kCodes)
            for (int p2 : kCodes)
                for (int m : kCodes) {
                    auto op = makeIpol5Processing(d, p1, p2, m);
                    ASSERT_TRUE(op);
                    EXPECT_EQ(op->refCount(), 1);
                    EXPECT_EQ(op->opacity, 1.0f);
                    // Opacity alone settles nothing here: even at 0 the colour passes through the
                    // alpha arithmetic and may change, so the check is worth asking only when a
                    // source is uniform.
                    EXPECT_FALSE(op->alwaysCheckShortcut());
                    // The order after the destination is first colour, first alpha, second colour,
                    // second alpha, mask. A colour and its alpha share one type, which is why four
                    // codes describe six planes.
                    const int expected[] = {d, p1, p1, p2, p2, m, 0, 0};
                    for (int i = 0; i < 8; ++i)
                        EXPECT_EQ(op->planeType(i), expected[i]);
                    EXPECT_EQ(op->planeType(-1), 0);
                }
    using Member = DataProcessing_ipol5<-3, -1, -2, -3>;
    // The first three codes differ, so a factory that exchanged two of them would return another
    // template and the cast would fail.
    EXPECT_NE(dynamic_cast<Member*>(createIpol5Processing(-3, -1, -2, -3).get()), nullptr);

    // Active for the four failing calls only; the null handler below them restores Qt's default.
    qInstallMessageHandler(capture);
    EXPECT_FALSE(makeIpol5Processing(-4, -1, -1, -1));
    EXPECT_FALSE(makeIpol5Processing(-1, -2, 3, -1));
    EXPECT_FALSE(createIpol5Processing(-3, -3, -3, -4));
    EXPECT_FALSE(makeIpol5Processing(-1, -1, -1, 8));
    qInstallMessageHandler(nullptr);
    // The message lists the destination and the two pair types but not the mask, so the last two
    // calls report codes that are valid in themselves.
    const QStringList expected = {
        "( -4, -1, -1 ) unsupported parameters type\n",
        "( -1, -2, 3 ) unsupported parameters type\n",
        "( -3, -3, -3 ) unsupported parameters type\n",
        "( -1, -1, -1 ) unsupported parameters type\n",
    };
    EXPECT_EQ(g_messages, expected);
}

TEST(Ipol5, ShortcutRulesInTheirOrder)
{
    auto op = makeIpol5Processing(-1, -1, -1, -1);
    const uint8_t zero = 0, full = 255, half = 128, c1 = 200, c2 = 100, same = 200, a = 90;
    // Null means not uniform. Code 1 copies the first colour and 3 the second, which is the third
    // source plane; -1 fills from five uniform sources and 0 runs the element loop.
    struct Case {
        float opacity;
        const uint8_t *c1U, *a1U, *c2U, *a2U, *mU;
        int code;
    };
    // The mask and opacity rules come first, then a zero second alpha, then a zero first alpha,
    // then equal colours. Hence two zero alphas give 1 and not 3, and five uniform sources with
    // equal colours give 1 and not -1. Four uniform sources without the mask are not enough for a
    // fill.
    const Case cases[] = {
        {1.0f, nullptr, nullptr, nullptr, nullptr, &zero, 1},
        // A uniform zero mask with a uniform zero a1: the mask rule comes first.
        {1.0f, nullptr, &zero, nullptr, nullptr, &zero, 1},
        {1.0f, nullptr, nullptr, nullptr, &zero, &full, 3},
        // Full only at an opacity of exactly 1.0.
        {0.999995f, nullptr, nullptr, nullptr, nullptr, &full, 0},
        {0.5f, nullptr, nullptr, nullptr, &zero, nullptr, 1},
        {0.5f, nullptr, &zero, nullptr, &zero, nullptr, 1},
        {0.5f, nullptr, &zero, nullptr, nullptr, &half, 3},
        {0.5f, &c1, nullptr, &same, nullptr, nullptr, 1},
        {0.5f, &c1, nullptr, &c2, nullptr, nullptr, 0},
        {0.5f, &c1, &a, &c2, &a, &half, -1},
        {0.5f, &c1, &a, &same, &a, &half, 1},
        {0.5f, &c1, &a, &c2, &a, nullptr, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        op->setOpacity(c.opacity);
        EXPECT_EQ(op->checkShortcut(c.c1U, c.a1U, c.c2U, c.a2U, c.mU), c.code);
    }
    // Colours are compared in the destination's type: 128 in 8 bits and 32900 in 16 bits are
    // equal as 8-bit values, not as 16-bit ones.
    const uint8_t c8 = 128;
    // 32900 / 257 = 128.02 rounds to 128, whereas 128 widened to 16 bits is 128 * 257 = 32896,
    // which differs from 32900.
    const uint16_t c16 = 32900;
    EXPECT_EQ(makeIpol5Processing(-1, -1, -2, -1)->checkShortcut(&c8, nullptr, &c16, nullptr, nullptr), 1);
    EXPECT_EQ(makeIpol5Processing(-2, -1, -2, -1)->checkShortcut(&c8, nullptr, &c16, nullptr, nullptr), 0);
}

Val runOne(int d, int p1, int p2, int m, float opacity, double c1, double a1, double c2, double a2, double mv)
{
    auto op = makeIpol5Processing(d, p1, p2, m);
    op->setOpacity(opacity);
    // The tile is processed without a check, so the element arithmetic itself is seen even for
    // values a shortcut would have copied. Each colour is stored in the type of its alpha.
    Buffer bd(d, 1), bc1(p1, 1), ba1(p1, 1), bc2(p2, 1), ba2(p2, 1), bm(m, 1);
    bc1.set(0, make(p1, c1));
    ba1.set(0, make(p1, a1));
    bc2.set(0, make(p2, c2));
    ba2.set(0, make(p2, a2));
    bm.set(0, make(m, mv));
    op->processTile(bd.data(), bc1.data(), ba1.data(), bc2.data(), ba2.data(), bm.data(), Zenfa::ISize(1, 1), 0);
    return bd.get(0);
}

TEST(Ipol5, WorkedValues)
{
    using lerpref::c16;
    struct Case {
        int d, p1, p2, m;
        float opacity;
        double c1, a1, c2, a2, mv;
        double expected;
    };
    // First row: equal alphas reduce to a plain mix, 200 - 100 * 128 / 255 = 150. Second row: the
    // mixed alpha is about 153 and the weighted colour about 25.6, and 25.6 * 255 / 153 gives 43.
    // The 204 comes from rounding the product: 200 * 10 / 255 = 7.84 is held as 8, and 8 * 255 /
    // 10 = 204. In the last rows 1000 / 257 rounds to 4.
    const Case cases[] = {
        {-1, -1, -1, -1, 1.0f, 200, 255, 100, 255, 128, 150},
        // The colour follows the alpha-weighted mean.
        {-1, -1, -1, -1, 1.0f, 0, 255, 255, 51, 128, 43},
        {-3, -3, -3, -3, 1.0f, 1.0, 1.0, 0.0, 1.0, 0.5, 32767 * c16},
        {-3, -3, -3, -3, 1.0f, 1.0, 1.0, 0.0, 1.0, 0.5, 0.49999237f},
        // A weight of 0 still mixes: 204, not 200.
        {-1, -1, -1, -1, 0.0f, 200, 10, 100, 255, 255, 204},
        {-1, -1, -1, -1, 0.0f, 200, 10, 100, 0, 255, 200},
        {-1, -1, -1, -1, 0.0f, 200, 0, 100, 255, 255, 100},
        {-1, -1, -1, -1, 1.0f, 200, 10, 200, 10, 128, 204},
        // Mask zero and full weight pass the colours through whatever the alphas.
        {-2, -1, -3, -1, 0.3f, 200, 0, 0.5, 0, 0, 200 * 257},
        {-2, -1, -3, -1, 1.0f, 200, 0, 0.5, 0, 255, 32768},
        // 0.999995 quantises to 65535: full weight, c2 even where a2 is 0; 0.99999 to 65534.
        {-1, -1, -1, -1, 0.999995f, 30, 255, 220, 0, 255, 220},
        {-1, -1, -1, -1, 0.99999f, 30, 255, 220, 0, 255, 30},
        // Non-zero weight below full: a2 zero gives c1, a1 zero gives c2.
        {-1, -2, -1, -2, 0.5f, 1000, 65535, 7, 0, 40000, 4},
        {-1, -2, -1, -2, 0.5f, 1000, 0, 7, 9, 40000, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        const Val got = runOne(c.d, c.p1, c.p2, c.m, c.opacity, c.c1, c.a1, c.c2, c.a2, c.mv);
        const Val want = make(c.d, c.expected);
        EXPECT_TRUE(same(got, want)) << show(got) << " for " << show(want);
        // The oracle must give the same hand-worked result, so the driver test below compares
        // against a reference that is itself checked.
        EXPECT_TRUE(same(got, ipol5Element(c.d, c.opacity, make(c.p1, c.c1), make(c.p1, c.a1), make(c.p2, c.c2),
                                           make(c.p2, c.a2), make(c.m, c.mv))));
    }
}

// The five sources of one driver run, kept as value planes so that tests can edit single elements
// and the oracle can read them.
struct Planes5 {
    AnyPlane c1, a1, c2, a2, m;
};

AnyPlane runDriver(BaseDataProcessing& op, int d, const Planes5& p)
{
    // The driver receives pointers to these channels, so they are named locals that live until the
    // call has returned.
    const DataChannel c1 = p.c1.channel(), a1 = p.a1.channel(), c2 = p.c2.channel(), a2 = p.a2.channel(),
                      m = p.m.channel();
    // Its earlier content is unrelated to the result, so a tile left unwritten would be found.
    DataChannel dst = fixture(d, 39, {}).channel();
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    applyProcessing(op, target, {&c1, {0, 0}}, {&a1, {0, 0}}, {&c2, {0, 0}}, {&a2, {0, 0}}, {&m, {0, 0}});
    return AnyPlane::read(dst, d);
}

// Equal uniform colour tiles at low alphas are copied (200) where the element loop gives 204.
TEST(Ipol5, EqualUniformColoursAreCopied)
{
    // Tile 0 is uniform in all five sources with equal colours, so the equal-colour rule answers
    // before the fill. Tile 1 has the same colours and alphas but no uniform second colour.
    Planes5 p{fixture(U8, 1, {{0, 200 / 255.0}, {1, 200 / 255.0}}), fixture(U8, 2, {{0, 10 / 255.0}, {1, 10 / 255.0}}),
              fixture(U8, 3, {{0, 200 / 255.0}}), fixture(U8, 4, {{0, 10 / 255.0}, {1, 10 / 255.0}}),
              fixture(U8, 5, {{0, 128 / 255.0}, {1, 128 / 255.0}})};
    // Tile 1: c2 is mixed but 200 where it matters, so its elements run the loop.
    for (int y = 0; y < 64; ++y)
        for (int x = 64; x < 128; ++x)
            p.c2.v[size_t(y) * 200 + x] = v8((x + y) % 2 ? 200 : 199);
    auto op = makeIpol5Processing(-1, -1, -1, -1);
    const AnyPlane out = runDriver(*op, U8, p);
    // Both corners of the tile are looked at: 200 is the copied value, where the arithmetic at
    // alpha 10 would have changed it.
    EXPECT_EQ(out.at(5, 5).i, 200u);
    EXPECT_EQ(out.at(63, 63).i, 200u);
    // At (65, 0) the sum is odd, so the second colour is 200 as well. The inputs equal those of
    // tile 0 and only the route differs.
    EXPECT_EQ(out.at(65, 0).i, 204u);
}

// Every tuple and opacity through the six-plane driver: uniform zero and full masks, uniform zero
// alphas, equal and different uniform colours, five uniform sources, and mixed tiles elsewhere.
TEST(Ipol5, DriverMatchesTheOracleForEveryTupleAndOpacity)
{
    for (int p1 : kCodes)
        for (int p2 : kCodes)
            for (int m : kCodes) {
                // Tile 5 is uniform in all five planes, tile 4 has the same nominal colour on both
                // sides, and tile 6 has two different ones. Tiles 2 and 3 have a zero second and
                // first alpha, and tiles 0 and 1 the zero and the full mask.
                const Planes5 p{fixture(p1, 31, {{4, 0.5}, {5, 0.2}, {6, 0.4}}),
                                fixture(p1, 32, {{3, 0.0}, {5, 0.6}, {10, 1.0}}),
                                fixture(p2, 33, {{4, 0.5}, {5, 0.7}, {6, 0.9}}),
                                fixture(p2, 34, {{2, 0.0}, {5, 0.3}, {3, 0.8}}),
                                fixture(m, 35, {{0, 0.0}, {1, 1.0}, {5, 0.45}, {7, 0.6}})};
                for (int d : kCodes)
                    for (float opacity : {0.0f, 0.5f, 0.999995f, 1.0f}) {
                        SCOPED_TRACE(lerpref::tuple(d, p1, p2, m) + " at " + std::to_string(opacity));
                        auto op = makeIpol5Processing(d, p1, p2, m);
                        // 0.999995 is the telling value: it scales to full weight in the element
                        // loop, yet the check wants exactly 1.0 before it copies the second colour
                        // under a full mask.
                        op->setOpacity(opacity);
                        const AnyPlane out = runDriver(*op, d, p);
                        int bad = 0;
                        for (int ty = 0; ty < 130; ty += 64)
                            for (int tx = 0; tx < 200; tx += 64) {
                                // Gives the check what the driver would: a pointer to the tile's
                                // first value, or null where the plane is mixed.
                                auto uniform = [&](const AnyPlane& a) {
                                    return a.uniformAt(tx, ty) ? &a.at(tx, ty) : nullptr;
                                };
                                const Val *c1U = uniform(p.c1), *a1U = uniform(p.a1), *c2U = uniform(p.c2),
                                          *a2U = uniform(p.a2), *mU = uniform(p.m);
                                int code = 0;
                                // Unlike the four-plane operators, there is no test of the opacity
                                // here, because it never calls for a check by itself.
                                if (c1U || a1U || c2U || a2U || mU)
                                    code = ipol5Check(d, opacity, c1U, a1U, c2U, a2U, mU);
                                for (int y = ty; y < std::min(130, ty + 64); ++y)
                                    for (int x = tx; x < std::min(200, tx + 64); ++x) {
                                        const Val got = out.at(x, y);
                                        bool ok;
                                        Val want;
                                        if (code == 1 || code == 3) {
                                            const auto c = copied(code == 1 ? p.c1.at(x, y) : p.c2.at(x, y), d);
                                            want = c.first;
                                            ok = same(got, c.first) || same(got, c.second);
                                        } else {
                                            // Serves both the loop and the fill of code -1: a
                                            // filled tile must equal what the loop would give for
                                            // its elements, so the two need no separate treatment.
                                            want = ipol5Element(d, opacity, p.c1.at(x, y), p.a1.at(x, y),
                                                                p.c2.at(x, y), p.a2.at(x, y), p.m.at(x, y));
                                            ok = same(got, want);
                                        }
                                        // The count takes in each wrong element, while the printed
                                        // details stop after three.
                                        if (!ok && ++bad <= 3)
                                            ADD_FAILURE() << "(" << x << ", " << y << ") code " << code << ": "
                                                          << show(got) << " for " << show(want);
                                    }
                            }
                        EXPECT_EQ(bad, 0);
                    }
            }
}

// Float alphas can mix to 0 though both are non-zero (tiny, of opposite signs, or one becoming 0
// in an integer alpha type): no division, and the colour of the side the weight leans to.
TEST(Ipol5, MixedAlphaOfZeroTakesTheSideOfTheWeight)
{
    // The last field tells whose colour is expected: true for the second, false for the first.
    struct Case {
        int d, p1, p2;
        double a1, a2, mask;
        bool second;
    };
    // The mask leans to the second side from 128 on, since 128 / 255 is just above one half and
    // 127 / 255 just below. In the fifth row the first alpha, 0.001 * 255 = 0.26, becomes 0 in 8
    // bits, and the second contributes 1 * 100 / 255 = 0.39, also 0, so the mix is 0.
    const Case cases[] = {
        {-1, -3, -3, 1e-6, 1e-6, 128, true},  {-1, -3, -3, 1e-6, 1e-6, 127, false},
        {-2, -3, -3, 1e-6, -1e-6, 200, true}, {-3, -3, -3, -1e-6, 1e-6, 100, false},
        {-1, -3, -1, 1e-3, 1, 100, false},    {-3, -3, -2, 1e-6, 1, 100, false},
    };
    // 0.2 and 0.8 are whole steps in both integer types (51 and 204, 13107 and 52428), so a colour
    // means the same in each type and converting it brings in no rounding of its own.
    auto colour = [](int t, bool second) {
        return t == F32 ? vf(second ? 0.8f : 0.2f) : t == U8 ? v8(second ? 204 : 51) : v16(second ? 52428 : 13107);
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(int(&c - cases));
        // The opacity stays at 1.0 and the mask is 8-bit, so the mask value alone is the weight.
        auto op = makeIpol5Processing(c.d, c.p1, c.p2, -1);
        Buffer bd(c.d, 16), bc1(c.p1, 16), ba1(c.p1, 16), bc2(c.p2, 16), ba2(c.p2, 16), bm(-1, 16);
        for (int i = 0; i < 16; ++i) {
            bc1.set(i, colour(c.p1, false));
            ba1.set(i, make(c.p1, c.a1));
            bc2.set(i, colour(c.p2, true));
            ba2.set(i, make(c.p2, c.a2));
            bm.set(i, v8(uint32_t(c.mask)));
        }
        op->processTile(bd.data(), bc1.data(), ba1.data(), bc2.data(), ba2.data(), bm.data(), Zenfa::ISize(16, 1),
                        0);
        // The chosen colour must arrive unmixed, converted to the destination's type and nothing
        // more.
        const Val want = conv(c.second ? colour(c.p2, true) : colour(c.p1, false), c.d);
        for (int i = 0; i < 16; ++i)
            EXPECT_TRUE(same(bd.get(i), want)) << show(bd.get(i)) << " for " << show(want);
        // Keeps the oracle in step with this rule as well, at the operator's initial opacity.
        EXPECT_TRUE(same(want, ipol5Element(c.d, 1.0f, bc1.get(0), ba1.get(0), bc2.get(0), ba2.get(0), bm.get(0))));
    }
}

// The division of the mixed colour by the mixed alpha, without an integer division: every 8-bit
// mixed alpha with every colour, and every 16-bit one with the edges and a spread of colours.
TEST(Ipol5, UnpremultiplyEqualsTheIntegerDivision)
{
    int bad = 0;
    // Alpha starts at 1 because the reference divides by it. Multiplying by 257 widens it to 16
    // bits (255 gives 65535), and pm * 65535 is at most 65535 * 65535, which still fits in 32
    // unsigned bits. A colour above its alpha would exceed full scale and is capped at 65535.
    for (uint32_t am8 = 1; am8 < 256; ++am8)
        for (uint32_t pm = 0; pm < 65536; ++pm)
            if (Ipol5Detail::unpremultiplied8(pm, am8) != std::min(pm * 65535u / (am8 * 257u), 65535u) &&
                ++bad <= 3)
                ADD_FAILURE() << pm << " / " << am8;
    // The colours next to am matter most, for the quotient reaches 65535 there and the cap sets
    // in. At am = 65535 the value am + 1 leaves the 16-bit range and is skipped. The two products
    // scatter further colours over the range.
    for (uint32_t am = 1; am < 65536; ++am)
        for (uint32_t pm : {0u, 1u, am - 1, am, am + 1, 32767u, 65534u, 65535u, (am * 40503u) & 0xFFFF,
                            (am * 7919u + 13u) & 0xFFFF})
            if (pm < 65536 && Ipol5Detail::unpremultiplied(pm, am) != std::min(pm * 65535u / am, 65535u) &&
                ++bad <= 6)
                ADD_FAILURE() << pm << " / " << am;
    // Both loops share this counter, which is why the second one prints up to a total of six.
    EXPECT_EQ(bad, 0);
}

} // namespace
