// The divide members with a 16-bit destination and their rows.
#include "compositing/DataProcessing_divide.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_DIVIDE_INSTANCE(D, X1, A1, X2, A2)                                                                \
    template class ElementwiseProcessing<CombinerKernels<internalFuncDivide, Simd::DivideFn>::Kernel, D, X1, \
                                         A1, X2, A2>;
VF_BLEND_CODES(VF_DIVIDE_INSTANCE, -2)
#undef VF_DIVIDE_INSTANCE

#if defined(__SSE2__)
#define VF_DIVIDE_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncDivide, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_DIVIDE_ROWS, -2)
#undef VF_DIVIDE_ROWS
#endif

} // namespace Zenfa::DataStorage
