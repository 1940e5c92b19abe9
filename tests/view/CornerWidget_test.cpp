// The ruler corner and the pointer information panel: starting the origin tool from the corner,
// the double click that resets the origin, a drag that leaves the corner, and where the panel
// is placed next to a point near the screen's edges.

#include "styles/StyleRegistry.h"
#include "support/StyleGallery.h"
#include "view/CornerWidget.h"
#include "view/ImageWindowFixture.h"
#include "view/MouseInfoPanel.h"
#include "view/MoveTool.h"
#include "view/Ruler.h"
#include "view/ViewOverlays.h"

#include <QGuiApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using Zenfa::DPoint;
using Zenfa::IPoint;
using Zenfa::ISize;
using Zenfa::DataView::CornerWidget;
using Zenfa::DataView::MouseInfoPanel;
using Zenfa::DataView::ViewOverlays;

class CornerTest : public vftest::ImageWindowTest {
protected:
    // A test may end with the corner's origin tool still set as the temporary tool, so it is taken
    // off while the window and the corner still exist. The window is checked first, as there may
    // be none.
    void TearDown() override
    {
        if (window)
            window->SetTemporaryTool(nullptr);
        vftest::ImageWindowTest::TearDown();
    }
    ViewOverlays& overlays() const { return *window->GetOverlays(); }
    CornerWidget& corner() const { return *overlays().Corner(); }

    void showWithRulers()
    {
        overlays().SetRulersShown(true);
        showWithArea(400, 300);
        showImage(window->GetMasterViewport(), ISize(1000, 800));
        // The pivot is the middle of the 1000 x 800 picture. The view and the corner settle
        // through a deferred update, so the wait below runs the event loop until that timer is off
        // and the corner is visible, for 5000 ms at most.
        window->SetImagePivotZoom(DPoint(500, 400), 1.0, false);
        vftest::processEventsUntil(
            5000, [&] { return window->DeferredUpdateTimer() == 0 && corner().isVisible(); });
        ASSERT_TRUE(corner().isVisible());
    }

    // Sends the double-click event alone. QTest's own double click would add presses and releases,
    // and a left press on the corner starts the origin tool.
    void doubleClickCorner()
    {
        QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(3, 3),
                          QPointF(corner().mapToGlobal(QPoint(3, 3))), Qt::LeftButton, Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(&corner(), &click);
    }
};

TEST_F(CornerTest, APressEndsTheHandBeforeTheOriginToolStarts)
{
    showWithRulers();
    window->SwitchTemporaryHand(1);
    ASSERT_EQ(window->GetTemporaryTool(), window->GetHandTool());
    QTest::mousePress(&corner(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_TRUE(corner().IsDragging());
    // Deactivating a tool clears its window, so a null window here shows that the hand was
    // properly ended and not just replaced as the temporary tool.
    EXPECT_EQ(window->GetHandTool()->GetWindow(), nullptr) << "the hand was deactivated";
    EXPECT_EQ(window->GetTemporaryTool(), &corner().OriginTool());
    EXPECT_TRUE(corner().OriginTool().IsDragging()) << "the press reached the tool through the view";
    EXPECT_EQ(corner().cursor().shape(), Qt::CrossCursor);
}

TEST_F(CornerTest, OtherButtonsAndAWindowlessCornerDoNothing)
{
    showWithRulers();
    QTest::mousePress(&corner(), Qt::RightButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_FALSE(corner().IsDragging());
    EXPECT_EQ(window->GetTemporaryTool(), nullptr);
    // A left release with no press before it must not start or end anything.
    QTest::mouseRelease(&corner(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_EQ(window->GetTemporaryTool(), nullptr);
    corner().SetWindow(nullptr);
    QTest::mousePress(&corner(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    EXPECT_FALSE(corner().IsDragging());
    // The corner is connected again, as the fixture had it, before the teardown.
    corner().SetWindow(window.get());
}

TEST_F(CornerTest, LeavingDuringADragReleasesOnceAndEndsTheTool)
{
    showWithRulers();
    // An origin other than (0, 0) lets the check below tell an untouched origin from a reset one.
    overlays().SetOrigin(IPoint(7, 9));
    QTest::mousePress(&corner(), Qt::LeftButton, Qt::NoModifier, QPoint(4, 4));
    ASSERT_EQ(window->GetTemporaryTool(), &corner().OriginTool());
    // The pointer is not over the view, so the release there leaves the origin.
    QCursor::setPos(corner().mapToGlobal(QPoint(-20, -20)));
    // The leave event is sent by hand, so the test doesn't depend on the display to report the
    // pointer's move.
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(&corner(), &leave);
    EXPECT_FALSE(corner().IsDragging());
    EXPECT_EQ(window->GetTemporaryTool(), nullptr) << "the release ended the tool";
    EXPECT_EQ(corner().OriginTool().ConnectedViewport(), 2);
    EXPECT_EQ(overlays().GetOrigin(), IPoint(7, 9));
    EXPECT_EQ(corner().cursor().shape(), Qt::ArrowCursor);
    // The drag is over by now, so a second leave finds nothing to release.
    QApplication::sendEvent(&corner(), &leave);
    EXPECT_FALSE(corner().IsDragging());
}

TEST_F(CornerTest, ADoubleClickPutsTheOriginBackAndNothingWhenItIsThere)
{
    showWithRulers();
    overlays().SetOrigin(IPoint(30, -40));
    overlays().SetGridShown(true);
    // Both counters are running totals, so they are compared with their values before the click.
    // The first double click adds exactly one ruler repaint; the second finds the origin at (0, 0)
    // and adds none. The grid is switched on beforehand so that its rebuild can be seen as well.
    const int repaints = overlays().RulerRepaints();
    const int grids = overlays().GridRebuilds();
    doubleClickCorner();
    EXPECT_EQ(overlays().GetOrigin(), IPoint(0, 0));
    EXPECT_EQ(overlays().RulerRepaints(), repaints + 1);
    EXPECT_GT(overlays().GridRebuilds(), grids);
    doubleClickCorner();
    EXPECT_EQ(overlays().RulerRepaints(), repaints + 1);
}

TEST_F(CornerTest, TheCornerShowsTheRulersBackground)
{
    showWithRulers();
    const QImage shown = corner().grab().toImage();
    const QColor background = overlays().GetRulerScheme().background;
    // A grab is measured in device pixels and the widget in logical ones, so the sizes agree only
    // at a device pixel ratio of 1.
    ASSERT_EQ(shown.size(), corner().size());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(QColor(shown.pixel(x, y)), background) << x << "," << y;
}

// A content that asks for a size of its own.
class Sized : public QWidget {
public:
    // A plain QWidget without a layout has no valid size hint, so this one returns a fixed size
    // from which the panel's placement can be worked out.
    explicit Sized(QSize size) : wanted(size) {}
    QSize sizeHint() const override { return wanted; }
    QSize wanted;
};

class PanelTest : public CornerTest {
protected:
    // A panel whose content asks for w x h, and the screen's available area.
    MouseInfoPanel& panelOf(int w, int h)
    {
        MouseInfoPanel& panel = *overlays().GetInfoPanel(true);
        panel.SetContent(new Sized(QSize(w, h)));
        return panel;
    }
    QRect available() const { return QGuiApplication::primaryScreen()->availableGeometry(); }
    // The point of the drawing area at a global position.
    QPoint at(const QPoint& global) const { return window->GetGPUWidget()->mapFromGlobal(global); }
};

TEST_F(PanelTest, PlaceNearKeepsThePanelOnTheScreen)
{
    showWithRulers();
    MouseInfoPanel& panel = panelOf(80, 30);
    const QRect A = available();
    const int midY = A.center().y();
    struct Case {
        const char* name;
        QPoint global;
        int offset;
        QPoint expected;
    };
    // The panel is 80 x 30. Offset 10 puts it 10 right of and 10 below the point. Offset -10 also
    // goes 10 right, but puts the bottom edge 5 below the point: y + 5 - 30. At the right edge, x
    // would be right - 10 and the panel would end past the screen, so it moves to right - 81, and
    // the one placed above drops by 30 to y + 5. At the bottom that drop would end at bottom + 15,
    // so it is left out. On the left and top, the panel stops 2 inside the edge.
    for (const Case& c : {
             Case{"below right", QPoint(A.center().x(), midY), 10, QPoint(A.center().x() + 10, midY + 10)},
             Case{"above", QPoint(A.center().x(), midY), -10, QPoint(A.center().x() + 10, midY + 5 - 30)},
             // Shifted left to the right edge - 1; above the point, so it drops by its height.
             Case{"right edge, above", QPoint(A.right() - 20, midY), -10,
                  QPoint(A.right() - 1 - 80, midY + 5)},
             Case{"right edge, below", QPoint(A.right() - 20, midY), 10,
                  QPoint(A.right() - 1 - 80, midY + 10)},
             // No room below for the drop.
             Case{"right edge, bottom", QPoint(A.right() - 20, A.bottom() - 20), -10,
                  QPoint(A.right() - 1 - 80, A.bottom() - 20 + 5 - 30)},
             Case{"left edge", QPoint(A.left() - 50, midY), 10, QPoint(A.left() + 2, midY + 10)},
             Case{"top edge", QPoint(A.center().x(), A.top()), -10, QPoint(A.center().x() + 10, A.top() + 2)},
         }) {
        // PlaceNear takes a point of the drawing area and returns a global position, so each
        // case's global point is converted first.
        EXPECT_EQ(panel.PlaceNear(at(c.global), c.offset), c.expected) << c.name;
    }
}

TEST_F(PanelTest, AContentLargerThanTheMaximumIsPlacedAtTheMaximum)
{
    showWithRulers();
    MouseInfoPanel& panel = panelOf(300, 100);
    // The content asks for 300 x 100, but the panel can be no larger than 120 x 40. The shift at
    // the right edge therefore has to reckon with a width of 120, which gives right - 121.
    panel.setMaximumSize(120, 40);
    const QRect A = available();
    EXPECT_EQ(panel.PlaceNear(at(QPoint(A.right() - 20, A.center().y())), 10),
              QPoint(A.right() - 1 - 120, A.center().y() + 10));
}

TEST_F(PanelTest, ShowNearShowsAndEmptyContentHides)
{
    showWithRulers();
    MouseInfoPanel& panel = *overlays().GetInfoPanel(true);
    // The window type is a value in the low bits, and Qt::Tool shares bits with other types, so
    // the type is masked out and compared whole. The frameless hint is a flag of its own and can
    // be tested as one.
    EXPECT_EQ(panel.windowFlags() & Qt::WindowType_Mask, Qt::Tool);
    EXPECT_TRUE(panel.windowFlags() & Qt::FramelessWindowHint);
    QLabel* label = panel.GetLabel();
    EXPECT_EQ(panel.GetLabel(), label) << "a label content is reused";
    const QPoint point(100, 100);
    panel.ShowNear(point, 10);
    EXPECT_TRUE(panel.isVisible());
    EXPECT_EQ(panel.pos(), panel.PlaceNear(point, 10));
    // The QPointer turns null when the label is destroyed, which the raw pointer could not show.
    // It has to be taken before the content is replaced.
    QPointer<QLabel> gone(label);
    panel.SetContent(nullptr);
    EXPECT_FALSE(panel.isVisible());
    EXPECT_EQ(panel.GetContent(), nullptr);
    // A deferred delete waits for the event loop, which isn't running here, so the posted
    // deletions are delivered by hand before the check.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(gone.isNull()) << "the old content is deleted later";
    panel.HideIfVisible();
    EXPECT_FALSE(panel.isVisible());
}

TEST_F(PanelTest, OnlyTheModernStyleMakesThePanelTranslucent)
{
    ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QStringLiteral("ZenfaStyle"))));
    // Each panel is constructed after its style is set, because the attribute is checked straight
    // after construction. The first panel stays alive through the change of style, and both are
    // gone before the fixture's teardown.
    MouseInfoPanel classic(&overlays(), window.get());
    EXPECT_FALSE(classic.testAttribute(Qt::WA_TranslucentBackground));
    ASSERT_TRUE(vftest::useGalleryStyle(Zenfa::Style::createStyle(QStringLiteral("ModernStyle"))));
    MouseInfoPanel modern(&overlays(), window.get());
    EXPECT_TRUE(modern.testAttribute(Qt::WA_TranslucentBackground));
    EXPECT_FALSE(modern.autoFillBackground());
    // The style belongs to the whole application, so another is set here to keep ModernStyle from
    // staying on for later tests in the same process.
    QApplication::setStyle(QStringLiteral("Fusion"));
}

} // namespace
