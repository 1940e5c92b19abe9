/*
 * Shows six colour weights as sectors of a hexagon and lets the mouse drag the edge inside each
 * one. Painting turns a weight into a radius through radiusOf, and hitTest does the reverse for
 * the mouse, so the two must keep the same constants. A press picks the sector, moves change only
 * that weight, and the release ends the drag. Changes made while the button is down are collected
 * and reported by one changed() at the release.
 */
#include "widgets/GrayMixer.h"

#include "styles/InterfaceScaling.h"
#include "frame/RoundHalfUp.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Zenfa::GUI {

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr float kMinimum = -2.0f;
constexpr float kMaximum = 3.0f;
constexpr float kDefault = 0.5f;

// Each sector spans 60 degrees from its start. The inner colour fills from the hub out to the
// weight's edge, the outer one from there to the rim.
struct Sector {
    int startDegrees; // on the screen, y down, clockwise
    QRgb inner;
    QRgb outer;
};

// Indexed by value: red, green, blue, cyan, magenta, yellow.
constexpr Sector kSectors[6] = {
    {-60, 0xFFFF0000, 0xFFC86464}, {60, 0xFF00FF00, 0xFF64C864},   {-180, 0xFF0000FF, 0xFF6464C8},
    {120, 0xFF00FFFF, 0xFF64C8C8}, {-120, 0xFFFF00FF, 0xFFC864C8}, {0, 0xFFFFFF00, 0xFFC8C864},
};

// Counter-clockwise sixths of the circle, from the three o'clock direction, to value indices.
constexpr int kSixthToValue[6] = {0, 4, 2, 3, 1, 5};

QPointF onRadius(QPoint centre, double radius, double degrees)
{
    const double a = degrees * kPi / 180.0;
    return QPointF(centre.x() + radius * std::cos(a), centre.y() + radius * std::sin(a));
}

// The hexagon's corners at 0, -60, -120, 180, 120 and 60 degrees, in integer arithmetic.
QPolygon hexagon(QPoint c, int radius)
{
    const int half = radius / 2;
    const int rise = radius * 14189 / 16384;
    return QPolygon({QPoint(c.x() + radius, c.y()), QPoint(c.x() + half, c.y() - rise),
                     QPoint(c.x() - half, c.y() - rise), QPoint(c.x() - radius, c.y()),
                     QPoint(c.x() - half, c.y() + rise), QPoint(c.x() + half, c.y() + rise)});
}

// Maps -2..3 linearly to corner radii 15..64, times the scale: at scale 1, -2 gives 15, 3 gives 64
// and 0.5 gives 39.5 before rounding.
int radiusOf(float value, double scale)
{
    return roundHalfUp(((value - kMinimum) / 5.0 * 49.0 + 15.0) * scale, INT_MIN, INT_MAX, 0);
}

} // namespace

GrayMixer::GrayMixer(QWidget* parent) : QWidget(parent)
{
    weights.fill(kDefault);
}

void GrayMixer::setValues(const Values& values)
{
    // Returning early on equal values also stops a changed() listener that writes the same values
    // back from looping.
    if (values == weights)
        return;
    weights = values;
    update();
    announce();
}

// Holds the signal back while the left button is down, even for values set by code during a drag;
// mouseReleaseEvent sends it.
void GrayMixer::announce()
{
    if (pressed)
        changePending = true;
    else
        emit changed();
}

// Takes a point relative to the centre, y down; negating y makes the angle run counter-clockwise
// as kSixthToValue expects.
GrayMixer::Hit GrayMixer::hitTest(QPoint p, double scale)
{
    double theta = std::atan2(-double(p.y()), double(p.x()));
    if (theta < 0)
        theta += 2 * kPi;
    // 2 pi itself (a tiny negative angle turned round) belongs to the last sixth.
    const int sixth = std::min(int(theta / (kPi / 3)), 5);
    const double middle = sixth * kPi / 3 + kPi / 6;
    const double distance = std::hypot(double(p.x()), double(p.y()));
    // Weight edges are straight, so the distance is projected on the sector's middle line and
    // divided by cos 30 to get the corner radius. At scale 1 the point (0, -50) has theta 90
    // degrees in sixth 1, r = 58 and a value of about 2.39.
    const int r = roundHalfUp(std::cos(theta - middle) * distance / 0.8660254, INT_MIN, INT_MAX, 0);
    const double value = (r - 15.0 * scale) * 5.0 / (49.0 * scale) + kMinimum;
    return {kSixthToValue[sixth], float(std::clamp(value, double(kMinimum), double(kMaximum)))};
}

QSize GrayMixer::sizeHint() const
{
    const double scale = Zenfa::Style::uiScale();
    return QSize(int(64 * scale), int(64 * scale * 0.866));
}

QPoint GrayMixer::centre() const
{
    // Painting and the mouse handlers share this origin; if they differed, the edge would not
    // follow the pointer.
    return QPoint((width() - 1) / 2, (height() - 1) / 2);
}

void GrayMixer::paintEvent(QPaintEvent*)
{
    const double scale = Zenfa::Style::uiScale();
    const QPoint c = centre();
    const int inner = int(15 * scale);
    const int outer = int(64 * scale);

    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QPen darkEdge(palette().color(QPalette::Dark), 3, Qt::SolidLine, Qt::FlatCap);
    const QPen lightEdge(palette().color(QPalette::Light), 1);
    for (int k = 0; k < 6; ++k) {
        const double a = kSectors[k].startDegrees;
        const double b = a + 60;
        const int r = radiusOf(weights[k], scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(kSectors[k].inner));
        painter.drawPolygon(
            QPolygonF({onRadius(c, inner, a), onRadius(c, inner, b), onRadius(c, r, b), onRadius(c, r, a)}));
        painter.setBrush(QColor::fromRgba(kSectors[k].outer));
        painter.drawPolygon(
            QPolygonF({onRadius(c, r, a), onRadius(c, r, b), onRadius(c, outer, b), onRadius(c, outer, a)}));
        const QPoint edgeFrom = onRadius(c, r, b).toPoint();
        const QPoint edgeTo = onRadius(c, r, a).toPoint();
        painter.setPen(darkEdge);
        painter.drawLine(edgeFrom, edgeTo);
        painter.setPen(lightEdge);
        painter.drawLine(edgeFrom, edgeTo);
    }

    const QPolygon outerHexagon = hexagon(c, outer);
    const QPen midlightDiagonal(palette().color(QPalette::Midlight), 3, Qt::SolidLine, Qt::FlatCap);
    // The wide light line goes first so that the thin black one stays visible on top of it.
    for (const QPen& pen : {midlightDiagonal, QPen(Qt::black, 1)}) {
        painter.setPen(pen);
        for (int i = 0; i < 3; ++i)
            painter.drawLine(outerHexagon[i], outerHexagon[i + 3]);
    }

    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::darkGray);
    // Drawn after the diagonals so the hub covers their crossing. The brush must be cleared before
    // the outer outline, which would otherwise fill over the sectors.
    painter.drawPolygon(hexagon(c, inner));
    painter.setBrush(Qt::NoBrush);
    painter.drawPolygon(outerHexagon);
}

void GrayMixer::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    pressed = true;
    const Hit hit = hitTest(event->pos() - centre(), Zenfa::Style::uiScale());
    activeSector = hit.sector;
    Values next = weights;
    // hitTest clamps to the minimum, so a press on the hub lands here and resets all six weights
    // to 0.5. The sector stays active, so dragging outwards from the hub still adjusts it.
    if (hit.value <= kMinimum)
        next.fill(kDefault);
    else
        next[hit.sector] = hit.value;
    if (next != weights) {
        weights = next;
        update();
        changePending = true;
    }
    event->accept();
}

void GrayMixer::mouseMoveEvent(QMouseEvent* event)
{
    if (activeSector < 0) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    const Hit hit = hitTest(event->pos() - centre(), Zenfa::Style::uiScale());
    // Crossing into another sector leaves every weight as it is.
    if (hit.sector != activeSector || hit.value == weights[activeSector])
        return;
    weights[activeSector] = hit.value;
    update();
    announce();
}

void GrayMixer::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    // Both drag fields are reset before the signal, so a listener that calls setValues has its
    // change announced at once instead of left pending.
    pressed = false;
    activeSector = -1;
    if (changePending) {
        changePending = false;
        emit changed();
    }
    event->accept();
}

} // namespace Zenfa::GUI
