#pragma once
// Turning a finished selection shape into an 8-bit coverage channel of the document's size (0
// outside, 255 inside, values between on antialiased or feathered edges), and combining that
// channel with a selection mask by the selection mode. Each rasteriser returns the rectangle it
// wrote (empty when it drew nothing); all of them run on a tool's worker thread and stop at their
// next tile or segment when the progress record is cancelled.

#include "frame/Rect.h"
#include "geometry/MapBoundingRect.h"

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {
class DataChannel;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa {

// The pixel bounds of a rectangle or ellipse job: the left and top truncated toward zero, the
// right and bottom plus 0.5 truncated, clipped to the channel. Empty when nothing remains.
IRect shapePixelBounds(const DRect& r, const ISize& channel);

IRect rasteriseRectangle(DataStorage::DataChannel& shape, const DRect& r,
                         DataStorage::ProgressData* progress);
IRect rasteriseEllipse(DataStorage::DataChannel& shape, const DRect& r, bool antialias,
                       DataStorage::ProgressData* progress);
// points: a closed outline (the last point repeats the first), any winding, crossings allowed:
// the cells the outline encloses are inside. grid is the work grid, kept by the caller between
// jobs. A box whose grid 32-bit indices cannot address, or that cannot be allocated, draws
// nothing (logged).
IRect rasterisePolygon(DataStorage::DataChannel& shape, const std::vector<DPoint>& points, bool antialias,
                       std::vector<std::uint8_t>& grid, DataStorage::ProgressData* progress);

// Blurs the changed rectangle grown by 3 x feather with both sigmas feather; returns the grown
// rectangle. Near the channel's edge the blur runs on a zero-padded copy.
IRect featherShape(DataStorage::DataChannel& shape, const IRect& changed, int feather,
                   DataStorage::ProgressData* progress);

// Writes the shape's changed rectangle (document coordinates) into a mask whose element (0, 0)
// lies at offset in the document. Without merge the shape is copied; otherwise by mode: 1 Include
// mask + shape - mask x shape / 255, 2 Exclude mask x (255 - shape) / 255, 3 Intersect
// min(mask, shape), with the parts of maskBounds (mask coordinates) outside the changed rectangle
// cleared.
void mergeShapeIntoMask(DataStorage::DataChannel& mask, const DataStorage::DataChannel& shape,
                        const IRect& changed, const IPoint& offset, bool merge, int mode,
                        const IRect& maskBounds);

} // namespace Zenfa
