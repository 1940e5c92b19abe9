// ModernStyle's primitive elements: flat frames and rounded panels, push and tool button panels,
// the check box and radio skins, tool-bar lines, the status bar, and the program's own small
// elements; with the rounded shaded panel and the lightened arrow pixmap that its other drawing
// shares.

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/FakeDisabledGuard.h"
#include "styles/ModernStyle.h"
#include "styles/OptionHelpers.h"
#include "styles/PainterStateSaver.h"
#include "styles/ShapeNames.h"
#include "styles/StyleDrawing.h"
#include "styles/StyleElements.h"
#include "styles/StyleIcons.h"

#include <QApplication>
#include <QFrame>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QLoggingCategory>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>
#include <qdrawutil.h>

#include <algorithm>
#include <cmath>

namespace Zenfa::Style {

namespace {

// The edges are inclusive, so edges(0, 0, 8, 8) is 9 wide. QPainter::drawRect with a one-pixel pen
// then covers 10 pixels, which is why callers take one more off the right and bottom.
QRect edges(int left, int top, int right, int bottom)
{
    return rectFromEdges(left, top, right, bottom);
}

// The square cap carries a line half its width past both ends, so the straight edges of a panel
// overlap the arcs they meet and leave no gap.
QPen solidPen(const QColor& colour, double width, Qt::PenJoinStyle join)
{
    return QPen(QBrush(colour), width, Qt::SolidLine, Qt::SquareCap, join);
}

// These are the shapes PE_Frame hands to qDrawStylePanel. Two of them also bring a fill, while
// ShapeRoundedBox is an outline only.
bool isRoundedShape(const QString& shape)
{
    return shape == QLatin1String(ShapeRoundedBox) || shape == QLatin1String(ShapeRoundedFill) ||
           shape == QLatin1String(ShapeRoundedFillBack);
}

} // namespace

// Draws a panel whose border lies wholly inside rect. A radius of exactly 0 goes to the toolkit's
// square panels; any other radius is drawn here from lines and arcs. A shadow that is neither
// Raised nor Sunken gives a plain Midlight outline. A null fill leaves the interior untouched, and
// the painter's pen, brush and render hints come back as they were.
void ModernStyle::qDrawStylePanel(QPainter* painter, const QRect& rect, const QPalette& palette, int shadow,
                                  int lineWidth, const QBrush* fill, double radius)
{
    if (!painter || rect.width() == 0 || rect.height() == 0)
        return;
    const bool raised = shadow == QFrame::Raised;
    const bool sunken = shadow == QFrame::Sunken;
    // Beyond the larger side the lines cover the panel anyway; the toolkit's panels loop once per
    // pixel of width.
    lineWidth = std::min(lineWidth, std::max(rect.width(), rect.height()));
    if (radius == 0) {
        if (raised || sunken)
            qDrawShadePanel(painter, rect, palette, sunken, lineWidth, fill);
        else
            qDrawPlainRect(painter, rect, palette.color(QPalette::Midlight), lineWidth, fill);
        return;
    }
    if (rect.width() < 0 || rect.height() < 0 || lineWidth < 0)
        qWarning("qDrawStylePanel: Invalid parameters");

    // On a scaled device the work is done in device pixels, so that edges and line width are whole
    // pixels. With a ratio of 1.5, a line width of 1 becomes 2 and a rectangle 10 wide becomes 15.
    // The save here is paired with the restore at the end, which depends on the same deviceScaled
    // flag.
    QRect r = rect;
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const bool deviceScaled = !qFuzzyCompare(ratio, 1.0);
    if (deviceScaled) {
        painter->save();
        painter->scale(1.0 / ratio, 1.0 / ratio);
        lineWidth = qRound(ratio * lineWidth);
        r = QRect(qRound(r.x() * ratio), qRound(r.y() * ratio), qRound(r.width() * ratio),
                  qRound(r.height() * ratio));
    }

    const QPen pen = painter->pen();
    const QBrush brush = painter->brush();
    const QPainter::RenderHints hints = painter->renderHints();
    painter->setRenderHint(QPainter::Antialiasing, true);
    const double lw = lineWidth;
    // A stroke is centred on its path, so the path moves in by half the line width. For lw 2 and r
    // of 20 by 10 at the origin, R is 18 by 8 at (1, 1), and the stroke reaches exactly to r's
    // edges.
    const QRectF R(r.x() + lw / 2, r.y() + lw / 2, r.width() - lw, r.height() - lw);
    painter->setBrush(fill ? *fill : QBrush(Qt::NoBrush));

    if (!raised && !sunken) {
        painter->setPen(solidPen(palette.color(QPalette::Midlight), lw, Qt::BevelJoin));
        painter->drawRoundedRect(R, radius, radius);
    } else {
        // A raised panel is lit from the top left and a sunken one is the reverse, so only the two
        // colours swap and the geometry below serves both.
        const QColor top = palette.color(raised ? QPalette::Light : QPalette::Dark);
        const QColor bottom = palette.color(raised ? QPalette::Dark : QPalette::Light);
        // The fill goes down first because the shaded edges are then stroked along the same
        // outline, over the default pen's line. Drawn later, it would cover their inner half.
        if (fill) {
            painter->setPen(QPen());
            painter->drawRoundedRect(R, radius, radius);
            painter->setBrush(Qt::NoBrush);
        }
        // The straight edges stop k short of each corner and the arcs, cut from squares of side D,
        // take over there. With radius 6, k is 6 and D is 12.
        const double k = std::trunc(radius);
        const double D = 2 * radius;
        const double right = R.x() + R.width();
        const double low = R.y() + R.height();
        painter->setPen(solidPen(top, lw, Qt::BevelJoin));
        painter->drawLine(QPointF(R.x() + k, R.y()), QPointF(right - k, R.y()));
        painter->drawLine(QPointF(R.x(), R.y() + k), QPointF(R.x(), low - k));
        // drawArc counts in sixteenths of a degree, counter-clockwise from three o'clock. Starting
        // at 90 and sweeping 90 gives the top left corner; the bottom right one below starts at
        // -90.
        painter->drawArc(QRectF(R.x(), R.y(), D, D), 90 * 16, 90 * 16);
        painter->setPen(solidPen(bottom, lw, Qt::BevelJoin));
        painter->drawLine(QPointF(R.x() + k, low), QPointF(right - k, low));
        painter->drawLine(QPointF(right, R.y() + k), QPointF(right, low - k));
        painter->drawArc(QRectF(right - D, low - D, D, D), -90 * 16, 90 * 16);
        // The two corners where the light edge turns into the dark one change colour along the arc.
        const auto blendedArc = [&](const QRectF& square, int start, QPointF from, QPointF to) {
            // The gradient runs between the two ends of the arc, so "from" has to be the end that
            // meets an edge in the top colour and "to" the end that meets one in the bottom
            // colour. Swapped points would show a hard colour change at both joins.
            QLinearGradient gradient(from, to);
            gradient.setColorAt(0, top);
            gradient.setColorAt(1, bottom);
            painter->setPen(QPen(QBrush(gradient), lw, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
            painter->drawArc(square, start * 16, 90 * 16);
        };
        blendedArc(QRectF(right - D, R.y(), D, D), 0, QPointF(right - k, R.y()), QPointF(right, R.y() + k));
        blendedArc(QRectF(R.x(), low - D, D, D), 180, QPointF(R.x(), low - k), QPointF(R.x() + k, low));
    }

    // setRenderHints only touches the flags it is given, so all current hints are cleared first
    // and the remembered ones set again. Setting the old ones alone would leave antialiasing on
    // for a caller that had it off.
    painter->setRenderHints(painter->renderHints(), false);
    painter->setRenderHints(hints, true);
    painter->setPen(pen);
    painter->setBrush(brush);
    if (deviceScaled)
        painter->restore();
}

// Draws the pixmap at path centred on (cx, cy), with each pixel passed through QColor::lighter.
// The factor is a percentage: 100 keeps the colours, and 150 turns a grey of 128 into 192. If the
// pixmap can't be loaded, nothing is drawn.
void ModernStyle::drawLightenedPixmap(QPainter* painter, const QString& path, int factor, double cx,
                                      double cy)
{
    if (!painter)
        return;
    QPixmap pixmap;
    if (!QPixmapCache::find(path, &pixmap)) {
        if (!loadScaledPixmap(pixmap, path, false))
            return;
        // The pixmap is cached under its path with its own colours, before lightening, so calls
        // with different factors can share the entry. The lightened image is made anew on each
        // call.
        QPixmapCache::insert(path, pixmap);
    }
    const QPoint at(qRound(cx - pixmap.width() / 2.0), qRound(cy - pixmap.height() / 2.0));
    // ARGB32 holds one unpremultiplied 32-bit value per pixel. The loop relies on both: it reads
    // scan lines as QRgb, and lighter needs the true colour, not one already multiplied by its
    // alpha.
    QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32);
    // Runs of one colour (the arrows are mostly one ink and clear ground) are lightened once.
    QRgb lastIn = 0;
    // The starting pair is already consistent, transparent black with its own lightened value, so
    // an image that begins with clear pixels needs no special first step.
    QRgb lastOut = QColor::fromRgba(0).lighter(factor).rgba();
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            if (line[x] != lastIn) {
                lastIn = line[x];
                // lighter leaves the alpha as it is, so the soft edges of the arrow stay soft.
                lastOut = QColor::fromRgba(lastIn).lighter(factor).rgba();
            }
            line[x] = lastOut;
        }
    }
    painter->drawImage(at, image);
}

// Picks the drawing by element and returns from within each case. An option of the wrong type or
// too low a version makes most cases that need a special type draw nothing, and elements not
// handled here go to ZenfaStyle. Colours come partly from the option's palette and partly from the
// style's own colour roles, and many sizes are multiplied by s.
void ModernStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                                const QWidget* widget) const
{
    if (!option || !painter)
        return;
    // Built before the state and palette are read below, and alive until the function returns, so
    // every case draws within it.
    const FakeDisabledGuard fakeDisabled(option, widget);

    QPainter* p = painter;
    const QRect r = option->rect;
    const QPalette& pal = option->palette;
    const double s = scaleFactor();
    const State state = option->state;
    const bool enabled = state & State_Enabled;
    const bool focus = state & State_HasFocus;
    const QColor midlight = pal.color(QPalette::Midlight);
    // Taken from the Active group whatever group the option's palette is set to, so lines in this
    // colour look the same in an inactive or disabled widget.
    const QColor activeMidlight = pal.color(QPalette::Active, QPalette::Midlight);

    // The cast lets the program's own PE_Zenfa values stand as cases beside the toolkit's
    // enumerators.
    switch (unsigned(element)) {
    case PE_Frame: {
        const auto* frame = typedOption<QStyleOptionFrame>(option, 3);
        if (!frame || frame->lineWidth < 1)
            return;
        const int lw = frameLineWidth(frame->lineWidth, s, r);
        const QString shape = shapeOf(widget);
        // This light form doesn't put back render hints, so a case that turns antialiasing on has
        // to see to the hints itself. qDrawStylePanel does so for the rounded frames here.
        PainterStateSaver saver(p, false);
        if (!isRoundedShape(shape)) {
            qDrawPlainRect(p, r, midlight, lw, nullptr);
            return;
        }
        // Sunken is tested first, so it wins when both flags are set. The plain rectangle above
        // ignores both.
        const int shadow = (state & State_Sunken)   ? QFrame::Sunken
                           : (state & State_Raised) ? QFrame::Raised
                                                    : QFrame::Plain;
        // fill points at this local brush, so the brush has to be declared outside the branches to
        // live until the panel is drawn. For ShapeRoundedBox the pointer stays null and the
        // interior is left alone.
        QBrush brush;
        const QBrush* fill = nullptr;
        if (shape == QLatin1String(ShapeRoundedFill)) {
            brush = pal.brush(QPalette::Midlight);
            fill = &brush;
        } else if (shape == QLatin1String(ShapeRoundedFillBack)) {
            brush = pal.brush(QPalette::Window);
            fill = &brush;
        }
        // The corner radius follows the scale and is rounded: at 1.25 it is 7.5, which becomes 8.
        qDrawStylePanel(p, r, pal, shadow, lw, fill, qRound(6 * s));
        return;
    }
    case PE_FrameDockWidget:
        // The classic style's frame: the Active Midlight rectangle one pixel inside.
        ZenfaStyle::drawPrimitive(element, option, p, widget);
        return;
    case PE_FrameLineEdit: {
        if (!typedOption<QStyleOptionFrame>(option, 3))
            return;
        PainterStateSaver saver(p, false);
        p->setBrush(pal.brush(QPalette::Base));
        if (propertyFlag(widget, "qlineEditModernStyle")) {
            const QPainter::RenderHints hints = p->renderHints();
            p->setRenderHint(QPainter::Antialiasing, true);
            p->setPen(solidPen(ownColor(focus ? OnKeyBoardFocusColor : ComboBoxFrameColor, QColor()),
                               focus ? 2.0 : 1.0, Qt::BevelJoin));
            // The focus pen is 2 wide and centred on its path, so moving the box in by 1 keeps the
            // whole ring inside r.
            const QRect box = focus ? r.adjusted(1, 1, -1, -1) : r;
            p->drawRoundedRect(QRectF(box.x(), box.y(), box.width(), box.height()), 4, 4);
            p->setRenderHint(QPainter::Antialiasing, hints.testFlag(QPainter::Antialiasing));
        } else {
            // Here the inset is half the pen in both states. For r of 20 by 10 at the origin, the
            // unfocused rectangle is 19 by 9 at (0.5, 0.5).
            const double w = focus ? 2.0 : 1.0;
            p->setPen(solidPen(focus ? ownColor(OnKeyBoardFocusColor, QColor()) : activeMidlight, w,
                               Qt::MiterJoin));
            p->drawRect(QRectF(r.x() + w / 2, r.y() + w / 2, r.width() - w, r.height() - w));
        }
        return;
    }
    case PE_FrameMenu: {
        PainterStateSaver saver(p, false);
        p->setPen(midlight);
        p->setBrush(Qt::NoBrush);
        // drawRect's one-pixel line falls one pixel beyond the given width and height. For r from
        // 0 to 9 the rectangle ends at 8 and its line lands on 9, the last pixel of r.
        p->drawRect(edges(r.left(), r.top(), r.right() - 1, r.bottom() - 1));
        return;
    }
    case PE_FrameTabWidget: {
        const auto* frame = typedOption<QStyleOptionTabWidgetFrame>(option, 2);
        if (!frame)
            return;
        // A full save, because the background brush set below is not among the things
        // PainterStateSaver's light form puts back.
        p->save();
        QRect box = r;
        if (widget)
            box = box.marginsRemoved(widget->contentsMargins());
        p->fillRect(box, pal.brush(QPalette::Window));
        p->setPen(midlight);
        p->setBrush(Qt::NoBrush);
        p->setBackground(pal.brush(QPalette::Window));
        const auto top = [&] { p->drawLine(box.topLeft(), box.topRight()); };
        const auto bottom = [&] { p->drawLine(box.bottomLeft(), box.bottomRight()); };
        const auto left = [&] { p->drawLine(box.topLeft(), box.bottomLeft()); };
        const auto right = [&] { p->drawLine(box.topRight(), box.bottomRight()); };
        const QString shape = shapeOf(widget);
        // These shapes draw a line only on the side the tabs sit on, for instance the top for
        // north tabs. ShapeBorderOver adds the opposite side. They are tested before the property
        // flags, so a shape outranks a flag, and among the flags the first one set wins.
        if (shape == QLatin1String(ShapeBorderNone) || shape == QLatin1String(ShapeBorderOver) ||
            shape == QLatin1String(ShapeScrollOver)) {
            const bool both = shape == QLatin1String(ShapeBorderOver);
            switch (frame->shape) {
            case QTabBar::RoundedNorth:
            case QTabBar::TriangularNorth:
                top();
                if (both)
                    bottom();
                break;
            case QTabBar::RoundedSouth:
            case QTabBar::TriangularSouth:
                bottom();
                if (both)
                    top();
                break;
            case QTabBar::RoundedWest:
            case QTabBar::TriangularWest:
                left();
                if (both)
                    right();
                break;
            case QTabBar::RoundedEast:
            case QTabBar::TriangularEast:
                right();
                if (both)
                    left();
                break;
            default:
                break;
            }
        } else if (propertyFlag(widget, "rawDialogTabs")) {
            top();
            bottom();
        } else if (propertyFlag(widget, "rawDialogTabsIns")) {
            top();
        } else if (propertyFlag(widget, "offsetLeftTabBorder")) {
            // Only the left edge moves, one pixel outside the box. For a box from 0 to 9 the line
            // runs from -1 to 9, while the plain rectangle below runs from 0 to 9.
            p->drawRect(edges(box.left() - 1, box.top(), box.right() - 1, box.bottom() - 1));
        } else {
            p->drawRect(edges(box.left(), box.top(), box.right() - 1, box.bottom() - 1));
        }
        p->restore();
        return;
    }
    case PE_PanelButtonCommand: {
        if (!typedOption<QStyleOptionButton>(option, 1))
            return;
        // A disabled button keeps these two roles, even under the mouse or when checked.
        int fillRole = ButtonNormalColor;
        int borderRole = ComboBoxFrameColor;
        if (enabled) {
            // Hover wins over On, On over Sunken.
            if (state & State_MouseOver)
                fillRole = borderRole = ButtonHoveredColor;
            else if (state & State_On)
                fillRole = borderRole = ButtonCheckedColor;
            else if (state & State_Sunken)
                fillRole = borderRole = ButtonClickedColor;
        }
        QColor border = ownColor(borderRole, QColor());
        // The border is a whole number of pixels, 1 at a scale of 1.25 and 2 at 1.5. Focus
        // replaces it with a fixed width of 2 and its own colour but keeps the fill, so hover and
        // checked still show on a focused button.
        double w = qRound(1 * s);
        if (focus) {
            border = ownColor(OnKeyBoardFocusColor, QColor());
            w = 2.0;
        }
        PainterStateSaver saver(p, false);
        const QPainter::RenderHints hints = p->renderHints();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setPen(solidPen(border, w, Qt::BevelJoin));
        p->setBrush(ownColor(fillRole, QColor()));
        const QRectF shape(r.x() + w / 2, r.y() + w / 2, r.width() - w, r.height() - w);
        if (propertyFlag(widget, "RectangularPushButton"))
            p->drawRect(shape);
        else
            p->drawRoundedRect(shape, 4 * s, 4 * s);
        p->setRenderHint(QPainter::Antialiasing, hints.testFlag(QPainter::Antialiasing));
        return;
    }
    case PE_PanelButtonTool: {
        QString shape = shapeOf(widget);
        // A button without a shape of its own takes its parent's, so setting the shape on a
        // container is enough for the buttons directly in it.
        if (shape.isEmpty() && widget)
            shape = shapeOf(widget->parentWidget());
        // Truncated, not rounded, so the inset stays 1 until the scale reaches 2.
        const int pw = int(1 * s);
        const bool on = state & State_On;
        PainterStateSaver saver(p, false);
        if (shape == QLatin1String(ShapeToolButton) || shape == QLatin1String(ShapeNone)) {
            const QColor hi = ownColor(ToolButtonHighlight, pal.color(QPalette::Dark));
            // The states add up: a button that is on, pressed and hovered passes 80 - 15 - 10 = 55
            // to mergedColors, and an idle one passes 100.
            int share = on ? 80 : 100;
            if (state & State_Sunken)
                share -= 15;
            if (state & State_MouseOver)
                share -= 10;
            p->setPen(activeMidlight);
            p->setBrush(mergedColors(ownColor(ButtonNormalColor, QColor()), hi, share));
            p->drawRect(edges(r.left() + pw, r.top() + pw, r.right() - pw - 1, r.bottom() - pw - 1));
            return;
        }
        const bool rectangular = propertyFlag(widget, "RectangularPushButton");
        // On counts even for a disabled button, but hover only for an enabled one. With neither,
        // the button is a flat fill.
        if (!(enabled && (state & State_MouseOver)) && !on) {
            p->fillRect(r, ownColor(ButtonNormalColor, QColor()));
        } else {
            const QColor c1 = ownColor(ToolButtonHighlight, QColor());
            const QColor c2 = ownColor(TooLButtonBorder, pal.color(QPalette::Dark));
            // A checked button is painted in two layers: first the full area in c2, then the inset
            // face that it shares with the hovered state. What remains of c2 around the face is
            // its border, so this part has to come first.
            if (on) {
                p->setPen(c2);
                p->setBrush(c1);
                p->setRenderHint(QPainter::Antialiasing, true);
                if (rectangular) {
                    p->fillRect(r, c2);
                    p->drawRect(r);
                    p->drawRect(edges(r.left() + pw, r.top() + pw, r.right() - pw, r.bottom() - pw));
                } else {
                    QPainterPath ring;
                    ring.addRoundedRect(QRectF(r.x(), r.y(), r.width(), r.height()), 4, 4);
                    p->fillPath(ring, c2);
                    p->drawPath(ring);
                    p->drawRoundedRect(
                        edges(r.left() + pw, r.top() + pw, r.right() - pw - 1, r.bottom() - pw - 1), 4, 4);
                }
                p->setRenderHint(QPainter::Antialiasing, false);
            }
            p->setRenderHint(QPainter::Antialiasing, true);
            p->setPen(c1);
            if (rectangular) {
                const QRect face = edges(r.left() + pw, r.top() + pw, r.right() - pw, r.bottom() - pw);
                p->fillRect(face, c1);
                p->drawRect(face);
            } else {
                QPainterPath face;
                face.addRoundedRect(
                    QRectF(r.x() + pw, r.y() + pw, r.width() - 1 - 2 * pw, r.height() - 1 - 2 * pw), 4, 4);
                p->fillPath(face, c1);
                p->drawPath(face);
            }
            p->setRenderHint(QPainter::Antialiasing, false);
        }
        // Adds an outline to buttons that are neither checked nor auto-raised. The two tool-bar
        // shapes go without it.
        if (shape != QLatin1String(ShapeToolType) && shape != QLatin1String(ShapeToolBar) && !on &&
            !(state & State_AutoRaise)) {
            QPen pen(pal.color(enabled ? QPalette::Active : QPalette::Disabled, QPalette::Midlight));
            // Asked through proxy(), so that a proxy style's own frame width is honoured.
            const int fw = proxy()->pixelMetric(PM_DefaultFrameWidth, option, widget);
            if (fw >= 2) {
                pen.setWidth(fw / 2);
                pen.setJoinStyle(Qt::MiterJoin);
            }
            p->setPen(pen);
            p->setBrush(Qt::NoBrush);
            // These insets keep the outline within r. For a frame width of 4 the pen is 2 wide and
            // every side moves in by 1; for 2 the pen is 1 wide, the left and top stay put, and
            // the right and bottom move in by 1.
            const int in = (fw / 2 + 1) / 2;
            p->drawRect(edges(r.left() + fw / 4, r.top() + fw / 4, r.right() - in, r.bottom() - in));
        }
        return;
    }
    case PE_IndicatorCheckBox:
    case PE_IndicatorRadioButton: {
        const bool radio = element == PE_IndicatorRadioButton;
        PainterStateSaver saver(p, false);
        QPixmap skin;
        // A skin that fails to load is skipped, but the focus mark is still drawn. The skin is
        // placed at r's top left in its own size, not stretched to r.
        const bool loaded = loadPixmap(radio ? radioButtonSkin(state) : checkBoxSkin(state), &skin);
        if (!focus) {
            if (loaded)
                p->drawPixmap(r.topLeft(), skin);
            return;
        }
        if (!radio) {
            if (loaded)
                p->drawPixmap(r.topLeft(), skin);
            p->setPen(QPen(QBrush(ownColor(OnKeyBoardFocusColor, QColor())), 2.0, Qt::SolidLine, Qt::RoundCap,
                           Qt::RoundJoin));
            p->setBrush(Qt::NoBrush);
            p->drawRect(r.adjusted(1, 1, -1, -1));
            return;
        }
        // The focused radio skin sits one pixel further right, in step with the rings below, which
        // also start at r.x() + 1.
        if (loaded)
            p->drawPixmap(r.topLeft() + QPoint(1, 0), skin);
        const QPainter::RenderHints hints = p->renderHints();
        p->setRenderHint(QPainter::Antialiasing, true);
        p->setBrush(Qt::NoBrush);
        // A wide ring in the window colour first covers the outer part of the skin, and the
        // thinner focus ring goes on top. In the other order the focus ring would be partly
        // painted over.
        p->setPen(solidPen(pal.color(QPalette::Window), 3.0, Qt::BevelJoin));
        p->drawEllipse(QRectF(r.x() + 1, r.y() + 1, r.width() - 2, r.height() - 2));
        p->setPen(solidPen(ownColor(OnKeyBoardFocusColor, QColor()), 1.75, Qt::BevelJoin));
        p->drawEllipse(QRectF(r.x() + 1, r.y(), r.width() - 1, r.height() - 1));
        p->setRenderHint(QPainter::Antialiasing, hints.testFlag(QPainter::Antialiasing));
        return;
    }
    case PE_IndicatorToolBarHandle:
        if (option->version < 1)
            return;
        p->setPen(customColor(ActiveTabHeaderColor, QColor()));
        // A horizontal tool bar gets an upright line at the handle's right edge, a vertical one a
        // level line along the bottom.
        if (state & State_Horizontal)
            p->drawLine(r.right(), r.top(), r.right(), r.bottom());
        else
            p->drawLine(r.left(), r.bottom(), r.right(), r.bottom());
        return;
    case PE_IndicatorToolBarSeparator: {
        PainterStateSaver saver(p, false);
        p->setPen(ownColor(MenuAndComboboxSplittersColor, QColor()));
        // The two lines lie on opposite edges of r, so they touch only when r is 2 pixels thick.
        // Each stops short of the ends: for a length of 10, it runs from 1 to 7.
        if (!(state & State_Horizontal)) {
            p->drawLine(r.left() + 1, r.top(), r.right() - 2, r.top());
            p->setPen(pal.color(QPalette::Base));
            p->drawLine(r.left() + 1, r.bottom(), r.right() - 2, r.bottom());
        } else {
            p->drawLine(r.left(), r.top() + 1, r.left(), r.bottom() - 2);
            p->setPen(pal.color(QPalette::Base));
            p->drawLine(r.right(), r.top() + 1, r.right(), r.bottom() - 2);
        }
        return;
    }
    case PE_PanelStatusBar: {
        PainterStateSaver saver(p, false);
        // The brush comes from the application's palette, not the option's, so a palette set on
        // the status bar alone doesn't change its background.
        p->fillRect(r, QGuiApplication::palette().brush(QPalette::Window));
        p->setPen(activeMidlight);
        p->drawLine(r.topLeft(), r.topRight());
        return;
    }
    case PE_ZenfaItemBackground:
        if (typedOption<QStyleOptionViewItem>(option, 4))
            p->fillRect(r, customColor(BrushPresetUncheckedColor, QColor()));
        return;
    case PE_ZenfaNewsItemFrame: {
        if (!typedOption<QStyleOptionFrame>(option, 3))
            return;
        const QColor colour = ownColor(NotificationsNewsItemBackgroundColor, QColor());
        p->setRenderHint(QPainter::Antialiasing, true);
        // Pen and brush share one colour, so the outline merges with the fill. The radius of 12
        // doesn't follow the scale.
        p->setPen(colour);
        p->setBrush(colour);
        p->drawRoundedRect(QRectF(r), 12, 12);
        p->setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    case PE_ZenfaToolOutline: {
        if (!typedOption<QStyleOptionToolButton>(option, 1))
            return;
        p->setBrush(Qt::NoBrush);
        p->setPen(customColor(ComboBoxFrameColor, QColor()));
        p->setRenderHint(QPainter::Antialiasing, true);
        const int lw = qRound(1 * s);
        // Integer halving, so the inset is 0 at scale 1 and 1 at scale 2. It moves the outline
        // only; a pen made from a colour stays 1 wide.
        const int h = lw / 2;
        p->drawRoundedRect(QRectF(r.x() + h, r.y() + h, r.width() - 2 * h, r.height() - 2 * h), 4 * s, 4 * s);
        p->setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    case PE_ZenfaToolHighlight: {
        if (!typedOption<QStyleOptionToolButton>(option, 1))
            return;
        QColor colour = customColor(MenuItemHighlight, QColor());
        // Replaces whatever alpha the colour had with about half, so what was painted below shows
        // through.
        colour.setAlpha(128);
        QPainterPath path;
        path.addRoundedRect(QRectF(r), 4 * s, 4 * s);
        p->fillPath(path, colour);
        return;
    }
    case PE_ZenfaPolygonArrow: {
        const auto* arrow = typedOption<ZenfaPolygonToolOption>(option, 1);
        if (!arrow)
            return;
        // Only the polygon's bounding box is used, to place the arrow pixmap; its points are not
        // drawn.
        const QRect b = arrow->polygon.boundingRect();
        const QColor colour = enabled
                                  ? customColor(IndicatorArrowBase, pal.color(QPalette::Dark))
                                  : customColor(IndicatorArrowDisabled, pal.color(QPalette::HighlightedText));
        p->setPen(colour);
        p->setBrush(colour);
        p->setRenderHint(QPainter::Antialiasing, true);
        // The application style's object name selects the resource folder, so it has to match a
        // folder there or the arrow is not drawn. Normal and disabled arrows have different paths
        // and so separate cache entries.
        const QString name = QApplication::style()->objectName();
        drawLightenedPixmap(p,
                            QStringLiteral(":/Styles/") + name +
                                (enabled ? QStringLiteral("/components/arrow_down-normal.svg")
                                         : QStringLiteral("/components/arrow_down-disabled.svg")),
                            name == QLatin1String("ModernGray") ? 150 : 100, b.x() + b.width() / 2 - 5 * s,
                            b.y() + b.height() / 2 - 3 * s);
        p->setRenderHint(QPainter::Antialiasing, false);
        return;
    }
    case PE_ZenfaFloatingFrame: {
        const auto* frame = typedOption<ZenfaFloatingFrameOption>(option, 1);
        if (!frame)
            return;
        const double W = frame->frameRect.width();
        const double H = frame->frameRect.height();
        const QColor window = frame->framePalette.color(QPalette::Window);
        const QPainter::RenderHints hints = p->renderHints();
        p->setPen(window);
        p->setBrush(window);
        p->setRenderHint(QPainter::Antialiasing, true);
        const int radius = qRound(8 * s);
        // Only the size of frameRect counts. The frame starts at a fixed (3, 3), so the painter's
        // origin has to be the corner that this margin is measured from.
        p->drawRoundedRect(QRectF(3, 3, W + 1, H + 1), radius, radius);
        p->setPen(customColor(FloatingDockFrameColor, QColor()));
        // The extra half pixel centres the one-pixel border on whole pixels, from 3 to 4, instead
        // of spreading it over two.
        p->drawRoundedRect(QRectF(3.5, 3.5, W + 1, H + 1), radius, radius);
        p->setRenderHint(QPainter::Antialiasing, hints.testFlag(QPainter::Antialiasing));
        return;
    }
    default:
        ZenfaStyle::drawPrimitive(element, option, p, widget);
        return;
    }
}

} // namespace Zenfa::Style
