#pragma once
// The hand: a left-button drag pans the image through the window. While Control (Alt) is held
// and no drag runs it becomes a one-step zoom-in (zoom-out) tool around the clicked point. The
// image window keeps one as its temporary hand for the space bar.

#include "view/AbstractTool.h"

#include <QCursor>

namespace Zenfa::DataView {

class MoveTool : public AbstractTool {
public:
    MoveTool();
    ~MoveTool() override;

    void Activate(ImageWindow* window) override;
    void Deactivate() override;
    std::uint32_t GetViewportMask() override { return 3; }
    void UpdateCursor(int reason) override;
    void ImageZoomed(double zoom) override;
    void MousePress(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                    Qt::MouseButton button, bool* accepted, std::int64_t time, PenState* pen) override;
    void MouseRelease(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool* accepted, std::int64_t time, PenState* pen) override;
    void MouseDoubleClick(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                          Qt::MouseButton button, bool* accepted, std::int64_t time, PenState* pen) override;
    void MouseMove(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool* accepted,
                   std::int64_t time, PenState* pen) override;
    void MouseWheel(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                    int orientation, bool* accepted, std::int64_t time) override;
    void KeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                  std::int64_t time) override;
    void KeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                    std::int64_t time) override;

    // One step of the zoom table around a viewport point; the deferred update follows after
    // 100 ms when slow, else 30 ms. Nothing at the ends of the table.
    void ZoomInAt(const IPoint& pos, bool slowUpdate);
    void ZoomOutAt(const IPoint& pos, bool slowUpdate);

    // 0 hand, 1 zoom in, -1 zoom out.
    int Mode() const { return mode; }
    bool IsDragging() const { return dragging; }

private:
    IRect visibleRect() const;

    int mode = 0;
    bool dragging = false;
    IPoint lastPos;
    IPoint startPos;
    DPoint startPivot;
    IRect startVisibleRect;
    QCursor cursors[5];
};

} // namespace Zenfa::DataView
