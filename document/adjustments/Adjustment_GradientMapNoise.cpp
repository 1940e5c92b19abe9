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

void Adjustment_GradientMapNoise::Save(SettingsGroupRW& group) const
{
    SettingsGroupRW own(group, QStringLiteral("GradientMapNoise"));
    Params.Save(own);
}

void Adjustment_GradientMapNoise::Load(const SettingsGroupRO& group)
{
    const SettingsGroupRO own(group, QStringLiteral("GradientMapNoise"));
    Params.Load(own);
}

void Adjustment_GradientMapNoise::Reset()
{
    Params = sParams();
}

bool Adjustment_GradientMapNoise::IsEqual(const Adjustment& other) const
{
    const auto* o = dynamic_cast<const Adjustment_GradientMapNoise*>(&other);
    return o && o->Params == Params;
}

bool Adjustment_GradientMapNoise::ChangesAlpha() const
{
    return true;
}

void Adjustment_GradientMapNoise::Process(const PixelPlane& source, PixelPlane& destination,
                                          const ChannelRegions& region, int, ProgressData* progress,
                                          ProcessingCaches&) const
{
    Filters::nsGradientMap::ApplyNoise(source, destination, region.colour(), progress, Params);
}

} // namespace Zenfa::Document
