#pragma once
// The pin light blend mode on the compositing base, for all 81 tuples of 8-bit, 16-bit and float
// planes, without vector rows: every piece takes the per-element loop (its members in
// DataProcessing_pin_light_u8.cpp, _u16.cpp and _f32.cpp). Plane order: destination, backdrop
// colour, backdrop alpha (of the backdrop colour's type), layer colour, layer alpha. The factory,
// createPinLightProcessing, is declared with the overlay mode's.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"
#include "compositing/DataProcessing_overlay.h"

namespace Zenfa::DataStorage {

// B = the larger of Cb and 2 Cs - 1 above one half, else the smaller of Cb and 2 Cs, then limited
// to 0..1. The doubled colour is t + t after the shift by -0.5, so that no step rounds for colours
// in 0..1. Each choice keeps Cb when its comparison fails: a NaN Cs gives Cb, a NaN Cb passes
// through the limits as NaN. Both sides are formed and one is chosen, without a branch.
struct internalFuncPinLight {
    static float blend(float cb, float cs)
    {
        const float shifted = cs + -0.5f;
        const float above = shifted + shifted;
        const float below = cs + cs;
        const float lighter = above > cb ? above : cb;
        const float darker = below < cb ? below : cb;
        return CombinerDetail::limitToUnit(cs > 0.5f ? lighter : darker);
    }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_pin_light =
    DataProcessing_combiner_fn<internalFuncPinLight, Simd::VoidFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_pin_light_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_PIN_LIGHT_EXTERN(D, X1, A1, X2, A2)                                                               \
    extern template class ElementwiseProcessing<CombinerKernels<internalFuncPinLight, Simd::VoidFn>::Kernel, \
                                                D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_PIN_LIGHT_EXTERN, -1)
VF_BLEND_CODES(VF_PIN_LIGHT_EXTERN, -2)
VF_BLEND_CODES(VF_PIN_LIGHT_EXTERN, -3)
#undef VF_PIN_LIGHT_EXTERN

} // namespace Zenfa::DataStorage
