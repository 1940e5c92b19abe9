// Element conversion throughput against a plain memcpy of the same bytes and, when the build
// provides OpenCV (VF_HAVE_OPENCV), against its convertTo on the same data. Bytes processed count
// what is read plus what is written, for every contender alike, so that the GB/s columns compare
// directly.

#include "pixels/DataConvert.h"
#include "pixels/DataTypes.h"

#include <benchmark/benchmark.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#endif
#include <cstdlib>
#include <cstring>
#include <memory>

using namespace Zenfa::DataStorage;

namespace {

constexpr int64_t kTile = 64 * 64;
constexpr int64_t kLarge = int64_t(16) << 20; // elements: 64 MiB as floats

struct Buffer {
    explicit Buffer(size_t bytes)
        : data(static_cast<unsigned char*>(std::aligned_alloc(64, (bytes + 63) & ~size_t(63))))
    {
        for (size_t i = 0; i < bytes; ++i)
            data[i] = static_cast<unsigned char>(i * 131);
    }
    ~Buffer() { std::free(data); }
    unsigned char* data;
};

void fillFloats(Buffer& b, int64_t n)
{
    auto* f = reinterpret_cast<float*>(b.data);
    for (int64_t i = 0; i < n; ++i)
        f[i] = float(i % 1000) / 999.0f;
}

void BM_Convert(benchmark::State& state, int dstType, int srcType)
{
    const int64_t n = state.range(0);
    Buffer src(size_t(n) * elementSize(srcType)), dst(size_t(n) * elementSize(dstType));
    if (srcType == TypeFloat)
        fillFloats(src, n);
    for (auto _ : state) {
        convertMemory(dst.data, src.data, dstType, srcType, int(n));
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n * (elementSize(srcType) + elementSize(dstType)));
}

// The same with the destination one element off 16-byte alignment: ordinary stores instead of
// streaming ones.
void BM_ConvertUnaligned(benchmark::State& state, int dstType, int srcType)
{
    const int64_t n = state.range(0);
    Buffer src(size_t(n) * elementSize(srcType)), dst(size_t(n + 1) * elementSize(dstType));
    if (srcType == TypeFloat)
        fillFloats(src, n);
    unsigned char* d = dst.data + elementSize(dstType);
    for (auto _ : state) {
        convertMemory(d, src.data, dstType, srcType, int(n));
        benchmark::DoNotOptimize(d);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n * (elementSize(srcType) + elementSize(dstType)));
}

// The copy of the larger side of the matching conversion: read and write of that many bytes.
void BM_Memcpy(benchmark::State& state, int elementBytes)
{
    const int64_t bytes = state.range(0) * elementBytes;
    Buffer src{size_t(bytes)}, dst{size_t(bytes)};
    for (auto _ : state) {
        std::memcpy(dst.data, src.data, size_t(bytes));
        benchmark::DoNotOptimize(dst.data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * bytes * 2);
}

#if defined(VF_HAVE_OPENCV)
// OpenCV's convertTo with the scale our rules use between the same element types. Its float to
// integer conversion rounds and saturates where ours keeps the low bits, so the results differ out
// of range; the work per element is the same.
int cvDepth(int type)
{
    return type == TypeU8 ? CV_8U : type == TypeU16 ? CV_16U : CV_32F;
}

void BM_OpenCV(benchmark::State& state, int dstType, int srcType)
{
    const int64_t n = state.range(0);
    Buffer src(size_t(n) * elementSize(srcType)), dst(size_t(n) * elementSize(dstType));
    if (srcType == TypeFloat)
        fillFloats(src, n);
    const cv::Mat in(1, int(n), cvDepth(srcType), src.data);
    cv::Mat out(1, int(n), cvDepth(dstType), dst.data);
    const double scale = fullScale(dstType) / fullScale(srcType);
    for (auto _ : state) {
        in.convertTo(out, cvDepth(dstType), scale);
        benchmark::DoNotOptimize(out.data);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(state.iterations() * n * (elementSize(srcType) + elementSize(dstType)));
}
#define VF_OPENCV(name, d, s)                                                                                \
    BENCHMARK_CAPTURE(BM_OpenCV, name, d, s)->Arg(kTile)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
#else
#define VF_OPENCV(name, d, s)
#endif

} // namespace

#define VF_PAIR(name, d, s)                                                                                  \
    BENCHMARK_CAPTURE(BM_Convert, name, d, s)->Arg(kTile)->Arg(kLarge)->Unit(benchmark::kMicrosecond);       \
    BENCHMARK_CAPTURE(BM_ConvertUnaligned, name, d, s)                                                       \
        ->Arg(kTile)                                                                                         \
        ->Arg(kLarge)                                                                                        \
        ->Unit(benchmark::kMicrosecond);                                                      \
    VF_OPENCV(name, d, s)
VF_PAIR(u8_to_u16, TypeU16, TypeU8)
VF_PAIR(u16_to_u8, TypeU8, TypeU16)
VF_PAIR(u8_to_f32, TypeFloat, TypeU8)
VF_PAIR(f32_to_u8, TypeU8, TypeFloat)
VF_PAIR(u16_to_f32, TypeFloat, TypeU16)
VF_PAIR(f32_to_u16, TypeU16, TypeFloat)
#undef VF_PAIR

BENCHMARK_CAPTURE(BM_Memcpy, bytes2, 2)->Arg(kTile)->Arg(kLarge)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(BM_Memcpy, bytes4, 4)->Arg(kTile)->Arg(kLarge)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
