#pragma once
// The tool that moves the rulers' origin. The ruler corner starts it as the window's temporary
// tool for one drag: it draws a cross-hair through the pointer, shows the pointer's position in
// the rulers' units beside it, and on release inside the viewport makes the image pixel under the
// pointer the new origin. Control holds the point to multiples of 10 image pixels; without Alt it
// snaps to the overlays' targets.

#include "display/Decoration.h"
#include "view/AbstractTool.h"

namespace Zenfa::DataView {

class ViewOverlays;

class SetOriginTool : public AbstractTool {
public:
    explicit SetOriginTool(ViewOverlays* overlays);
    ~SetOriginTool() override;

    // Canvas, grid, selection bounds, guidelines and the centre lines of rectangles.
    std::uint32_t GetSnapMask() const override { return 143; }
    void Activate(ImageWindow* window) override;
    void Deactivate() override;
    std::uint32_t GetViewportMask() override { return 3; }
    // The cursor stays as the corner set it.
    void UpdateCursor(int) override {}
    void MousePress(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                    Qt::MouseButton button, bool* accepted, std::int64_t time, PenState* pen) override;
    void MouseRelease(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool* accepted, std::int64_t time, PenState* pen) override;
    void MouseMove(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool* accepted,
                   std::int64_t time, PenState* pen) override;
    void MouseWheel(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                    int orientation, bool* accepted, std::int64_t time) override;
    void KeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                  std::int64_t time) override;
    void KeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                    std::int64_t time) override;

    GPU::Decoration& CrossHair() { return crossHair; }
    int ConnectedViewport() const { return connectedViewport; }
    bool IsDragging() const { return dragging; }

private:
    void followActiveViewport();
    // The event position and the image point it stands for, after Control's rounding or snapping.
    void targetPoint(const IPoint& pos, Qt::KeyboardModifiers modifiers, DPoint& p, DPoint& i);
    void key(int key, bool press, Qt::KeyboardModifiers modifiers, bool* accepted, std::int64_t time);

    GPU::Decoration crossHair;
    int connectedViewport = 2;
    ViewOverlays* overlays;
    IPoint lastPos;
    bool dragging = false;
};

} // namespace Zenfa::DataView
