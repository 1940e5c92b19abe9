#pragma once
// The darken blend mode on the compositing base: B(Cb, Cs) = min(Cb, Cs), for all 81 tuples of
// 8-bit, 16-bit and float planes, with vector rows for every one. Plane order: destination,
// backdrop colour, backdrop alpha (of the backdrop colour's type), layer colour, layer alpha.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// co with the blend term as the smaller of the two premultiplied products, P = Cb x Ab and
// Q = Cs x As: m = Q x Ab where that is below P x As, else P x As (so P x As for a NaN), and
// co = (P x (1 - As) + Q x (1 - Ab)) + m.
struct internalFuncDarken {
    static float co(float cb, float cs, float ab, float as)
    {
        const float p = cb * ab, q = cs * as;
        const float pm = p * as, qm = q * ab;
        const float m = qm < pm ? qm : pm;
        return (p * (1.0f - as) + q * (1.0f - ab)) + m;
    }
#if defined(__SSE2__)
    static __m128 co(__m128 cb, __m128 cs, __m128 ab, __m128 as)
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 p = _mm_mul_ps(cb, ab), q = _mm_mul_ps(cs, as);
        // The minimum passes its second operand on when either is NaN, as the scalar choice does.
        const __m128 m = _mm_min_ps(_mm_mul_ps(q, ab), _mm_mul_ps(p, as));
        return _mm_add_ps(_mm_add_ps(_mm_mul_ps(p, _mm_sub_ps(one, as)), _mm_mul_ps(q, _mm_sub_ps(one, ab))),
                          m);
    }
#endif
};

namespace Simd {
struct DarkenFn : SeparableRows<internalFuncDarken> {};
} // namespace Simd

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_darken =
    DataProcessing_combiner_fn<internalFuncDarken, Simd::DarkenFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_darken_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_DARKEN_EXTERN(D, X1, A1, X2, A2)                                                                  \
    extern template class ElementwiseProcessing<CombinerKernels<internalFuncDarken, Simd::DarkenFn>::Kernel, \
                                                D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_DARKEN_EXTERN, -1)
VF_BLEND_CODES(VF_DARKEN_EXTERN, -2)
VF_BLEND_CODES(VF_DARKEN_EXTERN, -3)
#undef VF_DARKEN_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless D, x1, x2 and a2 are each one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createDarkenProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                        int a2Type);

} // namespace Zenfa::DataStorage
