#pragma once
// Bicubic (Keys, a = -0.75) projective resampling of a plane's channels into a rectangle of
// another plane, with whole-pixel block pre-reduction for affine shrinks, colour weighted by the
// source alpha and antialiased borders carried in the destination alpha.

#include "frame/Rect.h"
#include "geometry/DAffineTransform.h"

#include <cstdint>

namespace Zenfa::DataStorage {

class PixelPlane;
class ProgressData;

// The integer source box that a destination rectangle (integer pixel edges, right and bottom
// exclusive) needs under m (destination to source), minv being its inverse. A projective map
// whose image of the rectangle is not convex takes the part of the rectangle that lies in front
// of the source bounds. Coordinates are kept within the bounds widened by four times their larger
// extent plus 64, so the box always fits in 32 bits; a box that is not finite is empty.
IRect mapRectToSource(const IRect& rect, const IRect& bounds, const DAffineTransform& m,
                      const DAffineTransform& minv);

// Writes the destination rectangle (clipped to the destination) from the source through m, which
// maps destination coordinates (pixel centres at + 0.5) to source coordinates. Colour channels are
// the source's ids 1 to 30 but alpha (13), read as T; the destination channels of those ids of
// element type T are written, others left alone. The destination alpha, when it exists with type
// T, receives the source alpha times the border coverage; without one the border blends over the
// background values (one per colour channel in id order, full scale when null). Singular or
// non-finite matrices write nothing outside the rectangle. False only after a cancel.
template <class T>
bool transformLayerPlanes(const PixelPlane& source, PixelPlane& destination, const IRect& rect,
                          const DAffineTransform& m, ProgressData* progress, const T* backgroundValues);

extern template bool transformLayerPlanes<std::uint8_t>(const PixelPlane&, PixelPlane&, const IRect&,
                                                        const DAffineTransform&, ProgressData*,
                                                        const std::uint8_t*);
extern template bool transformLayerPlanes<std::uint16_t>(const PixelPlane&, PixelPlane&, const IRect&,
                                                         const DAffineTransform&, ProgressData*,
                                                         const std::uint16_t*);
extern template bool transformLayerPlanes<float>(const PixelPlane&, PixelPlane&, const IRect&,
                                                 const DAffineTransform&, ProgressData*, const float*);

} // namespace Zenfa::DataStorage
