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

BaseEmboss::sParams::sParams(const sParams& o)
    : combiner(CopyCombiner(o.combiner)), HighlightColor(o.HighlightColor), ShadowColor(o.ShadowColor),
      HighlightOpacity(o.HighlightOpacity), ShadowOpacity(o.ShadowOpacity), Size(o.Size), Smooth(o.Smooth),
      Angle(o.Angle), Altitude(o.Altitude), Depth(o.Depth), Border(o.Border), Position(o.Position),
      Gradient(o.Gradient)
{
}

BaseEmboss::sParams& BaseEmboss::sParams::operator=(const sParams& o)
{
    if (this != &o) {
        combiner = o.combiner ? o.combiner : LayerCombinerHandle(new LayerCombiner);
        HighlightColor = o.HighlightColor;
        ShadowColor = o.ShadowColor;
        HighlightOpacity = o.HighlightOpacity;
        ShadowOpacity = o.ShadowOpacity;
        Size = o.Size;
        Smooth = o.Smooth;
        Angle = o.Angle;
        Altitude = o.Altitude;
        Depth = o.Depth;
        Border = o.Border;
        Position = o.Position;
        Gradient = o.Gradient;
    }
    return *this;
}

BaseEmboss::sParams::~sParams() = default;

bool BaseEmboss::sParams::operator==(const sParams& o) const
{
    return SameCombiner(combiner, o.combiner) && HighlightColor == o.HighlightColor &&
           ShadowColor == o.ShadowColor && HighlightOpacity == o.HighlightOpacity &&
           ShadowOpacity == o.ShadowOpacity && Size == o.Size && Smooth == o.Smooth && Angle == o.Angle &&
           Altitude == o.Altitude && Depth == o.Depth && Border == o.Border && Position == o.Position &&
           Gradient == o.Gradient;
}

BaseEmboss::BaseEmboss() = default;
BaseEmboss::BaseEmboss(const BaseEmboss& other) : LayerEffect(other), m_params(other.m_params) {}
BaseEmboss::~BaseEmboss() = default;

void BaseEmboss::SetKindDefaults(sParams&) const {}

Emboss::Emboss()
{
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
    m_params.HighlightColor.save(group, "HighlightColor");
    m_params.ShadowColor.save(group, "ShadowColor");
    group.setValue(QStringLiteral("Position"), m_params.Position);
    group.setValue(QStringLiteral("HighlightOpacity"), m_params.HighlightOpacity);
    group.setValue(QStringLiteral("ShadowOpacity"), m_params.ShadowOpacity);
    group.setValue(QStringLiteral("Size"), m_params.Size);
    group.setValue(QStringLiteral("Smooth"), m_params.Smooth);
    group.setValue(QStringLiteral("Angle"), m_params.Angle);
    group.setValue(QStringLiteral("Altitude"), m_params.Altitude);
    group.setValue(QStringLiteral("Depth"), m_params.Depth);
    group.setValue(QStringLiteral("Border"), m_params.Border);
    group.setValue(QStringLiteral("Gradient"), m_params.Gradient);
}

void BaseEmboss::Load(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QString::fromLatin1(GroupName()));
    LoadHead(group, m_params.combiner);
    m_params.HighlightColor = DataStorage::ColorExchange::load(group, "HighlightColor",
                                                               DataStorage::ColorExchange(QColor(Qt::white)));
    m_params.ShadowColor =
        DataStorage::ColorExchange::load(group, "ShadowColor", DataStorage::ColorExchange(QColor(Qt::black)));
    const auto read = [&](const char* key, int fallback) {
        return group.value(QString::fromLatin1(key), fallback).toInt();
    };
    m_params.Position = read("Position", 1);
    m_params.HighlightOpacity = read("HighlightOpacity", 100);
    m_params.ShadowOpacity = read("ShadowOpacity", 100);
    m_params.Size = read("Size", 20);
    m_params.Smooth = read("Smooth", 5);
    m_params.Angle = read("Angle", 45);
    m_params.Altitude = read("Altitude", 50);
    m_params.Depth = read("Depth", 50);
    m_params.Border = read("Border", 10);
    m_params.Gradient = read("Gradient", 15);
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
