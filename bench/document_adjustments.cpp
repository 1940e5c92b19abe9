// The adjustments over a 4096 x 4096 RGB plane on one thread, as the render node's worker runs
// them (source into a second plane), against the same work in OpenCV and libvips when the build
// has them: Invert against bitwise_not and vips_invert; Brightness/Contrast 8-bit against
// convertScaleAbs and vips_linear, 16-bit against Mat::convertTo; Levels and Curves 8-bit against
// cv::LUT, 16-bit against vips_maplut with a 65536-entry table. Items count elements (three per
// pixel). The 16-bit tables index a table of every value, built with the channel tables, as the
// peers index theirs. Our cases and OpenCV's make one call before the timed ones, so that the
// destination's tiles and pages are there; the faults counter gives the page faults per timed
// call (0 when nothing fresh is written).
// The colour adjustments (BM_colour) race their nearest OpenCV work (BM_opencvColour): Threshold
// against cvtColor to gray plus threshold, Posterize's quantisation against LUT (its smoothing
// pass timed alone), Black and White against cvtColor to HSV, Hue/Saturation float against HSV
// and back, Vibrance float against HLS and back, Selective Colour (RGB and CMYK, one and nine
// ranges) against cvtColor to HSV, the photo filter (8-bit and float) against Lab and back, colour
// balance against LUT and both gradient maps against gray plus a 256-entry colour LUT; the two
// filters also on a 256 x 256 region of the large plane. BM_colourFloor times the C library calls
// alone that Hue/Saturation and Vibrance make for every pixel, and the lanes that stand in for them.

// libvips' GLib headers first: they use names that the toolkit's headers define as macros.
#if defined(VF_HAVE_VIPS)
#include <vips/vips.h>
#endif

#include "bench/BenchPeers.h"
#include "document/adjustments/Adjustment_BlackAndWhite.h"
#include "document/adjustments/Adjustment_BrightnessContrast.h"
#include "document/adjustments/Adjustment_ColorBalance.h"
#include "document/adjustments/Adjustment_Curves.h"
#include "document/adjustments/Adjustment_GradientMapNoise.h"
#include "document/adjustments/Adjustment_GradientMapSolid.h"
#include "document/adjustments/Adjustment_HueSaturation.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "document/adjustments/Adjustment_Levels.h"
#include "document/adjustments/Adjustment_PhotoFilter.h"
#include "document/adjustments/Adjustment_Posterize.h"
#include "document/adjustments/Adjustment_SelectiveColor.h"
#include "document/adjustments/Adjustment_Threshold.h"
#include "document/adjustments/Adjustment_VibranceSaturation.h"
#include "document/adjustments/ArcCosineLanes.h"
#include "document/adjustments/CosineLanes.h"
#include "document/adjustments/PowerLanes.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <QColor>

#include <benchmark/benchmark.h>

#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <vector>

#include <sys/resource.h>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

constexpr int kSide = 4096;
constexpr std::int64_t kElements = std::int64_t(kSide) * kSide * 3;

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

template <class T> std::vector<T> randomElements(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<T> v(n);
    for (T& e : v)
        e = T(rng());
    return v;
}

// The planes of one element type and colour set, source and destination, made on first use.
struct Planes {
    Planes(int type, ChannelSet set)
        : source(set, type, ISize(kSide, kSide), PixelPlane::ProfilePtr()),
          destination(set, type, ISize(kSide, kSide), PixelPlane::ProfilePtr())
    {
        const std::size_t n = std::size_t(kSide) * kSide;
        for (std::uint32_t id = 1; id <= 12; ++id) {
            if (!(set & channelBit(id)))
                continue;
            if (type == TypeU8) {
                const auto v = randomElements<std::uint8_t>(n, id);
                setData(*source.channelForWrite(id), IRect(0, 0, kSide, kSide), v.data(), kSide);
            } else if (type == TypeU16) {
                const auto v = randomElements<std::uint16_t>(n, id);
                setData(*source.channelForWrite(id), IRect(0, 0, kSide, kSide), v.data(), kSide * 2);
            } else {
                auto v = randomElements<std::uint16_t>(n, id);
                std::vector<float> f(n);
                for (std::size_t i = 0; i < n; ++i)
                    f[i] = float(v[i]) / 65535.0f;
                setData(*source.channelForWrite(id), IRect(0, 0, kSide, kSide), f.data(), kSide * 4);
            }
        }
        RectList all;
        all.unite(IRect(0, 0, kSide, kSide));
        regions = ChannelRegions(set, all);
    }
    PixelPlane source, destination;
    ChannelRegions regions;
};

Planes& planes(int type, ChannelSet set = RgbSet)
{
    static std::map<std::pair<int, ChannelSet>, std::unique_ptr<Planes>> byType;
    auto& p = byType[{type, set}];
    if (!p)
        p = std::make_unique<Planes>(type, set);
    return *p;
}

std::unique_ptr<Adjustment> levels()
{
    auto a = std::make_unique<Adjustment_Levels>();
    LevelsChannelData r;
    r.SrcDark = 0.1f;
    r.SrcLight = 0.9f;
    r.Gamma = 1.6f;
    for (int id : {2, 3, 4})
        a->Channels[id] = r;
    return a;
}

std::unique_ptr<Adjustment> curves()
{
    auto a = std::make_unique<Adjustment_Curves>();
    CurvesChannelData r;
    r.Points = {{0, 0.05f}, {0.3f, 0.45f}, {0.7f, 0.8f}, {1, 0.95f}};
    for (int id : {2, 3, 4})
        a->Channels[id] = r;
    return a;
}

std::unique_ptr<Adjustment> brightnessContrast()
{
    auto a = std::make_unique<Adjustment_BrightnessContrast>();
    a->Params.Brightness = 30;
    a->Params.Contrast = 40;
    return a;
}

std::unique_ptr<Adjustment> make(int kind)
{
    switch (kind) {
    case 0:
        return std::make_unique<Adjustment_Invert>();
    case 1:
        return brightnessContrast();
    case 2:
        return levels();
    default:
        return curves();
    }
}

const char* const kNames[] = {"Invert", "Brightness/Contrast", "Levels", "Curves"};

// Arguments: adjustment kind (0 Invert, 1 Brightness/Contrast, 2 Levels, 3 Curves), element type.
void BM_adjustment(benchmark::State& state)
{
    vfbench::OneProcessor one;
    const int type = int(state.range(1));
    Planes& p = planes(type);
    const std::unique_ptr<Adjustment> a = make(int(state.range(0)));
    Adjustment::ProcessingCaches caches;
    // One call before the timed ones, as in the colour cases: the destination's tiles are made then.
    a->Process(p.source, p.destination, p.regions, 0, nullptr, caches);
    const long faults = minorFaults();
    for (auto _ : state) {
        a->Process(p.source, p.destination, p.regions, 0, nullptr, caches);
        benchmark::ClobberMemory();
    }
    state.counters["faults"] = double(minorFaults() - faults) / double(state.iterations());
    state.SetItemsProcessed(state.iterations() * kElements);
    state.SetLabel(std::string(kNames[state.range(0)]) + (type == TypeU8 ? " 8-bit" : " 16-bit"));
}
BENCHMARK(BM_adjustment)
    ->ArgsProduct({{0, 1, 2, 3}, {TypeU8, TypeU16}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

// One colour adjustment with the plane it runs on.
struct ColourCase {
    const char* label;
    int type;
    ChannelSet set;
    std::function<std::unique_ptr<Adjustment>()> make;
    bool region256 = false;
};

std::unique_ptr<Adjustment> selective(int ranges)
{
    auto a = std::make_unique<Adjustment_SelectiveColor>();
    for (int i = 0; i < ranges; ++i) {
        a->Params.Range(i).Cyan = 0.2f;
        a->Params.Range(i).Black = -0.1f;
    }
    return a;
}

std::unique_ptr<Adjustment> photoFilter()
{
    auto a = std::make_unique<Adjustment_PhotoFilter>();
    a->Params.filterColor = 6;
    a->Params.coef_lightness = 70;
    return a;
}

std::unique_ptr<Adjustment> colourBalance()
{
    auto a = std::make_unique<Adjustment_ColorBalance>();
    a->Params.Shadows_Cyan_Red = -30;
    a->Params.Midtones_Magenta_Green = 40;
    a->Params.Highlights_Yellow_Blue = 20;
    return a;
}

std::unique_ptr<Adjustment> solidMap()
{
    auto a = std::make_unique<Adjustment_GradientMapSolid>();
    GradientPoint mid;
    mid.Position = 0.5f;
    mid.Color = ColorExchange(QColor(200, 40, 10));
    a->Params.gradient.Points.insert(a->Params.gradient.Points.begin() + 1, mid);
    return a;
}

const std::vector<ColourCase>& colourCases()
{
    static const std::vector<ColourCase> cases = {
        {"Threshold 8-bit", TypeU8, RgbSet, [] { return std::make_unique<Adjustment_Threshold>(); }},
        {"Posterize quantisation 8-bit", TypeU8, RgbSet,
         [] {
             auto a = std::make_unique<Adjustment_Posterize>();
             a->Params.Simple = 0;
             return a;
         }},
        {"Posterize quantisation and one smoothing pass 8-bit", TypeU8, RgbSet,
         [] {
             auto a = std::make_unique<Adjustment_Posterize>();
             a->Params.Simple = 1;
             return a;
         }},
        {"Black and White 8-bit", TypeU8, RgbSet, [] { return std::make_unique<Adjustment_BlackAndWhite>(); }},
        {"Hue/Saturation float", TypeFloat, RgbSet,
         [] {
             auto a = std::make_unique<Adjustment_HueSaturation>();
             a->Params.Entries[0].Hue = 0.5f;
             a->Params.Entries[0].Saturation = 0.2f;
             return a;
         }},
        {"Vibrance float", TypeFloat, RgbSet,
         [] {
             auto a = std::make_unique<Adjustment_VibranceSaturation>();
             a->Vibrance = 40;
             a->Saturation = 10;
             return a;
         }},
        {"Selective Colour RGB 8-bit, one range", TypeU8, RgbSet, [] { return selective(1); }},
        {"Selective Colour RGB 8-bit, nine ranges", TypeU8, RgbSet, [] { return selective(9); }},
        {"Selective Colour CMYK 8-bit, one range", TypeU8, CmykSet, [] { return selective(1); }},
        {"Selective Colour CMYK 8-bit, nine ranges", TypeU8, CmykSet, [] { return selective(9); }},
        {"Photo filter 8-bit", TypeU8, RgbSet, photoFilter},
        {"Photo filter float", TypeFloat, RgbSet, photoFilter},
        {"Photo filter 8-bit, 256 x 256 region", TypeU8, RgbSet, photoFilter, true},
        {"Colour balance 8-bit", TypeU8, RgbSet, colourBalance},
        {"Colour balance 8-bit, 256 x 256 region", TypeU8, RgbSet, colourBalance, true},
        {"Solid gradient map 8-bit", TypeU8, RgbSet, solidMap},
        {"Noise gradient map 8-bit", TypeU8, RgbSet, [] { return std::make_unique<Adjustment_GradientMapNoise>(); }},
    };
    return cases;
}

// Argument: the index into colourCases(). Items count pixels.
void BM_colour(benchmark::State& state)
{
    vfbench::OneProcessor one;
    const ColourCase& c = colourCases()[std::size_t(state.range(0))];
    Planes& p = planes(c.type, c.set);
    const std::unique_ptr<Adjustment> a = c.make();
    ChannelRegions regions = p.regions;
    std::int64_t pixels = std::int64_t(kSide) * kSide;
    if (c.region256) {
        RectList small;
        small.unite(IRect(1000, 1000, 1256, 1256));
        regions = ChannelRegions(c.set, small);
        pixels = 256 * 256;
    }
    Adjustment::ProcessingCaches caches;
    // One call before the timed ones: the destination's tiles and the scratch planes the
    // adjustment keeps in its caches are made then, as they are before a node's second render.
    a->Process(p.source, p.destination, regions, 0, nullptr, caches);
    for (auto _ : state) {
        a->Process(p.source, p.destination, regions, 0, nullptr, caches);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * pixels);
    state.SetLabel(c.label);
}
BENCHMARK(BM_colour)->DenseRange(0, 16)->Unit(benchmark::kMillisecond)->Iterations(3);

// The floor of the two float adjustments whose every pixel takes the C library's single
// precision functions (their outputs are those functions' results): 0 Hue/Saturation's arc
// cosine and two cosines, 1 Vibrance's three powers, each over as many pixels as the
// adjustment's benchmark, with the rest of the arithmetic left out; 2 and 3 the same through the
// lanes that give the library's bits (where the machine runs the library they follow), by
// arrays as the adjustments take them.
void BM_colourFloor(benchmark::State& state)
{
    vfbench::OneProcessor one;
    const int kind = int(state.range(0));
    constexpr std::size_t n = std::size_t(kSide) * kSide;
    static const std::vector<float> values = [] {
        std::mt19937 rng(5);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        std::vector<float> v(n);
        for (float& e : v)
            e = u(rng);
        return v;
    }();
    if (kind >= 2 && !(kind == 2 ? arcCosineLanesMatchLibrary() && cosineLanesMatchLibrary()
                                  : powerLanesMatchLibrary())) {
        state.SkipWithError("the C library is not the one the lanes follow");
        return;
    }
    std::vector<float> a(256), b(256), c(256);
    for (auto _ : state) {
        float sum = 0.0f;
        if (kind >= 2)
            for (std::size_t at = 0; at < n; at += 256) {
                for (std::size_t i = 0; i < 256; ++i) {
                    const float x = values[at + i];
                    a[i] = kind == 2 ? x - 0.5f : 1.0f - x;
                    b[i] = kind == 2 ? x : x * (1.0f - x) * (1.0f - x);
                    c[i] = 1.0471976f - x;
                }
                if (kind == 2) {
                    for (std::size_t i = 0; i < 256; i += 4)
                        _mm_storeu_ps(a.data() + i, arcCosineLanes(_mm_loadu_ps(a.data() + i)));
                    cosinesOf(b.data(), 256);
                    cosinesOf(c.data(), 256);
                } else {
                    powersOf(a.data(), c.data(), 256, 2.5f, 1.5f);
                    powersOf(b.data(), 256, 1.2f);
                }
                benchmark::DoNotOptimize(a.data());
                benchmark::DoNotOptimize(b.data());
                benchmark::DoNotOptimize(c.data());
                benchmark::ClobberMemory();
            }
        else if (kind == 0)
            for (float x : values)
                sum += std::acos(x - 0.5f) + std::cos(x) + std::cos(1.0471976f - x);
        else
            for (float x : values) {
                const float y = 1.0f - x;
                sum += std::pow(y, 2.5f) + std::pow(y, 1.5f) + std::pow(x * y * y, 1.2f);
            }
        benchmark::DoNotOptimize(sum);
    }
    state.SetItemsProcessed(state.iterations() * std::int64_t(n));
    static const char* const labels[] = {"Hue/Saturation float: acosf + 2 cosf per pixel alone",
                                         "Vibrance float: 3 powf per pixel alone",
                                         "Hue/Saturation float: arc cosine + 2 cosines per pixel, lanes",
                                         "Vibrance float: 3 powers per pixel, lanes"};
    state.SetLabel(labels[kind]);
}
BENCHMARK(BM_colourFloor)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(3);

#if defined(VF_HAVE_OPENCV)
cv::Mat& cvImage(int depth)
{
    static std::map<int, cv::Mat> byDepth;
    cv::Mat& m = byDepth[depth];
    if (m.empty()) {
        m.create(kSide, kSide, CV_MAKETYPE(depth, 3));
        cv::randu(m, 0, depth == CV_8U ? 256 : 65536);
    }
    return m;
}

// Arguments: 0 bitwise_not, 1 convertScaleAbs, 2 LUT (8-bit), 3 convertTo (16-bit).
void BM_opencv(benchmark::State& state)
{
    vfbench::OneProcessor one;
    const int kind = int(state.range(0));
    const cv::Mat& in = cvImage(kind == 3 ? CV_16U : CV_8U);
    cv::Mat out(in.size(), in.type()), lut(1, 256, CV_8U);
    for (int i = 0; i < 256; ++i)
        lut.at<std::uint8_t>(i) = std::uint8_t(255 - i / 2);
    const auto run = [&] {
        if (kind == 0)
            cv::bitwise_not(in, out);
        else if (kind == 1)
            cv::convertScaleAbs(in, out, 1.3, -20);
        else if (kind == 2)
            cv::LUT(in, lut, out);
        else
            in.convertTo(out, CV_16U, 1.3, -2000);
    };
    // The output's pages are faulted in before the timing, as ours are.
    run();
    const long faults = minorFaults();
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    state.counters["faults"] = double(minorFaults() - faults) / double(state.iterations());
    static const char* const labels[] = {"cv::bitwise_not 8-bit", "cv::convertScaleAbs 8-bit",
                                         "cv::LUT 8-bit", "Mat::convertTo 16-bit"};
    state.SetItemsProcessed(state.iterations() * kElements);
    state.SetLabel(labels[kind]);
}
BENCHMARK(BM_opencv)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);

cv::Mat& cvFloatImage()
{
    static cv::Mat m;
    if (m.empty()) {
        m.create(kSide, kSide, CV_32FC3);
        cv::randu(m, 0.0f, 1.0f);
    }
    return m;
}

// Arguments: 0 gray plus threshold, 1 LUT, 2 to HSV 8-bit, 3 HLS and back float, 4 HSV and back
// float, 5 Lab and back 8-bit, 6 Lab and back float, 7 gray plus a 256-entry colour LUT. Items
// count pixels.
void BM_opencvColour(benchmark::State& state)
{
    vfbench::OneProcessor one;
    const int kind = int(state.range(0));
    const bool isFloat = kind == 3 || kind == 4 || kind == 6;
    const cv::Mat& in = isFloat ? cvFloatImage() : cvImage(CV_8U);
    cv::Mat out, mid, gray, lut(1, 256, CV_8U), colourLut(1, 256, CV_8UC3);
    for (int i = 0; i < 256; ++i) {
        lut.at<std::uint8_t>(i) = std::uint8_t(i / 32 * 32);
        colourLut.at<cv::Vec3b>(i) = cv::Vec3b(std::uint8_t(i), std::uint8_t(255 - i), std::uint8_t(i / 2));
    }
    const auto run = [&] {
        switch (kind) {
        case 0:
            cv::cvtColor(in, gray, cv::COLOR_BGR2GRAY);
            cv::threshold(gray, out, 127, 255, cv::THRESH_BINARY);
            break;
        case 1:
            cv::LUT(in, lut, out);
            break;
        case 2:
            cv::cvtColor(in, out, cv::COLOR_BGR2HSV);
            break;
        case 3:
            cv::cvtColor(in, mid, cv::COLOR_BGR2HLS);
            cv::cvtColor(mid, out, cv::COLOR_HLS2BGR);
            break;
        case 4:
            cv::cvtColor(in, mid, cv::COLOR_BGR2HSV);
            cv::cvtColor(mid, out, cv::COLOR_HSV2BGR);
            break;
        case 5:
        case 6:
            cv::cvtColor(in, mid, cv::COLOR_BGR2Lab);
            cv::cvtColor(mid, out, cv::COLOR_Lab2BGR);
            break;
        default:
            cv::cvtColor(in, gray, cv::COLOR_BGR2GRAY);
            cv::cvtColor(gray, mid, cv::COLOR_GRAY2BGR);
            cv::LUT(mid, colourLut, out);
            break;
        }
    };
    // The outputs are made and their pages faulted in before the timing, as ours are.
    run();
    for (auto _ : state) {
        run();
        benchmark::ClobberMemory();
    }
    static const char* const labels[] = {"cv::cvtColor gray + cv::threshold 8-bit", "cv::LUT 8-bit",
                                         "cv::cvtColor HSV 8-bit", "cv::cvtColor HLS and back float",
                                         "cv::cvtColor HSV and back float", "cv::cvtColor Lab and back 8-bit",
                                         "cv::cvtColor Lab and back float", "cv::cvtColor gray + colour cv::LUT 8-bit"};
    state.SetItemsProcessed(state.iterations() * std::int64_t(kSide) * kSide);
    state.SetLabel(labels[kind]);
}
BENCHMARK(BM_opencvColour)->DenseRange(0, 7)->Unit(benchmark::kMillisecond)->Iterations(3);
#endif

#if defined(VF_HAVE_VIPS)
// Arguments: 0 vips_invert 8-bit, 1 vips_linear 8-bit, 2 vips_maplut 16-bit with 65536 entries.
void BM_vips(benchmark::State& state)
{
    static const bool started = VIPS_INIT("bench") == 0;
    if (!started) {
        state.SkipWithError("vips did not start");
        return;
    }
    vips_concurrency_set(1);
    const int kind = int(state.range(0));
    const bool wide = kind == 2;
    const std::size_t bytes = std::size_t(kElements) * (wide ? 2 : 1);
    std::vector<std::uint8_t> data = randomElements<std::uint8_t>(bytes, 7);
    std::vector<std::uint16_t> table(65536);
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = std::uint16_t(65535 - i / 2);
    for (auto _ : state) {
        VipsImage* in = vips_image_new_from_memory(data.data(), bytes, kSide, kSide, 3,
                                                   wide ? VIPS_FORMAT_USHORT : VIPS_FORMAT_UCHAR);
        VipsImage* lut =
            wide ? vips_image_new_from_memory(table.data(), table.size() * 2, 65536, 1, 1, VIPS_FORMAT_USHORT)
                 : nullptr;
        VipsImage* out = nullptr;
        double a = 1.3, b = -20;
        int ok = -1;
        if (kind == 0)
            ok = vips_invert(in, &out, nullptr);
        else if (kind == 1)
            ok = vips_linear(in, &out, &a, &b, 1, "uchar", TRUE, nullptr);
        else
            ok = vips_maplut(in, &out, lut, nullptr);
        void* mem = nullptr;
        std::size_t size = 0;
        if (ok == 0)
            mem = vips_image_write_to_memory(out, &size);
        const bool failed = mem == nullptr || size != bytes;
        g_free(mem);
        for (VipsImage* image : {out, lut, in})
            if (image)
                g_object_unref(image);
        if (failed) {
            state.SkipWithError(vips_error_buffer());
            break;
        }
    }
    static const char* const labels[] = {"vips_invert 8-bit", "vips_linear 8-bit",
                                         "vips_maplut 16-bit, 65536 entries"};
    state.SetItemsProcessed(state.iterations() * kElements);
    state.SetLabel(labels[kind]);
}
BENCHMARK(BM_vips)->DenseRange(0, 2)->Unit(benchmark::kMillisecond)->Iterations(3)->UseRealTime();
#endif

} // namespace

BENCHMARK_MAIN();
