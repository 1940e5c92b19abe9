// The light pop-up dialog: its key table with one result per showing, closing as accepted when
// another window becomes active, the properties that keep it open, the deferred close, nested
// pop-ups, windows opened from it, FitToScreen and its frame.

#include "widgets/PopupDialog.h"

#include "styles/StyleElements.h"
#include "support/ElementLog.h"
#include "support/EventWait.h"
#include "support/QtApplication.h"
#include "support/QtPrint.h"

#include <QApplication>
#include <QDialog>
#include <QGuiApplication>
#include <QScreen>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTest>

#include <gtest/gtest.h>

using Zenfa::GUI::PopupDialog;

namespace {

// Drives a pop-up dialog through keys, window activation and synthetic mouse events, and checks
// how it ends: result 1 for accepted, 0 for rejected. Most tests wrap the dialog in Watched, whose
// spies record each finish from construction on, and show it with Popup. Closing by activation
// depends on order: the pop-up must first be made the active window, so that activating another
// one takes something away from it. The remaining tests check its placement on the screen, its
// painted frame and dragging.
QApplication& app()
{
    return vftest::offscreenApplication<QApplication>();
}

// The pop-up is declared before the spies because members are built in declaration order and each
// spy needs a live sender.
struct Watched {
    PopupDialog popup;
    QSignalSpy finished;
    QSignalSpy accepted;
    QSignalSpy rejected;

    explicit Watched(QWidget* parent = nullptr)
        : popup(parent, false), finished(&popup, &PopupDialog::finished),
          accepted(&popup, &PopupDialog::accepted), rejected(&popup, &PopupDialog::rejected)
    {
        popup.resize(100, 60);
    }
    // The result codes of every finish so far, oldest first, so one comparison covers both their
    // number and their order.
    QList<int> results() const
    {
        QList<int> values;
        for (const QList<QVariant>& call : finished)
            values << call.at(0).toInt();
        return values;
    }
};

// Makes another top-level window the active one, as a click outside the pop-up does.
void activate(QWidget* w)
{
    w->show();
    QApplication::setActiveWindow(w);
    // Lets pending activation changes reach the windows before the caller checks anything.
    QApplication::processEvents();
}

TEST(PopupDialog, IsAFramelessToolWindow)
{
    app();
    PopupDialog popup(nullptr, false);
    EXPECT_EQ(popup.windowFlags(), Qt::Tool | Qt::FramelessWindowHint);
}

TEST(PopupDialog, KeyTableGivesOneResultPerShowing)
{
    app();
    struct Case {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        QList<int> results;
    };
    // An empty list means the key leaves the pop-up open. Modifiers count: Return works only
    // without Shift, and Key_Enter only with the keypad modifier.
    const Case cases[] = {
        {"Escape", Qt::Key_Escape, Qt::NoModifier, {0}},
        {"Return", Qt::Key_Return, Qt::NoModifier, {1}},
        {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier, {1}},
        {"Control-period", Qt::Key_Period, Qt::ControlModifier, {1}},
        {"Shift+Return", Qt::Key_Return, Qt::ShiftModifier, {}},
        {"Enter without the keypad", Qt::Key_Enter, Qt::NoModifier, {}},
        {"A", Qt::Key_A, Qt::NoModifier, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Watched w;
        w.popup.Popup(QPoint(50, 50));
        QTest::keyClick(&w.popup, c.key, c.modifiers);
        // A second key after the result changes nothing: the pop-up is finished.
        QTest::keyClick(&w.popup, Qt::Key_Escape);
        // For a key without a result the Escape that follows does the closing, so exactly one 0 is
        // expected. After Return the list stays {1}, because Escape no longer adds anything.
        EXPECT_EQ(w.results(), c.results.isEmpty() ? QList<int>{0} : c.results);
        EXPECT_EQ(w.accepted.count(), c.results == QList<int>{1} ? 1 : 0);
        EXPECT_EQ(w.rejected.count(), c.results == QList<int>{1} ? 0 : 1);
        EXPECT_FALSE(w.popup.isVisible());
    }
}

TEST(PopupDialog, IgnoredKeyboardLeavesEscapeAlone)
{
    app();
    Watched w;
    w.popup.SetIgnoreKeyboard();
    w.popup.Popup(QPoint(50, 50));
    QTest::keyClick(&w.popup, Qt::Key_Escape);
    QTest::keyClick(&w.popup, Qt::Key_Return);
    EXPECT_TRUE(w.results().isEmpty());
    EXPECT_TRUE(w.popup.isVisible());
    w.popup.SetEnabledKeyboard();
    QTest::keyClick(&w.popup, Qt::Key_Escape);
    // A single 0 also shows that the two keys sent while the keyboard was ignored were dropped,
    // not kept for later.
    EXPECT_EQ(w.results(), QList<int>{0});
}

TEST(PopupDialog, ShowingAgainClearsTheFinishedMark)
{
    app();
    Watched w;
    w.popup.Popup(QPoint(50, 50));
    w.popup.accept();
    EXPECT_TRUE(w.popup.isFinished());
    w.popup.Popup(QPoint(50, 50));
    EXPECT_FALSE(w.popup.isFinished());
    QTest::keyClick(&w.popup, Qt::Key_Escape);
    // One entry for each showing: 1 from accept(), then 0 from Escape. A finished mark left over
    // from the first showing would have swallowed the second.
    EXPECT_EQ(w.results(), (QList<int>{1, 0}));
}

TEST(PopupDialog, AnotherWindowActivatedClosesItAsAccepted)
{
    app();
    QWidget other;
    Watched w;
    w.popup.Popup(QPoint(50, 50));
    activate(&w.popup);
    activate(&other);
    EXPECT_EQ(w.results(), QList<int>{1});
    EXPECT_EQ(w.accepted.count(), 1);
    EXPECT_FALSE(w.popup.isVisible());
}

TEST(PopupDialog, PropertiesKeepItOpen)
{
    app();
    struct Case {
        const char* name;
        std::function<void(PopupDialog&, QWidget& other)> set;
        bool staysOpen;
    };
    // IgnoreAll works by being set at all: even false keeps the pop-up open. IgnoreWidget helps
    // only when it names the window that becomes active.
    const Case cases[] = {
        {"nothing", [](PopupDialog&, QWidget&) {}, false},
        {"IgnoreAll false", [](PopupDialog& p, QWidget&) { p.setProperty("IgnoreAll", false); }, true},
        {"IgnoreAll true", [](PopupDialog& p, QWidget&) { p.setProperty("IgnoreAll", true); }, true},
        {"IgnoreWidget is the active window",
         [](PopupDialog& p, QWidget& other) { p.setProperty("IgnoreWidget", QVariant::fromValue(&other)); },
         true},
        {"IgnoreWidget elsewhere",
         [](PopupDialog& p, QWidget&) {
             // Static because the property holds just a pointer, which must still be valid when
             // the windows are activated after this lambda has returned.
             static QWidget elsewhere;
             elsewhere.setGeometry(600, 500, 10, 10);
             p.setProperty("IgnoreWidget", QVariant::fromValue(&elsewhere));
         },
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Parks the pointer outside all the windows used here, so its position is the same for
        // each case and touches none of them.
        QCursor::setPos(0, 0);
        QWidget other;
        other.setGeometry(300, 300, 50, 50);
        Watched w;
        c.set(w.popup, other);
        w.popup.Popup(QPoint(50, 50));
        activate(&w.popup);
        activate(&other);
        EXPECT_EQ(w.popup.isVisible(), c.staysOpen);
        EXPECT_EQ(w.finished.count(), c.staysOpen ? 0 : 1);
        // Comparing through std::string compares the characters; two const char pointers would
        // compare addresses.
        if (c.name == std::string("IgnoreWidget is the active window")) {
            // The pop-up takes the activation back from the event loop.
            vftest::processEventsUntil(1000, [&] { return QApplication::activeWindow() == &w.popup; });
            EXPECT_EQ(QApplication::activeWindow(), &w.popup);
        }
    }
}

TEST(PopupDialog, DeferredCloseBlocksReopeningFor16Milliseconds)
{
    app();
    QWidget other;
    Watched w;
    w.popup.SetDeferredDeactivation();
    w.popup.Popup(QPoint(50, 50));
    activate(&w.popup);
    EXPECT_TRUE(w.popup.CanPopup());
    activate(&other);
    // Between losing the activation and the delayed close the pop-up is still visible and
    // unfinished, yet refuses to be opened again. CanPopup turns true once the close has happened.
    EXPECT_FALSE(w.popup.CanPopup());
    EXPECT_TRUE(w.popup.isVisible());
    EXPECT_EQ(w.finished.count(), 0);
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return w.finished.count() == 1; }));
    EXPECT_TRUE(w.popup.CanPopup());
    EXPECT_EQ(w.results(), QList<int>{1});
}

TEST(PopupDialog, NestedPopupClosesItsParentWhenFocusGoesElsewhere)
{
    app();
    QWidget other;
    Watched outer;
    // Declared after its parent, so it is destroyed first and takes itself out of the parent's
    // children. In the other order the parent would delete an object that lives on the stack.
    Watched inner(&outer.popup);
    outer.popup.Popup(QPoint(50, 50));
    activate(&outer.popup);
    inner.popup.Popup(QPoint(80, 80));
    activate(&inner.popup);
    // The inner pop-up is a window opened from the outer one.
    EXPECT_TRUE(outer.popup.isVisible());
    EXPECT_EQ(outer.finished.count(), 0);
    // The new window belongs to neither pop-up, so losing the activation ends the inner one and,
    // through it, the outer one, both as accepted.
    activate(&other);
    EXPECT_EQ(inner.results(), QList<int>{1});
    EXPECT_EQ(outer.results(), QList<int>{1});
}

TEST(PopupDialog, WindowOpenedFromItKeepsItOpen)
{
    app();
    Watched w;
    w.popup.Popup(QPoint(50, 50));
    activate(&w.popup);
    QDialog colours(&w.popup);
    activate(&colours);
    EXPECT_TRUE(w.popup.isVisible());
    EXPECT_EQ(w.finished.count(), 0);
}

TEST(PopupDialog, FitToScreenKeepsTwoPixelsFromTheEdges)
{
    app();
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QWidget content;
    content.setFixedSize(120, 80);
    struct Case {
        const char* name;
        QPoint at;
        QPoint topLeft;
    };
    // The last pixel column and row inside the available area. Content 120 wide may start at
    // maxRight - 120 at the latest: asked for at maxRight - 60 it is pulled back there, and asked
    // for exactly there it stays.
    const int maxRight = screen.x() + screen.width() - 1;
    const int maxBottom = screen.y() + screen.height() - 1;
    const Case cases[] = {
        {"1 pixel from the left", {screen.x() + 1, screen.y() + 40}, {screen.x() + 2, screen.y() + 40}},
        {"at the top-left corner", screen.topLeft(), screen.topLeft() + QPoint(2, 2)},
        {"inside", screen.topLeft() + QPoint(30, 40), screen.topLeft() + QPoint(30, 40)},
        {"past the right", {maxRight - 60, screen.y() + 40}, {maxRight - 120, screen.y() + 40}},
        {"past the bottom", {screen.x() + 40, maxBottom - 10}, {screen.x() + 40, maxBottom - 80}},
        {"just fits", {maxRight - 120, maxBottom - 80}, {maxRight - 120, maxBottom - 80}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PopupDialog::FitToScreen(c.at, &content), QRect(c.topLeft, QSize(120, 80)));
    }
    // Without content there is no size to fit, and the answer is a null rectangle.
    EXPECT_TRUE(PopupDialog::FitToScreen(QPoint(10, 10), nullptr).isNull());
}

TEST(PopupDialog, PaintsThePanelFrameElement)
{
    app();
    auto* style = new vftest::ElementLog(QStyleFactory::create(QStringLiteral("Fusion")));
    // The application takes ownership of the style; the local pointer is kept only to read the
    // log.
    QApplication::setStyle(style);
    PopupDialog popup(nullptr, false);
    popup.resize(100, 60);
    popup.show();
    // Drops what showing the dialog logged, so the single frame counted below comes from grab().
    style->entries.clear();
    popup.grab();
    const auto frames = style->of(false, Zenfa::Style::CE_ZenfaPanelFrame);
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames.front().widget, &popup);
    EXPECT_EQ(frames.front().optionType, int(QStyleOption::SO_Frame));
    EXPECT_EQ(frames.front().rect, popup.rect());
}

TEST(PopupDialog, DraggableMovesByTheLocalDelta)
{
    app();
    PopupDialog popup(nullptr, true);
    popup.setGeometry(100, 100, 100, 60);
    popup.show();
    QTest::mousePress(&popup, Qt::LeftButton, {}, QPoint(10, 10));
    // The press was at local (10, 10) and the move is at (25, 30), a delta of (15, 20), which
    // takes the window from (100, 100) to (115, 120). The left button is passed as held, not as
    // the cause of the event.
    QMouseEvent move(QEvent::MouseMove, QPointF(25, 30), QPointF(125, 130), Qt::NoButton, Qt::LeftButton,
                     Qt::NoModifier);
    QApplication::sendEvent(&popup, &move);
    EXPECT_EQ(popup.pos(), QPoint(115, 120));
}

} // namespace
