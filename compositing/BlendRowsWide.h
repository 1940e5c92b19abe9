#pragma once
// The all-8-bit source-over members' wide road. Included by compositing/Blend*Rows_u8.cpp in place of
// compositing/BlendRowsSse.h, and by whatever else instantiates their members.

#include "compositing/BlendRowsSse.h"
#include "pixels/DataConvert.h"

#include <immintrin.h>

#if defined(__SSE2__)

namespace Zenfa::DataStorage::Simd::BlendRowsBody {

// The wide road: where the processor offers AVX2, the 8-bit road of blendBlock8 runs on 32 elements
// a step, lane for lane the same operations in the same order, so it stores the same bytes; a
// 16-element half with a covered lane near a half goes to the block step's float road. Functions carry
// their own target so that the rest of the program keeps the SSE2 baseline. The 256-bit unpacks
// and packs work within each 128-bit half, so every value below is in that half-wise order, and
// the packs at the end restore the elements' own order.
#define VF_BLEND_AVX2 __attribute__((target("avx2")))
// A step is inlined into the walk: a call would also clear the upper register halves each time.
#define VF_BLEND_AVX2_STEP __attribute__((target("avx2"), always_inline)) inline

inline bool wideRowsUsable()
{
    return processorHasAvx2() && !sse2BlendRowsForcedFlag.load(std::memory_order_relaxed);
}

struct Wide {
    __m256 v[4];
};

VF_BLEND_AVX2 inline __m256i loadWide(const uint8_t* p)
{
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
}

VF_BLEND_AVX2 inline __m256i widenHalf16(__m256i x, int g)
{
    return (g & 1) ? _mm256_unpackhi_epi16(x, _mm256_setzero_si256())
                   : _mm256_unpacklo_epi16(x, _mm256_setzero_si256());
}

// loadUnit of 32 bytes: the integers times the float nearest 1/255.
VF_BLEND_AVX2 inline Wide unitWide(__m256i x)
{
    const __m256i zero = _mm256_setzero_si256();
    const __m256 k = _mm256_castsi256_ps(_mm256_set1_epi32(0x3B808081));
    const __m256i w[2] = {_mm256_unpacklo_epi8(x, zero), _mm256_unpackhi_epi8(x, zero)};
    Wide r;
    for (int g = 0; g < 4; ++g)
        r.v[g] = _mm256_mul_ps(_mm256_cvtepi32_ps(widenHalf16(w[g / 2], g)), k);
    return r;
}

// integerWeights8 of 32 alpha pairs.
VF_BLEND_AVX2 inline Wide integerWeightsWide(__m256i a1, __m256i a2)
{
    const __m256i zero = _mm256_setzero_si256(), full = _mm256_set1_epi16(255);
    Wide w;
    for (int h = 0; h < 2; ++h) {
        const __m256i a = h ? _mm256_unpackhi_epi8(a1, zero) : _mm256_unpacklo_epi8(a1, zero);
        const __m256i b = h ? _mm256_unpackhi_epi8(a2, zero) : _mm256_unpacklo_epi8(a2, zero);
        const __m256i den =
            _mm256_sub_epi16(_mm256_set1_epi16(short(65025)),
                             _mm256_mullo_epi16(_mm256_sub_epi16(full, a), _mm256_sub_epi16(full, b)));
        const __m256i num = _mm256_sub_epi16(_mm256_slli_epi16(b, 8), b);
        for (int q = 0; q < 2; ++q)
            w.v[2 * h + q] = _mm256_div_ps(_mm256_cvtepi32_ps(widenHalf16(num, q)),
                                           _mm256_cvtepi32_ps(widenHalf16(den, q)));
    }
    return w;
}

// blendBlock8 of 32 elements; none holds all ones in the bytes of the lanes without coverage.
// Returns the 16-element halves left to the float road, bit 0 the first: a half with a covered
// lane near a half is not stored.
VF_BLEND_AVX2_STEP int blendWide8(uint8_t* dst, __m256i backdrop, const uint8_t* x2, const Wide& weight,
                                  __m256i none, bool anyNone)
{
    const __m256i zeroI = _mm256_setzero_si256();
    const __m256i cs = loadWide(x2);
    const __m256i cb[2] = {_mm256_unpacklo_epi8(backdrop, zeroI), _mm256_unpackhi_epi8(backdrop, zeroI)};
    const __m256i diff[2] = {_mm256_sub_epi16(_mm256_unpacklo_epi8(cs, zeroI), cb[0]),
                             _mm256_sub_epi16(_mm256_unpackhi_epi8(cs, zeroI), cb[1])};
    const __m256 magnitude = _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF));
    const __m256 nearHalf = _mm256_set1_ps(0.5f - kHalfBand);
    __m256i steps[4];
    __m256 near = _mm256_setzero_ps();
    for (int g = 0; g < 4; ++g) {
        const __m256i d = diff[g / 2];
        const __m256i d32 =
            _mm256_srai_epi32((g & 1) ? _mm256_unpackhi_epi16(d, d) : _mm256_unpacklo_epi16(d, d), 16);
        const __m256 t = _mm256_mul_ps(_mm256_cvtepi32_ps(d32), weight.v[g]);
        steps[g] = _mm256_cvtps_epi32(t);
        const __m256 off = _mm256_and_ps(_mm256_sub_ps(t, _mm256_cvtepi32_ps(steps[g])), magnitude);
        near = _mm256_or_ps(near, _mm256_cmp_ps(off, nearHalf, _CMP_GT_OS));
    }
    // Bits 0-3 come from the lanes of the first 16 elements, bits 4-7 from the second 16.
    const int nearLanes = _mm256_movemask_ps(near);
    const int left = (nearLanes & 0x0F ? 1 : 0) | (nearLanes & 0xF0 ? 2 : 0);
    if (left == 3)
        return left;
    const __m256i lo = _mm256_add_epi16(_mm256_packs_epi32(steps[0], steps[1]), cb[0]);
    const __m256i hi = _mm256_add_epi16(_mm256_packs_epi32(steps[2], steps[3]), cb[1]);
    __m256i out = _mm256_packus_epi16(lo, hi);
    if (anyNone)
        out = _mm256_blendv_epi8(out, backdrop, none);
    if (left == 0)
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst), out);
    else if (left == 1)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 16), _mm256_extracti128_si256(out, 1));
    else
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst), _mm256_castsi256_si128(out));
    return left;
}

// The per-pixel part of a step of 32 elements at offset i, the same for every colour plane over
// the two alpha planes: the lanes without coverage (none, bits 1 per such lane) and, unless no lane
// has any, the weights As / Ao.
struct WideCoverage {
    Wide weight;
    __m256i none;
    uint32_t bits;
};

VF_BLEND_AVX2_STEP void coverageWide(WideCoverage& c, const uint8_t* a1, const PlaneAlpha<TypeU8>& alpha,
                                     size_t i)
{
    const __m256i a = loadWide(a1 + i), b = loadWide(alpha.a2 + i);
    c.none = _mm256_cmpeq_epi8(_mm256_or_si256(a, b), _mm256_setzero_si256());
    c.bits = uint32_t(_mm256_movemask_epi8(c.none));
    if (c.bits != 0xFFFFFFFFu)
        c.weight = integerWeightsWide(a, b);
}

// floatTo8 of 32 values in the half-wise order: x x 255 rounded with ties to even
// (roundHalfEvenIndefinite's rule in each lane), saturated to 16 bits, its low byte.
VF_BLEND_AVX2_STEP __m256i floatTo8Wide(const Wide& x)
{
    const __m256 scale = _mm256_set1_ps(255.0f);
    const __m256i lowByte = _mm256_set1_epi16(0xFF);
    __m256i w[4];
    for (int g = 0; g < 4; ++g)
        w[g] = _mm256_cvtps_epi32(_mm256_mul_ps(x.v[g], scale));
    return _mm256_packus_epi16(_mm256_and_si256(_mm256_packs_epi32(w[0], w[1]), lowByte),
                               _mm256_and_si256(_mm256_packs_epi32(w[2], w[3]), lowByte));
}

// With unionBytes, the 32 bytes of Ao as the alpha step's rows store them (their union of Ab and
// As in the same order of operations) go there too.
template <class Alpha>
VF_BLEND_AVX2_STEP void coverageWide(WideCoverage& c, const uint8_t* a1, const Alpha& alpha, size_t i,
                                     __m256i* unionBytes = nullptr)
{
    const Wide ab = unitWide(loadWide(a1 + i));
    Wide as;
    if constexpr (std::is_same_v<Alpha, ConstantAlpha>) {
        const __m256 k = _mm256_set_m128(alpha.as, alpha.as);
        for (int g = 0; g < 4; ++g)
            as.v[g] = k;
    } else {
        const __m256 opacity = _mm256_set_m128(alpha.opacity, alpha.opacity);
        as = unitWide(loadWide(alpha.a2 + i));
        for (int g = 0; g < 4; ++g)
            as.v[g] = _mm256_mul_ps(as.v[g], opacity);
    }
    Wide ao;
    __m256i zero32[4];
    for (int g = 0; g < 4; ++g) {
        ao.v[g] = _mm256_sub_ps(_mm256_add_ps(ab.v[g], as.v[g]), _mm256_mul_ps(ab.v[g], as.v[g]));
        zero32[g] = _mm256_castps_si256(_mm256_cmp_ps(ao.v[g], _mm256_setzero_ps(), _CMP_EQ_OQ));
    }
    c.none = _mm256_packs_epi16(_mm256_packs_epi32(zero32[0], zero32[1]),
                                _mm256_packs_epi32(zero32[2], zero32[3]));
    c.bits = uint32_t(_mm256_movemask_epi8(c.none));
    if (unionBytes)
        *unionBytes = floatTo8Wide(ao);
    if (c.bits != 0xFFFFFFFFu)
        for (int g = 0; g < 4; ++g)
            c.weight.v[g] = _mm256_div_ps(as.v[g], ao.v[g]);
}

// One colour plane's step of 32 elements at offset i under its coverage; returns the halves left to
// the float road, as blendWide8.
VF_BLEND_AVX2_STEP int blendCoveredWide(uint8_t* dst, const uint8_t* x1, const uint8_t* x2,
                                        const WideCoverage& c, size_t i)
{
    const __m256i backdrop = loadWide(x1 + i);
    if (c.bits == 0xFFFFFFFFu) {
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), backdrop);
        return 0;
    }
    return blendWide8(dst + i, backdrop, x2 + i, c.weight, c.none, c.bits != 0);
}

// One step of 32 elements at offset i; returns the halves left to the float road, as blendWide8.
template <class Alpha>
VF_BLEND_AVX2_STEP int blendStepWide(uint8_t* dst, const uint8_t* x1, const uint8_t* a1, const uint8_t* x2,
                                     const Alpha& alpha, size_t i)
{
    WideCoverage c;
    coverageWide(c, a1, alpha, i);
    return blendCoveredWide(dst, x1, x2, c, i);
}

// The walk of blockLoop in steps of 32, the last 16 elements of a row whose width is an odd
// multiple of 16 by the block step. A half left over goes straight to the float road: the block's
// own 8-bit road would find the same lane near a half. Every store of an 8-bit destination is an ordinary
// one.
template <class Alpha, class Step>
VF_BLEND_AVX2 void blendPieceWide(const ISize& dims, uint8_t* dst, const uint8_t* x1, const uint8_t* a1,
                                  const uint8_t* x2, const Alpha& alpha, const Step& step)
{
    const int32_t width = dims.width, height = dims.height;
    if (width <= 0 || height <= 0)
        return;
    for (int32_t y = 0; y < height; ++y) {
        const size_t row = size_t(y) * 64;
        int32_t x = 0;
        for (; x + 32 <= width; x += 32) {
            const size_t i = row + size_t(x);
            const int left = blendStepWide(dst, x1, a1, x2, alpha, i);
            if (left & 1)
                step(i, std::false_type(), false);
            if (left & 2)
                step(i + 16, std::false_type(), false);
        }
        if (x < width)
            step(row + size_t(x), std::false_type());
    }
}

#undef VF_BLEND_AVX2_STEP
#undef VF_BLEND_AVX2

} // namespace Zenfa::DataStorage::Simd::BlendRowsBody

#endif
