// The members and factory of the linear burn blend mode.
#include "compositing/DataProcessing_linear_burn.h"
#include "compositing/SeparableFactory.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Instantiates the linear burn kernel for tuples whose five planes share one type, and holds the
// factory that turns run-time type codes into an operator. The macro takes a single code and
// repeats it in every plane position.
#define VF_LINEAR_BURN_INSTANCE(T)                                                                           \
    template class ElementwiseProcessing<CombinerKernels<internalFuncLinearBurn, Simd::VoidFn>::Kernel, T,   \
                                         T, T, T, T>;
// For example, -1 gives the tuple -1, -1, -1, -1, -1.
VF_LINEAR_BURN_INSTANCE(-1)
VF_LINEAR_BURN_INSTANCE(-2)
VF_LINEAR_BURN_INSTANCE(-3)
#undef VF_LINEAR_BURN_INSTANCE

BaseDataProcessing::shared_ptr_t createLinearBurnProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                            int a2Type)
{
    return createUniformSeparable<DataProcessing_linear_burn>(dstType, x1Type, a1Type, x2Type, a2Type);
}

} // namespace Zenfa::DataStorage
