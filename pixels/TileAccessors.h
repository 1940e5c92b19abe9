#pragma once
// Conveniences over the tile accessors of DataChannel: binding by tile coordinates, moving an
// accessor to another channel, and a tile bound together with its four edge neighbours.
//
// An unbound accessor on a channel is the two-argument constructor with DataChannel::NoTile.

#include "frame/Rect.h"
#include "pixels/DataChannel.h"

namespace Zenfa::DataStorage {

// Binds the tile at (tile column x, tile row y), number y * tiles across + x. The coordinates are
// not checked one by one: an x beyond the grid addresses a tile of another row, and a number
// beyond the grid unbinds (logged by the accessor). Callers pass valid coordinates.
void switchTo(DataChannel::TileReadOnly& reader, const IPoint& tile);
// The tile bound before is committed first, as the number form does.
void switchTo(DataChannel::TileReadWrite& writer, const IPoint& tile);

// Replaces the accessor by an unbound one on another channel. The reader's tile is let go; the
// writer's tile is committed (uniformity test included) exactly as on destruction, and the new
// writer has the quick check mode.
void attach(DataChannel::TileReadOnly& reader, const DataChannel* channel);
void attach(DataChannel::TileReadWrite& writer, DataChannel* channel);

// Five readers on one channel: centre, upper, left, right and lower neighbour of a tile, for
// algorithms that look across tile borders. A neighbour outside the grid stays unbound.
class TileNeighbourhood {
public:
    explicit TileNeighbourhood(const DataChannel* channel);

    // Binds the centre tile (x, y) and its neighbours and remembers the point.
    void switchTo(const IPoint& tile);

    const DataChannel::TileReadOnly& centre() const { return m_centre; }
    const DataChannel::TileReadOnly& upper() const { return m_upper; }
    const DataChannel::TileReadOnly& left() const { return m_left; }
    const DataChannel::TileReadOnly& right() const { return m_right; }
    const DataChannel::TileReadOnly& lower() const { return m_lower; }
    const IPoint& point() const { return m_point; }

private:
    DataChannel::TileReadOnly m_centre;
    DataChannel::TileReadOnly m_upper;
    DataChannel::TileReadOnly m_left;
    DataChannel::TileReadOnly m_right;
    DataChannel::TileReadOnly m_lower;
    IPoint m_point;
};

} // namespace Zenfa::DataStorage
