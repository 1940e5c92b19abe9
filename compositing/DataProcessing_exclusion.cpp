// The members of the exclusion blend mode.
#include "compositing/DataProcessing_exclusion.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_EXCLUSION_INSTANCE(T)                                                                             \
    template class ElementwiseProcessing<CombinerKernels<internalFuncExclusion, Simd::VoidFn>::Kernel, T, T, \
                                         T, T, T>;
VF_EXCLUSION_INSTANCE(-1)
VF_EXCLUSION_INSTANCE(-2)
VF_EXCLUSION_INSTANCE(-3)
#undef VF_EXCLUSION_INSTANCE

} // namespace Zenfa::DataStorage
