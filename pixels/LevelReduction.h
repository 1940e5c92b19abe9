#pragma once
// 2:1 reduction of a channel rectangle into another channel of the same element type: each
// 2 x 2 block of source samples becomes one destination sample. The multi-resolution image and
// the chains of half-size planes derive their coarser levels with these, one destination tile at
// a time.

#include "frame/Rect.h"

#include <cstdint>

namespace Zenfa::DataStorage {

class DataChannel;
class ProgressData;

// The destination rectangle must be exactly (left / 2, top / 2, (right + 1) / 2, (bottom + 1) / 2)
// of the source rectangle, the source's left and top even, both rectangles inside their channels
// and both channels of the same element type (u8, u16, float or double). Anything else answers
// false and touches nothing. With a progress record each source tile is one step, and a cancel
// seen after a tile answers false (the tiles written so far stay written).
//
// Blocks at the right or bottom edge of an odd rectangle have two samples (or one at the corner).

// Averages each block; integer averages round halves upward, so equal samples keep their value.
bool reduceBox(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
               const IRect& sourceRect, ProgressData* progress);

// Copies one sample of each block, chosen from the exclusive or of the block's samples taken as
// unsigned 32-bit integers, so that values that must not be mixed (palette indexes) stay valid.
// Integer samples always give the top-right sample of a full block and the second of a pair.
bool reduceSelect(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
                  const IRect& sourceRect, ProgressData* progress);

// The unsigned 32-bit value that the selection takes for a sample: truncation toward zero, and for
// values outside 0..2^32 (negative, NaN, infinite, 2^32 and above) the low 32 bits of the
// processor's truncating 64-bit conversion, so that every input has a defined choice.
uint32_t selectionKey(double sample);

// The rectangle that a source rectangle halves to.
constexpr IRect halvedRect(const IRect& r)
{
    return {r.left / 2, r.top / 2, (r.right + 1) / 2, (r.bottom + 1) / 2};
}

} // namespace Zenfa::DataStorage
