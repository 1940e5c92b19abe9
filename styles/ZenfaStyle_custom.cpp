// ZenfaStyle's drawing of the program's own complex controls: the top bar's news button, the main
// window's dock lines and title strips, the colour swatches, and the colour and dual sliders.

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/InterfaceScaling.h"
#include "styles/OptionHelpers.h"
#include "styles/PainterStateSaver.h"
#include "styles/StyleElements.h"
#include "styles/StyleRegistry.h"
#include "styles/ZenfaStyle.h"

#include <QLayoutItem>
#include <QPainter>
#include <QPolygonF>
#include <QWidget>

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace Zenfa::Style {

namespace {

// Lines use the pen already set on the painter, so the caller picks the colour first. The two
// edges along the chosen axis are drawn for every item not skipped, while a cross edge also needs
// a positive contents margin on that side of the item's widget. With horizontal edges, a left
// margin of 4 and a right margin of 0 give top, bottom and left lines but no right one.
void drawItemEdges(QPainter* p, const QList<QLayoutItem*>& items, bool horizontalEdges)
{
    for (QLayoutItem* item : items) {
        // Spacers and hidden widgets report themselves as empty; without this test, lines would
        // appear around nothing visible.
        if (!item || item->isEmpty())
            continue;
        const QRect g = item->geometry();
        // An item without a widget, such as a nested layout, counts as having zero margins and
        // gets just its main pair of lines.
        const QMargins m = item->widget() ? item->widget()->contentsMargins() : QMargins();
        const auto top = [&] { p->drawLine(g.left(), g.top(), g.right(), g.top()); };
        const auto bottom = [&] { p->drawLine(g.left(), g.bottom(), g.right(), g.bottom()); };
        const auto left = [&] { p->drawLine(g.left(), g.top(), g.left(), g.bottom()); };
        const auto right = [&] { p->drawLine(g.right(), g.top(), g.right(), g.bottom()); };
        if (horizontalEdges) {
            top();
            bottom();
            if (m.left() > 0)
                left();
            if (m.right() > 0)
                right();
        } else {
            left();
            right();
            if (m.top() > 0)
                top();
            if (m.bottom() > 0)
                bottom();
        }
    }
}

// One handle of the dual slider over the inclusive edges x1..x2, y1..y2.
void drawDualHandle(QPainter* p, const QPalette& pal, int x1, int y1, int x2, int y2, bool enabled,
                    bool hovered, bool pressed)
{
    const double u = uiScale();
    QColor fill = pal.color(QPalette::Current, QPalette::Button).lighter(enabled ? 120 : 105);
    // Hover brightens the already lightened fill a second time. A press only changes that second
    // factor, so it has no effect unless the handle is hovered too, and a disabled handle ignores
    // both.
    if (enabled && hovered)
        fill = fill.lighter(pressed ? 120 : 110);
    p->setPen(customColor(SliderFrame, pal.color(QPalette::Active, QPalette::Mid)));
    p->setBrush(fill);
    // The outline of drawRect reaches one pixel past the rectangle at the right and bottom.
    // Passing x2 - 1 and y2 - 1 makes the frame end exactly on x2 and y2.
    p->drawRect(rectFromEdges(x1, y1, x2 - 1, y2 - 1));
    // For x1 = 10 and x2 = 20 the middle grip line is at 29 / 2 + 1 = 15. At scale 1, D is 2 and E
    // is 0, so the lines stand at 13, 15 and 17 and run from y1 + 1 to y2 - 1, inside the frame.
    const int cx = (x1 + x2 - 1) / 2 + 1;
    const int D = int(2 * u);
    const int E = int(u / 2);
    p->setPen(pal.color(QPalette::Active, QPalette::Midlight));
    for (int x : {cx, cx + D, cx - D})
        p->drawLine(x, y1 + E + 1, x, y2 - 1 - E);
}

} // namespace

// The result tells whether the control is one of the program's own, not whether anything was
// painted: an option of the wrong type draws nothing and still gives true. The option must not be
// null for a control in range, because its palette and rectangle are read before its type is
// checked.
bool ZenfaStyle::drawCustomComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                          QPainter* p, const QWidget* widget) const
{
    // Both ends belong to the range, so a new control needs a value between them for its case to
    // be reached.
    if (control < CC_ZenfaNewsButton || control > CC_ZenfaDualSlider)
        return false;
    const QPalette& pal = option->palette;
    const QRect r = option->rect;
    const QColor midlight = pal.color(QPalette::Active, QPalette::Midlight);

    switch (unsigned(control)) {
    case CC_ZenfaNewsButton: {
        const auto* news = typedOption<ZenfaNewsButtonOption>(option, 1);
        if (!news)
            return true;
        // The first match wins: disabled hides a press, and a press hides the hover look. The
        // highlight is independent of this and selects the icon's On or Off state.
        const QIcon::Mode mode = !(option->state & State_Enabled)    ? QIcon::Disabled
                                 : news->down                        ? QIcon::Selected
                                 : (option->state & State_MouseOver) ? QIcon::Active
                                                                     : QIcon::Normal;
        news->icon.paint(p, r, Qt::AlignCenter, mode, news->highlighted ? QIcon::On : QIcon::Off);
        return true;
    }
    case CC_ZenfaDockSeparators: {
        const auto* lists = typedOption<ZenfaDockSeparatorsOption>(option, 1);
        if (!lists)
            return true;
        PainterStateSaver saver(p, false);
        p->setPen(midlight);
        drawItemEdges(p, lists->listA, true);
        drawItemEdges(p, lists->listB, true);
        // With false the roles swap: left and right lines are unconditional, top and bottom ones
        // depend on the margins.
        drawItemEdges(p, lists->listC, false);
        drawItemEdges(p, lists->listD, false);
        return true;
    }
    case CC_ZenfaDockAreaFrame: {
        const auto* area = typedOption<ZenfaDockAreaFrameOption>(option, 1);
        if (!area)
            return true;
        PainterStateSaver saver(p, false);
        p->setPen(midlight);
        // These are the last pixel column and row, not the width and height. The lines start at 0,
        // so the option's rectangle is expected to begin at the origin.
        const int W = r.right();
        const int H = r.bottom();
        const auto top = [&] { p->drawLine(0, 0, W, 0); };
        const auto bottom = [&] { p->drawLine(0, H, W, H); };
        const auto left = [&] { p->drawLine(0, 0, 0, H); };
        const auto right = [&] { p->drawLine(W, 0, W, H); };
        // An area at the side has its top and bottom lines in any case and a side line only where
        // that edge value is positive. Areas at the top and bottom do the reverse.
        switch (area->dockArea) {
        case Qt::LeftDockWidgetArea:
        case Qt::RightDockWidgetArea:
            top();
            bottom();
            if (area->leftEdge > 0)
                left();
            if (area->rightEdge > 0)
                right();
            break;
        case Qt::TopDockWidgetArea:
        case Qt::BottomDockWidgetArea:
            left();
            right();
            if (area->topEdge > 0)
                top();
            if (area->bottomEdge > 0)
                bottom();
            break;
        default:
            left();
            right();
            break;
        }
        return true;
    }
    case CC_ZenfaCutCornerFrame: {
        if (!typedOption<ZenfaCutCornerFrameOption>(option, 1))
            return true;
        PainterStateSaver saver(p, false);
        p->setPen(midlight);
        p->setBrush(Qt::NoBrush);
        // For a 100 by 50 rectangle at the origin the edges are 1, 1, 97 and 47. The outline then
        // covers columns 1 to 98 and rows 1 to 48, leaving one pixel free all round.
        p->drawRect(rectFromEdges(r.left() + 1, r.top() + 1, r.right() - 2, r.bottom() - 2));
        return true;
    }
    case CC_ZenfaTitleStrip: {
        const auto* strip = typedOption<ZenfaTitleStripOption>(option, 1);
        if (!strip)
            return true;
        PainterStateSaver saver(p, false);
        const int W = r.right();
        // The subtraction is done in 64 bits so that an extreme height cannot overflow. A height
        // of 24 gives y = 22: the fill covers rows 1 to 22.
        const int y = clampedCoordinate(std::int64_t(strip->headerHeight) - 2);
        p->setPen(midlight);
        p->drawLine(0, 0, W, 0);
        p->fillRect(rectFromEdges(0, 1, r.width() - 1, y),
                    strip->customBackground ? strip->background
                                            : pal.color(QPalette::Active, QPalette::Window));
        p->setPen(customColor(TabLineHighlight, pal.color(QPalette::Current, QPalette::Dark)));
        // Drawn after the fill, whose last row is this same y; in the opposite order the fill
        // would hide the highlight line.
        p->drawLine(0, y, W, y);
        if (!strip->noBottomLine) {
            p->setPen(midlight);
            p->drawLine(0, r.bottom(), W, r.bottom());
        }
        if (strip->showTitle == 1) {
            // The bold font stays on the painter: the title bar's own text after it is bold too.
            QFont bold = p->font();
            bold.setWeight(75);
            p->setFont(bold);
            p->setPen(pal.color(QPalette::Current, QPalette::WindowText));
            // The text box ends at y, so the title is centred in the header part and not in the
            // whole rectangle.
            p->drawText(rectFromEdges(11, 0, r.width() - 1 - 10, y), Qt::AlignLeft | Qt::AlignVCenter,
                        strip->title);
        }
        return true;
    }
    case CC_ZenfaColorSwatches:
    case CC_ZenfaCompactColorSwatches: {
        const auto* swatches = typedOption<ZenfaColorSwatchesOption>(option, 1);
        if (!swatches)
            return true;
        const bool large = control == CC_ZenfaColorSwatches;
        // The four rectangles come from this style's own sub-elements, so code that asks for the
        // same sub-elements gets the places painted here.
        const QRect F = subElementRect(large ? SE_ZenfaSwatchForeground : SE_ZenfaCompactSwatchForeground,
                                       option, widget);
        const QRect B = subElementRect(large ? SE_ZenfaSwatchBackground : SE_ZenfaCompactSwatchBackground,
                                       option, widget);
        const QRect K =
            subElementRect(large ? SE_ZenfaSwatchBlackBox : SE_ZenfaCompactSwatchBlackBox, option, widget);
        const QRect Wt =
            subElementRect(large ? SE_ZenfaSwatchWhiteBox : SE_ZenfaCompactSwatchWhiteBox, option, widget);
        PainterStateSaver saver(p, false);
        // The background swatch goes first because the foreground swatch and its frame must lie on
        // top where the two overlap.
        p->setBrush(swatches->background);
        p->drawRect(B);
        p->setBrush(Qt::NoBrush);
        p->setPen(customColor(WindowBase, QColor()));
        p->drawRect(B.adjusted(1, 1, -1, -1));
        QPen black(Qt::black, 0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin);
        p->setPen(black);
        // One pixel larger on each side than the white outline drawn next, which gives the
        // foreground swatch a black ring around a white one.
        p->drawRect(F.adjusted(-1, -1, 1, 1));
        p->setPen(Qt::white);
        p->setBrush(swatches->foreground);
        p->drawRect(F);
        // The two small squares are the reset-to-default mark.
        p->setPen(Qt::black);
        p->setBrush(Qt::white);
        p->drawRect(Wt);
        p->setPen(Qt::white);
        p->setBrush(Qt::black);
        p->drawRect(K);
        return true;
    }
    case CC_ZenfaColorSlider: {
        const auto* slider = typedOption<ColorSliderStyleOption>(option, 1);
        // The widget is required as well as the option, since the groove is laid out from the
        // widget's contents rectangle.
        if (!slider || !widget)
            return true;
        const int c = proxy()->pixelMetric(PM_SliderControlThickness, option, widget);
        const QRect cr = widget->contentsRect();
        const int m = clampedCoordinate(slider->halfHandle);
        // Rounding is downwards for negative values too: a height of 15 and a thickness of 18 give
        // -2, where integer division would give -1.
        const int y = int(std::floor((cr.height() - c) / 2.0));
        // The groove is shortened by half a handle at both ends. With contents starting at 0 and m
        // = 5 it begins at 5, which is also the diamond's centre for value 0.
        const QRect groove = rectFromEdges(clampedCoordinate(std::int64_t(cr.left()) + m), y,
                                           clampedCoordinate(std::int64_t(cr.right()) - m), y + c - 1);
        PainterStateSaver saver(p, false);
        const QPainter::RenderHints hints = p->renderHints();
        p->fillRect(groove, slider->grooveBrush);
        p->setPen(QColor(Qt::darkGray));
        p->setBrush(Qt::NoBrush);
        p->drawRect(rectFromEdges(groove.left() - 1, groove.top() - 1, groove.right(), groove.bottom()));
        // The value is used directly as the pixel position of the diamond's left corner, so it
        // must be converted from the slider's range beforehand.
        const double x = clampedCoordinate(slider->value);
        const double T = groove.top() - 1 - int(uiScale());
        const QPointF diamond[] = {QPointF(x + m, T), QPointF(x, T + m), QPointF(x + m, T + 2.0 * m),
                                   QPointF(x + 2.0 * m, T + m)};
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(QPen(customColor(RGBSliderHandleColor, QColor()), 1.1));
        p->setBrush(Qt::white);
        p->drawPolygon(diamond, 4);
        // Only the diamond is smoothed; the earlier setting is put back so that later drawing with
        // this painter is unaffected.
        p->setRenderHint(QPainter::Antialiasing, hints.testFlag(QPainter::Antialiasing));
        return true;
    }
    case CC_ZenfaDualSlider: {
        const auto* dual = typedOption<DualSliderStyleOption>(option, 1);
        if (!dual || !widget)
            return true;
        PainterStateSaver saver(p, false);
        const int v = clampedCoordinate(dual->scale);
        // The scale value insets the track at top and bottom alike.
        const int top = clampedCoordinate(std::int64_t(r.top()) + v);
        const int bottom = clampedCoordinate(std::int64_t(r.bottom()) - v);
        p->setPen(pal.color(QPalette::Current, QPalette::Midlight));
        p->setBrush(pal.brush(QPalette::Current, QPalette::Button));
        p->drawRect(rectFromEdges(r.left(), top, r.right() - 1, bottom - 1));

        const int H = bottom - top + 1;
        QColor middle = customColor(DualSliderMiddleArea, pal.color(QPalette::Current, QPalette::Dark));
        if (dual->hovered)
            middle = middle.lighter(dual->pressed ? 130 : 120);
        // With top = 2, bottom = 17 and handleTop = 0, H is 16 and the middle area fills rows 3 to
        // 16, just inside the track's outline. A larger handleTop moves the area down without
        // shortening it.
        const int areaTop = clampedCoordinate(std::int64_t(top) + dual->handleTop + 1);
        p->setPen(Qt::NoPen);
        p->setBrush(middle);
        p->drawRect(rectFromEdges(clampedCoordinate(std::int64_t(r.left()) + dual->leftPosition), areaTop,
                                  clampedCoordinate(std::int64_t(r.left()) + dual->rightPosition - 1),
                                  clampedCoordinate(std::int64_t(areaTop) + H - 3)));

        // The handles take their enabled look from the widget's attribute, not from the option's
        // state.
        const bool enabled = !widget->testAttribute(Qt::WA_Disabled);
        const int width = clampedCoordinate(dual->handleWidth);
        const auto handle = [&](std::int64_t x, bool hovered, bool pressed) {
            const int x1 = clampedCoordinate(x);
            drawDualHandle(p, pal, x1, top, clampedCoordinate(std::int64_t(x1) + width - 1), bottom, enabled,
                           hovered, pressed);
        };
        // Handles come after the middle area so that they cover its ends. With leftPosition = 40
        // and halfHandle = 5 the left one starts at 35, or at 36 in the modern style.
        handle(std::int64_t(r.left()) + dual->leftPosition - dual->halfHandle + (isModernStyle() ? 1 : 0),
               dual->leftHandleHovered, dual->leftHandlePressed);
        // Drawn last, so the right handle is on top where the two meet.
        handle(std::int64_t(r.left()) + dual->rightPosition - dual->otherHalf + 1, dual->rightHandleHovered,
               dual->rightHandlePressed);
        return true;
    }
    default:
        return true;
    }
}

} // namespace Zenfa::Style
