#pragma once
// The light and mix blend modes on the compositing base: one blend function each, B(Cb, Cs) on fractions of full
// scale. The members are the three uniform tuples (all 8-bit, all 16-bit, all float); their
// factories refuse the other tuples with a logged message and no operator. Plane order:
// destination, backdrop colour, backdrop alpha, layer colour, layer alpha.

#include "compositing/DataProcessing_color_burn.h"
#include "compositing/DataProcessing_combiner_fn.h"
#include "compositing/DataProcessing_lighten.h"

#include <cmath>

namespace Zenfa::DataStorage {

// B = multiply by 2 Cs where 2 Cb <= 1, else screen.
struct internalFuncOverlay {
    static float blend(float cb, float cs)
    {
        return 2.0f * cb <= 1.0f ? 2.0f * cb * cs : 1.0f - 2.0f * (1.0f - cb) * (1.0f - cs);
    }
};

// B = the W3C soft light.
struct internalFuncSoftLight {
    static float blend(float cb, float cs)
    {
        if (cs <= 0.5f)
            return cb - (1.0f - 2.0f * cs) * cb * (1.0f - cb);
        const float d = cb <= 0.25f ? ((16.0f * cb - 12.0f) * cb + 4.0f) * cb : std::sqrt(cb);
        return cb + (2.0f * cs - 1.0f) * (d - cb);
    }
};

// B = overlay with backdrop and layer exchanged.
struct internalFuncHardLight {
    static float blend(float cb, float cs)
    {
        return 2.0f * cs <= 1.0f ? 2.0f * cb * cs : 1.0f - 2.0f * (1.0f - cb) * (1.0f - cs);
    }
};

// B = Cb + 2 Cs - 1 limited to 0..1.
struct internalFuncLinearLight {
    static float blend(float cb, float cs)
    {
        const float v = cb + 2.0f * cs - 1.0f;
        return v < 0.0f ? 0.0f : (v > 1.0f ? 1.0f : v);
    }
};

// B = colour burn by 2 Cs below one half, colour dodge by 2 Cs - 1 above.
struct internalFuncVividLight {
    static float blend(float cb, float cs)
    {
        return cs <= 0.5f ? internalFuncColorBurn::blend(cb, 2.0f * cs)
                         : internalFuncColorDodge::blend(cb, 2.0f * cs - 1.0f);
    }
};

// B = min(Cb, 2 Cs) below one half, max(Cb, 2 Cs - 1) above.
struct internalFuncPinLight {
    static float blend(float cb, float cs)
    {
        if (cs <= 0.5f) {
            const float t = 2.0f * cs;
            return cb < t ? cb : t;
        }
        const float t = 2.0f * cs - 1.0f;
        return cb > t ? cb : t;
    }
};

// B = 1 where 1 - Cb <= Cs and Cs is not 0, else 0.
struct internalFuncHardMix {
    static float blend(float cb, float cs)
    {
        return 1.0f - cb <= cs && cs != 0.0f ? 1.0f : 0.0f;
    }
};

template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_overlay = DataProcessing_combiner_fn<internalFuncOverlay, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_soft_light = DataProcessing_combiner_fn<internalFuncSoftLight, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_hard_light = DataProcessing_combiner_fn<internalFuncHardLight, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_linear_light = DataProcessing_combiner_fn<internalFuncLinearLight, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_vivid_light = DataProcessing_combiner_fn<internalFuncVividLight, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_pin_light = DataProcessing_combiner_fn<internalFuncPinLight, Simd::VoidFn, D, X1, A1, X2, A2>;
template <int D, int X1, int A1, int X2, int A2>
using DataProcessing_hard_mix = DataProcessing_combiner_fn<internalFuncHardMix, Simd::VoidFn, D, X1, A1, X2, A2>;

#define VF_SEPARABLE_EXTERN(Fn, T) \
    extern template class ElementwiseProcessing<CombinerKernels<Fn, Simd::VoidFn>::Kernel, T, T, T, T, T>;
VF_SEPARABLE_EXTERN(internalFuncOverlay, -1)
VF_SEPARABLE_EXTERN(internalFuncOverlay, -2)
VF_SEPARABLE_EXTERN(internalFuncOverlay, -3)
VF_SEPARABLE_EXTERN(internalFuncSoftLight, -1)
VF_SEPARABLE_EXTERN(internalFuncSoftLight, -2)
VF_SEPARABLE_EXTERN(internalFuncSoftLight, -3)
VF_SEPARABLE_EXTERN(internalFuncHardLight, -1)
VF_SEPARABLE_EXTERN(internalFuncHardLight, -2)
VF_SEPARABLE_EXTERN(internalFuncHardLight, -3)
VF_SEPARABLE_EXTERN(internalFuncLinearLight, -1)
VF_SEPARABLE_EXTERN(internalFuncLinearLight, -2)
VF_SEPARABLE_EXTERN(internalFuncLinearLight, -3)
VF_SEPARABLE_EXTERN(internalFuncVividLight, -1)
VF_SEPARABLE_EXTERN(internalFuncVividLight, -2)
VF_SEPARABLE_EXTERN(internalFuncVividLight, -3)
VF_SEPARABLE_EXTERN(internalFuncPinLight, -1)
VF_SEPARABLE_EXTERN(internalFuncPinLight, -2)
VF_SEPARABLE_EXTERN(internalFuncPinLight, -3)
VF_SEPARABLE_EXTERN(internalFuncHardMix, -1)
VF_SEPARABLE_EXTERN(internalFuncHardMix, -2)
VF_SEPARABLE_EXTERN(internalFuncHardMix, -3)
#undef VF_SEPARABLE_EXTERN

// The operator of the codes in plane order, opacity 1.0, not inverted. x1 must equal a1:
// otherwise the process stops. Null (logged with the destination, backdrop and layer codes)
// unless all five codes are one of -1, -2, -3.
BaseDataProcessing::shared_ptr_t createOverlayProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createSoftLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createHardLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createLinearLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createVividLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createPinLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);
BaseDataProcessing::shared_ptr_t createHardMixProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type);

} // namespace Zenfa::DataStorage
