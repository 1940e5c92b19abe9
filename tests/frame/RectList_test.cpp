/*
 * Checks a region kept as a list of rectangles whose right and bottom edges are exclusive,
 * together with its cached bounds. Small cases written by hand fix the exact rectangles and their
 * order, so a change in how pieces are split or merged fails here even if the covered area is the
 * same. Random sequences are compared with a bitmap that receives the same operations, which
 * checks the area and not the way it is divided. Return values count too: they tell the caller
 * whether the region changed.
 */
#include "frame/RectList.h"
#include "support/RegionBitmap.h"

#include <gtest/gtest.h>

#include <ostream>
#include <random>
#include <vector>

namespace Zenfa {
// Must be in the namespace of IRect, because GoogleTest finds PrintTo() by argument-dependent
// lookup.
void PrintTo(const IRect& r, std::ostream* os)
{
    *os << "(" << r.left << "," << r.top << "," << r.right << "," << r.bottom << ")";
}
} // namespace Zenfa

namespace {

using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::RectList;
using vftest::Bitmap;
using vftest::expectMatches;
using vftest::kPad;
using vftest::kExtent;
using vftest::kSpan;

std::vector<IRect> rectsOf(const RectList& l)
{
    return l.rects();
}

TEST(RectListTest, UniteMergesNeighboursSharingAFullEdge)
{
    RectList l;
    EXPECT_TRUE(l.unite({0, 0, 64, 64}));
    EXPECT_TRUE(l.unite({64, 0, 128, 64}));
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 128, 64}}));
    EXPECT_TRUE(l.unite({0, 64, 128, 128}));
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 128, 128}}));
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 128, 128));
}

TEST(RectListTest, TileRowsGrowIntoOneRectangle)
{
    // Tiles added row by row, each row left to right, as a dirty area grows tile by tile.
    RectList l;
    // A tile extends the strip of its row, and a finished strip has the full width of the block
    // above and merges with it. The end is one rectangle of 7 * 64 by 5 * 64.
    for (int ty = 0; ty < 5; ++ty)
        for (int tx = 0; tx < 7; ++tx)
            l.unite({tx * 64, ty * 64, tx * 64 + 64, ty * 64 + 64});
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 448, 320}}));
}

TEST(RectListTest, UniteOfAContainedRectangleChangesNothing)
{
    RectList l;
    l.unite({0, 0, 100, 100});
    // False means that nothing changed, and this holds for an equal rectangle too.
    EXPECT_FALSE(l.unite({0, 0, 10, 10}));
    EXPECT_FALSE(l.unite({0, 0, 100, 100}));
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 100, 100}}));
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 100, 100));
}

TEST(RectListTest, UniteOfAContainingRectangleReplacesTheContainedOnes)
{
    RectList l;
    l.unite({10, 10, 20, 20});
    l.unite({50, 50, 60, 70});
    EXPECT_TRUE(l.unite({0, 0, 100, 100}));
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 100, 100}}));
}

TEST(RectListTest, UniteOfAnOverlappingRectangleAddsThePartsOutside)
{
    RectList l;
    l.unite({0, 0, 10, 10});
    EXPECT_TRUE(l.unite({5, 5, 15, 15}));
    // The stored rectangle stays whole, and the new one is cut around it: first the part to its
    // right, limited to the overlapping rows, then the part below over the full width of the new
    // one.
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 10, 10}, {10, 5, 15, 10}, {5, 10, 15, 15}}));
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 15, 15));
}

TEST(RectListTest, EmptyRectanglesAreNeverStored)
{
    RectList l;
    // Zero width, zero size, both axes reversed and one axis reversed all count as empty.
    for (const IRect& r : {IRect(0, 0, 0, 10), IRect(5, 5, 5, 5), IRect(10, 10, 0, 0), IRect(0, 3, 10, 2)})
        EXPECT_FALSE(l.unite(r));
    EXPECT_TRUE(l.isEmpty());
    l.unite({0, 0, 4, 4});
    // Lies within the stored rectangle but has no width, so it must not split it.
    EXPECT_FALSE(l.subtract({2, 2, 2, 9}));
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 4, 4}}));
}

TEST(RectListTest, SubtractCutsInPlaceAndAppendsTheOtherParts)
{
    RectList l;
    l.unite({0, 0, 100, 100});
    EXPECT_TRUE(l.subtract({40, 40, 60, 60}));
    // The parts come in the order top, left, right, bottom. Top and bottom keep the full width,
    // and the sides are only as high as the hole. The first part takes the place of the original.
    EXPECT_EQ(rectsOf(l),
              (std::vector<IRect>{{0, 0, 100, 40}, {0, 40, 40, 60}, {60, 40, 100, 60}, {0, 60, 100, 100}}));
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 100, 100));
}

TEST(RectListTest, SubtractOfAMissKeepsTheCachedBounds)
{
    RectList l;
    l.unite({0, 0, 10, 10});
    l.unite({20, 0, 30, 10});
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 30, 10));
    // This rectangle fills the gap and touches both neighbours, but exclusive edges mean that no
    // pixel is shared.
    EXPECT_FALSE(l.subtract({10, 0, 20, 10}));
    EXPECT_FALSE(l.subtract({0, 10, 30, 20}));
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 30, 10));
    EXPECT_EQ(l.size(), 2u);
}

TEST(RectListTest, BoundsFollowRemovalOfTheOuterRectangles)
{
    RectList l;
    l.unite({0, 0, 10, 10});
    l.unite({20, 20, 30, 30});
    l.unite({50, 5, 60, 8});
    // Asking here fills the cache, so the later expectations fail if subtract() leaves old bounds
    // behind.
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 60, 30));
    EXPECT_TRUE(l.subtract({40, 0, 70, 40}));
    // Only the third rectangle is removed. The right edge drops from 60 to 30, while the bottom
    // edge came from the second and stays.
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 30, 30));
    EXPECT_TRUE(l.subtract({0, 0, 30, 30}));
    EXPECT_TRUE(l.isEmpty());
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 0, 0));
}

TEST(RectListTest, ClearEmptiesAndZeroesTheBounds)
{
    RectList l;
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 0, 0));
    l.unite({3, 4, 5, 6});
    l.unite({10, 10, 12, 12});
    l.clear();
    EXPECT_TRUE(l.isEmpty());
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 0, 0));
    EXPECT_TRUE(l.unite({7, 7, 8, 8}));
    // The bounds start afresh from the new rectangle and do not include the cleared ones or the
    // origin.
    EXPECT_EQ(l.boundingRect(), IRect(7, 7, 8, 8));
}

TEST(RectListTest, ClipToAnEmptyRectangleEmptiesTheRegion)
{
    RectList l;
    l.unite({0, 0, 10, 10});
    l.clipTo({5, 5, 5, 20});
    EXPECT_TRUE(l.isEmpty());
    EXPECT_EQ(l.boundingRect(), IRect(0, 0, 0, 0));
}

TEST(RectListTest, ClipToRebuildsFromTheLastRectangle)
{
    RectList l;
    l.unite({0, 0, 10, 10});
    l.unite({20, 0, 30, 10});
    l.unite({40, 0, 50, 10});
    l.clipTo({5, 2, 45, 8});
    // The list is walked from its end and the clipped pieces are added again, so the order is
    // reversed. The outer two are also cut, to 45 on the right and 5 on the left.
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{40, 2, 45, 8}, {20, 2, 30, 8}, {5, 2, 10, 8}}));
    EXPECT_EQ(l.boundingRect(), IRect(5, 2, 45, 8));
}

struct RandomCase {
    const char* name;
    int step; // coordinates are multiples of step, so that edges meet often on coarse grids
    // Upper limit for width and height in pixels; dividing it by step gives grid cells.
    int maxSize;
};

// Makes GoogleTest show the grid's name for a parameter instead of its raw bytes.
void PrintTo(const RandomCase& c, std::ostream* os)
{
    *os << c.name;
}

class RectListRandomTest : public testing::TestWithParam<RandomCase> {};

TEST_P(RectListRandomTest, OperationSequencesMatchABitmap)
{
    const RandomCase c = GetParam();
    // The seed depends on the grid, so grids get different sequences, while a repeated run with
    // the same library gets the same ones.
    std::mt19937 rng(20240605u + unsigned(c.step) * 31u + unsigned(c.maxSize));
    // Rectangles reach a little past the oracle's working area on every side, and some are empty.
    const int cells = kSpan / c.step;
    // Limits are in grid cells and the result is in pixels: on the grid of 16, a draw of -1
    // becomes -16.
    auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng) * c.step; };
    auto randomRect = [&] {
        // Separate statements fix the order of the draws; as function arguments they could be
        // evaluated in any order.
        const int l = coord(-1, cells);
        const int t = coord(-1, cells);
        const int maxCells = c.maxSize / c.step;
        // A draw of 0 gives an empty rectangle and -1 a reversed one.
        const int w = coord(-1, maxCells);
        const int h = coord(-1, maxCells);
        return IRect(l, t, l + w, t + h);
    };

    for (int sequence = 0; sequence < 40; ++sequence) {
        RectList l;
        Bitmap oracle;
        for (int op = 0; op < 60; ++op) {
            const IRect r = randomRect();
            // Six in ten operations add, three remove and one clips, so regions tend to grow
            // before they are cut back.
            const int kind = std::uniform_int_distribution<int>(0, 9)(rng);
            const std::vector<IRect> before = l.rects();
            SCOPED_TRACE(testing::Message() << "sequence " << sequence << " op " << op << " kind " << kind
                                            << " rect " << testing::PrintToString(r));
            if (kind < 6) {
                const bool changed = oracle.set(r, true);
                const bool result = l.unite(r);
                // Checked in two directions and not for equality: a rectangle covered by several
                // stored ones together, though by no single one, may still report a change.
                if (changed) {
                    EXPECT_TRUE(result);
                }
                if (!result) {
                    EXPECT_EQ(l.rects(), before);
                }
            } else if (kind < 9) {
                const bool changed = oracle.set(r, false);
                // Removal is stricter: the result must say exactly whether a pixel was removed.
                EXPECT_EQ(l.subtract(r), changed);
                if (!changed) {
                    EXPECT_EQ(l.rects(), before);
                }
            } else {
                oracle.clipTo(r);
                l.clipTo(r);
            }
            // Ask for the bounds only now and then, so that several changes pile up on a stale cache.
            if (op % 3 == 0 || kind == 9)
                expectMatches(l, oracle);
            // Later operations build on this region, so their failures would just repeat the first
            // one.
            if (HasFatalFailure() || HasFailure())
                return;
        }
        // The last operation has index 59, which is not a multiple of 3, so its result may not
        // have been compared yet.
        expectMatches(l, oracle);
    }
}

// Runs both parameterised tests on all three grids; the names become part of the test names and
// must be unique.
INSTANTIATE_TEST_SUITE_P(Grids, RectListRandomTest,
                         testing::Values(RandomCase{"Pixels", 1, 24}, RandomCase{"Fours", 4, 32},
                                         RandomCase{"Sixteens", 16, 48}),
                         [](const testing::TestParamInfo<RandomCase>& info) { return info.param.name; });

// A random list built by unites and subtracts, as regions grow in use.
RectList randomList(std::mt19937& rng, int step, int maxSize)
{
    const int cells = kSpan / step;
    auto coord = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng) * step; };
    RectList l;
    // Zero operations are possible, so empty lists are among the operands.
    const int n = std::uniform_int_distribution<int>(0, 8)(rng);
    for (int i = 0; i < n; ++i) {
        const int x = coord(-1, cells);
        const int y = coord(-1, cells);
        const IRect r(x, y, x + coord(0, maxSize / step), y + coord(0, maxSize / step));
        // One operation in four removes, which leaves holes and small pieces.
        if (std::uniform_int_distribution<int>(0, 3)(rng) == 0) {
            l.subtract(r);
        } else {
            l.unite(r);
        }
    }
    return l;
}

TEST_P(RectListRandomTest, ListOperationsMatchABitmap)
{
    const RandomCase c = GetParam();
    std::mt19937 rng(77001u + unsigned(c.step) * 13u + unsigned(c.maxSize));
    for (int round = 0; round < 300; ++round) {
        const RectList a = randomList(rng, c.step, c.maxSize);
        const RectList b = randomList(rng, c.step, c.maxSize);
        SCOPED_TRACE(testing::Message() << "round " << round);

        RectList u = a;
        const bool grew = u.unite(b);
        Bitmap ub = Bitmap::of(a);
        ub |= Bitmap::of(b);
        expectMatches(u, ub);
        // For a whole list the result must match the change in area exactly, in both directions.
        EXPECT_EQ(grew, !(ub == Bitmap::of(a)));

        Bitmap ib = Bitmap::of(a);
        ib &= Bitmap::of(b);
        const RectList i = a.intersected(b);
        expectMatches(i, ib);
        // The form that changes the list itself must cover the same area as the one that returns a
        // new list.
        RectList inPlace = a;
        inPlace.intersect(b);
        expectMatches(inPlace, ib);
        EXPECT_EQ(a.intersected(b).rects().empty(), ib.isEmpty());

        const IPoint d(std::uniform_int_distribution<int>(-16, 16)(rng),
                       std::uniform_int_distribution<int>(-16, 16)(rng));
        RectList moved = a;
        (void)moved.boundingRect(); // a cached bounds must move with the rectangles
        moved.offset(d);
        Bitmap mb;
        for (const IRect& r : a)
            mb.set(r.translated(d), true);
        expectMatches(moved, mb);
        if (HasFailure())
            return;
    }
}

TEST(RectListTest, UniteOfAListIntoAnEmptyOneTakesItWhole)
{
    RectList a;
    a.unite({0, 0, 10, 10});
    a.unite({20, 0, 30, 10});
    RectList e;
    EXPECT_TRUE(e.unite(a));
    EXPECT_EQ(rectsOf(e), rectsOf(a));
    EXPECT_EQ(e.boundingRect(), IRect(0, 0, 30, 10));
    // Neither an empty list nor the list itself can add anything, and uniting with itself must not
    // disturb the list while it is being read.
    EXPECT_FALSE(e.unite(RectList()));
    EXPECT_FALSE(e.unite(e));
}

TEST(RectListTest, IntersectCases)
{
    RectList two;
    two.unite({0, 0, 10, 10});
    two.unite({20, 0, 30, 10});

    RectList l = two;
    l.intersect(RectList());
    EXPECT_TRUE(l.isEmpty());
    EXPECT_EQ(l.boundingRect(), IRect());

    RectList one;
    // Spans the gap between the two rectangles, so the result has two pieces, 5 to 10 and 20 to
    // 25.
    one.unite({5, 0, 25, 5});
    l = two;
    l.intersect(one); // other of one rectangle: a clip
    EXPECT_EQ(l.boundingRect(), IRect(5, 0, 25, 5));
    EXPECT_EQ(l.size(), 2u);

    l = one;
    l.intersect(two); // this of one rectangle: other clipped to it
    EXPECT_EQ(l.boundingRect(), IRect(5, 0, 25, 5));
    EXPECT_EQ(l.size(), 2u);
}

TEST(RectListTest, OffsetByZeroAndOfAnEmptyListChangeNothing)
{
    RectList l;
    l.offset({5, 5});
    EXPECT_TRUE(l.isEmpty());
    // Moving an empty region must not move its zero bounds to (5, 5).
    EXPECT_EQ(l.boundingRect(), IRect());
    l.unite({0, 0, 4, 4});
    l.offset({0, 0});
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{0, 0, 4, 4}}));
    l.offset({-3, 2});
    EXPECT_EQ(rectsOf(l), (std::vector<IRect>{{-3, 2, 1, 6}}));
    EXPECT_EQ(l.boundingRect(), IRect(-3, 2, 1, 6));
}

TEST(RectTest, IntersectClipsInPlaceAndLeavesAnEmptyRectangle)
{
    IRect r(0, 0, 10, 10);
    r.intersect({5, -5, 20, 5});
    EXPECT_EQ(r, IRect(5, 0, 10, 5));
    r.intersect({50, 50, 60, 60});
    // Only emptiness is promised here; the coordinates left behind are not checked.
    EXPECT_TRUE(r.isEmpty());
    // A rectangle that is already reversed stays as it was.
    IRect e(7, 7, 3, 3);
    e.intersect({0, 0, 100, 100});
    EXPECT_EQ(e, IRect(7, 7, 3, 3));
}

TEST(RectListTest, CopiesAreIndependent)
{
    RectList a;
    a.unite({0, 0, 10, 10});
    RectList b = a;
    b.subtract({0, 0, 5, 10});
    // Cutting the copy must change neither the rectangles nor the bounds of the original.
    EXPECT_EQ(a.boundingRect(), IRect(0, 0, 10, 10));
    EXPECT_EQ(b.boundingRect(), IRect(5, 0, 10, 10));
}

} // namespace

namespace {

// The edge adjustment: one rectangle in place with its bounds; several grown by uniting, with
// shrinking deltas cut from the bounds; edges saturate at the int range.
TEST(RectListTest, OffsetClipCases)
{
    RectList one;
    one.unite({10, 10, 20, 20});
    RectList a = one;
    // The deltas are added to left, top, right and bottom in that order: 10 - 2, 10 + 3, 20 + 4,
    // 20 - 1.
    a.offsetClip(-2, 3, 4, -1);
    EXPECT_EQ(a.rects(), (std::vector<IRect>{{8, 13, 24, 19}}));
    EXPECT_EQ(a.boundingRect(), IRect(8, 13, 24, 19));

    RectList gone = one;
    // Left becomes 16 and right 14, so the edges cross.
    gone.offsetClip(6, 0, -6, 0);
    EXPECT_TRUE(gone.isEmpty()) << "an adjustment that empties the rectangle drops it";

    RectList two = one;
    two.unite({30, 10, 40, 20});
    RectList cut = two;
    // The overall bounds 10 to 40 shrink to 15 to 35 and the region is clipped to them, so the
    // inner edges at 20 and 30 do not move. The order is reversed as in clipTo().
    cut.offsetClip(5, 0, -5, 0);
    EXPECT_EQ(cut.rects(), (std::vector<IRect>{{30, 10, 35, 20}, {15, 10, 20, 20}}));
    RectList grown = two;
    // Each rectangle grows by 5 on both sides, giving 5 to 25 and 25 to 45, which meet at 25 and
    // merge.
    grown.offsetClip(-5, 0, 5, 0);
    EXPECT_EQ(grown.rects(), (std::vector<IRect>{{5, 10, 45, 20}}));
    EXPECT_EQ(grown.boundingRect(), IRect(5, 10, 45, 20));

    RectList edge;
    // Right and top already lie at the limits of int and must stay there, as signed overflow is
    // undefined. Left and bottom still have room and move by the full 10, from 4 to 14 away from
    // the limit.
    edge.unite({INT32_MAX - 4, INT32_MIN, INT32_MAX, INT32_MIN + 4});
    edge.offsetClip(-10, -10, 10, 10);
    EXPECT_EQ(edge.rects(), (std::vector<IRect>{{INT32_MAX - 14, INT32_MIN, INT32_MAX, INT32_MIN + 14}}));
}

} // namespace
