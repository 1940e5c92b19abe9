/*
 * Fills the full-size image and its reduced preview in a single pass of the shared walk, after
 * choosing the preview's divisor from the directory's dimensions.
 */
#include "formats/tiff/ReadSamplesTwoPlanes.h"

#include "formats/tiff/HalfSamples.h"
#include "formats/tiff/SampleDepth.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/TiffSampleWalk.h"
#include "formats/tiff/WideIntegerSamples.h"

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

// Tries the strongest reduction first, and one side reaching previewSize is enough. For 4000 x
// 3000 and 800, a shift of 3 gives 500 x 375 and fails; a shift of 2 gives 1000 x 750, so the
// result is 4 although 750 is below 800.
uint32_t PreviewDivisor(uint32_t width, uint32_t height, uint32_t previewSize)
{
    for (uint32_t shift = 3; shift >= 1; --shift) {
        if ((width >> shift) >= previewSize || (height >> shift) >= previewSize)
            return 1u << shift;
    }
    return 1;
}

template <class M>
void ReadSamplesTwoPlanes(TiffFileStruct& info, uint32_t colorClass, PixelPlane& image, PixelPlane& preview,
                          uint32_t previewSize, ProgressData* progress)
{
    const uint32_t f = PreviewDivisor(info.ImageWidth, info.ImageLength, previewSize);
    RunTiffSampleWalk<M>(info, colorClass, image, 1, &preview, f, progress);
}

#define VF_TIFF_TWO_PLANES_INSTANCE(M)                                                                       \
    template void ReadSamplesTwoPlanes<M>(TiffFileStruct&, uint32_t, PixelPlane&, PixelPlane&, uint32_t,     \
                                          ProgressData*);
VF_TIFF_SAMPLE_MEMBERS(VF_TIFF_TWO_PLANES_INSTANCE)
#undef VF_TIFF_TWO_PLANES_INSTANCE

} // namespace Zenfa::Document::FileFormat
