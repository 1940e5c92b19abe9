// The separable blend modes that pixman also has, through their combine functions on 8-bit RGBA
// planes of 4096 x 4096 with partial alpha at opacity 0.5, beside pixman's operator of the same
// mode compositing a premultiplied a8r8g8b8 copy through a solid 0.5 mask. The darken, multiply,
// subtract, divide, difference, exclusion, overlay, soft light, hard light, linear light, vivid
// light, colour burn, colour dodge, lighten, screen, plus and plus-ab operators on one 4096 x 4096
// channel of each element type, their vector rows against their forced scalar road (linear and vivid
// light and plus-ab have no rows: both runs take their element rule); and on opaque planes, where
// the result is B itself, beside OpenCV's cv::min, cv::multiply, cv::subtract, cv::divide,
// cv::absdiff, cv::max and cv::add (saturating, linear dodge's B; the combine function still
// composites with both alphas and divides by the result alpha). OpenCV has no single operation for
// exclusion, overlay, screen, the light modes or colour burn and dodge, and neither it nor pixman
// has linear or vivid light: they stand beside hard light on the same planes; pixman's ADD is a
// Porter-Duff operator, not the plus blend mode. Pin light, hard mix and linear burn, which no
// library has and which have no rows either, take the same channel benchmark and their combine
// functions beside CombineDarken on the planes of the pixman comparison and on opaque planes.
// Counters: megapixels per second.

#include "compositing/CombineFunctions.h"
#include "compositing/DataProcessing_color_burn.h"
#include "compositing/DataProcessing_color_dodge.h"
#include "compositing/DataProcessing_darken.h"
#include "compositing/DataProcessing_difference.h"
#include "compositing/DataProcessing_divide.h"
#include "compositing/DataProcessing_exclusion.h"
#include "compositing/DataProcessing_hard_light.h"
#include "compositing/DataProcessing_hard_mix.h"
#include "compositing/DataProcessing_lighten.h"
#include "compositing/DataProcessing_linear_burn.h"
#include "compositing/DataProcessing_linear_light.h"
#include "compositing/DataProcessing_multiply.h"
#include "compositing/DataProcessing_overlay.h"
#include "compositing/DataProcessing_pin_light.h"
#include "compositing/DataProcessing_plus.h"
#include "compositing/DataProcessing_plus_ab.h"
#include "compositing/DataProcessing_screen.h"
#include "compositing/DataProcessing_subtract.h"
#include "compositing/DataProcessing_vivid_light.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/OperatorRows.h"
#include "pixels/PixelPlane.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#ifdef VF_HAVE_PIXMAN
#include <pixman.h>
#endif
#ifdef VF_HAVE_OPENCV
#include <opencv2/core.hpp>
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
#define VF_MODE(name, fn, op)                                                                                \
    {                                                                                                        \
        name, fn, op                                                                                         \
    }
#else
#define VF_MODE(name, fn, op)                                                                                \
    {                                                                                                        \
        name, fn                                                                                             \
    }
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

// A combine function on the random planes, partial alphas, at opacity 0.5.
void runCombine(benchmark::State& state, CombineFunction fn, const std::string& label)
{
    PixelPlane target = planeOf(randomPixels(1));
    const PixelPlane layer = planeOf(randomPixels(2));
    RectList rects;
    rects.unite(IRect(0, 0, kSide, kSide));
    for (auto _ : state) {
        const DataChannel alpha(*target.channel(13));
        fn(target, rects, RgbAlphaSet, target, &alpha, layer, *layer.channel(13), IPoint(), IPoint(), 0.5f,
           nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
    state.SetLabel(label);
}

void BM_combine(benchmark::State& state)
{
    const Mode& mode = kModes[state.range(0)];
    runCombine(state, mode.fn, mode.name);
}
BENCHMARK(BM_combine)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->UseRealTime();

// The families of 81 members, by the first argument of the benchmarks below.
struct Family {
    const char* name;
    BaseDataProcessing::shared_ptr_t (*create)(int, int, int, int, int);
    CombineFunction combine;
};
const Family kFamilies[] = {{"darken", &createDarkenProcessing, &CombineDarken},
                            {"multiply", &createMultiplyProcessing, &CombineMultiply},
                            {"subtract", &createSubtractProcessing, &CombineSubtract},
                            {"divide", &createDivideProcessing, &CombineDivide},
                            {"difference", &createDifferenceProcessing, &CombineDifference},
                            {"exclusion", &createExclusionProcessing, &CombineExclusion},
                            {"overlay", &createOverlayProcessing, &CombineOverlay},
                            {"soft light", &createSoftLightProcessing, &CombineSoftLight},
                            {"hard light", &createHardLightProcessing, &CombineHardLight},
                            {"linear light", &createLinearLightProcessing, &CombineLinearLight},
                            {"vivid light", &createVividLightProcessing, &CombineVividLight},
                            {"pin light", &createPinLightProcessing, &CombinePinLight},
                            {"hard mix", &createHardMixProcessing, &CombineHardMix},
                            {"linear burn", &createLinearBurnProcessing, &CombineLinearBurn},
                            {"colour burn", &createColorBurnProcessing, &CombineColorBurn},
                            {"colour dodge", &createColorDodgeProcessing, &CombineColorDodge},
                            {"lighten", &createLightenProcessing, &CombineLighten},
                            {"screen", &createScreenProcessing, &CombineScreen},
                            {"plus", &createPlusProcessing, &CombineLinearDodge},
                            // The Lab a and b channels' family has no combine function of its own.
                            {"plus-ab", &createPlusAbProcessing, nullptr}};
// Pin light, the first of the three after vivid light.
constexpr int kPinLight = 11;

// Pin light, hard mix and linear burn through their combine functions on the planes of BM_combine,
// beside CombineDarken (whose pixman peer is BM_pixman). Argument: the family.
void BM_combineBesideDarken(benchmark::State& state)
{
    const Family& family = kFamilies[state.range(0)];
    runCombine(state, family.combine, family.name);
}
BENCHMARK(BM_combineBesideDarken)
    ->Arg(0)
    ->DenseRange(kPinLight, kPinLight + 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// One channel of kSide x kSide elements of a type, in tiles of 4096 elements handed to the operator
// one by one (each a whole tile as one row, as the driver passes it); partial alphas, opacity 0.5.
// Arguments: family (kFamilies), element type code, scalar road forced (0 or 1).
void BM_familyRoads(benchmark::State& state)
{
    const int type = int(state.range(1));
    const bool scalar = state.range(2) != 0;
    const Family& family = kFamilies[state.range(0)];
    auto op = family.create(type, type, type, type, type);
    op->setOpacity(0.5f);
    const size_t n = size_t(kSide) * kSide, bytes = type == TypeU8 ? 1 : type == TypeU16 ? 2 : 4;
    std::mt19937 rng(3);
    std::vector<std::vector<uint8_t>> planes(5);
    for (size_t p = 0; p < 5; ++p) {
        planes[p].resize(n * bytes);
        if (type == TypeFloat) {
            std::uniform_real_distribution<float> u(0.0f, 1.0f);
            for (size_t i = 0; i < n; ++i) {
                const float v = u(rng);
                std::memcpy(planes[p].data() + i * 4, &v, 4);
            }
        } else {
            for (uint8_t& b : planes[p])
                b = uint8_t(rng());
        }
    }
    Simd::forceScalarRows(scalar);
    const size_t tile = 4096 * bytes;
    for (auto _ : state) {
        for (size_t t = 0; t < n / 4096; ++t)
            op->processTile(planes[0].data() + t * tile, planes[1].data() + t * tile,
                            planes[2].data() + t * tile, planes[3].data() + t * tile,
                            planes[4].data() + t * tile, ISize(4096, 1), 0);
        benchmark::ClobberMemory();
    }
    Simd::forceScalarRows(false);
    state.counters["Mpx/s"] =
        benchmark::Counter(double(n) * double(state.iterations()) / 1e6, benchmark::Counter::kIsRate);
    state.SetLabel(std::string(family.name) + " " +
                   (type == TypeU8    ? "8-bit"
                    : type == TypeU16 ? "16-bit"
                                      : "float") +
                   (scalar ? " scalar" : " rows"));
}
BENCHMARK(BM_familyRoads)
    ->ArgsProduct({benchmark::CreateDenseRange(0, int(std::size(kFamilies)) - 1, 1),
                   {TypeU8, TypeU16, TypeFloat},
                   {0, 1}})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// Opaque 8-bit planes (every alpha 255): the result is B itself. Argument: the family.
void BM_combineOpaque(benchmark::State& state)
{
    std::vector<uint8_t> t = randomPixels(1), l = randomPixels(2);
    for (size_t i = 3; i < t.size(); i += 4)
        t[i] = l[i] = 255;
    PixelPlane target = planeOf(t);
    const PixelPlane layer = planeOf(l);
    RectList rects;
    rects.unite(IRect(0, 0, kSide, kSide));
    const Family& family = kFamilies[state.range(0)];
    const CombineFunction fn = family.combine;
    for (auto _ : state) {
        const DataChannel alpha(*target.channel(13));
        fn(target, rects, RgbAlphaSet, target, &alpha, layer, *layer.channel(13), IPoint(), IPoint(), 1.0f,
           nullptr);
        benchmark::ClobberMemory();
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
    state.SetLabel(std::string("opaque ") + family.name);
}
BENCHMARK(BM_combineOpaque)
    ->DenseRange(0, int(std::size(kFamilies)) - 2)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

#ifdef VF_HAVE_OPENCV
// The same three colour channels of opaque planes through cv::min, cv::multiply (scale 1/255),
// cv::subtract, cv::divide (scale 255), cv::absdiff, cv::max and cv::add, which need no division by
// the result alpha.
void BM_opencvOpaque(benchmark::State& state)
{
    std::mt19937 rng(4);
    std::vector<cv::Mat> a(3), b(3), out(3);
    for (int c = 0; c < 3; ++c) {
        a[size_t(c)] = cv::Mat(kSide, kSide, CV_8UC1);
        b[size_t(c)] = cv::Mat(kSide, kSide, CV_8UC1);
        cv::randu(a[size_t(c)], 0, 256);
        cv::randu(b[size_t(c)], 0, 256);
    }
    for (auto _ : state) {
        for (size_t c = 0; c < 3; ++c) {
            switch (state.range(0)) {
            case 0:
                cv::min(a[c], b[c], out[c]);
                break;
            case 1:
                cv::multiply(a[c], b[c], out[c], 1.0 / 255);
                break;
            case 2:
                cv::subtract(a[c], b[c], out[c]);
                break;
            case 3:
                cv::divide(a[c], b[c], out[c], 255.0);
                break;
            case 4:
                cv::absdiff(a[c], b[c], out[c]);
                break;
            case 5:
                cv::max(a[c], b[c], out[c]);
                break;
            default:
                cv::add(a[c], b[c], out[c]);
                break;
            }
        }
        benchmark::ClobberMemory();
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
    const char* const names[] = {"OpenCV min",    "OpenCV multiply", "OpenCV subtract",
                                 "OpenCV divide", "OpenCV absdiff",  "OpenCV max",
                                 "OpenCV add"};
    state.SetLabel(names[state.range(0)]);
}
BENCHMARK(BM_opencvOpaque)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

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
    state.counters["Mpx/s"] = benchmark::Counter(double(kSide) * kSide * double(state.iterations()) / 1e6,
                                                 benchmark::Counter::kIsRate);
    state.SetLabel(std::string("pixman ") + mode.name);
}
BENCHMARK(BM_pixman)->DenseRange(0, 10)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
