#pragma once
// The colour burn blend mode on the compositing base: B = 1 - min(1, (1 - Cb) / Cs) on fractions
// of full scale. The members are the three uniform tuples (all 8-bit, all 16-bit, all float); the
// factory refuses the other tuples with a logged message and no operator. Plane order:
// destination, backdrop colour, backdrop alpha, layer colour, layer alpha.

#include "compositing/DataProcessing_combiner_fn.h"

namespace Zenfa::DataStorage {

// 1 at Cb = 1, 0 at Cs = 0.
struct internalFuncColorBurn {
    static float blend(float cb, float cs)
    {
        if (cb >= 1.0f)
            return 1.0f;
        if (cs <= 0.0f)
            return 0.0f;
        const float q = (1.0f - cb) / cs;
        return q >= 1.0f ? 0.0f : 1.0f - q;
    }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_color_burn =
    DataProcessing_combiner_fn<internalFuncColorBurn, Simd::VoidFn, D, X1, A1, X2, A2>;

#define VF_COLOR_BURN_EXTERN(T)                                                                              \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncColorBurn, Simd::VoidFn>::Kernel, T, T, T, T, T>;
VF_COLOR_BURN_EXTERN(-1)
VF_COLOR_BURN_EXTERN(-2)
VF_COLOR_BURN_EXTERN(-3)
#undef VF_COLOR_BURN_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless all five codes are one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createColorBurnProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                           int a2Type);

} // namespace Zenfa::DataStorage
