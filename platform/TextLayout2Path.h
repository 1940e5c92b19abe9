#pragma once
// The glyph outlines of a laid-out line of text, one per glyph in line order, each placed where
// the layout puts the glyph, with its baseline. Built on the toolkit's glyph runs and the outline
// of each glyph in its run's font.

#include <QPainterPath>
#include <QPointF>
#include <QRectF>

#include <cstdint>
#include <utility>
#include <vector>

class QTextLayout;

namespace Zenfa {

struct sGlyphPath {
    // The glyph's index in its font (its low 16 bits).
    std::uint16_t Glyph = 0;
    // The y of the glyph's baseline, in the coordinates of Path.
    double Baseline = 0.0;
    // The outline in line coordinates, the origin added; empty for a glyph without ink (a space).
    QPainterPath Path;
};

// Appends an entry for each glyph of the layout's first line to out, in line order; the unsigned
// member is the number of the glyph's run on the line. A non-empty clip keeps only the glyphs
// whose outline box meets it. A null layout or one without lines appends nothing.
void TextLayout2Path(const QTextLayout* layout, const QPointF origin, const QRectF clip,
                     std::vector<std::pair<unsigned, sGlyphPath>>& out);

} // namespace Zenfa
