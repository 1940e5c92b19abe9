/*
 * Turns pointer, wheel and key events into zooming and panning of the image window. A press fixes
 * either the corner of a band or the start of a pan, moves then resize the band or shift the
 * image's pivot, and the release finishes whichever is running. Whether the band is visible at
 * release tells a drag from a click. The key handlers set the mode flags that the press reads, and
 * a running press keeps its pan even when Control goes up early.
 */
#include "view/ZoomTool.h"

#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "frame/RoundHalfAway.h"
#include "frame/ZoomScale.h"
#include "imagebridge/ImageBridge.h"
#include "view/ImageWindow.h"
#include "view/ToolHelpers.h"

#include <cmath>
#include <cstdlib>

namespace Zenfa::DataView {

namespace {

// The values index the cursors array, so their order must match the loading in the constructor and
// their number the array's size.
enum Cursor { ZoomNone, ZoomIn, ZoomOut, HandOpen, HandClose };

// Moves shorter than this on both axes keep a press a click.
constexpr double bandThreshold = 20.0;

} // namespace

ZoomTool::ZoomTool()
{
    zoomRect.Init(8, false, 4, 1.0f);
    zoomRect.SetColor(Qt::white);
    zoomRect.AddArea(false, true, 1, 0, 0, -1, -1);
    cursors[ZoomNone] = DataStorage::loadCursor("ZoomNone.png", 6, 6);
    cursors[ZoomIn] = DataStorage::loadCursor("ZoomIn.png", 6, 6);
    cursors[ZoomOut] = DataStorage::loadCursor("ZoomOut.png", 6, 6);
    cursors[HandOpen] = DataStorage::loadCursor("HandOpen.png", -1, -1);
    cursors[HandClose] = DataStorage::loadCursor("HandClose.png", -1, -1);
}

// The viewport was handed the band's address, so the band is disconnected before it is destroyed
// with the tool.
ZoomTool::~ZoomTool()
{
    if (zoomRectViewport)
        zoomRectViewport->Disconnect(&zoomRect);
}

void ZoomTool::Activate(ImageWindow* window)
{
    AbstractTool::Activate(window);
    if (window && window->GetActiveViewport())
        UpdateCursor(0);
}

void ZoomTool::Deactivate()
{
    zoomOut = handKey = hand = false;
    if (zoomRectViewport)
        zoomRectViewport->Disconnect(&zoomRect);
    // MouseMove connects the band only when the active viewport differs from this one, so null
    // makes the next band connect again.
    zoomRectViewport = nullptr;
    AbstractTool::Deactivate();
}

void ZoomTool::UpdateCursor(int reason)
{
    GPU::GPUWidget* gpu = cursorTarget(*this, reason);
    if (!gpu)
        return;
    ImageWindow* w = GetWindow();
    int shape;
    // The hand takes precedence over zooming. At the smallest or largest zoom the matching
    // magnifier gives way to ZoomNone, as a further step would do nothing.
    if (hand || handKey)
        shape = pressed ? HandClose : HandOpen;
    else if (zoomOut)
        shape = w->GetImageZoom() <= minZoom() ? ZoomNone : ZoomOut;
    else
        shape = w->GetImageZoom() >= maxZoom() ? ZoomNone : ZoomIn;
    gpu->SetCursor(cursors[shape]);
}

// The new zoom may have reached or left a limit, which changes the cursor.
void ZoomTool::ImageZoomed(double)
{
    UpdateCursor(0);
}

DPoint ZoomTool::snapped(const IPoint& pos)
{
    DPoint p(pos.x, pos.y);
    GPU::FastViewport* active = GetActiveViewport();
    if (!active || !HasSnapTargets())
        return p;
    const DPoint image = active->ViewportToImageF(p);
    const DPoint d = SnapPoint(image);
    return active->ImageToViewport(DPoint(image.x + d.x, image.y + d.y));
}

// Edges are cut to whole numbers, so a pan too small to change one of them compares as no pan at
// release.
IRect ZoomTool::visibleRect() const
{
    const DRect r = GetWindow()->GetVisibleImageRect(true);
    return IRect(int(r.x1), int(r.y1), int(r.x2), int(r.y2));
}

void ZoomTool::MousePress(IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                          bool* accepted, std::int64_t, PenState*)
{
    ImageWindow* w = GetWindow();
    if (button != Qt::LeftButton || !w || !w->HasImage())
        return;
    pressed = true;
    *accepted = true;
    lastPointer = pos;
    // A finished pan clears hand but leaves handKey while Control stays down, so the next press
    // pans again.
    if (!hand)
        hand = handKey;
    if (!hand) {
        ResetSnap();
        const DPoint a = snapped(pos);
        // The fraction is dropped so that the fixed corner lies on a whole viewport pixel.
        anchor = DPoint(std::trunc(a.x), std::trunc(a.y));
    } else {
        lastPos = pos;
        startVisibleRect = visibleRect();
    }
    UpdateCursor(0);
}

// Qt delivers the second press of a quick pair as a double click; passing it on lets two fast
// clicks zoom twice.
void ZoomTool::MouseDoubleClick(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                                Qt::MouseButton button, bool* accepted, std::int64_t time, PenState* pen)
{
    MousePress(pos, buttons, modifiers, button, accepted, time, pen);
}

void ZoomTool::MouseMove(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers, bool* accepted,
                         std::int64_t, PenState*)
{
    ImageWindow* w = GetWindow();
    if (buttons != Qt::LeftButton || !pressed || zoomOut || !w)
        return;
    *accepted = true;
    lastPointer = pos;
    if (hand) {
        // Step by step: Control may have come and gone since the press.
        const DPoint scale = w->GetImageScale();
        // Dividing by the scale turns viewport pixels into image pixels: at scale 2, dragging 10
        // pixels to the left raises the pivot's x by 5, and the image follows the pointer.
        const DPoint pivot = w->GetImagePivot();
        w->SetImagePivot(
            DPoint(pivot.x + (lastPos.x - pos.x) / scale.x, pivot.y + (lastPos.y - pos.y) / scale.y), true);
        lastPos = pos;
        return;
    }
    const DPoint p = snapped(pos);
    const DPoint d(anchor.x - p.x, anchor.y - p.y);
    const bool shown = (zoomRect.Flags() & GPU::Decoration::Visible) != 0;
    // One axis is enough: 25 by 3 pixels shows the band. Once shown it keeps following the
    // pointer, even back below the threshold.
    if (!shown && std::fabs(d.x) < bandThreshold && std::fabs(d.y) < bandThreshold)
        return;
    const double left = std::min(anchor.x, p.x);
    const double top = std::min(anchor.y, p.y);
    const double right = left + std::fabs(d.x);
    const double bottom = top + std::fabs(d.y);
    GPU::FastViewport* current = GetActiveViewport();
    // The band belongs to one viewport at a time; if the active one changes during a drag, it is
    // moved over.
    if (current != zoomRectViewport) {
        if (zoomRectViewport)
            zoomRectViewport->Disconnect(&zoomRect);
        zoomRectViewport = current;
        if (current)
            current->Connect(&zoomRect, 1, nullptr);
    }
    zoomRect.BeginUpdate();
    // The far edges are stored one less: an anchor at 100 and a pointer at 140 give 100 to 139.
    zoomRect.SetArea(1, false, left, top, right - 1, bottom - 1);
    zoomRect.SetVisible(true);
    zoomRect.EndUpdate();
}

void ZoomTool::endBand()
{
    zoomRect.SetVisible(false);
    HideSnapFeedback();
}

void ZoomTool::MouseRelease(IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                            Qt::MouseButton button, bool* accepted, std::int64_t time, PenState* pen)
{
    ImageWindow* w = GetWindow();
    if (button != Qt::LeftButton || !pressed || !w)
        return;
    bool moved = false;
    // The release position counts as a last move. It must run before pressed is cleared, since
    // MouseMove ignores moves without a press, and the button is passed explicitly because a
    // release event no longer lists it.
    MouseMove(pos, Qt::LeftButton, modifiers, &moved, time, pen);
    pressed = false;
    *accepted = true;
    if (hand) {
        hand = false;
        // A pan that left the visible rectangle unchanged needs no deferred update.
        if (visibleRect() != startVisibleRect) {
            w->StartDeferredUpdate(false);
            startVisibleRect = IRect();
        }
        UpdateCursor(0);
        HideSnapFeedback();
        return;
    }
    // No visible band means a click. While Alt is held MouseMove draws none, so zooming out always
    // ends here.
    if (!(zoomRect.Flags() & GPU::Decoration::Visible)) {
        HideSnapFeedback();
        if (zoomOut)
            ZoomOutAt(pos, false);
        else
            ZoomInAt(pos, false);
        return;
    }
    const DRect r = zoomRect.GetBoundingRect();
    GPU::FastViewport* active = GetActiveViewport();
    if (active && r.x1 < r.x2 && r.y1 < r.y2) {
        const IRect image = w->GetImageRect();
        const DRect onScreen =
            active->ImageRectToViewportF(DRect(image.left, image.top, image.right, image.bottom));
        // The band is clipped to the image and widened to whole pixels: 10.6 to 50.2 becomes 10 to
        // 51.
        const double left = std::floor(std::max(r.x1, onScreen.x1));
        const double top = std::floor(std::max(r.y1, onScreen.y1));
        const double right = std::ceil(std::min(r.x2, onScreen.x2));
        const double bottom = std::ceil(std::min(r.y2, onScreen.y2));
        // A band wholly beside the image clips to an inverted rectangle, whose fit would be the
        // smallest zoom: such a band is dropped and the zoom stays.
        if (left < right && top < bottom) {
            const DRect inImage = active->ViewportRectToImage(DRect(left, top, right, bottom));
            w->FitRect2Viewport(IRect(roundHalfAway<int>(inImage.x1), roundHalfAway<int>(inImage.y1),
                                      roundHalfAway<int>(inImage.x2), roundHalfAway<int>(inImage.y2)),
                                true);
            w->StartDeferredUpdate(false);
        }
    }
    endBand();
}

void ZoomTool::MouseWheel(IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers modifiers, int delta, int,
                          bool* accepted, std::int64_t time)
{
    if (!pressed || hand || !HasSnapTargets())
        return;
    // The wheel changes the snapping while the pointer rests, so the last move is replayed to let
    // the band follow at once.
    AdjustSnapOffset(delta);
    bool moved = false;
    IPoint at = lastPointer;
    MouseMove(at, Qt::LeftButton, modifiers, &moved, time, nullptr);
    *accepted = true;
}

void ZoomTool::KeyPress(int key, Qt::KeyboardModifiers, bool autoRepeat, bool* accepted, std::int64_t)
{
    if (autoRepeat)
        return;
    // During a press only Escape counts. It clears pressed, so the coming release does nothing,
    // and a modifier still held must be pressed anew because auto-repeat is ignored.
    if (pressed) {
        if (key != Qt::Key_Escape)
            return;
        *accepted = true;
        endBand();
        pressed = zoomOut = handKey = hand = false;
        UpdateCursor(0);
        return;
    }
    if (key == Qt::Key_Control) {
        // Control and Alt exclude each other: the one pressed first wins until it is released.
        if (zoomOut)
            return;
        handKey = hand = true;
    } else if (key == Qt::Key_Alt) {
        if (hand || handKey)
            return;
        zoomOut = true;
    } else {
        return;
    }
    *accepted = true;
    UpdateCursor(0);
}

void ZoomTool::KeyRelease(int key, Qt::KeyboardModifiers, bool autoRepeat, bool* accepted, std::int64_t)
{
    if (autoRepeat)
        return;
    if (key == Qt::Key_Alt && zoomOut) {
        zoomOut = false;
    } else if (key == Qt::Key_Control && (handKey || hand)) {
        handKey = false;
        // A running pan outlives the key; MouseRelease then clears hand.
        if (!pressed)
            hand = false;
    } else {
        return;
    }
    *accepted = true;
    UpdateCursor(0);
}

void ZoomTool::ZoomInAt(const IPoint& pos, bool slowUpdate)
{
    zoomToolAt(*this, pos, true, slowUpdate);
}

void ZoomTool::ZoomOutAt(const IPoint& pos, bool slowUpdate)
{
    zoomToolAt(*this, pos, false, slowUpdate);
}

} // namespace Zenfa::DataView
