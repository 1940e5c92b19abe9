// The members and factories of the lightening blend modes.
#include "compositing/DataProcessing_lighten.h"
#include "compositing/SeparableFactory.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_SEPARABLE_INSTANCE(Fn, T)                                                                         \
    template class ElementwiseProcessing<CombinerKernels<Fn, Simd::VoidFn>::Kernel, T, T, T, T, T>;
VF_SEPARABLE_INSTANCE(internalFuncLighten, -1)
VF_SEPARABLE_INSTANCE(internalFuncLighten, -2)
VF_SEPARABLE_INSTANCE(internalFuncLighten, -3)
VF_SEPARABLE_INSTANCE(internalFuncScreen, -1)
VF_SEPARABLE_INSTANCE(internalFuncScreen, -2)
VF_SEPARABLE_INSTANCE(internalFuncScreen, -3)
#undef VF_SEPARABLE_INSTANCE

BaseDataProcessing::shared_ptr_t createLightenProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                         int a2Type)
{
    return createUniformSeparable<DataProcessing_lighten>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createScreenProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                        int a2Type)
{
    return createUniformSeparable<DataProcessing_screen>(dstType, x1Type, a1Type, x2Type, a2Type);
}

} // namespace Zenfa::DataStorage
