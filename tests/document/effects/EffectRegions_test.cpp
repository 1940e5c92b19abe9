// The effects' region operations against a bitmap of the region each must produce, on random
// regions, and their results at the edges of the int range.

#include "document/effects/EffectRegions.h"
#include "support/RegionBitmap.h"

#include <gtest/gtest.h>

#include <climits>
#include <random>
#include <vector>

namespace {

using namespace Zenfa;
using namespace Zenfa::Document;
using vftest::Bitmap;
using vftest::expectMatches;

// Up to seven rectangles around [0, 64)^2, united one by one, some of them cut again.
RectList randomRegion(std::mt19937& rng)
{
    // Positions start at -8 and a rectangle can end as far out as 88, so regions also cross zero
    // and reach beyond 64. A size is at least 1, so no rectangle drawn here is empty, but a count
    // of 0 gives an empty region.
    std::uniform_int_distribution<int> pos(-8, 64), size(1, 24), count(0, 7), cut(0, 4);
    RectList l;
    for (int n = count(rng); n > 0; --n) {
        const int x = pos(rng), y = pos(rng);
        const IRect r(x, y, x + size(rng), y + size(rng));
        // One draw in five subtracts instead of uniting, which leaves notches and holes that
        // unions alone would seldom give.
        if (cut(rng) == 0)
            l.subtract(r);
        else
            l.unite(r);
    }
    return l;
}

// Every set element of b widened to the box [x - left, x + right] x [y - top, y + bottom].
Bitmap dilated(const Bitmap& b, int left, int top, int right, int bottom)
{
    // The result goes into a second bitmap, because elements set in b itself would be met again by
    // the scan and spread further.
    Bitmap out;
    for (int y = -vftest::kPad; y < vftest::kExtent - vftest::kPad; ++y)
        for (int x = -vftest::kPad; x < vftest::kExtent - vftest::kPad; ++x)
            if (b.get(x, y))
                out.set(IRect(x - left, y - top, x + right + 1, y + bottom + 1), true);
    return out;
}

TEST(EffectRegions, RandomRegionsMatchTheBitmap)
{
    // A fixed seed repeats the same sequence of draws on each run, so the round number in the
    // trace is enough to find a failing case again.
    std::mt19937 rng(48102u);
    std::uniform_int_distribution<int> shift(-16, 16), grow(0, 12);
    for (int round = 0; round < 400; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const RectList a = randomRegion(rng), b = randomRegion(rng);
        // Copies of the rectangle lists, compared at the end of the round to show that none of the
        // calls altered its arguments.
        const std::vector<IRect> aBefore = a.rects(), bBefore = b.rects();
        const Bitmap ba = Bitmap::of(a), bb = Bitmap::of(b);

        const IPoint d(shift(rng), shift(rng));
        Bitmap moved;
        for (const IRect& r : a)
            moved.set(r.translated(d), true);
        const RectList offset = offsetRegion(a, d);
        expectMatches(offset, moved);
        // The bitmap can't tell how a region is split up, so the count and the order of the
        // rectangles are checked separately.
        ASSERT_EQ(offset.size(), a.size()) << "moved, never rebuilt";
        for (std::size_t i = 0; i < a.size(); ++i)
            EXPECT_EQ(offset[i], a[i].translated(d));

        const int dx = grow(rng), dy = grow(rng);
        expectMatches(growRegion(a, dx, dy), dilated(ba, dx, dy, dx, dy));

        // Left and top fall in 0..32, right and bottom in 32..64, so the clip is never inverted,
        // though it can be empty when both draws give 32.
        const IRect clip(shift(rng) + 16, shift(rng) + 16, shift(rng) + 48, shift(rng) + 48);
        Bitmap clipped = ba;
        clipped.clipTo(clip);
        expectMatches(clipRegion(a, clip), clipped);

        Bitmap united = ba;
        united |= bb;
        expectMatches(uniteRegions(a, b), united);

        Bitmap rest = ba;
        rest -= bb;
        expectMatches(subtractRegions(a, b), rest);

        EXPECT_EQ(a.rects(), aBefore) << "inputs are never changed";
        EXPECT_EQ(b.rects(), bBefore);
        // EXPECT failures don't end the test, so this stops at the first bad round instead of
        // repeating the failure for the others.
        if (HasFailure())
            return;
    }
}

// Shrinking deltas clip a region of several rectangles to its bounds adjusted by them; growing
// ones then widen every remaining rectangle. A single rectangle is simply adjusted.
TEST(EffectRegions, EdgeAdjustmentMatchesTheBitmap)
{
    std::mt19937 rng(4804u);
    std::uniform_int_distribution<int> delta(-6, 6);
    for (int round = 0; round < 300; ++round) {
        SCOPED_TRACE(testing::Message() << "round " << round);
        const RectList a = randomRegion(rng);
        const int l = delta(rng), t = delta(rng), r = delta(rng), b = delta(rng);
        Bitmap want = Bitmap::of(a);
        const IRect bounds = a.boundingRect();
        // Only inward deltas count here: a positive l or t, a negative r or b. With bounds 0..20,
        // l = 3 and r = -2 clip to 3..18.
        want.clipTo(IRect(bounds.left + std::max(l, 0), bounds.top + std::max(t, 0),
                          bounds.right + std::min(r, 0), bounds.bottom + std::min(b, 0)));
        // Outward deltas apply after the clip and to every rectangle, so edges facing a gap inside
        // the region move too, not just those on its bounds.
        want = dilated(want, -std::min(l, 0), -std::min(t, 0), std::max(r, 0), std::max(b, 0));
        // The two steps would give another result here: 0..2 with l = 3 and r = 4 is emptied by
        // the clip, while adjusting both edges at once gives 3..6.
        if (a.size() == 1) {
            // One rectangle takes all four deltas at once.
            want = Bitmap();
            want.set(IRect(a[0].left + l, a[0].top + t, a[0].right + r, a[0].bottom + b), true);
        }
        RectList got = a;
        got.offsetClip(l, t, r, b);
        expectMatches(got, want);
        if (HasFailure())
            return;
    }
}

TEST(EffectRegions, EdgeCases)
{
    RectList one;
    one.unite({10, 10, 20, 20});
    RectList two = one;
    two.unite({30, 10, 40, 20});

    EXPECT_EQ(offsetRegion(two, {0, 0}).rects(), two.rects());
    const RectList moved = offsetRegion(two, {5, -3});
    EXPECT_EQ(moved.rects(), (std::vector<IRect>{{15, 7, 25, 17}, {35, 7, 45, 17}}));
    // The bounds are checked beside the rectangles, since a move has to carry both along.
    EXPECT_EQ(moved.boundingRect(), IRect(15, 7, 45, 17));

    EXPECT_EQ(growRegion(one, 3, 2).rects(), (std::vector<IRect>{{7, 8, 23, 22}}));
    EXPECT_EQ(growRegion(one, 3, 2).boundingRect(), IRect(7, 8, 23, 22));
    // Grown rectangles that meet become one disjoint cover of their union.
    Bitmap joined;
    // Growing by 5 gives 5..25 and 25..45, which touch at 25 and so cover 5..45 without a gap.
    joined.set({5, 10, 45, 20}, true);
    expectMatches(growRegion(two, 5, 0), joined);
    EXPECT_TRUE(growRegion(RectList(), 4, 4).isEmpty());
    EXPECT_EQ(growRegion(two, 0, 0).rects(), two.rects());

    EXPECT_TRUE(clipRegion(two, {50, 50, 60, 60}).isEmpty());
    EXPECT_EQ(uniteRegions(RectList(), two).rects(), two.rects());
    EXPECT_EQ(uniteRegions(two, RectList()).rects(), two.rects());
    EXPECT_TRUE(subtractRegions(one, one).isEmpty());

    RectList big;
    big.unite({0, 0, 30, 30});
    RectList middle;
    middle.unite({10, 10, 20, 20});
    // A hole that touches no edge leaves a frame, which takes at least four disjoint rectangles to
    // cover.
    EXPECT_EQ(subtractRegions(big, middle).size(), 4u);
    EXPECT_EQ(subtractRegions(RectList(), middle).size(), 0u);
    EXPECT_EQ(subtractRegions(big, RectList()).rects(), big.rects());
}

// Sizes and distances of any stored value: the arithmetic saturates instead of wrapping.
TEST(EffectRegions, ExtremesSaturate)
{
    RectList one;
    one.unite({0, 0, 10, 10});
    // A region starting at 0 lands exactly on INT_MIN at the furthest, so passing the lower edge
    // takes one that begins below zero.
    RectList straddle;
    straddle.unite({-5, 0, 5, 10});
    struct Case {
        const char* name;
        RectList got;
        std::vector<IRect> want;
    };
    // Each edge saturates by itself, so a region may shrink or vanish. Moving 0..10 by INT_MAX - 5
    // stops the right edge at INT_MAX and keeps a width of 5; moving it by INT_MAX puts both edges
    // there and leaves nothing.
    const Case cases[] = {
        {"grow by the largest int",
         growRegion(one, INT_MAX, INT_MAX),
         {{-INT_MAX, -INT_MAX, INT_MAX, INT_MAX}}},
        {"grow by the smallest int empties", growRegion(one, INT_MIN, INT_MIN), {}},
        {"grow by a large negative size empties", growRegion(one, -20, -20), {}},
        {"offset past the largest int", offsetRegion(one, {INT_MAX, 0}), {}},
        {"offset to the smallest int",
         offsetRegion(one, {INT_MIN, INT_MIN}),
         {{INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10}}},
        {"offset to the edge keeps the part inside",
         offsetRegion(one, {INT_MAX - 5, 0}),
         {{INT_MAX - 5, 0, INT_MAX, 10}}},
        {"offset to the lower edge",
         offsetRegion(one, {INT_MIN + 5, 0}),
         {{INT_MIN + 5, 0, INT_MIN + 15, 10}}},
        {"offset past the lower edge keeps the part inside",
         offsetRegion(straddle, {INT_MIN + 3, 0}),
         {{INT_MIN, 0, INT_MIN + 8, 10}}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.got.rects(), c.want) << c.name;

    // The cast comes before the minus because -INT_MIN doesn't fit in an int. The top edge then
    // reaches INT_MIN exactly, while right and bottom saturate.
    EXPECT_EQ(grownRect({0, 0, 10, 10}, INT_MAX, -std::int64_t(INT_MIN)),
              IRect(-INT_MAX, INT_MIN, INT_MAX, INT_MAX));
    // Opposite extremes add up to -1 without overflow, so only the left and bottom edges saturate
    // here.
    EXPECT_EQ(movedRect({INT_MIN, INT_MIN, INT_MAX, INT_MAX}, INT_MIN, INT_MAX),
              IRect(INT_MIN, -1, -1, INT_MAX));
    EXPECT_EQ(negatedPoint({INT_MIN, 5}), IPoint(INT_MAX, -5));
}

} // namespace
