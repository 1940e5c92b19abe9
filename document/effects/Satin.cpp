/*
 * Draws the satin by comparing one coverage with itself at two opposite shifts. Render copies the
 * coverage into work channels A and B of one scratch plane, blurs both in a single call, lets
 * SatinDifference combine them into A, then writes the colour and takes A as the target's alpha.
 * ExpandDirtyRegion, EffectBounds and Render widen their areas by both shifts and the blur size,
 * and must keep doing so as long as Render copies in both directions. The target is not touched
 * until the difference is done.
 */
#include "document/effects/Satin.h"

#include "document/effects/CoverageGlow.h"
#include "document/effects/EffectRegions.h"
#include "document/effects/EffectScaling.h"
#include "document/effects/EffectStop.h"
#include "document/effects/SatinDifference.h"
#include "frame/SettingsGroup.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/GaussianBlurPlane.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_ops.h"
#include "pixels/tBufferMgr.h"

#include <QColor>

#include <algorithm>
#include <vector>

namespace Zenfa::Document {

namespace {

constexpr DataStorage::ChannelSet kColourChannels = 0x1FFE;
constexpr DataStorage::ChannelSet kWorkChannels = 0xC00; // A (10) and B (11)

// L united with L moved by -off, then with L moved by +off.
RectList withBothCopies(const RectList& l, const IPoint& off)
{
    // A changed pixel at x shows up in A at x - off and in B at x + off, so both sides are needed.
    return uniteRegions(uniteRegions(l, offsetRegion(l, negatedPoint(off))), offsetRegion(l, off));
}

template <class T>
void difference(DataStorage::DataChannel& a, const DataStorage::DataChannel& b, bool invert,
                const RectList& r)
{
    // job is local, so its writer is destroyed, and its last tile committed, before the caller
    // copies A to the target.
    SatinDifference<T> job(a, b, invert);
    SatinDifference<T>::RunRegion(job, r);
}

} // namespace

Satin::sParams::sParams() : combiner(new LayerCombiner), OverlayColor(DataStorage::ColorExchange::KindRGB) {}

Satin::Satin() = default;
Satin::Satin(const Satin& other) : LayerEffect(other), m_params(other.m_params) {}
Satin::~Satin() = default;

Satin* Satin::Clone() const
{
    return new Satin(*this);
}

void Satin::Save(SettingsGroupRW& parent) const
{
    SettingsGroupRW group(parent, QStringLiteral("Satin"));
    SaveHead(group, m_params.combiner);
    saveEffectFields(group, m_params);
}

void Satin::Load(const SettingsGroupRO& parent)
{
    const SettingsGroupRO group(parent, QStringLiteral("Satin"));
    LoadHead(group, m_params.combiner);
    loadEffectFields(group, m_params);
}

bool Satin::IsEqual(const LayerEffect& other) const
{
    const auto* o = qobject_cast<const Satin*>(&other);
    return o && LayerEffect::IsEqual(other) && m_params == o->m_params;
}

void Satin::Scale(float factor)
{
    // Angle and Invert are not lengths and stay as they are. A factor of 40 would take a Distance
    // of 10 to 400, which is held at 300.
    m_params.Distance = scaledShadowSize(m_params.Distance, factor);
    m_params.Size = scaledShadowSize(m_params.Size, factor);
}

void Satin::ExpandDirtyRegion(const IRect& whole, DataStorage::ChannelSet mask,
                              DataStorage::ChannelRegions& regions) const
{
    const IPoint off = shadowOffset(m_params.Angle, m_params.Distance);
    const RectList g = clipRegion(
        growRegion(withBothCopies(regions.UnitedRectList(), off), m_params.Size, m_params.Size), whole);
    regions.add(mask & kColourChannels, g);
}

IRect Satin::EffectBounds(const IRect& rect, float scale) const
{
    const sParams copy = m_params;
    std::int32_t d = 0, s = 0;
    shadowSizesAt(copy.Distance, copy.Size, scale, d, s);
    const IPoint off = shadowOffset(copy.Angle, d);
    IRect u = rect;
    const IRect back = movedRect(rect, -std::int64_t(off.x), -std::int64_t(off.y));
    // An empty rectangle is replaced instead of united, so it adds nothing to the bounds. For a
    // rect from 0 to 100, off.x = 7 and s = 10, the three positions span -7 to 107 and the result
    // -17 to 117.
    if (!back.isEmpty())
        u = u.isEmpty() ? back : u.united(back);
    if (!rect.isEmpty()) {
        const IRect ahead = movedRect(rect, off.x, off.y);
        u = u.isEmpty() ? ahead : u.united(ahead);
    }
    return grownRect(u, s, s);
}

void Satin::Render(const DataStorage::ChannelRegions& region, const DataStorage::DataChannel& source,
                   DataStorage::PixelPlane& target, IRect& request, const RenderStopFlag* cancel, float scale,
                   DataStorage::tBufferMgr<DataStorage::PixelPlane>& buffers) const
{
    using namespace DataStorage;
    const int type = source.type();
    // The blur and the difference exist for these types only; anything else draws nothing
    // rather than a colour over an unblurred copy.
    if (type != TypeU8 && type != TypeU16 && type != TypeFloat)
        return;
    if (region.set() == 0 || request.isEmpty())
        return;
    const sParams copy = m_params;
    std::int32_t d = 0, s = 0;
    shadowSizesAt(copy.Distance, copy.Size, scale, d, s);
    const IPoint off = shadowOffset(copy.Angle, d);
    const IPoint back = negatedPoint(off);
    const IRect extent = source.rect();

    const RectList l = clipRegion(region.UnitedRectList(), request);
    const RectList r = clipRegion(growRegion(withBothCopies(l, off), s, s), extent);
    if (r.isEmpty())
        return;
    // The source needed for r: B at t holds the coverage from t - off and A that from t + off,
    // each with the blur's reach s around it. With off.x = 7, the pixel at 100 compares the
    // coverage at 93 and 107.
    const RectList sb = clipRegion(growRegion(offsetRegion(r, back), s, s), extent);
    const RectList sa = clipRegion(growRegion(offsetRegion(r, off), s, s), extent);

    // The scratch has the coverage's element type and size, and positions in it are the coverage's
    // own, so off and back are the whole copy offsets.
    PixelPlane& scratch =
        buffers.GetBuffer(QStringLiteral("tmp_pp"), type, extent.size(), kWorkChannels, false);
    DataChannel* a = scratch.channelForWrite(10);
    DataChannel* b = scratch.channelForWrite(11);
    if (!a || !b)
        return;
    RectList whole;
    whole.unite(IRect(0, 0, scratch.size().width, scratch.size().height));
    // The whole channel is filled first, because the moved copy does not reach all of it and the
    // blur also reads around r.
    fillRects(scratch, whole, nullptr, PixelFormat(channelBit(11), type));
    copyRects(*b, source, sb, off);
    if (effectStopped(cancel))
        return;
    fillRects(scratch, whole, nullptr, PixelFormat(channelBit(10), type));
    copyRects(*a, source, sa, back);
    if (effectStopped(cancel))
        return;
    // A stored size beyond the glows' limit blurs as that limit: the result is then flat over
    // any coverage that fits in memory anyway.
    const float sigma = float(std::clamp(s, 0, kLargestGlowBlur)) / 3.0f;
    const IRect bounds = r.boundingRect();
    // These branches must match the type check at the top of the method; the last one takes
    // whatever is left as float.
    if (type == TypeU8)
        gaussianBlurPlane<std::uint8_t>(scratch, scratch, sigma, sigma, bounds, kWorkChannels, extent,
                                        nullptr, true, false);
    else if (type == TypeU16)
        gaussianBlurPlane<std::uint16_t>(scratch, scratch, sigma, sigma, bounds, kWorkChannels, extent,
                                         nullptr, true, false);
    else
        gaussianBlurPlane<float>(scratch, scratch, sigma, sigma, bounds, kWorkChannels, extent, nullptr, true,
                                 false);
    if (effectStopped(cancel))
        return;
    if (type == TypeU8)
        difference<std::uint8_t>(*a, *b, copy.Invert, r);
    else if (type == TypeU16)
        difference<std::uint16_t>(*a, *b, copy.Invert, r);
    else
        difference<float>(*a, *b, copy.Invert, r);
    if (effectStopped(cancel))
        return;
    const PixelFormat colourFormat = target.pixelFormat(kColourChannels);
    // At least one byte, so that data() points at storage even for a pixel size of 0.
    std::vector<unsigned char> colour(std::max<std::uint32_t>(colourFormat.pixelSize(), 1u));
    copy.OverlayColor.toPixel(colourFormat, target.profile(), colour.data());
    fillRects(target, r, colour.data(), colourFormat);
    if (effectStopped(cancel))
        return;
    // No offset here, because the shifts were already applied when A and B were filled.
    if (DataChannel* alpha = target.channelForWrite(13))
        copyRects(*alpha, *a, r, IPoint(0, 0));
}

} // namespace Zenfa::Document
