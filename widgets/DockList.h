#pragma once
// The process-wide dock manager: it knows every registered dock, finds the drop target while a
// floating dock is dragged, highlights it, and hands the floating dock to it when dropped.

#include "widgets/DockTypes.h"

#include <QList>
#include <QObject>
#include <QPoint>
#include <QPointer>

#include <memory>
#include <utility>

namespace Zenfa::GUI {

class BaseDock;

class DockList : public QObject {
    Q_OBJECT

public:
    using Target = std::pair<QPointer<BaseDock>, PDockOptions>;

    explicit DockList(QObject* parent = nullptr);
    ~DockList() override;

    // The one manager of the process, empty until docks register.
    static DockList* instance();

    void registerDock(BaseDock* dock);
    void unregisterDock(BaseDock* dock);
    QList<BaseDock*> docks() const;
    // The current drop target; null when none.
    std::shared_ptr<Target> currentTarget() const { return target; }

public slots:
    // The sender, when a floating dock, is the dock being dragged.
    void updateDockZone(const QPoint& globalPos, Zenfa::GUI::fDockType type, Zenfa::GUI::DockAreas areas);
    void comeToMe();

private:
    void clearZone();

    QList<QPointer<BaseDock>> registered;
    std::shared_ptr<Target> target;
};

} // namespace Zenfa::GUI
