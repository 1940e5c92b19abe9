/*
 * Prepares and applies the numeric side of resampling. buildCubicTaps turns two sizes into one tap
 * per destination position through cubicKernel, and tapSumColumns applies one such tap to five
 * rows in SSE2 blocks, leaving the remaining columns to tapSum. buildSummingWeights does the same
 * preparation for area reduction, while chooseResampleRoad decides from the sizes which filters
 * run. Nothing is kept between calls: tables and outputs belong to the caller.
 */
#include "engine/ResamplingFilters.h"

#include "pixels/KeysKernel.h"

#include <algorithm>
#include <cmath>

namespace Zenfa::DataStorage {

// Expects a distance that is already absolute, as a negative d would fall into the inner
// polynomial. Exactly 1 takes the outer piece and exactly 2 gives 0.
float cubicKernel(float d)
{
    if (d < 1.0f)
        return keysInnerByPowers(d);
    if (d < 2.0f)
        return keysOuterByPowers(d);
    return 0.0f;
}

void buildCubicTaps(std::vector<CubicTap>& table, int srcN, int dstN)
{
    table.resize(dstN < 1 ? 0 : std::size_t(dstN), CubicTap{});
    if (dstN < 1)
        return;
    const float s = float(srcN);
    const float d = float(dstN);
    for (int i = 0; i < dstN; ++i) {
        // Sample point of destination centre i where source centres are integers; points left
        // of the first centre are moved onto it.
        float x = ((float(i) + 0.5f) * s) / d + (-0.5f);
        x = std::max(0.0f, x);
        // Truncation equals floor only because x was clamped to 0 first, which keeps f in 0 .. 1.
        // For srcN 4, dstN 8, i 3: x = 1.25, index 1, f 0.25.
        const std::int32_t index = std::int32_t(x);
        const float f = x - float(index);
        CubicTap& t = table[std::size_t(i)];
        // f + 2 is at least 2, so this weight is 0 for every tap built here; the float
        // tapSumColumns has a shorter path for that.
        t.weight[0] = cubicKernel(std::fabs(f + 2.0f));
        t.weight[1] = cubicKernel(std::fabs(f + 1.0f));
        t.weight[2] = cubicKernel(std::fabs(f));
        t.weight[3] = cubicKernel(std::fabs(f - 1.0f));
        t.weight[4] = cubicKernel(std::fabs(f - 2.0f));
        t.index = index;
        t.edge = index < 2 || index >= srcN - 2;
    }
}

void tapSumColumns(const CubicTap& tap, const std::uint8_t* const rows[5], float* out, std::size_t n)
{
    const float* w = tap.weight;
    __m128 wv[5];
    for (int k = 0; k < 5; ++k)
        wv[k] = _mm_set1_ps(w[k]);
    const __m128i zero = _mm_setzero_si128();
    std::size_t x = 0;
    for (; x + 16 <= n; x += 16) {
        __m128i b[5];
        for (int k = 0; k < 5; ++k)
            b[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(rows[k] + x));
        // Quarter q holds columns x + 4q .. x + 4q + 3: q / 2 picks the half of the bytes, q % 2
        // the half of the widened words.
        for (int q = 0; q < 4; ++q) {
            // The operations of tapSum in its order, one column per lane.
            __m128 s = _mm_setzero_ps();
            for (int k = 0; k < 5; ++k) {
                const __m128i words = q < 2 ? _mm_unpacklo_epi8(b[k], zero) : _mm_unpackhi_epi8(b[k], zero);
                const __m128i ints =
                    q % 2 == 0 ? _mm_unpacklo_epi16(words, zero) : _mm_unpackhi_epi16(words, zero);
                s = _mm_add_ps(s, _mm_mul_ps(wv[k], _mm_cvtepi32_ps(ints)));
            }
            _mm_storeu_ps(out + x + 4 * q, s);
        }
    }
    for (; x < n; ++x)
        out[x] = tapSum(w, float(rows[0][x]), float(rows[1][x]), float(rows[2][x]), float(rows[3][x]),
                        float(rows[4][x]));
}

void tapSumColumns(const CubicTap& tap, const float* const rows[5], float* out, std::size_t n)
{
    const float* w = tap.weight;
    __m128 wv[5];
    for (int k = 0; k < 5; ++k)
        wv[k] = _mm_set1_ps(w[k]);
    std::size_t x = 0;
    if (w[0] == 0.0f) {
        // The first product is a zero of either sign for every finite value, and 0 + (+-0) is +0:
        // the sum starts at 0 + the second product, bit for bit, without reading the first row.
        const __m128 zero = _mm_setzero_ps();
        for (; x + 8 <= n; x += 8) {
            __m128 s0 = _mm_add_ps(zero, _mm_mul_ps(wv[1], _mm_loadu_ps(rows[1] + x)));
            __m128 s1 = _mm_add_ps(zero, _mm_mul_ps(wv[1], _mm_loadu_ps(rows[1] + x + 4)));
            for (int k = 2; k < 5; ++k) {
                s0 = _mm_add_ps(s0, _mm_mul_ps(wv[k], _mm_loadu_ps(rows[k] + x)));
                s1 = _mm_add_ps(s1, _mm_mul_ps(wv[k], _mm_loadu_ps(rows[k] + x + 4)));
            }
            _mm_storeu_ps(out + x, s0);
            _mm_storeu_ps(out + x + 4, s1);
        }
    }
    // Takes all blocks when w[0] is not zero, otherwise at most one after the loop above. It reads
    // rows[0], so that row must be valid even for a zero weight.
    for (; x + 4 <= n; x += 4) {
        __m128 s = _mm_setzero_ps();
        for (int k = 0; k < 5; ++k)
            s = _mm_add_ps(s, _mm_mul_ps(wv[k], _mm_loadu_ps(rows[k] + x)));
        _mm_storeu_ps(out + x, s);
    }
    for (; x < n; ++x)
        out[x] = tapSum(w, rows[0][x], rows[1][x], rows[2][x], rows[3][x], rows[4][x]);
}

float buildSummingWeights(std::vector<std::int32_t>& index, std::vector<float>& fraction, int srcN, int dstN)
{
    const std::size_t n = srcN < 1 ? 0 : std::size_t(srcN);
    index.resize(n);
    fraction.resize(n);
    const float r = srcN < 1 ? 0.0f : float(dstN) / float(srcN);
    for (std::size_t i = 0; i < n; ++i) {
        const float p = float(i) * r;
        const std::int32_t k = std::int32_t(p);
        index[i] = k;
        // The share of the source cell p .. p + r lying before the boundary k + 1. For 5 to 3, r =
        // 0.6 and i = 1 gives p = 0.6, k = 0 and 0.4 / 0.6, about 0.67; a cell wholly inside is
        // capped at 1.
        fraction[i] = std::min((float(k + 1) - p) / r, 1.0f);
    }
    return r;
}

ResampleRoad chooseResampleRoad(int sw, int sh, int dw, int dh)
{
    if (sw < 1 || sh < 1 || dw < 1 || dh < 1)
        return {ResampleRoad::Cubic, 1, 1, sw, sh};
    // One axis shrunk to half or less is enough to leave the plain cubic road, even if the other
    // grows.
    if (!(dw <= sw / 2 || dh <= sh / 2))
        return {ResampleRoad::Cubic, 1, 1, sw, sh};
    int fx = sw / dw;
    if (fx < 2)
        fx = 1;
    int fy = sh / dh;
    if (fy < 2)
        fy = 1;
    // Rounds up, so a partial last box counts; 64 bits keep the sum from overflowing. 9 to 3 gives
    // fx 3, w1 3 and can be Box, but 10 to 3 gives w1 4.
    const int w1 = int((std::int64_t(sw) + fx - 1) / fx);
    const int h1 = int((std::int64_t(sh) + fy - 1) / fy);
    if (w1 == dw && h1 == dh)
        return {ResampleRoad::Box, fx, fy, w1, h1};
    if (dw <= sw && dh <= sh)
        return {ResampleRoad::Summing, fx, fy, w1, h1};
    // One axis still grows: 100 x 100 to 10 x 200 is first reduced to 10 x 100.
    return {ResampleRoad::SummingThenCubic, fx, fy, w1, h1};
}

double preReductionWeight(int sw, int sh, int dw, int dh)
{
    return dw < sw / 2 || dh < sh / 2 ? 0.25 : 0.0;
}

} // namespace Zenfa::DataStorage
