#pragma once
// A stack of planes of one image at halving resolutions, each level produced by its owner, with
// the areas of every level that are out of date. Invalidating an area of level 0 marks the
// matching area of every coarser level at once; the owner refreshes what is pending and takes it
// away.

#include "colour/cProfile.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"

#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {

class PlaneLevels;

// One level. grid[0..3] snap the lists of ids 13 to 16, grid[4] the colour list.
struct PlaneUpdate {
    PlaneLevels* owner = nullptr;
    uint32_t index = uint32_t(-1);
    PixelPlane plane;
    ChannelRegions pending;
    uint32_t grid[5] = {64, 64, 64, 64, 64};

    IRect rect() const { return {0, 0, plane.width(), plane.height()}; }
    // Keeps every pending list short: a list of more than 99 rectangles is snapped to a grid
    // twice as coarse (at most 6400) within its own bounds; a short list lets its grid decay.
    void coarsen();
};

// No internal lock: the owner uses the levels, their pending regions and grids from one thread
// at a time (the planes guard their own channel slots).
class PlaneLevels {
public:
    using ProfilePtr = Zenfa::CMM::cProfile::ptr_t;

    PlaneLevels() = default;
    PlaneLevels(const PixelFormat& format, ISize size, const ProfilePtr& profile, int limit);
    PlaneLevels(ChannelSet set, int type, ISize size, const ProfilePtr& profile, int limit);
    // Copies share every channel (copy on write) and copy the pending regions and grids.
    PlaneLevels(const PlaneLevels& other);
    PlaneLevels& operator=(const PlaneLevels& other);
    void swap(PlaneLevels& other) noexcept;

    // Level 0 gets the size (64 x 64 for an empty size). A limit of 65 or more drops the levels
    // whose sides would fall below the limit's own level count; every level is left fully pending.
    void build(ISize size, const PixelFormat& format, const ProfilePtr& profile, int limit);
    void clear() { m_levels.clear(); }

    // The sizes of the levels build makes.
    static std::vector<ISize> levelSizes(ISize size, int limit);
    // A level-0 rectangle snapped outward to the 64-pixel tiles and clipped to the level-0 size.
    static IRect snapToTiles(const IRect& r, ISize level0);
    // A level-0 rectangle (inside level 0) scaled to level k, far edges rounded up.
    static IRect scaledRect(const IRect& r, uint32_t k);

    int limit() const { return m_limit; }
    int levelCount() const { return int(m_levels.size()); }
    std::vector<PlaneUpdate>& levels() { return m_levels; }
    const std::vector<PlaneUpdate>& levels() const { return m_levels; }
    PlaneUpdate& operator[](size_t k) { return m_levels[k]; }
    const PlaneUpdate& operator[](size_t k) const { return m_levels[k]; }

    // The level for a display scale; the scale becomes the factor left from that level.
    int levelForScale(double& scale) const;

    void setProfile(const ProfilePtr& profile);
    void invalidateAll(ChannelSet set);
    void invalidateRect(const IRect& r, ChannelSet set);
    void invalidateRegion(const RectList& region, ChannelSet set);
    void invalidate(const ChannelRegions& regions);
    void clearPending();

    void addChannel(uint32_t id, int type);
    void removeChannel(uint32_t id);

private:
    void repoint();
    IRect level0Rect() const;

    int m_limit = 0;
    std::vector<PlaneUpdate> m_levels;
};

inline void swap(PlaneLevels& a, PlaneLevels& b) noexcept
{
    a.swap(b);
}

} // namespace Zenfa::DataStorage
