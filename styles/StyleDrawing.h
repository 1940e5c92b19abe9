#pragma once
// Small drawing functions that every drawing element of the program's styles shares.

#include <QColor>
#include <QPoint>

class QPainter;
class QRect;

namespace Zenfa::Style {

// a's colour with each of red, green and blue mixed as (a x factor + b x (100 - factor)) / 100,
// truncated; a's alpha.
QColor mergedColors(const QColor& a, const QColor& b, int factor);

// A frame's line width at the scale, kept within the frame: the qDraw functions loop once per pixel
// of width, so a width from a widget must not run them for billions of rounds.
int frameLineWidth(int width, double scale, const QRect& rect);

// A solid triangle of count one-pixel lines in the painter's pen, its tip offset pixels from point
// in direction 0 left, 1 up, 2 right or 3 down; line i stands i pixels back from the tip and
// reaches i pixels to each side. Nothing for a count of 0 or less.
void drawArrowLines(QPainter* painter, QPoint point, int count, int offset, int direction);

} // namespace Zenfa::Style
