// Pixel operators over a square region of mixed tiles (about a quarter uniform, the rest random),
// through the tile driver, against a plain per-element loop over flat arrays computing the same
// function and, when the build provides OpenCV (VF_HAVE_OPENCV), against its bitwise_not, min and
// multiply on the same flat data. Items processed count destination elements. Two sides: 4096
// (planes of 16 MiB: the runs of two sources, 48 MiB, stream where the last-level cache is
// smaller, invert's 32 MiB stores through a cache of 32 MiB or more) and 1024 (1 MiB planes,
// whose runs store through the cache where the last-level cache holds 3 MiB or more); the
// Streamed twins force streaming at either size, to compare the two store roads in one run, and
// the Cached twins force stores through the cache at either size (at 4096 the planes then stay
// partly in a large last-level cache between repetitions, as the flat loops' do).
// The streamed flat loops write as the aligned vector rows do (streaming stores) and end every
// 4096 elements with a store fence and an atomic operation, as the release of a tile accessor does:
// the floor that streaming tile by tile puts under the driver, beside the plain flat loop.

#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataProcessing_alpha_dissolve.h"
#include "pixels/DataProcessing_copy_not_zero.h"
#include "pixels/DataProcessing_invert.h"
#include "pixels/DataProcessing_invert_mul.h"
#include "pixels/DataProcessing_min.h"
#include "pixels/DataProcessing_mul.h"
#include "pixels/OperatorRows.h"

#include <benchmark/benchmark.h>
#include <emmintrin.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif
#include <atomic>
#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Flat u8 data: every fourth tile uniform (value chosen by the seed), the others random.
std::vector<uint8_t> mixedData(int side, uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(size_t(side) * side);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const int tile = (y / 64) * (side / 64) + x / 64;
            v[size_t(y) * side + x] = (tile + seed) % 4 == 0 ? uint8_t(seed * 37) : uint8_t(rng());
        }
    return v;
}

DataChannel channelOf(int side, const std::vector<uint8_t>& data)
{
    DataChannel ch(ISize(side, side), TypeU8);
    setData(ch, ch.rect(), data.data(), side);
    return ch;
}

struct Inputs {
    explicit Inputs(int s) : side(s), elements(int64_t(s) * s) {}
    int side;
    int64_t elements;
    std::vector<uint8_t> a = mixedData(side, 1), b = mixedData(side, 2);
    DataChannel ca = channelOf(side, a), cb = channelOf(side, b);
};

// The inputs of the benchmark's side (its argument), made on first use.
Inputs& inputs(const benchmark::State& state)
{
    static std::map<int, std::unique_ptr<Inputs>> bySide;
    const int side = int(state.range(0));
    auto& in = bySide[side];
    if (!in)
        in = std::make_unique<Inputs>(side);
    return *in;
}

enum class Stores { Driver, Streamed, Cached };

// The driver over the whole plane, its store road chosen by the driver or forced.
void runDriver(benchmark::State& state, BaseDataProcessing& op, int sources, Stores stores = Stores::Driver)
{
    Inputs& in = inputs(state);
    const int64_t limit = stores == Stores::Streamed ? 0 : stores == Stores::Cached ? INT64_MAX : -1;
    const int64_t limitBefore = Simd::cachedStoreLimitOverride.exchange(limit);
    DataChannel dst(ISize(in.side, in.side), TypeU8);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    for (auto _ : state) {
        if (sources == 1)
            applyProcessing(op, target, {&in.ca, {0, 0}});
        else
            applyProcessing(op, target, {&in.ca, {0, 0}}, {&in.cb, {0, 0}});
        benchmark::ClobberMemory();
    }
    Simd::cachedStoreLimitOverride.store(limitBefore);
    state.SetItemsProcessed(state.iterations() * in.elements);
    // A 32-bit FNV-1a of the result, exact in a counter: the same on every road and build.
    std::vector<uint8_t> out(size_t(in.elements));
    getData(dst, dst.rect(), out.data(), unsigned(in.side));
    uint32_t hash = 2166136261u;
    for (uint8_t v : out)
        hash = (hash ^ v) * 16777619u;
    state.counters["checksum"] = double(hash);
}

// The row kernel alone over the same tiles the driver visits, in the driver's order and on its
// store road (through the cache at both sides), with the tiles' element pointers gathered before
// the loop: what the driver would cost if binding and letting go of tiles were free. The
// destination's tiles are the driver's own (one driver run first makes them private).
template <class K> void runTilesOnly(benchmark::State& state, BaseDataProcessing& op, int sources, K kernel)
{
    Inputs& in = inputs(state);
    DataChannel dst(ISize(in.side, in.side), TypeU8);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    if (sources == 1)
        applyProcessing(op, target, {&in.ca, {0, 0}});
    else
        applyProcessing(op, target, {&in.ca, {0, 0}}, {&in.cb, {0, 0}});
    struct Planes {
        uint8_t* d;
        const uint8_t* a;
        const uint8_t* b;
    };
    std::vector<Planes> tiles;
    for (uint32_t t = 0; t < dst.tileCount(); ++t)
        tiles.push_back({dst.tileAt(t)->data(), in.ca.tileAt(t)->data(), in.cb.tileAt(t)->data()});
    const Simd::CachedStoresScope road(true);
    for (auto _ : state) {
        for (const Planes& p : tiles)
            kernel(p.d, p.a, sources == 1 ? nullptr : p.b);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * in.elements);
}

template <class F> void runFlat(benchmark::State& state, F f)
{
    Inputs& in = inputs(state);
    const int64_t kElements = in.elements;
    std::vector<uint8_t> dst(static_cast<size_t>(kElements));
    for (auto _ : state) {
        const uint8_t* a = in.a.data();
        const uint8_t* b = in.b.data();
        uint8_t* d = dst.data();
        for (int64_t i = 0; i < kElements; ++i)
            d[i] = f(a[i], b[i], d[i]);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

struct alignas(16) Block16 {
    uint8_t v[16];
};

// f maps the 16 elements of a and b at an offset to the 16 of the destination.
template <class F> void runFlatStreamed(benchmark::State& state, F f)
{
    Inputs& in = inputs(state);
    const int64_t kElements = in.elements;
    std::vector<Block16> dst(static_cast<size_t>(kElements / 16));
    std::atomic<uint32_t> released{0};
    for (auto _ : state) {
        const uint8_t* a = in.a.data();
        const uint8_t* b = in.b.data();
        for (int64_t tile = 0; tile < kElements; tile += 4096) {
            for (int64_t i = tile; i < tile + 4096; i += 16) {
                const __m128i va = _mm_loadu_si128(reinterpret_cast<const __m128i*>(a + i));
                const __m128i vb = _mm_loadu_si128(reinterpret_cast<const __m128i*>(b + i));
                _mm_stream_si128(reinterpret_cast<__m128i*>(dst[size_t(i / 16)].v), f(va, vb));
            }
            _mm_sfence();
            released.fetch_add(1);
        }
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}

void BM_InvertDriver(benchmark::State& state)
{
    runDriver(state, *makeInvertProcessing(-1, -1), 1);
}
void BM_InvertFlat(benchmark::State& state)
{
    runFlat(state, [](uint8_t a, uint8_t, uint8_t) { return uint8_t(255 - a); });
}
void BM_InvertFlatStreamed(benchmark::State& state)
{
    runFlatStreamed(state, [](__m128i a, __m128i) { return _mm_xor_si128(a, _mm_set1_epi8(char(0xFF))); });
}
void BM_InvertTilesOnly(benchmark::State& state)
{
    runTilesOnly(state, *makeInvertProcessing(-1, -1), 1, [](uint8_t* d, const uint8_t* a, const uint8_t*) {
        Simd::invertRows<-1, -1>(ISize(ChannelTile::kElements, 1), d, a);
    });
}
void BM_MinDriver(benchmark::State& state)
{
    runDriver(state, *makeMinProcessing(-1, -1, -1), 2);
}
void BM_MinFlat(benchmark::State& state)
{
    runFlat(state, [](uint8_t a, uint8_t b, uint8_t) { return b < a ? b : a; });
}
void BM_MinFlatStreamed(benchmark::State& state)
{
    runFlatStreamed(state, [](__m128i a, __m128i b) { return _mm_min_epu8(a, b); });
}
void BM_MinTilesOnly(benchmark::State& state)
{
    runTilesOnly(state, *makeMinProcessing(-1, -1, -1), 2,
                 [](uint8_t* d, const uint8_t* a, const uint8_t* b) {
                     Simd::minRows<-1, -1, -1>(ISize(ChannelTile::kElements, 1), d, a, b);
                 });
}
void BM_MulDriver(benchmark::State& state)
{
    runDriver(state, *makeMulProcessing(-1, -1, -1), 2);
}
void BM_MulFlat(benchmark::State& state)
{
    runFlat(state, [](uint8_t a, uint8_t b, uint8_t) { return uint8_t((a * b + 127) / 255); });
}
void BM_InvertMulDriver(benchmark::State& state)
{
    runDriver(state, *makeInvertMulProcessing(-1, -1, -1), 2);
}
void BM_InvertMulFlat(benchmark::State& state)
{
    runFlat(state, [](uint8_t a, uint8_t b, uint8_t) { return uint8_t((a * (255 - b) + 127) / 255); });
}
void BM_CopyNotZeroDriver(benchmark::State& state)
{
    runDriver(state, *makeCopyNotZeroProcessing(-1, -1, -1), 2);
}
void BM_CopyNotZeroFlat(benchmark::State& state)
{
    runFlat(state, [](uint8_t a, uint8_t b, uint8_t d) { return b ? a : d; });
}
void BM_AlphaDissolveDriver(benchmark::State& state)
{
    auto op = makeAlphaDissolveProcessing(-1, -1, 1);
    op->setOpacity(0.75f);
    runDriver(state, *op, 1);
}

void BM_InvertDriverStreamed(benchmark::State& state)
{
    runDriver(state, *makeInvertProcessing(-1, -1), 1, Stores::Streamed);
}
void BM_MinDriverStreamed(benchmark::State& state)
{
    runDriver(state, *makeMinProcessing(-1, -1, -1), 2, Stores::Streamed);
}
void BM_InvertDriverCached(benchmark::State& state)
{
    runDriver(state, *makeInvertProcessing(-1, -1), 1, Stores::Cached);
}
void BM_MinDriverCached(benchmark::State& state)
{
    runDriver(state, *makeMinProcessing(-1, -1, -1), 2, Stores::Cached);
}
void BM_MulDriverStreamed(benchmark::State& state)
{
    runDriver(state, *makeMulProcessing(-1, -1, -1), 2, Stores::Streamed);
}
void BM_MulDriverCached(benchmark::State& state)
{
    runDriver(state, *makeMulProcessing(-1, -1, -1), 2, Stores::Cached);
}
void BM_InvertMulDriverStreamed(benchmark::State& state)
{
    runDriver(state, *makeInvertMulProcessing(-1, -1, -1), 2, Stores::Streamed);
}

#if defined(VF_HAVE_OPENCV)
template <class F> void runOpenCV(benchmark::State& state, F f)
{
    Inputs& in = inputs(state);
    const int64_t kElements = in.elements;
    const cv::Mat a(in.side, in.side, CV_8UC1, in.a.data()), b(in.side, in.side, CV_8UC1, in.b.data());
    cv::Mat d(in.side, in.side, CV_8UC1);
    for (auto _ : state) {
        f(a, b, d);
        benchmark::DoNotOptimize(d.data);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
}
void BM_InvertOpenCV(benchmark::State& state)
{
    runOpenCV(state, [](const cv::Mat& a, const cv::Mat&, cv::Mat& d) { cv::bitwise_not(a, d); });
}
void BM_MinOpenCV(benchmark::State& state)
{
    runOpenCV(state, [](const cv::Mat& a, const cv::Mat& b, cv::Mat& d) { cv::min(a, b, d); });
}
void BM_MulOpenCV(benchmark::State& state)
{
    runOpenCV(state,
              [](const cv::Mat& a, const cv::Mat& b, cv::Mat& d) { cv::multiply(a, b, d, 1.0 / 255); });
}
#endif

} // namespace

#define VF_SIDES(name) BENCHMARK(name)->Unit(benchmark::kMillisecond)->Arg(4096)->Arg(1024)
// The drivers' store roads also at the sides around the cache: 2048 (4 MiB planes) and 8192
// (64 MiB planes, beyond most last-level caches), where the choice between the roads is made.
#define VF_STORE_SIDES(name) VF_SIDES(name)->Arg(2048)->Arg(8192)
#if defined(VF_HAVE_OPENCV)
VF_SIDES(BM_InvertOpenCV);
VF_SIDES(BM_MinOpenCV);
VF_SIDES(BM_MulOpenCV);
#endif
VF_STORE_SIDES(BM_InvertDriver);
VF_STORE_SIDES(BM_InvertDriverStreamed);
VF_STORE_SIDES(BM_InvertDriverCached);
VF_SIDES(BM_InvertFlat);
VF_SIDES(BM_InvertFlatStreamed);
VF_SIDES(BM_InvertTilesOnly);
VF_STORE_SIDES(BM_MinDriver);
VF_STORE_SIDES(BM_MinDriverStreamed);
VF_STORE_SIDES(BM_MinDriverCached);
VF_SIDES(BM_MinFlat);
VF_SIDES(BM_MinFlatStreamed);
VF_SIDES(BM_MinTilesOnly);
VF_STORE_SIDES(BM_MulDriver);
VF_STORE_SIDES(BM_MulDriverStreamed);
VF_STORE_SIDES(BM_MulDriverCached);
VF_SIDES(BM_MulFlat);
VF_SIDES(BM_InvertMulDriver);
VF_SIDES(BM_InvertMulDriverStreamed);
VF_SIDES(BM_InvertMulFlat);
VF_SIDES(BM_CopyNotZeroDriver);
VF_SIDES(BM_CopyNotZeroFlat);
BENCHMARK(BM_AlphaDissolveDriver)->Unit(benchmark::kMillisecond)->Arg(4096);

BENCHMARK_MAIN();
