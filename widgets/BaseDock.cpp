/*
 * Gives a dock that accepts nothing its default answers and creates the highlight child, hidden at
 * first and transparent to the mouse so that it cannot intercept pointer events.
 */
#include "widgets/BaseDock.h"

namespace Zenfa::GUI {

BaseDock::BaseDock(QWidget* parent) : QWidget(parent), zone(new QWidget(this))
{
    zone->setObjectName(QStringLiteral("dockZone"));
    zone->setAttribute(Qt::WA_TransparentForMouseEvents);
    zone->hide();
}

bool BaseDock::acceptsDockType(fDockType) const
{
    return false;
}

DockAreas BaseDock::dockAreas() const
{
    return DockAreaNone;
}

std::optional<PDockOptions> BaseDock::dropTarget(const QPoint&, fDockType, FloatingDock*)
{
    return std::nullopt;
}

void BaseDock::takeDock(FloatingDock*, const PDockOptions&) {}

} // namespace Zenfa::GUI
