// All levels of a 6000 x 4000 RGBA 8-bit image (16-bit and float beside it), and the re-read of
// every level after a 64-pixel edit, against a chain of OpenCV resize(INTER_AREA, 0.5) on the
// same image (when the build provides OpenCV), on all of OpenCV's threads and on one. Items are
// source pixels, so items_per_second is source pixels per second. The first level alone is timed
// beside both. The pyramid's levels use the job pool: run with ZENFA_JOBS_WORKERS=1 for the
// one-worker figures.

#include "bench/BenchMain.h"
#include "frame/JobsPool.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataConvert.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "pixels/TileMemory.h"

#include <benchmark/benchmark.h>
#include <emmintrin.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/imgproc.hpp>
#endif

#include <QCoreApplication>

#include <algorithm>
#include <cstdint>
#include <optional>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
const uint32_t kIds[] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};

std::vector<uint8_t> noise(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(size_t(kWidth) * kHeight);
    for (auto& e : v)
        e = uint8_t(rng());
    return v;
}

// Each channel's tile memory asked for before it is written, as the host's transfer of a
// document does.
PixelPlane makePlane(int type)
{
    PixelPlane p(RgbAlphaSet, type, ISize(kWidth, kHeight), nullptr);
    uint32_t seed = 1;
    const uint32_t size = elementSize(type);
    std::vector<uint8_t> wide(size_t(kWidth) * kHeight * size);
    for (uint32_t id : kIds) {
        const auto data = noise(seed++);
        convertMemory(wide.data(), data.data(), type, TypeU8, int(data.size()));
        reserveFreshTiles(p.channel(id)->tileCount(), size);
        setData(*p.channelForWrite(id), IRect(0, 0, kWidth, kHeight), wide.data(), kWidth * size);
    }
    return p;
}

PixelPlane& sourcePlane(int type = TypeU8)
{
    static PixelPlane u8 = makePlane(TypeU8);
    if (type == TypeU8)
        return u8;
    static PixelPlane u16 = makePlane(TypeU16);
    if (type == TypeU16)
        return u16;
    static PixelPlane f32 = makePlane(TypeFloat);
    return f32;
}

// Level by level up to the last one asked for, each channel by itself or (together) all four in
// one call, as the readers of several channels at once do.
void computeAll(DataPyramid& pyramid, bool together = false, int lastLevel = INT32_MAX)
{
    for (int k = 1; k < pyramid.levelCount() && k <= lastLevel; ++k) {
        PyramidLevel& level = pyramid.level(k);
        if (together) {
            level.computeChannels(level.rect(), RgbAlphaSet);
            continue;
        }
        for (uint32_t id : kIds)
            level.compute(level.rect(), id);
    }
}

// A 32-bit FNV-1a of the elements of every channel of every level made (the last run's), exact in
// a counter: the same on every road, build and worker count.
double levelsChecksum(const DataPyramid& pyramid, int lastLevel = INT32_MAX)
{
    uint32_t hash = 2166136261u;
    std::vector<uint8_t> bytes;
    for (int k = 1; k < pyramid.levelCount() && k <= lastLevel; ++k) {
        const PyramidLevel& level = pyramid.level(k);
        for (uint32_t id : kIds) {
            const DataChannel* ch = level.channel(level.rect(), id);
            const unsigned stride = unsigned(level.rect().width()) * ch->elementSize();
            bytes.resize(size_t(stride) * size_t(level.rect().height()));
            getData(*ch, level.rect(), bytes.data(), stride);
            for (uint8_t v : bytes)
                hash = (hash ^ v) * 16777619u;
        }
    }
    return double(hash);
}

void BM_PyramidAllLevels(benchmark::State& state, int type, bool together)
{
    PixelPlane& plane = sourcePlane(type);
    std::optional<DataPyramid> pyramid;
    for (auto _ : state) {
        pyramid.emplace(plane);
        computeAll(*pyramid, together);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
    state.counters["workers"] = double(JobsPool::workerCount());
    state.counters["checksum"] = levelsChecksum(*pyramid);
}

// The first level alone: the one read of the full-size image from memory, most of the whole build.
void BM_PyramidFirstLevel(benchmark::State& state)
{
    PixelPlane& plane = sourcePlane();
    std::optional<DataPyramid> pyramid;
    for (auto _ : state) {
        pyramid.emplace(plane);
        computeAll(*pyramid, false, 1);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
    state.counters["workers"] = double(JobsPool::workerCount());
    state.counters["checksum"] = levelsChecksum(*pyramid, 1);
}

void BM_PyramidEditAndReread(benchmark::State& state)
{
    PixelPlane plane = sourcePlane();
    DataPyramid pyramid(plane);
    computeAll(pyramid);
    int step = 0;
    for (auto _ : state) {
        const IRect edit(64 * (step % 90), 64 * (step % 60), 64 * (step % 90) + 64, 64 * (step % 60) + 64);
        ++step;
        const uint8_t value = uint8_t(step);
        plane.channelForWrite(ChannelRed)->fillRect(edit, &value);
        RectList region;
        region.unite(edit);
        pyramid.update(plane, region);
        computeAll(pyramid);
        benchmark::ClobberMemory();
    }
}

// The read floor of the first level: every byte of the four u8 source channels summed, tile by
// tile in the order the level's 2 x 2 reduction reads them (channel by channel, per destination
// tile the source tiles of two rows), against the same sum over one contiguous buffer of the
// same 96 MB. The difference is what the tile layout costs a reader, before any arithmetic.
uint64_t sumBytes(const uint8_t* p, size_t n)
{
    __m128i acc = _mm_setzero_si128();
    for (size_t i = 0; i < n; i += 64) {
        const __m128i* v = reinterpret_cast<const __m128i*>(p + i);
        const __m128i s0 = _mm_add_epi64(_mm_sad_epu8(_mm_load_si128(v), _mm_setzero_si128()),
                                         _mm_sad_epu8(_mm_load_si128(v + 1), _mm_setzero_si128()));
        const __m128i s1 = _mm_add_epi64(_mm_sad_epu8(_mm_load_si128(v + 2), _mm_setzero_si128()),
                                         _mm_sad_epu8(_mm_load_si128(v + 3), _mm_setzero_si128()));
        acc = _mm_add_epi64(acc, _mm_add_epi64(s0, s1));
    }
    return uint64_t(_mm_cvtsi128_si64(acc)) + uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(acc, acc)));
}

void BM_SourceReadTileOrder(benchmark::State& state)
{
    const PixelPlane& plane = sourcePlane();
    const DataChannel* channels[4];
    for (int k = 0; k < 4; ++k)
        channels[k] = plane.channel(kIds[k]);
    const int across = int(channels[0]->tilesAcross()), down = int(channels[0]->tilesDown());
    uint64_t sum = 0;
    for (auto _ : state) {
        sum = 0;
        for (const DataChannel* ch : channels)
            for (int ty = 0; ty < down; ty += 2)
                for (int tx = 0; tx < across; tx += 2)
                    for (int y = ty; y < std::min(ty + 2, down); ++y)
                        for (int x = tx; x < std::min(tx + 2, across); ++x) {
                            const DataChannel::TileReadOnly reader(ch, uint32_t(y * across + x));
                            sum += sumBytes(reader.elements<uint8_t>(), ChannelTile::kElements);
                        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(across) * down * ChannelTile::kElements * 4);
    state.counters["sum"] = double(sum);
}

void BM_SourceReadContiguous(benchmark::State& state)
{
    const PixelPlane& plane = sourcePlane();
    const DataChannel* ch = plane.channel(kIds[0]);
    const size_t bytes = size_t(ch->tileCount()) * ChannelTile::kElements * 4;
    std::vector<uint8_t> flat(bytes + 64, 1);
    const uint8_t* first = flat.data() + ((64 - (reinterpret_cast<uintptr_t>(flat.data()) & 63)) & 63);
    uint64_t sum = 0;
    for (auto _ : state) {
        sum = sumBytes(first, bytes);
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * int64_t(bytes));
}
// The same tiles channel after channel in tile number order, each bound as above: what is left
// of the difference to the contiguous read is the binding and the page-sized pieces.
void BM_SourceReadSlotOrder(benchmark::State& state)
{
    const PixelPlane& plane = sourcePlane();
    uint64_t sum = 0;
    int64_t bytes = 0;
    for (auto _ : state) {
        sum = 0;
        bytes = 0;
        for (uint32_t id : kIds) {
            const DataChannel* ch = plane.channel(id);
            for (uint32_t n = 0; n < ch->tileCount(); ++n) {
                const DataChannel::TileReadOnly reader(ch, n);
                sum += sumBytes(reader.elements<uint8_t>(), ChannelTile::kElements);
            }
            bytes += int64_t(ch->tileCount()) * ChannelTile::kElements;
        }
        benchmark::DoNotOptimize(sum);
    }
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["sum"] = double(sum);
}
BENCHMARK(BM_SourceReadTileOrder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SourceReadSlotOrder)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SourceReadContiguous)->Unit(benchmark::kMillisecond)->UseRealTime();

#if defined(VF_HAVE_OPENCV)
// state.range(0): OpenCV's thread count (0: its default); state.range(1): the levels made.
void BM_OpenCvAreaChain(benchmark::State& state)
{
    const int64_t levels = state.range(1);
    cv::Mat image(kHeight, kWidth, CV_8UC4);
    cv::randu(image, 0, 255);
    const int saved = cv::getNumThreads();
    if (state.range(0) > 0)
        cv::setNumThreads(int(state.range(0)));
    state.counters["threads"] = double(cv::getNumThreads());
    for (auto _ : state) {
        cv::Mat level = image;
        for (int64_t k = 0; k < levels && (level.cols > 1 || level.rows > 1); ++k) {
            cv::Mat next;
            cv::resize(level, next, cv::Size((level.cols + 1) / 2, (level.rows + 1) / 2), 0, 0,
                       cv::INTER_AREA);
            level = next;
        }
        benchmark::DoNotOptimize(level.data);
    }
    cv::setNumThreads(saved);
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_OpenCvAreaChain)
    ->Args({0, INT32_MAX})
    ->Args({1, INT32_MAX})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
#endif

} // namespace

BENCHMARK_CAPTURE(BM_PyramidAllLevels, u8, TypeU8, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PyramidAllLevels, u16, TypeU16, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PyramidAllLevels, f32, TypeFloat, false)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(BM_PyramidAllLevels, u8_together, TypeU8, true)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();
BENCHMARK(BM_PyramidFirstLevel)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PyramidEditAndReread)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    return vfbench::runBenchmarks(argc, argv);
}
