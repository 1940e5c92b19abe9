#pragma once
// Threshold presets, the smallest record, as the store tests make and read them.

#include "panels/adjustments/AdjustmentPreset.h"
#include "panels/adjustments/PanelRecords.h"

namespace vftest {

inline Zenfa::Document::Presets::Preset::ptr_t threshold(int value)
{
    auto* p = new Zenfa::Document::AdjustmentPreset<Zenfa::Document::ThresholdRecord>();
    p->params.Threshold = value;
    return Zenfa::Document::Presets::Preset::ptr_t(p);
}

// The stored Threshold of a key, or -1 when the store has no such key.
inline int thresholdOf(const Zenfa::Document::Presets& store, const QString& key)
{
    const auto p = store.Find(key);
    return p ? static_cast<const Zenfa::Document::AdjustmentPreset<Zenfa::Document::ThresholdRecord>&>(*p)
                   .params.Threshold
             : -1;
}

} // namespace vftest
