// The raster algorithms that run on the caller's thread, on a 4000 x 3000 RGBA 8-bit picture,
// against OpenCV on the same pixels in the same run, everything on one processor: the bicubic
// layer transform (rotation by 30 degrees, scales 0.5 and 0.1, a perspective) against
// warpAffine / warpPerspective with INTER_CUBIC; the bilinear and bicubic channel rescalers at 2,
// 0.5 and 0.1 against resize INTER_LINEAR / INTER_CUBIC; block means by 4 against INTER_AREA;
// histograms with and without alpha against calcHist. "Mpx/s" counts output (or counted) pixels.
// The shrinking transforms also run against INTER_AREA followed by the warp, the peer that
// filters as ours does. "checksum" (FNV-1a of the results, taken after the timing) must stay
// the same when a faster road lands; the small odd-sized 16-bit and float cases are there for it.
//
// Differences to keep in mind: the transform weights colour by alpha, antialiases the border and
// block-reduces before shrinking, none of which warpAffine does; the planes work one tiled channel
// at a time, OpenCV on interleaved pixels with fixed-point vectors.

#include "bench/BenchChecksum.h"
#include "bench/BenchMain.h"
#include "bench/BenchPeers.h"
#include "frame/JobsPool.h"
#include "geometry/DAffineTransform.h"
#include "pixels/BlockReduction.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/HistogramData.h"
#include "pixels/InterpolatedRescale.h"
#include "pixels/LayerTransform.h"
#include "pixels/PixelPlane.h"
#include "pixels/TileMemory.h"

#include <benchmark/benchmark.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <memory>
#include <type_traits>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kWidth = 4000, kHeight = 3000;
const std::uint32_t kRgba[] = {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha};

using vfbench::OneProcessor;

struct Picture {
    PixelPlane plane;
    std::vector<std::uint8_t> interleaved;
#if defined(VF_HAVE_OPENCV)
    cv::Mat mat;
#endif
};

// A smooth picture with fine detail per channel; alpha opaque with a transparent band, so that
// the alpha paths run.
const Picture& picture()
{
    static std::unique_ptr<Picture> p;
    if (p)
        return *p;
    p = std::make_unique<Picture>();
    p->plane = PixelPlane(RgbAlphaSet, TypeU8, ISize(kWidth, kHeight), nullptr);
    p->interleaved.resize(std::size_t(kWidth) * kHeight * 4);
    std::vector<std::uint8_t> v(std::size_t(kWidth) * kHeight);
    for (int c = 0; c < 4; ++c) {
        std::uint32_t noise = 0x9e3779b9u * std::uint32_t(c + 1);
        for (int y = 0; y < kHeight; ++y)
            for (int x = 0; x < kWidth; ++x) {
                noise = noise * 1664525u + 1013904223u;
                double value;
                if (c == 3)
                    value = (y / 200) % 5 == 4 ? 0.0 : 1.0;
                else
                    value = std::clamp(0.5 + 0.35 * std::sin((x + 37 * c) * 0.011) * std::cos(y * 0.017) +
                                           0.2 * (double(noise >> 24) / 255.0 - 0.5),
                                       0.0, 1.0);
                const std::uint8_t e = std::uint8_t(std::lround(255.0 * value));
                v[std::size_t(y) * kWidth + x] = e;
                p->interleaved[(std::size_t(y) * kWidth + x) * 4 + std::size_t(c)] = e;
            }
        // The tile memory asked for before the fill, as the host's transfer of a document does,
        // so that the planes lie on huge pages as a document's do.
        const DataChannel* channel = p->plane.channel(kRgba[c]);
        reserveFreshTiles(channel->tileCount(), channel->elementSize());
        setData(*p->plane.channelForWrite(kRgba[c]), IRect(0, 0, kWidth, kHeight), v.data(),
                unsigned(kWidth));
    }
#if defined(VF_HAVE_OPENCV)
    p->mat = cv::Mat(kHeight, kWidth, CV_8UC4, p->interleaved.data());
#endif
    return *p;
}

// Destination to source maps and destination sizes of the transform cases.
struct TransformCase {
    DAffineTransform m;
    int width, height;
};

TransformCase transformCase(int k)
{
    const double cx = kWidth / 2.0, cy = kHeight / 2.0;
    switch (k) {
    case 0: {
        const double a = 30 * M_PI / 180, c = std::cos(a), s = std::sin(a);
        return {DAffineTransform(c, s, 0, -s, c, 0, cx - c * cx + s * cy, cy - s * cx - c * cy, 1), kWidth,
                kHeight};
    }
    case 1:
        return {DAffineTransform(2, 0, 0, 0, 2, 0, 0, 0, 1), kWidth / 2, kHeight / 2};
    case 2:
        return {DAffineTransform(10, 0, 0, 0, 10, 0, 0, 0, 1), kWidth / 10, kHeight / 10};
    default:
        return {DAffineTransform(1, 0.02, 1e-4, 0.03, 1, 5e-5, 10, 10, 1), kWidth, kHeight};
    }
}

void BM_Transform(benchmark::State& state)
{
    const Picture& src = picture();
    const TransformCase tc = transformCase(int(state.range(0)));
    PixelPlane dst(RgbAlphaSet, TypeU8, ISize(tc.width, tc.height), nullptr);
    OneProcessor one;
    for (auto _ : state) {
        transformLayerPlanes<std::uint8_t>(src.plane, dst, IRect(0, 0, tc.width, tc.height), tc.m, nullptr,
                                           nullptr);
        benchmark::ClobberMemory();
    }
    vfbench::mpxRate(state, double(tc.width) * tc.height);
    state.counters["checksum"] = vfbench::planeChecksum(dst);
    // The source neighbourhood of a tile in the middle: the largest buffer a tile holds.
    const int tx = tc.width / 128 * 64, ty = tc.height / 128 * 64;
    const IRect s =
        mapRectToSource(IRect(tx, ty, tx + 64, ty + 64), IRect(0, 0, kWidth, kHeight), tc.m, tc.m.inverted());
    const double margin = int(state.range(0)) == 1 ? 8 : int(state.range(0)) == 2 ? 40 : 4;
    state.counters["tileKiB"] = (s.width() + margin) * (s.height() + margin) * 5.0 / 1024.0;
}
BENCHMARK(BM_Transform)->DenseRange(0, 3)->UseRealTime()->Unit(benchmark::kMillisecond);

// A 1001 x 777 picture of 16-bit (argument 1) or float (2) samples, alpha in bands, through the
// rotation and the shrinks by 2 and 10 of the cases above (second argument).
template <class T> PixelPlane smallPicture(int type)
{
    constexpr int w = 1001, h = 777;
    PixelPlane plane(RgbAlphaSet, type, ISize(w, h), nullptr);
    std::vector<T> v(std::size_t(w) * h);
    for (int c = 0; c < 4; ++c) {
        std::uint32_t noise = 0x85ebca6bu * std::uint32_t(c + 1);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                noise = noise * 1664525u + 1013904223u;
                double value = c == 3 ? ((y / 60) % 4 == 3   ? 0.0
                                         : (y / 60) % 4 == 2 ? 0.5
                                                             : 1.0)
                                      : 0.5 + 0.3 * std::sin((x + 29 * c) * 0.013) * std::cos(y * 0.019) +
                                            0.2 * (double(noise >> 24) / 255.0 - 0.5);
                if constexpr (std::is_same<T, float>::value)
                    v[std::size_t(y) * w + x] = float(value);
                else
                    v[std::size_t(y) * w + x] = T(std::lround(65535.0 * value));
            }
        setData(*plane.channelForWrite(kRgba[c]), IRect(0, 0, w, h), v.data(), unsigned(w * sizeof(T)));
    }
    return plane;
}

template <class T> void transformTyped(benchmark::State& state, int type)
{
    const PixelPlane src = smallPicture<T>(type);
    const int k = int(state.range(1));
    const double f = k == 0 ? 1.0 : k == 1 ? 2.0 : 10.0;
    const double a = k == 0 ? 30 * M_PI / 180 : 0.0, c = std::cos(a) * f, s = std::sin(a) * f;
    const DAffineTransform m(c, s, 0, -s, c, 0, k == 0 ? 200.0 : 0.0, k == 0 ? -150.0 : 0.0, 1);
    const ISize size(int(src.width() / f), int(src.height() / f));
    PixelPlane dst(RgbAlphaSet, type, size, nullptr);
    OneProcessor one;
    for (auto _ : state) {
        transformLayerPlanes<T>(src, dst, IRect(IPoint(), size), m, nullptr, nullptr);
        benchmark::ClobberMemory();
    }
    vfbench::mpxRate(state, double(size.width) * size.height);
    state.counters["checksum"] = vfbench::planeChecksum(dst);
}

void BM_TransformTypes(benchmark::State& state)
{
    if (state.range(0) == 1)
        transformTyped<std::uint16_t>(state, TypeU16);
    else
        transformTyped<float>(state, TypeFloat);
}
BENCHMARK(BM_TransformTypes)->ArgsProduct({{1, 2}, {0, 1, 2}})->UseRealTime()->Unit(benchmark::kMillisecond);

#if defined(VF_HAVE_OPENCV)
void BM_TransformOpenCV(benchmark::State& state)
{
    const Picture& src = picture();
    const TransformCase tc = transformCase(int(state.range(0)));
    // OpenCV takes the destination-to-source map with WARP_INVERSE_MAP, in its column-vector form.
    const DAffineTransform& m = tc.m;
    cv::Mat out;
    OneProcessor one;
    for (auto _ : state) {
        if (state.range(0) == 3) {
            const cv::Matx33d map(m.m11, m.m21, m.m31, m.m12, m.m22, m.m32, m.m13, m.m23, m.m33);
            cv::warpPerspective(src.mat, out, map, cv::Size(tc.width, tc.height),
                                cv::INTER_CUBIC | cv::WARP_INVERSE_MAP);
        } else {
            const cv::Matx23d map(m.m11, m.m21, m.m31 + 0.5 * (m.m11 + m.m21) - 0.5, m.m12, m.m22,
                                  m.m32 + 0.5 * (m.m12 + m.m22) - 0.5);
            cv::warpAffine(src.mat, out, map, cv::Size(tc.width, tc.height),
                           cv::INTER_CUBIC | cv::WARP_INVERSE_MAP);
        }
        benchmark::ClobberMemory();
    }
    vfbench::mpxRate(state, double(tc.width) * tc.height);
}
BENCHMARK(BM_TransformOpenCV)->DenseRange(0, 3)->UseRealTime()->Unit(benchmark::kMillisecond);

// The same quality of work as our shrinking transform: a box reduction by the whole factor of
// the scale (resize INTER_AREA), then the bicubic warp of what is left. Cases 1 and 2 shrink.
void BM_TransformOpenCVArea(benchmark::State& state)
{
    const Picture& src = picture();
    const TransformCase tc = transformCase(int(state.range(0)));
    const DAffineTransform& m = tc.m;
    const int f = int(std::trunc(m.m11));
    const cv::Size reduced((kWidth + f - 1) / f, (kHeight + f - 1) / f);
    const cv::Matx23d map(m.m11 / f, m.m21 / f, (m.m31 + 0.5 * (m.m11 + m.m21)) / f - 0.5, m.m12 / f,
                          m.m22 / f, (m.m32 + 0.5 * (m.m12 + m.m22)) / f - 0.5);
    cv::Mat small, out;
    OneProcessor one;
    for (auto _ : state) {
        cv::resize(src.mat, small, reduced, 0, 0, cv::INTER_AREA);
        cv::warpAffine(small, out, map, cv::Size(tc.width, tc.height),
                       cv::INTER_CUBIC | cv::WARP_INVERSE_MAP);
        benchmark::ClobberMemory();
    }
    vfbench::mpxRate(state, double(tc.width) * tc.height);
}
BENCHMARK(BM_TransformOpenCVArea)->DenseRange(1, 2)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

// Arguments: ratio in tenths (20, 5, 1), kernel (0 bilinear, 1 bicubic).
void rescaleArgs(benchmark::internal::Benchmark* b)
{
    for (int ratio : {20, 5, 1})
        for (int kernel : {0, 1})
            b->Args({ratio, kernel});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

void BM_Rescale(benchmark::State& state)
{
    const Picture& src = picture();
    const int w = int(kWidth * state.range(0) / 10), h = int(kHeight * state.range(0) / 10);
    std::vector<DataChannel> out(4, DataChannel(ISize(w, h), TypeU8));
    OneProcessor one;
    for (auto _ : state) {
        for (int c = 0; c < 4; ++c) {
            const DataChannel* s = src.plane.channel(kRgba[c]);
            if (state.range(1))
                rescaleBicubic(&out[std::size_t(c)], s, IRect(0, 0, w, h), s->rect(), nullptr);
            else
                rescaleBilinear(&out[std::size_t(c)], s, IRect(0, 0, w, h), s->rect(), nullptr);
        }
        benchmark::ClobberMemory();
    }
    vfbench::mpxRate(state, double(w) * h);
    // The four channels one after the other.
    std::vector<char> bytes(std::size_t(w) * h * out.size());
    for (std::size_t c = 0; c < out.size(); ++c)
        getData(out[c], out[c].rect(), bytes.data() + c * std::size_t(w) * h, unsigned(w), 1);
    state.counters["checksum"] = vfbench::bytesChecksum(bytes.data(), bytes.size());
}
BENCHMARK(BM_Rescale)->Apply(rescaleArgs);

// The bilinear rescaler on the 1001 x 777 16-bit (argument 1) and float (2) pictures, from the
// 1000 x 760 rectangle at (1, 17), so that pairs of taps straddle tiles, by the ratios in tenths
// of the second argument (25 is a quarter) and into a destination of odd size (0).
template <class T> void rescaleTyped(benchmark::State& state, int type)
{
    const PixelPlane src = smallPicture<T>(type);
    const IRect from(1, 17, 1001, 777);
    const int ratio = int(state.range(1));
    const ISize size = ratio == 0    ? ISize(333, 251)
                       : ratio == 25 ? ISize(250, 190)
                                     : ISize(1000 * ratio / 10, 760 * ratio / 10);
    PixelPlane dst(RgbAlphaSet, type, size, nullptr);
    OneProcessor one;
    for (auto _ : state) {
        for (int c = 0; c < 4; ++c)
            rescaleBilinear(dst.channelForWrite(kRgba[c]), src.channel(kRgba[c]), IRect(IPoint(), size), from,
                            nullptr);
        benchmark::ClobberMemory();
    }
    vfbench::mpxRate(state, double(size.width) * size.height);
    state.counters["checksum"] = vfbench::planeChecksum(dst);
}

void BM_RescaleTypes(benchmark::State& state)
{
    if (state.range(0) == 1)
        rescaleTyped<std::uint16_t>(state, TypeU16);
    else
        rescaleTyped<float>(state, TypeFloat);
}
BENCHMARK(BM_RescaleTypes)
    ->ArgsProduct({{1, 2}, {20, 5, 25, 1, 0}})
    ->UseRealTime()
    ->Unit(benchmark::kMillisecond);

#if defined(VF_HAVE_OPENCV)
void BM_RescaleOpenCV(benchmark::State& state)
{
    const Picture& src = picture();
    const int w = int(kWidth * state.range(0) / 10), h = int(kHeight * state.range(0) / 10);
    cv::Mat out;
    OneProcessor one;
    for (auto _ : state) {
        cv::resize(src.mat, out, cv::Size(w, h), 0, 0, state.range(1) ? cv::INTER_CUBIC : cv::INTER_LINEAR);
        benchmark::ClobberMemory();
    }
    vfbench::mpxRate(state, double(w) * h);
}
BENCHMARK(BM_RescaleOpenCV)->Apply(rescaleArgs);
#endif

void BM_ReduceBlocks4(benchmark::State& state)
{
    const Picture& src = picture();
    std::vector<std::uint8_t> buffer;
    std::vector<BlockSumT<std::uint8_t>> sums;
    OneProcessor one;
    for (auto _ : state) {
        state.PauseTiming();
        buffer = src.interleaved;
        state.ResumeTiming();
        reduceBlocks(4, 4, kWidth, kHeight, buffer.data(), sums, 4);
        benchmark::ClobberMemory();
    }
    vfbench::mpxRate(state, double(kWidth / 4) * (kHeight / 4));
}
BENCHMARK(BM_ReduceBlocks4)->UseRealTime()->Unit(benchmark::kMillisecond);

#if defined(VF_HAVE_OPENCV)
void BM_ReduceAreaOpenCV(benchmark::State& state)
{
    const Picture& src = picture();
    cv::Mat out;
    OneProcessor one;
    for (auto _ : state) {
        cv::resize(src.mat, out, cv::Size(kWidth / 4, kHeight / 4), 0, 0, cv::INTER_AREA);
        benchmark::ClobberMemory();
    }
    vfbench::mpxRate(state, double(kWidth / 4) * (kHeight / 4));
}
BENCHMARK(BM_ReduceAreaOpenCV)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

// Argument: 1 with the alpha mask, 0 without.
void BM_Histogram(benchmark::State& state)
{
    const Picture& src = picture();
    PixelPlane plane = src.plane;
    if (!state.range(0))
        plane.removeChannel(ChannelAlpha);
    OneProcessor one;
    for (auto _ : state) {
        HistogramData data;
        data.setChannels(RgbSet);
        data.compute(plane, nullptr);
        benchmark::DoNotOptimize(data.histogram(0).bins.data());
    }
    vfbench::mpxRate(state, double(kWidth) * kHeight);
}
BENCHMARK(BM_Histogram)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);

#if defined(VF_HAVE_OPENCV)
void BM_HistogramOpenCV(benchmark::State& state)
{
    const Picture& src = picture();
    cv::Mat alpha;
    cv::extractChannel(src.mat, alpha, 3);
    OneProcessor one;
    for (auto _ : state) {
        cv::Mat hist[3];
        for (int c = 0; c < 3; ++c) {
            const int channels[] = {c};
            const int size[] = {256};
            const float range[] = {0, 256};
            const float* ranges[] = {range};
            cv::calcHist(&src.mat, 1, channels, state.range(0) ? alpha : cv::Mat(), hist[c], 1, size, ranges);
        }
        benchmark::DoNotOptimize(hist[0].data);
    }
    vfbench::mpxRate(state, double(kWidth) * kHeight);
}
BENCHMARK(BM_HistogramOpenCV)->Arg(0)->Arg(1)->UseRealTime()->Unit(benchmark::kMillisecond);
#endif

// Both thread pools size themselves when first used, OpenCV's from the threads' binding at that
// moment: start them before any case binds the process to one processor. The picture is built
// here too, outside every timing.
void startThreadPools()
{
    vfbench::startJobsPool();
    vfbench::startOpenCvPool();
    picture();
}

} // namespace

int main(int argc, char** argv)
{
    startThreadPools();
    return vfbench::runBenchmarks(argc, argv);
}
