#pragma once
// The difference blend mode on the compositing base: B(Cb, Cs) = |Cb - Cs|, for all 81 tuples of
// 8-bit, 16-bit and float planes, with vector rows for every one. Plane order: destination,
// backdrop colour, backdrop alpha (of the backdrop colour's type), layer colour, layer alpha. The
// factory, createDifferenceProcessing, is declared with the subtract mode's.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"
#include "compositing/DataProcessing_subtract.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// co = Cb Ab + Cs As - 2 Ab As min(Cb, Cs), the source-over composite of |Cb - Cs| rearranged:
// with pb = Cb x Ab and ps = Cs x As, m is the smaller of ps x Ab and pb x As (pb x As for a
// NaN) and co = (ps + pb) - (m + m). The absolute difference itself is never formed.
struct internalFuncDifference {
    static float co(float cb, float cs, float ab, float as)
    {
        const float pb = cb * ab, ps = cs * as;
        const float qs = ps * ab, qb = pb * as;
        const float m = qs < qb ? qs : qb;
        return (ps + pb) - (m + m);
    }
#if defined(__SSE2__)
    static __m128 co(__m128 cb, __m128 cs, __m128 ab, __m128 as)
    {
        const __m128 pb = _mm_mul_ps(cb, ab), ps = _mm_mul_ps(cs, as);
        // The minimum passes its second operand on when either is NaN, as the scalar choice does.
        const __m128 m = _mm_min_ps(_mm_mul_ps(ps, ab), _mm_mul_ps(pb, as));
        return _mm_sub_ps(_mm_add_ps(ps, pb), _mm_add_ps(m, m));
    }
#endif
};

namespace Simd {
struct DifferenceFn : SeparableRows<internalFuncDifference> {};
} // namespace Simd

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_difference =
    DataProcessing_combiner_fn<internalFuncDifference, Simd::DifferenceFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_difference_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_DIFFERENCE_EXTERN(D, X1, A1, X2, A2)                                                              \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncDifference, Simd::DifferenceFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_DIFFERENCE_EXTERN, -1)
VF_BLEND_CODES(VF_DIFFERENCE_EXTERN, -2)
VF_BLEND_CODES(VF_DIFFERENCE_EXTERN, -3)
#undef VF_DIFFERENCE_EXTERN

} // namespace Zenfa::DataStorage
