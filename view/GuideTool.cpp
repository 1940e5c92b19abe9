/*
 * Creates guidelines dragged out of a ruler and edits existing ones by their line, pivot, ends and
 * rotation handles. Activate must come first, since it fetches the viewport the handlers work in.
 * HitTest chooses the entry and part under the pointer, MousePress copies the line to pressedLine
 * and working, and the first move fixes what is dragged and whether it is a copy. DragTo then
 * derives working from pressedLine and the pointer's whole displacement, and MouseRelease writes
 * the result to the window's shared list. While an existing guideline is moved, its list entry
 * carries the placeholder angle, so a drag that ends otherwise must put the old angle back.
 */
#include "view/GuideTool.h"

#include "application/ZenfaApplication.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "styles/StyleIcons.h"
#include "view/ImageWindow.h"
#include "view/MouseInfoPanel.h"
#include "view/ToolHelpers.h"
#include "view/ViewOverlays.h"

#include <QCoreApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QLabel>
#include <QTimerEvent>

#include <algorithm>
#include <cmath>

namespace Zenfa::DataView {

namespace {

// One absolute tolerance for degrees and for image pixels. Near 90 a float already steps by about
// 0.0000076, so the angle tests there amount to equality.
constexpr double kEps = 1e-6;
// 180 / pi in single precision, as the angles are kept.
constexpr double kDegrees = 57.295780181884766;
constexpr double kFullTurn = 6.283185307179586;

bool isVertical(float a)
{
    return std::fabs(std::fabs(a) - 90.0f) <= kEps;
}

bool isHorizontal(float a)
{
    return std::fabs(a) <= kEps || std::fabs(std::fabs(a) - 180.0f) <= kEps;
}

// 1 vertical, 0 horizontal, 2 slanted.
int kindOf(float a)
{
    if (isVertical(a))
        return 1;
    if (std::fabs(std::fabs(a) - 180.0f) > kEps && std::fabs(a) > kEps)
        return 2;
    return 0;
}

// True also for the all-zero segment of a line that misses the view. MouseRelease relies on this
// to tell that a guideline was dragged out.
bool isShort(const GuideSegment& s)
{
    return std::fabs(s.x1 - s.x0) < kEps && std::fabs(s.y1 - s.y0) < kEps;
}

// (3, 4) gives (0.6, 0.8). A zero length gives the zero vector instead of a division by zero, so a
// handle placed along it stays at its starting point.
DPoint unitVector(double dx, double dy)
{
    const double len = std::hypot(dx, dy);
    if (len <= 0.0)
        return DPoint(0, 0);
    return DPoint(dx / len, dy / len);
}

double distance(const DPoint& a, const DPoint& b)
{
    return std::hypot(a.x - b.x, a.y - b.y);
}

bool samePoint(const GuideLine& a, const GuideLine& b)
{
    return std::fabs(a.x - b.x) <= kEps && std::fabs(a.y - b.y) <= kEps;
}

// Compares the stored form, not the geometry: the same straight line with its pivot elsewhere
// counts as a different one.
bool sameLine(const GuideLine& a, const GuideLine& b)
{
    return samePoint(a, b) && std::fabs(a.angle - b.angle) <= kEps;
}

// Brings an angle into -180 to 180, both ends included: 190 becomes -170, while 180 and -180 stay
// as they are.
float wrapDegrees(float a)
{
    while (a > 180.0f)
        a -= 360.0f;
    while (a < -180.0f)
        a += 360.0f;
    return a;
}

bool copyModifiers(Qt::KeyboardModifiers m)
{
    return (m & Qt::ShiftModifier) && (m & Qt::AltModifier);
}

double styleScale()
{
    ZenfaApplication* app = zenfaApp();
    return app ? app->styleScale() : 1.0;
}

QString angleLabel()
{
    return QCoreApplication::translate("Tools", "A", "angle");
}

} // namespace

// In ruler mode hoverPart starts as PartNew and is not changed by HitTest or EndDrag, so a drag
// with such a tool makes a new guideline. Handles and cursors are set up in the other mode only.
GuideTool::GuideTool(int mode, QObject* parent)
    : QObject(parent), m_mode(mode), rulerMode(mode == 1), hoverPart(mode == 1 ? PartNew : PartNone)
{
    lineDecoration.Init(2, false, 4, 1.0f);
    lineDecoration.AddLine(true, 1, 0, 0, 0, 0);
    lineDecoration.UpdateBounds();
    if (!rulerMode) {
        // The scale is stored before the handles are built from it. Rescale then finds it
        // unchanged and just loads the cursors.
        scale = styleScale();
        BuildHandles();
        Rescale();
        if (ZenfaApplication* app = zenfaApp())
            connect(app, &ZenfaApplication::styleScaleChanged, this, &GuideTool::Rescale);
    }
}

// Deactivate clears viewport, so the block that disconnects the decorations matters when the tool
// is destroyed while still active.
GuideTool::~GuideTool()
{
    if (!rulerMode)
        if (ZenfaApplication* app = zenfaApp())
            disconnect(app, &ZenfaApplication::styleScaleChanged, this, &GuideTool::Rescale);
    scrollTimer.stop();
    // A viewport never keeps a pointer to a decoration that is gone.
    if (viewport) {
        if (viewport->IsConnected(&lineDecoration))
            viewport->Disconnect(&lineDecoration);
        for (int i = 0; i < 5; ++i)
            if (viewport->IsConnected(handles(i)))
                viewport->Disconnect(handles(i));
    }
}

ViewOverlays* GuideTool::overlays() const
{
    ImageWindow* w = GetWindow();
    return w ? w->GetOverlays() : nullptr;
}

// Pivot, start, rotation A, end, rotation B: the order in which they are connected.
GPU::Decoration* GuideTool::handles(int i)
{
    GPU::Decoration* all[5] = {&pivotMarker, &startHandle, &rotateMarkerA, &endHandle, &rotateMarkerB};
    return all[i];
}

void GuideTool::Detach()
{
    if (dragging) {
        dragging = false;
        scrollTimer.stop();
        if (ViewOverlays* o = overlays())
            if (MouseInfoPanel* panel = o->GetInfoPanel(false))
                panel->HideIfVisible();
        HideSnapFeedback();
    }
    // EndDrag reaches the guideline list and the window's temporary tool through the window, so
    // the window is forgotten only afterwards.
    EndDrag();
    m_window = nullptr;
}

void GuideTool::Rescale()
{
    const double r = styleScale();
    const int corner = int(std::round(3 * r));
    const int tip = int(std::round(r));
    const QSize scaled(-1, -1);
    struct Load {
        const char* file;
        bool centre;
    };
    // The rows are indexed by cursor id, so their order must match the ids given to setCursorId.
    // Rows marked true pass -1 for the hot spot; the others pass a scaled point, (3, 1) at scale 1
    // and (5, 2) at scale 1.5.
    static const Load loads[CursorCount] = {
        {"move_pivot_cursor.svg", false},    {"split_hor_cursor.svg", true},
        {"split_hor_copy_cursor.svg", true}, {"split_ver_cursor.svg", true},
        {"split_ver_copy_cursor.svg", true}, {"move_cursor.svg", false},
        {"copy_cursor.svg", false},          {"size_hor_cursor.svg", true},
        {"size_hor_copy_cursor.svg", true},  {"size_ver_cursor.svg", true},
        {"size_ver_copy_cursor.svg", true},  {"rotate_cursor.svg", true},
        {"copy_rotate_cursor.svg", true},
    };
    for (int i = 0; i < CursorCount; ++i)
        cursors[i] = Style::cursorFromResource(loads[i].file, loads[i].centre ? -1 : corner,
                                               loads[i].centre ? -1 : tip, scaled);
    SetScale(r);
}

// Draws the shapes around (0, 0) in viewport pixels times the scale. UpdateHandles only shifts
// them, so zooming the image moves the handles but does not enlarge them.
void GuideTool::BuildHandles()
{
    const double s = scale;
    const double r = 3.5 * s;
    pivotMarker.Init(9, false, 4, 1.0f);
    const DPoint dot(0, 0);
    pivotMarker.AddDots(&dot, 1, true, 0);
    pivotMarker.AddPie(DPoint(0, 0), false, true, 0, r, 1.0, 0.0, kFullTurn);
    // The ticks start outside the circle and are equally long on both sides: at scale 1 they run
    // from -4.5 to -7.5 and from 3.5 to 6.5.
    pivotMarker.AddLine(true, 0, -r - 1, 0, -7.5 * s, 0);
    pivotMarker.AddLine(true, 0, r, 0, 7.5 * s - 1, 0);
    pivotMarker.AddLine(true, 0, 0, -r - 1, 0, -7.5 * s);
    pivotMarker.AddLine(true, 0, 0, r, 0, 7.5 * s - 1);
    pivotMarker.UpdateBounds();
    for (GPU::Decoration* marker : {&rotateMarkerA, &rotateMarkerB}) {
        marker->Init(9, false, 4, 1.0f);
        marker->AddPie(DPoint(0, 0), false, true, 0, r, 1.0, 0.0, kFullTurn);
        marker->UpdateBounds();
    }
    const double h = 4.5 * s;
    for (GPU::Decoration* square : {&startHandle, &endHandle}) {
        square->Init(2, false, 4, 1.0f);
        square->SetColor(QColor(255, 255, 255));
        // The white area lies one pixel inside the black one drawn after it: at scale 1, -3.5 to
        // 2.5 within -4.5 to 3.5.
        square->AddArea(true, true, 1, 1 - h, 1 - h, h - 2, h - 2);
        square->SetColor(QColor(0, 0, 0));
        square->AddArea(false, true, 0, -h, -h, h - 1, h - 1);
        square->UpdateBounds();
    }
}

void GuideTool::SetScale(double s)
{
    if (s == scale)
        return;
    scale = s;
    // Without a viewport nothing is connected or placed, so rebuilding is enough; Activate
    // connects the handles later.
    if (!viewport) {
        BuildHandles();
        return;
    }
    // The handles are taken off the viewport while their shapes are replaced, then connected again
    // and placed anew, because their positions depend on the scale too.
    for (int i = 0; i < 5; ++i)
        if (viewport->IsConnected(handles(i)))
            viewport->Disconnect(handles(i));
    BuildHandles();
    for (int i = 0; i < 5; ++i)
        viewport->Connect(handles(i), 1, nullptr);
    UpdateHandles();
}

// A vertical guideline moves only in x and a horizontal one only in y, so during a drag snapping
// is turned off for the direction that has no effect. The angle comes from working and so follows
// a rotation.
std::uint32_t GuideTool::GetSnapMask() const
{
    if (!dragging)
        return 247;
    const float a = working.line.angle;
    if (isVertical(a))
        return 247 | SnapNoY;
    if (isHorizontal(a))
        return 247 | SnapNoX;
    return 247;
}

void GuideTool::Activate(ImageWindow* window)
{
    AbstractTool::Activate(window);
    viewport = window ? window->GetMasterViewport() : nullptr;
    if (!viewport)
        return;
    GuideStyle style;
    // The style is read at each activation, so a style changed while the tool is active shows on
    // the dragged line from the next activation on.
    window->GetOverlays()->GetGuideStyle(style);
    lineDecoration.BeginUpdate();
    lineDecoration.SetShapeColor(1, style.colour);
    lineDecoration.SetShapeStipple(1, style.pattern);
    lineDecoration.EndUpdate();
    // The connection tests here and below let Activate run again on the same viewport without
    // connecting a decoration twice.
    if (!viewport->IsConnected(&lineDecoration))
        viewport->Connect(&lineDecoration, 1, nullptr);
    if (!rulerMode)
        for (int i = 0; i < 5; ++i)
            if (!viewport->IsConnected(handles(i)))
                viewport->Connect(handles(i), 1, nullptr);
}

// Takes back what Activate connected. The overlays are reached through the window, so the base
// class is called last. With viewport cleared, MousePress, HitTest and DragTo return without doing
// anything.
void GuideTool::Deactivate()
{
    if (ViewOverlays* o = overlays())
        if (MouseInfoPanel* panel = o->GetInfoPanel(false))
            panel->SetContent(nullptr);
    if (viewport) {
        scrollTimer.stop();
        if (viewport->IsConnected(&lineDecoration))
            viewport->Disconnect(&lineDecoration);
        if (!rulerMode)
            for (int i = 0; i < 5; ++i)
                if (viewport->IsConnected(handles(i)))
                    viewport->Disconnect(handles(i));
        viewport = nullptr;
    }
    AbstractTool::Deactivate();
}

void GuideTool::UpdateCursor(int code)
{
    // A call that arrives while this tool is notifying its paired tool is ignored; otherwise two
    // tools paired with each other could call back and forth without end.
    if (notifyDepth > 0 || !viewport)
        return;
    if (code == 2) {
        // UpdateHandles hides the handles when no entry is hovered, so the index is set to -1 just
        // for that call. Putting it back lets the next HitTest still know what was hovered before.
        const int kept = hoverIndex;
        hoverIndex = -1;
        UpdateHandles();
        hoverIndex = kept;
        cursorTag = -1;
        if (GPU::GPUWidget* gpu = viewport->GetGPUWidget())
            gpu->RestoreCursor();
        return;
    }
    if (!rulerMode)
        if (ImageWindow* w = GetWindow())
            HitTest(w->GetPointerPosition(), QGuiApplication::keyboardModifiers());
}

// The range check covers a list that has shrunk since the last hit test. The pointer leads into
// the vector, so it must not be used after an entry is added or erased. A result other than null
// also proves that overlays() is not null.
GuideLineItem* GuideTool::hoveredEntry() const
{
    ViewOverlays* o = overlays();
    if (!o || hoverIndex < 0 || std::size_t(hoverIndex) >= o->Guides().size())
        return nullptr;
    return &o->Guides()[std::size_t(hoverIndex)];
}

void GuideTool::notifyPaired(int code)
{
    if (!pairedTool)
        return;
    ++notifyDepth;
    pairedTool->UpdateCursor(code);
    --notifyDepth;
}

// Outside a drag, finds the nearest guideline within reach, then the part of it under the pointer,
// and updates handles and cursor. During a drag the hovered entry must stay the same, so only the
// handles are refreshed.
void GuideTool::HitTest(IPoint p, Qt::KeyboardModifiers modifiers)
{
    ViewOverlays* o = overlays();
    if (!viewport || !o)
        return;
    copyMode = copyModifiers(modifiers);
    if (dragging) {
        UpdateHandles();
        return;
    }
    // A ruler-mode tool only makes new guidelines: it never takes an existing one up.
    if (rulerMode)
        return;
    const int previous = hoverIndex;
    hoverIndex = -1;
    if (o->GuidesShown() && !o->GuidesLocked()) {
        const DPoint q = viewport->ViewportToImageF(DPoint(p.x, p.y));
        // Four viewport pixels expressed in image pixels: 2 at zoom 2, 8 at zoom 0.5. The reach on
        // screen is therefore the same at every zoom.
        const double tol = 4.0 / viewport->GetZoom();
        double best = tol + 0.1;
        const std::vector<GuideLineItem>& guides = o->Guides();
        for (std::size_t i = 0; i < guides.size(); ++i) {
            const GuideLineItem& e = guides[i];
            // An entry outside the view has no usable segment and so no direction to measure a
            // distance from.
            if (isGuidePlaceholder(e) || isShort(e.segment))
                continue;
            double d;
            if (isVertical(e.line.angle)) {
                d = std::fabs(e.line.x - q.x);
            } else if (isHorizontal(e.line.angle)) {
                d = std::fabs(e.line.y - q.y);
            } else {
                const DPoint u = unitVector(e.segment.x1 - e.segment.x0, e.segment.y1 - e.segment.y0);
                // The cross product with the unit direction is the distance at right angles to the
                // line: for direction (0.6, 0.8) and an offset of (5, 0) it is 5 * 0.8 = 4.
                d = std::fabs((q.x - e.segment.x0) * u.y - (q.y - e.segment.y0) * u.x);
            }
            // Strictly less, so of two guidelines equally far away the earlier one in the list is
            // taken.
            if (d < best) {
                best = d;
                hoverIndex = int(i);
            }
        }
        if (hoverIndex >= 0) {
            const GuideLineItem& e = guides[std::size_t(hoverIndex)];
            // Must precede the table below, which copies the two rotation handle positions.
            PlaceRotationHandles(e);
            hoverPart = PartLine;
            // The order is the priority where parts overlap: pivot, then rotation handles, then
            // ends. If none is within reach, the line itself is taken.
            const std::pair<DPoint, int> parts[] = {
                {DPoint(e.line.x, e.line.y), PartPivot},
                {rotateHandleA, PartRotate},
                {rotateHandleB, PartRotate},
                {DPoint(e.segment.x0, e.segment.y0), PartStart},
                {DPoint(e.segment.x1, e.segment.y1), PartEnd},
            };
            for (const auto& part : parts)
                if (distance(part.first, q) < tol) {
                    hoverPart = part.second;
                    break;
                }
            UpdateHandles();
            // Sent only on the step from no guideline to one, not from one guideline to the next.
            // If the paired tool is of this class, code 2 makes it hide its handles and give up
            // its cursor.
            if (previous == -1)
                notifyPaired(2);
            UpdateCursorShape();
            return;
        }
        if (previous >= 0)
            UpdateHandles();
    } else {
        UpdateHandles();
    }
    // The hover has ended, so the paired tool may choose its cursor again.
    if (previous >= 0)
        notifyPaired(0);
}

void GuideTool::PlaceRotationHandles(const GuideLineItem& entry)
{
    if (isShort(entry.segment) || !viewport)
        return;
    // A fixed distance on screen from the pivot towards either end: at scale 1 and zoom 2 it is 17
    // / 2 = 8.5 image pixels. If the pivot is itself an end, the handle on that side falls on the
    // pivot.
    const double d = (7 * scale + 10) / viewport->GetZoom();
    const DPoint point(entry.line.x, entry.line.y);
    const DPoint a = unitVector(entry.segment.x0 - point.x, entry.segment.y0 - point.y);
    const DPoint b = unitVector(entry.segment.x1 - point.x, entry.segment.y1 - point.y);
    rotateHandleA = DPoint(point.x + d * a.x, point.y + d * a.y);
    rotateHandleB = DPoint(point.x + d * b.x, point.y + d * b.y);
}

void GuideTool::setHandlesVisible(bool visible)
{
    for (int i = 0; i < 5; ++i)
        if (bool(handles(i)->Flags() & GPU::Decoration::Visible) != visible)
            handles(i)->SetVisible(visible);
}

// Places the handles on working while a part is dragged, since the list entry may then be a
// placeholder, and on the hovered entry otherwise. They are hidden when there is no entry or its
// visible piece has no length.
void GuideTool::UpdateHandles()
{
    const GuideLineItem* entry = nullptr;
    if (!rulerMode && viewport && hoverIndex >= 0)
        entry = dragPart ? &working : hoveredEntry();
    if (!entry) {
        setHandlesVisible(false);
        return;
    }
    if (isShort(entry->segment)) {
        setHandlesVisible(false);
        return;
    }
    auto placeAt = [&](GPU::Decoration& d, const DPoint& image) {
        // Rounding puts the handle's origin on a whole viewport pixel, so its shape looks the same
        // wherever it stands.
        const DPoint v = viewport->ImageToViewport(image);
        d.SetTransform(DAffineTransform(1, 0, 0, 0, 1, 0, std::round(v.x), std::round(v.y), 1));
    };
    const GuideSegment& s = entry->segment;
    // The end squares are moved inwards by half their size, because the visible segment ends at
    // the edge of the view, where half a square would be cut off. HitTest still measures to the
    // true ends.
    const double inset = 4.5 * scale / viewport->GetZoom();
    const DPoint u = unitVector(s.x1 - s.x0, s.y1 - s.y0);
    placeAt(pivotMarker, DPoint(entry->line.x, entry->line.y));
    placeAt(rotateMarkerA, rotateHandleA);
    placeAt(rotateMarkerB, rotateHandleB);
    placeAt(startHandle, DPoint(s.x0 + inset * u.x, s.y0 + inset * u.y));
    placeAt(endHandle, DPoint(s.x1 - inset * u.x, s.y1 - inset * u.y));
    setHandlesVisible(true);
}

void GuideTool::setCursorId(int id)
{
    cursorTag = id;
    viewport->SetCursor(cursors[id]);
}

void GuideTool::UpdateCursorShape()
{
    if (rulerMode || !viewport || hoverIndex == -1)
        return;
    // During a drag the cursor follows the part and copy choice fixed at its first move, whatever
    // the pointer passes over or the keys now say.
    const int part = dragPart ? dragPart : hoverPart;
    const bool copy = dragPart ? dragCopy : copyMode;
    const GuideLineItem* entry = dragging ? &working : hoveredEntry();
    if (!entry)
        return;
    switch (part) {
    case PartLine:
        // The cursor shows the direction of movement, not that of the line: a vertical guideline
        // is moved sideways.
        if (isVertical(entry->line.angle))
            setCursorId(copy ? CursorSplitHorCopy : CursorSplitHor);
        else if (isHorizontal(entry->line.angle))
            setCursorId(copy ? CursorSplitVerCopy : CursorSplitVer);
        else
            setCursorId(copy ? CursorCopy : CursorMove);
        break;
    case PartRotate:
        setCursorId(copy ? CursorRotateCopy : CursorRotate);
        break;
    case PartPivot:
        setCursorId(CursorPivot);
        break;
    case PartStart:
    case PartEnd: {
        const ISize size = viewport->GetSize();
        const DRect area = viewport->ViewportRectToImage(DRect(0, 0, size.width, size.height));
        const double x = part == PartStart ? entry->segment.x0 : entry->segment.x1;
        // An end on the left or right side of the view slides up and down, one on the top or
        // bottom slides sideways. DragTo makes the same test, so cursor and movement agree.
        const bool onSide = std::fabs(x - area.x1) <= kEps || std::fabs(x - area.x2) <= kEps;
        if (onSide)
            setCursorId(copy ? CursorSizeVerCopy : CursorSizeVer);
        else
            setCursorId(copy ? CursorSizeHorCopy : CursorSizeHor);
        break;
    }
    default:
        break;
    }
}

void GuideTool::MousePress(IPoint& p, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                           Qt::MouseButton button, bool* accepted, std::int64_t, PenState*)
{
    if (button != Qt::LeftButton || !viewport)
        return;
    if (!rulerMode) {
        // Tested afresh at the pressed point, so the drag does not depend on an earlier move
        // event. A press away from the guidelines is left unaccepted.
        HitTest(p, modifiers);
        const GuideLineItem* entry = hoveredEntry();
        if (!entry)
            return;
        pressedLine = *entry;
    } else {
        ViewOverlays* o = overlays();
        if (!o)
            return;
        const DPoint q = viewport->ViewportToImageF(DPoint(p.x, p.y));
        const ISize image = viewport->GetBaseImageSize();
        pressedLine = GuideLineItem();
        // The new line goes through the pointer, with its pivot halfway across the image in the
        // other direction: a vertical one in an image 800 high gets y = 400.
        if (o->GetRulerDragOrientation() == 1)
            pressedLine.line = GuideLine{q.x, image.height * 0.5, 90.0f};
        else
            pressedLine.line = GuideLine{image.width * 0.5, q.y, 0.0f};
    }
    if (accepted)
        *accepted = true;
    dragging = true;
    anchorPoint = p;
    working = pressedLine;
    // Zero means that the press has not yet become a drag. The first MouseMove chooses the part,
    // so a plain click leaves the list alone.
    dragPart = 0;
    ResetSnap();
}

void GuideTool::MouseMove(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                          bool* accepted, std::int64_t, PenState*)
{
    if (!dragging) {
        if (!rulerMode) {
            HitTest(p, modifiers);
            if (accepted && hoverIndex >= 0)
                *accepted = true;
        }
        return;
    }
    if (buttons != Qt::LeftButton || !viewport)
        return;
    if (accepted)
        *accepted = true;
    if (dragPart == 0) {
        // Part and copy choice are fixed here for the whole drag; pressing or releasing Shift or
        // Alt later does not turn a move into a copy.
        dragCopy = copyMode;
        dragPart = hoverPart;
        // Parts above PartNew belong to an existing guideline. A copying drag leaves the original
        // visible, so its entry is not turned into a placeholder.
        if (dragPart > PartNew && !dragCopy)
            if (GuideLineItem* entry = hoveredEntry()) {
                // Only the dragged copy is seen while the drag lasts.
                entry->line.angle = kGuidePlaceholderAngle;
                overlays()->RefreshGuides(true);
            }
    }
    DragTo(p, modifiers);

    ImageWindow* w = GetWindow();
    if (!w || !w->IsScrollable() || !viewport)
        return;
    scrollStep[0] = scrollStep[1] = 0.0;
    const DRect vis = viewport->ViewportRectToImageClipped(nullptr, true);
    const DPoint q = viewport->ViewportToImageF(DPoint(p.x, p.y));
    // Outside the visible image area the view starts to scroll, but only towards sides where the
    // image goes on.
    if (q.x < vis.x1 || q.x > vis.x2 || q.y < vis.y1 || q.y > vis.y2) {
        const ISize image = viewport->GetBaseImageSize();
        // Six viewport pixels in whole image pixels: 3 at zoom 2, 12 at zoom 0.5, so that
        // scrolling looks about equally fast on screen.
        const double step = std::round(6.0 / viewport->GetZoom());
        double sx = 0.0, sy = 0.0;
        if (vis.x1 > 0 && q.x < vis.x1)
            sx = -step;
        else if (vis.x2 < image.width && q.x > vis.x2)
            sx = step;
        if (vis.y1 > 0 && q.y < vis.y1)
            sy = -step;
        else if (vis.y2 < image.height && q.y > vis.y2)
            sy = step;
        if (sx != 0.0 || sy != 0.0) {
            scrollStep[0] = sx;
            scrollStep[1] = sy;
            lastPoint = p;
            // The pressed point is also kept in image coordinates, so that timerEvent can find
            // where it lies in the viewport after a scroll.
            anchorImagePoint = viewport->ViewportToImage(anchorPoint);
        }
    }
    // The timer goes on scrolling while the pointer rests outside. It is not restarted when
    // already running, as frequent moves would otherwise keep putting off its next tick.
    if (std::fabs(scrollStep[0]) <= kEps && std::fabs(scrollStep[1]) <= kEps)
        scrollTimer.stop();
    else if (!scrollTimer.isActive())
        scrollTimer.start(32, this);
}

void GuideTool::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != scrollTimer.timerId()) {
        QObject::timerEvent(event);
        return;
    }
    ImageWindow* w = GetWindow();
    if (!w || (scrollStep[0] == 0.0 && scrollStep[1] == 0.0)) {
        scrollTimer.stop();
        return;
    }
    const DPoint pivot = w->GetImagePivot();
    w->SetImagePivot(DPoint(pivot.x + scrollStep[0], pivot.y + scrollStep[1]), true);
    // The press anchor moves with the image. The pointer stands still while the anchor shifts, so
    // the displacement DragTo computes grows by the distance scrolled and the guideline stays
    // under the pointer.
    const DPoint v = w->MapImageToViewport(DPoint(anchorImagePoint.x, anchorImagePoint.y));
    const IPoint anchor(int(std::round(v.x)), int(std::round(v.y)));
    if (anchor == anchorPoint) {
        // The view is at the image's edge.
        scrollStep[0] = scrollStep[1] = 0.0;
        scrollTimer.stop();
        return;
    }
    anchorPoint = anchor;
    DragTo(lastPoint, QGuiApplication::keyboardModifiers());
}

// During a drag the wheel alters the snap offset, and repeating the move shows the effect at once.
// Without a drag or snap targets the event is not accepted here.
void GuideTool::MouseWheel(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, int delta,
                           int, bool* accepted, std::int64_t time)
{
    if (!dragging || !HasSnapTargets())
        return;
    AdjustSnapOffset(delta);
    MouseMove(p, buttons, modifiers, accepted, time, nullptr);
    if (accepted)
        *accepted = true;
}

void GuideTool::MouseRelease(IPoint& p, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                             Qt::MouseButton button, bool* accepted, std::int64_t time, PenState*)
{
    ViewOverlays* o = overlays();
    if (button != Qt::LeftButton || !dragging || !o)
        return;
    // Brings working up to the release position, except after a click that never moved. The left
    // button is passed explicitly because MouseMove demands it and it is no longer held.
    if (p != anchorPoint || dragPart != 0)
        MouseMove(p, Qt::LeftButton, modifiers, nullptr, time, nullptr);
    if (MouseInfoPanel* panel = o->GetInfoPanel(false))
        panel->HideIfVisible();
    dragging = false;
    if (accepted)
        *accepted = true;
    // Stopped after that last MouseMove, which may have started the timer again.
    scrollTimer.stop();

    // The pivot is stored in whole image pixels, so 12.6 becomes 13; the angle is kept as dragged.
    working.line.x = std::round(working.line.x);
    working.line.y = std::round(working.line.y);
    const bool movedExisting = dragPart > PartNew && !dragCopy;
    std::vector<GuideLineItem>& guides = o->Guides();
    QString name;
    if (sameLine(working.line, pressedLine.line)) {
        if (movedExisting)
            restoreDraggedEntry();
    } else if (!isShort(working.segment)) {
        // A moved guideline cannot match its own entry here, because that still has the
        // placeholder angle.
        const bool taken = std::any_of(guides.begin(), guides.end(), [&](const GuideLineItem& e) {
            return sameLine(e.line, working.line);
        });
        if (taken) {
            // Dropped onto another guideline: the moved one stays where it was, nothing changes.
            if (movedExisting)
                restoreDraggedEntry();
        } else if (movedExisting) {
            if (GuideLineItem* entry = hoveredEntry()) {
                *entry = working;
                name = QStringLiteral("Refresh Guidelines");
            }
        } else {
            // New lines and copies are both appended. A line pulled from the ruler while
            // guidelines are hidden also turns their display on, so that the result can be seen.
            guides.push_back(working);
            name = QStringLiteral("New Guidelines");
            if (rulerMode && !o->GuidesShown()) {
                o->SetGuidesShown(true);
                if (ImageWindow* w = GetWindow())
                    w->EmitInternalAssistantChanged();
            }
        }
    } else if (movedExisting && hoveredEntry()) {
        // Dragging an existing guideline out of the view deletes it. A new line or copy dropped
        // there was not yet in the list, so nothing is recorded for it.
        guides.erase(guides.begin() + hoverIndex);
        hoverIndex = -1;
        name = QStringLiteral("Delete Guideline");
    }
    // An empty name means the list ended up as it was before the drag, so no change is committed.
    if (!name.isEmpty()) {
        o->RefreshGuides(true);
        CommitGuides(name);
    }
    // Cleared before EndDrag, which would otherwise take the drag for an abandoned one and put the
    // old angle on the entry just written.
    dragPart = 0;
    HideSnapFeedback();
    EndDrag();
    // EndDrag forgets the hovered entry, so what lies under the pointer is looked up again for
    // handles and cursor.
    HitTest(p, modifiers);
}

// The angle is the only field that MouseMove overwrote in the list, so returning it brings back
// the whole entry.
void GuideTool::restoreDraggedEntry()
{
    if (GuideLineItem* entry = hoveredEntry()) {
        entry->line.angle = pressedLine.line.angle;
        overlays()->RefreshGuides(true);
    }
}

// Moves the pivot along its line to the point nearest the pointer, leaving the angle as it is. It
// reads working, which the first press of the double-click filled.
void GuideTool::MouseDoubleClick(IPoint& p, Qt::MouseButtons, Qt::KeyboardModifiers, Qt::MouseButton button,
                                 bool* accepted, std::int64_t, PenState*)
{
    GuideLineItem* entry = hoveredEntry();
    if (rulerMode || button != Qt::LeftButton || !viewport || !entry)
        return;
    if (accepted)
        *accepted = true;
    const GuideSegment& s = working.segment;
    const DPoint q = viewport->ViewportToImageF(DPoint(p.x, p.y));
    const DPoint u = unitVector(s.x1 - s.x0, s.y1 - s.y0);
    // Distance along the line from its start: for a segment from (0, 0) to (100, 0) and a click at
    // (40, 3) it is 40, so the pivot goes to (40, 0).
    const double t = (q.x - s.x0) * u.x + (q.y - s.y0) * u.y;
    const DPoint f(std::round(s.x0 + t * u.x), std::round(s.y0 + t * u.y));
    if (f.x == working.line.x && f.y == working.line.y)
        return;
    working.line.x = f.x;
    working.line.y = f.y;
    PlaceRotationHandles(working);
    *entry = working;
    overlays()->RefreshGuides(true);
    CommitGuides(QStringLiteral("Refresh Guidelines"));
    UpdateHandles();
}

void GuideTool::KeyPress(int key, Qt::KeyboardModifiers modifiers, bool, bool* accepted, std::int64_t time)
{
    ImageWindow* w = GetWindow();
    if (dragging) {
        if (accepted)
            *accepted = true;
        IPoint at = w ? w->GetPointerPosition() : lastPoint;
        if (key == Qt::Key_Escape) {
            if (ViewOverlays* o = overlays())
                if (MouseInfoPanel* panel = o->GetInfoPanel(false))
                    panel->HideIfVisible();
            // Cleared before HitTest, which would only refresh the handles during a drag. dragPart
            // stays set, so that EndDrag sees the unfinished move and restores the entry.
            dragging = false;
            scrollTimer.stop();
            HideSnapFeedback();
            EndDrag();
            HitTest(at, modifiers);
        } else if (key == Qt::Key_Alt && dragPart != PartRotate) {
            // Alt suspends snapping.
            HideSnapFeedback();
            // A key event tells nothing of the buttons, so the left one is supplied. The repeated
            // move puts the line at its unsnapped position without waiting for the pointer.
            MouseMove(at, Qt::LeftButton, modifiers, nullptr, time, nullptr);
        }
        return;
    }
    if (rulerMode)
        return;
    // The Shift key's own press is not yet in the modifiers.
    updateCopyChoice(key == Qt::Key_Shift ? modifiers | Qt::ShiftModifier : modifiers, accepted);
}

// Changes the cursor between moving and copying as soon as the keys change. With neither Shift nor
// Alt in m the choice is left alone; the next HitTest reads it anew.
void GuideTool::updateCopyChoice(Qt::KeyboardModifiers m, bool* accepted)
{
    if (!(m & (Qt::ShiftModifier | Qt::AltModifier)))
        return;
    const bool copy = copyModifiers(m);
    if (copy == copyMode)
        return;
    copyMode = copy;
    UpdateCursorShape();
    if (accepted && hoverIndex >= 0)
        *accepted = true;
}

void GuideTool::KeyRelease(int key, Qt::KeyboardModifiers modifiers, bool, bool* accepted, std::int64_t time)
{
    ImageWindow* w = GetWindow();
    if (dragging) {
        if (accepted)
            *accepted = true;
        if (key == Qt::Key_Alt && dragPart != PartRotate) {
            IPoint at = w ? w->GetPointerPosition() : lastPoint;
            ResetSnap();
            // Alt is taken out of the modifiers in case the event still lists the released key;
            // with it DragTo would go on without snapping.
            MouseMove(at, Qt::LeftButton, modifiers & ~Qt::AltModifier, nullptr, time, nullptr);
        }
        return;
    }
    if (rulerMode)
        return;
    updateCopyChoice(key == Qt::Key_Shift ? modifiers & ~Qt::ShiftModifier : modifiers, accepted);
}

// Common end of finished, cancelled and detached drags. A dragPart still set here means the move
// was not completed.
void GuideTool::EndDrag()
{
    if (!viewport)
        return;
    // Must run before hoverIndex is cleared below, since the entry is found by that index.
    if (dragPart > PartNew && !dragCopy)
        restoreDraggedEntry();
    if (dragPart) {
        dragPart = 0;
        UpdateCursor(2);
    }
    lineDecoration.SetVisible(false);
    if (!rulerMode) {
        hoverPart = PartNone;
        copyMode = false;
        dragCopy = false;
        hoverIndex = -1;
        UpdateHandles();
    } else if (ImageWindow* w = GetWindow()) {
        // A ruler-mode tool serves for one drag and then gives the window back, but only if it is
        // still the temporary tool.
        if (w->GetTemporaryTool() == this)
            w->SetTemporaryTool(nullptr);
    }
}

// Turns a pointer position into a new working line, its visible piece, handles and readout.
// Movements are measured from the press, not from the previous move, so rounding does not add up
// over a long drag.
void GuideTool::DragTo(IPoint p, Qt::KeyboardModifiers modifiers)
{
    if (!viewport || p == anchorPoint)
        return;
    // The pointer, held to multiples of 10 image pixels with Control, else snapped unless Alt is
    // held; a copying drag (Shift with Alt) takes it as it is.
    DPoint P(p.x, p.y);
    if (!copyModifiers(modifiers)) {
        DPoint q = viewport->ViewportToImageF(P);
        if (modifiers & Qt::ControlModifier) {
            // Truncation goes towards zero: 47 becomes 40 and -47 becomes -40. P is recomputed so
            // that the readout stands at the adjusted position.
            q = DPoint(10 * std::trunc(q.x / 10), 10 * std::trunc(q.y / 10));
            P = viewport->ImageToViewport(q);
        } else if (!(modifiers & Qt::AltModifier) && dragPart != PartRotate && HasSnapTargets()) {
            const DPoint offset = SnapPoint(q);
            q = DPoint(q.x + offset.x, q.y + offset.y);
            P = viewport->ImageToViewport(q);
        }
    }
    const DPoint ref = viewport->ViewportToImageF(DPoint(anchorPoint.x, anchorPoint.y));
    const DPoint cur = viewport->ViewportToImageF(P);
    const DPoint delta(cur.x - ref.x, cur.y - ref.y);
    const ISize size = viewport->GetSize();
    const DRect area = viewport->ViewportRectToImage(DRect(0, 0, size.width, size.height));
    int kind = kindOf(working.line.angle);
    const GuideLine& pressed = pressedLine.line;

    switch (dragPart) {
    case PartNew:
    case PartLine:
        // A vertical guideline takes only the x movement, a horizontal one only the y movement,
        // and a slanted one both.
        if (kind != 0)
            working.line.x = pressed.x + delta.x;
        if (kind != 1)
            working.line.y = pressed.y + delta.y;
        break;
    case PartPivot: {
        const GuideSegment& s = working.segment;
        const DPoint u = unitVector(s.x1 - s.x0, s.y1 - s.y0);
        const DPoint m(pressed.x + delta.x, pressed.y + delta.y);
        // The pivot may only slide along its own line: the dragged point is projected onto it, so
        // the line itself does not move.
        const double t = (m.x - s.x0) * u.x + (m.y - s.y0) * u.y;
        working.line.x = s.x0 + t * u.x;
        working.line.y = s.y0 + t * u.y;
        break;
    }
    case PartStart:
    case PartEnd: {
        const GuideSegment& s = pressedLine.segment;
        const DPoint E = dragPart == PartStart ? DPoint(s.x0, s.y0) : DPoint(s.x1, s.y1);
        const DPoint F = dragPart == PartStart ? DPoint(s.x1, s.y1) : DPoint(s.x0, s.y0);
        const double r = distance(DPoint(pressed.x, pressed.y), E);
        const double length = distance(E, F);
        // With the pivot on the dragged end, or no length at all, there is no share of the
        // distance to keep.
        if (r <= kEps || length <= 0.0)
            return;
        const bool slidesVertically = std::fabs(E.x - area.x1) <= kEps || std::fabs(E.x - area.x2) <= kEps;
        DPoint e = slidesVertically ? DPoint(E.x, E.y + delta.y) : DPoint(E.x + delta.x, E.y);
        DPoint f = F;
        if (!ClipSegmentToRect(e, f, area))
            return;
        // The pivot keeps its share of the distance from the moved end.
        working.line.x = e.x + r / length * (f.x - e.x);
        working.line.y = e.y + r / length * (f.y - e.y);
        DPoint u = unitVector(f.x - e.x, f.y - e.y);
        // The direction is turned to point right for an end sliding vertically, and towards
        // growing y for one sliding sideways. This makes the angle independent of which end is
        // dragged.
        if ((slidesVertically && f.x <= e.x) || (!slidesVertically && f.y <= e.y))
            u = DPoint(-u.x, -u.y);
        float a = 0.0f;
        if (u.x != 0.0 || u.y != 0.0)
            a = float(std::acos(std::clamp(u.x, -1.0, 1.0)) * kDegrees);
        a = wrapDegrees(a);
        a = std::round(a * 100.0f) / 100.0f;
        // The arc cosine cannot tell rising from falling lines, so the sign is restored here:
        // (0.8, -0.6) gives 36.87 and becomes -36.87. An end sliding sideways needs none, as its y
        // part is not negative.
        if (slidesVertically && ((u.x < 0 && u.y > 0) || (u.x > 0 && u.y < 0)))
            a = -a;
        working.line.angle = a;
        break;
    }
    case PartRotate: {
        const DPoint c = viewport->ImageToViewport(DPoint(pressed.x, pressed.y));
        // The turn is the difference between the pointer's present direction from the pivot and
        // that at the press. Where atan2 jumps, as from 170 to -170 degrees, it gives -340, which
        // wrapDegrees turns into the true 20 for a pressed angle of 0.
        const double turn =
            std::atan2(P.y - c.y, P.x - c.x) - std::atan2(anchorPoint.y - c.y, anchorPoint.x - c.x);
        float a = wrapDegrees(float(turn * kDegrees + pressed.angle));
        // Alt alone holds the angle to multiples of 5, so 37 becomes 35. Alt therefore has no part
        // in snapping while rotating.
        if (modifiers == Qt::AltModifier)
            a = std::round(a / 5.0f) * 5.0f;
        else
            a = std::round(a * 100.0f) / 100.0f;
        // A change of at most a hundredth of a degree is not worth redrawing.
        if (std::fabs(a - working.line.angle) <= 0.01f)
            return;
        working.line.angle = a;
        kind = kindOf(a);
        break;
    }
    default:
        break;
    }

    // Computed once pivot and angle are final; the rotation handles and the drawn line both follow
    // from this segment.
    working.segment = GuideLineToSegment(working.line, area);
    if (!rulerMode)
        PlaceRotationHandles(working);
    const GPU::FastViewport::Segment v = viewport->ImageSegmentToViewport(GPU::FastViewport::Segment{
        working.segment.x0, working.segment.y0, working.segment.x1, working.segment.y1});
    lineDecoration.BeginUpdate();
    lineDecoration.SetLine(1, v.x0, v.y0, v.x1, v.y1);
    lineDecoration.EndUpdate();
    lineDecoration.SetVisible(true);
    if (!rulerMode)
        UpdateHandles();

    pointerReadout(cur, P, kind);
}

// Shows only what the drag can change: X for a vertical line, Y for a horizontal one, both for a
// slanted one. Dragging an end adds the angle, and rotating shows the angle alone.
void GuideTool::pointerReadout(const DPoint& cur, const DPoint& at, int kind)
{
    ViewOverlays* o = overlays();
    MouseInfoPanel* panel = o ? o->GetInfoPanel(true) : nullptr;
    if (!panel)
        return;
    const QString degrees = QStringLiteral("\u00B0");
    QString text;
    if (dragPart == PartRotate) {
        text = QStringLiteral("%1: %2%3")
                   .arg(angleLabel())
                   .arg(double(working.line.angle), 0, 'f', 1)
                   .arg(degrees);
    } else {
        const UnitReadout r = readoutInUnits(*panel, viewport, cur);
        if (kind == 1)
            text = QStringLiteral("%1: %2%3")
                       .arg(QStringLiteral("X"))
                       .arg(r.x, 0, 'f', r.decimals)
                       .arg(r.suffix);
        else if (kind == 0)
            text = QStringLiteral("%1: %2%3")
                       .arg(QStringLiteral("Y"))
                       .arg(r.y, 0, 'f', r.decimals)
                       .arg(r.suffix);
        else
            text = positionTable(r);
        if (dragPart == PartStart || dragPart == PartEnd)
            text += QStringLiteral("\n%1: %2%3")
                        .arg(angleLabel())
                        .arg(double(working.line.angle), 0, 'f', 1)
                        .arg(degrees);
    }
    panel->GetLabel()->setText(text);
    // The panel is placed in the drawing area's coordinates, where the viewport has its origin.
    const IRect geometry = viewport->GetGeometry();
    panel->ShowNear(QPoint(int(std::round(at.x)) + geometry.left, int(std::round(at.y)) + geometry.top), -10);
}

} // namespace Zenfa::DataView
