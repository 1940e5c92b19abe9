#pragma once
// Colour conversion and packing of decoded JPEG pixels, four at a time. The scalar forms are the
// definition; the SSE2 forms compute every lane with the same operations in the same order (no
// product is fused into a sum), so both give the same samples for every input, NaN included.
//
// A sample is value + offset, raised to 0 (NaN gives 0), truncated toward zero and limited to the
// largest sample value. Three components: with the transform, R = Y + 1.402 Cr,
// G = Y - 0.34414 Cb - 0.71414 Cr, B = Y + 1.772 Cb; without, the components as they are. Four
// components as YCCK: C, M, Y are the largest value minus R, G, B, and K passes unchanged.

#include <emmintrin.h>

#include <cstdint>

namespace Zenfa::Document::FileFormat::Codecs::JpegPixels {

// Lane i of v in all four lanes.
template <int i> inline __m128 Lane(__m128 v)
{
    return _mm_shuffle_ps(v, v, _MM_SHUFFLE(i, i, i, i));
}

// term(value x in all four lanes, x) for x = 0 to 7, in order, over the eight values of a row held
// as left (0 to 3) and right (4 to 7): the terms of a transform's sums, always added in one order.
template <class Term> inline void ForEachOfEight(__m128 left, __m128 right, Term&& term)
{
    term(Lane<0>(left), 0);
    term(Lane<1>(left), 1);
    term(Lane<2>(left), 2);
    term(Lane<3>(left), 3);
    term(Lane<0>(right), 4);
    term(Lane<1>(right), 5);
    term(Lane<2>(right), 6);
    term(Lane<3>(right), 7);
}

inline uint32_t ConvertSample(float value, float offset, uint32_t maxValue)
{
    const float s = value + offset;
    if (!(s > 0.0f))
        return 0;
    if (s >= float(maxValue))
        return maxValue;
    return uint32_t(s);
}

inline void ConvertThreeScalar(const float* y, const float* cb, const float* cr, bool transform, float offset,
                               uint32_t maxValue, uint32_t out[12])
{
    for (int l = 0; l < 4; ++l) {
        float r = y[l], g = cb[l], b = cr[l];
        if (transform) {
            r = y[l] + 1.402f * cr[l];
            g = y[l] - 0.34414f * cb[l] - 0.71414f * cr[l];
            b = y[l] + 1.772f * cb[l];
        }
        out[3 * l] = ConvertSample(r, offset, maxValue);
        out[3 * l + 1] = ConvertSample(g, offset, maxValue);
        out[3 * l + 2] = ConvertSample(b, offset, maxValue);
    }
}

inline void ConvertFourScalar(const float* y, const float* cb, const float* cr, const float* k, bool ycck,
                              float offset, uint32_t maxValue, uint32_t out[16])
{
    for (int l = 0; l < 4; ++l) {
        uint32_t* px = out + 4 * l;
        if (ycck) {
            px[0] = maxValue - ConvertSample(y[l] + 1.402f * cr[l], offset, maxValue);
            px[1] = maxValue - ConvertSample(y[l] - 0.34414f * cb[l] - 0.71414f * cr[l], offset, maxValue);
            px[2] = maxValue - ConvertSample(y[l] + 1.772f * cb[l], offset, maxValue);
        } else {
            px[0] = ConvertSample(y[l], offset, maxValue);
            px[1] = ConvertSample(cb[l], offset, maxValue);
            px[2] = ConvertSample(cr[l], offset, maxValue);
        }
        px[3] = ConvertSample(k[l], offset, maxValue);
    }
}

// The level shift and limits of one precision, as vectors.
struct SampleRange {
    __m128 offset;
    __m128 top;
    __m128i maxValue;

    SampleRange(float offsetValue, uint32_t max)
        : offset(_mm_set1_ps(offsetValue)), top(_mm_set1_ps(float(max))), maxValue(_mm_set1_epi32(int(max)))
    {
    }
};

// MAXPS gives its second operand when the first is NaN, so NaN becomes 0 as in ConvertSample;
// everything at or above the top becomes the top, which truncates to itself.
inline __m128i ConvertSse2(__m128 value, const SampleRange& range)
{
    const __m128 s = _mm_min_ps(_mm_max_ps(_mm_add_ps(value, range.offset), _mm_setzero_ps()), range.top);
    return _mm_cvttps_epi32(s);
}

inline void ConvertThreeSse2(__m128 y, __m128 cb, __m128 cr, bool transform, const SampleRange& range,
                             __m128i& r, __m128i& g, __m128i& b)
{
    if (transform) {
        const __m128 rf = _mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(1.402f), cr));
        const __m128 gf = _mm_sub_ps(_mm_sub_ps(y, _mm_mul_ps(_mm_set1_ps(0.34414f), cb)),
                                     _mm_mul_ps(_mm_set1_ps(0.71414f), cr));
        const __m128 bf = _mm_add_ps(y, _mm_mul_ps(_mm_set1_ps(1.772f), cb));
        r = ConvertSse2(rf, range);
        g = ConvertSse2(gf, range);
        b = ConvertSse2(bf, range);
    } else {
        r = ConvertSse2(y, range);
        g = ConvertSse2(cb, range);
        b = ConvertSse2(cr, range);
    }
}

inline void ConvertFourSse2(__m128 y, __m128 cb, __m128 cr, __m128 k, bool ycck, const SampleRange& range,
                            __m128i& c, __m128i& m, __m128i& ye, __m128i& black)
{
    if (ycck) {
        ConvertThreeSse2(y, cb, cr, true, range, c, m, ye);
        c = _mm_sub_epi32(range.maxValue, c);
        m = _mm_sub_epi32(range.maxValue, m);
        ye = _mm_sub_epi32(range.maxValue, ye);
    } else {
        ConvertThreeSse2(y, cb, cr, false, range, c, m, ye);
    }
    black = ConvertSse2(k, range);
}

// Four lanes holding three bytes each (bits 0 to 23, the first byte lowest) closed up into the
// low 12 bytes: the lanes are closed up pairwise, then the pairs joined.
inline __m128i CloseUpTriples(__m128i px)
{
    // Within each 64-bit half: lane 2i in bytes 0-2, lane 2i + 1 moved down to bytes 3-5.
    const __m128i even = _mm_and_si128(px, _mm_set_epi32(0, 0x00FFFFFF, 0, 0x00FFFFFF));
    const __m128i odd = _mm_srli_epi64(_mm_and_si128(px, _mm_set_epi32(0x00FFFFFF, 0, 0x00FFFFFF, 0)), 8);
    const __m128i pairs = _mm_or_si128(even, odd);
    // Bytes 0-5 and 8-13 hold the pairs; bring the second pair to bytes 6-11.
    const __m128i low = _mm_and_si128(pairs, _mm_set_epi32(0, 0, 0x0000FFFF, -1));
    return _mm_or_si128(low, _mm_slli_si128(_mm_srli_si128(pairs, 8), 6));
}

inline void StoreTwelveBytes(__m128i bytes, uint8_t* out)
{
    _mm_storel_epi64(reinterpret_cast<__m128i*>(out), bytes);
    const int32_t tail = _mm_cvtsi128_si32(_mm_srli_si128(bytes, 8));
    __builtin_memcpy(out + 8, &tail, 4);
}

// Four pixels of three samples below 256 as 12 bytes R0 G0 B0 R1 ...
inline void StoreThreeBytes(__m128i r, __m128i g, __m128i b, uint8_t* out)
{
    StoreTwelveBytes(
        CloseUpTriples(_mm_or_si128(r, _mm_or_si128(_mm_slli_epi32(g, 8), _mm_slli_epi32(b, 16)))), out);
}

// Four pixels of four samples below 256 as 16 bytes C0 M0 Y0 K0 C1 ...
inline void StoreFourBytes(__m128i c, __m128i m, __m128i y, __m128i k, uint8_t* out)
{
    const __m128i px = _mm_or_si128(_mm_or_si128(c, _mm_slli_epi32(m, 8)),
                                    _mm_or_si128(_mm_slli_epi32(y, 16), _mm_slli_epi32(k, 24)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), px);
}

// Pairs (a, b) of 12-bit values, per lane: the 24-bit word a << 12 | b with its three bytes in
// the order they are stored (a >> 4 first).
inline __m128i PairWords(__m128i a, __m128i b)
{
    const __m128i w = _mm_or_si128(_mm_slli_epi32(a, 12), b);
    const __m128i byte = _mm_set1_epi32(0xFF);
    return _mm_or_si128(
        _mm_or_si128(_mm_and_si128(_mm_srli_epi32(w, 16), byte), _mm_and_si128(w, _mm_set1_epi32(0xFF00))),
        _mm_slli_epi32(_mm_and_si128(w, byte), 16));
}

// Four pixels of three 12-bit samples as 18 bytes: the pairs (R0, G0), (B0, R1), (G1, B1),
// (R2, G2), (B2, R3), (G3, B3), three bytes each.
inline void StoreThreeTwelveBit(__m128i r, __m128i g, __m128i b, uint8_t* out)
{
    const __m128i rg = PairWords(r, g);
    const __m128i br = PairWords(b, _mm_srli_si128(r, 4)); // B0 R1, B1 R2, B2 R3
    const __m128i gb = PairWords(g, b);
    const __m128i gbOdd = _mm_shuffle_epi32(gb, _MM_SHUFFLE(3, 1, 3, 1)); // G1 B1, G3 B3
    const __m128i first = _mm_unpacklo_epi64(_mm_unpacklo_epi32(rg, br), gbOdd);
    const __m128i second = _mm_unpacklo_epi64(_mm_unpackhi_epi32(rg, br), _mm_srli_si128(gbOdd, 4));
    alignas(16) uint8_t bytes[16];
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), CloseUpTriples(first));
    __builtin_memcpy(out, bytes, 9);
    _mm_store_si128(reinterpret_cast<__m128i*>(bytes), CloseUpTriples(second));
    __builtin_memcpy(out + 9, bytes, 9);
}

// Four pixels of four 12-bit samples as 24 bytes: the pairs (C, M) and (Y, K) of each pixel.
inline void StoreFourTwelveBit(__m128i c, __m128i m, __m128i y, __m128i k, uint8_t* out)
{
    const __m128i cm = PairWords(c, m);
    const __m128i yk = PairWords(y, k);
    StoreTwelveBytes(CloseUpTriples(_mm_unpacklo_epi32(cm, yk)), out);
    StoreTwelveBytes(CloseUpTriples(_mm_unpackhi_epi32(cm, yk)), out + 12);
}

// The values themselves, interleaved per pixel (N samples of lane 0, then of lane 1, ...), for
// comparison with the scalar form.
template <int N> inline void InterleaveValues(const __m128i (&samples)[N], uint32_t out[4 * N])
{
    alignas(16) uint32_t lanes[N][4];
    for (int s = 0; s < N; ++s)
        _mm_store_si128(reinterpret_cast<__m128i*>(lanes[s]), samples[s]);
    for (int l = 0; l < 4; ++l)
        for (int s = 0; s < N; ++s)
            out[N * l + s] = lanes[s][l];
}

// Pairs (a, b) of 12-bit values as the three bytes a >> 4, (a & 0x0F) << 4 | b >> 8, b & 0xFF.
inline void Pack12(const uint32_t* values, int count, uint8_t* out)
{
    for (int i = 0; i + 1 < count; i += 2) {
        const uint32_t a = values[i];
        const uint32_t b = values[i + 1];
        *out++ = uint8_t(a >> 4);
        *out++ = uint8_t(((a & 0x0F) << 4) | (b >> 8));
        *out++ = uint8_t(b & 0xFF);
    }
}

} // namespace Zenfa::Document::FileFormat::Codecs::JpegPixels
