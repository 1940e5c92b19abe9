#pragma once
// Memory on huge pages for large working stores (tile pools, the texture synthesis's graphs and
// seam records): a walk over megabytes laid out on 4 KiB pages otherwise misses the address cache
// on most steps. The system may decline huge pages; the memory works either way.

#include <cstddef>

namespace Zenfa {

constexpr std::size_t kHugePageBytes = std::size_t(2) << 20;

// A fresh zero-filled mapping of bytes (rounded up to whole pages) starting on a huge-page
// boundary and asked for huge pages; null when the system refuses the mapping. Give it back with
// unmapHugeAligned and the same bytes.
void* mapHugeAligned(std::size_t bytes);
void unmapHugeAligned(void* data, std::size_t bytes) noexcept;

// Asks for huge pages over the whole huge pages inside [data, data + bytes) of memory mapped
// otherwise (a large calloc, say); nothing where none lies whole inside.
void adviseHugePages(void* data, std::size_t bytes) noexcept;

} // namespace Zenfa
