// The 64 fixed processors from float to float base words, split from the other sample sizes so
// that the family compiles in parallel.

#define VF_CMM_FIXED_INSTANTIATING
#include "colour/FixedProcessors.h"

namespace Zenfa::DataStorage {

VF_CMM_FIXED_SIZES(DEFINE, 0u, 0u)

namespace Detail {
const FixedTable kFixedFloat = fixedTable<0u, 0u>(std::make_index_sequence<64>());
} // namespace Detail

} // namespace Zenfa::DataStorage
