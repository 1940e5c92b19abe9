#pragma once
// The two-plane TIFF sample reader: one decode of the stream's current directory fills the image
// plane at full size and a preview plane reduced by PreviewDivisor (nearest pixel, no filtering),
// both with the colour class's channels and alpha. The member M is the depth's arithmetic
// (SampleDepth<D>, WideIntegerSamples<D>, HalfSamples, Float24, Float32, Float64); the walk, its
// layouts and failures are TiffSampleWalk's. Orientation is not applied here.

#include "formats/tiff/TiffSampleMembers.h"

#include <cstdint>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class TiffFileStruct;

// 8, 4 or 2 when a side shifted right by 3, 2 or 1 still reaches previewSize, else 1; a size of 0
// gives 8.
uint32_t PreviewDivisor(uint32_t width, uint32_t height, uint32_t previewSize);

template <class M>
void ReadSamplesTwoPlanes(TiffFileStruct& info, uint32_t colorClass, Zenfa::DataStorage::PixelPlane& image,
                          Zenfa::DataStorage::PixelPlane& preview, uint32_t previewSize,
                          Zenfa::DataStorage::ProgressData* progress);

#define VF_TIFF_TWO_PLANES_EXTERN(M)                                                                         \
    extern template void ReadSamplesTwoPlanes<M>(TiffFileStruct&, uint32_t, Zenfa::DataStorage::PixelPlane&, \
                                                 Zenfa::DataStorage::PixelPlane&, uint32_t,                  \
                                                 Zenfa::DataStorage::ProgressData*);
VF_TIFF_SAMPLE_MEMBERS(VF_TIFF_TWO_PLANES_EXTERN)
#undef VF_TIFF_TWO_PLANES_EXTERN

} // namespace Zenfa::Document::FileFormat
