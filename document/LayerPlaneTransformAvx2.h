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
int layerBilinearRowAvx2(const LayerBilinearAvx2<std::uint8_t>& tile, const double* px, const double* py,
                         int count, std::size_t o);
int layerBilinearRowAvx2(const LayerBilinearAvx2<std::uint16_t>& tile, const double* px, const double* py,
                         int count, std::size_t o);
int layerBilinearRowAvx2(const LayerBilinearAvx2<float>& tile, const double* px, const double* py, int count,
                         std::size_t o);

// The general bilinear rule without alpha weights for eight target pixels of a row, whose
// positions are mapped one by one through the affine map (m11 ... m32) of a source of
// width x height pixels, reduced by fx x fy into the local grid above. Writes the pixels whose
// cell pair lies inside the grid: each channel's value, and alphaValue into alpha when alpha is
// not null; without alpha, the value over fill[c] at full cover. Leaves pixels outside the source
// (with its margin) alone and answers the bit set of the others (bit k for pixel x + k), which
// take the pixel rule.
template <class T> struct LayerBilinearEdgeAvx2 {
    double m11, m21, m31, m12, m22, m32;
    double width, height, fx, fy;
    LayerBilinearAvx2<T> grid;
    T* alpha;
    T alphaValue;
    const float* fill;
};
unsigned layerBilinearEdgeAvx2(const LayerBilinearEdgeAvx2<std::uint8_t>& tile, int x, int y, std::size_t o);
unsigned layerBilinearEdgeAvx2(const LayerBilinearEdgeAvx2<std::uint16_t>& tile, int x, int y, std::size_t o);
unsigned layerBilinearEdgeAvx2(const LayerBilinearEdgeAvx2<float>& tile, int x, int y, std::size_t o);

} // namespace Zenfa::Document
