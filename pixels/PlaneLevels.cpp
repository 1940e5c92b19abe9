/*
 * Keeps a stack of planes at halving sizes and records, by level and channel, which areas are out
 * of date. An invalidation is snapped to 64-pixel tiles and clipped in level-0 coordinates, then
 * scaled to each coarser level and joined to its pending lists, whose length coarsen holds down.
 * No pixel is computed here: the owner reads the pending areas through levels(). The colour ids
 * share one list, while ids 13 to 16 have one each. Levels point back to their stack, so copying
 * and swapping must end in repoint.
 */
#include "pixels/PlaneLevels.h"

#include "pixels/DataPyramid.h"

#include <algorithm>

namespace Zenfa::DataStorage {

namespace {

constexpr ChannelSet kPendingIds = 0x1FFFE; // ids 1 to 16: the ids with a pending list
constexpr uint32_t kTile = 64;
constexpr uint32_t kMaxGrid = 6400;
constexpr size_t kLongList = 99;

int64_t floorTo(int64_t v, int64_t g)
{
    // Integer division truncates toward zero, so negative values are rounded down by hand: -1 with
    // g = 64 gives -((1 + 63) / 64) = -1 and so -64, not 0.
    const int64_t q = v >= 0 ? v / g : -((-v + g - 1) / g);
    return q * g;
}

int64_t ceilTo(int64_t v, int64_t g)
{
    return -floorTo(-v, g);
}

// Replaces one list of the regions by its snapped form, keeping the bits that mark it.
void snapList(ChannelRegions& pending, ChannelSet listBits, uint32_t id, uint32_t grid)
{
    RectList list = pending.region(id);
    // The bits are read before remove drops them; adding the snapped list under the same bits
    // leaves the marked channels unchanged.
    const ChannelSet bits = pending.set() & listBits;
    if (list.isEmpty() || bits == 0)
        return;
    alignTo(list, grid, true);
    pending.remove(listBits);
    pending.add(bits, list);
}

void coarsenOne(ChannelRegions& pending, ChannelSet listBits, uint32_t id, uint32_t& grid)
{
    // From 64 the grid goes to 128, 256 and so on up to 4096, then 6400. It moves one step a call,
    // so a list still too long after snapping waits for the next call.
    if (pending.region(id).size() > kLongList) {
        grid = grid == 0 ? kTile : std::min(2 * grid, kMaxGrid);
        snapList(pending, listBits, id, grid);
    } else if (grid >= kTile + 1) {
        grid = std::max(kTile, grid / 2);
    }
}

} // namespace

void PlaneUpdate::coarsen()
{
    // The shared colour list is handled once, under all colour bits; a pass for each colour id
    // would step grid[4] several times in one call.
    coarsenOne(pending, ColorChannelsSet, ChannelGray, grid[4]);
    for (uint32_t id = ChannelAlpha; id <= ChannelExtra; ++id)
        coarsenOne(pending, channelBit(id), id, grid[id - ChannelAlpha]);
}

PlaneLevels::PlaneLevels(const PixelFormat& format, ISize size, const ProfilePtr& profile, int limit)
{
    build(size, format, profile, limit);
}

PlaneLevels::PlaneLevels(ChannelSet set, int type, ISize size, const ProfilePtr& profile, int limit)
{
    build(size, PixelFormat(set, type), profile, limit);
}

PlaneLevels::PlaneLevels(const PlaneLevels& other) : m_limit(other.m_limit), m_levels(other.m_levels)
{
    repoint();
}

PlaneLevels& PlaneLevels::operator=(const PlaneLevels& other)
{
    if (this != &other) {
        m_limit = other.m_limit;
        m_levels = other.m_levels;
    }
    repoint();
    return *this;
}

void PlaneLevels::swap(PlaneLevels& other) noexcept
{
    std::swap(m_limit, other.m_limit);
    m_levels.swap(other.m_levels);
    repoint();
    other.repoint();
}

void PlaneLevels::repoint()
{
    for (PlaneUpdate& level : m_levels)
        level.owner = this;
}

std::vector<ISize> PlaneLevels::levelSizes(ISize size, int limit)
{
    int n = DataPyramid::levelCount(size);
    if (n < 1) {
        size = {kTile, kTile};
        n = 1;
    }
    if (limit >= int(kTile) + 1) {
        // With 6 levels for the size and 3 for the limit, 6 - 3 + 1 = 4 remain. Level 0 is kept
        // even when the limit is larger than the image.
        const int m = std::max(1, DataPyramid::levelCount({limit, limit}));
        n = n > m ? n - m + 1 : 1;
    }
    std::vector<ISize> sizes;
    sizes.reserve(size_t(n));
    for (int k = 0; k < n; ++k) {
        sizes.push_back(size);
        size = DataPyramid::halvedSize(size);
    }
    return sizes;
}

IRect PlaneLevels::snapToTiles(const IRect& r, ISize level0)
{
    if (r.isEmpty())
        return {};
    // 64-bit values keep the outward rounding from overflowing. On a 100 x 100 level, {70, 10, 90,
    // 20} becomes {64, 0, 100, 64}: the right edge rounds to 128 and is cut back to 100.
    const int64_t l = std::max<int64_t>(0, floorTo(r.left, kTile));
    const int64_t t = std::max<int64_t>(0, floorTo(r.top, kTile));
    const int64_t rr = std::min<int64_t>(level0.width, ceilTo(r.right, kTile));
    const int64_t b = std::min<int64_t>(level0.height, ceilTo(r.bottom, kTile));
    if (rr <= l || b <= t)
        return {};
    return {int32_t(l), int32_t(t), int32_t(rr), int32_t(b)};
}

IRect PlaneLevels::scaledRect(const IRect& r, uint32_t k)
{
    if (k == 0)
        return r;
    // A shift by 63 would overflow the signed divisor; 2^62 still leaves room for the sums below.
    if (k >= 62)
        k = 62;
    const int64_t d = int64_t(1) << k;
    // Truncation is a floor only from 0 up, so the input must lie inside level 0. At k = 3, {64,
    // 0, 100, 64} gives {8, 0, 13, 8}, as (100 + 7) / 8 = 13. Rounding the far edges up keeps a
    // small area from vanishing at coarse levels.
    return {int32_t(int64_t(r.left) / d), int32_t(int64_t(r.top) / d),
            int32_t((int64_t(r.right) + d - 1) / d), int32_t((int64_t(r.bottom) + d - 1) / d)};
}

void PlaneLevels::build(ISize size, const PixelFormat& format, const ProfilePtr& profile, int limit)
{
    m_limit = limit;
    const std::vector<ISize> sizes = levelSizes(size, limit);
    m_levels.resize(sizes.size());
    for (size_t k = 0; k < sizes.size(); ++k) {
        PlaneUpdate& level = m_levels[k];
        level.owner = this;
        level.index = uint32_t(k);
        level.plane = PixelPlane(format, sizes[k], profile);
        level.pending.setRect(level.plane.channels(kPendingIds), level.rect());
        std::fill(std::begin(level.grid), std::end(level.grid), kTile);
    }
}

IRect PlaneLevels::level0Rect() const
{
    return m_levels.empty() ? IRect() : m_levels.front().rect();
}

int PlaneLevels::levelForScale(double& scale) const
{
    return DataPyramid::levelForScale(scale, levelCount());
}

void PlaneLevels::setProfile(const ProfilePtr& profile)
{
    for (PlaneUpdate& level : m_levels)
        level.plane.setProfile(profile);
    if (m_levels.empty())
        return;
    // Level 0's ids are used for every level, which relies on all levels holding the same
    // channels.
    const ChannelSet set = m_levels.front().plane.channels(kPendingIds);
    for (PlaneUpdate& level : m_levels) {
        level.pending.setRect(set, level.rect());
        std::fill(std::begin(level.grid), std::end(level.grid), kTile);
    }
}

void PlaneLevels::invalidateAll(ChannelSet set)
{
    if (set == 0)
        return;
    for (PlaneUpdate& level : m_levels) {
        // Removing and adding rather than replacing the whole set keeps the bits of the lists
        // that are not invalidated here, so that their pending areas stay visible.
        level.pending.remove(set);
        level.pending.addRect(set, level.rect());
        if (set & ColorChannelsSet)
            level.grid[4] = kTile;
        for (uint32_t id = ChannelAlpha; id <= ChannelExtra; ++id)
            if (set & channelBit(id))
                level.grid[id - ChannelAlpha] = kTile;
    }
}

void PlaneLevels::invalidateRect(const IRect& r, ChannelSet set)
{
    if (set == 0 || r.isEmpty() || m_levels.empty())
        return;
    const IRect r0 = snapToTiles(r, m_levels.front().plane.size());
    if (r0.isEmpty())
        return;
    for (size_t k = 0; k < m_levels.size(); ++k)
        if (m_levels[k].pending.addRect(set, scaledRect(r0, uint32_t(k))))
            m_levels[k].coarsen();
}

void PlaneLevels::invalidateRegion(const RectList& region, ChannelSet set)
{
    if (set == 0 || region.isEmpty() || m_levels.empty())
        return;
    RectList copy = region;
    alignTo(copy, kTile, false);
    // Clipping follows the snapping because a tile can reach past the image, and scaledRect needs
    // coordinates inside level 0.
    copy.clipTo(level0Rect());
    if (copy.isEmpty())
        return;
    if (m_levels[0].pending.add(set, copy))
        m_levels[0].coarsen();
    for (size_t k = 1; k < m_levels.size(); ++k) {
        bool changed = false;
        for (const IRect& r : copy)
            changed |= m_levels[k].pending.addRect(set, scaledRect(r, uint32_t(k)));
        if (changed)
            m_levels[k].coarsen();
    }
}

void PlaneLevels::invalidate(const ChannelRegions& regions)
{
    if (regions.set() == 0 || m_levels.empty())
        return;
    ChannelRegions copy = regions;
    copy.alignTo(kTile, false);
    copy.clipTo(level0Rect());
    if (copy.set() == 0)
        return;
    if (m_levels[0].pending.Merge(copy))
        m_levels[0].coarsen();
    // One flag serves all coarser levels and lists, so a change in any of them runs coarsen on
    // each level from 1 up, once the last list is in.
    bool changed = false;
    const ChannelSet colour = regions.set() & ColorChannelsSet;
    if (colour && !copy.colour().isEmpty())
        for (size_t k = 1; k < m_levels.size(); ++k)
            for (const IRect& r : copy.colour())
                changed |= m_levels[k].pending.addRect(colour, scaledRect(r, uint32_t(k)));
    for (uint32_t id = ChannelAlpha; id <= ChannelExtra; ++id) {
        if (!(regions.set() & channelBit(id)) || copy.region(id).isEmpty())
            continue;
        for (size_t k = 1; k < m_levels.size(); ++k)
            for (const IRect& r : copy.region(id))
                changed |= m_levels[k].pending.addRect(channelBit(id), scaledRect(r, uint32_t(k)));
    }
    if (changed)
        for (size_t k = 1; k < m_levels.size(); ++k)
            m_levels[k].coarsen();
}

void PlaneLevels::clearPending()
{
    // The grids keep their values; only the lists and their bits go.
    for (PlaneUpdate& level : m_levels)
        level.pending = ChannelRegions();
}

void PlaneLevels::addChannel(uint32_t id, int type)
{
    for (PlaneUpdate& level : m_levels) {
        // A channel already present keeps its type and its pending area.
        if (level.plane.hasChannel(id))
            continue;
        level.plane.setChannelType(id, type);
        if (id >= 1 && id <= ChannelExtra && !level.rect().isEmpty())
            level.pending.addRect(channelBit(id), level.rect());
    }
}

void PlaneLevels::removeChannel(uint32_t id)
{
    for (PlaneUpdate& level : m_levels) {
        if (!level.plane.hasChannel(id))
            continue;
        level.plane.removeChannel(id);
        if (id >= ChannelGray && id <= ChannelIndexed)
            level.pending.remove(ColorChannelsSet);
        else if (id >= ChannelAlpha && id <= ChannelExtra)
            level.pending.remove(channelBit(id));
    }
}

} // namespace Zenfa::DataStorage
