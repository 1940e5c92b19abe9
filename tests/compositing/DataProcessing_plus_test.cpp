// The plus operators: every pair of opaque 8-bit colours into 8 and 16 bits and every pair of
// opaque 16-bit colours, plain and under `inverted`, on both roads; the worked values of each
// destination type on both roads (the scalar road of a 1 x 1 piece, the rows of a 16 x 1 one):
// partial alphas and opacity, single-precision rounding, kept backdrops of every type, the integer
// ties, negative float sums, floats outside 0..1 and NaN.

#include "support/SeparableFamily.h"

#include "compositing/DataProcessing_plus.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

const double kNaN = std::numeric_limits<double>::quiet_NaN();
const float kNaNf = std::numeric_limits<float>::quiet_NaN();

TEST(Plus, BlendValue)
{
    struct Case {
        float cb, cs, b;
    };
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const Case cases[] = {{0.25f, 0.5f, 0.75f},  {0.75f, 0.5f, 1.0f},  {-0.5f, 0.2f, 0.0f},
                          {-0.0f, -0.0f, -0.0f}, {1.5f, -0.25f, 1.0f}, {0.5f, nan, nan},
                          {nan, 0.5f, nan}};
    for (const Case& c : cases) {
        const float b = internalFuncPlus::blend(c.cb, c.cs);
        if (std::isnan(c.b)) {
            EXPECT_TRUE(std::isnan(b)) << c.cb << " under " << c.cs << ": " << b;
            continue;
        }
        EXPECT_EQ(b, c.b) << c.cb << " under " << c.cs;
        EXPECT_EQ(std::signbit(b), std::signbit(c.b)) << c.cb << " under " << c.cs;
#if defined(__SSE2__)
        float lanes[4];
        _mm_storeu_ps(lanes, internalFuncPlus::blend(_mm_set1_ps(c.cb), _mm_set1_ps(c.cs)));
        EXPECT_EQ(std::memcmp(&lanes[0], &b, sizeof b), 0) << c.cb << " under " << c.cs << " in lanes";
#endif
    }
}

// Both alphas at full scale, opacity 1: the sum limited to full scale, and under `inverted` the sum
// less full scale limited to 0; into 16 bits the 8-bit sums scaled by 257.
TEST(Plus, EveryPairOfOpaqueEightBitColours)
{
    vftest::checkOpaqueEightBitPairs(
        &createPlusProcessing,
        [](int d, bool, const vftest::AnyPlane& plain, const vftest::AnyPlane& inverted,
           size_t i) -> std::string {
            const int sum = int(i >> 8) + int(i & 255), scale = d == -1 ? 1 : 257;
            const double wantPlain = std::min(sum * scale, 255 * scale);
            const double wantInverted = std::max((sum - 255) * scale, 0);
            if (plain.get(i) != wantPlain)
                return std::to_string(plain.get(i)) + " for " + std::to_string(wantPlain);
            if (inverted.get(i) != wantInverted)
                return "inverted " + std::to_string(inverted.get(i)) + " for " + std::to_string(wantInverted);
            return {};
        });
}

// Every pair of opaque 16-bit colours, in pieces of a whole tile: min(x1 + x2, 65535), and
// max(x1 + x2 - 65535, 0) under `inverted`. One road and mode per case. The layer colours of a
// piece are a slice of the run 0..65535, and the values a piece must store are the slice of the
// table of every sum that starts at the backdrop plus the piece's first layer colour, so that a
// piece is checked by one comparison and the operator's work is the case's cost.
struct SixteenBitRun {
    bool scalar, inverted;
};

class PlusSixteenBitPairs : public ::testing::TestWithParam<SixteenBitRun> {};

TEST_P(PlusSixteenBitPairs, EveryPairOfOpaqueSixteenBitColours)
{
    const SixteenBitRun run = GetParam();
    auto op = createPlusProcessing(-2, -2, -2, -2, -2);
    ASSERT_TRUE(op);
    vftest::combinerFields(*op).inverted = run.inverted ? 1 : 0;
    const size_t tile = 4096;
    std::vector<uint16_t> layers(65536), sums(2 * 65536 - 1);
    for (uint32_t v = 0; v < layers.size(); ++v)
        layers[v] = uint16_t(v);
    for (uint32_t v = 0; v < sums.size(); ++v)
        sums[v] = uint16_t(run.inverted ? std::max<int64_t>(int64_t(v) - 65535, 0) : std::min<uint32_t>(v, 65535));
    std::vector<uint16_t> x1(tile), alpha(tile, 65535), out(tile);
    int failures = 0;
    for (uint32_t b = 0; b < 65536; ++b) {
        std::fill(x1.begin(), x1.end(), uint16_t(b));
        for (uint32_t first = 0; first < 65536; first += tile) {
            vftest::runPiece(*op, out.data(), x1.data(), alpha.data(), layers.data() + first, alpha.data(),
                             ISize(int32_t(tile), 1), run.scalar);
            const uint16_t* want = sums.data() + b + first;
            if (std::memcmp(out.data(), want, tile * sizeof(uint16_t)) == 0)
                continue;
            for (uint32_t k = 0; k < tile; ++k)
                if (out[k] != want[k] && failures++ < 3)
                    ADD_FAILURE() << b << " and " << first + k << ": " << out[k] << " for " << want[k];
        }
        ASSERT_EQ(failures, 0);
    }
}

INSTANTIATE_TEST_SUITE_P(Roads, PlusSixteenBitPairs,
                         ::testing::Values(SixteenBitRun{false, false}, SixteenBitRun{false, true},
                                           SixteenBitRun{true, false}, SixteenBitRun{true, true}),
                         [](const ::testing::TestParamInfo<SixteenBitRun>& info) {
                             return std::string(info.param.scalar ? "Scalar" : "Rows") +
                                    (info.param.inverted ? "Inverted" : "Plain");
                         });

TEST(Plus, WorkedValuesIntoAnEightBitDestination)
{
    vftest::checkWorked(&createPlusProcessing,
                        {
                            // d, x1t, x2t, a2t, x1, a1, x2, a2, opacity, inverted, scalar, rows
                            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, false, 255, 255},
                            {-1, -1, -1, -1, 100, 255, 100, 255, 1.0f, false, 200, 200},
                            {-1, -1, -1, -1, 200, 255, 100, 255, 1.0f, true, 45, 45},
                            {-1, -1, -1, -1, 100, 255, 100, 255, 0.5f, false, 150, 150},
                            {-1, -1, -1, -1, 100, 255, 100, 255, 0.5f, true, 50, 50},
                            // Single precision: v is 196.5, where exact arithmetic gives less; the
                            // scalar road rounds the tie up, the rows to even.
                            {-1, -1, -1, -1, 13, 28, 203, 183, 1.0f, false, 197, 196},
                            // A transparent backdrop passes the layer colour, a transparent layer the
                            // backdrop colour.
                            {-1, -1, -1, -1, 200, 0, 77, 255, 1.0f, true, 77, 77},
                            {-1, -1, -1, -1, 200, 255, 77, 0, 1.0f, true, 200, 200},
                            // A 16-bit backdrop kept under both alphas 0.
                            {-1, -2, -2, -1, 128, 0, 9, 0, 1.0f, false, 0, 0},
                            {-1, -2, -2, -1, 129, 0, 9, 0, 1.0f, false, 0, 0},
                            {-1, -2, -2, -1, 130, 0, 9, 0, 1.0f, false, 1, 1},
                            {-1, -2, -2, -1, 385, 0, 9, 0, 1.0f, false, 1, 1},
                            {-1, -2, -2, -1, 128, 0, 9, 0, 1.0f, true, 1, 1},
                            {-1, -2, -2, -1, 385, 0, 9, 0, 1.0f, true, 2, 2},
                            // A float backdrop kept under both alphas 0: 0.5 is a tie either way.
                            {-1, -3, -3, -1, 0.5, 0, 9, 0, 1.0f, false, 128, 128},
                            {-1, -3, -3, -1, 0.5, 0, 9, 0, 1.0f, true, 127, 127},
                            // Floats outside 0..1 saturate, kept backdrops included, and a NaN gives
                            // 0 (full scale under `inverted`), on both roads.
                            {-1, -3, -3, -1, 1.5, 0, 9, 0, 1.0f, false, 255, 255},
                            {-1, -3, -3, -1, -0.1, 0, 9, 0, 1.0f, false, 0, 0},
                            {-1, -3, -3, -1, kNaN, 0, 9, 0, 1.0f, false, 0, 0},
                            {-1, -3, -3, -1, kNaN, 0, 9, 0, 1.0f, true, 255, 255},
                            {-1, -3, -3, -3, 300.0 / 255, -0.5, 0.1, 0.0, 1.0f, false, 255, 255},
                            {-1, -3, -3, -3, -0.2, 1.0, 0.1, 0.0, 1.0f, false, 0, 0},
                            {-1, -3, -3, -3, -0.2, 1.0, 0.1, 0.0, 1.0f, true, 0, 0},
                            // A negative sum blends as 0.
                            {-1, -3, -3, -3, -0.5, 1.0, 0.2, 1.0, 1.0f, false, 0, 0},
                            {-1, -3, -3, -3, -0.5, 1.0, 0.2, 0.5, 1.0f, false, 0, 0},
                            // v = 2.5 exactly: the scalar road rounds up, the rows to even.
                            {-1, -3, -3, -3, 2.5 / 255, 1.0, 0.7, 0.0, 1.0f, false, 3, 2},
                            // A NaN composite gives 0 on both roads, full scale under `inverted`.
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, false, 0, 0},
                            {-1, -1, -3, -1, 100, 255, kNaN, 255, 1.0f, true, 255, 255},
                            {-1, -1, -1, -3, 100, 255, 50, kNaN, 1.0f, false, 0, 0},
                            // A NaN opacity counts as 0: the backdrop stays.
                            {-1, -1, -1, -1, 200, 255, 100, 255, kNaNf, false, 200, 200},
                            {-1, -1, -1, -1, 200, 255, 100, 255, kNaNf, true, 200, 200},
                        });
}

TEST(Plus, WorkedValuesIntoASixteenBitDestination)
{
    vftest::checkWorked(&createPlusProcessing,
                        {
                            {-2, -2, -2, -2, 10000, 65535, 20000, 65535, 1.0f, false, 30000, 30000},
                            {-2, -2, -2, -2, 30000, 65535, 40000, 65535, 1.0f, false, 65535, 65535},
                            {-2, -2, -2, -2, 60000, 65535, 50000, 65535, 1.0f, true, 44465, 44465},
                            {-2, -2, -2, -2, 20000, 65535, 30000, 65535, 1.0f, true, 0, 0},
                            {-2, -2, -2, -2, 10000, 32768, 20000, 32768, 1.0f, false, 20000, 20000},
                            {-2, -2, -2, -2, 10000, 65535, 20000, 65535, 0.5f, false, 20000, 20000},
                            {-2, -1, -1, -1, 100, 255, 100, 255, 1.0f, false, 51400, 51400},
                            {-2, -1, -1, -1, 200, 255, 100, 255, 1.0f, true, 11565, 11565},
                            // Kept backdrops under both alphas 0.
                            {-2, -1, -1, -1, 255, 0, 9, 0, 1.0f, false, 65535, 65535},
                            {-2, -1, -1, -1, 200, 0, 9, 0, 1.0f, true, 51400, 51400},
                            {-2, -2, -2, -2, 12345, 0, 9, 0, 1.0f, true, 12345, 12345},
                            {-2, -3, -3, -1, 0.5, 0, 9, 0, 1.0f, false, 32768, 32768},
                            {-2, -3, -3, -1, 0.5, 0, 9, 0, 1.0f, true, 32767, 32767},
                            {-2, -3, -3, -1, 1.00001, 0, 9, 0, 1.0f, false, 65535, 65535},
                            {-2, -3, -3, -1, -0.00001, 0, 9, 0, 1.0f, false, 0, 0},
                            {-2, -3, -3, -1, kNaN, 0, 9, 0, 1.0f, true, 65535, 65535},
                            // An opacity of 0: the backdrop, composed or kept.
                            {-2, -1, -1, -1, 100, 255, 7, 255, 0.0f, false, 25700, 25700},
                            {-2, -1, -1, -1, 100, 0, 7, 255, 0.0f, false, 25700, 25700},
                            // v = 2.5 exactly.
                            {-2, -3, -3, -3, 0.0, 1.0, 2.5 / 65535, 1.0, 1.0f, false, 3, 2},
                            {-2, -2, -3, -2, 1000, 65535, kNaN, 65535, 1.0f, false, 0, 0},
                        });
}

TEST(Plus, WorkedValuesIntoAFloatDestination)
{
    vftest::checkWorked(&createPlusProcessing,
                        {
                            {-3, -3, -3, -3, 0.25, 1.0, 0.5, 0.5, 1.0f, false, 0.5, 0.5},
                            {-3, -3, -3, -3, 0.25, 1.0, 0.5, 1.0, 0.5f, false, 0.5, 0.5},
                            {-3, -3, -3, -3, 0.25, 0.0, 0.5, 0.5, 1.0f, false, 0.5, 0.5},
                            {-3, -3, -3, -3, 0.25, 1.0, 0.5, 1.0, 1.0f, false, 0.75, 0.75},
                            {-3, -3, -3, -3, 0.75, 1.0, 0.5, 1.0, 1.0f, false, 1.0, 1.0},
                            {-3, -3, -3, -3, 0.75, 1.0, 0.5, 1.0, 1.0f, true, 0.25, 0.25},
                            {-3, -3, -3, -3, 0.3, 0.5, 0.2, 0.5, 1.0f, false, 0.333333343, 0.333333343},
                            {-3, -3, -3, -3, 0.3, 0.5, 0.2, 0.5, 1.0f, true, 0.166666687, 0.166666687},
                            // A negative sum blends as 0 on both roads, not as the sum.
                            {-3, -3, -3, -3, -0.5, 1.0, 0.25, 1.0, 1.0f, false, 0.0, 0.0},
                            // Outside 0..1 the quotient is stored as it is.
                            {-3, -3, -3, -3, 1.2, -0.5, 0.1, 0.0, 1.0f, false, 1.2, 1.2},
                            // Kept backdrops: the widened colour, through its complement under
                            // `inverted`.
                            {-3, -1, -1, -1, 51, 0, 9, 0, 1.0f, false, 0.20000002, 0.20000002},
                            {-3, -1, -1, -1, 3, 0, 9, 0, 1.0f, false, 0.011764707, 0.011764707},
                            {-3, -1, -1, -1, 1, 0, 9, 0, 1.0f, true, 0.00392150879, 0.00392150879},
                            {-3, -3, -3, -3, 0.1, 0.0, 0.5, 0.0, 1.0f, true, 0.100000024, 0.100000024},
                            {-3, -3, -3, -3, 1e-10, 0.0, 0.5, 0.0, 1.0f, true, 0.0, 0.0},
                            {-3, -3, -3, -3, 2.0, 0.0, 0.5, 0.0, 1.0f, true, 2.0, 2.0},
                            // A NaN colour or alpha: NaN on both roads.
                            {-3, -3, -3, -3, 0.3, 1.0, kNaN, 1.0, 1.0f, false, kNaN, kNaN},
                            {-3, -3, -3, -3, 0.3, kNaN, 0.2, 1.0, 1.0f, false, kNaN, kNaN},
                            {-3, -3, -3, -3, 0.3, 0.0, kNaN, 0.0, 1.0f, false, 0.3, 0.3},
                        });
}

} // namespace
