#include "document/adjustments/Adjustment_Levels.h"

#include "frame/SettingsGroup.h"
#include "pixels/ElementwiseProcessing_impl.h"

#include <cmath>

namespace Zenfa::Document {

using namespace DataStorage;

namespace {

bool near(float a, float b)
{
    return std::fabs(a - b) <= 1e-6f;
}

} // namespace

bool LevelsChannelData::isIdentity() const
{
    return near(SrcDark, 0) && near(SrcLight, 1) && near(Gamma, 1) && near(DstDark, 0) && near(DstLight, 1);
}

bool LevelsChannelData::isNear(const LevelsChannelData& o) const
{
    return near(SrcDark, o.SrcDark) && near(SrcLight, o.SrcLight) && near(Gamma, o.Gamma) &&
           near(DstDark, o.DstDark) && near(DstLight, o.DstLight);
}

// A table value of y in 0..1 (rounded to nearest for the integer types); values outside, which
// only records made in code can give, saturate.
template <class T> T storeTableValue(float y)
{
    if constexpr (std::is_same_v<T, float>) {
        return y;
    } else {
        constexpr float top = sizeof(T) == 1 ? 255.0f : 65535.0f;
        if (!(y > 0.0f))
            return 0;
        if (y >= 1.0f)
            return T(top);
        return T(y * top + 0.5f);
    }
}
template std::uint8_t storeTableValue<std::uint8_t>(float);
template std::uint16_t storeTableValue<std::uint16_t>(float);
template float storeTableValue<float>(float);

} // namespace Zenfa::Document

namespace Zenfa::DataStorage {

template <class T> void LevelsLUT<T>::MakeTable()
{
    for (T& e : Table)
        e = T(0);
    const Document::LevelsChannelData& r = Record;
    if (r.isIdentity())
        return;
    const float d = float(kSize - 1);
    for (int i = 0; i < kSize; ++i) {
        const float x = Inverted ? float(i) / (-d) + 1.0f : float(i) / d;
        float y;
        if (x <= r.SrcDark) {
            y = r.DstDark;
        } else if (x >= r.SrcLight) {
            y = r.DstLight;
        } else {
            float t = (x - r.SrcDark) / (r.SrcLight - r.SrcDark);
            if (std::fabs(r.Gamma - 1.0f) > 1e-6f)
                t = powf(t, 1.0f / r.Gamma);
            y = (r.DstLight - r.DstDark) * t + r.DstDark;
            y = y < 0.0f ? 0.0f : y > 1.0f ? 1.0f : y;
        }
        if (Inverted)
            y = 1.0f - y;
        Table[i] = Document::storeTableValue<T>(y);
    }
}

template <class T> T LevelsLUT<T>::lookup(T v) const
{
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        return Table[v];
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        const std::uint32_t p = std::uint32_t(v) * 65504u / 65535u;
        const std::uint32_t i = p >> 5, f = p & 31;
        if (f == 0)
            return Table[i];
        return T(((32 - f) * std::uint32_t(Table[i]) + f * std::uint32_t(Table[i + 1])) >> 5);
    } else {
        if (!(v >= 0.0f))
            return Table[0];
        const float s = v * 2047.0f;
        if (s < 2047.0f) {
            const int i = int(s);
            const float f = s - float(i);
            return (1.0f - f) * Table[i] + f * Table[i + 1];
        }
        return Table[2047];
    }
}

template struct LevelsLUT<std::uint8_t>;
template struct LevelsLUT<std::uint16_t>;
template struct LevelsLUT<float>;

template class ElementwiseProcessing<Document::LevelsKernel, -1, -1>;
template class ElementwiseProcessing<Document::LevelsKernel, -2, -2>;
template class ElementwiseProcessing<Document::LevelsKernel, -3, -3>;

} // namespace Zenfa::DataStorage

namespace Zenfa::Document {

template <int D, int S>
void LevelsKernel<D, S>::piece(const ISize& dims, std::int32_t, T* d, const T* s) const
{
    const DataStorage::LevelsLUT<T>* lut = Lut;
    walkElements(
        dims, [lut](std::int32_t, std::int32_t, T& o, T v) { o = lut->lookup(v); }, d, s);
}

template class LevelsKernel<-1, -1>;
template class LevelsKernel<-2, -2>;
template class LevelsKernel<-3, -3>;

using LevelsTables = std::map<int, Zenfa::IntrusivePtr<LevelsLUT_Base>>;

bool channelRecordFitsModel(int id, int model)
{
    if (id == 0)
        return model == 2 || model == 3;
    if (id == 1)
        return model == 1;
    if (id >= 2 && id <= 4)
        return model == 2;
    if (id >= 5 && id <= 8)
        return model == 3;
    if (id >= 9 && id <= 11)
        return model == 4;
    if (id == 12)
        return model == 5;
    return model == 0;
}

bool levelsCmykOrientation(ChannelSet channels)
{
    return (channels & CmykSet) && !(channels & (0x1E | 0x1E00));
}

bool levelsTablesOutdated(const LevelsTables& tables, const std::map<int, LevelsChannelData>& records)
{
    if (tables.size() != records.size())
        return true;
    if (records.empty())
        return false;
    const LevelsLUT_Base* composite = nullptr;
    for (const auto& [id, record] : records) {
        const auto it = tables.find(id);
        if (it == tables.end() || !it->second)
            return true;
        if (id == 0) {
            composite = it->second.get();
            if (!it->second->Record.isNear(record))
                return true;
        } else if (!(record.isIdentity() && composite && it->second.get() == composite) &&
                   !it->second->Record.isNear(record)) {
            return true;
        }
    }
    return false;
}

template <class T>
void buildLevelsTables(LevelsTables& tables, const std::map<int, LevelsChannelData>& records, int cmyk)
{
    tables.clear();
    Zenfa::IntrusivePtr<LevelsLUT<T>> composite;
    for (const auto& [id, record] : records) {
        if (record.isIdentity()) {
            if (composite)
                tables[id] = composite;
            continue;
        }
        Zenfa::IntrusivePtr<LevelsLUT<T>> lut(new LevelsLUT<T>);
        lut->Record = record;
        lut->Inverted = cmyk != 0;
        lut->MakeTable();
        if (id == 0)
            composite = lut;
        else if (composite)
            for (T& e : lut->Table)
                e = composite->lookup(e);
        tables[id] = lut;
    }
}

template void buildLevelsTables<std::uint8_t>(LevelsTables&, const std::map<int, LevelsChannelData>&, int);
template void buildLevelsTables<std::uint16_t>(LevelsTables&, const std::map<int, LevelsChannelData>&, int);
template void buildLevelsTables<float>(LevelsTables&, const std::map<int, LevelsChannelData>&, int);

Adjustment_Levels::~Adjustment_Levels() = default;

Adjustment_Levels* Adjustment_Levels::Clone() const
{
    return new Adjustment_Levels(*this);
}

void Adjustment_Levels::Save(SettingsGroupRW& group) const
{
    SettingsGroupRW levels(group, QStringLiteral("Levels"));
    SettingsGroupRW channels(levels, QStringLiteral("Channels"));
    for (const auto& [id, r] : Channels) {
        if (r.isIdentity())
            continue;
        SettingsGroupRW g(channels, QString::fromLatin1(channelIdName(std::uint32_t(id))));
        g.setValue(QStringLiteral("SrcDark"), double(r.SrcDark));
        g.setValue(QStringLiteral("SrcLight"), double(r.SrcLight));
        g.setValue(QStringLiteral("DstDark"), double(r.DstDark));
        g.setValue(QStringLiteral("DstLight"), double(r.DstLight));
        g.setValue(QStringLiteral("Gamma"), double(r.Gamma));
    }
}

void Adjustment_Levels::Load(const SettingsGroupRO& group)
{
    const SettingsGroupRO levels(group, QStringLiteral("Levels"));
    const SettingsGroupRO channels(levels, QStringLiteral("Channels"));
    for (const QString& name : channels.childGroups()) {
        const SettingsGroupRO g(channels, name);
        LevelsChannelData r;
        float* const fields[5] = {&r.SrcDark, &r.SrcLight, &r.DstDark, &r.DstLight, &r.Gamma};
        static const char* const keys[5] = {"SrcDark", "SrcLight", "DstDark", "DstLight", "Gamma"};
        for (int k = 0; k < 5; ++k) {
            const float v = float(g.value(QString::fromLatin1(keys[k]), 0.0).toDouble());
            const bool ok = k < 4 ? v >= 0.0f && v <= 1.0f : v > 0.0f && v < 10.0f;
            if (!ok)
                return;
            *fields[k] = v;
        }
        if (r.isIdentity())
            continue;
        Channels[int(channelIdFromName(QString::fromLatin1(name.toLatin1())))] = r;
    }
}

bool Adjustment_Levels::IsApplicable(int colourModel) const
{
    for (const auto& entry : Channels)
        if (!channelRecordFitsModel(entry.first, colourModel))
            return false;
    return true;
}

void Adjustment_Levels::Reset()
{
    Channels.clear();
}

bool Adjustment_Levels::IsEqual(const Adjustment& other) const
{
    const auto* o = dynamic_cast<const Adjustment_Levels*>(&other);
    if (!o || o->Channels.size() != Channels.size())
        return false;
    for (auto a = Channels.begin(), b = o->Channels.begin(); a != Channels.end(); ++a, ++b)
        if (a->first != b->first || !a->second.isNear(b->second))
            return false;
    return true;
}

namespace {

template <class T>
void processLevels(const std::map<int, LevelsChannelData>& records, const PixelPlane& source,
                   PixelPlane& destination, const ChannelRegions& region, ProgressData* progress,
                   Adjustment::ProcessingCaches& caches)
{
    auto& set = channelTableSet<Adjustment_Levels::sPrecalcParams>(caches, QStringLiteral("Levels"));
    const int cmyk = levelsCmykOrientation(source.channels(0x7FFFFFFE)) ? 1 : 0;
    if (set.elementType != elementCodeOf<T> || set.variant != cmyk ||
        levelsTablesOutdated(set.tables, records)) {
        buildLevelsTables<T>(set.tables, records, cmyk);
        set.elementType = elementCodeOf<T>;
        set.variant = cmyk;
    }
    runChannelTables(
        set, source, destination, region, progress,
        [](const LevelsLUT_Base& table) {
            LevelsProcessing<T> kernel;
            kernel.Lut = static_cast<const LevelsLUT<T>*>(&table);
            return kernel;
        },
        [](const LevelsLUT_Base& table) { return table.Record.isIdentity(); });
}

} // namespace

void Adjustment_Levels::Process(const PixelPlane& source, PixelPlane& destination,
                                const ChannelRegions& region, int, ProgressData* progress,
                                ProcessingCaches& caches) const
{
    ProgressStage stage(progress);
    switch (destination.channelType(0)) {
    case TypeU8:
        processLevels<std::uint8_t>(Channels, source, destination, region, progress, caches);
        break;
    case TypeU16:
        processLevels<std::uint16_t>(Channels, source, destination, region, progress, caches);
        break;
    case TypeFloat:
        processLevels<float>(Channels, source, destination, region, progress, caches);
        break;
    default:
        break;
    }
}

} // namespace Zenfa::Document
