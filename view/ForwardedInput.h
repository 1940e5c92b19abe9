#pragma once
// Handing a ruler's or the ruler corner's input over to the image view: new events sent, not
// posted, to the window's drawing area, so that its event routing gives them to the temporary
// tool as if the pointer had been pressed there.

#include <QEvent>
#include <QPoint>
#include <Qt>

class QKeyEvent;

namespace Zenfa::DataView {

class ImageWindow;

// A mouse event of the type at the global position (rounded half away from zero).
void forwardMouse(ImageWindow& window, QEvent::Type type, const QPointF& global, Qt::MouseButton button,
                  Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers);
// The key and modifiers again, without text, not repeated, count 1.
void forwardKey(ImageWindow& window, const QKeyEvent& event);

} // namespace Zenfa::DataView
