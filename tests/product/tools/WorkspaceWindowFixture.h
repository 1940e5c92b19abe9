#pragma once
// A shown image window over a workspace that renders like the product window's (thumbnails on),
// with the product's holder of the working images, for the tools that edit or sample the
// document.

#include "document/Layer.h"
#include "pixels/PixelPlane.h"
#include "view/ImageWindowFixture.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <memory>

namespace vftest {

class WorkspaceWindowTest : public ImageWindowTest {
protected:
    // The render graph composites only with thumbnails on, as in the product window; the shape
    // tools' tests need neither it nor the larger area.
    explicit WorkspaceWindowTest(QSize area = QSize(320, 240), bool thumbnails = true)
        : area(area), thumbnails(thumbnails)
    {
    }
    void SetUp() override
    {
        ImageWindowTest::SetUp();
        if (HasFatalFailure())
            return;
        showWithArea(area.width(), area.height());
        ws = std::make_unique<Zenfa::Document::WorkSpace>(QThread::NormalPriority, thumbnails);
        utils = std::make_unique<Zenfa::DataUtils>(ws.get());
    }
    void TearDown() override
    {
        if (window)
            window->SetTool(nullptr);
        dropTool();
        if (ws)
            ws->SetImageWindow(nullptr);
        utils.reset();
        ws.reset();
        ImageWindowTest::TearDown();
    }
    // The derived fixture's tool goes before the workspace does.
    virtual void dropTool() {}

    // The plane becomes the document, shown at zoom 1 around its centre.
    void openDocument(Zenfa::DataStorage::PixelPlane::shared_ptr_t plane)
    {
        const Zenfa::ISize size = plane->size();
        Zenfa::Document::UndoHistory history;
        Zenfa::Document::WorkSpace::NewDocument(history, Zenfa::Document::Layer::RasterKind, plane, QImage(),
                                                72);
        ws->SetDocument(history, "title", true);
        ws->ImagePyramid(2);
        QCoreApplication::processEvents();
        ws->SetImageWindow(window.get());
        QCoreApplication::processEvents();
        ASSERT_EQ(window->GetMasterViewport()->GetBaseImageSize(), size);
        window->SetImagePivotZoom(Zenfa::DPoint(size.width / 2.0, size.height / 2.0), 1.0, false);
        QCoreApplication::processEvents();
    }

    std::unique_ptr<Zenfa::Document::WorkSpace> ws;
    std::unique_ptr<Zenfa::DataUtils> utils;

private:
    QSize area;
    bool thumbnails;
};

} // namespace vftest
