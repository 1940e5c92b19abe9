// Megatile processing and the range-limited smoothing: the megatile split, the rectangles handed to
// the filter, the smoothing against a direct evaluation over the whole plane for 1, 3 and 4
// channels across megatile borders, the distance limits, cancellation, and set-ups the run refuses
// without writing (an unhandled channel count among them).

#include "workimages/Transcate_PP.h"

#include "frame/ProgressData.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

using Smoothing = Transcate_PP<unsigned char, 75>;
using Megatiles = MegatileProcessing<unsigned char, unsigned char>;

// Checks two layers: a base that cuts a rectangle into megatiles and hands each to a filter with a
// border of extra input, and a two-pass smoothing built on it. Images hold interleaved bytes,
// which planeOf and imageOf carry into planes and back. A recording filter exposes the rectangles,
// while the smoothing is compared with directSmooth, which works on the whole plane and so has no
// megatile borders. Many tests start from a fresh destination that reads as zero, so unwritten
// pixels stand out.
struct Image {
    int width, height, n;
    std::vector<uint8_t> v;
    Image(int w, int h, int channels) : width(w), height(h), n(channels), v(size_t(w) * h * channels) {}
    uint8_t& at(int x, int y, int c) { return v[(size_t(y) * width + x) * n + c]; }
    uint8_t at(int x, int y, int c) const { return v[(size_t(y) * width + x) * n + c]; }
};

// 0x0C has two bits set and 0x3E five, matching the channel counts they stand for; both serve the
// set-ups that the smoothing refuses.
ChannelSet setOf(int n)
{
    return n == 1   ? GraySet
           : n == 3 ? RgbSet
           : n == 4 ? CmykSet
           : n == 2 ? ChannelSet(0x0C)
                    : ChannelSet(0x3E);
}

PixelPlane planeOf(const Image& img, ChannelSet set)
{
    PixelPlane p(set, TypeU8, ISize(img.width, img.height), nullptr);
    const PixelFormat format(set, TypeU8);
    tSetData<PixelPlane>(p, IRect(0, 0, img.width, img.height), img.v.data(), 0, format);
    return p;
}

Image imageOf(const PixelPlane& p, ChannelSet set, int n)
{
    Image img(p.width(), p.height(), n);
    tGetData<PixelPlane>(p, IRect(0, 0, p.width(), p.height()), img.v.data(), 0, PixelFormat(set, TypeU8));
    return img;
}

// Flat regions with step edges between them, with a little noise: some neighbours fall inside the
// colour limit and some outside.
Image testImage(int w, int h, int n, uint32_t seed)
{
    std::mt19937 rng(seed);
    Image img(w, h, n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Region levels are at least 60 apart and noise stays within 12 either way. With one
            // channel, neighbours inside a region differ by at most 24, and 24^2 + 6^2 = 612 is
            // under the limit of 625; across an edge they differ by at least 36, and 36^2 = 1296
            // is over it.
            const int region = ((x / 37) + (y / 23) * 3 + (x + 2 * y) / 101) % 4;
            for (int c = 0; c < n; ++c) {
                const int base = 30 + region * 60 + c * 7;
                const int noise = int(rng() % 25) - 12;
                // For up to five channels the values span 18 to 250, so no pixel is 0 and the zero
                // checks on fresh destinations detect any write.
                img.at(x, y, c) = uint8_t(std::clamp(base + noise, 0, 255));
            }
        }
    return img;
}

// The smoothing evaluated directly over the whole plane, one pixel at a time.
Image directSmooth(const Image& in, int r = 6)
{
    const int n = in.n, W = in.width, H = in.height;
    // The squared limit is 625 for one channel, 5625 for three and 10000 for four; a distance has
    // to be strictly below it.
    const uint32_t limit = uint32_t(25 * n) * uint32_t(25 * n);
    // Squared channel differences plus the squared offset weighted by n, so farther neighbours
    // have to be closer in colour. At offset 6 with three channels the offset takes 3 x 36 = 108.
    auto distance = [&](int x0, int y0, int x1, int y1, int along) {
        uint32_t d = uint32_t(n * along * along);
        for (int c = 0; c < n; ++c) {
            const int diff = int(in.at(x1, y1, c)) - int(in.at(x0, y0, c));
            d += uint32_t(diff * diff);
        }
        return d;
    };
    // Row means are rounded to whole numbers before the column pass uses them; keeping fractions
    // here would change the results.
    std::vector<uint32_t> means(size_t(W) * H * n);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::vector<uint32_t> sum(n, 0);
            uint32_t count = 0;
            // The window is cut at the plane's edges. The centre has distance 0 and so is counted,
            // which keeps count at 1 or more for the division.
            for (int k = std::max(x - r, 0); k <= std::min(x + r, W - 1); ++k)
                if (distance(x, y, k, y, k - x) < limit) {
                    ++count;
                    for (int c = 0; c < n; ++c)
                        sum[c] += in.at(k, y, c);
                }
            for (int c = 0; c < n; ++c)
                means[(size_t(y) * W + x) * n + c] = (sum[c] + count / 2) / count;
        }
    Image out(W, H, n);
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x) {
            std::vector<uint32_t> sum(n, 0);
            uint32_t count = 0;
            // The column pass averages the row means but still chooses neighbours by comparing
            // source pixels. Comparing the means would select a different set.
            for (int k = std::max(y - r, 0); k <= std::min(y + r, H - 1); ++k)
                if (distance(x, y, x, k, k - y) < limit) {
                    ++count;
                    for (int c = 0; c < n; ++c)
                        sum[c] += means[(size_t(k) * W + x) * n + c];
                }
            for (int c = 0; c < n; ++c)
                out.at(x, y, c) = uint8_t((sum[c] + count / 2) / count);
        }
    return out;
}

// The destination begins as a copy of the source, so pixels that a run does not write read back as
// the input; pass ok to learn what run returned.
Image smoothed(const Image& img, bool* ok = nullptr, ProgressData* progress = nullptr, uint32_t radius = 6)
{
    const ChannelSet set = setOf(img.n);
    const PixelPlane source = planeOf(img, set);
    PixelPlane destination(source);
    Smoothing smoothing(&source, &destination, set, uint32_t(img.n), radius);
    const bool result = smoothing.run(IPoint(0, 0), IPoint(img.width, img.height), progress);
    if (ok)
        *ok = result;
    return imageOf(destination, set, img.n);
}

// A fatal assertion leaves only this helper, so the calling test carries on after a mismatch.
// Sizes are checked first because the loops index both images by want's dimensions.
void expectSame(const Image& got, const Image& want)
{
    ASSERT_EQ(got.v.size(), want.v.size());
    for (int y = 0; y < want.height; ++y)
        for (int x = 0; x < want.width; ++x)
            for (int c = 0; c < want.n; ++c)
                ASSERT_EQ(int(got.at(x, y, c)), int(want.at(x, y, c))) << x << "," << y << " channel " << c;
}

struct SplitCase {
    int extent, count, side;
};

// The rows agree with rounding the extent to the nearest multiple of 1024, with at least one
// megatile, and rounding the side up: 1535 stays whole, 1536 + 512 = 2048 gives two, and 2560 / 3
// gives 854.
TEST(Megatiles, SplitTable)
{
    const SplitCase cases[] = {{1, 1, 1},      {511, 1, 511},     {1024, 1, 1024},   {1535, 1, 1535},
                               {1536, 2, 768}, {2559, 2, 1280},   {2560, 3, 854},    {3583, 3, 1195},
                               {3584, 4, 896}, {10000, 10, 1000}, {10751, 10, 1076}, {10752, 11, 978}};
    for (const SplitCase& c : cases) {
        EXPECT_EQ(Megatiles::megatileCount(c.extent), c.count) << c.extent;
        EXPECT_EQ(Megatiles::megatileSide(c.extent), c.side) << c.extent;
        EXPECT_LE(Megatiles::megatileSide(c.extent), Megatiles::kMaxMegatile);
    }
}

// A filter that records its rectangles and copies the input's output part through.
class Recorder : public Megatiles {
public:
    using Megatiles::Megatiles;
    struct Call {
        IPoint inOrigin, inEnd, outOrigin, outEnd;
    };
    std::vector<Call> calls;

    // Each buffer is packed and starts at its own rectangle's origin, so input and output need
    // separate origins and row widths. Adding 1 tells a filtered pixel from a plain copy; 255
    // wraps to 0, as it does in the expected values.
    bool processMegatile(IPoint inOrigin, IPoint inEnd, const unsigned char* input, IPoint outOrigin,
                         IPoint outEnd, unsigned char* output, ProgressData*) override
    {
        calls.push_back({inOrigin, inEnd, outOrigin, outEnd});
        const int inW = inEnd.x - inOrigin.x, outW = outEnd.x - outOrigin.x;
        for (int y = outOrigin.y; y < outEnd.y; ++y)
            for (int x = outOrigin.x; x < outEnd.x; ++x)
                for (uint32_t c = 0; c < channelCount; ++c)
                    output[(size_t(y - outOrigin.y) * outW + (x - outOrigin.x)) * channelCount + c] = uint8_t(
                        input[(size_t(y - inOrigin.y) * inW + (x - inOrigin.x)) * channelCount + c] + 1);
        return true;
    }
};

// 1536 columns make two megatiles of 768. Each reads 6 more columns across the shared edge, up to
// 774 and from 762, and none beyond the plane.
TEST(Megatiles, RectanglesReadWithTheirBorder)
{
    const Image img = testImage(1536, 10, 3, 1);
    const PixelPlane source = planeOf(img, RgbSet);
    PixelPlane destination(RgbSet, TypeU8, source.size(), nullptr);
    Recorder recorder(&source, &destination, RgbSet, 3);
    ASSERT_TRUE(recorder.run(IPoint(0, 0), IPoint(1536, 10), nullptr));
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].outOrigin, IPoint(0, 0));
    EXPECT_EQ(recorder.calls[0].outEnd, IPoint(768, 10));
    EXPECT_EQ(recorder.calls[0].inOrigin, IPoint(0, 0));
    EXPECT_EQ(recorder.calls[0].inEnd, IPoint(774, 10));
    EXPECT_EQ(recorder.calls[1].outOrigin, IPoint(768, 0));
    EXPECT_EQ(recorder.calls[1].outEnd, IPoint(1536, 10));
    EXPECT_EQ(recorder.calls[1].inOrigin, IPoint(762, 0));
    EXPECT_EQ(recorder.calls[1].inEnd, IPoint(1536, 10));
    const Image got = imageOf(destination, RgbSet, 3);
    for (size_t i = 0; i < img.v.size(); ++i)
        ASSERT_EQ(got.v[i], uint8_t(img.v[i] + 1)) << i;
}

TEST(Megatiles, OnePlaneOf1535IsOneMegatile)
{
    const PixelPlane source(GraySet, TypeU8, ISize(1535, 1535), nullptr);
    PixelPlane destination(GraySet, TypeU8, ISize(1535, 1535), nullptr);
    Recorder recorder(&source, &destination, GraySet, 1);
    ASSERT_TRUE(recorder.run(IPoint(0, 0), IPoint(1535, 1535), nullptr));
    ASSERT_EQ(recorder.calls.size(), 1u);
    EXPECT_EQ(recorder.calls[0].inEnd, IPoint(1535, 1535));
    EXPECT_EQ(recorder.calls[0].outEnd, IPoint(1535, 1535));
}

TEST(Megatiles, RectangleIsClippedAndBordersReachIntoThePlane)
{
    const Image img = testImage(60, 1700, 1, 2);
    const PixelPlane source = planeOf(img, GraySet);
    PixelPlane destination(GraySet, TypeU8, source.size(), nullptr);
    Recorder recorder(&source, &destination, GraySet, 1);
    // Down: 1700 - 3 rows give two megatiles of 849 rows; across one of 50 columns.
    ASSERT_TRUE(recorder.run(IPoint(10, 3), IPoint(60, 5000), nullptr));
    // Clipping ends the rows at 1700. The first megatile takes 849 of them, from 3 to 852, and the
    // second the remaining 848.
    ASSERT_EQ(recorder.calls.size(), 2u);
    EXPECT_EQ(recorder.calls[0].outOrigin, IPoint(10, 3));
    EXPECT_EQ(recorder.calls[0].outEnd, IPoint(60, 852));
    // Borders are clipped to the plane and not to the requested rectangle: 10 - 6 = 4 is read
    // although it was not asked for, while 3 - 6 falls above the plane and becomes 0.
    EXPECT_EQ(recorder.calls[0].inOrigin, IPoint(4, 0));
    EXPECT_EQ(recorder.calls[0].inEnd, IPoint(60, 858));
    EXPECT_EQ(recorder.calls[1].outOrigin, IPoint(10, 852));
    EXPECT_EQ(recorder.calls[1].outEnd, IPoint(60, 1700));
    EXPECT_EQ(recorder.calls[1].inOrigin, IPoint(4, 846));
    EXPECT_EQ(recorder.calls[1].inEnd, IPoint(60, 1700));
    const Image got = imageOf(destination, GraySet, 1);
    for (int y = 0; y < 1700; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_EQ(got.at(x, y, 0), (x >= 10 && y >= 3) ? uint8_t(img.at(x, y, 0) + 1) : 0)
                << x << "," << y;

    // Empty and outside rectangles succeed without a call.
    Recorder idle(&source, &destination, GraySet, 1);
    EXPECT_TRUE(idle.run(IPoint(5, 5), IPoint(5, 50), nullptr));
    EXPECT_TRUE(idle.run(IPoint(100, 0), IPoint(200, 50), nullptr));
    EXPECT_TRUE(idle.calls.empty());
}

struct SmoothCase {
    int width, height, channels;
};

class SmoothingMatchesDirect : public ::testing::TestWithParam<SmoothCase> {};

TEST_P(SmoothingMatchesDirect, AcrossMegatileBorders)
{
    const SmoothCase c = GetParam();
    const Image img = testImage(c.width, c.height, c.channels, uint32_t(c.width * 7 + c.channels));
    bool ok = false;
    const Image got = smoothed(img, &ok);
    ASSERT_TRUE(ok);
    expectSame(got, directSmooth(img));
}

// 1536 is the shortest extent that splits, tried across and down. 1600 x 1560 splits both ways, so
// four megatiles meet at an inner corner. 5 x 3 is smaller than the window, and the 1 x 1 pixel
// has only itself to average.
INSTANTIATE_TEST_SUITE_P(Planes, SmoothingMatchesDirect,
                         ::testing::Values(SmoothCase{1536, 30, 1}, SmoothCase{30, 1536, 1},
                                           SmoothCase{1600, 1560, 1}, SmoothCase{1537, 24, 3},
                                           SmoothCase{24, 1700, 3}, SmoothCase{1536, 20, 4},
                                           SmoothCase{20, 1536, 4}, SmoothCase{5, 3, 3},
                                           SmoothCase{1, 1, 4}));

// Pictures whose neighbours differ around the colour limit, at its extremes and far beyond it,
// with radii up to beyond the farthest neighbour that can count; each is one megatile, so the
// direct evaluation of any radius applies. Widths that are not a multiple of eight leave a
// partial group at every row's end.
TEST(Smoothing, MatchesDirectForEveryRadiusAndContrast)
{
    // A spread of 60 gives values from 90 to 149; a spread of 2 is a case of its own that gives
    // just 0 or 255.
    struct Picture {
        const char* name;
        int spread;
    };
    const Picture pictures[] = {{"full range", 256}, {"around the limit", 60}, {"extremes", 2}};
    // An offset k can count only while n x k^2 is below 625 x n^2, so the farthest is 24, 43 or 49
    // for one, three or four channels, and radius 60 passes them all. Radius 0 returns the input.
    for (const Picture& pic : pictures)
        for (const int n : {1, 3, 4})
            for (const uint32_t radius : {0u, 1u, 6u, 20u, 60u})
                for (const ISize size : {ISize(45, 33), ISize(7, 19), ISize(64, 9)}) {
                    std::mt19937 rng(uint32_t(n * 1000 + radius * 10 + size.width));
                    Image img(size.width, size.height, n);
                    for (uint8_t& v : img.v)
                        v = pic.spread == 2
                                ? uint8_t(rng() % 2 * 255)
                                : uint8_t(std::clamp(120 + int(rng() % uint32_t(pic.spread)) - pic.spread / 2,
                                                     0, 255));
                    bool ok = false;
                    const Image got = smoothed(img, &ok, nullptr, radius);
                    ASSERT_TRUE(ok);
                    const Image want = directSmooth(img, int(radius));
                    ASSERT_EQ(got.v, want.v) << pic.name << ", " << n << " channels, radius " << radius
                                             << ", " << size.width << " x " << size.height;
                }
}

TEST(Smoothing, SubRectangleMatchesTheWholePlaneEvaluation)
{
    const Image img = testImage(1560, 40, 3, 9);
    const PixelPlane source = planeOf(img, RgbSet);
    PixelPlane destination(RgbSet, TypeU8, source.size(), nullptr);
    Smoothing smoothing(&source, &destination, RgbSet, 3, 6);
    // The rectangle is 1536 columns wide and splits at 5 + 768 = 773. Pixels just outside it still
    // take part in the averages, though they are not written.
    ASSERT_TRUE(smoothing.run(IPoint(5, 7), IPoint(1541, 30), nullptr));
    const Image want = directSmooth(img);
    const Image got = imageOf(destination, RgbSet, 3);
    for (int y = 0; y < 40; ++y)
        for (int x = 0; x < 1560; ++x)
            for (int c = 0; c < 3; ++c) {
                const bool inside = x >= 5 && x < 1541 && y >= 7 && y < 30;
                ASSERT_EQ(got.at(x, y, c), inside ? want.at(x, y, c) : 0) << x << "," << y;
            }
}

TEST(Smoothing, UniformStaysUniform)
{
    for (int n : {1, 3, 4}) {
        Image img(200, 90, n);
        // Bytes are interleaved, so i % n is the channel and each channel gets a constant level of
        // its own. Averaging equal values is exact, since the added half count is lost in the
        // division.
        for (size_t i = 0; i < img.v.size(); ++i)
            img.v[i] = uint8_t(40 + i % n * 50);
        expectSame(smoothed(img), img);
    }
}

// The step of 100 squares to 10000, far over the one-channel limit of 625, so no average crosses
// the edge.
TEST(Smoothing, StepEdgeKeepsBothSides)
{
    Image img(80, 20, 1);
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 80; ++x)
            img.at(x, y, 0) = x < 41 ? 0 : 100;
    expectSame(smoothed(img), img);
}

// Neighbours differ by at most 10, and 10^2 + 6^2 = 136 is under 625, so the whole window counts.
// The rows are all alike, so the column pass leaves the row means as they are.
TEST(Smoothing, AlternatingValuesAverage)
{
    Image img(40, 16, 1);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 40; ++x)
            img.at(x, y, 0) = x % 2 ? 110 : 100;
    const Image got = smoothed(img);
    for (int y = 0; y < 16; ++y) {
        // The full window of 13 counts: (7 x 100 + 6 x 110 + 6) / 13 and (7 x 110 + 6 x 100 + 6) / 13.
        for (int x = 6; x < 34; ++x)
            ASSERT_EQ(got.at(x, y, 0), 105) << x;
        // At the left edge the window holds 4 x 100 and 3 x 110.
        EXPECT_EQ(got.at(0, y, 0), (730 + 3) / 7);
    }
}

// The centre pixel of a one-row image beside one neighbour at the given offset; every other pixel
// is far from it. Its result shows whether the neighbour counted.
int centreWithNeighbour(int offset, int d0, int d1, int d2)
{
    // With 13 columns and the centre at 6, radius 6 covers exactly the row; offset may be -6 to 6
    // but not 0, which would overwrite the centre. A single row leaves the column pass nothing but
    // the centre.
    Image img(13, 1, 3);
    for (int x = 0; x < 13; ++x)
        for (int c = 0; c < 3; ++c)
            img.at(x, 0, c) = 250;
    for (int c = 0; c < 3; ++c)
        img.at(6, 0, c) = 100;
    img.at(6 + offset, 0, 0) = uint8_t(100 + d0);
    img.at(6 + offset, 0, 1) = uint8_t(100 + d1);
    img.at(6 + offset, 0, 2) = uint8_t(100 + d2);
    return smoothed(img).at(6, 0, 0);
}

TEST(Smoothing, ThreeChannelLimits)
{
    // Distance 6: below 5625 - 3 x 36 = 5517 counts. 74^2 + 6^2 + 2^2 = 5516; 74^2 + 5^2 + 4^2 = 5517.
    EXPECT_EQ(centreWithNeighbour(6, 74, 6, 2), (100 + 174 + 1) / 2);
    // 5517 + 108 is exactly 5625 and the comparison is strict, so the neighbour stays out.
    EXPECT_EQ(centreWithNeighbour(6, 74, 5, 4), 100);
    EXPECT_EQ(centreWithNeighbour(-6, 74, 6, 2), (100 + 174 + 1) / 2);
    // Distance 1: below 5622. 74^2 + 12^2 + 1 = 5621; 74^2 + 11^2 + 5^2 = 5622.
    EXPECT_EQ(centreWithNeighbour(1, 74, 12, 1), (100 + 174 + 1) / 2);
    EXPECT_EQ(centreWithNeighbour(1, 74, 11, 5), 100);
}

TEST(Smoothing, CancelledBeforeTheRunWritesNothing)
{
    const Image img = testImage(300, 40, 3, 4);
    const PixelPlane source = planeOf(img, RgbSet);
    PixelPlane destination(RgbSet, TypeU8, source.size(), nullptr);
    ProgressData progress;
    // Set before the run, the flag stops it ahead of the first megatile.
    progress.cancel = true;
    Smoothing smoothing(&source, &destination, RgbSet, 3, 6);
    EXPECT_FALSE(smoothing.run(IPoint(0, 0), IPoint(300, 40), &progress));
    EXPECT_TRUE(progress.stages.empty());
    const Image got = imageOf(destination, RgbSet, 3);
    EXPECT_TRUE(std::all_of(got.v.begin(), got.v.end(), [](uint8_t b) { return b == 0; }));
}

// Cancels once a number of steps has been counted.
class CancelAfter : public ProgressData {
public:
    explicit CancelAfter(int steps) : m_left(steps) {}
    // The base counts the step before the cancel is raised. The countdown passes zero once, and
    // nothing here clears the flag again.
    void step() override
    {
        ProgressData::step();
        if (--m_left == 0)
            cancel = true;
    }

private:
    int m_left;
};

TEST(Smoothing, CancelInTheSecondMegatileKeepsTheFirst)
{
    const Image img = testImage(1536, 10, 1, 5);
    const PixelPlane source = planeOf(img, GraySet);
    PixelPlane destination(GraySet, TypeU8, source.size(), nullptr);
    // Each megatile counts 10 + 10 row steps.
    CancelAfter progress(25);
    Smoothing smoothing(&source, &destination, GraySet, 1, 6);
    // The cancel comes after 20 steps of the first megatile and 5 of the second. The 25 depends on
    // the image's 10 rows, so change the two together.
    EXPECT_FALSE(smoothing.run(IPoint(0, 0), IPoint(1536, 10), &progress));
    EXPECT_TRUE(progress.stages.empty());
    const Image want = directSmooth(img);
    const Image got = imageOf(destination, GraySet, 1);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 1536; ++x)
            ASSERT_EQ(got.at(x, y, 0), x < 768 ? want.at(x, y, 0) : 0) << x << "," << y;
}

TEST(Smoothing, CompletedRunClosesItsStages)
{
    const Image img = testImage(1600, 12, 1, 6);
    ProgressData progress;
    bool ok = false;
    smoothed(img, &ok, &progress);
    EXPECT_TRUE(ok);
    EXPECT_TRUE(progress.stages.empty());
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-6);
}

// Set-ups the run refuses: it fails and the destination keeps what it held.
TEST(Smoothing, RefusedSetUpsWriteNothing)
{
    const Image two = testImage(100, 50, 2, 7);
    const Image five = testImage(100, 50, 5, 8);
    const Image rgb = testImage(100, 50, 3, 9);
    struct Refused {
        const char* what;
        const Image* img;
        ChannelSet set;
        uint32_t count;
    };
    // The two- and five-channel rows agree in set and count, so the unhandled number of channels
    // is what fails them. The third passes a handled count of 1 with a set of three.
    const Refused cases[] = {
        {"two channels", &two, 0x0C, 2},
        {"five channels", &five, 0x3E, 5},
        {"count not the set's", &rgb, RgbSet, 1},
        {"empty set", &rgb, 0, 0},
    };
    for (const Refused& r : cases) {
        // The planes take the image's own set and not the one under test, so source and
        // destination fit each other and only the smoothing's arguments are in question.
        const ChannelSet planeSet = setOf(r.img->n);
        const PixelPlane source = planeOf(*r.img, planeSet);
        PixelPlane destination(planeSet, TypeU8, source.size(), nullptr);
        Smoothing smoothing(&source, &destination, r.set, r.count, 6);
        EXPECT_FALSE(smoothing.run(IPoint(0, 0), IPoint(100, 50), nullptr)) << r.what;
        const Image got = imageOf(destination, planeSet, r.img->n);
        EXPECT_TRUE(std::all_of(got.v.begin(), got.v.end(), [](uint8_t b) { return b == 0; })) << r.what;
    }

    // Elements of another type, and the source as its own destination.
    PixelPlane wide(RgbSet, TypeU16, ISize(100, 50), nullptr);
    PixelPlane wideOut(RgbSet, TypeU16, ISize(100, 50), nullptr);
    // The smoothing is instantiated for bytes, so 16-bit planes are refused although set, count
    // and size agree.
    EXPECT_FALSE(Smoothing(&wide, &wideOut, RgbSet, 3, 6).run(IPoint(0, 0), IPoint(100, 50), nullptr));
    PixelPlane same = planeOf(rgb, RgbSet);
    // Finished megatiles are written while the run goes on, so in place a later one would read its
    // border from smoothed pixels. This destination is not zero, hence the comparison with the
    // original image.
    EXPECT_FALSE(Smoothing(&same, &same, RgbSet, 3, 6).run(IPoint(0, 0), IPoint(100, 50), nullptr));
    expectSame(imageOf(same, RgbSet, 3), rgb);
}

} // namespace
