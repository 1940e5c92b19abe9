#include "document/adjustments/CosineLanes.h"
#include "document/adjustments/LibraryLanes.h"

#include <cmath>
#include <cstring>

// After the C library's headers, which define __GLIBC__.
#if defined(__x86_64__) && defined(__GLIBC__)
#include <immintrin.h>
#endif

namespace Zenfa::Document {

#if defined(__x86_64__) && defined(__GLIBC__)
namespace {

#define VF_COSINE_WIDE __attribute__((target("avx2,fma")))

// Four cosines of floats within 120 in magnitude: x reduced by the nearest multiple n of pi/2
// (n from the truncated product with 2^24 * 2/pi, rounded by adding 2^23 and shifting), the odd
// polynomial for odd n, the even one for even n, negated where quarter n is 1 or 2 (bit 1 of
// n + 1). The library's own road below 0.75 (the even polynomial of x itself) and below 2^-12
// (1) are the same values: there n is 0, so x reduced is x, and the even polynomial of x rounds
// to 1. Both polynomials are odd or even functions evaluated with roundings symmetric about
// zero, and so is the narrowing to float, so negating the float result gives the bits of the
// polynomials with negated coefficients or argument.
VF_COSINE_WIDE inline __m128 cosineLanes(__m128 y)
{
    const __m256d x = _mm256_cvtps_pd(y);
    const __m256d r = _mm256_mul_pd(x, _mm256_set1_pd(0x1.45F306DC9C883p+23));
    const __m128i n = _mm_srai_epi32(_mm_add_epi32(_mm256_cvttpd_epi32(r), _mm_set1_epi32(0x800000)), 24);
    const __m256d xa = _mm256_fnmadd_pd(_mm256_cvtepi32_pd(n), _mm256_set1_pd(0x1.921FB54442D18p0), x);
    const __m128i quarter = _mm_and_si128(_mm_add_epi32(n, _mm_set1_epi32(1)), _mm_set1_epi32(2));
    const __m128 negative = _mm_castsi128_ps(_mm_slli_epi32(quarter, 30));
    const __m256d isOdd = _mm256_castsi256_pd(_mm256_cvtepi32_epi64(_mm_slli_epi32(n, 31)));
    const __m256d x2 = _mm256_mul_pd(xa, xa);
    const __m256d x4 = _mm256_mul_pd(x2, x2);
    const __m256d c2 =
        _mm256_fmadd_pd(x2, _mm256_set1_pd(0x1.99343027bf8c3p-16), _mm256_set1_pd(-0x1.6c087e89a359dp-10));
    const __m256d c1 = _mm256_fmadd_pd(x2, _mm256_set1_pd(-0x1.ffffffd0c621cp-2), _mm256_set1_pd(1.0));
    const __m256d x6 = _mm256_mul_pd(x4, x2);
    const __m256d c = _mm256_fmadd_pd(x4, _mm256_set1_pd(0x1.55553e1068f19p-5), c1);
    const __m256d even = _mm256_fmadd_pd(x6, c2, c);
    const __m256d x3 = _mm256_mul_pd(xa, x2);
    const __m256d s1 =
        _mm256_fmadd_pd(x2, _mm256_set1_pd(-0x1.994eb3774cf24p-13), _mm256_set1_pd(0x1.1107605230bc4p-7));
    const __m256d x7 = _mm256_mul_pd(x3, x2);
    const __m256d s = _mm256_fmadd_pd(x3, _mm256_set1_pd(-0x1.555545995a603p-3), xa);
    const __m256d odd = _mm256_fmadd_pd(x7, s1, s);
    return _mm_xor_ps(_mm256_cvtpd_ps(_mm256_blendv_pd(even, odd, isOdd)), negative);
}

VF_COSINE_WIDE void cosinesWide(float* v, int n)
{
    const __m128 bound = _mm_set1_ps(2.1f), magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7fffffff));
    for (int i = 0; i + 4 <= n; i += 4) {
        const __m128 x = _mm_loadu_ps(v + i);
        // Within the checked interval (NaN is not): the lanes; else the library for all four.
        if (_mm_movemask_ps(_mm_cmple_ps(_mm_and_ps(x, magnitude), bound)) == 15) {
            _mm_storeu_ps(v + i, cosineLanes(x));
        } else {
            for (int l = i; l < i + 4; ++l)
                v[l] = std::cos(v[l]);
        }
    }
}

#undef VF_COSINE_WIDE

bool checkedAgainstLibrary()
{
    if (!libraryLanesApply(true))
        return false;
    // Both polynomials, both table signs, the reduction's quarter edges and the small ends.
    float probe[256];
    for (int i = 0; i < 256; ++i)
        probe[i] = -2.1f + 4.2f * float(i) / 255.0f;
    probe[0] = 0.0f;
    probe[1] = -0.0f;
    probe[2] = 0x1p-13f;
    probe[3] = std::nextafter(0.75f, 0.0f);
    float lanes[256];
    std::memcpy(lanes, probe, sizeof probe);
    cosinesWide(lanes, 256);
    for (int i = 0; i < 256; ++i) {
        const float want = std::cos(probe[i]);
        if (std::memcmp(&want, &lanes[i], sizeof want) != 0)
            return false;
    }
    return true;
}

} // namespace

bool cosineLanesMatchLibrary()
{
    static const bool same = checkedAgainstLibrary();
    return same;
}

void cosinesOf(float* v, int n)
{
    if (cosineLanesMatchLibrary()) {
        cosinesWide(v, n);
        return;
    }
    for (int i = 0; i < n; ++i)
        v[i] = std::cos(v[i]);
}

#else

bool cosineLanesMatchLibrary()
{
    return false;
}

void cosinesOf(float* v, int n)
{
    for (int i = 0; i < n; ++i)
        v[i] = std::cos(v[i]);
}

#endif

} // namespace Zenfa::Document
