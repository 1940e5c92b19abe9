/*
 * Turns colour pixels into gray by six colour weights and can tint the result with one hue and
 * saturation. Process copies alpha where needed and picks the element type; processTyped turns the
 * parameters into a kernel, and run checks the channels and walks the rectangles with it. Untinted
 * 8-bit runs go through AVX2 or SSE2 blocks with a scalar tail, other cases pixel by pixel. The
 * routes must keep the same arithmetic in the same order, or the output would depend on the
 * processor and on where a run begins.
 */
#include "document/adjustments/Adjustment_BlackAndWhite.h"

#include "document/adjustments/ProcessingBrightnessContrast.h"
#include "document/adjustments/SrgbProfile.h"
#include "document/adjustments/TableRows.h"
#include "document/adjustments/TileWalk.h"
#include "frame/ProgressData.h"
#include "frame/RoundHalfAway.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"
#include "pixels/ElementCode.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"

#include <algorithm>
#include <cmath>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

using namespace DataStorage;

// The weights are stored by index in their MixerParams order, not in hue order. Widening a float
// to double loses nothing.
void Adjustment_BlackAndWhite::sParams::Save(SettingsGroupRW& group) const
{
    group.setValue(QStringLiteral("Coloration"), double(Coloration));
    group.setValue(QStringLiteral("Hue"), double(Hue));
    group.setValue(QStringLiteral("Saturation"), double(Saturation));
    SettingsArrayRW mixer(group, QStringLiteral("MixerParams"), 6);
    for (int i = 0; i < 6; ++i) {
        mixer.setArrayIndex(i);
        mixer.setValue(QStringLiteral("V"), double(MixerParams[std::size_t(i)]));
    }
}

// A missing value reads as 0. Entries past the sixth are ignored, and a shorter array leaves the
// remaining weights as they were: with four stored entries, weights 4 and 5 keep their old values.
void Adjustment_BlackAndWhite::sParams::Load(const SettingsGroupRO& group)
{
    Coloration = float(group.value(QStringLiteral("Coloration"), 0.0).toDouble());
    Hue = float(group.value(QStringLiteral("Hue"), 0.0).toDouble());
    Saturation = float(group.value(QStringLiteral("Saturation"), 0.0).toDouble());
    SettingsArrayRO mixer(group, QStringLiteral("MixerParams"));
    const int n = std::min(mixer.size(), 6);
    for (int i = 0; i < n; ++i) {
        mixer.setArrayIndex(i);
        MixerParams[std::size_t(i)] = float(mixer.value(QStringLiteral("V"), 0.0).toDouble());
    }
}

bool Adjustment_BlackAndWhite::sParams::operator==(const sParams& o) const
{
    return MixerParams == o.MixerParams && Hue == o.Hue && Saturation == o.Saturation &&
           Coloration == o.Coloration;
}

Adjustment_BlackAndWhite::~Adjustment_BlackAndWhite() = default;

Adjustment_BlackAndWhite* Adjustment_BlackAndWhite::Clone() const
{
    return new Adjustment_BlackAndWhite(*this);
}

void Adjustment_BlackAndWhite::ProcessingFormat(ChannelSet& channels, int&,
                                                Zenfa::CMM::cProfile::ptr_t& profile) const
{
    // When the colour part is not exactly RGB the whole set is replaced, so bits outside the
    // colour part are dropped too; a set that already has RGB keeps its extra bits.
    if ((channels & ColorChannelsSet) != RgbSet)
        channels = RgbSet;
    profile = builtInRgbProfile();
}

// Reorders the weights by position on the hue circle: red, yellow, green, cyan, blue, magenta and
// red again, at 0 to 6 as hueSextant counts. The stored order is therefore red, green, blue, cyan,
// magenta, yellow. The repeated red lets the sextant from 5 to 6 blend without a wrapped index.
std::array<float, 7> Adjustment_BlackAndWhite::weightTable(const sParams& p)
{
    const auto& m = p.MixerParams;
    return {m[0], m[5], m[1], m[3], m[2], m[4], m[0]};
}

// Gives the hue as a position from 0 to 6; d is max minus min and must not be zero. The largest
// component sets the base, 0 for red, 2 for green, 4 for blue, and the other two move it by at
// most 1. Pixel (200, 100, 50) has d = 150, tg = 3.67 and tb = 4, so h = 0.33.
float Adjustment_BlackAndWhite::hueSextant(float r, float g, float b, float max, float d)
{
    const float tg = (max - g) / d + 3.0f;
    const float tb = (max - b) / d + 3.0f;
    float h;
    if (max == r)
        h = tb - tg;
    else if (max == g)
        h = ((max - r) / d + 3.0f) + 2.0f - tb;
    else
        h = (tg + 4.0f) - ((max - r) / d + 3.0f);
    // With red largest and blue above green, h is negative and moves round the circle: (200, 50,
    // 100) gives -0.33, then 5.67. A tiny negative float hue can round to exactly 6 here, so
    // callers must accept 6.
    if (h < 0.0f)
        h += 6.0f;
    else if (h > 6.0f)
        h -= 6.0f;
    // Infinite or NaN components leave a hue outside the circle: it takes the first sextant.
    return h >= 0.0f && h <= 6.0f ? h : 0.0f;
}

namespace {

// Brings a result into the element's range. The input may lie outside it, since nothing here
// limits the weights. A float NaN fails both comparisons and stays NaN.
template <class T> T outOf(float v)
{
    if constexpr (std::is_same_v<T, float>) {
        return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
    } else {
        // Limited to the element's range, so that huge and NaN results stay defined (NaN gives 0).
        return roundHalfAway<T>(v);
    }
}

template <class T> struct BlackAndWhiteProcessing {
    std::array<float, 7> W;
    float hue;
    float saturation;
    bool tint;

    // Gray is min plus d times a weight blended between the two ends of the pixel's sextant. With
    // (200, 100, 50), W[0] = 0.4 and W[1] = 0.6, the ends are 110 and 140 and the result is 110 +
    // 30 / 3 = 120. The inputs are read before anything is written, so output and input may be the
    // same.
    void pixel(T* const* o, const T* const* s, std::size_t i) const
    {
        constexpr bool isFloat = std::is_same_v<T, float>;
        constexpr float F = isFloat ? 1.0f : std::is_same_v<T, std::uint8_t> ? 255.0f : 65535.0f;
        const float r = float(s[0][i]), g = float(s[1][i]), b = float(s[2][i]);
        const float mx = std::max(r, std::max(g, b));
        const float mn = std::min(r, std::min(g, b));
        const float d = mx - mn;
        float h = 0.0f;
        // Equal components have no hue; the test avoids a division by zero. With d = 0 both ends
        // equal min, so a neutral gray keeps its value whatever the finite weights are.
        if (isFloat ? d > 0.0f : d >= 1.0f)
            h = Adjustment_BlackAndWhite::hueSextant(r, g, b, mx, d);
        const int k = int(h);
        const float f = h - float(k);
        float gray;
        // h is exactly 6 here and W has no entry 7, so the last weight is used alone.
        if (k >= 6) {
            gray = W[6] * d + mn;
        } else {
            const float a0 = W[std::size_t(k)] * d + mn;
            const float a1 = d * W[std::size_t(k) + 1] + mn;
            gray = (a1 - a0) * f + a0;
        }
        if (!tint) {
            const T v = outOf<T>(gray);
            o[0][i] = v;
            o[1][i] = v;
            o[2][i] = v;
            return;
        }
        const float L = gray / F;
        const float S = saturation;
        // HSL to RGB: for S from 0 to 1, q and p are the highest and lowest component, equally far
        // from L. An 8-bit gray of 102 gives L = 0.4; with S = 0.5, q is 0.6 and p is 0.2, and hue
        // 0 yields (153, 51, 51).
        const float q = L < 0.5f ? (S + 1.0f) * L : (L + S) - S * L;
        const float p = 2.0f * L - q;
        const float third = 1.0f / 3.0f;
        const float ts[3] = {hue + third, hue, hue - third};
        for (int c = 0; c < 3; ++c) {
            float t = ts[c];
            // One step is enough while hue lies in 0..1, since the offsets of a third keep t
            // between -1/3 and 4/3.
            if (t < 0.0f)
                t += 1.0f;
            if (t > 1.0f)
                t -= 1.0f;
            float v;
            if (t < 1.0f / 6.0f)
                v = p + ((q - p) * 6.0f) * t;
            else if (t < 0.5f)
                v = q;
            else if (t < 2.0f / 3.0f)
                v = p + (q - p) * (4.0f - 6.0f * t);
            else
                v = p;
            o[c][i] = outOf<T>(v * F);
        }
    }
};

#if defined(__SSE2__)
// Four lanes of the untinted 8-bit gray value, with the scalar pixel's operations in its order:
// the hue sextant of each lane's branch, the truncated sextant and its fraction, the two weighted
// ends and their blend, then the rounding half away from zero with the clamps (NaN gives 0).
// weights holds the seven weights and a copy of the last, so that the second weight of the last
// sextant stays inside it; that sextant takes its first end alone, as the scalar pixel does.
inline __m128i grayLanes8(__m128 r, __m128 g, __m128 b, const float* weights)
{
    const __m128 three = _mm_set1_ps(3.0f), six = _mm_set1_ps(6.0f), zero = _mm_setzero_ps();
    const __m128 mx = _mm_max_ps(r, _mm_max_ps(g, b));
    const __m128 mn = _mm_min_ps(r, _mm_min_ps(g, b));
    const __m128 d = _mm_sub_ps(mx, mn);
    // A lane with equal components divides 0 by 0 here and carries a NaN hue as far as the
    // onCircle mask.
    const __m128 tg = _mm_add_ps(_mm_div_ps(_mm_sub_ps(mx, g), d), three);
    const __m128 tb = _mm_add_ps(_mm_div_ps(_mm_sub_ps(mx, b), d), three);
    const __m128 tr = _mm_add_ps(_mm_div_ps(_mm_sub_ps(mx, r), d), three);
    const __m128 hr = _mm_sub_ps(tb, tg);
    const __m128 hg = _mm_sub_ps(_mm_add_ps(tr, _mm_set1_ps(2.0f)), tb);
    const __m128 hb = _mm_sub_ps(_mm_add_ps(tg, _mm_set1_ps(4.0f)), tr);
    const __m128 isR = _mm_cmpeq_ps(mx, r), isG = _mm_cmpeq_ps(mx, g);
    __m128 h = _mm_or_ps(_mm_and_ps(isG, hg), _mm_andnot_ps(isG, hb));
    // Red is selected last and so wins a tie, then green, as in the branches of hueSextant.
    h = _mm_or_ps(_mm_and_ps(isR, hr), _mm_andnot_ps(isR, h));
    const __m128 below = _mm_cmplt_ps(h, zero), over = _mm_cmpgt_ps(h, six);
    h = _mm_or_ps(
        _mm_and_ps(below, _mm_add_ps(h, six)),
        _mm_andnot_ps(below, _mm_or_ps(_mm_and_ps(over, _mm_sub_ps(h, six)), _mm_andnot_ps(over, h))));
    const __m128 onCircle = _mm_and_ps(_mm_cmpge_ps(h, zero), _mm_cmple_ps(h, six));
    // Comparisons with NaN are false, so this clears such lanes to 0 before the conversion to
    // integer, and k stays within 0..6 as a table index.
    h = _mm_and_ps(_mm_and_ps(onCircle, _mm_cmpge_ps(d, _mm_set1_ps(1.0f))), h);
    const __m128i k = _mm_cvttps_epi32(h);
    const __m128 f = _mm_sub_ps(h, _mm_cvtepi32_ps(k));
    alignas(16) std::int32_t ks[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(ks), k);
    const __m128 w0 = _mm_setr_ps(weights[ks[0]], weights[ks[1]], weights[ks[2]], weights[ks[3]]);
    const __m128 w1 =
        _mm_setr_ps(weights[ks[0] + 1], weights[ks[1] + 1], weights[ks[2] + 1], weights[ks[3] + 1]);
    const __m128 a0 = _mm_add_ps(_mm_mul_ps(w0, d), mn);
    const __m128 a1 = _mm_add_ps(_mm_mul_ps(d, w1), mn);
    const __m128 blended = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(a1, a0), f), a0);
    const __m128 last = _mm_castsi128_ps(_mm_cmpgt_epi32(k, _mm_set1_epi32(5)));
    const __m128 gray = _mm_or_ps(_mm_and_ps(last, a0), _mm_andnot_ps(last, blended));
    // The operand order matters: _mm_max_ps returns its second operand when either is NaN, so zero
    // must stand second. Within 0..255, adding 0.5 and truncating rounds halves up: 119.5 gives
    // 120.
    const __m128 clamped = _mm_min_ps(_mm_max_ps(gray, zero), _mm_set1_ps(255.0f));
    return _mm_cvttps_epi32(_mm_add_ps(clamped, _mm_set1_ps(0.5f)));
}

// Lets the marked functions use AVX2 whatever the rest of the file is built for, so they may be
// called only after a processor check. The attribute does not itself enable FMA, which would round
// a multiply and add once instead of twice.
#define VF_GRAY_AVX2 __attribute__((target("avx2")))

VF_GRAY_AVX2 inline __m256 selectLanes8(__m256 mask, __m256 a, __m256 b)
{
    return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b));
}

// grayLanes8 over eight lanes: the same operations and ordered comparisons; the eight weights sit
// in one register, and each lane's two ends come by a permutation of it.
VF_GRAY_AVX2 inline __m256i grayLanes8x8(__m256 r, __m256 g, __m256 b, __m256 weights)
{
    const __m256 three = _mm256_set1_ps(3.0f), six = _mm256_set1_ps(6.0f), zero = _mm256_setzero_ps();
    const __m256 mx = _mm256_max_ps(r, _mm256_max_ps(g, b));
    const __m256 mn = _mm256_min_ps(r, _mm256_min_ps(g, b));
    const __m256 d = _mm256_sub_ps(mx, mn);
    const __m256 tg = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(mx, g), d), three);
    const __m256 tb = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(mx, b), d), three);
    const __m256 tr = _mm256_add_ps(_mm256_div_ps(_mm256_sub_ps(mx, r), d), three);
    const __m256 hr = _mm256_sub_ps(tb, tg);
    const __m256 hg = _mm256_sub_ps(_mm256_add_ps(tr, _mm256_set1_ps(2.0f)), tb);
    const __m256 hb = _mm256_sub_ps(_mm256_add_ps(tg, _mm256_set1_ps(4.0f)), tr);
    const __m256 isR = _mm256_cmp_ps(mx, r, _CMP_EQ_OQ), isG = _mm256_cmp_ps(mx, g, _CMP_EQ_OQ);
    __m256 h = selectLanes8(isR, hr, selectLanes8(isG, hg, hb));
    const __m256 below = _mm256_cmp_ps(h, zero, _CMP_LT_OQ), over = _mm256_cmp_ps(h, six, _CMP_GT_OQ);
    h = selectLanes8(below, _mm256_add_ps(h, six), selectLanes8(over, _mm256_sub_ps(h, six), h));
    const __m256 onCircle =
        _mm256_and_ps(_mm256_cmp_ps(h, zero, _CMP_GE_OQ), _mm256_cmp_ps(h, six, _CMP_LE_OQ));
    h = _mm256_and_ps(_mm256_and_ps(onCircle, _mm256_cmp_ps(d, _mm256_set1_ps(1.0f), _CMP_GE_OQ)), h);
    const __m256i k = _mm256_cvttps_epi32(h);
    const __m256 f = _mm256_sub_ps(h, _mm256_cvtepi32_ps(k));
    const __m256 w0 = _mm256_permutevar8x32_ps(weights, k);
    // The permutation uses the low three bits of an index. k is at most 6, so k + 1 reaches 7, the
    // copied last weight, and does not wrap to 0.
    const __m256 w1 = _mm256_permutevar8x32_ps(weights, _mm256_add_epi32(k, _mm256_set1_epi32(1)));
    const __m256 a0 = _mm256_add_ps(_mm256_mul_ps(w0, d), mn);
    const __m256 a1 = _mm256_add_ps(_mm256_mul_ps(d, w1), mn);
    const __m256 blended = _mm256_add_ps(_mm256_mul_ps(_mm256_sub_ps(a1, a0), f), a0);
    const __m256 last = _mm256_castsi256_ps(_mm256_cmpgt_epi32(k, _mm256_set1_epi32(5)));
    const __m256 gray = selectLanes8(last, a0, blended);
    const __m256 clamped = _mm256_min_ps(_mm256_max_ps(gray, zero), _mm256_set1_ps(255.0f));
    return _mm256_cvttps_epi32(_mm256_add_ps(clamped, _mm256_set1_ps(0.5f)));
}

// The blocks of sixteen pixels from first on, eight lanes at a time; returns the pixels done.
VF_GRAY_AVX2 std::size_t untintedBlocksWide(std::uint8_t* const* o, const std::uint8_t* const* s,
                                            std::size_t first, std::size_t count, const float* weights)
{
    const __m256 w = _mm256_loadu_ps(weights);
    std::size_t i = first;
    for (; i + 16 <= first + count; i += 16) {
        __m256 lanes[3][2];
        for (int c = 0; c < 3; ++c) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s[c] + i));
            lanes[c][0] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes));
            // The widening takes just the low eight bytes, so the upper eight are shifted down
            // first.
            lanes[c][1] = _mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(bytes, 8)));
        }
        const __m256i lo = grayLanes8x8(lanes[0][0], lanes[1][0], lanes[2][0], w);
        const __m256i hi = grayLanes8x8(lanes[0][1], lanes[1][1], lanes[2][1], w);
        // The results are split into 128-bit halves because the 256-bit packs work within each
        // half and would leave the pixels out of order. Values already lie in 0..255, so
        // saturation changes nothing.
        const __m128i bytes =
            _mm_packus_epi16(_mm_packs_epi32(_mm256_castsi256_si128(lo), _mm256_extracti128_si256(lo, 1)),
                             _mm_packs_epi32(_mm256_castsi256_si128(hi), _mm256_extracti128_si256(hi, 1)));
        for (int c = 0; c < 3; ++c)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o[c] + i), bytes);
    }
    return i - first;
}

// Asked once as the program starts; code that runs before reads false and takes the SSE2 lanes,
// whose bytes are the same.
const bool wideGrayProcessor = processorHasAvx2();
#endif

// One run of 8-bit pixels without tint; the vector blocks read their three inputs before they
// write, so a run may be in place.
void untintedRun8(const BlackAndWhiteProcessing<std::uint8_t>& k, std::uint8_t* const* o,
                  const std::uint8_t* const* s, std::size_t first, std::size_t count)
{
    std::size_t i = first;
    const std::size_t end = first + count;
#if defined(__SSE2__)
    float weights[8];
    std::copy(k.W.begin(), k.W.end(), weights);
    weights[7] = k.W[6];
    const __m128i zero = _mm_setzero_si128();
    // Forcing scalar rows puts the vector end at the start, so both vector passes are skipped and
    // the last loop does the whole run.
    const std::size_t vectorEnd = DataStorage::Simd::scalarRowsForced() ? first : end;
    // The wide pass takes the full blocks of sixteen, which leaves the SSE2 loop nothing to do: of
    // 40 pixels, 32 are done here and 8 by the scalar loop.
    if (vectorEnd == end && wideGrayProcessor && !narrowAdjustmentRowsForced.load(std::memory_order_relaxed))
        i += untintedBlocksWide(o, s, first, count, weights);
    for (; i + 16 <= vectorEnd; i += 16) {
        const __m128i in[3] = {_mm_loadu_si128(reinterpret_cast<const __m128i*>(s[0] + i)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(s[1] + i)),
                               _mm_loadu_si128(reinterpret_cast<const __m128i*>(s[2] + i))};
        __m128 lanes[3][4];
        for (int c = 0; c < 3; ++c) {
            const __m128i lo = _mm_unpacklo_epi8(in[c], zero), hi = _mm_unpackhi_epi8(in[c], zero);
            lanes[c][0] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero));
            lanes[c][1] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero));
            lanes[c][2] = _mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero));
            lanes[c][3] = _mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero));
        }
        __m128i gray[4];
        for (int q = 0; q < 4; ++q)
            gray[q] = grayLanes8(lanes[0][q], lanes[1][q], lanes[2][q], weights);
        const __m128i bytes =
            _mm_packus_epi16(_mm_packs_epi32(gray[0], gray[1]), _mm_packs_epi32(gray[2], gray[3]));
        for (int c = 0; c < 3; ++c)
            _mm_storeu_si128(reinterpret_cast<__m128i*>(o[c] + i), bytes);
    }
#endif
    for (; i < end; ++i)
        k.pixel(o, s, i);
}

template <class T>
void run(const PixelPlane& source, PixelPlane& destination, const RectList& list,
         const BlackAndWhiteProcessing<T>& k, ProgressData* progress)
{
    // Nothing is written unless the three colour channels exist on both sides with element type T
    // and one common size. Id 2 must stay first: its presence is tested before the destination's
    // channel 2 is asked for its size.
    for (std::uint32_t id : {2u, 3u, 4u}) {
        if (!destination.hasChannel(id) || !source.hasChannel(id) ||
            destination.channel(id)->type() != DataStorage::typeCodeOf<T>() ||
            source.channel(id)->type() != DataStorage::typeCodeOf<T>() ||
            source.channel(id)->size() != destination.channel(2)->size() ||
            destination.channel(id)->size() != destination.channel(2)->size())
            return;
    }
    const bool inPlace = &source == &destination;
    const std::array<DataChannel*, 3> out{destination.channelForWrite(2), destination.channelForWrite(3),
                                          destination.channelForWrite(4)};
    const std::array<const DataChannel*, 3> in{source.channel(2), source.channel(3), source.channel(4)};
    walkEachRectOf(list, progress, [&](const IRect& r) {
        // Only untinted 8-bit pixels have vector code. The test must be if constexpr, since
        // untintedRun8 takes byte pointers and would not compile for another T.
        if constexpr (std::is_same_v<T, std::uint8_t>) {
            if (!k.tint)
                return walkTileRunsOf<T>(out, in, inPlace, r, progress,
                                         [&k](auto& o, auto& s, std::size_t first, std::size_t count) {
                                             untintedRun8(k, o.data(), s.data(), first, count);
                                         });
        }
        return walkTilesOf<T>(out, in, inPlace, r, progress,
                              [&k](auto& o, auto& s, std::size_t i) { k.pixel(o.data(), s.data(), i); });
    });
}

template <class T>
void processTyped(const Adjustment_BlackAndWhite::sParams& params, const PixelPlane& source,
                  PixelPlane& destination, const RectList& list, ProgressData* progress)
{
    // Saturation within 1e-6 of zero counts as no tint. At S = 0 both p and q equal L, so the tint
    // formulas would give the plain gray, up to rounding, at more cost.
    BlackAndWhiteProcessing<T> k{Adjustment_BlackAndWhite::weightTable(params), params.Hue, params.Saturation,
                                 std::fabs(params.Saturation) > 1e-6f};
    run<T>(source, destination, list, k, progress);
}

} // namespace

void Adjustment_BlackAndWhite::Process(const PixelPlane& source, PixelPlane& destination,
                                       const ChannelRegions& region, int, ProgressData* progress,
                                       ProcessingCaches&) const
{
    ProgressStage stage(progress);
    const int type = destination.channelType(0);
    if (type != TypeU8 && type != TypeU16 && type != TypeFloat)
        return;
    // The adjustment does not change alpha, so a copy is needed only when the destination is
    // another plane. It comes before the colour test, so a region with alpha alone is still
    // served.
    if (&source != &destination && (region.set() & channelBit(ChannelAlpha)) &&
        source.hasChannel(ChannelAlpha) && destination.hasChannel(ChannelAlpha))
        copyRects(*destination.channelForWrite(ChannelAlpha), *source.channel(ChannelAlpha),
                  region.region(ChannelAlpha), IPoint());
    if (!(region.set() & ColorChannelsSet))
        return;
    // An output component depends on all three inputs, so the colour channels are processed over
    // one common list and not over their separate regions.
    const RectList list = region.UnitedRectList();
    if (type == TypeU8)
        processTyped<std::uint8_t>(Params, source, destination, list, progress);
    else if (type == TypeU16)
        processTyped<std::uint16_t>(Params, source, destination, list, progress);
    else
        processTyped<float>(Params, source, destination, list, progress);
}

} // namespace Zenfa::Document
