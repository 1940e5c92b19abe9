#pragma once
// Fills an axis-aligned ellipse into a rectangle of an 8-bit channel, tile by tile: each 64 x 64
// tile is first classified against the ellipse, so that tiles wholly inside are filled without
// per-pixel tests and tiles wholly outside are never bound (shared tiles stay shared). A pixel is
// inside when its centre is: ((x + 0.5 - cx) / rx)^2 + ((y + 0.5 - cy) / ry)^2 <= 1, in single
// precision, without antialiasing.

#include "frame/Rect.h"
#include "pixels/DataChannel.h"

#include <cstdint>

namespace Zenfa::DataStorage {
class ProgressData;
}

namespace Zenfa {

struct EllipseTileFill {
    std::uint32_t tileX = 0;
    std::uint32_t tileY = 0;
    // Exclusive ends, channel pixels.
    std::int32_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    // First tile column and row, then the exclusive end column and row.
    std::uint32_t tx0 = 0, ty0 = 0, tx1 = 0, ty1 = 0;
    DataStorage::ProgressData* progress = nullptr;
    // Filled in by the caller: the accessor bound to the target channel (any tile or none).
    DataStorage::DataChannel::TileReadWrite access;
    std::uint8_t fill = 255;
    float cx = 0.0f, cy = 0.0f;
    float rx = 1.0f, ry = 1.0f;
    // Cleared by the caller; set when at least one pixel was set.
    bool drawn = false;
};

// rect must not be empty and must lie inside the channel.
void fillEllipseInTiles(EllipseTileFill& fill, const IRect& rect, DataStorage::ProgressData* progress);
// The current tile: 0 outside, 1 wholly inside (sets the drawn flag), 2 undecided.
int classifyTileAgainstEllipse(EllipseTileFill& fill);

} // namespace Zenfa
