// The multiply members with a float destination and their rows.
#include "compositing/DataProcessing_multiply.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Supplies the multiply kernel for float destinations, which the header only declares extern. One
// pass over the type tuples defines the class members and, where SSE2 is available, another
// defines the matching vector rows.
#define VF_MULTIPLY_INSTANCE(D, X1, A1, X2, A2)                                                              \
    template class ElementwiseProcessing<CombinerKernels<internalFuncMultiply, Simd::MultiplyFn>::Kernel, D, \
                                         X1, A1, X2, A2>;
// A1 repeats X1 in each tuple, so only three codes vary.
VF_BLEND_CODES(VF_MULTIPLY_INSTANCE, -3)
#undef VF_MULTIPLY_INSTANCE

#if defined(__SSE2__)
#define VF_MULTIPLY_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncMultiply, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_MULTIPLY_ROWS, -3)
#undef VF_MULTIPLY_ROWS
#endif

} // namespace Zenfa::DataStorage
