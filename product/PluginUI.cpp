#include "product/PluginUI.h"

#include "application/ZenfaApplication.h"
#include "display/FastViewport.h"
#include "display/ShaderWarmUp.h"
#include "frame/Locations.h"
#include "frame/SettingsGroup.h"
#include "hostbridge/HostLoadThread.h"
#include "platform/Alert.h"
#include "product/ColorPanels.h"
#include "product/LightDir.h"
#include "product/Notifications.h"
#include "product/TVestiformActionSet.h"
#include "product/TexturePrew.h"
#include "product/ZipViewUi.h"
#include "product/tools/HotkeysUI.h"
#include "resources/cursors/CursorResources.h"
#include "styles/InterfaceScaling.h"
#include "styles/ShapeNames.h"
#include "styles/StyleIcons.h"
#include "styles/StyleRegistry.h"
#include "view/ImageWindow.h"
#include "view/Navigator.h"
#include "view/SplitPanel.h"
#include "widgets/PopupDialog.h"
#include "widgets/RollupBar.h"
#include "widgets/RollupBox.h"
#include "widgets/ZenfaParam.h"
#include "widgets/ZenfaStyledPushBTab.h"
#include "widgets/colorButton.h"
#include "workspace/EvalProgressBar.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QPixmap>
#include <QScrollBar>
#include <QShowEvent>
#include <QStackedWidget>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// The root group of the program's settings, or none without the program's application object.
bool rootSettings(Zenfa::SettingsGroupRW*& out, std::unique_ptr<Zenfa::SettingsGroupRW>& holder)
{
    ZenfaApplication* app = zenfaApp();
    if (!app)
        return false;
    holder = std::make_unique<Zenfa::SettingsGroupRW>(app->settings(QString()));
    out = holder.get();
    return true;
}

QVariant rootValue(const QString& key, const QVariant& fallback)
{
    Zenfa::SettingsGroupRW* root = nullptr;
    std::unique_ptr<Zenfa::SettingsGroupRW> holder;
    return rootSettings(root, holder) ? root->value(key, fallback) : fallback;
}

const QString kToolsGroup = QStringLiteral("Tools/");
const QString kMaxSize = QStringLiteral("maxSize");

Zenfa::ToolParams brushParams(int maxSize, int penSize, const char* key3, int value3, const char* key4,
                              int value4)
{
    return {{kMaxSize, maxSize},
            {QStringLiteral("penSize"), penSize},
            {QString::fromLatin1(key3), value3},
            {QString::fromLatin1(key4), value4}};
}

Zenfa::ToolParams shapeParams(bool antialias, bool bounds)
{
    Zenfa::ToolParams p;
    p[QStringLiteral("CreateMode")] = 1;
    p[QStringLiteral("Feather")] = 0;
    if (antialias)
        p[QStringLiteral("Antialias")] = true;
    if (bounds) {
        p[QStringLiteral("FromCenter")] = false;
        p[QStringLiteral("BoundsStyle")] = 0;
        p[QStringLiteral("FixedRatioX")] = 1;
        p[QStringLiteral("FixedRatioY")] = 1;
        p[QStringLiteral("FixedSizeX")] = 64;
        p[QStringLiteral("FixedSizeY")] = 64;
    }
    return p;
}

} // namespace

PluginUI::PluginUI(QWidget* parent, std::int16_t* result)
    : QMainWindow(parent, Qt::WindowFlags()), workSpace(QThread::NormalPriority, true),
      dataUtils(&workSpace, nullptr), processThread(&dataUtils), resultCode(result),
      actionSet(new TVestiformActionSet(this)), notifications(new Zenfa::GUI::Notifications)
{
    *resultCode = -128;

    qWarning("PU.1\n");
    Zenfa::GPU::StartShaderWarmUp();
    installStoredStyle();
    setupUi(this);

    qWarning("PU.2\n");
    const QVariant geometry = rootValue(QStringLiteral("geometry"), QVariant());
    if (geometry.isValid())
        restoreGeometry(geometry.toByteArray());

    placeHints(rootValue(QStringLiteral("showHints"), QStringLiteral("right")).toString());

    setupTopBar();

    mainNavigator->SetCaptionVisible(false);
    boxNavigator->contentArea()->setContentsMargins(0, 6, 0, 3);
    boxNavigator->setText(QStringLiteral("Navigator"));
    boxNavigator->doExpand(rootValue(QStringLiteral("boxNavgExpanded"), true).toBool(), false);

    setupSeparators();

    qWarning("PU.3\n");
    setupTopBarIcons();
    connectTopBar();
    btnFileLoad->hide();
    btnFileSave->hide();
    btnPrint->hide();
    actionSet->runAction()->setEnabled(true);
    actionSet->applyAction()->setEnabled(true);
    btnStrokeLoad->setEnabled(true);
    btnStrokeSave->setEnabled(true);
    btnUndo->setEnabled(false);
    btnRedo->setEnabled(false);

    qWarning("PU.4\n");
    registerHotkeys();

    qWarning("PU.5\n");
    evalProgressBar = new Zenfa::Document::EvalProgressBar(nullptr, mainView);
    connect(evalProgressBar, &Zenfa::Document::EvalProgressBar::Canceled, this, &PluginUI::stopCancel);
    hostLoadThread = new HostLoadThread(this);
    connect(hostLoadThread, &HostLoadThread::documentBuilt, this, &PluginUI::hostDocumentBuilt);
    connect(hostLoadThread, &QThread::finished, this, &PluginUI::hostLoadFinishEvent);
    selectionImageTimer = new QTimer(this);
    selectionImageTimer->setSingleShot(true);
    selectionImageTimer->setInterval(500);
    connect(selectionImageTimer, &QTimer::timeout, this, &PluginUI::releaseSelectionImage);

    qWarning("PU.6\n");
    stackedParams->setCurrentWidget(pageParams);
    btnCropTool->hide();
    brushTool.SetDataUtils(&dataUtils);
    quickSelectTool.SetDataUtils(&dataUtils);
    eraseSelectTool.SetDataUtils(&dataUtils);
    for (Zenfa::AbstractSelectionTool* tool : std::initializer_list<Zenfa::AbstractSelectionTool*>{
             &rectangleTool, &ellipseTool, &freelinesTool, &polylinesTool})
        tool->SetOwner(&dataUtils);
    // The eraser always takes out of the selection: held modifiers must not turn it into a brush
    // that adds.
    eraseSelectTool.SetKeySwitching(false);
    buildToolRegistry();
    wireAndRestoreTools();
    for (Zenfa::ThreadTool* tool :
         std::initializer_list<Zenfa::ThreadTool*>{&brushTool, &quickSelectTool, &eraseSelectTool})
        connect(tool, &Zenfa::ThreadTool::DefaultsClicked, this, &PluginUI::my_toolSetDefaults);
    eyeDropper.SetDataUtils(&dataUtils);
    eyeDropper.ToolId = 0;
    // The pickers show the colour panels' eyedropper.
    Zenfa::registerCursorResources();
    pickerCursor = QCursor(QPixmap(QStringLiteral(":/cursors/Resources/EyeDrop_32x32.png")), 16, 16);
    connect(&eyeDropper, &Zenfa::EyeDropperTool::colorSelected, this, &PluginUI::setEyeDropColor);

    qWarning("PU.7\n");
    boxToolParams->hide();
    boxToolParams->setText(QStringLiteral("Tool params"));
    boxToolParams->doExpand(rootValue(QStringLiteral("boxToolExpanded"), true).toBool(), false);

    qWarning("PU.8\n");
    workSpace.SetImageWindow(mainView);
    workSpace.SetNavigator(mainNavigator);
    splitPanel = new Zenfa::GUI::SplitPanel(toolsPanel);
    splitPanel->Setup(toolsPanel, mainView, QString());
    textureColorGroup = new QButtonGroup(this);
    textureColorGroup->addButton(btnTextureSelect, 0);
    textureColorGroup->addButton(btnColorSelect, 1);
    setupParametersAndConnections();

    qWarning("PU.10\n");
    stackedWidget->setCurrentWidget(pageOption);
    openTextureLibrary();

    qWarning("PU.11\n");
    newsButton = new Zenfa::GUI::NewsButton(this, QSize());
    newsButton->setFocusPolicy(Qt::NoFocus);
    newsPopup = new Zenfa::GUI::PopupDialog(this, false);
    newsPopup->SetDeferredDeactivation();
    auto* newsLayout = new QVBoxLayout(newsPopup);
    newsLayout->setContentsMargins(1, 1, 5, 5);
    newsLayout->addWidget(notifications->newsWidget(newsPopup));
    rightButtonsLayout->addWidget(newsButton);
    connect(newsButton, &QToolButton::pressed, this, &PluginUI::onNotificationsPressed);
    connect(notifications, &Zenfa::GUI::Notifications::stateChanged, newsButton,
            &Zenfa::GUI::NewsButton::setState);

    restoreTexture(QString(), textureImage, dataUtils.planeB());
    dataUtils.planeC() = dataUtils.planeB();
    {
        Zenfa::SettingsGroupRW* root = nullptr;
        std::unique_ptr<Zenfa::SettingsGroupRW> holder;
        if (rootSettings(root, holder))
            loadParams(*root);
        else
            setParams(ProcessParams());
    }
    updateResetButton();
    setLang(zenfaApp() ? zenfaApp()->currentLanguage() : QStringLiteral("en"));
    applyStylePalette();

    qApp->installEventFilter(this);
    qWarning("PU.99\n");
}

PluginUI::~PluginUI()
{
    qApp->removeEventFilter(this);
    // The news list, a child of the pop-up, shares the store and outlives the fetcher.
    delete notifications;
    // The shortcut list is process-wide: a later window must not find this one's buttons in it.
    Zenfa::HotkeysUI::uninstall(this);
    if (processThread.isRunning()) {
        processThread.progress.cancel.store(true);
        processThread.wait();
    }
    // The workspace's own destruction, after this body, waits for its worker with the event
    // loop running: a queued hand-over of the host load or any other queued call must not reach
    // a window whose later members are already gone.
    disconnect(hostLoadThread, nullptr, this, nullptr);
    selectionImageTimer->stop();
    for (const QMetaObject::Connection& c : selectionImageRelease)
        disconnect(c);
    if (hostLoadThread->isRunning()) {
        hostLoadThread->progress().cancel.store(true);
        hostLoadThread->wait();
    }
    QCoreApplication::removePostedEvents(this, QEvent::MetaCall);
    if (zenfaApp())
        saveWindowState();
    zipviewComponent->library.close();

    disconnectViews();
    workSpace.SetTool(nullptr);
    workSpace.SetNavigator(nullptr);
    workSpace.SetImageWindow(nullptr);
    mainView->SetTool(nullptr);
    for (Zenfa::GPU::FastViewport* viewport :
         {mainView->GetMasterViewport(), mainView->GetSlaveViewport(), mainNavigator->GetViewport()})
        if (viewport)
            viewport->UpdateBaseImage();

    qDeleteAll(tools);
    tools.clear();
}

void PluginUI::installStoredStyle()
{
    QString name = rootValue(QStringLiteral("Style"), QVariant()).toString();
    if (!name.startsWith(QLatin1String("Modern")) &&
        !rootValue(QStringLiteral("Preferences/ShowOldStyle"), false).toBool())
        name = Zenfa::Style::defaultStyleName();
    const QStyle* current = QApplication::style();
    if (!name.isEmpty() && (!current || current->objectName() != name))
        Zenfa::Style::loadUIScale(Zenfa::Style::createStyle(name));
}

void PluginUI::setupTopBar()
{
    Zenfa::Style::setShape(serviceTopPanel, Zenfa::Style::ShapeTopBar);
    QApplication::style()->unpolish(serviceTopPanel);
    QApplication::style()->polish(serviceTopPanel);

    const bool locked = rootValue(QStringLiteral("Topbar/LockPanel"), true).toBool();
    const bool expanded = rootValue(QStringLiteral("Topbar/isExpanded"), true).toBool();
    topRollup->SetSide(4);
    // The first button is the one shown while the bar is open: it collapses it.
    topRollup->SetExternalButtons(btnTopbarMini, btnTopbarMaxi);
    topRollup->SetContent(serviceTopPanel);
    topRollup->SetExpanded(locked || expanded);
    topRollup->SetButtonVisible(!locked);
}

void PluginUI::setupSeparators()
{
    Zenfa::Style::setIgnoreScale(topLine, true, false);
    for (QFrame* frame : {line_3, line_4, line_5, line_7, line_9, line_12})
        Zenfa::Style::makeSeparatorLine(frame, true);
    for (QTextEdit* pane : {PLtextInfo, PLtextInfo_2})
        Zenfa::Style::setShape(pane->verticalScrollBar(), Zenfa::Style::ShapeScrollMidi);
}

void PluginUI::registerHotkeys()
{
    using Zenfa::HotkeysUI;
    const auto ctrl = [](int key) { return QKeySequence(int(Qt::CTRL) | key); };
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Help"), btnHelp, actionSet->helpAction());
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Run"), btnRun, actionSet->runAction());
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Save Image"), btnOK, actionSet->applyAction());
    HotkeysUI::addEntry(
        QT_TRANSLATE_NOOP("HotkeysUI", "Zoom In"), nullptr,
        {QKeySequence(Qt::Key_Plus), ctrl(Qt::Key_Plus), QKeySequence(Qt::Key_Equal), ctrl(Qt::Key_Equal)},
        this, &PluginUI::zoomIn);
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Zoom Out"), nullptr,
                        {QKeySequence(Qt::Key_Minus), ctrl(Qt::Key_Minus), QKeySequence(Qt::Key_Underscore),
                         ctrl(Qt::Key_Underscore)},
                        this, &PluginUI::zoomOut);
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Undo"), btnUndo, ctrl(Qt::Key_Z));
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Redo"), btnRedo, ctrl(Qt::Key_Y));
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Quick Selection"), btnSelQuickTool,
                        QKeySequence(Qt::Key_Q));
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Next Selection Tool"), btnSelectMenu,
                        QKeySequence(Qt::Key_V), this, &PluginUI::NextSelectTool);
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Select Eraser"), btnSelEraseTool,
                        QKeySequence(Qt::Key_E));
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Deselect"), nullptr, ctrl(Qt::Key_D), this,
                        &PluginUI::DeSelect);
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "All select"), nullptr, ctrl(Qt::Key_A), this,
                        &PluginUI::AllSelect);
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Inverse select"), nullptr, ctrl(Qt::Key_I), this,
                        &PluginUI::InverseSelect);
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Restore Brush"), btnRestoreBrush,
                        QKeySequence(Qt::Key_R));
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Hand"), btnHandTool, QKeySequence(Qt::Key_H));
    HotkeysUI::addEntry(QT_TRANSLATE_NOOP("HotkeysUI", "Zoom"), btnZoomTool, QKeySequence(Qt::Key_Z));
    HotkeysUI::install(this);
}

void PluginUI::setupTopBarIcons()
{
    const struct {
        QToolButton* button;
        const char* prefix;
    } icons[] = {
        {btnLink, "topbar/click_me"},
        {btnFileLoad, "topbar/open"},
        {btnFileSave, "topbar/save"},
        {btnPrint, "topbar/print"},
        {btnStrokeLoad, "topbar/load_outlines"},
        {btnStrokeSave, "topbar/save_outlines"},
        {btnUndo, "topbar/undo"},
        {btnRedo, "topbar/redo"},
        {btnRun, "topbar/run"},
        {btnOK, "topbar/ok"},
        {btnHelp, "topbar/help"},
        {btnOption, "topbar/settings"},
    };
    for (const auto& icon : icons)
        Zenfa::Style::setShapeIcon(icon.button, icon.prefix, Zenfa::Style::ShapeNone, QSize());
}

void PluginUI::connectTopBar()
{
    connect(btnLink, &QToolButton::clicked, actionSet->homePageAction(), &QAction::trigger);
    bindToolButton(actionSet->applyAction(), btnOK, this, &PluginUI::saveChanges);
    bindToolButton(actionSet->runAction(), btnRun, this, &PluginUI::run);
    bindToolButton(actionSet->helpAction(), btnHelp);
    bindToolButton(actionSet->optionsAction(), btnOption, this, &PluginUI::showOption);
    // Queued: the stop runs once the event that triggered it has been handled.
    connect(actionSet->cancelAction(), &QAction::triggered, this, &PluginUI::OnStopActionTriggered,
            Qt::QueuedConnection);
    connect(btnStrokeLoad, &QToolButton::clicked, this, &PluginUI::my_btnStrokeLoad_clicked);
    connect(btnStrokeSave, &QToolButton::clicked, this, &PluginUI::my_btnStrokeSave_clicked);
    connect(&dataUtils, &Zenfa::DataUtils::UndoRedoChanged, this, &PluginUI::checkUndoRedo);
    connect(btnUndo, &QToolButton::clicked, this, &PluginUI::undo);
    connect(btnRedo, &QToolButton::clicked, this, &PluginUI::redo);
}

ToolState* PluginUI::addTool(Zenfa::DataView::AbstractTool* tool, Zenfa::MyAbstractTool* object,
                             QToolButton* button, int id, const char* name, const char* context,
                             const char* iconKey, const char* hint, Zenfa::ToolParams params)
{
    if (object) {
        object->ToolId = id;
        object->SetTitle(id, context, name);
        object->SetIconName(id, iconKey);
    }
    auto* record = new ToolState;
    tools.append(record);
    record->toolInterface = tool;
    record->toolObject = object;
    record->button = button;
    record->id = id;
    record->name = name;
    record->iconKey = iconKey;
    record->hint = hint;
    record->params = std::move(params);
    record->defaults = record->params;
    return record;
}

void PluginUI::buildToolRegistry()
{
    addTool(&quickSelectTool, &quickSelectTool, btnSelQuickTool, 1,
            QT_TRANSLATE_NOOP("UndoRedo", "Quick Selection"), "PluginUIClass", "tools/smart_brush", nullptr,
            brushParams(200, 50, "mode", 1, "lambda", 25));

    selectionMenu = new QMenu(this);
    selectionGroup = new QActionGroup(this);
    selectionGroup->setExclusive(true);

    const struct {
        Zenfa::ShapeSelectionTool* tool;
        int id;
        const char* name;
        const char* iconKey;
        const char* hint;
        bool antialias;
        bool bounds;
    } shapes[] = {
        {&rectangleTool, 3, QT_TRANSLATE_NOOP("UndoRedo", "Rectangle Selection"), "tools/rectangle_selection",
         QT_TRANSLATE_NOOP("DocumentTools", "RectangleSelectionTool_HINT"), false, true},
        {&ellipseTool, 4, QT_TRANSLATE_NOOP("UndoRedo", "Ellipse Selection"), "tools/ellipse_selection",
         QT_TRANSLATE_NOOP("DocumentTools", "EllipseSelectionTool_HINT"), true, true},
        {&freelinesTool, 5, QT_TRANSLATE_NOOP("UndoRedo", "Freelines Selection"), "tools/freelines_selection",
         QT_TRANSLATE_NOOP("DocumentTools", "FreelinesSelectionTool_HINT"), true, false},
        {&polylinesTool, 6, QT_TRANSLATE_NOOP("UndoRedo", "Polylines Selection"), "tools/polylines_selection",
         QT_TRANSLATE_NOOP("DocumentTools", "PolylinesSelectionTool_HINT"), true, false},
    };
    for (const auto& shape : shapes) {
        ToolState* record = addTool(shape.tool, shape.tool, btnSelectMenu, shape.id, shape.name, "UndoRedo",
                                    shape.iconKey, shape.hint, shapeParams(shape.antialias, shape.bounds));
        shape.tool->SetHintKey(shape.id, shape.hint);
        auto* action = new QAction(this);
        action->setData(shape.id);
        action->setCheckable(true);
        action->setChecked(shape.id == 3);
        action->setIcon(Zenfa::Style::iconByPrefix(QString::fromLatin1(shape.iconKey), QSize()));
        selectionGroup->addAction(action);
        selectionMenu->addAction(action);
        if (shape.id == 3)
            selectionMenu->setDefaultAction(action);
        record->menuAction = action;
    }
    btnSelectMenu->setMenu(selectionMenu);
    if (QAction* first = selectionMenu->defaultAction())
        btnSelectMenu->setIcon(first->icon());
    Zenfa::Style::setShape(selectionMenu, Zenfa::Style::ShapeToolType);
    btnSelectMenu->setPopupMode(QToolButton::DelayedPopup);
    btnSelectMenu->setContextMenuPolicy(Qt::CustomContextMenu);
    Zenfa::Style::setShape(btnSelectMenu, Zenfa::Style::ShapeToolType);
    connect(btnSelectMenu, &QToolButton::customContextMenuRequested, this, &PluginUI::selectMenuExec);
    connect(btnSelectMenu, &QToolButton::clicked, this, &PluginUI::toolClicked);
    connect(selectionMenu, &QMenu::triggered, this, &PluginUI::toolTrigger);

    // A brush's undo steps carry its name with the context it is registered in; the form names the
    // other three brushes in that context already.
    static_cast<void>(QT_TRANSLATE_NOOP("PluginUIClass", "Select Eraser"));
    addTool(&eraseSelectTool, &eraseSelectTool, btnSelEraseTool, 2,
            QT_TRANSLATE_NOOP("UndoRedo", "Select Eraser"), "PluginUIClass", "tools/erase", nullptr,
            brushParams(1000, 100, "mode", 2, "lambda", 0));
    // One brush object plays both brushes; its current id tells it which one it is.
    addTool(&brushTool, &brushTool, btnRestoreBrush, 7, QT_TRANSLATE_NOOP("UndoRedo", "Restore Brush"),
            "PluginUIClass", "tools/history_brush", nullptr,
            brushParams(1000, 100, "brushHard", 50, "penOpacity", 100));
    addTool(&brushTool, &brushTool, btnSmudgeTool, 8, QT_TRANSLATE_NOOP("UndoRedo", "Smudge Tool"),
            "PluginUIClass", "tools/smudge", QT_TRANSLATE_NOOP("DocumentTools", "SmudgeTool_HINT"),
            brushParams(300, 100, "brushHard", 50, "penOpacity", 50));
    addTool(&handTool, nullptr, btnHandTool, 10, QT_TRANSLATE_NOOP("UndoRedo", "Hand Tool"), nullptr,
            "tools/hand", QT_TRANSLATE_NOOP("DocumentTools", "HandTool_HINT"), {});
    addTool(&zoomTool, nullptr, btnZoomTool, 11, QT_TRANSLATE_NOOP("UndoRedo", "Zoom Tool"), nullptr,
            "tools/zoom", QT_TRANSLATE_NOOP("DocumentTools", "ZoomTool_HINT"), {});
}

void PluginUI::wireAndRestoreTools()
{
    Zenfa::SettingsGroupRW* root = nullptr;
    std::unique_ptr<Zenfa::SettingsGroupRW> holder;
    const bool haveSettings = rootSettings(root, holder);
    for (ToolState* record : tools) {
        if (!record->menuAction) {
            Zenfa::Style::setShapeIcon(record->button, record->iconKey, Zenfa::Style::ShapeToolType, QSize());
            connect(record->button, &QToolButton::clicked, this, &PluginUI::toolClicked);
        }
        if (!record->toolObject)
            continue;
        record->toolObject->ToolId = record->id;
        if (record->params.empty())
            continue;
        if (haveSettings) {
            const Zenfa::SettingsGroupRO group(*root, kToolsGroup + QString::fromLatin1(record->name));
            // The largest brush size is the tool's own limit, never a stored preference.
            for (auto& [key, value] : record->params)
                if (key != kMaxSize)
                    value = group.value(key, value);
        }
        record->toolObject->SetParams(record->params);
    }
}

void PluginUI::setupParametersAndConnections()
{
    for (const auto& [row, spec] : numberRows()) {
        if (spec->real)
            row->setRange(spec->lo, spec->hi, spec->valueOf(spec->lo), spec->valueOf(spec->hi));
        else
            row->setRange(spec->lo, spec->hi);
    }

    // A click only reports itself: the window decides between picking and the dialog.
    textureMColorButton->setClickMode(1);
    btnTRepeat->hide();
    btnTMirror->hide();

    connect(textureColorGroup, &QButtonGroup::idClicked, this, qOverload<int>(&PluginUI::setMonoColorMode));
    for (ZenfaParam* row :
         {textureScaleParam, textureAngleParam, textureMColorUse, miscBright, miscBalance, textureCurve})
        connect(row, qOverload<int>(&ZenfaParam::valueChanged), this, &PluginUI::valueParamChanged);
    connect(textureMColorButton, &Zenfa::GUI::colorButton::valueChanged, this, &PluginUI::valueParamChanged);
    connect(textureMColorButton, &Zenfa::GUI::colorButton::clicked, this,
            qOverload<>(&PluginUI::pickerClicked));
    connect(viewGrid, &ViewGrid::colorSelected, viewColor, &ViewColor::setCurColor);
    connect(frendlyColor, &ViewProp::colorSelected, viewColor, &ViewColor::setCurColor);
    connect(viewColor, &ViewColor::MouseDblClicked, this, &PluginUI::selectMonoColor);
    connect(viewColor, &ViewColor::clicked, this, qOverload<>(&PluginUI::pickerClicked));
    connect(lightShade, &LightDir::valueChanged, this, &PluginUI::valueParamChanged);
    connect(textureImage, &TexturePrew::mouseDblClickEvent, this, &PluginUI::textureImage_Dbl_clicked);
    connect(textureAngleParam, &ZenfaParam::sliderChanged, textureImage, &TexturePrew::setAngle);
    connect(textureScaleParam, &ZenfaParam::sliderChanged, textureImage, &TexturePrew::setScale);
    connect(zipviewComponent, &Zenfa::GUI::ZipViewUi::frameSelected, this, &PluginUI::frameSelected);
    connect(&workSpace, &Zenfa::Document::WorkSpace::WorkSpaceBusyChanged, this,
            &PluginUI::OnWorkSpaceBusyChanged);
    connect(&workSpace, &Zenfa::Document::WorkSpace::WorkSpaceChanges, this, &PluginUI::OnWorkSpaceChanges);
    if (auto* app = zenfaApp())
        connect(app, &ZenfaApplication::languageChanged, this, &PluginUI::setLang);
}

void PluginUI::openTextureLibrary()
{
    zipviewComponent->setTreeVisible(true);
    const QString path =
        Zenfa::Locations::path(Zenfa::Locations::InstalledData, QStringLiteral("TextureLibrary.zip"));
    const bool opened = zipviewComponent->openLibrary(path);
    if (!opened)
        Zenfa::Platform::showAlert(Zenfa::Platform::AlertIcon::Critical,
                                   QCoreApplication::translate("FileFormat", "Error"),
                                   QCoreApplication::translate("PluginUI", "Error opening texture library"));
    textureImage->pickFromLibrary = opened;
}

void PluginUI::saveWindowState()
{
    Zenfa::SettingsGroupRW* root = nullptr;
    std::unique_ptr<Zenfa::SettingsGroupRW> holder;
    if (!rootSettings(root, holder))
        return;
    root->setValue(QStringLiteral("geometry"), saveGeometry());
    root->setValue(QStringLiteral("Topbar/isExpanded"), topRollup->isExpanded());
    root->setValue(QStringLiteral("boxNavgExpanded"), boxNavigator->IsExpanded());
    root->setValue(QStringLiteral("boxToolExpanded"), boxToolParams->IsExpanded());
    saveParams(*root);
    for (ToolState* record : tools) {
        if (!record->toolObject || record->params.empty())
            continue;
        // One tool object may play several records; only the active one holds that record's
        // values now, the others kept theirs in the record when another tool took over.
        Zenfa::ToolParams values = record->params;
        if (record->active) {
            record->toolObject->ToolId = record->id;
            record->toolObject->GetParams(values);
        }
        Zenfa::SettingsGroupRW group(*root, kToolsGroup + QString::fromLatin1(record->name));
        for (const auto& [key, value] : values)
            group.setValue(key, value);
    }
    splitPanel->SaveSettings();
}

ToolState* PluginUI::toolForButton(const QObject* button) const
{
    for (ToolState* record : tools)
        if (record->button == button && !record->menuAction)
            return record;
    return nullptr;
}

ToolState* PluginUI::toolForId(int id) const
{
    for (ToolState* record : tools)
        if (record->id == id)
            return record;
    return nullptr;
}

ToolState* PluginUI::activeTool() const
{
    for (ToolState* record : tools)
        if (record->active)
            return record;
    return nullptr;
}

void PluginUI::keyReleaseEvent(QKeyEvent* e)
{
    QMainWindow::keyReleaseEvent(e);
}

void PluginUI::showEvent(QShowEvent* e)
{
    QMainWindow::showEvent(e);
    startOnFirstShow();
    // Queued, so that the close arrives once the start call's event loop runs and can end it.
    if (!closeScheduled && !Zenfa::Platform::alertsInteractive()) {
        closeScheduled = true;
        QTimer::singleShot(0, this, &QWidget::close);
    }
}

// The slots below belong to the file commands and printing of the stand-alone application; this
// product hides their buttons and connects nothing to them.
void PluginUI::my_btnFileLoad_clicked() {}
void PluginUI::my_btnFileSave_clicked() {}
void PluginUI::my_btnPrint_clicked() {}
void PluginUI::my_PrintDlg_called() {}
void PluginUI::my_PrintDlg_closed() {}
void PluginUI::loadFinishEvent() {}
void PluginUI::saveFinishEvent() {}
QRect PluginUI::newsPopupRect(const QSize& contents, int topBarBottom, double scale)
{
    const int width = std::min(contents.width(), int(scale * 300));
    return QRect(contents.width() - width, topBarBottom, width,
                 std::max(0, contents.height() - topBarBottom));
}

void PluginUI::onNotificationsPressed()
{
    // The press that closed the pop-up by deactivation must not open it again.
    if (!newsPopup || !newsPopup->CanPopup())
        return;
    const QRect bar = serviceTopPanel->frameGeometry();
    const int bottom = serviceTopPanel->parentWidget()->mapTo(this, bar.bottomLeft()).y();
    const QRect place = newsPopupRect(contentsRect().size(), bottom, Zenfa::Style::uiScale());
    newsPopup->resize(place.size());
    newsPopup->Popup(mapToGlobal(place.topLeft()));
}
