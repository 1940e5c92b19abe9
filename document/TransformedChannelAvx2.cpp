#include "document/TransformedChannelAvx2.h"

#include <immintrin.h>
#include <type_traits>

namespace Zenfa::Document {

namespace {

// AVX2 only: with FMA enabled the compiler could fuse a product and its sum, which rounds once
// where the four-pixel road rounds twice.
#define VF_AVX2 __attribute__((target("avx2")))

// Positions of four pixels from column x in double precision, as the four-pixel road forms them;
// false when one lies outside the source (with its margin of one reduction step).
VF_AVX2 inline bool localPositions(const BilinearTileAvx2& t, int x, __m256d cy, __m128& lxOut, __m128& lyOut)
{
    const __m256d cx = _mm256_add_pd(_mm256_setr_pd(double(x), double(x + 1), double(x + 2), double(x + 3)),
                                     _mm256_set1_pd(0.5));
    const __m256d px = _mm256_add_pd(
        _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(t.m11), cx), _mm256_mul_pd(_mm256_set1_pd(t.m21), cy)),
        _mm256_set1_pd(t.m31));
    const __m256d py = _mm256_add_pd(
        _mm256_add_pd(_mm256_mul_pd(_mm256_set1_pd(t.m12), cx), _mm256_mul_pd(_mm256_set1_pd(t.m22), cy)),
        _mm256_set1_pd(t.m32));
    const __m256d inside =
        _mm256_and_pd(_mm256_and_pd(_mm256_cmp_pd(px, _mm256_set1_pd(t.width + t.fx), _CMP_LE_OS),
                                    _mm256_cmp_pd(py, _mm256_set1_pd(t.height + t.fy), _CMP_LE_OS)),
                      _mm256_and_pd(_mm256_cmp_pd(px, _mm256_set1_pd(double(-t.fx)), _CMP_GE_OS),
                                    _mm256_cmp_pd(py, _mm256_set1_pd(double(-t.fy)), _CMP_GE_OS)));
    if (_mm256_movemask_pd(inside) != 15)
        return false;
    __m256d lx = _mm256_sub_pd(_mm256_sub_pd(px, _mm256_set1_pd(0.5)), _mm256_set1_pd(double(t.left)));
    __m256d ly = _mm256_sub_pd(_mm256_sub_pd(py, _mm256_set1_pd(0.5)), _mm256_set1_pd(double(t.top)));
    if (t.reduce) {
        lx = _mm256_div_pd(lx, _mm256_set1_pd(double(t.fx)));
        ly = _mm256_div_pd(ly, _mm256_set1_pd(double(t.fy)));
    }
    lxOut = _mm256_cvtpd_ps(lx);
    lyOut = _mm256_cvtpd_ps(ly);
    return true;
}

template <class T> VF_AVX2 inline __m256 taps8(const T* buffer, const int32_t* offsets, int32_t delta)
{
    const T* p = buffer + delta;
    if constexpr (std::is_same<T, float>::value)
        return _mm256_setr_ps(p[offsets[0]], p[offsets[1]], p[offsets[2]], p[offsets[3]], p[offsets[4]],
                              p[offsets[5]], p[offsets[6]], p[offsets[7]]);
    else
        return _mm256_cvtepi32_ps(_mm256_setr_epi32(p[offsets[0]], p[offsets[1]], p[offsets[2]],
                                                    p[offsets[3]], p[offsets[4]], p[offsets[5]],
                                                    p[offsets[6]], p[offsets[7]]));
}

template <class T> VF_AVX2 inline bool bilinear8(const BilinearTileAvx2& t, int x, int y, T* dst)
{
    const __m256d cy = _mm256_set1_pd(double(y) + 0.5);
    __m128 lx0, ly0, lx1, ly1;
    if (!localPositions(t, x, cy, lx0, ly0) || !localPositions(t, x + 4, cy, lx1, ly1))
        return false;
    const __m256 flx = _mm256_insertf128_ps(_mm256_castps128_ps256(lx0), lx1, 1);
    const __m256 fly = _mm256_insertf128_ps(_mm256_castps128_ps256(ly0), ly1, 1);
    // floor by truncation and one correction; every tap inside the local buffer.
    __m256i i = _mm256_cvttps_epi32(flx), j = _mm256_cvttps_epi32(fly);
    i = _mm256_add_epi32(i, _mm256_castps_si256(_mm256_cmp_ps(flx, _mm256_cvtepi32_ps(i), _CMP_LT_OS)));
    j = _mm256_add_epi32(j, _mm256_castps_si256(_mm256_cmp_ps(fly, _mm256_cvtepi32_ps(j), _CMP_LT_OS)));
    const __m256i below = _mm256_set1_epi32(-1);
    const __m256i ok = _mm256_and_si256(
        _mm256_and_si256(_mm256_cmpgt_epi32(i, below), _mm256_cmpgt_epi32(_mm256_set1_epi32(t.lw - 1), i)),
        _mm256_and_si256(_mm256_cmpgt_epi32(j, below), _mm256_cmpgt_epi32(_mm256_set1_epi32(t.lh - 1), j)));
    if (_mm256_movemask_epi8(ok) != -1)
        return false;
    const __m256 tx = _mm256_sub_ps(flx, _mm256_cvtepi32_ps(i));
    const __m256 ty = _mm256_sub_ps(fly, _mm256_cvtepi32_ps(j));
    // Offsets of the first taps: j lw + i stays below lw lh, an int.
    alignas(32) int32_t offsets[8];
    _mm256_store_si256(reinterpret_cast<__m256i*>(offsets),
                       _mm256_add_epi32(_mm256_mullo_epi32(j, _mm256_set1_epi32(t.lw)), i));
    const T* buffer = static_cast<const T*>(t.buffer);
    __m256 a, b, c, d;
    if constexpr (std::is_same<T, float>::value) {
        a = taps8(buffer, offsets, 0);
        b = taps8(buffer, offsets, 1);
        c = taps8(buffer, offsets, t.lw);
        d = taps8(buffer, offsets, t.lw + 1);
    } else {
        // Each pair of side-by-side taps as one 32-bit word, its first tap in the low bits; 8-bit
        // words carry two more bytes, the buffer's spare elements at its end.
        constexpr int bits = 8 * sizeof(T);
        const __m256i mask = _mm256_set1_epi32((1 << bits) - 1);
        const __m256i index = _mm256_load_si256(reinterpret_cast<const __m256i*>(offsets));
        const int* upper = reinterpret_cast<const int*>(buffer);
        const int* lower = reinterpret_cast<const int*>(buffer + t.lw);
        const __m256i p = _mm256_i32gather_epi32(upper, index, sizeof(T));
        const __m256i q = _mm256_i32gather_epi32(lower, index, sizeof(T));
        a = _mm256_cvtepi32_ps(_mm256_and_si256(p, mask));
        b = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(p, bits), mask));
        c = _mm256_cvtepi32_ps(_mm256_and_si256(q, mask));
        d = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(q, bits), mask));
    }
    const __m256 one = _mm256_set1_ps(1.0f);
    const __m256 ux = _mm256_sub_ps(one, tx), uy = _mm256_sub_ps(one, ty);
    __m256 v = _mm256_mul_ps(_mm256_mul_ps(ux, uy), a);
    v = _mm256_add_ps(v, _mm256_mul_ps(_mm256_mul_ps(tx, uy), b));
    v = _mm256_add_ps(v, _mm256_mul_ps(_mm256_mul_ps(ux, ty), c));
    v = _mm256_add_ps(v, _mm256_mul_ps(_mm256_mul_ps(tx, ty), d));
    if constexpr (std::is_same<T, float>::value) {
        _mm256_storeu_ps(dst, v);
    } else {
        // v - 0.5 below 0, v + 0.5 otherwise, then the truncating conversion; the stored element
        // keeps the low bits (the documented wrap), which the masks keep the packs from saturating.
        const __m256 negative = _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_LT_OS);
        const __m256 half = _mm256_or_ps(_mm256_and_ps(negative, _mm256_set1_ps(-0.5f)),
                                         _mm256_andnot_ps(negative, _mm256_set1_ps(0.5f)));
        __m256i r = _mm256_cvttps_epi32(_mm256_add_ps(v, half));
        r = _mm256_and_si256(r, _mm256_set1_epi32(sizeof(T) == 1 ? 0xFF : 0xFFFF));
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(r), _mm256_extracti128_si256(r, 1));
        if constexpr (sizeof(T) == 1)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(words, words));
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), words);
    }
    return true;
}

} // namespace

VF_AVX2 bool bilinear8Avx2(const BilinearTileAvx2& tile, int x, int y, std::uint8_t* dst)
{
    return bilinear8(tile, x, y, dst);
}

VF_AVX2 bool bilinear8Avx2(const BilinearTileAvx2& tile, int x, int y, std::uint16_t* dst)
{
    return bilinear8(tile, x, y, dst);
}

VF_AVX2 bool bilinear8Avx2(const BilinearTileAvx2& tile, int x, int y, float* dst)
{
    return bilinear8(tile, x, y, dst);
}

#undef VF_AVX2

} // namespace Zenfa::Document
