#pragma once
// The base of the shape selection tools: the four selection modes and their panel row, the apply
// menu, the Defaults button, the pop-up twin of the panel, the enabled state with its message,
// the view of the active selection, dragging and nudging the selection ("Move Selection"), and
// hiding the selection's display while a new shape is drawn. The worker job context is where the
// derived tools rasterise their shapes.

#include "display/Decoration.h"
#include "document/WorkJobContext.h"
#include "frame/Rect.h"
#include "product/tools/MyAbstractTool.h"
#include "product/tools/TwinPropertyUI.h"

#include <QCursor>
#include <QPointer>
#include <QString>

#include <map>
#include <vector>

class QButtonGroup;
class QMenu;
class QPushButton;
class QToolButton;

namespace Zenfa {
class DataUtils;
}
namespace Zenfa::DataStorage {
class DataChannel;
class DataPyramid;
} // namespace Zenfa::DataStorage
namespace Zenfa::Document {
class WorkSpace;
}

namespace Zenfa {

enum SelectionMode { SelectionNew = 0, SelectionInclude = 1, SelectionExclude = 2, SelectionIntersect = 3 };

class AbstractSelectionTool : public MyAbstractTool, public Document::WorkJobContext {
    Q_OBJECT

public:
    explicit AbstractSelectionTool(QObject* parent = nullptr);
    ~AbstractSelectionTool() override;

    QWidget* ParamsUI() override;
    void MousePress(IPoint& p, Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers,
                    Qt::MouseButton button, bool* accepted, std::int64_t time,
                    DataView::PenState* pen) override;
    void KeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                  std::int64_t time) override;

    virtual void RefreshSelection() {}
    virtual void BuildContextUI();
    virtual void SetMode(int mode, bool temporary);
    virtual void JobStarted() = 0;
    virtual void JobFinished() = 0;
    virtual void JobCancelled() = 0;
    virtual void HideSelectionOverlay();
    virtual void RestoreSelectionOverlay();
    virtual void UpdateHover(const IPoint& viewportPoint);
    virtual void MoveBegin(const IPoint& pointer);
    virtual void MoveDrag(const IPoint& pointer);
    virtual void MoveEnd(const IPoint& pointer);
    virtual void KeyNudge(int key, Qt::KeyboardModifiers modifiers);

    int ModeFromModifiers(Qt::KeyboardModifiers modifiers) const;

    // The product window sets the owner after construction; it gives the open workspace.
    void SetOwner(DataUtils* utils) { owner = utils; }
    Document::WorkSpace* Workspace() const;

    int Mode() const { return mode; }
    int ChosenMode() const { return chosenMode; }
    bool IsEnabled() const { return enabled; }
    bool OverSelection() const { return overSelection; }
    const QString& DisabledMessage() const { return disabledMessage; }
    QWidget* ContextPopup() const { return popup; }
    const QCursor& MoveCursor() const { return moveCursor; }
    const QCursor& DisabledCursor() const { return disabledCursor; }
    GPU::Decoration& MovePreview() { return movePreview; }

public slots:
    virtual void PropertyUpdated();
    virtual void SetDefaults();
    virtual void ExecContextUI();
    virtual void Retranslate();

protected:
    // The worker's blocking delivery hands its arguments over on the worker's stack, and the
    // generated call reads them before the receiving slot marks the hand-over; the mark is made
    // here first, for every queued call.
    bool event(QEvent* event) override;
    // Pointer position of a Move Selection drag, snapped and, above zoom 1, on a whole image pixel.
    DPoint movePointer(const IPoint& pointer);
    // The active selection's mask, offset and bounds, or clears them.
    void takeActiveSelection();
    // One undo step "Move Selection" of the active selection; false without one.
    bool moveSelectionBy(const IPoint& offset);
    // Whether the viewport point lies on the image.
    bool pointerInImage(const IPoint& p) const;

    int mode = SelectionInclude;
    int chosenMode = SelectionInclude;
    QPointer<QWidget> panel;
    std::vector<QWidget*> panelWidgets;
    QToolButton* modeButtons[4] = {nullptr, nullptr, nullptr, nullptr};
    QButtonGroup* modeGroup = nullptr;
    QPushButton* defaultsButton = nullptr;
    QToolButton* applyButton = nullptr;
    QMenu* applyMenu = nullptr;
    TwinPropertyUI twin;
    QPointer<QWidget> popup;
    bool enabled = false;
    QCursor moveCursor;
    QCursor disabledCursor;
    QString disabledMessage;
    bool overSelection = false;
    DPoint dragStart;
    DataStorage::DataChannel* selectionMask = nullptr;
    DataStorage::DataPyramid* hiddenOverlay = nullptr;
    GPU::Decoration movePreview;
    DataUtils* owner = nullptr;
    IPoint selectionOffset;
    IRect selectionBounds;
};

} // namespace Zenfa
