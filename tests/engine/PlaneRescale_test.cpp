#include "engine/PlaneRescale.h"

#include "engine/BufferRescale.h"
#include "engine/ResamplingFilters.h"
#include "frame/JobsPool.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/CancelAtStep.h"
#include "support/Fingerprint.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <random>
#include <stdexcept>
#include <vector>

using namespace Zenfa::DataStorage;
using Zenfa::IRect;
using Zenfa::ISize;

namespace {

// Four channels that are not alpha, so that the buffer form (which has no alpha here) is an oracle.
const std::uint32_t kIds[] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelExtra, PixelFormat::EndOfList};
const ChannelSet kSet =
    (1u << ChannelRed) | (1u << ChannelGreen) | (1u << ChannelBlue) | (1u << ChannelExtra);

std::vector<std::uint8_t> smoothNoise(int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<std::uint8_t> v(std::size_t(w) * h * 4);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            for (int c = 0; c < 4; ++c)
                v[(std::size_t(y) * w + x) * 4 + c] =
                    std::uint8_t((x * (3 + c) + y * (5 - c) + int(rng() % 40)) & 0xFF);
    return v;
}

PixelPlane planeFrom(int w, int h, const std::vector<std::uint8_t>& px)
{
    PixelPlane p(kSet, TypeU8, ISize(w, h), nullptr);
    tSetData(p, IRect(0, 0, w, h), px.data(), unsigned(w * 4), PixelFormat(kIds, TypeU8));
    return p;
}

std::vector<std::uint8_t> pixelsOf(const PixelPlane& p)
{
    std::vector<std::uint8_t> v(std::size_t(p.width()) * p.height() * 4);
    tGetData(p, IRect(0, 0, p.width(), p.height()), v.data(), unsigned(p.width() * 4),
             PixelFormat(kIds, TypeU8));
    return v;
}

std::vector<std::uint8_t> channelBytes(const PixelPlane& p, std::uint32_t id)
{
    std::vector<std::uint8_t> v(std::size_t(p.width()) * p.height());
    getData(*p.channel(id), IRect(0, 0, p.width(), p.height()), v.data(), unsigned(p.width()));
    return v;
}

// Rescales src (whose pixels are px) to dw x dh through the plane form and compares it with the
// buffer form on px: equal, or with summing within one unit on at most one value in a thousand.
void expectPlaneMatchesBuffer(const PixelPlane& src, const std::vector<std::uint8_t>& px, int sw, int sh, int dw,
                              int dh, bool summing)
{
    PixelPlane dst(kSet, TypeU8, ISize(dw, dh), nullptr);
    rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&src, &dst, nullptr, false);
    std::vector<std::uint8_t> expect(std::size_t(dw) * dh * 4);
    rescaleBSpline<unsigned char, 4>(expect.data(), dw, dh, px.data(), sw, sh, nullptr, false);
    const auto got = pixelsOf(dst);
    int off = 0, maxDiff = 0;
    for (std::size_t i = 0; i < got.size(); ++i) {
        const int d = std::abs(int(got[i]) - int(expect[i]));
        off += d != 0;
        maxDiff = std::max(maxDiff, d);
    }
    EXPECT_LE(maxDiff, summing ? 1 : 0);
    EXPECT_LE(off, summing ? int(got.size() / 1000) : 0);
}

// A destination of the size whose four channels all hold 7, to show what a cancelled call left.
PixelPlane planeOfSevens(int w, int h)
{
    PixelPlane dst(kSet, TypeU8, ISize(w, h), nullptr);
    const std::uint8_t seven = 7;
    for (std::uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelExtra})
        dst.channelForWrite(id)->fillRect(IRect(0, 0, w, h), &seven);
    return dst;
}

// rescaleBSpline inside one piece of a pool job, so that it runs in one piece and the order of
// its steps is fixed.
void rescaleInOnePiece(const PixelPlane& src, PixelPlane& dst, ProgressData& progress)
{
    Zenfa::JobsPool::parallelFor(
        0, 2,
        [&](std::uint32_t from, std::uint32_t) {
            if (from == 0)
                rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&src, &dst, &progress, false);
        },
        1, 2);
}

} // namespace

TEST(PlaneRescale, MatchesTheBufferFormOnEveryRoad)
{
    // The area sums of the planes add source pixels tile by tile and those of the buffers row by
    // row, so single-precision sums may round the other way at a half: one unit, rarely.
    struct Case {
        int sw, sh, dw, dh;
        bool summing;
    };
    const Case cases[] = {
        {90, 70, 90, 70, false},    // equal sizes: a copy
        {200, 160, 100, 80, false}, // box
        {201, 161, 60, 48, true},   // summing straight to the destination
        {300, 30, 90, 45, true},    // summing to 100 x 30, then cubic
        {40, 40, 100, 100, false},  // cubic only
        {130, 70, 61, 200, true},   // summing to 65 x 70, then cubic
        {1, 1, 7, 3, false},        // a single source pixel
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
        const auto px = smoothNoise(c.sw, c.sh, unsigned(c.sw * 7 + c.dh));
        const PixelPlane src = planeFrom(c.sw, c.sh, px);
        expectPlaneMatchesBuffer(src, px, c.sw, c.sh, c.dw, c.dh, c.summing);
        EXPECT_EQ(pixelsOf(src), px) << "the source must stay as it was";
    }
}

TEST(PlaneRescale, InPlaceEqualsTwoPlanes)
{
    const auto px = smoothNoise(150, 90, 3);
    const PixelPlane src = planeFrom(150, 90, px);
    PixelPlane other(kSet, TypeU8, ISize(150, 90), nullptr);
    rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&src, &other, nullptr, false);
    PixelPlane self = planeFrom(150, 90, px);
    rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&self, &self, nullptr, false);
    EXPECT_EQ(pixelsOf(self), pixelsOf(other));
    EXPECT_EQ(pixelsOf(self), px);

    PixelPlane big = planeFrom(150, 90, px);
    PixelPlane small(kSet, TypeU8, ISize(70, 40), nullptr);
    rescaleSumming<unsigned char, PixelPlane, PixelPlane>(big, small, nullptr, false);
    PixelPlane same = planeFrom(70, 40, pixelsOf(small));
    rescaleSumming<unsigned char, PixelPlane, PixelPlane>(same, same, nullptr, false);
    EXPECT_EQ(pixelsOf(same), pixelsOf(small));

    // Blocks of 1 x 1 on one channel: each tile is read before its writer replaces it.
    PixelPlane boxed = planeFrom(150, 90, px);
    DataChannel* red = boxed.channelForWrite(ChannelRed);
    reduceBoxed<unsigned char>(red, red, 1, 1, nullptr);
    EXPECT_EQ(pixelsOf(boxed), px);
}

TEST(PlaneRescale, UniformChannelsAreFilledWithoutJobs)
{
    PixelPlane src(kSet, TypeU8, ISize(300, 200), nullptr);
    const std::uint8_t v = 93;
    for (std::uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelExtra})
        src.channelForWrite(id)->fillRect(IRect(0, 0, 300, 200), &v);
    PixelPlane dst(kSet, TypeU8, ISize(77, 410), nullptr);
    ProgressData progress;
    rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&src, &dst, &progress, false);
    for (std::uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelExtra}) {
        std::uint8_t got = 0;
        ASSERT_TRUE(dst.channel(id)->isUniform(&got));
        EXPECT_EQ(got, v);
    }
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_EQ(progress.count.load(), 0);
}

TEST(PlaneRescale, SummingWeighsColourByAlpha)
{
    // 4 x 2 to 2 x 1: each destination pixel is the mean of a 2 x 2 block.
    const ChannelSet set = (1u << ChannelRed) | (1u << ChannelAlpha);
    PixelPlane src(set, TypeU8, ISize(4, 2), nullptr);
    const std::uint8_t red[] = {100, 200, 10, 20, 100, 200, 30, 40};
    const std::uint8_t alpha[] = {255, 0, 0, 0, 255, 0, 0, 0};
    setData(*src.channelForWrite(ChannelRed), IRect(0, 0, 4, 2), red, 4);
    setData(*src.channelForWrite(ChannelAlpha), IRect(0, 0, 4, 2), alpha, 4);
    PixelPlane dst(set, TypeU8, ISize(2, 1), nullptr);
    rescaleSumming<unsigned char, PixelPlane, PixelPlane>(src, dst, nullptr, false);
    EXPECT_EQ(channelBytes(dst, ChannelAlpha), (std::vector<std::uint8_t>{128, 0}));
    EXPECT_EQ(channelBytes(dst, ChannelRed), (std::vector<std::uint8_t>{100, 0}))
        << "colour follows the opaque pixels; a fully transparent block gives 0";
}

TEST(PlaneRescale, CancelledCubicPassWritesNothingMore)
{
    const auto px = smoothNoise(40, 40, 5);
    const PixelPlane src = planeFrom(40, 40, px);
    PixelPlane dst(kSet, TypeU8, ISize(100, 100), nullptr);
    const std::uint8_t old = 7;
    for (std::uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelExtra})
        dst.channelForWrite(id)->fillRect(IRect(0, 0, 100, 100), &old);
    ProgressData progress;
    progress.cancel.exchange(true);
    rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&src, &dst, &progress, false);
    EXPECT_TRUE(progress.stages.empty());
    std::uint8_t value = 1;
    for (std::uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelExtra}) {
        ASSERT_TRUE(dst.channel(id)->isUniform(&value));
        EXPECT_EQ(value, old);
    }
}

// The box road reduces all channels in one call, channel after channel in one piece of work: a
// cancel raised at the sixth tile is seen after the seventh, which leaves red whole, green with
// its first three tiles and the channels after it as they were.
TEST(PlaneRescale, CancelledBoxRoadKeepsTheChannelsNotReached)
{
    const auto px = smoothNoise(256, 256, 11);
    const PixelPlane src = planeFrom(256, 256, px);
    PixelPlane full(kSet, TypeU8, ISize(128, 128), nullptr);
    rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&src, &full, nullptr, false);
    PixelPlane dst = planeOfSevens(128, 128);
    const std::uint8_t old = 7;
    vftest::CancelAtStep progress(6);
    rescaleInOnePiece(src, dst, progress);
    ASSERT_TRUE(progress.cancel.load());
    EXPECT_EQ(channelBytes(dst, ChannelRed), channelBytes(full, ChannelRed));
    const auto green = channelBytes(dst, ChannelGreen), greenFull = channelBytes(full, ChannelGreen);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const std::size_t i = std::size_t(y) * 128 + std::size_t(x);
            ASSERT_EQ(green[i], y < 64 || x < 64 ? greenFull[i] : old) << x << ", " << y;
        }
    for (std::uint32_t id : {ChannelBlue, ChannelExtra}) {
        std::uint8_t value = 0;
        ASSERT_TRUE(dst.channel(id)->isUniform(&value));
        EXPECT_EQ(value, old);
    }
}

TEST(PlaneRescale, ProgressReachesTheEndOfTheStage)
{
    const auto px = smoothNoise(300, 30, 8);
    const PixelPlane src = planeFrom(300, 30, px);
    PixelPlane dst(kSet, TypeU8, ISize(90, 45), nullptr);
    ProgressData progress;
    progress.pushStage();
    rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&src, &dst, &progress, false);
    EXPECT_EQ(progress.stages.size(), 1u);
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);
    ProgressData::popStage(&progress);
}

TEST(PlaneRescale, ReduceBoxedRefusesMismatchedSizes)
{
    DataChannel src(ISize(10, 10), TypeU8), dst(ISize(3, 5), TypeU8);
    EXPECT_THROW(reduceBoxed<unsigned char>(&src, &dst, 3, 2, nullptr), std::invalid_argument);
    EXPECT_THROW(reduceBoxed<unsigned char>(&src, &dst, 0, 2, nullptr), std::invalid_argument);
    DataChannel fits(ISize(4, 5), TypeU8);
    const std::uint8_t block[] = {0, 255, 1, 2};
    setData(src, IRect(0, 0, 2, 2), block, 2);
    reduceBoxed<unsigned char>(&src, &fits, 3, 2, nullptr);
    std::uint8_t first = 0;
    getData(fits, IRect(0, 0, 1, 1), &first, 1);
    EXPECT_EQ(first, 43); // (258 + 3) / 6
}

namespace {

// Odd-sized pseudo-random channels; alpha gets transparent and opaque blocks among mixed values,
// so that the alpha-weighted sums meet zero weights, partial weights and full ones.
PixelPlane goldenPlane(int w, int h, int channels, std::uint32_t seed)
{
    const std::uint32_t ids[] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};
    const ChannelSet set = channels == 4 ? RgbAlphaSet : RgbSet;
    PixelPlane p(set, TypeU8, ISize(w, h), nullptr);
    std::vector<std::uint8_t> v(std::size_t(w) * h);
    for (int c = 0; c < channels; ++c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                seed = seed * 1664525u + 1013904223u;
                std::uint8_t b = std::uint8_t(seed >> 24);
                if (ids[c] == ChannelAlpha) {
                    const int block = (x / 23 + 3 * (y / 19)) % 5;
                    b = block == 0 ? 0 : block == 1 ? 255 : block == 2 ? std::uint8_t(b & 7) : b;
                }
                v[std::size_t(y) * w + x] = b;
            }
        setData(*p.channelForWrite(ids[c]), IRect(0, 0, w, h), v.data(), unsigned(w));
    }
    return p;
}

std::uint64_t planeHash(const PixelPlane& p)
{
    std::uint64_t h = vftest::kFingerprintStart;
    for (std::uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha})
        if (p.hasChannel(id))
            h = vftest::fingerprint(channelBytes(p, id), h);
    return h;
}

} // namespace

// Fingerprints of every road's output on fixed pseudo-random planes, so that any change of a
// single bit in the arithmetic (rounding, order of float operations, edge clamping) shows.
TEST(PlaneRescale, OutputsKeepTheirFingerprints)
{
    enum Call { BSpline, Summing, Boxed };
    struct Case {
        Call call;
        int sw, sh, dw, dh, channels;
        int fx, fy;
        std::uint64_t hash;
    };
    const Case cases[] = {
        {BSpline, 157, 131, 311, 263, 3, 0, 0, 0x858973f70e2f4341ull}, // cubic, enlarging
        {BSpline, 157, 131, 100, 77, 4, 0, 0, 0x4d94846f8454a8d3ull},  // cubic, shrinking a little
        {BSpline, 157, 131, 79, 66, 3, 0, 0, 0x9b3350aea189efc3ull},   // box 2 x 2, odd
        {BSpline, 157, 131, 79, 66, 4, 0, 0,
         0x3cb8282a91d9f31cull}, // box 2 x 2, odd, alpha as a plain channel
        {BSpline, 301, 61, 90, 75, 4, 0, 0, 0x8bd6110ba87c69fcull},  // summing to 101 x 61, then cubic
        {BSpline, 203, 199, 67, 53, 3, 0, 0, 0x689df0e20feb4812ull}, // summing straight
        {Summing, 157, 131, 47, 39, 4, 0, 0, 0x436cfdf0b9edf397ull}, // summing, alpha-weighted
        {Summing, 257, 193, 200, 150, 4, 0, 0,
         0x379df655863d2a79ull},                                      // summing, ratio near 1, alpha-weighted
        {Summing, 257, 193, 77, 58, 3, 0, 0, 0x343f222acccd2c98ull},  // summing, no alpha
        {Summing, 131, 200, 131, 13, 4, 0, 0, 0x1b9603a543661fdfull}, // summing one axis only
        {Summing, 1001, 799, 300, 241, 4, 0, 0, 0x58655bdd24187500ull},
        {Summing, 640, 480, 639, 479, 4, 0, 0, 0xea38712801ccabcbull},
        {Summing, 700, 500, 411, 333, 3, 0, 0, 0xc79c82cbf0897135ull},
        {Boxed, 157, 131, 53, 44, 3, 3, 3, 0xfbe8267f70661a09ull},
        {Boxed, 157, 131, 79, 44, 3, 2, 3, 0x43b3d0e2c0189802ull},
        {Boxed, 157, 131, 40, 131, 3, 4, 1, 0xd689e3549afe4d9full},
        {Boxed, 157, 131, 157, 66, 3, 1, 2, 0x15ddc59dc677feccull},
        {Boxed, 157, 131, 32, 27, 3, 5, 5, 0x5cc86c0228a3c34ull},
        {Boxed, 157, 131, 157, 131, 3, 1, 1, 0x8c0b36ded7ff42e2ull},
        {Boxed, 301, 260, 151, 130, 4, 2, 2, 0x1d599fffc6a3da86ull},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << int(c.call) << ": " << c.sw << "x" << c.sh << " -> " << c.dw << "x"
                                        << c.dh << " channels " << c.channels);
        const PixelPlane src = goldenPlane(c.sw, c.sh, c.channels, std::uint32_t(c.sw * 31 + c.dh));
        PixelPlane dst(src.channels(PixelPlane::AllChannels), TypeU8, ISize(c.dw, c.dh), nullptr);
        switch (c.call) {
        case BSpline:
            rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&src, &dst, nullptr, false);
            break;
        case Summing:
            rescaleSumming<unsigned char, PixelPlane, PixelPlane>(src, dst, nullptr, false);
            break;
        case Boxed:
            for (std::uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha})
                if (src.hasChannel(id))
                    reduceBoxed<unsigned char>(src.channel(id), dst.channelForWrite(id), c.fx, c.fy, nullptr);
            break;
        }
        EXPECT_EQ(planeHash(dst), c.hash) << std::hex << "0x" << planeHash(dst) << "ull";
    }
}

// Sizes below the vector width and tile edges reach the tails of every pass: the planes must agree
// with the buffer form there too, and no pass may read or write outside its rows.
TEST(PlaneRescale, SmallSizesMatchTheBufferForm)
{
    const int sides[] = {1, 2, 3, 5, 9, 17};
    for (int sw : sides)
        for (int sh : sides)
            for (int dw : sides)
                for (int dh : sides) {
                    SCOPED_TRACE(testing::Message() << sw << "x" << sh << " -> " << dw << "x" << dh);
                    const auto px = smoothNoise(sw, sh, unsigned(sw * 13 + sh * 5 + dw * 3 + dh));
                    const PixelPlane src = planeFrom(sw, sh, px);
                    PixelPlane dst(kSet, TypeU8, ISize(dw, dh), nullptr);
                    rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&src, &dst, nullptr, false);
                    std::vector<std::uint8_t> expect(std::size_t(dw) * dh * 4);
                    rescaleBSpline<unsigned char, 4>(expect.data(), dw, dh, px.data(), sw, sh, nullptr,
                                                     false);
                    const auto got = pixelsOf(dst);
                    int maxDiff = 0;
                    for (std::size_t i = 0; i < got.size(); ++i)
                        maxDiff = std::max(maxDiff, std::abs(int(got[i]) - int(expect[i])));
                    ASSERT_LE(maxDiff, 1);
                }
}

// Whole source tiles that hold one value are the shared tile of that value: the passes that read
// tiles in place must see its elements like those of any other tile.
TEST(PlaneRescale, TilesOfOneValueAreReadLikeOthers)
{
    struct Case {
        int sw, sh, dw, dh;
        bool summing;
    };
    const Case cases[] = {
        {300, 260, 150, 130, false}, // box 2 x 2
        {300, 258, 100, 86, false},  // box 3 x 3
        {300, 260, 97, 81, true},    // summing straight to the destination
        {150, 130, 320, 270, false}, // cubic only
    };
    const IRect blocks[] = {IRect(64, 0, 192, 128), IRect(0, 192, 64, 256), IRect(256, 128, 300, 192)};
    const std::uint8_t values[] = {0, 255, 131};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
        auto px = smoothNoise(c.sw, c.sh, unsigned(c.sw + c.dw));
        for (std::size_t b = 0; b < 3; ++b) {
            const IRect r = blocks[b].intersected(IRect(0, 0, c.sw, c.sh));
            for (int y = r.top; y < r.bottom; ++y)
                for (int x = r.left; x < r.right; ++x)
                    for (int k = 0; k < 4; ++k)
                        px[(std::size_t(y) * c.sw + x) * 4 + k] = std::uint8_t(values[b] + 17 * k);
        }
        PixelPlane src = planeFrom(c.sw, c.sh, px);
        int k = 0;
        for (std::uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelExtra}) {
            DataChannel* channel = src.channelForWrite(id);
            for (std::size_t b = 0; b < 3; ++b) {
                const std::uint8_t v = std::uint8_t(values[b] + 17 * k);
                channel->fillRect(blocks[b], &v);
            }
            ++k;
        }
        ASSERT_TRUE(src.channel(ChannelRed)->isTileUniform(1)) << "the fixture must hold shared tiles";
        ASSERT_EQ(pixelsOf(src), px);

        expectPlaneMatchesBuffer(src, px, c.sw, c.sh, c.dw, c.dh, c.summing);
    }
}

// The calls hand out bands and tiles to as many pieces as there are workers; inside a job of the
// pool they run in one piece. Large enough for many bands and tiles, and for claims that end
// within a row of tiles: the bytes must not depend on the split.
TEST(PlaneRescale, ResultsDoNotDependOnTheJobSplit)
{
    enum Call { BSpline, Summing };
    struct Case {
        Call call;
        int sw, sh, dw, dh, channels;
    };
    const Case cases[] = {
        {BSpline, 300, 280, 700, 650, 3}, // cubic, eleven bands
        {BSpline, 700, 650, 350, 325, 4}, // box 2 x 2, 36 tiles
        {BSpline, 699, 650, 233, 217, 3}, // box 3 x 3
        {BSpline, 900, 300, 250, 400, 3}, // summing, then cubic
        {Summing, 701, 651, 211, 190, 4}, // alpha-weighted
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.sw << "x" << c.sh << " -> " << c.dw << "x" << c.dh);
        const PixelPlane src = goldenPlane(c.sw, c.sh, c.channels, std::uint32_t(c.sw * 7 + c.dh));
        const auto run = [&](PixelPlane& dst) {
            if (c.call == BSpline)
                rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&src, &dst, nullptr, false);
            else
                rescaleSumming<unsigned char, PixelPlane, PixelPlane>(src, dst, nullptr, false);
        };
        PixelPlane spread(src.channels(PixelPlane::AllChannels), TypeU8, ISize(c.dw, c.dh), nullptr);
        run(spread);
        PixelPlane single(src.channels(PixelPlane::AllChannels), TypeU8, ISize(c.dw, c.dh), nullptr);
        bool ranInside = false;
        Zenfa::JobsPool::parallelFor(
            0, 2,
            [&](std::uint32_t from, std::uint32_t) {
                if (from != 0)
                    return;
                ranInside = Zenfa::JobsPool::insideJob() || Zenfa::JobsPool::workerCount() == 1;
                run(single);
            },
            1, 2);
        EXPECT_TRUE(ranInside);
        EXPECT_EQ(planeHash(single), planeHash(spread));
    }
}

// Cancelled within a band: the band is left as it was; a band finished before the cancel keeps its
// result. The rows not reached and the channels not reached keep their old content.
TEST(PlaneRescale, CancelledCubicPassKeepsTheBandsItFinished)
{
    const auto px = smoothNoise(40, 40, 9);
    const PixelPlane src = planeFrom(40, 40, px);
    PixelPlane full(kSet, TypeU8, ISize(100, 150), nullptr);
    rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&src, &full, nullptr, false);
    const std::vector<std::uint8_t> red = channelBytes(full, ChannelRed);

    struct Case {
        int counted, reached;
    };
    for (const Case& c : {Case{0, 0}, Case{3, 0}, Case{10, 0}, Case{63, 0}, Case{64, 64}}) {
        SCOPED_TRACE(testing::Message() << c.counted << " rows counted");
        PixelPlane dst = planeOfSevens(100, 150);
        const std::uint8_t old = 7;
        // The first band's 64 vertical steps, then one step per destination row.
        vftest::CancelAtStep progress(64 + c.counted);
        rescaleInOnePiece(src, dst, progress);
        ASSERT_TRUE(progress.cancel.load());
        const std::vector<std::uint8_t> got = channelBytes(dst, ChannelRed);
        const auto kept = std::ptrdiff_t(c.reached) * 100;
        EXPECT_TRUE(std::equal(got.begin(), got.begin() + kept, red.begin()));
        EXPECT_TRUE(std::all_of(got.begin() + kept, got.end(), [&](std::uint8_t v) { return v == old; }));
        for (std::uint32_t id : {ChannelGreen, ChannelBlue, ChannelExtra}) {
            std::uint8_t value = 0;
            ASSERT_TRUE(dst.channel(id)->isUniform(&value));
            EXPECT_EQ(value, old);
        }
    }
}
