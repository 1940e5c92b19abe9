// The source-over row kernels with a 16-bit destination.

#include "compositing/BlendRowsSse.h"

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd {

VF_BLEND_CODES(VF_BLEND_ROWS, -2)

} // namespace Zenfa::DataStorage::Simd

#endif
