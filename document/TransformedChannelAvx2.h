#pragma once
// Eight neighbouring target pixels of a row of the transformed channel's bilinear and bicubic
// resampling, for processors with AVX2 (call only while DataStorage::avx2ResampleRowsUsable() holds). Every
// lane runs the operations of the four-pixel road in its order, so the results are the same bits.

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

// Target pixels of row y from column x, eight at a time while a whole group of eight fits before
// end, into dst (the element of pixel x). Answers the number of pixels written, a multiple of
// eight: it stops before the first group with a pixel outside the source or taps outside the
// local buffer, of which nothing is written.
int bilinearRowAvx2(const BilinearTileAvx2& tile, int x, int end, int y, std::uint8_t* dst);
int bilinearRowAvx2(const BilinearTileAvx2& tile, int x, int end, int y, std::uint16_t* dst);
int bilinearRowAvx2(const BilinearTileAvx2& tile, int x, int end, int y, float* dst);

// The same for the bicubic kernel, whose 4 x 4 taps must all lie inside the local buffer. Integer
// results are clamped to their range, floats to [0, 1] when clampToUnit holds.
int bicubicRowAvx2(const BilinearTileAvx2& tile, int x, int end, int y, std::uint8_t* dst);
int bicubicRowAvx2(const BilinearTileAvx2& tile, int x, int end, int y, std::uint16_t* dst);
int bicubicRowAvx2(const BilinearTileAvx2& tile, int x, int end, int y, bool clampToUnit, float* dst);

// Means of blocks four bytes wide and divisor.count rows high (1 to 64): block b covers bytes
// 4 b to 4 b + 3 of rows[0] to rows[count - 1]; its truncated mean goes to out[b], for b below
// blocks. Reads only bytes 0 to 4 blocks - 1 of each row. The divisor is formed once for a count.
struct QuadDivisor {
    explicit QuadDivisor(int rows);
    int count;
    std::uint32_t divisor;
    bool power;
    std::uint32_t magic;
    int shift;
};
void quadMeansAvx2(const std::uint8_t* const* rows, const QuadDivisor& divisor, int blocks,
                   std::uint8_t* out);

} // namespace Zenfa::Document
