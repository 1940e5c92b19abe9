#include "pixels/DataProcessing_copy_not_zero.h"

#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

template <int D, int A, int B> int32_t CopyNotZeroKernel<D, A, B>::checkShortcut(const void*, const void* u2)
{
    // A uniform mask keeps the piece (zero) or copies the source into it.
    if (!u2)
        return 0;
    return isZeroElement(*static_cast<const ElementType<B>*>(u2)) ? -2 : 1;
}

VF_ELEMENTWISE_FAMILY3(CopyNotZeroKernel, DataProcessing_copy_not_zero, CopyNotZero)

} // namespace Zenfa::DataStorage
