// ZenfaStyle's bar and frame control elements: scroll-bar pieces, splitter handles, the size grip,
// header sections, tool bars, tool-box tabs, item-view items, shaped frames, the combo-box label,
// and the program's own panel, colour-button, tab-button, swatch and marker elements.

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/InterfaceScaling.h"
#include "styles/OptionHelpers.h"
#include "styles/PainterStateSaver.h"
#include "styles/ShapeNames.h"
#include "styles/StyleDrawing.h"
#include "styles/StyleElements.h"
#include "styles/StyleIcons.h"
#include "styles/ZenfaStyle.h"

#include <QApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QStyleOption>
#include <QVariant>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>

namespace Zenfa::Style {

namespace {

// Mixes the background with a darkened Window colour. The background is taken from the widget's
// own background role, so a grip on a bar with another role still matches it; without a widget it
// is the Window colour. darker(178) divides the brightness by 1.78, so 200 becomes about 112.
QColor cornerColour(const QStyleOption* option, const QWidget* widget)
{
    const QPalette& pal = option->palette;
    const QColor border = pal.color(QPalette::Window).darker(178);
    return mergedColors(widget ? pal.color(widget->backgroundRole()) : pal.color(QPalette::Window), border,
                        50);
}

} // namespace

void ZenfaStyle::drawToolBarHandlePattern(QPainter* painter, const QStyleOption* option, const QRect& rect,
                                          Qt::Orientation orientation, const QWidget* widget) const
{
    if (!painter || !option)
        return;
    // Read as a QImage and not through loadPixmap(), because the recolouring below edits the
    // image's colour table.
    QImage image(resolveResourcePath(QStringLiteral("skin/toolbar-handle-simple.png")));
    if (image.isNull())
        image = QImage(QStringLiteral(":/Styles/ZenfaStyle/skin/toolbar-handle-simple.png"));
    if (image.isNull())
        return;
    QColor first = cornerColour(option, widget);
    first.setAlpha(170);
    const QColor light = option->palette.color(QPalette::Light);
    const QColor replacements[3] = {first, mergedColors(first, light, 50), light};
    // Entries 1 to 3 of the colour table become the corner colour, its blend with Light, and Light
    // itself; entry 0 keeps its colour. The bound check spares a shorter table, and an image
    // without a colour table is drawn in its own colours.
    for (int i = 1; i <= 3; ++i) {
        if (i < image.colorCount())
            image.setColor(i, replacements[i - 1].rgba());
    }
    // The gap belongs to the step, so each copy needs its two extra pixels to count. With an image
    // 4 high, a rect 20 high takes 20 / 6 = 3 copies, at 0, 6 and 12 from its top, and a rect 5
    // high takes none.
    const int stepY = image.height() + 2;
    const int stepX = image.width() + 2;
    if (orientation != Qt::Vertical) {
        const int n = rect.height() / stepY;
        for (int i = 0; i < n; ++i)
            painter->drawImage(rect.left(), rect.top() + i * stepY, image);
    } else {
        const int n = rect.width() / stepX;
        for (int i = 0; i < n; ++i)
            painter->drawImage(rect.left() + i * stepX, rect.top(), image);
    }
}

// Draws one element and tells the caller whether it was dealt with. An element listed here returns
// true even when its option has the wrong type and nothing is drawn, so false strictly means that
// the element belongs to someone else. The option must not be null, as it is read before the
// switch.
bool ZenfaStyle::drawBarControl(ControlElement element, const QStyleOption* option, QPainter* p,
                                const QWidget* widget, bool fakeDisabled) const
{
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const double s = scaleFactor();
    const bool enabled = option->state & State_Enabled;
    const bool hovered = option->state & State_MouseOver;
    const bool down = option->state & (State_Sunken | State_On);
    // Shared by header outlines, tool-box tabs and plain frames, so these lines keep one colour.
    const QColor border = pal.color(QPalette::Window).darker(178);
    const QColor bevelLight = pal.color(QPalette::Button).lighter(104);

    // Switched as a plain number because the program's own elements lie outside the values named
    // in Qt's enum.
    switch (unsigned(element)) {
    case CE_ScrollBarAddLine:
    case CE_ScrollBarSubLine: {
        const auto* bar = typedOption<QStyleOptionSlider>(option, 1);
        if (!bar)
            return true;
        const QString shape = shapeOf(widget);
        const bool horizontal = bar->orientation == Qt::Horizontal;
        const bool rtl = option->direction == Qt::RightToLeft;
        // Tells whether the button sits at the starting end of the bar. In a right-to-left layout
        // a horizontal bar is mirrored, so its AddLine button is the one at the left and gets
        // arrow direction 0.
        const bool start =
            (element == CE_ScrollBarSubLine && !rtl) || (element == CE_ScrollBarAddLine && rtl);
        const bool over = shape == QLatin1String(ShapeScrollOver);
        QColor arrow = ownColor(SliderArrow, pal.color(QPalette::BrightText));
        // A disabled button keeps the plain arrow colour. An enabled one is lightened by a tenth
        // under the pointer and by a fifth while also pressed.
        if (enabled && hovered)
            arrow = arrow.lighter(down ? 120 : 110);
        QRect box = r;
        // drawRect() with a one-pixel pen paints its right and bottom lines one pixel beyond the
        // rectangle, hence the edges pulled in by 1. The side facing the groove is left or pushed
        // outside r, where the clip cuts it off, so the button has no line towards the groove.
        if (horizontal) {
            if (!start) {
                // Together with the clip this hides the left line: for r starting at 100 it would
                // be painted at 99.
                box.setLeft(r.left() - 1);
                // The over shape gives up one more pixel, which frees the last column for the
                // Window-coloured line drawn below.
                box.setRight(r.right() - 1 - (over ? 1 : 0));
            }
            box.setBottom(r.bottom() - 1);
        } else {
            if (!start) {
                box.setTop(r.top() - 1);
                box.setBottom(r.bottom() - 1 - (over ? 1 : 0));
            }
            box.setRight(r.right() - 1);
        }
        PainterStateSaver saver(p, false);
        if (over && !start) {
            p->setPen(pal.color(QPalette::Window));
            if (horizontal)
                p->drawLine(r.topRight(), r.bottomRight());
            else
                p->drawLine(r.bottomLeft(), r.bottomRight());
        }
        p->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        p->setBrush(pal.brush(QPalette::Window));
        // The clip does part of the drawing here; without it the lines meant to vanish would be
        // painted over the neighbouring parts of the bar.
        p->setClipRect(r);
        p->drawRect(box);
        // Arrow lengths before scaling, smaller for the mini and midi shapes. The products are cut
        // to whole pixels: at scale 1.5 the usual 4 and 2 become 6 and 3, while the midi 3 becomes
        // 4.
        int c = 4;
        int o = 2;
        if (shape == QLatin1String(ShapeScrollMini)) {
            c = 2;
            o = 1;
        } else if (shape == QLatin1String(ShapeScrollMidi)) {
            c = 3;
        }
        const int direction = horizontal ? (start ? 0 : 2) : (start ? 1 : 3);
        p->setPen(arrow);
        drawArrowLines(p, r.center(), int(c * s), int(o * s), direction);
        return true;
    }
    case CE_ScrollBarAddPage:
    case CE_ScrollBarSubPage: {
        const auto* bar = typedOption<QStyleOptionSlider>(option, 1);
        if (!bar)
            return true;
        // Only the two long edges of the groove show. In a horizontal bar the left line lies one
        // pixel before r and the right line one pixel after it, and the clip removes both, so the
        // page areas join the buttons without a seam.
        QRect box = r;
        if (bar->orientation == Qt::Horizontal) {
            box.setLeft(r.left() - 1);
            box.setBottom(r.bottom() - 1);
        } else {
            box.setTop(r.top() - 1);
            box.setRight(r.right() - 1);
        }
        PainterStateSaver saver(p, false);
        p->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        p->setBrush(pal.brush(QPalette::Window));
        p->setClipRect(r);
        p->drawRect(box);
        return true;
    }
    case CE_ScrollBarSlider: {
        const auto* bar = typedOption<QStyleOptionSlider>(option, 1);
        // The slider's rectangle can be empty when there is no room for it, and the lines below
        // would then be drawn around nothing.
        if (!bar || !r.isValid())
            return true;
        const bool horizontal = bar->orientation == Qt::Horizontal;
        PainterStateSaver saver(p, false);
        p->setPen(ownColor(SliderFrame, pal.color(QPalette::Active, QPalette::Mid)));
        QColor face = pal.color(QPalette::Button);
        if (hovered)
            face = face.lighter(down ? 120 : 110);
        p->setBrush(face);
        // Leaves one pixel free on each long side, so the groove's edge lines stay visible beside
        // the slider.
        const QRect box = horizontal ? rectFromEdges(r.left(), r.top() + 1, r.right() - 1, r.bottom() - 2)
                                     : rectFromEdges(r.left() + 1, r.top(), r.right() - 2, r.bottom() - 1);
        p->drawRect(box);
        const QString shape = shapeOf(widget);
        // How far the three grip lines stay away from the slider's long edges before scaling:
        // nothing for the mini shape, 1 for midi, 2 for the others.
        const int f = shape == QLatin1String(ShapeScrollMini)   ? 0
                      : shape == QLatin1String(ShapeScrollMidi) ? 1
                                                                : 2;
        const int g = int(f * s);
        const int t = int(2 * s);
        p->setPen(pal.color(QPalette::Active, QPalette::Midlight));
        if (horizontal) {
            // Three lines around the middle, 2 scaled pixels apart. A box from 10 to 48 has its
            // middle at 30, which at scale 1 gives lines at 28, 30 and 32.
            const int c = (box.left() + box.right()) / 2 + 1;
            for (int x : {c - t, c, c + t})
                p->drawLine(x, box.top() + g + 1, x, box.bottom() - g);
        } else {
            const int c = (box.top() + box.bottom()) / 2 + 1;
            for (int y : {c - t, c, c + t})
                p->drawLine(box.left() + g + 1, y, box.right() - g, y);
        }
        return true;
    }
    case CE_Splitter: {
        // The hover fill is painted first so that the grip stays on top of it.
        if (enabled && hovered)
            p->fillRect(r, ownColor(Splitter1, QColor(255, 255, 255, 128)));
        if (option->state & State_Horizontal) {
            const QRect grip(r.left() + (r.width() - 2) / 2, r.top() + r.height() / 2 - r.height() / 3, 3,
                             r.height() / 3);
            // For this orientation the pattern runs down the rectangle and uses only its height,
            // so the width of 3 does not limit it. A splitter whose third is shorter than one
            // pattern step shows no grip.
            drawToolBarHandlePattern(p, option, grip, Qt::Horizontal, widget);
        } else {
            const QRect grip(r.left() + r.width() / 2 - r.width() / 3, r.top() + (r.height() - 2) / 2,
                             r.width() / 3, 3);
            drawToolBarHandlePattern(p, option, grip, Qt::Vertical, widget);
        }
        return true;
    }
    case CE_SizeGrip: {
        // The order of the tests decides: disabled beats pressed, and pressed beats hovered, as a
        // pressed grip is normally hovered too.
        const char* name = !enabled                            ? "skin/statusbar-resizeico-disabled.png"
                           : (option->state & State_Sunken)    ? "skin/statusbar-resizeico-clicked.png"
                           : (option->state & State_MouseOver) ? "skin/statusbar-resizeico-hover.png"
                                                               : "skin/statusbar-resizeico.png";
        QPixmap pixmap;
        // The skin already comes scaled from loadPixmap(), whereas the upward shift of 5 pixels is
        // the same at each scale. Nothing is drawn when no folder has the image.
        if (loadPixmap(name, &pixmap))
            p->drawPixmap(r.left(), r.top() - 5, pixmap);
        return true;
    }
    case CE_HeaderSection: {
        const auto* header = typedOption<QStyleOptionHeader>(option, 1);
        if (!header)
            return true;
        PainterStateSaver saver(p, false);
        QColor fill = bevelLight;
        QColor inner = bevelLight;
        // A disabled section keeps its raised look even if its state says pressed.
        if (enabled && (option->state & State_Sunken)) {
            fill = pal.color(QPalette::Window).darker(110);
            inner = pal.color(QPalette::Window).darker(114);
        }
        const bool vertical = header->orientation == Qt::Vertical;
        // Horizontal sections with neighbours start their outline one pixel early, on the last
        // column of the section before, so that two sections share one border line and do not draw
        // two side by side.
        const bool shift = !vertical && header->position != QStyleOptionHeader::OnlyOneSection;
        p->setPen(border);
        p->setBrush(Qt::NoBrush);
        // For a section covering 100 to 199 that has neighbours, the border runs from 99 to 199
        // and the fill below from 100 to 198. As an only section, the border starts at 100 and the
        // fill at 101.
        p->drawRect(rectFromEdges(r.left() - (shift ? 1 : 0), r.top() - (vertical ? 1 : 0), r.right() - 1,
                                  r.bottom() - 1));
        p->setPen(inner);
        p->setBrush(fill);
        p->drawRect(rectFromEdges(r.left() + (shift ? 0 : 1), r.top() + (vertical ? 0 : 1), r.right() - 2,
                                  r.bottom() - 2));
        return true;
    }
    case CE_ToolBar: {
        const auto* bar = typedOption<QStyleOptionToolBar>(option, 1);
        // A line width of 0 is the tool bar's request for no frame, and it holds for the shapes
        // below as well.
        if (!bar || bar->lineWidth == 0)
            return true;
        const QString shape = shapeOf(widget);
        // The top bar gets its background from its polish and has no lines.
        if (shape == QLatin1String(ShapeTopBar))
            return true;
        const Qt::ToolBarArea area = bar->toolBarArea;
        if (shape == QLatin1String(ShapeToolBar)) {
            p->save();
            // Edges moved outside r are cut off by this clip, which is how each docking side loses
            // the lines it should not show. save() and restore() keep the clip from reaching later
            // drawing, as the state saver is only created further down.
            p->setClipRect(r);
            QRect box = r;
            if (area == Qt::LeftToolBarArea || area == Qt::RightToolBarArea) {
                box.setTop(r.top() - 1);
                box.setRight(r.right() - 1);
            } else if (area == Qt::TopToolBarArea) {
                // A bar at the top loses the upper dark line and keeps those at the left, right
                // and bottom. At the bottom of the window it is the lower line that falls outside
                // the clip.
                box.setTop(r.top() - 1);
                box.setRight(r.right() - 1);
                box.setBottom(r.bottom() - 1);
            } else if (area == Qt::BottomToolBarArea) {
                box.setRight(r.right() - 1);
            }
            p->setBrush(Qt::NoBrush);
            p->setPen(pal.color(QPalette::Dark));
            p->drawRect(box);
            p->setPen(pal.color(QPalette::Light));
            // The light outline lies one pixel inside the dark one and is drawn after it, so the
            // two read as a bevel.
            p->drawRect(box.adjusted(1, 1, -1, -1));
            p->restore();
            return true;
        }
        PainterStateSaver saver(p, false);
        const QColor light = pal.color(QPalette::Window).lighter(104);
        const QColor corner = cornerColour(option, widget);
        const auto horizontalLine = [&](const QColor& colour, int y) {
            p->setPen(colour);
            p->drawLine(r.left(), y, r.right(), y);
        };
        const auto verticalLine = [&](const QColor& colour, int x) {
            p->setPen(colour);
            p->drawLine(x, r.top(), x, r.bottom());
        };
        using Line = QStyleOptionToolBar::ToolBarPosition;
        const Line position = bar->positionOfLine;
        // The lines depend on the docking side and on whether the bar's line is the innermost, so
        // stacked lines of bars do not double their edges. A bar in none of the four areas gets no
        // lines.
        switch (area) {
        case Qt::TopToolBarArea:
            // The last or only line of bars ends in a two-tone edge. For a bar covering rows 0 to
            // 29 the corner colour is at 28 and the light one at 29, while an earlier line has
            // just the corner colour at 29.
            if (position == QStyleOptionToolBar::End || position == QStyleOptionToolBar::OnlyOne) {
                horizontalLine(light, r.bottom());
                horizontalLine(corner, r.bottom() - 1);
            } else {
                horizontalLine(corner, r.bottom());
            }
            horizontalLine(light, r.top());
            break;
        case Qt::BottomToolBarArea:
            // A middle line has one dark row below and one light row above. The End line draws its
            // dark row at the top and puts the light one just beneath it.
            if (position == QStyleOptionToolBar::Middle) {
                horizontalLine(corner, r.bottom());
                horizontalLine(light, r.top());
            } else if (position == QStyleOptionToolBar::End) {
                horizontalLine(corner, r.bottom());
                horizontalLine(corner, r.top());
                horizontalLine(light, r.top() + 1);
            } else {
                horizontalLine(corner, r.bottom() - 1);
                horizontalLine(light, r.bottom());
                horizontalLine(light, r.top());
            }
            break;
        case Qt::LeftToolBarArea:
            if (position == QStyleOptionToolBar::Middle) {
                verticalLine(light, r.left());
                verticalLine(corner, r.right());
            } else if (position == QStyleOptionToolBar::End) {
                verticalLine(light, r.left());
                verticalLine(corner, r.right() - 1);
                verticalLine(light, r.right());
            } else {
                verticalLine(corner, r.right());
            }
            break;
        case Qt::RightToolBarArea:
            if (position == QStyleOptionToolBar::Middle) {
                verticalLine(corner, r.right());
                verticalLine(light, r.left());
            } else if (position == QStyleOptionToolBar::End) {
                verticalLine(corner, r.right());
                verticalLine(corner, r.left());
                verticalLine(light, r.left() + 1);
            } else if (position == QStyleOptionToolBar::OnlyOne) {
                verticalLine(corner, r.left());
                verticalLine(light, r.left() + 1);
            } else {
                verticalLine(light, r.left());
            }
            break;
        default:
            break;
        }
        return true;
    }
    case CE_ToolBoxTabShape: {
        if (!typedOption<QStyleOptionToolBox>(option, 2))
            return true;
        PainterStateSaver saver(p, false);
        const int w = r.width();
        // The slanted edge falls by this much and is as wide, which makes it a 45 degree line.
        const int d = r.height() - 2;
        QPoint rightMost(r.right(), r.bottom() - 2);
        // A tenth of the width is kept flat at the far end. For a tab of 200 by 24 at the origin,
        // the flat part runs from 199 to 179 on row 21, and the slant then climbs to x = 157 on
        // row 0.
        QPoint rightEdge(r.right() - w / 10, r.bottom() - 2);
        QPoint leftEdge(r.right() - w / 10 - d, r.top());
        QPoint leftMost(r.left(), r.top());
        QPoint step(-1, 0);
        // The same outline mirrored: the points are measured from the left edge, and the step
        // changes sign so that it still leads away from the point just drawn.
        if (option->direction == Qt::RightToLeft) {
            rightMost = QPoint(r.left(), r.bottom() - 2);
            rightEdge = QPoint(r.left() + w / 10, r.bottom() - 2);
            leftEdge = QPoint(r.left() + w / 10 + d, r.top());
            leftMost = QPoint(r.right(), r.top());
            step = QPoint(1, 0);
        }
        const auto edge = [&](const QColor& colour, int dy) {
            const QPoint down(0, dy);
            p->setPen(colour);
            p->drawLine(rightMost + down, rightEdge + down);
            // Starts one pixel past the joint, so the pixel there is not painted twice. In the
            // example above this leaves 178 to 157 over rows 21 to 0, an exact diagonal.
            p->drawLine(rightEdge + step + down, leftEdge + down);
            p->drawLine(leftEdge + step + down, leftMost + down);
        };
        edge(border, 0);
        // The second pass runs one row lower in the Base colour and forms the highlight under the
        // border line.
        edge(pal.color(QPalette::Base), 1);
        return true;
    }
    case CE_ItemViewItem: {
        const auto* item = typedOption<QStyleOptionViewItem>(option, 4);
        // When the option is being shown as enabled, the widget is held back, so that the base
        // drawing has only the option's state to go by and not the widget's.
        const QWidget* target = fakeDisabled ? nullptr : widget;
        if (!item || item->icon.isNull()) {
            QCommonStyle::drawControl(element, option, p, target);
            return true;
        }
        // Selected items show the icon as it is, not tinted by the selection.
        QStyleOptionViewItem copy = *item;
        // The normal image of each size is also entered for the selected mode. This changes only
        // the icon of the copy, since adding a pixmap detaches it from the item's icon. An icon
        // that reports no sizes is drawn unchanged.
        for (const QSize& size : item->icon.availableSizes(QIcon::Normal, QIcon::Off))
            copy.icon.addPixmap(item->icon.pixmap(size, QIcon::Normal, QIcon::Off), QIcon::Selected,
                                QIcon::Off);
        QCommonStyle::drawControl(element, &copy, p, target);
        return true;
    }
    case CE_ShapedFrame: {
        const auto* frame = typedOption<QStyleOptionFrame>(option, 3);
        if (!frame)
            return true;
        // A widget can opt out of scaled line widths by the property "IgnoreScale"; its frame is
        // then measured at 1.0.
        const bool ignoreScale = widget && widget->property("IgnoreScale").toBool();
        const double k = ignoreScale ? 1.0 : s;
        const int lineWidth = frameLineWidth(frame->lineWidth, k, r);
        const int midLineWidth = frameLineWidth(frame->midLineWidth, k, r);
        const bool sunken = option->state & State_Sunken;
        // A frame that is neither sunken nor raised is drawn flat, in the border colour and not
        // with the palette's light and dark shades.
        const bool shadowed = option->state & (State_Sunken | State_Raised);
        switch (frame->frameShape) {
        case QFrame::Box:
            if (shadowed)
                qDrawShadeRect(p, r, pal, sunken, lineWidth, midLineWidth);
            else
                qDrawPlainRect(p, r, border, lineWidth);
            break;
        case QFrame::Panel:
            if (shadowed)
                qDrawShadePanel(p, r, pal, sunken, lineWidth);
            else
                qDrawPlainRect(p, r, border, lineWidth);
            break;
        case QFrame::WinPanel:
            // The shaded Windows panel has a fixed width of two pixels, so the computed line width
            // counts only for the flat version.
            if (shadowed)
                qDrawWinPanel(p, r, pal, sunken);
            else
                qDrawPlainRect(p, r, border, lineWidth);
            break;
        case QFrame::HLine:
        case QFrame::VLine: {
            QPoint p1;
            QPoint p2;
            // Runs through the middle of the rectangle, rounded down: with a top of 10 and a
            // height of 5 a horizontal line lies on row 12.
            if (frame->frameShape == QFrame::HLine) {
                p1 = QPoint(r.left(), r.top() + r.height() / 2);
                p2 = QPoint(r.left() + r.width(), p1.y());
            } else {
                p1 = QPoint(r.left() + r.width() / 2, r.top());
                p2 = QPoint(p1.x(), r.top() + r.height());
            }
            if (shadowed) {
                qDrawShadeLine(p, p1, p2, pal, sunken, lineWidth, midLineWidth);
            } else {
                // The pen is put back by hand, as this case works without a state saver.
                const QPen previous = p->pen();
                p->setPen(QPen(border, lineWidth, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
                p->drawLine(p1, p2);
                p->setPen(previous);
            }
            break;
        }
        // Handed to the widget's own style, which may be another than this one, for instance when
        // a style sheet wraps it. Without a widget the proxy is asked, so an outer style still has
        // its say.
        case QFrame::StyledPanel:
            (widget ? widget->style() : proxy())->drawPrimitive(PE_Frame, option, p, widget);
            break;
        default:
            break;
        }
        return true;
    }
    case CE_ComboBoxLabel: {
        const auto* combo = typedOption<QStyleOptionComboBox>(option, 1);
        if (!combo)
            return true;
        PainterStateSaver saver(p, false);
        // A text or icon too long for the edit field is cut at its edge and does not run under the
        // arrow. The rectangle comes from the proxy, so it matches an outer style that lays the
        // combo box out differently.
        p->setClipRect(proxy()->subControlRect(CC_ComboBox, combo, SC_ComboBoxEditField, widget));
        QCommonStyle::drawControl(element, option, p, widget);
        return true;
    }
    case CE_ZenfaToolPaletteBackground: {
        if (option->version < 1)
            return true;
        // The Active group is named outright, so the background stays the same in an inactive
        // window. It is filled before the handle, which would otherwise be covered.
        p->fillRect(r, pal.color(QPalette::Active, QPalette::Window));
        const auto* background = typedOption<ZenfaToolPaletteBackgroundOption>(option, 1);
        if (background && background->handle) {
            const QRect handle = proxy()->subElementRect(SE_ToolBarHandle, option, widget);
            if (handle.isValid()) {
                // The primitive draws into the rectangle of its option. The copy narrows that to
                // the handle and leaves the caller's option as it was.
                ZenfaToolPaletteBackgroundOption copy = *background;
                copy.rect = handle;
                proxy()->drawPrimitive(PE_IndicatorToolBarHandle, &copy, p, widget);
            }
        }
        return true;
    }
    case CE_ZenfaPanelFrame: {
        if (!widget)
            return true;
        if (const auto* frame = typedOption<QStyleOptionFrame>(option, 3))
            QApplication::style()->drawPrimitive(PE_FrameMenu, frame, p, widget);
        PainterStateSaver saver(p, false);
        // These colours come from the application style through customColor(), whereas ownColor()
        // reads this style's own palette.
        p->setPen(customColor(ComboBoxFrameColor, QColor()));
        p->setBrush(customColor(WindowBase, QColor()));
        // Drawn around the widget and not around r, so the painter must be in the widget's
        // coordinates. The 1 taken off each length keeps the right and bottom lines inside the
        // widget.
        p->drawRect(0, 0, widget->width() - 1, widget->height() - 1);
        return true;
    }
    case CE_ZenfaColorButton: {
        const auto* button = typedOption<ZenfaColorButtonOption>(option, 1);
        if (!button || !widget)
            return true;
        const double scale = uiScale();
        // The pen width is a whole number of pixels, rounded: scale 1.25 gives 1 and 1.5 gives 2.
        const int pw = qRound(scale);
        const QRect swatch = button->swatchRect;
        const bool widgetEnabled = widget->isEnabled();
        QBrush face;
        // The first match wins. A disabled button hides its colour behind the Window brush, and a
        // colour with some opacity is shown as it is. Alpha 0 means that no colour would be
        // visible, so a hatch or the option's checker brush stands in, depending on the look.
        if (!widgetEnabled)
            face = widget->palette().brush(QPalette::Window);
        else if (button->alpha != 0)
            face = QBrush(button->color);
        else if (!button->squareLook)
            face = QBrush(Qt::gray, Qt::DiagCrossPattern);
        else
            face = QBrush(button->checker);
        PainterStateSaver saver(p, true);
        if (!button->squareLook) {
            p->setRenderHint(QPainter::Antialiasing, true);
            const QPen pen(widgetEnabled ? Qt::black : Qt::gray, pw, Qt::SolidLine, Qt::SquareCap,
                           Qt::BevelJoin);
            const double radius = 4 * scale;
            // Half the pen's width: a stroke is centred on its path, so this inset keeps the outer
            // line wholly inside the swatch.
            const double h = pw / 2.0;
            p->setPen(pen);
            p->setBrush(Qt::NoBrush);
            p->drawRoundedRect(QRectF(swatch).adjusted(h, h, -h, -h), radius, radius);
            p->setBrush(face);
            // The pen is still set, so the coloured face gets a thin outline of its own, two
            // pixels inside the outer one.
            p->drawRoundedRect(QRectF(swatch).adjusted(h + 2, h + 2, -h - 2, -h - 2), radius, radius);
            p->setRenderHint(QPainter::Antialiasing, false);
        } else {
            const QPalette& wp = widget->palette();
            // Places the inner ring directly inside the outer one. With a pen of 2 the outer path
            // lies 1 pixel in and the inner path 3, so the strokes touch without overlapping; with
            // a pen of 1 the insets are 0 and 1.
            const int inner = pw + pw / 2;
            p->setBrush(face);
            p->setPen(QPen(wp.color(QPalette::Active, QPalette::Mid), pw, Qt::SolidLine, Qt::SquareCap,
                           Qt::BevelJoin));
            p->drawRect(swatch.adjusted(inner, inner, -inner, -inner));
            p->setBrush(Qt::NoBrush);
            p->setPen(QPen(wp.color(QPalette::Active, QPalette::Midlight), pw, Qt::SolidLine, Qt::SquareCap,
                           Qt::BevelJoin));
            p->drawRect(swatch.adjusted(pw / 2, pw / 2, -pw / 2, -pw / 2));
        }
        if (button->animating) {
            const int d = 2 * pw;
            const QRect dashed = swatch.adjusted(d, d, -d - 1, -d - 1);
            p->setBrush(Qt::NoBrush);
            // A solid white frame goes under the dashes, so the gaps between them stay visible on
            // a dark colour.
            p->setPen(Qt::white);
            p->drawRect(dashed);
            QPen dash = button->dashPen;
            // The option carries the offset: the dashes move only if the caller changes it from
            // one repaint to the next.
            dash.setDashOffset(button->dashOffset);
            p->setPen(dash);
            p->drawRect(dashed);
        }
        return true;
    }
    case CE_ZenfaTabButton: {
        const auto* tab = typedOption<ZenfaTabButtonOption>(option, 1);
        if (!tab || !widget)
            return true;
        const QPalette& wp = widget->palette();
        const int w = widget->width();
        const int h = widget->height();
        PainterStateSaver saver(p, true);
        p->fillRect(r, wp.brush(QPalette::Window));
        const QColor line = ownColor(TabLineHighlight, wp.color(QPalette::Dark));
        if (tab->checked) {
            p->setPen(line);
            // Open at the bottom, so the checked tab runs into the page below. For a button of 80
            // by 24 the line goes from (1, 23) up to row 0, across to x = 78 and down again.
            const QPoint outline[4] = {QPoint(1, h - 1), QPoint(1, 0), QPoint(w - 2, 0),
                                       QPoint(w - 2, h - 1)};
            p->drawPolyline(outline, 4);
            // The two short feet carry the base line from the outline to the button's edges, where
            // it meets the line under the neighbouring tabs.
            p->drawLine(0, h - 1, 1, h - 1);
            p->drawLine(w - 2, h - 1, w - 1, h - 1);
        } else {
            if (tab->dashedOutline) {
                p->setPen(QPen(Qt::gray, 1, Qt::DashLine));
                const QPoint outline[4] = {QPoint(1, h - 1), QPoint(1, 1), QPoint(w - 2, 1),
                                           QPoint(w - 2, h - 1)};
                p->drawPolyline(outline, 4);
            }
            // The base line is drawn after the dashed outline, so it covers the lower ends of the
            // dashes.
            p->setPen(line);
            p->drawLine(0, h - 1, w, h - 1);
        }
        QFont font = tab->font;
        // 75 and 50 are Qt 5's bold and normal font weights, so the checked tab stands out by its
        // text as well.
        font.setWeight(tab->checked ? 75 : 50);
        p->setFont(font);
        QApplication::style()->drawItemText(p, r, Qt::AlignCenter, wp, tab->enabled, tab->text,
                                            QPalette::ButtonText);
        return true;
    }
    case CE_ZenfaColorWidget: {
        const auto* swatch = typedOption<ZenfaColorSwatchOption>(option, 1);
        if (!swatch)
            return true;
        QColor c = swatch->color;
        if (!swatch->colorEnabled) {
            // The colour becomes the grey of the same lightness, and its alpha is kept, so a
            // translucent swatch stays translucent when disabled.
            const int grey = qGray(c.rgb());
            c = QColor(grey, grey, grey, c.alpha());
        }
        // A border wider than half the swatch would turn its inner rectangle inside out.
        const int b = std::clamp(swatch->borderWidth, 0, std::max(0, std::min(r.width(), r.height()) / 2));
        const int h = b / 2;
        const int radius = std::max(0, swatch->radius);
        PainterStateSaver saver(p, true);
        // Without a border the whole rectangle is filled, with square corners whatever the radius
        // says.
        if (b == 0) {
            p->fillRect(r, c);
            return true;
        }
        if (radius == 0) {
            QPen pen(swatch->borderColor, b, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin);
            p->setBrush(Qt::NoBrush);
            // The raised look splits the border in two tones, one for the top and left, the other
            // for the right and bottom.
            if (swatch->raisedLook) {
                pen.setColor(customColor(ColorPalette1, QColor(0, 0, 0, 100)));
                p->setPen(pen);
                // The four lines share no end point: this one stops a pixel short of the right
                // side, whose line takes that corner. With a one-pixel border the translucent
                // fallback colours are therefore not laid over each other in the corners.
                p->drawLine(r.left() + h, r.top() + h, r.right() - h - 1, r.top() + h);
                p->drawLine(r.left() + h, r.top() + h + 1, r.left() + h, r.bottom() - h - 1);
                pen.setColor(customColor(ColorPalette2, QColor(255, 255, 255, 155)));
                p->setPen(pen);
                p->drawLine(r.right() - h, r.top() + h, r.right() - h, r.bottom() - h);
                p->drawLine(r.left() + h, r.bottom() - h, r.right() - h - 1, r.bottom() - h);
            } else {
                p->setPen(pen);
                p->drawRect(rectFromEdges(r.left() + h, r.top() + h, r.right() - h - 1, r.bottom() - h - 1));
            }
            QRect inner = r.adjusted(b, b, -b, -b);
            // The inner frame is a one-pixel ring in the Window colour between border and colour.
            // The area left for the colour shrinks by the same pixel, so the fill does not cover
            // the ring.
            if (swatch->innerFrame) {
                p->setPen(pal.color(QPalette::Window));
                p->drawRect(rectFromEdges(inner.left(), inner.top(), inner.right() - 1, inner.bottom() - 1));
                inner.adjust(1, 1, -1, -1);
            }
            // A fully transparent colour leaves the middle as it was, so whatever lies beneath
            // shows through.
            if (c.alpha() != 0)
                p->fillRect(inner, c);
            return true;
        }
        p->setRenderHint(QPainter::Antialiasing, true);
        QBrush borderBrush(swatch->borderColor);
        if (swatch->raisedLook) {
            // A thin line inside the raised border, meant to show at the top and bottom only: its
            // left and right sides lie on the border's innermost column and are covered when the
            // border is stroked below.
            p->setPen(customColor(ColorPaletteInnerFrame, QColor(217, 217, 217)));
            // The colour must be filled once only, or a translucent one would come out too strong.
            // It is filled here for a raised swatch without inner frame, with the border for a
            // flat one, and in the last step whenever there is an inner frame.
            p->setBrush(swatch->innerFrame ? QBrush(Qt::NoBrush) : QBrush(c));
            p->drawRoundedRect(
                QRectF(r.left() + b - 0.5, r.top() + b + 0.5, r.width() - 2 * b + 1, r.height() - 2 * b - 1),
                radius, radius);
            QLinearGradient gradient(0, r.top(), 0, r.top() + r.height());
            // The shading at each end is as long as the corner radius: a radius of 5 on a height
            // of 20 puts the middle stops at 0.25 and 0.75. The limit of 0.5 stops them from
            // crossing when the radius exceeds half the height, and a height of 0 avoids the
            // division.
            const double edge = r.height() > 0 ? std::min(0.5, double(radius) / r.height()) : 0.0;
            const QColor middle = customColor(ColorPaletteGradient1, QColor(185, 185, 185));
            gradient.setColorAt(0, customColor(ColorPaletteGradient0, QColor(119, 119, 119)));
            gradient.setColorAt(edge, middle);
            gradient.setColorAt(1 - edge, middle);
            gradient.setColorAt(1, customColor(ColorPaletteGradient2, Qt::white));
            borderBrush = QBrush(gradient);
        }
        p->setPen(QPen(borderBrush, b, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
        p->setBrush(swatch->raisedLook || swatch->innerFrame ? QBrush(Qt::NoBrush) : QBrush(c));
        // The path runs along the middle of the border, so the stroke fills exactly the outermost
        // b pixels of r and leaves nothing outside it.
        const double half = b / 2.0;
        p->drawRoundedRect(QRectF(r).adjusted(half, half, -half, -half), radius, radius);
        if (swatch->innerFrame) {
            QRect inner = r.adjusted(b, b, -b, -b);
            // One row less at the top and bottom, so that the thin line drawn for the raised look
            // is not covered.
            if (swatch->raisedLook)
                inner.adjust(0, 1, 0, -1);
            p->setBrush(c);
            p->setPen(customColor(ColorPaletteDelimiter, Qt::white));
            p->drawRoundedRect(
                QRectF(inner.left() + 0.5, inner.top() + 0.5, inner.width() - 1, inner.height() - 1), radius,
                radius);
        }
        return true;
    }
    case CE_ZenfaCustom6: {
        const auto* marker = typedOption<ZenfaCustom6Option>(option, 1);
        if (!marker)
            return true;
        PainterStateSaver saver(p, false);
        p->setPen(customColor(ColorWidget2Pen, QColor(200, 0, 0)));
        const int i = marker->inset;
        // A positive inset moves the outline inwards on all sides: 40 by 20 with an inset of 2
        // gives a rectangle of 37 by 15 that starts 1.5 to the right and 2.5 down. The sums are
        // done in doubles, so a huge inset cannot overflow an int. No brush is set, so the
        // painter's present one fills the shape.
        p->drawRoundedRect(QRectF(r.left() + i - 0.5, r.top() + i + 0.5, double(r.width()) - 2.0 * i + 1,
                                  double(r.height()) - 2.0 * i - 1),
                           marker->radius, marker->radius);
        return true;
    }
    default:
        // Nothing has been painted or changed on the painter at this point, so the caller can go
        // on with its own drawing.
        return false;
    }
}

} // namespace Zenfa::Style
