/*
 * Turns a layer's coverage into a coloured shadow and reports how far that shadow reaches. The
 * geometry rests on one offset from shadowOffset: ExpandDirtyRegion follows changed pixels forward
 * to where their shadow lands, EffectBounds goes back to the coverage that is read, and Render
 * does both. Render gathers coverage in a float scratch channel, blurs and chokes it there, and
 * writes the target only in its last steps. Saving, loading, comparing and copying work on the one
 * m_params record.
 */
#include "document/effects/InnerShadow.h"

#include "document/effects/ChokeCurve.h"
#include "document/effects/EffectRegions.h"
#include "document/effects/EffectScaling.h"
#include "document/effects/EffectStop.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/GaussianBlurChannel.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"
#include "pixels/tBufferMgr.h"

#include <QColor>

#include <algorithm>
#include <vector>

#include "pixels/FloatOrder.h"

namespace Zenfa::Document {

namespace {

constexpr DataStorage::ChannelSet kAlphaBit = DataStorage::channelBit(DataStorage::ChannelAlpha);
// Bits 1 to 12 are set. Bits 0 and 13 stay clear, so a colour fill with this set leaves alpha (13)
// to its own write in Render.
constexpr DataStorage::ChannelSet kColourChannels = 0x1FFE;

RectList listOf(const IRect& r)
{
    RectList l;
    l.unite(r);
    return l;
}

// The distance and size in use at the scale: as stored at exactly 1.0 (NaN counts as other).
void sizesAt(const InnerShadow::sParams& p, float scale, std::int32_t& d, std::int32_t& s)
{
    shadowSizesAt(p.Distance, p.Size, scale, d, s);
}

} // namespace

InnerShadow::sParams::sParams()
    : combiner(new LayerCombiner), OverlayColor(DataStorage::ColorExchange::KindRGB)
{
}

InnerShadow::InnerShadow() = default;
InnerShadow::InnerShadow(const InnerShadow& other) : LayerEffect(other), m_params(other.m_params) {}
InnerShadow::~InnerShadow() = default;

InnerShadow* InnerShadow::Clone() const
{
    return new InnerShadow(*this);
}

void InnerShadow::Save(SettingsGroupRW& parent) const
{
    // The group name must stay the same as in Load, or stored settings are no longer found.
    SettingsGroupRW group(parent, QStringLiteral("InnerShadow"));
    SaveHead(group, m_params.combiner);
    saveEffectFields(group, m_params);
}

void InnerShadow::Load(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("InnerShadow"));
    LoadHead(group, m_params.combiner);
    loadEffectFields(group, m_params);
}

bool InnerShadow::IsEqual(const LayerEffect& other) const
{
    const auto* o = qobject_cast<const InnerShadow*>(&other);
    return o && LayerEffect::IsEqual(other) && m_params == o->m_params;
}

void InnerShadow::Scale(float factor)
{
    // Angle and Choke are not lengths and stay as they are. A factor of 0.25 takes a Distance of
    // 10 to 2.5, which rounds to 3.
    m_params.Distance = scaledShadowSize(m_params.Distance, factor);
    m_params.Size = scaledShadowSize(m_params.Size, factor);
}

void InnerShadow::ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                                    DataStorage::ChannelRegions& regions) const
{
    const IPoint p = shadowOffset(m_params.Angle, m_params.Distance);
    const RectList u = regions.UnitedRectList();
    const RectList x = clipRegion(growRegion(offsetRegion(u, p), m_params.Size, m_params.Size), whole);
    regions.add(mask & kColourChannels, x);
}

IRect InnerShadow::EffectBounds(const IRect& rect, float scale) const
{
    const sParams copy = m_params;
    std::int32_t d = 0, s = 0;
    sizesAt(copy, scale, d, s);
    const IPoint p = shadowOffset(copy.Angle, d);
    // The negated offset leads from the shadow back to the coverage it is made from. Negating in
    // 64 bits holds even for the lowest 32-bit value.
    return grownRect(movedRect(rect, -std::int64_t(p.x), -std::int64_t(p.y)), s, s);
}

void InnerShadow::Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                         DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel,
                         float scale, DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const
{
    using namespace DataStorage;
    if (region.set() == 0 || request.isEmpty())
        return;
    const sParams copy = m_params;
    std::int32_t d = 0, s = 0;
    sizesAt(copy, scale, d, s);
    const float k = float(copy.Choke) * 0.01f;
    const IPoint p = shadowOffset(copy.Angle, d);
    const IPoint back = negatedPoint(p);
    const IRect extent = source.rect();

    const RectList a = clipRegion(region.UnitedRectList(), request);
    // Changed coverage alters the shadow around its moved position, and the blur spreads that by
    // the size. With a from 40 to 60, p.x = 7 and s = 6, e spans 34 to 73 before the cut to the
    // layer.
    const RectList e = clipRegion(growRegion(uniteRegions(offsetRegion(a, p), a), s, s), extent);
    if (e.isEmpty())
        return;
    const std::int32_t blurSize = std::min(s, kLargestBlurSize);
    const RectList read = offsetRegion(e, back);
    RectList g = growRegion(read, blurSize, blurSize);
    // For a negative size g must still contain read, because h below is read in scratch
    // coordinates and has to lie inside box.
    if (blurSize < 0)
        g.unite(read);
    const RectList covered = clipRegion(g, extent);
    const PixelFormat colourFormat = target.pixelFormat(kColourChannels);
    std::vector<unsigned char> colour(std::max<std::uint32_t>(colourFormat.pixelSize(), 1u));
    copy.OverlayColor.toPixel(colourFormat, target.profile(), colour.data());
    DataChannel* targetAlpha = nullptr;

    if (covered.isEmpty()) {
        // Everything the shadow reads lies outside the layer: the coverage is 0 throughout, so
        // the alpha is the curve's value of 0, without a scratch plane.
        if (effectStopped(cancel))
            return;
        fillRects(target, e, colour.data(), colourFormat);
        if (effectStopped(cancel))
            return;
        const float alpha = ChokeCurve::Curve(0.0f, k, 0.01f);
        const PixelFormat alphaFormat(kAlphaBit, TypeFloat);
        fillRects(target, e, &alpha, alphaFormat);
        return;
    }

    const IRect b = g.boundingRect();
    const IRect box(0, 0, b.width(), b.height());
    // The pixels of read in scratch coordinates. With e starting at x = 100, p.x = 7 and a blur
    // size of 6, read starts at 93, b.left is 87 and h starts at 100 - (87 + 7) = 6. The sum is
    // formed in 64 bits, then limited to int.
    const RectList h = offsetRegion(
        e, IPoint(saturatedInt(-(std::int64_t(b.left) + p.x)), saturatedInt(-(std::int64_t(b.top) + p.y))));
    PixelPlane& scratch = buffers.GetBuffer(QStringLiteral("tmp_pp"), TypeFloat, b.size(), kAlphaBit, false);
    DataChannel* w = scratch.channelForWrite(13);
    if (!w)
        return;
    const IPoint toScratch(-b.left, -b.top);
    // This fill and the copy below together cover all of b, so the blur does not depend on what
    // the buffer held before.
    fillRects(scratch, offsetRegion(subtractRegions(listOf(b), covered), toScratch), nullptr,
              PixelFormat(kAlphaBit, TypeFloat));
    if (effectStopped(cancel))
        return;
    copyRects(*w, source, covered, toScratch);
    if (effectStopped(cancel))
        return;
    const float sigma = float(blurSize) / 3.0f;
    gaussianBlurChannel<float>(*w, *w, sigma, sigma, h.boundingRect(), box, nullptr, false);
    if (effectStopped(cancel))
        return;
    {
        // The block ends job before the copy into the target, because its Writer commits the last
        // tile on destruction.
        ChokeCurve job;
        job.Writer = DataChannel::TileReadWrite(w, DataChannel::NoTile);
        job.ChokeFactor = k;
        job.Threshold = 0.01f;
        ChokeCurve::RunRegion(job, h);
    }
    if (effectStopped(cancel))
        return;
    // From here on the target changes; a stop before this line leaves it as it was.
    fillRects(target, e, colour.data(), colourFormat);
    if (effectStopped(cancel))
        return;
    targetAlpha = target.channelForWrite(13);
    // Adds back what h subtracted: in the example above, 6 + 87 + 7 = 100.
    if (targetAlpha)
        copyRects(*targetAlpha, *w, h, IPoint(b.left + p.x, b.top + p.y));
}

} // namespace Zenfa::Document
