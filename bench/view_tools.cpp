// The tools' road through the image window, on the X display's OpenGL (Mesa llvmpipe under Xvfb
// in scripts/bench.sh):
// - Filter_Moves: 100000 mouse moves sent to a widget that has nothing to do with the view, with
//   and without the image window's and navigator's application filters; the ratio is the cost the
//   filters add to every event of the program (goal: within 1.2x);
// - HandDrag: a 20-step drag of the space-bar hand, its events sent to the drawing area,
//   over the 10000 x 10000 document in split mode 2, each step drawn (routing, the hand's move,
//   the pivot, the pair's sync, the scroll bars, overlays and the navigator's frame), against the
//   same drag moving the scroll bars of the QScrollArea peer, as a toolkit user's hand tool would.

#include "bench/ViewScenes.h"
#include "view/ImageWindowLayout.h"
#include "view/Navigator.h"

#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScrollBar>

namespace {

using namespace vfview;

constexpr int kMoves = 100000;
constexpr int kSteps = 20;

double moveMilliseconds(QWidget& target)
{
    QElapsedTimer clock;
    clock.start();
    for (int i = 0; i < kMoves; ++i) {
        QMouseEvent e(QEvent::MouseMove, QPointF(i % 50, 10), QPointF(i % 50, 10), Qt::NoButton, Qt::NoButton,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(&target, &e);
    }
    return double(clock.nsecsElapsed()) / 1e6;
}

void FilterMoves(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    QWidget unrelated;
    unrelated.setMouseTracking(true);
    unrelated.resize(100, 100);
    unrelated.show();
    WindowScene scene(2);
    DataView::Navigator navigator;
    scene.show();
    navigator.show();
    scene.window->SetNavigator(&navigator);
    double with = 0, without = 0;
    for (auto _ : state) {
        with += moveMilliseconds(unrelated);
        qApp->removeEventFilter(scene.window.get());
        qApp->removeEventFilter(&navigator);
        without += moveMilliseconds(unrelated);
        qApp->installEventFilter(scene.window.get());
        qApp->installEventFilter(&navigator);
    }
    scene.window->SetNavigator(nullptr);
    state.counters["with_ms"] = with / double(state.iterations());
    state.counters["without_ms"] = without / double(state.iterations());
    state.counters["ratio"] = with / without;
}

void WindowHandDrag(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    WindowScene scene(2);
    DataView::Navigator navigator;
    scene.show();
    navigator.show();
    scene.window->SetNavigator(&navigator);
    scene.window->SetImagePivotZoom(DPoint(kSide / 2.0, kSide / 2.0), 1.0);
    scene.settle();
    GPU::GPUWidget* gpu = scene.window->GetGPUWidget();
    auto mouse = [&](QEvent::Type type, QPoint at, Qt::MouseButton button, Qt::MouseButtons buttons) {
        QMouseEvent e(type, QPointF(at), QPointF(at), QPointF(gpu->mapToGlobal(at)), button, buttons,
                      Qt::NoModifier);
        QCoreApplication::sendEvent(gpu, &e);
    };
    const QPoint start(gpu->width() * 3 / 4, gpu->height() / 2);
    scene.window->SetPointerSource([&] { return gpu->mapToGlobal(start); });
    int direction = 1;
    for (auto _ : state) {
        QKeyEvent space(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(gpu, &space);
        mouse(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
        for (int i = 1; i <= kSteps; ++i) {
            mouse(QEvent::MouseMove, start + QPoint(direction * 4 * i, 0), Qt::NoButton, Qt::LeftButton);
            scene.settle();
        }
        mouse(QEvent::MouseButtonRelease, start + QPoint(direction * 4 * kSteps, 0), Qt::LeftButton,
              Qt::NoButton);
        QKeyEvent up(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
        QCoreApplication::sendEvent(gpu, &up);
        direction = -direction;
    }
    scene.window->SetNavigator(nullptr);
    state.counters["step_ms"] = benchmark::Counter(double(kSteps) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void PeerHandDrag(benchmark::State& state)
{
    if (skipWithoutDisplay(state))
        return;
    PeerScene scene;
    scene.show();
    QScrollBar* bar = scene.area.horizontalScrollBar();
    bar->setValue(kSide / 2);
    scene.draw();
    int direction = 1;
    for (auto _ : state) {
        const int origin = bar->value();
        for (int i = 1; i <= kSteps; ++i) {
            // A hand tool of a toolkit user: each move sets the bars from the press.
            bar->setValue(origin - direction * 4 * i);
            scene.draw();
        }
        direction = -direction;
    }
    state.counters["step_ms"] = benchmark::Counter(double(kSteps) * state.iterations(),
                                                   benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    application("bench_view_tools");
    document();
    benchmark::RegisterBenchmark("Filter_Moves", FilterMoves)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("Window_HandDrag20", WindowHandDrag)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("Peer_HandDrag20", PeerHandDrag)
        ->Unit(benchmark::kMillisecond)
        ->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    application().release();
    return 0;
}
