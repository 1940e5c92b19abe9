#pragma once
// The TIFF sample writers: append the pixel data of one directory, block by block, through the
// stream's installed codec, and record each block's offset and byte count in the stream's
// BlockOffsets and BlockByteCounts. Strips and tiles are one walk over blocks; a strip block is
// read from the plane a row at a time, a tile block as one rectangle. Separate planes
// (PlanarConfiguration other than 1) run the walk once per sample, gathering that sample.
//
// Samples: the plane's colour channels in id order, then alpha when it is written, all of the
// element type T (8-bit, 16-bit, 32-bit float). Conversions: CIELab a* and b* from the plane's
// offset form (neutral at 128, 32768, 0.5) to the signed values TIFF stores (the readers add the
// offset back); floats are limited to 0..1 first, NaN kept. Edge tiles carry zeros outside the
// image.
//
// Failures: "Canceled by user" once per row (strips) or tile, "Write error!" and codec texts from
// the encode, "Image is too large!" for a block that would begin at or beyond 4 GiB, where the
// directory's LONG offsets cannot point. The progress stage is closed on every way out; the
// blocks written so far stay.

#include "pixels/PixelFormat.h"

#include <cstdint>

namespace Zenfa::DataStorage {
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class TiffFileStruct;

enum class TiffSampleConversion {
    None,
    Lab,       // a* and b* to two's complement
    UnitRange, // every element limited to 0..1; a* and b* of a Lab plane then minus 0.5
};

// The samples a pixel is written as: the colour channels (ids 1 to 12), then alpha (id 13) when
// `alpha` is set and the plane has it, all of element type `type`.
Zenfa::DataStorage::PixelFormat TiffWrittenLayout(const Zenfa::DataStorage::PixelPlane& plane, bool alpha,
                                                  int type);

template <class T, TiffSampleConversion C>
void WriteStripSamples(TiffFileStruct& stream, const Zenfa::DataStorage::PixelPlane& plane, bool alpha,
                       uint16_t planar, uint32_t rowsPerStrip, Zenfa::DataStorage::ProgressData* progress);
template <class T, TiffSampleConversion C>
void WriteTileSamples(TiffFileStruct& stream, const Zenfa::DataStorage::PixelPlane& plane, bool alpha,
                      uint16_t planar, uint32_t tileWidth, uint32_t tileHeight,
                      Zenfa::DataStorage::ProgressData* progress);

#define VF_TIFF_SAMPLE_WRITERS(X)                                                                            \
    X(uint8_t, TiffSampleConversion::None)                                                                   \
    X(uint8_t, TiffSampleConversion::Lab)                                                                    \
    X(uint16_t, TiffSampleConversion::None)                                                                  \
    X(uint16_t, TiffSampleConversion::Lab)                                                                   \
    X(float, TiffSampleConversion::UnitRange)

#define VF_TIFF_SAMPLE_WRITER_EXTERN(T, C)                                                                   \
    extern template void WriteStripSamples<T, C>(TiffFileStruct&, const Zenfa::DataStorage::PixelPlane&,     \
                                                 bool, uint16_t, uint32_t,                                   \
                                                 Zenfa::DataStorage::ProgressData*);                         \
    extern template void WriteTileSamples<T, C>(TiffFileStruct&, const Zenfa::DataStorage::PixelPlane&,      \
                                                bool, uint16_t, uint32_t, uint32_t,                          \
                                                Zenfa::DataStorage::ProgressData*);
VF_TIFF_SAMPLE_WRITERS(VF_TIFF_SAMPLE_WRITER_EXTERN)
#undef VF_TIFF_SAMPLE_WRITER_EXTERN

} // namespace Zenfa::Document::FileFormat
