// The shape rasterisers, the feather and the mode merge against flat-array references written
// from their rules: pixel bounds, 81-sample coverage, the outline-and-flood polygon fill with its
// antialiased edge, and the byte arithmetic of the three merging modes.

#include "product/tools/ShapeRaster.h"

#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/GaussianBlurChannel.h"
#include "support/AllocationFailure.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <random>
#include <vector>

namespace {

using namespace Zenfa;
using Zenfa::DataStorage::DataChannel;

using Bytes = std::vector<std::uint8_t>;

Bytes bytes(const DataChannel& c, IRect r = IRect())
{
    // An empty rectangle stands for the whole channel. The bytes are packed row by row without
    // gaps, so the tests find pixel (x, y) at y * width + x.
    if (r.isEmpty())
        r = c.rect();
    Bytes out(std::size_t(r.width()) * r.height());
    DataStorage::getData(c, r, out.data(), unsigned(r.width()), 1);
    return out;
}

std::uint8_t byteOf(int inside81)
{
    // Rounds to nearest: 40 of 81 samples give 125.93, stored as 126, while 0 and 81 samples give
    // exactly 0 and 255.
    return std::uint8_t(std::lround(inside81 * 255.0 / 81.0));
}

// ---- Rectangle -----------------------------------------------------------------------------

TEST(ShapeRaster, RectanglePixelBounds)
{
    struct Case {
        DRect r;
        IRect expected;
    };
    // Left and top are rounded down and right and bottom to the nearest integer, then all are
    // clipped to the document: 20.7 .. 40.5 covers rows 20 to 40, so the bottom, which is
    // exclusive, is 41.
    const Case cases[] = {
        {DRect(10.2, 20.7, 30.4, 40.5), IRect(10, 20, 30, 41)},
        {DRect(-5.0, -5.0, 3.2, 2.6), IRect(0, 0, 3, 3)},
        {DRect(90.0, 50.0, 250.0, 70.0), IRect(90, 50, 100, 70)},
        {DRect(-0.7, 3.0, 0.2, 3.4), IRect(0, 3, 0, 3)},         // 0 .. 0: nothing
        {DRect(120.0, 10.0, 130.0, 20.0), IRect()},              // off the document
        {DRect(-1e12, -1e12, 1e12, 1e12), IRect(0, 0, 100, 80)}, // far out, clipped
    };
    for (const Case& c : cases) {
        DataChannel ch(ISize(100, 80), DataStorage::TypeU8);
        DataStorage::ProgressData progress;
        const IRect changed = rasteriseRectangle(ch, c.r, &progress);
        // A rectangle that covers no pixel must be reported as the default rectangle, not as an
        // empty one at some position, so 0,3,0,3 is replaced before the comparison.
        const IRect want = c.expected.isEmpty() ? IRect() : c.expected;
        EXPECT_EQ(changed, want) << c.r.x1 << "," << c.r.y1;
        Bytes expected(100 * 80, 0);
        for (int y = want.top; y < want.bottom; ++y)
            for (int x = want.left; x < want.right; ++x)
                expected[y * 100 + x] = 255;
        EXPECT_EQ(bytes(ch), expected);
    }
}

// ---- Ellipse -------------------------------------------------------------------------------

// What a pixel of an antialiased ellipse holds, from its centre and 81 samples.
Bytes ellipseReference(ISize size, const DRect& r, bool antialias)
{
    Bytes out(std::size_t(size.width) * size.height, 0);
    // Pixels outside these bounds stay 0, even where a sample in them would fall inside the
    // ellipse, because the bounds are rounded and clipped first.
    const IRect b = shapePixelBounds(r, size);
    // Centre and radii are worked out in double and then narrowed to float, and the samples are
    // tested in float. The results are compared byte for byte, so another precision here could
    // flip a sample on the edge.
    const float cx = float((r.x1 + r.x2) / 2), cy = float((r.y1 + r.y2) / 2);
    const float rx = float((r.x2 - r.x1) / 2), ry = float((r.y2 - r.y1) / 2);
    const auto in = [&](float x, float y, float ax, float ay) {
        const float u = (x - cx) / ax, v = (y - cy) / ay;
        return u * u + v * v <= 1.0f;
    };
    // 0.71 is just over half the diagonal of a pixel. A centre inside the ellipse shrunk by it
    // counts as full, one outside the ellipse grown by it as empty, and only the ring between is
    // sampled. The minimum keeps the shrunk radii from going negative. If one becomes 0, the
    // division gives infinity or NaN, the test fails and the pixel is sampled.
    const float m = std::min({rx, ry, 0.71f});
    for (int y = b.top; y < b.bottom; ++y) {
        for (int x = b.left; x < b.right; ++x) {
            const float px = float(x) + 0.5f, py = float(y) + 0.5f;
            std::uint8_t v = 0;
            if (!antialias) {
                v = in(px, py, rx, ry) ? 255 : 0;
            } else if (in(px, py, rx - m, ry - m)) {
                v = 255;
            } else if (in(px, py, rx + m, ry + m)) {
                int n = 0;
                // The samples are the centres of a 9 by 9 grid in the pixel, from 1/18 to 17/18.
                // The middle one, 9/18, is the pixel's own centre.
                for (int j = 0; j < 9; ++j)
                    for (int i = 0; i < 9; ++i)
                        n += in(float(x) + float(2 * i + 1) / 18.0f, float(y) + float(2 * j + 1) / 18.0f, rx,
                                ry);
                v = byteOf(n);
            }
            out[std::size_t(y) * size.width + x] = v;
        }
    }
    return out;
}

TEST(ShapeRaster, SeededRandomEllipsesMatchTheReference)
{
    std::mt19937 random(917);
    // The positions reach past the document on each side, so some ellipses are clipped or miss it,
    // and the smallest extents are thinner than a pixel and may hit no centre.
    std::uniform_real_distribution<double> pos(-60.0, 260.0), extent(0.2, 180.0);
    const ISize size(233, 171);
    for (int n = 0; n < 50; ++n) {
        const double x = pos(random), y = pos(random);
        const DRect r(x, y, x + extent(random), y + extent(random));
        for (const bool aa : {false, true}) {
            DataChannel ch(size, DataStorage::TypeU8);
            const IRect changed = rasteriseEllipse(ch, r, aa, nullptr);
            const Bytes expected = ellipseReference(size, r, aa);
            ASSERT_EQ(bytes(ch), expected) << "ellipse " << n << (aa ? " antialiased" : "");
            // An ellipse that sets no pixel must report an empty rectangle even if its bounds are
            // not empty. Once a single pixel is set, the whole bounds are reported, not the
            // tighter box of the set pixels.
            const bool any =
                std::count(expected.begin(), expected.end(), 0) != std::ptrdiff_t(expected.size());
            EXPECT_EQ(changed.isEmpty(), !any) << n;
            if (any) {
                EXPECT_EQ(changed, shapePixelBounds(r, size));
            }
        }
    }
}

TEST(ShapeRaster, LargeEllipsesMatchTheReference)
{
    std::mt19937 random(31337);
    std::uniform_real_distribution<double> pos(-300.0, 600.0), extent(100.0, 1200.0);
    const ISize size(700, 500);
    for (int n = 0; n < 8; ++n) {
        const double x = pos(random), y = pos(random);
        const DRect r(x, y, x + extent(random), y + extent(random));
        DataChannel ch(size, DataStorage::TypeU8);
        rasteriseEllipse(ch, r, true, nullptr);
        ASSERT_EQ(bytes(ch), ellipseReference(size, r, true)) << "ellipse " << n;
    }
}

TEST(ShapeRaster, AntialiasedEllipseEdgesAreMultiplesOf255Over81)
{
    const ISize size(128, 128);
    DataChannel ch(size, DataStorage::TypeU8);
    rasteriseEllipse(ch, DRect(10.3, 20.1, 100.7, 90.6), true, nullptr);
    const Bytes b = bytes(ch);
    EXPECT_EQ(b[55 * 128 + 55], 255); // well inside
    EXPECT_EQ(b[2 * 128 + 2], 0);     // well outside
    // Edge pixels are counted so that the check cannot pass by finding none. The allowed values
    // are the rounded steps 3, 6, 9 and so on up to 252 for 80 samples.
    int edge = 0;
    for (const std::uint8_t v : b) {
        if (v == 0 || v == 255)
            continue;
        ++edge;
        bool multiple = false;
        for (int n = 1; n < 81; ++n)
            multiple = multiple || v == byteOf(n);
        EXPECT_TRUE(multiple) << int(v);
    }
    EXPECT_GT(edge, 100);
}

TEST(ShapeRaster, CancelledEllipseReportsNothing)
{
    DataChannel ch(ISize(200, 200), DataStorage::TypeU8);
    DataStorage::ProgressData progress;
    progress.cancel = true;
    for (const bool aa : {false, true})
        EXPECT_TRUE(rasteriseEllipse(ch, DRect(5, 5, 190, 190), aa, &progress).isEmpty());
}

// ---- Polygon -------------------------------------------------------------------------------

// The polygon fill by its rules in document coordinates: outline cells, a flood of the outside
// from the widened box's corner, coverage along the outline.
struct PolygonReference {
    // The box is half-open, X0 to X1 and Y0 to Y1, and the grid adds a ring one cell wide around
    // it, hence the + 2 in W and H. In g, 1 is a cell not reached yet, 0 the outside, and 255 the
    // outline and later the inside. Antialiasing then puts values between into it.
    long long X0, Y0, X1, Y1, W, H;
    std::vector<int> g;
    int& at(long long x, long long y) { return g[std::size_t((y - (Y0 - 1)) * W + (x - (X0 - 1)))]; }

    static long long rq(long long n, long long d)
    {
        // Halves round up. The callers pass magnitudes and apply the sign afterwards, so a half
        // step always moves away from the segment's start, whichever way it runs.
        return (long long)std::floor(double(n) / double(d) + 0.5);
    }

    // The cells after the first of the segment a -> b.
    static std::vector<std::pair<long long, long long>> walk(long long x0, long long y0, long long x1,
                                                             long long y1)
    {
        std::vector<std::pair<long long, long long>> out;
        // One cell per step on the longer axis: (0, 0) to (4, 2) gives (1, 1), (2, 1), (3, 2), (4,
        // 2). The way back passes (3, 1) instead of (3, 2), so the direction matters, and the
        // antialiasing has to walk each segment the same way as the outline did. Equal ends give
        // no cells.
        const long long dx = x1 - x0, dy = y1 - y0, n = std::max(std::llabs(dx), std::llabs(dy));
        for (long long i = 1; i <= n; ++i) {
            if (std::llabs(dx) >= std::llabs(dy))
                out.push_back({x0 + (dx < 0 ? -i : i),
                               y0 + (dy < 0 ? -1 : 1) * rq(i * std::llabs(dy), std::llabs(dx))});
            else
                out.push_back({x0 + (dx < 0 ? -1 : 1) * rq(i * std::llabs(dx), std::llabs(dy)),
                               y0 + (dy < 0 ? -i : i)});
        }
        return out;
    }

    Bytes run(ISize size, const std::vector<DPoint>& pts, bool aa, IRect& changed)
    {
        // The box reaches at least one unit past the first point, so it is never empty, even if
        // all points coincide.
        double mnx = pts[0].x, mny = pts[0].y, mxx = mnx + 1, mxy = mny + 1;
        for (const DPoint& p : pts) {
            mnx = std::min(mnx, p.x);
            mny = std::min(mny, p.y);
            mxx = std::max(mxx, p.x + 0.00001);
            mxy = std::max(mxy, p.y + 0.00001);
        }
        // The casts cut toward zero, here and for the outline points below, so that each outline
        // cell lies inside the box. Points from 10 to 20 give X0 = 10 and X1 = 21.
        X0 = (long long)mnx;
        Y0 = (long long)mny;
        X1 = (long long)(mxx + 1);
        Y1 = (long long)(mxy + 1);
        W = X1 - X0 + 2;
        H = Y1 - Y0 + 2;
        g.assign(std::size_t(W * H), 1);
        std::vector<std::pair<long long, long long>> c;
        for (const DPoint& p : pts)
            c.push_back({(long long)p.x, (long long)p.y});
        const std::size_t n = c.size();
        // A walk leaves out its first cell, so if all points fall into one cell no walk marks
        // anything, and this is the only mark.
        at(c.back().first, c.back().second) = 255;
        for (std::size_t k = 0; k < n; ++k) {
            // For k = 0 the segment runs from the last point to the first and closes the outline.
            // If the list already repeats its first point, that segment has no cells.
            const auto a = c[(k + n - 1) % n], b = c[k];
            for (const auto& q : walk(a.first, a.second, b.first, b.second))
                at(q.first, q.second) = 255;
        }
        // Flood by a stack: the reachable set is the same as breadth-first.
        std::vector<std::pair<long long, long long>> stack{{X0 - 1, Y0 - 1}};
        // The corner lies in the added ring, which the outline never enters. The ring joins
        // everything around the shape, so one start reaches the whole outside.
        at(X0 - 1, Y0 - 1) = 0;
        while (!stack.empty()) {
            const auto p = stack.back();
            stack.pop_back();
            // Only the four direct neighbours are visited. The outline may step diagonally, and a
            // flood that moved diagonally too would leak through between two such cells.
            const long long nb[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};
            for (const auto& d : nb) {
                const long long x = p.first + d[0], y = p.second + d[1];
                if (x < X0 - 1 || y < Y0 - 1 || x > X1 || y > Y1 || at(x, y) != 1)
                    continue;
                // The cell is cleared when it is pushed, not when it is taken off, so that no cell
                // gets onto the stack twice.
                at(x, y) = 0;
                stack.push_back({x, y});
            }
        }
        // What the flood did not reach is enclosed by the outline and becomes inside, whatever the
        // direction of the points around it.
        for (int& v : g)
            v = v == 1 ? 255 : v;
        if (aa) {
            for (std::size_t k = 0; k < n; ++k) {
                const auto a = c[(k + n - 1) % n], b = c[k];
                if (a == b)
                    continue;
                const long long dx = b.first - a.first, dy = b.second - a.second;
                const bool longX = std::llabs(dx) >= std::llabs(dy);
                const auto cells = walk(a.first, a.second, b.first, b.second);
                // The two end cells are not sampled, so a segment needs at least one cell between
                // them. Shorter ones still get their start cell averaged below.
                if (cells.size() >= 2) {
                    // Side of (x, y) against the line through the end pixels' centres, in exact
                    // rationals: (x, y) in 18ths, the line's intercept in quarters.
                    const auto side = [&](__int128 x18, __int128 y18) {
                        // Integers keep the side exact, so a sample on the line gives 0 and not a
                        // rounding error. For (0, 0) to (4, 2), c4 is 9 - 5 = 4, and the centre of
                        // the first cell, (9, 9) in 18ths, gives 72 - 36 - 36 = 0.
                        const __int128 c4 = longX ? __int128(2 * b.first + 1) * (2 * a.second + 1) -
                                                        __int128(2 * a.first + 1) * (2 * b.second + 1)
                                                  : __int128(2 * b.second + 1) * (2 * a.first + 1) -
                                                        __int128(2 * a.second + 1) * (2 * b.first + 1);
                        // longX: dx y - dy x - c; else dy x - dx y - c (times 36).
                        const __int128 d = longX ? 2 * __int128(dx) * y18 - 2 * __int128(dy) * x18 - 9 * c4
                                                 : 2 * __int128(dy) * x18 - 2 * __int128(dx) * y18 - 9 * c4;
                        return d > 0 ? 1 : (d < 0 ? -1 : 0);
                    };
                    for (std::size_t i = 0; i + 1 < cells.size(); ++i) {
                        const long long L = longX ? cells[i].first : cells[i].second;
                        // L runs along the longer axis and S across it, so that the code below
                        // serves both flat and steep segments.
                        const long long S = longX ? cells[i].second : cells[i].first;
                        const auto cell = [&](long long s) -> int& { return longX ? at(L, s) : at(s, L); };
                        // The neighbour across the line that is not full marks the outside, and S
                        // - 1 is tried first. If both are full, the line runs through the inside,
                        // as where a polygon crosses itself, and is skipped so that no seam
                        // appears there.
                        long long ref;
                        if (cell(S - 1) != 255)
                            ref = S - 1;
                        else if (cell(S + 1) != 255)
                            ref = S + 1;
                        else
                            continue;
                        const int out =
                            longX ? side(18 * L + 9, 18 * ref + 9) : side(18 * ref + 9, 18 * L + 9);
                        // The line can cut the cells beside it too, so three are sampled. Samples
                        // on the line count as covered: a flat line with the outside above leaves
                        // 5 of 9 rows in its own cell, 45 samples, hence 142.
                        for (long long s = S - 1; s <= S + 1; ++s) {
                            const long long px = longX ? L : s, py = longX ? s : L;
                            int count = 0;
                            for (int j = 0; j < 9; ++j)
                                for (int q = 0; q < 9; ++q)
                                    count += side(18 * px + 2 * q + 1, 18 * py + 2 * j + 1) != out;
                            const int v = byteOf(count);
                            // Coverage may only lower a cell. The outside stays 0, and where two
                            // segments share a cell the smaller value stays.
                            if (v < cell(s))
                                cell(s) = v;
                        }
                    }
                }
                // The start cell gets the mean of its two neighbours on the longer axis, for
                // example 71 from 142 and 0. It reads what this and earlier segments left there,
                // so the order of the segments is part of the result. The added ring keeps both
                // neighbours inside the grid.
                if (longX)
                    at(a.first, a.second) = (at(a.first - 1, a.second) + at(a.first + 1, a.second)) / 2;
                else
                    at(a.first, a.second) = (at(a.first, a.second - 1) + at(a.first, a.second + 1)) / 2;
            }
        }
        Bytes out(std::size_t(size.width) * size.height, 0);
        // The reported rectangle is the polygon's box clipped to the document, including cells in
        // it that stay 0.
        changed = IRect(int(std::max(0LL, X0)), int(std::max(0LL, Y0)),
                        int(std::min<long long>(size.width, X1)), int(std::min<long long>(size.height, Y1)));
        if (changed.isEmpty()) {
            changed = IRect();
            return out;
        }
        for (int y = changed.top; y < changed.bottom; ++y)
            for (int x = changed.left; x < changed.right; ++x)
                out[std::size_t(y) * size.width + x] = std::uint8_t(at(x, y));
        return out;
    }
};

TEST(ShapeRaster, SquareAndBowtie)
{
    const ISize size(40, 40);
    std::vector<std::uint8_t> grid;
    {
        DataChannel ch(size, DataStorage::TypeU8);
        const std::vector<DPoint> square{{10, 10}, {20, 10}, {20, 20}, {10, 20}, {10, 10}};
        // A point at 20 marks cell 20 itself, so the square is 11 cells wide and the exclusive end
        // is 21.
        EXPECT_EQ(rasterisePolygon(ch, square, false, grid, nullptr), IRect(10, 10, 21, 21));
        const Bytes b = bytes(ch);
        for (int y = 0; y < 40; ++y)
            for (int x = 0; x < 40; ++x)
                ASSERT_EQ(b[y * 40 + x], (x >= 10 && x <= 20 && y >= 10 && y <= 20) ? 255 : 0)
                    << x << "," << y;
    }
    {
        // Self-crossing: both lobes are enclosed by the outline, whatever the winding.
        DataChannel ch(size, DataStorage::TypeU8);
        const std::vector<DPoint> bowtie{{5, 5}, {30, 25}, {30, 5}, {5, 25}, {5, 5}};
        rasterisePolygon(ch, bowtie, false, grid, nullptr);
        const Bytes b = bytes(ch);
        EXPECT_EQ(b[15 * 40 + 8], 255);  // left lobe
        EXPECT_EQ(b[15 * 40 + 27], 255); // right lobe
        // The diagonals cross at (17.5, 15), so this point and the next lie between the lobes,
        // where the flood comes in from outside.
        EXPECT_EQ(b[6 * 40 + 17], 0);    // above the crossing
        EXPECT_EQ(b[24 * 40 + 17], 0);   // below it
    }
}

TEST(ShapeRaster, SeededRandomPolygonsMatchTheReference)
{
    std::mt19937 random(4711);
    const ISize size(150, 130);
    // One work buffer serves all the polygons, so a call must give the right result whatever size
    // and contents the one before left in it.
    std::vector<std::uint8_t> grid;
    for (int n = 0; n < 80; ++n) {
        std::uniform_real_distribution<double> xs(-30.0, 180.0), ys(-30.0, 160.0);
        std::uniform_int_distribution<int> count(3, 14);
        std::vector<DPoint> pts(std::size_t(count(random)));
        for (DPoint& p : pts)
            p = DPoint(xs(random), ys(random));
        // The tests close their lists by repeating the first point.
        pts.push_back(pts.front());
        for (const bool aa : {false, true}) {
            DataChannel ch(size, DataStorage::TypeU8);
            PolygonReference ref;
            IRect expectedChanged;
            const Bytes expected = ref.run(size, pts, aa, expectedChanged);
            const IRect changed = rasterisePolygon(ch, pts, aa, grid, nullptr);
            EXPECT_EQ(changed, expectedChanged) << n;
            const Bytes got = bytes(ch);
            for (std::size_t i = 0; i < got.size(); ++i) {
                ASSERT_EQ(int(got[i]), int(expected[i])) << "polygon " << n << (aa ? " antialiased" : "")
                                                         << " at " << i % size.width << "," << i / size.width;
            }
        }
    }
}

TEST(ShapeRaster, FarOutLassoDrawsNothingAndDoesNotAllocateTheBox)
{
    const ISize size(200, 200);
    std::vector<std::uint8_t> grid;
    struct Case {
        double far;
    };
    for (const Case c : {Case{1e7}, Case{-1e7}}) {
        DataChannel ch(size, DataStorage::TypeU8);
        // The box would be about 10 million cells each way, some 10^14 in all. The lasso has a
        // corner in the document, yet it must be given up as a whole.
        const std::vector<DPoint> lasso{{10, 10}, {c.far, 20}, {30, c.far}, {10, 10}};
        EXPECT_TRUE(rasterisePolygon(ch, lasso, true, grid, nullptr).isEmpty());
        // The limit of 2^20 bytes shows that the box was refused before the buffer grew to hold
        // it, not merely left undrawn.
        EXPECT_LT(grid.size(), std::size_t(1) << 20);
        EXPECT_TRUE(ch.isUniform(nullptr));
    }
    // Non-finite points draw nothing either.
    DataChannel ch(size, DataStorage::TypeU8);
    EXPECT_TRUE(rasterisePolygon(ch, {{10, 10}, {std::nan(""), 20}, {30, 40}, {10, 10}}, false, grid, nullptr)
                    .isEmpty());
}

TEST(ShapeRaster, APolygonBoxThatCannotBeAllocatedDrawsNothing)
{
    DataChannel ch(ISize(200, 200), DataStorage::TypeU8);
    std::vector<std::uint8_t> grid;
    // A box of about 64 million cells, reaching far outside the document.
    const std::vector<DPoint> lasso{{10, 10}, {8000, 20}, {30, 8000}, {10, 10}};
    {
        // The threshold of 2^24 bytes is well below the 64 million cells of one byte each, so the
        // buffer's allocation fails. The call must turn that into an empty result and let no
        // exception out. The inner braces end the failure before the lasso is drawn again.
        const vftest::AllocationFailureScope failing(std::size_t(1) << 24);
        EXPECT_TRUE(rasterisePolygon(ch, lasso, true, grid, nullptr).isEmpty());
    }
    EXPECT_TRUE(ch.isUniform(nullptr));
    // With the memory there, the same lasso draws its part inside the document.
    EXPECT_EQ(rasterisePolygon(ch, lasso, false, grid, nullptr), IRect(10, 10, 200, 200));
}

TEST(ShapeRaster, CancelledPolygonWritesNothing)
{
    DataChannel ch(ISize(100, 100), DataStorage::TypeU8);
    std::vector<std::uint8_t> grid;
    DataStorage::ProgressData progress;
    progress.cancel = true;
    EXPECT_TRUE(
        rasterisePolygon(ch, {{10, 10}, {90, 10}, {50, 90}, {10, 10}}, true, grid, &progress).isEmpty());
    EXPECT_TRUE(ch.isUniform(nullptr));
}

// ---- Feather -------------------------------------------------------------------------------

TEST(ShapeRaster, FeatherIsTheBlurOfTheGrownRectangle)
{
    const ISize size(300, 240);
    struct Case {
        DRect r;
        int f;
    };
    // Well inside, then near the top-left and the bottom-right edges (a zero-padded copy).
    for (const Case c : {Case{DRect(100, 80, 180, 150), 10}, Case{DRect(5, 3, 60, 40), 4},
                         Case{DRect(250, 200, 300, 240), 7}, Case{DRect(0, 0, 300, 240), 1}}) {
        DataChannel shape(size, DataStorage::TypeU8);
        const IRect changed = rasteriseEllipse(shape, c.r, true, nullptr);
        // The feather works on the shape in place, so the reference needs a copy taken before it.
        DataChannel before(shape);
        const int r = 3 * c.f;
        // The blur reaches three times f on each side, and the returned rectangle is not clipped:
        // the box from (5, 3) to (60, 40) with f = 4 grows by 12 to (-7, -9) .. (72, 52).
        const IRect grown(changed.left - r, changed.top - r, changed.right + r, changed.bottom + r);
        EXPECT_EQ(featherShape(shape, changed, c.f, nullptr), grown);

        DataChannel expected(before);
        if (expected.rect().contains(grown)) {
            DataStorage::gaussianBlurChannel<std::uint8_t>(before, expected, float(c.f), float(c.f), grown,
                                                           before.rect(), nullptr, true);
        } else {
            // Where the grown box leaves the document, the shape is blurred in a channel of the
            // box's full size, placed r in from its corner, so that the blur sees zeros beyond the
            // document's edge. Only the first case fits and takes the direct way above.
            DataChannel padded(grown.size(), DataStorage::TypeU8);
            DataStorage::copyRect(padded, before, changed, IPoint(r, r));
            DataStorage::gaussianBlurChannel<std::uint8_t>(padded, padded, float(c.f), float(c.f),
                                                           padded.rect(), padded.rect(), nullptr, true);
            DataStorage::copyRect(expected, padded, padded.rect(), IPoint(grown.left, grown.top));
        }
        EXPECT_EQ(bytes(shape), bytes(expected)) << c.r.x1 << "," << c.r.y1;
    }
}

TEST(ShapeRaster, FeatherReachesThreeSigmasBeyondTheEdge)
{
    DataChannel shape(ISize(200, 200), DataStorage::TypeU8);
    const IRect changed = rasteriseRectangle(shape, DRect(80, 80, 120, 120), nullptr);
    featherShape(shape, changed, 10, nullptr);
    const Bytes b = bytes(shape);
    EXPECT_GT(b[100 * 200 + 121 + 20], 0); // 20 pixels out, on the row through the centre
    for (int y = 0; y < 200; ++y) {
        for (int x = 0; x < 200; ++x) {
            // Pixels 80 to 119 grown by 3 * 10 reach from 50 to 149. Beyond that nothing may be
            // left, and the check begins at 151 on the far sides.
            if (x < 50 || x >= 151 || y < 50 || y >= 151) {
                ASSERT_EQ(b[y * 200 + x], 0) << x << "," << y;
            }
        }
    }
}

// ---- Modes ---------------------------------------------------------------------------------

TEST(ShapeRaster, ModesOverShapeAndSelectionValues)
{
    const ISize doc(192, 160);
    const IPoint offset(-30, 20);            // the mask's (0, 0) in the document
    const IRect changed(70, 50, 150, 110);   // document coordinates
    const IRect maskBounds(10, 5, 170, 130); // mask coordinates
    const int values[] = {0, 128, 255};
    for (const int mode : {0, 1, 2, 3}) {
        for (const int a : values) {
            for (const int s : values) {
                DataChannel mask(ISize(220, 150), DataStorage::TypeU8);
                const std::uint8_t av = std::uint8_t(a), sv = std::uint8_t(s);
                mask.fillRect(maskBounds, &av);
                DataChannel shape(doc, DataStorage::TypeU8);
                shape.fillRect(changed, &sv);
                // Mode 0 is the only one called with the flag false.
                mergeShapeIntoMask(mask, shape, changed, offset, mode != 0, mode, maskBounds);
                const Bytes got = bytes(mask);
                // Document to mask coordinates: (70, 50) .. (150, 110) less the offset (-30, 20)
                // is (100, 30) .. (180, 90). Columns 170 to 179 lie beyond maskBounds, so the
                // merge is also tested where the mask held nothing before.
                const IRect R = changed.translated(IPoint(-offset.x, -offset.y));
                const auto merged = [&](int m) {
                    // With 128 in both, mode 1 gives 256 - 64.25, rounded to 192, mode 2 gives
                    // 63.75, rounded to 64, and mode 3 the smaller value, 128. Mode 0 takes the
                    // shape's value and ignores the mask's.
                    switch (mode) {
                    case 0:
                        return s;
                    case 1:
                        return int(std::lround(m + s - m * s / 255.0));
                    case 2:
                        return int(std::lround(m * (255 - s) / 255.0));
                    default:
                        return std::min(m, s);
                    }
                };
                for (int y = 0; y < mask.height(); ++y) {
                    for (int x = 0; x < mask.width(); ++x) {
                        const bool inR = R.contains(IPoint(x, y));
                        const bool inBounds = maskBounds.contains(IPoint(x, y));
                        int want = inBounds ? a : 0;
                        // Outside the changed rectangle the shape counts as empty. That leaves the
                        // mask as it was in modes 0 to 2, but mode 3 keeps only what both have, so
                        // there it must clear the rest.
                        if (inR)
                            want = merged(want);
                        else if (mode == 3)
                            want = 0;
                        ASSERT_EQ(int(got[std::size_t(y) * mask.width() + x]), want)
                            << "mode " << mode << " a " << a << " s " << s << " at " << x << "," << y;
                    }
                }
            }
        }
    }
}

} // namespace
