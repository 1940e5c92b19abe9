// The window's title, texts and appearance on the X display: the title text over colour models,
// depths and sizes, and over a loaded host document; every text again after a change of
// language, with one shortcut hint per tip; the texts and the parameters whole at the first
// start in every language, under the locale cleared and under a person's Japanese locale, and
// every control of the right column inside what holds it at every scale the test screen offers;
// every text of the right column whole, none elided, in a person's run of each language at every
// scale from 1.0 to 2.0; every caption, value and choice of the preferences dialog whole in every
// language, at the test screen's scales and in a person's run at every scale from 1.0 to 2.0; the
// style's colours and heights under a program style and the fallbacks under a foreign one; and the
// preferences dialog run from the window, with what each changed key does to it.

#include "product/PluginUIFixture.h"
#include "product/PluginUIHostSession.h"

#include "worker/GlueEntryPoint2.h"
#include "worker/SlaveLoop.h"

#include "display/FastViewport.h"
#include "product/LightDir.h"
#include "product/OptionsUI.h"
#include "product/TexturePrew.h"
#include "product/ToolState.h"
#include "product/ZipViewUi.h"
#include "product/ZipViewUiClass.h"
#include "product/tools/HotkeysUI.h"
#include "styles/CustomColorRole.h"
#include "styles/InterfaceScaling.h"
#include "styles/StyleElements.h"
#include "styles/StyleRegistry.h"
#include "styles/ZenfaStyle.h"
#include "view/ImageWindow.h"
#include "widgets/RollupBar.h"
#include "widgets/RollupBox.h"
#include "widgets/ZenfaParam.h"
#include "widgets/colorButton.h"
#include "workspace/EvalProgressBar.h"

#include "support/LayoutWait.h"
#include "support/ModalAnswer.h"
#include "support/SelfProcess.h"

#include <QAbstractButton>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCursor>
#include <QFontDatabase>
#include <QFontInfo>
#include <QGroupBox>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QSet>
#include <QSpinBox>
#include <QStackedWidget>
#include <QStyleFactory>
#include <QStyleOptionComboBox>
#include <QStyleOptionGroupBox>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextEdit>
#include <QTextLayout>
#include <QTimer>
#include <QToolButton>
#include <QToolTip>
#include <QTranslator>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <ostream>
#include <string>
#include <tuple>
#include <vector>

namespace {

const QString kProductTitle = QStringLiteral("ZENFA Vestiform v.9.0");

// ---- the title text ---------------------------------------------------------------------------

struct TitleCase {
    const char* name;
    std::uint32_t channels;
    int elementType;
    QSize size, loaded, host;
    const char* expected;
};

class TitleText : public ::testing::TestWithParam<TitleCase> {};

TEST_P(TitleText, NamesTheModelTheDepthAndTheSize)
{
    const TitleCase& c = GetParam();
    EXPECT_EQ(PluginUI::documentTitleText(QStringLiteral("photo.jpg"), c.channels, c.elementType, c.size,
                                          c.loaded, c.host),
              QString::fromUtf8(c.expected));
}

const QSize kPhoto(1024, 768);

INSTANTIATE_TEST_SUITE_P(
    Documents, TitleText,
    ::testing::Values(
        TitleCase{"Rgb8", 0x1Cu, -1, kPhoto, kPhoto, kPhoto, " - photo.jpg (RGB/8, 1024x768)"},
        TitleCase{"RgbWithAlpha16", 0x201Cu, -2, kPhoto, kPhoto, kPhoto, " - photo.jpg (RGB/16, 1024x768)"},
        // The mask keeps only the colour ids: alpha, mask and selection do not change the model.
        TitleCase{"GrayWithAlpha", 0x2u | 0x2000u | 0x8000u, -1, kPhoto, kPhoto, kPhoto,
                  " - photo.jpg (Gray/8, 1024x768)"},
        TitleCase{"Cmyk32", 0x1E0u, -3, kPhoto, kPhoto, kPhoto, " - photo.jpg (CMYK/32, 1024x768)"},
        TitleCase{"Lab16", 0xE00u | 0x2000u, -2, kPhoto, kPhoto, kPhoto, " - photo.jpg (Lab/16, 1024x768)"},
        TitleCase{"IndexedIsUnknown", 0x1000u, -1, kPhoto, kPhoto, kPhoto,
                  " - photo.jpg (Unknown/8, 1024x768)"},
        TitleCase{"RgbAndGrayIsUnknown", 0x1Eu, -1, kPhoto, kPhoto, kPhoto,
                  " - photo.jpg (Unknown/8, 1024x768)"},
        TitleCase{"PartOfRgbIsUnknown", 0xCu, -1, kPhoto, kPhoto, kPhoto,
                  " - photo.jpg (Unknown/8, 1024x768)"},
        TitleCase{"DoubleIsUnknownDepth", 0x1Cu, -4, kPhoto, kPhoto, kPhoto,
                  " - photo.jpg (RGB/Unknown, 1024x768)"},
        TitleCase{"UserElementIsUnknownDepth", 0x1Cu, 2, kPhoto, kPhoto, kPhoto,
                  " - photo.jpg (RGB/Unknown, 1024x768)"},
        TitleCase{"Cropped", 0x1Cu, -1, QSize(500, 400), kPhoto, kPhoto,
                  " - photo.jpg (RGB/8, 500x400 [cropped])"},
        // Cropped wins over scaled when the size differs from both.
        TitleCase{"CroppedAndScaled", 0x1Cu, -1, QSize(500, 400), kPhoto, QSize(2048, 1536),
                  " - photo.jpg (RGB/8, 500x400 [cropped])"},
        TitleCase{"Scaled", 0x1Cu, -1, kPhoto, kPhoto, QSize(2048, 1536),
                  " - photo.jpg (RGB/8, 1024x768 [scaled])"}),
    [](const ::testing::TestParamInfo<TitleCase>& info) { return std::string(info.param.name); });

// ---- the window without a document ------------------------------------------------------------

// Every translatable text of the window's own contexts comes back as "<context>|<source>"; other
// contexts (the toolkit's key names among them) are left to the next translator.
class MarkingTranslator : public QTranslator {
public:
    QString translate(const char* context, const char* source, const char* = nullptr, int = -1) const override
    {
        static const QSet<QString> ours = {
            QStringLiteral("PluginUIClass"),   QStringLiteral("PluginUI"),
            QStringLiteral("UndoRedo"),        QStringLiteral("DocumentTools"),
            QStringLiteral("CommonText"),      QStringLiteral("MacMenu"),
            QStringLiteral("HotkeysUI"),       QStringLiteral("PostSurfUIClass"),
            QStringLiteral("EvalProgressBar"), QStringLiteral("Zenfa::DataView::Navigator")};
        if (!context || !source || !*source || !ours.contains(QString::fromLatin1(context)))
            return QString();
        return QString::fromLatin1(context) + QLatin1Char('|') + QString::fromUtf8(source);
    }
    bool isEmpty() const override { return false; }
};

class WindowTexts : public vftest::PluginUIFixture {
protected:
    ToolState* record(const char* name)
    {
        for (ToolState* t : window->toolRegistry())
            if (qstrcmp(t->name, name) == 0)
                return t;
        return nullptr;
    }
    // Every text a person can read off the window: titles, texts, tips and the panes' HTML.
    QStringList everyText()
    {
        QStringList texts{window->windowTitle(), window->PLtextInfo->toHtml(), window->PLtextInfo_2->toHtml(),
                          window->boxNavigator->text(), window->boxToolParams->text()};
        for (QWidget* w : window->findChildren<QWidget*>()) {
            texts << w->objectName() + QLatin1Char('=') + w->toolTip() + QLatin1Char('/') + w->statusTip();
            const QVariant text = w->property("text");
            if (text.isValid())
                texts << text.toString();
        }
        for (QAction* a : window->findChildren<QAction*>())
            texts << a->text() + QLatin1Char('/') + a->toolTip() + QLatin1Char('/') + a->statusTip();
        return texts;
    }
    // The language change as the application announces it, with every text marked.
    void switchToMarkedTexts()
    {
        QCoreApplication::installTranslator(&marking);
        app->switchLanguage(QStringLiteral("de"));
    }

    MarkingTranslator marking;
};

TEST_F(WindowTexts, WithoutADocumentTheTitleNamesTheProductOnly)
{
    build();
    EXPECT_EQ(window->windowTitle(), kProductTitle);
}

TEST_F(WindowTexts, AnEmptyLanguageLeavesEveryTextAsItWas)
{
    build();
    const QStringList before = everyText();
    QCoreApplication::installTranslator(&marking);
    window->setLang(QString());
    EXPECT_EQ(everyText(), before);
    // The same translator does reach the texts with a language.
    window->setLang(QStringLiteral("de"));
    EXPECT_NE(everyText(), before);
}

TEST_F(WindowTexts, ALanguageChangeSetsEveryTextAgain)
{
    build();
    // An active tool names the tool parameters' box after its button.
    record("Hand Tool")->active = true;
    switchToMarkedTexts();
    PluginUI& w = *window;

    const struct {
        QWidget* widget;
        const char* toolTip;   // how the tip starts: it ends in the shortcut hint
        const char* statusTip; // null: not checked
    } tips[] = {
        {w.btnStrokeLoad, "PluginUIClass|Load selection", "PluginUIClass|BTN_STROKELOAD_HINT"},
        {w.btnRestoreBrush, "UndoRedo|Restore Brush", "PluginUIClass|BTN_COMPLEX_RESTOREBRUSH_HINT"},
        // A tool without a hint of its own keeps the form's status tip.
        {w.btnSelQuickTool, "UndoRedo|Quick Selection", "PluginUIClass|BTN_COMPLEX_QUICKBRUSH_HINT"},
        {w.btnSelEraseTool, "UndoRedo|Select Eraser", "PluginUIClass|HELP_SelectEraser"},
        {w.btnSmudgeTool, "UndoRedo|Smudge Tool", "DocumentTools|SmudgeTool_HINT"},
        {w.btnHandTool, "UndoRedo|Hand Tool", "DocumentTools|HandTool_HINT"},
        {w.btnZoomTool, "UndoRedo|Zoom Tool", "DocumentTools|ZoomTool_HINT"},
        {w.btnSelectMenu, "UndoRedo|Rectangle Selection", "DocumentTools|RectangleSelectionTool_HINT"},
        // The kit's standard buttons: their own labels, in their context.
        {w.btnRun, "CommonText|", nullptr},
        {w.btnOption, "CommonText|", "CommonText|BTN_OPTION_HINT"},
        {w.btnUndo, "CommonText|", nullptr},
        {w.btnLink, "MacMenu|", nullptr},
    };
    for (const auto& t : tips) {
        SCOPED_TRACE(t.widget->objectName().toStdString());
        EXPECT_TRUE(t.widget->toolTip().startsWith(QString::fromUtf8(t.toolTip)))
            << t.widget->toolTip().toStdString();
        if (t.statusTip) {
            EXPECT_EQ(t.widget->statusTip(), QString::fromUtf8(t.statusTip));
        }
    }

    const struct {
        QWidget* widget;
        const char* key;
    } statusTips[] = {{w.textureAngleParam, "textureAngleParamTEXT"},
                      {w.textureScaleParam, "textureScaleParamTEXT"},
                      {w.textureMColorUse, "MasterColorizeTEXT"},
                      {w.textureMColorButton, "MasterColorButtonTEXT"},
                      {w.textureImage, "textureImageTEXT"},
                      {w.lightShade, "lightShadeTEXT"},
                      {w.miscBright, "textureBrightTEXT"},
                      {w.miscBalance, "miscBalanceTEXT"},
                      {w.textureCurve, "miscPowerCurveTEXT"},
                      {w.mainView, "ViewImageTEXT"}};
    for (const auto& s : statusTips)
        EXPECT_EQ(s.widget->statusTip(), QStringLiteral("PluginUI|") + QLatin1String(s.key))
            << s.widget->objectName().toStdString();

    EXPECT_EQ(w.btnTRepeat->text(), QStringLiteral("PostSurfUIClass|Repetition"));
    EXPECT_EQ(w.btnTRepeat->statusTip(), QStringLiteral("PostSurfUIClass|page_Face Repetition"));
    EXPECT_EQ(w.btnTMirror->text(), QStringLiteral("PostSurfUIClass|Reflection"));
    EXPECT_EQ(w.btnTMirror->statusTip(), QStringLiteral("PostSurfUIClass|page_Face Reflection"));
    EXPECT_EQ(w.btnTextureSelect->text(), QStringLiteral("PluginUIClass|Texture"));
    EXPECT_EQ(w.boxNavigator->text(), QStringLiteral("Zenfa::DataView::Navigator|Navigator"));
    EXPECT_EQ(w.boxNavigator->statusTip(), QStringLiteral("Zenfa::DataView::Navigator|NAVIGATOR_HINT"));
    for (QTextEdit* pane : {w.PLtextInfo, w.PLtextInfo_2})
        EXPECT_TRUE(pane->toPlainText().contains(QStringLiteral("PluginUI|startTEXT")))
            << pane->toPlainText().toStdString();
    EXPECT_EQ(w.boxToolParams->text(), QStringLiteral("UndoRedo|Hand Tool"));
    EXPECT_EQ(w.windowTitle(), kProductTitle);

    // The shape tools' menu entries take their names from the tools and their hints.
    for (const char* name :
         {"Rectangle Selection", "Ellipse Selection", "Freelines Selection", "Polylines Selection"}) {
        const ToolState* shape = record(name);
        ASSERT_TRUE(shape && shape->menuAction) << name;
        EXPECT_EQ(shape->menuAction->text(), QStringLiteral("UndoRedo|") + QLatin1String(name));
        EXPECT_EQ(shape->menuAction->statusTip(),
                  QStringLiteral("DocumentTools|") + QLatin1String(shape->hint));
    }

    bool progressButton = false;
    for (QPushButton* b :
         w.mainView->findChild<Zenfa::Document::EvalProgressBar*>()->findChildren<QPushButton*>())
        progressButton = progressButton || b->text() == QLatin1String("EvalProgressBar|Stop");
    EXPECT_TRUE(progressButton);
}

TEST_F(WindowTexts, EveryTipTellsItsShortcutOnceAfterEveryChange)
{
    build();
    const auto checkHints = [](const char* when) {
        int buttons = 0;
        for (const Zenfa::HotkeyEntry& e : Zenfa::HotkeysUI::entries()) {
            auto* button = qobject_cast<QToolButton*>(e.target.data());
            if (!button || e.keys.isEmpty())
                continue;
            ++buttons;
            const QString hint =
                QStringLiteral(" (") + e.keys.first().toString(QKeySequence::NativeText) + QLatin1Char(')');
            EXPECT_TRUE(button->toolTip().endsWith(hint)) << when << ": " << button->toolTip().toStdString();
            EXPECT_EQ(button->toolTip().count(QStringLiteral(" (")), 1)
                << when << ": " << button->toolTip().toStdString();
        }
        EXPECT_GE(buttons, 10) << when;
    };
    checkHints("built");
    switchToMarkedTexts();
    checkHints("changed");
    window->setLang(QStringLiteral("de"));
    window->setLang(QStringLiteral("de"));
    checkHints("set twice more");
}

TEST_F(WindowTexts, TheStyleGivesTheHintPanesTheTopRollupAndTheTopBarTheirLooks)
{
    build();
    auto* style = qobject_cast<Zenfa::Style::ZenfaStyle*>(QApplication::style());
    ASSERT_TRUE(style) << "the window installs its default style";
    ASSERT_EQ(style->objectName(), QStringLiteral("ModernGray"));
    const QColor hintText = style->customRoleColor(Zenfa::Style::HintText);
    const QColor hintBase = style->customRoleColor(Zenfa::Style::HintBackground);
    const QColor topBar = style->customRoleColor(Zenfa::Style::TopBarBackground);
    ASSERT_TRUE(hintText.isValid() && hintBase.isValid() && topBar.isValid());
    // The style's own colours, not the fallbacks, so that the test tells them apart.
    ASSERT_NE(hintBase, QColor(136, 136, 136));

    for (QTextEdit* pane : {window->PLtextInfo, window->PLtextInfo_2})
        for (auto group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
            EXPECT_EQ(pane->palette().color(group, QPalette::Base), hintBase)
                << pane->objectName().toStdString();
            EXPECT_EQ(pane->palette().color(group, QPalette::Text), hintText)
                << pane->objectName().toStdString();
        }
    EXPECT_EQ(window->topRollup->palette().color(QPalette::Window), topBar);
    const int height =
        style->pixelMetric(Zenfa::Style::PM_ZenfaTopBarHeight, nullptr, window->serviceTopPanel);
    ASSERT_GT(height, 0);
    EXPECT_EQ(window->serviceTopPanel->minimumHeight(), height);
    EXPECT_EQ(window->serviceTopPanel->maximumHeight(), height);
}

TEST_F(WindowTexts, AForeignStyleGetsTheFallbacks)
{
    build();
    const int programHeight = window->serviceTopPanel->maximumHeight();
    QStyle* fusion = QStyleFactory::create(QStringLiteral("Fusion"));
    ASSERT_TRUE(fusion);
    QApplication::setStyle(fusion);
    window->applyStylePalette();
    for (QTextEdit* pane : {window->PLtextInfo, window->PLtextInfo_2}) {
        EXPECT_EQ(pane->palette().color(QPalette::Disabled, QPalette::Base), QColor(136, 136, 136));
        EXPECT_EQ(pane->palette().color(QPalette::Active, QPalette::Base), QColor(136, 136, 136));
        EXPECT_EQ(pane->palette().color(QPalette::Inactive, QPalette::Text), QColor(Qt::white));
    }
    EXPECT_EQ(window->topRollup->palette().color(QPalette::Window),
              fusion->standardPalette().color(QPalette::Window));
    // Fusion has no top-bar height: the bar keeps one rather than vanishing.
    EXPECT_EQ(window->serviceTopPanel->maximumHeight(), programHeight);
    EXPECT_GT(window->serviceTopPanel->maximumHeight(), 0);
}

// ---- the preferences dialog run from the window -----------------------------------------------

struct HintsChoice {
    const char* name;
    const char* stored;
    const char* chosen;
    int position;
};

class HintsFromPreferences : public WindowTexts, public ::testing::WithParamInterface<HintsChoice> {};

TEST_P(HintsFromPreferences, ThePanesFollowTheChoice)
{
    const HintsChoice& c = GetParam();
    env.setUserSetting(QStringLiteral("showHints"), QString::fromLatin1(c.stored));
    build();
    const QString chosen = QString::fromLatin1(c.chosen);
    vftest::answerNextModal([chosen](QWidget* modal) {
        auto* options = qobject_cast<OptionsUI*>(modal);
        ASSERT_TRUE(options);
        options->hintsCombo->setCurrentIndex(options->hintsCombo->findData(chosen));
        options->btnOk->click();
    });
    window->showOption();
    EXPECT_EQ(window->hintsPlace(), c.position);
    EXPECT_EQ(!window->PLtextInfo->isHidden(), c.position == 0);
    EXPECT_EQ(!window->PLtextInfo_2->isHidden(), c.position == 1);
    EXPECT_EQ(!window->line_12->isHidden(), c.position == 1);
    // Only the shown pane beside the parameters keeps room for the start text.
    EXPECT_EQ(window->frameHints->minimumHeight() > 40, c.position == 0)
        << window->frameHints->minimumHeight();
    EXPECT_FALSE(QApplication::activeModalWidget());
}

INSTANTIATE_TEST_SUITE_P(Choices, HintsFromPreferences,
                         ::testing::Values(HintsChoice{"RightToHide", "right", "hide", 2},
                                           HintsChoice{"RightToLeft", "right", "left", 1},
                                           HintsChoice{"HideToRight", "hide", "right", 0},
                                           HintsChoice{"LeftToRight", "left", "right", 0}),
                         [](const ::testing::TestParamInfo<HintsChoice>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(WindowTexts, CancellingThePreferencesChangesNothing)
{
    build();
    const QStyle* style = QApplication::style();
    vftest::answerNextModal([](QWidget* modal) {
        auto* options = qobject_cast<OptionsUI*>(modal);
        ASSERT_TRUE(options);
        options->hintsCombo->setCurrentIndex(2);
        options->chkLockTopPanel->setChecked(false);
        options->styleCombo->setCurrentIndex(options->styleCombo->findData(QStringLiteral("ModernStyle")));
        options->btnCancel->click();
    });
    window->showOption();
    EXPECT_EQ(window->hintsPlace(), 0);
    EXPECT_FALSE(window->PLtextInfo->isHidden());
    EXPECT_TRUE(window->btnTopbarMini->isHidden());
    EXPECT_EQ(QApplication::style(), style);
    EXPECT_FALSE(root().value(QStringLiteral("showHints")).isValid());
    EXPECT_FALSE(window->findChild<OptionsUI*>()) << "the dialog is destroyed after use";
}

// German chosen in the preferences reaches the open window, the texture library and the next
// preferences dialog through the program's own catalogues, with no new window.
TEST_F(WindowTexts, ALanguageChosenInThePreferencesRetranslatesTheOpenWindow)
{
    app->switchLanguage(QStringLiteral("en"));
    build();
    PluginUI& w = *window;
    ASSERT_TRUE(w.btnStrokeLoad->toolTip().startsWith(QStringLiteral("Load selection")));
    const PluginUI* const before = window.get();

    vftest::answerNextModal([](QWidget* modal) {
        auto* options = qobject_cast<OptionsUI*>(modal);
        ASSERT_TRUE(options);
        options->langCombo->setCurrentIndex(options->langCombo->findData(QStringLiteral("de")));
        options->btnOk->click();
    });
    window->showOption();
    EXPECT_EQ(window.get(), before);
    EXPECT_EQ(app->currentLanguage(), QStringLiteral("de"));

    EXPECT_TRUE(w.btnStrokeLoad->toolTip().startsWith(QStringLiteral("Auswahl laden")))
        << w.btnStrokeLoad->toolTip().toStdString();
    EXPECT_EQ(w.btnTextureSelect->text(), QStringLiteral("Textur"));
    EXPECT_EQ(w.miscBright->text(), QStringLiteral("Helligkeit"));
    EXPECT_EQ(w.btnTRepeat->text(), QStringLiteral("Wiederholung"));
    EXPECT_TRUE(w.btnRun->toolTip().startsWith(QStringLiteral("Ausführen")))
        << w.btnRun->toolTip().toStdString();
    EXPECT_TRUE(w.btnSelectMenu->statusTip().contains(QStringLiteral("Rechteckige Auswahl")));
    EXPECT_TRUE(w.PLtextInfo->toPlainText().contains(QStringLiteral("Erste Schritte")));
    EXPECT_TRUE(w.mainView->statusTip().contains(QStringLiteral("Bildfenster")));
    const Ui::ZipViewUiClass* library = w.zipviewComponent->form();
    EXPECT_EQ(library->comboLibrary->itemText(0), QStringLiteral("Bibliothek"));
    EXPECT_EQ(library->labelFolder->text(), QStringLiteral("Ordner"));

    QString title;
    vftest::answerNextModal([&title](QWidget* modal) {
        auto* options = qobject_cast<OptionsUI*>(modal);
        ASSERT_TRUE(options);
        title = options->windowTitle() + QLatin1Char('|') + options->langLabel->text();
        options->btnCancel->click();
    });
    window->showOption();
    EXPECT_EQ(title, QStringLiteral("Voreinstellungen|Sprache"));

    // Back in English, the same window speaks English again.
    app->switchLanguage(QStringLiteral("en"));
    EXPECT_TRUE(w.btnStrokeLoad->toolTip().startsWith(QStringLiteral("Load selection")));
    EXPECT_EQ(w.btnTextureSelect->text(), QStringLiteral("Texture"));
    EXPECT_EQ(library->comboLibrary->itemText(0), QStringLiteral("Library"));
}

// The tools' panels listen to the application's language change themselves: a brush (the worker
// tool base) and a shape selection tool (the selection tool base), built before the change, show
// their texts again from the catalogue then in force.
TEST_F(WindowTexts, TheToolPanelsFollowTheApplicationsLanguage)
{
    class ToolsMarking : public QTranslator {
    public:
        QString translate(const char* context, const char* source, const char* = nullptr,
                          int = -1) const override
        {
            if (qstrcmp(context, "Tools") != 0 || !source)
                return QString();
            return QStringLiteral("Tools|") + QString::fromUtf8(source);
        }
        bool isEmpty() const override { return false; }
    };
    const auto defaultsText = [](QWidget* panel) {
        for (auto* button : panel->findChildren<QPushButton*>())
            if (button->text().endsWith(QStringLiteral("Set Defaults")))
                return button->text();
        return QString();
    };

    app->switchLanguage(QStringLiteral("en"));
    build();
    std::vector<std::pair<const char*, QWidget*>> panels;
    for (const char* name : {"Restore Brush", "Rectangle Selection"}) {
        ToolState* tool = record(name);
        ASSERT_TRUE(tool && tool->toolObject) << name;
        QWidget* panel = tool->toolObject->ParamsUI();
        ASSERT_TRUE(panel) << name;
        EXPECT_EQ(defaultsText(panel).toStdString(), "Set Defaults") << name;
        panels.emplace_back(name, panel);
    }

    ToolsMarking marking;
    QCoreApplication::installTranslator(&marking);
    app->switchLanguage(QStringLiteral("de"));
    for (const auto& [name, panel] : panels)
        EXPECT_EQ(defaultsText(panel).toStdString(), "Tools|Set Defaults") << name;
    QCoreApplication::removeTranslator(&marking);
    app->switchLanguage(QStringLiteral("en"));
    for (const auto& [name, panel] : panels)
        EXPECT_EQ(defaultsText(panel).toStdString(), "Set Defaults") << name;
}

// ---- translated texts fit their widgets ------------------------------------------------------

// Whether a label narrower than its text gives way as a person expects: it shows what a label of
// its size, font and palette shows of the text elided at its end, and its tool tip is the whole
// text. The tip is put away again before the answer.
bool givesWay(QLabel* label)
{
    QWidget* holder = label->parentWidget();
    if (!holder || label->textFormat() == Qt::RichText)
        return false;
    QLabel elided(holder);
    elided.hide();
    elided.setFont(label->font());
    elided.setPalette(label->palette());
    elided.setAlignment(label->alignment());
    elided.setEnabled(label->isEnabled());
    elided.setGeometry(label->geometry());
    elided.setText(
        label->fontMetrics().elidedText(label->text(), Qt::ElideRight, label->contentsRect().width()));
    if (elided.text() == label->text() || label->grab().toImage() != elided.grab().toImage())
        return false;
    const QPoint middle = label->rect().center();
    QHelpEvent help(QEvent::ToolTip, middle, label->mapToGlobal(middle));
    QCoreApplication::sendEvent(label, &help);
    const bool whole = QToolTip::isVisible() && QToolTip::text() == label->text();
    QToolTip::hideText();
    vftest::processEventsUntil(5000, [] { return !QToolTip::isVisible(); });
    return whole;
}

// Every text a person can see under top that is wider than the room its widget gives it, as
// "name 'text' needs N px, has M px": the captions of labels, buttons and groups, every choice of
// a choice box and the least and greatest value of a value box. A label's room is its contents
// rectangle; a button needs what its style asks around the text (its size hint), so its room is
// its width. A caption that gives way (givesWay) counts too: a person reads only the start of its
// text.
QStringList clippedTexts(QWidget* top)
{
    QStringList clipped;
    const auto report = [&clipped](const QWidget* w, const QString& text, int needs, int has) {
        if (needs > has)
            clipped << QStringLiteral("%1 '%2' needs %3 px, has %4 px")
                           .arg(w->objectName(), QString(text).replace(QLatin1Char('\n'), QLatin1Char(' ')))
                           .arg(needs)
                           .arg(has);
    };
    for (QLabel* label : top->findChildren<QLabel*>()) {
        if (!label->isVisibleTo(top) || label->text().isEmpty() || label->wordWrap())
            continue;
        int needs = 0;
        if (Qt::mightBeRichText(label->text()) && label->textFormat() != Qt::PlainText) {
            QTextDocument document;
            document.setDefaultFont(label->font());
            document.setDocumentMargin(0);
            document.setHtml(label->text());
            needs = int(std::ceil(document.idealWidth()));
        } else {
            for (const QString& line : label->text().split(QLatin1Char('\n')))
                needs = std::max(needs, label->fontMetrics().horizontalAdvance(line));
        }
        const int room = label->contentsRect().width() - 2 * label->margin() - std::max(0, label->indent());
        report(label, label->text(), needs, room);
    }
    for (QAbstractButton* button : top->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(top) || button->text().isEmpty())
            continue;
        if (auto* tool = qobject_cast<QToolButton*>(button);
            tool && tool->toolButtonStyle() == Qt::ToolButtonIconOnly)
            continue;
        report(button, button->text(), button->sizeHint().width(), button->width());
    }
    for (QGroupBox* group : top->findChildren<QGroupBox*>()) {
        if (!group->isVisibleTo(top) || group->title().isEmpty())
            continue;
        QStyleOptionGroupBox option;
        option.initFrom(group);
        option.text = group->title();
        option.lineWidth = 1;
        option.subControls = QStyle::SC_GroupBoxLabel | QStyle::SC_GroupBoxFrame;
        const QRect title =
            group->style()->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel, group);
        report(group, group->title(), title.left() + group->fontMetrics().horizontalAdvance(group->title()),
               group->width());
    }
    // A line edit shows its text from 2 pixels inside its contents and keeps a pixel after it for
    // the cursor; a wider text scrolls, a person sees only part of it.
    const auto lineRoom = [](const QLineEdit* edit) {
        const QMargins margins = edit->textMargins();
        return edit->contentsRect().width() - margins.left() - margins.right() - 2 * 2;
    };
    // Every choice of a box, as the box shows it once chosen: a box without an editor draws it in
    // its edit field, elided where it is wider, and a person reads it whole only with a pixel of
    // air on each side, off the field's frame and the arrow. A box with an editor shows a value
    // there (the zoom box a percentage after its "Fit Image"), so only its current text counts.
    for (QComboBox* combo : top->findChildren<QComboBox*>()) {
        if (!combo->isVisibleTo(top))
            continue;
        QStyleOptionComboBox option;
        option.initFrom(combo);
        option.editable = combo->isEditable();
        option.frame = combo->hasFrame();
        const QRect field =
            combo->style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, combo);
        const QFontMetrics metrics(combo->font());
        if (const QLineEdit* edit = combo->lineEdit()) {
            report(combo, edit->text(), metrics.horizontalAdvance(edit->text()) + 1, lineRoom(edit));
            continue;
        }
        for (int i = 0; i < combo->count(); ++i) {
            const QString choice = combo->itemText(i);
            if (!choice.isEmpty())
                report(combo, choice, metrics.horizontalAdvance(choice) + 2, field.width());
        }
    }
    // Every value a value box can hold: the texts of its least and its greatest value, as the box
    // writes them.
    for (QAbstractSpinBox* box : top->findChildren<QAbstractSpinBox*>()) {
        const QLineEdit* edit = box->findChild<QLineEdit*>();
        if (!box->isVisibleTo(top) || !edit)
            continue;
        QStringList shown;
        if (const auto* whole = qobject_cast<const QSpinBox*>(box)) {
            for (const int value : {whole->minimum(), whole->maximum()}) {
                QString number = whole->locale().toString(value);
                if (!whole->isGroupSeparatorShown())
                    number.remove(whole->locale().groupSeparator());
                shown << whole->prefix() + number + whole->suffix();
            }
        } else if (const auto* decimal = qobject_cast<const QDoubleSpinBox*>(box)) {
            for (const double value : {decimal->minimum(), decimal->maximum()})
                shown << decimal->prefix() + decimal->textFromValue(value) + decimal->suffix();
        }
        if (!box->specialValueText().isEmpty() && !shown.isEmpty())
            shown.front() = box->specialValueText();
        const QFontMetrics metrics(edit->font());
        const QWidget* named = box->parentWidget() ? box->parentWidget() : box;
        for (const QString& text : qAsConst(shown))
            report(named, text, metrics.horizontalAdvance(text) + 1, lineRoom(edit));
    }
    return clipped;
}

// The texts of the preferences dialog that do not fit (clippedTexts), opened from the window as a
// person opens it, once it is shown and laid out; then it is cancelled.
QStringList preferencesCut(PluginUI& w)
{
    QStringList cut;
    bool settled = false;
    vftest::answerNextModal([&cut, &settled](QWidget* modal) {
        auto* options = qobject_cast<OptionsUI*>(modal);
        if (!options) {
            ADD_FAILURE() << "the modal window is no preferences dialog";
            modal->close();
            return;
        }
        settled =
            vftest::processEventsUntil(
                30000,
                [options] { return options->windowHandle() && options->windowHandle()->isExposed(); }) &&
            vftest::processEventsUntilLaidOut(*options);
        cut = clippedTexts(options);
        options->btnCancel->click();
    });
    w.showOption();
    EXPECT_TRUE(settled) << "the preferences dialog does not show or its layout does not settle";
    return cut;
}

class TextsFit : public WindowTexts, public ::testing::WithParamInterface<const char*> {
protected:
    void TearDown() override
    {
        app->switchLanguage(QStringLiteral("en"));
        WindowTexts::TearDown();
    }
};

TEST_P(TextsFit, EveryLabelAndButtonShowsItsWholeText)
{
    build();
    app->switchLanguage(QString::fromLatin1(GetParam()));
    ASSERT_EQ(app->currentLanguage(), QString::fromLatin1(GetParam()));
    PluginUI& w = *window;
    w.show();
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    EXPECT_EQ(clippedTexts(&w).join(QLatin1Char('\n')).toStdString(), "") << "the product window";

    // The plain-colour page shares the place of the texture page.
    w.stackedTextureColor->setCurrentIndex(1);
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    EXPECT_EQ(clippedTexts(&w).join(QLatin1Char('\n')).toStdString(), "")
        << "the product window's colour page";

    w.stackedWidget->setCurrentWidget(w.pageLibrary);
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    EXPECT_EQ(clippedTexts(w.pageLibrary).join(QLatin1Char('\n')).toStdString(), "") << "the texture library";

    EXPECT_EQ(preferencesCut(w).join(QLatin1Char('\n')).toStdString(), "") << "the preferences dialog";
}

// At the first-start size the hint pane beside the parameters shows the start text's title, the
// blank line under it and three lines more, whatever the language's glyphs.
TEST_P(TextsFit, TheHintPaneShowsTheStartTitleAndThreeLines)
{
    build();
    app->switchLanguage(QString::fromLatin1(GetParam()));
    PluginUI& w = *window;
    w.resize(650, 500);
    w.show();
    QTextEdit* pane = w.PLtextInfo;
    ASSERT_TRUE(vftest::processEventsUntil(
        5000, [&] { return pane->isVisible() && pane->viewport()->height() > 0; }));
    QTextDocument* document = pane->document();
    document->setTextWidth(pane->viewport()->width());
    qreal bottom = 0;
    int lines = 0;
    for (QTextBlock block = document->begin(); block.isValid() && lines < 5; block = block.next()) {
        const QTextLayout* layout = block.layout();
        const QPointF origin = document->documentLayout()->blockBoundingRect(block).topLeft();
        for (int i = 0; layout && i < layout->lineCount() && lines < 5; ++i, ++lines)
            bottom = origin.y() + layout->lineAt(i).rect().bottom();
    }
    EXPECT_EQ(lines, 5);
    EXPECT_LE(bottom, pane->viewport()->height()) << "the pane is " << pane->viewport()->height() << " tall";
}

// The names of the visible controls of the parameter panel (its tabs and the shown page) that the
// scroll area's viewport does not show whole.
QStringList cutControls(PluginUI& w)
{
    QStringList cut;
    QWidget* viewport = w.scrollArea->viewport();
    std::vector<QWidget*> controls{w.btnTextureSelect, w.btnColorSelect, w.stackedTextureColor};
    for (QWidget* child : w.stackedTextureColor->currentWidget()->findChildren<QWidget*>())
        controls.push_back(child);
    for (QWidget* control : controls) {
        if (!control->isVisibleTo(&w))
            continue;
        const QRect shown(control->mapTo(viewport, QPoint(0, 0)), control->size());
        if (!viewport->rect().contains(shown))
            cut << QStringLiteral("%1 at %2,%3 %4x%5 in a viewport %6 tall")
                       .arg(control->objectName())
                       .arg(shown.x())
                       .arg(shown.y())
                       .arg(shown.width())
                       .arg(shown.height())
                       .arg(viewport->height());
    }
    return cut;
}

// At the first-start size the hint pane leaves the parameter panel's every control whole, on
// the texture page and on the plain-colour page, whatever the language's glyphs.
TEST_P(TextsFit, EveryControlOfTheParameterPanelIsWhole)
{
    build();
    app->switchLanguage(QString::fromLatin1(GetParam()));
    PluginUI& w = *window;
    w.resize(650, 500);
    w.show();
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return w.scrollArea->viewport()->height() > 0; }));
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    EXPECT_EQ(cutControls(w).join(QLatin1Char('\n')).toStdString(), "") << "the texture page";
    w.stackedTextureColor->setCurrentIndex(1);
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    EXPECT_EQ(cutControls(w).join(QLatin1Char('\n')).toStdString(), "") << "the colour page";
}

// The widget's rectangle in the window's coordinates.
QRect frameInWindow(const QWidget& window, const QWidget* widget)
{
    return QRect(widget->mapTo(&window, QPoint(0, 0)), widget->size());
}

// How a failure names the case: "language <code>, scale <factor>".
std::string languageAndScale(const QString& language, double scale)
{
    return "language " + language.toStdString() + ", scale " + QString::number(scale).toStdString();
}

// The visible controls of the right column whose frame sticks out of what clips it, its parent's
// rectangle or the column's, as "parent/name at x,y wxh sticks out of holder at x,y wxh". A scroll
// area's widget lies in its viewport to be moved up and down in it: that widget and what it holds
// are held to the sides of the viewport and of the column only (cutControls holds the parameter
// panel to the viewport's height).
QStringList strayControls(PluginUI& w)
{
    const auto inWindow = [&w](const QWidget* widget) { return frameInWindow(w, widget); };
    const auto nameOf = [](const QWidget* widget) {
        return widget->objectName().isEmpty() ? QString::fromLatin1(widget->metaObject()->className())
                                              : widget->objectName();
    };
    const auto scrolledIn = [](const QWidget* widget) {
        const QWidget* viewport = widget->parentWidget();
        const auto* area = viewport ? qobject_cast<const QScrollArea*>(viewport->parentWidget()) : nullptr;
        return area && area->widget() == widget;
    };
    QWidget* column = w.frameRight;
    const QRect columnFrame = inWindow(column);
    QStringList stray;
    for (QWidget* control : column->findChildren<QWidget*>()) {
        if (!control->isVisibleTo(&w) || control->size().isEmpty())
            continue;
        bool scrolled = false;
        for (const QWidget* up = control; up && up != column && !scrolled; up = up->parentWidget())
            scrolled = scrolledIn(up);
        const QRect frame = inWindow(control);
        const auto holdTo = [&](const QRect& holder, const QString& holderName, bool vertically) {
            const bool out = frame.left() < holder.left() || frame.right() > holder.right() ||
                             (vertically && (frame.top() < holder.top() || frame.bottom() > holder.bottom()));
            if (out)
                stray << QStringLiteral("%1/%2 at %3,%4 %5x%6 sticks out of %7 at %8,%9 %10x%11")
                             .arg(nameOf(control->parentWidget()), nameOf(control))
                             .arg(frame.x())
                             .arg(frame.y())
                             .arg(frame.width())
                             .arg(frame.height())
                             .arg(holderName)
                             .arg(holder.x())
                             .arg(holder.y())
                             .arg(holder.width())
                             .arg(holder.height());
        };
        QWidget* parent = control->parentWidget();
        if (parent != column)
            holdTo(inWindow(parent), nameOf(parent), !scrolledIn(control));
        holdTo(columnFrame, QStringLiteral("the right column"), !scrolled);
    }
    return stray;
}

INSTANTIATE_TEST_SUITE_P(Languages, TextsFit,
                         ::testing::Values("en", "de", "fr", "es", "ru", "it", "pt", "jp"),
                         [](const ::testing::TestParamInfo<const char*>& info) {
                             return std::string(info.param);
                         });

// The window of a person who chose an interface scale and a language, at the first start: the
// scale stored, and the program's style installed with it before the window is built, as the
// window installs it in a process of its own; put back to the fixture's 1.0 after.
class ColumnFit : public WindowTexts, public ::testing::WithParamInterface<std::tuple<const char*, double>> {
protected:
    void SetUp() override
    {
        WindowTexts::SetUp();
        if (HasFatalFailure())
            return;
        root().setValue(QStringLiteral("UIScale"), scale());
        Zenfa::Style::applyStyle(Zenfa::Style::createStyle(Zenfa::Style::defaultStyleName()), scale());
    }
    void TearDown() override
    {
        window.reset();
        if (app) {
            root().setValue(QStringLiteral("UIScale"), 1.0);
            Zenfa::Style::setUIScale(1.0);
            app->switchLanguage(QStringLiteral("en"));
        }
        WindowTexts::TearDown();
    }
    const char* language() const { return std::get<0>(GetParam()); }
    double scale() const { return std::get<1>(GetParam()); }
    std::string where() const { return languageAndScale(QString::fromLatin1(language()), scale()); }
};

// At the first-start size every control of the right column lies inside its parent and the
// column, on the texture page, the plain-colour page and the texture library, and every caption
// there is whole; the Colorize value box keeps the right edge and the width of the Angle box above
// it.
TEST_P(ColumnFit, EveryControlOfTheRightColumnLiesInsideWhatHoldsIt)
{
    // The scales a 1280 x 1024 screen offers, that of the test display.
    ASSERT_EQ(Zenfa::Style::scaleChoices(Zenfa::Style::maximumScale()), QVector<double>({1.0, 1.25, 1.5}));
    ASSERT_EQ(Zenfa::Style::uiScale(), scale());
    build();
    app->switchLanguage(QString::fromLatin1(language()));
    ASSERT_EQ(app->currentLanguage(), QString::fromLatin1(language()));
    PluginUI& w = *window;
    w.show();
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return w.scrollArea->viewport()->height() > 0; }));
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    ASSERT_EQ(w.size(), w.minimumSize()) << "the first-start size, " << where();
    ASSERT_EQ(w.stackedTextureColor->currentWidget(), w.pageTexture);
    EXPECT_EQ(strayControls(w).join(QLatin1Char('\n')).toStdString(), "") << "the texture page, " << where();
    EXPECT_EQ(clippedTexts(w.frameRight).join(QLatin1Char('\n')).toStdString(), "")
        << "the texture page, " << where();
    const QSpinBox* angle = w.textureAngleParam->spinBox();
    const QSpinBox* colorize = w.textureMColorUse->spinBox();
    const QRect angleBox = frameInWindow(w, angle);
    const QRect colorizeBox = frameInWindow(w, colorize);
    EXPECT_EQ(colorizeBox.right(), angleBox.right()) << where();
    // The Angle box has its size hint. The squeezed Colorize row gives its box no less than its
    // minimum, which the interface scale truncates where the style's hint rounds: a pixel less at
    // most.
    EXPECT_LE(angleBox.width() - colorizeBox.width(), 1) << where();
    EXPECT_GE(angleBox.width() - colorizeBox.width(), 0) << where();

    w.stackedTextureColor->setCurrentIndex(1);
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    EXPECT_EQ(strayControls(w).join(QLatin1Char('\n')).toStdString(), "") << "the colour page, " << where();

    w.stackedWidget->setCurrentWidget(w.pageLibrary);
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    EXPECT_EQ(strayControls(w).join(QLatin1Char('\n')).toStdString(), "")
        << "the texture library, " << where();
}

// The preferences dialog opened from that window shows every caption, value and choice whole.
TEST_P(ColumnFit, ThePreferencesShowEveryTextWhole)
{
    ASSERT_EQ(Zenfa::Style::uiScale(), scale());
    build();
    app->switchLanguage(QString::fromLatin1(language()));
    ASSERT_EQ(app->currentLanguage(), QString::fromLatin1(language()));
    window->show();
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(*window)) << "the window's layout does not settle";
    EXPECT_EQ(preferencesCut(*window).join(QLatin1Char('\n')).toStdString(), "") << where();
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScales, ColumnFit,
                         ::testing::Combine(::testing::Values("en", "de", "fr", "es", "ru", "it", "pt", "jp"),
                                            ::testing::Values(1.0, 1.25, 1.5)),
                         [](const ::testing::TestParamInfo<std::tuple<const char*, double>>& info) {
                             return std::string(std::get<0>(info.param)) + "_" +
                                    std::to_string(int(std::get<1>(info.param) * 100));
                         });

// A caption wider than its row can give, as a longer word or a wider font than ours would make
// it, gives way to the value box: the box keeps the right edge and the width of the Angle box
// above it, and the caption shows the start of its text with the whole text as its tool tip.
TEST_F(WindowTexts, ACaptionTooWideForItsRowGivesWayToTheValueBox)
{
    build();
    PluginUI& w = *window;
    w.show();
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    w.textureMColorUse->setText(QStringLiteral("Colorize with the swatch"));
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    auto* caption =
        w.textureMColorUse->findChild<QLabel*>(QStringLiteral("label"), Qt::FindDirectChildrenOnly);
    ASSERT_TRUE(caption);
    ASSERT_GT(caption->fontMetrics().horizontalAdvance(caption->text()), caption->contentsRect().width());
    EXPECT_TRUE(givesWay(caption));
    const QRect angleBox = frameInWindow(w, w.textureAngleParam->spinBox());
    const QRect colorizeBox = frameInWindow(w, w.textureMColorUse->spinBox());
    EXPECT_EQ(colorizeBox.right(), angleBox.right());
    EXPECT_EQ(colorizeBox.width(), angleBox.width());
}

// ---- the first start as a person's run has it ---------------------------------------------

// The cases above run with the locale cleared (the fixture's environment), and the font
// configuration, which reads the locale once for the process, then matches the interface's
// generic family as for English. A person's run has its locale from the start: under a Japanese
// one the configuration matches a generic family to a font made for Japanese. Here the window of
// the first start is built in a process of its own whose LANG is set before the toolkit starts, on
// the xcb platform, with every font as fontconfig resolves it (no application font, no
// substitution), and tells the hints pane's top, the family that draws the pane's Latin text and
// the one the platform's generic family is drawn in under that locale.
constexpr const char* kUserLangVariable = "VFTEST_USER_LANG";
constexpr const char* kUserChoiceVariable = "VFTEST_USER_LANGUAGE_CHOICE";

class FirstStartInALocale : public vftest::PluginUIFixture {
protected:
    void SetUp() override
    {
        if (!vftest::inSelfChild())
            GTEST_SKIP() << "runs as a child of FirstStartInAUsersLocale";
        const char* lang = std::getenv(kUserLangVariable);
        ASSERT_TRUE(lang && *lang) << kUserLangVariable << " names the child's locale";
        // The fixture's environment has cleared the locale; the person's run has it from its start.
        ::setenv("LANG", lang, 1);
        if (const char* choice = std::getenv(kUserChoiceVariable); choice && *choice)
            env.setUserSetting(QStringLiteral("LangNo"), QString::fromLatin1(choice));
        vftest::PluginUIFixture::SetUp();
    }
};

TEST_F(FirstStartInALocale, TellsThePaneAndCutsNoControl)
{
    build();
    PluginUI& w = *window;
    w.show();
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] {
        return w.isVisible() && w.PLtextInfo->viewport()->height() > 0 &&
               w.scrollArea->viewport()->height() > 0;
    }));
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    EXPECT_EQ(w.size(), QSize(650, 500)) << "the first-start size";
    const QFont generic = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    std::printf("first start: language %s; pane top %d; pane's Latin text in %s; platform's %s in %s\n",
                qUtf8Printable(app->currentLanguage()), w.frameHints->mapTo(&w, QPoint(0, 0)).y(),
                qUtf8Printable(QFontInfo(w.PLtextInfo->font()).family()), qUtf8Printable(generic.family()),
                qUtf8Printable(QFontInfo(generic).family()));
    std::fflush(stdout);
    EXPECT_EQ(cutControls(w).join(QLatin1Char('\n')).toStdString(), "") << "the texture page";
    const std::string where = languageAndScale(app->currentLanguage(), Zenfa::Style::uiScale());
    EXPECT_EQ(strayControls(w).join(QLatin1Char('\n')).toStdString(), "") << "the texture page, " << where;
    w.stackedTextureColor->setCurrentIndex(1);
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    EXPECT_EQ(cutControls(w).join(QLatin1Char('\n')).toStdString(), "") << "the colour page";
    EXPECT_EQ(strayControls(w).join(QLatin1Char('\n')).toStdString(), "") << "the colour page, " << where;
}

// Runs the named case of this program in a child process with the given settings and expects it
// to pass; a failure shows what the child wrote, after the context.
vftest::ChildResult childCasePasses(const char* name, std::map<std::string, std::string> env,
                                    const std::string& context = std::string())
{
    vftest::ChildOptions options;
    options.setEnv = std::move(env);
    options.timeoutMs = 300000;
    vftest::ChildResult child = vftest::runSelfCase(name, options);
    EXPECT_EQ(child.shellStatus(), 0)
        << context << (child.timedOut ? "(timed out)\n" : "") << child.out << child.err;
    EXPECT_NE(child.out.find("[  PASSED  ] 1 test"), std::string::npos) << context << child.out;
    return child;
}

struct FirstStart {
    std::string language; // the program's language
    int paneTop = -1;
    std::string latin;   // the family of the pane's Latin text
    std::string generic; // the family the platform's generic family is drawn in
};

// The first start of the window in a child with LANG set to lang, and the language chosen in the
// preferences when choice is given; the child's own checks must pass.
FirstStart firstStartIn(const char* lang, const char* choice = nullptr)
{
    std::map<std::string, std::string> env{{kUserLangVariable, lang}};
    if (choice)
        env[kUserChoiceVariable] = choice;
    const vftest::ChildResult child = childCasePasses("FirstStartInALocale.TellsThePaneAndCutsNoControl", env,
                                                      std::string("LANG=") + lang + "\n");
    FirstStart start;
    const QRegularExpression told(QStringLiteral("first start: language (\\w+); pane top (\\d+); pane's "
                                                 "Latin text in ([^;]+); platform's [^;]* in (.+)\\n"));
    const QRegularExpressionMatch m = told.match(QString::fromStdString(child.out));
    EXPECT_TRUE(m.hasMatch()) << "LANG=" << lang << "\n" << child.out;
    if (m.hasMatch()) {
        start.language = m.captured(1).toStdString();
        start.paneTop = m.captured(2).toInt();
        start.latin = m.captured(3).toStdString();
        start.generic = m.captured(4).toStdString();
    }
    return start;
}

// Under a Japanese locale, in Japanese and in English chosen in the preferences, the first start
// puts the hints pane where an English locale's run puts it and shows every control of the
// parameter panel whole, on the texture and the colour page: its Latin text is drawn in the
// family an English locale gets, though the platform's generic family is matched to another one.
TEST(FirstStartInAUsersLocale, JapaneseKeepsTheEnglishPlaceAndEveryControlWhole)
{
    if (vftest::inSelfChild())
        GTEST_SKIP();
    const FirstStart english = firstStartIn("en_US.UTF-8");
    const FirstStart japanese = firstStartIn("ja_JP.UTF-8");
    const FirstStart chosen = firstStartIn("ja_JP.UTF-8", "en");
    EXPECT_EQ(english.language, "en");
    EXPECT_EQ(japanese.language, "jp");
    EXPECT_EQ(chosen.language, "en");
    // Else this run is not a person's Japanese one: fonts-droid-fallback provides the font that
    // fontconfig matches to a generic family for Japanese.
    ASSERT_NE(japanese.generic, english.generic)
        << "the Japanese locale does not change the generic family's font (" << english.generic
        << "): is fonts-droid-fallback installed?";
    EXPECT_EQ(japanese.latin, english.latin);
    EXPECT_EQ(chosen.latin, english.latin);
    EXPECT_GT(english.paneTop, 0);
    EXPECT_EQ(japanese.paneTop, english.paneTop);
    EXPECT_EQ(chosen.paneTop, english.paneTop);
}

// ---- every text of the right column in a person's run ----------------------------------------

// A person's window in a language at an interface scale, in a process of its own: LANG names the
// language before the toolkit starts, the xcb platform draws with the system's fonts as the font
// configuration resolves them, and the screen of 1920 x 1200 offers every scale from 1.0 to 2.0.
// The window opens at its first-start size, or is then resized to the size asked, and every text
// of the right column is whole, none elided, on the texture and the plain-colour page, with every
// control inside what holds it.
constexpr const char* kRunLangVariable = "VFTEST_RUN_LANG";
constexpr const char* kRunLanguageVariable = "VFTEST_RUN_LANGUAGE"; // the program's language
constexpr const char* kRunScaleVariable = "VFTEST_RUN_SCALE";
constexpr const char* kRunSizeVariable = "VFTEST_RUN_SIZE"; // "WIDTHxHEIGHT", or empty

// A child's program on an X display of its own (the program's display gets the screen of the
// first call), offline, at an interface scale.
class XcbChild : public vftest::PluginUIFixture {
protected:
    void startOn(const char* screen, const char* scale)
    {
        ASSERT_TRUE(vftest::useXDisplay(screen)) << vftest::noDisplayMessage();
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        env.setUserSetting(QStringLiteral("UIScale"), QString::fromLatin1(scale));
        app = std::make_unique<ZenfaApplication>();
    }
};

class PersonsRun : public XcbChild {
protected:
    void SetUp() override
    {
        if (!vftest::inSelfChild())
            GTEST_SKIP() << "runs as a child of EveryTextOfTheRightColumnInAPersonsRun and "
                            "EveryTextOfThePreferencesInAPersonsRun";
        const char* lang = std::getenv(kRunLangVariable);
        const char* scale = std::getenv(kRunScaleVariable);
        ASSERT_TRUE(lang && *lang && scale && *scale)
            << kRunLangVariable << " and " << kRunScaleVariable << " name the child's locale and scale";
        ::setenv("LANG", lang, 1);
        startOn("1920x1200x24", scale);
    }
};

TEST_F(PersonsRun, ShowsEveryTextOfTheRightColumnWhole)
{
    const double scale = std::atof(std::getenv(kRunScaleVariable));
    build();
    PluginUI& w = *window;
    w.show();
    ASSERT_TRUE(
        vftest::processEventsUntil(30000, [&] { return w.windowHandle() && w.windowHandle()->isExposed(); }));
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    ASSERT_EQ(w.size(), w.minimumSize()) << "the first-start size at the scale";
    ASSERT_EQ(w.width(), int(650 * scale)) << "the scale the screen offers";
    const QString size = QString::fromLatin1(std::getenv(kRunSizeVariable));
    if (!size.isEmpty()) {
        const QStringList sides = size.split(QLatin1Char('x'));
        ASSERT_EQ(sides.size(), 2) << kRunSizeVariable;
        w.resize(sides[0].toInt(), sides[1].toInt());
        ASSERT_TRUE(vftest::processEventsUntil(
            30000, [&] { return w.size() == QSize(sides[0].toInt(), sides[1].toInt()); }))
            << "the window stays " << w.width() << "x" << w.height();
        ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    }
    EXPECT_EQ(app->currentLanguage(), QString::fromLatin1(std::getenv(kRunLanguageVariable)));
    const std::string where = languageAndScale(app->currentLanguage(), scale) + ", window " +
                              std::to_string(w.width()) + "x" + std::to_string(w.height());
    EXPECT_EQ(clippedTexts(w.frameRight).join(QLatin1Char('\n')).toStdString(), "")
        << "the texture page, " << where;
    EXPECT_EQ(strayControls(w).join(QLatin1Char('\n')).toStdString(), "") << "the texture page, " << where;
    w.stackedTextureColor->setCurrentIndex(1);
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    EXPECT_EQ(clippedTexts(w.frameRight).join(QLatin1Char('\n')).toStdString(), "")
        << "the colour page, " << where;
    EXPECT_EQ(strayControls(w).join(QLatin1Char('\n')).toStdString(), "") << "the colour page, " << where;
}

// The preferences dialog of that run, opened from the window at its first-start size: every
// caption, value and choice whole, none elided.
TEST_F(PersonsRun, ShowsEveryTextOfThePreferencesWhole)
{
    const double scale = std::atof(std::getenv(kRunScaleVariable));
    build();
    PluginUI& w = *window;
    w.show();
    ASSERT_TRUE(
        vftest::processEventsUntil(30000, [&] { return w.windowHandle() && w.windowHandle()->isExposed(); }));
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    ASSERT_EQ(w.width(), int(650 * scale)) << "the scale the screen offers";
    EXPECT_EQ(app->currentLanguage(), QString::fromLatin1(std::getenv(kRunLanguageVariable)));
    EXPECT_EQ(preferencesCut(w).join(QLatin1Char('\n')).toStdString(), "")
        << languageAndScale(app->currentLanguage(), scale);
}

struct RunCase {
    std::string name;
    const char* lang;     // the person's locale
    const char* language; // the program's language under it
    const char* scale;
    const char* size; // empty: the first-start size
};

// A failure names the case, not the record's bytes.
void PrintTo(const RunCase& c, std::ostream* out)
{
    *out << c.name;
}

// The eight languages, each under its person's locale, at every scale from 1.0 to 2.0, at the
// first-start size.
std::vector<RunCase> localeScaleCases()
{
    const struct {
        const char* lang;
        const char* language;
    } locales[] = {{"en_US.UTF-8", "en"}, {"de_DE.UTF-8", "de"}, {"fr_FR.UTF-8", "fr"},
                   {"es_ES.UTF-8", "es"}, {"ru_RU.UTF-8", "ru"}, {"it_IT.UTF-8", "it"},
                   {"pt_BR.UTF-8", "pt"}, {"ja_JP.UTF-8", "jp"}};
    std::vector<RunCase> cases;
    for (const auto& l : locales)
        for (const char* scale : {"1.0", "1.25", "1.5", "1.75", "2.0"}) {
            std::string name = std::string(l.language) + "_" + scale;
            name.replace(name.find('.'), 1, "");
            cases.push_back({name, l.lang, l.language, scale, ""});
        }
    return cases;
}

std::vector<RunCase> runCases()
{
    std::vector<RunCase> cases = localeScaleCases();
    // The right column keeps its width in a larger window: only its height grows.
    cases.push_back({"en_10_900x700", "en_US.UTF-8", "en", "1.0", "900x700"});
    cases.push_back({"en_125_900x700", "en_US.UTF-8", "en", "1.25", "900x700"});
    for (const char* scale : {"1.0", "1.25", "1.5", "1.75", "2.0"}) {
        std::string name = std::string("en_") + scale + "_1900x1190";
        name.replace(name.find('.'), 1, "");
        cases.push_back({name, "en_US.UTF-8", "en", scale, "1900x1190"});
    }
    return cases;
}

// The child case in a person's run of the case's language, scale and window size.
void personsRunPasses(const char* childCase, const RunCase& c)
{
    childCasePasses(childCase, {{kRunLangVariable, c.lang},
                                {kRunLanguageVariable, c.language},
                                {kRunScaleVariable, c.scale},
                                {kRunSizeVariable, c.size}});
}

class EveryTextOfTheRightColumnInAPersonsRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(EveryTextOfTheRightColumnInAPersonsRun, IsWhole)
{
    if (vftest::inSelfChild())
        GTEST_SKIP();
    personsRunPasses("PersonsRun.ShowsEveryTextOfTheRightColumnWhole", GetParam());
}

INSTANTIATE_TEST_SUITE_P(LanguagesScalesAndSizes, EveryTextOfTheRightColumnInAPersonsRun,
                         ::testing::ValuesIn(runCases()),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

class EveryTextOfThePreferencesInAPersonsRun : public ::testing::TestWithParam<RunCase> {};

TEST_P(EveryTextOfThePreferencesInAPersonsRun, IsWhole)
{
    if (vftest::inSelfChild())
        GTEST_SKIP();
    personsRunPasses("PersonsRun.ShowsEveryTextOfThePreferencesWhole", GetParam());
}

INSTANTIATE_TEST_SUITE_P(LanguagesAndScales, EveryTextOfThePreferencesInAPersonsRun,
                         ::testing::ValuesIn(localeScaleCases()),
                         [](const ::testing::TestParamInfo<RunCase>& info) { return info.param.name; });

// ---- the first start at a larger interface scale --------------------------------------------

// The first start at an interface scale, in a process of its own on the xcb platform with a screen
// of the given size. A window at a larger scale covers the middle of the screen, where the X
// server puts the pointer when it starts or resets (as it does when its last client leaves, a
// separate program's warp undone with it), and its scaled layout still moves the native child
// windows when the display reports the pointer in one of them.
constexpr const char* kStartScaleVariable = "VFTEST_START_SCALE";
constexpr const char* kStartScreenVariable = "VFTEST_START_SCREEN";
constexpr const char* kStartPointerVariable = "VFTEST_START_POINTER"; // "away" or "middle"

class FirstStartAtAScale : public XcbChild {
protected:
    void SetUp() override
    {
        if (!vftest::inSelfChild())
            GTEST_SKIP() << "runs as a child of FirstStartAtAnInterfaceScale";
        const char* scale = std::getenv(kStartScaleVariable);
        const char* screen = std::getenv(kStartScreenVariable);
        ASSERT_TRUE(scale && *scale && screen && *screen)
            << kStartScaleVariable << " and " << kStartScreenVariable << " name the child's scale and screen";
        startOn(screen, scale);
    }
};

// Handles every event the X server has sent so far: a window shown now is exposed after them, as
// the server sends its events and the toolkit handles them in order.
bool processDisplayEventsSoFar()
{
    QWidget marker(nullptr, Qt::ToolTip);
    marker.setGeometry(0, 0, 1, 1);
    marker.show();
    return vftest::processEventsUntil(
        30000, [&] { return marker.windowHandle() && marker.windowHandle()->isExposed(); });
}

// The status tip of the control under the global point, or of the nearest widget holding it that
// has one; empty when none has.
QString hintAt(const QPoint& global)
{
    for (const QWidget* w = QApplication::widgetAt(global); w; w = w->parentWidget())
        if (!w->statusTip().isEmpty())
            return w->statusTip();
    return QString();
}

QString plainText(const QString& html)
{
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText();
}

// With the pointer away from the window nothing asks for a hint, and the hints pane keeps the
// start text. With the pointer resting in the middle of the screen the pane shows the start text
// or the hint of the control under the pointer, never that of a control the pointer is not over.
TEST_F(FirstStartAtAScale, ShowsTheStartTextOrTheHintUnderThePointer)
{
    const char* where = std::getenv(kStartPointerVariable);
    ASSERT_TRUE(where && (qstrcmp(where, "away") == 0 || qstrcmp(where, "middle") == 0))
        << kStartPointerVariable;
    const bool away = qstrcmp(where, "away") == 0;
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const QPoint pointer = away ? screen.bottomRight() : screen.center();
    QCursor::setPos(pointer);
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return QCursor::pos() == pointer; }))
        << "the pointer stays at " << QCursor::pos().x() << "," << QCursor::pos().y();
    build();
    PluginUI& w = *window;
    w.show();
    ASSERT_TRUE(
        vftest::processEventsUntil(30000, [&] { return w.windowHandle() && w.windowHandle()->isExposed(); }));
    ASSERT_TRUE(vftest::processEventsUntilLaidOut(w)) << "the window's layout does not settle";
    ASSERT_TRUE(processDisplayEventsSoFar()) << "the display's events do not arrive";
    const double scale = std::atof(std::getenv(kStartScaleVariable));
    EXPECT_EQ(w.size(), QSize(650, 500) * scale) << "the first-start size at the scale";
    ASSERT_EQ(w.frameGeometry().contains(pointer), !away) << "the pointer's place against the window";
    ASSERT_TRUE(w.PLtextInfo->isVisible());
    const QString shown = w.PLtextInfo->toPlainText();
    const QString under = hintAt(pointer);
    const QWidget* control = QApplication::widgetAt(pointer);
    EXPECT_TRUE(shown.startsWith(QStringLiteral("Getting started")) || (!away && shown == plainText(under)))
        << "screen " << screen.width() << "x" << screen.height() << ", window at " << w.x() << "," << w.y()
        << " " << w.width() << "x" << w.height() << ", under the pointer "
        << (control ? qUtf8Printable(control->objectName()) : "nothing") << " with the hint\n"
        << plainText(under).toStdString() << "\nthe pane shows:\n"
        << shown.toStdString();
}

struct ScaleScreen {
    const char* name;
    const char* scale;
    const char* screen;
    const char* pointer;
};

class FirstStartAtAnInterfaceScale : public ::testing::TestWithParam<ScaleScreen> {};

// A window at 1.5 on a 1280 x 1024 screen and one at 2.0 on a 1920 x 1200 screen, each over the
// screen's middle, open with the start text while the pointer is away from them, and with the
// start text or the hint of what the pointer rests on in the screen's middle.
TEST_P(FirstStartAtAnInterfaceScale, ShowsTheStartTextOrTheHintUnderThePointer)
{
    if (vftest::inSelfChild())
        GTEST_SKIP();
    const ScaleScreen& c = GetParam();
    childCasePasses("FirstStartAtAScale.ShowsTheStartTextOrTheHintUnderThePointer",
                    {{kStartScaleVariable, c.scale},
                     {kStartScreenVariable, c.screen},
                     {kStartPointerVariable, c.pointer}});
}

INSTANTIATE_TEST_SUITE_P(
    Screens, FirstStartAtAnInterfaceScale,
    ::testing::Values(ScaleScreen{"Scale15PointerAway", "1.5", "1280x1024x24", "away"},
                      ScaleScreen{"Scale15PointerInTheMiddle", "1.5", "1280x1024x24", "middle"},
                      ScaleScreen{"Scale20PointerAway", "2.0", "1920x1200x24", "away"},
                      ScaleScreen{"Scale20PointerInTheMiddle", "2.0", "1920x1200x24", "middle"}),
    [](const ::testing::TestParamInfo<ScaleScreen>& info) { return std::string(info.param.name); });

TEST_F(WindowTexts, UnlockingAndRestylingFromThePreferences)
{
    build();
    // A tool's panel in the parameters' box, as an active tool leaves it.
    auto* panel = new QWidget;
    auto* rows = new QVBoxLayout(panel);
    auto* row = new QWidget(panel);
    row->setFixedSize(120, 77);
    rows->addWidget(row);
    window->boxToolParams->SetContent(panel, false);
    ASSERT_FALSE(window->boxToolParams->text().isEmpty());
    ASSERT_TRUE(window->btnTopbarMini->isHidden());

    vftest::answerNextModal([](QWidget* modal) {
        auto* options = qobject_cast<OptionsUI*>(modal);
        ASSERT_TRUE(options);
        options->chkLockTopPanel->setChecked(false);
        options->styleCombo->setCurrentIndex(options->styleCombo->findData(QStringLiteral("ModernStyle")));
        options->btnOk->click();
    });
    window->showOption();

    // Unlocked, the open bar shows the button that rolls it up.
    EXPECT_FALSE(window->btnTopbarMini->isHidden());
    EXPECT_TRUE(window->topRollup->isExpanded());
    auto* style = qobject_cast<Zenfa::Style::ZenfaStyle*>(QApplication::style());
    ASSERT_TRUE(style);
    EXPECT_EQ(style->objectName(), QStringLiteral("ModernStyle"));
    EXPECT_EQ(window->PLtextInfo->palette().color(QPalette::Base),
              style->customRoleColor(Zenfa::Style::HintBackground));
    EXPECT_TRUE(panel->property("IgnoreScale").toBool());
    EXPECT_EQ(panel->minimumHeight(), panel->sizeHint().height());
    EXPECT_EQ(panel->maximumHeight(), panel->sizeHint().height());
}

// ---- over a loaded host document --------------------------------------------------------------

// The window over a document runs in a slave forked from the test program, which must not hold
// the application object and the display connection that the cases above keep for the process:
// in a run of more cases each of these runs in a process of its own.
class LoadedTexts : public windowtest::WindowRun {
protected:
    std::shared_ptr<TestHost::HostDocument> picture(std::int16_t mode, int width, int height, bool alpha)
    {
        QImage image(width, height, QImage::Format_RGB32);
        image.fill(QColor(90, 140, 60));
        const std::string file = dir.file("photo.png");
        EXPECT_TRUE(image.save(QString::fromStdString(file)));
        TestHost::DocumentOptions o;
        o.imageMode = mode;
        o.imageFile = file;
        o.transparency = alpha;
        auto doc = vftest::makeDocument(o);
        EXPECT_TRUE(doc->error().empty()) << doc->error();
        return doc;
    }
};

struct LoadedCase {
    const char* name;
    std::int16_t mode;
    bool alpha;
    const char* title;
};

class LoadedTitle : public LoadedTexts, public ::testing::WithParamInterface<LoadedCase> {};

TEST_P(LoadedTitle, NamesTheHostsDocument)
{
    if (vftest::ranInFreshProcess())
        return;
    const LoadedCase& c = GetParam();
    const QString expected = kProductTitle + QString::fromUtf8(c.title);
    const Outcome out = loadedWindow(
        picture(c.mode, 200, 150, c.alpha), [expected](PluginUI& w, std::int16_t*) -> std::uint64_t {
            vftest::processEventsUntil(20000, [&] { return w.windowTitle() == expected; });
            std::uint64_t bits = 0;
            if (w.windowTitle() == expected)
                bits |= 1u << 20;
            else
                std::fprintf(stderr, "title: %s\n", qUtf8Printable(w.windowTitle()));
            // A change of language keeps the document's part.
            w.setLang(QStringLiteral("en"));
            if (w.windowTitle() == expected)
                bits |= 1u << 21;
            w.close();
            return bits;
        });
    EXPECT_TRUE(out.bits & (1u << 20)) << out.errors;
    EXPECT_TRUE(out.bits & (1u << 21)) << out.errors;
}

// A zero-interval timer looks at the window on every pass of the event loop, the passes that
// the load's hand-over lets through included: the first time it finds the window enabled over
// the document, the title already names the document and the processing tab is up.
TEST_F(LoadedTexts, TheWindowIsCompleteWhenItFirstShowsTheDocumentEnabled)
{
    if (vftest::ranInFreshProcess())
        return;
    const QString expected = kProductTitle + QStringLiteral(" - photo.png (RGB/8, 200x150)");
    const Outcome out =
        window(picture(3, 200, 150, false), [expected](PluginUI& w, std::int16_t*) -> std::uint64_t {
            std::uint64_t bits = 0;
            bool seen = false;
            QTimer look;
            look.setInterval(0);
            QObject::connect(&look, &QTimer::timeout, [&] {
                if (seen || !w.isEnabled() || !w.mainView->HasImage())
                    return;
                seen = true;
                if (w.windowTitle() == expected)
                    bits |= 1u << 20;
                else
                    std::fprintf(stderr, "title: %s\n", qUtf8Printable(w.windowTitle()));
                if (w.mainView->GetCurrentTab() == 0)
                    bits |= 1u << 21;
            });
            look.start();
            vftest::processEventsUntil(20000, [&] { return seen; });
            look.stop();
            w.close();
            return bits;
        });
    EXPECT_TRUE(out.bits & (1u << 20)) << out.errors;
    EXPECT_TRUE(out.bits & (1u << 21)) << out.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Documents, LoadedTitle,
    ::testing::Values(LoadedCase{"Rgb", 3, false, " - photo.png (RGB/8, 200x150)"},
                      LoadedCase{"GrayWithAlpha", 1, true, " - photo.png (Gray/8, 200x150)"}),
    [](const ::testing::TestParamInfo<LoadedCase>& info) { return std::string(info.param.name); });

enum : std::uint64_t {
    FilledDisplay = 1u << 20,    // the workspace shows the selection filled
    FillReachedViews = 1u << 21, // both viewports fill with the chosen colour and opacity
    HintsUnderView = 1u << 22,   // the pane under the view shows, the right one not
    AntsAgain = 1u << 23,        // a second OK with the ants chosen shows them again
    CancelKeptAnts = 1u << 24,   // a cancelled dialog left the ants
};

bool viewsFillWith(PluginUI& w, QRgb expected)
{
    int matching = 0;
    for (Zenfa::GPU::FastViewport* v : {w.mainView->GetMasterViewport(), w.mainView->GetSlaveViewport()})
        if (v && v->GetOverlayColor().rgba() == expected)
            ++matching;
    return matching == 2;
}

// The next preferences dialog gets its controls set by choose and is answered with button.
void answerPreferences(std::function<void(OptionsUI&)> choose, const char* button)
{
    windowtest::g_onNextBox = [choose] {
        if (auto* options = qobject_cast<OptionsUI*>(QApplication::activeModalWidget()))
            choose(*options);
    };
    windowtest::g_answers.push_back(QString::fromLatin1(button));
}

TEST_F(LoadedTexts, ThePreferencesActOnTheLoadedDocumentsView)
{
    if (vftest::ranInFreshProcess())
        return;
    const Outcome out = window(picture(3, 200, 150, false), [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        if (!windowtest::waitLoaded(w) || !vftest::processEventsUntilLaidOut(w))
            return 0;
        std::uint64_t bits = 0;

        answerPreferences(
            [](OptionsUI& o) {
                o.btnFilledRed->setChecked(true);
                o.strokeColor->setColor(QColor(0, 128, 255));
                o.sliderOpacity->setDoubleValue(0.5);
                o.hintsCombo->setCurrentIndex(o.hintsCombo->findData(QStringLiteral("left")));
            },
            "OK");
        w.showOption();
        if (w.workspace().SelectionDisplayMode() == 6)
            bits |= FilledDisplay;
        if (viewsFillWith(w, qRgba(0, 128, 255, 128)))
            bits |= FillReachedViews;
        if (w.PLtextInfo->isHidden() && !w.PLtextInfo_2->isHidden() && !w.line_12->isHidden())
            bits |= HintsUnderView;

        answerPreferences([](OptionsUI& o) { o.btnMarchAnts->setChecked(true); }, "OK");
        w.showOption();
        if (w.workspace().SelectionDisplayMode() == 8)
            bits |= AntsAgain;

        answerPreferences([](OptionsUI& o) { o.btnFilledRed->setChecked(true); }, "Cancel");
        w.showOption();
        if (w.workspace().SelectionDisplayMode() == 8)
            bits |= CancelKeptAnts;

        w.close();
        return bits;
    });
    for (std::uint64_t bit : {FilledDisplay, FillReachedViews, HintsUnderView, AntsAgain, CancelKeptAnts})
        EXPECT_TRUE(out.bits & bit) << "missing bit " << bit << "\n" << out.errors;
    EXPECT_EQ(windowtest::count(out.errors, "box: Preferences"), 3u) << out.errors;
}

} // namespace
