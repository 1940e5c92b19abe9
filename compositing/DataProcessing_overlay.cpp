// The factories of the light and mix blend modes and the members of those that serve only the
// uniform tuples; overlay, pin light and hard mix instantiate theirs in their own sources.
#include "compositing/DataProcessing_overlay.h"
#include "compositing/DataProcessing_hard_mix.h"
#include "compositing/DataProcessing_pin_light.h"
#include "compositing/SeparableFactory.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_SEPARABLE_INSTANCE(Fn, T) \
    template class ElementwiseProcessing<CombinerKernels<Fn, Simd::VoidFn>::Kernel, T, T, T, T, T>;
VF_SEPARABLE_INSTANCE(internalFuncSoftLight, -1)
VF_SEPARABLE_INSTANCE(internalFuncSoftLight, -2)
VF_SEPARABLE_INSTANCE(internalFuncSoftLight, -3)
VF_SEPARABLE_INSTANCE(internalFuncHardLight, -1)
VF_SEPARABLE_INSTANCE(internalFuncHardLight, -2)
VF_SEPARABLE_INSTANCE(internalFuncHardLight, -3)
VF_SEPARABLE_INSTANCE(internalFuncLinearLight, -1)
VF_SEPARABLE_INSTANCE(internalFuncLinearLight, -2)
VF_SEPARABLE_INSTANCE(internalFuncLinearLight, -3)
VF_SEPARABLE_INSTANCE(internalFuncVividLight, -1)
VF_SEPARABLE_INSTANCE(internalFuncVividLight, -2)
VF_SEPARABLE_INSTANCE(internalFuncVividLight, -3)
#undef VF_SEPARABLE_INSTANCE

BaseDataProcessing::shared_ptr_t createOverlayProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createSeparable<DataProcessing_overlay>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createSoftLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createUniformSeparable<DataProcessing_soft_light>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createHardLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createUniformSeparable<DataProcessing_hard_light>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createLinearLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createUniformSeparable<DataProcessing_linear_light>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createVividLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createUniformSeparable<DataProcessing_vivid_light>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createPinLightProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createSeparable<DataProcessing_pin_light>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createHardMixProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createSeparable<DataProcessing_hard_mix>(dstType, x1Type, a1Type, x2Type, a2Type);
}

} // namespace Zenfa::DataStorage
