/*
 * Turns pointer and key events into stroke messages and has a worker run them as strokes. The
 * gesture handlers compute image coordinates and send each message through post; PostMessage
 * queues it under queueMutex, TakeMessages moves the queue over, and ProcessMessages walks it in
 * pairs, calling BeginStroke, PaintSegment and FlushStroke, which a subclass can override.
 * Progress goes back through EmitToGUI. The same object keeps brush size and hardness, shows them
 * in twin rows of a pop-up and a docked panel, and shapes the brush outline to match. Activate
 * starts the worker; Deactivate closes an open stroke and waits for idle before the base class
 * deactivates.
 */
#include "product/tools/ThreadTool.h"

#include "application/ZenfaApplication.h"
#include "display/FastViewport.h"
#include "display/GPUWidget.h"
#include "frame/RoundHalfAwayExact.h"
#include "frame/ThreadAnnotations.h"
#include "product/tools/TwinPropertyUI.h"
#include "view/ImageWindow.h"
#include "widgets/ContextUiEvent.h"
#include "widgets/PowerParam.h"
#include "widgets/ZenfaParam.h"

#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QMutexLocker>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <exception>
#include <new>

namespace Zenfa {

namespace {

constexpr double kFullCircle = 6.283185307179586;

} // namespace

ThreadTool::ThreadTool(bool secondView, QObject* parent) : MyAbstractTool(parent)
{
    SecondView = secondView;
    InitOutline();
    // Only the program's application object has the signal; test programs run a plain one.
    if (auto* app = qobject_cast<ZenfaApplication*>(QCoreApplication::instance()))
        connect(app, &ZenfaApplication::languageChanged, this, &ThreadTool::Retranslate);
}

ThreadTool::~ThreadTool()
{
    if (auto* app = qobject_cast<ZenfaApplication*>(QCoreApplication::instance()))
        disconnect(app, &ZenfaApplication::languageChanged, this, &ThreadTool::Retranslate);
    // The worker calls into this class: it stops before the members go.
    StopThread();
    // A panel with a parent is left to that parent. One without has no owner in Qt's object tree,
    // so it is released here.
    for (QWidget* w : {popup.data(), panel.data()}) {
        if (w && !w->parent())
            w->deleteLater();
    }
}

GUI::ContextUiEvent* ThreadTool::ContextFilter() const
{
    return popupFilter;
}

// ---- Parameters ---------------------------------------------------------------------------------

void ThreadTool::GetParams(ToolParams& params)
{
    params.clear();
    params[QStringLiteral("maxSize")] = maxSize;
    params[QStringLiteral("penSize")] = penSize;
    // A hidden hardness is neither stored here nor read back in SetParams.
    if (hardnessShown)
        params[QStringLiteral("brushHard")] = brushHard;
}

void ThreadTool::SetParams(const ToolParams& params)
{
    // True only if the key exists and its value converts to int, so a missing or unreadable entry
    // leaves the current setting alone.
    const auto valid = [&](const char* key, int& out) {
        const auto it = params.find(QString::fromLatin1(key));
        if (it == params.end() || !it->second.isValid())
            return false;
        bool ok = false;
        out = it->second.toInt(&ok);
        return ok;
    };
    int v = 0;
    // The maximum goes first because applySize caps the size at maxSize. With a current maximum of
    // 200 and stored values of 500 and 300, the reverse order would cut the size to 200.
    if (valid("maxSize", v))
        setMaxSize(v);
    if (valid("penSize", v))
        setPenSize(v);
    if (hardnessShown && valid("brushHard", v))
        setPenHard(v);
}

// Changes the field only; callers refresh the outline and rows afterwards. The result never falls
// below 1: 0 and -5 both give 1, and a value above maxSize gives maxSize.
void ThreadTool::applySize(int value)
{
    penSize = std::min(value, maxSize);
    if (penSize < 2)
        penSize = 1;
}

void ThreadTool::applyHardness(int value)
{
    brushHard = std::clamp(value, 0, 100);
}

// Brings both panels to the stored values, so a change made in one row shows in its twin. Signals
// are blocked because valueChanged leads to the setters, which call this method again.
void ThreadTool::showRowValues()
{
    for (PowerParam* row : sizeRows) {
        if (row) {
            const QSignalBlocker block(row);
            row->setIntValue(penSize);
        }
    }
    for (ZenfaParam* row : hardRows) {
        if (row) {
            const QSignalBlocker block(row);
            row->setIntValue(brushHard);
        }
    }
}

void ThreadTool::setPenSize(int value)
{
    // The rows are refreshed last, so they show the limited value even if the caller passed one
    // out of range.
    applySize(value);
    UpdateOutline();
    showRowValues();
}

void ThreadTool::setPenHard(int value)
{
    applyHardness(value);
    UpdateOutline();
    showRowValues();
}

// Sets both values before one common refresh, so the outline is never computed from a new size
// with an old hardness.
void ThreadTool::SetPenSizeAndHardness(int size, int hardness)
{
    applySize(size);
    applyHardness(hardness);
    UpdateOutline();
    showRowValues();
}

void ThreadTool::setSizeRange()
{
    // Up to 200 the size row is linear; above, its upper part is power-scaled from 100 on.
    const int knee = maxSize < 201 ? 0 : 100;
    for (PowerParam* row : sizeRows) {
        if (row) {
            // A value change caused by the new range must not come back through setPenSize;
            // setMaxSize lowers penSize itself where needed.
            const QSignalBlocker block(row);
            row->setRange(1, maxSize, knee);
        }
    }
}

// The rows get their new range before the size is lowered. Going from 500 to 150 with a size of
// 300 leaves a size of 150; a smaller size is kept.
void ThreadTool::setMaxSize(int value)
{
    maxSize = value;
    setSizeRange();
    if (penSize > value)
        setPenSize(value);
}

// The maximum size stays as it is and still caps the default of 10. The signal comes last, so a
// directly connected slot already reads the new values.
void ThreadTool::setDefaults()
{
    SetPenSizeAndHardness(10, 50);
    emit DefaultsClicked();
}

// The flag also decides whether UpdateOutline may show the inner ring and whether the parameters
// include brushHard. Rows built later pick it up in buildPanel.
void ThreadTool::SetHardnessShown(bool shown)
{
    if (shown == hardnessShown)
        return;
    hardnessShown = shown;
    UpdateOutline();
    for (ZenfaParam* row : hardRows) {
        if (row)
            row->setVisible(shown);
    }
}

// ---- Panels -------------------------------------------------------------------------------------

QWidget* ThreadTool::buildPanel(QWidget* parent, Qt::WindowFlags flags, int margin, int index)
{
    // Index 0 is the pop-up and 1 the docked panel. The row pointers are stored under it, which is
    // how the setters and Retranslate reach both panels. No texts are set here, so callers run
    // Retranslate afterwards.
    auto* w = new QWidget(parent, flags);
    w->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(margin, margin, margin, margin);
    layout->setSpacing(2);

    auto* size = new PowerParam(w);
    size->setObjectName(QStringLiteral("ui_penSize"));
    size->setEndEditingDelay(500);
    layout->addWidget(size);
    sizeRows[index] = size;

    auto* hard = new ZenfaParam(w);
    hard->setObjectName(QStringLiteral("ui_brushHard"));
    hard->setRange(0, 100);
    hard->setEndEditingDelay(500);
    hard->setVisible(hardnessShown);
    layout->addWidget(hard);
    hardRows[index] = hard;

    auto* button = new QPushButton(w);
    button->setObjectName(QStringLiteral("ui_setDefaults"));
    layout->addWidget(button, 0, Qt::AlignRight);
    defaultsButtons[index] = button;

    // Both calls go over the twin rows and skip null ones, so either panel can be built first. The
    // signals are connected only after the rows are filled.
    setSizeRange();
    showRowValues();
    connect(size, &PowerParam::valueChanged, this, &ThreadTool::setPenSize);
    connect(hard, qOverload<int>(&ZenfaParam::valueChanged), this, &ThreadTool::setPenHard);
    connect(button, &QPushButton::clicked, this, &ThreadTool::setDefaults);
    return w;
}

// Null stands both for a missing panel and for one whose layout is not a QVBoxLayout, so one test
// is enough for the caller.
QVBoxLayout* ThreadTool::panelLayout(QWidget* panelWidget) const
{
    return panelWidget ? qobject_cast<QVBoxLayout*>(panelWidget->layout()) : nullptr;
}

QWidget* ThreadTool::ParamsUI()
{
    // Built on the first call and reused later. It starts without a parent; if it still has none
    // at the end, the destructor deletes it.
    if (!panel) {
        panel = buildPanel(nullptr, Qt::WindowFlags(), 0, 1);
        Retranslate();
    }
    return panel;
}

QWidget* ThreadTool::ContextUI()
{
    // The pop-up needs a window as its parent, so without one the result is null unless it was
    // built earlier.
    DataView::ImageWindow* window = GetWindow();
    if (!popup && window) {
        popup = buildPanel(window, Qt::Popup | Qt::FramelessWindowHint, 6, 0);
        popup->setMinimumWidth(200);
        popupFilter = new GUI::ContextUiEvent(window);
        popup->installEventFilter(popupFilter);
        connect(popupFilter, &GUI::ContextUiEvent::accept, this, &ThreadTool::AcceptContextUI);
        Retranslate();
    }
    if (popupFilter)
        popupFilter->setFinished(false);
    // The values at opening time, which AcceptContextUI writes back on a cancel. They are taken on
    // every call, not only when the pop-up is built.
    savedSize = penSize;
    savedHardness = brushHard;
    return popup;
}

void ThreadTool::ExecContextUI()
{
    qWarning("ExecContextUI()\n");
    // The call is virtual, so a subclass can add its own rows and save its own values before the
    // pop-up is shown.
    QWidget* w = ContextUI();
    if (!w)
        return;
    if (popupFilter)
        popupFilter->setFinished(false);
    TwinPropertyUI::ShowAtCursor(w);
}

// The rows act on the tool while they are being moved, so accepting only has to hide the pop-up,
// and rejecting restores the saved pair.
void ThreadTool::AcceptContextUI(bool accepted)
{
    if (!accepted)
        SetPenSizeAndHardness(savedSize, savedHardness);
    if (popup)
        popup->hide();
}

// Runs after a panel is built and on each language change. Rows of a panel not yet built are null
// and are skipped.
void ThreadTool::Retranslate()
{
    for (int i = 0; i < 2; ++i) {
        if (sizeRows[i]) {
            sizeRows[i]->setText(QCoreApplication::translate("Tools", "Brush size"));
            sizeRows[i]->setStatusTip(QCoreApplication::translate("Tools", "PEN_SIZE_PARAM_HINT"));
        }
        if (hardRows[i]) {
            hardRows[i]->setText(QCoreApplication::translate("Tools", "Brush hardness"));
            hardRows[i]->setStatusTip(QCoreApplication::translate("Tools", "BRUSH_HARD_PARAM_HINT"));
        }
        if (defaultsButtons[i]) {
            defaultsButtons[i]->setText(QCoreApplication::translate("Tools", "Set Defaults"));
            defaultsButtons[i]->setStatusTip(QCoreApplication::translate("Tools", "SET_DEFAULTS_HINT"));
        }
    }
}

// ---- Outline ------------------------------------------------------------------------------------

void ThreadTool::InitOutline()
{
    // The transform is carried across Init, so rebuilding the shapes does not lose the outline's
    // position.
    const DAffineTransform keep = outline.Transform();
    outline.Init(9, true, 4, 1.0f);
    const double a = crossArm;
    const DPoint cross[6] = {DPoint(-a, 0),    DPoint(0, 0),  DPoint(1, 0),
                             DPoint(a + 1, 0), DPoint(0, -a), DPoint(0, a + 1)};
    // Shape 1 is the cross, 2 the hardness ring and 3 the size ring; UpdateOutline addresses them
    // by these numbers. Size 10 and hardness 50 give radii of 5 and 2.5 here, before zoom is taken
    // into account.
    outline.AddLines(cross, 6, true, 1);
    outline.AddPie(DPoint(0, 0), false, true, 2, 0.5 * penSize * brushHard / 100.0, 1.0, 0.0, kFullCircle);
    outline.AddPie(DPoint(0, 0), false, true, 3, 0.5 * penSize, 1.0, 0.0, kFullCircle);
    outline.UpdateBounds();
    outline.SetTransform(keep);
    outline.SetVisible(false);
}

void ThreadTool::UpdateOutline()
{
    GPU::FastViewport* v = Viewport();
    if (!v)
        return;
    const double zoom = v->GetZoom();
    // Diameter on screen: size 10 at zoom 2 gives 20.
    const int d = roundHalfAwayExact(penSize * zoom);
    // The cross reaches from -crossArm to crossArm + 1. A ring appears only when its diameter
    // exceeds this limit, which is 11 for an arm of 4; a smaller brush is shown by the cross
    // alone.
    const int t = 2 * crossArm + 3;
    bool cross = true;
    bool inner = false;
    bool outer = false;
    int innerDiameter = 0;
    if (d > t) {
        outer = true;
        if (!hardnessShown) {
            // With an arm of 4 the cross disappears for diameters from 12 to 32 and returns above
            // that. Other arm lengths keep it at every size.
            cross = d > 32 || crossArm != 4;
        } else {
            // At least 4 pixels of diameter separate the rings, even at full hardness. Size 10,
            // zoom 4 and hardness 80 give d = 40 and an inner diameter of min(36, 32) = 32: both
            // rings show and, with an arm of 4, the cross is hidden.
            innerDiameter = std::min(d - 4, roundHalfAwayExact(brushHard / 100.0 * penSize * zoom));
            if (innerDiameter > t) {
                inner = true;
                cross = innerDiameter > 32 || crossArm != 4;
            }
        }
    }
    outline.BeginUpdate();
    outline.SetShapeVisible(1, cross);
    outline.SetShapeVisible(2, inner);
    outline.SetShapeVisible(3, outer);
    if (inner)
        outline.SetPie(2, DPoint(0, 0), false, innerDiameter / 2.0, 1.0, 0.0, kFullCircle);
    if (outer)
        outline.SetPie(3, DPoint(0, 0), false, d / 2.0, 1.0, 0.0, kFullCircle);
    outline.EndUpdate();
}

void ThreadTool::UpdateCursor(int mode)
{
    // Mode 0 refreshes the outline and acts only while this tool owns the pointer. Mode 1 shows
    // the outline without either step, and 2 or more gives the normal cursor back.
    if (mode == 0 && !OwnsPointer())
        return;
    GPU::FastViewport* v = Viewport();
    if (!v)
        return;
    if (mode >= 2) {
        outline.SetVisible(false);
        if (GPU::GPUWidget* gpu = v->GetGPUWidget())
            gpu->RestoreCursor();
        return;
    }
    if (mode == 0)
        UpdateOutline();
    v->HideCursor();
    outline.SetVisible(true);
}

void ThreadTool::ImageZoomed(double)
{
    // Ring diameters are in screen pixels, so they change with zoom. UpdateOutline reads the zoom
    // from the viewport, which is why the argument is unused.
    UpdateOutline();
}

void ThreadTool::MouseEnter(IPoint& p)
{
    if (GPU::FastViewport* v = Viewport())
        v->HideCursor();
    // A plain shift: the shapes are built around (0, 0), and the last row moves them to the
    // pointer. The outline is placed before it is shown, so it does not appear at its old
    // position.
    outline.SetTransform(DAffineTransform(1, 0, 0, 0, 1, 0, p.x, p.y, 1));
    outline.SetVisible(true);
}

void ThreadTool::MouseLeave(IPoint&)
{
    outline.SetVisible(false);
    if (GPU::FastViewport* v = Viewport())
        v->SetCursor(QCursor(Qt::ArrowCursor));
}

// ---- Lifecycle ----------------------------------------------------------------------------------

void ThreadTool::Activate(DataView::ImageWindow* window)
{
    MyAbstractTool::Activate(window);
    GPU::FastViewport* v = Viewport();
    if (v) {
        v->HideCursor();
        v->Connect(&outline, 1, nullptr);
        UpdateOutline();
        // The pointer may already rest over the image when the tool is chosen, with no enter event
        // to follow, so its position is asked for directly.
        const QPoint global = QCursor::pos();
        const IPoint p = v->MapFromGlobal(IPoint(global.x(), global.y()));
        if (v->GetRect().contains(QPoint(p.x, p.y))) {
            outline.SetTransform(DAffineTransform(1, 0, 0, 0, 1, 0, p.x, p.y, 1));
            outline.SetVisible(true);
        } else {
            outline.SetVisible(false);
        }
    }
    StartThread(this, &ThreadTool::SignalFromWorkThread, false, QThread::LowPriority);
}

void ThreadTool::Deactivate()
{
    // A hot key during a drag: the stroke ends where the pointer last was, so its transaction
    // closes as one step instead of staying open.
    if (drawing)
        endStrokeAtLastPoint();
    // The wait comes before the outline is disconnected and the base class deactivates, so the end
    // message posted above can still be worked off. User input is held back meanwhile so that no
    // new stroke starts.
    if (IsBusy()) {
        QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
        WaitIdle(QEventLoop::ExcludeUserInputEvents);
        QApplication::restoreOverrideCursor();
    }
    drawing = false;
    if (GPU::FastViewport* v = Viewport()) {
        if (v->IsConnected(&outline))
            v->Disconnect(&outline);
        v->SetCursor(QCursor(Qt::ArrowCursor));
    }
    MyAbstractTool::Deactivate();
}

// ---- Gestures -----------------------------------------------------------------------------------

void ThreadTool::post(std::int32_t kind, double x, double y, Qt::KeyboardModifiers modifiers)
{
    // The message lives on the stack; PostMessage queues a copy of it. ToolId travels as the role
    // and reaches FlushStroke on the worker side.
    StrokeMessage m;
    m.role = ToolId;
    m.kind = kind;
    m.x = x;
    m.y = y;
    m.modifiers = static_cast<std::uint32_t>(modifiers);
    ExecLocked(&m);
}

bool ThreadTool::cursorInImage() const
{
    GPU::FastViewport* v = Viewport();
    if (!v)
        return false;
    const ISize size = v->GetBaseImageSize();
    const QPoint global = QCursor::pos();
    const IPoint i = v->ViewportToImage(v->MapFromGlobal(IPoint(global.x(), global.y())));
    // The upper bounds are exclusive: in an image 100 wide, x runs from 0 to 99.
    return i.x >= 0 && i.y >= 0 && i.x < size.width && i.y < size.height;
}

void ThreadTool::endStrokeAtLastPoint()
{
    // Keeping this as the last point lets the next Shift-click draw a line from it, as after a
    // normal release.
    post(StrokeEnd, lastX, lastY, Qt::NoModifier);
    axisLock = 0;
    hasLastPoint = true;
    drawing = false;
}

DPoint ThreadTool::constrained(const DPoint& p, Qt::KeyboardModifiers modifiers) const
{
    // With the anchor at (10, 20) and lock 1, the point (50, 23) becomes (50, 20). A release
    // before any accepted move still has lock 0 and keeps the anchor's x.
    if (!(modifiers & Qt::ShiftModifier))
        return p;
    // Lock 1 holds the anchor's y; any other value its x.
    return axisLock == 1 ? DPoint(p.x, anchorY) : DPoint(anchorX, p.y);
}

void ThreadTool::MousePress(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                            Qt::MouseButton button, bool* accepted, std::int64_t, DataView::PenState*)
{
    GPU::FastViewport* v = Viewport();
    if (!v)
        return;
    const ISize size = v->GetBaseImageSize();
    if (size.width == 0 || size.height == 0)
        return;
    if (button == Qt::LeftButton) {
        if (accepted)
            *accepted = true;
        lastViewportPoint = QPoint(p.x, p.y);
        const DPoint i = v->ViewportToImageF(DPoint(p.x, p.y));
        // A Shift-click draws a straight line from the end of the last stroke: last point (10, 10)
        // and click (60, 10) post a begin at the first and a point at the second. The begin must
        // go out before lastX and lastY are overwritten below.
        const bool line = (modifiers & Qt::ShiftModifier) && hasLastPoint;
        if (line)
            post(StrokeBegin, lastX, lastY, modifiers);
        lastX = anchorX = i.x;
        lastY = anchorY = i.y;
        drawing = true;
        axisLock = 0;
        post(line ? StrokePoint : StrokeBegin, i.x, i.y, modifiers);
        emit drawed();
        return;
    }
    // Only a lone right button without modifiers opens the pop-up, and only over the image.
    if (button == Qt::RightButton && buttons == Qt::RightButton &&
        !(modifiers & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier))) {
        const IPoint i = v->ViewportToImage(p);
        if (i.x >= 0 && i.y >= 0 && i.x < size.width && i.y < size.height) {
            if (accepted)
                *accepted = true;
            // Opened from the event loop, after this press has been handled, instead of inside the
            // handler.
            QTimer::singleShot(0, this, &ThreadTool::ExecContextUI);
        }
    }
}

void ThreadTool::MouseMove(IPoint& p, Qt::MouseButtons, Qt::KeyboardModifiers modifiers, bool* accepted,
                           std::int64_t, DataView::PenState*)
{
    // The outline follows the pointer even when no stroke is being drawn.
    outline.SetTransform(DAffineTransform(1, 0, 0, 0, 1, 0, p.x, p.y, 1));
    if (!drawing)
        return;
    GPU::FastViewport* v = Viewport();
    if (!v)
        return;
    const std::int64_t dx = std::int64_t(p.x) - lastViewportPoint.x();
    const std::int64_t dy = std::int64_t(p.y) - lastViewportPoint.y();
    const std::int64_t step = minMoveStep;
    // Compares squared distances, in 64 bits so that the products do not overflow. With a step of
    // 3, a move by (2, 2) gives 8 and is dropped, while (3, 1) gives 10 and passes. Dropped moves
    // leave lastViewportPoint alone, so slow movement adds up.
    if (dx * dx + dy * dy <= step * step)
        return;
    if (accepted)
        *accepted = true;
    lastViewportPoint = QPoint(p.x, p.y);
    const DPoint i = v->ViewportToImageF(DPoint(p.x, p.y));
    // The unconstrained position is kept, so that releasing Shift can take the stroke back to the
    // pointer.
    lastX = i.x;
    lastY = i.y;
    // The first accepted move fixes the axis until the stroke ends, whether or not Shift is down;
    // pressing Shift later uses that direction. Equal distances choose 2, which holds x.
    if (axisLock == 0)
        axisLock = std::fabs(i.x - anchorX) > std::fabs(i.y - anchorY) ? 1 : 2;
    const DPoint c = constrained(i, modifiers);
    post(StrokePoint, c.x, c.y, modifiers);
}

void ThreadTool::MouseRelease(IPoint& p, Qt::MouseButtons, Qt::KeyboardModifiers modifiers,
                              Qt::MouseButton button, bool* accepted, std::int64_t, DataView::PenState*)
{
    if (button != Qt::LeftButton || !drawing)
        return;
    GPU::FastViewport* v = Viewport();
    if (!v)
        return;
    if (accepted)
        *accepted = true;
    const DPoint i = v->ViewportToImageF(DPoint(p.x, p.y));
    const DPoint c = constrained(i, modifiers);
    post(StrokeEnd, c.x, c.y, modifiers);
    axisLock = 0;
    // Here the constrained point is kept, so a following Shift-click starts where the stroke was
    // really drawn to.
    lastX = c.x;
    lastY = c.y;
    hasLastPoint = true;
    drawing = false;
}

void ThreadTool::KeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                          std::int64_t)
{
    // A held key repeats; without this test Shift would post the same point again and again.
    if (autoRepeat)
        return;
    if (key == Qt::Key_Shift) {
        if (drawing && axisLock != 0) {
            // Moves the stroke onto the axis at once, without waiting for the mouse. Anchor (10,
            // 20), last point (50, 23) and lock 1 post (50, 20). With lock 0 no direction exists
            // yet, so nothing is posted.
            post(StrokePoint, axisLock == 1 ? lastX : anchorX, axisLock == 1 ? anchorY : lastY, modifiers);
            if (accepted)
                *accepted = true;
        }
        return;
    }
    if (key == Qt::Key_Menu || (key == Qt::Key_F10 && (modifiers & Qt::ShiftModifier))) {
        GPU::FastViewport* v = Viewport();
        if (!v)
            return;
        const ISize size = v->GetBaseImageSize();
        if (size.width == 0 || size.height == 0 || !cursorInImage())
            return;
        if (accepted)
            *accepted = true;
        QTimer::singleShot(0, this, &ThreadTool::ExecContextUI);
    }
}

void ThreadTool::KeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                            std::int64_t)
{
    if (autoRepeat || key != Qt::Key_Shift || !drawing || axisLock == 0)
        return;
    // Leaves the axis at once by drawing to the pointer's unconstrained position.
    post(StrokePoint, lastX, lastY, modifiers);
    if (accepted)
        *accepted = true;
}

// ---- The worker ---------------------------------------------------------------------------------

void ThreadTool::LockedJob(void* request)
{
    // The request is the StrokeMessage that post passed on as an untyped pointer.
    if (request)
        PostMessage(static_cast<const StrokeMessage*>(request));
}

// More than a query: it also moves the waiting messages into processing, where DoWork expects
// them.
bool ThreadTool::HasWork()
{
    return TakeMessages();
}

void ThreadTool::DoWork()
{
    ProcessMessages();
}

void ThreadTool::PostMessage(const StrokeMessage* message)
{
    {
        // The lock covers only the copy into the queue and is released before SetEnabled is
        // called.
        QMutexLocker lock(&queueMutex);
        incoming.push_back(*message);
    }
    // ProcessMessages stops as soon as the tool is disabled, so each new message enables it again.
    SetEnabled(true);
}

bool ThreadTool::TakeMessages()
{
    QMutexLocker lock(&queueMutex);
    if (incoming.empty())
        return false;
    // Appending keeps the order of arrival. The lock is not held during painting, so new messages
    // can be queued while a batch runs.
    processing.insert(processing.end(), incoming.begin(), incoming.end());
    incoming.clear();
    return true;
}

void ThreadTool::ProcessMessages()
{
    try {
        // The last message of the batch before goes to the front, and the loop starts at 1, so
        // each message has a predecessor. After a batch ending in point B, a batch holding only C
        // is walked as B, C and the segment between them is not lost.
        processing.insert(processing.begin(), previous);
        for (std::size_t i = 1; i < processing.size(); ++i) {
            // Checked before each message, so disabling takes effect between segments; the rest of
            // the batch is dropped below.
            if (!IsEnabled())
                break;
            const StrokeMessage& prior = processing[i - 1];
            const StrokeMessage& m = processing[i];
            switch (m.kind) {
            case StrokeBegin:
                // A begin without a preceding end closes the open stroke first, at its last point,
                // so strokes do not nest.
                if (strokeActive)
                    EmitToGUI(StrokeFinished, &prior);
                EmitToGUI(StrokeStarted, &m);
                BeginStroke(&m);
                break;
            case StrokePoint:
                // Points that arrive with no open stroke, for instance after an abort, are
                // ignored.
                if (strokeActive)
                    PaintSegment(&prior, &m);
                break;
            case StrokeEnd:
                if (strokeActive) {
                    PaintSegment(&prior, &m);
                    FlushStroke(m.role);
                    // An end at the same place as the message before it, with nothing pending,
                    // brings no new changes to announce; the stroke is still finished.
                    if (m.x != prior.x || m.y != prior.y || ChangesPending())
                        EmitToGUI(ChangesReady, &m);
                    EmitToGUI(StrokeFinished, &m);
                }
                break;
            default:
                break;
            }
            previous = m;
        }
        processing.clear();
        // The batch ended in the middle of a stroke. What has been painted so far is flushed and
        // announced, so it can be shown before the stroke ends; if the tool was disabled, the
        // stroke is aborted instead.
        if (strokeActive) {
            if (!IsEnabled()) {
                EmitToGUI(StrokeAborted, &previous);
            } else {
                FlushStroke(previous.role);
                EmitToGUI(ChangesReady, &previous);
            }
        }
    } catch (const std::exception& e) {
        // An exception may not leave the worker: the open stroke is given up as a whole.
        qWarning("ThreadTool::ProcessMessages() : stroke aborted: %s\n", e.what());
        // TakeMessages appends to this list, so anything left here would be run again with the
        // next batch.
        processing.clear();
        if (strokeActive)
            EmitToGUI(StrokeAborted, &previous);
    }
}

// Does nothing by default, for tools whose PaintSegment leaves no work to finish.
void ThreadTool::FlushStroke(int) {}

bool ThreadTool::event(QEvent* event)
{
    // Queued slot calls arrive as MetaCall events. The acquire tells the thread sanitizer that the
    // worker's earlier writes come before this read. The cast selects the address of the
    // WorkJobContext part, which can differ from that of the QObject.
    if (event->type() == QEvent::MetaCall)
        tsanAcquire(static_cast<const Document::WorkJobContext*>(this));
    return MyAbstractTool::event(event);
}

} // namespace Zenfa
