// Selection outline stages on two masks: a large soft-edged disk, where most tiles are uniform
// and the scan should cost little more than its boundary, and a noisy mask where every tile is
// mixed and the boundary is as long as it gets. Then the whole trace of the display's outline
// (SelectionOutline::BuildFromChannel: scan, join and contour index) of a 4096 x 4096 mask of many
// overlapping disks, each stage timed on its own, beside OpenCV's findContours (RETR_LIST,
// CHAIN_APPROX_NONE) on the same mask in the same run; and the re-layout of that outline when the
// zoom changes, at full detail and on the coarse polygons.

#include "geometry/DAffineTransform.h"
#include "display/SelectionDI.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/MaskOutline.h"

#include <benchmark/benchmark.h>
#include <cstdint>
#include <random>
#include <vector>

#ifdef VF_HAVE_OPENCV
#include <opencv2/imgproc.hpp>
#endif

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

DataChannel makeDisk(int side)
{
    DataChannel ch(ISize(side, side), TypeU8);
    std::vector<uint8_t> values(size_t(side) * side);
    const double c = side / 2.0, r = side * 0.4;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const double d = (x - c) * (x - c) + (y - c) * (y - c);
            values[size_t(y) * side + x] = d < r * r ? 255 : 0;
        }
    setData(ch, ch.rect(), values.data(), unsigned(side));
    return ch;
}

DataChannel makeNoise(int side)
{
    DataChannel ch(ISize(side, side), TypeU8);
    std::vector<uint8_t> values(size_t(side) * side);
    std::mt19937 rng(7);
    for (uint8_t& v : values)
        v = uint8_t(rng());
    setData(ch, ch.rect(), values.data(), unsigned(side));
    return ch;
}

// 4096 x 4096, 24000 disks of radius 2 to 24 at random places: about as many separate regions
// and holes as a magic-wand selection of a busy photograph gives.
struct Regions {
    std::vector<uint8_t> values;
    DataChannel channel{ISize(4096, 4096), TypeU8};
    Regions()
    {
        const int side = 4096;
        values.assign(size_t(side) * side, 0);
        std::mt19937 rng(11);
        std::uniform_int_distribution<int> where(0, side - 1), radius(2, 24);
        for (int i = 0; i < 24000; ++i) {
            const int cx = where(rng), cy = where(rng), r = radius(rng);
            for (int y = std::max(0, cy - r); y <= std::min(side - 1, cy + r); ++y)
                for (int x = std::max(0, cx - r); x <= std::min(side - 1, cx + r); ++x)
                    if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                        values[size_t(y) * side + x] = 255;
        }
        setData(channel, channel.rect(), values.data(), unsigned(side));
    }
};

const Regions& regions()
{
    static const Regions r;
    return r;
}

void runScan(benchmark::State& state, const DataChannel& ch)
{
    std::vector<OutlineSegment> segments;
    for (auto _ : state) {
        maskContoursForRect(ch, ch.rect(), 127, segments);
        benchmark::DoNotOptimize(segments.data());
    }
    state.counters["segments"] = double(segments.size());
    state.SetItemsProcessed(int64_t(state.iterations()) * ch.width() * ch.height());
}

void runTrace(benchmark::State& state, const DataChannel& ch)
{
    std::vector<OutlineSegment> segments;
    maskContoursForRect(ch, ch.rect(), 127, segments);
    std::vector<ContourPoint> traced, polygons;
    for (auto _ : state) {
        traceContours(segments, traced);
        polygons.clear();
        contourPolygons(polygons, traced, 0);
        benchmark::DoNotOptimize(polygons.data());
    }
    state.SetItemsProcessed(int64_t(state.iterations()) * int64_t(segments.size()));
}

void BM_ScanDisk(benchmark::State& state)
{
    static const DataChannel disk = makeDisk(4096);
    runScan(state, disk);
}
void BM_ScanNoise(benchmark::State& state)
{
    static const DataChannel noise = makeNoise(1024);
    runScan(state, noise);
}
void BM_TraceDisk(benchmark::State& state)
{
    static const DataChannel disk = makeDisk(4096);
    runTrace(state, disk);
}
void BM_TraceNoise(benchmark::State& state)
{
    static const DataChannel noise = makeNoise(1024);
    runTrace(state, noise);
}

// The display's whole trace: scan, join and index.
void BM_RegionsBuild(benchmark::State& state)
{
    const DataChannel& ch = regions().channel;
    std::size_t contours = 0;
    for (auto _ : state) {
        Zenfa::GPU::SelectionOutline outline;
        outline.BuildFromChannel(&ch);
        contours = outline.Contours().size();
        benchmark::DoNotOptimize(contours);
    }
    state.counters["contours"] = double(contours);
}

void BM_RegionsScan(benchmark::State& state)
{
    runScan(state, regions().channel);
}

void BM_RegionsJoin(benchmark::State& state)
{
    const DataChannel& ch = regions().channel;
    std::vector<OutlineSegment> segments;
    maskContoursForRect(ch, ch.rect(), 127, segments);
    std::vector<ContourPoint> traced;
    int count = 0;
    for (auto _ : state) {
        for (OutlineSegment& s : segments)
            s.flags &= ~OutlineSegment::VisitedFlag;
        count = traceContours(segments, traced);
        benchmark::DoNotOptimize(traced.data());
    }
    state.counters["contours"] = double(count);
    state.counters["points"] = double(traced.size());
}

#ifdef VF_HAVE_OPENCV
void BM_RegionsOpenCV(benchmark::State& state)
{
    const cv::Mat mask(4096, 4096, CV_8UC1, const_cast<uint8_t*>(regions().values.data()));
    std::vector<std::vector<cv::Point>> contours;
    for (auto _ : state) {
        contours.clear();
        cv::findContours(mask, contours, cv::RETR_LIST, cv::CHAIN_APPROX_NONE);
        benchmark::DoNotOptimize(contours.data());
    }
    std::size_t points = 0;
    for (const auto& c : contours)
        points += c.size();
    state.counters["contours"] = double(contours.size());
    state.counters["points"] = double(points);
}
#endif

// One zoom change per iteration, alternating between two scales over the part of the image a
// 1920 x 1080 view shows: 1 and 1.25 (full detail), 0.25 and 0.3 (coarse polygons, whole image).
void runLayout(benchmark::State& state, double a, double b)
{
    Zenfa::GPU::SelectionOutline outline;
    outline.BuildFromChannel(&regions().channel);
    bool flip = false;
    for (auto _ : state) {
        const double s = flip ? b : a;
        flip = !flip;
        const IRect visible(0, 0, std::min(4096, int(1920 / s)), std::min(4096, int(1080 / s)));
        outline.Layout(visible, DAffineTransform(s, 0, 0, 0, s, 0, 0, 0, 1));
        benchmark::DoNotOptimize(outline.Tiles().data());
    }
    std::size_t points = 0;
    for (const auto& t : outline.Tiles())
        points += t.segments.size() + t.strip.size();
    state.counters["tiles"] = double(outline.Tiles().size());
    state.counters["points"] = double(points);
}

void BM_RegionsRelayoutFull(benchmark::State& state)
{
    runLayout(state, 1.0, 1.25);
}
void BM_RegionsRelayoutCoarse(benchmark::State& state)
{
    runLayout(state, 0.25, 0.3);
}

} // namespace

BENCHMARK(BM_RegionsBuild)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionsScan)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionsJoin)->Unit(benchmark::kMillisecond);
#ifdef VF_HAVE_OPENCV
BENCHMARK(BM_RegionsOpenCV)->Unit(benchmark::kMillisecond);
#endif
BENCHMARK(BM_RegionsRelayoutFull)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RegionsRelayoutCoarse)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ScanNoise)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceDisk)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TraceNoise)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
