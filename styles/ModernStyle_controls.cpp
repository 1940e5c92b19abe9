// ModernStyle's control elements: the dispatch with its fake-enabled rule, the push-button label
// and the rounded tabs with their layout. Menus, headers, scroll bars, combo boxes, frames and the
// program's own elements are in ModernStyle_bars.cpp.

#include "styles/CustomColorRole.h"
#include "styles/FakeDisabledGuard.h"
#include "styles/InterfaceScaling.h"
#include "styles/ModernStyle.h"
#include "styles/OptionHelpers.h"
#include "styles/PainterStateSaver.h"
#include "styles/ShapeNames.h"
#include "styles/StyleElements.h"

#include <QFontMetrics>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOption>
#include <QTabBar>
#include <QTransform>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace Zenfa::Style {

namespace {

bool isSouthTab(int shape)
{
    return shape == QTabBar::RoundedSouth || shape == QTabBar::TriangularSouth;
}

bool isWestTab(int shape)
{
    return shape == QTabBar::RoundedWest || shape == QTabBar::TriangularWest;
}

bool isEastTab(int shape)
{
    return shape == QTabBar::RoundedEast || shape == QTabBar::TriangularEast;
}

} // namespace

void modernTabLayout(const QStyle* style, const QStyleOptionTab* option, const QWidget* widget,
                     QRect* textRect, QRect* iconRect)
{
    const QRect r = option->rect;
    const bool vertical = isVerticalTab(option->shape);
    int shift = style->pixelMetric(QStyle::PM_TabBarTabShiftVertical, option, widget);
    if (isSouthTab(option->shape))
        shift = -shift;
    const int vpad = style->pixelMetric(QStyle::PM_TabBarTabVSpace, option, widget) / 2;

    QRect t = vertical ? QRect(0, 0, r.height(), r.width()) : r;
    t.setTop(t.top() + shift - vpad);
    t.setBottom(t.bottom() + vpad);

    const int pad = int(4 * uiScale());
    const auto buttonSpace = [&](const QSize& button) {
        if (button.width() > 0 && button.height() > 0)
            return (vertical ? button.height() : button.width()) + 2 * pad;
        return pad;
    };
    int left = buttonSpace(option->leftButtonSize);
    const int right = buttonSpace(option->rightButtonSize);

    if (!option->icon.isNull()) {
        QSize size = option->iconSize;
        if (size.width() < 0 || size.height() < 0) {
            const int m = style->pixelMetric(QStyle::PM_SmallIconSize);
            size = QSize(m, m);
        }
        const QSize a = option->icon.actualSize(
            size, (option->state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled,
            (option->state & QStyle::State_Selected) ? QIcon::On : QIcon::Off);
        const int y = (t.top() + t.bottom()) / 2 - a.height() / 2 + 1;
        const int x = parentPropertyFlag(widget, "leftTabHeaderIcon")
                          ? t.left() + left
                          : (t.left() + t.right()) / 2 - a.width() / 2;
        QRect icon(x, y, a.width(), a.height());
        if (!vertical)
            icon = QStyle::visualRect(option->direction, r, icon);
        *iconRect = icon;
        left += a.width() + pad;
    }

    t.setLeft(t.left() + std::max(2, left));
    t.setRight(t.right() - std::max(2, right));
    if (!vertical)
        t = QStyle::visualRect(option->direction, r, t);
    *textRect = t;
}

void ModernStyle::drawControl(ControlElement element, const QStyleOption* option, QPainter* painter,
                              const QWidget* widget) const
{
    if (!painter)
        return;
    const FakeDisabledGuard fakeEnabled(option, widget);

    switch (unsigned(element)) {
    case CE_PushButtonLabel:
        if (const auto* button = typedOption<QStyleOptionButton>(option, 1))
            drawPushButtonLabel(button, painter, widget);
        return;
    case CE_TabBarTab: {
        const auto* tab = typedOption<QStyleOptionTab>(option, 3);
        if (!tab)
            return;
        if (!(tab->state & State_Selected)) {
            drawControl(CE_TabBarTabShape, tab, painter, widget);
            drawControl(CE_TabBarTabLabel, tab, painter, widget);
            return;
        }
        const QFont former = painter->font();
        QFont bold = former;
        bold.setWeight(QFont::Bold);
        painter->setFont(bold);
        if (const auto* bar = qobject_cast<const QTabBar*>(widget)) {
            QStyleOptionTab copy = *tab;
            const int width = subElementRect(SE_TabBarTabText, tab, widget).width();
            copy.text = QFontMetrics(bold).elidedText(bar->tabText(bar->currentIndex()), bar->elideMode(),
                                                      width, Qt::TextShowMnemonic);
            drawControl(CE_TabBarTabShape, &copy, painter, widget);
            drawControl(CE_TabBarTabLabel, &copy, painter, widget);
        } else {
            drawControl(CE_TabBarTabShape, tab, painter, widget);
            drawControl(CE_TabBarTabLabel, tab, painter, widget);
        }
        painter->setFont(former);
        return;
    }
    case CE_TabBarTabShape:
        if (const auto* tab = typedOption<QStyleOptionTab>(option, 3))
            drawTabShape(tab, painter, widget);
        return;
    case CE_TabBarTabLabel:
        if (const auto* tab = typedOption<QStyleOptionTab>(option, 3))
            drawTabLabel(tab, painter, widget);
        return;
    case CE_MenuItem:
    case CE_MenuBarItem:
    case CE_HeaderSection:
    case CE_HeaderLabel:
    case CE_ScrollBarSlider:
    case CE_ComboBoxLabel:
    case CE_ItemViewItem:
    case CE_ShapedFrame:
        drawBarElement(element, option, painter, widget, fakeEnabled.active());
        return;
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine:
        return;
    case CE_ZenfaToolPaletteBackground:
    case CE_ZenfaPanelFrame:
    case CE_ZenfaColorButton:
    case CE_ZenfaTabButton:
        drawCustomControl(element, option, painter, widget);
        return;
    default:
        ZenfaStyle::drawControl(element, option, painter, widget);
        return;
    }
}

void ModernStyle::drawPushButtonLabel(const QStyleOptionButton* button, QPainter* p,
                                      const QWidget* widget) const
{
    const State state = button->state;
    const bool enabled = state & State_Enabled;
    const bool down = state & (State_On | State_Sunken);
    QRect t = button->rect;
    t.setTop(t.top() - 1);

    int flags = Qt::AlignVCenter | Qt::TextShowMnemonic;
    if (shapeOf(widget) == QLatin1String(ShapePushWrapText))
        flags |= Qt::TextWordWrap;
    if (!proxy()->styleHint(SH_UnderlineShortcut, button, widget))
        flags |= Qt::TextHideMnemonic;
    const int shiftX = down ? proxy()->pixelMetric(PM_ButtonShiftHorizontal, button, widget) : 0;
    const int shiftY = down ? proxy()->pixelMetric(PM_ButtonShiftVertical, button, widget) : 0;

    if (!button->icon.isNull()) {
        const QIcon::Mode mode = !enabled                   ? QIcon::Disabled
                                 : (state & State_HasFocus) ? QIcon::Active
                                                            : QIcon::Normal;
        QWindow* window = widget ? widget->window()->windowHandle() : nullptr;
        const QPixmap pixmap =
            button->icon.pixmap(window, button->iconSize, mode, (state & State_On) ? QIcon::On : QIcon::Off);
        const int pw = int(pixmap.width() / pixmap.devicePixelRatio());
        const int ph = int(pixmap.height() / pixmap.devicePixelRatio());
        int labelWidth = pw;
        if (!button->text.isEmpty())
            labelWidth += button->fontMetrics.boundingRect(button->rect, flags, button->text).width() + 4;
        QRect icon(t.x() + (t.width() - labelWidth) / 2, t.y() + (t.height() - ph) / 2, pw, ph);
        icon = visualRect(button->direction, t, icon);
        flags |= Qt::AlignLeft;
        if (button->direction == Qt::RightToLeft)
            t.setRight(icon.x() - 4);
        else
            t.setLeft(icon.x() + pw + 4);
        icon.translate(shiftX, shiftY);
        p->drawPixmap(icon, pixmap);
    } else {
        flags |= Qt::AlignHCenter;
    }
    t.translate(shiftX, shiftY);

    if (button->features & QStyleOptionButton::HasMenu) {
        const int indicator = proxy()->pixelMetric(PM_MenuButtonIndicator, button, widget);
        if (button->direction == Qt::RightToLeft)
            t.setLeft(t.left() + indicator);
        else
            t.setRight(t.right() - indicator);
    }
    const bool lit = enabled && (state & (State_MouseOver | State_On | State_Sunken));
    proxy()->drawItemText(p, t, flags, button->palette, enabled, button->text,
                          lit ? QPalette::HighlightedText : QPalette::ButtonText);
}

void ModernStyle::drawTabShape(const QStyleOptionTab* tab, QPainter* p, const QWidget* widget) const
{
    const QPalette& pal = tab->palette;
    const QRect r = tab->rect;
    const int shape = tab->shape;
    const bool selected = tab->state & State_Selected;
    const QColor lineHighlight = ownColor(TabLineHighlight, pal.color(QPalette::Dark));
    const QColor lineShadow = ownColor(TabLineShadow, pal.color(QPalette::Light));
    const QColor tabShadow = ownColor(TabShadow, pal.color(QPalette::Mid));
    const QVariant own = widget ? widget->property("ActiveTabColor") : QVariant();
    const QColor active =
        own.isValid() ? own.value<QColor>() : ownColor(ActiveTabHeaderColor, pal.color(QPalette::Dark));

    PainterStateSaver saver(p, false);
    const bool hadAntialiasing = p->testRenderHint(QPainter::Antialiasing);
    p->setClipRect(r);

    // Every tab but the end one reaches one pixel past r on its far side, where the clip removes
    // its outline: neighbouring tabs then share a single border line.
    QRect b = r;
    const int e = tab->position == QStyleOptionTab::End ? 0 : 1;
    const bool south = isSouthTab(shape);
    const bool west = isWestTab(shape);
    const bool east = isEastTab(shape);
    if (south) {
        b.setTop(b.top() + 1);
        b.setRight(b.right() + e);
    } else if (west) {
        b.setRight(b.right() - 1);
        b.setBottom(b.bottom() + e);
    } else if (east) {
        b.setLeft(b.left() + 1);
        b.setBottom(b.bottom() + e);
    } else {
        b.setRight(b.right() + e);
        b.setBottom(b.bottom() - 1);
    }

    p->setPen(QPen(selected ? lineHighlight : lineShadow, 0));
    p->setBrush(QBrush(selected ? active : tabShadow, Qt::SolidPattern));
    p->setRenderHint(QPainter::Antialiasing, true);
    const QRectF R(b.x() + 0.5, b.y() + 0.5, b.width() - 1, b.height() - 1);
    const double X = R.x(), Y = R.y(), W = R.width(), H = R.height();
    const double radius = scaled(4);
    QPainterPath rounded;
    rounded.setFillRule(Qt::WindingFill);
    rounded.addRoundedRect(R, radius, radius, Qt::AbsoluteSize);
    QRectF square = south  ? QRectF(X, Y, W, H - H / 2)
                    : west ? QRectF(X + W / 2, Y, W - W / 2, H)
                    : east ? QRectF(X, Y, W / 2, H)
                           : QRectF(X, Y + H / 2, W, H - H / 2);
    QPainterPath half;
    half.addRect(square);
    p->drawPath(rounded.united(half).simplified());
    p->setRenderHint(QPainter::Antialiasing, hadAntialiasing);

    // The base line: the selected tab's is one pixel short at each end, so the tab opens into the
    // pane.
    const int inset = selected ? 1 : 0;
    p->setPen(
        QPen(QBrush(selected ? active : lineHighlight), 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    if (south)
        p->drawLine(b.left() + inset, b.top(), b.right() - inset, b.top());
    else if (west)
        p->drawLine(b.right(), b.top() + inset, b.right(), b.bottom() - inset);
    else if (east)
        p->drawLine(b.left(), b.top() + inset, b.left(), b.bottom() - inset);
    else
        p->drawLine(b.left() + inset, b.bottom(), b.right() - inset, b.bottom());
}

void ModernStyle::drawTabLabel(const QStyleOptionTab* tab, QPainter* p, const QWidget* widget) const
{
    QStyleOptionTab copy = *tab;
    const bool enabled = tab->state & State_Enabled;
    const bool selected = tab->state & State_Selected;
    const bool vertical = isVerticalTab(tab->shape);
    const QRect r = tab->rect;
    int flags = Qt::AlignCenter | Qt::TextShowMnemonic;
    if (!proxy()->styleHint(SH_UnderlineShortcut, tab, widget))
        flags |= Qt::TextHideMnemonic;

    if (vertical) {
        p->save();
        QTransform turn = isEastTab(tab->shape) ? QTransform::fromTranslate(r.right() + 1, r.top())
                                                : QTransform::fromTranslate(r.left(), r.bottom() + 1);
        turn.rotate(isEastTab(tab->shape) ? 90 : -90);
        p->setTransform(turn, true);
    }

    QRect icon;
    if (parentPropertyFlag(widget, "rawDialogTabs"))
        copy.iconSize = QSize(scaledInt(32), scaledInt(24));
    QRect t;
    modernTabLayout(this, &copy, widget, &t, &icon);
    if (!copy.icon.isNull()) {
        const QPixmap pixmap = copy.icon.pixmap(copy.iconSize, enabled ? QIcon::Normal : QIcon::Disabled,
                                                selected ? QIcon::On : QIcon::Off);
        p->drawPixmap(icon.topLeft(), pixmap);
    }
    proxy()->drawItemText(p, t.adjusted(0, -3, 0, 0), flags, tab->palette, enabled, tab->text,
                          selected ? QPalette::HighlightedText : QPalette::WindowText);
    if (vertical)
        p->restore();
}

} // namespace Zenfa::Style
