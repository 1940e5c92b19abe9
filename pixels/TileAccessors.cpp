/*
 * Turns tile coordinates into the row-by-row numbers by which a channel's accessors bind. The free
 * functions take the grid width from the accessor's own channel and leave range checks to the
 * caller, while the neighbourhood picks NoTile itself at the grid's edges.
 */
#include "pixels/TileAccessors.h"

namespace Zenfa::DataStorage {

namespace {

uint32_t tileNumber(const DataChannel* channel, const IPoint& tile)
{
    // Multiplied in 64 bits and narrowed last; 10 tiles across, tile (3, 2) gives 23.
    return uint32_t(int64_t(tile.y) * channel->tilesAcross() + tile.x);
}

} // namespace

void switchTo(DataChannel::TileReadOnly& reader, const IPoint& tile)
{
    reader.switchTo(tileNumber(reader.channel(), tile));
}

void switchTo(DataChannel::TileReadWrite& writer, const IPoint& tile)
{
    writer.switchTo(tileNumber(writer.channel(), tile));
}

void attach(DataChannel::TileReadOnly& reader, const DataChannel* channel)
{
    reader = DataChannel::TileReadOnly(channel, DataChannel::NoTile);
}

void attach(DataChannel::TileReadWrite& writer, DataChannel* channel)
{
    // Assignment commits the tile held before, as the destructor does.
    writer = DataChannel::TileReadWrite(channel, DataChannel::NoTile);
}

TileNeighbourhood::TileNeighbourhood(const DataChannel* channel)
    : m_centre(channel, DataChannel::NoTile), m_upper(channel, DataChannel::NoTile),
      m_left(channel, DataChannel::NoTile), m_right(channel, DataChannel::NoTile),
      m_lower(channel, DataChannel::NoTile)
{
}

void TileNeighbourhood::switchTo(const IPoint& tile)
{
    const DataChannel* ch = m_centre.channel();
    const int64_t w = ch->tilesAcross();
    const int64_t h = ch->tilesDown();
    const int64_t x = tile.x;
    const int64_t y = tile.y;
    auto number = [w](int64_t col, int64_t row) { return uint32_t(row * w + col); };
    const uint32_t none = DataChannel::NoTile;

    // A centre just past the right edge is unbound, yet its left neighbour still binds: with w =
    // 4, x = 4 reads column 3.
    m_centre.switchTo(x < w && y < h ? number(x, y) : none);
    m_point = tile;
    m_upper.switchTo(x < w && y > 0 ? number(x, y - 1) : none);
    m_left.switchTo(x > 0 && y < h ? number(x - 1, y) : none);
    // Without the column test, tile (3, 0) at w = 4 would bind number 4, the first tile of row 1.
    m_right.switchTo(x + 1 < w && y < h ? number(x + 1, y) : none);
    m_lower.switchTo(x < w && y + 1 < h ? number(x, y + 1) : none);
}

} // namespace Zenfa::DataStorage
