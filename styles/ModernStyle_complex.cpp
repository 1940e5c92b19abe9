// ModernStyle's complex controls: spin boxes, combo boxes, scroll bars, sliders and tool buttons in
// the flat rounded look with their shared focus ring, and the program's own complex controls (news
// button, dock separators and frame, cut-corner frame, title strip, colour swatches, colour slider
// and dual slider).

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/FakeDisabledGuard.h"
#include "styles/InterfaceScaling.h"
#include "styles/ModernStyle.h"
#include "styles/OptionHelpers.h"
#include "styles/PainterStateSaver.h"
#include "styles/ShapeNames.h"
#include "styles/StyleDrawing.h"
#include "styles/StyleElements.h"
#include "styles/StyleRegistry.h"
#include "styles/TextGlow.h"

#include <QApplication>
#include <QImage>
#include <QLayoutItem>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <initializer_list>

namespace Zenfa::Style {

namespace {

// Looks at the alpha of the brush's colour alone, not at its style. An alpha of 0 is how the dual
// slider's options say "no brush given", which makes the drawing code fall back on the theme
// colours.
bool isTransparent(const QBrush& brush)
{
    return brush.color().alpha() == 0;
}

// A pen of the modern frames: solid, square cap, bevel join.
QPen framePen(const QColor& colour, double width)
{
    // A bevel join cuts outer corners flat, and the width stays a double because callers work with
    // half widths and the fixed 2.0 of the focus frame.
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
}

} // namespace

// Draws nothing unless the option carries State_HasFocus, so callers can call it unconditionally
// as their last step. Null arguments are accepted and ignored.
void drawFocusRing(const ZenfaStyle* style, const QStyleOption* option, QPainter* painter)
{
    // The null tests come first because the focus test reads option->state.
    if (!style || !option || !painter || !(option->state & QStyle::State_HasFocus))
        return;
    painter->save();
    // setOpacity replaces the painter's opacity rather than multiplying it. The save and restore
    // around the drawing keep the 0.7, the pen and the hint from reaching the caller.
    painter->setOpacity(0.7);
    painter->setRenderHint(QPainter::Antialiasing, true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(framePen(style->customRoleColor(OnKeyBoardFocusColor), 2.0));
    const QRect r = option->rect;
    // The pen is 2 wide and centred on its path, so an inset of 1 keeps the stroke inside the
    // rectangle. For a 100 x 20 rectangle at the origin the path runs from 1 to 99 across and the
    // stroke covers 0 to 100.
    painter->drawRoundedRect(QRectF(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2), style->scaled(4),
                             style->scaled(4));
    painter->restore();
}

// Fills one half of the ellipse inscribed in rect, with its flat side on the vertical line through
// the centre. The painter must not be null. Pen and brush stay changed and antialiasing ends up
// off whatever it was before, so the caller has to restore all three.
void drawHalfDiskHandle(QPainter* painter, const QRect& rect, bool leftHalf)
{
    painter->setPen(customColor(SliderHandleFrameColor, QColor()));
    painter->setBrush(customColor(SliderHandleColor, QColor()));
    painter->setRenderHint(QPainter::Antialiasing, true);
    const QRectF area(rect);
    QPainterPath half;
    half.moveTo(area.center());
    // Qt counts angles counter-clockwise from three o'clock, so 90 is the top. A sweep of +180
    // goes down the left side and -180 down the right. Because the path begins at the centre,
    // arcTo first adds a straight line up to the top, and closing the path returns from the
    // bottom.
    half.arcTo(area, 90, leftHalf ? 180 : -180);
    half.closeSubpath();
    painter->drawPath(half);
    painter->setRenderHint(QPainter::Antialiasing, false);
}

// Sorts controls into three routes: the program's own range goes to drawCustomComplex, the five
// standard controls are drawn here, and the rest go to ZenfaStyle. Each case casts the option to
// its own type and draws nothing when that fails.
void ModernStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                     QPainter* painter, const QWidget* widget) const
{
    if (!painter)
        return;
    // Must stay a named local created before the state is read further down. It then lives until
    // the method returns and so spans every drawing route, including the delegated ones.
    const FakeDisabledGuard fakeEnabled(option, widget);
    // This is a range test, so the program's control values have to stay contiguous, with the news
    // button first and the dual slider last. A value inside the range without a case in
    // drawCustomComplex draws nothing.
    if (unsigned(control) >= unsigned(CC_ZenfaNewsButton) &&
        unsigned(control) <= unsigned(CC_ZenfaDualSlider)) {
        drawCustomComplex(control, option, painter, widget);
        return;
    }
    if (control != CC_SpinBox && control != CC_ComboBox && control != CC_ScrollBar && control != CC_Slider &&
        control != CC_ToolButton) {
        ZenfaStyle::drawComplexControl(control, option, painter, widget);
        return;
    }
    // Comes after both delegations, so the two receivers get the option exactly as it was passed
    // in.
    if (!option || option->version < 1)
        return;

    QPainter* p = painter;
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const double s = scaleFactor();
    const State state = option->state;
    const bool enabled = state & State_Enabled;
    const bool hovered = state & State_MouseOver;
    const bool focus = state & State_HasFocus;
    // The application style's object name doubles as the resource folder of the arrow images. With
    // the name ModernGray, the normal arrow is
    // :/Styles/ModernGray/components/arrow_down-normal.svg. Renaming a style therefore means
    // moving its images too.
    const QString styleName = QApplication::style() ? QApplication::style()->objectName() : QString();
    const int arrowFactor = styleName == QLatin1String("ModernGray") ? 150 : 100;
    const auto arrowPath = [&](const char* name) {
        return QStringLiteral(":/Styles/") + styleName + QLatin1String(name);
    };
    PainterStateSaver saver(p, false);
    // Remembered because the cases that switch antialiasing on put the hint back to this value
    // themselves instead of assuming it was off.
    const bool hadAntialiasing = p->testRenderHint(QPainter::Antialiasing);

    switch (control) {
    case CC_SpinBox: {
        const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option);
        if (!spin)
            return;
        // The frame is 2 wide with focus, otherwise one scaled pixel rounded to a whole number: a
        // scale of 1.25 gives 1, and 1.5 gives 2. The rectangle below is inset by half of this, so
        // the stroke's outer edge falls on the edge of r at either width.
        const double w = focus ? 2.0 : qRound(1 * s);
        p->setBrush(ownColor(SpinBoxBackgroundColor, QColor()));
        p->setPen(framePen(ownColor(focus ? OnKeyBoardFocusColor : SpinBoxFrameColor, QColor()), w));
        p->setRenderHint(QPainter::Antialiasing, true);
        p->drawRoundedRect(QRectF(r.x() + w / 2, r.y() + w / 2, r.width() - w, r.height() - w), scaled(4),
                           scaled(4));
        // The arrow is opt-in through a widget property; without it the box is just frame and
        // background. No up arrow is drawn in either case.
        if (propertyFlag(widget, "SpinBoxDownArrow")) {
            const QRect down = subControlRect(CC_SpinBox, spin, SC_SpinBoxDown, widget);
            // The image is placed from the middle of the down button, shifted 3 scaled pixels left
            // and 1 down. For a button spanning x 80 to 95 at scale 1, the integer middle is 87
            // and the image goes to x 84.
            drawLightenedPixmap(p,
                                arrowPath(enabled ? "/components/arrow_down-normal.svg"
                                                  : "/components/arrow_down-disabled.svg"),
                                arrowFactor, (down.left() + down.right()) / 2 - 3 * s,
                                (down.top() + down.bottom()) / 2 + 1 * s);
        }
        p->setRenderHint(QPainter::Antialiasing, hadAntialiasing);
        return;
    }
    case CC_ComboBox: {
        const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option);
        if (!combo)
            return;
        // State_On is what QComboBox sets while its popup is showing, so the box keeps its active
        // look when the mouse moves into the list. A disabled box is never hot.
        const bool hot = enabled && (state & (State_Sunken | State_MouseOver | State_On));
        // An enabled editable box keeps the text field background even while hot. A disabled one
        // takes the window brush whether it is editable or not.
        if (enabled && combo->editable)
            p->setBrush(ownColor(SpinBoxBackgroundColor, QColor()));
        else if (hot)
            p->setBrush(ownColor(ActiveTabHeaderColor, QColor()));
        else
            p->setBrush(pal.brush(QPalette::Window));
        // The frame follows the sub-control rectangle rather than r, so a change to subControlRect
        // moves the painted border as well.
        const QRect frame = subControlRect(CC_ComboBox, combo, SC_ComboBoxFrame, widget);
        const double w = focus ? 2.0 : qRound(1 * s);
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(framePen(ownColor(focus ? OnKeyBoardFocusColor : ComboBoxFrameColor, QColor()), w));
        p->drawRoundedRect(
            QRectF(frame.x() + w / 2, frame.y() + w / 2, frame.width() - w, frame.height() - w), scaled(4),
            scaled(4));
        p->setRenderHint(QPainter::Antialiasing, hadAntialiasing);
        const QRect arrow = subControlRect(CC_ComboBox, combo, SC_ComboBoxArrow, widget);
        // Mirrors the background choice: the checked arrow appears just where the active
        // background was used. An editable box keeps its field background and with it the normal
        // arrow.
        const char* image = !enabled                    ? "/components/arrow_down-disabled.svg"
                            : (hot && !combo->editable) ? "/components/arrow_down-checked.svg"
                                                        : "/components/arrow_down-normal.svg";
        drawLightenedPixmap(p, arrowPath(image), arrowFactor, arrow.x() + arrow.width() / 2.0 - 3 * s,
                            arrow.y() + arrow.height() / 2.0 + 1 * s);
        return;
    }
    case CC_ScrollBar: {
        const auto* bar = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!bar)
            return;
        // The colour is taken from the Active group explicitly, so the border does not change when
        // the window loses focus.
        p->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        p->setBrush(pal.brush(QPalette::Window));
        // Clears the whole bar first. Beyond this background, the border lines and the slider,
        // nothing is painted: line buttons and page areas get no drawing of their own.
        p->fillRect(r, pal.brush(QPalette::Window));
        if (bar->orientation == Qt::Horizontal) {
            p->drawLine(r.left(), r.top(), r.right(), r.top());
            // A horizontal bar has a fixed top line and a bottom line that the widget can switch
            // off. For a vertical bar both side lines can be switched off, each by its own
            // property.
            if (!propertyFlag(widget, "noDownBorder"))
                p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        } else {
            if (!propertyFlag(widget, "noScrollLeftBorder"))
                p->drawLine(r.left(), r.top(), r.left(), r.bottom());
            if (!propertyFlag(widget, "noScrollRightBorder"))
                p->drawLine(r.right(), r.top(), r.right(), r.bottom());
        }
        // A copy is needed because the option is const and the slider has to be drawn with its own
        // rectangle and state. The copy holds just the QStyleOptionSlider part of the option,
        // hence the version set to 1.
        QStyleOptionSlider copy = *bar;
        copy.version = 1;
        // Equal limits mean there is nothing to scroll, so the slider is drawn as disabled even if
        // the widget is enabled.
        if (bar->minimum == bar->maximum)
            copy.state &= ~State_Enabled;
        if (bar->subControls & SC_ScrollBarSlider) {
            // Has to be computed while copy.rect is still the full bar, since the slider's place
            // is derived from that rectangle. Only afterwards is copy.rect narrowed to the slider.
            const QRect slider = subControlRect(CC_ScrollBar, &copy, SC_ScrollBarSlider, widget);
            if (slider.isValid()) {
                copy.rect = slider;
                // The state flags describe the whole bar. Unless the slider is the active part,
                // pressed and hover are removed, so that pointing at the empty track does not
                // light up the slider.
                if (!(bar->activeSubControls & SC_ScrollBarSlider))
                    copy.state &= ~(State_Sunken | State_MouseOver);
                drawControl(CE_ScrollBarSlider, &copy, p, widget);
            }
        }
        return;
    }
    case CC_Slider: {
        const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option);
        if (!slider)
            return;
        const QRect groove = subControlRect(CC_Slider, slider, SC_SliderGroove, widget);
        // Two brushes split the groove at the handle: this one for the part to the left of or
        // above it, the other for the remainder.
        QBrush filled(ownColor(SliderLeftColor, QColor()));
        QBrush rest(ownColor(WindowBase, QColor()).darker(120));
        if (const auto* own = qstyleoption_cast<const ZenfaSliderStyleOption*>(option)) {
            const QBrush& brush = own->grooveBrush;
            // A solid brush with alpha 0 counts as not set and leaves the theme colours. Any other
            // brush replaces both parts, so a gradient runs along the groove without a change of
            // brush at the handle.
            if (!(brush.style() == Qt::SolidPattern && brush.color().alpha() == 0))
                filled = rest = brush;
        }
        // The groove thickness is scaled and truncated here, while the slider thickness is used as
        // the metric returns it. With a metric of 3 at scale 1.5 the groove is 4 thick, and in a
        // slider 19 thick it starts 7 in.
        const int gt = int(s * pixelMetric(PM_ZenfaSliderGrooveThickness, slider, widget));
        const int th = pixelMetric(PM_SliderThickness, slider, widget);
        const int offset = (th - gt) / 2;
        const bool horizontal = slider->orientation == Qt::Horizontal;
        const QRect g = horizontal ? QRect(groove.left(), groove.top() + offset, groove.width(), gt)
                                   : QRect(groove.left() + offset, groove.top(), gt, groove.height());
        const QRect handle = subControlRect(CC_Slider, slider, SC_SliderHandle, widget);
        p->setRenderHint(QPainter::Antialiasing, true);
        if (horizontal) {
            // The seam lies under the middle of the handle, which is painted later and hides it. A
            // handle at 40 with width 12 gives 46: the first part ends at pixel 45 and the second
            // starts at 46, with no overlap or gap.
            const int split = handle.left() + handle.width() / 2;
            p->fillRect(rectFromEdges(g.left(), g.top(), split - 1, g.bottom()), filled);
            p->fillRect(rectFromEdges(split, g.top(), g.right(), g.bottom()), rest);
        } else {
            const int split = handle.top() + handle.height() / 2;
            p->fillRect(rectFromEdges(g.left(), g.top(), g.right(), split - 1), filled);
            p->fillRect(rectFromEdges(g.left(), split, g.right(), g.bottom()), rest);
        }
        p->setBrush(ownColor(enabled ? SliderHandleColor : SliderDisableHandleColor, QColor()));
        p->setPen(ownColor(enabled ? SliderHandleFrameColor : SliderDisableHandleFrameColor, QColor()));
        // The half pixel inset puts the 1 wide pen on pixel centres. For a handle at 40 with width
        // 12 the outline runs from 40.5 to 51.5, so the stroke fills 40 to 52 and is not cut off
        // at the edges.
        p->drawEllipse(QRectF(handle.x() + 0.5, handle.y() + 0.5, handle.width() - 1, handle.height() - 1));
        p->setRenderHint(QPainter::Antialiasing, hadAntialiasing);
        return;
    }
    case CC_ToolButton: {
        const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option);
        if (!tool)
            return;
        const auto* button = qobject_cast<const QToolButton*>(widget);
        // Tested before the shapes, so an arrow button whose direct parent is a tab bar is drawn
        // here whatever its shape is.
        if (button && button->arrowType() != Qt::NoArrow &&
            qobject_cast<const QTabBar*>(widget->parentWidget())) {
            // The scroll arrows of a tab bar.
            const int portrait = r.width() < r.height() ? 1 : 0;
            // drawRect with a 1 wide pen reaches one pixel past the rectangle's right and bottom.
            // A wide 24 x 20 button at the origin gives edges 21 and 18, so the outline lands on
            // 22 and 19. A tall button swaps the two margins, leaving the free pixel column or row
            // on the other side.
            const QRect b =
                rectFromEdges(r.left(), r.top(), r.right() + portrait - 2, r.bottom() - portrait - 1);
            QColor arrow = ownColor(SliderArrow, pal.color(QPalette::BrightText));
            QColor fill = ownColor(ButtonNormalColor, QColor());
            // Disabled mixes the arrow towards the fill and leaves the fill alone. Hover lightens
            // both by the same factor, more strongly when also pressed or checked; pressed without
            // hover changes nothing.
            if (!enabled) {
                arrow = mergedColors(arrow, fill, 50);
            } else if (hovered) {
                const int factor = (state & (State_Sunken | State_On)) ? 120 : 110;
                arrow = arrow.lighter(factor);
                fill = fill.lighter(factor);
            }
            p->setPen(pal.color(QPalette::Active, QPalette::Midlight));
            p->setBrush(fill);
            p->drawRect(b);
            p->setPen(arrow);
            drawArrowLines(p, QPoint((b.left() + b.right()) / 2, (b.top() + b.bottom()) / 2), int(4 * s),
                           int(2 * s), arrowLinesDirection(button->arrowType()));
            return;
        }
        const QString shape = shapeOf(widget);
        // drawModernToolButton uses the widget without a null test, so this condition is its
        // guard. A button without a widget falls through to the common drawing below.
        if (widget && shapeIsOneOf(shape, {ShapeNone, ShapeToolType, ShapeToolButton, ShapeAboutButton})) {
            drawModernToolButton(tool, p, widget, shape);
            return;
        }
        // The remaining shapes keep Qt's own drawing and differ just in palette roles, which are
        // changed on a copy because the option is const.
        QStyleOptionToolButton copy = *tool;
        if (enabled) {
            const QColor highlighted = pal.color(QPalette::HighlightedText);
            if (hovered)
                copy.palette.setColor(QPalette::ButtonText, highlighted);
            const QString parentShape = shapeOf(widget ? widget->parentWidget() : nullptr);
            // For an enabled button with a menu, a parent shaped as a top bar gets the highlighted
            // Dark role at all times, a tool bar parent just during hover.
            if ((tool->features & QStyleOptionToolButton::HasMenu) &&
                (parentShape == QLatin1String(ShapeTopBar) ||
                 (parentShape == QLatin1String(ShapeToolBar) && hovered)))
                copy.palette.setColor(QPalette::Dark, highlighted);
        }
        // Names QCommonStyle explicitly, which bypasses any handling of this control in the
        // classes between it and ModernStyle.
        QCommonStyle::drawComplexControl(control, &copy, p, widget);
        if (focus) {
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(QBrush(ownColor(OnKeyBoardFocusColor, QColor())), 2.0, Qt::SolidLine,
                           Qt::SquareCap, Qt::MiterJoin));
            // This branch marks focus with a square, fully opaque frame instead of the rounded
            // translucent ring. The inset of 1 again keeps the 2 wide stroke inside r.
            p->drawRect(QRectF(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2));
        }
        return;
    }
    default:
        return;
    }
}

// Paints in layers from back to front: panel or background, hover glow or icon, text, menu arrow,
// focus ring. The order matters because the layers share the same rectangle. The widget must not
// be null, which drawComplexControl checks before calling.
void ModernStyle::drawModernToolButton(const QStyleOptionToolButton* tool, QPainter* p, const QWidget* widget,
                                       const QString& shape) const
{
    PainterStateSaver saver(p, true);
    const QRect r = tool->rect;
    const QPalette& pal = tool->palette;
    const double s = scaleFactor();
    const State state = tool->state;
    const bool enabled = state & State_Enabled;
    const bool hovered = state & State_MouseOver;
    const bool on = state & State_On;
    const bool textOnly = tool->toolButtonStyle == Qt::ToolButtonTextOnly;
    const bool none = shape == QLatin1String(ShapeNone);
    // A Preferred vertical size policy is the sign that a plain text button may wrap its text over
    // several lines.
    const bool wrap = widget->sizePolicy().verticalPolicy() == QSizePolicy::Preferred;
    // One scaled length with three uses: the radius passed to the glow, the left indent of wrapped
    // text and the basis for raising the text.
    const int R = qRound(5 * s);

    // The text rectangle of a text-only plain button: raised, and indented for a wrapping one.
    const auto plainTextLayout = [&](QRect rect, int* alignment) {
        // Takes off half of R, rounded up, so centred text moves up by about half of that again:
        // with R at 5 the bottom rises by 3. The alignment is written just for wrapping buttons,
        // so the caller must set its default beforehand.
        rect.setBottom(rect.bottom() - (R + 1) / 2);
        if (wrap) {
            rect.setLeft(rect.left() + R);
            *alignment = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;
        }
        return rect;
    };

    // A null icon yields an invalid size. Together with an empty text this means the button has no
    // content, and it then gets the panel so that something is visible.
    const QSize iconSize = tool->icon.actualSize(QSize(512, 512));
    if (shape == QLatin1String(ShapeToolType) || shape == QLatin1String(ShapeToolButton) ||
        (!iconSize.isValid() && tool->text.isEmpty()))
        drawPrimitive(PE_PanelButtonTool, tool, p, widget);
    else if (widget->autoFillBackground())
        p->fillRect(r, widget->palette().brush(QPalette::Window));

    if (textOnly) {
        // The glow is made from a picture of the text and painted first; the readable text is
        // drawn over it further down. Both use plainTextLayout, as a different layout would shift
        // the glow against the letters.
        if (none && enabled && hovered && !tool->text.isEmpty()) {
            QImage text(r.size(), QImage::Format_ARGB32);
            // The image is null when the button has no area or memory runs out. The glow is then
            // skipped and the text still appears.
            if (!text.isNull()) {
                text.fill(Qt::transparent);
                QPainter tp(&text);
                tp.setFont(tool->font);
                int alignment = Qt::AlignCenter;
                // The image has its own origin, so the layout starts at 0,0 here and the result is
                // moved to r.topLeft() when drawn.
                const QRect area = plainTextLayout(QRect(QPoint(0, 0), r.size()), &alignment);
                proxy()->drawItemText(&tp, area, alignment, pal, true, tool->text, QPalette::ButtonText);
                // Ends painting before the image is read, since a painter must not be active on an
                // image that is being used as a source.
                tp.end();
                p->drawImage(r.topLeft(), textGlow(text, R, ownColor(ProductModeHoveredColor, QColor())));
            }
        }
    } else if (!tool->icon.isNull()) {
        const bool active =
            hovered ||
            (on && (shape == QLatin1String(ShapeToolType) || shape == QLatin1String(ShapeToolBar)));
        QIcon::Mode mode = QIcon::Normal;
        // Disabled takes precedence over hover. Pressed selects the Selected icon just for a
        // button that also counts as active; otherwise the icon stays Normal.
        if (!enabled)
            mode = QIcon::Disabled;
        else if (active)
            mode = (state & State_Sunken) ? QIcon::Selected : QIcon::Active;
        // These greys are fixed and ignore the palette. The fill covers the panel drawn earlier,
        // and the icon is painted on top of it afterwards.
        if (propertyFlag(widget, "LearnPanelScrollButtons")) {
            p->fillRect(r, QColor(155, 155, 155));
            p->setBrush(Qt::NoBrush);
            p->setPen(QColor(130, 130, 130));
            p->drawRect(rectFromEdges(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
        }
        if (propertyFlag(widget, "LayoutScrollButtons")) {
            const QPainter::RenderHints hints = p->renderHints();
            p->setBrush(pal.brush(QPalette::Window));
            p->setPen(ownColor(ComboBoxFrameColor, QColor()));
            p->setRenderHint(QPainter::Antialiasing, true);
            const int pw = qRound(1 * s);
            const double radius = qRound(4 * s);
            // W and H are right minus left and bottom minus top, one less than the width and
            // height, which leaves room for the outline on the last pixel column and row.
            const int W = r.right() - r.left();
            const int H = r.bottom() - r.top();
            const double inset = pw / 2.0;
            QPainterPath face;
            face.addRoundedRect(QRectF(r.left() + inset, r.top() + inset, W - pw, H - pw), radius, radius);
            // One half stays square: the rounded side is the outer one.
            QPainterPath square;
            // The plain rectangle covers the inner half and removes its rounded corners. For a 20
            // x 20 button at scale 1 with "left" set, the rounded face spans 0.5 to 18.5 and the
            // rectangle 9.5 to 18.5, so both end on the same right edge.
            if (propertyFlag(widget, "left"))
                square.addRect(QRectF(r.left() + W / 2 + inset, r.top() + inset, W - W / 2 - pw, H - pw));
            else
                square.addRect(QRectF(r.left() + inset, r.top() + inset, W / 2 - pw, H - pw));
            // Uniting the two shapes first gives one closed outline. Drawn separately, their
            // borders would show as lines through the middle of the button.
            p->drawPath(face.united(square));
            p->setRenderHint(QPainter::Antialiasing, hints.testFlag(QPainter::Antialiasing));
        }
        // The icon is centred in the whole rectangle even when a text follows; no space is set
        // aside for the text.
        tool->icon.paint(p, r, Qt::AlignCenter, mode, on ? QIcon::On : QIcon::Off);
    }

    if (tool->toolButtonStyle != Qt::ToolButtonIconOnly && !tool->text.isEmpty()) {
        p->setFont(tool->font);
        if (shape == QLatin1String(ShapeAboutButton)) {
            // The white text colour is set on a copy of the palette, so it holds for this one
            // call. The text sits 10 scaled pixels above the bottom edge.
            QPalette white = pal;
            white.setColor(QPalette::ButtonText, Qt::white);
            proxy()->drawItemText(p, r.adjusted(0, 0, 0, -int(10 * s)), Qt::AlignHCenter | Qt::AlignBottom,
                                  white, enabled, tool->text, QPalette::ButtonText);
        } else {
            int alignment = tool->toolButtonStyle == Qt::ToolButtonTextUnderIcon ? int(Qt::AlignBottom)
                                                                                 : int(Qt::AlignCenter);
            // Uses the same layout as the glow above, so that the letters fall exactly on their
            // glow.
            const QRect area = none && textOnly ? plainTextLayout(r, &alignment) : r;
            proxy()->drawItemText(p, area, alignment, pal, enabled, tool->text, QPalette::ButtonText);
        }
    }

    if (tool->features & QStyleOptionToolButton::HasMenu) {
        // Without a separate menu part the button just hints at its menu with a small arrow in the
        // corner, and plain buttons leave even that out.
        if (!(tool->subControls & SC_ToolButtonMenu)) {
            if (!none) {
                const int m = pixelMetric(PM_MenuButtonIndicator, tool, widget);
                const int t = int(6 * s);
                QStyleOptionToolButton copy = *tool;
                // A square with side m - t, flush with the bottom right corner. With m at 12, t at
                // 6 and a right edge of 99, it starts at 94 and covers 94 to 99.
                copy.rect = QRect(r.right() + t + 1 - m, r.bottom() + t + 1 - m, m - t, m - t);
                drawPrimitive(PE_IndicatorArrowDown, &copy, p, widget);
            }
        } else {
            QStyleOption menu;
            menu.palette = pal;
            menu.state = state;
            // An auto-raise button that is not hovered loses the raised flag. If it is neither
            // pressed nor checked, the test below then skips the panel and just the arrow shows.
            if ((state & State_AutoRaise) && !(state & State_MouseOver))
                menu.state &= ~State_Raised;
            if (tool->activeSubControls & SC_ToolButtonMenu)
                menu.state |= State_Sunken;
            menu.rect = subControlRect(CC_ToolButton, tool, SC_ToolButtonMenu, widget);
            if (menu.state & (State_Sunken | State_Raised | State_On))
                drawPrimitive(PE_PanelButtonTool, &menu, p, widget);
            // Done after the panel is painted: the panel fills the full menu part, while the arrow
            // is kept one pixel in at the left, top and bottom.
            menu.rect.adjust(1, 1, 0, -1);
            drawPrimitive(PE_IndicatorArrowDown, &menu, p, widget);
        }
    }
    drawFocusRing(this, tool, p);
}

// Draws the program's own controls. Apart from the news button, each case asks typedOption for its
// own option type and leaves the control unpainted when that gives null. Several cases use
// coordinates from 0,0 instead of r.topLeft(), so they expect a rectangle that starts at the
// origin.
void ModernStyle::drawCustomComplex(ComplexControl control, const QStyleOptionComplex* option, QPainter* p,
                                    const QWidget* widget) const
{
    if (!option || option->version < 1)
        return;
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const double s = scaleFactor();
    const double u = uiScale();
    const QColor midlight = pal.color(QPalette::Active, QPalette::Midlight);

    // The base class draws the button and this style just adds the ring. It returns before the
    // state saver is created, as drawFocusRing does its own saving.
    if (control == CC_ZenfaNewsButton) {
        ZenfaStyle::drawComplexControl(control, option, p, widget);
        drawFocusRing(this, option, p);
        return;
    }
    PainterStateSaver saver(p, false);
    const bool hadAntialiasing = p->testRenderHint(QPainter::Antialiasing);

    switch (unsigned(control)) {
    case CC_ZenfaDockSeparators: {
        const auto* docks = typedOption<ZenfaDockSeparatorsOption>(option, 1);
        if (!docks)
            return;
        p->setPen(midlight);
        const QList<QLayoutItem*>* lists[4] = {&docks->listA, &docks->listB, &docks->listC, &docks->listD};
        // The four lists are read in parallel by index, so the shortest one sets the limit: sizes
        // 3, 3, 2 and 3 give two rounds, and at() never goes past an end.
        const int count =
            std::min({docks->listA.size(), docks->listB.size(), docks->listC.size(), docks->listD.size()});
        for (int i = 0; i < count; ++i) {
            for (int l = 0; l < 4; ++l) {
                QLayoutItem* item = lists[l]->at(i);
                // A layout item holding a hidden widget reports itself as empty, so hidden docks
                // leave no stray lines.
                if (!item || item->isEmpty())
                    continue;
                const QRect g = item->geometry();
                // A positive contents margin on a side is the signal to draw a line there. Items
                // without a widget get zero margins and therefore no lines.
                const QMargins m = item->widget() ? item->widget()->contentsMargins() : QMargins();
                // The first two lists get vertical lines at their sides, starting one pixel above
                // the item. They differ at the lower end: the second list stops its left line one
                // pixel short and runs its right line one pixel past. The last two lists get
                // horizontal lines.
                if (l == 0) {
                    if (m.left() > 0)
                        p->drawLine(g.left(), g.top() - 1, g.left(), g.bottom());
                    if (m.right() > 0)
                        p->drawLine(g.right(), g.top() - 1, g.right(), g.bottom());
                } else if (l == 1) {
                    if (m.left() > 0)
                        p->drawLine(g.left(), g.top() - 1, g.left(), g.bottom() - 1);
                    if (m.right() > 0)
                        p->drawLine(g.right(), g.top() - 1, g.right(), g.bottom() + 1);
                } else {
                    if (m.top() > 0)
                        p->drawLine(g.left(), g.top(), g.right(), g.top());
                    if (m.bottom() > 0)
                        p->drawLine(g.left(), g.bottom(), g.right(), g.bottom());
                }
            }
        }
        return;
    }
    case CC_ZenfaDockAreaFrame: {
        const auto* frame = typedOption<ZenfaDockAreaFrameOption>(option, 1);
        if (!frame)
            return;
        p->setPen(midlight);
        const int R = r.right();
        const int B = r.bottom();
        switch (frame->dockArea) {
        case Qt::LeftDockWidgetArea:
        case Qt::RightDockWidgetArea:
            // Side areas have a fixed bottom line. The left and right lines depend on the option's
            // edge values, and a valid tab area gets a line along its bottom.
            p->drawLine(0, B, R, B);
            if (frame->leftEdge > 0)
                p->drawLine(0, 0, 0, B);
            if (frame->rightEdge > 0)
                p->drawLine(R, 0, R, B);
            if (frame->tabArea.isValid())
                p->drawLine(frame->tabArea.left(), frame->tabArea.bottom(), frame->tabArea.right(),
                            frame->tabArea.bottom());
            break;
        case Qt::TopDockWidgetArea:
        case Qt::BottomDockWidgetArea:
            // For top and bottom areas the side lines are fixed and start 4 pixels above the
            // origin, while the horizontal ones depend on the edge values.
            p->drawLine(0, -4, 0, B);
            p->drawLine(R, -4, R, B);
            if (frame->topEdge > 0)
                p->drawLine(0, 0, R, 0);
            if (frame->bottomEdge > 0)
                p->drawLine(0, B, R, B);
            break;
        default:
            p->drawLine(0, 0, 0, B);
            p->drawLine(R, 0, R, B);
            break;
        }
        return;
    }
    case CC_ZenfaCutCornerFrame: {
        // The option is checked for its type but not read further; the shape comes from the
        // rectangle's size and the palette.
        if (!typedOption<ZenfaCutCornerFrameOption>(option, 1))
            return;
        p->setPen(pal.color(QPalette::Window));
        const double c = qRound(7 * s);
        const double W = r.width() - 1;
        const double H = r.height() - 1;
        QPainterPath outline;
        outline.moveTo(0, c);
        // Walks clockwise round an octagon, starting and ending on the left side. For 100 x 50 at
        // scale 1, c is 7 and the corners are (7,0), (92,0), (99,7), (99,42), (92,49), (7,49),
        // (0,42) and (0,7).
        for (const QPointF& point : {QPointF(c, 0), QPointF(W - c, 0), QPointF(W, c), QPointF(W, H - c),
                                     QPointF(W - c, H), QPointF(c, H), QPointF(0, H - c), QPointF(0, c)})
            outline.lineTo(point);
        outline.closeSubpath();
        p->drawPath(outline);
        return;
    }
    case CC_ZenfaTitleStrip: {
        const auto* strip = typedOption<ZenfaTitleStripOption>(option, 1);
        if (!strip)
            return;
        const int Ht = clampedCoordinate(strip->headerHeight);
        const QRect b = rectFromEdges(0, 0, r.width() - 1, Ht - 1);
        const QColor colour =
            strip->customBackground ? strip->background : pal.color(QPalette::Active, QPalette::Window);
        {
            // Limits the rounded clip to the background fill. The lines and the title below are
            // drawn with the clip the caller had.
            PainterStateSaver clip(p, false);
            if (strip->roundedTop) {
                // Builds the rounded top from three rectangles: row 0 lacks two pixels at each
                // end, row 1 lacks one, and from row 2 on the full width is kept.
                QRegion rounded(rectFromEdges(0, 2, b.right(), b.bottom()));
                rounded += rectFromEdges(1, 1, b.right() - 1, b.bottom());
                rounded += rectFromEdges(2, 0, b.right() - 2, b.bottom());
                // An existing clip is narrowed rather than replaced, so a partial repaint stays
                // within its area.
                p->setClipRegion(rounded, p->hasClipping() ? Qt::IntersectClip : Qt::ReplaceClip);
            }
            p->fillRect(b, colour);
        }
        p->setPen(customColor(TabLineHighlight, pal.color(QPalette::Dark)));
        // Lies in the second last row of the header: at a height of 24 this is y 22. The title
        // rectangle below ends at 21, directly above it.
        p->drawLine(0, Ht - 2, r.right(), Ht - 2);
        if (strip->bottomLine && !strip->noBottomLine) {
            p->setPen(midlight);
            p->drawLine(0, r.bottom(), r.right(), r.bottom());
        }
        // Compares with exactly 1, so other non-zero values do not show the title.
        if (strip->showTitle == 1) {
            QFont bold = p->font();
            bold.setWeight(QFont::Bold);
            p->setFont(bold);
            p->setPen(pal.color(QPalette::WindowText));
            p->drawText(rectFromEdges(11, 0, b.right() - 10, b.bottom() - 2),
                        Qt::AlignLeft | Qt::AlignVCenter, strip->title);
        }
        return;
    }
    case CC_ZenfaColorSwatches:
    case CC_ZenfaCompactColorSwatches: {
        const auto* swatches = typedOption<ZenfaColorSwatchesOption>(option, 1);
        if (!swatches)
            return;
        // Both sizes share one drawing routine and differ just in the sub-element rectangles they
        // ask for.
        const bool large = control == CC_ZenfaColorSwatches;
        const QRect A = subElementRect(large ? SE_ZenfaSwatchBackground : SE_ZenfaCompactSwatchBackground,
                                       option, widget);
        const QRect F = subElementRect(large ? SE_ZenfaSwatchForeground : SE_ZenfaCompactSwatchForeground,
                                       option, widget);
        const QRect white =
            subElementRect(large ? SE_ZenfaSwatchWhiteBox : SE_ZenfaCompactSwatchWhiteBox, option, widget);
        const QRect black =
            subElementRect(large ? SE_ZenfaSwatchBlackBox : SE_ZenfaCompactSwatchBlackBox, option, widget);
        const bool focus = option->state & State_HasFocus;
        const double radius = qRound(2 * s);
        const QPen focusPen = framePen(ownColor(OnKeyBoardFocusColor, QColor()), 2.0);
        p->setRenderHint(QPainter::Antialiasing, true);

        QPainterPath back;
        back.addRoundedRect(QRectF(A), radius, radius);
        p->setBrush(swatches->background);
        p->drawPath(back);
        p->setBrush(Qt::NoBrush);
        p->setPen(customColor(WindowBase, QColor()));
        // Drawn one pixel inside the swatch, so that the focus frame, which follows the swatch's
        // own edge, remains a separate line.
        p->drawRoundedRect(QRectF(A.x() + 1, A.y() + 1, A.width() - 2, A.height() - 2), radius, radius);
        if (focus) {
            p->setPen(focusPen);
            p->drawRoundedRect(QRectF(A), radius, radius);
        }

        // One pixel larger on every side than the foreground swatch. The black line here and the
        // white one around the swatch itself keep it distinct from the background swatch, whatever
        // the two colours are.
        const QRectF enlarged(F.x() - 1, F.y() - 1, F.width() + 2, F.height() + 2);
        p->setPen(QPen(Qt::black, 0));
        p->drawRoundedRect(enlarged, radius, radius);
        p->setPen(Qt::white);
        QPainterPath front;
        front.addRoundedRect(QRectF(F), radius, radius);
        p->setBrush(swatches->foreground);
        p->drawPath(front);
        if (focus) {
            // The brush still holds the foreground colour at this point. Without clearing it, the
            // larger focus shape would be filled and would cover the black and white borders.
            p->setBrush(Qt::NoBrush);
            p->setPen(focusPen);
            p->drawRoundedRect(enlarged, radius, radius);
        }

        // The small boxes are aligned to whole pixels, and without antialiasing their edges stay
        // sharp. Each gets a border in the other's colour, and black is drawn last, so it lies in
        // front where they overlap.
        p->setRenderHint(QPainter::Antialiasing, false);
        p->setPen(Qt::black);
        p->setBrush(Qt::white);
        p->drawRect(white);
        p->setPen(Qt::white);
        p->setBrush(Qt::black);
        p->drawRect(black);
        if (focus) {
            QPainterPath boxes;
            boxes.addRect(QRectF(white));
            boxes.addRect(QRectF(black));
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(focusPen.brush(), 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
            // simplified() merges overlapping boxes into one outline, so the focus line runs round
            // the pair and does not cross the overlap.
            p->drawPath(boxes.simplified());
        }
        p->setRenderHint(QPainter::Antialiasing, hadAntialiasing);
        return;
    }
    case CC_ZenfaColorSlider: {
        const auto* slider = typedOption<ColorSliderStyleOption>(option, 1);
        // The widget is required here, because the groove is measured from its contents rectangle
        // and not from the option's.
        if (!slider || !widget)
            return;
        const int sh = pixelMetric(PM_SliderControlThickness, option, widget);
        const QRect c = widget->contentsRect();
        const int a = clampedCoordinate(slider->value);
        const int b = clampedCoordinate(slider->halfHandle);
        // The groove is shortened by half a handle at both ends and occupies the upper half of the
        // control; the marker hangs below it.
        const QRect groove = rectFromEdges(c.left() + b, 1, c.right() - b, sh / 2);
        p->fillRect(groove, slider->grooveBrush);
        QRect outline = groove;
        // Moves just the top left corner, which makes the rectangle one pixel larger there. On the
        // right and bottom drawRect already goes one pixel further, so the border surrounds the
        // groove evenly.
        outline.setTopLeft(groove.topLeft() - QPoint(1, 1));
        p->setBrush(Qt::NoBrush);
        p->setPen(QColor(Qt::darkGray));
        p->drawRect(outline);
        p->setPen(QPen(QBrush(customColor(RGBSliderHandleColor, QColor())), 1.1));
        p->setBrush(Qt::white);
        p->setRenderHint(QPainter::Antialiasing, true);
        const int t = int(u);
        const double A = a;
        const double B = b;
        // An upward triangle whose left corner is at the value, which is used directly as a pixel
        // position. With A 40, B 5 and t 1, the tip is (45, 8) and the base runs from (40, 16) to
        // (50, 16).
        const QPointF marker[3] = {QPointF(A + B, -t + 2 * B - 1), QPointF(A, -t + 3 * B + 2),
                                   QPointF(A + 2 * B, -t + 3 * B + 2)};
        p->drawPolygon(marker, 3);
        p->setRenderHint(QPainter::Antialiasing, hadAntialiasing);
        return;
    }
    case CC_ZenfaDualSlider: {
        const auto* dual = typedOption<DualSliderStyleOption>(option, 1);
        if (!dual)
            return;
        const int hh = int(s * pixelMetric(PM_ZenfaSliderGrooveThickness, option, widget));
        const int h = r.height();
        // Centres the groove vertically: with a height of 20 and a thickness of 4 it takes rows 8
        // to 11 below the top.
        const int top = r.top() + (h - hh) / 2;
        const QRect groove = rectFromEdges(r.left(), top, r.right(), top + hh - 1);
        if (isTransparent(dual->grooveBrush))
            p->fillRect(groove, ownColor(WindowBase, QColor()).darker(120));
        else
            p->fillRect(groove, dual->grooveBrush);
        QBrush middle = dual->lightGrooveBrush;
        // Hover feedback applies just to the theme colour; a brush given in the option is used
        // unchanged. Pressed strengthens the effect during hover and has none by itself.
        if (isTransparent(middle)) {
            QColor area = customColor(DualSliderMiddleArea, QColor());
            if (dual->hovered)
                area = area.lighter(dual->pressed ? 130 : 120);
            middle = QBrush(area);
        }
        // Adds in 64 bits and clamps afterwards, so extreme positions in the option cannot
        // overflow an int. Offsets count from the left edge of the control.
        const auto x = [&](std::int64_t offset) {
            return clampedCoordinate(std::int64_t(r.left()) + offset);
        };
        p->setPen(Qt::NoPen);
        p->setBrush(middle);
        // With no pen, drawRect fills exactly the given pixels, so the middle part has the same
        // height as the groove.
        p->drawRect(rectFromEdges(x(dual->leftPosition), top, x(dual->rightPosition), top + hh - 1));
        const int k = isModernStyle() ? 1 : 0;
        const int width = clampedCoordinate(dual->handleWidth);
        // Each handle gets the rectangle of a full disc, of which one half is painted, so the flat
        // sides face each other across the middle part. With a left position of 30, half 6, width
        // 12 and k 0, the disc starts at 24 and its flat side is at 30.
        drawHalfDiskHandle(
            p, QRect(x(std::int64_t(dual->leftPosition) - dual->halfHandle + k), r.top(), width, h), true);
        drawHalfDiskHandle(
            p, QRect(x(std::int64_t(dual->rightPosition) - dual->otherHalf + 1), r.top(), width, h), false);
        // Needed because drawHalfDiskHandle leaves antialiasing off.
        p->setRenderHint(QPainter::Antialiasing, hadAntialiasing);
        return;
    }
    default:
        return;
    }
}

} // namespace Zenfa::Style
