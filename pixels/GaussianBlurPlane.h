#pragma once
// Gaussian blur of chosen channels of a plane over a rectangle, with the exact requested variance
// per axis (three extended box passes), optionally weighted by the source alpha so that
// transparent pixels lend no colour.

#include "frame/Rect.h"
#include "pixels/DataTypes.h"

#include <cstdint>

namespace Zenfa::DataStorage {

class PixelPlane;
class ProgressData;

// Blurs the listed channels of `source` into `destination` (which may be the source) over rect.
// Nothing outside clip is read or written; samples beyond clip repeat its border, and clip may lie
// anywhere (its origin need not be on the tile grid). Both sigmas <= 0 copy the listed channels
// over rect, not clipped. A listed channel that either plane lacks, or whose element type is not
// T, is skipped.
//
// With alphaWeighted, when both planes have alpha (id 13), the set is not exactly {13} and the
// source alpha (of type T) varies over the reach: the colour results are blur(v x a) / blur(a) and
// the destination alpha becomes blur(a). A source alpha uniform over the reach is not blurred; it
// is copied over the output when the planes differ.
//
// Cancel through the progress record stops at the next step or half-step (or inside a pass): the
// channels done keep their results and the alpha step does not run.
template <class T>
void gaussianBlurPlane(const PixelPlane& source, PixelPlane& destination, float sigmaX, float sigmaY,
                       const IRect& rect, ChannelSet channels, const IRect& clip, ProgressData* progress,
                       bool saturate, bool alphaWeighted);

extern template void gaussianBlurPlane<std::uint8_t>(const PixelPlane&, PixelPlane&, float, float, const IRect&,
                                                     ChannelSet, const IRect&, ProgressData*, bool, bool);
extern template void gaussianBlurPlane<std::uint16_t>(const PixelPlane&, PixelPlane&, float, float,
                                                      const IRect&, ChannelSet, const IRect&, ProgressData*,
                                                      bool, bool);
extern template void gaussianBlurPlane<float>(const PixelPlane&, PixelPlane&, float, float, const IRect&,
                                              ChannelSet, const IRect&, ProgressData*, bool, bool);

} // namespace Zenfa::DataStorage
