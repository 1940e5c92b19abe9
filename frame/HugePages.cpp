/*
 * Maps memory at huge-page boundaries by reserving more than is needed and trimming both ends, and
 * advises on memory mapped elsewhere. Mapping and unmapping share one rounding to whole pages.
 */
#include "frame/HugePages.h"

#include <cstdint>

#include <sys/mman.h>
#include <unistd.h>

namespace Zenfa {

namespace {

std::size_t pageBytes()
{
    static const std::size_t page = [] {
        const long p = ::sysconf(_SC_PAGESIZE);
        return p > 0 ? std::size_t(p) : std::size_t(4096);
    }();
    return page;
}

std::size_t wholePages(std::size_t bytes)
{
    const std::size_t page = pageBytes();
    return (bytes + page - 1) / page * page;
}

} // namespace

void* mapHugeAligned(std::size_t bytes)
{
    const std::size_t total = wholePages(bytes);
    // For sizes near the type's maximum the rounding wraps to a smaller total; the second test
    // keeps the span's sum from wrapping too.
    if (total < bytes || total > std::size_t(-1) - kHugePageBytes)
        return nullptr;
    // From a page-aligned start the next boundary is at most one huge page less one page away.
    // With 4 KiB pages, 5000 bytes become 8192 and the span 2101248.
    const std::size_t span = total + kHugePageBytes - pageBytes();
    void* raw = ::mmap(nullptr, span, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (raw == MAP_FAILED)
        return nullptr;
    const auto start = reinterpret_cast<std::uintptr_t>(raw);
    const std::uintptr_t aligned = (start + kHugePageBytes - 1) & ~std::uintptr_t(kHugePageBytes - 1);
    // The unused head and tail of the span go back (address space only: never touched).
    if (aligned > start)
        ::munmap(raw, aligned - start);
    if (start + span > aligned + total)
        ::munmap(reinterpret_cast<void*>(aligned + total), start + span - aligned - total);
#ifdef MADV_HUGEPAGE
    ::madvise(reinterpret_cast<void*>(aligned), total, MADV_HUGEPAGE);
#endif
    return reinterpret_cast<void*>(aligned);
}

void unmapHugeAligned(void* data, std::size_t bytes) noexcept
{
    if (data)
        ::munmap(data, wholePages(bytes));
}

void adviseHugePages(void* data, std::size_t bytes) noexcept
{
#ifdef MADV_HUGEPAGE
    const auto at = reinterpret_cast<std::uintptr_t>(data);
    // Rounding inwards keeps neighbouring memory out of the advice: 4 MiB starting 1 MiB past a
    // boundary contain one whole huge page, from 2 to 4 MiB.
    const std::uintptr_t begin = (at + kHugePageBytes - 1) / kHugePageBytes * kHugePageBytes;
    const std::uintptr_t end = (at + bytes) / kHugePageBytes * kHugePageBytes;
    if (data && end > begin)
        ::madvise(reinterpret_cast<void*>(begin), end - begin, MADV_HUGEPAGE);
#else
    (void)data;
    (void)bytes;
#endif
}

} // namespace Zenfa
