// ZenfaStyle's primitive elements: frames, panels, indicators, arrows, check boxes and radio
// buttons, the tool-bar handle, and the program's own small elements.

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/FakeDisabledGuard.h"
#include "styles/OptionHelpers.h"
#include "styles/PainterStateSaver.h"
#include "styles/ShapeNames.h"
#include "styles/StyleDrawing.h"
#include "styles/StyleElements.h"
#include "styles/StyleIcons.h"
#include "styles/ZenfaStyle.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>

namespace Zenfa::Style {

namespace {

// Draws the rectangle with these corners. A one-pixel pen outlines it one pixel wider and taller
// than the corners say, as QPainter::drawRect does: corners at (right - 1, bottom - 1) outline a
// rectangle exactly.
void outline(QPainter* p, int left, int top, int right, int bottom)
{
    p->drawRect(QRect(QPoint(left, top), QPoint(right, bottom)));
}

void line(QPainter* p, int x1, int y1, int x2, int y2)
{
    p->drawLine(x1, y1, x2, y2);
}

// Takes the colour from the Active group whatever the option's state, so borders drawn with it
// don't change when a window loses focus or a control is disabled.
QColor midlightActive(const QStyleOption* option)
{
    return option->palette.color(QPalette::Active, QPalette::Midlight);
}

} // namespace

// Chooses a row by value and a column by look. For a box that is on, enabled, pressed and under
// the mouse, row 1 and column 1 give the checked, clicked skin. The result points to a string
// literal, so it stays valid and the caller must not free it.
const char* ZenfaStyle::checkBoxSkin(State state)
{
    static const char* const names[3][4] = {
        {"skin/checkbox-partial-disabled.svg", "skin/checkbox-partial-clicked.svg",
         "skin/checkbox-partial-hovered.svg", "skin/checkbox-partial.svg"},
        {"skin/checkbox-checked-disabled.svg", "skin/checkbox-checked-clicked.svg",
         "skin/checkbox-checked-hovered.svg", "skin/checkbox-checked.svg"},
        {"skin/checkbox-normal-disabled.svg", "skin/checkbox-normal-clicked.svg",
         "skin/checkbox-normal-hovered.svg", "skin/checkbox-normal.svg"},
    };
    // The partial state is tested before the checked one, so it wins if both bits are set.
    const int set = (state & QStyle::State_NoChange) ? 0 : (state & QStyle::State_On) ? 1 : 2;
    // Disabled beats pressed, and pressed beats hovered. With another order a disabled box would
    // light up under the mouse.
    const int look = !(state & QStyle::State_Enabled)    ? 0
                     : (state & QStyle::State_Sunken)    ? 1
                     : (state & QStyle::State_MouseOver) ? 2
                                                         : 3;
    return names[set][look];
}

// Works as checkBoxSkin does, with the same precedence of looks, but has no row for a partial
// state: whatever isn't on counts as normal.
const char* ZenfaStyle::radioButtonSkin(State state)
{
    static const char* const names[2][4] = {
        {"skin/radiobutton-checked-disabled.svg", "skin/radiobutton-checked-clicked.svg",
         "skin/radiobutton-checked-hovered.svg", "skin/radiobutton-checked.svg"},
        {"skin/radiobutton-normal-disabled.svg", "skin/radiobutton-normal-clicked.svg",
         "skin/radiobutton-normal-hovered.svg", "skin/radiobutton-normal.svg"},
    };
    const int set = (state & QStyle::State_On) ? 0 : 1;
    const int look = !(state & QStyle::State_Enabled)    ? 0
                     : (state & QStyle::State_Sunken)    ? 1
                     : (state & QStyle::State_MouseOver) ? 2
                                                         : 3;
    return names[set][look];
}

// Paints one element per call and picks it in a single switch that covers both the toolkit's
// elements and the program's own. Many cases first check the kind of option and draw nothing if it
// doesn't fit. A few build on others, such as the group box on PE_Frame and the line edit's panel
// on PE_FrameLineEdit, so a change to one of those shows in both.
void ZenfaStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                               const QWidget* widget) const
{
    if (!option || !painter)
        return;
    // Lives until the function returns, so it spans every case below, including the nested
    // drawPrimitive calls.
    const FakeDisabledGuard fakeDisabled(option, widget);

    QPainter* p = painter;
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const double s = scaleFactor();
    // Cut to a whole number, so a scale of 1.5 still insets the tool button outlines by 1 pixel
    // and a scale of 2 by 2.
    const int k = int(s);
    const bool enabled = option->state & State_Enabled;
    const QColor border = pal.color(QPalette::Window).darker(178);
    // Starts from the colour the widget is really painted on, if there is a widget, so that the
    // separators and the handle match their surroundings.
    const QColor corner =
        mergedColors(widget ? pal.color(widget->backgroundRole()) : pal.color(QPalette::Window), border, 50);
    const QColor softText = mergedColors(pal.color(QPalette::Window), pal.color(QPalette::Text), 50);

    // Switches on the integer because the program's own elements are not members of the toolkit's
    // enumeration.
    switch (int(element)) {
    case PE_Frame:
        if (const auto* frame = typedOption<QStyleOptionFrame>(option, 3)) {
            // A line width of 0 means no frame, so nothing is painted.
            if (frame->lineWidth >= 1)
                qDrawPlainRect(p, r, pal.color(QPalette::Midlight), frameLineWidth(frame->lineWidth, s, r),
                               nullptr);
        }
        return;
    // These are left blank on purpose of the look: returning here keeps QCommonStyle from painting
    // its own focus rectangle, default-button frame or menu-bar panel.
    case PE_FrameDefaultButton:
    case PE_FrameFocusRect:
    case PE_FrameTabBarBase:
    case PE_PanelMenuBar:
        return;
    case PE_FrameDockWidget: {
        PainterStateSaver saver(p, false);
        p->setPen(midlightActive(option));
        p->setBrush(Qt::NoBrush);
        // Lies one pixel inside the rectangle. With a width of 10, columns 0 to 9, the corners are
        // 1 and 7, and the pen's extra pixel makes the outline end at 8.
        outline(p, r.left() + 1, r.top() + 1, r.right() - 2, r.bottom() - 2);
        return;
    }
    case PE_FrameGroupBox:
        if (const auto* frame = typedOption<QStyleOptionFrame>(option, 1)) {
            // A flat group box has just a line along its top; any other gets the whole frame from
            // PE_Frame.
            if (frame->features & QStyleOptionFrame::Flat) {
                PainterStateSaver saver(p, false);
                p->setPen(QPen(pal.color(QPalette::Midlight), frameLineWidth(frame->lineWidth, s, r)));
                line(p, r.left(), r.top(), r.right(), r.top());
            } else {
                drawPrimitive(PE_Frame, option, p, widget);
            }
        }
        return;
    case PE_FrameLineEdit:
        if (typedOption<QStyleOptionFrame>(option, 1)) {
            PainterStateSaver saver(p, false);
            // The brush is set, so this fills the field with the base colour as well as outlining
            // it. Text has to be drawn afterwards.
            p->setBrush(pal.brush(QPalette::Base));
            p->setPen(midlightActive(option));
            outline(p, r.left(), r.top(), r.right() - 1, r.bottom() - 1);
        }
        return;
    case PE_FrameMenu: {
        PainterStateSaver saver(p, false);
        p->setBrush(Qt::NoBrush);
        p->setPen(pal.color(QPalette::Dark));
        // Two nested rectangles, the dark one on the edge and the light one a pixel further in.
        outline(p, r.left(), r.top(), r.right() - 1, r.bottom() - 1);
        p->setPen(pal.color(QPalette::Light));
        outline(p, r.left() + 1, r.top() + 1, r.right() - 2, r.bottom() - 2);
        return;
    }
    case PE_FrameStatusBarItem: {
        PainterStateSaver saver(p, false);
        p->setBrush(Qt::NoBrush);
        p->setPen(border);
        outline(p, r.left(), r.top(), r.right() - 1, r.bottom() - 1);
        return;
    }
    case PE_FrameTabWidget: {
        const auto* frame = typedOption<QStyleOptionTabWidgetFrame>(option, 2);
        if (!frame)
            return;
        // Rounded tabs are left to the toolkit. Everything after this point can count on one of
        // the four triangular shapes, which is why the switch below treats its default as east.
        if (!isTriangularTab(frame->shape)) {
            QCommonStyle::drawPrimitive(element, option, p, widget);
            return;
        }
        PainterStateSaver saver(p, true);
        const QMargins m = widget ? widget->contentsMargins() : QMargins();
        QRect R = r.adjusted(m.left(), m.top(), -m.right(), -m.bottom());
        p->fillRect(R, pal.brush(QPalette::Window));
        p->setPen(ownColor(TabLineHighlight, pal.color(QPalette::Dark)));
        p->setBrush(Qt::NoBrush);
        // Gives up one pixel on the side where the tabs are, for south, west and east. North keeps
        // the full rectangle.
        if (frame->shape == QTabBar::TriangularSouth)
            R.setBottom(R.bottom() - 1);
        else if (frame->shape == QTabBar::TriangularWest)
            R.setLeft(R.left() + 1);
        else if (frame->shape == QTabBar::TriangularEast)
            R.setRight(R.right() - 1);
        const QString shape = shapeOf(widget);
        // These shapes have no box, only the line on the side that faces the tabs.
        if (shape == QLatin1String(ShapeBorderNone) || shape == QLatin1String(ShapeScrollOver)) {
            switch (frame->shape) {
            case QTabBar::TriangularNorth:
                line(p, R.left(), R.top(), R.right(), R.top());
                break;
            case QTabBar::TriangularSouth:
                line(p, R.left(), R.bottom(), R.right(), R.bottom());
                break;
            case QTabBar::TriangularWest:
                line(p, R.left(), R.top(), R.left(), R.bottom());
                break;
            default:
                line(p, R.right(), R.top(), R.right(), R.bottom());
                break;
            }
            return;
        }
        if (shape == QLatin1String(ShapeBorderOver) && frame->shape == QTabBar::TriangularNorth) {
            // Only the sides show: the top and bottom edges fall outside the clip.
            p->setClipRect(R);
            R.adjust(0, -1, 0, 1);
        }
        outline(p, R.left(), R.top(), R.right() - 1, R.bottom() - 1);
        return;
    }
    case PE_FrameWindow: {
        // The side borders begin here, below the title bar, so this case paints nothing in the
        // title bar's rows.
        const int T = r.top() + pixelMetric(PM_TitleBarHeight, option, widget);
        QPalette copy = pal;
        const bool active = option->state & State_Active;
        if (!active)
            copy.setCurrentColorGroup(QPalette::Disabled);
        const QColor highlight = copy.color(QPalette::Highlight);
        const QColor window = copy.color(QPalette::Window);
        PainterStateSaver saver(p, false);
        p->setPen(mergedColors(highlight, Qt::black, 50));
        // The bottom line stops a pixel short at either end and the side lines stop a pixel above
        // it. The two outermost bottom corner pixels stay unpainted, which rounds the frame.
        line(p, r.left() + 1, r.bottom(), r.right() - 1, r.bottom());
        line(p, r.left(), T, r.left(), r.bottom() - 1);
        line(p, r.right(), T, r.right(), r.bottom() - 1);
        p->drawPoint(r.left() + 1, r.bottom() - 1);
        p->drawPoint(r.right() - 1, r.bottom() - 1);
        p->setPen(mergedColors(highlight, window, 55));
        p->drawPoint(r.left() + 2, r.bottom() - 1);
        p->drawPoint(r.left() + 1, r.bottom() - 2);
        p->drawPoint(r.right() - 2, r.bottom() - 1);
        p->drawPoint(r.right() - 1, r.bottom() - 2);
        // The inner edge uses the highlight colour only in an active window. An inactive one uses
        // a darkened window colour, slightly darker at the right and bottom than at the left.
        p->setPen(active ? mergedColors(highlight, window, 50) : window.darker(120));
        line(p, r.left() + 1, T, r.left() + 1, r.bottom() - 2);
        p->setPen(active ? mergedColors(highlight, window, 57) : window.darker(130));
        line(p, r.right() - 1, T, r.right() - 1, r.bottom() - 2);
        line(p, r.left() + 1, r.bottom() - 1, r.right() - 1, r.bottom() - 1);
        return;
    }
    case PE_PanelButtonCommand:
        if (typedOption<QStyleOptionButton>(option, 1)) {
            QColor fill = pal.color(QPalette::Button);
            // Lightening depends on the mouse being over an enabled button: 110 for a plain one
            // and 120 for one that is pressed or checked. A checked button without the mouse over
            // it keeps the plain button colour.
            if (enabled && (option->state & State_MouseOver))
                fill = fill.lighter((option->state & (State_Sunken | State_On)) ? 120 : 110);
            PainterStateSaver saver(p, false);
            p->setBrush(fill);
            p->setPen(midlightActive(option));
            outline(p, r.left(), r.top(), r.right() - 1, r.bottom() - 1);
        }
        return;
    case PE_PanelButtonTool:
    case PE_IndicatorButtonDropDown: {
        QString shape = shapeOf(widget);
        // A widget without a shape of its own takes its parent's, so a child of a shaped widget is
        // painted to match it.
        if (shape.isEmpty() && widget)
            shape = shapeOf(widget->parent());
        const QColor H = ownColor(ToolButtonHighlight, pal.color(QPalette::Dark));
        const QColor window = pal.color(QPalette::Window);
        const bool on = option->state & State_On;
        if (shape == QLatin1String(ShapeToolButton) || shape == QLatin1String(ShapeNone)) {
            // Starts at 100, or 80 for a checked button. A press takes off 15 and the mouse 10, so
            // a checked button pressed under the mouse is mixed at 55, the lowest value possible.
            int f = on ? 80 : 100;
            if (option->state & State_Sunken)
                f -= 15;
            if (option->state & State_MouseOver)
                f -= 10;
            PainterStateSaver saver(p, false);
            p->setPen(midlightActive(option));
            p->setBrush(mergedColors(window, H, f));
            outline(p, r.left() + k, r.top() + k, r.right() - k - 1, r.bottom() - k - 1);
            return;
        }
        // Neither checked nor hovered while enabled: the button is painted over with the window's
        // background. Hovering a disabled button ends up here as well.
        if (!((option->state & State_MouseOver) && enabled) && !on) {
            p->fillRect(r, pal.brush(QPalette::Window));
        } else {
            PainterStateSaver saver(p, false);
            p->fillRect(r, H);
            if (on) {
                QColor fill = mergedColors(window, H, 85);
                // The inner block of a checked button is half transparent while enabled, so the
                // highlight filled in just before shows through, and opaque while disabled.
                fill.setAlphaF(enabled ? 0.5 : 1.0);
                p->setBrush(fill);
                p->setPen(mergedColors(window, H, 40));
                outline(p, r.left() + k, r.top() + k, r.right() - k - 1, r.bottom() - k - 1);
            }
        }
        // No border for tool bar shapes, checked buttons or buttons that raise themselves; what
        // was filled above is their whole look.
        if (shape == QLatin1String(ShapeToolType) || shape == QLatin1String(ShapeToolBar) || on ||
            (option->state & State_AutoRaise))
            return;
        PainterStateSaver saver(p, false);
        QPen pen(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Midlight));
        const int w = pixelMetric(PM_DefaultFrameWidth, option, widget);
        if (w >= 2) {
            pen.setWidth(w / 2);
            pen.setJoinStyle(Qt::MiterJoin);
        }
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        // Moves the corners in so that a thicker pen stays within the rectangle. A frame width of
        // 2 gives a pen of 1 with corners at left and right - 1; a width of 4 gives a pen of 2
        // with corners at left + 1 and right - 1.
        outline(p, r.left() + w / 4, r.top() + w / 4, r.right() - (w / 2 + 1) / 2,
                r.bottom() - (w / 2 + 1) / 2);
        return;
    }
    case PE_PanelLineEdit: {
        const QWidget* parent = widget ? widget->parentWidget() : nullptr;
        // The line edit inside a combo box or spin box paints neither field nor frame, so it
        // doesn't cover what the outer control has drawn.
        if (qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent))
            return;
        const auto* frame = typedOption<QStyleOptionFrame>(option, 1);
        if (!frame)
            return;
        const int lw = frame->lineWidth;
        // Fills inside the line width only. A width of 0 fills the whole rectangle, and the frame
        // is then skipped.
        p->fillRect(r.adjusted(lw, lw, -lw, -lw), pal.brush(QPalette::Base));
        if (lw >= 1)
            drawPrimitive(PE_FrameLineEdit, option, p, widget);
        return;
    }
    case PE_IndicatorArrowDown:
    case PE_IndicatorArrowLeft:
    case PE_IndicatorArrowRight:
    case PE_IndicatorArrowUp: {
        // A side of 1 would make q 0 below, which gives an image without pixels that can't be
        // painted on.
        if (r.width() < 2 || r.height() < 2)
            return;
        const int size = std::min(r.width(), r.height());
        const QString shape = shapeOf(widget);
        const bool tool = shape == QLatin1String(ShapeToolButton) || shape == QLatin1String(ShapeToolType);
        // The key lists what the picture depends on: class, state, element, size, palette and the
        // tool variant. If the drawing comes to depend on another value, that value must go into
        // the key too, or a cached arrow made for a different one would be used.
        const QString key = QString::asprintf("%s-%s-%d-%d-%d-%lld%d", "$zenfa_ia", metaObject()->className(),
                                              int(option->state), int(element), size,
                                              static_cast<long long>(pal.cacheKey()), tool ? 1 : 0);
        QPixmap arrow;
        if (!QPixmapCache::find(key, &arrow)) {
            // Rounds the image down to an even side. A size of 15 gives q = 14, b = 3 and h = 7,
            // and the plain down arrow gets the points (3,7), (7,11) and (11,7).
            const int q = 2 * (size / 2);
            const int b = size / 5;
            const int h = size / 2;
            QImage image(q, q, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPolygon polygon;
            switch (element) {
            case PE_IndicatorArrowDown:
                // The tool variant is a right-angled triangle in the lower right corner, at size
                // 15 with the points (3,11), (11,3) and (11,11). Its first two points form the
                // slanting edge, which the shadow line further down uses.
                polygon = tool ? QPolygon({QPoint(b, q - b), QPoint(q - b, b), QPoint(q - b, q - b)})
                               : QPolygon({QPoint(b, h), QPoint(h, q - b), QPoint(q - b, h)});
                break;
            case PE_IndicatorArrowLeft:
                polygon = QPolygon({QPoint(b, h), QPoint(h, b), QPoint(h, q - b)});
                break;
            case PE_IndicatorArrowRight:
                polygon = QPolygon({QPoint(q - b, h), QPoint(h, b), QPoint(h, q - b)});
                break;
            default:
                polygon = QPolygon({QPoint(b, h), QPoint(h, b), QPoint(q - b, h)});
                break;
            }
            const bool hot = option->state & (State_MouseOver | State_Selected);
            QColor colour = ownColor(IndicatorArrowBase, pal.color(QPalette::Dark));
            // Disabled is tested first, so a disabled arrow under the mouse doesn't take the hover
            // colour.
            if (!enabled)
                colour = ownColor(IndicatorArrowDisabled, pal.color(QPalette::HighlightedText));
            else if (hot)
                colour = ownColor(IndicatorArrowHidhlight, pal.color(QPalette::HighlightedText));
            {
                // The painter has its own block so that it has finished with the image before the
                // image is turned into a pixmap.
                QPainter ip(&image);
                const QPoint centre = polygon.boundingRect().center();
                // Shifts the triangle towards the middle of the image, whichever way it points.
                // For the down arrow of size 15, the centre (7,9) gives a shift of (-1,-3), so its
                // rows 7 to 11 become 4 to 8.
                ip.translate(h - centre.x() - 1, h - centre.y() - 1);
                ip.setPen(colour);
                ip.setBrush(colour);
                ip.drawPolygon(polygon, Qt::OddEvenFill);
                if (tool && enabled && !hot) {
                    ip.setPen(ownColor(IndicatorArrowShadow, pal.color(QPalette::Dark)));
                    ip.drawLine(polygon.point(0), polygon.point(1));
                }
            }
            arrow = QPixmap::fromImage(image);
            QPixmapCache::insert(key, arrow);
        }
        // The arrow is square, so in an oblong rectangle it is centred along the longer side.
        p->drawPixmap(r.left() + (r.width() - size) / 2, r.top() + (r.height() - size) / 2, arrow);
        return;
    }
    case PE_IndicatorBranch: {
        const QBrush brush(softText, Qt::Dense4Pattern);
        const int mx = r.left() + r.width() / 2;
        const int my = r.top() + r.height() / 2;
        const auto fill = [&](int x1, int y1, int x2, int y2) {
            p->fillRect(QRect(QPoint(x1, y1), QPoint(x2, y2)), brush);
        };
        if (option->state & State_Item) {
            // The line runs from the centre towards the item's text, which lies to the left in a
            // right-to-left layout.
            if (option->direction == Qt::RightToLeft)
                fill(r.left(), my, mx - 1, my);
            else
                fill(mx, my, r.right(), my);
        }
        // The lower half of the vertical line is drawn only if another sibling follows. The last
        // child therefore ends in an L, while the ones before it have a T.
        if (option->state & State_Sibling)
            fill(mx, my, mx, r.bottom());
        if (option->state & (State_Item | State_Sibling | State_Open | State_Children))
            fill(mx, r.top(), mx, my - 1);
        if (option->state & State_Children) {
            PainterStateSaver saver(p, false);
            p->setPen(softText);
            p->setBrush(pal.brush(QPalette::Base));
            const int e = int(3 * s);
            const QPoint c = r.center();
            // The box reaches from c - e to one pixel past c + e + 1, so its middle is at c + 1
            // and the bars are centred there. At a scale of 1, e is 3 and g is 2, which makes bars
            // 5 pixels long in a box of 9.
            outline(p, c.x() - e, c.y() - e, c.x() + e + 1, c.y() + e + 1);
            const int g = (e + 1) / 2;
            line(p, c.x() + 1 - g, c.y() + 1, c.x() + 1 + g, c.y() + 1);
            // The level bar is always drawn. The upright one turns the minus into a plus while the
            // branch is closed.
            if (!(option->state & State_Open))
                line(p, c.x() + 1, c.y() + 1 - g, c.x() + 1, c.y() + 1 + g);
        }
        return;
    }
    case PE_IndicatorCheckBox:
    case PE_IndicatorItemViewItemCheck:
    case PE_IndicatorRadioButton: {
        QPixmap skin;
        // The skin keeps its own size and isn't stretched to the rectangle; the indicator metrics
        // report that size to the layout. If no skin is loaded, nothing is drawn.
        if (loadPixmap(element == PE_IndicatorRadioButton ? radioButtonSkin(option->state)
                                                          : checkBoxSkin(option->state),
                       &skin))
            p->drawPixmap(r.topLeft(), skin);
        return;
    }
    case PE_IndicatorHeaderArrow: {
        PainterStateSaver saver(p, true);
        // The toolkit draws the arrow itself; this case only smooths its slanting edges.
        p->setRenderHint(QPainter::Antialiasing, true);
        QCommonStyle::drawPrimitive(element, option, p, widget);
        return;
    }
    case PE_IndicatorMenuCheckMark: {
        const auto* item = typedOption<QStyleOptionMenuItem>(option, 1);
        if (!item) {
            QCommonStyle::drawPrimitive(element, option, p, widget);
            return;
        }
        if (!item->checked)
            return;
        // Exclusive items show a dot instead of a tick, and so do all checked items in a combo
        // box's list.
        if (qobject_cast<const QComboBox*>(widget) || item->checkType == QStyleOptionMenuItem::Exclusive) {
            PainterStateSaver saver(p, true);
            p->setPen(Qt::NoPen);
            p->setBrush(pal.brush((option->state & State_MouseOver) ? QPalette::HighlightedText
                                                                    : QPalette::ButtonText));
            p->setRenderHint(QPainter::Antialiasing, true);
            // At a scale of 1 the dot is 4 pixels across, twice d.
            const int d = int(2 * s);
            const int cx = (r.left() + r.right()) / 2 + 1;
            const int cy = (r.top() + r.bottom()) / 2 + 1;
            p->drawEllipse(QRect(cx - d, cy - d, 2 * d, 2 * d));
            return;
        }
        PainterStateSaver saver(p, false);
        p->setPen(pal.color((option->state & State_On) ? QPalette::HighlightedText : QPalette::Text));
        const int m = std::min(int(7 * s), r.width());
        const int x0 = r.left() + (r.width() - m) / 2 + 1;
        const int y0 = int(r.top() + (r.height() - m) / 2 + 3 * s);
        const int l = int(2 * s);
        int x = x0;
        // The tick is built from short upright strokes, one per column. At a scale of 1, m is 7
        // and l is 2: three columns start at y0, y0 + 1 and y0 + 2, going down.
        for (int i = 0; i < m / 2; ++i, ++x)
            line(p, x, y0 + i, x, y0 + i + l);
        int y = y0 + m / 2 - 2;
        // The longer arm climbs from there: four columns start at y0 + 1, y0, y0 - 1 and y0 - 2.
        // Taking m - m / 2 columns gives this arm the odd one, so both arms together are m wide.
        for (int i = 0; i < m - m / 2; ++i, ++x, --y)
            line(p, x, y, x, y + l);
        return;
    }
    case PE_IndicatorToolBarHandle: {
        QImage image(resolveResourcePath(QStringLiteral("skin/toolbar-handle.png")));
        // Falls back to the built-in picture if the resolved path gives no image.
        if (image.isNull())
            image = QImage(QStringLiteral(":/Styles/ZenfaStyle/skin/toolbar-handle.png"));
        // Without an image there is nothing to repeat, and its size would divide by zero.
        if (image.isNull() || image.width() < 1 || image.height() < 1 || r.width() < 1 || r.height() < 1)
            return;
        // Colour entries 1 to 3 of the picture are replaced by palette colours, so the handle
        // follows the colour scheme; entry 0 is left alone. An image without a colour table has a
        // count of 0, so it keeps its own colours.
        QColor first = corner;
        first.setAlpha(170);
        const QColor replacements[3] = {first, mergedColors(first, pal.color(QPalette::Light), 50),
                                        pal.color(QPalette::Light)};
        for (int i = 1; i <= 3; ++i) {
            if (i < image.colorCount())
                image.setColor(i, replacements[i - 1].rgba());
        }
        // Painting on a pixmap of the rectangle's size keeps the repeated image from spilling over
        // its edges. The inner painter ends with its block, before the pixmap is drawn.
        QPixmap pixmap(r.size());
        pixmap.fill(Qt::transparent);
        {
            QPainter pp(&pixmap);
            pp.fillRect(pixmap.rect(), pal.brush(widget ? widget->backgroundRole() : QPalette::Window));
            const int o = shapeOf(widget) == QLatin1String(ShapeToolBar) ? 1 : 3;
            if (option->state & State_Horizontal) {
                // Fits as many whole copies as there is room for and shares the rest between both
                // ends. A height of 30 and an image of 4 give 7 copies, 28 pixels, starting at 1.
                // A vertical tool bar does the same across its width.
                const int n = pixmap.height() / image.height();
                const int y0 = (pixmap.height() - n * image.height()) / 2;
                for (int i = 0; i < n; ++i)
                    pp.drawImage(o, y0 + i * image.height(), image);
            } else {
                const int n = pixmap.width() / image.width();
                const int x0 = (pixmap.width() - n * image.width()) / 2;
                for (int i = 0; i < n; ++i)
                    pp.drawImage(x0 + i * image.width(), o, image);
            }
        }
        p->drawPixmap(r.topLeft(), pixmap);
        return;
    }
    case PE_IndicatorToolBarSeparator: {
        PainterStateSaver saver(p, false);
        p->setPen(corner);
        // A horizontal tool bar is divided by upright lines, a vertical one by level lines. In
        // both, a darker line on the first edge and one in the base colour on the last make a
        // groove.
        if (option->state & State_Horizontal) {
            line(p, r.left(), r.top() + 1, r.left(), r.bottom() - 2);
            p->setPen(pal.color(QPalette::Base));
            line(p, r.right(), r.top() + 1, r.right(), r.bottom() - 2);
        } else {
            line(p, r.left() + 1, r.top(), r.right() - 2, r.top());
            p->setPen(pal.color(QPalette::Base));
            line(p, r.left() + 1, r.bottom(), r.right() - 2, r.bottom());
        }
        return;
    }
    case PE_IndicatorItemViewItemDrop:
        if (r.isNull())
            return;
        // A rectangle without height marks a gap between rows and one without width a gap between
        // columns. Such a rectangle has its bottom above its top, or its right before its left, so
        // the line uses the same coordinate for both ends. A full rectangle means a drop onto the
        // item itself and is outlined.
        if (r.height() == 0)
            line(p, r.left(), r.top(), r.right(), r.top());
        else if (r.width() == 0)
            line(p, r.left(), r.top(), r.left(), r.bottom());
        else if (r.isValid())
            outline(p, r.left(), r.top(), r.right() - 1, r.bottom() - 1);
        return;
    case PE_PanelItemViewRow:
        if (const auto* item = typedOption<QStyleOptionViewItem>(option, 4)) {
            const QPalette::ColorGroup group = !enabled                         ? QPalette::Disabled
                                               : (option->state & State_Active) ? QPalette::Active
                                                                                : QPalette::Inactive;
            // The hint is asked through proxy(), so a style wrapped around this one can change the
            // answer. Selection comes before the alternate colour; if the hint says no, a selected
            // row can still get its alternate background.
            if ((option->state & State_Selected) &&
                proxy()->styleHint(SH_ItemView_ShowDecorationSelected, option, widget))
                p->fillRect(r, pal.brush(group, QPalette::Highlight));
            else if (item->features & QStyleOptionViewItem::Alternate)
                p->fillRect(r, pal.brush(group, QPalette::AlternateBase));
        }
        return;
    case PE_PanelStatusBar: {
        // Uses the application's palette and not the option's, so a palette set on one status bar
        // doesn't change its background or its top line.
        const QPalette application = QGuiApplication::palette();
        PainterStateSaver saver(p, false);
        p->fillRect(r, application.brush(QPalette::Window));
        p->setPen(application.color(QPalette::Midlight));
        line(p, r.left(), r.top(), r.right(), r.top());
        return;
    }
    case PE_ZenfaItemBackground:
        if (typedOption<QStyleOptionViewItem>(option, 4))
            p->fillRect(r, pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Base));
        return;
    case PE_ZenfaNewsItemFrame:
        if (typedOption<QStyleOptionFrame>(option, 3)) {
            const QColor colour = ownColor(NotificationsNewsItemBackgroundColor, QColor());
            PainterStateSaver saver(p, false);
            p->setPen(colour);
            p->setBrush(colour);
            p->drawRect(r);
        }
        return;
    case PE_ZenfaToolOutline:
        if (typedOption<QStyleOptionToolButton>(option, 1)) {
            PainterStateSaver saver(p, false);
            p->setBrush(Qt::NoBrush);
            p->setPen(midlightActive(option));
            // The right and bottom edges are pulled in by one because the pen paints a pixel
            // beyond them.
            p->drawRect(r.adjusted(0, 0, -1, -1));
        }
        return;
    case PE_ZenfaToolHighlight:
        if (typedOption<QStyleOptionToolButton>(option, 1)) {
            QColor colour = customColor(MenuItemHighlight, QColor());
            // Half transparent, so what was painted before stays visible under the highlight.
            colour.setAlpha(128);
            p->fillRect(r, colour);
        }
        return;
    case PE_ZenfaPolygonArrow: {
        // The type and version are checked by hand because the static_cast below checks nothing.
        // Without this test another option would be read as if it held a polygon.
        if (option->type != SO_ZenfaPolygonTool || option->version < 1)
            return;
        const auto* arrow = static_cast<const ZenfaPolygonToolOption*>(option);
        // The shadow line reads points 0 and 1, so fewer than two points can't be drawn.
        if (arrow->polygon.size() < 2)
            return;
        PainterStateSaver saver(p, false);
        const QColor colour = enabled
                                  ? customColor(IndicatorArrowBase, pal.color(QPalette::Dark))
                                  : customColor(IndicatorArrowDisabled, pal.color(QPalette::HighlightedText));
        p->setPen(colour);
        p->setBrush(colour);
        p->drawPolygon(arrow->polygon, Qt::OddEvenFill);
        // Drawn after the polygon, because the shadow replaces the colour along its first edge.
        if (enabled) {
            const QColor shadow = customColor(IndicatorArrowShadow, pal.color(QPalette::Dark));
            p->setPen(shadow);
            p->setBrush(shadow);
            p->drawLine(arrow->polygon.point(0), arrow->polygon.point(1));
        }
        return;
    }
    // Draws nothing, and returns here so that the element doesn't reach QCommonStyle.
    case PE_ZenfaFloatingFrame:
        return;
    default:
        QCommonStyle::drawPrimitive(element, option, p, widget);
        return;
    }
}

} // namespace Zenfa::Style
