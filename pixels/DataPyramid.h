#pragma once
// An image held at several resolutions: level 0 at full size, each further level half the size
// of the one before (rounded up), the last one fitting into one 64 x 64 tile. One level, the
// source level, holds the content that callers supply; every other level is derived from it on
// demand, tile by tile and channel by channel (coarser levels by 2:1 reduction, finer ones by
// nearest-neighbour enlargement). Changes are marked per rectangle and reported by signals.
//
// A pyramid is used from the thread that created it (the main thread) only; the level locks
// guard the channel slots, which planes made from a level read.

#include "colour/cProfile.h"
#include "frame/Rect.h"
#include "frame/RectList.h"
#include "frame/SpinLock.h"
#include "pixels/DataChannel.h"
#include "pixels/DataPalette.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelFormat.h"

#include <QObject>
#include <cstdint>
#include <vector>

class QString;

namespace Zenfa::DataStorage {

class DataPyramid;
class PixelPlane;

// One resolution level. Its spin lock guards the channel slots only: every read or replacement
// of a slot takes it. The dirty region (level coordinates) is the area that changed or was never
// computed and that no reader has asked for since; the tile marks hold, per tile, bit 1 << id for
// each channel that is current there (the source level has no marks).
class PyramidLevel {
public:
    static constexpr uint32_t SlotCount = 17;

    // A blank record: no owner, zero size and grid, index -1, empty slots.
    PyramidLevel() = default;
    // Copies every field; the channels become new channel objects over the same tiles, read under
    // the lock of the level copied from. The copy's lock starts free.
    PyramidLevel(const PyramidLevel& other);
    PyramidLevel& operator=(const PyramidLevel& other);

    // Owner, index, size and tile grid; the whole level dirty; one clear mark word per tile unless
    // this is the owner's source level. The slots are left as they are.
    void init(DataPyramid* owner, int index, ISize size);

    DataPyramid* owner() const { return m_owner; }
    int index() const { return m_index; }
    ISize size() const { return m_size; }
    int width() const { return m_size.width; }
    int height() const { return m_size.height; }
    IRect rect() const { return {0, 0, m_size.width, m_size.height}; }
    int tilesAcross() const { return m_tilesAcross; }
    int tilesDown() const { return m_tilesDown; }
    const RectList& dirtyRegion() const { return m_dirtyRegion; }
    const std::vector<uint32_t>& tileMarks() const { return m_tileMarks; }

    // Makes the tiles of the channel that the rectangle (inside the level) touches current.
    void compute(const IRect& rect, uint32_t id);
    // The same for every channel of the set at once: their stale tiles are filled in one spread
    // over the job pool's threads.
    void computeChannels(const IRect& rect, ChannelSet ids);
    // Marks the rectangle changed here and in the levels away from the source level.
    void invalidate(const IRect& rect, uint32_t id);

    // The rectangle, clamped to the level, is made current; then the slot read under the lock.
    // No new reference is taken: null when the level has no such channel.
    const DataChannel* channel(const IRect& rect, uint32_t id) const;
    // The channel private to this pyramid, with the clamped rectangle current and marked changed.
    // Null when the level has no such channel.
    DataChannel* channelForWrite(const IRect& rect, uint32_t id);
    // Element type of the channel; id 0 gives the type of the first occupied slot. 0 when absent
    // or above 16.
    int channelType(uint32_t id) const;
    ChannelSet channels(ChannelSet filter = 0xFFFFFFFF) const;
    uint32_t channelCount() const;
    bool hasChannel(uint32_t id) const;
    // The present channels within the filter, ascending, each with its type, packed.
    PixelFormat pixelFormat(ChannelSet filter = 0xFFFFFFFF) const;
    const DataPalette::shared_ptr_t& palette() const;
    const Zenfa::CMM::cProfile::ptr_t& profile() const;

    // Interleaved pixels of the rectangle in the layout; the buffer's first pixel is the
    // rectangle's top-left corner before clipping, rows rowBytes apart (0: width x pixel size).
    // A missing alpha channel reads as full scale; other missing channels leave their bytes.
    void getData(const IRect& rect, void* buffer, uint32_t rowBytes, const PixelFormat& layout) const;
    // Palette colours of the indexed channel (id 12); rows rowBytes apart (0: width x 4). Nothing
    // is written when the level has no indexed channel.
    void getIndexedColors(const IRect& rect, uint32_t* buffer, uint32_t rowBytes,
                          const DataPalette& palette) const;
    // Binds accessors[k] to the tile of the k-th layout entry with a channel id other than 0 (an
    // id the level lacks gets an unbound accessor). Answers the number of entries whose id is 0
    // or whose tile is uniform.
    uint32_t readTiles(DataChannel::TileReadOnly* accessors, const PixelFormat& layout, const IRect& rect,
                       uint32_t tileNum) const;

    Zenfa::SpinLock& lock() const { return m_lock; }

private:
    friend class DataPyramid;
    friend class PixelPlane;

    DataChannel::shared_ptr_t slotChannel(uint32_t id) const;
    // Fills one destination tile from the neighbour: reduction from the finer one, enlargement
    // from the coarser one. Safe on several threads for different destination tiles.
    static void fillTile(DataChannel* to, const DataChannel* from, bool coarser, bool select,
                         const IRect& dst, const IRect& src);

    DataPyramid* m_owner = nullptr;
    ISize m_size;
    int m_tilesAcross = 0;
    int m_tilesDown = 0;
    int m_index = -1;
    DataChannel::shared_ptr_t m_slots[SlotCount];
    RectList m_dirtyRegion;
    std::vector<uint32_t> m_tileMarks;
    mutable Zenfa::SpinLock m_lock;
};

class DataPyramid : public QObject {
    Q_OBJECT
public:
    // No levels, no palette, no profile; averaging.
    DataPyramid();
    // The plane's size, channels 1-16 (level 0 shares the plane's channel objects), palette and
    // profile. The plane must pass acceptsPlane.
    explicit DataPyramid(const PixelPlane& plane);
    // An indexed image: one 8-bit channel, id 12; reduced by selection.
    DataPyramid(const DataPalette::shared_ptr_t& palette, ISize size,
                const Zenfa::CMM::cProfile::ptr_t& profile);
    DataPyramid(ChannelSet channels, int type, ISize size, const Zenfa::CMM::cProfile::ptr_t& profile);
    DataPyramid(const PixelFormat& layout, ISize size, const Zenfa::CMM::cProfile::ptr_t& profile);
    // Shares the other pyramid's tiles; the whole image counts as changed.
    DataPyramid(const DataPyramid& other);
    ~DataPyramid() override;

    // Levels of an image of the size: 1 + ceil(log2 t) for t = max(tiles across, tiles down) above
    // 1; 1 for one tile; 0 for an empty size.
    static int levelCount(ISize size);
    // Size of the level below one of the given size: each side halved, rounded up, at least 1.
    static ISize halvedSize(ISize size)
    {
        return {std::max(1, (size.width + 1) / 2), std::max(1, (size.height + 1) / 2)};
    }
    // The coarsest of `levels` levels whose resolution is not below the display scale; the scale
    // becomes the remaining factor from that level to the display.
    static int levelForScale(double& scale, int levels);
    int levelForScale(double& scale) const { return levelForScale(scale, levelCount()); }

    // Whether a pyramid can hold channels of the layout (ids 1-16, id 12 exactly with a palette,
    // standard element types, all of one type, 8-bit with a palette). The message names the first
    // fault. Data from outside (files, the host) is checked with these before it reaches a pyramid,
    // whose own checks are fatal.
    static bool checkLayout(const PixelFormat& layout, bool hasPalette, QString* errorText);
    // checkLayout of the plane's channels 1-16 (at least one), each channel of the plane's size.
    static bool acceptsPlane(const PixelPlane& plane, QString* errorText);

    const std::vector<PyramidLevel>& levels() const { return m_levels; }
    int levelCount() const { return int(m_levels.size()); }
    const PyramidLevel& level(int k) const { return m_levels[size_t(k)]; }
    PyramidLevel& level(int k) { return m_levels[size_t(k)]; }
    int sourceLevel() const { return m_sourceLevel; }
    const DataPalette::shared_ptr_t& palette() const { return m_palette; }
    const Zenfa::CMM::cProfile::ptr_t& profile() const { return m_profile; }
    bool averaging() const { return m_averaging != 0; }
    // The whole sampling mode: 0 selects when reducing (an indexed pyramid), bit 1 asks the display
    // for linear magnification.
    int averagingMode() const { return m_averaging; }
    // Rectangles in level-0 coordinates changed since the last signal; read it while a signal is
    // delivered.
    const RectList& changedRegion() const { return m_changedRegion; }

    // Moves the source level. With keep the new source level is first computed in full from the
    // old one, and the old one's content stays valid; without, every other level becomes stale.
    void setSourceLevel(int index, bool keep);
    // Updated when the changed region is not empty.
    void flushUpdated();
    // ProfileChanged when the reference differs from the one held.
    void setProfile(const Zenfa::CMM::cProfile::ptr_t& profile);
    // Exchanges the contents; both raise Recreated with one transaction number.
    void swap(DataPyramid& other);

    // The pyramid shows the plane: same shape, update of the tiles that differ; another shape,
    // rebuilt. False, with nothing changed, for a plane that acceptsPlane refuses.
    bool assign(const PixelPlane& plane, QString* errorText = nullptr);
    // The pyramid shows the other pyramid's level 0.
    DataPyramid& operator=(const DataPyramid& other);
    // The source level takes the plane's channels and the region is marked changed; then the
    // profile, palette or update signal. False, with nothing changed, when the plane does not
    // have the source level's size or a channel has another size or element type.
    bool update(const PixelPlane& plane, const RectList& region);
    // Copies a rectangle of the plane's channels of the set into the source level (no signal; a
    // whole plane of the pyramid's shape goes through update).
    void copyRect(const PixelPlane& plane, ChannelSet set, const IRect& sourceRect,
                  const IPoint& destination);
    // The source level's channel takes the channel's tiles; the region is marked changed; Updated.
    // Nothing for an id the pyramid lacks or a channel of another size or element type.
    void shareChannel(uint32_t id, const DataChannel& channel, const RectList& region);
    // Copies each rectangle of the region, taken from the channel at rectangle - offset, into the
    // source level's channel of the id (no signal; a channel of the pyramid's size and type with
    // no offset is shared instead).
    void copyChannel(const RectList& region, const DataChannel& channel, uint32_t id, const IPoint& offset);
    // Fills the rectangles of the layout's channels with the pixel's values (null: zeros).
    void fill(const RectList& region, const void* pixel, const PixelFormat& layout);

    // The source level's channel for the id, its dirty region cleared.
    const DataChannel* channel(uint32_t id) const;
    // PyramidLevel::getData at the source level.
    void getData(const IRect& rect, void* buffer, uint32_t rowBytes, const PixelFormat& layout) const;

    // The number the next signal will follow; for tests of the wrap-around.
    static void setLastTransaction(uint32_t value);

signals:
    void Recreated(int transaction);
    void Updated(int transaction);
    void PaletteChanged(int transaction);
    void ProfileChanged(int transaction);

protected:
    // The slot of a level, for the operations that set a pyramid up or load it.
    static DataChannel::shared_ptr_t& slot(PyramidLevel& level, uint32_t id) { return level.m_slots[id]; }

    int m_sourceLevel = 0;
    std::vector<PyramidLevel> m_levels;
    DataPalette::shared_ptr_t m_palette;
    Zenfa::CMM::cProfile::ptr_t m_profile;
    int m_averaging = 1;

private:
    friend class PyramidLevel;
    enum class Signal { Recreated, Updated, PaletteChanged, ProfileChanged };

    void init(const PixelFormat& layout, ISize size, const DataPalette::shared_ptr_t& palette,
              const Zenfa::CMM::cProfile::ptr_t& profile, bool callerLevel0);
    void raise(Signal signal, uint32_t transaction);
    void raise(Signal signal);
    void signalStep(const Zenfa::CMM::cProfile::ptr_t& profile, const DataPalette::shared_ptr_t& palette);
    void moveSourceToZero();
    ChannelSet level0Channels() const;
    IRect level0Rect() const;
    void assertThread() const;

    RectList m_changedRegion;
};

} // namespace Zenfa::DataStorage
