/*
 * Tests the halving of a channel into one of half the size, by averaging (reduceBox) and by
 * picking one sample (reduceSelect). The larger tests fill a source with seeded random elements,
 * compute the expected bytes with vftest::reduceReference and compare them with what the reducers
 * leave in a destination channel. Tests that reduce only a part first fill the destination with a
 * marker, so a write outside the halved rectangle shows up as well as a wrong value inside it. The
 * small tests use hand-computed blocks to pin down rounding, selection, refusals, uniform tiles,
 * progress and cancelling.
 */
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/LevelReduction.h"
#include "pixels/OperatorRows.h"
#include "support/ChannelOracle.h"
#include "support/PlaneFixtures.h"
#include "support/PyramidOracle.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// The values are taken row by row without padding, since the row step is w * sizeof(T) bytes. The
// list has to hold w * h of them, and T has to match the element type that type stands for.
template <class T>
DataChannel::shared_ptr_t channelOf(int type, int w, int h, std::initializer_list<T> values)
{
    DataChannel::shared_ptr_t ch(new DataChannel(ISize(w, h), type));
    std::vector<T> v(values);
    setData(*ch, ch->rect(), v.data(), unsigned(w * sizeof(T)));
    return ch;
}

// Reads through a one-element rectangle, so it works for uniform and stored tiles alike. T must be
// the channel's element type, because getData writes one element of the channel's own size into v.
template <class T> T elementAt(const DataChannel& ch, int x, int y)
{
    T v;
    getData(ch, IRect(x, y, x + 1, y + 1), &v, sizeof(T));
    return v;
}

using Reducer = bool (*)(DataChannel*, const DataChannel*, const IRect&, const IRect&, ProgressData*);

} // namespace

// Every element type, sizes that are not multiples of 64 or of 2, reduced one destination tile at
// a time as the pyramid does and in one call, against the element-by-element rule; on both roads
// of the 8-bit rows.
TEST(LevelReduction, MatchesTheBlockRulesForEveryTypeAndOddSizes)
{
    // The destructor switches the scalar rows off again even when an ASSERT leaves the test early.
    // Otherwise the process-wide switch would stay on and later tests would no longer take the
    // vector road.
    struct ScalarRoad {
        explicit ScalarRoad(bool on) { Simd::forceScalarRows(on); }
        ~ScalarRoad() { Simd::forceScalarRows(false); }
    };
    std::mt19937 rng(7);
    // The single rows and columns leave blocks of two samples or one at the edges. For example 129
    // x 1 halves to 65 x 1, whose second tile is one element made from source column 128 alone.
    const ISize sizes[] = {{150, 97}, {129, 1}, {1, 131}, {64, 64}, {257, 190}, {250, 3}};
    for (bool scalar : {false, true})
        for (int type : {TypeU8, TypeU16, TypeFloat, TypeDouble})
            for (const ISize& size : sizes)
                for (bool box : {true, false}) {
                    const ScalarRoad road(scalar);
                    SCOPED_TRACE(testing::Message()
                                 << "type " << type << " size " << size.width << "x" << size.height
                                 << (box ? " box" : " select") << (scalar ? " scalar" : " vector"));
                    DataChannel src(size, type);
                    // A small alphabet leaves some tiles uniform.
                    const auto bytes = vftest::randomize(rng, src, size.width == 257 ? 1 : 0);
                    const auto expected = vftest::reduceReference(type, bytes, size.width, size.height, box);
                    // Both reducers share one signature, so the same body checks either; box must
                    // also go to reduceReference above, or the two sides would follow different
                    // rules.
                    const Reducer reduce = box ? reduceBox : reduceSelect;
                    // Halving rounds up, so an odd last column or row still gets a destination
                    // element: 257 x 190 becomes 129 x 95.
                    const ISize half((size.width + 1) / 2, (size.height + 1) / 2);

                    DataChannel whole(half, type);
                    ASSERT_TRUE(
                        reduce(&whole, &src, IRect(0, 0, half.width, half.height), src.rect(), nullptr));
                    // The contents are compared as raw bytes, so float and double results must
                    // agree bit for bit; a result of -0.0 would not pass for 0.0.
                    EXPECT_EQ(vftest::contents(&whole), expected);

                    DataChannel tiled(half, type);
                    for (int ty = 0; ty < int(tiled.tilesDown()); ++ty)
                        for (int tx = 0; tx < int(tiled.tilesAcross()); ++tx) {
                            // A destination tile of 64 elements covers two source tiles, 128
                            // elements, each way. For 150 x 97 and tx = 1, d is (64, 0, 75, 49)
                            // and s is (128, 0, 150, 97).
                            const IRect d(64 * tx, 64 * ty, std::min(half.width, 64 * tx + 64),
                                          std::min(half.height, 64 * ty + 64));
                            // Doubling an edge of d can step one past an odd source: width 129
                            // gives 2 * 65 = 130. The intersection brings it back to 129, as a
                            // rectangle outside the source is refused.
                            const IRect s =
                                IRect(128 * tx, 128 * ty, 2 * d.right, 2 * d.bottom).intersected(src.rect());
                            ASSERT_TRUE(reduce(&tiled, &src, d, s, nullptr));
                        }
                    EXPECT_EQ(vftest::contents(&tiled), expected);
                }
}

// Rectangles that start and end inside tiles, or on a tile that is the right one of its pair,
// beside uniform tiles on either side of a pair: inside the halved rectangle the 8-bit averages
// of the whole channel, outside it the destination's own content.
TEST(LevelReduction, PartsOfAnEightBitChannelKeepTheRestOfTheDestination)
{
    std::mt19937 rng(11);
    DataChannel src(ISize(384, 200), TypeU8);
    vftest::randomize(rng, src);
    const uint8_t a = 40, b = 201;
    // Columns 192 to 255 are tile 3, the right one of the pair 2 and 3; the next fill is tile 4 in
    // the second tile row, the left one of its pair. Both values are uniform while their
    // neighbours stay random.
    src.fillRect(IRect(192, 0, 256, 64), &a);
    src.fillRect(IRect(256, 64, 320, 128), &b);
    const auto bytes = vftest::contents(&src);
    const auto whole = vftest::reduceReference(TypeU8, bytes, 384, 200, true);
    // The corners are even, so a part is cut into the same 2 x 2 blocks as the whole channel and
    // one reference serves all the rectangles. (2, 2, 300, 130), for instance, halves to (1, 1,
    // 150, 65).
    const IRect rects[] = {
        {0, 0, 384, 200}, {64, 0, 384, 128}, {2, 2, 300, 130}, {128, 64, 256, 192}, {0, 0, 256, 64}};
    for (const IRect& sr : rects) {
        SCOPED_TRACE(testing::Message() << sr.left << "," << sr.top << " " << sr.right << "," << sr.bottom);
        DataChannel dst(ISize(192, 100), TypeU8);
        const uint8_t marker = 7;
        dst.fillRect(dst.rect(), &marker);
        const IRect dr = halvedRect(sr);
        ASSERT_TRUE(reduceBox(&dst, &src, dr, sr, nullptr));
        const auto got = vftest::contents(&dst);
        // Mismatches are counted and reported once for each rectangle, instead of one failure
        // message for each of the 19200 elements.
        int wrong = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 192; ++x) {
                const size_t at = size_t(y) * 192 + size_t(x);
                wrong += got[at] != (dr.contains(IPoint(x, y)) ? whole[at] : marker);
            }
        EXPECT_EQ(wrong, 0);
    }
}

// An 8-bit destination of 4 MiB and more (33 x 33 tiles here) is written past the caches: the
// whole channel, and a part of it inside a destination whose other content must stay, with
// uniform source tiles beside the paired ones and odd edges, against the block rule.
TEST(LevelReduction, LargeEightBitDestinationsMatchTheBlockRule)
{
    std::mt19937 rng(5);
    // Halves to 2050 x 2049, just past 32 tiles each way, so the last tile column holds two
    // columns and the last tile row a single row. The odd height also makes the last destination
    // row from pairs instead of full blocks.
    const int w = 4100, h = 4097;
    DataChannel src(ISize(w, h), TypeU8);
    vftest::randomize(rng, src);
    const uint8_t a = 3, b = 250;
    src.fillRect(IRect(128, 0, 192, 64), &a);
    // Covers tiles 31 and 32 of tile row 32: the right tile of one pair and the left tile of the
    // next, so uniform and random tiles meet inside two neighbouring pairs.
    src.fillRect(IRect(1984, 2048, 2112, 2112), &b);
    const auto bytes = vftest::contents(&src);
    const auto whole = vftest::reduceReference(TypeU8, bytes, w, h, true);
    const ISize half((w + 1) / 2, (h + 1) / 2);
    // Guards the premise of the test: 33 * 33 tiles of 4096 elements are 4460544 bytes, above the
    // 4194304 required. With a smaller channel the comparisons could pass without reaching the
    // large-destination code.
    ASSERT_GE(size_t(DataChannel(half, TypeU8).tileCount()) * ChannelTile::kElements, size_t(4) << 20);

    DataChannel all(half, TypeU8);
    ASSERT_TRUE(reduceBox(&all, &src, all.rect(), src.rect(), nullptr));
    EXPECT_EQ(vftest::contents(&all), whole);

    DataChannel part(half, TypeU8);
    const uint8_t marker = 9;
    part.fillRect(part.rect(), &marker);
    // Halves to (65, 32, 1985, 2000), so the part begins one column into a destination tile and
    // halfway down it, and the marker has to survive in the rest of that tile.
    const IRect sr(130, 64, 3970, 4000);
    const IRect dr = halvedRect(sr);
    ASSERT_TRUE(reduceBox(&part, &src, dr, sr, nullptr));
    const auto got = vftest::contents(&part);
    int wrong = 0;
    for (int y = 0; y < half.height; ++y)
        for (int x = 0; x < half.width; ++x) {
            const size_t at = size_t(y) * size_t(half.width) + size_t(x);
            wrong += got[at] != (dr.contains(IPoint(x, y)) ? whole[at] : marker);
        }
    EXPECT_EQ(wrong, 0);
}

// Rows of source tiles wider than the runs the reduction binds them in (sixteen tiles), ending
// one to three tiles past a run or on one, from the first column and from odd and even columns
// past it, with uniform tiles on both sides of a run's end: every tile is read where it lies.
TEST(LevelReduction, RowsWiderThanARunOfTilesMatchTheBlockRule)
{
    std::mt19937 rng(13);
    for (int across : {15, 16, 17, 18, 19, 33})
        for (int type : {TypeU8, TypeU16})
            for (bool box : {true, false}) {
                SCOPED_TRACE(testing::Message()
                             << across << " tiles across, type " << type << (box ? " box" : " select"));
                // The last tile column is 58 elements wide and the last tile row 5 high. The width
                // stays even while the height, 197, is odd, so the bottom row is reduced from
                // pairs.
                const int w = 64 * across - 6, h = 64 * 3 + 5;
                DataChannel src(ISize(w, h), type);
                vftest::randomize(rng, src);
                // Eight equal bytes serve both element types, whatever the byte order: b reads as
                // 255 for 8 bits and as 65535 for 16. The marker below relies on the same
                // property.
                const uint64_t a = 0, b = 0xFFFFFFFFFFFFFFFFull;
                // Tiles 15 and 16 are the last of the first sixteen and the first after them,
                // counted from column 0. With 15 tiles across the channel is only 954 wide, so
                // both fills lie beyond it.
                src.fillRect(IRect(64 * 15, 64, 64 * 16, 128), &a);
                src.fillRect(IRect(64 * 16, 64, 64 * 17, 128), &b);
                const auto bytes = vftest::contents(&src);
                const auto whole = vftest::reduceReference(type, bytes, w, h, box);
                const Reducer reduce = box ? reduceBox : reduceSelect;
                const ISize half((w + 1) / 2, (h + 1) / 2);
                const size_t size = elementSize(type);
                // Odd right or bottom edges occur only where the rectangle ends at the channel's
                // own edge; elsewhere an odd edge would split a block and the reference of the
                // whole channel would not apply.
                const IRect rects[] = {
                    {0, 0, w, h}, {64, 0, w, h}, {128, 64, w - 64, h}, {66, 2, w - 2, 130}};
                for (const IRect& sr : rects) {
                    SCOPED_TRACE(testing::Message() << "from " << sr.left << "," << sr.top);
                    DataChannel dst(half, type);
                    const uint64_t marker = 0x0707070707070707ull;
                    dst.fillRect(dst.rect(), &marker);
                    const IRect dr = halvedRect(sr);
                    ASSERT_TRUE(reduce(&dst, &src, dr, sr, nullptr));
                    const auto got = vftest::contents(&dst);
                    int wrong = 0;
                    for (int y = 0; y < half.height; ++y)
                        for (int x = 0; x < half.width; ++x) {
                            // The index is a byte offset, since contents holds bytes; memcmp then
                            // compares one element of size bytes with either the reference or the
                            // start of the marker.
                            const size_t at = (size_t(y) * size_t(half.width) + size_t(x)) * size;
                            const bool inside = dr.contains(IPoint(x, y));
                            wrong +=
                                std::memcmp(&got[at],
                                            inside ? &whole[at] : reinterpret_cast<const uint8_t*>(&marker),
                                            size) != 0;
                        }
                    EXPECT_EQ(wrong, 0);
                }
            }
}

TEST(LevelReduction, FiveByThreeBlocksAndARefusedDestination)
{
    auto src = channelOf<uint8_t>(TypeU8, 5, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15});
    DataChannel dst(ISize(3, 2), TypeU8);
    const uint8_t marker = 99;
    dst.fillRect(dst.rect(), &marker);
    // A 5 x 3 source halves to 3 x 2, so a destination rectangle of 2 x 2 does not match it. The
    // marker written before shows that the refusal comes before the first write.
    EXPECT_FALSE(reduceBox(&dst, src.get(), IRect(0, 0, 2, 2), IRect(0, 0, 5, 3), nullptr));
    EXPECT_EQ(vftest::contents(&dst), std::vector<uint8_t>(6, 99)) << "a refused call touches nothing";

    ASSERT_TRUE(reduceBox(&dst, src.get(), IRect(0, 0, 3, 2), IRect(0, 0, 5, 3), nullptr));
    // Row 0: (1+2+6+7+2)>>2, (3+4+8+9+2)>>2, pair (5+10+1)>>1; row 1: pairs of row 2, corner 15.
    EXPECT_EQ(vftest::contents(&dst), (std::vector<uint8_t>{4, 6, 8, 12, 14, 15}));
    ASSERT_TRUE(reduceSelect(&dst, src.get(), IRect(0, 0, 3, 2), IRect(0, 0, 5, 3), nullptr));
    // Full blocks give their top right sample here, 2 and 4, because 8-bit keys have no bits from
    // 16 up to steer the choice. The right edge takes the lower of 5 and 10, the bottom edge the
    // right one of each pair, and the corner its only sample.
    EXPECT_EQ(vftest::contents(&dst), (std::vector<uint8_t>{2, 4, 10, 12, 14, 15}));
}

TEST(LevelReduction, BoxAveragesRoundHalvesUp)
{
    // A block gives (sum + 2) >> 2: for 1, 2, 3, 4 that is 12 >> 2 = 3, for one 1 among zeros 3 >>
    // 2 = 0, and for a sum of 2 it is 4 >> 2 = 1.
    struct Case {
        std::vector<uint8_t> s;
        uint8_t expected;
    } cases[] = {{{1, 2, 3, 4}, 3},
                 {{0, 0, 0, 1}, 0},
                 {{0, 0, 1, 1}, 1},
                 {{0, 0, 0, 2}, 1},
                 {{255, 255, 255, 255}, 255}};
    for (const Case& c : cases) {
        auto src = channelOf<uint8_t>(TypeU8, 2, 2, {c.s[0], c.s[1], c.s[2], c.s[3]});
        DataChannel dst(ISize(1, 1), TypeU8);
        ASSERT_TRUE(reduceBox(&dst, src.get(), IRect(0, 0, 1, 1), IRect(0, 0, 2, 2), nullptr));
        EXPECT_EQ(elementAt<uint8_t>(dst, 0, 0), c.expected);
    }
    // A pair has its own rounding, (0 + 1 + 1) >> 1 = 1.
    auto pair = channelOf<uint8_t>(TypeU8, 1, 2, {0, 1});
    DataChannel one(ISize(1, 1), TypeU8);
    ASSERT_TRUE(reduceBox(&one, pair.get(), IRect(0, 0, 1, 1), IRect(0, 0, 1, 2), nullptr));
    EXPECT_EQ(elementAt<uint8_t>(one, 0, 0), 1);

    // The sum needs more than 16 bits: 262139 + 2 = 262141, and shifted right by 2 that is 65535.
    // A sum kept in 16 bits would wrap around.
    auto wide = channelOf<uint16_t>(TypeU16, 2, 2, {65535, 65535, 65535, 65534});
    DataChannel w1(ISize(1, 1), TypeU16);
    ASSERT_TRUE(reduceBox(&w1, wide.get(), IRect(0, 0, 1, 1), IRect(0, 0, 2, 2), nullptr));
    EXPECT_EQ(elementAt<uint16_t>(w1, 0, 0), 65535);
}

TEST(LevelReduction, SelectionOfFloatSamplesFollowsTheirBits)
{
    // Bits 16 and 17 of the combined keys choose the sample. 131072 sets bit 17, giving 2 and the
    // bottom right sample; 65536 gives 1 and one of the 1.0 samples; fractions below 1 all have
    // key 0, which gives the top right one.
    struct Case {
        float tl, tr, bl, br, expected;
    } cases[] = {{0.5f, 0.25f, 0.75f, 131072.0f, 131072.0f},
                 {1.0f, 1.0f, 1.0f, 65536.0f, 1.0f},
                 {0.1f, 0.2f, 0.3f, 0.4f, 0.2f}};
    for (const Case& c : cases) {
        auto src = channelOf<float>(TypeFloat, 2, 2, {c.tl, c.tr, c.bl, c.br});
        DataChannel dst(ISize(1, 1), TypeFloat);
        ASSERT_TRUE(reduceSelect(&dst, src.get(), IRect(0, 0, 1, 1), IRect(0, 0, 2, 2), nullptr));
        EXPECT_EQ(elementAt<float>(dst, 0, 0), c.expected);
    }
    // One column leaves a vertical pair, which yields its lower sample; one row leaves a
    // horizontal pair, which yields its right one. No key takes part in these expectations.
    auto rightEdge = channelOf<uint8_t>(TypeU8, 1, 2, {10, 30});
    auto bottomEdge = channelOf<uint8_t>(TypeU8, 2, 1, {10, 20});
    DataChannel one(ISize(1, 1), TypeU8);
    ASSERT_TRUE(reduceSelect(&one, rightEdge.get(), IRect(0, 0, 1, 1), IRect(0, 0, 1, 2), nullptr));
    EXPECT_EQ(elementAt<uint8_t>(one, 0, 0), 30);
    ASSERT_TRUE(reduceSelect(&one, bottomEdge.get(), IRect(0, 0, 1, 1), IRect(0, 0, 2, 1), nullptr));
    EXPECT_EQ(elementAt<uint8_t>(one, 0, 0), 20);
}

// Samples outside the unsigned 32-bit range get a defined key (the low word of the truncating
// 64-bit conversion), in-range samples their truncation.
TEST(LevelReduction, SelectionKeyIsDefinedForEveryDouble)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // 4294967301 is 2^32 + 5, so its low word is 5, and -1 gives all ones. NaN, the infinities and
    // 1e30 do not fit a 64-bit integer; a plain C++ cast of them is undefined, so the test fixes
    // their key at 0.
    struct Case {
        double v;
        uint32_t key;
    } cases[] = {{0.0, 0},          {3.7, 3},          {65536.5, 65536},    {4294967295.0, 4294967295u},
                 {4294967296.0, 0}, {4294967301.0, 5}, {-1.0, 0xFFFFFFFFu}, {-0.5, 0},
                 {nan, 0},          {inf, 0},          {-inf, 0},           {1e30, 0}};
    for (const Case& c : cases)
        EXPECT_EQ(selectionKey(c.v), c.key) << c.v;

    // A NaN among the samples still chooses a sample of the block.
    const float fnan = std::numeric_limits<float>::quiet_NaN();
    // -3 converts to 2^32 - 3 = 0xFFFFFFFD in the low word, the only non-zero key here. The
    // expected sample is not the NaN, which EXPECT_EQ could not match even with itself.
    auto src = channelOf<float>(TypeFloat, 2, 2, {fnan, 0.5f, -3.0f, 0.25f});
    DataChannel dst(ISize(1, 1), TypeFloat);
    ASSERT_TRUE(reduceSelect(&dst, src.get(), IRect(0, 0, 1, 1), IRect(0, 0, 2, 2), nullptr));
    // Keys 0, 0, 0xFFFFFFFD, 0: X >> 16 & 3 = 3, index 2 (bottom-left).
    EXPECT_EQ(elementAt<float>(dst, 0, 0), -3.0f);
}

TEST(LevelReduction, RefusesUserTypesAndMismatchedChannels)
{
    // The sizes and rectangles fit each other, so the element type is the only ground for
    // refusing.
    DataChannel user(ISize(4, 4), 3), userDst(ISize(2, 2), 3);
    EXPECT_FALSE(reduceBox(&userDst, &user, IRect(0, 0, 2, 2), IRect(0, 0, 4, 4), nullptr));
    EXPECT_FALSE(reduceSelect(&userDst, &user, IRect(0, 0, 2, 2), IRect(0, 0, 4, 4), nullptr));
    DataChannel src(ISize(4, 4), TypeU8), wrongType(ISize(2, 2), TypeFloat), small(ISize(1, 1), TypeU8);
    EXPECT_FALSE(reduceBox(&wrongType, &src, IRect(0, 0, 2, 2), IRect(0, 0, 4, 4), nullptr));
    EXPECT_FALSE(reduceBox(&small, &src, IRect(0, 0, 2, 2), IRect(0, 0, 4, 4), nullptr))
        << "outside the destination";
    DataChannel dst(ISize(2, 2), TypeU8);
    EXPECT_FALSE(reduceBox(&dst, &src, IRect(0, 0, 3, 3), IRect(0, 0, 6, 6), nullptr))
        << "outside the source";
    // Blocks start at even columns and rows of the source, so a rectangle from (1, 1) would cut
    // through them, although its 3 x 3 elements would also halve to 2 x 2.
    EXPECT_FALSE(reduceBox(&dst, &src, IRect(0, 0, 2, 2), IRect(1, 1, 4, 4), nullptr)) << "odd origin";
}

TEST(LevelReduction, UniformSourceTilesFillTheirQuarter)
{
    DataChannel src(ISize(256, 128), TypeU16);
    const uint16_t a = 500, b = 9;
    src.fillRect(IRect(0, 0, 128, 128), &a);
    // This tile maps to columns 64 to 95 and rows 0 to 31 of the destination, the upper left
    // quarter of its second tile. The checks below probe both sides of that quarter's edges; the
    // tiles never filled read as 0.
    src.fillRect(IRect(128, 0, 192, 64), &b);
    DataChannel dst(ISize(128, 64), TypeU16);
    ASSERT_TRUE(reduceBox(&dst, &src, dst.rect(), src.rect(), nullptr));
    EXPECT_TRUE(dst.isTileUniform(0)) << "four uniform source tiles of one value give a uniform tile";
    EXPECT_EQ(elementAt<uint16_t>(dst, 63, 63), 500);
    EXPECT_EQ(elementAt<uint16_t>(dst, 64, 0), 9);
    EXPECT_EQ(elementAt<uint16_t>(dst, 95, 31), 9);
    EXPECT_EQ(elementAt<uint16_t>(dst, 96, 0), 0);
    EXPECT_EQ(elementAt<uint16_t>(dst, 64, 32), 0);
}

TEST(LevelReduction, ProgressCountsSourceTilesAndStopsOnCancel)
{
    std::mt19937 rng(3);
    DataChannel src(ISize(128, 128), TypeU8);
    vftest::randomize(rng, src);
    DataChannel dst(ISize(64, 64), TypeU8);
    ProgressData progress;
    // The 128 x 128 source is four tiles, and progress has to arrive at 1 once they are all
    // reduced.
    ASSERT_TRUE(reduceBox(&dst, &src, dst.rect(), src.rect(), &progress));
    EXPECT_TRUE(progress.stages.empty()) << "the stage is closed";
    EXPECT_NEAR(progress.progress.load(), 1.0, 1e-9);

    DataChannel cancelled(ISize(64, 64), TypeU8);
    ProgressData stop;
    // Cancel is set before the call, yet one source tile is still finished: the request takes
    // effect after a tile, not before the first. The call returns false and must close its stage
    // on this way out too.
    stop.cancel = true;
    EXPECT_FALSE(reduceBox(&cancelled, &src, dst.rect(), src.rect(), &stop));
    EXPECT_TRUE(stop.stages.empty());
    const auto expected = vftest::reduceReference(TypeU8, vftest::contents(&src), 128, 128, true);
    const auto got = vftest::contents(&cancelled);
    // The first source tile fills the 32 x 32 corner of the only destination tile; the other
    // elements keep the 0 of a new channel.
    for (int y = 0; y < 64; ++y)
        for (int x = 0; x < 64; ++x)
            EXPECT_EQ(got[size_t(y) * 64 + x], x < 32 && y < 32 ? expected[size_t(y) * 64 + x] : 0)
                << "only the first source tile is reduced; " << x << "," << y;
}
