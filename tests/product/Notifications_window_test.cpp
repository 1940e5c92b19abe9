// The news button of the product window on the X display, in a program of its own: its fixture
// keeps the window's application object for the rest of the process, on the xcb platform, where
// the other news tests each build their own on the offscreen one.

#include "product/Notifications.h"
#include "product/PluginUI.h"
#include "styles/InterfaceScaling.h"
#include "widgets/PopupDialog.h"

#include "support/EventWait.h"

#include "PluginUIFixture.h"

#include <QLayout>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using NewsWindowTest = vftest::PluginUIFixture;

TEST_F(NewsWindowTest, TheButtonOpensTheListAsAColumnUnderTheTopBar)
{
    build();
    ASSERT_NE(window->newsBarButton(), nullptr);
    // The news button is the last of the top bar's right-hand buttons.
    QLayout* buttons = window->rightButtonsLayout;
    EXPECT_EQ(buttons->itemAt(buttons->count() - 1)->widget(), window->newsBarButton());
    EXPECT_EQ(window->newsBarButton()->focusPolicy(), Qt::NoFocus);

    window->resize(1000, 700);
    window->show();
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return window->newsBarButton()->isVisible(); }));
    QTest::mouseClick(window->newsBarButton(), Qt::LeftButton);
    Zenfa::GUI::PopupDialog* popup = window->newsPanel();
    ASSERT_TRUE(vftest::processEventsUntil(5000, [&] { return popup->isVisible(); }));

    const QWidget* bar = window->serviceTopPanel;
    const int bottom = bar->mapTo(window.get(), QPoint(0, bar->height() - 1)).y();
    const QRect contents = window->contentsRect();
    const int width = std::min(contents.width(), int(Zenfa::Style::uiScale() * 300));
    EXPECT_EQ(popup->geometry(), QRect(window->mapToGlobal(QPoint(contents.width() - width, bottom)),
                                       QSize(width, contents.height() - bottom)));
    EXPECT_EQ(popup->layout()->itemAt(0)->widget(), window->news()->newsWidget(nullptr));
}

} // namespace
