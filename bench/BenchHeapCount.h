#pragma once
// Counts the bytes the whole program allocates through operator new, in vfbench::heapBytes: a
// benchmark reads it before and after an operation. This header replaces the global operator
// new and delete, so only the one source file of a benchmark program includes it.

#include <atomic>
#include <cstdint>
#include <cstdlib>
#include <new>

namespace vfbench {
inline std::atomic<std::uint64_t> heapBytes{0};
}

void* operator new(std::size_t n)
{
    vfbench::heapBytes.fetch_add(n, std::memory_order_relaxed);
    if (void* p = std::malloc(n ? n : 1))
        return p;
    throw std::bad_alloc();
}
void operator delete(void* p) noexcept
{
    std::free(p);
}
void operator delete(void* p, std::size_t) noexcept
{
    std::free(p);
}
