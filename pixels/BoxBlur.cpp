#include "pixels/BoxBlur.h"

#include <algorithm>
#include <cmath>
#include <cpuid.h>
#include <cstdint>
#include <immintrin.h>
#include <limits>
#include <xmmintrin.h>

// Last, so that the standard headers above keep their own settings.
#include "pixels/FloatOrder.h"

namespace Zenfa::DataStorage {

namespace {

void boxesForAxis(BoxBlurParams& p, int n, float sigma)
{
    const float s = std::fabs(sigma);
    const float nf = float(n);
    // The processor's truncating conversion: NaN and values beyond 32 bits give INT_MIN.
    std::int32_t t = _mm_cvtt_ss2si(_mm_set_ss(std::sqrt(s * 12.0f * s / nf + 1.0f)));
    if (t < 1)
        t = std::numeric_limits<std::int32_t>::max() - 1;
    const std::int32_t r = std::int32_t((std::int64_t(t) + (t % 2)) / 2);
    const std::int64_t wl = 2 * std::int64_t(r) - 1;
    const std::int64_t wu = 2 * std::int64_t(r) + 1;
    const float varL = float(wl * wl - 1) / 12.0f;
    const float varU = float(wu * wu - 1) / 12.0f;
    const float a = (s * s / nf - varU) / ((varL - varU) * float(wl));
    const float b = (1.0f - float(wl) * a) / float(wu);
    p.radius = r;
    p.passes = n;
    p.narrowWeight = a;
    p.wideWeight = b;
    p.innerWeight = b + a;
    p.radiusTiles = (r - 1) / 64 + 1;
    const std::int64_t reach = (std::int64_t(r) * n - 1) / 64 + 1;
    p.reachTiles = std::int32_t(std::min<std::int64_t>(reach, std::numeric_limits<std::int32_t>::max()));
}

inline std::int64_t clampIndex(std::int64_t k, std::int64_t length)
{
    return std::min(std::max(k, std::int64_t(0)), length - 1);
}

// Four results of four positions, lanes in each register, stored as four lanes' rows of four
// positions.
inline void storeTransposed(float* o, std::int64_t stride, __m128 r0, __m128 r1, __m128 r2, __m128 r3)
{
    _MM_TRANSPOSE4_PS(r0, r1, r2, r3);
    _mm_storeu_ps(o, r0);
    _mm_storeu_ps(o + stride, r1);
    _mm_storeu_ps(o + 2 * stride, r2);
    _mm_storeu_ps(o + 3 * stride, r3);
}

} // namespace

void boxesForGauss(BoxBlurParams params[2], int passes, float sigmaX, float sigmaY)
{
    boxesForAxis(params[0], passes, sigmaX);
    boxesForAxis(params[1], passes, sigmaY);
}

float boxBlurSeed(const float* in, int inStride, int lane, const BoxBlurParams& p, int p0, int length)
{
    const float w = p.innerWeight;
    const float b = p.wideWeight;
    auto at = [&](std::int64_t k) { return in[std::min<std::int64_t>(k, length - 1) * inStride + lane]; };
    float s = (float(p.radius) * w + b) * in[std::int64_t(p0) * inStride + lane];
    const std::int64_t last = std::int64_t(p0) + p.radius - 2;
    std::int64_t k = p0;
    // Past the band's end every term repeats the last element; a radius far beyond the band
    // (only extreme sigmas) adds those repeats as one product instead of one by one.
    const std::int64_t exactEnd = std::max<std::int64_t>(p0, length - 1) + 65536;
    for (; k <= last && k < length - 1; ++k)
        s = w * at(k) + s;
    // The repeats one by one, in the same order, with their one term taken once. Once a repeat
    // leaves the sum as it is, so do all the others up to exactEnd.
    if (k <= last && k < exactEnd) {
        const float repeat = w * at(length - 1);
        for (; k <= last && k < exactEnd; ++k) {
            const float next = repeat + s;
            if (next == s && std::signbit(next) == std::signbit(s)) {
                k = std::min(last + 1, exactEnd);
                break;
            }
            s = next;
        }
    }
    if (k <= last)
        s = (float(last - k + 1) * w) * at(length - 1) + s;
    s = b * at(std::int64_t(p0) + p.radius - 1) + s;
    return s;
}

void boxBlurPassScalar(const float* in, float* out, float* sums, const BoxBlurParams& p, int tile, int length,
                       int lanes, int inStride, int outStride, bool transpose)
{
    const std::int64_t r = p.radius;
    const float a = p.narrowWeight;
    const float b = p.wideWeight;
    const int begin = tile * 64;
    const int end = std::min(begin + 64, length);
    for (int pos = begin; pos < end; ++pos) {
        const float* lo2 = in + clampIndex(pos - r - 1, length) * inStride;
        const float* lo1 = in + clampIndex(pos - r, length) * inStride;
        const float* hi1 = in + clampIndex(pos + r - 1, length) * inStride;
        const float* hi2 = in + clampIndex(pos + r, length) * inStride;
        for (int l = 0; l < lanes; ++l) {
            float s = sums[l];
            s = (hi2[l] - lo2[l]) * b + s;
            s = (hi1[l] - lo1[l]) * a + s;
            sums[l] = s;
            if (transpose)
                out[std::int64_t(l) * outStride + pos] = s;
            else
                out[std::int64_t(pos) * outStride + l] = s;
        }
    }
}

void boxBlurPassSimd(const float* in, float* out, float* sums, const BoxBlurParams& p, int tile, int length,
                     int lanes, int inStride, int outStride, bool transpose)
{
    const std::int64_t r = p.radius;
    const __m128 a = _mm_set1_ps(p.narrowWeight);
    const __m128 b = _mm_set1_ps(p.wideWeight);
    const int begin = tile * 64;
    const int end = std::min(begin + 64, length);
    const int laneEnd = (lanes + 3) & ~3;
    // Same operations in the same order as the scalar form: (hi2 - lo2) * b + s, then
    // (hi1 - lo1) * a + s, each rounded to single precision. Positions run outside, lane groups
    // inside, so the clamped rows are found once per position and read contiguously.
    struct Rows {
        const float *lo2, *lo1, *hi1, *hi2;
    };
    auto rowsAt = [&](std::int64_t pos) {
        return Rows{
            in + clampIndex(pos - r - 1, length) * inStride, in + clampIndex(pos - r, length) * inStride,
            in + clampIndex(pos + r - 1, length) * inStride, in + clampIndex(pos + r, length) * inStride};
    };
    auto step = [&](const Rows& q, int l, __m128 s) {
        s = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(q.hi2 + l), _mm_loadu_ps(q.lo2 + l)), b), s);
        return _mm_add_ps(_mm_mul_ps(_mm_sub_ps(_mm_loadu_ps(q.hi1 + l), _mm_loadu_ps(q.lo1 + l)), a), s);
    };
    if (!transpose) {
        for (int pos = begin; pos < end; ++pos) {
            const Rows q = rowsAt(pos);
            float* o = out + std::int64_t(pos) * outStride;
            for (int l = 0; l < laneEnd; l += 4) {
                const __m128 s = step(q, l, _mm_loadu_ps(sums + l));
                _mm_storeu_ps(sums + l, s);
                _mm_storeu_ps(o + l, s);
            }
        }
        return;
    }
    const int posEnd = begin + ((end - begin + 3) & ~3);
    for (int pos = begin; pos < posEnd; pos += 4) {
        const Rows q0 = rowsAt(pos), q1 = rowsAt(pos + 1), q2 = rowsAt(pos + 2), q3 = rowsAt(pos + 3);
        for (int l = 0; l < laneEnd; l += 4) {
            __m128 r0 = step(q0, l, _mm_loadu_ps(sums + l));
            __m128 r1 = step(q1, l, r0);
            __m128 r2 = step(q2, l, r1);
            __m128 r3 = step(q3, l, r2);
            _mm_storeu_ps(sums + l, r3);
            storeTransposed(out + std::int64_t(l) * outStride + pos, outStride, r0, r1, r2, r3);
        }
    }
}

// Eight lanes to a register: the same operations in the same order as the four-lane form (AVX
// brings no fused multiply-add, and FloatOrder.h forbids contraction). Each running sum is a chain
// of dependent additions, so several groups of eight lanes run side by side through a tile's
// positions with their sums held in registers: up to four (all eight of an untransposed tile),
// and two where each holds four positions' results for their transposed stores.
// A group of four lanes left over at the end runs on the four-lane form, so no lane past the next
// multiple of 4 is written.
namespace {

// The four rows one position reads. The vector stores may alias anything, so rows held in
// locals spare reading the table again for every group of lanes.
struct RowPtrs {
    const float *lo2, *lo1, *hi1, *hi2;
};

inline RowPtrs rowsAt(const float* in, const BoxBlurRows& q, int k)
{
    return RowPtrs{in + q.lo2[k], in + q.lo1[k], in + q.hi1[k], in + q.hi2[k]};
}

// One position's step of the running sums of eight lanes; a function of its own, not a lambda,
// so that every compiler gives it the AVX target of its callers.
__attribute__((target("avx"), always_inline)) inline __m256 stepAvx(const RowPtrs& q, int l, __m256 a,
                                                                    __m256 b, __m256 s)
{
    s = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(q.hi2 + l), _mm256_loadu_ps(q.lo2 + l)), b),
                      s);
    return _mm256_add_ps(
        _mm256_mul_ps(_mm256_sub_ps(_mm256_loadu_ps(q.hi1 + l), _mm256_loadu_ps(q.lo1 + l)), a), s);
}

template <int G>
__attribute__((target("avx"), always_inline)) inline void
passGroupsAvx(const float* in, float* out, float* sums, const BoxBlurRows& q, __m256 a, __m256 b, int lane,
              int begin, int end, int posEnd, int outStride, bool transpose)
{
    __m256 s[G];
    for (int g = 0; g < G; ++g)
        s[g] = _mm256_loadu_ps(sums + lane + 8 * g);
    if (!transpose) {
        for (int pos = begin; pos < end; ++pos) {
            const RowPtrs rows = rowsAt(in, q, pos - begin);
            float* o = out + std::int64_t(pos) * outStride + lane;
            for (int g = 0; g < G; ++g) {
                s[g] = stepAvx(rows, lane + 8 * g, a, b, s[g]);
                _mm256_storeu_ps(o + 8 * g, s[g]);
            }
        }
    } else {
        // Four positions of every group, a position at a time, then their transposed stores.
        for (int pos = begin; pos < posEnd; pos += 4) {
            const int k = pos - begin;
            __m256 r[4][G];
#pragma GCC unroll 4
            for (int j = 0; j < 4; ++j) {
                const RowPtrs rows = rowsAt(in, q, k + j);
#pragma GCC unroll 8
                for (int g = 0; g < G; ++g)
                    r[j][g] = stepAvx(rows, lane + 8 * g, a, b, j == 0 ? s[g] : r[j - 1][g]);
            }
            for (int g = 0; g < G; ++g) {
                s[g] = r[3][g];
                float* o = out + std::int64_t(lane + 8 * g) * outStride + pos;
                storeTransposed(o, outStride, _mm256_castps256_ps128(r[0][g]),
                                _mm256_castps256_ps128(r[1][g]), _mm256_castps256_ps128(r[2][g]),
                                _mm256_castps256_ps128(r[3][g]));
                storeTransposed(o + 4 * std::int64_t(outStride), outStride, _mm256_extractf128_ps(r[0][g], 1),
                                _mm256_extractf128_ps(r[1][g], 1), _mm256_extractf128_ps(r[2][g], 1),
                                _mm256_extractf128_ps(r[3][g], 1));
            }
        }
    }
    for (int g = 0; g < G; ++g)
        _mm256_storeu_ps(sums + lane + 8 * g, s[g]);
}

// The groups of eight lanes below laneEnd (a multiple of 8), four side by side where there are
// four, eight where the 64 lanes of a tile are not transposed. Returns laneEnd.
__attribute__((target("avx"))) int laneGroupsAvx(const float* in, const BoxBlurRows& q, float* out,
                                                 float* sums, const BoxBlurParams& p, int begin, int end,
                                                 int posEnd, int laneEnd, int outStride, bool transpose)
{
    const __m256 a8 = _mm256_set1_ps(p.narrowWeight);
    const __m256 b8 = _mm256_set1_ps(p.wideWeight);
    int l = 0;
    // A whole tile's 64 lanes in one walk over the positions where they are not transposed: eight
    // sums side by side, and each position's rows looked up once.
    if (laneEnd == 64 && !transpose) {
        passGroupsAvx<8>(in, out, sums, q, a8, b8, 0, begin, end, posEnd, outStride, false);
        return 64;
    }
    // Transposing, each group holds four positions' results until their stores: two groups side
    // by side fit the registers.
    if (transpose) {
        for (; l + 16 <= laneEnd; l += 16)
            passGroupsAvx<2>(in, out, sums, q, a8, b8, l, begin, end, posEnd, outStride, true);
        if (l < laneEnd) {
            passGroupsAvx<1>(in, out, sums, q, a8, b8, l, begin, end, posEnd, outStride, true);
            l += 8;
        }
        return l;
    }
    for (; l + 32 <= laneEnd; l += 32)
        passGroupsAvx<4>(in, out, sums, q, a8, b8, l, begin, end, posEnd, outStride, transpose);
    switch ((laneEnd - l) / 8) {
    case 3:
        passGroupsAvx<3>(in, out, sums, q, a8, b8, l, begin, end, posEnd, outStride, transpose);
        l += 24;
        break;
    case 2:
        passGroupsAvx<2>(in, out, sums, q, a8, b8, l, begin, end, posEnd, outStride, transpose);
        l += 16;
        break;
    case 1:
        passGroupsAvx<1>(in, out, sums, q, a8, b8, l, begin, end, posEnd, outStride, transpose);
        l += 8;
        break;
    default:
        break;
    }
    return l;
}

} // namespace

__attribute__((target("avx"))) void boxBlurPassRowsAvx(const float* in, const BoxBlurRows& rows, float* out,
                                                       float* sums, const BoxBlurParams& p, int count,
                                                       int lanes, int outStride, bool transpose)
{
    const int posEnd = transpose ? (count + 3) & ~3 : count;
    laneGroupsAvx(in, rows, out, sums, p, 0, count, posEnd, (lanes + 7) & ~7, outStride, transpose);
}

__attribute__((target("avx"))) void boxBlurPassAvx(const float* in, float* out, float* sums,
                                                   const BoxBlurParams& p, int tile, int length, int lanes,
                                                   int inStride, int outStride, bool transpose)
{
    const std::int64_t r = p.radius;
    const int begin = tile * 64;
    const int end = std::min(begin + 64, length);
    const int laneEnd = (lanes + 3) & ~3;
    const int posEnd = transpose ? begin + ((end - begin + 3) & ~3) : end;
    BoxBlurRows q;
    for (int pos = begin; pos < posEnd; ++pos) {
        const int k = pos - begin;
        q.lo2[k] = clampIndex(pos - r - 1, length) * inStride;
        q.lo1[k] = clampIndex(pos - r, length) * inStride;
        q.hi1[k] = clampIndex(pos + r - 1, length) * inStride;
        q.hi2[k] = clampIndex(pos + r, length) * inStride;
    }
    const int l = laneGroupsAvx(in, q, out, sums, p, begin, end, posEnd, laneEnd & ~7, outStride, transpose);
    // The four lanes left over: the four-lane form on the band shifted by l lanes.
    if (l < laneEnd)
        boxBlurPassSimd(in + l, out + (transpose ? std::int64_t(l) * outStride : l), sums + l, p, tile,
                        length, lanes - l, inStride, outStride, transpose);
}

// Sixteen lanes to a register (AVX-512F): the same operations in the same order again, four
// groups side by side, transposed or not.
namespace {

__attribute__((target("avx512f"), always_inline)) inline __m512 stepAvx512(const RowPtrs& q, int l, __m512 a,
                                                                           __m512 b, __m512 s)
{
    s = _mm512_add_ps(_mm512_mul_ps(_mm512_sub_ps(_mm512_loadu_ps(q.hi2 + l), _mm512_loadu_ps(q.lo2 + l)), b),
                      s);
    return _mm512_add_ps(
        _mm512_mul_ps(_mm512_sub_ps(_mm512_loadu_ps(q.hi1 + l), _mm512_loadu_ps(q.lo1 + l)), a), s);
}

// Eight positions' results of sixteen lanes (one register per position) stored as sixteen lanes'
// rows of eight positions. Within each 128-bit quarter, the first four positions and the last
// four transpose as four lanes by four positions; two-source permutations then join the two
// halves of each lane's row. The zero-masked forms keeping every element are the plain
// instructions; the plain intrinsics' undefined pass-through operand draws false
// uninitialised-use warnings from gcc 12.
__attribute__((target("avx512f"), always_inline)) inline void
storeTransposedAvx512(float* o, std::int64_t stride, const __m512* r)
{
    constexpr __mmask16 all = 0xFFFF;
    constexpr __mmask8 all8 = 0xFF;
    __m512 quad[2][4];
    for (int h = 0; h < 2; ++h) {
        const __m512* q = r + 4 * h;
        const __m512d t0 = _mm512_castps_pd(_mm512_maskz_unpacklo_ps(all, q[0], q[1]));
        const __m512d t1 = _mm512_castps_pd(_mm512_maskz_unpackhi_ps(all, q[0], q[1]));
        const __m512d t2 = _mm512_castps_pd(_mm512_maskz_unpacklo_ps(all, q[2], q[3]));
        const __m512d t3 = _mm512_castps_pd(_mm512_maskz_unpackhi_ps(all, q[2], q[3]));
        // Quarter c of quad[h][j] holds lane 4 c + j at positions 4 h .. 4 h + 3.
        quad[h][0] = _mm512_castpd_ps(_mm512_maskz_unpacklo_pd(all8, t0, t2));
        quad[h][1] = _mm512_castpd_ps(_mm512_maskz_unpackhi_pd(all8, t0, t2));
        quad[h][2] = _mm512_castpd_ps(_mm512_maskz_unpacklo_pd(all8, t1, t3));
        quad[h][3] = _mm512_castpd_ps(_mm512_maskz_unpackhi_pd(all8, t1, t3));
    }
    // Quarters 0 and 1 of both halves, then quarters 2 and 3: lanes j and 4 + j, 8 + j and 12 + j.
    const __m512i low = _mm512_setr_epi32(0, 1, 2, 3, 16, 17, 18, 19, 4, 5, 6, 7, 20, 21, 22, 23);
    const __m512i high = _mm512_setr_epi32(8, 9, 10, 11, 24, 25, 26, 27, 12, 13, 14, 15, 28, 29, 30, 31);
    for (int j = 0; j < 4; ++j) {
        const __m512d a = _mm512_castps_pd(_mm512_maskz_permutex2var_ps(all, quad[0][j], low, quad[1][j]));
        const __m512d b = _mm512_castps_pd(_mm512_maskz_permutex2var_ps(all, quad[0][j], high, quad[1][j]));
        _mm256_storeu_pd(reinterpret_cast<double*>(o + j * stride), _mm512_maskz_extractf64x4_pd(0xF, a, 0));
        _mm256_storeu_pd(reinterpret_cast<double*>(o + (4 + j) * stride),
                         _mm512_maskz_extractf64x4_pd(0xF, a, 1));
        _mm256_storeu_pd(reinterpret_cast<double*>(o + (8 + j) * stride),
                         _mm512_maskz_extractf64x4_pd(0xF, b, 0));
        _mm256_storeu_pd(reinterpret_cast<double*>(o + (12 + j) * stride),
                         _mm512_maskz_extractf64x4_pd(0xF, b, 1));
    }
}

// One position's step where the rows read behind and ahead are already loaded (the rows at
// pos - r - 1 and pos + r - 1, which the position before loaded as its pos - r and pos + r): the
// same values, read once for two positions.
__attribute__((target("avx512f"), always_inline)) inline __m512
stepCarriedAvx512(__m512 lo2, __m512 lo1, __m512 hi1, __m512 hi2, __m512 a, __m512 b, __m512 s)
{
    s = _mm512_add_ps(_mm512_mul_ps(_mm512_sub_ps(hi2, lo2), b), s);
    return _mm512_add_ps(_mm512_mul_ps(_mm512_sub_ps(hi1, lo1), a), s);
}

// Carried: every position's rows at pos - r - 1 and pos + r - 1 are the rows the position before
// read at pos - r and pos + r, so each position loads two rows, not four.
template <int G, bool Carried>
__attribute__((target("avx512f"), always_inline)) inline void
passGroupsAvx512(const float* in, float* out, float* sums, const BoxBlurRows& q, __m512 a, __m512 b, int lane,
                 int count, int posEnd, int outStride, bool transpose)
{
    __m512 s[G], behind[G], ahead[G];
    for (int g = 0; g < G; ++g) {
        s[g] = _mm512_loadu_ps(sums + lane + 16 * g);
        if (Carried) {
            behind[g] = _mm512_loadu_ps(in + q.lo2[0] + lane + 16 * g);
            ahead[g] = _mm512_loadu_ps(in + q.hi1[0] + lane + 16 * g);
        }
    }
    // The rows are taken from the table once per position: the stores may alias it.
    // A lambda takes none of its function's target features: it names them itself.
    auto step = [&](const RowPtrs& rows, int g, __m512 sum) __attribute__((target("avx512f"), always_inline))
    {
        const int l = lane + 16 * g;
        if (!Carried)
            return stepAvx512(rows, l, a, b, sum);
        const __m512 lo1 = _mm512_loadu_ps(rows.lo1 + l);
        const __m512 hi2 = _mm512_loadu_ps(rows.hi2 + l);
        sum = stepCarriedAvx512(behind[g], lo1, ahead[g], hi2, a, b, sum);
        behind[g] = lo1;
        ahead[g] = hi2;
        return sum;
    };
    if (!transpose) {
        for (int pos = 0; pos < count; ++pos) {
            const RowPtrs rows = rowsAt(in, q, pos);
            float* o = out + std::int64_t(pos) * outStride + lane;
#pragma GCC unroll 4
            for (int g = 0; g < G; ++g) {
                s[g] = step(rows, g, s[g]);
                _mm512_storeu_ps(o + 16 * g, s[g]);
            }
        }
    } else {
        // Eight positions of every group, a position at a time, then their transposed stores.
        for (int pos = 0; pos < posEnd; pos += 8) {
            __m512 r[G][8];
#pragma GCC unroll 8
            for (int j = 0; j < 8; ++j) {
                const RowPtrs rows = rowsAt(in, q, pos + j);
#pragma GCC unroll 4
                for (int g = 0; g < G; ++g)
                    r[g][j] = step(rows, g, j == 0 ? s[g] : r[g][j - 1]);
            }
#pragma GCC unroll 4
            for (int g = 0; g < G; ++g) {
                s[g] = r[g][7];
                storeTransposedAvx512(out + std::int64_t(lane + 16 * g) * outStride + pos, outStride, r[g]);
            }
        }
    }
    for (int g = 0; g < G; ++g)
        _mm512_storeu_ps(sums + lane + 16 * g, s[g]);
}

template <bool Carried>
__attribute__((target("avx512f"), always_inline)) inline void
laneGroupsAvx512(const float* in, const BoxBlurRows& rows, float* out, float* sums, __m512 a, __m512 b,
                 int groups, int count, int posEnd, int outStride, bool transpose)
{
    if (transpose) {
        // Each group holds eight positions' results until their stores: two groups side by side
        // fit the registers.
        int g = 0;
        for (; g + 2 <= groups; g += 2)
            passGroupsAvx512<2, Carried>(in, out, sums, rows, a, b, 16 * g, count, posEnd, outStride, true);
        if (g < groups)
            passGroupsAvx512<1, Carried>(in, out, sums, rows, a, b, 16 * g, count, posEnd, outStride, true);
        return;
    }
    switch (groups) {
    case 4:
        passGroupsAvx512<4, Carried>(in, out, sums, rows, a, b, 0, count, posEnd, outStride, false);
        break;
    case 3:
        passGroupsAvx512<3, Carried>(in, out, sums, rows, a, b, 0, count, posEnd, outStride, false);
        break;
    case 2:
        passGroupsAvx512<2, Carried>(in, out, sums, rows, a, b, 0, count, posEnd, outStride, false);
        break;
    case 1:
        passGroupsAvx512<1, Carried>(in, out, sums, rows, a, b, 0, count, posEnd, outStride, false);
        break;
    default:
        break;
    }
}

} // namespace

__attribute__((target("avx512f"))) void boxBlurPassRowsAvx512(const float* in, const BoxBlurRows& rows,
                                                              float* out, float* sums, const BoxBlurParams& p,
                                                              int count, int lanes, int outStride,
                                                              bool transpose)
{
    const int posEnd = transpose ? (count + 7) & ~7 : count;
    const __m512 a = _mm512_set1_ps(p.narrowWeight);
    const __m512 b = _mm512_set1_ps(p.wideWeight);
    const int groups = (std::min(lanes, 64) + 15) / 16;
    // Rows found by clamping positions to a band always chain so; any others take four loads.
    bool carried = true;
    for (int k = 1; k < posEnd; ++k)
        carried = carried && rows.lo2[k] == rows.lo1[k - 1] && rows.hi1[k] == rows.hi2[k - 1];
    if (carried)
        laneGroupsAvx512<true>(in, rows, out, sums, a, b, groups, count, posEnd, outStride, transpose);
    else
        laneGroupsAvx512<false>(in, rows, out, sums, a, b, groups, count, posEnd, outStride, transpose);
}

bool hasAVX()
{
    return __builtin_cpu_supports("avx");
}

bool hasSSE()
{
    unsigned eax = 0, ebx = 0, ecx = 0, edx = 0;
    if (__get_cpuid_max(0, nullptr) < 1)
        return false;
    __cpuid(1, eax, ebx, ecx, edx);
    return (edx >> 25) & 1;
}

} // namespace Zenfa::DataStorage
