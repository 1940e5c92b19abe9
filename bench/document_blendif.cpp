// Blend-if on a 4096 x 4096 RGB layer with both sides active (ramps at both ends of each range),
// for 8-bit, 16-bit and float planes, in nanoseconds per pixel ("ns_px"), beside a memcpy of the
// alpha channel as the roof. For 8-bit, in the same run, the same operation composed from OpenCV
// core as a user would write it: the mean of R, G and B, a LUT from value to ramp factor per side
// and a scaled multiply into the alpha. Everything on one worker.
//
// The alpha is lowered in place again on every iteration, as the operation is meant to be used;
// its values do not steer the kernels' branches, only the composite values do.

#include "bench/BenchPeers.h"
#include "document/LayerCombinerFilter.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <benchmark/benchmark.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif

#include <cstdint>
#include <cstring>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document;

namespace {

constexpr int kSide = 4096;
constexpr int64_t kPixels = int64_t(kSide) * kSide;
constexpr uint32_t kAlpha = 13;
constexpr BlendIfRange kThis{20, 60, 190, 240};
constexpr BlendIfRange kUnder{10, 50, 200, 250};

// One processor for the process and one thread for OpenCV.
using OneWorker = vfbench::OneProcessor;

benchmark::Counter nsPerPixel()
{
    return benchmark::Counter(double(kPixels) * 1e-9,
                              benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

// Random 8-bit samples; the other types scale them, so every type sees the same composite values.
std::vector<uint8_t> samples(uint32_t seed)
{
    std::mt19937 rng(seed);
    std::vector<uint8_t> v(static_cast<size_t>(kPixels));
    for (uint8_t& e : v)
        e = uint8_t(rng() >> 24);
    return v;
}

template <class E> std::vector<E> scaled(const std::vector<uint8_t>& v)
{
    std::vector<E> out(v.size());
    for (size_t i = 0; i < v.size(); ++i) {
        if constexpr (sizeof(E) == 1)
            out[i] = v[i];
        else if constexpr (sizeof(E) == 2)
            out[i] = E(v[i] * 257u);
        else
            out[i] = float(v[i]) / 255.0f;
    }
    return out;
}

struct Layers {
    std::vector<uint8_t> own[4] = {samples(1), samples(2), samples(3), samples(4)};
    std::vector<uint8_t> under[3] = {samples(5), samples(6), samples(7)};
};

const Layers& layers()
{
    static const Layers l;
    return l;
}

template <class E> void fill(PixelPlane& plane, uint32_t id, const std::vector<uint8_t>& v)
{
    const std::vector<E> data = scaled<E>(v);
    DataChannel* ch = plane.channelForWrite(id);
    setData(*ch, ch->rect(), data.data(), unsigned(kSide * sizeof(E)));
}

template <int T> void BM_blendIf(benchmark::State& state)
{
    using E = ElementType<T>;
    const Layers& l = layers();
    PixelPlane own((1u << 2) | (1u << 3) | (1u << 4) | (1u << kAlpha), T, ISize(kSide, kSide), nullptr);
    PixelPlane under((1u << 2) | (1u << 3) | (1u << 4), T, ISize(kSide, kSide), nullptr);
    for (uint32_t i = 0; i < 3; ++i) {
        fill<E>(own, 2 + i, l.own[i]);
        fill<E>(under, 2 + i, l.under[i]);
    }
    fill<E>(own, kAlpha, l.own[3]);
    LayerCombinerFilter filter;
    filter.ThisLayer = kThis;
    filter.UnderlyingLayer = kUnder;
    RectList region;
    region.unite(IRect(0, 0, kSide, kSide));
    const IPoint origin;
    DataChannel* alpha = own.channelForWrite(kAlpha);
    OneWorker worker;
    for (auto _ : state) {
        CreateBlendIfProcessing(filter, alpha, region, &own, &origin, &under, &origin);
        benchmark::ClobberMemory();
    }
    state.counters["ns_px"] = nsPerPixel();
}
BENCHMARK_TEMPLATE(BM_blendIf, TypeU8)->Name("blendIf/u8")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_blendIf, TypeU16)->Name("blendIf/u16")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_blendIf, TypeFloat)->Name("blendIf/f32")->Unit(benchmark::kMillisecond);

// The roof: one copy of the alpha channel's bytes.
template <class E> void BM_alphaCopy(benchmark::State& state)
{
    const std::vector<E> src = scaled<E>(layers().own[3]);
    std::vector<E> dst(src.size());
    OneWorker worker;
    for (auto _ : state) {
        std::memcpy(dst.data(), src.data(), src.size() * sizeof(E));
        benchmark::ClobberMemory();
    }
    state.counters["ns_px"] = nsPerPixel();
}
BENCHMARK_TEMPLATE(BM_alphaCopy, uint8_t)->Name("alphaMemcpy/u8")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_alphaCopy, uint16_t)->Name("alphaMemcpy/u16")->Unit(benchmark::kMillisecond);
BENCHMARK_TEMPLATE(BM_alphaCopy, float)->Name("alphaMemcpy/f32")->Unit(benchmark::kMillisecond);

#if defined(VF_HAVE_OPENCV)
// The ramp factor per 8-bit value, as a table for cv::LUT.
cv::Mat factorTable(const BlendIfRange& r)
{
    cv::Mat lut(1, 256, CV_8U);
    for (int x = 0; x < 256; ++x) {
        int f;
        if (x < r.MinBeg || x > r.MaxEnd)
            f = 0;
        else if (r.MinBeg != r.MinEnd && x <= r.MinEnd)
            f = (x - r.MinBeg) * 255 / (r.MinEnd - r.MinBeg);
        else if (r.MaxBeg != r.MaxEnd && x >= r.MaxBeg)
            f = 255 - (x - r.MaxBeg) * 255 / (r.MaxEnd - r.MaxBeg);
        else
            f = 255;
        lut.at<uint8_t>(x) = uint8_t(f);
    }
    return lut;
}

cv::Mat matOf(const std::vector<uint8_t>& v)
{
    return cv::Mat(kSide, kSide, CV_8U, const_cast<uint8_t*>(v.data())).clone();
}

void BM_opencvBlendIf(benchmark::State& state)
{
    const Layers& l = layers();
    const cv::Mat r = matOf(l.own[0]), g = matOf(l.own[1]), b = matOf(l.own[2]);
    const cv::Mat ur = matOf(l.under[0]), ug = matOf(l.under[1]), ub = matOf(l.under[2]);
    cv::Mat alpha = matOf(l.own[3]);
    const cv::Mat thisLut = factorTable(kThis), underLut = factorTable(kUnder);
    cv::Mat sum, mean, factor;
    OneWorker worker;
    const auto side = [&](const cv::Mat& c0, const cv::Mat& c1, const cv::Mat& c2, const cv::Mat& lut) {
        cv::add(c0, c1, sum, cv::noArray(), CV_16U);
        cv::add(sum, c2, sum, cv::noArray(), CV_16U);
        sum.convertTo(mean, CV_8U, 1.0 / 3.0);
        cv::LUT(mean, lut, factor);
        cv::multiply(alpha, factor, alpha, 1.0 / 255.0);
    };
    for (auto _ : state) {
        side(r, g, b, thisLut);
        side(ur, ug, ub, underLut);
        benchmark::ClobberMemory();
    }
    state.counters["ns_px"] = nsPerPixel();
}
BENCHMARK(BM_opencvBlendIf)->Name("opencvComposition/u8")->Unit(benchmark::kMillisecond);
#endif

} // namespace

BENCHMARK_MAIN();
