#include "styles/StyleRegistry.h"

#include "application/ZenfaApplication.h"
#include "styles/FakeDisabled.h"
#include "styles/InterfaceScaling.h"
#include "styles/ModernGray.h"
#include "styles/StyleIcons.h"
#include "styles/ZenfaOldStyle.h"
#include "support/AppEnvironment.h"
#include "support/QtPrint.h"

#include <QComboBox>
#include <QCommonStyle>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QSettings>
#include <QVariant>
#include <QWidget>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Style = Zenfa::Style;

namespace {

class StyleTest : public ::testing::Test {
protected:
    void SetUp() override { env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true")); }

    vftest::AppEnvironment env;
};

// Counts the application object's announcements of a style installation.
struct Announcements {
    explicit Announcements(ZenfaApplication& app)
    {
        QObject::connect(&app, &ZenfaApplication::styleChanged, [this] { ++styleChanged; });
        QObject::connect(&app, &ZenfaApplication::styleScaleChanged, [this](double s) {
            ++scaleChanged;
            lastScale = s;
        });
    }
    int styleChanged = 0;
    int scaleChanged = 0;
    double lastScale = 0.0;
};

} // namespace

TEST_F(StyleTest, DefaultStyleIsModernGrayOfTheModernKind)
{
    ZenfaApplication app;
    EXPECT_EQ(Style::defaultStyleName(), QStringLiteral("ModernGray"));

    struct Case {
        const char* name;
        const char* objectName;
        const char* className;
        const char* resourcePath;
        int kind;
    };
    const Case cases[] = {
        {"ModernGray", "ModernGray", "Zenfa::Style::ModernGray", ":/Styles/ModernGray/", 1},
        {"ModernStyle", "ModernStyle", "Zenfa::Style::ModernStyle", ":/Styles/ModernStyle/", 1},
        {"ZenfaStyle", "ZenfaStyle", "Zenfa::Style::ZenfaStyle", ":/Styles/ZenfaStyle/", 0},
        {"MidStyle", "MidStyle", "Zenfa::Style::MidStyle", ":/Styles/MidStyle/", 0},
        {"DarkStyle", "DarkStyle", "Zenfa::Style::DarkStyle", ":/Styles/DarkStyle/", 0},
        {"zenfaOldStyle", "ZenfaStyle", "Zenfa::Style::ZenfaStyle", ":/Styles/ZenfaStyle/", 0},
        {"ModernGray ", "ZenfaStyle", "Zenfa::Style::ZenfaStyle", ":/Styles/ZenfaStyle/", 0},
        // Names are case-sensitive; anything unknown is the base skinned style.
        {"modernGray", "ZenfaStyle", "Zenfa::Style::ZenfaStyle", ":/Styles/ZenfaStyle/", 0},
        {"", "ZenfaStyle", "Zenfa::Style::ZenfaStyle", ":/Styles/ZenfaStyle/", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::unique_ptr<QStyle> style(Style::createStyle(QLatin1String(c.name)));
        ASSERT_NE(style, nullptr);
        EXPECT_EQ(style->objectName(), QLatin1String(c.objectName));
        EXPECT_STREQ(style->metaObject()->className(), c.className);
        EXPECT_EQ(style->property("ResourcePath").toString(), QLatin1String(c.resourcePath));
        auto* base = qobject_cast<Style::BaseStyle*>(style.get());
        ASSERT_NE(base, nullptr);
        EXPECT_EQ(base->styleKind(), c.kind);
        auto* zenfa = qobject_cast<Style::ZenfaStyle*>(style.get());
        ASSERT_NE(zenfa, nullptr);
        EXPECT_EQ(zenfa->scaleFactor(), 1.0);
        EXPECT_EQ(zenfa->resourcePath(), QLatin1String(c.resourcePath));
    }
}

TEST_F(StyleTest, InstallingTheDefaultStyleTellsTheApplicationItsScale)
{
    ZenfaApplication app;
    Announcements seen(app);
    QPointer<QStyle> first = Style::createStyle(Style::defaultStyleName());
    Style::loadUIScale(first);
    ASSERT_EQ(QApplication::style(), first.data());
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("ModernGray"));
    // No "UIScale" stored: the automatic scale.
    EXPECT_EQ(Style::uiScale(), Style::autoScale());
    EXPECT_EQ(app.styleScale(), Style::uiScale());
    EXPECT_EQ(seen.styleChanged, 1);

    // The same scale again: a new style is announced, the scale is not.
    const int scaleAnnouncements = seen.scaleChanged;
    Style::applyStyle(Style::createStyle(QStringLiteral("ModernStyle")), Style::uiScale());
    EXPECT_TRUE(first.isNull()) << "the application deletes the style it replaces";
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("ModernStyle"));
    EXPECT_EQ(seen.styleChanged, 2);
    EXPECT_EQ(seen.scaleChanged, scaleAnnouncements);

    Style::applyStyle(Style::createStyle(QStringLiteral("ModernGray")), 0.75);
    EXPECT_EQ(Style::uiScale(), 0.75);
    EXPECT_EQ(app.styleScale(), 0.75);
    EXPECT_EQ(seen.lastScale, 0.75);
    EXPECT_EQ(seen.styleChanged, 3);
}

TEST_F(StyleTest, StoredScaleIsReadLimitedAndAutoWhenNotAboveZero)
{
    struct Case {
        const char* stored;
        double expected; // below 0: the automatic scale
    };
    const Case cases[] = {
        {"0.75", 0.75},
        {"0", -1},
        // Only a hand-edited store holds these; they must not shrink the interface to nothing.
        {"-2", -1},
        {"nan", -1},
        {"not a number", -1},
        // Above every screen's limit.
        {"50", -2},
        {"inf", -2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored);
        env.setUserSetting(QStringLiteral("UIScale"), QLatin1String(c.stored));
        ZenfaApplication app;
        Style::loadUIScale(Style::createStyle(Style::defaultStyleName()));
        const double expected = c.expected == -1   ? Style::autoScale()
                                : c.expected == -2 ? Style::maximumScale()
                                                   : c.expected;
        EXPECT_EQ(Style::uiScale(), expected);
        EXPECT_EQ(app.styleScale(), expected);
        EXPECT_GT(Style::uiScale(), 0.0);
    }
}

TEST_F(StyleTest, ForeignApplicationStyleHasScaleOne)
{
    ZenfaApplication app;
    auto* style = new Style::ModernGray;
    QApplication::setStyle(style);
    style->setScaleFactor(2.0);
    EXPECT_EQ(Style::uiScale(), 2.0);
    QApplication::setStyle(new QCommonStyle);
    EXPECT_EQ(Style::uiScale(), 1.0);
}

TEST(StyleScaleWithoutApplication, IsOne)
{
    EXPECT_EQ(Style::uiScale(), 1.0);
    EXPECT_EQ(Style::resolveResourcePath(QStringLiteral("skin/a.png")), QStringLiteral("skin/a.png"));
}

TEST(StyleScaleSteps, QuantiseToQuartersUpToTwoAndHalvesAbove)
{
    const std::pair<double, double> cases[] = {
        {1.0, 1.0},  {1.1, 1.0}, {1.125, 1.25}, {1.9, 2.0}, {2.0, 2.0},   {2.1, 2.0},
        {2.25, 2.5}, {2.3, 2.5}, {3.0, 3.0},    {0.0, 0.0}, {-1.1, -1.0}, {1e300, 1e300},
    };
    for (const auto& [in, out] : cases) {
        SCOPED_TRACE(in);
        EXPECT_DOUBLE_EQ(Style::quantiseScale(in), out);
    }
    EXPECT_TRUE(std::isnan(Style::quantiseScale(std::numeric_limits<double>::quiet_NaN())));
}

TEST_F(StyleTest, LimitsComeFromThePrimaryScreen)
{
    ZenfaApplication app;
    const double maximum = Style::maximumScale();
    EXPECT_GE(maximum, 1.0);
    EXPECT_LE(maximum, 3.0);
    EXPECT_EQ(Style::quantiseScale(maximum), maximum);
    const double automatic = Style::autoScale();
    EXPECT_GE(automatic, 1.0);
    EXPECT_LE(automatic, maximum);
    // Later calls reuse the first measurement.
    EXPECT_EQ(Style::autoScale(), automatic);
}

TEST_F(StyleTest, ResourceNamesResolveAgainstTheInstalledStyle)
{
    ZenfaApplication app;
    Style::loadUIScale(Style::createStyle(Style::defaultStyleName()));
    EXPECT_EQ(Style::resolveResourcePath(QStringLiteral("skin/progress_bar_bar.png")),
              QStringLiteral(":/Styles/ModernGray/skin/progress_bar_bar.png"));
    for (const char* absolute : {"/usr/share/a.png", ":/png/Resources/workbar.png", "$HOME/a.png", "\\a.png",
                                 "C:/a.png", "c:a.png"}) {
        SCOPED_TRACE(absolute);
        EXPECT_EQ(Style::resolveResourcePath(QLatin1String(absolute)), QLatin1String(absolute));
    }
}

TEST_F(StyleTest, ApplicationIconIsTakenAtTheWantedWidth)
{
    ZenfaApplication app;
    auto solid = [](int side, Qt::GlobalColor colour) {
        QPixmap p(side, side);
        p.fill(colour);
        return p;
    };
    QIcon icon;
    icon.addPixmap(solid(16, Qt::red));
    icon.addPixmap(solid(48, Qt::green));
    icon.addPixmap(solid(64, Qt::blue));
    QApplication::setWindowIcon(icon);

    struct Case {
        int width;
        Qt::GlobalColor from;
    };
    // Exact width; else the first wider image scaled down; else the first image scaled up.
    for (const Case& c : {Case{48, Qt::green}, Case{32, Qt::green}, Case{16, Qt::red}, Case{100, Qt::red}}) {
        SCOPED_TRACE(c.width);
        const QPixmap p = Style::appIconPixmap(c.width, false);
        EXPECT_EQ(p.width(), c.width);
        EXPECT_EQ(p.toImage().pixelColor(p.width() / 2, p.height() / 2), QColor(c.from));
    }
    EXPECT_TRUE(Style::appIconPixmap(0, false).isNull());
    EXPECT_TRUE(Style::appIconPixmap(-5, true).isNull());

    auto* style = new Style::ModernGray;
    QApplication::setStyle(style);
    style->setScaleFactor(1.5);
    EXPECT_EQ(Style::appIconPixmap(32, true).width(), 48);
    EXPECT_EQ(Style::appIconPixmap(32, false).width(), 32);

    QApplication::setWindowIcon(QIcon());
    EXPECT_TRUE(Style::appIconPixmap(32, true).isNull());
}

TEST_F(StyleTest, LegacyStyleIsCreatedByNameOnlyAndIsNeverOffered)
{
    ZenfaApplication app;
    std::unique_ptr<QStyle> style(Style::createStyle(QStringLiteral("ZenfaOldStyle")));
    ASSERT_NE(qobject_cast<Style::ZenfaOldStyle*>(style.get()), nullptr);
    EXPECT_EQ(style->objectName(), QStringLiteral("ZenfaOldStyle"));
    EXPECT_EQ(style->property("ResourcePath").toString(), QStringLiteral(":/OldStyle/"));
    EXPECT_EQ(qobject_cast<Style::BaseStyle*>(style.get()), nullptr);

    EXPECT_EQ(
        Style::availableStyleNames(),
        (QStringList{QStringLiteral("ZenfaStyle"), QStringLiteral("MidStyle"), QStringLiteral("DarkStyle"),
                     QStringLiteral("ModernStyle"), QStringLiteral("ModernGray")}));
    EXPECT_TRUE(Style::modernStylesOnly());

    // Installed, it has no scale of its own: the interface scale reads 1.
    Style::applyStyle(style.release(), 1.0);
    EXPECT_EQ(QApplication::style()->objectName(), QStringLiteral("ZenfaOldStyle"));
    EXPECT_EQ(Style::uiScale(), 1.0);
}

TEST(StyleQueriesWithoutApplication, AreSafe)
{
    EXPECT_FALSE(Style::isModernStyle());
    EXPECT_FALSE(Style::showOldStyle());
    EXPECT_EQ(int(Style::dialogWindowFlags()), 0x2001003);
    EXPECT_EQ(Style::dialogWindowFlags(), Qt::Dialog | Qt::WindowTitleHint | Qt::CustomizeWindowHint);
}

TEST_F(StyleTest, ModernStyleQueryFollowsTheInstalledStyle)
{
    ZenfaApplication app;
    struct Case {
        const char* name;
        bool modern;
    };
    for (const Case& c : {Case{"ModernStyle", true}, Case{"ModernGray", true}, Case{"ZenfaStyle", false},
                          Case{"MidStyle", false}, Case{"DarkStyle", false}, Case{"ZenfaOldStyle", false}}) {
        SCOPED_TRACE(c.name);
        QApplication::setStyle(Style::createStyle(QLatin1String(c.name)));
        EXPECT_EQ(Style::isModernStyle(), c.modern);
    }
    QApplication::setStyle(new QCommonStyle);
    EXPECT_FALSE(Style::isModernStyle());
}

TEST_F(StyleTest, ComboEditableFollowsTheFirstFlagOnly)
{
    ZenfaApplication app;
    QComboBox combo;
    for (const auto& [editable, second] :
         {std::pair{true, false}, {false, true}, {true, true}, {false, false}}) {
        Style::comboSetEditable(&combo, editable, second);
        EXPECT_EQ(combo.isEditable(), editable);
    }
    Style::comboSetEditable(nullptr, true, false);
}

namespace {

struct ChooserCase {
    const char* what;
    const char* showOld; // nullptr: not stored
    const char* style;   // nullptr: not stored
    QStringList texts;
    const char* selected;
};

QStringList itemTexts(const QComboBox& combo)
{
    QStringList texts;
    for (int i = 0; i < combo.count(); ++i)
        texts << combo.itemText(i);
    return texts;
}

void checkChooser(const ChooserCase& c, const QStringList& names)
{
    QComboBox combo;
    combo.addItem(QStringLiteral("left over"));
    Style::fillStyleCombo(&combo);
    EXPECT_EQ(itemTexts(combo), c.texts);
    EXPECT_EQ(combo.iconSize(), QSize(0, 0));
    QStringList data;
    for (int i = 0; i < combo.count(); ++i)
        data << combo.itemData(i).toString();
    EXPECT_EQ(data, names);
    EXPECT_EQ(combo.currentData().toString(), QLatin1String(c.selected));
}

// Writes the user's setting, or removes it when value is null.
void store(const QString& key, const char* value)
{
    QSettings settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("ZENFA"),
                       QStringLiteral("Vestiform"));
    if (value)
        settings.setValue(key, QLatin1String(value));
    else
        settings.remove(key);
}

const QStringList modernNames{QStringLiteral("ModernStyle"), QStringLiteral("ModernGray")};

} // namespace

TEST_F(StyleTest, ChooserOffersTheModernStylesAndSelectsTheStoredOne)
{
    const QStringList two{QStringLiteral("Light"), QStringLiteral("Dark")};
    const QStringList five{QStringLiteral("Light"), QStringLiteral("Gray"), QStringLiteral("Dark"),
                           QStringLiteral("Light"), QStringLiteral("Dark")};
    const ChooserCase cases[] = {
        {"classic style while classic styles are hidden", "false", "DarkStyle", two, "ModernGray"},
        {"modern light", nullptr, "ModernStyle", two, "ModernStyle"},
        {"nothing stored: the current style", nullptr, nullptr, two, "ModernStyle"},
        {"classic styles shown", "true", "DarkStyle", five, "DarkStyle"},
        {"classic styles shown, legacy style stored", "true", "ZenfaOldStyle", five, "ZenfaStyle"},
    };
    for (const ChooserCase& c : cases) {
        SCOPED_TRACE(c.what);
        store(QStringLiteral("Preferences/ShowOldStyle"), c.showOld);
        store(QStringLiteral("Style"), c.style);
        ZenfaApplication app;
        QApplication::setStyle(Style::createStyle(QStringLiteral("ModernStyle")));
        checkChooser(c, c.texts.size() == 5 ? Style::availableStyleNames() : modernNames);
    }
    Style::fillStyleCombo(nullptr);
}

TEST_F(StyleTest, ChooserNamesTheStylesInTheUsersLanguage)
{
    env.setUserSetting(QStringLiteral("Preferences/ShowOldStyle"), QStringLiteral("true"));
    env.setUserSetting(QStringLiteral("Style"), QStringLiteral("MidStyle"));
    ZenfaApplication app;
    app.switchLanguage(QStringLiteral("de"));
    checkChooser({"German", "true", "MidStyle",
                  QStringList{QStringLiteral("Hell"), QStringLiteral("Grau"), QStringLiteral("Dunkel"),
                              QStringLiteral("Hell"), QStringLiteral("Dunkel")},
                  "MidStyle"},
                 Style::availableStyleNames());
}

TEST_F(StyleTest, HostileSettingsSelectWhatTheRulesGive)
{
    const QString longModern = QStringLiteral("Modern") + QString(10 * 1024, QLatin1Char('x'));
    const QString longOther = QString(10 * 1024, QLatin1Char('y'));
    const QStringList two{QStringLiteral("Light"), QStringLiteral("Dark")};
    const QStringList five{QStringLiteral("Light"), QStringLiteral("Gray"), QStringLiteral("Dark"),
                           QStringLiteral("Light"), QStringLiteral("Dark")};
    struct Case {
        const char* what;
        const char* showOld;
        QString style;
        QStringList texts;
        const char* selected;
    };
    const Case cases[] = {
        {"empty style", nullptr, QString(), two, "ModernGray"},
        {"empty style, classic shown", "1", QString(), five, "ZenfaStyle"},
        {"lower case", nullptr, QStringLiteral("moderngray"), two, "ModernGray"},
        {"lower case, classic shown", "1", QStringLiteral("darkstyle"), five, "ZenfaStyle"},
        // Begins with "Modern", so it is kept, and matches nothing: the first item.
        {"10 KB beginning with Modern", nullptr, longModern, two, "ModernStyle"},
        {"10 KB of anything else", nullptr, longOther, two, "ModernGray"},
        {"10 KB, classic shown", "1", longOther, five, "ZenfaStyle"},
        {"legacy style while classic styles are hidden", nullptr, QStringLiteral("ZenfaOldStyle"), two,
         "ModernGray"},
        // The toolkit reads any text but "", "0" and "false" as true.
        {"show old styles: maybe", "maybe", QStringLiteral("MidStyle"), five, "MidStyle"},
        {"show old styles: 1", "1", QStringLiteral("MidStyle"), five, "MidStyle"},
        {"show old styles: 0", "0", QStringLiteral("MidStyle"), two, "ModernGray"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store(QStringLiteral("Preferences/ShowOldStyle"), c.showOld);
        env.setUserSetting(QStringLiteral("Style"), c.style);
        ZenfaApplication app;
        checkChooser({c.what, c.showOld, "", c.texts, c.selected},
                     c.texts.size() == 5 ? Style::availableStyleNames() : modernNames);
    }
}

TEST_F(StyleTest, InstallingAStyleRemovesEveryFakeDisabledMarkAndItsPalettes)
{
    ZenfaApplication app;
    QWidget window;
    auto* panel = new QWidget(&window);
    auto* disabled = new QWidget(panel);
    disabled->setEnabled(false);
    auto* handPainted = new QWidget(panel);
    QPalette byHand;
    byHand.setColor(QPalette::Window, QColor(7, 7, 7));
    handPainted->setPalette(byHand);
    auto* alsoMarked = new QWidget(&window);

    Style::setFakeDisabled(panel, 1, true);
    Style::setFakeDisabled(alsoMarked, 1, false);
    ASSERT_TRUE(disabled->property("FakePalette").isValid());

    Style::applyStyle(Style::createStyle(QStringLiteral("ModernStyle")), 1.0);
    for (QWidget* w : QApplication::allWidgets()) {
        EXPECT_FALSE(w->property("FakeDisabled").isValid());
        EXPECT_FALSE(w->property("FakePalette").isValid());
    }
    EXPECT_FALSE(disabled->testAttribute(Qt::WA_SetPalette)) << "the old style's palette is gone";
    EXPECT_EQ(handPainted->palette().color(QPalette::Window), QColor(7, 7, 7));
}
