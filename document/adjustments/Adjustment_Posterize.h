#pragma once
// Posterize: every colour channel is quantised to multiples of a step, then smoothed by passes
// that give a pixel the value two opposite neighbours share. A stored Sample below 1 processes as
// 1 and a Simple above 8 as 8; the panel offers 1 to 255 for Sample and 0 to 8 for Simple.

#include "document/Adjustment.h"
#include "frame/Rect.h"
#include "pixels/DataChannel.h"

namespace Zenfa::Document {

class Adjustment_Posterize : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "Posterize")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/Posterize")
public:
    static constexpr int kTypeId = 8;
    static constexpr int kMaxPasses = 8;

    struct sParams {
        std::int32_t Sample = 32;
        std::int32_t Simple = 2;
        // The keys "Sample" and "Simple" of the group itself; missing keys read as 32 and 2.
        void Save(SettingsGroupRW& group) const;
        void Load(const SettingsGroupRO& group);
    };

    Adjustment_Posterize() : Adjustment(kTypeId) {}
    Adjustment_Posterize(const Adjustment_Posterize& other) = default;
    ~Adjustment_Posterize() override;

    Adjustment_Posterize* Clone() const override;
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
    void Reset() override;
    bool IsEqual(const Adjustment& other) const override;
    // One channel stays as it is; anything else becomes RGB (alpha kept) in "*sRGB".
    void ProcessingFormat(DataStorage::ChannelSet& channels, int& elementType,
                          Zenfa::CMM::cProfile::ptr_t& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    // One smoothing pass over rect (grown by one pixel and clipped to the channel; its outer
    // ring is never written), in place, one progress step per tile; false when cancelled.
    static bool smoothPass(DataStorage::DataChannel& channel, const Zenfa::IRect& rect,
                           DataStorage::ProgressData* progress);

    sParams Params;
};

} // namespace Zenfa::Document
