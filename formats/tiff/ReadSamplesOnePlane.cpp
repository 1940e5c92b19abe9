#include "formats/tiff/ReadSamplesOnePlane.h"

#include "formats/tiff/SampleDepth.h"
#include "formats/tiff/TiffSampleWalk.h"

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

template <int D>
void ReadSamplesOnePlane(TiffFileStruct& info, uint32_t colorClass, PixelPlane& plane, uint32_t division,
                         ProgressData* progress)
{
    RunTiffSampleWalk<SampleDepth<D>>(info, colorClass, plane, division, nullptr, 1, progress);
}

#define VF_TIFF_ONE_PLANE_INSTANCE(D)                                                                        \
    template void ReadSamplesOnePlane<D>(TiffFileStruct&, uint32_t, PixelPlane&, uint32_t, ProgressData*);
VF_TIFF_ONE_PLANE_INSTANCE(1)
VF_TIFF_ONE_PLANE_INSTANCE(2)
VF_TIFF_ONE_PLANE_INSTANCE(3)
VF_TIFF_ONE_PLANE_INSTANCE(4)
VF_TIFF_ONE_PLANE_INSTANCE(5)
VF_TIFF_ONE_PLANE_INSTANCE(6)
VF_TIFF_ONE_PLANE_INSTANCE(7)
VF_TIFF_ONE_PLANE_INSTANCE(8)
VF_TIFF_ONE_PLANE_INSTANCE(9)
VF_TIFF_ONE_PLANE_INSTANCE(10)
VF_TIFF_ONE_PLANE_INSTANCE(11)
VF_TIFF_ONE_PLANE_INSTANCE(12)
VF_TIFF_ONE_PLANE_INSTANCE(13)
VF_TIFF_ONE_PLANE_INSTANCE(14)
VF_TIFF_ONE_PLANE_INSTANCE(15)
VF_TIFF_ONE_PLANE_INSTANCE(16)
#undef VF_TIFF_ONE_PLANE_INSTANCE

} // namespace Zenfa::Document::FileFormat
