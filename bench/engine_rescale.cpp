// Plane (and interleaved-buffer) rescaling of an 8-bit RGB or RGBA image against OpenCV resize
// on the same pixels in the same run: the 2x enlargement by cubic convolution (INTER_CUBIC), the
// 0.3 area-weighted reduction and the 0.5 box mean (both against INTER_AREA). Each case runs on
// one worker and on all workers; the counter "Mpx/s" is output megapixels per second of wall
// time.
//
// Differences to keep in mind when reading the figures: with an alpha channel the area reduction
// weights the colours by alpha, which INTER_AREA does not do; OpenCV works on interleaved pixels,
// the planes on one tiled channel at a time.

#include "bench/BenchMain.h"
#include "bench/BenchPeers.h"
#include "engine/BufferRescale.h"
#include "engine/PlaneRescale.h"
#include "frame/JobsPool.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"

#include <benchmark/benchmark.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// One worker for both libraries in the single-worker cases (OpenCV's own pool is limited besides
// the processor binding); nothing in the others.
std::optional<vfbench::OneProcessor> workerLimit(bool single)
{
    if (single)
        return std::optional<vfbench::OneProcessor>(std::in_place);
    return std::nullopt;
}

const std::uint32_t kRgba[] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};

// One channel of a smooth picture with fine detail, different per channel, so that no channel is
// uniform (a uniform channel would be filled, not resampled).
std::vector<std::uint8_t> channelData(int side, int channel)
{
    std::vector<std::uint8_t> v(std::size_t(side) * side);
    std::uint32_t noise = 0x9e3779b9u * std::uint32_t(channel + 1);
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            noise = noise * 1664525u + 1013904223u;
            const double smooth = 0.5 + 0.35 * std::sin((x + 37 * channel) * 0.011) * std::cos(y * 0.017);
            const double detail = double(noise >> 24) / 255.0 - 0.5;
            v[std::size_t(y) * side + x] =
                std::uint8_t(std::lround(255.0 * std::clamp(smooth + 0.2 * detail, 0.0, 1.0)));
        }
    return v;
}

struct Image {
    PixelPlane plane;
#if defined(VF_HAVE_OPENCV)
    cv::Mat mat;
#endif
};

// The same pixels as a plane and as an interleaved OpenCV matrix; built once per shape.
const Image& image(int side, int channels)
{
    static std::map<std::pair<int, int>, std::unique_ptr<Image>> cache;
    auto& slot = cache[{side, channels}];
    if (slot)
        return *slot;
    slot = std::make_unique<Image>();
    const ChannelSet set = channels == 4 ? RgbAlphaSet : RgbSet;
    slot->plane = PixelPlane(set, TypeU8, ISize(side, side), nullptr);
#if defined(VF_HAVE_OPENCV)
    slot->mat.create(side, side, CV_8UC(channels));
#endif
    for (int c = 0; c < channels; ++c) {
        const auto data = channelData(side, c);
        setData(*slot->plane.channelForWrite(kRgba[c]), IRect(0, 0, side, side), data.data(), unsigned(side));
#if defined(VF_HAVE_OPENCV)
        for (int y = 0; y < side; ++y) {
            std::uint8_t* row = slot->mat.ptr<std::uint8_t>(y);
            for (int x = 0; x < side; ++x)
                row[x * channels + c] = data[std::size_t(y) * side + x];
        }
#endif
    }
    return *slot;
}

// Arguments: source side, channel count (3 or 4), workers (1, or 0 for all).
void shapes(benchmark::internal::Benchmark* b, std::initializer_list<int> sides)
{
    for (int side : sides)
        for (int channels : {3, 4})
            for (int workers : {1, 0})
                b->Args({side, channels, workers});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

void enlargeShapes(benchmark::internal::Benchmark* b)
{
    shapes(b, {2048});
}

void reduceShapes(benchmark::internal::Benchmark* b)
{
    shapes(b, {2048, 4096});
}

int scaled(int side, double factor)
{
    return std::max(1, int(std::lround(side * factor)));
}

void setCounters(benchmark::State& state, int outSide)
{
    const bool single = state.range(2) == 1;
    state.counters["Mpx/s"] = benchmark::Counter(double(outSide) * outSide / 1e6 * double(state.iterations()),
                                                 benchmark::Counter::kIsRate);
    state.counters["workers"] = single ? 1.0 : double(JobsPool::workerCount());
}

template <class Body> void runPlaneCase(benchmark::State& state, double factor, Body body)
{
    const int side = int(state.range(0)), channels = int(state.range(1));
    const Image& src = image(side, channels);
    const int out = scaled(side, factor);
    PixelPlane dst(src.plane.channels(PixelPlane::AllChannels), TypeU8, ISize(out, out), nullptr);
    const auto limit = workerLimit(state.range(2) == 1);
    for (auto _ : state) {
        body(src.plane, dst);
        benchmark::ClobberMemory();
    }
    setCounters(state, out);
}

void BM_PlaneCubic2x(benchmark::State& state)
{
    runPlaneCase(state, 2.0, [](const PixelPlane& src, PixelPlane& dst) {
        rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&src, &dst, nullptr, false);
    });
}
BENCHMARK(BM_PlaneCubic2x)->Apply(enlargeShapes);

void BM_PlaneSumming03(benchmark::State& state)
{
    runPlaneCase(state, 0.3, [](const PixelPlane& src, PixelPlane& dst) {
        rescaleSumming<unsigned char, PixelPlane, PixelPlane>(src, dst, nullptr, false);
    });
}
BENCHMARK(BM_PlaneSumming03)->Apply(reduceShapes);

// What the cubic entry runs itself for an exact half: the 2 x 2 box mean, channel by channel.
void BM_PlaneBox05(benchmark::State& state)
{
    runPlaneCase(state, 0.5, [](const PixelPlane& src, PixelPlane& dst) {
        for (std::uint32_t id : kRgba) {
            if (!src.hasChannel(id))
                continue;
            reduceBoxed<unsigned char>(src.channel(id), dst.channelForWrite(id), 2, 2, nullptr);
        }
    });
}
BENCHMARK(BM_PlaneBox05)->Apply(reduceShapes);

// The same means through the cubic entry, which reduces all channels in one call.
void BM_PlaneBox05Entry(benchmark::State& state)
{
    runPlaneCase(state, 0.5, [](const PixelPlane& src, PixelPlane& dst) {
        rescaleBSpline<unsigned char, PixelPlane, PixelPlane>(&src, &dst, nullptr, false);
    });
}
BENCHMARK(BM_PlaneBox05Entry)->Apply(reduceShapes);

// The interleaved-buffer forms on the same pixels (four bytes a pixel; a 3-channel case carries
// an opaque fourth byte, as the mapping step's buffers do).
const std::vector<std::uint8_t>& buffer(int side, int channels)
{
    static std::map<std::pair<int, int>, std::vector<std::uint8_t>> cache;
    auto& slot = cache[{side, channels}];
    if (!slot.empty())
        return slot;
    slot.assign(std::size_t(side) * side * 4, 255);
    for (int c = 0; c < channels; ++c) {
        const auto data = channelData(side, c);
        for (std::size_t i = 0; i < data.size(); ++i)
            slot[i * 4 + std::size_t(c)] = data[i];
    }
    return slot;
}

template <class Body> void runBufferCase(benchmark::State& state, double factor, Body body)
{
    const int side = int(state.range(0)), channels = int(state.range(1));
    const std::vector<std::uint8_t>& src = buffer(side, channels);
    const int out = scaled(side, factor);
    std::vector<std::uint8_t> dst(std::size_t(out) * out * 4);
    const auto limit = workerLimit(state.range(2) == 1);
    for (auto _ : state) {
        body(dst.data(), out, src.data(), side);
        benchmark::ClobberMemory();
    }
    setCounters(state, out);
}

void BM_BufferCubic2x(benchmark::State& state)
{
    runBufferCase(state, 2.0, [](std::uint8_t* dst, int out, const std::uint8_t* src, int side) {
        rescaleBSpline<unsigned char, 4>(dst, out, out, src, side, side, nullptr, false);
    });
}
BENCHMARK(BM_BufferCubic2x)->Apply(enlargeShapes);

void BM_BufferSumming03(benchmark::State& state)
{
    runBufferCase(state, 0.3, [](std::uint8_t* dst, int out, const std::uint8_t* src, int side) {
        rescaleSumming<unsigned char, 4>(dst, out, out, src, side, side, nullptr, false, 3);
    });
}
BENCHMARK(BM_BufferSumming03)->Apply(reduceShapes);

void BM_BufferBox05(benchmark::State& state)
{
    runBufferCase(state, 0.5, [](std::uint8_t* dst, int out, const std::uint8_t* src, int side) {
        reduceBoxed<unsigned char, 4>(dst, out, out, src, side, side, 2, 2, nullptr);
    });
}
BENCHMARK(BM_BufferBox05)->Apply(reduceShapes);

#if defined(VF_HAVE_OPENCV)
void runOpenCvCase(benchmark::State& state, double factor, int interpolation)
{
    const int side = int(state.range(0)), channels = int(state.range(1));
    const Image& src = image(side, channels);
    const int out = scaled(side, factor);
    cv::Mat dst(out, out, src.mat.type());
    const auto limit = workerLimit(state.range(2) == 1);
    for (auto _ : state) {
        cv::resize(src.mat, dst, cv::Size(out, out), 0, 0, interpolation);
        benchmark::DoNotOptimize(dst.data);
    }
    setCounters(state, out);
    state.counters["workers"] = double(cv::getNumThreads());
}

void BM_OpenCvCubic2x(benchmark::State& state)
{
    runOpenCvCase(state, 2.0, cv::INTER_CUBIC);
}
BENCHMARK(BM_OpenCvCubic2x)->Apply(enlargeShapes);

void BM_OpenCvArea03(benchmark::State& state)
{
    runOpenCvCase(state, 0.3, cv::INTER_AREA);
}
BENCHMARK(BM_OpenCvArea03)->Apply(reduceShapes);

void BM_OpenCvArea05(benchmark::State& state)
{
    runOpenCvCase(state, 0.5, cv::INTER_AREA);
}
BENCHMARK(BM_OpenCvArea05)->Apply(reduceShapes);
#endif

// Both thread pools size themselves when first used, OpenCV's from the threads' binding at that
// moment: start them before any case binds the process to one processor.
void startThreadPools()
{
    vfbench::startJobsPool();
    vfbench::startOpenCvPool();
}

} // namespace

int main(int argc, char** argv)
{
    startThreadPools();
    return vfbench::runBenchmarks(argc, argv);
}
