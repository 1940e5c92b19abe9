/*
 * Passes the source, the destination, the parameters and the region's colour rectangles to
 * processPhotoFilter, and replaces the output profile with an empty pointer while the channel set
 * and element type stay as given.
 */
#include "document/adjustments/Adjustment_PhotoFilter.h"

#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"

namespace Zenfa::Document {

using namespace DataStorage;

Adjustment_PhotoFilter::~Adjustment_PhotoFilter() = default;

Adjustment_PhotoFilter* Adjustment_PhotoFilter::Clone() const
{
    return new Adjustment_PhotoFilter(*this);
}

void Adjustment_PhotoFilter::ProcessingFormat(ChannelSet&, int&, Zenfa::CMM::cProfile::ptr_t& profile) const
{
    profile = Zenfa::CMM::cProfile::ptr_t();
}

void Adjustment_PhotoFilter::Process(const PixelPlane& source, PixelPlane& destination,
                                     const ChannelRegions& region, int, ProgressData* progress,
                                     ProcessingCaches&) const
{
    // The level and the caches are not passed on: Params apply alike at every level.
    processPhotoFilter(source, destination, Params, region.colour(), progress);
}

} // namespace Zenfa::Document
