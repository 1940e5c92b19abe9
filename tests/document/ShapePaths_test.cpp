// Shape paths: the builders' worked cases, exact bounds against the toolkit's, flattening and
// length against the exact curve, the painter-path caches of a render cache context with their
// rebuild rule and combine modes, damaged point lists, and the value buffers of the context.

#include "document/NameMapTriple.h"
#include "document/ShapePaths.h"
#include "geometry/DAffineTransform.h"

#include <gtest/gtest.h>

#include <QPainterPath>
#include <QPolygonF>
#include <QTransform>

#include <cmath>
#include <cstdio>
#include <cstring>
#include <functional>
#include <limits>
#include <random>
#include <vector>

namespace {

using namespace Zenfa;
using Zenfa::Document::NameMapTriple;
using Zenfa::Document::Polyline;
using Zenfa::Document::Shape_Elements;
using Zenfa::Document::ShapePoint;
using Zenfa::Document::Shapes;
namespace Private = Zenfa::Document::Private;

// Stands in for broken coordinates and a broken tolerance in the tests below. NaN compares unequal
// to itself, so those tests compare finite results, such as the curve's end point, and never
// expect a NaN back.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// Weighs the four points with the Bernstein weights, so p must hold at least four entries. For the
// arch (0, 0), (0, 10), (10, 10), (10, 0) at t = 0.5 the weights are 1/8, 3/8, 3/8, 1/8, which
// gives (5, 7.5).
DPoint bezier(const DPoint* p, double t)
{
    const double s = 1.0 - t;
    return DPoint(s * s * s * p[0].x + 3 * s * s * t * p[1].x + 3 * s * t * t * p[2].x + t * t * t * p[3].x,
                  s * s * s * p[0].y + 3 * s * s * t * p[1].y + 3 * s * t * t * p[2].y + t * t * t * p[3].y);
}

double distance(const DPoint& a, const DPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

// Projects p on the line through a and b, then clamps the parameter so that the nearest point
// stays between the ends. For p = (13, 4) and a segment from (0, 0) to (10, 0), t is 1.3, clamped
// to 1, and the distance is 5 where the endless line would give 4.
double segmentDistance(const DPoint& p, const DPoint& a, const DPoint& b)
{
    const double dx = b.x - a.x, dy = b.y - a.y;
    const double len2 = dx * dx + dy * dy;
    // Two equal ends leave no direction to project on, and the division would be 0 / 0; t = 0 then
    // gives the distance to a.
    double t = len2 > 0 ? ((p.x - a.x) * dx + (p.y - a.y) * dy) / len2 : 0.0;
    t = std::clamp(t, 0.0, 1.0);
    return distance(p, DPoint(a.x + t * dx, a.y + t * dy));
}

// Five points, the last equal to the first, so the outline is closed. With y pointing down,
// clockwise goes along the top edge first and then down the right one. The direction matters to
// the combine tests, where a hole must turn against its surrounding path under the winding rule.
Shape_Elements::ptr_t rectangle(double x0, double y0, double x1, double y1, bool clockwise,
                                bool winding = true)
{
    Shape_Elements::ptr_t e(new Shape_Elements);
    e->MoveTo(x0, y0);
    if (clockwise) {
        e->LineTo(x1, y0);
        e->LineTo(x1, y1);
        e->LineTo(x0, y1);
    } else {
        e->LineTo(x0, y1);
        e->LineTo(x1, y1);
        e->LineTo(x1, y0);
    }
    e->LineTo(x0, y0);
    // No MarkChanged is needed after this setter, because no painter path has been built from the
    // new path yet. Once one is cached, the fill rule would stay as it was until the path is
    // marked.
    e->SetWindingFill(winding);
    return e;
}

// Four cubics, one for each quarter, with control points k along the tangents so that neighbouring
// quarters join smoothly. It goes from the right to the bottom to the left to the top, the same
// turn as a clockwise rectangle, and the last cubic ends exactly on the first point.
Shape_Elements::ptr_t circle(double cx, double cy, double r, bool winding = true)
{
    Shape_Elements::ptr_t e(new Shape_Elements);
    const double k = 0.5522847498 * r;
    e->MoveTo(cx + r, cy);
    e->CubicTo(DPoint(cx + r, cy + k), DPoint(cx + k, cy + r), DPoint(cx, cy + r));
    e->CubicTo(DPoint(cx - k, cy + r), DPoint(cx - r, cy + k), DPoint(cx - r, cy));
    e->CubicTo(DPoint(cx - r, cy - k), DPoint(cx - k, cy - r), DPoint(cx, cy - r));
    e->CubicTo(DPoint(cx + k, cy - r), DPoint(cx + r, cy - k), DPoint(cx + r, cy));
    e->SetWindingFill(winding);
    return e;
}

// A random cubic as a path of ours and as the toolkit's.
struct RandomCubic {
    DPoint p[4];
    Shape_Elements e;
    QPainterPath path;

    template <class Rng> RandomCubic(Rng& rng, std::uniform_real_distribution<double>& coord)
    {
        // The order in which the two arguments are drawn is left to the compiler, so x and y may
        // swap between builds. Both paths are built from the stored points, so they still describe
        // the same curve.
        for (DPoint& q : p)
            q = DPoint(coord(rng), coord(rng));
        e.MoveTo(p[0].x, p[0].y);
        e.CubicTo(p[1], p[2], p[3]);
        path.moveTo(p[0].x, p[0].y);
        path.cubicTo(p[1].x, p[1].y, p[2].x, p[2].y, p[3].x, p[3].y);
    }
};

// ---- Builders and single paths ---------------------------------------------------------------

TEST(ShapePaths, WorkedCasesOfTheBuildersAndWalkers)
{
    // Each case is a function of its own: a failed ASSERT leaves only that lambda, and the later
    // cases still run.
    const std::vector<std::pair<const char*, std::function<void()>>> cases = {
        {"a second move replaces the first",
         [] {
             Shape_Elements e;
             e.MoveTo(1, 1);
             e.MoveTo(2, 3);
             ASSERT_EQ(e.PathPoints.size(), 1u);
             EXPECT_EQ(e.PathPoints[0].x, 2.0);
             EXPECT_EQ(e.PathPoints[0].kind, 0);
             EXPECT_EQ(e.SubpathStart, 0);
             e.LineTo(5, 5);
             e.MoveTo(6, 6);
             EXPECT_EQ(e.PathPoints.size(), 3u);
             // SubpathStart is the index of the latest move. The line took index 1, so the new
             // move lands at index 2; it is added and not replaced, because the last point before
             // it is a line's.
             EXPECT_EQ(e.SubpathStart, 2);
         }},
        {"a line to within 1e-6 of the last point changes nothing, stamp included",
         [] {
             NameMapTriple context;
             Shape_Elements e;
             e.MoveTo(0, 0);
             e.LineTo(10, 0);
             e.PainterPath(context);
             // After the paint and this call both flag bits are expected to be clear, so a bit set
             // later can come only from the line that follows.
             e.MarkChanged(false);
             const uint32_t version = e.Version;
             e.LineTo(10 + 5e-7, -5e-7);
             EXPECT_EQ(e.PathPoints.size(), 2u);
             EXPECT_EQ(e.Version, version);
             EXPECT_EQ(e.flags() & (Shape_Elements::BoundsDirty | Shape_Elements::VersionFresh), 0u);
             // 2e-6 from the last point is above the limit, so this line is stored and the path
             // takes a new stamp. The line before it was off by 5e-7 on each axis, below the
             // limit.
             e.LineTo(10 + 2e-6, 0);
             EXPECT_EQ(e.PathPoints.size(), 3u);
             EXPECT_GT(e.Version, version);
         }},
        {"a triangle closed with lines sets ClosedTriangle, a fifth point clears it",
         [] {
             Shape_Elements e;
             e.MoveTo(0, 0);
             e.LineTo(10, 0);
             e.LineTo(0, 10);
             EXPECT_FALSE(e.flags() & Shape_Elements::ClosedTriangle);
             e.LineTo(0, 0);
             EXPECT_TRUE(e.flags() & Shape_Elements::ClosedTriangle);
             EXPECT_TRUE(e.IsClosed());
             e.LineTo(5, 5);
             EXPECT_FALSE(e.flags() & Shape_Elements::ClosedTriangle);
             EXPECT_FALSE(e.IsClosed());
         }},
        {"a cubic of four equal points adds nothing after a point, three points on an empty path",
         [] {
             Shape_Elements e;
             e.MoveTo(1, 1);
             e.CubicTo(DPoint(1, 1), DPoint(1 + 1e-7, 1), DPoint(1, 1));
             EXPECT_EQ(e.PathPoints.size(), 1u);
             Shape_Elements empty;
             // With no point before it, the cubic has nothing to be equal to, so its three points
             // are stored even though they coincide. Their kinds are 2 for the first control point
             // and 3 for the two that follow.
             empty.CubicTo(DPoint(1, 1), DPoint(1, 1), DPoint(1, 1));
             ASSERT_EQ(empty.PathPoints.size(), 3u);
             EXPECT_EQ(empty.PathPoints[0].kind, 2);
             EXPECT_EQ(empty.PathPoints[1].kind, 3);
             EXPECT_EQ(empty.PathPoints[2].kind, 3);
         }},
        {"a quadratic is stored as the cubic of its two thirds",
         [] {
             Shape_Elements e;
             // An empty path starts the curve at (0, 0). The first control point is 2/3 of the way
             // from there to (1, 1), which is 2/3; the second is 2/3 of the way from (2, 2) to (1,
             // 1), which is 4/3.
             e.QuadTo(DPoint(1, 1), DPoint(2, 2));
             ASSERT_EQ(e.PathPoints.size(), 3u);
             EXPECT_DOUBLE_EQ(e.PathPoints[0].x, 2.0 / 3.0);
             EXPECT_DOUBLE_EQ(e.PathPoints[0].y, 2.0 / 3.0);
             EXPECT_DOUBLE_EQ(e.PathPoints[1].x, 4.0 / 3.0);
             EXPECT_DOUBLE_EQ(e.PathPoints[1].y, 4.0 / 3.0);
             EXPECT_EQ(e.PathPoints[2].x, 2.0);
         }},
        {"m13 = 1e-7 counts as affine: no division",
         [] {
             Shape_Elements e;
             e.MoveTo(3, 4);
             // Dividing by w = 3 * 1e-7 + 1 would give about 5.9999982, so the exact 6 shows that
             // the small term was ignored. In the next transform w = 0.5 * 6 + 1 = 4, and x
             // becomes 6 / 4 = 1.5.
             e.Transform(DAffineTransform(2, 0, 1e-7, 0, 2, 0, 0, 0, 1));
             EXPECT_EQ(e.PathPoints[0].x, 6.0);
             EXPECT_EQ(e.PathPoints[0].y, 8.0);
             e.Transform(DAffineTransform(1, 0, 0.5, 0, 1, 0, 0, 0, 1));
             EXPECT_DOUBLE_EQ(e.PathPoints[0].x, 6.0 / 4.0);
         }},
        {"the bounds of an arch reach y 7.5",
         [] {
             Shape_Elements e;
             e.MoveTo(0, 0);
             // Here y(t) = 30 t (1 - t), which peaks at t = 0.5 with 7.5. A box around the control
             // points would reach 10, so the bounds have to come from the curve's extremes.
             e.CubicTo(DPoint(0, 10), DPoint(10, 10), DPoint(10, 0));
             EXPECT_EQ(e.Bounds(), DRect(0, 0, 10, 7.5));
         }},
        {"flat boxes grow by one across, a single point keeps its zero box",
         [] {
             Shape_Elements h;
             h.MoveTo(0, 5);
             h.LineTo(10, 5);
             // Only the side with no extent grows, and it grows at its far edge: y 5 to 5 becomes
             // 5 to 6. A single point has no extent on either axis and is left as it is.
             EXPECT_EQ(h.Bounds(), DRect(0, 5, 10, 6));
             Shape_Elements v;
             v.MoveTo(5, 0);
             v.LineTo(5, 10);
             EXPECT_EQ(v.Bounds(), DRect(5, 0, 6, 10));
             Shape_Elements p;
             p.MoveTo(5, 5);
             EXPECT_EQ(p.Bounds(), DRect(5, 5, 5, 5));
             EXPECT_EQ(Shape_Elements().Bounds(), DRect(0, 0, 0, 0));
         }},
        {"the bounds cache holds until the next change",
         [] {
             Shape_Elements e;
             e.MoveTo(0, 0);
             e.LineTo(10, 10);
             EXPECT_EQ(e.Bounds(), DRect(0, 0, 10, 10));
             // Writing to PathPoints directly bypasses the change marks, so the cached box is
             // still returned. Code that edits points this way must call MarkChanged(true) before
             // it asks for bounds again.
             e.PathPoints[1].x = 50;
             EXPECT_EQ(e.Bounds(), DRect(0, 0, 10, 10));
             e.MarkChanged(true);
             EXPECT_EQ(e.Bounds(), DRect(0, 0, 50, 10));
         }},
        {"a trailing lone move is dropped by Flatten",
         [] {
             Shape_Elements e;
             e.MoveTo(0, 0);
             e.LineTo(5, 0);
             e.MoveTo(9, 9);
             std::vector<Polyline> out;
             e.Flatten(out, 0.5);
             ASSERT_EQ(out.size(), 1u);
             EXPECT_EQ(out[0].size(), 2u);
         }},
        {"the length is that of the first polyline, mapped",
         [] {
             Shape_Elements e;
             e.MoveTo(0, 0);
             e.LineTo(3, 4);
             e.LineTo(3, 10);
             e.MoveTo(100, 100);
             e.LineTo(200, 100);
             // 5 for the first line plus 6 for the second. The second subpath, 100 long, does not
             // count. In the next check the scale of 2 gives 22 and the shift by (7, 7) adds
             // nothing.
             EXPECT_EQ(e.Length(DAffineTransform()), 11.0);
             EXPECT_EQ(e.Length(DAffineTransform(2, 0, 0, 0, 2, 0, 7, 7, 1)), 22.0);
             EXPECT_EQ(Shape_Elements().Length(DAffineTransform()), 0.0);
         }},
        {"a copy takes a new tag and keeps stamp and flags",
         [] {
             Shape_Elements e;
             e.MoveTo(1, 2);
             e.SetWindingFill(true);
             const Shape_Elements copy(e);
             // The cache name of a painter path is made from the tag, so a copy with the same tag
             // would share the entry of its source and could be given the source's shape.
             EXPECT_NE(copy.tag(), e.tag());
             EXPECT_EQ(copy.Version, e.Version);
             EXPECT_EQ(copy.flags(), e.flags());
             EXPECT_EQ(copy.PathPoints.size(), 1u);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.first);
        c.second();
    }
}

TEST(ShapePaths, DamagedPointListsAreWalkedWithoutReadingPastTheEnd)
{
    // Kinds as a damaged file may give them: a cubic start without followers, a cubic as the
    // first point, lone second control points, unknown kinds.
    struct Case {
        // The points are written straight into the path, since the builders would not produce such
        // lists. The bounds and the size of the first polyline show which points were used.
        std::vector<ShapePoint> points;
        DRect bounds;
        size_t flattened;
    };
    // A cubic needs its start and two followers, so in the first two lists the cubic is dropped
    // and the flat line from (0, 0) to (10, 0) remains, its box grown to y 1. In the third, the
    // lone kind 3 and the unknown kind 9 are skipped, which leaves the two outer points.
    const std::vector<Case> cases = {
        {{{0, 0, 0}, {10, 0, 1}, {20, 5, 2}}, DRect(0, 0, 10, 1), 2},
        {{{0, 0, 0}, {10, 0, 1}, {20, 5, 2}, {30, 5, 3}}, DRect(0, 0, 10, 1), 2},
        {{{0, 0, 0}, {5, 5, 3}, {7, 1, 9}, {10, 10, 1}}, DRect(0, 0, 10, 10), 2},
    };
    for (size_t i = 0; i < cases.size(); ++i) {
        SCOPED_TRACE(i);
        Shape_Elements e;
        e.PathPoints = cases[i].points;
        e.MarkChanged(true);
        EXPECT_EQ(e.Bounds(), cases[i].bounds);
        std::vector<Polyline> out;
        e.Flatten(out, 0.5);
        EXPECT_EQ(out.empty() ? 0u : out[0].size(), cases[i].flattened);
        NameMapTriple context;
        // The result is not compared; the call only has to get through the damaged list.
        e.PainterPath(context);
    }
    // A cubic that is the first point starts at (0, 0) when flattened.
    Shape_Elements first;
    // The cubic has no start point of its own, so it runs from (0, 0) by (0, 10) and (10, 10) to
    // (10, 0), followed by a line to (20, 0). The last two flattened points are therefore those
    // two ends.
    first.PathPoints = {{0, 10, 2}, {10, 10, 3}, {10, 0, 3}, {20, 0, 1}};
    first.MarkChanged(true);
    std::vector<Polyline> out;
    first.Flatten(out, 0.5);
    ASSERT_EQ(out.size(), 1u);
    EXPECT_EQ(out[0].back(), DPoint(20, 0));
    EXPECT_EQ(out[0][out[0].size() - 2], DPoint(10, 0));
}

TEST(ShapePaths, FlatteningEndsOnCurvesThatNeverGetFlat)
{
    // A tolerance of 0, control points far out or not finite: each cubic still ends at its end
    // point after a bounded number of points.
    struct Case {
        DPoint c1, c2;
        double tolerance;
    };
    const std::vector<Case> cases = {
        {DPoint(0, 50), DPoint(50, 50), 0.0},
        {DPoint(0, 1e300), DPoint(50, -1e300), 0.5},
        {DPoint(0, 1e18), DPoint(50, 1e18), 0.5},
        {DPoint(kNaN, 3), DPoint(4, kNaN), 0.5},
        {DPoint(0, std::numeric_limits<double>::infinity()), DPoint(4, 4), 0.5},
        {DPoint(0, 50), DPoint(50, 50), kNaN},
    };
    for (const Case& c : cases) {
        Shape_Elements e;
        e.MoveTo(0, 0);
        e.CubicTo(c.c1, c.c2, DPoint(50, 0));
        std::vector<Polyline> out;
        e.Flatten(out, c.tolerance);
        ASSERT_EQ(out.size(), 1u);
        EXPECT_EQ(out[0].back(), DPoint(50, 0));
        // The limit is 1 + 65536 + 32 = 65569 points. Splitting a cubic until it is flat might not
        // end for these inputs, so the number of points needs a bound that does not depend on the
        // flatness test.
        EXPECT_LE(out[0].size(), size_t(1 + (1 << 16) + 32));
    }
}

TEST(ShapePaths, BoundsMatchTheToolkitOnRandomCubics)
{
    std::mt19937 rng(7);
    std::uniform_real_distribution<double> coord(-300.0, 300.0);
    for (int i = 0; i < 2000; ++i) {
        RandomCubic c(rng, coord);
        // boundingRect follows the curve itself, unlike controlPointRect, so it can be compared
        // with the exact bounds. The small tolerance takes up rounding, for instance in right(),
        // which Qt computes as left plus width.
        const QRectF expected = c.path.boundingRect();
        const DRect b = c.e.Bounds();
        ASSERT_NEAR(b.x1, expected.left(), 1e-9) << i;
        ASSERT_NEAR(b.y1, expected.top(), 1e-9) << i;
        ASSERT_NEAR(b.x2, expected.right(), 1e-9) << i;
        ASSERT_NEAR(b.y2, expected.bottom(), 1e-9) << i;
    }
}

TEST(ShapePaths, FlattenFollowsTheCurveInOrderAndLengthMatchesTheToolkit)
{
    // Measured on these cubics: flattened points lie on the curve to 1e-9; the curve stays within
    // 1.8 times the tolerance of the polyline (the flatness test measures the control points from
    // the chord's line, not from the chord, against its city-block length), stated as 2; and the
    // length at tolerance 0.5 deviates from the toolkit's by at most 0.78 %, stated as 1 %.
    std::mt19937 rng(11);
    // The seed fixes the generator's numbers, but how the distribution maps them to doubles is
    // left to the standard library. Another library may draw other cubics, for which the measured
    // limits would have to hold as well.
    std::uniform_real_distribution<double> coord(0.0, 400.0);
    double worstLength = 0.0, worstDeviation = 0.0;
    for (int i = 0; i < 100; ++i) {
        RandomCubic c(rng, coord);
        const DPoint* p = c.p;
        const Shape_Elements& e = c.e;
        for (double tolerance : {0.5, 0.05}) {
            std::vector<Polyline> out;
            e.Flatten(out, tolerance);
            ASSERT_EQ(out.size(), 1u);
            const Polyline& line = out[0];
            ASSERT_EQ(line.front(), p[0]);
            // Each point on the curve, at a parameter not below the previous point's.
            double lastT = 0.0;
            for (size_t k = 1; k < line.size(); ++k) {
                double bestT = lastT, best = std::numeric_limits<double>::max();
                for (int s = 0; s <= 1000; ++s) {
                    // Samples only the part of the curve from lastT on. A point out of order is
                    // then not found on the rest of the curve, unless the curve crosses itself
                    // there, and fails the distance check below.
                    const double t = lastT + (1.0 - lastT) * s / 1000.0;
                    const double d = distance(bezier(p, t), line[k]);
                    if (d < best) {
                        best = d;
                        bestT = t;
                    }
                }
                // Refine around the best sample.
                double lo = std::max(lastT, bestT - 1.0 / 500.0), hi = std::min(1.0, bestT + 1.0 / 500.0);
                // Each round drops a third of the interval next to the worse probe, which assumes
                // a single minimum in it. After 100 rounds the width is down by a factor of about
                // 2.6e-18, below what a double can resolve.
                for (int r = 0; r < 100; ++r) {
                    const double a = lo + (hi - lo) / 3, b = hi - (hi - lo) / 3;
                    if (distance(bezier(p, a), line[k]) < distance(bezier(p, b), line[k]))
                        hi = b;
                    else
                        lo = a;
                }
                bestT = (lo + hi) / 2;
                ASSERT_LT(distance(bezier(p, bestT), line[k]), 1e-9) << i << " point " << k;
                ASSERT_GE(bestT, lastT - 1e-12) << i << " point " << k;
                lastT = bestT;
            }
            ASSERT_EQ(line.back(), p[3]);
            // The curve within the tolerance of the polyline.
            for (int s = 0; s <= 1000; ++s) {
                // This c is a point on the curve and hides the cubic of the outer loop; p still
                // refers to the cubic's points.
                const DPoint c = bezier(p, s / 1000.0);
                double d = std::numeric_limits<double>::max();
                for (size_t k = 1; k < line.size(); ++k)
                    d = std::min(d, segmentDistance(c, line[k - 1], line[k]));
                // Dividing by the tolerance lets both runs, at 0.5 and 0.05, share one limit.
                worstDeviation = std::max(worstDeviation, d / tolerance);
            }
        }
        const double expected = c.path.length();
        const double length = e.Length(DAffineTransform());
        worstLength = std::max(worstLength, std::fabs(expected - length) / expected);
    }
    std::printf("worst length deviation %g, worst distance from the polyline %g x tolerance\n", worstLength,
                worstDeviation);
    EXPECT_LT(worstDeviation, 2.0);
    EXPECT_LT(worstLength, 0.01);
}

// ---- Caches --------------------------------------------------------------------------------

TEST(ShapePaths, PainterPathsAreRebuiltOnlyAfterAChange)
{
    NameMapTriple context;
    Shape_Elements e;
    e.MoveTo(0, 0);
    e.LineTo(10, 0);
    e.LineTo(10, 10);
    // The counter runs on across calls and other tests, so the checks compare differences from a
    // stored start value and not totals.
    const uint64_t before = Private::shapePathBuilds();
    const QPainterPath& first = e.PainterPath(context);
    EXPECT_EQ(first.elementCount(), 3);
    e.PainterPath(context);
    EXPECT_EQ(Private::shapePathBuilds(), before + 1);
    // The entry's name ends in the tag in hexadecimal without padding: a tag of 26 would give
    // ShapeCache_1a.
    EXPECT_NE(context.FindCache(QStringLiteral("ShapeCache_%1").arg(e.tag(), 0, 16)), nullptr);

    // Two edits after the rebuild share one new stamp and cost one rebuild.
    const uint32_t built = e.Version;
    e.LineTo(0, 10);
    // The first edit after a build takes a new stamp, and the second keeps it because no build has
    // used it yet. One changed stamp is enough to make the cached path out of date, so the two
    // edits cost a single build.
    const uint32_t renewed = e.Version;
    e.LineTo(0, 0);
    EXPECT_NE(renewed, built);
    EXPECT_EQ(e.Version, renewed);
    EXPECT_EQ(e.PainterPath(context).elementCount(), 5);
    e.PainterPath(context);
    EXPECT_EQ(Private::shapePathBuilds(), before + 2);

    // Setters leave the stamp to MarkChanged.
    e.SetWindingFill(true);
    // The cached path is returned with its old rule, since the stamp has not moved. Code that
    // changes a setting on a path already painted must call MarkChanged for the change to show.
    EXPECT_EQ(e.PainterPath(context).fillRule(), Qt::OddEvenFill);
    e.MarkChanged(true);
    EXPECT_EQ(e.PainterPath(context).fillRule(), Qt::WindingFill);

    // A set is rebuilt when one of its paths' stamps moved, and only then.
    Shapes set("ShapesLayer");
    set.Elements = {rectangle(0, 0, 10, 10, true), rectangle(20, 0, 30, 10, true)};
    const uint64_t setBefore = Private::shapePathBuilds();
    set.PainterPath(context);
    set.PainterPath(context);
    // Two builds for the two paths: combining them into the set's path does not count. Moving one
    // path later adds one build, since the other path's entry is still current.
    EXPECT_EQ(Private::shapePathBuilds(), setBefore + 2);
    set.Elements[1]->Transform(DAffineTransform(1, 0, 0, 0, 1, 0, 0, 100, 1));
    EXPECT_TRUE(set.PainterPath(context).contains(QPointF(25, 105)));
    EXPECT_EQ(Private::shapePathBuilds(), setBefore + 3);
}

TEST(ShapePaths, CombinedPathsMatchTheToolkitsSetOperations)
{
    // Unite of like-wound winding paths and subtract of an oppositely wound contained path go by
    // addPath; the others by the toolkit's set operations. Compared at grid points off the edges.
    struct Case {
        const char* name;
        Shape_Elements::ptr_t a, b;
        int mode;
    };
    // In the first case a point such as (50, 50), inside both shapes, gets winding 1 + 1 = 2 and
    // stays filled; under the odd-even rule it would become a gap. In the hole case the opposite
    // turn gives 1 - 1 = 0, which leaves the hole empty.
    const std::vector<Case> cases = {
        {"unite by addPath", rectangle(0, 0, 60, 60, true), circle(60, 60, 30), Shape_Elements::Unite},
        {"unite of odd-even paths", rectangle(0, 0, 60, 60, true, false), circle(60, 60, 30, false),
         Shape_Elements::Unite},
        {"subtract by addPath of a contained hole", rectangle(0, 0, 100, 100, true),
         rectangle(20, 20, 60, 60, false), Shape_Elements::Subtract},
        {"subtract of an overlapping path", rectangle(0, 0, 60, 60, true), circle(60, 60, 30),
         Shape_Elements::Subtract},
        {"intersect", circle(40, 40, 35), rectangle(30, 0, 100, 100, true), Shape_Elements::Intersect},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameMapTriple context;
        // The mode belongs to the later path and says how it is joined to what comes before it, so
        // it is set on b and not on a.
        c.b->SetCombineMode(c.mode);
        Shapes set("ShapesLayer");
        set.Elements = {c.a, c.b};
        const QPainterPath& combined = set.PainterPath(context);
        // The expected path is made from the same two painter paths that the set combines, so a
        // difference points to the combining and not to how the single paths are built.
        const QPainterPath pa = c.a->PainterPath(context), pb = c.b->PainterPath(context);
        const QPainterPath expected = c.mode == Shape_Elements::Unite      ? pa.united(pb)
                                      : c.mode == Shape_Elements::Subtract ? pa.subtracted(pb)
                                                                           : pa.intersected(pb);
        int inside = 0, compared = 0;
        // Starting at -5.25 in steps of 2.5, the coordinates end in .25 or .75 and never fall on
        // the rectangles' whole-number edges. That makes 47 values on each axis, 2209 points in
        // all.
        for (double y = -5.25; y < 110; y += 2.5)
            for (double x = -5.25; x < 110; x += 2.5) {
                const bool in = expected.contains(QPointF(x, y));
                // Points within 0.6 of an edge are left out: the toolkit's operations flatten curves.
                bool nearEdge = false;
                for (const QPointF& d :
                     {QPointF(0.6, 0), QPointF(-0.6, 0), QPointF(0, 0.6), QPointF(0, -0.6)})
                    nearEdge = nearEdge || expected.contains(QPointF(x, y) + d) != in;
                if (nearEdge)
                    continue;
                ++compared;
                inside += in;
                ASSERT_EQ(combined.contains(QPointF(x, y)), in) << x << ", " << y;
            }
        // These two checks keep the comparison from passing on nothing: enough points must be left
        // after the edge filter, and some of them must lie inside the result.
        EXPECT_GT(inside, 20);
        EXPECT_GT(compared, 1500);
        // The bounds follow the combined path once a later path subtracts or intersects.
        if (c.mode != Shape_Elements::Unite) {
            const QRectF r = expected.boundingRect();
            EXPECT_EQ(set.Bounds(context), IRect(int(std::floor(r.left())), int(std::floor(r.top())),
                                                 int(std::ceil(r.right())), int(std::ceil(r.bottom()))));
        }
    }
}

TEST(ShapePaths, SetBoundsUniteRoundedPathBoundsAndSubtractUsesTheCombinedPath)
{
    NameMapTriple context;
    Shapes set("ShapesLayer");
    EXPECT_EQ(set.Bounds(context), IRect());
    set.Elements = {rectangle(0.5, 0.5, 100.2, 100.2, true), rectangle(50, -10.5, 150, 110, true)};
    // The boxes are rounded outward first, to (0, 0, 101, 101) and (50, -11, 150, 110), and then
    // united.
    EXPECT_EQ(set.Bounds(context), IRect(0, -11, 150, 110));
    // MarkChanged is not called here, yet the bounds below must follow the new mode, although the
    // earlier call already gave bounds for the united set.
    set.Elements[1]->SetCombineMode(Shape_Elements::Subtract);
    // The subtraction leaves (0.5, 0.5) to (50, 100.2), as the toolkit computes it.
    const QRectF cut = set.Elements[0]
                           ->PainterPath(context)
                           .subtracted(set.Elements[1]->PainterPath(context))
                           .boundingRect();
    // Rounded from the toolkit's own numbers, because its right edge is 50 only to within 1e-6: a
    // value slightly above 50 rounds up to 51.
    const IRect subtracted(int(std::floor(cut.left())), int(std::floor(cut.top())),
                           int(std::ceil(cut.right())), int(std::ceil(cut.bottom())));
    EXPECT_NEAR(cut.right(), 50.0, 1e-6);
    EXPECT_EQ(set.Bounds(context), subtracted);

    // Damaged coordinates: clamped to 2^29 outward, not-a-number as 0.
    Shapes damaged("ShapesLayer");
    Shape_Elements::ptr_t e(new Shape_Elements);
    e->PathPoints = {{-1e300, 0, 0}, {1e300, 5, 1}};
    e->MarkChanged(true);
    Shape_Elements::ptr_t lost(new Shape_Elements);
    lost->PathPoints = {{kNaN, kNaN, 0}, {kNaN, 3, 1}, {std::numeric_limits<double>::infinity(), 1, 1}};
    lost->MarkChanged(true);
    damaged.Elements = {e, lost};
    // Coordinates limited to 2^29 keep the width at 2^30, which still fits a 32-bit int. The
    // second path's usable values lie inside the first one's box, so it adds nothing to the
    // result.
    EXPECT_EQ(damaged.Bounds(context), IRect(-(1 << 29), 0, 1 << 29, 5));

    const Zenfa::Document::LayerGeometry g = set.Geometry(IPoint(5, 6), 3, context);
    // The position comes from the given point and the size from the bounds plus the margin of 3 on
    // both sides. With bounds of 50 by 101 the rectangle is (5, 6, 61, 113).
    EXPECT_EQ(g.rect, IRect(5, 6, 5 + subtracted.width() + 6, 6 + subtracted.height() + 6));
}

TEST(ShapePaths, SetsOfOneNameWithEqualStampsKeepTheirOwnPaths)
{
    // A copy of a path keeps its stamp and its fresh flag, so an edit of the copy may leave the
    // stamp as it was: two sets of one name then show equal stamp lists for different shapes.
    NameMapTriple context;
    Shape_Elements::ptr_t original(new Shape_Elements);
    original->MoveTo(0, 0);
    original->LineTo(10, 0);
    original->LineTo(10, 10);
    Shape_Elements::ptr_t edited(new Shape_Elements(*original));
    edited->LineTo(100, 100);
    // A precondition of the test: if the edit took a new stamp, the two sets would differ by their
    // stamps and the case of interest would not arise.
    ASSERT_EQ(edited->Version, original->Version);

    Shapes a("ShapesLayer"), b("ShapesLayer");
    a.Elements = {original};
    b.Elements = {edited};
    EXPECT_FALSE(a.PainterPath(context).controlPointRect().contains(QPointF(99, 99)));
    EXPECT_TRUE(b.PainterPath(context).controlPointRect().contains(QPointF(99, 99)));
    // The name and the stamps are equal, so the keys must also carry something that tells the sets
    // or their paths apart. Otherwise the second set would find the first one's entry and be given
    // the wrong shape.
    EXPECT_NE(a.CacheKey(), b.CacheKey());
    EXPECT_TRUE(a.CacheKey().startsWith(QStringLiteral("QPath_ShapesLayer")));
}

TEST(ShapePaths, CloneSharesThePathsAndTransformAllCopiesSharedOnes)
{
    Shapes set("Name");
    set.Angle = 30.0f;
    set.Scale = DPoint(2, 3);
    set.Elements = {rectangle(0, 0, 10, 10, true)};
    Shapes::ptr_t clone(set.Clone());
    EXPECT_NE(clone->tag(), set.tag());
    EXPECT_EQ(clone->Name, QStringLiteral("Name"));
    EXPECT_EQ(clone->Angle, 30.0f);
    EXPECT_EQ(clone->Scale, DPoint(2, 3));
    ASSERT_EQ(clone->Elements[0], set.Elements[0]);

    clone->TransformAll(DAffineTransform(1, 0, 0, 0, 1, 0, 5, 0, 1));
    // The path was held by both sets, so it is copied before the transform. Moving it in place
    // would shift the original set as well.
    EXPECT_NE(clone->Elements[0], set.Elements[0]);
    EXPECT_EQ(set.Elements[0]->PathPoints[0].x, 0.0);
    EXPECT_EQ(clone->Elements[0]->PathPoints[0].x, 5.0);

    // A path held once is transformed in place.
    Shape_Elements* only = clone->Elements[0].get();
    clone->TransformAll(DAffineTransform(1, 0, 0, 0, 1, 0, 5, 0, 1));
    EXPECT_EQ(clone->Elements[0].get(), only);
    EXPECT_EQ(only->PathPoints[0].x, 10.0);
}

TEST(ShapePaths, AppendTransformedPathMapsEveryPoint)
{
    QPainterPath source;
    source.moveTo(1, 2);
    source.lineTo(5, 2);
    source.cubicTo(6, 3, 7, 4, 8, 9);
    QPainterPath target;
    target.moveTo(-1, -1);
    target.lineTo(-2, -1);
    // The nine numbers are three rows with the shift in the last, so x' = 2x - 0.5y + 10 and y' =
    // 0.5x + 2y + 20. The point (1, 2) goes to (11, 24.5).
    const DAffineTransform affine(2, 0.5, 0, -0.5, 2, 0, 10, 20, 1);
    Zenfa::Document::appendTransformedPath(source, target, affine);
    const QPainterPath expected = QTransform(2, 0.5, -0.5, 2, 10, 20).map(source);
    // The target's own two elements must stay in front, hence the offset of 2 in the loop. The
    // source adds five: a move, a line and three for the cubic.
    ASSERT_EQ(target.elementCount(), 2 + expected.elementCount());
    for (int i = 0; i < expected.elementCount(); ++i) {
        EXPECT_EQ(target.elementAt(i + 2).type, expected.elementAt(i).type);
        EXPECT_DOUBLE_EQ(target.elementAt(i + 2).x, expected.elementAt(i).x);
        EXPECT_DOUBLE_EQ(target.elementAt(i + 2).y, expected.elementAt(i).y);
    }
    QPainterPath projected;
    Zenfa::Document::appendTransformedPath(source, projected, DAffineTransform(1, 0, 0.1, 0, 1, 0, 0, 0, 1));
    // Element 1 is the source's (5, 2); w = 0.1 * 5 + 1 = 1.5, and x is divided by it.
    EXPECT_DOUBLE_EQ(projected.elementAt(1).x, 5.0 / 1.5);
}

TEST(ShapePaths, ValueBuffersGrowAndAreMadeOnlyWhenAsked)
{
    NameMapTriple context;
    EXPECT_EQ(context.GetValueBuffer(QStringLiteral("DPI"), 1, false), nullptr);
    // A count of 0 gives null even when creation is asked for, but the name exists afterwards: the
    // next call gets a buffer although it passes false, which gave null for the unknown name.
    EXPECT_EQ(context.GetValueBuffer(QStringLiteral("DPI"), 0, true), nullptr);
    auto* dpi = static_cast<double*>(context.GetValueBuffer(QStringLiteral("DPI"), 1, false));
    ASSERT_NE(dpi, nullptr);
    dpi[0] = 144.0;
    // The count is in doubles, so index 3 is the last one that may be written. The old value is
    // read through the new pointer, because growing may move the storage and leave dpi dangling.
    auto* grown = static_cast<double*>(context.GetValueBuffer(QStringLiteral("DPI"), 4, false));
    EXPECT_EQ(grown[0], 144.0);
    grown[3] = 1.0;
    EXPECT_EQ(context.GetValueBuffer(QStringLiteral("DPI"), 2, false), grown) << "a buffer never shrinks";
    // This count times the size of a double does not fit a size_t. The request must fail with null
    // and not wrap around to a small buffer.
    EXPECT_EQ(context.GetValueBuffer(QStringLiteral("X"), std::numeric_limits<size_t>::max(), true), nullptr);
}

} // namespace
