#pragma once
// Eight interior pixels at a time of the bicubic plane transform's affine rows, for processors
// with AVX2 (call only while avx2ResampleRowsUsable() holds). Every lane runs the operations of
// the four-lane tap road in its order, so the sums are the same bits.

#include <cstdint>

namespace Zenfa::DataStorage {

// The float grid of a tile (four floats per sample, rows rw samples apart, rw x rh samples) and
// how source positions reach it: (q - left) times scaleX where powerX, else divided by it (the
// same for y). A position beyond limitX or limitY in magnitude, or not finite, is not interior.
struct CubicGridAvx2 {
    const float* grid;
    int rw, rh;
    double left, top;
    double scaleX, scaleY;
    bool powerX, powerY;
    double limitX, limitY;
};

// Pixels k of [0, 8) with source positions qx[k], qy[k] (already less 0.5): the tap sums of the
// interior ones, whose 16 taps all lie in the grid, into sums[4 k] to sums[4 k + 3]. Answers the
// bit set of the interior pixels (bit k for pixel k); the others are left to the careful rule.
unsigned cubicGroupAvx2(const CubicGridAvx2& grid, const double* qx, const double* qy, float* sums);

// The careful rule's interior pixels: positions mapped one by one through the affine map
// (m11 ... m32) of a source of width x height pixels reduced by fx x fy, inside which (with a
// margin of one step) a pixel may be interior; grid positions ((p - 0.5) - left) scaled as above.
// With alpha, each tap's weight also takes the alpha weight of its grid sample (rows alphaPitch
// apart, from the sample (i - 1, j - 1) of each pixel). Three channels sum the weights in the
// fourth lane, four channels in a lane of their own.
struct CubicCarefulAvx2 {
    CubicGridAvx2 grid;
    double m11, m21, m31, m12, m22, m32;
    double right, bottom, leftEdge, topEdge;
    const float* alpha;
    int alphaPitch;
    bool three;
};

// Pixels x + k of [0, 8) of row y: the tap sums of the interior ones into sums[4 k] to
// sums[4 k + 3] and, for four channels, their weight sums into weights[k]. Answers the bit set
// of the interior pixels; the others are left to the pixel rule.
unsigned cubicCarefulAvx2(const CubicCarefulAvx2& careful, int x, int y, float* sums, float* weights);

// Pixels [0, count) of three or four 8-bit planes interleaved into dst (channels side by side),
// sixteen at a time while a whole group fits. Answers the number of pixels done.
int interleave3Avx2(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, int count,
                    std::uint8_t* dst);
int interleave4Avx2(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                    const std::uint8_t* d, int count, std::uint8_t* dst);

} // namespace Zenfa::DataStorage
