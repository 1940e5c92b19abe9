#include "document/effects/GaussianGradient.h"

#include "document/effects/EffectRegions.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {

struct Kernel {
    float g[13] = {};
    float dg[13] = {};
    int n = 13;
};

Kernel kernelFor(std::int32_t smooth)
{
    Kernel k;
    const float sigma = float(std::max(smooth, 1)) / 3.0f;
    const float s2 = sigma * sigma, d2 = 2.0f * s2;
    const auto e = [d2](float t) { return std::exp(-(t * t) / d2); };
    for (int i = 0; i < 13; ++i) {
        const float fi = float(i);
        k.g[i] = (e(fi - 0.5f) + e(fi) + e(fi + 0.5f)) / 3.0f;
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

void gaussianGradient(std::int32_t smooth, IRect frame, const float* field, float* gradX, float* gradY,
                      RectList region, DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers)
{
    const int w = frame.width(), h = frame.height();
    if (w <= 0 || h <= 0 || !buffers || region.isEmpty())
        return;
    const Kernel k = kernelFor(smooth);
    const std::uint64_t count = std::uint64_t(w) * std::uint64_t(h);
    float* v = buffers->GetMemory<float>(QStringLiteral("Float_buf4"), count, true);
    float* hs = buffers->GetMemory<float>(QStringLiteral("Float_buf5"), count, true);
    if (!v || !hs)
        return;
    const IPoint local(-frame.left, -frame.top);
    const RectList e = offsetRegion(clipRegion(growRegion(region, k.n, k.n), frame), local);
    region = offsetRegion(clipRegion(region, frame), local);
    float norm = k.g[0];
    for (int i = 1; i < k.n; ++i)
        norm += 2.0f * k.g[i];
    const auto at = [w](int x, int y) { return std::size_t(y) * std::size_t(w) + std::size_t(x); };
    for (const IRect& r : e)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                float sv = k.g[0] * field[at(x, y)], sh = sv;
                for (int i = 1; i < k.n; ++i) {
                    const int ym = std::max(y - i, 0), yp = std::min(y + i, h - 1);
                    const int xm = std::max(x - i, 0), xp = std::min(x + i, w - 1);
                    sv += k.g[i] * (field[at(x, ym)] + field[at(x, yp)]);
                    sh += k.g[i] * (field[at(xm, y)] + field[at(xp, y)]);
                }
                v[at(x, y)] = sv / norm;
                hs[at(x, y)] = sh / norm;
            }
    for (const IRect& r : region)
        for (int y = r.top; y < r.bottom; ++y)
            for (int x = r.left; x < r.right; ++x) {
                float gx = 0.0f, gy = 0.0f;
                for (int i = 1; i < k.n; ++i) {
                    const int ym = std::max(y - i, 0), yp = std::min(y + i, h - 1);
                    const int xm = std::max(x - i, 0), xp = std::min(x + i, w - 1);
                    gx += k.dg[i] * (v[at(xm, y)] - v[at(xp, y)]);
                    gy += k.dg[i] * (hs[at(x, ym)] - hs[at(x, yp)]);
                }
                gradX[at(x, y)] = gx;
                gradY[at(x, y)] = gy;
            }
}

} // namespace Zenfa::Document
