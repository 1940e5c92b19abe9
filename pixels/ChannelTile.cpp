#include "pixels/ChannelTile.h"

#include "pixels/TileMemory.h"

#include <QtGlobal>

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace Zenfa::DataStorage {

namespace {

uint32_t loadWord(const uint8_t* p)
{
    uint32_t w;
    std::memcpy(&w, p, 4);
    return w;
}

template <class T> T loadAs(const uint8_t* p)
{
    T v;
    std::memcpy(&v, p, sizeof(T));
    return v;
}

// Whether every element of the block equals ref (sizes 1, 2 and 4 compared as integers).
template <class T> bool blockEquals(const uint8_t* first, int width, int height, const uint8_t* ref)
{
    const T r = loadAs<T>(ref);
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = first + size_t(y) * ChannelTile::kSide * sizeof(T);
        for (int x = 0; x < width; ++x)
            if (loadAs<T>(row + size_t(x) * sizeof(T)) != r)
                return false;
    }
    return true;
}

bool blockEqualsBytes(const uint8_t* first, int width, int height, const uint8_t* ref, uint32_t size)
{
    for (int y = 0; y < height; ++y) {
        const uint8_t* row = first + size_t(y) * ChannelTile::kSide * size;
        for (int x = 0; x < width; ++x)
            if (std::memcmp(row + size_t(x) * size, ref, size) != 0)
                return false;
    }
    return true;
}

} // namespace

ChannelTile::ChannelTile(uint32_t elementSize) : m_elementSize(elementSize & 0xFF)
{
    // Aligned to 64 bytes, so that the vector kernels may take their aligned paths.
    m_data = allocateTileData(m_elementSize);
}

void ChannelTile::countOverflow() noexcept
{
    qFatal("ChannelTile: too many accessors bound to one tile");
    std::abort();
}

ChannelTile::~ChannelTile()
{
    releaseTileData(m_data, elementSize());
}

void ChannelTile::value(void* out) const
{
    const uint32_t size = elementSize();
    if (size <= 4) {
        const uint32_t v = m_uniformValue.load(std::memory_order_acquire);
        std::memcpy(out, &v, size);
        return;
    }
    // The tile may lose its last reference meanwhile; the reader keeps the data alive.
    auto* self = const_cast<ChannelTile*>(this);
    self->lock(0);
    std::memcpy(out, m_data, size);
    self->unlock(0);
}

bool ChannelTile::isLargeUniformWith(const void* value) const
{
    uint8_t current[256];
    this->value(current);
    return std::memcmp(current, value, elementSize()) == 0;
}

void ChannelTile::setState(uint32_t state)
{
    if (state != Mixed && elementSize() <= 4)
        m_uniformValue.store(loadWord(m_data), std::memory_order_release);
    m_state.store(state, std::memory_order_release);
}

bool ChannelTile::testUniform(uint32_t elementSize)
{
    const uint32_t st = m_state.load(std::memory_order_acquire);
    if (st != Untested)
        return st == Uniform;
    const uint32_t size = elementSize & 0xFF;
    // Every element equals the one before it exactly when the data equals itself shifted by one
    // element: one compare of the whole tile at the library's widest width, stopping at the first
    // difference.
    const size_t bytes = size_t(size) * kElements;
    const bool uniform = bytes <= size || std::memcmp(m_data, m_data + size, bytes - size) == 0;
    if (uniform)
        setState(Uniform);
    return uniform;
}

bool ChannelTile::isRectUniform(uint32_t elementSize, const IRect& r) const
{
    if (m_state.load(std::memory_order_acquire) == Uniform)
        return true;
    if (r.isEmpty())
        return true;
    const uint32_t size = elementSize & 0xFF;
    const int x0 = r.left & (kSide - 1);
    const int y0 = r.top & (kSide - 1);
    const int w = std::min(r.width(), kSide - x0);
    const int h = std::min(r.height(), kSide - y0);
    const uint8_t* first = m_data + (size_t(y0) * kSide + x0) * size;
    switch (size) {
    case 1:
        return blockEquals<uint8_t>(first, w, h, first);
    case 2:
        return blockEquals<uint16_t>(first, w, h, first);
    case 4:
        return blockEquals<uint32_t>(first, w, h, first);
    default:
        return blockEqualsBytes(first, w, h, first, size);
    }
}

int ChannelTile::state()
{
    if (m_state.load(std::memory_order_acquire) != Untested)
        return int(m_state.load(std::memory_order_acquire));
    // A concurrent release of the last reference must not free the data under the scan.
    lock(0);
    int result = int(m_state.load(std::memory_order_acquire));
    if (result == Untested) {
        if (testUniform(elementSize())) {
            result = FoundUniform;
        } else {
            m_state.store(Mixed, std::memory_order_release);
            result = Mixed;
        }
    }
    unlock(0);
    return result;
}

void TileRef::releaseEach(TileRef* refs, size_t n) noexcept
{
    size_t i = 0;
    while (i < n) {
        ChannelTile* tile = refs[i].detach();
        size_t end = i + 1;
        while (end < n && refs[end].get() == tile)
            refs[end++].m_tile = nullptr;
        if (tile)
            tile->releaseRefs(uint32_t(end - i));
        i = end;
    }
}

} // namespace Zenfa::DataStorage
