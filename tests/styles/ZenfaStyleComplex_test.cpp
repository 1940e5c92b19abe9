// ZenfaStyle's spin boxes, combo boxes, scroll bars and sliders read back as pixels: the buttons'
// live and dead looks and arrow sizes, the disabled look of an empty scroll bar, tick marks with
// their lengths and over ranges that would overflow or walk for ever, and the groove's brush.
// Every control asked without its option draws nothing; every drawing leaves its option alone.

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/FakeDisabled.h"
#include "styles/StyleElements.h"
#include "styles/ZenfaStyle.h"
#include "support/StyleFixture.h"
#include "support/StylePainting.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QFont>
#include <QPainter>
#include <QSlider>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace Style = Zenfa::Style;
using vftest::distinctPalette;
using vftest::painted;

namespace {

// The widths of the runs of colour on each row of area, top to bottom, skipping rows without it.
std::vector<int> runWidths(const QImage& image, QColor colour, QRect area)
{
    std::vector<int> widths;
    for (int y = area.top(); y <= area.bottom(); ++y) {
        // The count is the total of the colour on the row, not the longest stretch, so two
        // separate marks on one row would be added together. Callers therefore pass an area that
        // holds a single arrow.
        const int n = vftest::countColour(image, colour, QRect(area.left(), y, area.width(), 1));
        // Leaving out the empty rows makes the result depend on the arrow's shape and not on its
        // height inside the button. An area without the colour gives an empty list, which no
        // expected list here equals.
        if (n > 0)
            widths.push_back(n);
    }
    return widths;
}

// Fixture for drawing complex controls through one installed ZenfaStyle. The tests also ask that
// style for sub-control rectangles and metrics, so the places they look at follow the style's own
// layout instead of fixed coordinates.
class ZenfaStyleComplexTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        style = vftest::installZenfaStyle(1.0);
    }
    // The canvas size is independent of the option's rectangle. A control larger than 120 by 60
    // needs its own size here, or part of it falls outside the picture, as with the 200 pixel wide
    // sliders below.
    QImage draw(QStyle::ComplexControl control, const QStyleOptionComplex& option,
                const QWidget* widget = nullptr, QSize size = QSize(120, 60))
    {
        return vftest::paintKeepingOption(option, size, [&](QPainter& painter) {
            style->drawComplexControl(control, &option, &painter, widget);
        });
    }
    // Null until SetUp has run, and not deleted by this class.
    Style::ZenfaStyle* style = nullptr;
};

// A spin box that can step both ways. The edit field is left out of the sub-controls, so what gets
// drawn is the two buttons and the frame. Tests start from this and take one thing away.
QStyleOptionSpinBox spinBox()
{
    QStyleOptionSpinBox option;
    option.rect = QRect(0, 0, 80, 24);
    option.palette = distinctPalette();
    option.state = QStyle::State_Enabled;
    option.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame;
    option.stepEnabled = QAbstractSpinBox::StepUpEnabled | QAbstractSpinBox::StepDownEnabled;
    return option;
}

TEST_F(ZenfaStyleComplexTest, SpinBoxAtItsMaximumHasADeadUpButton)
{
    QStyleOptionSpinBox option = spinBox();
    // The option itself stays State_Enabled, so the dead look of the up button can come from
    // nothing but the missing StepUpEnabled flag.
    option.stepEnabled = QAbstractSpinBox::StepDownEnabled;
    const QImage image = draw(QStyle::CC_SpinBox, option);
    const QRect up = style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxUp);
    const QRect down = style->subControlRect(QStyle::CC_SpinBox, &option, QStyle::SC_SpinBoxDown);
    const QPalette pal = option.palette;
    // Both colours are the BrightText role, once from the Active group and once from the Disabled
    // group. The palette must give them different values, or the checks below could not tell a
    // live arrow from a dead one.
    const QColor live = painted(pal.color(QPalette::Active, QPalette::BrightText));
    const QColor dead = painted(pal.color(QPalette::Disabled, QPalette::BrightText));
    // Arrows of three lines, 1, 3 and 5 wide: the up one pointing up, the down one down.
    EXPECT_EQ(runWidths(image, dead, up), (std::vector<int>{1, 3, 5}));
    EXPECT_EQ(runWidths(image, live, down), (std::vector<int>{5, 3, 1}));
    // The exact shape check above counts the dead colour and would not notice live pixels drawn
    // beside it, so their absence is checked separately.
    EXPECT_EQ(vftest::countColour(image, live, up), 0);
    // The dead button is recognised by a Shadow darkened by a factor of 1.2, the live one by plain
    // Shadow. A lower bound is enough here, because how many pixels the edges take is not what the
    // test is about.
    EXPECT_GT(vftest::countColour(image, painted(pal.color(QPalette::Shadow).darker(120)), up), 10);
    EXPECT_GT(vftest::countColour(image, painted(pal.color(QPalette::Shadow)), down), 10);
}

TEST_F(ZenfaStyleComplexTest, FakeDisabledSpinBoxDrawsAsEnabled)
{
    QWidget widget;
    widget.setEnabled(false);
    // The widget is really disabled first and then marked, since the mark is about a disabled
    // widget that should still look enabled. The assertion after it makes sure the mark took hold,
    // as the image comparison rests on it.
    Style::setFakeDisabled(&widget, 1, false);
    ASSERT_TRUE(Style::isFakeDisabled(&widget, false));
    QStyleOptionSpinBox option = spinBox();
    option.state = QStyle::State_None;
    // The option is disabled in two ways: its state has no State_Enabled, and its palette answers
    // from the Disabled group when no group is named. The style has to look past both to match the
    // enabled picture, which is drawn without a widget.
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    QStyleOptionSpinBox enabled = spinBox();
    EXPECT_EQ(draw(QStyle::CC_SpinBox, option, &widget), draw(QStyle::CC_SpinBox, enabled));
}

TEST_F(ZenfaStyleComplexTest, ComboBoxArrowHasFourLines)
{
    QStyleOptionComboBox option;
    option.rect = QRect(0, 0, 100, 24);
    option.palette = distinctPalette();
    option.state = QStyle::State_Enabled;
    option.subControls = QStyle::SC_All;
    const QImage image = draw(QStyle::CC_ComboBox, option);
    const QRect arrow = style->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxArrow);
    // Widths that shrink downwards mean an arrow pointing down. All sub-controls are drawn, but
    // the count is confined to the arrow's rectangle, so red elsewhere in the box would not
    // disturb it.
    EXPECT_EQ(runWidths(image, painted(QColor(255, 0, 0)), arrow), (std::vector<int>{7, 5, 3, 1}));
}

TEST_F(ZenfaStyleComplexTest, EmptyScrollBarIsDrawnDisabled)
{
    QStyleOptionSlider option;
    option.rect = QRect(0, 0, 120, 16);
    option.palette = distinctPalette();
    option.orientation = Qt::Horizontal;
    option.subControls = QStyle::SC_All;
    // The sub-line button is made active under the mouse on purpose. Without a hover to suppress,
    // the enabled and disabled pictures might agree for reasons that have nothing to do with the
    // empty range.
    option.activeSubControls = QStyle::SC_ScrollBarSubLine;
    option.state = QStyle::State_Enabled | QStyle::State_Horizontal | QStyle::State_MouseOver;
    // Equal ends leave nothing to scroll, whatever their value; 5 shows that the rule is not tied
    // to zero.
    option.minimum = option.maximum = 5;
    QStyleOptionSlider disabled = option;
    disabled.state &= ~QStyle::State_Enabled;
    const QImage image = draw(QStyle::CC_ScrollBar, option, nullptr, QSize(120, 16));
    EXPECT_EQ(image, draw(QStyle::CC_ScrollBar, disabled, nullptr, QSize(120, 16)));
    // With a range, the hovered button lights up.
    option.maximum = 50;
    // Both options get the range, so the two pictures differ in State_Enabled alone and not in the
    // slider's size or place.
    disabled.maximum = 50;
    EXPECT_NE(draw(QStyle::CC_ScrollBar, option, nullptr, QSize(120, 16)),
              draw(QStyle::CC_ScrollBar, disabled, nullptr, QSize(120, 16)));
}

// Builds a slider that draws its tick marks and nothing else, so any ink in the picture belongs to
// a tick. No groove or handle can add to the column counts.
QStyleOptionSlider tickedSlider(int minimum, int maximum, int interval)
{
    QStyleOptionSlider option;
    option.rect = QRect(0, 0, 200, 40);
    option.palette = distinctPalette();
    option.orientation = Qt::Horizontal;
    option.subControls = QStyle::SC_SliderTickmarks;
    option.tickPosition = QSlider::TicksAbove;
    option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    option.minimum = minimum;
    option.maximum = maximum;
    option.tickInterval = interval;
    option.singleStep = 1;
    option.pageStep = 10;
    return option;
}

// Per drawn column of the picture, the number of rows with ink.
std::vector<std::pair<int, int>> tickColumns(const QImage& image)
{
    std::vector<std::pair<int, int>> columns;
    for (int x = 0; x < image.width(); ++x) {
        // White is the canvas colour and counts as no ink. Ticks that land in the same column
        // yield one entry, so the result's size is the number of distinct columns and can be far
        // below the number of ticks.
        const int n = vftest::countOther(image, Qt::white, QRect(x, 0, 1, image.height()));
        if (n > 0)
            columns.emplace_back(x, n);
    }
    return columns;
}

TEST_F(ZenfaStyleComplexTest, TicksGrowFromAPointAtTheMinimum)
{
    const QStyleOptionSlider option = tickedSlider(0, 10, 1);
    const auto columns = tickColumns(draw(QStyle::CC_Slider, option, nullptr, QSize(200, 40)));
    const int t = style->pixelMetric(QStyle::PM_SliderTickmarkOffset, &option);
    // Values 0 to 10 in steps of 1 make 11 ticks, and 200 pixels are wide enough to give each its
    // own column. This has to be an assertion, because front() and back() on an empty vector are
    // undefined.
    ASSERT_EQ(columns.size(), 11u);
    EXPECT_EQ(columns.front().second, 1);
    // The longest tick covers t - 3 + 1 rows, so its length follows the style's tick offset metric
    // instead of a fixed number.
    EXPECT_EQ(columns.back().second, t - 3 + 1);
    // Neighbours may be equally long, since lengths are whole pixels and can repeat. The loop
    // starts at 1 because every tick is compared with the one before it.
    for (size_t i = 1; i < columns.size(); ++i)
        EXPECT_GE(columns[i].second, columns[i - 1].second);
}

TEST_F(ZenfaStyleComplexTest, TickRangesThatWouldOverflowOrDivideByZero)
{
    struct Case {
        int minimum;
        int maximum;
        int interval;
        int pageStep;
        // An upper bound, since close ticks may share a column. For the two widest ranges it is
        // simply the canvas width, and what counts there is that drawing comes to an end.
        size_t atMost; // drawn columns
    };
    // INT_MIN to INT_MAX spans 4294967295, too much for an int, and visiting each value would take
    // over four billion steps. An interval and page step of 0 leave no step size to fall back on.
    // Ranges that end at INT_MAX catch a loop that adds the interval once more after the last
    // tick: 0 and INT_MAX are the two ticks of the third case. The ranges 7 to 7 have a span of 0,
    // which must not become a divisor.
    const Case cases[] = {
        {INT_MIN, INT_MAX, 1, 10, 200},
        {INT_MIN, INT_MAX, 0, 0, 200},
        {0, INT_MAX, INT_MAX, 10, 2},
        {INT_MAX - 5, INT_MAX, 1, 10, 6},
        {INT_MIN, INT_MIN + 5, 1, 10, 6},
        {7, 7, 1, 0, 1},
        {7, 7, 0, 0, 1},
    };
    for (const Case& c : cases) {
        QStyleOptionSlider option = tickedSlider(c.minimum, c.maximum, c.interval);
        // Replaces the helper's page step of 10, so that the cases with interval 0 can also have
        // no page step.
        option.pageStep = c.pageStep;
        const auto columns = tickColumns(draw(QStyle::CC_Slider, option, nullptr, QSize(200, 40)));
        EXPECT_GE(columns.size(), 1u) << c.minimum << ".." << c.maximum;
        EXPECT_LE(columns.size(), c.atMost) << c.minimum << ".." << c.maximum;
    }
    // An empty range draws one full-length tick.
    const QStyleOptionSlider empty = tickedSlider(7, 7, 1);
    // The value 7 is the minimum as well as the maximum here. In a real range the tick at the
    // minimum is one row high, so this check settles which of the two lengths wins.
    const int t = style->pixelMetric(QStyle::PM_SliderTickmarkOffset, &empty);
    const auto columns = tickColumns(draw(QStyle::CC_Slider, empty, nullptr, QSize(200, 40)));
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(columns.front().second, t - 3 + 1);
}

TEST_F(ZenfaStyleComplexTest, TransparentGrooveBrushMeansButton)
{
    // The groove brush is left as constructed for the first drawing, which is the case where the
    // Button colour has to step in. The second drawing changes the brush and nothing else.
    Style::ZenfaSliderStyleOption option;
    option.rect = QRect(0, 0, 200, 30);
    option.palette = distinctPalette();
    option.orientation = Qt::Horizontal;
    // With the groove alone drawn, no handle or tick can cover the pixel that is read at its
    // centre.
    option.subControls = QStyle::SC_SliderGroove;
    option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    option.maximum = 100;
    const QRect groove = style->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderGroove);
    const QPoint inside = groove.center();
    EXPECT_EQ(draw(QStyle::CC_Slider, option, nullptr, QSize(200, 30)).pixelColor(inside),
              painted(option.palette.color(QPalette::Button)));
    option.grooveBrush = QBrush(QColor(255, 0, 255));
    EXPECT_EQ(draw(QStyle::CC_Slider, option, nullptr, QSize(200, 30)).pixelColor(inside),
              QColor(255, 0, 255));
}

TEST_F(ZenfaStyleComplexTest, GroupBoxFrameLeavesTheTitleOpen)
{
    QStyleOptionGroupBox option;
    option.rect = QRect(0, 0, 160, 80);
    option.palette = distinctPalette();
    option.state = QStyle::State_Enabled;
    // The frame is drawn without the label, so a missing line in the gap is really left out and
    // not merely hidden under text. The text is still set, because the label's rectangle depends
    // on it.
    option.subControls = QStyle::SC_GroupBoxFrame;
    option.text = QStringLiteral("Options");
    option.lineWidth = 1;
    const QRect frame = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxFrame);
    const QRect label = style->subControlRect(QStyle::CC_GroupBox, &option, QStyle::SC_GroupBoxLabel);
    // If the title did not overlap the frame, the gap would be empty and the checks below would
    // prove nothing.
    ASSERT_TRUE(label.intersects(frame));
    const QImage image = draw(QStyle::CC_GroupBox, option, nullptr, QSize(160, 80));
    // The frame's top line stops at the title and goes on after it.
    const QColor line = painted(option.palette.color(QPalette::Midlight));
    const QRect top(frame.left(), frame.top(), frame.width(), 1);
    // The label's columns are taken at full canvas height, so intersecting them with the one pixel
    // high strip cuts it by horizontal position alone.
    const QRect gap = top & QRect(label.left(), 0, label.width(), 80);
    ASSERT_FALSE(gap.isEmpty());
    EXPECT_EQ(vftest::countColour(image, line, gap), 0);
    // Every pixel of the top row outside the gap must have the line colour. A line that stopped
    // too early or resumed too late would make the count fall short.
    EXPECT_EQ(vftest::countColour(image, line, top), top.width() - gap.width());
}

TEST_F(ZenfaStyleComplexTest, TabBarScrollArrows)
{
    QTabBar bar;
    // The button is a child of the tab bar, which is the setting of a tab bar's scroll button, and
    // the bar destroys it along with itself.
    auto* button = new QToolButton(&bar);
    QStyleOptionToolButton option;
    option.rect = QRect(0, 0, 20, 24);
    option.palette = distinctPalette();
    option.state = QStyle::State_Enabled;
    // The arrow colour is the style's own role colour when that is valid and BrightText otherwise,
    // so the test holds with or without a custom colour.
    const QColor arrow = painted([&] {
        const QColor own = style->customRoleColor(Style::SliderArrow);
        return own.isValid() ? own : option.palette.color(QPalette::BrightText);
    }());
    struct Case {
        Qt::ArrowType type;
        QPoint tip; // from the centre of the reduced rectangle
    };
    for (const Case& c : {Case{Qt::LeftArrow, QPoint(-2, 0)}, Case{Qt::RightArrow, QPoint(2, 0)},
                          Case{Qt::UpArrow, QPoint(0, -2)}, Case{Qt::DownArrow, QPoint(0, 2)}}) {
        // The direction is set on the widget alone and the option stays the same in all four
        // rounds, so the style has to ask the widget for it.
        button->setArrowType(c.type);
        const QImage image = draw(QStyle::CC_ToolButton, option, button, QSize(20, 24));
        // Narrower than tall: one pixel off the right, two off the bottom.
        const QPoint centre = QRect(0, 0, 19, 22).center();
        EXPECT_EQ(vftest::countColour(image, arrow), 16) << c.type;
        // The centre works out to (9, 10), so the left arrow's tip is at (7, 10) and the down
        // arrow's at (9, 12). The pixel count is the same for all four directions; the tip is what
        // tells them apart.
        EXPECT_EQ(image.pixelColor(centre + c.tip), arrow) << c.type;
    }
}

QStyleOptionToolButton textButton(const QWidget& widget)
{
    QStyleOptionToolButton option;
    // Has to come first: initFrom fills in the rectangle, palette and state from the widget, and
    // the lines below replace them with known values.
    option.initFrom(&widget);
    // On the 160 by 52 canvas this leaves 20 pixels free at the sides and 10 above and below, so a
    // glow that reaches past the button still lands in the picture.
    option.rect = QRect(20, 10, 120, 32);
    option.palette = distinctPalette();
    option.state = QStyle::State_Enabled;
    option.toolButtonStyle = Qt::ToolButtonTextOnly;
    option.text = QStringLiteral("Glow");
    option.font = QFont(QStringLiteral("DejaVu Sans"));
    option.subControls = QStyle::SC_ToolButton;
    return option;
}

TEST_F(ZenfaStyleComplexTest, TextOnlyButtonGlowsOnlyWhileHovered)
{
    QToolButton widget;
    widget.setProperty("zenfaShape", QStringLiteral("None"));
    QStyleOptionToolButton option = textButton(widget);
    const QImage still = draw(QStyle::CC_ToolButton, option, &widget, QSize(160, 52));
    option.state |= QStyle::State_MouseOver;
    const QImage hovered = draw(QStyle::CC_ToolButton, option, &widget, QSize(160, 52));
    // The glow reaches past the letters, tinted by BrightText (red here).
    const auto reddish = [](const QImage& image) {
        int n = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x) {
                const QColor c = image.pixelColor(x, y);
                // The comparison adds 0 or 1. Red must lead both other channels by more than 20,
                // which keeps greys and faint colour differences out of the count.
                n += c.red() > c.green() + 20 && c.red() > c.blue() + 20;
            }
        return n;
    };
    EXPECT_EQ(reddish(still), 0);
    EXPECT_GT(reddish(hovered), 100);
    // Another shape does not glow.
    widget.setProperty("zenfaShape", QStringLiteral("ToolType"));
    // The option still carries State_MouseOver, so the shape property is the sole difference from
    // the glowing picture.
    EXPECT_EQ(reddish(draw(QStyle::CC_ToolButton, option, &widget, QSize(160, 52))), 0);
}

TEST_F(ZenfaStyleComplexTest, AboutButtonTextIsWhiteAtTheBottom)
{
    QToolButton widget;
    widget.setProperty("zenfaShape", QStringLiteral("AboutButton"));
    QStyleOptionToolButton option = textButton(widget);
    option.toolButtonStyle = Qt::ToolButtonTextUnderIcon;
    option.rect = QRect(0, 0, 120, 60);
    // Blue is a trap: text drawn in the palette's ButtonText would have unequal channels and fail
    // the grey check at the end.
    option.palette.setColor(QPalette::ButtonText, QColor(0, 0, 255));
    // The picture is painted by hand and not through draw(), because white text can be seen on a
    // black ground but not on a white one.
    QImage image(120, 60, QImage::Format_ARGB32);
    image.fill(Qt::black);
    {
        // The inner block ends the painter before the image is read.
        QPainter painter(&image);
        style->drawComplexControl(QStyle::CC_ToolButton, &option, &painter, &widget);
    }
    // Ink is grey to white (antialiased white on black), never blue, and only in the bottom part.
    const auto ink = [&](QRect area) {
        int n = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                n += image.pixelColor(x, y) != QColor(Qt::black);
        return n;
    };
    EXPECT_GT(ink(QRect(0, 30, 120, 20)), 20);
    EXPECT_EQ(ink(QRect(0, 0, 120, 25)), 0);
    // Antialiased edges alone could all be grey, so at least one pixel has to be pure white to
    // prove the pen colour.
    EXPECT_GT(vftest::countColour(image, Qt::white), 0);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QColor c = image.pixelColor(x, y);
            // An assertion, so a wrong text colour stops at the first bad pixel instead of
            // reporting up to 7200 of them.
            ASSERT_TRUE(c.red() == c.green() && c.green() == c.blue()) << x << "," << y;
        }
}

TEST_F(ZenfaStyleComplexTest, ControlsRefuseOptionsThatAreNotTheirs)
{
    using S = QStyle;
    // Takes any option class by value and hands it back as the common base, so that different
    // classes fit in one table.
    const auto make = [](auto option, int version) {
        return vftest::probeOption<QStyleOptionComplex>(option, version);
    };
    struct Case {
        S::ComplexControl control;
        std::shared_ptr<QStyleOptionComplex> wrong;
    };
    // Each control gets its own class with version 0 and then a foreign class with version 1. Qt's
    // qstyleoption_cast turns down the first for its version and the second for its type, so both
    // reasons for refusal are covered.
    const std::vector<Case> cases = {
        {S::CC_SpinBox, make(QStyleOptionSpinBox(), 0)},   {S::CC_SpinBox, make(QStyleOptionComboBox(), 1)},
        {S::CC_ComboBox, make(QStyleOptionComboBox(), 0)}, {S::CC_ComboBox, make(QStyleOptionSlider(), 1)},
        {S::CC_ScrollBar, make(QStyleOptionSlider(), 0)},  {S::CC_ScrollBar, make(QStyleOptionSpinBox(), 1)},
        {S::CC_Slider, make(QStyleOptionSlider(), 0)},     {S::CC_Slider, make(QStyleOptionComplex(), 1)},
        {S::CC_GroupBox, make(QStyleOptionGroupBox(), 0)}, {S::CC_GroupBox, make(QStyleOptionSlider(), 1)},
    };
    for (const Case& c : cases) {
        // The null pointer is tried after each wrong option. The casts give both entries one type,
        // which the braced list needs.
        for (const QStyleOptionComplex* option : {static_cast<const QStyleOptionComplex*>(c.wrong.get()),
                                                  static_cast<const QStyleOptionComplex*>(nullptr)}) {
            QImage image = vftest::styleCanvas(QSize(40, 30));
            QPainter painter(&image);
            style->drawComplexControl(c.control, option, &painter, nullptr);
            // Painting must be finished before the pixels are read.
            painter.end();
            EXPECT_EQ(vftest::countOther(image, Qt::white), 0) << "control " << c.control;
        }
    }
}

} // namespace
