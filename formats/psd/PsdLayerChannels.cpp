// The image data of the layer channels: after the layer records, every channel of every record in
// order, each with its compression code, the row table of PackBits and the rows.

#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerKeys.h"
#include "formats/psd/PsdRows.h"

#include "formats/BaseCodec.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/PlaneRowBand.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <QIODevice>

#include <algorithm>
#include <cstring>
#include <type_traits>
#include <vector>

namespace Zenfa::Document::FileFormat {

using Zenfa::DataStorage::DataChannel;

namespace {

constexpr int32_t UserMaskId = 14;
constexpr int32_t RealUserMaskId = 16;
constexpr int32_t TransparencyId = 13;

// Width and height of a rectangle, 0 x 0 when inverted or empty; in 64 bits, so that no pair of
// 32-bit edges wraps.
ISize rectSize(const ImageInfoRecord::Rect& r)
{
    const int64_t w = int64_t(r[2]) - r[0];
    const int64_t h = int64_t(r[3]) - r[1];
    if (w <= 0 || h <= 0)
        return ISize(0, 0);
    if (!ImageSizeAllowed(w, h))
        throw FileFormatError(FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!")));
    return ISize(int32_t(w), int32_t(h));
}

ISize channelSize(const ImageInfoRecord& record, const ChannelInfo& info)
{
    if (info.ChannelId == UserMaskId || info.ChannelId == RealUserMaskId) {
        const ISize mask = rectSize(record.MaskBounds);
        // A mask without a rectangle of its own but with data covers the layer.
        if (mask.width > 0 || info.DataLength < 3)
            return mask;
    }
    return rectSize(record.Bounds);
}

bool isMask(const ChannelInfo& info)
{
    return info.ChannelId == UserMaskId || info.ChannelId == RealUserMaskId;
}

} // namespace

int64_t PsdFileStruct::ReadLayerChannels(size_t first)
{
    // An editable text or shapes layer renders its own plane and uses only the masks of its
    // record, so the other channels are decoded only when the build falls back to pixels; the
    // section's bounds are checked before, so such a channel lies inside the file. A later decode
    // seeks back, which a sequential device cannot.
    const bool random = Device() && !Device()->isSequential();
    const auto deferred = [&](const ImageInfoRecord& record) {
        if (!random || record.SectionType != 0)
            return false;
        if (m_editableText && record.TypeToolTree && !record.TypeToolTree->IsEmpty())
            return true;
        return m_editableShapes && record.ShapesData &&
               (record.NameSource == PsdKey("shap") || record.NameSource == PsdKey("cont"));
    };
    // Every channel's size first: together they stay under the cap before anything is made.
    first = std::min(first, m_layerRecords.size());
    std::vector<std::vector<ISize>> sizes(m_layerRecords.size());
    int64_t samples = m_layerSamples;
    for (size_t r = first; r < m_layerRecords.size(); ++r)
        for (const ChannelInfo& info : m_layerRecords[r].Channels) {
            const ISize size = channelSize(m_layerRecords[r], info);
            sizes[r].push_back(size);
            samples += int64_t(size.width) * size.height;
            if (samples > MaxLayerSamples)
                throw FileFormatError(FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Image is too large!")));
        }
    m_layerSamples = samples;
    const int64_t start = GetPos();
    // Then what their lengths can hold: no codec here packs more than 1032 bytes of samples into
    // one (a Deflate match), and the lengths together stay inside the file (where it has a known
    // end).
    const int64_t fileSize = GetSize();
    uint64_t left = !random ? UINT64_MAX : fileSize > start ? uint64_t(fileSize - start) : 0;
    const uint64_t sampleBytes = m_depth == 16 ? 2 : m_depth == 32 ? 4 : 1;
    for (size_t r = first; r < m_layerRecords.size(); ++r)
        for (size_t c = 0; c < m_layerRecords[r].Channels.size(); ++c) {
            const uint64_t length = m_layerRecords[r].Channels[c].DataLength;
            const uint64_t bytes = uint64_t(sizes[r][c].width) * uint64_t(sizes[r][c].height) * sampleBytes;
            if (length > left || (bytes > 0 && length < 2 + bytes / 1032))
                ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
            left -= length;
        }
    uint64_t offset = 0;
    for (size_t r = first; r < m_layerRecords.size(); ++r) {
        const bool later = deferred(m_layerRecords[r]);
        std::vector<ChannelInfo>& channels = m_layerRecords[r].Channels;
        for (size_t c = 0; c < channels.size(); ++c) {
            ChannelInfo& info = channels[c];
            const int64_t pos = int64_t(std::min<uint64_t>(uint64_t(start) + offset, uint64_t(INT64_MAX)));
            // Once cancelled, the channel is read now, so that the cancel ends the load as before.
            if (later && !isMask(info) && !m_progress->Cancelled()) {
                info.DataPos = pos;
            } else {
                Seek(pos);
                info.Data = DataChannel::shared_ptr_t(new DataChannel(sizes[r][c], m_dataType));
                ReadChannelData(*info.Data, isMask(info) ? UserMaskId : info.ChannelId, info.DataLength);
            }
            offset = std::min<uint64_t>(offset + info.DataLength, uint64_t(INT64_MAX) - uint64_t(start));
        }
    }
    Seek(int64_t(uint64_t(start) + offset));
    return int64_t(offset);
}

void PsdFileStruct::ReadDeferredChannels(ImageInfoRecord& record)
{
    const int64_t resume = GetPos();
    for (ChannelInfo& info : record.Channels) {
        if (info.DataPos < 0)
            continue;
        Seek(info.DataPos);
        info.DataPos = -1;
        info.Data = DataChannel::shared_ptr_t(new DataChannel(channelSize(record, info), m_dataType));
        ReadChannelData(*info.Data, isMask(info) ? UserMaskId : info.ChannelId, info.DataLength);
    }
    Seek(resume);
}

template <class T> void PsdFileStruct::readChannelRows(DataChannel& channel, bool invert)
{
    const ISize size = channel.size();
    std::vector<T> row(size_t(size.width));
    // Whole rows gather in bands of a tile row, so each tile is written once a band; a row that
    // failed or came out short is never stored.
    ChannelRowBand rows(channel);
    for (int32_t y = 0; y < size.height; ++y) {
        int64_t decoded;
        if constexpr (std::is_same_v<T, uint8_t>)
            decoded = DecodeUInt8(row.data(), size.width);
        else if constexpr (std::is_same_v<T, uint16_t>)
            decoded = DecodeUInt16(row.data(), size.width);
        else
            decoded = DecodeFloat(row.data(), size.width);
        if (decoded < size.width)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        convertRow(row, invert);
        if (!row.empty())
            std::memcpy(rows.row(uint32_t(y)), row.data(), row.size() * sizeof(T));
        m_progress->Step();
    }
    rows.flush();
}

void PsdFileStruct::ReadChannelData(DataChannel& channel, int32_t id, uint64_t length)
{
    const bool invert = m_colorModel == 3 && id != TransparencyId && id != UserMaskId;
    const ISize size = channel.size();
    // A channel without samples may hold no more than its code, or not even that.
    if (size.width <= 0 || size.height <= 0) {
        if (length >= 2)
            SelectCodec(ReadUInt16());
        return;
    }
    if (length < 2)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    const uint16_t compression = ReadUInt16();
    if (compression > 3)
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    SelectCodec(compression);
    if (compression == 1) {
        const uint64_t rows = readRowCountTable(uint64_t(size.height), length - 2);
        if (rows > length - 2 - uint64_t(size.height) * (m_version == 2 ? 4 : 2))
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
    }
    switch (channel.type()) {
    case Zenfa::DataStorage::TypeU8:
        readChannelRows<uint8_t>(channel, invert);
        break;
    case Zenfa::DataStorage::TypeU16:
        readChannelRows<uint16_t>(channel, invert);
        break;
    case Zenfa::DataStorage::TypeFloat:
        readChannelRows<float>(channel, false);
        break;
    default:
        break;
    }
    if (GetCodec())
        GetCodec()->Finish();
}

namespace {

template <class T>
int64_t writeRows(PsdFileStruct& psd, const DataChannel& channel, bool invert, std::vector<uint32_t>& counts)
{
    const ISize size = channel.size();
    std::vector<T> row(size_t(size.width));
    int64_t total = 0;
    for (int32_t y = 0; y < size.height; ++y) {
        Zenfa::DataStorage::getData(channel, IRect(0, y, size.width, y + 1), row.data(),
                                    unsigned(row.size() * sizeof(T)), 1);
        convertRow(row, invert);
        int64_t written;
        if constexpr (std::is_same_v<T, float>)
            written = psd.EncodeFloat(row.data(), size.width);
        else if constexpr (std::is_same_v<T, uint8_t>)
            written = psd.EncodeUInt8(row.data(), size.width);
        else
            written = psd.EncodeUInt16(row.data(), size.width);
        counts.push_back(uint32_t(written));
        total += written;
        psd.Progress().Step();
    }
    return total;
}

} // namespace

int64_t PsdFileStruct::WriteChannelData(const DataChannel& channel, uint16_t compression, bool invert)
{
    SelectCodec(compression);
    WriteUInt16(compression);
    const int64_t tablePos = GetPos();
    const bool wide = m_version == 2;
    const int32_t height = channel.size().height;
    if (compression == 1)
        for (int32_t y = 0; y < height; ++y)
            wide ? WriteUInt32(0) : WriteUInt16(0);
    std::vector<uint32_t> counts;
    int64_t total = 0;
    switch (channel.type()) {
    case Zenfa::DataStorage::TypeU8:
        total = writeRows<uint8_t>(*this, channel, invert, counts);
        break;
    case Zenfa::DataStorage::TypeU16:
        total = writeRows<uint16_t>(*this, channel, invert, counts);
        break;
    case Zenfa::DataStorage::TypeFloat:
        total = writeRows<float>(*this, channel, false, counts);
        break;
    default:
        break;
    }
    total += GetCodec()->Finish();
    if (compression == 1) {
        const int64_t end = GetPos();
        if (!Seek(tablePos))
            throw FileFormatError(FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Write error!")));
        for (uint32_t count : counts)
            wide ? WriteUInt32(count) : WriteUInt16(uint16_t(count));
        if (!Seek(end))
            throw FileFormatError(FileFormatText(QT_TRANSLATE_NOOP("FileFormat", "Write error!")));
        total += int64_t(height) * (wide ? 4 : 2);
    }
    return total + 2;
}

} // namespace Zenfa::Document::FileFormat
