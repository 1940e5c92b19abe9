// The five-plane interpolation members with an 8-bit destination, and the family's factory.
#include "compositing/DataProcessing_ipol5_impl.h"

namespace Zenfa::DataStorage {

VF_LERP_CODES(VF_IPOL5_INSTANCE, -1)

BaseDataProcessing::shared_ptr_t createIpol5Processing(int dstType, int p1Type, int p2Type, int maskType)
{
    return createProcessing<DataProcessing_ipol5>(dstType, p1Type, p2Type, maskType);
}

BaseDataProcessing::shared_ptr_t makeIpol5Processing(int dstType, int p1Type, int p2Type, int maskType)
{
    return createIpol5Processing(dstType, p1Type, p2Type, maskType);
}

} // namespace Zenfa::DataStorage
