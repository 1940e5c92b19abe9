#pragma once
// The plus blend mode ("Linear Dodge") on the compositing base: B(Cb, Cs) = Cb + Cs limited to
// 0..1, for all 81 tuples of 8-bit, 16-bit and float planes, with vector rows for every one.
// Under `inverted` (a backdrop of inks only) it adds the ink amounts: with both alphas at full
// scale the result is x1 + x2 - full scale, 0 where that would be negative. Plane order:
// destination, backdrop colour, backdrop alpha (of the backdrop colour's type), layer colour,
// layer alpha.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// B = s = Cb + Cs: +0 below 0 (only float colours below 0 get there), 1 above 1; a NaN sum stays
// NaN, so that a NaN composite takes the same road in the lanes as in the scalar rule.
struct internalFuncPlus {
    static float blend(float cb, float cs) { return CombinerDetail::limitToUnit(cb + cs); }
#if defined(__SSE2__)
    static __m128 blend(__m128 cb, __m128 cs)
    {
        // Minimum and maximum pass their second operand on for a NaN, and a sum of -0 stays -0
        // in both, as in the scalar limits.
        const __m128 capped = _mm_min_ps(_mm_set1_ps(1.0f), _mm_add_ps(cb, cs));
        return _mm_max_ps(_mm_setzero_ps(), capped);
    }
#endif
};

namespace Simd {
struct PlusFn : SeparableRows<internalFuncPlus> {};
} // namespace Simd

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_plus = DataProcessing_combiner_fn<internalFuncPlus, Simd::PlusFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_plus_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_PLUS_EXTERN(D, X1, A1, X2, A2)                                                                    \
    extern template class ElementwiseProcessing<CombinerKernels<internalFuncPlus, Simd::PlusFn>::Kernel, D,  \
                                                X1, A1, X2, A2>;
VF_BLEND_CODES(VF_PLUS_EXTERN, -1)
VF_BLEND_CODES(VF_PLUS_EXTERN, -2)
VF_BLEND_CODES(VF_PLUS_EXTERN, -3)
#undef VF_PLUS_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless D, x1, x2 and a2 are each one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createPlusProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                      int a2Type);

} // namespace Zenfa::DataStorage
