// The separable blend modes that pixman also has, through their combine functions on 8-bit RGBA
// planes of 4096 x 4096 with partial alpha at opacity 0.5, beside pixman's operator of the same
// mode compositing a premultiplied a8r8g8b8 copy through a solid 0.5 mask. Counters: megapixels
// per second.

#include "document/CombineFunctions.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <vector>

#ifdef VF_HAVE_PIXMAN
#include <pixman.h>
#endif

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

constexpr int kSide = 4096;

struct Mode {
    const char* name;
    CombineFunction fn;
#ifdef VF_HAVE_PIXMAN
    pixman_op_t op;
#endif
};

#ifdef VF_HAVE_PIXMAN
#define VF_MODE(name, fn, op) {name, fn, op}
#else
#define VF_MODE(name, fn, op) {name, fn}
#endif

const Mode kModes[] = {
    VF_MODE("Multiply", &CombineMultiply, PIXMAN_OP_MULTIPLY),
    VF_MODE("Screen", &CombineScreen, PIXMAN_OP_SCREEN),
    VF_MODE("Overlay", &CombineOverlay, PIXMAN_OP_OVERLAY),
    VF_MODE("Darken", &CombineDarken, PIXMAN_OP_DARKEN),
    VF_MODE("Lighten", &CombineLighten, PIXMAN_OP_LIGHTEN),
    VF_MODE("ColorDodge", &CombineColorDodge, PIXMAN_OP_COLOR_DODGE),
    VF_MODE("ColorBurn", &CombineColorBurn, PIXMAN_OP_COLOR_BURN),
    VF_MODE("HardLight", &CombineHardLight, PIXMAN_OP_HARD_LIGHT),
    VF_MODE("SoftLight", &CombineSoftLight, PIXMAN_OP_SOFT_LIGHT),
    VF_MODE("Difference", &CombineDifference, PIXMAN_OP_DIFFERENCE),
    VF_MODE("Exclusion", &CombineExclusion, PIXMAN_OP_EXCLUSION),
};

// Interleaved BGRA of random colours with alphas spread over 0..255.
std::vector<uint8_t> randomPixels(unsigned seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(size_t(kSide) * kSide * 4);
    for (uint8_t& e : v)
        e = uint8_t(rng());
    return v;
}

PixelPlane planeOf(const std::vector<uint8_t>& bgra)
{
    PixelPlane p(RgbAlphaSet, TypeU8, ISize(kSide, kSide), PixelPlane::ProfilePtr());
    std::vector<uint8_t> one(size_t(kSide) * kSide);
    const uint32_t ids[4] = {4, 3, 2, 13}; // B, G, R, A
    for (int c = 0; c < 4; ++c) {
        for (size_t i = 0; i < one.size(); ++i)
            one[i] = bgra[i * 4 + size_t(c)];
        setData(*p.channelForWrite(ids[c]), IRect(0, 0, kSide, kSide), one.data(), kSide, 1);
    }
    return p;
}

void BM_combine(benchmark::State& state)
{
    const Mode& mode = kModes[state.range(0)];
    PixelPlane target = planeOf(randomPixels(1));
    const PixelPlane layer = planeOf(randomPixels(2));
    RectList rects;
    rects.unite(IRect(0, 0, kSide, kSide));
    for (auto _ : state) {
        const DataChannel alpha(*target.channel(13));
        mode.fn(target, rects, RgbAlphaSet, target, &alpha, layer, *layer.channel(13), IPoint(), IPoint(), 0.5f,
                nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["Mpx/s"] =
        benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.SetLabel(mode.name);
}
BENCHMARK(BM_combine)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->UseRealTime();

#ifdef VF_HAVE_PIXMAN
std::vector<uint32_t> premultiplied(const std::vector<uint8_t>& bgra)
{
    std::vector<uint32_t> v(size_t(kSide) * kSide);
    for (size_t i = 0; i < v.size(); ++i) {
        const uint32_t a = bgra[i * 4 + 3];
        auto pm = [&](uint32_t c) { return (c * a + 127) / 255; };
        v[i] = a << 24 | pm(bgra[i * 4 + 2]) << 16 | pm(bgra[i * 4 + 1]) << 8 | pm(bgra[i * 4]);
    }
    return v;
}

void BM_pixman(benchmark::State& state)
{
    const Mode& mode = kModes[state.range(0)];
    std::vector<uint32_t> dst = premultiplied(randomPixels(1));
    std::vector<uint32_t> src = premultiplied(randomPixels(2));
    pixman_image_t* s = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, src.data(), kSide * 4);
    pixman_image_t* d = pixman_image_create_bits(PIXMAN_a8r8g8b8, kSide, kSide, dst.data(), kSide * 4);
    const pixman_color_t half = {0x8000, 0x8000, 0x8000, 0x8000};
    pixman_image_t* m = pixman_image_create_solid_fill(&half);
    for (auto _ : state) {
        pixman_image_composite32(mode.op, s, m, d, 0, 0, 0, 0, 0, 0, kSide, kSide);
        benchmark::ClobberMemory();
    }
    pixman_image_unref(s);
    pixman_image_unref(m);
    pixman_image_unref(d);
    state.counters["Mpx/s"] =
        benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.SetLabel(std::string("pixman ") + mode.name);
}
BENCHMARK(BM_pixman)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
