// The screen members with an 8-bit destination and their rows.
#include "compositing/DataProcessing_screen.h"
#include "compositing/SeparableRowsSse.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

// Compiles the screen mode for 8-bit destinations: first the element-wise members, then, under
// SSE2, their vector rows, whose template bodies come from SeparableRowsSse.h.
#define VF_SCREEN_INSTANCE(D, X1, A1, X2, A2)                                                                \
    template class ElementwiseProcessing<CombinerKernels<internalFuncScreen, Simd::ScreenFn>::Kernel, D, X1, \
                                         A1, X2, A2>;
// The header declares these tuples extern, so leaving out this expansion would show up as
// unresolved symbols at link time.
VF_BLEND_CODES(VF_SCREEN_INSTANCE, -1)
#undef VF_SCREEN_INSTANCE

#if defined(__SSE2__)
#define VF_SCREEN_ROWS(D, X1, A1, X2, A2) VF_SEPARABLE_ROWS(internalFuncScreen, D, X1, A1, X2, A2)
VF_BLEND_CODES(VF_SCREEN_ROWS, -1)
#undef VF_SCREEN_ROWS
#endif

} // namespace Zenfa::DataStorage
