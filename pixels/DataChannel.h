#pragma once
// One image channel: a width x height grid of elements of one type, kept as a grid of shared
// 64 x 64 tiles that are copied when a holder first writes them.

#include "frame/Rect.h"
#include "frame/RectList.h"
#include "frame/RefCounted.h"
#include "frame/SpinLock.h"
#include "pixels/ChannelTile.h"

#include <QMetaType>
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Zenfa::DataStorage {

// Tile (c, r) covers the elements 64c <= x < 64c + 64, 64r <= y < 64r + 64 and sits in slot
// r * tilesAcross + c. Edge tiles store elements beyond the width or height that belong to no
// pixel.
//
// Locking: the one-byte spin lock guards the tile slots only (reading a slot, swapping a tile in
// or out, resolving a tile's state); element data are read and written without locks through the
// accessors, which pin their tiles. A channel operation that holds its spin lock may call the
// uniform-tile registry (spin lock first, registry mutex second, never the reverse). Operations
// on two channels hold both spin locks in address order, one lock when both are the same channel.
class DataChannel : public Zenfa::RefCounted<Zenfa::MultiThreadedLocks>, public Zenfa::Tagged {
public:
    using shared_ptr_t = Zenfa::IntrusivePtr<DataChannel>;
    static constexpr uint32_t NoTile = 0xFFFFFFFF;
    static constexpr int TileSide = ChannelTile::kSide;

    class TileReadOnly;
    class TileReadWrite;

    // 0 x 0 elements of type -1, no tiles.
    DataChannel();
    // Every element 0; all slots hold the registry's shared zero tile. An invalid type throws
    // std::runtime_error "DataChannel with element size = 0".
    DataChannel(ISize size, int type);
    // Shares every tile of the source.
    DataChannel(const DataChannel& other);
    // A copy converted to another element type: uniform tiles convert their one value, mixed
    // tiles element by element. Tiles whose types cannot be converted become zero.
    DataChannel(const DataChannel& other, int type);
    ~DataChannel() override;

    DataChannel& operator=(const DataChannel& other);
    // Exchanges type, size, tile grid and slots (never reference counts or tags).
    void swap(DataChannel& other);
    DataChannel& swapContent(DataChannel& other);
    // With keep the tiles of the overlapping tile grid stay (whole tiles: a kept edge tile shows
    // what it held beyond the old edge); otherwise every element becomes 0.
    void resize(ISize size, bool keep);

    int type() const { return m_type; }
    uint32_t elementSize() const { return m_elementSize; }
    ISize size() const { return m_size; }
    int width() const { return m_size.width; }
    int height() const { return m_size.height; }
    IRect rect() const { return {0, 0, m_size.width, m_size.height}; }
    uint32_t tilesAcross() const { return m_tilesAcross; }
    uint32_t tilesDown() const { return m_tilesDown; }
    uint32_t tileCount() const { return uint32_t(m_slots.size()); }

    // Per-tile operations; tile numbers must be below tileCount() (only tileAt checks).
    // The slot takes the shared tile of the value (null: the all-zero element).
    void setTileValue(uint32_t tileNum, const void* value);
    // The tile's uniform value; meaningful for a uniform tile only.
    void tileValue(uint32_t tileNum, void* out) const;
    bool isTileUniform(uint32_t tileNum) const;
    // The destination slot takes a reference to the source slot's tile.
    void shareTile(uint32_t dstTileNum, const DataChannel& source, uint32_t srcTileNum);
    // shareTile of the source's tile into the n slots from dstFirst on (all below tileCount()),
    // with one reference step for all of them.
    void shareTiles(uint32_t dstFirst, uint32_t n, const DataChannel& source, uint32_t srcTileNum);
    // Without any lock; a bad number throws std::out_of_range "vector".
    ChannelTile* tileAt(uint32_t tileNum) const;

    // Whether all elements of the rectangle (clipped to the channel) are bitwise equal; the
    // common value goes to out when given. An empty rectangle, or one outside the channel, is
    // uniform and leaves out untouched.
    bool isRectUniform(const IRect& rect, void* out) const;
    bool isUniform(void* out) const;
    // Adds the tile squares (clipped to this channel) where the two channels hold different
    // tiles; channels of different sizes add the whole rectangle of this one.
    void diffRegion(const DataChannel& other, RectList& out) const;

    // A run of consecutive tiles (numbers first to first + n - 1, all below tileCount()) pinned
    // for a loop over them with one hold on the channel, instead of a count on each tile and a
    // hold of the spin lock per tile: for the tile drivers, which bind a few tiles per 4096
    // elements (see pinRunForReading and pinRunForWriting). The record is the caller's; it must
    // stay in place while pinned (the channel lists it), and the channel must outlive the pin.
    struct PinnedRun {
        static constexpr int kMost = 16;
        uint32_t first = 0;
        int n = 0;
        // Tile i of the run; for writing, null where a writer must be bound instead. Set for i
        // below n.
        ChannelTile* tiles[kMost];
        // Recorded by the pin while it holds each tile's record, so that the loop over the run
        // reads them from here instead of from the records again: tile i's elements (null where
        // tiles[i] is), and, for reading, bit i of uniform when tile i was uniform.
        uint8_t* data[kMost];
        uint32_t uniform = 0;
        // Bit i: the run took a reference on tile i when the slot let go of it while the run was
        // pinned (or the channel's grid was exchanged), so that the tile outlives the run.
        uint32_t kept = 0;
        // Runs pinned for writing. Bit i of counted: tile i carries a writer count for the run
        // (a writer met it meanwhile); of left: tile i has left the run (unpinRunTile).
        uint32_t counted = 0;
        uint32_t left = 0;
        // Runs pinned for writing, elements of at most 4 bytes: bit i of holding when tile i is
        // null and its slot held the registry's shared tile of a value with no writer bound (what
        // setTileValue of that value would leave as it is), the value in heldValue[i] (its bytes
        // first). Set for i below n.
        uint32_t holding = 0;
        uint32_t heldValue[kMost];
        bool writing = false;
        PinnedRun* next = nullptr;
    };
    // Pins every tile of the run for reading (n at most PinnedRun::kMost; states resolved as a
    // reader's binding does) as one hold on the channel: a tile of the run that a slot lets go of
    // meanwhile (swapped, shared over, copied on write, or the whole grid exchanged) gets a
    // reference kept in the run until unpinRunForReading, so that it cannot be freed while it is
    // read. Two atomic operations per run instead of two per tile; the tiles' reader counts leave
    // the run out.
    void pinRunForReading(uint32_t first, int n, PinnedRun& run) const;
    void unpinRunForReading(PinnedRun& run) const noexcept;
    // Pins for writing the wanted tiles of the run (n at most PinnedRun::kMost) that are private
    // to this channel (no other holder, no edge tile) and have no writer bound, as one hold on
    // the channel in place of a writer count on each tile; the others stay null in the run, where
    // a writer must be bound instead (a shared tile needs its copy made outside the lock). A
    // writer that binds one of them meanwhile, or an exchange of the channel's grid, first gives
    // the tile the run's writer count, so that only the last writer examines it, as with per-tile
    // counts; the tiles stay alive as a reading run's do.
    void pinRunForWriting(uint32_t first, int n, const bool* wanted, PinnedRun& run);
    // Lets go of tile i of the run (not null) before the run ends, as a writer's release would.
    void unpinRunTile(PinnedRun& run, int i) noexcept;
    // Lets go of the run's remaining tiles, each as a writer's release would.
    void unpinRunForWriting(PinnedRun& run) noexcept;

    // Sets the rectangle, clipped to the channel, to the value (null: the all-zero element).
    // Whole tiles take the shared tile of the value. The value holds valueSize bytes, of which
    // the first element size are taken; a shorter value throws std::invalid_argument, so that a
    // channel of a wider type than the caller expects is never filled from beyond the value.
    void fillRect(const IRect& rect, const void* value, size_t valueSize);
    // The value as an object of its own type.
    template <class T> void fillRect(const IRect& rect, const T* value)
    {
        static_assert(!std::is_void<T>::value, "an untyped value needs its size");
        fillRect(rect, value, sizeof(T));
    }
    // An array would give the size of its first element: pass its address or its size.
    template <class T, size_t N> void fillRect(const IRect& rect, const T (&value)[N]) = delete;
    void fillRect(const IRect& rect, std::nullptr_t) { fillRect(rect, nullptr, 0); }
    // fillRect with the full scale of the type; a user type throws std::logic_error.
    void fillRectMax(const IRect& rect);

private:
    friend class TileReadOnly;
    friend class TileReadWrite;

    // With the spin lock held: resolves the slot's state and swaps a tile that turned out
    // uniform for the shared one. Returns the slot's tile. Asked at every binding, and for every
    // tile of a pinned run: only an untested tile needs the call that resolves it.
    ChannelTile* resolveLocked(uint32_t tileNum) const
    {
        ChannelTile* tile = m_slots[tileNum].get();
        return tile->rawState() == ChannelTile::Untested ? resolveUntestedLocked(tileNum) : tile;
    }
    // resolveLocked of a slot whose tile was found untested.
    ChannelTile* resolveUntestedLocked(uint32_t tileNum) const;
    // With the spin lock held: whether the tile (null in a slot not yet filled) is the registry's
    // shared tile of the value (null: the all-zero element), with no writer bound.
    bool holdsUniformValue(const ChannelTile* tile, const void* value) const;
    bool isEdgeTile(uint32_t tileNum) const;
    // With the spin lock held, before a writer count is taken on the tile of slot tileNum: a
    // run pinned for writing that holds the tile gets its own count on it first.
    void countRunWritersLocked(uint32_t tileNum, ChannelTile* tile);
    // With the spin lock held, before slot tileNum lets go of its tile: every pinned run that
    // still uses the tile keeps a reference to it.
    void keepLocked(uint32_t tileNum) const
    {
        for (PinnedRun* run = m_runs; run; run = run->next) {
            const uint32_t i = tileNum - run->first;
            if (i < uint32_t(run->n) && run->tiles[i] == m_slots[tileNum].get() &&
                !((run->kept | run->left) >> i & 1)) {
                run->tiles[i]->addRef();
                run->kept |= uint32_t(1) << i;
            }
        }
    }
    // fillRect's run of n wholly covered tiles from first on: each slot as setTileValue of the
    // value would leave it, under one hold of the spin lock for the run. The value's shared tile
    // goes to shared (kept for the caller's later runs) when the first slot needs it; the
    // references are taken at once and let go of once per run of one old tile.
    void fillWholeTiles(uint32_t first, uint32_t n, const uint8_t* value, TileRef& shared);
    // With the spin lock held: each slot from first to end for which keep(i) is false takes tile,
    // whose references the caller took, one a slot; the runs pinned on a slot keep its old tile
    // (keepLocked), and the old tiles are let go of once per run of one tile. Returns how many
    // slots took it.
    template <class Keep>
    uint32_t placeTileLocked(uint32_t first, uint32_t end, ChannelTile* tile, Keep keep);
    // With the spin lock held (unpinRunForReading and unpinRunForWriting): unlinks the run.
    void unlinkRunLocked(const PinnedRun& run) const;
    // After the run is unlinked, outside the lock: lets go of the references it kept.
    static void releaseKept(PinnedRun& run) noexcept;
    // The release of one writer of a tile of slot tileNum (see TileReadWrite).
    void commitWriter(uint32_t tileNum, ChannelTile* tile, uint32_t checkMode);
    IRect tileRect(uint32_t tileNum) const;

    int m_type = -1;
    uint32_t m_elementSize = 1;
    ISize m_size;
    uint32_t m_tilesAcross = 0;
    uint32_t m_tilesDown = 0;
    // Resolving a tile's state may swap the slot's tile even on a const channel.
    mutable std::vector<TileRef> m_slots;
    // Whether the last overwriting write binding found its slot's tile shared: the next one then
    // makes its private tile before it takes the lock (a fresh channel's slots all share one
    // tile), and takes the lock once instead of twice. Read before the lock is taken and written
    // only when it changes, so it stays with the fields read on every access.
    std::atomic<bool> m_overwriteFindsShared{false};
    // On a cache line of its own (the last fields, and the class's alignment pads the line out):
    // threads binding tiles bounce it between processors, and the fields above are read on every
    // access. The list of pinned runs shares the line: it is only touched with the lock held.
    alignas(64) mutable Zenfa::SpinLock m_lock;
    mutable PinnedRun* m_runs = nullptr;
};

// Pins one tile of a channel for reading. Elements lie at data + (y * 64 + x) * element size.
// An accessor is bound when it has a channel and its tile number is below the channel's count.
class DataChannel::TileReadOnly {
public:
    TileReadOnly() = default;
    TileReadOnly(const DataChannel* channel, uint32_t tileNum);
    TileReadOnly(const TileReadOnly& other);
    TileReadOnly& operator=(const TileReadOnly& other);
    ~TileReadOnly();

    // Rebinds to another tile (NoTile or an out-of-range number unbinds). Needs a channel.
    void switchTo(uint32_t tileNum);
    // switchTo of accessors[i] to tileNums[i] for i below n, all accessors on one channel, with
    // one hold of the channel's spin lock for all of them: for loops that need a group of tiles
    // at once, where many threads bind tiles of one channel.
    static void switchGroup(TileReadOnly* const* accessors, const uint32_t* tileNums, int n);
    // The bound tile's uniform value; meaningful for a uniform tile only.
    void value(void* out) const;

    const void* data() const { return m_data; }
    template <class T> const T* elements() const { return static_cast<const T*>(m_data); }
    const DataChannel* channel() const { return m_channel; }
    uint32_t tileNumber() const { return m_tileNum; }
    ChannelTile* tile() const { return m_tile; }
    bool isBound() const { return m_tile != nullptr; }

private:
    void bind();
    // The first steps of switchTo: releases the current tile and stores the new number; true
    // when the accessor is then to be bound.
    bool release(uint32_t tileNum);
    // Takes a reader on the slot's tile; the channel's spin lock is held.
    void bindLocked();

    const DataChannel* m_channel = nullptr;
    uint32_t m_tileNum = NoTile;
    const void* m_data = nullptr;
    ChannelTile* m_tile = nullptr;
};

// Pins one tile of a channel for writing: the first binding makes the tile private to the channel
// (copy on write). The last writer to release the tile examines it: check mode 1 scans it fully,
// so that a constant result becomes the shared tile at once; check mode 2 examines nothing, for a
// writer that knows the tile holds two values or will be written again before anyone asks (the
// tile stays mixed until a later writer's examination); any other mode compares its first and
// last 64 bytes and leaves a possible match to the next state query. Except in mode 2, edge tiles
// are always examined over their valid area.
//
// A binding with OverwriteContent promises that the writer stores every element of the tile that
// lies inside the channel before anyone reads them: a private copy made for it then starts with
// undefined elements instead of a copy of the shared tile (an edge tile still gets the copy, for
// its elements beyond the channel's edge). A tile already private keeps its elements either way.
class DataChannel::TileReadWrite {
public:
    enum CheckMode : uint32_t { QuickCheck = 0, FullCheck = 1, NoCheck = 2 };
    enum Content : uint32_t { KeepContent = 0, OverwriteContent = 1 };

    TileReadWrite() = default;
    TileReadWrite(DataChannel* channel, uint32_t tileNum, uint32_t checkMode = QuickCheck);
    TileReadWrite(DataChannel* channel, uint32_t tileNum, uint32_t checkMode, Content content);
    TileReadWrite(const TileReadWrite& other);
    TileReadWrite& operator=(const TileReadWrite& other);
    ~TileReadWrite();

    // Commits the current tile and binds another (NoTile or an out-of-range number unbinds).
    void switchTo(uint32_t tileNum);
    void switchTo(uint32_t tileNum, Content content);

    void* data() const { return m_data; }
    template <class T> T* elements() const { return static_cast<T*>(m_data); }
    DataChannel* channel() const { return m_channel; }
    uint32_t tileNumber() const { return m_tileNum; }
    ChannelTile* tile() const { return m_tile; }
    bool isBound() const { return m_tile != nullptr; }
    uint32_t checkMode() const { return m_checkMode; }

private:
    void bind(Content content);
    void commit();

    DataChannel* m_channel = nullptr;
    uint32_t m_tileNum = NoTile;
    void* m_data = nullptr;
    ChannelTile* m_tile = nullptr;
    uint32_t m_checkMode = QuickCheck;
};

} // namespace Zenfa::DataStorage

Q_DECLARE_METATYPE(Zenfa::DataStorage::DataChannel::shared_ptr_t)
