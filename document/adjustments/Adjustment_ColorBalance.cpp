/*
 * Hands the region's colour part and Params to processColorBalance and keeps no pixel logic here;
 * the level and the caches go unused.
 */
#include "document/adjustments/Adjustment_ColorBalance.h"

#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"

namespace Zenfa::Document {

using namespace DataStorage;

Adjustment_ColorBalance::~Adjustment_ColorBalance() = default;

Adjustment_ColorBalance* Adjustment_ColorBalance::Clone() const
{
    return new Adjustment_ColorBalance(*this);
}

void Adjustment_ColorBalance::ProcessingFormat(ChannelSet&, int&, Zenfa::CMM::cProfile::ptr_t& profile) const
{
    // An empty pointer stands for no profile; the channel set and element type parameters are
    // unnamed because they stay as passed.
    profile = Zenfa::CMM::cProfile::ptr_t();
}

void Adjustment_ColorBalance::Process(const PixelPlane& source, PixelPlane& destination,
                                      const ChannelRegions& region, int, ProgressData* progress,
                                      ProcessingCaches&) const
{
    processColorBalance(source, destination, region.colour(), progress, Params);
}

} // namespace Zenfa::Document
