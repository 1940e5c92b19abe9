/*
 * Cuts an endless line down to the piece inside a rectangle. Vertical and horizontal lines are
 * answered by comparing one coordinate; a slanted line becomes a long segment centred on its
 * point, which the clipper then shortens.
 */
#include "view/GuideLine.h"

#include <algorithm>
#include <cmath>

namespace Zenfa::DataView {

GuideSegment GuideLineToSegment(const GuideLine& line, const DRect& rect)
{
    GuideSegment none;
    const float a = std::fabs(line.angle);
    if (std::fabs(a - 90.0f) <= 1e-6f) {
        if (rect.x1 <= line.x && line.x <= rect.x2)
            return {line.x, rect.y1, line.x, rect.y2};
        return none;
    }
    if (a <= 1e-6f || std::fabs(a - 180.0f) <= 1e-6f) {
        if (rect.y1 <= line.y && line.y <= rect.y2)
            return {rect.x1, line.y, rect.x2, line.y};
        return none;
    }
    const double w = rect.x2 - rect.x1;
    const double h = rect.y2 - rect.y1;
    // Half the length goes to each side of the point: a 30 by 40 rectangle has diagonal 50, so the
    // segment reaches 50 each way, enough to leave the rectangle from a point inside it.
    const double length = std::sqrt(w * w + h * h) * 2.0;
    const double theta = double(line.angle) * M_PI / 180.0;
    const double dx = std::cos(theta) * length / 2.0;
    const double dy = std::sin(theta) * length / 2.0;
    DPoint p0(line.x - dx, line.y - dy);
    DPoint p1(line.x + dx, line.y + dy);
    if (!ClipSegmentToRect(p0, p1, rect))
        return none;
    return {p0.x, p0.y, p1.x, p1.y};
}

// Keeps the part from t0 to t1 of a-b. From (-10, 5) to (10, 5) in a square from 0 to 20, the left
// edge raises t0 to 0.5 and the result starts at (0, 5). On false both points are unchanged.
bool ClipSegmentToRect(DPoint& a, DPoint& b, const DRect& rect)
{
    const DPoint p = a;
    const double dx = b.x - a.x;
    const double dy = b.y - a.y;
    double t0 = 0.0, t1 = 1.0;
    // left, right, top, bottom: q, r, and the sign of q that puts p outside the edge.
    const struct {
        double q;
        double r;
        bool lowEdge;
    } edges[] = {
        {rect.x1 - p.x, dx, true},
        {rect.x2 - p.x, dx, false},
        {rect.y1 - p.y, dy, true},
        {rect.y2 - p.y, dy, false},
    };
    for (const auto& e : edges) {
        const bool outside = e.lowEdge ? e.q > 0.0 : e.q < 0.0;
        if (std::fabs(e.r) <= 1e-6 && outside)
            return false;
        if (e.r == 0.0)
            continue;
        const bool enters = e.lowEdge ? e.r > 0.0 : e.r < 0.0;
        const double t = e.q / e.r;
        if (enters) {
            if (t > t1)
                return false;
            t0 = std::max(t0, t);
        } else {
            if (t < t0)
                return false;
            t1 = std::min(t1, t);
        }
    }
    a = DPoint(p.x + t0 * dx, p.y + t0 * dy);
    b = DPoint(p.x + t1 * dx, p.y + t1 * dy);
    return true;
}

} // namespace Zenfa::DataView
