// The normal blend: processTile per (tuple, mode) on L1-resident 4096-element rows and through the
// five-plane driver over a 4096 x 4096 plane, vector against the forced loop, with memcpy as the
// roof; and Combine of a 4-channel 8-bit 4096 x 4096 layer against pixman OVER and libvips
// composite (one thread). Items are channel elements in the row and driver runs, pixels in Combine
// and its peers.

// Before any toolkit header: the toolkit's keyword macros ("signals") break the GLib headers.
#if defined(VF_HAVE_VIPS)
#include <vips/vips.h>
#endif

#include "bench/BenchFormats.h"
#include "bench/BenchPeers.h"
#include "compositing/DataProcessing_blend.h"
#include "document/LayerCombiner.h"
#include "frame/RectList.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"

#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kRow = 4096;
constexpr int kSide = 4096;

using vfbench::Elements;
using vfbench::ScalarRoad;

// Arguments: kernel mode 0..5, scalar (0 vector road, 1 forced loop).
template <int D, int X1, int X2, int A2> void BM_blendRow(benchmark::State& state)
{
    const int mode = int(state.range(0));
    ScalarRoad road(state.range(1) != 0);
    auto op = createBlendProcessing(D, X1, X1, X2, A2);
    op->setOpacity(mode == 2 || mode == 3 ? 1.0f : 0.6f);
    auto& k = static_cast<DataProcessing_blend<D, X1, X1, X2, A2>&>(*op);
    Elements<ElementType<D>> d(kRow, 1);
    Elements<ElementType<X1>> x1(kRow, 2), a1(kRow, 3, mode >= 3);
    Elements<ElementType<X2>> x2(kRow, 4);
    Elements<ElementType<A2>> a2(kRow, 5);
    const ISize dims(kRow, 1);
    for (auto _ : state) {
        k.kernelMode = uint32_t(mode);
        op->processTile(d.data(), x1.data(), a1.data(), x2.data(), a2.data(), dims, 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
    state.SetLabel(state.range(1) ? "loop" : "vector");
}

#define VF_BLEND_MODES                                                                                       \
    ->Args({0, 0})                                                                                           \
        ->Args({0, 1})                                                                                       \
        ->Args({1, 0})                                                                                       \
        ->Args({1, 1})                                                                                       \
        ->Args({2, 0})                                                                                       \
        ->Args({2, 1})                                                                                       \
        ->Args({3, 0})                                                                                       \
        ->Args({3, 1})                                                                                       \
        ->Args({4, 0})                                                                                       \
        ->Args({4, 1})                                                                                       \
        ->Args({5, 0})                                                                                       \
        ->Args({5, 1})                                                                                       \
        ->Unit(benchmark::kMicrosecond)
BENCHMARK_TEMPLATE(BM_blendRow, -1, -1, -1, -1) VF_BLEND_MODES;
BENCHMARK_TEMPLATE(BM_blendRow, -2, -2, -2, -2) VF_BLEND_MODES;
BENCHMARK_TEMPLATE(BM_blendRow, -3, -3, -3, -3) VF_BLEND_MODES;
BENCHMARK_TEMPLATE(BM_blendRow, -2, -2, -1, -1) VF_BLEND_MODES;
BENCHMARK_TEMPLATE(BM_blendRow, -3, -3, -1, -1) VF_BLEND_MODES;

void BM_memcpyRow(benchmark::State& state)
{
    std::vector<uint8_t> a(kRow), b(kRow, 7);
    for (auto _ : state) {
        std::memcpy(a.data(), b.data(), kRow);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRow);
}
BENCHMARK(BM_memcpyRow)->Unit(benchmark::kMicrosecond);

template <class T> void fillChannel(DataChannel& ch, uint32_t seed, bool opaque = false)
{
    Elements<T> e(size_t(ch.width()) * ch.height(), seed, opaque);
    setData(ch, ch.rect(), e.data(), unsigned(ch.width() * sizeof(T)));
}

// Through the driver over a 4096 x 4096 plane: argument 0 a partial backdrop alpha (mode 0 or 2),
// 1 an opaque one (mode 3 or 5); argument 1 the forced loop.
template <int D, int X1, int X2, int A2> void BM_blendPlane(benchmark::State& state)
{
    ScalarRoad road(state.range(1) != 0);
    auto op = createBlendProcessing(D, X1, X1, X2, A2);
    op->setOpacity(0.6f);
    DataChannel dst(ISize(kSide, kSide), D), x1(ISize(kSide, kSide), X1), a1(ISize(kSide, kSide), X1),
        x2(ISize(kSide, kSide), X2), a2(ISize(kSide, kSide), A2);
    fillChannel<ElementType<X1>>(x1, 1);
    fillChannel<ElementType<X1>>(a1, 2, state.range(0) != 0);
    fillChannel<ElementType<X2>>(x2, 3);
    fillChannel<ElementType<A2>>(a2, 4);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    for (auto _ : state)
        applyProcessing(*op, target, {&x1, {0, 0}}, {&a1, {0, 0}}, {&x2, {0, 0}}, {&a2, {0, 0}});
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel(state.range(1) ? "driver, loop" : "driver, vector");
}
#define VF_BLEND_PLANE                                                                                       \
    ->Args({0, 0})->Args({0, 1})->Args({1, 0})->Args({1, 1})->Unit(benchmark::kMillisecond)->Iterations(3)
BENCHMARK_TEMPLATE(BM_blendPlane, -1, -1, -1, -1) VF_BLEND_PLANE;
BENCHMARK_TEMPLATE(BM_blendPlane, -3, -3, -3, -3) VF_BLEND_PLANE;

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

// Combine of an RGBA 8-bit layer over an RGBA 8-bit target. Argument 0: 0 an opaque backdrop,
// 1 a partial backdrop alpha. Argument 1: 0 the target a fresh copy of a shared backdrop, so that
// every tile it writes is first copied (the renderer's case for a cached backdrop); 1 a target
// that owns its tiles, filled outside the timing (pixman's case, which blends in place).
void BM_combineRgba8(benchmark::State& state)
{
    const bool partial = state.range(0) != 0, owned = state.range(1) != 0;
    PixelPlane backdrop(RgbAlphaSet, TypeU8, ISize(kSide, kSide), PixelPlane::ProfilePtr());
    PixelPlane layer(RgbAlphaSet, TypeU8, ISize(kSide, kSide), PixelPlane::ProfilePtr());
    for (uint32_t id : {2u, 3u, 4u}) {
        fillChannel<uint8_t>(*backdrop.channelForWrite(id), id);
        fillChannel<uint8_t>(*layer.channelForWrite(id), id + 10);
    }
    fillChannel<uint8_t>(*backdrop.channelForWrite(ChannelAlpha), 20, !partial);
    fillChannel<uint8_t>(*layer.channelForWrite(ChannelAlpha), 21);
    const uint32_t ids[] = {2u, 3u, 4u, uint32_t(ChannelAlpha)};
    std::vector<std::vector<uint8_t>> bytes;
    if (owned)
        for (uint32_t id : ids) {
            bytes.emplace_back(size_t(kSide) * kSide);
            getData(*backdrop.channel(id), IRect(0, 0, kSide, kSide), bytes.back().data(), unsigned(kSide),
                    1);
        }
    RectList region;
    region.unite(IRect(0, 0, kSide, kSide));
    Document::LayerCombiner c;
    c.SetOpacityCoeff(0.8f);
    const auto freshTarget = [&] {
        PixelPlane target =
            owned ? PixelPlane(RgbAlphaSet, TypeU8, ISize(kSide, kSide), PixelPlane::ProfilePtr())
                  : PixelPlane(backdrop);
        if (owned)
            for (size_t i = 0; i < 4; ++i) {
                DataChannel& ch = *target.channelForWrite(ids[i]);
                setData(ch, IRect(0, 0, kSide, kSide), bytes[i].data(), unsigned(kSide), 1);
                // The fill leaves tiles whose first and last bytes agree (every tile of an opaque
                // alpha plane) for their first reader to scan, which would be the combine, on
                // every round; the copied case's shared backdrop tiles are settled once, in its
                // first round. Settled here, outside the timing, so both cases start alike.
                for (uint32_t t = 0; t < ch.tileCount(); ++t)
                    (void)ch.isTileUniform(t);
            }
        return target;
    };
    // Page faults taken inside the timing: on a copied target each written tile is a fresh one,
    // whose pages the system may still have to supply (and zero).
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        PixelPlane target = freshTarget();
        state.ResumeTiming();
        const long before = minorFaults();
        c.Combine(target, region, RgbAlphaSet, layer, *layer.channel(ChannelAlpha), IPoint(0, 0), false,
                  nullptr);
        faults += minorFaults() - before;
        state.PauseTiming();
        target = PixelPlane();
        state.ResumeTiming();
    }
    // Outside the timing: a checksum of one result, so that two builds can be shown to agree.
    PixelPlane result = freshTarget();
    c.Combine(result, region, RgbAlphaSet, layer, *layer.channel(ChannelAlpha), IPoint(0, 0), false, nullptr);
    state.counters["checksum"] = vfbench::planeChecksum(result);
    state.counters["faults"] = double(faults) / double(std::max<int64_t>(1, int64_t(state.iterations())));
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel(std::string(partial ? "Combine, partial backdrop alpha" : "Combine, opaque backdrop") +
                   (owned ? ", owned target" : ", copy of a shared backdrop"));
}
// Real time throughout this group: libvips composites on a worker thread of its own.
BENCHMARK(BM_combineRgba8)
    ->Args({0, 0})
    ->Args({1, 0})
    ->Args({0, 1})
    ->Args({1, 1})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5)
    ->UseRealTime();

#if defined(VF_HAVE_PIXMAN)
void BM_pixmanOver(benchmark::State& state)
{
    vfbench::PixmanOverA8Mask over(kSide, kSide);
    for (auto _ : state) {
        over.composite();
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel("pixman OVER a8r8g8b8 with an a8 mask");
}
BENCHMARK(BM_pixmanOver)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
#endif

#if defined(VF_HAVE_VIPS)
void BM_vipsOver(benchmark::State& state)
{
    static const bool started = VIPS_INIT("bench") == 0;
    if (!started) {
        state.SkipWithError("vips did not start");
        return;
    }
    vips_concurrency_set(1);
    const size_t bytes = size_t(kSide) * kSide * 4;
    std::vector<uint8_t> a(bytes), b(bytes);
    std::mt19937 rng{9};
    for (size_t i = 0; i < bytes; ++i) {
        a[i] = uint8_t(rng());
        b[i] = uint8_t(rng());
    }
    for (auto _ : state) {
        VipsImage* raw[2] = {vips_image_new_from_memory(a.data(), bytes, kSide, kSide, 4, VIPS_FORMAT_UCHAR),
                             vips_image_new_from_memory(b.data(), bytes, kSide, kSide, 4, VIPS_FORMAT_UCHAR)};
        // Memory images come as "multiband", which composite cannot take: call them sRGB.
        VipsImage* in[2] = {nullptr, nullptr};
        for (int k = 0; k < 2; ++k)
            vips_copy(raw[k], &in[k], "interpretation", VIPS_INTERPRETATION_sRGB, nullptr);
        VipsImage* out = nullptr;
        void* mem = nullptr;
        size_t size = 0;
        if (in[0] && in[1] &&
            vips_composite2(in[0], in[1], &out, VIPS_BLEND_MODE_OVER, "premultiplied", FALSE, nullptr) == 0)
            mem = vips_image_write_to_memory(out, &size);
        const bool failed = mem == nullptr || size != bytes;
        g_free(mem);
        for (VipsImage* image : {out, in[0], in[1], raw[0], raw[1]})
            if (image)
                g_object_unref(image);
        if (failed) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel("libvips composite2 OVER, one thread");
}
BENCHMARK(BM_vipsOver)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
