// ModernStyle's menus, menu bar, headers, scroll-bar slider, combo-box label, item-view items and
// shaped frames, and the program's own control elements (tool-palette background, panel frame,
// colour and tab buttons).

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/InterfaceScaling.h"
#include "styles/ModernStyle.h"
#include "styles/OptionHelpers.h"
#include "styles/PainterStateSaver.h"
#include "styles/ShapeNames.h"
#include "styles/StyleDrawing.h"
#include "styles/StyleElements.h"
#include "windowshadow/WindowShadow.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QTextOption>
#include <QVariant>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>
#include <initializer_list>

namespace Zenfa::Style {

// Draws one element and returns. Item-view items go to QCommonStyle before the null test; the
// other cases share the rectangle, palette and scale read from the option, so a null option has to
// end the call before them. A case whose option is not of the type it needs draws nothing, except
// that a menu-bar item still gets its background. Elements not listed are ignored without a
// fallback, so a caller must not count on the base style stepping in here.
void ModernStyle::drawBarElement(ControlElement element, const QStyleOption* option, QPainter* p,
                                 const QWidget* widget, bool fakeEnabled) const
{
    if (element == CE_ItemViewItem) {
        // Selected rows show their icons untinted: the normal pixmaps stand in for the selected
        // ones. A fake-enabled item is drawn without its widget, so that the view's own disabled
        // state cannot grey it again.
        const QWidget* target = fakeEnabled ? nullptr : widget;
        const auto* item = typedOption<QStyleOptionViewItem>(option, 4);
        // Without an icon there is nothing to swap, and the option is passed on as it came.
        if (!item || item->icon.isNull()) {
            QCommonStyle::drawControl(element, option, p, target);
            return;
        }
        QStyleOptionViewItem copy = *item;
        for (const QSize& size : item->icon.availableSizes(QIcon::Normal, QIcon::Off))
            copy.icon.addPixmap(item->icon.pixmap(size, QIcon::Normal, QIcon::Off), QIcon::Selected,
                                QIcon::Off);
        QCommonStyle::drawControl(element, &copy, p, target);
        return;
    }
    if (!option)
        return;

    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const double s = scaleFactor();
    const bool enabled = option->state & State_Enabled;
    // right() and bottom() of a QRect are the last pixels inside it: a rectangle at x 10 that is
    // 100 wide gives x1 = 10 and x2 = 109, so x2 - x1 is one less than the width.
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom();

    switch (element) {
    case CE_MenuItem:
        if (const auto* item = typedOption<QStyleOptionMenuItem>(option, 1))
            drawMenuItem(item, p, widget);
        return;
    case CE_MenuBarItem: {
        // A selected but disabled item takes the other branch and looks like an unselected one.
        if ((option->state & State_Selected) && enabled) {
            PainterStateSaver saver(p, false);
            const bool hadAntialiasing = p->testRenderHint(QPainter::Antialiasing);
            p->setPen(pal.color(QPalette::Highlight));
            p->setBrush(pal.brush(QPalette::Highlight));
            p->setRenderHint(QPainter::Antialiasing, true);
            p->drawRoundedRect(QRectF(x1, y1, x2 - x1, y2 - y1), scaled(4), scaled(4), Qt::AbsoluteSize);
            p->setRenderHint(QPainter::Antialiasing, hadAntialiasing);
        } else {
            p->fillRect(r, pal.brush(QPalette::Window));
        }
        // Tested only after the background is painted, so that an option of another type still
        // leaves no stale pixels behind.
        const auto* item = typedOption<QStyleOptionMenuItem>(option, 1);
        if (!item)
            return;
        PainterStateSaver saver(p, false);
        // Pressed, switched on and hovered items are lit even when disabled; selection counts only
        // together with enabled, matching the highlight above. The text is drawn with NoRole, so
        // that this pen decides its colour.
        const bool lit = (option->state & (State_Sunken | State_On | State_MouseOver)) ||
                         ((option->state & State_Selected) && enabled);
        p->setPen(lit ? ownColor(TabSelectedTextColor, QColor()) : pal.color(QPalette::Text));
        // Truncated, not rounded: at scale 1.5 the margin is 7 pixels, not 8.
        const int m = int(5 * s);
        proxy()->drawItemText(p, rectFromEdges(x1 + m, y1, x2 - m, y2), Qt::AlignLeft | Qt::AlignVCenter, pal,
                              enabled, item->text, QPalette::NoRole);
        return;
    }
    case CE_HeaderSection: {
        const auto* header = typedOption<QStyleOptionHeader>(option, 1);
        if (!header)
            return;
        PainterStateSaver saver(p, false);
        const QColor border = ownColor(WindowBorder, QColor());
        const QColor face = ownColor(WindowBase, QColor());
        // Sections after the first start one pixel early, so that neighbours share their border.
        const bool horizontal = header->orientation == Qt::Horizontal;
        const int a = horizontal && header->position != QStyleOptionHeader::OnlyOneSection ? 1 : 0;
        const int v = horizontal ? 0 : 1;
        // An outline drawn with a one-pixel pen lands one past the right edge of its QRect. A
        // section from x 100 to 199 gives q from 99 to 198 and lines at 99 and 199; the next
        // section starts at 200 and draws its left line on 199 again.
        const QRect q = rectFromEdges(x1 - a, y1 - v, x2 - 1, y2 - 1);
        p->setBrush(QBrush(face, Qt::SolidPattern));
        if (!parentPropertyFlag(widget, "noDownBorder")) {
            p->setPen(border);
            p->drawRect(q);
            // A second outline one pixel further in makes the border two pixels thick: in the
            // example above it adds lines at 100 and 198.
            p->drawRect(rectFromEdges(x1 + 1 - a, y1 + 1 - v, x2 - 2, y2 - 2));
        } else {
            // The outline in the face colour blends into the fill, which leaves only the bottom
            // and right lines drawn below it. They lie on y2 and x2, the last row and column of
            // the section.
            p->setPen(face);
            p->drawRect(q);
            p->setPen(border);
            p->drawLine(q.left(), y2, q.right(), y2);
            p->drawLine(x2, y1, x2, y2);
        }
        return;
    }
    case CE_HeaderLabel: {
        const auto* header = typedOption<QStyleOptionHeader>(option, 1);
        if (!header)
            return;
        PainterStateSaver saver(p, false);
        // The left-aligned form carries no vertical flag and so sits at the top; the other is
        // centred both ways.
        const QTextOption text(parentPropertyFlag(widget, "noDownBorder")
                                   ? Qt::Alignment(Qt::AlignLeft)
                                   : Qt::AlignHCenter | Qt::AlignVCenter);
        p->drawText(QRectF(x1, y1, r.width(), r.height()), header->text, text);
        return;
    }
    case CE_ScrollBarSlider: {
        const auto* bar = typedOption<QStyleOptionSlider>(option, 1);
        if (!bar)
            return;
        PainterStateSaver saver(p, false);
        const bool hadAntialiasing = p->testRenderHint(QPainter::Antialiasing);
        p->setPen(ownColor(SliderFrame, pal.color(QPalette::Active, QPalette::Mid)));
        QColor fill = ownColor(ScrollSliderColor, QColor());
        // 110 makes the colour a tenth brighter under the mouse and 120 a fifth brighter when it
        // is also pressed or on. A press without hover keeps the plain colour.
        if (option->state & State_MouseOver)
            fill = fill.lighter((option->state & (State_On | State_Sunken)) ? 120 : 110);
        p->setBrush(QBrush(fill, Qt::SolidPattern));
        p->setRenderHint(QPainter::Antialiasing, true);
        // Two pixels stay free at the slider's ends and one along each side. The properties on the
        // scroll bar give single side pixels back, for a bar whose border on that side is left
        // out.
        const QRect b =
            bar->orientation == Qt::Horizontal
                ? rectFromEdges(x1 + 2, y1 + 1, x2 - 2, propertyFlag(widget, "noDownBorder") ? y2 : y2 - 1)
                : rectFromEdges(propertyFlag(widget, "noScrollLeftBorder") ? x1 : x1 + 1, y1 + 2,
                                propertyFlag(widget, "noScrollRightBorder") ? x2 : x2 - 1, y2 - 2);
        // Half the shorter side makes the ends half circles: 10 by 60 pixels gives a radius of
        // 4.5. The half-pixel offset below puts the one-pixel pen on pixel centres, which keeps
        // the antialiased outline sharp, and the size less one ends it on the last pixel.
        const double radius = std::min(b.width() - 1, b.height() - 1) / 2.0;
        p->drawRoundedRect(QRectF(b.left() + 0.5, b.top() + 0.5, b.width() - 1, b.height() - 1), radius,
                           radius, Qt::AbsoluteSize);
        p->setRenderHint(QPainter::Antialiasing, hadAntialiasing);
        return;
    }
    case CE_ComboBoxLabel: {
        const auto* combo = typedOption<QStyleOptionComboBox>(option, 1);
        if (!combo)
            return;
        PainterStateSaver saver(p, false);
        QRect e = proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget);
        p->setClipRect(e);
        // The whole edit field is kept, because e is shifted past the icon below and then has to
        // be cut back to the field.
        const QRect e0 = e;
        if (!combo->currentIcon.isNull()) {
            const QPixmap pixmap = combo->currentIcon.pixmap(
                combo->iconSize, enabled ? QIcon::Normal : QIcon::Disabled, QIcon::Off);
            // The icon gets four pixels more than its width and is centred in them: a 16-pixel
            // icon takes 20.
            const int room = combo->iconSize.width() + 4;
            const QRect icon =
                alignedRect(combo->direction, Qt::AlignLeft | Qt::AlignVCenter, QSize(room, e.height()), e);
            if (combo->editable)
                p->fillRect(icon, pal.brush(QPalette::Window));
            proxy()->drawItemPixmap(p, icon, Qt::AlignCenter, pixmap);
            // Shifting and then intersecting takes the room off the leading side only: a field 100
            // wide with room 20 leaves 80 for the text, and the far edge stays in place. If the
            // icon takes it all, e becomes empty and the width test below ends the case.
            e.translate(combo->direction == Qt::RightToLeft ? -room : room, 0);
            e &= e0;
        }
        // An editable combo box shows its text in its own line edit, so drawing it here would
        // double it. Fewer than nine pixels are not worth a label.
        if (combo->editable || e.width() < 9)
            return;
        const QString placeholder = widget ? widget->property("PlaceholderText").toString() : QString();
        // The placeholder stands in only for an empty current text. It takes the disabled text
        // colour even on an enabled box, through the pen and NoRole.
        if (combo->currentText.isEmpty() && !placeholder.isEmpty()) {
            p->setPen(pal.color(QPalette::Disabled, QPalette::WindowText));
            proxy()->drawItemText(p, e.translated(1, 0), visualAlignment(combo->direction, Qt::AlignCenter),
                                  pal, true, placeholder, QPalette::NoRole);
            return;
        }
        // In the other states the text keeps the pen the painter came with.
        if (enabled && (option->state & (State_MouseOver | State_Sunken | State_On)))
            p->setPen(ownColor(TabSelectedTextColor, QColor()));
        const bool left = propertyFlag(widget, "leftTextAlign");
        e.translate(left ? 5 : 1, 0);
        const QFontMetrics metrics = widget ? QFontMetrics(widget->font()) : combo->fontMetrics;
        // Shortened here, as drawItemText would draw an overlong text in full and leave it to be
        // cut by the clip.
        const QString text = metrics.elidedText(combo->currentText, Qt::ElideRight, e.width());
        proxy()->drawItemText(p, e,
                              visualAlignment(combo->direction, left ? Qt::AlignLeft | Qt::AlignVCenter
                                                                     : Qt::Alignment(Qt::AlignCenter)),
                              pal, enabled, text, QPalette::NoRole);
        return;
    }
    case CE_ShapedFrame:
        if (const auto* frame = typedOption<QStyleOptionFrame>(option, 3))
            drawShapedFrame(frame, p, widget);
        return;
    default:
        return;
    }
}

// Paints one menu row from back to front: a separator ends early; otherwise the row fill, the
// checked frame or check mark, the icon, the text with its shortcut, and the submenu arrow. The
// width c of the icon column ties the steps together: the icon is centred in it and the text
// starts behind it. Positions are worked out left to right and mirrored within the row by
// visualRect.
void ModernStyle::drawMenuItem(const QStyleOptionMenuItem* item, QPainter* p, const QWidget* widget) const
{
    PainterStateSaver saver(p, false);
    const QRect r = item->rect;
    const QPalette& pal = item->palette;
    const double s = scaleFactor();
    const State state = item->state;
    const bool enabled = state & State_Enabled;
    const Qt::LayoutDirection direction = item->direction;
    const int x1 = r.left(), y1 = r.top(), x2 = r.right(), y2 = r.bottom(), h = r.height();
    const QColor textColour = pal.brush(QPalette::ButtonText).color();
    const QColor background = pal.color(QPalette::Window).lighter(103);

    if (item->menuItemType == QStyleOptionMenuItem::Separator) {
        p->fillRect(r, background);
        const int d = scaledInt(5);
        // Stays 0 without text, so that the line then spans the row. With a text 40 wide in a row
        // from 0 to 199 at scale 1, tw is 45 and the line runs from 50 to 196; right to left it
        // runs from 5 to 151, leaving the same room at the other end.
        int tw = 0;
        if (!item->text.isEmpty()) {
            p->setFont(item->font);
            drawItemText(p, rectFromEdges(x1 + d, y1, x2 - d, y2), Qt::AlignLeft | Qt::AlignVCenter, pal,
                         enabled, item->text, QPalette::Text);
            tw = item->fontMetrics.horizontalAdvance(item->text) + d;
        }
        p->setPen(ownColor(MenuAndComboboxSplittersColor, QColor()));
        const int y = (y1 + y2) / 2;
        if (direction == Qt::RightToLeft)
            p->drawLine(x1 + d, y, x2 - d - tw + 2, y);
        else
            p->drawLine(x1 + d + tw, y, x2 - d + 2, y);
        return;
    }

    const bool shaped =
        widget && shapeIsOneOf(shapeOf(widget), {ShapeToolType, ShapeToolButton, ShapeIconMenu});
    const bool highlighted = enabled && (state & State_Selected);
    const int small = pixelMetric(PM_SmallIconSize, item, widget);
    // Covers the whole row before anything else is drawn, so nothing from an earlier highlight
    // remains. A disabled item is never highlighted, even when selected.
    p->fillRect(r, highlighted ? ownColor(MenuItemHighlight, pal.color(QPalette::Dark)) : background);

    const bool checkable = item->checkType == QStyleOptionMenuItem::Exclusive ||
                           item->checkType == QStyleOptionMenuItem::NonExclusive;
    // With an icon, the checked state is a frame that must be painted before the icon, or it would
    // cover it; an unchecked item gets none. Without an icon the check-mark primitive is drawn,
    // for unchecked items too.
    if (checkable) {
        if (!item->icon.isNull()) {
            if (item->checked) {
                PainterStateSaver frame(p, false);
                const int size =
                    shaped ? std::max(item->maxIconWidth - scaledInt(4), small) : item->maxIconWidth;
                // Centred on the row and cut to it: size 24 in a row 22 high starts one pixel
                // above the row, and the intersection removes the overhang.
                const QRect square =
                    visualRect(direction, r, QRect(x1, y1 + (h - size) / 2, size, size)).intersected(r);
                const QColor base = ownColor(ToolButtonHighlight, pal.color(QPalette::Dark));
                QColor fill = mergedColors(pal.color(QPalette::Window), base, 85);
                // Half transparent on a selected row, so that the row's highlight shows through.
                fill.setAlphaF((state & State_Selected) ? 0.5 : 1.0);
                p->setBrush(QBrush(fill, Qt::SolidPattern));
                p->setPen(mergedColors(pal.color(QPalette::Window), base, 40));
                const int k = scaledInt(1);
                p->drawRect(square.adjusted(k, k, -k, -k));
            }
        } else {
            // The square follows the scale: 13 pixels at scale 1 and 19 at 1.5. In a row from 0 to
            // 21 at scale 1 it starts at y = 10 - 6 = 4 and ends at 16, around the middle.
            const int side = int(12 * s + 1);
            const QRect square(int(x1 + 2 * s), int((y1 + y2) / 2 - 6 * s), side, side);
            QStyleOptionMenuItem copy = *item;
            // Mirrored in the copy only; the caller's option stays as it was. The highlight
            // travels with it as State_MouseOver.
            copy.rect = visualRect(direction, r, square);
            if (highlighted)
                copy.state |= State_MouseOver;
            drawPrimitive(PE_IndicatorMenuCheckMark, &copy, p, widget);
        }
    }

    // The shaped widgets get a narrower column, but never less than the small icon: a maxIconWidth
    // of 24 with 16-pixel icons gives 20 at scale 1. Elsewhere the column has a minimum of 14
    // scaled pixels, so that rows without icons still have room for the check mark.
    const int c = shaped ? std::max(item->maxIconWidth - scaledInt(4), small)
                         : std::max(item->maxIconWidth, scaledInt(14));
    const QRect column = visualRect(direction, r, rectFromEdges(x1, y1, x1 + c - 1, y2));
    if (!item->icon.isNull()) {
        const QIcon::Mode mode = !enabled                   ? QIcon::Disabled
                                 : (state & State_Selected) ? QIcon::Active
                                                            : QIcon::Normal;
        const QPixmap pixmap =
            item->icon.pixmap(QSize(small, small), mode, checkable && item->checked ? QIcon::On : QIcon::Off);
        p->setPen(Qt::NoPen);
        p->setBrush(Qt::NoBrush);
        p->drawPixmap(column.center() - pixmap.rect().center(), pixmap);
    }

    p->setPen(highlighted ? pal.color(QPalette::HighlightedText) : textColour);
    const double xm = 3 * s;
    const double vm = 2 * s;
    if (!item->text.isEmpty()) {
        PainterStateSaver text(p, true);
        // Leaves tabWidth and 15 scaled pixels free on the right for the shortcut. With a row from
        // 0 to 199, c = 20, tabWidth = 40 and scale 1, the text runs from 23 to 145 and the
        // shortcut starts at 149.
        const QRect T = rectFromEdges(x1 + int(xm + c), y1 + int(vm), x2 - item->tabWidth - scaledInt(15) + 1,
                                      y2 - int(vm));
        int flags =
            Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextDontClip | Qt::TextSingleLine;
        // TextHideMnemonic still removes the ampersand from the label but draws no underline.
        if (!styleHint(SH_UnderlineShortcut, item, widget))
            flags |= Qt::TextHideMnemonic;
        QString label = item->text;
        const int tab = label.indexOf(QLatin1Char('\t'));
        // The part after the tab is the shortcut. It is drawn before the item's font is set, so
        // the bold of a default item does not reach it, and is then cut off so that the label does
        // not repeat it.
        if (tab >= 0) {
            p->drawText(visualRect(direction, r, rectFromEdges(T.right() + 4, T.top(), x2, T.bottom())),
                        flags, label.mid(tab + 1));
            label.truncate(tab);
        }
        QFont font = item->font;
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
            font.setWeight(QFont::Bold);
        p->setFont(font);
        p->drawText(visualRect(direction, r, T), flags, label);
    }

    if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
        // The arrow is a square of about half the row height: a row 22 high gives 9 pixels,
        // starting 11 - 4 = 7 below the top. In a row ending at 199 it covers x 187 to 195.
        const int dim = (h - 4) / 2;
        QStyleOptionMenuItem copy = *item;
        copy.rect = visualRect(direction, r, QRect(x2 - dim - 3, y1 + h / 2 - (h - 4) / 4, dim, dim));
        drawPrimitive(direction == Qt::RightToLeft ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &copy, p,
                      widget);
    }
}

// Chooses the drawing by frame shape and then by shadow. Plain frames use the Active group's
// Midlight colour, so they look the same in an inactive window; raised and sunken ones go to the
// toolkit's shading functions, which take their colours from the palette. A shape not listed draws
// nothing.
void ModernStyle::drawShapedFrame(const QStyleOptionFrame* frame, QPainter* p, const QWidget* widget) const
{
    const QRect r = frame->rect;
    const QPalette& pal = frame->palette;
    const double s = scaleFactor();
    const bool sunken = frame->state & State_Sunken;
    // Sunken wins if both state flags are set.
    const int shadow = sunken                          ? QFrame::Sunken
                       : (frame->state & State_Raised) ? QFrame::Raised
                                                       : QFrame::Plain;
    const bool plain = shadow == QFrame::Plain;
    const QColor c = pal.color(QPalette::Active, QPalette::Midlight);
    int lw = frame->lineWidth;
    int mw = frame->midLineWidth;
    // Widths are scaled and rounded, so a line of 1 becomes 2 at scale 1.5. IgnoreScale on the
    // widget keeps the widths from the option.
    if (!propertyFlag(widget, "IgnoreScale")) {
        lw = qRound(lw * s);
        mw = qRound(mw * s);
    }

    switch (frame->frameShape) {
    case QFrame::Box:
        if (plain)
            qDrawPlainRect(p, r, c, lw);
        else
            qDrawShadeRect(p, r, pal, sunken, lw, mw);
        return;
    case QFrame::Panel: {
        const QString shape = shapeOf(widget);
        if (shapeIsOneOf(shape, {ShapeRoundedBox, ShapeRoundedFill, ShapeRoundedFillBack})) {
            // The plain rounded box passes no fill, so what lies behind it stays visible; of the
            // filled two, one takes Midlight and the other the window colour. The radius is 6 at
            // scale 1 and 9 at 1.5.
            const QBrush fill =
                pal.brush(shape == QLatin1String(ShapeRoundedFill) ? QPalette::Midlight : QPalette::Window);
            qDrawStylePanel(p, r, pal, shadow, lw, shape == QLatin1String(ShapeRoundedBox) ? nullptr : &fill,
                            qRound(6 * s));
        } else if (plain) {
            qDrawPlainRect(p, r, c, lw);
        } else {
            qDrawShadePanel(p, r, pal, sunken, lw);
        }
        return;
    }
    case QFrame::WinPanel:
        if (plain)
            qDrawPlainRect(p, r, c, lw);
        else
            qDrawWinPanel(p, r, pal, sunken);
        // The shaded form takes no line width: qDrawWinPanel draws its own fixed two-pixel edge.
        return;
    case QFrame::StyledPanel:
        // Asks the widget's own style, which can differ from this one when a style was set on the
        // widget itself. Only without a widget does the proxy draw.
        if (widget)
            widget->style()->drawPrimitive(PE_Frame, frame, p, widget);
        else
            proxy()->drawPrimitive(PE_Frame, frame, p, nullptr);
        return;
    case QFrame::HLine:
    case QFrame::VLine: {
        const bool across = frame->frameShape == QFrame::HLine;
        PainterStateSaver saver(p, false);
        // This property puts the line one pixel in from the top or left edge instead of in the
        // middle, with the unscaled width, and drops any shading. It is tested first, so
        // needToHide has no effect on such a line.
        if (propertyFlag(widget, "Crutch")) {
            p->setPen(QPen(c, frame->lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            if (across)
                p->drawLine(r.left(), r.top() + 1, r.right() + 1, r.top() + 1);
            else
                p->drawLine(r.left() + 1, r.top(), r.left() + 1, r.bottom() + 1);
            return;
        }
        // The middle by integer division: a horizontal line in a frame from y 10 with height 5
        // lies on y 12.
        const QPoint p1 =
            across ? QPoint(r.left(), r.top() + r.height() / 2) : QPoint(r.left() + r.width() / 2, r.top());
        const QPoint p2 = across ? QPoint(r.right() + 1, r.top() + r.height() / 2)
                                 : QPoint(r.left() + r.width() / 2, r.bottom() + 1);
        if (!plain) {
            qDrawShadeLine(p, p1, p2, pal, sunken, lw, mw);
            return;
        }
        // Reached by plain lines only; a shaded line has already been drawn and is not hidden by
        // this property.
        if (propertyFlag(widget, "needToHide"))
            return;
        p->setPen(QPen(c, lw, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p->drawLine(p1, p2);
        return;
    }
    default:
        return;
    }
}

// Draws the program's own elements. A widget is required, since the cases read its size, palette
// or contents rectangle, and without one nothing is drawn. Line widths come from the interface
// scale rounded to whole pixels: 1 at scale 1.25 and 2 at 1.5.
void ModernStyle::drawCustomControl(ControlElement element, const QStyleOption* option, QPainter* p,
                                    const QWidget* widget) const
{
    if (!widget)
        return;
    const double k = uiScale();
    const int lw = qRound(k);

    // Switched on as a number, because the program's elements are not among the enumerators of
    // ControlElement.
    switch (unsigned(element)) {
    case CE_ZenfaToolPaletteBackground: {
        const auto* background = typedOption<ZenfaToolPaletteBackgroundOption>(option, 1);
        if (!background)
            return;
        PainterStateSaver saver(p, false);
        const bool hadAntialiasing = p->testRenderHint(QPainter::Antialiasing);
        const QRect c = widget->contentsRect();
        const QColor window = background->palette.color(QPalette::Active, QPalette::Window);
        p->setBrush(QBrush(window, Qt::SolidPattern));
        p->setPen(window);
        p->setRenderHint(QPainter::Antialiasing, true);
        QPainterPath panel;
        // Only the height is shortened, by a scaled and truncated 5 pixels: contents 40 high give
        // a panel of 35 at scale 1. The corner radius stays 4 at any scale.
        panel.addRoundedRect(QRectF(c.x(), c.y(), c.width(), c.height() - int(5 * k)), 4, 4,
                             Qt::AbsoluteSize);
        p->fillPath(panel, p->brush());
        p->drawPath(panel);
        p->setRenderHint(QPainter::Antialiasing, hadAntialiasing);
        // Drawn after the panel, which would otherwise cover it. The copy carries the handle's
        // rectangle to the primitive, and an invalid rectangle means no handle.
        if (background->handle) {
            const QRect handle = subElementRect(SE_ToolBarHandle, background, widget);
            if (handle.isValid()) {
                ZenfaToolPaletteBackgroundOption copy = *background;
                copy.rect = handle;
                drawPrimitive(PE_IndicatorToolBarHandle, &copy, p, widget);
            }
        }
        return;
    }
    case CE_ZenfaPanelFrame: {
        // The option is not read: the frame follows the widget's size.
        PainterStateSaver saver(p, false);
        const int W = widget->width();
        const int H = widget->height();
        // Leaves four pixels free at the right and bottom. For a widget 100 wide, A covers 0 to
        // 95; the box below has its right edge at 94, and its outline, one pixel further, falls on
        // 95, the last column of A. The shadow is drawn last, from A.
        const QRect A(0, 0, W - 4, H - 4);
        p->setPen(customColor(WindowBorder, QColor()));
        p->setBrush(QBrush(customColor(WindowBase, QColor()), Qt::SolidPattern));
        p->drawRect(rectFromEdges(0, 0, W - 6, H - 6));
        Zenfa::GUI::drawWindowShadow(p, A, 4, 0, 0.3);
        return;
    }
    case CE_ZenfaColorButton: {
        const auto* button = typedOption<ZenfaColorButtonOption>(option, 1);
        if (!button)
            return;
        PainterStateSaver saver(p, false);
        const bool hadAntialiasing = p->testRenderHint(QPainter::Antialiasing);
        const QRect R = button->swatchRect;
        const double X = R.x(), Y = R.y(), W = R.width(), H = R.height();
        const QPalette& wp = widget->palette();
        // The order matters: a disabled button shows the window colour whatever its own colour is,
        // and the checker pattern appears only at alpha 0. A partly transparent colour is painted
        // as it is.
        if (widget->testAttribute(Qt::WA_Disabled))
            p->setBrush(wp.brush(QPalette::Window));
        else if (button->alpha == 0)
            p->setBrush(QBrush(button->checker));
        else
            p->setBrush(QBrush(button->color, Qt::SolidPattern));
        p->setPen(
            QPen(wp.color(QPalette::Active, QPalette::Mid), lw, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        p->setRenderHint(QPainter::Antialiasing, true);
        // One and a half line widths place the swatch's outline just inside the outer frame: at
        // width 1 its stroke covers pixel 1 to 2 and the frame pixel 0.
        const double d = 1.5 * lw;
        p->drawRoundedRect(QRectF(X + d, Y + d, W - 2 * d, H - 2 * d), 4 * k, 4 * k);

        const bool focus = button->state & State_HasFocus;
        // The focus frame is 2 pixels wide at any scale; without focus it follows the scale. The
        // empty brush set next keeps this larger rectangle from painting over the swatch.
        const int pw = focus ? 2 : lw;
        p->setBrush(Qt::NoBrush);
        p->setPen(
            QPen(focus ? ownColor(OnKeyBoardFocusColor, QColor()) : ownColor(SpinBoxFrameColor, QColor()), pw,
                 Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
        // Moves the frame in by half its width, in whole pixels: 0 for a one-pixel pen, 1 for two
        // pixels, so that a two-pixel stroke stays inside the swatch rectangle.
        const int q = pw / 2;
        p->drawRoundedRect(QRectF(X + q, Y + q, W - 2 * q, H - 2 * q), 4 * k + pw, 4 * k + pw);

        if (button->animating) {
            // The same path is drawn solid white and then with the dashed pen, so the gaps between
            // dashes show white on any colour. The offset from the option moves the dashes from
            // one repaint to the next.
            QPen dash = button->dashPen;
            dash.setDashOffset(button->dashOffset);
            // At line width 1 the inset is 2.5, which puts the dashes right inside the swatch's
            // outline, with a radius of 3 at scale 1 to follow its corners.
            const double d3 = 2 * lw + 0.5;
            const double radius = 4 * k - (lw / 2.0 + 0.5);
            const QRectF marching(X + d3, Y + d3, W - 2 * d3, H - 2 * d3);
            p->setPen(QColor(Qt::white));
            p->drawRoundedRect(marching, radius, radius);
            p->setPen(dash);
            p->drawRoundedRect(marching, radius, radius);
        }
        p->setRenderHint(QPainter::Antialiasing, hadAntialiasing);
        return;
    }
    case CE_ZenfaTabButton: {
        const auto* tab = typedOption<ZenfaTabButtonOption>(option, 1);
        if (!tab)
            return;
        PainterStateSaver saver(p, false);
        const QRect r = tab->rect;
        const QPalette& wp = widget->palette();
        p->fillRect(r, wp.color(QPalette::Window));
        const QColor line = ownColor(TabLineHighlight, wp.color(QPalette::Dark));
        const QPainter::RenderHints hints = p->renderHints();
        p->setRenderHint(QPainter::Antialiasing, true);
        QPen pen(line);
        pen.setWidth(lw);
        pen.setCapStyle(Qt::SquareCap);
        pen.setJoinStyle(Qt::MiterJoin);
        // The outline is built from the width and height alone, so it expects a rectangle that
        // starts at the origin. For 100 by 30 at scale 1: half is 0.5, side 1.5, xr 98.5 and yb
        // 29.5, all on pixel centres for a one-pixel pen.
        const double W = r.width();
        const double H = r.height();
        const double half = lw / 2.0;
        const double side = 1.5 * lw;
        const double xr = W - 1.5 * lw;
        const double yb = H - half;
        const double rr = 5 * k;
        // A checked tab has a solid outline, and an unchecked one with dashedOutline a dashed one;
        // other tabs get only the base line below.
        if (tab->checked || tab->dashedOutline) {
            if (!tab->checked)
                pen.setStyle(Qt::DashLine);
            p->setPen(pen);
            p->setBrush(Qt::NoBrush);
            QPainterPath outline;
            // Runs from a short foot at the lower left up the side, over the top and down to a
            // foot at the lower right. The path is not closed, so the tab stays open towards what
            // lies beneath it.
            outline.moveTo(half, yb);
            outline.lineTo(side, yb);
            outline.lineTo(side, rr + half);
            // Qt counts angles counterclockwise from three o'clock, so 180 with a sweep of -90
            // turns from the left side up to the top edge; the second arc goes from 90 down to the
            // right side.
            outline.arcTo(QRectF(side, half, 2 * rr, 2 * rr), 180, -90);
            outline.lineTo(xr - rr, half);
            outline.arcTo(QRectF(xr - 2 * rr, half, 2 * rr, 2 * rr), 90, -90);
            outline.lineTo(xr, yb);
            outline.lineTo(W - half, yb);
            p->drawPath(outline);
        }
        if (!tab->checked) {
            // The pen may still be dashed from the outline above, while the base line is always
            // solid.
            pen.setStyle(Qt::SolidLine);
            p->setPen(pen);
            p->drawLine(QPointF(half, yb), QPointF(W - half, yb));
        }
        p->setRenderHint(QPainter::Antialiasing, hints.testFlag(QPainter::Antialiasing));
        QFont font = tab->font;
        // Set on a copy of the option's font; only a checked tab is bold, whatever weight the
        // option brought.
        font.setWeight(tab->checked ? QFont::Bold : QFont::Normal);
        p->setFont(font);
        QApplication::style()->drawItemText(p, r, Qt::AlignCenter, wp, tab->enabled, tab->text,
                                            QPalette::ButtonText);
        return;
    }
    default:
        return;
    }
}

} // namespace Zenfa::Style
