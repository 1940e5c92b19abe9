#pragma once
// The vivid light blend mode on the compositing base, for all 81 tuples of 8-bit, 16-bit and float
// planes, without vector rows: every piece takes the per-element rule. B(Cb, Cs) is 1 from Cs = 1
// up and 0 from Cs = 0 down, whatever the backdrop; in between a colour dodge of the backdrop by
// 2 Cs - 1 above one half and a colour burn by 2 Cs up to it. Plane order: destination, backdrop
// colour, backdrop alpha (of the backdrop colour's type), layer colour, layer alpha. The factory,
// createVividLightProcessing, is declared with the overlay mode's.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"

namespace Zenfa::DataStorage {

// Each limit at 1 is "1 where 1 < x, else x", so that a NaN passes on: a NaN layer colour fails the
// three tests, takes the burn half and gives NaN. Neither divisor is 0 for a layer colour strictly
// between 0 and 1: the dodge one is 2 (1 - Cs) exactly, the burn one 2 Cs. Both halves are formed
// and one is taken, so that a piece's loop needs no branch; the other half's quotient is unused.
struct internalFuncVividLight {
    static float atMostOne(float x) { return 1.0f < x ? 1.0f : x; }

    static float blend(float cb, float cs)
    {
        const float h = cs - 0.5f;
        const float dodge = atMostOne(cb / (1.0f - (h + h)));
        const float burn = 1.0f - atMostOne((1.0f - cb) / (cs + cs));
        const float t = cs > 0.5f ? dodge : burn;
        const float b = t < 0.0f ? 0.0f : atMostOne(t);
        return cs >= 1.0f ? 1.0f : (0.0f >= cs ? 0.0f : b);
    }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_vivid_light =
    DataProcessing_combiner_fn<internalFuncVividLight, Simd::VoidFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_vivid_light_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_VIVID_LIGHT_EXTERN(D, X1, A1, X2, A2)                                                             \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncVividLight, Simd::VoidFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_VIVID_LIGHT_EXTERN, -1)
VF_BLEND_CODES(VF_VIVID_LIGHT_EXTERN, -2)
VF_BLEND_CODES(VF_VIVID_LIGHT_EXTERN, -3)
#undef VF_VIVID_LIGHT_EXTERN

} // namespace Zenfa::DataStorage
