#pragma once
// The tile store: every tile a channel record names is stored once, at the end of the file, in
// tile data blocks of one codec kind each, and named by its number. The write side numbers the
// tiles on the file's stream; the read side indexes the stored records and loads each once.

#include <cstdint>
#include <vector>

#include "formats/native/ZenfaContainer.h"

namespace Zenfa::DataStorage {
class ChannelTile;
class DataChannel;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;
class ZenfaFileStruct;
struct ZenfaLoadContext;

namespace Native {

// The tile's number, a new one (with the kind of the stream's codec) for a tile not seen
// before.
uint32_t RegisterTile(ZenfaFileStruct& stream, const Zenfa::DataStorage::ChannelTile* tile);
// One tile data block per run of equal codec kinds in the tile list; appends an entry per
// block to the directory items.
void WriteTileDataBlocks(ZenfaFileStruct& stream, std::vector<BlockDirectoryItem>& items,
                         Zenfa::DataStorage::ProgressData* progress);
// One tile record through the stream's codec; returns its size.
uint64_t WriteTileRecord(BaseReadWrite& stream, const Zenfa::DataStorage::ChannelTile* tile);

// Indexes the records of every tile data block of the directory, whose record has its base
// at base in the context's stream. Without whole, the blocks are checked and opened but their
// records are indexed only as far as the tiles loaded ask (a stored thumbnail's come first).
void BuildTileIndex(ZenfaLoadContext& context, const BlockDirectory& directory, uint64_t base,
                    bool whole = true);
// Indexes the pending records up to the tile of that number, or to the last record.
void IndexTilesUpTo(ZenfaLoadContext& context, uint32_t number);
// Makes the channel's tile at the slot the stored tile of that number, loaded once per load.
void LoadTile(ZenfaLoadContext& context, Zenfa::DataStorage::DataChannel& channel, uint32_t slot,
              uint32_t number);

// One element value of the type into out (at least the element size): a scalar for types
// -1 to -4, the raw bytes of a user type (reversed on a big-endian stream), which must all
// arrive inside the stream ("Read error!"); type 0 is "Damaged file!".
void ReadElementValue(BaseReadWrite& stream, int type, uint8_t* out);

} // namespace Native
} // namespace Zenfa::Document::FileFormat
