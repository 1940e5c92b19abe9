#pragma once
// An untiled model of the layer effects' planes for the effect tests: flat arrays in double, the
// coverage moved by the shadow offset, three extended box passes per axis with their parameters
// worked out afresh in double, and the choke curve. It knows no tiles, regions or scratch planes.

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <vector>

namespace vftest::oracle {

// A w x h array of values, row by row; reads outside give 0.
struct Grid {
    int w = 0, h = 0;
    std::vector<double> v;

    Grid() = default;
    Grid(int w_, int h_) : w(w_), h(h_), v(std::size_t(w_) * std::size_t(h_), 0.0) {}
    double at(int x, int y) const
    {
        return x < 0 || y < 0 || x >= w || y >= h ? 0.0 : v[std::size_t(y) * w + x];
    }
    double& ref(int x, int y) { return v[std::size_t(y) * w + x]; }
};

// One pass: a narrow box of 2r - 1 taps of weight a plus a wide box of 2r + 1 taps of weight b,
// with sum 1 and variance sigma^2 / n.
struct Box {
    int r = 1;
    double a = 1.0, b = 0.0;
};

inline Box boxFor(double sigma, int passes)
{
    Box box;
    if (std::fabs(sigma) <= 1e-6)
        return box;
    const double w = std::sqrt(12.0 * sigma * sigma / passes + 1.0);
    int wi = int(w);
    if (wi % 2)
        ++wi;
    box.r = std::max(1, wi / 2);
    const double n1 = 2.0 * box.r - 1.0, n2 = 2.0 * box.r + 1.0;
    const double va = (n1 * n1 - 1.0) / 12.0, vb = (n2 * n2 - 1.0) / 12.0;
    box.a = (sigma * sigma / passes - vb) / ((va - vb) * n1);
    box.b = (1.0 - n1 * box.a) / n2;
    return box;
}

// Three passes along each axis, y first; positions beyond the grid repeat its edge.
inline Grid blurred(const Grid& in, double sigmaX, double sigmaY)
{
    Grid g = in;
    std::vector<double> line, out;
    auto pass = [&](const Box& box, int length) {
        out.assign(std::size_t(length), 0.0);
        for (int i = 0; i < length; ++i) {
            double narrow = 0.0;
            for (int k = -(box.r - 1); k <= box.r - 1; ++k)
                narrow += line[std::size_t(std::clamp(i + k, 0, length - 1))];
            const double ends = line[std::size_t(std::clamp(i - box.r, 0, length - 1))] +
                                line[std::size_t(std::clamp(i + box.r, 0, length - 1))];
            out[std::size_t(i)] = box.a * narrow + box.b * (narrow + ends);
        }
        line.swap(out);
    };
    const Box boxY = boxFor(sigmaY, 3);
    if (!(boxY.r == 1 && boxY.b == 0.0))
        for (int x = 0; x < g.w; ++x) {
            line.resize(std::size_t(g.h));
            for (int y = 0; y < g.h; ++y)
                line[std::size_t(y)] = g.ref(x, y);
            for (int p = 0; p < 3; ++p)
                pass(boxY, g.h);
            for (int y = 0; y < g.h; ++y)
                g.ref(x, y) = line[std::size_t(y)];
        }
    const Box boxX = boxFor(sigmaX, 3);
    if (!(boxX.r == 1 && boxX.b == 0.0))
        for (int y = 0; y < g.h; ++y) {
            line.assign(g.v.begin() + std::ptrdiff_t(y) * g.w, g.v.begin() + std::ptrdiff_t(y + 1) * g.w);
            for (int p = 0; p < 3; ++p)
                pass(boxX, g.w);
            std::copy(line.begin(), line.end(), g.v.begin() + std::ptrdiff_t(y) * g.w);
        }
    return g;
}

inline Grid blurred(const Grid& in, double sigma)
{
    return blurred(in, sigma, sigma);
}

// The alpha-weighted blur of a colour grid: blur(v x a) / blur(a), and the undivided value where
// blur(a) is (nearly) 0.
inline Grid weightedBlur(const Grid& colour, const Grid& alpha, double sigmaX, double sigmaY)
{
    Grid product = colour;
    for (std::size_t i = 0; i < product.v.size(); ++i)
        product.v[i] *= alpha.v[i];
    Grid out = blurred(product, sigmaX, sigmaY);
    const Grid a = blurred(alpha, sigmaX, sigmaY);
    for (std::size_t i = 0; i < out.v.size(); ++i)
        if (std::fabs(a.v[i]) > 1e-6)
            out.v[i] /= a.v[i];
    return out;
}

inline double choke(double v, double k, double t)
{
    const double a = 1.0 - v;
    if (!(a > t))
        return a;
    if (k == 1.0)
        return 1.0;
    const double u = (a - t) / (1.0 - k) + t;
    return u < 0.0 ? 0.0 : std::min(1.0, u);
}

// The inner shadow's alpha over the whole coverage: the choke curve of the coverage blurred
// (sigma = size / 3, zeros all around the layer) at x - offset.
inline Grid innerShadowAlpha(const Grid& coverage, int dx, int dy, int size, double chokeFactor)
{
    const Box box = boxFor(size / 3.0, 3);
    const int pad = std::abs(dx) + std::abs(dy) + std::max(size, 0) + 3 * box.r + 2;
    Grid padded(coverage.w + 2 * pad, coverage.h + 2 * pad);
    for (int y = 0; y < coverage.h; ++y)
        for (int x = 0; x < coverage.w; ++x)
            padded.ref(x + pad, y + pad) = coverage.at(x, y);
    const Grid b = size > 0 ? blurred(padded, size / 3.0) : padded;
    Grid out(coverage.w, coverage.h);
    for (int y = 0; y < coverage.h; ++y)
        for (int x = 0; x < coverage.w; ++x)
            out.ref(x, y) = choke(b.at(x - dx + pad, y - dy + pad), chokeFactor, 0.01);
    return out;
}

inline double spread(double v, double k, double t)
{
    if (!(v > t))
        return v;
    if (k == 1.0)
        return 1.0;
    const double u = (v - t) / (1.0 - k) + t;
    return u < 0.0 ? 0.0 : std::min(1.0, u);
}

// A glow's alpha over the whole coverage: the coverage blurred (sigma = size / 3, zeros all
// around the layer), then the spread curve (outer) or the choke curve (inner).
inline Grid glowAlpha(const Grid& coverage, int size, double stretch, bool inner)
{
    const Box box = boxFor(size / 3.0, 3);
    const int pad = std::max(size, 0) + 3 * box.r + 2;
    Grid padded(coverage.w + 2 * pad, coverage.h + 2 * pad);
    for (int y = 0; y < coverage.h; ++y)
        for (int x = 0; x < coverage.w; ++x)
            padded.ref(x + pad, y + pad) = coverage.at(x, y);
    const Grid b = size > 0 ? blurred(padded, size / 3.0) : padded;
    Grid out(coverage.w, coverage.h);
    for (int y = 0; y < coverage.h; ++y)
        for (int x = 0; x < coverage.w; ++x) {
            const double v = b.at(x + pad, y + pad);
            out.ref(x, y) = inner ? choke(v, stretch, 0.01) : spread(v, stretch, 0.01);
        }
    return out;
}

// The satin's alpha over the whole coverage: copies of the coverage read at x + off and x - off
// (0 beyond it) on the coverage's own extent, each blurred (sigma = size / 3) with the extent's
// edge repeated, then full less their difference, or the difference inverted.
inline Grid satinAlpha(const Grid& coverage, int dx, int dy, int size, bool invert)
{
    Grid a(coverage.w, coverage.h), b(coverage.w, coverage.h);
    for (int y = 0; y < coverage.h; ++y)
        for (int x = 0; x < coverage.w; ++x) {
            a.ref(x, y) = coverage.at(x + dx, y + dy);
            b.ref(x, y) = coverage.at(x - dx, y - dy);
        }
    if (size > 0) {
        a = blurred(a, size / 3.0);
        b = blurred(b, size / 3.0);
    }
    Grid out(coverage.w, coverage.h);
    for (std::size_t i = 0; i < out.v.size(); ++i) {
        const double d = std::fabs(a.v[i] - b.v[i]);
        out.v[i] = invert ? d : 1.0 - d;
    }
    return out;
}

// The local distance transform of the emboss family and the colour stroke, written from its rules
// pixel set by pixel set: the class map at the threshold (2 for a pixel of the measured side next
// to the other side), each border pixel's sub-pixel edge point, the walks its neighbourhood allows
// and the pixels each walk reaches; every pixel keeps its least squared distance (single
// precision, as the rules compute it) over the edge points that reach it, starting at limit.
// On random class maps the blocking rules change no result: a blocked pixel is always reached by
// a nearer edge point.
struct EdgeDistanceModel {
    int w, h;
    std::vector<float> v; // coverage values in element units
    float thr, limit;
    int window;
    bool outside = false; // the side below the threshold is measured
    std::vector<int> cls = {};

    int classAt(int x, int y) const
    {
        return x < 0 || y < 0 || x >= w || y >= h ? (outside ? 1 : 0) : cls[std::size_t(y) * w + x];
    }
    int diagonalAt(int x, int y) const { return x < 0 || y < 0 || x >= w || y >= h ? 2 : classAt(x, y); }
    float valueAt(int x, int y) const
    {
        return x < 0 || y < 0 || x >= w || y >= h ? 0.0f : v[std::size_t(y) * w + x];
    }

    void classify()
    {
        cls.assign(v.size(), 0);
        for (std::size_t i = 0; i < v.size(); ++i)
            cls[i] = outside ? int(v[i] < thr) : int(v[i] >= thr);
        std::vector<int> marked = cls;
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (classAt(x, y) == 1 && (classAt(x - 1, y) == 0 || classAt(x + 1, y) == 0 ||
                                           classAt(x, y - 1) == 0 || classAt(x, y + 1) == 0))
                    marked[std::size_t(y) * w + x] = 2;
        cls = marked;
    }

    std::vector<float> run() const
    {
        std::vector<float> best(v.size(), limit);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                if (classAt(x, y) == 2)
                    spreadFrom(x, y, best);
        return best;
    }

private:
    void spreadFrom(int x, int y, std::vector<float>& best) const
    {
        const auto lower = [&](int px, int py, float ex, float ey) {
            const float dx = float(px) - ex, dy = float(py) - ey;
            const float d = dx * dx + dy * dy;
            float& b = best[std::size_t(py) * w + px];
            b = std::min(b, d);
            return d;
        };
        const int l = classAt(x - 1, y), r = classAt(x + 1, y), u = classAt(x, y - 1), d = classAt(x, y + 1);
        const float D = valueAt(x, y);
        float dx = 0.0f, dy = 0.0f;
        if (l != 0 && r == 0)
            dx = (D - thr) / (D - valueAt(x + 1, y));
        else if (l == 0 && r != 0)
            dx = -(D - thr) / (D - valueAt(x - 1, y));
        if (u != 0 && d == 0)
            dy = (D - thr) / (D - valueAt(x, y + 1));
        else if (u == 0 && d != 0)
            dy = -(D - thr) / (D - valueAt(x, y - 1));
        float ex = float(x) + dx, ey = float(y) + dy;
        if (std::fabs(dx) > 1e-6f && std::fabs(dy) > 1e-6f) {
            // The foot of the perpendicular on the line through the two crossings.
            const float q = dx * dx + dy * dy;
            ex = float(x) + dx * dy * dy / q;
            ey = float(y) + dx * dx * dy / q;
        }
        const int xlo = std::max(x - window, 0), xhi = std::min(x + window, w - 1);
        const int ylo = std::max(y - window, 0), yhi = std::min(y + window, h - 1);
        // Straight walks: up to the first blocker (excluded) or past the limit (included).
        const auto line = [&](int sx, int sy, int n) {
            for (int i = 1; i <= n; ++i) {
                const int px = x + i * sx, py = y + i * sy;
                if (classAt(px, py) == 2 || lower(px, py, ex, ey) > limit)
                    return;
            }
        };
        // Quadrant walks: columns k, rows j; a blocker at or below the diagonal (k >= j) makes
        // this the last column, one at or above it (k <= j) the last row of this and every later
        // column.
        const auto quadrant = [&](int sx, int sy, int columns, int rows) {
            int lastRow = rows - 1;
            for (int k = 0; k < columns; ++k) {
                bool lastColumn = false;
                const int rowsHere = lastRow;
                for (int j = 0; j <= rowsHere; ++j) {
                    const int px = x + (k + 1) * sx, py = y + (j + 1) * sy;
                    const bool blocker = classAt(px, py) == 2;
                    if (blocker && k >= j)
                        lastColumn = true;
                    if (blocker && k <= j)
                        lastRow = j;
                    const bool beyond = lower(px, py, ex, ey) > limit;
                    if (beyond || (blocker && k <= j))
                        break;
                }
                if (lastColumn)
                    return;
            }
        };
        if (l != 2 && u != 2 && diagonalAt(x - 1, y - 1) != 2 && x > xlo && y > ylo)
            quadrant(-1, -1, x - xlo, y - ylo);
        if (u != 2 && y > 0)
            line(0, -1, y - ylo);
        if (r != 2 && u != 2 && diagonalAt(x + 1, y - 1) != 2 && xhi > x && y > ylo)
            quadrant(1, -1, xhi - x, y - ylo);
        if (l != 2 && x > 0)
            line(-1, 0, x - xlo);
        if (r != 2 && x < w - 1)
            line(1, 0, xhi - x);
        if (l != 2 && d != 2 && diagonalAt(x - 1, y + 1) != 2 && x > xlo && yhi > y)
            quadrant(-1, 1, x - xlo, yhi - y);
        if (d != 2 && y < h - 1)
            line(0, 1, yhi - y);
        if (r != 2 && d != 2 && diagonalAt(x + 1, y + 1) != 2 && xhi > x && yhi > y)
            quadrant(1, 1, xhi - x, yhi - y);
        lower(x, y, ex, ey);
    }
};

// The colour stroke's coverage before its blur, from a coverage in element units (full is the
// element type's full value): the band of radius r (Size inside or outside the edge, (Size + 1) / 2
// across it) over the distances of the model, with a one-pixel soft edge on the far side of the
// inner and outer strokes.
inline Grid strokeAlpha(const std::vector<float>& elements, int w, int h, float full, int border,
                        int position, int size)
{
    const float r = position == 1 ? (float(size) + 1.0f) * 0.5f : float(size);
    EdgeDistanceModel model{w, h, elements, float(border) * 0.01f * full, r * r, int(r), position == 2};
    model.classify();
    const std::vector<float> d2 = model.run();
    Grid out(w, h);
    for (std::size_t i = 0; i < d2.size(); ++i) {
        const double d = std::sqrt(double(d2[i]));
        const double band = d <= r - 1.0 ? 1.0 : std::max(0.0, r - d);
        if (position != 1 && model.cls[i] == 0)
            out.v[i] = d2[i] < 1.0f ? std::max(0.0, 1.0 - d) : 0.0;
        else
            out.v[i] = d2[i] < r * r ? band : 0.0;
    }
    return out;
}

// The emboss family's alpha, from a coverage in element units of one work rectangle: the signed
// distance (0.8 times within a pixel of the edge, negative on the far side) over the distances of
// the model, its Gaussian gradient (a Gaussian averaged over the pixel, cut where it falls below
// 1e-5, at most 13 taps; the derivative of the vertically smoothed map across, of the
// horizontally smoothed one down, edges repeated), Lambert light from the angle and altitude
// with the depth's normal scale in the band of the position, the amounts in the element type,
// their blur (sigma Smooth / 3) and alpha = |highlight - shadow| times that side's opacity.
struct EmbossModel {
    int position = 1, size = 20, smooth = 5, angle = 45, altitude = 50, depth = 50, border = 10;
    int highlightOpacity = 100, shadowOpacity = 100;

    Grid alpha(const std::vector<float>& elements, int w, int h, float full, bool integer) const
    {
        const int cs = std::clamp(smooth, 2, 15);
        const float r = position == 1 ? (float(size) + 1.0f) * 0.5f : float(size);
        EdgeDistanceModel m{
            w, h, elements, float(border) * 0.01f * full, r * r, std::max(0, int(r + 0.5f)), position == 2};
        m.classify();
        const std::vector<float> d2 = m.run();
        std::vector<float> field(d2.size());
        for (std::size_t i = 0; i < d2.size(); ++i) {
            float d = std::sqrt(d2[i]);
            if (d < 1.0f)
                d *= 0.8f;
            field[i] = m.cls[i] == 0 ? -d : d;
        }
        // The kernel.
        const float sigma = float(cs) / 3.0f, s2 = sigma * sigma;
        const auto e = [&](float t) { return std::exp(-(t * t) / (2.0f * s2)); };
        float g[13], dg[13];
        int n = 13;
        for (int i = 0; i < 13; ++i) {
            g[i] = (e(float(i) - 0.5f) + e(float(i)) + e(float(i) + 0.5f)) / 3.0f;
            dg[i] = -float(i) * e(float(i)) / s2;
            if (g[i] < 1e-5f) {
                n = i;
                break;
            }
        }
        float norm = g[0];
        for (int k = 1; k < n; ++k)
            norm += 2.0f * g[k];
        const auto at = [&](const std::vector<float>& f, int x, int y) {
            return f[std::size_t(std::clamp(y, 0, h - 1)) * w + std::size_t(std::clamp(x, 0, w - 1))];
        };
        std::vector<float> vs(field.size()), hs(field.size());
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                float sv = g[0] * at(field, x, y), sh = sv;
                for (int k = 1; k < n; ++k) {
                    sv += g[k] * (at(field, x, y - k) + at(field, x, y + k));
                    sh += g[k] * (at(field, x - k, y) + at(field, x + k, y));
                }
                vs[std::size_t(y) * w + x] = sv / norm;
                hs[std::size_t(y) * w + x] = sh / norm;
            }
        // The light.
        const double a = angle * M_PI / 180.0, b = (90.0 - altitude) * M_PI / 180.0;
        const double lx = -std::cos(a) * std::sin(b), ly = std::sin(a) * std::sin(b), lz = std::cos(b);
        const double kd = 1.0 / (depth * 0.1);
        const auto amount = [&](double unit) {
            if (!integer)
                return std::min(unit, 1.0);
            return std::min(std::trunc(unit * full), double(full)) / full;
        };
        Grid hi(w, h), lo(w, h);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const std::size_t i = std::size_t(y) * w + x;
                const double d = std::fabs(field[i]);
                double weight = -1.0;
                const double band = d > r - 1.0 ? std::max(0.0, r - d) : 1.0;
                if (position == 1 && d < r)
                    weight = band;
                if ((position == 0 || position == 2) && m.cls[i] != 0 && d < r)
                    weight = band;
                if ((position == 0 || position == 2) && m.cls[i] == 0 && d < 1.0)
                    weight = std::max(0.0, 1.0 - d);
                if (weight < 0.0)
                    continue;
                double gx = 0.0, gy = 0.0;
                for (int k = 1; k < n; ++k) {
                    gx += dg[k] * (at(vs, x - k, y) - at(vs, x + k, y));
                    gy += dg[k] * (at(hs, x, y - k) - at(hs, x, y + k));
                }
                gx /= cs;
                gy /= cs;
                const double nz = std::sqrt(1.0 - gx * gx - gy * gy) * kd;
                const double shade = (nz * lz + gx * lx + gy * ly) / std::sqrt(nz * nz + gx * gx + gy * gy);
                if (std::isnan(shade))
                    continue;
                hi.ref(x, y) = amount(weight * std::max(0.0, shade));
                lo.ref(x, y) = amount(weight * std::max(0.0, -shade));
            }
        if (smooth > 0) {
            hi = blurred(hi, smooth / 3.0);
            lo = blurred(lo, smooth / 3.0);
        }
        Grid out(w, h);
        for (std::size_t i = 0; i < out.v.size(); ++i) {
            const double hv = std::clamp(hi.v[i], 0.0, 1.0), sv = std::clamp(lo.v[i], 0.0, 1.0);
            out.v[i] = hv > sv ? (hv - sv) * highlightOpacity * 0.01 : (sv - hv) * shadowOpacity * 0.01;
        }
        return out;
    }
};

} // namespace vftest::oracle
