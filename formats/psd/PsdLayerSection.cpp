// The layer and mask information section: the layer records with their channel entries, masks,
// blending ranges and names, the channel data after them, and the tagged blocks at the section's
// end, where documents of 16 and 32 bits keep their layers ("Lr16", "Lr32").

#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerKeys.h"

#include "formats/FileFormatError.h"

#include <QString>

#include <algorithm>
#include <cstdlib>

namespace Zenfa::Document::FileFormat {

namespace {

// Loading and saving both pass through m_layerRecords. The reader parses all records of a layer
// information, then decodes the channel data that stand behind them, then skips the global mask
// information and walks the tagged blocks, where a block of deep layers runs the same two steps
// again and appends its records. Nested parts are left by a seek to an end computed from their
// length, whatever their readers consumed. The writer puts zero lengths first and patches them
// once the size is known; the records are written twice, because the channel lengths inside them
// are known only after the channel data.
constexpr uint32_t Sig8BIM = PsdKey("8BIM");
constexpr uint32_t Sig8B64 = PsdKey("8B64");
constexpr int32_t TransparencyId = 13;

// Keys whose blocks at the section's end have 8-byte lengths in a large document.
bool wideGlobalKey(uint32_t key)
{
    switch (key) {
    case PsdKey("LMsk"):
    case PsdKey("Lr16"):
    case PsdKey("Lr32"):
    case PsdKey("Layr"):
    case PsdKey("Mt16"):
    case PsdKey("Mt32"):
    case PsdKey("Mtrn"):
    case PsdKey("Alph"):
    case PsdKey("FMsk"):
    case PsdKey("lnk2"):
    case PsdKey("FEid"):
    case PsdKey("FXid"):
    case PsdKey("PxSD"):
        return true;
    default:
        return false;
    }
}

// The range is checked before the cast, since a larger value would turn into a negative position.
void seekTo(PsdFileStruct& psd, uint64_t position)
{
    if (position > uint64_t(INT64_MAX) || !psd.Seek(int64_t(position)))
        ThrowReadError();
}

// Each limit's end no later than its begin: the upper limit's begin, then the lower limit's end
// and begin.
void monotonic(uint8_t& minBeg, uint8_t& minEnd, uint8_t& maxBeg, uint8_t maxEnd)
{
    // It works from the top down, so each step compares with a value that is already lowered. The
    // bytes 200, 100, 150, 120 become 100, 100, 120, 120: maxBeg falls to 120, minEnd stays 100,
    // minBeg falls to 100.
    maxBeg = std::min(maxBeg, maxEnd);
    minEnd = std::min(minEnd, maxBeg);
    minBeg = std::min(minBeg, minEnd);
}

void readRange(PsdFileStruct& psd, BlendRange& range)
{
    range.SrcMinBeg = psd.ReadUInt8();
    range.SrcMinEnd = psd.ReadUInt8();
    range.SrcMaxBeg = psd.ReadUInt8();
    range.SrcMaxEnd = psd.ReadUInt8();
    range.DstMinBeg = psd.ReadUInt8();
    range.DstMinEnd = psd.ReadUInt8();
    range.DstMaxBeg = psd.ReadUInt8();
    range.DstMaxEnd = psd.ReadUInt8();
    monotonic(range.SrcMinBeg, range.SrcMinEnd, range.SrcMaxBeg, range.SrcMaxEnd);
    monotonic(range.DstMinBeg, range.DstMinEnd, range.DstMaxBeg, range.DstMaxEnd);
}

// The list repeats the byte order of readRange. A range takes 8 bytes, which the fixed length in
// WriteBlendingRanges counts on.
void writeRange(PsdFileStruct& psd, const BlendRange& r)
{
    for (uint8_t v : {r.SrcMinBeg, r.SrcMinEnd, r.SrcMaxBeg, r.SrcMaxEnd, r.DstMinBeg, r.DstMinEnd,
                      r.DstMaxBeg, r.DstMaxEnd})
        psd.WriteUInt8(v);
}

// The file stores top, left, bottom, right, while Rect holds left, top, right, bottom. The named
// locals fix the order of the reads, and the casts keep edges left of or above the origin
// negative.
ImageInfoRecord::Rect readRect(PsdFileStruct& psd)
{
    const int32_t top = int32_t(psd.ReadUInt32());
    const int32_t left = int32_t(psd.ReadUInt32());
    const int32_t bottom = int32_t(psd.ReadUInt32());
    const int32_t right = int32_t(psd.ReadUInt32());
    return {left, top, right, bottom};
}

void writeRect(PsdFileStruct& psd, const ImageInfoRecord::Rect& r)
{
    psd.WriteUInt32(uint32_t(r[1]));
    psd.WriteUInt32(uint32_t(r[0]));
    psd.WriteUInt32(uint32_t(r[3]));
    psd.WriteUInt32(uint32_t(r[2]));
}

} // namespace

int32_t PsdChannelKind(uint32_t colorModel, int16_t id)
{
    switch (id) {
    case -3:
        return 16;
    case -2:
        return 14;
    case -1:
        return TransparencyId;
    default:
        break;
    }
    // Other negative ids must stop here: the upper-bound tests below would accept them, and -4 in
    // RGB would come out as -2.
    if (id < 0)
        return 0;
    // The ranges do not overlap: 1 for gray, 2 to 4 for RGB, 5 to 8 for CMYK, 9 to 11 for Lab.
    // CMYK id 3 gives 8, and WriteChannelImageData recognises inks by the range 5 to 8.
    switch (colorModel) {
    case 1:
        return id == 0 ? 1 : 0;
    case 2:
        return id <= 2 ? 2 + id : 0;
    case 3:
        return id <= 3 ? 5 + id : 0;
    case 4:
        return id <= 2 ? 9 + id : 0;
    default:
        return 0;
    }
}

void PsdFileStruct::ReadLayerAndMaskInfo(uint64_t position)
{
    seekTo(*this, position);
    const int width = LengthWidth();
    const uint64_t length = width == 8 ? ReadUInt64() : ReadUInt32();
    m_imageDataPos = CheckedSectionEnd(position, uint64_t(width), length);
    if (length == 0)
        return;
    const uint64_t sectionEnd = m_imageDataPos;
    const uint64_t infoLength = width == 8 ? ReadUInt64() : ReadUInt32();
    const uint64_t infoStart = uint64_t(GetPos());
    if (infoLength > sectionEnd - infoStart)
        ThrowReadError();
    if (infoLength != 0) {
        // A length of 2 has room for the layer count alone, so it does not count as layer
        // information.
        m_hasLayerInfo = m_hasLayerInfo || infoLength > 2;
        // ReadLayerInfo appends, so this index marks where its records begin; ReadLayerChannels
        // must take just those, as the data at the stream position belong to them.
        const size_t first = m_layerRecords.size();
        ReadLayerInfo();
        ReadLayerChannels(first);
        // Channel data that the records place past their layer information belong to nothing.
        if (uint64_t(GetPos()) > infoStart + infoLength)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        seekTo(*this, infoStart + infoLength);
    }
    if (sectionEnd - uint64_t(GetPos()) >= 4) {
        // The global mask information is passed over by its length. The sum is made in 64 bits, so
        // a huge length cannot wrap back into the section.
        const uint32_t global = ReadUInt32();
        const uint64_t blocksStart = uint64_t(GetPos()) + global;
        if (blocksStart < sectionEnd) {
            seekTo(*this, blocksStart);
            ReadGlobalTaggedBlocks(int64_t(sectionEnd - blocksStart));
        }
    }
    // Layers of 16 and 32 bits stand in the blocks after an empty layer information.
    m_hasLayerInfo = m_hasLayerInfo || !m_layerRecords.empty();
    // The groups are built once, after both places that can add records have been read.
    if (!m_layerRecords.empty())
        BuildGroupStructure();
}

// Reads the records alone and leaves the stream at the first channel's data, where
// ReadLayerChannels must continue. The result is the number of bytes read, count included.
int64_t PsdFileStruct::ReadLayerInfo()
{
    const int64_t start = GetPos();
    const int16_t count = int16_t(ReadUInt16());
    // INT16_MIN has no positive counterpart in 16 bits and is taken as no layers, like zero.
    if (count == 0 || count == INT16_MIN)
        return 2;
    // Writers negate the count when the merged image's first extra channel is its transparency.
    if (count < 0)
        m_negativeLayerCount = true;
    const int n = std::abs(int(count));
    const bool wide = m_version == 2;
    for (int k = 0; k < n; ++k) {
        ImageInfoRecord record;
        record.LayerId = uint32_t(k);
        record.Bounds = readRect(*this);
        record.Position = {record.Bounds[0], record.Bounds[1]};
        const uint16_t channels = ReadUInt16();
        bool transparency = false;
        // Entries keep the file's order, and one with an unknown id (kind 0) stays too: the
        // channel data carry no ids, so order and lengths are the only way to find each channel.
        for (uint16_t c = 0; c < channels; ++c) {
            ChannelInfo info;
            info.PsdId = int16_t(ReadUInt16());
            info.ChannelId = PsdChannelKind(m_colorModel, info.PsdId);
            info.DataLength = wide ? ReadUInt64() : ReadUInt32();
            transparency = transparency || info.ChannelId == TransparencyId;
            record.Channels.push_back(info);
        }
        if (!transparency)
            record.Locks = 5;
        // The channel data follow the last record: without this record's end they cannot be found.
        if (ReadUInt32() != Sig8BIM)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Damaged file!"));
        record.BlendMode = BlendModeFromKey(ReadUInt32());
        record.Opacity = float(ReadUInt8() / 255.0);
        record.Clipping = ReadUInt8();
        record.PsdFlags = ReadUInt8();
        if ((record.PsdFlags & 0x18) != 0x18)
            record.NameSource = PsdKey("layr");
        // This adds to the value set for a missing transparency channel: 5 stays 5, and 0 would
        // become 4.
        if (record.PsdFlags & 1)
            record.Locks |= 4;
        // The sense is inverted: a clear bit in the file sets the bit in Flags. The mask flag
        // below is treated the same way.
        if (!(record.PsdFlags & 2))
            record.Flags |= 1;
        ReadUInt8();
        const uint32_t extra = ReadUInt32();
        const int64_t extraStart = GetPos();
        // The lengths inside the extra data are held to it: extra data that runs past the file
        // would let a mask, a range list or a block claim gigabytes that no byte backs.
        if (int64_t(extra) > GetSize() - extraStart)
            ThrowReadError();
        const int64_t extraEnd = extraStart + int64_t(extra);
        // Clamped at zero, so a position past the end reads as nothing left and the length tests
        // below fail cleanly.
        const auto left = [&] { return std::max<int64_t>(extraEnd - GetPos(), 0); };

        // Every length inside the extra data is held to what the extra data still has.
        if (left() >= 4) {
            const uint32_t mask = ReadUInt32();
            // Fixed before the fields are read, so the seek below also skips what follows them: of
            // 20 bytes, 18 are used and 2 passed over.
            const int64_t maskEnd = GetPos() + std::min<int64_t>(mask, left());
            // Fewer than 18 bytes cannot hold the rectangle, colour and flags: no mask.
            if (mask >= 18 && int64_t(mask) <= left()) {
                record.MaskBounds = readRect(*this);
                record.MaskDefaultColor = ReadUInt8();
                record.MaskFlags = ReadUInt8();
                if (!(record.MaskFlags & 1))
                    record.Flags |= 2;
            }
            seekTo(*this, uint64_t(maskEnd));
        }
        if (left() >= 4) {
            const uint32_t ranges = uint32_t(std::min<int64_t>(ReadUInt32(), left()));
            const int64_t rangesEnd = GetPos() + ranges;
            if (ranges >= 8) {
                readRange(*this, record.GrayBlendRange);
                // A length of 40 is five ranges, the gray one and four more; a length that is no
                // multiple of 8 yields the gray one alone. For fewer than five further ranges the
                // list is not resized, so the loop relies on a new record already holding enough
                // entries.
                if (ranges % 8 == 0) {
                    const size_t more = ranges / 8 - 1;
                    if (more >= 5)
                        record.ChannelBlendRanges.resize(more);
                    for (size_t i = 0; i < more; ++i)
                        readRange(*this, record.ChannelBlendRanges[i]);
                }
            }
            seekTo(*this, uint64_t(rangesEnd));
        }
        QByteArray pascal;
        if (left() >= 1) {
            const uint8_t nameLength = ReadUInt8();
            // The length byte and the name together fill a multiple of 4, and this is what remains
            // after the length byte. A name of 5 gives 8 - 1 = 7 bytes, an empty one 4 - 1 = 3.
            const int64_t padded = ((int64_t(nameLength) + 4) & ~int64_t(3)) - 1;
            const QByteArray stored = ReadByteArray(std::min(padded, left()));
            // A type other than 0 also keeps ReadLayerChannels from deferring the channels of this
            // record.
            if (stored.startsWith("</Layer group>"))
                record.SectionType = 3;
            pascal = stored.left(nameLength);
        }
        ReadLayerTaggedBlocks(record, uint32_t(k), left(), !transparency, pascal);
        // Whatever the blocks consumed, the next record starts after this one's extra data.
        seekTo(*this, uint64_t(extraEnd));
        // Added last, so a record whose reading throws never enters the list.
        m_layerRecords.push_back(std::move(record));
    }
    return GetPos() - start;
}

int64_t PsdFileStruct::ReadGlobalTaggedBlocks(int64_t remaining)
{
    int64_t total = 0;
    while (total < remaining) {
        // 12 bytes is the smallest header: signature, key and a 4-byte length.
        if (remaining - total < 12)
            return total;
        const uint32_t signature = ReadUInt32();
        if (signature != Sig8BIM && signature != Sig8B64)
            return total + 4;
        const uint32_t key = ReadUInt32();
        // The width depends on the key as well as the version; a wrong choice would misread the
        // length and lose every block after it.
        const bool wide = m_version == 2 && wideGlobalKey(key);
        const uint64_t length = wide ? ReadUInt64() : ReadUInt32();
        const int64_t header = wide ? 16 : 12;
        const uint64_t room = uint64_t(std::max<int64_t>(remaining - total - header, 0));
        // A block longer than the section ends the blocks.
        if (length > room)
            return remaining;
        // Lengths round up to 4, but a last block may lack its padding: 5 bytes take 8, or 6 if
        // only 6 are left.
        const uint64_t padded = std::min<uint64_t>((length + 3) & ~uint64_t(3), room);
        const int64_t start = GetPos();
        total += header + int64_t(padded);
        if (key == PsdKey("Lr16") || key == PsdKey("Lr32")) {
            const size_t first = m_layerRecords.size();
            ReadLayerInfo();
            ReadLayerChannels(first);
        }
        // Blocks with other keys are skipped by this seek, and deep layers that end early or late
        // are brought back to the block's end.
        seekTo(*this, uint64_t(start) + padded);
    }
    return total;
}

// Reserves a zero length and returns its position, to be handed to patchLength with the same
// width.
int64_t PsdFileStruct::startLength(int width)
{
    const int64_t position = GetPos();
    width == 8 ? WriteUInt64(0) : WriteUInt32(0);
    return position;
}

// Returns to where the stream stood, so that the caller goes on writing behind the finished part.
void PsdFileStruct::patchLength(int64_t position, uint64_t length, int width)
{
    const int64_t end = GetPos();
    if (!Seek(position))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    width == 8 ? WriteUInt64(length) : WriteUInt32(uint32_t(length));
    if (!Seek(end))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
}

int64_t PsdFileStruct::WriteLayerAndMaskInfo()
{
    const int width = LengthWidth();
    const int64_t position = startLength(width);
    const int64_t info = WriteLayerInfo();
    // An empty global mask information. It has to stand even when nothing follows, because the
    // reader expects it before the tagged blocks.
    WriteUInt32(0);
    const int64_t high = WriteHighDepthLayerBlock();
    // Without layers and with 4-byte lengths, info is 4 and high is 0: the section stores 8 and
    // the method returns 12, its own length field included.
    const int64_t length = info + 4 + high;
    patchLength(position, uint64_t(length), width);
    return width + length;
}

int64_t PsdFileStruct::writeLayerInfoBody(uint16_t compression)
{
    const int width = LengthWidth();
    const int64_t lengthPos = startLength(width);
    const int64_t records = WriteLayerRecords();
    int64_t channels = WriteChannelImageData(compression);
    // The padding counts into the stored length, so the reader's seek to the end passes over it:
    // 1001 bytes get three zeros and become 1004.
    while ((records + channels) % 4 != 0) {
        WriteUInt8(0);
        ++channels;
    }
    const int64_t end = GetPos();
    patchLength(lengthPos, uint64_t(records + channels), width);
    // The second pass writes the channel lengths the first pass has just learnt; every field
    // keeps its width, so the records end where they ended before.
    if (!Seek(lengthPos + width))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    WriteLayerRecords();
    if (!Seek(end))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Write error!"));
    return records + channels + width;
}

// Only 8-bit layers go here. For other depths a zero length stands in their place, and
// WriteHighDepthLayerBlock writes the layers of the deeper ones.
int64_t PsdFileStruct::WriteLayerInfo()
{
    if (m_depth != 8 || m_layerRecords.empty()) {
        startLength(LengthWidth());
        return LengthWidth();
    }
    return writeLayerInfoBody(1);
}

int64_t PsdFileStruct::WriteHighDepthLayerBlock()
{
    if (m_depth < 9 || m_layerRecords.empty())
        return 0;
    WriteUInt32(Sig8BIM);
    WriteUInt32(m_depth == 32 ? PsdKey("Lr32") : PsdKey("Lr16"));
    // The length that the body writes first doubles as the length of the block; the 8 bytes are
    // signature and key.
    return 8 + writeLayerInfoBody(3);
}

int64_t PsdFileStruct::WriteLayerRecords()
{
    const int64_t start = GetPos();
    // With the cap the negated count is -32767 at the lowest, never the INT16_MIN that
    // ReadLayerInfo takes for no layers.
    const int16_t count = int16_t(std::min<size_t>(m_layerRecords.size(), INT16_MAX));
    WriteUInt16(uint16_t(m_mergedHasTransparency ? -count : count));
    const bool wide = m_version == 2;
    for (size_t i = 0; i < size_t(count); ++i) {
        const ImageInfoRecord& record = m_layerRecords[i];
        writeRect(*this, record.Bounds);
        WriteUInt16(uint16_t(record.Channels.size()));
        for (const ChannelInfo& info : record.Channels) {
            WriteUInt16(uint16_t(info.PsdId));
            wide ? WriteUInt64(info.DataLength) : WriteUInt32(uint32_t(info.DataLength));
        }
        WriteUInt32(Sig8BIM);
        const uint32_t key = BlendKeyFromMode(record.BlendMode);
        WriteUInt32(key == PsdKey("pass") ? PsdKey("norm") : key);
        // Truncated: every byte read as byte / 255 comes back as it was.
        WriteUInt8(uint8_t(std::clamp(record.Opacity, 0.0f, 1.0f) * 255.0f));
        WriteUInt8(record.Clipping);
        WriteUInt8(record.PsdFlags);
        WriteUInt8(0);
        // This length has 4 bytes in large documents too, as ReadLayerInfo reads it.
        const int64_t extraPos = startLength(4);
        const int64_t extra = WriteLayerMaskData(record) + WriteBlendingRanges(record) +
                              WritePascalName(record.Name) + WriteLayerTaggedBlocks(record);
        patchLength(extraPos, uint64_t(extra), 4);
    }
    return GetPos() - start;
}

int64_t PsdFileStruct::WriteChannelImageData(uint16_t compression)
{
    int64_t total = 0;
    for (ImageInfoRecord& record : m_layerRecords)
        for (ChannelInfo& info : record.Channels) {
            // The channel has its entry in the record, so it still needs a place in the data: a
            // bare compression code of 2 bytes.
            if (!info.Data) {
                WriteUInt16(0);
                info.DataLength = 2;
                total += 2;
                continue;
            }
            const int type = info.Data->type();
            if (type != Zenfa::DataStorage::TypeU8 && type != Zenfa::DataStorage::TypeU16 &&
                type != Zenfa::DataStorage::TypeFloat)
                continue;
            // Only the inks are inverted; transparency and masks, with ids above 8, go out as they
            // are, as ReadChannelData expects.
            const bool ink = m_colorModel == 3 && info.ChannelId >= 5 && info.ChannelId <= 8;
            // The length covers the code, the row table and the rows, and the second
            // WriteLayerRecords stores it. Ten rows packed to 300 bytes with 2-byte counts give
            // 300 + 20 + 2 = 322.
            info.DataLength = uint64_t(WriteChannelData(*info.Data, compression, ink));
            total += int64_t(info.DataLength);
        }
    return total;
}

int64_t PsdFileStruct::WriteLayerMaskData(const ImageInfoRecord& record)
{
    const ImageInfoRecord::Rect& r = record.MaskBounds;
    // Edges are compared rather than subtracted, so extreme coordinates cannot overflow.
    if (!(r[2] > r[0] && r[3] > r[1])) {
        WriteUInt32(0);
        return 4;
    }
    // 16 bytes of rectangle, colour, flags and 2 of padding make 20; the result adds the 4 of the
    // length itself.
    WriteUInt32(20);
    writeRect(*this, r);
    WriteUInt8(record.MaskDefaultColor);
    WriteUInt8(record.MaskFlags);
    WriteUInt16(0);
    return 24;
}

int64_t PsdFileStruct::WriteBlendingRanges(const ImageInfoRecord& record)
{
    // Five ranges of 8 bytes, whatever the record holds: missing channel ranges are filled with
    // defaults and those past the fourth are left out.
    WriteUInt32(40);
    writeRange(*this, record.GrayBlendRange);
    for (size_t i = 0; i < 4; ++i)
        writeRange(*this, i < record.ChannelBlendRanges.size() ? record.ChannelBlendRanges[i] : BlendRange());
    return 44;
}

int64_t PsdFileStruct::WritePascalName(const QString& name)
{
    // The length has one byte, hence the cut at 255. Padding counts that byte, as the reader does:
    // 5 bytes of name take 8 in all, an empty name 4.
    const QByteArray bytes = name.toLocal8Bit().left(255);
    WriteUInt8(uint8_t(bytes.size()));
    WriteData(bytes.constData(), bytes.size());
    int64_t total = 1 + bytes.size();
    while (total % 4 != 0) {
        WriteUInt8(0);
        ++total;
    }
    return total;
}

} // namespace Zenfa::Document::FileFormat
