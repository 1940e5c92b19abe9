#pragma once
// An image held at several resolutions: level 0 at full size, each further level half the size
// of the one before. Pixel planes are made from a level through the level accessors below.

#include "colour/cProfile.h"
#include "frame/Rect.h"
#include "frame/SpinLock.h"
#include "pixels/DataChannel.h"
#include "pixels/DataPalette.h"
#include "pixels/DataTypes.h"

#include <QObject>
#include <cstdint>
#include <vector>

namespace Zenfa::DataStorage {

class DataPyramid;
class PixelPlane;

// One resolution level. Its spin lock guards the channel slots only: every read or replacement
// of a slot takes it.
class PyramidLevel {
public:
    static constexpr uint32_t SlotCount = 17;

    // A blank record: no owner, zero size and grid, index -1, empty slots.
    PyramidLevel() = default;
    // Shares the channels of the level copied from (new channel objects over the same tiles),
    // read under that level's lock; the copy's lock starts free.
    PyramidLevel(const PyramidLevel& other);
    PyramidLevel& operator=(const PyramidLevel& other);

    // Owner, index, size and tile grid; the slots are left as they are.
    void init(DataPyramid* owner, int index, ISize size);

    DataPyramid* owner() const { return m_owner; }
    int index() const { return m_index; }
    ISize size() const { return m_size; }
    int width() const { return m_size.width; }
    int height() const { return m_size.height; }
    int tilesAcross() const { return m_tilesAcross; }
    int tilesDown() const { return m_tilesDown; }

    // Makes the tiles of the channel that the rectangle touches current.
    void compute(const IRect& rect, uint32_t id);
    // The rectangle, clamped to the level, is made current; then the slot read under the lock.
    // No new reference is taken: null when the level has no such channel.
    const DataChannel* channel(const IRect& rect, uint32_t id) const;
    // Element type of the channel; id 0 gives the type of the first occupied slot. 0 when absent
    // or above 16.
    int channelType(uint32_t id) const;
    uint32_t channelCount() const;
    const DataPalette::shared_ptr_t& palette() const;
    const Zenfa::CMM::cProfile::ptr_t& profile() const;

    Zenfa::SpinLock& lock() const { return m_lock; }

private:
    friend class DataPyramid;
    friend class PixelPlane;

    DataPyramid* m_owner = nullptr;
    ISize m_size;
    int m_tilesAcross = 0;
    int m_tilesDown = 0;
    int m_index = -1;
    DataChannel::shared_ptr_t m_slots[SlotCount];
    mutable Zenfa::SpinLock m_lock;
};

class DataPyramid : public QObject {
    Q_OBJECT
public:
    // No levels, no palette, no profile.
    DataPyramid();
    ~DataPyramid() override;

    const std::vector<PyramidLevel>& levels() const { return m_levels; }
    int levelCount() const { return int(m_levels.size()); }
    const PyramidLevel& level(int k) const { return m_levels[size_t(k)]; }
    int sourceLevel() const { return m_sourceLevel; }
    const DataPalette::shared_ptr_t& palette() const { return m_palette; }
    const Zenfa::CMM::cProfile::ptr_t& profile() const { return m_profile; }

protected:
    // The slot of a level, for the operations that set a pyramid up or load it.
    static DataChannel::shared_ptr_t& slot(PyramidLevel& level, uint32_t id) { return level.m_slots[id]; }

    int m_sourceLevel = 0;
    std::vector<PyramidLevel> m_levels;
    DataPalette::shared_ptr_t m_palette;
    Zenfa::CMM::cProfile::ptr_t m_profile;
    int m_averaging = 1;
};

} // namespace Zenfa::DataStorage
