#pragma once
// The walk over the pieces that a channel's tile grid cuts from an area, for the operations that
// fill a target tile by tile.

#include "frame/Rect.h"
#include "pixels/DataChannel.h"

#include <cstdint>

namespace Zenfa::DataStorage {

// Calls visit(piece, wholeTile, tileNum) for each piece of area cut by the tiles of a
// target tilesAcross tiles wide, row by row; wholeTile when the piece is the whole tile. Stops
// and returns false when visit does.
template <class Visit> bool forEachTilePiece(const IRect& area, std::uint32_t tilesAcross, Visit&& visit)
{
    constexpr int side = DataChannel::TileSide;
    const int row0 = area.top / side, row1 = (area.bottom + side - 1) / side;
    const int col0 = area.left / side, col1 = (area.right + side - 1) / side;
    for (int ty = row0; ty < row1; ++ty) {
        for (int tx = col0; tx < col1; ++tx) {
            const IRect square(tx * side, ty * side, tx * side + side, ty * side + side);
            const IRect piece = square.intersected(area);
            if (!visit(piece, piece == square, std::uint32_t(ty) * tilesAcross + std::uint32_t(tx)))
                return false;
        }
    }
    return true;
}

} // namespace Zenfa::DataStorage
