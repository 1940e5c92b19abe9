#include "styles/TextGlow.h"

#include <algorithm>
#include <cmath>
#include <vector>

namespace Zenfa::Style {

namespace {

constexpr int InkAlpha = 21;

} // namespace

int glowAlpha(int dd, int radius)
{
    const float limit = float(radius + 1) * float(radius + 1);
    const float f = std::sqrt(float(dd) / limit);
    const float v = 1.0f - 2.0f * std::fabs(0.5f - f);
    return qRound(v * v * 128.0f);
}

QImage textGlow(const QImage& source, int radius, const QColor& colour)
{
    if (radius < 0 || source.isNull())
        return QImage();
    const QImage text = source.convertToFormat(QImage::Format_ARGB32);
    const int w = text.width();
    const int h = text.height();
    QImage glow(w, h, QImage::Format_ARGB32);
    glow.fill(Qt::transparent);
    const int none = radius + 1;
    const int limit = none * none;

    // Per row, the distance to the nearest ink in that row, or none beyond the radius. The nearest
    // ink in the square window is then the least dy^2 + dx^2 over the window's rows: W x H x R
    // steps instead of the literal W x H x R^2, with the same distances.
    std::vector<int> across(std::size_t(w) * std::size_t(h), none);
    std::vector<bool> ink(std::size_t(w) * std::size_t(h), false);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(text.constScanLine(y));
        int* d = &across[std::size_t(y) * std::size_t(w)];
        for (int x = 0; x < w; ++x)
            ink[std::size_t(y) * std::size_t(w) + std::size_t(x)] = qAlpha(row[x]) >= InkAlpha;
        int last = -1;
        for (int x = 0; x < w; ++x) {
            if (qAlpha(row[x]) >= InkAlpha)
                last = x;
            if (last >= 0)
                d[x] = std::min(none, x - last);
        }
        last = -1;
        for (int x = w - 1; x >= 0; --x) {
            if (qAlpha(row[x]) >= InkAlpha)
                last = x;
            if (last >= 0)
                d[x] = std::min(d[x], std::min(none, last - x));
        }
    }

    const QRgb base = colour.rgb() & 0x00ffffffu;
    for (int y = 0; y < h; ++y) {
        QRgb* out = reinterpret_cast<QRgb*>(glow.scanLine(y));
        const int top = std::max(0, y - radius);
        const int bottom = std::min(h - 1, y + radius);
        for (int x = 0; x < w; ++x) {
            if (ink[std::size_t(y) * std::size_t(w) + std::size_t(x)])
                continue;
            int dd = limit;
            for (int yy = top; yy <= bottom; ++yy) {
                const int dx = across[std::size_t(yy) * std::size_t(w) + std::size_t(x)];
                if (dx > radius)
                    continue;
                const int dy = yy - y;
                dd = std::min(dd, dy * dy + dx * dx);
            }
            if (dd < limit)
                out[x] = base | (QRgb(glowAlpha(dd, radius)) << 24);
        }
    }
    return glow;
}

} // namespace Zenfa::Style
