// The overlay members with an 8-bit destination and their rows.
#include "compositing/DataProcessing_overlay.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Provides the overlay kernel for 8-bit destinations, so that the header's extern declarations
// with destination code -1 have a definition to link to. The vector rows are generated from the
// same tuple list, under SSE2 only.
#define VF_OVERLAY_INSTANCE(D, X1, A1, X2, A2)                                                               \
    template class ElementwiseProcessing<CombinerKernels<internalFuncOverlay, Simd::OverlayFn>::Kernel, D,   \
                                         X1, A1, X2, A2>;
// Sources may still be 16-bit or float; only the destination is fixed.
VF_BLEND_CODES(VF_OVERLAY_INSTANCE, -1)
#undef VF_OVERLAY_INSTANCE

#if defined(__SSE2__)
#define VF_OVERLAY_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncOverlay, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_OVERLAY_ROWS, -1)
#undef VF_OVERLAY_ROWS
#endif

} // namespace Zenfa::DataStorage
