#pragma once
// Noise gradient map: each pixel takes the colour of a seeded noise gradient at its luminance,
// optionally dithered, and on request a noise alpha curve scales its alpha. The pixel work is
// ApplyNoise's.

#include "document/Adjustment.h"
#include "document/adjustments/GradientMapNoiseKernel.h"

namespace Zenfa::Document {

class Adjustment_GradientMapNoise : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "GradientMapNoise")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/GradientMapNoise")
public:
    static constexpr int kTypeId = 12;
    using sParams = GradientMapNoiseParams;

    Adjustment_GradientMapNoise() : Adjustment(kTypeId) {}
    Adjustment_GradientMapNoise(const Adjustment_GradientMapNoise& other) = default;
    ~Adjustment_GradientMapNoise() override;

    Adjustment_GradientMapNoise* Clone() const override;
    // The group "GradientMapNoise".
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
    void Reset() override;
    bool IsEqual(const Adjustment& other) const override;
    // Alpha is rewritten whatever UseTransparency says.
    bool ChangesAlpha() const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    sParams Params;
};

} // namespace Zenfa::Document
