// The factory of the lighten blend mode (its members are instantiated per destination type), and
// the members and factories of the plus blend modes.
#include "compositing/DataProcessing_lighten.h"
#include "compositing/SeparableFactory.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_SEPARABLE_INSTANCE(Fn, T)                                                                         \
    template class ElementwiseProcessing<CombinerKernels<Fn, Simd::VoidFn>::Kernel, T, T, T, T, T>;
VF_SEPARABLE_INSTANCE(internalFuncPlus, -1)
VF_SEPARABLE_INSTANCE(internalFuncPlus, -2)
VF_SEPARABLE_INSTANCE(internalFuncPlus, -3)
VF_SEPARABLE_INSTANCE(internalFuncPlusAb, -1)
VF_SEPARABLE_INSTANCE(internalFuncPlusAb, -2)
VF_SEPARABLE_INSTANCE(internalFuncPlusAb, -3)
#undef VF_SEPARABLE_INSTANCE

BaseDataProcessing::shared_ptr_t createLightenProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                         int a2Type)
{
    return createSeparable<DataProcessing_lighten>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createPlusProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createUniformSeparable<DataProcessing_plus>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createPlusAbProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createUniformSeparable<DataProcessing_plus_ab>(dstType, x1Type, a1Type, x2Type, a2Type);
}

} // namespace Zenfa::DataStorage
