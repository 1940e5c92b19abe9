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
#include "view/MultiViewport.h"

#include <QApplication>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace vftest {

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

    // Shows the window with a drawing area of w x h pixels (the GPU widget's size).
    void showWithArea(int w, int h)
    {
        window->resize(w + 40, h + 40);
        window->show();
        processEventsUntil(5000, [&] { return window->GetGPUWidget()->isVisible(); });
        const QSize gpu = window->GetGPUWidget()->size();
        window->resize(window->width() + w - gpu.width(), window->height() + h - gpu.height());
        processEventsUntil(5000, [&] { return window->GetGPUWidget()->size() == QSize(w, h); });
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
