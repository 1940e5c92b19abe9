#pragma once
// Moving a floating panel by dragging it: while the left button is held, the panel follows the
// pointer's global movement. The kit's pop-ups and context panels share it.

#include <QPoint>

class QEvent;
class QWidget;

namespace Zenfa::GUI {

class PointerDrag {
public:
    // Follows one event of the moved widget (presses, releases and moves; others are ignored).
    void follow(QWidget* moved, QEvent* event);
    void stop() { dragging = false; }
    bool isDragging() const { return dragging; }

private:
    bool dragging = false;
    QPoint lastGlobal;
};

} // namespace Zenfa::GUI
