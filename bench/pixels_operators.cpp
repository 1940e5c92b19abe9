// Pixel operators over a 4096 x 4096 region of mixed tiles (about a quarter uniform, the rest
// random), through the tile driver, against a plain per-element loop over flat arrays computing
// the same function and, when the build provides OpenCV (VF_HAVE_OPENCV), against its
// bitwise_not, min and multiply on the same flat data. Items processed count destination elements.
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

#include <benchmark/benchmark.h>
#include <emmintrin.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif
#include <atomic>
#include <cstdint>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kSide = 4096;
constexpr int64_t kElements = int64_t(kSide) * kSide;

// Flat u8 data: every fourth tile uniform (value chosen by the seed), the others random.
std::vector<uint8_t> mixedData(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(static_cast<size_t>(kElements));
    for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
            const int tile = (y / 64) * 64 + x / 64;
            v[size_t(y) * kSide + x] = (tile + seed) % 4 == 0 ? uint8_t(seed * 37) : uint8_t(rng());
        }
    return v;
}

DataChannel channelOf(const std::vector<uint8_t>& data)
{
    DataChannel ch(ISize(kSide, kSide), TypeU8);
    setData(ch, ch.rect(), data.data(), kSide);
    return ch;
}

struct Inputs {
    std::vector<uint8_t> a = mixedData(1), b = mixedData(2);
    DataChannel ca = channelOf(a), cb = channelOf(b);
};

Inputs& inputs()
{
    static Inputs in;
    return in;
}

void runDriver(benchmark::State& state, BaseDataProcessing& op, int sources)
{
    Inputs& in = inputs();
    DataChannel dst(ISize(kSide, kSide), TypeU8);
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
    state.SetItemsProcessed(state.iterations() * kElements);
}

template <class F> void runFlat(benchmark::State& state, F f)
{
    Inputs& in = inputs();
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
    Inputs& in = inputs();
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

#if defined(VF_HAVE_OPENCV)
template <class F> void runOpenCV(benchmark::State& state, F f)
{
    Inputs& in = inputs();
    const cv::Mat a(kSide, kSide, CV_8UC1, in.a.data()), b(kSide, kSide, CV_8UC1, in.b.data());
    cv::Mat d(kSide, kSide, CV_8UC1);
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
    runOpenCV(state, [](const cv::Mat& a, const cv::Mat& b, cv::Mat& d) { cv::multiply(a, b, d, 1.0 / 255); });
}
#endif

} // namespace

#if defined(VF_HAVE_OPENCV)
BENCHMARK(BM_InvertOpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinOpenCV)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MulOpenCV)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_InvertDriver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvertFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvertFlatStreamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinDriver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MinFlatStreamed)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MulDriver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_MulFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvertMulDriver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_InvertMulFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyNotZeroDriver)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CopyNotZeroFlat)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_AlphaDissolveDriver)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
