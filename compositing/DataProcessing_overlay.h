#pragma once
// The light and mix blend modes on the compositing base: one blend function each, B(Cb, Cs) on
// fractions of full scale. Overlay and soft light serve all 81 tuples of 8-bit, 16-bit and float
// planes, with vector rows for every one (their members in DataProcessing_overlay_u8.cpp, _u16.cpp
// and _f32.cpp, and DataProcessing_soft_light_u8.cpp, _u16.cpp and _f32.cpp); hard light, linear
// light, vivid light, pin light and hard mix serve all 81 as well, each from a header of its own
// (DataProcessing_hard_light.h, _linear_light.h, _vivid_light.h, _pin_light.h, _hard_mix.h).
// Plane order: destination, backdrop colour, backdrop alpha (of the backdrop colour's type), layer
// colour, layer alpha.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_color_burn.h"
#include "compositing/DataProcessing_combiner_fn.h"
#include "compositing/DataProcessing_lighten.h"

#include <cmath>

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// B = multiply by 2 Cs where 2 Cb <= 1, else screen; co formed on the premultiplied colours
// cb = Cb x Ab and cs = Cs x As, the choice made on them. The blend term m = Ab As B is
// (cs x cb) + (cs x cb) where Ab >= cb + cb (the tie included), else P - (t + t) with P = Ab x As
// and t = (As - cs) x (Ab - cb); co = ((cs x (1 - Ab)) + (cb x (1 - As))) + m.
//
// The lanes take the multiply form only where cb + cb < Ab, and form it as cs x (cb + cb). Integer
// backdrops meet the tie only at Ab = 0, where both forms give 0; a float backdrop meets it at
// Cb = 0.5 and there the two roads may differ in the last bits, as they may where cs x cb lies
// below the smallest normal float or the doubled colour overflows.
struct internalFuncOverlay {
    static float co(float cb, float cs, float ab, float as)
    {
        const float pb = cb * ab, ps = cs * as;
        const float t = (as - ps) * (ab - pb);
        const float screen = ab * as - (t + t);
        const float multiply = (ps * pb) + (ps * pb);
        const float m = ab >= pb + pb ? multiply : screen;
        return ((ps * (1.0f - ab)) + (pb * (1.0f - as))) + m;
    }
#if defined(__SSE2__)
    static __m128 co(__m128 cb, __m128 cs, __m128 ab, __m128 as)
    {
        const __m128 p = _mm_mul_ps(cb, ab), q = _mm_mul_ps(cs, as);
        const __m128 d = _mm_add_ps(p, p);
        __m128 m = _mm_mul_ps(d, q);
        // A NaN fails the test and takes the screen form, as on the scalar road.
        const __m128 multiply = _mm_cmplt_ps(d, ab);
        if (_mm_movemask_ps(multiply) != 0xF) {
            const __m128 e = _mm_mul_ps(_mm_sub_ps(ab, p), _mm_sub_ps(as, q));
            const __m128 screen = _mm_sub_ps(_mm_mul_ps(ab, as), _mm_add_ps(e, e));
            m = _mm_or_ps(_mm_and_ps(multiply, m), _mm_andnot_ps(multiply, screen));
        }
        return _mm_add_ps(Simd::oneSidedTerms(p, q, ab, as), m);
    }
#endif
};

namespace Simd {
struct OverlayFn : SeparableRows<internalFuncOverlay> {};
} // namespace Simd

// B = the W3C soft light: Cb - (1 - 2 Cs) Cb (1 - Cb) where Cs <= 1/2, else
// Cb + (2 Cs - 1) (D(Cb) - Cb) with D(Cb) = ((16 Cb - 12) Cb + 4) Cb where Cb <= 1/4, else sqrt(Cb).
// co formed on the premultiplied colours cb = Ab x Cb and cs = Cs x As, with d = (cs + cs) - As
// (As (2 Cs - 1)), e = d x Ab and f = e x Cb; the soft-light term T = Ab As (B - Cb) is
//   the low form (1 - Cb) x f where As >= cs + cs,
//   else the polynomial form (((Cb - 1) x ((Cb x 16) + 4)) + 7) x f where Ab >= cb x 4,
//   else the root form (sqrt(Cb) - Cb) x e, the square root correctly rounded;
// co = ((((1 - Ab) x cs) + ((1 - As) x cb)) + 0) + ((As x cb) + T).
//
// The lanes make the scalar road's two tests, boundaries included, and not the strict tests d < 0
// and cb x 4 < Ab: those agree with it inside 0..1, but at a boundary a float backdrop outside
// 0..1 (negative, whose square root is NaN, or so large that the polynomial overflows to an
// infinity times a zero) would give the lanes NaN where the scalar road takes a form whose term is
// 0, and a premultiplied backdrop below the smallest normal float meets cb x 4 = Ab away from
// Cb = 1/4. So the rows store what the element loop stores, for every input.
struct internalFuncSoftLight {
    static float co(float cb, float cs, float ab, float as)
    {
        const float pb = ab * cb, ps = cs * as;
        const float d = (ps + ps) - as, e = d * ab, f = e * cb;
        // All three forms are computed and one is then taken, so that the loops over a piece vectorise.
        const float low = (1.0f - cb) * f;
        const float polynomial = (((cb + -1.0f) * ((cb * 16.0f) + 4.0f)) + 7.0f) * f;
        const float root = (std::sqrt(cb) - cb) * e;
        const float t = as >= ps + ps ? low : ab >= pb * 4.0f ? polynomial : root;
        return ((((1.0f - ab) * ps) + ((1.0f - as) * pb)) + 0.0f) + ((as * pb) + t);
    }
#if defined(__SSE2__)
    static __m128 co(__m128 cb, __m128 cs, __m128 ab, __m128 as)
    {
        const __m128 p = _mm_mul_ps(ab, cb), q = _mm_mul_ps(cs, as);
        const __m128 d = _mm_sub_ps(_mm_add_ps(q, q), as), e = _mm_mul_ps(ab, d), f = _mm_mul_ps(e, cb);
        const __m128 one = _mm_set1_ps(1.0f);
        const __m128 low = _mm_mul_ps(_mm_sub_ps(one, cb), f);
        const __m128 factor =
            _mm_add_ps(_mm_mul_ps(_mm_add_ps(cb, _mm_set1_ps(-1.0f)),
                                  _mm_add_ps(_mm_mul_ps(cb, _mm_set1_ps(16.0f)), _mm_set1_ps(4.0f))),
                       _mm_set1_ps(7.0f));
        const __m128 polynomial = _mm_mul_ps(factor, f);
        const __m128 root = _mm_mul_ps(_mm_sub_ps(_mm_sqrt_ps(cb), cb), e);
        // As >= cs + cs and Ab >= cb x 4, ordered: false for a NaN, as on the scalar road.
        const __m128 takesLow = _mm_cmple_ps(_mm_add_ps(q, q), as);
        const __m128 takesPolynomial = _mm_cmple_ps(_mm_mul_ps(p, _mm_set1_ps(4.0f)), ab);
        const __m128 upper =
            _mm_or_ps(_mm_and_ps(takesPolynomial, polynomial), _mm_andnot_ps(takesPolynomial, root));
        const __m128 t = _mm_or_ps(_mm_and_ps(takesLow, low), _mm_andnot_ps(takesLow, upper));
        return _mm_add_ps(Simd::oneSidedTerms(p, q, ab, as), _mm_add_ps(_mm_mul_ps(as, p), t));
    }
#endif
};

namespace Simd {
struct SoftLightFn : SeparableRows<internalFuncSoftLight> {};
} // namespace Simd

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_overlay =
    DataProcessing_combiner_fn<internalFuncOverlay, Simd::OverlayFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_soft_light =
    DataProcessing_combiner_fn<internalFuncSoftLight, Simd::SoftLightFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_overlay_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_OVERLAY_EXTERN(D, X1, A1, X2, A2)                                                                 \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncOverlay, Simd::OverlayFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_OVERLAY_EXTERN, -1)
VF_BLEND_CODES(VF_OVERLAY_EXTERN, -2)
VF_BLEND_CODES(VF_OVERLAY_EXTERN, -3)
#undef VF_OVERLAY_EXTERN

// Instantiated in DataProcessing_soft_light_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_SOFT_LIGHT_EXTERN(D, X1, A1, X2, A2)                                                              \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncSoftLight, Simd::SoftLightFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_SOFT_LIGHT_EXTERN, -1)
VF_BLEND_CODES(VF_SOFT_LIGHT_EXTERN, -2)
VF_BLEND_CODES(VF_SOFT_LIGHT_EXTERN, -3)
#undef VF_SOFT_LIGHT_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless D, x1, x2 and a2 are each one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createOverlayProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createSoftLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createHardLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createLinearLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createVividLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createPinLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createHardMixProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);

} // namespace Zenfa::DataStorage
