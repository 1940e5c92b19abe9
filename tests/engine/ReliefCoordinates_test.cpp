/*
 * Checks the relief computation in two ways: stage by stage against values worked out by hand, and
 * as a whole against reliefReference, a slow recomputation on full-size buffers that must agree
 * bit for bit. The scenes cloth and sphere supply a selection mask and a luminance plane, and run
 * passes them to computeReliefCoordinates. The stages go gradient, normals, smoothing, metric,
 * seed search, integration, and they work in place: the same three planes hold gradient, normal
 * and finally metric terms, so a test that calls them singly must keep that order. Further tests
 * pin down the progress count, the points where cancelling takes effect, and equal results from
 * concurrent calls.
 */
#include "engine/ReliefCoordinates.h"

#include "frame/ProgressData.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

using Zenfa::IRect;
using Zenfa::DataStorage::ProgressData;

namespace {

using Mask = std::vector<std::uint8_t>;
using Plane = std::vector<float>;

// Thirteen symmetric taps for offsets -6 to 6, read as kKernel[k + 6]. They add up to 1 apart from
// rounding, so smoothing a constant plane leaves it nearly unchanged.
constexpr float kKernel[13] = {0.021700051f, 0.037611682f, 0.058986854f, 0.083706334f, 0.10748106f,
                               0.12487518f,  0.13127767f,  0.12487518f,  0.10748106f,  0.083706334f,
                               0.058986854f, 0.037611682f, 0.021700051f};

// Blocks are 75 pixels wide and high, and the quotient plus one also counts a trailing block that
// is empty when a side is an exact multiple: 160 x 90 gives 3 x 2 = 6, while 75 x 75 gives 2 x 2 =
// 4. The expected step totals depend on these empty blocks being counted.
int blockCount(int w, int h)
{
    return (w / 75 + 1) * (h / 75 + 1);
}

// Sets the cancel flag once the count reaches a given value, as another thread would.
class CancellingProgress : public ProgressData {
public:
    explicit CancellingProgress(int cancelAt) : m_cancelAt(cancelAt)
    {
        // With a limit of 0 the flag must stand before the first step, since step would otherwise
        // be the earliest place to set it.
        if (cancelAt <= 0)
            cancel = true;
    }
    // Forwards to the counted overload so that both ways of stepping pass the same cancel test.
    void step() override { step(1); }
    void step(int n) override
    {
        ProgressData::step(n);
        // At least rather than equal, because a step of 2 can jump over the limit: with a limit of
        // 5 the count goes from 4 to 6 and must still cancel.
        if (count.load() >= m_cancelAt)
            cancel = true;
    }

private:
    int m_cancelAt;
};

// Both planes are row-major with w * h entries, so pixel (x, y) is at y * w + x. A non-zero mask
// byte means selected.
struct Scene {
    int w = 0;
    int h = 0;
    Mask mask;
    Plane shade;
};

// Soft folds of cloth: luminance waves of different directions, like a draped fabric.
Scene cloth(int w, int h)
{
    // The size is widened to size_t before the multiplication, so it is not computed in int.
    Scene s{w, h, Mask(std::size_t(w) * h, 255), Plane(std::size_t(w) * h)};
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // Both factors lie in -1 to 1, so the luminance stays between 28 and 228.
            const double fold = std::sin(x / 13.0 + 0.8 * std::sin(y / 17.0)) * std::cos(y / 23.0);
            s.shade[std::size_t(y) * w + x] = float(128.0 + 100.0 * fold);
        }
    return s;
}

// A sphere of the given radius in the middle of the rectangle lit from light (unit vector); the
// selection is its disc.
Scene sphere(int w, int h, double radius, double lx, double ly, double lz)
{
    // The background of 10 is darker than the darkest disc value of 20. Being unselected, it must
    // not widen the luminance range, although the gradient at the rim does read it.
    Scene s{w, h, Mask(std::size_t(w) * h, 0), Plane(std::size_t(w) * h, 10.0f)};
    const double cx = w / 2.0, cy = h / 2.0;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            // The half pixel measures from pixel centres. For w = 200 and radius 80, column 20
            // gives (20.5 - 100) / 80 = -0.994, which is inside, and column 19 gives -1.006, which
            // is outside.
            const double nx = (x + 0.5 - cx) / radius, ny = (y + 0.5 - cy) / radius;
            const double r2 = nx * nx + ny * ny;
            if (r2 >= 1.0)
                continue;
            const double nz = std::sqrt(1.0 - r2);
            // Parts turned away from the light are cut to 0, so the shade on the disc runs from 20
            // to at most 250.
            const double lit = std::max(0.0, nx * lx + ny * ly + nz * lz);
            s.mask[std::size_t(y) * w + x] = 255;
            s.shade[std::size_t(y) * w + x] = float(20.0 + 230.0 * lit);
        }
    return s;
}

// The ring growth in its plain order: ring r = 1, 2, ... up to the window's farthest pixel; the
// four sides without corners first, then the corners from their two ring neighbours; every pixel
// of the work rectangle on a ring is computed. e holds (u, v) for the whole rectangle.
void ringReference(int w, int h, const Plane& mxx, const Plane& myy, const Plane& mxy, int sx, int sy,
                   const IRect& win, std::vector<float>& e)
{
    auto I = [&](int x, int y) { return std::size_t(y) * w + x; };
    auto in = [&](int x, int y) { return x >= 0 && x < w && y >= 0 && y < h; };
    // The four predictions share one rule: take the neighbour one pixel nearer the seed and add or
    // subtract the metric of the target pixel, not of the neighbour. A step in x changes u by mxx
    // and v by mxy; a step in y changes u by mxy and v by myy.
    auto right = [&](int x, int y, float* out) { // E(x, y) from (x - 1, y)
        out[0] = e[2 * I(x - 1, y)] + mxx[I(x, y)];
        out[1] = e[2 * I(x - 1, y) + 1] + mxy[I(x, y)];
    };
    auto left = [&](int x, int y, float* out) { // from (x + 1, y)
        out[0] = e[2 * I(x + 1, y)] - mxx[I(x, y)];
        out[1] = e[2 * I(x + 1, y) + 1] - mxy[I(x, y)];
    };
    auto down = [&](int x, int y, float* out) { // from (x, y - 1)
        out[0] = e[2 * I(x, y - 1)] + mxy[I(x, y)];
        out[1] = e[2 * I(x, y - 1) + 1] + myy[I(x, y)];
    };
    auto up = [&](int x, int y, float* out) { // from (x, y + 1)
        out[0] = e[2 * I(x, y + 1)] - mxy[I(x, y)];
        out[1] = e[2 * I(x, y + 1) + 1] - myy[I(x, y)];
    };
    auto set = [&](int x, int y, const float* p) {
        e[2 * I(x, y)] = p[0];
        e[2 * I(x, y) + 1] = p[1];
    };
    // A corner has no neighbour on the previous ring along a row or column, so it takes the mean
    // of two predictions from its own ring. Both sources are side pixels, which is why the corners
    // must come after the sides. If the corner lies in the rectangle, so do both sources, as they
    // are nearer the seed.
    auto corner = [&](int x, int y, auto first, auto second) {
        if (!in(x, y))
            return;
        float a[2], b[2];
        first(x, y, a);
        second(x, y, b);
        const float m[2] = {(a[0] + b[0]) / 2.0f, (a[1] + b[1]) / 2.0f};
        set(x, y, m);
    };
    // The seed keeps its own position as its coordinates, and all other values grow outwards from
    // it.
    e[2 * I(sx, sy)] = float(sx);
    e[2 * I(sx, sy) + 1] = float(sy);
    // Largest distance from the seed to a window side along one axis, with right and bottom
    // exclusive. Each pixel of the window therefore lies on a ring up to this number and gets a
    // value.
    const int reach = std::max({sx - win.left, win.right - 1 - sx, sy - win.top, win.bottom - 1 - sy});
    float p[2];
    for (int r = 1; r <= reach; ++r) {
        // The range stops one short of the corners at both ends, so the neighbour towards the seed
        // belongs to ring r - 1 and is already final. For r = 1 it is the single column sx.
        for (int x = sx - r + 1; x <= sx + r - 1; ++x) {
            if (in(x, sy - r))
                up(x, sy - r, p), set(x, sy - r, p);
            if (in(x, sy + r))
                down(x, sy + r, p), set(x, sy + r, p);
        }
        for (int y = sy - r + 1; y <= sy + r - 1; ++y) {
            if (in(sx - r, y))
                left(sx - r, y, p), set(sx - r, y, p);
            if (in(sx + r, y))
                right(sx + r, y, p), set(sx + r, y, p);
        }
        corner(sx - r, sy - r, left, up);
        corner(sx + r, sy - r, right, up);
        corner(sx + r, sy + r, right, down);
        corner(sx - r, sy + r, left, down);
    }
}

// The whole computation in its plain form, on full-size buffers, without any shortcut: the oracle
// for the stages' reordering, window clipping, seed search, batching and buffer reuse.
std::vector<float> reliefReference(const Scene& s, float ru, double lightX, double lightY)
{
    const int w = s.w, h = s.h;
    const std::size_t n = std::size_t(w) * h;
    auto I = [&](int x, int y) { return std::size_t(y) * w + x; };
    const Mask& mask = s.mask;
    const Plane& L = s.shade;
    // N is interleaved with three floats per pixel, E and D with two. D and F gather weighted
    // coordinates and weights over all seeds, so they must start at 0. E is not cleared between
    // seeds, because the rings rewrite each window pixel before it is read.
    std::vector<float> N(3 * n, 0.0f), scratch(n), mxx(n), myy(n), mxy(n), E(2 * n, 0.0f), D(2 * n, 0.0f),
        F(n, 0.0f);

    // The range starts inverted, so an empty selection leaves lmax below lmin and takes the flat
    // branch further down.
    float lmin = 255.0f, lmax = 0.0f;
    for (std::size_t i = 0; i < n; ++i)
        if (mask[i]) {
            lmin = std::min(lmin, L[i]);
            lmax = std::max(lmax, L[i]);
        }
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int xm = std::max(x - 1, 0), xp = std::min(x + 1, w - 1);
            const int ym = std::max(y - 1, 0), yp = std::min(y + 1, h - 1);
            // Differences with weights 1, 2, 1 across three rows or columns, with neighbours
            // clamped to the rectangle. The order of the terms matters as well: the result is
            // compared bit for bit, and float sums taken in another order can round differently.
            N[3 * I(x, y)] =
                L[I(xp, ym)] + 2 * L[I(xp, y)] + L[I(xp, yp)] - 2 * L[I(xm, y)] - L[I(xm, yp)] - L[I(xm, ym)];
            N[3 * I(x, y) + 1] =
                L[I(xm, yp)] + 2 * L[I(x, yp)] + L[I(xp, yp)] - 2 * L[I(x, ym)] - L[I(xp, ym)] - L[I(xm, ym)];
        }
    float lx = float(lightX), ly = float(lightY), lz = 0.0f;
    // Inside the unit disc z completes the vector to length 1, so (0.6, 0) gets z = 0.8. On or
    // beyond the rim the light lies in the picture plane and is scaled to length 1, so (3, 4)
    // becomes (0.6, 0.8, 0).
    if (lx * lx + ly * ly < 1.0f) {
        lz = std::sqrt(1.0f - lx * lx - ly * ly);
    } else {
        const float len = std::sqrt(lx * lx + ly * ly);
        lx /= len;
        ly /= len;
    }
    for (std::size_t i = 0; i < n; ++i) {
        float* v = &N[3 * i];
        // An empty range would make the division for t a 0 / 0, so every normal faces the viewer
        // instead. A strength of 0 or less ends in the same flat normals.
        if (lmax <= lmin || ru <= 0) {
            v[0] = 0, v[1] = 0, v[2] = 1;
            continue;
        }
        // For a selected pixel t runs from 0 at the darkest to 1 at the brightest. An unselected
        // pixel may fall outside that range and end up with a NaN normal. This does not reach the
        // result, since smoothing never takes a value from an unselected neighbour and the metric
        // replaces unselected pixels by the identity.
        const float t = (L[i] - lmin) / (lmax - lmin);
        const float p = std::pow(t, ru);
        const float gx = v[0], gy = v[1], gz = 0.0f;
        // Removes the gradient's part along the light. What is left is perpendicular to the light
        // and gives the direction in which the normal leans away from it.
        const float d = gx * lx + gy * ly;
        const float ax = gx - d * lx, ay = gy - d * ly, az = gz - d * lz;
        const float len = std::sqrt(ax * ax + ay * ay + az * az);
        float ux = 0, uy = 0, uz = 1;
        // A remainder this short has no usable direction, as in a flat area or where the gradient
        // runs along the light, so the lean falls back to (0, 0, 1).
        if (len > 0.0001f)
            ux = ax / len, uy = ay / len, uz = az / len;
        // t sets the part along the light, p the part across it. With ru = 1 the two squares add
        // up to 1; with another strength the length differs from 1 until the metric stage
        // normalises it.
        const float q = std::sqrt(1.0f - p * p);
        v[0] = t * lx + q * ux;
        v[1] = t * ly + q * uy;
        v[2] = t * lz + q * uz;
    }
    for (int c = 0; c < 3; ++c) {
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // A tap on an unselected pixel is replaced by the centre's own value. The weights
                // then still add up to 1 and nothing from outside the selection leaks in.
                const float own = N[3 * I(x, y) + c];
                float sum = 0.0f;
                for (int k = -6; k <= 6; ++k) {
                    const int xx = std::clamp(x + k, 0, w - 1);
                    sum += kKernel[k + 6] * (mask[I(xx, y)] ? N[3 * I(xx, y) + c] : own);
                }
                scratch[I(x, y)] = sum;
            }
        // The vertical pass reads the horizontal result from scratch and writes back to N. Without
        // the separate buffer, later taps would read pixels that are already smoothed.
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                const float own = scratch[I(x, y)];
                float sum = 0.0f;
                for (int k = -6; k <= 6; ++k) {
                    const int yy = std::clamp(y + k, 0, h - 1);
                    sum += kKernel[k + 6] * (mask[I(x, yy)] ? scratch[I(x, yy)] : own);
                }
                N[3 * I(x, y) + c] = sum;
            }
    }
    float nzMax = -1.0f;
    for (std::size_t i = 0; i < n; ++i) {
        // Unselected pixels get the identity metric, so an integration that crosses a hole
        // advances by exactly one unit per pixel there.
        if (!mask[i]) {
            mxx[i] = 1, myy[i] = 1, mxy[i] = 0;
            continue;
        }
        float* v = &N[3 * i];
        // Raising nz to at least 0.1 before normalising keeps the divisor in the metric away from
        // 0 and bounds the stretch at steep normals.
        v[2] = std::max(v[2], 0.1f);
        const float len = std::sqrt(v[0] * v[0] + v[1] * v[1] + v[2] * v[2]);
        v[0] /= len, v[1] /= len, v[2] /= len;
        const float nx = v[0], ny = v[1], nz = v[2];
        // The metric stretches by 1 / nz along the tilt and leaves the direction across it alone.
        // For the normal (0.6, 0, 0.8), mxx = 1.8 / 1.44 = 1.25, myy = (1.8 - 0.36) / 1.44 = 1 and
        // mxy = 0.
        mxx[i] = ((1 + nz) - ny * ny) / (nz * (1 + nz));
        myy[i] = ((1 + nz) - nx * nx) / (nz * (1 + nz));
        mxy[i] = nx * ny / (nz * (1 + nz));
        nzMax = std::max(nzMax, nz);
    }
    // A block gives a seed only if its best nz comes close to 60 percent of the overall best: with
    // nzMax = 1 the limit is 0.599. Blocks of steep pixels add none and are covered by their
    // neighbours' windows.
    const float th = 0.6f * nzMax - 0.001f;
    // Blocks go column by column. The sums in D and F are float additions, so another order could
    // change the last bits of the result.
    for (int bx = 0; bx < w / 75 + 1; ++bx)
        for (int by = 0; by < h / 75 + 1; ++by) {
            // For w = 75 the second column has x0 = x1 = 75. Such a block is empty, finds no seed
            // and is skipped.
            const int x0 = bx * 75, y0 = by * 75, x1 = std::min(x0 + 75, w), y1 = std::min(y0 + 75, h);
            int sx = -1, sy = -1;
            float best = -1.0f;
            for (int y = y0; y < y1; ++y)
                for (int x = x0; x < x1; ++x)
                    if (mask[I(x, y)] && N[3 * I(x, y) + 2] > best)
                        best = N[3 * I(x, y) + 2], sx = x, sy = y;
            if (sx < 0 || best < th)
                continue;
            // The window reaches 200 pixels past the block on each side and is then clipped to the
            // rectangle, so windows of neighbouring blocks overlap and blend.
            const IRect win(std::max(x0 - 200, 0), std::max(y0 - 200, 0), std::min(x1 + 200, w),
                            std::min(y1 + 200, h));
            ringReference(w, h, mxx, myy, mxy, sx, sy, win, E);
            for (int y = win.top; y < win.bottom; ++y)
                for (int x = win.left; x < win.right; ++x) {
                    // The weight falls with the squared distance to the seed: about 0.37 at 100
                    // pixels and 0.018 at 200. At the farthest corner of a window it is still well
                    // above 0.
                    const float wt = std::exp(-0.0001f * float((x - sx) * (x - sx) + (y - sy) * (y - sy)));
                    F[I(x, y)] += wt;
                    D[2 * I(x, y)] += wt * E[2 * I(x, y)];
                    D[2 * I(x, y) + 1] += wt * E[2 * I(x, y) + 1];
                }
        }
    std::vector<float> uv(2 * n);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const std::size_t i = I(x, y);
            // F is 0 only where no window reached, because the weights never vanish inside one.
            // Those pixels keep their own position.
            uv[2 * i] = F[i] != 0 ? D[2 * i] / F[i] : float(x);
            uv[2 * i + 1] = F[i] != 0 ? D[2 * i + 1] / F[i] : float(y);
        }
    return uv;
}

// Without result the call is expected to succeed. A caller that cancels passes result and judges
// the return value itself.
std::vector<float> run(const Scene& s, float ru, double lx, double ly, ProgressData* progress = nullptr,
                       bool* result = nullptr)
{
    // The fill of -7 is no valid position, so a pixel that was never written shows up in the
    // comparisons.
    std::vector<float> uv(2 * std::size_t(s.w) * s.h, -7.0f);
    const bool ok =
        computeReliefCoordinates(s.w, s.h, s.mask.data(), s.shade.data(), ru, lx, ly, uv.data(), progress);
    if (result) {
        *result = ok;
    } else {
        EXPECT_TRUE(ok);
    }
    return uv;
}

// Number of pixels whose (u, v) differs from the identity by more than tolerance.
int offIdentity(const std::vector<float>& uv, int w, int h, float tolerance, int x0 = 0, int x1 = INT_MAX)
{
    int off = 0;
    for (int y = 0; y < h; ++y)
        for (int x = std::max(x0, 0); x < std::min(x1, w); ++x) {
            const std::size_t i = std::size_t(y) * w + x;
            if (std::fabs(uv[2 * i] - float(x)) > tolerance ||
                std::fabs(uv[2 * i + 1] - float(y)) > tolerance)
                ++off;
        }
    return off;
}

} // namespace

TEST(ReliefCoordinates, EmptyRectangleDoesNothing)
{
    ProgressData progress;
    // With null planes the call has to return before it reads or writes them, yet it counts as a
    // success and adds no step.
    EXPECT_TRUE(computeReliefCoordinates(0, 5, nullptr, nullptr, 1.0f, 0.5, 0.5, nullptr, &progress));
    EXPECT_TRUE(computeReliefCoordinates(5, -3, nullptr, nullptr, 1.0f, 0.5, 0.5, nullptr, &progress));
    EXPECT_EQ(progress.count.load(), 0);
}

TEST(ReliefCoordinates, OversizedRectangleIsRefusedBeforeAnyAccess)
{
    EXPECT_THROW(
        computeReliefCoordinates(INT_MAX, INT_MAX, nullptr, nullptr, 1.0f, 0.5, 0.5, nullptr, nullptr),
        std::length_error);
    // With relief off the size is refused as well, so the check has to come before the shortcut
    // that writes the identity.
    EXPECT_THROW(
        computeReliefCoordinates(INT_MAX, INT_MAX, nullptr, nullptr, 0.0f, 0.0, 0.0, nullptr, nullptr),
        std::length_error);
}

TEST(ReliefCoordinates, ReliefOffGivesIdentityAndFourSteps)
{
    struct Case {
        float ru;
        double lx, ly;
    };
    // Either condition alone turns relief off: a strength of 0 or below, or a light of (0, 0).
    const Case cases[] = {{0.0f, 0.5, 0.5}, {-1.0f, 0.5, 0.5}, {1.0f, 0.0, 0.0}, {0.0f, 0.0, 0.0}};
    const Scene s = cloth(160, 90);
    for (const Case& c : cases) {
        SCOPED_TRACE("ru " + std::to_string(c.ru) + " light " + std::to_string(c.lx) + "," +
                     std::to_string(c.ly));
        EXPECT_FALSE(reliefIsOn(c.ru, c.lx, c.ly));
        ProgressData progress;
        const std::vector<float> uv = run(s, c.ru, c.lx, c.ly, &progress);
        // The shortcut has its own total of 4. The full computation of 160 x 90 would count 5 + 2
        // * 6 = 17.
        EXPECT_EQ(progress.count.load(), 4);
        // Without a plane for the identity: the same four steps.
        ProgressData without;
        EXPECT_TRUE(computeReliefCoordinates(s.w, s.h, s.mask.data(), s.shade.data(), c.ru, c.lx, c.ly,
                                             nullptr, &without));
        EXPECT_EQ(without.count.load(), 4);
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x) {
                const std::size_t i = std::size_t(y) * s.w + x;
                ASSERT_EQ(uv[2 * i], float(x));
                ASSERT_EQ(uv[2 * i + 1], float(y));
            }
    }
}

TEST(ReliefCoordinates, ReliefOffCancelsAtEachOfItsCheckpoints)
{
    const Scene s = cloth(20, 10);
    for (int k = 0; k <= 4; ++k) {
        SCOPED_TRACE(k);
        CancellingProgress progress(k);
        bool ok = true;
        run(s, 0.0f, 0.5, 0.5, &progress, &ok);
        // A cancel that arrives with the fourth and last step finds the work complete, so the call
        // still succeeds. For smaller limits it stops at once and the count stays at k.
        EXPECT_EQ(ok, k == 4);
        EXPECT_EQ(progress.count.load(), k);
    }
}

TEST(ReliefCoordinates, StepTotalIsFivePlusTwoPerBlock)
{
    // The sizes surround the block limit: 74 x 74 has 1 block and 7 steps, 75 x 75 has 4 blocks
    // and 13 steps, and 151 x 300 has 3 x 5 blocks and 35 steps.
    const int sizes[][2] = {{1, 1}, {74, 74}, {75, 75}, {160, 90}, {151, 300}};
    for (const auto& size : sizes) {
        SCOPED_TRACE(std::to_string(size[0]) + "x" + std::to_string(size[1]));
        const Scene s = cloth(size[0], size[1]);
        ProgressData progress;
        run(s, 0.99f, 0.3, -0.4, &progress);
        EXPECT_EQ(progress.count.load(), 5 + 2 * blockCount(s.w, s.h));
    }
}

TEST(ReliefCoordinates, CancelAtEveryCountedCheckpointReturnsFalse)
{
    const Scene s = cloth(160, 80); // 3 x 2 blocks: 17 steps
    const int total = 5 + 2 * blockCount(s.w, s.h);
    ASSERT_EQ(total, 17);
    // The counts a checkpoint can leave: 1 to 4 for the stages, then 2 a block, then the result.
    std::vector<int> reachable = {0, 1, 2, 3, 4};
    // Adds 6, 8, up to 16. A limit of 5 is left out because the count passes from 4 to 6 and could
    // not stop at 5.
    for (int b = 1; b <= blockCount(s.w, s.h); ++b)
        reachable.push_back(4 + 2 * b);
    for (int k : reachable) {
        SCOPED_TRACE(k);
        CancellingProgress progress(k);
        bool ok = true;
        run(s, 0.99f, 0.3, -0.4, &progress, &ok);
        EXPECT_FALSE(ok);
        EXPECT_EQ(progress.count.load(), k);
    }
    // The limit equals the total, so the flag rises only with the final step, and the finished
    // result still counts as a success.
    CancellingProgress last(total);
    bool ok = false;
    run(s, 0.99f, 0.3, -0.4, &last, &ok);
    EXPECT_TRUE(ok);
    EXPECT_EQ(last.count.load(), total);
}

TEST(ReliefCoordinates, SmoothingPassesTestTheCancelFlag)
{
    const int w = 8, h = 8;
    Mask mask(w * h, 1);
    Plane nx(w * h, 0.0f), ny(w * h, 0.0f), nz(w * h, 1.0f), scratch(w * h);
    CancellingProgress progress(0);
    // The stage counts no steps of its own. The flag alone has to end it.
    EXPECT_FALSE(
        reliefSmoothNormals(w, h, mask.data(), nx.data(), ny.data(), nz.data(), scratch.data(), &progress));
    EXPECT_EQ(progress.count.load(), 0);
}

TEST(ReliefCoordinates, UniformShadeGivesPixelPositions)
{
    Scene s = cloth(160, 100);
    // One luminance gives an empty range, hence flat normals and the identity metric, and each
    // seed then reproduces the positions. The tolerance covers the rounding from the weighted mean
    // of several seeds.
    std::fill(s.shade.begin(), s.shade.end(), 128.0f);
    const std::vector<float> uv = run(s, 0.99f, 0.3, 0.4);
    EXPECT_EQ(offIdentity(uv, s.w, s.h, 2e-3f), 0);
}

TEST(ReliefCoordinates, LightVector)
{
    struct Case {
        double x, y;
        float ex, ey, ez;
    };
    const Case cases[] = {
        {1.0, 1.0, 0.70710678f, 0.70710678f, 0.0f},
        {0.6, 0.0, 0.6f, 0.0f, 0.8f},
        {0.0, -0.6, 0.0f, -0.6f, 0.8f},
        {3.0, 4.0, 0.6f, 0.8f, 0.0f},
        {1.0, 0.0, 1.0f, 0.0f, 0.0f},
        {0.3, 0.4, 0.3f, 0.4f, 0.8660254f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        const ReliefLight l = reliefLightVector(c.x, c.y);
        EXPECT_NEAR(l.x, c.ex, 1e-6f);
        EXPECT_NEAR(l.y, c.ey, 1e-6f);
        EXPECT_NEAR(l.z, c.ez, 1e-6f);
    }
}

TEST(ReliefCoordinates, GradientClampsAtTheEdges)
{
    // Luminance that grows downwards (0, 100, 200) and, separately, rightwards (0, 10, 30).
    const Plane rows = {0, 0, 0, 100, 100, 100, 200, 200, 200};
    const Plane cols = {0, 10, 30, 0, 10, 30, 0, 10, 30};
    Plane gx(9), gy(9);
    reliefGradient(3, 3, rows.data(), gx.data(), gy.data());
    // At the top row the neighbour above is the row itself, so the difference is 100 and its
    // weighted sum 4 * 100 = 400. The middle row spans 200 and gives 800.
    const float rowsGy[3] = {400, 800, 400};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(gx[i], 0.0f) << i;
        EXPECT_EQ(gy[i], rowsGy[i / 3]) << i;
    }
    reliefGradient(3, 3, cols.data(), gx.data(), gy.data());
    // The same rule along x: 4 * (10 - 0) = 40, 4 * (30 - 0) = 120 and 4 * (30 - 10) = 80.
    const float colsGx[3] = {40, 120, 80};
    for (int i = 0; i < 9; ++i) {
        EXPECT_EQ(gx[i], colsGx[i % 3]) << i;
        EXPECT_EQ(gy[i], 0.0f) << i;
    }
    // A single column or row has no neighbour across: that component is 0.
    const Plane line = {5, 50, 7};
    Plane a(3), b(3);
    reliefGradient(1, 3, line.data(), a.data(), b.data());
    EXPECT_EQ(a, Plane({0, 0, 0}));
    // With a single column all four weights fall on one pixel: 4 * (50 - 5) = 180, 4 * (7 - 5) = 8
    // and 4 * (7 - 50) = -172.
    EXPECT_EQ(b, Plane({180, 8, -172}));
}

TEST(ReliefCoordinates, NormalsFromTheShadeByHand)
{
    // 3 x 4: rows 0, 100, 200 selected, and an unselected row of 255 that must not widen the
    // luminance range. The centre pixel (1, 1) has t = 0.5 and gradient (0, 800).
    const int w = 3, h = 4;
    Plane shade = {0, 0, 0, 100, 100, 100, 200, 200, 200, 255, 255, 255};
    Mask mask = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0, 0, 0};
    // The same luminances laid out along x: the gradient then points along x.
    Plane shadeX = {0, 100, 200, 0, 100, 200, 0, 100, 200, 0, 100, 200};
    Mask maskX(12, 1);
    struct Case {
        const char* name;
        const Plane& shade;
        const Mask& mask;
        double lx, ly;
        float ru;
        float ex, ey, ez;
    };
    const float r34 = std::sqrt(0.75f);
    const Case cases[] = {
        // Light along x, gradient along y: N = t l + sqrt(1 - t^2) y.
        {"across", shade, mask, 1.0, 0.0, 1.0f, 0.5f, r34, 0.0f},
        // p = t^ru: ru = 2 gives p = 0.25.
        {"ru 2", shade, mask, 1.0, 0.0, 2.0f, 0.5f, std::sqrt(1.0f - 0.0625f), 0.0f},
        // Gradient along the light: nothing across it, the lean goes to z.
        {"along", shadeX, maskX, 1.0, 0.0, 1.0f, 0.5f, 0.0f, r34},
        // Light (0.6, 0, 0.8): the gradient's part across it is (0.8, 0, -0.6).
        {"tilted", shadeX, maskX, 0.6, 0.0, 1.0f, 0.3f + r34 * 0.8f, 0.0f, 0.4f - r34 * 0.6f},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // nz is filled with -9 because the gradient stage does not write it; the normals stage
        // must set it without relying on its old content.
        Plane nx(w * h), ny(w * h), nz(w * h, -9.0f);
        reliefGradient(w, h, c.shade.data(), nx.data(), ny.data());
        reliefNormals(w, h, c.mask.data(), c.shade.data(), c.ru, reliefLightVector(c.lx, c.ly), nx.data(),
                      ny.data(), nz.data());
        // Index 4 is the centre pixel (1, 1) in a rectangle three pixels wide.
        EXPECT_NEAR(nx[4], c.ex, 1e-6f);
        EXPECT_NEAR(ny[4], c.ey, 1e-6f);
        EXPECT_NEAR(nz[4], c.ez, 1e-6f);
    }
    // The darkest pixel leans fully away (t = 0), the brightest faces the light (t = 1).
    Plane nx(w * h), ny(w * h), nz(w * h);
    reliefGradient(w, h, shade.data(), nx.data(), ny.data());
    reliefNormals(w, h, mask.data(), shade.data(), 1.0f, reliefLightVector(1.0, 0.0), nx.data(), ny.data(),
                  nz.data());
    // Indices 1 and 7 are the middle pixels of the rows with luminance 0 and 200. The first has t
    // = 0 and keeps just its gradient direction y, the second has t = 1 and equals the light.
    EXPECT_NEAR(nx[1], 0.0f, 1e-6f);
    EXPECT_NEAR(ny[1], 1.0f, 1e-6f);
    EXPECT_NEAR(nx[7], 1.0f, 1e-6f);
    EXPECT_NEAR(ny[7], 0.0f, 1e-6f);
}

TEST(ReliefCoordinates, FlatNormalsWhenTheRangeIsEmpty)
{
    // One selected luminance only (the unselected ones differ): every normal faces the viewer.
    Plane shade = {50, 50, 50, 50, 200, 50};
    Mask mask = {1, 1, 1, 1, 0, 1};
    Plane nx(6), ny(6), nz(6);
    // The odd pixel of 200 gives its neighbours a non-zero gradient, which the flat branch has to
    // overwrite.
    reliefGradient(3, 2, shade.data(), nx.data(), ny.data());
    reliefNormals(3, 2, mask.data(), shade.data(), 1.0f, reliefLightVector(0.5, 0.0), nx.data(), ny.data(),
                  nz.data());
    for (int i = 0; i < 6; ++i) {
        EXPECT_EQ(nx[i], 0.0f);
        EXPECT_EQ(ny[i], 0.0f);
        EXPECT_EQ(nz[i], 1.0f);
    }
}

TEST(ReliefCoordinates, SmoothingKernelIsSeparableGaussian)
{
    const int w = 21, h = 21;
    Mask mask(w * h, 1);
    Plane nx(w * h, 0.0f), ny(w * h, 0.0f), nz(w * h, 0.0f), scratch(w * h);
    // A single 1 in the centre makes the output show the weights themselves. The taps reach 6
    // pixels, from 4 to 16, so no clamping at the edge disturbs them.
    nx[10 * w + 10] = 1.0f;
    ASSERT_TRUE(
        reliefSmoothNormals(w, h, mask.data(), nx.data(), ny.data(), nz.data(), scratch.data(), nullptr));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const int dx = x - 10, dy = y - 10;
            const float expected =
                (std::abs(dx) <= 6 && std::abs(dy) <= 6) ? kKernel[dx + 6] * kKernel[dy + 6] : 0.0f;
            EXPECT_NEAR(nx[y * w + x], expected, 1e-8f) << x << "," << y;
            EXPECT_EQ(ny[y * w + x], 0.0f);
        }
}

TEST(ReliefCoordinates, SmoothingClampsAtTheEdge)
{
    // A ramp v(x) = x on one row: at x = 0 the six taps to the left all read column 0.
    const int w = 13, h = 1;
    Mask mask(w, 1);
    Plane nx(w), ny(w, 0.0f), nz(w, 0.0f), scratch(w);
    for (int x = 0; x < w; ++x)
        nx[x] = float(x);
    ASSERT_TRUE(
        reliefSmoothNormals(w, h, mask.data(), nx.data(), ny.data(), nz.data(), scratch.data(), nullptr));
    double sum = 0, ramp = 0;
    for (int k = 0; k < 13; ++k) {
        sum += kKernel[k];
        if (k > 6)
            ramp += kKernel[k] * (k - 6);
    }
    // With one row the vertical pass multiplies by the kernel's sum.
    EXPECT_NEAR(nx[0], ramp * sum, 1e-5);
    // At the middle column the taps read 0 to 12 without clamping. The symmetric weights cancel
    // the slope, which leaves 6 times the kernel sum, once more multiplied by the vertical pass.
    EXPECT_NEAR(nx[6], 6.0 * sum * sum, 1e-5);
}

TEST(ReliefCoordinates, SmoothingIgnoresValuesOutsideTheSelection)
{
    // Left part selected and uniform; the unselected right part holds large values that must
    // not leak in, so every selected pixel gets the same value.
    const int w = 30, h = 20;
    Mask mask(w * h, 0);
    Plane a(w * h), b(w * h, 0.0f), c(w * h, 0.0f), scratch(w * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            mask[y * w + x] = x < 12 && y > 3;
            a[y * w + x] = mask[y * w + x] ? 1.0f : 1000.0f + x;
        }
    ASSERT_TRUE(
        reliefSmoothNormals(w, h, mask.data(), a.data(), b.data(), c.data(), scratch.data(), nullptr));
    // Pixel (0, 4) is the top left corner of the selection, where taps are both clamped and
    // replaced by the pixel's own value.
    const float first = a[4 * w];
    EXPECT_NEAR(first, 1.0f, 1e-6f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask[y * w + x]) {
                // Exact equality holds because each selected pixel adds the same products in the
                // same order, whichever taps were replaced.
                ASSERT_EQ(a[y * w + x], first) << x << "," << y;
            }
}

TEST(ReliefCoordinates, MetricFromNormals)
{
    struct Case {
        float nx, ny, nz;
        bool selected;
        float mxx, myy, mxy, nzOut;
    };
    // The normal (1, 0, 0) has nz raised to 0.1 and is divided by the length sqrt(1.01), so the
    // stored nz is about 0.0995 and the stretch along x about 10.05.
    const float c01 = 0.1f / std::sqrt(1.01f);
    const Case cases[] = {
        {0, 0, 1, true, 1, 1, 0, 1},
        {0.6f, 0, 0.8f, true, 1.25f, 1.0f, 0, 0.8f},
        {0, 0.6f, 0.8f, true, 1.0f, 1.25f, 0, 0.8f},
        {0.48f, 0.64f, 0.6f, true, 1.24f, 1.3696f / 0.96f, 0.32f, 0.6f},
        {-0.48f, 0.64f, 0.6f, true, 1.24f, 1.3696f / 0.96f, -0.32f, 0.6f},
        {0, 0, 2, true, 1, 1, 0, 1},               // normalised first
        {0, 0, -1, true, 1, 1, 0, 1},              // nz raised to 0.1, then normalised
        {1, 0, 0, true, 1.0f / c01, 1.0f, 0, c01}, // a normal at the rim: strong stretch along x
        {0.6f, 0, 0.8f, false, 1, 1, 0, -5},
    };
    const int n = int(std::size(cases));
    Mask mask(n);
    Plane nx(n), ny(n), nz(n), nzOut(n, -5.0f);
    for (int i = 0; i < n; ++i) {
        mask[i] = cases[i].selected ? 255 : 0;
        nx[i] = cases[i].nx, ny[i] = cases[i].ny, nz[i] = cases[i].nz;
    }
    // The stage overwrites its input: nx, ny and nz come back as mxx, myy and mxy, and the
    // normalised nz moves to nzOut. An unselected pixel leaves nzOut untouched, hence the -5 in
    // the last case.
    const float nzMax = reliefMetric(n, 1, mask.data(), nx.data(), ny.data(), nz.data(), nzOut.data());
    EXPECT_EQ(nzMax, 1.0f);
    for (int i = 0; i < n; ++i) {
        SCOPED_TRACE(i);
        // The tolerance scales with the value because the rim case is about ten times larger than
        // the others.
        EXPECT_NEAR(nx[i], cases[i].mxx, 2e-5f * cases[i].mxx);
        EXPECT_NEAR(ny[i], cases[i].myy, 2e-5f);
        EXPECT_NEAR(nz[i], cases[i].mxy, 2e-5f);
        EXPECT_NEAR(nzOut[i], cases[i].nzOut, 1e-6f);
    }
    Mask none(n, 0);
    // With nothing selected the maximum stays at its start value of -1. The planes already hold
    // metric terms here, which does not matter as no pixel is selected.
    EXPECT_EQ(reliefMetric(n, 1, none.data(), nx.data(), ny.data(), nz.data(), nzOut.data()), -1.0f);
}

TEST(ReliefCoordinates, SeedIsTheSelectedPixelWithTheLargestNz)
{
    // 5 x 4 block at (2, 1) of a 9 x 6 rectangle; the largest nz (0.99) is unselected, 0.9 occurs
    // twice among selected pixels: the first in row order wins; outside the block 0.95 is ignored.
    const int w = 9, h = 6;
    Mask mask(w * h, 1);
    Plane nz(w * h, 0.2f);
    auto at = [&](int x, int y) { return y * w + x; };
    nz[at(4, 2)] = 0.99f;
    mask[at(4, 2)] = 0;
    // Row 3 comes before row 4, so (5, 3) wins over (3, 4) although its column is larger.
    nz[at(5, 3)] = 0.9f;
    nz[at(3, 4)] = 0.9f;
    nz[at(1, 2)] = 0.95f;
    const ReliefSeed seed = reliefBlockSeed(w, mask.data(), nz.data(), IRect(2, 1, 7, 5));
    ASSERT_TRUE(seed.found());
    EXPECT_EQ(seed.x, 5);
    EXPECT_EQ(seed.y, 3);
    EXPECT_EQ(seed.nz, 0.9f);

    Mask none(w * h, 0);
    EXPECT_FALSE(reliefBlockSeed(w, none.data(), nz.data(), IRect(2, 1, 7, 5)).found());
    // Left equals right, the shape a trailing block has when the width is an exact multiple of 75.
    EXPECT_FALSE(reliefBlockSeed(w, mask.data(), nz.data(), IRect(9, 0, 9, 6)).found()); // empty block
}

TEST(ReliefCoordinates, FlatMetricRingsReproducePositionsExactly)
{
    const int w = 40, h = 30;
    const Plane ones(w * h, 1.0f), zeros(w * h, 0.0f);
    struct Case {
        int sx, sy;
        IRect window;
    };
    // Seeds inside the rectangle, on two of its corners, and in windows smaller than the
    // rectangle, the last one on the window's left edge.
    const Case cases[] = {{7, 12, IRect(0, 0, w, h)},
                          {0, 0, IRect(0, 0, w, h)},
                          {39, 29, IRect(0, 0, w, h)},
                          {20, 5, IRect(18, 2, 33, 27)},
                          {18, 26, IRect(18, 2, 33, 27)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sx) + "," + std::to_string(c.sy));
        // The output planes cover the window alone, with its width as row length and its top left
        // pixel at index 0, while the metric planes keep the full width w.
        const int ew = c.window.width();
        Plane eu(std::size_t(ew) * c.window.height(), -1.0f), ev(eu.size(), -1.0f);
        reliefIntegrateSeed(w, ones.data(), ones.data(), zeros.data(), c.sx, c.sy, c.window, eu.data(),
                            ev.data());
        for (int y = c.window.top; y < c.window.bottom; ++y)
            for (int x = c.window.left; x < c.window.right; ++x) {
                const std::size_t i = std::size_t(y - c.window.top) * ew + (x - c.window.left);
                // Exact equality is possible because each step adds exactly 1 or 0, and a corner
                // averages two equal values.
                ASSERT_EQ(eu[i], float(x)) << x << "," << y;
                ASSERT_EQ(ev[i], float(y)) << x << "," << y;
            }
    }
}

TEST(ReliefCoordinates, IntegrationMatchesRingOrder)
{
    // A metric with all three terms varying, so that any prediction from the wrong neighbour,
    // with the wrong sign or the wrong metric pixel shows up.
    const int w = 57, h = 43;
    Plane mxx(w * h), myy(w * h), mxy(w * h);
    std::uint32_t seed = 12345;
    auto next = [&] {
        // Unsigned arithmetic wraps by definition, so the sequence is the same on every run. The
        // upper 24 bits fit a float exactly and give a value from 0 up to but not including 1.
        seed = seed * 1664525u + 1013904223u;
        return float(seed >> 8) / float(1u << 24);
    };
    for (int i = 0; i < w * h; ++i) {
        mxx[i] = 0.5f + 2.0f * next();
        myy[i] = 0.5f + 2.0f * next();
        mxy[i] = next() - 0.5f;
    }
    struct Case {
        int sx, sy;
        IRect window;
    };
    // The seeds include the corner (56, 0) of the rectangle and the first and last pixel of a
    // small window, where some sides of the rings are missing altogether.
    const Case cases[] = {{28, 21, IRect(0, 0, w, h)},     {3, 40, IRect(0, 0, w, h)},
                          {56, 0, IRect(0, 0, w, h)},      {10, 10, IRect(10, 10, 30, 25)},
                          {29, 24, IRect(10, 10, 30, 25)}, {20, 12, IRect(5, 0, 50, 43)},
                          {50, 30, IRect(0, 0, 57, 31)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.sx) + "," + std::to_string(c.sy));
        std::vector<float> full(2 * std::size_t(w) * h, 0.0f);
        // The reference also fills pixels outside the window. Inside it both must agree, since a
        // prediction looks only towards the seed and so never leaves a window that contains the
        // seed.
        ringReference(w, h, mxx, myy, mxy, c.sx, c.sy, c.window, full);
        const int ew = c.window.width();
        Plane eu(std::size_t(ew) * c.window.height()), ev(eu.size());
        reliefIntegrateSeed(w, mxx.data(), myy.data(), mxy.data(), c.sx, c.sy, c.window, eu.data(),
                            ev.data());
        for (int y = c.window.top; y < c.window.bottom; ++y)
            for (int x = c.window.left; x < c.window.right; ++x) {
                const std::size_t i = std::size_t(y - c.window.top) * ew + (x - c.window.left);
                const std::size_t j = std::size_t(y) * w + x;
                ASSERT_EQ(eu[i], full[2 * j]) << x << "," << y;
                ASSERT_EQ(ev[i], full[2 * j + 1]) << x << "," << y;
            }
    }
}

TEST(ReliefCoordinates, MatchesThePlainComputation)
{
    struct Case {
        const char* name;
        Scene scene;
        float ru;
        double lx, ly;
    };
    std::vector<Case> cases;
    {
        // Several block columns and rows, windows clipped on every side, a hole in the selection.
        Scene s = cloth(300, 220);
        for (int y = 60; y < 140; ++y)
            for (int x = 90; x < 200; ++x)
                s.mask[std::size_t(y) * s.w + x] = 0;
        cases.push_back({"cloth with a hole", s, 0.99f, 0.3, -0.4});
    }
    {
        // Light (1, 1) on the rim of the unit disc is normalised; a block row with a partial
        // block and a ragged selection.
        Scene s = cloth(76, 151);
        // Tiles of 7 x 5 pixels, one in three unselected, put many selection borders within reach
        // of the smoothing taps.
        for (int y = 0; y < s.h; ++y)
            for (int x = 0; x < s.w; ++x)
                s.mask[std::size_t(y) * s.w + x] = ((x / 7 + y / 5) % 3) ? 255 : 0;
        cases.push_back({"ragged selection", s, 2.5f, 1.0, 1.0});
    }
    // The light has unit length, as 0.04 + 0.01 + 0.95 = 1, and its x and y are the ones given to
    // the computation.
    cases.push_back({"sphere", sphere(180, 160, 70, 0.2, -0.1, std::sqrt(0.95)), 0.99f, 0.2, -0.1});
    cases.push_back({"single pixel", cloth(1, 1), 1.0f, 0.0, 0.5});
    cases.push_back({"single column", cloth(1, 9), 1.0f, 0.0, 0.5});
    cases.push_back({"single row", cloth(90, 1), 1.0f, 0.5, 0.0});
    {
        Scene s = cloth(80, 80);
        // Without a selection there is no seed, so the output must be the plain pixel positions.
        std::fill(s.mask.begin(), s.mask.end(), 0);
        cases.push_back({"nothing selected", s, 1.0f, 0.5, 0.5});
    }
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<float> expected = reliefReference(c.scene, c.ru, c.lx, c.ly);
        const std::vector<float> actual = run(c.scene, c.ru, c.lx, c.ly);
        // Stops the test on a size difference, because the loop below indexes both vectors by the
        // size of one.
        ASSERT_EQ(actual.size(), expected.size());
        std::size_t mismatches = 0, first = 0;
        for (std::size_t i = 0; i < actual.size(); ++i)
            if (std::memcmp(&actual[i], &expected[i], sizeof(float)) != 0 && mismatches++ == 0)
                first = i;
        EXPECT_EQ(mismatches, 0u) << "first at pixel " << first / 2 << ": " << actual[first] << " instead of "
                                  << expected[first];
    }
}

TEST(ReliefCoordinates, UnseededBlocksAddNothing)
{
    // Only the first block is selected; the window of its seed reaches 200 pixels past the block,
    // so from column 275 on every pixel keeps its position exactly.
    Scene s = cloth(400, 20);
    for (int y = 0; y < s.h; ++y)
        for (int x = 75; x < s.w; ++x)
            s.mask[std::size_t(y) * s.w + x] = 0;
    ProgressData progress;
    const std::vector<float> uv = run(s, 0.99f, 0.5, 0.2, &progress);
    // Blocks without a seed still count their two steps: 6 x 1 blocks give 17.
    EXPECT_EQ(progress.count.load(), 5 + 2 * blockCount(s.w, s.h));
    EXPECT_EQ(offIdentity(uv, s.w, s.h, 0.0f, 275), 0);
    // Makes sure that relief had an effect in the selected block, as the identity would otherwise
    // satisfy the check before it.
    EXPECT_GT(offIdentity(uv, s.w, s.h, 0.5f, 0, 75), 0);

    // With one seed the result is that seed's integration, E: find it through the stages.
    const std::size_t n = std::size_t(s.w) * s.h;
    Plane nx(n), ny(n), nz(n), scratch(n), nzOut(n);
    // Repeats the stages in the order the in-place planes demand. After reliefMetric nx, ny and nz
    // hold mxx, myy and mxy, and the seed search needs nzOut.
    reliefGradient(s.w, s.h, s.shade.data(), nx.data(), ny.data());
    reliefNormals(s.w, s.h, s.mask.data(), s.shade.data(), 0.99f, reliefLightVector(0.5, 0.2), nx.data(),
                  ny.data(), nz.data());
    ASSERT_TRUE(reliefSmoothNormals(s.w, s.h, s.mask.data(), nx.data(), ny.data(), nz.data(), scratch.data(),
                                    nullptr));
    reliefMetric(s.w, s.h, s.mask.data(), nx.data(), ny.data(), nz.data(), nzOut.data());
    const ReliefSeed seed = reliefBlockSeed(s.w, s.mask.data(), nzOut.data(), IRect(0, 0, 75, 20));
    ASSERT_TRUE(seed.found());
    // Block 0 to 75 plus 200 pixels gives 275 columns; the other sides are clipped to the
    // rectangle.
    const IRect window(0, 0, 275, 20);
    Plane eu(275 * 20), ev(275 * 20);
    reliefIntegrateSeed(s.w, nx.data(), ny.data(), nz.data(), seed.x, seed.y, window, eu.data(), ev.data());
    for (int y = 0; y < s.h; ++y)
        for (int x = 0; x < 275; ++x) {
            const std::size_t i = std::size_t(y) * s.w + x;
            // With one seed the weighted mean is w * E / w, which equals E apart from rounding, so
            // the tolerance grows with the value.
            ASSERT_NEAR(uv[2 * i], eu[y * 275 + x], 1e-4f * std::max(1.0f, std::fabs(eu[y * 275 + x])));
            ASSERT_NEAR(uv[2 * i + 1], ev[y * 275 + x], 1e-4f * std::max(1.0f, std::fabs(ev[y * 275 + x])));
        }
    // The seed is where the seed's own coordinates are its position.
    const std::size_t si = std::size_t(seed.y) * s.w + seed.x;
    EXPECT_NEAR(uv[2 * si], float(seed.x), 1e-4f);
    EXPECT_NEAR(uv[2 * si + 1], float(seed.y), 1e-4f);
}

TEST(ReliefCoordinates, SphereCompressesTheTextureTowardsItsRim)
{
    // Lit almost from the front: the centre faces the light and keeps the texture's scale, the
    // rim turns away and there u changes faster than x across it.
    const Scene s = sphere(200, 200, 80, 0.2, 0.0, std::sqrt(0.96));
    const std::vector<float> uv = run(s, 0.99f, 0.2, 0.0);
    const int y = 100;
    // Mean slope of u between two columns of the middle row; 1 means the texture keeps its scale.
    auto dudx = [&](int x0, int x1) {
        const std::size_t a = std::size_t(y) * s.w + x0, b = std::size_t(y) * s.w + x1;
        return (uv[2 * b] - uv[2 * a]) / float(x1 - x0);
    };
    const float centre = dudx(95, 105);
    // The disc spans columns 20 to 179 on this row.
    const float leftRim = dudx(21, 29);
    const float rightRim = dudx(171, 179);
    EXPECT_NEAR(centre, 1.0f, 0.15f);
    EXPECT_GT(leftRim, 1.3f);
    EXPECT_GT(rightRim, 1.3f);
}

TEST(ReliefCoordinates, ConcurrentCallsGiveTheSerialResults)
{
    // The mapping step of several runs may compute relief coordinates at once, all of them on
    // the one job pool.
    const Scene a = cloth(230, 170);
    const Scene b = sphere(190, 160, 70, 0.3, 0.2, std::sqrt(0.87));
    // The serial results come first and serve as the expected values for all threads.
    const std::vector<float> expectA = run(a, 0.99f, 0.3, -0.4);
    const std::vector<float> expectB = run(b, 1.5f, 0.3, 0.2);
    std::vector<float> gotA[3], gotB[3];
    std::vector<std::thread> threads;
    for (int i = 0; i < 3; ++i) {
        // i is captured by value because the loop goes on changing it while the thread runs. Each
        // thread writes its own vector, so no lock is needed, and the join comes before the
        // captured scenes and vectors go out of scope.
        threads.emplace_back([&, i] { gotA[i] = run(a, 0.99f, 0.3, -0.4); });
        threads.emplace_back([&, i] { gotB[i] = run(b, 1.5f, 0.3, 0.2); });
    }
    for (std::thread& t : threads)
        t.join();
    for (int i = 0; i < 3; ++i) {
        // The comparison is exact, so the result must not depend on how the work is spread over
        // threads.
        EXPECT_TRUE(gotA[i] == expectA) << i;
        EXPECT_TRUE(gotB[i] == expectB) << i;
    }
}
