#include "document/adjustments/Adjustment_VibranceSaturation.h"

#include "document/adjustments/SrgbProfile.h"
#include "document/adjustments/TileWalk.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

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

void Adjustment_VibranceSaturation::ProcessingFormat(ChannelSet& channels, int& elementType,
                                                     Zenfa::CMM::cProfile::ptr_t& profile) const
{
    elementType = TypeFloat;
    if ((channels & ColorChannelsSet) != RgbSet)
        channels = modelChannelSetTable[(channels & channelBit(13)) ? 1 : 0][2];
    profile = builtInRgbProfile();
}

float Adjustment_VibranceSaturation::hueWeight(float hh, float P, float Q)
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
        const float e = -2.0f * k * k * k + 3.0f * k * k;
        return e * P + (1.0f - e);
    }
    return P;
}

std::array<float, 3> Adjustment_VibranceSaturation::pixel(float r, float g, float b, float v, float s)
{
    const float a = std::sqrt(std::fabs(v));
    const float c = 1.0f - std::sqrt(std::fabs(1.0f - v));
    const float m = std::fabs(s);
    const float ss = s * s;

    const float mx = std::max(b, std::max(g, r)), mn = std::min(b, std::min(g, r)), d = mx - mn;
    float h = 0.0f;
    if (d != 0.0f) {
        if (mx == r) {
            h = (g - b) / d;
            if (b > g)
                h += 6.0f;
        } else if (mx == g) {
            h = (b - r) / d + 2.0f;
        } else {
            h = (r - g) / d + 4.0f;
        }
    }
    const float s0 = mx == 0.0f ? 0.0f : 1.0f - mn / mx;
    const float V = mx;

    float s1;
    if (v < 0.0f) {
        const float t = s0 * s0 * s0 + (-2.0f * s0 * s0) + s0;
        const float q = std::sqrt(t);
        const float M = (q * s0 + s0) * (1.0f - a) + (3.0f * s0 * s0 - 2.0f * s0 * s0 * s0) * a;
        s1 = (1.0f - a) * s0 + 0.5f * a * M;
    } else {
        const float A = 1.0f - std::pow(1.0f - s0, 2.5f);
        const float B = 1.0f - std::pow(1.0f - s0, 1.5f);
        const float w = std::min(std::fabs(h - 7.0f), std::fabs(h - 1.0f)) / 3.0f;
        s1 = (1.0f - c) * s0 + c * (w * A + (1.0f - w) * B);
    }

    const float hh = h / 6.0f;
    float s3;
    if (s >= 0.0f) {
        const float E = hueWeight(hh, 0.4f - 0.09f * ss, 0.12f - 0.04f * ss);
        const float u = s1 * s1 * s1 + (-2.0f * s1 * s1) + s1;
        const float Y = (1.0f - s) * s1 + s * (s1 + std::pow(u, 1.2f));
        const float Z = std::clamp(s1 * s1 * 2.5f * s + s1, 0.0f, 1.0f);
        s3 = std::clamp(Y * E + (1.0f - E) * Z, 0.0f, 1.0f);
    } else {
        const float s2 = s1 > 0.995f ? 0.995f : s1 > 0.0f ? s1 : 0.0f;
        const float u = s2 * s2 * s2 + (-2.0f * s2 * s2) + s2;
        const float X = std::fabs(s + 1.0f) <= 0.000001f ? 0.0f : s2 - std::pow(u, 1.0f - m) * s2;
        const float Qv = std::pow(u, 1.0f - 0.9f * m);
        const float F = hueWeight(hh, 0.4f * (1.0f - ss), 0.1f * (1.0f - ss));
        const float R = std::pow(F, 0.99f * s2 + 0.01f);
        s3 = X * R + (1.0f - R) * (1.0f - std::sqrt(m)) * (Qv * s2 + s2);
    }
    // Written so that NaN gives 0, like a value below 0.
    const float s4 = s3 > 1.0f ? 1.0f : s3 > 0.0f ? s3 : 0.0f;

    if (s4 == 0.0f)
        return {V, V, V};
    const float hc = h < 6.0f ? h : 0.0f;
    // Out-of-range and NaN hues (from infinite or NaN samples) fall to the last case.
    const bool inCircle = hc >= 0.0f && hc < 6.0f;
    const int i = inCircle ? int(hc) : 5;
    const float f = inCircle ? hc - float(i) : 0.0f;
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

void Adjustment_VibranceSaturation::Process(const PixelPlane& source, PixelPlane& destination,
                                            const ChannelRegions& region, int, ProgressData* progress,
                                            ProcessingCaches&) const
{
    ProgressStage stage(progress);
    const bool inPlace = &source == &destination;
    if (!inPlace && (region.set() & channelBit(13)) && source.hasChannel(13) && destination.hasChannel(13))
        copyRects(*destination.channelForWrite(13), *source.channel(13), region.region(13), IPoint());
    const RectList united = region.UnitedRectList();
    if (destination.channelType(0) != TypeFloat)
        return;
    for (std::uint32_t id : {2u, 3u, 4u})
        if (!source.hasChannel(id) || !destination.hasChannel(id) || source.channel(id)->type() != TypeFloat ||
            destination.channel(id)->type() != TypeFloat || source.channel(id)->size() != destination.size() ||
            destination.channel(id)->size() != destination.size())
            return;
    const float v = float(Vibrance / 100.0), s = float(Saturation / 100.0);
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
        if (progress)
            progress->setNextWeight(total > 0 ? double(r.area()) / double(total) : 0.0);
        // Cancellation is seen between rectangles only.
        walkTilesOf<float>(out, in, inPlace, r, nullptr, [v, s](auto& o, auto& px, std::size_t i) {
            const auto q = pixel(px[0][i], px[1][i], px[2][i], v, s);
            o[0][i] = q[0];
            o[1][i] = q[1];
            o[2][i] = q[2];
        });
        if (progress) {
            ProgressStage tiles(progress);
            progress->setTotal(1);
            progressStep(progress);
        }
    }
}

} // namespace Zenfa::Document
