/*
 * Copies and fills rectangles of pixels in planes channel by channel, with overloads that take one
 * channel on its own as source or destination. Plane-to-plane copies of a single rectangle first
 * try to turn into a plane assignment. Otherwise rectangles are clipped, paired with their place
 * on the other side, and each surviving piece goes to the channel-level copy once the destination
 * slot is private. Fills convert the pixel value once per format entry and hand it to the
 * rectangle loop as a callable. Channels the destination plane lacks are skipped rather than
 * created.
 */
#include "pixels/PixelPlane_ops.h"

#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"
#include "pixels/PixelPlane.h"

#include <cstring>

namespace Zenfa::DataStorage {

namespace {

IRect planeRect(const PixelPlane& p)
{
    return {0, 0, p.width(), p.height()};
}

// Intersected with the area only when not empty, as every copy and fill clips.
IRect clipped(const IRect& r, const IRect& area)
{
    return r.isEmpty() ? r : r.intersected(area);
}

// One channel step: the destination slot made private, then the channel copy without plane locks.
void channelStep(PixelPlane& dst, const DataChannel& src, uint32_t id, const IRect& srcRect,
                 const IPoint& dstPoint)
{
    // A null slot drops this step silently; the other channels of the same copy still go ahead.
    if (DataChannel* d = dst.channelForWrite(id))
        copyRect(*d, src, srcRect, dstPoint);
}

// Replaces the copy by a plane assignment when the source rectangle is the whole source, lands at
// the origin and both planes agree in size, first channel type, profile, palette presence and
// channel set. True means the copy is done and the caller must stop; false leaves the destination
// untouched.
bool triedWholePlaneSharing(PixelPlane& dst, const PixelPlane& src, ChannelSet set, const IRect& srcRect,
                            const IPoint& dstPoint)
{
    if (srcRect != planeRect(src) || dstPoint != IPoint(0, 0) || dst.size() != src.size())
        return false;
    const int type = src.channelType(0);
    if (type == 0 || type != dst.channelType(0))
        return false;
    if (src.profile() != dst.profile() || bool(src.palette()) != bool(dst.palette()))
        return false;
    // The set has to match both planes exactly: assignment replaces everything, so an extra
    // destination channel would be lost and a channel outside the set would be overwritten.
    if (set != src.channels(PixelPlane::AllChannels) || set != dst.channels(PixelPlane::AllChannels))
        return false;
    dst = src;
    return true;
}

// Takes the lowest id out of the set. The set must not be zero, since the bit count is undefined
// there, hence the loops that test it first. For a set of 20 (bits 2 and 4) it returns 2 and
// leaves 20 & 19 = 16.
uint32_t nextId(ChannelSet& set)
{
    const uint32_t id = uint32_t(__builtin_ctz(set));
    set &= set - 1;
    return id;
}

// The ids of the set held by both planes, ascending.
template <class F> void forCommonIds(const PixelPlane& dst, const PixelPlane& src, ChannelSet set, F f)
{
    ChannelSet common = set & dst.channels() & src.channels();
    while (common) {
        const uint32_t id = nextId(common);
        if (const DataChannel* s = src.channel(id))
            f(id, *s);
    }
}

// The region is in source coordinates and the offset leads from source to destination. Clipping is
// done in the destination and the result shifted back: (0,0,10,10) with offset (-4,0) clips to
// (0,0,6,10) and reads source (4,0,10,10).
void regionStep(PixelPlane& dst, const PixelPlane& src, uint32_t id, const RectList& region,
                const IPoint& offset)
{
    const IRect dstArea = planeRect(dst);
    // The bounding rectangle settles a complete miss without walking the list.
    if (region.isEmpty() || clipped(region.boundingRect().translated(offset), dstArea).isEmpty())
        return;
    const DataChannel* s = src.channel(id);
    if (!s || !dst.hasChannel(id))
        return;
    for (const IRect& r : region) {
        const IRect d = clipped(r.translated(offset), dstArea);
        if (!d.isEmpty())
            channelStep(dst, *s, id, d.translated(-offset), d.topLeft());
    }
}

// Rectangles in destination coordinates from one source channel into a destination written by
// `write` (a copy-on-write plane slot or a bare channel).
template <class Write>
void rectsStep(const RectList& rects, const DataChannel& src, const IPoint& offset, Write write)
{
    // Here the clip is against the source channel, the reverse of regionStep: destination
    // rectangle (0,0,10,10) with offset (3,0) becomes source (-3,0,7,10), is cut to (0,0,7,10) and
    // is written at (3,0).
    const IRect srcArea = src.rect();
    if (rects.isEmpty() || clipped(rects.boundingRect().translated(-offset), srcArea).isEmpty())
        return;
    for (const IRect& r : rects) {
        const IRect s = clipped(r.translated(-offset), srcArea);
        if (!s.isEmpty())
            write(s, s.topLeft() + offset);
    }
}

// The value of one entry converted to the channel's type; false when the pair cannot convert.
bool entryValue(const void* pixel, const PixelFormat& format, uint32_t k, int channelType, uint8_t* out)
{
    const uint32_t size = elementSize(channelType);
    // No pixel means a value of all zero bytes in every entry, whatever the format's types.
    if (!pixel) {
        std::memset(out, 0, size);
        return true;
    }
    const uint8_t* v = static_cast<const uint8_t*>(pixel) + format.offset(k);
    if (format.type(k) == channelType) {
        std::memcpy(out, v, size);
        return true;
    }
    return convertMemory(out, v, channelType, format.type(k), 1);
}

template <class RectsOf>
void fillEntries(PixelPlane& plane, const void* pixel, const PixelFormat& format, RectsOf rectsOf)
{
    for (uint32_t e = 0; e < format.count(); ++e) {
        const uint32_t id = format.channelId(e);
        if (id == ChannelNone || !plane.hasChannel(id))
            continue;
        // Done once per entry, before the value is converted, because the channel's own type
        // decides the conversion.
        DataChannel* ch = plane.channelForWrite(id);
        if (!ch)
            continue;
        uint8_t value[256];
        // The value is read at the index the format gives for the id, not at e, so an id listed
        // twice is filled twice with the same value. An entry that cannot convert is skipped
        // alone.
        if (!entryValue(pixel, format, format.index(id), ch->type(), value))
            continue;
        rectsOf(id, [&](const IRect& r) { ch->fillRect(r, value, sizeof value); });
    }
}

} // namespace

void copyRect(PixelPlane& dst, const PixelPlane& src, ChannelSet set, const IRect& srcRect,
              const IPoint& dstPoint)
{
    if (triedWholePlaneSharing(dst, src, set, srcRect, dstPoint))
        return;
    const IRect d = clipped(IRect(dstPoint, srcRect.size()), planeRect(dst));
    if (d.isEmpty())
        return;
    // Shifting the clipped rectangle back keeps source and destination in step: source
    // (10,10,30,30) to point (-5,0) clips to (0,0,15,20), and the shift of (15,10) gives source
    // (15,10,30,30).
    const IRect s = d.translated(srcRect.topLeft() - dstPoint);
    forCommonIds(dst, src, set,
                 [&](uint32_t id, const DataChannel& ch) { channelStep(dst, ch, id, s, d.topLeft()); });
}

void copyRect(PixelPlane& dst, const DataChannel& src, uint32_t id, const IRect& srcRect,
              const IPoint& dstPoint)
{
    const IRect d = clipped(IRect(dstPoint, srcRect.size()), planeRect(dst));
    if (d.isEmpty() || !dst.hasChannel(id))
        return;
    channelStep(dst, src, id, d.translated(srcRect.topLeft() - dstPoint), d.topLeft());
}

void copyRegion(PixelPlane& dst, const PixelPlane& src, ChannelSet set, const RectList& region,
                const IPoint& offset)
{
    if (set == 0 || region.isEmpty())
        return;
    // With a zero offset, a rectangle equal to the whole source starts at the origin, so the
    // offset can stand in for the destination point.
    if (region.size() == 1 && offset == IPoint(0, 0) &&
        triedWholePlaneSharing(dst, src, set, region[0], offset))
        return;
    ChannelSet ids = set;
    while (ids)
        regionStep(dst, src, nextId(ids), region, offset);
}

void copyRegion(PixelPlane& dst, const PixelPlane& src, const ChannelRegions& regions, const IPoint& offset)
{
    ChannelSet ids = regions.set();
    while (ids) {
        const uint32_t id = nextId(ids);
        regionStep(dst, src, id, regions.region(id), offset);
    }
}

void copyRects(PixelPlane& dst, const RectList& rects, const PixelPlane& src, ChannelSet set,
               const IPoint& offset)
{
    if (set == 0 || rects.isEmpty())
        return;
    // These rectangles are in destination coordinates, but a zero offset makes them equal to
    // source coordinates, as the sharing test expects.
    if (rects.size() == 1 && offset == IPoint(0, 0) &&
        triedWholePlaneSharing(dst, src, set, rects[0], offset))
        return;
    forCommonIds(dst, src, set, [&](uint32_t id, const DataChannel& ch) {
        rectsStep(rects, ch, offset,
                  [&](const IRect& s, const IPoint& at) { channelStep(dst, ch, id, s, at); });
    });
}

void copyRects(PixelPlane& dst, const RectList& rects, const DataChannel& src, uint32_t id,
               const IPoint& offset)
{
    if (!dst.hasChannel(id))
        return;
    rectsStep(rects, src, offset,
              [&](const IRect& s, const IPoint& at) { channelStep(dst, src, id, s, at); });
}

void copyRects(DataChannel& dst, const RectList& rects, const PixelPlane& src, uint32_t id,
               const IPoint& offset)
{
    const DataChannel* s = src.channel(id);
    if (!s)
        return;
    // The destination is a bare channel, so there is no plane slot to make private first.
    rectsStep(rects, *s, offset, [&](const IRect& r, const IPoint& at) { copyRect(dst, *s, r, at); });
}

void copyRegion(PixelPlane& dst, const ChannelRegions& regions, const PixelPlane& src, const IPoint& offset)
{
    ChannelSet ids = regions.set() & dst.channels() & src.channels();
    while (ids) {
        const uint32_t id = nextId(ids);
        if (const DataChannel* ch = src.channel(id))
            rectsStep(regions.region(id), *ch, offset,
                      [&](const IRect& s, const IPoint& at) { channelStep(dst, *ch, id, s, at); });
    }
}

void fillRect(PixelPlane& plane, const IRect& rect, const void* pixel, const PixelFormat& format)
{
    // The rectangle goes to the channel fill as given, while the list versions below clip to the
    // plane first.
    fillEntries(plane, pixel, format, [&](uint32_t, auto fill) { fill(rect); });
}

void fillRects(PixelPlane& plane, const RectList& rects, const void* pixel, const PixelFormat& format)
{
    const IRect area = planeRect(plane);
    fillEntries(plane, pixel, format, [&](uint32_t, auto fill) {
        for (const IRect& r : rects) {
            const IRect c = clipped(r, area);
            if (!c.isEmpty())
                fill(c);
        }
    });
}

void fillRegions(PixelPlane& plane, const ChannelRegions& regions, const void* pixel,
                 const PixelFormat& format)
{
    const IRect area = planeRect(plane);
    // The id selects the region, so each channel can be filled over a different area.
    fillEntries(plane, pixel, format, [&](uint32_t id, auto fill) {
        for (const IRect& r : regions.region(id)) {
            const IRect c = clipped(r, area);
            if (!c.isEmpty())
                fill(c);
        }
    });
}

} // namespace Zenfa::DataStorage
