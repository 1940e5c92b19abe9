#pragma once
// Threshold: a pixel becomes full scale when its brightness lies above a level, else 0. RGB
// planes threshold the BT.601 luma into all three channels, Lab planes threshold L and set a and
// b neutral, other planes work channel by channel. The panel offers 0 to 100 percent.

#include "document/Adjustment.h"

namespace Zenfa::Document {

class Adjustment_Threshold : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Threshold")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Threshold")
public:
    static constexpr int kTypeId = 7;

    struct sParams {
        std::int32_t Threshold = 50;
        // The key "Threshold" of the group itself; missing reads as 50.
        void Save(SettingsGroupRW& group) const;
        void Load(const SettingsGroupRO& group);
    };

    Adjustment_Threshold() : Adjustment(kTypeId) {}
    Adjustment_Threshold(const Adjustment_Threshold& other) = default;
    ~Adjustment_Threshold() override;

    Adjustment_Threshold* Clone() const override;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
    void Reset() override;
    bool IsEqual(const Adjustment& other) const override;
    // CMYK becomes RGB (alpha kept) in "*sRGB"; one channel drops its profile; anything else
    // keeps its channels in "*sRGB".
    void ProcessingFormat(DataStorage::ChannelSet& channels, int& elementType,
                          Zenfa::CMM::cProfile::ptr_t& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    // The level of an element type code (8 and 16 bits: truncated like the processor's
    // conversion).
    static double levelFor(std::int32_t threshold, int elementType);

    sParams Params;
};

} // namespace Zenfa::Document
