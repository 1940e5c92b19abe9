#pragma once
// Photo filter: tints the image as a coloured lens filter would, with a built-in filter colour or
// one of the user's, a density, and an option to keep every pixel's luma. The pixel work is
// processPhotoFilter's.

#include "document/Adjustment.h"
#include "document/adjustments/ProcessingPhotoFilter.h"

namespace Zenfa::Document {

class Adjustment_PhotoFilter : public Adjustment {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "PhotoFilter")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/PhotoFilter")
public:
    static constexpr int kTypeId = 10;
    using sParams = PhotoFilterParams;

    Adjustment_PhotoFilter() : Adjustment(kTypeId) {}
    Adjustment_PhotoFilter(const Adjustment_PhotoFilter& other) = default;
    ~Adjustment_PhotoFilter() override;

    Adjustment_PhotoFilter* Clone() const override;
    // The group "PhotoFilter".
    void Save(SettingsGroupRW& group) const override;
    void Load(const SettingsGroupRO& group) override;
    void Reset() override;
    bool IsEqual(const Adjustment& other) const override;
    // Drops the profile; channels and element type stay.
    void ProcessingFormat(DataStorage::ChannelSet& channels, int& elementType,
                          Zenfa::CMM::cProfile::ptr_t& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    sParams Params;
};

} // namespace Zenfa::Document
