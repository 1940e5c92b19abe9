#pragma once
// Gaussian blur of a rectangle of a tiled channel, with separate standard deviations along x and
// y, each approximated by three extended box passes; two transposing tiled stages do the work.

#include "frame/Rect.h"

#include <cstdint>

namespace Zenfa::DataStorage {

class DataChannel;
class ProgressData;

// Writes the blur of `source` into the same rectangle of `destination` (same element type; may
// be the source itself). bounds is the extent that may be read and written, the channels' extent
// with its origin on the tile grid (callers pass (0, 0, width, height)). Outside
// rect intersected with bounds the destination is not written; near the bounds the outside
// repeats the edge elements. Both sigmas <= 0 copy the rectangle. With clamp, integer results
// are clamped to the type's range and float results to 0..1. A channel whose element type is not
// T throws std::invalid_argument before anything is written.
//
// A cancel through the progress record before or during the first (vertical) stage leaves the
// destination untouched; during the second it leaves the tile columns written so far.
template <class T>
void gaussianBlurChannel(const DataChannel& source, DataChannel& destination, float sigmaX, float sigmaY,
                         const IRect& rect, const IRect& bounds, ProgressData* progress, bool clamp);

extern template void gaussianBlurChannel<std::uint8_t>(const DataChannel&, DataChannel&, float, float,
                                                       const IRect&, const IRect&, ProgressData*, bool);
extern template void gaussianBlurChannel<std::uint16_t>(const DataChannel&, DataChannel&, float, float,
                                                        const IRect&, const IRect&, ProgressData*, bool);
extern template void gaussianBlurChannel<float>(const DataChannel&, DataChannel&, float, float, const IRect&,
                                                const IRect&, ProgressData*, bool);

} // namespace Zenfa::DataStorage
