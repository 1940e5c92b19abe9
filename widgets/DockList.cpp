/*
 * Tracks the registered docks and the one place where a moving floating dock would land.
 * updateDockZone chooses that target and shows its zone widget, then comeToMe hands the floating
 * dock to it. Both find the floating dock through sender(), which Qt sets only while a slot runs
 * for a signal.
 */
#include "widgets/DockList.h"

#include "widgets/BaseDock.h"
#include "widgets/DockPanelGroup.h"
#include "widgets/FloatingDock.h"
#include "widgets/LineDock.h"

#include <algorithm>

namespace Zenfa::GUI {

namespace {

// Line docks (floating ones included) are asked first, panel groups next, all others last.
int kindRank(const BaseDock* dock)
{
    if (qobject_cast<const LineDock*>(dock))
        return 0;
    if (qobject_cast<const DockPanelGroup*>(dock))
        return 1;
    return 2;
}

bool liesInside(const QWidget* dock, const QWidget* floating)
{
    for (const QWidget* w = dock; w; w = w->parentWidget()) {
        if (w == floating)
            return true;
        // The climb stops at the first window, so a separate window that merely has the floating
        // dock as parent does not count as inside.
        if (w->isWindow())
            break;
    }
    return false;
}

} // namespace

DockList::DockList(QObject* parent) : QObject(parent) {}

DockList::~DockList() = default;

DockList* DockList::instance()
{
    static DockList manager;
    return &manager;
}

void DockList::registerDock(BaseDock* dock)
{
    if (dock && !docks().contains(dock))
        registered.append(dock);
}

void DockList::unregisterDock(BaseDock* dock)
{
    registered.removeAll(dock);
    // A drop must not reach a dock that has left the list.
    if (target && target->first == dock)
        target.reset();
}

QList<BaseDock*> DockList::docks() const
{
    QList<BaseDock*> alive;
    for (const QPointer<BaseDock>& d : registered)
        if (d)
            alive.append(d);
    return alive;
}

void DockList::clearZone()
{
    if (target && target->first) {
        QWidget* zone = target->first->zoneWidget();
        zone->hide();
        zone->setGeometry(QRect());
        zone->update();
    }
}

void DockList::updateDockZone(const QPoint& globalPos, fDockType type, DockAreas areas)
{
    auto* floating = qobject_cast<FloatingDock*>(sender());
    // Has to run before the reset, as it finds the zone widget through the old target.
    clearZone();
    target.reset();

    QList<BaseDock*> ordered = docks();
    // Within a rank the order of registration stays, and the first dock that offers a target wins.
    std::stable_sort(ordered.begin(), ordered.end(),
                     [](const BaseDock* a, const BaseDock* b) { return kindRank(a) < kindRank(b); });
    for (BaseDock* dock : ordered) {
        if (!dock->acceptsDockType(type) || !(dock->dockAreas() & areas))
            continue;
        // A floating dock must not be dropped into its own contents.
        if (dock->window()->isMinimized() || (floating && liesInside(dock, floating)))
            continue;
        if (std::optional<PDockOptions> options = dock->dropTarget(globalPos, type, floating)) {
            target = std::make_shared<Target>(dock, *options);
            break;
        }
    }
    if (target) {
        QWidget* zone = target->first->zoneWidget();
        zone->setGeometry(target->second.zone);
        zone->show();
        zone->raise();
        zone->update();
    }
}

void DockList::comeToMe()
{
    if (target && target->first) {
        target->first->takeDock(qobject_cast<FloatingDock*>(sender()), target->second);
        clearZone();
    }
    target.reset();
}

} // namespace Zenfa::GUI
