// ZenfaStyle's control elements: push buttons, the triangular tabs, progress bars, menu items and
// the menu bar.

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/FakeDisabledGuard.h"
#include "styles/OptionHelpers.h"
#include "styles/PainterStateSaver.h"
#include "styles/ShapeNames.h"
#include "styles/StyleDrawing.h"
#include "styles/ZenfaStyle.h"

#include <QApplication>
#include <QFontMetrics>
#include <QMainWindow>
#include <QPainter>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QVariant>

#include <algorithm>

namespace Zenfa::Style {

namespace {

// Accepts either the tab widget itself or a direct child of it, such as its tab bar; a deeper
// descendant yields null, and so does a null widget.
const QTabWidget* tabWidgetOf(const QWidget* widget)
{
    if (const auto* tabs = qobject_cast<const QTabWidget*>(widget))
        return tabs;
    return widget ? qobject_cast<const QTabWidget*>(widget->parentWidget()) : nullptr;
}

} // namespace

// One switch paints every element this style handles. A case whose option is not of the expected
// type returns without drawing, except for menu bar items, which still get their background. Calls
// through proxy() let a wrapping proxy style step in, while the calls qualified with QCommonStyle
// go straight to the base drawing.
void ZenfaStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                             const QWidget* widget) const
{
    if (!option || !painter)
        return;
    // Declared before the state bits are read and alive until the function returns; the default
    // case passes its active() result on to drawBarControl.
    const FakeDisabledGuard fakeDisabled(option, widget);

    QPainter* p = painter;
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const double s = scaleFactor();
    // The scale is cut to whole pixels for margins and gaps, so a factor of 1.5 gives 1 here,
    // while expressions using s round down only after multiplying.
    const int k = int(s);
    const bool enabled = option->state & State_Enabled;
    // The text flags ask for mnemonic handling, and this adds the hiding flag when the style hint
    // says shortcuts are not to be underlined. The ampersand is then still removed from the text,
    // but no line is drawn.
    const auto mnemonicFlags = [&](int flags) {
        if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget))
            flags |= Qt::TextHideMnemonic;
        return flags;
    };

    switch (element) {
    case CE_PushButtonBevel: {
        const auto* button = typedOption<QStyleOptionButton>(option, 1);
        if (!button)
            return;
        // A flat button has no raised look of its own, so hovering is shown by a 40 percent wash
        // of the button colour. Pressed and checked buttons are left out, and the wash goes down
        // before the common bevel so that the bevel stays on top.
        if ((button->features & QStyleOptionButton::Flat) && enabled && (option->state & State_MouseOver) &&
            !(option->state & (State_Sunken | State_On))) {
            QColor fill = pal.color(QPalette::Button);
            fill.setAlphaF(0.4);
            p->fillRect(r.adjusted(0, 0, -1, -1), fill);
        }
        // The qualified name is needed: a plain drawControl call would be virtual and come
        // straight back to this case without end.
        QCommonStyle::drawControl(element, option, p, widget);
        return;
    }
    case CE_PushButtonLabel: {
        const auto* button = typedOption<QStyleOptionButton>(option, 1);
        if (!button)
            return;
        if (shapeOf(widget) != QLatin1String(ShapePushWrapText)) {
            QCommonStyle::drawControl(element, option, p, widget);
            return;
        }
        // The common label with the text wrapped at word boundaries.
        QRect textRect = r;
        int flags = mnemonicFlags(Qt::AlignVCenter | Qt::TextShowMnemonic | Qt::TextWordWrap);
        const bool shifted = option->state & (State_On | State_Sunken);
        const QPoint shift(proxy()->pixelMetric(PM_ButtonShiftHorizontal, option, widget),
                           proxy()->pixelMetric(PM_ButtonShiftVertical, option, widget));
        if (!button->icon.isNull()) {
            QIcon::Mode mode = enabled ? QIcon::Normal : QIcon::Disabled;
            if (mode == QIcon::Normal && (option->state & State_HasFocus))
                mode = QIcon::Active;
            const QPixmap pixmap = button->icon.pixmap(button->iconSize, mode,
                                                       (option->state & State_On) ? QIcon::On : QIcon::Off);
            // QPixmap reports its size in device pixels, while the layout uses logical ones: 32
            // device pixels at a ratio of 2 take up 16 here.
            const int pw = int(pixmap.width() / pixmap.devicePixelRatio());
            const int ph = int(pixmap.height() / pixmap.devicePixelRatio());
            const int spacing = 4;
            int labelWidth = pw;
            if (!button->text.isEmpty())
                labelWidth += button->fontMetrics.boundingRect(r, flags, button->text).width() + spacing;
            // Icon, gap and text are centred as one group. In a button 100 wide with a 16 pixel
            // icon and 40 pixel text, labelWidth is 60, the icon starts at 20 and the text at 35 +
            // 1 + 4 = 40.
            QRect iconRect(r.x() + (r.width() - labelWidth) / 2, r.y() + (r.height() - ph) / 2, pw, ph);
            iconRect = visualRect(button->direction, r, iconRect);
            flags |= Qt::AlignLeft;
            if (button->direction == Qt::RightToLeft)
                textRect.setRight(iconRect.left() - spacing);
            else
                textRect.setLeft(iconRect.right() + 1 + spacing);
            // The icon moves only after textRect has been derived from its resting place. The text
            // gets its own shift below and would otherwise move twice.
            if (shifted)
                iconRect.translate(shift);
            p->drawPixmap(iconRect, pixmap);
        } else {
            flags |= Qt::AlignHCenter;
        }
        if (shifted)
            textRect.translate(shift);
        // Keeps the text clear of the menu indicator, which sits on the right in left-to-right
        // layouts and on the left otherwise.
        if (button->features & QStyleOptionButton::HasMenu) {
            const int indicator = proxy()->pixelMetric(PM_MenuButtonIndicator, button, widget);
            if (button->direction == Qt::LeftToRight)
                textRect.adjust(0, 0, -indicator, 0);
            else
                textRect.adjust(indicator, 0, 0, 0);
        }
        proxy()->drawItemText(p, textRect, flags, pal, enabled, button->text, QPalette::ButtonText);
        return;
    }
    case CE_TabBarTab: {
        const auto* tab = typedOption<QStyleOptionTab>(option, 3);
        if (!tab)
            return;
        // Both calls re-enter this function with t as the option, so a changed copy of the tab
        // reaches the shape and the label alike.
        const auto drawTab = [&](const QStyleOptionTab* t) {
            drawControl(CE_TabBarTabShape, t, p, widget);
            drawControl(CE_TabBarTabLabel, t, p, widget);
        };
        // Just the selected triangular tab is drawn in bold; other tabs go through with the option
        // and the painter's font as they came.
        if (!(option->state & State_Selected) || !isTriangularTab(tab->shape)) {
            drawTab(tab);
            return;
        }
        PainterStateSaver saver(p, true);
        QFont bold = p->font();
        bold.setWeight(75);
        // The label case sets no font itself, so the weight chosen here on the painter is what its
        // text is drawn with.
        p->setFont(bold);
        if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
            // The bar elided the text for its normal weight; the bold text needs its own eliding.
            QStyleOptionTab copy = *tab;
            const int width = subElementRect(SE_TabBarTabText, &copy, widget).width();
            // Starts again from the bar's full text, because tab->text may already be shortened
            // and cannot be lengthened again. The current index stands for this tab, since the
            // branch is reached for a selected tab. TextShowMnemonic keeps the ampersand from
            // being counted in the width.
            copy.text = QFontMetrics(bold).elidedText(bar->tabText(bar->currentIndex()), bar->elideMode(),
                                                      width, Qt::TextShowMnemonic);
            drawTab(&copy);
        } else {
            drawTab(tab);
        }
        return;
    }
    case CE_TabBarTabShape: {
        const auto* tab = typedOption<QStyleOptionTab>(option, 3);
        // Tabs of the rounded shapes get no background at all from this case.
        if (!tab || !isTriangularTab(tab->shape))
            return;
        const QColor highlight = ownColor(TabLineHighlight, pal.color(QPalette::Dark));
        const QColor shadowLine = ownColor(TabLineShadow, pal.color(QPalette::Light));
        const QColor unselectedFill = ownColor(TabShadow, pal.color(QPalette::Mid));
        QColor selectedFill = pal.color(QPalette::Window);
        if (widget) {
            const QVariant active = widget->property("ActiveTabColor");
            // A property holding a string can also convert to QColor, yet a string that names no
            // colour gives an invalid one. The second check keeps the Window colour in that case.
            if (active.isValid() && active.canConvert<QColor>()) {
                const QColor colour = active.value<QColor>();
                if (colour.isValid())
                    selectedFill = colour;
            }
        }
        const QString shape = shapeOf(widget);
        const bool bordered =
            shape == QLatin1String(ShapeBorderOver) || shape == QLatin1String(ShapeBorderNone);
        const bool first =
            tab->position == QStyleOptionTab::Beginning || tab->position == QStyleOptionTab::OnlyOneTab;
        QRect R = r;
        // The margins of the tab widget push all its tabs down from the top, but the left margin
        // applies to the first tab alone, as the later ones do not touch that edge.
        if (const QTabWidget* tabs = tabWidgetOf(widget)) {
            const QMargins m = tabs->contentsMargins();
            R.setTop(R.top() + m.top());
            if (first)
                R.setLeft(R.left() + m.left());
        }
        PainterStateSaver saver(p, false);
        if (tab->shape == QTabBar::TriangularNorth)
            R.setBottom(R.bottom() - 1);
        // The clip must be set before D is worked out, because the branches below place one side
        // of the outline just outside it on purpose. That is how a side of the tab is left open.
        p->setClipRect(R);
        QRect D = R;
        if (first && bordered && tab->shape == QTabBar::TriangularNorth) {
            // Moves the left outline one pixel out of the clip, so the first tab shows no left
            // line. With R from 0 to 49, D becomes -1 to 48: its outline falls on -1, which is
            // clipped, and on 49, which is visible.
            R.setLeft(R.left() - 1);
            D = R.adjusted(0, 0, -1, 0);
        } else {
            // An outline drawn by drawRect reaches one pixel past the right and bottom of its
            // rectangle, so D shrinks where the line should be seen and stays or shifts where it
            // should vanish. For a north tab with R from 0 to 19 vertically, the lower line lands
            // on 20, outside the clip. South tabs lose the top line, west tabs the right one and
            // east tabs the left one.
            switch (tab->shape) {
            case QTabBar::TriangularNorth:
                D.adjust(0, 0, -1, 0);
                break;
            case QTabBar::TriangularSouth:
                D.adjust(0, -1, -1, -1);
                break;
            case QTabBar::TriangularWest:
                D.adjust(0, 0, 0, -1);
                break;
            default:
                D.adjust(-1, 0, -1, -1);
                break;
            }
        }
        // The selected tab returns with its open side unlined, so its fill runs on to the edge.
        if (option->state & State_Selected) {
            p->setPen(highlight);
            p->setBrush(selectedFill);
            p->drawRect(D);
            return;
        }
        p->setPen(shadowLine);
        p->setBrush(unselectedFill);
        p->drawRect(D);
        // Unselected tabs get a line along the side that the clip left open, which closes them
        // off.
        p->setPen(highlight);
        switch (tab->shape) {
        case QTabBar::TriangularNorth:
            p->drawLine(R.bottomLeft(), R.bottomRight());
            break;
        case QTabBar::TriangularSouth:
            p->drawLine(R.topLeft(), R.topRight());
            break;
        case QTabBar::TriangularWest:
            p->drawLine(R.topRight(), R.bottomRight());
            break;
        default:
            p->drawLine(R.topLeft(), R.bottomLeft());
            break;
        }
        return;
    }
    case CE_TabBarTabLabel: {
        const auto* tab = typedOption<QStyleOptionTab>(option, 3);
        if (!tab)
            return;
        QStyleOptionTab copy = *tab;
        const int flags = mnemonicFlags(Qt::AlignCenter | Qt::TextShowMnemonic);
        const bool vertical = isVerticalTab(copy.shape);
        PainterStateSaver saver(p, true);
        // Turns the painter so that the label can be drawn as if it were horizontal. East tabs
        // start from the top right corner and read downwards, west tabs from the bottom left
        // corner and read upwards. The layout rectangles below are used in this turned system.
        if (vertical) {
            if (copy.shape == QTabBar::RoundedEast || copy.shape == QTabBar::TriangularEast) {
                p->translate(r.left() + r.width(), r.top());
                p->rotate(90);
            } else {
                p->translate(r.left(), r.top() + r.height());
                p->rotate(-90);
            }
        }
        QRect textRect;
        QRect iconRect;
        tabLayout(this, &copy, widget, &textRect, &iconRect);
        if (!copy.icon.isNull()) {
            const QPixmap pixmap =
                copy.icon.pixmap(copy.iconSize, enabled ? QIcon::Normal : QIcon::Disabled,
                                 (option->state & State_Selected) ? QIcon::On : QIcon::Off);
            p->drawPixmap(iconRect.topLeft(), pixmap);
        }
        proxy()->drawItemText(p, textRect, flags, pal, enabled, copy.text, QPalette::WindowText);
        return;
    }
    case CE_ProgressBarGroove: {
        if (!typedOption<QStyleOptionProgressBar>(option, 2))
            return;
        PainterStateSaver saver(p, false);
        // The colours come from the Active group explicitly, so the groove looks the same in an
        // inactive window or on a disabled bar.
        p->setPen(mergedColors(pal.color(QPalette::Active, QPalette::Midlight),
                               pal.color(QPalette::Active, QPalette::Window), 75));
        p->setBrush(customColor(ProgressBarBackground, pal.color(QPalette::Active, QPalette::Button)));
        p->drawRect(rectFromEdges(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
        return;
    }
    case CE_ProgressBarContents: {
        const auto* bar = typedOption<QStyleOptionProgressBar>(option, 2);
        if (!bar)
            return;
        // Qt marks a bar of unknown length by setting minimum and maximum both to zero. Such a bar
        // has no meaningful progress, so the -1 test below does not apply to it.
        const bool busy = bar->minimum == 0 && bar->maximum == 0;
        if (!busy && bar->progress == -1)
            return;
        PainterStateSaver saver(p, true);
        const bool vertical = bar->orientation == Qt::Vertical;
        // True when the fill grows against the reading of r: leftwards, or upwards for a vertical
        // bar. A vertical bar that is not inverted therefore has reverse set and fills from the
        // bottom.
        const bool reverse = bar->invertedAppearance != (bar->direction == Qt::RightToLeft || vertical);
        QRect area = r;
        if (vertical) {
            if (reverse) {
                p->translate(0, r.bottom() - r.top() + 1);
                p->rotate(-90);
            } else {
                p->translate(r.right() - r.left() + 1, 0);
                p->rotate(90);
            }
            // After the quarter turn the bar's height is the length to fill. An r of 20 by 100
            // becomes an area 100 wide and 20 high, and the rest of the case need not know the
            // orientation.
            area = rectFromEdges(r.left(), r.top(), r.left() + (r.bottom() - r.top()),
                                 r.top() + (r.right() - r.left()));
        } else if (reverse) {
            p->translate(r.right() - r.left() + 1, r.bottom() - r.top() + 1);
            p->rotate(180);
        }
        // Each end loses one pixel for the frame and k for the gap. With k at 1 a width of 100
        // leaves 96, and the fill starts 2 pixels in.
        const int avail = std::max(0, area.width() - 2 - 2 * k);
        const int x0 = area.left() + k + 1;
        qint64 start = x0;
        qint64 length = 0;
        if (busy) {
            const int n = pixelMetric(PixelMetric(PM_CustomBase + 27), option, widget);
            const qint64 period = qint64(avail) + n;
            // A bar too narrow for any block has no period to wrap in.
            if (period <= 0)
                return;
            // Adding the period and taking the remainder again keeps the offset non-negative even
            // for a negative step. With avail 96 and n 20 the period is 116, so step 130 gives 14
            // and step -1 gives 115. The block thus runs from n pixels before x0 up to the last
            // available pixel, then wraps.
            start = x0 - n + ((animationStep() % period) + period) % period;
            length = n;
        } else {
            // Equal limits other than zero, such as 5 and 5, are not busy but would divide by zero
            // below. The 64-bit type also keeps widely spaced limits from overflowing the
            // subtraction.
            const qint64 range = qint64(bar->maximum) - bar->minimum;
            if (range == 0)
                return;
            // Multiplying before dividing keeps the fraction: progress 50 of 0 to 200 with avail
            // 96 gives 4800 / 200 = 24. Progress below the minimum gives no positive length and is
            // dropped by the next test.
            length = (qint64(bar->progress) - bar->minimum) * avail / range;
        }
        if (length < 1)
            return;
        const QRect F =
            rectFromEdges(int(start), area.top() + k + 1, int(start + length - 1), area.bottom() - k - 1);
        // The height of the fill is also the side of each square block. Leaving when it is below 1
        // keeps the step of the loop from falling to zero when k is 0.
        const int H = F.height();
        if (H < 1)
            return;
        p->setPen(Qt::NoPen);
        p->setBrush(customColor(ProgressBarItem, QColor(Qt::gray)));
        // Cuts the last block to the true length. With H 16, k 1 and a length of 40, the squares
        // start at 0, 17 and 34, and the third shows just 6 of its 16 pixels.
        p->setClipRect(F, Qt::IntersectClip);
        for (qint64 offset = 0; offset < length; offset += H + k)
            p->drawRect(QRect(int(start + offset), F.top(), H, H));
        return;
    }
    case CE_ProgressBarLabel: {
        const auto* bar = typedOption<QStyleOptionProgressBar>(option, 2);
        if (!bar || (bar->minimum == 0 && bar->maximum == 0))
            return;
        PainterStateSaver saver(p, true);
        QFont font = QApplication::font();
        font.setWeight(75);
        p->setFont(font);
        const bool vertical = bar->orientation == Qt::Vertical;
        QRect area = r;
        if (vertical) {
            // The turn of the text follows bottomToTop alone and not the direction of the fill, so
            // flip below has to bring the two together.
            if (bar->bottomToTop) {
                p->translate(0, r.bottom() - r.top() + 1);
                p->rotate(-90);
            } else {
                p->translate(r.right() - r.left() + 1, 0);
                p->rotate(90);
            }
            area = QRect(r.left(), r.top(), r.height(), r.width());
        }
        const int w = area.width();
        // A range of at least 1 avoids dividing by zero, and working in double keeps extreme
        // limits from overflowing int.
        const double range = std::max(1.0, double(bar->maximum) - double(bar->minimum));
        const int filled = int((double(bar->progress) - double(bar->minimum)) / range * w);
        // Set when the fill starts at the far end of the text line. A vertical bar that is not
        // inverted fills upwards: with bottomToTop the text runs the same way and flip is false,
        // otherwise it is true.
        const bool flip = vertical ? bar->invertedAppearance == bar->bottomToTop
                                   : (bar->direction == Qt::RightToLeft) != bar->invertedAppearance;
        const QColor text = pal.color(QPalette::Text);
        const QColor bright = pal.color(QPalette::BrightText);
        QRect L;
        // The text is drawn twice so that it changes colour where the fill ends: first whole in
        // one colour, then again in the other, clipped to L. With a width of 200 and 60 filled, L
        // covers the first 60 pixels here, or the first 140 when flipped.
        if (!flip) {
            if (filled >= 0 && filled <= w) {
                p->setPen(text);
                L = QRect(area.left(), area.top(), filled, area.height());
            } else {
                p->setPen(filled > w ? bright : text);
            }
        } else {
            const int q = w - filled;
            // Progress outside the limits leaves L null, so a single pass colours the whole text:
            // plain below the minimum, bright above the maximum.
            if (filled >= 0 && q >= 0) {
                p->setPen(bright);
                L = QRect(area.left(), area.top(), q, area.height());
            } else {
                p->setPen(filled < 0 ? text : bright);
            }
        }
        const int flags = Qt::AlignAbsolute | Qt::AlignHCenter | Qt::AlignVCenter;
        p->drawText(area, flags, bar->text);
        if (!L.isNull()) {
            p->setPen(flip ? text : bright);
            p->setClipRect(L, Qt::IntersectClip);
            // Area and flags must match the first pass exactly, or the two halves of a letter cut
            // by the edge would not line up.
            p->drawText(area, flags, bar->text);
        }
        return;
    }
    case CE_MenuItem: {
        const auto* item = typedOption<QStyleOptionMenuItem>(option, 1);
        if (!item)
            return;
        const bool rtl = item->direction == Qt::RightToLeft;
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            p->fillRect(r, pal.color(QPalette::Window).lighter(103));
            const int m = int(5 * s);
            int tw = 0;
            if (!item->text.isEmpty()) {
                p->setFont(item->font);
                proxy()->drawItemText(p, rectFromEdges(r.left() + m, r.top(), r.right() - m, r.bottom()),
                                      Qt::AlignLeft | Qt::AlignVCenter, pal, enabled, item->text,
                                      QPalette::Text);
                // Room taken by the title plus a gap, so the line starts beside the text and not
                // under it. With r from 0 to 199, m 5 and a 40 pixel title, tw is 45 and the line
                // runs from 50 to 194. Without a title tw stays 0 and the line spans the row
                // between its margins.
                tw = QFontMetrics(item->font).horizontalAdvance(item->text) + m;
            }
            PainterStateSaver saver(p, false);
            p->setPen(mergedColors(pal.color(QPalette::Disabled, QPalette::Window),
                                   pal.color(QPalette::Disabled, QPalette::WindowText), 50));
            const int y = (r.top() + r.bottom()) / 2;
            if (rtl)
                p->drawLine(r.left() + m, y, r.right() - tw - m, y);
            else
                p->drawLine(r.left() + m + tw, y, r.right() - m, y);
            return;
        }

        PainterStateSaver saver(p, false);
        const bool highlighted = enabled && (option->state & State_Selected);
        const QColor textColour = pal.color(highlighted ? QPalette::HighlightedText : QPalette::ButtonText);
        const QString shape = shapeOf(widget);
        const bool toolLike = shape == QLatin1String(ShapeToolType) ||
                              shape == QLatin1String(ShapeToolButton) ||
                              shape == QLatin1String(ShapeIconMenu);
        p->fillRect(r, highlighted ? ownColor(MenuItemHighlight, pal.color(QPalette::Dark))
                                   : pal.color(QPalette::Window).lighter(103));
        const int small = pixelMetric(PM_SmallIconSize, option, widget);
        const int toolColumn = std::max(item->maxIconWidth - int(4 * s), small);
        // The width of the icon column, which also decides where the text begins. It is computed
        // even for items without an icon, so that the labels in a menu line up.
        const int c = toolLike ? toolColumn : std::max(int(14 * s), item->maxIconWidth);
        const bool checkable = item->checkType == QStyleOptionMenuItem::Exclusive ||
                               item->checkType == QStyleOptionMenuItem::NonExclusive;

        // Without an icon the check mark takes the icon's place. The indicator is requested for
        // unchecked items too, with the checked state carried in the copy.
        if (checkable && item->icon.isNull()) {
            QStyleOptionMenuItem copy = *item;
            copy.rect = visualRect(item->direction, r,
                                   QRect(int(r.left() + 2 * s), int((r.top() + r.bottom()) / 2 - 6 * s),
                                         int(12 * s + 1), int(12 * s + 1)));
            // Passes the highlight on to the indicator drawing as a hover state.
            if (highlighted)
                copy.state |= State_MouseOver;
            proxy()->drawPrimitive(PE_IndicatorMenuCheckMark, &copy, p, widget);
        } else if (checkable && item->checked) {
            // An icon leaves no room for a check mark, so the checked state shows as a framed
            // square behind it. This has to be painted before the icon.
            PainterStateSaver squareSaver(p, false);
            const int side = toolLike ? toolColumn : item->maxIconWidth;
            QRect square = visualRect(item->direction, r,
                                      QRect(r.left(), r.top() + (r.height() - side) / 2, side, side));
            // The square may be taller than the row: a side of 24 in a row of 20 starts 2 pixels
            // above it and would spill into the neighbouring items.
            square &= r;
            const QColor highlight = ownColor(ToolButtonHighlight, pal.color(QPalette::Dark));
            QColor fill = mergedColors(pal.color(QPalette::Window), highlight, 85);
            // Half transparent on a selected item, so that the row's highlight shows through the
            // square.
            fill.setAlphaF((option->state & State_Selected) ? 0.5 : 1.0);
            p->setBrush(fill);
            p->setPen(mergedColors(pal.color(QPalette::Window), highlight, 40));
            p->drawRect(square.adjusted(k, k, -k, -k));
        }

        if (!item->icon.isNull()) {
            const QIcon::Mode mode = !enabled                           ? QIcon::Disabled
                                     : (option->state & State_Selected) ? QIcon::Active
                                                                        : QIcon::Normal;
            const QPixmap pixmap = item->icon.pixmap(QSize(small, small), mode,
                                                     checkable && item->checked ? QIcon::On : QIcon::Off);
            const QRect column = visualRect(item->direction, r, QRect(r.left(), r.top(), c, r.height()));
            const QPoint centre = column.center();
            p->setPen(Qt::NoPen);
            p->setBrush(Qt::NoBrush);
            // Centred by the size of the pixmap received, as QIcon may return a smaller one than
            // was asked for.
            p->drawPixmap(centre - QPoint((pixmap.width() - 1) / 2, (pixmap.height() - 1) / 2), pixmap);
        }

        if (!item->text.isEmpty()) {
            PainterStateSaver textSaver(p, true);
            p->setPen(textColour);
            // The right end leaves room for the shortcut column and the submenu arrow. With r from
            // 0 to 199, s 1, c 20 and a tabWidth of 40, the text runs from 23 to 145, and the
            // result is then mirrored for right-to-left menus.
            const QRect textRect = visualRect(item->direction, r,
                                              rectFromEdges(int(r.left() + 3 * s + c), int(r.top() + 2 * s),
                                                            r.right() - item->tabWidth - int(15 * s) + 1,
                                                            int(r.bottom() - 2 * s)));
            const int flags = mnemonicFlags(Qt::AlignLeft | Qt::AlignVCenter | Qt::TextShowMnemonic |
                                            Qt::TextDontClip | Qt::TextSingleLine);
            QString text = item->text;
            const int tab = text.indexOf(QLatin1Char('\t'));
            if (tab >= 0) {
                // Rectangles here are in the logical layout; textRect is mirrored already.
                const QRect logical = visualRect(item->direction, r, textRect);
                // Mirroring twice within the same r restores the original, so logical is the
                // unmirrored text rectangle. The shortcut takes what lies beyond its right end,
                // 145 to 199 in the example above, and is mirrored once more for drawing.
                const QRect shortcut =
                    visualRect(item->direction, r,
                               rectFromEdges(logical.right(), logical.top(), r.right(), logical.bottom()));
                // NoRole makes drawItemText keep the pen set above; a real role would replace the
                // highlighted text colour.
                proxy()->drawItemText(p, shortcut, flags, pal, enabled, text.mid(tab + 1), QPalette::NoRole);
                text = text.left(tab);
            }
            QFont font = item->font;
            if (item->menuItemType == QStyleOptionMenuItem::DefaultItem)
                font.setWeight(75);
            p->setFont(font);
            proxy()->drawItemText(p, textRect, flags, pal, enabled, text, QPalette::NoRole);
        }

        if (item->menuItemType == QStyleOptionMenuItem::SubMenu) {
            // The arrow's side follows the row height: a row of 22 gives 9, placed 3 pixels from
            // the right edge and centred vertically.
            const int d = (r.height() - 4) / 2;
            QStyleOptionMenuItem copy = *item;
            copy.rect = visualRect(item->direction, r,
                                   QRect(r.right() - d - 3, r.top() + r.height() / 2 - d / 2, d, d));
            // Mirroring moves the rectangle but does not turn the arrow, so its direction is
            // chosen separately.
            proxy()->drawPrimitive(rtl ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight, &copy, p, widget);
        }
        return;
    }
    case CE_MenuBarItem: {
        if (!(enabled && (option->state & State_Selected))) {
            p->fillRect(r, pal.brush(QPalette::Window));
        } else {
            PainterStateSaver saver(p, false);
            const bool down = option->state & (State_Sunken | State_On);
            const QColor button = pal.color(QPalette::Button);
            p->setPen(pal.color(QPalette::Window).darker(178));
            p->setBrush(pal.brush(QPalette::Window));
            p->drawRect(rectFromEdges(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
            // The bevel sits inside the outer frame. A raised item has a light top and left
            // against a dark bottom and right; an open or pressed one uses darkened button shades
            // on all four sides and so looks sunken. The vertical lines begin and end one pixel
            // short of the corners that the horizontal ones cover at the top and bottom.
            p->setPen(down ? button.darker(118) : pal.color(QPalette::Light));
            p->drawLine(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + 1);
            p->drawLine(r.left() + 1, r.top() + 2, r.left() + 1, r.bottom() - 2);
            p->setPen(down ? button.darker(114) : pal.color(QPalette::Dark).darker(102));
            p->drawLine(r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
            p->drawLine(r.right() - 1, r.top() + 1, r.right() - 1, r.bottom() - 2);
        }
        if (const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
            const QStyleOptionMenuItem copy = *item;
            // The common style adds the item's content over the background painted above, so this
            // call has to come last.
            QCommonStyle::drawControl(element, &copy, p, widget);
        }
        return;
    }
    case CE_MenuBarEmptyArea:
        // The strip beside the items is painted just for a menu bar that sits directly in a main
        // window; elsewhere this case leaves it untouched.
        if (widget && qobject_cast<const QMainWindow*>(widget->parentWidget())) {
            PainterStateSaver saver(p, false);
            p->fillRect(r, pal.brush(QPalette::Window));
            p->setPen(pal.color(QPalette::Dark));
            p->drawLine(r.bottomLeft(), r.bottomRight());
        }
        return;
    default:
        // drawBarControl reports whether it dealt with the element, and the common style draws
        // those it turned down.
        if (!drawBarControl(element, option, p, widget, fakeDisabled.active()))
            QCommonStyle::drawControl(element, option, p, widget);
        return;
    }
}

} // namespace Zenfa::Style
