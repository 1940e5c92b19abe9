// The linear burn members with an 8-bit destination.
#include "compositing/DataProcessing_linear_burn.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Defines the linear burn kernel for 8-bit destinations, matching the header's extern
// declarations; with Simd::VoidFn as its row type it has no vector rows to add.
#define VF_LINEAR_BURN_INSTANCE(D, X1, A1, X2, A2)                                                           \
    template class ElementwiseProcessing<CombinerKernels<internalFuncLinearBurn, Simd::VoidFn>::Kernel, D,   \
                                         X1, A1, X2, A2>;
VF_BLEND_CODES(VF_LINEAR_BURN_INSTANCE, -1)
#undef VF_LINEAR_BURN_INSTANCE

} // namespace Zenfa::DataStorage
