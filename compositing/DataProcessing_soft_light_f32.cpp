// The soft-light members with a float destination and their rows.
#include "compositing/DataProcessing_overlay.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Compiles the soft-light mode for float destinations, as element-wise members plus SSE2 rows; the
// tag and its row type come from the overlay header.
#define VF_SOFT_LIGHT_INSTANCE(D, X1, A1, X2, A2)                                                            \
    template class ElementwiseProcessing<CombinerKernels<internalFuncSoftLight, Simd::SoftLightFn>::Kernel,  \
                                         D, X1, A1, X2, A2>;
// With -3 the rows' full scale is 1, and results are stored without rounding or limiting to 0..1.
VF_BLEND_CODES(VF_SOFT_LIGHT_INSTANCE, -3)
#undef VF_SOFT_LIGHT_INSTANCE

#if defined(__SSE2__)
#define VF_SOFT_LIGHT_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncSoftLight, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_SOFT_LIGHT_ROWS, -3)
#undef VF_SOFT_LIGHT_ROWS
#endif

} // namespace Zenfa::DataStorage
