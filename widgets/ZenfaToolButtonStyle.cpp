/*
 * Draws a tool button in up to three layers: icon, menu arrow, then text. Rectangles and
 * primitives come from this style's own QCommonStyle base, while controls other than tool buttons
 * go to the application style.
 */
#include "widgets/ZenfaToolButtonStyle.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionToolButton>

void ZenfaToolButtonStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                              QPainter* painter, const QWidget* widget) const
{
    // The cast gives null for an option of another type, so a mismatched option also takes the
    // forwarding path below.
    const auto* button = qstyleoption_cast<const QStyleOptionToolButton*>(option);
    if (control != CC_ToolButton || !button) {
        QApplication::style()->drawComplexControl(control, option, painter, widget);
        return;
    }
    const QRect buttonRect = subControlRect(control, button, SC_ToolButton, widget);
    const QRect menuRect = subControlRect(control, button, SC_ToolButtonMenu, widget);
    const State state = button->state;

    if (button->subControls & SC_ToolButton) {
        // Disabled wins over hovering, and the active icon needs both auto-raise and the mouse: a
        // hovered button without auto-raise keeps the normal icon.
        QIcon::Mode mode = QIcon::Normal;
        if (!(state & State_Enabled))
            mode = QIcon::Disabled;
        else if ((state & State_AutoRaise) && (state & State_MouseOver))
            mode = QIcon::Active;
        const QIcon::State iconState = (state & (State_Sunken | State_On)) ? QIcon::On : QIcon::Off;
        const QPixmap pixmap = button->icon.pixmap(button->iconSize, mode, iconState);
        // Save and restore confine the clip to the icon; otherwise it would also cut the arrow and
        // text drawn later.
        painter->save();
        painter->setClipRect(buttonRect);
        drawItemPixmap(painter, buttonRect, Qt::AlignCenter, pixmap);
        painter->restore();
    }

    if (button->subControls & SC_ToolButtonMenu) {
        QStyleOption menu;
        menu.rect = menuRect;
        menu.palette = button->palette;
        menu.state = state;
        if (button->activeSubControls & SC_ToolButtonMenu)
            menu.state |= State_Sunken;
        if ((state & State_AutoRaise) && !(state & (State_Enabled | State_MouseOver)))
            menu.state &= ~State_Raised;
        // The panel behind the arrow depends on the state; the arrow itself is drawn whenever the
        // menu part is requested.
        if (menu.state & (State_Sunken | State_On | State_Raised))
            drawPrimitive(PE_IndicatorButtonDropDown, &menu, painter, widget);
        drawPrimitive(PE_IndicatorArrowDown, &menu, painter, widget);
    }

    if (!button->text.isEmpty())
        drawItemText(painter, buttonRect, Qt::AlignCenter, button->palette, state & State_Enabled,
                     button->text, QPalette::ButtonText);
}
