#pragma once
// Brightness and contrast: contrast stretches or flattens the colour values about mid-scale, then
// brightness multiplies them. The stored values are not limited; the panel offers -200 to 200.

#include "document/Adjustment.h"

namespace Zenfa::Document {

class Adjustment_BrightnessContrast : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Brightness/Contrast")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/BrightnessContrast")
public:
    static constexpr int kTypeId = 2;

    struct sParams {
        double Brightness = 0.0;
        double Contrast = 0.0;
        // The keys "Brightness" and "Contrast" of the group itself; missing keys read as 0.
        void Save(SettingsGroupRW& group) const;
        void Load(const SettingsGroupRO& group);
    };

    Adjustment_BrightnessContrast() : Adjustment(kTypeId) {}
    Adjustment_BrightnessContrast(const Adjustment_BrightnessContrast& other) = default;
    ~Adjustment_BrightnessContrast() override;

    Adjustment_BrightnessContrast* Clone() const override;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
    void Reset() override;
    bool IsEqual(const Adjustment& other) const override;
    // One channel keeps its profile; more channels drop it.
    void ProcessingFormat(DataStorage::ChannelSet& channels, int& elementType,
                          Zenfa::CMM::cProfile::ptr_t& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    // The kernel's gain and offset for an element type (offset in its scale); cmyk mirrors the
    // offset so that inks change as the tone of RGB values would.
    static void gainAndOffset(const sParams& params, int elementType, bool cmyk, float& gain, float& offset);

    sParams Params;
};

} // namespace Zenfa::Document
