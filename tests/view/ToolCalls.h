#pragma once
// A tool's pointer and key calls as the image window makes them for a left-button gesture, for
// the tests that drive a view tool directly. Each returns whether the tool accepted.

#include "view/AbstractTool.h"

namespace vftest {

inline bool toolPress(Zenfa::DataView::AbstractTool& tool, Zenfa::IPoint p,
                      Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    bool accepted = false;
    tool.MousePress(p, Qt::LeftButton, modifiers, Qt::LeftButton, &accepted, 0, nullptr);
    return accepted;
}

inline bool toolMove(Zenfa::DataView::AbstractTool& tool, Zenfa::IPoint p)
{
    bool accepted = false;
    tool.MouseMove(p, Qt::LeftButton, Qt::NoModifier, &accepted, 0, nullptr);
    return accepted;
}

inline bool toolRelease(Zenfa::DataView::AbstractTool& tool, Zenfa::IPoint p)
{
    bool accepted = false;
    tool.MouseRelease(p, Qt::NoButton, Qt::NoModifier, Qt::LeftButton, &accepted, 0, nullptr);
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

} // namespace vftest
