#pragma once
// What the dock family passes between a dragged floating dock, the dock manager and the docks
// that may take it.

#include <QFlags>
#include <QMetaType>
#include <QRect>

namespace Zenfa::GUI {

// The kinds of floating docks a dock may take.
enum fDockType : int {
    DockTypeNone = 0,
    DockTypePanel = 0x1,
    DockTypeToolBar = 0x2,
};

// Where a dropped dock may go.
enum DockArea : int {
    DockAreaNone = 0,
    DockAreaLeft = 0x1,
    DockAreaRight = 0x2,
    DockAreaTop = 0x4,
    DockAreaBottom = 0x8,
    DockAreaCenter = 0x10,
};
Q_DECLARE_FLAGS(DockAreas, DockArea)
Q_DECLARE_OPERATORS_FOR_FLAGS(DockAreas)

// A drop target's details: the highlighted zone (in the zone widget's parent's coordinates), the
// area and the position at which the dock would be inserted.
struct PDockOptions {
    QRect zone;
    DockArea area = DockAreaNone;
    int index = -1;
};

} // namespace Zenfa::GUI

Q_DECLARE_METATYPE(Zenfa::GUI::fDockType)
Q_DECLARE_METATYPE(Zenfa::GUI::DockAreas)
