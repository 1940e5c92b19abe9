#pragma once
// A small effect for the tests of the effect base and the render graph: it paints one colour,
// at full coverage, over the dirty part of the request rectangle grown by a margin, and counts
// its renders. With the stroke flag it stands in for the colour stroke (placement 1): it then
// paints the margin around the request only, as a ring, and grows the request by it.

#include "document/LayerEffect.h"
#include "frame/RectList.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace fxtest {

using namespace Zenfa;
using namespace Zenfa::Document;

class PaintEffect : public LayerEffect {
public:
    PaintEffect(int placement, int type, std::array<std::uint8_t, 3> rgb, int margin = 0, bool stroke = false)
        : m_placement(placement), m_type(type), m_rgb(rgb), m_margin(margin), m_stroke(stroke),
          m_combiner(new LayerCombiner)
    {
    }
    PaintEffect(const PaintEffect& o)
        : LayerEffect(o), m_placement(o.m_placement), m_type(o.m_type), m_rgb(o.m_rgb), m_margin(o.m_margin),
          m_stroke(o.m_stroke), m_combiner(new LayerCombiner(*o.m_combiner))
    {
    }
    PaintEffect* Clone() const override { return new PaintEffect(*this); }
    void Save(SettingsGroupRW& parent) const override
    {
        SettingsGroupRW group(parent, QStringLiteral("PaintEffect"));
        LayerEffect::Save(group);
        m_combiner->Save(group);
    }
    void Load(const SettingsGroupRO& parent) override
    {
        const SettingsGroupRO group(parent, QStringLiteral("PaintEffect"));
        LayerEffect::Load(group);
        m_combiner->Load(group);
    }
    int Placement() const override { return m_placement; }
    bool IsEqual(const LayerEffect& other) const override
    {
        const auto* o = dynamic_cast<const PaintEffect*>(&other);
        return o && LayerEffect::IsEqual(other) && o->m_combiner->IsEqual(*m_combiner) && o->m_rgb == m_rgb &&
               o->m_margin == m_margin && o->m_stroke == m_stroke;
    }
    void Scale(float) override {}
    bool IsStroke() const override { return m_stroke; }
    IRect EffectBounds(const IRect& r, float) const override
    {
        return {r.left - m_margin, r.top - m_margin, r.right + m_margin, r.bottom + m_margin};
    }
    void Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel, float,
                DataStorage::tBufferMgr<DataStorage::PixelPlane>&) const override
    {
        renders.fetch_add(1);
        sourceTag = source.tag();
        if (region.set() == 0 || request.isEmpty() || renderStopped(cancel))
            return;
        RectList area = region.UnitedRectList();
        const IRect reach = EffectBounds(request, 1.0f);
        area.clipTo(reach);
        if (m_stroke) {
            // A stroke reaches past the layer: the request grows by its reach.
            area.subtract(request);
            request = reach;
        }
        const std::uint8_t px[4] = {m_rgb[0], m_rgb[1], m_rgb[2], 255};
        DataStorage::fillRects(target, area, px, DataStorage::PixelFormat(0x201C, DataStorage::TypeU8));
    }
    LayerCombinerHandle Combiner() const override { return m_combiner; }
    LayerCombinerHandle& CombinerRef() override { return m_combiner; }
    int EffectType() const override { return m_type; }

    mutable std::atomic<int> renders{0};
    mutable std::int32_t sourceTag = 0;

private:
    int m_placement, m_type;
    std::array<std::uint8_t, 3> m_rgb;
    int m_margin;
    bool m_stroke;
    LayerCombinerHandle m_combiner;
};

} // namespace fxtest
