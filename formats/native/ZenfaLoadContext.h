#pragma once
// What one load of a native document shares between its plane and channel readers: the stream
// that holds the tile records, the index of those records by tile number and the tiles loaded so
// far, so that a tile stored once is decoded once and shared again.

#include "pixels/DataChannel.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;

struct ZenfaLoadContext {
    struct TileIndexEntry {
        // In the coordinates of the stream.
        uint64_t position;
        uint32_t codecKind;
    };

    // The kind of the codec set on the stream; every native stream and its windows start with
    // the prediction codec.
    uint32_t currentCodecKind = 2;
    BaseReadWrite* stream = nullptr;
    std::vector<TileIndexEntry> tileIndex;
    // The tile data blocks not yet indexed to their end, in file order: the stream coordinates
    // of the block and of its next record, and the block's codec kind.
    struct PendingTileBlock {
        uint64_t start;
        uint64_t length;
        uint64_t next;
        uint32_t codecKind;
    };
    std::vector<PendingTileBlock> pendingTileBlocks;
    size_t nextPendingTileBlock = 0;
    // A loaded tile waits in the one slot of a 64 x 64 channel of the type it was loaded for.
    std::unordered_map<uint32_t, Zenfa::DataStorage::DataChannel> tileCache;
    // Tile records read (each stored tile once per load at most).
    uint64_t recordsRead = 0;
};

} // namespace Zenfa::Document::FileFormat
