// ModernStyle's numbers: pixel metrics, sizes from contents, the rectangles of sub-controls and
// sub-elements, the style hints and the window mask. What is not answered here is the classic
// style's.

#include "styles/InterfaceScaling.h"
#include "styles/ModernStyle.h"
#include "styles/OptionHelpers.h"
#include "styles/ShapeNames.h"
#include "styles/StyleElements.h"

#include <QAbstractSpinBox>
#include <QFontMetrics>
#include <QPolygon>
#include <QPushButton>
#include <QSlider>
#include <QStyleOption>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

namespace Zenfa::Style {

namespace {

// The custom sub-elements; the last sits one unit left of the base style's.
const CustomElement customElements[10] = {
    {2, 3, 39, 0, 0}, {21, 23, 38, 0, 0}, {1, 48, 9, 0, 0}, {7, 53, 8, 0, 0}, {42, 1, -1, 25, 22},
    {2, 2, 19, 0, 0}, {16, 16, 18, 0, 0}, {1, 24, 7, 0, 0}, {5, 28, 6, 0, 0}, {23, 0, -1, 14, 14},
};

static_assert(QStyle::SH_ScrollBar_MiddleClickAbsolutePosition == 2 &&
                  QStyle::SH_ScrollBar_LeftClickAbsolutePosition == 39,
              "the scroll bar's absolute-position hints");

} // namespace

QRegion windowFrameMask(const QRect& rect)
{
    if (!rect.isValid())
        return QRegion();
    const int w = rect.width();
    const int h = rect.height();
    const int c = qRound(8 * uiScale());
    const QPolygon corners({QPoint(0, c), QPoint(c, 0), QPoint(w - c, 0), QPoint(w, c), QPoint(w, h - c),
                            QPoint(w - c, h), QPoint(c, h), QPoint(0, h - c), QPoint(0, c)});
    return QRegion(corners, Qt::OddEvenFill);
}

int ModernStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    const double s = scaleFactor();
    const auto* tab = typedOption<QStyleOptionTab>(option, 3);
    switch (metric) {
    case PM_SpinBoxFrameWidth:
        return 2;
    case PM_ScrollBarExtent:
        return shapeIsOneOf(shapeOf(widget), {ShapeScrollMini, ShapeScrollMidi}) ? scaledInt(6) + 4
                                                                                 : scaledInt(8) + 4;
    case PM_ScrollBarSliderMin:
        return scaledInt(25) | 1;
    case PM_SliderThickness:
        return scaledInt(15);
    case PM_SliderControlThickness:
    case PM_SliderLength:
        return scaledInt(13);
    case PM_SliderTickmarkOffset:
        return 0;
    case PM_DockWidgetSeparatorExtent:
        return 6;
    case PM_DockWidgetHandleExtent:
        return 20;
    case PM_DockWidgetFrameWidth:
        return 1;
    case PM_TabBarTabOverlap:
        if (!tab)
            return 3;
        return isTriangularTab(tab->shape) ? 1 : 2;
    case PM_TabBarTabHSpace:
        return 24;
    case PM_TabBarTabVSpace:
        if (!tab)
            return -1;
        return isTriangularTab(tab->shape) ? scaledInt(6) : scaledInt(12);
    case PM_TabBarBaseOverlap:
        return 2;
    case PM_SplitterWidth:
        return 1;
    case PM_TitleBarHeight: {
        int spacing = 30;
        if (widget)
            spacing = QFontMetrics(widget->font()).lineSpacing();
        else if (option)
            spacing = option->fontMetrics.lineSpacing();
        return std::max(30, spacing);
    }
    case PM_HeaderMargin:
        return 3;
    case PM_TabBarTabShiftHorizontal:
        return 12;
    case PM_TabBarTabShiftVertical:
        return 0;
    case PM_ToolBarFrameWidth:
        return shapeOf(widget) == QLatin1String(ShapeTopBar) ? 0 : 1;
    case PM_ToolBarHandleExtent:
        return 6;
    case PM_ToolBarItemSpacing:
        return 1;
    case PM_ToolBarItemMargin:
        return 0;
    case PM_ToolBarSeparatorExtent:
        return 3;
    case PM_ToolBarExtensionExtent:
        return 11;
    case PM_ToolBarIconSize:
        return 29;
    case PM_CheckBoxLabelSpacing:
        return 8;
    case PM_TabBarIconSize:
        return 12;
    case PM_SizeGripSize: {
        QPixmap grip;
        loadPixmap("skin/statusbar-resizeico.png", &grip);
        return grip.height() - 5;
    }
    default:
        break;
    }

    const int k = int(metric) - int(PM_CustomBase);
    switch (k) {
    case 1:
    case 26:
        return 20;
    case 2:
    case 3:
        return 2;
    case 4:
    case 5:
    case 6:
    case 7:
        return 0;
    case 8:
    case 9:
    case 10:
        return 1;
    case 11:
        return 3;
    case 12:
    case 13:
        return 65;
    case 14:
        return 35;
    case 15:
        return 36;
    case 16:
        return 233;
    case 17:
        return 14;
    case 18:
        return 22;
    case 19:
        return int(40 * s);
    case 20:
    case 21:
        return 64;
    case 22:
    case 23:
        return 70;
    case 24:
        // The least spin-box width: four bold digits inside the frame. Wider, it took the room of
        // the Colorize caption beside the product window's colour button, whose longest words
        // ("Coloriser", "Окраска") then no longer showed whole.
        return 48;
    case 25:
        return 23;
    case 27: {
        const auto* bar = typedOption<QStyleOptionProgressBar>(option, 2);
        return bar ? qRound(float(bar->rect.width()) * 0.25f) : 82;
    }
    case 28:
        return 5;
    default:
        return ZenfaStyle::pixelMetric(metric, option, widget);
    }
}

QSize ModernStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                    const QWidget* widget) const
{
    const double s = scaleFactor();
    switch (type) {
    case CT_PushButton: {
        const QString shape = shapeOf(widget);
        double w = contentsSize.width();
        const auto* push = qobject_cast<const QPushButton*>(widget);
        if (push && !push->text().isEmpty())
            w = int(w + 10 * s);
        const int left = shape == QLatin1String(ShapePushLeft) ? 1 : 10;
        const int right = shape == QLatin1String(ShapePushRight) ? 1 : 10;
        const int width = std::max(int(w) + scaledInt(left) + scaledInt(right), scaledInt(76));
        return QSize(width, scaledInt(24) | 1);
    }
    case CT_ComboBox: {
        if (!qstyleoption_cast<const QStyleOptionComboBox*>(option))
            break;
        QSize size = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        if (propertyFlag(widget, "fixedWidthTwinCombo"))
            size.setWidth(int(size.width() + 20 * s));
        size.setHeight(scaledInt(23) | 1);
        return size;
    }
    case CT_MenuItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item)
            break;
        const QFontMetrics metrics(item->font);
        int w = contentsSize.width();
        int h = 0;
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            h = item->text.isEmpty() ? 3 : metrics.lineSpacing() + 1;
        } else {
            h = metrics.height() + scaledInt(6);
            if (!item->icon.isNull()) {
                const int small = pixelMetric(PM_SmallIconSize, option, widget);
                h = std::max(h, item->icon.actualSize(QSize(small, small)).height() + 2 * scaledInt(2));
            }
        }
        const bool iconMenu =
            widget && shapeIsOneOf(shapeOf(widget), {ShapeToolType, ShapeToolButton, ShapeIconMenu});
        if (item->text.contains(QLatin1Char('\t')))
            w += scaledInt(12);
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) {
            QFont bold = item->font;
            bold.setWeight(QFont::Bold);
            w += QFontMetrics(bold).horizontalAdvance(item->text) - metrics.horizontalAdvance(item->text);
        }
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
            w += (h - 4) / 2 + 8;
        if (iconMenu)
            w += std::max(item->maxIconWidth - scaledInt(4), pixelMetric(PM_SmallIconSize, option, widget));
        else
            w += std::max(scaledInt(14), item->maxIconWidth);
        if (!item->text.isEmpty())
            w = int(w + 6 * s);
        return QSize(w, h);
    }
    case CT_MenuBarItem: {
        QSize size = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        if (size.width() > 0 && size.height() > 0)
            size += QSize(scaledInt(12), scaledInt(6));
        return size;
    }
    case CT_Slider: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            break;
        const QSize common = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        int thickness = pixelMetric(PM_SliderThickness, option, widget);
        const int offset = pixelMetric(PM_SliderTickmarkOffset, option, widget);
        if (slider->tickPosition & QSlider::TicksAbove)
            thickness += offset;
        if (slider->tickPosition & QSlider::TicksBelow)
            thickness += offset;
        return slider->orientation == Qt::Horizontal ? QSize(common.width(), thickness)
                                                     : QSize(thickness, common.height());
    }
    case CT_ScrollBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            break;
        const int minimum = pixelMetric(PM_ScrollBarSliderMin, option, widget);
        const int extent = pixelMetric(PM_ScrollBarExtent, option, widget);
        if (bar->orientation == Qt::Horizontal)
            return QSize(minimum, extent - (propertyFlag(widget, "noDownBorder") ? 1 : 0));
        return QSize(extent - (propertyFlag(widget, "noScrollLeftBorder") ? 1 : 0) -
                         (propertyFlag(widget, "noScrollRightBorder") ? 1 : 0),
                     minimum);
    }
    case CT_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin)
            break;
        // The common size keeps room for up and down buttons, which this style does not draw: its
        // edit field spans the box inside the frame. Only the down-arrow image takes room of its own.
        QStyleOptionSpinBox measured = *spin;
        if (!propertyFlag(widget, "SpinBoxDownArrow"))
            measured.buttonSymbols = QAbstractSpinBox::NoButtons;
        const QSize common = QCommonStyle::sizeFromContents(type, &measured, contentsSize, widget);
        // The least width is the unscaled spin-box width metric, scaled here once.
        return QSize(std::max(common.width(), qRound(s * 48)), scaledInt(23) | 1);
    }
    case CT_HeaderSection: {
        // At least the design's height, and tall enough for the text between the margins (the
        // label rectangle leaves them out), or the descenders are cut. The label is inset by one
        // pixel more than the margin on each side (SE_HeaderLabel), so the width adds those two.
        const QSize common = QCommonStyle::sizeFromContents(type, option, contentsSize, widget);
        return QSize(common.width() + 2, std::max(scaledInt(16), common.height()));
    }
    default:
        break;
    }
    return ZenfaStyle::sizeFromContents(type, option, contentsSize, widget);
}

QRect ModernStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                  SubControl subControl, const QWidget* widget) const
{
    if (control > CC_Slider || !option)
        return ZenfaStyle::subControlRect(control, option, subControl, widget);
    const double s = scaleFactor();
    const QRect r = option->rect;
    const auto mirrored = [&](const QRect& rect) { return visualRect(option->direction, r, rect); };

    switch (control) {
    case CC_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin)
            break;
        const int fw = spin->frame ? pixelMetric(PM_SpinBoxFrameWidth, spin, widget) : 1;
        if (!propertyFlag(widget, "SpinBoxDownArrow")) {
            if (subControl == SC_SpinBoxEditField)
                return mirrored(
                    rectFromEdges(r.left() + fw, r.top() + fw - 2, r.right() - fw, r.bottom() - fw));
            return mirrored(r);
        }
        const int a = scaledInt(16);
        switch (subControl) {
        case SC_SpinBoxUp:
            return QRect();
        case SC_SpinBoxDown: {
            const int side = r.bottom() - r.top() + 1;
            return mirrored(QRect(r.right() - r.left() - a - fw + 2, fw - 2, side, side));
        }
        case SC_SpinBoxEditField:
            return mirrored(
                rectFromEdges(r.left() + fw + 6, r.top() + fw - 2, r.right() - a - fw, r.bottom() - fw));
        case SC_SpinBoxFrame:
            return r;
        default:
            break;
        }
        break;
    }
    case CC_ComboBox: {
        if (!qstyleoption_cast<const QStyleOptionComboBox*>(option))
            break;
        const int arrow = qRound(16 * s);
        const int one = qRound(1 * s);
        switch (subControl) {
        case SC_ComboBoxArrow:
            return mirrored(rectFromEdges(r.right() - arrow, r.top() + one, r.right() - 1, r.bottom() - one));
        case SC_ComboBoxEditField: {
            const int f = pixelMetric(PM_DefaultFrameWidth, option, widget);
            return mirrored(rectFromEdges(r.left() + f, r.top() + f, r.right() - arrow, r.bottom() - f));
        }
        case SC_ComboBoxFrame:
            return r;
        default:
            break;
        }
        break;
    }
    case CC_ScrollBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            break;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const int length = horizontal ? r.width() : r.height();
        // In 64 bits: a range of the whole int span, or a page step of INT_MAX, overflows 32.
        const qint64 range = qint64(bar->maximum) - qint64(bar->minimum);
        qint64 sliderLength = length;
        if (range != 0) {
            const int sliderMin = pixelMetric(PM_ScrollBarSliderMin, bar, widget);
            const qint64 denominator = qint64(bar->pageStep) + range;
            sliderLength = denominator > 0 ? qint64(bar->pageStep) * length / denominator : sliderMin;
            if (sliderLength < sliderMin || range > 0x3FFFFFFF)
                sliderLength = sliderMin;
            sliderLength = std::min<qint64>(sliderLength, length);
        }
        sliderLength = std::max<qint64>(sliderLength, 0);
        const int sl = int(sliderLength);
        const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                  length - sl, bar->upsideDown);
        switch (subControl) {
        case SC_ScrollBarAddLine:
        case SC_ScrollBarSubLine:
            return QRect();
        case SC_ScrollBarSlider:
            if (!(bar->state & State_Enabled))
                return QRect();
            if (horizontal)
                return mirrored(
                    rectFromEdges(r.left() + start, r.top() + 1, r.left() + start + sl - 1, r.bottom() - 1));
            return mirrored(
                rectFromEdges(r.left() + 1, r.top() + start, r.right() - 1, r.top() + start + sl - 1));
        case SC_ScrollBarGroove:
            return mirrored(r);
        default:
            break;
        }
        break;
    }
    case CC_Slider: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            break;
        const int ctl = pixelMetric(PM_SliderControlThickness, slider, widget);
        const int th = pixelMetric(PM_SliderThickness, slider, widget);
        const bool horizontal = slider->orientation == Qt::Horizontal;
        if (subControl == SC_SliderGroove)
            return horizontal ? rectFromEdges(r.left(), r.top(), r.right(), r.top() + th - 1)
                              : rectFromEdges(r.left(), r.top(), r.left() + th - 1, r.bottom());
        if (subControl == SC_SliderHandle) {
            const int off = (th - ctl) / 2;
            const int pos = sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                                    pixelMetric(PM_SliderSpaceAvailable, slider, widget),
                                                    slider->upsideDown);
            return horizontal ? QRect(r.left() + pos, r.top() + off, ctl, ctl)
                              : QRect(r.left() + off, r.top() + pos, ctl, ctl);
        }
        break;
    }
    default:
        break;
    }
    return QCommonStyle::subControlRect(control, option, subControl, widget);
}

QRect ModernStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    const int n = int(element) - int(SE_CustomBase);
    if (n >= 1 && n <= 10) {
        if (!typedOption<QStyleOptionComplex>(option, 1))
            return QRect();
        return customElementRect(customElements[n - 1], uiScale());
    }

    switch (element) {
    case SE_HeaderLabel: {
        if (!option)
            break;
        QRect r = QCommonStyle::subElementRect(element, option, widget).adjusted(1, 0, -1, 0);
        if (widget && propertyFlag(widget->parentWidget(), "noDownBorder"))
            r.setTop(r.top() - 4);
        return r;
    }
    case SE_TabWidgetTabContents: {
        if (!typedOption<QStyleOptionTabWidgetFrame>(option, 2))
            break;
        const auto* frame = typedOption<QStyleOptionTabWidgetFrame>(option, 2);
        QRect r = QCommonStyle::subElementRect(SE_TabWidgetTabPane, option, widget);
        if (frame->lineWidth < 1)
            return r;
        if (shapeOf(widget) == QLatin1String(ShapeScrollOver))
            return r.adjusted(0, 1, 0, 0);
        if (propertyFlag(widget, "rawDialogTabs"))
            return r.adjusted(0, 2, 0, -2);
        return r.adjusted(2, 2, -2, -2);
    }
    case SE_TabBarTabText: {
        const auto* tab = typedOption<QStyleOptionTab>(option, 3);
        if (!tab)
            break;
        QRect text;
        QRect icon;
        modernTabLayout(this, tab, widget, &text, &icon);
        return text;
    }
    case SE_ToolBarHandle: {
        if (!option)
            return QRect();
        if (qstyleoption_cast<const QStyleOptionToolBar*>(option))
            return QCommonStyle::subElementRect(element, option, widget);
        const QRect r = option->rect;
        const int e = pixelMetric(PM_ToolBarHandleExtent, option, widget);
        if (option->state & State_Horizontal)
            return rectFromEdges(r.left() + 1, r.top() + 1, r.left() + e - 1, r.bottom() - 1);
        return rectFromEdges(r.left() + 1, r.top() + 1, r.right() - 1, r.top() + e - 1);
    }
    default:
        break;
    }
    return ZenfaStyle::subElementRect(element, option, widget);
}

int ModernStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                           QStyleHintReturn* returnData) const
{
    // Only the hints where the modern look differs; the classic style answers the others.
    switch (hint) {
    case SH_ScrollBar_LeftClickAbsolutePosition:
        return 1;
    case SH_WindowFrame_Mask: {
        auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData);
        if (mask && mask->version == 1 && qstyleoption_cast<const QStyleOptionComplex*>(option))
            mask->region = windowFrameMask(option->rect);
        return 1;
    }
    default:
        return ZenfaStyle::styleHint(hint, option, widget, returnData);
    }
}

} // namespace Zenfa::Style
