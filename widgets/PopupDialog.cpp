/*
 * Ends every way of closing in done(), which records the result, hides the window and emits the
 * signals; keys, loss of activation and the owner's own calls all arrive there. The finished flag
 * ties the handlers together: done() sets it, the Show event clears it, and in between key
 * handling and deactivation do nothing. Loss of activation goes through TryDeactivate(), which
 * keeps the window open, closes it at once or starts a short timer that closes it.
 */
#include "widgets/PopupDialog.h"

#include "styles/StyleElements.h"
#include "styles/StyleRegistry.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QStyleOptionFrame>
#include <QTimer>
#include <QTimerEvent>
#include <QVariant>

#include <algorithm>

namespace Zenfa::GUI {

PopupDialog::PopupDialog(QWidget* parent, bool draggableArg)
    : QWidget(parent, Qt::Tool | Qt::FramelessWindowHint), draggable(draggableArg)
{
    if (Zenfa::Style::isModernStyle()) {
        // With a translucent background, pixels that the frame painting leaves untouched show what
        // lies behind the window.
        setAttribute(Qt::WA_TranslucentBackground);
        setAutoFillBackground(false);
    }
}

void PopupDialog::Popup(const QPoint& globalPos)
{
    move(globalPos);
    show();
    raise();
    // Activation matters beyond keyboard input: only a window that was active receives the
    // WindowDeactivate event that closes it later.
    activateWindow();
}

void PopupDialog::Activate()
{
    raise();
    activateWindow();
}

void PopupDialog::SetIgnoreKeyboard()
{
    ignoreKeyboard = true;
}

void PopupDialog::SetEnabledKeyboard()
{
    ignoreKeyboard = false;
}

void PopupDialog::SetDeferredDeactivation()
{
    deferredDeactivation = true;
}

bool PopupDialog::CanPopup() const
{
    return deactivationTimer == 0;
}

void PopupDialog::done(int r)
{
    // Set before hide(): hiding an active window can itself bring a WindowDeactivate, and
    // TryDeactivate() would then call done() a second time with result 1.
    finishedFlag = true;
    lastResult = r;
    // Hidden without a close event: the owner keeps the pop-up and shows it again.
    hide();
    emit finished(r);
    if (r == 0)
        emit rejected();
    else if (r == 1)
        emit accepted();
}

void PopupDialog::accept()
{
    done(1);
}

void PopupDialog::reject()
{
    done(0);
}

QRect PopupDialog::FitToScreen(const QPoint& pos, QWidget* w)
{
    if (!w)
        return QRect();
    const QSize size = w->sizeHint().expandedTo(w->minimumSize()).boundedTo(w->maximumSize());
    QRect rect(pos, size);
    QScreen* screen = QGuiApplication::screenAt(pos);
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return rect;
    const QRect available = screen->availableGeometry();
    // Exclusive right and bottom edges may reach the available right and bottom minus 1.
    const int maxRight = available.x() + available.width() - 1;
    const int maxBottom = available.y() + available.height() - 1;
    // With an available area of x 0 and width 1920, maxRight is 1919, so a 200 pixel wide pop-up
    // asked for at x 1800 moves to 1719, and one asked for at x 0 moves to 2.
    if (rect.x() < available.x() + 2)
        rect.moveLeft(available.x() + 2);
    else if (rect.x() + rect.width() > maxRight)
        rect.moveLeft(maxRight - rect.width());
    if (rect.y() < available.y() + 2)
        rect.moveTop(available.y() + 2);
    else if (rect.y() + rect.height() > maxBottom)
        rect.moveTop(maxBottom - rect.height());
    return rect;
}

bool PopupDialog::event(QEvent* e)
{
    switch (e->type()) {
    case QEvent::KeyPress:
        if (!ignoreKeyboard && !finishedFlag) {
            auto* key = static_cast<QKeyEvent*>(e);
            const int k = key->key();
            const Qt::KeyboardModifiers modifiers = key->modifiers();
            if (k == Qt::Key_Escape) {
                reject();
                return true;
            }
            // Keypad Enter carries KeypadModifier by itself, so it is compared with that and not
            // with NoModifier. Return with Shift or Ctrl matches nothing here and goes on to
            // QWidget::event().
            if ((k == Qt::Key_Return && modifiers == Qt::NoModifier) ||
                (k == Qt::Key_Enter && modifiers == Qt::KeypadModifier) ||
                (k == Qt::Key_Period && modifiers == Qt::ControlModifier)) {
                accept();
                return true;
            }
        }
        break;
    case QEvent::Leave:
        emit leave();
        break;
    case QEvent::Show:
        finishedFlag = false;
        break;
    case QEvent::Hide:
        drag.stop();
        break;
    case QEvent::WindowDeactivate:
        TryDeactivate();
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        // The event is not consumed: QWidget::event() below still passes it to the mouse handlers,
        // which do their own dragging when draggable is set.
        if (movable)
            drag.follow(this, e);
        break;
    default:
        break;
    }
    return QWidget::event(e);
}

void PopupDialog::paintEvent(QPaintEvent* e)
{
    {
        QStyleOptionFrame option;
        option.initFrom(this);
        // The inner scope destroys this painter before the base handler runs, as two painters must
        // not be active on one widget.
        QPainter painter(this);
        style()->drawControl(Zenfa::Style::CE_ZenfaPanelFrame, &option, &painter, this);
    }
    QWidget::paintEvent(e);
}

void PopupDialog::mousePressEvent(QMouseEvent* e)
{
    if (draggable && e->button() == Qt::LeftButton) {
        dragStart = e->pos();
        setCursor(Qt::ArrowCursor);
    }
    QWidget::mousePressEvent(e);
}

void PopupDialog::mouseMoveEvent(QMouseEvent* e)
{
    // Positions are relative to the window, which follows the pointer, so dragStart stays fixed
    // during the drag. Pressed at x 10 and now at x 15, the window moves by 5 and the pointer is
    // at x 10 in it again.
    if (draggable && (e->buttons() & Qt::LeftButton))
        move(pos() + (e->pos() - dragStart));
    QWidget::mouseMoveEvent(e);
}

void PopupDialog::mouseReleaseEvent(QMouseEvent* e)
{
    if (draggable && e->button() == Qt::LeftButton)
        setCursor(Qt::ArrowCursor);
    QWidget::mouseReleaseEvent(e);
}

void PopupDialog::TryDeactivate()
{
    if (finishedFlag || !isVisible() || property("IgnoreAll").isValid())
        return;
    QWidget* active = QApplication::activeWindow();
    if (active == this)
        return;
    // A null active window means that no window of this application is active; the exceptions
    // below are then skipped and the pop-up closes.
    if (active) {
        auto* ignored = qvariant_cast<QWidget*>(property("IgnoreWidget"));
        if (ignored) {
            const bool pointerInside =
                ignored->isVisible() && ignored->rect().contains(ignored->mapFromGlobal(QCursor::pos()));
            if (active == ignored || pointerInside) {
                // Queued for the next pass of the event loop, so that activation is taken back
                // after the current change of window has been handled.
                QTimer::singleShot(0, this, &PopupDialog::Activate);
                return;
            }
        }
        // A window opened from the pop-up (a colour dialog, a nested pop-up) keeps it open; the
        // toolkit's own ancestor test stops at window boundaries, so walk the parents.
        for (QWidget* w = active->parentWidget(); w; w = w->parentWidget())
            if (w == this)
                return;
    }
    if (deferredDeactivation) {
        // A repeated deactivation keeps the running timer, so the close is not pushed further
        // away.
        if (deactivationTimer == 0)
            deactivationTimer = startTimer(16, Qt::CoarseTimer);
        return;
    }
    closeByDeactivation();
}

void PopupDialog::timerEvent(QTimerEvent* e)
{
    if (e->timerId() != deactivationTimer) {
        QWidget::timerEvent(e);
        return;
    }
    killTimer(deactivationTimer);
    deactivationTimer = 0;
    // The pop-up may have been finished by a key or its owner while the timer ran; a second done()
    // would emit the signals again.
    if (!finishedFlag)
        closeByDeactivation();
}

void PopupDialog::closeByDeactivation()
{
    // Just the nearest outer pop-up is asked. If it closes too, it asks the next one through this
    // same method, so the chain stops at the first that stays open.
    for (QWidget* ancestor = parentWidget(); ancestor; ancestor = ancestor->parentWidget()) {
        if (auto* outer = qobject_cast<PopupDialog*>(ancestor)) {
            outer->TryDeactivate();
            break;
        }
    }
    accept();
}

} // namespace Zenfa::GUI
