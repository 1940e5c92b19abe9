// ZenfaStyle's complex controls: spin boxes, combo boxes, scroll bars, sliders, tool buttons and
// group boxes. Every other control is the common style's.

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/FakeDisabledGuard.h"
#include "styles/OptionHelpers.h"
#include "styles/PainterStateSaver.h"
#include "styles/ShapeNames.h"
#include "styles/StyleDrawing.h"
#include "styles/StyleElements.h"
#include "styles/TextGlow.h"
#include "styles/ZenfaStyle.h"

#include <QAbstractSpinBox>
#include <QIcon>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <algorithm>
#include <cstdint>

namespace Zenfa::Style {

namespace {

// The frame shared by spin and combo boxes.
void drawBoxFrame(QPainter* p, const QStyleOption* option)
{
    // QPainter::drawRect puts the outline's right and bottom lines one pixel past the rectangle it
    // is given, so the edges are pulled in by one. A box 100 wide at x = 0 is passed as 0..98 and
    // its outline ends on 99, its own last pixel.
    const QRect r = option->rect;
    // The outline comes from the Active group whatever state the box is in, while the fill follows
    // the option's current group.
    p->setPen(option->palette.color(QPalette::Active, QPalette::Midlight));
    p->setBrush(option->palette.brush(QPalette::Current, QPalette::Base));
    p->drawRect(rectFromEdges(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
}

// Lines of growing width, one pixel apart: line i is 2i + 1 wide, centred on cx, at y0 + i x dy.
void drawTriangle(QPainter* p, int cx, int y0, int count, int dy)
{
    // With dy = 1 the single pixel at y0 is the top row and the triangle points up; with dy = -1
    // it is the bottom row and the triangle points down. A count of 3 gives widths 1, 3 and 5; a
    // count of 0 draws nothing.
    for (int i = 0; i < count; ++i)
        p->drawLine(cx - i, y0 + i * dy, cx + i, y0 + i * dy);
}

} // namespace

// Picks the drawing by control. Geometry is asked of subControlRect, and primitives and elements
// go through proxy(), so a wrapping style can still replace them. Slider ticks and most shaped
// tool buttons have helpers of their own below.
void ZenfaStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                    QPainter* painter, const QWidget* widget) const
{
    if (!option || !painter)
        return;
    // A scope object that lives until whichever return ends the call. It is built before the
    // palette and state are read, so whatever it sets up covers those reads too; keep it first.
    const FakeDisabledGuard fakeDisabled(option, widget);

    QPainter* p = painter;
    const QPalette& pal = option->palette;
    const double s = scaleFactor();
    const bool enabled = option->state & State_Enabled;
    const bool hovered = option->state & State_MouseOver;
    // A checked control counts as down just like a pressed one.
    const bool down = option->state & (State_Sunken | State_On);
    const QColor midlight = pal.color(QPalette::Active, QPalette::Midlight);
    const QColor shadow = pal.color(QPalette::Current, QPalette::Shadow);

    switch (control) {
    case CC_SpinBox: {
        // A null result means the option is not a spin box option, and then nothing is drawn. The
        // other cases test their option in the same way.
        const auto* spin = typedOption<QStyleOptionSpinBox>(option, 1);
        if (!spin)
            return;
        PainterStateSaver saver(p, true);
        drawBoxFrame(p, option);
        // Draws one step button. It is live only if the control is enabled and that step is
        // allowed, so at the maximum the up button looks disabled while the down button stays
        // normal.
        const auto button = [&](SubControl sc, QAbstractSpinBox::StepEnabledFlag step) {
            const QRect r = subControlRect(CC_SpinBox, spin, sc, widget);
            const bool live = (spin->stepEnabled & step) && enabled;
            const bool active = spin->activeSubControls & sc;
            const bool over = live && hovered && active;
            const bool pressed = active && down;
            // The order decides: a button that is not live stays dark even while pressed, and a
            // press wins over hover.
            QColor fill = !live     ? shadow.darker(120)
                          : pressed ? shadow.lighter(130)
                          : over    ? shadow.lighter(110)
                                    : shadow;
            // The group is chosen by this button's own state, not the widget's, so one arrow can
            // be dimmed in an enabled spin box.
            QColor arrow = pal.color(live ? QPalette::Active : QPalette::Disabled, QPalette::BrightText);
            if (over)
                arrow = arrow.lighter(pressed ? 130 : 110);
            // The clip must replace the one set for the other button; intersecting the two would
            // leave nothing of the second button to paint.
            p->setClipRect(r, Qt::ReplaceClip);
            p->setPen(midlight);
            p->setBrush(fill);
            const bool up = sc == SC_SpinBoxUp;
            // The bottom edge is not pulled in, so the bottom line falls one pixel below r and the
            // clip removes it. The down button also starts one pixel higher, which clips its top
            // line away. What remains is a top line on the up button and side lines on both.
            p->drawRect(rectFromEdges(r.left(), up ? r.top() : r.top() - 1, r.right() - 1, r.bottom()));
            p->setPen(arrow);
            const int cx = (r.left() + r.right()) / 2;
            const int cy = (r.top() + r.bottom()) / 2;
            // At scale 1 the up arrow fills rows cy + 1 to cy + 3 from its tip downwards, and the
            // down arrow fills rows cy to cy - 2 from its tip upwards.
            if (up)
                drawTriangle(p, cx, cy + int(s), int(3 * s), 1);
            else
                drawTriangle(p, cx, cy - int(s / 2), int(3 * s), -1);
        };
        if (spin->subControls & SC_SpinBoxUp)
            button(SC_SpinBoxUp, QAbstractSpinBox::StepUpEnabled);
        if (spin->subControls & SC_SpinBoxDown)
            button(SC_SpinBoxDown, QAbstractSpinBox::StepDownEnabled);
        return;
    }
    case CC_ComboBox: {
        const auto* combo = typedOption<QStyleOptionComboBox>(option, 1);
        if (!combo)
            return;
        PainterStateSaver saver(p, true);
        drawBoxFrame(p, option);
        const QRect r = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
        // Unlike the spin box buttons, the arrow field reacts to hover and press over the whole
        // control, not just over its own part. Disabled wins over pressed, and pressed over
        // hovered.
        QColor fill = !enabled  ? shadow.darker(120)
                      : down    ? shadow.lighter(130)
                      : hovered ? shadow.lighter(110)
                                : shadow;
        QColor arrow = pal.color(QPalette::BrightText);
        if (enabled && hovered)
            arrow = arrow.lighter(down ? 130 : 110);
        p->setPen(midlight);
        p->setBrush(fill);
        p->drawRect(rectFromEdges(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
        p->setPen(arrow);
        // The tip is the lowest row and the lines widen upwards: at scale 1 four rows from cy + 2
        // to cy - 1, with widths 1, 3, 5 and 7.
        drawTriangle(p, (r.left() + r.right()) / 2, (r.top() + r.bottom()) / 2 + int(2 * s), int(4 * s), -1);
        return;
    }
    case CC_ScrollBar: {
        const auto* bar = typedOption<QStyleOptionSlider>(option, 1);
        if (!bar)
            return;
        PainterStateSaver saver(p, true);
        // The option is const and belongs to the caller, so rect and state are changed per part on
        // a copy.
        QStyleOptionSlider copy = *bar;
        // With an empty range there is nothing to scroll, so the parts are drawn as disabled. This
        // has to come before the state is saved below, or the loop would bring the flag back.
        if (copy.maximum == copy.minimum)
            copy.state &= ~State_Enabled;
        const State saved = copy.state;
        // The rectangles come from the whole bar, as the copy had it before any part was drawn.
        const QStyleOptionSlider geometry = copy;
        // The array order is the paint order: the slider comes last and so lies on top of the
        // pages.
        static const struct {
            SubControl sc;
            ControlElement element;
        } parts[] = {{SC_ScrollBarSubLine, CE_ScrollBarSubLine}, {SC_ScrollBarAddLine, CE_ScrollBarAddLine},
                     {SC_ScrollBarSubPage, CE_ScrollBarSubPage}, {SC_ScrollBarAddPage, CE_ScrollBarAddPage},
                     {SC_ScrollBarFirst, CE_ScrollBarFirst},     {SC_ScrollBarLast, CE_ScrollBarLast},
                     {SC_ScrollBarSlider, CE_ScrollBarSlider}};
        for (const auto& part : parts) {
            if (!(bar->subControls & part.sc))
                continue;
            copy.rect = subControlRect(CC_ScrollBar, &geometry, part.sc, widget);
            // Starts again from the saved state, because the previous part may have lost its hover
            // and pressed flags.
            copy.state = saved;
            if (!copy.rect.isValid())
                continue;
            // Hover and press belong to the part under the mouse alone; without this the whole bar
            // would light up together.
            if (!(bar->activeSubControls & part.sc))
                copy.state &= ~(State_Sunken | State_MouseOver);
            proxy()->drawControl(part.element, &copy, p, widget);
        }
        return;
    }
    case CC_Slider: {
        const auto* slider = typedOption<QStyleOptionSlider>(option, 1);
        if (!slider)
            return;
        PainterStateSaver saver(p, true);
        const QRect g = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
        // The tick offset is the room a tick may take beside the groove. Below one pixel no ticks
        // are drawn. Ticks are painted first, so the groove and handle cover them where they meet.
        const int t = proxy()->pixelMetric(PM_SliderTickmarkOffset, option, widget);
        if ((slider->subControls & SC_SliderTickmarks) && t >= 1)
            drawSliderTicks(p, slider, g, t, widget);
        if (slider->subControls & SC_SliderGroove) {
            QBrush groove = pal.brush(QPalette::Current, QPalette::Button);
            if (const auto* own = typedOption<ZenfaSliderStyleOption>(option, 2)) {
                // A solid, fully transparent brush stands for "no brush set" and keeps the
                // palette's Button brush. A brush with style NoBrush is not caught by this test
                // and leaves the groove unfilled.
                const bool none = own->grooveBrush.style() == Qt::SolidPattern &&
                                  own->grooveBrush.color() == QColor(Qt::transparent);
                if (!none)
                    groove = own->grooveBrush;
            }
            p->setPen(midlight);
            p->setBrush(groove);
            p->drawRect(rectFromEdges(g.left(), g.top(), g.right() - 1, g.bottom() - 1));
        }
        if (slider->subControls & SC_SliderHandle) {
            QColor border = ownColor(SliderFrame, pal.color(QPalette::Active, QPalette::Mid));
            if (!enabled)
                border = mergedColors(border, pal.color(QPalette::Active, QPalette::Window), 75);
            QColor fill = pal.color(QPalette::Current, QPalette::Button).lighter(enabled ? 120 : 105);
            // The handle brightens only when it is itself the active part; hovering over the
            // groove leaves it as it is.
            if ((slider->activeSubControls & SC_SliderHandle) && hovered && enabled)
                fill = fill.lighter(down ? 120 : 110);
            const QRect h = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
            // Half of the thickness that exceeds the control's own, taken off the handle at top
            // and bottom. With thicknesses of 25 and 15 the body is inset by 5 on both sides.
            const int d = (proxy()->pixelMetric(PM_SliderThickness, option, widget) -
                           proxy()->pixelMetric(PM_SliderControlThickness, option, widget)) /
                          2;
            const QRect body = rectFromEdges(h.left(), h.top() + d, h.right() - 1, h.bottom() - d - 1);
            p->setPen(border);
            p->setBrush(fill);
            p->drawRect(body);
            // D is the distance between the three grip lines and E their extra inset from the
            // border. At scale 1 they are 2 and 0, at scale 2 they are 4 and 1.
            const int D = int(2 * s);
            const int E = int(s / 2);
            p->setPen(midlight);
            if (slider->orientation == Qt::Horizontal) {
                // Centres on the drawn outline. A handle from 10 to 20 gives (10 + 19) / 2 + 1 =
                // 15, with grip lines at 13, 15 and 17. The lines start and end inside the border,
                // so they don't paint over it.
                const int cx = (h.left() + h.right() - 1) / 2 + 1;
                for (int x : {cx, cx + D, cx - D})
                    p->drawLine(x, body.top() + E + 1, x, body.bottom() - E);
            } else {
                const int cy = (body.top() + body.bottom()) / 2 + 1;
                for (int y : {cy, cy + D, cy - D})
                    p->drawLine(h.left() + E + 1, y, h.right() - 1 - E, y);
            }
        }
        return;
    }
    case CC_ToolButton: {
        const auto* tool = typedOption<QStyleOptionToolButton>(option, 1);
        const auto* button = qobject_cast<const QToolButton*>(widget);
        // True for an arrow button whose parent is a tab bar. It also implies that tool, button
        // and widget are not null, which the drawing after this block relies on.
        const bool tabScroller = tool && button && button->arrowType() != Qt::NoArrow &&
                                 qobject_cast<const QTabBar*>(button->parentWidget());
        if (!tabScroller) {
            const QString shape = shapeOf(widget);
            // The helper dereferences widget without a check, so a null widget must not get past
            // this test.
            if (tool && widget &&
                (shape == QLatin1String(ShapeNone) || shape == QLatin1String(ShapeToolType) ||
                 shape == QLatin1String(ShapeToolButton) || shape == QLatin1String(ShapeAboutButton))) {
                drawShapedToolButton(p, tool, widget, shape);
                return;
            }
            if (!tool) {
                QCommonStyle::drawComplexControl(control, option, p, widget);
                return;
            }
            // Colours are changed on a copy for the common style. Setting a role without a group
            // changes it in all groups, so the highlight holds whichever group is current.
            QStyleOptionToolButton copy = *tool;
            const QColor highlighted = pal.color(QPalette::Current, QPalette::HighlightedText);
            if (enabled && hovered)
                copy.palette.setColor(QPalette::ButtonText, highlighted);
            const QString parentShape = shapeOf(widget ? widget->parentWidget() : nullptr);
            // A button with a menu gets the highlighted Dark role all the time in a top bar, but
            // only under the mouse in a tool bar.
            if ((tool->features & QStyleOptionToolButton::HasMenu) &&
                (parentShape == QLatin1String(ShapeTopBar) ||
                 (parentShape == QLatin1String(ShapeToolBar) && hovered)))
                copy.palette.setColor(QPalette::Dark, highlighted);
            QCommonStyle::drawComplexControl(control, &copy, p, widget);
            return;
        }
        PainterStateSaver saver(p, true);
        QRect r = option->rect;
        // drawRect adds a pixel each way, so one edge is flush and the other stops a pixel short.
        // A 16 x 24 button is passed as 15 x 22 and covers 16 x 23; a button at least as wide as
        // it is high loses the pixel on the right instead.
        if (r.width() < r.height())
            r.adjust(0, 0, -1, -2);
        else
            r.adjust(0, 0, -2, -1);
        QColor arrow = ownColor(SliderArrow, pal.color(QPalette::Current, QPalette::BrightText));
        QColor background = widget->palette().color(QPalette::Current, QPalette::Window);
        if (enabled && hovered) {
            arrow = arrow.lighter(down ? 120 : 110);
            background = background.lighter(down ? 120 : 110);
        }
        // Mixed after the background has been settled, so the dimmed arrow blends with the colour
        // it is painted on.
        if (!enabled)
            arrow = mergedColors(arrow, background, 50);
        p->setPen(midlight);
        p->setBrush(background);
        p->drawRect(r);
        p->setPen(arrow);
        drawArrowLines(p, r.center(), int(4 * s), int(2 * s), arrowLinesDirection(button->arrowType()));
        return;
    }
    case CC_GroupBox: {
        const auto* box = typedOption<QStyleOptionGroupBox>(option, 1);
        if (!box)
            return;
        // Both rectangles are needed twice: for the gap in the frame and for drawing the parts
        // themselves.
        const QRect label = subControlRect(CC_GroupBox, box, SC_GroupBoxLabel, widget);
        const QRect check = subControlRect(CC_GroupBox, box, SC_GroupBoxCheckBox, widget);
        if (box->subControls & SC_GroupBoxFrame) {
            PainterStateSaver saver(p, true);
            QStyleOptionFrame frame;
            // The qualified assignment copies just the fields all style options share, such as
            // state, palette and direction. The frame's own fields have to follow one by one, and
            // rect is replaced afterwards.
            frame.QStyleOption::operator=(*box);
            frame.features = box->features;
            frame.lineWidth = box->lineWidth;
            frame.midLineWidth = box->midLineWidth;
            frame.rect = subControlRect(CC_GroupBox, box, SC_GroupBoxFrame, widget);
            // The frame runs behind the title, not through it.
            QRegion region(box->rect);
            // The gap covers label, check box and the space between them, plus 4 pixels beyond the
            // check box, which sits left of the text or, in right-to-left layouts, right of it. A
            // check box at 10..22 and a label at 28..80 cut out 6..80. Without text the frame
            // stays whole.
            if (!box->text.isEmpty()) {
                QRect title = label;
                if (box->subControls & SC_GroupBoxCheckBox) {
                    title = title.united(check);
                    if (box->direction == Qt::RightToLeft)
                        title.adjust(0, 0, 4, 0);
                    else
                        title.adjust(-4, 0, 0, 0);
                }
                region -= title;
            }
            // The clip is set inside this block's own saver scope, so that it does not reach the
            // title and check box drawn next.
            p->setClipRegion(region);
            proxy()->drawPrimitive(PE_FrameGroupBox, &frame, p, widget);
        }
        if ((box->subControls & SC_GroupBoxLabel) && !box->text.isEmpty()) {
            PainterStateSaver saver(p, true);
            // A valid text colour is set as the pen and the role becomes NoRole, which makes
            // drawItemText keep the pen. With a real role the palette would override the colour.
            const bool coloured = box->textColor.isValid();
            if (coloured)
                p->setPen(box->textColor);
            QFont font = widget ? widget->font() : p->font();
            font.setWeight(75);
            p->setFont(font);
            int alignment = int(box->textAlignment) | Qt::TextShowMnemonic | Qt::AlignHCenter;
            // TextHideMnemonic still takes the ampersand out of the text but leaves out the
            // underline.
            if (!proxy()->styleHint(SH_UnderlineShortcut, option, widget))
                alignment |= Qt::TextHideMnemonic;
            proxy()->drawItemText(p, label, alignment, pal, enabled, box->text,
                                  coloured ? QPalette::NoRole : QPalette::WindowText);
            if (option->state & State_HasFocus) {
                QStyleOptionFocusRect focus;
                focus.QStyleOption::operator=(*box);
                focus.rect = label;
                proxy()->drawPrimitive(PE_FrameFocusRect, &focus, p, widget);
            }
        }
        // The checked state travels in the shared state flags, so the base assignment is enough
        // for the indicator.
        if (box->subControls & SC_GroupBoxCheckBox) {
            PainterStateSaver saver(p, true);
            QStyleOptionButton button;
            button.QStyleOption::operator=(*box);
            button.rect = check;
            proxy()->drawPrimitive(PE_IndicatorCheckBox, &button, p, widget);
        }
        return;
    }
    default:
        if (!drawCustomComplexControl(control, option, p, widget))
            QCommonStyle::drawComplexControl(control, option, p, widget);
        return;
    }
}

// Paints from back to front: panel or background, icon, glow, text, menu arrow. The order matters
// because icon and text share the same rectangle and the glow has to lie under the text.
void ZenfaStyle::drawShapedToolButton(QPainter* p, const QStyleOptionToolButton* tool, const QWidget* widget,
                                      const QString& shape) const
{
    PainterStateSaver saver(p, true);
    const QRect r = tool->rect;
    const QPalette& pal = tool->palette;
    const double s = scaleFactor();
    const State state = tool->state;
    const bool enabled = state & State_Enabled;
    const bool hovered = state & State_MouseOver;
    const bool textOnly = tool->toolButtonStyle == Qt::ToolButtonTextOnly;
    const bool plainShape = shape == QLatin1String(ShapeNone);

    // A null icon reports an invalid size of -1 x -1. That is how a button with neither icon nor
    // text is recognised below and still gets a panel.
    const QSize iconSize = tool->icon.actualSize(QSize(512, 512));
    if (shape == QLatin1String(ShapeToolType) || shape == QLatin1String(ShapeToolButton) ||
        ((iconSize.width() < 0 || iconSize.height() < 0) && tool->text.isEmpty()))
        proxy()->drawPrimitive(PE_PanelButtonTool, tool, p, widget);
    else if (widget->autoFillBackground())
        p->fillRect(r, widget->palette().color(QPalette::Current, QPalette::Window));

    if (!textOnly && !tool->icon.isNull()) {
        const bool active = hovered || ((state & State_On) && (shape == QLatin1String(ShapeToolType) ||
                                                               shape == QLatin1String(ShapeToolBar)));
        // Disabled wins over everything. Sunken counts only while the button is active, and the
        // checked state is passed separately as On or Off.
        QIcon::Mode mode = QIcon::Normal;
        if (!enabled)
            mode = QIcon::Disabled;
        else if (active)
            mode = (state & State_Sunken) ? QIcon::Selected : QIcon::Active;
        tool->icon.paint(p, r, Qt::AlignCenter, mode, (state & State_On) ? QIcon::On : QIcon::Off);
    }

    const bool wrap = widget->sizePolicy().verticalPolicy() == QSizePolicy::Preferred;
    const int wrapAlignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
    const int lift = qRound(1.4 * s);
    // The glow is made from an off-screen picture of the text with a margin of R on all sides,
    // drawn back shifted by -R. At scale 1 an 80 x 20 button gives a 90 x 30 image with the text
    // rectangle at 5..84 by 4..23, which lands exactly where the text is drawn later.
    if (textOnly && plainShape && enabled && hovered) {
        const int R = qRound(5 * s);
        QImage text(r.width() + 2 * R, r.height() + 2 * R, QImage::Format_ARGB32);
        // A null image, from an empty size or a failed allocation, costs only the glow; the text
        // below is still drawn.
        if (!text.isNull()) {
            // A new QImage holds undefined pixels, so it has to be cleared before painting.
            text.fill(Qt::transparent);
            QPainter tp(&text);
            tp.setFont(tool->font);
            proxy()->drawItemText(
                &tp, rectFromEdges(R, R - lift, r.right() - r.left() + R, r.bottom() - r.top() + R - lift),
                wrap ? wrapAlignment : int(Qt::AlignCenter), pal, enabled, tool->text, QPalette::ButtonText);
            // The painter has to finish before the image is handed on.
            tp.end();
            p->drawImage(r.left() - R, r.top() - R,
                         textGlow(text, R, pal.color(QPalette::Current, QPalette::BrightText)));
        }
    }

    if (tool->toolButtonStyle != Qt::ToolButtonIconOnly && !tool->text.isEmpty()) {
        p->setFont(tool->font);
        if (shape == QLatin1String(ShapeAboutButton)) {
            QPalette white = pal;
            white.setColor(QPalette::ButtonText, Qt::white);
            proxy()->drawItemText(p, r.adjusted(0, 0, 0, -int(10 * s)), Qt::AlignHCenter | Qt::AlignBottom,
                                  white, enabled, tool->text, QPalette::ButtonText);
        } else {
            QRect textRect = r;
            int alignment = tool->toolButtonStyle == Qt::ToolButtonTextUnderIcon ? int(Qt::AlignBottom)
                                                                                 : int(Qt::AlignCenter);
            // The shift and alignment must match those of the glow picture above, or text and glow
            // drift apart.
            if (textOnly && plainShape) {
                textRect.translate(0, -lift);
                if (wrap)
                    alignment = wrapAlignment;
            }
            proxy()->drawItemText(p, textRect, alignment, pal, enabled, tool->text, QPalette::ButtonText);
        }
    }

    if (tool->features & QStyleOptionToolButton::HasMenu) {
        State menuState = state;
        // An auto-raise button that is not hovered loses Raised, so the menu part gets no panel
        // below unless it is sunken or on.
        if ((menuState & State_AutoRaise) && !(menuState & State_MouseOver))
            menuState &= ~State_Raised;
        QStyleOption menu;
        menu.palette = pal;
        menu.state = menuState;
        if (tool->subControls & SC_ToolButtonMenu) {
            menu.rect = subControlRect(CC_ToolButton, tool, SC_ToolButtonMenu, widget);
            if (tool->activeSubControls & SC_ToolButtonMenu)
                menu.state |= State_Sunken;
            if (menu.state & (State_Raised | State_Sunken | State_On))
                proxy()->drawPrimitive(PE_PanelButtonTool, &menu, p, widget);
            // Done after the panel, which uses the full rectangle; only the arrow is inset.
            menu.rect.adjust(1, 1, 0, -1);
            proxy()->drawPrimitive(PE_IndicatorArrowDown, &menu, p, widget);
        } else if (!plainShape) {
            const int m = proxy()->pixelMetric(PM_MenuButtonIndicator, tool, widget);
            const int a = int(6 * s);
            // A square of side m - a in the lower right corner. For a 40 x 30 button at the origin
            // with m = 12 and a = 6 it is (34, 24), 6 x 6, ending on the last pixel both ways.
            menu.rect = QRect(r.right() + 1 + a - m, r.height() - m + a, m - a, m - a);
            proxy()->drawPrimitive(PE_IndicatorArrowDown, &menu, p, widget);
        }
    }
}

// Draws ticks that grow from the minimum to the maximum and form a wedge along the groove. The
// caller has already checked that t is at least 1, and its saver covers the pen changes made here.
void ZenfaStyle::drawSliderTicks(QPainter* p, const QStyleOptionSlider* slider, const QRect& g, int t,
                                 const QWidget* widget) const
{
    const double s = scaleFactor();
    const int minimum = slider->minimum;
    const int maximum = slider->maximum;
    const int L = proxy()->pixelMetric(PM_SliderLength, slider, widget);
    const int A = proxy()->pixelMetric(PM_SliderSpaceAvailable, slider, widget);

    int interval = slider->tickInterval;
    // Without a tick interval the single step is used, unless it spans less than 3 pixels. For
    // 0..100 over 200 pixels a step of 1 spans 2, so a page step of 10 takes over.
    if (interval < 1) {
        interval = slider->singleStep;
        if (sliderPositionFromValue(minimum, maximum, interval, A) -
                sliderPositionFromValue(minimum, maximum, 0, A) <
            3)
            interval = slider->pageStep;
    }
    // Also catches zero and negative steps, which would break the division below or stall the
    // walk.
    if (interval < 2)
        interval = 1;

    const QColor tick = customColor(NavigatorTicks, QColor(179, 179, 179));
    const QColor background = slider->palette.color(QPalette::Current, QPalette::Window);
    const bool horizontal = slider->orientation == Qt::Horizontal;
    const bool above = slider->tickPosition & QSlider::TicksAbove;
    const bool below = slider->tickPosition & QSlider::TicksBelow;

    // The walk runs over v = minimum + j x interval up to maximum + 1 (the last step only for
    // intervals above 1), in 64 bits: at the top of the int range the 32-bit walk would wrap.
    const std::int64_t span = std::int64_t(maximum) + 1 - minimum;
    // The extra step past the maximum gives a range that just misses an interval its end tick:
    // 0..99 by 10 has last = 10, and valueAt turns 100 into 99. With interval 1 that step would
    // only repeat the maximum, so it is dropped. A negative span leaves no ticks.
    std::int64_t last = span < 0 ? -1 : span / interval;
    if (interval == 1 && last >= 0 && std::int64_t(minimum) + last * interval == std::int64_t(maximum) + 1)
        --last;
    const auto valueAt = [&](std::int64_t j) {
        return int(std::min<std::int64_t>(std::int64_t(minimum) + j * interval, maximum));
    };
    // Half the handle length is added so that a tick lines up with the middle of the handle at
    // that value.
    const auto positionAt = [&](std::int64_t j) {
        return sliderPositionFromValue(minimum, maximum, valueAt(j), A) + L / 2;
    };

    std::int64_t j = 0;
    while (j <= last) {
        const int position = positionAt(j);
        // Ticks closer than a pixel share a column: one line, as long as the column's last (longest)
        // tick, stands for them, and the walk goes on at the next column's first value.
        std::int64_t lo = j;
        std::int64_t hi = last;
        // Binary search for the last step in this column, possible because positions never fall as
        // j grows. Rounding mid up makes lo advance when only two steps are left; rounding down
        // would loop forever. A range of a million over 200 pixels takes about 200 searches
        // instead of a million lines.
        while (lo < hi) {
            const std::int64_t mid = lo + (hi - lo + 1) / 2;
            if (positionAt(mid) == position)
                lo = mid;
            else
                hi = mid - 1;
        }
        const int value = valueAt(lo);
        j = lo + 1;

        // len is how much the tick falls short of full length. With t = 13, scale 1 and 0..100 it
        // is 10 at value 0, 5 at 50 and 0 at 100. An empty range would divide by zero, so its tick
        // gets full length.
        const double len = maximum == minimum ? 0.0
                                              : double(std::int64_t(maximum) - value) * (t - 3 * s) /
                                                    double(std::int64_t(maximum) - minimum);
        const int k = int(len);
        // The part of a pixel lost in k goes into the colour of the end point: at value 55 len is
        // 4.5, so k is 4 and the end point is mixed at 50.
        const QColor end = mergedColors(tick, background, int((len - k) * 100));
        const auto line = [&](QPoint from, QPoint to) {
            p->setPen(tick);
            p->drawLine(from, to);
            // The end point is painted over the finished line, so this must come second.
            p->setPen(end);
            p->drawPoint(to);
        };
        if (horizontal) {
            const int x = g.left() + position;
            if (above)
                line(QPoint(x, int(g.top() - 3 * s)), QPoint(x, g.top() - t + k));
            if (below)
                line(QPoint(x, int(g.bottom() + 3 * s)), QPoint(x, g.bottom() + t - k));
        } else {
            const int y = g.top() + position;
            // Qt gives TicksLeft the value of TicksAbove and TicksRight that of TicksBelow, so on
            // a vertical slider these flags mean left and right.
            if (above)
                line(QPoint(int(g.left() - 3 * s), y), QPoint(g.left() - t + k, y));
            if (below)
                line(QPoint(int(g.right() + 3 * s), y), QPoint(g.right() + t - k, y));
        }
    }
}

} // namespace Zenfa::Style
