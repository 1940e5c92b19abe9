#include "document/effects/EdgeDistance.h"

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
        const int rows = rowEnd;
        for (int y = y0 + sy, j = 0;; y += sy, ++j) {
            bool endsHere = false;
            if (cls[at(x, y)] == 2) {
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

} // namespace Zenfa::Document
