#pragma once
// Pointer input for widget tests, delivered through the widget's window as the platform would
// deliver it: the toolkit tracks the held buttons, grabs the pointer for the pressed widget and
// routes moves to it, so that a drag is pressed, moved, rested and released like a user's.
// Positions are in the widget's own coordinates; its window must be shown.

#include "support/QtApplication.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCursor>
#include <QPoint>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace vftest {

// The application object, made before any widget of a test fixture: declare it as the fixture's
// first member.
struct WidgetApplication {
    WidgetApplication() { offscreenApplication<QApplication>(); }
};

inline QWindow* windowOf(QWidget* widget)
{
    return widget->window()->windowHandle();
}

inline QPoint inWindow(QWidget* widget, QPoint at)
{
    return widget->mapTo(widget->window(), at);
}

// The platform's cursor follows the pointer, as a real one does (the offscreen platform keeps a
// cursor position of its own that the events do not move).
inline void placeCursor(QWidget* widget, QPoint at)
{
    QCursor::setPos(widget->mapToGlobal(at));
}

inline void pointerPress(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    placeCursor(widget, at);
    QTest::mouseMove(windowOf(widget), inWindow(widget, at));
    QTest::mousePress(windowOf(widget), Qt::LeftButton, modifiers, inWindow(widget, at));
}

inline void pointerMove(QWidget* widget, QPoint at)
{
    placeCursor(widget, at);
    QTest::mouseMove(windowOf(widget), inWindow(widget, at));
}

inline void pointerRelease(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    placeCursor(widget, at);
    QTest::mouseRelease(windowOf(widget), Qt::LeftButton, modifiers, inWindow(widget, at));
}

inline void pointerClick(QWidget* widget, QPoint at, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    pointerPress(widget, at, modifiers);
    pointerRelease(widget, at, modifiers);
}

// Clicks into a spin box's text and selects the whole of it with the keyboard, as a user about
// to type a new value does.
inline void clickToType(QAbstractSpinBox* box)
{
    pointerClick(box, QPoint(6, box->height() / 2));
    QTest::keyClick(box, Qt::Key_A, Qt::ControlModifier);
}

// Shows the widget's window and makes it the active one, so that focus and key events reach it.
inline bool showActive(QWidget* widget)
{
    QWidget* top = widget->window();
    top->show();
    QApplication::setActiveWindow(top);
    top->activateWindow();
    return QTest::qWaitForWindowActive(top);
}

} // namespace vftest
