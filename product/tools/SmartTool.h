#pragma once
// The colour-similarity selection brush: under the brush every pixel is selected (or deselected),
// and from pixels close in colour to the colour under the brush the selection spreads into
// connected pixels of similar colour. One tool object plays "Quick Selection" (role 1: modes and
// tolerance) or "Select Eraser" (role 2: a plain deselecting brush). Each stroke is one undo step.

#include "frame/Rect.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "product/tools/ThreadTool.h"

class QMenu;
class QToolButton;
class QWidget;
class ZenfaParam;

namespace Zenfa {

class DataUtils;

enum SmartMode { SmartReplace = 0, SmartAdd = 1, SmartSubtract = 2 };

class SmartTool : public ThreadTool {
    Q_OBJECT

public:
    explicit SmartTool(bool secondView = false, QObject* parent = nullptr);
    ~SmartTool() override;

    void SetDataUtils(DataUtils* owner) { this->owner = owner; }
    // Control and Alt switch the mode while held, and the cursor shows the mode's sign; on by
    // default, off for the eraser role.
    void SetKeySwitching(bool on);
    bool KeySwitching() const { return keySwitching; }

    int Mode() const { return mode; }
    int Tolerance() const { return lambda; }
    bool StrokeActive() const { return strokeActive; }
    // The document-sized working copy of the selection mask and the growth map of a stroke.
    const DataStorage::DataChannel& WorkingMask() const { return workingMask; }
    const DataStorage::DataChannel& BinaryMap() const { return binaryMap; }

    void GetParams(ToolParams& params) override;
    void SetParams(const ToolParams& params) override;
    QWidget* ParamsUI() override;
    QWidget* ContextUI() override;
    void Deactivate() override;
    void KeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                  std::int64_t time) override;
    void KeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                    std::int64_t time) override;
    void UpdateOutline() override;
    void PostMessage(const StrokeMessage* message) override;
    void BeginStroke(const StrokeMessage* begin) override;
    void PaintSegment(const StrokeMessage* previous, const StrokeMessage* current) override;
    void FlushStroke(int mode) override;
    bool ChangesPending() const override { return !dirty.isEmpty(); }

    void DrawOne(const StrokeMessage* message);
    void DrawPair(const StrokeMessage* previous, const StrokeMessage* current);
    void Apply(int mode);

public slots:
    void setLambda(int value);
    void setMode(int value);
    void modeChanged();
    void SignalFromWorkThread(int code, const void* data) override;
    void AcceptContextUI(bool accepted) override;
    void Retranslate() override;
    void setDefaults() override;

private:
    void buildRows(QWidget* panelWidget, int index, int leftMargin);
    void showTolerance();
    void showMode();
    bool hasActiveSelection() const;
    struct SmartBrushCanvas canvas();

    bool keySwitching = true;
    bool switchedByKey = false;
    int lambda = 25;
    int mode = SmartAdd;
    ZenfaParam* toleranceRows[2] = {nullptr, nullptr};
    // Replace, Add and Subtract, each in the pop-up (even index) and the docked panel (odd index).
    QToolButton* modeButtons[6] = {nullptr, nullptr, nullptr, nullptr, nullptr, nullptr};
    QToolButton* menuButtons[2] = {nullptr, nullptr};
    QMenu* selectionMenu = nullptr;
    int savedTolerance = 25;
    int savedMode = -1;
    DataUtils* owner = nullptr;
    RectList dirty;
    RectList strokeRegion;
    IPoint selectionOffset;
    DataStorage::DataChannel workingMask;
    DataStorage::DataChannel binaryMap;
    // Taken when a stroke starts, so that the worker never reads what the panels change.
    int strokeTolerance = 25;
    int strokePenSize = 10;
};

} // namespace Zenfa
