#include "document/TransformedChannelAvx512.h"

#include "pixels/DataConvert.h"
#include "pixels/InterpolatedRescaleAvx2.h"

#include <atomic>
#include <immintrin.h>
#include <type_traits>

namespace Zenfa::Document {

namespace {

std::atomic<bool> avx2Forced{false};

// The foundation instructions only, and no product fused with its sum: the narrower roads round
// each operation on its own.
#if defined(__clang__)
// clang knows no optimize attribute; its pragma keeps products and sums apart in what follows.
#pragma clang fp contract(off)
#define VF_AVX512 __attribute__((target("avx512f")))
#else
#define VF_AVX512 __attribute__((target("avx512f"), optimize("fp-contract=off")))
#endif

// The unmasked forms of these instructions start from an undefined register, which the compiler
// takes for an uninitialised value when it inlines them here: the zero-masked forms with every
// lane kept give the same results.
constexpr __mmask16 kAll = 0xFFFF;
VF_AVX512 inline __m512 toFloat(__m512i v)
{
    return _mm512_maskz_cvtepi32_ps(kAll, v);
}
VF_AVX512 inline __m512i truncated(__m512 v)
{
    return _mm512_maskz_cvttps_epi32(kAll, v);
}
VF_AVX512 inline __m512i shiftedRight(__m512i v, unsigned bits)
{
    return _mm512_maskz_srli_epi32(kAll, v, bits);
}
VF_AVX512 inline __m512 maximum(__m512 a, __m512 b)
{
    return _mm512_maskz_max_ps(kAll, a, b);
}
VF_AVX512 inline __m512 minimum(__m512 a, __m512 b)
{
    return _mm512_maskz_min_ps(kAll, a, b);
}
VF_AVX512 inline __m256 narrowed(__m512d v)
{
    return _mm512_maskz_cvtpd_ps(0xFF, v);
}

inline bool powerOfTwo(int f)
{
    return f > 0 && (f & (f - 1)) == 0;
}

// What every group of sixteen pixels of a row shares, formed once per row, as the eight-pixel
// road forms it.
struct RowConstants {
    __m512d m11, m12, m31, m32, rowX, rowY, right, bottom, leftEdge, topEdge, half, left, top, sx, sy;
    bool reduce, divideX, divideY;
    __m512i lastI, lastJ, lw;
};

VF_AVX512 inline RowConstants rowConstants(const BilinearTileAvx2& t, int y)
{
    RowConstants k;
    const __m512d cy = _mm512_set1_pd(double(y) + 0.5);
    k.m11 = _mm512_set1_pd(t.m11);
    k.m12 = _mm512_set1_pd(t.m12);
    k.m31 = _mm512_set1_pd(t.m31);
    k.m32 = _mm512_set1_pd(t.m32);
    k.rowX = _mm512_mul_pd(_mm512_set1_pd(t.m21), cy);
    k.rowY = _mm512_mul_pd(_mm512_set1_pd(t.m22), cy);
    k.right = _mm512_set1_pd(t.width + t.fx);
    k.bottom = _mm512_set1_pd(t.height + t.fy);
    k.leftEdge = _mm512_set1_pd(double(-t.fx));
    k.topEdge = _mm512_set1_pd(double(-t.fy));
    k.half = _mm512_set1_pd(0.5);
    k.left = _mm512_set1_pd(double(t.left));
    k.top = _mm512_set1_pd(double(t.top));
    k.reduce = t.reduce;
    // Dividing by 2^k and multiplying by 2^-k round the same quotient.
    k.divideX = !powerOfTwo(t.fx);
    k.divideY = !powerOfTwo(t.fy);
    k.sx = _mm512_set1_pd(k.divideX ? double(t.fx) : 1.0 / double(t.fx));
    k.sy = _mm512_set1_pd(k.divideY ? double(t.fy) : 1.0 / double(t.fy));
    k.lastI = _mm512_set1_epi32(t.lw - 1);
    k.lastJ = _mm512_set1_epi32(t.lh - 1);
    k.lw = _mm512_set1_epi32(t.lw);
    return k;
}

// Positions of eight pixels from column x in double precision; false when one lies outside the
// source (with its margin of one reduction step).
VF_AVX512 inline bool localPositions(const RowConstants& k, int x, __m256& lxOut, __m256& lyOut)
{
    const __m512d cx = _mm512_add_pd(
        _mm512_add_pd(_mm512_set1_pd(double(x)), _mm512_setr_pd(0, 1, 2, 3, 4, 5, 6, 7)), k.half);
    const __m512d px = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(k.m11, cx), k.rowX), k.m31);
    const __m512d py = _mm512_add_pd(_mm512_add_pd(_mm512_mul_pd(k.m12, cx), k.rowY), k.m32);
    const __mmask8 inside =
        _mm512_cmp_pd_mask(px, k.right, _CMP_LE_OS) & _mm512_cmp_pd_mask(py, k.bottom, _CMP_LE_OS) &
        _mm512_cmp_pd_mask(px, k.leftEdge, _CMP_GE_OS) & _mm512_cmp_pd_mask(py, k.topEdge, _CMP_GE_OS);
    if (inside != 0xFF)
        return false;
    __m512d lx = _mm512_sub_pd(_mm512_sub_pd(px, k.half), k.left);
    __m512d ly = _mm512_sub_pd(_mm512_sub_pd(py, k.half), k.top);
    if (k.reduce) {
        lx = k.divideX ? _mm512_div_pd(lx, k.sx) : _mm512_mul_pd(lx, k.sx);
        ly = k.divideY ? _mm512_div_pd(ly, k.sy) : _mm512_mul_pd(ly, k.sy);
    }
    lxOut = narrowed(lx);
    lyOut = narrowed(ly);
    return true;
}

VF_AVX512 inline __m512 join(__m256 a, __m256 b)
{
    return _mm512_castpd_ps(
        _mm512_maskz_insertf64x4(0xFF, _mm512_castpd256_pd512(_mm256_castps_pd(a)), _mm256_castps_pd(b), 1));
}

VF_AVX512 inline __m512 keysNear16(__m512 d)
{
    return _mm512_add_ps(
        _mm512_sub_ps(_mm512_mul_ps(_mm512_mul_ps(_mm512_mul_ps(_mm512_set1_ps(1.25f), d), d), d),
                      _mm512_mul_ps(_mm512_mul_ps(_mm512_set1_ps(2.25f), d), d)),
        _mm512_set1_ps(1.0f));
}

VF_AVX512 inline __m512 keysFar16(__m512 d)
{
    return _mm512_add_ps(
        _mm512_sub_ps(
            _mm512_add_ps(_mm512_mul_ps(_mm512_mul_ps(_mm512_mul_ps(_mm512_set1_ps(-0.75f), d), d), d),
                          _mm512_mul_ps(_mm512_mul_ps(_mm512_set1_ps(3.75f), d), d)),
            _mm512_mul_ps(_mm512_set1_ps(6.0f), d)),
        _mm512_set1_ps(3.0f));
}

// The four tap weights of fractions t in [0, 1), each from the one piece keys() takes for it.
VF_AVX512 inline void keysWeights16(__m512 t, __m512 w[4])
{
    const __m512 one = _mm512_set1_ps(1.0f);
    w[0] = keysFar16(_mm512_add_ps(one, t));
    w[1] = keysNear16(t);
    w[2] = keysNear16(_mm512_sub_ps(one, t));
    w[3] = keysFar16(_mm512_sub_ps(_mm512_set1_ps(2.0f), t));
}

// The four side-by-side taps of one source row from element index of every lane, as floats.
template <class T> VF_AVX512 inline void rowTaps16(const T* buffer, __m512i index, __m512 v[4])
{
    if constexpr (sizeof(T) == 1) {
        const __m512i w = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), kAll, index, buffer, 1);
        const __m512i mask = _mm512_set1_epi32(0xFF);
        v[0] = toFloat(_mm512_and_si512(w, mask));
        v[1] = toFloat(_mm512_and_si512(shiftedRight(w, 8), mask));
        v[2] = toFloat(_mm512_and_si512(shiftedRight(w, 16), mask));
        v[3] = toFloat(shiftedRight(w, 24));
    } else if constexpr (sizeof(T) == 2) {
        const __m512i p = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), kAll, index, buffer, 2);
        const __m512i q = _mm512_mask_i32gather_epi32(_mm512_setzero_si512(), kAll, index, buffer + 2, 2);
        const __m512i mask = _mm512_set1_epi32(0xFFFF);
        v[0] = toFloat(_mm512_and_si512(p, mask));
        v[1] = toFloat(shiftedRight(p, 16));
        v[2] = toFloat(_mm512_and_si512(q, mask));
        v[3] = toFloat(shiftedRight(q, 16));
    } else {
        for (int m = 0; m < 4; ++m)
            v[m] = _mm512_mask_i32gather_ps(_mm512_setzero_ps(), kAll, index, buffer + m, 4);
    }
}

template <class T>
VF_AVX512 inline bool bicubic16(const BilinearTileAvx2& t, const RowConstants& k, int x, bool clampToUnit,
                                T* dst)
{
    __m256 lx0, ly0, lx1, ly1;
    if (!localPositions(k, x, lx0, ly0) || !localPositions(k, x + 8, lx1, ly1))
        return false;
    const __m512 flx = join(lx0, lx1), fly = join(ly0, ly1);
    // floor by truncation and one correction; every tap of the 4 x 4 inside the local buffer.
    const __m512i one = _mm512_set1_epi32(1);
    __m512i i = truncated(flx), j = truncated(fly);
    i = _mm512_mask_sub_epi32(i, _mm512_cmp_ps_mask(flx, toFloat(i), _CMP_LT_OS), i, one);
    j = _mm512_mask_sub_epi32(j, _mm512_cmp_ps_mask(fly, toFloat(j), _CMP_LT_OS), j, one);
    const __m512i zero = _mm512_setzero_si512();
    const __mmask16 ok =
        _mm512_cmpgt_epi32_mask(i, zero) & _mm512_cmpgt_epi32_mask(_mm512_sub_epi32(k.lastI, one), i) &
        _mm512_cmpgt_epi32_mask(j, zero) & _mm512_cmpgt_epi32_mask(_mm512_sub_epi32(k.lastJ, one), j);
    if (ok != 0xFFFF)
        return false;
    __m512 wx[4], wy[4];
    keysWeights16(_mm512_sub_ps(flx, toFloat(i)), wx);
    keysWeights16(_mm512_sub_ps(fly, toFloat(j)), wy);
    // Offsets of the top left taps: below lw lh, an int.
    __m512i index =
        _mm512_add_epi32(_mm512_mullo_epi32(_mm512_sub_epi32(j, one), k.lw), _mm512_sub_epi32(i, one));
    const T* buffer = static_cast<const T*>(t.buffer);
    __m512 v = _mm512_setzero_ps();
    for (int n = 0; n < 4; ++n) {
        __m512 values[4];
        rowTaps16(buffer, index, values);
        for (int m = 0; m < 4; ++m)
            v = _mm512_add_ps(v, _mm512_mul_ps(_mm512_mul_ps(wx[m], wy[n]), values[m]));
        index = _mm512_add_epi32(index, k.lw);
    }
    if constexpr (std::is_same<T, float>::value) {
        // NaN and -0 pass: MAXPS and MINPS answer their second operand for them.
        if (clampToUnit)
            v = minimum(_mm512_set1_ps(1.0f), maximum(_mm512_setzero_ps(), v));
        _mm512_storeu_ps(dst, v);
    } else {
        // Halves away from zero; at or below 0 (NaN included) gives 0, the top of the range the
        // type's maximum; the stores keep the low bits of values in range.
        const __mmask16 negative = _mm512_cmp_ps_mask(v, _mm512_setzero_ps(), _CMP_LT_OS);
        const __m512 half = _mm512_mask_blend_ps(negative, _mm512_set1_ps(0.5f), _mm512_set1_ps(-0.5f));
        __m512 r = maximum(_mm512_add_ps(v, half), _mm512_setzero_ps());
        r = minimum(r, _mm512_set1_ps(float(sizeof(T) == 1 ? 255 : 65535)));
        const __m512i n = truncated(r);
        if constexpr (sizeof(T) == 1)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm512_maskz_cvtepi32_epi8(kAll, n));
        else
            _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), _mm512_maskz_cvtepi32_epi16(kAll, n));
    }
    return true;
}

template <class T>
VF_AVX512 inline int bicubicRow(const BilinearTileAvx2& t, int x, int end, int y, bool clampToUnit, T* dst)
{
    const RowConstants k = rowConstants(t, y);
    int done = 0;
    while (x + done + 16 <= end && bicubic16(t, k, x + done, clampToUnit, dst + done))
        done += 16;
    return done;
}

} // namespace

bool avx512TransformRowsUsable()
{
    return DataStorage::processorHasAvx512() && DataStorage::avx2ResampleRowsUsable() &&
           !avx2Forced.load(std::memory_order_relaxed);
}

void forceAvx2TransformRows(bool on)
{
    avx2Forced.store(on, std::memory_order_relaxed);
}

VF_AVX512 int bicubicRowAvx512(const BilinearTileAvx2& tile, int x, int end, int y, std::uint8_t* dst)
{
    return bicubicRow(tile, x, end, y, false, dst);
}

VF_AVX512 int bicubicRowAvx512(const BilinearTileAvx2& tile, int x, int end, int y, std::uint16_t* dst)
{
    return bicubicRow(tile, x, end, y, false, dst);
}

VF_AVX512 int bicubicRowAvx512(const BilinearTileAvx2& tile, int x, int end, int y, bool clampToUnit,
                               float* dst)
{
    return bicubicRow(tile, x, end, y, clampToUnit, dst);
}

#undef VF_AVX512

} // namespace Zenfa::Document
