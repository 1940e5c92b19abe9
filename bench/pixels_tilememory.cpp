// The cost of the tile pool itself: each thread takes the tiles of four planes made side by side
// (A, R, G, B in turn, as a combine's walk takes them), writes a byte of each and gives them back
// plane by plane, so that the blocks go back interleaved and pass through the shared pool, not
// only the thread's own reserve. Argument: the element size (4 KiB and 16 KiB tiles). Items are
// tiles taken. Run pinned on one core for the one-thread figures; the threaded cases show the
// shared pool's lock under contention when given several cores.

#include <benchmark/benchmark.h>

#include "pixels/TileMemory.h"

#include <cstdint>
#include <vector>

using namespace Zenfa::DataStorage;

namespace {

constexpr size_t kPlanes = 4, kPerPlane = 256;

void BM_TileMemoryTakeAndGive(benchmark::State& state)
{
    const auto size = uint32_t(state.range(0));
    std::vector<uint8_t*> tiles(kPlanes * kPerPlane);
    for (auto _ : state) {
        for (size_t i = 0; i < tiles.size(); ++i) {
            tiles[i] = allocateTileData(size);
            tiles[i][0] = uint8_t(i);
        }
        benchmark::ClobberMemory();
        for (size_t plane = 0; plane < kPlanes; ++plane)
            for (size_t i = plane; i < tiles.size(); i += kPlanes)
                releaseTileData(tiles[i], size);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(tiles.size()));
}
BENCHMARK(BM_TileMemoryTakeAndGive)->Arg(1)->Arg(4)->Threads(1)->Threads(4)->UseRealTime()->Unit(
    benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
