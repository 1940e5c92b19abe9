// The modern styles' menus, headers, scroll-bar slider, combo-box label and frames, and the
// program's own control elements: the tool-palette background, the panel frame, the colour and
// tab buttons.

#include "styles/CustomColorRole.h"
#include "styles/ModernStyle.h"
#include "styles/StyleDrawing.h"
#include "styles/StyleElements.h"
#include "support/ModernStyleProbe.h"
#include "support/StyleFixture.h"
#include "support/StylePainting.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QHeaderView>
#include <QScrollBar>
#include <QStyleOption>
#include <QWidget>

#include <gtest/gtest.h>

namespace Style = Zenfa::Style;

namespace {

// Draws one control element at a time from an option filled by hand and judges the result in two
// ways. Pixels of the returned image are compared with the style's role colours or with odd
// colours put into the palette, white being the untouched canvas. Texts and sub-elements are read
// from the lists that the style object records while it draws. Those lists are emptied with
// clear() before a further drawing is counted, and widgets are passed in where the style reads
// dynamic properties, size or enabled state from them.
class ModernStyleBarsTest : public vftest::ModernDrawingTest {};

// The metrics are built from the item's own font, after the font is set, because the separator
// test derives the start of the line from them.
QStyleOptionMenuItem menuItem(QStyleOptionMenuItem::MenuItemType type, const QString& text)
{
    QStyleOptionMenuItem item;
    item.rect = QRect(0, 0, 120, 20);
    item.menuItemType = type;
    item.text = text;
    item.state = QStyle::State_Enabled;
    item.palette = QApplication::palette();
    item.font = QApplication::font();
    item.fontMetrics = QFontMetrics(item.font);
    return item;
}

// The line shares the row with the text. Row 9 is the middle of a 20 pixel high item, (0 + 19) /
// 2, and the line stops at 116, three pixels short of the right edge at 119.
TEST_F(ModernStyleBarsTest, SeparatorWithText)
{
    const QStyleOptionMenuItem item = menuItem(QStyleOptionMenuItem::Separator, QStringLiteral("Recent"));
    const QImage image = draw(QStyle::CE_MenuItem, item);
    ASSERT_EQ(style->texts.size(), 1u);
    EXPECT_EQ(style->texts[0].rect.left(), 5);
    EXPECT_EQ(style->texts[0].role, QPalette::Text);

    const QColor line = role(Style::MenuAndComboboxSplittersColor);
    // Text begins at 5 and is followed by a gap of 5: a text 40 wide would put the first line
    // pixel at 50 and leave 49 free.
    const int start = 5 + item.fontMetrics.horizontalAdvance(item.text) + 5;
    EXPECT_EQ(image.pixelColor(start, 9), line);
    EXPECT_NE(image.pixelColor(start - 1, 9), line);
    EXPECT_EQ(image.pixelColor(116, 9), line);
    EXPECT_NE(image.pixelColor(117, 9), line);
}

// Without an icon the check mark is drawn as a primitive of its own, 13 high and centred in the
// row: (20 - 13) / 2 gives the top of 3. A selected row hands its state on to the mark as
// State_MouseOver.
TEST_F(ModernStyleBarsTest, CheckableItemWithoutIcon)
{
    QStyleOptionMenuItem item = menuItem(QStyleOptionMenuItem::Normal, QStringLiteral("Snap"));
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.checked = true;
    draw(QStyle::CE_MenuItem, item);
    ASSERT_EQ(style->primitives.size(), 1u);
    EXPECT_EQ(style->primitives[0].element, QStyle::PE_IndicatorMenuCheckMark);
    EXPECT_EQ(style->primitives[0].rect, QRect(2, 3, 13, 13));
    EXPECT_FALSE(style->primitives[0].state & QStyle::State_MouseOver);

    // Drops the mark recorded by the first drawing, so that the count of one below stands for the
    // second drawing alone.
    style->clear();
    item.state |= QStyle::State_Selected;
    draw(QStyle::CE_MenuItem, item);
    ASSERT_EQ(style->primitives.size(), 1u);
    EXPECT_TRUE(style->primitives[0].state & QStyle::State_MouseOver);
}

// The icon is fully transparent, so the pixel at (5, 10) shows the frame's fill and not the
// picture. The pixel at (60, 10) lies beside icon and text and gives the colour of the bare row.
TEST_F(ModernStyleBarsTest, CheckedIconFrameIsHalfTransparentInASelectedRow)
{
    QPixmap clear(16, 16);
    clear.fill(Qt::transparent);
    QStyleOptionMenuItem item = menuItem(QStyleOptionMenuItem::Normal, QStringLiteral("Grid"));
    item.icon = QIcon(clear);
    item.maxIconWidth = 20;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.checked = true;
    const QColor base = style->customRoleColor(Style::ToolButtonHighlight);
    const QColor opaque =
        vftest::painted(Style::mergedColors(item.palette.color(QPalette::Window), base, 85));
    // The square (0, 1, 20, 20) shrunk by one; its inside shows the fill through the clear icon.
    const QImage plain = draw(QStyle::CE_MenuItem, item);
    EXPECT_EQ(plain.pixelColor(5, 10), opaque);
    item.state |= QStyle::State_Selected;
    const QImage selected = draw(QStyle::CE_MenuItem, item);
    // Two inequalities stand for the half-transparent fill: the pixel is neither the opaque colour
    // of the plain row nor the selected row's background, so both have gone into it.
    EXPECT_NE(selected.pixelColor(5, 10), opaque);
    EXPECT_NE(selected.pixelColor(5, 10), selected.pixelColor(60, 10));
    // Unchecked: no frame at all.
    item.checked = false;
    item.state &= ~QStyle::State_Selected;
    const QImage unchecked = draw(QStyle::CE_MenuItem, item);
    EXPECT_EQ(unchecked.pixelColor(5, 10), unchecked.pixelColor(60, 10));
}

// The section starts at 50 and not at 0, so that the border column it draws over its left
// neighbour, 49, falls on the canvas and can be read.
TEST_F(ModernStyleBarsTest, HeaderSectionsShareTheirBorder)
{
    const QColor border = role(Style::WindowBorder);
    QStyleOptionHeader header;
    header.rect = QRect(50, 0, 50, 16);
    header.orientation = Qt::Horizontal;
    header.position = QStyleOptionHeader::Middle;
    QImage image = draw(QStyle::CE_HeaderSection, header);
    EXPECT_EQ(image.pixelColor(49, 8), border);
    // The outline of (49, 0)-(98, 15) reaches the section's right edge, the inner line one pixel in.
    EXPECT_EQ(image.pixelColor(99, 8), border);
    EXPECT_EQ(image.pixelColor(98, 8), border);
    EXPECT_EQ(image.pixelColor(100, 8), QColor(Qt::white));

    // A single section has no neighbour to share a border with: its left line moves from 49 to 50
    // and stays inside its own rectangle.
    header.position = QStyleOptionHeader::OnlyOneSection;
    image = draw(QStyle::CE_HeaderSection, header);
    EXPECT_EQ(image.pixelColor(49, 8), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(50, 8), border);
}

// In a bar 12 wide the slider keeps one column free at either side and spans 1 to 10. Its radius
// is half the distance between these columns, (10 - 1) / 2 = 4.5, which makes the ends half
// circles.
TEST_F(ModernStyleBarsTest, VerticalScrollBarSliderIsACapsule)
{
    QStyleOptionSlider bar;
    bar.rect = QRect(0, 0, 12, 100);
    bar.orientation = Qt::Vertical;
    bar.state = QStyle::State_Enabled;
    bar.palette = QApplication::palette();
    const QImage image = draw(QStyle::CE_ScrollBarSlider, bar, nullptr, QSize(12, 100));
    const QColor frame = role(Style::SliderFrame);
    EXPECT_EQ(image.pixelColor(0, 50), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(1, 50), frame);
    EXPECT_EQ(image.pixelColor(10, 50), frame);
    EXPECT_EQ(image.pixelColor(11, 50), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(5, 50), role(Style::ScrollSliderColor));
    // The radius is 4.5: the rounded ends leave the corners of (1, 2)-(10, 97) open.
    EXPECT_EQ(image.pixelColor(1, 2), QColor(Qt::white));

    // The property is read from the widget, so the same option gives a wider slider here: its left
    // frame moves from column 1 to column 0.
    QScrollBar edgeless;
    edgeless.setProperty("noScrollLeftBorder", true);
    const QImage wide = draw(QStyle::CE_ScrollBarSlider, bar, &edgeless, QSize(12, 100));
    EXPECT_EQ(wide.pixelColor(0, 50), frame);
}

// Pins the limit from both sides: an edit field 8 wide gets no text, one 9 wide does.
TEST_F(ModernStyleBarsTest, ComboLabelNeedsNinePixels)
{
    QStyleOptionComboBox combo;
    combo.currentText = QStringLiteral("Item");
    combo.state = QStyle::State_Enabled;
    combo.palette = QApplication::palette();
    const int f = style->pixelMetric(QStyle::PM_DefaultFrameWidth, &combo);
    // Works backwards from the edit field: 8 for the field, 16 for the arrow and the frame width
    // from the style. The assertion after it stops the test if the layout no longer splits the
    // width this way.
    combo.rect = QRect(0, 0, 8 + 16 + f, 23);
    ASSERT_EQ(style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField).width(), 8);
    draw(QStyle::CE_ComboBoxLabel, combo);
    EXPECT_TRUE(style->texts.empty());
    combo.rect.setWidth(combo.rect.width() + 1);
    draw(QStyle::CE_ComboBoxLabel, combo);
    ASSERT_EQ(style->texts.size(), 1u);
    // With NoRole drawItemText() takes no colour from the palette and writes with the painter's
    // current pen. A test of the label's colour therefore has to look at the recorded pen.
    EXPECT_EQ(style->texts[0].role, QPalette::NoRole);

    // An editable combo box writes no text of its own.
    style->clear();
    combo.editable = true;
    draw(QStyle::CE_ComboBoxLabel, combo);
    EXPECT_TRUE(style->texts.empty());
}

// An editable box gets its Window colour behind the icon, not across the whole field. Ten pixels
// in is under the 16 pixel icon and shows green through it; thirty pixels in is past it and still
// canvas.
TEST_F(ModernStyleBarsTest, EditableComboIconOnWindow)
{
    QPixmap clear(16, 16);
    clear.fill(Qt::transparent);
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 120, 23);
    combo.state = QStyle::State_Enabled;
    combo.palette = QApplication::palette();
    combo.palette.setColor(QPalette::Window, QColor(0, 200, 0));
    combo.currentIcon = QIcon(clear);
    combo.iconSize = QSize(16, 16);
    combo.currentText = QStringLiteral("Item");
    combo.editable = true;
    const QRect e = style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField);
    const QImage image = draw(QStyle::CE_ComboBoxLabel, combo);
    EXPECT_EQ(image.pixelColor(e.left() + 10, e.center().y()), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(e.left() + 30, e.center().y()), QColor(Qt::white));
    EXPECT_TRUE(style->texts.empty());
}

// The option's current text is empty, which lets the placeholder from the widget's property
// appear. It is centred and takes the Disabled group's WindowText even though the option is
// enabled.
TEST_F(ModernStyleBarsTest, ComboPlaceholderInDisabledText)
{
    QComboBox box;
    box.setProperty("PlaceholderText", QStringLiteral("Pick one"));
    QStyleOptionComboBox combo;
    combo.rect = QRect(0, 0, 120, 23);
    combo.state = QStyle::State_Enabled;
    combo.palette = QApplication::palette();
    combo.palette.setColor(QPalette::Disabled, QPalette::WindowText, QColor(1, 2, 3));
    draw(QStyle::CE_ComboBoxLabel, combo, &box);
    ASSERT_EQ(style->texts.size(), 1u);
    EXPECT_EQ(style->texts[0].text, QStringLiteral("Pick one"));
    EXPECT_EQ(style->texts[0].pen, QColor(1, 2, 3));
    EXPECT_TRUE(style->texts[0].flags & Qt::AlignHCenter);

    // With a current text the placeholder stays hidden; "leftTextAlign" indents by 5.
    style->clear();
    combo.currentText = QStringLiteral("Item");
    box.setProperty("leftTextAlign", true);
    draw(QStyle::CE_ComboBoxLabel, combo, &box);
    ASSERT_EQ(style->texts.size(), 1u);
    EXPECT_EQ(style->texts[0].text, QStringLiteral("Item"));
    const QRect e = style->subControlRect(QStyle::CC_ComboBox, &combo, QStyle::SC_ComboBoxEditField, &box);
    // The rectangle is moved and not narrowed: its right edge goes 5 pixels to the right together
    // with the left one.
    EXPECT_EQ(style->texts[0].rect, e.translated(5, 0));
    EXPECT_TRUE(style->texts[0].flags & Qt::AlignLeft);
}

// The property hides a plain line but not a sunken one, so the state has to be looked at together
// with it.
TEST_F(ModernStyleBarsTest, LinesAndNeedToHide)
{
    QFrame frame;
    frame.setProperty("needToHide", true);
    QStyleOptionFrame line;
    line.rect = QRect(0, 0, 100, 10);
    line.frameShape = QFrame::HLine;
    line.lineWidth = 1;
    line.palette = QApplication::palette();
    EXPECT_EQ(vftest::countOther(draw(QStyle::CE_ShapedFrame, line, &frame), Qt::white), 0);
    line.state = QStyle::State_Sunken;
    EXPECT_GT(vftest::countOther(draw(QStyle::CE_ShapedFrame, line, &frame), Qt::white), 0);
    // Without the property a plain line runs through the middle in Midlight.
    line.state = QStyle::State_None;
    line.palette.setColor(QPalette::Active, QPalette::Midlight, QColor(0, 0, 255));
    // The line sits at half the height, 10 / 2 = 5, one row below what QRect::center() would give.
    // It covers columns 0 to 100, which makes 101 pixels for a rectangle 100 wide, so the canvas
    // must be wider than the option.
    const QImage plain = draw(QStyle::CE_ShapedFrame, line);
    EXPECT_EQ(plain.pixelColor(50, 5), QColor(0, 0, 255));
    // From x1 to x2 + 1.
    EXPECT_EQ(vftest::countOther(plain, Qt::white), 101);
}

// Four palette roles get colours that can't be confused, so a pixel names the role it was drawn
// with: Midlight for the fill, Dark for the top and left edges of a sunken panel, Light for the
// bottom edge.
TEST_F(ModernStyleBarsTest, RoundedPanels)
{
    QFrame frame;
    frame.setProperty("zenfaShape", QStringLiteral("RoundedFill"));
    QStyleOptionFrame panel;
    panel.rect = QRect(0, 0, 60, 30);
    panel.frameShape = QFrame::Panel;
    panel.lineWidth = 1;
    panel.state = QStyle::State_Sunken;
    panel.palette = QApplication::palette();
    panel.palette.setColor(QPalette::Midlight, QColor(0, 0, 255));
    panel.palette.setColor(QPalette::Window, QColor(0, 200, 0));
    panel.palette.setColor(QPalette::Dark, QColor(20, 20, 20));
    panel.palette.setColor(QPalette::Light, QColor(250, 250, 250));
    const QImage sunken = draw(QStyle::CE_ShapedFrame, panel, &frame, QSize(60, 30));
    EXPECT_EQ(sunken.pixelColor(30, 15), QColor(0, 0, 255));
    EXPECT_EQ(sunken.pixelColor(30, 0), QColor(20, 20, 20));
    EXPECT_EQ(sunken.pixelColor(0, 15), QColor(20, 20, 20));
    EXPECT_EQ(sunken.pixelColor(30, 29), QColor(250, 250, 250));
    // Radius round(6 s): the corner stays open.
    EXPECT_EQ(sunken.pixelColor(0, 0), QColor(Qt::white));

    frame.setProperty("zenfaShape", QStringLiteral("RoundedFillBack"));
    EXPECT_EQ(draw(QStyle::CE_ShapedFrame, panel, &frame, QSize(60, 30)).pixelColor(30, 15),
              QColor(0, 200, 0));
    // This shape has an outline but no fill, so the middle keeps the white of the canvas.
    frame.setProperty("zenfaShape", QStringLiteral("RoundedBox"));
    EXPECT_EQ(draw(QStyle::CE_ShapedFrame, panel, &frame, QSize(60, 30)).pixelColor(30, 15),
              QColor(Qt::white));
    // Without a rounded shape the corner is square.
    frame.setProperty("zenfaShape", QString());
    EXPECT_NE(draw(QStyle::CE_ShapedFrame, panel, &frame, QSize(60, 30)).pixelColor(0, 0), QColor(Qt::white));
}

// The frame takes its size from the widget. Of 100 by 60 pixels the outline uses (0, 0) to (95,
// 55), and the four columns and rows left over hold the shadow. At (97, 1) there is none yet,
// because it begins below the top edge.
TEST_F(ModernStyleBarsTest, PanelFrameOutlineAndShadow)
{
    QWidget widget;
    widget.resize(100, 60);
    QStyleOptionFrame option;
    option.initFrom(&widget);
    const QImage image = draw(Style::CE_ZenfaPanelFrame, option, &widget, QSize(100, 60));
    const QColor border = role(Style::WindowBorder);
    for (QPoint corner : {QPoint(0, 0), QPoint(95, 0), QPoint(0, 55), QPoint(95, 55), QPoint(50, 55)})
        EXPECT_EQ(image.pixelColor(corner), border) << corner.x() << "," << corner.y();
    EXPECT_EQ(image.pixelColor(50, 30), role(Style::WindowBase));
    EXPECT_NE(image.pixelColor(97, 30), QColor(Qt::white));
    EXPECT_NE(image.pixelColor(50, 57), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(97, 1), QColor(Qt::white));

    // The option is not read: none gives the same picture; without a widget nothing is drawn.
    QImage none = vftest::styleCanvas(QSize(100, 60));
    // Calls the style directly, because a null option has to be passed. The painter is ended
    // before the two images are compared, so that the drawing is complete.
    QPainter painter(&none);
    style->drawControl(Style::CE_ZenfaPanelFrame, nullptr, &painter, &widget);
    painter.end();
    EXPECT_EQ(none, image);
    EXPECT_EQ(vftest::countOther(draw(Style::CE_ZenfaPanelFrame, option, nullptr, QSize(100, 60)), Qt::white),
              0);
}

// The background stops short of the widget's bottom. At scale 1 row 52 is filled, row 54 still
// carries some colour and row 56 is bare canvas.
TEST_F(ModernStyleBarsTest, ToolPaletteBackgroundEndsAboveTheBottom)
{
    QWidget widget;
    widget.resize(80, 60);
    Style::ZenfaToolPaletteBackgroundOption option;
    option.rect = QRect(0, 0, 80, 60);
    option.palette.setColor(QPalette::Active, QPalette::Window, QColor(200, 0, 0));
    const QImage atOne = draw(Style::CE_ZenfaToolPaletteBackground, option, &widget, QSize(80, 60));
    EXPECT_EQ(atOne.pixelColor(40, 52), QColor(200, 0, 0));
    EXPECT_NE(atOne.pixelColor(40, 54), QColor(Qt::white));
    EXPECT_EQ(atOne.pixelColor(40, 56), QColor(Qt::white));

    // A larger scale leaves a deeper strip free at the bottom: row 54, coloured at scale 1, is now
    // white, and the fill is checked at 51.
    style->setScaleFactor(1.5);
    const QImage atOneAndAHalf = draw(Style::CE_ZenfaToolPaletteBackground, option, &widget, QSize(80, 60));
    EXPECT_EQ(atOneAndAHalf.pixelColor(40, 51), QColor(200, 0, 0));
    EXPECT_EQ(atOneAndAHalf.pixelColor(40, 54), QColor(Qt::white));

    // A plain option is not the element's.
    QStyleOption plain;
    // The rectangle is the same as before, so the empty picture is due to the option's type and
    // not to an empty area.
    plain.rect = option.rect;
    EXPECT_EQ(vftest::countOther(draw(Style::CE_ZenfaToolPaletteBackground, plain, &widget, QSize(80, 60)),
                                 Qt::white),
              0);
}

// The swatch fills the whole option, so the ring can't lie around it and covers its two outermost
// columns, 0 and 1. Full alpha keeps the middle exactly the given colour.
TEST_F(ModernStyleBarsTest, ColourButtonFocusRing)
{
    QWidget widget;
    Style::ZenfaColorButtonOption option;
    option.rect = QRect(0, 0, 40, 24);
    option.swatchRect = option.rect;
    option.color = QColor(255, 0, 0);
    option.alpha = 255;
    option.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    const QColor focus = role(Style::OnKeyBoardFocusColor);
    const QImage focused = draw(Style::CE_ZenfaColorButton, option, &widget, QSize(40, 24));
    EXPECT_EQ(focused.pixelColor(0, 12), focus);
    EXPECT_EQ(focused.pixelColor(1, 12), focus);
    EXPECT_EQ(focused.pixelColor(20, 12), QColor(255, 0, 0));
    // Radius 4 + 2: the corner stays open.
    EXPECT_EQ(focused.pixelColor(0, 0), QColor(Qt::white));

    option.state = QStyle::State_Enabled;
    const QImage plain = draw(Style::CE_ZenfaColorButton, option, &widget, QSize(40, 24));
    EXPECT_NE(plain.pixelColor(1, 12), focus);

    // A disabled button shows the widget's Window colour whatever its colour.
    QPalette palette = widget.palette();
    palette.setColor(QPalette::Window, QColor(0, 200, 0));
    widget.setPalette(palette);
    // The option still says State_Enabled: it is the widget's own state that switches the drawing.
    // The palette colour was set without a group and so counts for the Disabled group as well.
    widget.setEnabled(false);
    const QImage disabled = draw(Style::CE_ZenfaColorButton, option, &widget, QSize(40, 24));
    EXPECT_EQ(disabled.pixelColor(20, 12), QColor(0, 200, 0));
}

// The three cases tell the outlines apart by the button's left side: solid when checked, broken
// when dashed, absent otherwise. The checked button alone has bold text.
TEST_F(ModernStyleBarsTest, TabButtons)
{
    QWidget widget;
    widget.resize(80, 24);
    const QColor line = role(Style::TabLineHighlight);
    Style::ZenfaTabButtonOption option;
    option.rect = QRect(0, 0, 80, 24);
    option.text = QStringLiteral("Tab");
    option.enabled = true;
    // Counts line pixels in column 1 over rows 8 to 20, 13 in all. That range stays clear of the
    // base line on row 23, which would otherwise add to the count.
    const auto sideLine = [&](const QImage& image) {
        int n = 0;
        for (int y = 8; y <= 20; ++y)
            n += image.pixelColor(1, y) == line;
        return n;
    };
    struct Case {
        bool checked, dashed;
        int weight;
    };
    for (const Case c : {Case{true, false, QFont::Bold}, Case{false, true, QFont::Normal},
                         Case{false, false, QFont::Normal}}) {
        style->clear();
        option.checked = c.checked;
        option.dashedOutline = c.dashed;
        const QImage image = draw(Style::CE_ZenfaTabButton, option, &widget, QSize(80, 24));
        const int side = sideLine(image);
        const int expected = c.checked ? 13 : 0;
        // Gaps between the dashes make the count fall between the two extremes. The exact number
        // is left open, since it depends on where the dash pattern starts.
        if (c.dashed) {
            EXPECT_TRUE(side > 0 && side < 13) << side;
        } else {
            EXPECT_EQ(side, expected);
        }
        // The base line of an unchecked button is solid.
        if (!c.checked) {
            EXPECT_EQ(image.pixelColor(40, 23), line);
        }
        ASSERT_EQ(style->texts.size(), 1u);
        EXPECT_EQ(style->texts[0].font.weight(), c.weight);
        EXPECT_EQ(style->texts[0].role, QPalette::ButtonText);
    }
}

} // namespace
