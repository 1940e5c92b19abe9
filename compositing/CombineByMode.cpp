/*
 * Composites a layer onto a plane by looking up the combine function for a blend mode and giving
 * it two alpha channels it can read directly. CombineIntoPlane serves the case where the
 * destination is its own backdrop: it picks or builds the backdrop alpha, obtains a scratch target
 * for Dissolve, then hands over to CombineByMode. There the layer alpha is dissolved first if the
 * mode asks for it, and the combine function runs last on whichever alpha resulted. Regions arrive
 * in destination coordinates; only the dissolve step moves them into the layer alpha's own.
 */
#include "compositing/CombineByMode.h"

#include "compositing/BlendModes.h"
#include "frame/RectList.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/DataProcessing_alpha_dissolve.h"
#include "pixels/OperatorElements.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"

#include <algorithm>
#include <cstdint>

namespace Zenfa::Document {

namespace DS = Zenfa::DataStorage;

namespace {

constexpr int kGrid = 64;

// Ids 1 to 30.
constexpr DS::ChannelSet kChannelIds = 0x7FFFFFFE;

int32_t floorToGrid(int32_t v)
{
    // Division truncates toward zero, so negatives are negated, rounded up and negated back: -1
    // gives -64, and -64 stays -64.
    return v >= 0 ? v / kGrid * kGrid : -((-int64_t(v) + kGrid - 1) / kGrid * kGrid);
}

int32_t ceilToGrid(int32_t v)
{
    // The 64-bit sum keeps values near the top of the range from overflowing; 65 gives 128 and -65
    // gives -64.
    const int64_t c = v >= 0 ? (int64_t(v) + kGrid - 1) / kGrid * kGrid : -(-int64_t(v) / kGrid * kGrid);
    // A result past the 32-bit range falls back to the largest multiple of the grid that fits.
    return c > INT32_MAX ? INT32_MAX / kGrid * kGrid : int32_t(c);
}

// The region's bounds widened outward to the tile grid, then clamped to the plane: whole tiles
// take the shared uniform tile instead of being written element by element.
IRect fillRectOf(const RectList& region, ISize size)
{
    const IRect& b = region.boundingRect();
    IRect r(floorToGrid(b.left), floorToGrid(b.top), ceilToGrid(b.right), ceilToGrid(b.bottom));
    if (r.right <= r.left || r.bottom <= r.top)
        return {};
    // Clamping can leave the rectangle inverted when the region lies wholly off the plane;
    // fillFullScale skips such a rectangle.
    r.left = std::max(r.left, 0);
    r.top = std::max(r.top, 0);
    r.right = std::min(r.right, size.width);
    r.bottom = std::min(r.bottom, size.height);
    return r;
}

void fillFullScale(DS::DataChannel& channel, const IRect& rect)
{
    if (rect.right <= rect.left || rect.bottom <= rect.top)
        return;
    switch (channel.type()) {
    case DS::TypeU8: {
        const uint8_t v = DS::maxElement<DS::TypeU8>();
        channel.fillRect(rect, &v);
        break;
    }
    case DS::TypeU16: {
        const uint16_t v = DS::maxElement<DS::TypeU16>();
        channel.fillRect(rect, &v);
        break;
    }
    // Float lands here: CombineIntoPlane turns away other element types before it asks for the
    // scratch plane.
    default: {
        const float v = DS::maxElement<DS::TypeFloat>();
        channel.fillRect(rect, &v);
        break;
    }
    }
}

// v - offset, kept inside the 32-bit range.
int32_t shifted(int32_t v, int32_t offset)
{
    // The difference of two 32-bit values may need 33 bits, so it is taken in 64 bits before
    // clamping.
    const int64_t r = int64_t(v) - offset;
    return int32_t(std::clamp<int64_t>(r, INT32_MIN, INT32_MAX));
}

bool isElementType(int type)
{
    return type == DS::TypeU8 || type == DS::TypeU16 || type == DS::TypeFloat;
}

} // namespace

void CombineIntoPlane(DS::PixelPlane& dst, const RectList& region, DS::ChannelSet channels,
                      const DS::PixelPlane& layer, const DS::DataChannel& layerAlpha, IPoint layerOffset,
                      IPoint layerAlphaOffset, int mode, bool withAlpha,
                      DS::tBufferMgr<DS::PixelPlane>& buffers, uint32_t dissolveSeed, float opacity)
{
    // An alpha-only destination has its own alpha too: uniting it with an opaque scratch would lose it.
    const bool ownAlpha = (dst.channels(kChannelIds) & DS::channelBit(DS::ChannelAlpha)) != 0;
    const DS::DataChannel* backdropAlpha = nullptr;
    if (ownAlpha) {
        backdropAlpha = dst.channel(DS::ChannelAlpha);
    } else {
        // The scratch alpha takes the destination's element type, so an unsupported type ends the
        // call before any buffer is requested.
        const int type = dst.channelType(0);
        if (!isElementType(type))
            return;
        DS::PixelPlane& opaque = buffers.GetBuffer(QStringLiteral("CmbFn_Alpha"), type, dst.size(),
                                                   DS::channelBit(DS::ChannelAlpha), true);
        DS::DataChannel* alpha = opaque.channelForWrite(DS::ChannelAlpha);
        // Refilled on every call: the cache keeps no promise about an earlier content.
        fillFullScale(*alpha, fillRectOf(region, dst.size()));
        // Only the widened bounds of the region were filled, so nothing outside them may be relied
        // on as opaque.
        backdropAlpha = alpha;
    }
    DS::DataChannel* dissolveTarget = nullptr;
    if (mode == BlendDissolve) {
        DS::PixelPlane& dissolved =
            buffers.GetBuffer(QStringLiteral("CmbFn_dissAlpha"), layerAlpha.type(), layerAlpha.size(),
                              DS::channelBit(DS::ChannelAlpha), true);
        dissolveTarget = dissolved.channelForWrite(DS::ChannelAlpha);
    }
    CombineByMode(dst, region, channels, dst, backdropAlpha, layer, layerAlpha, dissolveTarget, layerOffset,
                  layerAlphaOffset, mode, withAlpha, buffers, dissolveSeed, opacity);
}

void CombineByMode(DS::PixelPlane& dst, const RectList& region, DS::ChannelSet channels,
                   const DS::PixelPlane& backdrop, const DS::DataChannel* backdropAlpha,
                   const DS::PixelPlane& layer, const DS::DataChannel& layerAlpha,
                   DS::DataChannel* dissolveTarget, IPoint layerOffset, IPoint layerAlphaOffset, int mode,
                   bool withAlpha, DS::tBufferMgr<DS::PixelPlane>& buffers, uint32_t dissolveSeed,
                   float opacity)
{
    // Looked up before any other work, so a mode without a combine function leaves both the
    // destination and the dissolve target unwritten.
    const CombineFunction combine = CombineFunctionForMode(mode);
    if (!combine)
        return;
    // Dropping the alpha bit is what leaves the destination's alpha alone; the colour channels
    // requested stay in the set.
    const DS::ChannelSet combined = withAlpha ? channels : channels & ~DS::channelBit(DS::ChannelAlpha);
    const DS::DataChannel* alpha = &layerAlpha;
    if (mode == BlendDissolve) {
        if (!dissolveTarget)
            return;
        auto op = DS::makeAlphaDissolveProcessing(dissolveTarget->type(), layerAlpha.type(), dissolveSeed);
        if (!op)
            return;
        op->setOpacity(opacity);
        // The combine function reads the layer alpha at layerAlphaOffset: dissolve the region in
        // the layer alpha's own coordinates, where it will be read.
        DS::ProcessingTarget target;
        target.channel = dissolveTarget;
        for (const IRect& r : region) {
            // With an offset of 30, a span from 100 to 200 in the destination becomes 70 to 170 in
            // the layer alpha.
            const IRect moved(shifted(r.left, layerAlphaOffset.x), shifted(r.top, layerAlphaOffset.y),
                              shifted(r.right, layerAlphaOffset.x), shifted(r.bottom, layerAlphaOffset.y));
            // Clamping at the ends of the 32-bit range can collapse a rectangle, so empty results
            // are left out.
            if (moved.right > moved.left && moved.bottom > moved.top)
                target.region.unite(moved);
        }
        target.fillOutside = 1;
        target.fillValue = 0;
        // The source origin is zero because the target region is already in the layer alpha's
        // coordinates.
        DS::applyProcessing(*op, target, {&layerAlpha, {0, 0}});
        alpha = dissolveTarget;
    }
    // The same layerAlphaOffset fits either alpha, since the dissolved channel keeps the layer
    // alpha's coordinates.
    combine(dst, region, combined, backdrop, backdropAlpha, layer, *alpha, layerOffset, layerAlphaOffset,
            opacity, &buffers);
}

} // namespace Zenfa::Document
