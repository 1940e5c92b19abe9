/*
 * Checks how a chain of halved planes tracks which areas of which channels are still pending. Most
 * tests build levels with rgbLevels, where everything starts pending, call clearPending to get a
 * blank state, make one kind of change and then inspect each level's pending regions. Those areas
 * are compared through sameRegion, because the same area can be cut into different rectangles. The
 * red, green and blue channels share one colour list while alpha has its own, so tests often look
 * at one of each. Further tests cover level sizes, the choice of a level for a scale, owner
 * pointers after copies and swaps, and channel or profile changes.
 */
#include "pixels/PlaneLevels.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Compares covered area, not the list of rectangles. The expected rectangles are united first, so
// overlaps or duplicates among them do not matter, and two empty lists count as equal.
bool sameRegion(const RectList& list, std::vector<IRect> expected)
{
    // Subtracting in one direction would only prove that one region lies inside the other, so both
    // differences have to come out empty.
    RectList other;
    for (const IRect& r : expected)
        other.unite(r);
    // Equal regions: each is inside the other.
    RectList a = list;
    for (const IRect& r : other)
        a.subtract(r);
    RectList b = other;
    for (const IRect& r : list)
        b.subtract(r);
    return a.isEmpty() && b.isEmpty();
}

PlaneLevels rgbLevels(ISize size, int limit)
{
    return PlaneLevels(RgbSet | channelBit(ChannelAlpha), TypeU8, size, nullptr, limit);
}

} // namespace

TEST(PlaneLevels, LevelSizesFollowCountAndLimit)
{
    // Levels halve until the longer side is within the limit, with odd sizes rounded up: 1000,
    // 500, 250, 125, 63. Under a limit of 512 the chain stops at 500. A limit of -1 gives the same
    // chain as 64, and an empty size still yields one level 64 wide.
    struct Case {
        ISize size;
        int limit;
        std::vector<int> widths;
    } cases[] = {
        {{0, 0}, -1, {64}},
        {{1000, 1000}, 512, {1000, 500}},
        {{1000, 1000}, -1, {1000, 500, 250, 125, 63}},
        {{1000, 1000}, 64, {1000, 500, 250, 125, 63}},
        {{4096, 4096}, 512, {4096, 2048, 1024, 512}},
        {{100, 100}, 512, {100}},
        {{64, 3}, -1, {64}},
    };
    for (const Case& c : cases) {
        PlaneLevels levels = rgbLevels(c.size, c.limit);
        // Stops the test on a wrong count, since the loop below indexes levels by the number of
        // expected widths.
        ASSERT_EQ(levels.levelCount(), int(c.widths.size())) << c.size.width << " limit " << c.limit;
        for (size_t k = 0; k < c.widths.size(); ++k) {
            const PlaneUpdate& level = levels[k];
            EXPECT_EQ(level.plane.width(), c.widths[k]);
            EXPECT_EQ(level.index, k);
            EXPECT_EQ(level.owner, &levels);
            EXPECT_EQ(level.pending.set(), RgbSet | channelBit(ChannelAlpha));
            EXPECT_TRUE(sameRegion(level.pending.colour(), {level.rect()}));
            EXPECT_TRUE(sameRegion(level.pending.region(ChannelAlpha), {level.rect()}));
            // Slot 4 of the grid goes with the shared colour list; 64 is the starting step.
            EXPECT_EQ(level.grid[4], 64u);
        }
    }
}

TEST(PlaneLevels, LevelForScaleTable)
{
    // The scale is doubled once per level while it stays at or below 1: 0.25 gives level 2 with
    // 1.0 left. For 0.3 the search stops at level 1 with 0.6, as another step would give 1.2. With
    // 3 levels 0.1 is held at level 2 and keeps 0.4. Scales from 1 up, or a missing chain, give
    // level 0 and an unchanged scale.
    struct Case {
        double scale;
        int levels;
        int expected;
        double rest;
    } cases[] = {
        {0.25, 3, 2, 1.0}, {0.25, 5, 2, 1.0}, {0.1, 3, 2, 0.4}, {0.3, 4, 1, 0.6},
        {2.0, 4, 0, 2.0},  {1.0, 4, 0, 1.0},  {0.5, 1, 0, 0.5}, {0.7, 0, 0, 0.7},
    };
    for (const Case& c : cases) {
        PlaneLevels levels;
        // The choice depends on the number of levels, so they are left without planes of any size.
        levels.levels().resize(size_t(c.levels));
        // A copy, because levelForScale takes the scale by reference and replaces it with what
        // remains to be applied.
        double s = c.scale;
        EXPECT_EQ(levels.levelForScale(s), c.expected) << c.scale << " " << c.levels;
        EXPECT_NEAR(s, c.rest, 1e-12) << c.scale << " " << c.levels;
    }
}

TEST(PlaneLevels, InvalidateRectSnapsToTilesOnEveryLevel)
{
    PlaneLevels levels = rgbLevels({1000, 1000}, -1);
    levels.clearPending();
    // One pixel at (70, 10) grows to its 64-pixel tile, 64..128 by 0..64, and that tile is then
    // halved per level. Level 4 gets 64/16 = 4 to 128/16 = 8; it is not snapped to 64 again.
    levels.invalidateRect({70, 10, 71, 11}, RgbSet);
    EXPECT_EQ(levels[0].pending.set(), RgbSet);
    EXPECT_TRUE(sameRegion(levels[0].pending.colour(), {{64, 0, 128, 64}}));
    EXPECT_TRUE(sameRegion(levels[1].pending.colour(), {{32, 0, 64, 32}}));
    EXPECT_TRUE(sameRegion(levels[4].pending.colour(), {{4, 0, 8, 4}}));
    EXPECT_TRUE(levels[0].pending.region(ChannelAlpha).isEmpty());

    // The far edge is clipped to the image before it is scaled.
    levels.clearPending();
    // The near edge 990 snaps down to 960 and the far edge stops at 1000. On level 4 these become
    // 960/16 = 60 and 1000/16 = 62.5, rounded up to 63 so that the partly covered last pixel is
    // included.
    levels.invalidateRect({990, 990, 2000, 2000}, channelBit(ChannelAlpha));
    EXPECT_TRUE(sameRegion(levels[0].pending.region(ChannelAlpha), {{960, 960, 1000, 1000}}));
    EXPECT_TRUE(sameRegion(levels[1].pending.region(ChannelAlpha), {{480, 480, 500, 500}}));
    EXPECT_TRUE(sameRegion(levels[4].pending.region(ChannelAlpha), {{60, 60, 63, 63}}));
}

TEST(PlaneLevels, InvalidationOutsideOrEmptyChangesNothing)
{
    PlaneLevels levels = rgbLevels({300, 200}, -1);
    levels.clearPending();
    // Four calls that must do nothing for different reasons: right of the 300-pixel width, wholly
    // at negative coordinates, no channel named, and zero width.
    levels.invalidateRect({400, 0, 500, 50}, RgbSet);
    levels.invalidateRect({-200, -200, -1, -1}, RgbSet);
    levels.invalidateRect({10, 10, 20, 20}, 0);
    levels.invalidateRect({10, 10, 10, 20}, RgbSet);
    RectList outside;
    outside.unite({320, 0, 400, 100}); // snapped outward it still starts at 320
    levels.invalidateRegion(outside, RgbSet);
    ChannelRegions regions;
    // Starts at row 300, below the 200-pixel height, so the third entry point is tested with an
    // outside area too.
    regions.addRect(RgbSet, {0, 300, 50, 400});
    levels.invalidate(regions);
    for (const PlaneUpdate& level : levels.levels()) {
        EXPECT_EQ(level.pending.set(), 0u);
        EXPECT_TRUE(level.pending.colour().isEmpty());
    }
}

TEST(PlaneLevels, RegionAndChannelRegionsMatchRectangles)
{
    // A fixed seed keeps the rectangles the same from run to run. The same areas go in one by one,
    // as one list and as per-channel regions, and must leave the same pending state.
    std::mt19937 rng(7);
    for (int round = 0; round < 20; ++round) {
        PlaneLevels byRect = rgbLevels({700, 450}, -1);
        byRect.clearPending();
        PlaneLevels byRegion = byRect;
        PlaneLevels byRegions = byRect;
        RectList list;
        ChannelRegions regions;
        const ChannelSet set = RgbSet | channelBit(ChannelAlpha);
        for (int i = 0; i < 4; ++i) {
            // The ranges reach past the 700 by 450 image on each side, so some rectangles are cut
            // by an edge and some may miss the image.
            std::uniform_int_distribution<int> x(-50, 760), y(-50, 500), d(1, 150);
            const int l = x(rng), t = y(rng);
            // The two size draws have no guaranteed order inside the parentheses, which is
            // harmless here because the three routes receive the same r.
            const IRect r(l, t, l + d(rng), t + d(rng));
            byRect.invalidateRect(r, set);
            list.unite(r);
            regions.addRect(set, r);
        }
        byRegion.invalidateRegion(list, set);
        byRegions.invalidate(regions);
        for (int k = 0; k < byRect.levelCount(); ++k)
            for (uint32_t id : {ChannelRed, ChannelAlpha}) {
                // Red stands for the shared colour list, alpha for its own.
                const RectList& expected = byRect[size_t(k)].pending.region(id);
                EXPECT_TRUE(sameRegion(byRegion[size_t(k)].pending.region(id), expected.rects()));
                EXPECT_TRUE(sameRegion(byRegions[size_t(k)].pending.region(id), expected.rects()));
                EXPECT_EQ(byRegion[size_t(k)].pending.set(), byRect[size_t(k)].pending.set());
                EXPECT_EQ(byRegions[size_t(k)].pending.set(), byRect[size_t(k)].pending.set());
            }
    }
}

TEST(PlaneLevels, LongListsCoarsenTheirGridWithinBoundsAndShortOnesDecay)
{
    // 30 tiles of 64 pixels a side, which also makes 15 cells of 128, so the coarser grid still
    // ends exactly at the image edge.
    PlaneLevels levels = rgbLevels({64 * 30, 64 * 30}, -1);
    levels.clearPending();
    // A checkerboard of single tiles never merges: the 100th rectangle triggers the snap.
    int added = 0;
    // Visited rows are two tiles apart and their starting column alternates between 0 and 1. Each
    // row gives 15 tiles, so the 100th is the tenth of the seventh visited row.
    for (int ty = 0; ty < 30 && added < 100; ty += 2)
        for (int tx = (ty / 2) % 2; tx < 30 && added < 100; tx += 2, ++added) {
            // Checked before each call, so the last check sees a list of 99 rectangles that is
            // still on the 64 grid.
            EXPECT_EQ(levels[0].grid[4], 64u);
            levels.invalidateRect({tx * 64 + 1, ty * 64 + 1, tx * 64 + 2, ty * 64 + 2}, RgbSet);
        }
    const PlaneUpdate& level0 = levels[0];
    EXPECT_EQ(level0.grid[4], 128u);
    EXPECT_LT(level0.pending.colour().size(), 100u);
    EXPECT_EQ(level0.pending.set(), RgbSet);
    // Snapped to 128 within the previous bounds.
    const IRect bounds = level0.pending.colour().boundingRect();
    EXPECT_GE(bounds.left, 0);
    EXPECT_LE(bounds.right, 64 * 30);
    for (const IRect& r : level0.pending.colour()) {
        EXPECT_EQ(r.left % 128, 0);
        EXPECT_EQ(r.top % 128, 0);
    }
    // Alpha untouched.
    EXPECT_EQ(level0.grid[ChannelAlpha - ChannelAlpha], 64u);

    // A short list lets the grid decay back to 64 by halving.
    levels.invalidateRect({0, 0, 1, 1}, RgbSet);
    // Tile (29, 29) lies beyond where the loop stopped, so this adds new area to the list. Going
    // from 128 to 64 takes a single halving.
    levels.invalidateRect({64 * 29, 64 * 29, 64 * 29 + 1, 64 * 29 + 1}, RgbSet);
    EXPECT_EQ(levels[0].grid[4], 64u);

    levels.invalidateAll(RgbSet);
    EXPECT_EQ(levels[0].grid[4], 64u);
    EXPECT_TRUE(sameRegion(levels[0].pending.colour(), {levels[0].rect()}));
}

TEST(PlaneLevels, InvalidateAllKeepsTheOtherListsMarked)
{
    PlaneLevels levels = rgbLevels({200, 200}, -1);
    levels.clearPending();
    // Leaves the colour list with a small area, so the next call must add alpha to the marked
    // channels without dropping it.
    levels.invalidateRect({0, 0, 10, 10}, RgbSet);
    levels.invalidateAll(channelBit(ChannelAlpha));
    for (const PlaneUpdate& level : levels.levels()) {
        EXPECT_EQ(level.pending.set(), RgbSet | channelBit(ChannelAlpha));
        EXPECT_FALSE(level.pending.colour().isEmpty());
        EXPECT_TRUE(sameRegion(level.pending.region(ChannelAlpha), {level.rect()}));
    }
    levels.invalidateAll(0);
    EXPECT_EQ(levels[0].pending.set(), RgbSet | channelBit(ChannelAlpha));
}

TEST(PlaneLevels, CopiesShareChannelsAndRepointOwners)
{
    PlaneLevels a = rgbLevels({300, 300}, -1);
    a.clearPending();
    a.invalidateRect({0, 0, 1, 1}, RgbSet);
    PlaneLevels b(a);
    ASSERT_EQ(b.levelCount(), a.levelCount());
    for (int k = 0; k < b.levelCount(); ++k) {
        EXPECT_EQ(b[size_t(k)].owner, &b);
        // Equal pointers mean the copy took no pixels of its own: channels stay shared until one
        // side asks to write.
        EXPECT_EQ(b[size_t(k)].plane.channel(ChannelRed), a[size_t(k)].plane.channel(ChannelRed));
        EXPECT_TRUE(sameRegion(b[size_t(k)].pending.colour(), a[size_t(k)].pending.colour().rects()));
    }
    // Writing the copy leaves the original's channel alone.
    const uint8_t v = 9;
    // channelForWrite gives the copy its own channel before the fill, hence the differing pointers
    // below.
    b[0].plane.channelForWrite(ChannelRed)->fillRect({0, 0, 5, 5}, &v);
    EXPECT_NE(b[0].plane.channel(ChannelRed), a[0].plane.channel(ChannelRed));

    PlaneLevels c;
    c = a;
    EXPECT_EQ(c[0].owner, &c);
    PlaneLevels d = rgbLevels({64, 64}, -1);
    // The owner pointers name the container, so exchanging the level lists has to redirect them as
    // well. Afterwards c holds the single 64-pixel level and d the longer chain.
    swap(c, d);
    EXPECT_EQ(c.levelCount(), 1);
    for (const PlaneUpdate& level : c.levels())
        EXPECT_EQ(level.owner, &c);
    for (const PlaneUpdate& level : d.levels())
        EXPECT_EQ(level.owner, &d);
    // Read before clear, which drops the levels but has to keep the limit.
    const int limit = d.limit();
    d.clear();
    EXPECT_EQ(d.levelCount(), 0);
    EXPECT_EQ(d.limit(), limit);
}

TEST(PlaneLevels, AddAndRemoveChannels)
{
    PlaneLevels levels(RgbSet, TypeU16, {200, 100}, nullptr, -1);
    levels.clearPending();
    // A new channel has no valid pixels yet, so it becomes pending over the whole of each level,
    // while the colour list stays empty.
    levels.addChannel(ChannelAlpha, TypeU16);
    for (const PlaneUpdate& level : levels.levels()) {
        EXPECT_TRUE(level.plane.hasChannel(ChannelAlpha));
        EXPECT_EQ(level.plane.channelType(ChannelAlpha), TypeU16);
        EXPECT_EQ(level.pending.set(), channelBit(ChannelAlpha));
        EXPECT_TRUE(sameRegion(level.pending.region(ChannelAlpha), {level.rect()}));
    }
    // Already present: nothing becomes pending.
    levels.clearPending();
    levels.addChannel(ChannelRed, TypeU16);
    EXPECT_EQ(levels[0].pending.set(), 0u);

    levels.invalidateAll(RgbSet | channelBit(ChannelAlpha));
    // The colour channels share one list, so removing green alone also drops what was pending for
    // red and blue. Alpha must keep its mark.
    levels.removeChannel(ChannelGreen);
    for (const PlaneUpdate& level : levels.levels()) {
        EXPECT_FALSE(level.plane.hasChannel(ChannelGreen));
        EXPECT_EQ(level.pending.set(), channelBit(ChannelAlpha));
        EXPECT_TRUE(level.pending.colour().isEmpty());
    }
    levels.removeChannel(ChannelAlpha);
    EXPECT_EQ(levels[0].pending.set(), 0u);
    EXPECT_FALSE(levels[0].plane.hasChannel(ChannelAlpha));
}

TEST(PlaneLevels, SetProfileMakesEverythingPending)
{
    PlaneLevels levels = rgbLevels({300, 300}, -1);
    levels.clearPending();
    // Sets a coarse step by hand on one level, to show that setProfile puts the grid back to 64 as
    // well as marking the whole area.
    levels[1].grid[4] = 512;
    Zenfa::CMM::cProfile::ptr_t profile(new Zenfa::CMM::cProfile);
    levels.setProfile(profile);
    for (const PlaneUpdate& level : levels.levels()) {
        EXPECT_EQ(level.plane.profile(), profile);
        EXPECT_EQ(level.pending.set(), RgbSet | channelBit(ChannelAlpha));
        EXPECT_TRUE(sameRegion(level.pending.colour(), {level.rect()}));
        EXPECT_EQ(level.grid[4], 64u);
    }
}
