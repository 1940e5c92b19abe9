// The mapping step of a filter run (doProcess::Execute, driven through the thread body as the
// filter does) on a generated scene: a lit sphere in front of folded cloth, a large elliptic
// selection with a soft edge, and a generated woven texture of 256 x 256 pixels. Cases: the plain
// colour, repetition of the texture scaled by 1.5, synthesis of the box from the texture at its
// own scale, and the repetition case again with the relief on (ru 0.99, light 0.5, 0.5), each on
// one worker and on all; and the synthesis again on a picture of about 12 megapixels, the size of
// the filter's headline run. The counter "ms/Mpx" is wall time per megapixel of work rectangle.

#include "bench/BenchMain.h"
#include "bench/BenchPeers.h"
#include "engine/FilterParams.h"
#include "engine/doProcess.h"
#include "frame/JobsPool.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "workimages/DataUtils.h"

#include <benchmark/benchmark.h>

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

using WorkerLimit = vfbench::SingleProcessor;

const std::uint32_t kRgb[] = {ChannelRed, ChannelGreen, ChannelBlue};

PixelPlane rgbPlane(int w, int h, const std::vector<std::uint8_t> (&rgb)[3])
{
    PixelPlane plane(RgbSet, TypeU8, ISize(w, h), nullptr);
    for (int c = 0; c < 3; ++c)
        setData(*plane.channelForWrite(kRgb[c]), IRect(0, 0, w, h), rgb[c].data(), unsigned(w));
    return plane;
}

std::uint8_t toByte(double v)
{
    return std::uint8_t(std::lround(std::clamp(v, 0.0, 255.0)));
}

// A lit sphere in front of cloth whose folds run diagonally, lit from the upper left, in a warm
// tint, with a little grain so that no area is perfectly flat.
struct Scene {
    PixelPlane source;
    DataChannel mask;
};

const Scene& scene(int side)
{
    static std::map<int, std::unique_ptr<Scene>> cache;
    auto& slot = cache[side];
    if (slot)
        return *slot;
    std::vector<std::uint8_t> rgb[3];
    for (auto& c : rgb)
        c.resize(std::size_t(side) * side);
    std::vector<std::uint8_t> selection(std::size_t(side) * side);
    const double lx = -0.45, ly = -0.55, lz = std::sqrt(1.0 - lx * lx - ly * ly);
    const double radius = 0.3 * side, centre = 0.5 * side;
    std::uint32_t grain = 12345;
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const std::size_t i = std::size_t(y) * side + x;
            const double u = (x - centre) / radius, v = (y - centre) / radius;
            double shade;
            if (u * u + v * v < 1.0) {
                const double nz = std::sqrt(1.0 - u * u - v * v);
                shade = 0.12 + 0.88 * std::max(0.0, u * lx + v * ly + nz * lz);
            } else {
                // The cloth's height is a sum of folds; its slope across the light gives the shade.
                const double phase = (x + 0.6 * y) * 0.025 + 2.5 * std::sin(y * 0.008);
                const double slope = std::cos(phase) * 0.8 + 0.3 * std::cos(x * 0.05 - y * 0.02);
                shade = std::clamp(0.55 + 0.35 * slope * (lx + ly) * -0.8, 0.05, 1.0);
            }
            grain = grain * 1664525u + 1013904223u;
            const double g = double(grain >> 24) / 255.0 * 6.0 - 3.0;
            rgb[0][i] = toByte(shade * 230.0 + g);
            rgb[1][i] = toByte(shade * 190.0 + g);
            rgb[2][i] = toByte(shade * 160.0 + g);
            // An ellipse over most of the image, its edge 4 pixels soft.
            const double ex = (x - centre) / (0.48 * side), ey = (y - centre) / (0.46 * side);
            const double inside = (1.0 - std::sqrt(ex * ex + ey * ey)) * 0.47 * side / 4.0;
            selection[i] = toByte(255.0 * std::clamp(inside, 0.0, 1.0));
        }
    slot = std::make_unique<Scene>();
    slot->source = rgbPlane(side, side, rgb);
    slot->mask = DataChannel(ISize(side, side), TypeU8);
    setData(slot->mask, IRect(0, 0, side, side), selection.data(), unsigned(side));
    return *slot;
}

// Threads of two colours crossing over and under every 8 pixels, each rounded across its width.
const PixelPlane& texture()
{
    static const PixelPlane plane = [] {
        const int side = 256;
        std::vector<std::uint8_t> rgb[3];
        for (auto& c : rgb)
            c.resize(std::size_t(side) * side);
        std::uint32_t grain = 777;
        for (int y = 0; y < side; ++y)
            for (int x = 0; x < side; ++x) {
                const bool warpOnTop = ((x / 8) + (y / 8)) % 2 == 0;
                const double across = warpOnTop ? (x % 8) / 7.0 : (y % 8) / 7.0;
                const double round = 0.6 + 0.4 * std::sin(across * 3.14159265);
                grain = grain * 1664525u + 1013904223u;
                const double g = double(grain >> 24) / 255.0 * 20.0 - 10.0;
                const std::size_t i = std::size_t(y) * side + x;
                rgb[0][i] = toByte((warpOnTop ? 150.0 : 220.0) * round + g);
                rgb[1][i] = toByte((warpOnTop ? 60.0 : 200.0) * round + g);
                rgb[2][i] = toByte((warpOnTop ? 40.0 : 150.0) * round + g);
            }
        return rgbPlane(side, side, rgb);
    }();
    return plane;
}

// The thread body runs on the benchmark's thread, as the filter's caller would see it after
// start() and wait(), without the thread start in the figure.
class BenchRun : public doProcess {
public:
    using doProcess::doProcess;
    using doProcess::run;
};

enum Road { PlainColour, Repetition, Synthesis, Relief };

void setRoad(ProcessParams& p, Road road)
{
    p.monoColorUse = road == PlainColour;
    p.monoColor = QColor(70, 120, 190);
    p.TMode = road == Synthesis ? 0 : 1;
    p.TScale = road == Synthesis ? 1.0f : 1.5f;
    p.TRotate = 0;
    p.ru = 0.99f;
    p.Sv_x = road == Relief ? 0.5 : 0.0;
    p.Sv_y = road == Relief ? 0.5 : 0.0;
}

void runRoad(benchmark::State& state, Road road)
{
    const int side = int(state.range(0));
    const bool single = state.range(1) == 1;
    const Scene& s = scene(side);
    DataUtils owner;
    BenchRun thread(&owner);
    thread.source = s.source;
    thread.target = s.source;
    thread.mask = s.mask;
    thread.texture = texture();
    setRoad(thread.params, road);
    thread.steps = doProcess::StepMapping;
    if (!thread.checkParamData()) {
        state.SkipWithError(qUtf8Printable(thread.errorText));
        return;
    }
    const double mpx = double(thread.workRect.width()) * thread.workRect.height() / 1e6;
    WorkerLimit limit(single);

    // One run outside the measurement: it tells whether this road is available at all.
    thread.run();
    if (!thread.errorText.isEmpty() || owner.resultPlane().width() != side) {
        const QString why = thread.errorText.isEmpty() ? QStringLiteral("no result plane") : thread.errorText;
        state.SkipWithError(qUtf8Printable(why));
        return;
    }
    // Timed here as well, so that the per-megapixel figure is a plain number in milliseconds.
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        thread.run();
        if (!thread.errorText.isEmpty()) {
            state.SkipWithError(qUtf8Printable(thread.errorText));
            break;
        }
        benchmark::ClobberMemory();
    }
    const std::chrono::duration<double, std::milli> elapsed = std::chrono::steady_clock::now() - start;
    if (state.iterations() > 0)
        state.counters["ms/Mpx"] = elapsed.count() / (double(state.iterations()) * mpx);
    state.counters["work Mpx"] = mpx;
    state.counters["workers"] = single ? 1.0 : double(JobsPool::workerCount());
}

// Arguments: image side (the work rectangle is the selection's bounds, a little smaller), workers
// (1, or 0 for all).
void sizes(benchmark::internal::Benchmark* b)
{
    for (int side : {1024, 2048})
        for (int workers : {1, 0})
            b->Args({side, workers});
    b->UseRealTime()->Unit(benchmark::kMillisecond);
}

void BM_ExecutePlainColour(benchmark::State& state)
{
    runRoad(state, PlainColour);
}
BENCHMARK(BM_ExecutePlainColour)->Apply(sizes);

void BM_ExecuteRepetition(benchmark::State& state)
{
    runRoad(state, Repetition);
}
BENCHMARK(BM_ExecuteRepetition)->Apply(sizes);

void BM_ExecuteSynthesis(benchmark::State& state)
{
    runRoad(state, Synthesis);
}
BENCHMARK(BM_ExecuteSynthesis)->Apply(sizes);

// The filter's texture run without the dialog on a document of about 12 megapixels: synthesis at
// the texture's own scale, once per figure (a run takes seconds on one worker).
void documentSize(benchmark::internal::Benchmark* b)
{
    for (int workers : {1, 0})
        b->Args({3464, workers});
    b->UseRealTime()->Unit(benchmark::kMillisecond)->Iterations(1);
}

void BM_ExecuteSynthesisDocument(benchmark::State& state)
{
    runRoad(state, Synthesis);
}
BENCHMARK(BM_ExecuteSynthesisDocument)->Apply(documentSize);

void BM_ExecuteRelief(benchmark::State& state)
{
    runRoad(state, Relief);
}
BENCHMARK(BM_ExecuteRelief)->Apply(sizes);

// Every run logs its progress lines; they would bury the table.
void quietHandler(QtMsgType type, const QMessageLogContext&, const QString& text)
{
    if (type == QtCriticalMsg || type == QtFatalMsg)
        std::fprintf(stderr, "%s\n", qUtf8Printable(text));
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    qInstallMessageHandler(quietHandler);
    vfbench::startJobsPool();
    return vfbench::runBenchmarks(argc, argv);
}
