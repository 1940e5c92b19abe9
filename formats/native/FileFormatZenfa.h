#pragma once
// The native layered document: its block codecs, block directories and window streams, tile
// store and records. The operations are static members; each source file holds one group of
// them.

#include <cstdint>
#include <memory>
#include <vector>

namespace Zenfa::DataStorage {
class ChannelTile;
class DataChannel;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;
class ZenfaFileStruct;
struct ZenfaLoadContext;

namespace Codecs {
class BaseCodec;
}

// One entry of a directory as read: the id's low 24 bits, the start relative to the record's
// base and the size.
struct BlockDirectoryEntry {
    uint32_t id;
    uint64_t start;
    uint64_t size;
};
using BlockDirectory = std::vector<BlockDirectoryEntry>;

// One entry of a directory to write, in the order the blocks were written.
struct BlockDirectoryItem {
    uint32_t id;
    uint64_t size;
};

class FileFormatZenfa {
public:
    // Block ids at the top of the file and inside records.
    enum BlockId : uint32_t {
        ImageBlock = 0x800001,
        PlaneRecordBlock = 0x800002,
        JpegThumbnailBlock = 0x800003,
        MetaTreeBlock = 0x800004,
        MetaContainerBlock = 0x800005,
        LayerDocumentBlock = 0x80000D,
        SelectionBlock = 0x80000E,
        DocumentMetadataBlock = 0x80000F,
        ThumbnailBlock = 0x800013,
        ChannelBlockV1 = 2,
        ProfileBlock = 3,
        MetaDataNodeBlock = 4,
        LegacyTileDataBlock = 13,
        ChannelBlock = 25,
        TileDataBlock = 30,
    };

    // Codec kinds as the file stores them.
    enum CodecKind : uint32_t { RawCodec = 0, ZipCodec = 1, ZipPredCodec = 2, LossyCodec = 3 };

    // Makes a fresh codec of the kind on the stream and sets it as the stream's codec; a kind
    // above 3 leaves the stream's codec in place and returns null.
    static std::shared_ptr<Codecs::BaseCodec> SelectCodec(BaseReadWrite& stream, uint32_t kind);
    // The kind of a codec object, by its type: kinds 2 and 3 derive from kind 1, anything else
    // that is none of them is 0.
    static uint32_t CodecKindOf(const Codecs::BaseCodec* codec);

    // Writes the directory at the stream's position: its entries, the CRC-32 of their bytes and
    // the length. Returns the bytes written (entries + 8).
    static uint64_t WriteBlockDirectory(BaseReadWrite& stream, const std::vector<BlockDirectoryItem>& items);
    // Reads the directory at the end of the stream (the file body or a window over one record)
    // and leaves the stream after the CRC field. Throws "CRC error!" when the entries do not
    // match their CRC.
    static BlockDirectory ReadBlockDirectory(BaseReadWrite& stream);
    // The first entry with the id, or null.
    static const BlockDirectoryEntry* FindBlock(const BlockDirectory& directory, uint32_t id);

    // The write side of the tile store: the tile's number, a new one (with the kind of the
    // stream's codec) for a tile not seen before.
    static uint32_t RegisterTile(ZenfaFileStruct& stream, const Zenfa::DataStorage::ChannelTile* tile);
    // One tile data block per run of equal codec kinds in the tile list; appends an entry per
    // block to the directory items.
    static void WriteTileDataBlocks(ZenfaFileStruct& stream, std::vector<BlockDirectoryItem>& items,
                                    Zenfa::DataStorage::ProgressData* progress);
    // One tile record through the stream's codec; returns its size.
    static uint64_t WriteTileRecord(BaseReadWrite& stream, const Zenfa::DataStorage::ChannelTile* tile);

    // Indexes the records of every tile data block of the directory, whose record has its base
    // at base in the context's stream.
    static void BuildTileIndex(ZenfaLoadContext& context, const BlockDirectory& directory, uint64_t base);
    // Makes the channel's tile at the slot the stored tile of that number, loaded once per load.
    static void LoadTile(ZenfaLoadContext& context, Zenfa::DataStorage::DataChannel& channel, uint32_t slot,
                         uint32_t number);
};

} // namespace Zenfa::Document::FileFormat
