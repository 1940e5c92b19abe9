#include "formats/RawDeMosaicRows.h"

#include <emmintrin.h>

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
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        for (; i + 4 <= n; i += 4)
            _mm_storeu_ps(out + i, _mm_and_ps(_mm_sub_ps(_mm_loadu_ps(a + i), _mm_loadu_ps(b + i)), magnitude));
    }
    for (; i < n; ++i)
        out[i] = std::fabs(a[i] - b[i]);
}

} // namespace Zenfa::DataStorage
