#pragma once
// Eight neighbouring target pixels of a row of the transformed channel's bilinear resampling, for
// processors with AVX2 (call only while DataStorage::avx2ResampleRowsUsable() holds). Every lane
// runs the operations of the four-pixel road in its order, so the results are the same bits.

#include <cstdint>

namespace Zenfa::Document {

// What the pixels of one tile share: the affine target-to-source map, the source's size and the
// reduction (fx, fy, reduce), and the local buffer of lw x lh elements whose first element is the
// source element (left, top), followed by four elements that may be read but are never used.
struct BilinearTileAvx2 {
    double m11, m21, m31, m12, m22, m32;
    double width, height;
    int fx, fy;
    bool reduce;
    int left, top;
    int lw, lh;
    const void* buffer;
};

// Target pixels x .. x + 7 of row y into dst. False, with nothing written, when one of them lies
// outside the source or its taps leave the local buffer.
bool bilinear8Avx2(const BilinearTileAvx2& tile, int x, int y, std::uint8_t* dst);
bool bilinear8Avx2(const BilinearTileAvx2& tile, int x, int y, std::uint16_t* dst);
bool bilinear8Avx2(const BilinearTileAvx2& tile, int x, int y, float* dst);

} // namespace Zenfa::Document
