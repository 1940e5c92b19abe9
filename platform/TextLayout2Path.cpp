/*
 * Turns the first line's glyph runs into outlines, moving each one by its glyph position plus the
 * origin before the clip test, so outline and clip are compared in the same coordinates.
 */
#include "platform/TextLayout2Path.h"

#include <QGlyphRun>
#include <QRawFont>
#include <QTextLayout>

#include <algorithm>

namespace Zenfa {

void TextLayout2Path(const QTextLayout* layout, const QPointF origin, const QRectF clip,
                     std::vector<std::pair<unsigned, sGlyphPath>>& out)
{
    if (!layout || layout->lineCount() < 1)
        return;
    const QTextLine line = layout->lineAt(0);
    if (!line.isValid())
        return;
    const QList<QGlyphRun> runs = line.glyphRuns();
    unsigned runNumber = 0;
    for (const QGlyphRun& run : runs) {
        const QRawFont font = run.rawFont();
        const QVector<quint32> glyphs = run.glyphIndexes();
        const QVector<QPointF> positions = run.positions();
        const int n = std::min(glyphs.size(), positions.size());
        for (int i = 0; i < n; ++i) {
            sGlyphPath entry;
            entry.Glyph = std::uint16_t(glyphs[i] & 0xFFFFu);
            const QPointF at = positions[i] + origin;
            entry.Baseline = at.y();
            if (font.isValid()) {
                entry.Path = font.pathForGlyph(glyphs[i]);
                entry.Path.translate(at);
            }
            // A space has an empty box, which meets no rectangle, so a non-empty clip drops it
            // while an empty clip keeps it.
            if (!clip.isEmpty() && !entry.Path.boundingRect().intersects(clip))
                continue;
            out.emplace_back(runNumber, std::move(entry));
        }
        // Counted even when the clip drops the whole run, so the numbers can have gaps.
        ++runNumber;
    }
}

} // namespace Zenfa
