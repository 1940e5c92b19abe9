/*
 * Checks how pixel tiles get into a native file and out again. RegisterTile gives each distinct
 * tile object a number and keeps the codec selected at that moment, WriteTileDataBlocks turns the
 * list into blocks, and loading builds an index from tile number to position and codec, which
 * LoadTile uses. The tests cover the round trip, the block layout, the index on demand, shared
 * tiles and damaged input. SelectCodec must come before the registration it is meant for.
 */
#include "formats/native/BlockFileStruct.h"
#include "formats/native/ZenfaFileStruct.h"
#include "formats/native/ZenfaLoadContext.h"
#include "formats/native/ZenfaTileStore.h"

#include "NativeFixtures.h"
#include "frame/ProgressData.h"

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;
using Zenfa::ISize;
using Zenfa::DataStorage::ChannelTile;
using Zenfa::DataStorage::DataChannel;
using nativetest::errorOf;

namespace {

int elementSizeOf(int type)
{
    // Negative types stand for powers of two: -1, -2, -3 and -4 give 1, 2, 4 and 8 bytes. A
    // positive type is its own size in bytes.
    return type < 0 ? 1 << (-type - 1) : type;
}

// A 64 x 64 channel of one mixed tile: element i holds bytes derived from i and the seed.
DataChannel mixedChannel(int type, uint32_t seed)
{
    DataChannel channel(ISize(64, 64), type);
    DataChannel::TileReadWrite writer(&channel, 0);
    auto* bytes = static_cast<uint8_t*>(writer.data());
    const int size = elementSizeOf(type);
    // 4096 is the 64 x 64 elements of a tile. The terms in i, in the byte's place within the
    // element and in i / 600 keep the tile from being uniform, and the seed makes tiles differ
    // from one another.
    for (int i = 0; i < 4096 * size; ++i)
        bytes[i] = uint8_t((i / size) * 7 + seed + (i % size) * 31 + (i / 600));
    if (type == -3) {
        // Copied as bytes, since passing the value through a float variable could turn it into a
        // quiet NaN. It overwrites the first element.
        const uint32_t nan = 0x7FA00001; // a signalling NaN's payload survives
        std::memcpy(bytes, &nan, 4);
    }
    return channel;
}

QByteArray tileBytes(const DataChannel& channel, uint32_t slot)
{
    // Covers the whole tile, also where it reaches beyond the channel's edge, so comparisons are
    // stricter than comparing visible pixels.
    DataChannel::TileReadOnly reader(&channel, slot);
    return QByteArray(static_cast<const char*>(reader.data()), int(4096 * channel.elementSize()));
}

using TileFile = nativetest::NativeFile;

// Every element type, through each lossless codec kind, comes back bit for bit, uniform tiles
// as values.
TEST(NativeTileStore, TilesRoundTripThroughEveryLosslessKind)
{
    // Kind 3 is left out because its tiles need not come back exactly.
    for (uint32_t kind : {0u, 1u, 2u}) {
        SCOPED_TRACE(kind);
        TileFile f;
        Native::SelectCodec(*f.file, kind);
        std::vector<DataChannel> channels;
        for (int type : {-1, -2, -3, -4})
            channels.push_back(mixedChannel(type, uint32_t(type + 10)));
        DataChannel uniform(ISize(64, 64), -2);
        const uint16_t value = 0xBEEF;
        uniform.fillRect(uniform.rect(), &value);
        channels.push_back(uniform);
        for (const DataChannel& c : channels) {
            (void)c.isTileUniform(0);
            // Numbers are handed out in the order of registration, starting at 0, so they match
            // the places in the vector.
            EXPECT_EQ(Native::RegisterTile(*f.file, c.tileAt(0)), uint32_t(&c - channels.data()));
        }
        f.finish();
        ASSERT_EQ(f.context.tileIndex.size(), channels.size());
        for (size_t i = 0; i < channels.size(); ++i) {
            DataChannel loaded(ISize(64, 64), channels[i].type());
            Native::LoadTile(f.context, loaded, 0, uint32_t(i));
            EXPECT_EQ(tileBytes(loaded, 0), tileBytes(channels[i], 0)) << i;
        }
        // Tile 4 is the uniform one, registered after the four mixed ones.
        EXPECT_TRUE(f.context.isTileCached(4));
    }
}

TEST(NativeTileStore, UniformRecordsHoldTheValueAlone)
{
    TileFile f;
    DataChannel channel(ISize(64, 64), -2);
    const uint16_t value = 0x1234;
    channel.fillRect(channel.rect(), &value);
    EXPECT_EQ(Native::WriteTileRecord(*f.file, channel.tileAt(0)), 4u);
    // The first 10 bytes come before any record and are skipped. What follows is a 16-bit word, 2
    // for this two-byte element, and then 0x1234 with its low byte first.
    EXPECT_EQ(f.bytes.mid(10), QByteArray("\x02\0\x34\x12", 4));
}

TEST(NativeTileStore, RunsOfKindsBecomeBlocks)
{
    TileFile f;
    std::vector<DataChannel> channels;
    for (int i = 0; i < 5; ++i)
        channels.push_back(mixedChannel(-1, uint32_t(i)));
    // Neighbours of equal kind share a block, which gives three: tiles 0 and 1, tiles 2 and 3, and
    // tile 4. The last tile does not join the first block although its kind matches, since tile
    // numbers follow from the order of the records.
    const uint32_t kinds[] = {3, 3, 2, 2, 3};
    for (int i = 0; i < 5; ++i) {
        Native::SelectCodec(*f.file, kinds[i]);
        Native::RegisterTile(*f.file, channels[size_t(i)].tileAt(0));
    }
    std::vector<BlockDirectoryItem> items;
    Native::WriteTileDataBlocks(*f.file, items, nullptr);
    ASSERT_EQ(items.size(), 3u);
    Native::WriteBlockDirectory(*f.file, items);
    f.load();
    std::vector<uint32_t> kindBytes;
    for (const BlockDirectoryEntry& e : f.directory) {
        EXPECT_EQ(e.id, 30u);
        // Each block starts with one byte for its codec kind. Starts are counted from behind the
        // 10 leading bytes, hence the offset.
        kindBytes.push_back(uint8_t(f.bytes[int(10 + e.start)]));
    }
    EXPECT_EQ(kindBytes, (std::vector<uint32_t>{3, 2, 3}));
    ASSERT_EQ(f.context.tileIndex.size(), 5u);
    for (int i = 0; i < 5; ++i)
        EXPECT_EQ(f.context.tileIndex[size_t(i)].codecKind, kinds[i]);
    // The lossless tiles come back exactly.
    DataChannel loaded(ISize(64, 64), -1);
    Native::LoadTile(f.context, loaded, 0, 2);
    EXPECT_EQ(tileBytes(loaded, 0), tileBytes(channels[2], 0));
    // The loader is left on the kind of the last tile it decoded and has to switch when a tile of
    // another kind follows.
    EXPECT_EQ(f.context.currentCodecKind, 2u);
}

// An index built on demand reaches every tile of every block, in any order of loads, and
// indexes no further than the tiles asked for.
TEST(NativeTileStore, IndexOnDemandFindsTheSameTiles)
{
    TileFile f;
    std::vector<DataChannel> channels;
    for (int i = 0; i < 6; ++i)
        channels.push_back(mixedChannel(-1, uint32_t(i + 20)));
    // Gives four blocks: tile 0, tiles 1 and 2, tiles 3 and 4, tile 5. Tile 0 is never compared
    // below because its kind is 3.
    const uint32_t kinds[] = {3, 2, 2, 1, 1, 2};
    for (int i = 0; i < 6; ++i) {
        Native::SelectCodec(*f.file, kinds[i]);
        Native::RegisterTile(*f.file, channels[size_t(i)].tileAt(0));
    }
    f.finish();
    const std::vector<ZenfaLoadContext::TileIndexEntry> whole = f.context.tileIndex;
    ASSERT_EQ(whole.size(), 6u);

    // Drops the index that finish() built, keeping a copy in whole for comparison. The new context
    // needs the stream set again before it can read.
    f.context = ZenfaLoadContext();
    f.context.stream = f.body.get();
    Native::BuildTileIndex(f.context, f.directory, 2, false);
    EXPECT_TRUE(f.context.tileIndex.empty());
    // Skips ahead to 4, goes back to 2 and then on to the last tile, so loads are not in file
    // order.
    for (uint32_t number : {1u, 4u, 2u, 5u}) {
        SCOPED_TRACE(number);
        DataChannel loaded(ISize(64, 64), -1);
        Native::LoadTile(f.context, loaded, 0, number);
        EXPECT_EQ(tileBytes(loaded, 0), tileBytes(channels[number], 0));
        if (number == 1) {
            // Indexing stops at tile 1 although its block also holds tile 2.
            EXPECT_EQ(f.context.tileIndex.size(), 2u);
        }
    }
    // Asking for more tiles than exist ends quietly at the last one. Only loading a missing tile,
    // as below, is an error.
    Native::IndexTilesUpTo(f.context, UINT32_MAX);
    ASSERT_EQ(f.context.tileIndex.size(), whole.size());
    for (size_t i = 0; i < whole.size(); ++i) {
        EXPECT_EQ(f.context.tileIndex[i].position, whole[i].position) << i;
        EXPECT_EQ(f.context.tileIndex[i].codecKind, whole[i].codecKind) << i;
    }
    DataChannel loaded(ISize(64, 64), -1);
    EXPECT_EQ(errorOf([&] { Native::LoadTile(f.context, loaded, 0, 6); }), "Read error!");
}

TEST(NativeTileStore, IdentityNotContentDecidesSharing)
{
    TileFile f;
    const DataChannel a = mixedChannel(-1, 5);
    const DataChannel b = mixedChannel(-1, 5); // equal content, another tile object
    // The copy refers to the same tile object as its source, so registering it gives the number
    // already assigned.
    const DataChannel shared(a);
    EXPECT_EQ(Native::RegisterTile(*f.file, a.tileAt(0)), 0u);
    EXPECT_EQ(Native::RegisterTile(*f.file, shared.tileAt(0)), 0u);
    EXPECT_EQ(Native::RegisterTile(*f.file, b.tileAt(0)), 1u);
    EXPECT_EQ(f.file->tileList.size(), 2u);
    f.finish();
    EXPECT_EQ(f.context.tileIndex.size(), 2u);

    // One number loaded into several channels: decoded once, one tile object for all.
    DataChannel first(ISize(100, 64), -1), second(ISize(64, 64), -1);
    Native::LoadTile(f.context, first, 0, 0);
    Native::LoadTile(f.context, first, 1, 0);
    Native::LoadTile(f.context, second, 0, 0);
    // Replaces the tile in slot 0, and the next call puts number 0 back. Five loads of two numbers
    // must still read only two records.
    Native::LoadTile(f.context, second, 0, 1);
    Native::LoadTile(f.context, second, 0, 0);
    EXPECT_EQ(f.context.recordsRead, 2u);
    EXPECT_EQ(first.tileAt(0), first.tileAt(1));
    EXPECT_EQ(first.tileAt(0), second.tileAt(0));
    EXPECT_EQ(tileBytes(second, 0), tileBytes(a, 0));
}

TEST(NativeTileStore, LoadFaults)
{
    TileFile f;
    const DataChannel a = mixedChannel(-1, 1);
    Native::RegisterTile(*f.file, a.tileAt(0));
    f.finish();
    DataChannel channel(ISize(64, 64), -1);
    EXPECT_EQ(errorOf([&] { Native::LoadTile(f.context, channel, 0, 1); }), "Read error!");
    Native::LoadTile(f.context, channel, 0, 0);
    // A number loaded for an 8-bit channel cannot serve a float channel: its tile holds 4096
    // bytes, not 4096 floats.
    DataChannel floats(ISize(64, 64), -3);
    EXPECT_EQ(errorOf([&] { Native::LoadTile(f.context, floats, 0, 0); }), "Damaged file!");
    // Type 1 is a one-byte element like -1, so the decoded tile fits without conversion.
    DataChannel user(ISize(64, 64), 1);
    EXPECT_EQ(errorOf([&] { Native::LoadTile(f.context, user, 0, 0); }), "(none)")
        << "the same element size is the same tile";

    // A raw record cut short delivers fewer elements than a tile.
    TileFile cut;
    Native::SelectCodec(*cut.file, 0);
    Native::RegisterTile(*cut.file, a.tileAt(0));
    std::vector<BlockDirectoryItem> items;
    Native::WriteTileDataBlocks(*cut.file, items, nullptr);
    const QByteArray whole = cut.bytes;
    // The cut takes 40 bytes off the single raw record, leaving 4056 of its 4096 elements. The
    // buffer position and the size in the directory are moved along, so the file's structure stays
    // valid and the fault shows only when the tile is decoded.
    cut.bytes = whole.left(whole.size() - 40);
    cut.buffer.seek(cut.bytes.size());
    items[0].size -= 40;
    Native::WriteBlockDirectory(*cut.file, items);
    cut.load();
    DataChannel shortOne(ISize(64, 64), -1);
    EXPECT_EQ(errorOf([&] { Native::LoadTile(cut.context, shortOne, 0, 0); }), "Read error!");
}

TEST(NativeTileStore, LegacyBlocksAndRawTiles)
{
    // A legacy block holds kind-2 records without a kind byte; a raw block's first tile makes
    // the loader switch away from the stream's starting codec.
    TileFile f;
    const DataChannel a = mixedChannel(-2, 3), b = mixedChannel(-2, 4);
    QByteArray legacy, raw;
    {
        TileFile scratch;
        // Written before a codec is selected, so this record uses the kind a new file starts with,
        // kind 2.
        Native::WriteTileRecord(*scratch.file, a.tileAt(0));
        legacy = scratch.bytes.mid(10);
        Native::SelectCodec(*scratch.file, 0);
        const int64_t at = scratch.bytes.size();
        Native::WriteTileRecord(*scratch.file, b.tileAt(0));
        // The kind byte is put in front by hand because WriteTileRecord writes the bare record.
        raw = QByteArray(1, '\0') + scratch.bytes.mid(int(at));
    }
    EXPECT_EQ(raw.size(), 1 + 2 + 8192);
    f.file->WriteData(raw.constData(), raw.size());
    f.file->WriteData(legacy.constData(), legacy.size());
    // Id 30 blocks start with a kind byte, id 13 blocks do not. The raw block comes first, so tile
    // 0 is b and tile 1 is a.
    Native::WriteBlockDirectory(*f.file, {{30, uint64_t(raw.size())}, {13, uint64_t(legacy.size())}});
    f.load();
    ASSERT_EQ(f.context.tileIndex.size(), 2u);
    EXPECT_EQ(f.context.tileIndex[0].codecKind, 0u);
    EXPECT_EQ(f.context.tileIndex[1].codecKind, 2u);
    DataChannel loaded(ISize(64, 128), -2);
    Native::LoadTile(f.context, loaded, 0, 0);
    Native::LoadTile(f.context, loaded, 1, 1);
    EXPECT_EQ(tileBytes(loaded, 0), tileBytes(b, 0));
    EXPECT_EQ(tileBytes(loaded, 1), tileBytes(a, 0));
}

// Blocks whose sizes wrap their starts around onto the same bytes are refused instead of
// indexing the file again and again.
TEST(NativeTileStore, OverlappingBlocksAreRefused)
{
    TileFile f;
    // One kind byte and 333 records of three bytes make 1000 bytes. Each record is a valid uniform
    // tile, so nothing within the block itself is wrong.
    QByteArray block(1, '\2');
    for (int i = 0; i < 333; ++i)
        block += QByteArray("\1\0x", 3);
    f.file->WriteData(block.constData(), block.size());
    std::vector<BlockDirectoryItem> items;
    for (int i = 0; i < 20; ++i) {
        items.push_back({30, uint64_t(block.size())});
        // The value is 2^64 - 1000. Added to the start at 1000, it overflows to 0, so each of the
        // 20 pairs would index the same 333 tiles again.
        items.push_back({7, ~uint64_t(block.size() - 1)}); // takes the next start back to 0
    }
    Native::WriteBlockDirectory(*f.file, items);
    EXPECT_EQ(errorOf([&] { f.load(); }), "Damaged file!");
}

TEST(NativeTileStore, CancelWhileWritingTiles)
{
    TileFile f;
    const DataChannel a = mixedChannel(-1, 1);
    Native::RegisterTile(*f.file, a.tileAt(0));
    Zenfa::DataStorage::ProgressData progress;
    // Set before the writing begins. The cancellation arrives as an error with its own text; the
    // other tests pass null and have no progress object.
    progress.cancel = true;
    std::vector<BlockDirectoryItem> items;
    EXPECT_EQ(errorOf([&] { Native::WriteTileDataBlocks(*f.file, items, &progress); }), "Canceled by user");
}

} // namespace
