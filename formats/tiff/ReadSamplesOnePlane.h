#pragma once
// The one-plane TIFF sample reader: decodes every strip or tile of the stream's current directory
// through the installed codec into one plane of the colour class's channels with alpha (1 gray,
// 2 RGB, 3 CMYK, 4 Lab), reduced by `division` (output pixel (x, y) is source pixel (x x
// division, y x division); nothing is averaged). One instance per sample depth and format; the
// arithmetic is the member's (SampleDepth<D>, WideIntegerSamples<D>, or a floating-point member).
//
// Layouts: chunky or planar, strips or tiles, palette or not (eight cases). Planar passes read
// only as many sample planes as the plane has channels (and the file has samples); Predictor 2
// is undone on strip rows and tile rows alike, its sums adding the columns a division drops.
// The alpha channel takes the first extra sample, or is filled opaque when there is none.
//
// The plane is replaced before any sample is read. A failure ("Read error!" for a missing block
// entry, a failed seek or a short decode; "Canceled by user"; a codec's message) leaves the rows
// or tiles stored so far, without the alpha fill, and closes the progress stage.

#include "formats/tiff/TiffSampleMembers.h"

#include <cstdint>

#define VF_TIFF_ONE_PLANE_DEPTHS(X)                                                                          \
    X(1) X(2) X(3) X(4) X(5) X(6) X(7) X(8) X(9) X(10) X(11) X(12) X(13) X(14) X(15) X(16) X(24) X(32) X(64)

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class TiffFileStruct;

// Integer samples of D bits, 1 to 16, 24, 32 or 64.
template <int D>
void ReadSamplesOnePlane(TiffFileStruct& info, uint32_t colorClass, Zenfa::DataStorage::PixelPlane& plane,
                         uint32_t division, Zenfa::DataStorage::ProgressData* progress);
// Floating-point samples: HalfSamples, Float24, Float32, Float64.
template <class M>
void ReadSamplesOnePlane(TiffFileStruct& info, uint32_t colorClass, Zenfa::DataStorage::PixelPlane& plane,
                         uint32_t division, Zenfa::DataStorage::ProgressData* progress);

#define VF_TIFF_ONE_PLANE_EXTERN(D)                                                                          \
    extern template void ReadSamplesOnePlane<D>(TiffFileStruct&, uint32_t, Zenfa::DataStorage::PixelPlane&,  \
                                                uint32_t, Zenfa::DataStorage::ProgressData*);
VF_TIFF_ONE_PLANE_DEPTHS(VF_TIFF_ONE_PLANE_EXTERN)
VF_TIFF_FLOAT_MEMBERS(VF_TIFF_ONE_PLANE_EXTERN)
#undef VF_TIFF_ONE_PLANE_EXTERN

} // namespace Zenfa::Document::FileFormat
