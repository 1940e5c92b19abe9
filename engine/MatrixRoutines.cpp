/*
 * Computes the bounding box of the overlap between a projected source rectangle and a clip
 * rectangle, tests quadrilaterals for convexity, and instantiates the matrix templates for double.
 * For the box, the source corners go through one 3x3 map into the clip rectangle's space, where
 * the corners of the overlap are collected. Each of these goes through a second map before the box
 * is taken. The functions share no state, so they can be called in any order.
 */
#include "engine/MatrixRoutines.h"
#include "engine/MatrixDynamic_impl.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <utility>

namespace Zenfa {

template class MatrixBase<double>;
template class MatrixDynamic<double>;

namespace {

struct Pt {
    double x;
    double y;
};

Pt operator-(const Pt& a, const Pt& b)
{
    return {a.x - b.x, a.y - b.y};
}

double cross(const Pt& a, const Pt& b)
{
    return a.x * b.y - a.y * b.x;
}

// The tolerances are single-precision constants used as doubles.
const double kAffineTolerance = double(1e-6f);
// Compared with a cross product of unnormalised edges, so it bounds length times length times the
// sine of the angle, not the angle itself.
const double kParallelTolerance = double(1e-6f);
const double kWiden = double(1e-5f);

// The translation sits in m[6] and m[7]. The division is skipped while m[2], m[5] and m[8] are
// within tolerance of 0, 0 and 1, so affine maps return undivided sums.
Pt mapPoint(const double m[9], const Pt& p)
{
    double x = m[0] * p.x + m[3] * p.y + m[6];
    double y = m[1] * p.x + m[4] * p.y + m[7];
    if (std::fabs(m[2]) > kAffineTolerance || std::fabs(m[5]) > kAffineTolerance ||
        std::fabs(m[8] - 1.0) > kAffineTolerance) {
        const double w = m[2] * p.x + m[5] * p.y + m[8];
        x /= w;
        y /= w;
    }
    return {x, y};
}

// The border of a quadrilateral whose corners turn the positive way counts as inside.
bool insideQuad(const Pt& p, const Pt v[4])
{
    int negative = 0;
    for (int k = 0; k < 4; ++k) {
        const Pt& a = v[k];
        const Pt& b = v[(k + 1) % 4];
        const double c = (p.y - a.y) * (b.x - a.x) - (p.x - a.x) * (b.y - a.y);
        if (c < 0)
            ++negative;
    }
    // Four negatives accept a strictly inside point when the corners turn the other way. A border
    // point then has a zero term, counts three negatives and is rejected.
    return negative == 0 || negative == 4;
}

} // namespace

void clipProjectedRect(const double outMap[9], const double inMap[9], const double clip[4],
                       const double src[4], double bounds[4])
{
    const Pt srcCorners[4] = {{src[0], src[1]}, {src[2], src[1]}, {src[2], src[3]}, {src[0], src[3]}};
    Pt q[4];
    for (int i = 0; i < 4; ++i)
        q[i] = mapPoint(inMap, srcCorners[i]);
    const Pt k[4] = {{clip[0], clip[1]}, {clip[2], clip[1]}, {clip[2], clip[3]}, {clip[0], clip[3]}};

    // Room for the worst case: 4 projected corners, 4 clip corners and 16 edge pairs. Duplicates
    // may stay, since only the extremes matter.
    std::vector<Pt> points;
    points.reserve(24);
    for (int i = 0; i < 4; ++i) {
        if (insideQuad(q[i], k))
            points.push_back(mapPoint(outMap, q[i]));
        if (insideQuad(k[i], q))
            points.push_back(mapPoint(outMap, k[i]));
        const Pt e = k[(i + 3) % 4] - k[i];
        for (int j = 0; j < 4; ++j) {
            const Pt f = q[(j + 3) % 4] - q[j];
            const Pt r = k[i] - q[j];
            const double d = cross(e, f);
            // Edges lying on one line are skipped here too; the corner tests supply the ends of
            // their shared stretch.
            if (std::fabs(d) <= kParallelTolerance)
                continue;
            const double t = cross(e, r) / d; // along the edge of the projected rectangle
            const double s = cross(f, r) / d; // along the clip edge
            // Written as a negation so that a NaN parameter is rejected as well.
            if (!(t >= 0.0 && t <= 1.0 && s >= 0.0 && s <= 1.0))
                continue;
            points.push_back(mapPoint(outMap, {k[i].x + s * e.x, k[i].y + s * e.y}));
        }
    }

    if (points.size() < 3) {
        bounds[0] = bounds[1] = bounds[2] = bounds[3] = 0.0;
        return;
    }
    const Pt p0 = points[0];
    Pt p1 = points[1];
    // Keeps the starting box from having zero width or height, which the loop would take as empty
    // and restart from the next point. With identity maps and both rectangles 0, 0, 10, 10, the
    // first two points are both (0, 0), and the result is 0, 0, 10.00001, 10.00001.
    if (p1.x == p0.x)
        p1.x += kWiden;
    if (p1.y == p0.y)
        p1.y += kWiden;
    Pt lo{std::min(p0.x, p1.x), std::min(p0.y, p1.y)};
    Pt hi{std::max(p0.x, p1.x), std::max(p0.y, p1.y)};
    for (std::size_t n = 2; n < points.size(); ++n) {
        const Pt& p = points[n];
        if (lo.x >= hi.x || lo.y >= hi.y) {
            lo = p;
            hi = {p.x + kWiden, p.y + kWiden};
        } else {
            lo = {std::min(lo.x, p.x), std::min(lo.y, p.y)};
            hi = {std::max(hi.x, p.x + kWiden), std::max(hi.y, p.y + kWiden)};
        }
    }
    bounds[0] = lo.x;
    bounds[1] = lo.y;
    bounds[2] = hi.x;
    bounds[3] = hi.y;
}

// For each edge, the two remaining corners must not lie on opposite sides of its line. Either
// winding passes, and a corner exactly on the line has no say, so four collinear points count as
// convex. The crossed order (0,0), (1,1), (1,0), (0,1) fails at the first edge, with s = -1 and
// then 1.
bool isConvexQuad(const double quad[8])
{
    for (int i = 0; i < 4; ++i) {
        const int n = (i + 1) % 4;
        const double px = quad[2 * i], py = quad[2 * i + 1];
        const double dx = quad[2 * n] - px, dy = quad[2 * n + 1] - py;
        double reference = 0.0;
        for (int k = 0; k < 4; ++k) {
            if (k == i || k == n)
                continue;
            const double s = (quad[2 * k] - px) * -dy + (quad[2 * k + 1] - py) * dx;
            if (s == 0.0)
                continue;
            if (reference == 0.0)
                reference = s;
            else if ((s < 0.0) != (reference < 0.0)) // the sign of the product, without underflow
                return false;
        }
    }
    return true;
}

} // namespace Zenfa
