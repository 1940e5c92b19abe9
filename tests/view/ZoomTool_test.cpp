// The magnifier on a shown image window: clicks, the band and its fit, the Control hand, Alt,
// Escape and the bands that lie across or beside the image.

#include "support/QtPrint.h"
#include "view/ToolCalls.h"
#include "view/ZoomTool.h"

#include <gtest/gtest.h>

namespace {

using Zenfa::DPoint;
using Zenfa::IPoint;
using Zenfa::ISize;
using Zenfa::DataView::ZoomTool;
using Zenfa::GPU::Decoration;

// Puts the magnifier on a shown window with a 2000 x 1500 image at zoom 1, so that until a test
// zooms, distances in viewport and image pixels are the same.
class ZoomToolTest : public vftest::ToolWindowTest<ZoomTool> {
protected:
    void SetUp() override
    {
        vftest::ToolWindowTest<ZoomTool>::SetUp();
        // A fatal failure in the base SetUp does not stop this function by itself, so it is
        // checked before the window and tool are used.
        if (!HasFatalFailure())
            showWithTool(ISize(2000, 1500), 1.0);
    }
    bool bandShown() { return (tool->Band().Flags() & Decoration::Visible) != 0; }
    DPoint underPoint(IPoint p) const
    {
        return window->GetMasterViewport()->ViewportToImageF(DPoint(p.x, p.y));
    }
};

TEST_F(ZoomToolTest, ShortDragIsAClickAroundTheReleasePoint)
{
    const IPoint end(115, 110);
    // Taken before the click, because the zoom changes which image point lies under the cursor.
    const DPoint under = underPoint(end);
    ASSERT_TRUE(press(IPoint(100, 100)));
    EXPECT_TRUE(moveTo(IPoint(115, 110)));
    EXPECT_FALSE(bandShown()) << "below 20 pixels on both axes";
    EXPECT_TRUE(release(end));
    // The drag of 15 and 10 pixels counts as a click, which goes one zoom step up. The image point
    // under the release must stay there within half a pixel.
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 1.25);
    const DPoint at = window->GetMasterViewport()->ImageToViewport(under);
    EXPECT_NEAR(at.x, end.x, 0.5);
    EXPECT_NEAR(at.y, end.y, 0.5);
}

TEST_F(ZoomToolTest, BandFillsTheViewOnRelease)
{
    ASSERT_TRUE(press(IPoint(100, 100)));
    moveTo(IPoint(120, 105));
    ASSERT_TRUE(bandShown()) << "20 pixels along one axis show the band";
    EXPECT_TRUE(window->GetMasterViewport()->IsConnected(&tool->Band()));
    EXPECT_EQ(tool->Band().DrawMode(), 8u) << "the band's own blend, not the plain colour mode";
    EXPECT_EQ(tool->Band().Layer(), 4);
    EXPECT_EQ(tool->Band().Color(), QColor(Qt::white));
    moveTo(IPoint(300, 200));
    const Zenfa::DRect band = tool->Band().GetBoundingRect();
    EXPECT_EQ(band.x1, 100);
    EXPECT_EQ(band.y1, 100);
    EXPECT_EQ(band.x2, 300);
    EXPECT_EQ(band.y2, 200);
    // The band's corner in the image, read while the old zoom still applies; after the release the
    // same viewport point shows another place.
    const DPoint corner = underPoint(IPoint(100, 100));
    release(IPoint(300, 200));
    EXPECT_FALSE(bandShown());
    // 200 x 100 of a 400 x 300 view at zoom 1: the width decides, zoom 2.
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 2.0);
    // The new pivot is the band's centre. At zoom 1 the 200 x 100 band is as large in the image,
    // so the centre lies 100 and 50 from its corner.
    EXPECT_NEAR(window->GetImagePivot().x, corner.x + 100, 1.0);
    EXPECT_NEAR(window->GetImagePivot().y, corner.y + 50, 1.0);
    EXPECT_NE(window->DeferredUpdateTimer(), 0);
}

TEST_F(ZoomToolTest, BandsAcrossAndBesideTheImage)
{
    window->SetImageZoom(0.1, true);
    settle();
    // The 200 x 150 image sits in the middle of the 400 x 300 view.
    const Zenfa::DRect image =
        window->GetMasterViewport()->ImageRectToViewportF(Zenfa::DRect(0, 0, 2000, 1500));
    ASSERT_NEAR(image.x1, 100, 1);
    // Starts 50 pixels left of the image and ends 50 inside it. The outer half is cut off, and the
    // 500 x 500 rest would allow 400 / 500 = 0.8 by width but 0.6 by height.
    press(IPoint(int(image.x1) - 50, int(image.y1) + 10));
    moveTo(IPoint(int(image.x1) + 50, int(image.y1) + 60));
    release(IPoint(int(image.x1) + 50, int(image.y1) + 60));
    // Clipped to the image first: 50 x 50 on screen, 500 x 500 of the image, fitted to 300 high.
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 0.6);

    window->SetImagePivotZoom(DPoint(1000, 750), 0.1, true);
    settle();
    const DPoint pivot = window->GetImagePivot();
    // The image starts near (100, 75), so a band from 5 to 60 misses it on both axes although it
    // is large enough to be shown.
    press(IPoint(5, 5));
    moveTo(IPoint(60, 60));
    ASSERT_TRUE(bandShown());
    release(IPoint(60, 60));
    EXPECT_FALSE(bandShown());
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 0.1) << "a band beside the image zooms nowhere";
    EXPECT_EQ(window->GetImagePivot(), pivot);
}

TEST_F(ZoomToolTest, ControlPansUntilTheDragEnds)
{
    window->SetImageZoom(2.0, true);
    settle();
    ASSERT_TRUE(key(true, Qt::Key_Control));
    EXPECT_TRUE(tool->IsHand());
    const DPoint start = window->GetImagePivot();
    press(IPoint(100, 100));
    moveTo(IPoint(110, 100));
    // Control is let go in mid-drag. What the drag does was settled at the press, so the next move
    // still pans and draws no band.
    EXPECT_TRUE(key(false, Qt::Key_Control));
    moveTo(IPoint(120, 100));
    EXPECT_FALSE(bandShown());
    release(IPoint(130, 100));
    // 30 viewport pixels at zoom 2 are 15 image pixels, and the pivot moves against the drag.
    EXPECT_DOUBLE_EQ(window->GetImagePivot().x, start.x - 15) << "the pan went on to the release";
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 2.0);
    EXPECT_FALSE(tool->IsHand());
    press(IPoint(100, 100));
    release(IPoint(100, 100));
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 3.0) << "the next click zooms again";
}

TEST_F(ZoomToolTest, EscapeAndAlt)
{
    press(IPoint(100, 100));
    moveTo(IPoint(200, 200));
    ASSERT_TRUE(bandShown());
    EXPECT_TRUE(key(true, Qt::Key_Escape));
    EXPECT_FALSE(bandShown());
    // Escape has already ended the drag, so the release finds nothing to finish, is not taken by
    // the tool and leaves the zoom at 1.
    EXPECT_FALSE(release(IPoint(200, 200)));
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 1.0);

    key(true, Qt::Key_Control);
    EXPECT_FALSE(key(true, Qt::Key_Alt)) << "Alt while Control is held";
    EXPECT_FALSE(tool->IsZoomOut());
    key(false, Qt::Key_Control);

    // With Control up again Alt is accepted. The drag then counts as a click at its release and
    // goes one step down, from 1 to 0.66.
    ASSERT_TRUE(key(true, Qt::Key_Alt));
    press(IPoint(100, 100));
    EXPECT_FALSE(moveTo(IPoint(200, 200)));
    EXPECT_FALSE(bandShown()) << "an Alt drag draws nothing";
    release(IPoint(200, 200));
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 0.66);
    EXPECT_TRUE(key(false, Qt::Key_Alt));
}

} // namespace
