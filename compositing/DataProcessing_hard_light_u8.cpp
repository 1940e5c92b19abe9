// The hard light members with an 8-bit destination and their rows.
#include "compositing/DataProcessing_hard_light.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_HARD_LIGHT_INSTANCE(D, X1, A1, X2, A2)                                                            \
    template class ElementwiseProcessing<CombinerKernels<internalFuncHardLight, Simd::HardLightFn>::Kernel,  \
                                         D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_HARD_LIGHT_INSTANCE, -1)
#undef VF_HARD_LIGHT_INSTANCE

#if defined(__SSE2__)
#define VF_HARD_LIGHT_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncHardLight, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_HARD_LIGHT_ROWS, -1)
#undef VF_HARD_LIGHT_ROWS
#endif

} // namespace Zenfa::DataStorage
