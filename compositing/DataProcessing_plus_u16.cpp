// The plus members with a 16-bit destination and their rows.
#include "compositing/DataProcessing_plus.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Compiles the plus mode for 16-bit destinations in two parts: the element-wise members here and,
// where SSE2 is available, the vector rows that Simd::PlusFn supplies to them.
#define VF_PLUS_INSTANCE(D, X1, A1, X2, A2)                                                                  \
    template class ElementwiseProcessing<CombinerKernels<internalFuncPlus, Simd::PlusFn>::Kernel, D, X1, A1, \
                                         X2, A2>;
// This code must match the -2 of the rows below, or members and rows would cover different
// destinations.
VF_BLEND_CODES(VF_PLUS_INSTANCE, -2)
#undef VF_PLUS_INSTANCE

#if defined(__SSE2__)
#define VF_PLUS_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncPlus, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_PLUS_ROWS, -2)
#undef VF_PLUS_ROWS
#endif

} // namespace Zenfa::DataStorage
