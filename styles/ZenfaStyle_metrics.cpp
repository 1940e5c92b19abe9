// ZenfaStyle's numbers: pixel metrics, style hints, layout spacing, sizes from contents, and the
// drawing of item text.

#include "styles/OptionHelpers.h"
#include "styles/ShapeNames.h"
#include "styles/StyleElements.h"
#include "styles/ZenfaStyle.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFontMetrics>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>

#include <algorithm>

namespace Zenfa::Style {

namespace {

// Gives null when the option doesn't pass as a tab option. The three tab metrics that call this
// test for null and fall back to a fixed size, so they still answer a caller that has no tab at
// hand.
const QStyleOptionTab* tabOption(const QStyleOption* option)
{
    return typedOption<QStyleOptionTab>(option, 3);
}

} // namespace

// Answers in two passes: first the program's own metrics, numbered from PM_CustomBase, then the
// toolkit's. What neither switch settles goes to QCommonStyle. Most lengths pass through
// scaledInt, but some are plain pixels that don't grow with the scale, such as the layout margins
// of 9 and 11 and the dock widget's frame of 1.
int ZenfaStyle::pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const
{
    // Turns a custom metric into its number: PM_CustomBase + 22 gives 22. The toolkit's built-in
    // metrics land outside 1 to 28, skip the block and go on to the second switch.
    const int custom = int(metric) - int(PM_CustomBase);
    if (custom >= 1 && custom <= 28) {
        switch (custom) {
        case 1:
        case 26:
            return scaledInt(20);
        case 2:
        case 3:
        case 28:
            return 0;
        case 4:
        case 5:
        case 6:
        case 7: {
            // The flag lives only in a title-bar option; a field at the same place of another
            // option means something else.
            const auto* titleBar = qstyleoption_cast<const QStyleOptionTitleBar*>(option);
            if (!titleBar || titleBar->version < 1)
                return QCommonStyle::pixelMetric(metric, option, widget);
            // Compares the whole flag value with 1, so flags of 3 count as not flagged. Metrics 4
            // and 6 are one scaled pixel for a flagged title bar and 5 and 7 for an unflagged one.
            // In either pair one is therefore 0 whenever the other is not.
            const bool flagged = int(titleBar->titleBarFlags) == 1;
            const bool wantsFlag = custom == 4 || custom == 6;
            return flagged == wantsFlag ? scaledInt(1) : 0;
        }
        case 8:
        case 10:
            return scaledInt(2);
        case 9:
        case 11:
            return scaledInt(1);
        case 12:
        case 13:
            return scaledInt(65);
        case 14:
            return scaledInt(35);
        case 15:
            return scaledInt(36);
        case 16:
            return scaledInt(133);
        case 17:
            return scaledInt(12);
        case 18:
            return scaledInt(16);
        case 19:
            return scaledInt(50);
        case 20:
            return scaledInt(71);
        case 21:
            return scaledInt(64);
        case 22:
        case 23: {
            // Asked again through the virtual interface, so that a subclass's value flows in.
            const int from = pixelMetric(PixelMetric(PM_CustomBase + custom - 2), option, widget);
            // Metric 22 asks for 20, and 23 asks for 21. An answer of -1 is no length, so it must
            // not be scaled; the toolkit's style is asked instead.
            if (from == -1)
                return QCommonStyle::pixelMetric(metric, option, widget);
            return scaledInt(from);
        }
        case 24:
            return scaledInt(54);
        case 25:
            return scaledInt(22);
        case 27:
            return scaledInt(82);
        default:
            break;
        }
    }

    switch (metric) {
    case PM_ButtonMargin:
    case PM_SliderControlThickness:
    case PM_DockWidgetSeparatorExtent:
        return scaledInt(6);
    case PM_ButtonDefaultIndicator:
    case PM_ButtonShiftHorizontal:
    case PM_ButtonShiftVertical:
    case PM_MenuHMargin:
    case PM_MenuVMargin:
    case PM_MenuBarHMargin:
    case PM_TabBarTabShiftVertical:
    case PM_ToolBarItemMargin:
        return 0;
    case PM_MenuButtonIndicator:
    case PM_TabBarIconSize:
        return scaledInt(12);
    case PM_DefaultFrameWidth:
        // A null widget makes the cast null as well, so a caller without a widget gets the wider
        // frame.
        return qobject_cast<const QMenu*>(widget) ? scaledInt(1) : scaledInt(2);
    case PM_SpinBoxFrameWidth:
    case PM_SplitterWidth:
    case PM_MenuBarPanelWidth:
    case PM_ToolBarItemSpacing:
        return scaledInt(1);
    case PM_MaximumDragDistance:
    case PM_LayoutHorizontalSpacing:
    case PM_LayoutVerticalSpacing:
        // For the two layout spacings, -1 tells the toolkit's layouts to ask layoutSpacing() for
        // each pair of neighbours, so a fixed number here would bypass the table below. For the
        // drag distance, -1 switches off the jump back when the mouse strays from the scroll bar.
        return -1;
    case PM_ScrollBarExtent: {
        const QString shape = shapeOf(widget);
        const int v = shape == QLatin1String(ShapeScrollMini)   ? 6
                      : shape == QLatin1String(ShapeScrollMidi) ? 10
                                                                : 14;
        // Setting the lowest bit makes the thickness odd, which leaves a middle pixel: 14 becomes
        // 15 and 15 stays 15. CT_ScrollBar builds its length from this value.
        return scaledInt(v) | 1;
    }
    case PM_ScrollBarSliderMin:
        return scaledInt(18) | 1;
    case PM_SliderThickness:
        // The control's thickness plus one scaled pixel on either side, so 6 gives 8 before
        // scaling. It's asked through the virtual interface, so a subclass that changes the
        // control's thickness changes this along with it.
        return pixelMetric(PM_SliderControlThickness, option, widget) + 2 * scaledInt(1);
    case PM_SliderLength:
        return scaledInt(26);
    case PM_SliderTickmarkOffset: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        // TicksBothSides is the sum of the bits for above and below, so the test is true for ticks
        // on one side too. The answer is the room for one side; CT_Slider adds it once for each
        // side in use.
        if (slider && slider->version >= 1 && (slider->tickPosition & QSlider::TicksBothSides))
            return scaledInt(12);
        return 0;
    }
    case PM_SliderSpaceAvailable: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            return 0;
        const int length =
            slider->orientation == Qt::Horizontal ? slider->rect.width() : slider->rect.height();
        // What is left for the handle to travel: a slider 100 long with a handle of 26 leaves 74.
        return length - pixelMetric(PM_SliderLength, option, widget);
    }
    case PM_DockWidgetHandleExtent:
        return scaledInt(20);
    case PM_DockWidgetFrameWidth:
        return 1;
    case PM_TabBarTabOverlap:
        if (const QStyleOptionTab* tab = tabOption(option))
            return isTriangularTab(tab->shape) ? scaledInt(1) : scaledInt(2);
        return scaledInt(3);
    case PM_TabBarTabHSpace:
        // A tab with no text needs room around its icon only. When no tab option is given, the
        // wider value for a tab with text is used.
        if (const QStyleOptionTab* tab = tabOption(option))
            return tab->text.isEmpty() ? scaledInt(6) : scaledInt(24);
        return scaledInt(24);
    case PM_TabBarTabVSpace:
        if (const QStyleOptionTab* tab = tabOption(option))
            return isTriangularTab(tab->shape) ? scaledInt(7) : scaledInt(6);
        return scaledInt(2);
    case PM_TabBarBaseOverlap:
    case PM_DockWidgetTitleMargin:
        return 2;
    case PM_ProgressBarChunkWidth:
    case PM_MenuPanelWidth:
    case PM_MenuBarVMargin:
        return scaledInt(2);
    case PM_TitleBarHeight: {
        int spacing = 30;
        if (widget)
            spacing = QFontMetrics(widget->font()).lineSpacing();
        else if (option)
            spacing = option->fontMetrics.lineSpacing();
        // Thirty is a floor under the font's line spacing: a spacing of 18 gives 30 and one of 42
        // gives 42, before scaling. The widget's font is preferred to the option's. PE_FrameWindow
        // starts its side borders at this height, so the two have to agree.
        return scaledInt(std::max(30, spacing));
    }
    case PM_MenuBarItemSpacing:
    case PM_HeaderMargin:
    case PM_ToolBarSeparatorExtent:
        return scaledInt(3);
    case PM_IndicatorWidth:
    case PM_IndicatorHeight:
    case PM_ExclusiveIndicatorWidth:
    case PM_ExclusiveIndicatorHeight: {
        const bool radio = metric == PM_ExclusiveIndicatorWidth || metric == PM_ExclusiveIndicatorHeight;
        QPixmap skin;
        // The indicator is as large as its normal skin. PE_IndicatorCheckBox and
        // PE_IndicatorRadioButton draw their skins unstretched at the top left corner, so the
        // skins for the other states need the same size as the normal one to fit the space
        // reserved here.
        loadPixmap(radio ? "skin/radiobutton-normal.svg" : "skin/checkbox-normal.svg", &skin);
        return metric == PM_IndicatorWidth || metric == PM_ExclusiveIndicatorWidth ? skin.width()
                                                                                   : skin.height();
    }
    case PM_MdiSubWindowFrameWidth:
        return scaledInt(4);
    case PM_TabBarScrollButtonWidth:
        return scaledInt(16);
    case PM_ToolBarFrameWidth:
        return shapeOf(widget) == QLatin1String(ShapeTopBar) ? 0 : scaledInt(2);
    case PM_ToolBarHandleExtent:
        return scaledInt(9);
    case PM_ToolBarExtensionExtent:
        return scaledInt(11);
    case PM_ToolBarIconSize:
        return scaledInt(29);
    case PM_SmallIconSize: {
        // The size depends on the widget's shape, so without a widget the toolkit's value is used.
        // CT_MenuItem relies on this metric for both the height of an item with an icon and the
        // width of the icon column.
        if (!widget)
            return QCommonStyle::pixelMetric(metric, option, widget);
        const QString shape = shapeOf(widget);
        if (shape == QLatin1String(ShapeIconMenu))
            return scaledInt(21);
        if (shapeIsOneOf(shape, {ShapeToolType, ShapeToolButton}))
            return scaledInt(29);
        return scaledInt(16);
    }
    case PM_SizeGripSize: {
        QPixmap grip;
        loadPixmap("skin/statusbar-resizeico.png", &grip);
        return scaledInt(grip.height() - 5);
    }
    case PM_MessageBoxIconSize:
        return scaledInt(32);
    case PM_LayoutLeftMargin:
    case PM_LayoutTopMargin:
    case PM_LayoutRightMargin:
    case PM_LayoutBottomMargin: {
        // When there is an option, its state alone decides, even if a widget is given as well.
        // With neither, the answer is the margin of a nested widget, 9.
        const bool window = option ? bool(option->state & State_Window) : (widget && widget->isWindow());
        return window ? 11 : 9;
    }
    default:
        return QCommonStyle::pixelMetric(metric, option, widget);
    }
}

// Most hints here are constants, but the integer doesn't always mean yes or no. Some hints return
// a button mask, alignment flags, milliseconds or a value of a toolkit enumeration, so check the
// hint's meaning before changing a number. Hints not listed go to QCommonStyle.
int ZenfaStyle::styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                          QStyleHintReturn* returnData) const
{
    switch (hint) {
    case SH_ScrollBar_MiddleClickAbsolutePosition:
    case SH_Slider_SnapToValue:
    case SH_PrintDialog_RightAlignButtons:
    case SH_FontDialog_SelectAssociatedText:
    case SH_Menu_AllowActiveAndDisabled:
    case SH_MenuBar_AltKeyNavigation:
    case SH_ComboBox_ListMouseTracking:
    case SH_Menu_MouseTracking:
    case SH_MenuBar_MouseTracking:
    case SH_ItemView_ChangeHighlightOnFocus:
    case SH_TitleBar_NoBorder:
    case SH_Slider_StopMouseOverSlider:
    case SH_ToolBox_SelectedPageTitleBold:
    case SH_TitleBar_AutoRaise:
    case SH_ItemView_ShowDecorationSelected:
    case SH_ItemView_ArrowKeysNavigateIntoChildren:
        return 1;
    case SH_Slider_AbsoluteSetButtons:
    case SH_Slider_PageSetButtons:
        // Both hints take a mask of mouse buttons, not a truth value, so a plain 1 would work only
        // by matching the left button's bit.
        return Qt::LeftButton;
    case SH_FormLayoutFieldGrowthPolicy:
        // A value of QFormLayout::FieldGrowthPolicy, namely ExpandingFieldsGrow, and not a yes.
        return 1;
    case SH_MainWindow_SpaceBelowMenuBar:
    case SH_DialogButtonBox_ButtonsHaveIcons:
    case SH_FormLayoutWrapPolicy:
        return 0;
    case SH_ComboBox_Popup:
        // A combo box with an editable field gets 0, the drop-down list; one without gets 1, the
        // menu-like popup. A missing or foreign option counts as editable.
        if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option))
            return combo->editable ? 0 : 1;
        return 0;
    case SH_ToolButton_PopupDelay:
        return 400;
    case SH_WindowFrame_Mask:
        if (auto* mask = qstyleoption_cast<QStyleHintReturnMask*>(returnData)) {
            // The options of complex controls get an empty region, while simple ones get their
            // rectangle with the corners cut. With no option the caller's mask is left as it was.
            // The hint returns 1 in each case, even when returnData is no mask.
            if (option && option->type >= QStyleOption::SO_Complex) {
                mask->region = QRegion();
            } else if (option) {
                const QRect r = option->rect;
                QRegion region(r);
                // Cuts three pixels from each top corner and one from each bottom corner. For a
                // rectangle of 100 by 50 at the origin these are (0,0), (1,0) and (0,1) at the
                // left, (98,0), (99,0) and (99,1) at the right, and (0,49) and (99,49) below.
                for (const QRect& corner :
                     {QRect(r.left(), r.top(), 2, 1), QRect(r.left(), r.top() + 1, 1, 1),
                      QRect(r.right() - 1, r.top(), 2, 1), QRect(r.right(), r.top() + 1, 1, 1),
                      QRect(r.left(), r.bottom(), 1, 1), QRect(r.right(), r.bottom(), 1, 1)})
                    region -= corner;
                mask->region = region;
            }
        }
        return 1;
    case SH_DialogButtonLayout:
        // A value of QDialogButtonBox::ButtonLayout, which sets the order of the buttons in a
        // dialog.
        return 2;
    case SH_FormLayoutLabelAlignment:
        return Qt::AlignRight;
    case SH_MessageBox_TextInteractionFlags:
        return Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse;
    case SH_FormLayoutFormAlignment:
        return Qt::AlignLeft | Qt::AlignTop;
    default:
        return QCommonStyle::styleHint(hint, option, widget, returnData);
    }
}

// The rules are tried from top to bottom and the first match wins, so their order is part of the
// result. It also matters which control comes first: a label followed by a line edit gets 5, but a
// line edit followed by a label falls through to 7. The distances are plain pixels.
int ZenfaStyle::layoutSpacing(QSizePolicy::ControlType control1, QSizePolicy::ControlType control2,
                              Qt::Orientation orientation, const QStyleOption*, const QWidget*) const
{
    using P = QSizePolicy;
    // Control types are single bits, so one test covers a whole set of them.
    const auto either = [&](int types) { return (control1 & types) || (control2 & types); };
    const int checkable = P::CheckBox | P::RadioButton;
    // Holds only when the button box comes second. One that comes first is caught by the next rule
    // and gets 10 or 9.
    if (control2 == P::ButtonBox)
        return 11;
    if (either(P::ButtonBox | P::PushButton))
        return orientation == Qt::Horizontal ? 10 : 9;
    if (control1 == P::Label &&
        (control2 & (P::DefaultType | P::CheckBox | P::ComboBox | P::Label | P::LineEdit | P::RadioButton |
                     P::Slider | P::SpinBox | P::ToolButton)))
        return 5;
    if ((control1 & checkable) && (control2 & checkable)) {
        if (orientation == Qt::Horizontal)
            return 8;
        // Stacked radio buttons sit closer together than stacked check boxes or a mixture of the
        // two.
        return control1 == P::RadioButton && control2 == P::RadioButton ? 1 : 2;
    }
    // This looks at the second control only. A line edit followed by a check box gets 8, whereas
    // the check box followed by the line edit gets 7.
    if (orientation == Qt::Horizontal && (control2 & checkable))
        return 8;
    if (either(P::GroupBox | P::Frame | P::TabWidget))
        return 11;
    if (either(P::ComboBox | P::Line | P::LineEdit | P::Slider | P::SpinBox))
        return 7;
    return 6;
}

QSize ZenfaStyle::sizeFromContents(ContentsType type, const QStyleOption* option, const QSize& contentsSize,
                                   const QWidget* widget) const
{
    const int w = contentsSize.width();
    // Runs only where it's called, always with the caller's own arguments. Naming QCommonStyle is
    // essential, since an unqualified call would come back to this function without end.
    const auto base = [&]() { return QCommonStyle::sizeFromContents(type, option, contentsSize, widget); };
    switch (type) {
    case CT_PushButton: {
        const QString shape = shapeOf(widget);
        double width = w;
        const auto* push = qobject_cast<const QPushButton*>(widget);
        if (push && !push->text().isEmpty())
            width += scaled(10);
        // A button of the left or right shape has a margin of 1 instead of 10 on that side. Before
        // scaling, a labelled button with contents 30 wide gets 30 + 10 + 10 + 10 = 60, and one
        // with 12 gets 42, raised to the minimum of 50. The height ignores the contents.
        const int left = shape == QLatin1String(ShapePushLeft) ? scaledInt(1) : scaledInt(10);
        const int right = shape == QLatin1String(ShapePushRight) ? scaledInt(1) : scaledInt(10);
        return QSize(std::max(scaledInt(50), int(width) + left + right), scaledInt(18) | 1);
    }
    case CT_ToolButton: {
        const auto* button = qobject_cast<const QAbstractButton*>(widget);
        if (!button ||
            !shapeIsOneOf(shapeOf(widget), {ShapeNone, ShapeToolType, ShapeToolButton, ShapeAboutButton}))
            return base();
        QSize size;
        // A button with an icon is as large as that icon, up to 512 pixels a side, and any text
        // beside it isn't counted. Text without an icon is left to the toolkit, and a button with
        // neither keeps the space of its icon size. The same size stands in when the icon reports
        // an invalid one, which has negative sides.
        if (button->icon().isNull()) {
            if (!button->text().isEmpty())
                return base();
            size = button->iconSize();
        } else {
            size = button->icon().actualSize(QSize(512, 512), QIcon::Normal, QIcon::Off);
            if (size.width() < 0 || size.height() < 0)
                size = button->iconSize();
        }
        const auto* tool = qobject_cast<const QToolButton*>(widget);
        // In this mode the menu arrow has a part of its own beside the icon, so the width grows by
        // that part.
        if (tool && tool->popupMode() == QToolButton::MenuButtonPopup)
            size.rwidth() += pixelMetric(PM_MenuButtonIndicator, option, widget);
        return size;
    }
    case CT_ComboBox:
        return QSize(base().width(), scaledInt(19) | 1);
    case CT_Splitter: {
        int side = pixelMetric(PM_SplitterWidth, option, widget);
        // Widths below 4 all become 3, while 4 and above stay. The default of one scaled pixel is
        // thus widened to 3, which is easier to grab.
        if (side < 4)
            side = 3;
        return QSize(side, side);
    }
    case CT_ProgressBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionProgressBar*>(option);
        if (!bar || bar->version < 2)
            return base();
        const QSize b = base();
        // Replaces the extent across the bar and keeps the toolkit's length along it. At a scale
        // of 1 the thickness is 19, and at 1.5 it is 28.
        const int thickness = int(18 * scaleFactor() + 1);
        return bar->orientation == Qt::Vertical ? QSize(thickness, b.height()) : QSize(b.width(), thickness);
    }
    case CT_MenuItem: {
        const auto* item = qstyleoption_cast<const QStyleOptionMenuItem*>(option);
        if (!item)
            return base();
        const QFontMetrics& fm = item->fontMetrics;
        int h;
        if (item->menuItemType == QStyleOptionMenuItem::Separator) {
            h = item->text.isEmpty() ? 2 : fm.lineSpacing();
        } else if (item->icon.isNull()) {
            h = fm.height() + scaledInt(6);
        } else {
            const int small = pixelMetric(PM_SmallIconSize, option, widget);
            // The taller of icon and text decides, each with its own padding. Before scaling, an
            // icon 16 high and a font 16 high give max(20, 22) = 22.
            h = std::max(item->icon.actualSize(QSize(small, small)).height() + 2 * scaledInt(2),
                         fm.height() + scaledInt(6));
        }
        int width = w;
        // A tab character divides the label from its shortcut, so the gap between them needs extra
        // room.
        if (item->text.contains(QLatin1Char('\t')))
            width += scaledInt(12);
        if (item->menuItemType == QStyleOptionMenuItem::DefaultItem) {
            QFont bold = item->font;
            bold.setWeight(75);
            // Adds just what the heavier weight needs beyond the item's own font: a text 60 wide
            // in bold and 54 in the plain font adds 6.
            width += QFontMetrics(bold).horizontalAdvance(item->text) -
                     QFontMetrics(item->font).horizontalAdvance(item->text);
        }
        if (item->menuItemType == QStyleOptionMenuItem::SubMenu)
            width += (h - 4) / 2 + 8;
        if (shapeIsOneOf(shapeOf(widget), {ShapeToolType, ShapeToolButton, ShapeIconMenu}))
            width +=
                std::max(item->maxIconWidth - scaledInt(4), pixelMetric(PM_SmallIconSize, option, widget));
        else
            width += std::max(item->maxIconWidth, scaledInt(14));
        if (!item->text.isEmpty())
            width = int(width + scaled(6));
        return QSize(width, h);
    }
    case CT_MenuBarItem: {
        const QSize b = base();
        // An empty size is returned as it is, because padding would turn an item with no extent
        // into a visible one.
        if (b.isEmpty())
            return b;
        // Adds 12 by 6 pixels at a scale of 1, and 18 by 9 at 1.5.
        return b + QSize(int(4 * (3 * scaleFactor())), int(2 * (3 * scaleFactor())));
    }
    case CT_Slider: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            return base();
        int extent = pixelMetric(PM_SliderThickness, option, widget);
        const int offset = pixelMetric(PM_SliderTickmarkOffset, option, widget);
        // The offset is added once for each side that has ticks: before scaling, 8 with none, 20
        // with one side and 32 with both.
        if (slider->tickPosition & QSlider::TicksAbove)
            extent += offset;
        if (slider->tickPosition & QSlider::TicksBelow)
            extent += offset;
        const QSize b = base();
        return slider->orientation == Qt::Horizontal ? QSize(b.width(), extent) : QSize(extent, b.height());
    }
    case CT_ScrollBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            return base();
        const int extent = pixelMetric(PM_ScrollBarExtent, option, widget);
        // The smallest useful length holds two end buttons, each as long as the bar is thick, and
        // the shortest slider. An extent of 15 and a slider of 19 give 49.
        const int length = 2 * extent + pixelMetric(PM_ScrollBarSliderMin, option, widget);
        return bar->orientation == Qt::Horizontal ? QSize(length, extent) : QSize(extent, length);
    }
    case CT_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin)
            return base();
        const int tw = spin->fontMetrics.horizontalAdvance(QStringLiteral("1000"));
        const int bh = scaledInt(18) | 1;
        // Measures what the buttons and frame take by laying out a copy twice, so the caller's
        // option isn't changed. If they take 20 and the digits 28, the first width of 65 leaves a
        // field of 45. The second, 56 + 39 - 45 = 50, leaves 30. The result is 65 - 45 + 60 - 30 =
        // 50: the digits, 2 spare pixels and the 20.
        QStyleOptionSpinBox copy = *spin;
        copy.rect = QRect(spin->rect.topLeft(), QSize(tw + 37, bh + 6));
        const QRect e1 = subControlRect(CC_SpinBox, &copy, SC_SpinBoxEditField, widget);
        copy.rect.setSize(QSize(2 * tw + 39 - e1.width(), 2 * bh + 6 - e1.height()));
        const QRect e2 = subControlRect(CC_SpinBox, &copy, SC_SpinBoxEditField, widget);
        const int f = spin->frame ? pixelMetric(PM_SpinBoxFrameWidth, option, widget) : 0;
        // The measured width is a minimum; longer contents win through the second term, which adds
        // a square for the buttons and the frame on both sides.
        return QSize(std::max(tw + 37 - e1.width() + 2 * (tw + 2) - e2.width(), w + bh + 2 * f), bh);
    }
    case CT_SizeGrip: {
        QPixmap grip;
        loadPixmap("skin/statusbar-resizeico.png", &grip);
        return QSize(grip.width(), grip.height() - 5);
    }
    case CT_HeaderSection:
        // Measured without the icon, on a copy: the caller's option stays as it was. The label is
        // inset by one pixel more than the header margin on each side (SE_HeaderLabel), so the
        // section is that much wider than the toolkit measures, or its text loses its ends.
        if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
            QStyleOptionHeader copy = *header;
            copy.icon = QIcon();
            return QCommonStyle::sizeFromContents(type, &copy, contentsSize, widget) + QSize(2, 0);
        }
        return base();
    default:
        return base();
    }
}

// Draws the text, with a dither or an etched copy for disabled text if the application's style
// asks for one. The pen is put back before returning, so a caller can draw several texts in a row
// without setting it again.
void ZenfaStyle::drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette,
                              bool enabled, const QString& text, QPalette::ColorRole textRole) const
{
    if (text.isEmpty() || !painter)
        return;
    const QPen oldPen = painter->pen();
    // With NoRole the painter's present pen is used for the text. Otherwise the pen is replaced,
    // keeping its old width.
    if (textRole != QPalette::NoRole)
        painter->setPen(
            QPen(palette.brush(textRole), oldPen.widthF(), Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    QRect area = rect;
    // Text that is centred or aligned to the bottom moves up with the shortened area; text aligned
    // to the top stays put.
    area.setBottom(area.bottom() - 1);

    const QStyle* application = QApplication::style();
    if (!enabled && application && application->styleHint(SH_DitherDisabledText)) {
        QRect bounds;
        // The text has to come first: drawing it yields the bounds, and the pattern in the
        // background colour then covers part of its pixels.
        painter->drawText(area, flags, text, &bounds);
        painter->fillRect(bounds, QBrush(painter->background().color(), Qt::Dense5Pattern));
    } else if (!enabled && application && application->styleHint(SH_EtchDisabledText)) {
        const QColor judged =
            palette.color(QPalette::Inactive, textRole == QPalette::NoRole ? QPalette::Text : textRole);
        // The weights add up to 32, so 4512 stands for a weighted brightness of 141. Black text
        // gives 0 and gets the palette's light colour as its etch; white text gives 8160 and gets
        // the grey.
        const QColor etch = 11 * judged.red() + 16 * judged.green() + 5 * judged.blue() < 4512
                                ? palette.color(QPalette::Light)
                                : QColor(180, 180, 180);
        const QPen textPen = painter->pen();
        painter->setPen(etch);
        // The etch is drawn first, shifted down and to the right, and the text goes over it. The
        // shift is 1 at a scale of 1 and 1.5 at a scale of 2.
        const double offset = (scaleFactor() + 1) / 2;
        painter->drawText(QRectF(area).translated(offset, offset), flags, text);
        painter->setPen(textPen);
        painter->drawText(area, flags, text);
    } else {
        painter->drawText(area, flags, text);
    }
    painter->setPen(oldPen);
}

} // namespace Zenfa::Style
