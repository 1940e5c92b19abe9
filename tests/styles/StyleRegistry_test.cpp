#include "styles/StyleRegistry.h"

#include "frame/ZenfaApplication.h"
#include "styles/InterfaceScaling.h"
#include "styles/ModernGray.h"
#include "styles/StyleIcons.h"
#include "support/AppEnvironment.h"
#include "support/QtPrint.h"

#include <QCommonStyle>
#include <QIcon>
#include <QPixmap>
#include <QPointer>
#include <QVariant>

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
