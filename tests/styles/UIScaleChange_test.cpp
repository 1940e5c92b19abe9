// A change of the interface scale while a window is open, on a real X screen: the offscreen
// platform's 800 x 600 desktop caps every scale at 1.0, the 1280 x 1024 screen of `make test`'s
// Xvfb allows 1.5.

#include "styles/InterfaceScaling.h"

#include "application/ZenfaApplication.h"
#include "styles/ModernGray.h"
#include "styles/StyleRegistry.h"
#include "support/AppEnvironment.h"
#include "support/EventWait.h"
#include "support/GLDisplay.h"
#include "support/QtPrint.h"

#include <QPixmapCache>
#include <QPushButton>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QVBoxLayout>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <memory>

namespace Style = Zenfa::Style;

namespace {

// A window whose own sizes, margins and spacing the scaling must take from their unscaled values.
struct ScaledWindow {
    // The window is declared first because the initialisers of the layout and the button take its
    // address. Both become children of the window, which deletes them, so the two raw pointers
    // must not be used after the struct is gone.
    QWidget window;
    QVBoxLayout* layout = new QVBoxLayout(&window);
    QPushButton* button = new QPushButton(QStringLiteral("Scale"), &window);

    ScaledWindow()
    {
        window.setMinimumSize(100, 20);
        layout->setContentsMargins(4, 5, 6, 7);
        layout->setSpacing(6);
        button->setMinimumSize(30, 10);
        layout->addWidget(button);
    }
};

} // namespace

TEST(UIScaleChange, ScalesOpenWindowsInPlaceWithoutCompounding)
{
    vftest::AppEnvironment env;
    // The setting is written and the display chosen before ZenfaApplication is constructed, since
    // Qt picks its platform plugin in the application's constructor and cannot change it later.
    env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
    ASSERT_TRUE(vftest::useXDisplay()) << vftest::noDisplayMessage();
    ZenfaApplication app;
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    ASSERT_GE(Style::maximumScale(), 1.5)
        << "needs a desktop of at least 1280 x 750 (make test's Xvfb screen)";

    // QApplication takes ownership of the style. The raw pointer is kept only to check that each
    // change of scale leaves this same object installed.
    auto* style = new Style::ModernGray;
    QApplication::setStyle(style);
    ASSERT_EQ(Style::uiScale(), 1.0);

    ScaledWindow scaled;
    QWidget& window = scaled.window;
    QVBoxLayout* layout = scaled.layout;
    QPushButton* button = scaled.button;
    window.show();
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return window.isVisible(); }));

    // Both spies start after the style is installed and the window shown, so their counts cover
    // nothing but the setUIScale calls below.
    QSignalSpy scaleChanged(&app, &ZenfaApplication::styleScaleChanged);
    QSignalSpy styleChanged(&app, &ZenfaApplication::styleChanged);

    struct Expected {
        double scale;
        QSize window, button;
        QMargins margins;
        int spacing, fontPixels;
    };
    // Fractions are dropped: at 1.5 the top margin 5 becomes 7.5 and is expected as 7, the bottom
    // margin 7 becomes 10.5 and is expected as 10.
    const Expected big{1.5, {150, 30}, {45, 15}, {6, 7, 9, 10}, 9, 18};
    const Expected plain{1.0, {100, 20}, {30, 10}, {4, 5, 6, 7}, 6, 12};
    int changes = 0;
    // The scale is 1.0 on entry, so each of the four steps is a real change. The second visit to
    // 1.5 would show compounding, and the returns to 1.0 would show rounding loss: a margin of 7
    // divided by 1.5 gives 4.67, not the original 5.
    for (const Expected& e : {big, plain, big, plain}) {
        SCOPED_TRACE(e.scale);
        QPixmap probe(4, 4);
        probe.fill(Qt::red);
        // The probe goes in again each round because the change of scale before it has emptied the
        // cache.
        QPixmapCache::insert(QStringLiteral("probe"), probe);
        Style::setUIScale(e.scale);
        ++changes;
        EXPECT_EQ(QApplication::style(), style) << "the style is kept";
        EXPECT_EQ(Style::uiScale(), e.scale);
        EXPECT_EQ(app.styleScale(), e.scale);
        EXPECT_EQ(window.minimumSize(), e.window);
        EXPECT_EQ(button->minimumSize(), e.button);
        EXPECT_EQ(layout->contentsMargins(), e.margins);
        EXPECT_EQ(layout->spacing(), e.spacing);
        EXPECT_EQ(QApplication::font().pixelSize(), e.fontPixels);
        EXPECT_EQ(button->font().pixelSize(), e.fontPixels);
        QPixmap found;
        EXPECT_FALSE(QPixmapCache::find(QStringLiteral("probe"), &found)) << "the pixmap cache is cleared";
        EXPECT_EQ(scaleChanged.count(), changes);
        // A change of scale is announced by styleScaleChanged alone; styleChanged is left for the
        // installation of a style.
        EXPECT_EQ(styleChanged.count(), 0);
    }
    // The property holds the minimum size at scale 1.0 and must come through two visits to 1.5
    // unaltered.
    EXPECT_EQ(window.property("MinSizeScaled").toSize(), QSize(100, 20));

    // The same scale again announces nothing; a scale not above 0, NaN included, means Auto.
    Style::setUIScale(1.0);
    EXPECT_EQ(scaleChanged.count(), changes);
    // NaN needs its own case because it compares false with every number, so a test such as scale
    // <= 0 would let it through.
    for (double autoValue : {0.0, -1.0, std::numeric_limits<double>::quiet_NaN()}) {
        SCOPED_TRACE(autoValue);
        Style::setUIScale(autoValue);
        EXPECT_EQ(Style::uiScale(), Style::autoScale());
        EXPECT_GE(Style::uiScale(), 1.0);
    }
    // Above the screen's limit: capped.
    Style::setUIScale(50.0);
    EXPECT_EQ(Style::uiScale(), Style::maximumScale());
    EXPECT_EQ(styleChanged.count(), 0);
}

TEST(UIScaleChange, InstallingAStyleTwiceScalesWindowsFromTheirUnscaledSizes)
{
    vftest::AppEnvironment env;
    env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
    ASSERT_TRUE(vftest::useXDisplay()) << vftest::noDisplayMessage();
    ZenfaApplication app;
    ASSERT_GE(Style::maximumScale(), 1.5)
        << "needs a desktop of at least 1280 x 750 (make test's Xvfb screen)";

    ScaledWindow scaled;
    QWidget& window = scaled.window;
    QVBoxLayout* layout = scaled.layout;
    QPushButton* button = scaled.button;
    // A widget with a style of its own is never polished by the installed style, so only the
    // scaling of the whole window reaches it.
    std::unique_ptr<QStyle> ownStyle(QStyleFactory::create(QStringLiteral("Fusion")));
    auto* ownStyled = new QPushButton(QStringLiteral("Own"), &window);
    // QWidget::setStyle does not take ownership, which is why the unique_ptr holds the style.
    ownStyled->setStyle(ownStyle.get());
    ownStyled->setMinimumSize(20, 8);
    layout->addWidget(ownStyled);
    window.show();
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return window.isVisible(); }));

    QSignalSpy styleChanged(&app, &ZenfaApplication::styleChanged);
    // The second round installs another style at the scale already in force. Sizes taken from the
    // current values would then grow from 150 to 225 in width.
    for (const char* name : {"ModernGray", "ZenfaStyle"}) {
        SCOPED_TRACE(name);
        Style::applyStyle(Style::createStyle(QString::fromLatin1(name)), 1.5);
        EXPECT_EQ(Style::uiScale(), 1.5);
        EXPECT_EQ(window.minimumSize(), QSize(150, 30)) << "1.5 times the unscaled size, not 2.25";
        EXPECT_EQ(button->minimumSize(), QSize(45, 15));
        EXPECT_EQ(layout->contentsMargins(), QMargins(6, 7, 9, 10));
        EXPECT_EQ(layout->spacing(), 9);
        EXPECT_EQ(ownStyled->minimumSize(), QSize(30, 12));
    }
    // One announcement for each applyStyle call, although the second one leaves the scale at 1.5.
    EXPECT_EQ(styleChanged.count(), 2);
    Style::applyStyle(Style::createStyle(QStringLiteral("ModernGray")), 1.0);
    EXPECT_EQ(window.minimumSize(), QSize(100, 20));
    EXPECT_EQ(layout->contentsMargins(), QMargins(4, 5, 6, 7));
    EXPECT_EQ(ownStyled->minimumSize(), QSize(20, 8));
}
