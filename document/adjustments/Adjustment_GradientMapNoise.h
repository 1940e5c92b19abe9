#pragma once
// Noise gradient map: each pixel takes the colour of a seeded noise gradient at its luminance,
// optionally dithered, and on request a noise alpha curve scales its alpha. The pixel work is
// ApplyNoise's.

#include "document/adjustments/GradientMapNoiseKernel.h"
#include "document/adjustments/RecordAdjustment.h"

namespace Zenfa::Document {

class Adjustment_GradientMapNoise : public RecordAdjustment<Adjustment_GradientMapNoise> {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "GradientMapNoise")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/GradientMapNoise")
public:
    static constexpr int kTypeId = 12;
    // The settings group of Save and Load.
    static constexpr char kGroupName[] = "GradientMapNoise";
    using sParams = GradientMapNoiseParams;

    Adjustment_GradientMapNoise() : RecordAdjustment(kTypeId) {}
    Adjustment_GradientMapNoise(const Adjustment_GradientMapNoise& other) = default;
    ~Adjustment_GradientMapNoise() override;

    Adjustment_GradientMapNoise* Clone() const override;
    // Alpha is rewritten whatever UseTransparency says.
    bool ChangesAlpha() const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    sParams Params;
};

} // namespace Zenfa::Document
