#pragma once
// The text glow's rule as written: every pixel searches its whole square window for ink, W x H x R^2
// steps. The tests hold the style's glow to it, and the benchmarks time both.

#include "styles/TextGlow.h"

#include <QColor>
#include <QImage>

#include <algorithm>
#include <climits>

namespace vftest {

inline QImage literalGlow(const QImage& source, int radius, const QColor& colour)
{
    const QImage text = source.convertToFormat(QImage::Format_ARGB32);
    QImage glow(text.size(), QImage::Format_ARGB32);
    glow.fill(Qt::transparent);
    const int limit = (radius + 1) * (radius + 1);
    for (int y = 0; y < text.height(); ++y) {
        for (int x = 0; x < text.width(); ++x) {
            if (qAlpha(text.pixel(x, y)) >= 21)
                continue;
            int dd = INT_MAX;
            for (int dy = -radius; dy <= radius; ++dy)
                for (int dx = -radius; dx <= radius; ++dx) {
                    const int xx = x + dx;
                    const int yy = y + dy;
                    if (xx >= 0 && yy >= 0 && xx < text.width() && yy < text.height() &&
                        qAlpha(text.pixel(xx, yy)) >= 21)
                        dd = std::min(dd, dx * dx + dy * dy);
                }
            if (dd < limit) {
                QColor c = colour;
                c.setAlpha(Zenfa::Style::glowAlpha(dd, radius));
                glow.setPixel(x, y, c.rgba());
            }
        }
    }
    return glow;
}

} // namespace vftest
