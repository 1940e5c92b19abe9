#pragma once
// Nearest-neighbour rescaling of a channel rectangle into a rectangle of another channel of the
// same element type, with independent horizontal and vertical ratios. Elements are copied bit
// for bit: each destination element takes the source element nearest to the centre of its
// footprint.

#include "frame/Rect.h"

#include <cstdint>

namespace Zenfa::DataStorage {

class DataChannel;
class ProgressData;

// Maps the source rectangle onto the destination rectangle (pixel centres to pixel centres).
// Only the part of the destination rectangle inside the destination channel is written, and of
// it only the elements whose nearest source lies inside the source channel; the geometry is
// always that of the unclipped rectangles. Areas whose source is uniform become uniform fills.
// False for a source type other than u8, u16, float and double (nothing touched), for a
// destination of another element type, and after a cancel (the tiles done so far keep their
// new values). Empty or disjoint rectangles write nothing and answer true.
bool rescaleNearest(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
                    const IRect& sourceRect, ProgressData* progress);

// The offset, from the rectangle's origin, of the source index nearest to destination index i
// for a ratio of source extent over destination extent (single precision, halves away from 0).
int64_t nearestSourceOffset(int64_t i, float ratio);

} // namespace Zenfa::DataStorage
