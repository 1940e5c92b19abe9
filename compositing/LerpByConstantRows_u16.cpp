// The lerp-by-constant row kernels with a 16-bit destination.

#include "compositing/LerpRowsSse.h"

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd {

VF_LERP_BY_CONSTANT_KEYS(VF_LERP_BY_CONSTANT_ROWS, -2)

} // namespace Zenfa::DataStorage::Simd

#endif
