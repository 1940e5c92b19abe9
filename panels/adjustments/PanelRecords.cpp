/*
 * Stores the two values under one key each; Load replaces both, with 0.0 for a missing key, so
 * nothing of the earlier record stays.
 */
#include "panels/adjustments/PanelRecords.h"

#include "frame/SettingsGroup.h"

namespace Zenfa::Document {

void VibranceSaturationRecord::Save(const Params& p, SettingsGroupRW& group)
{
    group.setValue(QStringLiteral("Vibrance"), p.Vibrance);
    group.setValue(QStringLiteral("Saturation"), p.Saturation);
}

void VibranceSaturationRecord::Load(Params& p, const SettingsGroupRO& group)
{
    p.Vibrance = group.value(QStringLiteral("Vibrance"), 0.0).toDouble();
    p.Saturation = group.value(QStringLiteral("Saturation"), 0.0).toDouble();
}

} // namespace Zenfa::Document
