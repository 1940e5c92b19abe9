// Plane rescaling of an 8-bit RGB or RGBA image against OpenCV resize on the same pixels in the
// same run: the 2x enlargement by cubic convolution (INTER_CUBIC), the 0.3 area-weighted reduction
// and the 0.5 box mean (both against INTER_AREA). Each case runs on one worker and on all workers;
// the counter "Mpx/s" is output megapixels per second of wall time.
//
// Differences to keep in mind when reading the figures: with an alpha channel the area reduction
// weights the colours by alpha, which INTER_AREA does not do; OpenCV works on interleaved pixels,
// the planes on one tiled channel at a time.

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

#include <dirent.h>
#include <sched.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <utility>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// The pool's thread count is fixed at program start and the rescaling entries always ask it for
// every worker, so "one worker" binds every thread of the process (the pool's included) to a
// single processor for the measurement: the pieces are still cut, but run one after another.
// Threads created while bound inherit the binding; the restore walks all threads again.
void bindAllThreads(const cpu_set_t& set)
{
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        sched_setaffinity(pid_t(std::atoi(entry->d_name)), sizeof set, &set);
    }
    closedir(dir);
}

class WorkerLimit {
public:
    explicit WorkerLimit(bool single) : m_single(single)
    {
        if (!m_single)
            return;
#if defined(VF_HAVE_OPENCV)
        // Read before binding: the count OpenCV reports follows the threads' current binding.
        m_cvThreads = cv::getNumThreads();
#endif
        CPU_ZERO(&m_saved);
        sched_getaffinity(0, sizeof m_saved, &m_saved);
        int cpu = sched_getcpu();
        if (cpu < 0 || !CPU_ISSET(cpu, &m_saved)) {
            cpu = 0;
            while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &m_saved))
                ++cpu;
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        bindAllThreads(one);
#if defined(VF_HAVE_OPENCV)
        cv::setNumThreads(1);
#endif
    }
    ~WorkerLimit()
    {
        if (!m_single)
            return;
#if defined(VF_HAVE_OPENCV)
        cv::setNumThreads(m_cvThreads);
#endif
        bindAllThreads(m_saved);
    }
    WorkerLimit(const WorkerLimit&) = delete;
    WorkerLimit& operator=(const WorkerLimit&) = delete;

private:
    bool m_single;
    cpu_set_t m_saved;
    int m_cvThreads = 0;
};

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
    WorkerLimit limit(state.range(2) == 1);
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

#if defined(VF_HAVE_OPENCV)
void runOpenCvCase(benchmark::State& state, double factor, int interpolation)
{
    const int side = int(state.range(0)), channels = int(state.range(1));
    const Image& src = image(side, channels);
    const int out = scaled(side, factor);
    cv::Mat dst(out, out, src.mat.type());
    WorkerLimit limit(state.range(2) == 1);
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
    JobsPool::parallelFor(
        0, JobsPool::workerCount(), [](std::uint32_t, std::uint32_t) {}, 1, 0);
#if defined(VF_HAVE_OPENCV)
    cv::Mat warm(512, 512, CV_8UC4, cv::Scalar::all(7)), out;
    cv::resize(warm, out, cv::Size(1024, 1024), 0, 0, cv::INTER_CUBIC);
    benchmark::DoNotOptimize(out.data);
#endif
}

} // namespace

int main(int argc, char** argv)
{
    startThreadPools();
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
