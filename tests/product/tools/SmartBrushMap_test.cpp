/*
 * Checks the brush's map functions on small byte images held in tiled channels. Inputs go in
 * through vftest::setChannelBytes, one function runs, and the bytes read back are compared with
 * values worked out by hand or by a slow reference. The functions are tested one by one: softening
 * a marked map into a mask, filling small unmarked holes, and making a binary map from a mask. The
 * last two tests run them through applySmartBrush, where the dirty region is both input and
 * result. Tiles are 64 x 64 pixels, so sizes and coordinates are chosen to fall on, inside or
 * across multiples of 64.
 */
#include "product/tools/SmartBrushMap.h"

#include "SmartBrushFixtures.h"

#include "product/tools/SmartBrushFootprints.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::RectList;
using Zenfa::DataStorage::DataChannel;

using Bytes = std::vector<std::uint8_t>;

// The per-pixel rule: the rounded mean of the map over the 3 x 3 window inside the image.
Bytes referenceApply(const Bytes& map, Bytes mask, int w, int h, const IRect& rect, bool invert)
{
    // Only pixels of rect are written, but the window below may read map pixels outside it. A rect
    // starting at x = 64 therefore still takes column 63 into account.
    for (int y = rect.top; y < rect.bottom; ++y)
        for (int x = rect.left; x < rect.right; ++x) {
            int sum = 0, count = 0;
            for (int wy = y - 1; wy <= y + 1; ++wy)
                for (int wx = x - 1; wx <= x + 1; ++wx)
                    if (wx >= 0 && wy >= 0 && wx < w && wy < h) {
                        // Window pixels outside the image are left out of both sum and count, so
                        // an edge is not darkened: a fully marked map gives 255 in the corners
                        // too.
                        sum += map[std::size_t(wy * w + wx)];
                        ++count;
                    }
            // Adding half the count rounds to nearest. One marked pixel among nine gives (255 + 4)
            // / 9 = 28, and among the four of an image corner (255 + 2) / 4 = 64.
            const int m = (sum + count / 2) / count;
            std::uint8_t& v = mask[std::size_t(y * w + x)];
            // The mask only ever rises here, and in the inverted case below only falls, so a pixel
            // already further along keeps its value.
            if (!invert && m > v)
                v = std::uint8_t(m);
            if (invert && 255 - m < v)
                v = std::uint8_t(255 - m);
        }
    return mask;
}

// Tiles of every kind the brush leaves: unmarked, fully marked, blobs, speckles, a lone corner.
Bytes randomMap(std::mt19937& rng, int w, int h)
{
    // Sizes need not be multiples of 64: the tile loops round up and the pixel loops stop at the
    // image edge, so a width of 200 gives three whole tiles and one 8 pixels wide.
    Bytes map(std::size_t(w * h));
    std::uniform_int_distribution<int> kind(0, 5), bit(0, 1), coord(0, 63);
    for (int ty = 0; ty < (h + 63) / 64; ++ty)
        for (int tx = 0; tx < (w + 63) / 64; ++tx) {
            const int k = kind(rng);
            // Drawn for every tile, whatever its kind, so the centre is there when a blob needs
            // it. The centre lies inside the tile and the blob, about 24 pixels in radius, is cut
            // off at the tile's edges.
            const int cx = coord(rng), cy = coord(rng);
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) {
                    const int lx = x & 63, ly = y & 63;
                    bool marked = false;
                    switch (k) {
                    case 0:
                        marked = false;
                        break;
                    case 1:
                    case 2:
                        marked = true;
                        break;
                    case 3:
                        marked = (lx - cx) * (lx - cx) + (ly - cy) * (ly - cy) < 600;
                        break;
                    case 4:
                        marked = bit(rng) != 0;
                        break;
                    default:
                        // All marked but the top left pixel, a tile that is almost uniform. That
                        // one pixel also lowers the mean in the tiles to the left and above.
                        marked = !(lx == 0 && ly == 0);
                        break;
                    }
                    map[std::size_t(y * w + x)] = marked ? 255 : 0;
                }
        }
    return map;
}

Bytes randomMask(std::mt19937& rng, int w, int h)
{
    // Whole tiles of 0, of 255 and of one random value stand beside tiles of noise, so uniform and
    // mixed mask tiles meet uniform and mixed map tiles.
    Bytes mask(std::size_t(w * h));
    std::uniform_int_distribution<int> kind(0, 3), value(0, 255);
    for (int ty = 0; ty < (h + 63) / 64; ++ty)
        for (int tx = 0; tx < (w + 63) / 64; ++tx) {
            const int k = kind(rng);
            const int u = value(rng);
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x)
                    mask[std::size_t(y * w + x)] = std::uint8_t(k == 0   ? 0
                                                                : k == 1 ? 255
                                                                : k == 2 ? u
                                                                         : value(rng));
        }
    return mask;
}

TEST(SmartBrushMap, ApplyOnRandomMapsEqualsThePerPixelRule)
{
    std::mt19937 rng(84);
    // Whole tiles, cut tiles, a single tile, and one row across two tiles. With the size cycling
    // by four and invert by two, the first and third run plain, the second and fourth inverted.
    const ISize sizes[] = {{320, 256}, {200, 130}, {64, 64}, {70, 1}};
    for (int round = 0; round < 40; ++round) {
        const ISize size = sizes[round % 4];
        const int w = size.width, h = size.height;
        const bool invert = round % 2 == 1;
        // The two declarators are evaluated in order, map first, so the fixed seed gives the same
        // pair on every run.
        const Bytes map = randomMap(rng, w, h), mask = randomMask(rng, w, h);
        IRect rect(0, 0, w, h);
        if (round % 3 == 2 && w > 128)
            rect = IRect(64, 0, 128, h); // a tile-aligned part
        DataChannel mapCh(size, -1), maskCh(size, -1);
        vftest::setChannelBytes(mapCh, map);
        vftest::setChannelBytes(maskCh, mask);
        Zenfa::ApplySelect_PP(mapCh, maskCh, invert).run(rect);
        // The whole mask is compared, not just rect, so a write outside the requested part fails
        // as well. The round number in the message gives size, invert and rect.
        ASSERT_EQ(vftest::firstDifference(vftest::channelBytes(maskCh),
                                          referenceApply(map, mask, w, h, rect, invert), w),
                  "equal")
            << "round " << round;
    }
}

// One probe pixel (x, y): the value the mask is filled with before the run and the value expected
// at that pixel afterwards.
struct MeanCase {
    const char* what;
    int x, y;
    bool invert;
    std::uint8_t before, after;
};

TEST(SmartBrushMap, ApplyEdgeCases)
{
    // One marked pixel in the middle and one in the corner of a 100 x 100 map.
    const MeanCase cases[] = {
        {"lone pixel, a neighbour", 51, 50, false, 0, 28},
        {"lone pixel itself", 50, 50, false, 0, 28},
        {"corner: four window pixels", 0, 0, false, 0, 64},
        {"corner neighbour: six window pixels", 1, 0, false, 0, 43},
        {"already full", 50, 50, false, 255, 255},
        {"invert lowers", 50, 50, true, 255, 227},
        {"invert keeps zero", 50, 50, true, 0, 0},
        {"invert, far away", 80, 80, true, 90, 90},
    };
    for (const MeanCase& c : cases) {
        Bytes map(100 * 100, 0);
        // The two marks are far enough apart that no 3 x 3 window holds both. The pixel at (1, 0)
        // sees the corner mark among six pixels: (255 + 3) / 6 = 43. Inverted, the middle gives
        // 255 - 28 = 227.
        map[50 * 100 + 50] = 255;
        map[0] = 255;
        Bytes mask(100 * 100, c.before);
        DataChannel mapCh(ISize(100, 100), -1), maskCh(ISize(100, 100), -1);
        vftest::setChannelBytes(mapCh, map);
        vftest::setChannelBytes(maskCh, mask);
        Zenfa::ApplySelect_PP(mapCh, maskCh, c.invert).run(IRect(0, 0, 100, 100));
        EXPECT_EQ(vftest::channelBytes(maskCh)[std::size_t(c.y * 100 + c.x)], c.after) << c.what;
    }
}

TEST(SmartBrushMap, AFullyMarkedNeighbourhoodBecomesOneUniformTile)
{
    DataChannel map(ISize(256, 256), -1), mask(ISize(256, 256), -1);
    const std::uint8_t full = 255, some = 30;
    map.fillRect(map.rect(), &full);
    mask.fillRect(mask.rect(), &some);
    Zenfa::ApplySelect_PP(map, mask, false).run(mask.rect());
    for (std::uint32_t n = 0; n < mask.tileCount(); ++n) {
        // Equal values are not enough: each tile must also be stored as uniform. The border tiles
        // qualify because their windows count only pixels inside the image.
        ASSERT_TRUE(mask.isTileUniform(n));
        std::uint8_t v = 0;
        mask.tileValue(n, &v);
        ASSERT_EQ(v, 255);
    }
}

// A rectangle of zeros cut into a fully marked 200 x 200 map, and whether it is small enough to be
// filled.
struct HoleCase {
    const char* what;
    IRect hole;
    bool filled;
};

TEST(SmartBrushMap, SmallHolesAreFilled)
{
    // 399 pixels: 21 x 19; 400: 20 x 20. Holes inside the marked area and at the border.
    const HoleCase cases[] = {
        {"399 inside", IRect(100, 100, 121, 119), true},
        {"400 inside", IRect(100, 100, 120, 120), false},
        {"across a tile corner", IRect(120, 120, 140, 139), true},
        {"at the border", IRect(0, 30, 15, 40), true},
        {"at the border, too large", IRect(0, 30, 40, 40), false},
        {"one pixel", IRect(199, 199, 200, 200), true},
    };
    for (const HoleCase& c : cases) {
        Bytes map(200 * 200, 255);
        for (int y = c.hole.top; y < c.hole.bottom; ++y)
            for (int x = c.hole.left; x < c.hole.right; ++x)
                map[std::size_t(y * 200 + x)] = 0;
        DataChannel ch(ISize(200, 200), -1);
        vftest::setChannelBytes(ch, map);
        IRect updated;
        // The result is true even in the cases where nothing is filled, so it does not tell
        // whether the map changed; updated does.
        EXPECT_TRUE(Zenfa::DeleteSmallHoles(updated, 255, ch));
        const Bytes out = vftest::channelBytes(ch);
        EXPECT_EQ(out, c.filled ? Bytes(200 * 200, 255) : map) << c.what;
        EXPECT_EQ(updated, c.filled ? c.hole : IRect()) << c.what;
    }
}

TEST(SmartBrushMap, OnlyTheSmallComponentsOfAMixedMapAreFilled)
{
    // Unmarked ground with a marked ring holding a small unmarked island, and a large unmarked
    // area outside; a second, untouched island in a tile of its own.
    Bytes map(256 * 256, 0);
    // The island is 10 x 10 pixels and crosses the tile lines at 64, while the ground outside the
    // ring has 65536 - 2500 = 63036 pixels and must stay unmarked.
    for (int y = 40; y < 90; ++y)
        for (int x = 40; x < 90; ++x)
            map[std::size_t(y * 256 + x)] = (x >= 60 && x < 70 && y >= 60 && y < 70) ? 0 : 255;
    DataChannel ch(ISize(256, 256), -1);
    vftest::setChannelBytes(ch, map);
    // Starts non-empty to show that the filled area is united with what the caller passes in: (0,
    // 0, 64, 64) and the island (60, 60, 70, 70) give (0, 0, 70, 70).
    IRect updated(0, 0, 64, 64);
    Zenfa::DeleteSmallHoles(updated, 255, ch);
    Bytes expected = map;
    for (int y = 60; y < 70; ++y)
        for (int x = 60; x < 70; ++x)
            expected[std::size_t(y * 256 + x)] = 255;
    EXPECT_EQ(vftest::channelBytes(ch), expected);
    EXPECT_EQ(updated, IRect(0, 0, 70, 70));
}

TEST(SmartBrushMap, TheBinaryMapMarksThePixelsAtTheTarget)
{
    std::mt19937 rng(3);
    const Bytes mask = randomMask(rng, 300, 200);
    for (std::uint8_t target : {std::uint8_t(255), std::uint8_t(0)}) {
        DataChannel maskCh(ISize(300, 200), -1), map(ISize(300, 200), -1);
        vftest::setChannelBytes(maskCh, mask);
        // A prior value that is neither 0 nor 255 shows that the unmarked pixels are written too,
        // not just the marked ones.
        const std::uint8_t junk = 7;
        map.fillRect(map.rect(), &junk);
        Zenfa::MakeBinaryMap_PP(maskCh, map, target);
        Bytes expected(mask.size());
        for (std::size_t i = 0; i < mask.size(); ++i)
            expected[i] = mask[i] == target ? 255 : 0;
        EXPECT_EQ(vftest::channelBytes(map), expected) << int(target);
    }
}

TEST(SmartBrushMap, TheFlushDoesNothingAtToleranceZeroOrWhenNothingIsDirty)
{
    DataChannel mask(ISize(128, 128), -1), map(ISize(128, 128), -1);
    const std::uint8_t full = 255;
    map.fillRect(IRect(10, 10, 50, 50), &full);
    // Each pass meets one of the two conditions alone: tolerance 0 with a dirty region, then
    // tolerance 25 with an empty one. The map holds a marked block, so a flush that ran would
    // leave the mask non-uniform.
    for (int tolerance : {0, 25}) {
        RectList dirty;
        if (tolerance == 0)
            dirty.unite(IRect(0, 0, 128, 128));
        Zenfa::SmartBrushCanvas canvas{&mask, &map, nullptr, &dirty, tolerance};
        Zenfa::applySmartBrush(canvas, 1);
        EXPECT_TRUE(mask.isUniform(nullptr)) << tolerance;
    }
}

TEST(SmartBrushMap, TheFlushClosesHolesAndWritesTheDirtyBounds)
{
    constexpr int side = 256;
    DataChannel mask(ISize(side, side), -1), map(ISize(side, side), -1);
    Bytes marks(side * side, 0);
    // A marked block in tile (0, 0) with a hole; a second one in tile (3, 3), which is not dirty;
    // a small unmarked hole far away in tile (2, 0), closed by the flush and written because its
    // tile joins the dirty region.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const bool a = x >= 8 && x < 40 && y >= 8 && y < 40 && !(x == 20 && y == 20);
            const bool b = x >= 200 && x < 230 && y >= 200 && y < 230;
            const bool c = x >= 128 && x < 192 && y < 64 && !(x >= 150 && x < 152 && y >= 30 && y < 32);
            marks[std::size_t(y * side + x)] = (a || b || c) ? 255 : 0;
        }
    vftest::setChannelBytes(map, marks);
    RectList dirty;
    dirty.unite(IRect(0, 0, 64, 64));
    // The canvas holds pointers, so mask, map and dirty must outlive the call, and the flush's
    // changes to them are read back from these locals.
    Zenfa::SmartBrushCanvas canvas{&mask, &map, nullptr, &dirty, 25};
    Zenfa::applySmartBrush(canvas, 1);
    const Bytes out = vftest::channelBytes(mask);
    EXPECT_EQ(out[20 * side + 20], 255);  // the hole inside the first block, filled
    EXPECT_EQ(out[31 * side + 150], 255); // the far hole, filled and written
    // The window of (7, 7) holds one marked pixel, (8, 8), which gives 28.
    EXPECT_EQ(out[7 * side + 7], 28);     // the block's soft corner
    EXPECT_EQ(out[210 * side + 210], 0);  // outside the dirty bounds
    ASSERT_FALSE(dirty.isEmpty());
    // The flush leaves the region filled rather than clearing it. Tile (0, 0) united with the far
    // hole's tile, x from 128 to 192, has these bounds, which also span the tile between.
    EXPECT_EQ(dirty.boundingRect(), IRect(0, 0, 192, 64));
}

} // namespace
