// The HSL compositing members with an 8-bit destination, and the family's factory.
#include "compositing/DataProcessingHSL.h"
#include "pixels/ElementwiseProcessing_impl.h"

#include <QtGlobal>

namespace Zenfa::DataStorage {

#define VF_HSL_INSTANCE(D, X1, X2, A2)                                                                       \
    template class ElementwiseProcessing<CombinerKernels<internalFuncHSL, Simd::VoidFn>::Kernel, D, X1, X1,  \
                                         X2, A2, TypeFloat>;
VF_OPERATOR_CODES3_OF(VF_HSL_INSTANCE, -1)
#undef VF_HSL_INSTANCE

namespace {
// The factory's selection by the four free codes.
template <int D, int X1, int X2, int A2> using HSLByCodes = DataProcessingHSL<D, X1, X1, X2, A2, TypeFloat>;
} // namespace

BaseDataProcessing::shared_ptr_t createHSLProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                     int a2Type, int x3Type)
{
    // Guards of the callers' plane choice: the alpha planes come with their colour planes.
    if (a1Type != x1Type)
        qFatal("Assert a1 channelType same as x1 channelType\n");
    if (x3Type != TypeFloat)
        qFatal("Assert x3 channelType same as x1 channelType\n");
    return createProcessing<HSLByCodes>(dstType, x1Type, x2Type, a2Type);
}

} // namespace Zenfa::DataStorage
