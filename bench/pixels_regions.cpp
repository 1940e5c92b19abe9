// Connected-region labelling against OpenCV connectedComponentsWithStats on noise masks (10, 50
// and 90 % foreground) of 1, 4 and 16 megapixels, and the tile-aware seed fill against OpenCV
// floodFill (fixed range, mask only) on a flat and a textured picture. One processor throughout,
// but for one more run of OpenCV's labelling on all processors with its default threads (the
// labelling runs on the calling thread only, so its one-processor figure stands for all workers).
// The counter "Mpx/s" is megapixels per second of wall time.

#include "bench/BenchWorkers.h"
#include "pixels/ConnectedRegions.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/SeedWave.h"

#include <benchmark/benchmark.h>
#if defined(VF_HAVE_OPENCV)
#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>
#endif

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Foreground (255) with the given percentage, the rest 0.
const std::vector<std::uint8_t>& noise(int side, int percent)
{
    // Google Benchmark calls a benchmark function several times while it settles the iteration
    // count, so each mask is built once and kept. A std::map does not move its entries, so a
    // returned reference stays valid when other keys are added.
    static std::map<std::pair<int, int>, std::vector<std::uint8_t>> cache;
    auto& v = cache[{side, percent}];
    if (v.empty()) {
        v.resize(std::size_t(side) * side);
        std::uint32_t s = 777;
        for (auto& b : v) {
            // The fixed start value makes every run, and both libraries, see the same mask. The
            // low bits of such a generator repeat after a short period, so they are shifted out.
            // The remainder is 0..99: with percent 10, the values 0..9 give foreground.
            s = s * 1664525u + 1013904223u;
            b = (s >> 8) % 100 < std::uint32_t(percent) ? 255 : 0;
        }
    }
    return v;
}

// kind 0: one value everywhere; kind 1: values 100..139 in noise.
const std::vector<std::uint8_t>& picture(int side, int kind)
{
    static std::map<std::pair<int, int>, std::vector<std::uint8_t>> cache;
    auto& v = cache[{side, kind}];
    if (v.empty()) {
        v.resize(std::size_t(side) * side, 120);
        std::uint32_t s = 99;
        if (kind == 1)
            for (auto& b : v) {
                s = s * 1664525u + 1013904223u;
                // All values lie within 20 of 120 and within 39 of each other, so a tolerance of
                // 40 accepts every pixel whichever one is the reference. The texture changes how
                // the fill gets there, not the area it covers.
                b = std::uint8_t(100 + (s >> 16) % 40);
            }
    }
    return v;
}

class OneProcessor {
public:
    OneProcessor() : m_binding(true)
    {
#if defined(VF_HAVE_OPENCV)
        cv::setNumThreads(1);
#endif
    }

private:
    vfbench::SingleProcessor m_binding;
};

void rate(benchmark::State& state, double pixels)
{
    // The pixels are those of one iteration; the flag multiplies by the iteration count and
    // divides by the time. One megapixel in 2 ms gives 500.
    state.counters["Mpx/s"] =
        benchmark::Counter(pixels * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

void BM_FindRegions(benchmark::State& state)
{
    const int side = int(state.range(0));
    DataChannel mask(ISize(side, side), TypeU8);
    setData(mask, mask.rect(), noise(side, int(state.range(1))).data(), unsigned(side));
    OneProcessor one;
    for (auto _ : state) {
        // Labels and regions are made anew in each iteration, so their allocation and release are
        // part of the measured time.
        DataChannel labels;
        std::vector<RegionInfo> regions;
        findRegions(labels, regions, mask, 255, 0, 1, 0);
        benchmark::DoNotOptimize(regions.data());
    }
    rate(state, double(side) * side);
}

// Colour-similarity fill: pixels within 40 of the seed's value.
class SimilarFill : public cSeedWave {
public:
    SimilarFill(DataChannel* marks, const DataChannel* source) : cSeedWave(marks), source(source) {}
    bool testPoint(const IPoint& p) override
    {
        // The reader must already stand on the tile that holds p. The low six bits are the
        // position inside a 64 x 64 tile: p = (130, 70) gives column 2, row 6, element 386.
        return std::abs(int(reader.elements<std::uint8_t>()[(p.y & 63) * 64 + (p.x & 63)]) - reference) <= 40;
    }
    bool isTileUniform(int t) override { return source->isTileUniform(std::uint32_t(t)); }
    bool testTile(int t) override
    {
        // One value answers for the whole tile, which holds only where isTileUniform is true.
        std::uint8_t v = 0;
        source->tileValue(std::uint32_t(t), &v);
        return std::abs(int(v) - reference) <= 40;
    }
    void prepareTile(int t) override
    {
        // The first call has no channel yet and builds the reader; later calls move the same
        // reader to the next tile.
        if (!reader.channel())
            reader = DataChannel::TileReadOnly(source, std::uint32_t(t));
        else
            reader.switchTo(std::uint32_t(t));
    }
    // The point is ignored: the reference is the flat picture's value and the middle of the
    // textured range, not the pixel under the seed.
    void setSeed(const IPoint&) override { reference = 120; }
    // Sixteen bytes at a time: v passes when v - low, as a byte, is at most high - low.
    int testRun(int y, int from, int to) override
    {
#if defined(__SSE2__)
        const std::uint8_t* row = reader.elements<std::uint8_t>() + (y & 63) * 64;
        // Clamping keeps both bounds inside a byte. For reference 120 they are 80 and 160, width
        // 80. For reference 20 an unclamped low of -20 would wrap to 236 and let bright values
        // such as 240 pass.
        const int low = std::max(reference - 40, 0), high = std::min(reference + 40, 255);
        const __m128i lowBytes = _mm_set1_epi8(char(low)), width = _mm_set1_epi8(char(high - low));
        return passingRun(from, to, [&](int offset) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(row + offset));
            const __m128i d = _mm_sub_epi8(v, lowBytes);
            // SSE2 has no unsigned byte comparison, so d <= width is tested as min(d, width) == d.
            // With low 80 and width 80, v = 100 gives d = 20 and passes; v = 70 wraps to 246 and
            // fails. Bit i of the result belongs to byte i.
            return _mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, width), d));
        });
#else
        return cSeedWave::testRun(y, from, to);
#endif
    }

    // Whole rows of the prepared tile, sixteen bytes at a time, with the test of testRun.
    bool testRows(int, int rows, std::uint64_t* bits) override
    {
#if defined(__SSE2__)
        const std::uint8_t* data = reader.elements<std::uint8_t>();
        const int low = std::max(reference - 40, 0), high = std::min(reference + 40, 255);
        const __m128i lowBytes = _mm_set1_epi8(char(low)), width = _mm_set1_epi8(char(high - low));
        for (int r = 0; r < rows; ++r) {
            std::uint64_t row = 0;
            for (int i = 0; i < 4; ++i) {
                const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(data + r * 64 + 16 * i));
                const __m128i d = _mm_sub_epi8(v, lowBytes);
                // Bit x of the row word stands for column x, so the third group of sixteen (i = 2)
                // lands in bits 32..47. The widening comes before the shift, since a shift by 48
                // is undefined on a 32-bit value.
                row |=
                    std::uint64_t(std::uint32_t(_mm_movemask_epi8(_mm_cmpeq_epi8(_mm_min_epu8(d, width), d))))
                    << (16 * i);
            }
            bits[r] = row;
        }
        return true;
#else
        return cSeedWave::testRows(0, rows, bits);
#endif
    }

    // Not owned; the channel must outlive the fill.
    const DataChannel* source;
    DataChannel::TileReadOnly reader;
    int reference = 120;
};

void BM_SeedFill(benchmark::State& state)
{
    const int side = int(state.range(0));
    DataChannel source(ISize(side, side), TypeU8);
    setData(source, source.rect(), picture(side, int(state.range(1))).data(), unsigned(side));
    OneProcessor one;
    std::uint32_t sum = 0;
    for (auto _ : state) {
        // The fill writes into the marks, so each iteration starts with a new channel, and making
        // it is timed.
        DataChannel marks(source.size(), TypeU8);
        SimilarFill fill(&marks, &source);
        fill.setParameters(0, 255, 1);
        fill.run(IPoint(side / 2, side / 2), -1);
        benchmark::DoNotOptimize(fill.filledRect);
        // Zero means not hashed yet, so normally only the first iteration of a call does this,
        // with the clock stopped.
        if (sum == 0) {
            state.PauseTiming();
            // FNV-1a of the marks and the filled bounds: the result to keep while the fill changes.
            std::vector<std::uint8_t> bytes(std::size_t(side) * side);
            getData(marks, marks.rect(), bytes.data(), unsigned(side));
            sum = 2166136261u;
            for (std::uint8_t b : bytes)
                sum = (sum ^ b) * 16777619u;
            // The bounds go in as whole 32-bit words, not byte by byte.
            for (int v :
                 {fill.filledRect.left, fill.filledRect.top, fill.filledRect.right, fill.filledRect.bottom})
                sum = (sum ^ std::uint32_t(v)) * 16777619u;
            state.ResumeTiming();
        }
    }
    char label[32];
    std::snprintf(label, sizeof label, "marks %08x", unsigned(sum));
    state.SetLabel(label);
    rate(state, double(side) * side);
}

#if defined(VF_HAVE_OPENCV)
void BM_OpenCvConnectedComponents(benchmark::State& state)
{
    const int side = int(state.range(0));
    // The Mat wraps the cached bytes without copying them; the cast is needed because its
    // constructor takes a non-const pointer, and the labelling only reads its input.
    cv::Mat mask(side, side, CV_8UC1, const_cast<std::uint8_t*>(noise(side, int(state.range(1))).data()));
    // Kept across iterations, so OpenCV reuses the buffers once they have the right size and type.
    cv::Mat labels, stats, centroids;
    OneProcessor one;
    for (auto _ : state) {
        const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 4, CV_32S);
        benchmark::DoNotOptimize(n);
    }
    rate(state, double(side) * side);
}

void BM_OpenCvConnectedComponentsAllThreads(benchmark::State& state)
{
    const int side = int(state.range(0));
    cv::Mat mask(side, side, CV_8UC1, const_cast<std::uint8_t*>(noise(side, int(state.range(1))).data()));
    cv::Mat labels, stats, centroids;
    // The limit set by OneProcessor is global to OpenCV and outlasts that object; a negative count
    // restores the default.
    cv::setNumThreads(-1);
    for (auto _ : state) {
        const int n = cv::connectedComponentsWithStats(mask, labels, stats, centroids, 4, CV_32S);
        benchmark::DoNotOptimize(n);
    }
    rate(state, double(side) * side);
}

void BM_OpenCvFloodFill(benchmark::State& state)
{
    const int side = int(state.range(0));
    cv::Mat img(side, side, CV_8UC1, const_cast<std::uint8_t*>(picture(side, int(state.range(1))).data()));
    OneProcessor one;
    for (auto _ : state) {
        // floodFill wants a mask one pixel larger on each side and does not enter nonzero mask
        // pixels, so every iteration needs a cleared one.
        cv::Mat mask = cv::Mat::zeros(side + 2, side + 2, CV_8UC1);
        // With mask only, the picture stays unchanged and the new value 255 is ignored; the mask
        // value comes from bits 8..15 of the flags. Fixed range compares with the seed pixel, not
        // with the neighbour.
        cv::floodFill(img, mask, cv::Point(side / 2, side / 2), cv::Scalar(255), nullptr, cv::Scalar(40),
                      cv::Scalar(40), 4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8));
        benchmark::DoNotOptimize(mask.data);
    }
    rate(state, double(side) * side);
}
#endif

// Arguments: side (1, 4, 16 megapixels), foreground percentage.
void noiseShapes(benchmark::internal::Benchmark* b)
{
    for (int side : {1000, 2000, 4000})
        for (int percent : {10, 50, 90})
            b->Args({side, percent});
    // Wall time matters for the run on all threads: the default CPU time covers the calling thread
    // only.
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

// Arguments: side, kind (0 flat, 1 textured).
void fillShapes(benchmark::internal::Benchmark* b)
{
    for (int side : {1000, 4000})
        for (int kind : {0, 1})
            b->Args({side, kind});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

} // namespace

BENCHMARK(BM_FindRegions)->Apply(noiseShapes);
BENCHMARK(BM_SeedFill)->Apply(fillShapes);
#if defined(VF_HAVE_OPENCV)
BENCHMARK(BM_OpenCvConnectedComponents)->Apply(noiseShapes);
BENCHMARK(BM_OpenCvConnectedComponentsAllThreads)->Apply(noiseShapes);
BENCHMARK(BM_OpenCvFloodFill)->Apply(fillShapes);
#endif

BENCHMARK_MAIN();
