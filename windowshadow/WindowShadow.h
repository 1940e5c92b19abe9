#pragma once
// The soft drop shadow of the program's frameless windows and shadowed panels: black fading out
// beyond the right and bottom edges of a rounded rectangle. Drawn with the painter alone, so the
// styles and the dialogs share it without the widget kit.

class QPainter;
class QRect;

namespace Zenfa::GUI {

// Paints the shadow of rect (inclusive edges) shadowWidth pixels deep, fading into corners of the
// given radius, at opacity (the alpha of the black at the rectangle's edge, 0..1). It starts
// shadowWidth / 2 + 2 pixels below the top and right of the left edge, and leaves the painter's
// state as it found it. Radius 0 gives square corner pieces that paint nothing inside rect.
void drawWindowShadow(QPainter* painter, const QRect& rect, int shadowWidth, int radius, double opacity);

} // namespace Zenfa::GUI
