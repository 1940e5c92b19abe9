/*
 * Checks the helpers that bind tile accessors to a channel by tile coordinates, one at a time or
 * as a centre with its edge neighbours. A tile's number is its row times the tile columns plus its
 * column, and positions off the grid leave the accessor unbound. Written tiles reach the channel
 * when the accessor is moved or attached elsewhere, so the tests write, move, and only then read
 * the channel.
 */
#include "pixels/TileAccessors.h"

#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

uint32_t bound(const DataChannel::TileReadOnly& r)
{
    // An unbound accessor maps to NoTile, so the table can state "no neighbour" as an ordinary
    // expected value.
    return r.isBound() ? r.tileNumber() : DataChannel::NoTile;
}

} // namespace

struct NeighbourCase {
    const char* name;
    ISize size;
    IPoint tile;
    uint32_t centre, upper, left, right, lower;
};

TEST(TileNeighbourhood, BindsTheTileAndItsEdgeNeighbours)
{
    const uint32_t no = DataChannel::NoTile;
    const NeighbourCase cases[] = {
        // 3 x 2 tiles.
        {"top-left corner", {150, 100}, {0, 0}, 0, no, no, 1, 3},
        {"bottom-right corner", {150, 100}, {2, 1}, 5, 2, 4, no, no},
        {"middle of the top row", {150, 100}, {1, 0}, 1, no, 0, 2, 4},
        {"single tile", {10, 10}, {0, 0}, 0, no, no, no, no},
        {"outside the grid", {150, 100}, {0, 2}, no, 3, no, no, no},
    };
    for (const NeighbourCase& c : cases) {
        // 150 x 100 gives 3 columns and 2 rows of 64-pixel tiles, so tile (2, 1) is 1 * 3 + 2 = 5.
        // Position (0, 2) is one row too low, yet its upper neighbour (0, 1) is still tile 3.
        DataChannel ch(c.size, TypeU8);
        TileNeighbourhood n(&ch);
        EXPECT_FALSE(n.centre().isBound());
        n.switchTo(c.tile);
        EXPECT_EQ(n.point(), c.tile) << c.name;
        EXPECT_EQ(bound(n.centre()), c.centre) << c.name;
        EXPECT_EQ(bound(n.upper()), c.upper) << c.name;
        EXPECT_EQ(bound(n.left()), c.left) << c.name;
        EXPECT_EQ(bound(n.right()), c.right) << c.name;
        EXPECT_EQ(bound(n.lower()), c.lower) << c.name;
    }
}

TEST(TileAccessors, PointFormsBindByColumnAndRow)
{
    DataChannel ch(ISize(200, 200), TypeU16);
    DataChannel::TileReadOnly r(&ch, DataChannel::NoTile);
    EXPECT_FALSE(r.isBound());
    switchTo(r, IPoint(2, 3));
    EXPECT_EQ(r.tileNumber(), 3u * 4 + 2);
    EXPECT_TRUE(r.isBound());
    switchTo(r, IPoint(0, 4));
    EXPECT_FALSE(r.isBound()) << "past the grid: unbound";

    DataChannel::TileReadWrite w(&ch, DataChannel::NoTile);
    switchTo(w, IPoint(1, 1));
    EXPECT_EQ(w.tileNumber(), 5u);
    w.elements<uint16_t>()[0] = 42;
    switchTo(w, IPoint(1, 2)); // commits the written tile
    uint16_t v = 0;
    // Pixel (64, 64) is the first element of tile (1, 1), where 42 was written.
    getData(ch, IRect(64, 64, 65, 65), &v, 2);
    EXPECT_EQ(v, 42);
}

TEST(TileAccessors, AttachCommitsAndMovesToAnotherChannel)
{
    DataChannel a(ISize(128, 64), TypeU8), b(ISize(64, 64), TypeU8);
    // Only the full check is asked for here; attach puts the accessor back to the quick one.
    DataChannel::TileReadWrite w(&a, 1, DataChannel::TileReadWrite::FullCheck);
    std::memset(w.data(), 9, 4096);
    attach(w, &b);
    EXPECT_FALSE(w.isBound());
    EXPECT_EQ(w.channel(), &b);
    EXPECT_EQ(w.checkMode(), uint32_t(DataChannel::TileReadWrite::QuickCheck));
    // The full check on commit turned the constant tile into the shared tile of 9.
    EXPECT_TRUE(a.isTileUniform(1));
    DataChannel nines(ISize(64, 64), TypeU8);
    const uint8_t nine = 9;
    nines.fillRect(nines.rect(), &nine);
    EXPECT_EQ(a.tileAt(1), nines.tileAt(0)) << "the registry's tile of 9";
    uint8_t v = 0;
    a.tileValue(1, &v);
    EXPECT_EQ(v, 9);

    // Tile 1 (the shared tile of 9): the zero tile of tile 0 counts no readers.
    DataChannel::TileReadOnly r(&a, 1);
    ChannelTile* held = r.tile();
    // Counted while r still holds the tile, so letting go must lower it by one.
    const uint32_t readers = held->readerCount();
    attach(r, &b);
    EXPECT_FALSE(r.isBound());
    EXPECT_EQ(r.channel(), &b);
    EXPECT_EQ(held->readerCount(), readers - 1);
}
