#pragma once
// The size of the plane a vector layer (shapes, text, text on a path) renders into: whole tiles
// around the render, or the plane it has where that is larger both ways and less than 1.6 times
// the render's area, so that a shrinking render keeps its plane instead of reallocating it.

#include "frame/Rect.h"

#include <cstdint>

namespace Zenfa::Document {

// w and h are the render's size (both at least 1); keepLarger false always fits the render.
inline ISize renderPlaneSize(const ISize& old, std::int64_t w, std::int64_t h, bool keepLarger = true)
{
    constexpr std::int64_t tile = 64;
    std::int64_t nw = w, nh = h;
    if (keepLarger && old.width > 0 && old.height > 0 && old.width > w && old.height > h &&
        double(old.width) * double(old.height) / (double(w) * double(h)) < 1.6) {
        nw = old.width;
        nh = old.height;
    }
    return ISize(int((nw + tile - 1) / tile * tile), int((nh + tile - 1) / tile * tile));
}

} // namespace Zenfa::Document
