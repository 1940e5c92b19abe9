// The selection outline: tracing a mask once, laying its contours out in tiles for each view,
// the edge shift when zoomed in, the coarse polygons when zoomed out, the damage of a source
// change, and the marching ants drawn in a real viewport under an X display.

#include "colour/ProfileRegistry.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "display/SelectionDI.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/GLFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::GPU;
using namespace Zenfa::DataStorage;

namespace {

// A gray mask, 255 inside the rectangles, 0 elsewhere.
std::unique_ptr<DataPyramid> mask(ISize size, const std::vector<IRect>& selected, int type = TypeU8)
{
    return std::make_unique<DataPyramid>(vftest::maskPlane(size, selected, type));
}

using vftest::scaled;

// Lays 3 x 3 squares on a pitch of 8 pixels, twelve to a row, starting at (2, 2); i = 13 gives
// (10, 10, 13, 13). The gap of five pixels keeps neighbours apart, so each square is traced as a
// contour of its own. The mask has to be large enough: 120 squares fill ten rows and end at x =
// 93, y = 77.
std::vector<IRect> squares(int count)
{
    std::vector<IRect> r;
    for (int i = 0; i < count; ++i)
        r.push_back(IRect((i % 12) * 8 + 2, (i / 12) * 8 + 2, (i % 12) * 8 + 5, (i / 12) * 8 + 5));
    return r;
}

// The range starts inverted, so the first point sets both ends on each axis. With no points it
// stays inverted.
struct Extent {
    float x1 = 1e9f, y1 = 1e9f, x2 = -1e9f, y2 = -1e9f;
};

Extent extentOf(const std::vector<GLPoint>& points)
{
    Extent e;
    for (const GLPoint& p : points) {
        e.x1 = std::min(e.x1, p.x);
        e.y1 = std::min(e.y1, p.y);
        e.x2 = std::max(e.x2, p.x);
        e.y2 = std::max(e.y2, p.y);
    }
    return e;
}

} // namespace

TEST(SelectionOutline, OneRegionIsOneContourInOneStrip)
{
    auto p = mask(ISize(64, 64), {IRect(10, 10, 20, 20)});
    SelectionOutline outline;
    ASSERT_TRUE(outline.UpdateFromPyramid(*p));
    ASSERT_EQ(outline.Contours().size(), 1u);
    EXPECT_EQ(outline.Contours()[0].bounds, IRect(10, 10, 20, 20));
    EXPECT_EQ(outline.GetBounds(), DRect(10, 10, 20, 20));
    outline.Layout(IRect(0, 0, 64, 64), scaled(1));
    ASSERT_EQ(outline.Tiles().size(), 1u);
    const auto& tile = outline.Tiles()[0];
    EXPECT_EQ(tile.flags, 1u);
    // A lone contour goes into the strip point for point, and the segment list stays empty. The
    // strip and the segments are alternatives: the packed tiles further down fill the segments and
    // leave the strip empty.
    EXPECT_EQ(int(tile.strip.size()), outline.Contours()[0].count);
    EXPECT_TRUE(tile.segments.empty());
    EXPECT_EQ(tile.bounds, IRect(10, 10, 20, 20));
}

TEST(SelectionOutline, WideMaskIsConvertedBeforeTracing)
{
    auto p = mask(ISize(32, 32), {IRect(4, 4, 12, 9)}, TypeU16);
    SelectionOutline outline;
    ASSERT_TRUE(outline.UpdateFromPyramid(*p));
    ASSERT_EQ(outline.Contours().size(), 1u);
    EXPECT_EQ(outline.Contours()[0].bounds, IRect(4, 4, 12, 9));
}

TEST(SelectionOutline, EmptyMaskHasNoOutline)
{
    auto p = mask(ISize(32, 32), {});
    SelectionOutline outline;
    // The result tells whether there is an outline to show: a mask with nothing selected gives
    // false, no contours and empty bounds.
    EXPECT_FALSE(outline.UpdateFromPyramid(*p));
    EXPECT_TRUE(outline.Contours().empty());
    EXPECT_TRUE(outline.GetBounds().isEmpty());
}

TEST(SelectionOutline, ManyContoursArePackedIntoFiftyTiles)
{
    auto p = mask(ISize(100, 84), squares(120));
    SelectionOutline outline;
    ASSERT_TRUE(outline.UpdateFromPyramid(*p));
    ASSERT_EQ(outline.Contours().size(), 120u);
    outline.Layout(IRect(0, 0, 100, 84), scaled(1));
    // The tile count stays at 50 even though 120 contours do not divide evenly among them. Three
    // contours per tile use up tiles 0 to 39, and the last ten remain as empty entries with flags
    // 0, so code that walks the tiles has to check the flag.
    ASSERT_EQ(outline.Tiles().size(), 50u);
    for (int j = 0; j < 50; ++j) {
        const auto& tile = outline.Tiles()[std::size_t(j)];
        EXPECT_TRUE(tile.strip.empty());
        if (j < 40) {
            EXPECT_EQ(tile.flags, 1u) << j;
            // Three closed squares of side 3 as separate segments.
            std::size_t pairs = 0;
            // A contour's count includes the closing point that repeats the first one, so it has
            // count - 1 edges. Separate segments store both ends of each edge, hence the factor of
            // two.
            for (int c = 3 * j; c < 3 * j + 3; ++c)
                pairs += std::size_t(outline.Contours()[std::size_t(c)].count - 1) * 2;
            EXPECT_EQ(tile.segments.size(), pairs) << j;
            EXPECT_FALSE(tile.bounds.isEmpty());
        } else {
            EXPECT_EQ(tile.flags, 0u) << j;
            EXPECT_TRUE(tile.segments.empty()) << j;
            EXPECT_TRUE(tile.bounds.isEmpty()) << j;
        }
    }
    // Only the contours that meet the visible rectangle are laid out.
    outline.Layout(IRect(0, 0, 10, 10), scaled(1));
    // Rectangles exclude their right and bottom edges. The square at (2, 2) meets the 10 x 10
    // view, while its neighbours begin at x = 10 or y = 10 and just miss it. One contour is left,
    // so tile 0 is used and tile 1 is not.
    EXPECT_EQ(outline.Tiles()[0].flags, 1u);
    EXPECT_EQ(outline.Tiles()[1].flags, 0u);
}

TEST(SelectionOutline, ZoomShiftsTheFlaggedEdges)
{
    auto p = mask(ISize(64, 64), {IRect(10, 10, 20, 20)});
    SelectionOutline outline;
    ASSERT_TRUE(outline.UpdateFromPyramid(*p));
    outline.Layout(IRect(0, 0, 64, 64), scaled(1));
    Extent e = extentOf(outline.Tiles()[0].strip);
    EXPECT_EQ(e.x1, 10.0f);
    EXPECT_EQ(e.y1, 10.0f);
    // Contour points name boundary pixels, not the edges between them: the selection ends at 20
    // exclusive, so its last pixel is 19.
    EXPECT_EQ(e.x2, 19.0f);
    EXPECT_EQ(e.y2, 19.0f);
    // At 4 the right and bottom boundary pixels move by 0.75 image pixels: 3 screen pixels.
    outline.Layout(IRect(0, 0, 64, 64), scaled(4));
    e = extentOf(outline.Tiles()[0].strip);
    EXPECT_EQ(e.x1, 40.0f);
    EXPECT_EQ(e.y1, 40.0f);
    // Image pixel 19 covers screen pixels 76 to 79 at this zoom. Without the shift the line would
    // run at 19 * 4 = 76, inside the selection; adding 3 puts it on the last covered pixel, 79.
    EXPECT_EQ(e.x2, 79.0f);
    EXPECT_EQ(e.y2, 79.0f);
    // Every shifted point sits 3 screen pixels off the grid, and so does the point after it.
    const auto& strip = outline.Tiles()[0].strip;
    const auto& points = outline.FullPoints();
    const int start = outline.Contours()[0].start;
    // The shift of a point depends on its own flag and on that of the point before it, so that
    // both ends of a flagged edge move together. The first point has no predecessor in the strip
    // and starts without a carry.
    bool carryX = false;
    for (std::size_t i = 0; i < strip.size(); ++i) {
        const ContourPoint& cp = points[std::size_t(start) + i];
        // The low two bits are compared as a whole, so a value of 3 does not count as an edge that
        // moves in x.
        const bool xEdge = (cp.flags & 3u) == 1u;
        const float expected = float(cp.x * 4) + ((xEdge || carryX) ? 3.0f : 0.0f);
        EXPECT_EQ(strip[i].x, expected) << i;
        carryX = xEdge;
    }
}

TEST(SelectionOutline, ZoomOutUsesCoarsePolygonsWithoutTracingAgain)
{
    // A triangle with a staircase edge: many corners, which the polygons thin out.
    std::vector<IRect> columns;
    for (int i = 0; i < 120; ++i)
        columns.push_back(IRect(10 + i, 10, 11 + i, 11 + i));
    // The columns touch and merge into one triangle that ends at x = 130. This rectangle starts at
    // 160, so the mask has two contours, and the coarse level must keep both.
    columns.push_back(IRect(160, 20, 190, 190));
    auto p = mask(ISize(200, 200), columns);
    SelectionOutline outline;
    ASSERT_TRUE(outline.UpdateFromPyramid(*p));
    EXPECT_EQ(outline.Traces(), 1);
    outline.Layout(IRect(0, 0, 200, 200), scaled(1));
    const std::size_t fullStrip = outline.Tiles()[0].strip.size();
    outline.Layout(IRect(0, 0, 200, 200), scaled(0.25));
    EXPECT_EQ(outline.Detail(), 1);
    ASSERT_EQ(outline.Contours().size(), 2u);
    EXPECT_LT(outline.Tiles()[0].strip.size(), fullStrip);
    // The mask is unchanged, so this call succeeds without tracing. Going back to scale 1 restores
    // the full strip from the stored points, and the trace count is still 1 at the end.
    EXPECT_TRUE(outline.UpdateFromPyramid(*p));
    outline.Layout(IRect(0, 0, 200, 200), scaled(1));
    EXPECT_EQ(outline.Detail(), 0);
    EXPECT_EQ(outline.Tiles()[0].strip.size(), fullStrip);
    EXPECT_EQ(outline.Traces(), 1);
}

TEST(SelectionOutline, SameViewKeepsTheTiles)
{
    auto p = mask(ISize(64, 64), {IRect(10, 10, 20, 20)});
    SelectionOutline outline;
    ASSERT_TRUE(outline.UpdateFromPyramid(*p));
    outline.Layout(IRect(0, 0, 64, 64), scaled(2, 5.2, 7));
    // An unchanged data pointer shows that the second layout left the strip alone instead of
    // rebuilding it with equal contents.
    const GLPoint* before = outline.Tiles()[0].strip.data();
    // The origin is compared rounded: 5.4 is still 5.
    outline.Layout(IRect(0, 0, 64, 64), scaled(2, 5.4, 7));
    EXPECT_EQ(outline.Tiles()[0].strip.data(), before);
    // Rounding applies to the comparison, not to the points: they were placed with the origin 5.2
    // and keep it while the view is at 5.4.
    EXPECT_EQ(outline.Tiles()[0].strip[0].x, float(2 * outline.FullPoints()[1].x + 5.2));
}

namespace {

class SelectionDITest : public vftest::GLViewportTest {
protected:
    // Puts a stub base image and the selection into the viewport. The base item goes in first, and
    // the zoom and pivot are set after UpdateBaseImage(), once the image size is known.
    SelectionDI* selection(DataPyramid* base, DataPyramid* maskPyramid, DPoint offset = DPoint(0, 0))
    {
        // A minimal base image item so that the viewport knows the image size.
        viewport->Sources().push_back(new vftest::StubDrawItem(base, GraySet));
        auto* item = new SelectionDI(viewport.get(), maskPyramid, offset);
        viewport->Sources().push_back(item);
        viewport->UpdateBaseImage();
        // Scale 1 around the middle of the 256 x 256 images used here makes image and viewport
        // coordinates coincide. The tests rely on this when they compare damage and canvas pixels
        // directly with the mask rectangles.
        viewport->SetImageZoom(DPoint(128, 128), DPoint(1, 1), false);
        viewport->SetImagePivot(DPoint(128, 128), false);
        return item;
    }
};

RectList everything()
{
    return vftest::region(IRect(0, 0, 256, 256));
}

} // namespace

TEST_F(SelectionDITest, KindAndAmountAreFixed)
{
    auto m = mask(ISize(256, 256), {IRect(40, 40, 100, 90)});
    SelectionDI* item = selection(m.get(), m.get());
    // Both setters get values that differ from the fixed ones, so the getters below show that the
    // calls have no effect.
    item->SetKind(KindBaseImage);
    item->SetAmount(0.25f);
    EXPECT_EQ(item->GetKind(), KindSelection);
    EXPECT_EQ(item->GetAmount(), 1.0f);
    EXPECT_TRUE(item->IsProfileIndependent());
    EXPECT_FALSE(item->HasGPUData());
    EXPECT_EQ(item->GetChannels(), GraySet);
}

TEST_F(SelectionDITest, DamageFollowsTheOutlineAndASourceChange)
{
    auto m = mask(ISize(256, 256), {IRect(40, 40, 100, 90)});
    SelectionDI* item = selection(m.get(), m.get());
    // Until the first UpdateDamage() has traced the mask, the item is busy and meets no region,
    // not even the whole view.
    EXPECT_TRUE(item->IsBusy());
    EXPECT_FALSE(item->IntersectsRegion(everything()));
    RectList damage;
    int requests = 0;
    ASSERT_TRUE(item->UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, &requests));
    EXPECT_EQ(requests, 1);
    EXPECT_FALSE(item->IsBusy());
    // Once the outline is laid out, even an empty region counts as a hit: the answer follows from
    // the outline being shown, not from the region passed in.
    EXPECT_TRUE(item->IntersectsRegion(RectList()));
    EXPECT_EQ(damage.boundingRect(), IRect(40, 40, 100, 90));
    EXPECT_EQ(item->Outline().Traces(), 1);
    EXPECT_EQ(viewport->GetOutlineBounds(), DRect(40, 40, 100, 90));

    // Every frame damages the tiles again while the outline is on screen.
    damage.clear();
    ASSERT_TRUE(item->UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, &requests));
    // The counter belongs to the caller and is added to, never reset: one animation request per
    // call while the outline is visible. The trace count stays at 1, so repeating the damage does
    // not cost a new trace.
    EXPECT_EQ(requests, 2);
    EXPECT_EQ(item->Outline().Traces(), 1);

    // A source change hands the old tiles in once and traces again.
    item->SourceUpdated(3);
    // The viewport's outline bounds are cleared by the notification itself, before the next
    // UpdateDamage().
    EXPECT_TRUE(viewport->GetOutlineBounds().isEmpty());
    RectList old;
    EXPECT_TRUE(item->Outline().TakeDamage(old, IRect(0, 0, 256, 256)));
    EXPECT_EQ(old.boundingRect(), IRect(40, 40, 100, 90));
    // Taking the damage consumes it, so a second call finds nothing and returns false.
    EXPECT_FALSE(item->Outline().TakeDamage(old, IRect(0, 0, 256, 256)));
    damage.clear();
    ASSERT_TRUE(item->UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, &requests));
    EXPECT_EQ(item->Outline().Traces(), 2);
}

TEST_F(SelectionDITest, HiddenItemReportsOnlyPendingDamage)
{
    auto m = mask(ISize(256, 256), {IRect(40, 40, 100, 90)});
    SelectionDI* item = selection(m.get(), m.get());
    RectList damage;
    int requests = 0;
    ASSERT_TRUE(item->UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, &requests));
    item->SetVisible(false);
    EXPECT_FALSE(item->IntersectsRegion(everything()));
    damage.clear();
    // A hidden item with nothing pending returns false, adds no damage and withdraws its bounds
    // from the viewport.
    EXPECT_FALSE(item->UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, &requests));
    EXPECT_TRUE(damage.isEmpty());
    EXPECT_TRUE(viewport->GetOutlineBounds().isEmpty());
    item->SourceRecreated(4);
    // The source change turns the tiles laid out while the item was visible into pending damage,
    // which is handed over even though the item is hidden. No animation is requested for it, so
    // the counter stays at 1.
    EXPECT_TRUE(item->UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, &requests));
    EXPECT_EQ(damage.boundingRect(), IRect(40, 40, 100, 90));
    EXPECT_EQ(requests, 1);
}

TEST_F(SelectionDITest, DashesMarchWithTheAnimationTime)
{
    auto m = mask(ISize(256, 256), {IRect(40, 40, 200, 200)});
    SelectionDI* item = selection(m.get(), m.get());
    viewport->RebuildEffectTextures();
    RectList damage;
    int requests = 0;
    ASSERT_TRUE(item->UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, &requests));
    ASSERT_TRUE(item->IntersectsRegion(damage));

    // Draws one frame at the given time and returns 120 pixels of the top edge, away from the
    // corners. The canvas is cleared to gray first, so leftovers of an earlier frame cannot pass
    // for dashes, and alpha is masked off before comparing.
    auto frame = [&](std::int64_t time) {
        canvas->widget.SetAnimationTime(time);
        canvas->clear(0.5f, 0.5f, 0.5f);
        item->Draw(viewport.get(), damage);
        std::vector<std::uint32_t> top;
        for (int x = 60; x < 180; ++x)
            top.push_back(canvas->pixel(x, 40) & 0xFFFFFFu);
        return top;
    };
    const auto first = frame(0);
    const auto again = frame(0);
    const auto later = frame(32 * 40);
    // Equal times give equal pixels, so the dashes depend on the animation time and not on how
    // many frames were drawn. The later time, 1280, must not be a whole number of dash periods, or
    // the pattern would look the same again.
    EXPECT_EQ(first, again);
    EXPECT_NE(first, later);
    // Only the outline's pixels are drawn: white and black dashes on the top edge, nothing inside.
    EXPECT_NE(std::count(first.begin(), first.end(), 0xFFFFFFu), 0);
    EXPECT_NE(std::count(first.begin(), first.end(), 0x000000u), 0);
    canvas->clear(0.5f, 0.5f, 0.5f);
    item->Draw(viewport.get(), damage);
    // The clear value 0.5 is stored as 0x80. The two samples lie inside the selection and ten
    // pixels above its top edge.
    EXPECT_EQ(canvas->pixel(120, 120) & 0xFFFFFFu, 0x808080u) << std::hex << canvas->pixel(120, 120);
    EXPECT_EQ(canvas->pixel(120, 30) & 0xFFFFFFu, 0x808080u) << std::hex << canvas->pixel(120, 30);
}
