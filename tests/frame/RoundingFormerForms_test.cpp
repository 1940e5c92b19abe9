// The rounding arithmetic that files wrote out before they called the frame helpers, compared
// with the helper call that replaced it, around every tie of the ranges the files use, at the
// limits, for NaN and the infinities.

#include "frame/RoundAddedHalfIndefinite.h"
#include "frame/RoundHalfAway.h"
#include "frame/RoundHalfAwayExact.h"
#include "frame/RoundHalfAwayIndefinite.h"
#include "frame/RoundHalfUp.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <vector>

#include <emmintrin.h>

using Zenfa::roundHalfAway;
using Zenfa::roundHalfAwayExact;
using Zenfa::roundHalfAwayIndefinite;
using Zenfa::roundHalfUp;

namespace {

constexpr std::int32_t kMin = std::numeric_limits<std::int32_t>::min();
constexpr std::int32_t kMax = std::numeric_limits<std::int32_t>::max();

// Every tie and whole value k / 2 from -lo to hi with 8 units in the last place on either side,
// the ends of int, 2^23 and 2^52 with their neighbours, the infinities and NaN.
template <class Real> std::vector<Real> values(int halves)
{
    std::vector<Real> out;
    auto around = [&out](Real c) {
        Real v = c;
        for (int i = 0; i < 8; ++i)
            v = std::nextafter(v, -std::numeric_limits<Real>::infinity());
        for (int i = 0; i < 17; ++i) {
            out.push_back(v);
            v = std::nextafter(v, std::numeric_limits<Real>::infinity());
        }
    };
    for (int k = -halves; k <= halves; ++k)
        around(Real(k) * Real(0.5));
    for (Real c : {Real(2147483647.5), Real(2147483648.0), Real(8388608.5), Real(4294967295.5), Real(32767.5),
                   Real(4503599627370496.0), Real(1e30)}) {
        around(c);
        around(-c);
    }
    out.push_back(std::numeric_limits<Real>::infinity());
    out.push_back(-std::numeric_limits<Real>::infinity());
    out.push_back(std::numeric_limits<Real>::quiet_NaN());
    return out;
}

// The host calls' float samples: v x scale + 0.5, 0 at or below 0 and for NaN, scale from scale on.
template <class T> T hostSample(float v, float scale)
{
    const float x = v * scale + 0.5f;
    if (!(x > 0.0f))
        return 0;
    if (x >= scale)
        return static_cast<T>(scale);
    return static_cast<T>(x);
}

TEST(RoundingFormerForms, HostSamples)
{
    for (float v : values<float>(140000)) {
        const float u = v / 255.0f, w = v / 65535.0f;
        EXPECT_EQ(roundHalfAway<std::uint8_t>(u * 255.0f), hostSample<std::uint8_t>(u, 255.0f)) << u;
        EXPECT_EQ(roundHalfAway<std::uint16_t>(w * 65535.0f), hostSample<std::uint16_t>(w, 65535.0f)) << w;
    }
}

// The LUT writer's values: floor(v x scale + 0.5) in double, limited to int, NaN as 0.
int lutValue(float v, float scale)
{
    const double s = std::floor(double(v) * scale + 0.5);
    if (!(s >= double(kMin)))
        return std::isnan(s) ? 0 : kMin;
    return s > double(kMax) ? kMax : int(s);
}

// The PSD writer's whole numbers: NaN 0, the half added or taken away, limited to int.
std::int32_t psdWhole(double value)
{
    if (std::isnan(value))
        return 0;
    const double r = value < 0 ? value - 0.5 : value + 0.5;
    if (r >= 2147483647.0)
        return kMax;
    if (r <= -2147483648.0)
        return kMin;
    return std::int32_t(r);
}

// The hue/saturation words: std::round limited to int16.
std::uint16_t psdWord(double v)
{
    const double r = std::round(v);
    if (!(r >= -32768.0))
        return std::uint16_t(std::int16_t(-32768));
    if (r > 32767.0)
        return 32767;
    return std::uint16_t(std::int16_t(r));
}

// The SVG percentages and widths (lo 0): lo below lo and for NaN, hi from hi on, else the half
// added and truncated.
std::int32_t svgClamped(double value, std::int32_t lo, std::int32_t hi)
{
    if (!(value >= lo))
        return lo;
    if (value >= hi)
        return hi;
    return std::int32_t(value + 0.5);
}

// The SVG canvas sides: the half added or taken away, then 0 at or below 0 and for NaN, the
// unsigned end from it on.
std::uint32_t svgSide(double value)
{
    const double v = value < 0.0 ? value - 0.5 : value + 0.5;
    if (!(v > 0.0))
        return 0;
    if (v >= 4294967295.0)
        return 0xFFFFFFFFu;
    return std::uint32_t(v);
}

// The effects' scaled sizes: the half added or taken away in single precision, limited to int,
// NaN 0; the effects' own limits follow.
std::int32_t effectSize(float p)
{
    const float t = p >= 0.0f ? p + 0.5f : p - 0.5f;
    if (std::isnan(t))
        return 0;
    if (t >= 2147483648.0f)
        return kMax;
    if (t <= -2147483648.0f)
        return kMin;
    return std::int32_t(t);
}

TEST(RoundingFormerForms, FileValues)
{
    for (double d : values<double>(5000)) {
        EXPECT_EQ(roundHalfAway(d, kMin, kMax, 0), psdWhole(d)) << d;
        EXPECT_EQ(std::uint16_t(roundHalfAwayExact<std::int16_t>(d)), psdWord(d)) << d;
        for (std::int32_t hi : {100, 1000})
            EXPECT_EQ(roundHalfAway<std::int32_t>(d, 0, hi), svgClamped(d, 0, hi)) << d;
        EXPECT_EQ(roundHalfAway<std::uint32_t>(d), svgSide(d)) << d;
    }
    for (float f : values<float>(5000)) {
        for (float scale : {1023.0f, 4095.0f})
            EXPECT_EQ(roundHalfUp(double(f) * double(scale), kMin, kMax, 0), lutValue(f, scale)) << f;
        EXPECT_EQ(std::uint16_t(roundHalfAwayExact<std::int16_t>(double(f))), psdWord(double(f))) << f;
        const std::int32_t size = roundHalfAway<std::int32_t>(f);
        const std::int32_t former = effectSize(f);
        // Only NaN differs, where every effect's limits give its lowest size for both.
        if (std::isnan(f)) {
            EXPECT_EQ(size, kMin);
            EXPECT_EQ(former, 0);
        } else {
            EXPECT_EQ(size, former) << f;
        }
    }
}

// The nearest kernels' source index: false for a position that is not finite or does not fit in
// an int, else the half added or taken away and truncated.
bool formerIndex(double v, std::int64_t& out)
{
    if (!(std::fabs(v) < 2147483647.0))
        return false;
    out = std::int64_t(v < 0.0 ? v - 0.5 : v + 0.5);
    return true;
}

TEST(RoundingFormerForms, SourceIndices)
{
    for (double d : values<double>(5000)) {
        std::int64_t former = 0;
        if (formerIndex(d, former)) {
            EXPECT_EQ(roundHalfAway<std::int64_t>(d), former) << d;
        }
    }
}

// The thumbnail sides and the window's positions: floor(v + 0.5), within int.
TEST(RoundingFormerForms, FloorOfTheAddedHalf)
{
    for (double d : values<double>(5000))
        if (std::fabs(d) < 2147483000.0) {
            EXPECT_EQ(roundHalfUp<int>(d), int(std::floor(d + 0.5))) << d;
            if (d >= 0.0) {
                EXPECT_EQ(roundHalfAway<int>(d), int(std::floor(d + 0.5))) << d;
            }
        }
}

// The display's outline positions: clamped to +-1e9 by std::min and std::max, whose NaN is the
// upper limit, then std::round.
TEST(RoundingFormerForms, DisplayCoordinates)
{
    constexpr std::int32_t lim = 1000000000;
    for (double d : values<double>(5000)) {
        const std::int32_t former = std::int32_t(std::round(std::max(-1.0e9, std::min(1.0e9, d))));
        EXPECT_EQ(roundHalfAwayExact(d, -lim, lim, lim), former) << d;
    }
}

// The transforms' element stores, the half taken away below 0 and added otherwise in single
// precision: the plane transform's 0 for a sum outside the int range and for NaN, else the low
// bits of the truncation; the channel transform's truncation, INT32_MIN outside the range and for
// NaN; and the limited stores, 0 below 1 and for NaN, the element's maximum from it on.
template <class T> T planeStore(float v)
{
    const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
    if (!(r > -2147483648.0f && r < 2147483648.0f))
        return T(0);
    return T(std::uint32_t(std::int32_t(r)));
}

std::int32_t channelTruncation(float v)
{
    const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
    if (!(r > -2147483648.0f && r < 2147483648.0f))
        return kMin;
    return std::int32_t(r);
}

template <class T> T limitedStore(float v)
{
    const float hi = float(std::numeric_limits<T>::max());
    const float r = v < 0.0f ? v - 0.5f : v + 0.5f;
    if (!(r >= 1.0f))
        return T(0);
    if (r >= hi)
        return std::numeric_limits<T>::max();
    return T(std::int32_t(r));
}

TEST(RoundingFormerForms, TransformStores)
{
    for (float f : values<float>(140000)) {
        EXPECT_EQ(std::uint8_t(std::uint32_t(roundHalfAwayIndefinite(f))), planeStore<std::uint8_t>(f)) << f;
        EXPECT_EQ(std::uint16_t(std::uint32_t(roundHalfAwayIndefinite(f))), planeStore<std::uint16_t>(f))
            << f;
        EXPECT_EQ(roundHalfAwayIndefinite(f), channelTruncation(f)) << f;
        EXPECT_EQ(roundHalfAway<std::uint8_t>(f), limitedStore<std::uint8_t>(f)) << f;
        EXPECT_EQ(roundHalfAway<std::uint16_t>(f), limitedStore<std::uint16_t>(f)) << f;
    }
}

// The outline walk's rounded quotient of a step times the shorter span and the longer span,
// (2 n + d) / (2 d) for n >= 0, and its coverage of 81 samples, (inside x 255 x 2 + 81) / 162.
TEST(RoundingFormerForms, OutlineQuotients)
{
    for (std::int64_t d = 1; d <= 120; ++d)
        for (std::int64_t n = 0; n <= d * d + d; ++n)
            ASSERT_EQ(Zenfa::roundHalfAwayQuotient(n, d), (2 * n + d) / (2 * d)) << n << " / " << d;
    for (int inside = 0; inside <= 81; ++inside)
        EXPECT_EQ(std::uint8_t(Zenfa::roundHalfAwayQuotient(inside * 255, 81)),
                  std::uint8_t((inside * 255 * 2 + 81) / 162))
            << inside;
}

// The recursive Gaussian's extension, 3 sigma + 0.5 truncated by the processor without regard to
// the sign and then kept at 0 or above, and its 8-bit results, the half added or taken away in
// double and truncated by the processor, then clamped to 0..255.
TEST(RoundingFormerForms, GaussianExtensionAndBytes)
{
    for (float f : values<float>(5000)) {
        const std::int32_t former = std::max(_mm_cvttss_si32(_mm_set_ss(f + 0.5f)), 0);
        EXPECT_EQ(std::max(roundHalfAwayIndefinite(f), 0), former) << f;
    }
    for (double d : values<double>(5000)) {
        const std::int32_t r = _mm_cvttsd_si32(_mm_set_sd(d >= 0.0 ? d + 0.5 : d - 0.5));
        EXPECT_EQ(std::uint8_t(std::clamp(roundHalfAwayIndefinite(d), 0, 255)),
                  std::uint8_t(std::min(std::max(r, 0), 255)))
            << d;
    }
}

// The nearest rescale's source offsets: the half added or taken away in single precision, then
// converted to 64 bits, wherever that conversion is defined.
TEST(RoundingFormerForms, NearestSourceOffsets)
{
    for (float f : values<float>(5000)) {
        const float r = f >= 0.0f ? f + 0.5f : f - 0.5f;
        if (std::fabs(r) < 9.2e18f) {
            EXPECT_EQ(roundHalfAway<std::int64_t>(f), std::int64_t(r)) << f;
        }
    }
}

// The viewport caption's bytes: v x 255 + 0.5 held to 0..255 by std::max and std::min, whose NaN
// is the lower limit here, then truncated.
TEST(RoundingFormerForms, CaptionBytes)
{
    for (double d : values<double>(600)) {
        const double u = d / 255.0;
        EXPECT_EQ(roundHalfAway<std::uint8_t>(u * 255.0),
                  std::uint8_t(std::min(255.0, std::max(0.0, u * 255.0 + 0.5))))
            << u;
    }
}

// The document's element stores of a float, full being the element's maximum: the gradient fill's
// half added or taken away, then held to 0..full and truncated (NaN is 0 before it); the 3D LUT's
// and the channel tables' 0 at or below 0 and for NaN, full from full (from 1 for the tables) on,
// else the added half truncated; the black-and-white mix's 0 below 0 and for NaN, full from full
// on, else the added half truncated.
template <class T> T gradientStore(float f)
{
    const float full = float(std::numeric_limits<T>::max());
    f = f < 0.0f ? f - 0.5f : f + 0.5f;
    return T(f < 0.0f ? 0.0f : (full < f ? full : f));
}

template <class T> T lutStore(float v)
{
    const float full = float(std::numeric_limits<T>::max());
    const float s = v * full;
    if (!(s > 0.0f))
        return 0;
    return s >= full ? T(full) : T(s + 0.5f);
}

template <class T> T tableStore(float y)
{
    const float full = float(std::numeric_limits<T>::max());
    if (!(y > 0.0f))
        return 0;
    if (y >= 1.0f)
        return T(full);
    return T(y * full + 0.5f);
}

template <class T> T mixStore(float v)
{
    const float full = float(std::numeric_limits<T>::max());
    if (!(v >= 0.0f))
        return T(0);
    if (v >= full)
        return T(full);
    return T(std::int32_t(v + 0.5f));
}

template <class T> void expectDocumentStores(float f)
{
    const float full = float(std::numeric_limits<T>::max());
    if (!std::isnan(f)) {
        EXPECT_EQ(roundHalfAway<T>(f), gradientStore<T>(f)) << f;
    }
    EXPECT_EQ(roundHalfAway<T>(f), mixStore<T>(f)) << f;
    const float u = f / full;
    EXPECT_EQ(roundHalfAway<T>(u * full), lutStore<T>(u)) << u;
    EXPECT_EQ(roundHalfAway<T>(u * full), tableStore<T>(u)) << u;
}

TEST(RoundingFormerForms, DocumentElementStores)
{
    for (float f : values<float>(600))
        expectDocumentStores<std::uint8_t>(f);
    for (float f : values<float>(140000))
        expectDocumentStores<std::uint16_t>(f);
}

// The widgets' former control rounding: NaN 0, INT_MAX from INT_MAX - 0.5 on, INT_MIN up to
// INT_MIN + 1.5 (where the toolkit's arithmetic below would leave the int range), else that
// arithmetic, the integer below the value taken away first below zero. roundHalfUp equals it
// everywhere but from INT_MIN + 0.5 to INT_MIN + 1.5, where it gives the nearest int (halves up).
int formerControlValue(double x)
{
    if (x != x)
        return 0;
    if (x >= double(kMax) - 0.5)
        return kMax;
    if (x <= double(kMin) + 1.5)
        return kMin;
    if (x >= 0.0)
        return int(x + 0.5);
    const double t = double(int(x - 1.0));
    return int(x - t + 0.5) + int(t);
}

TEST(RoundingFormerForms, ControlValues)
{
    for (double d : values<double>(5000)) {
        const int now = roundHalfUp(d, kMin, kMax, 0);
        if (d >= double(kMin) + 0.5 && d <= double(kMin) + 1.5) {
            EXPECT_EQ(now, int(std::floor(d + 0.5))) << d;
            EXPECT_EQ(formerControlValue(d), kMin) << d;
        } else {
            EXPECT_EQ(now, formerControlValue(d)) << d;
        }
    }
}

// The curve editor's table entries: 0 at or below 0 and for NaN, top from top on, else the added
// half truncated and held to top; its positions, the half added or taken away and truncated; and
// the parameter rows' positions, the same truncated in double and then held to the int range.
int curveEntry(float v, int top)
{
    if (!(v > 0.0f))
        return 0;
    if (v >= float(top))
        return top;
    return std::min(int(v + 0.5f), top);
}

int rowPosition(double x)
{
    const double r = std::trunc(x + (x < 0 ? -0.5 : 0.5));
    if (r >= double(kMax))
        return kMax;
    if (r <= double(kMin))
        return kMin;
    return int(r);
}

TEST(RoundingFormerForms, CurveAndRowPositions)
{
    for (float f : values<float>(5000)) {
        for (int top : {0, 1, 255, 1023, 4095})
            EXPECT_EQ(roundHalfAway(f, 0, top), curveEntry(f, top)) << f << " within " << top;
        if (std::fabs(f) < 2e9f) {
            EXPECT_EQ(roundHalfAway(f), f < 0.0f ? int(f - 0.5f) : int(f + 0.5f)) << f;
        }
    }
    for (double d : values<double>(5000))
        if (!std::isnan(d)) {
            EXPECT_EQ(roundHalfAway(d), rowPosition(d)) << d;
        }
}

// The image bridge's ramp entries of float samples: 0 at or below 0 and for NaN, 255 from 255 on,
// else the added half truncated; and the colour panels' bytes, the added half truncated whatever
// the sign, wherever that conversion is defined.
int rampEntry(double sample)
{
    const double v = sample * 255.0;
    if (!(v > 0.0))
        return 0;
    if (v >= 255.0)
        return 255;
    return int(v + 0.5);
}

TEST(RoundingFormerForms, RampEntriesAndPanelBytes)
{
    for (double d : values<double>(600)) {
        const double sample = d / 255.0;
        EXPECT_EQ(roundHalfAway(sample * 255.0, 0, 255), rampEntry(sample)) << sample;
    }
    for (float f : values<float>(600)) {
        const float v = f / 255.0f;
        if (std::fabs(v) < 1e6f) {
            EXPECT_EQ(Zenfa::roundAddedHalfIndefinite(v * 255.0f), int(v * 255.0f + 0.5f)) << v;
        }
    }
}

// The texture layer's shaded bytes: std::lround of the value held to 0..1 by std::max and
// std::min (NaN is 0 there), times 255.
TEST(RoundingFormerForms, TextureLayerBytes)
{
    for (double d : values<double>(600)) {
        const double v = d / 255.0;
        EXPECT_EQ(roundHalfAwayExact<std::uint8_t>(v * 255.0),
                  std::uint8_t(std::lround(std::min(1.0, std::max(0.0, v)) * 255.0)))
            << v;
    }
}

// The CMYK profile's 8-bit table words: std::lround of the ink held to 0..1 by std::clamp, times
// 255, as a byte x 257. std::clamp lets NaN through and std::lround's result for it is left to the
// library: here it is LONG_MIN, whose multiple by 257 (formed without sign here, where the product
// of signs overflowed) has no bits in the word, which the helper's value for NaN gives.
std::uint16_t cmykWord(float v)
{
    return std::uint16_t(std::uint64_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f)) * 257u);
}

TEST(RoundingFormerForms, CmykTableWords)
{
    for (float f : values<float>(600)) {
        const float v = f / 255.0f;
        EXPECT_EQ(std::uint16_t(roundHalfAwayExact(v * 255.0f, 0, 255, 0) * 257), cmykWord(v)) << v;
    }
    EXPECT_EQ(roundHalfAwayExact(std::numeric_limits<float>::quiet_NaN() * 255.0f, 0, 255, 0), 0);
}

// The text layers' dots per metre: std::round of the resolution x 100 / 2.54, 0 where that is not
// finite, else held to +-INT_MAX and converted.
int formerDotsPerMetre(double dpi)
{
    const double v = std::round(dpi * 100.0 / 2.54);
    if (!std::isfinite(v))
        return 0;
    return int(std::clamp(v, -2147483647.0, 2147483647.0));
}

TEST(RoundingFormerForms, DotsPerMetre)
{
    for (double d : values<double>(5000))
        for (double dpi : {d, d * 2.54 / 100.0, d * 1e300}) {
            EXPECT_EQ(Zenfa::roundHalfAwayExactFinite(dpi * 100.0 / 2.54, -kMax, kMax, 0),
                      formerDotsPerMetre(dpi))
                << dpi;
        }
}

// The emboss band's whole width: the added half, 0 at or below 0 and for NaN, INT_MAX from the
// float below 2^31 on, else truncated. roundHalfAway within 0..INT_MAX equals it but for a sum of
// exactly that float, 2147483520, which it keeps; the band's walks are held to the plane's sides,
// so both widths walk the same pixels on every plane up to 2147483521 pixels on a side.
std::int32_t embossWidth(float r)
{
    const float rounded = r + 0.5f;
    return rounded >= 2147483520.0f ? kMax : std::max(0, rounded > 0.0f ? std::int32_t(rounded) : 0);
}

TEST(RoundingFormerForms, EmbossBandWidth)
{
    for (float f : values<float>(5000)) {
        const std::int32_t now = roundHalfAway<std::int32_t>(f, 0, kMax);
        if (f + 0.5f == 2147483520.0f) {
            EXPECT_EQ(now, 2147483520);
            EXPECT_EQ(embossWidth(f), kMax);
        } else {
            EXPECT_EQ(now, embossWidth(f)) << f;
        }
    }
}

// The colour balance's elements and the alpha dissolve's quantised opacity: a value in 0..1 (the
// curves, the Lab shift and the opacity's clamp hold it there; the conversion is not defined far
// outside) times the element's maximum, the added half truncated.
template <class T> void expectUnitElements(const std::vector<float>& all)
{
    const float full = float(std::numeric_limits<T>::max());
    for (float f : all) {
        const float y = f / full;
        if (y >= 0.0f && y <= 1.0f) {
            EXPECT_EQ(roundHalfAway<T>(y * full), T(y * full + 0.5f)) << y;
            EXPECT_EQ(roundHalfAway<T>(y * full), T(std::uint32_t(y * full + 0.5f))) << y;
        }
    }
}

TEST(RoundingFormerForms, UnitElements)
{
    expectUnitElements<std::uint8_t>(values<float>(600));
    expectUnitElements<std::uint16_t>(values<float>(140000));
}

// The Levels panel's shown levels: the level times the box's maximum, 0 where that is not finite,
// else held to +-1e9 and rounded by std::lround.
int formerShownLevel(float level, int maximum)
{
    const double v = double(level) * maximum;
    return std::isfinite(v) ? int(std::lround(std::clamp(v, -1e9, 1e9))) : 0;
}

TEST(RoundingFormerForms, ShownLevels)
{
    for (float f : values<float>(600))
        for (int maximum : {1, 255, 65535}) {
            const float level = f / float(maximum);
            EXPECT_EQ(Zenfa::roundHalfAwayExactFinite(double(level) * maximum, -1000000000, 1000000000, 0),
                      formerShownLevel(level, maximum))
                << level << " of " << maximum;
        }
}

// The PSD reader's float index samples, held to 0..1 before (NaN is left as it is): NaN 0, else
// std::lround of the sample times 255.
TEST(RoundingFormerForms, PsdFloatIndexes)
{
    for (float f : values<float>(600)) {
        const float v = f / 255.0f;
        if (std::isnan(v) || (v >= 0.0f && v <= 1.0f)) {
            EXPECT_EQ(roundHalfAwayExact<std::uint8_t>(v * 255.0f),
                      std::isnan(v) ? 0 : std::uint8_t(std::lround(v * 255.0f)))
                << v;
        }
    }
}

} // namespace
