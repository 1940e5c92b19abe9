#include "document/adjustments/ProcessingBrightnessContrast.h"

#include "document/adjustments/TableRows.h"
#include "pixels/ElementwiseProcessing_impl.h"
#include "pixels/OperatorRows.h"

#include <immintrin.h>

#include <cmath>
#include <cstddef>

namespace Zenfa::Document {

using namespace DataStorage;

std::int32_t truncateToInt32(float v)
{
    return _mm_cvtt_ss2si(_mm_set_ss(v));
}

namespace {

// 8-bit lanes through the fixed-point formula, for a gain that fits 16 signed bits and an offset
// that v x gain cannot carry out of 32 bits (laneScaledBytes). t = v x gain + offset comes out of
// one multiply-add per 32-bit lane. floor(floor(t / 16) / 125) is t / 2000 for t >= 0; a negative
// t, whose truncated quotient is 0 or less, gives 0. u = t / 16 saturates into [0, 32767] (16
// bits, negatives raised to 0), and its quotient by 125 is u x 33555 / 2^22: 33555 x 125 exceeds
// 2^22 by 71, which adds less than 0.0045 to u / 125, whose fraction is at most 124 / 125.
// Quotients above 255 saturate in the final pack.
constexpr std::int16_t kBy125 = std::int16_t(33555 - 65536);

// floor(t / 16) of four values widened to 32 bits; g holds the gain in the low half of every
// 32-bit lane, its high half 0.
inline __m128i sixteenths(__m128i v, __m128i g, __m128i o)
{
    return _mm_srai_epi32(_mm_add_epi32(_mm_madd_epi16(v, g), o), 4);
}

// Sixteen bytes.
inline __m128i scaleBytesSse2(__m128i x, __m128i g, __m128i o)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128i lo = _mm_unpacklo_epi8(x, zero), hi = _mm_unpackhi_epi8(x, zero);
    const __m128i by125 = _mm_set1_epi16(kBy125);
    __m128i a = _mm_packs_epi32(sixteenths(_mm_unpacklo_epi16(lo, zero), g, o),
                                sixteenths(_mm_unpackhi_epi16(lo, zero), g, o));
    __m128i b = _mm_packs_epi32(sixteenths(_mm_unpacklo_epi16(hi, zero), g, o),
                                sixteenths(_mm_unpackhi_epi16(hi, zero), g, o));
    a = _mm_srli_epi16(_mm_mulhi_epu16(_mm_max_epi16(a, zero), by125), 6);
    b = _mm_srli_epi16(_mm_mulhi_epu16(_mm_max_epi16(b, zero), by125), 6);
    return _mm_packus_epi16(a, b);
}

__attribute__((target("avx2"))) inline __m256i sixteenthsAvx2(__m256i v, __m256i g, __m256i o)
{
    return _mm256_srai_epi32(_mm256_add_epi32(_mm256_madd_epi16(v, g), o), 4);
}

// The same in both 128-bit halves: the unpacks and packs stay within their half, so the bytes
// come back in their places.
__attribute__((target("avx2"))) std::size_t
scaleBytesAvx2(std::uint8_t* d, const std::uint8_t* s, std::size_t n, std::int32_t gain, std::int32_t offset)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256i g = _mm256_set1_epi32(gain & 0xFFFF), o = _mm256_set1_epi32(offset);
    const __m256i by125 = _mm256_set1_epi16(kBy125);
    std::size_t i = 0;
    for (; i + 32 <= n; i += 32) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(s + i));
        const __m256i lo = _mm256_unpacklo_epi8(x, zero), hi = _mm256_unpackhi_epi8(x, zero);
        __m256i a = _mm256_packs_epi32(sixteenthsAvx2(_mm256_unpacklo_epi16(lo, zero), g, o),
                                       sixteenthsAvx2(_mm256_unpackhi_epi16(lo, zero), g, o));
        __m256i b = _mm256_packs_epi32(sixteenthsAvx2(_mm256_unpacklo_epi16(hi, zero), g, o),
                                       sixteenthsAvx2(_mm256_unpackhi_epi16(hi, zero), g, o));
        a = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_max_epi16(a, zero), by125), 6);
        b = _mm256_srli_epi16(_mm256_mulhi_epu16(_mm256_max_epi16(b, zero), by125), 6);
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(d + i), _mm256_packus_epi16(a, b));
    }
    return i;
}

// Asked once as the program starts; code that runs before takes the SSE2 lanes, whose bytes are
// the same.
const bool wideScaleProcessor = processorHasAvx2();

// n a multiple of 16; d may be s.
void scaleBytes(std::uint8_t* d, const std::uint8_t* s, std::size_t n, std::int32_t gain, std::int32_t offset)
{
    std::size_t i = 0;
    if (n >= 32 && wideScaleProcessor && !narrowAdjustmentRowsForced.load(std::memory_order_relaxed))
        i = scaleBytesAvx2(d, s, n, gain, offset);
    const __m128i g = _mm_set1_epi32(gain & 0xFFFF), o = _mm_set1_epi32(offset);
    for (; i < n; i += 16)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(d + i),
                         scaleBytesSse2(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i)), g, o));
}

} // namespace

bool laneScaledBytes(std::int32_t gainFixed, std::int32_t offsetFixed)
{
    constexpr std::int32_t carry = 255 * 32768;
    return gainFixed >= -32768 && gainFixed <= 32767 && offsetFixed >= INT32_MIN + carry &&
           offsetFixed <= INT32_MAX - carry;
}

template <int D, int S> void BrightnessContrastKernel<D, S>::setParameters(float a, float b)
{
    gain = a;
    offset = b;
    setFixedParameters(truncateToInt32(a * 2000.0f), truncateToInt32(2000.0f * b));
}

template <int D, int S>
void BrightnessContrastKernel<D, S>::setFixedParameters(std::int32_t gainUnits, std::int32_t offsetUnits)
{
    gainFixed = gainUnits;
    offsetFixed = offsetUnits;
    scalesInLanes = D == TypeU8 && laneScaledBytes(gainFixed, offsetFixed);
    if constexpr (D != TypeFloat) {
        results.clear();
        results.resize(D == TypeU8 ? 256 : 65536);
        for (std::size_t v = 0; v < results.size(); ++v)
            results[v] = element(T(v));
    }
}

template <int D, int S> std::int32_t BrightnessContrastKernel<D, S>::checkShortcut(const void* u1)
{
    if (std::fabs(gain - 1.0f) <= 0.000001f && std::fabs(offset) <= 0.000001f)
        return 1;
    if (u1 || std::fabs(gain) <= 0.000001f)
        return -1;
    return 0;
}

template <int D, int S>
typename BrightnessContrastKernel<D, S>::T BrightnessContrastKernel<D, S>::element(T v) const
{
    if constexpr (D == TypeFloat) {
        const float t = v * gain + offset;
        if (t < 0.0f)
            return 0.0f;
        return t > 1.0f ? 1.0f : t;
    } else {
        constexpr std::int64_t top = D == TypeU8 ? 255 : 65535;
        const std::int64_t t = std::int64_t(v) * gainFixed + offsetFixed;
        const std::int64_t q = t / 2000;
        return T(q < 0 ? 0 : q > top ? top : q);
    }
}

template <int D, int S>
void BrightnessContrastKernel<D, S>::piece(const ISize& dims, std::int32_t, T* d, const T* s) const
{
    if constexpr (D == TypeFloat) {
        if (takesVectorRows(dims)) {
            // Four elements at a time with the per-element values: max(0, t) keeps NaN (its
            // second operand), and min(1, t) then keeps it too.
            const __m128 a = _mm_set1_ps(gain), b = _mm_set1_ps(offset);
            const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
            for (std::int32_t y = 0; y < dims.height; ++y, d += kElementwiseStride, s += kElementwiseStride)
                for (std::int32_t x = 0; x < dims.width; x += 4) {
                    const __m128 t = _mm_add_ps(_mm_mul_ps(_mm_loadu_ps(s + x), a), b);
                    _mm_storeu_ps(d + x, _mm_min_ps(one, _mm_max_ps(zero, t)));
                }
            return;
        }
    } else if (!results.empty()) {
        if constexpr (D == TypeU8) {
            if (scalesInLanes && takesVectorRows(dims)) {
                // The lanes cost a fraction of the table's sixteen shuffles per 32 bytes, and keep
                // up with memory.
                if (dims.width == kElementwiseStride)
                    scaleBytes(d, s, std::size_t(dims.width) * std::size_t(dims.height), gainFixed,
                               offsetFixed);
                else
                    for (std::int32_t y = 0; y < dims.height;
                         ++y, d += kElementwiseStride, s += kElementwiseStride)
                        scaleBytes(d, s, std::size_t(dims.width), gainFixed, offsetFixed);
                return;
            }
        }
        lookupPiece(dims, d, s, results.data());
        return;
    }
    walkElements(
        dims, [this](std::int32_t, std::int32_t, T& o, T v) { o = element(v); }, d, s);
}

template class BrightnessContrastKernel<-1, -1>;
template class BrightnessContrastKernel<-2, -2>;
template class BrightnessContrastKernel<-3, -3>;

namespace {

template <class T> BaseDataProcessing::shared_ptr_t make(float gain, float offset)
{
    auto* op = new ProcessingBrightnessContrast<T>;
    op->setParameters(gain, offset);
    return BaseDataProcessing::shared_ptr_t(op);
}

} // namespace

BaseDataProcessing::shared_ptr_t makeBrightnessContrastProcessing(int type, float gain, float offset)
{
    switch (type) {
    case TypeU8:
        return make<std::uint8_t>(gain, offset);
    case TypeU16:
        return make<std::uint16_t>(gain, offset);
    case TypeFloat:
        return make<float>(gain, offset);
    default:
        return {};
    }
}

} // namespace Zenfa::Document

namespace Zenfa::DataStorage {
template class ElementwiseProcessing<Document::BrightnessContrastKernel, -1, -1>;
template class ElementwiseProcessing<Document::BrightnessContrastKernel, -2, -2>;
template class ElementwiseProcessing<Document::BrightnessContrastKernel, -3, -3>;
} // namespace Zenfa::DataStorage
