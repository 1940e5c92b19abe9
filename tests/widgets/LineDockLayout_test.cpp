// The line dock's scrolling: a widget scrolled just into view, a tall one to its top, one already
// shown left alone, and the scroll bar's value moving the items.

#include "widgets/LineDockLayout.h"

#include "support/QtApplication.h"
#include "widgets/LineDock.h"

#include <QApplication>
#include <QScrollBar>

#include <gtest/gtest.h>

using namespace Zenfa::GUI;

namespace {

// Stacks four widgets of known height in a dock too short for them and checks where scrolling puts
// them. Block reports its constructor height as its size hint, so every expected position follows
// by adding heights. The test sets the scroll bar, requests a widget through scrollToWidget, then
// reads the bar and the widget's y, which have to agree because both reflect one scroll offset.
class Block : public QWidget {
public:
    explicit Block(int h) : height(h) {}
    QSize sizeHint() const override { return QSize(100, height); }
    // Far below the hint on purpose: four blocks squeezed to 10 pixels would fit the page of 100
    // and leave nothing to scroll.
    QSize minimumSizeHint() const override { return QSize(50, 10); }

private:
    int height;
};

TEST(LineDockLayout, ScrollsAWidgetIntoView)
{
    vftest::offscreenApplication<QApplication>();
    LineDock dock;
    LineDockLayout* line = dock.lineLayout();
    std::vector<Block*> blocks;
    // Blocks of 60, 60, 150, 60 pixels: 330 in all, shown on a page of 100.
    for (int h : {60, 60, 150, 60}) {
        blocks.push_back(new Block(h));
        line->addWidget(blocks.back());
    }
    dock.resize(120, 100);
    dock.show();
    line->setGeometry(QRect(0, 0, 120, 100));
    QScrollBar* bar = line->scrollBar();
    ASSERT_EQ(bar->pageStep(), 100);
    ASSERT_EQ(bar->maximum(), 230);
    EXPECT_TRUE(bar->isVisible());

    struct Case {
        const char* name;
        int start;
        int block;
        int value;
    };
    // The blocks start at 0, 60, 120 and 270. Block 1 ends at 120, so a page of 100 shows it whole
    // from 120 - 100 = 20; block 2 is 150 tall and can only be aligned by its top, 120.
    const Case cases[] = {
        {"already shown", 0, 0, 0},
        {"below: bottom brought up", 0, 1, 20},
        {"above: top brought down", 100, 0, 0},
        {"taller than the page: its top", 0, 2, 120},
        {"taller, scrolled past it: its top", 230, 2, 120},
        {"last below", 0, 3, 230},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        bar->setValue(c.start);
        // The offset is the bar's value negated: at 100 the first block sits at y = -100.
        EXPECT_EQ(line->scrollOffset(), -c.start);
        EXPECT_EQ(blocks[0]->y(), -c.start);
        emit line->scrollToWidget(blocks[c.block]);
        EXPECT_EQ(bar->value(), c.value);
        EXPECT_EQ(blocks[c.block]->y(), (c.block == 0   ? 0
                                         : c.block == 1 ? 60
                                         : c.block == 2 ? 120
                                                        : 270) -
                                            c.value);
    }
}

} // namespace
