// The hard mix members with an 8-bit destination.
#include "compositing/DataProcessing_hard_mix.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_HARD_MIX_INSTANCE(D, X1, A1, X2, A2)                                                              \
    template class ElementwiseProcessing<CombinerKernels<internalFuncHardMix, Simd::VoidFn>::Kernel, D, X1,  \
                                         A1, X2, A2>;
VF_BLEND_CODES(VF_HARD_MIX_INSTANCE, -1)
#undef VF_HARD_MIX_INSTANCE

} // namespace Zenfa::DataStorage
