/*
 * Binds each sample depth or format to its arithmetic member and hands the decoding to the shared
 * walk, which gets no preview plane here.
 */
#include "formats/tiff/ReadSamplesOnePlane.h"

#include "formats/tiff/HalfSamples.h"
#include "formats/tiff/SampleDepth.h"
#include "formats/tiff/TiffSampleWalk.h"
#include "formats/tiff/WideIntegerSamples.h"

#include <type_traits>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

// Naming both alternatives does not instantiate them, so SampleDepth's assertion on 1 to 16 bits
// is not triggered by D = 24, 32 or 64.
template <int D>
void ReadSamplesOnePlane(TiffFileStruct& info, uint32_t colorClass, PixelPlane& plane, uint32_t division,
                         ProgressData* progress)
{
    using Member = std::conditional_t<(D <= 16), SampleDepth<D>, WideIntegerSamples<D>>;
    RunTiffSampleWalk<Member>(info, colorClass, plane, division, nullptr, 1, progress);
}

template <class M>
void ReadSamplesOnePlane(TiffFileStruct& info, uint32_t colorClass, PixelPlane& plane, uint32_t division,
                         ProgressData* progress)
{
    RunTiffSampleWalk<M>(info, colorClass, plane, division, nullptr, 1, progress);
}

// D may be a number or a type: a number matches the integer template, a type the member template,
// so one macro serves both lists.
#define VF_TIFF_ONE_PLANE_INSTANCE(D)                                                                        \
    template void ReadSamplesOnePlane<D>(TiffFileStruct&, uint32_t, PixelPlane&, uint32_t, ProgressData*);
VF_TIFF_ONE_PLANE_DEPTHS(VF_TIFF_ONE_PLANE_INSTANCE)
VF_TIFF_FLOAT_MEMBERS(VF_TIFF_ONE_PLANE_INSTANCE)
#undef VF_TIFF_ONE_PLANE_INSTANCE

} // namespace Zenfa::Document::FileFormat
