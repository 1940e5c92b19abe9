#pragma once
// The linear light blend mode on the compositing base: B(Cb, Cs) = Cb + 2 Cs - 1 limited to 0..1,
// for all 81 tuples of 8-bit, 16-bit and float planes, without vector rows: every piece takes the
// per-element rule. Plane order: destination, backdrop colour, backdrop alpha (of the backdrop
// colour's type), layer colour, layer alpha. The factory, createLinearLightProcessing, is declared
// with the overlay mode's.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"

namespace Zenfa::DataStorage {

// (Cs + Cs) + Cb is rounded before 1 is taken off: Cb + (2 Cs - 1) rounds otherwise. A NaN fails
// both limits and passes on.
struct internalFuncLinearLight {
    static float blend(float cb, float cs)
    {
        const float t = ((cs + cs) + cb) - 1.0f;
        return t < 0.0f ? 0.0f : (1.0f < t ? 1.0f : t);
    }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_linear_light =
    DataProcessing_combiner_fn<internalFuncLinearLight, Simd::VoidFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_linear_light_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_LINEAR_LIGHT_EXTERN(D, X1, A1, X2, A2)                                                            \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncLinearLight, Simd::VoidFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_LINEAR_LIGHT_EXTERN, -1)
VF_BLEND_CODES(VF_LINEAR_LIGHT_EXTERN, -2)
VF_BLEND_CODES(VF_LINEAR_LIGHT_EXTERN, -3)
#undef VF_LINEAR_LIGHT_EXTERN

} // namespace Zenfa::DataStorage
