#pragma once
// The colour burn blend mode on the compositing base: B = 1 - min(1, (1 - Cb) / Cs) on fractions
// of full scale, for all 81 tuples of 8-bit, 16-bit and float planes, with vector rows for every
// one. Plane order: destination, backdrop colour, backdrop alpha (of the backdrop colour's type),
// layer colour, layer alpha.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// co on the premultiplied colours Pb = Cb x Ab and Ps = Cs x As, with AbAs = Ab x As. Where Ps is
// not 0 (a NaN is not 0): q = (1 - Cb) / Cs, m = 1 where 1 < q, else q (a NaN q stays), and
// co = ((Ps x (1 - Ab) + Pb x (1 - As)) + AbAs) - m x AbAs, the blend term distributed. Where Ps is
// 0 the layer colour plays no part: co = (1 - As) x Pb, plus AbAs where Pb == Ab (a backdrop at
// full scale keeps B = 1 under a black layer; any other backdrop takes B = 0).
//
// The lanes add the same terms in the same order, so both roads agree but for the sign of a zero;
// a group of four whose Ps are all 0 skips the quotient.
struct internalFuncColorBurn {
    static float co(float cb, float cs, float ab, float as)
    {
        const float pb = cb * ab, ps = cs * as, abas = ab * as;
        const float t2 = (1.0f - as) * pb;
        const float simple = pb == ab ? t2 + abas : t2;
        const float q = (1.0f - cb) / cs;
        const float m = 1.0f < q ? 1.0f : q;
        const float general = ((ps * (1.0f - ab) + t2) + abas) - m * abas;
        return ps != 0.0f ? general : simple;
    }
#if defined(__SSE2__)
    static __m128 co(__m128 cb, __m128 cs, __m128 ab, __m128 as)
    {
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 pb = _mm_mul_ps(cb, ab), ps = _mm_mul_ps(cs, as), abas = _mm_mul_ps(ab, as);
        const __m128 t2 = _mm_mul_ps(_mm_sub_ps(one, as), pb);
        const __m128 simple = _mm_add_ps(t2, _mm_and_ps(_mm_cmpeq_ps(pb, ab), abas));
        const __m128 zero = _mm_cmpeq_ps(ps, _mm_setzero_ps());
        if (_mm_movemask_ps(zero) == 0xF)
            return simple;
        // The minimum passes its second operand on for a NaN q, as the scalar choice does.
        const __m128 m = _mm_min_ps(one, _mm_div_ps(_mm_sub_ps(one, cb), cs));
        const __m128 t = _mm_add_ps(Simd::oneSidedTerms(pb, ps, ab, as), abas);
        return Simd::chooseLanes(zero, simple, _mm_sub_ps(t, _mm_mul_ps(m, abas)));
    }
#endif
};

namespace Simd {
struct ColorBurnFn : SeparableRows<internalFuncColorBurn> {};
} // namespace Simd

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_color_burn =
    DataProcessing_combiner_fn<internalFuncColorBurn, Simd::ColorBurnFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_color_burn_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_COLOR_BURN_EXTERN(D, X1, A1, X2, A2)                                                              \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncColorBurn, Simd::ColorBurnFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_COLOR_BURN_EXTERN, -1)
VF_BLEND_CODES(VF_COLOR_BURN_EXTERN, -2)
VF_BLEND_CODES(VF_COLOR_BURN_EXTERN, -3)
#undef VF_COLOR_BURN_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless D, x1, x2 and a2 are each one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createColorBurnProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                           int a2Type);

} // namespace Zenfa::DataStorage
