#pragma once
// The base of every dock: the four questions the dock manager asks while a floating dock is
// dragged, and the zone widget that highlights the drop target. The base answers no to all.

#include "widgets/DockTypes.h"

#include <QPoint>
#include <QWidget>

#include <optional>

namespace Zenfa::GUI {

class FloatingDock;

class BaseDock : public QWidget {
    Q_OBJECT

public:
    explicit BaseDock(QWidget* parent = nullptr);

    virtual bool acceptsDockType(fDockType type) const;
    virtual DockAreas dockAreas() const;
    // The target this dock offers a floating dock at a global pointer position; none by default.
    virtual std::optional<PDockOptions> dropTarget(const QPoint& globalPos, fDockType type,
                                                   FloatingDock* dock);
    virtual void takeDock(FloatingDock* dock, const PDockOptions& options);

    // Shown over the target while a floating dock hovers; hidden otherwise.
    QWidget* zoneWidget() const { return zone; }

private:
    QWidget* zone;
};

} // namespace Zenfa::GUI
