#pragma once
// The lighten blend mode on the compositing base: B(Cb, Cs) = max(Cb, Cs), for all 81 tuples of
// 8-bit, 16-bit and float planes, with vector rows for every one. Plane order: destination,
// backdrop colour, backdrop alpha (of the backdrop colour's type), layer colour, layer alpha.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// co with the blend term as the larger of the two premultiplied products, with bb = Cb x Ab and
// ss = Cs x As: pb = bb x As + 0, ps = ss x Ab + 0, m = ps where ps > pb, else pb (so pb on a tie
// or a NaN), and co = ((bb x (1 - As) + ss x (1 - Ab)) + 0) + m. The lanes make the same choice and
// leave the zeros out, which changes only the sign of a zero.
struct internalFuncLighten {
    static float co(float cb, float cs, float ab, float as)
    {
        const float bb = cb * ab, ss = cs * as;
        const float t1 = bb * (1.0f - as), t2 = ss * (1.0f - ab);
        const float pb = bb * as + 0.0f, ps = ss * ab + 0.0f;
        const float m = ps > pb ? ps : pb;
        return ((t1 + t2) + 0.0f) + m;
    }
#if defined(__SSE2__)
    static __m128 co(__m128 cb, __m128 cs, __m128 ab, __m128 as)
    {
        const __m128 bb = _mm_mul_ps(cb, ab), ss = _mm_mul_ps(cs, as);
        // The maximum passes its second operand on for a tie or a NaN, as the scalar choice does.
        const __m128 m = _mm_max_ps(_mm_mul_ps(ss, ab), _mm_mul_ps(bb, as));
        return _mm_add_ps(Simd::oneSidedTerms(bb, ss, ab, as), m);
    }
#endif
};

namespace Simd {
struct LightenFn : SeparableRows<internalFuncLighten> {};
} // namespace Simd

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_lighten =
    DataProcessing_combiner_fn<internalFuncLighten, Simd::LightenFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_lighten_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_LIGHTEN_EXTERN(D, X1, A1, X2, A2)                                                                 \
    extern template class ElementwiseProcessing<                                                             \
        CombinerKernels<internalFuncLighten, Simd::LightenFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_LIGHTEN_EXTERN, -1)
VF_BLEND_CODES(VF_LIGHTEN_EXTERN, -2)
VF_BLEND_CODES(VF_LIGHTEN_EXTERN, -3)
#undef VF_LIGHTEN_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless D, x1, x2 and a2 are each one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createLightenProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                         int a2Type);

} // namespace Zenfa::DataStorage
