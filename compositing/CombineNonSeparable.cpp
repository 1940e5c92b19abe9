/*
 * Six blend modes share one driver, combineNonSeparable, and the entry points at the end differ
 * only in the Mode they pass it. The driver hands a gray backdrop to a single-channel mode and a
 * frame it cannot handle to CombineNormal; otherwise runOf turns mode, channel set and element
 * type into one CompareRun function. walkTiles calls that function on stretches of contiguous
 * elements, so the pixel kernels know nothing of tiles or rects. Lab Color and Luminosity need no
 * kernel, since their channels are copied into the scratch plane. The scratch plane must be filled
 * before the operator reads it.
 */
#include "compositing/CombineNonSeparable.h"

#include "compositing/CombineFunctions.h"
#include "compositing/DataProcessingHSL.h"
#include "frame/RectList.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/DataConvert.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"
#include "pixels/tBufferMgr.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>

// The non-separable modes: a pixel's blend value mixes its colour channels. Every mode computes
// the blend value of each pixel of the rect list into the float scratch plane "CmbFn_HSL" (one
// channel per colour channel of the backdrop), then the HSL compositing operator mixes it into
// the target channel by channel, and the alpha channel is combined last.
//
// This file builds without floating-point contraction: each product and sum is rounded on its
// own, in the order written, so the vector form of Darker Color and Lighter Color gives the bits
// of the scalar one.

namespace Zenfa::Document {

using namespace DataStorage;
using ScalarConvert::clampFraction;

namespace NonSeparable {

namespace {

// Both factors bring the largest code to exactly 1: 255 * kUnit8 and 65535 * kUnit16 round to
// 1.0f. A full ink therefore has the complement 0, and white sits on the limit instead of just
// past it.
constexpr float kUnit8 = 0.003921569f;    // 1/255 in single precision
constexpr float kUnit16 = 1.5259022e-05f; // 1/65535 in single precision

// Below 0 gives 0, otherwise the smaller of 1 and the value; a NaN passes.
inline float clampUnit(float x)
{
    return x < 0.0f ? 0.0f : (x > 1.0f ? 1.0f : x);
}

// One factor for both components changes the length of the chroma pair and, for a positive k,
// keeps its angle, which is the hue.
inline Pair scaled(Pair p, float k)
{
    return {p.x * k, p.y * k};
}

inline float greenOf(float y, Pair p)
{
    return (p.x * -0.34414f + y) + p.y * -0.71414f;
}

// What the pair takes away from green: greenOf is y minus this value. Green becomes 0 when the
// pair is scaled by y / greenDivisor and 1 when it is scaled by (y - 1) / greenDivisor.
inline float greenDivisor(Pair p)
{
    return p.x * 0.34414f + p.y * 0.71414f;
}

// Unit values of the element types.
inline float unitOf(uint8_t v)
{
    return float(v) * kUnit8;
}
inline float unitOf(uint16_t v)
{
    return float(v) * kUnit16;
}
inline float unitOf(float v)
{
    return v;
}

// The unit value for the colour arithmetic of Hue, Saturation, Color and Luminosity: floats are
// limited to 0..1 (NaN giving 0) so that the chroma scaling never divides by zero.
inline float boundedUnitOf(uint8_t v)
{
    return unitOf(v);
}
inline float boundedUnitOf(uint16_t v)
{
    return unitOf(v);
}
inline float boundedUnitOf(float v)
{
    return clampFraction(v);
}

} // namespace

// The weights add up to 1, so a gray keeps its value as luma; pure red gives 0.299 and pure blue
// 0.114. lum4 repeats this grouping of the sums, and a change here has to be made there too or the
// scalar and vector results part.
float Lum(float r, float g, float b)
{
    return (0.299f * r + 0.587f * g) + 0.114f * b;
}

// x is the blue difference and y the red difference. The weights of each add up to 0, so a gray
// has a pair at or very near {0, 0}, while pure red gives {-0.16874, 0.5}.
Pair Chroma(float r, float g, float b)
{
    return {(r * -0.16874f + g * -0.33126f) + b * 0.5f, (r * 0.5f + g * -0.41869f) + b * -0.08131f};
}

// Brings a luma and chroma pair into the RGB cube by shortening the pair, never by moving y, so
// luma and hue hold and saturation gives way. Example: y 0.9 with the pair {0, 0.5} would give red
// 1.601; the last step scales by 0.1 / 0.701, about 0.143, the pair becomes {0, 0.0713}, and the
// result is red 1, green about 0.849, blue 0.9. y is expected in 0..1, where a step that is taken
// has a divisor other than zero.
Rgb ClipColor(float y, float cb, float cr)
{
    Pair p{cb, cr};
    float g = greenOf(y, p);
    if (0.0f > g) {
        p = scaled(p, y / greenDivisor(p));
        // The next test must see the green of the shortened pair, so it is formed again here.
        g = greenOf(y, p);
    }
    if (g > 1.0f)
        p = scaled(p, (y - 1.0f) / greenDivisor(p));
    // The four remaining tests are solved for the pair instead of forming the colour: blue below
    // 0, blue above 1, red below 0, red above 1. Each works on the pair the step before it left,
    // so their order is part of the result. With y at 0 any pair that would push a channel below 0
    // shrinks to zero, leaving black.
    if (y / -1.772f > p.x)
        p = scaled(p, -y / (p.x * 1.772f));
    if (p.x > (1.0f - y) / 1.772f)
        p = scaled(p, (1.0f - y) / (p.x * 1.772f));
    if (y / -1.402f > p.y)
        p = scaled(p, -y / (p.y * 1.402f));
    if (p.y > (1.0f - y) / 1.402f)
        p = scaled(p, (1.0f - y) / (p.y * 1.402f));
    const float r = p.y * 1.402f + y;
    const float gr = p.y * -0.71414f + (p.x * -0.34414f + y);
    const float b = p.x * 1.772f + y;
    // After the scaling a channel can still miss the limit by a rounding error; the clamp takes
    // that off.
    return {clampUnit(r), clampUnit(gr), clampUnit(b)};
}

namespace {

// Chooses bit by bit, so each lane of the mask must be all ones or all zeros, as the SSE
// comparisons deliver it.
inline __m128 select(__m128 mask, __m128 ifSet, __m128 otherwise)
{
    return _mm_or_ps(_mm_and_ps(mask, ifSet), _mm_andnot_ps(mask, otherwise));
}

inline __m128 clampUnit4(__m128 x)
{
    const __m128 zero = _mm_setzero_ps(), one = _mm_set1_ps(1.0f);
    // Built from comparisons, not from min and max, because a NaN fails both tests and passes
    // through as it does in clampUnit; _mm_max_ps with zero as its second operand would turn it
    // into 0.
    return select(_mm_cmplt_ps(x, zero), zero, select(_mm_cmpgt_ps(x, one), one, x));
}

} // namespace

// Each step of ClipColor on four lanes: the scaled pair is computed in every lane and taken where
// the step's comparison holds (a quotient by zero in the other lanes is thrown away).
void ClipColor4(const float* yv, const float* cbv, const float* crv, float* rv, float* gv, float* bv)
{
    const __m128 y = _mm_loadu_ps(yv), one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    const __m128 kGx = _mm_set1_ps(-0.34414f), kGy = _mm_set1_ps(-0.71414f);
    const __m128 kDx = _mm_set1_ps(0.34414f), kDy = _mm_set1_ps(0.71414f);
    const __m128 kB = _mm_set1_ps(1.772f), kR = _mm_set1_ps(1.402f);
    const __m128 kNegB = _mm_set1_ps(-1.772f), kNegR = _mm_set1_ps(-1.402f);
    // Flipping the sign bit is what the scalar -y does, zero included: 0 becomes -0, whereas
    // subtracting from zero would give +0.
    const __m128 negY = _mm_xor_ps(y, _mm_set1_ps(-0.0f)), oneMinusY = _mm_sub_ps(one, y);
    __m128 px = _mm_loadu_ps(cbv), py = _mm_loadu_ps(crv);
    // The lambdas capture px and py by reference, so each call sees the pair as the steps so far
    // have left it. The order of the operations is that of greenOf and greenDivisor.
    const auto green = [&] { return _mm_add_ps(_mm_add_ps(_mm_mul_ps(px, kGx), y), _mm_mul_ps(py, kGy)); };
    const auto divisor = [&] { return _mm_add_ps(_mm_mul_ps(px, kDx), _mm_mul_ps(py, kDy)); };
    // Mask and factor arrive as finished values, formed from the pair before this step. That
    // matters because px is overwritten first, and py must still be scaled by the same factor.
    const auto scaleWhere = [&](__m128 mask, __m128 k) {
        px = select(mask, _mm_mul_ps(px, k), px);
        py = select(mask, _mm_mul_ps(py, k), py);
    };
    __m128 g = green();
    __m128 m = _mm_cmpgt_ps(zero, g);
    scaleWhere(m, _mm_div_ps(y, divisor()));
    // Formed again in all four lanes; a lane that was not scaled simply gets the same green as
    // before.
    g = green();
    scaleWhere(_mm_cmpgt_ps(g, one), _mm_div_ps(_mm_sub_ps(y, one), divisor()));
    scaleWhere(_mm_cmpgt_ps(_mm_div_ps(y, kNegB), px), _mm_div_ps(negY, _mm_mul_ps(px, kB)));
    scaleWhere(_mm_cmpgt_ps(px, _mm_div_ps(oneMinusY, kB)), _mm_div_ps(oneMinusY, _mm_mul_ps(px, kB)));
    scaleWhere(_mm_cmpgt_ps(_mm_div_ps(y, kNegR), py), _mm_div_ps(negY, _mm_mul_ps(py, kR)));
    scaleWhere(_mm_cmpgt_ps(py, _mm_div_ps(oneMinusY, kR)), _mm_div_ps(oneMinusY, _mm_mul_ps(py, kR)));
    const __m128 r = _mm_add_ps(_mm_mul_ps(py, kR), y);
    const __m128 gr = _mm_add_ps(_mm_mul_ps(py, kGy), _mm_add_ps(_mm_mul_ps(px, kGx), y));
    const __m128 b = _mm_add_ps(_mm_mul_ps(px, kB), y);
    _mm_storeu_ps(rv, clampUnit4(r));
    _mm_storeu_ps(gv, clampUnit4(gr));
    _mm_storeu_ps(bv, clampUnit4(b));
}

// Gives the colour r, g, b the luma y while keeping its chroma, as far as ClipColor can fit that
// chroma at the new luma.
Rgb SetLum(float r, float g, float b, float y)
{
    const Pair c = Chroma(r, g, b);
    return ClipColor(y, c.x, c.y);
}

float Sat(Pair p)
{
    return std::sqrt(p.x * p.x + p.y * p.y);
}

// Turns the pair's length into s and keeps its angle: {0.3, 0.4} has length 0.5 and becomes about
// {0.6, 0.8} for s = 1. A pair that does not reach the threshold comes back unchanged, because the
// angle of a nearly gray colour means little; inclusive decides whether a length equal to the
// threshold counts as reaching it.
Pair SetSat(Pair p, float s, float threshold, bool inclusive)
{
    const float sat = Sat(p);
    // The comparison is negated as a whole so that a NaN length, which fails either test, also
    // returns the pair unchanged.
    if (!(inclusive ? sat >= threshold : sat > threshold))
        return p;
    const float angle = std::atan2(p.y, p.x);
    return {s * std::cos(angle), s * std::sin(angle)};
}

namespace {

// ---- Darker Color and Lighter Color ----------------------------------------------------------

template <class E, uint32_t Set, bool Lighter>
void compareScalar(const void* const* b, const void* const* s, float* const* out, int from, int count)
{
    // Handles the elements from..count-1, which lets compareVector use it for its remainder. The
    // pixel is taken whole from one side, so colours never mix: with a pure red backdrop (0.299)
    // and a pure blue layer (0.114) the darker choice is blue and the lighter one red.
    constexpr int n = Set == CmykSet ? 4 : 3;
    for (int i = from; i < count; ++i) {
        float bu[4], su[4];
        for (int c = 0; c < n; ++c) {
            bu[c] = unitOf(static_cast<const E*>(b[c])[i]);
            su[c] = unitOf(static_cast<const E*>(s[c])[i]);
        }
        float lb, ls;
        if constexpr (Set == RgbSet) {
            lb = Lum(bu[0], bu[1], bu[2]);
            ls = Lum(su[0], su[1], su[2]);
        } else if constexpr (Set == CmykSet) {
            // Inks are compared as light. The complements of cyan, magenta and yellow act as RGB,
            // and the complement of black dims their luma: no colour ink with half black gives 1 *
            // 0.5 = 0.5. The kept pixel is turned back into inks when it is stored.
            for (int c = 0; c < 4; ++c) {
                bu[c] = 1.0f - bu[c];
                su[c] = 1.0f - su[c];
            }
            lb = Lum(bu[0], bu[1], bu[2]) * bu[3];
            ls = Lum(su[0], su[1], su[2]) * su[3];
        } else {
            // For Lab the first channel, L, decides alone; a and b just follow the chosen pixel.
            lb = bu[0];
            ls = su[0];
        }
        // The comparison is strict, so equal values take the layer, and so does a NaN on either
        // side. The vector form relies on the same outcome.
        const bool keepBackdrop = Lighter ? lb > ls : lb < ls;
        const float* kept = keepBackdrop ? bu : su;
        for (int c = 0; c < n; ++c)
            out[c][i] = clampFraction(Set == CmykSet ? 1.0f - kept[c] : kept[c]);
    }
}

inline __m128 load4(const uint8_t* p)
{
    // Copies exactly four bytes, so the load neither needs alignment nor reads past the last four
    // elements of a run. Interleaving with zero twice widens each byte to a non-negative 32-bit
    // integer, which converts to float without loss.
    int32_t word;
    std::memcpy(&word, p, 4);
    const __m128i zero = _mm_setzero_si128();
    const __m128i v = _mm_unpacklo_epi16(_mm_unpacklo_epi8(_mm_cvtsi32_si128(word), zero), zero);
    return _mm_mul_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(kUnit8));
}
inline __m128 load4(const uint16_t* p)
{
    // Eight bytes are read, which are just the four elements wanted, and one interleave with zero
    // widens them to 32 bits.
    const __m128i v =
        _mm_unpacklo_epi16(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), _mm_setzero_si128());
    return _mm_mul_ps(_mm_cvtepi32_ps(v), _mm_set1_ps(kUnit16));
}
inline __m128 load4(const float* p)
{
    return _mm_loadu_ps(p);
}

inline __m128 lum4(__m128 r, __m128 g, __m128 b)
{
    return _mm_add_ps(_mm_add_ps(_mm_mul_ps(_mm_set1_ps(0.299f), r), _mm_mul_ps(_mm_set1_ps(0.587f), g)),
                      _mm_mul_ps(_mm_set1_ps(0.114f), b));
}

// Does the work of compareScalar four pixels at a time, with the same operations in the same
// order, and leaves the last count % 4 pixels to it: for count 10 the loop covers 0 to 7 and the
// scalar call 8 and 9. Any change to the arithmetic belongs in both.
template <class E, uint32_t Set, bool Lighter>
void compareVector(const void* const* b, const void* const* s, float* const* out, int count)
{
    constexpr int n = Set == CmykSet ? 4 : 3;
    const __m128 one = _mm_set1_ps(1.0f);
    const __m128 zero = _mm_setzero_ps();
    int i = 0;
    for (; i + 4 <= count; i += 4) {
        __m128 bu[4], su[4];
        for (int c = 0; c < n; ++c) {
            bu[c] = load4(static_cast<const E*>(b[c]) + i);
            su[c] = load4(static_cast<const E*>(s[c]) + i);
        }
        __m128 lb, ls;
        if constexpr (Set == RgbSet) {
            lb = lum4(bu[0], bu[1], bu[2]);
            ls = lum4(su[0], su[1], su[2]);
        } else if constexpr (Set == CmykSet) {
            for (int c = 0; c < 4; ++c) {
                bu[c] = _mm_sub_ps(one, bu[c]);
                su[c] = _mm_sub_ps(one, su[c]);
            }
            lb = _mm_mul_ps(lum4(bu[0], bu[1], bu[2]), bu[3]);
            ls = _mm_mul_ps(lum4(su[0], su[1], su[2]), su[3]);
        } else {
            lb = bu[0];
            ls = su[0];
        }
        // These comparisons are false for a NaN lane, which then takes the layer as the scalar
        // form does.
        const __m128 keepBackdrop = Lighter ? _mm_cmpgt_ps(lb, ls) : _mm_cmplt_ps(lb, ls);
        for (int c = 0; c < n; ++c) {
            __m128 v = _mm_or_ps(_mm_and_ps(keepBackdrop, bu[c]), _mm_andnot_ps(keepBackdrop, su[c]));
            if constexpr (Set == CmykSet)
                v = _mm_sub_ps(one, v);
            // max(v, 0) is v > 0 ? v : 0 and min(.., 1) is .. < 1 ? .. : 1, as clampFraction.
            _mm_storeu_ps(out[c] + i, _mm_min_ps(_mm_max_ps(v, zero), one));
        }
    }
    compareScalar<E, Set, Lighter>(b, s, out, i, count);
}

using CompareRun = void (*)(const void* const*, const void* const*, float* const*, int);

// Drops the from argument so that the scalar form fits the CompareRun signature.
template <class E, uint32_t Set, bool Lighter>
void compareScalarRun(const void* const* b, const void* const* s, float* const* out, int count)
{
    compareScalar<E, Set, Lighter>(b, s, out, 0, count);
}

// Mode and channel set become template arguments here, once per call of a combine function, so the
// pixel loops carry no run-time test of either.
template <class E, uint32_t Set> CompareRun compareRunOf(bool lighter, bool vector)
{
    if (vector)
        return lighter ? &compareVector<E, Set, true> : &compareVector<E, Set, false>;
    return lighter ? &compareScalarRun<E, Set, true> : &compareScalarRun<E, Set, false>;
}

template <class E> CompareRun compareRunOf(uint32_t set, bool lighter, bool vector)
{
    switch (set) {
    case RgbSet:
        return compareRunOf<E, RgbSet>(lighter, vector);
    case CmykSet:
        return compareRunOf<E, CmykSet>(lighter, vector);
    case LabSet:
        return compareRunOf<E, LabSet>(lighter, vector);
    default:
        return nullptr;
    }
}

// Null means that the set or the element type has no kernel; callers test for it before they call.
CompareRun compareRunOf(uint32_t set, int type, bool lighter, bool vector)
{
    switch (type) {
    case TypeU8:
        return compareRunOf<uint8_t>(set, lighter, vector);
    case TypeU16:
        return compareRunOf<uint16_t>(set, lighter, vector);
    case TypeFloat:
        return compareRunOf<float>(set, lighter, vector);
    default:
        return nullptr;
    }
}

// ---- Hue, Saturation, Color and Luminosity ---------------------------------------------------

enum class HslMode { Hue, Saturation, Color, Luminosity };

// The blend value of an RGB pixel (b the backdrop, s the layer).
// The luma and the chroma pair whose ClipColor is the blend value of Hue, Saturation, Color or
// Luminosity on unit RGB values.
template <HslMode M> void lumaAndChroma(const float* b, const float* s, float& y, Pair& c)
{
    // Color keeps the backdrop's luma and takes the layer's whole chroma; Luminosity is the same
    // with the two sides exchanged.
    if constexpr (M == HslMode::Color) {
        y = Lum(b[0], b[1], b[2]);
        c = Chroma(s[0], s[1], s[2]);
    } else if constexpr (M == HslMode::Luminosity) {
        y = Lum(s[0], s[1], s[2]);
        c = Chroma(b[0], b[1], b[2]);
    } else {
        // Hue and Saturation both keep the backdrop's luma and put together a chroma from the
        // angle of one side and the length of the other. Hue takes the angle from the layer,
        // Saturation from the backdrop.
        y = Lum(b[0], b[1], b[2]);
        const float* direction = M == HslMode::Hue ? s : b;
        const float* length = M == HslMode::Hue ? b : s;
        c = Chroma(direction[0], direction[1], direction[2]);
        const float sat = Sat(c);
        // A direction colour this close to gray has no dependable angle, so its own tiny chroma is
        // used. A gray backdrop under Saturation therefore stays gray however vivid the layer is.
        if (sat > 0.0001f) {
            const float angle = std::atan2(c.y, c.x);
            const float len = Sat(Chroma(length[0], length[1], length[2]));
            c = {len * std::cos(angle), len * std::sin(angle)};
        }
    }
}

// The single-pixel path for the remainder of a run. It shares lumaAndChroma with the four-pixel
// path, so the two differ only in ClipColor against ClipColor4, which must stay in step.
template <HslMode M> Rgb blendRgb(const float* b, const float* s)
{
    float y;
    Pair c;
    lumaAndChroma<M>(b, s, y, c);
    return ClipColor(y, c.x, c.y);
}

// Lab in Hue and Saturation: the backdrop's L*, the pair turned to the direction colour's angle
// with the other's length when the direction colour passes its achromatic test.
template <HslMode M> void blendLab(const float* b, const float* s, float* out)
{
    const float lb = 100.0f * b[0];
    // The unit values of a and b are spread over -120..120, with 0.5 as neutral. The stores below
    // undo this and clamp, since a length turned to a new angle can leave that range on one axis.
    const Pair pb{240.0f * b[1] - 120.0f, 240.0f * b[2] - 120.0f};
    const Pair ps{240.0f * s[1] - 120.0f, 240.0f * s[2] - 120.0f};
    const Pair direction = M == HslMode::Hue ? ps : pb;
    const Pair length = M == HslMode::Hue ? pb : ps;
    const float threshold = M == HslMode::Hue ? 0.9f : 0.8f;
    Pair p = direction;
    // In 8 bits neutral falls between two codes: 128 decodes to about 0.47, so the pair (128, 128)
    // has length 0.67 and counts as achromatic under both thresholds. One code further, (129,
    // 128), has length 1.49 and passes.
    if (Sat(direction) >= threshold) {
        const float angle = std::atan2(direction.y, direction.x);
        const float len = Sat(length);
        p = {len * std::cos(angle), len * std::sin(angle)};
    }
    out[0] = clampUnit(lb / 100.0f);
    out[1] = clampUnit((p.x + 120.0f) / 240.0f);
    out[2] = clampUnit((p.y + 120.0f) / 240.0f);
}

template <class E, uint32_t Set, HslMode M>
void hslRun(const void* const* b, const void* const* s, float* const* out, int count)
{
    // Unit values of pixel i; CMYK as the complements, the RGB of its inks.
    const auto load = [&](int i, float* bu, float* su) {
        // Three channels are read for CMYK too; black has no part in these modes and is filled in
        // by combineNonSeparable.
        for (int c = 0; c < 3; ++c) {
            bu[c] = boundedUnitOf(static_cast<const E*>(b[c])[i]);
            su[c] = boundedUnitOf(static_cast<const E*>(s[c])[i]);
            if constexpr (Set == CmykSet) {
                bu[c] = 1.0f - bu[c];
                su[c] = 1.0f - su[c];
            }
        }
    };
    const auto store = [&](int i, float r, float g, float bl) {
        if constexpr (Set == CmykSet) {
            out[0][i] = 1.0f - r;
            out[1][i] = 1.0f - g;
            out[2][i] = 1.0f - bl;
        } else {
            out[0][i] = r;
            out[1][i] = g;
            out[2][i] = bl;
        }
    };
    int i = 0;
    // Lab has no ClipColor step to share, so its whole run goes through the single-pixel loop
    // below. For the other sets that loop takes what is left: of 6 pixels, 4 go here and 2 there.
    if constexpr (Set != LabSet) {
        // Four pixels share one ClipColor4; the luma and chroma of each come first, one by one.
        for (; i + 4 <= count; i += 4) {
            float y[4], cx[4], cy[4], r[4], g[4], bl[4];
            for (int k = 0; k < 4; ++k) {
                float bu[3], su[3];
                load(i + k, bu, su);
                Pair c;
                lumaAndChroma<M>(bu, su, y[k], c);
                cx[k] = c.x;
                cy[k] = c.y;
            }
            ClipColor4(y, cx, cy, r, g, bl);
            for (int k = 0; k < 4; ++k)
                store(i + k, r[k], g[k], bl[k]);
        }
    }
    for (; i < count; ++i) {
        float bu[3], su[3];
        load(i, bu, su);
        if constexpr (Set == LabSet) {
            float v[3];
            blendLab<M>(bu, su, v);
            for (int c = 0; c < 3; ++c)
                out[c][i] = v[c];
        } else {
            const Rgb v = blendRgb<M>(bu, su);
            store(i, v.r, v.g, v.b);
        }
    }
}

template <class E, HslMode M> CompareRun hslRunOf(uint32_t set)
{
    switch (set) {
    case RgbSet:
        return &hslRun<E, RgbSet, M>;
    case CmykSet:
        return &hslRun<E, CmykSet, M>;
    case LabSet:
        // Color and Luminosity copy Lab channels instead of computing.
        return M == HslMode::Hue || M == HslMode::Saturation ? &hslRun<E, LabSet, M> : nullptr;
    default:
        return nullptr;
    }
}

template <HslMode M> CompareRun hslRunOf(uint32_t set, int type)
{
    switch (type) {
    case TypeU8:
        return hslRunOf<uint8_t, M>(set);
    case TypeU16:
        return hslRunOf<uint16_t, M>(set);
    case TypeFloat:
        return hslRunOf<float, M>(set);
    default:
        return nullptr;
    }
}

} // namespace

// Reaches the comparison kernels by run-time values, with vector choosing between two forms that
// give the same bits. Where the set or type has no kernel, out is left unwritten.
void CompareColorsRun(uint32_t set, int type, bool lighter, const void* const* b, const void* const* s,
                      float* const* out, int count, bool vector)
{
    if (const CompareRun run = compareRunOf(set, type, lighter, vector))
        run(b, s, out, count);
}

} // namespace NonSeparable

namespace {

using NonSeparable::CompareRun;
using NonSeparable::HslMode;

constexpr int kTile = DataChannel::TileSide;

bool isFrameType(int type)
{
    return type == TypeU8 || type == TypeU16 || type == TypeFloat;
}

// Runs the per-pixel step over the rects, tile by tile: the n channels of backdrop and layer are
// read and the matching scratch channels written at the same pixel coordinates. A part of a tile
// that spans its whole width is one run from its first row to its last.
void walkTiles(const RectList& rects, const IRect& bounds, const DataChannel* const* bc,
               const DataChannel* const* sc, DataChannel* const* oc, int n, CompareRun run)
{
    // The tile accessors start without a tile and are moved from tile to tile, so one set of them
    // serves the whole walk. The arrays hold four channels, the most that channelIds returns.
    DataChannel::TileReadOnly br[4], sr[4];
    DataChannel::TileReadWrite ow[4];
    for (int c = 0; c < n; ++c) {
        br[c] = DataChannel::TileReadOnly(bc[c], DataChannel::NoTile);
        sr[c] = DataChannel::TileReadOnly(sc[c], DataChannel::NoTile);
        ow[c] = DataChannel::TileReadWrite(oc[c], DataChannel::NoTile);
    }
    // One element size serves both inputs, because frameApplies requires the layer's channels to
    // have the backdrop's type. The output is float whatever the input is.
    const size_t inSize = bc[0]->elementSize();
    for (const IRect& whole : rects.rects()) {
        const IRect r = whole.intersected(bounds);
        if (r.isEmpty())
            continue;
        // The end is rounded up so that a partly covered last tile is visited, while a rect ending
        // exactly at kTile adds no further one. The plain division at the start is enough because
        // bounds begins at 0, so no coordinate is negative.
        for (int ty = r.top / kTile; ty < (r.bottom + kTile - 1) / kTile; ++ty) {
            for (int tx = r.left / kTile; tx < (r.right + kTile - 1) / kTile; ++tx) {
                const IRect part = r.intersected(IRect(tx * kTile, ty * kTile, tx * kTile + kTile, ty * kTile + kTile));
                if (part.isEmpty())
                    continue;
                for (int c = 0; c < n; ++c) {
                    // The tile number is worked out per channel, since channels of different width
                    // have a different number of tiles across.
                    br[c].switchTo(uint32_t(ty) * bc[c]->tilesAcross() + uint32_t(tx));
                    sr[c].switchTo(uint32_t(ty) * sc[c]->tilesAcross() + uint32_t(tx));
                    ow[c].switchTo(uint32_t(ty) * oc[c]->tilesAcross() + uint32_t(tx));
                    if (!br[c].isBound() || !sr[c].isBound() || !ow[c].isBound())
                        return;
                }
                const int x0 = part.left - tx * kTile;
                const int width = part.width();
                // The rows of a tile lie kTile elements apart, so they join without a gap only
                // when the part spans the full width. Then fullRows is the part's height and the
                // loop below runs once; a part 10 wide and 3 high takes three runs of 10.
                const int fullRows = width == kTile ? part.height() : 1;
                for (int y = part.top; y < part.bottom; y += fullRows) {
                    const size_t index = size_t(y - ty * kTile) * kTile + size_t(x0);
                    const void* bp[4];
                    const void* sp[4];
                    float* op[4];
                    for (int c = 0; c < n; ++c) {
                        bp[c] = static_cast<const char*>(br[c].data()) + index * inSize;
                        sp[c] = static_cast<const char*>(sr[c].data()) + index * inSize;
                        op[c] = ow[c].elements<float>() + index;
                    }
                    run(bp, sp, op, width * fullRows);
                }
            }
        }
    }
}

enum class Mode { DarkerColor, LighterColor, Hue, Saturation, Color, Luminosity };

// May return null, as for Color and Luminosity on Lab; the driver copies channels in that case and
// does not ask for a kernel.
CompareRun runOf(Mode mode, uint32_t set, int type)
{
    switch (mode) {
    case Mode::DarkerColor:
        return NonSeparable::compareRunOf(set, type, false, true);
    case Mode::LighterColor:
        return NonSeparable::compareRunOf(set, type, true, true);
    case Mode::Hue:
        return NonSeparable::hslRunOf<HslMode::Hue>(set, type);
    case Mode::Saturation:
        return NonSeparable::hslRunOf<HslMode::Saturation>(set, type);
    case Mode::Color:
        return NonSeparable::hslRunOf<HslMode::Color>(set, type);
    case Mode::Luminosity:
        return NonSeparable::hslRunOf<HslMode::Luminosity>(set, type);
    }
    return nullptr;
}

// The ids of a channel set's colour channels, in the order the per-pixel steps use them.
int channelIds(uint32_t set, uint32_t* ids)
{
    // The order is a contract with the kernels: Lum and Chroma expect red, green, blue, and black
    // comes last so that a count of 3 leaves it out. A return of 0 marks a set without a kernel,
    // with ids left unset.
    switch (set) {
    case RgbSet:
        ids[0] = ChannelRed, ids[1] = ChannelGreen, ids[2] = ChannelBlue;
        return 3;
    case CmykSet:
        ids[0] = ChannelCyan, ids[1] = ChannelMagenta, ids[2] = ChannelYellow, ids[3] = ChannelBlack;
        return 4;
    case LabSet:
        ids[0] = ChannelL, ids[1] = ChannelA, ids[2] = ChannelB;
        return 3;
    default:
        return 0;
    }
}

// Whether the frame can compute and composite a blend value: a set with a per-pixel step, one of
// the three element types, a layer holding the set's channels in that type, and a backdrop alpha
// and layer alpha the compositing operator supports.
bool frameApplies(uint32_t set, int type, const PixelPlane& layer, const DataChannel* backdropAlpha,
                  const DataChannel& layerAlpha)
{
    uint32_t ids[4];
    const int n = channelIds(set, ids);
    // The null test on backdropAlpha has to precede the call to its type(). Passing here is also
    // what allows the driver to dereference backdropAlpha later.
    if (n == 0 || !isFrameType(type) || !backdropAlpha || !isFrameType(backdropAlpha->type()) ||
        !isFrameType(layerAlpha.type()))
        return false;
    for (int c = 0; c < n; ++c)
        if (layer.channelType(ids[c]) != type)
            return false;
    return true;
}

void combineNonSeparable(Mode mode, PixelPlane& target, const RectList& rects, ChannelSet channels,
                         const PixelPlane& backdrop, const DataChannel* backdropAlpha, const PixelPlane& layer,
                         const DataChannel& layerAlpha, IPoint layerOffset, IPoint alphaOffset, float opacity,
                         tBufferMgr<PixelPlane>* buffers)
{
    const ChannelSet set = backdrop.channels(ColorChannelsSet);
    // With a single channel, choosing the darker or lighter pixel is the same as choosing the
    // darker or lighter value, so Darken and Lighten do the job. The other four modes need a
    // chroma, which gray lacks, and become Normal.
    if (set == GraySet) {
        const CombineFunction partner = mode == Mode::DarkerColor    ? &CombineDarken
                                        : mode == Mode::LighterColor ? &CombineLighten
                                                                     : &CombineNormal;
        partner(target, rects, channels, backdrop, backdropAlpha, layer, layerAlpha, layerOffset, alphaOffset,
                opacity, nullptr);
        return;
    }
    const int type = backdrop.channelType(0);
    // Indexed backdrops, other sets and other element types have no blend value of their own:
    // their layer colour is the blend value, which is the Normal result.
    if (!frameApplies(set, type, layer, backdropAlpha, layerAlpha)) {
        CombineNormal(target, rects, channels, backdrop, backdropAlpha, layer, layerAlpha, layerOffset,
                      alphaOffset, opacity, buffers);
        return;
    }
    // Declared outside the if because it owns the scratch plane when the caller passes no buffers,
    // and scratch is read until the last colour channel is done.
    tBufferMgr<PixelPlane> ownBuffers;
    if (!buffers)
        buffers = &ownBuffers;
    PixelPlane& scratch =
        buffers->GetBuffer(QStringLiteral("CmbFn_HSL"), TypeFloat, backdrop.size(), set, true);

    uint32_t ids[4];
    const int n = channelIds(set, ids);
    const bool copiesLab = set == LabSet && (mode == Mode::Color || mode == Mode::Luminosity);
    // Hue, Saturation, Color and Luminosity compute cyan, magenta and yellow; black is the layer's.
    const bool copiesBlack = set == CmykSet && mode != Mode::DarkerColor && mode != Mode::LighterColor;
    if (!copiesLab) {
        const int computed = copiesBlack ? 3 : n;
        const DataChannel* bc[4];
        const DataChannel* sc[4];
        DataChannel* oc[4];
        // The walk is held to pixels that the backdrop and every layer channel it reads have, so
        // no tile number is formed outside them.
        IRect bounds(0, 0, backdrop.width(), backdrop.height());
        bool ready = true;
        for (int c = 0; c < computed; ++c) {
            bc[c] = backdrop.channel(ids[c]);
            sc[c] = layer.channel(ids[c]);
            oc[c] = scratch.channelForWrite(ids[c]);
            // walkTiles uses the pointers without testing them, so a single missing channel keeps
            // it from running.
            ready = ready && bc[c] && sc[c] && oc[c];
            if (sc[c])
                bounds = bounds.intersected(sc[c]->rect());
        }
        const CompareRun run = runOf(mode, set, type);
        if (ready && run)
            walkTiles(rects, bounds, bc, sc, oc, computed, run);
        if (copiesBlack)
            if (DataChannel* black = scratch.channelForWrite(ChannelBlack))
                copyRects(*black, rects, layer, ChannelBlack, layerOffset);
    } else {
        const bool color = mode == Mode::Color;
        for (int c = 0; c < 3; ++c) {
            // Color: the backdrop's L with the layer's a and b; Luminosity the other way round.
            const bool fromLayer = (c == 0) != color;
            if (DataChannel* dst = scratch.channelForWrite(ids[c]))
                copyRects(*dst, rects, fromLayer ? layer : backdrop, ids[c], fromLayer ? layerOffset : IPoint(0, 0));
        }
    }

    // A named local, because a1 points at what as() returns and is read by each applyProcessing
    // call below.
    AlphaInColourType alphaOf(*backdropAlpha);
    const DataChannel* a1 = &alphaOf.as(type);
    BaseDataProcessing::shared_ptr_t op =
        createHSLProcessing(target.colorType(), backdrop.colorType(), a1->type(), layer.colorType(),
                            layerAlpha.type(), TypeFloat);
    // Up to here only the scratch plane has been written, so CombineNormal starts from a target
    // this function has not touched.
    if (!op) {
        CombineNormal(target, rects, channels, backdrop, backdropAlpha, layer, layerAlpha, layerOffset,
                      alphaOffset, opacity, buffers);
        return;
    }
    op->setOpacity(opacity);
    // A channel is written only if the caller asked for it and both backdrop and layer have it.
    // The scratch plane follows the backdrop's coordinates, hence its zero offset, while layer and
    // layer alpha bring their own.
    for (uint32_t id = ChannelGray; id <= ChannelIndexed; ++id) {
        if (!(channels & channelBit(id)) || !backdrop.hasChannel(id) || !layer.hasChannel(id))
            continue;
        DataChannel* dst = target.channelForWrite(id);
        const DataChannel* x1 = backdrop.channel(id);
        const DataChannel* x2 = layer.channel(id);
        const DataChannel* x3 = scratch.channel(id);
        if (!dst || !x1 || !x2 || !x3)
            continue;
        applyProcessing(*op, ProcessingTarget{dst, rects}, ProcessingSource{x1, IPoint(0, 0)},
                        ProcessingSource{a1, IPoint(0, 0)}, ProcessingSource{x2, layerOffset},
                        ProcessingSource{&layerAlpha, alphaOffset}, ProcessingSource{x3, IPoint(0, 0)});
    }
    op = {};
    // Alpha comes last because the colour channels are weighted by the backdrop alpha, which would
    // already be changed if it were the target's own. The step gets backdropAlpha itself, not the
    // a1 used for the colours.
    CombineAlphaChannel(target, rects, channels, backdropAlpha, layerAlpha, alphaOffset, opacity);
}

} // namespace

// The parameter names used in these bodies come from the macro, which gives the six functions one
// signature. The pixel with the lower luma wins whole; a tie goes to the layer.
VF_DECLARE_COMBINE_FUNCTION(CombineDarkerColor)
{
    combineNonSeparable(Mode::DarkerColor, target, rects, channels, backdrop, backdropAlpha, layer, layerAlpha,
                        layerOffset, alphaOffset, opacity, buffers);
}

VF_DECLARE_COMBINE_FUNCTION(CombineLighterColor)
{
    combineNonSeparable(Mode::LighterColor, target, rects, channels, backdrop, backdropAlpha, layer, layerAlpha,
                        layerOffset, alphaOffset, opacity, buffers);
}

// Takes the layer's hue angle with the backdrop's luma and chroma length; a gray layer therefore
// removes the colour.
VF_DECLARE_COMBINE_FUNCTION(CombineHue)
{
    combineNonSeparable(Mode::Hue, target, rects, channels, backdrop, backdropAlpha, layer, layerAlpha,
                        layerOffset, alphaOffset, opacity, buffers);
}

// Takes the layer's chroma length with the backdrop's luma and hue angle.
VF_DECLARE_COMBINE_FUNCTION(CombineSaturation)
{
    combineNonSeparable(Mode::Saturation, target, rects, channels, backdrop, backdropAlpha, layer, layerAlpha,
                        layerOffset, alphaOffset, opacity, buffers);
}

// Takes hue and saturation together from the layer over the backdrop's luma.
VF_DECLARE_COMBINE_FUNCTION(CombineColor)
{
    combineNonSeparable(Mode::Color, target, rects, channels, backdrop, backdropAlpha, layer, layerAlpha,
                        layerOffset, alphaOffset, opacity, buffers);
}

// The counterpart of Color: the layer's luma with the backdrop's chroma.
VF_DECLARE_COMBINE_FUNCTION(CombineLuminosity)
{
    combineNonSeparable(Mode::Luminosity, target, rects, channels, backdrop, backdropAlpha, layer, layerAlpha,
                        layerOffset, alphaOffset, opacity, buffers);
}

} // namespace Zenfa::Document
