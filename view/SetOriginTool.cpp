/*
 * Runs one drag that picks a new ruler origin. A left press starts it, each move turns the event
 * position into an image point through targetPoint and redraws the cross-hair and readout, and the
 * release hands the point to the overlays and ends the temporary tool. Wheel and key events during
 * the drag change the snapping and then replay MouseMove. The cross-hair is connected to at most
 * one viewport at a time, tracked in connectedViewport, where 2 means none.
 */
#include "view/SetOriginTool.h"

#include "display/FastViewport.h"
#include "view/ImageWindow.h"
#include "view/MouseInfoPanel.h"
#include "view/MultiViewport.h"
#include "view/ToolHelpers.h"
#include "view/ViewOverlays.h"

#include <QLabel>

#include <cmath>

namespace Zenfa::DataView {

SetOriginTool::SetOriginTool(ViewOverlays* o) : overlays(o)
{
    crossHair.Init(9, false, 4, 1.0f);
    // The ids 1 and 2 are the ones later passed to SetLine: 1 becomes the vertical line, 2 the
    // horizontal one.
    crossHair.AddLine(true, 1, 0, 0, 0, 0);
    crossHair.AddLine(true, 2, 0, 0, 0, 0);
    crossHair.UpdateBounds();
}

SetOriginTool::~SetOriginTool()
{
    // A viewport never keeps a pointer to a decoration that is gone.
    ImageWindow* w = GetWindow();
    if (w && connectedViewport != 2)
        if (GPU::FastViewport* v = w->GetViewport(connectedViewport))
            if (v->IsConnected(&crossHair))
                v->Disconnect(&crossHair);
}

// Moves the cross-hair to the viewport of the current tab index. It does nothing when the index is
// unchanged, so the mouse handlers can call it on every event without connecting twice.
void SetOriginTool::followActiveViewport()
{
    ImageWindow* w = GetWindow();
    if (!w || !w->GetMultiViewport())
        return;
    const int a = w->GetMultiViewport()->GetTabIndex();
    if (a == connectedViewport)
        return;
    if (connectedViewport != 2)
        if (GPU::FastViewport* v = w->GetViewport(connectedViewport))
            v->Disconnect(&crossHair);
    connectedViewport = a;
    if (a != 2)
        if (GPU::FastViewport* v = w->GetViewport(a))
            v->Connect(&crossHair, 1, nullptr);
}

void SetOriginTool::Activate(ImageWindow* window)
{
    AbstractTool::Activate(window);
    followActiveViewport();
}

void SetOriginTool::Deactivate()
{
    if (ImageWindow* w = GetWindow()) {
        if (MouseInfoPanel* panel = overlays->GetInfoPanel(false))
            panel->SetContent(nullptr);
        if (connectedViewport != 2) {
            if (GPU::FastViewport* v = w->GetViewport(connectedViewport))
                v->Disconnect(&crossHair);
            // Without this reset, a later activation on the same tab would see an unchanged index
            // and leave the cross-hair unconnected.
            connectedViewport = 2;
        }
    }
    AbstractTool::Deactivate();
}

// With no active viewport both results are the raw event position. When Control or snapping
// changes the image point, p is computed again from it, so the cross-hair is drawn at the adjusted
// point and not under the pointer.
void SetOriginTool::targetPoint(const IPoint& pos, Qt::KeyboardModifiers modifiers, DPoint& p, DPoint& i)
{
    GPU::FastViewport* vp = GetWindow()->GetActiveViewport();
    p = DPoint(pos.x, pos.y);
    if (!vp) {
        i = p;
        return;
    }
    i = vp->ViewportToImageF(p);
    if (modifiers & Qt::ControlModifier) {
        // Truncation goes toward zero: 37.8 becomes 30 and -37.8 becomes -30. Control takes
        // precedence, so no snapping happens while it is held.
        i = DPoint(std::trunc(i.x / 10) * 10, std::trunc(i.y / 10) * 10);
        p = vp->ImageToViewport(i);
    } else if (!(modifiers & Qt::AltModifier) && HasSnapTargets()) {
        const DPoint offset = SnapPoint(i);
        i = DPoint(i.x + offset.x, i.y + offset.y);
        p = vp->ImageToViewport(i);
    }
}

void SetOriginTool::MousePress(IPoint&, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                               bool* accepted, std::int64_t, PenState*)
{
    if (button != Qt::LeftButton || !GetWindow())
        return;
    dragging = true;
    if (accepted)
        *accepted = true;
    followActiveViewport();
    crossHair.BeginUpdate();
    // Both lines have no length until the first move gives them a position.
    crossHair.SetLine(1, 0, 0, 0, 0);
    crossHair.SetLine(2, 0, 0, 0, 0);
    crossHair.SetVisible(true);
    crossHair.EndUpdate();
    ResetSnap();
}

void SetOriginTool::MouseMove(IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers, bool* accepted,
                              std::int64_t, PenState*)
{
    ImageWindow* w = GetWindow();
    if (!w)
        return;
    if (accepted)
        *accepted = true;
    // Kept for key events, which carry no position of their own.
    lastPos = pos;
    DPoint p, i;
    targetPoint(pos, modifiers, p, i);
    followActiveViewport();
    GPU::FastViewport* vp = w->GetActiveViewport();
    const ISize vs = vp ? vp->GetSize() : ISize();
    crossHair.BeginUpdate();
    crossHair.SetLine(1, p.x, 0, p.x, vs.height);
    crossHair.SetLine(2, 0, p.y, vs.width, p.y);
    crossHair.EndUpdate();

    MouseInfoPanel* panel = overlays->GetInfoPanel(true);
    const QString text = positionTable(readoutInUnits(*panel, vp, i));
    panel->GetLabel()->setText(text);
    // The panel is placed in the drawing area's coordinates, where the viewport has its origin.
    const IRect area = vp ? vp->GetGeometry() : IRect();
    panel->ShowNear(QPoint(pos.x + area.left, pos.y + area.top), -10);
}

// Ignored unless a left press started a drag, so a stray release neither moves the origin nor ends
// the tool.
void SetOriginTool::MouseRelease(IPoint& pos, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                                 Qt::MouseButton button, bool* accepted, std::int64_t, PenState*)
{
    ImageWindow* w = GetWindow();
    if (button != Qt::LeftButton || !w || !dragging)
        return;
    if (MouseInfoPanel* panel = overlays->GetInfoPanel(false))
        panel->SetContent(nullptr);
    dragging = false;
    if (accepted)
        *accepted = true;
    DPoint p, i;
    targetPoint(pos, modifiers, p, i);
    GPU::FastViewport* vp = w->GetActiveViewport();
    const ISize vs = vp ? vp->GetSize() : ISize();
    // The test uses the adjusted point, so one that was rounded or snapped out of the viewport
    // leaves the origin as it was. Inside, the coordinates go to the nearest whole pixel: 12.4
    // gives 12 and 12.6 gives 13.
    if (p.x >= 0 && p.x < vs.width && p.y >= 0 && p.y < vs.height)
        overlays->SetOrigin(IPoint(int(std::trunc(i.x + 0.5)), int(std::trunc(i.y + 0.5))));
    followActiveViewport();
    crossHair.BeginUpdate();
    crossHair.SetLine(1, 0, 0, 0, 0);
    crossHair.SetLine(2, 0, 0, 0, 0);
    crossHair.EndUpdate();
    HideSnapFeedback();
    w->SetTemporaryTool(nullptr);
}

void SetOriginTool::MouseWheel(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                               int delta, int, bool* accepted, std::int64_t time)
{
    if (!dragging)
        return;
    AdjustSnapOffset(delta);
    MouseMove(pos, buttons, modifiers, accepted, time, nullptr);
    if (accepted)
        *accepted = true;
}

// Every key replays the last move with the event's modifiers, so pressing or releasing Control or
// Alt takes effect while the pointer rests.
void SetOriginTool::key(int code, bool press, Qt::KeyboardModifiers modifiers, bool* accepted,
                        std::int64_t time)
{
    if (!dragging)
        return;
    if (code == Qt::Key_Shift) {
        if (press)
            HideSnapFeedback();
        else
            ResetSnap();
    }
    IPoint at = lastPos;
    MouseMove(at, Qt::LeftButton, modifiers, accepted, time, nullptr);
    if (accepted)
        *accepted = true;
}

void SetOriginTool::KeyPress(int code, Qt::KeyboardModifiers modifiers, bool, bool* accepted,
                             std::int64_t time)
{
    key(code, true, modifiers, accepted, time);
}

void SetOriginTool::KeyRelease(int code, Qt::KeyboardModifiers modifiers, bool, bool* accepted,
                               std::int64_t time)
{
    key(code, false, modifiers, accepted, time);
}

} // namespace Zenfa::DataView
