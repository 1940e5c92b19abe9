/*
 * Inverts one plane or takes the minimum of two, for pieces whose planes share one element type,
 * working on raw bytes 32 at a time. The exported overloads only pick an element rule, a source
 * count and an element size for walk. That chooses between ordinary and streamed stores and cuts
 * the piece into byte ranges, which Planes runs through the rule. The caller must have found AVX2
 * usable first, because nothing here asks the processor. A false answer comes before any store, so
 * other rows can still take the piece.
 */
#include "pixels/OperatorRowsAvx2.h"

#include "pixels/DataConvert.h"
#include "pixels/OperatorRows.h"

#include <algorithm>
#include <cstddef>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

namespace Zenfa::DataStorage::Simd {

#if defined(__SSE2__)

namespace {

// Goes on every function that uses the wide intrinsics, helpers included: the compiler refuses to
// inline them into a function built for a lesser target.
#define VF_AVX2 __attribute__((target("avx2")))

// The element rules on whole registers. One: a lone source; Two: a pair.
struct InvertU8 {
    // For a byte, 255 - x flips every bit: 200 (0xC8) becomes 55 (0x37).
    static VF_AVX2 __m256i wide(__m256i a) { return _mm256_xor_si256(a, _mm256_set1_epi8(char(0xFF))); }
    static VF_AVX2 __m128i narrow(__m128i a) { return _mm_xor_si128(a, _mm_set1_epi8(char(0xFF))); }
};
// 65535 - x is the bitwise complement too.
using InvertU16 = InvertU8;
struct InvertFloat {
    static VF_AVX2 __m256i wide(__m256i a)
    {
        // The casts only relabel the bits, so float planes share the integer loads and stores.
        // Nothing is clamped: 1.25 gives -0.25.
        return _mm256_castps_si256(_mm256_sub_ps(_mm256_set1_ps(1.0f), _mm256_castsi256_ps(a)));
    }
    static VF_AVX2 __m128i narrow(__m128i a)
    {
        return _mm_castps_si128(_mm_sub_ps(_mm_set1_ps(1.0f), _mm_castsi128_ps(a)));
    }
};
struct MinU8 {
    static VF_AVX2 __m256i wide(__m256i a, __m256i b) { return _mm256_min_epu8(a, b); }
    static VF_AVX2 __m128i narrow(__m128i a, __m128i b) { return _mm_min_epu8(a, b); }
};
struct MinU16 {
    static VF_AVX2 __m256i wide(__m256i a, __m256i b) { return _mm256_min_epu16(a, b); }
    static VF_AVX2 __m128i narrow(__m128i a, __m128i b) { return _mm_min_epu16(a, b); }
};
// b < a ? b : a: the minimum instruction answers its second operand unless the first is below it.
struct MinFloat {
    static VF_AVX2 __m256i wide(__m256i a, __m256i b)
    {
        // The operands are swapped on purpose: a NaN in either one, or two zeros of opposite sign,
        // must give a.
        return _mm256_castps_si256(_mm256_min_ps(_mm256_castsi256_ps(b), _mm256_castsi256_ps(a)));
    }
    static VF_AVX2 __m128i narrow(__m128i a, __m128i b)
    {
        return _mm_castps_si128(_mm_min_ps(_mm_castsi128_ps(b), _mm_castsi128_ps(a)));
    }
};

// One rule Op bound to its planes, with N sources. Offsets count bytes and are the same in every
// plane, whatever the element type.
template <class Op, int N> struct Planes {
    uint8_t* d;
    const uint8_t* a;
    // Null when N is 1, and then never read.
    const uint8_t* b;

    VF_AVX2 __m256i wide(size_t i) const
    {
        const __m256i va = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(a + i));
        if constexpr (N == 1)
            return Op::wide(va);
        else
            return Op::wide(va, _mm256_loadu_si256(reinterpret_cast<const __m256i*>(b + i)));
    }
    VF_AVX2 __m128i narrow(size_t i) const
    {
        const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
        if constexpr (N == 1)
            return Op::narrow(va);
        else
            return Op::narrow(va, _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i)));
    }

    // Bytes [from, to) of the planes, both multiples of 16; streamed stores need the destination
    // at from 32-byte aligned. Four wide steps at a time, then single ones, then a half step.
    template <bool Stream> VF_AVX2 void span(size_t from, size_t to) const
    {
        size_t i = from;
        for (; i + 128 <= to; i += 128) {
            const __m256i r0 = wide(i), r1 = wide(i + 32), r2 = wide(i + 64), r3 = wide(i + 96);
            put<Stream>(i, r0);
            put<Stream>(i + 32, r1);
            put<Stream>(i + 64, r2);
            put<Stream>(i + 96, r3);
        }
        for (; i + 32 <= to; i += 32)
            put<Stream>(i, wide(i));
        // Both ends are multiples of 16, so exactly 16 bytes can remain: a span of 176 is 128 + 32
        // + 16. A width outside that rule would make this store run past the end.
        if (i < to) {
            auto* p = reinterpret_cast<__m128i*>(d + i);
            if constexpr (Stream)
                _mm_stream_si128(p, narrow(i));
            else
                _mm_storeu_si128(p, narrow(i));
        }
    }
    template <bool Stream> VF_AVX2 void put(size_t i, __m256i v) const
    {
        auto* p = reinterpret_cast<__m256i*>(d + i);
        if constexpr (Stream)
            _mm256_stream_si256(p, v);
        else
            _mm256_storeu_si256(p, v);
    }
};

// Same value as in the SSE2 rows' header. For each element size it spans a multiple of 32 bytes,
// so streaming after the head starts 32-byte aligned if the plane does.
constexpr int32_t kCachedEnd = 64; // the SSE2 rows' ordinary-store ends, in elements

// The walk of a piece of E-byte elements. A piece of whole tile rows is one span.
template <class Op, int N, size_t E>
VF_AVX2 bool walk(const ISize& dims, void* dst, const void* a, const void* b)
{
    const int32_t width = dims.width, height = dims.height;
    // An empty piece counts as done; false would send the caller on to its SSE2 rows.
    if (width <= 0 || height <= 0)
        return true;
    const auto da = reinterpret_cast<uintptr_t>(dst);
    // The sources count only towards choosing the same store road as the SSE2 rows, since the
    // loads here are unaligned either way.
    const bool aligned =
        ((da | reinterpret_cast<uintptr_t>(a) | (N == 2 ? reinterpret_cast<uintptr_t>(b) : 0)) & 15) == 0;
    const bool stream = aligned && !cachedStores();
    // A 32-byte streamed store faults on an address that is only 16-byte aligned.
    if (stream && (da & 31) != 0)
        return false;
    const Planes<Op, N> planes{static_cast<uint8_t*>(dst), static_cast<const uint8_t*>(a),
                               static_cast<const uint8_t*>(b)};
    constexpr size_t stride = 64 * E;
    const size_t rowBytes = size_t(width) * E;
    if (!stream) {
        if (rowBytes == stride) {
            planes.template span<false>(0, stride * size_t(height));
        } else {
            for (int32_t y = 0; y < height; ++y)
                planes.template span<false>(size_t(y) * stride, size_t(y) * stride + rowBytes);
        }
        return true;
    }
    // Rows of 64 elements leave no gap, so the whole piece becomes one long row.
    const int32_t rows = rowBytes == stride ? 1 : height;
    const size_t bytes = rowBytes == stride ? stride * size_t(height) : rowBytes;
    for (int32_t y = 0; y < rows; ++y) {
        const size_t row = size_t(y) * stride;
        const size_t head = y == 0 ? std::min(bytes, kCachedEnd * E) : 0;
        // A 64 x 64 u8 piece has 4096 bytes: 0 to 64 and 4032 to 4096 take ordinary stores, the
        // rest streams. The maximum with head keeps a short piece from being written twice: with
        // 64 bytes, head and tail are both 64.
        const size_t tail = y == rows - 1 ? std::max(head, bytes - std::min(bytes, kCachedEnd * E)) : bytes;
        planes.template span<false>(row, row + head);
        planes.template span<true>(row + head, row + tail);
        planes.template span<false>(row + tail, row + bytes);
    }
    // Streamed stores are weakly ordered; the fence puts them ahead of whatever later store hands
    // the tile on.
    _mm_sfence();
    return true;
}

} // namespace

bool invertWalkAvx2(const ISize& dims, uint8_t* dst, const uint8_t* src)
{
    return walk<InvertU8, 1, 1>(dims, dst, src, nullptr);
}
bool invertWalkAvx2(const ISize& dims, uint16_t* dst, const uint16_t* src)
{
    return walk<InvertU16, 1, 2>(dims, dst, src, nullptr);
}
bool invertWalkAvx2(const ISize& dims, float* dst, const float* src)
{
    return walk<InvertFloat, 1, 4>(dims, dst, src, nullptr);
}
bool minWalkAvx2(const ISize& dims, uint8_t* dst, const uint8_t* a, const uint8_t* b)
{
    return walk<MinU8, 2, 1>(dims, dst, a, b);
}
bool minWalkAvx2(const ISize& dims, uint16_t* dst, const uint16_t* a, const uint16_t* b)
{
    return walk<MinU16, 2, 2>(dims, dst, a, b);
}
bool minWalkAvx2(const ISize& dims, float* dst, const float* a, const float* b)
{
    return walk<MinFloat, 2, 4>(dims, dst, a, b);
}

#else

// Without SSE2 every walk declines, which still gives the header's inline wrappers something to
// link to.
bool invertWalkAvx2(const ISize&, uint8_t*, const uint8_t*)
{
    return false;
}
bool invertWalkAvx2(const ISize&, uint16_t*, const uint16_t*)
{
    return false;
}
bool invertWalkAvx2(const ISize&, float*, const float*)
{
    return false;
}
bool minWalkAvx2(const ISize&, uint8_t*, const uint8_t*, const uint8_t*)
{
    return false;
}
bool minWalkAvx2(const ISize&, uint16_t*, const uint16_t*, const uint16_t*)
{
    return false;
}
bool minWalkAvx2(const ISize&, float*, const float*, const float*)
{
    return false;
}

#endif

} // namespace Zenfa::DataStorage::Simd
