/*
 * Provides the shared base of the layer effects: the disabled flag, helpers for the combiner each
 * kind owns, neutral defaults for drawing and bounds, and the lookup of property panels. Panel
 * makers are kept in one process-wide table keyed by class, which registration fills and CreateUI
 * reads.
 */
#include "document/LayerEffect.h"

#include "frame/SettingsGroup.h"
#include "frame/TypeMakers.h"

#include <typeinfo>

namespace Zenfa::Document {

namespace {

// A local static is built on first use, so a maker can be registered even while other static
// objects are still being initialised.
Zenfa::TypeMakers<EffectPanelMaker>& effectPanelMakers()
{
    static Zenfa::TypeMakers<EffectPanelMaker> makers;
    return makers;
}

} // namespace

void SetEffectPanelMaker(std::type_index kind, EffectPanelMaker maker)
{
    effectPanelMakers().set(kind, maker);
}

BaseAutomationUI* LayerEffect::CreateUI(const EffectLocation& location) const
{
    // typeid of the dereferenced object yields its dynamic class, so the maker must be registered
    // under the concrete kind, not under LayerEffect.
    const EffectPanelMaker maker = effectPanelMakers().find(typeid(*this));
    return maker ? maker(*this, location) : nullptr;
}

LayerEffect::LayerEffect() = default;
LayerEffect::LayerEffect(const LayerEffect& other) : Scriptable(other), m_disabled(other.m_disabled) {}
LayerEffect::~LayerEffect() = default;

void LayerEffect::Save(SettingsGroupRW& group) const
{
    group.setValue(QStringLiteral("Disabled"), m_disabled);
}

void LayerEffect::Load(const SettingsGroupRO& group)
{
    m_disabled = group.value(QStringLiteral("Disabled"), false).toBool();
}

LayerCombinerHandle LayerEffect::CopyCombiner(const LayerCombinerHandle& source)
{
    return source ? LayerCombinerHandle(new LayerCombiner(*source)) : LayerCombinerHandle();
}

bool LayerEffect::SameCombiner(const LayerCombinerHandle& a, const LayerCombinerHandle& b)
{
    // One empty handle against a filled one counts as different.
    return a && b ? a->IsEqual(*b) : !a && !b;
}

void LayerEffect::SaveHead(SettingsGroupRW& group, const LayerCombinerHandle& combiner) const
{
    // The qualified name bypasses virtual dispatch. A kind's own Save may call SaveHead, and a
    // plain Save(group) would then call itself without end.
    LayerEffect::Save(group);
    if (combiner)
        combiner->Save(group);
}

void LayerEffect::LoadHead(const SettingsGroupRO& group, LayerCombinerHandle& combiner)
{
    LayerEffect::Load(group);
    // Gives the load an object to fill. A combiner already there is changed in place, so everyone
    // holding that handle sees the loaded values.
    if (!combiner)
        combiner = new LayerCombiner;
    combiner->Load(group);
}

bool LayerEffect::IsEqual(const LayerEffect&) const
{
    return true;
}

bool LayerEffect::IsStroke() const
{
    return false;
}

void LayerEffect::ExpandDirtyRegion(const IRect&, DataStorage::ChannelSet, DataStorage::ChannelRegions&) const
{
}

IRect LayerEffect::EffectBounds(const IRect& rect, float) const
{
    return rect;
}

void LayerEffect::Render(const DataStorage::ChannelRegions&, const DataStorage::DataChannel&,
                         DataStorage::PixelPlane&, IRect&, const RenderStopFlag*, float,
                         DataStorage::tBufferMgr<DataStorage::PixelPlane>&) const
{
}

} // namespace Zenfa::Document
