#pragma once
// The text form of colours in settings: "RGB(r/g/b)" with fractions from 0 to 1, five decimals;
// alpha is not kept.

#include <QString>

class QColor;

namespace Zenfa {

QString colorToText(const QColor& color);
// Reads "RGB(r/g/b)" (prefix in any letter case, or none) and "#RRGGBB"; anything else, or a
// bracketed form without exactly three parts, gives opaque white. Components are clamped to 0..1.
QColor colorFromText(const QString& text);

} // namespace Zenfa
