// The interpolation operators in elements per second. Four-plane: each kernel mode (0 weighted
// mask, 1 mask, 2 constant weight) on 8-bit, 16-bit and float tuples, through processTile on one
// 4,096-element row handed over again and again, and on a 4096 x 4096 plane through the tile
// driver (mixed tiles; a uniform partial mask for mode 2), the vector road against the forced
// scalar loop. Five-plane: the same row and plane runs (it has no vector road). In the same run,
// OpenCV's blendLinear (per-element weights, 8-bit and float, one thread) beside the four-plane
// family, and pixman's OVER of a premultiplied a8r8g8b8 source through an a8 mask onto a8r8g8b8
// beside the five-plane family, counted per colour element (three a pixel). Items count
// destination elements.

#include "bench/BenchPeers.h"
#include "compositing/DataProcessing_ipol3.h"
#include "compositing/DataProcessing_ipol5.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/OperatorRows.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kRow = 4096;
constexpr int kSide = 4096;

using vfbench::Elements;
using vfbench::ScalarRoad;

template <class T> DataChannel channelOf(int type, uint32_t seed, bool uniform = false)
{
    DataChannel ch(ISize(kSide, kSide), type);
    Elements<T> e(size_t(kSide) * kSide, seed);
    if (uniform)
        std::fill(e.v.begin(), e.v.end(), sizeof(T) == 4 ? T(0.4f) : T(100));
    setData(ch, ch.rect(), e.data(), unsigned(kSide * sizeof(T)));
    return ch;
}

// Arguments: mode (0, 1, 2), scalar (0 vector road, 1 forced loop).
template <int D, int A, int B, int M> void BM_ipol3Row(benchmark::State& state)
{
    const int mode = int(state.range(0));
    ScalarRoad road(state.range(1) != 0);
    auto op = makeIpol3Processing(D, A, B, M);
    op->setOpacity(mode == 1 ? 1.0f : 0.6f);
    Elements<ElementType<D>> d(kRow, 1);
    Elements<ElementType<A>> a(kRow, 2);
    Elements<ElementType<B>> b(kRow, 3);
    Elements<ElementType<M>> m(kRow, 4);
    if (mode == 2)
        m.v[0] = ElementType<M>(sizeof(ElementType<M>) == 4 ? 0.4f : 100.0f);
    const ISize dims(kRow, 1);
    for (auto _ : state) {
        if (mode != 0)
            op->checkShortcut(nullptr, nullptr, mode == 2 ? m.data() : nullptr);
        op->processTile(d.data(), a.data(), b.data(), m.data(), dims, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
    state.SetLabel(state.range(1) ? "loop" : "vector");
}

// The same through the four-plane driver over a 4096 x 4096 plane.
template <int D, int A, int B, int M> void BM_ipol3Plane(benchmark::State& state)
{
    const int mode = int(state.range(0));
    ScalarRoad road(state.range(1) != 0);
    auto op = makeIpol3Processing(D, A, B, M);
    op->setOpacity(mode == 1 ? 1.0f : 0.6f);
    DataChannel dst = channelOf<ElementType<D>>(D, 1), a = channelOf<ElementType<A>>(A, 2),
                b = channelOf<ElementType<B>>(B, 3), m = channelOf<ElementType<M>>(M, 4, mode == 2);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    for (auto _ : state)
        applyProcessing(*op, target, {&a, {0, 0}}, {&b, {0, 0}}, {&m, {0, 0}});
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel(state.range(1) ? "driver, loop" : "driver, vector");
}

#define VF_IPOL3_MODES                                                                                       \
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Args({2, 0})->Args({2, 1})->Unit(benchmark::kMicrosecond)
BENCHMARK_TEMPLATE(BM_ipol3Row, -1, -1, -1, -1) VF_IPOL3_MODES;
BENCHMARK_TEMPLATE(BM_ipol3Row, -2, -2, -2, -2) VF_IPOL3_MODES;
BENCHMARK_TEMPLATE(BM_ipol3Row, -3, -3, -3, -3) VF_IPOL3_MODES;
BENCHMARK_TEMPLATE(BM_ipol3Plane, -1, -1, -1, -1) VF_IPOL3_MODES->Iterations(3);
BENCHMARK_TEMPLATE(BM_ipol3Plane, -2, -2, -2, -2) VF_IPOL3_MODES->Iterations(3);
BENCHMARK_TEMPLATE(BM_ipol3Plane, -3, -3, -3, -3) VF_IPOL3_MODES->Iterations(3);

template <int D, int P1, int P2, int M> void BM_ipol5Row(benchmark::State& state)
{
    auto op = makeIpol5Processing(D, P1, P2, M);
    op->setOpacity(0.8f);
    Elements<ElementType<D>> d(kRow, 1);
    Elements<ElementType<P1>> c1(kRow, 2), a1(kRow, 3);
    Elements<ElementType<P2>> c2(kRow, 4), a2(kRow, 5);
    Elements<ElementType<M>> m(kRow, 6);
    const ISize dims(kRow, 1);
    for (auto _ : state) {
        op->processTile(d.data(), c1.data(), a1.data(), c2.data(), a2.data(), m.data(), dims, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
}

template <int D, int P1, int P2, int M> void BM_ipol5Plane(benchmark::State& state)
{
    auto op = makeIpol5Processing(D, P1, P2, M);
    op->setOpacity(0.8f);
    DataChannel dst = channelOf<ElementType<D>>(D, 1), c1 = channelOf<ElementType<P1>>(P1, 2),
                a1 = channelOf<ElementType<P1>>(P1, 3), c2 = channelOf<ElementType<P2>>(P2, 4),
                a2 = channelOf<ElementType<P2>>(P2, 5), m = channelOf<ElementType<M>>(M, 6);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    for (auto _ : state)
        applyProcessing(*op, target, {&c1, {0, 0}}, {&a1, {0, 0}}, {&c2, {0, 0}}, {&a2, {0, 0}}, {&m, {0, 0}});
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel("driver");
}

BENCHMARK_TEMPLATE(BM_ipol5Row, -1, -1, -1, -1)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ipol5Row, -2, -2, -2, -2)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ipol5Row, -3, -3, -3, -3)->Unit(benchmark::kMicrosecond);
BENCHMARK_TEMPLATE(BM_ipol5Plane, -1, -1, -1, -1)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_ipol5Plane, -2, -2, -2, -2)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK_TEMPLATE(BM_ipol5Plane, -3, -3, -3, -3)->Unit(benchmark::kMillisecond)->Iterations(3);

#if defined(VF_HAVE_OPENCV)
// blendLinear: dst = (w1 x a + w2 x b) / (w1 + w2) with per-element float weights, one channel,
// one thread. Arguments: 0 8-bit or 1 float; 0 one 4,096-element row or 1 a 4096 x 4096 plane.
void BM_opencvBlendLinear(benchmark::State& state)
{
    cv::setNumThreads(1);
    const int type = state.range(0) ? CV_32F : CV_8U;
    const int rows = state.range(1) ? kSide : 1;
    const int cols = state.range(1) ? kSide : kRow;
    cv::Mat a(rows, cols, type), b(rows, cols, type), w1(rows, cols, CV_32F), w2(rows, cols, CV_32F), d;
    cv::randu(a, 0, state.range(0) ? 1 : 255);
    cv::randu(b, 0, state.range(0) ? 1 : 255);
    cv::randu(w1, 0, 1);
    w2 = 1.0f - w1;
    d.create(rows, cols, type);
    for (auto _ : state) {
        cv::blendLinear(a, b, w1, w2, d);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * rows * cols);
    state.SetLabel(state.range(0) ? "blendLinear float" : "blendLinear 8-bit");
}
BENCHMARK(BM_opencvBlendLinear)->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMicrosecond);
#endif

#if defined(VF_HAVE_PIXMAN)
// OVER of a premultiplied a8r8g8b8 source through an a8 mask onto a8r8g8b8; items are colour
// elements (three a pixel). Argument: 0 a 4,096-pixel row, 1 a 4096 x 4096 image.
void BM_pixmanOverA8Mask(benchmark::State& state)
{
    const int width = kSide, height = state.range(0) ? kSide : 1;
    vfbench::PixmanOverA8Mask over(width, height);
    for (auto _ : state) {
        over.composite();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(width) * height * 3);
    state.SetLabel("pixman OVER a8 mask, per colour element");
}
BENCHMARK(BM_pixmanOverA8Mask)->Arg(0)->Arg(1)->Unit(benchmark::kMicrosecond);
#endif

} // namespace

BENCHMARK_MAIN();
