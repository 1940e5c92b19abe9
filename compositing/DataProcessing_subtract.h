#pragma once
// The difference blend modes on the compositing base: one blend function each, B(Cb, Cs) on fractions of full
// scale. The members are the three uniform tuples (all 8-bit, all 16-bit, all float); their
// factories refuse the other tuples with a logged message and no operator. Plane order:
// destination, backdrop colour, backdrop alpha, layer colour, layer alpha.

#include "compositing/DataProcessing_combiner_fn.h"

namespace Zenfa::DataStorage {

// B = max(Cb - Cs, 0).
struct internalFuncSubtract {
    static float blend(float cb, float cs)
    {
        const float v = cb - cs;
        return v > 0.0f ? v : 0.0f;
    }
};

// B = 1 where Cb >= Cs, else Cb / Cs.
struct internalFuncDivide {
    static float blend(float cb, float cs)
    {
        return cb >= cs ? 1.0f : cb / cs;
    }
};

// B = abs(Cb - Cs).
struct internalFuncDifference {
    static float blend(float cb, float cs)
    {
        return cb > cs ? cb - cs : cs - cb;
    }
};

// B = Cb + Cs - 2 Cb Cs.
struct internalFuncExclusion {
    static float blend(float cb, float cs)
    {
        return cb + cs - 2.0f * cb * cs;
    }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_subtract = DataProcessing_combiner_fn<internalFuncSubtract, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_divide = DataProcessing_combiner_fn<internalFuncDivide, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_difference = DataProcessing_combiner_fn<internalFuncDifference, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_exclusion = DataProcessing_combiner_fn<internalFuncExclusion, Simd::VoidFn, D, X1, A1, X2, A2>;

#define VF_SEPARABLE_EXTERN(Fn, T) \
    extern template class ElementwiseProcessing<CombinerKernels<Fn, Simd::VoidFn>::Kernel, T, T, T, T, T>;
VF_SEPARABLE_EXTERN(internalFuncSubtract, -1)
VF_SEPARABLE_EXTERN(internalFuncSubtract, -2)
VF_SEPARABLE_EXTERN(internalFuncSubtract, -3)
VF_SEPARABLE_EXTERN(internalFuncDivide, -1)
VF_SEPARABLE_EXTERN(internalFuncDivide, -2)
VF_SEPARABLE_EXTERN(internalFuncDivide, -3)
VF_SEPARABLE_EXTERN(internalFuncDifference, -1)
VF_SEPARABLE_EXTERN(internalFuncDifference, -2)
VF_SEPARABLE_EXTERN(internalFuncDifference, -3)
VF_SEPARABLE_EXTERN(internalFuncExclusion, -1)
VF_SEPARABLE_EXTERN(internalFuncExclusion, -2)
VF_SEPARABLE_EXTERN(internalFuncExclusion, -3)
#undef VF_SEPARABLE_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless all five codes are one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createSubtractProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createDivideProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createDifferenceProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createExclusionProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);

} // namespace Zenfa::DataStorage
