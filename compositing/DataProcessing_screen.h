#pragma once
// The screen blend mode on the compositing base: B(Cb, Cs) = Cb + Cs - Cb x Cs, for all 81 tuples
// of 8-bit, 16-bit and float planes, with vector rows for every one. Plane order: destination,
// backdrop colour, backdrop alpha (of the backdrop colour's type), layer colour, layer alpha.

#include "compositing/CompositingRows.h"
#include "compositing/DataProcessing_combiner_fn.h"

#if defined(__SSE2__)
#include <xmmintrin.h>
#endif

namespace Zenfa::DataStorage {

// co as the screen of the premultiplied colours cb = Cb x Ab + 0 and cs = Cs x As + 0:
// co = (cb + cs) - (cb x cs + 0), which is the whole composite (the one-sided terms and the blend
// term in one). The lanes leave the zeros out, which changes only the sign of a zero.
struct internalFuncScreen {
    static float co(float cb, float cs, float ab, float as)
    {
        const float pb = cb * ab + 0.0f, ps = cs * as + 0.0f;
        return (pb + ps) - (pb * ps + 0.0f);
    }
#if defined(__SSE2__)
    static __m128 co(__m128 cb, __m128 cs, __m128 ab, __m128 as)
    {
        const __m128 pb = _mm_mul_ps(ab, cb), ps = _mm_mul_ps(as, cs);
        return _mm_sub_ps(_mm_add_ps(pb, ps), _mm_mul_ps(pb, ps));
    }
#endif
};

namespace Simd {
struct ScreenFn : SeparableRows<internalFuncScreen> {};
} // namespace Simd

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_screen =
    DataProcessing_combiner_fn<internalFuncScreen, Simd::ScreenFn, D, X1, A1, X2, A2>;

// Instantiated in DataProcessing_screen_u8.cpp, _u16.cpp and _f32.cpp, one per destination type.
#define VF_SCREEN_EXTERN(D, X1, A1, X2, A2)                                                                  \
    extern template class ElementwiseProcessing<CombinerKernels<internalFuncScreen, Simd::ScreenFn>::Kernel, \
                                                D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_SCREEN_EXTERN, -1)
VF_BLEND_CODES(VF_SCREEN_EXTERN, -2)
VF_BLEND_CODES(VF_SCREEN_EXTERN, -3)
#undef VF_SCREEN_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless D, x1, x2 and a2 are each one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createScreenProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                        int a2Type);

} // namespace Zenfa::DataStorage
