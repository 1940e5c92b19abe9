// The image window's layout: the viewports' places in the split modes, the divider, the size
// hint, the tab buttons and the captions.

#include "display/Decoration.h"
#include "view/ImageWindowFixture.h"
#include "view/ImageWindowLayout.h"
#include "view/ScrollBarsJoint.h"

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/StyleRegistry.h"
#include "support/StyleGallery.h"

#include <QPushButton>
#include <QScrollBar>

#include <gtest/gtest.h>

namespace {

using Zenfa::IRect;
using Zenfa::GPU::FastViewport;

// Gives the drawing area an exact size, changes the mode, divider position or swap through the
// window and its layout, and compares viewport rectangles, buttons, captions and painted pixels
// with values worked out by hand. An area 403 pixels wide leaves an even 400 for the two viewports
// beside the 3-pixel divider. The slave viewport does not exist until a split mode is set, so
// SetSplitMode comes before any use of it. Tests that change the application's style set Fusion
// again at their end.
class ImageWindowLayoutTest : public vftest::ImageWindowTest {
protected:
    // Asks the window at every call, because the style test replaces the window while it runs.
    Zenfa::DataView::ImageWindowLayout* layout() const { return window->GetLayout(); }
    // The rectangle is in drawing-area pixels with right and bottom exclusive: (0, 0, 200, h) is
    // 200 wide, and the divider starts at 200.
    IRect rectOf(FastViewport* v) const { return v->GetGeometry(); }
};

TEST_F(ImageWindowLayoutTest, SplitModeTwoPlacesSlaveDividerAndMaster)
{
    showWithArea(403, 200);
    window->SetSplitMode(2, 0);
    ASSERT_NE(window->GetSlaveViewport(), nullptr);
    const int h = 200;
    EXPECT_EQ(rectOf(window->GetSlaveViewport()), IRect(0, 0, 200, h));
    EXPECT_EQ(rectOf(pair()->GetSplitterViewport()), IRect(200, 0, 203, h));
    EXPECT_EQ(rectOf(window->GetMasterViewport()), IRect(203, 0, 403, h));

    // The position is the master's share of the 400 pixels left beside the divider: 0.3 x 400 =
    // 120 for the master and 280 for the slave on the left.
    layout()->SetDividerPosition(0.3);
    EXPECT_EQ(rectOf(window->GetSlaveViewport()).width(), 280);
    EXPECT_EQ(rectOf(window->GetMasterViewport()).width(), 120);

    // Swapping keeps the sizes on screen while the viewports change sides.
    window->SetSplitSwapped(true);
    // The left side stays 280 wide but now holds the master, so the master's share becomes 280 /
    // 400 = 0.7.
    EXPECT_NEAR(pair()->GetSplitPosition(), 0.7, 1e-12);
    EXPECT_EQ(rectOf(window->GetMasterViewport()), IRect(0, 0, 280, h));
    EXPECT_EQ(rectOf(window->GetSlaveViewport()), IRect(283, 0, 403, h));
}

TEST_F(ImageWindowLayoutTest, SideBySideIgnoresTheStoredPosition)
{
    showWithArea(403, 200);
    window->SetSplitMode(2, 0);
    // Stores an uneven position first. If mode 3 used it, the slave would be 280 wide instead of
    // 200.
    layout()->SetDividerPosition(0.3);
    window->SetSplitMode(3, 0);
    EXPECT_EQ(rectOf(window->GetSlaveViewport()), IRect(0, 0, 200, 200));
    EXPECT_EQ(rectOf(window->GetMasterViewport()), IRect(203, 0, 403, 200));
    // Above and below in direction 1.
    window->SetSplitMode(3, 1);
    // The 200 rows less the 3 of the divider leave 197, an odd number. The slave takes 99 and the
    // master 98.
    EXPECT_EQ(rectOf(window->GetSlaveViewport()), IRect(0, 0, 403, 99));
    EXPECT_EQ(rectOf(pair()->GetSplitterViewport()), IRect(0, 99, 403, 102));
    EXPECT_EQ(rectOf(window->GetMasterViewport()), IRect(0, 102, 403, 200));
}

TEST_F(ImageWindowLayoutTest, DividerDragsStopAtTheLimitsAndTinyMovesDoNothing)
{
    showWithArea(403, 200);
    window->SetSplitMode(2, 0);
    // The drag starts at x = 200, inside the divider's columns 200 to 202. Both targets lie far
    // outside the area, so the results are the limits 0.1 and 0.9 and not pointer positions.
    layout()->BeginDividerDrag(Zenfa::IPoint(200, 50));
    layout()->DragDivider(Zenfa::IPoint(5000, 50));
    EXPECT_NEAR(pair()->GetSplitPosition(), 0.1, 1e-12) << "the master's share shrinks to the left limit";
    // Ending the drag also applies its point: the position moves from 0.1 to 0.9 without another
    // DragDivider call.
    layout()->EndDividerDrag(Zenfa::IPoint(-5000, 50));
    EXPECT_NEAR(pair()->GetSplitPosition(), 0.9, 1e-12);
    EXPECT_FALSE(layout()->IsDraggingDivider());

    const IRect before = rectOf(window->GetMasterViewport());
    // A 1 x 1 rectangle serves as a marker. A relayout would overwrite it, so its survival shows
    // that a change of 1e-8 does not place the viewports again.
    window->GetMasterViewport()->SetGeometry(IRect(0, 0, 1, 1));
    layout()->SetDividerPosition(0.9 + 1e-8);
    EXPECT_EQ(rectOf(window->GetMasterViewport()), IRect(0, 0, 1, 1)) << "no relayout";
    layout()->SetDividerPosition(0.5);
    // Differs from the rectangle at 0.9 as well as from the marker, so the new position really was
    // used.
    EXPECT_NE(rectOf(window->GetMasterViewport()), before);
    EXPECT_EQ(rectOf(window->GetMasterViewport()), IRect(203, 0, 403, 200));
}

TEST_F(ImageWindowLayoutTest, SizeHintAndTabButtonsFollowTheMode)
{
    const QSize hint = layout()->sizeHint();
    EXPECT_EQ(hint, QSize(layout()->VerticalScrollBar()->sizeHint().width() + 131,
                          layout()->InfoBar()->sizeHint().height() + 131));
    showWithArea(300, 200);
    // Mode 1 comes first and last, so the buttons are seen to hide and to come back, and the
    // checks after the loop run in tab mode.
    for (int mode : {1, 0, 2, 3, 1}) {
        window->SetSplitMode(mode, 0);
        for (int i = 0; i < 2; ++i)
            EXPECT_EQ(layout()->TabButton(i)->isVisible(), mode == 1) << mode;
    }
    EXPECT_EQ(layout()->TabButton(0)->text(), QStringLiteral("After"));
    EXPECT_EQ(layout()->TabButton(1)->text(), QStringLiteral("Before"));
    // Tab mode: "Before" on the left, "After" on the right, the shown tab filling the area.
    EXPECT_LT(layout()->TabButton(1)->x(), layout()->TabButton(0)->x());
    // The height is read from the GPU widget and not taken as 200, because the buttons may have
    // changed it since the window was shown.
    EXPECT_EQ(rectOf(window->GetMasterViewport()), IRect(0, 0, 300, window->GetGPUWidget()->height()));
}

TEST_F(ImageWindowLayoutTest, CaptionsSitAtTheOuterEdges)
{
    showWithArea(403, 200);
    // Expected alignment values. In either direction a swap exchanges the two: 66 and 65 become 65
    // and 66, and 65 and 33 become 33 and 65.
    struct Case {
        int direction;
        bool swapped;
        int master;
        int slave;
    };
    for (const Case& c :
         {Case{0, false, 66, 65}, Case{0, true, 65, 66}, Case{1, false, 65, 33}, Case{1, true, 33, 65}}) {
        window->SetSplitMode(2, c.direction);
        window->SetSplitSwapped(c.swapped);
        Zenfa::GPU::CaptionStyle m, s;
        window->GetMasterViewport()->GetCaptionStyle(m);
        window->GetSlaveViewport()->GetCaptionStyle(s);
        EXPECT_EQ(m.alignment, c.master) << c.direction << c.swapped;
        EXPECT_EQ(s.alignment, c.slave) << c.direction << c.swapped;
        // The texts belong to the viewports and not to the sides, so a swap leaves them as they
        // are.
        EXPECT_EQ(window->GetMasterViewport()->GetCaption(), QStringLiteral("After"));
        EXPECT_EQ(window->GetSlaveViewport()->GetCaption(), QStringLiteral("Before"));
        // Undoes the swap so that the next case changes its direction from the unswapped state.
        window->SetSplitSwapped(false);
    }
    window->SetSplitMode(0, 0);
    EXPECT_TRUE(window->GetMasterViewport()->GetCaption().isEmpty());
}

TEST_F(ImageWindowLayoutTest, ModeTwoAtZoomOneIsOneContinuousPicture)
{
    showWithArea(403, 200);
    showImage(window->GetMasterViewport(), Zenfa::ISize(600, 300));
    window->SetSplitMode(2, 0);
    showImage(window->GetSlaveViewport(), Zenfa::ISize(600, 300));
    window->SetImagePivotZoom(Zenfa::DPoint(300, 150), 1.0);
    // One picture on screen: an image point lies at the same screen column whether the slave
    // (at 0) or the master (at 203) maps it, so the halves meet without a jump.
    const Zenfa::DPoint inSlave = window->GetSlaveViewport()->ImageToViewport(Zenfa::DPoint(100, 100));
    const Zenfa::DPoint inMaster = window->GetMasterViewport()->ImageToViewport(Zenfa::DPoint(100, 100));
    // Viewport coordinates count from the viewport's own left edge, which for the master is 203
    // columns further right. The same screen column is therefore 203 smaller in the master.
    EXPECT_DOUBLE_EQ(inSlave.x - inMaster.x, 203.0);
    EXPECT_DOUBLE_EQ(inSlave.y, inMaster.y);
}

TEST_F(ImageWindowLayoutTest, DividerLineTakesTheColourOfItsMode)
{
    ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QStringLiteral("ZenfaStyle"))));
    showWithArea(403, 200);
    showImage(window->GetMasterViewport(), Zenfa::ISize(600, 300));
    const QColor background = window->palette().color(QPalette::Window);
    struct Case {
        int mode;
        int role;
    };
    for (const Case& c :
         {Case{2, Zenfa::Style::ViewportSplitterLine}, Case{3, Zenfa::Style::ViewportSplitterLineDisabled}}) {
        window->SetSplitMode(c.mode, 0);
        const QColor line = Zenfa::Style::customColor(c.role, QColor());
        // The fallback passed above is an invalid colour, so this stops the test if the style has
        // no colour for the role.
        ASSERT_TRUE(line.isValid()) << c.role;
        // Gives the repaint time to reach the drawable before its pixels are read.
        vftest::processEventsUntil(300);
        const QImage drawing = vftest::readDrawing(*window->GetGPUWidget());
        for (int y : {10, 100, 190}) {
            // The divider covers columns 200 to 202. The middle one carries the line and its two
            // neighbours show the window's background.
            EXPECT_EQ(QColor(drawing.pixel(201, y)).rgb(), line.rgb()) << c.mode << " at " << y;
            EXPECT_EQ(QColor(drawing.pixel(200, y)).rgb(), background.rgb()) << c.mode;
            EXPECT_EQ(QColor(drawing.pixel(202, y)).rgb(), background.rgb()) << c.mode;
        }
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
}

// The frame around the drawing area: a classic style insets every edge by a pixel, the modern
// one only the left and top edges, and the scroll bars reach one pixel further there.
TEST_F(ImageWindowLayoutTest, StylesInsetTheDrawingAreaAndTheScrollBars)
{
    struct Case {
        const char* style;
        bool modern;
    };
    for (const Case& c : {Case{"ZenfaStyle", false}, Case{"ModernStyle", true}}) {
        SCOPED_TRACE(c.style);
        ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QString::fromLatin1(c.style))));
        // Built after the style is set, replacing the window that SetUp made under the earlier
        // style.
        window = std::make_unique<Zenfa::DataView::ImageWindow>();
        window->resize(500, 400);
        window->show();
        vftest::processEventsUntil(5000, [&] { return window->GetGPUWidget()->isVisible(); });
        const int vw = layout()->VerticalScrollBar()->sizeHint().width();
        const int hh = layout()->HorizontalScrollBar()->sizeHint().height();
        // The expected edges for a 500 x 400 window: m is the extra reach of the scroll bars, R
        // and B bound the right and bottom, and T is the top.
        const int m = c.modern ? 1 : 0;
        const int R = c.modern ? 500 : 499;
        const int B = c.modern ? 400 : 399;
        const int T = c.modern ? 0 : 1; // the modern style moves the drawing area down later
        // QRect's corner points are inclusive, hence the -1 terms. In the classic style the bar
        // covers columns 499 - vw to 498, which is vw wide; in the modern style it starts at row
        // -1.
        EXPECT_EQ(layout()->VerticalScrollBar()->geometry(),
                  QRect(QPoint(R - vw, T - m), QPoint(R - 1, B - hh + m - 1)));
        EXPECT_EQ(layout()->Joint()->geometry(),
                  QRect(QPoint(R - vw, B - hh), QPoint(c.modern ? R : R - 1, B - 1)));
        EXPECT_EQ(layout()->HorizontalScrollBar()->geometry(),
                  QRect(QPoint(1 - m, B - hh), QPoint(R - vw + m - 1, B - 1)));
        // The last column is R - vw - 2 and the bar begins at R - vw, so one column stays free
        // between them. The rows work the same way.
        EXPECT_EQ(window->GetGPUWidget()->geometry(), QRect(QPoint(1, 1), QPoint(R - vw - 2, B - hh - 2)));
        const QSize gpu = window->GetGPUWidget()->size();
        EXPECT_EQ(rectOf(window->GetMasterViewport()), IRect(0, 0, gpu.width(), gpu.height()));
        // The classic window is gone before the modern style is set. After the loop there is no
        // window, so layout() must not be called there.
        window.reset();
    }
    QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace
