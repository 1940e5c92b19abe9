#pragma once
// The interface of every tool that works on the image view. The image window turns the view's
// toolkit events into these calls: positions arrive in pixels of the active viewport, buttons and
// modifiers already corrected after a temporary-tool episode. A tool may also derive from QObject
// (as its first base) and declare the interface, so that the workspace can qobject_cast to it.
// The window never owns a tool: its creator takes it out of the window before destroying it.

#include "frame/Rect.h"
#include "geometry/MapBoundingRect.h"

#include <QObject>
#include <Qt>

#include <cstdint>

namespace Zenfa::GPU {
class FastViewport;
}

namespace Zenfa::DataView {

class ImageWindow;
class Navigator;
class ViewOverlays;

// The tablet record handed to the pointer operations; null when no tablet is in proximity.
struct PenState {
    std::int32_t z = 0;
    float pressure = 0.0f;
    float tangentialPressure = 0.0f;
    std::int32_t xTilt = 0;
    std::int32_t yTilt = 0;
    float rotation = 0.0f;
    std::int32_t device = 0;
    std::int32_t pointerType = 0;
};

// The snapping state of a tool and the calls that snap its points through the window's overlays.
class SnappingBase {
public:
    virtual ~SnappingBase();

    void ResetSnap();
    void HideSnapFeedback();
    // Nudges the offset of the one snapped axis by delta / 120, within [-5, 5].
    void AdjustSnapOffset(int delta);
    // The correction to add to p (or to the rectangle): the overlays' snap offset minus the
    // stored offsets of the axes that snapped; (0, 0) without a window.
    DPoint SnapPoint(const DPoint& p);
    DPoint SnapRect(const DRect& r);

    std::int32_t SnappedX() const { return snapped[0]; }
    std::int32_t SnappedY() const { return snapped[1]; }
    DPoint SnapOffset() const { return DPoint(snapOffset[0], snapOffset[1]); }
    // For tests and derived tools that restore a snap state.
    void SetSnapState(std::int32_t x, std::int32_t y, const DPoint& offset);

    virtual std::uint32_t GetSnapMask() const { return 15; }

protected:
    ImageWindow* snapWindow = nullptr;

private:
    std::uint32_t effectiveMask(const ViewOverlays& overlays) const;
    DPoint correction(const DPoint& offset);

    std::int32_t snapped[2] = {0, 0};
    double snapOffset[2] = {0.0, 0.0};
};

class AbstractTool : public SnappingBase {
public:
    ~AbstractTool() override;

    virtual bool HasSnapTargets();
    virtual void Activate(ImageWindow* window);
    virtual void Deactivate();
    virtual void AttachNavigator(Navigator* navigator) { nav = navigator; }
    virtual void DetachNavigator() { nav = nullptr; }
    // Bit 1 << index for each viewport the tool works in: 0 master, 1 slave, 2 none.
    virtual std::uint32_t GetViewportMask() { return 1; }
    virtual bool CanPanWhileDragging() { return false; }
    // 0 enabled again, 1 pointer handed back, 2 pointer lost (restore the saved cursor).
    virtual void UpdateCursor(int code) = 0;
    virtual void SplitModeChanged(int) {}
    virtual void TabChanged(int index);
    virtual void ViewChanged() {}
    virtual void ImageZoomed(double) {}
    virtual void ViewportMoved(DPoint&) {}
    virtual void ViewportSized(ISize&) {}
    virtual void NavigatorSized(ISize&) {}
    virtual void MouseEnter(IPoint&) { UpdateCursor(0); }
    virtual void MouseLeave(IPoint&) { UpdateCursor(2); }
    virtual void MousePress(IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool*,
                            std::int64_t, PenState*)
    {
    }
    virtual void MouseRelease(IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool*,
                              std::int64_t, PenState*)
    {
    }
    virtual void MouseDoubleClick(IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton, bool*,
                                  std::int64_t, PenState*)
    {
    }
    virtual void MouseMove(IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, bool*, std::int64_t, PenState*)
    {
    }
    // orientation: 1 horizontal, 2 vertical.
    virtual void MouseWheel(IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, int, int, bool*, std::int64_t)
    {
    }
    virtual void KeyPress(int, Qt::KeyboardModifiers, bool, bool*, std::int64_t) {}
    virtual void KeyRelease(int, Qt::KeyboardModifiers, bool, bool*, std::int64_t) {}

    GPU::FastViewport* GetMasterViewport() const;
    GPU::FastViewport* GetActiveViewport() const;
    bool OwnsPointer() const;
    ImageWindow* GetWindow() const { return window; }
    Navigator* GetNavigator() const { return nav; }

private:
    Navigator* nav = nullptr;
    ImageWindow* window = nullptr;
};

} // namespace Zenfa::DataView

Q_DECLARE_INTERFACE(Zenfa::DataView::AbstractTool, "DataView::AbstractTool")
