/*
 * Computes rows of floats in three independent kernels that share no state: a sum of three rows,
 * an absolute difference, and a four-channel output row. With `vector` set, each takes four
 * elements at a time with SSE2, and its scalar loop continues from the same index for the last n %
 * 4; otherwise the scalar loop does the whole row. Both loops group their additions alike, because
 * float addition is not associative and regrouping one could make a result depend on the path.
 */
#include "formats/RawDeMosaicRows.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>

namespace Zenfa::DataStorage {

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
        // Clearing the sign bit gives the absolute value, as std::fabs does in the tail.
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        for (; i + 4 <= n; i += 4)
            _mm_storeu_ps(out + i, _mm_and_ps(_mm_sub_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)), magnitude));
    }
    for (; i < n; ++i)
        out[i] = std::fabs(a[i] - b[i]);
}

// `out` must hold 4 * n floats. With l = 0.5, c1 summing to 1.2 and c2 to 2.4, a = 0.1 and b =
// 0.2, so the pixel is (0.2, 0.4, 0.8, 0.6).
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
            // Zero stays the second operand: _mm_max_ps returns that one for a NaN, matching
            // std::max(0.0f, ...) below.
            __m128 g = _mm_max_ps(_mm_sub_ps(_mm_sub_ps(lum, a), b), zero);
            __m128 c = _mm_max_ps(_mm_sub_ps(_mm_add_ps(lum, a), b), zero);
            __m128 m = _mm_max_ps(_mm_add_ps(_mm_add_ps(lum, a), b), zero);
            __m128 y = _mm_max_ps(_mm_add_ps(_mm_sub_ps(lum, a), b), zero);
            // Four pixels of (g, c, m, y) from four rows of one colour each.
            _MM_TRANSPOSE4_PS(g, c, m, y);
            // Widening x before the multiplication keeps the offset from overflowing int.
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

} // namespace Zenfa::DataStorage
