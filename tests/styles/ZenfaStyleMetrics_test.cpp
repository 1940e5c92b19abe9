// ZenfaStyle's numbers at the interface scales 1, 1.5 and 2: the program's own metrics, the
// toolkit metrics it answers, hints, layout spacing, sizes from contents and item text.

#include "styles/ShapeNames.h"
#include "styles/StyleElements.h"
#include "styles/ZenfaStyle.h"
#include "support/StyleFixture.h"
#include "support/StylePainting.h"

#include <QApplication>
#include <QCommonStyle>
#include <QMenu>
#include <QPainter>
#include <QPixmapCache>
#include <QProxyStyle>
#include <QPushButton>
#include <QSlider>
#include <QStyleFactory>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <memory>

namespace Style = Zenfa::Style;

namespace {

// Tests reach the style in two ways. Some install it for the whole application through install().
// Others build a local ZenfaStyle and set its scale factor directly, which leaves the application
// style as it was.
class ZenfaStyleMetricsTest : public vftest::StyleFixture {
protected:
    // Makes a ZenfaStyle at scale s the application style and returns it. OtherSizesFromContents
    // relies on this when it casts QApplication::style() back to ZenfaStyle. The tests here never
    // delete the returned pointer.
    static Style::ZenfaStyle* install(double s) { return vftest::installZenfaStyle(s); }
    // The program's own metrics lie above PM_CustomBase, so the cast turns a plain number n into
    // the enum value that pixelMetric() expects.
    static QStyle::PixelMetric custom(int n) { return QStyle::PixelMetric(QStyle::PM_CustomBase + n); }
};

// The index into this array is also the index into each row's at[] array, so the order and the
// length of three must match in both tables that use it.
const double scales[] = {1.0, 1.5, 2.0};

TEST_F(ZenfaStyleMetricsTest, CustomMetricsAtEachScale)
{
    // A scaled value is cut to a whole number, not rounded: 65 at 1.5 is 97.5 and gives 97, and 1
    // at 1.5 stays 1. For the metrics scaled twice the cut happens at each step: 71 becomes 106,
    // then 106 times 1.5 gives 159, where 71 times 2.25 would also be cut to 159 but 142 times 2
    // gives 284.
    struct Row {
        int n;
        int at[3]; // at 1, 1.5 and 2
    };
    // 22 and 23 scale the already scaled 20 and 21 once more.
    const Row rows[] = {
        {1, {20, 30, 40}},   {2, {0, 0, 0}},       {3, {0, 0, 0}},       {8, {2, 3, 4}},
        {9, {1, 1, 2}},      {10, {2, 3, 4}},      {11, {1, 1, 2}},      {12, {65, 97, 130}},
        {13, {65, 97, 130}}, {14, {35, 52, 70}},   {15, {36, 54, 72}},   {16, {133, 199, 266}},
        {17, {12, 18, 24}},  {18, {16, 24, 32}},   {19, {50, 75, 100}},  {20, {71, 106, 142}},
        {21, {64, 96, 128}}, {22, {71, 159, 284}}, {23, {64, 144, 256}}, {24, {54, 81, 108}},
        {25, {22, 33, 44}},  {26, {20, 30, 40}},   {27, {82, 123, 164}}, {28, {0, 0, 0}},
    };
    // Serves as the reference for numbers the style does not answer itself, so the test need not
    // spell out what the toolkit returns for them.
    QCommonStyle common;
    for (int i = 0; i < 3; ++i) {
        Style::ZenfaStyle* style = install(scales[i]);
        for (const Row& row : rows)
            EXPECT_EQ(style->pixelMetric(custom(row.n)), row.at[i]) << "n " << row.n << " at " << scales[i];
        // Outside 1..28, and 4 to 7 without a title-bar option: the common style's answer.
        for (int n : {0, 4, 5, 6, 7, 29, 40})
            EXPECT_EQ(style->pixelMetric(custom(n)), common.pixelMetric(custom(n))) << "n " << n;
    }
}

// A subclass's own 20 and 21 flow into 22 and 23; -1 hands them to the common style.
class OwnNumbers : public Style::ZenfaStyle {
public:
    // Changed in the middle of the test, so that a second query shows whether the derived metric
    // is worked out anew.
    int twenty = 40;
    // ZenfaStyle gets 20 and 21 through the virtual pixelMetric(), so this override is reached
    // from inside the base class when it computes 22 and 23. If the base read its own table
    // directly, the values set here would have no effect.
    int pixelMetric(PixelMetric m, const QStyleOption* o = nullptr, const QWidget* w = nullptr) const override
    {
        if (m == PM_CustomBase + 20)
            return twenty;
        // For these metrics -1 means "no answer". It must reach the derived metric unscaled to be
        // recognised there.
        if (m == PM_CustomBase + 21)
            return -1;
        return ZenfaStyle::pixelMetric(m, o, w);
    }
};

TEST_F(ZenfaStyleMetricsTest, DerivedMetricsAskTheStyleAgain)
{
    // Built on its own and not installed. The scale factor belongs to the instance, so it has to
    // be set before the metrics are read.
    OwnNumbers style;
    style.setScaleFactor(1.5);
    QCommonStyle common;
    // 40 times 1.5 is 60. With the style's own 20 the answer would be 159, so 60 shows that the
    // overridden value was used and then scaled once.
    EXPECT_EQ(style.pixelMetric(custom(22)), 60);
    EXPECT_EQ(style.pixelMetric(custom(23)), common.pixelMetric(custom(23)));
    // The same object now refuses 20 as well. The next check would still see 60 if the style had
    // kept the earlier result.
    style.twenty = -1;
    EXPECT_EQ(style.pixelMetric(custom(22)), common.pixelMetric(custom(22)));
}

TEST_F(ZenfaStyleMetricsTest, TitleBarFlagMetricsReadOnlyATitleBarOption)
{
    Style::ZenfaStyle style;
    style.setScaleFactor(2.0);
    QStyleOptionTitleBar flagged;
    // The value 1 is Qt::Window with no hint bits set.
    flagged.titleBarFlags = Qt::WindowFlags(1);
    QStyleOptionTitleBar plain;
    // This also contains the Qt::Window bit, yet it must give the opposite answers. The style
    // therefore has to compare the flags as a whole with 1; a test of the single bit would treat
    // both options alike.
    plain.titleBarFlags = Qt::Window | Qt::WindowTitleHint;
    // A tool button whose icon height sits where a title bar keeps its flags.
    QStyleOptionToolButton tool;
    // The height of 1 imitates the flag value 1. The style must check the option's type before it
    // reads title-bar flags, or this button would be answered like the first case.
    tool.iconSize = QSize(16, 1);
    QStyleOptionComplex complex;

    struct Case {
        const char* what;
        const QStyleOption* option;
        // Expected values of custom metrics 4 to 7 at scale 2. For a title-bar option 4 and 6 go
        // together, 5 and 7 go together, and one pair is 0 whenever the other is 2.
        int at4, at5, at6, at7;
    };
    QCommonStyle common;
    // The answer for 4 stands in for 5, 6 and 7 too, so the fallback cases rest on the common
    // style giving the same value for all four.
    const int c = common.pixelMetric(custom(4));
    const Case cases[] = {
        {"flag 1", &flagged, 2, 0, 2, 0},   {"other flags", &plain, 0, 2, 0, 2},
        {"tool button", &tool, c, c, c, c}, {"complex option", &complex, c, c, c, c},
        {"no option", nullptr, c, c, c, c},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        EXPECT_EQ(style.pixelMetric(custom(4), k.option), k.at4);
        EXPECT_EQ(style.pixelMetric(custom(5), k.option), k.at5);
        EXPECT_EQ(style.pixelMetric(custom(6), k.option), k.at6);
        EXPECT_EQ(style.pixelMetric(custom(7), k.option), k.at7);
    }
}

TEST_F(ZenfaStyleMetricsTest, ToolkitMetricsAtEachScale)
{
    // Has no zenfaShape property and so gives the default variant of each metric that looks at the
    // widget. The widgets below differ from it only in that property, which selects narrower
    // scroll bars, other icon sizes or no tool bar frame.
    QWidget plain;
    QWidget midi;
    midi.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeScrollMidi));
    QWidget mini;
    mini.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeScrollMini));
    QWidget topBar;
    topBar.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeTopBar));
    QWidget iconMenu;
    iconMenu.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeIconMenu));
    QWidget toolType;
    toolType.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeToolType));
    // Carries no shape property, so the thinner frame expected for it comes from its being a
    // QMenu.
    QMenu menu;
    // The two tab options differ in shape and in text at once. The overlap and the vertical space
    // are checked by shape, the horizontal space by whether there is text.
    QStyleOptionTab roundedTab;
    roundedTab.shape = QTabBar::RoundedNorth;
    roundedTab.text = QStringLiteral("Tab");
    QStyleOptionTab triangularTab = roundedTab;
    triangularTab.shape = QTabBar::TriangularSouth;
    triangularTab.text.clear();
    QStyleOptionSlider ticks;
    ticks.tickPosition = QSlider::TicksBelow;
    QStyleOptionSlider noTicks;
    // Vertical, so the available space is taken from the rectangle's height: 100 less the slider
    // lengths 26, 39 and 52 leaves 74, 61 and 48.
    noTicks.orientation = Qt::Vertical;
    noTicks.rect = QRect(0, 0, 20, 100);

    // Some metrics decide by the option, some by the widget and some by neither, so each row
    // supplies just what its metric looks at and leaves the rest null.
    struct Row {
        const char* what;
        QStyle::PixelMetric metric;
        const QStyleOption* option;
        const QWidget* widget;
        int at[3];
    };
    // For the odd sizes, scaling comes before the OR: a scroll bar of 14 gives 14, 21 and 28, and
    // then 15, 21 and 29. The size grip starts from 18: at 1.5 that is 27, less 5 is 22, times 1.5
    // is 33; at 2 it is 36, 31 and 62. Rows with three equal numbers are not scaled. The -1 for
    // layout spacing makes Qt's layouts ask layoutSpacing() for each pair of controls instead.
    const Row rows[] = {
        // Thickness OR 1: always odd.
        {"scroll bar", QStyle::PM_ScrollBarExtent, nullptr, &plain, {15, 21, 29}},
        {"scroll bar midi", QStyle::PM_ScrollBarExtent, nullptr, &midi, {11, 15, 21}},
        {"scroll bar mini", QStyle::PM_ScrollBarExtent, nullptr, &mini, {7, 9, 13}},
        {"slider min", QStyle::PM_ScrollBarSliderMin, nullptr, nullptr, {19, 27, 37}},
        {"slider thickness", QStyle::PM_SliderThickness, nullptr, nullptr, {8, 11, 16}},
        {"slider length", QStyle::PM_SliderLength, nullptr, nullptr, {26, 39, 52}},
        {"tick offset with ticks", QStyle::PM_SliderTickmarkOffset, &ticks, nullptr, {12, 18, 24}},
        {"tick offset without", QStyle::PM_SliderTickmarkOffset, &noTicks, nullptr, {0, 0, 0}},
        {"space available", QStyle::PM_SliderSpaceAvailable, &noTicks, nullptr, {74, 61, 48}},
        {"title bar", QStyle::PM_TitleBarHeight, nullptr, nullptr, {30, 45, 60}},
        {"frame", QStyle::PM_DefaultFrameWidth, nullptr, &plain, {2, 3, 4}},
        {"menu frame", QStyle::PM_DefaultFrameWidth, nullptr, &menu, {1, 1, 2}},
        {"tool bar frame", QStyle::PM_ToolBarFrameWidth, nullptr, &plain, {2, 3, 4}},
        {"top bar frame", QStyle::PM_ToolBarFrameWidth, nullptr, &topBar, {0, 0, 0}},
        {"tool bar frame, no widget", QStyle::PM_ToolBarFrameWidth, nullptr, nullptr, {2, 3, 4}},
        {"small icon", QStyle::PM_SmallIconSize, nullptr, &plain, {16, 24, 32}},
        {"small icon, icon menu", QStyle::PM_SmallIconSize, nullptr, &iconMenu, {21, 31, 42}},
        {"small icon, tool type", QStyle::PM_SmallIconSize, nullptr, &toolType, {29, 43, 58}},
        {"tab overlap, rounded", QStyle::PM_TabBarTabOverlap, &roundedTab, nullptr, {2, 3, 4}},
        {"tab overlap, triangular", QStyle::PM_TabBarTabOverlap, &triangularTab, nullptr, {1, 1, 2}},
        {"tab overlap, no tab", QStyle::PM_TabBarTabOverlap, nullptr, nullptr, {3, 4, 6}},
        {"tab h space, text", QStyle::PM_TabBarTabHSpace, &roundedTab, nullptr, {24, 36, 48}},
        {"tab h space, no text", QStyle::PM_TabBarTabHSpace, &triangularTab, nullptr, {6, 9, 12}},
        {"tab v space, rounded", QStyle::PM_TabBarTabVSpace, &roundedTab, nullptr, {6, 9, 12}},
        {"tab v space, triangular", QStyle::PM_TabBarTabVSpace, &triangularTab, nullptr, {7, 10, 14}},
        {"tab v space, no tab", QStyle::PM_TabBarTabVSpace, nullptr, nullptr, {2, 3, 4}},
        {"drag distance", QStyle::PM_MaximumDragDistance, nullptr, nullptr, {-1, -1, -1}},
        {"layout spacing", QStyle::PM_LayoutHorizontalSpacing, nullptr, nullptr, {-1, -1, -1}},
        {"dock frame", QStyle::PM_DockWidgetFrameWidth, nullptr, nullptr, {1, 1, 1}},
        {"tab base overlap", QStyle::PM_TabBarBaseOverlap, nullptr, nullptr, {2, 2, 2}},
        {"button shift", QStyle::PM_ButtonShiftHorizontal, nullptr, nullptr, {0, 0, 0}},
        {"menu button indicator", QStyle::PM_MenuButtonIndicator, nullptr, nullptr, {12, 18, 24}},
        {"check box", QStyle::PM_IndicatorWidth, nullptr, nullptr, {13, 19, 26}},
        {"radio button", QStyle::PM_ExclusiveIndicatorHeight, nullptr, nullptr, {13, 19, 26}},
        // The grip skin is scaled already, and its height less 5 is scaled again.
        {"size grip", QStyle::PM_SizeGripSize, nullptr, nullptr, {13, 33, 62}},
    };
    for (int i = 0; i < 3; ++i) {
        // A style is installed for each scale, while the widgets and options above are shared by
        // all three rounds and are not changed between them.
        Style::ZenfaStyle* style = install(scales[i]);
        for (const Row& row : rows)
            EXPECT_EQ(style->pixelMetric(row.metric, row.option, row.widget), row.at[i])
                << row.what << " at " << scales[i];
    }
}

TEST_F(ZenfaStyleMetricsTest, LayoutMarginsFollowWindowState)
{
    Style::ZenfaStyle style;
    style.setScaleFactor(2.0);
    // Without a parent this widget is a window, while the one below has a parent and is not. That
    // difference is what the style reads when no option is given.
    QWidget window;
    QWidget child(&window);
    QStyleOption windowOption;
    windowOption.state = QStyle::State_Window;
    QStyleOption childOption;
    // The option decides when given, the widget otherwise; the numbers are never scaled.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutLeftMargin, &windowOption, &child), 11);
    // Option and widget contradict each other on purpose here, as in the check above. The widget
    // is a window, but the option lacks State_Window, so the smaller margin of 9 wins.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutTopMargin, &childOption, &window), 9);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutRightMargin, nullptr, &window), 11);
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutBottomMargin, nullptr, &child), 9);
    // With neither option nor widget nothing says "window", so the margin is that of a child.
    EXPECT_EQ(style.pixelMetric(QStyle::PM_LayoutBottomMargin), 9);
}

TEST_F(ZenfaStyleMetricsTest, HintsTable)
{
    Style::ZenfaStyle style;
    // The popup hint needs a combo box option to answer 1, and it must not be editable. A null
    // option gives 0, the same as an editable one.
    QStyleOptionComboBox editable;
    editable.editable = true;
    QStyleOptionComboBox fixed;
    struct Row {
        QStyle::StyleHint hint;
        const QStyleOption* option;
        int value;
    };
    const Row rows[] = {
        {QStyle::SH_ScrollBar_MiddleClickAbsolutePosition, nullptr, 1},
        {QStyle::SH_ItemView_ShowDecorationSelected, nullptr, 1},
        {QStyle::SH_Menu_AllowActiveAndDisabled, nullptr, 1},
        {QStyle::SH_Slider_AbsoluteSetButtons, nullptr, int(Qt::LeftButton)},
        {QStyle::SH_FormLayoutFieldGrowthPolicy, nullptr, 1},
        {QStyle::SH_DialogButtonBox_ButtonsHaveIcons, nullptr, 0},
        {QStyle::SH_ComboBox_Popup, &fixed, 1},
        {QStyle::SH_ComboBox_Popup, &editable, 0},
        {QStyle::SH_ComboBox_Popup, nullptr, 0},
        {QStyle::SH_ToolButton_PopupDelay, nullptr, 400},
        {QStyle::SH_DialogButtonLayout, nullptr, 2},
        {QStyle::SH_FormLayoutLabelAlignment, nullptr, int(Qt::AlignRight)},
        {QStyle::SH_MessageBox_TextInteractionFlags, nullptr, 5},
        {QStyle::SH_FormLayoutFormAlignment, nullptr, 33},
    };
    for (const Row& row : rows)
        EXPECT_EQ(style.styleHint(row.hint, row.option), row.value) << "hint " << int(row.hint);
    QCommonStyle common;
    // A hint that ZenfaStyle does not decide is passed on to the common style.
    EXPECT_EQ(style.styleHint(QStyle::SH_EtchDisabledText), common.styleHint(QStyle::SH_EtchDisabledText));
}

TEST_F(ZenfaStyleMetricsTest, WindowFrameMaskCutsTheCorners)
{
    Style::ZenfaStyle style;
    QStyleOption option;
    // The rectangle does not start at the origin, so the checks also show that the mask is built
    // in the option's own coordinates and not from 0,0.
    option.rect = QRect(10, 20, 30, 40);
    QStyleHintReturnMask mask;
    // The return value says that the mask was handled, and the shape itself comes back in
    // mask.region.
    EXPECT_EQ(style.styleHint(QStyle::SH_WindowFrame_Mask, &option, nullptr, &mask), 1);
    const QRect r = option.rect;
    struct Pixel {
        int x, y;
        bool inside;
    };
    // The top corners are cut deeper than the bottom ones. At the top left the pixels 10,20 and
    // 11,20 and 10,21 are missing; at the bottom left only 10,59. QRect::right() and bottom() name
    // the last pixel inside, here 39 and 59, so no correction by one is needed.
    const Pixel pixels[] = {
        {r.left(), r.top(), false},
        {r.left() + 1, r.top(), false},
        {r.left(), r.top() + 1, false},
        {r.left() + 2, r.top(), true},
        {r.left() + 1, r.top() + 1, true},
        {r.left(), r.top() + 2, true},
        {r.right(), r.top(), false},
        {r.right() - 1, r.top(), false},
        {r.right(), r.top() + 1, false},
        {r.right() - 2, r.top(), true},
        {r.left(), r.bottom(), false},
        {r.left() + 1, r.bottom(), true},
        {r.left(), r.bottom() - 1, true},
        {r.right(), r.bottom(), false},
        {r.right() - 1, r.bottom(), true},
        {r.right(), r.bottom() - 1, true},
        {r.center().x(), r.center().y(), true},
    };
    for (const Pixel& p : pixels)
        EXPECT_EQ(mask.region.contains(QPoint(p.x, p.y)), p.inside) << p.x << "," << p.y;
    EXPECT_EQ(mask.region.rectCount() > 0, true);

    // A complex option empties the mask; no option leaves it alone.
    QStyleOptionComplex complex;
    // The rectangle is the same as before, so only the option's type can account for the different
    // result. The mask still holds the region from the first call, which shows that it is emptied
    // and not just left unset.
    complex.rect = r;
    EXPECT_EQ(style.styleHint(QStyle::SH_WindowFrame_Mask, &complex, nullptr, &mask), 1);
    EXPECT_TRUE(mask.region.isEmpty());
    // The previous call left the region empty, so a recognisable one is put in first. Otherwise
    // "left alone" and "emptied" would look the same.
    mask.region = QRegion(0, 0, 5, 5);
    EXPECT_EQ(style.styleHint(QStyle::SH_WindowFrame_Mask, nullptr, nullptr, &mask), 1);
    EXPECT_EQ(mask.region, QRegion(0, 0, 5, 5));
}

// Several rules can match one pair, so their order decides. A label in front usually gives 5, but
// a button box, a push button or a tab widget after it is matched earlier and gives 11, 9 and 11.
TEST_F(ZenfaStyleMetricsTest, LayoutSpacingRulesInOrder)
{
    using P = QSizePolicy;
    Style::ZenfaStyle style;
    // A factor other than 1 is needed here: at scale 1, scaled and unscaled spacings could not be
    // told apart.
    style.setScaleFactor(2.0); // never scaled
    struct Row {
        P::ControlType a, b;
        Qt::Orientation o;
        int spacing;
    };
    // The order within a pair matters: label then slider is 5, slider then label is 7. So does the
    // direction: a line edit and a check box are 8 apart side by side and 7 apart when stacked.
    // Two stacked radio buttons get 1, but one check box in the pair makes it 2.
    const Row rows[] = {
        {P::Label, P::ButtonBox, Qt::Vertical, 11},
        {P::ButtonBox, P::Label, Qt::Horizontal, 10},
        {P::Label, P::PushButton, Qt::Vertical, 9},
        {P::Label, P::SpinBox, Qt::Horizontal, 5},
        {P::Label, P::DefaultType, Qt::Vertical, 5},
        {P::RadioButton, P::RadioButton, Qt::Vertical, 1},
        {P::RadioButton, P::CheckBox, Qt::Vertical, 2},
        {P::CheckBox, P::CheckBox, Qt::Vertical, 2},
        {P::CheckBox, P::RadioButton, Qt::Horizontal, 8},
        {P::LineEdit, P::CheckBox, Qt::Horizontal, 8},
        {P::LineEdit, P::CheckBox, Qt::Vertical, 7},
        {P::GroupBox, P::LineEdit, Qt::Vertical, 11},
        {P::Frame, P::Label, Qt::Vertical, 11},
        {P::Label, P::Slider, Qt::Vertical, 5},
        {P::Slider, P::Label, Qt::Vertical, 7},
        {P::ToolButton, P::Line, Qt::Horizontal, 7},
        {P::ToolButton, P::ToolButton, Qt::Horizontal, 6},
        {P::Label, P::TabWidget, Qt::Vertical, 11},
    };
    for (const Row& row : rows)
        EXPECT_EQ(style.layoutSpacing(row.a, row.b, row.o), row.spacing)
            << int(row.a) << " then " << int(row.b)
            << (row.o == Qt::Horizontal ? " horizontal" : " vertical");
}

TEST_F(ZenfaStyleMetricsTest, PushButtonSizes)
{
    Style::ZenfaStyle style;
    QPushButton withText(QStringLiteral("OK"));
    QPushButton empty;
    QPushButton left(QStringLiteral("OK"));
    left.setProperty("zenfaShape", QString::fromLatin1(Style::ShapePushLeft));
    QPushButton right(QStringLiteral("OK"));
    right.setProperty("zenfaShape", QString::fromLatin1(Style::ShapePushRight));
    // The option's text stays empty, so the extra width for a caption can only come from the
    // widget's own text. That is why a null widget is measured like a button without text.
    QStyleOptionButton option;
    struct Row {
        const char* what;
        double s;
        const QWidget* widget;
        int w;
        QSize size;
    };
    // At scale 1 the width is the contents plus 20, plus 10 more for text, and at least 50: 10 +
    // 30 is 40 and becomes 50. The minimum scales too: at 2, 10 + 40 is 50 and becomes 100. The
    // height ignores the contents' 200; it is 18 scaled and then made odd, giving 19, 27 and 37.
    const Row rows[] = {
        {"narrow", 1.0, &withText, 10, QSize(50, 19)},
        {"text pad", 1.0, &withText, 40, QSize(70, 19)},
        {"no text", 1.0, &empty, 40, QSize(60, 19)},
        {"push left", 1.0, &left, 40, QSize(61, 19)},
        {"push right", 1.0, &right, 40, QSize(61, 19)},
        {"no widget", 1.0, nullptr, 40, QSize(60, 19)},
        // 40 + 15 + 15 + 15; height 27 OR 1.
        {"at 1.5", 1.5, &withText, 40, QSize(85, 27)},
        {"at 2", 2.0, &empty, 10, QSize(100, 37)},
    };
    for (const Row& row : rows) {
        // The rows mix scales on one style object, so the factor is set again before each
        // measurement.
        style.setScaleFactor(row.s);
        EXPECT_EQ(style.sizeFromContents(QStyle::CT_PushButton, &option, QSize(row.w, 200), row.widget),
                  row.size)
            << row.what;
    }
}

TEST_F(ZenfaStyleMetricsTest, ShapedToolButtonsTakeTheirIconsSize)
{
    Style::ZenfaStyle style;
    QCommonStyle common;
    // The picture, the button's icon size and the contents all have different sizes, so each
    // result shows which of them it was taken from.
    QPixmap picture(24, 20);
    picture.fill(Qt::red);
    // A null shape leaves the property unset, which is not the same as ShapeNone: a button with
    // ShapeNone still counts as shaped and takes its icon size, while one without the property
    // gets the toolkit's size.
    const auto button = [](const char* shape) {
        auto b = std::make_unique<QToolButton>();
        if (shape)
            b->setProperty("zenfaShape", QString::fromLatin1(shape));
        b->setIconSize(QSize(30, 31));
        return b;
    };
    // Left at its defaults. Icon, text and popup mode are set on the button alone, so the style
    // has to read them from the widget.
    QStyleOptionToolButton option;
    const QSize contents(40, 25);
    const QSize base = common.sizeFromContents(QStyle::CT_ToolButton, &option, contents);

    auto withIcon = button(Style::ShapeToolButton);
    withIcon->setIcon(QIcon(picture));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &option, contents, withIcon.get()),
              QSize(24, 20));
    // The menu part adds the menu button indicator, 12 at scale 1, to the width and leaves the
    // height alone.
    withIcon->setPopupMode(QToolButton::MenuButtonPopup);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &option, contents, withIcon.get()),
              QSize(24 + 12, 20));

    auto bare = button(Style::ShapeNone);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &option, contents, bare.get()), QSize(30, 31));
    auto texted = button(Style::ShapeAboutButton);
    // With text but no icon the shape no longer decides, and the toolkit's own measurement stands.
    texted->setText(QStringLiteral("About"));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &option, contents, texted.get()), base);
    auto unshaped = button(nullptr);
    unshaped->setIcon(QIcon(picture));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ToolButton, &option, contents, unshaped.get()), base);
}

TEST_F(ZenfaStyleMetricsTest, MenuItemSizes)
{
    Style::ZenfaStyle style;
    QStyleOptionMenuItem item;
    item.fontMetrics = QFontMetrics(QApplication::font());
    // Without icons the column still takes 14, which is the smallest column in the widths below.
    item.maxIconWidth = 0;
    const int fh = item.fontMetrics.height();
    // Writes into the shared item and reads the style by reference, so later changes to the scale
    // or to maxIconWidth take effect in the next call. The type and text of the last call stay in
    // the item. The contents width of 30 stands for the text, which is why titles of different
    // length give the same base width.
    const auto size = [&](QStyleOptionMenuItem::MenuItemType type, const QString& text) {
        item.menuItemType = type;
        item.text = text;
        return style.sizeFromContents(QStyle::CT_MenuItem, &item, QSize(30, 10), nullptr);
    };
    // No text: the icon column only, no trailing space.
    EXPECT_EQ(size(QStyleOptionMenuItem::Normal, QString()), QSize(30 + 14, fh + 6));
    EXPECT_EQ(size(QStyleOptionMenuItem::Normal, QStringLiteral("Open")), QSize(30 + 14 + 6, fh + 6));
    // The tab character separates the shortcut from the title and adds 12 between the two.
    EXPECT_EQ(size(QStyleOptionMenuItem::Normal, QStringLiteral("Open\tCtrl+O")),
              QSize(30 + 12 + 14 + 6, fh + 6));
    // The arrow takes half of the item's height less 4, plus a gap of 8. With a font height of 16
    // that is (16 + 6 - 4) / 2 + 8 = 17, and the item is 30 + 17 + 14 + 6 = 67 wide.
    EXPECT_EQ(size(QStyleOptionMenuItem::SubMenu, QStringLiteral("More")),
              QSize(30 + (fh + 6 - 4) / 2 + 8 + 14 + 6, fh + 6));
    EXPECT_EQ(size(QStyleOptionMenuItem::Separator, QString()).height(), 2);
    EXPECT_EQ(size(QStyleOptionMenuItem::Separator, QStringLiteral("Tools")).height(),
              item.fontMetrics.lineSpacing());

    // A tool-like menu's column is the icon width less 4, at least the small icon size.
    QMenu toolMenu;
    toolMenu.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeToolType));
    // The last call of size() left a separator with a title in the item. Both fields are reset
    // because these calls pass the menu directly and bypass the lambda.
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.text.clear();
    item.maxIconWidth = 40;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &item, QSize(30, 10), &toolMenu).width(), 30 + 36);
    // 10 less 4 is 6, below the 29 of a tool-type menu's small icon, so 29 is used. In the check
    // above, 40 less 4 is 36 and stands.
    item.maxIconWidth = 10;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuItem, &item, QSize(30, 10), &toolMenu).width(), 30 + 29);

    // At 1.5 the text's space is added before truncating: 30 + 21 + 9.
    style.setScaleFactor(1.5);
    // The shared item still holds the 10 of the tool menu check. At 0 the column is the smallest
    // one again, 14 times 1.5 = 21.
    item.maxIconWidth = 0;
    EXPECT_EQ(size(QStyleOptionMenuItem::Normal, QStringLiteral("Open")).width(), 30 + 21 + 9);
}

TEST_F(ZenfaStyleMetricsTest, OtherSizesFromContents)
{
    install(1.0);
    // The cast is valid only because install() has just made a ZenfaStyle the application style.
    Style::ZenfaStyle& style = *static_cast<Style::ZenfaStyle*>(QApplication::style());
    // This is the same object seen as its base class, not a separate style. The calls below name
    // QCommonStyle:: explicitly, which runs the toolkit's measurement while the virtual metrics it
    // asks for still come from ZenfaStyle. Without that qualifier the style would be compared with
    // itself.
    const QCommonStyle& common = style;

    QStyleOptionComboBox combo;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ComboBox, &combo, QSize(80, 5)).height(), 19);
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ComboBox, &combo, QSize(80, 5)).width(),
              style.QCommonStyle::sizeFromContents(QStyle::CT_ComboBox, &combo, QSize(80, 5)).width());

    QStyleOptionProgressBar bar;
    bar.orientation = Qt::Horizontal;
    // Only the size across the bar is fixed at 19, and the orientation decides whether that is the
    // height or the width.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ProgressBar, &bar, QSize(80, 5)).height(), 19);
    bar.orientation = Qt::Vertical;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ProgressBar, &bar, QSize(5, 80)).width(), 19);

    QStyleOptionSlider scroll;
    scroll.orientation = Qt::Horizontal;
    // The contents size is invalid and plays no part. The length is two buttons of 15 plus the
    // smallest slider of 19, 49 in all, and the thickness is the scroll bar extent of 15.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ScrollBar, &scroll, QSize()), QSize(2 * 15 + 19, 15));
    scroll.orientation = Qt::Vertical;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_ScrollBar, &scroll, QSize()), QSize(15, 2 * 15 + 19));

    QStyleOptionSlider slider;
    slider.orientation = Qt::Horizontal;
    slider.tickPosition = QSlider::TicksBothSides;
    // The thickness of 8 grows by the tick offset of 12 for each side with ticks, here to 32.
    // Without ticks it stays 8.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Slider, &slider, QSize(100, 3)).height(), 8 + 12 + 12);
    slider.tickPosition = QSlider::NoTicks;
    slider.orientation = Qt::Vertical;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Slider, &slider, QSize(3, 100)).width(), 8);

    // The splitter width of 1 is below 4: a square of 3.
    QStyleOption plain;
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_Splitter, &plain, QSize(10, 10)), QSize(3, 3));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_SizeGrip, &plain, QSize(1, 1)), QSize(13, 13));

    QStyleOptionMenuItem barItem;
    barItem.text = QStringLiteral("File");
    barItem.fontMetrics = QFontMetrics(QApplication::font());
    const QSize base = common.QCommonStyle::sizeFromContents(QStyle::CT_MenuBarItem, &barItem, QSize(30, 14));
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuBarItem, &barItem, QSize(30, 14)), base + QSize(12, 6));
    // Empty contents get no padding, so the added 12 and 6 do not give an empty entry a size.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_MenuBarItem, &barItem, QSize(0, 0)),
              common.QCommonStyle::sizeFromContents(QStyle::CT_MenuBarItem, &barItem, QSize(0, 0)));
}

TEST_F(ZenfaStyleMetricsTest, HeaderSectionIsMeasuredWithoutItsIconAndKeepsIt)
{
    Style::ZenfaStyle style;
    QPixmap square(24, 24);
    square.fill(Qt::red);
    QStyleOptionHeader header;
    header.text = QStringLiteral("Name");
    header.fontMetrics = QFontMetrics(QApplication::font());
    header.icon = QIcon(square);
    // A copy that differs only in its icon. Its toolkit size is the reference for the measurement
    // of the option that does have one.
    QStyleOptionHeader without = header;
    without.icon = QIcon();

    // The option's icon must not count towards the size, yet the caller's option has to come back
    // unchanged, so the icon may be left out only in a copy or for the duration of the call.
    const QSize measured = style.sizeFromContents(QStyle::CT_HeaderSection, &header, QSize(40, 14));
    // Two pixels wider than the toolkit measures: the label's own inset.
    EXPECT_EQ(measured,
              style.QCommonStyle::sizeFromContents(QStyle::CT_HeaderSection, &without, QSize(40, 14)) +
                  QSize(2, 0));
    EXPECT_FALSE(header.icon.isNull()) << "the caller's option lost its icon";

    // A section of the measured size shows its whole title.
    without.rect = QRect(QPoint(0, 0), measured);
    // Ties the two methods together: subElementRect() takes its inset out of the section, and
    // sizeFromContents() has to have added it, or the title would be cut off.
    const QRect label = style.subElementRect(QStyle::SE_HeaderLabel, &without);
    EXPECT_GE(label.width(), header.fontMetrics.horizontalAdvance(header.text));
    EXPECT_GE(label.height(), header.fontMetrics.height());
}

TEST_F(ZenfaStyleMetricsTest, SpinBoxSizeFromTheEditField)
{
    Style::ZenfaStyle style;
    QStyleOptionSpinBox spin;
    spin.fontMetrics = QFontMetrics(QApplication::font());
    spin.frame = true;
    spin.rect = QRect(5, 5, 10, 10);
    // The width of this sample number enters the size, so the expected values follow the installed
    // font and are not fixed pixels.
    const int tw = spin.fontMetrics.horizontalAdvance(QStringLiteral("1000"));
    // The edit field of (tw + 37) x 25 is tw + 37 - 1 - 19 wide, that of the second rectangle
    // 2 tw + 39 - (tw + 17) - 20; the width is the larger of the two sums.
    const int e1 = tw + 37 - 20;
    // Simplifies to tw + 2, as e1 is tw + 17. With tw = 30, e1 is 47 and e2 is 32. The first sum
    // is then 67 - 47 + 64 - 32 = 52, which is more than the 31 that the contents ask for.
    const int e2 = 2 * tw + 39 - e1 - 20;
    const QSize size = style.sizeFromContents(QStyle::CT_SpinBox, &spin, QSize(10, 10));
    EXPECT_EQ(size, QSize(std::max(tw + 37 - e1 + 2 * (tw + 2) - e2, 10 + 19 + 2), 19));
    // With wide contents the other sum wins: 200 plus 19 for the buttons and 2 for the frame is
    // 221.
    EXPECT_EQ(style.sizeFromContents(QStyle::CT_SpinBox, &spin, QSize(200, 10)).width(), 200 + 19 + 2);
}

// An application style that answers the two disabled-text hints as told.
class EtchingStyle : public QProxyStyle {
public:
    EtchingStyle(bool etch, bool dither)
        : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))), etch(etch), dither(dither)
    {
    }
    int styleHint(StyleHint h, const QStyleOption* o, const QWidget* w, QStyleHintReturn* r) const override
    {
        if (h == SH_EtchDisabledText)
            return etch ? 1 : 0;
        if (h == SH_DitherDisabledText)
            return dither ? 1 : 0;
        return QProxyStyle::styleHint(h, o, w, r);
    }
    bool etch;
    bool dither;
};

// The application font at a pixel size, without antialiasing: a full block glyph is solid.
QFont solidFont(int pixelSize)
{
    QFont font = QApplication::font();
    font.setPixelSize(pixelSize);
    font.setStyleStrategy(QFont::NoAntialias);
    return font;
}

// A full block glyph without antialiasing, disabled, on white.
QImage disabledBlock(const Style::ZenfaStyle& style, const QPalette& palette)
{
    QImage image = vftest::styleCanvas(QSize(40, 40));
    QPainter painter(&image);
    painter.setFont(solidFont(20));
    painter.setBackground(Qt::white);
    style.drawItemText(&painter, QRect(5, 5, 30, 30), Qt::AlignCenter, palette, false, QString(QChar(0x2588)),
                       QPalette::Text);
    return image;
}

TEST_F(ZenfaStyleMetricsTest, EtchColourOfDisabledTextOnBothSidesOf4512)
{
    QApplication::setStyle(new EtchingStyle(true, false));
    // Stops the test early if the hint does not arrive, because the colour checks below would then
    // say nothing about the threshold.
    ASSERT_TRUE(QApplication::style()->styleHint(QStyle::SH_EtchDisabledText));
    Style::ZenfaStyle style;
    struct Case {
        QColor inactiveText;
        QColor etch;
    };
    const QColor light(255, 0, 0);
    // 11 r + 16 g + 5 b: 4511 and 4512.
    const Case cases[] = {{QColor(141, 140, 144), light}, {QColor(141, 141, 141), QColor(180, 180, 180)}};
    for (const Case& c : cases) {
        QPalette palette;
        // The inactive text colour only chooses the etch colour: a sum below 4512 takes the
        // palette's Light, 4512 and above takes the grey 180. The glyph itself is drawn in the
        // active colour, since a new palette's current group is Active.
        palette.setColor(QPalette::Inactive, QPalette::Text, c.inactiveText);
        palette.setColor(QPalette::Active, QPalette::Text, Qt::black);
        palette.setColor(QPalette::Light, light);
        const QImage image = disabledBlock(style, palette);
        // The etch shows one pixel right of and below the glyph drawn on top.
        EXPECT_GT(vftest::countColour(image, c.etch), 10) << c.inactiveText.name().toStdString();
        // Only lower limits are checked, because the exact size of the block depends on the font.
        EXPECT_GT(vftest::countColour(image, Qt::black), 50);
        // The two etch colours exclude each other, so the one not chosen must not appear at all.
        const QColor other = c.etch == light ? QColor(180, 180, 180) : light;
        EXPECT_EQ(vftest::countColour(image, other), 0);
    }
}

TEST_F(ZenfaStyleMetricsTest, DitheredAndPlainDisabledText)
{
    Style::ZenfaStyle style;
    QPalette palette;
    // Sets the colour in all groups. Black text lies below the etch threshold, so an etch would be
    // drawn in Light, and a count of zero red pixels proves that there was none.
    palette.setColor(QPalette::Text, Qt::black);
    palette.setColor(QPalette::Light, Qt::red);

    // Neither hint: the text as if enabled, with no etch.
    QApplication::setStyle(new EtchingStyle(false, false));
    const QImage plain = disabledBlock(style, palette);
    EXPECT_EQ(vftest::countColour(plain, Qt::red), 0);
    // Baseline for the dithered image: the pattern has to remove some of this ink but not all of
    // it.
    const int ink = vftest::countColour(plain, Qt::black);
    EXPECT_GT(ink, 50);

    // Dithering wins over etching: a pattern of the background over the glyph, no etch colour.
    QApplication::setStyle(new EtchingStyle(true, true));
    // The same style object now draws differently, so it reads the hints from the application
    // style at the time of drawing and does not keep them.
    const QImage dithered = disabledBlock(style, palette);
    EXPECT_EQ(vftest::countColour(dithered, Qt::red), 0);
    EXPECT_LT(vftest::countColour(dithered, Qt::black), ink);
    EXPECT_GT(vftest::countColour(dithered, Qt::black), 0);
}

TEST_F(ZenfaStyleMetricsTest, ItemTextLeavesThePenAndDrawsNothingForNoText)
{
    Style::ZenfaStyle style;
    QImage image = vftest::styleCanvas(QSize(60, 30));
    QPainter painter(&image);
    // Colour, width and line style all differ from a default pen, so a pen that is only partly
    // restored would fail the comparison.
    const QPen pen(Qt::green, 3, Qt::DashLine);
    painter.setPen(pen);
    QPalette palette;
    palette.setColor(QPalette::ButtonText, Qt::blue);
    // The palette role would change the pen to blue, but an empty text must leave the canvas
    // untouched.
    style.drawItemText(&painter, image.rect(), Qt::AlignCenter, palette, true, QString(),
                       QPalette::ButtonText);
    EXPECT_EQ(vftest::countOther(image, Qt::white), 0);
    style.drawItemText(&painter, image.rect(), Qt::AlignCenter, palette, true, QStringLiteral("Hi"),
                       QPalette::ButtonText);
    EXPECT_EQ(painter.pen(), pen);
    painter.end();
    EXPECT_GT(vftest::countOther(image, Qt::white), 0);
    // The text takes the colour of its role and not the painter's pen, so no green may show.
    EXPECT_EQ(vftest::countColour(image, Qt::green), 0);
}

TEST_F(ZenfaStyleMetricsTest, ItemTextLosesTheRectanglesLastRow)
{
    Style::ZenfaStyle style;
    QImage image = vftest::styleCanvas(QSize(40, 40));
    QPainter painter(&image);
    painter.setFont(solidFont(30));
    // With NoRole no palette colour is chosen, so the glyph is drawn with this pen.
    painter.setPen(Qt::black);
    // A bottom-aligned block in a rectangle ending at row 29 ends at row 28.
    style.drawItemText(&painter, QRect(0, 0, 40, 30), Qt::AlignBottom | Qt::AlignHCenter | Qt::TextDontClip,
                       QPalette(), true, QString(QChar(0x2588)), QPalette::NoRole);
    painter.end();
    // Covers row 29 down to the bottom of the canvas. TextDontClip is needed for this to mean
    // anything: with clipping, ink below the rectangle would be hidden instead of being found.
    EXPECT_EQ(vftest::countColour(image, Qt::black, QRect(0, 29, 40, 11)), 0);
    // Without ink in row 28 the check above would also pass for a glyph that is placed too high or
    // not drawn at all.
    EXPECT_GT(vftest::countColour(image, Qt::black, QRect(0, 28, 40, 1)), 0);
}

} // namespace
