// The members of the difference blend mode.
#include "compositing/DataProcessing_difference.h"
#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

#define VF_DIFFERENCE_INSTANCE(T)                                                                            \
    template class ElementwiseProcessing<CombinerKernels<internalFuncDifference, Simd::VoidFn>::Kernel, T,   \
                                         T, T, T, T>;
VF_DIFFERENCE_INSTANCE(-1)
VF_DIFFERENCE_INSTANCE(-2)
VF_DIFFERENCE_INSTANCE(-3)
#undef VF_DIFFERENCE_INSTANCE

} // namespace Zenfa::DataStorage
