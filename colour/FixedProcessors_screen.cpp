// The 25 fixed processors into the two 8-bit screen layouts, which the display creates itself.

#define VF_CMM_FIXED_INSTANTIATING
#include "colour/FixedProcessors.h"

namespace Zenfa::DataStorage {

#define VF_CMM_SCREEN_EXTERN_
VF_CMM_FIXED_SCREEN()
#undef VF_CMM_SCREEN_EXTERN_

} // namespace Zenfa::DataStorage
