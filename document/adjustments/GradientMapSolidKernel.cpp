#include "document/adjustments/GradientMapSolidKernel.h"

#include "document/adjustments/ProcessingBrightnessContrast.h"
#include "frame/ProgressData.h"
#include "frame/RoundHalfAwayIndefinite.h"
#include "frame/SettingsColorText.h"
#include "frame/SettingsGroup.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataConvert.h"
#include "pixels/EightPixelsAvx2.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QColor>

#include <algorithm>
#include <cmath>
#include <limits>
#include <type_traits>
#include <utility>

#if defined(__SSE2__)
#include <immintrin.h>
#endif

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

using namespace DataStorage;

namespace {

// Stored arrays longer than this are read up to it: a count from a file must not make the load
// unbounded.
constexpr int kMaxLoadedPoints = 4096;

// The stored count cut to the last element the array holds: an element missing between held ones
// still reads as a point of defaults, but a count larger than the elements stored (a few bytes
// can claim two billion) makes up no points after them.
int heldElements(const SettingsArrayRO& array)
{
    const int size = array.size();
    int last = 0;
    for (const QString& name : array.childGroups()) {
        bool ok = false;
        const int number = name.toInt(&ok);
        if (ok && number > last && number <= size && name == QString::number(number))
            last = number;
    }
    return last;
}

} // namespace

void GradientMapSolidParams::Save(SettingsGroupRW& group) const
{
    {
        SettingsGroupRW own(group, QStringLiteral("GradientMapSolid"));
        own.setValue(QStringLiteral("UseAlpha"), UseAlpha);
        own.setValue(QStringLiteral("Smoothness"), Smoothness);
        own.setValue(QStringLiteral("GradientSmooth"), gradient.Smooth);
    }
    SettingsArrayRW array(group, QStringLiteral("gradientsPoints"), int(gradient.Points.size()));
    for (std::size_t i = 0; i < gradient.Points.size(); ++i) {
        const GradientPoint& p = gradient.Points[i];
        array.setArrayIndex(int(i));
        array.setValue(QStringLiteral("color"), colorToText(p.Color.toQColor()));
        array.setValue(QStringLiteral("opacity"), p.Opacity);
        array.setValue(QStringLiteral("position"), p.Position);
        array.setValue(QStringLiteral("colorEnabled"), bool(p.ColorEnabled));
        array.setValue(QStringLiteral("opacityEnabled"), bool(p.OpacityEnabled));
    }
}

void GradientMapSolidParams::Load(const SettingsGroupRO& group)
{
    {
        const SettingsGroupRO own(group, QStringLiteral("GradientMapSolid"));
        UseAlpha = own.value(QStringLiteral("UseAlpha"), false).toBool();
        Smoothness = own.value(QStringLiteral("Smoothness"), 100.0f).toFloat();
        gradient.Smooth = own.value(QStringLiteral("GradientSmooth"), 100).toInt();
    }
    gradient.Points.clear();
    SettingsArrayRO array(group, QStringLiteral("gradientsPoints"));
    const int n = std::min(heldElements(array), kMaxLoadedPoints);
    for (int i = 0; i < n; ++i) {
        array.setArrayIndex(i);
        GradientPoint p;
        p.Color = ColorExchange(colorFromText(array.value(QStringLiteral("color"), QStringLiteral("#000000")).toString()));
        p.Opacity = array.value(QStringLiteral("opacity"), 0).toInt();
        p.Position = array.value(QStringLiteral("position"), 0.0f).toFloat();
        p.ColorEnabled = array.value(QStringLiteral("colorEnabled"), false).toBool();
        p.OpacityEnabled = array.value(QStringLiteral("opacityEnabled"), false).toBool();
        gradient.Points.push_back(p);
    }
}

bool GradientMapSolidParams::operator==(const GradientMapSolidParams& o) const
{
    if (!(Smoothness == o.Smoothness) || UseAlpha != o.UseAlpha || gradient.Points.size() != o.gradient.Points.size() ||
        gradient.Smooth != o.gradient.Smooth)
        return false;
    for (std::size_t i = 0; i < gradient.Points.size(); ++i) {
        const GradientPoint &a = gradient.Points[i], &b = o.gradient.Points[i];
        if (!(std::fabs(a.Position - b.Position) <= 1e-6f) || a.ColorEnabled != b.ColorEnabled ||
            a.OpacityEnabled != b.OpacityEnabled || a.Opacity != b.Opacity || !(a.Color == b.Color))
            return false;
    }
    return true;
}

namespace Filters::nsGradientMap {

float Luminance(float r, float g, float b)
{
    return (r * 0.299f + g * 0.587f) + b * 0.114f;
}

namespace {

inline float clampUnit(float v)
{
    return v > 1.0f ? 1.0f : v > 0.0f ? v : 0.0f;
}

constexpr float kMidpoint = 0.33f;

} // namespace

void EvaluateStops(const float* positions, const float* values, const float* midpoints, int n, int count,
                   float* out, float t, float s)
{
    if (count == 1 || t <= positions[0]) {
        std::copy(values, values + n, out);
        return;
    }
    if (t >= positions[count - 1]) {
        std::copy(values + (count - 1) * n, values + count * n, out);
        return;
    }
    int k = count - 1;
    for (int j = 1; j <= count - 2; ++j)
        if (t <= positions[j]) {
            k = j;
            break;
        }
    const int i = k - 1;
    const float span = positions[k] - positions[i];
    const float f = std::fabs(span) > 0.001f ? (t - positions[i]) / span : 1.0f;
    const float m = midpoints[i];
    const float u = m >= f ? std::clamp(f / m * 0.5f, 0.0f, 1.0f) : std::clamp((f - m) / (1.0f - m) * 0.5f + 0.5f, 0.0f, 1.0f);
    const float S = 3.0f * u * u - 2.0f * u * u * u;
    const float w = (i % 2 == 0) ? (1.0f - s) * u + s * S : (1.0f - s) * u + s * (2.0f * u - S);
    for (int c = 0; c < n; ++c)
        out[c] = values[i * n + c] * (1.0f - w) + values[k * n + c] * w;
}

void MergeStops(int n, const float* values, const float* positions, const float* midpoints, int count,
                float* outValues, float* outPositions, float* outMidpoints, int* outCount)
{
    if (count < 1) {
        *outCount = 0;
        return;
    }
    std::copy(values, values + n, outValues);
    outPositions[0] = positions[0];
    int kept = 1;
    for (int j = 1; j < count; ++j) {
        if (std::fabs(positions[j] - positions[j - 1]) <= 0.001f) {
            std::copy(values + j * n, values + (j + 1) * n, outValues + (kept - 1) * n);
            outPositions[kept - 1] = positions[j];
            if (kept >= 2)
                outMidpoints[kept - 2] = midpoints[j - 1];
        } else {
            std::copy(values + j * n, values + (j + 1) * n, outValues + kept * n);
            outPositions[kept] = positions[j];
            outMidpoints[kept - 1] = midpoints[j - 1];
            ++kept;
        }
    }
    *outCount = kept;
}

int gradientMapKind(ChannelSet colours)
{
    switch (colours) {
    case GraySet:
        return 1;
    case RgbSet:
        return 2;
    case CmykSet:
        return 3;
    case LabSet:
        return 4;
    case IndexedSet:
        return 5;
    default:
        return 0;
    }
}

bool GradientMapPixels::frame(const PixelPlane& plane, ChannelSet colours, const IRect& r)
{
    set = colours | channelBit(ChannelAlpha);
    type = plane.channelType(0);
    rect = r.intersected(IRect(0, 0, plane.width(), plane.height()));
    if (rect.isEmpty())
        return false;
    const PixelFormat format(set, type);
    pixelSize = format.pixelSize();
    const std::int64_t elements = rect.area() * std::int64_t(format.count());
    return pixelSize != 0 && elements <= std::numeric_limits<std::int32_t>::max();
}

bool GradientMapPixels::read(const PixelPlane& plane, ChannelSet colours, const IRect& r)
{
    if (!frame(plane, colours, r))
        return false;
    const PixelFormat format(set, type);
    bytes.assign(std::size_t(rect.area()) * pixelSize, 0);
    tGetData<PixelPlane>(plane, rect, bytes.data(), unsigned(rect.width() * int(pixelSize)), format);
    return true;
}

void GradientMapPixels::writeRects(PixelPlane& plane, const RectList& region) const
{
    const PixelFormat format(set, type);
    const unsigned stride = unsigned(rect.width() * int(pixelSize));
    for (const IRect& r : region) {
        const IRect part = r.intersected(rect);
        if (part.isEmpty())
            continue;
        const std::size_t at = (std::size_t(part.top - rect.top) * std::size_t(rect.width()) + std::size_t(part.left - rect.left)) * pixelSize;
        tSetData<PixelPlane>(plane, part, bytes.data() + at, stride, format);
    }
}

bool rgb8TilesFit(const PixelPlane& source, const PixelPlane& destination, bool& withAlpha)
{
    const DataChannel* first = source.channel(2);
    if (!first)
        return false;
    if (first->size() != ISize(source.width(), source.height()) ||
        first->size() != ISize(destination.width(), destination.height()))
        return false;
    const auto fits = [first](const DataChannel* c) {
        return c && c->type() == TypeU8 && c->size() == first->size();
    };
    for (std::uint32_t id : {2u, 3u, 4u})
        if (!fits(source.channel(id)) || !fits(destination.channel(id)))
            return false;
    const bool inSource = source.hasChannel(ChannelAlpha),
               inDestination = destination.hasChannel(ChannelAlpha);
    if (inSource != inDestination)
        return false;
    withAlpha = inSource;
    return !withAlpha || (fits(source.channel(ChannelAlpha)) && fits(destination.channel(ChannelAlpha)));
}

namespace {

template <class T> constexpr float scaleOf()
{
    return std::is_same_v<T, float> ? 1.0f : std::is_same_v<T, std::uint16_t> ? 65535.0f : 255.0f;
}

// Clamped, scaled and truncated toward zero for the integer types.
template <class T> inline T solidSample(float v)
{
    const float c = clampUnit(v);
    if constexpr (std::is_same_v<T, float>)
        return c;
    else
        return T(std::min(c * scaleOf<T>(), scaleOf<T>()));
}

struct Curve {
    int n = 0;
    int count = 0;
    std::vector<float> positions, values, midpoints;

    void evaluate(float t, float s, float* out) const
    {
        EvaluateStops(positions.data(), values.data(), midpoints.data(), n, count, out, t, s);
    }
};

Curve merged(int n, const std::vector<float>& values, const std::vector<float>& positions)
{
    Curve c;
    c.n = n;
    const int count = int(positions.size());
    const std::vector<float> mids(std::size_t(std::max(count - 1, 0)), kMidpoint);
    c.values.resize(values.size());
    c.positions.resize(positions.size());
    c.midpoints.resize(mids.size());
    MergeStops(n, values.data(), positions.data(), mids.data(), count, c.values.data(), c.positions.data(),
               c.midpoints.data(), &c.count);
    return c;
}

// The 8-bit RGB map as a table keyed by the luminance's place: entry j holds the three bytes that
// every luminance in [j, j + 1] / kPlaces maps to, or kUndecided when they may differ there (a
// stop, a byte's edge, a quotient without a bound inside). An undecided place's low bits name its
// block of kLeaves finer places in leaves, decided or not alike; block 0, all undecided, serves
// the places holding a stop. The pixels of undecided ones take the curve themselves. The bounds
// follow the curve's own operations in their order: a correctly rounded operation is monotone in
// each operand, so its results over a box of operands lie between its results at the box's
// corners, and so do the clamps and the final sample's. The places' and leaves' edges are
// multiples of 2^-19 below 2, exact in a float, and t x kPlaces, t x kPlaces x kLeaves are exact:
// a luminance finds the place and the leaf whose range holds it.
constexpr int kPlaces = 32768;
constexpr int kLeaves = 16;
static_assert(kLeaves == 16 || kLeaves == 64, "leaves are split in four");
constexpr std::uint32_t kUndecided = 0x80000000u;
// More stops, more undecided places or fewer pixels would make the table cost more than it saves.
constexpr int kMaxTableStops = 64;
constexpr std::size_t kMaxUndecided = kPlaces / 16;
constexpr std::int64_t kMinTablePixels = std::int64_t(1) << 21;

struct PlaceTable {
    std::vector<std::uint32_t> places, leaves;

    // The bytes of luminance t from its place's entry e, or kUndecided.
    std::uint32_t find(std::uint32_t e, float t) const
    {
        if (!(e & kUndecided))
            return e;
        const std::uint32_t at = e & ~kUndecided;
        const int leaf = int(t * float(kPlaces * kLeaves)) & (kLeaves - 1);
        return leaves[std::size_t(at) * kLeaves + std::size_t(leaf)];
    }
    std::uint32_t find(float t) const
    {
        return find(places[std::size_t(std::min(int(t * float(kPlaces)), kPlaces))], t);
    }
};

struct Bounds {
    float lo, hi;
};

class BoundsMath {
public:
    bool ok = true;

    Bounds k(float c) { return checked({c, c}); }
    Bounds add(Bounds a, Bounds b) { return checked({a.lo + b.lo, a.hi + b.hi}); }
    Bounds sub(Bounds a, Bounds b) { return checked({a.lo - b.hi, a.hi - b.lo}); }
    Bounds mul(Bounds a, Bounds b) { return corners(a.lo * b.lo, a.lo * b.hi, a.hi * b.lo, a.hi * b.hi); }
    Bounds div(Bounds a, Bounds b)
    {
        if (!(b.lo > 0.0f || b.hi < 0.0f)) {
            ok = false;
            return a;
        }
        return corners(a.lo / b.lo, a.lo / b.hi, a.hi / b.lo, a.hi / b.hi);
    }
    Bounds clamp(Bounds a)
    {
        return {std::clamp(a.lo, 0.0f, 1.0f), std::clamp(a.hi, 0.0f, 1.0f)};
    }
    static Bounds join(Bounds a, Bounds b) { return {std::min(a.lo, b.lo), std::max(a.hi, b.hi)}; }

private:
    Bounds checked(Bounds b)
    {
        if (!(std::isfinite(b.lo) && std::isfinite(b.hi)))
            ok = false;
        return b;
    }
    Bounds corners(float a, float b, float c, float d)
    {
        return checked({std::min(std::min(a, b), std::min(c, d)), std::max(std::max(a, b), std::max(c, d))});
    }
};

// EvaluateStops' segment search: -1 for the first stop's value, -2 for the last's, else the
// segment's upper stop.
int stopCase(const Curve& c, float t)
{
    const float* p = c.positions.data();
    if (c.count == 1 || t <= p[0])
        return -1;
    if (t >= p[c.count - 1])
        return -2;
    for (int j = 1; j <= c.count - 2; ++j)
        if (t <= p[j])
            return j;
    return c.count - 1;
}

// The entry of places t within the segment below stop k, as EvaluateStops computes it.
std::uint32_t segmentEntry(const Curve& c, int k, float s, Bounds t)
{
    BoundsMath b;
    const float* p = c.positions.data();
    const float* v = c.values.data();
    const int i = k - 1, n = c.n;
    const float span = p[k] - p[i];
    const Bounds f = std::fabs(span) > 0.001f ? b.div(b.sub(t, b.k(p[i])), b.k(span)) : b.k(1.0f);
    const float m = c.midpoints[std::size_t(i)];
    const auto before = [&] { return b.clamp(b.mul(b.div(f, b.k(m)), b.k(0.5f))); };
    const auto after = [&] {
        return b.clamp(b.add(b.mul(b.div(b.sub(f, b.k(m)), b.k(1.0f - m)), b.k(0.5f)), b.k(0.5f)));
    };
    const Bounds u = m >= f.hi ? before() : m < f.lo ? after() : BoundsMath::join(before(), after());
    const Bounds S = b.sub(b.mul(b.mul(b.k(3.0f), u), u), b.mul(b.mul(b.mul(b.k(2.0f), u), u), u));
    const Bounds linear = b.mul(b.k(1.0f - s), u);
    const Bounds w = i % 2 == 0 ? b.add(linear, b.mul(b.k(s), S))
                                : b.add(linear, b.mul(b.k(s), b.sub(b.mul(b.k(2.0f), u), S)));
    const Bounds keep = b.sub(b.k(1.0f), w);
    std::uint32_t entry = 0;
    for (int ch = 0; ch < n; ++ch) {
        const Bounds x = b.add(b.mul(b.k(v[i * n + ch]), keep), b.mul(b.k(v[k * n + ch]), w));
        const std::uint8_t lo = solidSample<std::uint8_t>(x.lo), hi = solidSample<std::uint8_t>(x.hi);
        if (lo != hi)
            return kUndecided;
        entry |= std::uint32_t(lo) << (8 * ch);
    }
    return b.ok ? entry : kUndecided;
}

// segmentEntry, an undecided range split in four and decided when its parts all give one entry
// (the bounds of a narrower range are nearer the results themselves), depth times.
std::uint32_t refinedEntry(const Curve& c, int k, float s, Bounds t, int depth)
{
    const std::uint32_t entry = segmentEntry(c, k, s, t);
    if (!(entry & kUndecided) || depth == 0)
        return entry;
    const float quarter = (t.hi - t.lo) * 0.25f;
    std::uint32_t first = 0;
    for (int q = 0; q < 4; ++q) {
        const Bounds part{t.lo + float(q) * quarter, q == 3 ? t.hi : t.lo + float(q + 1) * quarter};
        const std::uint32_t e = refinedEntry(c, k, s, part, depth - 1);
        if ((e & kUndecided) || (q > 0 && e != first))
            return kUndecided;
        first = e;
    }
    return first;
}

// The count leaves of range t, an undecided range split in four down to single leaves, and those
// refined.
void fillLeaves(const Curve& c, int k, float s, Bounds t, std::uint32_t* leaves, int count)
{
    const std::uint32_t entry = count == 1 ? refinedEntry(c, k, s, t, 3) : segmentEntry(c, k, s, t);
    if (!(entry & kUndecided) || count == 1) {
        std::fill(leaves, leaves + count, entry);
        return;
    }
    const float quarter = (t.hi - t.lo) * 0.25f;
    for (int q = 0; q < 4; ++q) {
        const Bounds part{t.lo + float(q) * quarter, q == 3 ? t.hi : t.lo + float(q + 1) * quarter};
        fillLeaves(c, k, s, part, leaves + q * (count / 4), count / 4);
    }
}

// The table of a three-component curve (kPlaces + 1 places: luminances reach 1 and a rounding
// beyond); false, with the table left empty, for curves of more stops than kMaxTableStops or more
// undecided places than kMaxUndecided.
bool buildPlaceTable(const Curve& c, float s, PlaceTable& table)
{
    table.places.clear();
    table.leaves.clear();
    if (c.n != 3 || c.count < 1 || c.count > kMaxTableStops)
        return false;
    table.places.assign(std::size_t(kPlaces) + 1, 0);
    table.leaves.assign(std::size_t(kLeaves), kUndecided);
    // A place whose range holds a stop's position may see more than one segment.
    for (int j = 0; j < c.count; ++j) {
        const float p = c.positions[std::size_t(j)];
        if (!(p >= 0.0f && p < 2.0f))
            continue;
        const int at = int(p * float(kPlaces));
        for (const int q : {at - 1, at})
            if (q >= 0 && q <= kPlaces)
                table.places[std::size_t(q)] = kUndecided;
    }
    const auto ends = [&c](int first) {
        std::uint32_t entry = 0;
        for (int ch = 0; ch < 3; ++ch)
            entry |= std::uint32_t(solidSample<std::uint8_t>(c.values[std::size_t(first * 3 + ch)])) << (8 * ch);
        return entry;
    };
    const std::uint32_t firstEntry = ends(0), lastEntry = ends(c.count - 1);
    constexpr float step = 1.0f / float(kPlaces);
    // The undecided places of a segment and their segments: more than kMaxUndecided (a curve
    // that changes its bytes very often, or whose bounds are never tight) and the table would
    // cost more than it saves.
    std::vector<std::pair<int, int>> undecided;
    for (int j = 0; j <= kPlaces; ++j) {
        std::uint32_t& e = table.places[std::size_t(j)];
        if (e & kUndecided)
            continue;
        const int k = stopCase(c, float(j) * step);
        if (k < 0) {
            e = k == -1 ? firstEntry : lastEntry;
            continue;
        }
        e = refinedEntry(c, k, s, {float(j) * step, float(j + 1) * step}, 3);
        if (!(e & kUndecided))
            continue;
        if (undecided.size() == kMaxUndecided) {
            table.places.clear();
            table.leaves.clear();
            return false;
        }
        undecided.emplace_back(j, k);
    }
    std::uint32_t leaves[kLeaves];
    for (const auto& [j, k] : undecided) {
        fillLeaves(c, k, s, {float(j) * step, float(j + 1) * step}, leaves, kLeaves);
        table.places[std::size_t(j)] = kUndecided | std::uint32_t(table.leaves.size() / kLeaves);
        table.leaves.insert(table.leaves.end(), leaves, leaves + kLeaves);
    }
    return true;
}

#if defined(__SSE2__)
inline __m128 selectLanes(__m128 mask, __m128 a, __m128 b)
{
    return _mm_or_ps(_mm_and_ps(mask, a), _mm_andnot_ps(mask, b));
}

// std::clamp(x, 0, 1) per lane: NaN stays NaN.
inline __m128 clampLanes(__m128 x)
{
    const __m128 one = _mm_set1_ps(1.0f), zero = _mm_setzero_ps();
    x = selectLanes(_mm_cmplt_ps(x, zero), zero, x);
    return selectLanes(_mm_cmplt_ps(one, x), one, x);
}

// EvaluateStops for four places at once, with its operations in its order: the first stop at and
// before the first position, the last at and after the last, else the blend of the stops around
// the place, found as the scalar search finds them (the first position at or above it).
void evaluateLanes(const Curve& c, __m128 t, float smoothing, __m128* out)
{
    const float* p = c.positions.data();
    const float* v = c.values.data();
    const int n = c.n, count = c.count;
    if (count == 1) {
        for (int k = 0; k < n; ++k)
            out[k] = _mm_set1_ps(v[k]);
        return;
    }
    const __m128 atFirst = _mm_cmple_ps(t, _mm_set1_ps(p[0]));
    const __m128 atLast = _mm_cmpge_ps(t, _mm_set1_ps(p[count - 1]));
    __m128i k = _mm_set1_epi32(count - 1);
    for (int j = count - 2; j >= 1; --j) {
        const __m128i below = _mm_castps_si128(_mm_cmple_ps(t, _mm_set1_ps(p[j])));
        k = _mm_or_si128(_mm_and_si128(below, _mm_set1_epi32(j)), _mm_andnot_si128(below, k));
    }
    alignas(16) std::int32_t ks[4];
    _mm_store_si128(reinterpret_cast<__m128i*>(ks), k);
    const float* m = c.midpoints.data();
    const __m128 pi = _mm_setr_ps(p[ks[0] - 1], p[ks[1] - 1], p[ks[2] - 1], p[ks[3] - 1]);
    const __m128 pk = _mm_setr_ps(p[ks[0]], p[ks[1]], p[ks[2]], p[ks[3]]);
    const __m128 mid = _mm_setr_ps(m[ks[0] - 1], m[ks[1] - 1], m[ks[2] - 1], m[ks[3] - 1]);
    // Odd i = k - 1 is even k.
    const __m128 odd =
        _mm_castsi128_ps(_mm_cmpeq_epi32(_mm_and_si128(k, _mm_set1_epi32(1)), _mm_setzero_si128()));
    const __m128 one = _mm_set1_ps(1.0f), half = _mm_set1_ps(0.5f);
    const __m128 span = _mm_sub_ps(pk, pi);
    const __m128 wide =
        _mm_cmpgt_ps(_mm_and_ps(span, _mm_castsi128_ps(_mm_set1_epi32(0x7FFFFFFF))), _mm_set1_ps(0.001f));
    const __m128 f = selectLanes(wide, _mm_div_ps(_mm_sub_ps(t, pi), span), one);
    const __m128 before = clampLanes(_mm_mul_ps(_mm_div_ps(f, mid), half));
    const __m128 after =
        clampLanes(_mm_add_ps(_mm_mul_ps(_mm_div_ps(_mm_sub_ps(f, mid), _mm_sub_ps(one, mid)), half), half));
    const __m128 u = selectLanes(_mm_cmpge_ps(mid, f), before, after);
    const __m128 S = _mm_sub_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(3.0f), u), u),
                                _mm_mul_ps(_mm_mul_ps(_mm_mul_ps(_mm_set1_ps(2.0f), u), u), u));
    const __m128 sm = _mm_set1_ps(smoothing), rest = _mm_set1_ps(1.0f - smoothing);
    const __m128 linear = _mm_mul_ps(rest, u);
    const __m128 w =
        selectLanes(odd, _mm_add_ps(linear, _mm_mul_ps(sm, _mm_sub_ps(_mm_mul_ps(_mm_set1_ps(2.0f), u), S))),
                    _mm_add_ps(linear, _mm_mul_ps(sm, S)));
    const __m128 keep = _mm_sub_ps(one, w);
    for (int ch = 0; ch < n; ++ch) {
        const __m128 vi = _mm_setr_ps(v[(ks[0] - 1) * n + ch], v[(ks[1] - 1) * n + ch],
                                      v[(ks[2] - 1) * n + ch], v[(ks[3] - 1) * n + ch]);
        const __m128 vk =
            _mm_setr_ps(v[ks[0] * n + ch], v[ks[1] * n + ch], v[ks[2] * n + ch], v[ks[3] * n + ch]);
        const __m128 blend = _mm_add_ps(_mm_mul_ps(vi, keep), _mm_mul_ps(vk, w));
        const __m128 ends = selectLanes(atLast, _mm_set1_ps(v[(count - 1) * n + ch]), blend);
        out[ch] = selectLanes(atFirst, _mm_set1_ps(v[ch]), ends);
    }
}

// solidSample<std::uint8_t> per lane: clamped (NaN gives 0), scaled, limited and truncated.
inline __m128i solidLanes8(__m128 x)
{
    const __m128 c = _mm_min_ps(_mm_max_ps(x, _mm_setzero_ps()), _mm_set1_ps(1.0f));
    return _mm_cvttps_epi32(_mm_min_ps(_mm_mul_ps(c, _mm_set1_ps(255.0f)), _mm_set1_ps(255.0f)));
}

// Sixteen 8-bit pixels of red, green, blue and alpha (null without alpha) at i: the pixel loop's
// quotients, luminance, curve values and samples, four lanes at a time. Reads all inputs of the
// block before it writes, so the block may be in place.
void mapRgb8Block(std::uint8_t* const* o, const std::uint8_t* const* s, std::size_t i, const Curve& colour,
                  const Curve& opacity, bool useAlpha, float smoothing)
{
    const __m128i zero = _mm_setzero_si128();
    const __m128 scale = _mm_set1_ps(255.0f);
    const bool withAlpha = s[3] != nullptr;
    __m128 in[4][4];
    for (int c = 0; c < (withAlpha ? 4 : 3); ++c) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s[c] + i));
        const __m128i lo = _mm_unpacklo_epi8(bytes, zero), hi = _mm_unpackhi_epi8(bytes, zero);
        in[c][0] = _mm_div_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(lo, zero)), scale);
        in[c][1] = _mm_div_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(lo, zero)), scale);
        in[c][2] = _mm_div_ps(_mm_cvtepi32_ps(_mm_unpacklo_epi16(hi, zero)), scale);
        in[c][3] = _mm_div_ps(_mm_cvtepi32_ps(_mm_unpackhi_epi16(hi, zero)), scale);
    }
    __m128i samples[4][4];
    for (int q = 0; q < 4; ++q) {
        const __m128 t = _mm_add_ps(
            _mm_add_ps(_mm_mul_ps(in[0][q], _mm_set1_ps(0.299f)), _mm_mul_ps(in[1][q], _mm_set1_ps(0.587f))),
            _mm_mul_ps(in[2][q], _mm_set1_ps(0.114f)));
        __m128 out[3];
        evaluateLanes(colour, t, smoothing, out);
        for (int c = 0; c < 3; ++c)
            samples[c][q] = solidLanes8(out[c]);
        if (withAlpha) {
            __m128 alpha = in[3][q];
            if (useAlpha) {
                __m128 a;
                evaluateLanes(opacity, t, smoothing, &a);
                alpha = _mm_mul_ps(alpha, a);
            }
            samples[3][q] = solidLanes8(alpha);
        }
    }
    for (int c = 0; c < (withAlpha ? 4 : 3); ++c) {
        const __m128i bytes = _mm_packus_epi16(_mm_packs_epi32(samples[c][0], samples[c][1]),
                                               _mm_packs_epi32(samples[c][2], samples[c][3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o[c] + i), bytes);
    }
}

#define VF_MAP_AVX2 __attribute__((target("avx2")))

VF_MAP_AVX2 inline __m256 selectLanes8(__m256 mask, __m256 a, __m256 b)
{
    return _mm256_or_ps(_mm256_and_ps(mask, a), _mm256_andnot_ps(mask, b));
}

VF_MAP_AVX2 inline __m256 clampLanes8(__m256 x)
{
    const __m256 one = _mm256_set1_ps(1.0f), zero = _mm256_setzero_ps();
    x = selectLanes8(_mm256_cmp_ps(x, zero, _CMP_LT_OQ), zero, x);
    return selectLanes8(_mm256_cmp_ps(one, x, _CMP_LT_OQ), one, x);
}

// base[index] per lane, index = segment x stride: with masks of the lanes' segments when given
// (segments > 0), by a gather otherwise. Both give the entries themselves.
VF_MAP_AVX2 inline __m256 pickLanes8(const __m256* inSegment, int segments, const float* base, int stride,
                                     __m256i index)
{
    if (segments == 0)
        return _mm256_i32gather_ps(base, index, 4);
    __m256 x = _mm256_and_ps(inSegment[0], _mm256_set1_ps(base[0]));
    for (int j = 1; j < segments; ++j)
        x = _mm256_or_ps(x, _mm256_and_ps(inSegment[j], _mm256_set1_ps(base[j * stride])));
    return x;
}

// evaluateLanes over eight lanes: the same comparisons (ordered, false with NaN, as the SSE2
// ones), quotients, products and selections; the lanes' entries come by gathers.
VF_MAP_AVX2 void evaluateLanes8(const Curve& c, __m256 t, float smoothing, __m256* out)
{
    const float* p = c.positions.data();
    const float* v = c.values.data();
    const int n = c.n, count = c.count;
    if (count == 1) {
        for (int k = 0; k < n; ++k)
            out[k] = _mm256_set1_ps(v[k]);
        return;
    }
    const __m256 atFirst = _mm256_cmp_ps(t, _mm256_set1_ps(p[0]), _CMP_LE_OQ);
    const __m256 atLast = _mm256_cmp_ps(t, _mm256_set1_ps(p[count - 1]), _CMP_GE_OQ);
    __m256i k = _mm256_set1_epi32(count - 1);
    for (int j = count - 2; j >= 1; --j) {
        const __m256i below = _mm256_castps_si256(_mm256_cmp_ps(t, _mm256_set1_ps(p[j]), _CMP_LE_OQ));
        k = _mm256_or_si256(_mm256_and_si256(below, _mm256_set1_epi32(j)), _mm256_andnot_si256(below, k));
    }
    const float* m = c.midpoints.data();
    const __m256i i = _mm256_sub_epi32(k, _mm256_set1_epi32(1));
    // base[(k - 1) * stride] per lane: by masks over the segments when there are few (a gather
    // costs more than a handful of selections), by gathers otherwise.
    const int segments = count - 1;
    constexpr int kMasked = 4;
    const bool masked = segments <= kMasked;
    // All kMasked masks, not only the curve's: a few compares cost less than clearing the array.
    __m256 inSegment[kMasked];
    for (int j = 0; j < kMasked; ++j)
        inSegment[j] = _mm256_castsi256_ps(_mm256_cmpeq_epi32(i, _mm256_set1_epi32(j)));
    const __m256i at = _mm256_mullo_epi32(i, _mm256_set1_epi32(n));
    const __m256 pi = pickLanes8(inSegment, masked ? segments : 0, p, 1, i);
    const __m256 pk = pickLanes8(inSegment, masked ? segments : 0, p + 1, 1, i);
    const __m256 mid = pickLanes8(inSegment, masked ? segments : 0, m, 1, i);
    const __m256 odd = _mm256_castsi256_ps(
        _mm256_cmpeq_epi32(_mm256_and_si256(k, _mm256_set1_epi32(1)), _mm256_setzero_si256()));
    const __m256 one = _mm256_set1_ps(1.0f), half = _mm256_set1_ps(0.5f);
    const __m256 span = _mm256_sub_ps(pk, pi);
    const __m256 wide = _mm256_cmp_ps(_mm256_and_ps(span, _mm256_castsi256_ps(_mm256_set1_epi32(0x7FFFFFFF))),
                                      _mm256_set1_ps(0.001f), _CMP_GT_OQ);
    const __m256 f = selectLanes8(wide, _mm256_div_ps(_mm256_sub_ps(t, pi), span), one);
    const __m256 before = clampLanes8(_mm256_mul_ps(_mm256_div_ps(f, mid), half));
    const __m256 after = clampLanes8(_mm256_add_ps(
        _mm256_mul_ps(_mm256_div_ps(_mm256_sub_ps(f, mid), _mm256_sub_ps(one, mid)), half), half));
    const __m256 u = selectLanes8(_mm256_cmp_ps(mid, f, _CMP_GE_OQ), before, after);
    const __m256 S =
        _mm256_sub_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(3.0f), u), u),
                      _mm256_mul_ps(_mm256_mul_ps(_mm256_mul_ps(_mm256_set1_ps(2.0f), u), u), u));
    const __m256 sm = _mm256_set1_ps(smoothing), rest = _mm256_set1_ps(1.0f - smoothing);
    const __m256 linear = _mm256_mul_ps(rest, u);
    const __m256 w = selectLanes8(
        odd,
        _mm256_add_ps(linear, _mm256_mul_ps(sm, _mm256_sub_ps(_mm256_mul_ps(_mm256_set1_ps(2.0f), u), S))),
        _mm256_add_ps(linear, _mm256_mul_ps(sm, S)));
    const __m256 keep = _mm256_sub_ps(one, w);
    for (int ch = 0; ch < n; ++ch) {
        const __m256 vi = pickLanes8(inSegment, masked ? segments : 0, v + ch, n, at);
        const __m256 vk = pickLanes8(inSegment, masked ? segments : 0, v + n + ch, n, at);
        const __m256 blend = _mm256_add_ps(_mm256_mul_ps(vi, keep), _mm256_mul_ps(vk, w));
        const __m256 ends = selectLanes8(atLast, _mm256_set1_ps(v[(count - 1) * n + ch]), blend);
        out[ch] = selectLanes8(atFirst, _mm256_set1_ps(v[ch]), ends);
    }
}

VF_MAP_AVX2 inline __m256i solidLanes8x8(__m256 x)
{
    const __m256 c = _mm256_min_ps(_mm256_max_ps(x, _mm256_setzero_ps()), _mm256_set1_ps(1.0f));
    return _mm256_cvttps_epi32(
        _mm256_min_ps(_mm256_mul_ps(c, _mm256_set1_ps(255.0f)), _mm256_set1_ps(255.0f)));
}

// Sixteen 8-bit eight-lane results (two halves of eight) to sixteen bytes in order.
VF_MAP_AVX2 inline __m128i packBytes16(__m256i a, __m256i b)
{
    const __m128i lo = _mm_packs_epi32(_mm256_castsi256_si128(a), _mm256_extracti128_si256(a, 1));
    const __m128i hi = _mm_packs_epi32(_mm256_castsi256_si128(b), _mm256_extracti128_si256(b, 1));
    return _mm_packus_epi16(lo, hi);
}

// mapRgb8Block over two groups of eight lanes.
VF_MAP_AVX2 void mapRgb8BlockWide(std::uint8_t* const* o, const std::uint8_t* const* s, std::size_t i,
                                  const Curve& colour, const Curve& opacity, bool useAlpha, float smoothing)
{
    const __m256 scale = _mm256_set1_ps(255.0f);
    const bool withAlpha = s[3] != nullptr;
    __m256 in[4][2];
    for (int c = 0; c < (withAlpha ? 4 : 3); ++c) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s[c] + i));
        in[c][0] = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes)), scale);
        in[c][1] = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(bytes, 8))), scale);
    }
    __m256i samples[4][2];
    for (int q = 0; q < 2; ++q) {
        const __m256 t = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(in[0][q], _mm256_set1_ps(0.299f)),
                                                     _mm256_mul_ps(in[1][q], _mm256_set1_ps(0.587f))),
                                       _mm256_mul_ps(in[2][q], _mm256_set1_ps(0.114f)));
        __m256 out[3];
        evaluateLanes8(colour, t, smoothing, out);
        for (int c = 0; c < 3; ++c)
            samples[c][q] = solidLanes8x8(out[c]);
        if (withAlpha) {
            __m256 alpha = in[3][q];
            if (useAlpha) {
                __m256 a;
                evaluateLanes8(opacity, t, smoothing, &a);
                alpha = _mm256_mul_ps(alpha, a);
            }
            samples[3][q] = solidLanes8x8(alpha);
        }
    }
    for (int c = 0; c < (withAlpha ? 4 : 3); ++c)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o[c] + i), packBytes16(samples[c][0], samples[c][1]));
}

VF_MAP_AVX2 void mapRgb8BlocksWide(std::uint8_t* const* o, const std::uint8_t* const* s, std::size_t first,
                                   std::size_t blocks, const Curve& colour, const Curve& opacity,
                                   bool useAlpha, float smoothing)
{
    for (std::size_t b = 0; b < blocks; ++b)
        mapRgb8BlockWide(o, s, first + b * 16, colour, opacity, useAlpha, smoothing);
}

// The colours of one pixel through the curve itself.
inline void curvePixel(std::uint8_t* const* o, std::size_t at, std::uint8_t r, std::uint8_t g, std::uint8_t b,
                       const Curve& colour, float smoothing)
{
    const float t = Luminance(float(r) / 255.0f, float(g) / 255.0f, float(b) / 255.0f);
    float out[4];
    colour.evaluate(t, smoothing, out);
    for (int c = 0; c < 3; ++c)
        o[c][at] = solidSample<std::uint8_t>(out[c]);
}

// mapRgb8BlockWide with the colours from the place table: the same quotients, luminance and
// alpha, the entries by gathers, and the lanes of undecided entries through the curve one by one.
VF_MAP_AVX2 void mapRgb8TableBlockWide(std::uint8_t* const* o, const std::uint8_t* const* s, std::size_t i,
                                       const PlaceTable& table, const Curve& colour, const Curve& opacity,
                                       bool useAlpha, float smoothing)
{
    const __m256 scale = _mm256_set1_ps(255.0f);
    const bool withAlpha = s[3] != nullptr;
    __m128i bytes[4];
    __m256 in[4][2];
    for (int c = 0; c < (withAlpha ? 4 : 3); ++c) {
        bytes[c] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s[c] + i));
        in[c][0] = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(bytes[c])), scale);
        in[c][1] = _mm256_div_ps(_mm256_cvtepi32_ps(_mm256_cvtepu8_epi32(_mm_srli_si128(bytes[c], 8))), scale);
    }
    __m256i alphas[2];
    alignas(32) std::int32_t places[16], leaves[16];
    for (int q = 0; q < 2; ++q) {
        const __m256 t = _mm256_add_ps(_mm256_add_ps(_mm256_mul_ps(in[0][q], _mm256_set1_ps(0.299f)),
                                                     _mm256_mul_ps(in[1][q], _mm256_set1_ps(0.587f))),
                                       _mm256_mul_ps(in[2][q], _mm256_set1_ps(0.114f)));
        const __m256i at = _mm256_min_epi32(_mm256_cvttps_epi32(_mm256_mul_ps(t, _mm256_set1_ps(float(kPlaces)))),
                                            _mm256_set1_epi32(kPlaces));
        _mm256_store_si256(reinterpret_cast<__m256i*>(places + 8 * q), at);
        const __m256i leaf = _mm256_cvttps_epi32(_mm256_mul_ps(t, _mm256_set1_ps(float(kPlaces * kLeaves))));
        _mm256_store_si256(reinterpret_cast<__m256i*>(leaves + 8 * q),
                           _mm256_and_si256(leaf, _mm256_set1_epi32(kLeaves - 1)));
        if (withAlpha) {
            __m256 alpha = in[3][q];
            if (useAlpha) {
                __m256 a;
                evaluateLanes8(opacity, t, smoothing, &a);
                alpha = _mm256_mul_ps(alpha, a);
            }
            alphas[q] = solidLanes8x8(alpha);
        }
    }
    // By loads, not gathers: a gather of eight costs several times eight loads on some processors.
    alignas(32) std::uint32_t found[16];
    const std::uint32_t* const top = table.places.data();
    const std::uint32_t* const fine = table.leaves.data();
    for (int j = 0; j < 16; ++j) {
        const std::uint32_t e = top[places[j]];
        found[j] = (e & kUndecided) ? fine[std::size_t(e & ~kUndecided) * kLeaves + std::size_t(leaves[j])] : e;
    }
    const __m256i entries[2] = {DataStorage::wordsFromRegisters8(found), DataStorage::wordsFromRegisters8(found + 8)};
    const __m256i low = _mm256_set1_epi32(0xFF);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o[0] + i),
                     packBytes16(_mm256_and_si256(entries[0], low), _mm256_and_si256(entries[1], low)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o[1] + i),
                     packBytes16(_mm256_and_si256(_mm256_srli_epi32(entries[0], 8), low),
                                 _mm256_and_si256(_mm256_srli_epi32(entries[1], 8), low)));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(o[2] + i),
                     packBytes16(_mm256_and_si256(_mm256_srli_epi32(entries[0], 16), low),
                                 _mm256_and_si256(_mm256_srli_epi32(entries[1], 16), low)));
    if (withAlpha)
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o[3] + i), packBytes16(alphas[0], alphas[1]));
    unsigned undecided = unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(entries[0]))) |
                         unsigned(_mm256_movemask_ps(_mm256_castsi256_ps(entries[1]))) << 8;
    if (undecided == 0)
        return;
    // The inputs as read: in place, the stores above replaced them.
    alignas(16) std::uint8_t rgb[3][16];
    for (int c = 0; c < 3; ++c)
        _mm_store_si128(reinterpret_cast<__m128i*>(rgb[c]), bytes[c]);
    for (; undecided != 0; undecided &= undecided - 1) {
        const int j = __builtin_ctz(undecided);
        curvePixel(o, i + std::size_t(j), rgb[0][j], rgb[1][j], rgb[2][j], colour, smoothing);
    }
}
#endif

// One run of 8-bit pixels in the planes' own tiles (alpha null when the planes have none): the
// pixel loop's values, the colours from the place table when there is one (else through the
// curve), sixteen at a time where the processor allows.
void mapRgb8Run(std::uint8_t* const* o, const std::uint8_t* const* s, std::size_t first, std::size_t count,
                const PlaceTable* table, const Curve& colour, const Curve& opacity, bool useAlpha,
                float smoothing, bool wide)
{
    std::size_t i = first;
    const std::size_t end = first + count;
#if defined(__SSE2__)
    if (wide) {
        const std::size_t blocks = count / 16;
        if (table)
            for (std::size_t b = 0; b < blocks; ++b)
                mapRgb8TableBlockWide(o, s, i + b * 16, *table, colour, opacity, useAlpha, smoothing);
        else
            mapRgb8BlocksWide(o, s, i, blocks, colour, opacity, useAlpha, smoothing);
        i += blocks * 16;
    }
    for (; !table && i + 16 <= end; i += 16)
        mapRgb8Block(o, s, i, colour, opacity, useAlpha, smoothing);
#endif
    for (; i < end; ++i) {
        const float t = Luminance(float(s[0][i]) / 255.0f, float(s[1][i]) / 255.0f, float(s[2][i]) / 255.0f);
        const std::uint32_t entry =
            table ? table->find(t) : kUndecided;
        std::uint8_t bytes[3];
        if (entry & kUndecided) {
            float out[4];
            colour.evaluate(t, smoothing, out);
            for (int c = 0; c < 3; ++c)
                bytes[c] = solidSample<std::uint8_t>(out[c]);
        } else {
            for (int c = 0; c < 3; ++c)
                bytes[c] = std::uint8_t(entry >> (8 * c));
        }
        if (s[3]) {
            float alpha = float(s[3][i]) / 255.0f;
            if (useAlpha) {
                float a;
                opacity.evaluate(t, smoothing, &a);
                alpha *= a;
            }
            o[3][i] = solidSample<std::uint8_t>(alpha);
        }
        for (int c = 0; c < 3; ++c)
            o[c][i] = bytes[c];
    }
}

// The stop colours of a gray, CMYK or Lab plane through the built-in profiles, quantised to 8 bits
// first. False when no processor can be made.
bool convertStops(Curve& colour, int kind)
{
    const ChannelSet target = (kind == 1 ? GraySet : kind == 3 ? CmykSet : LabSet) | channelBit(ChannelAlpha);
    const PixelFormat out(target, TypeFloat);
    Zenfa::CMM::cProfile::ptr_t from, to;
    const ProcessingPtr processor = makeCMMProcessing(PixelFormat::bgra8(), from, out, to, -1, -1, -1);
    if (!processor)
        return false;
    for (int i = 0; i < colour.count; ++i) {
        float* v = colour.values.data() + i * colour.n;
        const auto byte = [](float x) {
            return std::uint8_t(std::clamp(roundHalfAwayIndefinite(x * 255.0f), 0, 255));
        };
        const std::uint8_t px[4] = {byte(v[2]), byte(v[1]), byte(v[0]), 255};
        float res[5] = {};
        convertPixels(*processor, px, res, 1);
        if (kind == 1)
            v[0] = v[1] = v[2] = res[0];
        else
            std::copy(res, res + colour.n, v);
    }
    return true;
}

template <class T>
void applySolid(const PixelPlane& source, PixelPlane& destination, const RectList& region,
                const GradientMapSolidParams& params, ProgressData* progress)
{
    const int kind = gradientMapKind(source.channels(ColorChannelsSet));
    // Other colour sets have no layout of their own: they are left as they are.
    if (kind == 0)
        return;
    if (progressCancelled(progress))
        return;
    if (progress)
        progress->setTotal(34);
    // 8-bit RGB planes are mapped in their own tiles; the others through an interleaved copy.
    bool withAlpha = false;
    const bool inTiles = std::is_same_v<T, std::uint8_t> && kind == 2 &&
                         !DataStorage::Simd::scalarRowsForced() &&
                         rgb8TilesFit(source, destination, withAlpha);
    GradientMapPixels px;
    if (!(inTiles ? px.frame(source, source.channels(ColorChannelsSet), region.boundingRect())
                  : px.read(source, source.channels(ColorChannelsSet), region.boundingRect())))
        return;
    const auto& points = params.gradient.Points;
    // Without stops there is no colour to map to: the pixels stay.
    if (points.empty())
        return;

    const int n = kind == 3 ? 4 : 3;
    std::vector<float> colourValues, colourPositions, opacityValues, opacityPositions;
    for (const GradientPoint& p : points) {
        const QColor c = p.Color.toQColor();
        colourValues.insert(colourValues.end(), {float(c.redF()), float(c.greenF()), float(c.blueF())});
        if (n == 4)
            colourValues.push_back(0.0f);
        colourPositions.push_back(p.Position);
        if (p.OpacityEnabled) {
            opacityValues.push_back(float(p.Opacity) * 0.01f);
            opacityPositions.push_back(p.Position);
        }
    }
    Curve colour = merged(n, colourValues, colourPositions);
    if (!progressStep(progress, 3))
        return;
    const Curve opacity = merged(1, opacityValues, opacityPositions);
    if (!progressStep(progress, 3))
        return;
    const float s = params.Smoothness / 200.0f;
    // With no opacity stops, alpha is multiplied by 1.
    const bool useAlpha = params.UseAlpha && opacity.count > 0;

    if (kind == 5) {
        px.writeRects(destination, region);
        return;
    }
    if (kind != 2 && !convertStops(colour, kind))
        return;
    if (kind == 2 && !progressStep(progress, 3))
        return;

    if (inTiles) {
        if (!progressStep(progress, 10) || !progressStep(progress, 15))
            return;
#if defined(__SSE2__)
        const bool wide = processorHasAvx2() && !narrowAdjustmentRowsForced.load(std::memory_order_relaxed);
#else
        const bool wide = false;
#endif
        PlaceTable places;
        const PlaceTable* table =
            (px.rect.area() >= kMinTablePixels || placeTableForced.load(std::memory_order_relaxed)) &&
                    buildPlaceTable(colour, s, places)
                ? &places
                : nullptr;
        walkRgb8Tiles(
            source, destination, region, px.rect, withAlpha,
            [&](std::uint8_t* const* o, const std::uint8_t* const* in, std::size_t first, std::size_t count) {
                mapRgb8Run(o, in, first, count, table, colour, opacity, useAlpha, s, wide);
            });
        return;
    }
    constexpr float S = scaleOf<T>();
    const int entries = kind == 1 ? 2 : kind == 3 ? 5 : 4;
    T* e = reinterpret_cast<T*>(px.bytes.data());
    const std::size_t pixels = std::size_t(px.rect.area());
    float v[5], out[4];
    for (std::size_t i = 0; i < pixels; ++i, e += entries) {
        for (int c = 0; c < entries; ++c)
            v[c] = std::is_same_v<T, float> ? float(e[c]) : float(e[c]) / S;
        float t;
        switch (kind) {
        case 1:
            t = v[0];
            break;
        case 3:
            t = std::clamp((1.0f - v[3]) * Luminance(1.0f - v[0], 1.0f - v[1], 1.0f - v[2]), 0.0f, 1.0f);
            break;
        case 4:
            t = v[0];
            break;
        default:
            t = Luminance(v[0], v[1], v[2]);
            break;
        }
        colour.evaluate(t, s, out);
        float alpha = v[entries - 1];
        if (useAlpha) {
            float a;
            opacity.evaluate(t, s, &a);
            alpha *= a;
        }
        const int written = kind == 1 ? 1 : entries - 1;
        for (int c = 0; c < written; ++c)
            e[c] = solidSample<T>(out[c]);
        e[entries - 1] = solidSample<T>(alpha);
    }
    if (kind == 2 ? !progressStep(progress, 10) || !progressStep(progress, 15) : !progressStep(progress, 25))
        return;
    px.writeRects(destination, region);
}

} // namespace

void ApplySolid(const PixelPlane& source, PixelPlane& destination, const RectList& region,
                const GradientMapSolidParams& params, ProgressData* progress)
{
    switch (source.channelType(0)) {
    case TypeU8:
        applySolid<std::uint8_t>(source, destination, region, params, progress);
        break;
    case TypeU16:
        applySolid<std::uint16_t>(source, destination, region, params, progress);
        break;
    case TypeFloat:
        applySolid<float>(source, destination, region, params, progress);
        break;
    default:
        break;
    }
}

} // namespace Filters::nsGradientMap

} // namespace Zenfa::Document
