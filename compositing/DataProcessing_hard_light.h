#pragma once
// The hard light blend mode on the compositing base: B(Cb, Cs) = 2 Cb Cs where 2 Cs <= 1, else
// 1 - 2 (1 - Cb)(1 - Cs), for all 81 tuples of 8-bit, 16-bit and float planes, with vector rows for
// every one. Plane order: destination, backdrop colour, backdrop alpha (of the backdrop colour's
// type), layer colour, layer alpha. The factory, createHardLightProcessing, is declared with the
// overlay mode's.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"
#include "compositing/DataProcessing_overlay.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// B is never formed: the blend term Ab As B comes from the premultiplied colours Pb = Cb x Ab and
// Ps = Cs x As, the form chosen on them. With d = Ps + Ps, the multiply form (Ps x Pb) doubled
// where As >= d (the tie included), else the screen form Ab As - (q + q) with
// q = (As - Ps) x (Ab - Pb); co = (Ps x (1 - Ab) + Pb x (1 - As)) + term. A NaN fails the test and
// takes the screen form. That is overlay's co with backdrop and layer exchanged, colours and alphas
// alike, on both roads: every sum and product there commutes, so the exchange changes no value.
//
// The lanes take the multiply form only where d < As, and form it as d x Pb. Integer layer colours
// never meet the tie while As is a normal float; a float layer colour of exactly one half (and
// As = 0, where both forms give 0) does, and there the two roads may differ in the last bits, as
// they may where Ps x Pb lies below the smallest normal float or d overflows.
struct internalFuncHardLight {
    static float co(float cb, float cs, float ab, float as)
    {
        return internalFuncOverlay::co(cs, cb, as, ab);
    }
#if defined(__SSE2__)
    static __m128 co(__m128 cb, __m128 cs, __m128 ab, __m128 as)
    {
        return internalFuncOverlay::co(cs, cb, as, ab);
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
