#pragma once
// Float row loops of the demosaic kernels, four floats at a time with SSE2 or one at a time; both
// forms give the same floats. The rows must not overlap the output.

#include <cstdint>

// Everything between these two is compiled for processors with AVX2, and runs only behind the
// processor check; clang takes the target as an attribute of each function, gcc as an option.
#if defined(__clang__)
#define VF_DEMOSAIC_AVX2_BEGIN                                                                               \
    _Pragma("clang attribute push(__attribute__((target(\"avx2\"))), apply_to = function)")
#define VF_DEMOSAIC_AVX2_END _Pragma("clang attribute pop")
#else
#define VF_DEMOSAIC_AVX2_BEGIN _Pragma("GCC push_options") _Pragma("GCC target(\"avx2\")")
#define VF_DEMOSAIC_AVX2_END _Pragma("GCC pop_options")
#endif

namespace Zenfa::DataStorage {

// The plane's own 16-bit to float and float to 16-bit rules (ScalarConvert's u16ToFloat and
// scalarFloatTo16, the latter keeping the low 16 bits of its truncation outside 0..1), sixteen
// elements at a time with AVX2 where the processor has it and eight with SSE2, so that a kernel
// can move its rows as 16-bit samples: the plane then copies them without converting each element
// through its strided loop. n elements.
void U16ToFloatRow(const uint16_t* in, float* out, int n);
void FloatToU16Row(const float* in, uint16_t* out, int n);

// out[i] = (a[i] + b[i]) + c[i], i < n.
void SumOfThreeRow(const float* a, const float* b, const float* c, float* out, int n, bool vector = true);
// out[i] = |a[i] - b[i]|, i < n.
void AbsDifferenceRow(const float* a, const float* b, float* out, int n, bool vector = true);

// The four-colour output row: per pixel x < n, A = (c1a + c1b + c1c) / 12 and B likewise from the
// c2 rows, then green, cyan, magenta and yellow = max(0, L - A - B), max(0, L + A - B),
// max(0, L + A + B), max(0, L - A + B), four floats per pixel in out.
void GmcyOutputRow(const float* l, const float* const c1[3], const float* const c2[3], float* out, int n,
                   bool vector = true);

// The four-colour rows hold four floats per pixel; a row of n pixels has pixels -1 and n beside
// it. Pixels of even x hold their sensor value in entry p0 and those of odd x in entry p1.
//
// d[x] = (pixel x - 1 + pixel x + 1) x 0.5 - pixel x, each pixel taking the entry of the other
// column's colour for its neighbours and its own for itself, x < n.
void GmcyDifferenceRow(const float* pixels, int p0, int p1, float* d, int n, bool vector = true);
// Entry of the other column's colour of pixel x = (d[x - 1] + d[x + 1]) x -0.5 + its own entry,
// x < n, with d[-1] and d[n] set.
void GmcyCompleteRow(float* pixels, const float* d, int p0, int p1, int n, bool vector = true);
// Per pixel x < n: t = the pixel of `own` with entries q0 and q1 the mean of `above` and `below`,
// then l = (t2 + t3 + t1 + t0) x 0.25, c1 = (t2 + t1) - (t3 + t0), c2 = (t2 + t3) - (t1 + t0).
void GmcyPairRow(const float* own, const float* above, const float* below, int q0, int q1, float* l, float* c1,
                 float* c2, int n, bool vector = true);

} // namespace Zenfa::DataStorage
