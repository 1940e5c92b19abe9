#pragma once
// The subtract blend mode on the compositing base: B(Cb, Cs) = Cb - Cs where Cs < Cb, else 0, for
// all 81 tuples of 8-bit, 16-bit and float planes, with vector rows for every one. Plane order:
// destination, backdrop colour, backdrop alpha (of the backdrop colour's type), layer colour, layer
// alpha. This header also declares the factories of the neighbouring modes that layer blending
// takes from the same place (divide, difference, exclusion); their families have headers of their
// own.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// B = max(Cb - Cs, 0); a NaN difference gives 0.
struct internalFuncSubtract {
    static float blend(float cb, float cs)
    {
        const float v = cb - cs;
        return v > 0.0f ? v : 0.0f;
    }
#if defined(__SSE2__)
    // The maximum passes its second operand on when the first is NaN or not above it: +0.0 then.
    static __m128 blend(__m128 cb, __m128 cs)
    {
        return _mm_max_ps(_mm_sub_ps(cb, cs), _mm_setzero_ps());
    }
#endif
};

namespace Simd {
struct SubtractFn : SeparableRows<internalFuncSubtract> {};
} // namespace Simd

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_subtract =
    DataProcessing_combiner_fn<internalFuncSubtract, Simd::SubtractFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_subtract_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_SUBTRACT_EXTERN(D, X1, A1, X2, A2)                                                                \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncSubtract, Simd::SubtractFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_SUBTRACT_EXTERN, -1)
VF_BLEND_CODES(VF_SUBTRACT_EXTERN, -2)
VF_BLEND_CODES(VF_SUBTRACT_EXTERN, -3)
#undef VF_SUBTRACT_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless D, x1, x2 and a2 are each one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createSubtractProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                          int a2Type);
BaseDataProcessing::shared_ptr_t createDivideProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                        int a2Type);
BaseDataProcessing::shared_ptr_t createDifferenceProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                            int a2Type);
BaseDataProcessing::shared_ptr_t createExclusionProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                           int a2Type);

} // namespace Zenfa::DataStorage
