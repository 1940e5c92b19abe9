// Selection outline stages on two masks: a large soft-edged disk, where most tiles are uniform
// and the scan should cost little more than its boundary, and a noisy mask where every tile is
// mixed and the boundary is as long as it gets.

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/MaskOutline.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

DataChannel makeDisk(int side)
{
    DataChannel ch(ISize(side, side), TypeU8);
    std::vector<uint8_t> values(size_t(side) * side);
    const double c = side / 2.0, r = side * 0.4;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = (x - c) * (x - c) + (y - c) * (y - c);
            values[size_t(y) * side + x] = d < r * r ? 255 : 0;
        }
    setData(ch, ch.rect(), values.data(), unsigned(side));
    return ch;
}

DataChannel makeNoise(int side)
{
    DataChannel ch(ISize(side, side), TypeU8);
    std::vector<uint8_t> values(size_t(side) * side);
    std::mt19937 rng(7);
    for (uint8_t& v : values)
        v = uint8_t(rng());
    setData(ch, ch.rect(), values.data(), unsigned(side));
    return ch;
}

void runScan(benchmark::State& state, const DataChannel& ch)
{
    std::vector<OutlineSegment> segments;
    for (auto _ : state) {
        maskContoursForRect(ch, ch.rect(), 127, segments);
        benchmark::DoNotOptimize(segments.data());
    }
    state.counters["segments"] = double(segments.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * ch.width() * ch.height());
}

void runTrace(benchmark::State& state, const DataChannel& ch)
{
    std::vector<OutlineSegment> segments;
    maskContoursForRect(ch, ch.rect(), 127, segments);
    std::vector<ContourPoint> traced, polygons;
    for (auto _ : state) {
        traceContours(segments, traced);
        polygons.clear();
        contourPolygons(polygons, traced, 0);
        benchmark::DoNotOptimize(polygons.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(segments.size()));
}

void BM_ScanDisk(benchmark::State& state)
{
    static const DataChannel disk = makeDisk(4096);
    runScan(state, disk);
}
void BM_ScanNoise(benchmark::State& state)
{
    static const DataChannel noise = makeNoise(1024);
    runScan(state, noise);
}
void BM_TraceDisk(benchmark::State& state)
{
    static const DataChannel disk = makeDisk(4096);
    runTrace(state, disk);
}
void BM_TraceNoise(benchmark::State& state)
{
    static const DataChannel noise = makeNoise(1024);
    runTrace(state, noise);
}

} // namespace

BENCHMARK(BM_ScanDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceNoise)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
