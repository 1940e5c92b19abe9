#pragma once
// The colour dodge blend mode on the compositing base: B = min(1, Cb / (1 - Cs)) on fractions of
// full scale, for all 81 tuples of 8-bit, 16-bit and float planes, with vector rows for every one.
// Plane order: destination, backdrop colour, backdrop alpha (of the backdrop colour's type), layer
// colour, layer alpha.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// co on the premultiplied colours p = Ab x Cb and q = As x Cs, with the one-sided terms
// s = q x (1 - Ab) + p x (1 - As). Where As > q (a layer colour below full scale under a covering
// layer): B = Cb / (1 - Cs), limited above by 1 (a NaN quotient stays), and co = s + (Ab x As) x B.
// Otherwise, where p is not 0 (or is NaN), B is 1: co = (Ab x As) + s. Otherwise (a black or
// uncovered backdrop) B is 0 and co = (1 - Ab) x q.
//
// The lanes make the same choices in the same order, so both roads agree but for the sign of a
// zero; a group of four without a lane of As > q skips the quotient.
struct internalFuncColorDodge {
    static float co(float cb, float cs, float ab, float as)
    {
        const float p = ab * cb, q = as * cs, abas = ab * as;
        const float s = q * (1.0f - ab) + p * (1.0f - as);
        const float x = cb / (1.0f - cs);
        const float b = 1.0f < x ? 1.0f : x;
        const float dodge = s + abas * b;
        const float other = p != 0.0f ? abas + s : (1.0f - ab) * q;
        return as > q ? dodge : other;
    }
#if defined(__SSE2__)
    static __m128 co(__m128 cb, __m128 cs, __m128 ab, __m128 as)
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 p = _mm_mul_ps(ab, cb), q = _mm_mul_ps(as, cs), abas = _mm_mul_ps(ab, as);
        const __m128 s = Simd::oneSidedTerms(p, q, ab, as);
        // p != 0 holds for a NaN p, as in the scalar choice.
        const __m128 blackBackdrop = _mm_cmpeq_ps(p, _mm_setzero_ps());
        const __m128 other =
            Simd::chooseLanes(blackBackdrop, _mm_mul_ps(_mm_sub_ps(one, ab), q), _mm_add_ps(abas, s));
        const __m128 dodging = _mm_cmpgt_ps(as, q);
        if (_mm_movemask_ps(dodging) == 0)
            return other;
        // The minimum passes its second operand on for a NaN quotient, as the scalar choice does.
        const __m128 b = _mm_min_ps(one, _mm_div_ps(cb, _mm_sub_ps(one, cs)));
        const __m128 dodge = _mm_add_ps(s, _mm_mul_ps(abas, b));
        return Simd::chooseLanes(dodging, dodge, other);
    }
#endif
};

namespace Simd {
struct ColorDodgeFn : SeparableRows<internalFuncColorDodge> {};
} // namespace Simd

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_color_dodge =
    DataProcessing_combiner_fn<internalFuncColorDodge, Simd::ColorDodgeFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_color_dodge_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_COLOR_DODGE_EXTERN(D, X1, A1, X2, A2)                                                             \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncColorDodge, Simd::ColorDodgeFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_COLOR_DODGE_EXTERN, -1)
VF_BLEND_CODES(VF_COLOR_DODGE_EXTERN, -2)
VF_BLEND_CODES(VF_COLOR_DODGE_EXTERN, -3)
#undef VF_COLOR_DODGE_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless D, x1, x2 and a2 are each one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createColorDodgeProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                            int a2Type);

} // namespace Zenfa::DataStorage
