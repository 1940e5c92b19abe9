/*
 * Binds the solid gradient kernel to the adjustment interface: saving, loading, resetting and
 * comparing all defer to Params, and Process hands it to ApplySolid with the colour region.
 */
#include "document/adjustments/Adjustment_GradientMapSolid.h"

#include "pixels/ChannelRegions.h"

namespace Zenfa::Document {

using namespace DataStorage;

Adjustment_GradientMapSolid::~Adjustment_GradientMapSolid() = default;

Adjustment_GradientMapSolid* Adjustment_GradientMapSolid::Clone() const
{
    return new Adjustment_GradientMapSolid(*this);
}

void Adjustment_GradientMapSolid::Save(SettingsGroupRW& group) const
{
    // Params writes straight into the caller's group, with no subgroup opened here.
    Params.Save(group);
}

void Adjustment_GradientMapSolid::Load(const SettingsGroupRO& group)
{
    Params.Load(group);
}

void Adjustment_GradientMapSolid::Reset()
{
    Params = sParams();
}

bool Adjustment_GradientMapSolid::IsEqual(const Adjustment& other) const
{
    // Another type of adjustment casts to null and so compares unequal.
    const auto* o = dynamic_cast<const Adjustment_GradientMapSolid*>(&other);
    return o && o->Params == Params;
}

bool Adjustment_GradientMapSolid::ChangesAlpha() const
{
    return true;
}

void Adjustment_GradientMapSolid::Process(const PixelPlane& source, PixelPlane& destination,
                                          const ChannelRegions& region, int, ProgressData* progress,
                                          ProcessingCaches&) const
{
    Filters::nsGradientMap::ApplySolid(source, destination, region.colour(), Params, progress);
}

} // namespace Zenfa::Document
