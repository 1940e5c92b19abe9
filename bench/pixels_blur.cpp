// The tiled Gaussian blur of a channel against OpenCV GaussianBlur (replicated border) and, when
// built with it, libvips gaussblur, on a 4000 x 3000 8-bit channel: a texture, and a selection-like
// mask (large uniform areas with soft-edged shapes). Also the recursive blur of an 8-bit buffer at
// sigma 1.5 on 1920 x 1080, on each of its roads, against the same (and on 40 x 1080 and
// 512 x 4000 on its vector roads). Everything runs on one processor, as these blurs run on the
// caller's thread. The counter "Mpx/s" is megapixels per second of wall time.

// Before any toolkit header: the toolkit's keyword macros ("signals") break the GLib headers.
#if defined(VF_HAVE_VIPS)
#include <vips/vips.h>
#endif

#include "bench/BenchMain.h"
#include "bench/BenchWorkers.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/GaussianBlurChannel.h"
#include "pixels/OperatorRows.h"
#include "pixels/RecursiveGaussian.h"

#include <benchmark/benchmark.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <cmath>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;

// kind 0: texture; kind 1: selection-like mask.
const std::vector<std::uint8_t>& pixels(int kind, int w, int h)
{
    static std::map<std::vector<int>, std::vector<std::uint8_t>> cache;
    auto& v = cache[{kind, w, h}];
    if (!v.empty())
        return v;
    v.resize(std::size_t(w) * h);
    std::uint32_t noise = 12345;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            noise = noise * 1664525u + 1013904223u;
            double u;
            if (kind == 0) {
                u = 0.5 + 0.3 * std::sin(x * 0.013) * std::cos(y * 0.021) +
                    0.2 * (double(noise >> 24) / 255.0 - 0.5);
            } else {
                const double dx = x - w * 0.4, dy = y - h * 0.5;
                const double d = std::sqrt(dx * dx + dy * dy) - h * 0.3;
                u = d < -20 ? 1.0 : d > 20 ? 0.0 : 0.5 - d / 40.0;
                if (x > w * 0.75 && x < w * 0.9 && y > h * 0.1 && y < h * 0.4)
                    u = 1.0;
            }
            v[std::size_t(y) * w + x] = std::uint8_t(std::lround(255.0 * std::min(std::max(u, 0.0), 1.0)));
        }
    return v;
}

const DataChannel& channel(int kind)
{
    static std::map<int, std::unique_ptr<DataChannel>> cache;
    auto& slot = cache[kind];
    if (!slot) {
        slot = std::make_unique<DataChannel>(ISize(kWidth, kHeight), TypeU8);
        setData(*slot, slot->rect(), pixels(kind, kWidth, kHeight).data(), kWidth);
    }
    return *slot;
}

class OneProcessor {
public:
    OneProcessor() : m_binding(true)
    {
#if defined(VF_HAVE_OPENCV)
        cv::setNumThreads(1);
#endif
#if defined(VF_HAVE_VIPS)
        vips_concurrency_set(1);
#endif
    }

private:
    vfbench::SingleProcessor m_binding;
};

void rate(benchmark::State& state, double pixelsPerIteration)
{
    state.counters["Mpx/s"] =
        benchmark::Counter(pixelsPerIteration * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

// A result's checksum, for the counter "sum": a faster road must give the same bytes.
double checksum(const std::vector<std::uint8_t>& bytes)
{
    std::uint32_t sum = 2166136261u;
    for (std::uint8_t b : bytes)
        sum = (sum ^ b) * 16777619u;
    return double(sum % 1000000);
}

void BM_GaussianBlurChannel(benchmark::State& state)
{
    const float sigma = float(state.range(0)) / 10.0f;
    const DataChannel& src = channel(int(state.range(1)));
    OneProcessor one;
    for (auto _ : state) {
        DataChannel dst(src.size(), TypeU8);
        gaussianBlurChannel<std::uint8_t>(src, dst, sigma, sigma, src.rect(), src.rect(), nullptr, true);
        benchmark::DoNotOptimize(dst.tileAt(0));
    }
    rate(state, double(kWidth) * kHeight);
    // Outside the timing.
    DataChannel dst(src.size(), TypeU8);
    gaussianBlurChannel<std::uint8_t>(src, dst, sigma, sigma, src.rect(), src.rect(), nullptr, true);
    std::vector<std::uint8_t> bytes(std::size_t(kWidth) * kHeight);
    getData(dst, dst.rect(), bytes.data(), kWidth);
    state.counters["sum"] = checksum(bytes);
}

// Arguments: the road (0 the widest vectors the processor has, 1 SSE2, 2 one line at a time, 3 AVX
// where the processor has wider vectors), the width and the height.
void BM_SeparableGaussianBlur(benchmark::State& state)
{
    const int w = int(state.range(1)), h = int(state.range(2));
    const auto& in = pixels(0, w, h);
    std::vector<std::uint8_t> out(in.size());
    std::vector<float> work(in.size());
    const bool enable = true;
    OneProcessor one;
    forceSse2Blur(state.range(0) == 1);
    Simd::forceScalarRows(state.range(0) == 2);
    forceAvxBlur(state.range(0) == 3);
    for (auto _ : state) {
        separableGaussianBlur(w, h, in.data(), w, out.data(), w, 1.5f, enable, work.data(), nullptr);
        benchmark::DoNotOptimize(out.data());
    }
    forceSse2Blur(false);
    Simd::forceScalarRows(false);
    forceAvxBlur(false);
    rate(state, double(w) * h);
    state.counters["sum"] = checksum(out);
}

#if defined(VF_HAVE_OPENCV)
void BM_OpenCvGaussianBlur(benchmark::State& state)
{
    const double sigma = double(state.range(0)) / 10.0;
    const int w = state.range(2) ? state.range(2) : kWidth, h = state.range(2) ? 1080 : kHeight;
    cv::Mat src(h, w, CV_8UC1, const_cast<std::uint8_t*>(pixels(int(state.range(1)), w, h).data()));
    cv::Mat dst;
    OneProcessor one;
    for (auto _ : state) {
        cv::GaussianBlur(src, dst, cv::Size(0, 0), sigma, sigma, cv::BORDER_REPLICATE);
        benchmark::DoNotOptimize(dst.data);
    }
    rate(state, double(w) * h);
}
#endif

#if defined(VF_HAVE_VIPS)
void BM_VipsGaussblur(benchmark::State& state)
{
    const double sigma = double(state.range(0)) / 10.0;
    const int w = state.range(2) ? state.range(2) : kWidth, h = state.range(2) ? 1080 : kHeight;
    const auto& data = pixels(int(state.range(1)), w, h);
    OneProcessor one;
    for (auto _ : state) {
        VipsImage* in = vips_image_new_from_memory(data.data(), data.size(), w, h, 1, VIPS_FORMAT_UCHAR);
        VipsImage* out = nullptr;
        void* mem = nullptr;
        std::size_t size = 0;
        if (vips_gaussblur(in, &out, sigma, nullptr) == 0) {
            mem = vips_image_write_to_memory(out, &size);
            g_object_unref(out);
        }
        g_free(mem);
        g_object_unref(in);
    }
    rate(state, double(w) * h);
}
#endif

// Arguments: sigma in tenths, kind (0 texture, 1 mask), width (0: the 4000 x 3000 channel; 1920:
// the 1920 x 1080 texture).
void sigmas(benchmark::internal::Benchmark* b)
{
    for (int kind : {0, 1})
        for (int sigma : {20, 100, 400, 1000})
            b->Args({sigma, kind, 0});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

#if defined(VF_HAVE_OPENCV) || defined(VF_HAVE_VIPS)
void small(benchmark::internal::Benchmark* b)
{
    b->Args({15, 0, 1920})->UseRealTime()->Unit(benchmark::kMillisecond);
}
#endif

} // namespace

BENCHMARK(BM_GaussianBlurChannel)->Apply(sigmas);
// The picture of a screen on every road; a narrow and a tall one on the vector roads.
BENCHMARK(BM_SeparableGaussianBlur)
    ->Args({0, 1920, 1080})
    ->Args({1, 1920, 1080})
    ->Args({2, 1920, 1080})
    ->Args({3, 1920, 1080})
    ->Args({0, 40, 1080})
    ->Args({1, 40, 1080})
    ->Args({3, 40, 1080})
    ->Args({0, 512, 4000})
    ->Args({1, 512, 4000})
    ->Args({3, 512, 4000})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);
#if defined(VF_HAVE_OPENCV)
BENCHMARK(BM_OpenCvGaussianBlur)->Apply(sigmas)->Apply(small);
#endif
#if defined(VF_HAVE_VIPS)
BENCHMARK(BM_VipsGaussblur)->Apply(sigmas)->Apply(small);
#endif

int main(int argc, char** argv)
{
#if defined(VF_HAVE_VIPS)
    if (VIPS_INIT(argv[0]))
        return 1;
#endif
    return vfbench::runBenchmarks(argc, argv);
}
