// The normal-blend members with a 16-bit destination.
#include "compositing/DataProcessing_blend_impl.h"

namespace Zenfa::DataStorage {

VF_BLEND_CODES(VF_BLEND_INSTANCE, -2)

} // namespace Zenfa::DataStorage
