// The full-opacity source-over row kernels with a float destination.

#include "compositing/BlendRowsSse.h"

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd {

VF_BLEND_CODES(VF_BLEND_FULL_OPACITY_ROWS, -3)

} // namespace Zenfa::DataStorage::Simd

#endif
