// ZenfaStyle's rectangles: spin boxes, combo boxes, scroll bars and sliders at scales 1 and 2 in
// both layout directions, their hit tests, the program's own sub-elements, tabs and group boxes.

#include "styles/ShapeNames.h"
#include "styles/StyleElements.h"
#include "styles/ZenfaStyle.h"
#include "support/StyleFixture.h"
#include "support/StylePainting.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QCommonStyle>
#include <QPixmapCache>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>

namespace Style = Zenfa::Style;

namespace {

// All four numbers are inclusive, as QRect's two-point constructor takes them: edges(1, 1, 80, 28)
// is 80 wide and 28 high. The tables can thus name the last pixel of one part and the first of the
// next.
QRect edges(int l, int t, int r, int b)
{
    return QRect(QPoint(l, t), QPoint(r, b));
}

// Tests come in two kinds: some build a ZenfaStyle of their own and change its scale from row to
// row, others call install() and query the style it returns. Either way the rectangles are
// computed from plain options, mostly without a widget.
class ZenfaStyleGeometryTest : public vftest::StyleFixture {
protected:
    static Style::ZenfaStyle* install(double s) { return vftest::installZenfaStyle(s); }
};

TEST_F(ZenfaStyleGeometryTest, SpinBoxRectangles)
{
    Style::ZenfaStyle style;
    // At s = 1 the buttons start at 100 - 19 = 81, so the edit field ends at 80, directly beside
    // them; the inset on that side applies only when there are no buttons, giving 99 - 1 = 98. At
    // s = 2 a frame insets the field by 2, while a frameless box keeps 1. Right to left maps x to
    // 99 - x, so 1..80 becomes 19..98.
    struct Row {
        const char* what;
        double s;
        bool frame;
        bool buttons;
        Qt::LayoutDirection dir;
        QRect edit, up, down;
    };
    // A 100 x 30 box: the buttons are 19 (s = 1) or 37 (s = 2) wide, split at row 15.
    const Row rows[] = {
        {"s1", 1.0, true, true, Qt::LeftToRight, edges(1, 1, 80, 28), edges(81, 0, 99, 14),
         edges(81, 15, 99, 29)},
        {"s1 no frame", 1.0, false, true, Qt::LeftToRight, edges(1, 1, 80, 28), edges(81, 0, 99, 14),
         edges(81, 15, 99, 29)},
        {"s1 no buttons", 1.0, true, false, Qt::LeftToRight, edges(1, 1, 98, 28), QRect(), QRect()},
        {"s1 rtl", 1.0, true, true, Qt::RightToLeft, edges(19, 1, 98, 28), edges(0, 0, 18, 14),
         edges(0, 15, 18, 29)},
        {"s2", 2.0, true, true, Qt::LeftToRight, edges(2, 2, 62, 27), edges(63, 0, 99, 14),
         edges(63, 15, 99, 29)},
        {"s2 no frame", 2.0, false, true, Qt::LeftToRight, edges(1, 1, 62, 28), edges(63, 0, 99, 14),
         edges(63, 15, 99, 29)},
        {"s2 rtl no buttons", 2.0, true, false, Qt::RightToLeft, edges(2, 2, 97, 27), QRect(), QRect()},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // One style serves all the rows and keeps its scale between them, so the scale is set
        // before each query.
        style.setScaleFactor(row.s);
        QStyleOptionSpinBox spin;
        spin.rect = QRect(0, 0, 100, 30);
        spin.frame = row.frame;
        spin.direction = row.dir;
        // With NoButtons the up and down rectangles must be null, not merely empty strips at the
        // edge.
        spin.buttonSymbols = row.buttons ? QAbstractSpinBox::UpDownArrows : QAbstractSpinBox::NoButtons;
        EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxEditField), row.edit);
        EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxUp), row.up);
        EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxDown), row.down);
        EXPECT_EQ(style.subControlRect(QStyle::CC_SpinBox, &spin, QStyle::SC_SpinBoxFrame), spin.rect);
    }
}

TEST_F(ZenfaStyleGeometryTest, ComboBoxRectangles)
{
    Style::ZenfaStyle style;
    struct Row {
        double s;
        Qt::LayoutDirection dir;
        QRect edit, arrow;
    };
    // At s = 1 the arrow takes the last 19 columns, 101..119, and two columns stay free between it
    // and the field, which ends at 98. At s = 2 the arrow is 39 wide, the inset 4 and the gap
    // 77..80. The right-to-left rows map x to 119 - x, so 2..98 becomes 21..117.
    const Row rows[] = {
        {1.0, Qt::LeftToRight, edges(2, 2, 98, 21), edges(101, 0, 119, 23)},
        {1.0, Qt::RightToLeft, edges(21, 2, 117, 21), edges(0, 0, 18, 23)},
        {2.0, Qt::LeftToRight, edges(4, 4, 76, 19), edges(81, 0, 119, 23)},
        {2.0, Qt::RightToLeft, edges(43, 4, 115, 19), edges(0, 0, 38, 23)},
    };
    for (const Row& row : rows) {
        style.setScaleFactor(row.s);
        QStyleOptionComboBox combo;
        combo.rect = QRect(0, 0, 120, 24);
        combo.direction = row.dir;
        EXPECT_EQ(style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField), row.edit)
            << row.s;
        EXPECT_EQ(style.subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow), row.arrow)
            << row.s;
    }
}

// Builds an enabled bar with the range 0..100 and a page of 10. The orientation is given twice, as
// the field and as State_Horizontal, and the two must agree. Position and value are set alike, as
// on a bar that is not being dragged.
QStyleOptionSlider scrollBar(Qt::Orientation o, int length, int value)
{
    QStyleOptionSlider bar;
    bar.orientation = o;
    bar.rect = o == Qt::Horizontal ? QRect(0, 0, length, 15) : QRect(0, 0, 15, length);
    bar.minimum = 0;
    bar.maximum = 100;
    bar.pageStep = 10;
    bar.sliderPosition = value;
    bar.sliderValue = value;
    bar.state = QStyle::State_Enabled;
    if (o == Qt::Horizontal)
        bar.state |= QStyle::State_Horizontal;
    return bar;
}

TEST_F(ZenfaStyleGeometryTest, ScrollBarRectangles)
{
    Style::ZenfaStyle style;
    QWidget over;
    // The property alone marks the widget as a scroll-over one; it is never shown or given a size.
    over.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeScrollOver));
    using SC = QStyle::SubControl;
    // The order is tied to the columns of span below: entry i here is checked against span[i].
    const SC controls[] = {QStyle::SC_ScrollBarSubLine, QStyle::SC_ScrollBarAddLine,
                           QStyle::SC_ScrollBarSubPage, QStyle::SC_ScrollBarAddPage,
                           QStyle::SC_ScrollBarSlider,  QStyle::SC_ScrollBarGroove};
    // The two pages meet under the middle of the slider. At value 0 the slider covers 15..33, its
    // middle is 15 + 19 / 2 = 24, and the pages are 15..23 and 24..184. At value 100 it starts at
    // 185 - 19 = 166 and the pages meet at 166 + 9 = 175. A disabled bar has no slider, and the
    // pages meet at 15 + 170 / 2 = 100.
    struct Row {
        const char* what;
        double s;
        int value;
        bool enabled;
        Qt::LayoutDirection dir;
        const QWidget* widget;
        // from, to along the bar for the six controls above; to < from means a null rectangle.
        int span[6][2];
    };
    // 200 long, 15 thick at s = 1: 170 left for the slider, which is 19 long (its minimum).
    const Row rows[] = {
        {"at 0",
         1.0,
         0,
         true,
         Qt::LeftToRight,
         nullptr,
         {{0, 14}, {185, 199}, {15, 23}, {24, 184}, {15, 33}, {15, 184}}},
        {"at 100",
         1.0,
         100,
         true,
         Qt::LeftToRight,
         nullptr,
         {{0, 14}, {185, 199}, {15, 174}, {175, 184}, {166, 184}, {15, 184}}},
        {"disabled: pages meet at the middle",
         1.0,
         0,
         false,
         Qt::LeftToRight,
         nullptr,
         {{0, 14}, {185, 199}, {15, 99}, {100, 184}, {0, -1}, {15, 184}}},
        {"scroll over: add line one longer",
         1.0,
         0,
         true,
         Qt::LeftToRight,
         &over,
         {{0, 14}, {184, 199}, {15, 23}, {24, 183}, {15, 33}, {15, 184}}},
        {"right to left",
         1.0,
         0,
         true,
         Qt::RightToLeft,
         nullptr,
         {{185, 199}, {0, 14}, {176, 184}, {15, 175}, {166, 184}, {15, 184}}},
        // s = 2: 29 thick, a slider of at least 37.
        {"s2 at 0",
         2.0,
         0,
         true,
         Qt::LeftToRight,
         nullptr,
         {{0, 28}, {171, 199}, {29, 46}, {47, 170}, {29, 65}, {29, 170}}},
    };
    for (Qt::Orientation o : {Qt::Horizontal, Qt::Vertical}) {
        for (const Row& row : rows) {
            // Mirroring turns a vertical bar across its width, which it fills: the spans along it
            // are those of left to right.
            if (o == Qt::Vertical && row.dir == Qt::RightToLeft)
                continue;
            SCOPED_TRACE(std::string(row.what) + (o == Qt::Horizontal ? " horizontal" : " vertical"));
            style.setScaleFactor(row.s);
            QStyleOptionSlider bar = scrollBar(o, 200, row.value);
            // The thickness follows the scale, 15 or 29, because the line buttons are expected to
            // be as long as the bar is thick.
            bar.rect.setSize(o == Qt::Horizontal ? QSize(200, row.s == 1.0 ? 15 : 29)
                                                 : QSize(row.s == 1.0 ? 15 : 29, 200));
            bar.direction = row.dir;
            if (!row.enabled)
                bar.state &= ~QStyle::State_Enabled;
            for (int i = 0; i < 6; ++i) {
                const int from = row.span[i][0];
                const int to = row.span[i][1];
                QRect expected;
                // A span such as {0, -1} leaves the default QRect in place, which is null; passing
                // it to edges() would give an empty rectangle with other coordinates.
                if (to >= from)
                    expected = o == Qt::Horizontal ? edges(from, 0, to, bar.rect.height() - 1)
                                                   : edges(0, from, bar.rect.width() - 1, to);
                EXPECT_EQ(style.subControlRect(QStyle::CC_ScrollBar, &bar, controls[i], row.widget), expected)
                    << "control " << int(controls[i]);
            }
        }
    }
}

// The slider's share of the groove is the page step over range plus page step, held between the
// minimum of 19 and the room between the two line buttons.
TEST_F(ZenfaStyleGeometryTest, ScrollBarSliderLengthStaysWithinTheBar)
{
    Style::ZenfaStyle style;
    struct Row {
        const char* what;
        int length, minimum, maximum, pageStep;
        int slider;
    };
    // For the big page, 1000 x 170 / 1010 gives 168. The two huge ranges would give shares of 56
    // and 85, yet the expected length is the minimum, so such ranges are not shown in proportion.
    // Equal ends fill the whole groove of 170. At length 40 only 10 are left, which overrides the
    // minimum of 19, and at length 20 nothing is left.
    const Row rows[] = {
        // The whole int range with the largest page step: a 32-bit product would overflow.
        {"whole range", 200, INT_MIN, INT_MAX, INT_MAX, 19},
        {"range above 2^30", 200, 0, 1073741824, 1073741824, 19},
        {"equal ends", 200, 5, 5, 10, 170},
        {"big page", 200, 0, 10, 1000, 168},
        {"shorter than the minimum", 40, 0, 100, 10, 10},
        {"no room", 20, 0, 100, 10, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        QStyleOptionSlider bar = scrollBar(Qt::Horizontal, row.length, row.minimum);
        bar.minimum = row.minimum;
        bar.maximum = row.maximum;
        bar.pageStep = row.pageStep;
        // The position is kept at the row's own minimum, so it is within the range even where that
        // starts at INT_MIN.
        bar.sliderPosition = row.minimum;
        const QRect slider = style.subControlRect(QStyle::CC_ScrollBar, &bar, QStyle::SC_ScrollBarSlider);
        EXPECT_EQ(slider.width(), row.slider);
        EXPECT_GE(slider.width(), 0);
        // Two line buttons of 15 take 30 of the length; on a bar shorter than that the room is 0,
        // not negative.
        EXPECT_LE(slider.width(), std::max(0, row.length - 30));
    }
}

TEST_F(ZenfaStyleGeometryTest, SliderRectanglesAreCentredAndNotMirrored)
{
    Style::ZenfaStyle style;
    // Groove and handle are each centred across the slider: in a box of 40, (40 - 6) / 2 = 17 for
    // the groove and (40 - 8) / 2 = 16 for the handle. Ticks on both sides move the pair up by
    // one. At the maximum the handle starts at 200 - 26 = 174, so it ends flush with the groove.
    struct Row {
        const char* what;
        double s;
        Qt::Orientation o;
        QSlider::TickPosition ticks;
        int value;
        QRect groove, handle;
    };
    // s = 1: control thickness 6, slider thickness 8, handle 26 long, tick offset 12.
    const Row rows[] = {
        {"centred", 1.0, Qt::Horizontal, QSlider::NoTicks, 0, edges(0, 17, 199, 22), QRect(0, 16, 26, 8)},
        {"at the end", 1.0, Qt::Horizontal, QSlider::NoTicks, 100, edges(0, 17, 199, 22),
         QRect(174, 16, 26, 8)},
        {"ticks on both sides", 1.0, Qt::Horizontal, QSlider::TicksBothSides, 0, edges(0, 16, 199, 21),
         QRect(0, 15, 26, 8)},
        {"vertical", 1.0, Qt::Vertical, QSlider::NoTicks, 0, edges(12, 0, 17, 199), QRect(11, 0, 8, 26)},
        // s = 2: 12, 16, 52; the 40 high box has 24 to spare.
        {"s2", 2.0, Qt::Horizontal, QSlider::NoTicks, 0, edges(0, 14, 199, 25), QRect(0, 12, 52, 16)},
    };
    for (const Row& row : rows) {
        style.setScaleFactor(row.s);
        // Both directions share one expectation. QSlider reports a reversed slider through
        // upsideDown, so mirroring the rectangles as well would reverse it a second time.
        for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
            SCOPED_TRACE(std::string(row.what) + (dir == Qt::RightToLeft ? " rtl" : ""));
            QStyleOptionSlider slider;
            slider.orientation = row.o;
            slider.rect = row.o == Qt::Horizontal ? QRect(0, 0, 200, 40) : QRect(0, 0, 30, 200);
            slider.minimum = 0;
            slider.maximum = 100;
            slider.sliderPosition = row.value;
            slider.tickPosition = row.ticks;
            slider.direction = dir;
            EXPECT_EQ(style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderGroove), row.groove);
            EXPECT_EQ(style.subControlRect(QStyle::CC_Slider, &slider, QStyle::SC_SliderHandle), row.handle);
        }
    }
}

TEST_F(ZenfaStyleGeometryTest, HitTests)
{
    Style::ZenfaStyle style;
    QStyleOptionSlider bar = scrollBar(Qt::Horizontal, 200, 0);
    struct Row {
        QPoint point;
        QStyle::SubControl hit;
    };
    // Column 20 lies in the slider, 15..33, and also in the page before it, 15..23, so this row
    // checks that the slider is asked first. Column 100 falls in the page after it and 190 in the
    // last button.
    const Row barRows[] = {
        {QPoint(20, 7), QStyle::SC_ScrollBarSlider},
        {QPoint(5, 7), QStyle::SC_ScrollBarSubLine},
        {QPoint(100, 7), QStyle::SC_ScrollBarAddPage},
        {QPoint(190, 7), QStyle::SC_ScrollBarAddLine},
    };
    for (const Row& row : barRows)
        EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_ScrollBar, &bar, row.point), row.hit)
            << row.point.x();

    QStyleOptionSlider slider;
    slider.orientation = Qt::Horizontal;
    slider.rect = QRect(0, 0, 200, 40);
    slider.maximum = 100;
    // The handle covers columns 0..25 and rows 16..23, the groove rows 17..22. The first point is
    // inside both and must give the handle; the last is above the groove, where nothing is hit.
    const Row sliderRows[] = {
        {QPoint(10, 20), QStyle::SC_SliderHandle},
        {QPoint(100, 18), QStyle::SC_SliderGroove},
        {QPoint(100, 2), QStyle::SC_None},
    };
    for (const Row& row : sliderRows)
        EXPECT_EQ(style.hitTestComplexControl(QStyle::CC_Slider, &slider, row.point), row.hit)
            << row.point.x();
}

TEST_F(ZenfaStyleGeometryTest, CustomSubElementsFollowTheApplicationScale)
{
    // Scaled numbers are cut, not rounded: at 1.5 a side of 39 is 58.5 and becomes 58, and an
    // offset of 3 is 4.5 and becomes 4. The factor is applied to each number by itself.
    struct Row {
        int n;
        QRect at1, at15, at2;
    };
    const Row rows[] = {
        {1, QRect(2, 3, 39, 39), QRect(3, 4, 58, 58), QRect(4, 6, 78, 78)},
        {3, QRect(1, 48, 9, 9), QRect(1, 72, 13, 13), QRect(2, 96, 18, 18)},
        // Five and ten keep their size at any scale.
        {5, QRect(42, 1, 25, 22), QRect(63, 1, 25, 22), QRect(84, 2, 25, 22)},
        {9, QRect(5, 28, 6, 6), QRect(7, 42, 9, 9), QRect(10, 56, 12, 12)},
        {10, QRect(24, 0, 14, 14), QRect(36, 0, 14, 14), QRect(48, 0, 14, 14)},
    };
    QStyleOptionComplex complex;
    // The option's rectangle has no part in the results, which are neither moved to (100, 100) nor
    // limited to 10 x 10.
    complex.rect = QRect(100, 100, 10, 10);
    complex.direction = Qt::RightToLeft; // never mirrored
    for (double s : {1.0, 1.5, 2.0}) {
        // The pointer is fetched again for each scale, since install() puts a new style in place
        // of the last one.
        Style::ZenfaStyle* style = install(s);
        for (const Row& row : rows) {
            const QRect expected = s == 1.0 ? row.at1 : s == 1.5 ? row.at15 : row.at2;
            EXPECT_EQ(style->subElementRect(QStyle::SubElement(QStyle::SE_CustomBase + row.n), &complex),
                      expected)
                << row.n << " at " << s;
        }
    }
    // The loop above ends at scale 2, so a style at scale 1 is installed again before the refusals
    // are checked.
    Style::ZenfaStyle& style = *install(1.0);
    QStyleOption plain;
    QStyleOptionComplex oldVersion;
    oldVersion.version = 0;
    // Three ways to lack a usable option: none at all, one that is not a complex option, and a
    // complex one whose version is too low. Each has to give a null rectangle instead of being
    // read as something it is not.
    const QStyleOption* const options[] = {nullptr, &plain, &oldVersion};
    for (const QStyleOption* option : options)
        EXPECT_TRUE(style.subElementRect(QStyle::SubElement(QStyle::SE_CustomBase + 1), option).isNull());
}

TEST_F(ZenfaStyleGeometryTest, TabTextAndIconLayout)
{
    Style::ZenfaStyle& style = *install(1.5);
    QPixmap square(16, 16);
    // The pixmap is as large as iconSize, so the icon is laid out at its full 16 x 16; QIcon does
    // not enlarge a smaller pixmap.
    square.fill(Qt::red);
    QStyleOptionTab tab;
    tab.rect = QRect(0, 0, 120, 30);
    tab.shape = QTabBar::TriangularNorth;
    tab.text = QStringLiteral("Layers");
    tab.icon = QIcon(square);
    tab.iconSize = QSize(16, 16);
    tab.state = QStyle::State_Enabled;
    QRect text;
    QRect icon;
    Style::tabLayout(&style, &tab, nullptr, &text, &icon);
    // g = 6 before the icon and between icon and text.
    EXPECT_EQ(icon.left(), 6);
    EXPECT_EQ(icon.size(), QSize(16, 16));
    // QRect::right() is the last column inside the icon, so the free columns between icon and text
    // are the difference less one.
    EXPECT_EQ(text.left() - icon.right() - 1, 6);
    EXPECT_EQ(text.right(), 119 - 6);
    // The style's own sub-element must agree with tabLayout, or text would be painted in one place
    // and measured in another.
    EXPECT_EQ(style.subElementRect(QStyle::SE_TabBarTabText, &tab), text);

    // Right to left mirrors both.
    tab.direction = Qt::RightToLeft;
    QRect mirroredText;
    QRect mirroredIcon;
    Style::tabLayout(&style, &tab, nullptr, &mirroredText, &mirroredIcon);
    // The expectation mirrors the left-to-right rectangles found above, so text and icon must not
    // be overwritten before these two checks.
    EXPECT_EQ(mirroredIcon, QStyle::visualRect(Qt::RightToLeft, tab.rect, icon));
    EXPECT_EQ(mirroredText, QStyle::visualRect(Qt::RightToLeft, tab.rect, text));

    // A vertical tab is laid out at the origin with its sides swapped; no icon leaves the padding.
    tab.direction = Qt::LeftToRight;
    tab.shape = QTabBar::TriangularWest;
    tab.icon = QIcon();
    // The 30 x 120 tab is treated as 120 long and 30 high, starting at 0 rather than at (50, 60).
    // Without an icon the text therefore runs from 6 to 119 - 6 = 113.
    tab.rect = QRect(50, 60, 30, 120);
    // A caller that needs only the text may pass null for the icon rectangle.
    Style::tabLayout(&style, &tab, nullptr, &text, nullptr);
    EXPECT_EQ(text.left(), 6);
    EXPECT_EQ(text.right(), 119 - 6);
}

TEST_F(ZenfaStyleGeometryTest, TabButtonsSitAFixedDistanceFromTheEdge)
{
    Style::ZenfaStyle& style = *install(2.0);
    QStyleOptionTab tab;
    tab.rect = QRect(10, 0, 100, 30);
    tab.shape = QTabBar::RoundedNorth;
    tab.leftButtonSize = QSize(12, 12);
    tab.rightButtonSize = QSize(14, 14);
    // trunc(4 x 2) = 8 from the edges, whatever the tab's horizontal space.
    EXPECT_EQ(style.subElementRect(QStyle::SE_TabBarTabLeftButton, &tab), QRect(18, 9, 12, 12));
    // The right button is placed from the last column, 10 + 100 - 1 = 109, and covers 87..100.
    // Both buttons are centred in the height of 30: (30 - 12) / 2 = 9 and (30 - 14) / 2 = 8.
    EXPECT_EQ(style.subElementRect(QStyle::SE_TabBarTabRightButton, &tab), QRect(109 - 14 - 8, 8, 14, 14));
}

TEST_F(ZenfaStyleGeometryTest, SubElementTable)
{
    Style::ZenfaStyle& style = *install(1.0);

    // The 13 x 13 indicator, centred on the 20 high row, one pixel larger; in right-to-left
    // layout it keeps to the right edge.
    QStyleOptionButton radio;
    // The row leaves (20 - 13) / 2 = 3 above the indicator. In right-to-left layout the enlarged
    // width counts, so it starts at 100 - 14 = 86.
    radio.rect = QRect(0, 0, 100, 20);
    EXPECT_EQ(style.subElementRect(QStyle::SE_RadioButtonIndicator, &radio), QRect(0, 3, 14, 14));
    radio.direction = Qt::RightToLeft;
    EXPECT_EQ(style.subElementRect(QStyle::SE_RadioButtonIndicator, &radio), QRect(86, 3, 14, 14));

    QStyleOptionProgressBar bar;
    bar.rect = QRect(3, 4, 50, 10);
    // The contents are the whole rectangle, offset included, so a right-to-left direction has
    // nothing to mirror.
    bar.direction = Qt::RightToLeft;
    EXPECT_EQ(style.subElementRect(QStyle::SE_ProgressBarContents, &bar), bar.rect);

    QStyleOptionHeader header;
    header.rect = QRect(0, 0, 80, 20);
    // The header margin of 3, and one more at each side.
    EXPECT_EQ(style.subElementRect(QStyle::SE_HeaderLabel, &header), QRect(4, 3, 72, 14));

    QStyleOptionGroupBox box;
    box.rect = QRect(0, 0, 100, 60);
    // With a label the layout item starts 2 rows lower and loses that height; with a frame alone
    // it is the full rectangle. An option of another type gives a null rectangle.
    box.subControls = QStyle::SC_GroupBoxLabel;
    EXPECT_EQ(style.subElementRect(QStyle::SE_GroupBoxLayoutItem, &box), QRect(0, 2, 100, 58));
    box.subControls = QStyle::SC_GroupBoxFrame;
    EXPECT_EQ(style.subElementRect(QStyle::SE_GroupBoxLayoutItem, &box), box.rect);
    EXPECT_TRUE(style.subElementRect(QStyle::SE_GroupBoxLayoutItem, &bar).isNull());

    QStyleOptionTabWidgetFrame pane;
    pane.rect = QRect(0, 0, 200, 100);
    pane.tabBarSize = QSize(60, 20);
    pane.shape = QTabBar::TriangularNorth;
    // The qualified call skips ZenfaStyle's override and yields the base pane rectangle, so the
    // checks below cover just what ZenfaStyle adds: 2 on every side for a triangular tab bar, only
    // 1 at the top for a scroll-over widget, and nothing for a rounded one.
    const QRect paneRect = style.QCommonStyle::subElementRect(QStyle::SE_TabWidgetTabPane, &pane);
    EXPECT_EQ(style.subElementRect(QStyle::SE_TabWidgetTabContents, &pane), paneRect.adjusted(2, 2, -2, -2));
    QWidget scrollOver;
    scrollOver.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeScrollOver));
    EXPECT_EQ(style.subElementRect(QStyle::SE_TabWidgetTabContents, &pane, &scrollOver),
              paneRect.adjusted(0, 1, 0, 0));
    pane.shape = QTabBar::RoundedNorth;
    EXPECT_EQ(style.subElementRect(QStyle::SE_TabWidgetTabContents, &pane),
              style.QCommonStyle::subElementRect(QStyle::SE_TabWidgetTabPane, &pane));
    EXPECT_TRUE(style.subElementRect(QStyle::SE_TabWidgetTabContents, &bar).isNull());

    // A tool-bar handle from a plain option: from the widget's margins, 9 long.
    QWidget bar2;
    // Four different margins make a swapped side visible. Horizontally the handle runs from 2 to 2
    // + 9 - 1 = 10 and from row 3 to 3 + 30 - 1 - 5 = 27.
    bar2.setContentsMargins(2, 3, 4, 5);
    QStyleOption handle;
    handle.rect = QRect(0, 0, 40, 30);
    handle.state = QStyle::State_Horizontal;
    EXPECT_EQ(style.subElementRect(QStyle::SE_ToolBarHandle, &handle, &bar2),
              edges(2, 3, 10, 3 + 30 - 1 - 5));
    // Without State_Horizontal the length of 9 is measured downwards, rows 3..11, and the width
    // runs to 2 + 40 - 1 - 4 = 37.
    handle.state = QStyle::State_None;
    EXPECT_EQ(style.subElementRect(QStyle::SE_ToolBarHandle, &handle, &bar2),
              edges(2, 3, 2 + 40 - 1 - 4, 11));
}

TEST_F(ZenfaStyleGeometryTest, GroupBoxRectangles)
{
    Style::ZenfaStyle& style = *install(1.0);
    QWidget owner;
    QStyleOptionGroupBox box;
    box.rect = QRect(0, 0, 200, 100);
    box.text = QStringLiteral("Options");
    box.textAlignment = Qt::AlignLeft;
    // The option's metrics are those of the regular font, while the label's height is expected
    // from the bold one; the frame and contents below use the regular height.
    box.fontMetrics = QFontMetrics(owner.font());
    box.subControls = QStyle::SC_GroupBoxFrame | QStyle::SC_GroupBoxLabel;
    const QRect label = style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel, &owner);
    // Without a check box both sub-controls are the placed label, 8 in from the side.
    EXPECT_EQ(style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxCheckBox, &owner), label);
    EXPECT_EQ(label.left(), 8);
    QFont bold = owner.font();
    bold.setWeight(75);
    EXPECT_EQ(label.height(), QFontMetrics(bold).height());

    // Setting the check box flag changes the label's place too, so the label is asked for again
    // and the earlier rectangle is no longer valid for this option.
    box.subControls |= QStyle::SC_GroupBoxCheckBox;
    const QRect check = style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxCheckBox, &owner);
    const QRect checkedLabel =
        style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxLabel, &owner);
    EXPECT_EQ(check.size(), QSize(13, 13));
    EXPECT_EQ(check.left(), 8);
    // The label follows the indicator and its spacing, less three pixels in total. With a spacing
    // of 6, for example, space is 13 + 6 - 1 = 18 and the label starts at 8 + 18 - 2 = 24.
    const int space = 13 + style.pixelMetric(QStyle::PM_CheckBoxLabelSpacing) - 1;
    EXPECT_EQ(checkedLabel.left(), 8 + space - 2);

    // The frame starts half a text line down (the common vertical alignment is centred).
    const int th = box.fontMetrics.height();
    EXPECT_EQ(style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxFrame, &owner),
              edges(0, th / 2, 199, 99));
    EXPECT_EQ(style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxContents, &owner),
              edges(2, th + 2, 197, 97));
    // A flat box keeps the room for the title but drops the frame's 2 pixels on every side, so the
    // contents reach from column 0 to 199 and down to row 99.
    box.features = QStyleOptionFrame::Flat;
    EXPECT_EQ(style.subControlRect(QStyle::CC_GroupBox, &box, QStyle::SC_GroupBoxContents, &owner),
              edges(0, th, 199, 99));
}

} // namespace
