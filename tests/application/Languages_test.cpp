#include "application/Languages.h"

#include "application/ZenfaApplication.h"
#include "frame/MeasureUnits.h"
#include "frame/NativeApplication.h"
#include "support/AppEnvironment.h"
#include "support/QtPrint.h"
#include "support/SelfProcess.h"

#include <QComboBox>
#include <QSettings>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

namespace {

// ---------------------------------------------------------------------------------------------
// The rules without an application object.

TEST(LanguageRules, RequestsResolveToCodes)
{
    const QString list = Zenfa::defaultAvailableLanguages();
    struct Case {
        const char* requested;
        const char* forced;
        const char* available;
        const char* code;
    };
    const std::vector<Case> cases = {
        {"de", "", nullptr, "de"},
        {"DE", "", nullptr, "de"},
        // Older versions stored a number.
        {"1", "", nullptr, "de"},
        {"3", "", nullptr, "es"},
        {"4", "", nullptr, "ru"},
        {"7", "", nullptr, "jp"},
        {"0", "", nullptr, "en"},
        {"8", "", nullptr, "en"},
        {"9", "", nullptr, "en"},
        {"12", "", nullptr, "en"},
        {"sp", "", nullptr, "es"},
        {"SP", "", nullptr, "es"},
        // No product translation for simplified Chinese: not offered by default.
        {"cn", "", nullptr, "en"},
        {"cn", "", "en cn", "cn"},
        {"xx", "", nullptr, "en"},
        {"ja", "", nullptr, "en"},
        // The list is searched as plain text.
        {"n", "", nullptr, "n"},
        {"n d", "", nullptr, "n d"},
        // A forced language wins over every request.
        {"fr", "de", "de", "de"},
        {"3", "de", "de", "de"},
    };
    for (const Case& c : cases) {
        const QString available = c.available ? QString::fromLatin1(c.available) : list;
        EXPECT_EQ(Zenfa::resolveLanguageCode(QString::fromLatin1(c.requested), QString::fromLatin1(c.forced),
                                             available),
                  QString::fromLatin1(c.code))
            << c.requested << " forced " << c.forced;
    }
}

TEST(LanguageRules, TranslationFileNames)
{
    // The toolkit's files carry its own locale names where the program's codes differ.
    const std::pair<const char*, QStringList> toolkit[] = {
        {"de", {QStringLiteral("qt_de.qm")}},
        {"jp", {QStringLiteral("qt_jp.qm"), QStringLiteral("qt_ja.qm")}},
        {"pt", {QStringLiteral("qt_pt.qm"), QStringLiteral("qt_pt_BR.qm"), QStringLiteral("qt_pt_PT.qm")}},
        {"cn", {QStringLiteral("qt_cn.qm"), QStringLiteral("qt_zh_CN.qm")}},
        {"n", {QStringLiteral("qt_n.qm")}},
    };
    for (const auto& [code, files] : toolkit)
        EXPECT_EQ(Zenfa::toolkitTranslationFiles(QString::fromLatin1(code)), files) << code;
    EXPECT_EQ(Zenfa::libraryTranslationPath(QStringLiteral("cn")),
              QStringLiteral(":/translate/Translations/zenfalib_cn.qm"));
    EXPECT_EQ(Zenfa::productTranslationPath(QStringLiteral("Vestiform"), QStringLiteral("fr")),
              QStringLiteral(":/translate/Translations/vestiform_fr.qm"));
    EXPECT_EQ(Zenfa::productTranslationPath(QStringLiteral("Big Product"), QStringLiteral("fr")),
              QStringLiteral(":/translate/Translations/big_product_fr.qm"));
}

void setLanguageEnvironment(const char* language, const char* messages, const char* lang)
{
    const std::pair<const char*, const char*> vars[] = {
        {"LANGUAGE", language}, {"LC_MESSAGES", messages}, {"LANG", lang}};
    for (const auto& [name, value] : vars) {
        if (value)
            ::setenv(name, value, 1);
        else
            ::unsetenv(name);
    }
}

TEST(SystemLanguage, FirstOfLanguageMessagesAndLang)
{
    vftest::AppEnvironment env;
    struct Case {
        const char* language;
        const char* messages;
        const char* lang;
        const char* code;
    };
    // In order: a form other than xx, xx_YY (each with an optional codeset or modifier) repeats
    // the last code found.
    const std::vector<Case> cases = {
        {nullptr, nullptr, "de_DE.UTF-8", "de"},
        {nullptr, "fr_FR", "de_DE.UTF-8", "fr"},
        {"it_IT:de_DE", "fr_FR", "de_DE.UTF-8", "it"},
        {"", "", "pt_BR.UTF-8", "pt"},
        {"ru_RU.UTF-8@euro", nullptr, nullptr, "ru"},
        {"de", nullptr, "fr_FR", "de"},
        {"ru", nullptr, nullptr, "ru"},
        {"es:de_DE", nullptr, nullptr, "es"},
        {nullptr, nullptr, "it.UTF-8", "it"},
        {nullptr, "pt@euro", nullptr, "pt"},
        // The system's codes that are not the program's.
        {nullptr, nullptr, "ja_JP.UTF-8", "jp"},
        {"ja", nullptr, "de_DE", "jp"},
        {nullptr, nullptr, "zh_CN.UTF-8", "cn"},
        {"zh", nullptr, nullptr, "cn"},
        {nullptr, nullptr, "zh_TW.UTF-8", "zh"},
        {nullptr, nullptr, "en_US", "en"},
        {nullptr, nullptr, "ru_RU", "ru"},
        {"de-DE", nullptr, nullptr, "ru"},
        {nullptr, nullptr, "zh-Hans", "ru"},
        {nullptr, nullptr, "C", "ru"},
        {nullptr, nullptr, "C.UTF-8", "ru"},
        {nullptr, nullptr, "deu", "ru"},
        {nullptr, nullptr, "d", "ru"},
        {nullptr, nullptr, "DE_de", "ru"},
        {nullptr, nullptr, "De", "ru"},
        {nullptr, nullptr, nullptr, "ru"},
        {":es_ES", nullptr, "fr_FR", "ru"},
        {nullptr, nullptr, "es_ES", "es"},
    };
    for (const Case& c : cases) {
        setLanguageEnvironment(c.language, c.messages, c.lang);
        EXPECT_EQ(Zenfa::systemLanguageCode(), QString::fromLatin1(c.code))
            << (c.language ? c.language : "-") << " " << (c.messages ? c.messages : "-") << " "
            << (c.lang ? c.lang : "-");
    }
}

TEST(SystemLanguage, OtherFormsGiveEnglishBeforeAnyMatch)
{
    // A fresh process: nothing has matched yet.
    if (vftest::ranInFreshProcess())
        return;
    vftest::AppEnvironment env;
    for (const char* entry : {"deu", "de-DE", "zh-Hans", "C.UTF-8", "en_US"}) {
        setLanguageEnvironment(nullptr, nullptr, entry);
        EXPECT_EQ(Zenfa::systemLanguageCode(), QStringLiteral("en")) << entry;
    }
}

// ---------------------------------------------------------------------------------------------
// The first choice when the object is built: one process per row, as the system language a row
// finds depends on what an earlier one matched.

struct LoadLine {
    bool loaded;
    std::string name; // as logged, quoted
};

struct StartCase {
    const char* label;
    const char* langNo;    // null: not stored
    const char* forceLang; // null: not set
    const char* lang;      // LANG; null: unset
    const char* code;
    std::vector<LoadLine> lines;
    const char* language = nullptr; // LANGUAGE; null: unset
};

void PrintTo(const StartCase& c, std::ostream* os)
{
    *os << c.label;
}

std::vector<LoadLine> allLoaded(const std::string& code)
{
    return {{true, "\"qt_" + code + ".qm\""},
            {true, "\":/translate/Translations/zenfalib_" + code + ".qm\""},
            {true, "\":/translate/Translations/vestiform_" + code + ".qm\""}};
}

const std::vector<StartCase>& startCases()
{
    static const std::vector<StartCase> cases = {
        {"SystemGerman", nullptr, nullptr, "de_DE.UTF-8", "de", allLoaded("de")},
        {"SystemWithoutRegion", nullptr, nullptr, "de", "de", allLoaded("de")},
        // The system's Japanese is the program's "jp", whose toolkit file is the toolkit's "ja".
        {"SystemJapanese",
         nullptr,
         nullptr,
         "ja_JP.UTF-8",
         "jp",
         {{true, "\"qt_ja.qm\""},
          {true, "\":/translate/Translations/zenfalib_jp.qm\""},
          {true, "\":/translate/Translations/vestiform_jp.qm\""}}},
        {"LanguageListAlone", nullptr, nullptr, nullptr, "ru", allLoaded("ru"), "ru"},
        {"LanguageListFirst",
         nullptr,
         nullptr,
         "de_DE.UTF-8",
         "pt",
         {{true, "\"qt_pt_BR.qm\""},
          {true, "\":/translate/Translations/zenfalib_pt.qm\""},
          {true, "\":/translate/Translations/vestiform_pt.qm\""}},
         "pt:de"},
        {"SystemUnknown", nullptr, nullptr, "ko_KR.UTF-8", "en", allLoaded("en")},
        {"NoLanguageAtAll", nullptr, nullptr, nullptr, "en", allLoaded("en")},
        {"StoredFrench", "fr", nullptr, "de_DE.UTF-8", "fr", allLoaded("fr")},
        {"StoredUpperCase", "RU", nullptr, nullptr, "ru", allLoaded("ru")},
        {"StoredNumberThree", "3", nullptr, nullptr, "es", allLoaded("es")},
        {"StoredNumberZero", "0", nullptr, nullptr, "en", allLoaded("en")},
        {"StoredNumberNine", "9", nullptr, "de_DE", "en", allLoaded("en")},
        {"StoredSP", "SP", nullptr, nullptr, "es", allLoaded("es")},
        {"StoredChinese", "cn", nullptr, nullptr, "en", allLoaded("en")},
        {"ForcedGerman", "fr", "DE", "it_IT", "de", allLoaded("de")},
        {"ForcedChinese",
         "fr",
         "cn",
         nullptr,
         "cn",
         {{true, "\"qt_zh_CN.qm\""},
          {true, "\":/translate/Translations/zenfalib_cn.qm\""},
          {false, "\":/translate/Translations/vestiform_cn.qm\""}}},
        // The toolkit's files for Japanese and Portuguese carry its own locale names.
        {"StoredJapanese",
         "jp",
         nullptr,
         nullptr,
         "jp",
         {{true, "\"qt_ja.qm\""},
          {true, "\":/translate/Translations/zenfalib_jp.qm\""},
          {true, "\":/translate/Translations/vestiform_jp.qm\""}}},
        {"StoredPortuguese",
         "pt",
         nullptr,
         nullptr,
         "pt",
         {{true, "\"qt_pt_BR.qm\""},
          {true, "\":/translate/Translations/zenfalib_pt.qm\""},
          {true, "\":/translate/Translations/vestiform_pt.qm\""}}},
        {"SubstringOfTheList",
         "n",
         nullptr,
         nullptr,
         "n",
         {{false, "\"qt_n.qm\""},
          {false, "\":/translate/Translations/zenfalib_n.qm\""},
          {false, "\":/translate/Translations/vestiform_n.qm\""}}},
    };
    return cases;
}

class StartLanguage : public ::testing::TestWithParam<StartCase> {};

TEST_P(StartLanguage, ChosenLoadedLoggedAndStored)
{
    const StartCase& c = GetParam();
    if (vftest::ranInFreshProcess())
        return;
    vftest::AppEnvironment env;
    env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
    if (c.langNo)
        env.setUserSetting(QStringLiteral("LangNo"), QString::fromLatin1(c.langNo));
    if (c.forceLang)
        env.setSystemSetting(QStringLiteral("ForceLang"), QString::fromLatin1(c.forceLang));
    if (c.lang)
        ::setenv("LANG", c.lang, 1);
    if (c.language)
        ::setenv("LANGUAGE", c.language, 1);

    {
        ZenfaApplication app;
        EXPECT_EQ(app.currentLanguage(), QString::fromLatin1(c.code));
        EXPECT_EQ(app.settings(QString()).value(QStringLiteral("LangNo")).toString(),
                  QString::fromLatin1(c.code));
        if (c.forceLang) {
            EXPECT_EQ(app.availableLanguages(), QString::fromLatin1(c.forceLang).toLower());
        }
    }

    const QString log = env.mainLog();
    for (const LoadLine& line : c.lines) {
        const QString expected =
            (line.loaded ? QStringLiteral("[dbg] [lib.kernel] Loaded translation: ")
                         : QStringLiteral("[wrn] [lib.kernel] Error loading translation: ")) +
            QString::fromStdString(line.name);
        EXPECT_FALSE(vftest::lineContaining(log, expected).isEmpty()) << expected.toStdString() << "\n"
                                                                      << log.toStdString();
    }
    EXPECT_EQ(log.count(QStringLiteral("translation: ")), 3);
}

INSTANTIATE_TEST_SUITE_P(Table, StartLanguage, ::testing::ValuesIn(startCases()),
                         [](const ::testing::TestParamInfo<StartCase>& info) { return info.param.label; });

// ---------------------------------------------------------------------------------------------
// Switching while the object lives.

class LanguageSwitch : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        env.setUserSetting(QStringLiteral("LangNo"), QStringLiteral("en"));
    }
    vftest::AppEnvironment env;
};

TEST_F(LanguageSwitch, TranslatesEveryContextAndTheToolkit)
{
    ZenfaApplication app;
    EXPECT_EQ(macMenuCancel(), QStringLiteral("Cancel"));
    QStringList changes;
    QObject::connect(&app, &ZenfaApplication::languageChanged, [&](const QString& code) { changes << code; });

    app.switchLanguage(QStringLiteral("de"));
    EXPECT_EQ(changes, QStringList{QStringLiteral("de")});
    EXPECT_EQ(macMenuCancel(), QStringLiteral("Abbrechen"));
    EXPECT_EQ(macMenuHomePage(), QStringLiteral("Startseite von ZENFA Vestiform..."));
    EXPECT_EQ(Zenfa::unitName(1), QStringLiteral("Zoll"));
    EXPECT_EQ(
        QCoreApplication::translate("PluginErrorMessage",
                                    "Please drag this file into the Plugins folder of Photoshop or "
                                    "Photoshop Elements."),
        QStringLiteral("Bitte ziehen Sie diese Datei in den Ordner Plugins von Photoshop oder Photoshop "
                       "Elements."));
    // The toolkit's own texts come from the system's toolkit translations.
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Abbrechen"));

    // Switching to the current language does nothing.
    app.switchLanguage(QStringLiteral("de"));
    EXPECT_EQ(changes.size(), 1);

    app.switchLanguage(QStringLiteral("jp"));
    EXPECT_EQ(macMenuCancel(), QStringLiteral("キャンセル"));
    EXPECT_EQ(Zenfa::unitShortName(QStringLiteral("in")), QStringLiteral("in"));
    app.switchLanguage(QStringLiteral("ru"));
    EXPECT_EQ(Zenfa::unitShortName(QStringLiteral("cm")), QStringLiteral("см"));
    // A language without files leaves every text untranslated.
    app.switchLanguage(QStringLiteral("n"));
    EXPECT_EQ(macMenuCancel(), QStringLiteral("Cancel"));
    EXPECT_EQ(changes, (QStringList{QStringLiteral("de"), QStringLiteral("jp"), QStringLiteral("ru"),
                                    QStringLiteral("n")}));
    EXPECT_EQ(app.settings(QString()).value(QStringLiteral("LangNo")).toString(), QStringLiteral("n"));
}

TEST_F(LanguageSwitch, EveryShippedLanguageTranslatesMenusPanelTitlesAndTheToolkit)
{
    ZenfaApplication app;
    for (const char* code : {"en", "de", "fr", "es", "ru", "it", "pt", "jp"}) {
        app.switchLanguage(QString::fromLatin1(code));
        // The adjustment panels' titles are looked up by the table's keys, which are no names.
        for (const char* key :
             {"ColorBalance", "PhotoFilter", "GradientMapSolid", "GradientMapNoise", "SelectiveColor"})
            EXPECT_NE(QCoreApplication::translate("Adjustments", key), QString::fromLatin1(key)) << code;
        if (!std::strcmp(code, "en"))
            continue;
        EXPECT_NE(QCoreApplication::translate("PresetsDialog", "Delete all before import"),
                  QStringLiteral("Delete all before import"))
            << code;
        EXPECT_EQ(app.currentLanguage(), QString::fromLatin1(code));
        EXPECT_NE(macMenuPreferences(), QStringLiteral("Preferences...")) << code;
        EXPECT_NE(QCoreApplication::translate("PluginErrorMessage",
                                              "Please drag this file into the Plugins folder of Photoshop or "
                                              "Photoshop Elements."),
                  QStringLiteral("Please drag this file into the Plugins folder of Photoshop or Photoshop "
                                 "Elements."))
            << code;
        // The toolkit's own dialogs in the language too.
        for (const char* text : {"Look in:", "File &name:", "Detail View"})
            EXPECT_NE(QCoreApplication::translate("QFileDialog", text), QString::fromLatin1(text))
                << code << " " << text;
    }
}

QStringList boxTexts(const QComboBox& box)
{
    QStringList texts;
    for (int i = 0; i < box.count(); ++i)
        texts << box.itemText(i) + QLatin1Char('=') + box.itemData(i).toString();
    return texts;
}

TEST_F(LanguageSwitch, LanguageBoxListsTheChoosableLanguagesInTableOrder)
{
    ZenfaApplication app;
    app.switchLanguage(QStringLiteral("es"));
    QComboBox box;
    box.addItem(QStringLiteral("stale"));
    app.fillLanguageBox(&box);
    EXPECT_EQ(boxTexts(box), (QStringList{QStringLiteral("English=en"), QStringLiteral("Deutsch=de"),
                                          QStringLiteral("Français=fr"), QStringLiteral("Español=es"),
                                          QStringLiteral("Italiano=it"), QStringLiteral("Português=pt"),
                                          QStringLiteral("日本語=jp"), QStringLiteral("Русский=ru")}));
    EXPECT_EQ(box.currentIndex(), 3);
    EXPECT_EQ(box.iconSize(), QSize(0, 0));

    // A current language that no item carries selects none.
    app.switchLanguage(QStringLiteral("n"));
    app.fillLanguageBox(&box);
    EXPECT_EQ(box.count(), 8);
    EXPECT_EQ(box.currentIndex(), -1);
}

TEST(LanguageForced, EverySwitchLoadsTheForcedLanguage)
{
    vftest::AppEnvironment env;
    env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
    env.setSystemSetting(QStringLiteral("ForceLang"), QStringLiteral("de"));
    ZenfaApplication app;
    EXPECT_EQ(app.forcedLanguage(), QStringLiteral("de"));
    EXPECT_EQ(app.currentLanguage(), QStringLiteral("de"));
    app.switchLanguage(QStringLiteral("fr"));
    EXPECT_EQ(app.currentLanguage(), QStringLiteral("de"));
    EXPECT_EQ(macMenuCancel(), QStringLiteral("Abbrechen"));

    QComboBox box;
    app.fillLanguageBox(&box);
    EXPECT_EQ(boxTexts(box), QStringList{QStringLiteral("Deutsch=de")});
    EXPECT_EQ(box.currentIndex(), 0);
}

} // namespace
