/*
 * Encodes a pixel plane as TIFF strips or tiles at the stream's current position. Both public
 * writers run one walk, writeBlocks, which reads interleaved pixels in the order given by
 * TiffWrittenLayout, picks out one sample for separate planes, converts the values and passes them
 * to the encode overload of the element type. The stream needs a TiffCodec installed beforehand;
 * it learns each block's size before the block's first encode and is finished after the last.
 * Block offsets and sizes are appended, so the caller clears both lists first.
 */
#include "formats/tiff/TiffSampleWriters.h"

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/tiff/TiffFileStruct.h"
#include "formats/tiff/codecs/TiffCodec.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <algorithm>
#include <cstring>
#include <limits>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

PixelFormat TiffWrittenLayout(const PixelPlane& plane, bool alpha, int type)
{
    PixelFormat layout;
    const Zenfa::DataStorage::ChannelSet present = plane.channels(0xFFFFFFFF);
    // Ascending ids fix the sample indexes: a CIELab plane (ids 9, 10, 11) gets a* and b* at 1 and
    // 2, the positions writeBlocks converts.
    for (uint32_t id = 1; id <= 12; ++id)
        if (present & Zenfa::DataStorage::channelBit(id))
            layout.append(id, type);
    // A request for alpha is dropped when the plane has none, so count() equals the samples really
    // written.
    if (alpha && (present & Zenfa::DataStorage::channelBit(Zenfa::DataStorage::ChannelAlpha)))
        layout.append(13, type);
    return layout;
}

namespace {

[[noreturn]] void tooLarge()
{
    ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
}

// The primary template has no body, so an element type without a specialisation below does not
// build. The codes are those colorType() is compared with in TiffWriter.cpp.
template <class T> constexpr int elementType();
template <> constexpr int elementType<uint8_t>()
{
    return -1;
}
template <> constexpr int elementType<uint16_t>()
{
    return -2;
}
template <> constexpr int elementType<float>()
{
    return -3;
}

// The pointer type selects the overload, which lets writeBlocks make the same call for every T.
int64_t encode(TiffFileStruct& stream, const uint8_t* values, int32_t count)
{
    return stream.EncodeUInt8(values, count);
}
int64_t encode(TiffFileStruct& stream, const uint16_t* values, int32_t count)
{
    return stream.EncodeUInt16(values, count);
}
int64_t encode(TiffFileStruct& stream, const float* values, int32_t count)
{
    return stream.EncodeFloat(values, count);
}

// The sample conversion of one element; `signedAb` marks a* and b* of a CIELab plane.
template <class T, TiffSampleConversion C> T convert(T v, bool signedAb)
{
    if constexpr (C == TiffSampleConversion::Lab) {
        if (!signedAb)
            return v;
        // Flipping the top bit subtracts the offset: 128 becomes 0, and 100 becomes 228, which is
        // -28 as a signed byte. With 16 bits, 32768 becomes 0.
        if constexpr (sizeof(T) == 1)
            return T(v ^ 0x80); // v - 128 modulo 256
        else
            return T(v ^ 0x8000);
    } else if constexpr (C == TiffSampleConversion::UnitRange) {
        // NaN fails both tests and stays NaN.
        if (v < T(0))
            v = T(0);
        else if (v > T(1))
            v = T(1);
        // Limiting comes first, so a* and b* end within -0.5..0.5: 1.3 becomes 1, then 0.5.
        return signedAb ? T(v - T(0.5)) : v;
    } else {
        (void)signedAb;
        return v;
    }
}

// One block kind's walk: strips are blocks of blockWidth = W and up to blockHeight rows, read a
// row at a time; tiles are blockWidth x blockHeight rectangles read whole.
template <class T, TiffSampleConversion C>
void writeBlocks(TiffFileStruct& stream, const PixelPlane& plane, bool alpha, uint16_t planar, bool tiled,
                 uint32_t blockWidth, uint32_t blockHeight, ProgressData* progress)
{
    // The layout asks for T's own element type, so the plane's values can be read straight into a
    // buffer of T.
    const PixelFormat layout = TiffWrittenLayout(plane, alpha, elementType<T>());
    const uint32_t n = layout.count();
    // A negative size becomes 0 and is refused below; a bare cast would turn it into a huge
    // unsigned one.
    const uint32_t width = uint32_t(std::max(plane.width(), 0));
    const uint32_t height = uint32_t(std::max(plane.height(), 0));
    // The block counts below divide by the block size and subtract 1 from width and height, so
    // none of these may be zero.
    if (n == 0 || width == 0 || height == 0 || blockWidth == 0 || blockHeight == 0)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    auto* codec = dynamic_cast<Codecs::TiffCodec*>(stream.GetCodec().get());
    if (!codec)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));

    const bool separate = planar != 1;
    // The mask covers the colour ids 1 to 12 and leaves alpha out; 0xE00 is ids 9, 10 and 11 and
    // nothing else.
    const bool lab = (plane.channels(0x1FFE) & 0x1FFE) == 0xE00;
    const bool convertsAb = lab && C != TiffSampleConversion::None;
    // A tile is read at its full size even where it overhangs the image, because each tile is
    // encoded whole. A strip row is exactly as wide as the image.
    const uint32_t readWidth = tiled ? blockWidth : width;
    const uint32_t readRows = tiled ? blockHeight : 1;
    // For a 256 x 256 RGB tile of 16-bit samples this gives 196608 values and a stride of 1536
    // bytes.
    const uint64_t readValues = uint64_t(n) * readWidth * readRows;
    const uint64_t strideBytes = uint64_t(n) * readWidth * sizeof(T);
    // The encode counts are 32-bit, and so is the reader's row stride.
    if (readValues > uint64_t(std::numeric_limits<int32_t>::max()) ||
        strideBytes > uint64_t(std::numeric_limits<int32_t>::max()))
        tooLarge();
    // Rounds up without a sum that could overflow 32 bits: width 1000 with tiles of 256 gives 999
    // / 256 + 1 = 4.
    const uint32_t across = tiled ? (width - 1) / blockWidth + 1 : 1;
    const uint32_t down = (height - 1) / blockHeight + 1;
    const uint32_t planes = separate ? n : 1;

    // Holds all samples of a pixel even for separate planes, where `gathered` then receives the
    // one being written.
    std::vector<T> read(size_t(readValues), T(0));
    std::vector<T> gathered(separate ? size_t(readValues / n) : 0, T(0));
    // Strips count rows and tiles count blocks, once per plane: 100 rows in three separate planes
    // make 300 steps. This must match the StepProgress calls below.
    const uint64_t steps = uint64_t(tiled ? uint64_t(across) * down : height) * planes;
    ProgressSteps guard(progress,
                        int32_t(std::min<uint64_t>(steps, uint64_t(std::numeric_limits<int32_t>::max()))));

    for (uint32_t c = 0; c < planes; ++c) {
        const bool signedPlane = convertsAb && (c == 1 || c == 2);
        for (uint32_t by = 0; by < down; ++by) {
            // `by` is below `down`, so y0 is at most height - 1 and the product cannot overflow.
            const uint32_t y0 = by * blockHeight;
            // The last strip may be shorter: 100 rows in strips of 16 end with y0 = 96 and 4 rows.
            const uint32_t stripRows = std::min(height - y0, blockHeight);
            for (uint32_t bx = 0; bx < across; ++bx) {
                const uint32_t x0 = bx * blockWidth;
                if (!tiled)
                    stream.RowsPerStrip = stripRows;
                // The offset is taken before the codec gets any data, so it marks the block's
                // first byte.
                const int64_t start = stream.GetPos();
                if (start < 0 || start > int64_t(std::numeric_limits<uint32_t>::max()))
                    tooLarge();
                stream.BlockOffsets.push_back(uint32_t(start));
                if (tiled)
                    codec->SetTileSize(blockWidth, blockHeight);
                else
                    codec->SetStripRows(stripRows);

                // The part of the block inside the image.
                const uint32_t validWidth = std::min(width - x0, readWidth);
                const uint32_t validRows = tiled ? std::min(height - y0, blockHeight) : 1;
                // True just for tiles that overhang the right or bottom border; a strip row always
                // fits.
                const bool edge = validWidth < readWidth || validRows < readRows;
                for (uint32_t r = 0; r < (tiled ? 1u : stripRows); ++r) {
                    const int64_t top = int64_t(y0) + r;
                    // IRect takes 32-bit coordinates, so an overhang past their range is cut off.
                    // The stride stays that of a full row, which keeps the rows in place.
                    const int64_t right =
                        std::min<int64_t>(int64_t(x0) + readWidth, std::numeric_limits<int32_t>::max());
                    const int64_t bottom =
                        std::min<int64_t>(top + readRows, std::numeric_limits<int32_t>::max());
                    // The reader leaves the part outside the image untouched: zeros there.
                    if (edge)
                        std::fill(read.begin(), read.end(), T(0));
                    Zenfa::DataStorage::tGetData<PixelPlane>(
                        plane, IRect(int32_t(x0), int32_t(top), int32_t(right), int32_t(bottom)), read.data(),
                        unsigned(strideBytes), layout);
                    const T* out = read.data();
                    int32_t count = int32_t(readValues);
                    if (separate) {
                        const size_t pixels = size_t(readWidth) * readRows;
                        // Padding is gathered along with the image. With n = 3 and c = 1, pixel 2
                        // comes from read[7].
                        for (size_t i = 0; i < pixels; ++i)
                            gathered[i] = read[i * n + c];
                        // Conversion stops at the image's border: a padding zero treated as a*
                        // would turn into 128.
                        if constexpr (C != TiffSampleConversion::None)
                            for (uint32_t y = 0; y < validRows; ++y) {
                                T* row = gathered.data() + size_t(y) * readWidth;
                                for (uint32_t x = 0; x < validWidth; ++x)
                                    row[x] = convert<T, C>(row[x], signedPlane);
                            }
                        out = gathered.data();
                        count = int32_t(pixels);
                    } else if constexpr (C != TiffSampleConversion::None) {
                        for (uint32_t y = 0; y < validRows; ++y) {
                            T* row = read.data() + size_t(y) * readWidth * n;
                            for (uint32_t x = 0; x < validWidth; ++x)
                                for (uint32_t e = 0; e < n; ++e)
                                    row[x * n + e] =
                                        convert<T, C>(row[x * n + e], convertsAb && (e == 1 || e == 2));
                        }
                    }
                    encode(stream, out, count);
                    if (!tiled)
                        StepProgress(guard);
                }
                // Finish comes before the position is read, so whatever the codec still writes
                // there counts towards this block.
                codec->Finish();
                const int64_t end = stream.GetPos();
                if (end - start > int64_t(std::numeric_limits<uint32_t>::max()))
                    tooLarge();
                stream.BlockByteCounts.push_back(uint32_t(end - start));
                if (tiled)
                    StepProgress(guard);
            }
        }
    }
}

} // namespace

template <class T, TiffSampleConversion C>
void WriteStripSamples(TiffFileStruct& stream, const PixelPlane& plane, bool alpha, uint16_t planar,
                       uint32_t rowsPerStrip, ProgressData* progress)
{
    // With the plane's full width as block width, the walk has a single block across.
    writeBlocks<T, C>(stream, plane, alpha, planar, false, uint32_t(std::max(plane.width(), 0)), rowsPerStrip,
                      progress);
}

template <class T, TiffSampleConversion C>
void WriteTileSamples(TiffFileStruct& stream, const PixelPlane& plane, bool alpha, uint16_t planar,
                      uint32_t tileWidth, uint32_t tileHeight, ProgressData* progress)
{
    writeBlocks<T, C>(stream, plane, alpha, planar, true, tileWidth, tileHeight, progress);
}

#define VF_TIFF_SAMPLE_WRITER_INSTANCE(T, C)                                                                 \
    template void WriteStripSamples<T, C>(TiffFileStruct&, const PixelPlane&, bool, uint16_t, uint32_t,      \
                                          ProgressData*);                                                    \
    template void WriteTileSamples<T, C>(TiffFileStruct&, const PixelPlane&, bool, uint16_t, uint32_t,       \
                                         uint32_t, ProgressData*);
// Instantiates exactly the pairs the header declares extern. The template bodies are visible in
// this file alone, so a new pair must be added to that list to link elsewhere.
VF_TIFF_SAMPLE_WRITERS(VF_TIFF_SAMPLE_WRITER_INSTANCE)
#undef VF_TIFF_SAMPLE_WRITER_INSTANCE

} // namespace Zenfa::Document::FileFormat
