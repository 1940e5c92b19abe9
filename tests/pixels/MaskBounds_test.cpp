/*
 * Checks maskBounds, which finds the smallest rectangle around the non-zero elements of a channel
 * within a given rectangle. Random masks of four element types are compared with a plain scan of
 * each element, and fixed cases pin down the edges. Two kinds of empty answer are told apart: a
 * rectangle that misses the channel gives IRect(), while one that holds only zeros gives its
 * clipped self with the corners exchanged.
 */
#include "pixels/MaskBounds.h"

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "support/ChannelOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// T must match the channel's element type, as setData takes one element of the channel's size from
// v.
template <class T> void put(DataChannel& ch, int x, int y, T v)
{
    setData(ch, IRect(x, y, x + 1, y + 1), &v, sizeof(T));
}

// The bounds by looking at every element of the clipped rectangle.
template <class T> IRect bruteForce(const DataChannel& ch, const IRect& rect)
{
    const IRect r = rect.intersected(ch.rect());
    std::vector<T> v(size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), v.data(), unsigned(ch.width() * sizeof(T)));
    // Starting with exchanged corners lets the first set element replace all four edges through
    // min and max. If none is found, the box is returned as it is, the form expected for an
    // all-zero rectangle.
    IRect b(r.right, r.bottom, r.left, r.top);
    for (int y = r.top; y < r.bottom; ++y)
        for (int x = r.left; x < r.right; ++x)
            if (v[size_t(y) * ch.width() + x] != T(0)) {
                b.left = std::min(b.left, x);
                b.top = std::min(b.top, y);
                b.right = std::max(b.right, x + 1);
                b.bottom = std::max(b.bottom, y + 1);
            }
    return b;
}

template <class T> void randomMasks(int type, unsigned seed)
{
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> coord(0, 299), side(1, 120), count(0, 6), tileIdx(0, 4);
    for (int round = 0; round < 30; ++round) {
        // 5 x 5 tiles, the last column 44 wide and the last row 4 high. The counts drawn below may
        // all be zero, so empty masks can occur too.
        DataChannel ch(ISize(300, 260), type);
        // A few uniform non-zero tiles, a few filled rectangles, a few single elements.
        const T one = T(1);
        for (int k = count(rng) / 3; k > 0; --k) {
            const int tx = tileIdx(rng), ty = tileIdx(rng);
            ch.fillRect(IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64), &one);
        }
        for (int k = count(rng) / 2; k > 0; --k) {
            const int x = coord(rng), y = coord(rng);
            const T v = T(3);
            ch.fillRect(IRect(x, y, x + side(rng) / 4 + 1, y + side(rng) / 4 + 1), &v);
        }
        for (int k = count(rng); k > 0; --k)
            put<T>(ch, coord(rng) % 300, coord(rng) % 260, T(2));
        for (int q = 0; q < 6; ++q) {
            const IRect r = q == 0 ? ch.rect() : vftest::randomRect(rng, 300, 260, 20);
            const IRect clipped = r.intersected(ch.rect());
            // An empty clip is handled here because bruteForce would return exchanged corners for
            // it instead of IRect().
            const IRect expected = clipped.isEmpty() ? IRect() : bruteForce<T>(ch, r);
            ASSERT_EQ(maskBounds(ch, r), expected)
                << "type " << type << " round " << round << " rect " << r.left << "," << r.top << ","
                << r.right << "," << r.bottom;
        }
    }
}

} // namespace

TEST(MaskBounds, EqualsABruteForceScanForEveryType)
{
    randomMasks<uint8_t>(TypeU8, 1);
    randomMasks<uint16_t>(TypeU16, 2);
    randomMasks<float>(TypeFloat, 3);
    randomMasks<double>(TypeDouble, 4);
}

TEST(MaskBounds, FixedCases)
{
    DataChannel ch(ISize(1000, 1000), TypeU8);
    EXPECT_EQ(maskBounds(ch, ch.rect()), IRect(1000, 1000, 0, 0)) << "all zero: empty with corners exchanged";
    EXPECT_EQ(maskBounds(ch, IRect(10, 20, 30, 40)), IRect(30, 40, 10, 20));
    put<uint8_t>(ch, 100, 200, 1);
    EXPECT_EQ(maskBounds(ch, ch.rect()), IRect(100, 200, 101, 201));
    // An empty rectangle, one starting just past the last column and one ending at the origin all
    // share no element with the channel.
    EXPECT_EQ(maskBounds(ch, IRect(0, 0, 0, 50)), IRect());
    EXPECT_EQ(maskBounds(ch, IRect(1000, 0, 1100, 50)), IRect());
    EXPECT_EQ(maskBounds(ch, IRect(-50, -50, 0, 0)), IRect());

    DataChannel tile(ISize(300, 300), TypeU16);
    const uint16_t v = 7;
    tile.fillRect(IRect(128, 64, 192, 128), &v);
    // Tile column 2 of tile row 1, index 7 with five tiles across. The check makes sure that the
    // bounds below really come from a uniform tile.
    ASSERT_TRUE(tile.isTileUniform(1 * tile.tilesAcross() + 2));
    EXPECT_EQ(maskBounds(tile, tile.rect()), IRect(128, 64, 192, 128));
    EXPECT_EQ(maskBounds(tile, IRect(150, 0, 300, 100)), IRect(150, 64, 192, 100))
        << "clipped to the rectangle";

    DataChannel user(ISize(10, 10), 3);
    EXPECT_EQ(maskBounds(user, user.rect()), IRect());
}

TEST(MaskBounds, NaNCountsMinusZeroDoesNot)
{
    DataChannel f(ISize(200, 200), TypeFloat);
    // -0.0 equals zero although its sign bit is set, so a test for non-zero bytes would wrongly
    // count it.
    put<float>(f, 150, 20, -0.0f);
    put<float>(f, 5, 190, -0.0f);
    EXPECT_EQ(maskBounds(f, f.rect()), IRect(200, 200, 0, 0));
    put<float>(f, 77, 88, std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(maskBounds(f, f.rect()), IRect(77, 88, 78, 89));

    DataChannel d(ISize(70, 70), TypeDouble);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The whole first tile is NaN, so the bounds start at the rectangle's own corner (3, 3) and
    // end at the tile's edge, 64.
    d.fillRect(IRect(0, 0, 64, 64), &nan);
    EXPECT_EQ(maskBounds(d, IRect(3, 3, 70, 70)), IRect(3, 3, 64, 64));
}

TEST(MaskBounds, LeftEdgeCuttingThroughSetElements)
{
    DataChannel ch(ISize(256, 256), TypeU8);
    const uint8_t v = 255;
    ch.fillRect(IRect(40, 100, 200, 120), &v);
    // Column 90 lies inside a tile whose columns 64 to 89 are set as well; those must not pull the
    // left edge out of the rectangle.
    EXPECT_EQ(maskBounds(ch, IRect(90, 0, 256, 256)), IRect(90, 100, 200, 120));
    EXPECT_EQ(maskBounds(ch, IRect(0, 110, 150, 256)), IRect(40, 110, 150, 120));
}
