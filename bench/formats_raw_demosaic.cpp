// The Bayer demosaic kernel on a 24-megapixel (6000 x 4000) mosaic against OpenCV's demosaicing
// of the same mosaic: its edge-aware form on the 16-bit samples and its VNG form, which takes
// 8-bit samples only, on the samples' high bytes. The kernel works in place on a 16-bit RGB plane
// as the sensor reader leaves it (each iteration on a fresh copy of the mosaic, whose tiles it
// makes private as it writes). Everything runs on one processor, as the kernels run on the
// loading thread. The counter "Mpx/s" is megapixels per second of wall time. The kernel runs in
// its form on colour planes, which DeMosaicBayer takes for every Bayer pattern (on the widest
// vectors the processor has, and kept to SSE2), and in its form through the pattern lookup, which
// takes the lookup once per row (on the widest vectors): all give the same values, whose checksum
// is the counter "plane_checksum". A pattern whose rows do not alternate their phases from row to
// row is demosaiced as DeMosaicBayer takes it, and so is one with rows that do not alternate green
// with red or blue, beside the lookup form, and one where no row does.

#include "bench/BenchFormats.h"
#include "bench/BenchWorkers.h"
#include "formats/raw/RawDeMosaic.h"
#include "formats/raw/RawDeMosaicBayer.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <benchmark/benchmark.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#include <sys/resource.h>

#include <cstdint>
#include <optional>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kWidth = 6000, kHeight = 4000;
constexpr size_t kCount = size_t(kWidth) * kHeight;

// The same number of pixels in rows of 1,000: the rows that one output row's passes touch then fit
// in a core's second-level cache (512 KB here), which at 6,000 pixels they do not; the two times
// side by side show what the rows' cache level costs the kernel.
constexpr int kNarrowWidth = 1000, kNarrowHeight = int(kCount / size_t(kNarrowWidth));

// A smooth ramp with noise, as one value per site in BGGR order, in rows of the given width; the
// ramp down the picture rises as on the wide rows, a step per 6,000 pixels.
std::vector<uint16_t> sitesOf(int width)
{
    std::vector<uint16_t> s(kCount);
    uint32_t noise = 1;
    for (size_t i = 0; i < kCount; ++i) {
        noise = noise * 1664525u + 1013904223u;
        s[i] = uint16_t(2048 + (i % size_t(width)) * 9 + (i / size_t(kWidth)) * 3 + (noise >> 22));
    }
    return s;
}

const std::vector<uint16_t>& sites()
{
    static const std::vector<uint16_t> v = sitesOf(kWidth);
    return v;
}

// BGGR: blue at (0, 0), red at (1, 1).
QByteArray bggr()
{
    QByteArray pattern(16, '\1');
    for (int r = 0; r < 8; r += 2) {
        pattern[r * 2] = 2;
        pattern[(r + 1) * 2 + 1] = 0;
    }
    return pattern;
}

// Rows 0 to 3 as in BGGR, rows 4 to 7 as in GBRG: every row alternates green with red or blue,
// but rows 3 and 4 have their non-green sites in the same columns, a pattern whose rows the kernel
// takes one phase at a time from the pattern lookup.
QByteArray rowPhases()
{
    QByteArray pattern = bggr();
    for (int r = 4; r < 8; ++r) {
        pattern[r * 2] = r % 2 == 0 ? 1 : 0;
        pattern[r * 2 + 1] = r % 2 == 0 ? 2 : 1;
    }
    return pattern;
}

// BGGR with row 2 green at both sites and row 5 red then blue: rows that do not alternate green
// with red or blue, as some sensors' patterns have. The kernel on colour planes takes them too;
// the per-pixel lookup form is the road such patterns took before.
QByteArray mixedRows()
{
    QByteArray pattern = bggr();
    pattern[2 * 2] = 1;
    pattern[2 * 2 + 1] = 1;
    pattern[5 * 2] = 0;
    pattern[5 * 2 + 1] = 2;
    return pattern;
}

// Rows of two greens between rows of red and blue: no row alternates green with red or blue, and
// every row takes its last pass, and every other row its green, along the row from the left.
QByteArray greenRows()
{
    QByteArray pattern(16, '\1');
    for (int r = 1; r < 8; r += 2) {
        pattern[r * 2] = 0;
        pattern[r * 2 + 1] = 2;
    }
    return pattern;
}

// The sites as a 16-bit RGB plane, each value in the channel of its colour in the pattern, as the
// sensor reader leaves it.
PixelPlane mosaicOf(const QByteArray& pattern, int width = kWidth, int height = kHeight)
{
    std::vector<uint16_t> rgb(kCount * 3, 0);
    const std::vector<uint16_t> narrow = width == kWidth ? std::vector<uint16_t>() : sitesOf(width);
    const std::vector<uint16_t>& s = width == kWidth ? sites() : narrow;
    for (size_t i = 0; i < kCount; ++i) {
        const size_t x = i % size_t(width), y = i / size_t(width);
        rgb[i * 3 + size_t(pattern[int((y % 8) * 2 + x % 2)])] = s[i];
    }
    const PixelFormat format(RgbSet, -2);
    PixelPlane plane(format, ISize(width, height), nullptr);
    tSetData<PixelPlane>(plane, IRect(0, 0, width, height), rgb.data(), 0, format);
    return plane;
}

const PixelPlane& bayerMosaic()
{
    static const PixelPlane mosaic = mosaicOf(bggr());
    return mosaic;
}

long minorFaults()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return usage.ru_minflt;
}

void rate(benchmark::State& state)
{
    state.counters["Mpx/s"] =
        benchmark::Counter(double(kCount) * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

// The first runs in the process take memory it has never held: 145 MB of fresh tiles for the
// plane's copies, and the kernel's rows, which the allocator maps afresh until it keeps blocks of
// their size. What a first touch of such memory costs depends on the machine, not on the kernel:
// on a virtual machine whose host takes back the guest's free memory (free page reporting, in
// blocks of a huge page) the first run took 200 to 830 ms in runs of the program minutes apart,
// the later ones 150 to 240, and when the first run passes the library's half second it is the
// only one measured. Two untimed runs before the first measurement leave the pool and the
// allocator holding that memory, as the timed runs then find it, and as OpenCV's runs find their
// output matrix after their first.
void warmUp(const PixelPlane& mosaic, const QByteArray& pattern)
{
    static bool warm = false;
    if (warm)
        return;
    warm = true;
    for (int i = 0; i < 2; ++i) {
        PixelPlane plane(mosaic);
        DeMosaicBayer(plane, pattern, nullptr);
    }
}

void demosaicBayerOn(benchmark::State& state, const PixelPlane& mosaic, BayerLoops loops,
                     const QByteArray& pattern)
{
    vfbench::SingleProcessor one{true};
    // Each iteration's plane is dropped when the next one is made, inside the timing as before;
    // every iteration gives the same values, so the last plane's checksum stands for all, and
    // taking it after the loop keeps it out of the timing and out of profiles.
    std::optional<PixelPlane> plane;
    warmUp(mosaic, pattern);
    const long faults = minorFaults();
    for (auto _ : state) {
        plane.emplace(mosaic);
        if (loops == BayerLoops::Vector)
            DeMosaicBayer(*plane, pattern, nullptr);
        else
            DeMosaicBayerWith(*plane, pattern, nullptr, loops);
        benchmark::DoNotOptimize(&*plane);
    }
    // Page faults per run: the pages of the fresh tiles that the writes copy into.
    state.counters["faults"] = double(minorFaults() - faults) / double(state.iterations());
    rate(state);
    state.counters["plane_checksum"] = plane ? vfbench::planeChecksum(*plane) : 0.0;
}

void demosaicBayer(benchmark::State& state, BayerLoops loops, const QByteArray& pattern = bggr())
{
    static const PixelPlane rowPhasesMosaic = mosaicOf(rowPhases());
    demosaicBayerOn(state, pattern == bggr() ? bayerMosaic() : rowPhasesMosaic, loops, pattern);
}

// What the kernel on colour planes pays before computing anything: each row read once as float
// rows of each colour split by column parity and written back, through the same whole-row moves,
// on a fresh copy of the mosaic.
void BM_BayerRowMovesAlone(benchmark::State& state)
{
    const PixelPlane& mosaic = bayerMosaic();
    constexpr int kHalf = kWidth / 2;
    std::vector<float> row(size_t(kWidth) * 3);
    float* const even[3] = {row.data(), row.data() + kWidth, row.data() + 2 * kWidth};
    float* const odd[3] = {even[0] + kHalf, even[1] + kHalf, even[2] + kHalf};
    vfbench::SingleProcessor one{true};
    for (auto _ : state) {
        PixelPlane plane(mosaic);
        RgbFloatRows rows(plane);
        for (int y = 0; y < kHeight; ++y) {
            rows.read(y, even, odd);
            rows.write(y, even, odd);
        }
        benchmark::DoNotOptimize(&plane);
    }
    rate(state);
}

void BM_DeMosaicBayer(benchmark::State& state)
{
    demosaicBayer(state, BayerLoops::Vector);
}

void BM_DeMosaicBayerSse2(benchmark::State& state)
{
    demosaicBayer(state, BayerLoops::Sse2);
}

void BM_DeMosaicBayerLookup(benchmark::State& state)
{
    demosaicBayer(state, BayerLoops::Lookup);
}

void BM_DeMosaicBayerRowPhases(benchmark::State& state)
{
    demosaicBayer(state, BayerLoops::Vector, rowPhases());
}

void demosaicMixedRows(benchmark::State& state, BayerLoops loops)
{
    static const PixelPlane mosaic = mosaicOf(mixedRows());
    demosaicBayerOn(state, mosaic, loops, mixedRows());
}

void BM_DeMosaicBayerMixedRows(benchmark::State& state)
{
    demosaicMixedRows(state, BayerLoops::Vector);
}

void BM_DeMosaicBayerMixedRowsLookup(benchmark::State& state)
{
    demosaicMixedRows(state, BayerLoops::Lookup);
}

void BM_DeMosaicBayerGreenRows(benchmark::State& state)
{
    static const PixelPlane mosaic = mosaicOf(greenRows());
    demosaicBayerOn(state, mosaic, BayerLoops::Vector, greenRows());
}

void BM_DeMosaicBayerNarrowRows(benchmark::State& state)
{
    static const PixelPlane mosaic = mosaicOf(bggr(), kNarrowWidth, kNarrowHeight);
    demosaicBayerOn(state, mosaic, BayerLoops::Vector, bggr());
}

#if defined(VF_HAVE_OPENCV)
void demosaicOpenCv(benchmark::State& state, int depth, int code)
{
    cv::Mat bayer(kHeight, kWidth, depth == 16 ? CV_16UC1 : CV_8UC1);
    const std::vector<uint16_t>& s = sites();
    for (size_t i = 0; i < kCount; ++i) {
        if (depth == 16)
            bayer.ptr<uint16_t>()[i] = s[i];
        else
            bayer.ptr<uint8_t>()[i] = uint8_t(s[i] >> 8);
    }
    cv::Mat out;
    cv::setNumThreads(1);
    vfbench::SingleProcessor one{true};
    for (auto _ : state) {
        cv::demosaicing(bayer, out, code);
        benchmark::DoNotOptimize(out.data);
    }
    rate(state);
}

void BM_OpenCvEdgeAware16(benchmark::State& state)
{
    demosaicOpenCv(state, 16, cv::COLOR_BayerBG2BGR_EA);
}

void BM_OpenCvVng8(benchmark::State& state)
{
    demosaicOpenCv(state, 8, cv::COLOR_BayerBG2BGR_VNG);
}

BENCHMARK(BM_OpenCvEdgeAware16)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_OpenCvVng8)->Unit(benchmark::kMillisecond)->UseRealTime();
#endif
BENCHMARK(BM_DeMosaicBayer)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeMosaicBayerSse2)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeMosaicBayerLookup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeMosaicBayerRowPhases)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeMosaicBayerMixedRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeMosaicBayerMixedRowsLookup)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeMosaicBayerGreenRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_DeMosaicBayerNarrowRows)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_BayerRowMovesAlone)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
