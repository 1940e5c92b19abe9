// All levels of a 6000 x 4000 RGBA 8-bit image, and the re-read of every level after a 64-pixel
// edit, against a chain of OpenCV resize(INTER_AREA, 0.5) on the same image (when the build
// provides OpenCV). Items are source pixels, so items_per_second is source pixels per second.

#include "frame/RectList.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"

#include <benchmark/benchmark.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/imgproc.hpp>
#endif

#include <QCoreApplication>

#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
const uint32_t kIds[] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};

std::vector<uint8_t> noise(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(size_t(kWidth) * kHeight);
    for (auto& e : v)
        e = uint8_t(rng());
    return v;
}

PixelPlane& sourcePlane()
{
    static PixelPlane plane = [] {
        PixelPlane p(RgbAlphaSet, TypeU8, ISize(kWidth, kHeight), nullptr);
        uint32_t seed = 1;
        for (uint32_t id : kIds) {
            const auto data = noise(seed++);
            setData(*p.channelForWrite(id), IRect(0, 0, kWidth, kHeight), data.data(), kWidth);
        }
        return p;
    }();
    return plane;
}

void computeAll(DataPyramid& pyramid)
{
    for (int k = 1; k < pyramid.levelCount(); ++k) {
        PyramidLevel& level = pyramid.level(k);
        for (uint32_t id : kIds)
            level.compute(level.rect(), id);
    }
}

void BM_PyramidAllLevels(benchmark::State& state)
{
    PixelPlane& plane = sourcePlane();
    for (auto _ : state) {
        DataPyramid pyramid(plane);
        computeAll(pyramid);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}

void BM_PyramidEditAndReread(benchmark::State& state)
{
    PixelPlane plane = sourcePlane();
    DataPyramid pyramid(plane);
    computeAll(pyramid);
    int step = 0;
    for (auto _ : state) {
        const IRect edit(64 * (step % 90), 64 * (step % 60), 64 * (step % 90) + 64, 64 * (step % 60) + 64);
        ++step;
        const uint8_t value = uint8_t(step);
        plane.channelForWrite(ChannelRed)->fillRect(edit, &value);
        RectList region;
        region.unite(edit);
        pyramid.update(plane, region);
        computeAll(pyramid);
        benchmark::ClobberMemory();
    }
}

#if defined(VF_HAVE_OPENCV)
void BM_OpenCvAreaChain(benchmark::State& state)
{
    cv::Mat image(kHeight, kWidth, CV_8UC4);
    cv::randu(image, 0, 255);
    for (auto _ : state) {
        cv::Mat level = image;
        while (level.cols > 1 || level.rows > 1) {
            cv::Mat next;
            cv::resize(level, next, cv::Size((level.cols + 1) / 2, (level.rows + 1) / 2), 0, 0, cv::INTER_AREA);
            level = next;
        }
        benchmark::DoNotOptimize(level.data);
    }
    state.SetItemsProcessed(state.iterations() * int64_t(kWidth) * kHeight);
}
BENCHMARK(BM_OpenCvAreaChain)->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK(BM_PyramidAllLevels)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_PyramidEditAndReread)->Unit(benchmark::kMicrosecond);

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
