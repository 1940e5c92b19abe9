// The product window shown on the X display (the xcb platform, Mesa's software renderer under
// xvfb-run in scripts/bench.sh), as the window tests build it: 100 resize steps, the window grown
// by 8 x 6 pixels a step to 1050 x 800 and shrunk back to 650 x 500. Each step waits until the
// display has answered every request the step made (the moves of the window's native children
// come back as reports) and the window has nothing left to lay out or draw. The figure is the
// process's processor time for the 100 steps (the "CPU" column; the display server's own work is
// outside it), with the paints the widgets got per step.
//
// The OpenGL views draw on the calling thread (LP_NUM_THREADS=0 unless set), as in the window
// tests: the driver's rendering threads would spread their share over processors that other
// programs may be holding, and the figure with it.

#include "application/ZenfaApplication.h"
#include "bench/BenchDisplay.h"
#include "bench/BenchMain.h"
#include "product/PluginUI.h"

#include <QDir>
#include <QElapsedTimer>
#include <QEvent>
#include <QFile>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kSteps = 100;
constexpr int kWidth = 650, kHeight = 500;

// Counts the paints of the window's widgets and the events that show the window is not done yet:
// a layout, a move or resize, an exposure, a paint or a pending update of it or inside it.
class WindowActivity : public QObject {
public:
    explicit WindowActivity(const QWidget& window) : m_window(window) { qApp->installEventFilter(this); }
    ~WindowActivity() override { qApp->removeEventFilter(this); }

    int busy = 0;
    std::int64_t paints = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Paint:
        case QEvent::UpdateRequest:
        case QEvent::LayoutRequest:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
            if (inside(watched)) {
                ++busy;
                if (event->type() == QEvent::Paint)
                    ++paints;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool inside(QObject* watched) const
    {
        const QWidget* widget = nullptr;
        if (watched->isWidgetType())
            widget = static_cast<const QWidget*>(watched);
        else if (auto* shown = qobject_cast<QWindow*>(watched); shown && shown->handle())
            widget = QWidget::find(shown->winId());
        return widget && (widget == &m_window || m_window.isAncestorOf(widget));
    }

    const QWidget& m_window;
};

// A display window of its own, never mapped: the display answers requests in order, so the
// report of its move comes after the reports and exposures of every request made before it.
class Probe : public QWindow {
public:
    Probe()
    {
        setGeometry(0, 0, 1, 1);
        create();
    }

    // Moves the probe and runs the event loop until the display reports the move (true), or 10
    // seconds have passed (false).
    bool roundTrip()
    {
        const QPoint to(x() == 0 ? 1 : 0, 0);
        reported = false;
        setPosition(to);
        QElapsedTimer clock;
        clock.start();
        while (!reported) {
            if (clock.elapsed() > 10000)
                return false;
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 100);
        }
        return true;
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() == QEvent::Move)
            reported = true;
        return QWindow::event(e);
    }

private:
    bool reported = false;
};

// Runs the event loop until the display has answered everything asked so far and a round brings
// the window nothing more to lay out, move or draw (true), or 10 seconds have passed (false).
bool settle(Probe& probe, WindowActivity& activity)
{
    QElapsedTimer clock;
    clock.start();
    for (;;) {
        if (!probe.roundTrip() || clock.elapsed() > 10000)
            return false;
        activity.busy = 0;
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents();
        if (activity.busy == 0)
            return true;
    }
}

// The program's settings and folders in a temporary folder: the default style at scale 1.0, no
// news from the network, as in the window tests.
bool privateWorld(const QTemporaryDir& home)
{
    const QByteArray root = QFile::encodeName(home.path());
    for (const char* name : {"LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"})
        ::unsetenv(name);
    ::setenv("HOME", root.constData(), 1);
    ::setenv("XDG_CONFIG_HOME", (root + "/config").constData(), 1);
    ::setenv("XDG_DATA_HOME", (root + "/data").constData(), 1);
    ::setenv("XDG_STATE_HOME", (root + "/state").constData(), 1);
    ::setenv("XDG_CACHE_HOME", (root + "/cache").constData(), 1);
    if (!QDir().mkpath(home.filePath(QStringLiteral("config/ZENFA"))))
        return false;
    QFile settings(home.filePath(QStringLiteral("config/ZENFA/Vestiform.conf")));
    return settings.open(QIODevice::WriteOnly) &&
           settings.write("[General]\nNoInternet=true\nUIScale=1.0\nLangNo=en\n") > 0;
}

// The steps' sizes: grown by 8 x 6 pixels a step for half of them, then shrunk back.
QSize stepSize(int step)
{
    const int t = step < kSteps / 2 ? step + 1 : kSteps - 1 - step;
    return QSize(kWidth + 8 * t, kHeight + 6 * t);
}

void WindowResizeSteps(benchmark::State& state)
{
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X display");
        return;
    }
    std::int16_t result = 0;
    PluginUI window(nullptr, &result);
    window.resize(kWidth, kHeight);
    Probe probe;
    WindowActivity activity(window);
    window.show();
    if (!settle(probe, activity)) {
        state.SkipWithError("the shown window does not settle");
        return;
    }
    int native = 0, widgets = 0;
    for (const QWidget* w : window.findChildren<QWidget*>()) {
        if (w->isWindow())
            continue;
        ++widgets;
        if (w->internalWinId())
            ++native;
    }
    std::int64_t steps = 0;
    activity.paints = 0;
    for (auto _ : state) {
        for (int step = 0; step < kSteps; ++step) {
            window.resize(stepSize(step));
            if (!settle(probe, activity)) {
                state.SkipWithError("a resize step does not settle");
                return;
            }
        }
        steps += kSteps;
    }
    state.counters["native_windows"] = native;
    state.counters["widgets"] = widgets;
    state.counters["paints_per_step"] = double(activity.paints) / double(steps);
}

BENCHMARK(WindowResizeSteps)
    ->Unit(benchmark::kMillisecond)
    ->MeasureProcessCPUTime()
    ->Iterations(1)
    ->Repetitions(5);

} // namespace

int main(int argc, char** argv)
{
    ::setenv("LP_NUM_THREADS", "0", 0);
    vfbench::chooseDisplayPlatform();
    QTemporaryDir home;
    if (!home.isValid() || !privateWorld(home)) {
        std::fputs("cannot set up the window's settings in a temporary folder\n", stderr);
        return 1;
    }
    // The application lives until the process ends, as in the window tests: its display
    // connection stays open for the driver.
    new ZenfaApplication;
    return vfbench::runBenchmarks(argc, argv);
}
