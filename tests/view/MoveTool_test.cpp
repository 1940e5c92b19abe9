// The hand tool on a shown image window: pans measured from the press, one-step zoom clicks
// with Control and Alt, its cursors, Escape and the wheel during a drag.

#include "imagebridge/ImageBridge.h"
#include "support/QtPrint.h"
#include "view/MoveTool.h"
#include "view/ToolCalls.h"

#include <QTest>

#include <gtest/gtest.h>

namespace {

using Zenfa::DPoint;
using Zenfa::IPoint;
using Zenfa::ISize;
using Zenfa::DataView::MoveTool;

// Both hands are made from image files, so their shape alone cannot tell them apart: the hot spot
// and the pixels decide. Both images are converted to one format first, because QImage counts
// images of different formats as unequal even when they look the same.
bool sameCursor(const QCursor& a, const QCursor& b)
{
    return a.shape() == b.shape() && a.hotSpot() == b.hotSpot() &&
           a.pixmap().toImage().convertToFormat(QImage::Format_ARGB32) ==
               b.pixmap().toImage().convertToFormat(QImage::Format_ARGB32);
}

class MoveToolTest : public vftest::ToolWindowTest<MoveTool> {
protected:
    void SetUp() override
    {
        vftest::ToolWindowTest<MoveTool>::SetUp();
        // A fatal assertion in the base SetUp only returns from that function, so without this
        // check the code would go on with a window that may not be ready.
        if (!HasFatalFailure())
            showWithTool(ISize(2000, 1500), 1.0);
    }
    QCursor shown() const { return window->GetGPUWidget()->cursor(); }
};

TEST_F(MoveToolTest, ClickInPlaceChangesNothingAndStartsNoUpdate)
{
    const DPoint pivot = window->GetImagePivot();
    EXPECT_TRUE(press(IPoint(100, 100)));
    EXPECT_TRUE(release(IPoint(100, 100)));
    EXPECT_EQ(window->GetImagePivot(), pivot);
    EXPECT_EQ(window->DeferredUpdateTimer(), 0);
    EXPECT_FALSE(tool->IsDragging());
}

TEST_F(MoveToolTest, DragPansFromThePressPosition)
{
    // At zoom 2 a drag of 10 viewport pixels is 5 image pixels. The pivot starts at the centre of
    // the 2000 x 1500 image.
    window->SetImagePivotZoom(DPoint(1000, 750), 2.0, true);
    settle();
    const DPoint start = window->GetImagePivot();
    ASSERT_TRUE(press(IPoint(100, 100)));
    EXPECT_TRUE(moveTo(IPoint(104, 100)));
    EXPECT_TRUE(moveTo(IPoint(107, 100)));
    // The release at another spot pans there first.
    EXPECT_TRUE(release(IPoint(110, 100)));
    // Only the last position counts: (110 - 100) / 2 = 5, and the pivot moves against the pointer.
    // Adding up the offsets 4, 7 and 10 of the three calls would give 10.5 instead.
    EXPECT_DOUBLE_EQ(window->GetImagePivot().x, start.x - 5);
    EXPECT_DOUBLE_EQ(window->GetImagePivot().y, start.y);
    EXPECT_NE(window->DeferredUpdateTimer(), 0) << "the short deferred update";
    EXPECT_FALSE(moveTo(IPoint(150, 100))) << "no drag after the release";
}

TEST_F(MoveToolTest, DragByTheWindowsEventsPansTheView)
{
    window->SetImagePivotZoom(DPoint(1000, 750), 2.0, true);
    settle();
    const DPoint start = window->GetImagePivot();
    // The events enter through the native window here, so this also covers their way from Qt to
    // the tool, which the direct calls of the other tests skip.
    QWindow* w = window->GetGPUWidget()->windowHandle();
    QTest::mouseMove(w, QPoint(100, 100));
    QTest::mousePress(w, Qt::LeftButton, Qt::NoModifier, QPoint(100, 100));
    QTest::mouseMove(w, QPoint(120, 90));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(120, 90));
    // The drag is (+20, -10) viewport pixels, which zoom 2 turns into (+10, -5) image pixels,
    // subtracted from the pivot.
    EXPECT_DOUBLE_EQ(window->GetImagePivot().x, start.x - 10);
    EXPECT_DOUBLE_EQ(window->GetImagePivot().y, start.y + 5);
}

TEST_F(MoveToolTest, ZoomClicksKeepTheClickedPointAndStopAtTheEnds)
{
    window->SetImagePivotZoom(DPoint(1000, 750), 1.0, true);
    settle();
    Zenfa::GPU::FastViewport* master = window->GetMasterViewport();
    const IPoint at(120, 90);
    // The image point under the click is taken before the zoom. Mapped back afterwards, it must
    // land within half a pixel of the click.
    const DPoint under = master->ViewportToImageF(DPoint(at.x, at.y));
    ASSERT_TRUE(key(true, Qt::Key_Control));
    EXPECT_EQ(tool->Mode(), 1);
    EXPECT_TRUE(press(at));
    EXPECT_TRUE(release(at));
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 1.25);
    const DPoint after = master->ImageToViewport(under);
    EXPECT_NEAR(after.x, at.x, 0.5);
    EXPECT_NEAR(after.y, at.y, 0.5);
    EXPECT_TRUE(key(false, Qt::Key_Control));
    EXPECT_EQ(tool->Mode(), 0);
    EXPECT_FALSE(key(false, Qt::Key_Control)) << "releasing Control in the hand mode is not handled";

    // At either end of the zoom range a further step outwards must be a complete no-op: same zoom,
    // same pivot and no deferred update started.
    struct End {
        double zoom;
        bool in;
    } ends[] = {{64.0, true}, {0.01, false}};
    for (const End& e : ends) {
        SCOPED_TRACE(e.zoom);
        window->SetImageZoom(e.zoom, true);
        settle();
        const DPoint pivot = window->GetImagePivot();
        if (e.in)
            tool->ZoomInAt(at, false);
        else
            tool->ZoomOutAt(at, false);
        EXPECT_DOUBLE_EQ(window->GetImageZoom(), e.zoom);
        EXPECT_EQ(window->GetImagePivot(), pivot);
        EXPECT_EQ(window->DeferredUpdateTimer(), 0);
    }
}

TEST_F(MoveToolTest, CursorFollowsModeDragAndZoomLimit)
{
    using Zenfa::DataStorage::loadCursor;
    const QCursor open = loadCursor("HandOpen.png", -1, -1);
    const QCursor closed = loadCursor("HandClose.png", -1, -1);
    const QCursor none = loadCursor("ZoomNone.png", 6, 6);
    const QCursor in = loadCursor("ZoomIn.png", 6, 6);
    const QCursor out = loadCursor("ZoomOut.png", 6, 6);
    // If two of these images came out equal, the cursor checks below could pass with the wrong
    // cursor shown.
    ASSERT_FALSE(sameCursor(open, closed));
    ASSERT_FALSE(sameCursor(none, out));
    EXPECT_TRUE(sameCursor(shown(), open)) << "activation shows the open hand";
    press(IPoint(50, 50));
    EXPECT_TRUE(sameCursor(shown(), closed));
    release(IPoint(50, 50));
    EXPECT_TRUE(sameCursor(shown(), open));

    struct Case {
        int key;
        double zoom;
        const QCursor* cursor;
    } cases[] = {{Qt::Key_Control, 1.0, &in},
                 {Qt::Key_Control, 64.0, &none},
                 {Qt::Key_Alt, 1.0, &out},
                 {Qt::Key_Alt, 0.01, &none}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.key << " " << c.zoom);
        // The key goes down at zoom 1.0, away from the limit the case before may have left. The
        // change to the case's zoom follows while the key is held, so in the limit cases only the
        // zoom change can bring the crossed-out cursor.
        window->SetImageZoom(1.0, true);
        key(true, c.key);
        window->SetImageZoom(c.zoom, true);
        EXPECT_TRUE(sameCursor(shown(), *c.cursor)) << "the zoom notice updates the cursor";
        key(false, c.key);
        EXPECT_TRUE(sameCursor(shown(), open));
    }

    window->AdjustToolCounter(false, false);
    EXPECT_EQ(window->GetGPUWidget()->cursor().shape(), Qt::ArrowCursor) << "the saved cursor is back";
    // With the tool switched off, an explicit update must leave the restored arrow alone.
    tool->UpdateCursor(0);
    EXPECT_EQ(window->GetGPUWidget()->cursor().shape(), Qt::ArrowCursor) << "not without the pointer";
    window->AdjustToolCounter(true, false);
    EXPECT_TRUE(sameCursor(shown(), open));
}

TEST_F(MoveToolTest, EscapeControlAndWheelDuringAGesture)
{
    window->SetImagePivotZoom(DPoint(1000, 750), 2.0, true);
    settle();
    const DPoint start = window->GetImagePivot();
    press(IPoint(100, 100));
    EXPECT_FALSE(key(true, Qt::Key_Control)) << "Control during a pan does not switch";
    EXPECT_EQ(tool->Mode(), 0);
    // Starts false, so that true afterwards can only come from the tool.
    bool accepted = false;
    IPoint at(100, 100);
    tool->MouseWheel(at, Qt::LeftButton, Qt::NoModifier, 120, 2, &accepted, 0);
    EXPECT_TRUE(accepted) << "the wheel is swallowed while dragging";
    moveTo(IPoint(90, 100));
    EXPECT_TRUE(key(true, Qt::Key_Escape));
    EXPECT_FALSE(tool->IsDragging());
    EXPECT_FALSE(moveTo(IPoint(60, 100))) << "the gesture ended";
    EXPECT_FALSE(release(IPoint(60, 100)));
    // Escape keeps the pan made so far, (90 - 100) / 2 = -5 against the pointer, and does not
    // return to the start. Had the later move or release to 60 still counted, the offset would be
    // 20.
    EXPECT_DOUBLE_EQ(window->GetImagePivot().x, start.x + 5);
    // The same wheel call outside a drag must leave the flag as it was.
    accepted = false;
    tool->MouseWheel(at, Qt::NoButton, Qt::NoModifier, 120, 2, &accepted, 0);
    EXPECT_FALSE(accepted);
}

TEST_F(MoveToolTest, NoImageNoGesture)
{
    // SetUp has already shown an image, so it is taken off the viewport before the press.
    window->GetMasterViewport()->DisconnectSource(pyramids.front().get());
    EXPECT_FALSE(press(IPoint(10, 10)));
    EXPECT_FALSE(tool->IsDragging());
}

} // namespace
