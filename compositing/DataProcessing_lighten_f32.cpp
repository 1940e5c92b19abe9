// The lighten members with a float destination and their rows.
#include "compositing/DataProcessing_lighten.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Emits the lighten kernel for float destinations. The header declares these specialisations
// extern, so a unit that includes it relies on the definitions made here; the second pass adds the
// vector rows under SSE2.
#define VF_LIGHTEN_INSTANCE(D, X1, A1, X2, A2)                                                               \
    template class ElementwiseProcessing<CombinerKernels<internalFuncLighten, Simd::LightenFn>::Kernel, D,   \
                                         X1, A1, X2, A2>;
// The code -3 fixes the destination, which leaves 27 of the 81 tuples.
VF_BLEND_CODES(VF_LIGHTEN_INSTANCE, -3)
#undef VF_LIGHTEN_INSTANCE

#if defined(__SSE2__)
#define VF_LIGHTEN_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncLighten, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_LIGHTEN_ROWS, -3)
#undef VF_LIGHTEN_ROWS
#endif

} // namespace Zenfa::DataStorage
