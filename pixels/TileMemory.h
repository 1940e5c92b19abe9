#pragma once
// The element memory of channel tiles: pooled blocks of one size per element size, so that a
// fresh tile costs neither an allocation of its own nor a page fault per page.

#include <cstddef>
#include <cstdint>

namespace Zenfa::DataStorage {

// Element sizes 1 to 16 (tiles of 4 KiB to 64 KiB) come from pools carved out of large mappings,
// one pool per size, shared by all threads; a released block goes back to its pool and is handed
// out again, its pages already present. Each thread keeps a few blocks of each size to itself,
// so that most calls take no lock. New mappings have their pages faulted in at once, in one call,
// rather than page by page on first write; one made when a pool runs dry (a slab) is one huge page
// (2 MiB on a huge-page boundary, the system asked for huge pages), all of it present from its
// first block on. Free blocks beyond a budget over all sizes give their pages back to the system
// (the blocks stay in the pool and fault again when next used; a huge page given back in part
// splits): the oldest of the sizes least recently used first, so that the size just freed keeps
// its pages.
// Other element sizes take plain aligned allocations. Under AddressSanitizer the pooled blocks
// are poisoned while free and keep a poisoned gap between them, so that an overflow out of a
// tile is still reported; the budget picks the same blocks there, but they keep their pages.

// Element size x 4096 bytes (element size 0 counts as 1), aligned to 64 bytes, contents
// undefined; throws std::bad_alloc when no memory can be had. Thread-safe.
uint8_t* allocateTileData(uint32_t elementSize);
// Gives back a block from allocateTileData with the same element size. Thread-safe.
void releaseTileData(uint8_t* data, uint32_t elementSize) noexcept;

// A hint before a large fill of fresh tiles (a whole channel loaded or written): makes the pool
// of the element size hold at least count free blocks with their pages present, faulting the
// missing pages in ahead, in bulk, on the job pool. A new mapping of at least 2 MiB starts on a
// huge-page boundary and asks the system for huge pages. Small counts and sizes that are not
// pooled are ignored; running out of memory here only leaves the pool as it was.
void reserveFreshTiles(std::size_t count, uint32_t elementSize);

// Free pooled blocks of the element size with their pages present, in the calling thread's
// reserve and the shared pool (for tests and measurements).
std::size_t pooledFreeTiles(uint32_t elementSize);

} // namespace Zenfa::DataStorage
