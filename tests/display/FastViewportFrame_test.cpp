// Frames of a fast viewport under an X display, driven directly (frame test, then paint) and read
// back from the widget's drawable: background clears, the image frame line and scissor, the damage
// masks, clippers, device pixels, and pyramids, selections and decorations end to end.

#include "colour/ProfileRegistry.h"
#include "display/ClipperItem.h"
#include "display/Decoration.h"
#include "display/DrawItem.h"
#include "display/DrawPrimitives.h"
#include "display/FastViewport.h"
#include "display/VirtualImage.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/GLFixture.h"

#include <gtest/gtest.h>

#include <QTimerEvent>

#include <memory>
#include <set>
#include <thread>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::GPU;
using namespace Zenfa::DataStorage;

namespace {

// Drives a viewport by hand on a GL canvas and compares both the frame it plans and the pixels it
// leaves with exact values. frame() runs TestPaint, keeps the damage and calls Paint only when a
// paint was asked for; settle() repeats that until nothing requests another frame, so that a test
// can then measure a single change. Many tests fill the canvas with green first, so a pixel still
// green is one the frame did not touch. Time comes from a variable the tests advance themselves,
// and at() reads the result in logical coordinates.
constexpr std::uint32_t Background = 0x888888;
constexpr std::uint32_t Green = 0x00FF00;

// A source item that paints one colour over a rectangle and reports the damage it is given.
class PaintItem : public vftest::StubDrawItem {
public:
    PaintItem(int kind, QColor colour, IRect fill) : kind(kind), colour(colour), fill(fill) {}

    // Hands over its damage once and clears it, so a test has to fill report again before each
    // frame in which the item should count as changed. The return value does not depend on whether
    // there was damage.
    bool UpdateDamage(FastViewport*, RectList& damage, const IRect&, bool, int*) override
    {
        damage.unite(report);
        report.clear();
        return shows;
    }
    bool IntersectsRegion(const RectList&) override { return true; }
    void Draw(FastViewport* viewport, const RectList&) override
    {
        ++draws;
        QOpenGLFunctions_1_3* gl = vftest::GLCanvas::gl();
        // Read during the draw, because the depth test and scissor are set up around the items and
        // may be off again once the frame is over.
        depthTestAtDraw = gl->glIsEnabled(GL_DEPTH_TEST);
        scissorAtDraw = gl->glIsEnabled(GL_SCISSOR_TEST);
        const GLPoint quad[4] = {{float(fill.left), float(fill.top)},
                                 {float(fill.right), float(fill.top)},
                                 {float(fill.right), float(fill.bottom)},
                                 {float(fill.left), float(fill.bottom)}};
        FillQuad(viewport->GetGPUWidget(), quad, colour);
    }
    ClipperItem* GetClipper() override { return clipper; }
    int GetKind() override { return kind; }
    void SetKind(int k) override { kind = k; }

    int kind;
    QColor colour;
    IRect fill;
    RectList report;
    bool shows = true;
    // Not owned; the test keeps the clipper alive for as long as the item is in use.
    ClipperItem* clipper = nullptr;
    int draws = 0;
    bool depthTestAtDraw = false;
    bool scissorAtDraw = false;
};

using vftest::patternPixel;
using vftest::region;
using vftest::translation;

PixelPlane pattern(ISize size)
{
    return vftest::patternPlane(size);
}

// Splits the tests between two processes: those with figures for one device pixel per logical
// pixel skip under a scale factor of 2, and the device pixel ratio test runs only there.
bool scaledProcess()
{
    return qgetenv("QT_SCALE_FACTOR") == "2";
}

// At namespace scope, so the clock lambda can read it without a capture and sees each change at
// once.
std::int64_t testNow = 0;

class FastViewportFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!vftest::glApplication())
            FAIL() << vftest::noDisplayMessage();
        testNow = 1000;
        SetViewportClock({[] { return testNow; }, [](int) {}});
        canvas = std::make_unique<vftest::GLCanvas>(400, 300);
        ASSERT_TRUE(canvas->ready());
        ASSERT_TRUE(canvas->begin());
        viewport = std::make_unique<FastViewport>();
        viewport->SetGeometry(IRect(0, 0, 400, 300));
        viewport->SetGPUWidget(&canvas->widget);
        viewport->show();
        ratio = canvas->widget.window()->devicePixelRatio();
    }
    void TearDown() override
    {
        if (viewport) {
            // Works on a copy, because Disconnect changes the list being walked. The caption's
            // decoration belongs to the viewport itself and stays. Decorations local to a test are
            // already destroyed here, so each test disconnects its own.
            for (Decoration* d : std::vector<Decoration*>(viewport->Decorations()))
                if (d != &viewport->CaptionDecoration())
                    viewport->Disconnect(d);
            for (DrawItemWO* item : std::vector<DrawItemWO*>(viewport->Sources()))
                if (item->GetSource())
                    viewport->DisconnectSource(item->GetSource());
        }
        if (canvas && canvas->widget.MakeCurrent()) {
            // Destroyed while the context is current, so that textures can still be released, and
            // before the canvas ends.
            viewport.reset();
            canvas->widget.DoneCurrent();
            canvas->end();
        }
        // Does nothing after the branch above; it covers the case where the context could not be
        // made current.
        viewport.reset();
        SetViewportClock({});
    }

    DataPyramid* base(ISize size)
    {
        // The fixture owns the pyramid, so the raw pointer returned stays valid until the fixture
        // goes, even after a disconnect.
        pyramids.push_back(std::make_unique<DataPyramid>(pattern(size)));
        viewport->ConnectSource(pyramids.back().get(), nullptr, KindBaseImage, 1, nullptr, 1.0f);
        return pyramids.back().get();
    }
    PaintItem* paintItem(int kind, QColor colour, IRect fill)
    {
        auto* item = new PaintItem(kind, colour, fill);
        // Bypasses ConnectSource and puts the item straight into the viewport's list.
        viewport->Sources().push_back(item);
        return item;
    }

    struct Counts {
        int paints = 0;
        int present = 0;
    };
    // One frame as the widget runs it for this viewport.
    Counts frame(bool force = false)
    {
        Counts c;
        viewport->TestPaint(force, &c.paints, &c.present);
        damage = viewport->FrameDamage(); // the paint consumes it
        if (c.paints)
            viewport->Paint();
        return c;
    }
    // Frames until nothing asks for another one (tiles all uploaded).
    void settle()
    {
        // The limit turns a viewport that keeps asking for frames into a test failure instead of a
        // hang.
        for (int i = 0; i < 100; ++i) {
            frame();
            if (viewport->RepaintRequests() == 0)
                return;
        }
        ADD_FAILURE() << "frames never settled";
    }
    // 0xRRGGBB at a logical point, read from the drawable in device pixels.
    std::uint32_t at(int x, int y)
    {
        // OpenGL counts rows from the bottom, so y is flipped in device pixels: at ratio 1 and
        // height 300, y = 0 reads row 299; at ratio 2, y = 20 reads row 600 - 1 - 40 = 559, the
        // upper row of that logical pixel.
        const int deviceHeight = canvas->h * ratio;
        std::uint32_t value = 0;
        QOpenGLFunctions_1_3* gl = vftest::GLCanvas::gl();
        gl->glPixelStorei(GL_PACK_ALIGNMENT, 4);
        gl->glReadPixels(x * ratio, deviceHeight - 1 - y * ratio, 1, 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                         &value);
        // Drops the alpha byte, so that expected values are plain 0xRRGGBB.
        return value & 0xFFFFFFu;
    }
    void fillCanvas(float r, float g, float b)
    {
        QOpenGLFunctions_1_3* gl = vftest::GLCanvas::gl();
        gl->glViewport(0, 0, canvas->w * ratio, canvas->h * ratio);
        canvas->clear(r, g, b);
    }
    // A single device pixel set to magenta.
    void mark(int x, int y)
    {
        QOpenGLFunctions_1_3* gl = vftest::GLCanvas::gl();
        // glClear ignores the viewport but obeys the scissor, which confines the magenta to the
        // marked spot. The test is switched off again so that it does not cut later clears.
        gl->glEnable(GL_SCISSOR_TEST);
        gl->glScissor(x * ratio, (canvas->h - 1 - y) * ratio, ratio, ratio);
        gl->glClearColor(1, 0, 1, 1);
        gl->glClear(GL_COLOR_BUFFER_BIT);
        gl->glDisable(GL_SCISSOR_TEST);
    }

    std::unique_ptr<vftest::GLCanvas> canvas;
    // Declared before viewport, so members are destroyed in the order that lets the pyramids
    // outlive it.
    std::vector<std::unique_ptr<DataPyramid>> pyramids;
    std::unique_ptr<FastViewport> viewport;
    int ratio = 1;
    RectList damage; // of the last frame
};

} // namespace

TEST_F(FastViewportFrameTest, BackgroundClearsFollowTheImageSize)
{
    if (scaledProcess())
        GTEST_SKIP() << "one device pixel per logical pixel";
    struct Case {
        ISize image;
        bool force;
        bool clearBackground;
        bool clearAll;
        bool navigator = false;
    };
    // The viewport is 400 x 300, or 120000 pixels, and a ninth of that is about 13333. The 10 x 10
    // image has 100 pixels and falls below it, 150 x 150 has 22500 and lies above, and 1000 x 800
    // covers the viewport.
    const Case cases[] = {
        // At most a ninth of the viewport: only the ring, even on a full repaint.
        {{10, 10}, true, true, false},
        {{10, 10}, false, true, false},
        // Larger but smaller than the viewport: everything on a full repaint, else the ring.
        {{150, 150}, true, true, true},
        {{150, 150}, false, true, false},
        // Covering the viewport: only a full repaint clears, and then everything.
        {{1000, 800}, true, true, true},
        {{1000, 800}, false, false, false},
        // The navigator clears its ring, or everything when covered, on every frame.
        {{150, 150}, false, true, false, true},
        {{1000, 800}, false, true, true, true},
    };
    for (const Case& c : cases) {
        // The object name alone switches the viewport between ordinary and navigator behaviour.
        viewport->setObjectName(c.navigator ? "NavigatorViewport" : "FastViewport");
        DataPyramid* p = base(c.image);
        // Uses up the frames a newly connected image asks for, so the next one shows the effect of
        // force alone.
        settle();
        frame(c.force);
        EXPECT_EQ(viewport->FrameClearsBackground(), c.clearBackground) << c.image.width << " " << c.force;
        EXPECT_EQ(viewport->FrameClearsAll(), c.clearAll) << c.image.width << " " << c.force;
        EXPECT_TRUE(viewport->FrameHasImage());
        // Leaves the viewport without an image, so the next case's image is its sole base.
        viewport->DisconnectSource(p);
    }
}

TEST_F(FastViewportFrameTest, SmallImageClearsItsRingDrawsAFrameAndScissorsTheItems)
{
    if (scaledProcess())
        GTEST_SKIP() << "one device pixel per logical pixel";
    base(ISize(10, 10));
    PaintItem* red = paintItem(KindPatternAlpha, QColor(255, 0, 0), IRect(0, 0, 400, 300));
    // One full repaint and then two ordinary frames, each over a fresh green canvas, show that the
    // ring is cleared whether or not a repaint is forced.
    for (bool force : {true, false, false}) {
        fillCanvas(0, 1, 0);
        // Without a full repaint the item's own damage, the whole image, is what gets drawn.
        red->report.unite(IRect(195, 145, 205, 155));
        const Counts c = frame(force);
        ASSERT_EQ(c.paints, 1);
        // The image is centred: (400 - 10) / 2 = 195 and (300 - 10) / 2 = 145.
        EXPECT_EQ(viewport->FrameImageRect(), IRect(195, 145, 205, 155));
        EXPECT_TRUE(viewport->FrameImageSmaller());
        EXPECT_FALSE(viewport->FrameClearsAll());
        ASSERT_EQ(viewport->FrameClearsGL().size(), 4u);
        for (const QRect& r : viewport->FrameClearsGL())
            EXPECT_NE(r, QRect(0, 0, 400, 300));
        // The ring around the image, in OpenGL rows from the bottom.
        EXPECT_EQ(viewport->FrameClearsGL()[0], QRect(0, 155, 400, 145));
        // The first rectangle, from OpenGL row 155 to 300, is the strip above the image on screen;
        // this last one, rows 0 to 145, is the strip below it.
        EXPECT_EQ(viewport->FrameClearsGL()[3], QRect(0, 0, 400, 145));
        EXPECT_EQ(at(100, 100), Background);
        EXPECT_EQ(at(399, 299), Background);
        // The black frame on the pixels around the image, the item only inside it.
        EXPECT_EQ(at(194, 150), 0u);
        EXPECT_EQ(at(205, 150), 0u);
        EXPECT_EQ(at(200, 144), 0u);
        EXPECT_EQ(at(200, 155), 0u);
        // The item fills the whole viewport with red, so red here and background at (190, 150)
        // show the scissor cutting it to the image.
        EXPECT_EQ(at(200, 150), 0xFF0000u);
        EXPECT_EQ(at(195, 145), 0xFF0000u);
        EXPECT_EQ(at(190, 150), Background);
        EXPECT_TRUE(red->scissorAtDraw);
    }
}

TEST_F(FastViewportFrameTest, CoveringImageClearsOnlyOnAFullRepaintAndMasksTheDamage)
{
    if (scaledProcess())
        GTEST_SKIP() << "one device pixel per logical pixel";
    base(ISize(1000, 800));
    PaintItem* red = paintItem(KindPatternAlpha, QColor(255, 0, 0), IRect(0, 0, 400, 300));
    red->shows = true;
    Counts c = frame(true);
    ASSERT_EQ(c.paints, 1);
    EXPECT_EQ(viewport->FrameClearsGL(), std::vector<QRect>{QRect(0, 0, 400, 300)});
    EXPECT_FALSE(red->depthTestAtDraw); // a cleared frame is not masked
    EXPECT_FALSE(red->scissorAtDraw);
    // Finishes pending tile uploads first; their damage would otherwise mix with the two
    // rectangles below.
    settle();

    fillCanvas(0, 1, 0);
    // Two separate 8 x 8 rectangles with a gap between them, to tell a mask of the exact region
    // from one of its bounding box.
    red->report.unite(IRect(8, 8, 16, 16));
    red->report.unite(IRect(40, 8, 48, 16));
    c = frame();
    ASSERT_EQ(c.paints, 1);
    EXPECT_FALSE(viewport->FrameClearsBackground());
    EXPECT_TRUE(viewport->FrameClearsGL().empty());
    EXPECT_TRUE(red->depthTestAtDraw);
    EXPECT_EQ(at(8, 8), 0xFF0000u);
    EXPECT_EQ(at(15, 15), 0xFF0000u);
    EXPECT_EQ(at(44, 12), 0xFF0000u);
    EXPECT_EQ(at(16, 16), Green);
    // Between the two rectangles but inside their common bounds, so green here shows that the mask
    // follows each rectangle by itself.
    EXPECT_EQ(at(30, 12), Green);
    EXPECT_EQ(at(200, 150), Green);
}

TEST_F(FastViewportFrameTest, NothingDamagedOnlyPresents)
{
    base(ISize(1000, 800));
    // Uploads all tiles, so the next frame has no reason of its own to paint.
    settle();
    Counts c = frame();
    EXPECT_EQ(c.paints, 0);
    // The viewport still takes part in presenting, although it paints nothing.
    EXPECT_EQ(c.present, 1);
    // No timer runs, as nothing shown here is animated.
    EXPECT_EQ(viewport->TimerId(), 0);

    // A hidden viewport takes no part at all, and keeps its full repaint for later.
    viewport->SetFullRepaint(true);
    viewport->hide();
    c = frame();
    EXPECT_EQ(c.paints, 0);
    EXPECT_EQ(c.present, 0);
    // The flag survives the skipped frame, so the repaint still happens once the viewport is shown
    // again.
    EXPECT_TRUE(viewport->FullRepaint());
}

TEST_F(FastViewportFrameTest, WithoutABaseImageEverythingIsClearedAndOnlyDecorationsDraw)
{
    if (scaledProcess())
        GTEST_SKIP() << "one device pixel per logical pixel";
    PaintItem* red = paintItem(KindPatternAlpha, QColor(255, 0, 0), IRect(0, 0, 400, 300));
    Decoration d;
    d.Init(2, true, 0, 1.0f);
    d.SetColor(QColor(0, 0, 255));
    d.AddArea(false, true, 1, 0, 0, 19, 9);
    d.UpdateBounds();
    d.SetTransform(translation(100, 50));
    viewport->Connect(&d, 1, nullptr);
    // The second pass shows that clearing everything is not limited to the first frame: without a
    // base image each frame damages the whole viewport.
    for (int i = 0; i < 2; ++i) {
        fillCanvas(0, 1, 0);
        const Counts c = frame();
        ASSERT_EQ(c.paints, 1);
        EXPECT_EQ(damage.boundingRect(), IRect(0, 0, 400, 300));
        EXPECT_TRUE(viewport->FrameClearsAll());
        EXPECT_FALSE(viewport->FrameHasImage());
        EXPECT_EQ(at(10, 10), Background);
        EXPECT_EQ(at(105, 50), 0x0000FFu);
        // Inside the decoration's rectangle, which starts at (100, 50): the edge at y = 50 is blue
        // and the interior keeps the background, so just the outline is drawn.
        EXPECT_EQ(at(105, 55), Background);
        EXPECT_EQ(at(125, 50), Background);
    }
    // The item covers the viewport and would have hidden the background, but without a base image
    // its Draw is not called.
    EXPECT_EQ(red->draws, 0);
    // d is a local, so it has to leave the viewport's list before it goes out of scope.
    viewport->Disconnect(&d);
}

TEST_F(FastViewportFrameTest, ViewportAwayFromTheOriginClearsItsFlippedRectangle)
{
    if (scaledProcess())
        GTEST_SKIP() << "one device pixel per logical pixel";
    viewport->SetGeometry(IRect(50, 40, 250, 190));
    fillCanvas(0, 1, 0);
    const Counts c = frame();
    ASSERT_EQ(c.paints, 1);
    // The bottom edge at y = 190 becomes OpenGL row 300 - 190 = 110; the size stays 200 x 150.
    EXPECT_EQ(viewport->FrameViewportGL(), QRect(50, 110, 200, 150));
    EXPECT_EQ(viewport->FrameClearsGL(), std::vector<QRect>{QRect(50, 110, 200, 150)});
    EXPECT_EQ(at(50, 40), Background);
    EXPECT_EQ(at(249, 189), Background);
    // These four probes lie one pixel outside the left, top, right and bottom edges; right and
    // bottom are exclusive, so 250 and 190 are already outside.
    EXPECT_EQ(at(49, 40), Green);
    EXPECT_EQ(at(50, 39), Green);
    EXPECT_EQ(at(250, 189), Green);
    EXPECT_EQ(at(249, 190), Green);
}

// Runs as its own ctest entry with QT_SCALE_FACTOR=2.
TEST_F(FastViewportFrameTest, DevicePixelRatioTwoScalesTheDeviceRectangles)
{
    if (!scaledProcess())
        GTEST_SKIP() << "needs QT_SCALE_FACTOR=2";
    ASSERT_EQ(ratio, 2);
    viewport->SetGeometry(IRect(10, 20, 110, 70));
    // Added before the base image, yet its red is expected on top, so the drawing order does not
    // simply follow the order of the source list.
    paintItem(KindPatternAlpha, QColor(255, 0, 0), IRect(0, 0, 10, 10));
    base(ISize(1000, 1000));
    settle();
    fillCanvas(0, 1, 0);
    const Counts c = frame(true);
    ASSERT_EQ(c.paints, 1);
    // (10, 20, 110, 70) is (20, 40, 220, 140) in device pixels; OpenGL rows from the bottom of 600.
    EXPECT_EQ(viewport->FrameViewportGL(), QRect(20, 460, 200, 100));
    EXPECT_EQ(viewport->FrameClearsGL(), std::vector<QRect>{QRect(20, 460, 200, 100)});
    // The projection stays in logical pixels: the item's (0, 0, 10, 10) covers logical (10, 20) to (20, 30).
    EXPECT_EQ(at(10, 20), 0xFF0000u);
    // The last logical pixel of the item, whose right and bottom edges at 20 and 30 are exclusive.
    EXPECT_EQ(at(19, 29), 0xFF0000u);
    EXPECT_NE(at(20, 30), 0xFF0000u);
    EXPECT_EQ(at(9, 20), Green);
    EXPECT_EQ(at(110, 69), Green);
}

TEST_F(FastViewportFrameTest, ClippersDecideWhetherAnItemIsDrawn)
{
    base(ISize(1000, 800));
    settle();
    struct Case {
        std::uint32_t flags;
        // Compared with the damage (8, 8, 16, 16): the area starting at 300 misses it, the one
        // from 0 to 20 contains it.
        DRect area;
        bool damaged;
        bool listed;
        bool clipped;
    };
    const Case cases[] = {
        {ClipperItem::Inclusive, DRect(300, 200, 310, 210), true, false, false}, // misses the damage
        {ClipperItem::Inclusive, DRect(0, 0, 20, 20), true, true, true},
        {0, DRect(300, 200, 310, 210), true, true, true},     // exclusive: masks wherever the item changed
        {0, DRect(300, 200, 310, 210), false, true, false},   // exclusive, nothing changed
        {ClipperItem::Inclusive, DRect(), true, true, false}, // an empty area does not clip
    };
    for (const Case& c : cases) {
        ClipperItem clipper;
        clipper.flags = c.flags | ClipperItem::MappedAreaStale;
        clipper.area = c.area;
        // Its fill is a single pixel because the test looks at the draw list, not at the drawing.
        PaintItem* item = paintItem(KindPatternAlpha, QColor(255, 0, 0), IRect(0, 0, 1, 1));
        item->clipper = &clipper;
        if (c.damaged)
            item->report.unite(IRect(8, 8, 16, 16));
        int paints = 0, present = 0;
        // Called directly instead of through frame(), because the draw list has to be read between
        // the test and the paint.
        viewport->TestPaint(false, &paints, &present);
        bool listed = false;
        for (const FastViewport::DrawEntry& e : viewport->FrameImageList())
            if (e.item == item) {
                listed = true;
                EXPECT_EQ(e.clipper == &clipper, c.clipped) << c.area.x1;
            }
        EXPECT_EQ(listed, c.listed) << c.area.x1;
        // Damage from an item that is not listed causes no paint, as the first case shows; a
        // listed item without damage causes none either.
        EXPECT_EQ(paints, c.listed && c.damaged ? 1 : 0) << c.area.x1;
        if (paints)
            viewport->Paint();
        // The item was pushed last, so it is the one removed. It leaves the list before it is
        // deleted, and both happen before the clipper it points to goes out of scope.
        viewport->Sources().pop_back();
        delete item;
    }
}

TEST_F(FastViewportFrameTest, ConnectedPyramidAppearsAndOneTileEditRedrawsOnlyItsDamage)
{
    if (scaledProcess())
        GTEST_SKIP() << "one device pixel per logical pixel";
    DataPyramid* p = base(ISize(300, 200));
    fillCanvas(0, 1, 0);
    settle();
    // Centred: (400 - 300) / 2 = 50 and (300 - 200) / 2 = 50. Image pixel (x, y) therefore shows
    // at (50 + x, 50 + y) throughout this test.
    ASSERT_EQ(viewport->FrameImageRect(), IRect(50, 50, 350, 250));
    for (IPoint q : {IPoint(0, 0), IPoint(7, 3), IPoint(150, 100), IPoint(299, 199), IPoint(200, 20)})
        EXPECT_EQ(at(50 + q.x, 50 + q.y), patternPixel(q.x, q.y)) << q.x << "," << q.y;
    EXPECT_EQ(at(20, 20), Background);

    // A new pyramid counts as changed all over until it first reports.
    p->flushUpdated();
    settle();
    // A marker outside the edited tile survives the next frame: the drawable keeps what it had.
    mark(300, 200);
    const std::uint8_t white[3] = {255, 255, 255};
    // Image pixels 10 to 20 appear at 60 to 70 in the viewport, inside the first tile.
    p->fill(region(IRect(10, 10, 20, 20)), white, PixelFormat(RgbSet, TypeU8));
    p->flushUpdated();
    const Counts c = frame();
    ASSERT_EQ(c.paints, 1);
    // The first 128 x 128 tile, shifted by the image's offset of 50.
    const IRect tile(50, 50, 50 + 128, 50 + 128);

    // Needed beside the next check, since empty damage would also count as lying inside the tile.
    EXPECT_FALSE(damage.isEmpty());
    EXPECT_EQ(damage.boundingRect().intersected(tile), damage.boundingRect());
    settle();
    EXPECT_EQ(at(65, 65), 0xFFFFFFu);
    // An unedited pixel of the same tile, which has to keep its pattern through the redraw.
    EXPECT_EQ(at(50 + 30, 50 + 30), patternPixel(30, 30));
    // The marker is at image pixel (250, 150), in another tile. A repaint of the whole image would
    // have replaced the magenta.
    EXPECT_EQ(at(300, 200), 0xFF00FFu);
}

TEST_F(FastViewportFrameTest, SelectionAntsMoveWithTheAnimationClock)
{
    if (scaledProcess())
        GTEST_SKIP() << "one device pixel per logical pixel";
    base(ISize(300, 200));
    pyramids.push_back(
        std::make_unique<DataPyramid>(GraySet, TypeU8, ISize(300, 200), Zenfa::CMM::cProfile::ptr_t()));
    DataPyramid* mask = pyramids.back().get();
    const std::uint8_t full = 255;
    // Shown at an offset of 50, so the selected area runs from (90, 90) to (290, 210) in the
    // viewport and the columns read below lie well within its top edge.
    mask->fill(region(IRect(40, 40, 240, 160)), &full, PixelFormat(GraySet, TypeU8));
    viewport->ConnectSource(mask, nullptr, KindSelection, 1, nullptr, 1.0f);
    frame();
    frame();
    // The outline asks for frames while it is shown.
    ASSERT_NE(viewport->TimerId(), 0);

    // The band around the outline's top edge, image row 40 at viewport row 90.
    auto row = [&] {
        std::vector<std::uint32_t> pixels;
        for (int y = 86; y < 95; ++y)
            for (int x = 100; x < 200; ++x)
                pixels.push_back(at(x, y));
        return pixels;
    };
    const std::vector<std::uint32_t> before = row();
    int white = 0, black = 0;
    for (std::uint32_t v : before) {
        // The comparison adds 1 or 0, so these count the pure white and pure black pixels.
        white += v == 0xFFFFFFu;
        black += v == 0u;
    }
    EXPECT_GT(white, 10); // stripes of both colours
    EXPECT_GT(black, 10);

    for (int tick = 0; tick < 3; ++tick) {
        testNow += 32;
        QTimerEvent e(viewport->TimerId());
        // Delivers the tick by hand, as the test runs no event loop. The clock has to move first,
        // or the tick would find no time passed.
        viewport->timerEvent(&e);
        ASSERT_TRUE(viewport->TickPending());
        // The pending tick alone is enough to cause a paint; no source reports damage here.
        const Counts c = frame();
        EXPECT_EQ(c.paints, 1);
    }
    EXPECT_EQ(viewport->AnimationTicks(), 3u);
    // Same band, same selection: just the passing of time can have changed the pixels.
    EXPECT_NE(row(), before);
    viewport->DisconnectSource(mask);
}

TEST_F(FastViewportFrameTest, MovedDecorationRepaintsOneRectangle)
{
    if (scaledProcess())
        GTEST_SKIP() << "one device pixel per logical pixel";
    base(ISize(1000, 800));
    Decoration d;
    d.Init(2, true, 0, 1.0f);
    d.SetColor(QColor(0, 0, 255));
    d.AddArea(false, true, 1, 0, 0, 19, 19);
    d.UpdateBounds();
    d.SetTransform(translation(100, 100));
    viewport->Connect(&d, 1, nullptr);
    // The decoration has to be drawn at its old place first, or there would be nothing to erase
    // there.
    settle();
    ASSERT_EQ(at(110, 100), 0x0000FFu);

    d.SetTransform(translation(130, 110));
    const Counts c = frame();
    ASSERT_EQ(c.paints, 1);
    EXPECT_EQ(damage.size(), 1u);
    const IRect r = damage[0];
    // One rectangle has to span the old place, which starts at x = 100, and the new one, whose
    // last column is 130 + 19 = 149, so its exclusive right edge is at least 150. A width under
    // 400 rules out a repaint of the full viewport.
    EXPECT_LE(r.left, 99);
    EXPECT_GE(r.right, 150);
    EXPECT_LT(r.width(), 400);
    // The old top edge shows the image again. A covering image starts at the viewport's origin, so
    // image and viewport coordinates agree here.
    EXPECT_EQ(at(110, 100), patternPixel(110, 100));
    EXPECT_EQ(at(140, 110), 0x0000FFu);
    viewport->Disconnect(&d);
}

TEST_F(FastViewportFrameTest, DisconnectingWithoutACurrentContextSkipsTheRelease)
{
    DataPyramid* first = base(ISize(300, 200));
    settle();
    DrawItemWO* item = viewport->FindSourceItem(first);
    // The release is skipped only if there is something to release, so the item must hold tiles
    // first.
    ASSERT_TRUE(item->HasGPUData());
    // Hidden but still holding its tiles; the disconnect runs where the widget refuses to be made
    // current, so the item goes without the release.
    viewport->SetSourceVisible(first, false, false);
    vftest::MessageCapture capture;
    std::thread other([&] { viewport->DisconnectSource(first); });
    // Joined at once, so the two threads never use the viewport at the same time.
    other.join();
    // The item leaves the list even though its textures could not be released.
    EXPECT_TRUE(viewport->Sources().empty());
    EXPECT_EQ(capture.texts("lib.dv", QtCriticalMsg),
              std::vector<QString>{"Attempt call GPU function from other thread\n"});
}

TEST_F(FastViewportFrameTest, HideShowAndDisconnectLeaveNoTexturesBehind)
{
    if (scaledProcess())
        GTEST_SKIP() << "one device pixel per logical pixel";
    enum Step { Hide, Show, Disconnect };
    // The disconnect comes last, first and in between, so the image's textures must go while the
    // widget is shown, before it is hidden, and while it is hidden.
    const std::vector<std::vector<Step>> orders = {
        {Hide, Show, Disconnect}, {Disconnect, Hide, Show}, {Hide, Disconnect, Show}};
    auto textures = [] {
        std::set<GLuint> names;
        QOpenGLFunctions_1_3* gl = vftest::GLCanvas::gl();
        // OpenGL has no call that lists its textures, so small names are probed one by one; this
        // relies on names being handed out from the low end.
        for (GLuint n = 1; n < 4096; ++n)
            if (gl->glIsTexture(n))
                names.insert(n);
        return names;
    };
    for (const auto& steps : orders) {
        ASSERT_TRUE(canvas->widget.MakeCurrent());
        // Taken anew for each order, so textures that exist for other reasons are not counted as
        // left behind.
        const std::set<GLuint> baseline = textures();
        DataPyramid* p = base(ISize(300, 200));
        settle();
        ASSERT_TRUE(viewport->FindSourceItem(p)->HasGPUData());
        // The steps start with no current context, so each has to make it current itself in order
        // to release anything.
        canvas->widget.DoneCurrent();
        for (Step s : steps) {
            if (s == Hide)
                canvas->widget.hide();
            if (s == Show)
                canvas->widget.show();
            if (s == Disconnect)
                viewport->DisconnectSource(p);
        }
        // glIsTexture needs a current context, and the steps may have left none.
        ASSERT_TRUE(canvas->widget.MakeCurrent());
        // The viewport's own pattern textures go with a cleanup; nothing else may stay.
        QMetaObject::invokeMethod(viewport.get(), "OnCleanupGPU", Q_ARG(bool, false));
        std::set<GLuint> left = textures();
        for (GLuint n : baseline)
            left.erase(n);
        EXPECT_TRUE(left.empty()) << left.size() << " textures left";
        canvas->widget.DoneCurrent();
    }
}

TEST_F(FastViewportFrameTest, CaptionDrawsOverTheImageWhereItIsPlaced)
{
    if (scaledProcess())
        GTEST_SKIP() << "one device pixel per logical pixel";
    // Exactly the viewport's size, so viewport pixel (x, y) shows image pixel (x, y) and any
    // difference comes from the caption.
    base(ISize(400, 300));
    fillCanvas(0, 1, 0);
    // The image is complete before the caption is set, so a tile still missing cannot pass for a
    // caption pixel.
    settle();
    viewport->SetCaption(QStringLiteral("Caption"));
    const int cw = viewport->CaptionPlane().width();
    const int ch = viewport->CaptionPlane().height();
    ASSERT_GT(cw, 0);
    ASSERT_GT(ch, 0);
    // Centred at the top, 2 pixels down (the default style).
    const int left = 200 - cw / 2;
    const int top = 2;
    settle();
    int changed = 0;
    // Scans 4 pixels beyond the caption on each side, clamped to the viewport, while changes are
    // accepted up to 1 pixel outside it.
    for (int y = 0; y < std::min(top + ch + 4, 300); ++y)
        for (int x = std::max(left - 4, 0); x < std::min(left + cw + 4, 400); ++x) {
            if (at(x, y) == patternPixel(x, y))
                continue;
            ++changed;
            EXPECT_TRUE(x >= left - 1 && x <= left + cw && y >= top - 1 && y <= top + ch)
                << "changed outside the caption at " << x << "," << y;
        }
    // More changed pixels than one row of the caption holds, so a stray line would not be enough.
    EXPECT_GT(changed, cw) << "the caption shows";

    // Hidden again, the image shows there once more.
    viewport->SetCaption(QString());
    settle();
    // Every third pixel in both directions is enough to notice leftover text and keeps the number
    // of read-backs down.
    for (int y = top; y < top + ch; y += 3)
        for (int x = left; x < left + cw; x += 3)
            EXPECT_EQ(at(x, y), patternPixel(x, y)) << x << "," << y;
}
