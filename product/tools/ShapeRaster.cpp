#include "product/tools/ShapeRaster.h"

#include "frame/ProgressData.h"
#include "frame/RoundHalfAway.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataProcessing_alpha_blend.h"
#include "pixels/DataProcessing_invert_mul.h"
#include "pixels/DataProcessing_min.h"
#include "pixels/DataTypes.h"
#include "pixels/GaussianBlurChannel.h"
#include "product/tools/EllipseTileFill.h"
#include "product/tools/PixelCoordinates.h"

#include <QtGlobal>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <new>

namespace Zenfa {

using DataStorage::DataChannel;
using DataStorage::ProgressData;

namespace {

constexpr int kSide = DataChannel::TileSide;

void setTotal(ProgressData* p, std::int64_t n)
{
    if (p)
        p->setTotal(std::int32_t(std::min<std::int64_t>(n, std::numeric_limits<std::int32_t>::max())));
}

void setNextWeight(ProgressData* p, double w)
{
    if (p)
        p->setNextWeight(w);
}

struct Ellipse {
    float cx, cy, rx, ry;
    bool inside(float x, float y) const
    {
        const float u = (x - cx) / rx;
        const float v = (y - cy) / ry;
        return u * u + v * v <= 1.0f;
    }
    // The columns of the part whose pixel centres may lie inside on the row through py: those
    // within two pixels of the ellipse's chord. Empty when the row clears the ellipse by far.
    void span(float py, const IRect& part, std::int32_t& from, std::int32_t& to) const
    {
        const double v = (double(py) - cy) / ry;
        const double rest = 1.0 - v * v;
        if (rest < -1e-3 || !(rx > 0.0f)) {
            from = to = part.left;
            return;
        }
        const double half = double(rx) * std::sqrt(std::max(rest, 0.0)) + 2.0;
        from = std::int32_t(
            std::clamp(std::floor(double(cx) - half - 0.5), double(part.left), double(part.right)));
        to = std::int32_t(
            std::clamp(std::ceil(double(cx) + half + 0.5), double(part.left), double(part.right)));
    }
    // The columns whose pixel centres lie inside with two pixels to spare; empty when unsure.
    void innerSpan(float py, const IRect& part, std::int32_t& from, std::int32_t& to) const
    {
        from = to = part.left;
        if (!(rx > 0.0f) || !(ry > 0.0f))
            return;
        const double v = (double(py) - cy) / ry;
        const double rest = 1.0 - v * v;
        if (rest < 1e-3)
            return;
        const double half = double(rx) * std::sqrt(rest) - 2.0;
        if (half <= 0.0)
            return;
        const double lo = std::ceil(double(cx) - half - 0.5), hi = std::floor(double(cx) + half - 0.5) + 1.0;
        from = std::int32_t(std::clamp(lo, double(part.left), double(part.right)));
        to = std::int32_t(std::clamp(hi, double(part.left), double(part.right)));
        if (to <= from)
            from = to = part.left;
    }
};

} // namespace

IRect shapePixelBounds(const DRect& r, const ISize& channel)
{
    std::int64_t x0 = truncate64(r.x1);
    std::int64_t y0 = truncate64(r.y1);
    std::int64_t x1 = truncate64(r.x2 + 0.5);
    std::int64_t y1 = truncate64(r.y2 + 0.5);
    if (x1 <= x0 || y1 <= y0)
        return IRect();
    x0 = std::max<std::int64_t>(x0, 0);
    y0 = std::max<std::int64_t>(y0, 0);
    x1 = std::min<std::int64_t>(x1, channel.width);
    y1 = std::min<std::int64_t>(y1, channel.height);
    if (x1 <= x0 || y1 <= y0)
        return IRect();
    return IRect(std::int32_t(x0), std::int32_t(y0), std::int32_t(x1), std::int32_t(y1));
}

IRect rasteriseRectangle(DataChannel& shape, const DRect& r, ProgressData* progress)
{
    setTotal(progress, 1);
    const IRect bounds = shapePixelBounds(r, shape.size());
    if (!bounds.isEmpty()) {
        const std::uint8_t full = 255;
        shape.fillRect(bounds, &full);
    }
    DataStorage::progressStep(progress);
    return bounds;
}

IRect rasteriseEllipse(DataChannel& shape, const DRect& r, bool antialias, ProgressData* progress)
{
    const IRect bounds = shapePixelBounds(r, shape.size());
    if (bounds.isEmpty()) {
        setTotal(progress, 1);
        DataStorage::progressStep(progress);
        return IRect();
    }
    const Ellipse e{float((r.x1 + r.x2) / 2), float((r.y1 + r.y2) / 2), float((r.x2 - r.x1) / 2),
                    float((r.y2 - r.y1) / 2)};
    if (!antialias) {
        EllipseTileFill fill;
        fill.access = DataChannel::TileReadWrite(&shape, DataChannel::NoTile);
        fill.fill = 255;
        fill.cx = e.cx;
        fill.cy = e.cy;
        fill.rx = e.rx;
        fill.ry = e.ry;
        fill.drawn = false;
        fillEllipseInTiles(fill, bounds, progress);
        fill.access.switchTo(DataChannel::NoTile);
        return fill.drawn && !DataStorage::progressCancelled(progress) ? bounds : IRect();
    }

    const std::int32_t tx0 = bounds.left / kSide, ty0 = bounds.top / kSide;
    const std::int32_t tx1 = std::max((bounds.right + kSide - 1) / kSide, tx0 + 1);
    const std::int32_t ty1 = std::max((bounds.bottom + kSide - 1) / kSide, ty0 + 1);
    setTotal(progress, std::int64_t(tx1 - tx0) * (ty1 - ty0));
    // The band where a pixel may be partly covered: within m of the edge along either radius.
    const float m = std::min({e.rx, e.ry, 0.71f});
    const Ellipse inner{e.cx, e.cy, e.rx - m, e.ry - m};
    const Ellipse outer{e.cx, e.cy, e.rx + m, e.ry + m};
    float offsets[9];
    for (int i = 0; i < 9; ++i)
        offsets[i] = float(2 * i + 1) / 18.0f;
    const std::uint8_t full = 255;
    bool written = false;
    DataChannel::TileReadWrite access(&shape, DataChannel::NoTile);
    for (std::int32_t ty = ty0; ty < ty1; ++ty) {
        for (std::int32_t tx = tx0; tx < tx1; ++tx) {
            if (DataStorage::progressCancelled(progress))
                break;
            const IRect part =
                IRect(tx * kSide, ty * kSide, tx * kSide + kSide, ty * kSide + kSide).intersected(bounds);
            const std::uint32_t tileNum = std::uint32_t(ty) * shape.tilesAcross() + std::uint32_t(tx);
            const float l = float(part.left), t = float(part.top), rr = float(part.right),
                        b = float(part.bottom);
            const int corners =
                int(e.inside(l, t)) + int(e.inside(rr, t)) + int(e.inside(l, b)) + int(e.inside(rr, b));
            if (corners == 4) {
                access.switchTo(DataChannel::NoTile);
                shape.setTileValue(tileNum, &full);
                written = true;
            } else if (corners == 0 && !(l < e.cx && e.cx < rr) && !(t < e.cy && e.cy < b)) {
                // Wholly outside.
            } else {
                access.switchTo(tileNum);
                auto* data = access.elements<std::uint8_t>();
                for (std::int32_t y = part.top; y < part.bottom; ++y) {
                    std::uint8_t* row = data + (y - ty * kSide) * kSide - tx * kSide;
                    const float py = float(y) + 0.5f;
                    // The row's spans, with two pixels to spare: beyond the outer span a pixel is
                    // outside the outer ellipse, inside the inner one it is full; the pixels
                    // between take the exact tests.
                    std::int32_t from = part.left, to = part.right, fullFrom = 0, fullTo = 0;
                    outer.span(py, part, from, to);
                    inner.innerSpan(py, part, fullFrom, fullTo);
                    for (std::int32_t x = fullFrom; x < fullTo; ++x) {
                        if (row[x] != 255) {
                            row[x] = 255;
                            written = true;
                        }
                    }
                    for (std::int32_t x = from; x < to; ++x) {
                        if (x == fullFrom && fullTo > fullFrom) {
                            x = fullTo - 1;
                            continue;
                        }
                        if (row[x] == 255)
                            continue;
                        const float px = float(x) + 0.5f;
                        if (!outer.inside(px, py))
                            continue;
                        std::uint8_t value = 255;
                        if (!inner.inside(px, py)) {
                            int count = 0;
                            for (int j = 0; j < 9; ++j) {
                                const float sy = float(y) + offsets[j];
                                for (int i = 0; i < 9; ++i)
                                    count += e.inside(float(x) + offsets[i], sy) ? 1 : 0;
                            }
                            // count of 81 samples, times 255, rounded.
                            value = std::uint8_t(roundHalfAwayQuotient(count * 255, 81));
                        }
                        if (value > row[x]) {
                            row[x] = value;
                            written = true;
                        }
                    }
                }
            }
            DataStorage::progressStep(progress);
        }
        if (DataStorage::progressCancelled(progress))
            break;
    }
    access.switchTo(DataChannel::NoTile);
    return written && !DataStorage::progressCancelled(progress) ? bounds : IRect();
}

namespace {

// The work grid of the polygon rasteriser: one byte per cell, the box widened by one cell on
// every side, in grid coordinates.
struct Grid {
    std::uint8_t* cells;
    std::int64_t width;
    std::int64_t height;
    std::uint8_t& at(std::int64_t x, std::int64_t y) { return cells[y * width + x]; }
};

struct Cell {
    std::int64_t x, y;
};

// Calls visit(x, y) for the cells at steps 1..n of the segment from a to b, the longer axis
// stepping by one and the shorter one rounded; identical ends visit nothing.
template <class F> void walkSegment(const Cell& a, const Cell& b, F visit)
{
    const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    const std::int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const std::int64_t sx = dx < 0 ? -1 : 1, sy = dy < 0 ? -1 : 1;
    if (ax >= ay) {
        for (std::int64_t i = 1; i <= ax; ++i)
            visit(a.x + sx * i, a.y + sy * roundHalfAwayQuotient(i * ay, ax));
    } else {
        for (std::int64_t i = 1; i <= ay; ++i)
            visit(a.x + sx * roundHalfAwayQuotient(i * ax, ay), a.y + sy * i);
    }
}

// Softens the cells next to one segment of the outline: each cell beside the line through the
// end pixels' centres gets the share of its 81 samples that lie across the line from the nearest
// outside cell, when that is less than it holds.
void antialiasSegment(Grid& g, const Cell& a, const Cell& b)
{
    const std::int64_t dx = b.x - a.x, dy = b.y - a.y;
    const std::int64_t ax = std::llabs(dx), ay = std::llabs(dy);
    const bool alongX = ax >= ay;
    const std::int64_t n = alongX ? ax : ay;
    if (n >= 2) {
        // In (long, short) coordinates the line through the end pixels' centres is
        // dl x s - ds x l - k = 0 with k = (l1 + 1/2)(s0 + 1/2) - (l0 + 1/2)(s1 + 1/2). Points are
        // given in 18ths of a pixel, so 36 times the left side is an integer: samples that lie
        // exactly on the line are decided exactly.
        const std::int64_t l0 = alongX ? a.x : a.y, s0 = alongX ? a.y : a.x;
        const std::int64_t l1 = alongX ? b.x : b.y, s1 = alongX ? b.y : b.x;
        const __int128 dl = l1 - l0, ds = s1 - s0;
        const __int128 k4 = __int128(2 * l1 + 1) * (2 * s0 + 1) - __int128(2 * l0 + 1) * (2 * s1 + 1);
        // l18 and s18: the point's coordinates times 18.
        const auto side = [&](std::int64_t l18, std::int64_t s18) {
            const __int128 d = 2 * dl * s18 - 2 * ds * l18 - 9 * k4;
            return d > 0 ? 1 : (d < 0 ? -1 : 0);
        };
        const std::int64_t sl = (alongX ? dx : dy) < 0 ? -1 : 1;
        const std::int64_t ss = (alongX ? dy : dx) < 0 ? -1 : 1;
        const std::int64_t shortSpan = alongX ? ay : ax;
        const std::int64_t la = alongX ? a.x : a.y, sa = alongX ? a.y : a.x;
        const auto cell = [&](std::int64_t l, std::int64_t s) -> std::uint8_t& {
            return alongX ? g.at(l, s) : g.at(s, l);
        };
        for (std::int64_t i = 1; i < n; ++i) {
            const std::int64_t l = la + sl * i;
            const std::int64_t s = sa + ss * roundHalfAwayQuotient(i * shortSpan, n);
            std::int64_t reference;
            if (cell(l, s - 1) != 255)
                reference = s - 1;
            else if (cell(l, s + 1) != 255)
                reference = s + 1;
            else
                continue;
            const int outside = side(18 * l + 9, 18 * reference + 9);
            for (std::int64_t k = s - 1; k <= s + 1; ++k) {
                // The 81 samples in (long, short) coordinates: the left side at sample (a, b) is
                // that of the first sample plus 4 dl b - 4 ds a, summed in 64 bits when it fits.
                const __int128 first = 2 * dl * (18 * k + 1) - 2 * ds * (18 * l + 1) - 9 * k4;
                const __int128 stepB = 4 * dl, stepA = -4 * ds;
                constexpr __int128 kRoom = __int128(1) << 60;
                int count = 0;
                if (first > -kRoom && first < kRoom && stepB > -kRoom / 16 && stepB < kRoom / 16 &&
                    stepA > -kRoom / 16 && stepA < kRoom / 16) {
                    const std::int64_t b64 = std::int64_t(stepB), a64 = std::int64_t(stepA);
                    std::int64_t rowStart = std::int64_t(first);
                    for (int b = 0; b < 9; ++b, rowStart += b64) {
                        std::int64_t d = rowStart;
                        for (int a = 0; a < 9; ++a, d += a64)
                            count += (d > 0 ? 1 : (d < 0 ? -1 : 0)) != outside ? 1 : 0;
                    }
                } else {
                    for (int b = 0; b < 9; ++b) {
                        for (int a = 0; a < 9; ++a) {
                            const __int128 d = first + stepB * b + stepA * a;
                            count += (d > 0 ? 1 : (d < 0 ? -1 : 0)) != outside ? 1 : 0;
                        }
                    }
                }
                // count of 81 samples, times 255, rounded.
                const std::uint8_t value = std::uint8_t(roundHalfAwayQuotient(count * 255, 81));
                std::uint8_t& c = cell(l, k);
                if (value < c)
                    c = value;
            }
        }
    }
    // The start pixel takes the mean of its two neighbours along the long axis.
    if (alongX)
        g.at(a.x, a.y) = std::uint8_t((int(g.at(a.x - 1, a.y)) + int(g.at(a.x + 1, a.y))) / 2);
    else
        g.at(a.x, a.y) = std::uint8_t((int(g.at(a.x, a.y - 1)) + int(g.at(a.x, a.y + 1))) / 2);
}

// Calls f for each segment of the closed outline (the last point to the first, then in order) whose
// ends differ, one progress step per point; false when cancelled before a segment.
template <class F> bool forEachSegment(const std::vector<Cell>& cells, ProgressData* progress, F f)
{
    const std::size_t count = cells.size();
    for (std::size_t k = 0; k < count; ++k) {
        if (DataStorage::progressCancelled(progress))
            return false;
        const Cell& from = cells[k == 0 ? count - 1 : k - 1];
        const Cell& to = cells[k];
        if (from.x != to.x || from.y != to.y)
            f(from, to);
        DataStorage::progressStep(progress);
    }
    return true;
}

} // namespace

IRect rasterisePolygon(DataChannel& shape, const std::vector<DPoint>& points, bool antialias,
                       std::vector<std::uint8_t>& grid, ProgressData* progress)
{
    if (points.empty())
        return IRect();
    for (const DPoint& p : points) {
        if (!std::isfinite(p.x) || !std::isfinite(p.y) || std::fabs(p.x) > kCoordinateLimit ||
            std::fabs(p.y) > kCoordinateLimit) {
            qWarning("ShapeSelectionTool::RunJob() : polygon point out of range\n");
            return IRect();
        }
    }
    double minX = points[0].x, minY = points[0].y;
    double maxX = minX + 1.0, maxY = minY + 1.0;
    for (const DPoint& p : points) {
        minX = std::min(minX, p.x);
        minY = std::min(minY, p.y);
        maxX = std::max(maxX, p.x + 0.00001);
        maxY = std::max(maxY, p.y + 0.00001);
    }
    const std::int64_t X0 = truncate64(minX), Y0 = truncate64(minY);
    const std::int64_t X1 = truncate64(maxX + 1.0), Y1 = truncate64(maxY + 1.0);
    const std::int64_t cx0 = std::max<std::int64_t>(X0, 0), cy0 = std::max<std::int64_t>(Y0, 0);
    const std::int64_t cx1 = std::min<std::int64_t>(X1, shape.width());
    const std::int64_t cy1 = std::min<std::int64_t>(Y1, shape.height());
    if (cx1 <= cx0 || cy1 <= cy0) {
        setTotal(progress, 1);
        DataStorage::progressStep(progress);
        return IRect();
    }
    const IRect clipped{std::int32_t(cx0), std::int32_t(cy0), std::int32_t(cx1), std::int32_t(cy1)};

    // The whole box is rasterised, not the clipped one: the flood must go round the outline
    // outside the document too.
    const std::int64_t width = X1 - X0 + 2, height = Y1 - Y0 + 2;
    constexpr std::int64_t kMaxCells = std::numeric_limits<std::uint32_t>::max();
    if (width > kMaxCells / height) {
        qWarning("ShapeSelectionTool::RunJob() : polygon box %lld x %lld is too large\n", (long long)width,
                 (long long)height);
        return IRect();
    }
    try {
        grid.assign(std::size_t(width * height), 1);
    } catch (const std::bad_alloc&) {
        qWarning("ShapeSelectionTool::RunJob() : no memory for a polygon box of %lld x %lld\n",
                 (long long)width, (long long)height);
        std::vector<std::uint8_t>().swap(grid);
        return IRect();
    }
    Grid g{grid.data(), width, height};

    std::vector<Cell> cells;
    cells.reserve(points.size());
    for (const DPoint& p : points)
        cells.push_back(Cell{truncate64(p.x) - (X0 - 1), truncate64(p.y) - (Y0 - 1)});

    const DataStorage::ProgressStage stage(progress);
    const std::int64_t count = std::int64_t(cells.size());

    // Outline.
    setNextWeight(progress, 0.1);
    {
        const DataStorage::ProgressStage phase(progress);
        setTotal(progress, count);
        g.at(cells.back().x, cells.back().y) = 255;
        const bool done = forEachSegment(cells, progress, [&](const Cell& from, const Cell& to) {
            walkSegment(from, to, [&](std::int64_t x, std::int64_t y) { g.at(x, y) = 255; });
        });
        if (!done)
            return IRect();
    }

    // Outside: a flood from the corner over the four neighbours. It goes by runs of a row: the
    // cells it reaches are those a breadth-first walk reaches, each row touched about three times
    // (cleared, and scanned from the rows above and below) instead of one queue entry per cell.
    setNextWeight(progress, 0.5);
    {
        const DataStorage::ProgressStage phase(progress);
        setTotal(progress, 1);
        struct Seed {
            std::uint32_t x, y;
        };
        std::vector<Seed> seeds;
        seeds.reserve(1000);
        seeds.push_back(Seed{0, 0});
        const std::uint32_t w = std::uint32_t(width), h = std::uint32_t(height);
        std::size_t sinceCheck = 0;
        while (!seeds.empty()) {
            const Seed seed = seeds.back();
            seeds.pop_back();
            std::uint8_t* row = g.cells + std::size_t(seed.y) * w;
            if (row[seed.x] != 1)
                continue;
            constexpr std::uint64_t kOnes = 0x0101010101010101ull;
            std::uint64_t word = 0;
            std::uint32_t left = seed.x, right = seed.x;
            while (left >= 8 && (std::memcpy(&word, row + left - 8, 8), word == kOnes))
                left -= 8;
            while (left > 0 && row[left - 1] == 1)
                --left;
            while (right + 9 <= w && (std::memcpy(&word, row + right + 1, 8), word == kOnes))
                right += 8;
            while (right + 1 < w && row[right + 1] == 1)
                ++right;
            std::memset(row + left, 0, right - left + 1);
            for (const std::int64_t ny : {std::int64_t(seed.y) - 1, std::int64_t(seed.y) + 1}) {
                if (ny < 0 || ny >= std::int64_t(h))
                    continue;
                const std::uint8_t* next = g.cells + std::size_t(ny) * w;
                // One seed per run of reachable cells beside the cleared run. Most of such a row
                // is cleared already or outline: the search for the next reachable cell and
                // the skip over a run go by whole words.
                std::uint32_t x = left;
                while (x <= right) {
                    const void* hit = std::memchr(next + x, 1, right - x + 1);
                    if (!hit)
                        break;
                    x = std::uint32_t(static_cast<const std::uint8_t*>(hit) - next);
                    seeds.push_back(Seed{x, std::uint32_t(ny)});
                    while (x + 8 <= right + 1 && (std::memcpy(&word, next + x, 8), word == kOnes))
                        x += 8;
                    while (x <= right && next[x] == 1)
                        ++x;
                }
            }
            if (++sinceCheck == 4096) {
                sinceCheck = 0;
                if (DataStorage::progressCancelled(progress))
                    return IRect();
            }
        }
        if (DataStorage::progressCancelled(progress))
            return IRect();
        DataStorage::progressStep(progress);
    }

    // Inside: what the flood did not reach.
    setNextWeight(progress, 0.05);
    {
        const DataStorage::ProgressStage phase(progress);
        setTotal(progress, 1);
        std::uint8_t* c = g.cells;
        for (std::size_t i = 0, n = grid.size(); i < n; ++i)
            c[i] = c[i] == 1 ? 255 : c[i];
        DataStorage::progressStep(progress);
    }

    setNextWeight(progress, 0.35);
    {
        const DataStorage::ProgressStage phase(progress);
        if (antialias) {
            setTotal(progress, count);
            if (!forEachSegment(cells, progress,
                                [&](const Cell& from, const Cell& to) { antialiasSegment(g, from, to); }))
                return IRect();
        } else {
            setTotal(progress, 1);
            DataStorage::progressStep(progress);
        }
    }
    if (DataStorage::progressCancelled(progress))
        return IRect();

    const std::uint8_t* first = g.cells + (cy0 - (Y0 - 1)) * width + (cx0 - (X0 - 1));
    DataStorage::setData(shape, clipped, first, unsigned(width));
    return clipped;
}

IRect featherShape(DataChannel& shape, const IRect& changed, int feather, ProgressData* progress)
{
    const std::int32_t r = 3 * feather;
    const IRect grown(changed.left - r, changed.top - r, changed.right + r, changed.bottom + r);
    const float sigma = float(feather);
    if (shape.rect().contains(grown)) {
        DataStorage::gaussianBlurChannel<std::uint8_t>(shape, shape, sigma, sigma, grown, shape.rect(),
                                                       progress, true);
        return grown;
    }
    // Near the edge the blur would repeat the edge pixels; the shape is taken as 0 beyond it.
    DataChannel padded(grown.size(), DataStorage::TypeU8);
    const IRect source = changed.intersected(shape.rect());
    DataStorage::copyRect(padded, shape, source,
                          IPoint(source.left - changed.left + r, source.top - changed.top + r));
    DataStorage::gaussianBlurChannel<std::uint8_t>(padded, padded, sigma, sigma, padded.rect(), padded.rect(),
                                                   progress, true);
    if (!DataStorage::progressCancelled(progress))
        DataStorage::copyRect(shape, padded, padded.rect(), IPoint(grown.left, grown.top));
    return grown;
}

void mergeShapeIntoMask(DataChannel& mask, const DataChannel& shape, const IRect& changed,
                        const IPoint& offset, bool merge, int mode, const IRect& maskBounds)
{
    const IRect R = changed.translated(IPoint(-offset.x, -offset.y));
    if (!merge) {
        DataStorage::copyRect(mask, shape, changed, IPoint(R.left, R.top));
        return;
    }
    DataStorage::BaseDataProcessing::shared_ptr_t op;
    switch (mode) {
    case 1:
        op = DataStorage::makeAlphaBlendProcessing(DataStorage::TypeU8, DataStorage::TypeU8,
                                                   DataStorage::TypeU8);
        break;
    case 2:
        op = DataStorage::makeInvertMulProcessing(DataStorage::TypeU8, DataStorage::TypeU8,
                                                  DataStorage::TypeU8);
        break;
    case 3: {
        RectList outside;
        outside.unite(maskBounds);
        outside.subtract(R);
        for (const IRect& piece : outside)
            mask.fillRect(piece, nullptr);
        op = DataStorage::makeMinProcessing(DataStorage::TypeU8, DataStorage::TypeU8, DataStorage::TypeU8);
        break;
    }
    default:
        return;
    }
    if (!op)
        return;
    DataStorage::ProcessingTarget target;
    target.channel = &mask;
    target.region.unite(R.intersected(mask.rect()));
    if (target.region.isEmpty())
        return;
    DataStorage::applyProcessing(*op, target, {&mask, IPoint(0, 0)}, {&shape, IPoint(-offset.x, -offset.y)});
}

} // namespace Zenfa
