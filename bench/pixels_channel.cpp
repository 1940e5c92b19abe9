// Bulk transfers between an 8192 x 8192 channel and a flat buffer (getData / setData) against a
// plain memcpy of the same bytes, on one thread and split over the job pool's workers. Bytes
// processed count what is read plus what is written, so that the GB/s columns compare directly.
// SetDataFresh writes into a new channel each time: every tile gets its private copy on the way.
// GetData runs on the transfers' usual three threads and, as u8_all, on every worker of the pool.
// One worker: run with ZENFA_JOBS_WORKERS=1. Run with --benchmark_repetitions and read the min.

#include "frame/JobsPool.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <cstdlib>
#include <cstring>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kSide = 8192;

std::vector<uint8_t> patterned(size_t bytes)
{
    std::vector<uint8_t> v(bytes);
    for (size_t i = 0; i < bytes; ++i)
        v[i] = uint8_t(i * 131 + (i >> 12));
    return v;
}

void BM_SetData(benchmark::State& state, int type)
{
    const uint32_t size = elementSize(type);
    DataChannel ch(ISize(kSide, kSide), type);
    const auto buf = patterned(size_t(kSide) * kSide * size);
    // The first write makes every tile private (a fresh tile each); the loop measures the writes
    // that follow.
    setData(ch, ch.rect(), buf.data(), kSide * size);
    for (auto _ : state) {
        setData(ch, ch.rect(), buf.data(), kSide * size);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(buf.size()));
}

void BM_SetDataFresh(benchmark::State& state, int type)
{
    const uint32_t size = elementSize(type);
    const auto buf = patterned(size_t(kSide) * kSide * size);
    for (auto _ : state) {
        state.PauseTiming();
        auto* ch = new DataChannel(ISize(kSide, kSide), type);
        state.ResumeTiming();
        setData(*ch, ch->rect(), buf.data(), kSide * size);
        benchmark::ClobberMemory();
        state.PauseTiming();
        delete ch;
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(buf.size()));
    state.counters["workers"] = double(JobsPool::workerCount());
}

void BM_GetData(benchmark::State& state, int type, uint32_t threads)
{
    const uint32_t size = elementSize(type);
    DataChannel ch(ISize(kSide, kSide), type);
    const auto src = patterned(size_t(kSide) * kSide * size);
    setData(ch, ch.rect(), src.data(), kSide * size);
    std::vector<uint8_t> buf(src.size());
    for (auto _ : state) {
        getData(ch, ch.rect(), buf.data(), kSide * size, threads);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(buf.size()));
}

void BM_Memcpy(benchmark::State& state, int type)
{
    const size_t bytes = size_t(kSide) * kSide * elementSize(type);
    const auto src = patterned(bytes);
    std::vector<uint8_t> dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(bytes));
}

// The same copy cut into one band per worker of the job pool.
void BM_MemcpyWorkers(benchmark::State& state, int type)
{
    const size_t bytes = size_t(kSide) * kSide * elementSize(type);
    const auto src = patterned(bytes);
    std::vector<uint8_t> dst(bytes);
    const uint32_t bands = 256;
    const size_t band = bytes / bands;
    for (auto _ : state) {
        JobsPool::parallelFor(
            0, bands,
            [&](uint32_t from, uint32_t to) {
                std::memcpy(dst.data() + band * from, src.data() + band * from, band * (to - from));
            },
            1, 0);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(bytes));
    state.counters["workers"] = double(JobsPool::workerCount());
}

// The whole of a 4096 x 4096 8-bit channel filled, with two values in turn, so that every
// fill takes every slot from one value's shared tile to the other's.
void BM_FillWhole(benchmark::State& state)
{
    DataChannel ch(ISize(4096, 4096), TypeU8);
    uint8_t value = 0x80;
    for (auto _ : state) {
        value = value == 0x80 ? 0xFF : 0x80;
        ch.fillRect(ch.rect(), &value);
        benchmark::ClobberMemory();
    }
    uint8_t held = 0;
    state.counters["uniform_at_last_value"] = ch.isUniform(&held) && held == value ? 1 : 0;
    state.counters["tiles"] = double(ch.tileCount());
}

// Milliseconds of wall time, with the minimum beside the usual aggregates: on a shared machine the
// fastest repetition is the least disturbed one.
void timed(benchmark::internal::Benchmark* b)
{
    b->Unit(benchmark::kMillisecond)
        ->UseRealTime()
        ->ComputeStatistics(
            "min", [](const std::vector<double>& v) { return *std::min_element(v.begin(), v.end()); });
}

} // namespace

BENCHMARK_CAPTURE(BM_MemcpyWorkers, u8, TypeU8)->Apply(timed);
BENCHMARK_CAPTURE(BM_SetDataFresh, u8, TypeU8)->Apply(timed);
BENCHMARK_CAPTURE(BM_Memcpy, u8, TypeU8)->Apply(timed);
BENCHMARK_CAPTURE(BM_SetData, u8, TypeU8)->Apply(timed);
BENCHMARK_CAPTURE(BM_GetData, u8, TypeU8, 3)->Apply(timed);
BENCHMARK_CAPTURE(BM_GetData, u8_all, TypeU8, 0)->Apply(timed);
BENCHMARK_CAPTURE(BM_Memcpy, f32, TypeFloat)->Apply(timed);
BENCHMARK_CAPTURE(BM_SetData, f32, TypeFloat)->Apply(timed);
BENCHMARK_CAPTURE(BM_GetData, f32, TypeFloat, 3)->Apply(timed);
BENCHMARK(BM_FillWhole)->Unit(benchmark::kMicrosecond)->UseRealTime();

BENCHMARK_MAIN();
