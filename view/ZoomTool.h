#pragma once
// The magnifier: a click zooms one step in around the clicked point (out with Alt held), a drag
// of 20 pixels or more draws a band and zooms so that the band fills the view, and Control turns
// the tool into a hand while it is held or until the pan that began with it ends.

#include "display/Decoration.h"
#include "view/AbstractTool.h"

#include <QCursor>

namespace Zenfa::DataView {

class ZoomTool : public AbstractTool {
public:
    ZoomTool();
    ~ZoomTool() override;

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

    void ZoomInAt(const IPoint& pos, bool slowUpdate);
    void ZoomOutAt(const IPoint& pos, bool slowUpdate);

    // The band, shown while a drag has gone 20 pixels or more (read by tests).
    GPU::Decoration& Band() { return zoomRect; }
    bool IsPressed() const { return pressed; }
    bool IsHand() const { return hand || handKey; }
    bool IsZoomOut() const { return zoomOut; }

private:
    DPoint snapped(const IPoint& pos);
    IRect visibleRect() const;
    void endBand();

    bool pressed = false;
    bool zoomOut = false;
    bool handKey = false;
    bool hand = false;
    IPoint lastPos;
    IRect startVisibleRect;
    DPoint anchor;
    GPU::Decoration zoomRect;
    GPU::FastViewport* zoomRectViewport = nullptr;
    IPoint lastPointer;
    QCursor cursors[5];
};

} // namespace Zenfa::DataView
