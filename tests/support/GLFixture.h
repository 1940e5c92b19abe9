#pragma once
// Test fixtures for the OpenGL display: a shown GPU widget (GLCanvas) whose context is current
// during the test, and the same with a 256 x 256 fast viewport attached to the widget. A test
// fails when there is no X display to draw on.

#include "display/FastViewport.h"
#include "support/GLCanvas.h"

#include <gtest/gtest.h>

#include <memory>

namespace vftest {

class GLCanvasTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!glApplication())
            FAIL() << noDisplayMessage();
        canvas = std::make_unique<GLCanvas>();
        ASSERT_TRUE(canvas->ready());
        ASSERT_TRUE(canvas->begin());
    }
    void TearDown() override
    {
        if (canvas)
            canvas->end();
    }

    std::unique_ptr<GLCanvas> canvas;
};

class GLViewportTest : public GLCanvasTest {
protected:
    void SetUp() override
    {
        GLCanvasTest::SetUp();
        if (HasFatalFailure())
            return;
        viewport = std::make_unique<Zenfa::GPU::FastViewport>();
        viewport->SetGeometry(Zenfa::IRect(0, 0, 256, 256));
        viewport->SetGPUWidget(&canvas->widget);
        viewport->show();
    }
    void TearDown() override
    {
        // The viewport releases its textures with the context current.
        if (canvas && canvas->widget.MakeCurrent()) {
            viewport.reset();
            canvas->end();
        }
        viewport.reset();
    }

    std::unique_ptr<Zenfa::GPU::FastViewport> viewport;
};

} // namespace vftest
