#pragma once
// Solid gradient map: each pixel takes the colour of a user gradient at its luminance, and on
// request the gradient's opacity there scales its alpha. The pixel work is ApplySolid's.

#include "document/Adjustment.h"
#include "document/adjustments/GradientMapSolidKernel.h"

namespace Zenfa::Document {

class Adjustment_GradientMapSolid : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "GradientMapSolid")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/GradientMapSolid")
public:
    static constexpr int kTypeId = 11;
    using sParams = GradientMapSolidParams;

    Adjustment_GradientMapSolid() : Adjustment(kTypeId) {}
    Adjustment_GradientMapSolid(const Adjustment_GradientMapSolid& other) = default;
    ~Adjustment_GradientMapSolid() override;

    Adjustment_GradientMapSolid* Clone() const override;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
    void Reset() override;
    bool IsEqual(const Adjustment& other) const override;
    // Alpha is rewritten whatever UseAlpha says.
    bool ChangesAlpha() const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    sParams Params;
};

} // namespace Zenfa::Document
