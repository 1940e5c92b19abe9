// The pooled element memory of tiles: sizes, reuse, the fill hint, use from many threads (also
// under ThreadSanitizer, scripts/tsan.sh) and, under AddressSanitizer, overflows still reported.

#include "pixels/ChannelTile.h"
#include "pixels/TileMemory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/mman.h>
#include <unistd.h>

using namespace Zenfa::DataStorage;

namespace {

size_t bytesOf(uint32_t elementSize)
{
    return size_t(elementSize ? elementSize : 1) * ChannelTile::kElements;
}

void fillBlock(uint8_t* p, size_t n, uint8_t seed)
{
    for (size_t i = 0; i < n; ++i)
        p[i] = uint8_t(i * 31 + seed);
}

bool blockHolds(const uint8_t* p, size_t n, uint8_t seed)
{
    for (size_t i = 0; i < n; ++i)
        if (p[i] != uint8_t(i * 31 + seed))
            return false;
    return true;
}

// Free blocks of all sizes with their pages present, in bytes: those the pool keeps against its
// budget, and the calling thread's reserve.
size_t presentFreeBytes()
{
    size_t n = 0;
    for (uint32_t size = 1; size <= 16; ++size)
        n += pooledFreeTiles(size) * bytesOf(size);
    return n;
}

// The flags the system lists for the mapping holding address at, empty if none does.
std::string mappingFlags(const void* at)
{
    const auto a = reinterpret_cast<uintptr_t>(at);
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false;
    while (std::getline(maps, line)) {
        unsigned long lo = 0, hi = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &lo, &hi) == 2 && line.find(':') > line.find(' '))
            inside = a >= lo && a < hi;
        else if (inside && line.rfind("VmFlags:", 0) == 0)
            return line;
    }
    return {};
}

// Pages of [begin, begin + n) (page-aligned begin) not present.
size_t absentPages(const void* begin, size_t n)
{
    const size_t page = size_t(::sysconf(_SC_PAGESIZE));
    std::vector<unsigned char> present((n + page - 1) / page);
    if (::mincore(const_cast<void*>(begin), n, present.data()) != 0)
        return present.size();
    return size_t(
        std::count_if(present.begin(), present.end(), [](unsigned char v) { return (v & 1) == 0; }));
}

} // namespace

// Pooled sizes, the largest pooled one, sizes past it and the size-0 rule: aligned, writable in
// full, and blocks alive at once never overlap.
TEST(TileMemory, BlocksOfEverySizeAreAlignedAndDisjoint)
{
    for (uint32_t size : {0u, 1u, 2u, 3u, 4u, 8u, 12u, 16u, 17u, 24u, 255u}) {
        SCOPED_TRACE(size);
        const size_t n = bytesOf(size);
        std::vector<uint8_t*> blocks;
        for (int i = 0; i < 40; ++i) {
            uint8_t* p = allocateTileData(size);
            ASSERT_NE(p, nullptr);
            EXPECT_EQ(reinterpret_cast<uintptr_t>(p) % 64, 0u);
            fillBlock(p, n, uint8_t(i));
            blocks.push_back(p);
        }
        std::vector<uint8_t*> sorted = blocks;
        std::sort(sorted.begin(), sorted.end());
        for (size_t i = 1; i < sorted.size(); ++i)
            EXPECT_GE(size_t(sorted[i] - sorted[i - 1]), n);
        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_TRUE(blockHolds(blocks[i], n, uint8_t(i)));
        for (uint8_t* p : blocks)
            releaseTileData(p, size);
    }
    releaseTileData(nullptr, 1);
}

// Blocks of a new mapping come out in ascending addresses, across the thread's batches from the
// shared pool too: tiles made in a row then lie forwards in memory, the order the processor's
// prefetchers follow. Size 6 is used by no other case of this program, and the thread is new, so
// that no recycled block comes first.
TEST(TileMemory, BlocksOfANewMappingComeInAscendingAddresses)
{
    std::vector<uint8_t*> blocks;
    std::thread([&] {
        for (int i = 0; i < 30; ++i)
            blocks.push_back(allocateTileData(6));
    }).join();
    for (size_t i = 1; i < blocks.size(); ++i)
        EXPECT_GT(blocks[i], blocks[i - 1]) << "block " << i;
    for (uint8_t* p : blocks)
        releaseTileData(p, 6);
}

// A channel freed in tile order and another made after it: the blocks come back in ascending
// runs of a thread batch each (the few the thread kept for itself aside), so that the new
// channel's tiles lie forwards in memory too, not backwards.
// Size 7 is used by no other case of this program, and the thread is new.
TEST(TileMemory, BlocksFreedInOrderComeBackAscending)
{
    constexpr size_t kCount = 600;
    std::vector<uint8_t*> first, again;
    std::thread([&] {
        for (size_t i = 0; i < kCount; ++i)
            first.push_back(allocateTileData(7));
        for (uint8_t* p : first)
            releaseTileData(p, 7);
        for (size_t i = 0; i < kCount; ++i)
            again.push_back(allocateTileData(7));
    }).join();
    size_t descending = 0;
    for (size_t i = 1; i < again.size(); ++i)
        descending += again[i] < again[i - 1] ? 1 : 0;
    EXPECT_LT(descending, kCount / 4);
    for (uint8_t* p : again)
        releaseTileData(p, 7);
}

TEST(TileMemory, ReleasedBlockIsHandedOutAgain)
{
    uint8_t* a = allocateTileData(2);
    releaseTileData(a, 2);
    uint8_t* b = allocateTileData(2);
    EXPECT_EQ(a, b);
    releaseTileData(b, 2);
}

// The hint leaves enough free blocks with their pages present for the whole fill; a small count
// and an unpooled size are ignored.
TEST(TileMemory, FillHintStocksThePool)
{
    const size_t count = 800; // 12.5 MiB of 4-byte tiles
    reserveFreshTiles(count, 4);
    EXPECT_GE(pooledFreeTiles(4), count);
    std::vector<uint8_t*> blocks;
    for (size_t i = 0; i < count; ++i) {
        blocks.push_back(allocateTileData(4));
        fillBlock(blocks.back(), bytesOf(4), uint8_t(i));
    }
    for (size_t i = 0; i < count; ++i)
        ASSERT_TRUE(blockHolds(blocks[i], bytesOf(4), uint8_t(i))) << i;
    for (uint8_t* p : blocks)
        releaseTileData(p, 4);
    EXPECT_GE(pooledFreeTiles(4), count);

    const size_t before = pooledFreeTiles(8);
    reserveFreshTiles(2, 8);
    EXPECT_EQ(pooledFreeTiles(8), before);
    reserveFreshTiles(5000, 40);
    EXPECT_EQ(pooledFreeTiles(40), 0u);
    reserveFreshTiles(size_t(1) << 62, 1); // beyond any memory: ignored
}

// The mapping of a hinted fill of at least one huge page starts on a huge-page boundary and is
// marked for huge pages ("hg" among the flags the system lists for it); the blocks in it work
// whatever the system then gives. Skipped where the system has no huge pages for such memory.
TEST(TileMemory, LargeFillHintAsksForHugePages)
{
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "no transparent huge pages";
    // A size no other case uses: its first block comes from the hint's new mapping.
    constexpr uint32_t size = 11;
    const size_t count = 100; // 4.3 MiB
    reserveFreshTiles(count, size);
    std::vector<uint8_t*> blocks;
    for (size_t i = 0; i < count; ++i) {
        blocks.push_back(allocateTileData(size));
        fillBlock(blocks.back(), bytesOf(size), uint8_t(i));
    }
    const auto at = reinterpret_cast<uintptr_t>(blocks.front());
    std::ifstream maps("/proc/self/smaps");
    std::string line;
    bool inside = false, found = false;
    uintptr_t start = 0;
    std::string flags;
    while (std::getline(maps, line)) {
        unsigned long lo = 0, hi = 0;
        if (std::sscanf(line.c_str(), "%lx-%lx ", &lo, &hi) == 2 && line.find(':') > line.find(' ')) {
            inside = at >= lo && at < hi;
            if (inside)
                start = lo;
        } else if (inside && line.rfind("VmFlags:", 0) == 0) {
            flags = line;
            found = true;
            break;
        }
    }
    ASSERT_TRUE(found) << std::hex << at;
    EXPECT_EQ(start % (size_t(2) << 20), 0u) << std::hex << start;
    EXPECT_NE(flags.find(" hg"), std::string::npos) << flags;
    for (size_t i = 0; i < count; ++i)
        ASSERT_TRUE(blockHolds(blocks[i], bytesOf(size), uint8_t(i))) << i;
    for (uint8_t* p : blocks)
        releaseTileData(p, size);
}

// A pool that runs dry without a hint maps one huge page, present from its first block on, and
// marked for huge pages: 2 MiB / 36 KiB = 56 blocks of size 9 in ascending addresses, the 57th
// from the next huge page. Freed, all of both are free blocks of the size with their pages; the
// same blocks are handed out again. Size 9 is used by no other case of this program, and the
// thread is new, so that no recycled block comes first.
TEST(TileMemory, APoolRunningDryMapsOneHugePagePresentAtOnce)
{
    if (!std::ifstream("/sys/kernel/mm/transparent_hugepage/enabled"))
        GTEST_SKIP() << "no transparent huge pages";
    constexpr uint32_t size = 9;
    constexpr size_t kHuge = size_t(2) << 20, kPerSlab = 56;
    const size_t n = bytesOf(size);
    std::vector<uint8_t*> blocks;
    std::vector<uint8_t*> again;
    size_t absentAtFirst = 0, freeAfter = 0;
    std::thread([&] {
        blocks.push_back(allocateTileData(size));
        const uintptr_t first = reinterpret_cast<uintptr_t>(blocks[0]) & ~(kHuge - 1);
        absentAtFirst = absentPages(reinterpret_cast<void*>(first), kHuge);
        for (size_t i = 1; i <= kPerSlab; ++i)
            blocks.push_back(allocateTileData(size));
        for (size_t i = 0; i < blocks.size(); ++i)
            fillBlock(blocks[i], n, uint8_t(i));
        for (size_t i = 0; i < blocks.size(); ++i)
            EXPECT_TRUE(blockHolds(blocks[i], n, uint8_t(i))) << i;
        for (uint8_t* p : blocks)
            releaseTileData(p, size);
        freeAfter = pooledFreeTiles(size);
        for (size_t i = 0; i < 2 * kPerSlab; ++i) {
            again.push_back(allocateTileData(size));
            std::memset(again.back(), 0x5A, n);
        }
    }).join();
    const uintptr_t slab = reinterpret_cast<uintptr_t>(blocks[0]) & ~(kHuge - 1);
    EXPECT_LT(reinterpret_cast<uintptr_t>(blocks[0]) - slab, 4096u);
    EXPECT_EQ(absentAtFirst, 0u);
    EXPECT_NE(mappingFlags(blocks[0]).find(" hg"), std::string::npos) << mappingFlags(blocks[0]);
    for (size_t i = 1; i < kPerSlab; ++i) {
        EXPECT_GT(blocks[i], blocks[i - 1]) << i;
        EXPECT_LE(reinterpret_cast<uintptr_t>(blocks[i]) + n, slab + kHuge) << i;
    }
    const uintptr_t next = reinterpret_cast<uintptr_t>(blocks[kPerSlab]);
    EXPECT_TRUE(next < slab || next >= slab + kHuge) << "block " << kPerSlab << " in the first huge page";
    EXPECT_EQ(freeAfter, 2 * kPerSlab);
    // Handed out again: blocks of the two huge pages only (which hold 2 x 56), all present.
    const uintptr_t second = next & ~(kHuge - 1);
    std::sort(again.begin(), again.end());
    EXPECT_EQ(std::adjacent_find(again.begin(), again.end()), again.end());
    for (uint8_t* p : again) {
        const uintptr_t at = reinterpret_cast<uintptr_t>(p) & ~(kHuge - 1);
        EXPECT_TRUE(at == slab || at == second) << static_cast<void*>(p);
    }
    for (uint8_t* p : blocks)
        EXPECT_TRUE(std::binary_search(again.begin(), again.end(), p)) << static_cast<void*>(p);
    EXPECT_EQ(absentPages(reinterpret_cast<void*>(second), kHuge), 0u);
    for (uint8_t* p : again)
        releaseTileData(p, size);
}

// Freeing far more than the pool keeps gives pages back; the blocks still work when handed out
// again (their pages come back zeroed or as they were, either is fine for a fresh tile).
TEST(TileMemory, BlocksWhosePagesWentBackStillWork)
{
    const size_t count = (size_t(320) << 20) / bytesOf(16);
    std::vector<uint8_t*> blocks(count);
    for (size_t i = 0; i < count; ++i) {
        blocks[i] = allocateTileData(16);
        blocks[i][0] = uint8_t(i);
    }
    for (uint8_t* p : blocks)
        releaseTileData(p, 16);
    for (size_t i = 0; i < count; ++i) {
        blocks[i] = allocateTileData(16);
        std::memset(blocks[i], int(i & 0xFF), bytesOf(16));
    }
    for (size_t i = 0; i < count; ++i) {
        ASSERT_EQ(blocks[i][0], uint8_t(i)) << i;
        ASSERT_EQ(blocks[i][bytesOf(16) - 1], uint8_t(i)) << i;
    }
    for (uint8_t* p : blocks)
        releaseTileData(p, 16);
}

// The pool keeps 256 MiB of free blocks with their pages present, over all sizes. A plane of one
// size freed after a plane of another keeps its pages and the older size's blocks give theirs
// back (not the other way round); within a size the most recently freed keep them, and they are
// handed out first. Sizes 13 and 14 are used by no other case of this program.
TEST(TileMemory, RecentlyFreedSizeKeepsItsPagesWithinTheBudget)
{
    constexpr size_t kBudget = size_t(256) << 20;
    // What the thread reserves, and what hints of other cases left, may hold beyond the budget.
    constexpr size_t kSlack = size_t(16) << 20;
    const auto freePlane = [](uint32_t size) {
        std::vector<uint8_t*> blocks((size_t(320) << 20) / bytesOf(size));
        for (uint8_t*& p : blocks) {
            p = allocateTileData(size);
            p[0] = 1;
        }
        for (uint8_t* p : blocks)
            releaseTileData(p, size);
        return blocks;
    };
    freePlane(13);
    EXPECT_GE(pooledFreeTiles(13) * bytesOf(13), kBudget - kSlack);
    EXPECT_LE(presentFreeBytes(), kBudget + kSlack);

    const std::vector<uint8_t*> freed = freePlane(14);
    const size_t present = pooledFreeTiles(14);
    EXPECT_GE(present * bytesOf(14), kBudget - kSlack);
    EXPECT_LE(pooledFreeTiles(13) * bytesOf(13), kSlack);
    EXPECT_LE(presentFreeBytes(), kBudget + kSlack);

    // The blocks handed out first are the most recently freed, those that kept their pages.
    const size_t window = std::min(freed.size(), present + kSlack / bytesOf(14));
    std::vector<uint8_t*> recent(freed.end() - std::ptrdiff_t(window), freed.end());
    std::sort(recent.begin(), recent.end());
    std::vector<uint8_t*> again;
    size_t older = 0;
    for (size_t i = 0; i < present; ++i) {
        again.push_back(allocateTileData(14));
        older += std::binary_search(recent.begin(), recent.end(), again.back()) ? 0 : 1;
    }
    EXPECT_EQ(older, 0u);
    for (uint8_t* p : again)
        releaseTileData(p, 14);
}

// Blocks made on one thread and freed on another, threads ending with blocks in their reserves,
// and the hint next to all of it: every block keeps what its owner wrote.
TEST(TileMemory, ManyThreadsAllocateAndReleaseAcrossThreads)
{
    constexpr int kThreads = 6, kRounds = 30, kPerRound = 64;
    std::vector<std::vector<uint8_t*>> handOver(kThreads);
    std::vector<std::thread> threads;
    std::vector<int> failures(kThreads, 0);
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            const uint32_t size = t % 2 ? 1u : 2u;
            for (int round = 0; round < kRounds; ++round) {
                if (t == 0 && round % 10 == 0)
                    reserveFreshTiles(600, 1);
                std::vector<uint8_t*> mine;
                for (int i = 0; i < kPerRound; ++i) {
                    mine.push_back(allocateTileData(size));
                    fillBlock(mine.back(), bytesOf(size), uint8_t(t * 50 + i));
                }
                for (int i = 0; i < kPerRound; ++i)
                    if (!blockHolds(mine[size_t(i)], bytesOf(size), uint8_t(t * 50 + i)))
                        ++failures[size_t(t)];
                // Half go back here, half on the next thread once this one has ended.
                for (int i = 0; i < kPerRound; i += 2)
                    releaseTileData(mine[size_t(i)], size);
                for (int i = 1; i < kPerRound; i += 2)
                    handOver[size_t(t)].push_back(mine[size_t(i)]);
            }
        });
    for (std::thread& th : threads)
        th.join();
    for (int t = 0; t < kThreads; ++t) {
        EXPECT_EQ(failures[size_t(t)], 0) << t;
        std::thread([&, t] {
            for (uint8_t* p : handOver[size_t(t)])
                releaseTileData(p, t % 2 ? 1u : 2u);
        }).join();
    }
}

#if defined(__SANITIZE_ADDRESS__)
// A pooled block is bounded for AddressSanitizer like an allocation of its own: a store past
// its end, one before its start and a use after release are reported.
TEST(TileMemoryDeathTest, OverflowsAndUseAfterReleaseAreReported)
{
    auto store = [](uint8_t* p, std::ptrdiff_t at) {
        volatile uint8_t* v = p;
        v[at] = 1;
    };
    EXPECT_DEATH(
        {
            uint8_t* p = allocateTileData(1);
            uint8_t* q = allocateTileData(1);
            (void)q;
            store(p, std::ptrdiff_t(bytesOf(1)));
        },
        "AddressSanitizer");
    EXPECT_DEATH(
        {
            uint8_t* p = allocateTileData(4);
            store(p, -1);
        },
        "AddressSanitizer");
    EXPECT_DEATH(
        {
            uint8_t* p = allocateTileData(2);
            releaseTileData(p, 2);
            store(p, 10);
        },
        "AddressSanitizer");
}
#endif
