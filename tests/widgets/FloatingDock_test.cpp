// The floating dock's size fitting and its following of the parent window's state.

#include "widgets/FloatingDock.h"

#include "support/QtApplication.h"
#include "widgets/LineDockLayout.h"

#include <QApplication>
#include <QGuiApplication>
#include <QScreen>

#include <gtest/gtest.h>

using namespace Zenfa::GUI;

namespace {

// A child widget with a fixed hint and minimum, so the dock's fitted size can be worked out by
// hand.
class Block : public QWidget {
public:
    Block(QSize hint, QSize minimum) : hintSize(hint) { setMinimumSize(minimum); }
    QSize sizeHint() const override { return hintSize; }

private:
    QSize hintSize;
};

TEST(FloatingDock, AdjustSizeFitsTheLineWithinTheScreen)
{
    vftest::offscreenApplication<QApplication>();
    // The application must exist before the screen can be asked for its height. The tall case is
    // built from that height, so it holds on a screen of another size too.
    const int screenHeight = QGuiApplication::primaryScreen()->geometry().height();
    struct Case {
        const char* name;
        int hintHeight;
        int width;
        int expectedHeight;
    };
    const Case cases[] = {
        {"short line", 120, 150, 120 + 6},
        {"tall line: nine tenths of the screen", screenHeight * 2, 150, screenHeight * 9 / 10},
        {"narrower than the minimum", 120, 20, 126},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FloatingDock dock;
        // The margins add 2 + 4 = 6 across and 3 + 3 = 6 down. The block's 60 x 40 minimum
        // therefore gives a dock minimum of 66 x 46, and a hint of 120 gives a height of 126.
        dock.setContentsMargins(2, 3, 4, 3);
        dock.lineLayout()->addWidget(new Block(QSize(100, c.hintHeight), QSize(60, 40)));
        dock.resize(c.width, 50);
        dock.adjustSize();
        EXPECT_EQ(dock.size(), QSize(c.width, 50)) << "hidden: nothing happens";
        dock.show();
        dock.adjustSize();
        EXPECT_EQ(dock.minimumSize(), QSize(66, 46));
        // The width is kept unless it lies below the minimum: 150 stays, 20 grows to 66.
        EXPECT_EQ(dock.width(), std::max(c.width, 66));
        EXPECT_EQ(dock.height(), c.expectedHeight);
    }
}

TEST(FloatingDock, FollowsTheParentWindowsState)
{
    vftest::offscreenApplication<QApplication>();
    FloatingDock dock;
    dock.onParentStateChanged(Qt::WindowNoState);
    EXPECT_FALSE(dock.isVisible()) << "an empty line stays hidden";
    auto* block = new Block(QSize(50, 50), QSize(10, 10));
    dock.lineLayout()->addWidget(block);
    dock.onParentStateChanged(Qt::WindowNoState);
    EXPECT_TRUE(dock.isVisible());
    // Both flags are set, as for a maximized window that is then minimized. The minimized flag
    // must win, and the next call shows the dock again once it is gone.
    dock.onParentStateChanged(Qt::WindowMinimized | Qt::WindowMaximized);
    EXPECT_FALSE(dock.isVisible());
    dock.onParentStateChanged(Qt::WindowMaximized);
    EXPECT_TRUE(dock.isVisible());
}

} // namespace
