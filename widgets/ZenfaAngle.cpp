/*
 * Draws a round dial and turns pointer positions into whole degrees. A press, move or release goes
 * through pointAt, which takes the raw angle from angleAt, snaps it, wraps it into the window and
 * stores it; setValue wraps and stores in the same way. Hit testing and painting both use
 * geometry, so the needle ends up under the pointer. Setting the window, direction or half circle
 * neither wraps the angle again nor repaints.
 */
#include "widgets/ZenfaAngle.h"

#include "styles/InterfaceScaling.h"

#include <QMouseEvent>
#include <QPainter>
#include <QtMath>

#include <algorithm>
#include <climits>
#include <cmath>

namespace Zenfa::GUI {

ZenfaAngle::ZenfaAngle(QWidget* parent) : QFrame(parent)
{
    setCursor(Qt::PointingHandCursor);
}

QSize ZenfaAngle::sizeHint() const
{
    // The side is odd, which leaves a middle pixel: 41 at scale 1, 61 at 1.5.
    const int side = 2 * qRound(20 * Zenfa::Style::uiScale()) + 1;
    return QSize(side, side);
}

int ZenfaAngle::wrap(long long a) const
{
    // Whole periods at once, in 64 bits: an angle near the int limits is neither looped over
    // nor overflowed.
    const long long P = period();
    const long long m = windowStart;
    // The number of periods is rounded up, and both ends of the window stay as they are. In
    // -180..180, 190 becomes -170 and 900 loses two periods to give 180, while -180 is kept.
    if (a < m)
        a += (m - a + P - 1) / P * P;
    else if (a > m + P)
        a -= (a - (m + P) + P - 1) / P * P;
    return int(std::clamp(a, (long long)INT_MIN, (long long)INT_MAX));
}

ZenfaAngle::Geometry ZenfaAngle::geometry() const
{
    int f = frameWidth();
    if (frameStyle() == 0)
        f = 0;
    else if (frameStyle() == 2)
        f = lineWidth();
    Geometry g;
    g.w = width() - 2 * f - 4;
    g.h = height() - 2 * f - 4;
    g.cx = f + 2 + g.w / 2.0;
    g.cy = f + 2 + g.h / 2.0;
    // A widget smaller than its margins gets radius 0, not a negative one. At 41 by 41 without a
    // frame the centre is 20.5 and the radius 18.5.
    g.r = std::max(std::min(g.w, g.h), 0) / 2.0;
    return g;
}

int ZenfaAngle::angleAt(QPoint position) const
{
    const Geometry g = geometry();
    // Screen y grows downwards, so it is negated to make angles run counter-clockwise. Straight
    // below the centre is -90, which a clockwise dial reports as 90.
    const double degrees = qRadiansToDegrees(std::atan2(-(position.y() - g.cy), position.x() - g.cx));
    int a = int(degrees + (degrees >= 0 ? 0.5 : -0.5));
    if (clockwise)
        a = -a;
    return a;
}

void ZenfaAngle::setValue(int value)
{
    const int wrapped = wrap(value);
    // Stopping on an equal angle keeps a listener that writes the value back from looping.
    if (wrapped == angle)
        return;
    angle = wrapped;
    emit shiftChanged(angle);
    update();
}

void ZenfaAngle::pointAt(QMouseEvent* event)
{
    int a = angleAt(event->localPos().toPoint());
    // Integer division cuts towards zero: 49 becomes 45 and -49 becomes -45. Wrapping afterwards
    // keeps the multiple, as 180 and 360 divide by 5 and 10.
    if (event->modifiers() & Qt::ShiftModifier)
        a = a / 5 * 5;
    else if (event->modifiers() & Qt::ControlModifier)
        a = a / 10 * 10;
    a = wrap(a);
    if (a != angle) {
        angle = a;
        emit shiftChanged(angle);
        update();
    }
}

void ZenfaAngle::mousePressEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        pointAt(event);
}

void ZenfaAngle::mouseMoveEvent(QMouseEvent* event)
{
    // A move event carries no single button, so the held buttons are tested.
    if (event->buttons() & Qt::LeftButton)
        pointAt(event);
}

void ZenfaAngle::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    pointAt(event);
    // Sent even when the angle did not change, to mark the end of the drag.
    emit valueChanged(angle);
}

void ZenfaAngle::paintEvent(QPaintEvent* event)
{
    if (frameStyle() != 0)
        QFrame::paintEvent(event);
    const Geometry g = geometry();
    if (g.w < 1 || g.h < 1)
        return;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setOpacity(isEnabled() ? 1.0 : 0.5);
    const QPalette::ColorGroup group = !isEnabled()       ? QPalette::Disabled
                                       : isActiveWindow() ? QPalette::Active
                                                          : QPalette::Inactive;
    const QColor colour = palette().brush(group, QPalette::WindowText).color();
    painter.setPen(QPen(colour, 1.2));

    const double a = clockwise ? -angle : angle;
    const auto pointOf = [&](double degrees) {
        const double radians = qDegreesToRadians(degrees);
        return QPointF(g.cx + g.r * std::cos(radians), g.cy - g.r * std::sin(radians));
    };
    const QPointF centre(g.cx, g.cy);
    // In a half circle an angle and its opposite are the same direction, so a full diameter is
    // drawn.
    if (halfCircle)
        painter.drawLine(pointOf(a), pointOf(a + 180));
    else
        painter.drawLine(centre, pointOf(a));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(centre, g.r, g.r);
    const double dot = 2 * Zenfa::Style::uiScale();
    painter.setBrush(QBrush(colour, Qt::SolidPattern));
    painter.drawEllipse(centre, dot, dot);
}

} // namespace Zenfa::GUI
