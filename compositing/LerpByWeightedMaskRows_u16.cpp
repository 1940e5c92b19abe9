// The lerp-by-weighted-mask row kernels with a 16-bit destination.

#include "compositing/LerpRowsSse.h"

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd {

VF_LERP_CODES(VF_LERP_BY_WEIGHTED_MASK_ROWS, -2)

} // namespace Zenfa::DataStorage::Simd

#endif
