#pragma once
// The exclusion blend mode on the compositing base: B(Cb, Cs) = Cb + Cs - 2 Cb Cs, for all 81 tuples
// of 8-bit, 16-bit and float planes, with vector rows for every one. Plane order: destination,
// backdrop colour, backdrop alpha (of the backdrop colour's type), layer colour, layer alpha. The
// factory, createExclusionProcessing, is declared with the subtract mode's.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"
#include "compositing/DataProcessing_subtract.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// co formed on the premultiplied colours Pb = Ab x Cb and Ps = As x Cs, with the blend term
// E = Ab As B = ((Ab x Ps) + (As x Pb)) - ((Ps + Ps) x Pb) and the one-sided terms
// F = ((1 - Ab) x Ps) + ((1 - As) x Pb): co = F + E. The lanes double the product after it is
// formed, (Ps x Pb) + (Ps x Pb), which rounds alike unless that product lies below the smallest
// normal float or the doubled colour overflows.
struct internalFuncExclusion {
    static float co(float cb, float cs, float ab, float as)
    {
        const float pb = ab * cb, ps = as * cs;
        const float e = ((ab * ps) + (as * pb)) - ((ps + ps) * pb);
        const float f = ((1.0f - ab) * ps) + ((1.0f - as) * pb);
        return f + e;
    }
#if defined(__SSE2__)
    static __m128 co(__m128 cb, __m128 cs, __m128 ab, __m128 as)
    {
        const __m128 p = _mm_mul_ps(cb, ab), q = _mm_mul_ps(cs, as);
        const __m128 qp = _mm_mul_ps(q, p);
        const __m128 t = _mm_sub_ps(_mm_add_ps(_mm_mul_ps(ab, q), _mm_mul_ps(as, p)), _mm_add_ps(qp, qp));
        return _mm_add_ps(Simd::oneSidedTerms(p, q, ab, as), t);
    }
#endif
};

namespace Simd {
struct ExclusionFn : SeparableRows<internalFuncExclusion> {};
} // namespace Simd

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_exclusion =
    DataProcessing_combiner_fn<internalFuncExclusion, Simd::ExclusionFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_exclusion_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_EXCLUSION_EXTERN(D, X1, A1, X2, A2)                                                               \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncExclusion, Simd::ExclusionFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_EXCLUSION_EXTERN, -1)
VF_BLEND_CODES(VF_EXCLUSION_EXTERN, -2)
VF_BLEND_CODES(VF_EXCLUSION_EXTERN, -3)
#undef VF_EXCLUSION_EXTERN

} // namespace Zenfa::DataStorage
