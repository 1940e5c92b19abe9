// The preferences dialog offscreen, in a private world: what it reads when it opens, what OK
// writes and installs, what Cancel, Escape and Default leave alone, the language list with and
// without a forced language, the fill colour through the colour dialog, and its picture.

#include "application/ZenfaApplication.h"
#include "frame/SettingsGroup.h"
#include "product/OptionsUI.h"
#include "styles/StyleRegistry.h"
#include "styles/ZenfaStyle.h"
#include "widgets/DefaultColorDialog.h"
#include "widgets/ZenfaParam.h"
#include "widgets/colorButton.h"

// The gallery helper names the program's style class without its namespace.
using Zenfa::Style::ZenfaStyle;

#include "support/AppEnvironment.h"
#include "support/ColorDialogRecorder.h"
#include "support/StyleGallery.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <ostream>

using namespace vftest;
using Zenfa::GUI::colorButton;

namespace {

const char* const kKeys[] = {"Style",       "UIScale",   "InitZoom",  "InitAnts",
                             "FillOpacity", "FillColor", "showHints", "Topbar/LockPanel"};

class OptionsTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        env.setUserSetting(QStringLiteral("LangNo"), QStringLiteral("en"));
        colorButton::colorDialogHook = ColorDialogRecorder::hook;
        ColorDialogRecorder::reset();
    }
    void TearDown() override
    {
        colorButton::colorDialogHook = Zenfa::GUI::runDefaultColorDialog;
        dialog.reset();
        app.reset();
    }

    // The application under the default style at the scale, then the dialog over the stored
    // settings.
    void open(double scale = 1.0)
    {
        if (!app) {
            app = std::make_unique<ZenfaApplication>();
            ASSERT_TRUE(useGalleryStyle(Zenfa::Style::createStyle(Zenfa::Style::defaultStyleName()), scale));
        }
        dialog = std::make_unique<OptionsUI>(nullptr);
    }
    void store(const char* key, const QVariant& value)
    {
        env.setUserSetting(QString::fromLatin1(key), value.toString());
    }
    QVariant setting(const char* key) { return app->settings(QString()).value(QString::fromLatin1(key)); }
    std::map<std::string, QString> allSettings()
    {
        std::map<std::string, QString> values;
        for (const char* key : kKeys)
            values[key] = setting(key).toString();
        return values;
    }
    // Runs the dialog modally and answers it with a key, as a person would.
    int runAndPress(Qt::Key key)
    {
        QPointer<OptionsUI> shown = dialog.get();
        QTimer::singleShot(0, [shown, key] {
            if (shown)
                QTest::keyClick(shown.data(), key);
        });
        // Nothing may wait on the dialog: a missed key closes it after a while.
        QTimer::singleShot(5000, [shown] {
            if (shown && shown->isVisible()) {
                ADD_FAILURE() << "the key did not close the dialog";
                shown->done(-1);
            }
        });
        return dialog->exec();
    }

    AppEnvironment env;
    std::unique_ptr<ZenfaApplication> app;
    std::unique_ptr<OptionsUI> dialog;
};

TEST_F(OptionsTest, TheFormIsTheDialogsOwn)
{
    open();
    EXPECT_EQ(dialog->objectName(), QStringLiteral("OptionsUIClass"));
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Preferences"));
    EXPECT_GE(dialog->minimumWidth(), 420);
    EXPECT_TRUE(dialog->btnOk->isDefault());
    EXPECT_TRUE(dialog->widgetRecent->isHidden());
    // The title bar's 27 pixels above the form's own margin.
    EXPECT_EQ(dialog->verticalLayout_2->contentsMargins().top(), 27);
    ASSERT_EQ(dialog->hintsCombo->count(), 3);
    const char* const hints[][2] = {
        {"Under Settings Panel", "right"}, {"Under Image Window", "left"}, {"Hide", "hide"}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(dialog->hintsCombo->itemText(i), QString::fromLatin1(hints[i][0]));
        EXPECT_EQ(dialog->hintsCombo->itemData(i).toString(), QString::fromLatin1(hints[i][1]));
    }
    EXPECT_EQ(dialog->btnMarchAnts->text(), QStringLiteral("\"Marching ants\""));
}

struct StoredCase {
    const char* name;
    const char* initZoom;
    const char* initAnts;
    const char* opacity;
    const char* colour;
    const char* hints;
    const char* locked;
    // What the controls show and OK writes back.
    bool zoom100;
    bool ants;
    double writtenOpacity;
    const char* writtenColour;
    int hintsIndex;
    const char* writtenHints;
    bool writtenLocked;
};

class StoredValues : public OptionsTest, public ::testing::WithParamInterface<StoredCase> {};

TEST_P(StoredValues, OpenShowsThemAndOkWritesEveryKeyWithoutReinstallingTheStyle)
{
    const StoredCase& c = GetParam();
    store("UIScale", "1.0");
    const std::pair<const char*, const char*> stored[] = {
        {"InitZoom", c.initZoom}, {"InitAnts", c.initAnts}, {"FillOpacity", c.opacity},
        {"FillColor", c.colour},  {"showHints", c.hints},   {"Topbar/LockPanel", c.locked}};
    for (const auto& [key, value] : stored)
        if (value)
            store(key, QString::fromLatin1(value));
    open();
    EXPECT_EQ(dialog->btnZoom100->isChecked(), c.zoom100);
    EXPECT_EQ(dialog->btnZoomFit->isChecked(), !c.zoom100);
    EXPECT_EQ(dialog->btnMarchAnts->isChecked(), c.ants);
    EXPECT_EQ(dialog->colorFrame->isEnabled(), !c.ants);
    EXPECT_EQ(dialog->hintsCombo->currentIndex(), c.hintsIndex);
    EXPECT_EQ(dialog->chkLockTopPanel->isChecked(), c.writtenLocked);

    const QStyle* before = QApplication::style();
    dialog->btnOk->click();
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
    EXPECT_EQ(QApplication::style(), before);
    EXPECT_EQ(setting("Style").toString(), QStringLiteral("ModernGray"));
    EXPECT_DOUBLE_EQ(setting("UIScale").toDouble(), 1.0);
    EXPECT_EQ(setting("InitZoom").toBool(), c.zoom100);
    EXPECT_EQ(setting("InitAnts").toBool(), c.ants);
    EXPECT_NEAR(setting("FillOpacity").toDouble(), c.writtenOpacity, 1e-9);
    EXPECT_EQ(setting("FillColor").toString(), QString::fromLatin1(c.writtenColour));
    EXPECT_EQ(setting("showHints").toString(), QString::fromLatin1(c.writtenHints));
    EXPECT_EQ(setting("Topbar/LockPanel").toBool(), c.writtenLocked);
}

INSTANTIATE_TEST_SUITE_P(
    Settings, StoredValues,
    ::testing::Values(StoredCase{"Defaults", nullptr, nullptr, nullptr, nullptr, nullptr, nullptr, false,
                                 true, 0.6, "#ff0000", 0, "right", true},
                      StoredCase{"Changed", "true", "false", "0.35", "#00ff80", "left", "false", true, false,
                                 0.35, "#00ff80", 1, "left", false},
                      StoredCase{"Hidden", nullptr, nullptr, "1", "#000000", "hide", nullptr, false, true,
                                 1.0, "#000000", 2, "hide", true},
                      // Stored values are outside input: what cannot be read gives the default, an opacity
                      // outside the control's range is brought into it.
                      StoredCase{"Unreadable", nullptr, nullptr, "nan", "not a colour", nullptr, nullptr,
                                 false, true, 0.6, "#ff0000", 0, "right", true},
                      StoredCase{"OpacityBelowTheRange", nullptr, nullptr, "0.05", nullptr, nullptr, nullptr,
                                 false, true, 0.2, "#ff0000", 0, "right", true},
                      // A place that no item has selects nothing, and OK writes an empty text.
                      StoredCase{"UnmatchedHints", nullptr, nullptr, nullptr, nullptr, "Left", nullptr, false,
                                 true, 0.6, "#ff0000", -1, "", true}),
    [](const ::testing::TestParamInfo<StoredCase>& info) { return std::string(info.param.name); });

TEST_F(OptionsTest, OnlyAChangedScaleReinstallsTheStyleWithIt)
{
    store("UIScale", "1.0");
    open();
    const int automatic = dialog->scaleCombo->findData(0.0);
    ASSERT_GE(automatic, 0);
    dialog->scaleCombo->setCurrentIndex(automatic);
    const QStyle* before = QApplication::style();
    QSignalSpy restyled(app.get(), &ZenfaApplication::styleChanged);
    dialog->btnOk->click();
    EXPECT_NE(QApplication::style(), before);
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("ModernGray"));
    EXPECT_EQ(restyled.count(), 1);
    EXPECT_DOUBLE_EQ(setting("UIScale").toDouble(), 0.0);
}

TEST_F(OptionsTest, AnotherThemeIsInstalledOnOk)
{
    open();
    const int index = dialog->styleCombo->findData(QStringLiteral("ModernStyle"));
    ASSERT_GE(index, 0);
    dialog->styleCombo->setCurrentIndex(index);
    dialog->btnOk->click();
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("ModernStyle"));
    EXPECT_EQ(setting("Style").toString(), QStringLiteral("ModernStyle"));
}

TEST_F(OptionsTest, DefaultResetsTheControlsAndCancelThenWritesNothing)
{
    const std::pair<const char*, const char*> stored[] = {
        {"Style", "ModernStyle"}, {"UIScale", "1.0"},           {"InitZoom", "true"},
        {"InitAnts", "false"},    {"FillOpacity", "0.3"},       {"FillColor", "#0000ff"},
        {"showHints", "hide"},    {"Topbar/LockPanel", "false"}};
    for (const auto& [key, value] : stored)
        store(key, QString::fromLatin1(value));
    open();
    const auto settingsBefore = allSettings();
    const QStyle* styleBefore = QApplication::style();
    const int language = dialog->langCombo->currentIndex();

    dialog->btnReset->click();
    EXPECT_EQ(dialog->styleCombo->currentData().toString(), QStringLiteral("ModernGray"));
    EXPECT_EQ(dialog->scaleCombo->currentIndex(), 0);
    EXPECT_DOUBLE_EQ(dialog->scaleCombo->currentData().toDouble(), 0.0);
    EXPECT_TRUE(dialog->btnZoomFit->isChecked());
    EXPECT_TRUE(dialog->btnMarchAnts->isChecked());
    EXPECT_NEAR(dialog->sliderOpacity->doubleValue(), 0.6, 1e-9);
    EXPECT_EQ(dialog->strokeColor->color(), QColor(255, 0, 0));
    EXPECT_FALSE(dialog->colorFrame->isEnabled());
    EXPECT_EQ(dialog->hintsCombo->currentData().toString(), QStringLiteral("right"));
    EXPECT_TRUE(dialog->chkLockTopPanel->isChecked());
    EXPECT_EQ(dialog->langCombo->currentIndex(), language);
    EXPECT_EQ(allSettings(), settingsBefore);

    dialog->btnCancel->click();
    EXPECT_EQ(dialog->result(), QDialog::Rejected);
    EXPECT_EQ(allSettings(), settingsBefore);
    EXPECT_EQ(QApplication::style(), styleBefore);
}

TEST_F(OptionsTest, ReturnPressesOkAndEscapeCancels)
{
    open();
    dialog->btnZoom100->setChecked(true);
    EXPECT_EQ(runAndPress(Qt::Key_Escape), QDialog::Rejected);
    EXPECT_FALSE(setting("InitZoom").isValid());

    dialog = std::make_unique<OptionsUI>(nullptr);
    dialog->btnZoom100->setChecked(true);
    EXPECT_EQ(runAndPress(Qt::Key_Return), QDialog::Accepted);
    EXPECT_TRUE(setting("InitZoom").toBool());
}

TEST_F(OptionsTest, ChoosingTheFillColourEnablesItsControlsAndOkWritesItsName)
{
    open();
    dialog->show();
    EXPECT_FALSE(dialog->colorFrame->isEnabled());
    QTest::mouseClick(dialog->btnFilledRed, Qt::LeftButton);
    EXPECT_TRUE(dialog->btnFilledRed->isChecked());
    EXPECT_TRUE(dialog->colorFrame->isEnabled());

    ColorDialogRecorder::answers() = true;
    ColorDialogRecorder::answer() = Zenfa::DataStorage::ColorExchange(QColor(18, 52, 86));
    QTest::mouseClick(dialog->strokeColor, Qt::LeftButton);
    ASSERT_EQ(ColorDialogRecorder::calls().size(), 1u);
    EXPECT_EQ(ColorDialogRecorder::calls()[0].color.toQColor(), QColor(255, 0, 0));
    dialog->sliderOpacity->setDoubleValue(0.8);
    dialog->btnOk->click();
    EXPECT_EQ(setting("FillColor").toString(), QStringLiteral("#123456"));
    EXPECT_NEAR(setting("FillOpacity").toDouble(), 0.8, 1e-9);
    EXPECT_FALSE(setting("InitAnts").toBool());

    // Back to the ants, the colour frame is disabled again.
    dialog = std::make_unique<OptionsUI>(nullptr);
    dialog->show();
    EXPECT_TRUE(dialog->colorFrame->isEnabled());
    // On the indicator: the button is as wide as the group, its text is not.
    QTest::mouseClick(dialog->btnMarchAnts, Qt::LeftButton, {},
                      QPoint(8, dialog->btnMarchAnts->height() / 2));
    EXPECT_FALSE(dialog->colorFrame->isEnabled());
}

TEST_F(OptionsTest, TheChosenLanguageIsHandedToTheApplicationOnOkOnly)
{
    open();
    EXPECT_TRUE(dialog->langCombo->isEnabled());
    EXPECT_EQ(dialog->langCombo->currentData().toString(), QStringLiteral("en"));
    EXPECT_EQ(dialog->langCombo->itemText(0), QStringLiteral("English"));
    const int german = dialog->langCombo->findData(QStringLiteral("de"));
    ASSERT_GE(german, 0);
    EXPECT_EQ(dialog->langCombo->itemText(german), QStringLiteral("Deutsch"));
    QSignalSpy changed(app.get(), &ZenfaApplication::languageChanged);

    dialog->langCombo->setCurrentIndex(german);
    dialog->btnCancel->click();
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(app->currentLanguage(), QStringLiteral("en"));

    dialog = std::make_unique<OptionsUI>(nullptr);
    dialog->langCombo->setCurrentIndex(dialog->langCombo->findData(QStringLiteral("de")));
    dialog->btnOk->click();
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed[0][0].toString(), QStringLiteral("de"));
    EXPECT_EQ(app->currentLanguage(), QStringLiteral("de"));
}

TEST_F(OptionsTest, AForcedLanguageDisablesTheListAndIsHandedAgain)
{
    env.setSystemSetting(QStringLiteral("ForceLang"), QStringLiteral("fr"));
    open();
    ASSERT_EQ(app->forcedLanguage(), QStringLiteral("fr"));
    EXPECT_FALSE(dialog->langCombo->isEnabled());
    ASSERT_EQ(dialog->langCombo->count(), 1);
    EXPECT_EQ(dialog->langCombo->currentData().toString(), QStringLiteral("fr"));
    EXPECT_EQ(dialog->langCombo->currentText(), QString::fromUtf8("Français"));
    dialog->btnOk->click();
    EXPECT_EQ(app->currentLanguage(), QStringLiteral("fr"));
    EXPECT_EQ(dialog->result(), QDialog::Accepted);
}

TEST_F(OptionsTest, TheDialogAsTheUserSeesIt)
{
    store("UIScale", "1.0");
    store("InitAnts", "false");
    store("FillColor", "#2080c0");
    store("FillOpacity", "0.5");
    open();
    const QImage grab = grabPage(*dialog);
    EXPECT_TRUE(matchesGolden(grab, goldenPath("product", "OptionsUI-ModernGray-1.png"), 2));
}

// The same dialog in the longer languages, and at twice the size: every label, button and box
// shows its whole text, the longest choice of the hints box with room beside its arrow.
struct Translated {
    const char* language;
    double scale;
};

// A failure names the case, not the record's bytes.
void PrintTo(const Translated& c, std::ostream* out)
{
    *out << c.language << " at " << c.scale;
}

class TranslatedDialog : public OptionsTest, public ::testing::WithParamInterface<Translated> {};

TEST_P(TranslatedDialog, AsTheUserSeesIt)
{
    const Translated& c = GetParam();
    store("LangNo", c.language);
    store("UIScale", QString::number(c.scale));
    store("InitAnts", "false");
    store("FillColor", "#2080c0");
    store("FillOpacity", "0.5");
    open(c.scale);
    ASSERT_EQ(app->currentLanguage(), QString::fromLatin1(c.language));
    // Japanese glyphs from the golden font's companion, in a dialog made after it.
    std::unique_ptr<GoldenCjkFont> cjk;
    if (qstrcmp(c.language, "jp") == 0) {
        cjk = std::make_unique<GoldenCjkFont>();
        ASSERT_TRUE(cjk->loaded());
        open(c.scale);
    }
    const QImage grab = grabPage(*dialog);
    const QString suffix =
        qstrcmp(c.language, "en") == 0 ? QString() : QLatin1Char('-') + QLatin1String(c.language);
    EXPECT_TRUE(matchesGolden(
        grab,
        goldenPath("product",
                   QStringLiteral("OptionsUI-ModernGray-%1%2.png").arg(scaleName(c.scale), suffix)),
        2));
}

INSTANTIATE_TEST_SUITE_P(Languages, TranslatedDialog,
                         ::testing::Values(Translated{"de", 1.0}, Translated{"ru", 1.0},
                                           Translated{"jp", 1.0}, Translated{"en", 2.0},
                                           Translated{"de", 2.0}, Translated{"fr", 2.0}),
                         [](const ::testing::TestParamInfo<Translated>& info) {
                             return std::string(info.param.language) + "_" +
                                    std::to_string(int(info.param.scale * 100));
                         });

} // namespace
