// The source-over row kernels with an 8-bit destination.

#include "compositing/BlendRowsWide.h"

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd {

VF_BLEND_CODES(VF_BLEND_ROWS, -1)

} // namespace Zenfa::DataStorage::Simd

#endif
