#pragma once
// The light and mix blend modes on the compositing base: one blend function each, B(Cb, Cs) on
// fractions of full scale. Overlay serves all 81 tuples of 8-bit, 16-bit and float planes, with
// vector rows for every one (its members in DataProcessing_overlay_u8.cpp, _u16.cpp and _f32.cpp),
// and so do pin light and hard mix without rows (DataProcessing_pin_light.h, _hard_mix.h); the
// members of the others are the three uniform tuples (all 8-bit, all 16-bit, all float), and
// their factories refuse the other tuples with a logged message and no operator. Plane order:
// destination, backdrop colour, backdrop alpha (of the backdrop colour's type), layer colour,
// layer alpha.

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

// B = the W3C soft light.
struct internalFuncSoftLight {
    static float blend(float cb, float cs)
    {
        if (cs <= 0.5f)
            return cb - (1.0f - 2.0f * cs) * cb * (1.0f - cb);
        const float d = cb <= 0.25f ? ((16.0f * cb - 12.0f) * cb + 4.0f) * cb : std::sqrt(cb);
        return cb + (2.0f * cs - 1.0f) * (d - cb);
    }
};

// B = overlay with backdrop and layer exchanged.
struct internalFuncHardLight {
    static float blend(float cb, float cs)
    {
        return 2.0f * cs <= 1.0f ? 2.0f * cb * cs : 1.0f - 2.0f * (1.0f - cb) * (1.0f - cs);
    }
};

// B = Cb + 2 Cs - 1 limited to 0..1.
struct internalFuncLinearLight {
    static float blend(float cb, float cs)
    {
        const float v = cb + 2.0f * cs - 1.0f;
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }
};

// B = colour burn by 2 Cs below one half, colour dodge by 2 Cs - 1 above.
struct internalFuncVividLight {
    static float blend(float cb, float cs)
    {
        return cs <= 0.5f ? internalFuncColorBurn::blend(cb, 2.0f * cs)
                         : internalFuncColorDodge::blend(cb, 2.0f * cs - 1.0f);
    }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_overlay =
    DataProcessing_combiner_fn<internalFuncOverlay, Simd::OverlayFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_soft_light = DataProcessing_combiner_fn<internalFuncSoftLight, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_hard_light = DataProcessing_combiner_fn<internalFuncHardLight, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_linear_light = DataProcessing_combiner_fn<internalFuncLinearLight, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_vivid_light = DataProcessing_combiner_fn<internalFuncVividLight, Simd::VoidFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_overlay_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_OVERLAY_EXTERN(D, X1, A1, X2, A2)                                                                 \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncOverlay, Simd::OverlayFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_OVERLAY_EXTERN, -1)
VF_BLEND_CODES(VF_OVERLAY_EXTERN, -2)
VF_BLEND_CODES(VF_OVERLAY_EXTERN, -3)
#undef VF_OVERLAY_EXTERN

#define VF_SEPARABLE_EXTERN(Fn, T) \
    extern template class ElementwiseProcessing<CombinerKernels<Fn, Simd::VoidFn>::Kernel, T, T, T, T, T>;
VF_SEPARABLE_EXTERN(internalFuncSoftLight, -1)
VF_SEPARABLE_EXTERN(internalFuncSoftLight, -2)
VF_SEPARABLE_EXTERN(internalFuncSoftLight, -3)
VF_SEPARABLE_EXTERN(internalFuncHardLight, -1)
VF_SEPARABLE_EXTERN(internalFuncHardLight, -2)
VF_SEPARABLE_EXTERN(internalFuncHardLight, -3)
VF_SEPARABLE_EXTERN(internalFuncLinearLight, -1)
VF_SEPARABLE_EXTERN(internalFuncLinearLight, -2)
VF_SEPARABLE_EXTERN(internalFuncLinearLight, -3)
VF_SEPARABLE_EXTERN(internalFuncVividLight, -1)
VF_SEPARABLE_EXTERN(internalFuncVividLight, -2)
VF_SEPARABLE_EXTERN(internalFuncVividLight, -3)
#undef VF_SEPARABLE_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless the codes name a member of the mode's family: for overlay, pin light and hard mix D, x1,
// x2 and a2 each one of -1, -2, -3; for the others all five codes the same one of them.
BaseDataProcessing::shared_ptr_t createOverlayProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createSoftLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createHardLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createLinearLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createVividLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createPinLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createHardMixProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);

} // namespace Zenfa::DataStorage
