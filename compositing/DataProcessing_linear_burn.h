#pragma once
// The linear burn blend mode on the compositing base, for all 81 tuples of 8-bit, 16-bit and float
// planes, without vector rows: every piece takes the per-element loop (its members in
// DataProcessing_linear_burn_u8.cpp, _u16.cpp and _f32.cpp). Plane order: destination, backdrop
// colour, backdrop alpha (of the backdrop colour's type), layer colour, layer alpha.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"

namespace Zenfa::DataStorage {

// B = S = (Cs + Cb) - 1, the colours added first, limited to 0..1: +0 below 0 (and where the sum
// rounds to exactly 1), 1 above 1; a NaN S passes both limits and stays NaN.
struct internalFuncLinearBurn {
    static float blend(float cb, float cs) { return CombinerDetail::limitToUnit((cs + cb) - 1.0f); }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_linear_burn =
    DataProcessing_combiner_fn<internalFuncLinearBurn, Simd::VoidFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_linear_burn_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_LINEAR_BURN_EXTERN(D, X1, A1, X2, A2)                                                             \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncLinearBurn, Simd::VoidFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_LINEAR_BURN_EXTERN, -1)
VF_BLEND_CODES(VF_LINEAR_BURN_EXTERN, -2)
VF_BLEND_CODES(VF_LINEAR_BURN_EXTERN, -3)
#undef VF_LINEAR_BURN_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless D, x1, x2 and a2 are each one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createLinearBurnProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                            int a2Type);

} // namespace Zenfa::DataStorage
