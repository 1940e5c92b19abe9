#pragma once
// The single-precision arc cosine of four lanes, step for step the float rational approximation
// that the GNU C library's acosf computes on x86_64 (plain single-precision operations, no fused
// multiply-add), so that every lane holds the bits of std::acos(float). Checked against the C
// library over every float in [-1, 1] and on NaN; arguments beyond 1 in magnitude, which the
// library answers through its error path, are not meant for it. Only callers for which
// arcCosineLanesMatchLibrary() holds take it; elsewhere the library call stays.

#include "document/adjustments/LibraryLanes.h"

#include <cmath>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif


namespace Zenfa::Document {

#if defined(__SSE2__)
inline __m128 arcCosineLanes(__m128 x);
#endif

// True where the C library's acosf is the one the lanes follow (glibc 2.36 on x86_64) and the
// lanes gave its bits on a set of checks when first asked.
inline bool arcCosineLanesMatchLibrary()
{
#if defined(__SSE2__) && defined(__x86_64__) && defined(__GLIBC__)
    static const bool same = [] {
        if (!libraryLanesApply(false))
            return false;
        // Both ends, the three branches and their edges.
        alignas(16) float probe[64];
        for (int i = 0; i < 64; ++i)
            probe[i] = -1.0f + 2.0f * float(i) / 63.0f;
        probe[1] = 0.5f;
        probe[2] = -0.5f;
        probe[3] = 0x1p-26f;
        for (int i = 0; i < 64; i += 4) {
            alignas(16) float lanes[4];
            _mm_store_ps(lanes, arcCosineLanes(_mm_load_ps(probe + i)));
            for (int l = 0; l < 4; ++l) {
                const float want = std::acos(probe[i + l]);
                if (std::memcmp(&want, &lanes[l], sizeof want) != 0)
                    return false;
            }
        }
        return true;
    }();
    return same;
#else
    return false;
#endif
}

#if defined(__SSE2__)
inline __m128 arcCosineLanes(__m128 x)
{
    auto all = [](float v) { return _mm_set1_ps(v); };
    auto pick = [](__m128 mask, __m128 yes, __m128 no) {
        return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
    };
    const __m128 one = all(1.0f), half = all(0.5f), two = all(2.0f);
    const __m128 pi = all(3.1415925026e+00f), pio2Hi = all(1.5707962513e+00f), pio2Lo = all(7.5497894159e-08f);
    const __m128i bits = _mm_castps_si128(x);
    const __m128i magnitude = _mm_and_si128(bits, _mm_set1_epi32(0x7fffffff));
    // Signed 32-bit comparisons hold for magnitudes, which are below 2^31.
    const __m128 small = _mm_castsi128_ps(_mm_cmplt_epi32(magnitude, _mm_set1_epi32(0x3f000000)));
    const __m128 tiny = _mm_castsi128_ps(_mm_cmplt_epi32(magnitude, _mm_set1_epi32(0x32800001)));
    const __m128 negative = _mm_castsi128_ps(_mm_cmplt_epi32(bits, _mm_setzero_si128()));
    const __m128 unit = _mm_castsi128_ps(_mm_cmpeq_epi32(magnitude, _mm_set1_epi32(0x3f800000)));
    const __m128 beyond = _mm_castsi128_ps(_mm_cmpgt_epi32(magnitude, _mm_set1_epi32(0x3f800000)));

    // z: x * x below a half, (1 - |x|) / 2 from a half on.
    const __m128 zNear = _mm_mul_ps(x, x);
    const __m128 zFar = pick(negative, _mm_mul_ps(_mm_add_ps(one, x), half), _mm_mul_ps(_mm_sub_ps(one, x), half));
    const __m128 z = pick(small, zNear, zFar);
    // p = z (pS0 + z (pS1 + z (pS2 + z (pS3 + z (pS4 + z pS5))))), q = 1 + z (qS1 + z (qS2 + z (qS3 + z qS4))).
    auto step = [&z](float c, __m128 t) { return _mm_add_ps(_mm_set1_ps(c), _mm_mul_ps(z, t)); };
    __m128 t = step(7.9153501429e-04f, all(3.4793309169e-05f));
    t = step(-4.0055535734e-02f, t);
    t = step(2.0121252537e-01f, t);
    t = step(-3.2556581497e-01f, t);
    t = step(1.6666667163e-01f, t);
    const __m128 p = _mm_mul_ps(z, t);
    __m128 u = step(-6.8828397989e-01f, all(7.7038154006e-02f));
    u = step(2.0209457874e+00f, u);
    u = step(-2.4033949375e+00f, u);
    const __m128 q = _mm_add_ps(one, _mm_mul_ps(z, u));
    const __m128 r = _mm_div_ps(p, q);

    const __m128 nearResult =
        pick(tiny, _mm_add_ps(pio2Hi, pio2Lo), _mm_sub_ps(pio2Hi, _mm_sub_ps(x, _mm_sub_ps(pio2Lo, _mm_mul_ps(x, r)))));
    const __m128 s = _mm_sqrt_ps(z);
    const __m128 w = _mm_sub_ps(_mm_mul_ps(r, s), pio2Lo);
    const __m128 negativeResult = _mm_sub_ps(pi, _mm_mul_ps(two, _mm_add_ps(s, w)));
    const __m128 df = _mm_and_ps(s, _mm_castsi128_ps(_mm_set1_epi32(int(0xfffff000u))));
    const __m128 c = _mm_div_ps(_mm_sub_ps(z, _mm_mul_ps(df, df)), _mm_add_ps(s, df));
    const __m128 positiveResult = _mm_mul_ps(two, _mm_add_ps(df, _mm_add_ps(_mm_mul_ps(r, s), c)));

    __m128 result = pick(small, nearResult, pick(negative, negativeResult, positiveResult));
    result = pick(unit, pick(negative, _mm_add_ps(pi, _mm_mul_ps(two, pio2Lo)), _mm_setzero_ps()), result);
    // NaN (and beyond the unit interval): (x - x) / (x - x).
    const __m128 diff = _mm_sub_ps(x, x);
    const __m128 undefined = _mm_or_ps(beyond, _mm_cmpunord_ps(x, x));
    return pick(undefined, _mm_div_ps(diff, diff), result);
}
#endif

} // namespace Zenfa::Document
