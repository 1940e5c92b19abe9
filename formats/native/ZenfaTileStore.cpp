/*
 * Stores channel tiles as numbered records and loads them back. On writing, tiles are registered
 * first and then written in the order of their numbers, grouped into blocks by codec. On reading,
 * the blocks are noted first, record positions are found by walking the lengths, and each record
 * is decoded at its first use and shared from a cache after that. No number is stored with a
 * record: its place in the sequence is its number, so neither side may reorder blocks or records.
 */
#include "formats/native/ZenfaTileStore.h"

#include "formats/FileFormatError.h"
#include "formats/FileFormatHelpers.h"
#include "formats/native/BlockFileStruct.h"
#include "formats/native/ZenfaCodecKinds.h"
#include "formats/native/ZenfaContainer.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaIds.h"
#include "formats/native/ZenfaLoadContext.h"
#include "formats/native/ZenfaReadBounds.h"
#include "pixels/DataTypes.h"

#include <algorithm>
#include <cstring>

namespace Zenfa::Document::FileFormat::Native {

using Zenfa::DataStorage::ChannelTile;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::ProgressData;

namespace {

constexpr int32_t kTileElements = ChannelTile::kElements;

void reverseBytes(uint8_t* bytes, uint32_t n)
{
    std::reverse(bytes, bytes + n);
}

// Only an untested tile is asked through state(), where anything but Mixed counts as uniform; a
// known state is compared directly. The cast is needed because these calls are not const.
bool tileIsUniform(const ChannelTile* tile)
{
    auto* t = const_cast<ChannelTile*>(tile);
    const uint32_t raw = t->rawState();
    if (raw == ChannelTile::Untested)
        return t->state() != ChannelTile::Mixed;
    return raw == ChannelTile::Uniform;
}

// A reader count on a tile for the length of an encode.
struct TileReadLock {
    // Not an owning pointer: the tile must stay alive until the lock is gone.
    ChannelTile* tile;
    explicit TileReadLock(const ChannelTile* t) : tile(const_cast<ChannelTile*>(t)) { tile->lock(0); }
    ~TileReadLock() { tile->unlock(0); }
};

} // namespace

// Reads one element in the stream's byte order. The caller provides room for it: up to 8 bytes for
// the scalar types -1 to -4, and as many bytes as the type's number for a positive type. Zero and
// types below -4 are refused as damaged.
void ReadElementValue(BaseReadWrite& stream, int type, uint8_t* out)
{
    switch (type) {
    case -1:
        out[0] = stream.ReadUInt8();
        break;
    case -2: {
        const uint16_t v = stream.ReadUInt16();
        std::memcpy(out, &v, 2);
        break;
    }
    case -3: {
        const float v = stream.ReadFloat();
        std::memcpy(out, &v, 4);
        break;
    }
    case -4: {
        const double v = stream.ReadDouble();
        std::memcpy(out, &v, 8);
        break;
    }
    default: {
        if (type <= 0)
            ThrowDamagedFile();
        const uint32_t size = uint32_t(type);
        // The size is compared with what is left before reading, so a short stream fails without a
        // partial value.
        if (size > BytesLeft(stream) || stream.ReadData(out, size) != int64_t(size))
            ThrowReadError();
        // Raw bytes are turned to little-endian order: 01 02 03 from a big-endian stream becomes
        // 03 02 01. The scalar cases need no such step, as their read calls deal with the order.
        if (!stream.IsLittleEndian())
            std::reverse(out, out + size);
        break;
    }
    }
}

// Gives a tile the number that stands for it in the file. The same tile gets the same number
// again, so content shared between channels is written once. The number is the index in the list,
// which must therefore only grow at its end.
uint32_t RegisterTile(ZenfaFileStruct& stream, const ChannelTile* tile)
{
    const auto found = stream.tileMap.find(tile);
    if (found != stream.tileMap.end())
        return found->second;
    const uint32_t number = uint32_t(stream.tileList.size());
    stream.tileMap.emplace(tile, number);
    // The codec in force at registration is kept with the tile, because the data is written later,
    // when another codec may be selected.
    stream.tileList.push_back(
        {Zenfa::DataStorage::TileRef(const_cast<ChannelTile*>(tile)), CodecKindOf(stream.GetCodec().get())});
    return number;
}

// A record is a 16-bit length and its payload. A length equal to the element size means one value
// for the whole tile; otherwise the payload is coded. A uniform float tile thus takes 6 bytes: the
// length 4 and one value. Returns the bytes of the record, length included.
uint64_t WriteTileRecord(BaseReadWrite& stream, const ChannelTile* tile)
{
    const int64_t start = stream.GetPos();
    const uint32_t size = tile->elementSize();
    // Final for a uniform tile; for a mixed one it only holds the place until the coded length is
    // known.
    stream.WriteUInt16(uint16_t(size));
    if (tileIsUniform(tile)) {
        // The value's bytes in the stream's order, as the reader takes them for every element
        // type, user types included.
        uint8_t value[256] = {};
        tile->value(value);
        if (!stream.IsLittleEndian())
            reverseBytes(value, size);
        stream.WriteData(value, size);
        return 2 + uint64_t(size);
    }
    // Stays 0 for element sizes without a coded form, which leaves a record of just the length 0
    // that still takes up its number.
    int64_t encoded = 0;
    {
        TileReadLock lock(tile);
        const void* data = tile->data();
        switch (size) {
        case 1:
            encoded = stream.EncodeUInt8(static_cast<const uint8_t*>(data), kTileElements);
            break;
        case 2:
            encoded = stream.EncodeUInt16(static_cast<const uint16_t*>(data), kTileElements);
            break;
        case 4:
            encoded = stream.EncodeFloat(static_cast<const float*>(data), kTileElements);
            break;
        case 8:
            encoded = stream.EncodeDouble(static_cast<const double*>(data), kTileElements);
            break;
        default:
            // Other element sizes have no coded form.
            break;
        }
    }
    // The length is known only after encoding, so it is filled in afterwards. With the record at
    // 100 and 500 coded bytes, the end is 602: the length goes to 100 and the stream returns to
    // 602. Without that return the next record would overwrite this payload.
    const int64_t end = stream.GetPos();
    stream.Seek(start);
    stream.WriteUInt16(uint16_t(encoded & 0xFFFF));
    stream.Seek(end);
    return 2 + uint64_t(encoded & 0xFFFF);
}

// Writes the registered tiles in list order and adds one directory item for each run of equal
// codec kinds. Kinds 1, 1, 2, 1 give three blocks, since sorting them together would change the
// tile numbers.
void WriteTileDataBlocks(ZenfaFileStruct& stream, std::vector<BlockDirectoryItem>& items,
                         ProgressData* progress)
{
    ProgressSteps steps(progress, int32_t(std::min<size_t>(stream.tileList.size(), INT32_MAX)));
    uint32_t runKind = 0;
    // Zero means that no run is open. The kind byte counts as the first byte, so a run of two
    // uniform float tiles has 1 + 6 + 6 = 13 bytes.
    uint64_t runBytes = 0;
    for (const ZenfaFileStruct::TileEntry& entry : stream.tileList) {
        if (runBytes > 0 && entry.codecKind != runKind) {
            items.push_back({TileDataBlock, runBytes});
            runBytes = 0;
        }
        if (runBytes == 0) {
            // Every run starts with a fresh codec of its kind.
            SelectCodec(stream, entry.codecKind);
            stream.WriteUInt8(uint8_t(entry.codecKind));
            runKind = entry.codecKind;
            runBytes = 1;
        }
        runBytes += WriteTileRecord(stream, entry.tile.get());
        StepProgress(steps);
    }
    // The loop closes a run only when the kind changes, so the last one is closed here; with no
    // tiles at all, no block is listed.
    if (runBytes > 0)
        items.push_back({TileDataBlock, runBytes});
}

// Notes the tile blocks in directory order, which fixes the tile numbers, and scans the records at
// once only if whole is set. Otherwise LoadTile extends the index as far as each number needs.
void BuildTileIndex(ZenfaLoadContext& context, const BlockDirectory& directory, uint64_t base, bool whole)
{
    // Blocks of a sound file do not overlap: sizes that wrap their starts around to scan the
    // same bytes again are refused before they cost more than the stream's length.
    const uint64_t streamSize = uint64_t(std::max<int64_t>(context.stream->GetSize(), 0));
    uint64_t scanned = 0;
    for (const BlockDirectoryEntry& entry : directory) {
        if ((entry.id != TileDataBlock && entry.id != LegacyTileDataBlock) || entry.size == 0)
            continue;
        BlockFileStruct window(*context.stream, base + entry.start, entry.size);
        scanned += window.Length();
        if (scanned > streamSize)
            ThrowDamagedFile();
        // A current block opens with its codec kind; a legacy block has no such byte and uses one
        // fixed codec. The first record of a block at 1000 is therefore at 1001 or at 1000.
        const uint32_t kind = entry.id == TileDataBlock ? window.ReadUInt8() : uint32_t(ZipPredCodec);
        context.pendingTileBlocks.push_back(
            {window.Start(), window.Length(), uint64_t(window.GetPos()) + window.Start(), kind});
    }
    if (whole) {
        IndexTilesUpTo(context, UINT32_MAX);
        // Every record is loaded at most once: the cache never grows past the index.
        context.cachedType.reserve(context.tileIndex.size());
    }
}

// Extends the index until it holds the number or the blocks run out, so the caller has to check
// the size afterwards. Payloads are skipped, not decoded. With three records known and number 5
// wanted, it adds 3, 4 and 5 and stops at size 6.
void IndexTilesUpTo(ZenfaLoadContext& context, uint32_t number)
{
    while (context.tileIndex.size() <= number &&
           context.nextPendingTileBlock < context.pendingTileBlocks.size()) {
        ZenfaLoadContext::PendingTileBlock& block = context.pendingTileBlocks[context.nextPendingTileBlock];
        BlockFileStruct window(*context.stream, block.start, block.length);
        // Resumes where the last call stopped in this block; the stored position is absolute,
        // while the window counts from its own start.
        if (!window.Seek(int64_t(block.next - block.start)))
            ThrowReadError();
        for (;;) {
            // The entry points at the length field, which the loader reads again to tell uniform
            // from coded records.
            context.tileIndex.push_back({uint64_t(window.GetPos()) + window.Start(), block.codecKind});
            const uint16_t n = window.ReadUInt16();
            // A skip that fails ends the block, and the record just entered stays in the index as
            // its last.
            if (!window.Skip(n)) {
                ++context.nextPendingTileBlock;
                break;
            }
            if (context.tileIndex.size() > number) {
                block.next = uint64_t(window.GetPos()) + window.Start();
                return;
            }
        }
    }
}

namespace {

// Reads one record into a channel's slot with the codec already selected by the caller. The
// channel's type decides how the bytes are understood, since the record itself names none.
void readRecordIntoSlot(ZenfaLoadContext& context, DataChannel& channel, uint32_t slot,
                        const ZenfaLoadContext::TileIndexEntry& entry)
{
    BaseReadWrite& stream = *context.stream;
    // Records are mostly read in file order: the device is moved only when it is elsewhere.
    if (stream.GetPos() != int64_t(entry.position) && !stream.Seek(int64_t(entry.position)))
        ThrowReadError();
    const uint16_t n = stream.ReadUInt16();
    const int type = channel.type();
    const uint32_t size = channel.elementSize();
    ++context.recordsRead;
    // A length equal to the element size marks a uniform tile, as the writer lays it down.
    if (n == size) {
        if (type < -4)
            return; // no element of such a type: the tile stays as it is
        uint8_t value[256] = {};
        ReadElementValue(stream, type, value);
        channel.setTileValue(slot, value);
        return;
    }
    if (type > 0 || type < -4)
        return; // no coded form: nothing is read
    // The decode writes every element of the tile, or the record fails and the channel with it:
    // nothing of the slot's old content is kept.
    DataChannel::TileReadWrite writer(&channel, slot, DataChannel::TileReadWrite::QuickCheck,
                                      DataChannel::TileReadWrite::OverwriteContent);
    int64_t got = 0;
    switch (type) {
    case -1:
        got = stream.DecodeUInt8(writer.elements<uint8_t>(), kTileElements);
        break;
    case -2:
        got = stream.DecodeUInt16(writer.elements<uint16_t>(), kTileElements);
        break;
    case -3:
        got = stream.DecodeFloat(writer.elements<float>(), kTileElements);
        break;
    // Only -4 can reach this case, because other types have returned before the switch.
    default:
        got = stream.DecodeDouble(writer.elements<double>(), kTileElements);
        break;
    }
    // A tile is complete or refused: fewer elements than a full tile is a read error.
    if (got < kTileElements)
        ThrowReadError();
}

} // namespace

// Puts the tile of this number into the slot, from the cache if it was loaded before, otherwise
// from the stream. The cache is filled only after a successful read, so a failed record leaves no
// entry behind.
void LoadTile(ZenfaLoadContext& context, DataChannel& channel, uint32_t slot, uint32_t number)
{
    if (context.isTileCached(number)) {
        const int type = context.cachedType[number];
        // One number named by channels of different element sizes cannot be one tile.
        if (Zenfa::DataStorage::elementSize(type) != channel.elementSize())
            ThrowDamagedFile();
        // The cache keeps tiles in rows; the remainder of the number is the tile's slot within its
        // row.
        channel.shareTile(slot, context.cacheRow(type, number), number % ZenfaLoadContext::CacheRowTiles);
        return;
    }
    if (number >= context.tileIndex.size())
        IndexTilesUpTo(context, number);
    // Still missing after the index was extended: the number lies past the last record.
    if (number >= context.tileIndex.size())
        ThrowReadError();
    const ZenfaLoadContext::TileIndexEntry& entry = context.tileIndex[number];
    // The codec is changed only when the kind differs from the one in force, so neighbouring
    // records of one block go on with the same codec.
    if (entry.codecKind != context.currentCodecKind) {
        context.currentCodecKind = entry.codecKind;
        SelectCodec(*context.stream, entry.codecKind);
    }
    readRecordIntoSlot(context, channel, slot, entry);
    // The index already holds this number, so its size is large enough for the entry set below.
    if (context.cachedType.size() <= number)
        context.cachedType.resize(context.tileIndex.size());
    // The cache shares the tile just read into the channel, and later loads of this number share
    // it on without another decode.
    context.cacheRow(channel.type(), number)
        .shareTile(number % ZenfaLoadContext::CacheRowTiles, channel, slot);
    context.cachedType[number] = channel.type();
}

} // namespace Zenfa::Document::FileFormat::Native
