// The vivid light members with a float destination.
#include "compositing/DataProcessing_vivid_light.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Compiles the vivid light element loops for float destinations; the tag's row type is
// Simd::VoidFn, so no row instantiation follows.
#define VF_VIVID_LIGHT_INSTANCE(D, X1, A1, X2, A2)                                                           \
    template class ElementwiseProcessing<CombinerKernels<internalFuncVividLight, Simd::VoidFn>::Kernel, D,   \
                                         X1, A1, X2, A2>;
// Code -3 selects the float destination, whatever the source types.
VF_BLEND_CODES(VF_VIVID_LIGHT_INSTANCE, -3)
#undef VF_VIVID_LIGHT_INSTANCE

} // namespace Zenfa::DataStorage
