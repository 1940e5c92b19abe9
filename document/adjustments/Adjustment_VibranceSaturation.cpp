/*
 * Changes the saturation of float RGB pixels while keeping their largest component, the HSV value.
 * Each pixel is split into hue, saturation and value; vibrance reshapes the saturation by a curve
 * that depends on hue, the saturation amount then raises or lowers it, and the result is turned
 * back into RGB. The constants that depend only on the two amounts are computed once per call in
 * Amounts. Process cuts each row into an eight-lane part, a four-lane part and a scalar rest.
 * vibrancePixel defines the arithmetic, and the two vector forms repeat its operations in the same
 * order, so a change to one must be made in all three.
 */
#include "document/adjustments/Adjustment_VibranceSaturation.h"

#include "document/adjustments/PowerLanes.h"
#include "document/adjustments/SrgbProfile.h"
#include "document/adjustments/TableRows.h"
#include "document/adjustments/RowWalk.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataConvert.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include <algorithm>
#include <cmath>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

using namespace DataStorage;

Adjustment_VibranceSaturation::~Adjustment_VibranceSaturation() = default;

Adjustment_VibranceSaturation* Adjustment_VibranceSaturation::Clone() const
{
    return new Adjustment_VibranceSaturation(*this);
}

// Both amounts are stored in percent, as the members hold them; Process divides by 100. Load reads
// the same subgroup and takes 0 for a missing key, which means no change.
void Adjustment_VibranceSaturation::Save(SettingsGroupRW& group) const
{
    SettingsGroupRW own(group, QStringLiteral("VibranceSaturation"));
    own.setValue(QStringLiteral("Vibrance"), Vibrance);
    own.setValue(QStringLiteral("Saturation"), Saturation);
}

void Adjustment_VibranceSaturation::Load(const SettingsGroupRO& group)
{
    const SettingsGroupRO own(group, QStringLiteral("VibranceSaturation"));
    Vibrance = own.value(QStringLiteral("Vibrance"), 0.0).toDouble();
    Saturation = own.value(QStringLiteral("Saturation"), 0.0).toDouble();
}

void Adjustment_VibranceSaturation::Reset()
{
    Vibrance = 0.0;
    Saturation = 0.0;
}

bool Adjustment_VibranceSaturation::IsEqual(const Adjustment& other) const
{
    const auto* o = dynamic_cast<const Adjustment_VibranceSaturation*>(&other);
    return o && o->Vibrance == Vibrance && o->Saturation == Saturation;
}

// Process works on float RGB alone, so the element type is always replaced. A set whose colours
// are already RGB stays untouched, other channels included; any other model is swapped for RGB,
// with alpha if it had one.
void Adjustment_VibranceSaturation::ProcessingFormat(ChannelSet& channels, int& elementType,
                                                     Zenfa::CMM::cProfile::ptr_t& profile) const
{
    elementType = TypeFloat;
    if ((channels & ColorChannelsSet) != RgbSet)
        channels = modelChannelSetTable[(channels & channelBit(ChannelAlpha)) ? 1 : 0][2];
    profile = builtInRgbProfile();
}

namespace {

// Weight of a hue given as a fraction of the full circle. It falls from P to 0 near yellow
// (0.165), climbs to Q at 0.3, stays there up to cyan (0.5), rises to 1 near blue (0.67) and eases
// back to P at 0.85. With P = 0.4 and hh = 0.0825, k is 0.5 and the weight 0.4 * 0.75 = 0.3.
// Ranges include their lower end only, and a NaN hue matches none and gives P.
inline float weightOf(float hh, float P, float Q)
{
    if (hh >= 0.0f && hh < 0.165f) {
        const float k = hh / 0.165f;
        return P * (1.0f - k * k);
    }
    if (hh >= 0.165f && hh < 0.3f)
        return (hh - 0.165f) / 0.135f * Q;
    if (hh >= 0.3f && hh < 0.5f)
        return Q;
    if (hh >= 0.5f && hh < 0.67f) {
        const float k = (hh - 0.5f) / (0.67f - 0.5f);
        return Q * (1.0f - k) + k;
    }
    if (hh >= 0.67f && hh < 0.85f) {
        const float k = (hh - 0.67f) / 0.18f;
        // The smooth step 3k² - 2k³, reversed: the weight leaves 1 and arrives at P with no slope
        // at either end.
        const float e = -2.0f * k * k * k + 3.0f * k * k;
        return e * P + (1.0f - e);
    }
    return P;
}

// What the two amounts give every pixel of a call.
struct Amounts {
    // Takes fractions, not percent. Members are initialised in the order they are declared, and
    // later ones are built from v, s, m and ss, so those must stay declared first. A vibrance of 0
    // makes a and c 0, which switches its curve off; 0.75 gives c = 1 - 0.5 = 0.5. The tolerance
    // in toGray accepts amounts that miss -1 by rounding.
    explicit Amounts(float vibrance, float saturation)
        : v(vibrance), s(saturation), a(std::sqrt(std::fabs(v))), c(1.0f - std::sqrt(std::fabs(1.0f - v))),
          m(std::fabs(s)), ss(s * s), upP(0.4f - 0.09f * ss), upQ(0.12f - 0.04f * ss), downP(0.4f * (1.0f - ss)),
          downQ(0.1f * (1.0f - ss)), xPower(1.0f - m), qPower(1.0f - 0.9f * m), rest(1.0f - std::sqrt(m)),
          toGray(std::fabs(s + 1.0f) <= 0.000001f)
    {
    }
    float v, s, a, c, m, ss, upP, upQ, downP, downQ, xPower, qPower, rest;
    bool toGray;
};

inline std::array<float, 3> vibrancePixel(const Amounts& k, float r, float g, float b)
{
    const float v = k.v, s = k.s, a = k.a, c = k.c;

    // The operand order of max and min decides which value survives when one is NaN or when zeros
    // differ in sign. The vector forms copy this order to give the same bits.
    const float mx = std::max(b, std::max(g, r)), mn = std::min(b, std::min(g, r)), d = mx - mn;
    float h = 0.0f;
    // Hue is measured in sixths of the circle: 0 red, 2 green, 4 blue. Grey pixels have d = 0 and
    // keep hue 0, which avoids the division. On a tie red is tested first; for equal red and green
    // both formulas give 1, so the choice does not show.
    if (d != 0.0f) {
        if (mx == r) {
            h = (g - b) / d;
            // With red largest and blue above green the quotient is negative; adding a full turn
            // keeps the hue from 0 to 6.
            if (b > g)
                h += 6.0f;
        } else if (mx == g) {
            h = (b - r) / d + 2.0f;
        } else {
            h = (r - g) / d + 4.0f;
        }
    }
    // Black has no saturation, and the test also prevents a division by zero.
    const float s0 = mx == 0.0f ? 0.0f : 1.0f - mn / mx;
    const float V = mx;

    float s1;
    if (v < 0.0f) {
        // The cubic equals s0 * (1 - s0)², so it is never negative for a saturation from 0 to 1
        // apart from rounding, and is 0 at both ends.
        const float t = s0 * s0 * s0 + (-2.0f * s0 * s0) + s0;
        const float q = std::sqrt(t);
        const float M = (q * s0 + s0) * (1.0f - a) + (3.0f * s0 * s0 - 2.0f * s0 * s0 * s0) * a;
        // At a vibrance of -1, a is 1 and only half the smooth step of s0 remains: a saturation of
        // 1 falls to 0.5, and 0.5 falls to 0.25.
        s1 = (1.0f - a) * s0 + 0.5f * a * M;
    } else {
        // Two curves that lift the saturation without passing 1. For s0 = 0.75 they give A = 1 -
        // 0.25^2.5 = 0.969 and B = 1 - 0.25^1.5 = 0.875.
        const float A = 1.0f - std::pow(1.0f - s0, 2.5f);
        const float B = 1.0f - std::pow(1.0f - s0, 1.5f);
        // Distance of the hue from yellow (1), scaled to reach 1 at blue (4). The 7 is yellow one
        // turn later, which makes the distance wrap at red: h = 0 and h = 6 both give 1/3. Blues
        // therefore follow the stronger curve A and yellows the weaker B.
        const float w = std::min(std::fabs(h - 7.0f), std::fabs(h - 1.0f)) / 3.0f;
        s1 = (1.0f - c) * s0 + c * (w * A + (1.0f - w) * B);
    }

    const float hh = h / 6.0f;
    float s3;
    if (s >= 0.0f) {
        // E mixes a gentle rise Y with a steep one Z. For pure red at s = 1 and s1 = 0.5, E is
        // 0.31, Y about 0.58 and Z is 1.125 clamped to 1, giving about 0.87. At s = 0 both Y and Z
        // equal s1, so the saturation passes through.
        const float E = weightOf(hh, k.upP, k.upQ);
        const float u = s1 * s1 * s1 + (-2.0f * s1 * s1) + s1;
        const float Y = (1.0f - s) * s1 + s * (s1 + std::pow(u, 1.2f));
        const float Z = std::clamp(s1 * s1 * 2.5f * s + s1, 0.0f, 1.0f);
        s3 = std::clamp(Y * E + (1.0f - E) * Z, 0.0f, 1.0f);
    } else {
        // Capped below 1 because the cubic u is 0 there: its power would be 0 too, and X would
        // keep the full saturation for every amount above -1. The second test sends NaN and
        // negative values to 0.
        const float s2 = s1 > 0.995f ? 0.995f : s1 > 0.0f ? s1 : 0.0f;
        const float u = s2 * s2 * s2 + (-2.0f * s2 * s2) + s2;
        // At a saturation of -1 X is 0 here and k.rest is 0 as well, so s3 becomes 0 and the pixel
        // turns grey.
        const float X = k.toGray ? 0.0f : s2 - std::pow(u, k.xPower) * s2;
        const float Qv = std::pow(u, k.qPower);
        const float F = weightOf(hh, k.downP, k.downQ);
        // R shares the result between X and the second term. Pure red with s = -0.5 and s2 = 0.5
        // has F = 0.3, R about 0.54 and X about 0.32, and ends near 0.26.
        const float R = std::pow(F, 0.99f * s2 + 0.01f);
        s3 = X * R + (1.0f - R) * k.rest * (Qv * s2 + s2);
    }
    // Written so that NaN gives 0, like a value below 0.
    const float s4 = s3 > 1.0f ? 1.0f : s3 > 0.0f ? s3 : 0.0f;

    if (s4 == 0.0f)
        return {V, V, V};
    // A tiny negative quotient plus 6 can round to exactly 6, which is the same red as 0 but would
    // be outside the sextants.
    const float hc = h < 6.0f ? h : 0.0f;
    // Out-of-range and NaN hues (from infinite or NaN samples) fall to the last case.
    const bool inCircle = hc >= 0.0f && hc < 6.0f;
    const int i = inCircle ? int(hc) : 5;
    const float f = inCircle ? hc - float(i) : 0.0f;
    // The usual way back from HSV: p is the smallest component, qq falls and tt rises across a
    // sextant. For h = 0.5, s4 = 1 and V = 1 they are 0, 0.5 and 0.5, and case 0 returns (1, 0.5,
    // 0).
    const float p = (1.0f - s4) * V, qq = (1.0f - s4 * f) * V, tt = (1.0f - s4 * (1.0f - f)) * V;
    switch (i) {
    case 0:
        return {V, tt, p};
    case 1:
        return {qq, V, p};
    case 2:
        return {p, V, tt};
    case 3:
        return {p, qq, V};
    case 4:
        return {tt, p, V};
    default:
        return {V, p, qq};
    }
}

#if defined(__SSE2__)
// Four pixels of vibrancePixel at a time: every value of a pixel is computed as the per-pixel
// form computes it, each comparison keeping that form's operand order (so that signed zeros and
// NaN choose alike), and the branches become choices; the powers are the C library's, or
// lanes that give its bits (powersOf).
namespace lanes {

using V4 = __m128;

inline V4 all(float v)
{
    return _mm_set1_ps(v);
}
// Works bit by bit, so the mask must be all ones or all zeros in each lane, as comparisons deliver
// it.
inline V4 pick(V4 mask, V4 yes, V4 no)
{
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}
// std::max(a, b) and std::min(a, b).
inline V4 maxOf(V4 a, V4 b)
{
    return pick(_mm_cmplt_ps(a, b), b, a);
}
inline V4 minOf(V4 a, V4 b)
{
    return pick(_mm_cmplt_ps(b, a), b, a);
}
// std::clamp(v, lo, hi).
inline V4 clampOf(V4 v, V4 lo, V4 hi)
{
    return pick(_mm_cmplt_ps(v, lo), lo, pick(_mm_cmplt_ps(hi, v), hi, v));
}
// Clears the sign bit, which is the only bit set in -0.0.
inline V4 absOf(V4 v)
{
    return _mm_andnot_ps(all(-0.0f), v);
}
inline V4 weightOf(V4 hh, V4 P, V4 Q)
{
    const V4 one = all(1.0f);
    auto in = [&](float lo, float hi) { return _mm_and_ps(_mm_cmpge_ps(hh, all(lo)), _mm_cmplt_ps(hh, all(hi))); };
    const V4 k0 = _mm_div_ps(hh, all(0.165f));
    // Starts with P as the value for hues in no range, then each pick replaces the lanes of its
    // own range. The ranges do not overlap, and all pieces are computed for every lane.
    V4 w = pick(in(0.0f, 0.165f), _mm_mul_ps(P, _mm_sub_ps(one, _mm_mul_ps(k0, k0))), P);
    w = pick(in(0.165f, 0.3f), _mm_mul_ps(_mm_div_ps(_mm_sub_ps(hh, all(0.165f)), all(0.135f)), Q), w);
    w = pick(in(0.3f, 0.5f), Q, w);
    const V4 k1 = _mm_div_ps(_mm_sub_ps(hh, all(0.5f)), all(0.67f - 0.5f));
    w = pick(in(0.5f, 0.67f), _mm_add_ps(_mm_mul_ps(Q, _mm_sub_ps(one, k1)), k1), w);
    const V4 k2 = _mm_div_ps(_mm_sub_ps(hh, all(0.67f)), all(0.18f));
    const V4 e = _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(all(-2.0f), k2), k2), k2),
                            _mm_mul_ps(_mm_mul_ps(all(3.0f), k2), k2));
    return pick(in(0.67f, 0.85f), _mm_add_ps(_mm_mul_ps(e, P), _mm_sub_ps(one, e)), w);
}

// The hue sextant, saturation and value of HSV.
inline void hsvOf(V4 r, V4 g, V4 b, V4& outH, V4& outS0, V4& outV)
{
    const V4 zero = _mm_setzero_ps(), one = all(1.0f);
    const V4 mx = maxOf(b, maxOf(g, r)), mn = minOf(b, minOf(g, r)), d = _mm_sub_ps(mx, mn);
    // Grey lanes divide by zero here, and the resulting NaN or infinity is dropped by the choice
    // on d below. The same holds for black lanes and mn / mx.
    V4 hr = _mm_div_ps(_mm_sub_ps(g, b), d);
    hr = pick(_mm_cmpgt_ps(b, g), _mm_add_ps(hr, all(6.0f)), hr);
    const V4 hg = _mm_add_ps(_mm_div_ps(_mm_sub_ps(b, r), d), all(2.0f));
    const V4 hb = _mm_add_ps(_mm_div_ps(_mm_sub_ps(r, g), d), all(4.0f));
    const V4 h = pick(_mm_cmpeq_ps(mx, r), hr, pick(_mm_cmpeq_ps(mx, g), hg, hb));
    outH = pick(_mm_cmpneq_ps(d, zero), h, zero);
    outS0 = pick(_mm_cmpeq_ps(mx, zero), zero, _mm_sub_ps(one, _mm_div_ps(mn, mx)));
    outV = mx;
}

// The saturation after vibrance; A and B are the powers 2.5 and 1.5 of 1 - s0 (read only for a
// vibrance of 0 or more).
inline V4 vibrantOf(const Amounts& k, V4 s0, V4 h, V4 A, V4 B)
{
    const V4 one = all(1.0f), a = all(k.a), c = all(k.c);
    // A real branch is enough here: the sign of the vibrance belongs to the call, not to a lane.
    if (k.v < 0.0f) {
        const V4 s00 = _mm_mul_ps(s0, s0);
        const V4 t = _mm_add_ps(_mm_add_ps(_mm_mul_ps(s00, s0), _mm_mul_ps(_mm_mul_ps(all(-2.0f), s0), s0)), s0);
        const V4 q = _mm_sqrt_ps(t);
        const V4 oneA = _mm_sub_ps(one, a);
        const V4 M = _mm_add_ps(
            _mm_mul_ps(_mm_add_ps(_mm_mul_ps(q, s0), s0), oneA),
            _mm_mul_ps(_mm_sub_ps(_mm_mul_ps(_mm_mul_ps(all(3.0f), s0), s0),
                                  _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(all(2.0f), s0), s0), s0)),
                       a));
        return _mm_add_ps(_mm_mul_ps(oneA, s0), _mm_mul_ps(_mm_mul_ps(all(0.5f), a), M));
    }
    const V4 pa = _mm_sub_ps(one, A), pb = _mm_sub_ps(one, B);
    const V4 w = _mm_div_ps(minOf(absOf(_mm_sub_ps(h, all(7.0f))), absOf(_mm_sub_ps(h, one))), all(3.0f));
    return _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, c), s0),
                      _mm_mul_ps(c, _mm_add_ps(_mm_mul_ps(w, pa), _mm_mul_ps(_mm_sub_ps(one, w), pb))));
}

// s * s * s - 2 * s * s + s as the per-pixel form groups it.
inline V4 cubicOf(V4 s)
{
    // Float products and sums depend on their grouping, so rewriting this as s * (1 - s)² would
    // change the last bits against vibrancePixel.
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_mul_ps(s, s), s), _mm_mul_ps(_mm_mul_ps(all(-2.0f), s), s)), s);
}

// Red, green and blue of hue sextant h, saturation s3 (clamped here) and value V.
inline void rgbOf(V4 s3, V4 h, V4 V, V4& outR, V4& outG, V4& outB)
{
    const V4 zero = _mm_setzero_ps(), one = all(1.0f);
    const V4 s4 = pick(_mm_cmpgt_ps(s3, one), one, pick(_mm_cmpgt_ps(s3, zero), s3, zero));
    const V4 hc = pick(_mm_cmplt_ps(h, all(6.0f)), h, zero);
    const V4 inCircle = _mm_and_ps(_mm_cmpge_ps(hc, zero), _mm_cmplt_ps(hc, all(6.0f)));
    // Lanes outside the circle have their converted number masked to 0 and then receive 5, so the
    // truncation of a value too large for an integer never reaches the choices below.
    const __m128i i = _mm_or_si128(_mm_and_si128(_mm_castps_si128(inCircle), _mm_cvttps_epi32(hc)),
                                   _mm_andnot_si128(_mm_castps_si128(inCircle), _mm_set1_epi32(5)));
    const V4 f = _mm_and_ps(inCircle, _mm_sub_ps(hc, _mm_cvtepi32_ps(i)));
    const V4 p = _mm_mul_ps(_mm_sub_ps(one, s4), V);
    const V4 qq = _mm_mul_ps(_mm_sub_ps(one, _mm_mul_ps(s4, f)), V);
    const V4 tt = _mm_mul_ps(_mm_sub_ps(one, _mm_mul_ps(s4, _mm_sub_ps(one, f))), V);
    auto is = [&i](int n) { return _mm_castsi128_ps(_mm_cmpeq_epi32(i, _mm_set1_epi32(n))); };
    const V4 i0 = is(0), i1 = is(1), i2 = is(2), i3 = is(3), i4 = is(4);
    // 0 {V, tt, p}, 1 {qq, V, p}, 2 {p, V, tt}, 3 {p, qq, V}, 4 {tt, p, V}, else {V, p, qq}.
    V4 R = pick(i1, qq, pick(_mm_or_ps(i2, i3), p, pick(i4, tt, V)));
    V4 G = pick(i0, tt, pick(_mm_or_ps(i1, i2), V, pick(i3, qq, p)));
    V4 B = pick(_mm_or_ps(i0, i1), p, pick(i2, tt, pick(_mm_or_ps(i3, i4), V, qq)));
    // Replaces the early return of vibrancePixel: with no saturation all three outputs take V
    // itself, not a product that may have turned into NaN.
    const V4 gray = _mm_cmpeq_ps(s4, zero);
    outR = pick(gray, V, R);
    outG = pick(gray, V, G);
    outB = pick(gray, V, B);
}

} // namespace lanes

// The pixels of a run go in chunks: the powers of a chunk in tight loops, the arithmetic around
// them four lanes at a time.
constexpr int kChunk = 256;

// count pixels of a run, a multiple of 4; o may be px.
void vibranceRun(const Amounts& k, const std::array<float*, 3>& o, const std::array<const float*, 3>& px, int count)
{
    using V4 = lanes::V4;
    // The loads and stores on these buffers need 16-byte alignment, which holds because j moves in
    // steps of 4 floats. hs and vs live until the end of a chunk, while ss and t0 to t3 are reused
    // from stage to stage, so the order of the loops matters.
    alignas(16) float hs[kChunk], vs[kChunk], ss[kChunk], t0[kChunk], t1[kChunk], t2[kChunk], t3[kChunk];
    const V4 zero = _mm_setzero_ps(), one = lanes::all(1.0f), s = lanes::all(k.s);
    for (int base = 0; base < count; base += kChunk) {
        const int n = std::min(kChunk, count - base);
        for (int j = 0; j < n; j += 4) {
            V4 h, s0, V;
            // This is the only read of a chunk's pixels. Outputs are written in the chunk's last
            // loop, so o and px may be the same rows.
            lanes::hsvOf(_mm_loadu_ps(px[0] + base + j), _mm_loadu_ps(px[1] + base + j),
                         _mm_loadu_ps(px[2] + base + j), h, s0, V);
            _mm_store_ps(hs + j, h);
            _mm_store_ps(vs + j, V);
            _mm_store_ps(ss + j, s0);
            _mm_store_ps(t0 + j, _mm_sub_ps(one, s0));
        }
        // Leaves the 2.5 power of 1 - s0 in t0 and the 1.5 power in t1, the A and B that vibrantOf
        // expects.
        if (k.v >= 0.0f)
            powersOf(t0, t1, n, 2.5f, 1.5f);
        for (int j = 0; j < n; j += 4) {
            const V4 h = _mm_load_ps(hs + j);
            // For a negative vibrance t1 has not been filled yet, so zero stands in; vibrantOf
            // does not look at A or B then.
            const V4 s1 = lanes::vibrantOf(k, _mm_load_ps(ss + j), h, _mm_load_ps(t0 + j),
                                                k.v >= 0.0f ? _mm_load_ps(t1 + j) : zero);
            const V4 hh = _mm_div_ps(h, lanes::all(6.0f));
            if (k.s >= 0.0f) {
                _mm_store_ps(ss + j, s1);
                _mm_store_ps(t2 + j, lanes::cubicOf(s1));
                _mm_store_ps(t3 + j, lanes::weightOf(hh, lanes::all(k.upP), lanes::all(k.upQ)));
            } else {
                const V4 s2 = lanes::pick(_mm_cmpgt_ps(s1, lanes::all(0.995f)), lanes::all(0.995f),
                                          lanes::pick(_mm_cmpgt_ps(s1, zero), s1, zero));
                // ss now changes from s0 to the saturation the last stage needs: s2 here, s1 in
                // the other branch.
                _mm_store_ps(ss + j, s2);
                _mm_store_ps(t0 + j, lanes::cubicOf(s2));
                _mm_store_ps(t2 + j, lanes::weightOf(hh, lanes::all(k.downP), lanes::all(k.downQ)));
                _mm_store_ps(t3 + j, _mm_add_ps(_mm_mul_ps(lanes::all(0.99f), s2), lanes::all(0.01f)));
            }
        }
        if (k.s >= 0.0f) {
            powersOf(t2, n, 1.2f);
        } else {
            // t0 the cubic u, t2 the weight F and t3 its exponent: t1 becomes u to the saturation's
            // power, t2 the weight's power and t0, unless the saturation is -100, u to the power
            // that takes colour out.
            for (int j = 0; j < n; ++j) {
                // Must run before t0 is overwritten below, since both powers start from the same
                // cubic u.
                t1[j] = std::pow(t0[j], k.qPower);
                t2[j] = std::pow(t2[j], t3[j]);
            }
            // At -100 X is set to zero in the last loop and t0 is not read again, so these powers
            // can be skipped.
            if (!k.toGray)
                for (int j = 0; j < n; ++j)
                    t0[j] = std::pow(t0[j], k.xPower);
        }
        // Last stage: combines the stored powers as vibrancePixel does and writes the pixels.
        for (int j = 0; j < n; j += 4) {
            V4 s3;
            if (k.s >= 0.0f) {
                const V4 s1 = _mm_load_ps(ss + j), pu = _mm_load_ps(t2 + j), E = _mm_load_ps(t3 + j);
                const V4 Y = _mm_add_ps(_mm_mul_ps(_mm_sub_ps(one, s), s1), _mm_mul_ps(s, _mm_add_ps(s1, pu)));
                const V4 Z = lanes::clampOf(
                    _mm_add_ps(_mm_mul_ps(_mm_mul_ps(_mm_mul_ps(s1, s1), lanes::all(2.5f)), s), s1), zero, one);
                s3 = lanes::clampOf(_mm_add_ps(_mm_mul_ps(Y, E), _mm_mul_ps(_mm_sub_ps(one, E), Z)), zero, one);
            } else {
                const V4 s2 = _mm_load_ps(ss + j), Qv = _mm_load_ps(t1 + j), R = _mm_load_ps(t2 + j);
                const V4 X = k.toGray ? zero : _mm_sub_ps(s2, _mm_mul_ps(_mm_load_ps(t0 + j), s2));
                s3 = _mm_add_ps(_mm_mul_ps(X, R), _mm_mul_ps(_mm_mul_ps(_mm_sub_ps(one, R), lanes::all(k.rest)),
                                                           _mm_add_ps(_mm_mul_ps(Qv, s2), s2)));
            }
            V4 R, G, B;
            lanes::rgbOf(s3, _mm_load_ps(hs + j), _mm_load_ps(vs + j), R, G, B);
            _mm_storeu_ps(o[0] + base + j, R);
            _mm_storeu_ps(o[1] + base + j, G);
            _mm_storeu_ps(o[2] + base + j, B);
        }
    }
}

#if defined(__x86_64__)
// The same steps eight pixels at a time on processors with AVX2: the same operations lane for
// lane (no fused multiply-adds) and the same operand order in every comparison.
#define VF_VIBRANCE_WIDE __attribute__((target("avx2")))
namespace wide {

using V8 = __m256;

VF_VIBRANCE_WIDE inline V8 all(float v)
{
    return _mm256_set1_ps(v);
}
// Every mask here is a comparison's (all ones or all zeros a lane), so one blend by its sign bit
// is the and, and-not and or of the per-lane choice.
VF_VIBRANCE_WIDE inline V8 pick(V8 mask, V8 yes, V8 no)
{
    return _mm256_blendv_ps(no, yes, mask);
}
// An ordered comparison: false if either side is NaN, like < in vibrancePixel.
VF_VIBRANCE_WIDE inline V8 lt(V8 a, V8 b)
{
    return _mm256_cmp_ps(a, b, _CMP_LT_OQ);
}
VF_VIBRANCE_WIDE inline V8 le(V8 a, V8 b)
{
    return _mm256_cmp_ps(a, b, _CMP_LE_OQ);
}
VF_VIBRANCE_WIDE inline V8 eq(V8 a, V8 b)
{
    return _mm256_cmp_ps(a, b, _CMP_EQ_OQ);
}
VF_VIBRANCE_WIDE inline V8 add(V8 a, V8 b)
{
    return _mm256_add_ps(a, b);
}
VF_VIBRANCE_WIDE inline V8 sub(V8 a, V8 b)
{
    return _mm256_sub_ps(a, b);
}
VF_VIBRANCE_WIDE inline V8 mul(V8 a, V8 b)
{
    return _mm256_mul_ps(a, b);
}
VF_VIBRANCE_WIDE inline V8 div(V8 a, V8 b)
{
    return _mm256_div_ps(a, b);
}
// maxps(x, y) is x > y ? x : y and minps(x, y) is x < y ? x : y, NaN and signed zeros too.
VF_VIBRANCE_WIDE inline V8 maxOf(V8 a, V8 b)
{
    // The arguments are swapped on purpose. The instruction returns its second operand for equal
    // or NaN inputs, and std::max(a, b) returns a in those cases.
    return _mm256_max_ps(b, a);
}
VF_VIBRANCE_WIDE inline V8 minOf(V8 a, V8 b)
{
    return _mm256_min_ps(b, a);
}
// v < lo ? lo : hi < v ? hi : v, for lo <= hi.
VF_VIBRANCE_WIDE inline V8 clampOf(V8 v, V8 lo, V8 hi)
{
    return _mm256_max_ps(lo, _mm256_min_ps(hi, v));
}
VF_VIBRANCE_WIDE inline V8 absOf(V8 v)
{
    return _mm256_andnot_ps(all(-0.0f), v);
}

VF_VIBRANCE_WIDE inline V8 weightOf(V8 hh, V8 P, V8 Q)
{
    const V8 one = all(1.0f);
    const V8 in0 = _mm256_and_ps(le(all(0.0f), hh), lt(hh, all(0.165f)));
    const V8 in1 = _mm256_and_ps(le(all(0.165f), hh), lt(hh, all(0.3f)));
    const V8 in2 = _mm256_and_ps(le(all(0.3f), hh), lt(hh, all(0.5f)));
    const V8 in3 = _mm256_and_ps(le(all(0.5f), hh), lt(hh, all(0.67f)));
    const V8 in4 = _mm256_and_ps(le(all(0.67f), hh), lt(hh, all(0.85f)));
    const V8 k0 = div(hh, all(0.165f));
    V8 w = pick(in0, mul(P, sub(one, mul(k0, k0))), P);
    w = pick(in1, mul(div(sub(hh, all(0.165f)), all(0.135f)), Q), w);
    w = pick(in2, Q, w);
    const V8 k1 = div(sub(hh, all(0.5f)), all(0.67f - 0.5f));
    w = pick(in3, add(mul(Q, sub(one, k1)), k1), w);
    const V8 k2 = div(sub(hh, all(0.67f)), all(0.18f));
    const V8 e = add(mul(mul(mul(all(-2.0f), k2), k2), k2), mul(mul(all(3.0f), k2), k2));
    return pick(in4, add(mul(e, P), sub(one, e)), w);
}

VF_VIBRANCE_WIDE inline void hsvOf(V8 r, V8 g, V8 b, V8& outH, V8& outS0, V8& outV)
{
    const V8 zero = _mm256_setzero_ps(), one = all(1.0f);
    const V8 mx = maxOf(b, maxOf(g, r)), mn = minOf(b, minOf(g, r)), d = sub(mx, mn);
    V8 hr = div(sub(g, b), d);
    // Written as g < b, the same test as b > g in the four-lane form.
    hr = pick(lt(g, b), add(hr, all(6.0f)), hr);
    const V8 hg = add(div(sub(b, r), d), all(2.0f));
    const V8 hb = add(div(sub(r, g), d), all(4.0f));
    const V8 h = pick(eq(mx, r), hr, pick(eq(mx, g), hg, hb));
    // Unordered, so a NaN difference counts as different from zero, as d != 0 does in
    // vibrancePixel.
    outH = pick(_mm256_cmp_ps(d, zero, _CMP_NEQ_UQ), h, zero);
    outS0 = pick(eq(mx, zero), zero, sub(one, div(mn, mx)));
    outV = mx;
}

VF_VIBRANCE_WIDE inline V8 vibrantOf(const Amounts& k, V8 s0, V8 h, V8 A, V8 B)
{
    const V8 one = all(1.0f), a = all(k.a), c = all(k.c);
    if (k.v < 0.0f) {
        const V8 s00 = mul(s0, s0);
        const V8 t = add(add(mul(s00, s0), mul(mul(all(-2.0f), s0), s0)), s0);
        const V8 q = _mm256_sqrt_ps(t);
        const V8 oneA = sub(one, a);
        const V8 M = add(mul(add(mul(q, s0), s0), oneA),
                         mul(sub(mul(mul(all(3.0f), s0), s0), mul(mul(mul(all(2.0f), s0), s0), s0)), a));
        return add(mul(oneA, s0), mul(mul(all(0.5f), a), M));
    }
    const V8 pa = sub(one, A), pb = sub(one, B);
    const V8 w = div(minOf(absOf(sub(h, all(7.0f))), absOf(sub(h, one))), all(3.0f));
    return add(mul(sub(one, c), s0), mul(c, add(mul(w, pa), mul(sub(one, w), pb))));
}

VF_VIBRANCE_WIDE inline V8 cubicOf(V8 s)
{
    return add(add(mul(mul(s, s), s), mul(mul(all(-2.0f), s), s)), s);
}

VF_VIBRANCE_WIDE inline void rgbOf(V8 s3, V8 h, V8 V, V8& outR, V8& outG, V8& outB)
{
    const V8 zero = _mm256_setzero_ps(), one = all(1.0f);
    // Operand order sends NaN to 0: the maximum returns its second operand, zero, when s3 is NaN.
    // With the two exchanged, the NaN would carry on into the colours.
    const V8 s4 = _mm256_min_ps(one, _mm256_max_ps(s3, zero));
    const V8 hc = pick(lt(h, all(6.0f)), h, zero);
    const V8 inCircle = _mm256_and_ps(le(zero, hc), lt(hc, all(6.0f)));
    const __m256i i = _mm256_or_si256(_mm256_and_si256(_mm256_castps_si256(inCircle), _mm256_cvttps_epi32(hc)),
                                      _mm256_andnot_si256(_mm256_castps_si256(inCircle), _mm256_set1_epi32(5)));
    const V8 f = _mm256_and_ps(inCircle, sub(hc, _mm256_cvtepi32_ps(i)));
    const V8 p = mul(sub(one, s4), V);
    const V8 qq = mul(sub(one, mul(s4, f)), V);
    const V8 tt = mul(sub(one, mul(s4, sub(one, f))), V);
    const V8 i0 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(i, _mm256_set1_epi32(0)));
    const V8 i1 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(i, _mm256_set1_epi32(1)));
    const V8 i2 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(i, _mm256_set1_epi32(2)));
    const V8 i3 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(i, _mm256_set1_epi32(3)));
    const V8 i4 = _mm256_castsi256_ps(_mm256_cmpeq_epi32(i, _mm256_set1_epi32(4)));
    const V8 R = pick(i1, qq, pick(_mm256_or_ps(i2, i3), p, pick(i4, tt, V)));
    const V8 G = pick(i0, tt, pick(_mm256_or_ps(i1, i2), V, pick(i3, qq, p)));
    const V8 B = pick(_mm256_or_ps(i0, i1), p, pick(i2, tt, pick(_mm256_or_ps(i3, i4), V, qq)));
    const V8 gray = eq(s4, zero);
    outR = pick(gray, V, R);
    outG = pick(gray, V, G);
    outB = pick(gray, V, B);
}

} // namespace wide

// vibranceRun eight pixels at a time: count a multiple of 8; o may be px.
VF_VIBRANCE_WIDE void vibranceRunWide(const Amounts& k, const std::array<float*, 3>& o,
                                      const std::array<const float*, 3>& px, int count)
{
    using wide::V8;
    // Aligned to 32 bytes for the eight-lane loads and stores. Each buffer holds the same quantity
    // at each stage as in vibranceRun.
    alignas(32) float hs[kChunk], vs[kChunk], ss[kChunk], t0[kChunk], t1[kChunk], t2[kChunk], t3[kChunk];
    const V8 zero = _mm256_setzero_ps(), one = wide::all(1.0f), s = wide::all(k.s);
    for (int base = 0; base < count; base += kChunk) {
        const int n = std::min(kChunk, count - base);
        for (int j = 0; j < n; j += 8) {
            V8 h, s0, V;
            wide::hsvOf(_mm256_loadu_ps(px[0] + base + j), _mm256_loadu_ps(px[1] + base + j),
                        _mm256_loadu_ps(px[2] + base + j), h, s0, V);
            _mm256_store_ps(hs + j, h);
            _mm256_store_ps(vs + j, V);
            _mm256_store_ps(ss + j, s0);
            _mm256_store_ps(t0 + j, wide::sub(one, s0));
        }
        if (k.v >= 0.0f)
            powersOf(t0, t1, n, 2.5f, 1.5f);
        for (int j = 0; j < n; j += 8) {
            const V8 h = _mm256_load_ps(hs + j);
            const V8 s1 = wide::vibrantOf(k, _mm256_load_ps(ss + j), h, _mm256_load_ps(t0 + j),
                                          k.v >= 0.0f ? _mm256_load_ps(t1 + j) : zero);
            const V8 hh = wide::div(h, wide::all(6.0f));
            if (k.s >= 0.0f) {
                _mm256_store_ps(ss + j, s1);
                _mm256_store_ps(t2 + j, wide::cubicOf(s1));
                _mm256_store_ps(t3 + j, wide::weightOf(hh, wide::all(k.upP), wide::all(k.upQ)));
            } else {
                const V8 s2 = wide::pick(wide::lt(wide::all(0.995f), s1), wide::all(0.995f),
                                         wide::pick(wide::lt(zero, s1), s1, zero));
                _mm256_store_ps(ss + j, s2);
                _mm256_store_ps(t0 + j, wide::cubicOf(s2));
                _mm256_store_ps(t2 + j, wide::weightOf(hh, wide::all(k.downP), wide::all(k.downQ)));
                _mm256_store_ps(t3 + j, wide::add(wide::mul(wide::all(0.99f), s2), wide::all(0.01f)));
            }
        }
        if (k.s >= 0.0f) {
            powersOf(t2, n, 1.2f);
        } else {
            // As in vibranceRun, t1 takes its power from the cubic in t0 before t0 is replaced.
            for (int j = 0; j < n; ++j) {
                t1[j] = std::pow(t0[j], k.qPower);
                t2[j] = std::pow(t2[j], t3[j]);
            }
            if (!k.toGray)
                for (int j = 0; j < n; ++j)
                    t0[j] = std::pow(t0[j], k.xPower);
        }
        for (int j = 0; j < n; j += 8) {
            V8 s3;
            if (k.s >= 0.0f) {
                const V8 s1 = _mm256_load_ps(ss + j), pu = _mm256_load_ps(t2 + j), E = _mm256_load_ps(t3 + j);
                const V8 Y = wide::add(wide::mul(wide::sub(one, s), s1), wide::mul(s, wide::add(s1, pu)));
                const V8 Z = wide::clampOf(
                    wide::add(wide::mul(wide::mul(wide::mul(s1, s1), wide::all(2.5f)), s), s1), zero, one);
                s3 = wide::clampOf(wide::add(wide::mul(Y, E), wide::mul(wide::sub(one, E), Z)), zero, one);
            } else {
                const V8 s2 = _mm256_load_ps(ss + j), Qv = _mm256_load_ps(t1 + j), R = _mm256_load_ps(t2 + j);
                const V8 X = k.toGray ? zero : wide::sub(s2, wide::mul(_mm256_load_ps(t0 + j), s2));
                s3 = wide::add(wide::mul(X, R), wide::mul(wide::mul(wide::sub(one, R), wide::all(k.rest)),
                                                          wide::add(wide::mul(Qv, s2), s2)));
            }
            V8 R, G, B;
            wide::rgbOf(s3, _mm256_load_ps(hs + j), _mm256_load_ps(vs + j), R, G, B);
            _mm256_storeu_ps(o[0] + base + j, R);
            _mm256_storeu_ps(o[1] + base + j, G);
            _mm256_storeu_ps(o[2] + base + j, B);
        }
    }
}
#undef VF_VIBRANCE_WIDE
#endif

#endif

} // namespace

float Adjustment_VibranceSaturation::hueWeight(float hh, float P, float Q)
{
    return weightOf(hh, P, Q);
}

// Takes the amounts as fractions from -1 to 1 and builds the constants anew for every pixel, where
// Process builds them once for the whole call.
std::array<float, 3> Adjustment_VibranceSaturation::pixel(float r, float g, float b, float v, float s)
{
    return vibrancePixel(Amounts(v, s), r, g, b);
}

void Adjustment_VibranceSaturation::Process(const PixelPlane& source, PixelPlane& destination,
                                            const ChannelRegions& region, int, ProgressData* progress,
                                            ProcessingCaches&) const
{
    ProgressStage stage(progress);
    const bool inPlace = &source == &destination;
    // Alpha is copied before the checks below, so it arrives even if the colour planes are then
    // found unsuitable. In place it is already there.
    if (!inPlace && (region.set() & channelBit(ChannelAlpha)) && source.hasChannel(ChannelAlpha) &&
        destination.hasChannel(ChannelAlpha))
        copyRects(*destination.channelForWrite(ChannelAlpha), *source.channel(ChannelAlpha),
                  region.region(ChannelAlpha), IPoint());
    const RectList united = region.UnitedRectList();
    if (destination.channelType(0) != TypeFloat)
        return;
    // All six planes must be float and of one size, because a single rectangle is used to address
    // them together. Otherwise the colours stay as they are.
    for (std::uint32_t id : {2u, 3u, 4u})
        if (!source.hasChannel(id) || !destination.hasChannel(id) || source.channel(id)->type() != TypeFloat ||
            destination.channel(id)->type() != TypeFloat || source.channel(id)->size() != destination.size() ||
            destination.channel(id)->size() != destination.size())
            return;
    // Percent becomes a fraction in double before it is narrowed; -100 gives exactly -1, which
    // sets toGray.
    const float v = float(Vibrance / 100.0), s = float(Saturation / 100.0);
    const Amounts amounts(v, s);
#if defined(__SSE2__) && defined(__x86_64__)
    // The eight-lane code may run only on a processor that has AVX2, as its instructions would
    // stop the program elsewhere. The choice is made once and holds for the whole call.
    const bool wideRows = processorHasAvx2() && !narrowAdjustmentRowsForced.load();
#endif
    const std::array<DataChannel*, 3> out{destination.channelForWrite(2), destination.channelForWrite(3),
                                          destination.channelForWrite(4)};
    const std::array<const DataChannel*, 3> in{source.channel(2), source.channel(3), source.channel(4)};
    ProgressStage run(progress);
    std::int64_t total = 0;
    for (const IRect& r : united)
        total += r.area();
    for (const IRect& r : united) {
        if (progressCancelled(progress))
            return;
        // Each rectangle counts by its share of the pixels: 300 of 400 gives 0.75.
        if (progress)
            progress->setNextWeight(total > 0 ? double(r.area()) / double(total) : 0.0);
        // Cancellation is seen between rectangles only.
        walkTileRowsOf<float>(out, in, inPlace, r, nullptr, [&](auto& o, auto& px, int count) {
            // i is the number of pixels already done. With AVX2 a run of 23 gives 16 to the wide
            // form, 4 to the four-lane form and 3 to vibrancePixel.
            int i = 0;
#if defined(__SSE2__)
#if defined(__x86_64__)
            if (wideRows) {
                i = count & ~7;
                vibranceRunWide(amounts, o, px, i);
            }
#endif
            if (count - i >= 4) {
                // Rounds the remainder down to a multiple of 4, which the aligned buffers in
                // vibranceRun require. After the wide part this is at most 4.
                const int n = (count - i) & ~3;
                vibranceRun(amounts, {o[0] + i, o[1] + i, o[2] + i}, {px[0] + i, px[1] + i, px[2] + i}, n);
                i += n;
            }
#endif
            for (; i < count; ++i) {
                // The result is returned by value, so all three inputs are read before the first
                // output is stored, as in-place rows need.
                const auto q = vibrancePixel(amounts, px[0][i], px[1][i], px[2][i]);
                o[0][i] = q[0];
                o[1][i] = q[1];
                o[2][i] = q[2];
            }
        });
        // The walk was given no progress object, so the finished rectangle is reported here as one
        // single step.
        if (progress) {
            ProgressStage tiles(progress);
            progress->setTotal(1);
            progressStep(progress);
        }
    }
}

} // namespace Zenfa::Document
