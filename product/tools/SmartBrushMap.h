#pragma once
// The colour-similarity brush grows its regions on a binary map beside the working mask (a
// document-sized copy of the selection mask). These are the conversions between the two: the map
// made from the mask at a stroke's start, small unmarked holes of the map closed, and the map
// written back into the mask through a 3 x 3 mean.

#include "frame/Rect.h"
#include "pixels/TileAccessors.h"

#include <cstdint>

namespace Zenfa::DataStorage {
class DataChannel;
class ProgressData;
} // namespace Zenfa::DataStorage

namespace Zenfa {

struct SmartBrushCanvas;

// Map values: 0 untouched, 255 marked.
constexpr std::uint8_t kSmartUntouched = 0;
constexpr std::uint8_t kSmartMarked = 255;
// Unmarked components of fewer pixels than this are holes.
constexpr int kSmartHoleArea = 400;

// Rewrites the whole map: marked where the mask holds the target value, untouched elsewhere.
// Channels of different sizes change nothing.
void MakeBinaryMap_PP(const DataStorage::DataChannel& mask, DataStorage::DataChannel& map,
                      std::uint8_t target);

// Every 4-connected component of pixels that differ from m with fewer than kSmartHoleArea pixels
// takes the value m, enclosed or touching the border. The bounds of what was filled are united
// into rect (an empty rect takes them). Always true.
bool DeleteSmallHoles(IRect& rect, std::uint8_t m, DataStorage::DataChannel& map);

// Writes the map into the mask: each pixel's 3 x 3 mean of the map (window pixels inside the
// image only, rounded) raises the mask, or with invert lowers it to 255 - mean. So the mask only
// grows (or only shrinks), with a one-pixel soft edge.
class ApplySelect_PP {
public:
    ApplySelect_PP(const DataStorage::DataChannel& map, DataStorage::DataChannel& mask, bool invert);

    // Over the tiles the rectangle touches, each limited to the rectangle; a cancel through the
    // progress record stops after the current tile.
    void run(const IRect& rect, DataStorage::ProgressData* progress = nullptr);

private:
    // Whether every tile around (tx, ty) inside the grid is uniformly value, and one exists.
    bool uniformNeighbourhood(int tx, int ty, std::uint8_t value) const;
    bool isolatedTile(int tx, int ty) const;
    void computeTile(int tx, int ty, const IRect& part, DataStorage::DataChannel::TileReadWrite& writer);
    // The rounded mean of the 3 x 3 window around (x, y) inside the image, from the framed copy
    // of a tile whose top-left element is (x0, y0).
    static int windowMean(const std::uint8_t* window, int x, int y, int x0, int y0, const IRect& image);

    const DataStorage::DataChannel& m_map;
    DataStorage::DataChannel& m_mask;
    bool m_invert;
    DataStorage::TileNeighbourhood m_neighbours;
};

// The brush's flush at the end of each batch: closes the map's holes, widens the dirty region by
// what they touched and writes the map into the mask over the dirty bounds. Nothing at tolerance
// 0 (the footprints painted the mask already) or with nothing dirty. mode 2 is Subtract.
void applySmartBrush(SmartBrushCanvas& canvas, int mode);

} // namespace Zenfa
