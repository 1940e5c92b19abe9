/*
 * Turns pixels into full scale or 0 by comparing a brightness with a level. Process settles which
 * channels take part, copies alpha where that is due, converts the percentage with levelFor into
 * units of the plane's element type and passes the changed rectangles to processTyped for that
 * type. There the destination's colour channels choose between one luma decision for three RGB
 * channels, a decision on L for Lab, and a separate decision for each remaining channel. A false
 * result from a tile walk travels back up and ends the remaining rectangles. Source and
 * destination may be the same plane, so each kernel reads a pixel's inputs before it writes.
 */
#include "document/adjustments/Adjustment_Threshold.h"

#include "document/adjustments/ProcessingBrightnessContrast.h"
#include "document/adjustments/SrgbProfile.h"
#include "document/adjustments/TileWalk.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"

#include <array>
#include <bitset>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

using namespace DataStorage;

void Adjustment_Threshold::sParams::Save(SettingsGroupRW& group) const
{
    group.setValue(QStringLiteral("Threshold"), Threshold);
}

void Adjustment_Threshold::sParams::Load(const SettingsGroupRO& group)
{
    Threshold = group.value(QStringLiteral("Threshold"), 50).toInt();
}

Adjustment_Threshold::~Adjustment_Threshold() = default;

Adjustment_Threshold* Adjustment_Threshold::Clone() const
{
    return new Adjustment_Threshold(*this);
}

// The value sits one level deeper than the group passed in: a subgroup "Threshold" holds a key of
// the same name. Load opens the same subgroup, so both names must change together or stored
// settings fall back to 50.
void Adjustment_Threshold::Save(SettingsGroupRW& group) const
{
    SettingsGroupRW own(group, QStringLiteral("Threshold"));
    Params.Save(own);
}

void Adjustment_Threshold::Load(const SettingsGroupRO& group)
{
    const SettingsGroupRO own(group, QStringLiteral("Threshold"));
    Params.Load(own);
}

void Adjustment_Threshold::Reset()
{
    Params = sParams();
}

// The cast gives null for an adjustment of another class, which then counts as unequal instead of
// being read as a threshold.
bool Adjustment_Threshold::IsEqual(const Adjustment& other) const
{
    const auto* o = dynamic_cast<const Adjustment_Threshold*>(&other);
    return o && o->Params.Threshold == Params.Threshold;
}

// The element type is left as the caller set it, because Process has a kernel for 8-bit, 16-bit
// and float planes. CMYK is tested first, and the table row keeps alpha if it was there. The
// single-channel test counts every channel, alpha included, so grey with alpha takes the last
// branch.
void Adjustment_Threshold::ProcessingFormat(ChannelSet& channels, int&, Zenfa::CMM::cProfile::ptr_t& profile) const
{
    if ((channels & ColorChannelsSet) == CmykSet) {
        channels = modelChannelSetTable[(channels & channelBit(ChannelAlpha)) ? 1 : 0][2];
        profile = builtInRgbProfile();
    } else if (std::bitset<32>(channels).count() == 1) {
        profile = Zenfa::CMM::cProfile::ptr_t();
    } else {
        profile = builtInRgbProfile();
    }
}

// A threshold of 50 gives 127 for 8 bits (127.5 truncated), 32767 for 16 bits (32767.5 truncated)
// and 0.5 for float. All kernels test for strictly above, so a sample equal to the level becomes
// 0, and at 100 no integer sample can pass.
double Adjustment_Threshold::levelFor(std::int32_t threshold, int elementType)
{
    switch (elementType) {
    case TypeU8:
        return double(truncateToInt32(float(threshold) * 255.0f / 100.0f));
    case TypeU16:
        return double(truncateToInt32(float(threshold) * 65535.0f / 100.0f));
    default:
        return double(float(threshold) / 100.0f);
    }
}

namespace {

// The 8-bit luma test without the division: (299 R + 587 G + 114 B) / 1000 > level holds exactly
// when the sum exceeds lumaLimit8(level), the largest sum whose quotient is still at most the
// level (-1 when every sum passes, the largest sum when none does).
std::int32_t lumaLimit8(double level)
{
    constexpr std::int64_t largest = 1000 * 255;
    if (level < 0)
        return -1;
    if (level >= 255)
        return std::int32_t(largest);
    // Level 127 gives 1000 * 128 - 1 = 127999. A sum of 127999 still divides down to 127 and
    // fails, while 128000 divides to 128 and passes.
    return std::int32_t(1000 * (std::int64_t(level) + 1) - 1);
}

// One run of 8-bit RGB pixels: each output channel becomes 255 where the luma sum exceeds the limit,
// else 0. A run may be in place (outputs on their inputs): each block is read whole before it is
// written.
void thresholdRgbRun8(std::uint8_t* o0, std::uint8_t* o1, std::uint8_t* o2, const std::uint8_t* r,
                      const std::uint8_t* g, const std::uint8_t* b, std::size_t n, std::int32_t limit)
{
    std::size_t i = 0;
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i rgWeights = _mm_setr_epi16(299, 587, 299, 587, 299, 587, 299, 587);
    const __m128i bWeights = _mm_setr_epi16(114, 0, 114, 0, 114, 0, 114, 0);
    const __m128i lim = _mm_set1_epi32(limit);
    // With scalar rows forced the end is 0, so the block loop never starts and the loop below does
    // the whole run with the same integer test.
    const std::size_t vectorEnd = DataStorage::Simd::scalarRowsForced() ? 0 : n;
    for (; i + 16 <= vectorEnd; i += 16) {
        const __m128i vr = _mm_loadu_si128(reinterpret_cast<const __m128i*>(r + i));
        const __m128i vg = _mm_loadu_si128(reinterpret_cast<const __m128i*>(g + i));
        const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
        // R and G as 16-bit pairs, B beside a zero: one multiply-add gives each pixel's sum part.
        const __m128i rg0 = _mm_unpacklo_epi8(vr, vg), rg1 = _mm_unpackhi_epi8(vr, vg);
        const __m128i b0 = _mm_unpacklo_epi8(vb, zero), b1 = _mm_unpackhi_epi8(vb, zero);
        // The unpacking widens samples to 16 bits without changing pixel order: part k holds
        // pixels 4k to 4k + 3. The packing further down relies on that order.
        const __m128i rgParts[4] = {_mm_unpacklo_epi8(rg0, zero), _mm_unpackhi_epi8(rg0, zero),
                                    _mm_unpacklo_epi8(rg1, zero), _mm_unpackhi_epi8(rg1, zero)};
        const __m128i bParts[4] = {_mm_unpacklo_epi16(b0, zero), _mm_unpackhi_epi16(b0, zero),
                                   _mm_unpacklo_epi16(b1, zero), _mm_unpackhi_epi16(b1, zero)};
        __m128i above[4];
        for (int k = 0; k < 4; ++k) {
            // The multiply-add works on signed 16-bit values; samples up to 255 and weights up to
            // 587 fit, and a full sum of 255000 fits its 32-bit lane.
            const __m128i sum =
                _mm_add_epi32(_mm_madd_epi16(rgParts[k], rgWeights), _mm_madd_epi16(bParts[k], bWeights));
            above[k] = _mm_cmpgt_epi32(sum, lim);
        }
        // A comparison leaves -1 or 0 in a lane. Signed saturation keeps both values through the
        // two narrowing steps, so each byte ends as 0xFF (255) or 0 and can be stored as the
        // output.
        const __m128i mask =
            _mm_packs_epi16(_mm_packs_epi32(above[0], above[1]), _mm_packs_epi32(above[2], above[3]));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o0 + i), mask);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o1 + i), mask);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(o2 + i), mask);
    }
#endif
    // Handles the up to 15 pixels left after the blocks, or the whole run without SSE2. The sum is
    // complete before the first store, which in-place runs need.
    for (; i < n; ++i) {
        const std::int32_t sum =
            299 * std::int32_t(r[i]) + 587 * std::int32_t(g[i]) + 114 * std::int32_t(b[i]);
        const std::uint8_t v = sum > limit ? 255 : 0;
        o0[i] = v;
        o1[i] = v;
        o2[i] = v;
    }
}

template <class T> bool rgbWalk(const std::array<DataChannel*, 3>& out, const std::array<const DataChannel*, 3>& in,
                                bool inPlace, const IRect& rect, double level, ProgressData* progress)
{
    // 8-bit planes are walked in runs so that whole blocks reach thresholdRgbRun8; the limit is
    // worked out once, outside the walk.
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        const std::int32_t limit = lumaLimit8(level);
        return walkTileRunsOf<T>(out, in, inPlace, rect, progress,
                                 [limit](auto& o, auto& s, std::size_t first, std::size_t count) {
                                     thresholdRgbRun8(o[0] + first, o[1] + first, o[2] + first, s[0] + first,
                                                      s[1] + first, s[2] + first, count, limit);
                                 });
    }
    return walkTilesOf<T>(out, in, inPlace, rect, progress, [level](auto& o, auto& s, std::size_t i) {
        T v;
        if constexpr (std::is_same_v<T, float>) {
            const float y = (114.0f * s[2][i] + (299.0f * s[0][i] + 587.0f * s[1][i])) / 1000.0f;
            // The test asks for "at most the level" so that a NaN luma, which fails every
            // comparison, becomes 1. The input is not clamped, so a luma above 1 also gives 1.
            v = y <= float(level) ? 0.0f : 1.0f;
        } else {
            // The largest 16-bit sum is 1000 * 65535 = 65535000, well inside 32 bits. The division
            // drops the fraction, so a luma of 32767.9 counts as 32767 and does not pass level
            // 32767.
            const std::uint32_t y =
                (299u * std::uint32_t(s[0][i]) + 587u * std::uint32_t(s[1][i]) + 114u * std::uint32_t(s[2][i])) / 1000u;
            v = double(y) > level ? T(fullScale(DataStorage::typeCodeOf<T>())) : T(0);
        }
        o[0][i] = v;
        o[1][i] = v;
        o[2][i] = v;
    });
}

// The decision for one sample, shared by labWalk and channelWalk. As in rgbWalk, equality gives 0
// and a float NaN gives 1.
template <class T> T thresholdOne(T v, double level)
{
    if constexpr (std::is_same_v<T, float>)
        return v <= float(level) ? 0.0f : 1.0f;
    else
        return double(v) > level ? T(fullScale(DataStorage::typeCodeOf<T>())) : T(0);
}

template <class T> bool labWalk(const std::array<DataChannel*, 3>& out, const std::array<const DataChannel*, 1>& in,
                                bool inPlace, const IRect& rect, double level, ProgressData* progress)
{
    // a and b are set to the middle of their range, which removes any tint: 0.5 for float, 127 for
    // 8 bits and 32767 for 16 bits, the halves being truncated.
    const T neutral = std::is_same_v<T, float> ? T(0.5f) : T(fullScale(DataStorage::typeCodeOf<T>()) / 2);
    return walkTilesOf<T>(out, in, inPlace, rect, progress, [level, neutral](auto& o, auto& s, std::size_t i) {
        o[0][i] = thresholdOne<T>(s[0][i], level);
        o[1][i] = neutral;
        o[2][i] = neutral;
    });
}

template <class T> bool channelWalk(DataChannel* out, const DataChannel* in, bool inPlace, const IRect& rect,
                                    double level, ProgressData* progress)
{
    return walkTilesOf<T>(std::array<DataChannel*, 1>{out}, std::array<const DataChannel*, 1>{in}, inPlace, rect,
                       progress, [level](auto& o, auto& s, std::size_t i) { o[0][i] = thresholdOne<T>(s[0][i], level); });
}

template <class T>
void processTyped(const PixelPlane& source, PixelPlane& destination, ChannelSet kept, const RectList& united,
                  double level, ProgressData* progress)
{
    const bool inPlace = &source == &destination;
    // The model comes from the destination's channels, not from the region. The set in kept is
    // read only by the channel-by-channel branch; RGB and Lab planes are written as complete
    // triples.
    const ChannelSet colours = destination.channels(ColorChannelsSet);
    // Outputs must be checked before inputs: the input loop compares sizes with the first output
    // channel and relies on it being present. A missing channel, another element type or a
    // different size makes the caller skip the work for that rectangle.
    auto channelsOk = [&](std::initializer_list<std::uint32_t> outIds, std::initializer_list<std::uint32_t> inIds) {
        for (std::uint32_t id : outIds)
            if (!destination.hasChannel(id) || destination.channel(id)->type() != DataStorage::typeCodeOf<T>() ||
                destination.channel(id)->size() != destination.channel(*outIds.begin())->size())
                return false;
        for (std::uint32_t id : inIds)
            if (!source.hasChannel(id) || source.channel(id)->type() != DataStorage::typeCodeOf<T>() ||
                source.channel(id)->size() != destination.channel(*outIds.begin())->size())
                return false;
        return true;
    };
    // Each rectangle gets an equal share of the progress, whatever its area; four rectangles take
    // 0.25 each.
    for (const IRect& r : united) {
        if (progress)
            progress->setNextWeight(1.0 / double(united.size()));
        bool go = true;
        if (colours == RgbSet) {
            if (channelsOk({2, 3, 4}, {2, 3, 4})) {
                const std::array<DataChannel*, 3> out{destination.channelForWrite(2), destination.channelForWrite(3),
                                                      destination.channelForWrite(4)};
                const std::array<const DataChannel*, 3> in{source.channel(2), source.channel(3), source.channel(4)};
                go = rgbWalk<T>(out, in, inPlace, r, level, progress);
            }
        } else if (colours == LabSet) {
            if (channelsOk({9, 10, 11}, {9})) {
                const std::array<DataChannel*, 3> out{destination.channelForWrite(9), destination.channelForWrite(10),
                                                      destination.channelForWrite(11)};
                go = labWalk<T>(out, std::array<const DataChannel*, 1>{source.channel(9)}, inPlace, r, level,
                                progress);
            }
        } else {
            // The condition on go stops before the next channel once a walk has been broken off.
            for (std::uint32_t id = 1; id < 32 && go; ++id)
                if ((kept & channelBit(id)) && channelsOk({id}, {id}))
                    go = channelWalk<T>(destination.channelForWrite(id), source.channel(id), inPlace, r, level,
                                        progress);
        }
        if (!go || progressCancelled(progress))
            return;
    }
}

} // namespace

void Adjustment_Threshold::Process(const PixelPlane& source, PixelPlane& destination, const ChannelRegions& region,
                                   int, ProgressData* progress, ProcessingCaches&) const
{
    ProgressStage stage(progress);
    const int type = destination.channelType(0);
    if (type != TypeU8 && type != TypeU16 && type != TypeFloat)
        return;
    const ChannelSet set = region.set();
    // A region of exactly one channel that is not a colour, such as alpha alone, is itself what
    // gets thresholded. In other cases only the colour channels are kept for thresholding.
    const bool stays = !(set & ColorChannelsSet) && std::bitset<32>(set).count() == 1;
    const ChannelSet kept = stays ? set : set & ColorChannelsSet;
    // Alpha passes through unchanged, over its own region. In place it already holds the right
    // values, and when it is the channel being thresholded a copy has no use. This comes before
    // the check for empty rectangles, so it does not depend on them.
    if (!stays && std::bitset<32>(kept).count() != 1 && &source != &destination &&
        (set & channelBit(ChannelAlpha)) && source.hasChannel(ChannelAlpha) &&
        destination.hasChannel(ChannelAlpha))
        copyRects(*destination.channelForWrite(ChannelAlpha), *source.channel(ChannelAlpha),
                  region.region(ChannelAlpha), IPoint());
    const RectList united = region.UnitedRectList();
    if (united.isEmpty())
        return;
    const double level = levelFor(Params.Threshold, type);
    if (type == TypeU8)
        processTyped<std::uint8_t>(source, destination, kept, united, level, progress);
    else if (type == TypeU16)
        processTyped<std::uint16_t>(source, destination, kept, united, level, progress);
    else
        processTyped<float>(source, destination, kept, united, level, progress);
}

} // namespace Zenfa::Document
