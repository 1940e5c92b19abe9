#pragma once
// Resampling of one single-channel image through a 3 x 3 projective transform into a rectangle
// of another channel, tile by tile, with progress and cancel. Every target element inside the
// rectangle is replaced by a sample of the source or by the background; nothing is blended.

#include "document/ResamplingGeometry.h"
#include "frame/Rect.h"
#include "geometry/DAffineTransform.h"

#include <cstdint>

namespace Zenfa::DataStorage {
class DataChannel;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

// targetToSource maps target coordinates (element (x, y) has its centre at (x + 0.5, y + 0.5)) to
// source coordinates. The source's element type chooses the kernel (8-bit, 16-bit, float; any
// other type is left alone), which writes that type into target; a target of another type is
// left alone too. sourceClip bounds the source area read where a projective map folds over. The
// background is 0. A matrix that is singular or whose inverse is not finite fills the rectangle
// with the background. True when the rectangle was rendered or there was nothing to do, false
// after a cancel, when tiles not yet reached hold the background.
bool renderTransformedChannel(const DataStorage::DataChannel* source, DataStorage::DataChannel* target,
                              const IRect& sourceClip, const IRect& targetRect,
                              const DAffineTransform& targetToSource, ResampleMode mode,
                              DataStorage::ProgressData* progress);

// Test-only switch: while set, the shrinks reduce every cell of their source from a copy of it,
// as on processors without AVX2, so that the road reading the tiles can be compared with it.
// Never set by the product.
void forceCopiedCellReduction(bool on);

template <class T>
bool resampleNearest(const DataStorage::DataChannel* source, DataStorage::DataChannel* target,
                     const IRect& sourceClip, const IRect& targetRect, const DAffineTransform& targetToSource,
                     DataStorage::ProgressData* progress, T background);
template <class T>
bool resampleBilinear(const DataStorage::DataChannel* source, DataStorage::DataChannel* target,
                      const IRect& sourceClip, const IRect& targetRect,
                      const DAffineTransform& targetToSource, DataStorage::ProgressData* progress,
                      T background);
// clampToUnit limits float results to [0, 1]; integer results are always clamped to their range.
template <class T>
bool resampleBicubic(const DataStorage::DataChannel* source, DataStorage::DataChannel* target,
                     const IRect& sourceClip, const IRect& targetRect, const DAffineTransform& targetToSource,
                     DataStorage::ProgressData* progress, T background, bool clampToUnit);

#define VF_TRANSFORMED_CHANNEL_EXTERN(T)                                                                     \
    extern template bool resampleNearest<T>(const DataStorage::DataChannel*, DataStorage::DataChannel*,      \
                                            const IRect&, const IRect&, const DAffineTransform&,             \
                                            DataStorage::ProgressData*, T);                                  \
    extern template bool resampleBilinear<T>(const DataStorage::DataChannel*, DataStorage::DataChannel*,     \
                                             const IRect&, const IRect&, const DAffineTransform&,            \
                                             DataStorage::ProgressData*, T);                                 \
    extern template bool resampleBicubic<T>(const DataStorage::DataChannel*, DataStorage::DataChannel*,      \
                                            const IRect&, const IRect&, const DAffineTransform&,             \
                                            DataStorage::ProgressData*, T, bool);
VF_TRANSFORMED_CHANNEL_EXTERN(std::uint8_t)
VF_TRANSFORMED_CHANNEL_EXTERN(std::uint16_t)
VF_TRANSFORMED_CHANNEL_EXTERN(float)
#undef VF_TRANSFORMED_CHANNEL_EXTERN

} // namespace Zenfa::Document
