/*
 * Stateless helpers for colour mixing, line widths and arrow triangles.
 */
#include "styles/StyleDrawing.h"

#include <QLine>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace Zenfa::Style {

QColor mergedColors(const QColor& a, const QColor& b, int factor)
{
    // Starting from a copy keeps a's alpha. With factor 25, reds of 200 and 100 give (5000 + 7500)
    // / 100 = 125.
    QColor result = a;
    result.setRed((a.red() * factor + b.red() * (100 - factor)) / 100);
    result.setGreen((a.green() * factor + b.green() * (100 - factor)) / 100);
    result.setBlue((a.blue() * factor + b.blue() * (100 - factor)) / 100);
    return result;
}

int frameLineWidth(int width, double scale, const QRect& rect)
{
    // In a 40 x 20 frame, width 2 at scale 1.5 gives 3, and width 1000 gives 40.
    const double w = std::clamp(double(width) * scale, 0.0, double(std::max(rect.width(), rect.height())));
    return qRound(w);
}

void drawArrowLines(QPainter* painter, QPoint point, int count, int offset, int direction)
{
    static const QPoint steps[] = {{-1, 0}, {0, -1}, {1, 0}, {0, 1}};
    if (!painter || count <= 0 || direction < 0 || direction > 3)
        return;
    const int dx = steps[direction].x();
    const int dy = steps[direction].y();
    const QPoint tip = point + offset * QPoint(dx, dy);
    // The first line has no length: a point, which the toolkit does not draw for every pen as a line.
    painter->drawPoint(tip);
    for (int i = 1; i < count; ++i)
        painter->drawLine(QLine(tip + i * QPoint(dy - dx, dx - dy), tip - i * QPoint(dx + dy, dx + dy)));
}

} // namespace Zenfa::Style
