#pragma once
// The footprints of the colour-similarity brush: a disc at the first point of a stroke and a
// capsule (a segment widened by the radius) from each point to the next. At tolerance 0 a
// footprint paints the working mask with a one-pixel antialiased edge; above 0 it marks the
// binary map and grows marks from the pixels under it into connected pixels of similar colour.

#include "frame/Rect.h"
#include "frame/RectList.h"

namespace Zenfa::DataStorage {
class DataChannel;
class PixelPlane;
} // namespace Zenfa::DataStorage

namespace Zenfa {

// What the footprints paint. The two channels have the document's size; the Lab source is the
// 8-bit Lab image of the same size. Changed areas are united into dirty, widened to the tile
// grid. Nothing here is owned.
struct SmartBrushCanvas {
    DataStorage::DataChannel* mask = nullptr;
    DataStorage::DataChannel* map = nullptr;
    const DataStorage::PixelPlane* lab = nullptr;
    RectList* dirty = nullptr;
    // 0..100; 0 paints the mask directly, above 0 grows with the threshold 4 x tolerance.
    int tolerance = 25;
};

// mode 0 Replace, 1 Add, 2 Subtract (the stroke's target value is 0 for Subtract, else 255).
// Points are image coordinates; a pixel is measured by its centre.
void penCircle(SmartBrushCanvas& canvas, int mode, const DPoint& centre, float radius);
void penStroke(SmartBrushCanvas& canvas, int mode, const DPoint& start, const DPoint& end, float radius);

// The pixels of tile (tx, ty), clipped to the channel.
IRect tilePixels(const DataStorage::DataChannel& channel, int tx, int ty);
// The rectangle grown outward to the tile grid and clipped to the channel.
IRect widenToTileGrid(const IRect& rect, const DataStorage::DataChannel& channel);

// How a tile's rectangle lies against a footprint: every corner within the radius, no pixel
// within it, or neither.
enum class TileCover { Inside, Outside, Partial };
TileCover classifyTileAgainstDisc(const IRect& tile, float cx, float cy, float radius);
TileCover classifyTileAgainstCapsule(const IRect& tile, float ax, float ay, float bx, float by, float radius);

} // namespace Zenfa
