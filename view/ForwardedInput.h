#pragma once
// Handing a ruler's or the ruler corner's input over to the image view: new events sent, not
// posted, to the window's drawing area, so that its event routing gives them to the temporary
// tool as if the pointer had been pressed there.

#include <QEvent>
#include <QMouseEvent>
#include <QPoint>
#include <Qt>

class QKeyEvent;
class QWidget;

namespace Zenfa::DataView {

class ImageWindow;

// A mouse event of the type at the global position (rounded half away from zero).
void forwardMouse(ImageWindow& window, QEvent::Type type, const QPointF& global, Qt::MouseButton button,
                  Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// A left-button release where the pointer is now, with the buttons and modifiers held now: how
// a drag that leaves the widget ends.
QMouseEvent releaseAtPointer(const QWidget& widget);
// The key and modifiers again, without text, not repeated, count 1.
void forwardKey(ImageWindow& window, const QKeyEvent& event);

} // namespace Zenfa::DataView
