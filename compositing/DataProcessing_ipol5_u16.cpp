// The five-plane interpolation members with a 16-bit destination.
#include "compositing/DataProcessing_ipol5_impl.h"

namespace Zenfa::DataStorage {

VF_LERP_CODES(VF_IPOL5_INSTANCE, -2)

} // namespace Zenfa::DataStorage
