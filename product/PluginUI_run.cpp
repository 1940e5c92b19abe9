// The window's road from its first show to its close: the host load, a processing run inside a
// document transaction, the cancel and close questions, and the write-back that leaves 0 in the
// host's result code.

#include "product/PluginUI.h"

#include "config/ProductInfo.h"
#include "display/GPUWidget.h"
#include "document/DocumentData.h"
#include "frame/Locations.h"
#include "hostbridge/GlueFilterRecord.h"
#include "hostbridge/HostCalls.h"
#include "hostbridge/HostLoadThread.h"
#include "pixels/PixelPlane_ops.h"
#include "platform/Alert.h"
#include "product/ColorPanels.h"
#include "product/LightDir.h"
#include "product/TVestiformActionSet.h"
#include "product/ToolState.h"
#include "product/tools/ShapeSelectionTool.h"
#include "view/ImageWindow.h"
#include "widgets/QuitDialog.h"
#include "widgets/WarningDlg.h"
#include "widgets/ZenfaParam.h"
#include "widgets/ZenfaStyledPushBTab.h"
#include "widgets/colorButton.h"
#include "workspace/EvalProgressBar.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFileInfo>
#include <QMessageBox>
#include <QStackedWidget>
#include <QThread>
#include <QTimer>
#include <QToolButton>

using Zenfa::DataStorage::PixelPlane;
using Zenfa::Platform::AlertIcon;

namespace {

constexpr std::int16_t kNotApplied = -128;
// Ids 1 to 30: every channel of a layer's plane except the mask id 0.
constexpr Zenfa::DataStorage::ChannelSet kLayerIds = 0x7FFFFFFE;

void criticalBox(const QString& title, const QString& text)
{
    Zenfa::Platform::showAlert(AlertIcon::Critical, title, text);
}

QString errorTitle()
{
    return QCoreApplication::translate("FileFormat", "Error");
}

void processWithoutInput()
{
    QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
}

} // namespace

void PluginUI::setInterfaceEnabled(bool enable, bool partial)
{
    if (interfaceEnabled == enable)
        return;
    interfaceEnabled = enable;
    QWidget* panels[] = {serviceTopPanel, pageParams, toolsPanel};
    if (!enable) {
        setCursor(Qt::WaitCursor);
        if (!partial) {
            setEnabled(false);
            actionSet->setBusyState(2);
        } else {
            for (QWidget* panel : panels) {
                panel->setCursor(Qt::ArrowCursor);
                panel->setEnabled(false);
            }
            actionSet->setBusyState(1);
        }
        return;
    }
    unsetCursor();
    if (!partial) {
        setEnabled(true);
    } else {
        for (QWidget* panel : panels) {
            panel->unsetCursor();
            panel->setEnabled(true);
        }
    }
    actionSet->setBusyState(0);
}

void PluginUI::waitForProcessing(bool cancel)
{
    if (!processThread.isRunning())
        return;
    if (cancel)
        processThread.progress.cancel.store(true);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    processWait.wait(QEventLoop::ExcludeUserInputEvents);
    QApplication::restoreOverrideCursor();
}

void PluginUI::startOnFirstShow()
{
    if (hostLoadStarted)
        return;
    hostLoadStarted = true;
    // Outside a start call there is no host to load from: the window stays as built, without a
    // document.
    if (!Zenfa::Glue::currentFilterRecord())
        return;
    loadHostImage();
    stackedTextureColor->setCurrentIndex(0);
    QTimer::singleShot(0, this, &PluginUI::zoomInit);
}

void PluginUI::loadHostImage()
{
    qWarning("PUI.lHI.1\n");
    setInterfaceEnabled(false, false);
    mainView->SetTool(nullptr);
    qWarning("PUI.lHI.2\n");
    hostLoadThread->setWorkingImage(&dataUtils);
    hostLoadThread->progress().reset();
    hostDocumentTaken = false;
    hostLoadThread->holdSelectionImage(true);
    hostLoadThread->start(QThread::InheritPriority);
    qWarning("PUI.lHI.3\n");
    evalProgressBar->SetProgress(&hostLoadThread->progress());
    evalProgressBar->SetMode(0);
    mainView->SetProgressWidget(evalProgressBar, 0);
    qWarning("PUI.lHI.+\n");
}

// The document is shown as soon as the thread has built it. The selection-brush image, which
// its only reader (the colour-similarity brush) waits for, is made once the view has drawn its
// first frame after the hand-over, or half a second later at the latest.
void PluginUI::hostDocumentBuilt()
{
    mainView->SetProgressWidget(nullptr, 0);
    if (hostLoadThread->progress().cancel.load())
        return;
    hostDocumentTaken = true;
    for (Zenfa::GPU::GPUWidget* view : mainView->findChildren<Zenfa::GPU::GPUWidget*>())
        selectionImageRelease.push_back(connect(view, &Zenfa::GPU::GPUWidget::PaintGPU, this,
                                                &PluginUI::releaseSelectionImage, Qt::QueuedConnection));
    selectionImageTimer->start();
    hostLoadHandOver(!hostLoadThread->documents().Items.empty());
}

void PluginUI::releaseSelectionImage()
{
    for (const QMetaObject::Connection& c : selectionImageRelease)
        disconnect(c);
    selectionImageRelease.clear();
    selectionImageTimer->stop();
    hostLoadThread->releaseSelectionImage();
}

void PluginUI::hostLoadFinishEvent()
{
    if (hostDocumentTaken)
        return;
    mainView->SetProgressWidget(nullptr, 0);
    if (hostLoadThread->progress().cancel.load())
        return;
    hostLoadHandOver(hostLoadThread->success() && !hostLoadThread->documents().Items.empty());
}

void PluginUI::hostLoadHandOver(bool loaded)
{
    if (loaded) {
        qWarning("hLFE.+1\n");
        documentTitle = QFileInfo(Zenfa::Glue::hostDocumentTitle()).fileName();
        workSpace.SetDocument(hostLoadThread->documents(), documentTitle, true);
        dataUtils.pyramid().assign(dataUtils.resultPlane());
        const Zenfa::IRect host = Zenfa::Glue::hostDocumentRect();
        titleSize = QSize(host.width(), host.height());
        const Zenfa::DataStorage::DataPyramid& pyramid = dataUtils.pyramid();
        titleLevel = pyramid.levelCount() > 0 ? QSize(pyramid.level(0).width(), pyramid.level(0).height())
                                              : QSize(0, 0);
        checkUndoRedo();
        for (Zenfa::ShapeSelectionTool* tool : std::initializer_list<Zenfa::ShapeSelectionTool*>{
                 &rectangleTool, &ellipseTool, &freelinesTool, &polylinesTool})
            tool->RefreshSelection();
    }
    qWarning("hLFE.=2\n");
    hostLoadThread->documents().Items.clear();
    hostLoadThread->documents().Current = -1;
    if (!interfaceEnabled) {
        interfaceEnabled = true;
        unsetCursor();
        setEnabled(true);
        actionSet->setBusyState(0);
    }
    // Whatever runs in the events let through below (timers among them) finds the
    // loaded window complete: its title, tab and zoom already follow the document.
    if (loaded) {
        updateWindowTitle();
        // The view set-up that the first show scheduled selects the "Original" tab. A load that
        // ended before that call ran (a small image, a busy machine) would have it undo the tab
        // chosen here, so the set-up is done now.
        if (!viewsSetUp)
            zoomInit();
        QTimer::singleShot(0, this, &PluginUI::zoomInit);
        mainView->SetCurrentTab(0, true);
        mainView->SetTabClickToggle(mainView->GetTool() == nullptr);
    }
    processWithoutInput();

    if (!loaded) {
        qWarning("hLFE.-3\n");
        criticalBox(
            Zenfa::makerName() + QLatin1Char(' ') + productName(),
            QCoreApplication::translate("PluginUI", "Error loading image data from host application"));
        *resultCode = kNotApplied;
        qWarning("PU.9a\n");
        // An exception must not cross the toolkit's event dispatch: the failure is recorded, the
        // loop ends, and the filter entry raises it once exec has returned.
        loadFailed = true;
        QCoreApplication::exit(0);
        return;
    }
}

void PluginUI::run()
{
    if (!workSpace.Document() || runBusy)
        return;
    runBusy = true;

    if (!dataUtils.copySelectionMask(processThread.mask)) {
        Zenfa::Platform::showAlert(
            AlertIcon::Information, errorTitle(),
            QCoreApplication::translate("Tessellor", "Select mask is not presented..."));
        runBusy = false;
        return;
    }

    setInterfaceEnabled(false, true);
    // A colour button waiting for the eyedropper gives the tool back first; the run then takes it.
    endPickMode();
    mainView->SetTool(nullptr);
    processWithoutInput();

    workSpace.BeginTransaction(QStringLiteral("Process Filter"), QString(), 10);

    Zenfa::DataStorage::DataPyramid& pyramid = dataUtils.pyramid();
    processThread.source = pyramid.levelCount() > 0 ? PixelPlane(pyramid.level(0)) : PixelPlane();
    processThread.target = dataUtils.resultPlane();
    processThread.texture = dataUtils.planeC();
    processThread.steps = doProcess::StepMapping;
    processThread.errorText.clear();
    getParams(processThread.params);

    // The thread leaves its result in its owner's result plane, which with a document is the
    // layer's own plane: written from the thread, outside the transaction, while the view renders
    // it. A run's owner has no workspace, so the result lands in that owner's plane A instead and
    // reaches the layer below, on this thread, through the transaction.
    Zenfa::DataUtils runOwner;
    Zenfa::DataUtils* owner = processThread.ownerData;
    processThread.ownerData = &runOwner;

    qWarning("start processing...\n");
    bool succeeded = false;
    if (processThread.checkParamData()) {
        processThread.progress.reset();
        evalProgressBar->SetProgress(&processThread.progress);
        evalProgressBar->SetMode(1);
        mainView->SetProgressWidget(evalProgressBar, 0);
        processWait.start(QThread::InheritPriority);
        // The window answers input while the engine works.
        processWait.wait(QEventLoop::AllEvents);
        processWithoutInput();
        succeeded = !processThread.progress.cancel.load() && processThread.errorText.isEmpty();
        mainView->SetProgressWidget(nullptr, 0);
        qWarning("texture processing %s.\n", succeeded ? "completed" : "failed");
    } else {
        qWarning("checkParamData() failed.\n");
    }
    processThread.ownerData = owner;
    if (succeeded)
        dataUtils.planeA().swap(runOwner.planeA());

    setInterfaceEnabled(true, true);
    const ToolState* active = activeTool();
    mainView->SetTool(active ? active->toolInterface : nullptr);

    PixelPlane* pixels = nullptr;
    std::uint32_t layerId = 0;
    if (succeeded) {
        const std::vector<std::uint32_t>& selected = workSpace.SelectionState().selectedIds;
        layerId = selected.size() == 1 ? selected.front() : 0;
        pixels = workSpace.LayerPixelsForEdit(layerId, -1);
        // A layer that is not a raster layer cannot take the result.
        if (!pixels) {
            succeeded = false;
            processThread.errorText = QStringLiteral("image processing failed");
        }
    }
    if (succeeded) {
        const PixelPlane& result = dataUtils.planeA();
        Zenfa::DataStorage::copyRect(*pixels, result, pixels->channels(kLayerIds),
                                     Zenfa::IRect(0, 0, result.width(), result.height()),
                                     Zenfa::IPoint(0, 0));
        workSpace.InvalidateLayerWorkingChannels(layerId, true);
        workSpace.CommitTransaction();
        processed = true;
        mainView->SetCurrentTab(0, true);
    } else {
        workSpace.CancelTransaction();
        if (!processThread.errorText.isEmpty())
            criticalBox(errorTitle(), processThread.errorText);
    }
    runBusy = false;
}

void PluginUI::stopCancel()
{
    auto* shown = qobject_cast<Zenfa::Document::EvalProgressBar*>(mainView->GetProgressWidget());
    if (shown && shown->ProgressRecord() && shown->ProgressRecord() != &processThread.progress) {
        shown->ProgressRecord()->cancel.store(true);
        return;
    }
    if (processThread.isRunning() && !processThread.progress.cancel.load())
        askInterrupt();
}

void PluginUI::askInterrupt()
{
    if (!processThread.isRunning() || processThread.progress.cancel.load())
        return;
    const int answer =
        WarningDlg::ask(this, QCoreApplication::translate("QApplication", "Interrupt image processing?"),
                        QCoreApplication::translate("QApplication", "Warning"));
    if (answer == QDialogButtonBox::Yes)
        processThread.progress.cancel.store(true);
}

void PluginUI::OnStopActionTriggered(bool)
{
    if (auto* bar = qobject_cast<Zenfa::Document::EvalProgressBar*>(mainView->GetProgressWidget()))
        bar->buttonClick();
}

void PluginUI::OnWorkSpaceBusyChanged()
{
    const std::uint32_t state = workSpace.BusyState();
    const bool busy = (state & 8u) != 0;
    if (busy != workSpaceBusy) {
        workSpaceBusy = busy;
        setInterfaceEnabled(!busy, true);
    }
    QAction* runCommand = actionSet->runAction();
    if ((state & (4u | 8u)) == 0 && runCommand->isChecked()) {
        runCommand->setChecked(false);
        activateWindow();
    }
}

void PluginUI::saveChanges()
{
    if (saveBusy)
        return;
    saveBusy = true;
    if (!processed) {
        run();
        waitForProcessing(false);
        if (!processed) {
            saveBusy = false;
            return;
        }
    }
    const Zenfa::IRect host = Zenfa::Glue::hostDocumentRect();
    bool written = false;
    try {
        written = putImageToHost(dataUtils.resultPlane(), Zenfa::IRect(0, 0, host.width(), host.height()));
    } catch (...) {
        written = false;
    }
    if (written) {
        *resultCode = 0;
        saveBusy = false;
        close();
        return;
    }
    criticalBox(productName(),
                QCoreApplication::translate("PluginUI", "Error saving image data back to host application"));
    *resultCode = kNotApplied;
    saveBusy = false;
}

bool PluginUI::confirmApplyOnClose()
{
    if (!processed)
        return true;
    switch (QuitDialogForKind(this, QString(), productType())) {
    case QMessageBox::Save:
        saveChanges();
        return *resultCode == 0;
    case QMessageBox::Discard:
        waitForProcessing(true);
        return true;
    default:
        return false;
    }
}

void PluginUI::closeEvent(QCloseEvent* e)
{
    if (workSpace.Document()) {
        if (processThread.isRunning()) {
            askInterrupt();
            e->ignore();
            return;
        }
        if (*resultCode != 0 && !confirmApplyOnClose()) {
            e->ignore();
            return;
        }
    }
    e->accept();
    QCoreApplication::exit(0);
}

void PluginUI::contextMenuEvent(QContextMenuEvent* e)
{
    // The main window's own menu of tool bars and docks has nothing to offer here.
    e->accept();
}

void PluginUI::OnOpenRecentTriggered() {}
