/*
 * Stores one colour and fills with it the part of the changed region that lies inside the request.
 * Render uses neither the source coverage nor the scale, and leaves the request as it came,
 * because a flat fill needs no neighbouring pixels. The fill covers whole rectangles and takes no
 * account of the layer's shape.
 */
#include "document/effects/ColorOverlay.h"

#include "document/effects/EffectRegions.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"

#include <QColor>

#include <algorithm>
#include <vector>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {
// Every channel id from 1 to 30: colour, alpha, mask, selection and extra alike.
constexpr DataStorage::ChannelSet kEveryChannel = 0x7FFFFFFE;
} // namespace

ColorOverlay::sParams::sParams() : combiner(new LayerCombiner), OverlayColor(QColor(Qt::red)) {}

ColorOverlay::ColorOverlay() = default;
ColorOverlay::ColorOverlay(const ColorOverlay& other) : LayerEffect(other), m_params(other.m_params) {}
ColorOverlay::~ColorOverlay() = default;

ColorOverlay* ColorOverlay::Clone() const
{
    return new ColorOverlay(*this);
}

void ColorOverlay::Save(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("ColorOverlay"));
    SaveHead(group, m_params.combiner);
    saveEffectFields(group, m_params);
}

void ColorOverlay::Load(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("ColorOverlay"));
    LoadHead(group, m_params.combiner);
    loadEffectFields(group, m_params);
}

bool ColorOverlay::IsEqual(const LayerEffect& other) const
{
    const auto* o = qobject_cast<const ColorOverlay*>(&other);
    // The cast gives null for another effect type, so the comparison stops before o is read.
    return o && LayerEffect::IsEqual(other) && m_params == o->m_params;
}

void ColorOverlay::Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel&,
                          DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag*, float,
                          DataStorage::tBufferMgr<DataStorage::PixelPlane>&) const
{
    if (region.set() == 0 || request.isEmpty())
        return;
    const RectList c = clipRegion(region.UnitedRectList(), request);
    if (c.isEmpty())
        return;
    // The colour is converted once, to the target's own pixel layout and profile, and the same
    // bytes then serve every rectangle.
    const DataStorage::PixelFormat format = target.pixelFormat(kEveryChannel);
    // At least one byte is kept, so that data() points at real storage even for a format of size
    // zero.
    std::vector<unsigned char> pixel(std::max<std::uint32_t>(format.pixelSize(), 1u));
    m_params.OverlayColor.toPixel(format, target.profile(), pixel.data());
    DataStorage::fillRects(target, c, pixel.data(), format);
}

} // namespace Zenfa::Document
