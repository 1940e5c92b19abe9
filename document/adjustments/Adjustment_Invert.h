#pragma once
// The adjustment that replaces every processed value by full scale minus the value. No
// parameters and no panel; any two are equal.

#include "document/Adjustment.h"

namespace Zenfa::Document {

class Adjustment_Invert : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Invert")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Invert")
public:
    static constexpr int kTypeId = 6;

    Adjustment_Invert() : Adjustment(kTypeId) {}
    Adjustment_Invert(const Adjustment_Invert& other) = default;
    ~Adjustment_Invert() override;

    Adjustment_Invert* Clone() const override;
    // The colour channels of the region when it holds any; else its one other channel alone
    // (alpha, mask, ...); else nothing. Cancellation is seen between channels.
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;
};

} // namespace Zenfa::Document
