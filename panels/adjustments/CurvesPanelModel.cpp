/*
 * Works out curve edits from picked channel values and handles the storage of curve presets,
 * without touching widgets. ApplyEndPoint and ApplyGrayPoint replace whole channel records in the
 * map they are given, while AddPointInput only returns an input position. Picked values are
 * indexed by channel id, the same key the map uses, with 0 for the composite.
 */
#include "panels/adjustments/CurvesPanelModel.h"

#include "frame/SettingsGroup.h"

#include <algorithm>
#include <bitset>
#include <cmath>
#include <vector>

namespace Zenfa::Document {

// Returns -1 for ids outside 0 to 11. With exactly one of mask bits 1 to 12 set the index is 0;
// otherwise the table applies, so ids 2, 3, 4 give 1, 2, 3 and ids 5 to 8 give 1 to 4.
int CurveIndex(DataStorage::ChannelSet masked, int id)
{
    if (id < 0 || id >= 12)
        return -1;
    if (std::bitset<32>(masked & 0x1FFEu).count() == 1)
        return 0;
    static const int kIndex[12] = {0, 0, 1, 2, 3, 1, 2, 3, 4, 0, 1, 2};
    return kIndex[id];
}

QColor ChannelColor(int id, double alpha)
{
    switch (id) {
    case 2:
        return QColor::fromRgbF(0.9, 0.1, 0.0, alpha);
    case 3:
        return QColor::fromRgbF(0.2, 0.7, 0.0, alpha);
    case 4:
        return QColor::fromRgbF(0.0, 0.0, 1.0, alpha);
    case 5:
        return QColor::fromCmykF(1.0, 0.0, 0.0, 0.2, alpha);
    case 6:
        return QColor::fromCmykF(0.0, 1.0, 0.0, 0.2, alpha);
    case 7:
        return QColor::fromCmykF(0.0, 0.2, 1.0, 0.0, alpha);
    default:
        // Other ids in 0 to 11 are black at the given alpha; ids outside that range are fully
        // transparent.
        return QColor::fromRgbF(0.0, 0.0, 0.0, id >= 0 && id < 12 ? alpha : 0.0);
    }
}

namespace {

// Smallest input distance ApplyEndPoint leaves between the two ends. It is twice the 0.0315 margin
// in ApplyGrayPoint, so a wider span has room for a middle point.
constexpr float kEndGap = 0.063f;

bool has(DataStorage::ChannelSet set, int id)
{
    return (set & DataStorage::channelBit(std::uint32_t(id))) != 0;
}

} // namespace

void ApplyEndPoint(bool black, DataStorage::ChannelSet masked, int current, const PickedValues& v,
                   CurvesChannels& channels)
{
    const int model = DataStorage::ChannelSetColorModel(masked);
    // The channels acted on, each with the value it takes.
    std::vector<std::pair<int, float>> targets;
    if (model == 2) {
        if (masked == DataStorage::RgbSet)
            targets.push_back({0, 0.0f});
        for (int id = 2; id <= 4; ++id)
            if (has(masked, id))
                targets.push_back({id, v[std::size_t(id)]});
    } else if (model == 3) {
        // With channel 8 current only that channel is changed; otherwise 5 to 7 are changed and 8
        // is left alone.
        for (int id = 5; id <= 8; ++id)
            if (has(masked, id) && (current == 8) == (id == 8))
                targets.push_back({id, 1.0f - v[std::size_t(id)]});
    } else if (current >= 1 && current <= 12) {
        targets.push_back({current, model == 4 ? v[9] : v[std::size_t(current)]});
    }
    for (const auto& [id, b] : targets) {
        CurvesChannelData& r = channels[id];
        if (id == 0) {
            r = CurvesChannelData{true, {{0, 0}, {1, 1}}, {}};
            continue;
        }
        // Without usable points the old ends count as 0 and 1.
        const bool points = !r.Points.empty() && (r.SplineMode || (model != 2 && model != 3));
        const float oldFirst = points ? r.Points.front().X : 0.0f;
        const float oldLast = points ? r.Points.back().X : 1.0f;
        float x0 = 0.0f, x1 = 1.0f;
        if (black) {
            // The picked end wins and the other end gives way if needed: b = 0.2 with an old last
            // point at 0.1 gives x0 = 0.2 and x1 = 0.263. The cap on x0 keeps x1 from being pushed
            // past 1.
            x0 = std::min(b, 1.0f - kEndGap);
            x1 = std::max(x0 + kEndGap, oldLast);
        } else {
            x1 = std::max(b, kEndGap);
            x0 = std::min(oldFirst, x1 - kEndGap);
        }
        r = CurvesChannelData{true, {{x0, 0.0f}, {x1, 1.0f}}, {}};
    }
}

// Puts a middle point on each masked channel so that the picked values move toward their common
// root mean square. For ends at 0 and 1, a channel equal to that mean gets x = 0.5 and stays
// straight; with a mean of 0.25, a value of 0.5 gets x = 0.707 at height 0.5.
void ApplyGrayPoint(DataStorage::ChannelSet masked, const PickedValues& v, CurvesChannels& channels)
{
    std::vector<int> ids;
    double sum = 0.0;
    for (int id = 1; id <= 12; ++id)
        if (has(masked, id)) {
            ids.push_back(id);
            sum += double(v[std::size_t(id)]) * double(v[std::size_t(id)]);
        }
    if (ids.empty())
        return;
    const double rms = std::sqrt(sum / double(ids.size()));
    const double g = -std::log2(rms);
    for (int id : ids) {
        CurvesChannelData& r = channels[id];
        const bool points = r.SplineMode && !r.Points.empty();
        const CurvePoint first = points ? r.Points.front() : CurvePoint{0.0f, 0.0f};
        const CurvePoint last = points ? r.Points.back() : CurvePoint{1.0f, 1.0f};
        std::vector<CurvePoint> out{first};
        const float span = last.X - first.X;
        // A mean of 0 or 1 would make g infinite or zero, and a narrow span has no room; the
        // channel then keeps just its two ends.
        if (span > kEndGap && std::fabs(rms) > 1e-6 && std::fabs(rms - 1.0) > 1e-6) {
            const float value = v[std::size_t(id)];
            // Staying 0.0315 off both ends keeps t strictly between 0 and 1, so its logarithm is
            // finite.
            const float c = value < first.X + 0.0315f ? first.X + 0.0315f : std::min(value, last.X - 0.0315f);
            const float t = (c - first.X) / span;
            const double x = double(first.X) + double(span) * std::pow(2.0, double(std::log2(t)) / g);
            out.push_back({float(x), (first.Y + last.Y) / 2.0f});
        }
        out.push_back(last);
        r = CurvesChannelData{true, out, {}};
    }
}

float AddPointInput(DataStorage::ChannelSet masked, int current, const PickedValues& v)
{
    if (current >= 1 && current <= 12)
        return v[std::size_t(current)];
    if (current != 0)
        return 0.0f;
    const auto squares = [&](int from, int to) {
        float sum = 0.0f;
        for (int id = from; id <= to; ++id)
            if (has(masked, id))
                sum += v[std::size_t(id)] * v[std::size_t(id)];
        return sum;
    };
    // Channel 8 is left out of the mean. For the composite, a set that is neither exactly CMYK nor
    // exactly RGB gives 0.
    if (masked == DataStorage::CmykSet)
        return std::sqrt((v[5] * v[5] + v[6] * v[6] + v[7] * v[7]) / 3.0f);
    if (masked == DataStorage::RgbSet)
        return std::sqrt(squares(2, 4) / 3.0f);
    return 0.0f;
}

bool SameCurvesChannels(const CurvesChannels& a, const CurvesChannels& b)
{
    return sameChannelRecords(a, b);
}

void CurvesRecord::Save(const Params& p, SettingsGroupRW& group)
{
    group.setValue(QStringLiteral("ColorSpace"), p.ColorSpace);
    saveCurvesChannels(p.Channels, group);
}

void CurvesRecord::Load(Params& p, const SettingsGroupRO& group)
{
    bool ok = false;
    p.ColorSpace = group.value(QStringLiteral("ColorSpace"), 0).toInt(&ok);
    if (!ok)
        p.ColorSpace = 0;
    // With a missing, unreadable or zero ColorSpace the channels are not loaded and p.Channels
    // stays as it was.
    if (p.ColorSpace != 0)
        loadCurvesChannels(p.Channels, group);
}

// Replaces the template's comparison with default params: a map holding only identity records
// counts as default, as does an empty one, and ColorSpace is ignored.
template <> bool CurvesPreset::IsDefault() const
{
    for (const auto& entry : params.Channels)
        if (!entry.second.isIdentity())
            return false;
    return true;
}

} // namespace Zenfa::Document
