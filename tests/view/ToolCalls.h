#pragma once
// A tool's pointer and key calls as the image window makes them for a left-button gesture, for
// the tests that drive a view tool directly (each returns whether the tool accepted), and the
// shown window such a test drives it in.

#include "view/AbstractTool.h"
#include "view/ImageWindowFixture.h"

#include <memory>

namespace vftest {

inline bool toolPress(Zenfa::DataView::AbstractTool& tool, Zenfa::IPoint p,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    bool accepted = false;
    tool.MousePress(p, Qt::LeftButton, modifiers, Qt::LeftButton, &accepted, 0, nullptr);
    return accepted;
}

inline bool toolMove(Zenfa::DataView::AbstractTool& tool, Zenfa::IPoint p,
                     Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    bool accepted = false;
    tool.MouseMove(p, Qt::LeftButton, modifiers, &accepted, 0, nullptr);
    return accepted;
}

inline bool toolRelease(Zenfa::DataView::AbstractTool& tool, Zenfa::IPoint p,
                        Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    bool accepted = false;
    tool.MouseRelease(p, Qt::NoButton, modifiers, Qt::LeftButton, &accepted, 0, nullptr);
    return accepted;
}

inline bool toolKey(Zenfa::DataView::AbstractTool& tool, bool down, int key,
                    Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    bool accepted = false;
    if (down)
        tool.KeyPress(key, modifiers, false, &accepted, 0);
    else
        tool.KeyRelease(key, modifiers, false, &accepted, 0);
    return accepted;
}

// A 400 x 300 drawing area with the tool as the window's tool.
template <class Tool> class ToolWindowTest : public ImageWindowTest {
protected:
    void TearDown() override
    {
        if (window)
            window->SetTool(nullptr);
        ImageWindowTest::TearDown();
        tool.reset();
    }

    // Shows an image of the size around its centre at the zoom, then sets the tool.
    void showWithTool(Zenfa::ISize image, double zoom)
    {
        showWithArea(400, 300);
        showImage(window->GetMasterViewport(), image);
        window->SetImagePivotZoom(Zenfa::DPoint(image.width / 2.0, image.height / 2.0), zoom, true);
        settle();
        tool = std::make_unique<Tool>();
        window->SetTool(tool.get());
    }
    void settle()
    {
        processEventsUntil(5000, [&] { return window->DeferredUpdateTimer() == 0; });
    }

    bool press(Zenfa::IPoint p) { return toolPress(*tool, p); }
    bool moveTo(Zenfa::IPoint p) { return toolMove(*tool, p); }
    bool release(Zenfa::IPoint p) { return toolRelease(*tool, p); }
    bool key(bool down, int code) { return toolKey(*tool, down, code); }

    std::unique_ptr<Tool> tool;
};

} // namespace vftest
