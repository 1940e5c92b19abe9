/*
 * Checks that coarser levels of a pyramid are brought up to date on demand. Edits go to level 0
 * and are announced through invalidateRegion or invalidate, which mark the matching areas pending
 * on the coarser levels; reduceLevels then derives a requested area of one level through the
 * levels beneath it and clears what it handled. The announcement has to follow the write, or the
 * coarser levels would keep old pixels. The central test compares results with a pyramid rebuilt
 * from level 0 by bruteForce, and the others pin down single rules about pending areas, shared
 * colour lists and palettes.
 */
#include "pixels/PlanePyramid.h"

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/LevelReduction.h"
#include "support/PlaneFixtures.h"

#include <gtest/gtest.h>

#include <random>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Copies the rectangle out as tightly packed rows of raw bytes, so one comparison serves 8-bit,
// 16-bit and float channels alike. The float check is therefore bit for bit.
std::vector<uint8_t> read(const DataChannel& ch, const IRect& r)
{
    std::vector<uint8_t> out(size_t(r.width()) * r.height() * ch.elementSize());
    getData(ch, r, out.data(), unsigned(r.width() * ch.elementSize()));
    return out;
}

// Every level derived from the whole of level 0 by repeated 2:1 averaging.
std::vector<DataChannel> bruteForce(const PlanePyramid& pyramid, uint32_t id)
{
    std::vector<DataChannel> levels;
    levels.emplace_back(*pyramid[0].plane.channel(id));
    for (int k = 1; k < pyramid.levelCount(); ++k) {
        // This reference is valid until push_back, which may move the vector's elements, so it is
        // taken anew in each pass and not used after the push.
        const DataChannel& below = levels.back();
        // Takes its size from the pyramid, so that odd sizes are rounded the same way in both.
        DataChannel next(pyramid[size_t(k)].plane.size(), below.type());
        EXPECT_TRUE(reduceBox(&next, &below, halvedRect(below.rect()), below.rect(), nullptr));
        levels.push_back(next);
    }
    return levels;
}

// Starts up to 20 pixels before the image or 10 past its end and is at least one pixel in size, so
// it may cross an edge or miss the image. The braces fix the order of the draws, which keeps runs
// repeatable.
IRect randomRect(std::mt19937& rng, ISize size)
{
    std::uniform_int_distribution<int> x(-20, size.width + 10), y(-20, size.height + 10), d(1, 120);
    const int l = x(rng), t = y(rng);
    return {l, t, l + d(rng), t + d(rng)};
}

// True on the slightest overlap, so a false result proves that nothing within r is pending, while
// a true one does not prove that the whole of r is.
bool hasPending(const PlanePyramidLevel& level, uint32_t id, const IRect& r)
{
    return intersects(level.pending.region(id), r);
}

} // namespace

TEST(PlanePyramid, BuildFollowsTheLevelLayoutAndLeavesEverythingPending)
{
    PlanePyramid pyramid(PixelFormat(RgbSet | channelBit(ChannelAlpha), TypeU8), {1000, 1000}, nullptr, 512);
    ASSERT_EQ(pyramid.levelCount(), 2);
    EXPECT_EQ(pyramid[1].plane.size(), (ISize{500, 500}));
    for (const PlanePyramidLevel& level : pyramid.levels()) {
        EXPECT_EQ(level.owner, &pyramid);
        EXPECT_EQ(level.pending.set(), RgbSet | channelBit(ChannelAlpha));
        EXPECT_TRUE(hasPending(level, ChannelAlpha, {0, 0, 1, 1}));
    }
    // An empty size still gives one usable level of 64 by 64.
    PlanePyramid empty(PixelFormat(GraySet, TypeU8), {0, 0}, nullptr, -1);
    ASSERT_EQ(empty.levelCount(), 1);
    EXPECT_EQ(empty[0].plane.size(), (ISize{64, 64}));

    PlanePyramid copy(pyramid);
    EXPECT_EQ(copy[1].owner, &copy);
    EXPECT_EQ(copy[1].plane.channel(ChannelRed), pyramid[1].plane.channel(ChannelRed));
    // The two have different level counts: afterwards empty holds two levels and copy one, which
    // is why different indices are checked.
    swap(copy, empty);
    EXPECT_EQ(empty[1].owner, &empty);
    EXPECT_EQ(copy[0].owner, &copy);
}

// Random edits of level 0, announced with or without the level-0-written flag, then random
// requests of coarser areas: each requested area must equal a pyramid derived from scratch.
TEST(PlanePyramid, OnDemandReductionMatchesBruteForceAfterRandomEdits)
{
    for (int type : {TypeU8, TypeU16, TypeFloat}) {
        std::mt19937 rng(uint32_t(11 + type));
        const ChannelSet set = RgbSet | channelBit(ChannelAlpha);
        PlanePyramid pyramid(PixelFormat(set, type), {333, 270}, nullptr, -1);
        // The longer side goes 333, 167, 84, 42, so the chain includes odd sizes that must round
        // up.
        ASSERT_EQ(pyramid.levelCount(), 4);
        for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha})
            vftest::randomize(rng, *pyramid[0].plane.channelForWrite(id));
        for (int round = 0; round < 40; ++round) {
            // Zero edits are possible, so some requests meet areas that may already be up to date.
            const int edits = std::uniform_int_distribution<int>(0, 3)(rng);
            for (int e = 0; e < edits; ++e) {
                // Clipped because the same rectangle sizes the new pixels and is written into
                // level 0. One that misses the image is skipped.
                const IRect r = randomRect(rng, pyramid[0].plane.size()).intersected(pyramid[0].rect());
                if (r.isEmpty())
                    continue;
                const uint32_t id =
                    std::uniform_int_distribution<int>(0, 1)(rng) ? ChannelGreen : ChannelAlpha;
                DataChannel value(r.size(), type);
                vftest::randomize(rng, value);
                const std::vector<uint8_t> bytes = read(value, value.rect());
                setData(*pyramid[0].plane.channelForWrite(id), r, bytes.data(),
                        unsigned(r.width() * value.elementSize()));
                RectList list;
                list.unite(r);
                // Green is the one colour channel edited, but the announcement names the whole
                // set, since the three share a list. Red and blue are then derived again from
                // unchanged pixels.
                const ChannelSet which = id == ChannelGreen ? RgbSet : channelBit(ChannelAlpha);
                // With true, level 0 itself is not marked pending; with false it is. The coarser
                // pixels must come out right either way.
                const bool written = std::uniform_int_distribution<int>(0, 1)(rng) != 0;
                if (std::uniform_int_distribution<int>(0, 1)(rng)) {
                    pyramid.invalidateRegion(list, which, written);
                } else {
                    ChannelRegions regions;
                    regions.add(which, list);
                    pyramid.invalidate(regions, written);
                }
            }
            const size_t k = size_t(std::uniform_int_distribution<int>(0, pyramid.levelCount() - 1)(rng));
            PlanePyramidLevel& level = pyramid[k];
            // Not clipped, so reduceLevels has to cope with requests that stick out or miss the
            // level.
            const IRect r = randomRect(rng, level.plane.size());
            const int form = std::uniform_int_distribution<int>(0, 2)(rng);
            PixelPlane* result = nullptr;
            // The three overloads take one rectangle, a list, or regions per channel, and must
            // behave alike for the same area.
            if (form == 0) {
                result = &reduceLevels(level, r, set);
            } else if (form == 1) {
                RectList list;
                list.unite(r);
                result = &reduceLevels(level, list, set);
            } else {
                ChannelRegions regions;
                regions.addRect(set, r);
                result = &reduceLevels(level, regions);
            }
            EXPECT_EQ(result, &level.plane);
            const IRect inside = r.intersected(level.rect());
            for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha}) {
                EXPECT_FALSE(hasPending(level, id, r)) << "round " << round << " level " << k;
                if (inside.isEmpty())
                    continue;
                // Rebuilt from the current level 0 after each request, so an area left stale by an
                // earlier round shows up as soon as it is requested.
                const std::vector<DataChannel> expected = bruteForce(pyramid, id);
                ASSERT_EQ(read(*level.plane.channel(id), inside), read(expected[k], inside))
                    << "type " << type << " round " << round << " level " << k << " channel " << id;
            }
        }
    }
}

TEST(PlanePyramid, LevelZeroOnlyClearsItsPendingArea)
{
    PlanePyramid pyramid(PixelFormat(RgbSet, TypeU8), {256, 256}, nullptr, -1);
    // Holding this copy keeps level 1's channels shared. Any write to them would have to detach
    // first and change the pointer compared at the end.
    const PixelPlane before = pyramid[1].plane;
    reduceLevels(pyramid[0], IRect(0, 0, 128, 256), RgbSet);
    EXPECT_FALSE(hasPending(pyramid[0], ChannelRed, {0, 0, 128, 256}));
    EXPECT_TRUE(hasPending(pyramid[0], ChannelRed, {128, 0, 256, 256}));
    // This is the whole of level 1: clearing level 0 must not make its dependants look up to date.
    EXPECT_TRUE(hasPending(pyramid[1], ChannelRed, {0, 0, 128, 128}));
    EXPECT_EQ(pyramid[1].plane.channel(ChannelRed), before.channel(ChannelRed));
}

TEST(PlanePyramid, WrittenLevelZeroIsReducedThroughEveryLevelBelowTheRequest)
{
    PlanePyramid pyramid(PixelFormat(GraySet, TypeU8), {512, 512}, nullptr, -1);
    ASSERT_GE(pyramid.levelCount(), 3);
    // Clears the pending state left by the build, so what is pending later comes from the fill
    // alone.
    reduceLevels(pyramid[2], pyramid[2].rect(), GraySet);
    const uint8_t v = 200;
    pyramid[0].plane.channelForWrite(ChannelGray)->fillRect({64, 64, 128, 128}, &v);
    RectList list;
    list.unite({64, 64, 128, 128});
    // The flag says level 0 already holds the new pixels, so marking starts at level 1. The square
    // 64..128 becomes 32..64 there and 16..32 on level 2.
    pyramid.invalidateRegion(list, GraySet, true);
    EXPECT_EQ(pyramid[0].pending.set(), 0u);
    EXPECT_TRUE(hasPending(pyramid[1], ChannelGray, {32, 32, 64, 64}));
    EXPECT_TRUE(hasPending(pyramid[2], ChannelGray, {16, 16, 32, 32}));

    // Although just this square is requested, the three levels end with nothing pending, because
    // nothing else was. Level 1 is refreshed on the way, as level 2 is derived from it.
    reduceLevels(pyramid[2], IRect(16, 16, 32, 32), GraySet);
    for (size_t k = 0; k < 3; ++k)
        EXPECT_FALSE(hasPending(pyramid[k], ChannelGray, pyramid[k].rect())) << k;
    uint8_t out = 0;
    EXPECT_TRUE(pyramid[1].plane.channel(ChannelGray)->isRectUniform({32, 32, 64, 64}, &out));
    EXPECT_EQ(out, 200);
    EXPECT_TRUE(pyramid[2].plane.channel(ChannelGray)->isRectUniform({16, 16, 32, 32}, &out));
    EXPECT_EQ(out, 200);
    EXPECT_TRUE(pyramid[2].plane.channel(ChannelGray)->isRectUniform({0, 0, 16, 16}, &out));
    EXPECT_EQ(out, 0);
}

TEST(PlanePyramid, ColourListIsClearedAfterTheLastColourChannelThePlaneHolds)
{
    // Three colour channels share one list: each must still see it pending.
    PlanePyramid rgb(PixelFormat(RgbSet, TypeU8), {128, 128}, nullptr, -1);
    std::mt19937 rng(3);
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue})
        vftest::randomize(rng, *rgb[0].plane.channelForWrite(id));
    // If the shared list were cleared after the first channel, the later ones would find nothing
    // pending and keep their old pixels, failing the comparison below.
    reduceLevels(rgb[1], rgb[1].rect(), ColorChannelsSet);
    EXPECT_EQ(rgb[1].pending.set(), 0u);
    EXPECT_TRUE(rgb[1].pending.colour().isEmpty());
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue})
        EXPECT_EQ(vftest::contents(rgb[1].plane.channel(id)), vftest::contents(&bruteForce(rgb, id)[1]))
            << id;

    // A channel that the plane lacks is skipped, not created.
    PlanePyramid gray(PixelFormat(GraySet, TypeU8), {128, 128}, nullptr, -1);
    reduceLevels(gray[1], gray[1].rect(), GraySet | channelBit(ChannelAlpha));
    EXPECT_FALSE(gray[1].plane.hasChannel(ChannelAlpha));
    EXPECT_EQ(gray[1].pending.set(), 0u);
}

TEST(PlanePyramid, InvalidationWithoutChangeAtLevelZeroStops)
{
    PlanePyramid pyramid(PixelFormat(GraySet, TypeU8), {256, 256}, nullptr, -1);
    // Level 1 brought up to date, level 0 still pending everywhere from the build.
    for (PlanePyramidLevel& level : pyramid.levels())
        if (level.index > 0)
            level.pending = ChannelRegions();
    RectList list;
    list.unite({0, 0, 10, 10});
    // The area is already pending on level 0, so the call adds nothing and stops there. The
    // shortcut relies on coarser levels being pending wherever level 0 is; the loop above breaks
    // that on purpose, so that the early stop can be seen.
    pyramid.invalidateRegion(list, GraySet, false);
    EXPECT_FALSE(hasPending(pyramid[1], ChannelGray, pyramid[1].rect()));
    pyramid[0].pending = ChannelRegions();
    // Now level 0 does change, so the mark travels on: 10 pixels grow to a 64-pixel tile, which is
    // 32 on level 1.
    pyramid.invalidateRegion(list, GraySet, false);
    EXPECT_TRUE(hasPending(pyramid[0], ChannelGray, {0, 0, 64, 64}));
    EXPECT_TRUE(hasPending(pyramid[1], ChannelGray, {0, 0, 32, 32}));
    EXPECT_FALSE(hasPending(pyramid[1], ChannelGray, {32, 0, 128, 128}));
}

TEST(PlanePyramid, PaletteLevelsSelectInsteadOfAveraging)
{
    PixelFormat format;
    format.append(ChannelIndexed, TypeU8);
    PlanePyramid pyramid(format, {128, 96}, nullptr, -1);
    ASSERT_EQ(pyramid.levelCount(), 2);
    DataPalette::shared_ptr_t palette(new DataPalette);
    // 256 entries cover each value that a random 8-bit index can take.
    palette->entryCount = 256;
    for (PlanePyramidLevel& level : pyramid.levels())
        level.plane = PixelPlane(DataPyramid(palette, level.plane.size(), nullptr));
    ASSERT_TRUE(pyramid[1].plane.palette());
    std::mt19937 rng(5);
    vftest::randomize(rng, *pyramid[0].plane.channelForWrite(ChannelIndexed));
    // Taken after the write access above, which may have replaced the channel object.
    const DataChannel& source = *pyramid[0].plane.channel(ChannelIndexed);

    reduceLevels(pyramid[1], pyramid[1].rect(), IndexedSet);
    DataChannel selected(pyramid[1].plane.size(), TypeU8);
    DataChannel averaged(pyramid[1].plane.size(), TypeU8);
    ASSERT_TRUE(reduceSelect(&selected, &source, selected.rect(), source.rect(), nullptr));
    ASSERT_TRUE(reduceBox(&averaged, &source, averaged.rect(), source.rect(), nullptr));
    const std::vector<uint8_t> result = vftest::contents(pyramid[1].plane.channel(ChannelIndexed));
    EXPECT_EQ(result, vftest::contents(&selected));
    // Shows that the random input tells the two methods apart; otherwise the match above would
    // prove little. A mean of two indices would name an entry unrelated to either colour.
    EXPECT_NE(result, vftest::contents(&averaged));
}
