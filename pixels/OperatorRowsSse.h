#pragma once
// SSE2 building blocks of the operator row kernels; included only by the families' row sources
// (pixels/*_rows.cpp, compositing/*Rows_*.cpp). A Block holds 16 elements of one type (one, two or
// four vector registers); conversions, lerps, complements, minima and rounded products work on
// whole blocks. Everything here is SSE2 alone: the narrowing of 32-bit lanes to their low 16 bits
// sign-extends them first so that the signed pack keeps the bits unchanged, and one weight reaches
// every lane through 16-bit broadcasts, so no byte shuffle is needed.

#include "frame/Rect.h"
#include "pixels/DataTypes.h"
#include "pixels/OperatorRows.h"

#if defined(__SSE2__)
#include <emmintrin.h>

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <initializer_list>
#include <type_traits>

namespace Zenfa::DataStorage::SimdRows {

template <int T> struct Block;
template <> struct Block<TypeU8> {
    __m128i v;
};
template <> struct Block<TypeU16> {
    __m128i v[2];
};
template <> struct Block<TypeFloat> {
    __m128 v[4];
};

// The floats nearest 1/255 and 1/65535 (bits 0x3B808081 and 0x37800080), the multipliers of the
// scalar conversions.
inline __m128 reciprocal8()
{
    return _mm_castsi128_ps(_mm_set1_epi32(0x3B808081));
}
inline __m128 reciprocal16()
{
    return _mm_castsi128_ps(_mm_set1_epi32(0x37800080));
}

template <bool Aligned> inline __m128i loadI(const void* p)
{
    return Aligned ? _mm_load_si128(static_cast<const __m128i*>(p))
                   : _mm_loadu_si128(static_cast<const __m128i*>(p));
}
template <bool Aligned> inline void storeI(void* p, __m128i v)
{
    if constexpr (Aligned)
        _mm_stream_si128(static_cast<__m128i*>(p), v);
    else
        _mm_storeu_si128(static_cast<__m128i*>(p), v);
}

template <int T, bool Aligned> inline Block<T> load(const ElementType<T>* p)
{
    Block<T> b;
    if constexpr (T == TypeU8) {
        b.v = loadI<Aligned>(p);
    } else if constexpr (T == TypeU16) {
        b.v[0] = loadI<Aligned>(p);
        b.v[1] = loadI<Aligned>(p + 8);
    } else {
        for (int i = 0; i < 4; ++i)
            b.v[i] = Aligned ? _mm_load_ps(p + 4 * i) : _mm_loadu_ps(p + 4 * i);
    }
    return b;
}

template <int T, bool Aligned> inline void store(ElementType<T>* p, const Block<T>& b)
{
    if constexpr (T == TypeU8) {
        storeI<Aligned>(p, b.v);
    } else if constexpr (T == TypeU16) {
        storeI<Aligned>(p, b.v[0]);
        storeI<Aligned>(p + 8, b.v[1]);
    } else {
        for (int i = 0; i < 4; ++i) {
            if constexpr (Aligned)
                _mm_stream_ps(p + 4 * i, b.v[i]);
            else
                _mm_storeu_ps(p + 4 * i, b.v[i]);
        }
    }
}

// The low 16 bits of each 32-bit lane of lo then hi, as eight 16-bit lanes.
inline __m128i low16(__m128i lo, __m128i hi)
{
    lo = _mm_srai_epi32(_mm_slli_epi32(lo, 16), 16);
    hi = _mm_srai_epi32(_mm_slli_epi32(hi, 16), 16);
    return _mm_packs_epi32(lo, hi);
}

// (x + 127) / 257 for every 16-bit x: (min(x + 127, 65535) x 65281) >> 24, left in 16-bit lanes.
// Rounds to nearest except at x = 257k + 129, which gives k; it undoes widen8to16 exactly.
inline __m128i narrow16to8(__m128i x)
{
    const __m128i y = _mm_mulhi_epu16(_mm_adds_epu16(x, _mm_set1_epi16(127)), _mm_set1_epi16(short(65281)));
    return _mm_srli_epi16(y, 8);
}

// Float lanes times full scale, rounded by roundHalfEvenIndefinite's rule
// (frame/RoundHalfEvenIndefinite.h) in each lane: to nearest, ties to even; NaN and values outside
// the 32-bit range give 0x80000000.
inline __m128i roundScaled(__m128 x, float scale)
{
    return _mm_cvtps_epi32(_mm_mul_ps(x, _mm_set1_ps(scale)));
}

inline void u16ToFloatLanes(__m128i x, __m128 scale, __m128* out)
{
    const __m128i zero = _mm_setzero_si128();
    out[0] = _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(x, zero)), scale);
    out[1] = _mm_mul_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(x, zero)), scale);
}

// x x 257, so that 255 becomes 65535.
inline Block<TypeU16> widen8to16(const Block<TypeU8>& x)
{
    const __m128i zero = _mm_setzero_si128(), k = _mm_set1_epi16(257);
    return {
        {_mm_mullo_epi16(_mm_unpacklo_epi8(x.v, zero), k), _mm_mullo_epi16(_mm_unpackhi_epi8(x.v, zero), k)}};
}

// A product, not a division: 255 gives exactly 1.0, some values land one unit above x / 255.
inline Block<TypeFloat> u8ToFloat(const Block<TypeU8>& x)
{
    const __m128i zero = _mm_setzero_si128();
    Block<TypeFloat> r;
    u16ToFloatLanes(_mm_unpacklo_epi8(x.v, zero), reciprocal8(), r.v);
    u16ToFloatLanes(_mm_unpackhi_epi8(x.v, zero), reciprocal8(), r.v + 2);
    return r;
}

inline Block<TypeFloat> u16ToFloat(const Block<TypeU16>& x)
{
    Block<TypeFloat> r;
    u16ToFloatLanes(x.v[0], reciprocal16(), r.v);
    u16ToFloatLanes(x.v[1], reciprocal16(), r.v + 2);
    return r;
}

// x x 255 rounded with ties to even, saturated to 16 bits, then its low byte: out-of-range values
// wrap (a product of -1 gives 255), products from 32767.5 up give 255, NaN and infinities 0.
inline Block<TypeU8> floatTo8(const Block<TypeFloat>& x)
{
    const __m128i lowByte = _mm_set1_epi16(0xFF);
    const __m128i w0 = _mm_packs_epi32(roundScaled(x.v[0], 255.0f), roundScaled(x.v[1], 255.0f));
    const __m128i w1 = _mm_packs_epi32(roundScaled(x.v[2], 255.0f), roundScaled(x.v[3], 255.0f));
    return {_mm_packus_epi16(_mm_and_si128(w0, lowByte), _mm_and_si128(w1, lowByte))};
}

// x x 65535 rounded with ties to even, then its low 16 bits, unclamped; NaN and infinities give 0.
inline Block<TypeU16> floatTo16(const Block<TypeFloat>& x)
{
    return {{low16(roundScaled(x.v[0], 65535.0f), roundScaled(x.v[1], 65535.0f)),
             low16(roundScaled(x.v[2], 65535.0f), roundScaled(x.v[3], 65535.0f))}};
}

// Element conversions of whole blocks, with the values of the scalar rules except that float to
// integer rounds ties to even and, for u8, saturates to 16 bits before keeping the low byte.
template <int To, int From> inline Block<To> convert(const Block<From>& x)
{
    if constexpr (To == From) {
        return x;
    } else if constexpr (To == TypeU16 && From == TypeU8) {
        return widen8to16(x);
    } else if constexpr (To == TypeU8 && From == TypeU16) {
        return {_mm_packus_epi16(narrow16to8(x.v[0]), narrow16to8(x.v[1]))};
    } else if constexpr (To == TypeFloat && From == TypeU8) {
        return u8ToFloat(x);
    } else if constexpr (To == TypeFloat && From == TypeU16) {
        return u16ToFloat(x);
    } else if constexpr (To == TypeU8 && From == TypeFloat) {
        return floatTo8(x);
    } else {
        static_assert(To == TypeU16 && From == TypeFloat);
        return floatTo16(x);
    }
}

// max - x in the type (a bitwise complement for the integer types).
template <int T> inline Block<T> complement(const Block<T>& x)
{
    if constexpr (T == TypeU8) {
        return {_mm_xor_si128(x.v, _mm_set1_epi8(char(0xFF)))};
    } else if constexpr (T == TypeU16) {
        const __m128i ones = _mm_set1_epi16(-1);
        return {{_mm_xor_si128(x.v[0], ones), _mm_xor_si128(x.v[1], ones)}};
    } else {
        const __m128 one = _mm_set1_ps(1.0f);
        return {{_mm_sub_ps(one, x.v[0]), _mm_sub_ps(one, x.v[1]), _mm_sub_ps(one, x.v[2]),
                 _mm_sub_ps(one, x.v[3])}};
    }
}

// b when b < a, else a; for floats a NaN in either gives a.
template <int T> inline Block<T> minimum(const Block<T>& a, const Block<T>& b)
{
    if constexpr (T == TypeU8) {
        return {_mm_min_epu8(a.v, b.v)};
    } else if constexpr (T == TypeU16) {
        // SSE2 has only the signed 16-bit minimum: flip the sign bit around it.
        const __m128i bias = _mm_set1_epi16(short(0x8000));
        Block<T> r;
        for (int i = 0; i < 2; ++i)
            r.v[i] =
                _mm_xor_si128(_mm_min_epi16(_mm_xor_si128(a.v[i], bias), _mm_xor_si128(b.v[i], bias)), bias);
        return r;
    } else {
        Block<T> r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = _mm_min_ps(b.v[i], a.v[i]); // b < a ? b : a
        return r;
    }
}

// (p + 127) / 255 for 16-bit lanes p <= 65535: the high half of min(p + 127, 65535) x 32897,
// shifted by 7; p / 255 rounded to nearest (no ties occur).
inline __m128i div255(__m128i p)
{
    return _mm_srli_epi16(
        _mm_mulhi_epu16(_mm_adds_epu16(p, _mm_set1_epi16(127)), _mm_set1_epi16(short(32897))), 7);
}

// (t + 32767) / 65535 for 32-bit lanes t <= 65535 x 65535, without a division: with
// s = t + 32767, (s + (s >> 16) + (((s & 0xFFFF) + (s >> 15)) >> 16)) >> 16. No step overflows in
// that domain; larger t give wrong quotients.
inline __m128i div65535(__m128i t)
{
    const __m128i s = _mm_add_epi32(t, _mm_set1_epi32(32767));
    const __m128i inner =
        _mm_srli_epi32(_mm_add_epi32(_mm_and_si128(s, _mm_set1_epi32(0xFFFF)), _mm_srli_epi32(s, 15)), 16);
    return _mm_srli_epi32(_mm_add_epi32(_mm_add_epi32(s, _mm_srli_epi32(s, 16)), inner), 16);
}

// div255(a x wc + b x w) in 16-bit lanes holding bytes, wc = 255 - w; the sum stays <= 65025.
inline __m128i lerp8Lanes(__m128i a, __m128i b, __m128i w, __m128i wc)
{
    return div255(_mm_add_epi16(_mm_mullo_epi16(a, wc), _mm_mullo_epi16(b, w)));
}

// The lerp of a and b by one weight w, given as 16-bit lanes beside its complement wc = 255 - w:
// the even and odd bytes are lerped apart in 16-bit lanes and merged again.
inline Block<TypeU8> lerp8(const Block<TypeU8>& a, const Block<TypeU8>& b, __m128i w, __m128i wc)
{
    const __m128i lowBytes = _mm_set1_epi16(0xFF);
    const __m128i even = lerp8Lanes(_mm_and_si128(a.v, lowBytes), _mm_and_si128(b.v, lowBytes), w, wc);
    const __m128i odd = lerp8Lanes(_mm_srli_epi16(a.v, 8), _mm_srli_epi16(b.v, 8), w, wc);
    return {_mm_or_si128(even, _mm_slli_epi16(odd, 8))};
}

// div255(a x (255 - m) + b x m) per byte: a where m is 0, b where m is 255, rounded to nearest.
inline Block<TypeU8> lerp8(const Block<TypeU8>& a, const Block<TypeU8>& b, const Block<TypeU8>& m)
{
    const __m128i lowBytes = _mm_set1_epi16(0xFF);
    const __m128i mc = _mm_xor_si128(m.v, _mm_set1_epi8(char(0xFF)));
    const __m128i even = lerp8Lanes(_mm_and_si128(a.v, lowBytes), _mm_and_si128(b.v, lowBytes),
                                    _mm_and_si128(m.v, lowBytes), _mm_and_si128(mc, lowBytes));
    const __m128i odd = lerp8Lanes(_mm_srli_epi16(a.v, 8), _mm_srli_epi16(b.v, 8), _mm_srli_epi16(m.v, 8),
                                   _mm_srli_epi16(mc, 8));
    return {_mm_or_si128(even, _mm_slli_epi16(odd, 8))};
}

// The full 32-bit products x x y of eight 16-bit lane pairs, low four lanes then high four.
inline void products16(__m128i x, __m128i y, __m128i& lo, __m128i& hi)
{
    const __m128i l = _mm_mullo_epi16(x, y), h = _mm_mulhi_epu16(x, y);
    lo = _mm_unpacklo_epi16(l, h);
    hi = _mm_unpackhi_epi16(l, h);
}

// div65535(a x wc + b x w) over eight 16-bit lanes, in 32 bits (the sum is at most 65535 x 65535).
inline __m128i lerp16Lanes(__m128i a, __m128i b, __m128i w, __m128i wc)
{
    __m128i al, ah, bl, bh;
    products16(a, wc, al, ah);
    products16(b, w, bl, bh);
    return low16(div65535(_mm_add_epi32(al, bl)), div65535(_mm_add_epi32(ah, bh)));
}

// The lerp of a and b by one weight w, as 16-bit lanes beside its complement wc = 65535 - w.
inline Block<TypeU16> lerp16(const Block<TypeU16>& a, const Block<TypeU16>& b, __m128i w, __m128i wc)
{
    return {{lerp16Lanes(a.v[0], b.v[0], w, wc), lerp16Lanes(a.v[1], b.v[1], w, wc)}};
}

// div65535(a x (65535 - m) + b x m) per element, rounded to nearest.
inline Block<TypeU16> lerp16(const Block<TypeU16>& a, const Block<TypeU16>& b, const Block<TypeU16>& m)
{
    const __m128i ones = _mm_set1_epi16(-1);
    return {{lerp16Lanes(a.v[0], b.v[0], m.v[0], _mm_xor_si128(m.v[0], ones)),
             lerp16Lanes(a.v[1], b.v[1], m.v[1], _mm_xor_si128(m.v[1], ones))}};
}

// b x w + wc x a in single precision, wc = 1 - w given; nothing clamped, NaN and infinities pass
// through, and -0.0 stays -0.0.
inline Block<TypeFloat> lerpF(const Block<TypeFloat>& a, const Block<TypeFloat>& b, __m128 w, __m128 wc)
{
    Block<TypeFloat> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_add_ps(_mm_mul_ps(b.v[i], w), _mm_mul_ps(wc, a.v[i]));
    return r;
}

inline Block<TypeFloat> lerpF(const Block<TypeFloat>& a, const Block<TypeFloat>& b, const Block<TypeFloat>& m)
{
    const __m128 one = _mm_set1_ps(1.0f);
    Block<TypeFloat> r;
    for (int i = 0; i < 4; ++i)
        r.v[i] = _mm_add_ps(_mm_mul_ps(b.v[i], m.v[i]), _mm_mul_ps(_mm_sub_ps(one, m.v[i]), a.v[i]));
    return r;
}

// a x b / max rounded to nearest for the integer types; the bare single-precision product for
// floats (a zero product keeps the sign the factors give it).
template <int T> inline Block<T> product(const Block<T>& a, const Block<T>& b)
{
    if constexpr (T == TypeU8) {
        const __m128i zero = _mm_setzero_si128();
        const __m128i lo = _mm_mullo_epi16(_mm_unpacklo_epi8(a.v, zero), _mm_unpacklo_epi8(b.v, zero));
        const __m128i hi = _mm_mullo_epi16(_mm_unpackhi_epi8(a.v, zero), _mm_unpackhi_epi8(b.v, zero));
        return {_mm_packus_epi16(div255(lo), div255(hi))};
    } else if constexpr (T == TypeU16) {
        Block<T> r;
        for (int i = 0; i < 2; ++i) {
            const __m128i lo = _mm_mullo_epi16(a.v[i], b.v[i]);
            const __m128i hi = _mm_mulhi_epu16(a.v[i], b.v[i]);
            const __m128i q0 = div65535(_mm_unpacklo_epi16(lo, hi));
            const __m128i q1 = div65535(_mm_unpackhi_epi16(lo, hi));
            r.v[i] = low16(q0, q1);
        }
        return r;
    } else {
        Block<T> r;
        for (int i = 0; i < 4; ++i)
            r.v[i] = _mm_mul_ps(a.v[i], b.v[i]);
        return r;
    }
}

// One value repeated over a block.
template <int T> inline Block<T> broadcast(ElementType<T> x)
{
    if constexpr (T == TypeU8) {
        return {_mm_set1_epi8(char(x))};
    } else if constexpr (T == TypeU16) {
        const __m128i v = _mm_set1_epi16(short(x));
        return {{v, v}};
    } else {
        const __m128 v = _mm_set1_ps(x);
        return {{v, v, v, v}};
    }
}

// Elements of every plane handled by one step of a row kernel: one Block.
using RowStep = std::integral_constant<int32_t, 16>;

// Entry of the row kernels whose members share one body per family: Body is called with the step
// right after the piece, ahead of the member's own arguments.
template <class Body, class... Args> inline void simdKernelStub(const ISize& dims, Args... args)
{
    Body::run(dims, RowStep(), args...);
}

} // namespace Zenfa::DataStorage::SimdRows

// The walk and the alignment test that every row kernel shares, the pixel operators' and the
// compositing kernels' alike.
namespace Zenfa::DataStorage::Simd {

// True when every pointer is 16-byte aligned.
inline bool isAligned16(std::initializer_list<const void*> pointers)
{
    uintptr_t bits = 0;
    for (const void* p : pointers)
        bits |= reinterpret_cast<uintptr_t>(p);
    return (bits & 15) == 0;
}

// Elements at each end of a piece that the aligned road stores through the cache: the release of
// a write accessor reads the first and last 64 bytes of its tile back at once (the quick
// uniformity check), and a line that had just been streamed out would be fetched again from
// memory. 64 elements cover 64 bytes of any element type; the rest of the piece streams.
constexpr int32_t kCachedEnd = 64;

// Calls step(offset, aligned) for every group of 16 elements of the piece, offset counted in
// elements from the piece's first one (rows 64 elements apart). The aligned road streams its
// stores, except for the first kCachedEnd elements of the first row and the last kCachedEnd of the
// last row, which go through the unaligned road's ordinary stores (same values), and ends with a
// store fence, so the results are ordered before whatever the caller does next with the tile.
// While the thread stores through the cache (cachedStores), every piece takes the unaligned road.
template <class Step> inline void blockLoop(const ISize& dims, bool aligned, Step step)
{
    // Read once: the destination stores could otherwise alias the piece size.
    const int32_t width = dims.width, height = dims.height;
    if (width <= 0 || height <= 0)
        return;
    constexpr int32_t n = SimdRows::RowStep::value;
    if (aligned && !cachedStores()) {
        for (int32_t y = 0; y < height; ++y) {
            const size_t row = size_t(y) * 64;
            const int32_t head = y == 0 ? std::min(width, kCachedEnd) : 0;
            const int32_t tail = y == height - 1 ? std::max(head, width - kCachedEnd) : width;
            for (int32_t x = 0; x < head; x += n)
                step(row + size_t(x), std::false_type());
            for (int32_t x = head; x < tail; x += n)
                step(row + size_t(x), std::true_type());
            for (int32_t x = tail; x < width; x += n)
                step(row + size_t(x), std::false_type());
        }
        _mm_sfence();
    } else {
        for (int32_t y = 0; y < height; ++y)
            for (int32_t x = 0; x < width; x += n)
                step(size_t(y) * 64 + size_t(x), std::false_type());
    }
}

} // namespace Zenfa::DataStorage::Simd

#endif // __SSE2__
