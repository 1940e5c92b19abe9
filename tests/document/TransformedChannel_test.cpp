/*
 * Checks the rendering of one image channel into another through a matrix, with nearest, bilinear
 * and bicubic sampling under affine and perspective maps. A typical test builds a source from a
 * seeded generator, renders it into a target and reads that back as a flat array. The early tests
 * compare with values worked out by hand, a later one with Reference, a plain model that repeats
 * the kernels' arithmetic closely enough for exact equality. The last tests render the same input
 * with different row implementations, chosen by switches that stay set until they are cleared.
 * Matrices map target positions to source positions, so a scale above 1 shrinks the picture.
 */
#include "document/TransformedChannel.h"
#include "document/TransformedChannelAvx512.h"

#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/InterpolatedRescaleAvx2.h"
#include "pixels/LayerTransform.h"
#include "pixels/OperatorRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <limits>
#include <random>
#include <type_traits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;
using DataStorage::DataChannel;
using DataStorage::ProgressData;

namespace {

// Types other than the three named ones fall through to TypeDouble, so a new element type needs
// its own branch here.
template <class T> constexpr int typeOf()
{
    return std::is_same<T, std::uint8_t>::value    ? DataStorage::TypeU8
           : std::is_same<T, std::uint16_t>::value ? DataStorage::TypeU16
           : std::is_same<T, float>::value         ? DataStorage::TypeFloat
                                                   : DataStorage::TypeDouble;
}

// The value that stands for full intensity: 1 for floats, the largest representable number for
// integers. Deviations are divided by it so that one tolerance fits all element types.
template <class T> double fullScale()
{
    return std::is_same<T, float>::value ? 1.0 : double(std::numeric_limits<T>::max());
}

// The generator comes by reference and advances with each element, so an extra draw anywhere in a
// test changes all data drawn after it.
template <class T> std::vector<T> randomImage(int w, int h, std::mt19937& rng)
{
    std::vector<T> v(size_t(w) * size_t(h));
    // Integers cover their whole range, both ends included: for bytes the draw is taken modulo 255
    // + 1 = 256. The sum is formed in 32 bits, so 65535 + 1 does not wrap to zero.
    for (T& e : v)
        e = std::is_same<T, float>::value ? T(std::uniform_real_distribution<float>(0, 1)(rng))
                                          : T(rng() % (std::uint32_t(fullScale<T>()) + 1));
    return v;
}

// An empty vector leaves the channel as constructed. Tests use that for targets and rely on such
// elements reading back as 0.
template <class T> DataChannel::shared_ptr_t makeChannel(int w, int h, const std::vector<T>& data)
{
    DataChannel::shared_ptr_t c(new DataChannel(ISize(w, h), typeOf<T>()));
    // The row stride is given in bytes, not in elements; the flat array has no padding between
    // rows.
    if (!data.empty())
        DataStorage::setData(*c, c->rect(), data.data(), unsigned(w * sizeof(T)), 1);
    return c;
}

// Returns the whole channel row by row without padding, so element (x, y) is at y * width + x. T
// must match the channel's element type, because the buffer is sized by it.
template <class T> std::vector<T> contents(const DataChannel& c)
{
    std::vector<T> v(size_t(c.width()) * size_t(c.height()));
    DataStorage::getData(c, c.rect(), v.data(), unsigned(c.width() * sizeof(T)), 1);
    return v;
}

// Passes the whole source as the clip, so what the tests see at the borders comes from the
// source's own edges. T only labels the call; the channels carry their element type themselves.
template <class T>
bool render(const DataChannel& s, DataChannel& t, const IRect& rect, const DAffineTransform& m,
            ResampleMode mode, ProgressData* progress = nullptr)
{
    return renderTransformedChannel(&s, &t, s.rect(), rect, m, mode, progress);
}

// The tests that measure deviation use int(mode) as an index into an array of three, with bilinear
// at 1 and bicubic at 2.
const ResampleMode kModes[] = {ResampleMode::Nearest, ResampleMode::Bilinear, ResampleMode::Bicubic};

// Maps a target position (x, y) to the source position (sx * x + dx, sy * y + dy). The move sits
// in the third row, since points are multiplied from the left.
DAffineTransform scaleMove(double sx, double sy, double dx, double dy)
{
    return DAffineTransform(sx, 0, 0, 0, sy, 0, dx, dy, 1);
}

template <class T> class TransformedChannelTyped : public ::testing::Test {
};
using ElementTypes = ::testing::Types<std::uint8_t, std::uint16_t, float>;
TYPED_TEST_SUITE(TransformedChannelTyped, ElementTypes);

} // namespace

// At 100 by 70 the image spans two tiles each way, so the seams at 64 are covered too. Exact
// equality holds for the filters as well: centres fall on whole samples, and a footprint of 1 ends
// exactly on the source's border, giving full coverage.
TYPED_TEST(TransformedChannelTyped, IdentityCopiesExactly)
{
    using T = TypeParam;
    std::mt19937 rng(1);
    const int w = 100, h = 70;
    const std::vector<T> src = randomImage<T>(w, h, rng);
    const auto source = makeChannel<T>(w, h, src);
    for (ResampleMode mode : kModes) {
        SCOPED_TRACE(int(mode));
        auto target = makeChannel<T>(w, h, {});
        EXPECT_TRUE(render<T>(*source, *target, target->rect(), DAffineTransform(), mode));
        EXPECT_EQ(contents<T>(*target), src);
    }
}

TYPED_TEST(TransformedChannelTyped, UniformSource)
{
    using T = TypeParam;
    // Float samples live in [0, 1], where the bicubic kernel clamps its results.
    const T v = std::is_same<T, float>::value ? T(0.375f) : T(37);
    for (ResampleMode mode : kModes) {
        SCOPED_TRACE(int(mode));
        auto source = makeChannel<T>(256, 256, {});
        source->fillRect(source->rect(), &v);
        // The identity of the whole channel reads one column and row beyond the source, so whole
        // tiles take the shared tile one by one.
        auto target = makeChannel<T>(256, 256, {});
        EXPECT_TRUE(render<T>(*source, *target, target->rect(), DAffineTransform(), mode));
        for (T e : contents<T>(*target))
            ASSERT_EQ(e, v);
        // The 256 by 256 target has 4 by 4 tiles. Tile 0 lies in a corner and tile 5 is the second
        // one both across and down, so an edge tile and an inner tile are checked for staying
        // uniform.
        EXPECT_TRUE(target->isTileUniform(0));
        EXPECT_TRUE(target->isTileUniform(5));
        // Wholly inside: filled at once.
        auto inner = makeChannel<T>(256, 256, {});
        // Positions run from 0.5 * 10.5 + 3 = 8.25 to 0.5 * 99.5 + 3 = 52.75 across, and from
        // 13.25 to 47.75 down, far enough from the borders for the filters too.
        EXPECT_TRUE(render<T>(*source, *inner, IRect(10, 20, 100, 90), scaleMove(0.5, 0.5, 3, 3), mode));
        const std::vector<T> got = contents<T>(*inner);
        // Also proves that the fill stops at the rectangle: elements beyond it must keep the 0 of
        // a new channel.
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x)
                ASSERT_EQ(got[size_t(y * 256 + x)], IRect(10, 20, 100, 90).contains(IPoint(x, y)) ? v : T(0));
    }
}

TYPED_TEST(TransformedChannelTyped, NearestRoundsHalvesAwayFromZero)
{
    using T = TypeParam;
    std::vector<T> src(8 * 4);
    // Each value is its index plus 1, so a result names the element it was read from. The
    // background 99 and the untouched 0 do not occur among them.
    for (int i = 0; i < 32; ++i)
        src[size_t(i)] = T(i + 1);
    const auto source = makeChannel<T>(8, 4, src);
    auto target = makeChannel<T>(4, 4, {});
    // Element 0 maps to p.x = 3.0, between the centres of elements 2 and 3.
    EXPECT_TRUE(resampleNearest<T>(source.get(), target.get(), source->rect(), IRect(0, 0, 1, 1),
                                   scaleMove(1, 1, 2.5, 0), nullptr, T(99)));
    // 3.0 - 0.5 = 2.5 rounds to column 3, which holds 4. Rounding to even or downwards would give
    // column 2 and the value 3.
    EXPECT_EQ(contents<T>(*target)[0], T(4));
    // p.x = -1.0 gives -1.5, rounded to -2: outside. The next gives -0.5, rounded to -1: outside.
    EXPECT_TRUE(resampleNearest<T>(source.get(), target.get(), source->rect(), IRect(0, 1, 3, 2),
                                   scaleMove(1, 1, -1.5, 0), nullptr, T(99)));
    // The target is 4 wide, so indices 4 to 6 are the first three elements of row 1.
    const std::vector<T> got = contents<T>(*target);
    EXPECT_EQ(got[4], T(99));
    EXPECT_EQ(got[5], T(99));
    // Element 2 maps to p.x = 1.0, giving 0.5, rounded to column 1. In source row 1 that is index
    // 8 + 1 = 9.
    EXPECT_EQ(got[6], src[9]);
}

// A shrink by four first averages 4 by 4 blocks and then interpolates between the means. Here
// position 4x lands on block x with a fraction of 0, so the interpolation drops out and the bare
// mean remains.
TYPED_TEST(TransformedChannelTyped, BilinearQuarterReadsBlockMeans)
{
    using T = TypeParam;
    std::mt19937 rng(2);
    const std::vector<T> src = randomImage<T>(64, 64, rng);
    const auto source = makeChannel<T>(64, 64, src);
    auto target = makeChannel<T>(16, 16, {});
    // Target centres land on source positions 4x + 0.5: the first element of each block.
    EXPECT_TRUE(
        render<T>(*source, *target, target->rect(), scaleMove(4, 4, -1.5, -1.5), ResampleMode::Bilinear));
    const std::vector<T> got = contents<T>(*target);
    // Elements on the last row or column take the edge path, whose coverage blend trims the first
    // row and column too: (0, 15) and (15, 0) are not plain block means.
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            // At (0, 15) the centre is p.x = 0.5 and the footprint is 4 wide, so it reaches from
            // -1.5 to 2.5. The share outside is 1.5 / 4, which scales the mean by 0.625.
            if ((x == 0 && y == 15) || (x == 15 && y == 0))
                continue;
            double sum = 0;
            for (int j = 0; j < 4; ++j)
                for (int i = 0; i < 4; ++i)
                    sum += double(src[size_t((4 * y + j) * 64 + 4 * x + i)]);
            // Integer means are cut down to a whole number, not rounded, and must match exactly.
            // Float sums depend on the order of addition, hence the small tolerance.
            if (std::is_same<T, float>::value)
                EXPECT_NEAR(double(got[size_t(y * 16 + x)]), sum / 16, 1e-6);
            else
                EXPECT_EQ(double(got[size_t(y * 16 + x)]), std::floor(sum / 16)) << x << "," << y;
        }
}

// The cubic kernel has negative lobes, so it overshoots beside a hard step. Halfway between two
// samples just past the step the sum is 1.09375 times full scale, about 279 for bytes, and on the
// dark side -0.09375 times. Without the clamp integers would leave their range.
TYPED_TEST(TransformedChannelTyped, BicubicStepStaysInRange)
{
    using T = TypeParam;
    const int w = 32, h = 8;
    std::vector<T> src(size_t(w * h));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            src[size_t(y * w + x)] = x < 16 ? T(0) : T(fullScale<T>());
    const auto source = makeChannel<T>(w, h, src);
    auto target = makeChannel<T>(90, 8, {});
    EXPECT_TRUE(
        render<T>(*source, *target, target->rect(), scaleMove(0.37, 1, 0.1, 0), ResampleMode::Bicubic));
    // Counts elements at exactly full scale, so a kernel that stays in range merely by dimming
    // everything does not pass.
    int atTop = 0;
    for (T e : contents<T>(*target)) {
        ASSERT_GE(double(e), 0.0);
        ASSERT_LE(double(e), fullScale<T>());
        atTop += double(e) == fullScale<T>();
    }
    EXPECT_GT(atTop, 0);
}

// Checks two rules together: taps left of the source repeat column 0, and the result is then
// scaled by the share of the element's footprint that lies on the source.
TYPED_TEST(TransformedChannelTyped, HalfCoverageOnTheLeftEdge)
{
    using T = TypeParam;
    std::mt19937 rng(3);
    const std::vector<T> src = randomImage<T>(20, 10, rng);
    const auto source = makeChannel<T>(20, 10, src);
    for (ResampleMode mode : {ResampleMode::Bilinear, ResampleMode::Bicubic}) {
        SCOPED_TRACE(int(mode));
        auto target = makeChannel<T>(20, 10, {});
        // Target column 0 has its centre on p.x = 0, the source's left edge.
        EXPECT_TRUE(render<T>(*source, *target, target->rect(), scaleMove(1, 1, -0.5, 0), mode));
        const std::vector<T> got = contents<T>(*target);
        // p.x - 0.5 = -0.5 lies halfway between the clamped column -1 and column 0.
        const double k05 = 0.59375, k15 = -0.09375; // the cubic kernel at 0.5 and 1.5
        for (int y = 1; y < 9; ++y) {
            // Vertical positions fall on whole rows, where the kernel weighs the row itself with 1
            // and its neighbours with 0. Columns 0 and 1 of the same row are therefore all that
            // matters.
            const double c0 = double(src[size_t(y * 20)]), c1 = double(src[size_t(y * 20 + 1)]);
            // The bicubic taps are columns -2, -1, 0 and 1 with weights k15, k05, k05, k15. The
            // first three all read column 0, which gives 1.09375 * c0 - 0.09375 * c1. Both
            // bilinear taps read column 0 and yield c0.
            const double sampled = mode == ResampleMode::Bilinear ? c0 : (k15 + 2 * k05) * c0 + k15 * c1;
            // The footprint runs from -0.5 to 0.5, so half of it counts. A small c0 beside a large
            // c1 makes the bicubic sum negative, which is clamped to 0.
            const double expect = std::max(0.0, 0.5 * sampled);
            // Integer results are rounded, so they may be half a step away from the exact value,
            // plus a little for single precision.
            const double tolerance = std::is_same<T, float>::value ? 1e-6 : 0.5 + 1e-3;
            EXPECT_NEAR(double(got[size_t(y * 20)]), expect, tolerance) << y;
        }
    }
}

// An element type the kernels do not handle, or a target whose type differs from the source's,
// leaves the target as it was. The call still returns true, so success does not mean that
// something was drawn.
TEST(TransformedChannel, DoubleSourceLeftAlone)
{
    DataChannel::shared_ptr_t source(new DataChannel(ISize(30, 30), DataStorage::TypeDouble));
    DataChannel::shared_ptr_t target(new DataChannel(ISize(30, 30), DataStorage::TypeDouble));
    const double one = 1.0, five = 5.0;
    // Filling 10 of the 30 columns makes the source mixed, so the test does not run on a uniform
    // source.
    source->fillRect(IRect(0, 0, 10, 30), &one);
    target->fillRect(target->rect(), &five);
    for (ResampleMode mode : kModes)
        EXPECT_TRUE(render<double>(*source, *target, target->rect(), DAffineTransform(), mode));
    // Starts at a value other than the expected one, so the 5 must have come from the channel.
    double v = 0;
    EXPECT_TRUE(target->isUniform(&v));
    EXPECT_EQ(v, 5.0);

    // A target of another element type than the source is never written with the wrong size.
    std::mt19937 rng(5);
    const auto bytes = makeChannel<std::uint8_t>(30, 30, randomImage<std::uint8_t>(30, 30, rng));
    const std::uint16_t w = 5;
    auto wide = makeChannel<std::uint16_t>(30, 30, {});
    wide->fillRect(wide->rect(), &w);
    EXPECT_TRUE(
        render<std::uint8_t>(*bytes, *wide, wide->rect(), DAffineTransform(), ResampleMode::Bilinear));
    std::uint16_t u = 0;
    EXPECT_TRUE(wide->isUniform(&u));
    EXPECT_EQ(u, 5);
}

// Separates two cases that both return true: a rectangle that misses the target changes nothing,
// while a matrix that cannot be inverted still clears the rectangle to 0.
TEST(TransformedChannel, OutsideRectangleAndSingularMatrices)
{
    std::mt19937 rng(4);
    const auto source = makeChannel<std::uint8_t>(50, 50, randomImage<std::uint8_t>(50, 50, rng));
    const std::uint8_t nine = 9;
    for (ResampleMode mode : kModes) {
        auto target = makeChannel<std::uint8_t>(50, 50, {});
        target->fillRect(target->rect(), &nine);
        // Right and bottom edges are exclusive. The first rectangle starts beyond column 49, and
        // the second ends at column 0 without containing it.
        EXPECT_TRUE(render<std::uint8_t>(*source, *target, IRect(60, 0, 90, 20), DAffineTransform(), mode));
        EXPECT_TRUE(render<std::uint8_t>(*source, *target, IRect(-30, -30, 0, 10), DAffineTransform(), mode));
        std::uint8_t v = 0;
        EXPECT_TRUE(target->isUniform(&v));
        EXPECT_EQ(v, 9);

        // In turn: dependent rows with a determinant of 0, all zeros, entries whose product 1e300
        // * 1e300 overflows a double, and a NaN that spreads through any arithmetic.
        const DAffineTransform singular[] = {
            DAffineTransform(1, 2, 0, 2, 4, 0, 0, 0, 1),
            DAffineTransform(0, 0, 0, 0, 0, 0, 0, 0, 0),
            DAffineTransform(1e300, 0, 0, 0, 1e300, 0, 0, 0, 1e-300),
            DAffineTransform(NAN, 0, 0, 0, 1, 0, 0, 0, 1),
        };
        for (const DAffineTransform& m : singular) {
            // Refilled for each matrix, as the previous one left a cleared rectangle behind.
            target->fillRect(target->rect(), &nine);
            EXPECT_TRUE(render<std::uint8_t>(*source, *target, IRect(5, 5, 20, 20), m, mode));
            const std::vector<std::uint8_t> got = contents<std::uint8_t>(*target);
            for (int y = 0; y < 50; ++y)
                for (int x = 0; x < 50; ++x)
                    ASSERT_EQ(got[size_t(y * 50 + x)], IRect(5, 5, 20, 20).contains(IPoint(x, y)) ? 0 : 9);
        }
    }
}

namespace {

// The rules applied straight on flat arrays: the tile walk only decides each tile's source
// window (and the stepping origin of the affine nearest path); no channel tiles, no uniform
// shortcuts (the sources are random).
template <class T> struct Reference {
    // Held by reference, so the vector must outlive the object. The fields from here to mode are
    // filled by position in a braced list, so their order must not change.
    const std::vector<T>& src;
    int W, H;
    // minv is passed in empty and computed by run().
    DAffineTransform m, minv;
    IRect clip;
    ResampleMode mode;
    // The block size of the averaging before filtering, in source elements. It stays 1 along an
    // axis that shrinks by less than two.
    int fx = 1, fy = 1;
    bool reduce = false, footprint = false;
    // The unrounded number of source elements per target element, used as the footprint's width
    // for coverage. A shrink by 3.2 has gx = 3.2 but fx = 3.
    double gx = 1, gy = 1;
    bool highPrecision = false; // double sums instead of single precision, for the deviation

    // The cubic kernel with parameter -0.75, for distances 0 to 2 without sign. It is 1 at 0 and 0
    // at 1 and 2, so whole positions return the sample itself. The terms stay in single precision
    // and in this order, because results are compared bit for bit.
    static float K(float d)
    {
        return d <= 1 ? 1.25f * d * d * d - 2.25f * d * d + 1
                      : -0.75f * d * d * d + 3.75f * d * d - 6 * d + 3;
    }
    // The same polynomial in double precision, used just for measuring the deviation.
    static double Kd(double d)
    {
        return d <= 1 ? 1.25 * d * d * d - 2.25 * d * d + 1 : -0.75 * d * d * d + 3.75 * d * d - 6 * d + 3;
    }

    // Sets up the reduction, then walks the target's tiles and hands each one its source window.
    // The tiles matter because the window decides how positions are rounded to single precision
    // and where blocks are cut off.
    std::vector<double> run(int TW, int TH, const IRect& rect)
    {
        // Elements that are skipped later keep this 0, which is also the background the renderer
        // leaves.
        std::vector<double> out(size_t(TW * TH), 0.0);
        minv = m.inverted();
        const IRect r0 = rect.intersected({0, 0, TW, TH});
        // Tiny perspective terms count as affine. A true perspective map has no single scale, so
        // it gets neither the block reduction nor a fixed footprint.
        const bool affine = std::fabs(m.m13) <= 1e-6f && std::fabs(m.m23) <= 1e-6f;
        if (mode != ResampleMode::Nearest && affine) {
            double sx, sy;
            DataStorage::projectiveScaleFactors(minv, &sx, &sy);
            // The factors belong to the inverse, so their reciprocal is the scale from target to
            // source. One close to 0 is replaced by 1 to avoid the division.
            gx = std::fabs(sx) <= double(1e-6f) ? 1 : 1 / sx;
            gy = std::fabs(sy) <= double(1e-6f) ? 1 : 1 / sy;
            // The conversion truncates: a shrink by 2.9 uses blocks of 2, and a computed 3.9999999
            // becomes 3, not 4. An enlargement such as 0.37 would give 0, so it is raised to 1.
            fx = std::max(1, int(std::fabs(gx)));
            fy = std::max(1, int(std::fabs(gy)));
            reduce = fx >= 2 || fy >= 2;
            footprint = true;
        }
        // Clipping to the target came first, so the indices are not negative. The end is rounded
        // up: a right edge of 190 gives tiles 0, 1 and 2.
        for (int ty = r0.top / 64; ty < (r0.bottom + 63) / 64; ++ty)
            for (int tx = r0.left / 64; tx < (r0.right + 63) / 64; ++tx) {
                const IRect r = IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).intersected(r0);
                IRect s = DataStorage::mapRectToSource(r, clip, m, minv);
                if (!s.intersects({0, 0, W, H}))
                    continue;
                // The margin follows the reach of the kernel, one neighbour for bilinear and two
                // for bicubic. It is multiplied by the block size because those neighbours are
                // block means.
                const int mx = mode == ResampleMode::Nearest    ? 1
                               : mode == ResampleMode::Bilinear ? fx
                                                                : 2 * fx;
                const int my = mode == ResampleMode::Nearest    ? 1
                               : mode == ResampleMode::Bilinear ? fy
                                                                : 2 * fy;
                s = IRect(s.left - mx, s.top - my, s.right + mx, s.bottom + my);
                // Widens the window outwards to whole blocks, so that neighbouring tiles average
                // the same groups: with fx = 3, 10 to 20 becomes 9 to 21. A negative left edge has
                // a remainder that is not positive and is skipped; the clip below moves it to 0,
                // itself a multiple.
                if (reduce && fx >= 2) {
                    if (s.left % fx > 0)
                        s.left -= s.left % fx;
                    if (s.right % fx > 0)
                        s.right += fx - s.right % fx;
                }
                if (reduce && fy >= 2) {
                    if (s.top % fy > 0)
                        s.top -= s.top % fy;
                    if (s.bottom % fy > 0)
                        s.bottom += fy - s.bottom % fy;
                }
                // Must follow the alignment. Here the last block can be cut short at the source's
                // right or bottom border.
                s = s.intersected({0, 0, W, H});
                tile(r, s, affine, TW, out);
            }
        return out;
    }

    void tile(const IRect& r, const IRect& s, bool affine, int TW, std::vector<double>& out)
    {
        // The local image: the window, or its block means.
        const int sw = s.width(), sh = s.height();
        // Rounded up, so a cut block still counts: a window of 10 with blocks of 4 gives 3 means,
        // the last over 2 elements.
        const int lw = reduce ? (sw + fx - 1) / fx : sw, lh = reduce ? (sh + fy - 1) / fy : sh;
        std::vector<double> L(size_t(lw * lh));
        for (int j = 0; j < lh; ++j)
            for (int i = 0; i < lw; ++i) {
                if (!reduce) {
                    L[size_t(j * lw + i)] = double(src[size_t((s.top + j) * W + s.left + i)]);
                    continue;
                }
                // Float blocks sum in single precision, row by row, as the reduction does.
                double sum = 0;
                float fsum = 0;
                int n = 0;
                // Dividing by the counted n, not by fx * fy, keeps the mean of a cut block right.
                // The loops must stay rows first, since the rounding of the float sum depends on
                // the order.
                for (int y = j * fy; y < std::min(sh, j * fy + fy); ++y)
                    for (int x = i * fx; x < std::min(sw, i * fx + fx); ++x, ++n) {
                        sum += double(src[size_t((s.top + y) * W + s.left + x)]);
                        fsum += float(src[size_t((s.top + y) * W + s.left + x)]);
                    }
                L[size_t(j * lw + i)] =
                    std::is_same<T, float>::value ? double(fsum / float(n)) : std::floor(sum / n);
            }
        // Repeats the window's border elements for taps outside it.
        auto at = [&](int i, int j) {
            return L[size_t(std::min(std::max(j, 0), lh - 1) * lw + std::min(std::max(i, 0), lw - 1))];
        };
        // Maps the centre of a target element, hence the added halves.
        auto pos = [&](double x, double y) { return m.map(x + 0.5, y + 0.5); };
        // Rounds halves away from zero: 2.5 gives 3 and -0.5 gives -1. The negated comparison also
        // turns away NaN, and the bound keeps the conversion to an integer defined.
        auto roundAway = [](double v, long long& o) {
            if (!(std::fabs(v) < 2147483647.0))
                return false;
            o = (long long)(v < 0 ? v - 0.5 : v + 0.5);
            return true;
        };
        // The steps come from the mapped centres of the tile's corner elements, not from the
        // matrix entries. Dividing by one less than the count spans first to last centre; a single
        // column or row gets a step of 0 instead of a division by zero.
        const DPoint q0 = pos(r.left, r.top), qx = pos(r.right - 1, r.top), qy = pos(r.left, r.bottom - 1);
        const int cols = r.width(), rows = r.height();
        const double dxx = cols > 1 ? (qx.x - q0.x) / (cols - 1) : 0,
                     dxy = cols > 1 ? (qx.y - q0.y) / (cols - 1) : 0;
        const double dyx = rows > 1 ? (qy.x - q0.x) / (rows - 1) : 0,
                     dyy = rows > 1 ? (qy.y - q0.y) / (rows - 1) : 0;
        // These positions are summed up along the rows and columns, and the rounding errors
        // collect as they do in the kernel. Near a half that decides which element nearest picks,
        // so a direct formula would not be equivalent.
        double rowX = q0.x - 0.5, rowY = q0.y - 0.5;
        for (int y = r.top; y < r.bottom; ++y, rowX += dyx, rowY += dyy) {
            double sx = rowX, sy = rowY;
            for (int x = r.left; x < r.right; ++x, sx += dxx, sy += dxy) {
                double& o = out[size_t(y * TW + x)];
                const DPoint p = pos(x, y);
                if (mode == ResampleMode::Nearest) {
                    // Affine maps use the summed position, perspective ones map every centre,
                    // since their steps are not constant.
                    const double px = affine ? sx : p.x - 0.5, py = affine ? sy : p.y - 0.5;
                    long long i, j;
                    // Both coordinates must round successfully before the indices are used; the
                    // order of the conditions ensures it. Nearest does not reduce, so L has
                    // exactly the window's size and sw is its row length.
                    if (roundAway(px, i) && roundAway(py, j) && i - s.left >= 0 && i - s.left < sw &&
                        j - s.top >= 0 && j - s.top < sh)
                        o = L[size_t((j - s.top) * sw + (i - s.left))];
                    continue;
                }
                // Written as a negated conjunction so that a NaN position is skipped as well.
                // Positions up to one block beyond the source go on, because their footprint may
                // still touch it.
                if (!(p.x <= W + fx && p.y <= H + fy && p.x >= -fx && p.y >= -fy))
                    continue;
                // Subtracting 0.5 turns a position into a sample index: the centre 0.5 is sample
                // 0. The window's origin is taken off in double precision, before narrowing to
                // float, so large coordinates keep their fraction.
                double lxd = p.x - 0.5 - s.left, lyd = p.y - 0.5 - s.top;
                if (reduce) {
                    // Dividing without a further shift puts block i at source index i * fx, its
                    // first element. This is why the quarter-size test aims at 4x.
                    lxd /= fx;
                    lyd /= fy;
                }
                const float lx = float(lxd), ly = float(lyd);
                const int i = int(std::floor(lx)), j = int(std::floor(ly));
                const float tx = lx - std::floor(lx), ty = ly - std::floor(ly);
                if (i < -1 || i > lw || j < -1 || j > lh)
                    continue;
                double v;
                bool edge;
                if (mode == ResampleMode::Bilinear) {
                    // True when a tap would fall outside the window. Bilinear reads i and i + 1,
                    // hence the bound at lw - 1. Only such elements go through the coverage step.
                    edge = !(i >= 0 && i < lw - 1 && j >= 0 && j < lh - 1);
                    if (highPrecision) {
                        const double ex = lxd - std::floor(lxd), ey = lyd - std::floor(lyd);
                        const int ii = int(std::floor(lxd)), jj = int(std::floor(lyd));
                        v = (1 - ex) * (1 - ey) * at(ii, jj) + ex * (1 - ey) * at(ii + 1, jj) +
                            (1 - ex) * ey * at(ii, jj + 1) + ex * ey * at(ii + 1, jj + 1);
                    } else {
                        // The order of the products and sums is part of the rule: regrouping them
                        // can change the last bit of a float result.
                        v = (1.0f - tx) * (1.0f - ty) * float(at(i, j)) +
                            tx * (1.0f - ty) * float(at(i + 1, j)) + (1.0f - tx) * ty * float(at(i, j + 1)) +
                            tx * ty * float(at(i + 1, j + 1));
                    }
                } else {
                    // Bicubic reads i - 1 to i + 2, so it needs one sample before and two after.
                    edge = !(i >= 1 && i < lw - 2 && j >= 1 && j < lh - 2);
                    if (highPrecision) {
                        const double ex = lxd - std::floor(lxd), ey = lyd - std::floor(lyd);
                        const int ii = int(std::floor(lxd)), jj = int(std::floor(lyd));
                        const double wx[4] = {Kd(1 + ex), Kd(ex), Kd(1 - ex), Kd(2 - ex)};
                        const double wy[4] = {Kd(1 + ey), Kd(ey), Kd(1 - ey), Kd(2 - ey)};
                        v = 0;
                        for (int n = 0; n < 4; ++n)
                            for (int k = 0; k < 4; ++k)
                                v += wx[k] * wy[n] * at(ii - 1 + k, jj - 1 + n);
                    } else {
                        // Distances from the position to the four taps, all between 0 and 2. With
                        // tx = 0 the weights are 0, 1, 0, 0.
                        const float wx[4] = {K(1 + tx), K(tx), K(1 - tx), K(2 - tx)};
                        const float wy[4] = {K(1 + ty), K(ty), K(1 - ty), K(2 - ty)};
                        float f = 0;
                        for (int n = 0; n < 4; ++n)
                            for (int k = 0; k < 4; ++k)
                                f += wx[k] * wy[n] * float(at(i - 1 + k, j - 1 + n));
                        v = f;
                    }
                }
                // Coverage fades the result at the source's borders. Affine maps use the fixed
                // scale; a perspective map measures the distance to the next element's position
                // each way, at most 1.
                if (edge) {
                    float fpx, fpy;
                    if (footprint) {
                        fpx = float(gx);
                        fpy = float(gy);
                    } else {
                        const DPoint a = pos(x + 1, y), b = pos(x, y + 1);
                        fpx = float(std::min(1.0, std::hypot(a.x - p.x, a.y - p.y)));
                        fpy = float(std::min(1.0, std::hypot(b.x - p.x, b.y - p.y)));
                    }
                    // The share of an interval of width fp around q that lies within 0 to lim.
                    // With q = 0 and fp = 1 half is outside, giving 0.5. If it sticks out on both
                    // sides only the part beyond lim is deducted. A width that is not positive
                    // leaves a plain inside test.
                    auto cov = [](float q, float fp, float lim) {
                        if (!(fp > 0))
                            return q >= 0 && q <= lim ? 1.0f : 0.0f;
                        const float lo = q - fp / 2, hi = q + fp / 2;
                        const float outside = hi > lim ? (hi - lim) / fp : lo < 0 ? -lo / fp : 0.0f;
                        return 1 - outside < 0 ? 0.0f : std::min(1.0f, 1 - outside);
                    };
                    const float c = cov(float(p.x), fpx, float(W)) * cov(float(p.y), fpy, float(H));
                    v = highPrecision ? double(c) * v : double(c * float(v));
                }
                // Stored without rounding or clamping, so the caller must clamp bicubic values
                // itself before comparing.
                if (highPrecision) {
                    o = v;
                    continue;
                }
                const float f = float(v);
                // Bicubic clamps because it overshoots. Bilinear weights are not negative and sum
                // to about 1, so its result stays in the samples' range and floats beyond [0, 1]
                // pass through. Integers round to nearest: 254.6 + 0.5 is cut to 255.
                if (std::is_same<T, float>::value)
                    o = mode == ResampleMode::Bicubic ? std::min(1.0f, std::max(0.0f, f)) : f;
                else if (mode == ResampleMode::Bilinear)
                    o = double(T(std::uint32_t(std::int32_t(f < 0 ? f - 0.5f : f + 0.5f))));
                else
                    o = std::min(fullScale<T>(),
                                 std::max(0.0, std::trunc(double(f < 0 ? f - 0.5f : f + 0.5f))));
            }
        }
    }
};

// Builds a rotation with separate scales and a move; kind 1 adds perspective. The scales cover
// enlargements as well as shrinks strong enough for the block reduction.
DAffineTransform randomTransform(std::mt19937& rng, int kind)
{
    std::uniform_real_distribution<double> angle(0, 6.283), scale(0.15, 3.0), move(-40, 40),
        persp(-2e-3, 2e-3);
    const double a = angle(rng), sx = scale(rng), sy = scale(rng);
    DAffineTransform m(sx * std::cos(a), sx * std::sin(a), 0, -sy * std::sin(a), sy * std::cos(a), 0,
                       move(rng) + 50, move(rng) + 50, 1);
    if (kind == 1) {
        // On a 170 by 140 target the divisor stays above 1 - 0.34 - 0.28 = 0.38, so these maps do
        // not pass through infinity. A separate test covers that.
        m.m13 = persp(rng);
        m.m23 = persp(rng);
    }
    return m;
}

} // namespace

// Each render is compared twice: with the single-precision model for exact equality, and with the
// double-precision one to measure how far the kernels stray from the ideal value.
TYPED_TEST(TransformedChannelTyped, KernelsMatchTheRulesOnRandomTransforms)
{
    using T = TypeParam;
    std::mt19937 rng(7);
    const int W = 150, H = 110, TW = 170, TH = 140;
    const std::vector<T> src = randomImage<T>(W, H, rng);
    const auto source = makeChannel<T>(W, H, src);
    double worst[3] = {0, 0, 0};
    // Even cases are affine and odd ones perspective, twelve of each.
    for (int n = 0; n < 24; ++n) {
        const DAffineTransform m = randomTransform(rng, n % 2);
        // The left and top edges range from -10 to 29, so some rectangles begin outside the target
        // and have to be clipped.
        const IRect rect(int(rng() % 40) - 10, int(rng() % 40) - 10, TW - int(rng() % 30),
                         TH - int(rng() % 30));
        for (ResampleMode mode : kModes) {
            SCOPED_TRACE(::testing::Message() << "case " << n << " mode " << int(mode));
            auto target = makeChannel<T>(TW, TH, {});
            ASSERT_TRUE(render<T>(*source, *target, rect, m, mode));
            const std::vector<T> got = contents<T>(*target);
            Reference<T> ref{src, W, H, m, {}, source->rect(), mode};
            const std::vector<double> expect = ref.run(TW, TH, rect);
            // Counts every differing element but reports the first three, which keeps the log
            // readable when a whole tile is wrong.
            int bad = 0;
            for (size_t k = 0; k < got.size(); ++k)
                if (double(got[k]) != expect[k] && ++bad < 4)
                    ADD_FAILURE() << "element " << k % TW << "," << k / TW << ": " << double(got[k]) << " vs "
                                  << expect[k];
            // Nearest copies elements without arithmetic, so it has no deviation to measure.
            if (mode == ResampleMode::Nearest)
                continue;
            Reference<T> exact{src, W, H, m, {}, source->rect(), mode};
            exact.highPrecision = true;
            const std::vector<double> precise = exact.run(TW, TH, rect);
            for (size_t k = 0; k < got.size(); ++k) {
                double e = precise[k];
                if (mode == ResampleMode::Bicubic)
                    e = std::min(fullScale<T>(), std::max(0.0, e));
                worst[int(mode)] = std::max(worst[int(mode)], std::fabs(double(got[k]) - e) / fullScale<T>());
            }
        }
    }
    std::printf("largest deviation from double precision, in full scale: bilinear %.3g, bicubic %.3g\n",
                worst[1], worst[2]);
    // Integer results round to the nearest element: at most half a step plus single-precision noise.
    const double step = std::is_same<T, float>::value ? 0.0 : 0.5 / fullScale<T>();
    EXPECT_LE(worst[1], step + 1e-5);
    EXPECT_LE(worst[2], step + 1e-5);
}

// Progress is counted in target elements, and both numbers must equal the rectangle's area: 187 *
// 165 = 30855 here. A total that count never reaches would leave a progress display unfinished.
TEST(TransformedChannel, ProgressTotalsAndCancel)
{
    std::mt19937 rng(9);
    const int W = 200, H = 200;
    const auto source = makeChannel<std::uint8_t>(W, H, randomImage<std::uint8_t>(W, H, rng));
    for (ResampleMode mode : kModes) {
        SCOPED_TRACE(int(mode));
        ProgressData progress;
        progress.simple = true;
        auto target = makeChannel<std::uint8_t>(W, H, {});
        const IRect rect(3, 5, 190, 170);
        EXPECT_TRUE(render<std::uint8_t>(*source, *target, rect, scaleMove(0.9, 0.9, 4, 2), mode, &progress));
        EXPECT_EQ(progress.total.load(), rect.area());
        EXPECT_EQ(progress.count.load(), rect.area());

        // A uniform source fills at once: nearest and bicubic count one step, bilinear none.
        ProgressData uniform;
        uniform.simple = true;
        // Never filled, so the channel is uniform and takes the shortcut.
        auto flat = makeChannel<std::uint8_t>(W, H, {});
        EXPECT_TRUE(
            render<std::uint8_t>(*flat, *target, IRect(10, 10, 50, 50), DAffineTransform(), mode, &uniform));
        EXPECT_EQ(uniform.total.load(), mode == ResampleMode::Bilinear ? 0 : 1);
        EXPECT_EQ(uniform.count.load(), mode == ResampleMode::Bilinear ? 0 : 1);

        // Cancelled from the start: the first tile with work is finished, then the walk stops.
        ProgressData cancel;
        // Set before the call, so the first look at the flag already finds it.
        cancel.cancel = true;
        const std::uint8_t nine = 9;
        // The 9 makes cleared elements distinguishable from untouched ones.
        target->fillRect(target->rect(), &nine);
        EXPECT_FALSE(
            render<std::uint8_t>(*source, *target, target->rect(), DAffineTransform(), mode, &cancel));
        const std::vector<std::uint8_t> got = contents<std::uint8_t>(*target);
        bool firstHasData = false;
        for (int y = 0; y < 64; ++y)
            for (int x = 0; x < 64; ++x)
                firstHasData |= got[size_t(y * W + x)] != 0;
        EXPECT_TRUE(firstHasData);
        // These rows read 0 and not 9, so the rectangle is cleared before the walk begins. A
        // cancelled render leaves background in the tiles it did not reach, and returns false.
        for (int y = 64; y < H; ++y)
            for (int x = 0; x < W; ++x)
                ASSERT_EQ(got[size_t(y * W + x)], 0) << x << "," << y;
    }
}

// The first map divides by 0.02 * x - 0.5, which is 0 at x = 25; the last by x + y - 60. The third
// has no such line, but its positions soon pass the range of 32-bit integers. The point is that no
// write strays, whatever the positions become.
TEST(TransformedChannel, ProjectiveThroughInfinityStaysInsideTheRectangle)
{
    std::mt19937 rng(12);
    const int W = 90, H = 80;
    const auto source = makeChannel<std::uint16_t>(W, H, randomImage<std::uint16_t>(W, H, rng));
    // w = 0 crosses the target: positions there are infinite or flip sign.
    const DAffineTransform maps[] = {
        DAffineTransform(1, 0, 0.02, 0, 1, 0, 0, 0, -0.5),
        DAffineTransform(1, 0.3, -0.05, 0.2, 1, 0.04, 5, 5, 1),
        DAffineTransform(1e9, 0, 0, 0, 1e9, 0, -1e10, 0, 1),
        DAffineTransform(1, 0, 1, 0, 1, 1, 0, 0, -60),
    };
    const std::uint16_t seven = 7;
    // Leaves a border of untouched elements on all four sides and cuts through tiles, so a stray
    // write shows up as a changed 7.
    const IRect rect(7, 3, 83, 71);
    for (const DAffineTransform& m : maps)
        for (ResampleMode mode : kModes) {
            auto target = makeChannel<std::uint16_t>(100, 75, {});
            target->fillRect(target->rect(), &seven);
            // The return value and the elements inside the rectangle are not checked, as positions
            // near infinity have no result worth fixing.
            render<std::uint16_t>(*source, *target, rect, m, mode);
            const std::vector<std::uint16_t> got = contents<std::uint16_t>(*target);
            for (int y = 0; y < 75; ++y)
                for (int x = 0; x < 100; ++x)
                    if (!rect.contains(IPoint(x, y))) {
                        ASSERT_EQ(got[size_t(y * 100 + x)], 7) << x << "," << y;
                    }
        }
}

// The vector rows of the bilinear and bicubic kernels (four pixels, and eight bilinear ones where
// the processor has AVX2) against their element path: rotations, shrinks with and without the box
// pre-reduction, enlargements (one onto whole samples), target rectangles starting inside a group of four, a
// perspective map (element path only); floats with NaN, infinities and values outside [0, 1]. The same bits,
// but for the sign of a NaN, whose operand the compiler chooses.
TYPED_TEST(TransformedChannelTyped, FilteredVectorRowsStoreWhatTheElementPathStores)
{
    using T = TypeParam;
    std::mt19937 rng(31);
    const int w = 180, h = 150;
    std::vector<T> src = randomImage<T>(w, h, rng);
    if constexpr (std::is_same<T, float>::value) {
        // Set well inside the image, so that taps reach them in inner groups of pixels as well.
        // NaN and infinity spread to every result whose kernel touches them.
        src[size_t(70) * w + 80] = std::numeric_limits<float>::quiet_NaN();
        src[size_t(30) * w + 40] = std::numeric_limits<float>::infinity();
        src[size_t(100) * w + 90] = 2.5f;
        src[size_t(101) * w + 91] = -1.5f;
    }
    const auto source = makeChannel<T>(w, h, src);
    const double a = 0.5, c = std::cos(a), s = std::sin(a);
    const double c30 = std::cos(M_PI / 6), s30 = std::sin(M_PI / 6);
    const struct {
        DAffineTransform m;
        IRect rect;
    } cases[] = {
        {DAffineTransform(c, s, 0, -s, c, 0, 40, -30, 1), IRect(0, 0, 200, 170)},
        {scaleMove(2, 2, 0, 0), IRect(0, 0, 90, 75)},
        {scaleMove(1.5, 1.25, -3, 2), IRect(3, 1, 121, 118)},
        {scaleMove(0.37, 0.41, 5, 7), IRect(1, 2, 199, 190)},
        // Every other position on a whole sample: fractions of 0, where a tap distance is 1.
        {scaleMove(0.5, 0.5, 0.25, 0.25), IRect(0, 0, 200, 190)},
        {DAffineTransform(2 * c, 2 * s, 0, -2 * s, 2 * c, 0, 60, 10, 1), IRect(0, 0, 100, 90)},
        {DAffineTransform(1, 0.02, 1e-4, 0.03, 1, 5e-5, 10, 10, 1), IRect(0, 0, 160, 140)},
        // Reductions by factors that are not powers of two, alone and beside one that is: a
        // shrink by 3.2 and 4.5 x 2.5, and a rotation by 30 degrees with a quarter scale, whose
        // rounding gives factors 4 and 3.
        {scaleMove(3.2, 3.2, 1, 2), IRect(0, 0, 64, 52)},
        {scaleMove(4.5, 2.5, -2, 3), IRect(0, 0, 48, 64)},
        {DAffineTransform(4 * c30, 4 * s30, 0, -4 * s30, 4 * c30, 0, 60, -20, 1), IRect(0, 0, 64, 64)},
    };
    for (ResampleMode mode : {ResampleMode::Bilinear, ResampleMode::Bicubic})
        for (const auto& k : cases) {
            // Road 0 is the widest the processor runs, 1 the four-pixel rows, 2 the element path.
            std::vector<T> out[3];
            // Both switches are set on every pass, so road 0 also clears whatever the case before
            // it left.
            for (int road = 0; road < 3; ++road) {
                DataStorage::forceSse2ResampleRows(road == 1);
                DataStorage::Simd::forceScalarRows(road == 2);
                auto target = makeChannel<T>(210, 200, {});
                EXPECT_TRUE(render<T>(*source, *target, k.rect, k.m, mode));
                out[road] = contents<T>(*target);
            }
            // Cleared before the comparison: a failing ASSERT returns from the test at once and
            // would otherwise leave the slower rows forced for the tests that follow.
            DataStorage::forceSse2ResampleRows(false);
            DataStorage::Simd::forceScalarRows(false);
            for (int road = 0; road < 2; ++road)
                for (size_t i = 0; i < out[2].size(); ++i) {
                    // Two NaNs count as equal. Everything else is compared by bytes, which is
                    // stricter than ==, because it also tells 0 from -0.
                    const bool nans = std::isnan(double(out[road][i])) && std::isnan(double(out[2][i]));
                    ASSERT_TRUE(nans || std::memcmp(&out[road][i], &out[2][i], sizeof(T)) == 0)
                        << "mode " << int(mode) << " road " << road << " at " << i << " map " << k.m.m11
                        << " " << k.m.m12 << " " << k.m.m31;
                }
        }
}

// The sixteen- and eight-pixel bicubic rows against the four-pixel rows and the element path on a
// source of many tiles: the benchmark's rotation by 30 degrees with shrinks by 2, 3 and 4
// (reductions by powers of two and not), a rotated enlargement, target rectangles cutting tiles
// and groups of sixteen; integers clamped at both ends of their range, floats with and without the clamp to
// [0, 1], NaN and values outside it. The same bits, but for the sign of a NaN.
TYPED_TEST(TransformedChannelTyped, WideBicubicRowsStoreWhatTheElementPathStores)
{
    using T = TypeParam;
    std::mt19937 rng(47);
    const int w = 530, h = 470, tw = 230, th = 210;
    std::vector<T> src = randomImage<T>(w, h, rng);
    if constexpr (std::is_same<T, float>::value) {
        // Scatters whole numbers from -3 to 3, so many kernels see values on both sides of [0, 1]
        // and the clamp has work to do.
        for (int k = 0; k < 400; ++k)
            src[rng() % src.size()] = float(int(rng() % 7) - 3);
        src[size_t(200) * w + 260] = std::numeric_limits<float>::quiet_NaN();
        src[size_t(120) * w + 300] = -std::numeric_limits<float>::infinity();
    }
    const auto source = makeChannel<T>(w, h, src);
    // Rotates and scales by the same factor both ways. k counts source elements per target
    // element, so 4 shrinks and 0.8 enlarges.
    auto rotated = [&](double degrees, double k, double dx, double dy) {
        const double a = degrees * M_PI / 180.0, c = std::cos(a), s = std::sin(a);
        return DAffineTransform(c * k, s * k, 0, -s * k, c * k, 0, dx, dy, 1);
    };
    const struct {
        DAffineTransform m;
        IRect rect;
    } cases[] = {
        {rotated(30, 4, 150, -180), IRect(0, 0, 230, 210)},
        {rotated(30, 4, 150, -180), IRect(5, 3, 203, 197)},
        {rotated(-30, 2, 30, 150), IRect(1, 0, 230, 190)},
        {rotated(30, 3, 100, -100), IRect(7, 9, 221, 200)},
        {rotated(75, 2.5, 400, -50), IRect(0, 2, 230, 210)},
        {rotated(10, 0.8, 60, 40), IRect(3, 3, 229, 207)},
    };
    // Differs from the 0 of a new target, so an element written as background can be told from one
    // that was never written.
    const T background = T(std::is_same<T, float>::value ? 0.25 : 9);
    // Integer results are clamped to their range in any case, so the run without the clamp is for
    // floats alone.
    for (const bool clamp : {true, false}) {
        if (!clamp && !std::is_same<T, float>::value)
            continue;
        for (const auto& k : cases) {
            // Road 0 is the widest the processor runs, 1 the four-pixel rows, 2 the element path,
            // 3 the eight-pixel rows.
            std::vector<T> out[4];
            for (int road = 0; road < 4; ++road) {
                DataStorage::forceSse2ResampleRows(road == 1);
                DataStorage::Simd::forceScalarRows(road == 2);
                forceAvx2TransformRows(road == 3);
                auto target = makeChannel<T>(tw, th, {});
                // Calls the kernel directly, since render() offers no way to choose the background
                // or the clamp.
                EXPECT_TRUE(resampleBicubic<T>(source.get(), target.get(), source->rect(), k.rect, k.m,
                                               nullptr, background, clamp));
                out[road] = contents<T>(*target);
            }
            DataStorage::forceSse2ResampleRows(false);
            DataStorage::Simd::forceScalarRows(false);
            forceAvx2TransformRows(false);
            // Road 2, the element path, is the standard for the other three.
            for (int road : {0, 1, 3})
                for (size_t i = 0; i < out[2].size(); ++i) {
                    // The sign of a NaN may differ between the roads, so it is left out of the
                    // byte comparison.
                    const bool nans = std::isnan(double(out[road][i])) && std::isnan(double(out[2][i]));
                    ASSERT_TRUE(nans || std::memcmp(&out[road][i], &out[2][i], sizeof(T)) == 0)
                        << "road " << road << " clamp " << clamp << " at " << i % tw << "," << i / tw
                        << " map " << k.m.m11 << " " << k.m.m12 << " " << k.m.m31;
                }
        }
    }
}

// The block means of the shrinks read straight from the source's tiles against those of a copy
// of each cell: a source whose size is no multiple of the tiles' or of the blocks' (narrower last
// blocks, fewer rows in the last row of blocks), with uniform tiles among mixed ones, shrinks by
// four across and 1 to 64 down (counts that are powers of two and not), the rotation by 30 degrees at a
// quarter and a factor of three (the copy's road only); bilinear and bicubic.
TEST(TransformedChannel, ShrinkMeansFromTheTilesMatchThoseOfTheCopy)
{
    std::mt19937 rng(53);
    // 725 = 11 * 64 + 21 and 651 = 10 * 64 + 11, so the last tiles are partial. Blocks of four
    // leave 1 column and 3 rows over.
    const int w = 725, h = 651;
    std::vector<std::uint8_t> src = randomImage<std::uint8_t>(w, h, rng);
    // Columns 192 to 383 and rows 128 to 319 are exactly three by three whole tiles. Off the
    // multiples of 64 the constant area would leave mixed tiles along its border.
    for (int y = 128; y < 320; ++y)
        for (int x = 192; x < 384; ++x)
            src[size_t(y) * w + x] = 77;
    const auto source = makeChannel<std::uint8_t>(w, h, src);
    const double a = M_PI / 6, c = std::cos(a), s = std::sin(a);
    // The unrotated targets are sized to reach the source's right and bottom ends: 182 * 4 = 728
    // passes 725, and 11 * 64 = 704 passes 651. That brings the cut blocks into play. Fractional
    // scales truncate, so 5.5 averages 5 rows.
    const struct {
        DAffineTransform m;
        ISize size;
    } cases[] = {
        {DAffineTransform(4 * c, 4 * s, 0, -4 * s, 4 * c, 0, 300, -250, 1), ISize(200, 190)},
        {DAffineTransform(4 * c, 4 * s, 0, -4 * s, 4 * c, 0, 330, -230, 1), ISize(131, 97)},
        {scaleMove(4, 1, 0, 0), ISize(190, 660)},
        {scaleMove(4, 2, 1, 0), ISize(185, 330)},
        {scaleMove(4.2, 4.1, 0, 0), ISize(175, 165)},
        {scaleMove(4, 8, 0, 3), ISize(183, 85)},
        {scaleMove(4, 16, 0, 0), ISize(182, 41)},
        {scaleMove(4, 64, 0, 0), ISize(182, 11)},
        {scaleMove(4, 3, 0, 0), ISize(182, 218)},
        {scaleMove(4, 5.5, 2, 1), ISize(182, 119)},
        {scaleMove(4, 48, 0, 0), ISize(182, 14)},
        {scaleMove(3, 4, 0, 0), ISize(242, 163)},
    };
    for (ResampleMode mode : {ResampleMode::Bilinear, ResampleMode::Bicubic})
        for (const auto& k : cases) {
            std::vector<std::uint8_t> out[2];
            for (int road = 0; road < 2; ++road) {
                // Road 1 forces the means to be taken from a copy of each cell, road 0 leaves the
                // choice to the renderer.
                forceCopiedCellReduction(road == 1);
                auto target = makeChannel<std::uint8_t>(k.size.width, k.size.height, {});
                EXPECT_TRUE(render<std::uint8_t>(*source, *target, target->rect(), k.m, mode));
                out[road] = contents<std::uint8_t>(*target);
            }
            forceCopiedCellReduction(false);
            // Byte sums are exact in any order, so both roads must agree completely and no
            // tolerance is needed.
            for (size_t i = 0; i < out[0].size(); ++i)
                ASSERT_EQ(out[0][i], out[1][i])
                    << "mode " << int(mode) << " at " << i % size_t(k.size.width) << ","
                    << i / size_t(k.size.width) << " map " << k.m.m11 << " " << k.m.m22;
        }
}
