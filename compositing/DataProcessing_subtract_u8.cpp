// The subtract members with an 8-bit destination and their rows.
#include "compositing/DataProcessing_subtract.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Compiles the subtract mode for 8-bit destinations: the element-wise members and, under SSE2, the
// rows that do the same blend four lanes at a time.
#define VF_SUBTRACT_INSTANCE(D, X1, A1, X2, A2)                                                              \
    template class ElementwiseProcessing<CombinerKernels<internalFuncSubtract, Simd::SubtractFn>::Kernel, D, \
                                         X1, A1, X2, A2>;
// Sources may still be 16-bit or float here; they are normalised before blending, so only the
// stored result is 8-bit.
VF_BLEND_CODES(VF_SUBTRACT_INSTANCE, -1)
#undef VF_SUBTRACT_INSTANCE

#if defined(__SSE2__)
#define VF_SUBTRACT_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncSubtract, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_SUBTRACT_ROWS, -1)
#undef VF_SUBTRACT_ROWS
#endif

} // namespace Zenfa::DataStorage
