/*
 * Turns mouse and key events into pans and zoom steps of the window's image. A press records the
 * start, moves set a pivot computed from that start, and the release applies the last position and
 * asks for the deferred update. In the zoom modes the press only arms the tool and the step is
 * taken on release. The mode and the dragging flag steer the handlers and pick the cursor, so
 * UpdateCursor follows their changes.
 */
#include "view/MoveTool.h"

#include "display/GPUWidget.h"
#include "frame/ZoomScale.h"
#include "imagebridge/ImageBridge.h"
#include "view/ImageWindow.h"
#include "view/ToolHelpers.h"

#include <cmath>

namespace Zenfa::DataView {

namespace {

// These values index the cursors array, so its size and the constructor have to follow any change
// here.
enum Cursor { HandOpen, HandClose, ZoomNone, ZoomIn, ZoomOut };

} // namespace

MoveTool::MoveTool()
{
    cursors[HandOpen] = DataStorage::loadCursor("HandOpen.png", -1, -1);
    cursors[HandClose] = DataStorage::loadCursor("HandClose.png", -1, -1);
    cursors[ZoomNone] = DataStorage::loadCursor("ZoomNone.png", 6, 6);
    cursors[ZoomIn] = DataStorage::loadCursor("ZoomIn.png", 6, 6);
    cursors[ZoomOut] = DataStorage::loadCursor("ZoomOut.png", 6, 6);
}

MoveTool::~MoveTool() = default;

void MoveTool::Activate(ImageWindow* window)
{
    AbstractTool::Activate(window);
    UpdateCursor(0);
}

void MoveTool::Deactivate()
{
    mode = 0;
    dragging = false;
    AbstractTool::Deactivate();
}

void MoveTool::UpdateCursor(int reason)
{
    GPU::GPUWidget* gpu = cursorTarget(*this, reason);
    if (!gpu)
        return;
    ImageWindow* w = GetWindow();
    int shape = dragging ? HandClose : HandOpen;
    if (mode == 1)
        shape = w->GetImageZoom() >= maxZoom() ? ZoomNone : ZoomIn;
    else if (mode == -1)
        shape = w->GetImageZoom() <= minZoom() ? ZoomNone : ZoomOut;
    gpu->SetCursor(cursors[shape]);
}

void MoveTool::ImageZoomed(double)
{
    // The hand looks the same at any zoom; the zoom cursors change at the ends of the range.
    if (mode != 0)
        UpdateCursor(0);
}

IRect MoveTool::visibleRect() const
{
    // Whole pixels, so MouseRelease does not take a shift within one image pixel for a move.
    const DRect r = GetWindow()->GetVisibleImageRect(true);
    return IRect(int(r.x1), int(r.y1), int(r.x2), int(r.y2));
}

void MoveTool::MousePress(IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                          bool* accepted, std::int64_t, PenState*)
{
    ImageWindow* w = GetWindow();
    if (button != Qt::LeftButton || !w || !w->HasImage())
        return;
    // Set in the zoom modes too: it tells MouseRelease that the click began here, and it keeps
    // KeyPress from changing the mode before the button is up.
    dragging = true;
    *accepted = true;
    if (mode != 0)
        return;
    lastPos = startPos = pos;
    startPivot = w->GetImagePivot();
    startVisibleRect = visibleRect();
    UpdateCursor(0);
}

void MoveTool::MouseDoubleClick(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                Qt::MouseButton button, bool* accepted, std::int64_t time, PenState* pen)
{
    MousePress(pos, buttons, modifiers, button, accepted, time, pen);
}

void MoveTool::MouseMove(IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers, bool* accepted, std::int64_t,
                         PenState*)
{
    ImageWindow* w = GetWindow();
    if (!dragging || mode != 0 || !w)
        return;
    *accepted = true;
    // Measured from the press, so rounding never accumulates over a long drag.
    const DPoint scale = w->GetImageScale();
    // The image follows the pointer, so the pivot goes the other way: 100 pixels to the right at
    // scale 2 move it 50 image pixels to the left.
    const DPoint pivot(startPivot.x + (startPos.x - pos.x) / scale.x,
                       startPivot.y + (startPos.y - pos.y) / scale.y);
    w->SetImagePivot(pivot, true);
    lastPos = pos;
}

void MoveTool::MouseRelease(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                            Qt::MouseButton button, bool* accepted, std::int64_t time, PenState* pen)
{
    ImageWindow* w = GetWindow();
    if (button != Qt::LeftButton || !dragging || !w)
        return;
    // The release may come at a point that no move event reported. Qt has already taken the left
    // button out of the set by then, so it is put back for this last move.
    if (pos != lastPos) {
        bool moved = false;
        MouseMove(pos, buttons | Qt::LeftButton, modifiers, &moved, time, pen);
    }
    dragging = false;
    *accepted = true;
    if (mode == -1) {
        ZoomOutAt(pos, false);
    } else if (mode == 1) {
        ZoomInAt(pos, false);
    } else {
        // A click that leaves the visible part unchanged needs no deferred update.
        if (visibleRect() != startVisibleRect) {
            w->StartDeferredUpdate(false);
            startVisibleRect = IRect();
        }
        UpdateCursor(0);
    }
}

void MoveTool::MouseWheel(IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, int, int, bool* accepted,
                          std::int64_t)
{
    if (dragging)
        *accepted = true;
}

void MoveTool::KeyPress(int key, Qt::KeyboardModifiers, bool autoRepeat, bool* accepted, std::int64_t)
{
    if (autoRepeat)
        return;
    if (key == Qt::Key_Escape) {
        *accepted = true;
        // Escape ends the drag where it stands; the image does not return to the start pivot, and
        // the later button release is ignored because dragging is off.
        mode = 0;
        dragging = false;
        UpdateCursor(0);
    } else if ((key == Qt::Key_Control || key == Qt::Key_Alt) && !dragging) {
        *accepted = true;
        mode = key == Qt::Key_Control ? 1 : -1;
        UpdateCursor(0);
    }
}

void MoveTool::KeyRelease(int key, Qt::KeyboardModifiers, bool autoRepeat, bool* accepted, std::int64_t)
{
    if (autoRepeat)
        return;
    if (key == Qt::Key_Escape) {
        *accepted = true;
    } else if ((key == Qt::Key_Control || key == Qt::Key_Alt) && mode != 0) {
        *accepted = true;
        // Releasing either key ends the zoom mode, whichever of the two started it.
        mode = 0;
        UpdateCursor(0);
    }
}

void MoveTool::ZoomInAt(const IPoint& pos, bool slowUpdate)
{
    zoomToolAt(*this, pos, true, slowUpdate);
}

void MoveTool::ZoomOutAt(const IPoint& pos, bool slowUpdate)
{
    zoomToolAt(*this, pos, false, slowUpdate);
}

} // namespace Zenfa::DataView
