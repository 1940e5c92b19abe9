#pragma once
// The hard light blend mode on the compositing base: B(Cb, Cs) = 2 Cb Cs where 2 Cs <= 1, else
// 1 - 2 (1 - Cb)(1 - Cs), for all 81 tuples of 8-bit, 16-bit and float planes, with vector rows for
// every one. Plane order: destination, backdrop colour, backdrop alpha (of the backdrop colour's
// type), layer colour, layer alpha. The factory, createHardLightProcessing, is declared with the
// overlay mode's.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// B is never formed: the blend term Ab As B comes from the premultiplied colours Pb = Cb x Ab and
// Ps = Cs x As, the form chosen on them. With d = Ps + Ps, the multiply form p + p, p = Ps x Pb,
// where As >= d (the tie included), else the screen form Ab As - (q + q) with
// q = (As - Ps) x (Ab - Pb); co = ((Ps x (1 - Ab) + Pb x (1 - As)) + 0) + term. A NaN fails the
// test and takes the screen form.
//
// The lanes take the multiply form only where d < As, and form it as d x Pb. Integer layer colours
// never meet the tie while As is a normal float; a float layer colour of exactly one half (and
// As = 0, where both forms give 0) does, and there the two roads may differ in the last bits, as
// they may where Ps x Pb lies below the smallest normal float or d overflows.
struct internalFuncHardLight {
    static float co(float cb, float cs, float ab, float as)
    {
        const float pb = cb * ab + 0.0f, ps = cs * as + 0.0f;
        const float d = ps + ps;
        const float p = ps * pb + 0.0f;
        const float q = (as - ps) * (ab - pb) + 0.0f;
        const float term = as >= d ? p + p : (ab * as + 0.0f) - (q + q);
        return ((ps * (1.0f - ab) + pb * (1.0f - as)) + 0.0f) + term;
    }
#if defined(__SSE2__)
    static __m128 co(__m128 cb, __m128 cs, __m128 ab, __m128 as)
    {
        const __m128 p = _mm_mul_ps(cb, ab), q = _mm_mul_ps(cs, as);
        const __m128 d = _mm_add_ps(q, q);
        __m128 term = _mm_mul_ps(d, p);
        const __m128 multiply = _mm_cmplt_ps(d, as);
        if (_mm_movemask_ps(multiply) != 0xF) {
            const __m128 e = _mm_mul_ps(_mm_sub_ps(as, q), _mm_sub_ps(ab, p));
            const __m128 screen = _mm_sub_ps(_mm_mul_ps(ab, as), _mm_add_ps(e, e));
            term = _mm_or_ps(_mm_and_ps(multiply, term), _mm_andnot_ps(multiply, screen));
        }
        return _mm_add_ps(Simd::oneSidedTerms(p, q, ab, as), term);
    }
#endif
};

namespace Simd {
struct HardLightFn : SeparableRows<internalFuncHardLight> {};
} // namespace Simd

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_hard_light =
    DataProcessing_combiner_fn<internalFuncHardLight, Simd::HardLightFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_hard_light_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_HARD_LIGHT_EXTERN(D, X1, A1, X2, A2)                                                              \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncHardLight, Simd::HardLightFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_HARD_LIGHT_EXTERN, -1)
VF_BLEND_CODES(VF_HARD_LIGHT_EXTERN, -2)
VF_BLEND_CODES(VF_HARD_LIGHT_EXTERN, -3)
#undef VF_HARD_LIGHT_EXTERN

} // namespace Zenfa::DataStorage
