#pragma once
// The image-view tool that creates, moves, rotates, copies and deletes guidelines. It works on the
// guideline list of its image window's overlays and hands every finished change to its owner
// through CommitGuides, which turns it into an undoable document change.
//
// Built for ruler drags (mode 1) it only makes new guidelines: a ruler press starts it as the
// window's temporary tool, the drag places the new line and the release ends the episode. Built
// for editing (mode 0) it hovers the guidelines, shows handles on the one under the pointer and
// drags its line, pivot, ends or rotation handles; Shift with Alt copies instead of moving.

#include "display/Decoration.h"
#include "view/AbstractTool.h"
#include "view/GuideLine.h"

#include <QBasicTimer>
#include <QCursor>
#include <QObject>
#include <QString>

namespace Zenfa::GPU {
class FastViewport;
}

namespace Zenfa::DataView {

class ImageWindow;
class ViewOverlays;

class GuideTool : public QObject, public AbstractTool {
    Q_OBJECT
    Q_INTERFACES(Zenfa::DataView::AbstractTool)
public:
    // Parts of a guideline under the pointer or being dragged.
    enum Part {
        PartNone = 0,
        PartNew = 1,
        PartLine = 2,
        PartPivot = 3,
        PartStart = 4,
        PartEnd = 5,
        PartRotate = 6
    };
    // The cursors, in the order they are loaded.
    enum CursorId {
        CursorPivot,
        CursorSplitHor,
        CursorSplitHorCopy,
        CursorSplitVer,
        CursorSplitVerCopy,
        CursorMove,
        CursorCopy,
        CursorSizeHor,
        CursorSizeHorCopy,
        CursorSizeVer,
        CursorSizeVerCopy,
        CursorRotate,
        CursorRotateCopy,
        CursorCount
    };

    // mode 1: built for ruler drags; 0: the editing tool.
    explicit GuideTool(int mode = 1, QObject* parent = nullptr);
    ~GuideTool() override;

    // Records the overlays' current guideline list as a document change named name.
    virtual void CommitGuides(const QString& name) = 0;

    // Ends any drag and forgets the window.
    void Detach();
    void SetImageWindow(ImageWindow* window) { m_window = window; }
    ImageWindow* Window() const { return m_window; }
    int Mode() const { return m_mode; }
    bool IsRulerMode() const { return m_mode == 1; }

    // ---- the view tool
    void Activate(ImageWindow* window) override;
    void Deactivate() override;
    std::uint32_t GetViewportMask() override { return 1; }
    void UpdateCursor(int code) override;
    void MousePress(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                    Qt::MouseButton button, bool* accepted, std::int64_t time, PenState* pen) override;
    void MouseDoubleClick(IPoint& pos, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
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
    // Every kind but guidelines; while a vertical guideline is dragged y is not snapped, while a
    // horizontal one is dragged x is not.
    std::uint32_t GetSnapMask() const override;

    // ---- the editing steps
    void BuildHandles();
    void SetScale(double scale);
    void HitTest(IPoint pos, Qt::KeyboardModifiers modifiers);
    void UpdateHandles();
    void PlaceRotationHandles(const GuideLineItem& entry);
    void UpdateCursorShape();
    // Puts a moved guideline back, hides the dragged line and the handles, and in ruler mode ends
    // the window's temporary tool.
    void EndDrag();
    // Applies one pointer position (master viewport pixels) to the dragged guideline.
    void DragTo(IPoint pos, Qt::KeyboardModifiers modifiers);

    // ---- state, read by tests
    bool IsDragging() const { return dragging; }
    int HoverIndex() const { return hoverIndex; }
    int HoverPart() const { return hoverPart; }
    int DragPart() const { return dragPart; }
    bool CopyMode() const { return copyMode; }
    const GuideLineItem& Working() const { return working; }
    const GuideLineItem& PressedLine() const { return pressedLine; }
    IPoint AnchorPoint() const { return anchorPoint; }
    DPoint RotateHandleA() const { return rotateHandleA; }
    DPoint RotateHandleB() const { return rotateHandleB; }
    DPoint ScrollStep() const { return DPoint(scrollStep[0], scrollStep[1]); }
    bool IsScrolling() const { return scrollTimer.isActive(); }
    int CursorTag() const { return cursorTag; }
    const QCursor& Cursor(int id) const { return cursors[id]; }
    double HandleScale() const { return scale; }
    GPU::Decoration& LineDecoration() { return lineDecoration; }
    GPU::Decoration& PivotMarker() { return pivotMarker; }
    GPU::Decoration& StartHandle() { return startHandle; }
    GPU::Decoration& EndHandle() { return endHandle; }
    GPU::Decoration& RotateMarkerA() { return rotateMarkerA; }
    GPU::Decoration& RotateMarkerB() { return rotateMarkerB; }
    void SetPairedTool(AbstractTool* tool) { pairedTool = tool; }

public slots:
    // Loads the cursors at the application's style scale and rebuilds the handles for it.
    void Rescale();

protected:
    void timerEvent(QTimerEvent* event) override;

private:
    ViewOverlays* overlays() const;
    GPU::Decoration* handles(int i);
    void setHandlesVisible(bool visible);
    void notifyPaired(int code);
    void setCursorId(int id);
    // The list entry being hovered or dragged, or null when the index is out of the list.
    GuideLineItem* hoveredEntry() const;
    void restoreDraggedEntry();
    // Shift with Alt held or not, from the modifiers after a key went down or up.
    void updateCopyChoice(Qt::KeyboardModifiers modifiers, bool* accepted);
    void pointerReadout(const DPoint& cur, const DPoint& at, int kind);

    ImageWindow* m_window = nullptr;
    int m_mode = 1;

    bool rulerMode;
    AbstractTool* pairedTool = nullptr;
    std::int32_t notifyDepth = 0;
    GPU::FastViewport* viewport = nullptr;
    bool dragging = false;
    std::int32_t hoverIndex = -1;
    QBasicTimer scrollTimer;
    double scrollStep[2] = {0.0, 0.0};
    IPoint lastPoint;
    IPoint anchorImagePoint;
    IPoint anchorPoint;
    GuideLineItem pressedLine;
    GuideLineItem working;
    DPoint rotateHandleA;
    DPoint rotateHandleB;
    std::int32_t hoverPart = 0;
    std::int32_t dragPart = 0;
    bool copyMode = false;
    bool dragCopy = false;
    double scale = 1.0;
    GPU::Decoration pivotMarker;
    GPU::Decoration startHandle;
    GPU::Decoration endHandle;
    GPU::Decoration rotateMarkerA;
    GPU::Decoration rotateMarkerB;
    GPU::Decoration lineDecoration;
    std::int32_t cursorTag = -1;
    QCursor cursors[CursorCount];
};

} // namespace Zenfa::DataView
