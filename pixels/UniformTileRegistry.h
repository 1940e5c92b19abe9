#pragma once
// One shared tile per constant value and element size, for every channel of the process.

#include "pixels/ChannelTile.h"

#include <cstddef>
#include <cstdint>
#include <map>

namespace Zenfa::DataStorage {

// Every public operation holds one process-wide recursive mutex for its whole duration. Channels
// call in while holding their spin lock; the registry never takes a channel lock, so the order is
// always channel spin lock first, registry mutex second.
class UniformTileRegistry {
public:
    // Makes slot hold the shared tile of the value (null: the all-zero element), creating it on
    // first use.
    static void get(TileRef& slot, uint32_t elementSize, const void* value);
    // slot holds a tile just found uniform: it takes the shared tile of that value instead, or
    // the tile becomes the shared one.
    static void replace(TileRef& slot, uint32_t elementSize);
    // On a hit stores the shared tile into slot and returns true; always reports the value's key.
    static bool find(TileRef& slot, uint32_t& key, uint32_t elementSize, const void* value);
    // Drops every entry whose tile nothing but the registry references (the immortal zero tiles
    // stay) and returns how many it dropped; get never sweeps, so a process that fills channels
    // with ever new values and never registers a tile through replace calls this between units of
    // work (the fuzz targets, after each input) to bound the registry. Any thread, at any time,
    // also while holding a channel's spin lock: it holds the registry mutex throughout and takes no
    // other lock, and a tile the registry alone references can only be reached through the
    // registry. A tile that a binding still pins without a reference is freed when it lets go.
    // Walks every entry.
    static std::size_t sweepUnreferenced();
    // The instance, created on first get or replace; null once destroyed at program exit.
    static UniformTileRegistry* instance();

    // Bytes 0 to 2 of the value (little-endian, missing bytes zero) shifted left by 8, with the
    // size in the low 8 bits: exact for sizes 1 and 2.
    static uint32_t key(uint32_t elementSize, const void* value);
    // Registering a new tile while this many entries or more exist first drops unused entries.
    static constexpr std::size_t kSweepThreshold = 101;

    std::size_t entryCount() const;

    ~UniformTileRegistry();

private:
    struct Entry {
        uint32_t elementSize;
        TileRef tile;
    };
    using Map = std::multimap<uint32_t, Entry>;

    UniformTileRegistry() = default;
    static UniformTileRegistry* create();
    bool lookup(TileRef& slot, uint32_t key, uint32_t elementSize, const void* value) const;
    void insert(uint32_t key, uint32_t elementSize, ChannelTile* tile);
    std::size_t sweep();

    Map m_entries;
    std::size_t m_count = 0;
};

} // namespace Zenfa::DataStorage
