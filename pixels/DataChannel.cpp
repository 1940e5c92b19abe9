#include "pixels/DataChannel.h"

#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"
#include "pixels/UniformTileRegistry.h"

#include <algorithm>
#include <cstring>
#include <mutex>
#include <stdexcept>

namespace Zenfa::DataStorage {

namespace {

[[maybe_unused]] const int kChannelPtrMetaType =
    qRegisterMetaType<DataChannel::shared_ptr_t>("Zenfa::DataStorage::DataChannel::shared_ptr_t");

using Guard = std::lock_guard<Zenfa::SpinLock>;

uint32_t tilesFor(int32_t length)
{
    return uint32_t((int64_t(length) + DataChannel::TileSide - 1) / DataChannel::TileSide);
}

// Compares element by element; false at the first difference.
bool blockEquals(const uint8_t* first, int width, int height, uint32_t size, const uint8_t* ref)
{
    const size_t stride = size_t(DataChannel::TileSide) * size;
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = first + y * stride;
        if (size == 1) {
            for (int x = 0; x < width; ++x)
                if (row[x] != ref[0])
                    return false;
        } else {
            for (int x = 0; x < width; ++x)
                if (std::memcmp(row + size_t(x) * size, ref, size) != 0)
                    return false;
        }
    }
    return true;
}

} // namespace

DataChannel::DataChannel() = default;

DataChannel::DataChannel(ISize size, int type) : m_type(type), m_elementSize(DataStorage::elementSize(type))
{
    if (m_elementSize == 0)
        throw std::runtime_error("DataChannel with element size = 0");
    if (size.width < 0 || size.height < 0)
        throw std::runtime_error("DataChannel with negative size");
    m_size = size;
    m_tilesAcross = tilesFor(size.width);
    m_tilesDown = tilesFor(size.height);
    m_slots.resize(size_t(m_tilesAcross) * m_tilesDown);
    if (m_slots.size() > 1) {
        setTileValue(0, nullptr);
        // The other slots' references to the zero tile, taken at once.
        ChannelTile* zero = m_slots[0].get();
        zero->addRefs(uint32_t(m_slots.size() - 1));
        for (size_t i = 1; i < m_slots.size(); ++i)
            m_slots[i] = TileRef::adopt(zero);
    } else if (!m_slots.empty()) {
        setTileValue(0, nullptr);
    }
}

DataChannel::DataChannel(const DataChannel& other)
    : RefCounted(other), Tagged(other), m_type(other.m_type), m_elementSize(other.m_elementSize),
      m_size(other.m_size), m_tilesAcross(other.m_tilesAcross), m_tilesDown(other.m_tilesDown)
{
    Guard guard(other.m_lock);
    m_slots.reserve(other.m_slots.size());
    for (uint32_t i = 0; i < other.m_slots.size(); ++i) {
        other.resolveLocked(i);
        m_slots.push_back(other.m_slots[i]);
    }
}

DataChannel::DataChannel(const DataChannel& other, int type)
    : RefCounted(other), Tagged(other), m_type(type), m_elementSize(DataStorage::elementSize(type)),
      m_size(other.m_size), m_tilesAcross(other.m_tilesAcross), m_tilesDown(other.m_tilesDown)
{
    if (m_elementSize == 0)
        throw std::runtime_error("DataChannel with element size = 0");
    const uint32_t count = other.tileCount();
    if (type == other.m_type) {
        Guard guard(other.m_lock);
        m_slots.reserve(count);
        for (uint32_t i = 0; i < count; ++i) {
            other.resolveLocked(i);
            m_slots.push_back(other.m_slots[i]);
        }
        return;
    }
    m_slots.resize(count);
    for (uint32_t i = 0; i < count; ++i) {
        bool uniform;
        uint8_t value[256];
        {
            Guard guard(other.m_lock);
            ChannelTile* t = other.resolveLocked(i);
            uniform = t->rawState() == ChannelTile::Uniform;
            if (uniform)
                t->value(value);
        }
        if (uniform) {
            uint8_t converted[256];
            // An unsupported pair (logged by the converter) leaves the tile at zero.
            setTileValue(i, convertMemory(converted, value, type, other.m_type, 1) ? converted : nullptr);
            continue;
        }
        m_slots[i].assign(new ChannelTile(m_elementSize));
        bool converted;
        {
            TileReadWrite writer(this, i, TileReadWrite::QuickCheck);
            TileReadOnly reader(&other, i);
            converted =
                convertMemory(writer.data(), reader.data(), type, other.m_type, ChannelTile::kElements);
        }
        if (!converted)
            setTileValue(i, nullptr);
    }
}

DataChannel::~DataChannel()
{
    TileRef::releaseEach(m_slots.data(), m_slots.size());
}

DataChannel& DataChannel::operator=(const DataChannel& other)
{
    if (this != &other) {
        DataChannel copy(other);
        swap(copy);
    }
    return *this;
}

void DataChannel::swap(DataChannel& other)
{
    if (this == &other)
        return;
    SpinLockPair locks(m_lock, other.m_lock);
    // The runs pinned on either channel keep the tiles of its grid as it was, and a run pinned for
    // writing gives each of its tiles a writer count of its own: the tiles leave with the grid,
    // and the other channel's writers must count the run.
    for (DataChannel* ch : {this, &other})
        for (PinnedRun* run = ch->m_runs; run; run = run->next)
            for (int i = 0; i < run->n; ++i) {
                ChannelTile* tile = run->tiles[i];
                if (!tile || (run->left >> i & 1))
                    continue;
                if (!(run->kept >> i & 1)) {
                    tile->addRef();
                    run->kept |= uint32_t(1) << i;
                }
                if (run->writing)
                    ch->countRunWritersLocked(run->first + uint32_t(i), tile);
            }
    std::swap(m_type, other.m_type);
    std::swap(m_elementSize, other.m_elementSize);
    std::swap(m_size, other.m_size);
    std::swap(m_tilesAcross, other.m_tilesAcross);
    std::swap(m_tilesDown, other.m_tilesDown);
    m_slots.swap(other.m_slots);
}

DataChannel& DataChannel::swapContent(DataChannel& other)
{
    swap(other);
    return *this;
}

void DataChannel::resize(ISize size, bool keep)
{
    DataChannel resized(size, m_type);
    if (keep) {
        Guard guard(m_lock);
        const uint32_t rows = std::min(m_tilesDown, resized.m_tilesDown);
        const uint32_t cols = std::min(m_tilesAcross, resized.m_tilesAcross);
        for (uint32_t r = 0; r < rows; ++r)
            for (uint32_t c = 0; c < cols; ++c) {
                const uint32_t n = r * m_tilesAcross + c;
                resolveLocked(n);
                resized.m_slots[size_t(r) * resized.m_tilesAcross + c] = m_slots[n];
            }
    }
    swap(resized);
}

bool DataChannel::holdsUniformValue(const ChannelTile* tile, const void* value) const
{
    static const uint8_t kZero[256] = {};
    return tile && tile->isSharedValueTile() && tile->isUniformWith(value ? value : kZero);
}

ChannelTile* DataChannel::resolveUntestedLocked(uint32_t tileNum) const
{
    TileRef& slot = m_slots[tileNum];
    // The tile's own call settles it (another thread may have resolved it meanwhile).
    if (slot->state() == ChannelTile::FoundUniform) {
        keepLocked(tileNum);
        UniformTileRegistry::replace(slot, m_elementSize);
    }
    return slot.get();
}

bool DataChannel::isEdgeTile(uint32_t tileNum) const
{
    // Asked at every write binding's release: a channel of whole tiles needs no division.
    if (m_size.width % TileSide == 0 && m_size.height % TileSide == 0)
        return false;
    const uint32_t col = tileNum % m_tilesAcross;
    const uint32_t row = tileNum / m_tilesAcross;
    return (col == m_tilesAcross - 1 && m_size.width % TileSide != 0) ||
           (row == m_tilesDown - 1 && m_size.height % TileSide != 0);
}

IRect DataChannel::tileRect(uint32_t tileNum) const
{
    const int32_t x = int32_t(tileNum % m_tilesAcross) * TileSide;
    const int32_t y = int32_t(tileNum / m_tilesAcross) * TileSide;
    return {x, y, x + TileSide, y + TileSide};
}

void DataChannel::setTileValue(uint32_t tileNum, const void* value)
{
    Guard guard(m_lock);
    TileRef& slot = m_slots[tileNum];
    // A slot that already holds the shared tile of the value keeps it: a run that sets the same
    // uniform tiles again (an operation repeated over its own output) then skips the registry's
    // mutex and lookup and the reference swap.
    if (holdsUniformValue(slot.get(), value))
        return;
    keepLocked(tileNum);
    UniformTileRegistry::get(slot, m_elementSize, value);
}

void DataChannel::tileValue(uint32_t tileNum, void* out) const
{
    Guard guard(m_lock);
    resolveLocked(tileNum)->value(out);
}

bool DataChannel::isTileUniform(uint32_t tileNum) const
{
    Guard guard(m_lock);
    return resolveLocked(tileNum)->rawState() == ChannelTile::Uniform;
}

void DataChannel::shareTile(uint32_t dstTileNum, const DataChannel& source, uint32_t srcTileNum)
{
    SpinLockPair locks(m_lock, source.m_lock);
    source.resolveLocked(srcTileNum);
    keepLocked(dstTileNum);
    m_slots[dstTileNum] = source.m_slots[srcTileNum];
}

template <class Keep>
uint32_t DataChannel::placeTileLocked(uint32_t first, uint32_t end, ChannelTile* tile, Keep keep)
{
    uint32_t taken = 0;
    ChannelTile* run = nullptr;
    uint32_t runLength = 0;
    for (uint32_t i = first; i < end; ++i) {
        if (keep(i))
            continue;
        keepLocked(i);
        ChannelTile* old = m_slots[i].detach();
        m_slots[i] = TileRef::adopt(tile);
        ++taken;
        if (old != run) {
            if (run)
                run->releaseRefs(runLength);
            run = old;
            runLength = 0;
        }
        ++runLength;
    }
    if (run)
        run->releaseRefs(runLength);
    return taken;
}

void DataChannel::shareTiles(uint32_t dstFirst, uint32_t n, const DataChannel& source, uint32_t srcTileNum)
{
    if (n == 0)
        return;
    SpinLockPair locks(m_lock, source.m_lock);
    ChannelTile* tile = source.resolveLocked(srcTileNum);
    // The references of all n slots at once; taken before any slot lets go of its tile, so that
    // the source slot among them cannot free the tile it gives.
    tile->addRefs(n);
    placeTileLocked(dstFirst, dstFirst + n, tile, [](uint32_t) { return false; });
}

void DataChannel::fillWholeTiles(uint32_t first, uint32_t n, const uint8_t* value, TileRef& shared)
{
    const uint32_t size = m_elementSize;
    // With the lock held, the slot's state resolved: whether its tile is uniform with the value
    // already, which the fill leaves as it is (the shared tile of the value among them).
    const auto holdsValue = [&](uint32_t i) { return m_slots[i]->isUniformWith(value); };
    const uint32_t end = first + n;
    uint32_t i = first;
    if (!shared) {
        // The registry is asked only once a slot needs the value's tile.
        {
            Guard guard(m_lock);
            for (; i < end; ++i) {
                resolveLocked(i);
                if (!holdsValue(i))
                    break;
            }
        }
        if (i == end)
            return;
        UniformTileRegistry::get(shared, size, value);
    }
    if (!shared->isRegistered()) {
        // After program exit has destroyed the registry, each slot gets a tile of its own.
        for (; i < end; ++i) {
            {
                Guard guard(m_lock);
                resolveLocked(i);
                if (holdsValue(i))
                    continue;
            }
            setTileValue(i, value);
        }
        return;
    }
    Guard guard(m_lock);
    // Resolving may ask the registry, which may throw: done before any reference is taken.
    for (uint32_t j = i; j < end; ++j)
        resolveLocked(j);
    ChannelTile* tile = shared.get();
    const uint32_t count = end - i;
    tile->addRefs(count);
    const uint32_t taken = placeTileLocked(i, end, tile, holdsValue);
    // The caller's reference keeps the tile alive through the return of the unused ones.
    if (taken != count)
        tile->releaseRefs(count - taken);
}

ChannelTile* DataChannel::tileAt(uint32_t tileNum) const
{
    if (tileNum >= m_slots.size())
        throw std::out_of_range("vector");
    return m_slots[tileNum].get();
}

bool DataChannel::isRectUniform(const IRect& rect, void* out) const
{
    const IRect r = rect.intersected(this->rect());
    if (r.isEmpty())
        return true;
    const uint32_t size = m_elementSize;
    uint8_t ref[256];
    bool haveRef = false;
    const uint32_t c0 = uint32_t(r.left) / TileSide, c1 = (uint32_t(r.right) + TileSide - 1) / TileSide;
    const uint32_t r0 = uint32_t(r.top) / TileSide, r1 = (uint32_t(r.bottom) + TileSide - 1) / TileSide;
    for (uint32_t row = r0; row < r1; ++row) {
        for (uint32_t col = c0; col < c1; ++col) {
            const uint32_t n = row * m_tilesAcross + col;
            uint8_t value[256];
            ChannelTile* tile;
            bool uniform;
            {
                Guard guard(m_lock);
                tile = resolveLocked(n);
                uniform = tile->rawState() == ChannelTile::Uniform;
                if (uniform)
                    tile->value(value);
                else
                    tile->lock(0); // keeps the data alive while we scan without the lock
            }
            if (uniform) {
                if (!haveRef) {
                    std::memcpy(ref, value, size);
                    haveRef = true;
                } else if (std::memcmp(ref, value, size) != 0) {
                    return false;
                }
                continue;
            }
            const IRect square = tileRect(n).intersected(this->rect());
            bool same = false;
            if (!r.contains(square)) {
                const IRect part = square.intersected(r);
                const uint8_t* first =
                    tile->data() +
                    (size_t(part.top - square.top) * TileSide + (part.left - square.left)) * size;
                if (!haveRef) {
                    std::memcpy(ref, first, size);
                    haveRef = true;
                }
                same = blockEquals(first, part.width(), part.height(), size, ref);
            }
            tile->unlock(0);
            if (!same)
                return false;
        }
    }
    if (out && haveRef)
        std::memcpy(out, ref, size);
    return true;
}

bool DataChannel::isUniform(void* out) const
{
    return isRectUniform(rect(), out);
}

void DataChannel::diffRegion(const DataChannel& other, RectList& out) const
{
    if (&other == this)
        return;
    const IRect whole = rect();
    if (other.m_size != m_size) {
        out.unite(whole);
        return;
    }
    if (out.size() == 1 && out[0] == whole)
        return;
    SpinLockPair locks(m_lock, other.m_lock);
    for (uint32_t n = 0; n < m_slots.size(); ++n) {
        if (resolveLocked(n) != other.resolveLocked(n))
            out.unite(tileRect(n));
    }
    out.clipTo(whole);
}

} // namespace Zenfa::DataStorage
