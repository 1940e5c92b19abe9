#pragma once
// The plus-ab blend mode on the compositing base, which the Lab a and b channels take in the
// darken, multiply, burn, lighten, screen and dodge modes: B(Cb, Cs) = (Cb + Cs) - 0.5 limited to
// 0..1, so that two neutral values (one half) stay neutral. All 81 tuples of 8-bit, 16-bit and
// float planes, without vector rows: every piece takes the per-element loop (its members in
// DataProcessing_plus_ab_u8.cpp, _u16.cpp and _f32.cpp). Plane order: destination, backdrop
// colour, backdrop alpha (of the backdrop colour's type), layer colour, layer alpha.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"

namespace Zenfa::DataStorage {

// B = s = (Cb + Cs) - 0.5, the colours added first: 0 below 0, 1 above 1; a NaN s stays NaN.
struct internalFuncPlusAb {
    static float blend(float cb, float cs)
    {
        const float v = cb + cs - 0.5f;
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_plus_ab =
    DataProcessing_combiner_fn<internalFuncPlusAb, Simd::VoidFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_plus_ab_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_PLUS_AB_EXTERN(D, X1, A1, X2, A2)                                                                 \
    extern template class ElementwiseProcessing<CombinerKernels<internalFuncPlusAb, Simd::VoidFn>::Kernel,   \
                                                D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_PLUS_AB_EXTERN, -1)
VF_BLEND_CODES(VF_PLUS_AB_EXTERN, -2)
VF_BLEND_CODES(VF_PLUS_AB_EXTERN, -3)
#undef VF_PLUS_AB_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless D, x1, x2 and a2 are each one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createPlusAbProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                        int a2Type);

} // namespace Zenfa::DataStorage
