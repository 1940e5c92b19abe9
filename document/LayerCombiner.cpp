#include "document/LayerCombiner.h"

#include "frame/SettingsGroup.h"
#include "pixels/PixelPlane.h"

#include <cmath>
#include <cstdint>
#include <typeinfo>

namespace Zenfa::Document {

LayerCombiner::LayerCombiner() = default;

LayerCombiner::LayerCombiner(const LayerCombiner& other)
    : Scriptable(other), m_opacity(other.m_opacity), m_mode(other.m_mode), m_function(other.m_function)
{
}

LayerCombiner::~LayerCombiner() = default;

LayerCombiner* LayerCombiner::Clone() const
{
    return new LayerCombiner(*this);
}

BaseAutomationUI* LayerCombiner::CreateUI(Scriptable* owner) const
{
    return MakePanel(typeid(LayerCombiner), *this, owner);
}

void LayerCombiner::Save(SettingsGroupRW& group) const
{
    SettingsGroupRW combiner(group, QStringLiteral("Combiner"));
    combiner.setValue(QStringLiteral("Mode"), BlendModeName(m_mode));
    combiner.setValue(QStringLiteral("OpacityCoeff"), QVariant(m_opacity));
}

void LayerCombiner::Load(const SettingsGroupRO& group)
{
    const SettingsGroupRO combiner(group, QStringLiteral("Combiner"));
    const int code =
        BlendModeFromName(combiner.value(QStringLiteral("Mode"), QStringLiteral("Normal")).toString());
    if (code != m_mode) {
        m_mode = code;
        m_function = CombineFunctionForMode(code);
    }
    // Kept unclamped, as stored; a value that is not a finite float would reach the operators as
    // a non-finite opacity, so it loads as the default.
    const float opacity = float(combiner.value(QStringLiteral("OpacityCoeff"), QVariant(1.0)).toDouble());
    m_opacity = std::isfinite(opacity) ? opacity : 1.0f;
}

void LayerCombiner::Combine(DataStorage::PixelPlane& target, const RectList& rects,
                            DataStorage::ChannelSet channels, const DataStorage::PixelPlane& layer,
                            const DataStorage::DataChannel& layerAlpha, IPoint layerOffset,
                            bool alphaFollowsLayer,
                            DataStorage::tBufferMgr<DataStorage::PixelPlane>* buffers) const
{
    if (!m_function)
        return;
    // Taken before anything is written: the colour formulas need the alpha as it was.
    const DataStorage::DataChannel* backdropAlpha = target.channel(DataStorage::ChannelAlpha);
    // Every mode's colour formula reads the backdrop alpha: a target without one combines nothing.
    if (!backdropAlpha)
        return;
    const IPoint alphaOffset = alphaFollowsLayer ? layerOffset : IPoint(0, 0);
    m_function(target, rects, channels, target, backdropAlpha, layer, layerAlpha, layerOffset, alphaOffset,
               m_opacity, buffers);
}

void LayerCombiner::SetMode(int code)
{
    if (code == m_mode)
        return;
    m_mode = code;
    m_function = CombineFunctionForMode(code);
}

void LayerCombiner::SetOpacityCoeff(float value)
{
    m_opacity = value < 0.0f ? 0.0f : value > 1.0f ? 1.0f : value;
}

bool LayerCombiner::IsEqual(const LayerCombiner& other) const
{
    return m_mode == other.m_mode && m_opacity == other.m_opacity;
}

} // namespace Zenfa::Document
