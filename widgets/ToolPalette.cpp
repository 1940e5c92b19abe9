/*
 * Turns the widget's action list into tool buttons: Qt reports each added or removed action to
 * actionEvent, which creates or deletes the matching button and its layout entry. The layout holds
 * the icon size and button style, and the getters and setters here go through it.
 */
#include "widgets/ToolPalette.h"

#include "widgets/ToolPaletteItem.h"
#include "widgets/ToolPaletteLayout.h"

#include <QAction>
#include <QActionEvent>
#include <QToolButton>

namespace Zenfa::GUI {

ToolPalette::ToolPalette(QWidget* parent) : QWidget(parent), paletteLayout(new ToolPaletteLayout(this)) {}

QWidget* ToolPalette::widgetForAction(QAction* action) const
{
    const int index = paletteLayout->indexOf(action);
    return index < 0 ? nullptr : paletteLayout->itemAt(index)->widget();
}

QSize ToolPalette::iconSize() const
{
    return paletteLayout->iconSize();
}

Qt::ToolButtonStyle ToolPalette::toolButtonStyle() const
{
    return paletteLayout->toolButtonStyle();
}

void ToolPalette::setVisible(bool visible)
{
    QWidget::setVisible(visible);
}

void ToolPalette::setIconSize(const QSize& size)
{
    if (size.width() < 0 || size.height() < 0 || size == paletteLayout->iconSize())
        return;
    paletteLayout->setIconSize(size);
    emit iconSizeChanged(size);
    // Follows the signal, so receivers run before the layout is marked for recalculation.
    paletteLayout->invalidate();
}

void ToolPalette::setToolButtonStyle(Qt::ToolButtonStyle style)
{
    if (style == paletteLayout->toolButtonStyle())
        return;
    paletteLayout->setToolButtonStyle(style);
    // Drops an explicit minimum, so one set for the old style can't keep the palette too large.
    setMinimumSize(0, 0);
    emit toolButtonStyleChanged(style);
}

void ToolPalette::actionEvent(QActionEvent* e)
{
    QAction* action = e->action();
    switch (e->type()) {
    case QEvent::ActionAdded: {
        auto* button = new QToolButton(this);
        button->setAutoRaise(true);
        // The button follows its default action's text, icon and enabled state by itself, so
        // changed actions need no case here.
        button->setDefaultAction(action);
        button->setToolButtonStyle(paletteLayout->toolButtonStyle());
        connect(button, &QToolButton::triggered, this, &ToolPalette::actionTriggered);
        // An action added without a successor gives -1 as its place.
        const int before = e->before() ? paletteLayout->indexOf(e->before()) : -1;
        paletteLayout->insertAction(before, action, button);
        break;
    }
    case QEvent::ActionRemoved: {
        const int index = paletteLayout->indexOf(action);
        if (index >= 0) {
            // takeAt hands the item over to the caller, and a widget item doesn't delete its
            // widget, so both are deleted here, the widget first because it is reached through the
            // item.
            QLayoutItem* item = paletteLayout->takeAt(index);
            delete item->widget();
            delete item;
        }
        break;
    }
    default:
        break;
    }
    QWidget::actionEvent(e);
}

} // namespace Zenfa::GUI
