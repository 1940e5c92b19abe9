// The constant-alpha source-over row kernels with a 8-bit destination.

#include "compositing/BlendRowsWide.h"

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd {

VF_BLEND_CODES(VF_BLEND_CONST_ALPHA_ROWS, -1)

} // namespace Zenfa::DataStorage::Simd

#endif
