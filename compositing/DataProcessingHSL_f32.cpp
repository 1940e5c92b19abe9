// The HSL compositing members with a float destination.
#include "compositing/DataProcessingHSL.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_HSL_INSTANCE(D, X1, X2, A2)                                                                       \
    template class ElementwiseProcessing<CombinerKernels<internalFuncHSL, Simd::VoidFn>::Kernel, D, X1, X1,  \
                                         X2, A2, TypeFloat>;
VF_OPERATOR_CODES3_OF(VF_HSL_INSTANCE, -3)
#undef VF_HSL_INSTANCE

} // namespace Zenfa::DataStorage
