/*
 * Expands the shared three-code family macro for the minimum kernel.
 */
#include "pixels/DataProcessing_min.h"

#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

VF_ELEMENTWISE_FAMILY3(MinKernel, DataProcessing_min, Min)

} // namespace Zenfa::DataStorage
