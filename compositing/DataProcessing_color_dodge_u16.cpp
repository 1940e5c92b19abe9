// The colour dodge members with a 16-bit destination and their rows.
#include "compositing/DataProcessing_color_dodge.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Supplies the colour dodge kernels that the header declares extern for this destination, and
// under SSE2 the rows to which piece hands its work when takesVectorRows holds.
#define VF_COLOR_DODGE_INSTANCE(D, X1, A1, X2, A2)                                                           \
    template class ElementwiseProcessing<                                                                    \
        CombinerKernels<internalFuncColorDodge, Simd::ColorDodgeFn>::Kernel, D, X1, A1, X2, A2>;
// The rows below need the same -2, since a kernel calls processRows with its own D.
VF_BLEND_CODES(VF_COLOR_DODGE_INSTANCE, -2)
#undef VF_COLOR_DODGE_INSTANCE

#if defined(__SSE2__)
#define VF_COLOR_DODGE_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncColorDodge, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_COLOR_DODGE_ROWS, -2)
#undef VF_COLOR_DODGE_ROWS
#endif

} // namespace Zenfa::DataStorage
