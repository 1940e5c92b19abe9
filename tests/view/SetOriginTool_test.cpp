// The ruler origin tool: where a release puts the origin with and without Control, the edges of
// the viewport, the read-out in the rulers' units, the cross-hair that follows the pointer and the
// keys, and the inverting cross-hair on the screen.

#include "display/DecoShapes.h"
#include "view/CornerWidget.h"
#include "view/ImageWindowFixture.h"
#include "view/MouseInfoPanel.h"
#include "view/SetOriginTool.h"
#include "view/ViewOverlays.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <cmath>

namespace {

using Zenfa::DPoint;
using Zenfa::IPoint;
using Zenfa::ISize;
using Zenfa::DataView::SetOriginTool;
using Zenfa::DataView::ViewOverlays;

// The tests call the tool's handlers directly instead of sending Qt events, so positions are the
// master viewport's own pixels and the helpers return the tool's accepted flag. The tool is
// reached through the window at each call, because a test may put a new window in place.
class OriginToolTest : public vftest::ImageWindowTest {
protected:
    void TearDown() override
    {
        // The window may be empty here; otherwise the tool has to be off it before the base class
        // tears down.
        if (window)
            window->SetTemporaryTool(nullptr);
        vftest::ImageWindowTest::TearDown();
    }
    ViewOverlays& overlays() const { return *window->GetOverlays(); }
    SetOriginTool& tool() const { return overlays().Corner()->OriginTool(); }

    // A 400 x 300 view of the image at the zoom around the image point, the tool started.
    void showAround(ISize image, double zoom, DPoint pivot)
    {
        // Area and image are set up once per window. On a later call the image argument is not
        // used and the view is only moved, so a test may show a plane of its own first.
        if (!window->GetGPUWidget()->isVisible()) {
            showWithArea(400, 300);
            showImage(window->GetMasterViewport(), image);
        }
        window->SetImagePivotZoom(pivot, zoom, false);
        vftest::processEventsUntil(5000, [&] { return window->DeferredUpdateTimer() == 0; });
        window->SetTemporaryTool(&tool());
    }
    // The viewport pixel over an image point; the view is chosen so that it is a whole pixel.
    IPoint over(DPoint image) const
    {
        // The pivot lies in the middle of the view, at viewport (200, 150). At zoom 10 around
        // (57.6, 123.2) that point is therefore pixel (200, 150). The product may come out as
        // 199.9999, so it is rounded; a plain cast would cut it to 199.
        const DPoint v = window->GetMasterViewport()->ImageToViewport(image);
        EXPECT_NEAR(v.x, std::round(v.x), 1e-9);
        EXPECT_NEAR(v.y, std::round(v.y), 1e-9);
        return IPoint(int(std::lround(v.x)), int(std::lround(v.y)));
    }

    bool press(IPoint p, Qt::MouseButton button = Qt::LeftButton)
    {
        bool accepted = false;
        tool().MousePress(p, button, Qt::NoModifier, button, &accepted, 0, nullptr);
        return accepted;
    }
    bool move(IPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        bool accepted = false;
        tool().MouseMove(p, Qt::LeftButton, modifiers, &accepted, 0, nullptr);
        return accepted;
    }
    bool release(IPoint p, Qt::KeyboardModifiers modifiers = Qt::NoModifier,
                 Qt::MouseButton button = Qt::LeftButton)
    {
        bool accepted = false;
        // At a release the button is up already: no button is held, and the separate argument
        // names the one that went up.
        tool().MouseRelease(p, Qt::NoButton, modifiers, button, &accepted, 0, nullptr);
        return accepted;
    }
    // The x of the vertical line and the y of the horizontal one.
    DPoint crossHair()
    {
        DPoint out;
        // Each line is parallel to an axis, so one end gives its position. Ids 1 and 2 mark the
        // vertical and the horizontal line; other ids are passed over.
        for (const auto& s : tool().CrossHair().Shapes()) {
            const auto& line = static_cast<const Zenfa::GPU::cShapeLine&>(*s);
            if (s->id == 1)
                out.x = line.x1;
            else if (s->id == 2)
                out.y = line.y1;
        }
        return out;
    }
};

TEST_F(OriginToolTest, AReleaseSetsTheOriginRoundedOrHeldToTens)
{
    struct Case {
        ISize image;
        DPoint point;
        Qt::KeyboardModifiers modifiers;
        IPoint expected;
    };
    // At zoom 10 every tenth of an image pixel is a whole viewport pixel; the small image lies
    // in the middle of the view, so points left of it are in the viewport too.
    for (const Case& c : {Case{ISize(3000, 3000), DPoint(57.6, 123.2), Qt::ControlModifier, IPoint(50, 120)},
                          Case{ISize(30, 20), DPoint(-3.7, 8), Qt::ControlModifier, IPoint(0, 0)},
                          Case{ISize(3000, 3000), DPoint(57.6, 123.2), Qt::NoModifier, IPoint(58, 123)},
                          Case{ISize(30, 20), DPoint(-3.7, 8), Qt::NoModifier, IPoint(-3, 8)}}) {
        SCOPED_TRACE(testing::Message() << c.point.x << "," << c.point.y << " " << int(c.modifiers));
        window = std::make_unique<Zenfa::DataView::ImageWindow>();
        pyramids.clear();
        // The large image is centred on the point itself. The small one is centred on its own
        // middle, which puts (-3.7, 8) at viewport (200 - 187, 150 - 20) = (13, 130), left of the
        // image but inside the view.
        showAround(c.image, 10, c.image.width > 100 ? c.point : DPoint(15, 10));
        overlays().SetSnapKinds(0);
        // (1, 1) is none of the expected origins, so a release that changed nothing would show.
        overlays().SetOrigin(IPoint(1, 1));
        const IPoint at = over(c.point);
        EXPECT_TRUE(press(at));
        EXPECT_TRUE(release(at, c.modifiers));
        EXPECT_EQ(overlays().GetOrigin(), c.expected);
        EXPECT_EQ(window->GetTemporaryTool(), nullptr) << "the release ends the tool";
        EXPECT_EQ(tool().ConnectedViewport(), 2);
        window->SetTemporaryTool(nullptr);
    }
}

TEST_F(OriginToolTest, TheLastColumnIsInsideAndTheWidthOutside)
{
    showAround(ISize(3000, 3000), 1, DPoint(1000, 1000));
    overlays().SetSnapKinds(0);
    press(IPoint(399, 150));
    release(IPoint(399, 150));
    const DPoint image = window->GetMasterViewport()->ViewportToImageF(DPoint(399, 150));
    EXPECT_EQ(overlays().GetOrigin(), IPoint(int(std::trunc(image.x + 0.5)), int(std::trunc(image.y + 0.5))));

    const IPoint before = overlays().GetOrigin();
    // The first release took the tool off the window, so it is set again.
    window->SetTemporaryTool(&tool());
    // The columns of a 400 wide view run from 0 to 399, so this is the first one outside.
    press(IPoint(400, 150));
    EXPECT_TRUE(release(IPoint(400, 150)));
    EXPECT_EQ(overlays().GetOrigin(), before);
    EXPECT_EQ(window->GetTemporaryTool(), nullptr) << "a release outside still ends the tool";
}

TEST_F(OriginToolTest, ReleasingAtTheCurrentOriginRepaintsNothing)
{
    showAround(ISize(3000, 3000), 1, DPoint(1000, 1000));
    overlays().SetSnapKinds(0);
    overlays().SetGridShown(true);
    const IPoint at(120, 80);
    const DPoint image = window->GetMasterViewport()->ViewportToImageF(DPoint(at.x, at.y));
    overlays().SetOrigin(IPoint(int(std::trunc(image.x + 0.5)), int(std::trunc(image.y + 0.5))));
    // The counts are read after SetOrigin, so that its own repaints are left out. From here on the
    // release works out the origin that is already set.
    const int repaints = overlays().RulerRepaints();
    const int grids = overlays().GridRebuilds();
    press(at);
    release(at);
    EXPECT_EQ(overlays().RulerRepaints(), repaints);
    EXPECT_EQ(overlays().GridRebuilds(), grids);
}

TEST_F(OriginToolTest, TheReadOutIsInTheRulersUnits)
{
    struct Case {
        int units;
        std::pair<double, double> resolution;
        QString x, y;
    };
    // 72 pixels at 72 per inch are 1 inch or 25.4 mm, and 144 are 2 inches or 50.8 mm. With 144
    // per inch down the image, the same 144 pixels are 1 inch, so each axis needs its own
    // resolution. Pixel units do not depend on it.
    for (const Case& c : {Case{2, {72, 72}, "25.4mm", "50.8mm"}, Case{2, {72, 144}, "25.4mm", "25.4mm"},
                          Case{0, {72, 72}, "72px", "144px"}, Case{1, {72, 72}, "1.000in", "2.000in"}}) {
        SCOPED_TRACE(c.units);
        showAround(ISize(1000, 1000), 1, DPoint(72, 144));
        overlays().SetRulerUnits(c.units);
        overlays().SetResolution(c.resolution);
        overlays().SetSnapKinds(0);
        press(over(DPoint(72, 144)));
        EXPECT_TRUE(move(over(DPoint(72, 144))));
        Zenfa::DataView::MouseInfoPanel* panel = overlays().GetInfoPanel(false);
        ASSERT_NE(panel, nullptr);
        EXPECT_TRUE(panel->isVisible());
        auto* label = qobject_cast<QLabel*>(panel->GetContent());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->text(),
                  QStringLiteral(
                      "<html><body><table><tr><td align=right>X: </td><td align=right>%1</td></tr><tr><td "
                      "align=right>Y: </td><td align=right>%2</td></tr></table></body></html>")
                      .arg(c.x, c.y));
        // A release outside the viewport ends the drag without moving the origin, so the next case
        // starts from the same one.
        release(IPoint(-5, -5));
        EXPECT_FALSE(panel->isVisible()) << "the release clears the panel";
    }
}

TEST_F(OriginToolTest, ThePanelSitsByThePointerInTheDrawingArea)
{
    showAround(ISize(1000, 1000), 1, DPoint(500, 500));
    // The tool is off while the split changes, since the window keeps its split mode as long as
    // the temporary hand is active. It is set again once the layout has settled.
    window->SetTemporaryTool(nullptr);
    window->SetSplitMode(3, 0);
    showImage(window->GetSlaveViewport(), ISize(1000, 1000));
    vftest::processEventsUntil(5000, [&] { return window->DeferredUpdateTimer() == 0; });
    window->SetTemporaryTool(&tool());
    // The master is the right-hand viewport; the tool's positions are its own.
    const Zenfa::IRect area = window->GetMasterViewport()->GetGeometry();
    ASSERT_GT(area.left, 0);
    press(IPoint(20, 30));
    move(IPoint(20, 30));
    Zenfa::DataView::MouseInfoPanel* panel = overlays().GetInfoPanel(false);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->pos(), panel->PlaceNear(QPoint(20 + area.left, 30 + area.top), -10));
}

TEST_F(OriginToolTest, TheCrossHairFollowsThePointerAndControlAtOnce)
{
    showAround(ISize(3000, 3000), 10, DPoint(57.6, 123.2));
    overlays().SetSnapKinds(0);
    const IPoint at = over(DPoint(57.6, 123.2));
    press(at);
    EXPECT_TRUE(tool().IsDragging());
    EXPECT_TRUE(tool().CrossHair().Flags() & Zenfa::GPU::Decoration::Visible);
    EXPECT_EQ(tool().ConnectedViewport(), 0);
    move(at);
    EXPECT_EQ(crossHair(), DPoint(at.x, at.y));
    bool accepted = false;
    // No pointer event comes with the key, so the tool has to work from the last position it saw:
    // (57.6, 123.2) is held to (50, 120), which is 76 and 32 viewport pixels back, at (124, 118).
    tool().KeyPress(Qt::Key_Control, Qt::ControlModifier, false, &accepted, 0);
    EXPECT_TRUE(accepted);
    const DPoint held = window->GetMasterViewport()->ImageToViewport(DPoint(50, 120));
    EXPECT_EQ(crossHair(), held);
    tool().KeyRelease(Qt::Key_Control, Qt::NoModifier, false, &accepted, 0);
    EXPECT_EQ(crossHair(), DPoint(at.x, at.y));
}

// A refused right press starts no drag, so the release after it is a stray one. Unlike a release
// that ends a drag, it leaves the tool on the window.
TEST_F(OriginToolTest, OtherButtonsAndStrayReleasesAreIgnored)
{
    showAround(ISize(3000, 3000), 1, DPoint(1000, 1000));
    overlays().SetOrigin(IPoint(3, 4));
    EXPECT_FALSE(press(IPoint(50, 50), Qt::RightButton));
    EXPECT_FALSE(tool().IsDragging());
    EXPECT_FALSE(release(IPoint(50, 50))) << "no press before it";
    EXPECT_EQ(overlays().GetOrigin(), IPoint(3, 4));
    EXPECT_EQ(window->GetTemporaryTool(), &tool());
    bool accepted = false;
    tool().KeyPress(Qt::Key_Control, Qt::ControlModifier, false, &accepted, 0);
    EXPECT_FALSE(accepted) << "keys count only during a drag";
}

TEST_F(OriginToolTest, SnappingPullsTheOriginOntoTheCanvasEdgeUnlessAltIsHeld)
{
    // With this pivot at zoom 1, viewport and image coordinates are equal. The snap kinds are left
    // as they are, so x = 3 goes to the edge at 0, and with Alt it stays 3.
    showAround(ISize(3000, 3000), 1, DPoint(200, 150));
    ASSERT_EQ(window->GetMasterViewport()->ImageToViewport(DPoint(0, 0)), DPoint(0, 0));
    press(IPoint(3, 100));
    release(IPoint(3, 100));
    EXPECT_EQ(overlays().GetOrigin().x, 0);
    window->SetTemporaryTool(&tool());
    press(IPoint(3, 100));
    release(IPoint(3, 100), Qt::AltModifier);
    EXPECT_EQ(overlays().GetOrigin().x, 3);
}

TEST_F(OriginToolTest, TheCrossHairInvertsWhatIsUnderIt)
{
    showWithArea(400, 300);
    showPlane(window->GetMasterViewport(),
              vftest::planeOf(ISize(400, 300), [](int, int) { return 0x0AC83Cu; }));
    // The drawing area is visible already, so showAround leaves the plane in place and sets just
    // the view and the tool.
    showAround(ISize(400, 300), 1, DPoint(200, 150));
    overlays().SetSnapKinds(0);
    press(IPoint(150, 100));
    move(IPoint(150, 100));
    vftest::processEventsUntil(300);
    const QImage drawing = vftest::readDrawing(*window->GetGPUWidget());
    // Each channel of (10, 200, 60) flips past the middle: dark ones turn full, light ones off.
    EXPECT_EQ(QColor(drawing.pixel(150, 40)), QColor(255, 0, 255));
    EXPECT_EQ(QColor(drawing.pixel(60, 100)), QColor(255, 0, 255));
    // Two columns beside the vertical line the plane must keep its colour. The samples before lie
    // on one line each, away from the crossing at (150, 100).
    EXPECT_EQ(QColor(drawing.pixel(152, 40)), QColor(0x0A, 0xC8, 0x3C));
}

} // namespace
