/*
 * Expands the shared three-code family macro for the multiply kernel.
 */
#include "pixels/DataProcessing_mul.h"

#include "pixels/ElementwiseProcessing_impl.h"

namespace Zenfa::DataStorage {

VF_ELEMENTWISE_FAMILY3(MulKernel, DataProcessing_mul, Mul)

} // namespace Zenfa::DataStorage
