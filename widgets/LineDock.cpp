/*
 * Gives the dock a line layout with itself as parent.
 */
#include "widgets/LineDock.h"

#include "widgets/LineDockLayout.h"

namespace Zenfa::GUI {

LineDock::LineDock(QWidget* parent) : BaseDock(parent), line(new LineDockLayout(this)) {}

} // namespace Zenfa::GUI
