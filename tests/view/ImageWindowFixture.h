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

    Zenfa::DataView::MultiViewport* pair() const { return window->GetMultiViewport(); }

    std::unique_ptr<Zenfa::DataView::ImageWindow> window;
    std::vector<std::unique_ptr<Zenfa::DataStorage::DataPyramid>> pyramids;
};

} // namespace vftest
