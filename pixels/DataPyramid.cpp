/*
 * Keeps a picture as a chain of levels, and derives the others lazily from one source level whose
 * pixels are supplied. A read goes to computeChannels, which finds the stale tiles under a
 * rectangle, makes the next level toward the source current by recursion and then fills its own
 * tiles on the job pool. A write replaces or detaches a channel slot and calls invalidate, which
 * clears tile marks outward from the source and gathers the changed region until a signal reports
 * it. Marks and regions belong to the pyramid's own thread; the level locks guard the channel
 * slots.
 */
#include "pixels/DataPyramid.h"

#include "frame/JobsPool.h"
#include "frame/PixelFill.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"
#include "pixels/LevelReduction.h"
#include "pixels/NearestRescale.h"
#include "pixels/PixelPlane.h"
#include "pixels/TileWalk.h"

#include <QString>
#include <QThread>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <mutex>

namespace Zenfa::DataStorage {

namespace {

using Guard = std::lock_guard<Zenfa::SpinLock>;
constexpr int kSide = DataChannel::TileSide;
constexpr ChannelSet kPyramidIds = 0x1FFFE; // ids 1-16
// The stale tiles of a level that one thread takes at a time from the job pool's counter.
constexpr uint32_t kTilesPerPiece = 4;
// The destination bytes of the longest run of a coarser level's tile row that one piece of work
// reduces, for 8- and 16-bit channels: the run's tiles stay in the processor's cache between its
// two source tile rows. Wider elements keep runs of one tile (float runs of 4 or 16 tiles
// measured 12 % slower: their reduction is bound by its scalar arithmetic, not by the reads).
constexpr size_t kRunBytes = size_t(64) << 10;

// Shared by every pyramid of the process; 0 is never sent.
uint32_t g_lastTransaction = 0;

// The counter wraps from 0xFFFFFFFF to 0, and the test then moves it on to 1.
uint32_t nextTransaction()
{
    if (++g_lastTransaction == 0)
        g_lastTransaction = 1;
    return g_lastTransaction;
}

// Integer division truncates toward zero, so negative values need their own branch: with a side of
// 64, -1 becomes -((1 + 63) / 64) * 64 = -64, while 70 becomes 64. The 64-bit step keeps the
// negation of the smallest int from overflowing.
int floorTo(int v)
{
    return v >= 0 ? v / kSide * kSide : -((-int64_t(v) + kSide - 1) / kSide) * kSide;
}

// Mirror of floorTo: 65 becomes 128 and -1 becomes 0. Values near the top of the int range would
// round past it, so the result is capped at INT32_MAX.
int ceilTo(int v)
{
    const int64_t c = v >= 0 ? (int64_t(v) + kSide - 1) / kSide * kSide : -(-int64_t(v) / kSide * kSide);
    return int(std::min<int64_t>(c, INT32_MAX));
}

// Grows a rectangle to whole tiles, because tiles are the unit in which levels are computed and
// invalidated.
IRect alignOut(const IRect& r)
{
    return {floorTo(r.left), floorTo(r.top), ceilTo(r.right), ceilTo(r.bottom)};
}

// Tile columns (or rows) that [lo, hi) touches, at least one, kept inside the grid.
void tileSpan(int lo, int hi, int tiles, int& first, int& end)
{
    // With a side of 64 and 3 tiles, [70, 130) gives first = 1 and end = 3. A start beyond the
    // grid gives end <= first, so the callers' loops do nothing.
    first = std::max(0, lo / kSide);
    end = std::min(tiles, std::max(first + 1, int((int64_t(hi) + kSide - 1) / kSide)));
}

// Compares the whole of entries whatever entryCount says, so a difference past the used entries
// also makes two palettes unequal.
bool samePalette(const DataPalette& a, const DataPalette& b)
{
    return a.entryCount == b.entryCount && a.flags == b.flags &&
           std::memcmp(a.entries, b.entries, sizeof a.entries) == 0;
}

} // namespace

// ---- PyramidLevel ----

PyramidLevel::PyramidLevel(const PyramidLevel& other)
{
    *this = other;
}

// Gives this level its own DataChannel objects. The owner pointer is copied as it stands, so a
// pyramid that copies or swaps levels must point them back at itself afterwards.
PyramidLevel& PyramidLevel::operator=(const PyramidLevel& other)
{
    if (&other == this)
        return *this;
    // The copies are built under the other level's lock and swapped in under this one's. The two
    // locks are not held together, so assignments in opposite directions can't wait for each
    // other.
    DataChannel::shared_ptr_t copies[SlotCount];
    {
        Guard guard(other.m_lock);
        for (uint32_t id = 0; id < SlotCount; ++id)
            if (other.m_slots[id])
                copies[id] = new DataChannel(*other.m_slots[id]);
    }
    m_owner = other.m_owner;
    m_size = other.m_size;
    m_tilesAcross = other.m_tilesAcross;
    m_tilesDown = other.m_tilesDown;
    m_index = other.m_index;
    m_dirtyRegion = other.m_dirtyRegion;
    m_tileMarks = other.m_tileMarks;
    // The guard is declared after copies and so is destroyed first: the replaced channels, now in
    // copies, are released once the lock is open again.
    Guard guard(m_lock);
    for (uint32_t id = 0; id < SlotCount; ++id)
        m_slots[id].swap(copies[id]);
    return *this;
}

// Sets up the geometry with everything dirty and leaves the channel slots alone. The owner's
// source level must be set before this call, since it decides whether the level gets tile marks.
void PyramidLevel::init(DataPyramid* owner, int index, ISize size)
{
    m_owner = owner;
    m_index = index;
    m_size = size;
    // Rounds up, so a partly filled edge tile counts: a width of 65 gives 2 tiles.
    m_tilesAcross = (size.width + 63) / 64;
    m_tilesDown = (size.height + 63) / 64;
    m_dirtyRegion.clear();
    m_dirtyRegion.unite(rect());
    // A tile mark holds one bit per channel, set when that channel is current in the tile. The
    // source level is not derived from another one, so its mark list stays empty.
    m_tileMarks.clear();
    if (!owner || owner->sourceLevel() != index)
        m_tileMarks.assign(size_t(m_tilesAcross) * size_t(m_tilesDown), 0);
}

// Returns a counted reference taken under the lock, so the channel outlives a later replacement of
// the slot.
DataChannel::shared_ptr_t PyramidLevel::slotChannel(uint32_t id) const
{
    if (id >= SlotCount)
        return {};
    Guard guard(m_lock);
    return m_slots[id];
}

void PyramidLevel::compute(const IRect& rect, uint32_t id)
{
    computeChannels(rect, channelBit(id));
}

// Makes the given channels current in the tiles that the rectangle touches. The neighbour one step
// nearer the source is made current first, by a recursive call that ends at the source level; then
// the stale tiles here are filled from it.
void PyramidLevel::computeChannels(const IRect& rect, ChannelSet ids)
{
    if (rect.isEmpty() || !m_owner)
        return;
    m_owner->assertThread();
    // Done for the source level too: taking the area out of the dirty region is what lets the next
    // invalidate see the region grow and pass the change on. The region is common to the channels;
    // the marks tell them apart.
    m_dirtyRegion.subtract(alignOut(rect));
    const int source = m_owner->sourceLevel();
    if (m_index == source)
        return;
    // Channel 0 and channels without a slot drop out here, so the code below can use the slot of
    // each remaining id without testing it.
    ids &= kPyramidIds;
    for (uint32_t id = 1; id < SlotCount; ++id)
        if (!m_slots[id])
            ids &= ~channelBit(id);
    if (ids == 0)
        return;
    // The marks are indexed by tile number below, so a list of the wrong length would lead to
    // access outside it.
    if (m_tileMarks.size() != size_t(m_tilesAcross) * size_t(m_tilesDown))
        qFatal("PyramidLevel::compute: level %d has %d tile marks for %d tiles\n", m_index,
               int(m_tileMarks.size()), m_tilesAcross * m_tilesDown);

    // Coarser levels have higher indices. A level above the source reads from index - 1 and a
    // level below it from index + 1, so each step of the recursion moves toward the source.
    const bool coarser = m_index > source;
    PyramidLevel& neighbour = m_owner->m_levels[size_t(coarser ? m_index - 1 : m_index + 1)];
    int col0, col1, row0, row1;
    tileSpan(rect.left, rect.right, m_tilesAcross, col0, col1);
    tileSpan(rect.top, rect.bottom, m_tilesDown, row0, row1);

    // The destination and source rectangles of the tile block [c0, c1) x [r0, r1); for one tile
    // they are those of the tile, and for a block the union of its tiles' rectangles.
    auto rectsOf = [&](int c0, int c1, int r0, int r1, IRect& dst, IRect& src) {
        // Level edges cut the last tiles: column 1 of a level 100 wide covers 64 to 100.
        dst = IRect(c0 * kSide, r0 * kSide, std::min(m_size.width, c1 * kSide),
                    std::min(m_size.height, r1 * kSide));
        // A coarser tile is made from twice its extent and a finer one from half of it. Column 1,
        // covering 64 to 128, reads 128 to 256 in the first case and 32 to 64 in the second. The +
        // 1 keeps the last source pixel of an odd edge: 65 reads up to 33.
        src = coarser ? IRect(2 * kSide * c0, 2 * kSide * r0, 2 * dst.right, 2 * dst.bottom)
                      : IRect(kSide / 2 * c0, kSide / 2 * r0, (dst.right + 1) / 2, (dst.bottom + 1) / 2);
        // The doubled edge can pass the neighbour's own: if a neighbour 129 wide was halved to 65,
        // twice 65 is 130 and is cut back to 129.
        if (!src.isEmpty())
            src = src.intersected(neighbour.rect());
    };

    // The stale tiles with their stale channels, and the neighbour made current under them
    // first: one call per block of rows with the same single run of tiles stale in the same
    // channels (the whole rectangle when all are stale), one per run otherwise, so that the
    // neighbour computes its own tiles in large batches and all their channels together.
    struct Stale {
        // Tile number in row order, ty * m_tilesAcross + tx.
        uint32_t tile;
        // The requested channels that are not current in this tile.
        ChannelSet bits;
    };
    std::vector<Stale> stale;
    // The block of tiles still being gathered, half-open in columns and rows; it is empty while
    // blockR1 equals blockR0.
    int blockC0 = 0, blockC1 = 0, blockR0 = 0, blockR1 = 0;
    ChannelSet blockBits = 0;
    auto flushBlock = [&] {
        if (blockR1 > blockR0) {
            IRect dst, src;
            rectsOf(blockC0, blockC1, blockR0, blockR1, dst, src);
            neighbour.computeChannels(src, blockBits);
        }
        // Resetting the rows marks the block as used, so a second flush does nothing.
        blockR0 = blockR1 = 0;
    };
    // Collects the stale tiles and batches the neighbour's work. If tiles 2 to 5 are stale in the
    // same channels in rows 0 to 3, the four rows become one call; a row with stale tiles 2 and 5
    // alone makes two calls.
    for (int ty = row0; ty < row1; ++ty) {
        const size_t rowStart = stale.size();
        int runs = 0, runC0 = 0, runC1 = 0;
        for (int tx = col0; tx < col1; ++tx) {
            const uint32_t n = uint32_t(ty) * uint32_t(m_tilesAcross) + uint32_t(tx);
            // The requested channels whose bit is missing from the mark; 0 means the tile is
            // current for this request.
            const ChannelSet bits = ids & ~m_tileMarks[n];
            if (bits == 0)
                continue;
            // Starts a new run at the row's first stale tile, after a gap, or where the channels
            // differ. The rowStart test is needed because the last tile of the row above also has
            // the number n - 1.
            if (stale.size() == rowStart || stale.back().tile + 1 != n || stale.back().bits != bits) {
                ++runs;
                runC0 = tx;
            }
            runC1 = tx + 1;
            stale.push_back({n, bits});
        }
        const ChannelSet rowBits = stale.size() > rowStart ? stale[rowStart].bits : 0;
        // The row joins the block when it has one run with the same columns and channels directly
        // below it. An empty block can't match by accident: its blockR1 of 0 equals ty in row 0
        // alone, where blockC1 is still 0 and a run ends at 1 or later.
        if (runs == 1 && blockR1 == ty && blockC0 == runC0 && blockC1 == runC1 && blockBits == rowBits) {
            ++blockR1;
            continue;
        }
        // The row doesn't continue the block, so the block is sent off first. A row without stale
        // tiles gets here as well and so ends the block above it.
        flushBlock();
        if (runs == 1) {
            blockC0 = runC0;
            blockC1 = runC1;
            blockR0 = ty;
            blockR1 = ty + 1;
            blockBits = rowBits;
        } else if (runs > 1) {
            // Several runs in this row: each by itself.
            size_t i = rowStart;
            while (i < stale.size()) {
                size_t j = i + 1;
                // The list ends with the current row at this point, so the run can't spill into
                // the next one although the tile numbers continue there.
                while (j < stale.size() && stale[j].tile == stale[j - 1].tile + 1 && stale[j].bits == stale[i].bits)
                    ++j;
                // Turns tile numbers back into columns; the end column is one past the run's last
                // tile.
                const int c0 = int(stale[i].tile % uint32_t(m_tilesAcross));
                const int c1 = int(stale[j - 1].tile % uint32_t(m_tilesAcross)) + 1;
                IRect dst, src;
                rectsOf(c0, c1, ty, ty + 1, dst, src);
                neighbour.computeChannels(src, stale[i].bits);
                i = j;
            }
        }
    }
    // The last block has no following row to flush it.
    flushBlock();
    if (stale.empty())
        return;
    ChannelSet staleIds = 0;
    for (const Stale& s : stale) {
        // The marks are set before the tiles are filled further down. They are read on the
        // pyramid's thread alone, which is busy in this call.
        m_tileMarks[s.tile] |= s.bits;
        staleIds |= s.bits;
    }

    // Lock order: this level, then the neighbour nearer the source level; both only for the slot
    // work. The references keep the channels while the tiles are filled.
    DataChannel::shared_ptr_t to[SlotCount], from[SlotCount];
    {
        Guard own(m_lock);
        Guard other(neighbour.m_lock);
        for (uint32_t id = 1; id < SlotCount; ++id) {
            if (!(staleIds & channelBit(id)))
                continue;
            DataChannel::shared_ptr_t& slot = m_slots[id];
            // Another holder (a plane made from this level) keeps the channel it has.
            if (slot->refCount() >= 2)
                slot = new DataChannel(*slot);
            // Taken after a possible replacement, so that the threads write into the channel the
            // slot now holds.
            to[id] = slot;
            from[id] = neighbour.m_slots[id];
        }
    }
    // One piece of work per stale channel of a stale tile, the channels of a tile next to each
    // other: the threads spread over all the channels at once rather than meeting on one. A
    // coarser level takes runs of up to kRunBytes of tiles of a row with the same stale channels
    // as one piece per channel: the reduction then reads the source tiles under the run one source
    // tile row after the other, in the order they lie in memory.
    struct Piece {
        // First tile of the run.
        uint32_t tile;
        // Tiles in the run, side by side in one row; 1 for levels finer than the source.
        uint32_t count;
        uint32_t id;
    };
    std::vector<Piece> work;
    const uint32_t across = uint32_t(m_tilesAcross);
    // The widest element among the channels to be filled sets the run length for all of them, so
    // that one run can serve each of its channels.
    size_t widest = 1;
    for (uint32_t id = 1; id < SlotCount; ++id)
        if (from[id])
            widest = std::max<size_t>(widest, from[id]->elementSize());
    // If a tile has 64 x 64 = 4096 elements, runs have up to 16 tiles for one-byte elements and 8
    // for two-byte ones.
    const size_t runTiles = widest <= 2 ? kRunBytes / (widest * ChannelTile::kElements) : 1;
    // Cuts the stale list into runs. The tile / across comparison keeps a run inside one row,
    // since the last tile of a row and the first of the next have adjacent numbers.
    for (size_t i = 0; i < stale.size();) {
        size_t j = i + 1;
        if (coarser)
            while (j < stale.size() && j - i < runTiles && stale[j].tile == stale[j - 1].tile + 1 &&
                   stale[j].tile / across == stale[i].tile / across && stale[j].bits == stale[i].bits)
                ++j;
        for (uint32_t id = 1; id < SlotCount; ++id)
            if ((stale[i].bits & channelBit(id)) && from[id])
                work.push_back({stale[i].tile, uint32_t(j - i), id});
        i = j;
    }
    // Palette indices can't be averaged: the mean of indices 2 and 4 is 3, which may be an
    // unrelated colour. Such pyramids, and those with averaging off, pick existing elements
    // instead.
    const bool select = m_owner->m_palette || !m_owner->m_averaging;
    // Each piece fills its own destination tiles; a level depends only on its neighbour, which
    // is current now.
    auto fill = [&](JobsPool::Claims& claims) {
        // Claims ranges of pieces until none are left. The lambda runs on several threads at once,
        // so it reads the shared lists without changing them and writes to the tiles of its own
        // pieces.
        for (uint32_t first = 0, last = 0; claims.next(first, last);)
            for (uint32_t i = first; i < last; ++i) {
                const uint32_t tile = work[i].tile, id = work[i].id;
                const int tx = int(tile % across);
                const int ty = int(tile / across);
                IRect dst, src;
                rectsOf(tx, tx + int(work[i].count), ty, ty + 1, dst, src);
                fillTile(to[id].get(), from[id].get(), coarser, select, dst, src);
            }
    };
    // A coarser level's piece can already be a long run, so it is claimed singly; single finer
    // tiles are claimed four at a time.
    const uint32_t batch = coarser ? 1 : kTilesPerPiece;
    JobsPool::runClaimed(uint32_t(work.size()), batch, batch, fill);
}

// Reduces from the finer neighbour or enlarges from the coarser one. The reduction either selects
// elements or averages them in a box; the enlargement takes the nearest element and so mixes no
// values.
void PyramidLevel::fillTile(DataChannel* to, const DataChannel* from, bool coarser, bool select,
                            const IRect& dst, const IRect& src)
{
    if (coarser) {
        if (select)
            reduceSelect(to, from, dst, src, nullptr);
        else
            reduceBox(to, from, dst, src, nullptr);
    } else {
        rescaleNearest(to, from, dst, src, nullptr);
    }
}

// Records that the rectangle's content changed and makes the levels derived from it stale, moving
// away from the source. The id does not limit this: marks are cleared for all channels, and the id
// is just handed on.
void PyramidLevel::invalidate(const IRect& rect, uint32_t id)
{
    if (rect.isEmpty() || !m_owner)
        return;
    m_owner->assertThread();
    // Widened to whole tiles because a mark covers a whole tile, then cut to the level.
    IRect r = alignOut(rect);
    if (!r.isEmpty())
        r = r.intersected(this->rect());
    if (r.isEmpty())
        return;
    // The result tells whether part of the area was still clean; the return below depends on it.
    const bool grew = m_dirtyRegion.unite(r);
    const int source = m_owner->sourceLevel();
    // Collected ahead of the test for growth: a signal empties the changed region but not the
    // dirty one, so a second change to an unread area would otherwise go unreported.
    if (m_index == source) {
        const int s = m_index;
        // Shifts up to level 0 coordinates, 64 at level 2 becoming 256. The shift is done in 64
        // bits and capped, since a tile-aligned edge of a huge picture could overflow an int.
        auto up = [s](int v) { return int(std::min<int64_t>(int64_t(v) << s, INT32_MAX)); };
        m_owner->m_changedRegion.unite({up(r.left), up(r.top), up(r.right), up(r.bottom)});
    }
    // The area was dirty already, so an earlier call has passed the change on and nothing has been
    // computed from it since.
    if (!grew)
        return;
    if (m_index != source) {
        bool computed = false;
        int col0, col1, row0, row1;
        tileSpan(r.left, r.right, m_tilesAcross, col0, col1);
        tileSpan(r.top, r.bottom, m_tilesDown, row0, row1);
        for (int ty = row0; ty < row1; ++ty)
            for (int tx = col0; tx < col1; ++tx) {
                // Clears the mark for all channels at once, while noting whether one of them had
                // been computed.
                uint32_t& mark = m_tileMarks[size_t(ty) * size_t(m_tilesAcross) + size_t(tx)];
                computed = computed || mark != 0;
                mark = 0;
            }
        // A level further out is computed by first making this one current. With no computed tile
        // here, there is nothing further out to clear.
        if (!computed)
            return;
    }
    const int count = m_owner->levelCount();
    // The source passes the change on in both directions; other levels pass it away from the
    // source, so the recursion can't turn back.
    if (m_index + 1 < count && m_index >= source)
        m_owner->m_levels[size_t(m_index + 1)].invalidate(halvedRect(r), id);
    if (m_index > 0 && m_index <= source)
        m_owner->m_levels[size_t(m_index - 1)].invalidate({2 * r.left, 2 * r.top, 2 * r.right, 2 * r.bottom},
                                                          id);
}

// Brings the part of the rectangle inside the level up to date and returns the slot's channel. An
// empty or outside rectangle computes nothing, yet the channel is returned. The pointer carries no
// reference, so the caller relies on a slot or another holder to keep the channel alive.
const DataChannel* PyramidLevel::channel(const IRect& rect, uint32_t id) const
{
    if (id >= SlotCount)
        return nullptr;
    IRect r = rect;
    if (!r.isEmpty())
        r = r.intersected(this->rect());
    if (!r.isEmpty())
        const_cast<PyramidLevel*>(this)->compute(r, id);
    Guard guard(m_lock);
    return m_slots[id].get();
}

// Prepares a rectangle for writing and returns a channel that no other holder shares. The change
// is announced here, before the caller writes, so the write must be finished before a derived
// level is read, or that level would mark tiles made from the old pixels as current.
DataChannel* PyramidLevel::channelForWrite(const IRect& rect, uint32_t id)
{
    if (id >= SlotCount)
        return nullptr;
    IRect r = rect;
    if (!r.isEmpty())
        r = r.intersected(this->rect());
    if (!r.isEmpty()) {
        // Computing first gives valid content to the parts of the tiles that the caller won't
        // overwrite. It also takes the area out of the dirty region, so the invalidate that
        // follows sees it grow and passes the change on.
        compute(r, id);
        invalidate(r, id);
    }
    Guard guard(m_lock);
    DataChannel::shared_ptr_t& slot = m_slots[id];
    // A plane or another pyramid may share the channel; it keeps the old pixels while this level
    // goes on with a copy.
    if (slot && slot->refCount() >= 2)
        slot = new DataChannel(*slot);
    return slot.get();
}

// Id 0 asks for the common type, taken from the first filled slot. The codes that checkLayout
// accepts are negative, which leaves 0 free to mean that there is no channel.
int PyramidLevel::channelType(uint32_t id) const
{
    Guard guard(m_lock);
    if (id == 0) {
        for (const auto& slot : m_slots)
            if (slot)
                return slot->type();
        return 0;
    }
    return id < SlotCount && m_slots[id] ? m_slots[id]->type() : 0;
}

// Slot 0 is left out of the set, unlike in channelCount, which counts it too.
ChannelSet PyramidLevel::channels(ChannelSet filter) const
{
    Guard guard(m_lock);
    ChannelSet set = 0;
    for (uint32_t id = 1; id < SlotCount; ++id)
        if (m_slots[id])
            set |= channelBit(id);
    return set & filter;
}

uint32_t PyramidLevel::channelCount() const
{
    Guard guard(m_lock);
    uint32_t n = 0;
    for (const auto& slot : m_slots)
        n += slot ? 1 : 0;
    return n;
}

bool PyramidLevel::hasChannel(uint32_t id) const
{
    if (id >= SlotCount)
        return false;
    Guard guard(m_lock);
    return bool(m_slots[id]);
}

// Appends in ascending id order, whatever order the channels had in the layout given to init.
PixelFormat PyramidLevel::pixelFormat(ChannelSet filter) const
{
    PixelFormat format;
    Guard guard(m_lock);
    for (uint32_t id = 1; id < SlotCount; ++id)
        if (m_slots[id] && (filter & channelBit(id)))
            format.append(id, m_slots[id]->type());
    return format;
}

const DataPalette::shared_ptr_t& PyramidLevel::palette() const
{
    // The function returns a reference, so a level without an owner needs a lasting empty object
    // to refer to.
    static const DataPalette::shared_ptr_t none;
    return m_owner ? m_owner->palette() : none;
}

const Zenfa::CMM::cProfile::ptr_t& PyramidLevel::profile() const
{
    static const Zenfa::CMM::cProfile::ptr_t none;
    return m_owner ? m_owner->profile() : none;
}

// Copies a rectangle into an interleaved buffer, converting to the layout's types. The buffer's
// origin is the rectangle as asked for, not its clamped part, and pixels outside the level are
// left as they were.
void PyramidLevel::getData(const IRect& rect, void* buffer, uint32_t rowBytes,
                           const PixelFormat& layout) const
{
    if (rect.isEmpty())
        return;
    const IRect clamped = rect.intersected(this->rect());
    if (clamped.isEmpty())
        return;
    const uint32_t pixelSize = layout.pixelSize();
    // A row length of 0 means tightly packed rows.
    const int64_t stride = rowBytes ? int64_t(rowBytes) : int64_t(rect.width()) * pixelSize;
    // Every channel of the layout made current at once, so that their tiles are computed together.
    ChannelSet ids = 0;
    for (uint32_t k = 0; k < layout.count(); ++k)
        ids |= channelBit(layout.channelId(k));
    const_cast<PyramidLevel*>(this)->computeChannels(clamped, ids);
    forEachTilePiece(clamped, uint32_t(m_tilesAcross), [&](const IRect& part, bool, uint32_t tileNum) {
        for (uint32_t k = 0; k < layout.count(); ++k) {
            const uint32_t id = layout.channelId(k);
            // Entries with id 0 hold no channel; their bytes in the buffer are not touched.
            if (id == 0)
                continue;
            const int type = layout.type(k);
            // Offsets count from the unclamped rectangle: with rect.left = -10, the first pixel
            // written is the eleventh of its row.
            uint8_t* out = static_cast<uint8_t*>(buffer) + (part.top - rect.top) * stride +
                           int64_t(part.left - rect.left) * pixelSize + layout.offset(k);
            if (id < SlotCount && hasChannel(id)) {
                const DataChannel::shared_ptr_t ch = slotChannel(id);
                DataChannel::TileReadOnly reader(ch.get(), tileNum);
                if (!reader.isBound())
                    continue;
                if (reader.tile()->rawState() == ChannelTile::Uniform) {
                    // Large enough for one element; a uniform tile has a single value, which is
                    // converted once and then repeated over the part.
                    uint8_t value[8], converted[8];
                    reader.value(value);
                    if (convertMemory(converted, value, type, ch->type(), 1))
                        fillPixelsConvert(out, converted, elementSize(type), uint32_t(part.width()),
                                          part.height(), pixelSize, int32_t(stride));
                } else {
                    const uint32_t es = ch->elementSize();
                    // Start of the part within its tile: for the pixel at column 70 and row 130
                    // that is 2 * 64 + 6 = 134 elements in.
                    const auto* from = static_cast<const uint8_t*>(reader.data()) +
                                       ((part.top % kSide) * kSide + part.left % kSide) * es;
                    convertBlock(out, from, type, ch->type(), part.width(), part.height(), int(pixelSize),
                                 int(es), int(stride), int(es) * kSide);
                }
            } else if (id == ChannelAlpha) {
                // A level without alpha is read as fully opaque: 255 is converted to the requested
                // type. Other missing channels leave the buffer unchanged.
                const uint8_t full = 255;
                uint8_t converted[8];
                if (convertMemory(converted, &full, type, TypeU8, 1))
                    fillPixelsConvert(out, converted, elementSize(type), uint32_t(part.width()),
                                      part.height(), pixelSize, int32_t(stride));
            }
        }
        return true;
    });
}

// Looks the indices up in the palette passed in, which need not be the pyramid's own, and writes
// four bytes per pixel. Without an index channel the buffer stays as it is.
void PyramidLevel::getIndexedColors(const IRect& rect, uint32_t* buffer, uint32_t rowBytes,
                                    const DataPalette& palette) const
{
    if (rect.isEmpty() || !hasChannel(ChannelIndexed))
        return;
    const IRect clamped = rect.intersected(this->rect());
    if (clamped.isEmpty())
        return;
    const int64_t stride = rowBytes ? int64_t(rowBytes) : int64_t(rect.width()) * 4;
    auto* const self = const_cast<PyramidLevel*>(this);
    forEachTilePiece(clamped, uint32_t(m_tilesAcross), [&](const IRect& part, bool, uint32_t tileNum) {
        self->compute(part, ChannelIndexed);
        const DataChannel::shared_ptr_t ch = slotChannel(ChannelIndexed);
        DataChannel::TileReadOnly reader(ch.get(), tileNum);
        if (!reader.isBound())
            return true;
        uint8_t* out = reinterpret_cast<uint8_t*>(buffer) + (part.top - rect.top) * stride +
                       int64_t(part.left - rect.left) * 4;
        if (reader.tile()->rawState() == ChannelTile::Uniform) {
            // One byte is enough, because checkLayout admits a palette's channel with 8-bit
            // elements alone.
            uint8_t index;
            reader.value(&index);
            fillPixels(out, &palette.entries[index], 4, uint32_t(part.width()), uint32_t(part.height()),
                       int32_t(stride));
            return true;
        }
        // Walks the part row by row; in points at the index of the part's first column within the
        // tile.
        const uint8_t* idx = reader.elements<uint8_t>();
        for (int y = part.top; y < part.bottom; ++y) {
            auto* row = reinterpret_cast<uint32_t*>(out + (y - part.top) * stride);
            const uint8_t* in = idx + (y % kSide) * kSide + part.left % kSide;
            for (int x = 0; x < part.width(); ++x)
                std::memcpy(row + x, &palette.entries[in[x]], 4);
        }
        return true;
    });
}

// Binds readers for one tile and returns how many layout entries are ready; a result below
// layout.count() means a channel was missing, unbound or mixed. The rectangle decides what is
// computed and tileNum what is bound, so the rectangle should cover that tile.
uint32_t PyramidLevel::readTiles(DataChannel::TileReadOnly* accessors, const PixelFormat& layout,
                                 const IRect& rect, uint32_t tileNum) const
{
    uint32_t count = 0;
    uint32_t k = 0;
    const IRect r = rect.intersected(this->rect());
    if (!r.isEmpty()) {
        ChannelSet ids = 0;
        for (uint32_t e = 0; e < layout.count(); ++e)
            ids |= channelBit(layout.channelId(e));
        const_cast<PyramidLevel*>(this)->computeChannels(r, ids);
    }
    for (uint32_t e = 0; e < layout.count(); ++e) {
        const uint32_t id = layout.channelId(e);
        if (id == 0) {
            // Counted as ready but given no reader, so the readers are packed: ids 1, 0, 2 fill
            // accessors 0 and 1 and can return 3.
            ++count;
            continue;
        }
        const DataChannel::shared_ptr_t ch = slotChannel(id);
        DataChannel::TileReadOnly reader;
        if (ch) {
            reader = DataChannel::TileReadOnly(ch.get(), tileNum);
            if (reader.isBound() && reader.tile()->state() != ChannelTile::Mixed)
                ++count;
        }
        // Stored even when the channel is missing or not ready, so that the later readers keep
        // their places.
        accessors[k++] = reader;
    }
    return count;
}

// ---- DataPyramid ----

DataPyramid::DataPyramid() = default;

// Shares the plane's channels as level 0 instead of copying them; a later channelForWrite makes a
// private copy while another holder remains. A layout that checkLayout refuses ends the process in
// init, which is why assign tests the plane beforehand.
DataPyramid::DataPyramid(const PixelPlane& plane)
{
    init(plane.pixelFormat(kPyramidIds), plane.size(), plane.palette(), plane.profile(), true);
    if (m_levels.empty())
        return;
    PyramidLevel& zero = m_levels[0];
    Guard guard(zero.m_lock);
    for (uint32_t id = 1; id < PyramidLevel::SlotCount; ++id)
        zero.m_slots[id] = const_cast<DataChannel*>(plane.channel(id));
}

// Indexed pyramid: one 8-bit index channel, with averaging off. The palette must not be null,
// since checkLayout refuses an index channel without one and init then ends the process.
DataPyramid::DataPyramid(const DataPalette::shared_ptr_t& palette, ISize size,
                         const Zenfa::CMM::cProfile::ptr_t& profile)
{
    m_averaging = 0;
    PixelFormat layout;
    layout.append(ChannelIndexed, TypeU8);
    init(layout, size, palette, profile, false);
}

// One type for all the channels and no palette, so the set must not contain the index channel.
DataPyramid::DataPyramid(ChannelSet channels, int type, ISize size,
                         const Zenfa::CMM::cProfile::ptr_t& profile)
{
    init(PixelFormat(channels, type), size, {}, profile, false);
}

DataPyramid::DataPyramid(const PixelFormat& layout, ISize size, const Zenfa::CMM::cProfile::ptr_t& profile)
{
    init(layout, size, {}, profile, false);
}

// The QObject part is not copied: the new object starts without a parent or connections. The
// copied levels still name the other pyramid as owner, so they are pointed at this one before use.
DataPyramid::DataPyramid(const DataPyramid& other)
    : QObject(nullptr), m_sourceLevel(other.m_sourceLevel), m_levels(other.m_levels),
      m_palette(other.m_palette), m_profile(other.m_profile), m_averaging(other.m_averaging)
{
    for (PyramidLevel& level : m_levels)
        level.m_owner = this;
    m_changedRegion.unite(other.level0Rect());
}

DataPyramid::~DataPyramid() = default;

// Counts the levels needed until the longer side fits one tile. A side of 200 pixels is 4 tiles:
// the loop goes 4, 2, 1 and returns 3. An empty size gives 0.
int DataPyramid::levelCount(ISize size)
{
    int64_t t = std::max((int64_t(size.width) + 63) / 64, (int64_t(size.height) + 63) / 64);
    if (t < 1)
        return 0;
    if (t == 1)
        return 1;
    int n = 1;
    int64_t p;
    do {
        ++n;
        p = t;
        t = (t + 1) / 2;
    } while (p > 2);
    return n;
}

// Chooses the level to draw from and leaves in scale what remains to be applied. With 4 levels,
// 0.3 stops at 0.25, steps back to level 1 and becomes 0.6; 0.5 stays at level 1 and becomes 1.
int DataPyramid::levelForScale(double& scale, int levels)
{
    if (levels <= 0)
        return 0;
    // Lets a scale that rounding left just under a power of two still match that level.
    const double eps = double(1e-6f);
    const double s = scale + eps;
    int i = 0;
    double f = 1.0;
    // Written with a negated >=, so a NaN scale also runs to the end of the loop and stays within
    // the levels.
    while (i < levels && !(s >= f)) {
        ++i;
        f *= 0.5;
    }
    if (i == 0)
        return 0;
    // Smaller than the coarsest level: that level is used and the rest is left to scale, so with 2
    // levels 0.1 gives level 1 and 0.2. Otherwise, unless the level matches, the next finer one is
    // taken so that drawing reduces rather than enlarges.
    if (i == levels)
        i = levels - 1;
    else if (std::abs(scale - f) > eps)
        --i;
    scale /= std::ldexp(1.0, -i);
    return i;
}

// Accepts ids 1 to 16 with one common type. The index channel and a palette require each other,
// and entries with id 0 are skipped. An empty layout passes; errorText may be null.
bool DataPyramid::checkLayout(const PixelFormat& layout, bool hasPalette, QString* errorText)
{
    auto fail = [errorText](const QString& text) {
        if (errorText)
            *errorText = text;
        return false;
    };
    // The first used entry sets the type that the following ones must repeat.
    bool first = true;
    int previous = 0;
    for (uint32_t k = 0; k < layout.count(); ++k) {
        const uint32_t id = layout.channelId(k);
        const int type = layout.type(k);
        if (id == 0)
            continue;
        if (id > 16)
            return fail(QString::asprintf("Unsupported ChannelId: %d\n", int(id)));
        if (id == ChannelIndexed && !hasPalette)
            return fail(QStringLiteral("For indexed mode, palette must be defined\n"));
        if (id != ChannelIndexed && hasPalette)
            return fail(QString::asprintf("Unsupported ChannelId: %d with palette\n", int(id)));
        if (type >= 0)
            return fail(QString::asprintf("Unsupported ChannelType: %d\n", type));
        if (first && hasPalette && type != TypeU8)
            return fail(QStringLiteral("Palette supported only 8bit channel type\n"));
        if (!first && type != previous)
            return fail(QString::asprintf("Expected ChannelType: %d\n", previous));
        first = false;
        previous = type;
    }
    return true;
}

// Non-fatal test of a plane before it is taken. Beyond the layout it checks that each channel has
// the plane's size, since the levels work out their tiles from one common size.
bool DataPyramid::acceptsPlane(const PixelPlane& plane, QString* errorText)
{
    const PixelFormat layout = plane.pixelFormat(kPyramidIds);
    if (!checkLayout(layout, bool(plane.palette()), errorText))
        return false;
    for (uint32_t k = 0; k < layout.count(); ++k) {
        const DataChannel* ch = plane.channel(layout.channelId(k));
        if (ch && ch->size() != plane.size()) {
            if (errorText)
                *errorText = QString::asprintf("Channel %d is %d x %d in a plane of %d x %d\n",
                                               int(layout.channelId(k)), ch->width(), ch->height(),
                                               plane.width(), plane.height());
            return false;
        }
    }
    return true;
}

// Builds the levels from size downwards. With callerLevel0 set, level 0 gets empty slots that the
// caller fills; the other levels get channels of their own.
void DataPyramid::init(const PixelFormat& layout, ISize size, const DataPalette::shared_ptr_t& palette,
                       const Zenfa::CMM::cProfile::ptr_t& profile, bool callerLevel0)
{
    QString error;
    if (!checkLayout(layout, bool(palette), &error))
        qFatal("%s", qPrintable(error));
    m_palette = palette;
    m_profile = profile;
    // An empty size is replaced by one tile, so there is at least one level after this call.
    if (size.width < 1 || size.height < 1)
        size = ISize(64, 64);
    const int count = levelCount(size);
    m_levels.assign(size_t(count), PyramidLevel());
    // Set before the loop, because PyramidLevel::init asks for the source level when it decides on
    // the marks.
    m_sourceLevel = 0;
    for (int k = 0; k < count; ++k) {
        PyramidLevel& level = m_levels[size_t(k)];
        level.init(this, k, size);
        if (k > 0 || !callerLevel0) {
            for (uint32_t e = 0; e < layout.count(); ++e) {
                const uint32_t id = layout.channelId(e);
                if (id != 0)
                    level.m_slots[id] = new DataChannel(size, layout.type(e));
            }
        }
        size = halvedSize(size);
    }
    m_changedRegion.clear();
    m_changedRegion.unite(level0Rect());
}

IRect DataPyramid::level0Rect() const
{
    return m_levels.empty() ? IRect() : m_levels[0].rect();
}

ChannelSet DataPyramid::level0Channels() const
{
    return m_levels.empty() ? 0 : m_levels[0].channels(kPyramidIds);
}

void DataPyramid::assertThread() const
{
    // Regions, marks and the transaction counter are unguarded: a second thread would corrupt them.
    if (QThread::currentThread() != thread())
        qFatal("DataPyramid used from another thread than its own\n");
}

// The next signal step carries the number after this value, or 1 after 0xFFFFFFFF.
void DataPyramid::setLastTransaction(uint32_t value)
{
    g_lastTransaction = value;
}

void DataPyramid::raise(Signal signal, uint32_t transaction)
{
    const int t = int(transaction);
    switch (signal) {
    case Signal::Recreated:
        emit Recreated(t);
        break;
    case Signal::Updated:
        emit Updated(t);
        break;
    case Signal::PaletteChanged:
        emit PaletteChanged(t);
        break;
    case Signal::ProfileChanged:
        emit ProfileChanged(t);
        break;
    }
    // Emptied after the emit, so directly connected receivers can still read which area changed.
    m_changedRegion.clear();
}

void DataPyramid::raise(Signal signal)
{
    assertThread();
    raise(signal, nextTransaction());
}

// Makes another level the one that supplies pixels. With keep, its pixels are first derived from
// the old source, so the picture carries over; without it, the whole pyramid is declared stale.
void DataPyramid::setSourceLevel(int index, bool keep)
{
    assertThread();
    if (index == m_sourceLevel)
        return;
    if (index < 0 || index >= levelCount())
        qFatal("DataPyramid::setSourceLevel: level %d of %d\n", index, levelCount());
    ChannelSet computed = 0;
    PyramidLevel& target = m_levels[size_t(index)];
    if (keep) {
        computed = level0Channels() & kPyramidIds;
        // Must run before m_sourceLevel changes: a level that is already the source returns
        // without computing.
        target.computeChannels(target.rect(), computed);
    }
    PyramidLevel& old = m_levels[size_t(m_sourceLevel)];
    // The old source becomes a derived level and needs marks; the new source gives its own up.
    old.m_tileMarks.assign(size_t(old.m_tilesAcross) * size_t(old.m_tilesDown), 0);
    m_sourceLevel = index;
    target.m_tileMarks.clear();
    if (keep) {
        // The old source's pixels still belong to the picture, so its tiles count as computed.
        std::fill(old.m_tileMarks.begin(), old.m_tileMarks.end(), computed);
    } else {
        for (PyramidLevel& level : m_levels) {
            level.m_dirtyRegion.clear();
            level.m_dirtyRegion.unite(level.rect());
            // The new source's list was just emptied, so this leaves it without marks.
            std::fill(level.m_tileMarks.begin(), level.m_tileMarks.end(), 0u);
        }
    }
    m_changedRegion.clear();
    m_changedRegion.unite(level0Rect());
}

// Without pending changes no signal is sent and no transaction number is used up.
void DataPyramid::flushUpdated()
{
    if (!m_changedRegion.isEmpty())
        raise(Signal::Updated);
}

// Compares pointers, not contents, and leaves the pixels unconverted.
void DataPyramid::setProfile(const Zenfa::CMM::cProfile::ptr_t& profile)
{
    if (profile.get() == m_profile.get())
        return;
    m_profile = profile;
    raise(Signal::ProfileChanged);
}

void DataPyramid::swap(DataPyramid& other)
{
    assertThread();
    if (&other == this)
        return;
    std::swap(m_sourceLevel, other.m_sourceLevel);
    m_levels.swap(other.m_levels);
    m_palette.swap(other.m_palette);
    m_profile.swap(other.m_profile);
    std::swap(m_averaging, other.m_averaging);
    // The levels moved between the vectors with their old owner pointers, which would otherwise
    // lead to the wrong pyramid.
    for (PyramidLevel& level : m_levels)
        level.m_owner = this;
    for (PyramidLevel& level : other.m_levels)
        level.m_owner = &other;
    // One number for both signals, as the exchange is a single step.
    const uint32_t t = nextTransaction();
    for (DataPyramid* p : {this, &other}) {
        p->m_changedRegion.clear();
        p->m_changedRegion.unite(p->level0Rect());
        p->raise(Signal::Recreated, t);
    }
}

// Sends at most one signal for a step. A new profile comes first and takes the palette along; then
// a palette with other contents; otherwise a plain update, if something changed.
void DataPyramid::signalStep(const Zenfa::CMM::cProfile::ptr_t& profile,
                             const DataPalette::shared_ptr_t& palette)
{
    if (profile.get() != m_profile.get()) {
        m_profile = profile;
        m_palette = palette;
        raise(Signal::ProfileChanged);
        return;
    }
    if (m_palette && palette.get() != m_palette.get()) {
        // A different object with equal contents is not adopted, so the step falls through to the
        // plain update.
        if (!palette || !samePalette(*palette, *m_palette)) {
            m_palette = palette;
            raise(Signal::PaletteChanged);
            return;
        }
    }
    flushUpdated();
}

// Changes just the roles of the levels and computes nothing. The callers compare level 0
// beforehand and replace its channels right after.
void DataPyramid::moveSourceToZero()
{
    if (m_sourceLevel == 0 || m_levels.empty())
        return;
    PyramidLevel& old = m_levels[size_t(m_sourceLevel)];
    old.m_tileMarks.assign(size_t(old.m_tilesAcross) * size_t(old.m_tilesDown), 0);
    m_sourceLevel = 0;
    m_levels[0].m_tileMarks.clear();
}

// Replaces the source level's channels by the plane's, sharing them. The region must cover the
// pixels that differ, because derived tiles outside it keep their marks and old content.
bool DataPyramid::update(const PixelPlane& plane, const RectList& region)
{
    assertThread();
    if (m_levels.empty())
        return false;
    PyramidLevel& source = m_levels[size_t(m_sourceLevel)];
    const ChannelSet ids = level0Channels();
    const int type = m_levels[0].channelType(0);
    if (plane.size() != source.size())
        return false;
    // Everything is checked before the first slot changes, so a refusal leaves the pyramid as it
    // was. After the swaps the array holds the old channels and releases them on return.
    DataChannel::shared_ptr_t taken[PyramidLevel::SlotCount];
    for (uint32_t id = 1; id < PyramidLevel::SlotCount; ++id) {
        if (!(ids & channelBit(id)))
            continue;
        taken[id] = const_cast<DataChannel*>(plane.channel(id));
        if (taken[id] && (taken[id]->size() != source.size() || taken[id]->type() != type))
            return false;
    }
    bool first = true;
    for (uint32_t id = 1; id < PyramidLevel::SlotCount; ++id) {
        if (!(ids & channelBit(id)))
            continue;
        {
            Guard guard(source.m_lock);
            source.m_slots[id].swap(taken[id]);
        }
        // One id is enough, since invalidate clears the marks of all channels. It reads no pixels,
        // so it may run before the remaining slots are swapped.
        if (first)
            for (const IRect& r : region)
                source.invalidate(r, id);
        first = false;
    }
    signalStep(plane.profile(), plane.palette());
    return true;
}

// Takes over a plane. If size, type, channels and the presence of a palette agree, the levels are
// kept and just the differing tiles become stale; otherwise a new pyramid is built and swapped in,
// which signals Recreated.
bool DataPyramid::assign(const PixelPlane& plane, QString* errorText)
{
    assertThread();
    if (!acceptsPlane(plane, errorText))
        return false;
    ISize size = plane.size();
    if (std::max((int64_t(size.width) + 63) / 64, (int64_t(size.height) + 63) / 64) < 1)
        size = ISize(64, 64);
    const bool match = !m_levels.empty() && m_levels[0].size() == size &&
                       m_levels[0].channelType(0) == plane.channelType(0) &&
                       level0Channels() == plane.channels(0xFFFFFFFE) &&
                       bool(m_palette) == bool(plane.palette());
    if (!match) {
        DataPyramid built(plane);
        swap(built);
        return true;
    }
    PyramidLevel& zero = m_levels[0];
    RectList changed;
    if (plane.profile().get() != m_profile.get()) {
        changed.unite(zero.rect());
    } else {
        // Level 0 may be a derived level whose dirty tiles hold outdated pixels. Comparing those
        // would prove nothing, so they count as changed from the start.
        changed = zero.m_dirtyRegion;
        const ChannelSet ids = level0Channels();
        for (uint32_t id = 1; id < PyramidLevel::SlotCount; ++id) {
            if (!(ids & channelBit(id)))
                continue;
            const DataChannel::shared_ptr_t mine = zero.slotChannel(id);
            const DataChannel* theirs = plane.channel(id);
            if (mine && theirs)
                mine->diffRegion(*theirs, changed);
        }
    }
    for (const IRect& r : changed)
        m_changedRegion.unite(r);
    // Has to come before update, which writes into the source level and compares the plane with
    // its size.
    moveSourceToZero();
    update(plane, changed);
    return true;
}

// Works like assign, with the other pyramid's level 0 in the place of the plane; its channels are
// shared by reference.
DataPyramid& DataPyramid::operator=(const DataPyramid& other)
{
    assertThread();
    if (&other == this)
        return *this;
    ISize size = other.m_levels.empty() ? ISize(64, 64) : other.m_levels[0].size();
    if (std::max((size.width + 63) / 64, (size.height + 63) / 64) < 1)
        size = ISize(64, 64);
    // The level counts are compared before other.m_levels[0] is used: as this pyramid has levels,
    // equal counts prove that the other has a level 0.
    const bool match = !m_levels.empty() && m_levels[0].size() == size &&
                       levelCount() == other.levelCount() &&
                       m_levels[0].channelType(0) == other.m_levels[0].channelType(0) &&
                       level0Channels() == other.level0Channels() && bool(m_palette) == bool(other.m_palette);
    if (!match) {
        DataPyramid copy(other);
        swap(copy);
        return *this;
    }
    PyramidLevel& zero = m_levels[0];
    const PyramidLevel& theirs = other.m_levels[0];
    const ChannelSet ids = level0Channels();
    RectList changed;
    // The other's level 0 can only be compared tile by tile when it holds supplied content; a
    // derived level 0 is taken whole.
    if (other.m_profile.get() != m_profile.get() || other.m_averaging != m_averaging ||
        other.m_sourceLevel != 0) {
        changed.unite(zero.rect());
    } else {
        changed = zero.m_dirtyRegion;
        for (uint32_t id = 1; id < PyramidLevel::SlotCount; ++id) {
            if (!(ids & channelBit(id)))
                continue;
            const DataChannel::shared_ptr_t a = zero.slotChannel(id);
            const DataChannel::shared_ptr_t b = theirs.slotChannel(id);
            if (a && b)
                a->diffRegion(*b, changed);
        }
    }
    for (const IRect& r : changed)
        m_changedRegion.unite(r);
    moveSourceToZero();
    // Set before the channels arrive, since derived tiles filled from now on follow the new mode.
    // A changed mode has already put the whole level into the changed region.
    m_averaging = other.m_averaging;
    bool first = true;
    for (uint32_t id = 1; id < PyramidLevel::SlotCount; ++id) {
        if (!(ids & channelBit(id)))
            continue;
        for (const IRect& r : changed)
            const_cast<PyramidLevel&>(theirs).compute(r, id);
        // Fetched after compute, which may put a new channel into the slot. Both pyramids then
        // hold this one, and whichever calls channelForWrite first gets a copy.
        const DataChannel::shared_ptr_t shared = theirs.slotChannel(id);
        {
            Guard guard(zero.m_lock);
            zero.m_slots[id] = shared;
        }
        if (first)
            for (const IRect& r : changed)
                zero.invalidate(r, id);
        first = false;
    }
    signalStep(other.m_profile, other.m_palette);
    return *this;
}

// Copies part of a plane into the source level. A whole plane that matches in size, type, profile
// and channels goes through update, which shares it and signals; the general path copies pixels
// and leaves the signal to a later call such as flushUpdated.
void DataPyramid::copyRect(const PixelPlane& plane, ChannelSet set, const IRect& sourceRect,
                           const IPoint& destination)
{
    assertThread();
    if (m_levels.empty())
        return;
    PyramidLevel& source = m_levels[size_t(m_sourceLevel)];
    const IRect whole(0, 0, plane.width(), plane.height());
    const int type = m_levels[0].channelType(0);
    if (sourceRect == whole && destination == IPoint(0, 0) && plane.size() == source.size() &&
        plane.channelType(0) != 0 && plane.channelType(0) == type &&
        plane.profile().get() == m_profile.get() && bool(plane.palette()) == bool(m_palette) &&
        plane.channels(0xFFFFFFFE) == set && level0Channels() == set) {
        RectList region;
        region.unite(sourceRect);
        update(plane, region);
        return;
    }
    IRect dst(destination.x, destination.y, int(int64_t(destination.x) + sourceRect.width()),
              int(int64_t(destination.y) + sourceRect.height()));
    if (!sourceRect.isEmpty())
        dst = dst.intersected(source.rect());
    if (dst.isEmpty() || set == 0)
        return;
    // Moves the source start by as much as clipping cut off: a destination of -10 clipped to 0
    // starts reading 10 pixels further in.
    const IPoint from(dst.left - destination.x + sourceRect.left, dst.top - destination.y + sourceRect.top);
    const IRect src(from, dst.size());
    const ChannelSet ids = level0Channels();
    for (uint32_t id = 1; id < PyramidLevel::SlotCount; ++id) {
        if (!(set & ids & channelBit(id)))
            continue;
        const DataChannel* theirs = plane.channel(id);
        if (!theirs)
            continue;
        DataChannel* mine = source.channelForWrite(dst, id);
        if (mine)
            Zenfa::DataStorage::copyRect(*mine, *theirs, src, dst.topLeft());
    }
}

// Gives the slot a new DataChannel made from the one passed in and signals the change. An unknown
// id or a channel of another size or type is ignored without notice.
void DataPyramid::shareChannel(uint32_t id, const DataChannel& channel, const RectList& region)
{
    assertThread();
    if (m_levels.empty() || id >= PyramidLevel::SlotCount || !(level0Channels() & channelBit(id)))
        return;
    PyramidLevel& source = m_levels[size_t(m_sourceLevel)];
    if (channel.size() != source.size() || channel.type() != m_levels[0].channelType(0))
        return;
    {
        // The swap leaves the old channel in copy, which is destroyed after the guard, so the
        // release happens outside the lock.
        DataChannel::shared_ptr_t copy(new DataChannel(channel));
        Guard guard(source.m_lock);
        source.m_slots[id].swap(copy);
    }
    for (const IRect& r : region)
        source.invalidate(r, id);
    flushUpdated();
}

// The region is in the pyramid's coordinates, and offset is where the channel's origin lies in
// them. A channel that covers the source exactly with the same type is handed to shareChannel,
// which signals; the copying path doesn't.
void DataPyramid::copyChannel(const RectList& region, const DataChannel& channel, uint32_t id,
                              const IPoint& offset)
{
    assertThread();
    if (m_levels.empty())
        return;
    PyramidLevel& source = m_levels[size_t(m_sourceLevel)];
    const int type = m_levels[0].channelType(0);
    const bool held = id < PyramidLevel::SlotCount && (level0Channels() & channelBit(id));
    if (channel.size() == source.size() && offset == IPoint(0, 0) && channel.type() == type && type != 0 &&
        held) {
        shareChannel(id, channel, region);
        return;
    }
    if (!held)
        return;
    for (const IRect& r : region) {
        // With an offset of 80, a region from 100 to 200 reads 20 to 120 of the channel. A channel
        // 100 wide cuts this to 20 to 100, which lands at 100 to 180.
        IRect moved = r.translated(-offset);
        if (!moved.isEmpty())
            moved = moved.intersected(channel.rect());
        if (moved.isEmpty())
            continue;
        const IRect dst = moved.translated(offset);
        DataChannel* mine = source.channelForWrite(dst, id);
        if (mine)
            Zenfa::DataStorage::copyRect(*mine, channel, moved, dst.topLeft());
    }
}

// Fills the region with one pixel whose bytes are arranged as layout says. Entries for channels
// that the pyramid lacks are skipped, and no signal is sent here.
void DataPyramid::fill(const RectList& region, const void* pixel, const PixelFormat& layout)
{
    assertThread();
    if (m_levels.empty())
        return;
    PyramidLevel& source = m_levels[size_t(m_sourceLevel)];
    const ChannelSet ids = level0Channels();
    for (uint32_t k = 0; k < layout.count(); ++k) {
        const uint32_t id = layout.channelId(k);
        if (id == 0 || id >= PyramidLevel::SlotCount || !(ids & channelBit(id)))
            continue;
        for (const IRect& r : region) {
            const IRect clamped = r.intersected(source.rect());
            if (clamped.isEmpty())
                continue;
            DataChannel* ch = source.channelForWrite(clamped, id);
            if (!ch)
                continue;
            uint8_t value[8] = {};
            // Stays null when no pixel is given, and fillRect then receives the null.
            const void* v = nullptr;
            if (pixel) {
                const auto* bytes = static_cast<const uint8_t*>(pixel) + layout.offset(k);
                // The pixel may be in another type than the channel, so its element is converted
                // before filling.
                if (layout.type(k) == ch->type())
                    std::memcpy(value, bytes, ch->elementSize());
                else
                    convertMemory(value, bytes, ch->type(), layout.type(k), 1);
                v = value;
            }
            ch->fillRect(clamped, v, sizeof value);
        }
    }
}

// Asks for the whole source level, which also takes that level out of its dirty region, so that
// the next change is passed on to the derived levels.
const DataChannel* DataPyramid::channel(uint32_t id) const
{
    if (m_levels.empty())
        return nullptr;
    const PyramidLevel& source = m_levels[size_t(m_sourceLevel)];
    return source.channel(source.rect(), id);
}

// The rectangle is in the source level's coordinates, which differ from level 0's after
// setSourceLevel. Without levels the buffer is left untouched.
void DataPyramid::getData(const IRect& rect, void* buffer, uint32_t rowBytes, const PixelFormat& layout) const
{
    if (!m_levels.empty())
        m_levels[size_t(m_sourceLevel)].getData(rect, buffer, rowBytes, layout);
}

} // namespace Zenfa::DataStorage
