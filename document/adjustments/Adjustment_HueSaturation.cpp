#include "document/adjustments/Adjustment_HueSaturation.h"

#include "document/adjustments/SrgbProfile.h"
#include "document/adjustments/TileWalk.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <cmath>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

using namespace DataStorage;

namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kTwoPi = 2.0 * kPi;
constexpr float kTwoPiF = 6.2831855f;
constexpr float kThirdF = 2.0943952f;
constexpr float kTwoThirdsF = 4.1887903f;
constexpr float kSixthF = 1.0471976f;

float radians(double degrees)
{
    return float(degrees * kPi / 180.0);
}

bool near(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}

float clamp01(float v)
{
    return v < 0.0f ? 0.0f : v > 1.0f ? 1.0f : v;
}

} // namespace

bool Adjustment_HueSaturation::Entry::isNeutral() const
{
    return std::fabs(Hue) <= 1e-6f && std::fabs(Saturation) <= 1e-6f && std::fabs(Lightness) <= 1e-6f;
}

Adjustment_HueSaturation::sParams::sParams()
{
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

void Adjustment_HueSaturation::sParams::Load(const SettingsGroupRO& group)
{
    SettingsArrayRO array(group, QStringLiteral("Params"));
    for (int n = 0; n < array.size(); ++n) {
        array.setArrayIndex(n);
        // The reading ends at the first element with nothing stored, so that a count from a file
        // larger than its elements cannot make the load unbounded.
        if (!array.exists())
            return;
        const int model = array.value(QStringLiteral("Model"), 0).toInt();
        if (model < 0 || model > 6)
            return;
        Entry& e = Entries[std::size_t(model)];
        e.Hue = float(array.value(QStringLiteral("Hue"), 0.0).toDouble());
        e.Saturation = float(array.value(QStringLiteral("Saturation"), 0.0).toDouble());
        e.Lightness = float(array.value(QStringLiteral("Lightness"), 0.0).toDouble());
        e.pH0 = float(array.value(QStringLiteral("pH0"), double(e.pH0)).toDouble());
        e.pH1 = float(array.value(QStringLiteral("pH1"), double(e.pH1)).toDouble());
        e.pH2 = float(array.value(QStringLiteral("pH2"), double(e.pH2)).toDouble());
        e.pH3 = float(array.value(QStringLiteral("pH3"), double(e.pH3)).toDouble());
    }
}

Adjustment_HueSaturation::sPrecalcParams::~sPrecalcParams() = default;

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
        const float p1 = p0 < e.pH1 ? e.pH1 : float(double(e.pH1) + kTwoPi);
        const float p2 = p1 < e.pH2 ? e.pH2 : float(double(e.pH2) + kTwoPi);
        const float p3 = p2 < e.pH3 ? e.pH3 : float(double(e.pH3) + kTwoPi);
        for (int k = 0; k < kTableSize; ++k) {
            const float a = float(double(k) * kTwoPi * (1.0 / 1024.0) - kPi);
            const float x = a < p0 ? float(double(a) + kTwoPi) : a;
            float w;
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
    elementType = TypeFloat;
    if ((channels & ColorChannelsSet) != RgbSet)
        channels = RgbSet;
    profile = builtInRgbProfile();
}

std::array<float, 3> Adjustment_HueSaturation::toHsi(float R, float G, float B)
{
    const float I = (R + G + B) / 3.0f;
    const float D = (G - B) * (G - B) + (R - G) * (R - G) + (R - B) * (R - B);
    float H = -2.0f;
    if (2.0f * D != 0.0f) {
        double c = (2.0 * double(R) - double(G) - double(B)) / double(std::sqrt(2.0f * D));
        c = c < -1.0 ? -1.0 : c > 1.0 ? 1.0 : c;
        const float theta = std::acos(float(c));
        H = B <= G ? theta : float(kTwoPi - double(theta));
    }
    const float m = std::min(R, std::min(G, B));
    const float S = m > 0.0f ? 1.0f - m / I : 1.0f;
    // NaN hues are stored as 0, so that the table index stays in range.
    H = H >= 0.0f ? (H > kTwoPiF ? kTwoPiF : H) : 0.0f;
    return {H, clamp01(S), clamp01(I)};
}

int Adjustment_HueSaturation::tableIndex(float h)
{
    const double k = std::trunc(double(h) / kTwoPi * 1024.0);
    return k >= 0.0 ? (k <= 1024.0 ? int(k) : 1024) : 0;
}

std::array<float, 3> Adjustment_HueSaturation::fromHsi(float H, float S, float I, const std::array<float, 3>& d)
{
    float h = H + d[0];
    if (double(h) > kTwoPi)
        h -= kTwoPiF;
    if (h < 0.0f)
        h += kTwoPiF;
    const float s = clamp01(std::sqrt(S) * d[1] + S);
    const float i = clamp01(d[2] + I);
    auto low = [&] { return float((1.0 - double(s)) * double(i)); };
    auto high = [&](float x) {
        const float q = s * std::cos(x) / std::cos(kSixthF - x);
        return float((1.0 + double(q)) * double(i));
    };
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

void Adjustment_HueSaturation::Process(const PixelPlane& source, PixelPlane& destination, const ChannelRegions& region,
                                       int, ProgressData* progress, ProcessingCaches& caches) const
{
    ProgressStage stage(progress);
    const std::shared_ptr<sPrecalcParams> table = sPrecalcParams::Get(caches, QStringLiteral("HueSaturation"), true);
    if (!table->Params.IsEqual(Params)) {
        table->Params = Params;
        table->Build();
    }
    const bool inPlace = &source == &destination;
    if (!inPlace && (region.set() & channelBit(13)) && source.hasChannel(13) && destination.hasChannel(13))
        copyRects(*destination.channelForWrite(13), *source.channel(13), region.region(13), IPoint());
    for (std::uint32_t id : {2u, 3u, 4u})
        if (!source.hasChannel(id) || !destination.hasChannel(id) || source.channel(id)->type() != TypeFloat ||
            destination.channel(id)->type() != TypeFloat || source.channel(id)->size() != source.size() ||
            destination.channel(id)->size() != source.size())
            return;
    const RectList united = region.UnitedRectList();
    std::shared_ptr<void>& slot = caches.caches[0][QStringLiteral("HSL_Data_Float")];
    if (!slot)
        slot = std::make_shared<PixelPlane>(RgbSet, TypeFloat, source.size(), PixelPlane::ProfilePtr());
    PixelPlane& scratch = *static_cast<PixelPlane*>(slot.get());
    if (scratch.size().width != source.size().width || scratch.size().height != source.size().height)
        scratch.resize(source.size(), false);
    if (united.isEmpty())
        return;
    const std::array<DataChannel*, 3> hsi{scratch.channelForWrite(2), scratch.channelForWrite(3),
                                          scratch.channelForWrite(4)};
    const std::array<const DataChannel*, 3> rgbIn{source.channel(2), source.channel(3), source.channel(4)};
    walkTilesOf<float>(hsi, rgbIn, false, united.boundingRect(), nullptr, [](auto& o, auto& s, std::size_t i) {
        const auto v = toHsi(s[0][i], s[1][i], s[2][i]);
        o[0][i] = v[0];
        o[1][i] = v[1];
        o[2][i] = v[2];
    });
    std::int64_t total = 0;
    for (const IRect& r : united)
        total += r.area();
    const std::array<DataChannel*, 3> out{destination.channelForWrite(2), destination.channelForWrite(3),
                                          destination.channelForWrite(4)};
    const std::array<const DataChannel*, 6> in{source.channel(2), source.channel(3), source.channel(4),
                                               hsi[0],            hsi[1],            hsi[2]};
    const auto& entries = table->Table;
    for (const IRect& r : united) {
        if (progress)
            progress->setNextWeight(total > 0 ? double(float(r.area()) / float(total)) : 0.0);
        const bool go = walkTilesOf<float>(out, in, inPlace, r, progress, [&entries](auto& o, auto& s, std::size_t i) {
            const auto& change = entries[std::size_t(tableIndex(s[3][i]))];
            if (std::fabs(change[0]) <= 1e-6f && std::fabs(change[1]) <= 1e-6f && std::fabs(change[2]) <= 1e-6f) {
                o[0][i] = s[0][i];
                o[1][i] = s[1][i];
                o[2][i] = s[2][i];
                return;
            }
            const auto v = fromHsi(s[3][i], s[4][i], s[5][i], change);
            o[0][i] = v[0];
            o[1][i] = v[1];
            o[2][i] = v[2];
        });
        if (!go || progressCancelled(progress))
            return;
    }
}

} // namespace Zenfa::Document
