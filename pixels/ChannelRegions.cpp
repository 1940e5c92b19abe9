/*
 * Keeps one rectangle list for all colour channels and one for each of the four extra channels,
 * next to a bit set that says which channels are pending. Operations map a channel set or a single
 * id to the lists concerned, change those, and drop the bits of a class whose list runs empty.
 * Because colour shares one list, work on one colour channel shows in the others. Bits and lists
 * can still differ: UnitedRectList() reads the lists alone, while RectListFor() goes by the bits
 * first.
 */
#include "pixels/ChannelRegions.h"

#include <utility>

namespace Zenfa::DataStorage {

namespace {

constexpr ChannelSet kColourBits = ColorChannelsSet;

bool hasColour(ChannelSet set)
{
    return (set & kColourBits) != 0;
}

// Rounded in 32-bit two's complement, as the mask arithmetic is defined.
int32_t snapDown(int32_t v, uint32_t g)
{
    // With g = 64 the mask rounds towards minus infinity, below zero as well: 70 becomes 64 and -5
    // becomes -64.
    return int32_t(uint32_t(v) & (0u - g));
}
int32_t snapUp(int32_t v, uint32_t g)
{
    // Adding g - 1 first leaves exact multiples in place: with g = 64, 64 goes to 127 and back to
    // 64, while 70 goes to 133 and then 128.
    return int32_t((uint32_t(v) + g - 1u) & (0u - g));
}

// Unites every rectangle of from into to; a copy when to is empty (bounds and flag included).
bool mergeInto(RectList& to, const RectList& from)
{
    // Merging a list into itself can add nothing, and the loop below would be walking the list
    // that it changes.
    if (&to == &from || from.isEmpty())
        return false;
    if (to.isEmpty()) {
        to = from;
        return true;
    }
    bool changed = false;
    for (const IRect& r : from)
        changed |= to.unite(r);
    return changed;
}

} // namespace

void alignTo(RectList& list, uint32_t grid, bool clip)
{
    if (list.isEmpty())
        return;
    // Bounds and rectangles are taken before clear() drops them, so clipping goes by the extent of
    // the original region and not by that of the partly rebuilt one.
    const IRect bounds = list.boundingRect();
    const std::vector<IRect> rects = list.rects();
    list.clear();
    for (const IRect& r : rects) {
        IRect s(snapDown(r.left, grid), snapDown(r.top, grid), snapUp(r.right, grid), snapUp(r.bottom, grid));
        if (clip && !s.isEmpty())
            s = s.intersected(bounds);
        list.unite(s);
    }
}

bool intersects(const RectList& list, const IRect& r)
{
    if (list.isEmpty() || r.isEmpty() || !r.intersects(list.boundingRect()))
        return false;
    for (const IRect& e : list)
        if (r.intersects(e))
            return true;
    return false;
}

const RectList& ChannelRegions::emptyRegion()
{
    // region() hands out a reference, so the list that stands in for ids without one must outlive
    // the call.
    static const RectList empty;
    return empty;
}

ChannelSet ChannelRegions::bitsOf(uint32_t id)
{
    // A colour id answers with the whole colour mask, because when the shared list empties it does
    // so for every colour channel at once.
    if (id >= ChannelGray && id <= ChannelIndexed)
        return kColourBits;
    return channelBit(id);
}

RectList* ChannelRegions::listOf(uint32_t id)
{
    if (id >= ChannelGray && id <= ChannelIndexed)
        return &m_colour;
    if (id >= ChannelAlpha && id <= ChannelExtra)
        return &m_extras[id - ChannelAlpha];
    return nullptr;
}

const RectList& ChannelRegions::region(uint32_t id) const
{
    const RectList* list = const_cast<ChannelRegions*>(this)->listOf(id);
    return list ? *list : emptyRegion();
}

void ChannelRegions::setRect(ChannelSet set, const IRect& r)
{
    if (r.isEmpty()) {
        remove(set);
        return;
    }
    // Assigned, not or-ed: a class left out of set loses its bits but keeps its rectangles, which
    // UnitedRectList() still returns and RectListFor() does not.
    m_set = set;
    if (hasColour(set)) {
        m_colour.clear();
        m_colour.unite(r);
    }
    for (uint32_t id = ChannelAlpha; id <= ChannelExtra; ++id)
        if (set & channelBit(id)) {
            m_extras[id - ChannelAlpha].clear();
            m_extras[id - ChannelAlpha].unite(r);
        }
}

bool ChannelRegions::addRect(ChannelSet set, const IRect& r)
{
    if (r.isEmpty() || set == 0)
        return false;
    // The bits go in even when r is already covered, so a false result speaks of the lists alone.
    m_set |= set;
    bool changed = false;
    if (hasColour(set))
        changed |= m_colour.unite(r);
    for (uint32_t id = ChannelAlpha; id <= ChannelExtra; ++id)
        if (set & channelBit(id))
            changed |= m_extras[id - ChannelAlpha].unite(r);
    return changed;
}

bool ChannelRegions::add(ChannelSet set, const RectList& list)
{
    if (list.isEmpty() || set == 0)
        return false;
    m_set |= set;
    bool changed = false;
    if (hasColour(set))
        changed |= mergeInto(m_colour, list);
    for (uint32_t id = ChannelAlpha; id <= ChannelExtra; ++id)
        if (set & channelBit(id))
            changed |= mergeInto(m_extras[id - ChannelAlpha], list);
    return changed;
}

bool ChannelRegions::Merge(const ChannelRegions& other)
{
    m_set |= other.m_set;
    if (&other == this)
        return false;
    bool changed = mergeInto(m_colour, other.m_colour);
    for (int k = 0; k < 4; ++k)
        changed |= mergeInto(m_extras[k], other.m_extras[k]);
    return changed;
}

void ChannelRegions::remove(ChannelSet set)
{
    // Only bits that are held count. With green alone pending (0x8), removing red (0x4) does
    // nothing; with both pending (0xC) it drops the entire colour class, green included.
    const ChannelSet present = set & m_set;
    if (hasColour(present)) {
        m_set &= ~kColourBits;
        m_colour.clear();
    }
    for (uint32_t id = ChannelAlpha; id <= ChannelExtra; ++id)
        if (present & channelBit(id)) {
            m_set &= ~channelBit(id);
            m_extras[id - ChannelAlpha].clear();
        }
}

void ChannelRegions::clipTo(const IRect& r)
{
    if (m_set == 0)
        return;
    if (r.isEmpty()) {
        m_set = 0;
        m_colour.clear();
        for (RectList& list : m_extras)
            list.clear();
        return;
    }
    if (!m_colour.isEmpty()) {
        m_colour.clipTo(r);
        if (m_colour.isEmpty())
            m_set &= ~kColourBits;
    }
    for (uint32_t id = ChannelAlpha; id <= ChannelExtra; ++id) {
        RectList& list = m_extras[id - ChannelAlpha];
        if (!(m_set & channelBit(id)) || list.isEmpty())
            continue;
        list.clipTo(r);
        if (list.isEmpty())
            m_set &= ~channelBit(id);
    }
}

void ChannelRegions::alignTo(uint32_t grid, bool clip)
{
    // The qualifier is needed because the member hides the free function of the same name. Each
    // list is clipped to its own bounds, not to those of the union.
    DataStorage::alignTo(m_colour, grid, clip);
    for (RectList& list : m_extras)
        DataStorage::alignTo(list, grid, clip);
}

bool ChannelRegions::subtractRect(uint32_t id, const IRect& r)
{
    // The test looks at this channel's own bit, but the cut lands in the list of its class: taking
    // r from red takes it from green too.
    if (r.isEmpty() || !(m_set & channelBit(id)))
        return false;
    RectList* list = listOf(id);
    if (!list)
        return false;
    const bool changed = list->subtract(r);
    if (list->isEmpty())
        m_set &= ~bitsOf(id);
    return changed;
}

bool ChannelRegions::subtractList(uint32_t id, const RectList& other)
{
    if (other.isEmpty() || !(m_set & channelBit(id)))
        return false;
    RectList* list = listOf(id);
    if (!list || list->isEmpty()) {
        m_set &= ~bitsOf(id);
        return false;
    }
    // The argument may be this record's own list, as region() returns it. Everything goes in that
    // case, and the loop below must not walk a list while cutting it.
    if (list == &other) {
        list->clear();
        m_set &= ~bitsOf(id);
        return true;
    }
    bool changed = false;
    for (const IRect& r : other)
        changed |= list->subtract(r);
    if (list->isEmpty())
        m_set &= ~bitsOf(id);
    return changed;
}

ChannelRegions::ChannelRegions(ChannelSet set, const RectList& list)
{
    add(set, list);
}

RectList ChannelRegions::UnitedRectList() const
{
    RectList result = m_colour;
    for (const RectList& list : m_extras)
        result.unite(list);
    return result;
}

RectList ChannelRegions::RectListFor(ChannelSet mask) const
{
    // One held colour bit in the mask is enough to bring in the whole shared colour list.
    const ChannelSet m = mask & m_set;
    RectList result;
    if (hasColour(m))
        result = m_colour;
    for (uint32_t id = ChannelAlpha; id <= ChannelExtra; ++id)
        if (m & channelBit(id))
            result.unite(m_extras[id - ChannelAlpha]);
    return result;
}

// Removes other's list of each class (or region from every class) for the classes in classes.
bool ChannelRegions::subtractClasses(ChannelSet classes, const ChannelRegions* other, const RectList* region)
{
    bool changed = false;
    auto walk = [&](RectList& list, ChannelSet bits, const RectList& remove) {
        if (list.isEmpty()) {
            m_set &= ~bits;
            return;
        }
        // This is the case when a record is subtracted from itself: the result is empty, with no
        // need to iterate over a list that is being cut.
        if (&remove == &list) {
            list.clear();
            changed = true;
        } else {
            for (const IRect& r : remove)
                changed |= list.subtract(r);
        }
        if (list.isEmpty())
            m_set &= ~bits;
    };
    // Callers pass exactly one of other and region; region is dereferenced without a test when
    // other is null.
    if (hasColour(classes))
        walk(m_colour, kColourBits, other ? other->m_colour : *region);
    for (uint32_t id = ChannelAlpha; id <= ChannelExtra; ++id)
        if (classes & channelBit(id))
            walk(m_extras[id - ChannelAlpha], channelBit(id),
                 other ? other->m_extras[id - ChannelAlpha] : *region);
    return changed;
}

bool ChannelRegions::Subtract(const ChannelRegions& other)
{
    const ChannelSet common = m_set & other.m_set;
    if (common == 0)
        return false;
    return subtractClasses(common, &other, nullptr);
}

bool ChannelRegions::SubtractRegion(ChannelSet mask, const RectList& region)
{
    const ChannelSet classes = mask & m_set;
    if (classes == 0)
        return false;
    return subtractClasses(classes, nullptr, &region);
}

bool ChannelRegions::addRegionFor(uint32_t id, const RectList& region)
{
    RectList* list = listOf(id);
    if (!list || region.isEmpty())
        return false;
    // Only this channel's bit is set, although region() then shows the added area for every colour
    // id.
    m_set |= channelBit(id);
    return mergeInto(*list, region);
}

void ChannelRegions::setRegionFor(uint32_t id, const RectList& list)
{
    RectList* own = listOf(id);
    if (!own)
        return;
    if (list.isEmpty()) {
        own->clear();
        m_set &= ~bitsOf(id);
        return;
    }
    // When list is this very list, it is already in place and only the bit remains to be set.
    if (own != &list)
        *own = list;
    m_set |= channelBit(id);
}

void ChannelRegions::intersect(const ChannelRegions& other)
{
    if (m_set == 0 || &other == this)
        return;
    if (other.m_set == 0) {
        m_set = 0;
        m_colour.clear();
        for (RectList& list : m_extras)
            list.clear();
        return;
    }
    // The common bits decide before the lists do: RGB (0x1C) against red (0x4) leaves 0x4 and the
    // overlap of the two colour lists.
    m_set &= other.m_set;
    if (hasColour(m_set)) {
        m_colour.intersect(other.m_colour);
        if (m_colour.isEmpty())
            m_set &= ~kColourBits;
    } else {
        // A class without a common bit gives up its rectangles as well, so that no list outlives
        // its bits here.
        m_colour.clear();
    }
    for (uint32_t id = ChannelAlpha; id <= ChannelExtra; ++id) {
        RectList& list = m_extras[id - ChannelAlpha];
        if (m_set & channelBit(id)) {
            list.intersect(other.m_extras[id - ChannelAlpha]);
            if (list.isEmpty())
                m_set &= ~channelBit(id);
        } else {
            list.clear();
        }
    }
}

void ChannelRegions::swap(ChannelRegions& other) noexcept
{
    // Set and lists must move together, or the bits would describe the other record's regions.
    std::swap(m_set, other.m_set);
    m_colour.swap(other.m_colour);
    for (int k = 0; k < 4; ++k)
        m_extras[k].swap(other.m_extras[k]);
}

} // namespace Zenfa::DataStorage
