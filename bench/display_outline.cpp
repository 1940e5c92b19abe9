// One marching-ants frame of the selection outline on the X display's OpenGL (Mesa llvmpipe under
// Xvfb in scripts/bench.sh): a 1920 x 1080 view of a mask of many regions, laid out in the full 50
// tiles, every tile drawn with the stripe pattern at a new animation time, finished with glFinish.
// Times are wall-clock.

#include "bench/BenchDisplay.h"
#include "geometry/DAffineTransform.h"
#include "display/GPUWidget.h"
#include "display/SelectionDI.h"
#include "display/Texture.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_3>
#include <QThread>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::GPU;
using namespace Zenfa::DataStorage;

namespace {

// The window, GL viewport, projection and layout rectangle all take this size. Changing it in only
// one of them would break the match of one outline unit to one pixel.
constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

using App = vfbench::GLApp;

App& app()
{
    // Built on the first call and shared by later ones. main makes that call before the benchmarks
    // run, so startup stays out of the timings.
    static App a = vfbench::startGLApp("bench_display_outline", kWidth, kHeight);
    return a;
}

// 2048 x 2048 with 6000 disks of radius 2 to 24: hundreds of contours in the view.
DataChannel regions()
{
    const int side = 2048;
    std::vector<uint8_t> values(size_t(side) * side, 0);
    // The fixed seed gives the same disks on each run, so timings of separate runs stay
    // comparable.
    std::mt19937 rng(11);
    std::uniform_int_distribution<int> where(0, side - 1), radius(2, 24);
    for (int i = 0; i < 6000; ++i) {
        const int cx = where(rng), cy = where(rng), r = radius(rng);
        // Disks may overhang the edge, so the box is clamped: cx = 5 with r = 24 starts at x = 0,
        // not -19, and ends at 29. Without this the index would leave the buffer.
        for (int y = std::max(0, cy - r); y <= std::min(side - 1, cy + r); ++y)
            for (int x = std::max(0, cx - r); x <= std::min(side - 1, cx + r); ++x)
                if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r)
                    values[size_t(y) * side + x] = 255;
    }
    DataChannel ch(ISize(side, side), TypeU8);
    // One byte per value, so the row stride equals the side.
    setData(ch, ch.rect(), values.data(), unsigned(side));
    return ch;
}

void AntsFrame(benchmark::State& state)
{
    App& a = app();
    if (!a.gl || !a.widget->MakeCurrent()) {
        state.SkipWithError("no X display with OpenGL");
        return;
    }
    // The function table belongs to the current context, so this must follow the successful
    // MakeCurrent.
    QOpenGLFunctions_1_3* f = QOpenGLContext::currentContext()->versionFunctions<QOpenGLFunctions_1_3>();
    f->glViewport(0, 0, kWidth, kHeight);
    f->glMatrixMode(GL_PROJECTION);
    f->glLoadIdentity();
    // Bottom is kHeight and top is 0, so y grows downwards.
    f->glOrtho(0, kWidth, kHeight, 0, 0, 1);
    f->glMatrixMode(GL_MODELVIEW);
    f->glLoadIdentity();

    const DataChannel mask = regions();
    SelectionOutline outline;
    outline.BuildFromChannel(&mask);
    outline.Layout(IRect(0, 0, kWidth, kHeight), DAffineTransform());
    cTexture stripes;
    MakeStripeTexture(stripes, 4, QColor(255, 255, 255), QColor(0, 0, 0));
    RectList all;
    all.unite(IRect(0, 0, kWidth, kHeight));
    // Counted before the timed loop, so the sum costs the frames nothing.
    std::size_t points = 0;
    for (const auto& t : outline.Tiles())
        points += t.segments.size() + t.strip.size();

    std::int64_t time = 0;
    for (auto _ : state) {
        // The time advances before it is passed: the frames get 32, 64, 96 and so on.
        a.widget->SetAnimationTime(time += 32);
        outline.DrawTiles(a.widget.get(), &stripes, all);
        f->glFinish();
    }
    // The texture is released while its context is still current, as deleting GL objects requires.
    stripes.Release();
    a.widget->DoneCurrent();
    state.counters["tiles"] = double(outline.Tiles().size());
    state.counters["contours"] = double(outline.Contours().size());
    state.counters["points"] = double(points);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    app();
    // Real time matters because llvmpipe rasterises on its own threads, whose work the main
    // thread's CPU time would miss.
    benchmark::RegisterBenchmark("AntsFrame_50tiles_1920x1080", AntsFrame)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
