// The normal-blend members with a float destination.
#include "compositing/DataProcessing_blend_impl.h"

namespace Zenfa::DataStorage {

VF_BLEND_CODES(VF_BLEND_INSTANCE, -3)

} // namespace Zenfa::DataStorage
