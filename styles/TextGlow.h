#pragma once
// The soft ring that hovered text-only buttons show around their letters.

#include <QColor>
#include <QImage>

namespace Zenfa::Style {

// A picture the size of text in which every pixel whose alpha in text is below 21 takes colour at
// an alpha that follows its distance to the nearest pixel of alpha 21 or more within radius pixels
// each way (dd, the smallest squared distance): round((1 - 2 |0.5 - sqrt(dd / (radius + 1)^2)|)^2
// x 128), strongest half-way out; 0 when dd is not below (radius + 1)^2 or there is no such pixel.
// The letters themselves stay transparent. Format_ARGB32; empty for a negative radius.
QImage textGlow(const QImage& text, int radius, const QColor& colour);

// The alpha of the glow at squared distance dd, for the radius.
int glowAlpha(int dd, int radius);

} // namespace Zenfa::Style
