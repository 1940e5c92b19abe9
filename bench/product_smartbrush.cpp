// The colour-similarity brush's worker, per counted move of a stroke: the capsule footprint with
// its colour growths, the hole search over the whole map, the 3 x 3 write-back into the working
// mask and the copy of the dirty tiles into a selection mask, on 8-bit Lab scenes of 12, 24 and
// 50 megapixels (flat objects on a flat ground; each move crosses an object's edge), brush sizes 50 and 200,
// tolerances 0, 25 and 100. Counters: p50 and p95 of the move's time in ms, the mean share of each step, the
// process's peak resident memory in MB. Peers, on the same Lab scene and seed: OpenCV floodFill (4-connected,
// fixed range) for the growth and connectedComponentsWithStats for the holes. One processor.

#include "bench/BenchWorkers.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "product/tools/SmartBrushFootprints.h"
#include "product/tools/SmartBrushMap.h"

#include <benchmark/benchmark.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <fstream>
#include <map>
#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

using Clock = std::chrono::steady_clock;
// The brush's Add mode.
constexpr int kAdd = 1;

// 4:3 scenes of about 12, 24 and 50 megapixels.
ISize sceneSize(int mpx)
{
    const int w = mpx == 12 ? 4000 : mpx == 24 ? 5656 : 8164;
    return ISize(w, w * 3 / 4);
}

// Interleaved L, a, b bytes: a flat ground with flat elliptic objects and one soft ramp.
const std::vector<std::uint8_t>& sceneBytes(int mpx)
{
    static std::map<int, std::vector<std::uint8_t>> cache;
    auto& v = cache[mpx];
    if (v.empty()) {
        const ISize s = sceneSize(mpx);
        v.resize(std::size_t(s.width) * std::size_t(s.height) * 3);
        for (int y = 0; y < s.height; ++y)
            for (int x = 0; x < s.width; ++x) {
                std::uint8_t* p = &v[(std::size_t(y) * std::size_t(s.width) + std::size_t(x)) * 3];
                const double ex = (x - s.width * 0.4) / (s.width * 0.25),
                             ey = (y - s.height * 0.5) / (s.height * 0.3);
                const double fx = (x - s.width * 0.8) / (s.width * 0.1),
                             fy = (y - s.height * 0.3) / (s.height * 0.15);
                if (ex * ex + ey * ey < 1.0) {
                    p[0] = 90, p[1] = 160, p[2] = 110;
                } else if (fx * fx + fy * fy < 1.0) {
                    p[0] = std::uint8_t(60 + (x / 64) % 20), p[1] = 120, p[2] = 170;
                } else {
                    p[0] = 200, p[1] = 128, p[2] = 128;
                }
            }
    }
    return v;
}

PixelPlane labPlane(int mpx)
{
    const ISize s = sceneSize(mpx);
    PixelPlane plane(0xE00, -1, s, {});
    const std::vector<std::uint8_t>& bytes = sceneBytes(mpx);
    std::vector<std::uint8_t> one(std::size_t(s.width) * std::size_t(s.height));
    for (std::uint32_t k = 0; k < 3; ++k) {
        for (std::size_t i = 0; i < one.size(); ++i)
            one[i] = bytes[i * 3 + k];
        setData(*plane.channelForWrite(9 + k), IRect(0, 0, s.width, s.height), one.data(), unsigned(s.width));
    }
    return plane;
}

double peakResidentMb()
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind("VmHWM:", 0) == 0)
            return std::stod(line.substr(6)) / 1024.0;
    return 0.0;
}

double ms(Clock::duration d)
{
    return std::chrono::duration<double, std::milli>(d).count();
}

double percentile(std::vector<double> v, double q)
{
    if (v.empty())
        return 0.0;
    std::sort(v.begin(), v.end());
    return v[std::min(v.size() - 1, std::size_t(q * double(v.size())))];
}

// The map after one dab of size 50 at tolerance 25 inside the large object.
DataChannel grownMap(int mpx)
{
    const PixelPlane lab = labPlane(mpx);
    DataChannel mask(lab.size(), -1), map(lab.size(), -1);
    RectList dirty;
    SmartBrushCanvas canvas{&mask, &map, &lab, &dirty, 25};
    penCircle(canvas, kAdd, DPoint(lab.width() * 0.4, lab.height() * 0.5), 25.0f);
    return map;
}

// The hole search and fill over the whole map, as every flush runs it.
void BM_SmartHoles(benchmark::State& state)
{
    const int mpx = int(state.range(0));
    vfbench::SingleProcessor one(true);
    const DataChannel grown = grownMap(mpx);
    for (auto _ : state) {
        DataChannel map = grown;
        IRect filled;
        DeleteSmallHoles(filled, 255, map);
        benchmark::DoNotOptimize(filled);
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(grown.width()) * grown.height() * 1e-6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

// Arguments: megapixels, brush size, tolerance.
void BM_SmartBrushMove(benchmark::State& state)
{
    const int mpx = int(state.range(0));
    const float radius = float(state.range(1)) * 0.5f;
    const int tolerance = int(state.range(2));
    vfbench::SingleProcessor one(true);
    const PixelPlane lab = labPlane(mpx);
    const ISize size = lab.size();
    DataChannel mask0(size, -1), map0(size, -1), selection(size, -1);
    // The stroke so far: its first dab inside the large object has grown and been written back.
    RectList dirty;
    SmartBrushCanvas first{&mask0, &map0, &lab, &dirty, tolerance};
    const DPoint start(size.width * 0.4, size.height * 0.5);
    penCircle(first, kAdd, start, radius);
    applySmartBrush(first, kAdd);
    std::vector<double> totals, growth, holes, apply, copy;
    double step = 0.0;
    for (auto _ : state) {
        state.PauseTiming();
        DataChannel mask = mask0, map = map0;
        RectList region;
        SmartBrushCanvas canvas{&mask, &map, &lab, &region, tolerance};
        // A counted move across the large object's right edge, at a height that walks along it,
        // so that every move meets ground the stroke has not grown over yet.
        const double y = size.height * (0.4 + 0.2 * step);
        const double t = (y - size.height * 0.5) / (size.height * 0.3);
        const double edge = size.width * (0.4 + 0.25 * std::sqrt(std::max(0.0, 1.0 - t * t)));
        const DPoint a(edge - 30.0, y), b(edge + 10.0, y + 20.0);
        step = step >= 1.0 ? 0.0 : step + 1.0 / 40.0;
        state.ResumeTiming();
        const auto t0 = Clock::now();
        penStroke(canvas, kAdd, a, b, radius);
        const auto t1 = Clock::now();
        IRect filled;
        if (tolerance != 0 && !region.isEmpty())
            DeleteSmallHoles(filled, 255, map);
        const auto t2 = Clock::now();
        if (tolerance != 0 && !region.isEmpty())
            ApplySelect_PP(map, mask, false).run(region.boundingRect());
        const auto t3 = Clock::now();
        copyRects(selection, mask, region, IPoint(0, 0));
        const auto t4 = Clock::now();
        growth.push_back(ms(t1 - t0));
        holes.push_back(ms(t2 - t1));
        apply.push_back(ms(t3 - t2));
        copy.push_back(ms(t4 - t3));
        totals.push_back(ms(t4 - t0));
    }
    auto mean = [](const std::vector<double>& v) {
        double s = 0.0;
        for (double x : v)
            s += x;
        return v.empty() ? 0.0 : s / double(v.size());
    };
    state.counters["p50 ms"] = percentile(totals, 0.5);
    state.counters["p95 ms"] = percentile(totals, 0.95);
    state.counters["growth ms"] = mean(growth);
    state.counters["holes ms"] = mean(holes);
    state.counters["apply ms"] = mean(apply);
    state.counters["copy ms"] = mean(copy);
    state.counters["peak MB"] = peakResidentMb();
}

// The growth alone from a seed in the flat ground, tolerance 25, against OpenCV's flood fill with
// the same seed, range and connectivity on the interleaved Lab bytes.
void BM_SmartGrowthFlat(benchmark::State& state)
{
    const int mpx = int(state.range(0));
    vfbench::SingleProcessor one(true);
    const PixelPlane lab = labPlane(mpx);
    const ISize size = lab.size();
    for (auto _ : state) {
        state.PauseTiming();
        DataChannel mask(size, -1), map(size, -1);
        RectList region;
        SmartBrushCanvas canvas{&mask, &map, &lab, &region, 25};
        state.ResumeTiming();
        penCircle(canvas, kAdd, DPoint(10.5, 10.5), 5.0f);
        benchmark::DoNotOptimize(region.boundingRect());
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(size.width) * size.height * 1e-6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

#if defined(VF_HAVE_OPENCV)
void BM_OpenCvFloodFillFlat(benchmark::State& state)
{
    const int mpx = int(state.range(0));
    vfbench::SingleProcessor one(true);
    cv::setNumThreads(1);
    const ISize size = sceneSize(mpx);
    cv::Mat img(size.height, size.width, CV_8UC3, const_cast<std::uint8_t*>(sceneBytes(mpx).data()));
    for (auto _ : state) {
        cv::Mat mask = cv::Mat::zeros(size.height + 2, size.width + 2, CV_8UC1);
        // Within 1 of the seed per channel: the flat ground, as the growth accepts it.
        cv::floodFill(img, mask, cv::Point(10, 10), cv::Scalar(255, 255, 255), nullptr, cv::Scalar(1, 1, 1),
                      cv::Scalar(1, 1, 1),
                      4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        benchmark::DoNotOptimize(mask.data);
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(size.width) * size.height * 1e-6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}

void BM_OpenCvHoles(benchmark::State& state)
{
    const int mpx = int(state.range(0));
    vfbench::SingleProcessor one(true);
    cv::setNumThreads(1);
    const DataChannel map = grownMap(mpx);
    cv::Mat unmarked(map.height(), map.width(), CV_8UC1);
    getData(map, map.rect(), unmarked.data, unsigned(unmarked.step));
    unmarked = 255 - unmarked;
    for (auto _ : state) {
        cv::Mat labels, stats, centroids;
        const int n = cv::connectedComponentsWithStats(unmarked, labels, stats, centroids, 4, CV_32S);
        benchmark::DoNotOptimize(n);
    }
    state.counters["Mpx/s"] = benchmark::Counter(double(map.width()) * map.height() * 1e-6,
                                                 benchmark::Counter::kIsIterationInvariantRate);
}
#endif

void moveShapes(benchmark::internal::Benchmark* b)
{
    for (int mpx : {12, 24, 50})
        for (int brush : {50, 200})
            for (int tolerance : {0, 25, 100})
                b->Args({mpx, brush, tolerance});
    b->Unit(benchmark::kMillisecond)->Iterations(40);
}

void sceneShapes(benchmark::internal::Benchmark* b)
{
    for (int mpx : {12, 24, 50})
        b->Arg(mpx);
    b->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_SmartBrushMove)->Apply(moveShapes);
BENCHMARK(BM_SmartGrowthFlat)->Apply(sceneShapes);
BENCHMARK(BM_SmartHoles)->Apply(sceneShapes);
#if defined(VF_HAVE_OPENCV)
BENCHMARK(BM_OpenCvFloodFillFlat)->Apply(sceneShapes);
BENCHMARK(BM_OpenCvHoles)->Apply(sceneShapes);
#endif

BENCHMARK_MAIN();
