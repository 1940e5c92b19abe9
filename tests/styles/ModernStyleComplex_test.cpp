// The modern styles' complex controls (scroll bars, combo boxes, sliders, tool buttons and the
// focus ring) and the program's own complex controls (title strip, colour swatches, colour slider
// and dual slider).

#include "styles/CustomColorRole.h"
#include "styles/ModernStyle.h"
#include "styles/ShapeNames.h"
#include "styles/StyleElements.h"
#include "support/ModernStyleProbe.h"
#include "support/StyleFixture.h"
#include "support/StylePainting.h"

#include <QApplication>
#include <QComboBox>
#include <QPixmapCache>
#include <QScrollBar>
#include <QSpinBox>
#include <QStyleOption>
#include <QTabBar>
#include <QToolButton>
#include <QWidget>

#include <gtest/gtest.h>

namespace Style = Zenfa::Style;

namespace {

// Draws whole controls from options filled by hand and reads the pixels back, using a palette
// whose Window and Midlight colours are easy to recognise. Which arrow image was used is found
// through the application's pixmap cache, which has to be cleared before a drawing whose arrows
// are to be told from earlier ones. Most drawings go through draw(), which also checks that the
// option comes back unchanged. The style is called directly where a test needs its own canvas
// colour or wants to look at the painter afterwards.
class ModernStyleComplexTest : public vftest::ModernDrawingTest {};

// The colours are set without naming a group, so they hold for active, inactive and disabled
// drawing alike. Tests that draw a disabled control can expect the same grey and blue.
QPalette testPalette()
{
    QPalette palette = QApplication::palette();
    palette.setColor(QPalette::Window, QColor(200, 200, 200));
    palette.setColor(QPalette::Midlight, QColor(0, 0, 255));
    return palette;
}

// The slider position is left at its default of 0. With a range of 0 to 100 the slider therefore
// sits at the top, where the pixel (5, 5) hits it, while row 50 shows the bare groove and its
// edges.
QStyleOptionSlider verticalBar(int minimum, int maximum)
{
    QStyleOptionSlider bar;
    bar.rect = QRect(0, 0, 12, 100);
    bar.orientation = Qt::Vertical;
    bar.minimum = minimum;
    bar.maximum = maximum;
    bar.pageStep = 10;
    bar.state = QStyle::State_Enabled;
    bar.subControls = QStyle::SC_All;
    bar.palette = testPalette();
    return bar;
}

TEST_F(ModernStyleComplexTest, ScrollBarWithoutRangeHasNoLiveSlider)
{
    const QColor slider = role(Style::ScrollSliderColor);
    const QImage live = draw(QStyle::CC_ScrollBar, verticalBar(0, 100), nullptr, QSize(12, 100));
    EXPECT_EQ(live.pixelColor(0, 50), QColor(0, 0, 255));
    EXPECT_EQ(live.pixelColor(11, 50), QColor(0, 0, 255));
    EXPECT_EQ(live.pixelColor(5, 5), slider);

    // Minimum equal to maximum: drawn disabled, which leaves no slider rectangle.
    const QImage idle = draw(QStyle::CC_ScrollBar, verticalBar(5, 5), nullptr, QSize(12, 100));
    EXPECT_EQ(idle.pixelColor(5, 5), QColor(200, 200, 200));
    EXPECT_EQ(idle.pixelColor(5, 50), QColor(200, 200, 200));
    EXPECT_EQ(idle.pixelColor(0, 50), QColor(0, 0, 255));

    // Both edge lines are switched off by properties of the widget. The outer columns then show
    // the Window colour of the groove where Midlight was before.
    QScrollBar edgeless;
    edgeless.setProperty("noScrollLeftBorder", true);
    edgeless.setProperty("noScrollRightBorder", true);
    const QImage open = draw(QStyle::CC_ScrollBar, verticalBar(5, 5), &edgeless, QSize(12, 100));
    EXPECT_EQ(open.pixelColor(0, 50), QColor(200, 200, 200));
    EXPECT_EQ(open.pixelColor(11, 50), QColor(200, 200, 200));
}

// The label is an element of its own and isn't drawn here, so the pixel at (30, 11) is pure fill.
// Hovering changes the fill of an enabled box, to a different colour if it is editable; a disabled
// box ignores it.
TEST_F(ModernStyleComplexTest, ComboBoxFill)
{
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 100, 23);
    combo.palette = testPalette();
    struct Case {
        QStyle::State state;
        bool editable;
        QColor fill;
    };
    const Case cases[] = {
        {QStyle::State_Enabled, false, QColor(200, 200, 200)},
        {QStyle::State_Enabled | QStyle::State_MouseOver, false, role(Style::ActiveTabHeaderColor)},
        {QStyle::State_Enabled | QStyle::State_MouseOver, true, role(Style::SpinBoxBackgroundColor)},
        {QStyle::State_MouseOver, true, QColor(200, 200, 200)},
    };
    for (const Case& c : cases) {
        combo.state = c.state;
        combo.editable = c.editable;
        const QImage image = draw(QStyle::CC_ComboBox, combo, nullptr, QSize(100, 23));
        EXPECT_EQ(image.pixelColor(30, 11), c.fill) << int(c.state) << " " << c.editable;
    }
}

// Which arrow image a drawing used: the lightened arrows come through the application pixmap
// cache, under their resource paths.
struct ArrowsUsed {
    bool normal, checked, disabled;
    bool operator==(const ArrowsUsed& o) const
    {
        return normal == o.normal && checked == o.checked && disabled == o.disabled;
    }
};

// A hit means that the image was put into the cache at some time since the last clear, not that
// the latest drawing did it. Callers clear the cache first, or know that it holds none of these
// arrows.
ArrowsUsed arrowsUsed()
{
    QPixmap found;
    const auto cached = [&](const char* name) {
        // The key must match the path the style uses letter for letter. If the images are moved or
        // renamed there, these lookups miss although the drawing is right.
        return QPixmapCache::find(QStringLiteral(":/Styles/ModernGray/components/") + QLatin1String(name),
                                  &found);
    };
    return {cached("arrow_down-normal.svg"), cached("arrow_down-checked.svg"),
            cached("arrow_down-disabled.svg")};
}

// The checked arrow needs an enabled, hovered box that isn't editable. Without State_Enabled the
// disabled arrow wins, whatever hover or pressed state comes with it.
TEST_F(ModernStyleComplexTest, ComboBoxArrowImages)
{
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 100, 23);
    combo.palette = testPalette();
    struct Case {
        QStyle::State state;
        bool editable;
        ArrowsUsed used;
    };
    const Case cases[] = {
        {QStyle::State_Enabled, false, {true, false, false}},
        {QStyle::State_Enabled | QStyle::State_MouseOver, false, {false, true, false}},
        {QStyle::State_Enabled | QStyle::State_MouseOver, true, {true, false, false}},
        {QStyle::State_MouseOver | QStyle::State_Sunken, false, {false, false, true}},
        {QStyle::State_None, true, {false, false, true}},
    };
    for (const Case& c : cases) {
        // Without this the arrow of the previous case would still be found and the comparison
        // would see two images.
        QPixmapCache::clear();
        combo.state = c.state;
        combo.editable = c.editable;
        const QImage image = draw(QStyle::CC_ComboBox, combo, nullptr, QSize(100, 23));
        EXPECT_TRUE(arrowsUsed() == c.used) << int(c.state) << " " << c.editable;
        // The arrow is drawn inside the arrow rectangle.
        const QRect arrow = style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxArrow);
        // The fill colour is taken from the same image, so the test holds for any state. Two
        // pixels are cut off around the arrow rectangle to keep the frame out of the count.
        EXPECT_GT(vftest::countOther(image, image.pixelColor(30, 11), arrow.adjusted(2, 2, -2, -2)), 0);
    }
}

// The option is disabled in both its state and its palette group. An enabled arrow can therefore
// come from nothing but the parent's property, and the second box, without such a parent, shows
// the normal outcome.
TEST_F(ModernStyleComplexTest, FakeDisabledComboIsDrawnEnabledAndTheOptionIsKept)
{
    QWidget dialog;
    dialog.setProperty("FakeDisabled", 1);
    // Declared after its parent, so it is destroyed first and leaves the parent's child list. The
    // other way round the dialog would delete an object that lives on the stack. Disabling the
    // dialog disables this box too.
    QComboBox inside(&dialog);
    dialog.setEnabled(false);
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 100, 23);
    combo.palette = testPalette();
    combo.palette.setCurrentColorGroup(QPalette::Disabled);
    combo.state = QStyle::State_None;
    QPixmapCache::clear();
    // draw() fails the test when the option comes back changed.
    draw(QStyle::CC_ComboBox, combo, &inside, QSize(100, 23));
    EXPECT_TRUE(arrowsUsed() == (ArrowsUsed{true, false, false}));

    QComboBox alone;
    alone.setEnabled(false);
    QPixmapCache::clear();
    draw(QStyle::CC_ComboBox, combo, &alone, QSize(100, 23));
    EXPECT_TRUE(arrowsUsed() == (ArrowsUsed{false, false, true}));
}

// The spin box uses the combo box's arrow images if its property asks for them. The first drawing
// leaves none in the cache, so no clear is needed before the second; the third needs one to get
// rid of the normal arrow.
TEST_F(ModernStyleComplexTest, SpinBoxDownArrowImage)
{
    QSpinBox box;
    QStyleOptionSpinBox spin;
    spin.rect = QRect(0, 0, 70, 23);
    spin.frame = true;
    spin.palette = testPalette();
    spin.state = QStyle::State_Enabled;
    QPixmapCache::clear();
    draw(QStyle::CC_SpinBox, spin, &box, QSize(70, 23));
    EXPECT_TRUE(arrowsUsed() == (ArrowsUsed{false, false, false}));
    box.setProperty("SpinBoxDownArrow", true);
    draw(QStyle::CC_SpinBox, spin, &box, QSize(70, 23));
    EXPECT_TRUE(arrowsUsed() == (ArrowsUsed{true, false, false}));
    QPixmapCache::clear();
    spin.state = QStyle::State_None;
    draw(QStyle::CC_SpinBox, spin, &box, QSize(70, 23));
    EXPECT_TRUE(arrowsUsed() == (ArrowsUsed{false, false, true}));
}

// The position is halfway, so x = 10 lies on the filled side of the handle and x = 105 on the
// other. A groove 5 high in 15 starts at (15 - 5) / 2 = 5 and ends at row 9.
TEST_F(ModernStyleComplexTest, SliderGrooveBrushes)
{
    Style::ZenfaSliderStyleOption slider;
    slider.rect = QRect(0, 0, 113, 15);
    slider.orientation = Qt::Horizontal;
    slider.minimum = 0;
    slider.maximum = 100;
    slider.sliderPosition = 50;
    slider.state = QStyle::State_Enabled;
    slider.palette = testPalette();
    const QColor left = role(Style::SliderLeftColor);
    const QColor rest = vftest::painted(style->customRoleColor(Style::WindowBase).darker(120));
    // The transparent brush of version 2 stands for none: the style's colours stay.
    const QImage own = draw(QStyle::CC_Slider, slider, nullptr, QSize(113, 15));
    EXPECT_EQ(own.pixelColor(10, 7), left);
    EXPECT_EQ(own.pixelColor(105, 7), rest);
    // The groove is 5 high in the middle of 15.
    EXPECT_EQ(own.pixelColor(10, 4), QColor(Qt::white));
    EXPECT_EQ(own.pixelColor(10, 5), left);
    EXPECT_EQ(own.pixelColor(10, 9), left);
    EXPECT_EQ(own.pixelColor(10, 10), QColor(Qt::white));

    // A visible brush replaces both of the style's colours: the groove looks the same to the left
    // and to the right of the handle.
    slider.grooveBrush = QBrush(QColor(0, 160, 0));
    const QImage green = draw(QStyle::CC_Slider, slider, nullptr, QSize(113, 15));
    EXPECT_EQ(green.pixelColor(10, 7), QColor(0, 160, 0));
    EXPECT_EQ(green.pixelColor(105, 7), QColor(0, 160, 0));

    // A plain slider option of version 1 carries no brush.
    QStyleOptionSlider plain = slider;
    // The copy keeps the plain slider fields and loses the brush, but the version number can come
    // along with them. It is set back to 1 because a version of 2 would announce a brush that this
    // object doesn't have.
    plain.version = 1;
    const QImage first = draw(QStyle::CC_Slider, plain, nullptr, QSize(113, 15));
    EXPECT_EQ(first.pixelColor(10, 7), left);
}

// The text rectangle loses three rows at the bottom, 30 - 3 = 27, while its top stays at 0. The
// glow is judged by the amount of colour: a hovered button must have over 20 more coloured pixels
// than a still one.
TEST_F(ModernStyleComplexTest, PlainTextButtonGlowsWhenHovered)
{
    QToolButton button;
    button.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeNone));
    button.setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    QStyleOptionToolButton tool;
    tool.rect = QRect(0, 0, 80, 30);
    tool.text = QStringLiteral("News");
    tool.toolButtonStyle = Qt::ToolButtonTextOnly;
    tool.palette = testPalette();
    tool.font = QApplication::font();
    tool.state = QStyle::State_Enabled;
    const QImage still = draw(QStyle::CC_ToolButton, tool, &button, QSize(80, 30));
    ASSERT_EQ(style->texts.size(), 1u);
    // The text rectangle is raised by (5 + 1) / 2 even without the glow.
    EXPECT_EQ(style->texts[0].rect, QRect(0, 0, 80, 27));
    tool.state |= QStyle::State_MouseOver;
    const QImage hovered = draw(QStyle::CC_ToolButton, tool, &button, QSize(80, 30));
    EXPECT_GT(vftest::countOther(hovered, Qt::white), vftest::countOther(still, Qt::white) + 20);
}

TEST_F(ModernStyleComplexTest, TabBarScrollArrow)
{
    QTabBar bar;
    // A child of the tab bar, which is what sets it apart from other tool buttons here. The arrow
    // direction is set on the button while the option keeps its default, so the left arrow that is
    // drawn comes from the widget.
    QToolButton arrow(&bar);
    arrow.setArrowType(Qt::LeftArrow);
    QStyleOptionToolButton tool;
    tool.rect = QRect(0, 0, 20, 24);
    tool.state = QStyle::State_Enabled;
    tool.palette = testPalette();
    const QImage image = draw(QStyle::CC_ToolButton, tool, &arrow, QSize(20, 24));
    // The frame (0, 0)-(19, 22) in Midlight: portrait, so one pixel wider and two shorter.
    EXPECT_EQ(image.pixelColor(0, 10), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(19, 10), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(10, 22), QColor(0, 0, 255));
    EXPECT_EQ(image.pixelColor(10, 23), QColor(Qt::white));
    // The arrow points left: its tip column holds one pixel, the columns behind it more.
    const QColor ink = role(Style::SliderArrow);
    // Counts arrow pixels in one column over rows 1 to 21. Rows 0 and 22 belong to the frame and
    // are left out.
    const auto column = [&](int x) {
        int n = 0;
        for (int y = 1; y < 22; ++y)
            n += image.pixelColor(x, y) == ink;
        return n;
    };
    // Starts at 1 to skip the frame's left column and walks to the first column with ink. From the
    // tip the arrow grows by two pixels a column, 1, 3, 5, 7, so three columns on there are 7. An
    // arrow pointing right would fail at the first check.
    int tip = 1;
    while (tip < 19 && column(tip) == 0)
        ++tip;
    EXPECT_EQ(column(tip), 1);
    EXPECT_EQ(column(tip + 3), 7);
}

// The ring changes the button near its edge and leaves the middle as it was, so the same button is
// drawn with and without focus and compared at both places.
TEST_F(ModernStyleComplexTest, FocusRingOnShapedToolButtons)
{
    QToolButton button;
    button.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeToolButton));
    QStyleOptionToolButton tool;
    tool.rect = QRect(0, 0, 30, 30);
    tool.state = QStyle::State_Enabled;
    tool.palette = testPalette();
    const QImage still = draw(QStyle::CC_ToolButton, tool, &button, QSize(30, 30));
    tool.state |= QStyle::State_HasFocus;
    const QImage focused = draw(QStyle::CC_ToolButton, tool, &button, QSize(30, 30));
    EXPECT_NE(focused.pixelColor(1, 15), still.pixelColor(1, 15));
    EXPECT_EQ(focused.pixelColor(15, 15), still.pixelColor(15, 15));
}

// Transparent brushes stand for no brush, so the style's own colours are expected first. The
// middle area runs between the positions 50 and 150 and is 5 rows high, 7 to 11, in a control 20
// high.
TEST_F(ModernStyleComplexTest, DualSliderOwnColours)
{
    Style::DualSliderStyleOption dual;
    dual.rect = QRect(0, 0, 200, 20);
    dual.grooveBrush = QBrush(Qt::transparent);
    dual.lightGrooveBrush = QBrush(Qt::transparent);
    dual.leftPosition = 50;
    dual.rightPosition = 150;
    dual.halfHandle = 5;
    dual.otherHalf = 5;
    dual.handleWidth = 10;
    const QColor groove = vftest::painted(style->customRoleColor(Style::WindowBase).darker(120));
    // Kept as the style gives it, because the hover and pressed shades are worked out from this
    // colour and only the result is passed through painted().
    const QColor middle = style->customRoleColor(Style::DualSliderMiddleArea);
    QImage image = draw(Style::CC_ZenfaDualSlider, dual, nullptr, QSize(200, 20));
    EXPECT_EQ(image.pixelColor(20, 9), groove);
    EXPECT_EQ(image.pixelColor(100, 9), vftest::painted(middle));
    EXPECT_EQ(image.pixelColor(100, 6), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(100, 7), vftest::painted(middle));
    EXPECT_EQ(image.pixelColor(100, 11), vftest::painted(middle));
    EXPECT_EQ(image.pixelColor(100, 12), QColor(Qt::white));

    dual.hovered = true;
    image = draw(Style::CC_ZenfaDualSlider, dual, nullptr, QSize(200, 20));
    EXPECT_EQ(image.pixelColor(100, 9), vftest::painted(middle.lighter(120)));
    // Hover stays switched on, which shows that pressing takes precedence: the middle is lightened
    // by 130, not by 120.
    dual.pressed = true;
    image = draw(Style::CC_ZenfaDualSlider, dual, nullptr, QSize(200, 20));
    EXPECT_EQ(image.pixelColor(100, 9), vftest::painted(middle.lighter(130)));

    // The handles are half disks facing each other over the ends of the middle area.
    const QColor handle = role(Style::SliderHandleColor);
    // Above the groove: the left one over (46, 0, 10, 20), the right one over (146, 0, 10, 20).
    EXPECT_EQ(image.pixelColor(49, 3), handle);
    EXPECT_EQ(image.pixelColor(53, 3), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(149, 3), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(153, 3), handle);

    // The control is still pressed, but a brush of its own replaces the colour of the outer
    // groove.
    dual.grooveBrush = QBrush(QColor(0, 160, 0));
    image = draw(Style::CC_ZenfaDualSlider, dual, nullptr, QSize(200, 20));
    EXPECT_EQ(image.pixelColor(20, 9), QColor(0, 160, 0));
}

// The groove keeps half a handle free at each end: it starts at 4 and ends at 200 - 4 - 1 = 195.
// The marker for value 50 is centred on 50 + 4 = 54, so its tip points at the groove pixel for
// that value.
TEST_F(ModernStyleComplexTest, ColourSliderMarkerSpan)
{
    QWidget widget;
    widget.resize(200, 30);
    Style::ColorSliderStyleOption slider;
    slider.rect = QRect(0, 0, 200, 30);
    slider.value = 50;
    slider.halfHandle = 4;
    slider.grooveBrush = QBrush(QColor(255, 0, 0));
    // The marker is filled with white and would vanish on a white canvas, so the ground is a
    // colour that the control doesn't use.
    const QColor ground(0, 128, 128);
    QImage image = vftest::styleCanvas(QSize(200, 30), ground);
    QPainter painter(&image);
    style->drawComplexControl(Style::CC_ZenfaColorSlider, &slider, &painter, &widget);
    painter.end();
    // The groove runs from 4 to 195 between rows 1 and 6.
    EXPECT_EQ(image.pixelColor(4, 3), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(195, 3), QColor(255, 0, 0));
    // Its outline starts one pixel up and left and reaches one past the right end.
    EXPECT_EQ(image.pixelColor(3, 3), QColor(Qt::darkGray));
    EXPECT_EQ(image.pixelColor(196, 3), QColor(Qt::darkGray));
    EXPECT_EQ(image.pixelColor(197, 3), ground);
    // Below the groove, the marker lies between x = 50 and 58, its base on row 13.
    int leftmost = 200, rightmost = -1;
    for (int y = 8; y < 30; ++y)
        for (int x = 0; x < 200; ++x)
            if (image.pixelColor(x, y) != ground) {
                // Together with the starting values this finds the marker's extent from row 8
                // down, below the groove and its outline. If nothing were drawn, 200 and -1 would
                // remain and both checks would fail. The outline adds one column at the left,
                // hence 49.
                leftmost = std::min(leftmost, x);
                rightmost = std::max(rightmost, x);
            }
    EXPECT_EQ(leftmost, 49);
    EXPECT_EQ(rightmost, 58);
    EXPECT_EQ(image.pixelColor(54, 10), QColor(Qt::white));

    // Without its widget the control draws nothing.
    QImage none = vftest::styleCanvas(QSize(200, 30), ground);
    QPainter other(&none);
    style->drawComplexControl(Style::CC_ZenfaColorSlider, &slider, &other, nullptr);
    other.end();
    EXPECT_EQ(vftest::countOther(none, ground), 0);
}

// Draws the swatches with and without focus, so that ring pixels can be told from colours that are
// there anyway. The ring is two pixels wide around both large squares.
TEST_F(ModernStyleComplexTest, FocusedSwatchesAreOutlined)
{
    Style::ZenfaColorSwatchesOption swatches;
    swatches.rect = QRect(0, 0, 70, 70);
    swatches.foreground = QColor(255, 0, 0);
    swatches.background = QColor(0, 0, 255);
    const QColor focus = role(Style::OnKeyBoardFocusColor);
    const QImage plain = draw(Style::CC_ZenfaColorSwatches, swatches, nullptr, QSize(70, 70));
    swatches.state |= QStyle::State_HasFocus;
    const QImage focused = draw(Style::CC_ZenfaColorSwatches, swatches, nullptr, QSize(70, 70));
    // The background square (21, 23, 38, 38): its right edge at 59, two pixels of ring inside.
    EXPECT_EQ(focused.pixelColor(58, 45), focus);
    EXPECT_EQ(focused.pixelColor(59, 45), focus);
    EXPECT_NE(plain.pixelColor(59, 45), focus);
    // The foreground square (2, 3, 39, 39), enlarged by one: its left edge at 1.
    EXPECT_EQ(focused.pixelColor(0, 20), focus);
    EXPECT_EQ(focused.pixelColor(1, 20), focus);
    EXPECT_EQ(plain.pixelColor(20, 20), QColor(255, 0, 0));
    // The boxes: white (7, 53) and black (1, 48), outlined together.
    EXPECT_EQ(plain.pixelColor(11, 59), QColor(Qt::white));
    EXPECT_EQ(plain.pixelColor(3, 50), QColor(Qt::black));
    // The area, columns 0 to 17 and rows 46 to 63, holds both small boxes and nothing of the large
    // squares' rings: the foreground ends above it and the background begins at column 21.
    EXPECT_GT(vftest::countColour(focused, focus, QRect(0, 46, 18, 18)), 20);
    EXPECT_EQ(vftest::countColour(plain, focus, QRect(0, 46, 18, 18)), 0);
}

// The strip is as high as headerHeight, not as the rectangle: row 22 has the line and row 24 is
// canvas already, though the option is 30 high.
TEST_F(ModernStyleComplexTest, TitleStripTitleAndFont)
{
    Style::ZenfaTitleStripOption strip;
    strip.rect = QRect(0, 0, 120, 30);
    strip.headerHeight = 24;
    strip.title = QStringLiteral("Layers");
    strip.customBackground = true;
    strip.background = QColor(0, 200, 0);
    QImage image = vftest::styleCanvas(QSize(120, 30));
    QPainter painter(&image);
    // Taken before the drawing, to show that a strip without its title leaves the painter's font
    // alone.
    const QFont before = painter.font();
    style->drawComplexControl(Style::CC_ZenfaTitleStrip, &strip, &painter, nullptr);
    EXPECT_EQ(painter.font(), before);
    EXPECT_EQ(image.pixelColor(60, 5), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(60, 22), vftest::painted(style->customRoleColor(Style::TabLineHighlight)));
    EXPECT_EQ(image.pixelColor(60, 24), QColor(Qt::white));
    const int drawn = vftest::countOther(image, Qt::white);

    strip.showTitle = 1;
    style->drawComplexControl(Style::CC_ZenfaTitleStrip, &strip, &painter, nullptr);
    // Once the title is written the painter keeps the bold font, so whatever is drawn next with it
    // is bold unless another font is set. The font is read before end(), while the painter is
    // still active.
    EXPECT_EQ(painter.font().weight(), int(QFont::Bold));
    painter.end();
    EXPECT_NE(vftest::countColour(image, QColor(0, 200, 0)), drawn);

    // Rounded top corners stay unpainted.
    strip.roundedTop = true;
    strip.showTitle = 0;
    // A new canvas is needed, since the square strip drawn before has already coloured the corner
    // pixels that must stay white here.
    QImage rounded = vftest::styleCanvas(QSize(120, 30));
    QPainter again(&rounded);
    style->drawComplexControl(Style::CC_ZenfaTitleStrip, &strip, &again, nullptr);
    again.end();
    EXPECT_EQ(rounded.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(rounded.pixelColor(1, 0), QColor(Qt::white));
    EXPECT_EQ(rounded.pixelColor(2, 0), QColor(0, 200, 0));
    EXPECT_EQ(rounded.pixelColor(0, 2), QColor(0, 200, 0));
}

} // namespace
