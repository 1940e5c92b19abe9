#include "panels/adjustments/CurvesPanelModel.h"

#include "frame/SettingsGroup.h"

#include <bitset>

namespace Zenfa::Document {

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
        return QColor::fromRgbF(0.0, 0.0, 0.0, id >= 0 && id < 12 ? alpha : 0.0);
    }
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
    if (p.ColorSpace != 0)
        loadCurvesChannels(p.Channels, group);
}

template <> bool CurvesPreset::IsDefault() const
{
    for (const auto& entry : params.Channels)
        if (!entry.second.isIdentity())
            return false;
    return true;
}

} // namespace Zenfa::Document
