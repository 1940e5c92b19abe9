/*
 * Derives each coarser level from the one below by 2:1 reduction, on request and only where the
 * requested area touches something pending. A reduceLevels call walks the channels and passes
 * through reduceRect or reduceRegion to the tiles; each tile first has its source area in the
 * level below brought up to date, so the recursion runs down towards level 0 and pixels are
 * computed on the way back up. Invalidation only marks areas and leaves the reduction for later.
 * The owner must have written level 0's pixels before it asks for a reduction.
 */
#include "pixels/PlanePyramid.h"

#include "pixels/DataChannel.h"
#include "pixels/LevelReduction.h"
#include "pixels/PlaneLevels.h"

#include <algorithm>

namespace Zenfa::DataStorage {

namespace {

constexpr ChannelSet kPendingIds = 0x1FFFE;
constexpr int32_t kTile = 64;

bool hasPendingList(uint32_t id)
{
    return id >= ChannelGray && id <= ChannelExtra;
}

// Derives tile t of the level from the level below, which is brought up to date first.
void reduceTile(PlanePyramidLevel& level, PlanePyramidLevel& below, const IRect& t, uint32_t id, bool clear)
{
    // A full tile doubles to 128 x 128 pixels below. The doubled edge can pass the image: a level
    // 51 wide over one 101 wide gives 102, cut back to 101.
    const IRect s = IRect(2 * t.left, 2 * t.top, 2 * t.right, 2 * t.bottom).intersected(below.rect());
    if (s.isEmpty())
        return;
    PlanePyramidLevel::reduceRect(below, s, id, clear);
    // Looked up only after the recursion, which may have replaced this channel through
    // channelForWrite.
    const DataChannel* source = below.plane.channel(id);
    if (!source || !level.plane.hasChannel(id))
        return;
    DataChannel* destination = level.plane.channelForWrite(id);
    // Palette indices cannot be averaged: the mean of entries 2 and 10 is entry 6, an unrelated
    // colour.
    if (level.plane.palette())
        reduceSelect(destination, source, halvedRect(s), s, nullptr);
    else
        reduceBox(destination, source, halvedRect(s), s, nullptr);
}

void reduceTiles(PlanePyramidLevel& level, const IRect& r, uint32_t id, bool clear)
{
    if (level.index == 0 || level.index == uint32_t(-1) || !level.owner)
        return;
    // This also ends the recursion early, at the first level with nothing pending in the area.
    if (!intersects(level.pending.region(id), r))
        return;
    PlanePyramidLevel& below = level.owner->levels()[level.index - 1];
    const IRect inside = r.intersected(level.rect());
    if (inside.isEmpty())
        return;
    // Rows 10 to 129 touch tiles 0, 1 and 2, as (130 + 63) / 64 = 3 ends the loop.
    const int32_t rowEnd = std::max(inside.top / kTile + 1, (inside.bottom + kTile - 1) / kTile);
    const int32_t columnEnd = std::max(inside.left / kTile + 1, (inside.right + kTile - 1) / kTile);
    for (int32_t row = inside.top / kTile; row < rowEnd; ++row)
        for (int32_t column = inside.left / kTile; column < columnEnd; ++column) {
            const IRect t = IRect(column * kTile, row * kTile, (column + 1) * kTile, (row + 1) * kTile)
                                .intersected(level.rect());
            if (!t.isEmpty())
                reduceTile(level, below, t, id, clear);
        }
}

// Colour ids of the set that the plane holds, ascending, then the ids 13 to 16 it holds; f gives
// the clear flag of each.
template <class F> void forEachChannel(const PlanePyramidLevel& level, ChannelSet set, F f)
{
    // Ids the plane lacks are dropped before the last colour id is chosen; otherwise the clear
    // flag could fall on an id that is never visited, and the colour list would not be cleared.
    const ChannelSet present = set & level.plane.channels(kPendingIds);
    uint32_t lastColour = 0;
    for (uint32_t id = ChannelGray; id <= ChannelIndexed; ++id)
        if (present & channelBit(id))
            lastColour = id;
    // With colour ids 2, 3 and 4 the flags are false, false, true. Clearing at 2 would let 3 and 4
    // find nothing pending and keep their old pixels.
    for (uint32_t id = ChannelGray; id <= ChannelExtra; ++id)
        if (present & channelBit(id))
            f(id, id > ChannelIndexed || id == lastColour);
}

} // namespace

void PlanePyramidLevel::reduceRect(PlanePyramidLevel& level, const IRect& r, uint32_t id, bool clear)
{
    if (!hasPendingList(id))
        return;
    // reduceTiles reads the pending list, so the subtraction must follow it. Only r is taken away
    // although whole tiles were derived, so the rest of a tile stays pending.
    reduceTiles(level, r, id, clear);
    if (clear)
        level.pending.subtractRect(id, r);
}

void PlanePyramidLevel::reduceRegion(PlanePyramidLevel& level, const RectList& region, uint32_t id,
                                     bool clear)
{
    if (!hasPendingList(id))
        return;
    // The region may be one of the level's own lists, which the subtraction changes.
    const RectList copy = region;
    for (const IRect& r : copy)
        reduceTiles(level, r, id, clear);
    if (clear)
        level.pending.subtractList(id, copy);
}

PixelPlane& reduceLevels(PlanePyramidLevel& level, const IRect& r, ChannelSet set)
{
    forEachChannel(level, set,
                   [&](uint32_t id, bool clear) { PlanePyramidLevel::reduceRect(level, r, id, clear); });
    return level.plane;
}

PixelPlane& reduceLevels(PlanePyramidLevel& level, const RectList& region, ChannelSet set)
{
    forEachChannel(level, set, [&](uint32_t id, bool clear) {
        PlanePyramidLevel::reduceRegion(level, region, id, clear);
    });
    return level.plane;
}

PixelPlane& reduceLevels(PlanePyramidLevel& level, const ChannelRegions& regions)
{
    // The caller may pass level.pending itself, which the clearing would change during the walk.
    const ChannelRegions copy = regions;
    forEachChannel(level, copy.set(), [&](uint32_t id, bool clear) {
        PlanePyramidLevel::reduceRegion(level, copy.region(id), id, clear);
    });
    return level.plane;
}

PlanePyramid::PlanePyramid(const PixelFormat& format, ISize size, const ProfilePtr& profile, int limit)
{
    build(size, format, profile, limit);
}

PlanePyramid::PlanePyramid(const PlanePyramid& other) : m_limit(other.m_limit), m_levels(other.m_levels)
{
    repoint();
}

PlanePyramid& PlanePyramid::operator=(const PlanePyramid& other)
{
    if (this != &other) {
        m_limit = other.m_limit;
        m_levels = other.m_levels;
    }
    repoint();
    return *this;
}

void PlanePyramid::swap(PlanePyramid& other) noexcept
{
    std::swap(m_limit, other.m_limit);
    m_levels.swap(other.m_levels);
    repoint();
    other.repoint();
}

void PlanePyramid::repoint()
{
    for (PlanePyramidLevel& level : m_levels)
        level.owner = this;
}

void PlanePyramid::build(ISize size, const PixelFormat& format, const ProfilePtr& profile, int limit)
{
    m_limit = limit;
    const std::vector<ISize> sizes = PlaneLevels::levelSizes(size, limit);
    m_levels.resize(sizes.size());
    for (size_t k = 0; k < sizes.size(); ++k) {
        PlanePyramidLevel& level = m_levels[k];
        level.owner = this;
        level.index = uint32_t(k);
        level.plane = PixelPlane(format, sizes[k], profile);
        level.pending.setRect(level.plane.channels(kPendingIds), level.rect());
    }
}

void PlanePyramid::setProfile(const ProfilePtr& profile)
{
    // The pending lists are left alone, unlike in PlaneLevels::setProfile.
    for (PlanePyramidLevel& level : m_levels)
        level.plane.setProfile(profile);
}

void PlanePyramid::invalidateRegion(const RectList& region, ChannelSet set, bool level0Written)
{
    if (set == 0 || region.isEmpty() || m_levels.empty())
        return;
    RectList copy = region;
    alignTo(copy, uint32_t(kTile), false);
    copy.clipTo(m_levels.front().rect());
    if (copy.isEmpty())
        return;
    // Level 0's pending set is dropped whole, other ids and places included, while the coarser
    // levels keep theirs. Without the flag, an area already pending here was passed on when it
    // joined, so nothing is left to add.
    if (level0Written)
        m_levels.front().pending = ChannelRegions();
    else if (!m_levels.front().pending.add(set, copy))
        return;
    for (size_t k = 1; k < m_levels.size(); ++k)
        for (const IRect& r : copy)
            m_levels[k].pending.addRect(set, PlaneLevels::scaledRect(r, uint32_t(k)));
}

void PlanePyramid::invalidate(const ChannelRegions& regions, bool level0Written)
{
    if (regions.set() == 0 || m_levels.empty())
        return;
    ChannelRegions copy = regions;
    copy.alignTo(uint32_t(kTile), false);
    copy.clipTo(m_levels.front().rect());
    if (copy.set() == 0)
        return;
    // Merge answers for all lists together: one new area in any of them passes every list on to
    // the coarser levels.
    if (level0Written)
        m_levels.front().pending = ChannelRegions();
    else if (!m_levels.front().pending.Merge(copy))
        return;
    const ChannelSet colour = regions.set() & ColorChannelsSet;
    if (colour && !copy.colour().isEmpty())
        for (size_t k = 1; k < m_levels.size(); ++k)
            for (const IRect& r : copy.colour())
                m_levels[k].pending.addRect(colour, PlaneLevels::scaledRect(r, uint32_t(k)));
    for (uint32_t id = ChannelAlpha; id <= ChannelExtra; ++id) {
        if (!(regions.set() & channelBit(id)) || copy.region(id).isEmpty())
            continue;
        for (size_t k = 1; k < m_levels.size(); ++k)
            for (const IRect& r : copy.region(id))
                m_levels[k].pending.addRect(channelBit(id), PlaneLevels::scaledRect(r, uint32_t(k)));
    }
}

} // namespace Zenfa::DataStorage
