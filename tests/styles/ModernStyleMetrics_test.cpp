// The modern styles' numbers: metrics, sizes from contents, sub-control and sub-element
// rectangles, hints and the window mask, at the interface scales 1 and 1.5.

#include "styles/ModernGray.h"
#include "styles/ModernStyle.h"
#include "styles/ShapeNames.h"
#include "styles/StyleElements.h"
#include "support/StyleFixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFormLayout>
#include <QPixmapCache>
#include <QPushButton>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOption>
#include <QWidget>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>

namespace Style = Zenfa::Style;

namespace {

// Asks an installed ModernGray for its numbers and compares them with written-out values; nothing
// is painted. Most tests start with install(), which makes a fresh style at the wanted scale the
// application's style, and then pass hand-built options to the style's query methods. Widgets
// appear mainly where a dynamic property or a button's text changes the answer. The expected
// values belong to the scale given to install(), so changing that scale means working out the
// numbers again.
class ModernStyleMetricsTest : public vftest::StyleFixture {
protected:
    // ModernGray as the application style at scale s.
    static Style::ModernStyle* install(double s)
    {
        // The application takes ownership in setStyle(), so the returned pointer is only borrowed.
        // The next install() replaces this style, and pointers from earlier calls must not be used
        // after it.
        auto* style = new Style::ModernGray;
        // The scale is set before the style is installed, so anything the application asks for
        // during setStyle() already sees the right scale.
        style->setScaleFactor(s);
        QApplication::setStyle(style);
        QPixmapCache::clear();
        return style;
    }
    // Turns a small number into one of the style's own metrics, which are counted from
    // PM_CustomBase. The cast is needed because the enum has no names for them.
    static QStyle::PixelMetric custom(int n) { return QStyle::PixelMetric(QStyle::PM_CustomBase + n); }
};

// Fills in what the slider geometry depends on: rectangle, range, page, position and state. A test
// changes the direction or the enabled flag afterwards.
QStyleOptionSlider scrollBar(Qt::Orientation orientation, QRect rect, int minimum, int maximum, int page,
                             int position)
{
    QStyleOptionSlider bar;
    bar.rect = rect;
    bar.orientation = orientation;
    bar.minimum = minimum;
    bar.maximum = maximum;
    bar.pageStep = page;
    bar.sliderPosition = position;
    bar.state = QStyle::State_Enabled;
    // The orientation is stored twice in such an option, as a field and as a state flag. Both are
    // set so that they agree whichever one is read.
    if (orientation == Qt::Horizontal)
        bar.state |= QStyle::State_Horizontal;
    return bar;
}

TEST_F(ModernStyleMetricsTest, SizesAtScaleOneAndOneAndAHalf)
{
    struct Row {
        double s;
        int extent, miniExtent, sliderMin, pushHeight, pushMinWidth, boxHeight, spinMinWidth, thickness,
            handle;
    };
    // The second row is written out because it is not simply 1.5 times the first. The extent goes
    // from 12 to 16, not 18; 25 becomes 37, with 37.5 cut off, while the box height of 23 becomes
    // 35, with 34.5 rounded up. One common rounding rule would break some of these columns.
    const Row rows[] = {
        {1.0, 12, 10, 25, 25, 76, 23, 48, 15, 13},
        {1.5, 16, 13, 37, 37, 114, 35, 72, 22, 19},
    };
    for (const Row& row : rows) {
        Style::ModernStyle* style = install(row.s);
        QWidget mini;
        mini.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeScrollMini));
        EXPECT_EQ(style->pixelMetric(QStyle::PM_ScrollBarExtent), row.extent) << row.s;
        EXPECT_EQ(style->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &mini), row.miniExtent) << row.s;
        EXPECT_EQ(style->pixelMetric(QStyle::PM_ScrollBarSliderMin), row.sliderMin) << row.s;
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderThickness), row.thickness) << row.s;
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderLength), row.handle) << row.s;
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderControlThickness), row.handle) << row.s;
        // The room a slider's handle travels is its length less this style's handle.
        QStyleOptionSlider slider;
        // At scale 1 the handle takes 13 of the 200 pixels and leaves 187 to travel; at 1.5 it
        // takes 19 and leaves 181. Without an option there is no length to subtract from, so the
        // metric is 0.
        slider.orientation = Qt::Horizontal;
        slider.rect = QRect(0, 0, 200, 20);
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &slider), 200 - row.handle) << row.s;
        EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderSpaceAvailable), 0) << row.s;

        QStyleOptionButton button;
        // Contents of 10 by 10 are smaller than every minimum in the table, so the results here
        // are the minimum sizes themselves. The spin box below works the same way.
        const QSize push = style->sizeFromContents(QStyle::CT_PushButton, &button, QSize(10, 10));
        EXPECT_EQ(push, QSize(row.pushMinWidth, row.pushHeight)) << row.s;

        QStyleOptionComboBox combo;
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_ComboBox, &combo, QSize(10, 10)).height(),
                  row.boxHeight);
        QStyleOptionSpinBox spin;
        const QSize spinSize = style->sizeFromContents(QStyle::CT_SpinBox, &spin, QSize(10, 10));
        EXPECT_EQ(spinSize, QSize(row.spinMinWidth, row.boxHeight)) << row.s;

        // Custom metric 24 is the unscaled spin-box width at every scale.
        EXPECT_EQ(style->pixelMetric(custom(24)), 48) << row.s;
    }
}

// A spin box wider than the least width is its text and its frame: the style draws no up and down
// buttons, so it keeps no room for them. The down-arrow image keeps the room of a button.
TEST_F(ModernStyleMetricsTest, SpinBoxKeepsNoRoomForButtonsItDoesNotDraw)
{
    Style::ModernStyle* style = install(1.0);
    // At 80 pixels the text is wider than the least width of 48, so the minimum cannot hide the
    // sum being tested. The result is 80 plus a frame of 2 on both sides, 84, for all three button
    // symbols.
    const QSize text(80, 10);
    QStyleOptionSpinBox spin;
    spin.frame = true;
    for (auto buttons :
         {QAbstractSpinBox::UpDownArrows, QAbstractSpinBox::PlusMinus, QAbstractSpinBox::NoButtons}) {
        spin.buttonSymbols = buttons;
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_SpinBox, &spin, text).width(), 80 + 2 * 2)
            << int(buttons);
    }
    QSpinBox arrowed;
    // The property is read from the widget, so the spin box must be passed along. Only a greater
    // width is required here; the exact room for the arrow is not fixed by this test.
    arrowed.setProperty("SpinBoxDownArrow", true);
    spin.buttonSymbols = QAbstractSpinBox::UpDownArrows;
    EXPECT_GT(style->sizeFromContents(QStyle::CT_SpinBox, &spin, text, &arrowed).width(), 80 + 2 * 2);
}

// A header section is the design's 16 pixels tall (times the scale) unless its text needs more, and
// a section of the measured size shows its whole title inside the label's insets.
TEST_F(ModernStyleMetricsTest, HeaderSectionHoldsItsTitle)
{
    struct Row {
        double s;
        int pixelSize;
        bool designHeight; // the text is small enough for the design's height
    };
    // The pairs sit on both sides of the limit. At scale 1 a 12 pixel font needs more than 16
    // pixels and a 6 pixel font does not; at scale 2 the limit is 32, so an 8 pixel font fits
    // easily.
    for (const Row& row : {Row{1.0, 12, false}, Row{1.0, 6, true}, Row{1.5, 18, false}, Row{2.0, 8, true}}) {
        Style::ModernStyle* style = install(row.s);
        QFont font = QApplication::font();
        font.setPixelSize(row.pixelSize);
        QStyleOptionHeader header;
        header.text = QStringLiteral("Typ gyq");
        // No widget is passed and the contents size is empty, so the measured size can only come
        // from the text and font metrics in the option.
        header.fontMetrics = QFontMetrics(font);
        const QSize measured = style->sizeFromContents(QStyle::CT_HeaderSection, &header, QSize());
        const int design = qRound(16 * row.s);
        if (row.designHeight)
            EXPECT_EQ(measured.height(), design) << row.s << " " << row.pixelSize;
        else
            EXPECT_GT(measured.height(), design) << row.s << " " << row.pixelSize;
        // The measured size is fed back as the section's rectangle. This ties the two queries
        // together: if the label's insets grow without sizeFromContents() growing too, the title
        // no longer fits and the checks below fail.
        header.rect = QRect(QPoint(0, 0), measured);
        const QRect label = style->subElementRect(QStyle::SE_HeaderLabel, &header);
        EXPECT_GE(label.width(), header.fontMetrics.horizontalAdvance(header.text)) << row.s;
        EXPECT_GE(label.height(), header.fontMetrics.height()) << row.s;
    }
}

TEST_F(ModernStyleMetricsTest, PushButtonPaddingFollowsTextAndShape)
{
    Style::ModernStyle* style = install(1.0);
    // The option's text stays empty throughout, so the extra 10 pixels for a text come from the
    // button widget. Contents of 100 pixels keep the results above the least width of 76.
    QStyleOptionButton option;
    QPushButton withText(QStringLiteral("Save"));
    QPushButton left(QStringLiteral("Save"));
    left.setProperty("zenfaShape", QString::fromLatin1(Style::ShapePushLeft));
    // 100 contents, +10 for the text, +10 on each side; PushLeft pads 1 on its left.
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &option, QSize(100, 10), &withText).width(),
              130);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &option, QSize(100, 10), &left).width(), 121);
    // Without a widget neither text nor shape is known, which leaves 100 plus 10 on each side.
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &option, QSize(100, 10)).width(), 120);
}

TEST_F(ModernStyleMetricsTest, CustomMetrics)
{
    Style::ModernStyle* style = install(1.5);
    // Pairs of metric number and expected value at scale 1.5. The numbers are offsets handed to
    // custom(), and the failure message prints them.
    const int values[][2] = {{1, 20},  {26, 20}, {2, 2},   {7, 0},    {10, 1},  {11, 3},
                             {13, 65}, {14, 35}, {15, 36}, {16, 233}, {17, 14}, {18, 22},
                             {19, 60}, {21, 64}, {23, 70}, {25, 23},  {28, 5}};
    for (const auto& v : values)
        EXPECT_EQ(style->pixelMetric(custom(v[0])), v[1]) << "n " << v[0];

    // 27: a quarter of a progress bar's width (version 2 or more), else 82.
    QStyleOptionProgressBar bar;
    bar.rect = QRect(0, 0, 202, 10);
    // A quarter of 202 is 50.5 and the expected 51 shows that the half is rounded up; plain
    // integer division would give 50.
    EXPECT_EQ(style->pixelMetric(custom(27), &bar), 51);
    bar.version = 1;
    EXPECT_EQ(style->pixelMetric(custom(27), &bar), 82);
    EXPECT_EQ(style->pixelMetric(custom(27)), 82);
}

// Both metrics depend on the tab's shape, so a query without a tab option gets fixed fallbacks, -1
// and 3. Code that computes with the vertical space has to pass the option, or it calculates with
// -1. At this scale the triangular shape gets half the rounded one's values: 9 against 18, and 1
// against 2.
TEST_F(ModernStyleMetricsTest, TabMetricsNeedATabOption)
{
    Style::ModernStyle* style = install(1.5);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabVSpace), -1);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabOverlap), 3);
    QStyleOptionTab tab;
    tab.shape = QTabBar::RoundedNorth;
    EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabVSpace, &tab), 18);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabOverlap, &tab), 2);
    tab.shape = QTabBar::TriangularSouth;
    EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabVSpace, &tab), 9);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_TabBarTabOverlap, &tab), 1);
}

TEST_F(ModernStyleMetricsTest, MenuItemWithATabIsWider)
{
    for (double s : {1.0, 1.5}) {
        Style::ModernStyle* style = install(s);
        QStyleOptionMenuItem item;
        item.menuItemType = QStyleOptionMenuItem::Normal;
        item.text = QStringLiteral("Open");
        const int plain = style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(40, 10)).width();
        // The contents size stays at 40 by 10 in both calls, so the difference is purely what the
        // tab character adds: 12 pixels at scale 1 and 18 at 1.5.
        item.text = QStringLiteral("Open\tCtrl+O");
        const int tabbed = style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(40, 10)).width();
        EXPECT_EQ(tabbed - plain, int(12 * s)) << s;
        item.menuItemType = QStyleOptionMenuItem::Separator;
        item.text.clear();
        // A separator ignores the contents height of 10 and is 3 pixels high at both scales, so
        // this value is not multiplied by the scale.
        EXPECT_EQ(style->sizeFromContents(QStyle::CT_MenuItem, &item, QSize(40, 10)).height(), 3);
    }
}

// The slider's length is the bar's length times page / (range + page), and its start follows the
// position over the remaining room. For the horizontal bar below, 200 * 100 / 400 gives 50;
// position 300 is the maximum, so the slider starts at 200 - 50 = 150. Across the bar, one pixel
// on each side leaves 10 of 12.
TEST_F(ModernStyleMetricsTest, ScrollBarSliderRectangles)
{
    Style::ModernStyle* style = install(1.0);
    const auto slider = [&](const QStyleOptionSlider& bar) {
        return style->subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider);
    };
    // Range 0: the slider is as long as the bar, one pixel in from each side.
    EXPECT_EQ(slider(scrollBar(Qt::Vertical, QRect(0, 0, 12, 200), 5, 5, 10, 5)), QRect(1, 0, 10, 200));
    // Page 100 of 100 + 300: a quarter of 200; at the end of the range.
    EXPECT_EQ(slider(scrollBar(Qt::Horizontal, QRect(0, 0, 200, 12), 0, 300, 100, 300)),
              QRect(150, 1, 50, 10));
    // The least slider is 25; the whole int range and a page of INT_MAX stay in bounds.
    EXPECT_EQ(slider(scrollBar(Qt::Horizontal, QRect(0, 0, 200, 12), 0, 100000, 10, 0)).width(), 25);
    // From INT_MIN to INT_MAX the range does not fit in an int. Its true proportion with this page
    // would be about a third of the bar, 66 pixels, yet 25 is expected: for so wide a range the
    // least length is used.
    EXPECT_EQ(slider(scrollBar(Qt::Horizontal, QRect(0, 0, 200, 12), INT_MIN, INT_MAX, INT_MAX, 0)).width(),
              25);
    // Here range plus page is INT_MAX + 10, which would overflow an int. The page is nearly the
    // whole sum, so the length comes to just under 200 and is cut to 199.
    EXPECT_EQ(slider(scrollBar(Qt::Horizontal, QRect(0, 0, 200, 12), 0, 10, INT_MAX, 0)).width(), 199);
    // Disabled: no slider; no arrow buttons ever.
    QStyleOptionSlider disabled = scrollBar(Qt::Vertical, QRect(0, 0, 12, 200), 0, 100, 10, 0);
    disabled.state &= ~QStyle::State_Enabled;
    EXPECT_TRUE(slider(disabled).isNull());
    EXPECT_TRUE(style->subControlRect(QStyle::CC_ScrollBar, &disabled, QStyle::SC_ScrollBarAddLine).isNull());
    // Right to left mirrors the slider.
    QStyleOptionSlider rtl = scrollBar(Qt::Horizontal, QRect(0, 0, 200, 12), 0, 300, 100, 0);
    // At position 0 the 50 pixel slider would start at 0; mirrored in a 200 pixel bar it starts at
    // 150.
    rtl.direction = Qt::RightToLeft;
    EXPECT_EQ(slider(rtl), QRect(150, 1, 50, 10));
}

// Each border that is switched off takes one pixel from the bar's thickness of 12. The length
// stays at the least slider length of 25, as the contents size is empty.
TEST_F(ModernStyleMetricsTest, ScrollBarSizeDropsBorders)
{
    Style::ModernStyle* style = install(1.0);
    QScrollBar bar;
    QStyleOptionSlider option = scrollBar(Qt::Vertical, QRect(0, 0, 12, 100), 0, 10, 1, 0);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &option, QSize(), &bar), QSize(12, 25));
    bar.setProperty("noScrollLeftBorder", true);
    bar.setProperty("noScrollRightBorder", true);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &option, QSize(), &bar), QSize(10, 25));
    // The left and right properties are still set, but a horizontal bar does not react to them:
    // the length remains 25, and only noDownBorder lowers the height, from 12 to 11.
    option.orientation = Qt::Horizontal;
    bar.setProperty("noDownBorder", true);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_ScrollBar, &option, QSize(), &bar), QSize(25, 11));
}

TEST_F(ModernStyleMetricsTest, SpinComboAndSliderRectangles)
{
    Style::ModernStyle* style = install(1.0);
    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 80, 23);
    spin.frame = true;
    EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField),
              QRect(2, 0, 76, 21));
    // Without the down-arrow property the up button's rectangle is the whole spin box. With it
    // there is no up button, and the down button gets a rectangle of its own.
    EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp), spin.rect);
    QSpinBox arrowed;
    arrowed.setProperty("SpinBoxDownArrow", true);
    EXPECT_TRUE(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp, &arrowed).isNull());
    EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown, &arrowed),
              QRect(79 - 16 - 2 + 2, 0, 23, 23));
    // The edit field ends at column 61, before the down button's rectangle begins at 63, so the
    // two do not overlap.
    EXPECT_EQ(style->subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField, &arrowed),
              QRect(QPoint(8, 0), QPoint(61, 20)));

    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 100, 23);
    EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow),
              QRect(QPoint(83, 1), QPoint(98, 21)));
    // Mirroring maps column x to 99 - x, so 83 to 98 becomes 1 to 16. The arrow keeps its width
    // and the one pixel margin at the outer edge.
    combo.direction = Qt::RightToLeft;
    EXPECT_EQ(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow),
              QRect(QPoint(1, 1), QPoint(16, 21)));

    QStyleOptionSlider slider;
    // A width of 113 less the 13 pixel handle leaves 100 pixels for 100 steps, so a position
    // equals its pixel offset and the maximum puts the handle at 100. The groove is 15 high, the
    // slider thickness, and the 13 pixel handle sits one pixel down in it.
    slider.rect = QRect(0, 0, 113, 20);
    slider.orientation = Qt::Horizontal;
    slider.minimum = 0;
    slider.maximum = 100;
    slider.sliderPosition = 100;
    EXPECT_EQ(style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove),
              QRect(0, 0, 113, 15));
    EXPECT_EQ(style->subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle),
              QRect(100, 1, 13, 13));
}

TEST_F(ModernStyleMetricsTest, CustomSubElementsFollowTheInterfaceScale)
{
    Style::ModernStyle* style = install(1.5);
    // The option's rectangle is never set, so the expected rectangles come from the scale alone.
    // What counts is the option's type: a plain QStyleOption or a null pointer gives a null
    // rectangle.
    QStyleOptionComplex complex;
    EXPECT_EQ(style->subElementRect(Style::SE_ZenfaSwatchForeground, &complex), QRect(3, 4, 58, 58));
    EXPECT_EQ(style->subElementRect(Style::SE_ZenfaSwatchTopRight, &complex), QRect(63, 1, 25, 22));
    EXPECT_EQ(style->subElementRect(Style::SE_ZenfaCompactSwatchTopRight, &complex), QRect(34, 0, 14, 14));
    QStyleOption plain;
    EXPECT_TRUE(style->subElementRect(Style::SE_ZenfaSwatchForeground, &plain).isNull());
    EXPECT_TRUE(style->subElementRect(Style::SE_ZenfaSwatchForeground, nullptr).isNull());
}

TEST_F(ModernStyleMetricsTest, WindowMaskCutsTheCorners)
{
    Style::ModernStyle* style = install(1.0);
    QStyleOptionTitleBar title;
    title.rect = QRect(0, 0, 100, 60);
    QStyleHintReturnMask mask;
    // The hint answers in two ways: the return value 1 says that there is a mask, and the region
    // itself is written into the mask object.
    EXPECT_EQ(style->styleHint(QStyle::SH_WindowFrame_Mask, &title, nullptr, &mask), 1);
    const QRegion region = mask.region;
    // The corner triangles are 8 deep; the middle of each edge is inside.
    EXPECT_FALSE(region.contains(QPoint(0, 0)));
    // Counted from a corner, a pixel's two offsets are added and compared with 8. (3, 3) gives 6
    // and is cut off, while (5, 5) gives 10 and (8, 0) gives 8, so both stay.
    EXPECT_FALSE(region.contains(QPoint(3, 3)));
    EXPECT_TRUE(region.contains(QPoint(5, 5)));
    EXPECT_TRUE(region.contains(QPoint(8, 0)));
    EXPECT_FALSE(region.contains(QPoint(99, 0)));
    EXPECT_FALSE(region.contains(QPoint(0, 59)));
    // The same distance as (3, 3), but counted from the bottom right corner (99, 59), which shows
    // that the cut is symmetrical.
    EXPECT_FALSE(region.contains(QPoint(96, 56)));
    EXPECT_TRUE(region.contains(QPoint(50, 0)));
    EXPECT_TRUE(region.contains(QPoint(50, 59)));
    EXPECT_TRUE(Style::windowFrameMask(QRect()).isEmpty());
    // Without a complex option the mask is left alone.
    QStyleHintReturnMask untouched;
    QStyleOption plain;
    // The plain option has the same rectangle as the title bar, so the option's type is the only
    // reason for the region to stay empty.
    plain.rect = title.rect;
    style->styleHint(QStyle::SH_WindowFrame_Mask, &plain, nullptr, &untouched);
    EXPECT_TRUE(untouched.region.isEmpty());
}

TEST_F(ModernStyleMetricsTest, Hints)
{
    Style::ModernStyle* style = install(1.0);
    EXPECT_EQ(style->styleHint(QStyle::SH_ToolButton_PopupDelay), 400);
    EXPECT_EQ(style->styleHint(QStyle::SH_DialogButtonLayout), 2);
    EXPECT_EQ(style->styleHint(QStyle::SH_FormLayoutFormAlignment), 0x21);
    EXPECT_EQ(style->styleHint(QStyle::SH_FormLayoutFieldGrowthPolicy),
              int(QFormLayout::ExpandingFieldsGrow));
    EXPECT_EQ(style->styleHint(QStyle::StyleHint(39)), 1);
    QStyleOptionComboBox combo;
    EXPECT_EQ(style->styleHint(QStyle::SH_ComboBox_Popup, &combo), 1);
    // An editable combo box turns the popup hint from 1 to 0. The call without an option gives 0
    // too, so a caller that leaves the option out gets the same answer as for an editable box.
    combo.editable = true;
    EXPECT_EQ(style->styleHint(QStyle::SH_ComboBox_Popup, &combo), 0);
    EXPECT_EQ(style->styleHint(QStyle::SH_ComboBox_Popup), 0);
}

} // namespace
