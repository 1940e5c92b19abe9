// ZenfaStyle's control elements: texts and where they go (recorded through a proxy), triangular
// tab shapes, progress blocks at set animation steps, the progress label's two colours, menu items
// and push buttons. Every drawing proves it left the caller's option as it found it.

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/PaletteFiles.h"
#include "styles/ShapeNames.h"
#include "styles/StyleDrawing.h"
#include "styles/ZenfaStyle.h"
#include "support/RecordingStyle.h"
#include "support/StyleFixture.h"
#include "support/StylePainting.h"

#include <QApplication>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QTabBar>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace Style = Zenfa::Style;

namespace {

// A ZenfaStyle whose busy-bar step a test sets, and whose busy block length it may choose.
class SteppedStyle : public Style::ZenfaStyle {
public:
    using ZenfaStyle::setAnimationStep;
    // A negative value keeps the style's own length. Zero is a real length, used by the case of a
    // busy bar with no block.
    int busyLength = -1;
    int pixelMetric(PixelMetric m, const QStyleOption* o = nullptr, const QWidget* w = nullptr) const override
    {
        // This one metric is replaced, and only when a length was set; the others go straight to
        // ZenfaStyle.
        if (m == PM_CustomBase + 27 && busyLength >= 0)
            return busyLength;
        return ZenfaStyle::pixelMetric(m, o, w);
    }
};

// Fixture for control elements. Tests pass in the style to draw with, so they can use a plain,
// stepped or recording one, while a separate ZenfaStyle serves as the application's style.
class ZenfaStyleControlsTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        // The application style answers the custom colours of the progress bars.
        QApplication::setStyle(new Style::ZenfaStyle);
        // The pixmap cache is shared by the whole process, so a picture cached by an earlier test
        // could otherwise turn up in this one.
        QPixmapCache::clear();
    }
    // The style is called directly and not through the application, so what gets drawn depends on
    // the instance passed in. As in the other drawing helpers, the canvas size is separate from
    // the option's rectangle.
    QImage draw(const QStyle& style, QStyle::ControlElement element, const QStyleOption& option,
                const QWidget* widget = nullptr, QSize size = QSize(120, 40))
    {
        return vftest::paintKeepingOption(
            option, size, [&](QPainter& painter) { style.drawControl(element, &option, &painter, widget); });
    }
};

// A horizontal bar 102 pixels long and 12 high.
QStyleOptionProgressBar progressBar(int minimum, int maximum, int progress)
{
    QStyleOptionProgressBar bar;
    // Two pixels stay free at each end, so 102 leaves 98 for the fill: the number that the block
    // positions in the tests are worked out from.
    bar.rect = QRect(0, 0, 102, 12);
    bar.minimum = minimum;
    bar.maximum = maximum;
    bar.progress = progress;
    bar.state = QStyle::State_Enabled;
    return bar;
}

// Fixes the shape to TriangularNorth and leaves the rectangle, position and selection to the
// caller, the three things the outline tests vary.
QStyleOptionTab triangularTab(QRect rect, QStyleOptionTab::TabPosition position, bool selected)
{
    QStyleOptionTab tab;
    tab.rect = rect;
    tab.shape = QTabBar::TriangularNorth;
    tab.position = position;
    tab.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    return tab;
}

TEST_F(ZenfaStyleControlsTest, SelectedTabTextIsElidedForTheBoldFont)
{
    vftest::RecordingStyle recorder(new Style::ZenfaStyle);
    QTabBar bar;
    bar.setShape(QTabBar::TriangularNorth);
    bar.setElideMode(Qt::ElideRight);
    const QString longText = QStringLiteral("A rather long layer name");
    bar.addTab(longText);
    // At 90 pixels the tab is too narrow for the text, so the selected tab has to shorten it.
    QStyleOptionTab tab = triangularTab(QRect(0, 0, 90, 24), QStyleOptionTab::OnlyOneTab, true);
    tab.text = longText;
    draw(recorder, QStyle::CE_TabBarTab, tab, &bar);

    const auto texts = recorder.of(vftest::RecordingStyle::ItemText);
    ASSERT_EQ(texts.size(), 1u);
    const QString drawn = texts[0]->text;
    EXPECT_NE(drawn, longText);
    // Character 0x2026 is the ellipsis. It stands at the end because the bar elides on the right.
    EXPECT_TRUE(drawn.endsWith(QChar(0x2026))) << drawn.toStdString();
    QFont bold = QApplication::font();
    // 75 is the bold weight on Qt 5's scale.
    bold.setWeight(75);
    // Measured in bold on purpose: a text shortened to fit the regular font could still be too
    // wide once drawn in the heavier one.
    EXPECT_LE(QFontMetrics(bold).horizontalAdvance(drawn), texts[0]->rect.width());
    EXPECT_EQ(texts[0]->role, QPalette::WindowText);
    // The mask picks out the centring and mnemonic bits, so the style may set other flags without
    // failing the test.
    EXPECT_EQ(texts[0]->flags & (Qt::AlignCenter | Qt::TextShowMnemonic),
              Qt::AlignCenter | Qt::TextShowMnemonic);

    // An unselected tab keeps the text it was given.
    recorder.clear();
    // Setting the state anew drops State_Selected, while text, rectangle and bar stay as they
    // were. The recorder was cleared first, or the earlier text would still be counted.
    tab.state = QStyle::State_Enabled;
    draw(recorder, QStyle::CE_TabBarTab, tab, &bar);
    ASSERT_EQ(recorder.of(vftest::RecordingStyle::ItemText).size(), 1u);
    EXPECT_EQ(recorder.of(vftest::RecordingStyle::ItemText)[0]->text, longText);
}

TEST_F(ZenfaStyleControlsTest, TriangularTabShapes)
{
    Style::ZenfaStyle style;
    // The expected colours are taken from the style itself. They are asserted to be valid because
    // comparing pixels with an invalid colour would say nothing about the outline.
    const QColor highlight = style.customRoleColor(Style::TabLineHighlight);
    const QColor shadow = style.customRoleColor(Style::TabShadow);
    ASSERT_TRUE(highlight.isValid());
    ASSERT_TRUE(shadow.isValid());
    QTabBar bar;
    // The bar's property supplies the fill of the selected tab. Red is easy to tell from the two
    // role colours.
    bar.setProperty("ActiveTabColor", QColor(Qt::red));

    const QImage selected = draw(style, QStyle::CE_TabBarTabShape,
                                 triangularTab(QRect(0, 0, 60, 24), QStyleOptionTab::Beginning, true), &bar);
    EXPECT_EQ(selected.pixelColor(30, 12), QColor(Qt::red));
    // Outline from (0, 0) to (59, 22) in the highlight; the last row is clipped away.
    EXPECT_EQ(selected.pixelColor(0, 0), highlight);
    EXPECT_EQ(selected.pixelColor(59, 22), highlight);
    // The tab is 24 rows high, so row 23 is its last one and must still show the white canvas.
    EXPECT_EQ(selected.pixel(30, 23), qRgb(255, 255, 255));

    const QImage other = draw(style, QStyle::CE_TabBarTabShape,
                              triangularTab(QRect(0, 0, 60, 24), QStyleOptionTab::End, false), &bar);
    // The red property is still set on the bar, so this also shows that it does not reach an
    // unselected tab.
    EXPECT_EQ(other.pixelColor(30, 12), shadow);
    EXPECT_EQ(other.pixelColor(30, 22), highlight); // the line facing the pane

    // Rounded tabs get no outline at all.
    QStyleOptionTab rounded = triangularTab(QRect(0, 0, 60, 24), QStyleOptionTab::Middle, true);
    // The tab is selected, which for a triangular shape would draw both fill and outline; the
    // rounded shape alone keeps the canvas empty.
    rounded.shape = QTabBar::RoundedNorth;
    EXPECT_EQ(vftest::countOther(draw(style, QStyle::CE_TabBarTabShape, rounded, &bar), Qt::white), 0);
}

TEST_F(ZenfaStyleControlsTest, FirstTabStartsAfterTheTabWidgetsLeftMargin)
{
    Style::ZenfaStyle style;
    const QColor highlight = style.customRoleColor(Style::TabLineHighlight);
    QTabWidget tabs;
    // The left margin is the one that differs from zero, so a shift of 6 pixels can come from no
    // other side.
    tabs.setContentsMargins(6, 0, 0, 0);
    const QImage first = draw(style, QStyle::CE_TabBarTabShape,
                              triangularTab(QRect(0, 0, 60, 24), QStyleOptionTab::Beginning, true), &tabs);
    // Column 5 is the last one inside the margin and column 6 the first of the tab, so the pair
    // pins the start to the exact pixel.
    EXPECT_EQ(first.pixel(5, 10), qRgb(255, 255, 255));
    EXPECT_EQ(first.pixelColor(6, 10), highlight);
    const QImage second = draw(style, QStyle::CE_TabBarTabShape,
                               triangularTab(QRect(0, 0, 60, 24), QStyleOptionTab::Middle, true), &tabs);
    // A tab in the middle ignores the margin and starts at the left edge of its own rectangle.
    // Applying the margin to it as well would open a gap between tabs.
    EXPECT_EQ(second.pixelColor(0, 10), highlight);
}

TEST_F(ZenfaStyleControlsTest, ProgressBlocks)
{
    SteppedStyle style;
    // Asked for with grey as the fallback, so the test has a usable colour even when none is set
    // for this role.
    const QColor item = Style::customColor(Style::ProgressBarItem, Qt::gray);
    QStyleOptionProgressBar bar = progressBar(0, 100, 50);
    // avail 98: 49 pixels from x = 2, in blocks of 8 one pixel apart, on rows 2 to 9.
    const QImage half = draw(style, QStyle::CE_ProgressBarContents, bar, nullptr, QSize(102, 12));
    for (int x = 0; x < 102; ++x) {
        // Half of 98 is 49, so the fill runs from 2 to 2 + 49 - 1 = 50. A block and its gap repeat
        // every 9 pixels, and remainder 8 is the gap: columns 10, 19, 28, 37 and 46. The last
        // block starts at 47 and is cut to four pixels by the fill's end.
        const bool inBlock = x >= 2 && x <= 50 && (x - 2) % 9 != 8;
        // Comparing two truth values checks both directions at once: the colour must be there
        // inside a block and absent everywhere else on the row.
        EXPECT_EQ(half.pixelColor(x, 5) == item, inBlock) << "x " << x;
    }
    EXPECT_EQ(vftest::countColour(half, item, QRect(0, 0, 102, 2)), 0);
    EXPECT_EQ(vftest::countColour(half, item, QRect(0, 10, 102, 2)), 0);

    struct Empty {
        const char* what;
        int minimum, maximum, progress, width;
        int busyLength;
    };
    // A progress of -1 lies below the minimum. Equal ends of 5 are not a busy bar, for which both
    // ends have to be 0. The last row is busy, but its rectangle is one pixel wide and its block
    // has length 0.
    const Empty empties[] = {
        {"0 %", 0, 100, 0, 102, -1},
        {"no progress", 0, 100, -1, 102, -1},
        {"equal ends, not busy", 5, 5, 5, 102, -1},
        {"busy, no room and no block", 0, 0, 0, 1, 0},
    };
    for (const Empty& e : empties) {
        bar.minimum = e.minimum;
        bar.maximum = e.maximum;
        bar.progress = e.progress;
        bar.rect.setWidth(e.width);
        // Bar and style are shared by all rounds, so each field is set again every time; -1 brings
        // back the style's own block length.
        style.busyLength = e.busyLength;
        // The canvas keeps its full 102 by 12 even when the bar is one pixel wide, so paint
        // outside the bar would be noticed too.
        EXPECT_EQ(vftest::countOther(
                      draw(style, QStyle::CE_ProgressBarContents, bar, nullptr, QSize(102, 12)), Qt::white),
                  0)
            << e.what;
    }
}

TEST_F(ZenfaStyleControlsTest, BusyBlockMovesWithTheStepAndWraps)
{
    SteppedStyle style;
    const QColor item = Style::customColor(Style::ProgressBarItem, Qt::gray);
    // A range from 0 to 0 is how a progress bar says it is busy.
    const QStyleOptionProgressBar bar = progressBar(0, 0, 0);
    // Block length 82, avail 98: a period of 180 steps; at step 90 the block starts at x = 10.
    style.setAnimationStep(90);
    // The period is 98 + 82 = 180, the room plus the block's own length. The start fits 2 + 90 -
    // 82 = 10, and the block's last column is 10 + 82 - 1 = 91. The checks on either side of both
    // ends confirm the start and the length.
    const QImage at90 = draw(style, QStyle::CE_ProgressBarContents, bar, nullptr, QSize(102, 12));
    EXPECT_NE(at90.pixelColor(9, 5), item);
    EXPECT_EQ(at90.pixelColor(10, 5), item);
    EXPECT_EQ(at90.pixelColor(91, 5), item);
    EXPECT_NE(at90.pixelColor(92, 5), item);
    style.setAnimationStep(91);
    EXPECT_EQ(draw(style, QStyle::CE_ProgressBarContents, bar, nullptr, QSize(102, 12)).pixelColor(11, 5),
              item);
    style.setAnimationStep(90 + 180);
    // Step 270 is one whole period after 90, so the complete pictures must be equal, not just
    // single pixels.
    EXPECT_EQ(draw(style, QStyle::CE_ProgressBarContents, bar, nullptr, QSize(102, 12)), at90);
}

TEST_F(ZenfaStyleControlsTest, ProgressLabelChangesColourAtTheFillsEnd)
{
    QFont big = QApplication::font();
    // countColour looks for exact colours. Large letters have strokes thick enough to hold full
    // black and full red, where small ones might show little but blended edges.
    big.setPixelSize(24);
    QApplication::setFont(big);
    Style::ZenfaStyle style;
    QStyleOptionProgressBar bar;
    bar.rect = QRect(0, 0, 200, 30);
    bar.minimum = 0;
    bar.maximum = 100;
    // 50 of 100 on a bar 200 pixels wide puts the fill's end at x = 100, right where the two
    // halves meet.
    bar.progress = 50;
    bar.text = QStringLiteral("HHHH");
    bar.state = QStyle::State_Enabled;
    bar.palette.setColor(QPalette::Text, Qt::black);
    bar.palette.setColor(QPalette::BrightText, Qt::red);
    const QRect left(0, 0, 100, 30);
    const QRect right(100, 0, 100, 30);
    for (Qt::LayoutDirection dir : {Qt::LeftToRight, Qt::RightToLeft}) {
        SCOPED_TRACE(dir == Qt::LeftToRight ? "left to right" : "right to left");
        bar.direction = dir;
        const QImage image = draw(style, QStyle::CE_ProgressBarLabel, bar, nullptr, QSize(200, 30));
        // Right to left, the bar fills from the right, so the two halves swap roles while the
        // label stays in the middle.
        const QRect filled = dir == Qt::LeftToRight ? left : right;
        const QRect empty = dir == Qt::LeftToRight ? right : left;
        // Both halves need ink of some kind; otherwise the zero counts below would also pass for a
        // label that was never drawn.
        EXPECT_GT(vftest::countOther(image, Qt::white, left), 0);
        EXPECT_GT(vftest::countOther(image, Qt::white, right), 0);
        // Neither colour may cross the border: no plain text colour over the fill, and no bright
        // text colour over the empty part.
        EXPECT_EQ(vftest::countColour(image, Qt::black, filled), 0);
        EXPECT_EQ(vftest::countColour(image, Qt::red, empty), 0);
        EXPECT_GT(vftest::countColour(image, Qt::red, filled), 0);
        EXPECT_GT(vftest::countColour(image, Qt::black, empty), 0);
    }
    // A busy bar has no fill to split the label at, and it draws no label even though the text is
    // still set.
    bar.minimum = bar.maximum = 0;
    EXPECT_EQ(
        vftest::countOther(draw(style, QStyle::CE_ProgressBarLabel, bar, nullptr, QSize(200, 30)), Qt::white),
        0);
}

TEST_F(ZenfaStyleControlsTest, SeparatorWithTextDrawsTheLineToItsRight)
{
    vftest::RecordingStyle recorder(new Style::ZenfaStyle);
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::Separator;
    item.text = QStringLiteral("Tools");
    item.font = QApplication::font();
    item.rect = QRect(0, 0, 100, 20);
    item.state = QStyle::State_Enabled;
    const QImage image = draw(recorder, QStyle::CE_MenuItem, item, nullptr, QSize(100, 20));

    const auto texts = recorder.of(vftest::RecordingStyle::ItemText);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0]->text, QStringLiteral("Tools"));
    // Five pixels are kept free on both sides of the 100 pixel row. A QRect made from two points
    // includes both of them, so 94 is the last column.
    EXPECT_EQ(texts[0]->rect, QRect(QPoint(5, 0), QPoint(94, 19)));
    EXPECT_EQ(texts[0]->flags, int(Qt::AlignLeft | Qt::AlignVCenter));
    EXPECT_EQ(texts[0]->role, QPalette::Text);

    // The line blends the Window and WindowText colours of the Disabled group, although the item
    // itself is enabled.
    const QColor line = Style::mergedColors(item.palette.color(QPalette::Disabled, QPalette::Window),
                                            item.palette.color(QPalette::Disabled, QPalette::WindowText), 50);
    // The margin of 5, the width of the text in the item's own font, and another 5 between the
    // text and the line.
    const int start = 5 + QFontMetrics(item.font).horizontalAdvance(item.text) + 5;
    EXPECT_EQ(image.pixelColor(start, 9), line);
    EXPECT_EQ(image.pixelColor(94, 9), line);
    // The line ends at the same right margin as the text's rectangle. Row 9 is the middle of the
    // 20 rows.
    EXPECT_NE(image.pixelColor(95, 9), line);
    // On its own row, the line must not run under the text.
    EXPECT_EQ(vftest::countColour(image, line, QRect(0, 9, start, 1)), 0);
}

TEST_F(ZenfaStyleControlsTest, MenuItemTextsShortcutAndCheckMark)
{
    vftest::RecordingStyle recorder(new Style::ZenfaStyle);
    QStyleOptionMenuItem item;
    item.menuItemType = QStyleOptionMenuItem::Normal;
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.checked = true;
    // The tab character parts the label from its shortcut, and the two are drawn as separate
    // texts.
    item.text = QStringLiteral("&Grid\tCtrl+G");
    item.font = QApplication::font();
    item.rect = QRect(0, 0, 160, 22);
    item.tabWidth = 40;
    item.maxIconWidth = 0;
    item.state = QStyle::State_Enabled | QStyle::State_Selected;
    draw(recorder, QStyle::CE_MenuItem, item, nullptr, QSize(160, 22));

    // The check column is 14 wide: text from 3 + 14 = 17 to 160 - 1 - 40 - 15 + 1 = 105.
    const auto texts = recorder.of(vftest::RecordingStyle::ItemText);
    // The shortcut is drawn before the label, so index 0 is Ctrl+G and index 1 is the label. The
    // checks depend on this order.
    ASSERT_EQ(texts.size(), 2u);
    EXPECT_EQ(texts[0]->text, QStringLiteral("Ctrl+G"));
    EXPECT_EQ(texts[0]->rect, QRect(QPoint(105, 2), QPoint(159, 19)));
    EXPECT_EQ(texts[1]->text, QStringLiteral("&Grid"));
    EXPECT_EQ(texts[1]->rect, QRect(QPoint(17, 2), QPoint(105, 19)));
    // The ampersand stays in the recorded text; it is this flag that makes the drawing turn it
    // into an underline.
    EXPECT_TRUE(texts[1]->flags & Qt::TextShowMnemonic);

    // A highlighted item's check mark is drawn in its hover colours.
    const auto marks = recorder.of(vftest::RecordingStyle::Primitive, QStyle::PE_IndicatorMenuCheckMark);
    ASSERT_EQ(marks.size(), 1u);
    // The item was given State_Selected and not State_MouseOver, so the style adds the hover state
    // itself when it prepares the mark's option.
    EXPECT_TRUE(marks[0]->option->state & QStyle::State_MouseOver);
    // The mark is 13 pixels square and centred in the row: (22 - 13) / 2 is 4 in whole numbers,
    // which is its top.
    EXPECT_EQ(marks[0]->option->rect, QRect(2, 4, 13, 13));

    // Right to left mirrors the rectangles.
    recorder.clear();
    item.direction = Qt::RightToLeft;
    draw(recorder, QStyle::CE_MenuItem, item, nullptr, QSize(160, 22));
    const auto mirrored = recorder.of(vftest::RecordingStyle::ItemText);
    ASSERT_EQ(mirrored.size(), 2u);
    // Mirrored inside columns 0 to 159, the label's span from 17 to 105 becomes 159 - 105 = 54 to
    // 159 - 17 = 142. The vertical position does not change.
    EXPECT_EQ(mirrored[1]->rect,
              QStyle::visualRect(Qt::RightToLeft, item.rect, QRect(QPoint(17, 2), QPoint(105, 19))));
}

TEST_F(ZenfaStyleControlsTest, FlatPushButtonUnderTheMouse)
{
    Style::ZenfaStyle style;
    QStyleOptionButton button;
    button.rect = QRect(0, 0, 60, 24);
    button.features = QStyleOptionButton::Flat;
    button.palette.setColor(QPalette::Button, Qt::blue);
    button.state = QStyle::State_Enabled;
    // At rest, a flat button leaves the canvas untouched.
    EXPECT_EQ(vftest::countOther(draw(style, QStyle::CE_PushButtonBevel, button, nullptr, QSize(60, 24)),
                                 Qt::white),
              0);

    // Under the mouse: Button at alpha 0.4 over the ground, short of the last column and row.
    button.state |= QStyle::State_MouseOver;
    const QImage hovered = draw(style, QStyle::CE_PushButtonBevel, button, nullptr, QSize(60, 24));
    const QColor tint = hovered.pixelColor(30, 12);
    // White shows through at 0.6, so red is 255 * 0.6 = 153, while blue is full in both colours
    // and stays at 255. The tolerance of 1 allows for rounding of the alpha value.
    EXPECT_NEAR(tint.red(), 153, 1);
    EXPECT_NEAR(tint.blue(), 255, 1);
    EXPECT_EQ(hovered.pixel(59, 12), qRgb(255, 255, 255));
    EXPECT_EQ(hovered.pixel(30, 23), qRgb(255, 255, 255));

    // Pressed, the command panel is drawn instead: Button lightened, no tint.
    button.state |= QStyle::State_Sunken;
    // State_MouseOver is still set alongside State_Sunken, so this also shows that being pressed
    // wins over being hovered.
    const QImage pressed = draw(style, QStyle::CE_PushButtonBevel, button, nullptr, QSize(60, 24));
    // Blue is already at full brightness, so lighter(120) lowers its saturation instead and gives
    // about (51, 51, 255). That is well apart from the hover tint with its 153.
    EXPECT_EQ(pressed.pixelColor(30, 12), QColor(Qt::blue).lighter(120));
}

TEST_F(ZenfaStyleControlsTest, MenuBarItems)
{
    Style::ZenfaStyle style;
    QStyleOptionMenuItem item;
    item.rect = QRect(0, 0, 40, 20);
    item.text = QStringLiteral("File");
    item.palette.setColor(QPalette::Window, Qt::cyan);
    item.state = QStyle::State_Enabled;
    const QImage plain = draw(style, QStyle::CE_MenuBarItem, item, nullptr, QSize(40, 20));
    // The corner is read because a plain item fills its whole rectangle with the Window colour,
    // with no border.
    EXPECT_EQ(plain.pixelColor(0, 0), QColor(Qt::cyan));
    item.state |= QStyle::State_Selected;
    const QImage selected = draw(style, QStyle::CE_MenuBarItem, item, nullptr, QSize(40, 20));
    // A bevel: the border covers the rectangle, the light lines sit inside it.
    const QRgb border = QColor(Qt::cyan).darker(178).rgb();
    EXPECT_EQ(selected.pixel(0, 0), border);
    EXPECT_EQ(selected.pixel(39, 19), border);
    EXPECT_EQ(selected.pixel(1, 1), item.palette.color(QPalette::Light).rgb());
    // Well inside the bevel, the selected item keeps the plain Window colour; selection changes
    // the edges alone.
    EXPECT_EQ(selected.pixel(4, 10), QColor(Qt::cyan).rgb());
}

} // namespace
