#include "pixels/TileMemory.h"

#include "frame/HugePages.h"
#include "frame/JobsPool.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <functional>
#include <mutex>
#include <new>
#include <vector>

#include <sys/mman.h>

#if defined(__SANITIZE_ADDRESS__)
#include <sanitizer/asan_interface.h>
#define VF_TILE_POISON 1
#endif

namespace Zenfa::DataStorage {

namespace {

constexpr uint32_t kPooledSizes = 16;
constexpr size_t kTileElements = 64 * 64;
constexpr size_t kPage = 4096;
// A new mapping when a pool runs dry without a hint: one huge page, holding as many blocks as
// fit (the bytes past the last are never handed out).
constexpr size_t kSlabBytes = kHugePageBytes;
// What a thread keeps of one size, in bytes; half of it moves at a time.
constexpr size_t kThreadBytes = size_t(512) << 10;
// Free blocks with their pages present, over all sizes, beyond which released blocks give their
// pages back: those of the sizes least recently used first.
constexpr size_t kRetainBytes = size_t(256) << 20;
// The smallest hint worth faulting pages in ahead.
constexpr size_t kHintBytes = size_t(1) << 20;
// The piece of a hinted mapping that one job faults in.
constexpr size_t kPopulatePiece = size_t(2) << 20;

#ifdef VF_TILE_POISON
// A poisoned gap before every block, so that the shadow memory tells blocks apart.
constexpr size_t kGuard = 64;
void poison(void* p, size_t n)
{
    ASAN_POISON_MEMORY_REGION(p, n);
}
void unpoison(void* p, size_t n)
{
    ASAN_UNPOISON_MEMORY_REGION(p, n);
}
#else
constexpr size_t kGuard = 0;
void poison(void*, size_t) {}
void unpoison(void*, size_t) {}
#endif

size_t blockBytes(uint32_t elementSize)
{
    return size_t(elementSize ? elementSize : 1) * kTileElements;
}

bool isPooled(uint32_t elementSize)
{
    return elementSize <= kPooledSizes;
}

uint32_t classOf(uint32_t elementSize)
{
    return (elementSize ? elementSize : 1) - 1;
}

// Faults the pages of [p, p + n) in (page-aligned p) with one call, or page by page where the
// kernel lacks the call (the memory is free, and may be poisoned).
#ifdef VF_TILE_POISON
__attribute__((no_sanitize("address")))
#endif
void populate(void* p, size_t n)
{
#ifdef MADV_POPULATE_WRITE
    if (::madvise(p, n, MADV_POPULATE_WRITE) == 0)
        return;
#endif
    auto* bytes = static_cast<volatile uint8_t*>(p);
    for (size_t at = 0; at < n; at += kPage)
        bytes[at] = 0;
}

struct SizeClass {
    std::mutex lock;
    // Free blocks whose pages are present, the most recently freed last.
    std::vector<uint8_t*> resident;
    // Free blocks whose pages were given back.
    std::vector<uint8_t*> released;
    // The pool's clock when blocks of this size last went into or out of the shared pool.
    std::atomic<uint64_t> lastUse{0};
};

struct Pool {
    SizeClass classes[kPooledSizes];
    std::atomic<size_t> residentBytes{0};
    // What hints asked for and was not handed out yet: kept beyond the budget.
    std::atomic<size_t> hintedBytes{0};
    std::atomic<uint64_t> clock{0};
};

void subtractSaturating(std::atomic<size_t>& value, size_t n)
{
    size_t v = value.load(std::memory_order_relaxed);
    while (v != 0 && !value.compare_exchange_weak(v, v > n ? v - n : 0, std::memory_order_relaxed)) {
    }
}

// Never destroyed: tiles released during the program's exit still find it.
Pool& pool()
{
    static Pool* const p = new Pool;
    return *p;
}

// Maps count blocks of the size: a slab (not lazy, faulted in at once) or a hinted fill's
// mapping (lazy: the hint faults the pages in itself). Null when the system refuses.
uint8_t* mapBlocks(size_t count, size_t bytes, bool lazy)
{
    const size_t stride = bytes + kGuard;
    size_t total = (count * stride + kGuard + kPage - 1) & ~(kPage - 1);
    if (!lazy)
        total = std::max(total, kSlabBytes);
    void* p = nullptr;
    if (total >= kHugePageBytes) {
        // On a huge-page boundary, asked for huge pages: a walk over a large fill's tiles, one
        // page each, otherwise misses the address cache on every tile (the first pyramid level
        // of a 6000 x 4000 plane on huge pages takes 7.6 ms instead of 8.7). The blocks of slabs
        // come back to the pool and go out again in any order: on small pages a walk over a
        // plane made of them misses the address cache on nearly every tile too (the combine of
        // an RGBA 8-bit 4096 x 4096 layer into an owned target filled right after another
        // combine took 22.5 ms, 19.4 on huge pages).
        p = mapHugeAligned(total);
        if (!p)
            return nullptr;
        if (!lazy)
            populate(p, total);
    } else {
        p = ::mmap(nullptr, total, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
        if (p == MAP_FAILED)
            return nullptr;
    }
    poison(p, total);
    return static_cast<uint8_t*>(p) + kGuard;
}

// Gives back the pages of free blocks, merging neighbours into one call.
void releasePages(std::vector<uint8_t*>& blocks, size_t bytes)
{
    if (kGuard != 0 || blocks.empty())
        return;
    std::sort(blocks.begin(), blocks.end());
    size_t i = 0;
    while (i < blocks.size()) {
        size_t j = i + 1;
        while (j < blocks.size() && blocks[j] == blocks[j - 1] + bytes)
            ++j;
        ::madvise(blocks[i], (j - i) * bytes, MADV_DONTNEED);
        i = j;
    }
}

void touch(Pool& p, uint32_t c)
{
    p.classes[c].lastUse.store(p.clock.fetch_add(1, std::memory_order_relaxed) + 1,
                               std::memory_order_relaxed);
}

// Free blocks with their pages present beyond the budget, in bytes.
size_t excessBytes(const Pool& p)
{
    const size_t now = p.residentBytes.load(std::memory_order_relaxed);
    const size_t budget = kRetainBytes + p.hintedBytes.load(std::memory_order_relaxed);
    return now > budget ? now - budget : 0;
}

// The oldest free blocks of size class c, up to bytes (rounded up to whole blocks), give their
// pages back.
void trimClass(uint32_t c, size_t bytes)
{
    Pool& p = pool();
    SizeClass& sc = p.classes[c];
    const size_t block = blockBytes(c + 1);
    std::vector<uint8_t*> excess;
    {
        std::lock_guard<std::mutex> guard(sc.lock);
        const size_t n = std::min(sc.resident.size(), (bytes + block - 1) / block);
        if (n == 0)
            return;
        excess.assign(sc.resident.begin(), sc.resident.begin() + std::ptrdiff_t(n));
        sc.resident.erase(sc.resident.begin(), sc.resident.begin() + std::ptrdiff_t(n));
        p.residentBytes.fetch_sub(n * block, std::memory_order_relaxed);
    }
    // Out of the pool meanwhile, so that nobody writes them while their pages go.
    releasePages(excess, block);
    std::lock_guard<std::mutex> guard(sc.lock);
    sc.released.insert(sc.released.end(), excess.begin(), excess.end());
}

// Puts free blocks into the shared pool. Past the budget, the sizes least recently used give
// the pages of their oldest free blocks back first and this size last: a reader that frees a
// plane and reads the next one of the same kind finds its blocks present, whatever planes of
// other element sizes were freed before. (Under AddressSanitizer the blocks are chosen alike but
// keep their pages: with the poisoned gaps between them they do not start on page boundaries.)
void pushShared(uint32_t c, uint8_t* const* blocks, size_t count)
{
    Pool& p = pool();
    SizeClass& sc = p.classes[c];
    {
        std::lock_guard<std::mutex> guard(sc.lock);
        sc.resident.insert(sc.resident.end(), blocks, blocks + count);
        p.residentBytes.fetch_add(count * blockBytes(c + 1), std::memory_order_relaxed);
        touch(p, c);
    }
    if (excessBytes(p) == 0)
        return;
    uint32_t order[kPooledSizes];
    uint64_t use[kPooledSizes];
    uint32_t others = 0;
    for (uint32_t k = 0; k < kPooledSizes; ++k)
        if (k != c) {
            order[others] = k;
            use[k] = p.classes[k].lastUse.load(std::memory_order_relaxed);
            ++others;
        }
    std::sort(order, order + others, [&](uint32_t a, uint32_t b) { return use[a] < use[b]; });
    order[others] = c;
    for (uint32_t i = 0; i <= others; ++i) {
        const size_t excess = excessBytes(p);
        if (excess == 0)
            break;
        trimClass(order[i], excess);
    }
}

// Moves up to count free blocks from the shared pool to out (present pages first).
void takeShared(uint32_t c, std::vector<uint8_t*>& out, size_t count)
{
    Pool& p = pool();
    SizeClass& sc = p.classes[c];
    std::lock_guard<std::mutex> guard(sc.lock);
    const size_t n = std::min(count, sc.resident.size());
    out.insert(out.end(), sc.resident.end() - std::ptrdiff_t(n), sc.resident.end());
    sc.resident.resize(sc.resident.size() - n);
    p.residentBytes.fetch_sub(n * blockBytes(c + 1), std::memory_order_relaxed);
    subtractSaturating(p.hintedBytes, n * blockBytes(c + 1));
    const size_t m = std::min(count - n, sc.released.size());
    out.insert(out.end(), sc.released.end() - std::ptrdiff_t(m), sc.released.end());
    sc.released.resize(sc.released.size() - m);
    touch(p, c);
}

struct ThreadCache {
    std::vector<uint8_t*> blocks[kPooledSizes];

    ~ThreadCache()
    {
        for (uint32_t c = 0; c < kPooledSizes; ++c)
            if (!blocks[c].empty())
                pushShared(c, blocks[c].data(), blocks[c].size());
    }
};

size_t threadCapacity(uint32_t c)
{
    return std::max<size_t>(8, kThreadBytes / blockBytes(c + 1));
}

// The calling thread's reserve, or null once the thread's objects are being destroyed (blocks
// released then go to the shared pool directly).
thread_local int t_cacheState = 0; // 0 not made, 1 live, 2 gone
thread_local ThreadCache* t_cache = nullptr;

struct CacheHolder {
    ThreadCache cache;
    ~CacheHolder()
    {
        t_cacheState = 2;
        t_cache = nullptr;
    }
};

ThreadCache* threadCache()
{
    if (t_cacheState == 1)
        return t_cache;
    if (t_cacheState == 2)
        return nullptr;
    static thread_local CacheHolder holder;
    t_cache = &holder.cache;
    t_cacheState = 1;
    return t_cache;
}

uint8_t* allocatePooled(uint32_t c)
{
    const size_t bytes = blockBytes(c + 1);
    ThreadCache* cache = threadCache();
    std::vector<uint8_t*> local;
    std::vector<uint8_t*>& list = cache ? cache->blocks[c] : local;
    if (list.empty()) {
        const size_t batch = cache ? threadCapacity(c) / 2 : 1;
        takeShared(c, list, batch);
        // Blocks come back in the order they were freed, and a channel frees its tiles in tile
        // order: handed out last first, the next channel's tiles would lie in descending
        // addresses. Sorted so that the lowest goes first, the batch is handed out ascending.
        std::sort(list.begin(), list.end(), std::greater<uint8_t*>());
        if (list.empty()) {
            const size_t count = std::max(batch, (kSlabBytes - kGuard) / (bytes + kGuard));
            uint8_t* first = mapBlocks(count, bytes, false);
            if (!first)
                throw std::bad_alloc();
            // Lists hand out their last block first: the new mapping goes in backwards, so that
            // tiles made one after the other lie in ascending addresses. A walk over them in tile
            // order then reads memory forwards, which the processor's prefetchers follow best
            // (the first pyramid level of a 6000 x 4000 plane: 10.8 ms with descending tiles).
            std::vector<uint8_t*> fresh(count);
            for (size_t i = 0; i < count; ++i)
                fresh[i] = first + (count - 1 - i) * (bytes + kGuard);
            // This thread takes a batch (the lowest blocks); the rest is for everyone.
            list.assign(fresh.end() - std::ptrdiff_t(batch), fresh.end());
            if (count > batch)
                pushShared(c, fresh.data(), count - batch);
        }
    }
    uint8_t* block = list.back();
    list.pop_back();
    if (!cache)
        for (uint8_t* b : local)
            if (b != block)
                pushShared(c, &b, 1);
    unpoison(block, bytes);
    return block;
}

void releasePooled(uint8_t* block, uint32_t c)
{
    poison(block, blockBytes(c + 1));
    ThreadCache* cache = threadCache();
    if (!cache) {
        pushShared(c, &block, 1);
        return;
    }
    std::vector<uint8_t*>& list = cache->blocks[c];
    list.push_back(block);
    const size_t capacity = threadCapacity(c);
    if (list.size() > capacity) {
        // The oldest half goes; the most recently freed, likely still in the caches, stay.
        const size_t n = list.size() - capacity / 2;
        pushShared(c, list.data(), n);
        list.erase(list.begin(), list.begin() + std::ptrdiff_t(n));
    }
}

} // namespace

uint8_t* allocateTileData(uint32_t elementSize)
{
    if (isPooled(elementSize))
        return allocatePooled(classOf(elementSize));
    auto* data = static_cast<uint8_t*>(std::aligned_alloc(64, blockBytes(elementSize)));
    if (!data)
        throw std::bad_alloc();
    return data;
}

void releaseTileData(uint8_t* data, uint32_t elementSize) noexcept
{
    if (!data)
        return;
    if (isPooled(elementSize))
        releasePooled(data, classOf(elementSize));
    else
        std::free(data);
}

void reserveFreshTiles(std::size_t count, uint32_t elementSize)
{
    if (!isPooled(elementSize))
        return;
    const uint32_t c = classOf(elementSize);
    const size_t bytes = blockBytes(elementSize);
    if (count == 0 || count > (size_t(1) << 40) / bytes || count * bytes < kHintBytes)
        return;
    Pool& p = pool();
    SizeClass& sc = p.classes[c];
    size_t have = 0;
    if (ThreadCache* cache = threadCache())
        have = cache->blocks[c].size();
    std::vector<uint8_t*> again;
    {
        std::lock_guard<std::mutex> guard(sc.lock);
        have += sc.resident.size();
        if (have >= count)
            return;
        // Blocks whose pages were given back are used before new mappings.
        const size_t n = std::min(count - have, sc.released.size());
        again.assign(sc.released.end() - std::ptrdiff_t(n), sc.released.end());
        sc.released.resize(sc.released.size() - n);
    }
    size_t missing = count - have - again.size();
    uint8_t* first = missing ? mapBlocks(missing, bytes, true) : nullptr;
    if (!first)
        missing = 0;
    const size_t stride = bytes + kGuard;
    const uint32_t threads = Zenfa::JobsPool::insideJob() ? 1 : 0;
    if (!again.empty() && again.size() <= 0xFFFFFFFFu)
        Zenfa::JobsPool::parallelFor(
            0, uint32_t(again.size()),
            [&](uint32_t from, uint32_t to) {
                for (uint32_t i = from; i < to; ++i)
                    populate(again[i], bytes);
            },
            64, threads);
    // The new mapping in pieces of a few MiB, whole pages each (a page shared by two pieces is
    // faulted by either).
    const size_t perPiece = std::max<size_t>(1, kPopulatePiece / stride);
    const size_t pieces = first ? (missing + perPiece - 1) / perPiece : 0;
    if (pieces > 0 && pieces <= 0xFFFFFFFFu)
        Zenfa::JobsPool::parallelFor(
            0, uint32_t(pieces),
            [&](uint32_t from, uint32_t to) {
                for (uint32_t k = from; k < to; ++k) {
                    const size_t b0 = k * perPiece, b1 = std::min(missing, b0 + perPiece);
                    const auto begin =
                        reinterpret_cast<uintptr_t>(first + b0 * stride) & ~uintptr_t(kPage - 1);
                    const auto end = (reinterpret_cast<uintptr_t>(first + b1 * stride) + kPage - 1) &
                                     ~uintptr_t(kPage - 1);
                    populate(reinterpret_cast<void*>(begin), end - begin);
                }
            },
            1, threads);
    std::vector<uint8_t*> blocks = std::move(again);
    blocks.reserve(blocks.size() + missing);
    for (size_t i = 0; i < missing; ++i)
        blocks.push_back(first + i * stride);
    // Taken from the back: the new mapping in address order first.
    std::reverse(blocks.begin(), blocks.end());
    std::lock_guard<std::mutex> guard(sc.lock);
    sc.resident.insert(sc.resident.end(), blocks.begin(), blocks.end());
    p.residentBytes.fetch_add(blocks.size() * bytes, std::memory_order_relaxed);
    p.hintedBytes.fetch_add(blocks.size() * bytes, std::memory_order_relaxed);
    touch(p, c);
}

std::size_t pooledFreeTiles(uint32_t elementSize)
{
    if (!isPooled(elementSize))
        return 0;
    const uint32_t c = classOf(elementSize);
    size_t n = 0;
    if (ThreadCache* cache = threadCache())
        n = cache->blocks[c].size();
    SizeClass& sc = pool().classes[c];
    std::lock_guard<std::mutex> guard(sc.lock);
    return n + sc.resident.size();
}

} // namespace Zenfa::DataStorage
