#pragma once
// The product window of one start call: the image view with its tools, the texture and colour
// parameters, the light, the texture library and the top bar. The constructor builds the whole
// window from the form, restores what the settings hold (style, geometry, hint position, the
// expanded states, every tool's parameters) and wires it; the destructor writes those back.
// Closing the window ends the toolkit's event loop that the start call runs. Where no person can
// see it (the offscreen and minimal platforms, or no display) it closes itself as soon as the
// loop runs, so a start call that takes the window road never waits there.

#include "engine/FilterParams.h"
#include "engine/doProcess.h"
#include "frame/ThreadWait.h"
#include "product/PluginUIClass.h"
#include "product/ToolState.h"
#include "product/tools/BrushTool.h"
#include "product/tools/EyeDropperTool.h"
#include "product/tools/ShapeSelectionTool.h"
#include "product/tools/SmartTool.h"
#include "view/MoveTool.h"
#include "view/ZoomTool.h"
#include "workimages/DataUtils.h"
#include "workspace/WorkSpace.h"

#include <QCursor>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QRect>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <utility>
#include <vector>

class QAction;
class QActionGroup;
class QButtonGroup;
class QMenu;
class QModelIndex;
class QMouseEvent;
class QTimer;
class HostLoadThread;
class TVestiformActionSet;
class TexturePrew;

namespace Zenfa {
class SettingsGroupRO;
class SettingsGroupRW;
} // namespace Zenfa

namespace Zenfa::Document {
class EvalProgressBar;
}
namespace Zenfa::GUI {
class NewsButton;
class Notifications;
class PopupDialog;
class SplitPanel;
} // namespace Zenfa::GUI

class PluginUI : public QMainWindow, public Ui::PluginUIClass {
    Q_OBJECT

public:
    // The result word belongs to the start call and outlives the window; it reads -128 until the
    // window has written its result back to the host.
    PluginUI(QWidget* parent, std::int16_t* result);
    ~PluginUI() override;

    // The host's stored parameters into the window: their texture is taken (or the archive's
    // default texture when it cannot be), then the widgets are set. The texture mode is kept.
    void applyHostParams(const FilterParamRecord& record);
    // The widgets' parameters and the last texture's URL into the record's offsets 0 to 1091; the
    // flag bytes stay.
    void storeHostParams(FilterParamRecord& record) const;

    // The parameters in the "Vestiform" sub-group of group. Stored values are outside input: a
    // double that is NaN gives its default, one outside its control's range is clamped into it.
    void loadParams(const Zenfa::SettingsGroupRO& group);
    void saveParams(Zenfa::SettingsGroupRW& group) const;
    // Widgets to params; texturePath is left as it is.
    void getParams(ProcessParams& params) const;
    // params to widgets without their signals; the tint and the preview follow.
    void setParams(const ProcessParams& params);
    void updateResetButton();

    // "<maker> <product> v.<version>", followed by the document's part when there is a document.
    void updateWindowTitle();
    static QString productTitleText();
    // " - <name> (<colour model>/<depth>, <width>x<height>)": the model from the colour ids of
    // channels, the depth from the element type; " [cropped]" follows the size when it differs
    // from loaded (the image as loaded), else " [scaled]" when it differs from host (the host's
    // image).
    static QString documentTitleText(const QString& name, std::uint32_t channels, int elementType,
                                     const QSize& size, const QSize& loaded, const QSize& host);
    // The colours and heights that come from the interface style: the hint panes, the top
    // roll-up's background, the library panel and the top bar's height.
    void applyStylePalette();

    // The last texture named by the settings, into preview and target, at construction.
    void restoreTexture(const QString& folder, TexturePrew* preview, Zenfa::DataStorage::PixelPlane& target);
    // "zipframe://" with "lastSelected", or "osfile://" with "TextureDir", as "lastFromZip" says.
    QString textureUrlFromSettings() const;
    void showTextureInPreview(TexturePrew* preview, const Zenfa::DataStorage::PixelPlane& plane);
    // Scale in percent that a newly chosen texture of this size starts with.
    static int autoTextureScale(int width, int height);

    // The opening and saving dialogs of the selection files (parent, caption, start, filter): the
    // chosen path, empty when cancelled. An empty function restores the toolkit's dialogs.
    using FileDialog = std::function<QString(QWidget*, const QString&, const QString&, const QString&)>;
    static void setSelectionFileDialogs(FileDialog open, FileDialog save);
    // The colour dialog of the mono colour (initial colour, parent): invalid when cancelled.
    using ColorDialog = std::function<QColor(const QColor&, QWidget*)>;
    static void setMonoColorDialog(ColorDialog dialog);

    Zenfa::Document::WorkSpace& workspace() { return workSpace; }
    Zenfa::DataUtils& workingData() { return dataUtils; }
    doProcess& processing() { return processThread; }
    bool isProcessed() const { return processed; }

    // The tool registry in registration order.
    const QList<ToolState*>& toolRegistry() const { return tools; }
    // The record of a tool with a button of its own (the shape tools share theirs and are found
    // by the id their menu entry carries); the record of an id; the active record. Null when
    // there is none.
    ToolState* toolForButton(const QObject* button) const;
    ToolState* toolForId(int id) const;
    ToolState* activeTool() const;
    QMenu* selectionToolMenu() const { return selectionMenu; }
    QActionGroup* selectionToolGroup() const { return selectionGroup; }
    int hintsPlace() const { return hintsPosition; }
    // The host load failed: the window has shown why and ended the event loop; the caller of the
    // loop reports the failure.
    bool hostLoadFailed() const { return loadFailed; }

    Zenfa::GUI::Notifications* news() const { return notifications; }
    Zenfa::GUI::NewsButton* newsBarButton() const { return newsButton; }
    Zenfa::GUI::PopupDialog* newsPanel() const { return newsPopup; }
    // Where the news pop-up opens: a column at the right edge of a window of that contents size,
    // from the top bar's bottom row down, trunc(scale x 300) wide at most.
    static QRect newsPopupRect(const QSize& contents, int topBarBottom, double scale);

public slots:
    void setLang(const QString& language);
    void run();
    void stopCancel();
    void showOption();
    void undo();
    void redo();
    void checkUndoRedo();
    void pickerClicked(QWidget* pickButton);
    void pickerClicked();
    void changeBeforeAfter(int tabIndex);
    void setEyeDropColor(QColor color);
    void OnWorkSpaceBusyChanged();
    void OnWorkSpaceChanges(int changes);
    void OnOpenRecentTriggered();
    void OnStopActionTriggered(bool checked);
    void my_btnFileLoad_clicked();
    void my_btnFileSave_clicked();
    void my_btnPrint_clicked();
    void my_PrintDlg_called();
    void my_PrintDlg_closed();
    void loadFinishEvent();
    void saveFinishEvent();
    void hostLoadFinishEvent();
    void hostDocumentBuilt();
    void hostLoadHandOver(bool loaded);
    void releaseSelectionImage();
    void saveChanges();
    void my_btnStrokeLoad_clicked();
    void my_btnStrokeSave_clicked();
    void zoomIn();
    void zoomOut();
    void zoomFitToView();
    void zoomScaleToOne();
    void zoomInit();
    void valueParamChanged();
    void selectMonoColor(QMouseEvent* event);
    void setMonoColorMode(int buttonId, bool checkDefs);
    void setMonoColorMode(int buttonId);
    void textureImage_Dbl_clicked();
    void frameSelected(const QModelIndex& index, int type);
    void on_btnAllReset_clicked();
    void DeSelect();
    void AllSelect();
    void InverseSelect();
    void my_toolSetDefaults();
    void toolClicked(bool checked);
    void toolTrigger(QAction* pAction);
    void selectMenuExec();
    void NextSelectTool();
    void execCropTool();
    void downCropTool(bool ok);
    void onNotificationsPressed();

public:
    // The tool of the record with this id on (its button checked, its panel shown) or, when off
    // or without such a record, no tool. The record that was active keeps the tool's present
    // parameters.
    void switchTool(int id, bool on);
    // Ends the colour pick mode: the picker loses its cursor and animation, the image window gets
    // back the tool the pick borrowed. Nothing outside pick mode.
    void endPickMode();
    QWidget* colorPicker() const { return activePicker; }

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void installStoredStyle();
    // "right" shows the pane of the right column, "left" the one under the view with its
    // separator, anything else neither.
    void placeHints(const QString& setting);
    // Gives the hint pane beside the parameters room for the start text's title and the three
    // lines under it, at the pitch of the pane's font that every hint's lines keep.
    void fitHintsToStartText();
    // Shows html in both hint panes, each line at the pitch of the pane's own font, which a pane
    // keeps when its font changes.
    void showHint(const QString& html);
    void keepHintPitch(QTextEdit* pane);
    void setupTopBar();
    void setupSeparators();
    void setupTopBarIcons();
    void connectTopBar();
    void registerHotkeys();
    void buildToolRegistry();
    void wireAndRestoreTools();
    void setupParametersAndConnections();
    // The slider rows of the filter's numbers, each with its parameter's entry.
    std::vector<std::pair<ZenfaParam*, const FilterParamSpec*>> numberRows() const;
    void openTextureLibrary();
    void saveWindowState();

    void startOnFirstShow();
    void loadHostImage();
    void setInterfaceEnabled(bool enable, bool partial);
    // Waits for a running processing, cancelling it first when asked, while events other than
    // the user's are processed.
    void waitForProcessing(bool cancel);
    void askInterrupt();
    bool confirmApplyOnClose();
    void setupViews();
    void disconnectViews();
    void applySelectionDisplay();
    bool viewButtonDoubleClick(QObject* watched, QEvent* event);
    // True for the status tip that an enter event has a control send while the pointer is not
    // over it, which the filter then consumes.
    bool strayEnterTip(QObject* watched, QEvent* event);
    // The host URL's texture into textureSource and texture, with the archive's default entry
    // when the URL names no regular file that loads.
    void takeHostTexture(const QString& url);
    bool takeLibraryTexture(const QString& entryPath);
    // What every successful choice in the library panel does with the chosen image.
    void textureChosen(const QImage& image);
    bool archiveOpen() const;
    // Where both selection-file dialogs start: the remembered folder and the document's name.
    QString selectionFileStart() const;
    ToolState* addTool(Zenfa::DataView::AbstractTool* tool, Zenfa::MyAbstractTool* object,
                       QToolButton* button, int id, const char* name, const char* context,
                       const char* iconKey, const char* hint, Zenfa::ToolParams params);

    Zenfa::Document::WorkSpace workSpace;
    Zenfa::DataUtils dataUtils;
    doProcess processThread;
    // Runs of processThread are started and waited for through it.
    Zenfa::ThreadWait processWait{processThread};
    Zenfa::Document::EvalProgressBar* evalProgressBar = nullptr;
    Zenfa::GUI::SplitPanel* splitPanel = nullptr;
    QWidget* activePicker = nullptr;
    // The control whose enter event came while the pointer was elsewhere, until its status tip.
    QPointer<QWidget> strayEnter;
    Zenfa::DataView::AbstractTool* toolBeforePicker = nullptr;
    int hintsPosition = 0;
    Zenfa::EyeDropperTool eyeDropper;
    QCursor pickerCursor;
    std::int16_t* resultCode;
    HostLoadThread* hostLoadThread = nullptr;
    QString documentTitle;
    QSize titleSize;
    QSize titleLevel;
    bool processed = false;
    TVestiformActionSet* actionSet;
    bool runBusy = false;
    bool saveBusy = false;
    QList<ToolState*> tools;
    Zenfa::BrushTool brushTool;
    Zenfa::SmartTool quickSelectTool;
    Zenfa::SmartTool eraseSelectTool;
    Zenfa::RectangleSelectionTool rectangleTool;
    Zenfa::EllipseSelectionTool ellipseTool;
    Zenfa::FreelinesSelectionTool freelinesTool;
    Zenfa::PolylinesSelectionTool polylinesTool;
    Zenfa::DataView::MoveTool handTool;
    Zenfa::DataView::ZoomTool zoomTool;
    Zenfa::GUI::Notifications* notifications;
    Zenfa::GUI::NewsButton* newsButton = nullptr;
    Zenfa::GUI::PopupDialog* newsPopup = nullptr;

    QMenu* selectionMenu = nullptr;
    QActionGroup* selectionGroup = nullptr;
    QButtonGroup* textureColorGroup = nullptr;
    bool closeScheduled = false;

    bool interfaceEnabled = true;
    bool workSpaceBusy = false;
    bool hostLoadStarted = false;
    // The host load's document has been taken over (the thread may still make the selection image).
    bool hostDocumentTaken = false;
    // The calls that let the host load go on to the selection image after the view's first frame,
    // and the timer that does at the latest.
    std::vector<QMetaObject::Connection> selectionImageRelease;
    QTimer* selectionImageTimer = nullptr;
    bool viewsSetUp = false;
    bool loadFailed = false;
    bool strokeLoadBusy = false;
    bool strokeSaveBusy = false;
};
