#pragma once
// Vibrance and saturation: replaces the HSV saturation of every pixel, lifting weakly saturated
// colours more than strong ones (vibrance) and blending two curves by a hue weight (saturation).
// Works on float RGB in "*sRGB"; the fields are percentages, not clamped (the panel offers
// -100 to 100).

#include "document/Adjustment.h"

#include <array>

namespace Zenfa::Document {

class Adjustment_VibranceSaturation : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Vibrance/Saturation")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/VibranceSaturation")
public:
    static constexpr int kTypeId = 3;

    Adjustment_VibranceSaturation() : Adjustment(kTypeId) {}
    Adjustment_VibranceSaturation(const Adjustment_VibranceSaturation& other) = default;
    ~Adjustment_VibranceSaturation() override;

    Adjustment_VibranceSaturation* Clone() const override;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
    void Reset() override;
    bool IsEqual(const Adjustment& other) const override;
    // Float; the colour part becomes RGB (alpha kept) unless it already is; "*sRGB".
    void ProcessingFormat(DataStorage::ChannelSet& channels, int& elementType,
                          Zenfa::CMM::cProfile::ptr_t& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    // The pixel step for v = Vibrance / 100 and s = Saturation / 100.
    static std::array<float, 3> pixel(float r, float g, float b, float v, float s);
    // The hue weight of hh = hue / 6 between the levels P and Q.
    static float hueWeight(float hh, float P, float Q);

    double Vibrance = 0.0;
    double Saturation = 0.0;
};

} // namespace Zenfa::Document
