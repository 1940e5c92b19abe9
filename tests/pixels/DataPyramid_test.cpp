/*
 * Drives an image pyramid through reads, edits, moves of its source level, assignments and
 * signals, and compares the results with reference reductions and enlargements made on plain byte
 * vectors. One level, the source, holds the content; tiles of the other levels are derived from it
 * when read, and a bit per tile and channel marks them as done. A read therefore changes marks and
 * dirty regions, so the tests look at these before they read whole levels. Changes collect in the
 * changed region until a signal reports and empties it, which is why SignalLog copies the region's
 * figures while the signal is being sent.
 */
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/LevelReduction.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"
#include "support/PlaneFixtures.h"
#include "support/PyramidOracle.h"

#include <gtest/gtest.h>

#include <QString>
#include <thread>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Every signal of a pyramid, in order, with its transaction number and the changed region's
// bounding rectangle and rectangle count at the time of the signal.
struct SignalLog {
    struct Entry {
        std::string name;
        int transaction;
        IRect bounds;
        size_t rects;
    };
    std::vector<Entry> entries;

    // The slots hold the addresses of the log and the pyramid, so neither may move, and the
    // pyramid must send nothing once the log is gone.
    explicit SignalLog(DataPyramid& p)
    {
        // Makes one slot per signal name. The name is a string literal, so keeping only its
        // pointer is enough.
        auto hook = [this, &p](const char* name) {
            return [this, &p, name](int t) {
                // The region must be read here, inside the signal, because it is empty again once
                // the sending call returns.
                entries.push_back({name, t, p.changedRegion().boundingRect(), p.changedRegion().size()});
            };
        };
        QObject::connect(&p, &DataPyramid::Recreated, hook("Recreated"));
        QObject::connect(&p, &DataPyramid::Updated, hook("Updated"));
        QObject::connect(&p, &DataPyramid::PaletteChanged, hook("PaletteChanged"));
        QObject::connect(&p, &DataPyramid::ProfileChanged, hook("ProfileChanged"));
    }
    std::vector<std::string> names() const
    {
        std::vector<std::string> n;
        for (const auto& e : entries)
            n.push_back(e.name);
        return n;
    }
};

// Builds a plane with random content in each channel of the set. The generator is taken by
// reference and moves on with each call, so a test that needs the same content twice has to keep
// the plane.
PixelPlane randomPlane(std::mt19937& rng, ChannelSet set, int type, ISize size, int alphabet = 0)
{
    PixelPlane plane(set, type, size, vftest::profileOf("RGB "));
    // Channel ids are bit positions in the set; those from 1 to 16 are tried and the absent ones
    // skipped.
    for (uint32_t id = 1; id < 17; ++id)
        if (set & channelBit(id))
            vftest::randomize(rng, *plane.channelForWrite(id), alphabet);
    return plane;
}

// The whole channel of a level, read through the pyramid (so made current first).
std::vector<uint8_t> levelContents(const DataPyramid& p, int k, uint32_t id)
{
    // The pyramid is const here, yet the read computes missing tiles and sets their marks. Checks
    // of marks have to come before a call of this function.
    const PyramidLevel& level = p.level(k);
    return vftest::contents(level.channel(level.rect(), id));
}

// Each tile has one word of marks, in which bit id is set once the tile is computed for that
// channel. The source level has no words, so its count is 0.
size_t markedTiles(const PyramidLevel& level, uint32_t id)
{
    size_t n = 0;
    for (uint32_t m : level.tileMarks())
        n += (m >> id) & 1;
    return n;
}

// Also true for a level without marks, such as the source level, where 0 equals 0.
bool allMarked(const PyramidLevel& level, uint32_t id)
{
    return markedTiles(level, id) == level.tileMarks().size();
}

} // namespace

TEST(DataPyramid, LevelCountsAndLevelSizes)
{
    // A side is halved, rounding up, until the level fits in one 64 by 64 tile: 65 becomes 33 and
    // gives two levels, while 300 passes 150 and 75 to reach 38 and gives four. Zero and negative
    // sizes have no levels.
    struct Case {
        ISize size;
        int count;
    } cases[] = {{{0, 0}, 0},   {{64, 64}, 1},  {{65, 1}, 2},      {{1000, 600}, 5},
                 {{1, 300}, 4}, {{4097, 1}, 8}, {{2048, 2048}, 6}, {{-5, -1}, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(DataPyramid::levelCount(c.size), c.count) << c.size.width << "x" << c.size.height;

    DataPyramid p(RgbSet, TypeU8, ISize(1000, 600), {});
    const ISize expected[] = {{1000, 600}, {500, 300}, {250, 150}, {125, 75}, {63, 38}};
    ASSERT_EQ(p.levelCount(), 5);
    for (int k = 0; k < 5; ++k) {
        // Level 0 is the source and keeps no marks; every other level has one word per tile.
        EXPECT_EQ(p.level(k).size(), expected[k]);
        EXPECT_EQ(p.level(k).tileMarks().size(),
                  k == 0 ? 0u : size_t(p.level(k).tilesAcross() * p.level(k).tilesDown()));
    }
    // A side of 1 stays 1 when halved, while the other goes 300, 150, 75, 38.
    DataPyramid tall(GraySet, TypeU16, ISize(1, 300), {});
    EXPECT_EQ(tall.level(3).size(), ISize(1, 38));
    // An image with an empty side is not left without levels: the constructor makes it one tile of
    // 64 by 64.
    DataPyramid empty(GraySet, TypeU8, ISize(0, 10), {});
    ASSERT_EQ(empty.levelCount(), 1);
    EXPECT_EQ(empty.level(0).size(), ISize(64, 64));
    EXPECT_EQ(empty.changedRegion().boundingRect(), IRect(0, 0, 64, 64))
        << "construction reports the whole image";
}

// Every level is the 2:1 reduction of the one below: averaging for colour planes, selection for
// an indexed one; sizes that are neither multiples of 64 nor of 2, and one large enough that its
// levels are reduced on several threads. Both roads of the 8-bit rows.
TEST(DataPyramid, LevelsAreTheReductionOfTheLevelBelow)
{
    // Restores the vector rows when the loop body is left, also when a failed ASSERT returns from
    // the test early.
    struct ScalarRoad {
        explicit ScalarRoad(bool on) { Simd::forceScalarRows(on); }
        ~ScalarRoad() { Simd::forceScalarRows(false); }
    };
    std::mt19937 rng(21);
    for (bool scalar : {false, true}) {
        const ScalarRoad road(scalar);
        struct Case {
            int type;
            ISize size;
        } cases[] = {
            {TypeU8, {301, 171}}, {TypeU16, {301, 171}}, {TypeFloat, {301, 171}}, {TypeU8, {1100, 700}}};
        for (const Case& c : cases) {
            const int type = c.type;
            const ISize size = c.size;
            SCOPED_TRACE(testing::Message() << "type " << type << " " << size.width << "x" << size.height
                                            << (scalar ? " scalar" : " vector"));
            const PixelPlane plane = randomPlane(rng, RgbAlphaSet, type, size, type == TypeU8 ? 0 : 3);
            DataPyramid p(plane);
            ASSERT_EQ(p.levelCount(), DataPyramid::levelCount(size));
            for (uint32_t id : {uint32_t(ChannelRed), uint32_t(ChannelAlpha)}) {
                // The reference starts from the plane's own bytes and is then reduced from its own
                // previous result, never from the pyramid's, so an error in one level can't hide
                // in the next.
                std::vector<uint8_t> expected = vftest::contents(plane.channel(id));
                ISize s = size;
                for (int k = 0; k < p.levelCount(); ++k) {
                    if (k > 0) {
                        // The last argument chooses averaging. The reference needs the size of the
                        // finer level, so s may be halved only afterwards.
                        expected = vftest::reduceReference(type, expected, s.width, s.height, true);
                        s = DataPyramid::halvedSize(s);
                    }
                    EXPECT_EQ(levelContents(p, k, id), expected) << "level " << k << " channel " << id;
                }
            }
        }
        // Palette indices can't be averaged: halfway between entries 3 and 9 lies entry 6, whose
        // colour has nothing to do with either. An indexed level therefore takes one of the
        // existing samples.
        DataPalette::shared_ptr_t palette(new DataPalette);
        for (const ISize size : {ISize(200, 130), ISize(900, 610)}) {
            DataPyramid indexed(palette, size, {});
            indexed.fill(RectList(), nullptr, PixelFormat(IndexedSet, TypeU8));
            PixelPlane source(IndexedSet, TypeU8, size, {});
            const auto bytes = vftest::randomize(rng, *source.channelForWrite(ChannelIndexed));
            const IRect all(0, 0, size.width, size.height);
            // The bytes go straight into the source level. Asking for the channel with
            // channelForWrite first is what makes the coarser levels stale.
            setData(*indexed.level(0).channelForWrite(all, ChannelIndexed), all, bytes.data(),
                    unsigned(size.width));
            const auto expected1 = vftest::reduceReference(TypeU8, bytes, size.width, size.height, false);
            EXPECT_EQ(levelContents(indexed, 1, ChannelIndexed), expected1) << "an indexed pyramid selects";
        }
    }
}

// Follows the marks to see which tiles a read computes, and for which channel.
TEST(DataPyramid, LevelsAreComputedOnlyWhenRead)
{
    std::mt19937 rng(4);
    DataPyramid p(randomPlane(rng, RgbSet, TypeU8, ISize(700, 500)));
    ASSERT_EQ(p.levelCount(), 5);
    for (int k = 1; k < 5; ++k)
        EXPECT_EQ(markedTiles(p.level(k), ChannelRed), 0u);

    // One tile of level 2 needs the 2 x 2 tiles above it at level 1 and nothing else.
    p.level(2).channel(IRect(0, 0, 10, 10), ChannelRed);
    EXPECT_EQ(markedTiles(p.level(2), ChannelRed), 1u);
    EXPECT_EQ(markedTiles(p.level(1), ChannelRed), 4u);
    EXPECT_EQ(markedTiles(p.level(3), ChannelRed), 0u);
    EXPECT_EQ(markedTiles(p.level(2), ChannelGreen), 0u) << "another channel is computed separately";
    // Asking again for a tile that is already computed must leave the marks of the finer level as
    // they were.
    const std::vector<uint32_t> marks = p.level(1).tileMarks();
    p.level(2).channel(IRect(0, 0, 10, 10), ChannelRed);
    EXPECT_EQ(p.level(1).tileMarks(), marks);
    p.level(2).channel(IRect(0, 0, 10, 10), ChannelGreen);
    // Both channels share the tile's word, each with its own bit.
    EXPECT_EQ(p.level(2).tileMarks()[0], channelBit(ChannelRed) | channelBit(ChannelGreen));

    // At the source level a read only takes the rectangle, widened to tiles, out of its dirty region.
    DataPyramid q(RgbSet, TypeU8, ISize(700, 500), {});
    // Columns 70 to 129 touch the tiles starting at 64 and 128, and rows 3 to 8 the first tile
    // row. So 128 x 64 elements leave the dirty region, and 350000 - 8192 = 341808 remain.
    q.level(0).channel(IRect(70, 3, 130, 9), ChannelBlue);
    int64_t area = 0;
    for (const IRect& r : q.level(0).dirtyRegion()) {
        EXPECT_FALSE(r.intersects(IRect(64, 0, 192, 64)));
        area += r.area();
    }
    EXPECT_EQ(area, 700 * 500 - 128 * 64);
    // Reading the source level derives nothing at the coarser ones.
    EXPECT_EQ(markedTiles(q.level(1), ChannelBlue), 0u);
}

// Several channels computed in one call give the bytes and the marks of one call per channel,
// also where the channels' marks differ (red already computed in part, green over another part)
// and on levels finer than the source level. Large enough that the levels run on the job pool.
TEST(DataPyramid, ChannelsComputedTogetherMatchOneByOne)
{
    std::mt19937 rng(31);
    const PixelPlane plane = randomPlane(rng, RgbAlphaSet, TypeU8, ISize(1100, 700));
    const uint32_t ids[] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};
    // With source level 0 the others are reduced from it; with source level 2, levels 0 and 1 are
    // enlarged and levels 3 to 5 reduced.
    for (int source : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "source level " << source);
        DataPyramid together(plane), apart(plane);
        ASSERT_EQ(together.levelCount(), 6);
        if (source != 0) {
            // A source level of its own content: the finer levels are enlarged from it.
            const IRect all = together.level(source).rect();
            for (uint32_t id : ids) {
                // This plane serves only to produce random bytes of the right size. Both pyramids
                // get the same bytes, so a later difference can come only from the way the
                // channels were computed.
                PixelPlane content(channelBit(id), TypeU8, all.size(), {});
                const auto bytes = vftest::randomize(rng, *content.channelForWrite(id));
                for (DataPyramid* p : {&together, &apart}) {
                    p->setSourceLevel(source, false);
                    setData(*p->level(source).channelForWrite(all, id), all, bytes.data(), unsigned(all.width()));
                }
            }
        }
        for (DataPyramid* p : {&together, &apart}) {
            p->level(3).channel(IRect(0, 0, 64, 64), ChannelRed);
            p->level(1).channel(IRect(300, 0, 420, 200), ChannelGreen);
        }
        // The level sizes run from 1100 by 700 down to 35 by 22. At level 5 the second rectangle,
        // which starts at row 70, lies outside, so an empty request is covered too.
        const IRect asked[] = {IRect(0, 0, 100, 130), IRect(30, 70, 138, 88)};
        for (int k : {5, 3, 1, 0}) {
            for (const IRect& r : asked) {
                const IRect within = r.intersected(together.level(k).rect());
                together.level(k).computeChannels(within, RgbAlphaSet);
                for (uint32_t id : ids)
                    apart.level(k).compute(within, id);
            }
        }
        // Marks and dirty regions are compared before the bytes, because reading whole levels
        // below would complete both pyramids and wipe out a difference.
        for (int k = 0; k < together.levelCount(); ++k) {
            EXPECT_EQ(together.level(k).tileMarks(), apart.level(k).tileMarks()) << "level " << k;
            EXPECT_EQ(together.level(k).dirtyRegion().boundingRect(), apart.level(k).dirtyRegion().boundingRect());
        }
        for (int k = 0; k < together.levelCount(); ++k)
            for (uint32_t id : ids)
                EXPECT_EQ(levelContents(together, k, id), levelContents(apart, k, id))
                    << "level " << k << " channel " << id;
    }
}

TEST(DataPyramid, AnEditMakesStaleOnlyTheTilesItReaches)
{
    std::mt19937 rng(8);
    DataPyramid p(randomPlane(rng, RgbSet, TypeU16, ISize(2000, 1200)));
    ASSERT_EQ(p.levelCount(), 6);
    p.setSourceLevel(2, true);
    // Reads every level in full so that all tiles are marked and nothing is dirty. Only then can
    // the edit be seen to clear marks, since a change inside an area that is still dirty spreads
    // no further.
    for (int k = 0; k < 6; ++k)
        for (uint32_t id : {2u, 3u, 4u})
            levelContents(p, k, id);
    // Empties the changed region, so that what it holds later comes from the edit alone.
    p.flushUpdated();
    ASSERT_TRUE(p.changedRegion().isEmpty());

    // Getting the channel for writing already reports the change and clears the marks, before any
    // element is written.
    DataChannel* ch = p.level(2).channelForWrite(IRect(10, 10, 20, 20), ChannelRed);
    ASSERT_NE(ch, nullptr);
    const uint16_t v = 4242;
    ch->fillRect(IRect(10, 10, 20, 20), &v);
    // The edit is widened to its tile, 64 by 64 at level 2, and reported in level 0 coordinates,
    // four times as large: 256 by 256.
    EXPECT_EQ(p.changedRegion().rects(), std::vector<IRect>{IRect(0, 0, 256, 256)});
    for (int k = 3; k < 6; ++k) {
        // The whole word is 0, so the tile is stale for green and blue as well, although only red
        // was written.
        EXPECT_EQ(p.level(k).tileMarks()[0], 0u) << k;
        EXPECT_EQ(markedTiles(p.level(k), ChannelRed), p.level(k).tileMarks().size() - 1) << k;
    }
    for (int k : {0, 1}) {
        const PyramidLevel& level = p.level(k);
        // One tile of level 2 covers 2 by 2 tiles at level 1 and 4 by 4 at level 0.
        const int side = k == 1 ? 2 : 4;
        for (int ty = 0; ty < level.tilesDown(); ++ty)
            for (int tx = 0; tx < level.tilesAcross(); ++tx)
                EXPECT_EQ(level.tileMarks()[size_t(ty * level.tilesAcross() + tx)] == 0,
                          tx < side && ty < side)
                    << "level " << k << " tile " << tx << "," << ty;
    }

    // The re-read brings the edit everywhere: the finer levels as blocks, the coarser reduced.
    const auto source = levelContents(p, 2, ChannelRed);
    // Level 1 keeps what it derived from level 0 before the move, except where the edit reached.
    const auto fine = levelContents(p, 1, ChannelRed);
    // Rows of level 1 are 1000 elements of 2 bytes, hence the step of 2000. The edit reached 2 by
    // 2 tiles there, so the first 128 rows are compared over 128 elements, or 256 bytes.
    const auto blocks = vftest::enlargeReference(source, 500, 1000, 600, 2);
    for (int y = 0; y < 128; ++y)
        ASSERT_EQ(std::memcmp(&fine[size_t(y) * 2000], &blocks[size_t(y) * 2000], 256), 0) << y;
    EXPECT_EQ(levelContents(p, 3, ChannelRed), vftest::reduceReference(TypeU16, source, 500, 300, true));

    // A second change inside an area already dirty and never read spreads no further.
    DataPyramid q(RgbSet, TypeU8, ISize(600, 600), {});
    // Nothing of this pyramid has been read, so all of it is still dirty; the extra change must
    // not add a second rectangle.
    q.level(0).invalidate(IRect(0, 0, 10, 10), ChannelRed);
    EXPECT_EQ(q.level(1).dirtyRegion().size(), 1u);
    EXPECT_EQ(q.level(1).dirtyRegion().boundingRect(), q.level(1).rect());
}

TEST(DataPyramid, MovingTheSourceLevelWithAndWithoutKeep)
{
    std::mt19937 rng(13);
    const PixelPlane plane = randomPlane(rng, GraySet, TypeU8, ISize(300, 260));
    DataPyramid p(plane);
    p.flushUpdated();
    // With keep set, the levels passed on the way are computed first and their content stays valid
    // after the move.
    p.setSourceLevel(2, true);
    EXPECT_EQ(p.sourceLevel(), 2);
    // Level 2 is now the source, and a source level has no marks.
    EXPECT_TRUE(p.level(2).tileMarks().empty());
    EXPECT_TRUE(allMarked(p.level(1), ChannelGray)) << "computed on the way to level 2";
    // Level 0 is now a derived level. Its tiles carry just the gray bit, so the old content counts
    // as computed and is not replaced by an enlargement of level 2.
    EXPECT_EQ(p.level(0).tileMarks(),
              std::vector<uint32_t>(p.level(0).tileMarks().size(), channelBit(ChannelGray)));
    // The region was emptied before the move, so the move itself reports the whole image.
    EXPECT_EQ(p.changedRegion().boundingRect(), IRect(0, 0, 300, 260));
    EXPECT_EQ(levelContents(p, 0, ChannelGray), vftest::contents(plane.channel(ChannelGray)))
        << "level 0 keeps its content without recomputation";

    DataPyramid q(plane);
    // Without keep the old content is given up: every level is dirty and no derived tile is
    // marked.
    q.setSourceLevel(2, false);
    for (int k = 0; k < q.levelCount(); ++k) {
        EXPECT_EQ(q.level(k).dirtyRegion().boundingRect(), q.level(k).rect());
        if (k != 2) {
            EXPECT_EQ(markedTiles(q.level(k), ChannelGray), 0u) << k;
        }
    }
    // Level 2 holds zeros (never filled), so level 0 shows them as 4 x 4 blocks.
    EXPECT_EQ(levelContents(q, 0, ChannelGray), std::vector<uint8_t>(300 * 260, 0));
    // The pyramid's own channel function gives the channel of the source level, so its size is 300
    // / 4 by 260 / 4, not that of level 0.
    EXPECT_EQ(vftest::contents(q.channel(ChannelGray)), std::vector<uint8_t>(75 * 65, 0));
}

TEST(DataPyramid, SignalsCarryTransactionsAndEmptyTheChangedRegion)
{
    DataPyramid a(RgbSet, TypeU8, ISize(100, 100), {}), b(GraySet, TypeU16, ISize(700, 10), {});
    SignalLog la(a), lb(b);
    // The counter is shared by all pyramids. Set to 0xFFFFFFFE, it gives 0xFFFFFFFF to the next
    // signal, which arrives as -1 in an int, and then steps over 0 to 1.
    DataPyramid::setLastTransaction(0xFFFFFFFEu);
    a.flushUpdated();
    ASSERT_EQ(la.entries.size(), 1u);
    EXPECT_EQ(la.entries[0].name, "Updated");
    EXPECT_EQ(la.entries[0].transaction, int(0xFFFFFFFFu));
    EXPECT_EQ(la.entries[0].bounds, IRect(0, 0, 100, 100));
    EXPECT_TRUE(a.changedRegion().isEmpty());
    a.flushUpdated();
    EXPECT_EQ(la.entries.size(), 1u) << "nothing to report";

    const auto profile = vftest::profileOf("RGB ");
    a.setProfile(profile);
    // Setting the profile it already has sends nothing, so only one ProfileChanged is logged.
    a.setProfile(profile);
    ASSERT_EQ(la.names(), (std::vector<std::string>{"Updated", "ProfileChanged"}));
    EXPECT_EQ(la.entries[1].transaction, 1) << "0 is never sent";

    // Content, size and profile change places, while the connections stay with their objects. Both
    // pyramids send Recreated under one transaction number, each with the bounds of its new image.
    a.swap(b);
    ASSERT_EQ(la.entries.size(), 3u);
    ASSERT_EQ(lb.entries.size(), 1u);
    EXPECT_EQ(la.entries[2].name, "Recreated");
    EXPECT_EQ(lb.entries[0].name, "Recreated");
    EXPECT_EQ(la.entries[2].transaction, lb.entries[0].transaction);
    EXPECT_EQ(la.entries[2].bounds, IRect(0, 0, 700, 10));
    EXPECT_EQ(lb.entries[0].bounds, IRect(0, 0, 100, 100));
    EXPECT_TRUE(a.changedRegion().isEmpty() && b.changedRegion().isEmpty());
    // The levels point back to their pyramid, so a swap has to set these pointers anew.
    EXPECT_EQ(a.level(0).owner(), &a);
    EXPECT_EQ(b.level(0).owner(), &b);
    EXPECT_EQ(b.profile(), profile);
}

// The scale is passed by reference: the call picks the coarsest level that needs no enlarging and
// leaves the scale still to be applied to it. For 0.3 that is level 1 with 0.6 left; 0.6 stays at
// level 0, since level 1 would need 1.2. The last level is the limit: with three levels, 0.1 gives
// level 2 and 0.4. With no levels the answer is level 0 and the scale is unchanged.
TEST(DataPyramid, LevelForScale)
{
    struct Case {
        int levels;
        double scale;
        int level;
        double residual;
    } cases[] = {{3, 1.0, 0, 1.0}, {3, 2.0, 0, 2.0},           {3, 0.5, 1, 1.0}, {3, 0.6, 0, 0.6},
                 {3, 0.3, 1, 0.6}, {3, 0.25, 2, 1.0},          {3, 0.1, 2, 0.4}, {4, 0.1, 3, 0.8},
                 {0, 0.3, 0, 0.3}, {3, 0.4999995, 1, 0.999999}};
    for (const Case& c : cases) {
        double s = c.scale;
        EXPECT_EQ(DataPyramid::levelForScale(s, c.levels), c.level) << c.scale;
        EXPECT_NEAR(s, c.residual, 1e-12) << c.scale;
    }
    DataPyramid p(GraySet, TypeU8, ISize(256, 256), {});
    double s = 0.25;
    EXPECT_EQ(p.levelForScale(s), 2);
    // Doubling 0.25 twice is exact in binary, so a plain comparison is right here.
    EXPECT_EQ(s, 1.0);
}

TEST(DataPyramid, GetDataClipsConvertsAndFillsMissingAlpha)
{
    DataPyramid p(RgbSet, TypeU16, ISize(100, 80), {});
    const uint16_t red = 1000, green = 65535;
    RectList all;
    all.unite(IRect(0, 0, 100, 80));
    const uint16_t px[3] = {red, green, 7};
    p.fill(all, px, PixelFormat(RgbSet, TypeU16));
    // One blue element differs from the fill, which later shows where the image's corner lands in
    // the buffer.
    uint16_t other = 3;
    p.level(0).channelForWrite(IRect(0, 0, 1, 1), ChannelBlue)->fillRect(IRect(0, 0, 1, 1), &other);

    // Layout: red as u8, alpha as float, black (missing) as u8.
    const PixelFormat::Entry entries[] = {{ChannelRed, TypeU8},
                                          {ChannelAlpha, TypeFloat},
                                          {ChannelBlack, TypeU8},
                                          {ChannelBlue, TypeU16},
                                          {PixelFormat::EndOfList, 0}};
    const PixelFormat layout(entries);
    // The entries are packed without padding: red at byte 0, alpha at 1 to 4, black at 5, blue at
    // 6 and 7. The float is therefore not aligned and must be read with memcpy.
    ASSERT_EQ(layout.pixelSize(), 8u);
    // The byte 0xAB marks what getData has not written.
    std::vector<uint8_t> buf(size_t(6) * 6 * 8, 0xAB);
    // The rectangle starts two elements outside the image. The buffer still belongs to the
    // unclipped 6 by 6 rectangle, so image element (0, 0) lands at (2, 2) and the cells before it
    // stay untouched. The step of 0 means rows without gaps, here 48 bytes.
    p.getData(IRect(-2, -2, 4, 4), buf.data(), 0, layout);
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x) {
            const uint8_t* px8 = &buf[(size_t(y) * 6 + x) * 8];
            if (x < 2 || y < 2) {
                EXPECT_EQ(std::vector<uint8_t>(px8, px8 + 8), std::vector<uint8_t>(8, 0xAB)) << x << "," << y;
                continue;
            }
            // 1000 / 257 is about 3.89, which is rounded to 4.
            EXPECT_EQ(px8[0], 4) << "1000 as 8 bits";
            float a;
            std::memcpy(&a, px8 + 1, 4);
            // The pyramid has no alpha, and a missing alpha is filled in as fully opaque.
            EXPECT_EQ(a, 1.0f);
            EXPECT_EQ(px8[5], 0xAB) << "a missing colour channel keeps the buffer's bytes";
            uint16_t b;
            std::memcpy(&b, px8 + 6, 2);
            EXPECT_EQ(b, x == 2 && y == 2 ? 3 : 7);
        }
}

TEST(DataPyramid, IndexedColoursReadTilesAndChannelTypes)
{
    DataPalette::shared_ptr_t palette(new DataPalette);
    // Every index gets a different grey, so a colour tells which index was read.
    for (uint32_t i = 0; i < 256; ++i)
        palette->entries[i] = 0xFF000000u | i * 0x010101u;
    DataPyramid p(palette, ISize(130, 70), {});
    const uint8_t three = 3, nine = 9;
    p.level(0).channelForWrite(IRect(0, 0, 64, 64), ChannelIndexed)->fillRect(IRect(0, 0, 64, 64), &three);
    // Only columns 64 and 65 of row 0 get index 9; the elements not written read as index 0.
    p.level(0).channelForWrite(IRect(64, 0, 66, 1), ChannelIndexed)->fillRect(IRect(64, 0, 66, 1), &nine);
    std::vector<uint32_t> colours(size_t(130) * 70, 0);
    p.level(0).getIndexedColors(IRect(0, 0, 130, 70), colours.data(), 0, *palette);
    EXPECT_EQ(colours[0], palette->entries[3]);
    EXPECT_EQ(colours[63 * 130 + 63], palette->entries[3]);
    EXPECT_EQ(colours[65], palette->entries[9]);
    EXPECT_EQ(colours[66], palette->entries[0]);
    EXPECT_EQ(colours[69 * 130 + 129], palette->entries[0]);
    // Half of 130 by 70. Element 32 covers columns 64 and 65, and only row 0 holds 9 there, so a
    // sample taken from row 1 would show entry 0.
    std::vector<uint32_t> coarse(size_t(65) * 35, 0);
    p.level(1).getIndexedColors(IRect(0, 0, 65, 35), coarse.data(), 0, *palette);
    EXPECT_EQ(coarse[32], palette->entries[9]) << "selection keeps the index: sample (65, 0) of level 0";
    EXPECT_EQ(coarse[31], palette->entries[3]);

    DataPyramid blank(RgbSet, TypeU8, ISize(200, 200), {});
    DataChannel::TileReadOnly readers[3];
    // The return value is the number of readers bound, one per channel in the order of the format,
    // so reader 1 is green.
    EXPECT_EQ(blank.level(1).readTiles(readers, PixelFormat(RgbSet, TypeU8), IRect(0, 0, 64, 64), 0), 3u);
    EXPECT_TRUE(readers[2].isBound());
    EXPECT_EQ(readers[1].channel(), blank.level(1).channel(IRect(), ChannelGreen));

    // The mask 0x1C has bits 2, 3 and 4 set, the ids of red, green and blue, and must be taken as
    // RgbSet.
    DataPyramid wide(0x1C, TypeU16, ISize(10, 10), {});
    EXPECT_EQ(wide.level(0).channelType(0), TypeU16);
    EXPECT_EQ(wide.level(0).channelType(20), 0);
    EXPECT_EQ(wide.level(0).pixelFormat(), PixelFormat(RgbSet, TypeU16));
    EXPECT_TRUE(wide.level(0).hasChannel(ChannelGreen));
    // An id of 40 lies beyond the 32 bits of a mark word and has to be answered with false.
    EXPECT_FALSE(wide.level(0).hasChannel(40));
}

TEST(DataPyramid, ChannelOfTheSourceLevelOnlyClearsItsDirtyRegion)
{
    DataPyramid p(GraySet, TypeU8, ISize(300, 300), {});
    p.level(0).invalidate(IRect(0, 0, 5, 5), ChannelGray);
    // Asking for the whole channel brings it up to date. At the source level this means clearing
    // the dirty region and deriving nothing.
    ASSERT_NE(p.channel(ChannelGray), nullptr);
    EXPECT_TRUE(p.level(0).dirtyRegion().isEmpty());
    EXPECT_EQ(markedTiles(p.level(1), ChannelGray), 0u);
}

TEST(DataPyramid, AssigningPlanes)
{
    std::mt19937 rng(17);
    const PixelPlane plane = randomPlane(rng, RgbSet, TypeU8, ISize(300, 200));
    DataPyramid p;
    SignalLog log(p);
    // The pyramid was empty, so the shape differs and the whole image is announced as Recreated.
    ASSERT_TRUE(p.assign(plane));
    ASSERT_EQ(log.names(), std::vector<std::string>{"Recreated"});
    EXPECT_EQ(log.entries[0].bounds, IRect(0, 0, 300, 200));
    // Reading the channels clears level 0's dirty region. Left dirty, it would make the next
    // assignment report Updated even for an equal plane, as the palette case further down shows.
    for (uint32_t id : {2u, 3u, 4u})
        p.channel(id);

    ASSERT_TRUE(p.assign(plane));
    EXPECT_EQ(log.entries.size(), 1u) << "the same plane again changes nothing";

    PixelPlane edited(plane);
    const uint8_t v = 1;
    // The copy shares its tiles with the plane until written to. One changed element replaces one
    // tile, so the comparison finds exactly the tile from 64 to 128 in both directions.
    edited.channelForWrite(ChannelGreen)->fillRect(IRect(70, 70, 71, 71), &v);
    ASSERT_TRUE(p.assign(edited));
    ASSERT_EQ(log.names(), (std::vector<std::string>{"Recreated", "Updated"}));
    EXPECT_EQ(log.entries[1].bounds, IRect(64, 64, 128, 128));
    EXPECT_EQ(log.entries[1].rects, 1u);

    PixelPlane reprofiled(edited);
    reprofiled.setProfile(vftest::profileOf("RGB "));
    // The content is the same, so only the profile is announced, though for the whole image, as
    // every colour may look different.
    ASSERT_TRUE(p.assign(reprofiled));
    EXPECT_EQ(log.entries.back().name, "ProfileChanged");
    EXPECT_EQ(log.entries.back().bounds, IRect(0, 0, 300, 200));

    // Another channel type is another shape, so the pyramid is built anew instead of updated.
    ASSERT_TRUE(p.assign(randomPlane(rng, RgbSet, TypeU16, ISize(300, 200))));
    EXPECT_EQ(log.entries.back().name, "Recreated");

    // A palette of the same content but another object is kept, not reported.
    DataPalette::shared_ptr_t pal1(new DataPalette), pal2(new DataPalette);
    pal1->entries[5] = pal2->entries[5] = 77;
    DataPyramid q(pal1, ISize(100, 100), {});
    SignalLog lq(q);
    q.flushUpdated();
    DataPyramid same(pal2, ISize(100, 100), {});
    q = same;
    EXPECT_EQ(q.palette(), pal1);
    EXPECT_EQ(lq.names(), (std::vector<std::string>{"Updated", "Updated"}))
        << "never read: level 0 still dirty";
    DataPalette::shared_ptr_t pal3(new DataPalette);
    pal3->entries[5] = 78;
    DataPyramid other(pal3, ISize(100, 100), {});
    q = other;
    // A palette with other content is taken over, and PaletteChanged is sent in place of another
    // Updated.
    EXPECT_EQ(q.palette(), pal3);
    EXPECT_EQ(lq.names(), (std::vector<std::string>{"Updated", "Updated", "PaletteChanged"}));

    // An empty pyramid assigned: the shapes differ, the pyramid becomes empty.
    DataPyramid none;
    p = none;
    EXPECT_EQ(p.levelCount(), 0);
    EXPECT_EQ(log.entries.back().name, "Recreated");
    EXPECT_TRUE(log.entries.back().bounds.isEmpty());
}

TEST(DataPyramid, CopyRectFillAndCopyChannel)
{
    std::mt19937 rng(19);
    const PixelPlane plane = randomPlane(rng, RgbSet, TypeU16, ISize(50, 50));
    DataPyramid p(RgbSet, TypeU16, ISize(200, 200), {});
    SignalLog log(p);
    p.flushUpdated();
    // The point is where the corner of the source rectangle lands. Element (10, 10) goes to (-5,
    // -5), outside the image, so (15, 15) arrives at (0, 0) and only 5 by 5 elements are copied.
    p.copyRect(plane, RgbSet, IRect(10, 10, 20, 20), IPoint(-5, -5));
    EXPECT_TRUE(log.entries.size() == 1u) << "no signal until flushUpdated";
    uint16_t got[25], want[25];
    getData(*p.level(0).channel(IRect(), ChannelRed), IRect(0, 0, 5, 5), got, 10);
    getData(*plane.channel(ChannelRed), IRect(15, 15, 20, 20), want, 10);
    EXPECT_EQ(std::vector<uint16_t>(got, got + 25), std::vector<uint16_t>(want, want + 25));
    p.flushUpdated();
    // The report is made in whole tiles: 25 copied elements give a region of 64 by 64.
    EXPECT_EQ(log.entries.back().bounds, IRect(0, 0, 64, 64));

    RectList r;
    r.unite(IRect(100, 100, 110, 110));
    const uint8_t px8[3] = {200, 0, 0};
    p.fill(r, px8, PixelFormat(RgbSet, TypeU8));
    uint16_t one;
    getData(*p.level(0).channel(IRect(), ChannelRed), IRect(105, 105, 106, 106), &one, 2);
    // The fill value is converted to the pyramid's type: 200 x 257 = 51400.
    EXPECT_EQ(one, 51400);
    // A null pixel fills with zeros.
    p.fill(r, nullptr, PixelFormat(RgbSet, TypeU8));
    getData(*p.level(0).channel(IRect(), ChannelRed), IRect(105, 105, 106, 106), &one, 2);
    EXPECT_EQ(one, 0);

    p.flushUpdated();
    const size_t before = log.entries.size();
    DataChannel alpha(ISize(200, 200), TypeU16);
    p.copyChannel(r, alpha, ChannelAlpha, IPoint(0, 0));
    EXPECT_TRUE(p.changedRegion().isEmpty()) << "a channel the pyramid lacks is ignored";
    DataChannel green(ISize(200, 200), TypeU16);
    const uint16_t g = 9;
    green.fillRect(green.rect(), &g);
    // The channel has the pyramid's size and type, so it is taken over whole instead of being
    // copied within the region, and the signal comes without flushUpdated. Tile 0 lies outside the
    // region asked for and is shared all the same.
    p.copyChannel(r, green, ChannelGreen, IPoint(0, 0));
    EXPECT_EQ(log.entries.size(), before + 1) << "a channel of the pyramid's shape is shared and reported";
    EXPECT_EQ(p.level(0).channel(IRect(), ChannelGreen)->tileAt(0), green.tileAt(0));
}

// The same layout rules fail in two ways: checkLayout and assign return false with a message,
// while the constructor ends the program.
TEST(DataPyramid, LayoutChecksAreFatalInsideAndErrorsAtTheBoundary)
{
    QString error;
    // The second argument says whether a palette is present. Indexed content needs one, and gray
    // content must not have one.
    EXPECT_FALSE(DataPyramid::checkLayout(PixelFormat(channelBit(17), TypeU8), false, &error));
    EXPECT_EQ(error, "Unsupported ChannelId: 17\n");
    EXPECT_FALSE(DataPyramid::checkLayout(PixelFormat(IndexedSet, TypeU8), false, &error));
    EXPECT_EQ(error, "For indexed mode, palette must be defined\n");
    EXPECT_FALSE(DataPyramid::checkLayout(PixelFormat(GraySet, TypeU8), true, &error));
    EXPECT_EQ(error, "Unsupported ChannelId: 1 with palette\n");
    EXPECT_FALSE(DataPyramid::checkLayout(PixelFormat(GraySet, 3), false, &error));
    EXPECT_EQ(error, "Unsupported ChannelType: 3\n");
    EXPECT_FALSE(DataPyramid::checkLayout(PixelFormat(IndexedSet, TypeU16), true, &error));
    EXPECT_EQ(error, "Palette supported only 8bit channel type\n");
    // All channels must have one type. The first entry sets it, so the message names -1, the code
    // of TypeU8.
    const PixelFormat::Entry mixed[] = {{2, TypeU8}, {3, TypeU16}, {PixelFormat::EndOfList, 0}};
    EXPECT_FALSE(DataPyramid::checkLayout(PixelFormat(mixed), false, &error));
    EXPECT_EQ(error, "Expected ChannelType: -1\n");
    EXPECT_TRUE(DataPyramid::checkLayout(PixelFormat(RgbAlphaSet, TypeFloat), false, &error));

    // A plane from outside with a user-type channel is refused by assign, and the pyramid stays.
    DataPyramid p(GraySet, TypeU8, ISize(10, 10), {});
    PixelPlane bad(GraySet, 4, ISize(10, 10), {});
    EXPECT_FALSE(p.assign(bad, &error));
    EXPECT_EQ(error, "Unsupported ChannelType: 4\n");
    // The refusal comes before any change, so the pyramid still has its old type.
    EXPECT_EQ(p.level(0).channelType(0), TypeU8);
    PixelPlane wrongSize(GraySet | channelBit(ChannelAlpha), TypeU8, ISize(10, 10), {});
    // A plane accepts a channel of another size, so assign and update have to check the sizes
    // themselves.
    wrongSize.setChannel(ChannelGray, DataChannel(ISize(5, 5), TypeU8));
    EXPECT_FALSE(p.assign(wrongSize, &error));
    EXPECT_FALSE(p.update(wrongSize, RectList()));

    // The statement runs in a child process, so the test itself survives the abort.
    EXPECT_DEATH(DataPyramid(GraySet, 4, ISize(10, 10), {}), "Unsupported ChannelType: 4");
}

// Even a read is refused on a thread other than the pyramid's own, because it may compute tiles
// and change marks.
TEST(DataPyramid, UseFromAnotherThreadIsFatal)
{
    DataPyramid p(GraySet, TypeU8, ISize(300, 300), {});
    // The join belongs to the statement: destroying a thread that was not joined would also end
    // the program, but without the expected message.
    EXPECT_DEATH(
        {
            std::thread t([&] { p.level(1).channel(IRect(0, 0, 10, 10), ChannelGray); });
            t.join();
        },
        "another thread");
}
