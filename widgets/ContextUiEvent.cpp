/*
 * Filters the panel's events and turns the ones that end it into the accept signal. The ending
 * keys are consumed, while hiding, deactivation, painting and the rest still reach the panel. The
 * finished mark links the paths: finish sets it and the Hide case reads it.
 */
#include "widgets/ContextUiEvent.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFrame>
#include <QWidget>

namespace Zenfa::GUI {

ContextUiEvent::ContextUiEvent(QObject* parent) : QObject(parent) {}

void ContextUiEvent::finish(bool accepted)
{
    // Set before the signal, because a slot that hides the panel causes a Hide event at once,
    // which would otherwise report acceptance even after a cancel.
    finished = true;
    emit accept(accepted);
}

bool ContextUiEvent::eventFilter(QObject* watched, QEvent* event)
{
    auto* widget = qobject_cast<QWidget*>(watched);
    switch (event->type()) {
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        const Qt::KeyboardModifiers modifiers = key->modifiers();
        if (modifiers == Qt::ControlModifier && key->key() == Qt::Key_Period) {
            finish(false);
            return true;
        }
        const int k = key->key();
        // Modifiers are compared exactly, so Shift+Return stays with the panel; the keypad's Enter
        // carries KeypadModifier and needs its own test.
        if ((modifiers == Qt::NoModifier &&
             (k == Qt::Key_Escape || k == Qt::Key_Return || k == Qt::Key_Enter)) ||
            (modifiers == Qt::KeypadModifier && k == Qt::Key_Enter)) {
            finish(k != Qt::Key_Escape);
            return true;
        }
        break;
    }
    case QEvent::Hide:
        if (!finished) {
            drag.stop();
            finish(true);
        }
        break;
    case QEvent::WindowDeactivate:
        if (widget && widget->isVisible()) {
            // A pop-up of the panel itself (a combo box list, a menu) takes the activation
            // without ending the panel.
            QWidget* popup = QApplication::activePopupWidget();
            if (!(popup && popup->nativeParentWidget() == widget))
                finish(true);
        }
        break;
    case QEvent::Paint:
        if (widget) {
            // The filter runs before the panel's paintEvent, so the panel paints over this frame;
            // the block ends this painter before that.
            QStyleOptionFrame option;
            option.initFrom(widget);
            QPainter painter(widget);
            QApplication::style()->drawPrimitive(QStyle::PE_FrameMenu, &option, &painter, widget);
        }
        break;
    case QEvent::StatusTip:
        if (auto* target = qobject_cast<QWidget*>(parent())) {
            // A copy is sent because the original event goes on to the panel.
            QStatusTipEvent copy(static_cast<QStatusTipEvent*>(event)->tip());
            QApplication::sendEvent(target, &copy);
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseMove:
        if (movable)
            drag.follow(widget, event);
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

} // namespace Zenfa::GUI
