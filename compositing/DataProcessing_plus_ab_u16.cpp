// The plus-ab members with a 16-bit destination.
#include "compositing/DataProcessing_plus_ab.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Compiles the plus-ab element loops for 16-bit destinations, the definitions that the header's
// extern template declarations promise to other sources.
#define VF_PLUS_AB_INSTANCE(D, X1, A1, X2, A2)                                                               \
    template class ElementwiseProcessing<CombinerKernels<internalFuncPlusAb, Simd::VoidFn>::Kernel, D, X1,   \
                                         A1, X2, A2>;
// Only D is fixed at -2; the source planes still vary.
VF_BLEND_CODES(VF_PLUS_AB_INSTANCE, -2)
#undef VF_PLUS_AB_INSTANCE

} // namespace Zenfa::DataStorage
