#pragma once
// The difference blend mode on the compositing base: B(Cb, Cs) = |Cb - Cs| on fractions of full
// scale. The members are the three uniform tuples (all 8-bit, all 16-bit, all float); the factory
// (createDifferenceProcessing, declared with the subtract mode's) refuses the other tuples with a
// logged message and no operator. Plane order: destination, backdrop colour, backdrop alpha, layer
// colour, layer alpha.

#include "compositing/DataProcessing_combiner_fn.h"
#include "compositing/DataProcessing_subtract.h"

namespace Zenfa::DataStorage {

struct internalFuncDifference {
    static float blend(float cb, float cs) { return cb > cs ? cb - cs : cs - cb; }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_difference =
    DataProcessing_combiner_fn<internalFuncDifference, Simd::VoidFn, D, X1, A1, X2, A2>;

#define VF_DIFFERENCE_EXTERN(T)                                                                              \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncDifference, Simd::VoidFn>::Kernel, T, T, T, T, T>;
VF_DIFFERENCE_EXTERN(-1)
VF_DIFFERENCE_EXTERN(-2)
VF_DIFFERENCE_EXTERN(-3)
#undef VF_DIFFERENCE_EXTERN

} // namespace Zenfa::DataStorage
