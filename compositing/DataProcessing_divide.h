#pragma once
// The divide blend mode on the compositing base: B(Cb, Cs) = 1 where Cb >= Cs, else Cb / Cs, for
// all 81 tuples of 8-bit, 16-bit and float planes, with vector rows for every one. Plane order:
// destination, backdrop colour, backdrop alpha (of the backdrop colour's type), layer colour, layer
// alpha. The factory, createDivideProcessing, is declared with the subtract mode's.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"
#include "compositing/DataProcessing_subtract.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// Equal colours, 0 and 0 included, give 1 without a division.
struct internalFuncDivide {
    static float blend(float cb, float cs) { return cb >= cs ? 1.0f : cb / cs; }
#if defined(__SSE2__)
    // Every lane divides and Cb < Cs picks the quotient. Only a NaN colour takes the other branch
    // than the scalar test, and it makes co NaN whatever B is.
    static __m128 blend(__m128 cb, __m128 cs)
    {
        const __m128 below = _mm_cmplt_ps(cb, cs);
        return _mm_or_ps(_mm_and_ps(below, _mm_div_ps(cb, cs)), _mm_andnot_ps(below, _mm_set1_ps(1.0f)));
    }
#endif
};

namespace Simd {
struct DivideFn : SeparableRows<internalFuncDivide> {};
} // namespace Simd

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_divide =
    DataProcessing_combiner_fn<internalFuncDivide, Simd::DivideFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_divide_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_DIVIDE_EXTERN(D, X1, A1, X2, A2)                                                                  \
    extern template class ElementwiseProcessing<CombinerKernels<internalFuncDivide, Simd::DivideFn>::Kernel, \
                                                D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_DIVIDE_EXTERN, -1)
VF_BLEND_CODES(VF_DIVIDE_EXTERN, -2)
VF_BLEND_CODES(VF_DIVIDE_EXTERN, -3)
#undef VF_DIVIDE_EXTERN

} // namespace Zenfa::DataStorage
