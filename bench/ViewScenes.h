#pragma once
// The image window's benchmark scenes: a 10000 x 10000 RGB document shown in a 1600 x 1000 image
// window on the X display's OpenGL, and its peer, a QScrollArea whose canvas paints the same
// pixels from a QImage scaled for the zoom, what a toolkit user would write.

#include "bench/BenchDisplay.h"
#include "colour/ProfileRegistry.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "view/ImageWindow.h"
#include "view/MultiViewport.h"

#include <QApplication>
#include <QImage>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollArea>
#include <QWindow>

#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <vector>

#include <unistd.h>

namespace vfview {

using namespace Zenfa;
using namespace Zenfa::DataStorage;

inline constexpr int kSide = 10000;
inline constexpr int kWidth = 1600;
inline constexpr int kHeight = 1000;

// The application of the program, made on the first call with the program's name.
inline std::unique_ptr<QApplication>& application(const char* name = "bench_view")
{
    static std::unique_ptr<QApplication> app = [name] {
        vfbench::chooseDisplayPlatform();
        return vfbench::makeApplication(name);
    }();
    return app;
}

inline bool hasDisplay()
{
    return qgetenv("QT_QPA_PLATFORM") == "xcb";
}

// 0x00RRGGBB of the document at (x, y): smooth ramps, so that every zoom shows structure.
inline std::uint32_t documentPixel(int x, int y)
{
    return (std::uint32_t(x / 40 & 255) << 16) | (std::uint32_t(y / 40 & 255) << 8) |
           std::uint32_t((x + y) / 80 & 255);
}

inline std::unique_ptr<DataPyramid> makeDocument()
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

inline DataPyramid& document()
{
    static std::unique_ptr<DataPyramid> p = makeDocument();
    return *p;
}

inline const QImage& peerImage()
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

inline double residentMiB()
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

inline bool skipWithoutDisplay(benchmark::State& state)
{
    if (hasDisplay())
        return false;
    state.SkipWithError("no X display with OpenGL");
    return true;
}

} // namespace vfview
