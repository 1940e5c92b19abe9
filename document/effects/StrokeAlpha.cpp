/*
 * Computes the alpha that remains after a colour stroke, in place in the destination channel.
 * strokeAlphaValue is the rule for one element; uniform tiles go through it directly and rows
 * through strokeAlphaRow, so the two must give equal results. PairTileWalk steps through the tiles
 * and deals in a written and a read value, in that order, while the arithmetic takes the stroke
 * first.
 */
#include "document/effects/StrokeAlpha.h"

#include "pixels/ElementCode.h"

#include <emmintrin.h>

#include <type_traits>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {

constexpr float kUnit16 = 1.5259022e-05f; // the float nearest 1 / 65535

} // namespace

template <class T> T strokeAlphaValue(T stroke, T below, float opacity)
{
    if constexpr (std::is_same<T, float>::value) {
        const float r = stroke * opacity + (1.0f - stroke) * below;
        // Written as a negated comparison so that NaN, for which r >= 0 is false, also ends up as
        // 0.
        if (!(r >= 0.0f))
            return 0.0f;
        return r > 1.0f ? 1.0f : r;
    } else {
        constexpr bool bytes = std::is_same<T, std::uint8_t>::value;
        const float unit = bytes ? 1.0f / 255.0f : kUnit16;
        const float s = bytes ? float(stroke) / 255.0f : float(stroke) * unit;
        const float d = bytes ? float(below) / 255.0f : float(below) * unit;
        // The 16-bit result is divided by the same unit that scaled the inputs, as in the vector
        // form; multiplying by 65535 could round differently and break their equality. In 8 bits,
        // a full stroke at opacity 0.5 gives 127.5, stored as 127.
        const float r =
            bytes ? (s * opacity + (1.0f - s) * d) * 255.0f : (s * opacity + (1.0f - s) * d) / unit;
        constexpr float full = bytes ? 255.0f : 65535.0f;
        if (!(r > 0.0f))
            return T(0);
        // The limit comes before the cast, since converting a float beyond T's range is undefined.
        return r >= full ? T(full) : T(r);
    }
}

template <class T> void strokeAlphaRowScalar(T* d, const T* s, std::size_t n, float opacity)
{
    for (std::size_t i = 0; i < n; ++i)
        d[i] = strokeAlphaValue(s[i], d[i], opacity);
}

template <class T> void strokeAlphaRow(T* d, const T* s, std::size_t n, float opacity)
{
    std::size_t i = 0;
    if constexpr (std::is_same<T, std::uint16_t>::value) {
        const __m128 unit = _mm_set1_ps(kUnit16), one = _mm_set1_ps(1.0f), op = _mm_set1_ps(opacity);
        const __m128 zero = _mm_setzero_ps(), full = _mm_set1_ps(65535.0f);
        const __m128i zeroi = _mm_setzero_si128(), bias = _mm_set1_epi32(32768),
                      flip = _mm_set1_epi16(-32768);
        const auto half = [&](__m128i sv, __m128i dv) {
            const __m128 sf = _mm_mul_ps(_mm_cvtepi32_ps(sv), unit);
            const __m128 df = _mm_mul_ps(_mm_cvtepi32_ps(dv), unit);
            __m128 r = _mm_add_ps(_mm_mul_ps(sf, op), _mm_mul_ps(_mm_sub_ps(one, sf), df));
            // In the next step zero must stay the second operand of _mm_max_ps, which returns that
            // operand when r is NaN.
            r = _mm_div_ps(r, unit);
            // NaN and negative give 0; the truncation of anything at or above full gives full.
            r = _mm_min_ps(_mm_max_ps(r, zero), full);
            // Truncates like the scalar cast, then moves 0..65535 to -32768..32767, which the
            // signed pack keeps without clipping: 65535 becomes 32767, and flipping the top bit
            // afterwards restores 65535.
            return _mm_sub_epi32(_mm_cvttps_epi32(r), bias);
        };
        for (; i + 8 <= n; i += 8) {
            const __m128i sv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
            const __m128i dv = _mm_loadu_si128(reinterpret_cast<const __m128i*>(d + i));
            // Interleaving with zero widens the unsigned 16-bit values to non-negative 32-bit
            // ones, four to each half.
            const __m128i lo = half(_mm_unpacklo_epi16(sv, zeroi), _mm_unpacklo_epi16(dv, zeroi));
            const __m128i hi = half(_mm_unpackhi_epi16(sv, zeroi), _mm_unpackhi_epi16(dv, zeroi));
            // Signed packing of the values moved by -32768, moved back: the unsigned pack SSE2 lacks.
            _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i), _mm_xor_si128(_mm_packs_epi32(lo, hi), flip));
        }
    }
    // With n = 20 the vector loop does 16 elements and this call the last 4; 8-bit and float rows
    // come here whole.
    strokeAlphaRowScalar(d + i, s + i, n - i, opacity);
}

template <class T>
StrokeAlpha<T>::StrokeAlpha(DataStorage::DataChannel& destination, const DataStorage::DataChannel& stroke,
                            float opacity)
    : Writer(&destination, DataStorage::DataChannel::NoTile),
      Reader(&stroke, DataStorage::DataChannel::NoTile), Opacity(opacity)
{
}

template <class T> T StrokeAlpha<T>::Uniform(const StrokeAlpha& job, T a, T b)
{
    // The arguments swap places: a is the alpha below and b the stroke, and the rule is not
    // symmetric.
    return strokeAlphaValue(b, a, job.Opacity);
}

template <class T> void StrokeAlpha<T>::Row(const StrokeAlpha& job, T* a, const T* b, std::size_t n)
{
    strokeAlphaRow(a, b, n, job.Opacity);
}

template <class T> int StrokeAlpha<T>::TryUniformTile(StrokeAlpha& job)
{
    return PairTileWalk<StrokeAlpha, T>::TryUniformTile(job);
}

template <class T> void StrokeAlpha<T>::Run(StrokeAlpha& job, const IRect& rect)
{
    PairTileWalk<StrokeAlpha, T>::Run(job, rect);
}

template <class T> void StrokeAlpha<T>::RunRegion(StrokeAlpha& job, const RectList& region)
{
    PairTileWalk<StrokeAlpha, T>::RunRegion(job, region);
}

#define VF_STROKE_ALPHA_INSTANCE(T)                                                                          \
    template struct StrokeAlpha<T>;                                                                          \
    template T strokeAlphaValue<T>(T, T, float);                                                             \
    template void strokeAlphaRow<T>(T*, const T*, std::size_t, float);                                       \
    template void strokeAlphaRowScalar<T>(T*, const T*, std::size_t, float);
VF_STROKE_ALPHA_INSTANCE(std::uint8_t)
VF_STROKE_ALPHA_INSTANCE(std::uint16_t)
VF_STROKE_ALPHA_INSTANCE(float)
#undef VF_STROKE_ALPHA_INSTANCE

} // namespace Zenfa::Document
