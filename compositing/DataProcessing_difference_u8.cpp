// The difference members with an 8-bit destination and their rows.
#include "compositing/DataProcessing_difference.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_DIFFERENCE_INSTANCE(D, X1, A1, X2, A2)                                                            \
    template class ElementwiseProcessing<                                                                    \
        CombinerKernels<internalFuncDifference, Simd::DifferenceFn>::Kernel, D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_DIFFERENCE_INSTANCE, -1)
#undef VF_DIFFERENCE_INSTANCE

#if defined(__SSE2__)
#define VF_DIFFERENCE_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncDifference, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_DIFFERENCE_ROWS, -1)
#undef VF_DIFFERENCE_ROWS
#endif

} // namespace Zenfa::DataStorage
