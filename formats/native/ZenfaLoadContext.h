#pragma once
// What one load of a native document shares between its plane and channel readers: the stream
// that holds the tile records, the index of those records by tile number and the tiles loaded so
// far, so that a tile stored once is decoded once and shared again.

#include "pixels/DataChannel.h"

#include <algorithm>
#include <cstdint>
#include <memory>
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
    // A loaded tile waits in a slot of a row of tiles of the type it was loaded for: tile n in
    // slot n % CacheRowTiles of row n / CacheRowTiles. cachedType[n] is that type, 0 while tile n
    // is not loaded.
    static constexpr uint32_t CacheRowTiles = 1024;
    struct CacheRows {
        int type;
        std::vector<std::unique_ptr<Zenfa::DataStorage::DataChannel>> rows;
    };
    std::vector<CacheRows> tileCache;
    std::vector<int32_t> cachedType;

    bool isTileCached(uint32_t number) const { return number < cachedType.size() && cachedType[number] != 0; }
    // The row of the type that holds tile n's slot, made on first use.
    Zenfa::DataStorage::DataChannel& cacheRow(int type, uint32_t number)
    {
        auto found = std::find_if(tileCache.begin(), tileCache.end(),
                                  [&](const CacheRows& c) { return c.type == type; });
        if (found == tileCache.end())
            found = tileCache.insert(tileCache.end(), CacheRows{type, {}});
        const size_t row = number / CacheRowTiles;
        if (found->rows.size() <= row)
            found->rows.resize(row + 1);
        if (!found->rows[row])
            found->rows[row] = std::make_unique<Zenfa::DataStorage::DataChannel>(
                Zenfa::ISize(int(CacheRowTiles) * Zenfa::DataStorage::DataChannel::TileSide,
                             Zenfa::DataStorage::DataChannel::TileSide),
                type);
        return *found->rows[row];
    }
    // Tile records read (each stored tile once per load at most).
    uint64_t recordsRead = 0;
};

} // namespace Zenfa::Document::FileFormat
