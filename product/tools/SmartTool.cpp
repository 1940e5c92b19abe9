/*
 * Drives the colour-similarity brush as a tool: its settings rows, mode keys, cursor outline and
 * the life of a stroke. PostMessage stamps the mode into each message's role, and the stroke hooks
 * paint into workingMask and binaryMap through a canvas. SignalFromWorkThread opens the
 * transaction, loads the selection into the working mask, copies dirty areas back and closes the
 * transaction. StrokeStarted has to come before painting, since it sizes both channels and fixes
 * the stroke's tolerance and pen size. setMode and setLambda keep the panel and the popup showing
 * the same values.
 */
#include "product/tools/SmartTool.h"

#include "document/DocumentData.h"
#include "document/Selection.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/MaskBounds.h"
#include "product/tools/HotkeysUI.h"
#include "product/tools/SmartBrushFootprints.h"
#include "product/tools/SmartBrushMap.h"
#include "styles/StyleIcons.h"
#include "widgets/ContextUiEvent.h"
#include "widgets/ZenfaParam.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QMenu>
#include <QSpacerItem>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace Zenfa {

namespace {

const char* const kModeIcons[3] = {"tools/new_select", "tools/add_select", "tools/sub_select"};
// The macros merely mark the texts for extraction; Retranslate looks up the translation. Like the
// icons, tips and hints are indexed by mode.
const char* const kModeTips[3] = {QT_TRANSLATE_NOOP("Tools", "Replace"), QT_TRANSLATE_NOOP("Tools", "Add"),
                                  QT_TRANSLATE_NOOP("Tools", "Subtract")};
const char* const kModeHints[3] = {QT_TRANSLATE_NOOP("Tools", "SMART_MODE_REPLACE_HINT"),
                                   QT_TRANSLATE_NOOP("Tools", "SMART_MODE_ADD_HINT"),
                                   QT_TRANSLATE_NOOP("Tools", "SMART_MODE_SUBTRACT_HINT")};

QSpacerItem* spacer()
{
    return new QSpacerItem(1, 1, QSizePolicy::Expanding, QSizePolicy::Minimum);
}

} // namespace

SmartTool::SmartTool(bool secondView, QObject* parent) : ThreadTool(secondView, parent) {}

SmartTool::~SmartTool()
{
    qWarning("~SmartTool() exec\n");
    // Stopped here, while SmartTool's part of the object still exists; the base destructor runs
    // after it is gone.
    StopThread();
}

void SmartTool::SetKeySwitching(bool on)
{
    if (keySwitching == on)
        return;
    keySwitching = on;
    if (!on)
        crossArm = 4;
    InitOutline();
    UpdateOutline();
}

SmartBrushCanvas SmartTool::canvas()
{
    // Pointers into this object, made afresh for each paint call. The tolerance is the copy taken
    // at the stroke's start, not lambda, which the user may be moving meanwhile.
    return SmartBrushCanvas{&workingMask, &binaryMap, owner ? &owner->planeE() : nullptr, &dirty,
                            strokeTolerance};
}

bool SmartTool::hasActiveSelection() const
{
    Document::WorkSpace* ws = owner ? owner->workspace() : nullptr;
    if (!ws || !ws->Document())
        return false;
    return bool(ws->Document()->FindSelection(ws->ActiveSelectionId(), true));
}

void SmartTool::showTolerance()
{
    for (ZenfaParam* row : toleranceRows)
        if (row)
            row->setIntValue(lambda);
}

void SmartTool::showMode()
{
    // The slot number is 2 x mode + index, with index 0 for the popup and 1 for the panel, so i /
    // 2 is the mode: slot 5 is Subtract in the panel. A slot may still be null, as the two rows
    // are built separately.
    for (int i = 0; i < 6; ++i)
        if (modeButtons[i])
            modeButtons[i]->setChecked(i / 2 == mode);
}

void SmartTool::setMode(int value)
{
    if (value == mode)
        return;
    mode = value;
    UpdateOutline();
    showMode();
}

void SmartTool::setLambda(int value)
{
    // An equal value ends here, so a row that reports back the number showTolerance gave it starts
    // no loop.
    if (value == lambda)
        return;
    lambda = value;
    showTolerance();
}

void SmartTool::modeChanged()
{
    // In a direct call sender() is null and would equal an unfilled slot; the first test prevents
    // that.
    for (int i = 0; i < 6; ++i)
        if (sender() && sender() == modeButtons[i])
            setMode(i / 2);
}

void SmartTool::GetParams(ToolParams& params)
{
    ThreadTool::GetParams(params);
    if (ToolId == 1) {
        params["mode"] = mode;
        params["lambda"] = lambda;
    }
}

void SmartTool::SetParams(const ToolParams& params)
{
    ThreadTool::SetParams(params);
    // Stored values come from the settings file: clamped, and read as signed so that a negative
    // number cannot wrap into a huge tolerance.
    auto it = params.find(QStringLiteral("mode"));
    // A stored mode of 7 becomes 2 and -1 becomes 0, which keeps mode a valid index into the
    // three-entry tables.
    if (it != params.end() && it->second.isValid())
        setMode(std::max(0, std::min(2, it->second.toInt())));
    it = params.find(QStringLiteral("lambda"));
    if (it != params.end() && it->second.isValid())
        setLambda(std::max(0, std::min(100, it->second.toInt())));
    qWarning("SmartTool::setToolParameters() : lambda = %d\n", lambda);
}

void SmartTool::setDefaults()
{
    if (ToolId == 1) {
        setMode(SmartAdd);
        setLambda(25);
    } else {
        // Other tool ids start as a plain eraser of the selection: at tolerance 0 the footprints
        // paint the mask directly, without the map.
        setMode(SmartSubtract);
        setLambda(0);
    }
    ThreadTool::setDefaults();
}

void SmartTool::buildRows(QWidget* w, int index, int leftMargin)
{
    QVBoxLayout* layout = panelLayout(w);
    if (!layout)
        return;
    if (index == 1 && !selectionMenu) {
        selectionMenu = new QMenu(w);
        for (const char* name : {"Inverse select", "Deselect"})
            if (QAction* action = HotkeysUI::actionByName(name))
                selectionMenu->addAction(action);
    }
    auto* rowWidget = new QWidget(w);
    auto* row = new QHBoxLayout(rowWidget);
    row->setContentsMargins(leftMargin, 4, 0, 4);
    row->setSpacing(4);
    row->addItem(spacer());
    auto* group = new QButtonGroup(rowWidget);
    group->setExclusive(true);
    for (int m = 0; m < 3; ++m) {
        auto* b = new QToolButton(rowWidget);
        b->setCheckable(true);
        b->setAutoRaise(true);
        b->setChecked(m == mode);
        b->setObjectName(QStringLiteral("ui_smartMode%1").arg(m));
        Style::setShapeIcon(b, kModeIcons[m], "None", QSize(-1, -1));
        group->addButton(b, m);
        // clicked is not emitted by setChecked, so showMode can update the buttons without
        // returning to modeChanged.
        connect(b, &QToolButton::clicked, this, &SmartTool::modeChanged);
        row->addWidget(b);
        modeButtons[2 * m + index] = b;
    }
    row->addItem(spacer());
    auto* menu = new QToolButton(rowWidget);
    menu->setAutoRaise(true);
    menu->setObjectName(QStringLiteral("ui_smartMenu"));
    if (selectionMenu)
        menu->setMenu(selectionMenu);
    menu->setPopupMode(QToolButton::InstantPopup);
    Style::setShapeIcon(menu, "select/select_apply", "None", QSize(-1, -1));
    row->addWidget(menu);
    menuButtons[index] = menu;
    rowWidget->setVisible(ToolId == 1);
    layout->insertWidget(0, rowWidget);

    auto* tolerance = new ZenfaParam(w);
    tolerance->setObjectName(QStringLiteral("ui_lambda"));
    tolerance->setRange(0, 100);
    tolerance->setEndEditingDelay(500);
    // Set before the connection is made, so this start value does not reach setLambda.
    tolerance->setIntValue(lambda);
    tolerance->setVisible(ToolId == 1);
    connect(tolerance, qOverload<int>(&ZenfaParam::valueChanged), this, &SmartTool::setLambda);
    layout->insertWidget(layout->count() - 1, tolerance);
    toleranceRows[index] = tolerance;
}

QWidget* SmartTool::ParamsUI()
{
    // An existing panel already has its rows; a second buildRows would add them twice.
    if (panel)
        return panel;
    QWidget* w = ThreadTool::ParamsUI();
    if (!w)
        return w;
    buildRows(w, 1, 48);
    Retranslate();
    return w;
}

QWidget* SmartTool::ContextUI()
{
    // Read before the base call, after which popup may be set; the rows are added just when the
    // popup is new.
    const bool fresh = !popup;
    QWidget* w = ThreadTool::ContextUI();
    if (w && fresh) {
        buildRows(w, 0, 0);
        Retranslate();
    }
    savedTolerance = lambda;
    savedMode = mode;
    return w;
}

void SmartTool::AcceptContextUI(bool accepted)
{
    if (!accepted) {
        setLambda(savedTolerance);
        setMode(savedMode);
    }
    // -1 means that no mode is saved. KeyPress shares this field and would otherwise keep the
    // popup's value as the mode to return to.
    savedMode = -1;
    ThreadTool::AcceptContextUI(accepted);
}

void SmartTool::Retranslate()
{
    ThreadTool::Retranslate();
    for (int index = 0; index < 2; ++index) {
        for (int m = 0; m < 3; ++m)
            if (QToolButton* b = modeButtons[2 * m + index]) {
                b->setToolTip(QCoreApplication::translate("Tools", kModeTips[m]));
                b->setStatusTip(QCoreApplication::translate("Tools", kModeHints[m]));
            }
        if (ZenfaParam* row = toleranceRows[index]) {
            row->setText(QCoreApplication::translate("Tools", "Tolerance"));
            row->setStatusTip(QCoreApplication::translate("Tools", "SMART_TOLERANCE_HINT"));
        }
        if (QToolButton* b = menuButtons[index])
            b->setStatusTip(QCoreApplication::translate("Tools", "SMART_COMMAND_MENU_HINT"));
    }
}

void SmartTool::Deactivate()
{
    ThreadTool::Deactivate();
    // Lets go of the document-sized channels. The next StrokeStarted finds the size unequal and
    // allocates them again.
    workingMask = DataStorage::DataChannel();
    binaryMap = DataStorage::DataChannel();
}

void SmartTool::KeyPress(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                         std::int64_t time)
{
    ThreadTool::KeyPress(key, modifiers, autoRepeat, accepted, time);
    if (*accepted || autoRepeat)
        return;
    if (strokeActive) {
        // An open stroke swallows every key.
        *accepted = true;
        return;
    }
    if (keySwitching && (key == Qt::Key_Control || key == Qt::Key_Alt)) {
        switchedByKey = true;
        // The first modifier alone saves the mode: from Replace, pressing Ctrl and then Alt gives
        // Add, then Subtract, and Replace is still what comes back.
        if (savedMode == -1)
            savedMode = mode;
        setMode(key == Qt::Key_Control ? SmartAdd : SmartSubtract);
        *accepted = true;
    }
}

void SmartTool::KeyRelease(int key, Qt::KeyboardModifiers modifiers, bool autoRepeat, bool* accepted,
                           std::int64_t time)
{
    ThreadTool::KeyRelease(key, modifiers, autoRepeat, accepted, time);
    if (*accepted || autoRepeat || (key != Qt::Key_Control && key != Qt::Key_Alt) || !keySwitching ||
        !switchedByKey)
        return;
    // The modifiers tell what is still held: letting go of Alt while Ctrl stays down gives Add,
    // and with neither down the saved mode returns.
    const bool control = modifiers & Qt::ControlModifier, alt = modifiers & Qt::AltModifier;
    if (!control && !alt) {
        if (savedMode != -1) {
            setMode(savedMode);
            savedMode = -1;
            switchedByKey = false;
        }
    } else {
        setMode(control ? SmartAdd : SmartSubtract);
    }
    *accepted = true;
}

void SmartTool::UpdateOutline()
{
    if (keySwitching) {
        crossArm = 8;
        // Taken in pairs, the points are line ends: first a cross, then a sign beside it, a slash
        // for Replace, a plus for Add or a minus for Subtract.
        std::vector<DPoint> lines = {{-8, 0}, {0, 0}, {1, 0}, {9, 0}, {0, -8}, {0, 9}};
        switch (mode) {
        case SmartReplace:
            lines.insert(lines.end(), {{3, 7}, {8, 2}});
            break;
        case SmartAdd:
            lines.insert(lines.end(), {{3, 5}, {5, 5}, {6, 5}, {8, 5}, {5, 3}, {5, 8}});
            break;
        default:
            lines.insert(lines.end(), {{3, 5}, {8, 5}});
            break;
        }
        outline.BeginUpdate();
        outline.SetLines(1, lines.data(), int(lines.size()));
        outline.EndUpdate();
    }
    ThreadTool::UpdateOutline();
}

void SmartTool::PostMessage(const StrokeMessage* message)
{
    if (!message) {
        ThreadTool::PostMessage(message);
        return;
    }
    // With nothing selected there is nothing to subtract from, so the stroke selects instead. This
    // comes before the role is copied, so the message already carries the new mode.
    if (ToolId == 1 && mode == SmartSubtract && !hasActiveSelection())
        setMode(SmartReplace);
    // The message is const, so the role goes into a copy. Painting goes by this role and not by
    // mode, which may change before the message is handled.
    StrokeMessage copy = *message;
    copy.role = mode;
    ThreadTool::PostMessage(&copy);
}

void SmartTool::BeginStroke(const StrokeMessage* begin)
{
    // A disc at the first point, so a click without movement leaves a mark too.
    DrawOne(begin);
}

void SmartTool::PaintSegment(const StrokeMessage* previous, const StrokeMessage* current)
{
    DrawPair(previous, current);
}

void SmartTool::FlushStroke(int m)
{
    Apply(m);
}

void SmartTool::DrawOne(const StrokeMessage* message)
{
    qWarning("SmartTool::DrawOne() : ni.toolType = %d\n", message->role);
    SmartBrushCanvas c = canvas();
    // The pen size is a diameter: 30 gives a radius of 15.
    penCircle(c, message->role, DPoint(message->x, message->y), float(strokePenSize) * 0.5f);
}

void SmartTool::DrawPair(const StrokeMessage* previous, const StrokeMessage* current)
{
    qWarning("SmartTool::DrawPair() : ni2.toolType = %d\n", current->role);
    SmartBrushCanvas c = canvas();
    penStroke(c, current->role, DPoint(previous->x, previous->y), DPoint(current->x, current->y),
              float(strokePenSize) * 0.5f);
}

void SmartTool::Apply(int m)
{
    SmartBrushCanvas c = canvas();
    applySmartBrush(c, m);
}

void SmartTool::SignalFromWorkThread(int code, const void* data)
{
    // The worker stands still until this returns: it reads the stroke data written here afterwards.
    const Document::DeliveryScope scope(this);
    Document::WorkSpace* ws = owner ? owner->workspace() : nullptr;
    if (!ws || !ws->Document() || !data)
        return;
    qWarning("SmartTool::SignalFromWorkThread() : lambda = %d\n", lambda);
    const int m = static_cast<const StrokeMessage*>(data)->role;
    switch (code) {
    case StrokeStarted: {
        ws->BeginTransaction(QString::fromUtf8(Title().data()) + "{TC}" +
                                 QString::fromUtf8(TrContext().data()),
                             QString::fromUtf8(IconName().data()), 10);
        const bool keep = m != SmartReplace && hasActiveSelection();
        Document::Selection::ptr_t selection;
        DataStorage::DataChannel* mask = ws->SelectionForEdit(selection, true, keep);
        // Document position is mask position plus offset: with offset (10, 0), document column 10
        // is column 0 of the selection's mask. The copies here and in ChangesReady subtract it.
        selectionOffset = selection ? selection->Offset() : IPoint();
        ws->ApplyChanges(0x200000);
        const ISize size = ws->Document()->Size();
        if (workingMask.size() != size) {
            workingMask = DataStorage::DataChannel(size, mask ? mask->type() : -1);
            binaryMap = DataStorage::DataChannel(size, -1);
        }
        // With an offset the copied rectangle may miss part of the working mask, which would keep
        // the previous stroke's values there.
        if (!(selectionOffset == IPoint()))
            workingMask.fillRect(workingMask.rect(), nullptr);
        if (mask)
            DataStorage::copyRect(workingMask, *mask,
                                  IRect(-selectionOffset.x, -selectionOffset.y,
                                        size.width - selectionOffset.x, size.height - selectionOffset.y),
                                  IPoint(0, 0));
        strokeActive = true;
        dirty.clear();
        strokeRegion.clear();
        // Copies for the worker: moving the slider or changing the pen during a stroke counts from
        // the next one.
        strokeTolerance = lambda;
        strokePenSize = penSize;
        if (m == SmartAdd || m == SmartSubtract) {
            // Marks start where there is nothing left to do: on fully selected pixels for Add, on
            // unselected ones for Subtract. At tolerance 0 the map is not used.
            if (strokeTolerance != 0)
                MakeBinaryMap_PP(workingMask, binaryMap, m == SmartSubtract ? 0 : 255);
        } else {
            // Replace drops the old selection. The whole area becomes dirty so that the next
            // ChangesReady also clears the selection where the brush never passes; an already
            // empty mask needs no such copy.
            if (!DataStorage::maskBounds(workingMask, workingMask.rect()).isEmpty()) {
                dirty.unite(workingMask.rect());
                workingMask.fillRect(workingMask.rect(), nullptr);
            }
            if (strokeTolerance != 0)
                binaryMap.fillRect(binaryMap.rect(), nullptr);
        }
        break;
    }
    case ChangesReady: {
        if (dirty.isEmpty())
            return;
        // strokeRegion outlives the clearing of dirty below; StrokeFinished asks it whether the
        // stroke changed anything.
        strokeRegion.unite(dirty);
        const std::uint32_t id = ws->ActiveSelectionId();
        if (DataStorage::DataChannel* mask = ws->SelectionMaskForEdit(id))
            DataStorage::copyRects(*mask, workingMask, dirty, IPoint(-selectionOffset.x, -selectionOffset.y));
        ws->InvalidateSelection(id, dirty, true);
        qWarning("pWS->InvalidateSelection() exec\n");
        // Cleared after the copy and the invalidation, which both read it, so the next batch
        // reports just its own changes.
        dirty.clear();
        break;
    }
    case StrokeFinished:
        if (ws->InTransaction()) {
            if (!strokeRegion.isEmpty()) {
                ws->CommitTransaction();
                // After a Replace the next stroke extends what was just selected instead of
                // discarding it.
                if (ToolId == 1 && m == SmartReplace)
                    setMode(SmartAdd);
            } else {
                ws->CancelTransaction();
            }
        }
        strokeActive = false;
        break;
    case StrokeAborted:
        if (ws->InTransaction())
            ws->CancelTransaction();
        // Without this, KeyPress would go on swallowing keys after the abort.
        strokeActive = false;
        break;
    default:
        break;
    }
}

} // namespace Zenfa
