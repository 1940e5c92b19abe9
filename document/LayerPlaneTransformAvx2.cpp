#include "document/LayerPlaneTransformAvx2.h"

#include <immintrin.h>
#include <type_traits>

namespace Zenfa::Document {

namespace {

// AVX2 only: with FMA enabled the compiler could fuse a product and its sum, which rounds once
// where the pixel-by-pixel road rounds twice.
#define VF_AVX2 __attribute__((target("avx2")))

// Local grid positions of four pixels: (q - origin) times the reciprocal, or divided by the
// factor, in double precision as the pixel road forms them.
VF_AVX2 inline __m256d local(__m256d q, __m256d origin, __m256d s, bool divide)
{
    const __m256d d = _mm256_sub_pd(q, origin);
    return divide ? _mm256_div_pd(d, s) : _mm256_mul_pd(d, s);
}

// The pixel road's value of one channel from its four taps, the products and sums in its order.
VF_AVX2 inline __m256 interpolate(__m256 c00, __m256 c10, __m256 c01, __m256 c11, __m256 tx, __m256 ty,
                                  __m256 ux, __m256 uy)
{
    __m256 v =
        _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(c11, tx), ty), _mm256_mul_ps(_mm256_mul_ps(c01, ux), ty));
    v = _mm256_add_ps(v, _mm256_mul_ps(_mm256_mul_ps(c10, tx), uy));
    return _mm256_add_ps(v, _mm256_mul_ps(_mm256_mul_ps(c00, ux), uy));
}

template <class T> VF_AVX2 inline void store8(T* dst, __m256 v)
{
    if constexpr (std::is_same<T, float>::value) {
        _mm256_storeu_ps(dst, v);
    } else {
        // v - 0.5 below 0, v + 0.5 otherwise, then the truncating conversion; the element keeps
        // the low bits (an out-of-range or NaN sum converts to 0x80000000, whose low bits are the
        // 0 the pixel road stores), which the mask keeps the packs from saturating.
        const __m256 negative = _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_LT_OQ);
        const __m256 half = _mm256_blendv_ps(_mm256_set1_ps(0.5f), _mm256_set1_ps(-0.5f), negative);
        __m256i r = _mm256_cvttps_epi32(_mm256_add_ps(v, half));
        r = _mm256_and_si256(r, _mm256_set1_epi32(sizeof(T) == 1 ? 0xFF : 0xFFFF));
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
        if constexpr (sizeof(T) == 1)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(words, words));
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), words);
    }
}

template <class T>
VF_AVX2 inline bool group8(const LayerBilinearAvx2<T>& t, const double* px, const double* py, std::size_t o)
{
    const __m256d left = _mm256_set1_pd(t.left), top = _mm256_set1_pd(t.top);
    const __m256d sx = _mm256_set1_pd(t.sx), sy = _mm256_set1_pd(t.sy);
    const __m256d u0 = local(_mm256_loadu_pd(px), left, sx, t.divideX);
    const __m256d u1 = local(_mm256_loadu_pd(px + 4), left, sx, t.divideX);
    const __m256d v0 = local(_mm256_loadu_pd(py), top, sy, t.divideY);
    const __m256d v1 = local(_mm256_loadu_pd(py + 4), top, sy, t.divideY);
    // 0 <= u < lw - 1 and 0 <= v < lh - 1 in every lane (false for NaN), as the pixel road tests.
    const __m256d zero = _mm256_setzero_pd();
    const __m256d lastU = _mm256_set1_pd(double(t.lw - 1)), lastV = _mm256_set1_pd(double(t.lh - 1));
    const __m256d in0 = _mm256_and_pd(
        _mm256_and_pd(_mm256_cmp_pd(u0, zero, _CMP_GE_OQ), _mm256_cmp_pd(v0, zero, _CMP_GE_OQ)),
        _mm256_and_pd(_mm256_cmp_pd(u0, lastU, _CMP_LT_OQ), _mm256_cmp_pd(v0, lastV, _CMP_LT_OQ)));
    const __m256d in1 = _mm256_and_pd(
        _mm256_and_pd(_mm256_cmp_pd(u1, zero, _CMP_GE_OQ), _mm256_cmp_pd(v1, zero, _CMP_GE_OQ)),
        _mm256_and_pd(_mm256_cmp_pd(u1, lastU, _CMP_LT_OQ), _mm256_cmp_pd(v1, lastV, _CMP_LT_OQ)));
    if ((_mm256_movemask_pd(in0) & _mm256_movemask_pd(in1)) != 15)
        return false;
    // int(u) truncates; float(u) - float(i) in single precision.
    const __m256i i = _mm256_set_m128i(_mm256_cvttpd_epi32(u1), _mm256_cvttpd_epi32(u0));
    const __m256i j = _mm256_set_m128i(_mm256_cvttpd_epi32(v1), _mm256_cvttpd_epi32(v0));
    const __m256 fu = _mm256_set_m128(_mm256_cvtpd_ps(u1), _mm256_cvtpd_ps(u0));
    const __m256 fv = _mm256_set_m128(_mm256_cvtpd_ps(v1), _mm256_cvtpd_ps(v0));
    const __m256 tx = _mm256_sub_ps(fu, _mm256_cvtepi32_ps(i)), ty = _mm256_sub_ps(fv, _mm256_cvtepi32_ps(j));
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 ux = _mm256_sub_ps(one, tx), uy = _mm256_sub_ps(one, ty);
    // j lw + i + lw + 1 stays below lw lh + lw, an int.
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(j, _mm256_set1_epi32(t.lw)), i);
    for (int c = 0; c < t.channels; ++c) {
        const T* upper = t.cells[c];
        const T* lower = upper + t.lw;
        __m256 c00, c10, c01, c11;
        if constexpr (std::is_same<T, float>::value) {
            c00 = _mm256_i32gather_ps(upper, index, 4);
            c10 = _mm256_i32gather_ps(upper + 1, index, 4);
            c01 = _mm256_i32gather_ps(lower, index, 4);
            c11 = _mm256_i32gather_ps(lower + 1, index, 4);
        } else {
            // Each pair of side-by-side taps as one 32-bit word, its first tap in the low bits;
            // 8-bit words carry two more bytes, at worst the spare elements after the cells.
            constexpr int bits = 8 * sizeof(T);
            const __m256i mask = _mm256_set1_epi32((1 << bits) - 1);
            const __m256i p = _mm256_i32gather_epi32(reinterpret_cast<const int*>(upper), index, sizeof(T));
            const __m256i q = _mm256_i32gather_epi32(reinterpret_cast<const int*>(lower), index, sizeof(T));
            c00 = _mm256_cvtepi32_ps(_mm256_and_si256(p, mask));
            c10 = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, bits), mask));
            c01 = _mm256_cvtepi32_ps(_mm256_and_si256(q, mask));
            c11 = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(q, bits), mask));
        }
        store8(t.out[c] + o, interpolate(c00, c10, c01, c11, tx, ty, ux, uy));
    }
    return true;
}

} // namespace

template <class T>
VF_AVX2 int layerBilinearRowAvx2(const LayerBilinearAvx2<T>& tile, const double* px, const double* py,
                                 int count, std::size_t o)
{
    int done = 0;
    while (done + 8 <= count && group8(tile, px + done, py + done, o + std::size_t(done)))
        done += 8;
    return done;
}

template int layerBilinearRowAvx2<std::uint8_t>(const LayerBilinearAvx2<std::uint8_t>&, const double*,
                                                const double*, int, std::size_t);
template int layerBilinearRowAvx2<std::uint16_t>(const LayerBilinearAvx2<std::uint16_t>&, const double*,
                                                 const double*, int, std::size_t);
template int layerBilinearRowAvx2<float>(const LayerBilinearAvx2<float>&, const double*, const double*, int,
                                         std::size_t);

#undef VF_AVX2

} // namespace Zenfa::Document
