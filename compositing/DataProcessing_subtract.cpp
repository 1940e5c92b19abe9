// The members and factories of the difference blend modes.
#include "compositing/DataProcessing_subtract.h"
#include "compositing/SeparableFactory.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_SEPARABLE_INSTANCE(Fn, T) \
    template class ElementwiseProcessing<CombinerKernels<Fn, Simd::VoidFn>::Kernel, T, T, T, T, T>;
VF_SEPARABLE_INSTANCE(internalFuncSubtract, -1)
VF_SEPARABLE_INSTANCE(internalFuncSubtract, -2)
VF_SEPARABLE_INSTANCE(internalFuncSubtract, -3)
VF_SEPARABLE_INSTANCE(internalFuncDivide, -1)
VF_SEPARABLE_INSTANCE(internalFuncDivide, -2)
VF_SEPARABLE_INSTANCE(internalFuncDivide, -3)
VF_SEPARABLE_INSTANCE(internalFuncDifference, -1)
VF_SEPARABLE_INSTANCE(internalFuncDifference, -2)
VF_SEPARABLE_INSTANCE(internalFuncDifference, -3)
VF_SEPARABLE_INSTANCE(internalFuncExclusion, -1)
VF_SEPARABLE_INSTANCE(internalFuncExclusion, -2)
VF_SEPARABLE_INSTANCE(internalFuncExclusion, -3)
#undef VF_SEPARABLE_INSTANCE

BaseDataProcessing::shared_ptr_t createSubtractProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createUniformSeparable<DataProcessing_subtract>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createDivideProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createUniformSeparable<DataProcessing_divide>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createDifferenceProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createUniformSeparable<DataProcessing_difference>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createExclusionProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createUniformSeparable<DataProcessing_exclusion>(dstType, x1Type, a1Type, x2Type, a2Type);
}

} // namespace Zenfa::DataStorage
