#pragma once
// The darkening blend modes on the compositing base: one blend function each, B(Cb, Cs) on fractions of full
// scale. The members are the three uniform tuples (all 8-bit, all 16-bit, all float); their
// factories refuse the other tuples with a logged message and no operator. Plane order:
// destination, backdrop colour, backdrop alpha, layer colour, layer alpha.

#include "compositing/DataProcessing_combiner_fn.h"

namespace Zenfa::DataStorage {

// B = min(Cb, Cs).
struct internalFuncDarken {
    static float blend(float cb, float cs)
    {
        return cb < cs ? cb : cs;
    }
};

// B = Cb x Cs.
struct internalFuncMultiply {
    static float blend(float cb, float cs)
    {
        return cb * cs;
    }
};

// B = 1 - min(1, (1 - Cb) / Cs); 1 at Cb = 1, 0 at Cs = 0.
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

// B = max(Cb + Cs - 1, 0).
struct internalFuncLinearBurn {
    static float blend(float cb, float cs)
    {
        const float v = cb + cs - 1.0f;
        return v > 0.0f ? v : 0.0f;
    }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_darken = DataProcessing_combiner_fn<internalFuncDarken, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_multiply = DataProcessing_combiner_fn<internalFuncMultiply, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_color_burn = DataProcessing_combiner_fn<internalFuncColorBurn, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_linear_burn = DataProcessing_combiner_fn<internalFuncLinearBurn, Simd::VoidFn, D, X1, A1, X2, A2>;

#define VF_SEPARABLE_EXTERN(Fn, T) \
    extern template class ElementwiseProcessing<CombinerKernels<Fn, Simd::VoidFn>::Kernel, T, T, T, T, T>;
VF_SEPARABLE_EXTERN(internalFuncDarken, -1)
VF_SEPARABLE_EXTERN(internalFuncDarken, -2)
VF_SEPARABLE_EXTERN(internalFuncDarken, -3)
VF_SEPARABLE_EXTERN(internalFuncMultiply, -1)
VF_SEPARABLE_EXTERN(internalFuncMultiply, -2)
VF_SEPARABLE_EXTERN(internalFuncMultiply, -3)
VF_SEPARABLE_EXTERN(internalFuncColorBurn, -1)
VF_SEPARABLE_EXTERN(internalFuncColorBurn, -2)
VF_SEPARABLE_EXTERN(internalFuncColorBurn, -3)
VF_SEPARABLE_EXTERN(internalFuncLinearBurn, -1)
VF_SEPARABLE_EXTERN(internalFuncLinearBurn, -2)
VF_SEPARABLE_EXTERN(internalFuncLinearBurn, -3)
#undef VF_SEPARABLE_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless all five codes are one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createDarkenProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createMultiplyProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createColorBurnProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createLinearBurnProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);

} // namespace Zenfa::DataStorage
