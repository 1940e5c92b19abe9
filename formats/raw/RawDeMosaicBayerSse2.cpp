// The Bayer kernel on planes four pixels at a time with SSE2, or one at a time.

#include "formats/raw/RawDeMosaicBayerLookup.h"
#include "formats/raw/RawDeMosaicBayerPlanes.h"

namespace Zenfa::DataStorage::BayerLanes {

template class BayerPlanes<Four>;
template class BayerLookup<Four>;

void RunBayerPlanesFour(PixelPlane& plane, const int rowSlots[8][2], bool vector, ProgressData* progress)
{
    BayerPlanes<Four> kernel(plane, rowSlots, vector);
    RunBayerPasses(kernel, plane.height(), progress);
}

void RunBayerLookupFour(PixelPlane& plane, const QByteArray& pattern, ProgressData* progress)
{
    BayerLookup<Four> kernel(plane, pattern, true);
    RunBayerPasses(kernel, plane.height(), progress);
}

} // namespace Zenfa::DataStorage::BayerLanes
