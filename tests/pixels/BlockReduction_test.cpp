#include "pixels/BlockReduction.h"
#include "pixels/OperatorRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// The plain meaning: each block's mean over the pixels it really covers.
template <class T>
std::vector<T> bruteForce(int fx, int fy, int w, int h, const std::vector<T>& in, int channels)
{
    std::vector<T> out = in;
    const int ow = (w + fx - 1) / fx, oh = (h + fy - 1) / fy;
    for (int c = 0; c < channels; ++c)
        for (int oy = 0; oy < oh; ++oy)
            for (int ox = 0; ox < ow; ++ox) {
                long double sum = 0;
                int n = 0;
                for (int y = oy * fy; y < std::min(h, oy * fy + fy); ++y)
                    for (int x = ox * fx; x < std::min(w, ox * fx + fx); ++x, ++n)
                        sum += in[(size_t(y) * w + x) * channels + c];
                T v;
                if constexpr (std::is_same<T, float>::value)
                    v = T(sum / n);
                else
                    v = T(uint64_t(sum) / uint64_t(n));
                out[(size_t(oy) * w + ox) * channels + c] = v;
            }
    return out;
}

template <class T> T randomValue(std::mt19937& rng)
{
    if constexpr (std::is_same<T, float>::value)
        return std::uniform_real_distribution<float>(0.f, 1.f)(rng);
    else
        return T(std::uniform_int_distribution<int>(0, std::numeric_limits<T>::max())(rng));
}

template <class T> void checkRandomBlocks(unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<BlockSumT<T>> sums;
    for (int round = 0; round < 60; ++round) {
        const int w = std::uniform_int_distribution<int>(1, 40)(rng);
        const int h = std::uniform_int_distribution<int>(1, 40)(rng);
        const int fx = std::uniform_int_distribution<int>(1, 7)(rng);
        const int fy = std::uniform_int_distribution<int>(1, 7)(rng);
        const int channels = std::uniform_int_distribution<int>(1, 5)(rng);
        std::vector<T> data(size_t(w) * h * channels);
        for (T& v : data)
            v = randomValue<T>(rng);
        const std::vector<T> expected = bruteForce(fx, fy, w, h, data, channels);

        // In place with the pitch kept.
        std::vector<T> inPlace = data;
        reduceBlocks(fx, fy, w, h, inPlace.data(), sums, channels);
        // Through the core into a packed output of ow pixels a row.
        const int ow = (w + fx - 1) / fx, oh = (h + fy - 1) / fy;
        std::vector<T> packed(size_t(ow) * oh * channels);
        for (int c = 0; c < channels; ++c)
            reduceBlockChannel(fx, fy, w, h, data.data(), channels, c, packed.data(), size_t(ow), sums);

        for (int i = 0; i < w * h * channels; ++i) {
            const int pixel = i / channels, x = pixel % w, y = pixel / w;
            if constexpr (std::is_same<T, float>::value) {
                ASSERT_NEAR(inPlace[i], expected[i], 1e-5f) << w << "x" << h << " f " << fx << "," << fy;
            } else {
                ASSERT_EQ(inPlace[i], expected[i]) << w << "x" << h << " f " << fx << "," << fy;
            }
            if (x < ow && y < oh) {
                ASSERT_EQ(packed[(size_t(y) * ow + x) * channels + i % channels], inPlace[i]);
            }
        }
    }
}

} // namespace

TEST(BlockReduction, RandomBlocksMatchTheBlockMean)
{
    checkRandomBlocks<uint8_t>(1);
    checkRandomBlocks<uint16_t>(2);
    checkRandomBlocks<float>(3);
}

// One channel by 2 or 4 across and three or four channels by 2, power-of-two counts: the vector
// roads over several blocks at a time, with widths that end inside a vector, on a partial block
// or on a whole one.
TEST(BlockReduction, PairsAndQuadsOfPowerOfTwoCounts)
{
    std::mt19937 rng(5);
    std::vector<BlockSumT<uint8_t>> sums8;
    std::vector<BlockSumT<uint16_t>> sums16;
    for (const int channels : {1, 3, 4})
        for (const int fx : {2, 4})
            for (const int fy : {1, 2, 4, 3})
                for (const int w : {1, 2, 7, 8, 16, 17, 19, 33, 64, 70}) {
                    if (channels > 1 && fx == 4)
                        continue;
                    const int h = 9;
                    std::vector<uint8_t> d8(size_t(w) * h * channels);
                    std::vector<uint16_t> d16(size_t(w) * h * channels);
                    for (size_t i = 0; i < d8.size(); ++i) {
                        d8[i] = randomValue<uint8_t>(rng);
                        d16[i] = randomValue<uint16_t>(rng);
                    }
                    const std::vector<uint8_t> e8 = bruteForce(fx, fy, w, h, d8, channels);
                    const std::vector<uint16_t> e16 = bruteForce(fx, fy, w, h, d16, channels);
                    reduceBlocks(fx, fy, w, h, d8.data(), sums8, channels);
                    reduceBlocks(fx, fy, w, h, d16.data(), sums16, channels);
                    ASSERT_EQ(d8, e8) << w << " f " << fx << "," << fy << " channels " << channels;
                    ASSERT_EQ(d16, e16) << w << " f " << fx << "," << fy << " channels " << channels;
                }
}

// Interleaved pixels of two to five channels four across, power-of-two counts and the partial
// last block row of a height of 3: the quads road, with widths that end inside a vector, on a
// partial block or on a whole one, against the block means.
TEST(BlockReduction, InterleavedQuadsOfPowerOfTwoCounts)
{
    std::mt19937 rng(8);
    std::vector<BlockSumT<uint8_t>> sums8;
    std::vector<BlockSumT<uint16_t>> sums16;
    for (const int channels : {2, 3, 4, 5})
        for (const int fy : {1, 2, 4, 3})
            for (const int w : {4, 5, 7, 8, 9, 16, 17, 19, 33, 64, 70}) {
                const int h = 11;
                std::vector<uint8_t> d8(size_t(w) * h * channels);
                std::vector<uint16_t> d16(size_t(w) * h * channels);
                for (size_t i = 0; i < d8.size(); ++i) {
                    d8[i] = randomValue<uint8_t>(rng);
                    d16[i] = randomValue<uint16_t>(rng);
                }
                // Full-scale corners: the largest sums.
                d8[0] = d8[d8.size() - 1] = 255;
                d16[0] = d16[d16.size() - 1] = 65535;
                const std::vector<uint8_t> e8 = bruteForce(4, fy, w, h, d8, channels);
                const std::vector<uint16_t> e16 = bruteForce(4, fy, w, h, d16, channels);
                reduceBlocks(4, fy, w, h, d8.data(), sums8, channels);
                reduceBlocks(4, fy, w, h, d16.data(), sums16, channels);
                ASSERT_EQ(d8, e8) << w << " fy " << fy << " channels " << channels;
                ASSERT_EQ(d16, e16) << w << " fy " << fy << " channels " << channels;
            }
}

// Bytes two and four across in tall blocks: full-scale samples give the largest sums the 16-bit
// column sums must hold, up to 64 rows a block and past it; reduced in place to rows of the
// reduced width too, where each row of means overwrites the rows being read.
TEST(BlockReduction, TallByteBlocksHoldTheirLargestSums)
{
    std::mt19937 rng(8);
    std::vector<BlockSumT<uint8_t>> sums;
    for (const int fx : {2, 4})
        for (const int fy : {5, 16, 63, 64, 65, 100})
            for (const bool full : {true, false}) {
                const int w = 71, h = 2 * fy + 3, ow = (w + fx - 1) / fx, oh = (h + fy - 1) / fy;
                std::vector<uint8_t> d(size_t(w) * h, 255);
                if (!full)
                    for (uint8_t& v : d)
                        v = randomValue<uint8_t>(rng);
                const std::vector<uint8_t> e = bruteForce(fx, fy, w, h, d, 1);
                std::vector<uint8_t> kept = d, packed = d;
                reduceBlocks(fx, fy, w, h, kept.data(), sums, 1);
                ASSERT_EQ(kept, e) << "f " << fx << "," << fy;
                reduceBlockChannel(fx, fy, w, h, packed.data(), 1, 0, packed.data(), size_t(ow), sums);
                for (int y = 0; y < oh; ++y)
                    for (int x = 0; x < ow; ++x)
                        ASSERT_EQ(packed[size_t(y) * ow + x], e[size_t(y) * w + x])
                            << "f " << fx << "," << fy;
            }
}

// Bytes two and four across, every block height up to 64 rows: each block's sum is set just
// below, on and just above a multiple of its count, the cases a division that is one off would
// get wrong, over a row of several sixteen-column groups and a tail.
TEST(BlockReduction, ByteBlocksOfEveryCountDivideExactly)
{
    std::mt19937 rng(12);
    std::vector<BlockSumT<uint8_t>> sums;
    for (const int fx : {2, 4})
        for (int fy = 1; fy <= 64; ++fy) {
            const int w = 70, h = fy, ow = (w + fx - 1) / fx, count = fx * fy;
            std::vector<uint8_t> d(size_t(w) * h);
            for (int ox = 0; ox < ow; ++ox) {
                const int x0 = ox * fx, x1 = std::min(w, x0 + fx), n = (x1 - x0) * fy;
                const int q = std::uniform_int_distribution<int>(1, 254)(rng);
                int sum = q * n + (ox % 3 == 0 ? -1 : ox % 3 == 1 ? 0 : n - 1);
                // Spread the sum over the block's pixels, none above 255.
                for (int y = 0; y < fy; ++y)
                    for (int x = x0; x < x1; ++x) {
                        const int v = std::min(255, sum);
                        d[size_t(y) * w + x] = uint8_t(v);
                        sum -= v;
                    }
            }
            const std::vector<uint8_t> e = bruteForce(fx, fy, w, h, d, 1);
            std::vector<uint8_t> packed = d;
            reduceBlockChannel(fx, fy, w, h, packed.data(), 1, 0, packed.data(), size_t(ow), sums);
            for (int x = 0; x < ow; ++x)
                ASSERT_EQ(packed[size_t(x)], e[size_t(x)])
                    << "f " << fx << "," << fy << " count " << count << " block " << x;
        }
}

// Windows on the block grid copied out of the cells hold the means a reduction of the window
// itself gives: windows across cell boundaries and up to the region's right and bottom edges
// (partial blocks), one and three channels; a window off the grid or outside is refused.
TEST(BlockReduction, ReducedCellsGiveEachWindowItsOwnMeans)
{
    std::mt19937 rng(17);
    const int W = 301, H = 283;
    for (const int channels : {1, 3})
        for (const int f : {2, 3}) {
            std::vector<uint8_t> source(size_t(W) * H * channels);
            for (uint8_t& v : source)
                v = randomValue<uint8_t>(rng);
            std::vector<BlockSumT<uint8_t>> sums;
            // The rectangle r of the source, reduced in place and its means packed.
            auto meansOf = [&](const IRect& r) {
                std::vector<uint8_t> block(size_t(r.area()) * channels);
                for (int y = r.top; y < r.bottom; ++y)
                    std::copy_n(source.data() + (size_t(y) * W + r.left) * channels,
                                size_t(r.width()) * channels,
                                block.data() + size_t(y - r.top) * r.width() * channels);
                reduceBlocks(f, f, r.width(), r.height(), block.data(), sums, channels);
                const int ow = (r.width() + f - 1) / f, oh = (r.height() + f - 1) / f;
                std::vector<uint8_t> packed(size_t(ow) * oh * channels);
                for (int y = 0; y < oh; ++y)
                    std::copy_n(block.data() + size_t(y) * r.width() * channels, size_t(ow) * channels,
                                packed.data() + size_t(y) * ow * channels);
                return packed;
            };
            const IRect region(0, 6, W, H);
            ReducedCells<uint8_t> cells;
            ASSERT_TRUE(cells.plan(region, f, f, channels, 1 << 20));
            std::vector<uint8_t> kept;
            auto fill = [&](const IRect& r) {
                kept = meansOf(r);
                return kept.data();
            };
            const IRect windows[] = {{0, 6, 40, 30},
                                     {120, 60, 300, 240},
                                     {3 * f, 6 + 63 * f, W, H},
                                     {66 * f, 6 + 2 * f, 70 * f, H}};
            for (const IRect& s : windows) {
                const int ow = (s.width() + f - 1) / f, oh = (s.height() + f - 1) / f;
                const size_t pitch = size_t(ow) + 5;
                std::vector<uint8_t> out(pitch * oh * channels, 0);
                const auto up = [f](int v, int origin, int edge) {
                    return std::min(edge, v + (f - (v - origin) % f) % f);
                };
                const IRect grid(s.left - s.left % f, s.top - (s.top - 6) % f, up(s.right, 0, W),
                                 up(s.bottom, 6, H));
                ASSERT_TRUE(cells.copy(grid, out.data(), pitch, fill));
                const std::vector<uint8_t> expected = meansOf(grid);
                const int gw = (grid.width() + f - 1) / f, gh = (grid.height() + f - 1) / f;
                for (int y = 0; y < gh; ++y)
                    for (int x = 0; x < gw * channels; ++x)
                        ASSERT_EQ(out[size_t(y) * pitch * channels + x],
                                  expected[size_t(y) * gw * channels + x])
                            << "window " << grid.left << "," << grid.top << " f " << f << " at " << x << ","
                            << y;
            }
            std::vector<uint8_t> out(size_t(400) * 400 * channels);
            EXPECT_FALSE(cells.copy(IRect(1, 6 + f, 40, 40), out.data(), 400, fill));
            EXPECT_FALSE(cells.copy(IRect(0, 0, 40, 40), out.data(), 400, fill));
            EXPECT_FALSE(cells.copy(IRect(0, 6, 4 * f + 1, 6 + 4 * f), out.data(), 400, fill));
        }
    ReducedCells<uint8_t> none;
    EXPECT_FALSE(none.plan(IRect(0, 0, 1000, 1000), 2, 2, 1, 1000));
    std::vector<uint8_t> out(16);
    EXPECT_FALSE(none.copy(IRect(0, 0, 2, 2), out.data(), 1, [&](const IRect&) { return out.data(); }));
}

TEST(BlockReduction, PartialBlocksDivideByTheirOwnCount)
{
    // 5 x 3, factors 2: full blocks of 4, a last column of 2, a last row of 2, a corner of 1.
    std::vector<uint8_t> d(15);
    for (int i = 0; i < 15; ++i)
        d[i] = uint8_t(10 * (i + 1));
    std::vector<uint64_t> sums;
    reduceBlocks(2, 2, 5, 3, d.data(), sums, 1);
    EXPECT_EQ(sums.size(), 6u);
    EXPECT_EQ(d[0], (10 + 20 + 60 + 70) / 4);
    EXPECT_EQ(d[1], (30 + 40 + 80 + 90) / 4);
    EXPECT_EQ(d[2], (50 + 100) / 2);
    EXPECT_EQ(d[5], (110 + 120) / 2);
    EXPECT_EQ(d[6], (130 + 140) / 2);
    EXPECT_EQ(d[7], 150);
    // Outside the 3 x 2 corner the buffer is as it was.
    EXPECT_EQ(d[3], 40);
    EXPECT_EQ(d[14], 150);

    std::vector<uint8_t> t = {1, 2, 2, 2};
    reduceBlocks(2, 2, 2, 2, t.data(), sums, 1);
    EXPECT_EQ(t[0], 1); // 7 / 4 truncates
}

TEST(BlockReduction, SixteenBitBlocksBeyondTheRangeOfThirtyTwoBitSums)
{
    // 257 x 257 pixels of 65535 sum to more than 2^32.
    std::vector<uint16_t> d(size_t(257) * 257, 65535);
    std::vector<uint64_t> sums;
    reduceBlocks(257, 257, 257, 257, d.data(), sums, 1);
    EXPECT_EQ(d[0], 65535);

    // Just below 2^32 per block: 255 x 255 pixels, one short of full scale in a corner, so the
    // exact mean truncates to 65534.
    std::vector<uint16_t> e(size_t(255) * 255 * 2, 65535);
    e[0] = 65534;
    e[1] = 0;
    reduceBlocks(255, 255, 255, 255, e.data(), sums, 2);
    EXPECT_EQ(e[0], 65534);
    EXPECT_EQ(e[1], 65533); // 65535 - 65535 / 65025, truncated
}

TEST(BlockReduction, WeightedBlocks)
{
    std::vector<float> sums, weights;
    // Values 10 and 20 at alpha 255 and 200, 200 at alpha 0: 15.
    std::vector<uint8_t> d = {10, 20, 200, 200}, a = {255, 255, 0, 0};
    reduceBlocksWeighted(2, 2, 2, 2, d.data(), sums, a.data(), weights, 1);
    EXPECT_EQ(d[0], 15);

    // A weight sum below 1e-5 divides by 1: integers round to 0, floats keep the tiny sum.
    std::vector<uint16_t> d16 = {60000, 60000, 60000, 60000}, a16 = {0, 0, 0, 0};
    reduceBlocksWeighted(2, 2, 2, 2, d16.data(), sums, a16.data(), weights, 1);
    EXPECT_EQ(d16[0], 0);
    std::vector<float> df = {0.5f, 0.5f, 0.5f, 0.5f}, af = {1e-7f, 0, 0, 0};
    reduceBlocksWeighted(2, 2, 2, 2, df.data(), sums, af.data(), weights, 1);
    EXPECT_FLOAT_EQ(df[0], 0.5f * 1e-7f);

    // Two channels, a partial last column, rounding half away from zero.
    std::vector<uint8_t> two = {1, 100, 2, 100, 9, 50, 3, 7, 4, 7, 9, 9};
    std::vector<uint8_t> alpha = {255, 255, 255, 255, 255, 0};
    reduceBlocksWeighted(2, 2, 3, 2, two.data(), sums, alpha.data(), weights, 2);
    EXPECT_EQ(two[0], 3);  // (1 + 2 + 3 + 4) / 4 = 2.5 rounds up
    EXPECT_EQ(two[1], 54); // (100 + 100 + 7 + 7) / 4 = 53.5
    EXPECT_EQ(two[2], 9);  // only the opaque pixel
    EXPECT_EQ(two[3], 50);
}

namespace {

// The vector rows and the planes' road, each with and without vectors, against the channel loop
// on random sizes, factors and alphas (zero alphas included, and for floats NaN, infinities and
// values outside [0, 1]): the same bits.
template <class T> void checkWeightedRoadsAgree(unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<float> sums, weights;
    for (int round = 0; round < 120; ++round) {
        const int w = std::uniform_int_distribution<int>(1, 45)(rng);
        const int h = std::uniform_int_distribution<int>(1, 45)(rng);
        const int fx = std::uniform_int_distribution<int>(1, 11)(rng);
        const int fy = std::uniform_int_distribution<int>(1, 11)(rng);
        const int channels = std::uniform_int_distribution<int>(1, 4)(rng);
        std::vector<T> data(size_t(w) * h * channels), alpha(size_t(w) * h);
        for (T& v : data)
            v = randomValue<T>(rng);
        // A third of the rounds with alphas of only none and full, a third with one alpha
        // between them too: the exact whole-number road of bytes and its way out.
        const int kind = round % 3;
        const T full = std::is_same<T, float>::value ? T(1) : std::numeric_limits<T>::max();
        for (T& v : alpha)
            v = kind == 0 ? (rng() % 4 == 0 ? T(0) : randomValue<T>(rng)) : rng() % 3 == 0 ? T(0) : full;
        if (kind == 2)
            alpha[rng() % alpha.size()] = T(full / 2);
        if constexpr (std::is_same<T, float>::value) {
            data[rng() % data.size()] = std::numeric_limits<float>::quiet_NaN();
            data[rng() % data.size()] = std::numeric_limits<float>::infinity();
            data[rng() % data.size()] = -0.75f;
            alpha[rng() % alpha.size()] = 1.5f;
        }
        // The same samples as planes, for the road that reads them so; its rows are widened
        // by the caller's four spare elements.
        std::vector<std::vector<T>> planes(size_t(channels), std::vector<T>(size_t(w) * h));
        const T* planePointers[4];
        for (int c = 0; c < channels; ++c) {
            for (size_t i = 0; i < size_t(w) * h; ++i)
                planes[size_t(c)][i] = data[i * size_t(channels) + size_t(c)];
            planePointers[c] = planes[size_t(c)].data();
        }
        std::vector<T> out[4] = {data, data, std::vector<T>(data.size() + 4),
                                 std::vector<T>(data.size() + 4)};
        for (int scalar = 0; scalar < 2; ++scalar) {
            Simd::forceScalarRows(scalar == 1);
            reduceBlocksWeighted(fx, fy, w, h, out[scalar].data(), sums, alpha.data(), weights, channels);
            reduceBlocksWeightedPlanes(fx, fy, w, h, planePointers, alpha.data(), out[2 + scalar].data(),
                                       sums, weights, channels);
        }
        Simd::forceScalarRows(false);
        // Bit for bit, but for the sign of a NaN: which operand's NaN a sum passes on is the
        // compiler's choice of operand order. The planes' road only defines the means.
        const int ow = (w + fx - 1) / fx, oh = (h + fy - 1) / fy;
        for (int road = 1; road < 4; ++road)
            for (size_t i = 0; i < out[0].size(); ++i) {
                const size_t pixel = i / size_t(channels);
                if (road >= 2 && (int(pixel % size_t(w)) >= ow || int(pixel / size_t(w)) >= oh))
                    continue;
                const bool nans = std::isnan(double(out[0][i])) && std::isnan(double(out[road][i]));
                ASSERT_TRUE(nans || std::memcmp(&out[0][i], &out[road][i], sizeof(T)) == 0)
                    << w << "x" << h << " f " << fx << "," << fy << " channels " << channels << " road "
                    << road << " at " << i;
            }
    }
}

} // namespace

TEST(BlockReduction, WeightedVectorRowsEqualTheChannelLoop)
{
    checkWeightedRoadsAgree<uint8_t>(11);
    checkWeightedRoadsAgree<uint16_t>(12);
    checkWeightedRoadsAgree<float>(13);
}

TEST(BlockReduction, NothingForNoChannelsButTheSumsAreSized)
{
    std::vector<uint8_t> d = {1, 2, 3, 4};
    std::vector<uint64_t> sums;
    reduceBlocks(2, 1, 2, 2, d.data(), sums, 0);
    EXPECT_EQ(sums.size(), 2u);
    EXPECT_EQ(d, (std::vector<uint8_t>{1, 2, 3, 4}));
}

TEST(BlockReduction, ProjectiveScaleFactors)
{
    struct Case {
        DAffineTransform m;
        double sx, sy;
    } cases[] = {
        {DAffineTransform(), 1, 1},
        {DAffineTransform(2, 0, 0, 0, 3, 0, 7, 9, 1), 2, 3},
        {DAffineTransform(std::cos(0.7), std::sin(0.7), 0, -std::sin(0.7), std::cos(0.7), 0, 4, 4, 1), 1, 1},
        // Every point divided by its own W.
        {DAffineTransform(4, 0, 0, 0, 4, 0, 0, 0, 2), 2, 2},
    };
    for (const Case& c : cases) {
        double sx = 0, sy = 0;
        projectiveScaleFactors(c.m, &sx, &sy);
        EXPECT_NEAR(sx, c.sx, 1e-12);
        EXPECT_NEAR(sy, c.sy, 1e-12);
    }
}

// One channel of 16-bit or float samples takes the four-at-a-time form; a second interleaved
// channel keeps the same samples on the scalar form.
TEST(BlockReduction, WeightedVectorFormEqualsTheScalarForm)
{
    std::mt19937 rng(13);
    auto check = [&](auto sample) {
        using T = decltype(sample);
        for (int round = 0; round < 40; ++round) {
            const int w = std::uniform_int_distribution<int>(4, 50)(rng);
            const int h = std::uniform_int_distribution<int>(1, 20)(rng);
            const int fx = std::uniform_int_distribution<int>(1, std::max(1, w / 4))(rng);
            const int fy = std::uniform_int_distribution<int>(1, 5)(rng);
            std::vector<T> one(size_t(w) * h), alpha(size_t(w) * h), two(size_t(w) * h * 2);
            for (size_t i = 0; i < one.size(); ++i) {
                one[i] = randomValue<T>(rng);
                alpha[i] = randomValue<T>(rng);
                two[2 * i] = one[i];
            }
            std::vector<float> sums, weights;
            reduceBlocksWeighted(fx, fy, w, h, one.data(), sums, alpha.data(), weights, 1);
            std::vector<T> scalar(size_t(w) * h * 2);
            reduceBlockChannelWeighted(fx, fy, w, h, two.data(), 2, 0, alpha.data(), scalar.data(), size_t(w),
                                       sums, weights);
            const int ow = (w + fx - 1) / fx, oh = (h + fy - 1) / fy;
            for (int y = 0; y < oh; ++y)
                for (int x = 0; x < ow; ++x)
                    ASSERT_EQ(one[size_t(y) * w + x], scalar[(size_t(y) * w + x) * 2]);
        }
    };
    check(uint16_t());
    check(float());
}
