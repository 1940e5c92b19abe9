// Operator row kernels on whole tiles (4,096 elements handed over as one row, as the driver does),
// vector road against the per-element loop of the same operator, and against memcpy of the same
// bytes (every plane read or written once). Items processed count destination elements; bytes
// processed count all planes, so the memcpy line gives the bandwidth ceiling to compare with.
// pixman and OpenCV are not compared here.

#include "pixels/DataProcessing_alpha_blend.h"
#include "pixels/DataProcessing_invert.h"
#include "pixels/DataProcessing_invert_mul.h"
#include "pixels/DataProcessing_min.h"
#include "pixels/DataProcessing_mul.h"
#include "pixels/OperatorRows.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kTiles = 256; // 1 MiB per u8 plane: beyond the L2 cache
constexpr int kTile = 4096;

struct Buffer {
    explicit Buffer(size_t bytes) : p(static_cast<uint8_t*>(std::aligned_alloc(64, bytes))), n(bytes)
    {
        std::mt19937 rng{uint32_t(bytes)};
        for (size_t i = 0; i < n; ++i)
            p[i] = uint8_t(rng());
    }
    ~Buffer() { std::free(p); }
    uint8_t* p;
    size_t n;
};

// Float planes hold values in 0..1.
void fillFloats(Buffer& b)
{
    auto* f = reinterpret_cast<float*>(b.p);
    for (size_t i = 0; i < b.n / 4; ++i)
        f[i] = float(b.p[i * 4]) / 255.0f;
}

void BM_memcpy(benchmark::State& state)
{
    const size_t bytes = size_t(state.range(0)) * kTiles * kTile;
    Buffer src(bytes), dst(bytes);
    for (auto _ : state) {
        std::memcpy(dst.p, src.p, bytes);
        benchmark::ClobberMemory();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(bytes) * 2);
}
// The bytes of two- and three-plane u8 kernels, and of three u16 or float planes.
BENCHMARK(BM_memcpy)->Arg(1)->Arg(2)->Arg(4);

// Runs a three-plane operator (or two-plane when bType is 0) over every tile; mode >= 0 presets
// the alpha blend's kernel mode before each tile, as its shortcut check would.
void runOperator(benchmark::State& state, BaseDataProcessing::shared_ptr_t op, int mode = -1)
{
    const bool scalar = state.range(0) != 0;
    const int dt = op->planeType(0), at = op->planeType(1), bt = op->planeType(2);
    Buffer d(elementSize(dt) * kTiles * kTile), a(elementSize(at) * kTiles * kTile),
        b(elementSize(bt ? bt : -1) * kTiles * kTile);
    if (at == TypeFloat)
        fillFloats(a);
    if (bt == TypeFloat)
        fillFloats(b);
    auto* blend = dynamic_cast<DataProcessing_alpha_blend<-1, -1, -1>*>(op.get());
    Simd::forceScalarRows(scalar);
    for (auto _ : state) {
        for (int t = 0; t < kTiles; ++t) {
            void* dp = d.p + size_t(t) * kTile * elementSize(dt);
            const void* ap = a.p + size_t(t) * kTile * elementSize(at);
            if (blend && mode >= 0)
                blend->kernelMode = mode;
            if (bt)
                op->processTile(dp, ap, b.p + size_t(t) * kTile * elementSize(bt), ISize(kTile, 1), 0);
            else
                op->processTile(dp, ap, ISize(kTile, 1), 0);
        }
        benchmark::ClobberMemory();
    }
    Simd::forceScalarRows(false);
    const int64_t bytes =
        int64_t(kTiles) * kTile * (elementSize(dt) + elementSize(at) + (bt ? elementSize(bt) : 0));
    state.SetItemsProcessed(int64_t(state.iterations()) * kTiles * kTile);
    state.SetBytesProcessed(int64_t(state.iterations()) * bytes);
    state.SetLabel(scalar ? "scalar" : "vector");
}

void BM_invert_u8(benchmark::State& s)
{
    runOperator(s, makeInvertProcessing(-1, -1));
}
void BM_min_u8(benchmark::State& s)
{
    runOperator(s, makeMinProcessing(-1, -1, -1));
}
void BM_mul_u8(benchmark::State& s)
{
    runOperator(s, makeMulProcessing(-1, -1, -1));
}
void BM_invert_mul_u8(benchmark::State& s)
{
    runOperator(s, makeInvertMulProcessing(-1, -1, -1));
}
void BM_mul_u16(benchmark::State& s)
{
    runOperator(s, makeMulProcessing(-2, -2, -2));
}
void BM_mul_float(benchmark::State& s)
{
    runOperator(s, makeMulProcessing(-3, -3, -3));
}
void BM_mul_u8_from_float(benchmark::State& s)
{
    runOperator(s, makeMulProcessing(-1, -1, -3));
}
void BM_alpha_blend_u8_opacity_one(benchmark::State& s)
{
    runOperator(s, makeAlphaBlendProcessing(-1, -1, -1), 2);
}
void BM_alpha_blend_u8_general(benchmark::State& s)
{
    auto op = makeAlphaBlendProcessing(-1, -1, -1);
    op->setOpacity(0.6f);
    runOperator(s, op, 0);
}
void BM_alpha_blend_u8_mode4(benchmark::State& s)
{
    auto op = makeAlphaBlendProcessing(-1, -1, -1);
    op->setOpacity(0.6f);
    runOperator(s, op, 4);
}

// Argument: 0 vector road, 1 per-element loop.
BENCHMARK(BM_invert_u8)->Arg(0)->Arg(1);
BENCHMARK(BM_min_u8)->Arg(0)->Arg(1);
BENCHMARK(BM_mul_u8)->Arg(0)->Arg(1);
BENCHMARK(BM_invert_mul_u8)->Arg(0)->Arg(1);
BENCHMARK(BM_mul_u16)->Arg(0)->Arg(1);
BENCHMARK(BM_mul_float)->Arg(0)->Arg(1);
BENCHMARK(BM_mul_u8_from_float)->Arg(0)->Arg(1);
BENCHMARK(BM_alpha_blend_u8_opacity_one)->Arg(0)->Arg(1);
BENCHMARK(BM_alpha_blend_u8_general)->Arg(0)->Arg(1);
BENCHMARK(BM_alpha_blend_u8_mode4)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
