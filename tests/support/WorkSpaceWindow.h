#pragma once
// A workspace whose document shows in an image window on a GL canvas of 120 x 100, the master
// viewport 80 x 60 at (10, 10), at zoom 1 with the image's corner at the viewport's corner.

#include "display/FastViewport.h"
#include "document/UndoRedoTree.h"
#include "support/GLCanvas.h"
#include "support/GLDisplay.h"
#include "view/ImageWindow.h"
#include "workspace/WorkSpace.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

#include <memory>

namespace vftest {

struct WorkSpaceWindow {
    // Fails the test without an X display.
    void open(Zenfa::Document::UndoHistory& history, const char* name)
    {
        if (!glApplication())
            FAIL() << noDisplayMessage();
        canvas = std::make_unique<GLCanvas>(120, 100);
        ASSERT_TRUE(canvas->ready());
        // The render graph composites only with thumbnails on, as in the product window.
        ws = std::make_unique<Zenfa::Document::WorkSpace>(QThread::NormalPriority, true);
        window = std::make_unique<Zenfa::DataView::ImageWindow>();
        Zenfa::GPU::FastViewport* master = window->GetMasterViewport();
        master->SetGPUWidget(&canvas->widget);
        master->SetGeometry(Zenfa::IRect(10, 10, 90, 70));
        master->show();
        ws->SetDocument(history, name, true);
        ws->ImagePyramid(2);
        QCoreApplication::processEvents();
        ws->SetImageWindow(window.get());
        QCoreApplication::processEvents();
        master->SetImageZoom(Zenfa::DPoint(0, 0), Zenfa::DPoint(1, 1), false);
        master->SetImagePivot(Zenfa::DPoint(0, 0), false);
        master->UpdateView();
    }
    void close()
    {
        if (window && canvas && canvas->widget.MakeCurrent()) {
            ws->SetImageWindow(nullptr);
            window->GetMasterViewport()->SetGPUWidget(nullptr);
            canvas->end();
        }
        ws.reset();
        window.reset();
    }

    // The viewport point over the centre of an image pixel.
    Zenfa::IPoint over(Zenfa::IPoint pixel) const
    {
        const Zenfa::DPoint v =
            window->GetMasterViewport()->ImageToViewport(Zenfa::DPoint(pixel.x + 0.5, pixel.y + 0.5));
        return Zenfa::IPoint(int(v.x), int(v.y));
    }

    std::unique_ptr<GLCanvas> canvas;
    std::unique_ptr<Zenfa::Document::WorkSpace> ws;
    std::unique_ptr<Zenfa::DataView::ImageWindow> window;
};

} // namespace vftest
