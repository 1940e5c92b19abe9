#pragma once
// Integer and floating points, sizes and rectangles of element coordinates.

#include <algorithm>
#include <cstdint>

namespace Zenfa {

struct IPoint {
    std::int32_t x = 0;
    std::int32_t y = 0;

    constexpr IPoint() = default;
    constexpr IPoint(std::int32_t x_, std::int32_t y_) : x(x_), y(y_) {}

    constexpr IPoint operator+(const IPoint& o) const { return {x + o.x, y + o.y}; }
    constexpr IPoint operator-(const IPoint& o) const { return {x - o.x, y - o.y}; }
    constexpr IPoint operator-() const { return {-x, -y}; }
    constexpr bool operator==(const IPoint& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const IPoint& o) const { return !(*this == o); }
};

struct DPoint {
    double x = 0.0;
    double y = 0.0;

    constexpr DPoint() = default;
    constexpr DPoint(double x_, double y_) : x(x_), y(y_) {}

    constexpr bool operator==(const DPoint& o) const { return x == o.x && y == o.y; }
    constexpr bool operator!=(const DPoint& o) const { return !(*this == o); }
};

struct ISize {
    std::int32_t width = 0;
    std::int32_t height = 0;

    constexpr ISize() = default;
    constexpr ISize(std::int32_t w, std::int32_t h) : width(w), height(h) {}

    constexpr bool isEmpty() const { return width <= 0 || height <= 0; }
    constexpr bool operator==(const ISize& o) const { return width == o.width && height == o.height; }
    constexpr bool operator!=(const ISize& o) const { return !(*this == o); }
};

// Right and bottom are exclusive. Emptiness is decided by comparisons alone, so rectangles with
// extreme coordinates never overflow there; width(), height() and translated() assume the span
// fits in 32 bits (area() does not).
struct IRect {
    std::int32_t left = 0;
    std::int32_t top = 0;
    std::int32_t right = 0;
    std::int32_t bottom = 0;

    constexpr IRect() = default;
    constexpr IRect(std::int32_t l, std::int32_t t, std::int32_t r, std::int32_t b)
        : left(l), top(t), right(r), bottom(b)
    {
    }
    constexpr IRect(const IPoint& topLeft, const ISize& size)
        : left(topLeft.x), top(topLeft.y), right(topLeft.x + size.width), bottom(topLeft.y + size.height)
    {
    }

    constexpr bool isEmpty() const { return right <= left || bottom <= top; }
    constexpr std::int32_t width() const { return right - left; }
    constexpr std::int32_t height() const { return bottom - top; }
    constexpr ISize size() const { return {width(), height()}; }
    constexpr IPoint topLeft() const { return {left, top}; }
    constexpr IPoint bottomRight() const { return {right, bottom}; }
    // Element count of a non-empty rectangle, 0 for an empty one.
    constexpr std::int64_t area() const
    {
        return isEmpty() ? 0 : (std::int64_t(right) - left) * (std::int64_t(bottom) - top);
    }

    // (max left, max top, min right, min bottom); empty when the two do not overlap.
    constexpr IRect intersected(const IRect& o) const
    {
        return {std::max(left, o.left), std::max(top, o.top), std::min(right, o.right),
                std::min(bottom, o.bottom)};
    }
    // The bounding box (min left, min top, max right, max bottom), whatever either side holds.
    constexpr IRect united(const IRect& o) const
    {
        return {std::min(left, o.left), std::min(top, o.top), std::max(right, o.right),
                std::max(bottom, o.bottom)};
    }
    // Strict overlap: both non-empty and sharing at least one element.
    constexpr bool intersects(const IRect& o) const { return !intersected(o).isEmpty(); }
    constexpr bool contains(const IPoint& p) const
    {
        return p.x >= left && p.x < right && p.y >= top && p.y < bottom;
    }
    // Every element of a non-empty o lies inside this rectangle.
    constexpr bool contains(const IRect& o) const
    {
        return !o.isEmpty() && o.left >= left && o.top >= top && o.right <= right && o.bottom <= bottom;
    }
    // Clips this rectangle to o in place; an empty rectangle is left as it is.
    constexpr void intersect(const IRect& o)
    {
        if (!isEmpty())
            *this = intersected(o);
    }
    constexpr IRect translated(const IPoint& d) const
    {
        return {left + d.x, top + d.y, right + d.x, bottom + d.y};
    }

    constexpr bool operator==(const IRect& o) const
    {
        return left == o.left && top == o.top && right == o.right && bottom == o.bottom;
    }
    constexpr bool operator!=(const IRect& o) const { return !(*this == o); }
};

} // namespace Zenfa
