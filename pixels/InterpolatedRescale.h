#pragma once
// Bilinear and bicubic (Keys, a = -0.75) rescaling of a channel rectangle into a rectangle of
// another channel of the same element type. Each destination element is sampled at the source
// point of its centre, without a prefilter, also when shrinking.

#include "frame/Rect.h"

namespace Zenfa::DataStorage {

class DataChannel;
class ProgressData;

// Arguments, results, clipping and tile walk as rescaleNearest. Taps beyond the source channel
// take its nearest border element; a tap outside the source rectangle but inside the channel
// reads the channel. Integer results round halves away from zero and clamp to the type's range,
// float results clamp to [0, 1]; double sources are interpolated to single precision.
// Throws std::length_error for a destination rectangle of negative extent, before anything is
// written or the progress record is touched.
bool rescaleBilinear(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
                     const IRect& sourceRect, ProgressData* progress);
// The same, float results left unclamped when clampFloat is false (for values above 1 that a
// later step still compresses).
bool rescaleBilinear(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
                     const IRect& sourceRect, ProgressData* progress, bool clampFloat);
bool rescaleBicubic(DataChannel* destination, const DataChannel* source, const IRect& destinationRect,
                    const IRect& sourceRect, ProgressData* progress);

} // namespace Zenfa::DataStorage
