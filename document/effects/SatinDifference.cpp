/*
 * Computes the satin's alpha from two coverage channels, writing over the first. satinValue holds
 * the rule for one pair of values, and the uniform-tile path and the row loops must both give its
 * result. PairTileWalk steers the tiles, while Uniform and Row supply the arithmetic.
 * satinDifferenceRow works in groups of four where it has a vector form and leaves the rest to the
 * scalar loop.
 */
#include "document/effects/SatinDifference.h"

#include <emmintrin.h>

#include <cmath>
#include <limits>
#include <type_traits>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

template <class T> T satinValue(T a, T b, bool invert)
{
    // For floats |a - b| is the larger less the smaller, with the sign of a zero difference
    // defined (the vector form clears it too).
    T d;
    if constexpr (std::is_same<T, float>::value)
        d = std::fabs(a - b);
    else
        d = a > b ? T(a - b) : T(b - a);
    // In 8 bits, a = 200 and b = 50 give d = 150 and so a result of 105, or 150 when inverted.
    // Equal inputs give full scale, or 0 when inverted.
    return invert ? d : T(fullScaleOf<T>() - d);
}

template <class T> void satinDifferenceRowScalar(T* a, const T* b, std::size_t n, bool invert)
{
    for (std::size_t i = 0; i < n; ++i)
        a[i] = satinValue(a[i], b[i], invert);
}

template <class T> void satinDifferenceRow(T* a, const T* b, std::size_t n, bool invert)
{
    std::size_t i = 0;
    if constexpr (std::is_same<T, std::uint16_t>::value) {
        const __m128i full = _mm_set1_epi16(-1);
        for (; i + 4 <= n; i += 4) {
            const __m128i va = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(a + i));
            const __m128i vb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(b + i));
            // Saturating subtraction gives 0 in one of the two directions, so the OR keeps the
            // other difference. For 1000 and 4000 that is 0 | 3000 = 3000.
            __m128i d = _mm_or_si128(_mm_subs_epu16(va, vb), _mm_subs_epu16(vb, va));
            if (!invert)
                d = _mm_xor_si128(d, full); // 65535 - d
            _mm_storel_epi64(reinterpret_cast<__m128i*>(a + i), d);
        }
    } else if constexpr (std::is_same<T, float>::value) {
        // Masks off the sign bit, which is fabs for four floats at once.
        const __m128 magnitude = _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF));
        const __m128 one = _mm_set1_ps(1.0f);
        for (; i + 4 <= n; i += 4) {
            const __m128 va = _mm_loadu_ps(a + i), vb = _mm_loadu_ps(b + i);
            __m128 d = _mm_and_ps(_mm_sub_ps(va, vb), magnitude);
            if (!invert)
                d = _mm_sub_ps(one, d);
            _mm_storeu_ps(a + i, d);
        }
    }
    // Takes the last 0 to 3 elements, and the entire row for 8 bits, which has no vector loop
    // above.
    satinDifferenceRowScalar(a + i, b + i, n - i, invert);
}

template <class T>
SatinDifference<T>::SatinDifference(DataStorage::DataChannel& a, const DataStorage::DataChannel& b,
                                    bool invert)
    : Writer(&a, DataStorage::DataChannel::NoTile), Reader(&b, DataStorage::DataChannel::NoTile),
      Invert(invert)
{
}

template <class T> T SatinDifference<T>::Uniform(const SatinDifference& job, T a, T b)
{
    return satinValue(a, b, job.Invert);
}

template <class T> void SatinDifference<T>::Row(const SatinDifference& job, T* a, const T* b, std::size_t n)
{
    satinDifferenceRow(a, b, n, job.Invert);
}

template <class T> int SatinDifference<T>::TryUniformTile(SatinDifference& job)
{
    return PairTileWalk<SatinDifference, T>::TryUniformTile(job);
}

template <class T> void SatinDifference<T>::Run(SatinDifference& job, const IRect& rect)
{
    PairTileWalk<SatinDifference, T>::Run(job, rect);
}

template <class T> void SatinDifference<T>::RunRegion(SatinDifference& job, const RectList& region)
{
    PairTileWalk<SatinDifference, T>::RunRegion(job, region);
}

#define VF_SATIN_INSTANCE(T)                                                                                 \
    template struct SatinDifference<T>;                                                                      \
    template T satinValue<T>(T, T, bool);                                                                    \
    template void satinDifferenceRow<T>(T*, const T*, std::size_t, bool);                                    \
    template void satinDifferenceRowScalar<T>(T*, const T*, std::size_t, bool);
// The template bodies live in this source file, so a further element type needs a line here and
// extern template lines in the header.
VF_SATIN_INSTANCE(std::uint8_t)
VF_SATIN_INSTANCE(std::uint16_t)
VF_SATIN_INSTANCE(float)
#undef VF_SATIN_INSTANCE

} // namespace Zenfa::Document
