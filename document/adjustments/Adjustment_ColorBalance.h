#pragma once
// Colour balance: shifts shadows, midtones and highlights along the cyan-red, magenta-green and
// yellow-blue axes, optionally letting only the differences between the axes act. The pixel work
// is processColorBalance's.

#include "document/adjustments/ProcessingColorBalance.h"
#include "document/adjustments/RecordAdjustment.h"

namespace Zenfa::Document {

class Adjustment_ColorBalance : public RecordAdjustment<Adjustment_ColorBalance> {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "ColorBalance")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/ColorBalance")
public:
    static constexpr int kTypeId = 5;
    // The settings group of Save and Load.
    static constexpr char kGroupName[] = "ColorBalance";
    using sParams = ColorBalanceParams;

    Adjustment_ColorBalance() : RecordAdjustment(kTypeId) {}
    Adjustment_ColorBalance(const Adjustment_ColorBalance& other) = default;
    ~Adjustment_ColorBalance() override;

    Adjustment_ColorBalance* Clone() const override;
    // Drops the profile; channels and element type stay.
    void ProcessingFormat(DataStorage::ChannelSet& channels, int& elementType,
                          Zenfa::CMM::cProfile::ptr_t& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    sParams Params;
};

} // namespace Zenfa::Document
