// The members and factories of the darkening blend modes.
#include "compositing/DataProcessing_darken.h"
#include "compositing/SeparableFactory.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Instantiates scalar kernels for four darkening modes, one element type shared by all five
// planes, and defines the factories that take the type codes at run time. Simd::VoidFn makes
// kHasRows false, so piece in these instances never takes the row path.
#define VF_SEPARABLE_INSTANCE(Fn, T) \
    template class ElementwiseProcessing<CombinerKernels<Fn, Simd::VoidFn>::Kernel, T, T, T, T, T>;
// The row tag is part of the type: this kernel and the one with Simd::DarkenFn are separate
// classes, and instantiating one provides no members for the other.
VF_SEPARABLE_INSTANCE(internalFuncDarken, -1)
VF_SEPARABLE_INSTANCE(internalFuncDarken, -2)
VF_SEPARABLE_INSTANCE(internalFuncDarken, -3)
VF_SEPARABLE_INSTANCE(internalFuncMultiply, -1)
VF_SEPARABLE_INSTANCE(internalFuncMultiply, -2)
VF_SEPARABLE_INSTANCE(internalFuncMultiply, -3)
VF_SEPARABLE_INSTANCE(internalFuncColorBurn, -1)
VF_SEPARABLE_INSTANCE(internalFuncColorBurn, -2)
VF_SEPARABLE_INSTANCE(internalFuncColorBurn, -3)
VF_SEPARABLE_INSTANCE(internalFuncLinearBurn, -1)
VF_SEPARABLE_INSTANCE(internalFuncLinearBurn, -2)
VF_SEPARABLE_INSTANCE(internalFuncLinearBurn, -3)
#undef VF_SEPARABLE_INSTANCE

BaseDataProcessing::shared_ptr_t createDarkenProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createUniformSeparable<DataProcessing_darken>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createMultiplyProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createUniformSeparable<DataProcessing_multiply>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createColorBurnProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    return createUniformSeparable<DataProcessing_color_burn>(dstType, x1Type, a1Type, x2Type, a2Type);
}

BaseDataProcessing::shared_ptr_t createLinearBurnProcessing(int dstType, int x1Type, int a1Type, int x2Type, int a2Type)
{
    // The codes are all plain ints, so a swapped pair would still compile; keep destination,
    // backdrop colour, backdrop alpha, layer colour, layer alpha.
    return createUniformSeparable<DataProcessing_linear_burn>(dstType, x1Type, a1Type, x2Type, a2Type);
}

} // namespace Zenfa::DataStorage
