// Channel rectangle operations against a flat-array oracle, and the tile sharing they promise.

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"
#include "pixels/UniformTileRegistry.h"
#include "support/ChannelOracle.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <stdexcept>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using vftest::ChannelOracle;

namespace {

// Runs an operation on a tiled channel and repeats it, element by element, on a flat byte array;
// after each step the whole contents of both must agree. The random tests depend on oracleCopy for
// the meaning of a copy and on randomContent to start both sides equal. Contents alone cannot show
// whether a tile was shared or duplicated, so the sharing tests compare tile pointers, either
// between two channels or with the registry's tile for a value. Tiles are 64 x 64 elements, and
// most sizes and offsets here are chosen around multiples of 64.
ChannelTile* sharedTileOf(uint32_t size, const void* value)
{
    TileRef t;
    UniformTileRegistry::get(t, size, value);
    // The local reference ends on return, so the pointer is good only while the registry or a
    // channel slot still holds the tile. A registry sweep drops values that nothing else uses.
    return t.get();
}

// The plain meaning of copyRect: element (x, y) of the source rectangle goes to
// point + (x - left, y - top) when both ends lie inside their channels.
void oracleCopy(ChannelOracle& dst, int dstType, const ChannelOracle& src, int srcType, const IRect& rect,
                IPoint point)
{
    const ChannelOracle from = src; // a copy, so that overlapping copies read the old elements
    // Clipping limits which elements are read but does not move the target: positions below are
    // still counted from rect, not from s. With rect (-10, -10, 20, 20) and point (0, 0), source
    // element (0, 0) lands on (10, 10).
    const IRect s = rect.intersected({0, 0, src.width, src.height});
    for (int y = s.top; y < s.bottom; ++y)
        for (int x = s.left; x < s.right; ++x) {
            // The first operand is widened to 64 bits, so the whole sum is computed in 64 bits and
            // a point far outside the channel cannot overflow before the range test.
            const int64_t dx = int64_t(point.x) + x - rect.left, dy = int64_t(point.y) + y - rect.top;
            if (dx < 0 || dy < 0 || dx >= dst.width || dy >= dst.height)
                continue;
            // Equal types are copied as raw bytes, which also serves user types, for which there
            // is no conversion to standard ones.
            if (dstType == srcType)
                std::memcpy(dst.at(int(dx), int(dy)), from.at(x, y), dst.size);
            else
                convertMemory(dst.at(int(dx), int(dy)), from.at(x, y), dstType, srcType, 1);
        }
}

// Draws the elements into the oracle first and then writes them to the channel in one go. The
// oracle must have the channel's width, height and element size, because its buffer and stride are
// handed over for the channel's full rectangle.
void randomContent(std::mt19937& rng, DataChannel& ch, ChannelOracle& o)
{
    for (int y = 0; y < o.height; ++y)
        for (int x = 0; x < o.width; ++x)
            vftest::randomElement(rng, ch.type(), o.at(x, y));
    setData(ch, ch.rect(), o.bytes.data(), unsigned(o.stride()));
}

// Picks a target for rect in a channel of w x h elements. One draw in three moves it by -128 to
// 128 in steps of 64 on each axis; the others may start up to 80 before the channel or 20 past its
// end, so clipping at the edges is exercised.
IPoint randomPoint(std::mt19937& rng, const IRect& rect, int w, int h)
{
    std::uniform_int_distribution<int> px(-80, w + 20), py(-80, h + 20), k(-2, 2), coin(0, 2);
    if (coin(rng) == 0) // an offset of whole tiles, where aligned tiles are shared
        return {rect.left + 64 * k(rng), rect.top + 64 * k(rng)};
    // A braced list is evaluated from left to right, so x takes the first draw and y the second.
    // As constructor arguments in parentheses the two draws could happen in either order, and a
    // seed would no longer fix the point.
    return {px(rng), py(rng)};
}

// The parameter is the element type: negative for the standard types, positive for user types.
class ChannelOps : public testing::TestWithParam<int> {};

} // namespace

// Fills, bulk writes and reads, copies from another channel and within the channel, in random
// order on rectangles that cross tile edges and reach past the channel's edges.
TEST_P(ChannelOps, RandomOperationsMatchAFlatArray)
{
    const int type = GetParam();
    const uint32_t size = elementSize(type);
    // Neither side is a multiple of 64: 203 = 3 * 64 + 11 and 141 = 2 * 64 + 13. That gives 4 x 3
    // tiles whose last column is 11 elements wide and last row 13 high.
    const int W = 203, H = 141;
    // The seed is fixed per type, so a failing step comes back on the next run. Adding or removing
    // a draw anywhere in the loop changes all the steps after it.
    std::mt19937 rng(1000 + type);
    // The second channel is narrower but taller than the first, so a rectangle can lie inside one
    // and run out of the other.
    DataChannel ch(ISize(W, H), type), other(ISize(150, 170), type);
    ChannelOracle o(W, H, size), oo(150, 170, size);
    randomContent(rng, other, oo);
    // The upper bound of op must match the last case label below. pad has two uses: spare elements
    // at the end of a buffer row, and a one-in-four choice.
    std::uniform_int_distribution<int> op(0, 7), pad(0, 3);
    for (int step = 0; step < 160; ++step) {
        const IRect rect = vftest::randomRect(rng, W, H, 40);
        SCOPED_TRACE(testing::Message() << "step " << step << " rect " << rect.left << "," << rect.top << ","
                                        << rect.right << "," << rect.bottom);
        // Sixteen bytes hold an element of the widest type in the suite. A wider type would need a
        // larger array, since fillRect throws when the value is shorter than an element.
        uint8_t value[16];
        vftest::randomElement(rng, type, value, 4);
        switch (op(rng)) {
        case 0:
            // The size passed is that of the array, not of the element; only the leading element's
            // worth of bytes is used.
            ch.fillRect(rect, value, sizeof value);
            o.fill(rect, value);
            break;
        case 1:
            // A null value means an all-zero element and needs no size. The oracle has no such
            // shorthand and gets a zeroed buffer that lives until the end of its statement.
            ch.fillRect(rect, nullptr);
            o.fill(rect, std::vector<uint8_t>(size, 0).data());
            break;
        case 2: { // a bulk write, sometimes of one value
            // The stride is in bytes and may leave up to three unused elements per row: a width of
            // 10 with 3-byte elements and a pad of 2 gives 36 bytes, of which 30 are read.
            const unsigned stride = unsigned((rect.width() + pad(rng)) * size);
            std::vector<uint8_t> buf(size_t(stride) * rect.height());
            // About one write in four repeats a single value, which leads to shared tiles where
            // whole tiles are covered; random elements alone would hardly ever do so.
            const bool constant = pad(rng) == 0;
            for (int y = 0; y < rect.height(); ++y)
                for (int x = 0; x < rect.width(); ++x) {
                    uint8_t* e = &buf[size_t(y) * stride + size_t(x) * size];
                    if (constant)
                        std::memcpy(e, value, size);
                    else
                        vftest::randomElement(rng, type, e, 6);
                    // Elements outside the channel still take their place in the buffer; only the
                    // oracle skips them. The row and column in the buffer therefore count from the
                    // corner of rect, even when that corner is negative.
                    if (rect.left + x >= 0 && rect.left + x < W && rect.top + y >= 0 && rect.top + y < H)
                        std::memcpy(o.at(rect.left + x, rect.top + y), e, size);
                }
            setData(ch, rect, buf.data(), stride);
            break;
        }
        case 3: { // a bulk read leaves the bytes of elements outside the channel alone
            const unsigned stride = unsigned((rect.width() + pad(rng)) * size);
            // The filler marks bytes the read has not touched. Positions outside the channel must
            // still hold it afterwards.
            std::vector<uint8_t> buf(size_t(stride) * rect.height(), 0xCD);
            getData(ch, rect, buf.data(), stride);
            for (int y = 0; y < rect.height(); ++y)
                for (int x = 0; x < rect.width(); ++x) {
                    const uint8_t* e = &buf[size_t(y) * stride + size_t(x) * size];
                    const int cx = rect.left + x, cy = rect.top + y;
                    if (cx >= 0 && cx < W && cy >= 0 && cy < H)
                        ASSERT_EQ(std::memcmp(e, o.at(cx, cy), size), 0) << cx << "," << cy;
                    else
                        for (uint32_t i = 0; i < size; ++i)
                            ASSERT_EQ(e[i], 0xCD) << cx << "," << cy;
                }
            break;
        }
        case 4: {
            const IRect src = vftest::randomRect(rng, 150, 170, 30);
            // The rectangle is in the source's coordinates, but the limits passed are the
            // destination's, so the point falls on or near the destination.
            const IPoint p = randomPoint(rng, src, W, H);
            copyRect(ch, other, src, p);
            oracleCopy(o, type, oo, type, src, p);
            break;
        }
        case 5: {
            const IPoint p = randomPoint(rng, rect, W, H);
            // Source and destination are the same channel here and the areas often overlap. The
            // oracle reads from a copy of itself, so the channel must also behave as if all reads
            // came before the writes.
            copyRect(ch, ch, rect, p);
            oracleCopy(o, type, o, type, rect, p);
            break;
        }
        case 6: {
            RectList region;
            region.unite(rect);
            region.unite(vftest::randomRect(rng, 150, 170, 10));
            std::uniform_int_distribution<int> d(-70, 70);
            const IPoint offset(d(rng), d(rng));
            // In this form the region is in source coordinates: with offset (10, 0), a rectangle
            // starting at x = 20 is read at 20 and written at 30. One offset ties each target
            // element to a single source element, so the order of the rectangles does not matter.
            copyRects(ch, other, region, offset);
            for (const IRect& r : region)
                oracleCopy(o, type, oo, type, r, r.topLeft() + offset);
            break;
        }
        case 7: {
            RectList region;
            region.unite(rect);
            region.unite(vftest::randomRect(rng, W, H, 10));
            std::uniform_int_distribution<int> d(-70, 70);
            const IPoint offset(d(rng), d(rng));
            // With the region before the source channel, the region is in destination coordinates
            // instead. With offset (10, 0), a rectangle starting at x = 20 is written at 20 and
            // read at 10, hence the negated offset in the oracle call.
            copyRects(ch, region, other, offset);
            for (const IRect& r : region)
                oracleCopy(o, type, oo, type, r.translated(-offset), r.topLeft());
            break;
        }
        }
        // Comparing everything, not just rect, also catches writes that stray outside it. The
        // assertion ends the test at the first bad step, since later ones would build on wrong
        // contents.
        ASSERT_EQ(ChannelOracle::contents(ch), o.bytes);
    }
    // Copies may have left tiles of the source in the first channel, which was then written many
    // times. The source keeps its elements only if each such write made its own copy of the tile
    // first.
    EXPECT_EQ(ChannelOracle::contents(other), oo.bytes);
}

INSTANTIATE_TEST_SUITE_P(EveryElementType, ChannelOps,
                         testing::Values(TypeU8, TypeU16, TypeFloat, TypeDouble, 1, 3, 16),
                         [](const testing::TestParamInfo<int>& info) {
                             // Test names may not contain a minus sign, so the sign becomes a
                             // word: a parameter of 3 is named user3.
                             return info.param < 0 ? "standard" + std::to_string(-info.param)
                                                   : "user" + std::to_string(info.param);
                         });

// Tries all sixteen pairs of the four standard types, equal pairs included. Twelve copies pile up
// in the same destination without a reset, so each is also checked against what the earlier ones
// left.
TEST(ChannelOpsConvert, CopiesBetweenTypesConvertEachElement)
{
    const int types[] = {TypeU8, TypeU16, TypeFloat, TypeDouble};
    std::mt19937 rng(77);
    for (int from : types)
        for (int to : types) {
            SCOPED_TRACE(testing::Message() << from << " -> " << to);
            DataChannel src(ISize(170, 130), from), dst(ISize(190, 150), to);
            ChannelOracle so(170, 130, src.elementSize()), dO(190, 150, dst.elementSize());
            randomContent(rng, src, so);
            randomContent(rng, dst, dO);
            uint8_t v[8];
            vftest::randomElement(rng, from, v);
            // The source is three tiles across, so this rectangle is exactly tiles 3 and 4. Eight
            // bytes are enough for the widest of the four types.
            src.fillRect(IRect(0, 64, 128, 128), v, sizeof v); // uniform source tiles convert one value
            so.fill(IRect(0, 64, 128, 128), v);
            for (int i = 0; i < 12; ++i) {
                const IRect r = vftest::randomRect(rng, 170, 130, 20);
                const IPoint p = randomPoint(rng, r, 190, 150);
                copyRect(dst, src, r, p);
                oracleCopy(dO, to, so, from, r, p);
                ASSERT_EQ(ChannelOracle::contents(dst), dO.bytes) << "copy " << i;
            }
        }
}

TEST(ChannelOpsConvert, UniformByteTileBecomesFloatOne)
{
    DataChannel src(ISize(64, 64), TypeU8), dst(ISize(100, 100), TypeFloat);
    src.fillRectMax(src.rect());
    // The target (10, 20) to (74, 84) crosses a tile border on both axes, so the single uniform
    // source tile is spread over parts of four destination tiles and cannot simply take a slot.
    copyRect(dst, src, src.rect(), IPoint(10, 20));
    float out = 0;
    EXPECT_TRUE(dst.isRectUniform(IRect(10, 20, 74, 84), &out));
    EXPECT_EQ(out, 1.0f);
    // The strip above the target must still be zero; out holds 1 from the check before, so a zero
    // here was really written.
    EXPECT_TRUE(dst.isRectUniform(IRect(0, 0, 100, 20), &out));
    EXPECT_EQ(out, 0.0f);
}

TEST(ChannelOpsConvert, UnconvertibleTypesKeepTheDestinationButShareAlignedTiles)
{
    DataChannel user(ISize(128, 64), 1), bytes(ISize(128, 64), TypeU8);
    const uint8_t a = 5, b = 9;
    user.fillRect(user.rect(), &a);
    // One differing element makes tile 0 mixed. Otherwise both channels could point to the same
    // registry tile for the value 5 without a tile having passed between them.
    user.fillRect(IRect(0, 0, 1, 1), &b);
    copyRect(bytes, user, IRect(0, 0, 64, 64), IPoint(0, 0)); // same element size: shared
    EXPECT_EQ(bytes.tileAt(0), user.tileAt(0));
    // The shift from 64 to 70 is not a multiple of 64, so elements would have to be converted one
    // by one. Tile 1 of the destination keeps its zeros.
    copyRect(bytes, user, IRect(64, 0, 128, 64), IPoint(70, 0)); // a piece to convert: refused
    uint8_t out = 1;
    EXPECT_TRUE(bytes.isRectUniform(IRect(64, 0, 128, 64), &out));
    EXPECT_EQ(out, 0);
}

TEST(ChannelOpsSharing, FillOverWholeTilesSharesTheValueTile)
{
    DataChannel ch(ISize(100, 100), TypeU8);
    const uint8_t seven = 7;
    // In a 100 x 100 channel the last column and row of tiles have only 36 valid elements across
    // or down. A fill that reaches the channel's edge covers them whole, so all four slots take
    // the shared tile.
    ch.fillRect(IRect(0, 0, 100, 100), &seven);
    for (uint32_t n = 0; n < 4; ++n)
        EXPECT_EQ(ch.tileAt(n), sharedTileOf(1, &seven)) << n;

    DataChannel part(ISize(100, 100), TypeU8);
    part.fillRect(IRect(-20, -20, 150, 150), &seven); // past the edges: clipped, still whole
    EXPECT_EQ(part.tileAt(3), sharedTileOf(1, &seven));

    DataChannel half(ISize(100, 100), TypeU8);
    const uint8_t one = 1;
    half.fillRect(IRect(0, 0, 100, 100), &one);
    // This covers only part of tile 0, which until now is the registry's tile for 1. The fill must
    // work on a private copy, or the other slots holding that tile would change too.
    half.fillRect(IRect(0, 0, 50, 50), &seven);
    uint8_t out = 0;
    EXPECT_TRUE(half.isRectUniform(IRect(0, 0, 50, 50), &out));
    EXPECT_EQ(out, 7);
    EXPECT_TRUE(half.isRectUniform(IRect(50, 0, 64, 64), &out));
    EXPECT_EQ(out, 1);
    EXPECT_EQ(half.tileAt(1), sharedTileOf(1, &one));
}

TEST(ChannelOpsSharing, FillRectMaxFillsTheFullScale)
{
    DataChannel u16(ISize(70, 70), TypeU16);
    u16.fillRectMax(IRect(0, 0, 70, 70));
    uint16_t v = 0;
    EXPECT_TRUE(u16.isUniform(&v));
    EXPECT_EQ(v, 65535);
    // For floating types the full scale is 1.0. Only element (1, 1) is filled, which is index 1 *
    // 5 + 1 = 6 when read back; index 7 is its untouched right neighbour. The stride of 40 is five
    // doubles.
    DataChannel d(ISize(5, 5), TypeDouble);
    d.fillRectMax(IRect(1, 1, 2, 2));
    double e[25];
    getData(d, d.rect(), e, 40);
    EXPECT_EQ(e[6], 1.0);
    EXPECT_EQ(e[7], 0.0);

    // User types have no known full scale, so the call must throw with exactly this text and leave
    // the channel uniform.
    DataChannel user(ISize(10, 10), 3);
    try {
        user.fillRectMax(user.rect());
        ADD_FAILURE();
    } catch (const std::logic_error& e) {
        EXPECT_STREQ(e.what(), "fillRectMax() for user channel type called");
    }
    EXPECT_TRUE(user.isUniform(nullptr));
}

// A fill takes an element's bytes from the value only when the value holds them: each value lives
// in a heap block of its own size, so that a read past it is the sanitizer's report.
TEST(ChannelOpsFill, TakesNoByteBeyondTheValue)
{
    for (const int type : {int(TypeU16), int(TypeDouble), 3, 81, 255}) {
        SCOPED_TRACE(type);
        const uint32_t size = elementSize(type);
        DataChannel ch(ISize(130, 70), type);
        const std::vector<uint8_t> shorter(size - 1, 0xAB);
        EXPECT_THROW(ch.fillRect(ch.rect(), shorter.data(), shorter.size()), std::invalid_argument);
        // The value's size is checked even for an empty rectangle, so a wrong size is reported
        // although nothing would be filled.
        EXPECT_THROW(ch.fillRect(IRect(), shorter.data(), shorter.size()), std::invalid_argument);
        const std::vector<uint8_t> zero(size);
        std::vector<uint8_t> out(size, 1);
        // Both refused fills must have left the channel at zero. out starts at 1, so the
        // comparison cannot pass without a real read.
        EXPECT_TRUE(ch.isUniform(out.data()));
        EXPECT_EQ(out, zero);

        std::vector<uint8_t> longer(size + 7);
        for (size_t i = 0; i < longer.size(); ++i)
            longer[i] = uint8_t(0x31 + i);
        // Of the 3 x 2 tiles only 4 and 5 are covered as far as the channel reaches; the other
        // four are filled in part. Both ways of filling must stop at the element size and ignore
        // the seven extra bytes.
        ch.fillRect(IRect(10, 5, 130, 70), longer.data(), longer.size());
        EXPECT_TRUE(ch.isRectUniform(IRect(10, 5, 130, 70), out.data()));
        EXPECT_EQ(std::vector<uint8_t>(longer.begin(), longer.begin() + size), out);
        ch.fillRect(IRect(0, 0, 64, 64), nullptr);
        EXPECT_TRUE(ch.isRectUniform(IRect(0, 0, 64, 64), out.data()));
        EXPECT_EQ(out, zero);
    }
    // A typed value names its own size: one byte cannot fill 16-bit elements.
    DataChannel u16(ISize(8, 8), TypeU16);
    const uint8_t one = 1;
    EXPECT_THROW(u16.fillRect(u16.rect(), &one), std::invalid_argument);
    const uint16_t full = 0xFFFF;
    u16.fillRect(u16.rect(), &full);
    uint16_t v = 0;
    EXPECT_TRUE(u16.isUniform(&v));
    EXPECT_EQ(v, 0xFFFF);
}

// A shift by a multiple of 64 lets whole tiles change hands by reference; any other shift has to
// copy elements.
TEST(ChannelOpsSharing, AlignedCopiesShareWholeTiles)
{
    DataChannel src(ISize(128, 128), TypeU8);
    ChannelOracle so(128, 128, 1);
    std::mt19937 rng(3);
    randomContent(rng, src, so);
    DataChannel dst(ISize(256, 128), TypeU8);
    copyRect(dst, src, IRect(0, 0, 128, 128), IPoint(64, 0));
    // The source has two tiles per row and the destination four. Moving by 64 adds one column, so
    // source tiles 0, 1, 2 and 3 land in slots 1, 2, 5 and 6.
    EXPECT_EQ(dst.tileAt(1), src.tileAt(0));
    EXPECT_EQ(dst.tileAt(2), src.tileAt(1));
    EXPECT_EQ(dst.tileAt(5), src.tileAt(2));
    EXPECT_EQ(dst.tileAt(6), src.tileAt(3));

    DataChannel moved(ISize(256, 128), TypeU8);
    // Shifted by 10, no source tile lines up with a slot, so no pointer may match, yet the
    // elements read back must be the same.
    copyRect(moved, src, IRect(0, 0, 128, 128), IPoint(10, 0));
    for (uint32_t n = 0; n < 8; ++n)
        for (uint32_t s = 0; s < 4; ++s)
            EXPECT_NE(moved.tileAt(n), src.tileAt(s));
    std::vector<uint8_t> got(128 * 128);
    getData(moved, IRect(10, 0, 138, 128), got.data(), 128);
    EXPECT_EQ(got, so.bytes);
}

TEST(ChannelOpsSharing, SourceClippedAtTheLeftMovesTheDestination)
{
    DataChannel src(ISize(50, 50), TypeU8), dst(ISize(100, 100), TypeU8);
    const uint8_t v = 3;
    src.fillRect(src.rect(), &v);
    // Only source elements from 0 to 19 exist on each axis, and they land on 10 to 29. Had
    // clipping moved the source corner without the target, they would start at 0 and the two zero
    // strips below would fail.
    copyRect(dst, src, IRect(-10, -10, 20, 20), IPoint(0, 0));
    uint8_t out = 0;
    EXPECT_TRUE(dst.isRectUniform(IRect(10, 10, 30, 30), &out));
    EXPECT_EQ(out, 3);
    EXPECT_TRUE(dst.isRectUniform(IRect(0, 0, 100, 10), &out));
    EXPECT_EQ(out, 0);
    EXPECT_TRUE(dst.isRectUniform(IRect(0, 0, 10, 100), &out));
    EXPECT_EQ(out, 0);
}

TEST(ChannelOpsSharing, BulkWriteOfOneValueLeavesSharedTiles)
{
    DataChannel ch(ISize(192, 128), TypeU16);
    std::vector<uint16_t> buf(192 * 128, 0x4321);
    // All 3 x 2 tiles are covered by one value, so the write must end on the registry's tile in
    // each slot rather than on six private tiles with equal contents.
    setData(ch, ch.rect(), buf.data(), 192 * 2);
    const uint16_t v = 0x4321;
    for (uint32_t n = 0; n < ch.tileCount(); ++n)
        EXPECT_EQ(ch.tileAt(n), sharedTileOf(2, &v)) << n;
    std::vector<uint16_t> back(192 * 128);
    getData(ch, ch.rect(), back.data(), 192 * 2);
    EXPECT_EQ(back, buf);
}

// A rectangle past the right edge once ran on into the first tiles of the next tile row.
TEST(ChannelOpsBulk, WritePastTheEdgeStaysInItsRows)
{
    DataChannel ch(ISize(100, 100), TypeU8);
    ChannelTile* zero = ch.tileAt(2);
    // Tiles are numbered row by row, two per row here. Columns 2 and 3, which this rectangle would
    // reach at x = 128 to 199, do not exist; counted on from row 0 they would be tiles 2 and 3,
    // the start of the next row.
    const IRect rect(60, 10, 200, 20);
    const unsigned stride = 150;
    std::vector<uint8_t> buf(stride * 10);
    // Values run from 1 to 251 and are never zero, so a byte written to a wrong place shows up
    // against the zero background.
    for (size_t i = 0; i < buf.size(); ++i)
        buf[i] = uint8_t(1 + i % 251);
    setData(ch, rect, buf.data(), stride);
    EXPECT_EQ(ch.tileAt(2), zero);
    EXPECT_EQ(ch.tileAt(3), zero);
    std::vector<uint8_t> all(100 * 100);
    getData(ch, ch.rect(), all.data(), 100);
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x) {
            const bool inside = x >= 60 && y >= 10 && y < 20;
            const uint8_t want = inside ? buf[size_t(y - 10) * stride + (x - 60)] : 0;
            ASSERT_EQ(all[size_t(y) * 100 + x], want) << x << "," << y;
        }
}

// The buffer is addressed from the rectangle given, also when clipping moves its corner.
TEST(ChannelOpsBulk, BufferIsAddressedFromTheGivenRectangle)
{
    DataChannel ch(ISize(70, 70), TypeU16);
    const IRect rect(-5, -3, 10, 10);
    // The rectangle is 15 x 13 elements of two bytes, with six unused bytes per row, giving a
    // stride of 36. Channel element (0, 0) is then at row 3, column 5 of the buffer, byte 3 * 36 +
    // 10 = 118.
    const unsigned stride = 15 * 2 + 6;
    std::vector<uint8_t> buf(stride * 13);
    for (size_t i = 0; i < buf.size(); ++i)
        buf[i] = uint8_t(i * 7);
    setData(ch, rect, buf.data(), stride);
    uint16_t e00 = 0, e11 = 0;
    getData(ch, IRect(0, 0, 1, 1), &e00, 2);
    getData(ch, IRect(1, 1, 2, 2), &e11, 2);
    uint16_t want00, want11;
    std::memcpy(&want00, &buf[3 * stride + 5 * 2], 2);
    std::memcpy(&want11, &buf[4 * stride + 6 * 2], 2);
    EXPECT_EQ(e00, want00);
    EXPECT_EQ(e11, want11);

    std::vector<uint8_t> back(buf.size(), 0xEE);
    getData(ch, rect, back.data(), stride);
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 15; ++x)
            for (int b = 0; b < 2; ++b) {
                const size_t i = size_t(y) * stride + x * 2 + b;
                // Columns 0 to 4 and rows 0 to 2 of the buffer lie outside the channel, so the
                // read must leave their filler as it is.
                const bool inside = x >= 5 && y >= 3;
                EXPECT_EQ(back[i], inside ? buf[i] : 0xEE) << x << "," << y;
            }
}

// Tile memory is handed out again without being cleared. A bulk write that covers every element
// of a tile inside the channel may take such memory as it comes; one that covers less must keep
// the tile's other elements, and a copy sharing the old tiles must keep all of them.
TEST(ChannelOpsBulk, PartialTileWritesKeepTheRestOnReusedTileMemory)
{
    const IRect cases[] = {
        {0, 0, 64, 64},     // one whole interior tile
        {0, 0, 100, 100},   // the whole channel, edge tiles included
        {64, 64, 100, 100}, // the valid part of the corner tile
        {64, 0, 99, 64},    // an edge tile less its last valid column
        {1, 0, 64, 64},     // a tile less one column
        {0, 0, 64, 63},     // a tile less one row
        {10, 20, 90, 80},   // parts of four tiles
    };
    for (int type : {TypeU8, TypeFloat}) {
        const uint32_t size = elementSize(type);
        for (const IRect& rect : cases) {
            SCOPED_TRACE(testing::Message() << "type " << type << " rect " << rect.left << "," << rect.top
                                            << "," << rect.right << "," << rect.bottom);
            {
                // Leaves this thread's free tile blocks full of a pattern that is neither 0 nor 7.
                DataChannel dirty(ISize(256, 256), type);
                std::vector<uint8_t> junk(size_t(256) * 256 * size);
                // The repeating pattern keeps the 16 tiles from being uniform, so each needs
                // memory of its own, which is given back when the channel goes out of scope.
                for (size_t i = 0; i < junk.size(); ++i)
                    junk[i] = uint8_t(0x50 + i % 37);
                setData(dirty, dirty.rect(), junk.data(), 256 * size, 1);
            }
            DataChannel ch(ISize(100, 100), type);
            ChannelOracle o(100, 100, size);
            // For bytes only the first entry counts; for floats the array is overwritten with the
            // four bytes of 0.7f.
            uint8_t seven[4] = {7};
            if (type == TypeFloat) {
                const float f = 0.7f;
                std::memcpy(seven, &f, 4);
            }
            ch.fillRect(ch.rect(), seven, sizeof seven);
            o.fill(ch.rect(), seven);
            // This copy shares all its tiles with ch. The bulk write must leave them alone, which
            // the comparison with the old contents checks.
            const DataChannel before(ch);
            const std::vector<uint8_t> old = o.bytes;

            const unsigned stride = unsigned(rect.width()) * size;
            std::vector<uint8_t> buf(size_t(stride) * rect.height());
            for (size_t i = 0; i < buf.size(); ++i)
                buf[i] = uint8_t(1 + i % 251);
            // All the rectangles lie inside the channel and the stride is exactly one row of
            // elements, so rows are copied to the oracle without clipping.
            for (int y = 0; y < rect.height(); ++y)
                std::memcpy(o.at(rect.left, rect.top + y), &buf[size_t(y) * stride], stride);
            setData(ch, rect, buf.data(), stride, 1);
            EXPECT_EQ(ChannelOracle::contents(ch), o.bytes);
            EXPECT_EQ(ChannelOracle::contents(before), old);
        }
    }
}

TEST(ChannelOpsBulk, RectanglesOutsideTheChannelDoNothing)
{
    DataChannel ch(ISize(64, 64), TypeU8);
    ChannelTile* zero = ch.tileAt(0);
    uint8_t buf[16];
    std::memset(buf, 0xAA, sizeof buf);
    // Right and bottom edges are exclusive: the first rectangle starts just past the last column,
    // the second ends just before the first, and the third has no width.
    setData(ch, IRect(64, 0, 68, 4), buf, 4);
    setData(ch, IRect(-4, 0, 0, 4), buf, 4);
    setData(ch, IRect(3, 3, 3, 7), buf, 4);
    // An unchanged pointer shows more than unchanged contents: merely binding a writer would have
    // put a private copy in the slot.
    EXPECT_EQ(ch.tileAt(0), zero);
    getData(ch, IRect(100, 100, 104, 104), buf, 4);
    EXPECT_EQ(buf[0], 0xAA);
}

// Overlapping copies within one channel, including whole-tile offsets that share tiles within the
// channel, give the result of a copy through a temporary.
TEST(ChannelOpsOverlap, CopyWithinAChannelActsThroughATemporary)
{
    std::mt19937 rng(11);
    for (int type : {TypeU8, TypeFloat}) {
        DataChannel ch(ISize(300, 200), type);
        ChannelOracle o(300, 200, ch.elementSize());
        randomContent(rng, ch, o);
        // Shifts go in both directions, by whole tiles and by odd amounts, since an order of
        // copying that works for one direction fails for the other. Moving tiles right by one slot
        // from left to right, for example, would put tile 0 in slot 1 before slot 1 was read, and
        // repeat it along the row.
        const struct {
            IRect rect;
            IPoint to;
        } cases[] = {
            {{0, 0, 256, 192}, {64, 0}}, {{64, 0, 300, 200}, {0, 0}}, {{0, 0, 200, 150}, {10, 7}},
            {{10, 7, 210, 157}, {0, 0}}, {{0, 64, 256, 200}, {0, 0}}, {{0, 0, 256, 128}, {0, 64}},
            {{5, 5, 290, 190}, {-3, 9}}, {{0, 0, 300, 200}, {1, 1}},  {{-20, -20, 100, 100}, {30, 30}},
        };
        // The channel is not refilled between cases, so later copies also start from slots that
        // share tiles with each other.
        for (const auto& c : cases) {
            copyRect(ch, ch, c.rect, c.to);
            oracleCopy(o, type, o, type, c.rect, c.to);
            ASSERT_EQ(ChannelOracle::contents(ch), o.bytes)
                << type << " " << c.rect.left << "," << c.rect.top << " -> " << c.to.x << "," << c.to.y;
        }
    }
}
