// The merged image: the image data section's compression code, its PackBits row table and every
// channel of the image in planar order, read into planes (full size with a reduced preview in
// the same pass, or one plane reduced by a power of two) and written from one.

#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdRows.h"

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/PlaneRowBand.h"
#include "frame/RoundHalfAwayExact.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <optional>
#include <type_traits>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::ChannelSet;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

constexpr uint32_t AlphaId = 13;

[[noreturn]] void fail(const char* text)
{
    throw FileFormatError(FileFormatText(text));
}

// The colour channel ids of a colour model, ascending.
std::vector<uint32_t> colourIds(uint32_t colorModel)
{
    switch (colorModel) {
    case 1:
        return {1};
    case 3:
        return {5, 6, 7, 8};
    case 4:
        return {9, 10, 11};
    default:
        return {2, 3, 4};
    }
}

ChannelSet channelSetOf(uint32_t colorModel)
{
    ChannelSet set = ChannelSet(1) << AlphaId;
    for (uint32_t id : colourIds(colorModel))
        set |= ChannelSet(1) << id;
    return set;
}

ISize reducedSize(uint32_t width, uint32_t height, uint32_t f)
{
    return ISize(int32_t((uint64_t(width) + f - 1) / f), int32_t((uint64_t(height) + f - 1) / f));
}

void fillAlpha(PixelPlane* plane)
{
    if (!plane)
        return;
    if (auto* channel = plane->channelForOverwrite(AlphaId))
        channel->fillRectMax(IRect(0, 0, plane->width(), plane->height()));
}

template <class T> int typeCode()
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return -1;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return -2;
    else
        return -3;
}

// Samples of one row of one channel in the plane's element type: decoding and the variant's
// conversion. The 1-bit variant unpacks bits, most significant first, a set bit giving 0.
template <class T> class RowDecoder {
public:
    RowDecoder(PsdFileStruct& psd, uint32_t width, bool invert)
        : m_psd(psd), m_width(width), m_invert(invert), m_row(width)
    {
        if (psd.m_depth == 1)
            m_bits.resize((size_t(width) + 7) / 8);
    }

    // Decodes the next row; "Damaged file!" when the data end before it is whole.
    const std::vector<T>& Next()
    {
        if constexpr (std::is_same_v<T, uint8_t>) {
            if (!m_bits.empty()) {
                whole(m_psd.DecodeUInt8(m_bits.data(), int32_t(m_bits.size())), m_bits.size());
                for (uint32_t x = 0; x < m_width; ++x)
                    m_row[x] = (m_bits[x >> 3] >> (7 - (x & 7))) & 1 ? 0 : 255;
                return m_row;
            }
            whole(m_psd.DecodeUInt8(m_row.data(), int32_t(m_width)), m_width);
        } else if constexpr (std::is_same_v<T, uint16_t>) {
            whole(m_psd.DecodeUInt16(m_row.data(), int32_t(m_width)), m_width);
        } else {
            whole(m_psd.DecodeFloat(m_row.data(), int32_t(m_width)), m_width);
        }
        convertRow(m_row, m_invert);
        return m_row;
    }

private:
    static void whole(int64_t decoded, size_t wanted)
    {
        if (decoded < 0 || uint64_t(decoded) < wanted)
            fail(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    }

    PsdFileStruct& m_psd;
    uint32_t m_width;
    bool m_invert;
    std::vector<T> m_row;
    std::vector<uint8_t> m_bits;
};

// The rows of the whole plane and of the reduced one, gathered in bands of a tile row before they
// are written (a tall picture written row by row pays the plane's driver once a row: minutes for
// a file two pixels wide and millions of rows tall). A read that fails leaves the rows of the
// current band unwritten, as it leaves the rows after it; the load then fails whole.
class RowBands {
public:
    RowBands(PixelPlane& full, PixelPlane& sampled, const PixelFormat& format, bool reduced)
    {
        if (!reduced)
            m_full.emplace(full, format);
        m_sampled.emplace(sampled, format);
    }
    void full(uint32_t y, const void* samples, size_t bytes) { std::memcpy(m_full->row(y), samples, bytes); }
    void sampled(uint32_t y, const void* samples, size_t bytes)
    {
        std::memcpy(m_sampled->row(y), samples, bytes);
    }
    void flush()
    {
        if (m_full)
            m_full->flush();
        m_sampled->flush();
    }

private:
    std::optional<PlaneRowBand> m_full, m_sampled;
};

// Every f-th sample of a row of n-entry pixels into the reduced row.
template <class T> void sampleRow(const T* row, std::vector<T>& reduced, uint32_t f, uint32_t n)
{
    const size_t pixels = reduced.size() / n;
    for (size_t x = 0; x < pixels; ++x)
        std::copy_n(row + x * f * n, n, reduced.data() + x * n);
}

// The index samples of an indexed row as 8-bit indexes: the top 8 bits of wider samples, floats
// (already clamped to 0..1, NaN left as it is) times 255 to the nearest, NaN as 0.
template <class T> uint8_t indexOf(T v)
{
    if constexpr (std::is_same_v<T, uint8_t>)
        return v;
    else if constexpr (std::is_same_v<T, uint16_t>)
        return uint8_t(v >> 8);
    else
        return roundHalfAwayExact<uint8_t>(v * 255.0f);
}

} // namespace

uint32_t PsdFileStruct::ReductionFactor(uint32_t size) const
{
    for (uint32_t f : {32u, 16u, 8u, 4u, 2u})
        if (m_width / f >= size || m_height / f >= size)
            return f;
    return 1;
}

uint64_t PsdFileStruct::readRowCountTable(uint64_t entries, uint64_t available)
{
    const uint64_t width = m_version == 2 ? 4 : 2;
    if (entries > available / width)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    uint64_t sum = 0;
    std::vector<uint8_t> block;
    for (uint64_t left = entries * width; left > 0;) {
        const uint64_t n = std::min<uint64_t>(left, 65536);
        block.resize(size_t(n));
        if (ReadData(block.data(), int64_t(n)) != int64_t(n))
            fail(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        for (size_t i = 0; i < block.size(); i += size_t(width)) {
            uint32_t count = 0;
            for (size_t b = 0; b < width; ++b)
                count = (count << 8) | block[i + b];
            sum += count;
        }
        left -= n;
    }
    return sum;
}

bool PsdFileStruct::startImageData()
{
    if (m_imageDataPos == 0)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    CheckImageSize(m_width, m_height);
    const int64_t size = GetSize();
    const uint64_t fileSize = size > 0 ? uint64_t(size) : 0;
    // Writers of layered files may leave the merged image out; a file cut anywhere else has
    // lost data.
    if (m_imageDataPos == fileSize && m_hasLayerInfo)
        return false;
    if (m_imageDataPos > uint64_t(INT64_MAX) || !Seek(int64_t(m_imageDataPos)))
        fail(QT_TRANSLATE_NOOP("FileFormat", "Read error!"));
    const uint16_t compression = ReadUInt16();
    if (compression > 3)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    SelectCodec(compression);
    m_lastCompression = compression;
    if (compression == 1) {
        // The rows' counts are not needed to decode them, but counts that claim more bytes than
        // the file holds mark a file that cannot be whole.
        const uint64_t start = uint64_t(GetPos());
        const uint64_t available = fileSize > start ? fileSize - start : 0;
        const uint64_t rows = readRowCountTable(uint64_t(m_height) * m_channels, available);
        if (rows > fileSize - uint64_t(GetPos()))
            fail(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    }
    return true;
}

void PsdFileStruct::CheckImageData()
{
    if (!startImageData())
        return;
    const uint16_t compression = m_lastCompression;
    if (compression != 0)
        return;
    const uint64_t rowBytes = m_depth == 1 ? (uint64_t(m_width) + 7) / 8 : uint64_t(m_width) * (m_depth / 8);
    const uint64_t channels = m_colorMode == 2 ? 1 : colourIds(m_colorModel).size() + (MergedAlpha() ? 1 : 0);
    const uint64_t needed = rowBytes * m_height * channels;
    const int64_t size = GetSize();
    if (uint64_t(std::max<int64_t>(size - GetPos(), 0)) < needed)
        fail(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
}

bool PsdFileStruct::MergedAlpha() const
{
    return m_transparentIndex >= 0 || m_alphaIds.count(0) != 0 || m_negativeLayerCount;
}

template <class T>
void PsdFileStruct::readChannels(PixelPlane& full, PixelPlane* preview, uint32_t f, bool reduced)
{
    const bool alpha = MergedAlpha();
    const bool invert = m_colorModel == 3 && !std::is_same_v<T, float>;
    const int type = typeCode<T>();
    const size_t reducedWidth = size_t(reducedSize(m_width, m_height, f).width);
    PixelPlane& sampled = reduced ? full : *preview;

    if (m_colorMode == 2) {
        // Indexed: one pass over the index channel, red, green, blue and alpha from the tables.
        static const uint32_t rgbIds[] = {2, 3, 4, PixelFormat::EndOfList};
        static const uint32_t rgbaIds[] = {2, 3, 4, AlphaId, PixelFormat::EndOfList};
        const bool keyed = m_transparentIndex >= 0;
        for (auto* table : {&m_red, &m_green, &m_blue})
            table->resize(256, 0);
        const uint32_t n = keyed ? 4 : 3;
        const PixelFormat format(keyed ? rgbaIds : rgbIds, -1);
        RowDecoder<T> decoder(*this, m_width, false);
        std::vector<uint8_t> row(size_t(m_width) * n);
        std::vector<uint8_t> small(reducedWidth * n);
        RowBands bands(full, sampled, format, reduced);
        for (uint32_t y = 0; y < m_height; ++y) {
            const std::vector<T>& indexes = decoder.Next();
            const bool kept = y % f == 0;
            if (reduced && !kept)
                continue;
            for (uint32_t x = 0; x < m_width; ++x) {
                const uint8_t index = indexOf(indexes[x]);
                uint8_t* pixel = row.data() + size_t(x) * n;
                pixel[0] = m_red[index];
                pixel[1] = m_green[index];
                pixel[2] = m_blue[index];
                if (keyed)
                    pixel[3] = index == uint32_t(m_transparentIndex) ? 0 : 255;
            }
            if (!reduced)
                bands.full(y, row.data(), row.size());
            if (kept) {
                sampleRow(row.data(), small, f, n);
                bands.sampled(y / f, small.data(), small.size());
            }
            m_progress->Step();
        }
        bands.flush();
        // Transparency only from the alpha identifiers: no index says which pixels are clear.
        if (!keyed) {
            fillAlpha(&full);
            fillAlpha(preview);
        }
        return;
    }

    std::vector<uint32_t> layout = colourIds(m_colorModel);
    if (alpha)
        layout.push_back(AlphaId);
    std::vector<T> small(reducedWidth);
    for (size_t c = 0; c < layout.size(); ++c) {
        const uint32_t ids[] = {layout[c], PixelFormat::EndOfList};
        const PixelFormat format(ids, type);
        // Alpha is never inverted, whatever the colour model.
        RowDecoder<T> decoder(*this, m_width, invert && layout[c] != AlphaId);
        RowBands bands(full, sampled, format, reduced);
        for (uint32_t y = 0; y < m_height; ++y) {
            const std::vector<T>& row = decoder.Next();
            const bool kept = y % f == 0;
            if (reduced && !kept)
                continue;
            if (!reduced)
                bands.full(y, row.data(), row.size() * sizeof(T));
            if (kept) {
                sampleRow(row.data(), small, f, 1);
                bands.sampled(y / f, small.data(), small.size() * sizeof(T));
            }
            m_progress->Step();
        }
        bands.flush();
    }
    if (!alpha) {
        fillAlpha(&full);
        fillAlpha(preview);
    }
}

void PsdFileStruct::dispatchChannels(PixelPlane& full, PixelPlane* preview, uint32_t f, bool reduced)
{
    switch (m_depth) {
    case 1:
    case 8:
        readChannels<uint8_t>(full, preview, f, reduced);
        break;
    case 16:
        readChannels<uint16_t>(full, preview, f, reduced);
        break;
    case 32:
        readChannels<float>(full, preview, f, reduced);
        break;
    default:
        break;
    }
}

void PsdFileStruct::ReadImageData(PixelPlane& full, PixelPlane& preview, uint32_t previewSize)
{
    const bool present = startImageData();
    const uint32_t f = ReductionFactor(previewSize);
    full = PixelPlane(channelSetOf(m_colorModel), m_dataType, ISize(int32_t(m_width), int32_t(m_height)),
                      nullptr);
    preview = PixelPlane(channelSetOf(m_colorModel), m_dataType, reducedSize(m_width, m_height, f), nullptr);
    if (present)
        dispatchChannels(full, &preview, f, false);
}

void PsdFileStruct::ReadImageDataReduced(PixelPlane& plane, uint32_t f)
{
    const bool present = startImageData();
    f = std::clamp<uint32_t>(f, 1, 32);
    plane = PixelPlane(channelSetOf(m_colorModel), m_dataType, reducedSize(m_width, m_height, f), nullptr);
    if (present)
        dispatchChannels(plane, nullptr, f, true);
}

namespace {

template <class T>
void writeChannels(PsdFileStruct& psd, const PixelPlane& plane, const std::vector<uint32_t>& ids, bool cmyk,
                   std::vector<uint32_t>& counts, ProgressSteps& steps)
{
    const uint32_t width = uint32_t(plane.width());
    std::vector<T> row(width);
    for (size_t k = 0; k < ids.size(); ++k) {
        const uint32_t format[] = {ids[k], PixelFormat::EndOfList};
        const PixelFormat rowFormat(format, typeCode<T>());
        for (int32_t y = 0; y < plane.height(); ++y) {
            Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, y, int32_t(width), y + 1), row.data(), 0,
                                                     rowFormat);
            convertRow(row, cmyk && k < 4);
            int64_t written;
            if constexpr (std::is_same_v<T, float>)
                written = psd.EncodeFloat(row.data(), int32_t(width));
            else if constexpr (std::is_same_v<T, uint8_t>)
                written = psd.EncodeUInt8(row.data(), int32_t(width));
            else
                written = psd.EncodeUInt16(row.data(), int32_t(width));
            counts.push_back(uint32_t(written));
            StepProgress(steps);
        }
    }
}

} // namespace

void PsdFileStruct::WriteImageData(const PixelPlane& plane, bool alpha, uint16_t compression,
                                   ProgressData* progress)
{
    SelectCodec(compression);
    WriteUInt16(compression);
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= (alpha ? 16u : 12u); ++id)
        if (plane.hasChannel(id))
            ids.push_back(id);
    const int64_t rows = int64_t(ids.size()) * plane.height();
    ProgressSteps steps(progress, int32_t(std::min<int64_t>(rows, INT32_MAX)));
    const int64_t tablePos = GetPos();
    const bool wide = m_version == 2;
    if (compression == 1)
        for (int64_t i = 0; i < rows; ++i)
            wide ? WriteUInt32(0) : WriteUInt16(0);
    std::vector<uint32_t> counts;
    counts.reserve(size_t(rows));
    const bool cmyk = plane.channels(0x1FFE) == 0x1E0;
    switch (m_depth) {
    case 16:
        writeChannels<uint16_t>(*this, plane, ids, cmyk, counts, steps);
        break;
    case 32:
        writeChannels<float>(*this, plane, ids, cmyk, counts, steps);
        break;
    default:
        writeChannels<uint8_t>(*this, plane, ids, cmyk, counts, steps);
        break;
    }
    if (compression != 1)
        return;
    if (!Seek(tablePos))
        fail(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    for (uint32_t count : counts)
        wide ? WriteUInt32(count) : WriteUInt16(uint16_t(count));
}

} // namespace Zenfa::Document::FileFormat
