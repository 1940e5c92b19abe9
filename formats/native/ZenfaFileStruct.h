#pragma once
// The stream over a native document's device, little-endian, with the document size and
// resolution of a load or save and the write side of the tile store: each tile object gets one
// number, in the order the channel records first name it, and is held until it is written.

#include "formats/BaseReadWrite.h"
#include "pixels/ChannelTile.h"

#include <cstdint>
#include <unordered_map>
#include <vector>

namespace Zenfa::Document::FileFormat {

class ZenfaFileStruct : public BaseReadWrite {
public:
    struct TileEntry {
        Zenfa::DataStorage::TileRef tile;
        uint32_t codecKind;
    };

    // Positioned at 0, with a fresh prediction codec (kind 2).
    explicit ZenfaFileStruct(QIODevice* device);
    ~ZenfaFileStruct() override;

    uint32_t width = 64;
    uint32_t height = 64;
    double resolutionX = 72.0;
    double resolutionY = 72.0;
    // Identity, not content: equal but separate tiles get two numbers.
    std::unordered_map<const Zenfa::DataStorage::ChannelTile*, uint32_t> tileMap;
    // In numbering order; its length is the next free number.
    std::vector<TileEntry> tileList;
};

} // namespace Zenfa::Document::FileFormat
