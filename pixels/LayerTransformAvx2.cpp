/*
 * Resamples up to eight pixels at a time with a 4 by 4 bicubic kernel, and packs separate byte
 * planes into three- or four-channel rows. Both samplers drop lanes outside their coordinate
 * limits, get cell indices and Keys weights for the rest from interiorCells, then sum sixteen taps
 * with pixel k in a register's low half and pixel k + 4 in its high half. They return a bit mask
 * of the pixels they finished and the interleavers return a pixel count; the remainder is left to
 * the caller. No state is kept between calls and the processor is not tested, so AVX2 support must
 * be established before calling.
 */
#include "pixels/LayerTransformAvx2.h"

#include "pixels/EightPixelsAvx2.h"

#include <cstddef>
#include <cstdint>
#include <immintrin.h>

namespace Zenfa::DataStorage {

namespace {

// AVX2 only: with FMA enabled the compiler could fuse a product and its sum, which rounds once
// where the four-lane road rounds twice.
#define VF_AVX2 __attribute__((target("avx2")))

// Grid coordinates of four positions, as GridScale::of forms them, then as floats.
VF_AVX2 inline __m128 gridOf(__m256d q, __m256d origin, __m256d scale, bool power)
{
    // The origin is subtracted in double and only the result narrowed to float, which keeps the
    // fraction accurate when both numbers are large.
    const __m256d d = _mm256_sub_pd(q, origin);
    // scale is a factor when power is set and a divisor otherwise, so the two must agree: for a
    // grid step of 2, 0.5 with power and 2 without give the same coordinate.
    return _mm256_cvtpd_ps(power ? _mm256_mul_pd(d, scale) : _mm256_div_pd(d, scale));
}

// Keys kernel for a distance d in [0, 1]: 1.25 d^3 - 2.25 d^2 + 1, in Horner form. It gives 1 at
// 0, 0 at 1 and 0.59375 at 0.5.
VF_AVX2 inline __m256 keysInner(__m256 d)
{
    // Adding 0.75 and then subtracting 3 is not folded into subtracting 2.25, because the single
    // step can round differently in float.
    const __m256 p = _mm256_sub_ps(
        _mm256_add_ps(_mm256_mul_ps(_mm256_set1_ps(1.25f), d), _mm256_set1_ps(0.75f)), _mm256_set1_ps(3.0f));
    return _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(p, d), d), _mm256_set1_ps(1.0f));
}

// Keys kernel for a distance d in [1, 2]: -0.75 d^3 + 3.75 d^2 - 6 d + 3. It is 0 at both ends and
// negative between, for example -0.09375 at 1.5, so sums can overshoot the range of the samples.
VF_AVX2 inline __m256 keysOuter(__m256 d)
{
    const __m256 p = _mm256_mul_ps(_mm256_sub_ps(d, _mm256_set1_ps(5.0f)), _mm256_set1_ps(-0.75f));
    return _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(_mm256_mul_ps(p, d), _mm256_set1_ps(6.0f)), d),
                         _mm256_set1_ps(3.0f));
}

// The four weights of eight fractions, transposed: out[k] holds pixel k's weights in its low
// half and pixel k + 4's in its high half.
VF_AVX2 inline void keysWeights(__m256 t, __m256 out[4])
{
    const __m256 one = _mm256_set1_ps(1.0f);
    // The taps sit at -1, 0, 1 and 2 from the cell, so their distances from the fraction t are 1 +
    // t, t, 1 - t and 2 - t. For t = 0.5 the weights are -0.09375, 0.59375, 0.59375 and -0.09375,
    // which add up to 1.
    const __m256 a = keysOuter(_mm256_add_ps(one, t)), b = keysInner(t), c = keysInner(_mm256_sub_ps(one, t)),
                 d = keysOuter(_mm256_sub_ps(_mm256_set1_ps(2.0f), t));
    // The unpacks and shuffles work within each 128-bit half, which is why pixel k ends up paired
    // with pixel k + 4 and not with k + 1.
    const __m256 ab0 = _mm256_unpacklo_ps(a, b), ab1 = _mm256_unpackhi_ps(a, b);
    const __m256 cd0 = _mm256_unpacklo_ps(c, d), cd1 = _mm256_unpackhi_ps(c, d);
    out[0] = _mm256_shuffle_ps(ab0, cd0, 0x44);
    out[1] = _mm256_shuffle_ps(ab0, cd0, 0xEE);
    out[2] = _mm256_shuffle_ps(ab1, cd1, 0x44);
    out[3] = _mm256_shuffle_ps(ab1, cd1, 0xEE);
}

// Splits eight grid coordinates into floor indices and fractions in [0, 1).
VF_AVX2 inline void split(__m256 u, __m256i& i, __m256& t)
{
    // Truncation goes toward zero, so negative coordinates need the correction below: -0.25 gives
    // i = 0 and t = -0.25, then t = 0.75 and i = -1. NaN or a value too large for 32 bits converts
    // to the smallest integer, which fails the interior test, as does the largest integer it may
    // wrap to.
    i = _mm256_cvttps_epi32(u);
    t = _mm256_sub_ps(u, _mm256_cvtepi32_ps(i));
    const __m256 below = _mm256_cmp_ps(t, _mm256_setzero_ps(), _CMP_LT_OQ);
    t = _mm256_blendv_ps(t, _mm256_add_ps(t, _mm256_set1_ps(1.0f)), below);
    // The comparison mask is -1 as an integer where t was negative, so adding it lowers just those
    // indices by one.
    i = _mm256_add_epi32(i, _mm256_castps_si256(below));
}

// The grid cells of eight pixels at grid positions (x0 x1, y0 y1), four lanes each: the cells'
// columns i and rows j, whether each lies inside (1 <= i <= rw - 3 and 1 <= j <= rh - 3), and the
// Keys weights of the fractions. The answer has a bit for each lane of near that lies inside; the
// weights are left alone when none does.
VF_AVX2 inline unsigned interiorCells(const CubicGridAvx2& g, __m256d x0, __m256d x1, __m256d y0, __m256d y1,
                                      unsigned near, __m256i& i, __m256i& j, __m256i& inside, __m256* wx,
                                      __m256* wy)
{
    const __m256d left = _mm256_set1_pd(g.left), top = _mm256_set1_pd(g.top);
    const __m256d sx = _mm256_set1_pd(g.scaleX), sy = _mm256_set1_pd(g.scaleY);
    // _mm256_set_m128 takes the high half first, hence x1 before x0; lane k then stays pixel k.
    const __m256 u = _mm256_set_m128(gridOf(x1, left, sx, g.powerX), gridOf(x0, left, sx, g.powerX));
    const __m256 v = _mm256_set_m128(gridOf(y1, top, sy, g.powerY), gridOf(y0, top, sy, g.powerY));
    __m256 tx, ty;
    split(u, i, tx);
    split(v, j, ty);
    const __m256i zero = _mm256_setzero_si256();
    // Taps run from i - 1 to i + 2, so both ends must fall in 0 to rw - 1. With rw = 4 the one
    // column that passes is i = 1, reading samples 0 to 3. inside is not combined with near: a
    // lane may be inside and still have its answer bit clear.
    inside = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(i, zero), _mm256_cmpgt_epi32(_mm256_set1_epi32(g.rw - 2), i)),
        _mm256_and_si256(_mm256_cmpgt_epi32(j, zero), _mm256_cmpgt_epi32(_mm256_set1_epi32(g.rh - 2), j)));
    const unsigned interior = near & unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(inside)));
    if (interior != 0) {
        keysWeights(tx, wx);
        keysWeights(ty, wy);
    }
    return interior;
}

// The taps of two pixels at a + o and b + o, three channels' fourth lane replaced by 1.
VF_AVX2 inline __m256 carefulTap(const float* a, const float* b, int o, __m256 keep, __m256 unit)
{
    // The low half comes from a and the high half from b. With three channels keep clears the
    // fourth lane and unit puts 1 there; with four, keep is all ones and unit zero, so the sample
    // passes unchanged.
    return _mm256_or_ps(_mm256_and_ps(_mm256_loadu2_m128(b + o, a + o), keep), unit);
}

} // namespace

// Takes eight grid positions in qx and qy and writes four channel sums per pixel at sums + 4 *
// pixel. Pixels are computed in pairs, so a pixel whose answer bit is clear may still have its
// four floats overwritten with meaningless values; use a slot only when its bit is set.
VF_AVX2 unsigned cubicGroupAvx2(const CubicGridAvx2& g, const double* qx, const double* qy, float* sums)
{
    const __m256d qx0 = _mm256_loadu_pd(qx), qx1 = _mm256_loadu_pd(qx + 4);
    const __m256d qy0 = _mm256_loadu_pd(qy), qy1 = _mm256_loadu_pd(qy + 4);
    // Finite and within the limits (false for NaN and infinities).
    const __m256d magnitude = _mm256_castsi256_pd(_mm256_set1_epi64x(0x7FFFFFFFFFFFFFFFll));
    const __m256d limitX = _mm256_set1_pd(g.limitX), limitY = _mm256_set1_pd(g.limitY);
    const __m256d near0 = _mm256_and_pd(_mm256_cmp_pd(_mm256_and_pd(qx0, magnitude), limitX, _CMP_LE_OQ),
                                        _mm256_cmp_pd(_mm256_and_pd(qy0, magnitude), limitY, _CMP_LE_OQ));
    const __m256d near1 = _mm256_and_pd(_mm256_cmp_pd(_mm256_and_pd(qx1, magnitude), limitX, _CMP_LE_OQ),
                                        _mm256_cmp_pd(_mm256_and_pd(qy1, magnitude), limitY, _CMP_LE_OQ));
    // Bits 0 to 3 are the first four pixels and bits 4 to 7 the last four, the same order as the
    // lanes of the float registers built later.
    const unsigned near = unsigned(_mm256_movemask_pd(near0)) | unsigned(_mm256_movemask_pd(near1)) << 4;
    if (near == 0)
        return 0;
    __m256i i, j, inside;
    __m256 wx[4], wy[4];
    const unsigned interior = interiorCells(g, qx0, qx1, qy0, qy1, near, i, j, inside, wx, wy);
    // wx and wy have not been filled in this case, so nothing below may run.
    if (interior == 0)
        return 0;
    // The first tap of each pixel, in floats; a pixel left to the careful rule reads the grid's
    // first samples instead (an interior pixel exists, so the grid has four rows of four).
    const __m256i first = _mm256_and_si256(
        _mm256_slli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(j, _mm256_set1_epi32(1)),
                                                              _mm256_set1_epi32(g.rw)),
                                           _mm256_sub_epi32(i, _mm256_set1_epi32(1))),
                          2),
        inside);
    alignas(32) std::int32_t offsets[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), first);
    // Floats per grid row, four to a cell. With rw = 10, cell i = 3, j = 2 starts at ((2 - 1) * 10
    // + (3 - 1)) * 4 = 48, and its next row at 88.
    const std::size_t pitch = std::size_t(g.rw) * 4;
    for (int k = 0; k < 4; ++k) {
        // 0x11 << k picks bits k and k + 4; the pair is skipped only when neither pixel is
        // interior.
        if (!(interior & (0x11u << k)))
            continue;
        const float* a = g.grid + offsets[k];
        const float* b = g.grid + offsets[k + 4];
        __m256 sum = _mm256_setzero_ps();
        for (int ky = 0; ky < 4; ++ky, a += pitch, b += pitch) {
            __m256 wyk;
            // The permute needs a compile-time constant, so ky cannot be passed to it directly.
            // Each case spreads weight ky of both pixels over their own halves.
            switch (ky) {
            case 0:
                wyk = _mm256_permute_ps(wy[k], 0x00);
                break;
            case 1:
                wyk = _mm256_permute_ps(wy[k], 0x55);
                break;
            case 2:
                wyk = _mm256_permute_ps(wy[k], 0xAA);
                break;
            default:
                wyk = _mm256_permute_ps(wy[k], 0xFF);
                break;
            }
            // Row and column weights are multiplied first, then each product by the sample, with
            // taps added in row order. Regrouping these steps changes the float rounding.
            const __m256 row = _mm256_mul_ps(wx[k], wyk);
            sum = _mm256_add_ps(sum, _mm256_mul_ps(_mm256_loadu2_m128(b, a), _mm256_permute_ps(row, 0x00)));
            sum = _mm256_add_ps(
                sum, _mm256_mul_ps(_mm256_loadu2_m128(b + 4, a + 4), _mm256_permute_ps(row, 0x55)));
            sum = _mm256_add_ps(
                sum, _mm256_mul_ps(_mm256_loadu2_m128(b + 8, a + 8), _mm256_permute_ps(row, 0xAA)));
            sum = _mm256_add_ps(
                sum, _mm256_mul_ps(_mm256_loadu2_m128(b + 12, a + 12), _mm256_permute_ps(row, 0xFF)));
        }
        _mm_storeu_ps(sums + 4 * k, _mm256_castps256_ps128(sum));
        _mm_storeu_ps(sums + 4 * (k + 4), _mm256_extractf128_ps(sum, 1));
    }
    return interior;
}

// Samples the eight pixels x to x + 7 of row y through an affine map, scaling each tap by alpha
// when there is an alpha plane. The results are weighted sums, not divided by their total weight.
// With three channels that total is in the fourth float of each sum and weights receives 0; with
// four it is in weights. As in cubicGroupAvx2, slots whose answer bit is clear hold nothing
// usable.
VF_AVX2 unsigned cubicCarefulAvx2(const CubicCarefulAvx2& k, int x, int y, float* sums, float* weights)
{
    const CubicGridAvx2& g = k.grid;
    // map(x + 0.5, y + 0.5) of each pixel.
    const __m256d half = _mm256_set1_pd(0.5);
    const EightCentres p = affineCentres8(k.m11, k.m12, k.m21, k.m22, k.m31, k.m32, x, y);
    const __m256d px0 = p.px0, px1 = p.px1, py0 = p.py0, py1 = p.py1;
    // Within the source and its margin (false for NaN and infinities).
    const __m256d right = _mm256_set1_pd(k.right), bottom = _mm256_set1_pd(k.bottom);
    const __m256d leftEdge = _mm256_set1_pd(k.leftEdge), topEdge = _mm256_set1_pd(k.topEdge);
    // Both edges are included, so a centre exactly on leftEdge or right still counts.
    const __m256d in0 = _mm256_and_pd(
        _mm256_and_pd(_mm256_cmp_pd(px0, right, _CMP_LE_OQ), _mm256_cmp_pd(px0, leftEdge, _CMP_GE_OQ)),
        _mm256_and_pd(_mm256_cmp_pd(py0, bottom, _CMP_LE_OQ), _mm256_cmp_pd(py0, topEdge, _CMP_GE_OQ)));
    const __m256d in1 = _mm256_and_pd(
        _mm256_and_pd(_mm256_cmp_pd(px1, right, _CMP_LE_OQ), _mm256_cmp_pd(px1, leftEdge, _CMP_GE_OQ)),
        _mm256_and_pd(_mm256_cmp_pd(py1, bottom, _CMP_LE_OQ), _mm256_cmp_pd(py1, topEdge, _CMP_GE_OQ)));
    const unsigned near = unsigned(_mm256_movemask_pd(in0)) | unsigned(_mm256_movemask_pd(in1)) << 4;
    if (near == 0)
        return 0;
    __m256i i, j, inside;
    __m256 wx[4], wy[4];
    // Taking off half moves from pixel-centre to sample coordinates: a centre at 3.5 becomes 3.0,
    // which is exactly sample 3 on a grid with origin 0 and step 1.
    const unsigned interior =
        interiorCells(g, _mm256_sub_pd(px0, half), _mm256_sub_pd(px1, half), _mm256_sub_pd(py0, half),
                      _mm256_sub_pd(py1, half), near, i, j, inside, wx, wy);
    if (interior == 0)
        return 0;
    const __m256i one = _mm256_set1_epi32(1);
    const __m256i i1 = _mm256_sub_epi32(i, one), j1 = _mm256_sub_epi32(j, one);
    alignas(32) std::int32_t taps[8], samples[8];
    // The same cell is addressed twice: taps counts floats in the four-float grid, samples counts
    // single floats in the alpha plane with its own pitch. Masking with inside sends other lanes
    // to offset 0, so their loads stay within the buffers.
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(taps),
        _mm256_and_si256(
            _mm256_slli_epi32(_mm256_add_epi32(_mm256_mullo_epi32(j1, _mm256_set1_epi32(g.rw)), i1), 2),
            inside));
    _mm256_store_si256(
        reinterpret_cast<__m256i*>(samples),
        _mm256_and_si256(_mm256_add_epi32(_mm256_mullo_epi32(j1, _mm256_set1_epi32(k.alphaPitch)), i1),
                         inside));
    const std::size_t pitch = std::size_t(g.rw) * 4, alphaPitch = std::size_t(k.alphaPitch);
    const __m256 keep =
        _mm256_castsi256_ps(_mm256_setr_epi32(-1, -1, -1, k.three ? 0 : -1, -1, -1, -1, k.three ? 0 : -1));
    const __m256 unit =
        _mm256_setr_ps(0.0f, 0.0f, 0.0f, k.three ? 1.0f : 0.0f, 0.0f, 0.0f, 0.0f, k.three ? 1.0f : 0.0f);
    for (int p = 0; p < 4; ++p) {
        if (!(interior & (0x11u << p)))
            continue;
        const float* a = g.grid + taps[p];
        const float* b = g.grid + taps[p + 4];
        const float* wa = k.alpha ? k.alpha + samples[p] : nullptr;
        const float* wb = k.alpha ? k.alpha + samples[p + 4] : nullptr;
        __m256 sum = _mm256_setzero_ps(), wsum = _mm256_setzero_ps();
        for (int ky = 0; ky < 4; ++ky, a += pitch, b += pitch) {
            __m256 wyk;
            switch (ky) {
            case 0:
                wyk = _mm256_permute_ps(wy[p], 0x00);
                break;
            case 1:
                wyk = _mm256_permute_ps(wy[p], 0x55);
                break;
            case 2:
                wyk = _mm256_permute_ps(wy[p], 0xAA);
                break;
            default:
                wyk = _mm256_permute_ps(wy[p], 0xFF);
                break;
            }
            __m256 row = _mm256_mul_ps(wx[p], wyk);
            // wa and wb are both null or both set. Scaling the weights and not the samples lets
            // the total weight follow alpha: with alpha 0.5 at each tap, a flat colour of 0.8 sums
            // to 0.4 with weight 0.5.
            if (wa) {
                row = _mm256_mul_ps(row, _mm256_loadu2_m128(wb, wa));
                wa += alphaPitch;
                wb += alphaPitch;
            }
            const __m256 w0 = _mm256_permute_ps(row, 0x00), w1 = _mm256_permute_ps(row, 0x55),
                         w2 = _mm256_permute_ps(row, 0xAA), w3 = _mm256_permute_ps(row, 0xFF);
            sum = _mm256_add_ps(sum, _mm256_mul_ps(carefulTap(a, b, 0, keep, unit), w0));
            sum = _mm256_add_ps(sum, _mm256_mul_ps(carefulTap(a, b, 4, keep, unit), w1));
            sum = _mm256_add_ps(sum, _mm256_mul_ps(carefulTap(a, b, 8, keep, unit), w2));
            sum = _mm256_add_ps(sum, _mm256_mul_ps(carefulTap(a, b, 12, keep, unit), w3));
            // With three channels the 1 in the fourth lane already adds up the same weights inside
            // sum.
            if (!k.three) {
                wsum = _mm256_add_ps(wsum, w0);
                wsum = _mm256_add_ps(wsum, w1);
                wsum = _mm256_add_ps(wsum, w2);
                wsum = _mm256_add_ps(wsum, w3);
            }
        }
        _mm_storeu_ps(sums + 4 * p, _mm256_castps256_ps128(sum));
        _mm_storeu_ps(sums + 4 * (p + 4), _mm256_extractf128_ps(sum, 1));
        // Each w register repeats one weight across its half, so the lowest lane of each half
        // holds that pixel's total.
        weights[p] = _mm256_cvtss_f32(wsum);
        weights[p + 4] = _mm_cvtss_f32(_mm256_extractf128_ps(wsum, 1));
    }
    return interior;
}

// Packs three planes into three-byte pixels, sixteen at a time, and returns how many were done.
// The count is rounded down to a multiple of 16: for 40 it returns 32 and the caller must write
// the last 8. Nothing is read or written beyond the pixels reported.
VF_AVX2 int interleave3Avx2(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c, int count,
                            std::uint8_t* dst)
{
    // Output byte 16 k + e is channel (16 k + e) % 3 of pixel (16 k + e) / 3: one shuffle of each
    // plane per 16 output bytes, the other planes' bytes zero.
    alignas(16) static const std::int8_t masks[3][3][16] = {
        {{0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1, 5},
         {-1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1, -1},
         {-1, -1, 0, -1, -1, 1, -1, -1, 2, -1, -1, 3, -1, -1, 4, -1}},
        {{-1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10, -1},
         {5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1, 10},
         {-1, 5, -1, -1, 6, -1, -1, 7, -1, -1, 8, -1, -1, 9, -1, -1}},
        {{-1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1, -1},
         {-1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15, -1},
         {10, -1, -1, 11, -1, -1, 12, -1, -1, 13, -1, -1, 14, -1, -1, 15}}};
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i pc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x));
        for (int k = 0; k < 3; ++k) {
            auto mask = [&](int p) { return _mm_load_si128(reinterpret_cast<const __m128i*>(masks[k][p])); };
            // A -1 in a mask yields a zero byte, so the three shuffles never overlap and can be
            // joined with OR. For k = 1, e = 0 the output byte is 16, which is channel 1 of pixel
            // 5, matching the 5 that opens masks[1][1].
            const __m128i v =
                _mm_or_si128(_mm_or_si128(_mm_shuffle_epi8(pa, mask(0)), _mm_shuffle_epi8(pb, mask(1))),
                             _mm_shuffle_epi8(pc, mask(2)));
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 3 * x + 16 * k), v);
        }
    }
    return x;
}

// Packs four planes into four-byte pixels with the same rounding down and return value as
// interleave3Avx2.
VF_AVX2 int interleave4Avx2(const std::uint8_t* a, const std::uint8_t* b, const std::uint8_t* c,
                            const std::uint8_t* d, int count, std::uint8_t* dst)
{
    int x = 0;
    for (; x + 16 <= count; x += 16) {
        const __m128i pa = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + x));
        const __m128i pb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + x));
        const __m128i pc = _mm_loadu_si128(reinterpret_cast<const __m128i*>(c + x));
        const __m128i pd = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + x));
        // Pairing bytes gives a0 b0 a1 b1 and c0 d0 c1 d1; pairing those as 16-bit units gives a0
        // b0 c0 d0, then a1 b1 c1 d1. Each store below holds four pixels, and the low halves must
        // go before the high ones to keep pixel order.
        const __m128i ab0 = _mm_unpacklo_epi8(pa, pb), ab1 = _mm_unpackhi_epi8(pa, pb);
        const __m128i cd0 = _mm_unpacklo_epi8(pc, pd), cd1 = _mm_unpackhi_epi8(pc, pd);
        __m128i* out = reinterpret_cast<__m128i*>(dst + 4 * x);
        _mm_storeu_si128(out, _mm_unpacklo_epi16(ab0, cd0));
        _mm_storeu_si128(out + 1, _mm_unpackhi_epi16(ab0, cd0));
        _mm_storeu_si128(out + 2, _mm_unpacklo_epi16(ab1, cd1));
        _mm_storeu_si128(out + 3, _mm_unpackhi_epi16(ab1, cd1));
    }
    return x;
}

#undef VF_AVX2

} // namespace Zenfa::DataStorage
