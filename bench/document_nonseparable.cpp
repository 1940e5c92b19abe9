// The non-separable blend modes on 8-bit RGBA 4096 x 4096 planes, in pixels per second, through
// their combine functions (blend value into the scratch plane, then compositing and alpha), with
// pixman's PIXMAN_OP_HSL_HUE .. PIXMAN_OP_HSL_LUMINOSITY on a8r8g8b8 images of the same size in
// the same run (throughput only: pixman's formulas differ). Darker Color and Lighter Color: the
// per-pixel step's vector form against its scalar form on 4,096-pixel runs.

#include "compositing/CombineFunctions.h"
#include "compositing/CombineNonSeparable.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "pixels/tBufferMgr.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#if defined(VF_HAVE_PIXMAN)
#include <pixman.h>
#endif

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

constexpr int kSide = 4096;

// The seed fixes the contents, so every run of the program blends the same pixels.
PixelPlane randomPlane(uint32_t seed)
{
    PixelPlane p(RgbAlphaSet, TypeU8, ISize(kSide, kSide), PixelPlane::ProfilePtr());
    std::mt19937 rng{seed};
    std::vector<uint8_t> v(size_t(kSide) * kSide);
    for (uint32_t id : {uint32_t(ChannelRed), uint32_t(ChannelGreen), uint32_t(ChannelBlue), uint32_t(ChannelAlpha)}) {
        // Alpha runs from 26 to 26 + 203 = 229, so no pixel is fully transparent or fully opaque
        // and each one needs real compositing. Colour channels use the full range from 0 to 255.
        for (uint8_t& e : v)
            e = uint8_t(id == ChannelAlpha ? 26 + rng() % 204 : rng());
        setData(*p.channelForWrite(id), IRect(0, 0, kSide, kSide), v.data(), kSide);
    }
    return p;
}

// Argument: 0 Hue, 1 Saturation, 2 Color, 3 Luminosity, 4 Darker Color, 5 Lighter Color.
void BM_combine(benchmark::State& state)
{
    // Shares its index with names, so both lists must stay in the same order as the argument.
    static const CombineFunction modes[] = {&CombineHue,        &CombineSaturation,  &CombineColor,
                                            &CombineLuminosity, &CombineDarkerColor, &CombineLighterColor};
    static const char* names[] = {"Hue", "Saturation", "Color", "Luminosity", "Darker Color", "Lighter Color"};
    // Static and const, so all six modes work on the same two planes, which are generated only
    // once.
    static const PixelPlane backdrop = randomPlane(1);
    static const PixelPlane layer = randomPlane(2);
    RectList rects;
    rects.unite(IRect(0, 0, kSide, kSide));
    tBufferMgr<PixelPlane> buffers;
    const CombineFunction fn = modes[state.range(0)];
    for (auto _ : state) {
        // The combine function writes into target, which is also its backdrop. Each iteration
        // therefore starts from a new plane made from backdrop, with its construction kept out of
        // the timing.
        state.PauseTiming();
        PixelPlane target(backdrop);
        state.ResumeTiming();
        // The buffer manager is declared outside the loop, so one instance serves all iterations.
        fn(target, rects, RgbAlphaSet, target, target.channel(ChannelAlpha), layer, *layer.channel(ChannelAlpha),
           IPoint(0, 0), IPoint(0, 0), 0.8f, &buffers);
        benchmark::DoNotOptimize(target);
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_combine)->DenseRange(0, 5)->Unit(benchmark::kMillisecond)->Iterations(3);

#if defined(VF_HAVE_PIXMAN)
// Argument: the operator, 0 hue .. 3 luminosity.
void BM_pixmanHsl(benchmark::State& state)
{
    static const pixman_op_t ops[] = {PIXMAN_OP_HSL_HUE, PIXMAN_OP_HSL_SATURATION, PIXMAN_OP_HSL_COLOR,
                                      PIXMAN_OP_HSL_LUMINOSITY};
    static const char* names[] = {"pixman HSL_HUE", "pixman HSL_SATURATION", "pixman HSL_COLOR",
                                  "pixman HSL_LUMINOSITY"};
    const size_t n = size_t(kSide) * kSide;
    std::vector<uint32_t> src(n), dst(n);
    std::mt19937 rng{7};
    auto pixel = [&rng] {
        // Uses the same alpha range as randomPlane, 26 to 229, so both libraries blend partly
        // transparent pixels.
        const uint32_t alpha = 26 + rng() % 204, c = rng();
        // pixman expects premultiplied colour, so each channel is scaled by alpha and never
        // exceeds it. With alpha 51, a channel of 200 becomes 200 * 51 / 255 = 40. The mask keeps
        // the low byte, which lets the callers pass shifted words.
        auto pre = [alpha](uint32_t x) { return (x & 0xFF) * alpha / 255; };
        return alpha << 24 | pre(c >> 16) << 16 | pre(c >> 8) << 8 | pre(c);
    };
    for (size_t i = 0; i < n; ++i) {
        src[i] = pixel();
        dst[i] = pixel();
    }
    // Both images use the vectors' memory directly, so they are released before src and dst go out
    // of scope.
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, src.data(), kSide * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dst.data(), kSide * 4);
    const pixman_op_t op = ops[state.range(0)];
    for (auto _ : state) {
        pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(int64_t(state.iterations()) * kSide * kSide);
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_pixmanHsl)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

// Arguments: vector form (1) or scalar (0); lighter (1) or darker (0).
void BM_compareRun(benchmark::State& state)
{
    constexpr int kRun = 4096;
    std::mt19937 rng{3};
    // Each vector holds three channel runs one after another, and the pointer arrays below mark
    // their starts at 0, 4096 and 8192.
    std::vector<uint8_t> b(3 * kRun), s(3 * kRun);
    for (uint8_t& e : b)
        e = uint8_t(rng());
    for (uint8_t& e : s)
        e = uint8_t(rng());
    // The results are floats although the inputs are bytes, with the same three-run layout.
    std::vector<float> out(3 * kRun);
    const void* bp[3] = {b.data(), b.data() + kRun, b.data() + 2 * kRun};
    const void* sp[3] = {s.data(), s.data() + kRun, s.data() + 2 * kRun};
    float* op[3] = {out.data(), out.data() + kRun, out.data() + 2 * kRun};
    for (auto _ : state) {
        // Argument 1 selects lighter or darker, and argument 0 selects the vector or scalar form.
        // The fixed seed gives all four combinations the same input, so their times can be
        // compared directly.
        NonSeparable::CompareColorsRun(RgbSet, TypeU8, state.range(1) != 0, bp, sp, op, kRun, state.range(0) != 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kRun);
    state.SetLabel(std::string(state.range(0) ? "vector " : "scalar ") + (state.range(1) ? "lighter" : "darker"));
}
BENCHMARK(BM_compareRun)->ArgsProduct({{0, 1}, {0, 1}});

} // namespace

BENCHMARK_MAIN();
