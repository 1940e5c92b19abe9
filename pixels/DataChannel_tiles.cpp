// The tile accessors of DataChannel: the only way pixel loops reach tile elements.

#include "pixels/DataChannel.h"

#include "pixels/DataStorageLog.h"
#include "pixels/DataTypes.h"
#include "pixels/UniformTileRegistry.h"

#include <algorithm>
#include <cstring>
#include <mutex>

namespace Zenfa::DataStorage {

namespace {

using Guard = std::lock_guard<Zenfa::SpinLock>;

uint32_t loadWord(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

// quickLooksUniform for elements of other sizes than 1, 2 and 4 bytes.
bool quickLooksUniformBytes(const uint8_t* d, uint32_t size)
{
    const size_t bytes = size_t(size) * ChannelTile::kElements;
    const uint32_t n = 64 / size >= 4 ? 64 / size : 3;
    const uint8_t* last = d + bytes - size_t(n) * size;
    for (uint32_t i = 0; i < n; ++i)
        if (std::memcmp(d + size_t(i) * size, last, size) != 0 ||
            std::memcmp(last + size_t(i) * size, last, size) != 0)
            return false;
    return true;
}

// The quick check of a released tile: its first and last 64 bytes (or first and last N elements
// of larger sizes) against the first of the last N elements. A match only defers the full scan.
// Every written tile of a run is checked on its release: the word sizes' check is inline and
// calls nothing, so that the mixed tile's usual answer, at the first word, costs a few
// instructions and no call that saves and restores registers.
inline bool quickLooksUniform(const uint8_t* d, uint32_t size)
{
    if (size != 1 && size != 2 && size != 4)
        return quickLooksUniformBytes(d, size);
    const uint8_t* last = d + size_t(size) * ChannelTile::kElements - 64;
    const uint32_t ref = loadWord(last);
    if (size == 1 && ref != (ref & 0xFF) * 0x01010101u)
        return false;
    if (size == 2 && (ref >> 16) != (ref & 0xFFFF))
        return false;
    for (int i = 0; i < 16; ++i)
        if (loadWord(d + 4 * i) != ref || loadWord(last + 4 * i) != ref)
            return false;
    return true;
}

// With the channel's spin lock held: the last writer's release of a tile of a run pinned for
// writing, which no writer but the run has bound. No other writer can be bound (its binding would
// have counted the run): the tile is read under the lock, so that none binds while it is.
inline void examineRunTileLocked(ChannelTile* tile, uint32_t size)
{
    if (quickLooksUniform(tile->data(), size))
        tile->setState(ChannelTile::Untested);
}

// A run record's fields before its tiles are pinned.
void startRun(DataChannel::PinnedRun& run, uint32_t first, int n, bool writing)
{
    run.first = first;
    run.n = std::clamp(n, 0, DataChannel::PinnedRun::kMost);
    run.counted = 0;
    run.left = 0;
    run.kept = 0;
    run.uniform = 0;
    run.writing = writing;
}

// Whether a channel of this size has no edge tiles (asked before the call that finds one).
bool wholeTiles(const ISize& size)
{
    return ((size.width | size.height) & (ChannelTile::kSide - 1)) == 0;
}

} // namespace

// ---- TileReadOnly ----

DataChannel::TileReadOnly::TileReadOnly(const DataChannel* channel, uint32_t tileNum)
    : m_channel(channel), m_tileNum(tileNum)
{
    if (m_channel && m_tileNum < m_channel->tileCount())
        bind();
}

DataChannel::TileReadOnly::TileReadOnly(const TileReadOnly& other)
    : m_channel(other.m_channel), m_tileNum(other.m_tileNum), m_data(other.m_data), m_tile(other.m_tile)
{
    if (m_tile)
        m_tile->lock(0);
}

DataChannel::TileReadOnly& DataChannel::TileReadOnly::operator=(const TileReadOnly& other)
{
    // The source's tile is pinned before the old one is let go, so self-assignment is safe.
    if (other.m_tile)
        other.m_tile->lock(0);
    ChannelTile* old = m_tile;
    m_channel = other.m_channel;
    m_tileNum = other.m_tileNum;
    m_data = other.m_data;
    m_tile = other.m_tile;
    if (old)
        old->unlock(0);
    return *this;
}

DataChannel::TileReadOnly::~TileReadOnly()
{
    if (m_tile)
        m_tile->unlock(0);
}

void DataChannel::TileReadOnly::bind()
{
    Guard guard(m_channel->m_lock);
    bindLocked();
}

void DataChannel::TileReadOnly::bindLocked()
{
    ChannelTile* tile = m_channel->resolveLocked(m_tileNum);
    tile->lock(0);
    m_tile = tile;
    m_data = tile->data();
}

bool DataChannel::TileReadOnly::release(uint32_t tileNum)
{
    if (ChannelTile* old = m_tile) {
        m_tile = nullptr;
        m_data = nullptr;
        old->unlock(0);
    }
    const uint32_t count = m_channel->tileCount();
    if (tileNum != NoTile && tileNum >= count)
        qCDebug(dataStorageLog,
                "DataChannel::TileReadOnly::switchTo() -- tNum_ = %d, tileNum = %d, size = %ld\n",
                int(m_tileNum), int(tileNum), long(count));
    m_tileNum = tileNum < count ? tileNum : NoTile;
    return m_tileNum != NoTile;
}

void DataChannel::TileReadOnly::switchTo(uint32_t tileNum)
{
    if (tileNum == m_tileNum)
        return;
    if (release(tileNum))
        bind();
}

void DataChannel::TileReadOnly::switchGroup(TileReadOnly* const* accessors, const uint32_t* tileNums, int n)
{
    // At most a handful: the accessors that need a tile, bound together below.
    constexpr int kMost = 16;
    TileReadOnly* pending[kMost];
    const DataChannel* channel = nullptr;
    int count = 0;
    for (int i = 0; i < n; ++i) {
        TileReadOnly* a = accessors[i];
        if (tileNums[i] == a->m_tileNum)
            continue;
        if (!a->release(tileNums[i]))
            continue;
        if (count == kMost || (channel && channel != a->m_channel)) {
            a->bind();
            continue;
        }
        channel = a->m_channel;
        pending[count++] = a;
    }
    if (count == 0)
        return;
    Guard guard(channel->m_lock);
    for (int i = 0; i < count; ++i)
        pending[i]->bindLocked();
}

void DataChannel::TileReadOnly::value(void* out) const
{
    m_tile->value(out);
}

// ---- TileReadWrite ----

DataChannel::TileReadWrite::TileReadWrite(DataChannel* channel, uint32_t tileNum, uint32_t checkMode)
    : TileReadWrite(channel, tileNum, checkMode, KeepContent)
{
}

DataChannel::TileReadWrite::TileReadWrite(DataChannel* channel, uint32_t tileNum, uint32_t checkMode,
                                          Content content)
    : m_channel(channel), m_tileNum(tileNum), m_checkMode(checkMode)
{
    if (m_channel && m_tileNum < m_channel->tileCount())
        bind(content);
}

DataChannel::TileReadWrite::TileReadWrite(const TileReadWrite& other)
    : m_channel(other.m_channel), m_tileNum(other.m_tileNum), m_data(other.m_data), m_tile(other.m_tile),
      m_checkMode(other.m_checkMode)
{
    // The copy shares the binding: one more writer on the same private tile.
    if (m_tile)
        m_tile->lock(1);
}

DataChannel::TileReadWrite& DataChannel::TileReadWrite::operator=(const TileReadWrite& other)
{
    if (other.m_tile)
        other.m_tile->lock(1);
    TileReadWrite old;
    old.m_channel = m_channel;
    old.m_tileNum = m_tileNum;
    old.m_data = m_data;
    old.m_tile = m_tile;
    old.m_checkMode = m_checkMode;
    m_channel = other.m_channel;
    m_tileNum = other.m_tileNum;
    m_data = other.m_data;
    m_tile = other.m_tile;
    m_checkMode = other.m_checkMode;
    old.commit();
    return *this;
}

DataChannel::TileReadWrite::~TileReadWrite()
{
    commit();
}

void DataChannel::TileReadWrite::bind(Content content)
{
    DataChannel* ch = m_channel;
    const size_t bytes = size_t(ch->m_elementSize) * ChannelTile::kElements;
    // Nothing of the shared tile survives the writer's stores, except beyond an edge.
    const bool copy = content != OverwriteContent || ch->isEdgeTile(m_tileNum);
    // The private copy is made outside the lock: allocating it and copying the shared data cost
    // far more than the slot work, and other threads would spin on the lock meanwhile. The copy
    // is swapped in only if the slot still holds the tile it was made from (held by source, so
    // that its address cannot be reused meanwhile); otherwise the slot is examined again.
    TileRef fresh;
    TileRef source;
    if (!copy && ch->m_overwriteFindsShared.load(std::memory_order_relaxed))
        fresh.assign(new ChannelTile(ch->m_elementSize));
    for (;;) {
        {
            Guard guard(ch->m_lock);
            TileRef& slot = ch->m_slots[m_tileNum];
            ChannelTile* old = slot.get();
            // The immortal zero tile is never written in place, whatever its count says (also
            // once the registry has let go of it at exit).
            const bool oldShared = old->isImmortal() || old->refCount() >= 2;
            if (!copy && ch->m_overwriteFindsShared.load(std::memory_order_relaxed) != oldShared)
                ch->m_overwriteFindsShared.store(oldShared, std::memory_order_relaxed);
            // A tile made for an overwriting writer needs nothing of the shared one; a copy is
            // swapped in only for the tile it was copied from.
            if (fresh && (copy ? source.get() == old : oldShared)) {
                // The writer count moves over to the copy. The old tile's references go after
                // the lock is let go (fresh holds it after the swap).
                fresh->lock(1);
                fresh->setState(ChannelTile::Mixed);
                ch->keepLocked(m_tileNum);
                slot.swap(fresh);
                m_tile = slot.get();
                m_data = m_tile->data();
            } else if (!oldShared) {
                ch->countRunWritersLocked(m_tileNum, old);
                old->lock(1);
                old->setState(ChannelTile::Mixed);
                m_tile = old;
                m_data = old->data();
            } else {
                // Anything else referencing the tile (another channel, the registry, a temporary
                // hold of an operation) sees the old data: the writer gets its own copy. The
                // reader count keeps the data valid while it is copied.
                source.assign(old);
                old->lock(0);
            }
        }
        if (m_tile)
            return;
        ChannelTile* old = source.get();
        try {
            if (!fresh)
                fresh.assign(new ChannelTile(ch->m_elementSize));
        } catch (...) {
            old->unlock(0);
            throw;
        }
        if (copy)
            std::memcpy(fresh->data(), old->data(), bytes);
        old->unlock(0);
    }
}

void DataChannel::TileReadWrite::commit()
{
    ChannelTile* tile = m_tile;
    if (!tile)
        return;
    m_tile = nullptr;
    m_data = nullptr;
    m_channel->commitWriter(m_tileNum, tile, m_checkMode);
}

void DataChannel::commitWriter(uint32_t n, ChannelTile* tile, uint32_t checkMode)
{
    // Only the last of several writers bound to the tile examines it.
    if (tile->writerCount() != 1 || checkMode == TileReadWrite::NoCheck) {
        tile->unlock(1);
        return;
    }
    DataChannel* ch = this;
    const uint32_t size = ch->m_elementSize;
    if (!wholeTiles(m_size) && ch->isEdgeTile(n)) {
        // The area beyond the channel's edge would make the tile look mixed forever.
        const IRect valid = ch->tileRect(n).intersected(ch->rect());
        if (!tile->isRectUniform(size, valid)) {
            tile->unlock(1);
            return;
        }
        uint8_t value[256];
        Guard guard(ch->m_lock);
        std::memcpy(value, tile->data(), size);
        TileRef& slot = ch->m_slots[n];
        const bool inSlot = slot.get() == tile;
        tile->unlock(1);
        if (inSlot) {
            ch->keepLocked(n);
            UniformTileRegistry::get(slot, size, value);
        }
        return;
    }
    if (checkMode == TileReadWrite::FullCheck) {
        tile->setState(ChannelTile::Untested);
        if (!tile->testUniform(size)) {
            tile->unlock(1);
            return;
        }
        Guard guard(ch->m_lock);
        TileRef& slot = ch->m_slots[n];
        const bool inSlot = slot.get() == tile;
        tile->unlock(1);
        if (inSlot) {
            ch->keepLocked(n);
            UniformTileRegistry::replace(slot, size);
        }
        return;
    }
    if (quickLooksUniform(tile->data(), size))
        tile->setState(ChannelTile::Untested);
    tile->unlock(1);
}

// ---- Runs of tiles ----

void DataChannel::pinRunForReading(uint32_t first, int n, PinnedRun& run) const
{
    startRun(run, first, n, false);
    Guard guard(m_lock);
    // Resolving may ask the registry for a shared tile, which may fail to allocate: the run is
    // listed only once every tile is resolved.
    // As resolveLocked, with the slots, the count and the bits in locals (the record's stores
    // would otherwise make each step read them again) and each state read once.
    const TileRef* slot = m_slots.data();
    const int count = run.n;
    uint32_t uniform = 0;
    for (int i = 0; i < count; ++i) {
        const uint32_t num = first + uint32_t(i);
        ChannelTile* tile = slot[num].get();
        uint32_t state = tile->rawState();
        if (state == ChannelTile::Untested) {
            tile = resolveUntestedLocked(num);
            state = tile->rawState();
        }
        run.tiles[i] = tile;
        run.data[i] = tile->data();
        uniform |= uint32_t(state == ChannelTile::Uniform) << i;
    }
    run.uniform = uniform;
    run.next = m_runs;
    m_runs = &run;
}

void DataChannel::unlinkRunLocked(const PinnedRun& run) const
{
    PinnedRun** link = &m_runs;
    while (*link != &run)
        link = &(*link)->next;
    *link = run.next;
}

void DataChannel::unpinRunForReading(PinnedRun& run) const noexcept
{
    {
        Guard guard(m_lock);
        unlinkRunLocked(run);
    }
    releaseKept(run);
}

void DataChannel::releaseKept(PinnedRun& run) noexcept
{
    // Freeing a tile is no slot work: it is done after the lock is let go.
    for (uint32_t bits = run.kept; bits != 0; bits &= bits - 1)
        run.tiles[__builtin_ctz(bits)]->release();
    run.kept = 0;
}

void DataChannel::countRunWritersLocked(uint32_t tileNum, ChannelTile* tile)
{
    for (PinnedRun* run = m_runs; run; run = run->next) {
        const uint32_t i = tileNum - run->first;
        if (!run->writing || i >= uint32_t(run->n) || run->tiles[i] != tile)
            continue;
        const uint32_t bit = uint32_t(1) << i;
        if ((run->counted | run->left) & bit)
            continue;
        tile->lock(1);
        run->counted |= bit;
    }
}

void DataChannel::pinRunForWriting(uint32_t first, int n, const bool* wanted, PinnedRun& run)
{
    startRun(run, first, n, true);
    const bool whole = wholeTiles(m_size);
    Guard guard(m_lock);
    // Nothing below changes the slots or the list of runs.
    const TileRef* slot = m_slots.data();
    const PinnedRun* runs = m_runs;
    const int count = run.n;
    run.holding = 0;
    for (int i = 0; i < count; ++i) {
        run.tiles[i] = nullptr;
        run.data[i] = nullptr;
        const uint32_t num = first + uint32_t(i);
        if (!wanted[i] || (!whole && isEdgeTile(num)))
            continue;
        // A tile with a writer bound, or held by another run, takes the writer's road: its count
        // then tells the last writer.
        ChannelTile* tile = slot[num].get();
        if (tile->isImmortal() || tile->refCount() >= 2 || tile->writerCount() != 0) {
            // As holdsUniformValue asks, with the value read here for the caller to compare.
            if (m_elementSize <= 4 && tile->isSharedValueTile()) {
                run.heldValue[i] = tile->valueWord();
                run.holding |= uint32_t(1) << i;
            }
            continue;
        }
        bool inRun = false;
        for (const PinnedRun* other = runs; other && !inRun; other = other->next) {
            const uint32_t j = num - other->first;
            inRun = other->writing && j < uint32_t(other->n) && other->tiles[j] == tile &&
                    !(other->left >> j & 1);
        }
        if (inRun)
            continue;
        // A tile that the last release found mixed (the usual written tile) stays so.
        if (tile->rawState() != ChannelTile::Mixed)
            tile->setState(ChannelTile::Mixed);
        run.tiles[i] = tile;
        run.data[i] = tile->data();
    }
    run.next = m_runs;
    m_runs = &run;
}

void DataChannel::unpinRunTile(PinnedRun& run, int i) noexcept
{
    const uint32_t bit = uint32_t(1) << i;
    bool counted;
    {
        Guard guard(m_lock);
        counted = (run.counted & bit) != 0;
        if (!counted)
            examineRunTileLocked(run.tiles[i], m_elementSize);
        run.left |= bit;
    }
    if (counted)
        commitWriter(run.first + uint32_t(i), run.tiles[i], TileReadWrite::QuickCheck);
}

void DataChannel::unpinRunForWriting(PinnedRun& run) noexcept
{
    uint32_t counted;
    {
        Guard guard(m_lock);
        unlinkRunLocked(run);
        counted = run.counted & ~run.left;
        const uint32_t done = run.counted | run.left;
        for (int i = 0; i < run.n; ++i)
            if (run.tiles[i] && !(done >> i & 1))
                examineRunTileLocked(run.tiles[i], m_elementSize);
    }
    // Tiles that met another writer: the last of the writers examines them. The kept tiles go
    // after that.
    for (uint32_t bits = counted; bits != 0; bits &= bits - 1) {
        const int i = __builtin_ctz(bits);
        commitWriter(run.first + uint32_t(i), run.tiles[i], TileReadWrite::QuickCheck);
    }
    releaseKept(run);
}

void DataChannel::TileReadWrite::switchTo(uint32_t tileNum)
{
    switchTo(tileNum, KeepContent);
}

void DataChannel::TileReadWrite::switchTo(uint32_t tileNum, Content content)
{
    if (tileNum == m_tileNum)
        return;
    commit();
    const uint32_t count = m_channel->tileCount();
    if (tileNum != NoTile && tileNum >= count)
        qCDebug(dataStorageLog,
                "DataChannel::TileReadWrite::switchTo() -- tNum_ = %d, tileNum = %d, size = %ld\n",
                int(m_tileNum), int(tileNum), long(count));
    m_tileNum = tileNum < count ? tileNum : NoTile;
    if (m_tileNum != NoTile)
        bind(content);
}

} // namespace Zenfa::DataStorage
