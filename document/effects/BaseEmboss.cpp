/*
 * Keeps the record shared by the emboss effects: its defaults, storage, comparison and scaling,
 * and the arithmetic that says how far a change spreads. Save and Load work in a group named by
 * the derived class, the head with the combiner first and then the listed fields. Reach is the
 * single measure of spread: ExpandDirtyRegion gives it the stored sizes, EffectBounds the sizes
 * that SizesAt derives for a scale.
 */
#include "document/effects/BaseEmboss.h"

#include "document/effects/EffectRegions.h"
#include "document/effects/EffectScaling.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"

#include <QColor>

#include <algorithm>

namespace Zenfa::Document {

BaseEmboss::sParams::sParams()
    : combiner(new LayerCombiner), HighlightColor(QColor(Qt::white)), ShadowColor(QColor(Qt::black))
{
}

LayerCombinerHandle BaseEmboss::SharedOnAssign::assign(const LayerCombinerHandle& source)
{
    return source ? source : LayerCombinerHandle(new LayerCombiner);
}

BaseEmboss::BaseEmboss() = default;
BaseEmboss::BaseEmboss(const BaseEmboss& other) : LayerEffect(other), m_params(other.m_params) {}
BaseEmboss::~BaseEmboss() = default;

void BaseEmboss::SetKindDefaults(sParams&) const {}

Emboss::Emboss()
{
    // The call is virtual but reaches Emboss's own override, since the base part is already built
    // here; made from the BaseEmboss constructor it would run the empty version.
    SetKindDefaults(m_params);
}

Bevel::Bevel()
{
    SetKindDefaults(m_params);
}

Scarf::Scarf()
{
    SetKindDefaults(m_params);
}

void BaseEmboss::Save(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QString::fromLatin1(GroupName()));
    SaveHead(group, m_params.combiner);
    saveEffectFields(group, m_params);
}

void BaseEmboss::Load(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QString::fromLatin1(GroupName()));
    LoadHead(group, m_params.combiner);
    loadEffectFields(group, m_params);
}

bool BaseEmboss::IsEqual(const LayerEffect& other) const
{
    const auto* o = qobject_cast<const BaseEmboss*>(&other);
    return o && LayerEffect::IsEqual(other) && m_params == o->m_params;
}

void BaseEmboss::Scale(float factor)
{
    m_params.Size = scaledEdgeSize(m_params.Size, factor);
    m_params.Smooth = scaledEdgeSmooth(m_params.Smooth, factor);
}

std::int32_t BaseEmboss::Reach(std::int32_t size, std::int32_t smooth)
{
    const std::int64_t c = std::clamp(smooth, 2, 15);
    // Summed in 64 bits, so large stored values cannot overflow before saturation. The defaults 20
    // and 5 give 20 + 5 + 5 + 1 = 31; with Smooth 0 the clamp still adds 2, giving 23.
    return saturatedInt(std::int64_t(size) + smooth + c + 1);
}

void BaseEmboss::SizesAt(const sParams& p, float scale, std::int32_t& size, std::int32_t& smooth)
{
    if (scale == 1.0f) {
        size = p.Size;
        smooth = p.Smooth;
    } else {
        size = scaledEdgeSize(p.Size, scale);
        smooth = scaledEdgeSmooth(p.Smooth, scale);
    }
}

void BaseEmboss::ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                                   DataStorage::ChannelRegions& regions) const
{
    const std::int32_t reach = Reach(m_params.Size, m_params.Smooth);
    regions.add(mask, clipRegion(growRegion(regions.UnitedRectList(), reach, reach), whole));
}

IRect BaseEmboss::EffectBounds(const IRect& rect, float scale) const
{
    const sParams copy = m_params;
    std::int32_t size = 0, smooth = 0;
    SizesAt(copy, scale, size, smooth);
    const std::int32_t reach = Reach(size, smooth);
    return grownRect(rect, reach, reach);
}

} // namespace Zenfa::Document
