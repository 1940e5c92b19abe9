/*
 * Checks the blur's derived parameters against fixed numbers and its passes against known results
 * and each other. Each test first has boxesForGauss fill a pair of parameter sets, one per axis.
 * Most pass tests then go through runPass, which seeds one sum per lane and walks the band tile by
 * tile, while the given-rows test builds its own row offsets and starting sums. The scalar pass is
 * held to hand-checkable results and then serves as the reference for the vector passes; the
 * eight-lane rows pass is the reference for the sixteen-lane one. Untransposed data puts position
 * p, lane l at p * 64 + l.
 */
#include "pixels/BoxBlur.h"
#include "pixels/DataConvert.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <random>
#include <utility>
#include <vector>

using namespace Zenfa::DataStorage;

namespace {

// Expected parameters for one sigma, compared field by field with what boxesForGauss derives.
struct ParamRow {
    float sigma;
    int radius;
    // The weight of the narrow box, the weight of the wide box, and their sum, which the inner
    // taps get. Across 2r - 1 inner taps and two outer ones the kernel adds up to 1: for radius 2,
    // 3 * 0.26666668 + 2 * 0.1.
    float a, b, inner;
    int radiusTiles, reachTiles;
};

// One pass over a whole band, seeded at position 0 as the tiled stage seeds it.
std::vector<float> runPass(BoxBlurPassFn pass, const std::vector<float>& in, std::vector<float>& out,
                           const BoxBlurParams& p, int length, int lanes, int outStride, bool transpose)
{
    // One running sum for each of the 64 lanes; lanes past the requested count keep zero.
    std::vector<float> sums(64, 0.0f);
    for (int l = 0; l < lanes; ++l)
        sums[l] = boxBlurSeed(in.data(), 64, l, p, 0, length);
    // The sums carry over from one tile to the next, so tiles must run in ascending order after
    // the seeding. A length of 65 takes two calls, the second for a single position.
    for (int t = 0; t * 64 < length; ++t)
        pass(in.data(), out.data(), sums.data(), p, t, length, lanes, 64, outStride, transpose);
    return sums;
}

} // namespace

TEST(BoxBlur, ParametersMatchTheTableBitForBit)
{
    // Sigma 0 still gets radius 1, but with wide weight 0, so the kernel reduces to the identity.
    // The last column is three radii in tiles of 64, rounded up: radius 40 reaches 120 positions,
    // hence 2 tiles, and radius 100 reaches 300, hence 5.
    const ParamRow rows[] = {
        {0, 1, 1.0f, 0.0f, 1.0f, 1, 1},
        {1, 1, 0.5f, 0.16666667f, 0.66666669f, 1, 1},
        {2, 2, 0.16666667f, 0.1f, 0.26666668f, 1, 1},
        {10, 10, 0.026315805f, 0.023809509f, 0.050125316f, 1, 1},
        {40, 40, 0.0063291285f, 0.0061728256f, 0.012501954f, 1, 2},
        {100, 100, 0.0025125721f, 0.0024875531f, 0.0050001252f, 2, 5},
    };
    for (const ParamRow& row : rows) {
        SCOPED_TRACE(row.sigma);
        BoxBlurParams p[2];
        // The second axis gets the negated sigma, and the loop below expects the same row from
        // both, so the sign must not matter.
        boxesForGauss(p, 3, row.sigma, -row.sigma);
        for (const BoxBlurParams& q : p) {
            EXPECT_EQ(q.radius, row.radius);
            EXPECT_EQ(q.passes, 3);
            EXPECT_EQ(q.narrowWeight, row.a);
            EXPECT_EQ(q.wideWeight, row.b);
            EXPECT_EQ(q.innerWeight, row.inner);
            EXPECT_EQ(q.radiusTiles, row.radiusTiles);
            EXPECT_EQ(q.reachTiles, row.reachTiles);
        }
    }
}

TEST(BoxBlur, AxesAreFilledSeparately)
{
    BoxBlurParams p[2];
    // The two sigmas differ so that swapped or shared axes would show up.
    boxesForGauss(p, 3, 2.0f, 100.0f);
    EXPECT_EQ(p[0].radius, 2);
    EXPECT_EQ(p[1].radius, 100);
}

TEST(BoxBlur, ExtremeSigmasGiveAPositiveRadiusAndReach)
{
    // Some of these exceed the 32-bit integer range or are not finite, so a radius cannot come
    // from a plain conversion to int; even NaN has to end up as a usable radius of at least 1.
    const float sigmas[] = {7e8f,
                            1e9f,
                            3e9f,
                            std::numeric_limits<float>::infinity(),
                            std::numeric_limits<float>::quiet_NaN(),
                            std::numeric_limits<float>::max()};
    for (float s : sigmas) {
        SCOPED_TRACE(s);
        BoxBlurParams p[2];
        boxesForGauss(p, 3, s, s);
        EXPECT_GE(p[0].radius, 1);
        EXPECT_GE(p[0].radiusTiles, 1);
        EXPECT_GE(p[0].reachTiles, p[0].radiusTiles);
    }
    BoxBlurParams p[2];
    boxesForGauss(p, 3, 8e8f, 0);
    // 3 r no longer fits in 32 bits; the reach in tiles still does.
    EXPECT_GT(3 * std::int64_t(p[0].radius), std::int64_t(std::numeric_limits<std::int32_t>::max()));
    // Rounds 3r / 64 up, with the product taken in 64 bits; only the quotient is small enough to
    // narrow back to int.
    EXPECT_EQ(p[0].reachTiles, int((3 * std::int64_t(p[0].radius) - 1) / 64 + 1));
}

TEST(BoxBlur, SigmaTwoImpulseGivesTheFiveTapKernel)
{
    BoxBlurParams p[2];
    boxesForGauss(p, 3, 2.0f, 2.0f);
    // With the impulse at position 10 and radius 2, only outputs 8 to 12 are touched, so clamping
    // at the band's ends plays no part.
    const int length = 21;
    std::vector<float> in(size_t(length) * 64, 0.0f), out(size_t(length) * 64, 0.0f);
    in[10 * 64] = 1.0f;
    runPass(boxBlurPassScalar, in, out, p[0], length, 1, 64, false);
    const float expected[] = {0.1f, 0.26666668f, 0.26666668f, 0.26666668f, 0.1f};
    for (int pos = 0; pos < length; ++pos) {
        const float e = (pos >= 8 && pos <= 12) ? expected[pos - 8] : 0.0f;
        // The tolerance covers rounding left in the carried sum, which may keep positions after
        // the impulse from returning to exactly zero.
        EXPECT_NEAR(out[size_t(pos) * 64], e, 1e-7) << pos;
    }
}

TEST(BoxBlur, IdentityConstantAndSingleElementBands)
{
    BoxBlurParams p[2];
    boxesForGauss(p, 3, 0.0f, 3.0f);
    std::mt19937 rng(5);
    // 150 positions make two full tiles and a partial one of 22, so the identity also has to hold
    // across tile borders.
    const int length = 150;
    std::vector<float> in(size_t(length) * 64), out(in.size());
    // Whole numbers below 2^24 are exact in a float, and so are their differences. With weights 1
    // and 0 no rounding enters, which is why the comparison below can be exact.
    for (float& v : in)
        v = float(rng() % (1u << 24));
    runPass(boxBlurPassScalar, in, out, p[0], length, 64, 64, false);
    EXPECT_EQ(in, out);

    // A constant band stays constant (to rounding) for a wide kernel.
    std::fill(in.begin(), in.end(), 77.25f);
    runPass(boxBlurPassSimd, in, out, p[1], length, 64, 64, false);
    for (float v : out)
        ASSERT_NEAR(v, 77.25f, 77.25f * 1e-5f);

    // A band of one position: every index clamps to it.
    std::vector<float> one(64, 0.0f), oneOut(64, 0.0f);
    // Lane 3 is the last of the four lanes processed. All taps read this one value and the weights
    // add up to 1, so it must come back as 200.
    one[3] = 200.0f;
    runPass(boxBlurPassScalar, one, oneOut, p[1], 1, 4, 64, false);
    EXPECT_NEAR(oneOut[3], 200.0f, 200.0f * 1e-6f);
}

// The vector pass against the scalar one: every element that reaches a channel is bit-identical,
// and nothing is written outside the band (extra lanes up to a multiple of 4, extra positions up
// to the transposed stride).
TEST(BoxBlur, VectorAndScalarPassesAgreeBitForBit)
{
    std::mt19937 rng(11);
    std::uniform_real_distribution<float> val(-1000.0f, 1000.0f);
    const float sigmas[] = {0.0f, 0.8f, 2.0f, 10.0f, 40.0f};
    // Lengths on either side of the vector width of 4 and the tile size of 64, plus some spanning
    // several tiles.
    const int lengths[] = {1, 3, 4, 63, 64, 65, 130, 203};
    // Lies outside the range of the random inputs and is exact in a float, so an untouched element
    // can be recognised by equality.
    const float guard = -12345.5f;
    std::vector<std::pair<const char*, BoxBlurPassFn>> roads{{"sse", boxBlurPassSimd}};
    // The AVX pass joins only where the processor supports it, since running it elsewhere would
    // hit an illegal instruction.
    if (hasAVX())
        roads.emplace_back("avx", boxBlurPassAvx);
    for (const auto& road : roads)
        for (float sigma : sigmas)
            for (int length : lengths)
                for (int lanes : {1, 2, 3, 4, 5, 6, 7, 8, 21, 34, 47, 60, 61, 64})
                    for (bool transpose : {false, true}) {
                        SCOPED_TRACE(::testing::Message() << road.first << " " << sigma << " " << length
                                                          << " " << lanes << " " << transpose);
                        BoxBlurParams p[2];
                        boxesForGauss(p, 3, sigma, sigma);
                        std::vector<float> in(size_t(length) * 64);
                        for (float& v : in)
                            v = val(rng);
                        // Transposed, each lane becomes a row whose length is rounded up to a
                        // multiple of 4, leaving room for whole vectors: 65 positions get a stride
                        // of 68.
                        const int stride = transpose ? ((length + 3) & ~3) : 64;
                        const size_t outSize = transpose ? size_t(64) * stride : size_t(length) * 64;
                        // Room past the band to catch stray stores.
                        std::vector<float> outS(outSize + 64, guard), outV(outSize + 64, guard);
                        runPass(boxBlurPassScalar, in, outS, p[0], length, lanes, stride, transpose);
                        runPass(road.second, in, outV, p[0], length, lanes, stride, transpose);
                        // Vector stores may spill into lanes up to this multiple of 4, so for 21
                        // lanes the guard is required only from lane 24 on.
                        const int laneRoom = (lanes + 3) & ~3;
                        for (int l = 0; l < 64; ++l)
                            for (int pos = 0; pos < (transpose ? stride : length); ++pos) {
                                const size_t k = transpose ? size_t(l) * stride + pos : size_t(pos) * 64 + l;
                                if (l < lanes && pos < length) {
                                    // Comparing bytes is stricter than ==, as it tells -0.0 from
                                    // 0.0.
                                    ASSERT_EQ(std::memcmp(&outS[k], &outV[k], 4), 0) << l << "," << pos;
                                } else if (l >= laneRoom) {
                                    ASSERT_EQ(outV[k], guard) << l << "," << pos;
                                }
                            }
                        for (size_t k = outSize; k < outV.size(); ++k)
                            ASSERT_EQ(outV[k], guard);
                    }
}

// The sixteen-lane pass of given rows against the eight-lane one: the same rows (clamped at both
// ends of a short band, as near a band's edges, where each position's rows behind and ahead are
// those the position before read; or scattered over the band, where they are not), every lane
// and position that both compute bit-identical, sums included, and no store beyond the room the
// sixteen-lane form claims.
TEST(BoxBlur, RowsPassOnSixteenLanesMatchesEightLanes)
{
    if (!processorHasAvx512())
        GTEST_SKIP() << "no AVX-512";
    std::mt19937 rng(23);
    std::uniform_real_distribution<float> val(-1000.0f, 1000.0f);
    const float guard = -12345.5f;
    for (float sigma : {0.8f, 2.0f, 10.0f})
        for (int length : {1, 5, 64, 70})
            for (int count : {1, 3, 4, 5, 33, 64})
                for (int lanes : {1, 7, 8, 9, 15, 16, 17, 31, 33, 48, 49, 63, 64})
                    for (bool transpose : {false, true})
                        for (bool scattered : {false, true}) {
                            // The positions are the last count of the band, so a larger count
                            // would make the start negative.
                            if (count > length)
                                continue;
                            SCOPED_TRACE(::testing::Message()
                                         << sigma << " " << length << " " << count << " " << lanes << " "
                                         << transpose << " " << scattered);
                            BoxBlurParams p[2];
                            boxesForGauss(p, 3, sigma, sigma);
                            const std::int64_t r = p[0].radius;
                            std::vector<float> in(size_t(length) * 64);
                            for (float& v : in)
                                v = val(rng);
                            // Positions from length - count, each read clamped to the band.
                            const int at = length - count;
                            // Transposing, row entries are filled up to a multiple of 8, because
                            // the pass goes on past count: 5 positions need 8 entries.
                            const int n = transpose ? (count + 7) & ~7 : count;
                            BoxBlurRows rows;
                            std::uniform_int_distribution<int> anywhere(0, length - 1);
                            // Turns a band position into a float offset from the first output
                            // position's row, negative for rows before it. With length 70 and
                            // count 5 the start is 65, so position 72 clamps to 69 and gives 256.
                            auto row = [&](std::int64_t k) {
                                if (scattered)
                                    return (std::int64_t(anywhere(rng)) - at) * 64;
                                return (std::min<std::int64_t>(std::max<std::int64_t>(k, 0), length - 1) -
                                        at) *
                                       64;
                            };
                            for (int j = 0; j < n; ++j) {
                                // The rows that leave and enter as the window moves on to this
                                // position. For radius 2 at position 10, the wide box drops 7 and
                                // gains 12, the narrow one drops 8 and gains 11. At position 11,
                                // lo2 is the previous lo1 and hi1 the previous hi2, unless the
                                // rows are scattered.
                                rows.lo2[j] = row(at + j - r - 1);
                                rows.lo1[j] = row(at + j - r);
                                rows.hi1[j] = row(at + j + r - 1);
                                rows.hi2[j] = row(at + j + r);
                            }
                            const float* base = in.data() + size_t(at) * 64;
                            const size_t outSize = transpose ? size_t(64) * 64 : size_t(count) * 64;
                            std::vector<float> out8(outSize + 64, guard), out16(outSize + 64, guard);
                            std::vector<float> sums8(64), sums16(64);
                            // The starting sums need not match the input; both forms only have to
                            // start from the same ones.
                            for (int l = 0; l < 64; ++l)
                                sums8[size_t(l)] = sums16[size_t(l)] = val(rng);
                            boxBlurPassRowsAvx(base, rows, out8.data(), sums8.data(), p[0], count, lanes, 64,
                                               transpose);
                            boxBlurPassRowsAvx512(base, rows, out16.data(), sums16.data(), p[0], count, lanes,
                                                  64, transpose);
                            // Transposing, both forms run on to their own multiple of positions.
                            const bool sameSums = !transpose || count % 8 == 0;
                            for (int l = 0; l < lanes; ++l) {
                                if (sameSums) {
                                    ASSERT_EQ(std::memcmp(&sums8[size_t(l)], &sums16[size_t(l)], 4), 0) << l;
                                }
                                for (int pos = 0; pos < count; ++pos) {
                                    const size_t k = transpose ? size_t(l) * 64 + pos : size_t(pos) * 64 + l;
                                    ASSERT_EQ(std::memcmp(&out8[k], &out16[k], 4), 0) << l << "," << pos;
                                }
                            }
                            for (size_t k = outSize; k < out16.size(); ++k)
                                ASSERT_EQ(out16[k], guard) << k;
                        }
}

// Only the SSE answer is known in advance; the wider instruction sets vary by processor, so the
// tests above use those queries to decide what to run.
TEST(BoxBlur, ProcessorTestAnswersOnThisMachine)
{
    // Every x86-64 processor has SSE.
    EXPECT_TRUE(hasSSE());
}
