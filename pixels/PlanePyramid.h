#pragma once
// A stack of planes of one image at halving resolutions whose level 0 its owner writes; each
// coarser level is derived from the level below by 2:1 reduction, only where a caller asks for it
// and only where it is out of date. Level sizes, level count and invalidation follow PlaneLevels,
// without grids and without coarsening.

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

class PlanePyramid;

// Pending at a level k >= 1: the area to derive again from level k - 1. At level 0: the area
// changed since the coarser levels were last derived (level 0's pixels are never computed here).
struct PlanePyramidLevel {
    PlanePyramid* owner = nullptr;
    uint32_t index = uint32_t(-1);
    PixelPlane plane;
    ChannelRegions pending;

    IRect rect() const { return {0, 0, plane.width(), plane.height()}; }

    // Brings the rectangle of one channel up to date (every tile of it when any of it is pending,
    // the level below first). With clear the rectangle leaves the channel's pending list, at
    // level 0 too. Channels without a pending list (0, above 16), and channels that this level or
    // the one below lacks, are not reduced.
    static void reduceRect(PlanePyramidLevel& level, const IRect& r, uint32_t id, bool clear);
    static void reduceRegion(PlanePyramidLevel& level, const RectList& region, uint32_t id, bool clear);
};

// The colour channels share one pending list: it is cleared with the last colour channel of the
// set that the level's plane holds. Each form returns the level's plane.
PixelPlane& reduceLevels(PlanePyramidLevel& level, const IRect& r, ChannelSet set);
PixelPlane& reduceLevels(PlanePyramidLevel& level, const RectList& region, ChannelSet set);
PixelPlane& reduceLevels(PlanePyramidLevel& level, const ChannelRegions& regions);

// No internal lock: the owner serialises access.
class PlanePyramid {
public:
    using ProfilePtr = Zenfa::CMM::cProfile::ptr_t;

    PlanePyramid() = default;
    PlanePyramid(const PixelFormat& format, ISize size, const ProfilePtr& profile, int limit);
    PlanePyramid(const PlanePyramid& other);
    PlanePyramid& operator=(const PlanePyramid& other);
    void swap(PlanePyramid& other) noexcept;

    // As PlaneLevels::build: every level fully pending for its channels among ids 1 to 16.
    void build(ISize size, const PixelFormat& format, const ProfilePtr& profile, int limit);
    void clear() { m_levels.clear(); }

    int limit() const { return m_limit; }
    int levelCount() const { return int(m_levels.size()); }
    std::vector<PlanePyramidLevel>& levels() { return m_levels; }
    const std::vector<PlanePyramidLevel>& levels() const { return m_levels; }
    PlanePyramidLevel& operator[](size_t k) { return m_levels[k]; }
    const PlanePyramidLevel& operator[](size_t k) const { return m_levels[k]; }

    void setProfile(const ProfilePtr& profile);
    // level0Written: the owner has written level 0 over the area, so level 0 has nothing pending
    // any more; otherwise the area joins level 0's pending area and, when it was not pending
    // there yet, every coarser level's.
    void invalidateRegion(const RectList& region, ChannelSet set, bool level0Written);
    void invalidate(const ChannelRegions& regions, bool level0Written);

private:
    void repoint();

    int m_limit = 0;
    std::vector<PlanePyramidLevel> m_levels;
};

inline void swap(PlanePyramid& a, PlanePyramid& b) noexcept
{
    a.swap(b);
}

} // namespace Zenfa::DataStorage
