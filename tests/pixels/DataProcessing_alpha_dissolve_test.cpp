// The alpha dissolve operator: every member against an independent reading of the dither rule
// through the driver, the worked hash, the opacity quantisation and the shortcuts.

#include "pixels/DataProcessing_alpha_dissolve.h"

#include "pixels/DataChannel.h"
#include "support/OperatorTypes.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace vftest;

namespace {

// The threshold in 64-bit arithmetic: U and V reduced modulo 2^32 and read as signed.
uint16_t referenceThreshold(uint32_t seed, int tile, int64_t r, int64_t x)
{
    // The remainders in the rule depend on sign, so the cut to 32 bits and the signed reading are
    // both spelled out here. A value from 2^31 up becomes itself minus 2^32, which avoids an
    // out-of-range conversion.
    constexpr uint64_t m = uint64_t(1) << 32;
    auto wrap = [](uint64_t v) { return v % m; };
    auto asSigned = [](uint64_t v) { return v >= m / 2 ? int64_t(v) - int64_t(m) : int64_t(v); };
    const uint64_t k = wrap(uint64_t(seed) * wrap(23u * uint64_t(tile) + 23u));
    const uint64_t p = uint64_t((r + x) % 67 + 1), c = uint64_t(x + 1);
    const uint64_t u = wrap(wrap(wrap(p * 214013u + k + 2531011u) * c) * 16807u);
    const uint64_t v = wrap(wrap(wrap(k + c * 69069u + 5u) * p) * 16807u);
    // The % operator keeps the sign of its left operand, so rem lies between -42 and 42. For seed
    // 1, tile 0, r 64, x 0: u = 1460753409 leaves 22, v = 2470919103 reads as -1824048193 and
    // leaves -6, so rem is 16.
    const int64_t rem = asSigned(u) % 31 + asSigned(v) % 13;
    // Adding 2^32 makes a negative rem positive without changing the low bits, the only ones kept.
    // In the same example u + v ends in 36800 (low 16 bits), and 16 x 36800 = 588800 leaves 64512.
    return uint16_t(wrap(uint64_t(rem + int64_t(m)) * wrap(u + v)));
}

template <class C> class AlphaDissolveFamily : public ::testing::Test {
};
TYPED_TEST_SUITE(AlphaDissolveFamily, AllCodes2);

TYPED_TEST(AlphaDissolveFamily, DriverMatchesTheDitherRule)
{
    using C = TypeParam;
    using DT = typename C::DT;
    using ST = typename C::ST;
    for (const float opacity : {1.0f, 0.5f}) {
        SCOPED_TRACE(opacity);
        auto op = makeAlphaDissolveProcessing(C::dst, C::src, 5);
        ASSERT_TRUE(op);
        EXPECT_EQ(op->planeType(0), C::dst);
        EXPECT_EQ(op->planeType(1), C::src);
        EXPECT_EQ(op->planeType(2), 0);
        op->setOpacity(opacity);
        const auto s = operatorPlane<ST>(13, {{0, 0.0}, {1, 1.0}, {5, 0.5}});
        const Plane<DT> got = runTwoPlanes(*op, Plane<DT>(200, 130), s);
        // The integer sources scale by this rounded step: 0.5 gives 128 for u8 and 32768 for u16.
        // The float branch below multiplies by the opacity itself and does not use q.
        const double q = std::floor(opacity * fullValue<ST>() + 0.5);
        for (int y = 0; y < 130; ++y)
            for (int x = 0; x < 200; ++x) {
                const ST a = s.at(x, y);
                uint32_t a16;
                // All three source types are brought to one 16-bit scale before the comparison.
                // With u8, a = 77 at opacity 0.5 becomes (77 x 128 + 127) / 255 = 39, then 39 x
                // 257 = 10023. The u16 product plus its rounding term still fits in 32 bits.
                if constexpr (C::src == TypeU8)
                    a16 = (opacity == 1.0f ? a : (a * uint32_t(q) + 127) / 255) * 257;
                else if constexpr (C::src == TypeU16)
                    a16 = opacity == 1.0f ? a : (a * uint32_t(q) + 32767) / 65535;
                else
                    a16 = refConvert<TypeU16, TypeFloat>(opacity == 1.0f ? a : a * opacity);
                // Aligned whole-width tiles arrive as one long row; the right edge tiles as they are.
                const int px = x % 64, py = y % 64;
                // The plane of 200 x 130 is cut into 4 x 3 tiles; the last column is 8 wide and
                // the last row 2 high.
                const int w = std::min(64, 200 - x / 64 * 64), h = std::min(64, 130 - y / 64 * 64);
                // Tiles are numbered row by row, four to a row, and the number enters the hash, so
                // equal alphas dissolve differently from tile to tile.
                const int tile = y / 64 * 4 + x / 64;
                // The hash takes the rows still to go, counted down to 1 on the last row, and not
                // the row index. A tile joined into one long row therefore has r = 1 throughout
                // and x running on across its lines, while an edge tile has r = h - py.
                const uint16_t hth = w == 64 ? referenceThreshold(5, tile, 1, py * 64 + px)
                                             : referenceThreshold(5, tile, h - py, px);
                // The separate zero check matters when the threshold is itself 0: without it a
                // fully transparent element would pass the >= and come out full.
                const DT expected = a16 != 0 && a16 >= hth ? fullValue<DT>() : DT(0);
                ASSERT_TRUE(sameElement(got.at(x, y), expected))
                    << x << "," << y << ": " << double(got.at(x, y)) << " != " << double(expected);
            }
    }
}

TEST(AlphaDissolveOperator, WorkedHash)
{
    // This one fixed number anchors the hash; the loops after it only show that operator and
    // reference agree with each other. The extremes cover a seed with all bits set, a large tile
    // number and the last x of a joined tile.
    EXPECT_EQ(AlphaDissolveProcessing::threshold(1, 0, 64, 0), 64512);
    for (uint32_t seed : {1u, 7u, 0xFFFFFFFFu})
        for (int tile : {0, 5, 1000000})
            for (uint32_t r : {1u, 64u})
                for (uint32_t x : {0u, 63u, 4095u})
                    ASSERT_EQ(AlphaDissolveProcessing::threshold(seed, tile, r, x),
                              referenceThreshold(seed, tile, r, x));

    // First row of a piece 64 rows high, x = 0: a16 of 251 is 64507 (below), of 252 64764.
    auto op = makeAlphaDissolveProcessing(-1, -1, 0);
    // A new operator has opacity 0 and would clear the piece whatever the source holds.
    op->setOpacity(1.0f);
    alignas(16) uint8_t d[64 * 64] = {}, s[64 * 64] = {};
    s[0] = 251;
    op->processTile(d, s, ISize(1, 64), 0);
    EXPECT_EQ(d[0], 0);
    s[0] = 252;
    op->processTile(d, s, ISize(1, 64), 0);
    EXPECT_EQ(d[0], 255);
}

TEST(AlphaDissolveOperator, OpacityIsQuantisedToTheSourceType)
{
    // Opacity is clamped to 0..1 and a NaN counts as 0. Integer sources then round to their own
    // steps, as in 0.5 x 255 + 0.5 = 128, while a float source keeps 0.25 as it is.
    struct {
        int s;
        float opacity;
        double expected;
    } const cases[] = {
        {-1, 0.5f, 128},   {-1, 1.0f, 255},   {-1, 2.0f, 255},   {-1, -0.5f, 0},  {-1, std::nanf(""), 0},
        {-2, 0.5f, 32768}, {-2, 1.5f, 65535}, {-3, 0.25f, 0.25}, {-3, 3.0f, 1.0}, {-3, -1.0f, 0.0},
    };
    for (const auto& c : cases) {
        auto op = makeAlphaDissolveProcessing(-1, c.s, 0);
        EXPECT_EQ(op->opacity, 0.0f);
        EXPECT_TRUE(op->alwaysCheckShortcut());
        op->setOpacity(c.opacity);
        // Once the scaled opacity is 0 the outcome no longer depends on the source, so the
        // operator asks to be checked for every piece, mixed ones included.
        EXPECT_EQ(op->alwaysCheckShortcut(), c.expected == 0);
        // A uniform half alpha is decided per element unless the opacity is 0.
        uint8_t half[4];
        storeElement(c.s, c.s == -3 ? 0.5 : c.s == -1 ? 128 : 32768, half);
        EXPECT_EQ(op->checkShortcut(half), c.expected == 0 ? -1 : 0) << c.s << " " << c.opacity;
    }
    auto op = makeAlphaDissolveProcessing(-1, -1, 0);
    op->setOpacity(0.5f);
    EXPECT_EQ(op->opacity, 0.5f);
    using U8FromU8 = DataProcessing_alpha_dissolve<-1, -1>;
    // The public field still holds 0.5 as set; the scaled step belongs to the concrete member,
    // hence the cast.
    EXPECT_EQ(static_cast<U8FromU8&>(*op).quantisedOpacity(), 128);
}

TEST(AlphaDissolveOperator, ShortcutRule)
{
    auto op = makeAlphaDissolveProcessing(-2, -1, 0);
    const uint8_t zero = 0, mid = 77, full = 255;
    // A null pointer stands for a source that is not uniform.
    EXPECT_EQ(op->checkShortcut(nullptr), -1); // opacity never set: everything 0
    // A zero source is tested before the opacity, so it answers 1 even where the opacity alone
    // would give -1.
    EXPECT_EQ(op->checkShortcut(&zero), 1);
    EXPECT_EQ(op->checkShortcut(&mid), -1);
    EXPECT_EQ(op->checkShortcut(&full), -1);
    op->setOpacity(0.5f);
    EXPECT_EQ(op->checkShortcut(nullptr), 0);
    EXPECT_EQ(op->checkShortcut(&zero), 1);
    EXPECT_EQ(op->checkShortcut(&mid), 0);
    // A full source is settled only at opacity one. At 0.5 it scales to 128, which some thresholds
    // exceed, so the kernel has to decide each element.
    EXPECT_EQ(op->checkShortcut(&full), 0);
    op->setOpacity(1.0f);
    EXPECT_EQ(op->checkShortcut(&full), 1);
    EXPECT_EQ(op->checkShortcut(&mid), 0);
}

TEST(AlphaDissolveOperator, OpacityNeverSetClearsTheRegion)
{
    const Plane<uint8_t> s = operatorPlane<uint8_t>(14, {{1, 1.0}});
    // The destination starts at 0.5, so an element the operator failed to clear would show.
    auto op = makeAlphaDissolveProcessing(-3, -1, 3);
    const Plane<float> got = runTwoPlanes(*op, Plane<float>(200, 130, 0.5f), s);
    for (float v : got.v)
        ASSERT_EQ(v, 0.0f);
}

TEST(AlphaDissolveOperator, SmallScaledAlphaStillHashes)
{
    // Quantised opacity 128 and a = 1: a' = 1 (a16 257), so the element is maxD where H <= 257.
    auto op = makeAlphaDissolveProcessing(-1, -1, 0);
    // The scaling rounds up just enough here: (1 x 128 + 127) / 255 = 1.
    op->setOpacity(0.5f);
    alignas(16) uint8_t d[64 * 64], s[64 * 64];
    std::fill(s, s + 4096, 1);
    op->processTile(d, s, ISize(4096, 1), 0);
    int set = 0;
    for (int x = 0; x < 4096; ++x) {
        ASSERT_EQ(d[x], AlphaDissolveProcessing::threshold(1, 0, 1, x) <= 257 ? 255 : 0);
        set += d[x] != 0;
    }
    // Guards against a loop that passes with every element 0. Evenly spread thresholds would put
    // about 16 of the 4096 at or below 257.
    EXPECT_GT(set, 0);
}

TEST(AlphaDissolveOperator, SeedsMakeDifferentReproduciblePatterns)
{
    // Seed 0 is replaced by 1, which is why pattern(0) must equal pattern(1) further down.
    EXPECT_EQ(static_cast<AlphaDissolveProcessing&>(*makeAlphaDissolveProcessing(-1, -1, 0)).seed(), 1u);
    EXPECT_EQ(static_cast<AlphaDissolveProcessing&>(*makeAlphaDissolveProcessing(-1, -1, 7)).seed(), 7u);
    EXPECT_FALSE(makeAlphaDissolveProcessing(-4, -1, 7));

    const Plane<uint8_t> s(128, 128, 128);
    auto pattern = [&](uint32_t seed) {
        auto op = makeAlphaDissolveProcessing(-1, -1, seed);
        op->setOpacity(1.0f);
        // A half alpha in a mixed tile: make one element differ so the kernel runs.
        Plane<uint8_t> src = s;
        src.at(127, 127) = 0;
        src.at(0, 0) = 0;
        return runTwoPlanes(*op, Plane<uint8_t>(128, 128), src).v;
    };
    const auto p1 = pattern(1), p2 = pattern(2);
    EXPECT_NE(p1, p2);
    EXPECT_EQ(p1, pattern(1));
    EXPECT_EQ(p1, pattern(0));
    // Alpha 128 becomes 32896 of 65535, so about half the elements should be set; the bounds allow
    // 40 to 60 percent.
    const long set = std::count(p1.begin(), p1.end(), 255);
    EXPECT_GT(set, 128 * 128 * 4 / 10);
    EXPECT_LT(set, 128 * 128 * 6 / 10);
}

} // namespace
