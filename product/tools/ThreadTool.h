#pragma once
// The base of the brush-like tools. Mouse gestures on the image view become a stream of stroke
// messages that a worker thread of the tool's own paints; results come back to the main thread as
// numbered signals that the subclass handles (open the transaction, copy the painted region into
// the layer, commit or cancel). The base also keeps the brush size and hardness, the brush outline
// at the cursor, a docked parameter panel and a pop-up panel opened at the cursor.

#include "display/Decoration.h"
#include "document/WorkJobContext.h"
#include "product/tools/MyAbstractTool.h"

#include <QMutex>
#include <QPoint>
#include <QPointer>

#include <cstdint>
#include <vector>

class PowerParam;
class QPushButton;
class QVBoxLayout;
class ZenfaParam;

namespace Zenfa::GUI {
class ContextUiEvent;
}

namespace Zenfa {

enum StrokeKind : std::int32_t { StrokeBegin = 1, StrokePoint = 2, StrokeEnd = 3 };

// The codes the worker sends to SignalFromWorkThread; the payload is a StrokeMessage valid only
// during the call.
enum StrokeSignal : int { StrokeStarted = -1, StrokeFinished = -2, StrokeAborted = -3, ChangesReady = -4 };

struct StrokeMessage {
    std::int32_t role = 0;
    std::int32_t kind = 0;
    double x = 0.0;
    double y = 0.0;
    std::uint32_t modifiers = 0;
};

class ThreadTool : public MyAbstractTool, public Document::WorkJobContext {
    Q_OBJECT

public:
    explicit ThreadTool(bool secondView, QObject* parent = nullptr);
    ~ThreadTool() override;

    void GetParams(ToolParams& params) override;
    void SetParams(const ToolParams& params) override;
    QWidget* ParamsUI() override;

    void Activate(DataView::ImageWindow* window) override;
    void Deactivate() override;
    void ImageZoomed(double zoom) override;
    void MouseEnter(IPoint& p) override;
    void MouseLeave(IPoint& p) override;
    void MousePress(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                    Qt::MouseButton button, bool* accepted, std::int64_t time,
                    DataView::PenState* pen) override;
    void MouseRelease(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                      Qt::MouseButton button, bool* accepted, std::int64_t time,
                      DataView::PenState* pen) override;
    void MouseMove(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers, bool* accepted,
                   std::int64_t time, DataView::PenState* pen) override;
    void KeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                  std::int64_t time) override;
    void KeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                    std::int64_t time) override;
    void UpdateCursor(int mode) override;

    virtual void SetPenSizeAndHardness(int size, int hardness);
    virtual void InitOutline();
    virtual void UpdateOutline();
    // Main thread, worker mutex held (through ExecLocked).
    virtual void PostMessage(const StrokeMessage* message);
    // Worker thread, worker mutex held.
    virtual bool TakeMessages();
    // Worker thread: one batch of the processing list.
    virtual void ProcessMessages();
    virtual void BeginStroke(const StrokeMessage* begin) = 0;
    virtual void PaintSegment(const StrokeMessage* previous, const StrokeMessage* current) = 0;
    virtual void FlushStroke(int role);
    // Worker thread, after FlushStroke: whether a painted region still waits for the main thread.
    // An end whose point repeats the previous one then still sends ChangesReady, so a click whose
    // begin and end fall into one batch keeps its dab.
    virtual bool ChangesPending() const { return false; }
    virtual QWidget* ContextUI();

    void SetHardnessShown(bool shown);
    bool HardnessShown() const { return hardnessShown; }

    int MaxSize() const { return maxSize; }
    int PenSize() const { return penSize; }
    int BrushHard() const { return brushHard; }
    bool IsDrawing() const { return drawing; }
    int AxisLock() const { return axisLock; }
    GPU::Decoration& Outline() { return outline; }
    QWidget* ContextPopup() const { return popup; }
    QWidget* DockedPanel() const { return panel; }
    GUI::ContextUiEvent* ContextFilter() const;

    int crossArm = 4;
    int minMoveStep = 5;

signals:
    void drawed();
    void DefaultsClicked();

public slots:
    virtual void setMaxSize(int value);
    virtual void setPenSize(int value);
    virtual void setPenHard(int value);
    virtual void SignalFromWorkThread(int code, const void* data) = 0;
    virtual void ExecContextUI();
    virtual void AcceptContextUI(bool accepted);
    virtual void Retranslate();
    virtual void setDefaults();

protected:
    // The worker's blocking delivery hands its arguments over on the worker's stack, and the
    // generated call reads them before the receiving slot marks the hand-over; the mark is made
    // here first, for every queued call.
    bool event(QEvent* event) override;
    // The work context's three calls: the hand-over, the has-work test and the batch.
    void LockedJob(void* request) override;
    bool HasWork() override;
    void DoWork() override;

    // Queues a message through the worker lock.
    void post(std::int32_t kind, double x, double y, Qt::KeyboardModifiers modifiers);
    // The panel rows shared by both panels; the subclass adds its rows to the layout before the
    // Defaults button (at index layout->count() - 1).
    QVBoxLayout* panelLayout(QWidget* panelWidget) const;
    void showRowValues();
    // Whether the pointer, in global coordinates, lies inside the viewport's image.
    bool cursorInImage() const;
    // The point held on the locked axis while Shift is down.
    DPoint constrained(const DPoint& p, Qt::KeyboardModifiers modifiers) const;
    // The message ending a stroke at the last image point, as a release would post it.
    void endStrokeAtLastPoint();

    QPointer<QWidget> popup;
    QPointer<QWidget> panel;
    QPointer<GUI::ContextUiEvent> popupFilter;
    PowerParam* sizeRows[2] = {nullptr, nullptr};
    ZenfaParam* hardRows[2] = {nullptr, nullptr};
    QPushButton* defaultsButtons[2] = {nullptr, nullptr};
    GPU::Decoration outline;
    QPoint lastViewportPoint;
    double lastX = 0.0, lastY = 0.0;
    double anchorX = 0.0, anchorY = 0.0;
    bool hasLastPoint = false;
    bool drawing = false;
    int axisLock = 0;
    std::vector<StrokeMessage> incoming;
    std::vector<StrokeMessage> processing;
    QMutex queueMutex;
    StrokeMessage previous;
    // Set and cleared by the subclass's handler while the worker waits on the delivery; read by
    // the worker after the delivery returned.
    bool strokeActive = false;
    int maxSize = 500;
    int penSize = 10;
    int brushHard = 50;
    bool hardnessShown = false;
    int savedSize = 10;
    int savedHardness = 50;

private:
    QWidget* buildPanel(QWidget* parent, Qt::WindowFlags flags, int margin, int index);
    void setSizeRange();
    void applySize(int value);
    void applyHardness(int value);
};

} // namespace Zenfa
