/*
 * Paints a soft black shadow to the right of and below a rectangle as five gradient fills: three
 * square corner pieces and two strips that join them. The corners use radial gradients and the
 * strips linear ones, built from the same four colours. The fills are translucent and their bounds
 * abut exactly, since an overlap would show as a darker patch.
 */
#include "windowshadow/WindowShadow.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QRadialGradient>
#include <QRect>

namespace Zenfa::GUI {

namespace {

// QRect from inclusive left, top, right, bottom.
QRect edges(int left, int top, int right, int bottom)
{
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

} // namespace

void drawWindowShadow(QPainter* painter, const QRect& rect, int shadowWidth, int radius, double opacity)
{
    if (!painter)
        return;
    const int x1 = rect.left();
    const int y1 = rect.top();
    // QRect's right and bottom are the last column and row inside, so x2 + 1 and y2 + 1 are the
    // first outside.
    const int x2 = rect.right();
    const int y2 = rect.bottom();
    const int n = shadowWidth + radius;
    // n is the divisor of k and the radius of the corner gradients, so it must be positive.
    if (n <= 0)
        return;
    const int h = shadowWidth / 2 + 2;
    const QColor colours[4] = {QColor::fromRgbF(0, 0, 0, qBound(0.0, opacity, 1.0)),
                               QColor::fromRgbF(0, 0, 0, qBound(0.0, 0.9 * opacity, 1.0)),
                               QColor::fromRgbF(0, 0, 0, qBound(0.0, 0.1 * opacity, 1.0)),
                               QColor::fromRgbF(0, 0, 0, 0)};
    // Share of the corner gradient that lies within the rounding. Width 10 and radius 5 give n =
    // 15 and k = 1/3; the stops then fall 5, 7, 13 and 15 pixels from the centre, that is 0, 2, 8
    // and 10 beyond the curve, just where the strips have theirs.
    const double k = double(radius) / n;

    auto corner = [&](const QPointF& centre) {
        QRadialGradient g(centre, n, centre);
        g.setColorAt(0.0, colours[0]);
        g.setColorAt(k, colours[0]);
        g.setColorAt(k + 0.2 * (1.0 - k), colours[1]);
        g.setColorAt(k + 0.8 * (1.0 - k), colours[2]);
        g.setColorAt(1.0, colours[3]);
        return QBrush(g);
    };
    auto edge = [&](const QPointF& from, const QPointF& to) {
        QLinearGradient g(from, to);
        g.setColorAt(0.0, colours[0]);
        g.setColorAt(0.2, colours[1]);
        g.setColorAt(0.8, colours[2]);
        g.setColorAt(1.0, colours[3]);
        return QBrush(g);
    };

    painter->save();
    painter->setPen(Qt::NoPen);
    // Each corner piece also covers radius columns or rows inside rect, so whatever belongs there
    // has to be painted after the shadow.
    painter->fillRect(edges(x2 + 1 - radius, y1 + h, x2 - radius + n, y1 + h + n - 1),
                      corner(QPointF(x2 + 1 - radius, y1 + h + n - 1)));
    painter->fillRect(edges(x2 + 1 - radius, y2 + 1 - radius, x2 - radius + n, y2 - radius + n),
                      corner(QPointF(x2 + 1 - radius, y2 + 1 - radius)));
    painter->fillRect(edges(x1 + h, y2 + 1 - radius, x1 + h + n - 1, y2 - radius + n),
                      corner(QPointF(x1 + h + n - 1, y2 + 1 - radius)));
    painter->fillRect(edges(x1 + h + n, y2 + 1, x2 - radius, y2 + 1 + shadowWidth),
                      edge(QPointF(x1 + h + n, y2 + 1), QPointF(x1 + h + n, y2 + 1 + shadowWidth)));
    painter->fillRect(edges(x2 + 1, y1 + h + n, x2 + 1 + shadowWidth, y2 - radius),
                      edge(QPointF(x2 + 1, y1 + h + n), QPointF(x2 + 1 + shadowWidth, y1 + h + n)));
    painter->restore();
}

} // namespace Zenfa::GUI
