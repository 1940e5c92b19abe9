// The two-dimensional complex FFT of the texture synthesis against FFTW (estimate mode, in
// place), and the synthesis itself. FFTW is loaded at run time when its library is installed
// ("libfftw3-dev" brings it); without it those cases are skipped.
#include "engine/FFT2D.h"
#include "engine/TextureSynthesis.h"

#include <benchmark/benchmark.h>

#include <dlfcn.h>

#include <algorithm>
#include <chrono>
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

// One forward and one inverse transform, then the scale back, so the data keeps its size.
class OursPair {
public:
    OursPair(int rows, int cols)
        : m_rows(rows), m_cols(cols), m_data(randomData(std::size_t(rows) * cols * 2)),
          m_pointers(static_cast<std::size_t>(rows))
    {
        for (int i = 0; i < rows; ++i)
            m_pointers[std::size_t(i)] = &m_data[std::size_t(i) * cols * 2];
        const int larger = std::max(rows, cols);
        m_ip.assign(std::size_t(std::sqrt(double(larger))) + 2, 0);
        m_ip[0] = 1;
        m_w.assign(std::size_t(std::max(1, larger / 2)), 0.0);
    }
    void run()
    {
        complexFft2d(m_rows, 2 * m_cols, 1, m_pointers.data(), m_ip.data(), m_w.data());
        complexFft2d(m_rows, 2 * m_cols, -1, m_pointers.data(), m_ip.data(), m_w.data());
        const double scale = 1.0 / (double(m_rows) * m_cols);
        for (double& v : m_data)
            v *= scale;
        benchmark::DoNotOptimize(m_data.data());
    }

private:
    int m_rows, m_cols;
    std::vector<double> m_data;
    std::vector<double*> m_pointers;
    std::vector<int> m_ip;
    std::vector<double> m_w;
};

// The same with FFTW's plans (estimate mode, in place); usable only when fftw().ok.
class FftwPair {
public:
    FftwPair(int rows, int cols)
        : m_rows(rows), m_cols(cols), m_data(randomData(std::size_t(rows) * cols * 2))
    {
        constexpr int kForward = -1, kBackward = 1;
        constexpr unsigned kEstimate = 1U << 6;
        m_forward = fftw().plan2d(rows, cols, m_data.data(), m_data.data(), kForward, kEstimate);
        m_backward = fftw().plan2d(rows, cols, m_data.data(), m_data.data(), kBackward, kEstimate);
    }
    ~FftwPair()
    {
        fftw().destroy(m_forward);
        fftw().destroy(m_backward);
    }
    FftwPair(const FftwPair&) = delete;
    FftwPair& operator=(const FftwPair&) = delete;
    void run()
    {
        fftw().execute(m_forward);
        fftw().execute(m_backward);
        const double scale = 1.0 / (double(m_rows) * m_cols);
        for (double& v : m_data)
            v *= scale;
        benchmark::DoNotOptimize(m_data.data());
    }

private:
    int m_rows, m_cols;
    std::vector<double> m_data;
    Fftw::Plan m_forward = nullptr, m_backward = nullptr;
};

void BM_complexFft2d(benchmark::State& state)
{
    OursPair pair(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        pair.run();
    state.counters["transforms/s"] =
        benchmark::Counter(2.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_complexFft2d)->Apply(shapes);

void BM_fftwPlanDft2dEstimate(benchmark::State& state)
{
    if (!fftw().ok) {
        state.SkipWithError("libfftw3.so.3 not installed");
        return;
    }
    FftwPair pair(int(state.range(0)), int(state.range(1)));
    for (auto _ : state)
        pair.run();
    state.counters["transforms/s"] =
        benchmark::Counter(2.0 * state.iterations(), benchmark::Counter::kIsRate);
}
BENCHMARK(BM_fftwPlanDft2dEstimate)->Apply(shapes);

// Ours against FFTW in alternating batches inside one benchmark, so that the load of a shared
// machine falls on both alike rather than on whichever ran in a busy minute. The counters are the
// best batch of each, in microseconds per forward-and-inverse pair, and their ratio (ours / FFTW),
// which the goal keeps at 2 or below.
void BM_complexFft2dAgainstFftw(benchmark::State& state)
{
    if (!fftw().ok) {
        state.SkipWithError("libfftw3.so.3 not installed");
        return;
    }
    const int rows = int(state.range(0)), cols = int(state.range(1));
    OursPair ours(rows, cols);
    FftwPair theirs(rows, cols);
    const int batch = std::max(1, (1 << 15) / (rows * cols));
    using Clock = std::chrono::steady_clock;
    auto timeBatch = [batch](auto& pair) {
        const auto start = Clock::now();
        for (int i = 0; i < batch; ++i)
            pair.run();
        return std::chrono::duration<double, std::micro>(Clock::now() - start).count() / batch;
    };
    double bestOurs = 1e300, bestTheirs = 1e300;
    for (auto _ : state) {
        bestOurs = std::min(bestOurs, timeBatch(ours));
        bestTheirs = std::min(bestTheirs, timeBatch(theirs));
    }
    state.counters["ours_us"] = bestOurs;
    state.counters["fftw_us"] = bestTheirs;
    state.counters["ratio"] = bestOurs / bestTheirs;
}
BENCHMARK(BM_complexFft2dAgainstFftw)->Apply(shapes)->MinTime(1.0);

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
