/*
 * Turns a layer's coverage into a shadow: each method first gets an offset p from the angle and
 * distance, then moves and grows its region by p and the blur size. Render blurs the coverage at
 * its unmoved place, paints it shifted by p and clears the alpha around it. Dirty regions use the
 * stored sizes, while bounds and rendering use sizes derived for the given scale.
 */
#include "document/effects/DropShadow.h"

#include "document/effects/CoverageGlow.h"
#include "document/effects/EffectRegions.h"
#include "document/effects/EffectScaling.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include <QColor>

namespace Zenfa::Document {

namespace {

void sizesAt(const DropShadow::Params& p, float scale, std::int32_t& d, std::int32_t& s)
{
    shadowSizesAt(p.Distance, p.Size, scale, d, s);
}

} // namespace

DropShadow::Params::Params() : combiner(new LayerCombiner), OverlayColor(DataStorage::ColorExchange::KindRGB)
{
}

DropShadow::DropShadow() = default;
// Copying the record also makes a new combiner, so a clone can be edited without changing its
// source.
DropShadow::DropShadow(const DropShadow& other) : LayerEffect(other), m_params(other.m_params) {}
DropShadow::~DropShadow() = default;

DropShadow* DropShadow::Clone() const
{
    return new DropShadow(*this);
}

void DropShadow::Save(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("DropShadow"));
    SaveHead(group, m_params.combiner);
    saveEffectFields(group, m_params);
}

void DropShadow::Load(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("DropShadow"));
    LoadHead(group, m_params.combiner);
    loadEffectFields(group, m_params);
}

bool DropShadow::IsEqual(const LayerEffect& other) const
{
    const auto* o = qobject_cast<const DropShadow*>(&other);
    return o && LayerEffect::IsEqual(other) && m_params == o->m_params;
}

// Changes the stored lengths for good, unlike sizesAt. Angle and Spread do not depend on
// resolution and stay.
void DropShadow::Scale(float factor)
{
    m_params.Distance = scaledShadowSize(m_params.Distance, factor);
    m_params.Size = scaledShadowSize(m_params.Size, factor);
}

void DropShadow::ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                                   DataStorage::ChannelRegions& regions) const
{
    // With p.x = 7 and Size = 5, dirty columns 0 to 10 add columns 2 to 22.
    const IPoint p = shadowOffset(m_params.Angle, m_params.Distance);
    const RectList x = clipRegion(
        growRegion(offsetRegion(regions.UnitedRectList(), p), m_params.Size, m_params.Size), whole);
    regions.add(mask, x);
}

IRect DropShadow::EffectBounds(const IRect& rect, float scale) const
{
    const Params copy = m_params;
    std::int32_t d = 0, s = 0;
    sizesAt(copy, scale, d, s);
    const IPoint p = shadowOffset(copy.Angle, d);
    // Moves by -p, against the shift in Render, so the result spans the coverage that a shadow
    // inside rect is taken from.
    return grownRect(movedRect(rect, -std::int64_t(p.x), -std::int64_t(p.y)), s, s);
}

void DropShadow::Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                        DataStorage::PixelPlane& target, IRect& content, const RenderStopFlag* cancel,
                        float scale, DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const
{
    const Params copy = m_params;
    std::int32_t d = 0, s = 0;
    sizesAt(copy, scale, d, s);
    const IPoint p = shadowOffset(copy.Angle, d);
    const IRect extent = source.rect();

    IRect reach = grownRect(movedRect(content, p.x, p.y), s, s);
    if (!reach.isEmpty())
        reach = reach.intersected(extent);
    if (!reach.isEmpty())
        content = content.isEmpty() ? reach : content.united(reach);
    // The content rectangle is already widened here, so a call with no channels still reports the
    // reach.
    if (region.set() == 0)
        return;

    const RectList l0 = region.UnitedRectList();
    const RectList r1 = clipRegion(growRegion(offsetRegion(l0, p), s, s), content);
    if (!r1.isEmpty()) {
        // The region goes back by p to where the coverage lies, and paintCoverage moves it forward
        // again. Spread is a percentage: 25 gives 0.25.
        const GlowCoverage cover = blurCoverage(source, offsetRegion(r1, negatedPoint(p)), s,
                                                float(copy.Spread) * 0.01f, false, cancel, buffers);
        if (!paintCoverage(target, copy.OverlayColor, r1, cover, p, cancel))
            return;
    }
    RectList cleared;
    // A full render clears the whole extent. With p.x = 10 and s = 0, the moved region would start
    // at column 10 and leave old alpha in columns 0 to 9.
    if (l0.size() == 1 && l0.boundingRect() == extent)
        cleared = l0;
    else
        cleared = clipRegion(growRegion(offsetRegion(l0, p), s, s), extent);
    // The painted part is taken out, since clearing it would wipe the alpha just written.
    clearAlpha(target, r1.isEmpty() ? cleared : subtractRegions(cleared, r1));
}

} // namespace Zenfa::Document
