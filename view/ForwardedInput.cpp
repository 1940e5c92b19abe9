/*
 * Builds fresh mouse and key events in the coordinates of the window's drawing area and delivers
 * them there. Delivery is synchronous, so the drawing area has dealt with an event by the time the
 * call returns. A window without a drawing area drops the input silently.
 */
#include "view/ForwardedInput.h"

#include "display/GPUWidget.h"
#include "frame/RoundHalfAway.h"
#include "view/ImageWindow.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>

#include <cmath>

namespace Zenfa::DataView {

namespace {

} // namespace

void forwardMouse(ImageWindow& window, QEvent::Type type, const QPointF& global, Qt::MouseButton button,
                  Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    QWidget* gpu = window.GetGPUWidget();
    if (!gpu)
        return;
    // Rounded once, before mapping, so that the local and the global position of the new event
    // name the same screen pixel: 10.5 becomes 11 in both.
    const QPoint screen(roundHalfAway<int>(global.x()), roundHalfAway<int>(global.y()));
    QMouseEvent event(type, QPointF(gpu->mapFromGlobal(screen)), QPointF(screen), button, buttons, modifiers);
    QCoreApplication::sendEvent(gpu, &event);
}

QMouseEvent releaseAtPointer(const QWidget& widget)
{
    const QPoint global = QCursor::pos();
    return QMouseEvent(QEvent::MouseButtonRelease, QPointF(widget.mapFromGlobal(global)), QPointF(global),
                       Qt::LeftButton, QGuiApplication::mouseButtons(),
                       QGuiApplication::queryKeyboardModifiers());
}

void forwardKey(ImageWindow& window, const QKeyEvent& key)
{
    QWidget* gpu = window.GetGPUWidget();
    if (!gpu)
        return;
    QKeyEvent event(key.type(), key.key(), key.modifiers(), QString(), false, 1);
    QCoreApplication::sendEvent(gpu, &event);
}

} // namespace Zenfa::DataView
