#pragma once
// Plane, channel and selection records. A channel record names its tiles by their numbers in
// the tile store, or holds the one value of a uniform channel.

#include <cstdint>

namespace Zenfa::DataStorage {
class DataChannel;
class PixelPlane;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa::Document {
class Selection;
}

namespace Zenfa::Document::FileFormat {

class BaseReadWrite;
class ZenfaFileStruct;
struct ZenfaLoadContext;

namespace Native {

// The writers return the record's size, 0 when they write nothing: a plane without channels or
// whose channels have no tiles, a channel without tiles. A channel of a user element type stores
// uniform tiles only; a mixed tile of one fails the save with "Unsupported channel type!".
uint64_t WritePlane(ZenfaFileStruct& stream, const Zenfa::DataStorage::PixelPlane& plane);
uint64_t WriteChannel(ZenfaFileStruct& stream, const Zenfa::DataStorage::DataChannel& channel);
uint64_t WriteUniformChannel(ZenfaFileStruct& stream, const Zenfa::DataStorage::DataChannel& channel);
uint64_t WriteSelection(ZenfaFileStruct& stream, Zenfa::Document::Selection& selection);

// The readers read the record at the window's position (a plane or selection record: the
// whole window) and replace out only when the whole record was read.
void ReadChannel(BaseReadWrite& window, ZenfaLoadContext& tiles, Zenfa::DataStorage::DataChannel& out,
                 Zenfa::DataStorage::ProgressData* progress);
void ReadChannelV1(BaseReadWrite& window, ZenfaLoadContext& tiles, Zenfa::DataStorage::DataChannel& out,
                   Zenfa::DataStorage::ProgressData* progress);
void ReadPlane(BaseReadWrite& window, ZenfaLoadContext& tiles, Zenfa::DataStorage::PixelPlane& out,
               Zenfa::DataStorage::ProgressData* progress);
void ReadSelection(BaseReadWrite& window, ZenfaLoadContext& tiles, Zenfa::Document::Selection& out);
// A channel record of either form at the stream's position (current form with the form
// byte, the older one uniform when recordBytes - 9 is the element size); returns the
// position after the record.
int64_t ReadChannelRecord(BaseReadWrite& stream, ZenfaLoadContext& tiles,
                          Zenfa::DataStorage::DataChannel& out, Zenfa::DataStorage::ProgressData* progress,
                          bool currentForm, uint64_t recordBytes);

// A tile number: 7 bits a byte, least significant first. More than 32 bits is a number no
// index holds: "Read error!".
uint32_t ReadTileNumber(BaseReadWrite& stream);
uint64_t WriteTileNumber(BaseReadWrite& stream, uint32_t number);

} // namespace Native
} // namespace Zenfa::Document::FileFormat
