#include "document/LayerEffect.h"

namespace Zenfa::Document {

LayerEffect::LayerEffect() = default;
LayerEffect::LayerEffect(const LayerEffect& other)
    : Scriptable(other), m_combiner(other.m_combiner), m_disabled(other.m_disabled)
{
}
LayerEffect::~LayerEffect() = default;

int LayerEffect::EffectType() const
{
    return 0;
}

bool LayerEffect::IsEqual(const LayerEffect& other) const
{
    return &other == this;
}

bool LayerEffect::IsStroke() const
{
    return false;
}

void LayerEffect::InfluenceRegion(const IRect&, DataStorage::ChannelSet, DataStorage::ChannelRegions&) const {}

IRect LayerEffect::EffectBounds(const IRect& rect, float) const
{
    return rect;
}

void LayerEffect::Render(float, const DataStorage::ChannelRegions&, const DataStorage::DataChannel&,
                         DataStorage::PixelPlane&, IRect&, const std::uint8_t&,
                         DataStorage::tBufferMgr<DataStorage::PixelPlane>&) const
{
}

} // namespace Zenfa::Document
