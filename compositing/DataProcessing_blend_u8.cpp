// The normal-blend members with an 8-bit destination.
#include "compositing/DataProcessing_blend_impl.h"

namespace Zenfa::DataStorage {

VF_BLEND_CODES(VF_BLEND_INSTANCE, -1)

} // namespace Zenfa::DataStorage
