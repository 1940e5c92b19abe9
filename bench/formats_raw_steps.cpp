// The per-channel steps of the RAW development on a 24-megapixel (6000 x 4000) three-channel
// plane, each against OpenCV on interleaved data where it has the same work and against a flat
// loop of the same per-element arithmetic over one contiguous array per channel:
// - Linearize (16-bit to float through the 65536-entry table, less the black level) against
//   cv::Mat::convertTo with scale and offset, which is the linearisation of an identity curve;
// - ApplyWhiteBalance (float, in place) against cv::multiply by the three multipliers;
// - SetToneCurve (float through the 4096-interval tone table) and SetGamma (float to 16 bits
//   through the sRGB table), against their flat loops only.
// Everything runs on one processor, as the steps run on the loading thread. The counter "Mpx/s"
// is megapixels per second of wall time.

#include "bench/BenchWorkers.h"
#include "formats/raw/Raw1dTable.h"
#include "formats/raw/RawColorSpace.h"
#include "formats/raw/RawFunctions.h"
#include "formats/raw/RawImageRecord.h"
#include "formats/raw/RawProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <benchmark/benchmark.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using namespace Zenfa::Document::FileFormat;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr size_t kCount = size_t(kWidth) * kHeight;
// Bits 1, 2 and 3 are set, the same channel ids that plane() fills.
constexpr ChannelSet kRgb = 0xE;
// The factors stay close to 1 because the white balance benchmarks multiply the same data again on
// every iteration. After 1,000 iterations 1.0001 has grown to about 1.105 and 0.9999 has shrunk to
// about 0.905, while a factor of 2 would overflow a float after some 128.
const float kMultipliers[4] = {1.0001f, 1.0f, 0.9999f, 1.0f};

const std::vector<uint16_t>& samples16()
{
    // Built on the first call and shared by the benchmarks after that, so they must not change it.
    static const std::vector<uint16_t> v = [] {
        std::vector<uint16_t> s(kCount);
        uint32_t noise = 1;
        for (size_t i = 0; i < kCount; ++i) {
            noise = noise * 1664525u + 1013904223u;
            // The largest value is 512 + 5999 * 9 + 63 = 54566, so the cast to 16 bits never
            // wraps, and the smallest is 512, so no sample lies below the black level that
            // record() sets.
            s[i] = uint16_t(512 + (i % size_t(kWidth)) * 9 + (noise >> 26));
        }
        return s;
    }();
    return v;
}

// Returns a new array on each call, which lets a caller overwrite it. The values run from 512 /
// 65535, about 0.0078, to 54566 / 65535, about 0.833, and so stay inside 0 to 1.
std::vector<float> samplesFloat()
{
    std::vector<float> s(kCount);
    const std::vector<uint16_t>& raw = samples16();
    for (size_t i = 0; i < kCount; ++i)
        s[i] = float(raw[i]) / 65535.0f;
    return s;
}

// The type must be TypeU16 or TypeFloat: any other would take the float branch with an empty
// array. All three channels receive the same samples, and the last argument of setData is the row
// length in bytes, 12,000 or 24,000.
PixelPlane plane(int type)
{
    PixelPlane p(kRgb, type, {kWidth, kHeight}, nullptr);
    const std::vector<float> floats = type == TypeFloat ? samplesFloat() : std::vector<float>();
    for (uint32_t id = 1; id <= 3; ++id) {
        DataChannel* ch = p.channelForWrite(id);
        if (type == TypeU16)
            setData(*ch, ch->rect(), samples16().data(), unsigned(kWidth * 2));
        else
            setData(*ch, ch->rect(), floats.data(), unsigned(kWidth * 4));
    }
    return p;
}

RawImageRecord& record()
{
    static RawImageRecord r;
    // The static exists for its initialiser, which fills the record once, on the first call; the
    // levels are set before the two calls that build the tables from the record.
    static const bool ready = [] {
        r.WhiteLevel = 65535;
        // The flat loop and the OpenCV form of the linearisation write this 512 out again as 512 /
        // 65535, so the three must change together.
        r.BlackLevels = {512, 512, 512};
        BuildLinearizationTable(r);
        FillToneTable(r);
        return true;
    }();
    (void)ready;
    return r;
}

// Binds the process to one processor while it lives; OpenCV keeps to the caller's thread.
struct OneProcessor {
    // Members are initialised before this body runs, so the process is already bound when OpenCV's
    // thread count is set. The benchmarks create this object after preparing their inputs, just
    // ahead of the timed loop.
    OneProcessor()
    {
#if defined(VF_HAVE_OPENCV)
        cv::setNumThreads(1);
#endif
    }
    vfbench::SingleProcessor binding{true};
};

void rate(benchmark::State& state)
{
    // The library multiplies the 24 megapixels by the iteration count and divides by the elapsed
    // time: 10 iterations in 0.5 s give 480. Pixels are counted, not channel samples, of which
    // there are three times as many.
    state.counters["Mpx/s"] =
        benchmark::Counter(double(kCount) * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_Linearize(benchmark::State& state)
{
    const PixelPlane source = plane(TypeU16);
    OneProcessor one;
    for (auto _ : state) {
        // The step changes the plane from 16-bit to float, so each iteration needs a new copy of
        // the source; making that copy is part of the measured time.
        PixelPlane p(source);
        Linearize(record(), p, nullptr);
        benchmark::DoNotOptimize(p.channel(1));
    }
    rate(state);
}

void BM_LinearizeFlatLoop(benchmark::State& state)
{
    const std::vector<uint16_t>& s = samples16();
    std::vector<float> d(kCount * 3);
    const float* table = record().LinearizationTable.data();
    const float black = 512.0f / 65535.0f;
    OneProcessor one;
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            // Each channel has its own contiguous third of the array; channel 2 starts at element
            // 48,000,000.
            float* out = d.data() + size_t(c) * kCount;
            for (size_t i = 0; i < kCount; ++i)
                out[i] = std::max(0.0f, table[s[i]] - black);
        }
        benchmark::DoNotOptimize(d.data());
    }
    rate(state);
}

void BM_ApplyWhiteBalance(benchmark::State& state)
{
    // One plane serves all iterations, so no copy is timed here, and the products accumulate.
    PixelPlane p = plane(TypeFloat);
    OneProcessor one;
    for (auto _ : state) {
        ApplyWhiteBalance(p, kMultipliers, nullptr);
        benchmark::DoNotOptimize(p.channel(1));
    }
    rate(state);
}

void BM_ApplyWhiteBalanceFlatLoop(benchmark::State& state)
{
    std::vector<float> d = samplesFloat();
    // The first third keeps the ramp, and the other two channels are filled with 0.5.
    d.resize(kCount * 3, 0.5f);
    OneProcessor one;
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            float* v = d.data() + size_t(c) * kCount;
            const float m = kMultipliers[c];
            for (size_t i = 0; i < kCount; ++i)
                v[i] *= m;
        }
        benchmark::DoNotOptimize(d.data());
    }
    rate(state);
}

void BM_SetToneCurve(benchmark::State& state)
{
    const PixelPlane source = plane(TypeFloat);
    OneProcessor one;
    for (auto _ : state) {
        // A fresh copy keeps the curve from being applied to its own output of the iteration
        // before.
        PixelPlane p(source);
        SetToneCurve(p, record().ToneCurve, nullptr);
        benchmark::DoNotOptimize(p.channel(1));
    }
    rate(state);
}

void BM_SetToneCurveFlatLoop(benchmark::State& state)
{
    const std::vector<float> s = samplesFloat();
    std::vector<float> d(kCount * 3);
    const raw_1d_table& table = record().ToneCurve;
    OneProcessor one;
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            float* out = d.data() + size_t(c) * kCount;
            for (size_t i = 0; i < kCount; ++i) {
                // Holds the table's argument within 0 to 1: -0.2 becomes 0 and 1.3 becomes 1. A
                // NaN fails the comparison and becomes 0 as well.
                const float x = s[i] > 0.0f ? std::min(s[i], 1.0f) : 0.0f;
                out[i] = table.Interpolate(x);
            }
        }
        benchmark::DoNotOptimize(d.data());
    }
    rate(state);
}

void BM_SetGamma(benchmark::State& state)
{
    const PixelPlane source = plane(TypeFloat);
    const raw_1d_function& encoding = ColorSpace_sRGB::Instance().GammaEncoding();
    OneProcessor one;
    for (auto _ : state) {
        PixelPlane p(source);
        SetGamma(p, encoding, nullptr);
        benchmark::DoNotOptimize(p.channel(1));
    }
    rate(state);
}

void BM_SetGammaFlatLoop(benchmark::State& state)
{
    const std::vector<float> s = samplesFloat();
    std::vector<uint16_t> d(kCount * 3);
    raw_1d_table table(4096);
    // Filled ahead of the loop, so that only the lookups and the conversion are timed.
    table.Fill(ColorSpace_sRGB::Instance().GammaEncoding());
    OneProcessor one;
    for (auto _ : state) {
        for (int c = 0; c < 3; ++c) {
            uint16_t* out = d.data() + size_t(c) * kCount;
            for (size_t i = 0; i < kCount; ++i) {
                // The argument is not clamped here, which relies on samplesFloat() staying within
                // 0 to 1.
                const float y = table.Interpolate(s[i]);
                // Both limits come before the cast, since converting a float outside the 16-bit
                // range is undefined. The cast truncates: 0.5 gives 32767.5 and is stored as
                // 32767.
                out[i] = y < 0.0f ? 0 : uint16_t(std::min(y, 1.0f) * 65535.0f);
            }
        }
        benchmark::DoNotOptimize(d.data());
    }
    rate(state);
}

#if defined(VF_HAVE_OPENCV)
void BM_LinearizeOpenCv(benchmark::State& state)
{
    cv::Mat interleaved(kHeight, kWidth, CV_16UC3);
    const std::vector<uint16_t>& s = samples16();
    // Indexing the whole picture from the first row's pointer needs rows without gaps, which a
    // newly allocated cv::Mat has.
    for (size_t i = 0; i < kCount; ++i)
        for (int c = 0; c < 3; ++c)
            interleaved.ptr<uint16_t>()[i * 3 + size_t(c)] = s[i];
    cv::Mat out;
    OneProcessor one;
    for (auto _ : state) {
        // Sample 512 gives 0 and 54566 gives about 0.825. There is no clamp at zero as in the flat
        // loop, and none is needed while no sample is below 512.
        interleaved.convertTo(out, CV_32FC3, 1.0 / 65535.0, -512.0 / 65535.0);
        benchmark::DoNotOptimize(out.data);
    }
    rate(state);
}

void BM_ApplyWhiteBalanceOpenCv(benchmark::State& state)
{
    cv::Mat interleaved(kHeight, kWidth, CV_32FC3, cv::Scalar(0.25, 0.5, 0.75));
    const cv::Scalar m(kMultipliers[0], kMultipliers[1], kMultipliers[2]);
    OneProcessor one;
    for (auto _ : state) {
        // Source and destination are the same matrix, so this too works in place and accumulates
        // its products.
        cv::multiply(interleaved, m, interleaved);
        benchmark::DoNotOptimize(interleaved.data);
    }
    rate(state);
}

BENCHMARK(BM_LinearizeOpenCv)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyWhiteBalanceOpenCv)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif

// UseRealTime makes the library divide the rate counter by wall time instead of processor time.
BENCHMARK(BM_Linearize)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_LinearizeFlatLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyWhiteBalance)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_ApplyWhiteBalanceFlatLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetToneCurve)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetToneCurveFlatLoop)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetGamma)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_SetGammaFlatLoop)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
