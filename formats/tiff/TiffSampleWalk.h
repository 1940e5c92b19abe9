#pragma once
// The walk every TIFF sample reader runs: it replaces the plane (and the preview plane, when
// there is one) with blank planes of the colour class's channels with alpha (1 gray, 2 RGB,
// 3 CMYK, 4 Lab), then decodes every strip or tile of the stream's current directory through the
// installed codec, converts the samples with the member M (SampleDepth<D>, WideIntegerSamples<D>,
// HalfSamples, Float24, Float32, Float64) and stores them block by block or row by row.
//
// The plane is the image reduced by `division` (output pixel (x, y) is source pixel (x x division,
// y x division); nothing is averaged). The preview, when given, is the stored plane reduced again
// by `previewDivisor` (1, 2, 4 or 8; it must divide the tile sizes), taken from the converted
// buffer of the same decode: preview pixel (i, j) is plane pixel (i x f, j x f).
//
// Layouts: chunky or planar, strips or tiles, palette or not (eight cases). Planar passes read
// only as many sample planes as the plane has channels (and the file has samples); the preview
// is copied during the pass that completes a pixel (the last planar pass, the palette alpha pass
// when there is one). Predictor 2 is undone on strip rows and tile rows alike, its sums adding
// the columns a division drops. The alpha channel takes the first extra sample, or is filled
// opaque in both planes when there is none.
//
// A failure ("Read error!" for a missing block entry, a failed seek or a short decode; "Canceled
// by user"; a codec's message) leaves the rows or tiles stored so far, without the alpha fill,
// and closes the progress stage.

#include "formats/tiff/TiffSampleMembers.h"

#include <cstdint>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class TiffFileStruct;

template <class M>
void RunTiffSampleWalk(TiffFileStruct& info, uint32_t colorClass, Zenfa::DataStorage::PixelPlane& plane,
                       uint32_t division, Zenfa::DataStorage::PixelPlane* preview, uint32_t previewDivisor,
                       Zenfa::DataStorage::ProgressData* progress);

#define VF_TIFF_WALK_EXTERN(M)                                                                               \
    extern template void RunTiffSampleWalk<M>(TiffFileStruct&, uint32_t, Zenfa::DataStorage::PixelPlane&,    \
                                              uint32_t, Zenfa::DataStorage::PixelPlane*, uint32_t,           \
                                              Zenfa::DataStorage::ProgressData*);
VF_TIFF_SAMPLE_MEMBERS(VF_TIFF_WALK_EXTERN)
#undef VF_TIFF_WALK_EXTERN

// The roads strip rows of four half samples a pixel and rows of 1-bit gray take into the plane:
// converted straight into the tiles, 1-bit rows 64 pixels a step where the processor has AVX-512
// and otherwise 32 a step where it has AVX2 (Widest, the default), 32 a step where it has AVX2
// (Wide), or through the byte table with the tiles' uniform bits found 64 bits a step (Narrow; the
// other roads find them 256 bits a step where the processor has AVX2), or converted into a band
// that is then copied into the tiles (Band). All give the same plane. For tests; returns the
// previous road.
enum class TiffRowRoad { Widest, Narrow, Band, Wide };
TiffRowRoad SetTiffRowRoad(TiffRowRoad road);

} // namespace Zenfa::Document::FileFormat
