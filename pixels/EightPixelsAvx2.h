#pragma once
// Pieces of eight-pixel AVX2 steps shared by the pixel and document layers' roads (the
// transforms, the gradient maps). Each carries the AVX2 target only (no FMA: a fused product and sum would round once
// where the pixel-by-pixel roads round twice), so include this only where the callers carry that
// target too.

#include <cstdint>
#include <immintrin.h>
#include <type_traits>

namespace Zenfa::DataStorage {

// The positions, in double precision, of the centres (x + i + 0.5, y + 0.5) of eight pixels
// under the affine map (m11, m12, m21, m22, m31, m32), formed in the order the pixel roads form
// them: x' = (m11 cx + m21 cy) + m31, y' = (m12 cx + m22 cy) + m32. px0/py0 hold pixels 0-3,
// px1/py1 pixels 4-7.
struct EightCentres {
    __m256d px0, px1, py0, py1;
};

__attribute__((target("avx2"))) inline EightCentres
affineCentres8(double m11, double m12, double m21, double m22, double m31, double m32, int x, int y)
{
    const __m256d half = _mm256_set1_pd(0.5);
    const __m256d cy = _mm256_set1_pd(double(y) + 0.5);
    const __m256d rowX = _mm256_mul_pd(_mm256_set1_pd(m21), cy),
                  rowY = _mm256_mul_pd(_mm256_set1_pd(m22), cy);
    const __m256d a = _mm256_set1_pd(m11), b = _mm256_set1_pd(m12);
    const __m256d c = _mm256_set1_pd(m31), d = _mm256_set1_pd(m32);
    const __m256d cx0 =
        _mm256_add_pd(_mm256_setr_pd(double(x), double(x + 1), double(x + 2), double(x + 3)), half);
    const __m256d cx1 =
        _mm256_add_pd(_mm256_setr_pd(double(x + 4), double(x + 5), double(x + 6), double(x + 7)), half);
    return {_mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a, cx0), rowX), c),
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(a, cx1), rowX), c),
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(b, cx0), rowY), d),
            _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(b, cx1), rowY), d)};
}

// Eight words put together from the registers: a vector load of the stores that just wrote them
// one by one would wait for them.
__attribute__((target("avx2"))) inline __m256i wordsFromRegisters8(const std::uint32_t* f)
{
    return _mm256_setr_epi32(int(f[0]), int(f[1]), int(f[2]), int(f[3]), int(f[4]), int(f[5]), int(f[6]),
                             int(f[7]));
}

// Stores eight sums as elements of T the way the pixel roads round them: floats as they are;
// integers by roundHalfAwayIndefinite's rule (frame/RoundHalfAwayIndefinite.h) in each lane,
// v - 0.5 below 0 and v + 0.5 otherwise, then the truncating conversion, the element keeping the
// low bits (an out-of-range or NaN sum converts to 0x80000000, whose low bits are the 0 the pixel
// roads store), which the mask keeps the packs from saturating.
template <class T> __attribute__((target("avx2"))) inline void storeRounded8(T* dst, __m256 v)
{
    if constexpr (std::is_same<T, float>::value) {
        _mm256_storeu_ps(dst, v);
    } else {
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

} // namespace Zenfa::DataStorage
