// The Bayer kernel on planes four pixels at a time with SSE2, or one at a time.

#include "formats/raw/RawDeMosaicBayerPlanes.h"

namespace Zenfa::DataStorage::BayerLanes {

template class BayerPlanes<Four>;

void RunBayerPlanesFour(PixelPlane& plane, const int rowSlots[8][2], bool vector, ProgressData* progress)
{
    BayerPlanes<Four> kernel(plane, rowSlots, vector);
    RunBayerPasses(kernel, plane.height(), progress);
}

} // namespace Zenfa::DataStorage::BayerLanes
