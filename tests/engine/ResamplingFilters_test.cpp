/*
 * Pins down the arithmetic of image resampling: the cubic weight table, rounding to bytes,
 * reduction by averaging, and the rule that picks a method from the sizes. Small tables are
 * compared with hand-worked weights, larger ones by index range and weight sum. The scalar
 * functions are the reference for the vector ones, and the scalar byte rounding is itself held
 * against a plain written-out rule. The tests share no state, so their order does not matter.
 */
#include "engine/ResamplingFilters.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

using namespace Zenfa::DataStorage;

namespace {

// Compares without tolerance. The callers use whole, half or quarter positions, where the weights
// are short sums of powers of two that a float holds exactly.
void expectWeights(const CubicTap& t, const float (&w)[5], int i)
{
    for (int k = 0; k < 5; ++k)
        EXPECT_EQ(t.weight[k], w[k]) << "entry " << i << " weight " << k;
}

} // namespace

// The values fit the cubic with parameter -0.75. Up to distance 1 it is 1.25 d^3 - 2.25 d^2 + 1,
// so 0.5 gives 0.15625 - 0.5625 + 1 = 0.59375.
TEST(ResamplingFilters, KernelValues)
{
    struct Case {
        float d;
        float k;
    } cases[] = {{0.0f, 1.0f}, {0.25f, 0.87890625f},  {0.5f, 0.59375f},  {0.75f, 0.26171875f},
                 {1.0f, 0.0f}, {1.25f, -0.10546875f}, {1.5f, -0.09375f}, {1.75f, -0.03515625f},
                 {2.0f, 0.0f}, {7.0f, 0.0f}};
    for (const Case& c : cases)
        EXPECT_EQ(cubicKernel(c.d), c.k) << c.d;
}

TEST(ResamplingFilters, EqualSizesCopy)
{
    std::vector<CubicTap> taps;
    buildCubicTaps(taps, 7, 7);
    ASSERT_EQ(taps.size(), 7u);
    const float copy[5] = {0, 0, 1, 0, 0};
    for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(taps[i].index, i);
        expectWeights(taps[i], copy, i);
        // An entry is an edge when its window, index - 2 to index + 2, leaves the source. Of 7
        // pixels only 2 to 4 are inner.
        EXPECT_EQ(taps[i].edge, i < 2 || i >= 5);
    }
}

TEST(ResamplingFilters, DoublingFourToEight)
{
    std::vector<CubicTap> taps;
    buildCubicTaps(taps, 4, 8);
    ASSERT_EQ(taps.size(), 8u);
    // Destination pixel i sits at (i + 0.5) * 4 / 8 - 0.5, so i = 1 gives 0.25 and i = 2 gives
    // 0.75. weight[k] belongs to source pixel index + k - 2: at 0.25 the distances are 2.25, 1.25,
    // 0.25, 0.75 and 1.75.
    const float quarter[5] = {0, -0.10546875f, 0.87890625f, 0.26171875f, -0.03515625f};
    const float threeQuarters[5] = {0, -0.03515625f, 0.26171875f, 0.87890625f, -0.10546875f};
    const float copy[5] = {0, 0, 1, 0, 0};
    const int indices[8] = {0, 0, 0, 1, 1, 2, 2, 3};
    expectWeights(taps[0], copy, 0); // -0.25 is moved onto the first centre
    for (int i = 0; i < 8; ++i) {
        EXPECT_EQ(taps[i].index, indices[i]) << i;
        // A window of five cannot fit into four source pixels, so even the middle entries are
        // edges.
        EXPECT_TRUE(taps[i].edge) << i;
        if (i > 0)
            expectWeights(taps[i], i % 2 ? quarter : threeQuarters, i);
    }
}

TEST(ResamplingFilters, HalvingTenToFive)
{
    std::vector<CubicTap> taps;
    buildCubicTaps(taps, 10, 5);
    ASSERT_EQ(taps.size(), 5u);
    // Position 2i + 0.5 lies midway between two pixels. The reduction does not widen the kernel:
    // these are its plain values at distances 1.5 and 0.5.
    const float half[5] = {0, -0.09375f, 0.59375f, 0.59375f, -0.09375f};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(taps[i].index, 2 * i);
        expectWeights(taps[i], half, i);
        EXPECT_EQ(taps[i].edge, i == 0 || i == 4) << i;
    }
}

TEST(ResamplingFilters, TableIsResizedAndSingleSourceClamps)
{
    // Starting with 20 entries shows that a build also shortens a longer table.
    std::vector<CubicTap> taps(20);
    buildCubicTaps(taps, 1, 3);
    ASSERT_EQ(taps.size(), 3u);
    for (const CubicTap& t : taps) {
        int pos[5];
        tapPositions(t, 1, pos);
        for (int p : pos)
            EXPECT_EQ(p, 0);
        // All five taps read the same value, so the result is 77 times the weight sum; rounding
        // absorbs the small float error.
        const float v = 77.0f;
        EXPECT_EQ(Zenfa::roundHalfAway<std::uint8_t>(tapSum(t.weight, v, v, v, v, v)), 77);
    }
    buildCubicTaps(taps, 5, 0);
    EXPECT_TRUE(taps.empty());
}

TEST(ResamplingFilters, InnerTapsNeedNoClamping)
{
    std::vector<CubicTap> taps;
    for (int srcN : {5, 13, 64, 100}) {
        for (int dstN : {1, 3, 17, 64, 250}) {
            buildCubicTaps(taps, srcN, dstN);
            for (const CubicTap& t : taps) {
                EXPECT_GE(t.index, 0);
                EXPECT_LT(t.index, srcN);
                // Only this direction is checked: an unmarked entry must fit without clamping, but
                // a marked one is not required to need it.
                if (!t.edge) {
                    EXPECT_GE(t.index - 2, 0);
                    EXPECT_LE(t.index + 2, srcN - 1);
                }
                const float sum = t.weight[0] + t.weight[1] + t.weight[2] + t.weight[3] + t.weight[4];
                EXPECT_NEAR(sum, 1.0f, 1e-5f);
            }
        }
    }
}

TEST(ResamplingFilters, RoundingToByte)
{
    // Huge values and NaN are included because a direct cast of them to an integer is undefined in
    // C++.
    struct Case {
        float s;
        int b;
    } cases[] = {{127.5f, 128}, {127.49f, 127},
                 {-0.4f, 0},    {255.6f, 255},
                 {-3.0f, 0},    {254.5f, 255},
                 {0.5f, 1},     {1e20f, 255},
                 {-1e20f, 0},   {std::numeric_limits<float>::quiet_NaN(), 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(Zenfa::roundHalfAway<std::uint8_t>(c.s), c.b) << c.s;
        EXPECT_EQ(Zenfa::roundHalfAway<std::uint8_t>(double(c.s)), c.b) << c.s;
    }
}

// The filters' former byte conversion, written out: the half added or taken away, then 255 from
// 255 on, 0 below 1 and for NaN, otherwise the processor's truncation.
template <class Real> int writtenOutByte(Real s)
{
    // The addition itself rounds: the largest float below 0.5 plus 0.5 gives exactly 1, so the
    // byte is 1, not 0. NaN takes the subtracting branch and stays NaN.
    const Real t = s >= Real(0) ? s + Real(0.5) : s - Real(0.5);
    if (t >= Real(255))
        return 255;
    // Negated on purpose: comparisons with NaN are false, so t < 1 would let NaN through to the
    // cast.
    if (!(t >= Real(1)))
        return 0;
    return int(t);
}

// Every byte's tie and whole value with 200 units in the last place on either side, in both
// precisions.
TEST(ResamplingFilters, ByteRuleIsTheFormerArithmetic)
{
    // Halves from -2 to 260, which crosses both ends of the byte range.
    for (int k = -4; k <= 520; ++k) {
        float f = float(k) * 0.5f;
        double d = double(k) * 0.5;
        for (int i = 0; i < 200; ++i) {
            f = std::nextafter(f, -1e9f);
            d = std::nextafter(d, -1e9);
        }
        // After the 200 steps down, 401 values cover 200 below, the centre and 200 above.
        for (int i = 0; i < 401; ++i) {
            EXPECT_EQ(int(Zenfa::roundHalfAway<std::uint8_t>(f)), writtenOutByte(f)) << f;
            EXPECT_EQ(int(Zenfa::roundHalfAway<std::uint8_t>(d)), writtenOutByte(d)) << d;
            f = std::nextafter(f, 1e9f);
            d = std::nextafter(d, 1e9);
        }
    }
}

TEST(ResamplingFilters, BoxMean)
{
    EXPECT_EQ(boxMean(1 + 2, 2), 2u);
    EXPECT_EQ(boxMean(1 + 2 + 2, 3), 2u);
    EXPECT_EQ(boxMean(0 + 255, 2), 128u);
    EXPECT_EQ(boxMean(9, 1), 9u);
    EXPECT_EQ(boxMean(4 * 255, 4), 255u);
}

TEST(ResamplingFilters, SummingThreeToTwo)
{
    std::vector<std::int32_t> index;
    std::vector<float> fraction;
    // Source column 1 spans 2/3 to 4/3 of the destination, so half of it falls into column 0. The
    // index names the first column touched, the fraction the share that lands there.
    const float r = buildSummingWeights(index, fraction, 3, 2);
    EXPECT_EQ(r, 2.0f / 3.0f);
    ASSERT_EQ(index.size(), 3u);
    EXPECT_EQ(index[0], 0);
    EXPECT_EQ(fraction[0], 1.0f);
    EXPECT_EQ(index[1], 0);
    EXPECT_NEAR(fraction[1], 0.5f, 1e-6f);
    EXPECT_EQ(index[2], 1);
    EXPECT_LT(fraction[2], 1.0f); // the tiny rest falls past the last column and is dropped
    EXPECT_GT(fraction[2], 0.9999f);
}

TEST(ResamplingFilters, RoadRule)
{
    // The factors are the size ratios rounded down, at least 1, and w1 and h1 are the source sizes
    // divided by them, rounded up: 1000 to 300 gives 3 and 334. Box needs w1 and h1 to equal the
    // destination, so 101 to 50, with 51, is Summing.
    struct Case {
        int sw, sh, dw, dh;
        ResampleRoad::Kind kind;
        int fx, fy, w1, h1;
    } cases[] = {
        {101, 10, 50, 10, ResampleRoad::Summing, 2, 1, 51, 10},
        {101, 10, 50, 20, ResampleRoad::SummingThenCubic, 2, 1, 51, 10},
        {100, 100, 50, 50, ResampleRoad::Box, 2, 2, 50, 50},
        {1000, 800, 500, 400, ResampleRoad::Box, 2, 2, 500, 400},
        {1000, 800, 300, 240, ResampleRoad::Summing, 3, 3, 334, 267},
        {1000, 100, 300, 150, ResampleRoad::SummingThenCubic, 3, 1, 334, 100},
        {101, 101, 50, 50, ResampleRoad::Summing, 2, 2, 51, 51},
        {100, 100, 51, 51, ResampleRoad::Cubic, 1, 1, 100, 100},
        {100, 100, 250, 250, ResampleRoad::Cubic, 1, 1, 100, 100},
        {400, 400, 150, 150, ResampleRoad::Summing, 2, 2, 200, 200},
        {5, 5, 1, 1, ResampleRoad::Box, 5, 5, 1, 1},
    };
    for (const Case& c : cases) {
        const ResampleRoad r = chooseResampleRoad(c.sw, c.sh, c.dw, c.dh);
        const std::string at = std::to_string(c.sw) + "x" + std::to_string(c.sh) + " to " +
                               std::to_string(c.dw) + "x" + std::to_string(c.dh);
        // For the cubic road only the kind is compared; the other columns of those rows are not
        // checked.
        if (c.kind == ResampleRoad::Cubic) {
            EXPECT_EQ(r.kind, ResampleRoad::Cubic) << at;
            continue;
        }
        EXPECT_EQ(r.kind, c.kind) << at;
        EXPECT_EQ(r.fx, c.fx) << at;
        EXPECT_EQ(r.fy, c.fy) << at;
        EXPECT_EQ(r.w1, c.w1) << at;
        EXPECT_EQ(r.h1, c.h1) << at;
    }
    EXPECT_EQ(preReductionWeight(1000, 100, 300, 150), 0.25);
    EXPECT_EQ(preReductionWeight(100, 100, 250, 250), 0.0);
    EXPECT_EQ(preReductionWeight(101, 10, 50, 20), 0.0); // 50 is not below 101 / 2
}

TEST(ResamplingFilters, FourAtOnceRoundingEqualsTheScalarRule)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    std::vector<float> values = {0.0f,   -0.0f,  0.49999997f, 0.5f,   0.50000006f, 1.0f,          -0.4f,
                                 -0.5f,  -0.6f,  127.49f,     127.5f, 254.49f,     254.5f,        254.99998f,
                                 255.0f, 255.6f, -3.0f,       3e9f,   -3e9f,       2147483520.0f, inf,
                                 -inf,   nan,    -nan,        1e-40f, -1e-40f,     0.99999994f,   1.5f};
    std::uint32_t seed = 12345;
    for (int i = 0; i < 4000; ++i) {
        seed = seed * 1664525u + 1013904223u;
        values.push_back(float(int(seed >> 8) % 600000 - 150000) / 1000.0f); // -150 .. 450 in steps of 0.001
    }
    // Each load reads four floats, so the length must stay a multiple of four when values are
    // added above.
    while (values.size() % 4)
        values.push_back(0.0f);
    for (std::size_t i = 0; i < values.size(); i += 4) {
        // The aligned store needs a 16-byte boundary; the load from the vector is the unaligned
        // kind.
        alignas(16) std::int32_t got[4];
        _mm_store_si128(reinterpret_cast<__m128i*>(got), roundToBytes4(_mm_loadu_ps(&values[i])));
        for (int k = 0; k < 4; ++k)
            EXPECT_EQ(got[k], int(Zenfa::roundHalfAway<std::uint8_t>(values[i + std::size_t(k)])))
                << values[i + std::size_t(k)];
    }
}

TEST(ResamplingFilters, ColumnSumsEqualTheScalarSum)
{
    // Odd lengths exercise both the sixteen-column runs and the single columns after them.
    for (int n : {1, 15, 16, 17, 47, 100}) {
        std::vector<std::vector<std::uint8_t>> rows(5, std::vector<std::uint8_t>(std::size_t(n)));
        std::uint32_t seed = std::uint32_t(n);
        for (auto& row : rows)
            for (auto& v : row) {
                seed = seed * 1664525u + 1013904223u;
                v = std::uint8_t(seed >> 24);
            }
        rows[0][0] = 255, rows[4][std::size_t(n) - 1] = 0;
        const std::uint8_t* r[5] = {rows[0].data(), rows[1].data(), rows[2].data(), rows[3].data(),
                                    rows[4].data()};
        std::vector<std::vector<float>> wide(5);
        const float* f[5];
        for (int k = 0; k < 5; ++k) {
            // The same samples as floats, so both overloads must give the same sums.
            wide[std::size_t(k)].assign(rows[std::size_t(k)].begin(), rows[std::size_t(k)].end());
            f[k] = wide[std::size_t(k)].data();
        }
        std::vector<CubicTap> taps;
        buildCubicTaps(taps, 7, 19); // fractions that are not multiples of a power of two
        for (const CubicTap& tap : taps) {
            std::vector<float> got(static_cast<std::size_t>(n)), gotWide(static_cast<std::size_t>(n));
            tapSumColumns(tap, r, got.data(), std::size_t(n));
            tapSumColumns(tap, f, gotWide.data(), std::size_t(n));
            for (int x = 0; x < n; ++x) {
                const float want = tapSum(tap.weight, r[0][x], r[1][x], r[2][x], r[3][x], r[4][x]);
                // Compares bit patterns, which is stricter than ==: even 0 and -0 would differ.
                // The vector code must therefore round exactly as tapSum does.
                ASSERT_EQ(std::memcmp(&got[std::size_t(x)], &want, sizeof want), 0)
                    << "n " << n << " column " << x << ": " << got[std::size_t(x)] << " vs " << want;
                ASSERT_EQ(std::memcmp(&gotWide[std::size_t(x)], &want, sizeof want), 0)
                    << "floats, n " << n << " column " << x;
            }
        }
    }
}
