/*
 * Measures squared distances from a coverage's threshold edge in two steps that share the caller's
 * cls and dist buffers. classify must run first: it marks border pixels and sets every distance to
 * the limit. spread then finds a sub-pixel edge point for each border pixel and sends walks from
 * it through propagateSquaredDistance. Walks only lower entries and never read dist to decide
 * where to stop, so the order of border pixels does not affect the result.
 */
#include "document/effects/EdgeDistance.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {

int signOf(int v)
{
    return (v > 0) - (v < 0);
}

} // namespace

void propagateSquaredDistance(float* dist, const std::uint8_t* cls, int x0, int y0, int stride, int x1,
                              int y1, float cx, float cy, float limit)
{
    const auto at = [stride](int x, int y) { return std::ptrdiff_t(y) * stride + x; };
    const auto lower = [&](int x, int y) {
        const float dx = float(x) - cx, dy = float(y) - cy;
        const float d = dx * dx + dy * dy;
        float& e = dist[at(x, y)];
        if (d < e)
            e = d;
        // Returns this walk's own distance even when a smaller one is kept, so the limit test does
        // not depend on earlier walks.
        return d;
    };
    const int sx = signOf(x1 - x0), sy = signOf(y1 - y0);
    if (sx == 0 && sy == 0) {
        lower(x0, y0);
        return;
    }
    if (sx == 0 || sy == 0) {
        // A column or a row.
        for (int x = x0 + sx, y = y0 + sy;; x += sx, y += sy) {
            if (cls[at(x, y)] == 2)
                return;
            if (lower(x, y) > limit)
                return;
            if (x == x1 && y == y1)
                return;
        }
    }
    int columnEnd = x1, rowEnd = y1;
    for (int x = x0 + sx, k = 0;; x += sx, ++k) {
        bool lastColumn = false;
        // Read once per column: a blocker that lowers rowEnd ends its own column through endsHere,
        // and later columns through this value.
        const int rows = rowEnd;
        for (int y = y0 + sy, j = 0;; y += sy, ++j) {
            bool endsHere = false;
            if (cls[at(x, y)] == 2) {
                // Example: a blocker at k = 2, j = 1 makes column 2 the last but lets it run on
                // down; one at k = 1, j = 3 ends its column there and holds later columns to that
                // row. On the diagonal both happen.
                if (k >= j) {
                    columnEnd = x;
                    lastColumn = true;
                }
                if (k <= j) {
                    rowEnd = y;
                    endsHere = true;
                }
            }
            if (lower(x, y) > limit || endsHere || y == rows)
                break;
        }
        if (lastColumn || x == columnEnd)
            return;
    }
}

template <class T> std::uint8_t EdgeMap<T>::classAt(int x, int y) const
{
    // With the inside measured, a class 1 pixel on the rim therefore becomes a border pixel; with
    // the outside measured, the rim alone makes no edge.
    if (x < 0 || y < 0 || x >= w || y >= h)
        return measureOutside ? 1 : 0;
    return cls[std::size_t(y) * w + x];
}

template <class T> bool EdgeMap<T>::classify(const RenderStopFlag* cancel) const
{
    for (int y = 0; y < h; ++y) {
        if (renderStopped(cancel))
            return false;
        for (int x = 0; x < w; ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            const float d = float(data[i]);
            // A value equal to the threshold belongs to the inside: at thr = 0.5, a 0.5 is class 1
            // when the inside is measured and 0 otherwise.
            cls[i] = measureOutside ? std::uint8_t(d < thr) : std::uint8_t(d >= thr);
            dist[i] = limit;
        }
    }
    // Needs a second pass because the right and lower neighbours must have their class. Marking in
    // place is sound, since the test looks only for 0 and a mark turns 1 into 2.
    for (int y = 0; y < h; ++y) {
        if (renderStopped(cancel))
            return false;
        for (int x = 0; x < w; ++x) {
            std::uint8_t& c = cls[std::size_t(y) * w + x];
            if (c == 1 && (classAt(x - 1, y) == 0 || classAt(x + 1, y) == 0 || classAt(x, y - 1) == 0 ||
                           classAt(x, y + 1) == 0))
                c = 2;
        }
    }
    return true;
}

template <class T> bool EdgeMap<T>::spread(const RenderStopFlag* cancel) const
{
    const auto diagonalAt = [&](int x, int y) -> std::uint8_t {
        // Unlike classAt, this blocks beyond the rectangle, so no quadrant is walked where it has
        // no diagonal pixel.
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 2;
        return cls[std::size_t(y) * w + x];
    };
    const auto valueAt = [&](int x, int y) {
        if (x < 0 || y < 0 || x >= w || y >= h)
            return 0.0f;
        return float(data[std::size_t(y) * w + x]);
    };
    for (int y = 0; y < h; ++y) {
        if (renderStopped(cancel))
            return false;
        for (int x = 0; x < w; ++x) {
            if (cls[std::size_t(y) * w + x] != 2)
                continue;
            const std::uint8_t l = classAt(x - 1, y), rt = classAt(x + 1, y), u = classAt(x, y - 1),
                               dn = classAt(x, y + 1);
            const std::uint8_t ul = diagonalAt(x - 1, y - 1), ur = diagonalAt(x + 1, y - 1),
                               dl = diagonalAt(x - 1, y + 1), dr = diagonalAt(x + 1, y + 1);
            const float d = valueAt(x, y);
            // Linear interpolation to the threshold crossing, in pixels from the centre. With d =
            // 0.8, other = 0.2 and thr = 0.5 it gives 0.3 / 0.6 = 0.5. Equal values give 0 instead
            // of a division by zero.
            const auto step = [&](float other, float sign) {
                const float den = d - other;
                return den != 0.0f ? sign * (d - thr) / den : 0.0f;
            };
            float dx = 0.0f, dy = 0.0f;
            // An offset needs class 0 on exactly one side; a line one pixel wide keeps its centre
            // on this axis.
            if (l != 0 && rt == 0)
                dx = step(valueAt(x + 1, y), 1.0f);
            else if (l == 0 && rt != 0)
                dx = step(valueAt(x - 1, y), -1.0f);
            if (u != 0 && dn == 0)
                dy = step(valueAt(x, y + 1), 1.0f);
            else if (u == 0 && dn != 0)
                dy = step(valueAt(x, y - 1), -1.0f);
            float ex = float(x) + dx, ey = float(y) + dy;
            // The foot of the perpendicular from the centre to the line through both crossings: dx
            // = dy = 0.5 gives 0.25 on each axis. With one offset at 0 the formula would lose the
            // other, so that case keeps the plain sum.
            if (std::fabs(dx) > 1e-6f && std::fabs(dy) > 1e-6f) {
                const float q = dx * dx + dy * dy;
                ex = float(x) + dx * dy * dy / q;
                ey = float(y) + dx * dx * dy / q;
            }
            // 64-bit bounds: a window of any stored size stays inside the rectangle.
            const int xlo = int(std::max<std::int64_t>(std::int64_t(x) - window, 0));
            const int xhi = int(std::min<std::int64_t>(std::int64_t(x) + window, w - 1));
            const int ylo = int(std::max<std::int64_t>(std::int64_t(y) - window, 0));
            const int yhi = int(std::min<std::int64_t>(std::int64_t(y) + window, h - 1));
            const auto walk = [&](int x1, int y1) {
                propagateSquaredDistance(dist, cls, x, y, w, x1, y1, ex, ey, limit);
            };
            // A quadrant is entered only if both adjoining neighbours and the diagonal one are no
            // border pixels; those send out walks of their own.
            if (l != 2 && u != 2 && ul != 2)
                walk(xlo, ylo);
            if (u != 2 && y > 0)
                walk(x, ylo);
            if (rt != 2 && u != 2 && ur != 2)
                walk(xhi, ylo);
            if (l != 2 && x > 0)
                walk(xlo, y);
            if (rt != 2 && x < w - 1)
                walk(xhi, y);
            if (l != 2 && dn != 2 && dl != 2)
                walk(xlo, yhi);
            if (dn != 2 && y < h - 1)
                walk(x, yhi);
            if (rt != 2 && dn != 2 && dr != 2)
                walk(xhi, yhi);
            // Walks skip their start pixel, so its own distance is set here, and only if no other
            // border pixel came closer.
            const float ox = float(x) - ex, oy = float(y) - ey;
            const float own = ox * ox + oy * oy;
            float& e = dist[std::size_t(y) * w + x];
            if (own < e)
                e = own;
        }
    }
    return true;
}

// The header declares these instances extern, so a further element type needs a line in both
// places.
template struct EdgeMap<std::uint8_t>;
template struct EdgeMap<std::uint16_t>;
template struct EdgeMap<float>;

} // namespace Zenfa::Document
