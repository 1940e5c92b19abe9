// Range-limited smoothing in megatiles over an 8-bit plane, in megapixels per second, for the
// channel counts in use (gray, RGB, CMYK); and the colour fill rows, element loop against vector
// rows, in elements per second over one 64 x 64 block.

#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "workimages/FillByColor_DP.h"
#include "workimages/Transcate_PP.h"

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// The bytes are interleaved, so i / n is the pixel index and its remainder by the width is x. Each
// 50-pixel band adds 40 plus noise of 0 to 19: x = 120 gives 80 to 99. From x = 300 the sum can
// pass 255 and wraps in the cast. The fixed seed repeats the same picture on each run.
PixelPlane noisyPlane(ChannelSet set, int n, ISize size)
{
    std::mt19937 rng(1);
    std::vector<uint8_t> bytes(size_t(size.width) * size.height * n);
    for (size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = uint8_t(((i / n) % size.width / 50) * 40 + rng() % 20);
    PixelPlane p(set, TypeU8, size, nullptr);
    tSetData<PixelPlane>(p, IRect(0, 0, size.width, size.height), bytes.data(), 0, PixelFormat(set, TypeU8));
    return p;
}

void BM_Smoothing(benchmark::State& state)
{
    const int n = int(state.range(0));
    // Any count but 1 and 3 falls to CMYK, so n must be 1, 3 or 4 to match the set.
    const ChannelSet set = n == 1 ? GraySet : n == 3 ? RgbSet : CmykSet;
    const ISize size(3072, 2048);
    const PixelPlane source = noisyPlane(set, n, size);
    for (auto _ : state) {
        // Made anew in each iteration, so this construction is timed along with the smoothing.
        PixelPlane destination(source);
        Transcate_PP<unsigned char, 75> smoothing(&source, &destination, set, uint32_t(n), 6);
        benchmark::DoNotOptimize(smoothing.run(IPoint(0, 0), IPoint(size.width, size.height), nullptr));
    }
    state.counters["MPix/s"] = benchmark::Counter(
        double(size.width) * size.height * 1e-6 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_Smoothing)->Arg(1)->Arg(3)->Arg(4)->Unit(benchmark::kMillisecond)->UseRealTime();

template <int T> void BM_FillRows(benchmark::State& state)
{
    using E = ElementType<T>;
    const bool vector = state.range(0) != 0;
    std::mt19937 rng(2);
    std::vector<E> s(4096), m(4096), d(4096);
    for (size_t i = 0; i < s.size(); ++i) {
        // Floats span 0 to 1 inclusive. The conditional's common type is float, which holds 16-bit
        // integers exactly, so they survive the round trip.
        s[i] = E(T == TypeFloat ? float(rng() % 1000) / 999.0f : E(rng()));
        m[i] = E(T == TypeFloat ? float(rng() % 1000) / 999.0f : E(rng()));
    }
    const E colour = E(T == TypeFloat ? 0.5f : E(12345));
    for (auto _ : state) {
        // When vectorRows returns false the element loop runs instead, so argument 1 then measures
        // that loop.
        if (!vector || !FillByColor_DP<T>::vectorRows(d.data(), s.data(), m.data(), colour, ISize(64, 64)))
            FillByColor_DP<T>::scalarRows(d.data(), s.data(), m.data(), colour, ISize(64, 64));
        benchmark::DoNotOptimize(d.data());
    }
    state.counters["Melem/s"] =
        benchmark::Counter(4096e-6 * double(state.iterations()), benchmark::Counter::kIsRate);
}
BENCHMARK_TEMPLATE(BM_FillRows, TypeU16)->Arg(0)->Arg(1);
BENCHMARK_TEMPLATE(BM_FillRows, TypeFloat)->Arg(0)->Arg(1);

} // namespace

BENCHMARK_MAIN();
