// Interleaved transfers of an 8192 x 8192 RGBA 8-bit plane (tGetData / tSetData) against a plain
// memcpy of the same bytes and, when the build provides OpenCV (VF_HAVE_OPENCV), against its
// split / merge between planar and interleaved images. Bytes processed count what is read plus
// what is written, so that the GB/s columns compare directly.

#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <benchmark/benchmark.h>
#include <cstring>
#include <vector>

#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kSide = 8192;
constexpr size_t kBytes = size_t(kSide) * kSide * 4;

const PixelFormat& rgba8()
{
    static const PixelFormat f(RgbAlphaSet, TypeU8);
    return f;
}

std::vector<uint8_t> patterned(size_t bytes)
{
    std::vector<uint8_t> v(bytes);
    for (size_t i = 0; i < bytes; ++i)
        v[i] = uint8_t(i * 131 + (i >> 12));
    return v;
}

void BM_PlaneSetData(benchmark::State& state)
{
    PixelPlane plane(RgbAlphaSet, TypeU8, ISize(kSide, kSide), {});
    const auto buf = patterned(kBytes);
    // The first write makes every tile private; the loop measures the writes that follow.
    tSetData(plane, IRect(0, 0, kSide, kSide), buf.data(), 0, rgba8());
    for (auto _ : state) {
        tSetData(plane, IRect(0, 0, kSide, kSide), buf.data(), 0, rgba8());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(kBytes));
}

void BM_PlaneGetData(benchmark::State& state)
{
    PixelPlane plane(RgbAlphaSet, TypeU8, ISize(kSide, kSide), {});
    const auto src = patterned(kBytes);
    tSetData(plane, IRect(0, 0, kSide, kSide), src.data(), 0, rgba8());
    std::vector<uint8_t> buf(kBytes);
    for (auto _ : state) {
        tGetData(plane, IRect(0, 0, kSide, kSide), buf.data(), 0, rgba8());
        benchmark::DoNotOptimize(buf.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(kBytes));
}

void BM_Memcpy(benchmark::State& state)
{
    const auto src = patterned(kBytes);
    std::vector<uint8_t> dst(kBytes);
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), kBytes);
        benchmark::DoNotOptimize(dst.data());
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(kBytes));
}

#if defined(VF_HAVE_OPENCV)
// Planar to interleaved (the read direction) and back (the write direction).
void BM_OpenCvMerge(benchmark::State& state)
{
    std::vector<cv::Mat> planes;
    for (int c = 0; c < 4; ++c)
        planes.emplace_back(kSide, kSide, CV_8UC1, cv::Scalar(c * 40));
    cv::Mat out(kSide, kSide, CV_8UC4);
    for (auto _ : state) {
        cv::merge(planes, out);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(kBytes));
}

void BM_OpenCvSplit(benchmark::State& state)
{
    cv::Mat in(kSide, kSide, CV_8UC4, cv::Scalar(1, 2, 3, 4));
    std::vector<cv::Mat> planes(4);
    for (int c = 0; c < 4; ++c)
        planes[c].create(kSide, kSide, CV_8UC1);
    for (auto _ : state) {
        cv::split(in, planes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * 2 * int64_t(kBytes));
}
BENCHMARK(BM_OpenCvMerge)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvSplit)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

} // namespace

BENCHMARK(BM_Memcpy)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlaneGetData)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_PlaneSetData)->Unit(benchmark::kMillisecond)->UseRealTime();

BENCHMARK_MAIN();
