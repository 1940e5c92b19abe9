/*
 * Computes the smoothed x and y gradient of a float field over a region of a frame. prepare builds
 * the kernel, borrows two scratch maps and moves the regions to frame-local coordinates. A first
 * pass then smooths the field down the columns into v and along the rows into hs; a second
 * differentiates v across x and hs across y. The second pass reads neighbours, so the first has to
 * finish on the whole grown area before it starts.
 */
#include "document/effects/GaussianGradient.h"

#include "document/effects/EffectRegions.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {

// One side of each kernel: index 0 is the centre, and the n entries in use include it.
struct Kernel {
    float g[13] = {};
    float dg[13] = {};
    int n = 13;
};

Kernel kernelFor(std::int32_t smooth)
{
    Kernel k;
    // A smooth below 1 counts as 1, which keeps sigma above 0 for the divisions below.
    const float sigma = float(std::max(smooth, 1)) / 3.0f;
    const float s2 = sigma * sigma, d2 = 2.0f * s2;
    const auto e = [d2](float t) { return std::exp(-(t * t) / d2); };
    for (int i = 0; i < 13; ++i) {
        const float fi = float(i);
        // Each tap averages three samples half a pixel apart. At smooth 2, sigma is 0.667, g[3] is
        // about 0.0003 and g[4] falls below the limit, so n = 4; a wide kernel that does not fall
        // below it keeps all 13.
        k.g[i] = (e(fi - 0.5f) + e(fi) + e(fi + 0.5f)) / 3.0f;
        // dg[0] is 0, so the gradient sums can start at index 1.
        k.dg[i] = -fi * e(fi) / s2;
        if (k.g[i] < 1e-5f) {
            k.n = i;
            break;
        }
    }
    return k;
}

} // namespace

int gaussianGradientTaps(std::int32_t smooth)
{
    return kernelFor(smooth).n;
}

namespace {

// The scratch maps and the kernel of one call, shared by both forms.
struct GradientJob {
    Kernel k;
    float norm = 0.0f;
    float* v = nullptr;
    float* hs = nullptr;
    RectList e;      // the smoothed area, frame-local
    RectList region; // the written area, frame-local
    int w = 0, h = 0;
};

bool prepare(GradientJob& job, std::int32_t smooth, const IRect& frame, const RectList& region,
             DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers)
{
    job.w = frame.width();
    job.h = frame.height();
    // On false the callers return at once and leave gradX and gradY as they were.
    if (job.w <= 0 || job.h <= 0 || !buffers || region.isEmpty())
        return false;
    job.k = kernelFor(smooth);
    const std::uint64_t count = std::uint64_t(job.w) * std::uint64_t(job.h);
    job.v = buffers->GetMemory<float>(QStringLiteral("Float_buf4"), count, true);
    job.hs = buffers->GetMemory<float>(QStringLiteral("Float_buf5"), count, true);
    if (!job.v || !job.hs)
        return false;
    const IPoint local(-frame.left, -frame.top);
    // The gradient reads at most n - 1 pixels away, so growing by n covers each smoothed value it
    // needs; clamped neighbours stay in the frame and so in this area.
    job.e = offsetRegion(clipRegion(growRegion(region, job.k.n, job.k.n), frame), local);
    job.region = offsetRegion(clipRegion(region, frame), local);
    // The centre counts once and each further tap twice, for its two sides, so a constant field
    // keeps its value after the division.
    job.norm = job.k.g[0];
    for (int i = 1; i < job.k.n; ++i)
        job.norm += 2.0f * job.k.g[i];
    return true;
}

inline std::size_t at(int w, int x, int y)
{
    return std::size_t(y) * std::size_t(w) + std::size_t(x);
}

// One element of each pass with every neighbour clamped to the frame.
inline void smoothElement(const GradientJob& j, const float* field, int x, int y)
{
    const Kernel& k = j.k;
    const int w = j.w, h = j.h;
    float sv = k.g[0] * field[at(w, x, y)], sh = sv;
    for (int i = 1; i < k.n; ++i) {
        // Past the border the edge pixel repeats: at y = 1, i = 3 reads row 0.
        const int ym = std::max(y - i, 0), yp = std::min(y + i, h - 1);
        const int xm = std::max(x - i, 0), xp = std::min(x + i, w - 1);
        sv += k.g[i] * (field[at(w, x, ym)] + field[at(w, x, yp)]);
        sh += k.g[i] * (field[at(w, xm, y)] + field[at(w, xp, y)]);
    }
    j.v[at(w, x, y)] = sv / j.norm;
    j.hs[at(w, x, y)] = sh / j.norm;
}

inline void gradientElement(const GradientJob& j, float* gradX, float* gradY, int x, int y)
{
    const Kernel& k = j.k;
    const int w = j.w, h = j.h;
    float gx = 0.0f, gy = 0.0f;
    for (int i = 1; i < k.n; ++i) {
        const int ym = std::max(y - i, 0), yp = std::min(y + i, h - 1);
        const int xm = std::max(x - i, 0), xp = std::min(x + i, w - 1);
        // dg is negative, so the left neighbour minus the right gives a positive gx where the
        // field rises to the right.
        gx += k.dg[i] * (j.v[at(w, xm, y)] - j.v[at(w, xp, y)]);
        gy += k.dg[i] * (j.hs[at(w, x, ym)] - j.hs[at(w, x, yp)]);
    }
    gradX[at(w, x, y)] = gx;
    gradY[at(w, x, y)] = gy;
}

// The columns [first, end) of r whose horizontal neighbours all lie inside the frame.
void innerColumns(const GradientJob& j, const IRect& r, int& first, int& end)
{
    // With w = 20, n = 4 and r spanning the frame, first is 3 and end is 17. A rectangle wholly in
    // the clamped margin gets first == end, and the scalar loops take it all.
    const int reach = j.k.n - 1;
    first = std::min(std::max(r.left, reach), r.right);
    end = std::max(first, std::min(r.right, j.w - reach));
}

} // namespace

void gaussianGradientScalar(std::int32_t smooth, IRect frame, const float* field, float* gradX, float* gradY,
                            RectList region, DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers)
{
    GradientJob j;
    if (!prepare(j, smooth, frame, region, buffers))
        return;
    for (const IRect& r : j.e)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                smoothElement(j, field, x, y);
    for (const IRect& r : j.region)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x)
                gradientElement(j, gradX, gradY, x, y);
}

// Four columns at a time where no horizontal neighbour is clamped; the rows a column reads are
// clamped once per row. Each lane adds its terms in the scalar order, so the results are the
// same to the bit.
void gaussianGradient(std::int32_t smooth, IRect frame, const float* field, float* gradX, float* gradY,
                      RectList region, DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers)
{
    GradientJob j;
    if (!prepare(j, smooth, frame, region, buffers))
        return;
    const Kernel& k = j.k;
    const int w = j.w, h = j.h, n = k.n;
    // Entries from n on stay unset, as does index 0 of above and below; the loops do not read
    // them.
    __m128 g[13], dg[13];
    for (int i = 0; i < n; ++i) {
        g[i] = _mm_set1_ps(k.g[i]);
        dg[i] = _mm_set1_ps(k.dg[i]);
    }
    const __m128 norm = _mm_set1_ps(j.norm);
    const float* above[13];
    const float* below[13];
    for (const IRect& r : j.e) {
        int first = 0, end = 0;
        innerColumns(j, r, first, end);
        for (int y = r.top; y < r.bottom; ++y) {
            const float* row = field + at(w, 0, y);
            for (int i = 1; i < n; ++i) {
                above[i] = field + at(w, 0, std::max(y - i, 0));
                below[i] = field + at(w, 0, std::min(y + i, h - 1));
            }
            float* vRow = j.v + at(w, 0, y);
            float* hRow = j.hs + at(w, 0, y);
            int x = r.left;
            for (; x < first; ++x)
                smoothElement(j, field, x, y);
            // x + 4 <= end keeps the farthest load, x + 3 + n - 1, within the row. With 20 columns
            // and n = 4 the vectors cover 3 to 14 and the scalar loop takes 15 to 19.
            for (; x + 4 <= end; x += 4) {
                const __m128 centre = _mm_mul_ps(g[0], _mm_loadu_ps(row + x));
                __m128 sv = centre, sh = centre;
                for (int i = 1; i < n; ++i) {
                    sv = _mm_add_ps(sv, _mm_mul_ps(g[i], _mm_add_ps(_mm_loadu_ps(above[i] + x),
                                                                    _mm_loadu_ps(below[i] + x))));
                    sh = _mm_add_ps(sh, _mm_mul_ps(g[i], _mm_add_ps(_mm_loadu_ps(row + x - i),
                                                                    _mm_loadu_ps(row + x + i))));
                }
                _mm_storeu_ps(vRow + x, _mm_div_ps(sv, norm));
                _mm_storeu_ps(hRow + x, _mm_div_ps(sh, norm));
            }
            for (; x < r.right; ++x)
                smoothElement(j, field, x, y);
        }
    }
    for (const IRect& r : j.region) {
        int first = 0, end = 0;
        innerColumns(j, r, first, end);
        for (int y = r.top; y < r.bottom; ++y) {
            const float* vRow = j.v + at(w, 0, y);
            for (int i = 1; i < n; ++i) {
                // The row pointers now lead into hs: the y derivative needs the map smoothed along
                // x.
                above[i] = j.hs + at(w, 0, std::max(y - i, 0));
                below[i] = j.hs + at(w, 0, std::min(y + i, h - 1));
            }
            float* xRow = gradX + at(w, 0, y);
            float* yRow = gradY + at(w, 0, y);
            int x = r.left;
            for (; x < first; ++x)
                gradientElement(j, gradX, gradY, x, y);
            for (; x + 4 <= end; x += 4) {
                __m128 gx = _mm_setzero_ps(), gy = _mm_setzero_ps();
                for (int i = 1; i < n; ++i) {
                    gx = _mm_add_ps(gx, _mm_mul_ps(dg[i], _mm_sub_ps(_mm_loadu_ps(vRow + x - i),
                                                                     _mm_loadu_ps(vRow + x + i))));
                    gy = _mm_add_ps(gy, _mm_mul_ps(dg[i], _mm_sub_ps(_mm_loadu_ps(above[i] + x),
                                                                     _mm_loadu_ps(below[i] + x))));
                }
                _mm_storeu_ps(xRow + x, gx);
                _mm_storeu_ps(yRow + x, gy);
            }
            for (; x < r.right; ++x)
                gradientElement(j, gradX, gradY, x, y);
        }
    }
}

} // namespace Zenfa::Document
