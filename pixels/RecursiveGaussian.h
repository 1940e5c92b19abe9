#pragma once
// Gaussian kernels and the blur of plain 8-bit single-channel buffers: a recursive Gaussian
// (forward and backward third-order sweeps per line, in double precision) for images of at least
// 4 x 4 and sigma of at least 0.5, and a direct separable convolution otherwise.

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {

class ProgressData;

// Fills kernel with a normalised Gaussian of odd length: about 6 sigma + 1 taps, at least 3, at
// most maxSize (an even maxSize allows one tap more; a maxSize below 1 gives one tap). Sigma 0
// gives 0, 1, 0. Returns the length.
int gaussianKernel(std::vector<float>& kernel, int maxSize, float sigma);

// Blurs rows first, then columns; source and destination may be the same buffer (strides in
// bytes). work, when given, holds width x height floats; otherwise the call allocates one. With
// enable false the image is copied unchanged. Sigma <= 0 copies. A cancel in the row sweep leaves
// the destination untouched, in the column sweep the columns written so far.
void separableGaussianBlur(int width, int height, const std::uint8_t* source, int sourceStride,
                           std::uint8_t* destination, int destinationStride, float sigma, const bool& enable,
                           float* work, ProgressData* progress);

// The direct form with a given odd kernel, cut at the image's edges and renormalised there.
void convolveSeparable(int width, int height, const std::uint8_t* source, int sourceStride,
                       std::uint8_t* destination, int destinationStride, const std::vector<float>& kernel,
                       const bool& enable, float* work, ProgressData* progress);

// Test-only switch: while set, the recursive blur takes its SSE2 road even where AVX is usable, so
// that the roads can be compared. Never set by the product.
void forceSse2Blur(bool on);
// Test-only switch: while set, the recursive blur takes its AVX road even where AVX-512 is usable.
// Never set by the product.
void forceAvxBlur(bool on);

} // namespace Zenfa::DataStorage
