/*
 * Stores pixel planes, channels and selections as records and reads them back, channels in the
 * current and an older form. A plane is saved as its channel set, the channel records and a block
 * directory with their sizes; a selection follows the same pattern with its fields and mask. Tile
 * pixels stay out of the record: RegisterTile supplies a number on saving, and LoadTile takes that
 * number on loading. Loading a plane or selection reads the directory, rewinds the window, and
 * passes the channel blocks to ReadChannelRecord through windows of their own.
 */
#include "formats/native/ZenfaRecords.h"

#include "document/Selection.h"
#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/ZenfaContainer.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLoadContext.h"
#include "formats/native/ZenfaReadBounds.h"
#include "formats/native/ZenfaTileStore.h"
#include "formats/native/ZenfaValues.h"
#include "frame/ProgressData.h"
#include "imagebridge/ImageBridge.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <QImage>

#include <algorithm>
#include <cstring>
#include <vector>

namespace Zenfa::Document::FileFormat::Native {

using Zenfa::DataStorage::ChannelSet;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::DataStorage::ProgressData;

namespace {

// Marks a record of the current form that holds one value. WriteChannel stores 0 in the same
// place, and the reader takes any byte but this one as the start of a list of tile numbers.
constexpr uint8_t kUniformForm = 77;

// Reverses the value's bytes when the stream is not little-endian. The copy goes into a 256-byte
// buffer, so size must not exceed 256; WriteUniformChannel clamps it.
void writeValueBytes(BaseReadWrite& stream, const uint8_t* value, uint32_t size)
{
    uint8_t bytes[256];
    std::memcpy(bytes, value, size);
    if (!stream.IsLittleEndian())
        std::reverse(bytes, bytes + size);
    stream.WriteData(bytes, size);
}

// Tiles are 64 by 64, and a partly covered edge tile counts whole: 65 by 64 pixels give 2 * 1 = 2
// tiles. Widening to 64 bits before adding 63 keeps sizes near the 32-bit limit from wrapping.
uint64_t tileCountOf(uint32_t width, uint32_t height)
{
    return ((uint64_t(width) + 63) / 64) * ((uint64_t(height) + 63) / 64);
}

} // namespace

// Gathers seven bits from each byte until one comes without its top bit: 0xAC 0x02 gives 44 + (2
// << 7) = 300.
uint32_t ReadTileNumber(BaseReadWrite& stream)
{
    uint64_t value = 0;
    for (int shift = 0;; shift += 7) {
        const uint8_t byte = stream.ReadUInt8();
        // A fifth byte carries bits 28 to 34: anything beyond bit 31 is outside every index.
        if (shift > 28)
            ThrowReadError();
        value |= uint64_t(byte & 0x7F) << shift;
        if (!(byte & 0x80))
            break;
    }
    // The fifth byte can set bits 32 to 34, which the shift test lets through. The 64-bit value
    // keeps them, so they are refused here instead of being cut off.
    if (value > 0xFFFFFFFFu)
        ThrowReadError();
    return uint32_t(value);
}

// The body runs before the test, so number 0 still takes one byte. ReadChannelRecord relies on
// that when it compares the tile count with the bytes left.
uint64_t WriteTileNumber(BaseReadWrite& stream, uint32_t number)
{
    uint64_t written = 0;
    do {
        uint8_t byte = number & 0x7F;
        number >>= 7;
        if (number)
            byte |= 0x80;
        written += uint64_t(stream.WriteUInt8(byte));
    } while (number);
    return written;
}

// Writes 4 + 4 + 1 + 1 = 10 bytes of header, then the tile numbers in index order. No count is
// stored, as the reader works it out from width and height.
uint64_t WriteChannel(ZenfaFileStruct& stream, const DataChannel& channel)
{
    const uint32_t tiles = channel.tileCount();
    if (tiles == 0)
        return 0;
    const int64_t start = stream.GetPos();
    stream.WriteUInt32(uint32_t(channel.width()));
    stream.WriteUInt32(uint32_t(channel.height()));
    stream.WriteUInt8(uint8_t(channel.type() & 0xFF));
    stream.WriteUInt8(0);
    for (uint32_t i = 0; i < tiles; ++i) {
        // The state is resolved first, so that a tile found uniform is stored as its value.
        const bool uniform = channel.isTileUniform(i);
        if (channel.type() > 0 && !uniform)
            ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Unsupported channel type!"));
        WriteTileNumber(stream, RegisterTile(stream, channel.tileAt(i)));
    }
    return uint64_t(stream.GetPos() - start);
}

// Stores the value of tile 0 for the whole channel, so the caller must already know that the
// channel is uniform; WritePlane asks isUniform first.
uint64_t WriteUniformChannel(ZenfaFileStruct& stream, const DataChannel& channel)
{
    if (channel.tileCount() == 0)
        return 0;
    const int64_t start = stream.GetPos();
    stream.WriteUInt32(uint32_t(channel.width()));
    stream.WriteUInt32(uint32_t(channel.height()));
    stream.WriteUInt8(uint8_t(channel.type() & 0xFF));
    stream.WriteUInt8(kUniformForm);
    uint8_t value[256] = {};
    channel.tileValue(0, value);
    // Every element type, user types included, stores the value's bytes as the reader takes them.
    writeValueBytes(stream, value, std::min<uint32_t>(channel.elementSize(), sizeof value));
    return uint64_t(stream.GetPos() - start);
}

uint64_t WritePlane(ZenfaFileStruct& stream, const PixelPlane& plane)
{
    const ChannelSet set = plane.channels(PixelPlane::AllChannels);
    if (set == 0)
        return 0;
    // The channels are checked before the first byte is written, so a return of 0 leaves no
    // partial record in the stream.
    for (uint32_t id = 1; id < PixelPlane::SlotCount; ++id) {
        const DataChannel* channel = (set & (1u << id)) ? plane.channel(id) : nullptr;
        // The reader refuses a plane record without its channel records.
        if ((set & (1u << id)) && (!channel || channel->tileCount() == 0))
            return 0;
    }
    const int64_t start = stream.GetPos();
    stream.WriteUInt32(set);
    std::vector<BlockDirectoryItem> items;
    for (uint32_t id = 1; id < PixelPlane::SlotCount; ++id) {
        if (!(set & (1u << id)))
            continue;
        const DataChannel& channel = *plane.channel(id);
        uint8_t value[256];
        const uint64_t size =
            channel.isUniform(value) ? WriteUniformChannel(stream, channel) : WriteChannel(stream, channel);
        // The item holds the block's kind and size but no channel id. The ascending order of the
        // ids is what lets ReadPlane match blocks to channels.
        items.push_back({ChannelBlock, size});
    }
    WriteBlockDirectory(stream, items);
    return uint64_t(stream.GetPos() - start);
}

// Reads the header, decides whether the record is uniform, checks the sizes and only then fills a
// local channel. recordBytes counts only for the older form, so ReadChannel passes 0.
int64_t ReadChannelRecord(BaseReadWrite& stream, ZenfaLoadContext& tiles, DataChannel& out,
                          ProgressData* progress, bool currentForm, uint64_t recordBytes)
{
    const uint32_t width = stream.ReadUInt32();
    const uint32_t height = stream.ReadUInt32();
    const int type = int8_t(stream.ReadUInt8());
    bool uniform = false;
    if (currentForm)
        uniform = stream.ReadUInt8() == kUniformForm;
    if (type < -4)
        ThrowDamagedFile();
    // Negative types give powers of two: -1 is 1 byte, -3 is 1 << 2 = 4 and -4 is 8. A positive
    // type is itself the size, at most 127 after the signed cast, which fits the 256-byte value
    // buffer.
    const uint32_t size = type < 0 ? 1u << (-type - 1) : uint32_t(type);
    // Without a form byte the length decides. The header takes 4 + 4 + 1 = 9 bytes, so a 13-byte
    // record of type -3 leaves exactly one 4-byte value. The test for at least 9 keeps the
    // subtraction from wrapping, and type 0 is left out because its size of 0 would match a bare
    // header.
    if (!currentForm)
        uniform = type != 0 && recordBytes >= 9 && recordBytes - 9 == size;
    // Nothing is made before the claimed size is known to fit the limit and the record. The limit
    // counts whole tiles, so it also bounds a uniform record, whose tiles cost no bytes.
    CheckImageSize(width, height);
    const uint64_t count = tileCountOf(width, height);
    // A tile number takes at least one byte, so a count above the bytes left cannot be true.
    if (!uniform && count > BytesLeft(stream))
        ThrowFileFormatError(QT_TRANSLATE_NOOP("FileFormat", "Read beyond of file!"));
    DataChannel channel(Zenfa::ISize(int32_t(width), int32_t(height)), type);
    ProgressSteps steps(progress, uniform ? 1 : int32_t(count));
    int64_t end = stream.GetPos();
    if (uniform) {
        uint8_t value[256] = {};
        ReadElementValue(stream, type, value);
        end = stream.GetPos();
        channel.fillRect(channel.rect(), value, sizeof value);
        StepProgress(steps);
    } else {
        // The numbers are read in one pass before any tile moves the device: a number that is
        // cut short fails the record before its tiles are loaded. (count is bounded by the
        // record's bytes above.)
        std::vector<uint32_t> numbers(static_cast<size_t>(count));
        for (uint32_t& number : numbers)
            number = ReadTileNumber(stream);
        // Loading tiles can move the device, so the place after the last number is kept for the
        // seek below and for the return value.
        end = stream.GetPos();
        for (uint32_t i = 0; i < uint32_t(count); ++i) {
            LoadTile(tiles, channel, i, numbers[i]);
            StepProgress(steps);
        }
        if (end < stream.GetSize())
            stream.Seek(end);
    }
    out.swap(channel);
    return end;
}

void ReadChannel(BaseReadWrite& window, ZenfaLoadContext& tiles, DataChannel& out, ProgressData* progress)
{
    ReadChannelRecord(window, tiles, out, progress, true, 0);
}

// The bytes left in the window serve as the record's length, so the window must end where the
// record ends; a wider one would upset the uniform test.
void ReadChannelV1(BaseReadWrite& window, ZenfaLoadContext& tiles, DataChannel& out, ProgressData* progress)
{
    ReadChannelRecord(window, tiles, out, progress, false, BytesLeft(window));
}

// The directory is read first, because the set alone does not tell where the channel blocks lie or
// which form they have.
void ReadPlane(BaseReadWrite& window, ZenfaLoadContext& tiles, PixelPlane& out, ProgressData* progress)
{
    const BlockDirectory directory = ReadBlockDirectory(window);
    if (!window.Seek(0))
        ThrowDamagedFile();
    const ChannelSet set = window.ReadUInt32();
    const int bits = __builtin_popcount(set);
    if (set == 0 || bits > 30)
        ThrowDamagedFile();
    // Entry starts count from the end of the set, not from the start of the window, so base is 4
    // here.
    const uint64_t base = uint64_t(window.GetPos());
    ProgressSteps steps(progress, 0);
    PixelPlane plane;
    const DataChannel* first = nullptr;
    size_t next = 0;
    for (uint32_t id = 0; id <= 30; ++id) {
        if (!(set & (1u << id)))
            continue;
        // Blocks of other kinds are passed over, and next never moves back. With bits 1 and 3 set,
        // the first channel block becomes channel 1 and the second channel 3; a set bit without a
        // block left is damage.
        while (next < directory.size() && directory[next].id != ChannelBlockV1 &&
               directory[next].id != ChannelBlock)
            ++next;
        if (next == directory.size())
            ThrowDamagedFile();
        const BlockDirectoryEntry& entry = directory[next++];
        // The channels share the progress equally: with 4 bits set, 0.25 for each.
        if (progress)
            progress->setNextWeight(1.0 / bits);
        BlockFileStruct block(window, base + entry.start, entry.size);
        DataChannel channel;
        if (entry.id == ChannelBlockV1)
            ReadChannelV1(block, tiles, channel, progress);
        else
            ReadChannel(block, tiles, channel, progress);
        // The channels of one plane share its size and element type.
        if (first && (first->size() != channel.size() || first->type() != channel.type()))
            ThrowDamagedFile();
        plane.setChannel(id, channel);
        // Points into the plane, since the local channel ends with this pass of the loop.
        first = plane.channel(id);
    }
    out.swap(plane);
}

// The mask goes through WriteChannel even when it is uniform. A mask without tiles gets no
// directory entry, and on reading the selection is then given no mask.
uint64_t WriteSelection(ZenfaFileStruct& stream, Zenfa::Document::Selection& selection)
{
    const int64_t start = stream.GetPos();
    WriteUtf16String(stream, selection.Name());
    stream.WriteUInt32(selection.Flags());
    stream.WriteUInt32(uint32_t(selection.Offset().x));
    stream.WriteUInt32(uint32_t(selection.Offset().y));
    const Zenfa::IRect bounds = selection.Bounds();
    stream.WriteUInt32(uint32_t(bounds.left));
    stream.WriteUInt32(uint32_t(bounds.top));
    stream.WriteUInt32(uint32_t(bounds.width()));
    stream.WriteUInt32(uint32_t(bounds.height()));
    std::vector<BlockDirectoryItem> items;
    if (selection.Mask()) {
        const uint64_t size = WriteChannel(stream, *selection.Mask());
        if (size > 0)
            items.push_back({ChannelBlock, size});
    }
    WriteBlockDirectory(stream, items);
    return uint64_t(stream.GetPos() - start);
}

void ReadSelection(BaseReadWrite& window, ZenfaLoadContext& tiles, Zenfa::Document::Selection& out)
{
    const BlockDirectory directory = ReadBlockDirectory(window);
    if (!window.Seek(0))
        ThrowDamagedFile();
    const QString name = ReadUtf16String(window);
    const uint32_t flags = window.ReadUInt32();
    const int32_t offsetX = int32_t(window.ReadUInt32());
    const int32_t offsetY = int32_t(window.ReadUInt32());
    int32_t rect[4];
    for (int32_t& v : rect)
        v = int32_t(window.ReadUInt32());
    const uint64_t base = uint64_t(window.GetPos());
    DataChannel::shared_ptr_t mask;
    // The current form wins if both are present. Which of the two was found also picks the reader
    // below, as the older record has no form byte.
    const BlockDirectoryEntry* entry = FindBlock(directory, ChannelBlock);
    const bool current = entry != nullptr;
    if (!entry)
        entry = FindBlock(directory, ChannelBlockV1);
    if (entry) {
        BlockFileStruct block(window, base + entry->start, entry->size);
        mask = DataChannel::shared_ptr_t(new DataChannel());
        if (current)
            ReadChannel(block, tiles, *mask, nullptr);
        else
            ReadChannelV1(block, tiles, *mask, nullptr);
        // A selection is an 8-bit mask.
        if (mask->type() != Zenfa::DataStorage::TypeU8)
            ThrowDamagedFile();
    }
    // The selection is changed only from here on, after the fields and the mask have been read and
    // the mask's type checked.
    out.SetName(name);
    // Only the lowest stored flag bit is used, although WriteSelection stores the whole flags
    // value.
    out.SetStored(flags & 1);
    out.SetOffset(Zenfa::IPoint(offsetX, offsetY));
    if (mask) {
        out.SetMask(mask);
        QImage thumbnail;
        if (channelToQImage(thumbnail, *mask, Qt::white, 256))
            out.SetThumbnail(thumbnail, QString());
    }
    // x, y, width and height; the far edges wrap as 32-bit values rather than overflow.
    out.SetBounds(Zenfa::IRect(rect[0], rect[1], int32_t(uint32_t(rect[0]) + uint32_t(rect[2])),
                               int32_t(uint32_t(rect[1]) + uint32_t(rect[3]))),
                  true);
}

} // namespace Zenfa::Document::FileFormat::Native
