#pragma once
// The multiply blend mode on the compositing base: B(Cb, Cs) = Cb x Cs, for all 81 tuples of
// 8-bit, 16-bit and float planes, with vector rows for every one. Plane order: destination,
// backdrop colour, backdrop alpha (of the backdrop colour's type), layer colour, layer alpha.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// co with the blend term as the product of the premultiplied colours, Pb = Ab x Cb and
// Ps = As x Cs: co = ((Ps x (1 - Ab) + Pb x (1 - As)) + 0) + (Pb x Ps + 0). The lanes leave the
// zeros out, which changes only the sign of a zero.
struct internalFuncMultiply {
    static float co(float cb, float cs, float ab, float as)
    {
        const float pb = ab * cb + 0.0f, ps = as * cs + 0.0f;
        return ((ps * (1.0f - ab) + pb * (1.0f - as)) + 0.0f) + (pb * ps + 0.0f);
    }
#if defined(__SSE2__)
    static __m128 co(__m128 cb, __m128 cs, __m128 ab, __m128 as)
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 pb = _mm_mul_ps(cb, ab), ps = _mm_mul_ps(cs, as);
        const __m128 u = _mm_mul_ps(_mm_sub_ps(one, ab), ps), w = _mm_mul_ps(_mm_sub_ps(one, as), pb);
        return _mm_add_ps(_mm_add_ps(u, w), _mm_mul_ps(ps, pb));
    }
#endif
};

namespace Simd {
struct MultiplyFn : SeparableRows<internalFuncMultiply> {};
} // namespace Simd

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_multiply =
    DataProcessing_combiner_fn<internalFuncMultiply, Simd::MultiplyFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_multiply_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_MULTIPLY_EXTERN(D, X1, A1, X2, A2)                                                                \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncMultiply, Simd::MultiplyFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_MULTIPLY_EXTERN, -1)
VF_BLEND_CODES(VF_MULTIPLY_EXTERN, -2)
VF_BLEND_CODES(VF_MULTIPLY_EXTERN, -3)
#undef VF_MULTIPLY_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless D, x1, x2 and a2 are each one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createMultiplyProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                          int a2Type);

} // namespace Zenfa::DataStorage
