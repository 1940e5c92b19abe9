/*
 * Checks findRegions against two models built here by simpler means. A breadth-first search gives
 * the regions with their area, bounds and tiles, and a replay of the tile-by-tile scan on top of
 * that search predicts the exact label numbers. Masks come either from a seeded generator or from
 * a few hand-placed rectangles and pixels, and channels are read back into flat row-major vectors,
 * so that pixel (x, y) is at y * width + x in each of them. The remaining tests use small shapes
 * with known counts for tile seams, corners, shared label tiles, empty input and hole sizes.
 */
#include "pixels/ConnectedRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/OperatorRows.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <map>
#include <random>
#include <set>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

template <class T> std::vector<T> contents(const DataChannel& ch)
{
    // T has to be as wide as the channel's element, because the row stride handed to getData is
    // computed from sizeof(T). A 0 x 0 channel gives an empty vector.
    std::vector<T> out(size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), out.data(), unsigned(ch.width() * sizeof(T)));
    return out;
}

// What the search knows of one region. The bounds are half-open, and the tile indices sit in a set
// so that they come out ascending and without duplicates, ready to compare with RegionInfo::tiles.
struct Component {
    std::vector<IPoint> pixels;
    IRect bounds;
    std::set<int32_t> tiles;
};

// Components by BFS, numbered in the order their first pixel comes in a tile-by-tile scan.
std::vector<Component> oracle(const std::vector<uint8_t>& m, int w, int h, int value, int mode, bool eight,
                              std::vector<int>& ordinal)
{
    // Compared as int, so a value outside the byte range is legal: 300 equals no pixel, which
    // makes everything foreground in mode 1 and nothing in mode 0.
    auto fg = [&](int x, int y) {
        return mode == 1 ? int(m[size_t(y) * w + x]) != value : int(m[size_t(y) * w + x]) == value;
    };
    // While the search runs, -1 means background or not reached yet. Once it is done only
    // background still has -1, and the callers rely on that.
    ordinal.assign(size_t(w) * h, -1);
    std::vector<Component> comps;
    // Rounded up so that a partial last column counts as a tile: a width of 150 gives 213 / 64 =
    // 3.
    const int across = (w + 63) / 64;
    for (int ty = 0; ty * 64 < h; ++ty)
        for (int tx = 0; tx * 64 < w; ++tx)
            for (int y = ty * 64; y < std::min(h, ty * 64 + 64); ++y)
                for (int x = tx * 64; x < std::min(w, tx * 64 + 64); ++x) {
                    if (!fg(x, y) || ordinal[size_t(y) * w + x] >= 0)
                        continue;
                    Component c;
                    const int id = int(comps.size());
                    std::deque<IPoint> q{IPoint(x, y)};
                    // Pixels are numbered when they enter the queue, not when they leave it.
                    // Otherwise a pixel reached from two neighbours would be queued twice and the
                    // area would come out too large.
                    ordinal[size_t(y) * w + x] = id;
                    while (!q.empty()) {
                        const IPoint p = q.front();
                        q.pop_front();
                        c.pixels.push_back(p);
                        const IRect px(p.x, p.y, p.x + 1, p.y + 1);
                        // The first pixel replaces the default rectangle, so the starting value
                        // has no part in the bounds.
                        c.bounds = c.bounds.isEmpty() ? px : c.bounds.united(px);
                        // Row-major tile index: with 3 tiles across, pixel (70, 130) belongs to
                        // tile 2 * 3 + 1 = 7.
                        c.tiles.insert((p.y / 64) * across + p.x / 64);
                        for (int dy = -1; dy <= 1; ++dy)
                            for (int dx = -1; dx <= 1; ++dx) {
                                if ((dx == 0 && dy == 0) || (!eight && dx != 0 && dy != 0))
                                    continue;
                                const int nx = p.x + dx, ny = p.y + dy;
                                // The range tests must stay ahead of fg and ordinal, which index
                                // their vectors without checks.
                                if (nx < 0 || ny < 0 || nx >= w || ny >= h || !fg(nx, ny) ||
                                    ordinal[size_t(ny) * w + nx] >= 0)
                                    continue;
                                ordinal[size_t(ny) * w + nx] = id;
                                q.push_back(IPoint(nx, ny));
                            }
                    }
                    comps.push_back(std::move(c));
                }
    return comps;
}

// Pairs region i with component i, which works because both lists follow the order of first pixels
// in the tile scan. A failed ASSERT leaves only this helper, so the caller's loops carry on with
// the next combination.
void checkAgainstOracle(const DataChannel& mask, int value, int mode, int flags, int connectivity)
{
    SCOPED_TRACE(::testing::Message() << "mode " << mode << " flags " << flags << " conn " << connectivity);
    const int w = mask.width(), h = mask.height();
    DataChannel labels;
    std::vector<RegionInfo> regions;
    ASSERT_TRUE(findRegions(labels, regions, mask, value, mode, flags, connectivity));
    ASSERT_EQ(labels.size(), mask.size());
    ASSERT_EQ(labels.type(), 4);
    std::vector<int> ordinal;
    const std::vector<Component> comps =
        oracle(contents<uint8_t>(mask), w, h, value, mode, connectivity == 1, ordinal);
    // Must hold before the loop, which indexes comps with the positions of regions.
    ASSERT_EQ(regions.size(), comps.size());
    const std::vector<uint32_t> lab = contents<uint32_t>(labels);
    for (size_t i = 0; i < regions.size(); ++i) {
        const RegionInfo& r = regions[i];
        const Component& c = comps[i];
        // Gaps between labels are allowed here. Strictly rising labels are also distinct, so
        // together with the per-pixel check below no two components can have been merged under one
        // label.
        if (i > 0) {
            ASSERT_GT(r.label, regions[i - 1].label);
        }
        ASSERT_EQ(r.area, c.pixels.size()) << i;
        for (const IPoint& p : c.pixels)
            ASSERT_EQ(lab[size_t(p.y) * w + p.x], r.label) << p.x << "," << p.y;
        if (flags & 1) {
            ASSERT_EQ(r.bounds, c.bounds) << i;
        }
        // Bit 2 asks for the tile lists; without it they must stay empty. Bit 1 does the same job
        // for the bounds, but bounds that were not asked for are left unchecked.
        if (flags & 2) {
            ASSERT_EQ(r.tiles, std::vector<int32_t>(c.tiles.begin(), c.tiles.end())) << i;
        } else {
            ASSERT_TRUE(r.tiles.empty());
        }
    }
    for (size_t k = 0; k < lab.size(); ++k)
        ASSERT_EQ(lab[k] == 0, ordinal[k] < 0) << k;
    // Uniform foreground mask tiles give uniform label tiles.
    const auto fg = [&](uint8_t b) { return mode == 1 ? int(b) != value : int(b) == value; };
    for (uint32_t t = 0; t < mask.tileCount(); ++t)
        if (mask.isTileUniform(t)) {
            uint8_t b = 0;
            mask.tileValue(t, &b);
            if (fg(b)) {
                ASSERT_TRUE(labels.isTileUniform(t)) << t;
            }
        }
}

// The labels a scan of the tiles in order, pixel by pixel, hands out: a new label at every
// foreground pixel none of whose earlier neighbours is foreground (left, up and, with
// 8-connectivity, up-left and up-right, up-right not counted for a pixel on a tile's last column
// below the tile's first row), and one per uniform foreground tile with no foreground pixel beside
// its top row, its left column or, with 8-connectivity, its two upper corners. A region's label is
// the first label handed out inside it.
std::vector<uint32_t> expectedLabels(const DataChannel& mask, int value, int mode, bool eight)
{
    const int w = mask.width(), h = mask.height();
    const std::vector<uint8_t> m = contents<uint8_t>(mask);
    std::vector<int> ordinal;
    const std::vector<Component> comps = oracle(m, w, h, value, mode, eight, ordinal);
    // Positions outside the mask count as background, so the neighbour tests below can step over
    // any edge.
    auto fg = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return false;
        const int b = m[size_t(y) * w + x];
        return mode == 1 ? b != value : b == value;
    };
    // 0 stands for a component without a label yet. The counter is raised before use, so labels
    // start at 1 and 0 stays free for background.
    std::vector<uint32_t> first(comps.size(), 0);
    uint32_t counter = 0;
    // The counter moves on even if the component already has its label, which leaves gaps. The
    // left arm of a U shape opens 1 and the right arm 2; the joined region keeps 1, and the next
    // separate region gets 3.
    auto open = [&](int x, int y) {
        ++counter;
        uint32_t& f = first[size_t(ordinal[size_t(y) * w + x])];
        if (!f)
            f = counter;
    };
    const int across = (w + 63) / 64;
    for (int ty = 0; ty * 64 < h; ++ty)
        for (int tx = 0; tx * 64 < w; ++tx) {
            const int x0 = tx * 64, y0 = ty * 64, x1 = std::min(w, x0 + 64), y1 = std::min(h, y0 + 64);
            if (mask.isTileUniform(uint32_t(ty * across + tx))) {
                // One pixel answers for the whole tile, which opens at most one label.
                if (!fg(x0, y0))
                    continue;
                bool beside = eight && (fg(x0 - 1, y0 - 1) || fg(x1, y0 - 1));
                for (int x = x0; x < x1; ++x)
                    beside = beside || fg(x, y0 - 1);
                for (int y = y0; y < y1; ++y)
                    beside = beside || fg(x0 - 1, y);
                if (!beside)
                    open(x0, y0);
                continue;
            }
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x) {
                    if (!fg(x, y))
                        continue;
                    bool beside = fg(x - 1, y) || fg(x, y - 1);
                    // Below a tile's first row, the up-right neighbour of column 63 lies in a tile
                    // the scan has not reached: (64, 9) for pixel (63, 10). On the first row it
                    // lies in the tile row above, already scanned, as (64, 63) is for pixel (63,
                    // 64).
                    if (eight)
                        beside = beside || fg(x - 1, y - 1) ||
                                 ((x & 63) == 63 && y != y0 ? false : fg(x + 1, y - 1));
                    if (!beside)
                        open(x, y);
                }
        }
    std::vector<uint32_t> labels(size_t(w) * h, 0);
    for (size_t k = 0; k < labels.size(); ++k)
        if (ordinal[k] >= 0)
            labels[k] = first[size_t(ordinal[k])];
    return labels;
}

enum class Kind { Noise, Blobs, Tiles };

// Draws from the generator in a fixed order and without library distributions, so a seed gives the
// same mask on every platform and a failing case can be repeated.
DataChannel makeMask(Kind kind, int w, int h, unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(size_t(w) * h, 0);
    // The 7 is neither zero nor 255: it catches code that tests for nonzero instead of comparing
    // with the value, and in mode 1 with 255 it must join up with the zeros.
    const uint8_t alphabet[3] = {0, 255, 7};
    if (kind == Kind::Noise) {
        for (auto& b : v)
            b = alphabet[rng() % 3 == 0 ? 1 : (rng() % 2 ? 0 : 2)];
    } else {
        // Discs of radius 2 to 21. Later ones paint over earlier ones, also with 0, which cuts
        // holes and splits shapes.
        for (int i = 0; i < 25; ++i) {
            const int cx = int(rng() % w), cy = int(rng() % h), r = 2 + int(rng() % 20);
            const uint8_t b = alphabet[rng() % 3];
            for (int y = std::max(0, cy - r); y < std::min(h, cy + r); ++y)
                for (int x = std::max(0, cx - r); x < std::min(w, cx + r); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                        v[size_t(y) * w + x] = b;
        }
    }
    DataChannel mask(ISize(w, h), TypeU8);
    setData(mask, mask.rect(), v.data(), unsigned(w));
    // Turns about a third of the tiles into uniform ones, so that uniform and mixed tiles meet
    // along their edges.
    if (kind != Kind::Noise)
        for (uint32_t t = 0; t < mask.tileCount(); ++t)
            if (rng() % 3 == 0)
                mask.setTileValue(t, &alphabet[rng() % 3]);
    return mask;
}

DataChannel maskFrom(int w, int h, const std::vector<IPoint>& on)
{
    DataChannel mask(ISize(w, h), TypeU8);
    const uint8_t one = 255;
    for (const IPoint& p : on)
        mask.fillRect(IRect(p.x, p.y, p.x + 1, p.y + 1), &one);
    return mask;
}

} // namespace

TEST(ConnectedRegions, AgreesWithBreadthFirstLabelling)
{
    // The sizes cover partial edge tiles, a last tile row one pixel high (65), exactly one tile,
    // and a mask narrower than a tile.
    const ISize sizes[] = {{150, 140}, {200, 65}, {64, 64}, {63, 130}};
    const Kind kinds[] = {Kind::Noise, Kind::Blobs, Kind::Tiles};
    unsigned seed = 1;
    for (const ISize& s : sizes)
        for (Kind k : kinds) {
            SCOPED_TRACE(::testing::Message() << s.width << "x" << s.height << " kind " << int(k));
            const DataChannel mask = makeMask(k, s.width, s.height, seed++);
            for (int mode : {0, 1})
                for (int flags = 0; flags < 4; ++flags)
                    for (int conn : {0, 1})
                        checkAgainstOracle(mask, 255, mode, flags, conn);
        }
}

// The labels themselves, not only their order, are those of a pixel-by-pixel scan; the bit-mask road
// that finds a row's runs and the per-byte road give the same result.
TEST(ConnectedRegions, LabelsAreThoseOfThePixelScan)
{
    const ISize sizes[] = {{150, 140}, {200, 65}, {64, 64}, {63, 130}, {130, 129}};
    const Kind kinds[] = {Kind::Noise, Kind::Blobs, Kind::Tiles};
    unsigned seed = 40;
    for (const ISize& s : sizes)
        for (Kind k : kinds) {
            const DataChannel mask = makeMask(k, s.width, s.height, seed++);
            for (int mode : {0, 1})
                for (int conn : {0, 1})
                    for (int value : {255, 7, 300}) {
                        SCOPED_TRACE(::testing::Message()
                                     << s.width << "x" << s.height << " kind " << int(k) << " mode " << mode
                                     << " conn " << conn << " value " << value);
                        const std::vector<uint32_t> want = expectedLabels(mask, value, mode, conn == 1);
                        for (bool scalar : {false, true}) {
                            Simd::forceScalarRows(scalar);
                            DataChannel labels;
                            std::vector<RegionInfo> regions;
                            findRegions(labels, regions, mask, value, mode, 3, conn);
                            // Switched back before the assertions, because a failing ASSERT
                            // returns from the test and would leave the setting on for the tests
                            // after it.
                            Simd::forceScalarRows(false);
                            ASSERT_EQ(contents<uint32_t>(labels), want) << "scalar " << scalar;
                            std::set<uint32_t> distinct(want.begin(), want.end());
                            // Leaves one entry per region, in ascending order, which is the order
                            // the regions must come in.
                            distinct.erase(0);
                            ASSERT_EQ(regions.size(), distinct.size());
                            size_t i = 0;
                            for (uint32_t l : distinct)
                                ASSERT_EQ(regions[i++].label, l);
                        }
                    }
        }
}

TEST(ConnectedRegions, CornerAndSeamContacts)
{
    struct Pair {
        IPoint a, b;
    };
    // Each pair touches only diagonally: across the tile corner, the seam at x = 64, the seam at y
    // = 64, and, in the last pair, inside one tile.
    const Pair pairs[] = {
        {{63, 63}, {64, 64}}, {{64, 63}, {63, 64}}, {{63, 10}, {64, 9}},  {{64, 10}, {63, 9}},
        {{10, 63}, {11, 64}}, {{11, 63}, {10, 64}}, {{20, 20}, {21, 21}},
    };
    for (const Pair& p : pairs) {
        SCOPED_TRACE(::testing::Message() << p.a.x << "," << p.a.y << " " << p.b.x << "," << p.b.y);
        const DataChannel mask = maskFrom(150, 150, {p.a, p.b});
        for (int conn : {0, 1}) {
            DataChannel labels;
            std::vector<RegionInfo> regions;
            findRegions(labels, regions, mask, 255, 0, 3, conn);
            EXPECT_EQ(regions.size(), conn == 1 ? 1u : 2u);
        }
    }
    // A pixel touching a uniform foreground tile only at the tile's corner.
    DataChannel mask = maskFrom(200, 200, {{63, 63}, {128, 63}});
    const uint8_t one = 255;
    // With 4 tiles across this is tile (1, 1), pixels 64 to 127 both ways. The two single pixels
    // touch its upper left and upper right corners, so 8-connectivity joins all three and
    // 4-connectivity none.
    mask.setTileValue(mask.tilesAcross() + 1, &one);
    for (int conn : {0, 1}) {
        DataChannel labels;
        std::vector<RegionInfo> regions;
        findRegions(labels, regions, mask, 255, 0, 1, conn);
        ASSERT_EQ(regions.size(), conn == 1 ? 1u : 3u);
        if (conn == 1) {
            EXPECT_EQ(regions[0].area, 64u * 64u + 2u);
            EXPECT_EQ(regions[0].bounds, IRect(63, 63, 129, 128));
        }
    }
}

TEST(ConnectedRegions, FourTileRegionListsItsTilesAndSharesUniformLabelTiles)
{
    DataChannel mask(ISize(300, 200), TypeU8);
    const uint8_t one = 255;
    mask.fillRect({10, 10, 140, 140}, &one);
    DataChannel labels;
    std::vector<RegionInfo> regions;
    findRegions(labels, regions, mask, 255, 0, 3, 0);
    ASSERT_EQ(regions.size(), 1u);
    const int32_t across = int32_t(mask.tilesAcross());
    // Pixels 10 to 139 reach tile columns and rows 0 to 2, hence nine tiles.
    EXPECT_EQ(regions[0].tiles, (std::vector<int32_t>{0, 1, 2, across, across + 1, across + 2, 2 * across,
                                                      2 * across + 1, 2 * across + 2}));
    EXPECT_EQ(regions[0].area, 130u * 130u);
    EXPECT_EQ(regions[0].label, 1u);
    // Tile (1, 1) lies wholly inside: its label tile is the shared tile of the label.
    DataChannel shared(ISize(64, 64), 4);
    shared.setTileValue(0, &regions[0].label);
    // Compares the tiles themselves, not their content: the label tile must be the same one
    // another channel gets for that value.
    EXPECT_EQ(labels.tileAt(uint32_t(across + 1)), shared.tileAt(0));

    DataChannel four = maskFrom(300, 200, {});
    four.fillRect({60, 60, 70, 70}, &one);
    // Reuses labels and regions, so the result must replace the earlier one instead of adding to
    // it.
    findRegions(labels, regions, four, 255, 0, 2, 1);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].tiles, (std::vector<int32_t>{0, 1, across, across + 1}));
}

TEST(ConnectedRegions, WholeMaskEmptyMaskAndBackgroundBand)
{
    DataChannel mask(ISize(130, 70), TypeU8);
    DataChannel labels;
    std::vector<RegionInfo> regions;
    findRegions(labels, regions, mask, 300, 1, 1, 0);
    ASSERT_EQ(regions.size(), 1u);
    EXPECT_EQ(regions[0].area, 130u * 70u);
    // The bounds end at the mask's edge, not at the edge of the partly covered tiles.
    EXPECT_EQ(regions[0].bounds, IRect(0, 0, 130, 70));

    // The region found above is still in the vector, so this also shows that a search without a
    // result clears it.
    findRegions(labels, regions, mask, 255, 0, 3, 1);
    EXPECT_TRUE(regions.empty());
    EXPECT_TRUE(labels.isUniform(nullptr));
    EXPECT_EQ(labels.size(), mask.size());

    // Two foreground areas with a full tile column of background between them.
    DataChannel band(ISize(192, 64), TypeU8);
    const uint8_t one = 255;
    band.fillRect(band.rect(), &one);
    const uint8_t zero = 0;
    band.setTileValue(1, &zero);
    findRegions(labels, regions, band, 255, 0, 1, 1);
    EXPECT_EQ(regions.size(), 2u);

    // No tiles at all; the two regions of the band must be gone afterwards.
    DataChannel none(ISize(0, 0), TypeU8);
    findRegions(labels, regions, none, 255, 0, 3, 1);
    EXPECT_TRUE(regions.empty());
}

// The selection brush's call: holes (pixels not 255) of fewer than 400 pixels get filled.
TEST(ConnectedRegions, BrushMeasuresHolesOf399And400Pixels)
{
    DataChannel marks(ISize(300, 200), TypeU8);
    const uint8_t full = 255, hole = 0;
    marks.fillRect(marks.rect(), &full);
    marks.fillRect({50, 50, 71, 69}, &hole);     // 21 x 19 = 399, across the tile seam at x = 64
    marks.fillRect({150, 100, 170, 120}, &hole); // 20 x 20 = 400
    DataChannel labels;
    std::vector<RegionInfo> regions;
    // Mode 1 makes the pixels that differ from 255 the foreground, so the regions are the holes
    // and the painted area gets label 0.
    findRegions(labels, regions, marks, 255, 1, 1, 0);
    ASSERT_EQ(regions.size(), 2u);
    EXPECT_EQ(regions[0].area, 399u);
    EXPECT_EQ(regions[0].bounds, IRect(50, 50, 71, 69));
    EXPECT_EQ(regions[1].area, 400u);
    std::set<uint32_t> small;
    for (const RegionInfo& r : regions)
        if (r.area <= 399)
            small.insert(r.label);
    std::vector<uint8_t> m = contents<uint8_t>(marks);
    const std::vector<uint32_t> lab = contents<uint32_t>(labels);
    // Label 0 is not in the set, so painted pixels are left alone.
    for (size_t k = 0; k < m.size(); ++k)
        if (small.count(lab[k]))
            m[k] = 255;
    // The 399-pixel hole is filled and the 400-pixel one is left whole.
    EXPECT_EQ(std::count(m.begin(), m.end(), 0), 400);
}
