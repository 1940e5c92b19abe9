/*
 * Moves one colour towards the source elements by their weights, over blocks whose rows start 64
 * elements apart. processTile offers a block to vectorRows and, when that declines, runs
 * scalarRows over the whole of it. The SSE2 kernels repeat the fillElement rule for 16-bit and
 * float groups, while 8-bit blocks take the scalar loop. A change to the rule has to be made in
 * both forms, or results would depend on row width and processor.
 */
#include "workimages/FillByColor_DP.h"

#include "pixels/DataConvert.h"

#include <cstdint>
#include <emmintrin.h>

namespace Zenfa {

using namespace DataStorage;

namespace {

constexpr int kRowStep = 64;

// The element rule; the vector kernels below must agree with it bit for bit.
inline uint8_t fillElement(uint8_t c, uint8_t s, uint8_t m)
{
    // The smaller value is subtracted from the larger, so the unsigned product cannot wrap. The
    // division drops its fraction, which leaves the result on the colour's side: c 255, s 55, m
    // 128 gives 200 * 128 / 255 = 100, hence 155.
    return c > s ? uint8_t(c - uint32_t(c - s) * m / 255u) : uint8_t(c + uint32_t(s - c) * m / 255u);
}

inline uint16_t fillElement(uint16_t c, uint16_t s, uint16_t m)
{
    // The largest product, 65535 * 65535 = 4294836225, fits in uint32_t but not in a signed int,
    // so the casts must stay.
    return c > s ? uint16_t(c - uint32_t(c - s) * m / 65535u) : uint16_t(c + uint32_t(s - c) * m / 65535u);
}

inline float fillElement(float c, float s, float m)
{
    // Nothing is clamped: a weight outside 0 to 1 lands beyond c or s. A NaN in c or s makes the
    // comparison false and takes the second form.
    return s >= c ? m * (s - c) + c : c - m * (c - s);
}

// Whether two blocks of dims (rows 64 elements apart) share memory.
template <class E> bool blocksOverlap(const E* a, const E* b, const ISize& dims)
{
    // The last row counts only its width: 16 x 2 elements span 64 + 16 = 80. Gaps between rows
    // count as part of the block.
    const std::ptrdiff_t extent = std::ptrdiff_t(dims.height - 1) * kRowStep + dims.width;
    const auto pa = reinterpret_cast<std::uintptr_t>(a);
    const auto pb = reinterpret_cast<std::uintptr_t>(b);
    const auto bytes = std::uintptr_t(extent) * sizeof(E);
    return pa < pb + bytes && pb < pa + bytes;
}

template <class E> bool vectorSafe(const E* dst, const E* source, const E* weight, const ISize& dims)
{
    // An exact match is allowed because each group is loaded before it is stored in the same
    // place. With a shifted overlap, loading a whole group at once could miss writes that the
    // scalar loop sees from one element to the next.
    return (dst == source || !blocksOverlap(dst, source, dims)) &&
           (dst == weight || !blocksOverlap(dst, weight, dims));
}

// Eight 16-bit elements. The product |c - s| x m fits in 32 bits; its quotient by 65535 is exactly
// (p + (p >> 16) + 1) >> 16 over the whole product range.
inline __m128i fill8x16(__m128i c, __m128i s, __m128i m)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i cOverS = _mm_subs_epu16(c, s);
    // At least one of the two saturating differences is 0, so the OR is |c - s|.
    const __m128i diff = _mm_or_si128(cOverS, _mm_subs_epu16(s, c));
    const __m128i lo = _mm_mullo_epi16(diff, m);
    const __m128i hi = _mm_mulhi_epu16(diff, m);
    const __m128i one = _mm_set1_epi32(1);
    __m128i p0 = _mm_unpacklo_epi16(lo, hi);
    __m128i p1 = _mm_unpackhi_epi16(lo, hi);
    // At the top of the range p = 4294836225 and p >> 16 = 65534; the sum 4294901760 stays within
    // 32 bits and gives 65535.
    p0 = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(p0, _mm_srli_epi32(p0, 16)), one), 16);
    p1 = _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(p1, _mm_srli_epi32(p1, 16)), one), 16);
    // Quotients are at most 65535: sign-extending their low halves lets the signed pack keep them.
    p0 = _mm_srai_epi32(_mm_slli_epi32(p0, 16), 16);
    p1 = _mm_srai_epi32(_mm_slli_epi32(p1, 16), 16);
    const __m128i q = _mm_packs_epi32(p0, p1);
    // c <= s where c - s saturates to 0: the result moves up from c, otherwise down.
    const __m128i up = _mm_cmpeq_epi16(cOverS, zero);
    // q is at most |c - s|, so the lane that is selected has not wrapped.
    return _mm_or_si128(_mm_and_si128(up, _mm_add_epi16(c, q)), _mm_andnot_si128(up, _mm_sub_epi16(c, q)));
}

inline __m128 fill4xf(__m128 c, __m128 s, __m128 m)
{
    const __m128 up = _mm_cmpge_ps(s, c);
    __m128 a = _mm_add_ps(_mm_mul_ps(m, _mm_sub_ps(s, c)), c);
    __m128 b = _mm_sub_ps(c, _mm_mul_ps(m, _mm_sub_ps(c, s)));
    // Both branches as written: clang would otherwise choose between their terms and take c - x
    // for c + (-x), which flips the sign of a NaN that the element rule passes on.
    __asm__("" : "+x"(a), "+x"(b));
    return _mm_or_ps(_mm_and_ps(up, a), _mm_andnot_ps(up, b));
}

} // namespace

template <int T> FillByColor_DP<T>::FillByColor_DP(Element c) : BaseDataProcessing(1.0f), colour(c) {}

template <int T> FillByColor_DP<T>::~FillByColor_DP() = default;

template <int T> int32_t FillByColor_DP<T>::planeType(int32_t plane) const
{
    return plane >= 0 && plane <= 2 ? T : 0;
}

template <int T> int32_t FillByColor_DP<T>::checkShortcut(const void* source, const void* weight)
{
    // Weight 0 answers -1, as the rule then yields the colour whatever the source; full weight
    // answers 1, as it yields the source. A weight in between answers -1 only when a source value
    // is given too, otherwise 0. Without a weight the answer is 0.
    if (weight) {
        const Element m = *static_cast<const Element*>(weight);
        if (m == Element(0))
            return -1;
        if (m == Element(fullScale(T)))
            return 1;
        if (source)
            return -1;
    }
    return 0;
}

template <int T>
void FillByColor_DP<T>::processTile(void* dst, const void* source, const void* weight, const ISize& dims,
                                    int32_t)
{
    auto* d = static_cast<Element*>(dst);
    const auto* s = static_cast<const Element*>(source);
    const auto* m = static_cast<const Element*>(weight);
    if (!vectorRows(d, s, m, colour, dims))
        scalarRows(d, s, m, colour, dims);
}

template <int T>
void FillByColor_DP<T>::scalarRows(Element* d, const Element* s, const Element* m, Element c,
                                   const ISize& dims)
{
    const int32_t width = dims.width, height = dims.height;
    for (int32_t y = 0; y < height; ++y, d += kRowStep, s += kRowStep, m += kRowStep)
        for (int32_t x = 0; x < width; ++x)
            d[x] = fillElement(c, s[x], m[x]);
}

template <int T>
bool FillByColor_DP<T>::vectorRows(Element* d, const Element* s, const Element* m, Element c,
                                   const ISize& dims)
{
    const int32_t width = dims.width, height = dims.height;
    if constexpr (T == TypeU16) {
        if (width < 16 || simdLevel() <= 0 || !vectorSafe(d, s, m, dims))
            return false;
        const __m128i vc = _mm_set1_epi16(int16_t(c));
        for (int32_t y = 0; y < height; ++y, d += kRowStep, s += kRowStep, m += kRowStep) {
            int32_t x = 0;
            // A width of 20 takes two groups of 8 and then four single elements, so nothing
            // between the rows is touched.
            for (; x + 8 <= width; x += 8) {
                const __m128i vs = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + x));
                const __m128i vm = _mm_loadu_si128(reinterpret_cast<const __m128i*>(m + x));
                _mm_storeu_si128(reinterpret_cast<__m128i*>(d + x), fill8x16(vc, vs, vm));
            }
            for (; x < width; ++x)
                d[x] = fillElement(c, s[x], m[x]);
        }
        return true;
    } else if constexpr (T == TypeFloat) {
        if (width < 12 || simdLevel() <= 0 || !vectorSafe(d, s, m, dims))
            return false;
        const __m128 vc = _mm_set1_ps(c);
        for (int32_t y = 0; y < height; ++y, d += kRowStep, s += kRowStep, m += kRowStep) {
            int32_t x = 0;
            for (; x + 4 <= width; x += 4)
                _mm_storeu_ps(d + x, fill4xf(vc, _mm_loadu_ps(s + x), _mm_loadu_ps(m + x)));
            for (; x < width; ++x)
                d[x] = fillElement(c, s[x], m[x]);
        }
        return true;
    } else {
        (void)d, (void)s, (void)m, (void)c, (void)width, (void)height;
        return false;
    }
}

template class FillByColor_DP<TypeU8>;
template class FillByColor_DP<TypeU16>;
template class FillByColor_DP<TypeFloat>;

} // namespace Zenfa
