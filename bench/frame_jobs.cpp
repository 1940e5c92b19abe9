// Job pool overhead: the time of one parallelFor whose pieces do nothing, for 2 to 16 pieces, in
// microseconds per call. The counter "pieces" is what the call was really cut into: fewer than
// asked when the machine has fewer hardware threads (9 rows on 8 workers make 5 pieces of 2).

#include "frame/JobsPool.h"

#include <benchmark/benchmark.h>

#include <atomic>

using Zenfa::JobsPool;

namespace {

void BM_EmptyRangeJob(benchmark::State& state)
{
    const auto pieces = static_cast<std::uint32_t>(state.range(0));
    std::atomic<std::uint32_t> calls{0};
    const JobsPool::RangeJob job = [&](std::uint32_t, std::uint32_t) {
        calls.fetch_add(1, std::memory_order_relaxed);
    };
    // The first call creates the pool; keep its thread start-up out of the measurement.
    JobsPool::parallelFor(0, pieces, job, 1, pieces);
    calls = 0;
    for (auto _ : state)
        JobsPool::parallelFor(0, pieces, job, 1, pieces);
    state.counters["pieces"] = double(calls.load()) / double(state.iterations());
}
BENCHMARK(BM_EmptyRangeJob)->DenseRange(2, 16, 1)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
