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

constexpr int kSide = 10000;
constexpr int kWidth = 1600;
constexpr int kHeight = 1000;

std::unique_ptr<QApplication>& application()
{
    static std::unique_ptr<QApplication> app = [] {
        vfbench::chooseDisplayPlatform();
        return vfbench::makeApplication("bench_view_window");
    }();
    return app;
}

bool hasDisplay()
{
    return qgetenv("QT_QPA_PLATFORM") == "xcb";
}

// 0x00RRGGBB of the document at (x, y): smooth ramps, so that every zoom shows structure.
std::uint32_t documentPixel(int x, int y)
{
    return (std::uint32_t(x / 40 & 255) << 16) | (std::uint32_t(y / 40 & 255) << 8) |
           std::uint32_t((x + y) / 80 & 255);
}

std::unique_ptr<DataPyramid> makeDocument()
{
    const PixelFormat layout(RgbSet, TypeU8);
    PixelPlane plane(layout, ISize(kSide, kSide), cManagerCMM_Profile::instance()->GetProfile("*SCREEN0"));
    std::vector<std::uint8_t> row(std::size_t(kSide) * 3);
    for (int y = 0; y < kSide; ++y) {
        for (int x = 0; x < kSide; ++x) {
            const std::uint32_t v = documentPixel(x, y);
            row[std::size_t(x) * 3] = std::uint8_t(v >> 16);
            row[std::size_t(x) * 3 + 1] = std::uint8_t(v >> 8);
            row[std::size_t(x) * 3 + 2] = std::uint8_t(v);
        }
        tSetData(plane, IRect(0, y, kSide, y + 1), row.data(), unsigned(kSide * 3), layout);
    }
    auto p = std::make_unique<DataPyramid>(plane);
    p->flushUpdated();
    return p;
}

DataPyramid& document()
{
    static std::unique_ptr<DataPyramid> p = makeDocument();
    return *p;
}

const QImage& peerImage()
{
    static QImage image = [] {
        QImage img(kSide, kSide, QImage::Format_RGB32);
        for (int y = 0; y < kSide; ++y) {
            auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < kSide; ++x)
                line[x] = documentPixel(x, y) | 0xFF000000u;
        }
        return img;
    }();
    return image;
}

double residentMiB()
{
    std::ifstream statm("/proc/self/statm");
    long pages = 0, resident = 0;
    statm >> pages >> resident;
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// The window with the document in the given split mode, and its frames drawn on demand.
struct WindowScene {
    std::unique_ptr<DataView::ImageWindow> window = std::make_unique<DataView::ImageWindow>();
    int mode;

    explicit WindowScene(int splitMode) : mode(splitMode)
    {
        window->resize(kWidth, kHeight);
        window->GetMasterViewport()->ConnectSource(&document(), nullptr, GPU::KindBaseImage, 1, nullptr,
                                                   1.0f);
    }
    ~WindowScene()
    {
        GPU::GPUWidget* gpu = window->GetGPUWidget();
        if (gpu->MakeCurrent()) {
            for (int i = 0; i < 2; ++i)
                if (GPU::FastViewport* v = window->GetViewport(i))
                    v->DisconnectSource(&document());
            window.reset();
        }
    }
    void show()
    {
        window->show();
        if (mode != 0) {
            window->SetSplitMode(mode, 0);
            window->GetSlaveViewport()->ConnectSource(&document(), nullptr, GPU::KindBaseImage, 1, nullptr,
                                                      1.0f);
        }
        vfbench::waitFor([&] { return window->GetGPUWidget()->HasContext(); });
    }
    int pending() const
    {
        int n = 0;
        for (int i = 0; i < 2; ++i)
            if (GPU::FastViewport* v = window->GetViewport(i))
                n += v->IsShown() ? v->RepaintRequests() : 0;
        return n;
    }
    void frame()
    {
        GPU::GPUWidget* gpu = window->GetGPUWidget();
        QEvent request(QEvent::UpdateRequest);
        QCoreApplication::sendEvent(gpu, &request);
        if (gpu->MakeCurrent()) {
            vfbench::gl()->glFinish();
            gpu->DoneCurrent();
        }
    }
    // Frames until nothing is left to draw; returns how many.
    int settle()
    {
        int frames = 0;
        do {
            QCoreApplication::processEvents();
            frame();
            ++frames;
        } while (pending() != 0 && frames < 2000);
        return frames;
    }
};

// The peer's canvas: the visible part of the image, scaled for the zoom.
class Canvas : public QWidget {
public:
    double zoom = 1.0;
    void setZoom(double z)
    {
        zoom = z;
        resize(int(kSide * z), int(kSide * z));
    }

protected:
    void paintEvent(QPaintEvent* event) override
    {
        QPainter painter(this);
        const QRect exposed = event->rect();
        const QRectF source(exposed.x() / zoom, exposed.y() / zoom, exposed.width() / zoom,
                            exposed.height() / zoom);
        painter.drawImage(QRectF(exposed), peerImage(), source);
    }
};

struct PeerScene {
    QScrollArea area;
    Canvas* canvas = new Canvas;
    PeerScene()
    {
        area.resize(kWidth, kHeight);
        canvas->setZoom(1.0);
        area.setWidget(canvas);
    }
    void show()
    {
        area.show();
        vfbench::waitFor([&] { return area.windowHandle() && area.windowHandle()->isExposed(); });
    }
    void draw() { area.viewport()->repaint(); }
};

bool skipWithoutDisplay(benchmark::State& state)
{
    if (hasDisplay())
        return false;
    state.SkipWithError("no X display with OpenGL");
    return true;
}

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
    application();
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
