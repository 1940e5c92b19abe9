/*
 * Maps integer or double rectangles through a transform and measures its scale along x.
 * MapBoundingRect takes the extremes of four mapped corners, whereas MapRectCorners follows just
 * two and keeps their order.
 */
#include "geometry/MapBoundingRect.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Zenfa::GPU {

DRect MapBoundingRect(const DAffineTransform& transform, const DRect& rect)
{
    const DPoint p[4] = {transform.map(rect.x1, rect.y1), transform.map(rect.x2, rect.y1),
                         transform.map(rect.x1, rect.y2), transform.map(rect.x2, rect.y2)};
    DRect r(p[0].x, p[0].y, p[0].x, p[0].y);
    for (int i = 1; i < 4; ++i) {
        r.x1 = std::min(r.x1, p[i].x);
        r.y1 = std::min(r.y1, p[i].y);
        r.x2 = std::max(r.x2, p[i].x);
        r.y2 = std::max(r.y2, p[i].y);
    }
    return r;
}

DRect MapBoundingRect(const DAffineTransform& transform, const IRect& rect)
{
    return MapBoundingRect(transform, DRect(rect));
}

namespace {

int32_t truncated(double v)
{
    if (std::isnan(v))
        return 0;
    // Tested before the cast, since converting a double outside the int32_t range is undefined;
    // 3e9 gives INT32_MAX.
    if (v >= 2147483647.0)
        return INT32_MAX;
    if (v <= -2147483648.0)
        return INT32_MIN;
    return int32_t(v);
}

} // namespace

IRect MapRectCorners(const DAffineTransform& transform, const IRect& rect)
{
    // The corners are not sorted: with m11 = -1, left 0 and right 10 become 0 and -10.
    const DPoint a = transform.map(double(rect.left), double(rect.top));
    const DPoint b = transform.map(double(rect.right), double(rect.bottom));
    return IRect(truncated(a.x), truncated(a.y), truncated(b.x), truncated(b.y));
}

double MapScale(const DAffineTransform& transform)
{
    const DPoint origin = transform.map(0.0, 0.0);
    const DPoint unit = transform.map(1.0, 0.0);
    // Subtracting the origin's image cancels the translation: m11 = 3 and m12 = 4 give 5.
    return std::hypot(unit.x - origin.x, unit.y - origin.y);
}

} // namespace Zenfa::GPU
