/*
 * Fills an ellipse with one byte value in a tiled 8-bit channel, clipped to a rectangle.
 * fillEllipseInTiles turns the rectangle into a tile range and sets up the progress, then tileLoop
 * visits the tiles row by row. classifyTileAgainstEllipse sorts each one, so that outside tiles
 * are skipped, inside tiles are filled in blocks and only the others are tested pixel by pixel.
 * All of them share the EllipseTileFill object, whose drawn flag is only ever set here, never
 * cleared.
 */
#include "product/tools/EllipseTileFill.h"

#include "frame/ProgressData.h"

#include <algorithm>
#include <cstring>

namespace Zenfa {

namespace {

constexpr int kSide = DataStorage::DataChannel::TileSide;

bool insideNormalised(float u, float v)
{
    return u * u + v * v <= 1.0f;
}

void tileLoop(EllipseTileFill& f)
{
    DataStorage::DataChannel* channel = f.access.channel();
    const std::uint32_t across = channel->tilesAcross();
    for (std::uint32_t ty = f.ty0; ty < f.ty1; ++ty) {
        for (std::uint32_t tx = f.tx0; tx < f.tx1; ++tx) {
            const std::int32_t left = std::int32_t(tx) * kSide;
            const std::int32_t top = std::int32_t(ty) * kSide;
            const std::int32_t px0 = std::max(left, f.x0);
            const std::int32_t px1 = std::min(left + kSide, f.x1);
            const std::int32_t py0 = std::max(top, f.y0);
            const std::int32_t py1 = std::min(top + kSide, f.y1);
            // Counted for skipped tiles too, so that the steps add up to the total set in
            // fillEllipseInTiles.
            DataStorage::progressStep(f.progress);
            // The classification reads the tile from these two fields, so they must be set before
            // the call.
            f.tileX = tx;
            f.tileY = ty;
            const int kind = classifyTileAgainstEllipse(f);
            if ((kind == 1 || kind == 2) && px0 < px1 && py0 < py1) {
                f.access.switchTo(ty * across + tx);
                auto* data = f.access.elements<std::uint8_t>();
                if (kind == 1) {
                    // At full tile width the rows lie next to each other in memory, and one memset
                    // covers them all.
                    if (px1 - px0 == kSide) {
                        std::memset(data + (py0 - top) * kSide, f.fill, std::size_t(py1 - py0) * kSide);
                    } else {
                        for (std::int32_t y = py0; y < py1; ++y)
                            std::memset(data + (y - top) * kSide + (px0 - left), f.fill,
                                        std::size_t(px1 - px0));
                    }
                } else {
                    for (std::int32_t y = py0; y < py1; ++y) {
                        const float v = (float(y) + 0.5f - f.cy) / f.ry;
                        // Shifted back by left so that x can index it directly: in the second tile
                        // across, row[64] is the first pixel.
                        std::uint8_t* row = data + (y - top) * kSide - left;
                        for (std::int32_t x = px0; x < px1; ++x) {
                            const float u = (float(x) + 0.5f - f.cx) / f.rx;
                            if (insideNormalised(u, v)) {
                                row[x] = f.fill;
                                f.drawn = true;
                            }
                        }
                    }
                }
            }
            // Checked after each tile; on cancelling, the tiles already filled stay filled.
            if (DataStorage::progressCancelled(f.progress))
                return;
        }
    }
}

} // namespace

int classifyTileAgainstEllipse(EllipseTileFill& f)
{
    // Tests the centres of the four corner pixels, 0.5 and 63.5 for a tile of 64. An ellipse is
    // convex, so four corners inside mean the whole tile is: for tile (0, 0), centre (32, 32) and
    // radii 50, each corner gives 0.63² + 0.63², about 0.79.
    const float left = float(f.tileX) * kSide + 0.5f;
    const float right = float(f.tileX) * kSide + 63.5f;
    const float top = float(f.tileY) * kSide + 0.5f;
    const float bottom = float(f.tileY) * kSide + 63.5f;
    const float uLeft = (left - f.cx) / f.rx;
    const float uRight = (right - f.cx) / f.rx;
    const float vTop = (top - f.cy) / f.ry;
    const float vBottom = (bottom - f.cy) / f.ry;
    const int inside = int(insideNormalised(uLeft, vTop)) + int(insideNormalised(uLeft, vBottom)) +
                       int(insideNormalised(uRight, vBottom)) + int(insideNormalised(uRight, vTop));
    if (inside == 4) {
        f.drawn = true;
        return 1;
    }
    if (inside > 0)
        return 2;
    // No corner inside: a tile in one quadrant cannot meet the ellipse, but one that spans a
    // centre line may still cross it, or hold it whole.
    if ((uLeft < 0.0f && 0.0f < uRight) || (vTop < 0.0f && 0.0f < vBottom))
        return 2;
    return 0;
}

void fillEllipseInTiles(EllipseTileFill& f, const IRect& rect, DataStorage::ProgressData* progress)
{
    f.x0 = rect.left;
    f.y0 = rect.top;
    f.x1 = rect.right;
    f.y1 = rect.bottom;
    // Left and top must not be negative, as the conversion to unsigned would turn them into huge
    // tile numbers.
    f.tx0 = std::uint32_t(rect.left) / kSide;
    f.ty0 = std::uint32_t(rect.top) / kSide;
    // Rounded up to an exclusive end: right = 130 gives (130 + 63) / 64 = 3, tiles 0 to 2. At
    // least one column is visited even for an empty rectangle, where the pixel clipping in
    // tileLoop prevents any writing.
    f.tx1 = std::max((std::uint32_t(rect.right) + kSide - 1) / kSide, f.tx0 + 1);
    f.ty1 = std::max((std::uint32_t(rect.bottom) + kSide - 1) / kSide, f.ty0 + 1);
    f.progress = progress;
    if (!progress) {
        tileLoop(f);
        return;
    }
    progress->pushStage();
    const DataStorage::ProgressStageGuard stage(progress);
    {
        const std::lock_guard<std::recursive_mutex> lock(progress->mutex);
        progress->setTotal(std::int32_t((f.tx1 - f.tx0) * (f.ty1 - f.ty0)));
        progress->count = 0;
    }
    tileLoop(f);
}

} // namespace Zenfa
