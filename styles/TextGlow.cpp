#include "styles/TextGlow.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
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

    // Ink nearer than radius + 1 always lies inside the square window of the rule, so the nearest
    // ink anywhere gives the rule's distance wherever it is below the limit, and the rule's "none"
    // elsewhere. It comes from an exact squared-distance transform in two passes of W x H steps:
    // per row the distance to the nearest ink of the row (beyond the radius it cannot count), then
    // per column the lower envelope of the parabolas (y - yy)^2 + across(yy)^2.
    // Scratch kept between calls: a hovered button glows at every paint, and giving the buffers
    // back each time costs more than the transform (the heap's top is trimmed and grown again).
    thread_local std::vector<int> across;
    across.assign(std::size_t(w) * std::size_t(h), none);
    for (int y = 0; y < h; ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(text.constScanLine(y));
        int* d = &across[std::size_t(y) * std::size_t(w)];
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

    thread_local std::vector<int> alphaAt;
    alphaAt.resize(static_cast<std::size_t>(limit));
    for (int dd = 0; dd < limit; ++dd)
        alphaAt[std::size_t(dd)] = glowAlpha(dd, radius);

    const QRgb base = colour.rgb() & 0x00ffffffu;
    thread_local std::vector<int> f;
    f.resize(static_cast<std::size_t>(h));
    thread_local std::vector<int> apex; // rows whose parabolas form the envelope
    apex.resize(static_cast<std::size_t>(h));
    thread_local std::vector<double> from; // where each of them starts to be the lowest
    from.resize(std::size_t(h) + 1);
    thread_local std::vector<uchar*> lines;
    lines.resize(static_cast<std::size_t>(h));
    for (int y = 0; y < h; ++y)
        lines[std::size_t(y)] = glow.scanLine(y);
    for (int x = 0; x < w; ++x) {
        int k = -1;
        for (int yy = 0; yy < h; ++yy) {
            const int dx = across[std::size_t(yy) * std::size_t(w) + std::size_t(x)];
            if (dx > radius)
                continue;
            f[std::size_t(yy)] = dx * dx;
            double start = -1e300;
            while (k >= 0) {
                const int q = apex[std::size_t(k)];
                start = (double(f[std::size_t(yy)]) + double(yy) * yy - double(f[std::size_t(q)]) -
                         double(q) * q) /
                        (2.0 * (yy - q));
                if (start > from[std::size_t(k)])
                    break;
                --k;
                start = -1e300;
            }
            ++k;
            apex[std::size_t(k)] = yy;
            from[std::size_t(k)] = start;
        }
        if (k < 0)
            continue;
        int j = 0;
        for (int y = 0; y < h; ++y) {
            while (j < k && from[std::size_t(j) + 1] < y)
                ++j;
            const int q = apex[std::size_t(j)];
            const std::int64_t dd = std::int64_t(y - q) * (y - q) + f[std::size_t(q)];
            // Ink itself (distance 0) stays transparent.
            if (dd > 0 && dd < limit)
                reinterpret_cast<QRgb*>(lines[std::size_t(y)])[x] =
                    base | (QRgb(alphaAt[std::size_t(dd)]) << 24);
        }
    }
    return glow;
}

} // namespace Zenfa::Style
