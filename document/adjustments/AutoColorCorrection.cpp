#include "document/adjustments/AutoColorCorrection.h"

#include "frame/SettingsGroup.h"

#include <algorithm>
#include <cstdint>

namespace Zenfa::Document {

using namespace Zenfa::DataStorage;

namespace {

constexpr int kCyan = 5;
constexpr int kBlack = 8;
constexpr int kL = 9;

// The clip share of a total as a pixel count, in single precision as the stored records were
// computed. What is not a count (NaN, negative) counts none; a count above the total (a clip over
// 100 %, or the float's rounding of a large total) counts the total, so that a white point is
// always found and never lands below 0.
std::uint64_t clipCount(std::uint64_t total, float percent)
{
    const float t = float(total) * 0.01f * percent;
    if (!(t >= 1.0f))
        return 0;
    if (t >= 1.8e19f)
        return total;
    return std::min(std::uint64_t(t), total);
}

void limits(const Histogram& histogram, float lowClip, float highClip, LevelsChannelData& record)
{
    const int n = int(histogram.bins.size());
    // The sum of the bins, not the record's statistics cache, which may be stale.
    std::uint64_t total = 0;
    for (std::uint32_t b : histogram.bins)
        total += b;
    const std::uint64_t low = clipCount(total, lowClip);
    const std::uint64_t high = clipCount(total, highClip);
    int lowIndex = 0;
    if (n >= 2) {
        lowIndex = n - 1;
        std::uint64_t sum = 0;
        for (int i = 0; i <= n - 2; ++i) {
            sum += histogram.bins[size_t(i)];
            if (sum >= low) {
                lowIndex = i;
                break;
            }
        }
    }
    int highIndex = -1;
    std::uint64_t sum = 0;
    for (int i = n - 1; i >= 0; --i) {
        sum += histogram.bins[size_t(i)];
        if (sum >= high) {
            highIndex = i;
            break;
        }
    }
    record.SrcDark = float(lowIndex) / float(n);
    record.SrcLight = float(highIndex) / float(n);
    record.Gamma = 1.0f;
    record.DstDark = 0.0f;
    record.DstLight = 1.0f;
}

const Histogram* findHistogram(const std::vector<Histogram>& histograms, int id)
{
    for (const Histogram& h : histograms)
        if (h.channel == id)
            return &h;
    return nullptr;
}

// 0.3 a + 0.59 b + 0.11 c, the first product in single precision, the rest in double.
float weighted(float a, float b, float c)
{
    const float first = 0.3f * a;
    return float((0.59 * double(b) + double(first)) + 0.11 * double(c));
}

} // namespace

void ACCParams::SetDefaults()
{
    *this = ACCParams();
}

void ACCParams::Save(SettingsGroupRW& group) const
{
    SettingsGroupRW automatic(group, QStringLiteral("Auto"));
    automatic.setValue(QStringLiteral("Algorithm"), int(Algorithm));
    automatic.setValue(QStringLiteral("ShadowsClip"), double(ShadowsClip));
    automatic.setValue(QStringLiteral("HighlightsClip"), double(HighlightsClip));
}

void ACCParams::Load(const SettingsGroupRO& group)
{
    const SettingsGroupRO automatic(group, QStringLiteral("Auto"));
    Algorithm = automatic.value(QStringLiteral("Algorithm"), 2).toInt();
    const auto clip = [&automatic](const char* key) {
        const double v = automatic.value(QString::fromLatin1(key), 0.1).toDouble();
        return v >= 0.0 && v <= 100.0 ? float(v) : 0.1f;
    };
    ShadowsClip = clip("ShadowsClip");
    HighlightsClip = clip("HighlightsClip");
}

void AutoColorCorrection(const ACCParams& params, ChannelSet channels,
                         const std::vector<Histogram>& histograms, std::map<int, LevelsChannelData>& levels)
{
    const ChannelSet colour = channels & ColorChannelsSet;
    const int model = ChannelSetColorModel(colour);
    // CMYK holds ink amounts: its dark end is the bright end of the image.
    const bool cmyk = model == 3;
    const ChannelSet processed = cmyk ? colour & ~channelBit(kBlack) : colour;
    const float lowClip = cmyk ? params.HighlightsClip : params.ShadowsClip;
    const float highClip = cmyk ? params.ShadowsClip : params.HighlightsClip;

    ChannelSet done = 0;
    for (int id = 1; id <= 12; ++id) {
        if (!(processed & channelBit(std::uint32_t(id))))
            continue;
        const Histogram* histogram = findHistogram(histograms, id);
        if (!histogram || histogram->bins.empty())
            continue;
        limits(*histogram, lowClip, highClip, levels[id]);
        done |= channelBit(std::uint32_t(id));
    }
    if (params.Algorithm == 2 || colour == 0)
        return;

    if (model == 2 || model == 3) {
        const int first = model == 2 ? 2 : kCyan;
        LevelsChannelData& a = levels[first];
        LevelsChannelData& b = levels[first + 1];
        LevelsChannelData& c = levels[first + 2];
        float dark = 0.0f;
        float light = 0.0f;
        if (model == 2) {
            dark = weighted(a.SrcDark, b.SrcDark, c.SrcDark);
            light = weighted(a.SrcLight, b.SrcLight, c.SrcLight);
        } else {
            dark = 1.0f - weighted(1.0f - a.SrcDark, 1.0f - b.SrcDark, 1.0f - c.SrcDark);
            light = 1.0f - weighted(1.0f - a.SrcLight, 1.0f - b.SrcLight, 1.0f - c.SrcLight);
        }
        for (auto& [id, record] : levels)
            if (id >= 1 && id <= 12 && (done & channelBit(std::uint32_t(id)))) {
                record.SrcDark = dark;
                record.SrcLight = light;
            }
    } else if (model == 4) {
        for (auto& [id, record] : levels)
            if (id != kL && id >= 1 && id <= 12 && (done & channelBit(std::uint32_t(id)))) {
                record.SrcDark = 0.0f;
                record.SrcLight = 1.0f;
            }
    }
    // Gray, indexed and mixed sets keep their per-channel points.
}

} // namespace Zenfa::Document
