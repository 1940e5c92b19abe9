// The text-on-path layout: glyph outlines placed along polylines, against the outlines of the line
// itself and against the geometry of simple paths worked out here; the alignments, offsets, flips,
// baseline shifts and margins; and the layout cache serving several holders.

#include "document/DocumentData.h"
#include "document/NameMapTriple.h"
#include "document/ScratchImages.h"
#include "document/TextOnPathLayer.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "document/TextLayerFixtures.h"
#include "support/TextFonts.h"

#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <vector>

namespace {

using texttest::alphaOf;
using texttest::holder;
using texttest::paintable;

using namespace Zenfa;
using namespace Zenfa::Document;
using Cache = Private::sTextOnPathLayerCache;
using Holder = TextOnPathLayer::sDataHolder;
using namespace Zenfa::DataStorage;

// Gives a holder its text, options and path, lets SetPath or a query such as TextRect lay it out
// into the cache of the context passed along, and reads the glyphs, outline, origin and rectangle
// back from that cache. The layer tests go on to render into the holder's plane and compare its
// alpha with the cached outline drawn by one QPainter call. Options written straight into a holder
// reach a context that is already laid out through Sync with the matching flag, so they are set
// before the first layout, synced, or read through a new context. Some tests overwrite cache
// fields after the layout to get sizes no font would give exactly.
constexpr ChannelSet kRgba = channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue) |
                             channelBit(ChannelAlpha);

// A path of exactly the given length in direction (1, 0), so glyphs on it are moved but not
// turned. The default y of 100 is the 100.0 in the baseline sums of the tests.
std::vector<QPointF> line(double length, double y = 100.0)
{
    return {QPointF(0.0, y), QPointF(length, y)};
}

// The placed outline of glyph i after a layout (glyphs without ink are not placed).
const QPainterPath& placed(const Cache& cache, std::size_t inked)
{
    // The index counts glyphs with ink only: in "Path text" the t after the space is glyph 5 but
    // placed outline 4. at() throws on an index out of range, so a missing outline fails the test
    // instead of reading past the end.
    return cache.PlacedGlyphs.at(inked);
}

// Where the layout put glyph i along a straight path from x = 0 to the right: its shift from the
// line position.
double shiftOf(const Cache& cache, std::size_t i)
{
    // One index serves both lists, so no glyph without ink may come before i. A difference of left
    // edges is the shift only while the glyph is neither turned nor mirrored.
    return placed(cache, i).boundingRect().left() - cache.Glyphs.at(i).Path.boundingRect().left();
}

// The right edge in whole pixels, one added before the cut: 41.3 and 41.0 both give 42. It reads
// the last glyph, so the text must not be empty and must end in a glyph with ink.
int textWidth(const Cache& cache)
{
    return int(cache.Glyphs.back().Path.boundingRect().right() + 1.0);
}

TEST(TextOnPath, OnAStraightLineTheOutlineIsTheLineMovedByTheStartAndTheBaseline)
{
    NameMapTriple context;
    Holder::ptr_t h = holder(QStringLiteral("Path text"));
    // Set before SetPath, whose layout then already takes it in.
    h->StartOffset = 20;
    h->SetPath(0, line(2000.0), context);
    const Cache& cache = Cache::Get(context);
    ASSERT_EQ(cache.Glyphs.size(), 9u);
    ASSERT_EQ(cache.PlacedGlyphs.size(), 8u) << "the space is not placed";
    QPainterPath expected;
    // The fill rule takes part in the comparison of painter paths, and Qt's default is odd-even,
    // so the expected paths need the winding rule set by hand.
    expected.setFillRule(Qt::WindingFill);
    std::size_t k = 0;
    double x1 = 1e9, y1 = 1e9;
    for (const sGlyphPath& g : cache.Glyphs) {
        if (g.Path.isEmpty())
            continue;
        // Along the line the glyph moves by the start offset alone; down the page its baseline
        // comes to lie on y = 100. With a baseline of 15 the outline moves down by 85.
        QPainterPath moved = g.Path.translated(20.0, 100.0 - g.Baseline);
        moved.setFillRule(Qt::WindingFill);
        // k advances only here, past the test for ink, and so stays in step with PlacedGlyphs.
        EXPECT_EQ(placed(cache, k++), moved);
        x1 = std::min(x1, moved.boundingRect().left());
        y1 = std::min(y1, moved.boundingRect().top());
        expected.addPath(moved);
    }
    // The origin is the corner of all placed glyphs rounded down to whole pixels: 21.7 gives 21.
    // Rounding down keeps the outline at or right of and below the origin, for negative
    // coordinates too.
    EXPECT_EQ(cache.Origin, IPoint(int(std::floor(x1)), int(std::floor(y1))));
    EXPECT_EQ(cache.Rect.topLeft(), IPoint(0, 0));
    // The cached outline is relative to the origin, so it can be painted into a plane that starts
    // at (0, 0).
    EXPECT_EQ(cache.Outline, expected.translated(-cache.Origin.x, -cache.Origin.y));
    EXPECT_EQ(cache.Outline.fillRule(), Qt::WindingFill);
    // The length is that of the path itself; neither the start offset nor the text's width enters
    // into it.
    EXPECT_DOUBLE_EQ(h->PathLength(context), 2000.0);
    const IRect inner = h->TextRect(context, false);
    EXPECT_EQ(inner, h->TextRect(context, true)) << "no outline, no margin";
    EXPECT_EQ(h->Geometry(context, nullptr).rect, IRect(IPoint(), cache.Rect.size()));
}

// Each glyph turned to its segment's direction about its box's horizontal centre on the
// baseline, which lies on the path at the glyph's distance, worked out here for an L of two
// segments.
TEST(TextOnPath, AroundCornersEachGlyphSitsOnThePathTurnedToItsSegment)
{
    NameMapTriple context;
    Holder::ptr_t h = holder(QStringLiteral("Corner glyphs turn"), 24);
    h->StartOffset = 5;
    // The first segment is 150 long and the second 390, so a glyph whose centre lies more than 150
    // along belongs to the second.
    h->SetPath(0, {QPointF(10, 10), QPointF(160, 10), QPointF(160, 400)}, context);
    const Cache& cache = Cache::Get(context);
    std::size_t k = 0;
    int onSecond = 0;
    for (std::size_t i = 0; i < cache.Glyphs.size(); ++i) {
        const sGlyphPath& g = cache.Glyphs[i];
        const QRectF box = g.Path.boundingRect();
        if (g.Path.isEmpty())
            continue;
        const double cx = (box.left() + box.right()) / 2;
        // The centre's place in the line plus the start offset gives the distance along the path.
        const double d = cx + 5;
        const bool second = d > 150;
        onSecond += second;
        // For a centre at 195 the distance is 200, which is 50 into the second segment: the point
        // (160, 60).
        const QPointF P = second ? QPointF(160, 10 + (d - 150)) : QPointF(10 + d, 10);
        // Cosine and sine of the segment's direction: 1 and 0 to the right, 0 and 1 down the page,
        // where y grows downwards.
        const double c = second ? 0.0 : 1.0, s = second ? 1.0 : 0.0;
        const QPainterPath& got = placed(cache, k++);
        // Turning and moving keep a path's elements one to one, which the comparison by index
        // below relies on.
        ASSERT_EQ(got.elementCount(), g.Path.elementCount());
        for (int e = 0; e < got.elementCount(); ++e) {
            // u runs from the glyph's centre and w from its baseline, the point about which it
            // turns. On the second segment (u, w) becomes (-w, u).
            const double u = g.Path.elementAt(e).x - cx, w = g.Path.elementAt(e).y - g.Baseline;
            EXPECT_NEAR(got.elementAt(e).x, P.x() + u * c - w * s, 1e-9) << i;
            EXPECT_NEAR(got.elementAt(e).y, P.y() + u * s + w * c, 1e-9) << i;
        }
    }
    // Together the two checks make sure that the corner is really passed: at least four glyphs lie
    // on the second segment and at least one on the first.
    EXPECT_GT(onSecond, 3);
    EXPECT_LT(onSecond, int(k));
}

TEST(TextOnPath, PointAtLength)
{
    // Two segments of 100 each. A distance of 250 runs 50 past the end at (100, 100) and gives
    // (100, 150); a distance of 100 still counts to the first segment and keeps its direction.
    const std::vector<QPointF> bend = {QPointF(0, 0), QPointF(100, 0), QPointF(100, 100)};
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Where no usable segment is left, the answer is the first point with direction (1, 0),
    // whatever the distance: 30 along a path of length 0.005 is still (0, 0). In the row with the
    // skipped point the first segment runs from (0, 0) straight to (0, 10), so its direction is
    // not that of the tiny step.
    const struct {
        const char* name;
        std::vector<QPointF> path;
        double d;
        QPointF point, direction;
    } cases[] = {
        {"before the start, backward along the first segment", bend, -20, {-20, 0}, {1, 0}},
        {"on the first segment", bend, 50, {50, 0}, {1, 0}},
        {"at the corner", bend, 100, {100, 0}, {1, 0}},
        {"on the second segment", bend, 150, {100, 50}, {0, 1}},
        {"past the end, straight on", bend, 250, {100, 150}, {0, 1}},
        {"a point within 0.001 is skipped", {QPointF(0, 0), QPointF(0.0005, 0), QPointF(0, 10)}, 4, {0, 4}, {0, 1}},
        {"a single point", {QPointF(7, 8)}, 30, {7, 8}, {1, 0}},
        {"coincident points pile up", {QPointF(7, 8), QPointF(7, 8), QPointF(7.0004, 8)}, 30, {7, 8}, {1, 0}},
        {"a path shorter than 0.01", {QPointF(0, 0), QPointF(0.005, 0)}, 30, {0, 0}, {1, 0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const auto [p, u] = Cache::pointAtLength(c.path, c.d);
        EXPECT_NEAR(p.x(), c.point.x(), 1e-9);
        EXPECT_NEAR(p.y(), c.point.y(), 1e-9);
        EXPECT_NEAR(u.x(), c.direction.x(), 1e-9);
        EXPECT_NEAR(u.y(), c.direction.y(), 1e-9);
    }
    // Not-a-number points or distances give some answer, never a fault.
    Cache::pointAtLength({QPointF(nan, 0), QPointF(10, nan), QPointF(20, 0)}, 5);
    // No value is expected for these distances and points; the call only has to return.
    Cache::pointAtLength(bend, nan);
    // An empty path has no point to give, so only the fallback direction is checked.
    EXPECT_EQ(Cache::pointAtLength({}, 3).second, QPointF(1, 0));
}

// The placement rules, each against a straight path from x = 0 of length L = T + 25 for "ABCD".
TEST(TextOnPath, PlacementRules)
{
    // A rule is a change to the holder and the shift it must cause, as a function of the glyph's
    // index, so one loop can check them all.
    struct Case {
        const char* name;
        std::function<void(Holder&)> set;
        // The shift of glyph i from its line place, given the text width T.
        std::function<double(int i, int T, const Cache&)> shift;
    };
    // The room left over is 25. Centred text moves by half of it plus the offset, 4 + 12.5 = 16.5;
    // end-aligned text by 25 + 10 = 35. The spread gap is a whole number: 25 / 3 gives 8, and (25
    // - 40) / 3 gives -5, so the four glyphs shift by 40, 35, 30 and 25. Alignment 7 spreads the
    // text as 3 does.
    const std::vector<Case> cases = {
        {"start", [](Holder& h) { h.StartOffset = 7; }, [](int, int, const Cache&) { return 7.0; }},
        {"start before the path's start", [](Holder& h) { h.StartOffset = -20; },
         [](int, int, const Cache&) { return -20.0; }},
        {"letter spacing", [](Holder& h) { h.LetterSpacing = 3; }, [](int i, int, const Cache&) { return 3.0 * i; }},
        {"centre", [](Holder& h) { h.Alignment = 1; h.StartOffset = 4; },
         [](int, int, const Cache&) { return 4 + 25 * 0.5; }},
        {"end, 10 past the path's end", [](Holder& h) { h.Alignment = 2; h.StartOffset = 10; },
         [](int, int, const Cache&) { return 35.0; }},
        {"spread: a gap of 25 / 3 = 8", [](Holder& h) { h.Alignment = 3; },
         [](int i, int, const Cache&) { return 8.0 * i; }},
        {"spread with a start offset past the room: a negative gap", [](Holder& h) { h.Alignment = 7; h.StartOffset = 40; },
         [](int i, int, const Cache&) { return 40.0 + i * double((25 - 40) / 3); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NameMapTriple context;
        Holder::ptr_t h = holder(QStringLiteral("ABCD"));
        // A first layout on a throwaway path, made before the rule is applied, only to measure the
        // text.
        h->SetPath(0, line(1.0), context);
        const int T = textWidth(Cache::Get(context));
        c.set(*h);
        // The path can be given its final length only now, when T is known: T + 25 leaves 25 over.
        h->SetPath(0, line(T + 25.0), context);
        // The rule wrote fields of the holder without a Sync, so the context already in use may
        // still hold a layout from before. A new context has nothing cached and takes the holder
        // as it is now.
        NameMapTriple fresh;
        // Called for the layout it brings about in the new context; the length itself is not used.
        h->PathLength(fresh);
        const Cache& cache = Cache::Get(fresh);
        ASSERT_EQ(cache.PlacedGlyphs.size(), 4u);
        for (int i = 0; i < 4; ++i)
            EXPECT_NEAR(shiftOf(cache, std::size_t(i)), c.shift(i, T, cache), 1e-9) << i;
    }

    // A trailing space widens the text by one space: an end-aligned text moves back by it.
    NameMapTriple a, b;
    Holder::ptr_t plain = holder(QStringLiteral("ABCD"));
    Holder::ptr_t spaced = holder(QStringLiteral("ABCD "));
    // Both texts are end-aligned, so any extra width shows as a move to the left.
    plain->Alignment = spaced->Alignment = 2;
    plain->SetPath(0, line(500.0), a);
    spaced->SetPath(0, line(500.0), b);
    const Cache& withSpace = Cache::Get(b);
    // With a space width of 0 the next check would pass without showing anything.
    ASSERT_GT(withSpace.SpaceWidth, 0);
    // With a space 4 wide, the A of "ABCD " lies 4 further left than the A of "ABCD".
    EXPECT_NEAR(shiftOf(Cache::Get(a), 0) - shiftOf(withSpace, 0), withSpace.SpaceWidth, 1e-9);
}

TEST(TextOnPath, SuperscriptAndSubscriptMoveTheBaseline)
{
    // The expected shifts belong to the script shift of 13 set below: 13 / 2 = 6 up for
    // superscript and 13 / 3 = 4 down for subscript, both cut to whole pixels.
    for (const auto& [alignment, shift] : {std::pair<int, int>{0, 0}, {1, 6}, {2, -4}}) {
        SCOPED_TRACE(alignment);
        NameMapTriple context;
        Holder::ptr_t h = holder(QStringLiteral("x"), 16);
        h->VerticalAlignment = alignment;
        // Keeps the holder's own baseline offset out of the sum, so that the script shift is the
        // only thing added to the baseline.
        h->BaselineOffset = 0;
        h->SetPath(0, line(300.0), context);
        Cache& cache = Cache::Get(context);
        // No DejaVu face gives a script shift of 13 (its hinted ascent and descent are whole
        // pixels); the glyphs are placed again with it.
        cache.ScriptShift = 13;
        // Goes through the path flag, which asks for placing only. Going through SyncLayout would
        // ask for the text layout as well, and the 13 might not survive it.
        cache.Sync(*h, Cache::SyncPathFlags, context);
        cache.PlaceGlyphs();
        // The vertical move of the glyph from its place in the line; it gets smaller as the text
        // is raised.
        const double moved = placed(cache, 0).boundingRect().top() - cache.Glyphs[0].Path.boundingRect().top();
        EXPECT_NEAR(moved, 100.0 - cache.Glyphs[0].Baseline - shift, 1e-9);
    }
}

TEST(TextOnPath, PathFlagsFlipAndReverse)
{
    const struct {
        uint32_t flags;
        // Scale factors along the text and across it, before the half turn that a reversed path
        // brings. For flags 4 both are -1 and the half turn cancels them, so the glyph stands
        // upright on the page; for flags 5 it ends up mirrored top to bottom, for 6 left to right,
        // and for 7 turned by half a turn.
        double h, v;
    } table[] = {{0, 1, 1}, {1, 1, -1}, {2, 1, -1}, {3, 1, 1}, {4, -1, -1}, {5, -1, 1}, {6, 1, -1}, {7, 1, 1}};
    // Carried from the row with flags 0 to the row with flags 3, so the first must stay ahead of
    // the other in the table.
    QPainterPath unflipped;
    for (const auto& row : table) {
        SCOPED_TRACE(row.flags);
        NameMapTriple context;
        Holder::ptr_t h = holder(QStringLiteral("R"));
        h->PathFlags = row.flags;
        h->SetPath(0, line(400.0), context);
        const Cache& cache = Cache::Get(context);
        // Bit 4 reverses the order of the points kept in the cache, so text then starts from the
        // path's last point.
        const bool reversed = row.flags & 4;
        EXPECT_EQ(cache.Path.front(), reversed ? QPointF(400, 100) : QPointF(0, 100));
        const QPainterPath& got = placed(cache, 0);
        const QPainterPath& glyph = cache.Glyphs[0].Path;
        // Relative to the first point: the outline scaled by (h, v) and turned half a turn on the
        // reversed path.
        const double turn = reversed ? -1.0 : 1.0;
        // Element 0 is the reference for the others, which takes the glyph's position out of the
        // comparison and leaves only scale and turn.
        for (int e = 1; e < got.elementCount(); ++e) {
            const double dx = glyph.elementAt(e).x - glyph.elementAt(0).x;
            const double dy = glyph.elementAt(e).y - glyph.elementAt(0).y;
            EXPECT_NEAR(got.elementAt(e).x - got.elementAt(0).x, turn * row.h * dx, 1e-9);
            EXPECT_NEAR(got.elementAt(e).y - got.elementAt(0).y, turn * row.v * dy, 1e-9);
        }
        if (row.flags == 0)
            unflipped = got;
        if (row.flags == 3) {
            EXPECT_EQ(got, unflipped) << "two flips place the glyphs as none does";
        }
    }
}

TEST(TextOnPath, StrokeMargins)
{
    const struct {
        // In these rows a pen 1 wide needs no margin. A wider one gets half the point size, cut to
        // a whole number, and Qt's miter join, value 0, gets twice that: 11 points give 5 with a
        // round join (128) and 10, not 11, with a miter. Widths 2 and 3 do not differ in this, and
        // the values 1 and 2, which are no Qt join styles, count as not mitered.
        int points, penWidth, join, margin;
    } cases[] = {{10, 1, 0, 0}, {10, 2, 0, 10}, {10, 2, 2, 5}, {11, 2, 0, 10}, {11, 2, 128, 5}, {10, 3, 1, 5}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.points << " pt, width " << c.penWidth << ", join " << c.join);
        NameMapTriple context;
        Holder::ptr_t h = holder(QStringLiteral("Mg"), c.points);
        h->Style.PenEnabled = 1;
        h->Style.PenWidth = c.penWidth;
        h->Style.PenJoinStyle = c.join;
        h->SetPath(0, line(300.0), context);
        EXPECT_EQ(Cache::Get(context).StrokeMargin(), c.margin);
        const IRect inner = h->TextRect(context, false);
        const IRect outer = h->TextRect(context, true);
        // The margin lies on both sides, hence twice; the inner rectangle is the outer one without
        // it and so starts at (margin, margin).
        EXPECT_EQ(outer.width(), inner.width() + 2 * c.margin);
        EXPECT_EQ(outer.height(), inner.height() + 2 * c.margin);
        EXPECT_EQ(inner.topLeft(), IPoint(c.margin, c.margin));
    }
}

TEST(TextOnPath, OneCacheServesTwoHoldersAlternately)
{
    Holder::ptr_t first = holder(QStringLiteral("First holder"), 20);
    Holder::ptr_t second = holder(QStringLiteral("Second, longer and reversed"), 14);
    second->PathFlags = 4;
    second->Alignment = 1;
    // The own contexts see one holder each and supply the reference; the shared one has to switch
    // between the two.
    NameMapTriple own1, own2, shared;
    first->SetPath(0, {QPointF(0, 0), QPointF(300, 40), QPointF(500, 300)}, own1);
    second->SetPath(0, {QPointF(50, 500), QPointF(400, 100)}, own2);
    // Copies, so the later layouts have fixed values to be compared with.
    const QPainterPath outline1 = Cache::Get(own1).Outline, outline2 = Cache::Get(own2).Outline;
    const IPoint origin1 = Cache::Get(own1).Origin, origin2 = Cache::Get(own2).Origin;
    // From the second round on, the shared cache holds the other holder's layout whenever a holder
    // comes back to it, so leftovers from either would show.
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        // The query on the shared context is what makes its cache change over to this holder; the
        // outline and origin may be read only after it.
        EXPECT_EQ(first->TextRect(shared, true), first->TextRect(own1, true));
        EXPECT_EQ(Cache::Get(shared).Outline, outline1);
        EXPECT_EQ(Cache::Get(shared).Origin, origin1);
        EXPECT_EQ(second->TextRect(shared, true), second->TextRect(own2, true));
        EXPECT_EQ(Cache::Get(shared).Outline, outline2);
        EXPECT_EQ(Cache::Get(shared).Origin, origin2);
        // The second holder's path ends at (400, 100). Had the cached points been reversed once
        // more on a later switch, the front would be (50, 500).
        EXPECT_EQ(Cache::Get(shared).Path.front(), QPointF(400, 100)) << "kept reversed";
    }
}

TEST(TextOnPath, SyncTouchesOnlyWhatChanged)
{
    NameMapTriple context;
    Holder::ptr_t h = holder(QStringLiteral("cached"));
    h->SetPath(0, line(500.0), context);
    // One reference is used throughout: the cache belongs to the context and stays the same object
    // across the calls below.
    Cache& cache = Cache::Get(context);
    // Cleared by hand, as no render takes place here, so that each step shows whether it asks for
    // one.
    h->NeedsRender = 0;
    // The address of the glyph array serves as a mark: it is compared again after the path
    // changes.
    const sGlyphPath* glyphs = cache.Glyphs.data();

    h->Style.PenWidth = 4;
    // A style change leaves the glyphs where they are but alters the pixels, so it sets
    // NeedsRender and no bit of Dirty.
    cache.Sync(*h, Cache::SyncStyle, context);
    EXPECT_EQ(cache.Dirty, 0u) << "a style change needs no layout";
    EXPECT_EQ(h->NeedsRender, 1);

    h->NeedsRender = 0;
    // The vector is a new one with equal points: the comparison goes by value, not by address.
    h->SetPath(0, line(500.0), context);
    EXPECT_EQ(h->NeedsRender, 0) << "the same points change nothing";

    h->PathFlags = 4;
    // The points are reversed in the cache at once, while placing the glyphs is left pending as
    // bit 2 of Dirty.
    cache.Sync(*h, Cache::SyncPathFlags, context);
    EXPECT_EQ(cache.Dirty, 2u);
    EXPECT_EQ(cache.Path.front(), QPointF(500, 100));
    // The flag is still set, so the new points must come out reversed too, though the flag itself
    // did not change this time.
    h->SetPath(0, {QPointF(0, 0), QPointF(0, 50), QPointF(600, 50)}, context);
    EXPECT_EQ(cache.Path.front(), QPointF(600, 50)) << "a new path is reversed again";
    EXPECT_EQ(cache.Glyphs.data(), glyphs) << "path changes only place the glyphs again";
    EXPECT_EQ(h->NeedsRender, 1);

    h->StartOffset = 3;
    // SyncLayout leaves bits 1 and 2 both set, even for a start offset, where the path flag alone
    // left only 2.
    cache.Sync(*h, Cache::SyncLayout, context);
    EXPECT_EQ(cache.Dirty, 3u);
}

TEST(TextOnPath, EmptyTextAndEmptyPath)
{
    NameMapTriple context;
    Holder::ptr_t h = holder(QString());
    h->SetPath(0, line(100.0), context);
    EXPECT_TRUE(Cache::Get(context).Glyphs.empty());
    EXPECT_EQ(h->Geometry(context, nullptr).rect.size(), ISize(0, 0));
    // Even without glyphs a render is due, since it is the render that clears what the plane held
    // before.
    EXPECT_EQ(h->NeedsRender, 1);

    // This holder gets no path at all, so its glyphs stay where the line layout put them and the
    // path length is 0.
    Holder::ptr_t free = holder(QStringLiteral("Free"));
    NameMapTriple other;
    // TextRect must come before the cache is looked at, as no SetPath has laid this text out.
    const IRect r = free->TextRect(other, true);
    const Cache& cache = Cache::Get(other);
    ASSERT_FALSE(r.isEmpty());
    EXPECT_EQ(cache.PlacedGlyphs.size(), cache.Glyphs.size()) << "every glyph kept in line coordinates";
    // The bounds leave room for the font's side bearing and for the empty space above the first
    // letter.
    EXPECT_GE(cache.Origin.x, -1);
    EXPECT_LE(cache.Origin.x, 3);
    EXPECT_GE(cache.Origin.y, 0);
    EXPECT_DOUBLE_EQ(free->PathLength(other), 0.0);
    // A holder's defaults.
    Holder fresh;
    EXPECT_EQ(fresh.FontFamily, QStringLiteral("Arial"));
    EXPECT_EQ(fresh.FontPointSize, 10);
    EXPECT_EQ(fresh.FontWeight, 50);
    EXPECT_EQ(fresh.DpiX, 72.0);
    Holder copy(fresh);
    // A copy gets a tag of its own, so two holders can be told apart even when their settings
    // agree.
    EXPECT_NE(copy.tag(), fresh.tag());
}

// ---- The layer: rendering, position, transforms ---------------------------------------------

// The cache's outline drawn at once by the toolkit into a straight ARGB image of the given size.
QImage oneDraw(const Cache& cache, ISize size, const QBrush& brush, const QPen& pen)
{
    QImage image(size.width, size.height, QImage::Format_ARGB32);
    // QImage does not initialise its pixels, so without this the untouched ones would have
    // arbitrary alpha.
    image.fill(0);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setBrush(brush);
    painter.setPen(pen);
    // The outline is already relative to the cache's origin, so it needs no translation to fit an
    // image that starts at (0, 0).
    painter.drawPath(cache.Outline);
    // Painting has to be finished before the image is handed out.
    painter.end();
    return image;
}

// Row by row from the top, the same order as the buffers from alphaOf that it is compared with.
std::vector<uint8_t> imageAlpha(const QImage& image)
{
    std::vector<uint8_t> out;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.push_back(uint8_t(qAlpha(image.pixel(x, y))));
    return out;
}

TEST(TextOnPathLayer, PlaneSizes)
{
    // Each result is the needed size rounded up to a multiple of 64: 220 gives 256, 300 gives 320
    // and 200 gives 256. The 512 plane thus shrinks, while the 256 plane already has the right
    // size.
    const struct {
        ISize current;
        int needed;
        ISize result;
    } cases[] = {{{256, 256}, 220, {256, 256}}, {{512, 512}, 300, {320, 320}}, {{0, 0}, 200, {256, 256}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.needed);
        NameMapTriple context;
        Holder::ptr_t h = paintable(QStringLiteral("size"));
        h->SetPath(0, line(300.0), context);
        h->Plane = PixelPlane(kRgba, TypeU8, c.current, PixelPlane::ProfilePtr());
        // Overwrites the laid-out rectangle so that the needed size does not depend on the font.
        // This works because nothing changes between here and the render that would call for a new
        // layout.
        Cache::Get(context).Rect = IRect(0, 0, c.needed, c.needed);
        h->RenderToPlane(ISize(1000, 1000), IPoint(), context, nullptr);
        EXPECT_EQ(h->Plane.size(), c.result);
        EXPECT_EQ(h->NeedsRender, 0);
    }
}

TEST(TextOnPathLayer, AWideTextIsPaintedInTwoTilesLikeOneDraw)
{
    NameMapTriple context;
    Holder::ptr_t h = paintable(QStringLiteral("A long line of text that runs along a straight path, far wider than "
                                               "one scratch image of the renderer."),
                                46);
    h->SetPath(0, line(5000.0), context);
    const Cache& cache = Cache::Get(context);
    const IRect r = cache.Rect;
    // Wider than one scratch image of 2048 and narrower than two, so the text needs exactly two
    // columns and has one seam.
    ASSERT_GT(r.width(), 2048);
    ASSERT_LT(r.width(), 4096);
    RectList changed;
    h->RenderToPlane(ISize(6000, 400), IPoint(), context, &changed);
    EXPECT_EQ(changed.boundingRect(), r);
    EXPECT_EQ(threadScratchImage(ISize(1, 1), false).width(), 2048) << "so two tile columns";
    const QImage expected = oneDraw(cache, r.size(), QBrush(QColor(200, 40, 10)), Qt::NoPen);
    // Equal alpha over the whole rectangle means the seam neither drops, doubles nor shifts any
    // coverage.
    EXPECT_EQ(alphaOf(h->Plane, r), imageAlpha(expected));
    std::vector<uint8_t> red(std::size_t(r.width()) * r.height());
    // Read as tightly packed rows, so index i means the same pixel here and in the alpha buffer.
    getData(*h->Plane.channel(ChannelRed), r, red.data(), unsigned(r.width()), 1);
    const std::vector<uint8_t> alpha = alphaOf(h->Plane, r);
    std::size_t solid = 0;
    for (std::size_t i = 0; i < red.size(); ++i) {
        // Only fully covered pixels are held to the exact fill colour; antialiased edges are left
        // out.
        if (alpha[i] == 255) {
            ++solid;
            ASSERT_EQ(red[i], 200) << i;
        }
    }
    // Without a count the loop would also pass on a plane with no solid pixel.
    EXPECT_GT(solid, 1000u);
}

TEST(TextOnPathLayer, UnreachedTilesAreClearedAndReported)
{
    NameMapTriple context;
    Holder::ptr_t h = paintable(QStringLiteral("AB"), 30);
    // Puts the B about 4500 to the right of the A, so the tile from 2048 to 4096 has no glyph in
    // it.
    h->LetterSpacing = 4500;
    h->SetPath(0, line(6000.0), context);
    const IRect r = Cache::Get(context).Rect;
    ASSERT_GT(r.width(), 4096);
    // The first render gives the plane its size; the second is the one under test.
    h->RenderToPlane(ISize(7000, 400), IPoint(), context, nullptr);
    // Full alpha everywhere, so whatever the next render fails to clear stands out.
    h->Plane.channelForWrite(ChannelAlpha)->fillRectMax(IRect(IPoint(), h->Plane.size()));
    RectList changed;
    h->RenderToPlane(ISize(7000, 400), IPoint(), context, &changed);
    const IRect middle(2048, 0, 4096, r.height());
    // Starts as the middle tile and loses each reported rectangle; it ends up empty only if the
    // reports together cover the tile, in however many pieces.
    RectList unreported;
    unreported.unite(middle);
    for (const IRect& c : changed)
        unreported.subtract(c);
    EXPECT_TRUE(unreported.isEmpty()) << "the unpainted tile counts as changed";
    const std::vector<uint8_t> alpha = alphaOf(h->Plane, middle);
    EXPECT_EQ(*std::max_element(alpha.begin(), alpha.end()), 0) << "cleared, not painted";
    const std::vector<uint8_t> right = alphaOf(h->Plane, IRect(r.right, 0, h->Plane.width(), r.height()));
    // The plane may end exactly where the text does. The strip is then empty, and the largest
    // element of an empty range must not be read.
    if (!right.empty()) {
        EXPECT_EQ(*std::max_element(right.begin(), right.end()), 0) << "the plane beyond the text";
    }
}

TEST(TextOnPathLayer, AGradientFillWithAnOutlinePaintsTheMasksApart)
{
    NameMapTriple context;
    Holder::ptr_t h = paintable(QStringLiteral("Grad"), 40);
    h->Style.FillMode = ShapeStyle::GradientFillMode;
    h->Style.PenEnabled = 1;
    h->Style.PenWidth = 3;
    h->Style.PenJoinStyle = Qt::RoundJoin;
    h->Style.PenColor = ColorExchange(QColor(0, 0, 255));
    h->SetPath(0, line(400.0), context);
    h->RenderToPlane(ISize(500, 300), IPoint(), context, nullptr);
    const Cache& cache = Cache::Get(context);
    // The render leaves the outline's mask in a fill cache of the same context, apart from the
    // holder's plane, so it can be looked at alone.
    const PixelPlane& stroke = Private::sShapesLayerFillCache::Get(context).StrokePlane;
    ASSERT_NE(stroke.channel(ChannelAlpha), nullptr);
    // Only alpha is compared, so the colour does not matter; width, join and miter limit do, as
    // they shape the mask.
    QPen white(Qt::white);
    white.setWidth(3);
    white.setJoinStyle(Qt::RoundJoin);
    white.setMiterLimit(2.0);
    // Drawn without a brush: coverage of the glyphs' insides in the stroke plane would make the
    // masks differ.
    const QImage outline = oneDraw(cache, cache.Rect.size(), Qt::NoBrush, white);
    EXPECT_EQ(alphaOf(stroke, cache.Rect), imageAlpha(outline)) << "the outline's own mask";
    const std::vector<uint8_t> alpha = alphaOf(h->Plane, cache.Rect);
    EXPECT_GT(*std::max_element(alpha.begin(), alpha.end()), 0);
}

TEST(TextOnPathLayer, PenWidthsBelowTwoAreOneWide)
{
    std::vector<std::vector<uint8_t>> planes;
    // A width of 0 is a cosmetic pen to Qt and a negative one is invalid, yet both must come out
    // like a width of 1.
    for (int width : {0, 1, -3}) {
        NameMapTriple context;
        Holder::ptr_t h = paintable(QStringLiteral("Pen"), 30);
        // Without a fill the plane's alpha is that of the outline alone.
        h->Style.FillMode = ShapeStyle::NoFill;
        h->Style.PenEnabled = 1;
        h->Style.PenWidth = width;
        h->SetPath(0, line(300.0), context);
        h->RenderToPlane(ISize(400, 200), IPoint(), context, nullptr);
        planes.push_back(alphaOf(h->Plane, IRect(IPoint(), h->Plane.size())));
        // Drawn at the size of the plane, not of the text, so the pixels around the text are
        // compared as well.
        const QImage one = oneDraw(Cache::Get(context), h->Plane.size(), Qt::NoBrush, QPen(Qt::black, 1));
        EXPECT_EQ(planes.back(), imageAlpha(one)) << width;
    }
    EXPECT_EQ(planes[0], planes[1]);
}

TEST(TextOnPathLayer, NothingToPaintClearsThePlane)
{
    NameMapTriple context;
    Holder::ptr_t h = paintable(QStringLiteral("gone"));
    h->SetPath(0, line(300.0), context);
    h->RenderToPlane(ISize(400, 200), IPoint(), context, nullptr);
    const ISize size = h->Plane.size();
    // Changed without a Sync: the render reads the opacity from the holder itself and finds
    // nothing to paint.
    h->Style.GradientFill.Opacity = 0;
    RectList changed;
    h->RenderToPlane(ISize(400, 200), IPoint(), context, &changed);
    // The plane is emptied but keeps its size, and the change is reported as one rectangle over
    // all of it.
    EXPECT_EQ(h->Plane.size(), size);
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0], IRect(IPoint(), size));
    const std::vector<uint8_t> alpha = alphaOf(h->Plane, IRect(IPoint(), size));
    EXPECT_EQ(*std::max_element(alpha.begin(), alpha.end()), 0);
}

TEST(TextOnPathLayer, AnOversizedTextRectangleIsNotRenderedAndClearsThePlane)
{
    // Letters spread along a long path: their bounding box is the plane they ask for.
    const struct {
        // The first case is a single column more than 4096 x 4096, or 2^24 pixels. The second has
        // far fewer pixels but a side one past 65536. The area of the third, 4.9 billion, does not
        // fit into 32 bits, so a product taken there would come out too small.
        int width, height;
    } cases[] = {{4097, 4096}, {65537, 64}, {70000, 70000}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.width);
        NameMapTriple context;
        Holder::ptr_t h = paintable(QStringLiteral("far"));
        h->Style.FillMode = ShapeStyle::GradientFillMode;
        h->SetPath(0, line(300.0), context);
        // An ordinary render first, so that the plane has a size to keep and glyphs to lose.
        h->RenderToPlane(ISize(400, 200), IPoint(), context, nullptr);
        const ISize size = h->Plane.size();
        // Stands in for letters spread far apart, without laying out such a text.
        Cache::Get(context).Rect = IRect(0, 0, c.width, c.height);
        RectList changed;
        h->RenderToPlane(ISize(400, 200), IPoint(), context, &changed);
        EXPECT_EQ(h->Plane.size(), size) << "no plane of the rectangle's size";
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0], IRect(IPoint(), size));
        const std::vector<uint8_t> alpha = alphaOf(h->Plane, IRect(IPoint(), size));
        EXPECT_EQ(*std::max_element(alpha.begin(), alpha.end()), 0) << "the last render's glyphs are gone";
    }
}

// Returns a layer on a holder whose path is already set; the caller takes ownership of the raw
// pointer. The position is synced before the render, because the render is given the layer's
// position.
TextOnPathLayer* makeLayer(const Holder::ptr_t& data, NameMapTriple& context)
{
    auto* layer = new TextOnPathLayer;
    layer->SetData(data);
    data->SyncLayerPosition(*layer, context);
    data->RenderToPlane(ISize(800, 600), layer->Position(), context, nullptr);
    return layer;
}

TEST(TextOnPathLayer, TransformScalesTheFontOrSetsTheResolution)
{
    const struct {
        const char* name;
        // Only the size of the vertical scale counts: 0.15 of 10 points is 1.5 and becomes 2,
        // while -1 leaves 10. If the context has a resolution, that is taken over and the points
        // stay, even at a scale of 2.
        double sy;
        double dpi; // 0: no value
        bool shared;
        int points;
        double resolution;
    } cases[] = {
        {"0.15 of 10 points", 0.15, 0, true, 2, 72},    {"0.1 of 10 points", 0.1, 0, false, 1, 72},
        {"a flip changes nothing", -1.0, 0, true, 10, 72}, {"3 times", 3.0, 0, false, 30, 72},
        {"a resolution on a private holder", 1.0, 144, false, 10, 144},
        {"a resolution on a shared holder", 2.0, 144, true, 10, 144},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NameMapTriple context;
        Holder::ptr_t data = paintable(QStringLiteral("Scaled text"), 10);
        data->SetPath(0, line(600.0), context);
        Layer::ptr_t owner(makeLayer(data, context));
        auto& layer = static_cast<TextOnPathLayer&>(*owner);
        // The clone refers to the same holder, which makes it shared; otherwise the pointer stays
        // null and the layer is the holder's only owner.
        Layer::ptr_t sharing(c.shared ? layer.Clone() : nullptr);
        const int before = data->TextRect(context, true).width();
        if (c.dpi > 0)
            *static_cast<double*>(context.GetValueBuffer(QStringLiteral("DPI"), 1, true)) = c.dpi;
        LayerGeometry target;
        target.scale = DPoint(1.0, c.sy);
        target.SetRect(IPoint(), ISize(100, 50));
        // Kept only to compare addresses afterwards.
        const Holder* old = data.get();
        // Gives up the test's own reference. With it the holder would count as shared in every
        // row, and the rows for a private holder would test nothing.
        data.reset();
        layer.Transform(layer, target, ISize(800, 600), &context, 0, nullptr);
        Holder& now = *layer.Data();
        EXPECT_EQ(now.FontPointSize, c.points);
        EXPECT_EQ(now.DpiY, c.resolution);
        // A shared holder must be copied before it is changed, or the clone would change with it.
        // The flip changes nothing and so makes no copy.
        EXPECT_EQ(&now != old, c.shared && (c.sy != -1.0 || c.dpi > 0)) << "copied only when shared";
        if (c.sy == -1.0) {
            continue;
        }
        const int after = now.TextRect(context, true).width();
        // The expected growth in width: 30 points at 72 dpi give 3, and 10 points at 144 dpi give
        // 2.
        const double ratio = double(c.points) * c.resolution / (10.0 * 72.0);
        // Glyph widths do not scale evenly at sizes of one or two points, hence the wide tolerance
        // with a fixed part.
        EXPECT_NEAR(double(after) / before, ratio, 0.25 * ratio + 0.1) << "laid out again";
        EXPECT_EQ(now.NeedsRender, 0) << "rendered again";
    }
}

TEST(TextOnPathLayer, LayerSlotsAndPosition)
{
    NameMapTriple context;
    Holder::ptr_t data = paintable(QStringLiteral("Placed"), 20);
    data->SetPath(0, {QPointF(150, 240), QPointF(500, 200)}, context);
    Layer::ptr_t owner(makeLayer(data, context));
    auto& layer = static_cast<TextOnPathLayer&>(*owner);
    EXPECT_EQ(layer.Kind(), 7);
    EXPECT_EQ(layer.Capabilities(), 22u);
    EXPECT_EQ(layer.CreateUI(nullptr), nullptr);
    EXPECT_EQ(layer.objectName(), QStringLiteral("TextOnPathLayer"));
    const Cache& cache = Cache::Get(context);
    EXPECT_EQ(layer.Position(), cache.Origin);
    // SyncLayerPosition has taken over the origin of the layout by now and left this at 0.
    EXPECT_EQ(cache.OriginFromLayout, 0);
    EXPECT_GT(layer.Position().x, 140);
    EXPECT_GT(layer.Position().y, 150);

    // A margin that appears after the layout moves the layer out by it.
    const IPoint before = layer.Position();
    data->Style.PenEnabled = 1;
    data->Style.PenWidth = 2;
    data->Style.PenJoinStyle = Qt::BevelJoin;
    // The style was written straight into the holder, so the cache has to hear of it before the
    // position is synced.
    Cache::Get(context).Sync(*data, Cache::SyncStyle, context);
    data->SyncLayerPosition(layer, context);
    // A bevel join at 20 points needs a margin of 10. The layer moves up and left by it, while the
    // text moves right and down by it inside the plane, so the glyphs stay put in the document.
    EXPECT_EQ(layer.Position(), before - IPoint(10, 10));
    EXPECT_EQ(Cache::Get(context).Rect.topLeft(), IPoint(0, 0));
    EXPECT_EQ(data->TextRect(context, false).topLeft(), IPoint(10, 10));

    const std::uint32_t flags = layer.Flags();
    const DataChannel* alpha = data->Plane.channel(ChannelAlpha);
    layer.Move(IPoint(10, -5), ISize(800, 600), &context, 0);
    // The move of (10, -5) comes on top of the margin's (-10, -10), which makes (0, -15) in all.
    EXPECT_EQ(layer.Position(), before - IPoint(0, 15));
    EXPECT_EQ(layer.Flags(), flags);
    // The same channel object as before: moving the layer does not render it again.
    EXPECT_EQ(data->Plane.channel(ChannelAlpha), alpha);

    DocumentData d16;
    d16.SetSize(ISize(800, 600));
    d16.SetChannelSet(kRgba);
    d16.SetDataType(TypeU16);
    const IRect all(IPoint(), data->Plane.size());
    // Read before Validate, which exchanges the 8-bit channels for 16-bit ones.
    const std::vector<uint8_t> alpha8 = alphaOf(data->Plane, all);
    // With true the plane keeps its 8 bits although the document has 16; only the call with false
    // converts it.
    layer.Validate(d16, true);
    EXPECT_EQ(layer.PixelPlane().channelType(0), TypeU8);
    layer.Validate(d16, false);
    ASSERT_EQ(layer.PixelPlane().channelType(0), TypeU16);
    std::vector<uint16_t> alpha16(alpha8.size());
    // The row step is in bytes, hence twice the width for 16-bit values.
    getData(*layer.PixelPlane().channel(ChannelAlpha), all, alpha16.data(), unsigned(all.width() * 2), 1);
    // Multiplying by 257 maps the full range onto the full range: 255 becomes 65535 and 128
    // becomes 32896.
    for (std::size_t i = 0; i < alpha8.size(); ++i)
        ASSERT_EQ(alpha16[i], alpha8[i] * 257) << i;

    // A layer without a holder must still answer, with empty bounds and an empty plane.
    TextOnPathLayer bare;
    bare.UpdateBounds(nullptr);
    EXPECT_TRUE(bare.Bounds().isEmpty());
    EXPECT_EQ(bare.PixelPlane().width(), 0);
}

// A text whose rectangle would reach past 2^29 from the document's origin is not placed: a path far
// out, or a start offset that carries the glyphs there, leaves an empty rectangle, the layer where
// it was and a cleared plane, as an empty text does. Just inside the limit the text is placed.
TEST(TextOnPathLayer, ATextBeyondThePlacementLimitIsNotPlaced)
{
    // 2^29 is 536,870,912, which a double holds exactly.
    const double limit = double(1 << 29);
    const struct {
        const char* name;
        double x, y;
        int start;
        bool placed;
    } cases[] = {
        {"a path at 1e300", 1e300, 100.0, 0, false},
        {"a path at -1e300 down", 100.0, -1e300, 0, false},
        {"a path at 2^30, where the layout's coordinates stop", double(1 << 30), 100.0, 0, false},
        {"a path just past the limit", limit, 100.0, 0, false},
        {"a start offset of two billion", 0.0, 100.0, 2000000000, false},
        {"a path just inside the limit", limit - 2000.0, limit - 2000.0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        NameMapTriple context;
        Holder::ptr_t data = paintable(QStringLiteral("Far"), 20);
        // Placed and rendered near the origin first, so there is a position that must stay and a
        // plane that must be cleared.
        data->SetPath(0, line(300.0), context);
        Layer::ptr_t owner(makeLayer(data, context));
        auto& layer = static_cast<TextOnPathLayer&>(*owner);
        const IPoint before = layer.Position();
        const ISize plane = data->Plane.size();
        ASSERT_GT(plane.width, 0);

        data->StartOffset = c.start;
        // The start offset needs its own Sync; SetPath then brings in the new points, and the
        // position is taken from both together.
        Cache::Get(context).Sync(*data, Cache::SyncLayout, context);
        data->SetPath(0, {QPointF(c.x, c.y), QPointF(c.x + 300.0, c.y)}, context);
        data->SyncLayerPosition(layer, context);
        RectList changed;
        data->RenderToPlane(ISize(800, 600), layer.Position(), context, &changed);
        const Cache& cache = Cache::Get(context);
        if (c.placed) {
            // The path lies 2000 inside the limit, and another 100 allows for the glyphs that rise
            // above the baseline.
            EXPECT_GT(layer.Position().x, int(limit) - 2100);
            EXPECT_GT(layer.Position().y, int(limit) - 2100);
            // Added in 64 bits, so that an overflow could not make a sum past the limit look
            // small.
            EXPECT_LE(int64_t(layer.Position().x) + cache.Rect.width(), int64_t(limit));
            EXPECT_FALSE(cache.Rect.isEmpty());
            const std::vector<uint8_t> alpha = alphaOf(data->Plane, cache.Rect);
            EXPECT_GT(*std::max_element(alpha.begin(), alpha.end()), 0) << "painted";
            continue;
        }
        // An unplaced text has no origin to offer, so the old position is kept instead of a
        // cut-off one.
        EXPECT_EQ(layer.Position(), before) << "the layer stays";
        EXPECT_TRUE(cache.Rect.isEmpty());
        EXPECT_EQ(data->Geometry(context, nullptr).rect.size(), ISize(0, 0));
        EXPECT_TRUE(data->TextRect(context, false).isEmpty());
        EXPECT_EQ(data->Plane.size(), plane);
        ASSERT_EQ(changed.size(), 1u);
        EXPECT_EQ(changed[0], IRect(IPoint(), plane));
        const std::vector<uint8_t> alpha = alphaOf(data->Plane, IRect(IPoint(), plane));
        EXPECT_EQ(*std::max_element(alpha.begin(), alpha.end()), 0) << "the plane is cleared";
    }
}

// An outline that appears after the layout widens the rectangle by its margin: past the limit the
// text is not placed, and once the outline goes it is placed where it was.
TEST(TextOnPathLayer, AMarginThatCarriesTheTextPastTheLimitUnplacesItUntilItGoes)
{
    // Eight pixels short of the limit: room for the bare text, but not for a margin of 20.
    const double edge = double(1 << 29) - 8.0;
    NameMapTriple context;
    Holder::ptr_t data = paintable(QStringLiteral("Edge"), 40);
    data->SetPath(0, {QPointF(edge - 400.0, 1000.0), QPointF(edge + 400.0, 1000.0)}, context);
    data->Alignment = 2;
    // The path is 800 long and the text is aligned to its end; moved back by 400, it ends at the
    // path's middle, which is x = edge.
    data->StartOffset = -400;
    Cache::Get(context).Sync(*data, Cache::SyncLayout, context);
    Layer::ptr_t owner(makeLayer(data, context));
    auto& layer = static_cast<TextOnPathLayer&>(*owner);
    const IPoint placed = layer.Position();
    const IRect rect = Cache::Get(context).Rect;
    ASSERT_FALSE(rect.isEmpty());
    ASSERT_GT(int64_t(placed.x) + rect.width(), int64_t(edge) - 100) << "the text ends near the limit";

    data->Style.PenEnabled = 1;
    data->Style.PenWidth = 4;
    // At 40 points a bevel join needs a margin of 20, which carries the right side about 12 past
    // the limit.
    data->Style.PenJoinStyle = Qt::BevelJoin;
    Cache::Get(context).Sync(*data, Cache::SyncStyle, context);
    data->SyncLayerPosition(layer, context);
    // Not moved out by the margin, as a placed text would be: the position is that of the last
    // placement.
    EXPECT_EQ(layer.Position(), placed);
    EXPECT_TRUE(Cache::Get(context).Rect.isEmpty());
    RectList changed;
    data->RenderToPlane(ISize(800, 600), layer.Position(), context, &changed);
    const std::vector<uint8_t> alpha = alphaOf(data->Plane, IRect(IPoint(), data->Plane.size()));
    EXPECT_EQ(*std::max_element(alpha.begin(), alpha.end()), 0);

    data->Style.PenEnabled = 0;
    // The style sync alone brings the text back; the path is not set again and no layout option
    // has changed.
    Cache::Get(context).Sync(*data, Cache::SyncStyle, context);
    data->SyncLayerPosition(layer, context);
    EXPECT_EQ(layer.Position(), placed);
    // The same rectangle as at first: the margin has left nothing behind in the cache.
    EXPECT_EQ(Cache::Get(context).Rect, rect);
}

} // namespace
