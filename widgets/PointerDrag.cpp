#include "widgets/PointerDrag.h"

#include <QMouseEvent>
#include <QWidget>

namespace Zenfa::GUI {

void PointerDrag::follow(QWidget* moved, QEvent* event)
{
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease && type != QEvent::MouseMove)
        return;
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton)
        dragging = true;
    else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton)
        dragging = false;
    else if (type == QEvent::MouseMove && dragging && moved)
        moved->move(moved->pos() + (mouse->globalPos() - lastGlobal));
    if (type != QEvent::MouseButtonRelease)
        lastGlobal = mouse->globalPos();
}

} // namespace Zenfa::GUI
