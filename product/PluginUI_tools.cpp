// The window's tools: switching them with their buttons and the shape tools' menu, each record's
// parameters while another tool is active, the selection commands, the brush size keys, and the
// colour pick mode, in which a colour button or the colour swatch borrows the eyedropper.

#include "product/PluginUI.h"

#include "display/GPUWidget.h"
#include "product/ColorPanels.h"
#include "product/tools/HotkeysUI.h"
#include "product/tools/ThreadTool.h"
#include "styles/InterfaceScaling.h"
#include "view/ImageWindow.h"
#include "view/Navigator.h"
#include "widgets/RollupBox.h"
#include "widgets/colorButton.h"

#include <QAction>
#include <QExposeEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QMoveEvent>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

#include <algorithm>

namespace {

// Most child widgets of the window have windows of their own on the display: the OpenGL views
// draw on screen, and their ancestors and the ancestors' siblings are made native with them. When
// such a child moves once the window is shown (on a busy machine the first layout may end after
// the first show), the display carries the child's pixels along and the toolkit answers the
// exposure left behind from the window's stored picture; a row of either could stay what stood
// there before the move (the top bar showed a row of the line under it, the line a row of the bar)
// until something drew there again. An exposed part of a child, and a child the toolkit moved
// without drawing it (movedUnawares), are therefore drawn afresh. This finds the child of the
// window whose display window the event is for, if it is shown and drawn by the toolkit (the
// OpenGL views draw their own exposures).
QWidget* nativeChildShown(const QWidget& window, QObject* watched)
{
    auto* shown = qobject_cast<QWindow*>(watched);
    if (!shown || !shown->handle() || !shown->isExposed())
        return nullptr;
    QWidget* child = QWidget::find(shown->winId());
    if (!child || child == &window || child->window() != &window ||
        child->testAttribute(Qt::WA_PaintOnScreen))
        return nullptr;
    return child;
}

// Whether the display reports the native child elsewhere than the toolkit laid it out: the late
// report of an earlier move, when the child was moved once more before the display answered (on a
// busy machine the first layout can move a child twice). The toolkit takes the reported place for
// the child without drawing it there, and the laid-out place again with the next report; what it
// drew of the child in between went to the wrong place of the window's stored picture, and the
// child showed a row of its neighbour. A report of the place the toolkit asked for needs nothing:
// the display carried the child's pixels along, and what the move uncovered comes as an exposure.
// Called before the child's display window takes the report.
bool movedUnawares(const QWidget& child, const QMoveEvent& report)
{
    const QWidget* nativeParent = child.nativeParentWidget();
    return nativeParent && child.mapTo(nativeParent, QPoint(0, 0)) != report.pos();
}

// Draws the part of the native child anew, with every widget drawn into its display window: an
// update of the child alone would leave the part to the children that cover it, whose stored
// pixels count as good.
void drawAfresh(QWidget& child, const QRegion& part)
{
    child.update(part);
    for (QWidget* inside : child.findChildren<QWidget*>()) {
        if (inside->isWindow() || inside->internalWinId() || !inside->isVisible() ||
            inside->nativeParentWidget() != &child)
            continue;
        const QRegion own = part.translated(-inside->mapTo(&child, QPoint(0, 0))) & inside->rect();
        if (!own.isEmpty())
            inside->update(own);
    }
}

// The shape tools' cycle 3, 4, 5, 6, 3, indexed by id - 3.
constexpr int kNextShapeTool[] = {4, 5, 6, 3};
constexpr int kFirstShapeTool = 3;
constexpr int kLastShapeTool = 6;
constexpr int kBrushSizeStep = 5;

bool isModifierKey(int key)
{
    switch (key) {
    case Qt::Key_Shift:
    case Qt::Key_Control:
    case Qt::Key_Meta:
    case Qt::Key_Alt:
    case Qt::Key_CapsLock:
    case Qt::Key_NumLock:
    case Qt::Key_ScrollLock:
        return true;
    default:
        return false;
    }
}

bool isColourPicker(const QObject* widget)
{
    return qobject_cast<const Zenfa::GUI::colorButton*>(widget) || qobject_cast<const ViewColor*>(widget) ||
           qobject_cast<const ViewGrid*>(widget) || qobject_cast<const ViewProp*>(widget);
}

void setPickingShown(QWidget* picker, bool on)
{
    if (auto* button = qobject_cast<Zenfa::GUI::colorButton*>(picker))
        button->setAnimated(on);
}

} // namespace

void PluginUI::switchTool(int id, bool on)
{
    // A tool chosen while picking (by its key) ends the pick first, so that the end of the pick
    // cannot give the image window back the tool that was replaced.
    if (activePicker)
        endPickMode();

    ToolState* target = on ? toolForId(id) : nullptr;
    for (ToolState* record : tools) {
        if (record != target && record->button && record->button->isChecked()) {
            const bool sharedButton = target && record->menuAction && record->button == target->button;
            if (!sharedButton)
                record->button->setChecked(false);
        }
        if (!record->active)
            continue;
        record->active = false;
        // Only the record that was active stores the tool's values: the brush object plays two
        // records, and the other one's values are those it kept when it was left.
        if (record->toolObject && !record->params.empty()) {
            record->toolObject->ToolId = record->id;
            record->toolObject->GetParams(record->params);
        }
    }

    const bool haveDocument = workSpace.Document() != nullptr;
    if (!target) {
        mainView->SetTool(nullptr);
        boxToolParams->hide();
        line_9->hide();
        if (haveDocument)
            mainView->SetTabClickToggle(true);
        return;
    }

    target->active = true;
    if (target->button)
        target->button->setChecked(true);
    mainView->SetTool(haveDocument ? target->toolInterface : nullptr);

    QWidget* panel = nullptr;
    if (Zenfa::MyAbstractTool* object = target->toolObject) {
        object->ToolId = target->id;
        if (!target->params.empty())
            object->SetParams(target->params);
        panel = object->ParamsUI();
    }
    if (!panel) {
        boxToolParams->hide();
        line_9->hide();
    } else {
        const QString tip = target->button ? target->button->toolTip() : QString();
        boxToolParams->setText(Zenfa::HotkeysUI::withShortcutHint(tip, {}));
        Zenfa::Style::setIgnoreScale(panel, true, false);
        panel->setFixedHeight(panel->sizeHint().height());
        if (boxToolParams->content() != panel)
            boxToolParams->SetContent(panel, false);
        boxToolParams->show();
        line_9->show();
        if (!boxToolParams->IsExpanded())
            boxToolParams->doExpand(true, false);
    }

    if (!haveDocument)
        return;
    if (!target->params.empty())
        mainView->SetCurrentTab(0, true);
    mainView->SetTabClickToggle(false);
}

void PluginUI::toolClicked(bool checked)
{
    auto* button = qobject_cast<QToolButton*>(sender());
    if (!button)
        return;
    if (!button->menu()) {
        if (const ToolState* record = toolForButton(button))
            switchTool(record->id, checked);
        return;
    }
    if (button != btnSelectMenu)
        return;
    const QAction* chosen = button->menu()->defaultAction();
    if (!chosen || !chosen->data().isValid())
        return;
    bool ok = false;
    const int id = chosen->data().toInt(&ok);
    if (ok)
        switchTool(id, checked);
}

void PluginUI::toolTrigger(QAction* pAction)
{
    if (!pAction)
        return;
    bool ok = false;
    const int id = pAction->data().toInt(&ok);
    ToolState* record = ok ? toolForId(id) : nullptr;
    if (!record || !record->button)
        return;
    if (QMenu* menu = record->button->menu())
        menu->setDefaultAction(pAction);
    record->button->setIcon(pAction->icon());
    record->button->setToolTip(pAction->text());
    record->button->setStatusTip(pAction->statusTip());
    Zenfa::HotkeysUI::updateButtonTip(record->button);
    switchTool(id, true);
}

void PluginUI::selectMenuExec()
{
    if (sender() != btnSelectMenu || !btnSelectMenu->menu())
        return;
    // Just right of the button, top-aligned.
    const QPoint at = btnSelectMenu->mapToGlobal(QPoint(btnSelectMenu->width() - 1, 0)) + QPoint(2, 0);
    btnSelectMenu->menu()->popup(at);
}

void PluginUI::NextSelectTool()
{
    const ToolState* active = activeTool();
    if (active && active->toolObject) {
        const int current = active->toolObject->ToolId;
        if (current >= kFirstShapeTool && current <= kLastShapeTool) {
            const ToolState* next = toolForId(kNextShapeTool[current - kFirstShapeTool]);
            if (next && next->menuAction)
                next->menuAction->trigger();
            return;
        }
    }
    // The button's click switches to the menu's default shape tool, or off when it was on.
    btnSelectMenu->click();
}

// Restores the active tool's built-in parameters when its panel asks for it.
void PluginUI::my_toolSetDefaults()
{
    ToolState* record = activeTool();
    if (!record || !record->toolObject || record->params.empty())
        return;
    record->params = record->defaults;
    record->toolObject->ToolId = record->id;
    record->toolObject->SetParams(record->params);
}

void PluginUI::DeSelect()
{
    if (workSpace.Document())
        dataUtils.selectionCommand(1);
}

void PluginUI::AllSelect()
{
    if (workSpace.Document())
        dataUtils.selectionCommand(2);
}

void PluginUI::InverseSelect()
{
    if (workSpace.Document())
        dataUtils.selectionCommand(3);
}

// This product has no crop tool.
void PluginUI::execCropTool() {}
void PluginUI::downCropTool(bool) {}

void PluginUI::keyPressEvent(QKeyEvent* e)
{
    const int step = e->key() == Qt::Key_BracketLeft    ? -kBrushSizeStep
                     : e->key() == Qt::Key_BracketRight ? kBrushSizeStep
                                                        : 0;
    const ToolState* active = activeTool();
    auto* brush = active ? dynamic_cast<Zenfa::ThreadTool*>(active->toolObject) : nullptr;
    if (step == 0 || e->modifiers() != Qt::NoModifier || !mainView->GetTool() || !brush ||
        active->params.count(QStringLiteral("penSize")) == 0) {
        QMainWindow::keyPressEvent(e);
        return;
    }
    // To the next multiple of the step, within 1 and the tool's largest size.
    int size = std::max(0, brush->PenSize() + step);
    size -= size % kBrushSizeStep;
    size = std::min(size, brush->MaxSize());
    size = std::max(size, 1);
    brush->setPenSize(size);
}

void PluginUI::pickerClicked()
{
    pickerClicked(nullptr);
}

void PluginUI::pickerClicked(QWidget* pickButton)
{
    QWidget* w = pickButton ? pickButton : qobject_cast<QWidget*>(sender());
    if (!w)
        return;
    if (!workSpace.Document()) {
        setPickingShown(w, false);
        return;
    }
    if (w == activePicker) {
        endPickMode();
        return;
    }
    if (activePicker) {
        // Another picker takes over; the borrowed tool stays borrowed.
        activePicker->unsetCursor();
        setPickingShown(activePicker, false);
    }
    activePicker = w;
    w->setCursor(pickerCursor);
    setPickingShown(w, true);
    if (mainView->GetTool() != &eyeDropper) {
        toolBeforePicker = mainView->GetTool();
        mainView->SetTool(&eyeDropper);
    }
}

void PluginUI::setEyeDropColor(QColor color)
{
    if (!activePicker)
        return;
    // The colour button announces its change, which reaches the parameters.
    if (auto* button = qobject_cast<Zenfa::GUI::colorButton*>(activePicker))
        button->setColor(color);
    else if (auto* swatch = qobject_cast<ViewColor*>(activePicker))
        swatch->setCurColor(color);
    endPickMode();
}

void PluginUI::endPickMode()
{
    if (!activePicker)
        return;
    activePicker->unsetCursor();
    setPickingShown(activePicker, false);
    activePicker = nullptr;
    if (toolBeforePicker != &eyeDropper) {
        mainView->SetTool(toolBeforePicker);
        toolBeforePicker = nullptr;
    }
}

bool PluginUI::eventFilter(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Expose) {
        if (QWidget* child = nativeChildShown(*this, watched))
            drawAfresh(*child, static_cast<QExposeEvent*>(e)->region());
    } else if (e->type() == QEvent::Move) {
        QWidget* child = nativeChildShown(*this, watched);
        if (child && movedUnawares(*child, *static_cast<QMoveEvent*>(e)))
            drawAfresh(*child, QRegion(child->rect()));
    }
    if (e->type() == QEvent::FontChange && (watched == PLtextInfo || watched == PLtextInfo_2))
        keepHintPitch(static_cast<QTextEdit*>(watched));
    if (activePicker && watched != activePicker && !watched->isWindowType()) {
        bool ends = false;
        bool consume = false;
        switch (e->type()) {
        case QEvent::MouseButtonPress: {
            // What a pick may click: where the colour comes from, and the other pickers.
            const bool pickArea = watched == mainView->GetGPUWidget() || watched == mainView ||
                                  watched == mainNavigator || watched == mainNavigator->GetGPUWidget() ||
                                  isColourPicker(watched);
            ends = watched->isWidgetType() && !pickArea;
            break;
        }
        case QEvent::MouseButtonDblClick:
        case QEvent::ActivationChange:
        case QEvent::NonClientAreaMouseButtonPress:
        case QEvent::NonClientAreaMouseButtonDblClick:
            ends = true;
            break;
        case QEvent::KeyPress: {
            const int key = static_cast<QKeyEvent*>(e)->key();
            ends = !isModifierKey(key);
            consume = key == Qt::Key_Escape;
            break;
        }
        default:
            break;
        }
        if (ends) {
            endPickMode();
            if (consume)
                return true;
        }
    }
    if (viewButtonDoubleClick(watched, e) || strayEnterTip(watched, e))
        return true;
    return QMainWindow::eventFilter(watched, e);
}
