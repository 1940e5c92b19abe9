// ZenfaStyle's rectangles: sub-elements (the program's own among them), the sub-controls of the
// complex controls, their hit tests, and the layout of a tab's icon and text.

#include "styles/InterfaceScaling.h"
#include "styles/OptionHelpers.h"
#include "styles/ShapeNames.h"
#include "styles/StyleElements.h"
#include "styles/ZenfaStyle.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFontMetrics>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace Zenfa::Style {

namespace {

// The program's custom sub-elements.
const CustomElement customElements[10] = {
    {2, 3, 39, 0, 0}, {21, 23, 38, 0, 0}, {1, 48, 9, 0, 0}, {7, 53, 8, 0, 0}, {42, 1, -1, 25, 22},
    {2, 2, 19, 0, 0}, {16, 16, 18, 0, 0}, {1, 24, 7, 0, 0}, {5, 28, 6, 0, 0}, {24, 0, -1, 14, 14},
};

} // namespace

// Gives the text rectangle and, if the tab has an icon, the icon rectangle. Either output pointer
// may be null. A null style or option leaves both outputs untouched, and a tab without an icon
// leaves iconRect untouched, so callers should initialise what they pass. For vertical tabs the
// results are in a rotated frame starting at 0, 0, not in the tab bar's coordinates, and a painter
// has to be turned to match.
void tabLayout(const ZenfaStyle* style, const QStyleOptionTab* option, const QWidget* widget, QRect* textRect,
               QRect* iconRect)
{
    if (!style || !option)
        return;
    const bool vertical = isVerticalTab(option->shape);
    QRect tr = option->rect;
    if (vertical)
        tr = QRect(0, 0, tr.height(), tr.width());

    int vs = style->pixelMetric(QStyle::PM_TabBarTabShiftVertical, option, widget);
    const int hs = style->pixelMetric(QStyle::PM_TabBarTabShiftHorizontal, option, widget);
    // Triangular tabs use a fixed padding of 2 instead of half the style's horizontal tab space.
    const int hp = isTriangularTab(option->shape)
                       ? 2
                       : style->pixelMetric(QStyle::PM_TabBarTabHSpace, option, widget) / 2;
    const int vp = style->pixelMetric(QStyle::PM_TabBarTabVSpace, option, widget) / 2;
    // Tabs below the pane shift the opposite way, so the sign is turned before the shift is used.
    if (option->shape == QTabBar::RoundedSouth || option->shape == QTabBar::TriangularSouth)
        vs = -vs;
    tr.setTop(tr.top() + vs - vp);
    tr.setBottom(tr.bottom() + vp);
    // A selected tab takes the shift back, which sets its contents apart from those of its
    // neighbours. With vs = 2, vp = 3 and a top of 0, the top becomes -1 for an unselected tab and
    // -3 for the selected one.
    if ((option->state & QStyle::State_Selected) && !isTriangularTab(option->shape)) {
        tr.setTop(tr.top() - vs);
        tr.setRight(tr.right() - hs);
    }

    const int g = int(4 * uiScale());
    // Space to reserve at one end of the tab. At scale 1, g is 4: without a button the result is
    // 4, and a button 16 long takes 16 + 2 * 4 = 24, with a gap on both sides of it. In a vertical
    // tab the button's height is its length along the text.
    const auto extra = [&](const QSize& button) {
        if (button.isEmpty())
            return g;
        return (vertical ? button.height() : button.width()) + 2 * g;
    };
    int leftExtra = extra(option->leftButtonSize);
    const int rightExtra = extra(option->rightButtonSize);

    if (!option->icon.isNull()) {
        QSize iconSize = option->iconSize;
        // An unset QSize is invalid and falls back to the small icon size. A size of 0 by 0 is
        // valid and is kept.
        if (!iconSize.isValid()) {
            const int side = style->pixelMetric(QStyle::PM_SmallIconSize, option, widget);
            iconSize = QSize(side, side);
        }
        // The icon may offer less than the requested size, and its pixmaps can differ by mode and
        // state, so the real size is needed for centring and for the text's start.
        const QSize actual = option->icon.actualSize(
            iconSize, (option->state & QStyle::State_Enabled) ? QIcon::Normal : QIcon::Disabled,
            (option->state & QStyle::State_Selected) ? QIcon::On : QIcon::Off);
        // With top 0, bottom 23 and an icon 16 high, y is 11 - 8 + 1 = 4, which leaves four rows
        // free above and below.
        QRect icon(tr.left() + leftExtra, (tr.top() + tr.bottom()) / 2 - actual.height() / 2 + 1,
                   actual.width(), actual.height());
        // Mirroring is for horizontal tabs only, because the rotated rectangle does not lie within
        // option->rect.
        if (!vertical)
            icon = QStyle::visualRect(option->direction, option->rect, icon);
        if (iconRect)
            *iconRect = icon;
        leftExtra += actual.width() + g;
    }

    // The larger of padding and reserved space counts, not their sum. With hp = 12 a plain tab
    // starts its text at 12; a 16 pixel icon raises leftExtra to 4 + 16 + 4 = 24, and the text
    // starts there.
    tr.setLeft(tr.left() + std::max(hp, leftExtra));
    tr.setRight(tr.right() - std::max(hp, rightExtra));
    if (!vertical)
        tr = QStyle::visualRect(option->direction, option->rect, tr);
    if (textRect)
        *textRect = tr;
}

// Custom elements are answered first, then the standard ones this style changes, and the rest go
// to QCommonStyle. An option of the wrong type or too old a version yields an empty rectangle in
// several cases, so callers must be ready for one.
QRect ZenfaStyle::subElementRect(SubElement element, const QStyleOption* option, const QWidget* widget) const
{
    // The common style reads the option's rectangle without looking.
    if (!option)
        return QRect();
    // Elements 1 to 10 after the base map to table rows 0 to 9, so the table's order must follow
    // the element numbers.
    const int custom = int(element) - int(SE_CustomBase);
    if (custom >= 1 && custom <= 10) {
        // Only complex options pass. Plain options, including custom ones numbered from
        // SO_CustomBase, have a type below SO_Complex and get an empty rectangle.
        if (!option || option->type < QStyleOption::SO_Complex || option->version < 1)
            return QRect();
        return customElementRect(customElements[custom - 1], uiScale());
    }

    switch (element) {
    case SE_RadioButtonIndicator: {
        if (!option)
            return QCommonStyle::subElementRect(element, option, widget);
        // The common rectangle comes mirrored already: widen it in the logical layout, mirror once.
        QRect r = visualRect(option->direction, option->rect,
                             QCommonStyle::subElementRect(element, option, widget));
        // A 13 by 13 indicator becomes 14 by 14. Because the change is made in the logical layout,
        // the extra column ends up on the left in a right-to-left layout.
        r.adjust(0, 0, 1, 1);
        return visualRect(option->direction, option->rect, r);
    }
    case SE_ProgressBarGroove:
    case SE_ProgressBarContents:
    case SE_ProgressBarLabel:
        // Groove, contents and label all share the whole rectangle, so the label lies over the bar
        // instead of beside it.
        return option ? option->rect : QRect();
    case SE_HeaderLabel: {
        if (!option)
            return QCommonStyle::subElementRect(element, option, widget);
        QRect r = visualRect(option->direction, option->rect,
                             QCommonStyle::subElementRect(element, option, widget));
        // One pixel is lost at the left and one at the right: a label 60 wide becomes 58.
        r.adjust(1, 0, -1, 0);
        return visualRect(option->direction, option->rect, r);
    }
    case SE_TabWidgetTabContents: {
        const auto* frame = qstyleoption_cast<const QStyleOptionTabWidgetFrame*>(option);
        if (!frame || frame->version < 2)
            return QRect();
        const QRect pane = QCommonStyle::subElementRect(SE_TabWidgetTabPane, option, widget);
        // This test comes first, so the shape of the widget matters only for tabs that are not
        // RoundedNorth.
        if (frame->shape == QTabBar::RoundedNorth)
            return pane;
        if (shapeOf(widget) == QLatin1String(ShapeScrollOver))
            return pane.adjusted(0, 1, 0, 0);
        // The remaining tab shapes keep two pixels free on every side: a 200 by 100 pane leaves
        // 196 by 96 for the page.
        return pane.adjusted(2, 2, -2, -2);
    }
    case SE_GroupBoxLayoutItem: {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (!box)
            return QRect();
        QRect r = box->rect;
        if (box->subControls & (SC_GroupBoxCheckBox | SC_GroupBoxLabel))
            r.setTop(r.top() + 2);
        return visualRect(option->direction, option->rect, r);
    }
    case SE_TabBarTabLeftButton:
    case SE_TabBarTabRightButton: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        // The button sizes exist only from version 3 of the tab option, so an older one must not
        // be read further.
        if (!tab || tab->version < 3)
            return QRect();
        const int hpadding = int(4 * uiScale());
        const bool vertical = isVerticalTab(tab->shape);
        int verticalShift = pixelMetric(PM_TabBarTabShiftVertical, tab, widget);
        int horizontalShift = pixelMetric(PM_TabBarTabShiftHorizontal, tab, widget);
        if (tab->shape == QTabBar::RoundedSouth || tab->shape == QTabBar::TriangularSouth)
            verticalShift = -verticalShift;
        // A vertical tab shifts sideways, so the two shifts trade places and change sign. With a
        // vertical shift of 2 and a horizontal one of 0, an east tab gets a horizontal shift of
        // -2, and the west case below turns it back to 2.
        if (vertical) {
            std::swap(horizontalShift, verticalShift);
            horizontalShift = -horizontalShift;
            verticalShift = -verticalShift;
        }
        if (tab->shape == QTabBar::RoundedWest || tab->shape == QTabBar::TriangularWest)
            horizontalShift = -horizontalShift;
        QRect tr = tab->rect.adjusted(0, 0, horizontalShift, verticalShift);
        // Taking the shift back makes tr equal to the tab's own rectangle again for the selected
        // tab.
        if (tab->state & State_Selected) {
            tr.setBottom(tr.bottom() - verticalShift);
            tr.setRight(tr.right() - horizontalShift);
        }
        const QSize size = element == SE_TabBarTabLeftButton ? tab->leftButtonSize : tab->rightButtonSize;
        const int w = size.width();
        const int h = size.height();
        // The height is halved upwards and the width towards zero: 25 rows and a button of 16 give
        // 5, while 25 columns and the same button give 4.
        const int midHeight = int(std::ceil((tr.height() - h) / 2.0));
        const int midWidth = (tr.width() - w) / 2;
        // Despite the name, true places the button at the lower end of a vertical tab. A west tab
        // has its left button there and an east tab its right one.
        bool atTheTop = true;
        QRect r;
        switch (tab->shape) {
        case QTabBar::RoundedWest:
        case QTabBar::TriangularWest:
            atTheTop = element == SE_TabBarTabLeftButton;
            break;
        case QTabBar::RoundedEast:
        case QTabBar::TriangularEast:
            atTheTop = element == SE_TabBarTabRightButton;
            break;
        default:
            if (element == SE_TabBarTabLeftButton)
                r = QRect(tab->rect.x() + hpadding, midHeight, w, h);
            else
                r = QRect(tab->rect.right() - w - hpadding, midHeight, w, h);
            r = visualRect(tab->direction, tab->rect, r);
        }
        // For a tab at y = 0 that is 100 high, with padding 4 and a button 16 high, the lower
        // place starts at 80 and the upper one at 4.
        if (vertical)
            r = atTheTop ? QRect(midWidth, tr.y() + tab->rect.height() - hpadding - h, w, h)
                         : QRect(midWidth, tr.y() + hpadding, w, h);
        return r;
    }
    case SE_TabBarTabText: {
        const auto* tab = qstyleoption_cast<const QStyleOptionTab*>(option);
        if (!tab || tab->version < 3)
            return QRect();
        QStyleOptionTab copy = *tab;
        QRect text;
        // Sharing tabLayout keeps this rectangle in step with the icon placement. For vertical
        // tabs the answer is therefore in the rotated frame as well.
        tabLayout(this, &copy, widget, &text, nullptr);
        return text;
    }
    case SE_ToolBarHandle: {
        // Real tool bar options are left to the common style; only other option types get the
        // handle computed below.
        if (!option || qstyleoption_cast<const QStyleOptionToolBar*>(option))
            return QCommonStyle::subElementRect(element, option, widget);
        const QMargins m = widget ? widget->contentsMargins() : QMargins();
        const int e = pixelMetric(PM_ToolBarHandleExtent, option, widget);
        // The extent e is measured along the bar, so it is the handle's width when horizontal and
        // its height otherwise. The position comes from the widget's margins, not from the
        // option's top left corner.
        if (option->state & State_Horizontal)
            return rectFromEdges(m.left(), m.top(), m.left() + e - 1,
                                 m.top() + option->rect.height() - 1 - m.bottom());
        return rectFromEdges(m.left(), m.top(), m.left() + option->rect.width() - 1 - m.right(),
                             m.top() + e - 1);
    }
    default:
        return QCommonStyle::subElementRect(element, option, widget);
    }
}

// Each case returns its own rectangle or breaks out to QCommonStyle, which also happens when the
// option has the wrong type. Hit testing below relies on the same rectangles, so a change here
// moves the clickable areas too.
QRect ZenfaStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                 SubControl subControl, const QWidget* widget) const
{
    switch (control) {
    case CC_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin || spin->version < 1)
            break;
        const QRect r = spin->rect;
        // Setting the lowest bit makes the width odd, so 18 becomes 19 and 19 stays 19. An odd
        // width has a single middle column for a centred arrow.
        const int bw = scaledInt(18) | 1;
        const int f = spin->frame ? pixelMetric(PM_SpinBoxFrameWidth, spin, widget) : 1;
        const int half = r.height() / 2;
        const bool noButtons = spin->buttonSymbols == QAbstractSpinBox::NoButtons;
        QRect result;
        switch (subControl) {
        case SC_SpinBoxEditField:
            // For r.right() = 99 and bw = 19 the field ends at 80 and the buttons start at 81, so
            // they touch without overlapping.
            result = rectFromEdges(r.left() + f, r.top() + f, noButtons ? r.right() - f : r.right() - bw,
                                   r.bottom() - f);
            break;
        case SC_SpinBoxUp:
            if (!noButtons)
                result = rectFromEdges(r.right() - bw + 1, r.top(), r.right(), r.top() + half - 1);
            break;
        case SC_SpinBoxDown:
            // The lower button takes the odd row: at a height of 23 the upper one has 11 rows and
            // this one 12.
            if (!noButtons)
                result = rectFromEdges(r.right() - bw + 1, r.top() + half, r.right(), r.bottom());
            break;
        default:
            result = r;
            break;
        }
        // Without buttons the up and down rectangles stay null, and they are returned unmoved
        // instead of being mirrored.
        return result.isNull() ? result : visualRect(spin->direction, r, result);
    }
    case CC_ComboBox: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo)
            break;
        const QRect r = combo->rect;
        const int aw = scaledInt(19) | 1;
        if (subControl == SC_ComboBoxEditField) {
            // Asked without option or widget, so this inset cannot vary from one combo box to
            // another.
            const int f = pixelMetric(PM_DefaultFrameWidth, nullptr, nullptr);
            return visualRect(combo->direction, r,
                              rectFromEdges(r.left() + f, r.top() + f, r.right() - aw - f, r.bottom() - f));
        }
        if (subControl == SC_ComboBoxArrow)
            return visualRect(combo->direction, r,
                              rectFromEdges(r.right() - aw + 1, r.top(), r.right(), r.bottom()));
        break;
    }
    case CC_ScrollBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            break;
        if (subControl == SC_ScrollBarFirst || subControl == SC_ScrollBarLast)
            break;
        const QRect r = bar->rect;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const int e = pixelMetric(PM_ScrollBarExtent, bar, widget);
        const int len = horizontal ? r.width() : r.height();
        // The track is what remains between the two line buttons. It turns negative when the bar
        // is shorter than both together.
        const int maxlen = len - 2 * e;
        const int over = shapeOf(widget) == QLatin1String(ShapeScrollOver) ? 1 : 0;

        // In 64 bits: a range of the whole int span, or a page step of INT_MAX, overflows 32.
        const qint64 range = qint64(bar->maximum) - qint64(bar->minimum);
        qint64 length = maxlen;
        if (range != 0) {
            const int sliderMin = pixelMetric(PM_ScrollBarSliderMin, bar, widget);
            const qint64 denominator = qint64(bar->pageStep) + range;
            // The handle takes the page's share of the track: a page step of 100, a range of 900
            // and a track of 200 give 100 * 200 / 1000 = 20. A range of zero skips this, and the
            // handle fills the track.
            length = denominator > 0 ? qint64(bar->pageStep) * maxlen / denominator : sliderMin;
            if (length < sliderMin || range > 1073741823)
                length = sliderMin;
            // The minimum length may exceed a short track, so the cap comes after it. The clamp to
            // zero must follow the cap, since a negative track would otherwise pass through.
            length = std::min<qint64>(length, maxlen);
        }
        length = std::max<qint64>(length, 0);
        const int sliderLength = int(length);
        // The handle can travel the track minus its own length; adding e skips the first button.
        // In the example above, value 450 of 0 to 900 gives 90 + e.
        const int start = sliderPositionFromValue(bar->minimum, bar->maximum, bar->sliderPosition,
                                                  maxlen - sliderLength, bar->upsideDown) +
                          e;
        const bool enabled = bar->state & State_Enabled;
        // The two page areas meet under the middle of the handle. A disabled bar has no handle, so
        // they meet at the middle of the bar.
        const int mid = enabled ? start + sliderLength / 2 : len / 2;

        int from = 0;
        int to = -1;
        switch (subControl) {
        case SC_ScrollBarSubLine:
            from = 0;
            to = e - 1;
            break;
        case SC_ScrollBarAddLine:
            // The extra pixel goes to this button and comes off the page area before it. With len
            // = 200, e = 17 and over = 1 the button covers 182 to 199 and the page area ends at
            // 181.
            from = len - 1 - (e - 1 + over);
            to = len - 1;
            break;
        case SC_ScrollBarSubPage:
            from = e;
            to = mid - 1;
            break;
        case SC_ScrollBarAddPage:
            from = mid;
            to = len - 1 - e - over;
            break;
        case SC_ScrollBarSlider:
            if (!enabled)
                return QRect();
            from = start;
            to = start + sliderLength - 1;
            break;
        case SC_ScrollBarGroove:
            from = e;
            to = len - 1 - e;
            break;
        default:
            return QCommonStyle::subControlRect(control, option, subControl, widget);
        }
        const QRect result = horizontal ? rectFromEdges(r.left() + from, r.top(), r.left() + to, r.bottom())
                                        : rectFromEdges(r.left(), r.top() + from, r.right(), r.top() + to);
        return result.isEmpty() ? result : visualRect(bar->direction, r, result);
    }
    case CC_Slider: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            break;
        if (subControl != SC_SliderGroove && subControl != SC_SliderHandle)
            break;
        const int t = pixelMetric(PM_SliderTickmarkOffset, slider, widget);
        const int c = pixelMetric(PM_SliderControlThickness, slider, widget);
        const int thickness = pixelMetric(PM_SliderThickness, slider, widget);
        const int half = (thickness - c) / 2;
        const bool horizontal = slider->orientation == Qt::Horizontal;
        int x = slider->rect.x();
        int y = slider->rect.y();
        const int W = slider->rect.width();
        const int H = slider->rect.height();
        const QSize z = sizeFromContents(CT_Slider, slider, QSize(W, H), widget);
        // If the widget is higher than the slider needs, the slider is centred in it: a height of
        // 40 against 22 moves y down by 9.
        if (horizontal && H - z.height() > 1)
            y += (H - z.height()) / 2;
        if (!horizontal && W - z.width() > 1)
            x += (W - z.width()) / 2;
        if (subControl == SC_SliderGroove) {
            // The groove stays centred on the handle with or without tick marks. With thickness
            // 15, c = 7 and t = 5, half is 4: the groove covers rows 5 to 11 and the handle rows 1
            // to 15. With t = 0 the groove is at 4 and the handle at 0.
            const int off = t != 0 ? t : half;
            return horizontal
                       ? rectFromEdges(x, y + off, slider->rect.right(), y + off + c - 1)
                       : rectFromEdges(x + off, slider->rect.top(), x + off + c - 1, slider->rect.bottom());
        }
        const int L = pixelMetric(PM_SliderLength, slider, widget);
        // The layout direction is not applied to the result, so a right-to-left horizontal slider
        // has to arrive with upsideDown set accordingly, as QSlider does.
        const int p =
            sliderPositionFromValue(slider->minimum, slider->maximum, slider->sliderPosition,
                                    pixelMetric(PM_SliderSpaceAvailable, slider, widget), slider->upsideDown);
        const int o = t > 0 ? half : 0;
        return horizontal ? QRect(x + p, y + t - o, L, thickness) : QRect(x + t - o, y + p, thickness, L);
    }
    case CC_GroupBox: {
        const auto* box = qstyleoption_cast<const QStyleOptionGroupBox*>(option);
        if (!box)
            break;
        if (subControl == SC_GroupBoxFrame || subControl == SC_GroupBoxContents) {
            // Stays zero without a title or check box, so the frame and contents then use the full
            // height.
            int th = 0;
            if (!box->text.isEmpty() || (box->subControls & SC_GroupBoxCheckBox))
                th = box->fontMetrics.height();
            const int alignment = styleHint(SH_GroupBox_TextLabelVerticalAlignment, box, widget);
            // A centred title has the frame line running through its middle: th = 16 gives m = 8.
            // A title at the top pushes the frame below it, and other alignments leave it at 0.
            const int m = (alignment & Qt::AlignVCenter) ? th / 2 : (alignment & Qt::AlignTop) ? th : 0;
            const QRect r = box->rect;
            if (subControl == SC_GroupBoxFrame)
                return rectFromEdges(r.left(), m, r.right(), r.bottom());
            const bool flat =
                (box->features & QStyleOptionFrame::Flat) || (widget && widget->inherits("Q3GroupBox"));
            const int fw = flat ? 0 : pixelMetric(PM_DefaultFrameWidth, box, widget);
            // Contents start below the full title height, whatever the frame's own top is.
            return rectFromEdges(r.left() + fw, th + fw, r.right() - fw, r.bottom() - fw);
        }
        if (subControl == SC_GroupBoxCheckBox || subControl == SC_GroupBoxLabel) {
            QFont font = widget ? widget->font() : QApplication::font();
            // The title is measured in this weight, so it must be painted in the same weight to
            // fit. The mnemonic flag keeps the marker ampersand out of the width.
            font.setWeight(75);
            const QFontMetrics fm(font);
            const int h = fm.height();
            const int tw = fm.size(Qt::TextShowMnemonic, box->text + QLatin1Char(' ')).width();
            const int margin = scaledInt(8);
            QRect row = box->rect.adjusted(margin, 0, -margin, 0);
            row.setHeight(h);
            const bool hasCheckBox = box->subControls & SC_GroupBoxCheckBox;
            const int indicatorWidth = pixelMetric(PM_IndicatorWidth, box, widget);
            const int space =
                hasCheckBox ? indicatorWidth + pixelMetric(PM_CheckBoxLabelSpacing, box, widget) - 1 : 0;
            // alignedRect already resolves the alignment for the layout direction, so the check
            // box and label are placed from this visual rectangle and must not be mirrored again.
            QRect placed = alignedRect(box->direction, box->textAlignment, QSize(tw + space, h), row);
            // Without a check box both sub-controls give the same title rectangle.
            if (!hasCheckBox)
                return placed;
            const bool ltr = box->direction == Qt::LeftToRight;
            if (subControl == SC_GroupBoxCheckBox) {
                const int indicatorHeight = pixelMetric(PM_IndicatorHeight, box, widget);
                const int left = ltr ? placed.left() : placed.right() - indicatorWidth;
                return QRect(left, placed.top() + (h - indicatorHeight) / 2, indicatorWidth, indicatorHeight);
            }
            // With an indicator of 13 and a spacing of 6, space is 18 and a left-to-right label
            // starts 16 pixels into the row. Right to left, the label begins at the left edge and
            // the check box sits at the right.
            const int left = ltr ? placed.left() + space - 2 : placed.left();
            return QRect(left, placed.top(), placed.width() - space, placed.height());
        }
        break;
    }
    default:
        break;
    }
    return QCommonStyle::subControlRect(control, option, subControl, widget);
}

QStyle::SubControl ZenfaStyle::hitTestComplexControl(ComplexControl control,
                                                     const QStyleOptionComplex* option, const QPoint& point,
                                                     const QWidget* widget) const
{
    // The handle must be tested first because the page areas run under it up to its middle; a
    // click on it could otherwise count as a page step.
    if (control == CC_ScrollBar && qstyleoption_cast<const QStyleOptionSlider*>(option)) {
        if (subControlRect(control, option, SC_ScrollBarSlider, widget).contains(point))
            return SC_ScrollBarSlider;
    } else if (control == CC_Slider && qstyleoption_cast<const QStyleOptionSlider*>(option)) {
        // The handle lies over the groove, so it has to win where both contain the point. A point
        // in neither goes on to the common hit test.
        const QRect handle = subControlRect(control, option, SC_SliderHandle, widget);
        if (handle.isValid() && handle.contains(point))
            return SC_SliderHandle;
        const QRect groove = subControlRect(control, option, SC_SliderGroove, widget);
        if (groove.isValid() && groove.contains(point))
            return SC_SliderGroove;
    }
    return QCommonStyle::hitTestComplexControl(control, option, point, widget);
}

} // namespace Zenfa::Style
