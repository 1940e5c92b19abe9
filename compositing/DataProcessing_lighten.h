#pragma once
// The lightening blend modes on the compositing base: one blend function each, B(Cb, Cs) on fractions of full
// scale. The members are the three uniform tuples (all 8-bit, all 16-bit, all float); their
// factories refuse the other tuples with a logged message and no operator. Plane order:
// destination, backdrop colour, backdrop alpha, layer colour, layer alpha. Colour dodge serves all
// 81 tuples from a header of its own (DataProcessing_color_dodge.h), and so do plus
// (DataProcessing_plus.h) and plus-ab (DataProcessing_plus_ab.h).

#include "compositing/DataProcessing_combiner_fn.h"

namespace Zenfa::DataStorage {

// B = max(Cb, Cs).
struct internalFuncLighten {
    static float blend(float cb, float cs) { return cb > cs ? cb : cs; }
};

// B = Cb + Cs - Cb x Cs.
struct internalFuncScreen {
    static float blend(float cb, float cs) { return cb + cs - cb * cs; }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_lighten =
    DataProcessing_combiner_fn<internalFuncLighten, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_screen = DataProcessing_combiner_fn<internalFuncScreen, Simd::VoidFn, D, X1, A1, X2, A2>;

#define VF_SEPARABLE_EXTERN(Fn, T)                                                                           \
    extern template class ElementwiseProcessing<CombinerKernels<Fn, Simd::VoidFn>::Kernel, T, T, T, T, T>;
VF_SEPARABLE_EXTERN(internalFuncLighten, -1)
VF_SEPARABLE_EXTERN(internalFuncLighten, -2)
VF_SEPARABLE_EXTERN(internalFuncLighten, -3)
VF_SEPARABLE_EXTERN(internalFuncScreen, -1)
VF_SEPARABLE_EXTERN(internalFuncScreen, -2)
VF_SEPARABLE_EXTERN(internalFuncScreen, -3)
#undef VF_SEPARABLE_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless all five codes are one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createLightenProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                         int a2Type);
BaseDataProcessing::shared_ptr_t createScreenProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                        int a2Type);

} // namespace Zenfa::DataStorage
