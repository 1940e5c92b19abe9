/*
 * Maps each channel through a levels curve: a source range is stretched, bent by gamma and fitted
 * into a destination range. Process picks the element type and hands a table builder to the shared
 * per-channel code; MakeTable samples a record's curve into a table, and LevelsKernel then reads
 * pixels through it. Subtractive images use the same records with input and output mirrored. The
 * settings functions store the records by channel name and check their ranges when reading them
 * back.
 */
#include "document/adjustments/Adjustment_Levels.h"

#include "document/adjustments/TableRows.h"
#include "frame/SettingsGroup.h"
#include "pixels/ElementwiseProcessing_impl.h"

#include <cmath>
#include <type_traits>

namespace Zenfa::Document {

using namespace DataStorage;

namespace {

bool near(float a, float b)
{
    return withinTolerance(a, b);
}

} // namespace

// Compares with a tolerance, so tiny rounding differences still count as no change. MakeTable,
// SaveChannels and LoadChannels all skip records by this test.
bool LevelsChannelData::isIdentity() const
{
    return near(SrcDark, 0) && near(SrcLight, 1) && near(Gamma, 1) && near(DstDark, 0) && near(DstLight, 1);
}

bool LevelsChannelData::isNear(const LevelsChannelData& o) const
{
    return near(SrcDark, o.SrcDark) && near(SrcLight, o.SrcLight) && near(Gamma, o.Gamma) &&
           near(DstDark, o.DstDark) && near(DstLight, o.DstLight);
}

} // namespace Zenfa::Document

namespace Zenfa::DataStorage {

template <class T> void LevelsLUT<T>::MakeTable()
{
    for (T& e : Table)
        e = T(0);
    const Document::LevelsChannelData& r = Record;
    // An identity record leaves the table all zero. Looking a value up in it would give 0 and not
    // the value itself, so such a table must not be used for pixels.
    if (r.isIdentity())
        return;
    const float d = float(kSize - 1);
    for (int i = 0; i < kSize; ++i) {
        // Inverted tables run from 1 down to 0, so entry 0 is evaluated at x = 1; the result is
        // mirrored back before it is stored.
        const float x = Inverted ? float(i) / (-d) + 1.0f : float(i) / d;
        float y;
        // Testing both ends first guards the division below: the last branch is reached only with
        // SrcDark < x < SrcLight, so the divisor is positive and t lies between 0 and 1. With
        // equal ends the curve becomes a step.
        if (x <= r.SrcDark) {
            y = r.DstDark;
        } else if (x >= r.SrcLight) {
            y = r.DstLight;
        } else {
            // With SrcDark 0.2, SrcLight 0.6 and Gamma 2, x = 0.3 gives t = 0.25, which the power
            // 1/2 raises to 0.5. A DstDark of 0 and DstLight of 0.8 then yield 0.4. DstDark may
            // exceed DstLight, which reverses the slope.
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
        // Scales 0..65535 to 0..65504, which is 2047 steps of 32; the product still fits in 32
        // unsigned bits. A value of 1000 becomes 999, so i = 31 and f = 7, and entries 31 and 32
        // are mixed with weights 25 and 7.
        const std::uint32_t p = std::uint32_t(v) * 65504u / 65535u;
        const std::uint32_t i = p >> 5, f = p & 31;
        // The top value 65535 lands on i = 2047 with f = 0, so this return also keeps the read of
        // entry 2048 from happening.
        if (f == 0)
            return Table[i];
        return T(((32 - f) * std::uint32_t(Table[i]) + f * std::uint32_t(Table[i + 1])) >> 5);
    } else {
        // Written as a negation so that NaN, like negative input, takes the first entry.
        if (!(v >= 0.0f))
            return Table[0];
        const float s = v * 2047.0f;
        // Interpolation needs entry i + 1, so it stops below 2047; input of 1 and above takes the
        // last entry.
        if (s < 2047.0f) {
            const int i = int(s);
            const float f = s - float(i);
            return (1.0f - f) * Table[i] + f * Table[i + 1];
        }
        return Table[2047];
    }
}

template <class T> void LevelsLUT<T>::expand()
{
    Document::fillFullTable(*this);
}

// The member bodies live in this source file, so another element type needs its own instantiation
// here to link.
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
    if constexpr (std::is_same_v<T, std::uint8_t>) {
        lookupPiece(dims, d, s, lut->Table);
        return;
    } else if constexpr (std::is_same_v<T, std::uint16_t>) {
        // The full table has one entry per 16-bit value and replaces interpolation by a plain
        // read. Until expand has filled it, the loop below uses lookup.
        if (lut->Full.size() == 65536) {
            lookupPiece(dims, d, s, lut->Full.data());
            return;
        }
    }
    walkElements(
        dims, [lut](std::int32_t, std::int32_t, T& o, T v) { o = lut->lookup(v); }, d, s);
}

template class LevelsKernel<-1, -1>;
template class LevelsKernel<-2, -2>;
template class LevelsKernel<-3, -3>;

using LevelsTables = std::map<int, Zenfa::IntrusivePtr<LevelsLUT_Base>>;

bool levelsCmykOrientation(ChannelSet channels)
{
    // Any of channel bits 1 to 4 or 9 to 12 rules the mirrored orientation out, even when CMYK
    // bits are present too.
    return (channels & CmykSet) && !(channels & (0x1E | 0x1E00));
}

bool levelsTablesOutdated(const LevelsTables& tables, const std::map<int, LevelsChannelData>& records)
{
    return channelTablesOutdated(tables, records);
}

template <class T>
void buildLevelsTables(LevelsTables& tables, const std::map<int, LevelsChannelData>& records, int cmyk)
{
    buildChannelTables<LevelsLUT<T>>(tables, records, [cmyk](LevelsLUT<T>& lut) {
        // MakeTable reads Inverted, so the flag must be set first.
        lut.Inverted = cmyk != 0;
        lut.MakeTable();
    });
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
    SaveChannels(Channels, levels);
}

void Adjustment_Levels::SaveChannels(const std::map<int, LevelsChannelData>& records, SettingsGroupRW& group)
{
    SettingsGroupRW channels(group, QStringLiteral("Channels"));
    for (const auto& [id, r] : records) {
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
    LoadChannels(Channels, levels);
}

// Merges into the given map: ids the settings do not name keep their records. The first value out
// of range ends the whole reading, leaving the channels read before it in place and dropping the
// one in progress.
void Adjustment_Levels::LoadChannels(std::map<int, LevelsChannelData>& records, const SettingsGroupRO& group)
{
    const SettingsGroupRO channels(group, QStringLiteral("Channels"));
    for (const QString& name : channels.childGroups()) {
        const SettingsGroupRO g(channels, name);
        LevelsChannelData r;
        float* const fields[5] = {&r.SrcDark, &r.SrcLight, &r.DstDark, &r.DstLight, &r.Gamma};
        static const char* const keys[5] = {"SrcDark", "SrcLight", "DstDark", "DstLight", "Gamma"};
        for (int k = 0; k < 5; ++k) {
            const float v = float(g.value(QString::fromLatin1(keys[k]), 0.0).toDouble());
            // The four range ends must lie in 0..1 and Gamma strictly between 0 and 10, which
            // keeps 1 / Gamma finite. NaN fails both tests, and a missing Gamma reads as 0 and is
            // rejected.
            const bool ok = k < 4 ? v >= 0.0f && v <= 1.0f : v > 0.0f && v < 10.0f;
            if (!ok)
                return;
            *fields[k] = v;
        }
        if (r.isIdentity())
            continue;
        records[int(channelIdFromName(QString::fromLatin1(name.toLatin1())))] = r;
    }
}

void Adjustment_Levels::Process(const PixelPlane& source, PixelPlane& destination,
                                const ChannelRegions& region, int, ProgressData* progress,
                                ProcessingCaches& caches) const
{
    ProgressStage stage(progress);
    // Orientation follows the channels of the source plane, not those of the region, so processing
    // a single channel mirrors the same way as processing the whole image.
    const int cmyk = levelsCmykOrientation(source.channels(0x7FFFFFFE)) ? 1 : 0;
    forElementType(destination.channelType(0), [&](auto element) {
        using T = decltype(element);
        // The orientation goes both to the shared code and into the builder, since a table made
        // for one orientation is wrong for the other.
        processChannelTables<T, LevelsLUT, LevelsProcessing, sPrecalcParams>(
            Channels, QStringLiteral("Levels"), cmyk, source, destination, region, progress, caches,
            [&](LevelsTables& tables) { buildLevelsTables<T>(tables, Channels, cmyk); });
    });
}

} // namespace Zenfa::Document
