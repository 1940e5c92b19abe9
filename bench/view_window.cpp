// The image window over a 10000 x 10000 RGB document in a 1600 x 1000 window on the X display's
// OpenGL (Mesa llvmpipe under Xvfb in scripts/bench.sh), split modes 0 and 2, beside its peer in
// the same run: a QScrollArea whose canvas paints the same pixels from a QImage with
// QPainter::drawImage, scaled for the zoom, what a toolkit user would write.
// - FirstFrame: from show to the first drawn frame;
// - FullView: from show until every tile is drawn (the display uploads a budget of tiles per
//   frame, so this takes several frames; its time is only stated);
// - Pan: one scroll-bar step of 40 pixels and the frames until it is drawn (60 per iteration);
// - ZoomLadder: fit, the zoom table up to 4 and back, each step until drawn.
// Every window step ends with glFinish; every peer step with a synchronous repaint. The resident
// memory after the document is shown is reported with each benchmark.

#include "bench/BenchDisplay.h"
#include "bench/ViewScenes.h"
#include "colour/ProfileRegistry.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "frame/ZoomScale.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "view/ImageWindow.h"
#include "view/ImageWindowLayout.h"
#include "view/MultiViewport.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

using namespace vfview;

void WindowFirstFrame(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<WindowScene>(int(state.range(0)));
        state.ResumeTiming();
        scene->show();
        scene->frame();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["resident_MiB"] = residentMiB();
}

void WindowFullView(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    std::int64_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<WindowScene>(int(state.range(0)));
        state.ResumeTiming();
        scene->show();
        frames += scene->settle();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    state.counters["resident_MiB"] = residentMiB();
}

void WindowPan(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    WindowScene scene(int(state.range(0)));
    scene.show();
    scene.window->SetImagePivotZoom(DPoint(kSide / 2.0, kSide / 2.0), 1.0);
    scene.settle();
    QScrollBar* bar = scene.window->GetLayout()->HorizontalScrollBar();
    int direction = 1;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            bar->setValue(bar->value() + direction * 4000);
            scene.settle();
        }
        direction = -direction;
    }
    state.counters["frame_ms"] = benchmark::Counter(
        60.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["resident_MiB"] = residentMiB();
}

// Fit, then the zoom table up to 4, then back down to the fit.
std::vector<double> zoomLadder(double fit)
{
    std::vector<double> up{fit};
    while (up.back() < 4.0)
        up.push_back(nextZoomIn(up.back()));
    std::vector<double> ladder = up;
    ladder.insert(ladder.end(), up.rbegin() + 1, up.rend());
    return ladder;
}

void WindowZoomLadder(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    WindowScene scene(int(state.range(0)));
    scene.show();
    scene.window->Fit2Viewport();
    scene.settle();
    const std::vector<double> ladder = zoomLadder(scene.window->GetImageZoom());
    for (auto _ : state)
        for (double z : ladder) {
            scene.window->SetImageZoom(z);
            scene.settle();
        }
    state.counters["frame_ms"] =
        benchmark::Counter(double(ladder.size()) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["resident_MiB"] = residentMiB();
}

void PeerFirstFrame(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    peerImage();
    for (auto _ : state) {
        state.PauseTiming();
        auto scene = std::make_unique<PeerScene>();
        state.ResumeTiming();
        scene->show();
        scene->draw();
        state.PauseTiming();
        scene.reset();
        state.ResumeTiming();
    }
    state.counters["resident_MiB"] = residentMiB();
}

void PeerPan(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    PeerScene scene;
    scene.show();
    scene.area.horizontalScrollBar()->setValue(kSide / 2);
    scene.draw();
    QScrollBar* bar = scene.area.horizontalScrollBar();
    int direction = 1;
    for (auto _ : state) {
        for (int i = 0; i < 60; ++i) {
            bar->setValue(bar->value() + direction * 40);
            scene.draw();
        }
        direction = -direction;
    }
    state.counters["frame_ms"] = benchmark::Counter(
        60.0 * state.iterations(), benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["resident_MiB"] = residentMiB();
}

void PeerZoomLadder(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    PeerScene scene;
    scene.show();
    const double fit =
        std::min(double(scene.area.viewport()->width()), double(scene.area.viewport()->height())) / kSide;
    const std::vector<double> ladder = zoomLadder(fit);
    for (auto _ : state)
        for (double z : ladder) {
            scene.canvas->setZoom(z);
            scene.draw();
        }
    state.counters["frame_ms"] =
        benchmark::Counter(double(ladder.size()) * state.iterations(),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
    state.counters["resident_MiB"] = residentMiB();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    application("bench_view_window");
    document();
    using Fn = void (*)(benchmark::State&);
    for (auto [name, fn] : {std::pair<const char*, Fn>{"Window_FirstFrame", WindowFirstFrame},
                            {"Window_FullView", WindowFullView},
                            {"Window_Pan40", WindowPan},
                            {"Window_ZoomLadder", WindowZoomLadder}})
        benchmark::RegisterBenchmark(name, fn)->Arg(0)->Arg(2)->Unit(benchmark::kMillisecond)->UseRealTime();
    for (auto [name, fn] : {std::pair<const char*, Fn>{"Peer_FirstFrame", PeerFirstFrame},
                            {"Peer_Pan40", PeerPan},
                            {"Peer_ZoomLadder", PeerZoomLadder}})
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    application().release();
    return 0;
}
