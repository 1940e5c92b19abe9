#pragma once
// Eight target pixels at a time of the opaque bilinear road of the raster layer transform, for
// processors with AVX2 (call only while DataStorage::avx2ResampleRowsUsable() holds). Every lane
// runs the operations of the pixel-by-pixel road in its order, so the results are the same bits.

#include <cstddef>
#include <cstdint>

namespace Zenfa::Document {

// What the pixels of one tile share: the local grid's origin in source pixels (left, top), the
// reduction factors (each a divisor when divideX / divideY, else the reciprocal to multiply by),
// the grid's lw x lh cells, and per channel the cells (row length lw, followed by at least four
// elements that may be read but are never used) and the tile's target elements. lw * lh + lw
// stays below 2^31.
template <class T> struct LayerBilinearAvx2 {
    double left, top;
    double sx, sy;
    bool divideX, divideY;
    int lw, lh;
    int channels;
    const T* const* cells;
    T* const* out;
};

// Pixels k of [0, count) of one target row, with the stepped source positions px[k], py[k]
// (already less 0.5), eight at a time while a whole group of eight fits, into out[c][o + k].
// Answers the number of pixels written, a multiple of eight: it stops before the first group
// with a pixel whose cell pair lies outside the local grid, of which nothing is written.
template <class T>
int layerBilinearRowAvx2(const LayerBilinearAvx2<T>& tile, const double* px, const double* py, int count,
                         std::size_t o);

extern template int layerBilinearRowAvx2<std::uint8_t>(const LayerBilinearAvx2<std::uint8_t>&, const double*,
                                                       const double*, int, std::size_t);
extern template int layerBilinearRowAvx2<std::uint16_t>(const LayerBilinearAvx2<std::uint16_t>&,
                                                        const double*, const double*, int, std::size_t);
extern template int layerBilinearRowAvx2<float>(const LayerBilinearAvx2<float>&, const double*, const double*,
                                                int, std::size_t);

} // namespace Zenfa::Document
