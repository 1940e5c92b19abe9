// The image window's routing of pointer, key, wheel and tablet input to the current tool, the
// temporary hand, the passive tool and its own divider, tab-compare and wheel handling, driven by
// scripted events on the real window.

#include "frame/ZoomScale.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/PointerScript.h"
#include "support/QtPrint.h"
#include "support/ViewToolRecorder.h"
#include "view/EyeDropperTool.h"
#include "view/ImageWindowFixture.h"
#include "view/MoveTool.h"
#include "view/Navigator.h"
#include "view/PenTracker.h"
#include "view/ZoomTool.h"

#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QTabletEvent>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <random>

namespace {

using vftest::ViewToolRecorder;
using Zenfa::DPoint;
using Zenfa::IPoint;
using Zenfa::ISize;
using Zenfa::DataView::ImageWindow;

QStringList lines(std::initializer_list<const char*> texts)
{
    QStringList out;
    for (const char* t : texts)
        out << QString::fromUtf8(t);
    return out;
}

// Events go to the real window, and a ViewToolRecorder set as its tool notes the calls it gets as
// lines of text. take() hands out the lines so far and starts afresh, so tests call it just before
// the part they check. Time and pointer position come from now and pointerAt, not from the
// machine.
class ToolRoutingTest : public vftest::ImageWindowTest {
protected:
    void SetUp() override
    {
        vftest::ImageWindowTest::SetUp();
        // An ASSERT that fails in the base SetUp leaves that function alone, so the window may not
        // be usable here.
        if (HasFatalFailure())
            return;
        showWithArea(400, 300);
        showImage(window->GetMasterViewport(), ISize(2000, 1500));
        gpu = window->GetGPUWidget();
        // With the clock read from now, a test can set the age of a pen record exactly.
        window->SetClock([this] { return now; });
        // The display is shared with other tests: the real pointer is never moved. The pointer is
        // kept at a spot of the drawing area and mapped when asked: a layout that settles after a
        // move (a split showing its tabs) then moves it with the area, as the tests mean.
        window->SetPointerSource([this] { return global(pointerAt); });
        settle();
    }
    void TearDown() override
    {
        if (window) {
            // The window must not hold a tool any more when the recorders are destroyed below.
            window->SetTool(nullptr);
            window->SetPassiveTool(nullptr);
        }
        vftest::ImageWindowTest::TearDown();
        tools.clear();
    }

    // Tools live until the window has let go of them.
    ViewToolRecorder& makeTool()
    {
        // The vector holds pointers, so a returned reference stays valid when more tools are
        // added.
        tools.push_back(std::make_unique<ViewToolRecorder>());
        return *tools.back();
    }

    void settle()
    {
        vftest::processEventsUntil(5000, [&] { return window->DeferredUpdateTimer() == 0; });
    }

    QPoint global(QPoint at) const { return gpu->mapToGlobal(at); }

    // The drawing area is a native window of its own: the platform sends the pointer's events
    // to it while the pointer is over it, and to the top-level window elsewhere.
    void mouseAt(QPoint at, QEvent::Type type, Qt::MouseButton button)
    {
        // This is set before any event is sent, because the window may ask the pointer source
        // while it handles one.
        pointerAt = at;
        // The area covers x 0 to 399 and y 0 to 299. At (200, 320) the pointer is outside: a Leave
        // is sent if it was inside before, and the move goes to the top-level window in that
        // window's coordinates.
        const bool inside = gpu->rect().contains(at);
        // The platform tells the native window of the pointer crossing its edge.
        if (inside && !pointerInside) {
            QEnterEvent enter{QPointF(at), QPointF(at), QPointF(global(at))};
            QApplication::sendEvent(gpu, &enter);
        } else if (!inside && pointerInside) {
            QEvent leave(QEvent::Leave);
            QApplication::sendEvent(gpu, &leave);
        }
        pointerInside = inside;
        QWindow* target = inside ? gpu->windowHandle() : vftest::windowOf(gpu);
        const QPoint p = inside ? at : vftest::inWindow(gpu, at);
        if (type == QEvent::MouseMove)
            QTest::mouseMove(target, p);
        else if (type == QEvent::MouseButtonPress)
            QTest::mousePress(target, button, Qt::NoModifier, p);
        else
            QTest::mouseRelease(target, button, Qt::NoModifier, p);
    }
    void move(QPoint at) { mouseAt(at, QEvent::MouseMove, Qt::NoButton); }
    void press(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouseAt(at, QEvent::MouseButtonPress, button);
    }
    void release(QPoint at, Qt::MouseButton button = Qt::LeftButton)
    {
        mouseAt(at, QEvent::MouseButtonRelease, button);
    }
    bool key(bool down, int code, Qt::KeyboardModifiers modifiers = Qt::NoModifier, bool repeat = false)
    {
        // The event goes straight to the drawing area, whatever has the focus. The space bar
        // carries its character as text, as a real key press does.
        QKeyEvent e(down ? QEvent::KeyPress : QEvent::KeyRelease, code, modifiers,
                    code == Qt::Key_Space ? QStringLiteral(" ") : QString(), repeat);
        QApplication::sendEvent(gpu, &e);
        return e.isAccepted();
    }
    // A mouse event straight to the drawing area, for the kinds QTest cannot make.
    void mouse(QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons)
    {
        // Neither pointerAt nor the enter and leave state is touched here, so a test moves to the
        // place first when the window needs to know it.
        QMouseEvent e(type, QPointF(at), QPointF(at), QPointF(global(at)), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(gpu, &e);
    }
    // True when the drawing area kept the wheel: it did not travel on to the window.
    bool wheel(QPoint at, QPoint angle, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QWheelEvent e(QPointF(at), QPointF(global(at)), QPoint(), angle, Qt::NoButton, modifiers,
                      Qt::NoScrollPhase, false);
        // Qt passes a wheel event that a widget ignores on to its parent. The filter sits on the
        // window for this one event, so a count of 0 means that the drawing area kept it.
        WheelWatch watch;
        window->installEventFilter(&watch);
        QApplication::sendEvent(gpu, &e);
        window->removeEventFilter(&watch);
        return watch.reached == 0;
    }

    struct WheelWatch : QObject {
        int reached = 0;
        bool eventFilter(QObject*, QEvent* event) override
        {
            reached += event->type() == QEvent::Wheel;
            return false;
        }
    };

    QWidget* gpu = nullptr;
    bool pointerInside = false;
    QPoint pointerAt;
    std::int64_t now = 1000000;
    std::vector<std::unique_ptr<ViewToolRecorder>> tools;
};

// ---- the space-bar hand

TEST_F(ToolRoutingTest, SpaceStartsTheHandOnlyWhereTheToolAllowsIt)
{
    // With the left button down, the space bar starts the hand only if the tool allows a pan while
    // dragging, and the hand is then dragging at once. The pointer counter is 0 as long as the
    // hand has the pointer and 1 again afterwards.
    struct Case {
        bool panWhileDragging;
        bool leftDown;
        bool hand;
        bool handDragging;
    } cases[] = {
        {false, false, true, false},
        {false, true, false, false},
        {true, true, true, true},
    };
    const QPoint at(200, 150);
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "pan " << c.panWhileDragging << " left " << c.leftDown);
        ViewToolRecorder& tool = makeTool();
        tool.panWhileDragging = c.panWhileDragging;
        tool.acceptPointer = true;
        window->SetTool(&tool);
        move(at);
        if (c.leftDown)
            press(at);
        key(true, Qt::Key_Space);
        EXPECT_EQ(window->IsTemporaryToolActive(), c.hand);
        EXPECT_EQ(window->GetTemporaryTool() == window->GetHandTool(), c.hand);
        EXPECT_EQ(window->GetHandTool()->IsDragging(), c.handDragging) << "the hand's press at the start";
        EXPECT_EQ(window->PointerCounter(), c.hand ? 0 : 1);
        key(false, Qt::Key_Space);
        if (c.leftDown)
            release(at);
        EXPECT_FALSE(window->IsTemporaryToolActive());
        EXPECT_EQ(window->PointerCounter(), 1);
        window->SetTool(nullptr);
    }
}

// The release goes to the hand, and the tool is not told of it later, so for the tool the button
// is still down. The window keeps to that view: the next move carries b1, the next press is held
// back and its release is passed on, so the tool's presses and releases stay paired.
TEST_F(ToolRoutingTest, ButtonReleasedDuringTheHandStaysHeldUntilTheNextPress)
{
    ViewToolRecorder& tool = makeTool();
    tool.panWhileDragging = true;
    tool.acceptPointer = true;
    window->SetTool(&tool);
    const QPoint at(200, 150);
    move(at);
    press(at);
    tool.take();
    key(true, Qt::Key_Space);
    EXPECT_EQ(tool.take(), lines({"UpdateCursor 2"}));
    release(at);
    EXPECT_TRUE(tool.take().isEmpty()) << "the hand has the pointer";
    key(false, Qt::Key_Space);
    EXPECT_EQ(tool.take(), lines({"MouseEnter 200,150", "UpdateCursor 0", "UpdateCursor 1"}))
        << "no move: the pointer stayed";

    move(QPoint(210, 150));
    EXPECT_EQ(tool.take(), lines({"MouseMove 210,150 b1 m0"})) << "the tool still sees the button held";
    press(QPoint(210, 150));
    EXPECT_TRUE(tool.take().isEmpty()) << "the press the tool believes done already is swallowed";
    release(QPoint(210, 150));
    EXPECT_EQ(tool.take(), lines({"MouseRelease 210,150 b0 m0 1"}));
}

// If the hand ends inside the area, the tool gets an enter and its cursor codes, and a move as
// well when the pointer's place has changed. In the last case y = 320 is below the 300 rows, so
// there is no enter: the tool gets the new position, then a leave and code 2.
TEST_F(ToolRoutingTest, EndOfTheHandHandsThePointerBack)
{
    struct Case {
        const char* name;
        QPoint end;
        QStringList calls;
    } cases[] = {
        {"still", QPoint(200, 150), lines({"MouseEnter 200,150", "UpdateCursor 0", "UpdateCursor 1"})},
        {"moved", QPoint(230, 160),
         lines({"MouseEnter 230,160", "UpdateCursor 0", "UpdateCursor 1", "MouseMove 230,160 b0 m0"})},
        {"left", QPoint(200, 320),
         lines({"UpdateCursor 1", "MouseMove 200,320 b0 m0", "MouseLeave 0,0", "UpdateCursor 2"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ViewToolRecorder& tool = makeTool();
        window->SetTool(&tool);
        move(QPoint(200, 150));
        tool.take();
        key(true, Qt::Key_Space);
        move(c.end);

        EXPECT_EQ(tool.take(), lines({"UpdateCursor 2"})) << "nothing but the lost pointer during the hand";
        key(false, Qt::Key_Space);
        EXPECT_EQ(tool.take(), c.calls);
        move(QPoint(200, 150));
        window->SetTool(nullptr);
    }
}

TEST_F(ToolRoutingTest, DuringTheHandSplitAndTabsStayAndToolChangesEndIt)
{
    ViewToolRecorder& tool = makeTool();
    window->SetTool(&tool);
    window->SetSplitMode(1, 0);
    move(QPoint(200, 150));
    key(true, Qt::Key_Space);
    ASSERT_TRUE(window->IsTemporaryToolActive());
    window->SetSplitMode(3, 0);
    EXPECT_EQ(window->GetSplitMode(), 1);
    // A click checks the tab button by itself, so refusing the change also means checking the old
    // button again.
    window->GetLayout()->TabButton(1)->click();
    EXPECT_EQ(window->GetCurrentTab(), 0);
    EXPECT_TRUE(window->GetLayout()->TabButton(0)->isChecked()) << "the old tab's button is checked again";

    ViewToolRecorder& other = makeTool();
    tool.take();
    // SetTool first ends the hand, which gives the pointer back to the old tool, and then
    // exchanges the tools. So the old tool gets its enter before its Deactivate.
    window->SetTool(&other);
    // Cancelled: the pointer and its state go back to the tool.
    EXPECT_FALSE(window->IsTemporaryToolActive());
    EXPECT_EQ(window->PointerCounter(), 1);
    EXPECT_EQ(tool.take(), lines({"MouseEnter 200,150", "UpdateCursor 0", "UpdateCursor 1", "Deactivate"}));
    EXPECT_EQ(other.take(), lines({"Activate"}));

    QStringList passiveCalls;
    vftest::PassiveToolRecorder passive(&passiveCalls);
    // Setting a passive tool removes the current tool. A test that wants both has to set the
    // passive one first.
    window->SetPassiveTool(&passive);
    EXPECT_EQ(other.take(), lines({"Deactivate"}));
    EXPECT_EQ(window->GetTool(), nullptr);
    EXPECT_EQ(passiveCalls, lines({"passive Activate"}));
    window->SetPassiveTool(nullptr);
}

// ---- tablet records

TEST_F(ToolRoutingTest, PenRecordsServeTheMouseEventsThatFollowThem)
{
    ViewToolRecorder& tool = makeTool();
    window->SetTool(&tool);
    const QPoint at(100, 100);
    move(at);
    // Qt reports proximity to the application object, not to a widget. 7 is the pen's id, repeated
    // in the tablet events below so that they belong to the same pen.
    QTabletEvent enter(QEvent::TabletEnterProximity, QPointF(), QPointF(), QTabletEvent::Stylus,
                       QTabletEvent::Pen, 0, 0, 0, 0, 0, 0, Qt::NoModifier, 7, Qt::NoButton, Qt::NoButton);
    QApplication::sendEvent(qApp, &enter);
    auto tablet = [&](QEvent::Type type, double pressure) {
        QTabletEvent e(type, QPointF(at), QPointF(global(at)), QTabletEvent::Stylus, QTabletEvent::Pen,
                       pressure, 10, 20, 0.0, 45.0, 0, Qt::NoModifier, 7, Qt::LeftButton, Qt::LeftButton);
        QApplication::sendEvent(gpu, &e);
    };
    // The record of a tablet press serves a mouse press at age 149 and a double-click at age 59;
    // at 150 and 60 the fallback with pressure 1 is handed over. In the third case the
    // double-click at 59 gets the fallback too, after the press at 150 did.
    struct Case {
        std::int64_t pressAfter;
        std::int64_t doubleAfter;
        const char* press;
        const char* doubleClick;
    } cases[] = {
        {149, 59, "MousePress 100,100 b1 m0 1 pen 0.25", "MouseDoubleClick 100,100 b1 m0 1 pen 0.25"},
        {149, 60, "MousePress 100,100 b1 m0 1 pen 0.25", "MouseDoubleClick 100,100 b1 m0 1 pen 1"},
        {150, 59, "MousePress 100,100 b1 m0 1 pen 1", "MouseDoubleClick 100,100 b1 m0 1 pen 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.press);
        const std::int64_t stored = now;
        tablet(QEvent::TabletPress, 0.25);
        now = stored + c.pressAfter;
        tool.take();
        mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
        // Both ages count from the tablet press, so the clock goes back here, for example from
        // stored + 149 to stored + 59.
        now = stored + c.doubleAfter;
        mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, Qt::LeftButton);
        mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
        const QStringList calls = tool.take();
        ASSERT_GE(calls.size(), 2);
        EXPECT_EQ(calls[0], QString::fromUtf8(c.press));
        EXPECT_EQ(calls[1], QString::fromUtf8(c.doubleClick));
        now += 1000;
    }
    // This record stands in when no fresh one is at hand: full pressure, with the device of the
    // pen in proximity. After the leave its device and pointer type are 0, and the tool gets no
    // record at all.
    const Zenfa::DataView::PenState& fallback = window->Pens().DefaultRecord();
    EXPECT_EQ(fallback.pressure, 1.0f);
    EXPECT_EQ(fallback.xTilt, 60);
    EXPECT_EQ(fallback.rotation, 360.0f);
    EXPECT_EQ(fallback.device, int(QTabletEvent::Stylus));

    QTabletEvent leave(QEvent::TabletLeaveProximity, QPointF(), QPointF(), QTabletEvent::Stylus,
                       QTabletEvent::Pen, 0, 0, 0, 0, 0, 0, Qt::NoModifier, 7, Qt::NoButton, Qt::NoButton);
    QApplication::sendEvent(qApp, &leave);
    EXPECT_EQ(window->Pens().DefaultRecord().device, 0);
    EXPECT_EQ(window->Pens().DefaultRecord().pointerType, 0);
    tool.take();
    mouse(QEvent::MouseButtonPress, at, Qt::LeftButton, Qt::LeftButton);
    mouse(QEvent::MouseButtonRelease, at, Qt::LeftButton, Qt::NoButton);
    EXPECT_EQ(tool.take(), lines({"MousePress 100,100 b1 m0 1", "MouseRelease 100,100 b0 m0 1"}))
        << "no tablet near: no record";
}

// ---- viewports and the divider

TEST_F(ToolRoutingTest, SideBySideEntersAndLeavesTheMasterAndFollowsThePointer)
{
    // Mode 3 shows both viewports at once. The tool gets positions in the master's own pixels,
    // hence 10,20, and a move to the slave is a leave for it, although the pointer stays in the
    // drawing area.
    window->SetSplitMode(3, 0);
    showImage(window->GetSlaveViewport(), ISize(2000, 1500));
    vftest::processEventsUntil(100);
    ViewToolRecorder& tool = makeTool();
    window->SetTool(&tool);
    const Zenfa::IRect m = window->GetMasterViewport()->GetGeometry();
    const Zenfa::IRect s = window->GetSlaveViewport()->GetGeometry();
    const QPoint inMaster(m.left + 10, m.top + 20);
    const QPoint inSlave(s.left + 10, s.top + 20);
    move(inSlave);
    EXPECT_EQ(window->GetActiveIndex(), 1);
    tool.take();
    move(inMaster);
    EXPECT_EQ(window->GetActiveIndex(), 0);
    move(inSlave);
    EXPECT_EQ(window->GetActiveIndex(), 1);
    EXPECT_EQ(tool.take(), lines({"MouseEnter 10,20", "UpdateCursor 0", "MouseMove 10,20 b0 m0",
                                  "MouseLeave 0,0", "UpdateCursor 2"}))
        << "a master-only tool hears of the master alone";
}

TEST_F(ToolRoutingTest, DividerCursorClicksMenuAndDrag)
{
    for (int direction : {0, 1}) {
        SCOPED_TRACE(direction);
        window->SetSplitMode(2, direction);
        vftest::processEventsUntil(50);
        const Zenfa::IRect d = pair()->GetSplitterViewport()->GetGeometry();
        const QPoint on((d.left + d.right) / 2, (d.top + d.bottom) / 2);
        // The pointer goes away from the divider first, so that the next move crosses onto it and
        // has to change the cursor.
        move(QPoint(5, 5));
        move(on);
        EXPECT_EQ(gpu->cursor().shape(), direction == 1 ? Qt::SplitVCursor : Qt::SplitHCursor);
        move(QPoint(5, 5));
        EXPECT_NE(gpu->cursor().shape(), direction == 1 ? Qt::SplitVCursor : Qt::SplitHCursor);
        window->SetSplitMode(0, 0);
    }
    window->SetSplitMode(2, 0);
    vftest::processEventsUntil(50);
    const Zenfa::IRect d = pair()->GetSplitterViewport()->GetGeometry();
    const QPoint on(d.left + 1, 150);

    pair()->SetSplitPosition(0.3);
    move(on);
    mouse(QEvent::MouseButtonDblClick, on, Qt::LeftButton, Qt::LeftButton);
    EXPECT_DOUBLE_EQ(pair()->GetSplitPosition(), 0.5);

    press(on, Qt::RightButton);
    // The press has returned with the menu still open, so the menu can be examined and closed from
    // here without a prepared answer.
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QStringList texts;
    QList<int> data;
    for (QAction* a : menu->actions()) {
        texts << a->text();
        data << a->data().toInt();
    }
    EXPECT_EQ(texts, lines({"25%", "33%", "50%", "66%", "75%"}));
    EXPECT_EQ(data, (QList<int>{25, 33, 50, 66, 75}));
    QTest::keyClick(menu, Qt::Key_Escape);
    vftest::processEventsUntil(2000, [] { return QApplication::activePopupWidget() == nullptr; });
    EXPECT_DOUBLE_EQ(pair()->GetSplitPosition(), 0.5) << "Escape changes nothing";
    release(on, Qt::RightButton);

    press(on, Qt::RightButton);
    menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    // Entry 1 carries 33, which is set as 0.33. trigger() runs the entry without closing the menu,
    // so that is done separately.
    menu->actions().at(1)->trigger();
    EXPECT_DOUBLE_EQ(pair()->GetSplitPosition(), 0.33);
    menu->close();
    release(on, Qt::RightButton);

    // The divider moved to its new share.
    const Zenfa::IRect moved = pair()->GetSplitterViewport()->GetGeometry();
    const QPoint grip(moved.left + 1, 150);
    move(grip);
    press(grip);
    EXPECT_TRUE(window->GetLayout()->IsDraggingDivider());
    move(grip + QPoint(40, 0));
    release(grip + QPoint(40, 0));
    EXPECT_FALSE(window->GetLayout()->IsDraggingDivider());
    // The master lies right of the divider: 40 pixels to the right take 40 / 400 = 0.1 from its
    // share, from 0.33 to 0.23.
    EXPECT_NEAR(pair()->GetSplitPosition(), 0.33 - 40.0 / 400.0, 1e-9) << "the master's share shrinks";
}

// Comparing is the window's answer to a left press that the tool has refused while the click
// toggle is on. The other tab is shown as long as the button is down, and the first one again on
// release. If the tool accepts the press, or the toggle is off, the tab stays.
TEST_F(ToolRoutingTest, HeldLeftButtonComparesTheOtherTab)
{
    window->SetSplitMode(1, 0);
    showImage(window->GetSlaveViewport(), ISize(2000, 1500));
    window->SetTabClickToggle(true);
    ViewToolRecorder& tool = makeTool();
    tool.mask = 3;
    window->SetTool(&tool);
    const QPoint at(100, 100);
    move(at);
    press(at);
    EXPECT_EQ(window->GetCurrentTab(), 1);
    EXPECT_EQ(window->TabCompareState(), 1);
    EXPECT_TRUE(wheel(at, QPoint(0, 120))) << "the wheel is swallowed while comparing";
    release(at);
    EXPECT_EQ(window->GetCurrentTab(), 0);
    EXPECT_EQ(window->TabCompareState(), 0);

    tool.acceptPointer = true;
    press(at);
    EXPECT_EQ(window->GetCurrentTab(), 0) << "a tool that takes the click keeps the tab";
    release(at);
    tool.acceptPointer = false;
    window->SetTabClickToggle(false);
    press(at);
    EXPECT_EQ(window->GetCurrentTab(), 0);
    release(at);
}

// ---- the wheel

TEST_F(ToolRoutingTest, WheelScrollsAndZoomsAroundThePointer)
{
    // At zoom 2 one notch of 120 moves the view by 10 image pixels, which are 20 viewport pixels.
    // With Control it moves sideways, and with Alt it zooms.
    const QPoint at(100, 80);
    move(at);
    window->SetImagePivotZoom(DPoint(1000, 750), 2.0, true);
    struct Case {
        const char* name;
        QPoint angle;
        Qt::KeyboardModifiers modifiers;
        DPoint pivotMove;
    } scrolls[] = {
        {"down", QPoint(0, 120), Qt::NoModifier, DPoint(0, -10)},
        {"up", QPoint(0, -120), Qt::NoModifier, DPoint(0, 10)},
        {"control", QPoint(0, 120), Qt::ControlModifier, DPoint(-10, 0)},
    };
    for (const Case& c : scrolls) {
        SCOPED_TRACE(c.name);
        const DPoint before = window->GetImagePivot();
        wheel(at, c.angle, c.modifiers);
        EXPECT_NEAR(window->GetImagePivot().x, before.x + c.pivotMove.x, 1e-9);
        EXPECT_NEAR(window->GetImagePivot().y, before.y + c.pivotMove.y, 1e-9);
    }

    const DPoint before = window->GetImagePivot();
    // Seven reports of 15 make 105, less than the 120 of a notch; the eighth makes 120 and leaves
    // no remainder.
    for (int i = 0; i < 7; ++i)
        wheel(at, QPoint(0, 15));
    EXPECT_EQ(window->GetImagePivot(), before) << "seven eighths of a notch wait";
    wheel(at, QPoint(0, 15));
    EXPECT_NEAR(window->GetImagePivot().y, before.y - 10, 1e-9) << "the eighth completes one step";

    window->SetImagePivotZoom(DPoint(1000, 750), 0.5, true);
    Zenfa::GPU::FastViewport* master = window->GetMasterViewport();
    const DPoint under = master->ViewportToImageF(DPoint(at.x(), at.y()));
    wheel(at, QPoint(120, 0), Qt::AltModifier);
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 0.66) << "a horizontal report with Alt zooms too";
    // The view pans by whole viewport pixels.
    const DPoint after = master->ImageToViewport(under);
    EXPECT_NEAR(after.x, at.x(), 0.5);
    EXPECT_NEAR(after.y, at.y(), 0.5);

    // At 64 there is no further step in: neither the zoom nor the pivot may change, or the view
    // would creep at the limit.
    window->SetImageZoom(64.0, true);
    const DPoint top = window->GetImagePivot();
    wheel(at, QPoint(0, 120), Qt::AltModifier);
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), 64.0);
    EXPECT_EQ(window->GetImagePivot(), top);
}

// Reports smaller than a notch are added up for each axis, and what is left over a step is kept:
// 100 + 40 makes one step and leaves 20, and then 80 and 20 more complete the next. The two sums
// do not mix, so 100 on each axis makes no step.
TEST_F(ToolRoutingTest, WheelRemaindersAreKeptPerAxis)
{
    const QPoint at(100, 80);
    move(at);
    window->SetImagePivotZoom(DPoint(1000, 750), 2.0, true);
    // Without modifiers either axis scrolls the view up or down by 10 image pixels a step at
    // zoom 2; what differs is which remainder a delta joins.
    struct Step {
        QPoint angle;
        double pivotMove;
        const char* why;
    } steps[] = {
        {QPoint(0, 100), 0, "under a notch"},
        {QPoint(0, 40), -10, "140 is one step, 20 kept"},
        {QPoint(0, 80), 0, "20 + 80 is still under a notch"},
        {QPoint(0, 20), -10, "the kept 20 counted"},
        {QPoint(100, 0), 0, "the other axis starts from nothing"},
        {QPoint(0, 100), 0, "100 on each axis is no step"},
        {QPoint(20, 0), -10, "the horizontal notch completes"},
        {QPoint(0, 20), -10, "the vertical notch completes"},
        {QPoint(0, -100), 0, "under a notch upwards"},
        {QPoint(0, -140), 20, "-240 is two steps up"},
    };
    // The table is one running sequence: each step starts with the remainders of the one before,
    // so the order of the rows counts.
    for (const Step& s : steps) {
        SCOPED_TRACE(s.why);
        const DPoint before = window->GetImagePivot();
        wheel(at, s.angle);
        EXPECT_EQ(window->GetImagePivot().x, before.x);
        EXPECT_NEAR(window->GetImagePivot().y, before.y + s.pivotMove, 1e-9);
    }
}

// The window's own scrolling waits for a full 120, but a tool gets each report as it comes, even
// one of 7. o1 is the horizontal axis and o2 the vertical one; a report with both makes two calls,
// the horizontal first.
TEST_F(ToolRoutingTest, AToolGetsEachRawWheelDelta)
{
    ViewToolRecorder& tool = makeTool();
    window->SetTool(&tool);
    const QPoint at(100, 80);
    move(at);
    tool.take();
    struct Case {
        QPoint angle;
        QStringList calls;
    } cases[] = {
        {QPoint(0, 40), lines({"MouseWheel 100,80 b0 m0 d40 o2"})},
        {QPoint(0, -7), lines({"MouseWheel 100,80 b0 m0 d-7 o2"})},
        {QPoint(-30, 0), lines({"MouseWheel 100,80 b0 m0 d-30 o1"})},
        {QPoint(15, 240), lines({"MouseWheel 100,80 b0 m0 d15 o1", "MouseWheel 100,80 b0 m0 d240 o2"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle.x() << "," << c.angle.y());
        wheel(at, c.angle);
        EXPECT_EQ(tool.take(), c.calls);
    }
}

// The tool is asked before the window scrolls, and accepting the wheel keeps the view still.
// Without an image there is nothing to scroll, yet the event is still kept from travelling on to
// the window.
TEST_F(ToolRoutingTest, WheelGoesToAToolFirstAndIsConsumedWithoutAnImage)
{
    ViewToolRecorder& tool = makeTool();
    window->SetTool(&tool);
    const QPoint at(100, 80);
    move(at);
    tool.take();
    tool.acceptPointer = true;
    const DPoint before = window->GetImagePivot();
    EXPECT_TRUE(wheel(at, QPoint(0, 120)));
    EXPECT_EQ(tool.take(), lines({"MouseWheel 100,80 b0 m0 d120 o2"}));
    EXPECT_EQ(window->GetImagePivot(), before) << "the tool kept it";

    window->SetTool(nullptr);
    window->GetMasterViewport()->DisconnectSource(pyramids.front().get());
    EXPECT_TRUE(wheel(at, QPoint(0, 120))) << "consumed without an image";
}

// ---- focus, pop-ups, counters and keys

TEST_F(ToolRoutingTest, FocusComesInTheCentralPart)
{
    // A mouse move gives the drawing area the focus if it falls in the part left after a tenth is
    // taken off each side: x from 40 to 359 and y from 30 to 269.
    QLineEdit other;
    other.show();
    other.setFocus();
    // Margins of floor(400 / 10) and floor(300 / 10).
    struct Case {
        QPoint at;
        bool focus;
    } cases[] = {{QPoint(39, 150), false}, {QPoint(40, 150), true},  {QPoint(360, 150), false},
                 {QPoint(359, 269), true}, {QPoint(200, 29), false}, {QPoint(200, 270), false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.at.x() << "," << c.at.y());
        // The focus is taken away again for each case, since one that expects none would otherwise
        // find it left from the case before.
        other.setFocus();
        gpu->clearFocus();
        mouse(QEvent::MouseMove, c.at, Qt::NoButton, Qt::NoButton);
        // The window's own focusWidget() is the widget that gets the keys once that window is
        // active. It counts as well, because the window may not be the active one.
        EXPECT_EQ(QApplication::focusWidget() == gpu || gpu->window()->focusWidget() == gpu, c.focus);
    }
}

// While a pop-up is open, Qt sends pointer events to it, also for places beyond it. The window has
// to pick them up there and map the place back to its drawing area, so the tool hears of 120,110.
TEST_F(ToolRoutingTest, MovesOverAnOpenPopupReachTheTool)
{
    ViewToolRecorder& tool = makeTool();
    window->SetTool(&tool);
    // The drawing area must be the window on top where the pop-up's moves point.
    window->raise();
    move(QPoint(100, 100));
    QMenu menu;
    menu.addAction(QStringLiteral("one"));
    // popup() returns at once, unlike exec(), so the test can go on with the menu open.
    menu.popup(global(QPoint(300, 200)));
    vftest::processEventsUntil(2000, [&] { return menu.isVisible(); });
    ASSERT_EQ(window->OpenPopupCount(), 1);
    tool.take();
    const QPoint over(120, 110);
    pointerAt = over;
    QMouseEvent e(QEvent::MouseMove, QPointF(menu.mapFromGlobal(global(over))), QPointF(global(over)),
                  Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(&menu, &e);
    EXPECT_EQ(tool.take(), lines({"MouseMove 120,110 b0 m0"}));
    menu.hide();
    EXPECT_EQ(window->OpenPopupCount(), 0);
}

// Both counters start at 1, and the tool owns the pointer while both are at 1. Code 2 comes when
// that ends. Code 0 comes when the enable counter restores it, and code 1 when the pointer counter
// does. A change of one counter while the other is at 0 gives no call.
TEST_F(ToolRoutingTest, CountersGiveCursorCodesOnlyAtTheirEdges)
{
    ViewToolRecorder& tool = makeTool();
    window->SetTool(&tool);
    tool.take();
    struct Step {
        bool increase;
        bool pointer;
        QStringList calls;
        bool owns;
    } steps[] = {
        {false, false, lines({"UpdateCursor 2"}), false},
        {false, false, {}, false},
        {true, false, {}, false},
        {true, false, lines({"UpdateCursor 0"}), true},
        {false, true, lines({"UpdateCursor 2"}), false},
        {false, false, {}, false},
        {true, true, {}, false},
        {true, false, lines({"UpdateCursor 0"}), true},
        // With the enable counter at 1 the pointer counter speaks for itself.
        {false, true, lines({"UpdateCursor 2"}), false},
        {true, true, lines({"UpdateCursor 1"}), true},
    };
    for (const Step& s : steps) {
        window->AdjustToolCounter(s.increase, s.pointer);
        SCOPED_TRACE(testing::Message() << window->EnableCounter() << " " << window->PointerCounter());
        EXPECT_EQ(tool.take(), s.calls);
        EXPECT_EQ(tool.OwnsPointer(), s.owns);
    }
    EXPECT_EQ(window->EnableCounter(), 1);
    EXPECT_EQ(window->PointerCounter(), 1);
}

// A key goes to the tool first and to the passive tool if the tool did not accept it; the event
// counts as accepted when either took it. 65 is the value of Qt::Key_A.
TEST_F(ToolRoutingTest, KeysTheToolRefusesReachThePassiveTool)
{
    class KeyPassive : public vftest::PassiveToolRecorder {
    public:
        using PassiveToolRecorder::PassiveToolRecorder;
        void KeyPress(int key, Qt::KeyboardModifiers, bool, bool* accepted, std::int64_t) override
        {
            *calls << QStringLiteral("passive KeyPress %1").arg(key);
            *accepted = true;
        }
    };
    QStringList passiveCalls;
    KeyPassive passive(&passiveCalls);
    // The passive tool is set first, because setting it removes the current tool.
    window->SetPassiveTool(&passive);
    ViewToolRecorder& tool = makeTool();
    window->SetTool(&tool);
    passiveCalls.clear();
    move(QPoint(100, 100));
    tool.take();
    EXPECT_TRUE(key(true, Qt::Key_A));
    EXPECT_EQ(tool.take(), lines({"KeyPress 65 m0"}));
    EXPECT_EQ(passiveCalls, lines({"passive KeyPress 65"}));
    tool.acceptKeys = true;
    passiveCalls.clear();
    EXPECT_TRUE(key(true, Qt::Key_B));
    EXPECT_TRUE(passiveCalls.isEmpty());
    window->SetPassiveTool(nullptr);
}

} // namespace

namespace {

// A recording tool that checks, at each pointer call, that the window may route it: the active
// viewport is in its mask and no temporary tool holds the pointer.
class CheckedTool : public ViewToolRecorder {
public:
    ImageWindow* owner = nullptr;
    // This is 1 between Activate and Deactivate and 0 otherwise. The count goes on even after a
    // fault, so a call without its partner still shows at the end.
    int activations = 0;
    int faults = 0;
    // At most five texts are kept, while faults goes on counting.
    QStringList faultLines;

    void Activate(ImageWindow* window) override
    {
        if (activations != 0)
            fault(QStringLiteral("Activate while active"));
        ++activations;
        ViewToolRecorder::Activate(window);
    }
    void Deactivate() override
    {
        if (activations != 1)
            fault(QStringLiteral("Deactivate while inactive"));
        --activations;
        ViewToolRecorder::Deactivate();
    }
    // The check comes before the recording, while the window is still in the state in which it
    // made the call.
    void MousePress(IPoint& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, Qt::MouseButton button,
                    bool* accepted, std::int64_t t, Zenfa::DataView::PenState* pen) override
    {
        check(QStringLiteral("MousePress"));
        ViewToolRecorder::MousePress(p, b, m, button, accepted, t, pen);
    }
    void MouseRelease(IPoint& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, Qt::MouseButton button,
                      bool* accepted, std::int64_t t, Zenfa::DataView::PenState* pen) override
    {
        check(QStringLiteral("MouseRelease"));
        ViewToolRecorder::MouseRelease(p, b, m, button, accepted, t, pen);
    }
    void MouseMove(IPoint& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, bool* accepted, std::int64_t t,
                   Zenfa::DataView::PenState* pen) override
    {
        check(QStringLiteral("MouseMove"));
        ViewToolRecorder::MouseMove(p, b, m, accepted, t, pen);
    }
    void MouseWheel(IPoint& p, Qt::MouseButtons b, Qt::KeyboardModifiers m, int delta, int orientation,
                    bool* accepted, std::int64_t t) override
    {
        check(QStringLiteral("MouseWheel"));
        ViewToolRecorder::MouseWheel(p, b, m, delta, orientation, accepted, t);
    }
    void KeyPress(int key, Qt::KeyboardModifiers m, bool repeat, bool* accepted, std::int64_t t) override
    {
        check(QStringLiteral("KeyPress"));
        ViewToolRecorder::KeyPress(key, m, repeat, accepted, t);
    }

private:
    void check(const QString& call)
    {
        if (!owner)
            return;
        // Bit n of the mask stands for viewport n. With the slave active, 1 << 1 is 2: masks 2 and
        // 3 pass, while 1 and 0 are a fault.
        if (!(mask & (1u << owner->GetActiveIndex())))
            fault(call + QStringLiteral(" outside the mask"));
        // A call is in order if this tool is the temporary one itself.
        if (owner->IsTemporaryToolActive() && owner->GetTemporaryTool() != this)
            fault(call + QStringLiteral(" during a temporary tool"));
    }
    void fault(const QString& text)
    {
        ++faults;
        if (faultLines.size() < 5)
            faultLines << text;
    }
};

class RoutingSequenceTest : public ToolRoutingTest, public ::testing::WithParamInterface<int> {};

// 400 random steps mix pointer, wheel, key, split, tab, tool and counter changes. No single step
// is judged by its result: CheckedTool looks at the calls as they come, and at the end what was
// opened is closed again, and the counters, the cursor stack and the activations must be back
// where they began.
TEST_P(RoutingSequenceTest, RandomInputKeepsTheToolContract)
{
    // The parameter is the seed, so a failing sequence can be run again by itself.
    std::mt19937 random{unsigned(GetParam())};
    auto pick = [&](int n) { return int(random() % unsigned(n)); };
    // Mode 3 shows the slave while it gets its image; the run itself then starts in mode 0.
    window->SetSplitMode(3, 0);
    showImage(window->GetSlaveViewport(), ISize(2000, 1500));
    window->SetSplitMode(0, 0);
    const std::size_t cursorDepth = window->GetGPUWidget()->CursorStackSize();
    std::vector<std::unique_ptr<CheckedTool>> checked;
    // The four tools want the master, the slave, both and neither. The last one must not get any
    // of the checked calls.
    for (std::uint32_t mask : {1u, 2u, 3u, 0u}) {
        checked.push_back(std::make_unique<CheckedTool>());
        checked.back()->owner = window.get();
        checked.back()->mask = mask;
        checked.back()->panWhileDragging = mask == 3;
    }
    // How often the script has lowered the enable counter (0) and the pointer counter (1) without
    // raising it again.
    int lowered[2] = {0, 0};
    bool spaceDown = false;
    Qt::MouseButtons held;
    for (int step = 0; step < 400; ++step) {
        // x runs from -20 to 419 and y from -20 to 319, so some places lie outside the 400 x 300
        // area and make the pointer enter and leave.
        const QPoint at(pick(440) - 20, pick(340) - 20);
        switch (pick(12)) {
        case 0:
        case 1:
            move(at);
            break;
        case 2: {
            const Qt::MouseButton b = pick(3) ? Qt::LeftButton : Qt::RightButton;
            // held follows what the script has pressed. A button that is down is released wherever
            // the pointer is, but a new press is made only inside the area, so presses and
            // releases pair up.
            if (held & b) {
                release(at, b);
                held &= ~b;
            } else if (gpu->rect().contains(at)) {
                press(at, b);
                held |= b;
            }
            break;
        }
        case 3:
            // The deltas are full notches and thirds of one in both directions, so remainders can
            // build up between steps.
            wheel(at, QPoint(0, (pick(2) ? 1 : -1) * (pick(2) ? 120 : 40)),
                  pick(3) == 0 ? Qt::AltModifier : Qt::NoModifier);
            break;
        case 4:
            key(!spaceDown, Qt::Key_Space, Qt::NoModifier, pick(5) == 0);
            // The state flips after each event, repeats included, so presses and releases
            // alternate.
            spaceDown = !spaceDown;
            break;
        case 5:
            key(pick(2) == 0, pick(2) ? Qt::Key_Control : Qt::Key_A);
            break;
        case 6:
            window->SetSplitMode(pick(4), pick(2));
            break;
        case 7:
            window->SetCurrentTab(pick(2), true);
            break;
        case 8: {
            // One value more than there are tools stands for no tool.
            const int k = pick(int(checked.size()) + 1);
            CheckedTool* t = k < int(checked.size()) ? checked[std::size_t(k)].get() : nullptr;
            t ? (t->acceptPointer = pick(2) == 0) : false;
            window->SetTool(t);
            break;
        }
        case 9: {
            const bool pointer = pick(2) == 1;
            // The script raises a counter only if it has lowered it before, and lowers it at most
            // twice, so it can undo its own changes without touching those the window makes for
            // the hand.
            if (lowered[pointer] > 0 && pick(2)) {
                window->AdjustToolCounter(true, pointer);
                --lowered[pointer];
            } else if (lowered[pointer] < 2) {
                window->AdjustToolCounter(false, pointer);
                ++lowered[pointer];
            }
            break;
        }
        case 10:
            window->SetTabClickToggle(pick(2) == 0);
            break;
        default:
            // The left button is reported as down for this event alone; held is not changed.
            mouse(QEvent::MouseButtonDblClick, at, Qt::LeftButton, held | Qt::LeftButton);
            break;
        }
    }
    // From here on, what is still open is closed: held buttons, the space bar, lowered counters
    // and a pop-up, which a right press on the divider may have left behind. The final state can
    // be compared with the start only after that.
    for (Qt::MouseButton b : {Qt::LeftButton, Qt::RightButton})
        if (held & b)
            release(QPoint(100, 100), b);
    if (spaceDown)
        key(false, Qt::Key_Space);
    for (int pointer = 0; pointer < 2; ++pointer)
        while (lowered[pointer]-- > 0)
            window->AdjustToolCounter(true, pointer == 1);
    if (QWidget* popup = QApplication::activePopupWidget())
        popup->close();
    // The tools are locals of this test, so the window must let go of the last one before they are
    // destroyed. This also gives the last Activate its Deactivate.
    window->SetTool(nullptr);
    window->SwitchTemporaryHand(0);
    EXPECT_FALSE(window->IsTemporaryToolActive());
    EXPECT_EQ(window->EnableCounter(), 1);
    EXPECT_EQ(window->PointerCounter(), 1);
    EXPECT_EQ(window->GetGPUWidget()->CursorStackSize(), cursorDepth);
    for (const auto& t : checked) {
        SCOPED_TRACE(t->mask);
        EXPECT_EQ(t->activations, 0);
        EXPECT_EQ(t->faults, 0) << t->faultLines.join(QStringLiteral("; ")).toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(Seeds, RoutingSequenceTest, ::testing::Values(1, 2, 3));

} // namespace

namespace {

// A user's session on a split view with the navigator open: a zoom band, a space-bar pan, an
// Alt-wheel step, an eyedropper pick on the "Before" side and a tab compare.
// An opaque red plane of the image's size for the eyedropper.
struct PixelPlaneHolder {
    Zenfa::DataStorage::PixelPlane plane{Zenfa::DataStorage::RgbAlphaSet, Zenfa::DataStorage::TypeU8,
                                         ISize(2000, 1500), nullptr};
    // The plane is filled in 4 x 3 blocks of 500 x 500 pixels, which cover 2000 x 1500 exactly, so
    // the buffer holds one block of 1,000,000 floats at a time.
    PixelPlaneHolder()
    {
        const float red[4] = {1, 0, 0, 1};
        for (int y = 0; y < 1500; y += 500)
            for (int x = 0; x < 2000; x += 500) {
                std::vector<float> block(500 * 500 * 4);
                for (std::size_t i = 0; i < block.size(); ++i)
                    block[i] = red[i % 4];
                // The block is passed as floats and described as such, while the plane stores 8
                // bits. The value 1.0 is the full one there and reads back as 1.0.
                tSetData(plane, Zenfa::IRect(x, y, x + 500, y + 500), block.data(), 0,
                         Zenfa::DataStorage::PixelFormat(Zenfa::DataStorage::RgbAlphaSet,
                                                         Zenfa::DataStorage::TypeFloat));
            }
    }
};

// This adds a navigator to the window in split mode 2 at zoom 0.5. Its image is 1000 x 750 against
// the window's 2000 x 1500, and the checks rely on that factor of two.
class SplitSession : public ToolRoutingTest {
protected:
    void SetUp() override
    {
        ToolRoutingTest::SetUp();
        if (HasFatalFailure())
            return;
        navigator = std::make_unique<Zenfa::DataView::Navigator>();
        navigator->resize(300, 320);
        navigator->move(700, 0);
        navigator->show();
        vftest::processEventsUntil(5000, [&] { return navigator->isVisible(); });
        showImage(navigator->GetViewport(), ISize(1000, 750));
        window->SetNavigator(navigator.get());
        window->SetSplitMode(2, 0);
        showImage(window->GetSlaveViewport(), ISize(2000, 1500));
        window->SetImagePivotZoom(DPoint(1000, 750), 0.5, true);
        settle();
    }
    void TearDown() override
    {
        if (window) {
            window->SetTool(nullptr);
            // The navigator is unlinked before it is destroyed, and destroyed before the window
            // goes.
            window->SetNavigator(nullptr);
        }
        navigator.reset();
        ToolRoutingTest::TearDown();
    }
    void expectNavigatorFollows(const char* step)
    {
        SCOPED_TRACE(step);
        settle();
        // settle() watches the window's timer alone, so the navigator gets some more time for its
        // own update.
        vftest::processEventsUntil(200);
        // The percentage is rounded to one decimal: a zoom of 0.66 gives trunc(660.5) / 10 = 66,
        // shown as 66%.
        EXPECT_EQ(navigator->ZoomCombo()->currentText(),
                  QStringLiteral("%1%").arg(std::trunc(window->GetImageZoom() * 1000 + 0.5) / 10));
        // The visible part is in pixels of the window's image and is halved for the navigator's
        // smaller one. The frame starts one viewport pixel outside the resulting rectangle at the
        // left and the top, hence the - 1; m31 and m32 are the translation.
        const Zenfa::DRect v = pair()->GetVisibleImageRect(true);
        const Zenfa::DRect r = navigator->GetViewport()->ImageRectToViewportF(
            Zenfa::DRect(v.x1 / 2, v.y1 / 2, v.x2 / 2, v.y2 / 2));
        EXPECT_NEAR(navigator->FrameDecoration().Transform().m31, r.x1 - 1, 1e-9);
        EXPECT_NEAR(navigator->FrameDecoration().Transform().m32, r.y1 - 1, 1e-9);
    }
    QPoint inMaster(int x, int y) const
    {
        // Points are counted from the master's corner, which moves with the split, while events
        // need positions in the drawing area.
        const Zenfa::IRect m = window->GetMasterViewport()->GetGeometry();
        return QPoint(m.left + x, m.top + y);
    }

    std::unique_ptr<Zenfa::DataView::Navigator> navigator;
};

TEST_F(SplitSession, ToolsDriveBothSidesAndTheNavigatorFollows)
{
    Zenfa::DataView::ZoomTool zoom;
    window->SetTool(&zoom);
    move(inMaster(20, 20));
    // The drag spans 100 x 75 pixels. The band is looked at before the release, which zooms in to
    // it.
    press(inMaster(20, 20));
    move(inMaster(60, 50));
    move(inMaster(120, 95));
    EXPECT_TRUE(zoom.Band().Flags() & Zenfa::GPU::Decoration::Visible);
    release(inMaster(120, 95));
    EXPECT_GT(window->GetImageZoom(), 0.5) << "the band zoomed in";
    expectNavigatorFollows("band");

    const DPoint beforePan = window->GetImagePivot();
    const double z = window->GetImageZoom();
    key(true, Qt::Key_Space);
    EXPECT_EQ(window->GetTemporaryTool(), window->GetHandTool());
    press(inMaster(50, 50));
    move(inMaster(80, 70));
    release(inMaster(80, 70));
    key(false, Qt::Key_Space);
    EXPECT_EQ(window->GetTool(), &zoom);
    // The image moves with the pointer, so the pivot goes the other way: 30 viewport pixels are 30
    // / z image pixels.
    EXPECT_NEAR(window->GetImagePivot().x, beforePan.x - 30 / z, 1e-6);
    EXPECT_NEAR(window->GetImagePivot().y, beforePan.y - 20 / z, 1e-6);
    expectNavigatorFollows("space pan");

    window->SetTool(nullptr);
    const double before = window->GetImageZoom();
    wheel(inMaster(40, 40), QPoint(0, -120), Qt::AltModifier);
    EXPECT_DOUBLE_EQ(window->GetImageZoom(), Zenfa::nextZoomOut(before));
    expectNavigatorFollows("Alt wheel");

    // The plane is declared before the dropper, which is given a pointer to it, so it is destroyed
    // after the dropper.
    const PixelPlaneHolder plane;
    Zenfa::DataView::EyeDropperTool dropper;
    dropper.SetSourcePlane(&plane.plane);
    // One click must give one signal: the move before the press and the release after it give
    // none.
    int picks = 0;
    QObject::connect(&dropper, &Zenfa::DataView::EyeDropperTool::mousePress,
                     [&](const Zenfa::DataStorage::ColorExchange& c, IPoint) {
                         ++picks;
                         EXPECT_NEAR(c.component(0), 1.0, 1e-6);
                     });
    window->SetTool(&dropper);
    const Zenfa::IRect s = window->GetSlaveViewport()->GetGeometry();
    const QPoint onSlave(s.left + 10, s.top + 10);
    move(onSlave);
    EXPECT_EQ(window->GetActiveIndex(), 1) << "the active side follows the pointer";
    press(onSlave);
    release(onSlave);
    EXPECT_EQ(picks, 1);
    window->SetTool(nullptr);

    // No tool is set now, so nothing takes the press and it reaches the tab compare.
    window->SetSplitMode(1, 0);
    window->SetTabClickToggle(true);
    move(QPoint(100, 100));
    press(QPoint(100, 100));
    EXPECT_EQ(window->GetCurrentTab(), 1);
    release(QPoint(100, 100));
    EXPECT_EQ(window->GetCurrentTab(), 0);
    expectNavigatorFollows("tab compare");
}

} // namespace
