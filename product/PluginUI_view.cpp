// Viewing and history in the window: undo and redo, the "Processing" and "Original" tabs and the
// navigator's picture, the zoom commands, the one-time set-up of the views and the hint panes.

#include "product/PluginUI.h"

#include "application/ZenfaApplication.h"
#include "display/FastViewport.h"
#include "frame/SettingsGroup.h"
#include "frame/ZoomScale.h"
#include "view/ImageWindow.h"
#include "view/Navigator.h"
#include "view/SplitPanel.h"
#include "widgets/ZenfaStyledPushBTab.h"

#include <QCursor>
#include <QEvent>
#include <QMouseEvent>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <algorithm>

namespace {

QVariant preference(const QString& key, const QVariant& fallback)
{
    ZenfaApplication* app = zenfaApp();
    return app ? app->settings(QString()).value(key, fallback) : fallback;
}

} // namespace

void PluginUI::undo()
{
    if (dataUtils.canUndo())
        dataUtils.undo();
}

void PluginUI::redo()
{
    if (dataUtils.canRedo())
        dataUtils.redo();
}

void PluginUI::checkUndoRedo()
{
    btnUndo->setEnabled(workSpace.CanUndo());
    btnRedo->setEnabled(workSpace.CanRedo());
}

void PluginUI::OnWorkSpaceChanges(int changes)
{
    if ((changes & 1048576) && (changes & 1792)) {
        if (const ToolState* active = activeTool())
            if (auto* shape = dynamic_cast<Zenfa::ShapeSelectionTool*>(active->toolInterface))
                shape->WorkSpaceChanged(std::uint32_t(changes));
    }
    if (changes & 16384)
        checkUndoRedo();
}

void PluginUI::changeBeforeAfter(int tabIndex)
{
    Zenfa::GPU::FastViewport* viewport = mainNavigator->GetViewport();
    if (!viewport)
        return;
    const bool original = tabIndex == 1 && mainView->GetSplitMode() == 1;
    viewport->SetSourceVisible(&dataUtils.pyramid(), original, true);
}

void PluginUI::zoomIn()
{
    mainView->SetImageZoom(Zenfa::nextZoomIn(mainView->GetImageZoom()));
}

void PluginUI::zoomOut()
{
    mainView->SetImageZoom(Zenfa::nextZoomOut(mainView->GetImageZoom()));
}

void PluginUI::zoomFitToView()
{
    // A small image is never enlarged.
    if (mainView->HasImage() && mainView->IsImageLargerThanViewport())
        mainView->Fit2Viewport();
    else
        mainView->Reset();
}

void PluginUI::zoomScaleToOne()
{
    mainView->Reset();
}

void PluginUI::zoomInit()
{
    if (!viewsSetUp) {
        viewsSetUp = true;
        mainView->SetSplitMode(1, mainView->GetSplitDirection());
        mainView->SetCurrentTab(1, true);
        mainView->SetTabClickToggle(dataUtils.pyramid().levelCount() > 0);
        mainView->SetTabLabel(1, QString::fromLatin1(QT_TRANSLATE_NOOP("ImageWindow", "Original")));
        mainView->SetTabLabel(0, QString::fromLatin1(QT_TRANSLATE_NOOP("ImageWindow", "Processing")));
        setupViews();
        splitPanel->LoadSettings();
        if (btnColorSelect->isChecked())
            stackedTextureColor->setCurrentIndex(1);
    }
    if (!preference(QStringLiteral("InitZoom"), false).toBool() && mainView->HasImage() &&
        mainView->IsImageLargerThanViewport())
        mainView->Fit2Viewport();
    else
        mainView->Reset();
}

void PluginUI::applySelectionDisplay()
{
    const bool ants = preference(QStringLiteral("InitAnts"), true).toBool();
    QColor fill(preference(QStringLiteral("FillColor"), QStringLiteral("#ff0000")).toString());
    if (!fill.isValid())
        fill = QColor(Qt::red);
    bool numeric = false;
    double opacity = preference(QStringLiteral("FillOpacity"), 0.6).toDouble(&numeric);
    // A stored value is outside input: anything that is not a number in 0..1 is clamped, NaN
    // gives the default.
    if (!numeric || !(opacity == opacity))
        opacity = 0.6;
    fill.setAlphaF(std::clamp(opacity, 0.0, 1.0));
    workSpace.SetSelectionDisplay(ants ? 8 : 6);
    mainView->SetFillColor(fill);
}

void PluginUI::setupViews()
{
    Zenfa::DataStorage::DataPyramid* original = &dataUtils.pyramid();
    if (Zenfa::GPU::FastViewport* slave = mainView->GetSlaveViewport()) {
        slave->ConnectSource(original, nullptr, 0, 1, nullptr, 1.0f);
        slave->SetSourceVisible(original, true, true);
    }
    applySelectionDisplay();
    if (Zenfa::GPU::FastViewport* navigator = mainNavigator->GetViewport()) {
        navigator->ConnectSource(original, nullptr, 0, 1, nullptr, 1.0f);
        navigator->SetSourceVisible(original, mainView->GetCurrentTab() == 1 && mainView->GetSplitMode() == 1,
                                    true);
    }
    connect(mainView, &Zenfa::DataView::ImageWindow::SplitTabbedIndexChanged, this,
            &PluginUI::changeBeforeAfter);
}

// The loaded image's pyramid dies with the window's image data, before the views do.
void PluginUI::disconnectViews()
{
    Zenfa::DataStorage::DataPyramid* original = &dataUtils.pyramid();
    for (Zenfa::GPU::FastViewport* viewport : {mainView->GetSlaveViewport(), mainNavigator->GetViewport()})
        if (viewport && viewport->IsConnected(original))
            viewport->DisconnectSource(original);
}

bool PluginUI::event(QEvent* e)
{
    if (e->type() != QEvent::StatusTip)
        return QMainWindow::event(e);
    QString tip = static_cast<QStatusTipEvent*>(e)->tip();
    if (!tip.isEmpty()) {
        tip.replace(QStringLiteral("<FONT COLOR=\"#18115A\">"), QStringLiteral("<FONT COLOR=\"white\">"));
        showHint(tip);
    }
    return true;
}

// The display reports a crossing in a native child window's place as the display knows it; while
// the scaled layout of the first show still moves those windows, that place is an old one, and the
// enter event reaches a control the pointer is not over. Its hint would replace the start text
// though the pointer never came to it; the control under the pointer gets its hint when the
// pointer moves.
bool PluginUI::strayEnterTip(QObject* watched, QEvent* e)
{
    if (e->type() == QEvent::Enter) {
        strayEnter = nullptr;
        auto* control = qobject_cast<QWidget*>(watched);
        if (control && control->window() == this && !control->statusTip().isEmpty() &&
            !control->rect().contains(control->mapFromGlobal(QCursor::pos())))
            strayEnter = control;
        return false;
    }
    // The control sends the tip to itself while it handles the enter event.
    if (e->type() == QEvent::StatusTip && strayEnter && watched == strayEnter) {
        strayEnter = nullptr;
        return true;
    }
    return false;
}

bool PluginUI::viewButtonDoubleClick(QObject* watched, QEvent* e)
{
    if (e->type() != QEvent::MouseButtonDblClick)
        return false;
    if (watched == btnHandTool) {
        QTimer::singleShot(0, this, &PluginUI::zoomFitToView);
        return true;
    }
    if (watched == btnZoomTool) {
        QTimer::singleShot(0, this, &PluginUI::zoomScaleToOne);
        return true;
    }
    return false;
}
