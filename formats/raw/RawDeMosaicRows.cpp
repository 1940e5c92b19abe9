/*
 * Converts rows between 16-bit samples and floats and does the row arithmetic of the four-colour
 * and other demosaic kernels, with no state but a cached processor check. The two conversions run
 * up to three loops over one index, AVX2, SSE2 and single elements, each taking up where the last
 * stopped. The other functions run four floats at a time when vector is set and finish singly.
 * GmcyCompleteRow fills from the differences of GmcyDifferenceRow, GmcyPairRow splits pixels into
 * a luminance and two colour differences, and GmcyOutputRow turns such rows back into colours.
 */
#include "formats/raw/RawDeMosaicRows.h"

#include "pixels/DataConvert.h"

#include <immintrin.h>

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>

namespace Zenfa::DataStorage {

namespace {

// Four floats as x x 65535 + 0.5 truncated (0x80000000 out of range, as the scalar rule's
// cvttss), each low 16 bits sign-extended so that the signed pack keeps them exactly.
inline __m128i lowWords(__m128 x)
{
    const __m128i t = _mm_cvttps_epi32(_mm_add_ps(_mm_mul_ps(x, _mm_set1_ps(65535.0f)), _mm_set1_ps(0.5f)));
    // 1.0 truncates to 65535, which the signed pack would clamp to 32767; the two shifts turn it
    // into -1, which packs to 0xFFFF, the same 16 bits.
    return _mm_srai_epi32(_mm_slli_epi32(t, 16), 16);
}

// The same conversions sixteen elements at a time for processors with AVX2, which run only behind
// the processor check; each element takes the same operations as in the SSE2 loops.
VF_DEMOSAIC_AVX2_BEGIN

int u16ToFloatWide(const uint16_t* in, float* out, int n)
{
    const __m256 scale = _mm256_set1_ps(1.0f / 65535.0f);
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in + i));
        const __m256i low = _mm256_cvtepu16_epi32(_mm256_castsi256_si128(v));
        const __m256i high = _mm256_cvtepu16_epi32(_mm256_extracti128_si256(v, 1));
        _mm256_storeu_ps(out + i, _mm256_mul_ps(_mm256_cvtepi32_ps(low), scale));
        _mm256_storeu_ps(out + i + 8, _mm256_mul_ps(_mm256_cvtepi32_ps(high), scale));
    }
    return i;
}

inline __m256i lowWordsWide(__m256 x)
{
    const __m256i t =
        _mm256_cvttps_epi32(_mm256_add_ps(_mm256_mul_ps(x, _mm256_set1_ps(65535.0f)), _mm256_set1_ps(0.5f)));
    return _mm256_srai_epi32(_mm256_slli_epi32(t, 16), 16);
}

int floatToU16Wide(const float* in, uint16_t* out, int n)
{
    int i = 0;
    for (; i + 16 <= n; i += 16) {
        // The pack works within each 128-bit half: elements 0-3, 8-11, 4-7, 12-15 in 64-bit
        // quarters, put back in order.
        const __m256i packed = _mm256_packs_epi32(lowWordsWide(_mm256_loadu_ps(in + i)),
                                                  lowWordsWide(_mm256_loadu_ps(in + i + 8)));
        // 0xD8 picks quarters 0, 2, 1, 3, so that elements 4-7 come before 8-11 again.
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + i), _mm256_permute4x64_epi64(packed, 0xD8));
    }
    return i;
}

// The SSE2 loops stay outside the region, since the compiler may use AVX2 in any function inside
// it.
VF_DEMOSAIC_AVX2_END

bool wideRows()
{
    static const bool avx2 = processorHasAvx2();
    return avx2;
}

} // namespace

// For n = 30 the AVX2 loop converts elements 0 to 15, the SSE2 loop 16 to 23 and the scalar loop
// the last six; without AVX2 the SSE2 loop starts at 0.
void U16ToFloatRow(const uint16_t* in, float* out, int n)
{
    int i = wideRows() ? u16ToFloatWide(in, out, n) : 0;
    const __m128 scale = _mm_set1_ps(1.0f / 65535.0f);
    // Interleaving with zeros widens the samples unsigned, so 65535 stays 65535 where a sign
    // extension would make it -1.
    const __m128i zero = _mm_setzero_si128();
    for (; i + 8 <= n; i += 8) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in + i));
        _mm_storeu_ps(out + i, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(v, zero)), scale));
        _mm_storeu_ps(out + i + 4, _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(v, zero)), scale));
    }
    for (; i < n; ++i)
        out[i] = ScalarConvert::u16ToFloat(in[i]);
}

// The vector loops clamp nothing: 2.0 becomes 131070, whose low 16 bits are stored as 65534, so a
// caller that wants saturation must limit the values first.
void FloatToU16Row(const float* in, uint16_t* out, int n)
{
    int i = wideRows() ? floatToU16Wide(in, out, n) : 0;
    for (; i + 8 <= n; i += 8)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(out + i),
                         _mm_packs_epi32(lowWords(_mm_loadu_ps(in + i)), lowWords(_mm_loadu_ps(in + i + 4))));
    for (; i < n; ++i)
        out[i] = ScalarConvert::scalarFloatTo16(in[i]);
}

// Float addition depends on its order, so both loops add a and b first; regrouping one of them
// could change the last bits between vector and leftover pixels.
void SumOfThreeRow(const float* a, const float* b, const float* c, float* out, int n, bool vector)
{
    int i = 0;
    if (vector)
        for (; i + 4 <= n; i += 4)
            _mm_storeu_ps(out + i, _mm_add_ps(_mm_add_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)), _mm_loadu_ps(c + i)));
    for (; i < n; ++i)
        out[i] = (a[i] + b[i]) + c[i];
}

void AbsDifferenceRow(const float* a, const float* b, float* out, int n, bool vector)
{
    int i = 0;
    if (vector) {
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        for (; i + 4 <= n; i += 4)
            _mm_storeu_ps(out + i, _mm_and_ps(_mm_sub_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)), magnitude));
    }
    for (; i < n; ++i)
        out[i] = std::fabs(a[i] - b[i]);
}

void GmcyOutputRow(const float* l, const float* const c1[3], const float* const c2[3], float* out, int n, bool vector)
{
    int x = 0;
    if (vector) {
        const __m128 twelve = _mm_set1_ps(12.0f);
        const __m128 zero = _mm_setzero_ps();
        for (; x + 4 <= n; x += 4) {
            const __m128 a = _mm_div_ps(
                _mm_add_ps(_mm_add_ps(_mm_loadu_ps(c1[0] + x), _mm_loadu_ps(c1[1] + x)), _mm_loadu_ps(c1[2] + x)), twelve);
            const __m128 b = _mm_div_ps(
                _mm_add_ps(_mm_add_ps(_mm_loadu_ps(c2[0] + x), _mm_loadu_ps(c2[1] + x)), _mm_loadu_ps(c2[2] + x)), twelve);
            const __m128 lum = _mm_loadu_ps(l + x);
            // With zero as the second operand a NaN comes out as zero, as std::max(0.0f, v) gives
            // it in the scalar loop; exchanged operands would let the NaN through.
            __m128 g = _mm_max_ps(_mm_sub_ps(_mm_sub_ps(lum, a), b), zero);
            __m128 c = _mm_max_ps(_mm_sub_ps(_mm_add_ps(lum, a), b), zero);
            __m128 m = _mm_max_ps(_mm_add_ps(_mm_add_ps(lum, a), b), zero);
            __m128 y = _mm_max_ps(_mm_add_ps(_mm_sub_ps(lum, a), b), zero);
            // Four pixels of (g, c, m, y) from four rows of one colour each.
            _MM_TRANSPOSE4_PS(g, c, m, y);
            _mm_storeu_ps(out + size_t(x) * 4, g);
            _mm_storeu_ps(out + size_t(x) * 4 + 4, c);
            _mm_storeu_ps(out + size_t(x) * 4 + 8, m);
            _mm_storeu_ps(out + size_t(x) * 4 + 12, y);
        }
    }
    for (; x < n; ++x) {
        const float a = (c1[0][x] + c1[1][x] + c1[2][x]) / 12.0f;
        const float b = (c2[0][x] + c2[1][x] + c2[2][x]) / 12.0f;
        float* pixel = out + size_t(x) * 4;
        pixel[0] = std::max(0.0f, l[x] - a - b);
        pixel[1] = std::max(0.0f, l[x] + a - b);
        pixel[2] = std::max(0.0f, l[x] + a + b);
        pixel[3] = std::max(0.0f, l[x] - a + b);
    }
}

namespace {

// Lanes of four consecutive pixels from x even: which of them take entry k, by the column colours.
__m128 columnMask(int k, int even, int odd)
{
    const int e = even == k ? -1 : 0;
    const int o = odd == k ? -1 : 0;
    return _mm_castsi128_ps(_mm_setr_epi32(e, o, e, o));
}

// Per entry, the lanes of four pixels from an even x that hold their own colour there, and those
// that hold the other column's colour there.
struct ColumnMasks {
    // For p0 = 1 and p1 = 0, own[1] covers lanes 0 and 2, own[0] lanes 1 and 3, other has the two
    // exchanged, and entries 2 and 3 are empty in both.
    ColumnMasks(int p0, int p1)
    {
        for (int k = 0; k < 4; ++k) {
            own[k] = columnMask(k, p0, p1);
            other[k] = columnMask(k, p1, p0);
        }
    }
    __m128 own[4];
    __m128 other[4];
};

// The entry of each lane's pixel, four pixels transposed to entry rows.
__m128 pick(const __m128 entries[4], const __m128 masks[4])
{
    // A plain or joins the terms because, with entries in 0..3, each lane is set in exactly one of
    // the four masks.
    return _mm_or_ps(_mm_or_ps(_mm_and_ps(entries[0], masks[0]), _mm_and_ps(entries[1], masks[1])),
                     _mm_or_ps(_mm_and_ps(entries[2], masks[2]), _mm_and_ps(entries[3], masks[3])));
}

void transpose(__m128 v[4])
{
    _MM_TRANSPOSE4_PS(v[0], v[1], v[2], v[3]);
}

} // namespace

void GmcyDifferenceRow(const float* pixels, int p0, int p1, float* d, int n, bool vector)
{
    int x = 0;
    if (vector) {
        const ColumnMasks masks(p0, p1);
        const __m128* own = masks.own;
        const __m128* other = masks.other;
        const __m128 half = _mm_set1_ps(0.5f);
        // Steps of four from 0 keep x even, as the masks need. The last step can read pixel n, so
        // the pixel beside the row must be set.
        for (; x + 4 <= n; x += 4) {
            __m128 mean[4], centre[4];
            for (int j = 0; j < 4; ++j) {
                const float* p = pixels + size_t(x + j) * 4;
                mean[j] = _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(p - 4), _mm_loadu_ps(p + 4)), half);
                centre[j] = _mm_loadu_ps(p);
            }
            transpose(mean);
            transpose(centre);
            _mm_storeu_ps(d + x, _mm_sub_ps(pick(mean, other), pick(centre, own)));
        }
    }
    for (; x < n; ++x) {
        const int own = x & 1 ? p1 : p0;
        const int other = x & 1 ? p0 : p1;
        const float* p = pixels + size_t(x) * 4;
        // The pixels at x - 1 and x + 1 have the other parity, so their sensor value is in entry
        // other: 0.25 and 0.75 around an own value of 0.375 give 0.125.
        d[x] = (p[other - 4] + p[other + 4]) * 0.5f - p[own];
    }
}

void GmcyCompleteRow(float* pixels, const float* d, int p0, int p1, int n, bool vector)
{
    int x = 0;
    if (vector) {
        const ColumnMasks masks(p0, p1);
        const __m128* own = masks.own;
        const __m128* other = masks.other;
        const __m128 minusHalf = _mm_set1_ps(-0.5f);
        for (; x + 4 <= n; x += 4) {
            float* p = pixels + size_t(x) * 4;
            __m128 v[4] = {_mm_loadu_ps(p), _mm_loadu_ps(p + 4), _mm_loadu_ps(p + 8), _mm_loadu_ps(p + 12)};
            transpose(v);
            const __m128 filled = _mm_add_ps(
                _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(d + x - 1), _mm_loadu_ps(d + x + 1)), minusHalf), pick(v, own));
            for (int k = 0; k < 4; ++k)
                v[k] = _mm_or_ps(_mm_and_ps(other[k], filled), _mm_andnot_ps(other[k], v[k]));
            transpose(v);
            for (int j = 0; j < 4; ++j)
                _mm_storeu_ps(p + j * 4, v[j]);
        }
    }
    for (; x < n; ++x) {
        float* v = pixels + size_t(x) * 4;
        const int own = x & 1 ? p1 : p0;
        const int other = x & 1 ? p0 : p1;
        v[other] = (d[x - 1] + d[x + 1]) * -0.5f + v[own];
    }
}

void GmcyPairRow(const float* own, const float* above, const float* below, int q0, int q1, float* l, float* c1,
                 float* c2, int n, bool vector)
{
    int x = 0;
    if (vector) {
        // -1 marks the entries to be taken from the rows above and below, the same for every pixel
        // of the row.
        const int m[4] = {q0 == 0 || q1 == 0 ? -1 : 0, q0 == 1 || q1 == 1 ? -1 : 0, q0 == 2 || q1 == 2 ? -1 : 0,
                          q0 == 3 || q1 == 3 ? -1 : 0};
        const __m128 lacking = _mm_castsi128_ps(_mm_setr_epi32(m[0], m[1], m[2], m[3]));
        const __m128 half = _mm_set1_ps(0.5f);
        const __m128 quarter = _mm_set1_ps(0.25f);
        for (; x + 4 <= n; x += 4) {
            __m128 t[4];
            for (int j = 0; j < 4; ++j) {
                const size_t i = size_t(x + j) * 4;
                const __m128 mean = _mm_mul_ps(_mm_add_ps(_mm_loadu_ps(above + i), _mm_loadu_ps(below + i)), half);
                t[j] = _mm_or_ps(_mm_and_ps(lacking, mean), _mm_andnot_ps(lacking, _mm_loadu_ps(own + i)));
            }
            transpose(t);
            _mm_storeu_ps(l + x, _mm_mul_ps(_mm_add_ps(_mm_add_ps(_mm_add_ps(t[2], t[3]), t[1]), t[0]), quarter));
            _mm_storeu_ps(c1 + x, _mm_sub_ps(_mm_add_ps(t[2], t[1]), _mm_add_ps(t[3], t[0])));
            _mm_storeu_ps(c2 + x, _mm_sub_ps(_mm_add_ps(t[2], t[3]), _mm_add_ps(t[1], t[0])));
        }
    }
    for (; x < n; ++x) {
        const size_t i = size_t(x) * 4;
        float t[4];
        std::memcpy(t, own + i, 16);
        t[q0] = (above[i + size_t(q0)] + below[i + size_t(q0)]) * 0.5f;
        t[q1] = (above[i + size_t(q1)] + below[i + size_t(q1)]) * 0.5f;
        // Entries 0.125, 0.375, 0.875 and 0.625 give l = 0.5, c1 = 0.5 and c2 = 1.0. The sum runs
        // t2, t3, t1, t0 as in the vector loop, so that both round alike.
        l[x] = (t[2] + t[3] + t[1] + t[0]) * 0.25f;
        c1[x] = (t[2] + t[1]) - (t[3] + t[0]);
        c2[x] = (t[2] + t[3]) - (t[1] + t[0]);
    }
}

} // namespace Zenfa::DataStorage
