// The 64 fixed processors from 8-bit to 8-bit base words, split from the other sample sizes so
// that the family compiles in parallel.

#define VF_CMM_FIXED_INSTANTIATING
#include "colour/FixedProcessors.h"

namespace Zenfa::DataStorage {

VF_CMM_FIXED_SIZES(DEFINE, 1u, 1u)

namespace Detail {
const FixedTable kFixed8to8 = fixedTable<1u, 1u>(std::make_index_sequence<64>());
} // namespace Detail

} // namespace Zenfa::DataStorage
