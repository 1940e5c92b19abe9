// The 64 fixed processors from 8-bit to 16-bit base words, split from the other sample sizes so
// that the family compiles in parallel.

#define VF_CMM_FIXED_INSTANTIATING
#include "colour/FixedProcessors.h"

namespace Zenfa::DataStorage {

VF_CMM_FIXED_SIZES(DEFINE, 1u, 2u)

namespace Detail {
const FixedTable kFixed8to16 = fixedTable<1u, 2u>(std::make_index_sequence<64>());
} // namespace Detail

} // namespace Zenfa::DataStorage
