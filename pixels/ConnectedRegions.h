#pragma once
// Labelling of the connected regions of an 8-bit mask channel, in one pass over its 64 x 64
// tiles with a union-find table and edge buffers, so that one mask tile and one label tile are
// open at a time and uniform mask tiles are labelled whole.

#include "frame/Rect.h"

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {

class DataChannel;

struct RegionInfo {
    // The smallest label handed out inside the region; its pixels carry it in the label channel.
    std::uint32_t label = 0;
    // With flag bit 0 the region's bounding rectangle; otherwise the piece that opened it.
    IRect bounds;
    // With flag bit 1 the numbers of the tiles holding the region's pixels, ascending.
    std::vector<std::int32_t> tiles;
    std::uint32_t area = 0;
};

// labels becomes a channel of the mask's size with 4-byte elements (user type 4), one label per
// pixel and 0 for background; tiles of one label are shared uniform tiles. regions receives one
// record per region, in ascending label order; labels are not consecutive.
//
// mode 1: a pixel is foreground when its byte differs from value; otherwise when it equals value
// (a value outside 0..255 equals no byte). flags bit 0 keeps bounds, bit 1 keeps tile lists.
// connectivity 1: 8-connected; otherwise 4-connected. A mask that is not 8-bit has no foreground.
// The result is always true.
bool findRegions(DataChannel& labels, std::vector<RegionInfo>& regions, const DataChannel& mask, int value,
                 int mode, int flags, int connectivity);

} // namespace Zenfa::DataStorage
