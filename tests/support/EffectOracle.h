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

} // namespace vftest::oracle
