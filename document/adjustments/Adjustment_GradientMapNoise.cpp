/*
 * Hands the object's own Params and just the colour part of the region to the noise kernel; no
 * pixel arithmetic happens here.
 */
#include "document/adjustments/Adjustment_GradientMapNoise.h"

#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"

namespace Zenfa::Document {

using namespace DataStorage;

Adjustment_GradientMapNoise::~Adjustment_GradientMapNoise() = default;

Adjustment_GradientMapNoise* Adjustment_GradientMapNoise::Clone() const
{
    return new Adjustment_GradientMapNoise(*this);
}

bool Adjustment_GradientMapNoise::ChangesAlpha() const
{
    return true;
}

// The level and the caches are ignored, so the kernel is called the same way at each level.
void Adjustment_GradientMapNoise::Process(const PixelPlane& source, PixelPlane& destination,
                                          const ChannelRegions& region, int, ProgressData* progress,
                                          ProcessingCaches&) const
{
    Filters::nsGradientMap::ApplyNoise(source, destination, region.colour(), progress, Params);
}

} // namespace Zenfa::Document
