#include "document/TransformedChannelAvx2.h"

#include "pixels/EightPixelsAvx2.h"

#include <cstring>
#include <immintrin.h>
#include <type_traits>

namespace Zenfa::Document {

namespace {

// AVX2 only: with FMA enabled the compiler could fuse a product and its sum, which rounds once
// where the four-pixel road rounds twice.
#define VF_AVX2 __attribute__((target("avx2")))

// What every group of eight pixels of a row shares, formed once per row: the matrix and the
// bounds as vectors, the row's terms of the positions, and the reduction as a product with the
// reciprocal where a factor is a power of two (dividing by 2^k and multiplying by 2^-k round the
// same quotient, so the same bits), a division otherwise.
struct RowConstants {
    __m256d m11, m12, rowX, rowY, right, bottom, leftEdge, topEdge, half, left, top, sx, sy;
    bool reduce, divideX, divideY;
    __m256i lastI, lastJ, lw;
};

inline bool powerOfTwo(int f)
{
    return f > 0 && (f & (f - 1)) == 0;
}

VF_AVX2 inline RowConstants rowConstants(const BilinearTileAvx2& t, int y)
{
    RowConstants k;
    const __m256d cy = _mm256_set1_pd(double(y) + 0.5);
    k.m11 = _mm256_set1_pd(t.m11);
    k.m12 = _mm256_set1_pd(t.m12);
    k.rowX = _mm256_mul_pd(_mm256_set1_pd(t.m21), cy);
    k.rowY = _mm256_mul_pd(_mm256_set1_pd(t.m22), cy);
    k.right = _mm256_set1_pd(t.width + t.fx);
    k.bottom = _mm256_set1_pd(t.height + t.fy);
    k.leftEdge = _mm256_set1_pd(double(-t.fx));
    k.topEdge = _mm256_set1_pd(double(-t.fy));
    k.half = _mm256_set1_pd(0.5);
    k.left = _mm256_set1_pd(double(t.left));
    k.top = _mm256_set1_pd(double(t.top));
    k.reduce = t.reduce;
    k.divideX = !powerOfTwo(t.fx);
    k.divideY = !powerOfTwo(t.fy);
    k.sx = _mm256_set1_pd(k.divideX ? double(t.fx) : 1.0 / double(t.fx));
    k.sy = _mm256_set1_pd(k.divideY ? double(t.fy) : 1.0 / double(t.fy));
    k.lastI = _mm256_set1_epi32(t.lw - 1);
    k.lastJ = _mm256_set1_epi32(t.lh - 1);
    k.lw = _mm256_set1_epi32(t.lw);
    return k;
}

// Positions of four pixels from column x in double precision, as the four-pixel road forms them;
// false when one lies outside the source (with its margin of one reduction step).
VF_AVX2 inline bool localPositions(const BilinearTileAvx2& t, const RowConstants& k, int x, __m128& lxOut,
                                   __m128& lyOut)
{
    const __m256d cx =
        _mm256_add_pd(_mm256_setr_pd(double(x), double(x + 1), double(x + 2), double(x + 3)), k.half);
    const __m256d px = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(k.m11, cx), k.rowX), _mm256_set1_pd(t.m31));
    const __m256d py = _mm256_add_pd(_mm256_add_pd(_mm256_mul_pd(k.m12, cx), k.rowY), _mm256_set1_pd(t.m32));
    const __m256d inside = _mm256_and_pd(
        _mm256_and_pd(_mm256_cmp_pd(px, k.right, _CMP_LE_OS), _mm256_cmp_pd(py, k.bottom, _CMP_LE_OS)),
        _mm256_and_pd(_mm256_cmp_pd(px, k.leftEdge, _CMP_GE_OS), _mm256_cmp_pd(py, k.topEdge, _CMP_GE_OS)));
    if (_mm256_movemask_pd(inside) != 15)
        return false;
    __m256d lx = _mm256_sub_pd(_mm256_sub_pd(px, k.half), k.left);
    __m256d ly = _mm256_sub_pd(_mm256_sub_pd(py, k.half), k.top);
    if (k.reduce) {
        lx = k.divideX ? _mm256_div_pd(lx, k.sx) : _mm256_mul_pd(lx, k.sx);
        ly = k.divideY ? _mm256_div_pd(ly, k.sy) : _mm256_mul_pd(ly, k.sy);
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

// The local positions of the eight pixels from x (false when any lies off the local buffer's
// grid, as localPositions says) and their cells: the floor by truncation and one correction.
VF_AVX2 inline bool cellsOf8(const BilinearTileAvx2& t, const RowConstants& k, int x, __m256& flx,
                             __m256& fly, __m256i& i, __m256i& j)
{
    __m128 lx0, ly0, lx1, ly1;
    if (!localPositions(t, k, x, lx0, ly0) || !localPositions(t, k, x + 4, lx1, ly1))
        return false;
    flx = _mm256_insertf128_ps(_mm256_castps128_ps256(lx0), lx1, 1);
    fly = _mm256_insertf128_ps(_mm256_castps128_ps256(ly0), ly1, 1);
    i = _mm256_cvttps_epi32(flx);
    j = _mm256_cvttps_epi32(fly);
    i = _mm256_add_epi32(i, _mm256_castps_si256(_mm256_cmp_ps(flx, _mm256_cvtepi32_ps(i), _CMP_LT_OS)));
    j = _mm256_add_epi32(j, _mm256_castps_si256(_mm256_cmp_ps(fly, _mm256_cvtepi32_ps(j), _CMP_LT_OS)));
    return true;
}

template <class T>
VF_AVX2 inline bool bilinear8(const BilinearTileAvx2& t, const RowConstants& k, int x, T* dst)
{
    __m256 flx, fly;
    __m256i i, j;
    if (!cellsOf8(t, k, x, flx, fly, i, j))
        return false;
    // Every tap inside the local buffer.
    const __m256i below = _mm256_set1_epi32(-1);
    const __m256i ok =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(i, below), _mm256_cmpgt_epi32(k.lastI, i)),
                         _mm256_and_si256(_mm256_cmpgt_epi32(j, below), _mm256_cmpgt_epi32(k.lastJ, j)));
    if (_mm256_movemask_epi8(ok) != -1)
        return false;
    const __m256 tx = _mm256_sub_ps(flx, _mm256_cvtepi32_ps(i));
    const __m256 ty = _mm256_sub_ps(fly, _mm256_cvtepi32_ps(j));
    // Offsets of the first taps: j lw + i stays below lw lh, an int.
    const __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(j, k.lw), i);
    const T* buffer = static_cast<const T*>(t.buffer);
    __m256 a, b, c, d;
    if constexpr (std::is_same<T, float>::value) {
        alignas(32) int32_t offsets[8];
        _mm256_store_si256(reinterpret_cast<__m256i*>(offsets), index);
        a = taps8(buffer, offsets, 0);
        b = taps8(buffer, offsets, 1);
        c = taps8(buffer, offsets, t.lw);
        d = taps8(buffer, offsets, t.lw + 1);
    } else {
        // Each pair of side-by-side taps as one 32-bit word, its first tap in the low bits; 8-bit
        // words carry two more bytes, the buffer's spare elements at its end.
        constexpr int bits = 8 * sizeof(T);
        const __m256i mask = _mm256_set1_epi32((1 << bits) - 1);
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
    // The stored element keeps the low bits (the documented wrap).
    DataStorage::storeRounded8(dst, v);
    return true;
}

// The pieces of the Keys kernel for distances up to 1 and beyond, formed as the element path
// writes them.
VF_AVX2 inline __m256 keysNear8(__m256 d)
{
    return _mm256_add_ps(
        _mm256_sub_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(1.25f), d), d), d),
                      _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(2.25f), d), d)),
        _mm256_set1_ps(1.0f));
}

VF_AVX2 inline __m256 keysFar8(__m256 d)
{
    return _mm256_add_ps(
        _mm256_sub_ps(
            _mm256_add_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(-0.75f), d), d), d),
                          _mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(3.75f), d), d)),
            _mm256_mul_ps(_mm256_set1_ps(6.0f), d)),
        _mm256_set1_ps(3.0f));
}

// The four tap weights of fractions t in [0, 1): distances 1 + t and 2 - t take the far piece,
// t and 1 - t the near one (where 1 + t is exactly 1 both pieces give +0).
VF_AVX2 inline void keysWeights8(__m256 t, __m256 w[4])
{
    const __m256 one = _mm256_set1_ps(1.0f);
    w[0] = keysFar8(_mm256_add_ps(one, t));
    w[1] = keysNear8(t);
    w[2] = keysNear8(_mm256_sub_ps(one, t));
    w[3] = keysFar8(_mm256_sub_ps(_mm256_set1_ps(2.0f), t));
}

// The four side-by-side taps of one source row from element index of every lane, as floats, tap m
// in v[m].
template <class T> VF_AVX2 inline void rowTaps8(const T* buffer, __m256i index, __m256 v[4])
{
    if constexpr (sizeof(T) == 1) {
        // One 32-bit word holds the four bytes, the first tap in the low bits.
        const __m256i w = _mm256_i32gather_epi32(reinterpret_cast<const int*>(buffer), index, 1);
        const __m256i mask = _mm256_set1_epi32(0xFF);
        v[0] = _mm256_cvtepi32_ps(_mm256_and_si256(w, mask));
        v[1] = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(w, 8), mask));
        v[2] = _mm256_cvtepi32_ps(_mm256_and_si256(_mm256_srli_epi32(w, 16), mask));
        v[3] = _mm256_cvtepi32_ps(_mm256_srli_epi32(w, 24));
    } else if constexpr (sizeof(T) == 2) {
        const int* words = reinterpret_cast<const int*>(buffer);
        const __m256i p = _mm256_i32gather_epi32(words, index, 2);
        const __m256i q = _mm256_i32gather_epi32(words + 1, index, 2);
        const __m256i mask = _mm256_set1_epi32(0xFFFF);
        v[0] = _mm256_cvtepi32_ps(_mm256_and_si256(p, mask));
        v[1] = _mm256_cvtepi32_ps(_mm256_srli_epi32(p, 16));
        v[2] = _mm256_cvtepi32_ps(_mm256_and_si256(q, mask));
        v[3] = _mm256_cvtepi32_ps(_mm256_srli_epi32(q, 16));
    } else {
        for (int m = 0; m < 4; ++m)
            v[m] = _mm256_i32gather_ps(buffer + m, index, 4);
    }
}

template <class T>
VF_AVX2 inline bool bicubic8(const BilinearTileAvx2& t, const RowConstants& k, int x, bool clampToUnit,
                             T* dst)
{
    __m256 flx, fly;
    __m256i i, j;
    if (!cellsOf8(t, k, x, flx, fly, i, j))
        return false;
    // Every tap of the 4 x 4 inside the local buffer.
    const __m256i zero = _mm256_setzero_si256();
    const __m256i lastI = _mm256_sub_epi32(k.lastI, _mm256_set1_epi32(1));
    const __m256i lastJ = _mm256_sub_epi32(k.lastJ, _mm256_set1_epi32(1));
    const __m256i ok =
        _mm256_and_si256(_mm256_and_si256(_mm256_cmpgt_epi32(i, zero), _mm256_cmpgt_epi32(lastI, i)),
                         _mm256_and_si256(_mm256_cmpgt_epi32(j, zero), _mm256_cmpgt_epi32(lastJ, j)));
    if (_mm256_movemask_epi8(ok) != -1)
        return false;
    __m256 wx[4], wy[4];
    keysWeights8(_mm256_sub_ps(flx, _mm256_cvtepi32_ps(i)), wx);
    keysWeights8(_mm256_sub_ps(fly, _mm256_cvtepi32_ps(j)), wy);
    // Offsets of the top left taps: below lw lh, an int.
    __m256i index = _mm256_add_epi32(_mm256_mullo_epi32(_mm256_sub_epi32(j, _mm256_set1_epi32(1)), k.lw),
                                     _mm256_sub_epi32(i, _mm256_set1_epi32(1)));
    const T* buffer = static_cast<const T*>(t.buffer);
    __m256 v = _mm256_setzero_ps();
    for (int n = 0; n < 4; ++n) {
        __m256 values[4];
        rowTaps8(buffer, index, values);
        for (int m = 0; m < 4; ++m)
            v = _mm256_add_ps(v, _mm256_mul_ps(_mm256_mul_ps(wx[m], wy[n]), values[m]));
        index = _mm256_add_epi32(index, k.lw);
    }
    if constexpr (std::is_same<T, float>::value) {
        // NaN and -0 pass: MAXPS and MINPS answer their second operand for them.
        if (clampToUnit)
            v = _mm256_min_ps(_mm256_set1_ps(1.0f), _mm256_max_ps(_mm256_setzero_ps(), v));
        _mm256_storeu_ps(dst, v);
    } else {
        // Halves away from zero; at or below 0 (NaN included) gives 0, the top of the range the
        // type's maximum.
        const __m256 negative = _mm256_cmp_ps(v, _mm256_setzero_ps(), _CMP_LT_OS);
        const __m256 half = _mm256_or_ps(_mm256_and_ps(negative, _mm256_set1_ps(-0.5f)),
                                         _mm256_andnot_ps(negative, _mm256_set1_ps(0.5f)));
        __m256 r = _mm256_max_ps(_mm256_add_ps(v, half), _mm256_setzero_ps());
        r = _mm256_min_ps(r, _mm256_set1_ps(float(sizeof(T) == 1 ? 255 : 65535)));
        const __m256i n = _mm256_cvttps_epi32(r);
        const __m128i words = _mm_packus_epi32(_mm256_castsi256_si128(n), _mm256_extracti128_si256(n, 1));
        if constexpr (sizeof(T) == 1)
            _mm_storel_epi64(reinterpret_cast<__m128i*>(dst), _mm_packus_epi16(words, words));
        else
            _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), words);
    }
    return true;
}

template <class T>
VF_AVX2 inline int bicubicRow(const BilinearTileAvx2& t, int x, int end, int y, bool clampToUnit, T* dst)
{
    const RowConstants k = rowConstants(t, y);
    int done = 0;
    while (x + done + 8 <= end && bicubic8(t, k, x + done, clampToUnit, dst + done))
        done += 8;
    return done;
}

template <class T> VF_AVX2 inline int bilinearRow(const BilinearTileAvx2& t, int x, int end, int y, T* dst)
{
    const RowConstants k = rowConstants(t, y);
    int done = 0;
    while (x + done + 8 <= end && bilinear8(t, k, x + done, dst + done))
        done += 8;
    return done;
}

} // namespace

VF_AVX2 int bilinearRowAvx2(const BilinearTileAvx2& tile, int x, int end, int y, std::uint8_t* dst)
{
    return bilinearRow(tile, x, end, y, dst);
}

VF_AVX2 int bilinearRowAvx2(const BilinearTileAvx2& tile, int x, int end, int y, std::uint16_t* dst)
{
    return bilinearRow(tile, x, end, y, dst);
}

VF_AVX2 int bilinearRowAvx2(const BilinearTileAvx2& tile, int x, int end, int y, float* dst)
{
    return bilinearRow(tile, x, end, y, dst);
}

VF_AVX2 int bicubicRowAvx2(const BilinearTileAvx2& tile, int x, int end, int y, std::uint8_t* dst)
{
    return bicubicRow(tile, x, end, y, false, dst);
}

VF_AVX2 int bicubicRowAvx2(const BilinearTileAvx2& tile, int x, int end, int y, std::uint16_t* dst)
{
    return bicubicRow(tile, x, end, y, false, dst);
}

VF_AVX2 int bicubicRowAvx2(const BilinearTileAvx2& tile, int x, int end, int y, bool clampToUnit, float* dst)
{
    return bicubicRow(tile, x, end, y, clampToUnit, dst);
}

QuadDivisor::QuadDivisor(int rows)
    : count(rows), divisor(4 * std::uint32_t(rows)), power((divisor & (divisor - 1)) == 0)
{
    // Sums stay below 2^16 (at most 4 x 64 x 255). A power-of-two count is a shift; any other
    // count d the product with m = ceil(2^(16 + l) / d), l = ceil(log2 d), shifted right by
    // 16 + l, which is the truncated quotient for every sum below 2^16: m d = 2^(16 + l) + e with
    // 0 <= e < d, so m s / 2^(16 + l) exceeds s / d by less than 1 / d.
    int l = 0;
    while ((std::uint32_t(1) << l) < divisor)
        ++l;
    magic = std::uint32_t(((std::uint64_t(1) << (16 + l)) + divisor - 1) / divisor);
    shift = power ? l : 16 + l;
}

VF_AVX2 void quadMeansAvx2(const std::uint8_t* const* rows, const QuadDivisor& q, int blocks,
                           std::uint8_t* out)
{
    const __m256i zero = _mm256_setzero_si256(), ones = _mm256_set1_epi16(1);
    const int count = q.count;
    const bool power = q.power;
    const __m128i shift = _mm_cvtsi32_si128(q.shift);
    const __m256i factor = _mm256_set1_epi32(std::int32_t(q.magic));
    int b = 0;
    for (; b + 8 <= blocks; b += 8) {
        // Column sums in 16 bits (at most 64 x 255); within each 128-bit lane the low unpack
        // holds columns 0 to 7, the high one 8 to 15, so pairs and then quads of neighbours add.
        __m256i lo = zero, hi = zero;
        for (int k = 0; k < count; ++k) {
            const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(rows[k] + 4 * b));
            lo = _mm256_add_epi16(lo, _mm256_unpacklo_epi8(v, zero));
            hi = _mm256_add_epi16(hi, _mm256_unpackhi_epi8(v, zero));
        }
        // Pair sums reach 2 x 64 x 255, within 16 signed bits for the second pairing.
        const __m256i quads = _mm256_madd_epi16(
            _mm256_packs_epi32(_mm256_madd_epi16(lo, ones), _mm256_madd_epi16(hi, ones)), ones);
        __m256i means;
        if (power) {
            means = _mm256_srl_epi32(quads, shift);
        } else {
            // The products of the even lanes and of the odd ones, each quotient in its low half.
            const __m256i even = _mm256_srl_epi64(_mm256_mul_epu32(quads, factor), shift);
            const __m256i odd =
                _mm256_srl_epi64(_mm256_mul_epu32(_mm256_srli_epi64(quads, 32), factor), shift);
            means = _mm256_or_si256(even, _mm256_slli_epi64(odd, 32));
        }
        // Within each lane the four means as its low four bytes.
        const __m256i bytes = _mm256_packus_epi16(_mm256_packs_epi32(means, zero), zero);
        const std::int32_t first = _mm_cvtsi128_si32(_mm256_castsi256_si128(bytes));
        const std::int32_t second = _mm_cvtsi128_si32(_mm256_extracti128_si256(bytes, 1));
        std::memcpy(out + b, &first, sizeof first);
        std::memcpy(out + b + 4, &second, sizeof second);
    }
    for (; b < blocks; ++b) {
        std::uint32_t sum = 0;
        for (int k = 0; k < count; ++k)
            for (int x = 4 * b; x < 4 * b + 4; ++x)
                sum += rows[k][x];
        out[b] = std::uint8_t(sum / q.divisor);
    }
}

#undef VF_AVX2

} // namespace Zenfa::Document
