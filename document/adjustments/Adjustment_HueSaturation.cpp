/*
 * Changes the hue, saturation and lightness of float RGB pixels by way of hue, saturation and
 * intensity. Seven entries, one for all hues and six for hue ranges, are folded by Build into a
 * table of changes indexed by hue, which Process keeps in the caches and rebuilds when the
 * parameters differ. Each pixel then goes through toHsi, tableIndex and fromHsi, or through lane
 * forms of the same steps for eight or four pixels, which must give the same bits. The hue,
 * saturation and intensity before the change also stay in a cached scratch plane.
 */
#include "document/adjustments/Adjustment_HueSaturation.h"

#include "document/adjustments/ArcCosineLanes.h"
#include "document/adjustments/CosineLanes.h"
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
#include <cstdint>
#include <cstring>
#include <vector>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

using namespace DataStorage;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
// The nearest float to 2 pi lies just above it, 6.28318548 against 6.28318531, so a hue clamped to
// this value reaches table index 1024, not 1023.
constexpr float kTwoPiF = 6.2831855f;
// The thirds of the turn, 120 and 240 degrees, split the hues by which channel is lowest: blue,
// then red, then green. The per-pixel and lane forms compare against the same floats, so a hue on
// a boundary takes the same branch in both.
constexpr float kThirdF = 2.0943952f;
constexpr float kTwoThirdsF = 4.1887903f;
constexpr float kSixthF = 1.0471976f;

float radians(double degrees)
{
    return float(degrees * kPi / 180.0);
}

// False when either value is NaN, so parameters holding a NaN do not equal even themselves and
// Process rebuilds the table on each call.
bool near(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}

float clamp01(float v)
{
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

} // namespace

// A neutral entry is left out by both Save and Build, whatever its range points are. A NaN fails
// its comparison and makes the entry not neutral.
bool Adjustment_HueSaturation::Entry::isNeutral() const
{
    return std::fabs(Hue) <= 1e-6f && std::fabs(Saturation) <= 1e-6f && std::fabs(Lightness) <= 1e-6f;
}

Adjustment_HueSaturation::sParams::sParams()
{
    // Each row gives the degrees where a range starts to fade in, is full, starts to fade out and
    // ends. The angles are on Build's scale, which runs half a turn below the hue: the row from
    // 135 to -135 is centred on 180 and so covers hue 0, red, and the next, centred on -120,
    // covers hue 60, yellow. The first row belongs to the entry for all hues, whose points Build
    // never reads.
    static const double points[7][4] = {{0, 15, 45, 60},         {135, 165, -165, -135}, {-165, -135, -105, -75},
                                        {-105, -75, -45, -15},   {-45, -15, 15, 45},     {15, 45, 75, 105},
                                        {75, 105, 135, 165}};
    for (std::size_t i = 0; i < 7; ++i) {
        Entry& e = Entries[i];
        e.pH0 = radians(points[i][0]);
        e.pH1 = radians(points[i][1]);
        e.pH2 = radians(points[i][2]);
        e.pH3 = radians(points[i][3]);
    }
}

bool Adjustment_HueSaturation::sParams::IsEqual(const sParams& o) const
{
    for (std::size_t i = 0; i < 7; ++i) {
        const Entry &a = Entries[i], &b = o.Entries[i];
        if (!(near(a.Hue, b.Hue) && near(a.Saturation, b.Saturation) && near(a.Lightness, b.Lightness) &&
              near(a.pH0, b.pH0) && near(a.pH1, b.pH1) && near(a.pH2, b.pH2) && near(a.pH3, b.pH3)))
            return false;
    }
    return true;
}

void Adjustment_HueSaturation::sParams::Save(SettingsGroupRW& group) const
{
    SettingsArrayRW array(group, QStringLiteral("Params"), -1);
    int n = 0;
    for (std::size_t i = 0; i < 7; ++i) {
        const Entry& e = Entries[i];
        // Elements are numbered by n without gaps, and each carries its entry's index in Model:
        // with changes in entries 0 and 4 alone, elements 0 and 1 hold Model 0 and 4. The range
        // points of a neutral entry are not stored.
        if (e.isNeutral())
            continue;
        array.setArrayIndex(n++);
        array.setValue(QStringLiteral("Model"), int(i));
        array.setValue(QStringLiteral("Hue"), double(e.Hue));
        array.setValue(QStringLiteral("Saturation"), double(e.Saturation));
        array.setValue(QStringLiteral("Lightness"), double(e.Lightness));
        array.setValue(QStringLiteral("pH0"), double(e.pH0));
        array.setValue(QStringLiteral("pH1"), double(e.pH1));
        array.setValue(QStringLiteral("pH2"), double(e.pH2));
        array.setValue(QStringLiteral("pH3"), double(e.pH3));
    }
}

// Overlays the stored elements on the present entries. An entry that no element names keeps its
// values, so the result depends on what the object held before.
void Adjustment_HueSaturation::sParams::Load(const SettingsGroupRO& group)
{
    SettingsArrayRO array(group, QStringLiteral("Params"));
    for (int n = 0; n < array.size(); ++n) {
        array.setArrayIndex(n);
        // The reading ends at the first element with nothing stored, so that a count from a file
        // larger than its elements cannot make the load unbounded.
        if (!array.exists())
            return;
        // A missing Model reads as 0, the entry for all hues. A number outside 0 to 6 would index
        // past Entries; it ends the loading, and the elements read so far stay applied.
        const int model = array.value(QStringLiteral("Model"), 0).toInt();
        if (model < 0 || model > 6)
            return;
        Entry& e = Entries[std::size_t(model)];
        e.Hue = float(array.value(QStringLiteral("Hue"), 0.0).toDouble());
        e.Saturation = float(array.value(QStringLiteral("Saturation"), 0.0).toDouble());
        e.Lightness = float(array.value(QStringLiteral("Lightness"), 0.0).toDouble());
        // A missing range point keeps the entry's present one, whereas a missing change above
        // reads as 0.
        e.pH0 = float(array.value(QStringLiteral("pH0"), double(e.pH0)).toDouble());
        e.pH1 = float(array.value(QStringLiteral("pH1"), double(e.pH1)).toDouble());
        e.pH2 = float(array.value(QStringLiteral("pH2"), double(e.pH2)).toDouble());
        e.pH3 = float(array.value(QStringLiteral("pH3"), double(e.pH3)).toDouble());
    }
}

Adjustment_HueSaturation::sPrecalcParams::~sPrecalcParams() = default;

// Finds the cached object under name; an empty slot is filled only when create is set, and
// otherwise the result is null. The slot is untyped and the cast unchecked, so a name used here
// must hold nothing but an sPrecalcParams.
std::shared_ptr<Adjustment_HueSaturation::sPrecalcParams>
Adjustment_HueSaturation::sPrecalcParams::Get(ProcessingCaches& caches, const QString& name, bool create)
{
    std::shared_ptr<void>& slot = caches.caches[2][name];
    if (!slot) {
        if (!create)
            return {};
        slot = std::make_shared<sPrecalcParams>();
    }
    return std::static_pointer_cast<sPrecalcParams>(slot);
}

// Fills Table from Params, which must be set beforehand: the first entry's changes go into every
// element, then each range entry that is not neutral adds its own, weighted by a trapezoid over
// the hue circle.
void Adjustment_HueSaturation::sPrecalcParams::Build()
{
    const Entry& master = Params.Entries[0];
    for (auto& t : Table)
        t = {master.Hue, master.Saturation, master.Lightness};
    for (std::size_t i = 1; i < 7; ++i) {
        const Entry& e = Params.Entries[i];
        if (e.isNeutral())
            continue;
        const float p0 = e.pH0;
        // Unrolls the points into a rising sequence: one that is not above its predecessor gets a
        // full turn added. The points 135, 165, -165, -135 become 135, 165, 195, 225, which lets a
        // range cross the seam at 180.
        const float p1 = p0 < e.pH1 ? e.pH1 : float(double(e.pH1) + kTwoPi);
        const float p2 = p1 < e.pH2 ? e.pH2 : float(double(e.pH2) + kTwoPi);
        const float p3 = p2 < e.pH3 ? e.pH3 : float(double(e.pH3) + kTwoPi);
        for (int k = 0; k < kTableSize; ++k) {
            // Element k stands for hue k/1024 of a turn, taken half a turn lower, from -pi to pi.
            // Hue 30 degrees falls in element 85, whose angle is about -150. Since tableIndex can
            // return 1024, the table needs that element too.
            const float a = float(double(k) * kTwoPi * (1.0 / 1024.0) - kPi);
            // An angle below the first point moves up a turn to meet the unrolled points: -150
            // becomes 210 against a start of 135.
            const float x = a < p0 ? float(double(a) + kTwoPi) : a;
            float w;
            // Linear ramps at both ends, full weight between. With the default points the ramps of
            // neighbours overlap and their weights add to 1: at -150 the first range fades out at
            // 1 - (210 - 195) / 30 = 0.5 while the second fades in at 0.5. The strict comparisons
            // leave out the end points, where the weight would be 0.
            if (p0 < x && x < p1)
                w = 1.0f - (p1 - x) / (p1 - p0);
            else if (p1 <= x && x <= p2)
                w = 1.0f;
            else if (p2 < x && x < p3)
                w = 1.0f - (x - p2) / (p3 - p2);
            else
                continue;
            auto& t = Table[std::size_t(k)];
            t[0] += w * e.Hue;
            t[1] += w * e.Saturation;
            t[2] += w * e.Lightness;
            // Brings the shifted angle back across the seam by one turn, without changing the hue
            // it lands on: at 150 degrees a shift of 60 becomes -300, and both end at -150.
            if (double(a + t[0]) > kPi)
                t[0] = float(double(t[0]) - kTwoPi);
            if (double(a + t[0]) < -kPi)
                t[0] = float(double(t[0]) + kTwoPi);
        }
    }
}

Adjustment_HueSaturation::~Adjustment_HueSaturation() = default;

Adjustment_HueSaturation* Adjustment_HueSaturation::Clone() const
{
    return new Adjustment_HueSaturation(*this);
}

void Adjustment_HueSaturation::Save(SettingsGroupRW& group) const
{
    SettingsGroupRW own(group, QStringLiteral("HueSaturation"));
    Params.Save(own);
}

void Adjustment_HueSaturation::Load(const SettingsGroupRO& group)
{
    const SettingsGroupRO own(group, QStringLiteral("HueSaturation"));
    Params.Load(own);
}

void Adjustment_HueSaturation::Reset()
{
    Params = sParams();
}

bool Adjustment_HueSaturation::IsEqual(const Adjustment& other) const
{
    const auto* o = dynamic_cast<const Adjustment_HueSaturation*>(&other);
    return o && o->Params.IsEqual(Params);
}

void Adjustment_HueSaturation::ProcessingFormat(ChannelSet& channels, int& elementType,
                                                Zenfa::CMM::cProfile::ptr_t& profile) const
{
    // Process leaves the colours alone unless they are float, and toHsi needs red, green and blue.
    // A set whose colour part is not RGB is replaced whole, other channels included; one that is
    // already RGB keeps them.
    elementType = TypeFloat;
    if ((channels & ColorChannelsSet) != RgbSet)
        channels = RgbSet;
    profile = builtInRgbProfile();
}

// Hue in radians from 0 to one turn, with saturation and intensity clamped to 0 to 1. The pixel
// (1, 0.5, 0) gives D = 1.5, a cosine of 1.5 / sqrt(3) = 0.866 and so a hue of 0.5236, or 30
// degrees, with saturation 1 and intensity 0.5. The lane forms repeat these operations in the same
// order and precision, so a change to the arithmetic here must be made there too.
std::array<float, 3> Adjustment_HueSaturation::toHsi(float R, float G, float B)
{
    const float I = (R + G + B) / 3.0f;
    const float D = (G - B) * (G - B) + (R - G) * (R - G) + (R - B) * (R - B);
    // A grey has no hue: D is 0, the division by its root is skipped, and this negative mark
    // becomes hue 0 below.
    float H = -2.0f;
    if (2.0f * D != 0.0f) {
        double c = (2.0 * double(R) - double(G) - double(B)) / double(std::sqrt(2.0f * D));
        // Rounding can push the quotient just past 1, where the arc cosine would be NaN.
        c = c < -1.0 ? -1.0 : c > 1.0 ? 1.0 : c;
        const float theta = std::acos(float(c));
        // The arc cosine covers half a turn, so blue above green selects the other half: (1, 0,
        // 0.5) gives 360 - 30 = 330 degrees.
        H = B <= G ? theta : float(kTwoPi - double(theta));
    }
    const float m = std::min(R, std::min(G, B));
    const float S = m > 0.0f ? 1.0f - m / I : 1.0f;
    // NaN hues are stored as 0, so that the table index stays in range.
    H = H >= 0.0f ? (H > kTwoPiF ? kTwoPiF : H) : 0.0f;
    return {H, clamp01(S), clamp01(I)};
}

// Table element of a stored hue, rounded down: 0.5236 / 2 pi * 1024 = 85.3 gives 85. The
// comparisons send NaN to 0 and cap the result at 1024.
int Adjustment_HueSaturation::tableIndex(float h)
{
    const double k = std::trunc(double(h) / kTwoPi * 1024.0);
    return k >= 0.0 ? (k <= 1024.0 ? int(k) : 1024) : 0;
}

// Applies the change d of hue, saturation and lightness, then inverts toHsi. With no change, hue
// 0.5236, saturation 1 and intensity 0.5 give blue 0, red (1 + 0.866 / 0.866) * 0.5 = 1 and green
// 1.5 - 0 - 1 = 0.5, the pixel of the example there.
std::array<float, 3> Adjustment_HueSaturation::fromHsi(float H, float S, float I, const std::array<float, 3>& d)
{
    float h = H + d[0];
    if (double(h) > kTwoPi)
        h -= kTwoPiF;
    if (h < 0.0f)
        h += kTwoPiF;
    // The root ties the change to the saturation present: 0.25 with a change of 0.2 becomes 0.35,
    // while 0 stays 0, so greys gain no colour.
    const float s = clamp01(std::sqrt(S) * d[1] + S);
    const float i = clamp01(d[2] + I);
    auto low = [&] { return float((1.0 - double(s)) * double(i)); };
    auto high = [&](float x) {
        // x runs from 0 to 120 degrees, so the second angle stays within 60 degrees of 0 and the
        // divisor does not fall below about 0.5.
        const float q = s * std::cos(x) / std::cos(kSixthF - x);
        return float((1.0 + double(q)) * double(i));
    };
    // The three channels must sum to 3i to hold the intensity, so the last one follows from the
    // other two.
    auto rest = [&](float u, float v) { return float(3.0 * double(i) - double(u) - double(v)); };
    float r, g, b;
    if (h >= 0.0f && h <= kThirdF) {
        b = low();
        r = high(h);
        g = rest(b, r);
    } else if (h >= kThirdF && h <= kTwoThirdsF) {
        r = low();
        g = high(h - kThirdF);
        b = rest(r, g);
    } else {
        g = low();
        b = high(h - kTwoThirdsF);
        r = rest(g, b);
    }
    return {clamp01(r), clamp01(g), clamp01(b)};
}

#if defined(__SSE2__)
namespace {

// Four pixels of toHsi and fromHsi at a time: every value computed as the per-pixel forms compute
// it, in single or double precision as they do, comparisons in their operand order, branches as
// choices; the arc cosine and the cosines are the C library's, or lanes that give its bits.
namespace lanes {

using V4 = __m128;
using D2 = __m128d;

inline V4 all(float v)
{
    return _mm_set1_ps(v);
}
// Chooses bit by bit, so each mask lane has to be all ones or all zeros, as comparisons produce.
inline V4 pick(V4 mask, V4 yes, V4 no)
{
    return _mm_or_ps(_mm_and_ps(mask, yes), _mm_andnot_ps(mask, no));
}
inline D2 pick(D2 mask, D2 yes, D2 no)
{
    return _mm_or_pd(_mm_and_pd(mask, yes), _mm_andnot_pd(mask, no));
}
inline V4 clamp01(V4 v)
{
    return pick(_mm_cmplt_ps(v, _mm_setzero_ps()), _mm_setzero_ps(), pick(_mm_cmpgt_ps(v, all(1.0f)), all(1.0f), v));
}
// A double function of the lanes taken as doubles, rounded back.
template <class F> inline V4 inDouble(F&& f, V4 a, V4 b)
{
    // An SSE2 register holds two doubles, so the lower pair and the upper pair, brought down by
    // movehl, are worked separately and rejoined in order.
    const D2 lo = f(_mm_cvtps_pd(a), _mm_cvtps_pd(b));
    const D2 hi = f(_mm_cvtps_pd(_mm_movehl_ps(a, a)), _mm_cvtps_pd(_mm_movehl_ps(b, b)));
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
}
template <class F> inline V4 inDouble(F&& f, V4 a, V4 b, V4 c, V4 d)
{
    const D2 lo = f(_mm_cvtps_pd(a), _mm_cvtps_pd(b), _mm_cvtps_pd(c), _mm_cvtps_pd(d));
    const D2 hi = f(_mm_cvtps_pd(_mm_movehl_ps(a, a)), _mm_cvtps_pd(_mm_movehl_ps(b, b)),
                    _mm_cvtps_pd(_mm_movehl_ps(c, c)), _mm_cvtps_pd(_mm_movehl_ps(d, d)));
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
}
template <class F> inline V4 inDouble(F&& f, V4 a, V4 b, V4 c)
{
    const D2 lo = f(_mm_cvtps_pd(a), _mm_cvtps_pd(b), _mm_cvtps_pd(c));
    const D2 hi = f(_mm_cvtps_pd(_mm_movehl_ps(a, a)), _mm_cvtps_pd(_mm_movehl_ps(b, b)),
                    _mm_cvtps_pd(_mm_movehl_ps(c, c)));
    return _mm_movelh_ps(_mm_cvtpd_ps(lo), _mm_cvtpd_ps(hi));
}

// The quotient whose arc cosine gives the hue: formed and clamped in double, then narrowed as
// the per-pixel form narrows it.
inline V4 cosineOf(V4 R, V4 G, V4 B)
{
    // A grey gives 0 / 0 here. The NaN passes through the clamp and the arc cosine, and hsiOf
    // discards it where twoD is 0.
    const V4 gb = _mm_sub_ps(G, B), rg = _mm_sub_ps(R, G), rb = _mm_sub_ps(R, B);
    const V4 D = _mm_add_ps(_mm_add_ps(_mm_mul_ps(gb, gb), _mm_mul_ps(rg, rg)), _mm_mul_ps(rb, rb));
    const V4 root = _mm_sqrt_ps(_mm_mul_ps(all(2.0f), D));
    return inDouble(
        [](D2 r, D2 g, D2 b, D2 q) {
            const D2 c2 = _mm_div_pd(_mm_sub_pd(_mm_sub_pd(_mm_mul_pd(_mm_set1_pd(2.0), r), g), b), q);
            const D2 lo = _mm_set1_pd(-1.0), hi = _mm_set1_pd(1.0);
            return pick(_mm_cmplt_pd(c2, lo), lo, pick(_mm_cmpgt_pd(c2, hi), hi, c2));
        },
        R, G, B, root);
}

// Hue, saturation and intensity as stored, given the arc cosine of cosineOf.
inline void hsiOf(V4 R, V4 G, V4 B, V4 theta, V4& outH, V4& outS, V4& outI)
{
    const V4 zero = _mm_setzero_ps(), one = all(1.0f);
    const V4 I = _mm_div_ps(_mm_add_ps(_mm_add_ps(R, G), B), all(3.0f));
    const V4 gb = _mm_sub_ps(G, B), rg = _mm_sub_ps(R, G), rb = _mm_sub_ps(R, B);
    const V4 D = _mm_add_ps(_mm_add_ps(_mm_mul_ps(gb, gb), _mm_mul_ps(rg, rg)), _mm_mul_ps(rb, rb));
    const V4 twoD = _mm_mul_ps(all(2.0f), D);
    // Subtracted in double and then rounded, as toHsi does; a float subtraction could differ in
    // the last bit.
    const V4 turned = inDouble([](D2 t, D2) { return _mm_sub_pd(_mm_set1_pd(kTwoPi), t); }, theta, theta);
    V4 H = pick(_mm_cmpneq_ps(twoD, zero), pick(_mm_cmple_ps(B, G), theta, turned), all(-2.0f));
    const V4 m = [&] {
        // Keeps the operand order of std::min, which decides the result when a value is NaN or the
        // two are zeros of different sign.
        auto minOf = [](V4 a, V4 b) { return pick(_mm_cmplt_ps(b, a), b, a); };
        return minOf(R, minOf(G, B));
    }();
    const V4 S = pick(_mm_cmpgt_ps(m, zero), _mm_sub_ps(one, _mm_div_ps(m, I)), one);
    H = pick(_mm_cmpge_ps(H, zero), pick(_mm_cmpgt_ps(H, all(kTwoPiF)), all(kTwoPiF), H), zero);
    outH = H;
    outS = clamp01(S);
    outI = clamp01(I);
}

// The table indices of four stored hues (which are never NaN and lie in [0, 2pi]), as
// tableIndex computes them in double.
inline void indicesOf(V4 H, int (&k)[4])
{
    auto half = [](__m128 h) {
        const D2 q = _mm_mul_pd(_mm_div_pd(_mm_cvtps_pd(h), _mm_set1_pd(kTwoPi)), _mm_set1_pd(1024.0));
        return _mm_cvttpd_epi32(_mm_min_pd(_mm_max_pd(q, _mm_setzero_pd()), _mm_set1_pd(1024.0)));
    };
    // Each half puts its two indices in the lower lanes and zeros above, so only elements 0 and 1
    // are taken.
    alignas(16) int lo[4], hi[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(lo), half(H));
    _mm_store_si128(reinterpret_cast<__m128i*>(hi), half(_mm_movehl_ps(H, H)));
    k[0] = lo[0];
    k[1] = lo[1];
    k[2] = hi[0];
    k[3] = hi[1];
}

// The changed hue, saturation and intensity, and the angle x inside the hue's third.
inline void changedOf(V4 H, V4 S, V4 I, V4 d0, V4 d1, V4 d2, V4& outH, V4& outS, V4& outI, V4& outX)
{
    const V4 zero = _mm_setzero_ps(), twoPi = all(kTwoPiF);
    V4 h = _mm_add_ps(H, d0);
    // double(h) > 2 pi: the least float above 2 pi is kTwoPiF itself.
    h = pick(_mm_cmpge_ps(h, twoPi), _mm_sub_ps(h, twoPi), h);
    h = pick(_mm_cmplt_ps(h, zero), _mm_add_ps(h, twoPi), h);
    outH = h;
    outS = clamp01(_mm_add_ps(_mm_mul_ps(_mm_sqrt_ps(S), d1), S));
    outI = clamp01(_mm_add_ps(d2, I));
    // A hue equal to kThirdF belongs to first and is excluded from second, as in the if chain of
    // fromHsi. rgbOf forms the same masks again from h, and the two must agree, or x would be
    // measured from a different third than the one that assigns the channels.
    const V4 first = _mm_and_ps(_mm_cmpge_ps(h, zero), _mm_cmple_ps(h, all(kThirdF)));
    const V4 second = _mm_andnot_ps(first, _mm_and_ps(_mm_cmpge_ps(h, all(kThirdF)), _mm_cmple_ps(h, all(kTwoThirdsF))));
    outX = pick(first, h, pick(second, _mm_sub_ps(h, all(kThirdF)), _mm_sub_ps(h, all(kTwoThirdsF))));
}

// Red, green and blue from the changed values and the cosines of x and of pi/3 - x.
inline void rgbOf(V4 h, V4 s, V4 i, V4 cx, V4 cy, V4& outR, V4& outG, V4& outB)
{
    const V4 zero = _mm_setzero_ps();
    const V4 first = _mm_and_ps(_mm_cmpge_ps(h, zero), _mm_cmple_ps(h, all(kThirdF)));
    const V4 second = _mm_andnot_ps(first, _mm_and_ps(_mm_cmpge_ps(h, all(kThirdF)), _mm_cmple_ps(h, all(kTwoThirdsF))));
    const V4 low = inDouble([](D2 sd, D2 id) { return _mm_mul_pd(_mm_sub_pd(_mm_set1_pd(1.0), sd), id); }, s, i);
    const V4 q = _mm_div_ps(_mm_mul_ps(s, cx), cy);
    const V4 high = inDouble([](D2 qd, D2 id) { return _mm_mul_pd(_mm_add_pd(_mm_set1_pd(1.0), qd), id); }, q, i);
    const V4 rest = inDouble(
        [](D2 id, D2 u, D2 v) { return _mm_sub_pd(_mm_sub_pd(_mm_mul_pd(_mm_set1_pd(3.0), id), u), v); }, i, low,
        high);
    // All three values are computed for each lane, and the hue's third only decides which channel
    // receives which.
    outR = clamp01(pick(first, high, pick(second, low, rest)));
    outG = clamp01(pick(first, rest, pick(second, high, low)));
    outB = clamp01(pick(first, low, pick(second, rest, high)));
}

} // namespace lanes

// The pixels of a run go in chunks: the arc cosines of a chunk in one tight loop, then its
// cosines in another, the arithmetic around them four lanes at a time.
constexpr int kChunk = 256;

// The table as four floats an entry: the three changes, then all ones where the entry changes
// nothing. uniform when every entry holds the same bits, so that no pixel needs its index.
struct ChangeTable {
    std::vector<float> quads;
    bool uniform = true;
};

// One run: source red, green and blue in s[0..2]; destination red, green and blue in o[0..2]
// and the stored hue, saturation and intensity in o[3..5]; count pixels, a multiple of 4. With
// arcCosine the arc cosines go four lanes at a time (arcCosineLanes), with cosine the cosines
// through cosinesOf, where those give the library's bits; else through the library calls.
void hueSaturationRun(const std::array<float*, 6>& o, const std::array<const float*, 3>& s, int count,
                      const ChangeTable& table, bool arcCosine, bool cosine)
{
    // theta holds the quotients until their arc cosines replace them, and cx and cy hold angles
    // until their cosines do. The aligned loads and stores below need the alignment.
    alignas(16) float theta[kChunk], hs[kChunk], ss[kChunk], is[kChunk], kept[kChunk], cx[kChunk], cy[kChunk];
    bool done[kChunk / 4];
    const float* quads = table.quads.data();
    const __m128 e0 = _mm_loadu_ps(quads);
    for (int base = 0; base < count; base += kChunk) {
        const int n = std::min(kChunk, count - base);
        const float *r = s[0] + base, *g = s[1] + base, *b = s[2] + base;
        if (arcCosine) {
            for (int j = 0; j < n; j += 4)
                _mm_store_ps(theta + j, arcCosineLanes(lanes::cosineOf(_mm_loadu_ps(r + j), _mm_loadu_ps(g + j),
                                                                       _mm_loadu_ps(b + j))));
        } else {
            for (int j = 0; j < n; j += 4)
                _mm_store_ps(theta + j,
                             lanes::cosineOf(_mm_loadu_ps(r + j), _mm_loadu_ps(g + j), _mm_loadu_ps(b + j)));
            for (int j = 0; j < n; ++j)
                theta[j] = std::acos(theta[j]);
        }
        // Stays false when every group of the chunk keeps its source; the cosines and the
        // conversion back are then skipped.
        bool any = false;
        for (int j = 0; j < n; j += 4) {
            const __m128 R = _mm_loadu_ps(r + j), G = _mm_loadu_ps(g + j), B = _mm_loadu_ps(b + j);
            __m128 H, S, I;
            lanes::hsiOf(R, G, B, _mm_load_ps(theta + j), H, S, I);
            _mm_storeu_ps(o[3] + base + j, H);
            _mm_storeu_ps(o[4] + base + j, S);
            _mm_storeu_ps(o[5] + base + j, I);
            __m128 d0 = e0, d1 = e0, d2 = e0, keep = e0;
            // The elements are all alike when only the entry for all hues is set, for example, and
            // the first one then serves every pixel.
            if (table.uniform) {
                d0 = _mm_shuffle_ps(e0, e0, _MM_SHUFFLE(0, 0, 0, 0));
                d1 = _mm_shuffle_ps(e0, e0, _MM_SHUFFLE(1, 1, 1, 1));
                d2 = _mm_shuffle_ps(e0, e0, _MM_SHUFFLE(2, 2, 2, 2));
                keep = _mm_shuffle_ps(e0, e0, _MM_SHUFFLE(3, 3, 3, 3));
            } else {
                int k[4];
                lanes::indicesOf(H, k);
                d0 = _mm_loadu_ps(quads + 4 * k[0]);
                d1 = _mm_loadu_ps(quads + 4 * k[1]);
                d2 = _mm_loadu_ps(quads + 4 * k[2]);
                keep = _mm_loadu_ps(quads + 4 * k[3]);
                // Turns four table elements, one for each pixel, into one register each of hue,
                // saturation, lightness and mask.
                _MM_TRANSPOSE4_PS(d0, d1, d2, keep);
            }
            // With all four pixels unchanged the source is copied, since converting it there and
            // back would round and clamp it.
            done[j / 4] = _mm_movemask_ps(keep) == 15;
            if (done[j / 4]) {
                _mm_storeu_ps(o[0] + base + j, R);
                _mm_storeu_ps(o[1] + base + j, G);
                _mm_storeu_ps(o[2] + base + j, B);
                // cosinesOf runs over the whole chunk, so a skipped group still needs defined
                // input.
                _mm_store_ps(cx + j, _mm_setzero_ps());
                _mm_store_ps(cy + j, _mm_setzero_ps());
                continue;
            }
            any = true;
            __m128 h, sat, in, x;
            lanes::changedOf(H, S, I, d0, d1, d2, h, sat, in, x);
            _mm_store_ps(hs + j, h);
            _mm_store_ps(ss + j, sat);
            _mm_store_ps(is + j, in);
            _mm_store_ps(kept + j, keep);
            _mm_store_ps(cx + j, x);
            _mm_store_ps(cy + j, _mm_sub_ps(lanes::all(kSixthF), x));
        }
        if (!any)
            continue;
        if (cosine) {
            cosinesOf(cx, n);
            cosinesOf(cy, n);
        } else {
            for (int j = 0; j < n; j += 4)
                if (!done[j / 4])
                    for (int l = j; l < j + 4; ++l) {
                        cx[l] = std::cos(cx[l]);
                        cy[l] = std::cos(cy[l]);
                    }
        }
        for (int j = 0; j < n; j += 4) {
            if (done[j / 4])
                continue;
            __m128 rgb[3];
            lanes::rgbOf(_mm_load_ps(hs + j), _mm_load_ps(ss + j), _mm_load_ps(is + j), _mm_load_ps(cx + j),
                         _mm_load_ps(cy + j), rgb[0], rgb[1], rgb[2]);
            const __m128 keep = _mm_load_ps(kept + j);
            // A group can mix kept and changed pixels. The source is read again for the kept ones,
            // each channel before that channel is written, so this also works when source and
            // destination are the same rows.
            for (std::size_t ch = 0; ch < 3; ++ch)
                _mm_storeu_ps(o[ch] + base + j, lanes::pick(keep, _mm_loadu_ps(s[ch] + base + j), rgb[ch]));
        }
    }
}

#if defined(__x86_64__)
// The same steps eight pixels at a time on processors with AVX2: the same single and double
// precision operations lane for lane (no fused multiply-adds), so every pixel keeps its bits.
#define VF_HS_WIDE __attribute__((target("avx2")))
namespace wide {

using V8 = __m256;
using D4 = __m256d;

VF_HS_WIDE inline V8 all(float v)
{
    return _mm256_set1_ps(v);
}
// Every mask here is a comparison's (all ones or all zeros a lane), so one blend by its sign bit
// is the and, and-not and or of the per-lane choice.
VF_HS_WIDE inline V8 pick(V8 mask, V8 yes, V8 no)
{
    return _mm256_blendv_ps(no, yes, mask);
}
VF_HS_WIDE inline D4 pick(D4 mask, D4 yes, D4 no)
{
    return _mm256_blendv_pd(no, yes, mask);
}
// Ordered comparisons, false when either side is NaN like the plain operators. Greater-than tests
// are written with the operands swapped.
VF_HS_WIDE inline V8 lt(V8 a, V8 b)
{
    return _mm256_cmp_ps(a, b, _CMP_LT_OQ);
}
VF_HS_WIDE inline V8 le(V8 a, V8 b)
{
    return _mm256_cmp_ps(a, b, _CMP_LE_OQ);
}
// v < 0 ? 0 : 1 < v ? 1 : v, NaN and signed zeros too: maxps(a, b) is a > b ? a : b and minps(a, b)
// is a < b ? a : b.
VF_HS_WIDE inline V8 clamp01(V8 v)
{
    return _mm256_min_ps(all(1.0f), _mm256_max_ps(_mm256_setzero_ps(), v));
}
// A register holds four doubles, so double steps run on the results of lowHalf and highHalf, and
// narrowed rejoins them.
VF_HS_WIDE inline D4 lowHalf(V8 a)
{
    return _mm256_cvtps_pd(_mm256_castps256_ps128(a));
}
VF_HS_WIDE inline D4 highHalf(V8 a)
{
    return _mm256_cvtps_pd(_mm256_extractf128_ps(a, 1));
}
VF_HS_WIDE inline V8 narrowed(D4 lo, D4 hi)
{
    return _mm256_insertf128_ps(_mm256_castps128_ps256(_mm256_cvtpd_ps(lo)), _mm256_cvtpd_ps(hi), 1);
}

VF_HS_WIDE inline D4 clampedQuotient(D4 r, D4 g, D4 b, D4 q)
{
    const D4 c2 = _mm256_div_pd(_mm256_sub_pd(_mm256_sub_pd(_mm256_mul_pd(_mm256_set1_pd(2.0), r), g), b), q);
    const D4 lo = _mm256_set1_pd(-1.0), hi = _mm256_set1_pd(1.0);
    return pick(_mm256_cmp_pd(c2, lo, _CMP_LT_OQ), lo, pick(_mm256_cmp_pd(hi, c2, _CMP_LT_OQ), hi, c2));
}

VF_HS_WIDE inline V8 cosineOf(V8 R, V8 G, V8 B)
{
    const V8 gb = _mm256_sub_ps(G, B), rg = _mm256_sub_ps(R, G), rb = _mm256_sub_ps(R, B);
    const V8 D = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(gb, gb), _mm256_mul_ps(rg, rg)), _mm256_mul_ps(rb, rb));
    const V8 root = _mm256_sqrt_ps(_mm256_mul_ps(all(2.0f), D));
    return narrowed(clampedQuotient(lowHalf(R), lowHalf(G), lowHalf(B), lowHalf(root)),
                    clampedQuotient(highHalf(R), highHalf(G), highHalf(B), highHalf(root)));
}

// arcCosineLanes eight lanes at a time.
VF_HS_WIDE inline V8 arcCosine(V8 x)
{
    const V8 one = all(1.0f), half = all(0.5f), two = all(2.0f);
    const V8 pi = all(3.1415925026e+00f), pio2Hi = all(1.5707962513e+00f), pio2Lo = all(7.5497894159e-08f);
    // With the sign bit cleared, the bits of floats order as integers the way their magnitudes do,
    // so the thresholds are compared as bits: 0x3f000000 is 0.5, 0x3f800000 is 1 and 0x32800000 is
    // 2 to the power -26.
    const __m256i bits = _mm256_castps_si256(x);
    const __m256i magnitude = _mm256_and_si256(bits, _mm256_set1_epi32(0x7fffffff));
    const V8 small = _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(0x3f000000), magnitude));
    const V8 tiny = _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_set1_epi32(0x32800001), magnitude));
    const V8 negative = _mm256_castsi256_ps(_mm256_cmpgt_epi32(_mm256_setzero_si256(), bits));
    const V8 unit = _mm256_castsi256_ps(_mm256_cmpeq_epi32(magnitude, _mm256_set1_epi32(0x3f800000)));
    const V8 beyond = _mm256_castsi256_ps(_mm256_cmpgt_epi32(magnitude, _mm256_set1_epi32(0x3f800000)));
    // From 0.5 up the half-angle identity applies, acos(x) = 2 asin(sqrt((1 - x) / 2)), and a
    // negative x takes pi minus the result for -x. For 0.866, z is 0.067, its root 0.2588 and
    // twice the arc sine 0.5236.
    const V8 zFar = pick(negative, _mm256_mul_ps(_mm256_add_ps(one, x), half), _mm256_mul_ps(_mm256_sub_ps(one, x), half));
    const V8 z = pick(small, _mm256_mul_ps(x, x), zFar);
    // r = p / q approximates (asin(v) - v) / v for v * v = z. The grouping of the operations is
    // part of the result: another order would round differently and lose the match with the
    // library.
    V8 t = _mm256_add_ps(all(7.9153501429e-04f), _mm256_mul_ps(z, all(3.4793309169e-05f)));
    t = _mm256_add_ps(all(-4.0055535734e-02f), _mm256_mul_ps(z, t));
    t = _mm256_add_ps(all(2.0121252537e-01f), _mm256_mul_ps(z, t));
    t = _mm256_add_ps(all(-3.2556581497e-01f), _mm256_mul_ps(z, t));
    t = _mm256_add_ps(all(1.6666667163e-01f), _mm256_mul_ps(z, t));
    const V8 p = _mm256_mul_ps(z, t);
    V8 u = _mm256_add_ps(all(-6.8828397989e-01f), _mm256_mul_ps(z, all(7.7038154006e-02f)));
    u = _mm256_add_ps(all(2.0209457874e+00f), _mm256_mul_ps(z, u));
    u = _mm256_add_ps(all(-2.4033949375e+00f), _mm256_mul_ps(z, u));
    const V8 q = _mm256_add_ps(one, _mm256_mul_ps(z, u));
    const V8 r = _mm256_div_ps(p, q);
    // Below 0.5 the result is pi/2 - (x + x * r), with pi/2 split into a float and a small
    // remainder to lose less to rounding.
    const V8 nearResult = pick(tiny, _mm256_add_ps(pio2Hi, pio2Lo),
                               _mm256_sub_ps(pio2Hi, _mm256_sub_ps(x, _mm256_sub_ps(pio2Lo, _mm256_mul_ps(x, r)))));
    const V8 s = _mm256_sqrt_ps(z);
    const V8 w = _mm256_sub_ps(_mm256_mul_ps(r, s), pio2Lo);
    const V8 negativeResult = _mm256_sub_ps(pi, _mm256_mul_ps(two, _mm256_add_ps(s, w)));
    // Clearing the low twelve bits leaves a root whose square fits a float exactly, so c can
    // recover what rounding took from s.
    const V8 df = _mm256_and_ps(s, _mm256_castsi256_ps(_mm256_set1_epi32(int(0xfffff000u))));
    const V8 c = _mm256_div_ps(_mm256_sub_ps(z, _mm256_mul_ps(df, df)), _mm256_add_ps(s, df));
    const V8 positiveResult = _mm256_mul_ps(two, _mm256_add_ps(df, _mm256_add_ps(_mm256_mul_ps(r, s), c)));
    V8 result = pick(small, nearResult, pick(negative, negativeResult, positiveResult));
    result = pick(unit, pick(negative, _mm256_add_ps(pi, _mm256_mul_ps(two, pio2Lo)), _mm256_setzero_ps()), result);
    const V8 diff = _mm256_sub_ps(x, x);
    const V8 undefined = _mm256_or_ps(beyond, _mm256_cmp_ps(x, x, _CMP_UNORD_Q));
    return pick(undefined, _mm256_div_ps(diff, diff), result);
}

VF_HS_WIDE inline void hsiOf(V8 R, V8 G, V8 B, V8 theta, V8& outH, V8& outS, V8& outI)
{
    const V8 zero = _mm256_setzero_ps(), one = all(1.0f);
    const V8 I = _mm256_div_ps(_mm256_add_ps(_mm256_add_ps(R, G), B), all(3.0f));
    const V8 gb = _mm256_sub_ps(G, B), rg = _mm256_sub_ps(R, G), rb = _mm256_sub_ps(R, B);
    const V8 D = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(gb, gb), _mm256_mul_ps(rg, rg)), _mm256_mul_ps(rb, rb));
    const V8 twoD = _mm256_mul_ps(all(2.0f), D);
    const D4 twoPi = _mm256_set1_pd(kTwoPi);
    const V8 turned = narrowed(_mm256_sub_pd(twoPi, lowHalf(theta)), _mm256_sub_pd(twoPi, highHalf(theta)));
    V8 H = pick(_mm256_cmp_ps(twoD, zero, _CMP_NEQ_UQ), pick(le(B, G), theta, turned), all(-2.0f));
    // minps returns its second operand for a NaN and for two zeros, so this operand order
    // reproduces the std::min calls of toHsi.
    const V8 gbMin = _mm256_min_ps(B, G);
    const V8 m = _mm256_min_ps(gbMin, R);
    const V8 S = pick(lt(zero, m), _mm256_sub_ps(one, _mm256_div_ps(m, I)), one);
    H = pick(le(zero, H), pick(lt(all(kTwoPiF), H), all(kTwoPiF), H), zero);
    outH = H;
    outS = clamp01(S);
    outI = clamp01(I);
}

VF_HS_WIDE inline __m128i indexHalf(D4 h)
{
    const D4 q = _mm256_mul_pd(_mm256_div_pd(h, _mm256_set1_pd(kTwoPi)), _mm256_set1_pd(1024.0));
    return _mm256_cvttpd_epi32(_mm256_min_pd(_mm256_max_pd(q, _mm256_setzero_pd()), _mm256_set1_pd(1024.0)));
}

VF_HS_WIDE inline void changedOf(V8 H, V8 S, V8 I, V8 d0, V8 d1, V8 d2, V8& outH, V8& outS, V8& outI, V8& outX)
{
    const V8 zero = _mm256_setzero_ps(), twoPi = all(kTwoPiF);
    V8 h = _mm256_add_ps(H, d0);
    h = pick(le(twoPi, h), _mm256_sub_ps(h, twoPi), h);
    h = pick(lt(h, zero), _mm256_add_ps(h, twoPi), h);
    outH = h;
    outS = clamp01(_mm256_add_ps(_mm256_mul_ps(_mm256_sqrt_ps(S), d1), S));
    outI = clamp01(_mm256_add_ps(d2, I));
    const V8 first = _mm256_and_ps(le(zero, h), le(h, all(kThirdF)));
    const V8 second = _mm256_andnot_ps(first, _mm256_and_ps(le(all(kThirdF), h), le(h, all(kTwoThirdsF))));
    outX = pick(first, h, pick(second, _mm256_sub_ps(h, all(kThirdF)), _mm256_sub_ps(h, all(kTwoThirdsF))));
}

VF_HS_WIDE inline void rgbOf(V8 h, V8 s, V8 i, V8 cx, V8 cy, V8& outR, V8& outG, V8& outB)
{
    const V8 zero = _mm256_setzero_ps();
    const V8 first = _mm256_and_ps(le(zero, h), le(h, all(kThirdF)));
    const V8 second = _mm256_andnot_ps(first, _mm256_and_ps(le(all(kThirdF), h), le(h, all(kTwoThirdsF))));
    const D4 one = _mm256_set1_pd(1.0), three = _mm256_set1_pd(3.0);
    const D4 iLo = lowHalf(i), iHi = highHalf(i);
    const D4 lowLo = _mm256_mul_pd(_mm256_sub_pd(one, lowHalf(s)), iLo);
    const D4 lowHi = _mm256_mul_pd(_mm256_sub_pd(one, highHalf(s)), iHi);
    // low and high are rounded to float before rest widens them again, at the same places where
    // the lambdas of fromHsi round.
    const V8 low = narrowed(lowLo, lowHi);
    const V8 q = _mm256_div_ps(_mm256_mul_ps(s, cx), cy);
    const V8 high = narrowed(_mm256_mul_pd(_mm256_add_pd(one, lowHalf(q)), iLo),
                             _mm256_mul_pd(_mm256_add_pd(one, highHalf(q)), iHi));
    const V8 rest = narrowed(_mm256_sub_pd(_mm256_sub_pd(_mm256_mul_pd(three, iLo), lowHalf(low)), lowHalf(high)),
                             _mm256_sub_pd(_mm256_sub_pd(_mm256_mul_pd(three, iHi), highHalf(low)), highHalf(high)));
    outR = clamp01(pick(first, high, pick(second, low, rest)));
    outG = clamp01(pick(first, rest, pick(second, high, low)));
    outB = clamp01(pick(first, low, pick(second, rest, high)));
}

} // namespace wide

// hueSaturationRun eight pixels at a time: count a multiple of 8.
VF_HS_WIDE void hueSaturationRunWide(const std::array<float*, 6>& o, const std::array<const float*, 3>& s, int count,
                                     const ChangeTable& table, bool arcCosine, bool cosine)
{
    using wide::V8;
    // The buffers are used in the order of hueSaturationRun, here with 32-byte alignment for the
    // eight-lane loads and one flag for each eight pixels.
    alignas(32) float theta[kChunk], hs[kChunk], ss[kChunk], is[kChunk], kept[kChunk], cx[kChunk], cy[kChunk];
    bool done[kChunk / 8];
    const float* quads = table.quads.data();
    const V8 d0u = _mm256_set1_ps(quads[0]), d1u = _mm256_set1_ps(quads[1]), d2u = _mm256_set1_ps(quads[2]);
    const V8 keepU = _mm256_broadcast_ss(quads + 3);
    for (int base = 0; base < count; base += kChunk) {
        const int n = std::min(kChunk, count - base);
        const float *r = s[0] + base, *g = s[1] + base, *b = s[2] + base;
        // Groups of eight kArcGroups at a step: each is a long chain of its own, and the processor
        // runs the others while one waits on its own.
        constexpr int kArcGroups = 4;
        int j = 0;
        for (; j + 8 * kArcGroups <= n; j += 8 * kArcGroups) {
            V8 c[kArcGroups];
            for (int k = 0; k < kArcGroups; ++k)
                c[k] = wide::cosineOf(_mm256_loadu_ps(r + j + 8 * k), _mm256_loadu_ps(g + j + 8 * k),
                                      _mm256_loadu_ps(b + j + 8 * k));
            // Without arcCosine the quotients are stored as they are, and the library loop below
            // replaces them.
            for (int k = 0; k < kArcGroups; ++k)
                _mm256_store_ps(theta + j + 8 * k, arcCosine ? wide::arcCosine(c[k]) : c[k]);
        }
        // Takes the groups left over when n is not a multiple of 32: for n = 72, two steps cover
        // 64 pixels and one group of eight remains.
        for (; j < n; j += 8) {
            const V8 c = wide::cosineOf(_mm256_loadu_ps(r + j), _mm256_loadu_ps(g + j), _mm256_loadu_ps(b + j));
            _mm256_store_ps(theta + j, arcCosine ? wide::arcCosine(c) : c);
        }
        if (!arcCosine)
            for (int j = 0; j < n; ++j)
                theta[j] = std::acos(theta[j]);
        bool any = false;
        for (int j = 0; j < n; j += 8) {
            const V8 R = _mm256_loadu_ps(r + j), G = _mm256_loadu_ps(g + j), B = _mm256_loadu_ps(b + j);
            V8 H, S, I;
            wide::hsiOf(R, G, B, _mm256_load_ps(theta + j), H, S, I);
            _mm256_storeu_ps(o[3] + base + j, H);
            _mm256_storeu_ps(o[4] + base + j, S);
            _mm256_storeu_ps(o[5] + base + j, I);
            V8 d0 = d0u, d1 = d1u, d2 = d2u, keep = keepU;
            if (!table.uniform) {
                alignas(16) int k[8];
                _mm_store_si128(reinterpret_cast<__m128i*>(k), wide::indexHalf(wide::lowHalf(H)));
                _mm_store_si128(reinterpret_cast<__m128i*>(k + 4), wide::indexHalf(wide::highHalf(H)));
                __m128 e[8];
                for (int l = 0; l < 8; ++l)
                    e[l] = _mm_loadu_ps(quads + 4 * k[l]);
                // Pixels 0 to 3 and 4 to 7 are transposed apart, then joined as lower and upper
                // halves so that the lanes keep the pixel order.
                _MM_TRANSPOSE4_PS(e[0], e[1], e[2], e[3]);
                _MM_TRANSPOSE4_PS(e[4], e[5], e[6], e[7]);
                d0 = _mm256_insertf128_ps(_mm256_castps128_ps256(e[0]), e[4], 1);
                d1 = _mm256_insertf128_ps(_mm256_castps128_ps256(e[1]), e[5], 1);
                d2 = _mm256_insertf128_ps(_mm256_castps128_ps256(e[2]), e[6], 1);
                keep = _mm256_insertf128_ps(_mm256_castps128_ps256(e[3]), e[7], 1);
            }
            // One changed pixel sends all eight through the conversion; keep then restores the
            // source of the others.
            done[j / 8] = _mm256_movemask_ps(keep) == 255;
            if (done[j / 8]) {
                _mm256_storeu_ps(o[0] + base + j, R);
                _mm256_storeu_ps(o[1] + base + j, G);
                _mm256_storeu_ps(o[2] + base + j, B);
                _mm256_store_ps(cx + j, _mm256_setzero_ps());
                _mm256_store_ps(cy + j, _mm256_setzero_ps());
                continue;
            }
            any = true;
            V8 h, sat, in, x;
            wide::changedOf(H, S, I, d0, d1, d2, h, sat, in, x);
            _mm256_store_ps(hs + j, h);
            _mm256_store_ps(ss + j, sat);
            _mm256_store_ps(is + j, in);
            _mm256_store_ps(kept + j, keep);
            _mm256_store_ps(cx + j, x);
            _mm256_store_ps(cy + j, _mm256_sub_ps(wide::all(kSixthF), x));
        }
        if (!any)
            continue;
        if (cosine) {
            cosinesOf(cx, n);
            cosinesOf(cy, n);
        } else {
            for (int j = 0; j < n; j += 8)
                if (!done[j / 8])
                    for (int l = j; l < j + 8; ++l) {
                        cx[l] = std::cos(cx[l]);
                        cy[l] = std::cos(cy[l]);
                    }
        }
        for (int j = 0; j < n; j += 8) {
            if (done[j / 8])
                continue;
            V8 rgb[3];
            wide::rgbOf(_mm256_load_ps(hs + j), _mm256_load_ps(ss + j), _mm256_load_ps(is + j),
                        _mm256_load_ps(cx + j), _mm256_load_ps(cy + j), rgb[0], rgb[1], rgb[2]);
            const V8 keep = _mm256_load_ps(kept + j);
            for (std::size_t ch = 0; ch < 3; ++ch)
                _mm256_storeu_ps(o[ch] + base + j, wide::pick(keep, _mm256_loadu_ps(s[ch] + base + j), rgb[ch]));
        }
    }
}
#undef VF_HS_WIDE
#endif

} // namespace
#endif

void Adjustment_HueSaturation::Process(const PixelPlane& source, PixelPlane& destination, const ChannelRegions& region,
                                       int, ProgressData* progress, ProcessingCaches& caches) const
{
    ProgressStage stage(progress);
    // The table outlives the call in the caches, so calls with equal parameters skip Build. A new
    // object whose Params already equal the wanted ones is not built either, so its Table must
    // start out matching the default parameters.
    const std::shared_ptr<sPrecalcParams> table = sPrecalcParams::Get(caches, QStringLiteral("HueSaturation"), true);
    if (!table->Params.IsEqual(Params)) {
        table->Params = Params;
        table->Build();
    }
    const bool inPlace = &source == &destination;
    // The colour walk never writes alpha, so a separate destination gets it here. This comes
    // before the channel checks, so alpha is copied even when they end the call.
    if (!inPlace && (region.set() & channelBit(ChannelAlpha)) && source.hasChannel(ChannelAlpha) &&
        destination.hasChannel(ChannelAlpha))
        copyRects(*destination.channelForWrite(ChannelAlpha), *source.channel(ChannelAlpha),
                  region.region(ChannelAlpha), IPoint());
    // Channels 2, 3 and 4 serve as red, green and blue. A missing, non-float or differently sized
    // one ends the call with the colours unwritten. hasChannel goes first because the later tests
    // dereference the channel.
    for (std::uint32_t id : {2u, 3u, 4u})
        if (!source.hasChannel(id) || !destination.hasChannel(id) || source.channel(id)->type() != TypeFloat ||
            destination.channel(id)->type() != TypeFloat || source.channel(id)->size() != source.size() ||
            destination.channel(id)->size() != source.size())
            return;
    // The union of the regions is walked for all three colours together, since a pixel's hue
    // depends on all of them.
    const RectList united = region.UnitedRectList();
    // The slot is untyped and shared by name, so whatever stands under this name must be a
    // PixelPlane. Only pixels inside the walked rectangles are written to it.
    std::shared_ptr<void>& slot = caches.caches[0][QStringLiteral("HSL_Data_Float")];
    if (!slot)
        slot = std::make_shared<PixelPlane>(RgbSet, TypeFloat, source.size(), PixelPlane::ProfilePtr());
    PixelPlane& scratch = *static_cast<PixelPlane*>(slot.get());
    if (scratch.size().width != source.size().width || scratch.size().height != source.size().height)
        scratch.resize(source.size(), false);
    if (united.isEmpty())
        return;
    // Applies the tolerance of isNeutral to a table element. Such pixels keep their source
    // exactly, values outside 0 to 1 included.
    auto neutral = [](const std::array<float, 3>& change) {
        return std::fabs(change[0]) <= 1e-6f && std::fabs(change[1]) <= 1e-6f && std::fabs(change[2]) <= 1e-6f;
    };
    const auto& entries = table->Table;
#if defined(__SSE2__)
    ChangeTable quads;
    quads.quads.resize(std::size_t(4 * kTableSize));
    for (std::size_t k = 0; k < entries.size(); ++k) {
        float* q = quads.quads.data() + 4 * k;
        std::memcpy(q, entries[k].data(), 3 * sizeof(float));
        // All ones read as a float is a NaN, so the mask is copied by its bytes and not assigned
        // as a value.
        const std::uint32_t mask = neutral(entries[k]) ? 0xFFFFFFFFu : 0u;
        std::memcpy(q + 3, &mask, sizeof(float));
        quads.uniform = quads.uniform && std::memcmp(q, quads.quads.data(), 4 * sizeof(float)) == 0;
    }
    // The lane functions are used just where they reproduce the C library, so a pixel's result
    // does not depend on its place in a run.
    const bool arcCosine = arcCosineLanesMatchLibrary(), cosine = cosineLanesMatchLibrary();
#if defined(__x86_64__)
    // The eight-lane code must not run on a processor without AVX2. The flag sends one that has it
    // to the four-lane form.
    const bool wideRows = processorHasAvx2() && !narrowAdjustmentRowsForced.load();
#endif
#endif
    // Each pixel's hue, saturation and intensity go to the scratch plane and straight on to its
    // change, in one walk.
    std::int64_t total = 0;
    // The total area weights the progress: rectangles of 300 and 100 pixels count 0.75 and 0.25.
    for (const IRect& r : united)
        total += r.area();
    // The runs rely on this order: destination red, green and blue, then scratch hue, saturation
    // and intensity.
    const std::array<DataChannel*, 6> out{destination.channelForWrite(2), destination.channelForWrite(3),
                                          destination.channelForWrite(4), scratch.channelForWrite(2),
                                          scratch.channelForWrite(3),     scratch.channelForWrite(4)};
    const std::array<const DataChannel*, 3> in{source.channel(2), source.channel(3), source.channel(4)};
    for (const IRect& r : united) {
        if (progress)
            progress->setNextWeight(total > 0 ? double(float(r.area()) / float(total)) : 0.0);
        const bool go = walkTileRowsOf<float>(out, in, inPlace, r, progress, [&](auto& o, auto& s, int count) {
            int i = 0;
#if defined(__SSE2__)
#if defined(__x86_64__)
            if (wideRows) {
                // Eight lanes take the largest multiple of 8, four lanes the largest multiple of 4
                // in what is left, and single pixels the rest: 23 pixels split into 16, 4 and 3.
                i = count & ~7;
                hueSaturationRunWide(o, s, i, quads, arcCosine, cosine);
            }
#endif
            if ((count - i) >= 4) {
                std::array<float*, 6> ro;
                std::array<const float*, 3> rs;
                for (std::size_t c = 0; c < 6; ++c)
                    ro[c] = o[c] + i;
                for (std::size_t c = 0; c < 3; ++c)
                    rs[c] = s[c] + i;
                const int n = (count - i) & ~3;
                hueSaturationRun(ro, rs, n, quads, arcCosine, cosine);
                i += n;
            }
#endif
            // Does the whole run where SSE2 is not available, and at most three pixels where it
            // is.
            for (; i < count; ++i) {
                const auto hsi = toHsi(s[0][i], s[1][i], s[2][i]);
                o[3][i] = hsi[0];
                o[4][i] = hsi[1];
                o[5][i] = hsi[2];
                const auto& change = entries[std::size_t(tableIndex(hsi[0]))];
                if (neutral(change)) {
                    o[0][i] = s[0][i];
                    o[1][i] = s[1][i];
                    o[2][i] = s[2][i];
                    continue;
                }
                const auto v = fromHsi(hsi[0], hsi[1], hsi[2], change);
                o[0][i] = v[0];
                o[1][i] = v[1];
                o[2][i] = v[2];
            }
        });
        // A stopped walk leaves the remaining rectangles unprocessed, so the destination is then
        // only partly changed.
        if (!go || progressCancelled(progress))
            return;
    }
}

} // namespace Zenfa::Document
