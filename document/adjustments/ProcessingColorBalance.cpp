/*
 * Balances colours in up to three stages: the percent offsets become fractions, the fractions
 * become one curve per channel (RGB, CMYK) or tone weights per pixel (Lab), and the result is
 * written through a working plane. processColorBalance picks the model from the source's colour
 * channels, runDriver clips, copies the extra channels and picks the element type, and
 * runProcessor walks the pixels. Balancing happens in place on the working plane, which reaches
 * the destination in one copy at the end. The curves map 0..1 to 0..1, so CMYK is fed as
 * complements and turned back afterwards. The settings keys are the field names themselves.
 */
#include "document/adjustments/ProcessingColorBalance.h"

#include "document/adjustments/RowWalk.h"
#include "document/adjustments/TileWalk.h"
#include "frame/ProgressData.h"
#include "frame/RoundHalfAway.h"
#include "frame/SettingsGroup.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

using namespace DataStorage;

namespace {

// Save, Load and operator== all expand this list, and #f turns each name into its settings key.
// Renaming a field therefore changes the stored key, and a field left out here is neither stored
// nor compared. offsetsOf names the nine fields by hand and has to be kept in step.
#define VF_COLOR_BALANCE_FIELDS(X)                                                                           \
    X(Shadows_Cyan_Red)                                                                                      \
    X(Shadows_Magenta_Green)                                                                                 \
    X(Shadows_Yellow_Blue)                                                                                   \
    X(Midtones_Cyan_Red)                                                                                     \
    X(Midtones_Magenta_Green)                                                                                \
    X(Midtones_Yellow_Blue)                                                                                  \
    X(Highlights_Cyan_Red)                                                                                   \
    X(Highlights_Magenta_Green)                                                                              \
    X(Highlights_Yellow_Blue)

// 3s² - 2s³ for s in 0..1: 0 gives 0, 0.5 gives 0.5, 1 gives 1, with zero slope at both ends, so
// the tone weights join their flat parts without a kink.
inline float smooth(float s)
{
    return (-2.0f * s) * s * s + (3.0f * s) * s;
}

// Written so that NaN gives 0.
inline float clamp01(float v)
{
    return v > 1.0f ? 1.0f : v > 0.0f ? v : 0.0f;
}

} // namespace

void ColorBalanceParams::Save(SettingsGroupRW& group) const
{
#define VF_SAVE(f) group.setValue(QStringLiteral(#f), f);
    VF_COLOR_BALANCE_FIELDS(VF_SAVE)
#undef VF_SAVE
    group.setValue(QStringLiteral("Preserve_Luminocity"), Preserve_Luminocity);
}

// Values are taken as stored, with no limit to a range; curvesOf copes with bounds that cross as a
// result.
void ColorBalanceParams::Load(const SettingsGroupRO& group)
{
#define VF_LOAD(f) f = group.value(QStringLiteral(#f), 0).toInt();
    VF_COLOR_BALANCE_FIELDS(VF_LOAD)
#undef VF_LOAD
    Preserve_Luminocity = group.value(QStringLiteral("Preserve_Luminocity"), false).toBool();
}

bool ColorBalanceParams::operator==(const ColorBalanceParams& o) const
{
    // The flag is compared here because the field list does not hold it.
    bool equal = Preserve_Luminocity == o.Preserve_Luminocity;
#define VF_EQUAL(f) equal = equal && f == o.f;
    VF_COLOR_BALANCE_FIELDS(VF_EQUAL)
#undef VF_EQUAL
    return equal;
}

// A parabola that is 0 at x = 0 and x = 1, so a bend moves neither end. The sign of k chooses the
// peak: 0.25 for k >= 0, 0.5 for negative k. Its size plays no part here; callers multiply by it.
// For k = 1 and x = 0.5, u is 0.25 / 0.75 = 0.333 and the weight 0.889.
float bendWeight(float k, float x)
{
    float u;
    if (k >= 0.0f)
        u = x <= 0.25f ? 1.0f - 4.0f * x : (x - 0.25f) / 0.75f;
    else
        u = 2.0f * std::fabs(x - 0.5f);
    return 1.0f - u * u;
}

// A quarter cosine on each side of a peak of 0.125 at t = 0.1 (k >= 0) or t = 0.6 (k < 0). d is 1
// - a, so u reaches 1 at both t = 0 and t = 1, where the bend all but vanishes. As in bendWeight,
// k gives just the sign and the caller multiplies by its size.
float cosineBend(float k, float t)
{
    const bool up = k >= 0.0f;
    const float a = up ? 0.1f : 0.6f;
    const float d = up ? 0.9f : 0.4f;
    const float u = t <= a ? 1.0f - t / a : (t + (-a)) / d;
    return 0.125f * std::cos(float(double(u) * 1.5707963267948966));
}

// 1 up to e - w, then a smooth fall to 0 at e. With e = 0.4 and w = 0.15, x = 0.325 is halfway and
// gives 0.5.
float lowWeight(float x, float e, float w)
{
    if (x >= e)
        return 0.0f;
    return x > e - w ? smooth((e - x) / w) : 1.0f;
}

// The mirror of lowWeight: 0 up to e, 1 from e + w on.
float highWeight(float x, float e, float w)
{
    if (x <= e)
        return 0.0f;
    return x < e + w ? smooth((x - e) / w) : 1.0f;
}

// 0 outside lo..hi, 1 in the middle, with a ramp of width w inside each edge. The upper ramp is
// tested first, so it wins where a band narrower than 2w makes the ramps overlap.
float bandWeight(float x, float lo, float hi, float w)
{
    if (x <= lo || x >= hi)
        return 0.0f;
    if (x > hi - w)
        return smooth((hi - x) / w);
    if (x < lo + w)
        return smooth((x - lo) / w);
    return 1.0f;
}

namespace {

// Offsets of one call: [range][axis], ranges shadows, midtones, highlights; axes CR, MG, YB.
using Offsets = std::array<std::array<float, 3>, 3>;

// Percent to fraction, 50 giving 0.5. For Lab the first axis is zeroed, because channel 0 is
// lightness there and the axes line up with the channels by index: axis 1 shifts a, axis 2 shifts
// b.
Offsets offsetsOf(const ColorBalanceParams& p, bool lab)
{
    const std::int32_t v[3][3] = {{p.Shadows_Cyan_Red, p.Shadows_Magenta_Green, p.Shadows_Yellow_Blue},
                                  {p.Midtones_Cyan_Red, p.Midtones_Magenta_Green, p.Midtones_Yellow_Blue},
                                  {p.Highlights_Cyan_Red, p.Highlights_Magenta_Green, p.Highlights_Yellow_Blue}};
    Offsets o;
    for (int r = 0; r < 3; ++r)
        for (int a = 0; a < 3; ++a)
            o[r][a] = lab && a == 0 ? 0.0f : float(v[r][a]) / 100.0f;
    return o;
}

// The levels-like curve of one axis: its bounds and bend depend on the parameters alone.
struct AxisCurve {
    // Inputs at or below lo become 0, those at or above hi become 1; k bends what lies between.
    // curvesOf guarantees lo <= hi.
    float lo, hi, k;
    bool preserve;

    float map(float x) const
    {
        // With lo == hi these two tests catch every number, so the division below does not meet a
        // zero range. NaN passes both and ends as 0 in clamp01.
        if (x <= lo)
            return 0.0f;
        if (x >= hi)
            return 1.0f;
        const float t = (x - lo) / (hi - lo);
        // Both forms are t plus a bend. bendWeight peaks at 1 and gets its 0.125 here, while
        // cosineBend already contains it. Subtracting and adding x again cancels except for
        // rounding, so simplifying it can change the last bits.
        const float y = preserve ? bendWeight(k, t) * 0.125f * k + t : (cosineBend(k, t) * k + (t - x)) + x;
        return clamp01(y);
    }
};

// Turns the offsets of all three axes into one curve per channel. The axes have to be seen
// together, because in preserve mode each one is measured against the others.
std::array<AxisCurve, 3> curvesOf(const Offsets& o, bool preserve)
{
    const auto& s = o[0];
    const auto& m = o[1];
    const auto& h = o[2];
    const float maxS = std::max({s[0], s[1], s[2]});
    const float minH = std::min({h[0], h[1], h[2]});
    const float maxM = std::max({m[0], m[1], m[2]}), minM = std::min({m[0], m[1], m[2]});
    std::array<AxisCurve, 3> c;
    for (int a = 0; a < 3; ++a) {
        AxisCurve& q = c[std::size_t(a)];
        q.preserve = preserve;
        if (preserve) {
            // Only differences between the axes count here: equal offsets on all three give lo =
            // 0, hi = 1 and k = 0, which is no change. Shadows of 0.5, 0, 0 leave the first
            // channel's lo at 0 and raise the other two to 0.2, so the others are darkened instead
            // of the first being lifted.
            q.lo = 0.4f * (maxS - s[a]);
            q.hi = 1.0f - 0.4f * (h[a] - minH);
            q.k = 2.0f * m[a] - (maxM + minM);
        } else {
            // Each axis stands alone. A negative shadow offset raises the black point (-0.5 gives
            // lo = 0.2) and a positive highlight offset lowers the white point (0.5 gives hi =
            // 0.8). The opposite signs leave the bounds alone and act through k.
            q.lo = s[a] < 0.0f ? -0.4f * s[a] : 0.0f;
            q.hi = h[a] >= 0.0f ? 1.0f - 0.4f * h[a] : 1.0f;
            q.k = 2.0f * m[a] + s[a] + h[a];
        }
        // The bounds can cross in preserve mode: an axis with shadows -1 against a maximum of 1
        // has lo = 0.8, and highlights 1 against a minimum of -1 give hi = 0.2. Pulling lo down to
        // hi makes the curve a hard step at 0.2 and keeps map's range from going negative.
        if (q.hi < q.lo)
            q.lo = q.hi;
    }
    return c;
}

template <class T> constexpr float fullScale()
{
    return std::is_same_v<T, float> ? 1.0f : std::is_same_v<T, std::uint16_t> ? 65535.0f : 255.0f;
}

// y in 0..1 (the curves and the Lab shift hold it there) to the element type: rounded half away
// from zero, or y itself.
template <class T> inline T toElement(float y)
{
    if constexpr (std::is_same_v<T, float>)
        return y;
    else
        return roundHalfAway<T>(y * fullScale<T>());
}

// The processors, per element type; each maps the model's channels in place.
enum class Model { Rgb, Cmyk, Lab };

// 8-bit RGB and CMYK map each channel by its own value alone: the curves go into one 256-entry
// table per channel, made from the per-element arithmetic below.
template <Model M>
void runTables(PixelPlane& work, const RectList& rects, ProgressData* progress, const std::array<AxisCurve, 3>& curves)
{
    constexpr float S = 255.0f;
    constexpr std::uint32_t first = M == Model::Rgb ? 2 : 5;
    std::uint8_t table[3][256];
    for (std::size_t c = 0; c < 3; ++c)
        for (int v = 0; v < 256; ++v) {
            // The curves act on light, so an ink level is complemented on the way in and out. With
            // a neutral curve, ink 55 becomes 200 / 255, comes back as 200 and is stored as 55
            // again.
            if constexpr (M == Model::Rgb)
                table[c][v] = toElement<std::uint8_t>(curves[c].map(float(v) / S));
            else
                table[c][v] = std::uint8_t(std::uint8_t(S) - toElement<std::uint8_t>(curves[c].map((S - float(v)) / S)));
        }
    // Black (CMYK) stays as it is and is not bound.
    std::array<DataChannel*, 3> out;
    for (std::size_t i = 0; i < 3; ++i)
        out[i] = work.channelForWrite(first + std::uint32_t(i));
    // Input and output are the same channels, so each row is looked up and overwritten in place.
    const std::array<const DataChannel*, 3> in{out[0], out[1], out[2]};
    walkRectRowsOf<std::uint8_t>(out, in, true, rects, progress, [&table](auto& w, auto&, int count) {
        for (std::size_t c = 0; c < 3; ++c) {
            std::uint8_t* row = w[c];
            const std::uint8_t* t = table[c];
            for (int i = 0; i < count; ++i)
                row[i] = t[row[i]];
        }
    });
}

template <class T, Model M>
void runProcessor(PixelPlane& work, const RectList& rects, ProgressData* progress, const Offsets& o, bool preserve)
{
    // Lab cannot take the table route: its a and b also depend on the pixel's lightness, not on
    // their own value alone.
    if constexpr (std::is_same_v<T, std::uint8_t> && M != Model::Lab) {
        runTables<M>(work, rects, progress, curvesOf(o, preserve));
        return;
    }
    constexpr float S = fullScale<T>();
    constexpr std::size_t N = M == Model::Cmyk ? 4 : 3;
    constexpr std::uint32_t first = M == Model::Rgb ? 2 : M == Model::Cmyk ? 5 : 9;
    std::array<DataChannel*, N> out;
    std::array<const DataChannel*, N> in;
    for (std::size_t i = 0; i < N; ++i) {
        out[i] = work.channelForWrite(first + std::uint32_t(i));
        in[i] = out[i];
    }
    const auto curves = curvesOf(o, preserve);
    walkRectsOf<T>(out, in, true, rects, progress, [&](auto& w, auto&, std::size_t i) {
        if constexpr (M == Model::Rgb) {
            for (std::size_t c = 0; c < 3; ++c)
                w[c][i] = toElement<T>(curves[c].map(float(w[c][i]) / S));
        } else if constexpr (M == Model::Cmyk) {
            // Black stays as it is.
            for (std::size_t c = 0; c < 3; ++c) {
                const float y = curves[c].map((S - float(w[c][i])) / S);
                if constexpr (std::is_same_v<T, float>)
                    w[c][i] = 1.0f - y;
                else
                    w[c][i] = T(T(S) - toElement<T>(y));
            }
        } else {
            const float L = float(w[0][i]) / S;
            // Neighbouring weights share their ramps (0.25..0.4 and 0.6..0.75), so the three add
            // up to 1 at every lightness, apart from rounding. At L = 0.325 shadows and midtones
            // each count half. Changing one edge or width alone would make some tones shift too
            // much or too little.
            const float wS = lowWeight(L, 0.4f, 0.15f), wM = bandWeight(L, 0.25f, 0.75f, 0.15f),
                        wH = highWeight(L, 0.6f, 0.15f);
            for (std::size_t c = 1; c < 3; ++c) {
                const float v = float(w[c][i]) / S;
                const float s = o[0][c], m = o[1][c], h = o[2][c];
                // Each range moves v by at most a quarter of its offset. For L = 0.5, m = 1 and v
                // = 0.25 the midtone weight and bend are both 1, so v becomes 0.5. The bends are 0
                // at v = 0 and v = 1, so the extremes of a and b stay put.
                const float shifted =
                    0.25f * (m * wM * bendWeight(m, v) + s * wS * bendWeight(s, v) + h * wH * bendWeight(h, v)) + v;
                if constexpr (std::is_same_v<T, float>)
                    w[c][i] = clamp01(shifted);
                else
                    w[c][i] = shifted > 1.0f ? T(S) : shifted < 0.0f ? T(0) : toElement<T>(clamp01(shifted));
            }
            // Float lightness can lie outside 0..1 or be NaN, so it is brought into range; integer
            // lightness is left as it was.
            if constexpr (std::is_same_v<T, float>)
                w[0][i] = clamp01(L);
        }
    });
}

// Runs one model over the clipped rectangles. The extra channels go first, and a false result from
// that copy ends the call before any colour work.
template <Model M>
void runDriver(const PixelPlane& source, PixelPlane& destination, const RectList& given, ProgressData* progress,
               const ColorBalanceParams& params)
{
    const RectList rects = clippedToPlanes(given, source, destination);
    if (rects.isEmpty() || !copyExtraChannels(source, destination, rects, progress))
        return;
    const ChannelSet colours = source.channels(ColorChannelsSet);
    const int type = source.channelType(0);
    if (type == 0)
        return;
    // One working plane, balanced in place: each pixel depends on itself alone.
    PixelPlane work = workingPlane(source, colours, rects);
    const Offsets o = offsetsOf(params, M == Model::Lab);
    // The flag has no effect in Lab, where the processor leaves lightness alone anyway.
    const bool preserve = M != Model::Lab && params.Preserve_Luminocity;
    switch (type) {
    case TypeU8:
        runProcessor<std::uint8_t, M>(work, rects, progress, o, preserve);
        break;
    case TypeU16:
        runProcessor<std::uint16_t, M>(work, rects, progress, o, preserve);
        break;
    case TypeFloat:
        runProcessor<float, M>(work, rects, progress, o, preserve);
        break;
    default:
        break;
    }
    // The balanced pixels reach the destination here, after the whole walk, so the source can be
    // the same plane.
    copyRegion(destination, work, colours, rects, IPoint());
}

} // namespace

// The source's model is not checked: M fixes which channel ids are bound (2-4 here, from 5 for
// CMYK, from 9 for Lab), so a direct caller must pass a plane of the matching model.
void processColorBalanceRGB(const PixelPlane& source, PixelPlane& destination, const RectList& region,
                            ProgressData* progress, ColorBalanceParams params)
{
    runDriver<Model::Rgb>(source, destination, region, progress, params);
}

void processColorBalanceCMYK(const PixelPlane& source, PixelPlane& destination, const RectList& region,
                             ProgressData* progress, ColorBalanceParams params)
{
    runDriver<Model::Cmyk>(source, destination, region, progress, params);
}

void processColorBalanceLab(const PixelPlane& source, PixelPlane& destination, const RectList& region,
                            ProgressData* progress, ColorBalanceParams params)
{
    runDriver<Model::Lab>(source, destination, region, progress, params);
}

// A source with any other set of colour channels leaves the destination wholly untouched, extra
// channels included, since those are copied in runDriver.
void processColorBalance(const PixelPlane& source, PixelPlane& destination, const RectList& region,
                         ProgressData* progress, ColorBalanceParams params)
{
    switch (source.channels(ColorChannelsSet)) {
    case RgbSet:
        processColorBalanceRGB(source, destination, region, progress, params);
        break;
    case CmykSet:
        processColorBalanceCMYK(source, destination, region, progress, params);
        break;
    case LabSet:
        processColorBalanceLab(source, destination, region, progress, params);
        break;
    default:
        break;
    }
}

} // namespace Zenfa::Document
