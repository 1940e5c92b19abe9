#pragma once
// Photo filter: tints the image as a coloured lens filter would, with a built-in filter colour or
// one of the user's, a density, and an option to keep every pixel's luma. The pixel work is
// processPhotoFilter's.

#include "document/adjustments/ProcessingPhotoFilter.h"
#include "document/adjustments/RecordAdjustment.h"

namespace Zenfa::Document {

class Adjustment_PhotoFilter : public RecordAdjustment<Adjustment_PhotoFilter> {
    Q_OBJECT
    Q_CLASSINFO("AdjustmentName", "PhotoFilter")
    Q_CLASSINFO("AdjustmentIcon", "adjustment/PhotoFilter")
public:
    static constexpr int kTypeId = 10;
    // The settings group of Save and Load.
    static constexpr char kGroupName[] = "PhotoFilter";
    using sParams = PhotoFilterParams;

    Adjustment_PhotoFilter() : RecordAdjustment(kTypeId) {}
    Adjustment_PhotoFilter(const Adjustment_PhotoFilter& other) = default;
    ~Adjustment_PhotoFilter() override;

    Adjustment_PhotoFilter* Clone() const override;
    // Drops the profile; channels and element type stay.
    void ProcessingFormat(DataStorage::ChannelSet& channels, int& elementType,
                          Zenfa::CMM::cProfile::ptr_t& profile) const override;
    void Process(const DataStorage::PixelPlane& source, DataStorage::PixelPlane& destination,
                 const DataStorage::ChannelRegions& region, int level, DataStorage::ProgressData* progress,
                 ProcessingCaches& caches) const override;

    sParams Params;
};

} // namespace Zenfa::Document
