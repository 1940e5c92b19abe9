/*
 * Turns planes with ApplyOrientation and compares each result with an independent expectation: a
 * table of letters for a 3 x 2 plane, or mapPoint, which computes where each element must land.
 * Channels are filled through writeChannel, the plane is turned in place, and readChannel copies
 * the result out for comparison. Planes are created from a bit mask in which bit n stands for
 * channel n, so 0x1C means channels 2, 3 and 4. Further cases cover mixed element types, uniform
 * areas, a plane without channels and a shared palette.
 */
#include "formats/Orientation.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::DataStorage;
using Zenfa::IRect;
using Zenfa::ISize;

namespace {

// Copies the whole channel into tightly packed rows, so element (x, y) is at y * width + x. The
// width is that of the channel as it is now, which after orientations 5 to 8 is the source's
// height.
template <class T> std::vector<T> readChannel(const PixelPlane& plane, uint32_t id)
{
    const DataChannel* ch = plane.channel(id);
    std::vector<T> out(size_t(ch->width()) * size_t(ch->height()));
    getData(*ch, ch->rect(), out.data(), unsigned(ch->width() * sizeof(T)), 1);
    return out;
}

// Only the data pointer is passed on, so values must hold at least width * height elements; a
// shorter vector would be read past its end.
template <class T> void writeChannel(PixelPlane& plane, uint32_t id, const std::vector<T>& values)
{
    DataChannel* ch = plane.channelForWrite(id);
    setData(*ch, ch->rect(), values.data(), unsigned(ch->width() * sizeof(T)), 1);
}

// Where the element (x, y) of a W x H source goes, straight from the orientation's definition.
void mapPoint(int orientation, int W, int H, int x, int y, int& outX, int& outY)
{
    // The flips are applied in source coordinates, and only then are the axes exchanged. For
    // orientation 6 on a 3 x 2 source, (0, 0) has its row flipped to y1 = 1 while x1 stays 0, and
    // the exchange gives (1, 0): the 'a' in the first row "da" of "daebfc". Values outside 2 to 8
    // set no flag and map each point to itself.
    const bool fr = orientation == 3 || orientation == 4 || orientation == 6 || orientation == 7;
    const bool fc = orientation == 2 || orientation == 3 || orientation == 7 || orientation == 8;
    const bool tr = orientation >= 5 && orientation <= 8;
    const int x1 = fc ? W - 1 - x : x;
    const int y1 = fr ? H - 1 - y : y;
    outX = tr ? y1 : x1;
    outY = tr ? x1 : y1;
}

// Channel 1 holds the rows "abc" and "def".
PixelPlane abcdef()
{
    PixelPlane plane(0x2, -1, ISize{3, 2}, PixelPlane::ProfilePtr());
    writeChannel<uint8_t>(plane, 1, {'a', 'b', 'c', 'd', 'e', 'f'});
    return plane;
}

} // namespace

TEST(Orientation, ThreeByTwoTable)
{
    struct Case {
        int orientation;
        int width;
        const char* rows;
    };
    // Each case gives the orientation, the width expected afterwards and the result rows joined
    // together. Orientation 5, for instance, gives the rows "ad", "be", "cf". The values 0 and 9
    // lie outside 1 to 8 and leave the picture as it was.
    const Case cases[] = {{2, 3, "cbafed"}, {3, 3, "fedcba"}, {4, 3, "defabc"}, {5, 2, "adbecf"},
                          {6, 2, "daebfc"}, {7, 2, "fcebda"}, {8, 2, "cfbead"}, {0, 3, "abcdef"},
                          {9, 3, "abcdef"}, {1, 3, "abcdef"}};
    for (const Case& c : cases) {
        PixelPlane plane = abcdef();
        // Only compared after the turn, never dereferenced, since the channel may have been
        // replaced by then. Orientation 1 must keep the very same channel object; 0 and 9 are
        // expected to yield a different one even though the pixels stay equal.
        const DataChannel* before = plane.channel(1);
        ApplyOrientation(plane, c.orientation);
        EXPECT_EQ(plane.width(), c.width) << c.orientation;
        EXPECT_EQ(plane.height(), 6 / c.width) << c.orientation;
        const std::vector<uint8_t> got = readChannel<uint8_t>(plane, 1);
        EXPECT_EQ(std::string(got.begin(), got.end()), c.rows) << c.orientation;
        if (c.orientation == 1) {
            EXPECT_EQ(plane.channel(1), before);
        } else {
            EXPECT_NE(plane.channel(1), before) << c.orientation;
        }
    }
}

template <class T> class OrientationTyped : public ::testing::Test {};
using ElementTypes = ::testing::Types<uint8_t, uint16_t, float, double>;
TYPED_TEST_SUITE(OrientationTyped, ElementTypes);

// Has no general definition, so adding a type to ElementTypes without a specialisation here fails
// to link.
template <class T> int typeCode();
template <> int typeCode<uint8_t>() { return -1; }
template <> int typeCode<uint16_t>() { return -2; }
template <> int typeCode<float>() { return -3; }
template <> int typeCode<double>() { return -4; }

// 100 x 70 cuts tiles at the 64 borders both ways; every orientation against the mapping.
TYPED_TEST(OrientationTyped, MatchesBruteForceMapping)
{
    using T = TypeParam;
    const int W = 100, H = 70;
    std::mt19937 rng(7);
    std::vector<T> source(size_t(W) * H);
    // Values below 250 fit in uint8_t and are exact in float and double, so the comparison with !=
    // holds for all four types.
    for (T& v : source)
        v = T(rng() % 250);
    for (int orientation = 2; orientation <= 8; ++orientation) {
        // Bits 1 and 13: two channels with the same content, both of which have to be turned.
        PixelPlane plane(0x2002, typeCode<T>(), ISize{W, H}, PixelPlane::ProfilePtr());
        writeChannel<T>(plane, 1, source);
        writeChannel<T>(plane, 13, source);
        ApplyOrientation(plane, orientation);
        const bool tr = orientation >= 5;
        ASSERT_EQ(plane.width(), tr ? H : W);
        ASSERT_EQ(plane.height(), tr ? W : H);
        for (uint32_t id : {1u, 13u}) {
            const std::vector<T> got = readChannel<T>(plane, id);
            // Mismatches are counted so that a broken orientation reports one failure per channel
            // and not up to 7000.
            int bad = 0;
            for (int y = 0; y < H; ++y) {
                for (int x = 0; x < W; ++x) {
                    int ox = 0, oy = 0;
                    mapPoint(orientation, W, H, x, y, ox, oy);
                    // The two sides have different strides: the result is indexed with the turned
                    // plane's width (70 for orientations 5 to 8), the source with W = 100.
                    if (got[size_t(oy) * size_t(plane.width()) + size_t(ox)] != source[size_t(y) * W + size_t(x)])
                        ++bad;
                }
            }
            EXPECT_EQ(bad, 0) << "orientation " << orientation << " channel " << id;
        }
    }
}

TEST(Orientation, MixedElementTypesEachTurnedWithTheirOwnKernel)
{
    const int W = 70, H = 65;
    PixelPlane plane(0x1C, -1, ISize{W, H}, PixelPlane::ProfilePtr());
    // The plane starts with three 8-bit channels; two get their own type here, before they are
    // filled with elements of that type.
    plane.setChannelType(3, -2);
    plane.setChannelType(4, -3);
    std::vector<uint8_t> a(size_t(W) * H);
    std::vector<uint16_t> b(a.size());
    std::vector<float> c(a.size());
    for (size_t i = 0; i < a.size(); ++i) {
        // The conversions to 8 and 16 bits wrap, so both patterns repeat, but they do so with
        // different values. The halves stored in c reach 2274.5 and are exact in float, so all
        // three channels can be compared with !=.
        a[i] = uint8_t(i * 7);
        b[i] = uint16_t(i * 131);
        c[i] = float(i) * 0.5f;
    }
    writeChannel(plane, 2, a);
    writeChannel(plane, 3, b);
    writeChannel(plane, 4, c);
    ApplyOrientation(plane, 6);
    ASSERT_EQ(plane.width(), H);
    const auto ra = readChannel<uint8_t>(plane, 2);
    const auto rb = readChannel<uint16_t>(plane, 3);
    const auto rc = readChannel<float>(plane, 4);
    EXPECT_EQ(plane.channelType(3), -2);
    EXPECT_EQ(plane.channelType(4), -3);
    int bad = 0;
    for (int y = 0; y < H; ++y) {
        for (int x = 0; x < W; ++x) {
            int ox = 0, oy = 0;
            mapPoint(6, W, H, x, y, ox, oy);
            // Orientation 6 exchanges the sides, so the destination rows are H = 65 long and the
            // source rows W = 70.
            const size_t d = size_t(oy) * size_t(H) + size_t(ox), s = size_t(y) * W + size_t(x);
            // Counts a pixel once, however many of its three channels differ.
            bad += ra[d] != a[s] || rb[d] != b[s] || rc[d] != c[s];
        }
    }
    EXPECT_EQ(bad, 0);
}

TEST(Orientation, UniformChannelsAndTilesStayUniform)
{
    // Neither side is a multiple of 64, so the right and bottom tiles are partial: 130 is 64 + 64
    // + 2 and 100 is 64 + 36.
    const int W = 130, H = 100;
    PixelPlane plane(0x6, -1, ISize{W, H}, PixelPlane::ProfilePtr());
    const uint8_t seven = 7, nine = 9;
    plane.channelForWrite(1)->fillRect(IRect(0, 0, W, H), &seven);
    std::vector<uint8_t> noise(size_t(W) * H);
    std::mt19937 rng(3);
    for (uint8_t& v : noise)
        v = uint8_t(rng());
    writeChannel(plane, 2, noise);
    // Has to follow writeChannel, which would overwrite the block with noise.
    plane.channelForWrite(2)->fillRect(IRect(0, 0, 64, 64), &nine); // the first tile, constant
    ApplyOrientation(plane, 6);
    uint8_t value = 0;
    EXPECT_TRUE(plane.channel(1)->isUniform(&value));
    EXPECT_EQ(value, 7);
    // Tile (0,0) of the source lands at x in [H-64, H), y in [0, 64).
    EXPECT_TRUE(plane.channel(2)->isRectUniform(IRect(H - 64, 0, H, 64), &value));
    // With H = 100 the block now covers x from 36 to 99 and so crosses the border at 64.
    EXPECT_EQ(value, 9);
    EXPECT_FALSE(plane.channel(2)->isUniform(nullptr));
}

TEST(Orientation, PlaneWithoutChannelsOnlyExchangesItsSides)
{
    // The mask 0 gives a plane that has a size but no channels, so the size is all there is to
    // change.
    PixelPlane plane(0, -1, ISize{40, 30}, PixelPlane::ProfilePtr());
    ApplyOrientation(plane, 6);
    EXPECT_EQ(plane.width(), 30);
    EXPECT_EQ(plane.height(), 40);
    EXPECT_EQ(plane.channels(), 0u);
}

// An indexed plane keeps its palette object through every turn, and its indices move like any
// 8-bit channel.
TEST(Orientation, IndexedPlaneKeepsItsPalette)
{
    DataPalette::shared_ptr_t palette(new DataPalette);
    palette->entryCount = 4;
    // The four entries are opaque greys from 0xFF000000 to 0xFFC0C0C0; 3 * 0x40 stays below 0x100,
    // so no byte carries into the next.
    for (uint32_t i = 0; i < 4; ++i)
        palette->entries[i] = 0xFF000000u | i * 0x404040u;
    for (int orientation = 2; orientation <= 8; ++orientation) {
        SCOPED_TRACE(orientation);
        // ApplyOrientation changes the plane in place, so each orientation starts from a fresh
        // one, while the palette object is shared by all rounds. Comparing the raw pointers shows
        // that the plane refers to that object and not to an equal copy.
        DataPyramid pyramid(palette, ISize(3, 2), {});
        PixelPlane plane(pyramid);
        ASSERT_EQ(plane.palette().get(), palette.get());
        // An indexed plane keeps its indices in channel 12; the values stay below the palette's 4
        // entries.
        writeChannel<uint8_t>(plane, 12, {0, 1, 2, 3, 0, 1});
        ApplyOrientation(plane, orientation);
        EXPECT_EQ(plane.palette().get(), palette.get());
        const int W = 3, H = 2;
        ASSERT_EQ(plane.width(), orientation >= 5 ? H : W);
        const std::vector<uint8_t> got = readChannel<uint8_t>(plane, 12);
        const uint8_t source[] = {0, 1, 2, 3, 0, 1};
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x) {
                int tx = 0, ty = 0;
                mapPoint(orientation, W, H, x, y, tx, ty);
                EXPECT_EQ(got[size_t(ty) * plane.width() + tx], source[y * W + x]) << x << "," << y;
            }
    }
}
