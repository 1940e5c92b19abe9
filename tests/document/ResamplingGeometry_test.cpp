#include "document/ResamplingGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;

namespace {

struct ExtentResult {
    IRect rect;
    ISize size;
    IPoint shift;
    IPoint placement;
};

ExtentResult extent(const IRect& source, const DAffineTransform& m, bool clip, ISize size)
{
    ExtentResult r;
    r.size = size;
    r.rect = IRect(1, 2, 3, 4);
    transformedExtent(source, m, clip, r.rect, r.size, r.shift, r.placement);
    return r;
}

DAffineTransform translation(double dx, double dy)
{
    return DAffineTransform(1, 0, 0, 0, 1, 0, dx, dy, 1);
}

} // namespace

TEST(TransformedExtent, Table)
{
    struct Case {
        const char* name;
        IRect source;
        DAffineTransform m;
        bool clip;
        ISize size;
        ExtentResult expect;
    };
    const Case cases[] = {
        {"identity", {0, 0, 100, 50}, {}, false, {200, 200}, {{0, 0, 100, 50}, {200, 200}, {0, 0}, {0, 0}}},
        {"translation",
         {0, 0, 100, 50},
         translation(-10, 5),
         false,
         {200, 200},
         {{-10, 5, 90, 55}, {264, 200}, {-64, 0}, {54, 5}}},
        {"snap",
         {0, 0, 100, 50},
         translation(-5e-7, 0),
         false,
         {200, 200},
         {{0, 0, 100, 50}, {200, 200}, {0, 0}, {0, 0}}},
        {"grows right",
         {0, 0, 100, 50},
         translation(150, 0),
         false,
         {200, 200},
         {{150, 0, 250, 50}, {250, 200}, {0, 0}, {150, 0}}},
        {"degenerate width",
         {0, 0, 100, 50},
         DAffineTransform(0, 0, 0, 0, 1, 0, 7, 0, 1),
         false,
         {200, 200},
         {{7, 0, 8, 50}, {200, 200}, {0, 0}, {7, 0}}},
        {"clip keeps size",
         {0, 0, 100, 50},
         translation(-10, 5),
         true,
         {200, 200},
         {{-10, 5, 90, 55}, {200, 200}, {0, 0}, {-10, 5}}},
        {"empty target, positive corner",
         {0, 0, 100, 50},
         translation(70, 10),
         false,
         {0, 0},
         {{70, 10, 170, 60}, {106, 60}, {64, 0}, {6, 10}}},
        {"empty target, negative corner",
         {0, 0, 100, 50},
         translation(-10, -70),
         false,
         {0, 0},
         {{-10, -70, 90, -20}, {154, 108}, {-64, -128}, {54, 58}}},
        {"infinite",
         {0, 0, 100, 50},
         DAffineTransform(1, 0, 0.01, 0, 1, 0, 0, 0, 0),
         false,
         {200, 200},
         {{0, 0, 0, 0}, {200, 200}, {0, 0}, {0, 0}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const ExtentResult r = extent(c.source, c.m, c.clip, c.size);
        EXPECT_EQ(r.rect, c.expect.rect);
        EXPECT_EQ(r.size, c.expect.size);
        EXPECT_EQ(r.shift, c.expect.shift);
        EXPECT_EQ(r.placement, c.expect.placement);
        if (!c.clip && !r.rect.isEmpty()) {
            // The content lands where the transform puts it.
            EXPECT_EQ(r.shift.x + r.placement.x, r.rect.left);
            EXPECT_EQ(r.shift.y + r.placement.y, r.rect.top);
            EXPECT_EQ(r.shift.x % 64, 0);
            EXPECT_EQ(r.shift.y % 64, 0);
        }
    }
}

TEST(TransformedExtent, SnapNearInteger)
{
    // Scaling 0..1 by 99.9999995 puts the right edge within 1e-6 of 100.
    const ExtentResult r =
        extent({0, 0, 1, 1}, DAffineTransform(99.9999995, 0, 0, 0, 1, 0, 0, 0, 1), false, {200, 200});
    EXPECT_EQ(r.rect, IRect(0, 0, 100, 1));
    const ExtentResult far =
        extent({0, 0, 1, 1}, DAffineTransform(99.99999, 0, 0, 0, 1, 0, 0, 0, 1), false, {200, 200});
    EXPECT_EQ(far.rect, IRect(0, 0, 100, 1));
    const ExtentResult over =
        extent({0, 0, 1, 1}, DAffineTransform(100.00001, 0, 0, 0, 1, 0, 0, 0, 1), false, {200, 200});
    EXPECT_EQ(over.rect, IRect(0, 0, 101, 1));
}

TEST(TransformedExtent, ClippedProjectiveStaysInsideTarget)
{
    const DAffineTransform m(1, 0, 0.002, 0, 1, 0.001, 0, 0, 1);
    const ExtentResult r = extent({0, 0, 400, 400}, m, true, {100, 80});
    EXPECT_EQ(r.size, ISize(100, 80));
    EXPECT_EQ(r.shift, IPoint(0, 0));
    EXPECT_GE(r.rect.left, 0);
    EXPECT_GE(r.rect.top, 0);
    // The clipped bounds carry the clipper's 1e-5 widening, so they may end one past the target.
    EXPECT_LE(r.rect.right, 101);
    EXPECT_LE(r.rect.bottom, 81);
    EXPECT_FALSE(r.rect.isEmpty());
}

TEST(ResampleMode, FromFlags)
{
    EXPECT_EQ(resampleModeFromFlags(0), ResampleMode::Bicubic);
    EXPECT_EQ(resampleModeFromFlags(0x800), ResampleMode::Bicubic);
    EXPECT_EQ(resampleModeFromFlags(0x2), ResampleMode::Nearest);
    EXPECT_EQ(resampleModeFromFlags(0x802), ResampleMode::Bilinear);
}

TEST(ExpandToReductionGrid, Table)
{
    struct Case {
        IRect s;
        int mx, my, fx, fy;
        IRect want;
    };
    const Case cases[] = {
        // No reduction: the margins alone.
        {IRect(10, 20, 30, 40), 1, 2, 1, 1, IRect(9, 18, 31, 42)},
        // Factor 4 across, 1 down: left down and right up to multiples of 4, rows only grown.
        {IRect(10, 20, 30, 40), 1, 1, 4, 1, IRect(8, 19, 32, 41)},
        // Edges already on the grid after the margins stay.
        {IRect(9, 9, 23, 23), 1, 1, 8, 8, IRect(8, 8, 24, 24)},
        // Both axes with their own factors.
        {IRect(5, 7, 6, 8), 2, 2, 3, 5, IRect(3, 5, 9, 10)},
        // A negative edge keeps the margin's place; the positive edge aligns.
        {IRect(-3, -9, 5, 5), 1, 1, 4, 4, IRect(-4, -10, 8, 8)},
        // Factor 2 at the smallest.
        {IRect(1, 1, 2, 2), 0, 0, 2, 2, IRect(0, 0, 2, 2)},
    };
    for (const Case& c : cases) {
        const IRect got = expandToReductionGrid(c.s, c.mx, c.my, c.fx, c.fy);
        EXPECT_EQ(got.left, c.want.left) << c.s.left << "," << c.s.top << " f " << c.fx << "x" << c.fy;
        EXPECT_EQ(got.top, c.want.top) << c.s.left << "," << c.s.top << " f " << c.fx << "x" << c.fy;
        EXPECT_EQ(got.right, c.want.right) << c.s.left << "," << c.s.top << " f " << c.fx << "x" << c.fy;
        EXPECT_EQ(got.bottom, c.want.bottom) << c.s.left << "," << c.s.top << " f " << c.fx << "x" << c.fy;
    }
}

TEST(ReduceBoxedInPlace, FiveByThreeByTwo)
{
    std::vector<std::uint8_t> b = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
    std::vector<std::uint64_t> acc;
    reduceBoxedInPlace<std::uint8_t>(2, 2, 5, 3, b.data(), acc);
    // Blocks: (1+2+6+7)/4, (3+4+8+9)/4, (5+10)/2; (11+12)/2, (13+14)/2, 15.
    const std::uint8_t expect[6] = {4, 6, 7, 11, 13, 15};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(b[size_t(i)], expect[i]) << i;

    std::vector<std::uint8_t> pair = {1, 2};
    reduceBoxedInPlace<std::uint8_t>(2, 1, 2, 1, pair.data(), acc);
    EXPECT_EQ(pair[0], 1);
}

TEST(ReduceBoxedInPlace, SixteenBitBlockDoesNotOverflow)
{
    std::vector<std::uint16_t> b(300 * 300, 65535);
    std::vector<std::uint64_t> acc;
    reduceBoxedInPlace<std::uint16_t>(300, 300, 300, 300, b.data(), acc);
    EXPECT_EQ(b[0], 65535);
}

namespace {

template <class T> void bruteForce(std::mt19937& rng)
{
    std::uniform_int_distribution<int> size(1, 40), factor(1, 9);
    for (int n = 0; n < 60; ++n) {
        const int w = size(rng), h = size(rng), fx = factor(rng), fy = factor(rng);
        std::vector<T> b(size_t(w * h));
        for (T& v : b)
            v = std::is_same<T, float>::value
                    ? T(std::uniform_real_distribution<float>(0, 1)(rng))
                    : T(rng() % (std::is_same<T, std::uint8_t>::value ? 256 : 65536));
        const std::vector<T> in = b;
        std::vector<DataStorage::BlockSumT<T>> acc;
        reduceBoxedInPlace<T>(fx, fy, w, h, b.data(), acc);
        const int lw = (w + fx - 1) / fx, lh = (h + fy - 1) / fy;
        for (int j = 0; j < lh; ++j)
            for (int i = 0; i < lw; ++i) {
                double sum = 0;
                int count = 0;
                for (int y = j * fy; y < std::min(h, j * fy + fy); ++y)
                    for (int x = i * fx; x < std::min(w, i * fx + fx); ++x, ++count)
                        sum += double(in[size_t(y * w + x)]);
                const T got = b[size_t(j * lw + i)];
                if (std::is_same<T, float>::value)
                    EXPECT_NEAR(double(got), sum / count, 1e-5);
                else
                    EXPECT_EQ(double(got), std::floor(sum / count + 1e-9))
                        << w << "x" << h << " " << fx << "," << fy;
            }
    }
}

} // namespace

TEST(ReduceBoxedInPlace, BruteForceAllTypes)
{
    std::mt19937 rng(11);
    bruteForce<std::uint8_t>(rng);
    bruteForce<std::uint16_t>(rng);
    bruteForce<float>(rng);
}

TEST(ReductionFactors, FollowTheTransformsScale)
{
    struct Case {
        DAffineTransform sourceToTarget;
        double stepX, stepY;
        int fx, fy;
    };
    const Case cases[] = {
        {DAffineTransform(1, 0, 0, 0, 1, 0, 5, 7, 1), 1.0, 1.0, 1, 1},        // translation
        {DAffineTransform(0.25, 0, 0, 0, 0.5, 0, 0, 0, 1), 4.0, 2.0, 4, 2},    // shrinking
        {DAffineTransform(0.3, 0, 0, 0, 3, 0, 0, 0, 1), 1.0 / 0.3, 1.0 / 3, 3, 1}, // one axis grows
        {DAffineTransform(0, 0, 0, 0, 1, 0, 7, 0, 1), 1.0, 1.0, 1, 1},         // degenerate axis
        {DAffineTransform(1e-9, 0, 0, 0, 1e-9, 0, 0, 0, 1), 1.0, 1.0, 1, 1},   // below the threshold
    };
    for (const Case& c : cases) {
        const ReductionFactors f = reductionFactors(c.sourceToTarget);
        EXPECT_NEAR(f.stepX, c.stepX, 1e-9);
        EXPECT_NEAR(f.stepY, c.stepY, 1e-9);
        EXPECT_EQ(f.fx, c.fx);
        EXPECT_EQ(f.fy, c.fy);
        EXPECT_EQ(f.reduce(), c.fx >= 2 || c.fy >= 2);
    }
}
