#pragma once
// The workspace's passive tool: a second tool object the image window tells about the view and
// the keys, but never about the pointer. The workspace's own classes implement it.

#include "frame/Rect.h"

#include <Qt>

#include <cstdint>

namespace Zenfa::DataView {

class ImageWindow;
class Navigator;

class PassiveTool {
public:
    virtual ~PassiveTool();

    virtual void Activate(ImageWindow*) {}
    virtual void Deactivate() {}
    virtual void AttachNavigator(Navigator*) {}
    virtual void DetachNavigator() {}
    virtual void UpdateCursor(int) {}
    virtual void SplitModeChanged(int) {}
    virtual void TabChanged(int) {}
    virtual void ViewChanged() {}
    virtual void ImageZoomed(double) {}
    virtual void ViewportMoved(DPoint&) {}
    virtual void ViewportSized(ISize&) {}
    virtual void NavigatorSized(ISize&) {}
    virtual void KeyPress(int, Qt::KeyboardModifiers, bool, bool*, std::int64_t) {}
    virtual void KeyRelease(int, Qt::KeyboardModifiers, bool, bool*, std::int64_t) {}
};

} // namespace Zenfa::DataView
