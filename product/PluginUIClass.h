#pragma once
// The widget tree of the product window, built in code: the top bar with its roll-up, the tools
// column, the image view with the hint pane under it, and the right column whose stacked pages
// hold the navigator, the parameter page (texture or plain colour, light and tone) with the hint
// pane, and the texture library.

#include <QCoreApplication>

class QCheckBox;
class QFrame;
class QGridLayout;
class QHBoxLayout;
class QMainWindow;
class QPushButton;
class QScrollArea;
class QSpacerItem;
class QStackedWidget;
class QTextEdit;
class QToolButton;
class QVBoxLayout;
class LightDir;
class QWidget;
class TexturePrew;
class ViewColor;
class ViewGrid;
class ViewProp;
class ZenfaParam;
class ZenfaStyledPushBTab;

namespace Zenfa::DataView {
class ImageWindow;
class Navigator;
} // namespace Zenfa::DataView
namespace Zenfa::GUI {
class RollupBar;
class RollupBox;
class ZipViewUi;
class colorButton;
} // namespace Zenfa::GUI

namespace Ui {

class PluginUIClass {
    Q_DECLARE_TR_FUNCTIONS(PluginUIClass)

public:
    QWidget* centralwidget = nullptr;
    QVBoxLayout* vboxLayout = nullptr;
    Zenfa::GUI::RollupBar* topRollup = nullptr;
    QFrame* serviceTopPanel = nullptr;
    QHBoxLayout* hboxLayout = nullptr;
    QToolButton* btnLink = nullptr;
    QHBoxLayout* horizontalLayout_7 = nullptr;
    QToolButton* btnFileLoad = nullptr;
    QToolButton* btnFileSave = nullptr;
    QToolButton* btnPrint = nullptr;
    QHBoxLayout* horizontalLayout_5 = nullptr;
    QToolButton* btnStrokeLoad = nullptr;
    QToolButton* btnStrokeSave = nullptr;
    QHBoxLayout* horizontalLayout_3 = nullptr;
    QToolButton* btnUndo = nullptr;
    QToolButton* btnRedo = nullptr;
    QVBoxLayout* verticalLayout_14 = nullptr;
    QToolButton* btnTopbarMaxi = nullptr;
    QWidget* spacerWidget = nullptr;
    QToolButton* btnTopbarMini = nullptr;
    QFrame* frame = nullptr;
    QVBoxLayout* verticalLayout_15 = nullptr;
    QHBoxLayout* rightButtonsLayout = nullptr;
    QToolButton* btnRun = nullptr;
    QToolButton* btnOK = nullptr;
    QSpacerItem* horizontalSpacer = nullptr;
    QToolButton* btnHelp = nullptr;
    QToolButton* btnOption = nullptr;
    QFrame* topLine = nullptr;
    QFrame* mainWindowFrame = nullptr;
    QHBoxLayout* hboxLayout1 = nullptr;
    QFrame* toolsPanel = nullptr;
    QVBoxLayout* verticalLayout_5 = nullptr;
    QFrame* line_4 = nullptr;
    QFrame* beforeTools = nullptr;
    QVBoxLayout* verticalLayout_4 = nullptr;
    QToolButton* btnSelQuickTool = nullptr;
    QToolButton* btnSelectMenu = nullptr;
    QToolButton* btnSelEraseTool = nullptr;
    QFrame* afterTools = nullptr;
    QVBoxLayout* verticalLayout_12 = nullptr;
    QToolButton* btnSmudgeTool = nullptr;
    QToolButton* btnRestoreBrush = nullptr;
    QVBoxLayout* verticalLayout_10 = nullptr;
    QToolButton* btnHandTool = nullptr;
    QToolButton* btnZoomTool = nullptr;
    QToolButton* btnCropTool = nullptr;
    QSpacerItem* verticalSpacer_tools = nullptr;
    QFrame* lineSplit = nullptr;
    QFrame* line_7 = nullptr;
    QVBoxLayout* mainViewLayout = nullptr;
    Zenfa::DataView::ImageWindow* mainView = nullptr;
    QFrame* line_12 = nullptr;
    QTextEdit* PLtextInfo_2 = nullptr;
    QFrame* line_5 = nullptr;
    QFrame* frameRight = nullptr;
    QGridLayout* gridLayout = nullptr;
    QStackedWidget* stackedWidget = nullptr;
    QWidget* pageOption = nullptr;
    QVBoxLayout* vboxLayout1 = nullptr;
    Zenfa::GUI::RollupBox* boxNavigator = nullptr;
    Zenfa::DataView::Navigator* mainNavigator = nullptr;
    QFrame* line = nullptr;
    QScrollArea* scrollArea = nullptr;
    QWidget* scrollAreaWidgetContents_2 = nullptr;
    QVBoxLayout* verticalLayout_9 = nullptr;
    QStackedWidget* stackedParams = nullptr;
    QWidget* pageParams = nullptr;
    QVBoxLayout* verticalLayout_8 = nullptr;
    QWidget* widgetParams = nullptr;
    QVBoxLayout* verticalLayout_13 = nullptr;
    QHBoxLayout* _11 = nullptr;
    ZenfaStyledPushBTab* btnTextureSelect = nullptr;
    ZenfaStyledPushBTab* btnColorSelect = nullptr;
    QStackedWidget* stackedTextureColor = nullptr;
    QWidget* pageTexture = nullptr;
    QVBoxLayout* verticalLayout_2 = nullptr;
    QHBoxLayout* horizontalLayout_2 = nullptr;
    QVBoxLayout* _15 = nullptr;
    ZenfaParam* textureAngleParam = nullptr;
    ZenfaParam* textureScaleParam = nullptr;
    QHBoxLayout* _16 = nullptr;
    Zenfa::GUI::colorButton* textureMColorButton = nullptr;
    ZenfaParam* textureMColorUse = nullptr;
    QCheckBox* btnTRepeat = nullptr;
    QHBoxLayout* horizontalLayout_6 = nullptr;
    QCheckBox* btnTMirror = nullptr;
    QSpacerItem* verticalSpacer_texture = nullptr;
    QFrame* textureFrame = nullptr;
    QVBoxLayout* verticalLayout_3 = nullptr;
    TexturePrew* textureImage = nullptr;
    QWidget* pageColor = nullptr;
    QHBoxLayout* horizontalLayout_4 = nullptr;
    ViewGrid* viewGrid = nullptr;
    QWidget* widget = nullptr;
    QVBoxLayout* _19 = nullptr;
    ViewProp* frendlyColor = nullptr;
    ViewColor* viewColor = nullptr;
    QFrame* line_6 = nullptr;
    QFrame* lightFrame = nullptr;
    QHBoxLayout* horizontalLayout = nullptr;
    QVBoxLayout* _14 = nullptr;
    ZenfaParam* miscBright = nullptr;
    ZenfaParam* miscBalance = nullptr;
    ZenfaParam* textureCurve = nullptr;
    QSpacerItem* verticalSpacer_light = nullptr;
    QWidget* lightWidget = nullptr;
    QVBoxLayout* verticalLayout_11 = nullptr;
    LightDir* lightShade = nullptr;
    QVBoxLayout* verticalLayout_7 = nullptr;
    QPushButton* btnAllReset = nullptr;
    QFrame* line_9 = nullptr;
    Zenfa::GUI::RollupBox* boxToolParams = nullptr;
    QWidget* pageCrop = nullptr;
    QVBoxLayout* verticalLayout_6 = nullptr;
    QSpacerItem* verticalSpacer_crop = nullptr;
    QFrame* line_3 = nullptr;
    QFrame* frameHints = nullptr;
    QVBoxLayout* verticalLayout = nullptr;
    QTextEdit* PLtextInfo = nullptr;
    QWidget* pageLibrary = nullptr;
    QVBoxLayout* vboxLayout2 = nullptr;
    Zenfa::GUI::ZipViewUi* zipviewComponent = nullptr;

    // Builds the tree into the window, shows the first pages, sets the texts and connects the
    // window's slots named on_<object name>_<signal>.
    void setupUi(QMainWindow* window);
    // The form's texts in the current language ("PluginUIClass").
    void retranslateUi(QMainWindow* window);
};

} // namespace Ui
