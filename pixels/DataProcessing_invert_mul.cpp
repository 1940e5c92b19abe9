#include "pixels/DataProcessing_invert_mul.h"

#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

template <int D, int A, int B> int32_t InvertMulKernel<D, A, B>::checkShortcut(const void* u1, const void* u2)
{
    if (u1 && isZeroElement(*static_cast<const ElementType<A>*>(u1)))
        return 1;
    if (!u2)
        return 0;
    const ElementType<B> b = *static_cast<const ElementType<B>*>(u2);
    // A zero b leaves a itself; a full b clears the piece whatever a holds.
    if (isZeroElement(b))
        return 1;
    if (b == maxElement<B>())
        return -1;
    return u1 ? -1 : 0;
}

VF_ELEMENTWISE_FAMILY3(InvertMulKernel, DataProcessing_invert_mul, InvertMul)

} // namespace Zenfa::DataStorage
