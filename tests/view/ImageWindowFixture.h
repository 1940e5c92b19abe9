#pragma once
// A shown image window under the X display whose drawing area has a chosen size, with images of
// the test pattern connected to its viewports.

#include "display/DrawItem.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "pixels/DataPyramid.h"
#include "support/EventWait.h"
#include "support/GLDisplay.h"
#include "support/GLFixture.h"
#include "view/ImageWindow.h"
#include "view/ImageWindowLayout.h"
#include "view/MultiViewport.h"

#include <QApplication>
#include <QImage>
#include <QOpenGLContext>
#include <QOpenGLFunctions_1_3>
#include <QPainter>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vftest {

// What a GPU widget's persistent drawable holds, top row first.
inline QImage readDrawing(Zenfa::GPU::GPUWidget& gpu)
{
    QImage image(gpu.size(), QImage::Format_ARGB32);
    if (!gpu.MakeCurrent())
        return QImage();
    auto* f = QOpenGLContext::currentContext()->versionFunctions<QOpenGLFunctions_1_3>();
    f->glPixelStorei(GL_PACK_ALIGNMENT, 4);
    for (int y = 0; y < image.height(); ++y)
        f->glReadPixels(0, image.height() - 1 - y, image.width(), 1, GL_BGRA, GL_UNSIGNED_INT_8_8_8_8_REV,
                        image.scanLine(y));
    gpu.DoneCurrent();
    // The drawable's alpha is the display's own; the screen shows the colours opaque.
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] |= 0xFF000000u;
    }
    return image;
}

// The widget as a user sees it: its grab with the drawings of its GPU widgets laid in.
inline QImage pictureOf(QWidget& widget, const std::vector<Zenfa::GPU::GPUWidget*>& drawings)
{
    QImage picture = widget.grab().toImage().convertToFormat(QImage::Format_ARGB32);
    QPainter painter(&picture);
    for (Zenfa::GPU::GPUWidget* gpu : drawings)
        painter.drawImage(gpu->mapTo(&widget, QPoint(0, 0)), readDrawing(*gpu));
    return picture;
}

// An opaque 8-bit RGB plane in the monitor's profile whose pixels colour(x, y) gives (0xRRGGBB).
template <class F> Zenfa::DataStorage::PixelPlane planeOf(Zenfa::ISize size, F colour)
{
    using namespace Zenfa::DataStorage;
    PixelPlane plane(RgbSet, TypeU8, size, cManagerCMM_Profile::instance()->GetProfile("*SCREEN0"));
    std::vector<std::uint8_t> pixels(std::size_t(size.width) * size.height * 3);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x) {
            const std::uint32_t v = colour(x, y);
            std::uint8_t* p = &pixels[(std::size_t(y) * size.width + x) * 3];
            p[0] = std::uint8_t(v >> 16);
            p[1] = std::uint8_t(v >> 8);
            p[2] = std::uint8_t(v);
        }
    tSetData(plane, Zenfa::IRect(0, 0, size.width, size.height), pixels.data(), unsigned(size.width * 3),
             PixelFormat(RgbSet, TypeU8));
    return plane;
}

class ImageWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!glApplication())
            FAIL() << noDisplayMessage();
        qRegisterMetaType<Zenfa::DPoint>("Zenfa::DPoint");
        qRegisterMetaType<Zenfa::ISize>("Zenfa::ISize");
        window = std::make_unique<Zenfa::DataView::ImageWindow>();
    }
    void TearDown() override
    {
        window.reset();
        pyramids.clear();
    }

    // Shows the window with a drawing area of w x h pixels (the GPU widget's size). The layout
    // places the children before the window is shown, so that it is mapped at its final size.
    void showWithArea(int w, int h)
    {
        const QSize trial(w + 40, h + 40);
        window->resize(trial);
        window->GetLayout()->setGeometry(QRect(QPoint(0, 0), trial));
        const QSize gpu = window->GetGPUWidget()->size();
        window->resize(trial.width() + w - gpu.width(), trial.height() + h - gpu.height());
        window->show();
        processEventsUntil(10000, [&] {
            return window->GetGPUWidget()->isVisible() && window->GetGPUWidget()->size() == QSize(w, h);
        });
        EXPECT_EQ(window->GetGPUWidget()->size(), QSize(w, h));
    }

    Zenfa::DataStorage::DataPyramid* showImage(Zenfa::GPU::FastViewport* v, Zenfa::ISize size)
    {
        pyramids.push_back(std::make_unique<Zenfa::DataStorage::DataPyramid>(patternPlane(size)));
        v->ConnectSource(pyramids.back().get(), nullptr, Zenfa::GPU::KindBaseImage, 1, nullptr, 1.0f);
        return pyramids.back().get();
    }

    // Shows the plane as the viewport's base image.
    Zenfa::DataStorage::DataPyramid* showPlane(Zenfa::GPU::FastViewport* v,
                                               Zenfa::DataStorage::PixelPlane plane)
    {
        pyramids.push_back(std::make_unique<Zenfa::DataStorage::DataPyramid>(std::move(plane)));
        v->ConnectSource(pyramids.back().get(), nullptr, Zenfa::GPU::KindBaseImage, 1, nullptr, 1.0f);
        return pyramids.back().get();
    }

    Zenfa::DataView::MultiViewport* pair() const { return window->GetMultiViewport(); }

    std::unique_ptr<Zenfa::DataView::ImageWindow> window;
    std::vector<std::unique_ptr<Zenfa::DataStorage::DataPyramid>> pyramids;
};

} // namespace vftest
