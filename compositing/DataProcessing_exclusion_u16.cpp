// The exclusion members with a 16-bit destination and their rows.
#include "compositing/DataProcessing_exclusion.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_EXCLUSION_INSTANCE(D, X1, A1, X2, A2)                                                             \
    template class ElementwiseProcessing<CombinerKernels<internalFuncExclusion, Simd::ExclusionFn>::Kernel,  \
                                         D, X1, A1, X2, A2>;
VF_BLEND_CODES(VF_EXCLUSION_INSTANCE, -2)
#undef VF_EXCLUSION_INSTANCE

#if defined(__SSE2__)
#define VF_EXCLUSION_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncExclusion, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_EXCLUSION_ROWS, -2)
#undef VF_EXCLUSION_ROWS
#endif

} // namespace Zenfa::DataStorage
