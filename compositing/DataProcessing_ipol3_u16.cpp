// The four-plane interpolation members with a 16-bit destination.
#include "compositing/DataProcessing_ipol3_impl.h"

namespace Zenfa::DataStorage {

VF_LERP_CODES(VF_IPOL3_INSTANCE, -2)

} // namespace Zenfa::DataStorage
