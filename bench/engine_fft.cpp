// The two-dimensional complex FFT of the texture synthesis against FFTW (estimate mode, in
// place), and the synthesis itself. FFTW is loaded at run time when its library is installed
// ("libfftw3-dev" brings it); without it those cases are skipped.
#include "engine/FFT2D.h"
#include "engine/TextureSynthesis.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <cmath>
#include <cstdint>
#include <random>
#include <vector>

namespace {

const int kShapes[][2] = {{32, 32}, {64, 64}, {128, 128}, {256, 256}, {512, 512}, {2048, 64}};

void shapes(benchmark::internal::Benchmark* b)
{
    for (const auto& s : kShapes)
        b->Args({s[0], s[1]});
}

std::vector<double> randomData(std::size_t n)
{
    std::mt19937 rng(1);
    std::uniform_real_distribution<double> d(-1, 1);
    std::vector<double> v(n);
    for (auto& x : v)
        x = d(rng);
    return v;
}

// One forward and one inverse transform per iteration, so the data keeps its scale.
void BM_complexFft2d(benchmark::State& state)
{
    const int rows = int(state.range(0)), cols = int(state.range(1));
    std::vector<double> data = randomData(std::size_t(rows) * cols * 2);
    std::vector<double*> pointers(static_cast<std::size_t>(rows));
    for (int i = 0; i < rows; ++i)
        pointers[std::size_t(i)] = &data[std::size_t(i) * cols * 2];
    const int larger = std::max(rows, cols);
    std::vector<int> ip(std::size_t(std::sqrt(double(larger))) + 2, 0);
    ip[0] = 1;
    std::vector<double> w(std::size_t(std::max(1, larger / 2)), 0.0);
    const double scale = 1.0 / (double(rows) * cols);
    for (auto _ : state) {
        complexFft2d(rows, 2 * cols, 1, pointers.data(), ip.data(), w.data());
        complexFft2d(rows, 2 * cols, -1, pointers.data(), ip.data(), w.data());
        for (double& v : data)
            v *= scale;
        benchmark::DoNotOptimize(data.data());
    }
    state.counters["transforms/s"] =
        benchmark::Counter(2.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_complexFft2d)->Apply(shapes);

struct Fftw {
    using Plan = void*;
    Plan (*plan2d)(int, int, double*, double*, int, unsigned) = nullptr;
    void (*execute)(Plan) = nullptr;
    void (*destroy)(Plan) = nullptr;
    bool ok = false;
    Fftw()
    {
        void* lib = dlopen("libfftw3.so.3", RTLD_NOW | RTLD_LOCAL);
        if (!lib)
            return;
        plan2d = reinterpret_cast<decltype(plan2d)>(dlsym(lib, "fftw_plan_dft_2d"));
        execute = reinterpret_cast<decltype(execute)>(dlsym(lib, "fftw_execute"));
        destroy = reinterpret_cast<decltype(destroy)>(dlsym(lib, "fftw_destroy_plan"));
        ok = plan2d && execute && destroy;
    }
};

const Fftw& fftw()
{
    static const Fftw f;
    return f;
}

void BM_fftwPlanDft2dEstimate(benchmark::State& state)
{
    const Fftw& f = fftw();
    if (!f.ok) {
        state.SkipWithError("libfftw3.so.3 not installed");
        return;
    }
    const int rows = int(state.range(0)), cols = int(state.range(1));
    constexpr int kForward = -1, kBackward = 1;
    constexpr unsigned kEstimate = 1U << 6;
    std::vector<double> data = randomData(std::size_t(rows) * cols * 2);
    Fftw::Plan forward = f.plan2d(rows, cols, data.data(), data.data(), kForward, kEstimate);
    Fftw::Plan backward = f.plan2d(rows, cols, data.data(), data.data(), kBackward, kEstimate);
    const double scale = 1.0 / (double(rows) * cols);
    for (auto _ : state) {
        f.execute(forward);
        f.execute(backward);
        for (double& v : data)
            v *= scale;
        benchmark::DoNotOptimize(data.data());
    }
    f.destroy(forward);
    f.destroy(backward);
    state.counters["transforms/s"] =
        benchmark::Counter(2.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_fftwPlanDft2dEstimate)->Apply(shapes);

// The pipeline's patch rule for a sample of side m: M = max(min(m, 64), m / 3), K = M / 2
// rounded up, levels 2 for M = 64.
void BM_synthesizeTexture(benchmark::State& state)
{
    const int side = int(state.range(0)), out = int(state.range(1));
    std::mt19937 rng(2);
    std::vector<std::uint8_t> sample(std::size_t(side) * side * 4);
    for (auto& v : sample)
        v = std::uint8_t(rng());
    const int M = std::max(std::min(side, 64), side / 3), K = (M + 1) / 2;
    const int levels = std::max(1, int((std::log(float(M)) - 3) / 0.6931472f)) + 1;
    std::vector<std::uint8_t> output(std::size_t(out) * out * 4);
    for (auto _ : state) {
        std::fill(output.begin(), output.end(), 0);
        benchmark::DoNotOptimize(synthesizeTexture(nullptr, side, side, out, out, M, M, K, K, sample.data(),
                                                   output.data(), levels));
    }
    // Seconds per megapixel of output, shown in milliseconds.
    state.counters["ms/Mpx"] =
        benchmark::Counter(double(out) * out / 1e6 * double(state.iterations()) / 1000.0,
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_synthesizeTexture)->Args({128, 512})->Args({256, 1024})->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
