// The HSL compositing operators (scalar only) in destination elements per second, for the three
// same-type members (8-bit, 16-bit and float), through processTile on one tile handed over as a
// 4,096-element row, at opacity 1 and 0.6, with every alpha partial. In the same run, pixman's
// PIXMAN_OP_HSL_HUE .. PIXMAN_OP_HSL_LUMINOSITY on a8r8g8b8 rows of 4,096 pixels, counted per
// colour element (three a pixel). pixman also computes the blend value itself, which this family
// takes precomputed from its sixth plane: the comparison covers both halves only together with
// the non-separable modes' blend step.

#include "compositing/DataProcessingHSL.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#if defined(VF_HAVE_PIXMAN)
#include <pixman.h>
#endif

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kTile = 4096;

template <class T> std::vector<T> elements(uint32_t seed, bool alpha)
{
    std::mt19937 rng{seed};
    std::vector<T> v(kTile);
    for (T& e : v) {
        // Alphas stay partial so that no element takes the Ao = 0 or co >= Ao exit.
        const uint32_t r = rng() % 65536;
        const float f = alpha ? 0.1f + 0.8f * float(r) / 65535.0f : float(r) / 65535.0f;
        if constexpr (sizeof(T) == 4)
            e = f;
        else if constexpr (sizeof(T) == 2)
            e = T(f * 65535.0f);
        else
            e = T(f * 255.0f);
    }
    return v;
}

template <int Code> void BM_hslTile(benchmark::State& state)
{
    using T = ElementType<Code>;
    auto x1 = elements<T>(1, false), a1 = elements<T>(2, true), x2 = elements<T>(3, false),
         a2 = elements<T>(4, true), d = elements<T>(5, false);
    auto b = elements<float>(6, false);
    auto op = createHSLProcessing(Code, Code, Code, Code, Code, TypeFloat);
    op->setOpacity(state.range(0) ? 0.6f : 1.0f);
    for (auto _ : state) {
        op->processTile(d.data(), x1.data(), a1.data(), x2.data(), a2.data(), b.data(), ISize(kTile, 1), 0);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * kTile);
    state.SetLabel(state.range(0) ? "opacity 0.6" : "opacity 1");
}
BENCHMARK_TEMPLATE(BM_hslTile, TypeU8)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_hslTile, TypeU16)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_hslTile, TypeFloat)->Arg(0)->Arg(1);

#if defined(VF_HAVE_PIXMAN)
// Argument: the operator, 0 hue .. 3 luminosity.
void BM_pixmanHsl(benchmark::State& state)
{
    static const pixman_op_t ops[] = {PIXMAN_OP_HSL_HUE, PIXMAN_OP_HSL_SATURATION, PIXMAN_OP_HSL_COLOR,
                                      PIXMAN_OP_HSL_LUMINOSITY};
    static const char* names[] = {"pixman HSL_HUE", "pixman HSL_SATURATION", "pixman HSL_COLOR",
                                  "pixman HSL_LUMINOSITY"};
    std::vector<uint32_t> src(kTile), dst(kTile), backdrop(kTile);
    std::mt19937 rng{7};
    // Premultiplied pixels with partial alphas.
    auto pixel = [&rng] {
        const uint32_t alpha = 26 + rng() % 204, c = rng();
        auto pre = [alpha](uint32_t x) { return (x & 0xFF) * alpha / 255; };
        return alpha << 24 | pre(c >> 16) << 16 | pre(c >> 8) << 8 | pre(c);
    };
    for (int i = 0; i < kTile; ++i) {
        src[i] = pixel();
        backdrop[i] = pixel();
    }
    dst = backdrop;
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTile, 1, src.data(), kTile * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kTile, 1, dst.data(), kTile * 4);
    const pixman_op_t op = ops[state.range(0)];
    for (auto _ : state) {
        pixman_image_composite32(op, s, nullptr, d, 0, 0, 0, 0, 0, 0, kTile, 1);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(d);
    state.SetItemsProcessed(int64_t(state.iterations()) * kTile * 3);
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_pixmanHsl)->DenseRange(0, 3);
#endif

} // namespace

BENCHMARK_MAIN();
