// The brush tip against a double-precision reference of its profile, dab placement and
// accumulation, the spacing of dabs along segments with the carried distance, and a sweep of
// dabs of many sizes at awkward positions for reads outside the stamp or the buffers.

#include "product/tools/BrushTip.h"

#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using namespace Zenfa;
using Zenfa::DataStorage::DataChannel;

// The stamp by the profile's rules, in doubles.
std::vector<std::uint16_t> referenceStamp(double r, double R, int& size)
{
    // The soft width w is widened for nearly hard tips so that the edge never becomes a step: size
    // 20 at hardness 100 has R = r = 10 and gets w = 2, size 9 at hardness 100 gets w = 1.
    double w = R - r;
    if (w < 2 && R >= 10)
        w = 2;
    // Capping at R keeps the full core radius c at zero or above: size 1 at hardness 50 has R 0.5
    // and r 0.25, so w becomes 0.5 and c becomes 0.
    if (w < 1)
        w = std::min(R, 1.0);
    const double c = R - w;
    // Half a unit pixel's diagonal is about 0.7071, so each pixel that the circle of radius R
    // crosses has its centre within m of it and is sampled below. With m = 0, for R under 1 or a
    // soft width over 10, the sampling branch is never reached.
    const double m = (R >= 1 && (R - r) <= 10) ? 0.71 : 0.0;
    // Leaves two spare pixels on each side: size 9 gives 9 + 4 = 13.
    const int n = int(std::lround(2 * R)) + 4;
    size = n;
    // Falls from 1 at d = c to 0 at d = R with zero slope at both ends; halfway, t = 0.5 gives
    // 0.25 - 0.75 + 1 = 0.5. It is only meaningful up to R, since the cubic climbs again beyond it
    // and is back at 1 for t = 1.5.
    const auto profile = [&](double d) {
        if (d <= c)
            return 1.0;
        const double t = (d - c) / w;
        return 2 * t * t * t - 3 * t * t + 1;
    };
    std::vector<std::uint16_t> out(std::size_t(n) * n);
    for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) {
            // Measured from the pixel's centre to the stamp's centre. With n odd the middle pixel
            // has distance 0; with n even the centre is the corner shared by four pixels.
            const double d = std::hypot(i + 0.5 - n / 2.0, j + 0.5 - n / 2.0);
            double v = 0;
            if (d > R + m) {
                v = 0;
            } else if (d <= R - m) {
                v = profile(d);
            } else {
                for (int l = 0; l < 9; ++l)
                    for (int k = 0; k < 9; ++k) {
                        // Centres of a 9 x 9 grid inside the pixel. Samples at R or beyond must be
                        // left out, not passed to profile, which does not stay at 0 there.
                        const double sd =
                            std::hypot(i + (k + 0.5) / 9 - n / 2.0, j + (l + 0.5) / 9 - n / 2.0);
                        if (sd < R)
                            v += profile(sd);
                    }
                // Divides by all 81 samples, those outside the circle included, so the result is
                // also the pixel's coverage.
                v /= 81;
            }
            out[std::size_t(j) * n + i] = std::uint16_t(std::floor(v * 65535 + 0.5));
        }
    }
    return out;
}

TEST(BrushTip, StampAgainstTheDoubleProfile)
{
    struct Case {
        int size, hardness;
        int n;
    };
    // Size 1: N 5; hardness 100 small and large (soft width 1, then 2); hardness 0; above 64 the
    // lower half is mirrored.
    const Case cases[] = {{1, 50, 5},   {2, 50, 6},   {9, 100, 13},  {20, 100, 24},  {10, 0, 14},
                          {31, 50, 35}, {65, 50, 69}, {100, 0, 104}, {300, 100, 304}};
    int largest = 0;
    for (const Case& c : cases) {
        BrushTip tip;
        const float R = float(c.size) / 2.0f;
        // Hardness is the inner radius as a percentage of the outer one: size 100 at hardness 0
        // has r = 0 and R = 50, a soft width of 50 and hence no sampled edge in the reference.
        const float r = float(c.hardness) / 100.0f * R;
        buildBrushTip(tip, r, R);
        int n = 0;
        // The same float radii go to both builders, so rounding them does not count as a
        // difference.
        const auto expected = referenceStamp(r, R, n);
        ASSERT_EQ(tip.stampWidth, c.n) << c.size;
        ASSERT_EQ(n, c.n);
        ASSERT_EQ(tip.stamp.size(), expected.size());
        int worst = 0;
        for (std::size_t k = 0; k < expected.size(); ++k)
            worst = std::max(worst, std::abs(int(tip.stamp[k]) - int(expected[k])));
        // Single precision against double: a few units of 65535 at most.
        EXPECT_LE(worst, 2) << "size " << c.size << " hardness " << c.hardness;
        largest = std::max(largest, worst);
        // Point symmetry about the centre.
        for (int j = 0; j < n; ++j)
            for (int i = 0; i < n; ++i)
                ASSERT_EQ(tip.at(i, j), tip.at(n - 1 - i, n - 1 - j)) << c.size;
        EXPECT_EQ(tip.kind, 2);
    }
    RecordProperty("largest_difference", largest);
    std::printf("largest difference from the double-precision stamp: %d / 65535\n", largest);
}

TEST(BrushTip, UsedSizeHoldsTheCentreAndEveryValue)
{
    BrushTip tip;
    // Radius 4 gives a 12-pixel stamp, and by the profile just columns 2 to 9 can be above zero,
    // so the used size has to come out smaller than the stamp.
    buildBrushTip(tip, 2.0f, 4.0f);
    // The bounds start inverted so that the first pixel found sets both ends. The centre pixel
    // counts even at value 0, which keeps the box from being empty.
    int x0 = tip.stampWidth, x1 = -1, y0 = tip.stampHeight, y1 = -1;
    for (int j = 0; j < tip.stampHeight; ++j)
        for (int i = 0; i < tip.stampWidth; ++i)
            if (tip.at(i, j) || (i == tip.stampWidth / 2 && j == tip.stampHeight / 2)) {
                x0 = std::min(x0, i);
                x1 = std::max(x1, i);
                y0 = std::min(y0, j);
                y1 = std::max(y1, j);
            }
    EXPECT_EQ(tip.usedWidth, x1 - x0 + 1);
    EXPECT_EQ(tip.usedHeight, y1 - y0 + 1);
    EXPECT_LT(tip.usedWidth, tip.stampWidth);
}

// A stroke mask with its tip and no tool around it, so that the dab functions can be called
// directly. The plane must match the mask's rectangle, as the sweep below checks changes against
// it.
struct Stroke {
    explicit Stroke(ISize size, int penSize = 20, int hard = 50)
    {
        s.mask = DataChannel(size, DataStorage::TypeU16);
        s.plane = s.mask.rect();
        s.penSize = penSize;
        s.brushHard = hard;
        const float R = float(penSize) / 2.0f;
        buildBrushTip(s.tip, float(hard) / 100.0f * R, R);
    }
    std::vector<std::uint16_t> mask() const
    {
        // Rows are packed without padding, two bytes a value, so a pixel is found at y * width +
        // x.
        std::vector<std::uint16_t> out(std::size_t(s.mask.width()) * s.mask.height());
        DataStorage::getData(s.mask, s.mask.rect(), out.data(), unsigned(s.mask.width()) * 2, 1);
        return out;
    }
    StrokeMask s;
};

// The value one dab at a whole position leaves at a pixel, by the placement rules.
std::uint32_t dabValue(const BrushTip& tip, float p, int x, float q, int y)
{
    // Splits a coordinate into a stamp cell and an offset from -0.5 up to 0.5. The conversion to
    // int truncates towards zero, hence the step down for negatives: -0.5 gives cell -1 and
    // fraction 0.5.
    const auto place = [&](float v, int& cell) {
        cell = int(v);
        if (v < 0)
            cell -= 1;
        float f = v - float(cell);
        // An even stamp is centred on a pixel corner, so 30.7 belongs to cell 31 with offset -0.3,
        // while 40.3 stays in cell 40 with 0.3. An odd stamp is centred on a pixel's middle and
        // subtracts 0.5 instead.
        if (tip.stampWidth % 2 == 0 && f >= 0.5f) {
            ++cell;
            f = v - float(cell);
        }
        if (tip.stampWidth % 2 == 1)
            f -= 0.5f;
        return f;
    };
    int cx = 0, cy = 0;
    const float fx = place(p, cx), fy = place(q, cy);
    // A dab moved right by a fraction takes part of its value from the stamp pixel on the left, so
    // the neighbour lies against the sign of the offset.
    const int sx = fx >= 0 ? -1 : 1, sy = fy >= 0 ? -1 : 1;
    // Bilinear weights in ten-thousandths, each truncated. Offsets of 0.3 and -0.3 give 4900,
    // 2100, 2100 and 900; other offsets can sum to slightly less than 10000.
    const int ax = int(std::lround(std::fabs(fx) * 10000)), ay = int(std::lround(std::fabs(fy) * 10000));
    const std::uint32_t w00 = (10000 - ay) * (10000 - ax) / 10000, w01 = (10000 - ay) * ax / 10000,
                        w10 = ay * (10000 - ax) / 10000, w11 = ay * ax / 10000;
    // Most canvas pixels fall outside the stamp, x = 0 with cx = 40 giving i = 12 - 40 = -28, so
    // the sum relies on tip.at yielding 0 there.
    const int n = tip.stampWidth, i = n / 2 + x - cx, j = n / 2 + y - cy;
    return (tip.at(i, j) * w00 + tip.at(i + sx, j) * w01 + tip.at(i, j + sy) * w10 +
            tip.at(i + sx, j + sy) * w11 + 5000) /
           10000;
}

TEST(BrushTip, DabsAccumulateAndSkipFullPixels)
{
    Stroke st(ISize(100, 80));
    // The 24-pixel stamp lands on columns 28 to 51 and rows 19 to 42, inside the one 64-pixel tile
    // expected below.
    ASSERT_TRUE(brushBeginDab(st.s, 40.3f, 30.7f));
    const auto once = st.mask();
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 100; ++x)
            ASSERT_EQ(once[y * 100 + x], dabValue(st.s.tip, 40.3f, x, 30.7f, y)) << x << "," << y;
    ASSERT_TRUE(brushBeginDab(st.s, 40.3f, 30.7f));
    const auto twice = st.mask();
    for (std::size_t k = 0; k < once.size(); ++k) {
        // Dabs combine as a screen: 32768 over itself gives 65536 - 16384 = 49152. The square of a
        // 16-bit value still fits into 32 unsigned bits.
        const std::uint32_t s = once[k];
        if (s == 65535)
            ASSERT_EQ(twice[k], 65535);
        else
            ASSERT_EQ(twice[k], s + s - s * s / 65535) << k;
    }
    // The changed rectangle is on the tile grid.
    EXPECT_EQ(st.s.pending.boundingRect(), IRect(0, 0, 64, 64));

    // A dab over full pixels changes nothing and reports nothing.
    Stroke full(ISize(100, 80));
    const std::uint16_t max = 65535;
    full.s.mask.fillRect(full.s.mask.rect(), &max);
    EXPECT_FALSE(brushBeginDab(full.s, 40.0f, 30.0f));
    EXPECT_TRUE(full.s.pending.isEmpty());
}

TEST(BrushTip, SegmentsSpaceTheirDabsAndCarryTheRest)
{
    // Size 20, hardness 50: spacing 20 x 0.15 = 3 pixels.
    Stroke st(ISize(200, 100));
    // Two pixels are short of the three-pixel step, so the call reports no change and just adds to
    // the carry.
    EXPECT_FALSE(brushSegment(st.s, 10.0f, 50.0f, 12.0f, 50.0f));
    EXPECT_FLOAT_EQ(st.s.tip.carry, 2.0f);
    EXPECT_TRUE(st.mask() == std::vector<std::uint16_t>(200 * 100, 0));
    // Zero length: nothing, the carry kept.
    EXPECT_FALSE(brushSegment(st.s, 12.0f, 50.0f, 12.0f, 50.0f));
    EXPECT_FLOAT_EQ(st.s.tip.carry, 2.0f);
    // One more pixel reaches the step: a dab at 13.
    EXPECT_TRUE(brushSegment(st.s, 12.0f, 50.0f, 13.0f, 50.0f));
    EXPECT_NEAR(st.s.tip.dabX, 13.0f, 1e-4);
    EXPECT_NEAR(st.s.tip.carry, 0.0f, 1e-4);

    // Many short moves dab where one long move does.
    Stroke one(ISize(200, 100)), many(ISize(200, 100));
    // 140 pixels hold 46 steps of 3 and leave 2, with dabs from 13 to 148. The other stroke has to
    // reach the same places through 140 one-pixel moves, each depending on the carry of the one
    // before.
    brushSegment(one.s, 10.0f, 50.0f, 150.0f, 50.0f);
    for (int x = 10; x < 150; x += 1)
        brushSegment(many.s, float(x), 50.0f, float(x + 1), 50.0f);
    const auto a = one.mask(), b = many.mask();
    int worst = 0;
    for (std::size_t k = 0; k < a.size(); ++k)
        worst = std::max(worst, std::abs(int(a[k]) - int(b[k])));
    // The carry is added up in floats over many calls, so dab positions may differ by a little and
    // the masks are compared with a margin.
    EXPECT_LE(worst, 64);
    EXPECT_NEAR(one.s.tip.carry, many.s.tip.carry, 1e-3);
}

TEST(BrushTip, DisablingMidSegmentStopsAndResetsTheCarry)
{
    Stroke st(ISize(300, 100));
    static int allowed;
    // Set apart from the declaration because a static keeps its value when the test is repeated in
    // one process. It is static so that the lambda can use it without a capture.
    allowed = 5;
    st.s.enabled = [](const void*) { return allowed-- > 0; };
    st.s.tip.carry = 1.0f;
    // The 240-pixel segment has room for about 80 dabs, far more than the callback permits, so it
    // has to break off; the carry of 1 set above must then be cleared, not kept.
    EXPECT_FALSE(brushSegment(st.s, 10.0f, 50.0f, 250.0f, 50.0f));
    EXPECT_EQ(st.s.tip.carry, 0.0f);
}

TEST(BrushTip, DabsOfAllSizesStayInsideStampAndBuffers)
{
    const ISize size(70, 50);
    std::vector<int> sizes;
    for (int d = 1; d <= 70; ++d)
        sizes.push_back(d);
    for (int d = 75; d <= 1000; d += 85)
        sizes.push_back(d);
    // The loop above ends at 925, so the largest size is added by hand.
    sizes.push_back(1000);
    // Every size once, at one hardness, with the press dabs only.
    for (int d = 1; d <= 1000; ++d) {
        Stroke st(size, d, 50);
        for (const auto& p : {std::pair{-0.5f, 49.5f}, std::pair{69.99f, -0.01f}, std::pair{35.5f, 25.5f}})
            brushBeginDab(st.s, p.first, p.second);
        ASSERT_TRUE(st.s.plane.contains(st.s.pending.boundingRect())) << d;
    }
    // Points inside, on the borders and just past them, and two so far away that even the
    // 1004-pixel stamp of size 1000 misses the plane.
    const float positions[][2] = {{0.0f, 0.0f},     {-0.5f, -0.5f},  {-3.7f, 12.2f},      {0.49f, 0.51f},
                                  {69.5f, 49.5f},   {70.0f, 50.0f},  {71.9f, -2.1f},      {35.25f, 24.75f},
                                  {-600.0f, 20.0f}, {20.0f, 700.0f}, {-0.0001f, 49.9999f}};
    for (const int d : sizes) {
        for (const int hard : {0, 50, 100}) {
            Stroke st(size, d, hard);
            for (const auto& p : positions)
                brushBeginDab(st.s, p[0], p[1]);
            // Joining neighbouring points also drags the dabs in from far outside and out again.
            for (std::size_t k = 1; k < std::size(positions); ++k)
                brushSegment(st.s, positions[k - 1][0], positions[k - 1][1], positions[k][0],
                             positions[k][1]);
            const IRect bounds = st.s.pending.boundingRect();
            EXPECT_TRUE(st.s.pending.isEmpty() || st.s.plane.contains(bounds)) << d;
        }
    }
}

} // namespace
