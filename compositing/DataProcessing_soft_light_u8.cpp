// The soft-light members with an 8-bit destination and their rows.
#include "compositing/DataProcessing_overlay.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Compiles the soft-light mode for 8-bit destinations, pairing the element-wise members with SSE2
// rows built on the same blend tag.
#define VF_SOFT_LIGHT_INSTANCE(D, X1, A1, X2, A2)                                                            \
    template class ElementwiseProcessing<CombinerKernels<internalFuncSoftLight, Simd::SoftLightFn>::Kernel,  \
                                         D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_SOFT_LIGHT_INSTANCE, -1)
#undef VF_SOFT_LIGHT_INSTANCE

#if defined(__SSE2__)
#define VF_SOFT_LIGHT_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncSoftLight, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_SOFT_LIGHT_ROWS, -1)
#undef VF_SOFT_LIGHT_ROWS
#endif

} // namespace Zenfa::DataStorage
