/*
 * Shifts the colour components of a pixel by amounts set per colour range, weighted by how near
 * the pixel lies to each range. Process picks the element type; processTyped copies the source
 * into the destination if they differ and chooses RGB or CMYK; runProcessor then works in place.
 * Kernel holds the arithmetic: distances, then adjust over the nine ranges, then correction per
 * component. Larger 8-bit RGB calls use RgbTables8 instead, which is filled by the same correction
 * function, so a change to the sums of one path must be made in the other.
 */
#include "document/adjustments/Adjustment_SelectiveColor.h"

#include "document/adjustments/ProcessingBrightnessContrast.h"
#include "document/adjustments/RowWalk.h"
#include "document/adjustments/SrgbProfile.h"
#include "document/adjustments/TileWalk.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/ElementCode.h"
#include "pixels/PixelPlane.h"

#include <emmintrin.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

using namespace DataStorage;

float& Adjustment_SelectiveColor::sRangeAdjust::operator[](int c)
{
    // An index outside 0 to 2 yields Black, with no range check. The order matches componentKey
    // and the component order of the kernels.
    return c == 0 ? Cyan : c == 1 ? Magenta : c == 2 ? Yellow : Black;
}

float Adjustment_SelectiveColor::sRangeAdjust::operator[](int c) const
{
    return c == 0 ? Cyan : c == 1 ? Magenta : c == 2 ? Yellow : Black;
}

bool Adjustment_SelectiveColor::sParams::operator==(const sParams& o) const
{
    if (Relative != o.Relative)
        return false;
    for (std::size_t r = 0; r < RangeCount; ++r)
        for (int c = 0; c < 4; ++c)
            if (!(Ranges[r][c] == o.Ranges[r][c]))
                return false;
    return true;
}

QString Adjustment_SelectiveColor::ColorRangeName(int index)
{
    // The order is that of the numerators in Kernel::distances and RgbTables8::row. The names are
    // also the group names of Save and Load, so a changed name would orphan stored amounts.
    static const char* const names[] = {"Reds",     "Yellows", "Greens",   "Cyans", "Blues",
                                        "Magentas", "Whites",  "Neutrals", "Blacks"};
    return index >= 0 && index < RangeCount ? QString::fromLatin1(names[index]) : QStringLiteral("Undefined");
}

namespace {

QString componentKey(int c)
{
    switch (c) {
    case 0:
        return QStringLiteral("Cyan");
    case 1:
        return QStringLiteral("Magenta");
    case 2:
        return QStringLiteral("Yellow");
    case 3:
        return QStringLiteral("Black");
    default:
        return QStringLiteral("Undefined");
    }
}

} // namespace

void Adjustment_SelectiveColor::sParams::Save(SettingsGroupRW& group) const
{
    // Load must use the same key text: with a mismatch a stored false would come back as the
    // default true.
    group.setValue(QStringLiteral("Realtive"), Relative);
    for (int r = 0; r < RangeCount; ++r) {
        SettingsGroupRW g(group, ColorRangeName(r));
        // %g keeps six significant digits: 0.123456789 is stored as 0.123457, so a reloaded amount
        // can differ slightly from the one saved.
        for (int c = 0; c < 4; ++c)
            g.setValue(componentKey(c), QString::asprintf("%g", double(Range(r)[c])));
    }
}

void Adjustment_SelectiveColor::sParams::Load(const SettingsGroupRO& group)
{
    *this = sParams();
    // The members were reset above, so nothing of the former parameters survives a load; a missing
    // amount reads as 0, which leaves its component unshifted.
    Relative = group.value(QStringLiteral("Realtive"), true).toBool();
    for (int r = 0; r < RangeCount; ++r) {
        const SettingsGroupRO g(group, ColorRangeName(r));
        for (int c = 0; c < 4; ++c)
            Range(r)[c] = float(g.value(componentKey(c), 0.0).toDouble());
    }
}

Adjustment_SelectiveColor::~Adjustment_SelectiveColor() = default;

Adjustment_SelectiveColor* Adjustment_SelectiveColor::Clone() const
{
    return new Adjustment_SelectiveColor(*this);
}

void Adjustment_SelectiveColor::ProcessingFormat(ChannelSet& channels, int&,
                                                 Zenfa::CMM::cProfile::ptr_t& profile) const
{
    const ChannelSet colour = channels & ColorChannelsSet;
    // Lab becomes RGB, keeping alpha, because the kernels handle only RGB and CMYK. Any other set
    // keeps its profile and is reduced to its colour channels, without alpha.
    if (colour == LabSet) {
        channels = modelChannelSetTable[(channels & channelBit(ChannelAlpha)) ? 1 : 0][2];
        profile = builtInRgbProfile();
    } else {
        channels = colour;
    }
}

namespace {

using Params = Adjustment_SelectiveColor::sParams;
using Range = Adjustment_SelectiveColor::sRangeAdjust;

// The processor's truncating conversion for doubles (NaN and out-of-range give INT32_MIN).
std::int32_t truncD(double v)
{
    return _mm_cvttsd_si32(_mm_set_sd(v));
}

float clamp01(float v)
{
    // The argument order matters: with 1.0f first, std::min returns 1 for a NaN, so the result is
    // within 0 to 1 for any input.
    return v < 0.0f ? 0.0f : std::min(1.0f, v);
}

// The arithmetic for one element type. S is the full scale; integer types truncate at each stage,
// and float works on a scale of 1 without truncation.
template <class T> struct Kernel {
    static constexpr bool isFloat = std::is_same_v<T, float>;
    static constexpr float S = isFloat ? 1.0f : std::is_same_v<T, std::uint8_t> ? 255.0f : 65535.0f;
    static constexpr std::int64_t Si = isFloat ? 1 : std::int64_t(S);

    static float quotient(float num)
    {
        // A distance of 0 means full effect of a range and 1 means none. A NaN ends as 1 and so
        // switches the range off.
        const float q = num / S;
        return q < 0.0f ? 0.0f : std::min(1.0f, q);
    }

    // Distances from integer components (8 and 16 bits).
    static void distances(std::int64_t r, std::int64_t g, std::int64_t b, float* d)
    {
        const std::int64_t mx = std::max({r, g, b}), mn = std::min({r, g, b});
        // In range order. Pure red (255, 0, 0) gives 0 for Reds and 255 for Yellows: full effect
        // from the first, none from the second. Orange (255, 128, 0) gives 128 and 127, so the two
        // share it about equally.
        const std::int64_t nums[9] = {
            Si - r + std::max(g, b), Si - std::min(r, g) + b, Si - g + std::max(r, b),
            Si - std::min(g, b) + r, Si - b + std::max(r, g), Si - std::min(r, b) + g,
            2 * (Si - mn),           (Si - mx) + (Si - mn),   2 * mx};
        for (int i = 0; i < 9; ++i)
            d[i] = quotient(float(nums[i]));
    }

    static void distances(float r, float g, float b, float* d)
    {
        const float mx = std::max({r, g, b}), mn = std::min({r, g, b});
        // Float components may lie outside 0 to 1, which can make a numerator negative; quotient
        // brings it back to 0.
        const float nums[9] = {S - r + std::max(g, b),
                               S - std::min(r, g) + b,
                               S - g + std::max(r, b),
                               S - std::min(g, b) + r,
                               S - b + std::max(r, g),
                               S - std::min(r, b) + g,
                               2.0f * (S - mn),
                               std::fabs(mx - S) + std::fabs(mn - S),
                               2.0f * mx};
        for (int i = 0; i < 9; ++i)
            d[i] = quotient(nums[i]);
    }

    static std::int64_t clampI(std::int64_t v) { return v < 0 ? 0 : v > Si ? Si : v; }

    // The correction of one channel of value x for amount a and black term k.
    static float correction(float x, float a, float k, float d, bool relative, std::int64_t K1,
                            std::int64_t K2)
    {
        if constexpr (isFloat) {
            // s is the weight of the range. lo and hi bound how far x may move: down by the share
            // s of x, up by the share s of the room left above it. For x = 0.5 and d = 0.25 they
            // are 0.125 and 0.875. At x = 0 the division is impossible, and hi is s itself.
            const float s = 1.0f - d;
            const float lo = clamp01(x * d);
            const float hi = x > 0.0f ? clamp01((1.0f - x) * (x - lo) / x + x) : clamp01(s);
            float result;
            // Relative scales the amount by the room available, absolute by the weight alone. With
            // x = 0.5, d = 0.25, a = 0.2 and k = 0, relative gives 0.5 - 0.375 * 0.2 = 0.425 and
            // absolute 0.5 - 0.75 * 0.2 = 0.35. The black term then acts on the shifted value A,
            // before the limits apply. Positive amounts lower x.
            if (relative) {
                const float m = std::min(s, hi - x);
                const float A = x - m * a;
                const float E = std::min(s, hi - A);
                const float lo2 = clamp01(std::max(lo, A - E));
                const float v = A - E * k;
                result = v < lo2 ? lo2 : std::min(hi, v);
            } else {
                const float A = x - s * a;
                const float E = (a + 1.0f) * s;
                const float v = A - E * k;
                result = v < lo ? lo : std::min(hi, v);
            }
            return result - x;
        } else {
            // 64-bit integers so that huge or NaN amounts (INT32_MIN after truncation) cannot
            // overflow; in-range values give the 32-bit results.
            const float t = x * d;
            // Tested before the conversion, so that a product outside the scale cannot reach it.
            const std::int64_t lo = t < 0.0f ? 0 : t > S ? Si : truncateToInt32(t);
            const float y = x / S;
            // K2 stands in for hi at x = 0. It is truncated from a double product and K1 from a
            // float one, so the two can fall on different sides of a whole number and are not
            // interchangeable.
            const std::int64_t h = y > 0.0f ? truncateToInt32((1.0f - y) * (x - float(lo)) / y + x) : K2;
            const std::int64_t hi = clampI(h);
            std::int64_t result;
            if (relative) {
                const std::int64_t m = std::min(K1, std::int64_t(truncateToInt32(float(hi) - x)));
                const std::int64_t A = truncateToInt32(x - float(m) * a);
                const std::int64_t E = std::min(hi - A, K1);
                const std::int64_t lo2 = clampI(std::max(A - E, lo));
                const std::int64_t v = truncateToInt32(float(A) - float(E) * k);
                result = lo2 > v ? lo2 : std::min(hi, v);
            } else {
                const std::int64_t A = truncateToInt32(x - float(K1) * a);
                const std::int64_t E = truncateToInt32((a + 1.0f) * float(K1));
                const std::int64_t v = truncateToInt32(float(A) - float(E) * k);
                result = lo > v ? lo : std::min(hi, v);
            }
            // Both terms are whole numbers when x is, so the sums in adjust stay whole; the 16-bit
            // table entries of RgbTables8 rely on this.
            return float(result) - x;
        }
    }

    static bool takesPart(const Range& r, float d)
    {
        // A range with four zero amounts is skipped. The test on d excludes a distance of exactly
        // 1, where the weight would be 0.
        return !(r.Cyan == 0.0f && r.Magenta == 0.0f && r.Yellow == 0.0f && r.Black == 0.0f) && d >= 0.0f &&
               d < 1.0f;
    }

    // Adds the corrections of every range that takes part; chained: each range sees the values
    // the previous ones left (CMYK), else all see the input (RGB).
    template <int N>
    static void adjust(const Params& p, const float* d, const float* input, float* running, bool chained)
    {
        // The distances come from the original pixel and are not renewed while running changes. In
        // the chained case the order of the ranges therefore affects the values but not the
        // weights.
        for (int r = 0; r < 9; ++r) {
            const Range& range = p.Ranges[std::size_t(r)];
            if (!takesPart(range, d[r]))
                continue;
            const std::int64_t K1 = isFloat ? 0 : truncateToInt32((1.0f - d[r]) * S);
            const std::int64_t K2 = isFloat ? 0 : truncD((1.0 - double(d[r])) * double(S));
            float corr[N];
            // For N = 4 the last component takes the black amount both as its own amount and as
            // the black term.
            for (int c = 0; c < N; ++c)
                corr[c] = correction(chained ? running[c] : input[c], range[c], range.Black, d[r], p.Relative,
                                     K1, K2);
            for (int c = 0; c < N; ++c)
                running[c] += corr[c];
        }
    }

    static void rgbPixel(const Params& p, T* const* o, std::size_t i)
    {
        // All three components are read before any is written, since the result overwrites the
        // input and every distance needs all of them.
        float in[3] = {float(o[0][i]), float(o[1][i]), float(o[2][i])};
        float d[9];
        if constexpr (isFloat)
            distances(in[0], in[1], in[2], d);
        else
            distances(std::int64_t(o[0][i]), std::int64_t(o[1][i]), std::int64_t(o[2][i]), d);
        float run[3] = {in[0], in[1], in[2]};
        adjust<3>(p, d, in, run, false);
        for (int c = 0; c < 3; ++c) {
            // clamp01 also turns a NaN sum into 1, so no NaN is stored.
            if constexpr (isFloat)
                o[c][i] = clamp01(run[c]);
            else
                o[c][i] = T(run[c] < 0.0f ? 0.0f : run[c] > S ? S : float(truncateToInt32(run[c])));
        }
    }

    static void cmykPixel(const Params& p, T* const* o, std::size_t i)
    {
        float val[4] = {float(o[0][i]), float(o[1][i]), float(o[2][i]), float(o[3][i])};
        float u[4];
        for (int c = 0; c < 4; ++c)
            u[c] = val[c] / S;
        float e[3];
        // An RGB estimate, (1 - ink) * (1 - black), used for the distances alone. Full magenta and
        // yellow without cyan or black gives (S, 0, 0), which lies at distance 0 from Reds.
        for (int c = 0; c < 3; ++c)
            e[c] = (1.0f - ((1.0f - u[3]) * u[c] + u[3])) * S;
        float d[9];
        if constexpr (isFloat)
            distances(e[0], e[1], e[2], d);
        else
            distances(std::int64_t(truncateToInt32(e[0])), std::int64_t(truncateToInt32(e[1])),
                      std::int64_t(truncateToInt32(e[2])), d);
        float x[4];
        // The correction works on light, not ink: with the inverted value, a positive amount
        // lowers x and so raises the ink. The writes below invert it back.
        for (int c = 0; c < 4; ++c)
            x[c] = S - val[c];
        // Input and running are the same array, which suits the chained mode.
        adjust<4>(p, d, x, x, true);
        for (int c = 0; c < 4; ++c) {
            // A value below 0 becomes full ink; a NaN passes the first test, becomes 1 in std::min
            // and ends as no ink.
            if constexpr (isFloat)
                o[c][i] = x[c] < 0.0f ? 1.0f : 1.0f - std::min(1.0f, x[c]);
            else
                o[c][i] = T(x[c] < 0.0f ? S : x[c] > S ? 0.0f : S - float(truncateToInt32(x[c])));
        }
    }
};

// 8-bit RGB by tables. A range's correction of a channel depends on the channel's value and on
// the numerator of the pixel's distance to the range alone: 0..254 where the range takes part,
// 255 and more where it does not (the table's last row, all zero, stands for those). Each
// correction is a whole number of levels, so that the sums below are those of the pixel loop to
// the bit. One table per distinct amount and black term of the ranges that take part, built for
// a call that covers enough pixels to pay for it.
class RgbTables8 {
public:
    static constexpr std::size_t kEntries = 256 * 256;

    explicit RgbTables8(const Params& p) : params_(p)
    {
        for (int r = 0; r < 9; ++r) {
            const Range& range = p.Ranges[std::size_t(r)];
            // Dropped here for good, so row needs no test for idle ranges. Up to nine ranges with
            // three amounts each give at most 27 keys.
            if (range.Cyan == 0.0f && range.Magenta == 0.0f && range.Yellow == 0.0f && range.Black == 0.0f)
                continue;
            Active& a = active_[count_++];
            a.range = r;
            for (int c = 0; c < 3; ++c)
                a.table[c] = keyOf(range[c], range.Black);
        }
    }

    // Worth building for a call over this many pixels.
    bool pays(std::int64_t pixels) const { return pixels >= std::int64_t(keys_.size() * 255 * 256 / 2); }

    // Must run before row. A table has one row of 256 component values per numerator, so its index
    // is num * 256 + x, and d is computed exactly as the pixel loop does it.
    void build()
    {
        using K = Kernel<std::uint8_t>;
        tables_.resize(keys_.size());
        for (std::size_t t = 0; t < keys_.size(); ++t) {
            tables_[t].reset(new std::int16_t[kEntries]);
            std::int16_t* e = tables_[t].get();
            for (int num = 0; num < 255; ++num) {
                const float d = K::quotient(float(num));
                const std::int64_t K1 = truncateToInt32((1.0f - d) * K::S);
                const std::int64_t K2 = truncD((1.0 - double(d)) * double(K::S));
                for (int x = 0; x < 256; ++x)
                    *e++ = std::int16_t(K::correction(float(x), keys_[t].amount, keys_[t].black, d, params_.Relative,
                                                      K1, K2));
            }
            // e has reached row 255 here; this is the zero row that row uses for every numerator
            // of 255 and more.
            std::fill(e, e + 256, std::int16_t(0));
        }
    }

    void row(std::uint8_t* R, std::uint8_t* G, std::uint8_t* B, int count) const
    {
        const std::int16_t* t[9][3];
        for (int k = 0; k < count_; ++k)
            for (int c = 0; c < 3; ++c)
                t[k][c] = tables_[std::size_t(active_[k].table[c])].get();
        for (int i = 0; i < count; ++i) {
            const int r = R[i], g = G[i], b = B[i];
            const int mx = std::max({r, g, b}), mn = std::min({r, g, b});
            const int nums[9] = {255 - r + std::max(g, b), 255 - std::min(r, g) + b, 255 - g + std::max(r, b),
                                 255 - std::min(g, b) + r, 255 - b + std::max(r, g), 255 - std::min(r, b) + g,
                                 2 * (255 - mn),           (255 - mx) + (255 - mn),   2 * mx};
            int sr = r, sg = g, sb = b;
            for (int k = 0; k < count_; ++k) {
                // The numerators cannot be negative, so capping them at 255 is enough to stay
                // inside the table. A numerator of 382 reads the zero row.
                const std::size_t at = std::size_t(std::min(nums[active_[k].range], 255)) * 256;
                // Indexed by the original r, not by the running sum, as in the unchained mode of
                // adjust. Clamping waits until all ranges are added, because a sum may leave 0 to
                // 255 and come back.
                sr += t[k][0][at + std::size_t(r)];
                sg += t[k][1][at + std::size_t(g)];
                sb += t[k][2][at + std::size_t(b)];
            }
            R[i] = std::uint8_t(std::clamp(sr, 0, 255));
            G[i] = std::uint8_t(std::clamp(sg, 0, 255));
            B[i] = std::uint8_t(std::clamp(sb, 0, 255));
        }
    }

private:
    struct Key {
        float amount, black;
    };
    struct Active {
        int range = 0;
        int table[3] = {};
    };

    // Amounts compare by their bits, so that NaN amounts share a table too.
    int keyOf(float amount, float black)
    {
        // Comparing by value would never match a NaN. By bits 0 and -0 differ, which costs only
        // one more table.
        for (std::size_t t = 0; t < keys_.size(); ++t)
            if (std::memcmp(&keys_[t].amount, &amount, sizeof amount) == 0 &&
                std::memcmp(&keys_[t].black, &black, sizeof black) == 0)
                return int(t);
        keys_.push_back({amount, black});
        return int(keys_.size() - 1);
    }

    // A reference, so the parameters must outlive this object.
    const Params& params_;
    Active active_[9];
    int count_ = 0;
    std::vector<Key> keys_;
    // tables_[t] belongs to keys_[t]; Active::table holds such an index.
    std::vector<std::unique_ptr<std::int16_t[]>> tables_;
};

template <class T, std::size_t N>
void runProcessor(const Params& params, PixelPlane& plane, const std::array<std::uint32_t, N>& ids,
                  const RectList& list, ProgressData* progress)
{
    std::array<DataChannel*, N> out;
    for (std::size_t c = 0; c < N; ++c) {
        // The type is checked again because the plane may have been assigned from the source after
        // Process read the destination's type. A mismatch ends the call before any pixel changes.
        if (plane.channel(ids[c])->type() != DataStorage::typeCodeOf<T>() ||
            plane.channel(ids[c])->size() != plane.size())
            return;
        out[c] = plane.channelForWrite(ids[c]);
    }
    // Null inputs: the kernels read and write through out, and the callbacks ignore this argument.
    const std::array<const DataChannel*, N> in{};
    if constexpr (std::is_same_v<T, std::uint8_t> && N == 3) {
        std::int64_t pixels = 0;
        for (const IRect& r : list)
            pixels += r.intersected(IRect(0, 0, plane.width(), plane.height())).area();
        RgbTables8 tables(params);
        if (tables.pays(pixels)) {
            tables.build();
            walkRectRowsOf<std::uint8_t>(out, in, true, list, progress,
                                         [&tables](auto& w, auto&, int count) { tables.row(w[0], w[1], w[2], count); });
            return;
        }
    }
    walkRectsOf<T>(out, in, true, list, progress, [&params](auto& o, auto&, std::size_t i) {
        if constexpr (N == 3)
            Kernel<T>::rgbPixel(params, o.data(), i);
        else
            Kernel<T>::cmykPixel(params, o.data(), i);
    });
}

template <class T>
void processTyped(const Params& params, const PixelPlane& source, PixelPlane& destination,
                  const RectList& list, ProgressData* progress)
{
    // One named step of weight 1: the whole share of this stage.
    ProgressStage stage(progress);
    if (progress)
        progress->setNextWeight(1.0);
    if (&source != &destination)
        destination = source;
    const ChannelSet colours = destination.channels(ColorChannelsSet);
    if (colours == RgbSet)
        runProcessor<T, 3>(params, destination, {2u, 3u, 4u}, list, progress);
    else if (colours == CmykSet)
        runProcessor<T, 4>(params, destination, {5u, 6u, 7u, 8u}, list, progress);
}

} // namespace

void Adjustment_SelectiveColor::Process(const PixelPlane& source, PixelPlane& destination,
                                        const ChannelRegions& region, int, ProgressData* progress,
                                        ProcessingCaches&) const
{
    ProgressStage stage(progress);
    const RectList& list = region.colour();
    switch (destination.channelType(0)) {
    case TypeU8:
        processTyped<std::uint8_t>(Params, source, destination, list, progress);
        break;
    case TypeU16:
        processTyped<std::uint16_t>(Params, source, destination, list, progress);
        break;
    case TypeFloat:
        processTyped<float>(Params, source, destination, list, progress);
        break;
    // With an element type not listed, the destination is not even given the copy of the source.
    default:
        break;
    }
}

} // namespace Zenfa::Document
