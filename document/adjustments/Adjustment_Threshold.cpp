#include "document/adjustments/Adjustment_Threshold.h"

#include "document/adjustments/ProcessingBrightnessContrast.h"
#include "document/adjustments/SrgbProfile.h"
#include "document/adjustments/TileWalk.h"
#include "frame/ProgressData.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <array>
#include <bitset>
#include <vector>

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

bool Adjustment_Threshold::IsEqual(const Adjustment& other) const
{
    const auto* o = dynamic_cast<const Adjustment_Threshold*>(&other);
    return o && o->Params.Threshold == Params.Threshold;
}

void Adjustment_Threshold::ProcessingFormat(ChannelSet& channels, int&, Zenfa::CMM::cProfile::ptr_t& profile) const
{
    if ((channels & ColorChannelsSet) == CmykSet) {
        channels = modelChannelSetTable[(channels & channelBit(13)) ? 1 : 0][2];
        profile = builtInRgbProfile();
    } else if (std::bitset<32>(channels).count() == 1) {
        profile = Zenfa::CMM::cProfile::ptr_t();
    } else {
        profile = builtInRgbProfile();
    }
}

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

template <class T> bool rgbWalk(const std::array<DataChannel*, 3>& out, const std::array<const DataChannel*, 3>& in,
                                bool inPlace, const IRect& rect, double level, ProgressData* progress)
{
    return walkTilesOf<T>(out, in, inPlace, rect, progress, [level](auto& o, auto& s, std::size_t i) {
        T v;
        if constexpr (std::is_same_v<T, float>) {
            const float y = (114.0f * s[2][i] + (299.0f * s[0][i] + 587.0f * s[1][i])) / 1000.0f;
            v = y <= float(level) ? 0.0f : 1.0f;
        } else {
            const std::uint32_t y =
                (299u * std::uint32_t(s[0][i]) + 587u * std::uint32_t(s[1][i]) + 114u * std::uint32_t(s[2][i])) / 1000u;
            v = double(y) > level ? T(fullScale(DataStorage::typeCodeOf<T>())) : T(0);
        }
        o[0][i] = v;
        o[1][i] = v;
        o[2][i] = v;
    });
}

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
    const ChannelSet colours = destination.channels(ColorChannelsSet);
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
    const bool stays = !(set & ColorChannelsSet) && std::bitset<32>(set).count() == 1;
    const ChannelSet kept = stays ? set : set & ColorChannelsSet;
    if (!stays && std::bitset<32>(kept).count() != 1 && &source != &destination && (set & channelBit(13)) &&
        source.hasChannel(13) && destination.hasChannel(13))
        copyRects(*destination.channelForWrite(13), *source.channel(13), region.region(13), IPoint());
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
