#pragma once
// Coordinate helpers of the tools' rasterisers: truncation of image coordinates that may lie far
// outside any document, and rectangles widened to the 64-pixel tile grid.

#include "frame/Rect.h"

#include <cstdint>

namespace Zenfa {

// Far beyond any document side, yet every sum or product of two such values fits in 64 bits.
constexpr double kCoordinateLimit = 1e15;

// Truncation toward zero into 64 bits; values beyond the limit (NaN included) are pinned to it.
inline std::int64_t truncate64(double v)
{
    if (!(v > -kCoordinateLimit))
        return std::int64_t(-kCoordinateLimit);
    if (!(v < kCoordinateLimit))
        return std::int64_t(kCoordinateLimit);
    return std::int64_t(v);
}

// The left and top rounded down, the right and bottom up, to multiples of 64.
inline IRect tileAligned(const IRect& r)
{
    const auto down = [](std::int32_t v) { return v >= 0 ? v / 64 * 64 : -((-v + 63) / 64) * 64; };
    return IRect(down(r.left), down(r.top), -down(-r.right), -down(-r.bottom));
}

} // namespace Zenfa
