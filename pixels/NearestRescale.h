#pragma once
// Nearest-neighbour rescaling of a channel rectangle into a rectangle of another channel of the
// same element type, with independent horizontal and vertical ratios. Elements are copied bit
// for bit: each destination element takes the source element nearest to the centre of its
// footprint.

#include "frame/Rect.h"

#include <cstdint>
#include <functional>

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

// One destination tile part of a rescale that the uniform shortcut did not settle.
struct RescaleTile {
    // The destination tile's number and the part of it to write (inside the clipped destination).
    uint32_t tileNumber;
    IRect part;
    // The source rectangle the part maps from, before clipping to the source channel.
    IRect source;
};

// The walk shared by the rescalers: the destination tiles meeting the clipped destination
// rectangle in storage order, each with its source rectangle; a tile whose source rectangle lies
// inside the source and is uniform there is filled with that value, a tile whose clipped source
// is empty is passed over, and every other tile goes to work. Progress opens a stage counting the
// clipped destination's elements and steps each tile after it; a cancel seen after a tile answers
// false. Sizes are not checked here: the rescalers check the types and channels first.
bool walkRescaleTiles(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
                      const IRect& sourceRect, ProgressData* progress,
                      const std::function<void(const RescaleTile&)>& work);

} // namespace Zenfa::DataStorage
