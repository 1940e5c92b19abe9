// Frames of a 1920 x 1080 fast viewport showing a 1920 x 1080 image (135 texture tiles) on the X
// display's OpenGL (Mesa llvmpipe under Xvfb in scripts/bench.sh), in the same run as its peers:
// - FullRepaint: a forced frame, tiles already uploaded: clear, then every tile drawn;
// - QPainterDrawImage: QPainter::drawImage of the same image into a QOpenGLWidget of that size,
//   what a toolkit user would write (the toolkit caches the image's texture between calls);
// - TexturedQuad: one textured quad of the same size in the same context, the roof;
// - OneTileEdit: one 64 x 64 edit of the pyramid, its Updated signal, and the next frame, which
//   converts and uploads the changed texture tile and redraws only its damage;
// - FirstShow: from a connected source without textures to a fully drawn view, frame after frame
//   with the real per-frame upload budget.
// Every measured step ends with glFinish, so the software renderer's work is inside the time.

#include "bench/BenchDisplay.h"
#include "colour/ProfileRegistry.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "display/Texture.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_3>
#include <QOpenGLWidget>
#include <QPainter>
#include <QThread>

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::GPU;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kWidth = 1920;
constexpr int kHeight = 1080;

struct App : vfbench::GLApp {
    std::unique_ptr<QOpenGLWidget> qtWidget;
};

using vfbench::gl;
using vfbench::waitFor;

App& app()
{
    static App a = [] {
        App r;
        static_cast<vfbench::GLApp&>(r) = vfbench::startGLApp("bench_display_frame", kWidth, kHeight);
        return r;
    }();
    return a;
}

QImage noise()
{
    static QImage image = [] {
        QImage img(kWidth, kHeight, QImage::Format_ARGB32);
        std::mt19937 rng(7);
        for (int y = 0; y < kHeight; ++y) {
            auto* row = reinterpret_cast<QRgb*>(img.scanLine(y));
            for (int x = 0; x < kWidth; ++x)
                row[x] = QRgb(rng()) | 0xFF000000u;
        }
        return img;
    }();
    return image;
}

std::unique_ptr<DataPyramid> makePyramid()
{
    const PixelFormat layout(RgbAlphaSet, TypeU8);
    PixelPlane plane(layout, ISize(kWidth, kHeight), cManagerCMM_Profile::instance()->GetProfile("*SCREEN0"));
    std::vector<std::uint8_t> bytes(std::size_t(kWidth) * kHeight * 4);
    std::mt19937 rng(7);
    for (std::size_t i = 0; i < bytes.size(); ++i)
        bytes[i] = (i & 3) == 3 ? 255 : std::uint8_t(rng());
    tSetData(plane, IRect(0, 0, kWidth, kHeight), bytes.data(), unsigned(kWidth * 4), layout);
    auto p = std::make_unique<DataPyramid>(plane);
    p->flushUpdated();
    return p;
}

// A viewport over the whole widget with the image connected as its base.
struct Scene {
    std::unique_ptr<DataPyramid> pyramid = makePyramid();
    std::unique_ptr<FastViewport> viewport = std::make_unique<FastViewport>();
    GPUWidget* widget = app().widget.get();

    Scene()
    {
        viewport->SetGeometry(IRect(0, 0, kWidth, kHeight));
        viewport->SetGPUWidget(widget);
        viewport->show();
        viewport->ConnectSource(pyramid.get(), nullptr, KindBaseImage, 1, nullptr, 1.0f);
    }
    ~Scene()
    {
        if (widget->MakeCurrent()) {
            viewport->DisconnectSource(pyramid.get());
            viewport.reset();
            widget->DoneCurrent();
        }
    }
    // One frame; returns whether anything was drawn.
    bool frame(bool force)
    {
        int paints = 0, present = 0;
        viewport->TestPaint(force, &paints, &present);
        if (paints)
            viewport->Paint();
        gl()->glFinish();
        return paints != 0;
    }
    int settle()
    {
        int frames = 0;
        do {
            frame(false);
            ++frames;
        } while (viewport->RepaintRequests() != 0 && frames < 1000);
        return frames;
    }
};

void FullRepaint(benchmark::State& state)
{
    if (!app().gl || !app().widget->MakeCurrent()) {
        state.SkipWithError("no X display with OpenGL");
        return;
    }
    {
        Scene scene;
        scene.settle();
        for (auto _ : state)
            scene.frame(true);
    }
    app().widget->DoneCurrent();
}

void OneTileEdit(benchmark::State& state)
{
    if (!app().gl || !app().widget->MakeCurrent()) {
        state.SkipWithError("no X display with OpenGL");
        return;
    }
    {
        Scene scene;
        scene.settle();
        const PixelFormat layout(RgbAlphaSet, TypeU8);
        std::uint8_t value = 0;
        RectList tile;
        tile.unite(IRect(640, 384, 704, 448));
        for (auto _ : state) {
            state.PauseTiming();
            const std::uint8_t pixel[4] = {value, std::uint8_t(255 - value), value, 255};
            ++value;
            scene.pyramid->fill(tile, pixel, layout);
            state.ResumeTiming();
            scene.pyramid->flushUpdated();
            scene.frame(false);
        }
    }
    app().widget->DoneCurrent();
}

void FirstShow(benchmark::State& state)
{
    if (!app().gl || !app().widget->MakeCurrent()) {
        state.SkipWithError("no X display with OpenGL");
        return;
    }
    {
        Scene scene;
        std::int64_t frames = 0;
        for (auto _ : state) {
            state.PauseTiming();
            QMetaObject::invokeMethod(scene.viewport.get(), "OnCleanupGPU", Q_ARG(bool, false));
            scene.viewport->SetFullRepaint(true);
            state.ResumeTiming();
            frames += scene.settle();
        }
        state.counters["frames"] = benchmark::Counter(double(frames), benchmark::Counter::kAvgIterations);
    }
    app().widget->DoneCurrent();
}

void TexturedQuad(benchmark::State& state)
{
    if (!app().gl || !app().widget->MakeCurrent()) {
        state.SkipWithError("no X display with OpenGL");
        return;
    }
    QOpenGLFunctions_1_3* f = gl();
    GLuint name = 0;
    f->glGenTextures(1, &name);
    f->glBindTexture(GL_TEXTURE_2D, name);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    f->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    const QImage image = noise();
    f->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, kWidth, kHeight, 0, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                    image.constBits());
    f->glViewport(0, 0, kWidth, kHeight);
    f->glMatrixMode(GL_PROJECTION);
    f->glLoadIdentity();
    f->glOrtho(0, kWidth, kHeight, 0, 0, 1);
    f->glMatrixMode(GL_MODELVIEW);
    f->glLoadIdentity();
    for (auto _ : state) {
        f->glClear(GL_COLOR_BUFFER_BIT);
        f->glEnable(GL_TEXTURE_2D);
        f->glBindTexture(GL_TEXTURE_2D, name);
        f->glBegin(GL_TRIANGLE_STRIP);
        f->glTexCoord2f(0, 0);
        f->glVertex2f(0, 0);
        f->glTexCoord2f(1, 0);
        f->glVertex2f(kWidth, 0);
        f->glTexCoord2f(0, 1);
        f->glVertex2f(0, kHeight);
        f->glTexCoord2f(1, 1);
        f->glVertex2f(kWidth, kHeight);
        f->glEnd();
        f->glDisable(GL_TEXTURE_2D);
        f->glFinish();
    }
    f->glDeleteTextures(1, &name);
    app().widget->DoneCurrent();
}

void QPainterDrawImage(benchmark::State& state)
{
    App& a = app();
    if (!a.gl) {
        state.SkipWithError("no X display with OpenGL");
        return;
    }
    if (!a.qtWidget) {
        a.qtWidget = std::make_unique<QOpenGLWidget>();
        a.qtWidget->resize(kWidth, kHeight);
        a.qtWidget->show();
        waitFor([&] { return a.qtWidget->isValid(); });
    }
    if (!a.qtWidget->isValid()) {
        state.SkipWithError("QOpenGLWidget without a context");
        return;
    }
    const QImage image = noise();
    a.qtWidget->makeCurrent();
    for (auto _ : state) {
        QPainter painter(a.qtWidget.get());
        painter.drawImage(0, 0, image);
        painter.end();
        gl()->glFinish();
    }
    a.qtWidget->doneCurrent();
}

} // namespace

int main(int argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    app();
    for (auto [name, fn] :
         {std::pair<const char*, void (*)(benchmark::State&)>{"FullRepaint_1920x1080", FullRepaint},
          {"QPainterDrawImage_1920x1080", QPainterDrawImage},
          {"TexturedQuad_1920x1080", TexturedQuad},
          {"OneTileEdit_1920x1080", OneTileEdit},
          {"FirstShow_1920x1080", FirstShow}})
        benchmark::RegisterBenchmark(name, fn)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RunSpecifiedBenchmarks();
    app().qtWidget.reset();
    app().widget.reset();
    app().app.release();
    return 0;
}
