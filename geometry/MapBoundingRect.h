#pragma once
// Bounding boxes of rectangles mapped through the display's 3 x 3 transform.

#include "frame/Rect.h"
#include "geometry/DAffineTransform.h"

namespace Zenfa {

// A rectangle of doubles; empty when x1 >= x2 or y1 >= y2.
struct DRect {
    double x1 = 0.0;
    double y1 = 0.0;
    double x2 = 0.0;
    double y2 = 0.0;

    constexpr DRect() = default;
    constexpr DRect(double l, double t, double r, double b) : x1(l), y1(t), x2(r), y2(b) {}
    explicit constexpr DRect(const IRect& r) : x1(r.left), y1(r.top), x2(r.right), y2(r.bottom) {}

    constexpr bool isEmpty() const { return !(x1 < x2) || !(y1 < y2); }
    constexpr bool operator==(const DRect& o) const
    {
        return x1 == o.x1 && y1 == o.y1 && x2 == o.x2 && y2 == o.y2;
    }
    constexpr bool operator!=(const DRect& o) const { return !(*this == o); }
};

namespace GPU {

// The smallest rectangle holding the images of the four corners, each mapped by the transform's
// rule (divided by w only for a projective matrix). A corner whose w is 0 makes the result
// non-finite; callers that round it must check first.
DRect MapBoundingRect(const DAffineTransform& transform, const DRect& rect);
DRect MapBoundingRect(const DAffineTransform& transform, const IRect& rect);
// The images of the rectangle's corners (left, top) and (right, bottom), each mapped by the
// transform's rule and truncated toward zero; coordinates that are not finite or lie beyond the
// 32-bit range saturate (not a number gives 0).
IRect MapRectCorners(const DAffineTransform& transform, const IRect& rect);
// The distance between the images of (0, 0) and (1, 0).
double MapScale(const DAffineTransform& transform);

} // namespace GPU
} // namespace Zenfa
