#include "pixels/UniformTileRegistry.h"

#include <cstdlib>
#include <cstring>
#include <mutex>

namespace Zenfa::DataStorage {

namespace {

// Plain globals, constant-initialised and never destroyed, so that channels released by other
// exit handlers after the registry is gone still find a valid mutex and a null instance.
std::recursive_mutex* g_mutex = nullptr;
std::once_flag g_mutexOnce;
UniformTileRegistry* g_instance = nullptr;
bool g_destroyed = false;

std::recursive_mutex& registryMutex()
{
    std::call_once(g_mutexOnce, [] { g_mutex = new std::recursive_mutex; });
    return *g_mutex;
}

const uint8_t kZeroElement[256] = {};

// The shared zero tile of each element size, immortal once made: every new channel holds it, so
// it outlives the registry, and this table keeps it reachable after the registry is gone.
ChannelTile* g_zeroTiles[256] = {};

void destroyInstance()
{
    std::lock_guard<std::recursive_mutex> guard(registryMutex());
    delete g_instance;
    g_instance = nullptr;
    g_destroyed = true;
}

void fillTile(ChannelTile* tile, uint32_t size, const void* value)
{
    uint8_t* d = tile->data();
    if (size == 1) {
        std::memset(d, *static_cast<const uint8_t*>(value), ChannelTile::kElements);
        return;
    }
    for (int i = 0; i < ChannelTile::kElements; ++i)
        std::memcpy(d + size_t(i) * size, value, size);
}

} // namespace

UniformTileRegistry* UniformTileRegistry::create()
{
    std::lock_guard<std::recursive_mutex> guard(registryMutex());
    if (!g_instance && !g_destroyed) {
        g_instance = new UniformTileRegistry;
        std::atexit(destroyInstance);
    }
    return g_instance;
}

UniformTileRegistry* UniformTileRegistry::instance()
{
    return create();
}

UniformTileRegistry::~UniformTileRegistry() = default;

uint32_t UniformTileRegistry::key(uint32_t elementSize, const void* value)
{
    const auto* v = static_cast<const uint8_t*>(value);
    const uint32_t size = elementSize & 0xFF;
    uint32_t low = 0;
    for (uint32_t i = 0; i < 3 && i < size; ++i)
        low |= uint32_t(v[i]) << (8 * i);
    return (low << 8) | size;
}

std::size_t UniformTileRegistry::entryCount() const
{
    std::lock_guard<std::recursive_mutex> guard(registryMutex());
    return m_count;
}

bool UniformTileRegistry::lookup(TileRef& slot, uint32_t key, uint32_t elementSize, const void* value) const
{
    const uint32_t size = elementSize & 0xFF;
    auto range = m_entries.equal_range(key);
    for (auto it = range.first; it != range.second; ++it) {
        const Entry& e = it->second;
        bool hit;
        if (size == 1 || size == 2) {
            hit = true;
        } else if (size == 4) {
            uint32_t a, b;
            e.tile->value(&a);
            std::memcpy(&b, value, 4);
            hit = a == b;
        } else {
            uint8_t buf[256];
            hit = e.elementSize == size && (e.tile->value(buf), std::memcmp(buf, value, size) == 0);
        }
        if (hit) {
            slot = e.tile;
            return true;
        }
    }
    return false;
}

void UniformTileRegistry::insert(uint32_t key, uint32_t elementSize, ChannelTile* tile)
{
    // A multimap inserts after the existing entries of an equal key, which keeps their order.
    m_entries.emplace(key, Entry{elementSize & 0xFF, TileRef(tile)});
    tile->markRegistered();
    ++m_count;
}

std::size_t UniformTileRegistry::sweep()
{
    // An entry whose tile only the registry references cannot be reached any more but through
    // the registry, whose mutex is held; dropping it frees the tile.
    const std::size_t before = m_count;
    bool removed = true;
    while (removed) {
        removed = false;
        for (auto it = m_entries.begin(); it != m_entries.end();) {
            // The immortal zero tiles stay registered, so that there is only ever one of each.
            if (it->second.tile->refCount() == 1 && !it->second.tile->isImmortal()) {
                it = m_entries.erase(it);
                --m_count;
                removed = true;
            } else {
                ++it;
            }
        }
    }
    return before - m_count;
}

std::size_t UniformTileRegistry::sweepUnreferenced()
{
    std::lock_guard<std::recursive_mutex> guard(registryMutex());
    // No instance yet, or none left at program exit: nothing is registered.
    return g_instance ? g_instance->sweep() : 0;
}

bool UniformTileRegistry::find(TileRef& slot, uint32_t& key, uint32_t elementSize, const void* value)
{
    std::lock_guard<std::recursive_mutex> guard(registryMutex());
    key = UniformTileRegistry::key(elementSize, value);
    UniformTileRegistry* reg = create();
    return reg && reg->lookup(slot, key, elementSize, value);
}

void UniformTileRegistry::get(TileRef& slot, uint32_t elementSize, const void* value)
{
    std::lock_guard<std::recursive_mutex> guard(registryMutex());
    const uint32_t size = elementSize & 0xFF;
    if (!value)
        value = kZeroElement;
    uint32_t k = 0;
    if (find(slot, k, size, value))
        return;
    auto* tile = new ChannelTile(size);
    UniformTileRegistry* reg = g_instance;
    if (reg && !g_zeroTiles[size] && std::memcmp(value, kZeroElement, size) == 0) {
        tile->makeImmortal();
        g_zeroTiles[size] = tile;
    }
    slot.assign(tile);
    tile->lock(1);
    fillTile(tile, size, value);
    tile->setState(ChannelTile::Uniform);
    tile->unlock(1);
    // After program exit has destroyed the registry, the slot keeps an unregistered tile.
    if (reg)
        reg->insert(k, size, tile);
}

void UniformTileRegistry::replace(TileRef& slot, uint32_t elementSize)
{
    std::lock_guard<std::recursive_mutex> guard(registryMutex());
    ChannelTile* tile = slot.get();
    if (!tile)
        return;
    const uint32_t size = elementSize & 0xFF;
    uint8_t value[256];
    tile->value(value);
    uint32_t k = 0;
    if (find(slot, k, size, value))
        return;
    UniformTileRegistry* reg = g_instance;
    if (!reg)
        return;
    if (reg->m_count >= kSweepThreshold)
        reg->sweep();
    reg->insert(k, size, tile);
}

} // namespace Zenfa::DataStorage
