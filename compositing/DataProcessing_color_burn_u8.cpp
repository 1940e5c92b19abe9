// The colour burn members with a 8-bit destination and their rows.
#include "compositing/DataProcessing_color_burn.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Emits the colour burn kernels for one destination type, then their SSE2 rows; the header's
// extern declarations leave these definitions to be supplied by a source file.
#define VF_COLOR_BURN_INSTANCE(D, X1, A1, X2, A2)                                                            \
    template class ElementwiseProcessing<CombinerKernels<internalFuncColorBurn, Simd::ColorBurnFn>::Kernel,  \
                                         D, X1, A1, X2, A2>;
// D stays -1 and a1 follows x1, which leaves 3 x 3 x 3 = 27 tuples.
VF_BLEND_CODES(VF_COLOR_BURN_INSTANCE, -1)
#undef VF_COLOR_BURN_INSTANCE

#if defined(__SSE2__)
#define VF_COLOR_BURN_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncColorBurn, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_COLOR_BURN_ROWS, -1)
#undef VF_COLOR_BURN_ROWS
#endif

} // namespace Zenfa::DataStorage
