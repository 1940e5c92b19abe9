#pragma once
// The exclusion blend mode on the compositing base: B(Cb, Cs) = Cb + Cs - 2 Cb Cs on fractions of
// full scale. The members are the three uniform tuples (all 8-bit, all 16-bit, all float); the
// factory (createExclusionProcessing, declared with the subtract mode's) refuses the other tuples
// with a logged message and no operator. Plane order: destination, backdrop colour, backdrop alpha,
// layer colour, layer alpha.

#include "compositing/DataProcessing_combiner_fn.h"
#include "compositing/DataProcessing_subtract.h"

namespace Zenfa::DataStorage {

struct internalFuncExclusion {
    static float blend(float cb, float cs) { return cb + cs - 2.0f * cb * cs; }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_exclusion =
    DataProcessing_combiner_fn<internalFuncExclusion, Simd::VoidFn, D, X1, A1, X2, A2>;

#define VF_EXCLUSION_EXTERN(T)                                                                               \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncExclusion, Simd::VoidFn>::Kernel, T, T, T, T, T>;
VF_EXCLUSION_EXTERN(-1)
VF_EXCLUSION_EXTERN(-2)
VF_EXCLUSION_EXTERN(-3)
#undef VF_EXCLUSION_EXTERN

} // namespace Zenfa::DataStorage
