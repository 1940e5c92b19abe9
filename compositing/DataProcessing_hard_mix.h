#pragma once
// The hard mix blend mode on the compositing base, for all 81 tuples of 8-bit, 16-bit and float
// planes, without vector rows: every piece takes the per-element loop (its members in
// DataProcessing_hard_mix_u8.cpp, _u16.cpp and _f32.cpp). Plane order: destination, backdrop
// colour, backdrop alpha (of the backdrop colour's type), layer colour, layer alpha. The factory,
// createHardMixProcessing, is declared with the overlay mode's.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"
#include "compositing/DataProcessing_overlay.h"

namespace Zenfa::DataStorage {

// B = 1 where 1 - Cb <= Cs and Cs is not zero (either sign), else 0. The test is made on the
// rounded 1 - Cb, so it is neither the exact Cb + Cs >= 1 nor the test of the rounded sum; a NaN on
// either side gives 0. The blend term is the alpha product P = Ab x As + 0 itself where B = 1 and
// +0 where B = 0, never B x Ab x As: the same bits for finite alphas, and no NaN from 0 x an
// infinite float alpha.
struct internalFuncHardMix {
    static float blend(float cb, float cs)
    {
        const float t = 1.0f - cb;
        return t <= cs && cs != 0.0f ? 1.0f : 0.0f;
    }
    static float co(float cb, float cs, float ab, float as)
    {
        const float p = ab * as + 0.0f;
        const float term = blend(cb, cs) == 1.0f ? p : 0.0f;
        return CombinerDetail::oneSidedTerms(cb, cs, ab, as) + term;
    }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_hard_mix =
    DataProcessing_combiner_fn<internalFuncHardMix, Simd::VoidFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_hard_mix_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_HARD_MIX_EXTERN(D, X1, A1, X2, A2)                                                                \
    extern template class ElementwiseProcessing<CombinerKernels<internalFuncHardMix, Simd::VoidFn>::Kernel,  \
                                                D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_HARD_MIX_EXTERN, -1)
VF_BLEND_CODES(VF_HARD_MIX_EXTERN, -2)
VF_BLEND_CODES(VF_HARD_MIX_EXTERN, -3)
#undef VF_HARD_MIX_EXTERN

} // namespace Zenfa::DataStorage
