#pragma once
// SVG colour text to colours and back. An invalid QColor stands for no colour: "none", every
// unknown keyword and every malformed value. Keywords are the 147 of SVG 1.1, matched case-
// sensitively; "rgb(" takes three unsigned decimal integers or percentages, and fewer pieces, or a
// piece of another form, give no colour.

#include <QByteArray>
#include <QColor>

namespace Zenfa::Document::FileFormat {

QColor ParseColor(const QByteArray& text);
// "none" for an invalid colour, else the keyword of the RGB value (cyan, magenta and the "gray"
// spellings where two keywords share it), else "#rgb" when every channel's two digits are equal,
// else "#rrggbb". Alpha is ignored.
QByteArray ColorName(const QColor& colour);

} // namespace Zenfa::Document::FileFormat
