// The panel group's tabs and panels: switching the current panel, moving tabs, removing panels,
// and the blink animation's end.

#include "widgets/DockPanelGroupLayout.h"

#include "support/QtApplication.h"
#include "widgets/DockPanel.h"
#include "widgets/DockPanelGroup.h"

#include <QApplication>
#include <QPointer>
#include <QSignalSpy>
#include <QTabBar>
#include <QToolButton>
#include <QVariantAnimation>

#include <gtest/gtest.h>

using namespace Zenfa::GUI;

namespace {

struct Group {
    DockPanelGroup group;
    // Plain pointers in the order of creation; the group is passed to each panel at construction.
    // This list does not follow moved or removed tabs, so g.panels[0] stays the same panel
    // wherever its tab goes.
    std::vector<DockPanel*> panels;

    explicit Group(int n)
    {
        for (int i = 0; i < n; ++i) {
            panels.push_back(new DockPanel(new QWidget, QStringLiteral("Panel %1").arg(i), &group));
            group.groupLayout()->addPanel(panels.back());
        }
        // Shown explicitly, since the removal test later checks that the group hides itself when
        // its last panel goes.
        group.show();
    }
    DockPanelGroupLayout* layout() { return group.groupLayout(); }
    // The index is that of creation, not the present position of the tab.
    QWidget* widget(int i) { return panels[i]->widget(); }
};

TEST(DockPanelGroupLayout, SwitchingShowsOnePanelAndReportsIt)
{
    vftest::offscreenApplication<QApplication>();
    Group g(3);
    QSignalSpy changed(&g.group, &DockPanelGroup::currentChanged);
    EXPECT_EQ(g.layout()->currentIndex(), 0);
    // Unchecked first, so that the check further down proves that switching a panel expands the
    // group again.
    g.layout()->expandButton()->setChecked(false);
    g.layout()->currentTabChanged(2);
    EXPECT_EQ(g.layout()->currentIndex(), 2);
    EXPECT_TRUE(g.widget(0)->isHidden());
    EXPECT_FALSE(g.widget(2)->isHidden());
    EXPECT_EQ(g.layout()->tabBar()->currentIndex(), 2);
    EXPECT_TRUE(g.layout()->expandButton()->isChecked());
    // The tab bar's index changes along with the panel, yet one switch must be reported once and
    // not a second time through the tab bar.
    ASSERT_EQ(changed.count(), 1);
    EXPECT_EQ(changed.at(0).at(0).toInt(), 2);
    // Out of range or the current panel again: nothing.
    for (int index : {2, 3, -1})
        g.layout()->currentTabChanged(index);
    // With three panels, 2 is already current, 3 is one past the end and -1 is below the start, so
    // the count must not move.
    EXPECT_EQ(changed.count(), 1);
    // A click on a tab goes the same way.
    g.layout()->tabBar()->setCurrentIndex(1);
    EXPECT_EQ(g.layout()->currentIndex(), 1);
    EXPECT_EQ(changed.count(), 2);
}

TEST(DockPanelGroupLayout, MovedTabsMoveThePanels)
{
    vftest::offscreenApplication<QApplication>();
    Group g(3);
    g.layout()->tabBar()->moveTab(0, 2);
    // Moving tab 0 to place 2 turns the order 0, 1, 2 into 1, 2, 0. Panel 0 was current and stays
    // so, which makes the current index 2.
    EXPECT_EQ(g.layout()->panels(), (QList<DockPanel*>{g.panels[1], g.panels[2], g.panels[0]}));
    EXPECT_EQ(g.layout()->currentIndex(), 2);
}

TEST(DockPanelGroupLayout, RemovingPanels)
{
    vftest::offscreenApplication<QApplication>();
    Group g(3);
    g.layout()->currentTabChanged(2);
    // Panel 2 is current at index 2; once panel 0 is gone the same panel stands at index 1.
    g.layout()->removePanel(g.panels[0]);
    EXPECT_EQ(g.layout()->currentIndex(), 1) << "a current index after the removed panel moves down";
    EXPECT_EQ(g.layout()->tabBar()->count(), 2);
    EXPECT_FALSE(g.layout()->tabBar()->isHidden());

    // Panel 2 is the current one, now at index 1. No neighbour takes over: the index becomes -1
    // until another panel is chosen.
    g.layout()->removePanel(g.panels[2]);
    EXPECT_EQ(g.layout()->currentIndex(), -1) << "the current panel removed";
    EXPECT_TRUE(g.widget(2)->isHidden());
    EXPECT_TRUE(g.layout()->tabBar()->isHidden()) << "one tab left";
    EXPECT_TRUE(g.layout()->tabBar()->testAttribute(Qt::WA_TransparentForMouseEvents));
    EXPECT_FALSE(g.group.isHidden());

    g.layout()->removePanel(g.panels[1]);
    EXPECT_TRUE(g.group.isHidden()) << "no panel left";
}

TEST(DockPanelGroupLayout, ClosingATabHidesItsPanelByClose)
{
    vftest::offscreenApplication<QApplication>();
    Group g(2);
    QSignalSpy closed(g.panels[1], &DockPanel::hidden_by_close);
    g.layout()->onCloseTab(1);
    EXPECT_EQ(closed.count(), 1);
    EXPECT_TRUE(g.widget(1)->isHidden());
    // With two panels there is no tab 5, so the call must be ignored without a signal.
    g.layout()->onCloseTab(5);
    EXPECT_EQ(closed.count(), 1);
}

TEST(DockPanelGroup, BlinkEndsByDeletingItsAnimation)
{
    vftest::offscreenApplication<QApplication>();
    Group g(1);
    g.group.startBlink(Qt::red, 10000);
    // A QPointer turns null when its object is destroyed, so it can tell the group letting go of
    // the animation from the actual deletion.
    QPointer<QVariantAnimation> blink = g.group.blinkAnimation();
    ASSERT_FALSE(blink.isNull());
    g.group.On_BlickColorChanged(Qt::blue);
    EXPECT_EQ(g.group.blinkColor(), QColor(Qt::blue));
    // The slot is called directly, so the test need not wait for the animation to run out.
    g.group.On_BlickColorFinished();
    EXPECT_EQ(g.group.blinkAnimation(), nullptr);
    ASSERT_FALSE(blink.isNull()) << "deleted later";
    // No event loop runs here, so the deferred deletion has to be delivered by hand.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(blink.isNull());
}

} // namespace
