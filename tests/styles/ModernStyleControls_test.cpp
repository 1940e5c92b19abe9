// The modern styles' control elements: the push-button label, the fake-enabled rule, the rounded
// tabs and their layout.

#include "styles/CustomColorRole.h"
#include "styles/ModernStyle.h"
#include "styles/ShapeNames.h"
#include "support/ModernStyleProbe.h"
#include "support/StyleFixture.h"
#include "support/StylePainting.h"

#include <QApplication>
#include <QPushButton>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

namespace Style = Zenfa::Style;

namespace {

// Draws single control elements from hand-built options and checks the result in two ways: labels
// through the text calls the style records in texts, tab shapes through pixels of the image that
// draw() returns. The tab layout is checked without painting, by calling modernTabLayout() and
// comparing the rectangles it fills in. A test that inspects a label after a second draw calls
// clear() first, so that the expected count of one and index 0 refer to the newest draw.
// saveButton() and northTab() supply the starting options, which the tests then vary.
class ModernStyleControlsTest : public vftest::ModernDrawingTest {};

// The rectangle starts at (10, 10) rather than the origin, so a label placed relative to the wrong
// corner shows up. With 100 by 25 pixels its last column is 109 and its last row 34, the numbers
// the label test expects.
QStyleOptionButton saveButton(QStyle::State state)
{
    QStyleOptionButton button;
    button.rect = QRect(10, 10, 100, 25);
    button.text = QStringLiteral("Save");
    button.state = state;
    button.palette = QApplication::palette();
    return button;
}

// Leaves text, icon and button sizes empty, so a tab built here draws only its shape until a test
// adds more. Selection is carried by the state flag alone, and the tab is enabled in both cases.
QStyleOptionTab northTab(QRect rect, QStyleOptionTab::TabPosition position, bool selected)
{
    QStyleOptionTab tab;
    tab.rect = rect;
    tab.shape = QTabBar::RoundedNorth;
    tab.position = position;
    tab.state = QStyle::State_Enabled | (selected ? QStyle::State_Selected : QStyle::State_None);
    tab.palette = QApplication::palette();
    return tab;
}

// The option spans rows 10 to 34, while the text rectangle must span 9 to 34: only the top edge
// moves up. Centring in those 26 rows is what raises the label slightly.
TEST_F(ModernStyleControlsTest, PushButtonLabelIsCentredOnePixelHigh)
{
    draw(QStyle::CE_PushButtonLabel, saveButton(QStyle::State_Enabled));
    ASSERT_EQ(style->texts.size(), 1u);
    const auto& text = style->texts[0];
    EXPECT_EQ(text.text, QStringLiteral("Save"));
    EXPECT_EQ(text.rect, QRect(QPoint(10, 9), QPoint(109, 34)));
    EXPECT_EQ(text.flags & (Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextWordWrap),
              Qt::AlignHCenter | Qt::AlignVCenter);
    EXPECT_EQ(text.role, QPalette::ButtonText);

    QPushButton wrapping;
    // Wrapping is chosen by the widget's shape property and not by the option, which is the same
    // as in the first draw. That is why this draw has to pass the widget.
    wrapping.setProperty("zenfaShape", QString::fromLatin1(Style::ShapePushWrapText));
    style->clear();
    draw(QStyle::CE_PushButtonLabel, saveButton(QStyle::State_Enabled), &wrapping);
    ASSERT_EQ(style->texts.size(), 1u);
    EXPECT_TRUE(style->texts[0].flags & Qt::TextWordWrap);
}

// Hover and press both switch the label to the highlighted role, but only on an enabled button.
// The last case has the hover flag without State_Enabled and must fall back to ButtonText, so the
// enabled check comes before the hover check.
TEST_F(ModernStyleControlsTest, PushButtonLabelColours)
{
    struct Case {
        QStyle::State state;
        QPalette::ColorRole role;
        bool enabled;
    };
    const Case cases[] = {
        {QStyle::State_Enabled | QStyle::State_MouseOver, QPalette::HighlightedText, true},
        {QStyle::State_Enabled | QStyle::State_Sunken, QPalette::HighlightedText, true},
        {QStyle::State_Enabled, QPalette::ButtonText, true},
        {QStyle::State_MouseOver, QPalette::ButtonText, false},
    };
    // The state is printed as a number on failure because the cases share one assertion line.
    for (const Case& c : cases) {
        style->clear();
        draw(QStyle::CE_PushButtonLabel, saveButton(c.state));
        ASSERT_EQ(style->texts.size(), 1u);
        EXPECT_EQ(style->texts[0].role, c.role) << int(c.state);
        EXPECT_EQ(style->texts[0].enabled, c.enabled) << int(c.state);
    }
}

TEST_F(ModernStyleControlsTest, FakeDisabledButtonIsDrawnEnabledAndTheOptionIsKept)
{
    QWidget dialog;
    dialog.setProperty("FakeDisabled", 1);
    // The child is declared after its parent so that it is destroyed first. In the other order the
    // parent's destructor would try to delete an object that lives on the stack.
    QPushButton inside(&dialog);
    dialog.setEnabled(false);
    // The option says disabled twice, by the missing State_Enabled and by the palette's colour
    // group. The property on the parent dialog has to override both. Once the button counts as
    // enabled, the hover flag takes effect as well, hence HighlightedText below.
    QStyleOptionButton option = saveButton(QStyle::State_MouseOver);
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    // draw() fails the test when the option comes back changed.
    draw(QStyle::CE_PushButtonLabel, option, &inside);
    ASSERT_EQ(style->texts.size(), 1u);
    EXPECT_TRUE(style->texts[0].enabled);
    EXPECT_EQ(style->texts[0].role, QPalette::HighlightedText);

    // A button disabled by itself, without the property, stays disabled.
    QPushButton alone;
    alone.setEnabled(false);
    style->clear();
    // The same option is used again, so the widget is the only difference between the two results.
    draw(QStyle::CE_PushButtonLabel, option, &alone);
    ASSERT_EQ(style->texts.size(), 1u);
    EXPECT_FALSE(style->texts[0].enabled);
}

// Column 59 is the last one of a 60 pixel wide tab and row 15 lies well away from its top and
// base. A lone tab counts as not being the end tab here: OnlyOneTab expects the fill colour on the
// right, just like Beginning and Middle.
TEST_F(ModernStyleControlsTest, OnlyTheEndTabShowsItsRightOutline)
{
    const QColor outline = role(Style::TabLineShadow);
    const QColor fill = role(Style::TabShadow);
    for (auto position : {QStyleOptionTab::Beginning, QStyleOptionTab::Middle, QStyleOptionTab::End,
                          QStyleOptionTab::OnlyOneTab}) {
        const QImage image = draw(QStyle::CE_TabBarTab, northTab(QRect(0, 0, 60, 24), position, false));
        const bool end = position == QStyleOptionTab::End;
        EXPECT_EQ(image.pixelColor(59, 15), end ? outline : fill) << position;
        EXPECT_EQ(image.pixelColor(0, 15), outline) << position;
        // Nothing outside the option rectangle.
        EXPECT_EQ(image.pixelColor(60, 15), QColor(Qt::white)) << position;
    }
}

TEST_F(ModernStyleControlsTest, SelectedTabOpensIntoThePane)
{
    const QColor active = role(Style::ActiveTabHeaderColor);
    const QColor highlight = role(Style::TabLineHighlight);
    const QImage selected =
        draw(QStyle::CE_TabBarTab, northTab(QRect(0, 0, 60, 24), QStyleOptionTab::End, true));
    // The base line at b's bottom (22) runs from 1 to 58 in the active colour; the ends are outline.
    for (int x : {1, 30, 58})
        EXPECT_EQ(selected.pixelColor(x, 22), active) << x;
    EXPECT_EQ(selected.pixelColor(59, 21), highlight);
    EXPECT_NE(selected.pixelColor(59, 22), active);
    // Rows 12 and 22 having the same colour is what makes the tab look open towards the pane. Row
    // 23, the last of the 24, must stay white, because the shape stops one row above the option's
    // bottom.
    EXPECT_EQ(selected.pixelColor(30, 12), active);
    EXPECT_EQ(selected.pixelColor(30, 23), QColor(Qt::white));

    const QImage plain =
        draw(QStyle::CE_TabBarTab, northTab(QRect(0, 0, 60, 24), QStyleOptionTab::End, false));
    // Without selection the base line is drawn in the highlight colour across the full width, both
    // end columns included, which closes the tab off from the pane.
    for (int x : {0, 30, 59})
        EXPECT_EQ(plain.pixelColor(x, 22), highlight) << x;

    // A tab bar's own colour wins.
    QTabBar bar;
    // The colour is read from the tab bar, so the bar is passed to draw(). CE_TabBarTabShape is
    // enough here, as the property affects the shape and no label is needed.
    bar.setProperty("ActiveTabColor", QColor(255, 0, 0));
    const QImage own =
        draw(QStyle::CE_TabBarTabShape, northTab(QRect(0, 0, 60, 24), QStyleOptionTab::End, true), &bar);
    EXPECT_EQ(own.pixelColor(30, 22), QColor(255, 0, 0));
}

TEST_F(ModernStyleControlsTest, SelectedTabLabelIsBoldElidedAndHighlighted)
{
    QTabBar bar;
    // The elide mode belongs to the bar and not to the option. The 90 pixel tab is too narrow for
    // the text, so the selected label has to end in the ellipsis character.
    bar.setElideMode(Qt::ElideRight);
    const QString longText = QStringLiteral("A rather long layer name");
    bar.addTab(longText);
    QStyleOptionTab tab = northTab(QRect(0, 0, 90, 24), QStyleOptionTab::OnlyOneTab, true);
    tab.text = longText;
    draw(QStyle::CE_TabBarTab, tab, &bar);
    ASSERT_EQ(style->texts.size(), 1u);
    const auto& text = style->texts[0];
    EXPECT_TRUE(text.text.endsWith(QChar(0x2026))) << text.text.toStdString();
    EXPECT_EQ(text.font.weight(), int(QFont::Bold));
    EXPECT_EQ(text.role, QPalette::HighlightedText);
    // The width is measured with the recorded font, since bold text can be wider than the same
    // text in the normal weight. Eliding with the normal font's metrics could still overflow the
    // rectangle.
    EXPECT_LE(QFontMetrics(text.font).horizontalAdvance(text.text), text.rect.width());

    style->clear();
    // Dropping State_Selected changes more than colour and weight: the full text is expected
    // although the tab is no wider, so eliding applies to the selected tab only.
    tab.state = QStyle::State_Enabled;
    draw(QStyle::CE_TabBarTab, tab, &bar);
    ASSERT_EQ(style->texts.size(), 1u);
    EXPECT_EQ(style->texts[0].text, longText);
    EXPECT_EQ(style->texts[0].role, QPalette::WindowText);
    EXPECT_NE(style->texts[0].font.weight(), int(QFont::Bold));
}

TEST_F(ModernStyleControlsTest, TabLayoutLeavesRoomForButtonsAndIcons)
{
    QStyleOptionTab tab = northTab(QRect(0, 0, 100, 30), QStyleOptionTab::Middle, false);
    QRect text;
    // An arbitrary rectangle as a marker. It must come back unchanged while the tab has no icon,
    // so callers cannot rely on the layout to reset it.
    QRect icon(1, 2, 3, 4);
    // The vertical padding: the text rectangle grows by half the vertical space at top and bottom.
    const int vpad = style->pixelMetric(QStyle::PM_TabBarTabVSpace, &tab) / 2;
    Style::modernTabLayout(style, &tab, nullptr, &text, &icon);
    EXPECT_EQ(text, QRect(QPoint(4, -vpad), QPoint(95, 29 + vpad)));
    EXPECT_EQ(icon, QRect(1, 2, 3, 4)); // no icon: left alone

    // A button on the left moves the text by its width plus a second padding: 4 + 16 + 4 = 24.
    tab.leftButtonSize = QSize(16, 16);
    Style::modernTabLayout(style, &tab, nullptr, &text, &icon);
    EXPECT_EQ(text.left(), 24);

    // At interface scale 0.5 the padding is 2 on each side.
    style->setScaleFactor(0.5);
    // A default QSize is invalid and counts as no button, so only the scaled padding is left: the
    // text runs from 2 to 99 - 2 = 97.
    tab.leftButtonSize = QSize();
    Style::modernTabLayout(style, &tab, nullptr, &text, &icon);
    EXPECT_EQ(text.left(), 2);
    EXPECT_EQ(text.right(), 97);

    // Right to left mirrors the text rectangle of a horizontal tab.
    style->setScaleFactor(1.0);
    // The left button's 24 pixels now have to appear on the right side, at 99 - 24 = 75.
    tab.leftButtonSize = QSize(16, 16);
    tab.direction = Qt::RightToLeft;
    Style::modernTabLayout(style, &tab, nullptr, &text, &icon);
    EXPECT_EQ(text.right(), 99 - 24);
}

TEST_F(ModernStyleControlsTest, VerticalTabsAreLaidOutTurned)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    QStyleOptionTab tab = northTab(QRect(0, 0, 30, 100), QStyleOptionTab::Middle, false);
    // The west shape is what makes the tab vertical. The layout swaps the 30 by 100 rectangle to
    // 100 by 30 and works along the tab's length.
    tab.shape = QTabBar::RoundedWest;
    tab.icon = QIcon(pixmap);
    tab.iconSize = QSize(16, 16);
    QRect text;
    QRect icon;
    Style::modernTabLayout(style, &tab, nullptr, &text, &icon);
    // In the turned rectangle (0, 0, 100, 30): the icon centred along the tab's length.
    EXPECT_EQ(icon.left(), 49 - 8);
    // The text still leaves 4 + 16 + 4 pixels at its start, as if the icon stood there, although
    // the icon itself is centred.
    EXPECT_EQ(text.left(), 24);
    EXPECT_EQ(text.right(), 95);
    // Right to left leaves a vertical tab's rectangles alone.
    QRect rtlText;
    QRect rtlIcon;
    tab.direction = Qt::RightToLeft;
    Style::modernTabLayout(style, &tab, nullptr, &rtlText, &rtlIcon);
    EXPECT_EQ(rtlIcon, icon);
    EXPECT_EQ(rtlText, text);
}

TEST_F(ModernStyleControlsTest, TabIconIsCentredAcrossTheTab)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(Qt::red);
    QStyleOptionTab tab = northTab(QRect(0, 0, 100, 30), QStyleOptionTab::Middle, false);
    tab.icon = QIcon(pixmap);
    tab.iconSize = QSize(16, 16);
    QRect text;
    QRect icon;
    Style::modernTabLayout(style, &tab, nullptr, &text, &icon);
    EXPECT_EQ(icon.size(), QSize(16, 16));
    // The middle of columns 0 to 99 is 49 in whole numbers, less half of the 16 pixel icon, giving
    // 41.
    EXPECT_EQ(icon.left(), 49 - 8);
    // The text starts where a left icon would end.
    EXPECT_EQ(text.left(), 4 + 16 + 4);

    QWidget parent;
    parent.setProperty("leftTabHeaderIcon", true);
    // The property sits on the bar's parent, so the bar needs that parent for the layout to find
    // it. With it the icon moves from the centre to the 4 pixel padding, where the text had
    // already left room.
    QTabBar bar(&parent);
    Style::modernTabLayout(style, &tab, &bar, &text, &icon);
    EXPECT_EQ(icon.left(), 4);
}

} // namespace
