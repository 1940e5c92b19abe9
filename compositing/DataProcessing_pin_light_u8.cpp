// The pin light members with an 8-bit destination.
#include "compositing/DataProcessing_pin_light.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_PIN_LIGHT_INSTANCE(D, X1, A1, X2, A2)                                                             \
    template class ElementwiseProcessing<CombinerKernels<internalFuncPinLight, Simd::VoidFn>::Kernel, D, X1, \
                                         A1, X2, A2>;
VF_BLEND_CODES(VF_PIN_LIGHT_INSTANCE, -1)
#undef VF_PIN_LIGHT_INSTANCE

} // namespace Zenfa::DataStorage
