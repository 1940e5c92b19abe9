#pragma once
// The one-plane TIFF sample reader: decodes every strip or tile of the stream's current directory
// through the installed codec into one plane of the colour class's channels with alpha (1 gray,
// 2 RGB, 3 CMYK, 4 Lab), reduced by `division` (output pixel (x, y) is source pixel (x x
// division, y x division); nothing is averaged). One instance per sample depth; the depth's
// arithmetic is SampleDepth<D>.
//
// Layouts: chunky or planar, strips or tiles, palette or not (eight cases). Planar passes read
// only as many sample planes as the plane has channels (and the file has samples); Predictor 2
// is undone on strip rows and tile rows alike, its sums adding the columns a division drops.
// The alpha channel takes the first extra sample, or is filled opaque when there is none.
//
// The plane is replaced before any sample is read. A failure ("Read error!" for a missing block
// entry, a failed seek or a short decode; "Canceled by user"; a codec's message) leaves the rows
// or tiles stored so far, without the alpha fill, and closes the progress stage.

#include <cstdint>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class TiffFileStruct;

template <int D>
void ReadSamplesOnePlane(TiffFileStruct& info, uint32_t colorClass, Zenfa::DataStorage::PixelPlane& plane,
                         uint32_t division, Zenfa::DataStorage::ProgressData* progress);

#define VF_TIFF_ONE_PLANE_EXTERN(D)                                                                          \
    extern template void ReadSamplesOnePlane<D>(TiffFileStruct&, uint32_t, Zenfa::DataStorage::PixelPlane&,  \
                                                uint32_t, Zenfa::DataStorage::ProgressData*);
VF_TIFF_ONE_PLANE_EXTERN(1)
VF_TIFF_ONE_PLANE_EXTERN(2)
VF_TIFF_ONE_PLANE_EXTERN(3)
VF_TIFF_ONE_PLANE_EXTERN(4)
VF_TIFF_ONE_PLANE_EXTERN(5)
VF_TIFF_ONE_PLANE_EXTERN(6)
VF_TIFF_ONE_PLANE_EXTERN(7)
VF_TIFF_ONE_PLANE_EXTERN(8)
VF_TIFF_ONE_PLANE_EXTERN(9)
VF_TIFF_ONE_PLANE_EXTERN(10)
VF_TIFF_ONE_PLANE_EXTERN(11)
VF_TIFF_ONE_PLANE_EXTERN(12)
VF_TIFF_ONE_PLANE_EXTERN(13)
VF_TIFF_ONE_PLANE_EXTERN(14)
VF_TIFF_ONE_PLANE_EXTERN(15)
VF_TIFF_ONE_PLANE_EXTERN(16)
#undef VF_TIFF_ONE_PLANE_EXTERN

} // namespace Zenfa::Document::FileFormat
