// The four-plane interpolation members with an 8-bit destination, and the family's factory.
#include "compositing/DataProcessing_ipol3_impl.h"

namespace Zenfa::DataStorage {

VF_LERP_CODES(VF_IPOL3_INSTANCE, -1)

BaseDataProcessing::shared_ptr_t createIpol3Processing(int dstType, int aType, int bType, int maskType)
{
    return createProcessing<DataProcessing_ipol3>(dstType, aType, bType, maskType);
}

BaseDataProcessing::shared_ptr_t makeIpol3Processing(int dstType, int aType, int bType, int maskType)
{
    return createIpol3Processing(dstType, aType, bType, maskType);
}

} // namespace Zenfa::DataStorage
