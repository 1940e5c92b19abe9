#pragma once
// Whole-pixel shrinking ahead of resampling: block means of interleaved buffers by integer
// factors, plain and alpha-weighted, and the scale a 3 x 3 matrix applies at the origin.

#include "display/geometry/DAffineTransform.h"

#include <cstddef>
#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {

// The lengths of the images of the unit steps (1, 0) and (0, 1) from the origin, each point
// divided by its own W under the projective rule. Only valid at the origin for projective
// matrices; a W of 0 gives infinite or NaN lengths, left for the caller to judge.
void projectiveScaleFactors(const DAffineTransform& m, double* sx, double* sy);

// Sum type of the plain block means: 64-bit integers for integer elements, so that no block of
// 16-bit samples can overflow, and single-precision floats for float elements.
template <class T> struct BlockSum {
    using type = std::uint64_t;
};
template <> struct BlockSum<float> {
    using type = float;
};
template <class T> using BlockSumT = typename BlockSum<T>::type;

// A w x h buffer of `channels` interleaved elements is reduced to ow = ceil(w / fx) by
// oh = ceil(h / fy) block samples; block (ox, oy) covers the pixels with x / fx = ox and
// y / fy = oy, so the last column and row of blocks may be narrower.
//
// The cores reduce channel c of `in` (pixel pitch w) into element c of the pixels of `out`, whose
// rows lie outPitch pixels apart. `out` may be `in` itself with outPitch >= ow: every sum of the
// channel is complete before its first sample is written. Integer means truncate. The sums carry
// only their capacity between calls. Nothing happens for factors below 1, sizes below 1 or c
// outside the channels.
template <class T>
void reduceBlockChannel(int fx, int fy, int w, int h, const T* in, int channels, int c, T* out,
                        std::size_t outPitch, std::vector<BlockSumT<T>>& sums);
// Samples weighted by alpha over full scale (w x h, pitch w); a block whose weights sum below
// 1e-5 is divided by 1. Integer results round halves away from zero, without clamping (a
// weighted mean of samples in range stays in range); non-finite float results stay as they are.
template <class T>
void reduceBlockChannelWeighted(int fx, int fy, int w, int h, const T* in, int channels, int c,
                                const T* alpha, T* out, std::size_t outPitch, std::vector<float>& sums,
                                std::vector<float>& weights);

// In place, keeping the pitch of w pixels: reduced sample (ox, oy) goes to pixel oy x w + ox.
// Pixels outside the ow x oh corner keep their contents.
template <class T>
void reduceBlocks(int fx, int fy, int w, int h, T* data, std::vector<BlockSumT<T>>& sums, int channels);
template <class T>
void reduceBlocksWeighted(int fx, int fy, int w, int h, T* data, std::vector<float>& sums, const T* alpha,
                          std::vector<float>& weights, int channels);

#define VF_BLOCK_REDUCTION_EXTERN(T)                                                                         \
    extern template void reduceBlockChannel<T>(int, int, int, int, const T*, int, int, T*, std::size_t,      \
                                               std::vector<BlockSumT<T>>&);                                  \
    extern template void reduceBlockChannelWeighted<T>(int, int, int, int, const T*, int, int, const T*, T*, \
                                                       std::size_t, std::vector<float>&,                     \
                                                       std::vector<float>&);                                 \
    extern template void reduceBlocks<T>(int, int, int, int, T*, std::vector<BlockSumT<T>>&, int);           \
    extern template void reduceBlocksWeighted<T>(int, int, int, int, T*, std::vector<float>&, const T*,      \
                                                 std::vector<float>&, int);
VF_BLOCK_REDUCTION_EXTERN(std::uint8_t)
VF_BLOCK_REDUCTION_EXTERN(std::uint16_t)
VF_BLOCK_REDUCTION_EXTERN(float)
#undef VF_BLOCK_REDUCTION_EXTERN

} // namespace Zenfa::DataStorage
