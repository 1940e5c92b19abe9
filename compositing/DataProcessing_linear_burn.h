#pragma once
// The linear burn blend mode on the compositing base: B = max(Cb + Cs - 1, 0) on fractions of
// full scale. The members are the three uniform tuples (all 8-bit, all 16-bit, all float); the
// factory refuses the other tuples with a logged message and no operator. Plane order:
// destination, backdrop colour, backdrop alpha, layer colour, layer alpha.

#include "compositing/DataProcessing_combiner_fn.h"

namespace Zenfa::DataStorage {

struct internalFuncLinearBurn {
    static float blend(float cb, float cs)
    {
        const float v = cb + cs - 1.0f;
        return v > 0.0f ? v : 0.0f;
    }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_linear_burn =
    DataProcessing_combiner_fn<internalFuncLinearBurn, Simd::VoidFn, D, X1, A1, X2, A2>;

#define VF_LINEAR_BURN_EXTERN(T)                                                                             \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncLinearBurn, Simd::VoidFn>::Kernel, T, T, T, T, T>;
VF_LINEAR_BURN_EXTERN(-1)
VF_LINEAR_BURN_EXTERN(-2)
VF_LINEAR_BURN_EXTERN(-3)
#undef VF_LINEAR_BURN_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless all five codes are one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createLinearBurnProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                            int a2Type);

} // namespace Zenfa::DataStorage
