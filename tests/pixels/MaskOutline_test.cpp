// Mask outlines: worked shapes, the boundary against a pixel-by-pixel oracle on random masks,
// clipping, and inputs that are not what the display passes.

#include "pixels/MaskOutline.h"

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/OperatorRows.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <map>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace Zenfa::DataStorage {
// Every field counts, the visited bit included, so a segment list is equal to a freshly scanned
// one only before traceContours has marked it. Both comparisons and both printers sit in the
// namespace of their types because gtest and std::vector find them by argument-dependent lookup;
// in the anonymous namespace below they would not be found.
bool operator==(const OutlineSegment& a, const OutlineSegment& b)
{
    return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1 && a.flags == b.flags;
}
// gtest calls this by name for a failing comparison and would otherwise dump the raw bytes of the
// struct.
void PrintTo(const OutlineSegment& s, std::ostream* os)
{
    *os << "(" << s.x0 << "," << s.y0 << ")-(" << s.x1 << "," << s.y1 << ") f" << s.flags;
}
// Separators are compared like ordinary points, so two traces are equal only if the positions of
// their contours in the array agree as well.
bool operator==(const ContourPoint& a, const ContourPoint& b)
{
    return a.x == b.x && a.y == b.y && a.flags == b.flags;
}
void PrintTo(const ContourPoint& p, std::ostream* os)
{
    *os << "(" << p.x << "," << p.y << " f" << p.flags << ")";
}
} // namespace Zenfa::DataStorage

namespace {

// The middle of the byte range: 127 is unselected and 128 is selected, since selection means
// strictly greater.
constexpr uint8_t kThreshold = 127;

// A mask and the plain meaning of "selected" for it.
struct Mask {
    int width = 0, height = 0;
    // Row by row without padding, the pixel (x, y) at y * width + x. The oracle reads these bytes
    // and the code under test reads the channel, so the two must hold the same picture whenever a
    // test compares them.
    std::vector<uint8_t> values;
    DataChannel channel;

    // The size_t cast comes before the multiplication so that the product is not computed in int.
    Mask(int w, int h) : width(w), height(h), values(size_t(w) * h, 0), channel(ISize(w, h), TypeU8) {}

    // Rows of '#' (255) and '.' (0).
    static Mask fromPicture(const std::vector<std::string>& rows)
    {
        // The first row sets the width, so there must be at least one row and no row may be
        // shorter than the first.
        Mask m(int(rows[0].size()), int(rows.size()));
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x)
                m.values[size_t(y) * m.width + x] = rows[size_t(y)][size_t(x)] == '#' ? 255 : 0;
        m.upload();
        return m;
    }

    // Changes to values reach the channel only through this call; a test that edits values has to
    // upload again before it scans.
    void upload() { setData(channel, channel.rect(), values.data(), unsigned(width)); }

    // Pixels outside the mask count as unselected. The oracle relies on this to find edges along
    // the border, where it asks for x = -1 or y = height. The comparison is strict, so a value
    // equal to the threshold is not selected.
    bool selected(int x, int y, uint8_t threshold) const
    {
        return x >= 0 && y >= 0 && x < width && y < height && values[size_t(y) * width + x] > threshold;
    }
};

// Returns the scan's own order, which the worked tests compare literally: for one pixel that is
// top, left, right, bottom.
std::vector<OutlineSegment> segmentsOf(const DataChannel& ch, const IRect& rect,
                                       uint8_t threshold = kThreshold)
{
    std::vector<OutlineSegment> out;
    maskContoursForRect(ch, rect, threshold, out);
    return out;
}

// The y of a separator is the index at which the next separator stands, or the array size after
// the last contour. A contour of five points at the start of an array is therefore introduced by
// separator(6).
ContourPoint separator(int32_t next)
{
    return {ContourPoint::SeparatorX, next, ContourPoint::SeparatorFlags};
}

// One contour's points (without the separator), or all contours split at the separators.
std::vector<std::vector<ContourPoint>> splitContours(const std::vector<ContourPoint>& array)
{
    std::vector<std::vector<ContourPoint>> out;
    size_t p = 0;
    while (p < array.size()) {
        // These expectations only record a failure and carry on, which is why the same conditions
        // are tested again below to leave the loop. Without that, a separator pointing at itself
        // would loop forever and one past the end would read outside the array.
        EXPECT_TRUE(array[p].isSeparator()) << "at " << p;
        const size_t end = size_t(array[p].y);
        EXPECT_GT(end, p);
        EXPECT_LE(end, array.size());
        if (!array[p].isSeparator() || end <= p || end > array.size())
            break;
        // The point at p is the separator itself, so copying starts one behind it and stops before
        // the next one.
        out.emplace_back(array.begin() + long(p) + 1, array.begin() + long(end));
        p = end;
    }
    return out;
}

// Drops the flags, for tests where only the path matters.
std::vector<IPoint> positions(const std::vector<ContourPoint>& contour)
{
    std::vector<IPoint> out;
    for (const ContourPoint& p : contour)
        out.push_back({p.x, p.y});
    return out;
}

// ---- worked shapes ----

TEST(MaskOutline, SinglePixelGivesFourSegmentsAndOneContourOnThePixel)
{
    const Mask m = Mask::fromPicture({"....", ".#..", "...."});
    std::vector<OutlineSegment> segments = segmentsOf(m.channel, m.channel.rect());
    // Flag 2 marks a horizontal segment and flag 1 a selection above or to the left. The top edge
    // is 2, the left edge 0, the right edge 1 because the pixel lies left of it, and the bottom
    // edge 3 because it is horizontal with the pixel above. The ends are grid corners, not pixels.
    const std::vector<OutlineSegment> expected = {
        {1, 1, 2, 1, 2}, {1, 1, 1, 2, 0}, {2, 1, 2, 2, 1}, {1, 2, 2, 2, 3}};
    EXPECT_EQ(segments, expected);

    std::vector<ContourPoint> traced;
    ASSERT_EQ(traceContours(segments, traced), 1);
    // The walk visits the corners (1,1), (2,1), (2,2), (1,2), (1,1). The right edge moves its two
    // ends one left and the bottom edge moves its two ends one up, so (2,2) moves both ways and
    // all five points land on the pixel (1,1). The last point has no segment of its own and
    // repeats the flags of the one that reached it.
    const std::vector<ContourPoint> contour = {separator(6), {1, 1, 2}, {1, 1, 1},
                                               {1, 1, 3},    {1, 1, 0}, {1, 1, 0}};
    EXPECT_EQ(traced, contour);
    // Tracing marks the segments in place, so the list is no longer what the scan returned.
    for (const OutlineSegment& s : segments)
        EXPECT_TRUE(s.flags & OutlineSegment::VisitedFlag);
}

TEST(MaskOutline, BlockOfFourTracesAroundItsPixelsAndSimplifiesToTheDiagonal)
{
    const Mask m = Mask::fromPicture({"....", ".##.", ".##.", "...."});
    std::vector<OutlineSegment> segments = segmentsOf(m.channel, m.channel.rect());
    std::vector<ContourPoint> traced;
    ASSERT_EQ(traceContours(segments, traced), 1);
    // On the grid the corners are (1,1), (3,1), (3,3), (1,3); the right and bottom edges pull
    // theirs back by one, which leaves the outermost selected pixels.
    const std::vector<IPoint> corners = {{1, 1}, {2, 1}, {2, 2}, {1, 2}, {1, 1}};
    EXPECT_EQ(positions(splitContours(traced).at(0)), corners);

    std::vector<ContourPoint> polygons;
    ASSERT_EQ(contourPolygons(polygons, traced, 1), 1);
    ASSERT_EQ(polygons.size(), 4u);
    EXPECT_TRUE(polygons[0].isSeparator());
    EXPECT_EQ(polygons[0].y, 4);
    // First and last point coincide, so the farthest point (2,2), at squared distance 2 from them,
    // keeps the run from collapsing. In each half the remaining corner lies only about 0.7 from
    // the diagonal and is dropped. With the separator that makes four entries.
    const std::vector<IPoint> thinned = {{1, 1}, {2, 2}, {1, 1}};
    EXPECT_EQ(positions(splitContours(polygons).at(0)), thinned);
}

// The ring touches the channel's border in the first case and straddles a tile corner in the
// second, where its rows and columns come from four different tiles.
TEST(MaskOutline, RingGivesOuterThenInnerContourBothClockwise)
{
    for (const IPoint origin : {IPoint(0, 0), IPoint(61, 62)}) {
        SCOPED_TRACE(testing::Message() << "ring at " << origin.x << "," << origin.y);
        // The second mask is wide and high enough for the ring at (61,62) to cover x 61 to 65 and
        // y 62 to 65, across the tile edges at 64.
        Mask m(origin.x == 0 ? 5 : 130, origin.y == 0 ? 4 : 70);
        for (int y = 0; y < 4; ++y)
            for (int x = 0; x < 5; ++x) {
                const bool hole = x >= 1 && x <= 3 && y >= 1 && y <= 2;
                m.values[size_t(origin.y + y) * m.width + size_t(origin.x + x)] = hole ? 0 : 200;
            }
        m.upload();
        std::vector<OutlineSegment> segments = segmentsOf(m.channel, m.channel.rect());
        std::vector<ContourPoint> traced;
        ASSERT_EQ(traceContours(segments, traced), 2);
        const auto contours = splitContours(traced);
        ASSERT_EQ(contours.size(), 2u);
        // Takes the points by value, so the expected lists can be written once for a ring at the
        // origin and moved to either place.
        auto shifted = [&](std::vector<IPoint> pts) {
            for (IPoint& p : pts)
                p = p + origin;
            return pts;
        };
        EXPECT_EQ(positions(contours[0]), shifted({{0, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 0}}));
        // The hole's grid corners are (1,1), (4,1), (4,3), (1,3). Its top edge has the selection
        // above and moves its ends one up; its left edge has it on the left and moves its ends one
        // left. The start (1,1) is touched only by the top edge and becomes (1,0), while the end,
        // the same corner, is touched only by the left edge and becomes (0,1). A closed contour
        // can thus end on a different pixel from the one it began on.
        EXPECT_EQ(positions(contours[1]), shifted({{1, 0}, {4, 0}, {4, 3}, {0, 3}, {0, 1}}));
    }
}

TEST(MaskOutline, PixelsTouchingAtACornerGiveTwoContours)
{
    const std::vector<std::vector<std::string>> pictures = {{"....", ".#..", "..#.", "...."},
                                                            {"....", "..#.", ".#..", "...."}};
    for (const auto& picture : pictures) {
        SCOPED_TRACE(picture[1] + "/" + picture[2]);
        const Mask m = Mask::fromPicture(picture);
        std::vector<OutlineSegment> segments = segmentsOf(m.channel, m.channel.rect());
        ASSERT_EQ(segments.size(), 8u);
        std::vector<ContourPoint> traced;
        ASSERT_EQ(traceContours(segments, traced), 2);
        // The grid point (2,2) belongs to four segments here. A wrong turn there would lead from
        // one pixel to the other, so each contour is required to keep all its five points on a
        // single selected pixel.
        for (const auto& contour : splitContours(traced)) {
            ASSERT_EQ(contour.size(), 5u);
            for (const ContourPoint& p : contour) {
                EXPECT_EQ(p.x, contour[0].x);
                EXPECT_EQ(p.y, contour[0].y);
                EXPECT_TRUE(m.selected(p.x, p.y, kThreshold));
            }
        }
    }
}

// Whole uniform tiles, edge tiles and the virtual rows around the channel in one shape.
TEST(MaskOutline, FullySelectedMaskGivesOneContourAlongTheBorderPixels)
{
    for (const ISize size : {ISize(1, 1), ISize(3, 2), ISize(130, 70)}) {
        SCOPED_TRACE(testing::Message() << size.width << "x" << size.height);
        DataChannel ch(size, TypeU8);
        ch.fillRectMax(ch.rect());
        const int w = size.width, h = size.height;
        std::vector<OutlineSegment> segments = segmentsOf(ch, ch.rect());
        // Four segments even at 130 x 70, where the top edge passes three tiles: runs must be
        // joined across tile borders instead of being cut at each of them.
        const std::vector<OutlineSegment> expected = {
            {0, 0, w, 0, 2}, {0, 0, 0, h, 0}, {w, 0, w, h, 1}, {0, h, w, h, 3}};
        EXPECT_EQ(segments, expected);
        std::vector<ContourPoint> traced;
        ASSERT_EQ(traceContours(segments, traced), 1);
        const std::vector<IPoint> border = {{0, 0}, {w - 1, 0}, {w - 1, h - 1}, {0, h - 1}, {0, 0}};
        EXPECT_EQ(positions(splitContours(traced).at(0)), border);
    }
}

TEST(MaskOutline, UnselectedMaskGivesNothing)
{
    Mask m(70, 66);
    for (size_t i = 0; i < m.values.size(); ++i)
        m.values[i] = uint8_t(i % 128); // mixed tiles, every value at or below the threshold
    m.upload();
    std::vector<OutlineSegment> segments = segmentsOf(m.channel, m.channel.rect());
    EXPECT_TRUE(segments.empty());
    std::vector<ContourPoint> traced = {separator(1)};
    // The array starts with a leftover separator to show that tracing clears its output even when
    // there is nothing to trace.
    EXPECT_EQ(traceContours(segments, traced), 0);
    EXPECT_TRUE(traced.empty());

    // One step above the threshold selects.
    m.values[size_t(65) * 70 + 69] = 128;
    m.upload();
    // The raised pixel is the last one, (69, 65), in the bottom right corner of the mask, so two
    // of its four edges lie on the channel's border.
    EXPECT_EQ(segmentsOf(m.channel, m.channel.rect()).size(), 4u);
}

TEST(MaskOutline, ThresholdComparesUnsigned)
{
    DataChannel ch(ISize(4, 4), TypeU8);
    // As a signed byte 200 would be -56 and would fail against every threshold used here.
    // Unsigned, it passes 199 and 0 but not 200 itself, because equality does not select.
    const uint8_t v = 200;
    ch.fillRect(IRect(1, 1, 3, 3), &v);
    EXPECT_EQ(segmentsOf(ch, ch.rect(), 199).size(), 4u);
    EXPECT_TRUE(segmentsOf(ch, ch.rect(), 200).empty());
    EXPECT_TRUE(segmentsOf(ch, ch.rect(), 255).empty());
    EXPECT_EQ(segmentsOf(ch, ch.rect(), 0).size(), 4u);
}

// ---- clipping ----

TEST(MaskOutline, ClippingKeepsSegmentsOnTheRectangleEdges)
{
    const Mask m = Mask::fromPicture({"....", ".#..", "...."});
    struct Case {
        IRect rect;
        std::vector<OutlineSegment> expected;
    };
    // The rectangle is closed for edges: a boundary segment lying exactly on its border is kept.
    // For the rectangle (2,0,4,3) the pixel (1,1) is outside, yet its right edge at x = 2 is
    // reported. The largest rectangle has a width that does not fit in int32, so it must be cut to
    // the channel before any extent is computed.
    const std::vector<Case> cases = {
        // exactly the pixel: all four edges lie on the rectangle's border
        {{1, 1, 2, 2}, {{1, 1, 2, 1, 2}, {1, 1, 1, 2, 0}, {2, 1, 2, 2, 1}, {1, 2, 2, 2, 3}}},
        // right of the pixel: only its right edge, on the rectangle's left edge
        {{2, 0, 4, 3}, {{2, 1, 2, 2, 1}}},
        // across the channel's top-left corner
        {{-5, -5, 2, 2}, {{1, 1, 2, 1, 2}, {1, 1, 1, 2, 0}, {2, 1, 2, 2, 1}, {1, 2, 2, 2, 3}}},
        // cutting through the pixel's top edge and left edge
        {{0, 0, 4, 1}, {{1, 1, 2, 1, 2}}},
        {{0, 0, 1, 3}, {{1, 1, 1, 2, 0}}},
        // larger than anything
        {{std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::min(),
          std::numeric_limits<int32_t>::max(), std::numeric_limits<int32_t>::max()},
         {{1, 1, 2, 1, 2}, {1, 1, 1, 2, 0}, {2, 1, 2, 2, 1}, {1, 2, 2, 2, 3}}},
        // outside, empty, inverted, touching the channel only at its edge
        {{10, 10, 20, 20}, {}},
        {{-20, -20, -10, -10}, {}},
        {{1, 1, 1, 3}, {}},
        {{3, 2, 1, 1}, {}},
        {{4, 0, 9, 3}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "rect " << c.rect.left << "," << c.rect.top << "," << c.rect.right
                                        << "," << c.rect.bottom);
        EXPECT_EQ(segmentsOf(m.channel, c.rect), c.expected);
    }
}

// ---- inputs the display never passes ----

TEST(MaskOutline, ChannelsOfOtherTypesGiveNoSegments)
{
    // Leftover segments go in, so an empty result proves that the output is cleared on the
    // rejecting path too.
    std::vector<OutlineSegment> segments(3, OutlineSegment{1, 2, 3, 2, 2});
    for (const int type : {int(TypeU16), int(TypeFloat), int(TypeDouble), 1, 3}) {
        DataChannel ch(ISize(70, 70), type);
        if (type < 0)
            ch.fillRectMax(IRect(10, 10, 20, 20));
        else
            ch.fillRect(IRect(10, 10, 20, 20), "\xff\xff\xff", 3);
        // With threshold 0 any nonzero byte would count as selected, so reading such a channel as
        // bytes would show up as segments.
        maskContoursForRect(ch, ch.rect(), 0, segments);
        EXPECT_TRUE(segments.empty()) << "type " << type;
    }
    maskContoursForRect(DataChannel(), IRect(0, 0, 10, 10), 0, segments);
    EXPECT_TRUE(segments.empty());
}

TEST(MaskOutline, TracingForeignSegmentsIsDefined)
{
    const int32_t lo = std::numeric_limits<int32_t>::min();
    // An open path, a zero-length segment, coordinates at the end of the range, stale visited bits.
    std::vector<OutlineSegment> segments = {
        {0, 0, 5, 0, 3 | OutlineSegment::VisitedFlag}, {5, 0, 5, 4, 1}, {7, 7, 7, 7, 0}, {lo, lo, lo, 0, 1}};
    std::vector<ContourPoint> traced;
    ASSERT_EQ(traceContours(segments, traced), 3);
    // The side flag moves both ends of its segment. The first path has grid points (0,0), (5,0),
    // (5,4): the horizontal step lowers y of the first two, the vertical step lowers x of the last
    // two, giving (0,-1), (4,-1), (4,4). A zero-length segment still yields two points. For the
    // last segment x is the smallest int32, and subtracting one wraps round to the largest.
    const std::vector<ContourPoint> expected = {separator(4),
                                                {0, -1, 3},
                                                {4, -1, 1},
                                                {4, 4, 1},
                                                separator(7),
                                                {7, 7, 0},
                                                {7, 7, 0},
                                                separator(10),
                                                {std::numeric_limits<int32_t>::max(), lo, 1},
                                                {std::numeric_limits<int32_t>::max(), 0, 1}};
    EXPECT_EQ(traced, expected);
    // The visited bits left behind do not change a second run.
    std::vector<ContourPoint> again;
    ASSERT_EQ(traceContours(segments, again), 3);
    EXPECT_EQ(again, expected);
}

// ---- simplification ----

TEST(MaskOutline, SimplificationWorkedValues)
{
    struct Case {
        const char* name;
        std::vector<IPoint> in;
        std::vector<IPoint> out;
    };
    const std::vector<Case> cases = {
        // a staircase within about a pixel of its chord collapses to the chord
        {"staircase", {{0, 0}, {1, 0}, {1, 1}, {2, 1}, {2, 2}, {3, 2}, {3, 3}}, {{0, 0}, {3, 3}}},
        // the split falls on the middle index, not on the farthest point, so the collinear
        // (4, 4) stays
        {"middle split", {{0, 0}, {4, 0}, {4, 4}, {4, 8}, {0, 8}}, {{0, 0}, {4, 0}, {4, 4}, {4, 8}, {0, 8}}},
        // a closed run whose points are all next to the start, squared distance 1
        {"closed flat", {{5, 5}, {6, 5}, {5, 6}, {5, 5}}, {{5, 5}, {5, 5}}},
        // two points stay two points
        {"pair", {{1, 2}, {3, 4}}, {{1, 2}, {3, 4}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The separator counts itself: two points need the value 3, the index just behind them.
        std::vector<ContourPoint> in = {separator(int32_t(c.in.size()) + 1)};
        for (const IPoint& p : c.in)
            in.push_back({p.x, p.y, 0});
        std::vector<ContourPoint> out;
        // A count of 0 sets no limit and converts every contour in the array.
        ASSERT_EQ(contourPolygons(out, in, 0), 1);
        EXPECT_EQ(positions(splitContours(out).at(0)), c.out);
    }
}

TEST(MaskOutline, PolygonWalkStopsAtMalformedSeparatorsAndSkipsSinglePoints)
{
    const ContourPoint a{1, 1, 0}, b{2, 1, 0}, c{3, 1, 0};
    struct Case {
        const char* name;
        std::vector<ContourPoint> in;
        int count;
        int contours;
        size_t points;
    };
    // The columns are the input, the count passed in, the contours expected back and the size of
    // the output with separators, so one contour of two points gives 3. A count of 0 or beyond the
    // array takes what is there. A separator that does not lead forward to a place within the
    // array ends the walk, and the contours converted before it stay in the output.
    const std::vector<Case> cases = {
        {"single point skipped", {separator(2), a, separator(5), a, b}, 0, 1, 3},
        {"empty contour skipped", {separator(1), separator(4), a, b}, 0, 1, 3},
        {"count limits", {separator(3), a, b, separator(6), b, c}, 1, 1, 3},
        {"count beyond the array", {separator(3), a, b}, 5, 1, 3},
        {"separator pointing back", {separator(3), a, b, separator(1), a, b}, 0, 1, 3},
        {"separator pointing at itself", {separator(0), a, b}, 0, 0, 0},
        {"separator beyond the end", {separator(3), a, b, separator(99), a, b}, 0, 1, 3},
        {"no separator first", {a, b, c}, 0, 0, 0},
        {"empty", {}, 0, 0, 0},
    };
    for (const Case& cs : cases) {
        SCOPED_TRACE(cs.name);
        std::vector<ContourPoint> out;
        EXPECT_EQ(contourPolygons(out, cs.in, cs.count), cs.contours);
        EXPECT_EQ(out.size(), cs.points);
    }
}

// ---- random masks against the oracle ----

// What a boundary unit edge is keyed by: orientation (0 horizontal), grid x, grid y.
using EdgeKey = std::tuple<int, int32_t, int32_t>;

// Every boundary unit edge inside the closed rectangle K, with its side (1: selection above or
// left).
std::map<EdgeKey, uint32_t> oracleEdges(const Mask& m, const IRect& k, uint8_t threshold)
{
    std::map<EdgeKey, uint32_t> edges;
    for (int32_t y = k.top; y <= k.bottom; ++y)
        for (int32_t x = k.left; x < k.right; ++x) {
            const bool above = m.selected(x, y - 1, threshold), below = m.selected(x, y, threshold);
            if (above != below)
                edges[{0, x, y}] = above ? 1 : 0;
        }
    for (int32_t y = k.top; y < k.bottom; ++y)
        for (int32_t x = k.left; x <= k.right; ++x) {
            const bool left = m.selected(x - 1, y, threshold), right = m.selected(x, y, threshold);
            if (left != right)
                edges[{1, x, y}] = left ? 1 : 0;
        }
    return edges;
}

// Tiles of different kinds: shared uniform tiles selected or not (one at the threshold value
// itself), and mixed tiles of sparse noise, dense noise or blocks.
Mask randomMask(std::mt19937& rng, int w, int h, uint8_t threshold, bool uniformTiles)
{
    Mask m(w, h);
    // Rounded up so that a partial tile at the right or bottom counts: a width of 130 gives 193 /
    // 64 = 3.
    const int across = (w + 63) / 64, down = (h + 63) / 64;
    std::vector<std::pair<IRect, uint8_t>> fills;
    for (int ty = 0; ty < down; ++ty)
        for (int tx = 0; tx < across; ++tx) {
            // Tiles at the right and bottom are cut to the mask, so the loops below stay inside
            // values.
            const IRect tile =
                IRect(tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64).intersected(m.channel.rect());
            // Kinds 0 to 2 are constant tiles and 3 to 5 mixed ones; without uniform tiles only
            // the mixed kinds are drawn. The threshold must be below 255, as the sparse kind
            // divides by 255 - threshold. For 127 its selected values run from 128 to 255.
            const int kind = uniformTiles ? int(rng() % 6) : 3 + int(rng() % 3);
            const uint8_t constants[3] = {0, 255, threshold};
            for (int y = tile.top; y < tile.bottom; ++y)
                for (int x = tile.left; x < tile.right; ++x) {
                    uint8_t& v = m.values[size_t(y) * w + x];
                    if (kind < 3)
                        v = constants[kind];
                    else if (kind == 3)
                        v = rng() % 10 == 0 ? uint8_t(threshold + 1 + rng() % (255 - threshold)) : 0;
                    else if (kind == 4)
                        v = uint8_t(rng());
                    else
                        v = ((x / 5 + y / 3) % 3 == 0) ? 255 : uint8_t(rng() % (threshold + 1));
                }
            if (kind < 3)
                fills.push_back({tile, constants[kind]});
        }
    m.upload();
    // Writes the values that the upload already put there, now as one constant fill for each tile.
    // The selection does not change, so values still describes the channel.
    for (const auto& f : fills)
        m.channel.fillRect(f.first, &f.second);
    return m;
}

// Cuts the segments into unit edges and demands that these are exactly the oracle's edges, each
// with the right side and covered once. It does not ask for any particular order or length of the
// segments. The ASSERT macros only leave this function, so a caller that wants to stop has to ask
// HasFatalFailure.
void checkSegmentsAgainstOracle(const Mask& m, const IRect& rect, uint8_t threshold,
                                const std::vector<OutlineSegment>& segments)
{
    const IRect k = rect.intersected(m.channel.rect());
    // The given rectangle is tested as well as the intersection, so an empty one must give nothing
    // whatever the intersection makes of it.
    if (rect.isEmpty() || k.isEmpty()) {
        EXPECT_TRUE(segments.empty());
        return;
    }
    std::map<EdgeKey, uint32_t> expected = oracleEdges(m, k, threshold);
    std::map<EdgeKey, int> seen;
    for (const OutlineSegment& s : segments) {
        const bool horizontal = s.y0 == s.y1;
        // A zero-length segment has equal y values and is taken as horizontal, where it then fails
        // x0 < x1. Segments must also run from the lower to the higher coordinate.
        ASSERT_TRUE(horizontal ? s.x0 < s.x1 : (s.x0 == s.x1 && s.y0 < s.y1)) << testing::PrintToString(s);
        ASSERT_TRUE(s.x0 >= k.left && s.x1 <= k.right && s.y0 >= k.top && s.y1 <= k.bottom)
            << testing::PrintToString(s);
        ASSERT_EQ(s.flags & ~3u, 0u) << testing::PrintToString(s);
        ASSERT_EQ((s.flags & OutlineSegment::HorizontalFlag) != 0, horizontal) << testing::PrintToString(s);
        const int32_t length = horizontal ? s.x1 - s.x0 : s.y1 - s.y0;
        for (int32_t i = 0; i < length; ++i) {
            const EdgeKey key = horizontal ? EdgeKey{0, s.x0 + i, s.y0} : EdgeKey{1, s.x0, s.y0 + i};
            ++seen[key];
            const auto it = expected.find(key);
            ASSERT_NE(it, expected.end()) << "not a boundary edge, in " << testing::PrintToString(s);
            ASSERT_EQ(it->second, s.flags & OutlineSegment::SideFlag) << testing::PrintToString(s);
        }
    }
    for (const auto& e : seen)
        ASSERT_EQ(e.second, 1) << "edge " << std::get<0>(e.first) << " " << std::get<1>(e.first) << ","
                               << std::get<2>(e.first) << " covered more than once";
    // Each seen edge was found in expected, so equal sizes mean that none is missing.
    ASSERT_EQ(seen.size(), expected.size()) << "boundary edges missing";
}

// Undoes the move onto the pixels: point k was shifted by the segments that leave and reach it.
std::vector<IPoint> gridPoints(const std::vector<ContourPoint>& contour)
{
    auto shift = [](uint32_t f) {
        if (!(f & OutlineSegment::SideFlag))
            return IPoint(0, 0);
        return (f & OutlineSegment::HorizontalFlag) ? IPoint(0, 1) : IPoint(1, 0);
    };
    std::vector<IPoint> out;
    // The last point repeats the flags of the segment that reached it, so its own flags are
    // skipped; otherwise that shift would be added twice. In the single pixel trace, point 2 is
    // (1,1) with flags 3, reached with flags 1: adding (0,1) and (1,0) gives back the grid corner
    // (2,2).
    for (size_t k = 0; k < contour.size(); ++k) {
        IPoint p(contour[k].x, contour[k].y);
        if (k + 1 < contour.size())
            p = p + shift(contour[k].flags);
        if (k > 0)
            p = p + shift(contour[k - 1].flags);
        out.push_back(p);
    }
    return out;
}

void checkContours(const std::vector<OutlineSegment>& segments, const std::vector<ContourPoint>& traced,
                   int count)
{
    const auto contours = splitContours(traced);
    ASSERT_EQ(int(contours.size()), count);
    // A contour of n segments takes n + 1 points and one separator, two entries more than it has
    // segments.
    ASSERT_EQ(traced.size(), segments.size() + 2 * contours.size());

    // Each step of a contour is one segment, taken exactly once.
    std::multimap<std::tuple<int32_t, int32_t, int32_t, int32_t>, uint32_t> unused;
    // A multimap, from which each step removes what it used, so a segment walked twice or left out
    // is noticed.
    for (const OutlineSegment& s : segments)
        unused.insert({{s.x0, s.y0, s.x1, s.y1}, s.flags & 3u});
    for (const auto& contour : contours) {
        const std::vector<IPoint> grid = gridPoints(contour);
        // Meant for unclipped masks, where every boundary is closed. The smallest is a single
        // pixel: four steps, five points.
        ASSERT_GE(grid.size(), 5u);
        ASSERT_EQ(grid.front(), grid.back()) << "contour not closed";
        int64_t twiceArea = 0;
        for (size_t k = 0; k + 1 < grid.size(); ++k) {
            const IPoint a = grid[k], b = grid[k + 1];
            ASSERT_TRUE(a.x == b.x || a.y == b.y);
            // A contour may walk a segment against its stored direction, as the bottom edge of a
            // pixel is walked from right to left, so the ends are sorted before the lookup.
            const auto key = std::make_tuple(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x),
                                             std::max(a.y, b.y));
            auto range = unused.equal_range(key);
            auto it = range.first;
            while (it != range.second && it->second != (contour[k].flags & 3u))
                ++it;
            ASSERT_NE(it, range.second) << "step " << k << " is no unused segment";
            unused.erase(it);
            // The shoelace sum, positive for a clockwise path because y grows downwards. The
            // corners (1,1), (2,1), (2,2), (1,2) give -1 + 2 + 2 - 1 = 2, twice the area of one
            // pixel.
            twiceArea += int64_t(a.x) * b.y - int64_t(b.x) * a.y;
        }
        // A contour that passes a point twice went through a saddle (pixels touching at a
        // corner), where the lowest segment number picks the way on and may join two boundaries
        // run in opposite senses; a contour through distinct points is one boundary.
        std::set<std::pair<int32_t, int32_t>> distinct;
        for (size_t k = 0; k + 1 < grid.size(); ++k)
            distinct.insert({grid[k].x, grid[k].y});
        // The closing point repeats the first and was left out of the set, so a path without
        // repeated corners has exactly one more entry than the set.
        if (distinct.size() + 1 == grid.size()) {
            EXPECT_GT(twiceArea, 0) << "contour not clockwise on screen";
        }
    }
    EXPECT_TRUE(unused.empty());
}

void checkPolygons(const std::vector<ContourPoint>& traced, int count)
{
    std::vector<ContourPoint> polygons, counted;
    // Asking for exactly the existing number of contours and asking for all with 0 must agree. No
    // contour may get lost, since each traced one has at least two points.
    ASSERT_EQ(contourPolygons(polygons, traced, count), count);
    ASSERT_EQ(contourPolygons(counted, traced, 0), count);
    ASSERT_EQ(polygons.size(), counted.size());
    const auto in = splitContours(traced);
    const auto out = splitContours(polygons);
    ASSERT_EQ(in.size(), out.size());
    for (size_t c = 0; c < in.size(); ++c) {
        ASSERT_GE(out[c].size(), 2u);
        EXPECT_EQ(out[c].front(), in[c].front());
        EXPECT_EQ(out[c].back(), in[c].back());
        // The kept points are points of the contour, in its order.
        size_t j = 0;
        // A single forward search through the contour: j never goes back, so a point that exists
        // but comes out of order is reported just like one that does not exist.
        for (const ContourPoint& p : out[c]) {
            while (j < in[c].size() && !(in[c][j] == p))
                ++j;
            ASSERT_LT(j, in[c].size()) << "point not on the contour";
            ++j;
        }
    }
}

// The row scan's bit-mask road and its per-element road give the same segments, also for
// thresholds at the ends of the byte range and clip rectangles that cut tiles anywhere.
TEST(MaskOutline, BitMaskAndPerElementScansAgree)
{
    std::mt19937 rng(31);
    for (const int t : {0, 1, 127, 254, 255}) {
        const uint8_t threshold = uint8_t(t);
        Mask m(150, 131);
        for (uint8_t& v : m.values) {
            const int kind = int(rng() % 4);
            // Half of the values, on average, sit at the threshold or one above it, where a wrong
            // comparison shows. At 255 the value above wraps to 0; nothing can be selected there
            // and the oracle expects no segments.
            v = kind == 0 ? threshold : kind == 1 ? uint8_t(threshold + 1) : uint8_t(rng());
        }
        m.upload();
        // Besides the whole mask: a rectangle that starts and ends inside tiles, a column one
        // pixel wide, and one that begins on the last pixel of a tile and ends one pixel past the
        // next tile edge at 128.
        const IRect rects[] = {m.channel.rect(), IRect(3, 5, 77, 129), IRect(17, 0, 18, 131),
                               IRect(63, 63, 129, 65)};
        for (const IRect& rect : rects) {
            SCOPED_TRACE(testing::Message() << "threshold " << t << " rect " << rect.left << "," << rect.top
                                            << "," << rect.right << "," << rect.bottom);
            const std::vector<OutlineSegment> bits = segmentsOf(m.channel, rect, threshold);
            Simd::forceScalarRows(true);
            const std::vector<OutlineSegment> elements = segmentsOf(m.channel, rect, threshold);
            // Switched back before anything else is scanned, otherwise the next bits run would
            // also go per element and the comparison would prove nothing.
            Simd::forceScalarRows(false);
            EXPECT_EQ(bits, elements);
            checkSegmentsAgainstOracle(m, rect, threshold, bits);
        }
    }
}

TEST(MaskOutline, RandomMasksMatchThePixelOracle)
{
    std::mt19937 rng(20240611);
    const std::vector<ISize> sizes = {{1, 1}, {1, 100}, {63, 65}, {64, 64}, {130, 70}, {200, 129}};
    int uniformSeen = 0, mixedSeen = 0;
    for (const ISize size : sizes)
        for (int round = 0; round < 4; ++round) {
            const bool uniformTiles = round % 2 == 0;
            // At most 254, because randomMask needs at least one value above the threshold.
            const uint8_t threshold = round < 2 ? kThreshold : uint8_t(rng() % 255);
            const Mask m = randomMask(rng, size.width, size.height, threshold, uniformTiles);
            for (uint32_t t = 0; t < m.channel.tileCount(); ++t)
                (m.channel.isTileUniform(t) ? uniformSeen : mixedSeen)++;

            const int w = size.width, h = size.height;
            // From -10 to span + 9, so the corners also fall outside the mask on both sides.
            auto coord = [&](int span) { return int32_t(rng() % uint32_t(span + 20)) - 10; };
            std::vector<IRect> rects = {m.channel.rect(), IRect(-3, -3, w + 3, h + 3)};
            for (int i = 0; i < 6; ++i) {
                int32_t l = coord(w), r = coord(w), t = coord(h), b = coord(h);
                rects.push_back(
                    IRect(std::min(l, r), std::min(t, b), std::max(l, r) + 1, std::max(t, b) + 1));
            }
            rects.push_back(IRect(w, 0, w + 10, h));        // outside, on the right
            rects.push_back(IRect(0, -10, w, 0));           // outside, above
            rects.push_back(IRect(w / 2, h / 2, w / 2, h)); // empty
            for (const IRect& rect : rects) {
                SCOPED_TRACE(testing::Message()
                             << w << "x" << h << " round " << round << " rect " << rect.left << ","
                             << rect.top << "," << rect.right << "," << rect.bottom);
                std::vector<OutlineSegment> segments = segmentsOf(m.channel, rect, threshold);
                checkSegmentsAgainstOracle(m, rect, threshold, segments);
                if (HasFatalFailure())
                    return;
                std::vector<ContourPoint> traced;
                const int count = traceContours(segments, traced);
                // Closed contours are guaranteed only if the rectangle holds the whole mask. A
                // smaller one may cut a boundary, and the checks for closing and direction would
                // fail without cause.
                const bool unclipped = rect.contains(m.channel.rect());
                if (unclipped) {
                    checkContours(segments, traced, count);
                    checkPolygons(traced, count);
                } else {
                    // Clipped contours may be open, but still one point per segment step.
                    EXPECT_EQ(int(splitContours(traced).size()), count);
                    EXPECT_EQ(traced.size(), segments.size() + 2 * size_t(count));
                    std::vector<ContourPoint> polygons;
                    EXPECT_LE(contourPolygons(polygons, traced, 0), count);
                }
                if (HasFatalFailure())
                    return;
            }
        }
    // Makes sure the random masks really contained uniform as well as mixed tiles, so neither road
    // through the scan passes untested.
    EXPECT_GT(uniformSeen, 0);
    EXPECT_GT(mixedSeen, 0);
}

// The join as plainly as it is specified: at every point take the unvisited segment with the
// lowest number that has an end there, leave by its other end; then move the contour onto the
// selected pixels.
int referenceTrace(std::vector<OutlineSegment> segments, std::vector<ContourPoint>& out)
{
    out.clear();
    std::map<std::pair<int32_t, int32_t>, std::vector<uint32_t>> at; // point -> refs, ascending
    for (uint32_t s = 0; s < segments.size(); ++s) {
        // A reference is twice the segment number, plus one for the far end. Filling in ascending
        // order makes the first unvisited entry at a point the one with the lowest segment number.
        at[{segments[s].y0, segments[s].x0}].push_back(2 * s);
        at[{segments[s].y1, segments[s].x1}].push_back(2 * s + 1);
    }
    std::vector<bool> visited(segments.size(), false);
    int count = 0;
    for (uint32_t s = 0; s < segments.size(); ++s) {
        if (visited[s])
            continue;
        visited[s] = true;
        uint32_t flags = segments[s].flags & ~OutlineSegment::VisitedFlag;
        const size_t separator = out.size();
        out.push_back({ContourPoint::SeparatorX, 0, ContourPoint::SeparatorFlags});
        const size_t first = out.size();
        // Points are stored on the grid first and moved only when the contour is complete, because
        // the join looks up unmoved corners.
        out.push_back({segments[s].x0, segments[s].y0, flags});
        int32_t x = segments[s].x1, y = segments[s].y1;
        for (;;) {
            uint32_t next = UINT32_MAX;
            for (uint32_t ref : at[{y, x}])
                if (!visited[ref / 2]) {
                    next = ref;
                    break;
                }
            if (next == UINT32_MAX)
                break;
            const OutlineSegment& t = segments[next / 2];
            visited[next / 2] = true;
            flags = t.flags & ~OutlineSegment::VisitedFlag;
            out.push_back({x, y, flags});
            // An odd reference means the walk arrived at the far end and leaves by the start.
            // Reference 7 is the far end of segment 3, so the path goes on at that segment's x0,
            // y0.
            x = (next & 1) ? t.x0 : t.x1;
            y = (next & 1) ? t.y0 : t.y1;
        }
        out.push_back({x, y, flags});
        // Stops before the last point, whose flags are a copy; treating it as a step would move it
        // twice and write behind the array.
        for (size_t k = first; k + 1 < out.size(); ++k) {
            if (!(out[k].flags & OutlineSegment::SideFlag))
                continue;
            int32_t ContourPoint::*c =
                (out[k].flags & OutlineSegment::HorizontalFlag) ? &ContourPoint::y : &ContourPoint::x;
            // Subtracts in unsigned arithmetic because the smallest int32 minus one would overflow
            // as a signed value. It wraps to the largest int32 instead, as the test with foreign
            // segments expects.
            out[k].*c = int32_t(uint32_t(out[k].*c) - 1u);
            out[k + 1].*c = int32_t(uint32_t(out[k + 1].*c) - 1u);
        }
        // Known only now: the index behind the contour, where the next separator will stand.
        out[separator].y = int32_t(out.size());
        ++count;
    }
    return count;
}

TEST(MaskOutline, TracingMatchesThePlainJoin)
{
    std::mt19937 rng(97);
    // Masks of many small regions, and segments of no mask at all: points shared by many
    // segments, zero-length segments, coordinates spread over the whole int32 range.
    for (int round = 0; round < 12; ++round) {
        std::vector<OutlineSegment> segments;
        if (round < 4) {
            const Mask m = randomMask(rng, 150 + 40 * round, 90 + 30 * round, kThreshold, round % 2 == 0);
            segments = segmentsOf(m.channel, m.channel.rect(), kThreshold);
        } else {
            // With span 6 there are just 13 x 13 = 169 grid points for 400 segments, so many
            // segments meet at one point and the choice of the lowest number matters. The later
            // rounds spread over nearly the whole int32 range.
            const int32_t span = round < 8 ? 6 : std::numeric_limits<int32_t>::max();
            // Calculated in 64 bits, since 2 * span + 1 does not fit in int32 for the large span.
            // The result lies between -span and span.
            auto coord = [&] { return int32_t(int64_t(rng() % (uint64_t(span) * 2 + 1)) - span); };
            for (int i = 0; i < 400; ++i) {
                const int32_t x = coord(), y = coord();
                const bool horizontal = rng() % 2 == 0;
                // About one segment in five gets its own coordinate back and so has zero length.
                const int32_t other = rng() % 5 == 0 ? (horizontal ? x : y) : coord();
                // All 32 flag bits are random: the visited bit may already be set and the
                // horizontal bit may contradict the ends. Both traces must ignore the first and
                // follow the second when they move points.
                OutlineSegment seg{x, y, x, y, uint32_t(rng())};
                (horizontal ? seg.x1 : seg.y1) = other;
                segments.push_back(seg);
            }
        }
        SCOPED_TRACE(testing::Message() << "round " << round << ", " << segments.size() << " segments");
        std::vector<ContourPoint> expected, traced;
        // Runs before traceContours, which marks the shared list; the copy made here still has the
        // original flags.
        const int expectedCount = referenceTrace(segments, expected);
        ASSERT_EQ(traceContours(segments, traced), expectedCount);
        ASSERT_EQ(traced, expected);
        for (const OutlineSegment& seg : segments)
            ASSERT_TRUE(seg.flags & OutlineSegment::VisitedFlag);
    }
}

} // namespace
