#pragma once
// Compositing of the non-separable modes (hue, saturation, colour, luminosity, darker and lighter
// colour): their blend value B of every element and colour channel is computed beforehand into a
// float plane, the sixth plane of this family, and composited by the rule of the compositing base.
// Planes: destination colour D, backdrop colour X1, backdrop alpha A1 (= X1), layer colour X2,
// layer alpha A2, blend value X3 (always float): 81 members over D, X1, X2 and A2.

#include "compositing/DataProcessing_combiner_fn.h"

namespace Zenfa::DataStorage {

// B is the element of the extra plane, as stored.
struct internalFuncHSL {
    static float blend(float, float, float b) { return b; }
};

template <int D, int X1, int A1, int X2, int A2, int X3>
using DataProcessingHSL = DataProcessing_combiner_fn<internalFuncHSL, Simd::VoidFn, D, X1, A1, X2, A2, X3>;

// Instantiated in DataProcessingHSL_u8.cpp, _u16.cpp and _f32.cpp, one per destination type; the
// macro's arguments are D, X1, X2, A2.
#define VF_HSL_EXTERN(D, X1, X2, A2)                                                                         \
    extern template class ElementwiseProcessing<CombinerKernels<internalFuncHSL, Simd::VoidFn>::Kernel, D,   \
                                                X1, X1, X2, A2, TypeFloat>;
VF_OPERATOR_CODES3_OF(VF_HSL_EXTERN, -1)
VF_OPERATOR_CODES3_OF(VF_HSL_EXTERN, -2)
VF_OPERATOR_CODES3_OF(VF_HSL_EXTERN, -3)
#undef VF_HSL_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. a1 must equal x1 and x3
// be float (-3): otherwise the process stops. Null (logged with D, x1 and x2) when D, x1, x2 or
// a2 is not -1, -2 or -3.
BaseDataProcessing::shared_ptr_t createHSLProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                     int a2Type, int x3Type);

} // namespace Zenfa::DataStorage
