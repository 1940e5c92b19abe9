// The product window on the X display (its image view needs OpenGL), in a private world whose
// store says "UIScale" 1.0: the object tree of its form, the state it is shown in, the settings
// it reads (hints, top bar, style), the stage markers of its construction, the connections it
// makes, the tool registry, what a rebuilt window restores, and its picture without a document.

#include "application/ZenfaApplication.h"
#include "frame/Logger.h"
#include "frame/SettingsGroup.h"
#include "hostbridge/HostLoadThread.h"
#include "product/ColorPanels.h"
#include "product/LightDir.h"
#include "product/PluginUI.h"
#include "product/TVestiformActionSet.h"
#include "product/TexturePrew.h"
#include "product/ZipViewUi.h"
#include "product/tools/HotkeysUI.h"
#include "product/tools/SmartTool.h"
#include "styles/ZenfaStyle.h"
#include "view/ImageWindow.h"
#include "view/Navigator.h"
#include "widgets/RollupBar.h"
#include "widgets/RollupBox.h"
#include "widgets/ZenfaParam.h"
#include "widgets/ZenfaStyledPushBTab.h"
#include "widgets/colorButton.h"
#include "workspace/EvalProgressBar.h"

// The gallery helper names the program's style class without its namespace.
using Zenfa::Style::ZenfaStyle;

#include "support/AppEnvironment.h"
#include "support/EventWait.h"
#include "support/GLDisplay.h"
#include "support/LayoutWait.h"
#include "support/ModalAnswer.h"
#include "support/QtPrint.h"
#include "support/SelfProcess.h"
#include "support/StyleGallery.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QBackingStore>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QFont>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QStyle>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QToolButton>
#include <QWindow>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

using namespace vftest;

namespace {

// A test name from the stored texts of a case: letters and digits only, "none" for no text.
std::string caseName(std::initializer_list<const char*> texts)
{
    // Joins the texts with underscores, so {"true", "false"} gives "true_false", {nullptr} gives
    // "none" and {""} gives "empty". Spelling out null and empty keeps the two apart and stops
    // such a case from getting an empty name, which GoogleTest does not accept for a parameterized
    // test.
    std::string name;
    for (const char* text : texts) {
        // The separator depends on what has been collected so far, not on the position in the
        // list: a first text made only of punctuation leaves the name empty, and the next text
        // then gets no underscore.
        if (!name.empty())
            name += '_';
        if (!text) {
            name += "none";
            continue;
        }
        if (!*text)
            name += "empty";
        // The cast matters for bytes above 127: where char is signed they are negative, and
        // std::isalnum is undefined for negative values other than EOF.
        for (const char* c = text; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c)))
                name += *c;
    }
    return name;
}

// Looks a record up by the text of its name, in registry order, and returns null when none
// matches. The record belongs to the window, so the pointer must not be used after window.reset();
// cases that rebuild the window call this again instead of keeping the old pointer.
ToolState* recordNamed(PluginUI& window, const char* name)
{
    for (ToolState* t : window.toolRegistry())
        if (qstrcmp(t->name, name) == 0)
            return t;
    return nullptr;
}

// Searches the window's whole object tree, since findChild is recursive by default. The result is
// null if the window has no action set, and it ends with the window that owns it.
TVestiformActionSet* actionSet(PluginUI& window)
{
    return window.findChild<TVestiformActionSet*>();
}

// Fixture for one window in its own settings world. The order within a case matters: SetUp stores
// the common settings, the case adds its own through env or storeTool, and build() then constructs
// the window, which reads them. Destroying the window with window.reset() is the step that writes
// tool parameters, geometry and expanded states back, so cases inspect the store after it and may
// then call build() again.
class PluginUITest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here ends SetUp and GoogleTest skips the case body, but TearDown still
        // runs. That works with nothing built, because both resetting an empty window pointer and
        // releasing an empty application pointer do nothing.
        ASSERT_TRUE(useXDisplay()) << noDisplayMessage();
        // Settings go in before any application or window exists. English is fixed because many
        // cases compare displayed texts, and scale 1.0 because others compare pixel sizes such as
        // the 290 wide right column. A case may store a different value afterwards, as the
        // Japanese one does with LangNo.
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        env.setUserSetting(QStringLiteral("UIScale"), QStringLiteral("1.0"));
        env.setUserSetting(QStringLiteral("LangNo"), QStringLiteral("en"));
        // The process entry's logger, with the program's rules for the stage markers' category:
        // the window's markers go to the main log.
        qputenv("ZENFA_LOG_RULES", "lib.kernel=debug;default=warning");
        // Comes after the environment variable is set, so that the rules are in place by the time
        // the logger starts. The case about stage markers depends on lib.kernel being let through
        // at debug level.
        initLogger();
    }
    void TearDown() override
    {
        // The window goes first, while the application object is still there: widgets need a live
        // QApplication for their destruction, and the window's settings are written at this point
        // too.
        window.reset();
        // As for every OpenGL test program, the application lives until the process ends (each
        // case runs in a process of its own): closing its display connection unloads the
        // driver, whose allocations LeakSanitizer could then no longer attribute.
        app.release();
    }

    // Creates the application on the first call and does nothing on later ones. A process can hold
    // just one QApplication, and cases that build two windows in a row go through here twice.
    void startApp()
    {
        if (!app)
            app = std::make_unique<ZenfaApplication>();
    }
    // Constructs a window with no parent and hands it the address of result, which it writes to.
    // Call window.reset() before a second build(): the assignment constructs the new window first
    // and destroys the old one afterwards, so otherwise both would exist for a moment and the old
    // one would write its settings after the new one had read them.
    void build()
    {
        startApp();
        window = std::make_unique<PluginUI>(nullptr, &result);
    }
    // Opens the settings at their root through the application, so startApp() or build() must have
    // run before. It does not need a window, which lets cases read the store after the window is
    // gone.
    Zenfa::SettingsGroupRW root() { return app->settings(QString()); }
    // A value in a tool's settings group, as an earlier window left it.
    void storeTool(const char* tool, const char* key, const QVariant& value)
    {
        // Writes under "Tools/<tool>", for example "Tools/Smudge Tool" with the key penSize. Call
        // it after startApp(), because root() needs the application, and before build(), because
        // the records take their stored values while the window is constructed.
        Zenfa::SettingsGroupRW(root(), QStringLiteral("Tools/") + QLatin1String(tool))
            .setValue(QString::fromLatin1(key), value);
    }
    template <typename T = QObject> T* child(const char* name) const
    {
        // Finds an object by its name at any depth below the window. With the default T it also
        // finds layouts, which are objects but not widgets. The result is null when the name is
        // missing or when the object is not a T, so a wrong class looks the same as a wrong name.
        return window->findChild<T*>(QString::fromLatin1(name));
    }

    // Declaration order sets lifetime: members are destroyed in reverse, so the environment
    // outlasts the window pointer. The window has already been destroyed in TearDown by then,
    // which matters for result, whose address the window was given.
    AppEnvironment env;
    std::unique_ptr<ZenfaApplication> app;
    std::unique_ptr<PluginUI> window;
    // Starts at 0 so that the value a case finds after build() can only have come from the window.
    std::int16_t result = 0;
};

TEST_F(PluginUITest, TheFormHoldsEveryNamedObjectOfItsClassInsideItsParent)
{
    build();
    // Each row gives an object, its class with namespace as the meta-object reports it, and the
    // name of an ancestor. The ancestor may sit at any height above the object, so an extra
    // container in between does not break a row, while moving the object into another panel does.
    const struct {
        const char* name;
        const char* className;
        const char* inside;
    } objects[] = {
        {"centralwidget", "QWidget", "PluginUIClass"},
        {"topRollup", "Zenfa::GUI::RollupBar", "centralwidget"},
        {"serviceTopPanel", "QFrame", "topRollup"},
        {"btnLink", "QToolButton", "serviceTopPanel"},
        {"btnStrokeLoad", "QToolButton", "serviceTopPanel"},
        {"btnUndo", "QToolButton", "serviceTopPanel"},
        {"btnTopbarMaxi", "QToolButton", "serviceTopPanel"},
        {"spacerWidget", "QWidget", "serviceTopPanel"},
        {"frame", "QFrame", "serviceTopPanel"},
        {"btnRun", "QToolButton", "frame"},
        {"btnOption", "QToolButton", "frame"},
        {"rightButtonsLayout", "QHBoxLayout", "frame"},
        {"topLine", "QFrame", "centralwidget"},
        {"toolsPanel", "QFrame", "mainWindowFrame"},
        {"btnSelQuickTool", "QToolButton", "beforeTools"},
        {"btnSelectMenu", "QToolButton", "beforeTools"},
        {"btnSelEraseTool", "QToolButton", "beforeTools"},
        {"btnSmudgeTool", "QToolButton", "afterTools"},
        {"btnRestoreBrush", "QToolButton", "afterTools"},
        {"btnHandTool", "QToolButton", "toolsPanel"},
        {"btnZoomTool", "QToolButton", "toolsPanel"},
        {"btnCropTool", "QToolButton", "toolsPanel"},
        {"mainView", "Zenfa::DataView::ImageWindow", "mainWindowFrame"},
        {"PLtextInfo_2", "QTextEdit", "mainWindowFrame"},
        {"frameRight", "QFrame", "mainWindowFrame"},
        {"stackedWidget", "QStackedWidget", "frameRight"},
        {"boxNavigator", "Zenfa::GUI::RollupBox", "pageOption"},
        {"mainNavigator", "Zenfa::DataView::Navigator", "boxNavigator"},
        {"scrollArea", "QScrollArea", "pageOption"},
        {"stackedParams", "QStackedWidget", "scrollAreaWidgetContents_2"},
        {"btnTextureSelect", "ZenfaStyledPushBTab", "widgetParams"},
        {"btnColorSelect", "ZenfaStyledPushBTab", "widgetParams"},
        {"stackedTextureColor", "QStackedWidget", "widgetParams"},
        {"textureAngleParam", "ZenfaParam", "pageTexture"},
        {"textureScaleParam", "ZenfaParam", "pageTexture"},
        {"textureMColorButton", "Zenfa::GUI::colorButton", "pageTexture"},
        {"textureMColorUse", "ZenfaParam", "pageTexture"},
        {"btnTRepeat", "QCheckBox", "pageTexture"},
        {"btnTMirror", "QCheckBox", "pageTexture"},
        {"textureImage", "TexturePrew", "textureFrame"},
        {"pageColor", "QWidget", "stackedTextureColor"},
        {"viewGrid", "ViewGrid", "pageColor"},
        {"frendlyColor", "ViewProp", "widget"},
        {"viewColor", "ViewColor", "widget"},
        {"miscBright", "ZenfaParam", "lightFrame"},
        {"miscBalance", "ZenfaParam", "lightFrame"},
        {"textureCurve", "ZenfaParam", "lightFrame"},
        {"lightWidget", "QWidget", "lightFrame"},
        {"lightShade", "LightDir", "lightWidget"},
        {"btnAllReset", "QPushButton", "widgetParams"},
        {"boxToolParams", "Zenfa::GUI::RollupBox", "pageParams"},
        {"pageCrop", "QWidget", "stackedParams"},
        {"frameHints", "QFrame", "pageOption"},
        {"PLtextInfo", "QTextEdit", "frameHints"},
        {"pageLibrary", "QWidget", "stackedWidget"},
        {"zipviewComponent", "Zenfa::GUI::ZipViewUi", "pageLibrary"},
    };
    // The window's own name is checked on its own because child() searches below the window and
    // would not return the window itself. The first row relies on this name as its ancestor.
    EXPECT_EQ(window->objectName(), QStringLiteral("PluginUIClass"));
    for (const auto& o : objects) {
        SCOPED_TRACE(o.name);
        QObject* object = child(o.name);
        // Must be fatal, since the next lines dereference the object. The whole case stops at the
        // first missing name, which the trace reports.
        ASSERT_NE(object, nullptr);
        // Accepts the named class and anything derived from it; on a mismatch the message shows
        // the actual class.
        EXPECT_TRUE(object->inherits(o.className)) << object->metaObject()->className();
        // Climbs the parent chain until a name matches or the chain ends. An object whose parent
        // is null never enters the loop and counts as not inside.
        bool inside = false;
        for (QObject* p = object->parent(); p && !inside; p = p->parent())
            inside = p->objectName() == QLatin1String(o.inside);
        EXPECT_TRUE(inside) << "not inside " << o.inside;
    }
    EXPECT_EQ(window->centralWidget(), child<QWidget>("centralwidget"));

    // The rows and columns hold their items in the form's order ("" is a spacer or a layout).
    const struct {
        const char* layout;
        std::vector<const char*> items;
    } orders[] = {
        {"hboxLayout", {"btnLink", "", "", "", "", "frame"}},
        // The last one is the news button.
        {"rightButtonsLayout", {"btnRun", "btnOK", "", "btnHelp", "btnOption", ""}},
        {"verticalLayout_14", {"btnTopbarMaxi", "spacerWidget", "btnTopbarMini"}},
        {"verticalLayout_4", {"btnSelQuickTool", "btnSelectMenu", "btnSelEraseTool"}},
        {"verticalLayout_12", {"btnSmudgeTool", "btnRestoreBrush"}},
        {"verticalLayout_10", {"btnHandTool", "btnZoomTool", "btnCropTool"}},
        {"hboxLayout1", {"toolsPanel", "line_7", "", "line_5", "frameRight"}},
        {"mainViewLayout", {"mainView", "line_12", "PLtextInfo_2"}},
        {"vboxLayout1", {"boxNavigator", "line", "scrollArea", "line_3", "frameHints"}},
        {"verticalLayout_8", {"widgetParams", "line_9", "boxToolParams"}},
        {"_14", {"miscBright", "miscBalance", "textureCurve", ""}},
        {"_19", {"frendlyColor", "viewColor"}},
    };
    for (const auto& o : orders) {
        SCOPED_TRACE(o.layout);
        auto* layout = child<QLayout>(o.layout);
        ASSERT_NE(layout, nullptr);
        // Fatal because the loop below uses the layout's count to index the expected list; a
        // longer layout would read past its end.
        ASSERT_EQ(layout->count(), int(o.items.size()));
        for (int i = 0; i < layout->count(); ++i) {
            // Null for a spacer or a nested layout. Their empty QString equals the "" of the
            // table, because Qt treats a null and an empty string as equal. A widget without an
            // object name also matches "", which is how the unnamed news button at the end of
            // rightButtonsLayout passes.
            QWidget* w = layout->itemAt(i)->widget();
            EXPECT_EQ(w ? w->objectName() : QString(), QString::fromLatin1(o.items[i])) << "item " << i;
        }
    }
}

TEST_F(PluginUITest, FixedSizesHoldInTheShownWindow)
{
    build();
    window->show();
    // Showing a window on X is asynchronous, so the events are pumped until it is visible or the
    // limit runs out.
    ASSERT_TRUE(processEventsUntil(2000, [&] { return window->isVisible(); }));
    EXPECT_EQ(window->minimumSize(), QSize(650, 500));
    // A minimum of 0 means none is set, and QWIDGETSIZE_MAX is Qt's value for no upper limit.
    // Equal minimum and maximum pin a dimension: frameRight has {290, 0} and {290,
    // QWIDGETSIZE_MAX}, so its width is fixed while its height is free.
    const struct {
        const char* name;
        QSize minimum;
        QSize maximum;
    } sizes[] = {
        {"topLine", {0, 2}, {QWIDGETSIZE_MAX, 2}},
        {"line_7", {1, 0}, {1, QWIDGETSIZE_MAX}},
        {"line_5", {1, 0}, {1, QWIDGETSIZE_MAX}},
        {"line_12", {0, 1}, {QWIDGETSIZE_MAX, 1}},
        {"frameRight", {290, 0}, {290, QWIDGETSIZE_MAX}},
        {"PLtextInfo_2", {0, 75}, {QWIDGETSIZE_MAX, 75}},
        {"textureFrame", {108, 108}, {108, 108}},
        {"btnTextureSelect", {0, 20}, {QWIDGETSIZE_MAX, 20}},
        {"btnSelQuickTool", {29, 29}, {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}},
        {"btnZoomTool", {29, 29}, {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}},
        {"lightWidget", {100, 100}, {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}},
        {"frendlyColor", {61, 61}, {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}},
        {"mainNavigator", {200, 180}, {QWIDGETSIZE_MAX, QWIDGETSIZE_MAX}},
        {"stackedParams", {270, 0}, {290, QWIDGETSIZE_MAX}},
        {"frame", {0, 0}, {284, QWIDGETSIZE_MAX}},
    };
    for (const auto& s : sizes) {
        SCOPED_TRACE(s.name);
        auto* w = child<QWidget>(s.name);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->minimumSize(), s.minimum);
        EXPECT_EQ(w->maximumSize(), s.maximum);
    }
    // The right column keeps its width however small or large the window becomes.
    for (const QSize size : {QSize(650, 500), QSize(1100, 800)}) {
        // The first size equals the window's minimum and the second leaves plenty of room, so
        // together they show that the extra space goes to the other columns and not to the right
        // one.
        window->resize(size);
        ASSERT_TRUE(processEventsUntilLaidOut(*window));
        EXPECT_EQ(window->size(), size);
        EXPECT_EQ(child<QWidget>("frameRight")->width(), 290);
        EXPECT_EQ(child<QWidget>("textureFrame")->size(), QSize(108, 108));
    }
    // Both dimensions are below the minimum of 650 by 500, so the toolkit raises the request to
    // the minimum and the window does not end up at 300 by 200.
    window->resize(300, 200);
    ASSERT_TRUE(processEventsUntilLaidOut(*window));
    EXPECT_EQ(window->size(), QSize(650, 500));
}

TEST_F(PluginUITest, WithoutStoredSettingsTheWindowStartsAsAFreshInstallation)
{
    build();
    // The constructor itself writes this start value through the pointer it was given; the fixture
    // had set 0. It is there before any user action.
    EXPECT_EQ(result, -128);
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("ModernGray"));
    // All three stacks are checked, since one left on the page last open in the form editor would
    // otherwise show the wrong panel at start.
    EXPECT_EQ(window->stackedWidget->currentWidget(), window->pageOption);
    EXPECT_EQ(window->stackedParams->currentWidget(), window->pageParams);
    EXPECT_EQ(window->stackedTextureColor->currentWidget(), window->pageTexture);
    EXPECT_TRUE(window->btnTextureSelect->isChecked());
    EXPECT_FALSE(window->btnColorSelect->isChecked());
    EXPECT_TRUE(window->btnTextureSelect->font().bold());
    EXPECT_EQ(window->lightShade->cursor().shape(), Qt::PointingHandCursor);

    // Never visible in this build.
    for (QWidget* w : std::vector<QWidget*>{window->btnFileLoad, window->btnFileSave, window->btnPrint,
                                            window->btnCropTool, window->btnTRepeat, window->btnTMirror})
        EXPECT_TRUE(w->isHidden()) << w->objectName().toStdString();
    // These checks use isHidden(), not isVisible(). The window has not been shown yet, so
    // isVisible() would be false for all its children, while isHidden() tells which of them were
    // hidden explicitly.
    EXPECT_TRUE(window->boxToolParams->isHidden());
    EXPECT_EQ(window->boxToolParams->text(), QStringLiteral("Tool params"));
    EXPECT_EQ(window->boxNavigator->text(), QStringLiteral("Navigator"));
    EXPECT_TRUE(window->boxNavigator->IsExpanded());
    EXPECT_TRUE(window->boxToolParams->IsExpanded());
    EXPECT_EQ(window->boxNavigator->contentArea()->contentsMargins(), QMargins(0, 6, 0, 3));
    EXPECT_TRUE(window->mainNavigator->Caption()->isHidden());

    // Nothing has been done yet, so there is nothing to undo or redo, while loading and saving
    // strokes is offered from the start.
    EXPECT_FALSE(window->btnUndo->isEnabled());
    EXPECT_FALSE(window->btnRedo->isEnabled());
    EXPECT_TRUE(window->btnStrokeLoad->isEnabled());
    EXPECT_TRUE(window->btnStrokeSave->isEnabled());

    // Locked open: both roll-up buttons hidden.
    EXPECT_TRUE(window->topRollup->isExpanded());
    EXPECT_EQ(window->topRollup->side(), 4);
    EXPECT_EQ(window->topRollup->content(), window->serviceTopPanel);
    EXPECT_TRUE(window->btnTopbarMaxi->isHidden());
    EXPECT_TRUE(window->btnTopbarMini->isHidden());
    EXPECT_EQ(window->serviceTopPanel->property("zenfaShape").toString(), QStringLiteral("TopBar"));

    EXPECT_EQ(window->hintsPlace(), 0);
    EXPECT_FALSE(window->PLtextInfo->isHidden());
    EXPECT_TRUE(window->PLtextInfo_2->isHidden());
    // Both of these depend on the texture archive having been opened.
    // WithoutTheTextureArchiveTheWindowReportsItAndOpens covers the opposite outcome, where
    // pickFromLibrary is false.
    EXPECT_TRUE(window->textureImage->pickFromLibrary);
    EXPECT_NE(window->zipviewComponent->library.file, nullptr);
    EXPECT_GT(window->zipviewComponent->library.entryCount, 0);

    // The window is not yet shown and holds no document.
    EXPECT_FALSE(window->isVisible());
    EXPECT_FALSE(window->mainView->HasImage());
}

TEST_F(PluginUITest, TopBarIconsAndSeparatorsGetTheirStyleProperties)
{
    build();
    // Pairs each button with the icon prefix expected in its zenfaIcon property. The style draws
    // from dynamic properties, and those are plain strings, so a misspelt key gives no compile
    // error and shows up only in a check like this.
    const struct {
        const char* name;
        const char* prefix;
    } icons[] = {
        {"btnLink", "topbar/click_me"},
        {"btnFileLoad", "topbar/open"},
        {"btnFileSave", "topbar/save"},
        {"btnPrint", "topbar/print"},
        {"btnStrokeLoad", "topbar/load_outlines"},
        {"btnStrokeSave", "topbar/save_outlines"},
        {"btnUndo", "topbar/undo"},
        {"btnRedo", "topbar/redo"},
        {"btnRun", "topbar/run"},
        {"btnOK", "topbar/ok"},
        {"btnHelp", "topbar/help"},
        {"btnOption", "topbar/settings"},
    };
    for (const auto& i : icons) {
        SCOPED_TRACE(i.name);
        auto* b = child<QToolButton>(i.name);
        EXPECT_EQ(b->property("zenfaShape").toString(), QStringLiteral("None"));
        EXPECT_EQ(b->property("zenfaIcon").toString(), QString::fromLatin1(i.prefix));
        // Without focus the buttons do not take the keyboard away from the widget in use when they
        // are clicked.
        EXPECT_EQ(b->focusPolicy(), Qt::NoFocus);
        EXPECT_TRUE(b->autoRaise());
    }
    for (const char* name : {"line_3", "line_4", "line_5", "line_7", "line_9", "line_12"}) {
        SCOPED_TRACE(name);
        auto* line = child<QFrame>(name);
        // Marks the line as exempt from interface scaling; the thickness check below then expects
        // a single pixel.
        EXPECT_TRUE(line->property("IgnoreScale").toBool());
        EXPECT_EQ(line->frameShadow(), QFrame::Plain);
        // Picks the thin direction: a horizontal line such as line_12 is limited in height, any
        // other such as line_7 in width. The other direction stays unlimited, so testing the wrong
        // one would fail.
        EXPECT_EQ(line->frameShape() == QFrame::HLine ? line->maximumHeight() : line->maximumWidth(), 1);
    }
    // Checked apart from the loop because this line is 2 pixels high, not 1, as the size table of
    // the shown window says.
    EXPECT_TRUE(window->topLine->property("IgnoreScale").toBool());
    for (QTextEdit* pane : {window->PLtextInfo, window->PLtextInfo_2})
        EXPECT_EQ(pane->verticalScrollBar()->property("zenfaShape").toString(), QStringLiteral("ScrollMidi"));
}

// The form's texts reach the widgets through the English translation, which words the keys.
TEST_F(PluginUITest, TheFormsTextsComeFromItsTranslationContext)
{
    build();
    // A null column means that the text is not checked for that row, not that it has to be empty.
    const struct {
        const char* name;
        const char* toolTip;
        const char* statusTip;
        const char* text;
    } texts[] = {
        {"btnStrokeLoad", "Load selection", "Loads a selection saved earlier from a file.", nullptr},
        // The tools' buttons are named after their tools' names in "UndoRedo".
        {"btnSelEraseTool", "Selection Eraser (E)", nullptr, nullptr},
        {"btnRestoreBrush", "Restore Brush (R)", nullptr, nullptr},
        {"btnTextureSelect", nullptr, nullptr, "Texture"},
        {"btnColorSelect", nullptr, nullptr, "Color"},
        {"btnTRepeat", nullptr, nullptr, "Repetition"},
        {"btnAllReset", nullptr, "Sets every parameter back to its default value.",
         "Reset to Default Settings"},
        {"viewColor", nullptr,
         "The current color. Double-click it to choose another one in the color dialog.", nullptr},
    };
    for (const auto& t : texts) {
        SCOPED_TRACE(t.name);
        auto* w = child<QWidget>(t.name);
        if (t.toolTip) {
            EXPECT_EQ(w->toolTip(), QString::fromUtf8(t.toolTip));
        }
        if (t.statusTip) {
            EXPECT_EQ(w->statusTip(), QString::fromUtf8(t.statusTip));
        }
        if (t.text) {
            // Read through the property system because the rows mix tabs, check boxes and push
            // buttons, which share no base class with a text() for all of them but do each publish
            // a text property.
            EXPECT_EQ(w->property("text").toString(), QString::fromUtf8(t.text));
        }
    }
    // Parameter rows show their text as their label.
    const struct {
        const char* name;
        const char* label;
    } rows[] = {{"textureAngleParam", "Angle"},   {"textureScaleParam", "Scale"},
                {"textureMColorUse", "Colorize"}, {"miscBright", "Brightness"},
                {"miscBalance", "Deepness"},      {"textureCurve", "Warping"}};
    for (const auto& r : rows) {
        // One matching label anywhere inside the row is enough. The row's other labels may hold
        // anything, and the position of the label within the row is not tested.
        bool found = false;
        for (QLabel* label : child<QWidget>(r.name)->findChildren<QLabel*>())
            found = found || label->text() == QLatin1String(r.label);
        EXPECT_TRUE(found) << r.name;
    }
    EXPECT_EQ(window->windowTitle(), QStringLiteral("ZENFA Vestiform v.9.0"));
}

// One stored value of showHints with the position it must lead to: 0 shows the pane in the right
// column, 1 the pane under the image view, 2 neither of them.
struct HintsCase {
    const char* stored; // null: nothing stored
    int position;
};

// Combines the window fixture with a parameter, so that each stored value runs as a case of its
// own with a fresh environment and a fresh window.
class HintsPosition : public PluginUITest, public ::testing::WithParamInterface<HintsCase> {};

TEST_P(HintsPosition, ChoosesThePane)
{
    // A null leaves the key out of the store, which is different from storing an empty text: the
    // missing key gives position 0, the empty text gives 2.
    if (GetParam().stored)
        env.setUserSetting(QStringLiteral("showHints"), QString::fromLatin1(GetParam().stored));
    build();
    const int position = GetParam().position;
    EXPECT_EQ(window->hintsPlace(), position);
    // Comparing two booleans tests both directions: the pane must be shown at its own position and
    // hidden at the others. At position 2 all three right-hand sides are false, so both panes and
    // the separator must be hidden.
    EXPECT_EQ(!window->PLtextInfo->isHidden(), position == 0);
    EXPECT_EQ(!window->PLtextInfo_2->isHidden(), position == 1);
    // The separator above the lower pane comes and goes with it; left visible alone it would draw
    // a stray line under the image.
    EXPECT_EQ(!window->line_12->isHidden(), position == 1);
}

// The match is exact, including case: "left" gives 1 but "Left" gives 2. The generated names are
// none, right, left, Left, RIGHT, nowhere and empty; they have to stay distinct, because
// GoogleTest rejects duplicate names within a suite.
INSTANTIATE_TEST_SUITE_P(Settings, HintsPosition,
                         ::testing::Values(HintsCase{nullptr, 0}, HintsCase{"right", 0}, HintsCase{"left", 1},
                                           HintsCase{"Left", 2}, HintsCase{"RIGHT", 2},
                                           HintsCase{"nowhere", 2}, HintsCase{"", 2}),
                         [](const auto& info) { return caseName({info.param.stored}); });

// The first two fields are the stored texts, the other three what the window must show: the bar
// open or not, and which of the two roll-up buttons is visible.
struct TopBarCase {
    const char* locked;
    const char* expanded;
    bool open;
    bool maxiShown;
    bool miniShown;
};

// Runs the window fixture once for each combination of lock and stored state.
class TopBar : public PluginUITest, public ::testing::WithParamInterface<TopBarCase> {};

TEST_P(TopBar, FollowsTheLockAndTheStoredState)
{
    // Both values are stored before the build, because the constructor decides from them how the
    // bar starts.
    env.setUserSetting(QStringLiteral("Topbar/LockPanel"), QString::fromLatin1(GetParam().locked));
    env.setUserSetting(QStringLiteral("Topbar/isExpanded"), QString::fromLatin1(GetParam().expanded));
    build();
    EXPECT_EQ(window->topRollup->isExpanded(), GetParam().open);
    EXPECT_EQ(!window->btnTopbarMaxi->isHidden(), GetParam().maxiShown);
    EXPECT_EQ(!window->btnTopbarMini->isHidden(), GetParam().miniShown);
}

// With the lock on, the stored state is ignored: {"true", "false"} still gives an open bar with no
// buttons. With the lock off, the stored state applies, and just the button that leads to the
// other state is shown, so an open bar offers Mini and a closed one Maxi.
INSTANTIATE_TEST_SUITE_P(Settings, TopBar,
                         ::testing::Values(TopBarCase{"true", "false", true, false, false},
                                           TopBarCase{"true", "true", true, false, false},
                                           TopBarCase{"false", "true", true, false, true},
                                           TopBarCase{"false", "false", false, true, false}),
                         [](const auto& info) {
                             return caseName({info.param.locked, info.param.expanded});
                         });

// The stored style name, the stored permission for old styles, and the object name of the style
// that must be installed in the end.
struct StyleCase {
    const char* stored; // null: nothing stored
    const char* showOld;
    const char* installed;
};

// Runs the window fixture once for each combination of style name and permission.
class StyleChoice : public PluginUITest, public ::testing::WithParamInterface<StyleCase> {};

TEST_P(StyleChoice, KeepsToTheModernStylesUnlessOldOnesAreAllowed)
{
    if (GetParam().stored)
        env.setUserSetting(QStringLiteral("Style"), QString::fromLatin1(GetParam().stored));
    env.setUserSetting(QStringLiteral("Preferences/ShowOldStyle"), QString::fromLatin1(GetParam().showOld));
    build();
    // The style belongs to the application, not to the window, so it is read from QApplication
    // after the build.
    EXPECT_EQ(QApplication::style()->objectName(), QString::fromLatin1(GetParam().installed));
}

// DarkStyle is taken only when old styles are allowed and otherwise becomes ModernGray.
// ModernStyle needs no permission. The name is compared with its case, so "modernStyle" falls back
// to ModernGray like a name that is not known.
INSTANTIATE_TEST_SUITE_P(Settings, StyleChoice,
                         ::testing::Values(StyleCase{nullptr, "false", "ModernGray"},
                                           StyleCase{"DarkStyle", "false", "ModernGray"},
                                           StyleCase{"DarkStyle", "true", "DarkStyle"},
                                           StyleCase{"modernStyle", "false", "ModernGray"},
                                           StyleCase{"ModernStyle", "false", "ModernStyle"}),
                         [](const auto& info) {
                             // Both texts go into the name because DarkStyle occurs twice: the
                             // names DarkStyle_false and DarkStyle_true differ only in the second
                             // part.
                             return caseName({info.param.stored, info.param.showOld});
                         });

TEST_F(PluginUITest, EveryStageMarkerIsLoggedOnceInOrder)
{
    build();
    const QString log = env.mainLog();
    // Captures the whole number after "PU.". The word boundaries keep a marker from being found
    // inside a longer word, and "PU.10" is read as 10, not as 1.
    QRegularExpression marker(QStringLiteral("\\bPU\\.(\\d+)\\b"));
    std::vector<int> seen;
    for (auto it = marker.globalMatch(log); it.hasNext();)
        seen.push_back(it.next().captured(1).toInt());
    // Comparing the whole list catches a missing, a repeated and a misplaced marker at once. The
    // sequence goes from 8 to 10 and ends with 99, so a marker numbered 9 would fail the case as
    // well.
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 10, 11, 99}));
    // At warning level in the default category.
    EXPECT_FALSE(lineContaining(log, QStringLiteral("PU.99")).isEmpty());
}

TEST_F(PluginUITest, ParameterRowsGetTheirRanges)
{
    build();
    // The probe lies within the range and must come back unchanged. The mapping differs between
    // rows: 100 maps to 1.0 for textureScaleParam and 200 to 2.0 for miscBright, but textureCurve
    // maps 50 to 1.5 and miscBalance maps 20 to 2.0.
    const struct {
        const char* name;
        int minimum;
        int maximum;
        int probe;
        double mapped; // the probe mapped onto the slider scale; 0 for rows without one
    } rows[] = {
        {"textureAngleParam", -180, 180, 90, 0.0}, {"textureScaleParam", 10, 200, 100, 1.0},
        {"textureMColorUse", 0, 100, 40, 0.0},     {"textureCurve", 0, 100, 50, 1.5},
        {"miscBright", 10, 200, 200, 2.0},         {"miscBalance", 0, 100, 20, 2.0},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        auto* row = child<ZenfaParam>(r.name);
        // Goes 50 beyond each end to show that the row clamps. For textureAngleParam, -230 must
        // become -180 and 230 must become 180.
        row->setIntValue(r.minimum - 50);
        EXPECT_EQ(row->value(), r.minimum);
        row->setIntValue(r.maximum + 50);
        EXPECT_EQ(row->value(), r.maximum);
        row->setIntValue(r.probe);
        EXPECT_EQ(row->value(), r.probe);
        // An exact comparison is fine here, since 0.0 is a literal from the table used as a marker
        // and not a computed result. The mapped value itself is compared with a tolerance.
        if (r.mapped != 0.0) {
            EXPECT_NEAR(row->doubleValue(), r.mapped, 1e-9);
        }
    }
    EXPECT_EQ(window->textureMColorButton->clickMode(), 1);
}

// A disconnect succeeds only for a connection that exists with exactly that sender, signal,
// receiver and slot, so each row proves one connection of the constructor.
TEST_F(PluginUITest, TheConstructorMakesItsConnections)
{
    build();
    PluginUI* w = window.get();
    // The signal has several overloads, so the int one has to be selected explicitly; the pointer
    // is then reused by the rows for parameters.
    const auto valueChanged = qOverload<int>(&ZenfaParam::valueChanged);
    // The record refers to its tool by a more general type, so the cast is needed to reach the
    // DefaultsClicked signal.
    const auto defaultsConnected = [w](const char* tool) {
        return QObject::disconnect(dynamic_cast<Zenfa::ThreadTool*>(recordNamed(*w, tool)->toolObject),
                                   &Zenfa::ThreadTool::DefaultsClicked, w, &PluginUI::my_toolSetDefaults);
    };
    // The disconnects run while this array is being initialized, so all of them have been made
    // before the first result is reported, and one broken connection does not hide the others. The
    // window is left without these connections, so nothing in this case may rely on its buttons
    // afterwards. Because a disconnect removes every matching connection, a true result says that
    // the connection existed, not that it was made only once.
    const struct {
        const char* what;
        bool connected;
    } rows[] = {
        {"btnStrokeLoad clicked", QObject::disconnect(w->btnStrokeLoad, &QToolButton::clicked, w,
                                                      &PluginUI::my_btnStrokeLoad_clicked)},
        {"btnStrokeSave clicked", QObject::disconnect(w->btnStrokeSave, &QToolButton::clicked, w,
                                                      &PluginUI::my_btnStrokeSave_clicked)},
        {"btnUndo clicked", QObject::disconnect(w->btnUndo, &QToolButton::clicked, w, &PluginUI::undo)},
        {"btnRedo clicked", QObject::disconnect(w->btnRedo, &QToolButton::clicked, w, &PluginUI::redo)},
        {"textureScaleParam",
         QObject::disconnect(w->textureScaleParam, valueChanged, w, &PluginUI::valueParamChanged)},
        {"textureAngleParam",
         QObject::disconnect(w->textureAngleParam, valueChanged, w, &PluginUI::valueParamChanged)},
        {"textureMColorUse",
         QObject::disconnect(w->textureMColorUse, valueChanged, w, &PluginUI::valueParamChanged)},
        {"miscBright", QObject::disconnect(w->miscBright, valueChanged, w, &PluginUI::valueParamChanged)},
        {"miscBalance", QObject::disconnect(w->miscBalance, valueChanged, w, &PluginUI::valueParamChanged)},
        {"textureCurve", QObject::disconnect(w->textureCurve, valueChanged, w, &PluginUI::valueParamChanged)},
        {"textureMColorButton value",
         QObject::disconnect(w->textureMColorButton, &Zenfa::GUI::colorButton::valueChanged, w,
                             &PluginUI::valueParamChanged)},
        {"textureMColorButton clicked", QObject::disconnect(w->textureMColorButton, &QToolButton::clicked, w,
                                                            qOverload<>(&PluginUI::pickerClicked))},
        {"textureImage double click", QObject::disconnect(w->textureImage, &TexturePrew::mouseDblClickEvent,
                                                          w, &PluginUI::textureImage_Dbl_clicked)},
        {"angle slider to preview", QObject::disconnect(w->textureAngleParam, &ZenfaParam::sliderChanged,
                                                        w->textureImage, &TexturePrew::setAngle)},
        {"scale slider to preview", QObject::disconnect(w->textureScaleParam, &ZenfaParam::sliderChanged,
                                                        w->textureImage, &TexturePrew::setScale)},
        {"library frameSelected",
         QObject::disconnect(w->zipviewComponent, &Zenfa::GUI::ZipViewUi::frameSelected, w,
                             &PluginUI::frameSelected)},
        {"language",
         QObject::disconnect(app.get(), &ZenfaApplication::languageChanged, w, &PluginUI::setLang)},
        {"btnSelectMenu clicked",
         QObject::disconnect(w->btnSelectMenu, &QToolButton::clicked, w, &PluginUI::toolClicked)},
        {"btnSelectMenu context menu",
         QObject::disconnect(w->btnSelectMenu, &QToolButton::customContextMenuRequested, w,
                             &PluginUI::selectMenuExec)},
        {"selection menu",
         QObject::disconnect(w->selectionToolMenu(), &QMenu::triggered, w, &PluginUI::toolTrigger)},
        {"light",
         QObject::disconnect(w->lightShade, &LightDir::valueChanged, w, &PluginUI::valueParamChanged)},
        {"brush defaults", defaultsConnected("Restore Brush")},
        {"quick selection defaults", defaultsConnected("Quick Selection")},
        {"eraser defaults", defaultsConnected("Select Eraser")},
        {"link to home page", QObject::disconnect(w->btnLink, &QToolButton::clicked,
                                                  actionSet(*w)->homePageAction(), &QAction::trigger)},
        {"apply",
         QObject::disconnect(actionSet(*w)->applyAction(), &QAction::triggered, w, &PluginUI::saveChanges)},
        {"run", QObject::disconnect(actionSet(*w)->runAction(), &QAction::triggered, w, &PluginUI::run)},
        {"options",
         QObject::disconnect(actionSet(*w)->optionsAction(), &QAction::triggered, w, &PluginUI::showOption)},
        {"cancel", QObject::disconnect(actionSet(*w)->cancelAction(), &QAction::triggered, w,
                                       &PluginUI::OnStopActionTriggered)},
        {"host load", QObject::disconnect(w->findChild<HostLoadThread*>(), &QThread::finished, w,
                                          &PluginUI::hostLoadFinishEvent)},
        {"host document", QObject::disconnect(w->findChild<HostLoadThread*>(), &HostLoadThread::documentBuilt,
                                              w, &PluginUI::hostDocumentBuilt)},
        {"progress bar",
         QObject::disconnect(w->mainView->findChild<Zenfa::Document::EvalProgressBar*>(),
                             &Zenfa::Document::EvalProgressBar::Canceled, w, &PluginUI::stopCancel)},
        {"btnHandTool clicked",
         QObject::disconnect(w->btnHandTool, &QToolButton::clicked, w, &PluginUI::toolClicked)},
        {"btnZoomTool clicked",
         QObject::disconnect(w->btnZoomTool, &QToolButton::clicked, w, &PluginUI::toolClicked)},
    };
    for (const auto& r : rows)
        EXPECT_TRUE(r.connected) << r.what;

    // The reset button is connected by name when the form is built.
    QSignalSpy clicked(w->btnAllReset, &QPushButton::clicked);
    // Connections made by name are found through the string form of signal and slot. The slot's
    // name is built from the object's name and the signal, on_btnAllReset_clicked, so renaming
    // either the button or the slot breaks the link without a compile error.
    EXPECT_TRUE(QObject::disconnect(w->btnAllReset, SIGNAL(clicked()), w, SLOT(on_btnAllReset_clicked())));
}

// Builds the four values that a brush record starts with. The two sizes are common to the brushes;
// the other two keys differ, such as mode and lambda for the selection brushes, or brushHard and
// penOpacity for the painting ones.
Zenfa::ToolParams brushDefaults(int maxSize, int penSize, const char* key3, int value3, const char* key4,
                                int value4)
{
    return {{"maxSize", maxSize}, {"penSize", penSize}, {key3, value3}, {key4, value4}};
}

// Builds the values a shape tool starts with. CreateMode and Feather are always there. Antialias
// adds one key and bounds adds six, so the rectangle has 8, the ellipse 9, and the freelines and
// polylines tools 3 each.
Zenfa::ToolParams shapeDefaults(bool antialias, bool bounds)
{
    Zenfa::ToolParams p{{"CreateMode", 1}, {"Feather", 0}};
    // The key is left out altogether for a tool without the option; a false value would make the
    // maps differ. The flags here are real bools and the other values ints, which the registry
    // case checks separately.
    if (antialias)
        p["Antialias"] = true;
    if (bounds) {
        p["FromCenter"] = false;
        p["BoundsStyle"] = 0;
        p["FixedRatioX"] = 1;
        p["FixedRatioY"] = 1;
        p["FixedSizeX"] = 64;
        p["FixedSizeY"] = 64;
    }
    return p;
}

TEST_F(PluginUITest, TheRegistryListsTheToolsInOrderWithTheirButtonsTextsAndBuiltInParameters)
{
    build();
    // Refers to the window's own list, so it may be used only until window.reset() near the end of
    // this case.
    const QList<ToolState*>& tools = window->toolRegistry();
    // The rows follow the registry's order, which is not the order of the ids: the eraser, id 2,
    // comes after the four shape tools, ids 3 to 6. The id 9 is not used.
    const struct {
        int id;
        const char* name;
        const char* button;
        const char* iconKey;
        const char* hint;
        Zenfa::ToolParams params;
    } expected[] = {
        {1, "Quick Selection", "btnSelQuickTool", "tools/smart_brush", nullptr,
         brushDefaults(200, 50, "mode", 1, "lambda", 25)},
        {3, "Rectangle Selection", "btnSelectMenu", "tools/rectangle_selection",
         "RectangleSelectionTool_HINT", shapeDefaults(false, true)},
        {4, "Ellipse Selection", "btnSelectMenu", "tools/ellipse_selection", "EllipseSelectionTool_HINT",
         shapeDefaults(true, true)},
        {5, "Freelines Selection", "btnSelectMenu", "tools/freelines_selection",
         "FreelinesSelectionTool_HINT", shapeDefaults(true, false)},
        {6, "Polylines Selection", "btnSelectMenu", "tools/polylines_selection",
         "PolylinesSelectionTool_HINT", shapeDefaults(true, false)},
        {2, "Select Eraser", "btnSelEraseTool", "tools/erase", nullptr,
         brushDefaults(1000, 100, "mode", 2, "lambda", 0)},
        {7, "Restore Brush", "btnRestoreBrush", "tools/history_brush", nullptr,
         brushDefaults(1000, 100, "brushHard", 50, "penOpacity", 100)},
        {8, "Smudge Tool", "btnSmudgeTool", "tools/smudge", "SmudgeTool_HINT",
         brushDefaults(300, 100, "brushHard", 50, "penOpacity", 50)},
        {10, "Hand Tool", "btnHandTool", "tools/hand", "HandTool_HINT", {}},
        {11, "Zoom Tool", "btnZoomTool", "tools/zoom", "ZoomTool_HINT", {}},
    };
    // Fatal because the loop indexes the expected rows by the registry's size.
    ASSERT_EQ(tools.size(), int(std::size(expected)));
    for (int i = 0; i < tools.size(); ++i) {
        SCOPED_TRACE(expected[i].name);
        const ToolState* t = tools[i];
        EXPECT_EQ(t->id, expected[i].id);
        EXPECT_STREQ(t->name, expected[i].name);
        EXPECT_EQ(t->button, child<QToolButton>(expected[i].button));
        EXPECT_STREQ(t->iconKey, expected[i].iconKey);
        EXPECT_STREQ(t->hint, expected[i].hint);
        EXPECT_FALSE(t->active);
        // With nothing stored, the current values and the defaults both equal the table. Variant
        // equality may convert between number types, so a true could pass for a 1; the value types
        // are therefore checked on their own right after.
        EXPECT_EQ(t->params, expected[i].params);
        EXPECT_EQ(t->defaults, expected[i].params);
        // Integers stay ints and flags bools, as the settings store them.
        for (const auto& [key, value] : t->params)
            EXPECT_EQ(value.userType(),
                      key == "Antialias" || key == "FromCenter" ? QMetaType::Bool : QMetaType::Int)
                << key.toStdString();
        // Holds in both directions: a tool without parameters has no tool object, and a tool with
        // parameters has one. The hand and zoom tools are the records without.
        EXPECT_EQ(t->toolObject == nullptr, t->params.empty());
        if (t->toolObject) {
            // An object of its own reports what the record holds (what it knows of it for its id);
            // a shared one holds the values of the record restored last. The object knows the
            // record's texts by its id.
            t->toolObject->ToolId = t->id;
            // Counts the records that point to the same object, this one included, so an object of
            // its own gives 1. Restore Brush and Smudge Tool are a pair that shares.
            const bool shared = std::count_if(tools.begin(), tools.end(), [t](const ToolState* other) {
                                    return other->toolObject == t->toolObject;
                                }) > 1;
            Zenfa::ToolParams reported;
            // Filled into an empty map, so everything found in it was reported by the object.
            t->toolObject->GetParams(reported);
            EXPECT_FALSE(reported.empty());
            for (const auto& [key, value] : reported) {
                // The object may report fewer keys than the record holds, but none that the record
                // lacks. It must be fatal, because at() below throws for a missing key.
                ASSERT_EQ(t->params.count(key), 1u) << key.toStdString();
                if (!shared) {
                    EXPECT_EQ(value, t->params.at(key)) << key.toStdString();
                }
            }
            EXPECT_TRUE(t->toolObject->Title() == expected[i].name);
            // A menu action marks the shape tools here, which take their translations from another
            // context than the tools with a button of their own.
            EXPECT_TRUE(t->toolObject->TrContext() == (t->menuAction ? "UndoRedo" : "PluginUIClass"));
            EXPECT_TRUE(t->toolObject->IconName() == expected[i].iconKey);
            // Only the shape tools learn their hint key.
            if (t->menuAction) {
                EXPECT_TRUE(t->toolObject->HintKey() == expected[i].hint);
            } else {
                EXPECT_EQ(t->toolObject->HintKey().length(), 0);
            }
        }
        if (t->menuAction) {
            // The id travels in the action's data, which is how a chosen menu entry can be traced
            // back to its record although the shape tools share one button.
            EXPECT_EQ(t->menuAction->data().toInt(), t->id);
            EXPECT_TRUE(t->menuAction->isCheckable());
            // Only the rectangle tool, id 3, is ticked at the start. This is the menu's
            // preselection and does not make the tool active, since no record's active flag is
            // set.
            EXPECT_EQ(t->menuAction->isChecked(), t->id == 3);
            EXPECT_EQ(t->menuAction->actionGroup(), window->selectionToolGroup());
            EXPECT_TRUE(window->selectionToolMenu()->actions().contains(t->menuAction));
        } else {
            EXPECT_EQ(t->button->property("zenfaShape").toString(), QStringLiteral("ToolType"));
            EXPECT_EQ(t->button->property("zenfaIcon").toString(), QString::fromLatin1(expected[i].iconKey));
        }
    }
    // Exclusive, so that ticking one shape tool removes the tick from the previous one.
    EXPECT_TRUE(window->selectionToolGroup()->isExclusive());
    EXPECT_EQ(window->btnSelectMenu->menu(), window->selectionToolMenu());
    ASSERT_NE(window->selectionToolMenu()->defaultAction(), nullptr);
    EXPECT_EQ(window->selectionToolMenu()->defaultAction()->data().toInt(), 3);
    // With the delayed popup a short click reaches the button itself and a long press opens the
    // menu. The custom context menu policy makes a right click emit the signal that selectMenuExec
    // is connected to.
    EXPECT_EQ(window->btnSelectMenu->popupMode(), QToolButton::DelayedPopup);
    EXPECT_EQ(window->btnSelectMenu->contextMenuPolicy(), Qt::CustomContextMenu);
    EXPECT_EQ(window->btnSelectMenu->property("zenfaShape").toString(), QStringLiteral("ToolType"));
    EXPECT_EQ(window->selectionToolMenu()->property("zenfaShape").toString(), QStringLiteral("ToolType"));

    // The hand and zoom tools get no settings group.
    window.reset();
    // Read after the window is destroyed, because that is when tool parameters are written.
    // Earlier the groups could be absent simply because nothing had been saved yet.
    for (const char* group : {"Tools/Hand Tool", "Tools/Zoom Tool"})
        EXPECT_FALSE(Zenfa::SettingsGroupRO(root(), QString::fromLatin1(group)).exists()) << group;
}

TEST_F(PluginUITest, RecordsAreFoundByButtonByIdAndByTheActiveFlag)
{
    build();
    EXPECT_EQ(window->toolForButton(window->btnRestoreBrush), recordNamed(*window, "Restore Brush"));
    EXPECT_EQ(window->toolForButton(window->btnSmudgeTool), recordNamed(*window, "Smudge Tool"));
    EXPECT_EQ(window->toolForButton(window->btnZoomTool), recordNamed(*window, "Zoom Tool"));
    // The shape tools share their button and are found by their menu entry's id instead.
    EXPECT_EQ(window->toolForButton(window->btnSelectMenu), nullptr);
    EXPECT_EQ(window->toolForButton(window->btnCropTool), nullptr);
    for (const ToolState* t : window->toolRegistry())
        EXPECT_EQ(window->toolForId(t->id), t) << t->name;
    // Neither id is in the registry: 0 lies before the first one and 9 is the gap between the
    // smudge and the hand tool. Both must give null and not a neighbouring record.
    EXPECT_EQ(window->toolForId(0), nullptr);
    EXPECT_EQ(window->toolForId(9), nullptr);
    EXPECT_EQ(window->activeTool(), nullptr);
    // The active tool is the record whose flag is set, so a case can choose one by setting the
    // flag, without clicking a button. The hand tool is chosen here because it has no tool object,
    // which the call for defaults below must cope with.
    recordNamed(*window, "Hand Tool")->active = true;
    EXPECT_EQ(window->activeTool(), recordNamed(*window, "Hand Tool"));
    // Defaults of a tool without parameters change nothing.
    window->my_toolSetDefaults();
    EXPECT_TRUE(recordNamed(*window, "Hand Tool")->params.empty());
}

TEST_F(PluginUITest, StoredToolParametersAreRestoredAndWrittenBackPerRecord)
{
    // The application has to exist before storeTool() can reach the settings, while the window
    // must not, since it reads the stored values during its construction.
    startApp();
    storeTool("Rectangle Selection", "Feather", 5);
    storeTool("Rectangle Selection", "FromCenter", true);
    // A stored text converts as the toolkit converts it.
    storeTool("Ellipse Selection", "Feather", QStringLiteral("3"));
    // A key that the tool does not have, to show that loading goes by the keys of the built-in
    // parameters and not by what the group contains.
    storeTool("Ellipse Selection", "Unknown", 1);
    build();
    ToolState* rect = recordNamed(*window, "Rectangle Selection");
    ToolState* ellipse = recordNamed(*window, "Ellipse Selection");
    ToolState* polylines = recordNamed(*window, "Polylines Selection");
    ASSERT_TRUE(rect && ellipse && polylines);
    EXPECT_EQ(rect->params.at("Feather").toInt(), 5);
    EXPECT_TRUE(rect->params.at("FromCenter").toBool());
    EXPECT_EQ(ellipse->params.at("Feather").toInt(), 3);
    EXPECT_EQ(ellipse->params.count("Unknown"), 0u) << "only the tool's own keys are read";
    EXPECT_EQ(rect->defaults.at("Feather").toInt(), 0) << "the built-in values stay the defaults";
    Zenfa::ToolParams reported;
    // The record and the tool object hold separate copies, so both are checked: the restored 5
    // must be in each.
    rect->toolObject->GetParams(reported);
    EXPECT_EQ(reported.at("Feather").toInt(), 5) << "the restored values reach the tool";

    // The active record writes what its tool reports; any other record writes the values it kept,
    // whatever its tool object holds meanwhile.
    rect->active = true;
    // Only Feather is given, and the tool's other values stay as they are: FromCenter is still
    // written as true below. The rectangle record itself still holds 5 at this point, so the 9 in
    // the store can only have come from asking the tool.
    rect->toolObject->SetParams({{"Feather", 9}});
    polylines->toolObject->SetParams({{"Feather", 7}});
    window.reset();

    const Zenfa::SettingsGroupRO rectGroup(root(), QStringLiteral("Tools/Rectangle Selection"));
    EXPECT_EQ(rectGroup.value(QStringLiteral("Feather")).toInt(), 9);
    EXPECT_TRUE(rectGroup.value(QStringLiteral("FromCenter")).toBool());
    const Zenfa::SettingsGroupRO polyGroup(root(), QStringLiteral("Tools/Polylines Selection"));
    // The polylines record is not active, so its own 0 is written, and not the 7 its object was
    // given. The group has exactly the three keys CreateMode, Feather and Antialias.
    EXPECT_EQ(polyGroup.value(QStringLiteral("Feather")).toInt(), 0);
    EXPECT_EQ(polyGroup.childKeys().size(), 3);

    // The next window starts from what was written.
    build();
    // The records are looked up again because the earlier pointers belonged to the destroyed
    // window. Rectangle starts from the 9 its tool reported and Polylines from the 0 it kept.
    EXPECT_EQ(recordNamed(*window, "Rectangle Selection")->params.at("Feather").toInt(), 9);
    EXPECT_EQ(recordNamed(*window, "Polylines Selection")->params.at("Feather").toInt(), 0);
}

TEST_F(PluginUITest, DefaultsRestoreTheActiveToolsBuiltInValuesOnly)
{
    startApp();
    // Both stored values differ from the built-in 0, so a reset shows up in either record, and
    // they differ from each other, so a mix-up would show as well.
    storeTool("Rectangle Selection", "Feather", 4);
    storeTool("Ellipse Selection", "Feather", 6);
    build();
    ToolState* rect = recordNamed(*window, "Rectangle Selection");
    ToolState* ellipse = recordNamed(*window, "Ellipse Selection");
    window->my_toolSetDefaults();
    EXPECT_EQ(rect->params.at("Feather").toInt(), 4) << "no tool is active yet";

    ellipse->active = true;
    // Now the ellipse is active: its record goes from 6 back to the defaults, its tool object
    // receives them too, and the object is given the ellipse's id, 4. The rectangle keeps its 4
    // for Feather, which is a stored value and not an id.
    window->my_toolSetDefaults();
    EXPECT_EQ(ellipse->params, ellipse->defaults);
    Zenfa::ToolParams reported;
    ellipse->toolObject->GetParams(reported);
    EXPECT_EQ(reported.at("Feather").toInt(), 0);
    EXPECT_EQ(ellipse->toolObject->ToolId, 4);
    EXPECT_EQ(rect->params.at("Feather").toInt(), 4);
}

TEST_F(PluginUITest, TheLargestBrushSizeIsNeverReadFromTheSettingsButIsWritten)
{
    startApp();
    // One stored value to be ignored and one to be honoured, in the same group: maxSize must stay
    // at the built-in 200 while penSize becomes 80. That rules out a group that is simply not read
    // at all.
    storeTool("Quick Selection", "maxSize", 500);
    storeTool("Quick Selection", "penSize", 80);
    build();
    ToolState* quick = recordNamed(*window, "Quick Selection");
    ASSERT_NE(quick, nullptr);
    EXPECT_EQ(quick->params.at("maxSize").toInt(), 200);
    EXPECT_EQ(quick->params.at("penSize").toInt(), 80);
    window.reset();
    const Zenfa::SettingsGroupRO group(root(), QStringLiteral("Tools/Quick Selection"));
    // Writing replaces the stored 500 with the built-in 200, so a stale maximum does not survive
    // one run of the window.
    EXPECT_EQ(group.value(QStringLiteral("maxSize")).toInt(), 200);
    EXPECT_EQ(group.value(QStringLiteral("penSize")).toInt(), 80);
    for (const char* name : {"Select Eraser", "Restore Brush", "Smudge Tool"})
        EXPECT_TRUE(Zenfa::SettingsGroupRO(root(), QStringLiteral("Tools/") + name)
                        .contains(QStringLiteral("maxSize")))
            << name;
}

// One brush object plays both brushes: each record keeps and writes its own values, and only the
// active one asks the object.
TEST_F(PluginUITest, RestoreBrushAndSmudgeToolKeepTheirOwnParameters)
{
    startApp();
    storeTool("Restore Brush", "penSize", 40);
    storeTool("Smudge Tool", "penSize", 70);
    build();
    ToolState* restore = recordNamed(*window, "Restore Brush");
    ToolState* smudge = recordNamed(*window, "Smudge Tool");
    ASSERT_TRUE(restore && smudge);
    // The rest of the case makes sense only if both records use one object, so it stops here if
    // they do not.
    ASSERT_EQ(restore->toolObject, smudge->toolObject);
    EXPECT_EQ(restore->params.at("penSize").toInt(), 40);
    EXPECT_EQ(smudge->params.at("penSize").toInt(), 70);
    EXPECT_EQ(restore->params.at("penOpacity").toInt(), 100);
    EXPECT_EQ(smudge->params.at("penOpacity").toInt(), 50);

    // The smudge tool is in use and the user changed its size.
    smudge->active = true;
    // The object is put into the smudge role before it gets the new size, so that the 90 belongs
    // to that tool and not to the restore brush.
    smudge->toolObject->ToolId = 8;
    smudge->toolObject->SetParams({{"penSize", 90}});
    // Whatever role the object was last given, the active record's id is set before it is asked.
    smudge->toolObject->ToolId = 7;
    // Destroying the window saves the records. For the active smudge record the id must first go
    // back to 8; with the 7 left in place, the object would answer in the role of the restore
    // brush.
    window.reset();

    const Zenfa::SettingsGroupRO restoreGroup(root(), QStringLiteral("Tools/Restore Brush"));
    const Zenfa::SettingsGroupRO smudgeGroup(root(), QStringLiteral("Tools/Smudge Tool"));
    // The inactive restore brush writes the 40, 100 and 1000 of its record. The active smudge tool
    // writes the changed size 90 with its own opacity 50 and maximum 300, so nothing has crossed
    // over.
    EXPECT_EQ(restoreGroup.value(QStringLiteral("penSize")).toInt(), 40);
    EXPECT_EQ(restoreGroup.value(QStringLiteral("penOpacity")).toInt(), 100);
    EXPECT_EQ(restoreGroup.value(QStringLiteral("maxSize")).toInt(), 1000);
    EXPECT_EQ(smudgeGroup.value(QStringLiteral("penSize")).toInt(), 90);
    EXPECT_EQ(smudgeGroup.value(QStringLiteral("penOpacity")).toInt(), 50);
    EXPECT_EQ(smudgeGroup.value(QStringLiteral("maxSize")).toInt(), 300);

    build();
    EXPECT_EQ(recordNamed(*window, "Restore Brush")->params.at("penSize").toInt(), 40);
    EXPECT_EQ(recordNamed(*window, "Smudge Tool")->params.at("penSize").toInt(), 90);
}

TEST_F(PluginUITest, TheEraserKeepsItsModeWhateverTheModifiers)
{
    build();
    const QList<ToolState*>& tools = window->toolRegistry();
    const auto* quick = dynamic_cast<Zenfa::SmartTool*>(recordNamed(*window, "Quick Selection")->toolObject);
    const auto* eraser = dynamic_cast<Zenfa::SmartTool*>(recordNamed(*window, "Select Eraser")->toolObject);
    ASSERT_TRUE(quick && eraser);
    // Same class but two objects, which is what allows key switching to be on for one and off for
    // the other.
    EXPECT_NE(quick, eraser);
    EXPECT_TRUE(quick->KeySwitching());
    EXPECT_FALSE(eraser->KeySwitching());
    EXPECT_EQ(tools.size(), 10);
}

TEST_F(PluginUITest, TheActionSetDrivesTheTopBarsButtons)
{
    build();
    TVestiformActionSet* set = actionSet(*window);
    ASSERT_NE(set, nullptr);
    // Each button takes its default action from the action set, so text, icon and enabled state
    // follow the action, and a click on the button triggers the same action as a shortcut or menu
    // entry would.
    EXPECT_EQ(window->btnOK->defaultAction(), set->applyAction());
    EXPECT_EQ(window->btnRun->defaultAction(), set->runAction());
    EXPECT_EQ(window->btnHelp->defaultAction(), set->helpAction());
    EXPECT_EQ(window->btnOption->defaultAction(), set->optionsAction());
    EXPECT_TRUE(set->runAction()->isEnabled());
    EXPECT_TRUE(set->applyAction()->isEnabled());
    // The parentless menu bar carries the actions but is never shown.
    EXPECT_FALSE(set->menuBar()->isVisible());
}

// Shortcuts reach their targets whatever has the focus, as the user presses them.
TEST_F(PluginUITest, HotKeysWorkAnywhereInTheWindow)
{
    build();
    window->show();
    window->activateWindow();
    // Shortcuts are matched only in the active window, so key presses sent earlier could be lost.
    ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));

    QAction* zoomIn = Zenfa::HotkeysUI::actionByName("Zoom In");
    QAction* next = Zenfa::HotkeysUI::actionByName("Next Selection Tool");
    ASSERT_TRUE(zoomIn && next);
    // The spies count triggers from here on. For the Q key the button's click is counted, since
    // that shortcut is expected to press the button.
    QSignalSpy zoomed(zoomIn, &QAction::triggered);
    QSignalSpy nexted(next, &QAction::triggered);
    QSignalSpy quick(window->btnSelQuickTool, &QToolButton::clicked);

    // A text field keeps the keys it types; the window's shortcut takes the others.
    auto* edit = new QLineEdit(window->pageLibrary);
    edit->show();
    edit->setFocus();
    ASSERT_TRUE(processEventsUntil(2000, [&] { return edit->hasFocus(); }));
    // Ctrl with the equals key is no text for the field, so the shortcut gets it and fires once.
    // The plain minus in the next step is text and must end up in the field.
    QTest::keyClick(edit, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(zoomed.count(), 1);
    QTest::keyClick(edit, Qt::Key_Minus);
    EXPECT_EQ(edit->text(), QStringLiteral("-"));

    // With default parameters Reset is disabled, and a disabled button takes no focus.
    window->btnAllReset->setEnabled(true);
    window->btnAllReset->setFocusPolicy(Qt::StrongFocus);
    window->btnAllReset->setFocus();
    ASSERT_TRUE(processEventsUntil(2000, [&] { return window->btnAllReset->hasFocus(); }));
    // With the focus on a button, which does not type letters, the plain V and Q reach the
    // window's shortcuts: V goes to the next selection tool and Q clicks the quick selection
    // button.
    QTest::keyClick(window->btnAllReset, Qt::Key_V);
    EXPECT_EQ(nexted.count(), 1);
    QTest::keyClick(window->btnAllReset, Qt::Key_Q);
    EXPECT_EQ(quick.count(), 1);
    EXPECT_TRUE(window->btnSelQuickTool->toolTip().endsWith(QStringLiteral(" (Q)")))
        << window->btnSelQuickTool->toolTip().toStdString();
}

// The shortcut list outlives a window: a second start call's window must find only its own entries,
// and the first one's buttons must never be touched again.
TEST_F(PluginUITest, ASecondWindowInstallsAndTouchesOnlyItsOwnShortcuts)
{
    build();
    // Taken from the first window and compared with the second one, so entries that pile up across
    // windows would show as 32 instead of 16.
    const int perWindow = Zenfa::HotkeysUI::entries().size();
    EXPECT_EQ(perWindow, 16);
    window.reset();
    // Checked between the two windows: the list must be empty as soon as the first one is
    // destroyed, not merely be replaced when the next one is built.
    EXPECT_TRUE(Zenfa::HotkeysUI::entries().isEmpty());
    EXPECT_EQ(Zenfa::HotkeysUI::actionByName("Deselect"), nullptr);

    build();
    EXPECT_EQ(Zenfa::HotkeysUI::entries().size(), perWindow);
    for (const Zenfa::HotkeyEntry& entry : Zenfa::HotkeysUI::entries())
        if (auto* button = qobject_cast<QToolButton*>(entry.target)) {
            // Entries whose target is not a tool button are skipped by the cast. For the others
            // the top-level widget must be the new window.
            EXPECT_EQ(button->window(), window.get()) << entry.name.constData();
        }
    // Goes over the installed shortcuts once more. An entry left from the first window would lead
    // to a button that has already been deleted.
    Zenfa::HotkeysUI::retranslate();
    ASSERT_NE(Zenfa::HotkeysUI::actionByName("Deselect"), nullptr);
    EXPECT_EQ(Zenfa::HotkeysUI::actionByName("Deselect")->parent(), window.get());
    EXPECT_TRUE(window->btnUndo->toolTip().contains(QStringLiteral("(Ctrl+Z)")))
        << window->btnUndo->toolTip().toStdString();
}

TEST_F(PluginUITest, ARebuiltWindowRestoresGeometryAndExpandedStates)
{
    // Unlocks the top bar. While it is locked it opens whatever was stored, so its collapsed state
    // could not be seen again in the second window.
    env.setUserSetting(QStringLiteral("Topbar/LockPanel"), QStringLiteral("false"));
    build();
    window->show();
    ASSERT_TRUE(processEventsUntil(2000, [&] { return window->isVisible(); }));
    // Larger than the minimum of 650 by 500 in both directions, so the size is neither clamped nor
    // equal to what a window without stored geometry might have.
    window->resize(830, 610);
    ASSERT_TRUE(processEventsUntilLaidOut(*window));
    window->boxNavigator->doExpand(false, false);
    window->boxToolParams->doExpand(false, false);
    window->topRollup->SetExpanded(false);
    // Destroying the window writes its geometry and the three expanded states, which the next
    // lines read from the store.
    window.reset();

    EXPECT_FALSE(root().value(QStringLiteral("boxNavgExpanded")).toBool());
    EXPECT_FALSE(root().value(QStringLiteral("boxToolExpanded")).toBool());
    EXPECT_FALSE(root().value(QStringLiteral("Topbar/isExpanded")).toBool());
    EXPECT_FALSE(root().value(QStringLiteral("geometry")).toByteArray().isEmpty());

    // A second window of the same process, as a second start call builds it.
    build();
    EXPECT_EQ(window->size(), QSize(830, 610));
    EXPECT_FALSE(window->boxNavigator->IsExpanded());
    EXPECT_FALSE(window->boxToolParams->IsExpanded());
    EXPECT_FALSE(window->topRollup->isExpanded());
    // Opens one box again to show that a stored false is replaced by true, so that saving works in
    // both directions.
    window->boxNavigator->doExpand(true, false);
    window.reset();
    EXPECT_TRUE(root().value(QStringLiteral("boxNavgExpanded")).toBool());
}

// Runs only as the child of the next case, from a program whose installation has no texture
// archive: the box appears once, is answered, and the window is built all the same.
TEST_F(PluginUITest, WithoutTheTextureArchiveTheWindowReportsItAndOpens)
{
    // The process runs this case in earnest only when it was started by the case below. In an
    // ordinary run the archive is present and no box would appear.
    if (!inSelfChild())
        GTEST_SKIP() << "runs as a child of MissingArchive.TheWindowOpensAfterOneErrorBox";
    int boxes = 0;
    QString title;
    QString text;
    // Runs while the box is open. The assertion leaves only this handler when the modal is of
    // another class; otherwise the texts are copied before accept() closes the box.
    std::function<void(QWidget*)> answer = [&](QWidget* modal) {
        ++boxes;
        auto* box = qobject_cast<QMessageBox*>(modal);
        ASSERT_NE(box, nullptr);
        title = box->windowTitle();
        text = box->text();
        box->accept();
    };
    // Registered before the build, because the box opens during construction and blocks it until
    // it is answered.
    answerNextModal(answer);
    build();
    EXPECT_EQ(boxes, 1);
    EXPECT_EQ(title, QStringLiteral("Error"));
    EXPECT_EQ(text, QStringLiteral("Error opening texture library"));
    EXPECT_FALSE(window->textureImage->pickFromLibrary);
    window->show();
    EXPECT_TRUE(processEventsUntil(2000, [&] { return window->isVisible(); }));
    // The count is still 1 after showing, so the error is not reported a second time when the
    // window appears.
    EXPECT_EQ(boxes, 1);
}

TEST(MissingArchive, TheWindowOpensAfterOneErrorBox)
{
    // The child has nothing to do here, and leaving early keeps it from starting children of its
    // own.
    if (inSelfChild())
        GTEST_SKIP();
    // The archive is looked for beside the running program: a second name of this program in a
    // folder of its own (on the same file system, for a hard link) finds none.
    QTemporaryDir dir(QDir::current().filePath(QStringLiteral("plugin-ui-XXXXXX")));
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("bin")));
    const QString program = dir.filePath(QStringLiteral("bin/test_product_PluginUI"));
    // A hard link is cheap and needs no second copy of a large program. Where linking fails, for
    // instance on a file system without hard links, the program is copied instead; QFile::copy
    // also carries over the permissions, so the copy can be executed.
    if (::link(selfPath().c_str(), QFile::encodeName(program).constData()) != 0) {
        ASSERT_TRUE(QFile::copy(QString::fromStdString(selfPath()), program));
    }
    ChildOptions options;
    // Tells the child that it is one: the case selected by the filter skips itself without this
    // mark.
    options.setEnv["VFTEST_SELF_CHILD"] = "1";
    const ChildResult r =
        runChild(QFile::encodeName(program).toStdString(),
                 {"--gtest_filter=PluginUITest.WithoutTheTextureArchiveTheWindowReportsItAndOpens"}, options);
    EXPECT_EQ(r.shellStatus(), 0) << r.out << r.err;
    // The exit status alone is not enough, since a run whose only case was skipped also ends with
    // 0. The summary line must count one passed test.
    EXPECT_NE(r.out.find("[  PASSED  ] 1 test"), std::string::npos) << r.out;
}

// The built window at the first-start size against its golden, with the hint pane's top where
// every language has it.
void expectFirstStartGolden(PluginUI& window, const char* golden)
{
    // Equals the window's minimum size, the tightest layout it can have, so texts that need more
    // room show up here first.
    window.resize(650, 500);
    window.show();
    // The window's layout settles over several rounds of posted events, which a loaded machine
    // gets through in more passes of the loop: the picture is taken once a round changes nothing.
    ASSERT_TRUE(processEventsUntilLaidOut(window)) << "the window's layout does not settle";
    const QImage grab = grabPage(window);
    // Compared as a number in the window's coordinates as well as in the picture, so a shifted
    // layout is reported plainly and not just as a large picture difference.
    EXPECT_EQ(window.frameHints->mapTo(&window, QPoint(0, 0)).y(), 417) << "the hint pane's top";
    // Text may differ by a few levels where the glyphs are antialiased, hence the tolerance; a
    // mismatch keeps the grab in the failure folder.
    EXPECT_TRUE(matchesGolden(grab, goldenPath("product", golden), 48));
}

TEST_F(PluginUITest, WithoutADocumentTheWindowLooksAsTheGolden)
{
    // The tabs ask for "Lucida Grande", which the golden pictures draw in the golden font too.
    QFont::insertSubstitution(QStringLiteral("Lucida Grande"), QStringLiteral("DejaVu Sans"));
    build();
    // Set after the build here, so the change of the application's font has to reach widgets that
    // already exist; the helper waits for the layout to settle before it takes the picture.
    ASSERT_TRUE(useGoldenFont(12));
    expectFirstStartGolden(*window, "PluginUI-ModernGray-1.png");
}

// In Japanese the hint pane's glyphs come from a fallback font with a taller line; at the
// first-start size the pane stays as tall as in the other languages and the parameters above it
// show whole.
TEST_F(PluginUITest, InJapaneseTheWindowLooksAsTheGolden)
{
    QFont::insertSubstitution(QStringLiteral("Lucida Grande"), QStringLiteral("DejaVu Sans"));
    // Replaces the "en" that SetUp stored. It has to come before startApp(), since the next check
    // expects the application to have the language already.
    env.setUserSetting(QStringLiteral("LangNo"), QStringLiteral("jp"));
    startApp();
    ASSERT_EQ(app->currentLanguage(), QStringLiteral("jp"));
    ASSERT_TRUE(useGoldenFont(12));
    // The object must live until the picture is taken, so it is a local of the case and not a
    // temporary. It is loaded before the build so that the window is laid out with the glyphs it
    // will be drawn with.
    const GoldenCjkFont cjk;
    ASSERT_TRUE(cjk.loaded());
    build();
    expectFirstStartGolden(*window, "PluginUI-ModernGray-1-jp.png");
}

// What the display shows of a rectangle of the window (the window's own pixels on the screen, its
// children's windows included) against what the window draws there.
bool shownAsDrawn(PluginUI& window, const QRect& rect)
{
    // The rectangle is in the window's coordinates. Returns false and does not fail the test,
    // because callers poll it until the display has caught up with the drawing.
    QScreen* screen = window.screen();
    if (!screen)
        return false;
    const QImage shown = screen->grabWindow(window.winId(), rect.x(), rect.y(), rect.width(), rect.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    // Renders the widgets afresh into an image and so does not depend on what is on the screen.
    // Both images are brought to the same format, because QImage does not treat images of
    // different formats as equal.
    const QImage drawn = window.grab(rect).toImage().convertToFormat(QImage::Format_RGB32);
    // The null check is needed because a failed grab gives a null image, and two null images
    // compare as equal.
    return !shown.isNull() && shown == drawn;
}

// The top bar has a window of its own on the display. A part of it that another window covered is
// drawn afresh when uncovered rather than copied from the window's stored picture, which can still
// hold what stood there before a child moved: here the stored picture is spoilt on purpose.
TEST_F(PluginUITest, AnUncoveredPartOfTheTopBarIsDrawnAfresh)
{
    build();
    window->resize(650, 500);
    window->show();
    ASSERT_TRUE(processEventsUntilLaidOut(*window)) << "the window's layout does not settle";
    QWidget* bar = window->topRollup;
    // The case is about a widget with its own native window. Without one the bar would be drawn as
    // part of the main window, and the check at the end would prove nothing about it.
    ASSERT_TRUE(bar->internalWinId()) << "the top bar has no window of its own";
    const QRect barRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size());
    // Establishes that display and drawing agree before anything is disturbed, so that a mismatch
    // at the end comes from the covering and uncovering.
    ASSERT_TRUE(processEventsUntil(20000, [&] { return shownAsDrawn(*window, barRect); }))
        << "the shown top bar never matches its drawing";

    // A strip inside the bar: 100 pixels in from the left, 200 wide, with 4 pixels left free above
    // and below. For a bar 60 high the strip would be 52 high.
    const QRect part(barRect.x() + 100, barRect.y() + 4, 200, barRect.height() - 8);
    QBackingStore* store = window->backingStore();
    store->beginPaint(part);
    {
        // The inner block ends the painter's life before endPaint(), since a painter must not be
        // active on the device at that point.
        QPainter painter(store->paintDevice());
        painter.fillRect(part, Qt::magenta);
    }
    // Painting ends without a flush, so the magenta is in the stored picture but not on the
    // display, which still shows the right bar. It becomes visible only if the uncovered part is
    // copied from the store.
    store->endPaint();
    QWidget cover(nullptr, Qt::ToolTip | Qt::FramelessWindowHint);
    // Placed in screen coordinates exactly over the spoilt strip, so that hiding it uncovers just
    // that part.
    cover.setGeometry(QRect(window->mapToGlobal(part.topLeft()), part.size()));
    cover.show();
    // Waits until the cover is really on the display. Hidden any earlier, it might never have
    // covered the bar, and no uncovering would take place.
    ASSERT_TRUE(
        processEventsUntil(20000, [&] { return cover.windowHandle() && cover.windowHandle()->isExposed(); }));
    cover.hide();
    // Compares the whole bar, so a single magenta pixel left in the strip keeps the condition
    // false until the limit runs out.
    EXPECT_TRUE(processEventsUntil(20000, [&] { return shownAsDrawn(*window, barRect); }))
        << "the uncovered part shows the stored picture instead of the bar";
}

// The line under the top bar has a window of its own on the display. A report from the display
// that puts it elsewhere than the layout did, as the late report of an earlier move does, has the
// toolkit take the reported place for the line, and the laid-out one again with the next report,
// without drawing the line at either: drawn in between, the line's first row then showed the bar.
// Here the line's display window is moved over the bar and back behind the layout's back.
TEST_F(PluginUITest, ALineTheDisplayMovedBehindTheLayoutIsDrawnAfresh)
{
    build();
    window->resize(650, 500);
    window->show();
    ASSERT_TRUE(processEventsUntilLaidOut(*window)) << "the window's layout does not settle";
    QWidget* bar = window->topRollup;
    QWidget* line = window->topLine;
    QWindow* lineWindow = line->windowHandle();
    // Both are needed: the native window is what this case moves, and its handle is the means to
    // move it.
    ASSERT_TRUE(line->internalWinId() && lineWindow) << "the line has no window of its own";
    // The smallest rectangle that holds both the bar and the line, so that damage to either shows
    // in the comparison.
    const QRect barAndLine = QRect(bar->mapTo(window.get(), QPoint(0, 0)), bar->size()) |
                             QRect(line->mapTo(window.get(), QPoint(0, 0)), line->size());
    ASSERT_TRUE(processEventsUntil(20000, [&] { return shownAsDrawn(*window, barAndLine); }))
        << "the shown bar and line never match their drawing";

    const int laidOut = line->y();
    // The distance that puts the line at the middle of the bar. With the bar at 0, 60 high, and
    // the line at 60, it is 60 - (0 + 30) = 30, and the line goes to 30.
    const int up = laidOut - (bar->y() + bar->height() / 2);
    const QPoint home = lineWindow->position();
    // Moves the native window directly, not through QWidget::move(), so the layout knows nothing
    // of it. The widget's own position changes only when the display's report arrives, which the
    // wait below looks for.
    lineWindow->setPosition(home - QPoint(0, up));
    ASSERT_TRUE(processEventsUntil(20000, [&] { return line->y() == laidOut - up; }))
        << "the display's report does not reach the line";
    // Draws the line at once at the reported place, over the bar. This is the drawing in between
    // that leaves the stored picture different from the layout, so without it the case would not
    // reach the state it is about.
    line->repaint();
    lineWindow->setPosition(home);
    ASSERT_TRUE(processEventsUntil(20000, [&] { return line->y() == laidOut; }))
        << "the display's report does not bring the line back";
    // The line is back where the layout put it, but that alone is not enough: both the line and
    // the part of the bar it passed over must be drawn again to match.
    EXPECT_TRUE(processEventsUntil(20000, [&] { return shownAsDrawn(*window, barAndLine); }))
        << "the line shows what the stored picture held where it stood";
}

} // namespace
