// The darken members with a 16-bit destination and their rows.
#include "compositing/DataProcessing_darken.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_DARKEN_INSTANCE(D, X1, A1, X2, A2)                                                                \
    template class ElementwiseProcessing<CombinerKernels<internalFuncDarken, Simd::DarkenFn>::Kernel, D, X1, \
                                         A1, X2, A2>;
VF_BLEND_CODES(VF_DARKEN_INSTANCE, -2)
#undef VF_DARKEN_INSTANCE

#if defined(__SSE2__)
#define VF_DARKEN_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncDarken, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_DARKEN_ROWS, -2)
#undef VF_DARKEN_ROWS
#endif

} // namespace Zenfa::DataStorage
