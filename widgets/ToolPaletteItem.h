#pragma once
// One entry of a tool palette's layout: an action and the widget that shows it.

#include <QWidgetItem>

class QAction;

namespace Zenfa::GUI {

class ToolPaletteItem : public QWidgetItem {
public:
    ToolPaletteItem(QAction* action, QWidget* widget) : QWidgetItem(widget), itemAction(action) {}

    QAction* action() const { return itemAction; }

private:
    QAction* itemAction;
};

} // namespace Zenfa::GUI
