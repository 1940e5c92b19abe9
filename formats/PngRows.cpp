// PNG rows: filter reversal, sample conversion into planes (plain and Adam7, full with preview or
// reduced), and the two decode drivers.

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/PngFileStruct.h"
#include "formats/PngZipCodec.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

// The number of leading Adam7 passes that hold every pixel whose column and row are multiples of
// f. Pass 1 alone covers the multiples of 8, passes 1 to 3 those of 4, passes 1 to 5 those of 2,
// so a reduced decode can stop early.
uint32_t passesFor(uint32_t f)
{
    return f >= 8 ? 1 : f >= 4 ? 3 : f >= 2 ? 5 : 7;
}

// Reverses one row's filter in place: row comes in holding the previous row as decoded and leaves
// holding the current one. raw is the filter type byte followed by length coded bytes, and d is
// the distance in bytes to the same sample of the pixel on the left. Bytes left of the row count
// as 0. prior is scratch space of at least length bytes, written only for type 4.
void unfilter(uint8_t* row, const uint8_t* raw, uint8_t* prior, uint32_t length, uint32_t d)
{
    const uint8_t type = raw[0];
    const uint8_t* in = raw + 1;
    switch (type) {
    case 1:
        for (uint32_t i = 0; i < length; ++i)
            row[i] = uint8_t(in[i] + (i >= d ? row[i - d] : 0));
        break;
    case 2:
        for (uint32_t i = 0; i < length; ++i)
            row[i] = uint8_t(in[i] + row[i]);
        break;
    case 3:
        // The sum is formed in 32 bits before halving: 200 and 100 give 150, where a sum cut to a
        // byte would give 22.
        for (uint32_t i = 0; i < length; ++i)
            row[i] = uint8_t(in[i] + ((uint32_t(i >= d ? row[i - d] : 0) + row[i]) >> 1));
        break;
    case 4:
        // The Paeth predictor also needs the byte above and to the left, which the loop has
        // already overwritten in row, so the previous row is copied first. Types 2 and 3 only look
        // straight up, at a byte not yet replaced.
        std::memcpy(prior, row, length);
        for (uint32_t i = 0; i < length; ++i) {
            const int a = i >= d ? row[i - d] : 0;
            const int b = prior[i];
            const int c = i >= d ? prior[i - d] : 0;
            const int p = a + b - c;
            const int pa = std::abs(p - a), pb = std::abs(p - b), pc = std::abs(p - c);
            // Ties go to left, then above, then upper left, and the order matters for decoding.
            // With a = 10, b = 20, c = 12, p is 18 and the distances are 8, 2 and 6, so b is
            // chosen.
            const int predictor = (pa <= pb && pa <= pc) ? a : (pb <= pc ? b : c);
            row[i] = uint8_t(in[i] + predictor);
        }
        break;
    default:
        // None, and any type above 4, which is taken as unfiltered.
        std::memcpy(row, in, length);
        break;
    }
}

// Swaps the first and third byte of each group of four. Doing it twice restores the row, which is
// how ReadRow8 takes back its own exchange.
void exchangeCgbi(uint8_t* row, uint32_t length)
{
    for (uint32_t i = 0; i + 2 < length; i += 4)
        std::swap(row[i], row[i + 2]);
}

// The Depth-bit sample k of a row (16-bit rows hold native values).
template <int Depth> inline uint32_t sampleAt(const uint8_t* row, uint32_t k)
{
    if constexpr (Depth == 16) {
        return reinterpret_cast<const uint16_t*>(row)[k];
    } else if constexpr (Depth == 8) {
        return row[k];
    } else {
        // Samples narrower than a byte are packed from the high bits down. For Depth 2 and k = 5,
        // bit is 10, so byte 1 is shifted right by 4 and masked with 3.
        const uint32_t bit = k * Depth;
        return (row[bit >> 3] >> (8 - Depth - (bit & 7))) & ((1u << Depth) - 1);
    }
}

// The factor that stretches a sample to the full 8-bit range: 1 * 255, 3 * 85 and 15 * 17 all give
// 255. A 4-bit 9 becomes 153. Depths 8 and 16 keep their values.
template <int Depth> constexpr uint32_t expansion()
{
    return Depth == 1 ? 255 : Depth == 2 ? 85 : Depth == 4 ? 17 : 1;
}

} // namespace

// Decodes the next row over the previous one, so the caller has to pass the same buffer with the
// last result still in it, or zeros before the first row of an image or pass. Returns false when
// the data run out, before row is touched.
bool PngFileStruct::ReadRow8(uint8_t* row, uint32_t length)
{
    if (rawRow.size() < size_t(length) + 1)
        rawRow.resize(size_t(length) + 1);
    if (DecodeUInt8(rawRow.data(), int32_t(length + 1)) < int64_t(length) + 1)
        return false;
    if (priorRow.size() < size_t(length) + 1)
        priorRow.resize(size_t(length) + 1);
    // The row handed out last went through the CgBI exchange; the filter needs it as decoded.
    if (m_exchangedLength)
        exchangeCgbi(row, m_exchangedLength);
    m_exchangedLength = 0;
    unfilter(row, rawRow.data(), priorRow.data(), length, std::max<uint32_t>(channelCount, 1));
    if (cgbi && length >= 3) {
        exchangeCgbi(row, length);
        // Remembered so that the next call can undo exactly this exchange before filtering.
        m_exchangedLength = length;
    }
    return true;
}

// The 16-bit counterpart of ReadRow8: row holds native samples on entry (the previous row) and on
// return, with the same need for an unchanged or zeroed buffer between calls. samples counts all
// channels, not pixels.
bool PngFileStruct::ReadRow16(uint16_t* row, uint32_t samples)
{
    const uint32_t length = 2 * samples;
    if (rawRow.size() < size_t(length) + 1)
        rawRow.resize(size_t(length) + 1);
    if (DecodeUInt8(rawRow.data(), int32_t(length + 1)) < int64_t(length) + 1)
        return false;
    if (priorRow.size() < size_t(length) + 1)
        priorRow.resize(size_t(length) + 1);
    // The filters work on bytes in file order: the previous row goes back to big-endian first.
    auto* bytes = reinterpret_cast<uint8_t*>(row);
    for (uint32_t i = 0; i < samples; ++i)
        row[i] = uint16_t(row[i] << 8 | row[i] >> 8);
    // Two bytes per sample, so the left neighbour of a 16-bit RGB pixel is 6 bytes back.
    unfilter(bytes, rawRow.data(), priorRow.data(), length, 2 * std::max<uint32_t>(channelCount, 1));
    for (uint32_t i = 0; i < samples; ++i)
        row[i] = uint16_t(row[i] << 8 | row[i] >> 8);
    return true;
}

// Reads all rows needed and converts them to the planes' samples. Without full, only out is
// written, from every f-th pixel of every f-th row; with full, every pixel goes there and out
// receives the same selection in the same run. alpha says whether the converted pixels carry an
// alpha sample after their colours.
template <int Depth>
void PngFileStruct::convertRows(PixelPlane* full, PixelPlane& out, uint32_t f, bool alpha,
                                ProgressData* progress)
{
    using Sample = std::conditional_t<Depth == 16, uint16_t, uint8_t>;
    constexpr uint32_t mul = expansion<Depth>();
    constexpr uint32_t opaque = Depth == 16 ? 65535 : 255;
    const bool preview = full != nullptr;
    PixelPlane& target = preview ? *full : out;
    const PixelFormat format = target.pixelFormat(alpha ? 131070 : 8190);
    const uint32_t n = format.count();
    const uint32_t outWidth = uint32_t(out.width()), outHeight = uint32_t(out.height());
    const uint32_t spp = channelCount;
    const uint64_t rowBytes = (uint64_t(width) * Depth * spp + 7) / 8;
    // Starts as zeros because the filters of the first row refer to a row above it, which counts
    // as zero. From then on it carries each decoded row over to the next readRow.
    std::vector<uint8_t> fileRow(size_t(rowBytes) + 2, 0);
    std::vector<Sample> fullRow(preview ? size_t(width) * n : 0);
    std::vector<Sample> outRow(size_t(outWidth) * n, 0);

    ProgressSteps steps(progress, int32_t(preview ? height : outHeight));

    const bool paletted = colorType & 1;
    // Grey and RGB files have no alpha samples of their own, so alpha here means that one colour
    // of the file is marked transparent, and each pixel is compared with it.
    const bool single = alpha && (colorType == 0 || colorType == 2);
    const bool rgbOut = colorModel == 2;

    // Image data that end before the last row leave the image without pixels the file never
    // held: the file is damaged.
    auto readRow = [&](uint32_t length, uint32_t samples) {
        bool whole;
        if constexpr (Depth == 16)
            whole = ReadRow16(reinterpret_cast<uint16_t*>(fileRow.data()), samples);
        else
            whole = ReadRow8(fileRow.data(), length);
        if (!whole)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    };
    // File pixel x of the row into dst (n samples).
    auto convert = [&](uint32_t x, Sample* dst) {
        const uint8_t* row = fileRow.data();
        if (paletted) {
            const uint32_t index = sampleAt<Depth>(row, x);
            PngFileStruct::Rgb entry;
            // An index past the end of the palette keeps the default-constructed entry instead of
            // reading outside the palette.
            if (index < palette.size())
                entry = palette[index];
            uint32_t i = 0;
            dst[i++] = Sample(entry.r);
            // With a single-colour output only the red component of the entry is stored.
            if (rgbOut) {
                dst[i++] = Sample(entry.g);
                dst[i++] = Sample(entry.b);
            }
            // The transparency table may be shorter than the palette; the entries it does not
            // reach are opaque.
            if (alpha)
                dst[i] = Sample(index < transparencyAlphas.size() ? transparencyAlphas[index] : 255);
            return;
        }
        if (single) {
            const uint32_t colours = colorType == 2 ? 3 : 1;
            uint32_t values[3];
            bool match = true;
            for (uint32_t c = 0; c < colours; ++c) {
                // The comparison uses the sample as stored in the file, before expansion: a 4-bit
                // grey of 9 is matched against 9, not against 153. All colours have to match for
                // the pixel to become transparent.
                values[c] = sampleAt<Depth>(row, x * colours + c);
                match = match && values[c] == (colours == 3 ? transparentRgb[c] : transparentGray);
            }
            // A bKGD chunk does not fill the transparent pixels: its colour is for viewers that
            // cannot show alpha.
            for (uint32_t c = 0; c < colours; ++c)
                dst[c] = Sample(values[c] * mul);
            dst[colours] = Sample(match ? 0 : opaque);
            return;
        }
        // Pixels lie spp samples apart in the file row, and the first n of each are taken.
        for (uint32_t c = 0; c < n; ++c)
            dst[c] = Sample(sampleAt<Depth>(row, x * spp + c) * mul);
    };
    auto store = [&](PixelPlane& plane, std::vector<Sample>& buffer, uint32_t y, uint32_t w) {
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, IRect(0, int32_t(y), int32_t(w), int32_t(y + 1)),
                                                 buffer.data(), unsigned(w * n * sizeof(Sample)), format);
    };
    // Reads a stored row back, so that an interlaced pass can add its pixels to those of earlier
    // passes.
    auto load = [&](PixelPlane& plane, std::vector<Sample>& buffer, uint32_t y, uint32_t w) {
        Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, int32_t(y), int32_t(w), int32_t(y + 1)),
                                                 buffer.data(), unsigned(w * n * sizeof(Sample)), format);
    };
    const uint32_t rowLength = uint32_t(rowBytes);
    const uint32_t rowSamples = width * spp;

    if (interlaceMethod != 1) {
        if (!preview) {
            for (uint32_t r = 0; r < outHeight; ++r) {
                readRow(rowLength, rowSamples);
                for (uint32_t x = 0; x < outWidth; ++x)
                    convert(x * f, outRow.data() + size_t(x) * n);
                store(out, outRow, r, outWidth);
                // The rows in between are still decoded, since the data are one sequential stream
                // and each row's filter depends on the row before. After the last output row
                // nothing more is read: with height 10 and f = 4, rows 0, 4 and 8 are kept and row
                // 9 is never requested.
                if (f >= 2 && r + 1 < outHeight)
                    for (uint32_t k = 1; k < f; ++k)
                        readRow(rowLength, rowSamples);
                StepProgress(steps);
            }
        } else {
            for (uint32_t y = 0; y < height; ++y) {
                readRow(rowLength, rowSamples);
                for (uint32_t x = 0; x < width; ++x)
                    convert(x, fullRow.data() + size_t(x) * n);
                store(*full, fullRow, y, width);
                // The mask test works only because f is a power of two.
                if ((y & (f - 1)) == 0) {
                    for (uint32_t x = 0; x < outWidth; ++x)
                        std::memcpy(outRow.data() + size_t(x) * n, fullRow.data() + size_t(x) * f * n,
                                    n * sizeof(Sample));
                    store(out, outRow, y / f, outWidth);
                }
                StepProgress(steps);
            }
        }
    } else {
        // The full image needs all seven passes; a reduced one alone stops once its grid is
        // filled.
        const uint32_t passes = preview ? 7 : passesFor(f);
        const uint32_t scale = preview ? 1 : f;
        for (uint32_t p = 0; p < passes; ++p) {
            const PngPass& pass = PngAdam7Passes[p];
            // A pass without pixels has no rows and no filter bytes in the stream. In an image 3
            // pixels wide the second pass, starting at column 4, is absent, and reading a row for
            // it would consume data of the next pass.
            if (pass.row >= height || pass.column >= width)
                continue;
            std::fill(fileRow.begin(), fileRow.end(), 0);
            // A pass reset also drops any pending CgBI exchange: the zeroed row is the prior row.
            m_exchangedLength = 0;
            // The count of columns rounded up: for width 10 the second pass (column 4, step 8) has
            // (10 - 4 + 7) / 8 = 1 pixel.
            const uint32_t passWidth = (width - pass.column + pass.columnStep - 1) / pass.columnStep;
            const uint32_t passLength = uint32_t((uint64_t(passWidth) * Depth * spp + 7) / 8);
            // The second, fourth and sixth passes put pixels between those already stored in the
            // same rows. As store writes whole rows, these are loaded first, or the earlier pixels
            // would be lost. The other passes open new rows, whose gaps a later pass fills.
            const bool refill = p == 1 || p == 3 || p == 5;
            // Later passes hold no pixel on the preview's grid. In the passes that do, every row
            // is a multiple of f, so y / f below is exact.
            const bool feedPreview = preview && p < passesFor(f);
            PixelPlane& dstPlane = preview ? *full : out;
            std::vector<Sample>& dstRow = preview ? fullRow : outRow;
            const uint32_t dstWidth = preview ? width : outWidth;
            for (uint32_t y = pass.row; y < height; y += pass.rowStep) {
                if (refill) {
                    load(dstPlane, dstRow, y / scale, dstWidth);
                    if (feedPreview)
                        load(out, outRow, y / f, outWidth);
                }
                readRow(passLength, passWidth * spp);
                for (uint32_t k = 0; k < passWidth; ++k) {
                    // Start and step of the passes used are multiples of scale. With scale 4, the
                    // second pass maps k = 1, file column 12, to 4 / 4 + 1 * (8 / 4) = 3.
                    const uint32_t column = pass.column / scale + k * (pass.columnStep / scale);
                    if (column >= dstWidth)
                        break;
                    convert(k, dstRow.data() + size_t(column) * n);
                }
                store(dstPlane, dstRow, y / scale, dstWidth);
                if (feedPreview) {
                    for (uint32_t k = 0; k < passWidth; ++k) {
                        const uint32_t x = pass.column + k * pass.columnStep;
                        if ((x & (f - 1)) == 0)
                            std::memcpy(outRow.data() + size_t(x / f) * n, dstRow.data() + size_t(x) * n,
                                        n * sizeof(Sample));
                    }
                    store(out, outRow, y / f, outWidth);
                }
                StepProgress(steps);
            }
        }
    }
    // No row supplied alpha, so channel 13 is set to its maximum over the whole of each plane in
    // use.
    if (!alpha) {
        for (PixelPlane* plane : {full, &out}) {
            if (!plane)
                continue;
            if (auto* channel = plane->channelForOverwrite(13))
                channel->fillRectMax(IRect(0, 0, plane->width(), plane->height()));
        }
    }
}

// The largest of 8, 4 and 2 that leaves at least one side, rounded down, no shorter than limit;
// otherwise 1. For 1000 x 300 and a limit of 200, 8 gives 125 x 37 and fails, while 4 gives 250 x
// 75 and is taken.
uint32_t PngFileStruct::ReductionFactor(uint32_t limit) const
{
    for (uint32_t f : {8u, 4u, 2u})
        if (width / f >= limit || height / f >= limit)
            return f;
    return 1;
}

// Lets convert run with a codec that unpacks the image data, then puts the plain codec back. The
// rows convert requests through ReadRow8 and ReadRow16 come from that codec.
template <class Convert> void PngFileStruct::decode(uint32_t f, Convert&& convert)
{
    (void)f;
    std::vector<uint64_t> positions;
    const auto range = chunks.equal_range(PngChunkType("IDAT"));
    for (auto it = range.first; it != range.second; ++it)
        positions.push_back(it->second);
    // The compressed stream runs on from one IDAT chunk to the next, so the chunks have to be
    // visited in file order.
    std::sort(positions.begin(), positions.end());
    // Comes before the proxy, which takes the list over by move.
    CheckDataLength(positions);
    PngProxy proxy(Device(), std::move(positions));
    SetCodec(std::make_shared<Codecs::PngZipCodec>(&proxy, cgbi, -1));
    convert();
    SetCodec(std::make_shared<Codecs::BaseCodec>(this));
}

// Deflate's densest coding is a 258-byte match in two bits: image data shorter than the filtered
// rows over that ratio cannot hold the image the header claims.
void PngFileStruct::CheckDataLength(const std::vector<uint64_t>& positions)
{
    const int64_t fileSize = GetSize();
    uint64_t held = 0;
    for (uint64_t at : positions) {
        if (!Seek(int64_t(at)))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
        const uint64_t length = ReadUInt32();
        // A chunk counts only for what the file can hold after its 8 bytes of length and type: at
        // position 100 in a file of 1000 bytes, at most 892, whatever length it states.
        const uint64_t room = fileSize > int64_t(at + 8) ? uint64_t(fileSize) - at - 8 : 0;
        held += std::min(length, room);
    }
    const uint64_t rowBytes = (uint64_t(width) * bitDepth * std::max<uint8_t>(channelCount, 1) + 7) / 8;
    const uint64_t filtered = (rowBytes + 1) * uint64_t(height);
    // 258 bytes in two bits make 1032 bytes per coded byte. An 8-bit RGB image of 1000 x 1000 has
    // 3001 * 1000 filtered bytes, filter types included, and so needs at least 2907 bytes of data.
    if (held < filtered / 1032)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

// The pixel limit, a row that the 32-bit row readers can take, and the palette depths.
void PngFileStruct::CheckDecodable() const
{
    const PngFileStruct& png = *this;
    CheckImageSize(png.width, png.height);
    const uint64_t rowBytes =
        (uint64_t(png.width) * png.bitDepth * std::max<uint8_t>(png.channelCount, 1) + 7) / 8;
    // The row readers pass the length plus the filter byte as int32_t, and convertRows allocates
    // rowBytes + 2. The product is formed in 64 bits so that the test itself cannot wrap.
    if (rowBytes + 2 > uint64_t(INT32_MAX))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!"));
    if ((png.colorType & 1) && png.bitDepth == 16)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

namespace {

Zenfa::DataStorage::ChannelSet channelsOf(uint32_t colorModel)
{
    return colorModel == 1 ? 0x2002 : 0x201C;
}

} // namespace

// Decodes the image reduced by f, which has to be 1, 2, 4 or 8 for the interlaced passes to divide
// evenly. Sizes round up, so 10 pixels at f = 4 become 3.
void PngFileStruct::ReadImage(PixelPlane& plane, uint32_t f, ProgressData* progress)
{
    CheckDecodable();
    decode(f, [&] {
        // The rows go into a plane of our own: a damaged file leaves the caller's plane as it was.
        PixelPlane made(channelsOf(colorModel), sampleType,
                        ISize(int32_t((width + f - 1) / f), int32_t((height + f - 1) / f)), nullptr);
        // The transparency data are consulted only when the colour type has no alpha samples of
        // its own.
        const bool alpha = (colorType & 4) || ReadTransparency();
        // The depth becomes a template argument here, so the sample reading is chosen once per
        // image and not per pixel.
        switch (bitDepth) {
        case 1:
            convertRows<1>(nullptr, made, f, alpha, progress);
            break;
        case 2:
            convertRows<2>(nullptr, made, f, alpha, progress);
            break;
        case 4:
            convertRows<4>(nullptr, made, f, alpha, progress);
            break;
        case 8:
            convertRows<8>(nullptr, made, f, alpha, progress);
            break;
        case 16:
            convertRows<16>(nullptr, made, f, alpha, progress);
            break;
        default:
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read Error"));
        }
        plane = std::move(made);
    });
}

// Fills both planes from a single decoding of the data. The preview's size follows from
// ReductionFactor; when that is 1, it is as large as the image.
void PngFileStruct::ReadImageWithPreview(PixelPlane& plane, PixelPlane& preview, uint32_t limit,
                                         ProgressData* progress)
{
    CheckDecodable();
    const uint32_t f = ReductionFactor(limit);
    decode(f, [&] {
        PixelPlane made(channelsOf(colorModel), sampleType, ISize(int32_t(width), int32_t(height)), nullptr);
        PixelPlane small(channelsOf(colorModel), sampleType,
                         ISize(int32_t((width + f - 1) / f), int32_t((height + f - 1) / f)), nullptr);
        const bool alpha = (colorType & 4) || ReadTransparency();
        switch (bitDepth) {
        case 1:
            convertRows<1>(&made, small, f, alpha, progress);
            break;
        case 2:
            convertRows<2>(&made, small, f, alpha, progress);
            break;
        case 4:
            convertRows<4>(&made, small, f, alpha, progress);
            break;
        case 8:
            convertRows<8>(&made, small, f, alpha, progress);
            break;
        case 16:
            convertRows<16>(&made, small, f, alpha, progress);
            break;
        default:
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read Error"));
        }
        // Both results are handed over only after the last row has been converted, so an exception
        // from the conversion changes neither of the caller's planes.
        plane = std::move(made);
        preview = std::move(small);
    });
}

} // namespace Zenfa::Document::FileFormat
