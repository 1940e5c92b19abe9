#pragma once
// The smoothed gradient of the emboss family's signed distance map: the map smoothed with a
// separable Gaussian of at most 13 taps (sigma smooth / 3) and differentiated with the matching
// derivative-of-Gaussian filter. The x component is the x derivative of the vertically smoothed
// map, the y component the y derivative of the horizontally smoothed map; the derivative weights
// are not normalised.

#include "frame/Rect.h"
#include "frame/RectList.h"

#include <cstdint>

namespace Zenfa::DataStorage {
class PixelPlane;
template <class T> class tBufferMgr;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

// The tap count of the kernel for a smoothing value: the first tap whose weight falls below 1e-5,
// at most 13.
int gaussianGradientTaps(std::int32_t smooth);

// field, gradX and gradY are row-major maps of frame's size; region (plane coordinates, inside
// frame) is written in gradX and gradY, nothing else. Neighbours beyond the frame repeat its
// edge. Two scratch arrays come from buffers ("Float_buf4", "Float_buf5"); when they cannot be
// had nothing is written.
void gaussianGradient(std::int32_t smooth, IRect frame, const float* field, float* gradX, float* gradY,
                      RectList region, DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers);

// The same one element at a time, every neighbour clamped: the reference the vector form matches
// to the bit.
void gaussianGradientScalar(std::int32_t smooth, IRect frame, const float* field, float* gradX, float* gradY,
                            RectList region, DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers);

} // namespace Zenfa::Document
