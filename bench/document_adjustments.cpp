// The adjustments over a 4096 x 4096 RGB plane on one thread, as the render node's worker runs
// them (source into a second plane), against the same work in OpenCV and libvips when the build
// has them: Invert against bitwise_not and vips_invert; Brightness/Contrast 8-bit against
// convertScaleAbs and vips_linear, 16-bit against Mat::convertTo; Levels and Curves 8-bit against
// cv::LUT, 16-bit against vips_maplut with a 65536-entry table. Items count elements (three per
// pixel). The 16-bit tables interpolate between entries where the peers index a full table.

// libvips' GLib headers first: they use names that the toolkit's headers define as macros.
#if defined(VF_HAVE_VIPS)
#include <vips/vips.h>
#endif

#include "bench/BenchPeers.h"
#include "document/adjustments/Adjustment_BrightnessContrast.h"
#include "document/adjustments/Adjustment_Curves.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "document/adjustments/Adjustment_Levels.h"
#include "pixels/ChannelRegions.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <benchmark/benchmark.h>

#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif

#include <cstdint>
#include <map>
#include <memory>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

constexpr int kSide = 4096;
constexpr std::int64_t kElements = std::int64_t(kSide) * kSide * 3;

template <class T> std::vector<T> randomElements(std::size_t n, std::uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<T> v(n);
    for (T& e : v)
        e = T(rng());
    return v;
}

// The planes of one element type, source and destination, made on first use.
struct Planes {
    explicit Planes(int type)
        : source(RgbSet, type, ISize(kSide, kSide), PixelPlane::ProfilePtr()),
          destination(RgbSet, type, ISize(kSide, kSide), PixelPlane::ProfilePtr())
    {
        const std::size_t n = std::size_t(kSide) * kSide;
        for (std::uint32_t id = 2; id <= 4; ++id) {
            if (type == TypeU8) {
                const auto v = randomElements<std::uint8_t>(n, id);
                setData(*source.channelForWrite(id), IRect(0, 0, kSide, kSide), v.data(), kSide);
            } else {
                const auto v = randomElements<std::uint16_t>(n, id);
                setData(*source.channelForWrite(id), IRect(0, 0, kSide, kSide), v.data(), kSide * 2);
            }
        }
        RectList all;
        all.unite(IRect(0, 0, kSide, kSide));
        regions = ChannelRegions(RgbSet, all);
    }
    PixelPlane source, destination;
    ChannelRegions regions;
};

Planes& planes(int type)
{
    static std::map<int, std::unique_ptr<Planes>> byType;
    auto& p = byType[type];
    if (!p)
        p = std::make_unique<Planes>(type);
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
    for (auto _ : state) {
        a->Process(p.source, p.destination, p.regions, 0, nullptr, caches);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kElements);
    state.SetLabel(std::string(kNames[state.range(0)]) + (type == TypeU8 ? " 8-bit" : " 16-bit"));
}
BENCHMARK(BM_adjustment)
    ->ArgsProduct({{0, 1, 2, 3}, {TypeU8, TypeU16}})
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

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
    for (auto _ : state) {
        if (kind == 0)
            cv::bitwise_not(in, out);
        else if (kind == 1)
            cv::convertScaleAbs(in, out, 1.3, -20);
        else if (kind == 2)
            cv::LUT(in, lut, out);
        else
            in.convertTo(out, CV_16U, 1.3, -2000);
        benchmark::ClobberMemory();
    }
    static const char* const labels[] = {"cv::bitwise_not 8-bit", "cv::convertScaleAbs 8-bit",
                                         "cv::LUT 8-bit", "Mat::convertTo 16-bit"};
    state.SetItemsProcessed(state.iterations() * kElements);
    state.SetLabel(labels[kind]);
}
BENCHMARK(BM_opencv)->DenseRange(0, 3)->Unit(benchmark::kMillisecond)->Iterations(5);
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
