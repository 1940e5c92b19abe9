// The normal-blend family's factory.
#include "compositing/DataProcessing_blend.h"

#include "pixels/ProcessingFactory.h"

#include <QtGlobal>

namespace Zenfa::DataStorage {

namespace {

// The members by the four codes that choose them: the backdrop alpha takes the backdrop colour's.
template <int D, int X1, int X2, int A2> using BlendByCodes = DataProcessing_blend<D, X1, X1, X2, A2>;

} // namespace

BaseDataProcessing::shared_ptr_t createBlendProcessing(int dstType, int x1Type, int a1Type, int x2Type,
                                                       int a2Type)
{
    if (x1Type != a1Type)
        qFatal("Assert x1 channelType same as a1 channelType\n");
    return createProcessing<BlendByCodes>(dstType, x1Type, x2Type, a2Type);
}

} // namespace Zenfa::DataStorage
