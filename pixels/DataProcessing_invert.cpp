/*
 * Expands the shared two-code family macro for the invert kernel.
 */
#include "pixels/DataProcessing_invert.h"

#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

VF_ELEMENTWISE_FAMILY2(InvertKernel, DataProcessing_invert, Invert)

} // namespace Zenfa::DataStorage
