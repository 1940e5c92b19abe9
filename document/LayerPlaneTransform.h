#pragma once
// The Nearest and Bilinear kernels of the raster layer transform: a source plane's colour channels
// and alpha resampled into a rectangle of a target plane through a target-to-source matrix, tile
// by tile, with shared uniform tiles where the source is uniform. The Bicubic member with the same
// contract is transformLayerPlanes of the pixels library.

#include "frame/Rect.h"
#include "geometry/DAffineTransform.h"

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

// T is the element type of the colour channels (ids 1-12) and alpha (13) of both planes: u8, u16
// or float. m maps target pixel coordinates to source pixel coordinates (pixel centres at + 0.5).
// With a target alpha, alpha outside the source becomes 0 and colours are not premultiplied;
// without one, colours are flattened over the fill values (one per colour channel in id order;
// null: full scale). Channels of another element type are left alone. Nothing outside the
// rectangle is written. False only after a cancel through the progress record.
template <class T>
bool transformLayerPlanesNearest(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& target,
                                 const IRect& rect, const DAffineTransform& m,
                                 DataStorage::ProgressData* progress, const T* fillValues);
// As above with alpha-weighted bilinear interpolation, a box pre-reduction of affine shrinks by
// two or more, and soft edges from the border coverage of each target pixel.
template <class T>
bool transformLayerPlanesBilinear(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& target,
                                  const IRect& rect, const DAffineTransform& m,
                                  DataStorage::ProgressData* progress, const T* fillValues);

// Test-only switch: while set, every tile of a bilinear shrink reduces its own source window
// instead of taking the block means from cells shared by the call's tiles (the same means), so
// the two can be compared. Never set by the product.
void forceTileReductions(bool on);

// Reduces values (width x height) in place to ceil(width / fx) x ceil(height / fy) cell means
// weighted by alpha over full scale, packed with that row length; alpha is only read. A cell
// whose weights sum below 1e-5 keeps its undivided sum. Integer results round half away from 0.
template <class T>
void reduceAlphaWeighted(int fx, int fy, int width, int height, T* values, std::vector<float>& sums,
                         const T* alpha, std::vector<float>& weights);

#define VF_LAYER_PLANE_TRANSFORM_EXTERN(T)                                                                   \
    extern template bool transformLayerPlanesNearest<T>(                                                     \
        const DataStorage::PixelPlane&, DataStorage::PixelPlane&, const IRect&, const DAffineTransform&,     \
        DataStorage::ProgressData*, const T*);                                                               \
    extern template bool transformLayerPlanesBilinear<T>(                                                    \
        const DataStorage::PixelPlane&, DataStorage::PixelPlane&, const IRect&, const DAffineTransform&,     \
        DataStorage::ProgressData*, const T*);                                                               \
    extern template void reduceAlphaWeighted<T>(int, int, int, int, T*, std::vector<float>&, const T*,       \
                                                std::vector<float>&);
VF_LAYER_PLANE_TRANSFORM_EXTERN(std::uint8_t)
VF_LAYER_PLANE_TRANSFORM_EXTERN(std::uint16_t)
VF_LAYER_PLANE_TRANSFORM_EXTERN(float)
#undef VF_LAYER_PLANE_TRANSFORM_EXTERN

} // namespace Zenfa::Document
