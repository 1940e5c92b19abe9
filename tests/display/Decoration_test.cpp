// Decorations and their shapes: flags, bounds, the 8-pixel damage rectangle, repaint requests,
// hit tests in image units, the pie's tessellation and the area's outline corners; and the shapes
// drawn in a real viewport under an X display, read back against their screen coordinates.

#include "display/Decoration.h"
#include "display/FastViewport.h"
#include "support/GLFixture.h"

#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::GPU;

namespace {

// Two pi rounded to float and widened to double, so slightly more than the double value
// 6.283185307179586.
constexpr double TwoPi = 6.2831854820251465;

// Records the argument of every Repaint signal, true for a full repaint. The lambda holds the
// address of this object, so a Spy must not be moved and has to be alive whenever the decoration
// emits.
struct Spy {
    explicit Spy(Decoration& d)
    {
        QObject::connect(&d, &Decoration::Repaint, [this](bool full) { calls.push_back(full); });
    }
    std::vector<bool> calls;
};

using vftest::region;
using vftest::translation;

} // namespace

TEST(Decoration, NewDecorationDrawsNothing)
{
    Decoration d;
    EXPECT_EQ(d.Flags(), 0x68u);
    RectList damage;
    int requests = 0;
    // The damage calculation works without a viewport, which lets the tests up to the drawing
    // fixture run without a GL context.
    EXPECT_FALSE(d.UpdateDamage(nullptr, damage, IRect(0, 0, 100, 100), false, &requests));
    EXPECT_TRUE(damage.isEmpty());
    EXPECT_FALSE(d.IntersectsRegion(region(IRect(0, 0, 100, 100))));
    EXPECT_TRUE(d.HitTest(DPoint(1, 1), false).empty());
}

TEST(Decoration, InitThenAreaStaysHiddenUntilShown)
{
    Decoration d;
    d.SetConnected(true);
    // The second argument is the visibility of the decoration as a whole. It is separate from the
    // visible flag of each shape, so the area added below stays hidden although it is itself
    // visible.
    d.Init(2, false, 4, 1.0f);
    EXPECT_EQ(d.Flags(), 0x62u); // the connected bit is lost
    EXPECT_EQ(d.Layer(), 4);
    d.AddArea(false, true, 1, 0, 0, 9, 9);
    d.UpdateBounds();
    // Areas are given by their first and last pixel, while bounds are half-open: pixels 0 to 9
    // give 0 to 10.
    EXPECT_EQ(d.ShapeBounds(), DRect(0, 0, 10, 10));
    EXPECT_FALSE(d.Flags() & Decoration::HasVisibleShapes);
    RectList damage;
    int requests = 0;
    EXPECT_FALSE(d.UpdateDamage(nullptr, damage, IRect(0, 0, 100, 100), false, &requests));
    // Not connected: changes ask for no repaint.
    Spy spy(d);
    d.SetVisible(true);
    EXPECT_TRUE(spy.calls.empty());
    // SetVisible brings this flag up to date by itself; no second UpdateBounds is needed.
    EXPECT_TRUE(d.Flags() & Decoration::HasVisibleShapes);
    EXPECT_TRUE(d.UpdateDamage(nullptr, damage, IRect(0, 0, 100, 100), false, &requests));
    EXPECT_EQ(damage.boundingRect(), IRect(0, 0, 100, 100).intersected(IRect(-8, -8, 16, 16)));
}

TEST(Decoration, SharedIdsAndKinds)
{
    Decoration d;
    d.AddLine(true, 5, 0, 0, 10, 0);
    d.AddArea(true, true, 5, 20, 20, 29, 29);
    // The line has id 5 too and comes first, but SetArea passes over it and changes the area.
    // SetShapeVisible below does not look at the kind and stops at the first shape with the id.
    d.SetArea(5, false, 40, 40, 49, 49);
    auto* area = static_cast<cShapeArea*>(d.Shapes()[1].get());
    EXPECT_EQ(area->x1, 40);
    EXPECT_EQ(area->right, 50);
    EXPECT_EQ(area->filled, 0);
    d.SetShapeVisible(5, false);
    EXPECT_FALSE(d.Shapes()[0]->visible);
    EXPECT_TRUE(d.Shapes()[1]->visible);
    // Id 0 and unknown ids change nothing.
    d.SetLine(0, 1, 1, 2, 2);
    d.SetLine(6, 1, 1, 2, 2);
    EXPECT_EQ(static_cast<cShapeLine*>(d.Shapes()[0].get())->x2, 10);
}

TEST(Decoration, DamageRectangleOnTheEightPixelGrid)
{
    Decoration d;
    d.AddArea(true, true, 1, 0, 0, 9, 9);
    d.UpdateBounds();
    d.SetTransform(translation(100.5, 0));
    RectList damage;
    int requests = 0;
    ASSERT_TRUE(d.UpdateDamage(nullptr, damage, IRect(0, 0, 400, 300), false, &requests));
    // The bounds 100.5 to 110.5 round outward to 96 and 112. Vertically 0 to 10 becomes -8 to 16,
    // since an edge on a grid line moves a full step out. LastScreenRect keeps the -8; only the
    // damage is cut to the view.
    EXPECT_EQ(d.LastScreenRect(), IRect(96, -8, 112, 16));
    EXPECT_EQ(damage.boundingRect(), IRect(96, 0, 112, 16));
    // Moving unites the old and new rectangle once, then keeps only the new one.
    d.SetTransform(translation(150, 20));
    // With the first frame's damage gone, the old position can reach the list only through
    // LastScreenRect.
    damage.clear();
    ASSERT_TRUE(d.UpdateDamage(nullptr, damage, IRect(0, 0, 400, 300), false, &requests));
    EXPECT_EQ(damage.boundingRect(), IRect(96, 0, 168, 32));
    EXPECT_EQ(d.LastScreenRect(), IRect(144, 16, 168, 32));
    // Only animated shapes raise the request counter, and a plain area is not one.
    EXPECT_EQ(requests, 0);
}

TEST(Decoration, RepaintRequests)
{
    Decoration d;
    d.AddArea(true, true, 1, 0, 0, 9, 9);
    d.UpdateBounds();
    d.SetConnected(true);
    Spy spy(d);
    d.SetTransform(translation(10, 10));
    ASSERT_EQ(spy.calls, std::vector<bool>{false});
    RectList damage;
    int requests = 0;
    ASSERT_TRUE(d.UpdateDamage(nullptr, damage, IRect(0, 0, 400, 300), false, &requests));
    // This is the rectangle of the last UpdateDamage, 8 to 24 in both directions. The moves in the
    // batch below run no UpdateDamage, so hiding later has to hand in this rectangle and not the
    // one at (30, 10), which was never painted.
    const IRect last = d.LastScreenRect();

    // A batch asks once.
    spy.calls.clear();
    d.BeginUpdate();
    d.SetTransform(translation(20, 10));
    d.SetTransform(translation(30, 10));
    EXPECT_TRUE(spy.calls.empty());
    // The two moves are held back until here and come out as one request.
    d.EndUpdate();
    EXPECT_EQ(spy.calls, std::vector<bool>{false});

    // Hiding asks for a full repaint and hands in the last rectangle once.
    spy.calls.clear();
    d.SetVisible(false);
    EXPECT_EQ(spy.calls, std::vector<bool>{true});
    damage.clear();
    EXPECT_TRUE(d.UpdateDamage(nullptr, damage, IRect(0, 0, 400, 300), false, &requests));
    EXPECT_EQ(damage.boundingRect(), last);
    EXPECT_TRUE(d.LastScreenRect().isEmpty());
    damage.clear();
    // The last rectangle was emptied when it was handed in, so a hidden decoration adds nothing
    // from the second call on.
    EXPECT_FALSE(d.UpdateDamage(nullptr, damage, IRect(0, 0, 400, 300), false, &requests));

    // Init drops the connection: nothing is asked until it is connected again.
    d.Init(2, true, 0, 1.0f);
    d.AddArea(true, true, 1, 0, 0, 9, 9);
    d.UpdateBounds();
    spy.calls.clear();
    d.SetTransform(translation(5, 5));
    // Init made the decoration visible, so this is a real change and stays silent only because the
    // connection is gone.
    d.SetVisible(false);
    EXPECT_TRUE(spy.calls.empty());
}

TEST(DecoShapes, Bounds)
{
    Decoration d;
    const DPoint dots[] = {{0, 0}, {10, 5}};
    d.AddDots(dots, 2, true, 1);
    // Each dot covers one pixel and the bounds add half a pixel around it: the dot at 10 ends at
    // 10 + 1 + 0.5 = 11.5.
    EXPECT_EQ(d.Shapes()[0]->Bounds(), DRect(-0.5, -0.5, 11.5, 6.5));
    d.AddPie(DPoint(10, 10), false, true, 2, 5, 0, 0, TwoPi);
    const DRect pie = d.Shapes()[1]->Bounds();
    EXPECT_EQ(pie.y1, 10);
    // A pie squashed to no height keeps a height of 1e-5, so its bounds do not count as empty. The
    // constant is a float widened to double, and the exact comparison needs the same.
    EXPECT_EQ(pie.y2, 10 + double(1e-5f));
    d.AddLines(dots, 2, true, 3);
    d.SetLines(3, dots, 0);
    EXPECT_TRUE(d.Shapes()[2]->Bounds().isEmpty());
    d.SetShapeVisible(1, false);
    EXPECT_TRUE(d.Shapes()[0]->Bounds().isEmpty());
}

TEST(DecoShapes, PieSegmentsGrowWithTheRadius)
{
    struct Case {
        double radius;
        std::uint64_t segments;
    };
    // The count grows with the radius but stops at 250, which 600 and 5000 both reach.
    for (const Case& c : {Case{100, 102}, Case{1, 10}, Case{0.25, 6}, Case{600, 250}, Case{5000, 250}}) {
        Decoration d;
        d.AddPie(DPoint(0, 0), false, true, 1, c.radius, 1.0, 0, TwoPi);
        d.UpdateBounds();
        d.SetTransform(DAffineTransform());
        RectList damage;
        int requests = 0;
        // The ring is computed here, not in SetTransform, so this call has to come before
        // ringCount is read. The view is large enough to hold the pie of radius 5000.
        d.UpdateDamage(nullptr, damage, IRect(-10000, -10000, 10000, 10000), false, &requests);
        const auto* pie = static_cast<cShapePie*>(d.Shapes()[0].get());
        // The closed ring has one point more than it has segments.
        EXPECT_EQ(pie->ringCount, c.segments + 1) << c.radius;
    }
}

TEST(DecoShapes, AreaOutlineLiesOnTheLastPixels)
{
    Decoration d;
    d.AddArea(false, true, 1, 0, 0, 9, 9);
    d.UpdateBounds();
    d.SetTransform(DAffineTransform());
    RectList damage;
    int requests = 0;
    d.UpdateDamage(nullptr, damage, IRect(0, 0, 100, 100), false, &requests);
    const auto* area = static_cast<cShapeArea*>(d.Shapes()[0].get());
    // The outline runs through the last pixel, 9, and not through the half-open edge, 10. The
    // fifth corner repeats the first to close it.
    const float expected[5][2] = {{0, 0}, {9, 0}, {9, 9}, {0, 9}, {0, 0}};
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(area->screenCorners[std::size_t(i)].x, expected[i][0]) << i;
        EXPECT_EQ(area->screenCorners[std::size_t(i)].y, expected[i][1]) << i;
    }
}

TEST(DecoShapes, HitsInImageUnits)
{
    struct Case {
        double width;
        double distance;
        bool hit;
    };
    // The reach grows with the line width: 3.5 for width 1 and 4.75 for width 6, each tried just
    // inside and just outside.
    const Case cases[] = {{1, 3.5, true}, {1, 3.6, false}, {6, 4.75, true}, {6, 4.8, false}};
    for (const Case& c : cases) {
        Decoration d;
        // A positive-id area widens the bounds the screen point must lie in.
        d.AddArea(true, true, 1, -20, -20, 120, 20);
        // Only shapes with a negative id are reported by HitTest.
        d.AddLine(true, -1, 0, 0, 100, 0);
        d.Shapes()[1]->lineWidth = c.width;
        d.UpdateBounds();
        // Scaled by 2 on screen: the reach stays in image units.
        d.SetTransform(DAffineTransform(2, 0, 0, 0, 2, 0, 10, 10, 1));
        // The point maps back to (50, distance) in the image. A distance of 3.5 is 7 pixels on
        // screen and still hits, which a reach measured in screen pixels would miss.
        const auto ids = d.HitTest(DPoint(10 + 2 * 50, 10 + 2 * c.distance), false);
        EXPECT_EQ(!ids.empty(), c.hit) << c.width << " " << c.distance;
    }
}

TEST(DecoShapes, HitIdsAndPies)
{
    Decoration d;
    d.AddArea(true, true, 7, 0, 0, 9, 9);
    d.AddArea(true, true, -7, 0, 0, 9, 9);
    d.AddPie(DPoint(50, 50), false, true, -8, 20, 1.0, 0, TwoPi / 4);
    d.AddPie(DPoint(50, 50), false, true, -9, 20, 1.0, 0, TwoPi);
    d.UpdateBounds();
    d.SetTransform(DAffineTransform());
    EXPECT_EQ(d.HitTest(DPoint(5, 5), false), std::vector<int>{-7});
    // The quarter's chord lies between the centre and the arc.
    EXPECT_EQ(d.HitTest(DPoint(50, 50), false), std::vector<int>{-9});
    // The point is 12 right of and 12 above the centre. The quarter's chord runs from (70, 50) to
    // (50, 30), where the two offsets add up to 20; 24 lies beyond it, and the distance of about
    // 17 is still within the radius of 20.
    EXPECT_EQ(d.HitTest(DPoint(62, 38), false), (std::vector<int>{-8, -9}));
    EXPECT_EQ(d.HitTest(DPoint(50, 31), true), (std::vector<int>{-8, -9}));
    // The border of the area: within 3.5 of its last pixel row.
    EXPECT_EQ(d.HitTest(DPoint(5, 9.5), true), std::vector<int>{-7});
    // The nearest edge is 4 away, more than 3.5, so the border test misses although the area is
    // filled.
    EXPECT_TRUE(d.HitTest(DPoint(5, 5), true).empty());
}

namespace {

class DecorationDrawTest : public vftest::GLEffectsViewportTest {
protected:
    // One frame: damage, then the damage cleared and the decoration drawn into it.
    RectList frame(Decoration& d)
    {
        RectList damage;
        int requests = 0;
        d.UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, &requests);
        // UpdateDamage has to run first, because it also computes the screen coordinates that Draw
        // uses.
        if (d.IntersectsRegion(damage))
            d.Draw(viewport.get(), damage);
        return damage;
    }

    // Reads the whole view as 0xAARRGGBB values. OpenGL returns the bottom row first, so screen
    // row y is found at row 255 - y.
    std::vector<std::uint32_t> snapshot()
    {
        std::vector<std::uint32_t> all(256 * 256);
        vftest::GLCanvas::gl()->glReadPixels(0, 0, 256, 256, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                                             all.data());
        return all;
    }
};

} // namespace

TEST_F(DecorationDrawTest, ShapesLandOnTheirScreenCoordinates)
{
    viewport->RebuildEffectTextures();
    Decoration d;
    // A colour applies to the shapes added after it; those already added keep theirs.
    d.SetColor(QColor(255, 0, 0));
    d.AddArea(true, true, 1, 10, 10, 19, 19);
    d.SetColor(QColor(0, 255, 0));
    d.AddArea(false, true, 2, 30, 10, 39, 19);
    d.SetColor(QColor(0, 0, 255));
    d.AddLine(true, 3, 10, 40, 60, 40);
    const DPoint dots[] = {{70, 70}, {75, 72}};
    d.SetColor(QColor(255, 255, 0));
    d.AddDots(dots, 2, true, 4);
    d.SetColor(QColor(255, 0, 255));
    d.AddPie(DPoint(40, 100), true, true, 5, 10, 1.0, 0, TwoPi);
    d.UpdateBounds();
    d.SetTransform(translation(0.4, 0.4)); // rounded to whole screen pixels
    canvas->clear(0, 0, 0);
    frame(d);
    auto at = [&](int x, int y) { return canvas->pixel(x, y) & 0xFFFFFFu; };
    EXPECT_EQ(at(10, 10), 0xFF0000u);
    EXPECT_EQ(at(19, 19), 0xFF0000u);
    EXPECT_EQ(at(10, 15), 0xFF0000u); // the whole rectangle, not two triangles of it
    EXPECT_EQ(at(20, 20), 0u);
    EXPECT_EQ(at(39, 15), 0x00FF00u);
    EXPECT_EQ(at(30, 19), 0x00FF00u);
    EXPECT_EQ(at(35, 15), 0u);
    // Pixel 39 is the last column of the outline, so 40 must stay black.
    EXPECT_EQ(at(40, 15), 0u);
    EXPECT_EQ(at(35, 40), 0x0000FFu);
    EXPECT_EQ(at(35, 42), 0u);
    EXPECT_EQ(at(70, 70), 0xFFFF00u);
    EXPECT_EQ(at(75, 72), 0xFFFF00u);
    EXPECT_EQ(at(40, 100), 0xFF00FFu);
    EXPECT_EQ(at(40, 112), 0u);
}

TEST_F(DecorationDrawTest, PixelsOutsideTheDamageStayUnchanged)
{
    Decoration d;
    d.SetColor(QColor(255, 255, 255));
    d.AddArea(true, true, 1, 0, 0, 20, 12);
    d.AddLine(true, 2, 0, 30, 25, 45);
    d.UpdateBounds();
    d.SetTransform(translation(33, 41));
    canvas->clear(0, 0, 0);
    frame(d);
    ASSERT_EQ(canvas->pixel(33, 41) & 0xFFFFFFu, 0xFFFFFFu);
    for (const DAffineTransform& t :
         {translation(47.5, 60), translation(140, 90), DAffineTransform(2, 0, 0, 0, 2, 3, 5, 7, 1)}) {
        // Taken before the move, so it still shows the old position that the damage has to cover.
        const auto before = snapshot();
        d.SetTransform(t);
        // Repaint as the frame does: clear the damage, then draw the decoration into it.
        RectList damage;
        int requests = 0;
        d.UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, &requests);
        for (const IRect& r : damage) {
            EXPECT_EQ(r.left % 8, 0);
            EXPECT_EQ(r.top % 8, 0);
            EXPECT_EQ(r.right % 8, 0);
            EXPECT_EQ(r.bottom % 8, 0);
            vftest::GLCanvas::gl()->glEnable(GL_SCISSOR_TEST);
            // The scissor box counts y from the bottom of the view, hence 256 - r.bottom. It
            // limits the clear to this one rectangle.
            vftest::GLCanvas::gl()->glScissor(r.left, 256 - r.bottom, r.width(), r.height());
            canvas->clear(0, 0, 0);
            // Left enabled, the scissor would cut the following Draw down to the last rectangle.
            vftest::GLCanvas::gl()->glDisable(GL_SCISSOR_TEST);
        }
        d.Draw(viewport.get(), damage);
        const auto after = snapshot();
        for (int y = 0; y < 256; ++y)
            for (int x = 0; x < 256; ++x) {
                bool inside = false;
                for (const IRect& r : damage)
                    inside = inside || (x >= r.left && x < r.right && y >= r.top && y < r.bottom);
                const std::size_t i = std::size_t(255 - y) * 256 + std::size_t(x);
                if (!inside) {
                    ASSERT_EQ(after[i], before[i]) << x << "," << y;
                }
            }
        // The new drawing is complete: it matches the decoration drawn on a cleared view.
        RectList all;
        all.unite(IRect(0, 0, 256, 256));
        canvas->clear(0, 0, 0);
        d.Draw(viewport.get(), all);
        // The two images match only if the damage covered both positions. A part of the old
        // drawing left out would survive in after, and a part of the new one would be missing
        // there.
        EXPECT_EQ(snapshot(), after);
    }
}

TEST_F(DecorationDrawTest, DetachingReleasesTheDecorations)
{
    Decoration d;
    d.AddArea(true, true, 1, 0, 0, 9, 9);
    d.UpdateBounds();
    d.SetTransform(translation(10, 10));
    // The viewport holds a plain pointer to a local of this test, so the list is cleared below
    // before the decoration goes out of scope.
    viewport->Decorations().push_back(&d);
    frame(d);
    EXPECT_FALSE(d.LastScreenRect().isEmpty());
    // Detaching the widget resets every decoration in the list: its last rectangle is emptied and
    // its screen coordinates have to be computed again.
    viewport->SetGPUWidget(nullptr);
    EXPECT_TRUE(d.LastScreenRect().isEmpty());
    EXPECT_TRUE(d.Flags() & Decoration::ScreenCoordsStale);
    viewport->Decorations().clear();
    ASSERT_TRUE(canvas->begin());
}
