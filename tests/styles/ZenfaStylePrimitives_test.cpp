// ZenfaStyle's primitive elements as pixels: which skin a check box or radio button shows, the
// fake-disabled look and its promise to leave the caller's option alone, arrows and their cache,
// tool panels, the menu check mark, the tool-bar handle, tab-widget frames and the program's own
// elements.

#include "resources/styles/StyleResources.h"
#include "styles/CustomColorRole.h"
#include "styles/DarkStyle.h"
#include "styles/FakeDisabledGuard.h"
#include "styles/PaletteFiles.h"
#include "styles/ShapeNames.h"
#include "styles/StyleDrawing.h"
#include "styles/StyleElements.h"
#include "styles/ZenfaStyle.h"
#include "support/StyleFixture.h"
#include "support/StylePainting.h"

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QPainter>
#include <QPixmapCache>
#include <QSpinBox>
#include <QStyleOption>
#include <QTabBar>
#include <QWidget>

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

// The style bundle's registration pair; the generated functions live in the global namespace.
static void unregisterStyleBundle()
{
    // The macro declares the resource function where it is expanded, so inside a namespace it
    // would refer to a namespaced function that nobody defines and the link would fail. Hence
    // these two plain wrappers.
    Q_CLEANUP_RESOURCE(styles);
}
static void registerStyleBundle()
{
    Q_INIT_RESOURCE(styles);
}

namespace Style = Zenfa::Style;

namespace {

// Remembers which skins the drawing asked for; throws on request, to test the way out.
class SkinRecordingStyle : public Style::ZenfaStyle {
public:
    // Mutable because loadPixmap() is const and still has to record. Names pile up in call order
    // across drawings, so a test that indexes the list must clear it or count every draw it made.
    mutable std::vector<std::string> asked;
    bool throwOnLoad = false;
    bool loadPixmap(const char* name, QPixmap* pixmap) const override
    {
        // The name goes in before the throw, so a test can still see which skin was wanted when
        // loading fails.
        asked.emplace_back(name);
        if (throwOnLoad)
            throw std::runtime_error("skin");
        // The qualified call reaches the base class's loader; an unqualified one would come back
        // to this override without end.
        return ZenfaStyle::loadPixmap(name, pixmap);
    }
};

class ZenfaStylePrimitivesTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        // The pixmap cache is shared by the whole process. Emptying it means that a pixmap found
        // in it later was put there by the running case, which the arrow cache test relies on.
        QPixmapCache::clear();
    }
    // Draws one element on a white canvas and proves the option came back as it went in.
    QImage draw(const QStyle& style, QStyle::PrimitiveElement element, const QStyleOption& option,
                const QWidget* widget = nullptr, QSize size = QSize(40, 40))
    {
        // The helper gets the same object that the lambda hands to the style, so its
        // before-and-after check covers exactly what the drawing could have touched.
        return vftest::paintKeepingOption(option, size, [&](QPainter& painter) {
            style.drawPrimitive(element, &option, &painter, widget);
        });
    }
};

TEST_F(ZenfaStylePrimitivesTest, CheckBoxAndRadioButtonSkinsByState)
{
    using S = QStyle;
    struct Row {
        QStyle::PrimitiveElement element;
        QStyle::State state;
        const char* skin;
    };
    // Includes State_Enabled. The checked row that expects the disabled skin therefore spells out
    // State_On by itself.
    const S::State on = S::State_Enabled | S::State_On;
    // The rows also fix the precedence. Without State_Enabled the mouse and pressed flags are
    // ignored: On with MouseOver gives checked-disabled, and a lone Sunken radio button gives
    // normal-disabled. NoChange means partial for check boxes only; a radio button with it stays
    // normal.
    const Row rows[] = {
        {S::PE_IndicatorCheckBox, S::State_Enabled, "skin/checkbox-normal.svg"},
        {S::PE_IndicatorCheckBox, S::State_Enabled | S::State_MouseOver, "skin/checkbox-normal-hovered.svg"},
        {S::PE_IndicatorCheckBox, S::State_None, "skin/checkbox-normal-disabled.svg"},
        {S::PE_IndicatorCheckBox, on | S::State_Sunken, "skin/checkbox-checked-clicked.svg"},
        {S::PE_IndicatorCheckBox, S::State_On | S::State_MouseOver, "skin/checkbox-checked-disabled.svg"},
        // Pressed wins over under the mouse; partial wins over checked.
        {S::PE_IndicatorCheckBox,
         S::State_Enabled | S::State_NoChange | S::State_On | S::State_Sunken | S::State_MouseOver,
         "skin/checkbox-partial-clicked.svg"},
        {S::PE_IndicatorItemViewItemCheck, S::State_Enabled | S::State_NoChange, "skin/checkbox-partial.svg"},
        {S::PE_IndicatorRadioButton, on | S::State_MouseOver, "skin/radiobutton-checked-hovered.svg"},
        {S::PE_IndicatorRadioButton, S::State_Enabled | S::State_NoChange, "skin/radiobutton-normal.svg"},
        {S::PE_IndicatorRadioButton, S::State_Sunken, "skin/radiobutton-normal-disabled.svg"},
    };
    SkinRecordingStyle style;
    for (const Row& row : rows) {
        style.asked.clear();
        QStyleOption option;
        option.rect = QRect(5, 6, 20, 20);
        option.state = row.state;
        const QImage image = draw(style, row.element, option);
        // Exactly one skin per drawing; it must be an ASSERT since the next line indexes the list.
        ASSERT_EQ(style.asked.size(), 1u);
        EXPECT_EQ(style.asked[0], row.skin);
        // Drawn at the rectangle's corner, at the skin's own size.
        QPixmap skin;
        // Naming the base class bypasses the recorder, so fetching the reference skin adds nothing
        // to the list.
        ASSERT_TRUE(style.ZenfaStyle::loadPixmap(row.skin, &skin));
        // Has to match the default canvas size of draw(), because images of different sizes
        // compare unequal.
        QImage expected = vftest::styleCanvas(QSize(40, 40));
        QPainter painter(&expected);
        painter.drawPixmap(5, 6, skin);
        painter.end();
        EXPECT_EQ(image, expected) << row.skin;
    }
}

TEST_F(ZenfaStylePrimitivesTest, FakeDisabledCheckBoxShowsTheEnabledSkinAndKeepsTheOption)
{
    QWidget window;
    auto* panel = new QWidget(&window);
    // The property sits on the parent, not on the box that is drawn, so the style has to look up
    // through the ancestors to find it.
    panel->setProperty("FakeDisabled", 1);
    panel->setEnabled(false);
    // Created under an already disabled parent, the box is disabled by inheritance. The plain box
    // below is disabled as well, but has no marked ancestor.
    auto* box = new QCheckBox(panel);
    QWidget plainWindow;
    auto* plainBox = new QCheckBox(&plainWindow);
    plainBox->setEnabled(false);

    SkinRecordingStyle style;
    QStyleOption option;
    option.rect = QRect(0, 0, 20, 20);
    option.state = QStyle::State_None;
    option.palette.setCurrentColorGroup(QPalette::Disabled);

    draw(style, QStyle::PE_IndicatorCheckBox, option, box);
    // The same option object serves all three drawings. Had the first one left State_Enabled
    // behind, this one and the next would ask for the normal skin instead of the disabled one.
    draw(style, QStyle::PE_IndicatorCheckBox, option, plainBox);
    draw(style, QStyle::PE_IndicatorCheckBox, option, nullptr);
    ASSERT_EQ(style.asked.size(), 3u);
    EXPECT_EQ(style.asked[0], "skin/checkbox-normal.svg");
    EXPECT_EQ(style.asked[1], "skin/checkbox-normal-disabled.svg");
    EXPECT_EQ(style.asked[2], "skin/checkbox-normal-disabled.svg");
}

TEST_F(ZenfaStylePrimitivesTest, FakeDisabledOptionIsRestoredWhenTheDrawingThrows)
{
    QWidget window;
    window.setProperty("FakeDisabled", 1);
    auto* box = new QCheckBox(&window);
    box->setEnabled(false);
    window.setEnabled(false);
    // Clears the box's own disabled flag, but a child of a disabled parent stays disabled. The box
    // ends up disabled solely through its window.
    box->setEnabled(true);

    SkinRecordingStyle style;
    style.throwOnLoad = true;
    QStyleOption option;
    option.state = QStyle::State_On;
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    // Taken after the last change to the option and before the drawing, otherwise the comparison
    // at the end would report the test's own edits.
    const vftest::OptionSnapshot before(option);
    QImage image = vftest::styleCanvas(QSize(20, 20));
    QPainter painter(&image);
    // Painted directly instead of through draw(), since the option has to be examined after the
    // exception has left drawPrimitive().
    EXPECT_THROW(style.drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, box),
                 std::runtime_error);
    ASSERT_EQ(style.asked.size(), 1u);
    // The skin without "-disabled" shows that the option had really been switched to enabled when
    // the exception came, so there was something to restore.
    EXPECT_EQ(style.asked[0], "skin/checkbox-checked.svg");
    EXPECT_TRUE(before.sameAs(option));
}

TEST_F(ZenfaStylePrimitivesTest, GuardTellsWhetherItTookEffect)
{
    QWidget window;
    window.setProperty("FakeDisabled", 1);
    auto* child = new QWidget(&window);
    window.setEnabled(false);
    QWidget other;
    other.setEnabled(false);

    // Must not be declared const: the guard takes a pointer to const yet changes the option behind
    // it, which is only defined for an object that is itself modifiable.
    QStyleOption disabled;
    disabled.state = QStyle::State_None;
    disabled.palette.setCurrentColorGroup(QPalette::Inactive);
    QStyleOption enabled;
    enabled.state = QStyle::State_Enabled;
    struct Case {
        const char* what;
        const QStyleOption* option;
        const QWidget* widget;
        bool active;
    };
    const Case cases[] = {
        {"fake disabled", &disabled, child, true},  {"really disabled", &disabled, &other, false},
        {"enabled option", &enabled, child, false}, {"no widget", &disabled, nullptr, false},
        {"no option", nullptr, child, false},
    };
    for (const Case& c : cases) {
        // Lives for one iteration. Its destructor puts the option back, so "really disabled"
        // starts again from State_None after "fake disabled" has switched the shared option to
        // enabled.
        Style::FakeDisabledGuard guard(c.option, c.widget);
        EXPECT_EQ(guard.active(), c.active) << c.what;
    }
    {
        // The extra block ends the guard's life before the state is checked again below.
        Style::FakeDisabledGuard guard(&disabled, child);
        EXPECT_TRUE(disabled.state & QStyle::State_Enabled);
        // Only a Disabled group turns Active.
        EXPECT_EQ(disabled.palette.currentColorGroup(), QPalette::Inactive);
    }
    EXPECT_EQ(disabled.state, QStyle::State_None);
}

TEST_F(ZenfaStylePrimitivesTest, ArrowSizePositionAndColours)
{
    Style::ZenfaStyle style;
    QStyleOption option;
    option.state = QStyle::State_Enabled;
    // The shorter side, 7, sets the arrow's size. Centring a 6 x 6 image here gives x = 10 + (7 -
    // 6) / 2 = 10 and y = 10 + (11 - 6) / 2 = 12 in integer division.
    option.rect = QRect(10, 10, 7, 11);
    const QImage image = draw(style, QStyle::PE_IndicatorArrowDown, option);
    // size 7: a 6 x 6 image centred 2 below the top; drawn in the arrow base colour.
    QRect ink;
    // Grows a bounding box around every pixel that is not pure white, so faint smoothed edges
    // count as ink too.
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255))
                ink |= QRect(x, y, 1, 1);
    EXPECT_TRUE(QRect(10, 12, 6, 6).contains(ink))
        << ink.x() << "," << ink.y() << " " << ink.width() << "x" << ink.height();
    EXPECT_FALSE(ink.isEmpty());
    const QColor base = style.customRoleColor(Style::IndicatorArrowBase);
    ASSERT_TRUE(base.isValid());
    EXPECT_GT(vftest::countColour(image, base), 0);

    option.state = QStyle::State_None;
    const QImage disabled = draw(style, QStyle::PE_IndicatorArrowDown, option);
    // Holds only while the base and disabled roles have different colours, so it checks the colour
    // table as well as the choice between them.
    EXPECT_EQ(vftest::countColour(disabled, base), 0);
    EXPECT_GT(vftest::countColour(disabled, style.customRoleColor(Style::IndicatorArrowDisabled)), 0);

    // With a shorter side of 1 there is no room for an arrow, and the canvas must stay blank.
    option.rect = QRect(10, 10, 20, 1);
    EXPECT_EQ(vftest::countOther(draw(style, QStyle::PE_IndicatorArrowUp, option), Qt::white), 0);
}

TEST_F(ZenfaStylePrimitivesTest, ArrowImagesAreCachedPerStyleClass)
{
    Style::ZenfaStyle zenfa;
    Style::DarkStyle dark;
    QStyleOption option;
    option.state = QStyle::State_Enabled;
    option.rect = QRect(0, 0, 12, 12);
    draw(zenfa, QStyle::PE_IndicatorArrowRight, option);
    draw(dark, QStyle::PE_IndicatorArrowRight, option);
    // Rebuilds the style's cache key, so text, field order and number formats must match it
    // character for character. It reads the option's state and palette when called, so the option
    // must not change between the drawings and the lookups.
    const auto key = [&](const char* className) {
        return QString::asprintf("$zenfa_ia-%s-%d-%d-%d-%lld%d", className, int(option.state),
                                 int(QStyle::PE_IndicatorArrowRight), 12,
                                 static_cast<long long>(option.palette.cacheKey()), 0);
    };
    QPixmap a;
    QPixmap b;
    EXPECT_TRUE(QPixmapCache::find(key("Zenfa::Style::ZenfaStyle"), &a));
    // Both drawings share one option, so the class name is the only part that tells the keys
    // apart. Without it the dark style would be handed the arrow coloured for the other one.
    EXPECT_TRUE(QPixmapCache::find(key("Zenfa::Style::DarkStyle"), &b));
    // An even size is used in full: 12 gives 12 x 12, whereas 7 in the test above gives 6 x 6.
    EXPECT_EQ(a.size(), QSize(12, 12));
}

TEST_F(ZenfaStylePrimitivesTest, ToolButtonPanelMixesByState)
{
    Style::ZenfaStyle style;
    style.setScaleFactor(2.0);
    QWidget button;
    button.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeToolButton));
    QStyleOption option;
    option.rect = QRect(0, 0, 30, 30);
    const QColor window = option.palette.color(QPalette::Window);
    const QColor highlight = style.customRoleColor(Style::ToolButtonHighlight);
    ASSERT_TRUE(highlight.isValid());
    struct Row {
        QStyle::State state;
        int factor;
    };
    // On alone lowers the factor from 100 to 80 and hover alone to 90. Together these would make
    // 70, so the 55 in the third row shows that Sunken lowers it further.
    const Row rows[] = {
        {QStyle::State_Enabled, 100},
        {QStyle::State_Enabled | QStyle::State_On, 80},
        {QStyle::State_Enabled | QStyle::State_On | QStyle::State_Sunken | QStyle::State_MouseOver, 55},
        {QStyle::State_Enabled | QStyle::State_MouseOver, 90},
    };
    for (const Row& row : rows) {
        option.state = row.state;
        const QImage image = draw(style, QStyle::PE_PanelButtonTool, option, &button);
        EXPECT_EQ(image.pixelColor(15, 15), Style::mergedColors(window, highlight, row.factor)) << row.factor;
        // Inset by the scale: the outer two pixels stay untouched.
        EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));
        // An inset of 2 on each side of a 30-pixel rectangle leaves pixels 2 to 27, so (2, 2) and
        // (27, 27) are the outline's opposite corners.
        EXPECT_EQ(image.pixel(2, 2), option.palette.color(QPalette::Active, QPalette::Midlight).rgb());
        EXPECT_EQ(image.pixel(27, 27), option.palette.color(QPalette::Active, QPalette::Midlight).rgb());
        EXPECT_EQ(image.pixel(28, 28), qRgb(255, 255, 255));
    }
}

TEST_F(ZenfaStylePrimitivesTest, LineEditPanelOfASpinBoxDrawsNothing)
{
    Style::ZenfaStyle style;
    QSpinBox spin;
    QLineEdit* edit = spin.findChild<QLineEdit*>();
    // A null editor would be drawn as if no widget were given, and the spin box case would not be
    // tested at all.
    ASSERT_NE(edit, nullptr);
    QStyleOptionFrame frame;
    frame.rect = QRect(0, 0, 40, 20);
    frame.lineWidth = 1;
    frame.state = QStyle::State_Enabled;
    EXPECT_EQ(vftest::countOther(draw(style, QStyle::PE_PanelLineEdit, frame, edit), Qt::white), 0);
    // The control: the option is the same and only the widget differs, so the blank result above
    // comes from the editor's parent and not from the option.
    QLineEdit alone;
    const QImage image = draw(style, QStyle::PE_PanelLineEdit, frame, &alone);
    EXPECT_EQ(image.pixelColor(10, 10), frame.palette.color(QPalette::Base));
    EXPECT_EQ(image.pixel(0, 0), frame.palette.color(QPalette::Active, QPalette::Midlight).rgb());
    EXPECT_EQ(image.pixel(39, 19), frame.palette.color(QPalette::Active, QPalette::Midlight).rgb());
}

TEST_F(ZenfaStylePrimitivesTest, MenuCheckMarkTickAndDot)
{
    Style::ZenfaStyle style;
    style.setScaleFactor(2.0);
    QStyleOptionMenuItem item;
    item.rect = QRect(0, 0, 30, 30);
    item.checkType = QStyleOptionMenuItem::NonExclusive;
    item.checked = true;
    item.state = QStyle::State_Enabled;
    item.palette.setColor(QPalette::Text, Qt::black);
    const QImage tick = draw(style, QStyle::PE_IndicatorMenuCheckMark, item);
    // 14 columns from x = 9, each a stroke of 5 pixels.
    for (int x = 0; x < 30; ++x) {
        const int ink = vftest::countColour(tick, Qt::black, QRect(x, 0, 1, 30));
        // The comparison binds tighter than the conditional, so 5 is expected for columns 9 to 22
        // and 0 for the rest.
        EXPECT_EQ(ink, x >= 9 && x < 23 ? 5 : 0) << "column " << x;
    }
    // The column counts look for black only, while this one takes every pixel that is not white.
    // Equal totals of 70 mean that the tick has no smoothed grey edges.
    EXPECT_EQ(vftest::countOther(tick, Qt::white), 14 * 5);

    item.checked = false;
    EXPECT_EQ(vftest::countOther(draw(style, QStyle::PE_IndicatorMenuCheckMark, item), Qt::white), 0);

    // Exclusive: a dot around ((0 + 29) / 2 + 1, same), radius 4, in the hover colour.
    item.checked = true;
    item.checkType = QStyleOptionMenuItem::Exclusive;
    // Hovering switches the mark from Text, still black here, to HighlightedText, so a red centre
    // proves that the state was taken into account.
    item.state |= QStyle::State_MouseOver;
    item.palette.setColor(QPalette::HighlightedText, Qt::red);
    const QImage dot = draw(style, QStyle::PE_IndicatorMenuCheckMark, item);
    // The centre is (0 + 29) / 2 + 1 = 14 + 1 = 15 in integer division. With radius 4 the dot
    // starts near row 11, which is why the top ten rows must stay white.
    EXPECT_EQ(dot.pixelColor(15, 15), QColor(Qt::red));
    EXPECT_EQ(vftest::countOther(dot, Qt::white, QRect(0, 0, 30, 10)), 0);
}

TEST_F(ZenfaStylePrimitivesTest, ToolBarHandleRepeatsItsImage)
{
    Style::ZenfaStyle style;
    // The application takes ownership of the style it is given, so this must be a separate heap
    // object and not the local one above.
    QApplication::setStyle(new Style::ZenfaStyle);
    QStyleOption option;
    option.state = QStyle::State_Horizontal;
    option.rect = QRect(0, 0, 10, 41);
    const QColor window = option.palette.color(QPalette::Window);
    // The canvas is exactly the option's rectangle. The handle fills it with the window colour, so
    // any other colour is ink; a larger canvas would add white pixels to the counts.
    const QImage image = draw(style, QStyle::PE_IndicatorToolBarHandle, option, nullptr, QSize(10, 41));
    // A 4 x 3 cell whose third row is clear: 13 cells, from y = 1, each starting with two inked rows
    // at x = 3.
    std::vector<int> inkedRows;
    for (int y = 0; y < 41; ++y)
        if (image.pixelColor(3, y) != window)
            inkedRows.push_back(y);
    // 41 rows hold 41 / 3 = 13 whole cells, 39 rows in all, and the spare 2 leave a margin of 1 at
    // the top. The last cell starts at 1 + 12 * 3 = 37 and inks rows 37 and 38, which makes 13 * 2
    // = 26 inked rows.
    ASSERT_EQ(inkedRows.size(), 26u);
    EXPECT_EQ(inkedRows.front(), 1);
    EXPECT_EQ(inkedRows.back(), 38);
    // A 4-pixel image centred in a width of 10 starts at (10 - 4) / 2 = 3, so the three columns
    // before it hold background only.
    EXPECT_EQ(vftest::countOther(image, window, QRect(0, 0, 3, 41)), 0);

    // Two rows are less than one 3-row cell, so no image is drawn, but the background is still
    // filled.
    option.rect = QRect(0, 0, 10, 2);
    const QImage flat = draw(style, QStyle::PE_IndicatorToolBarHandle, option, nullptr, QSize(10, 2));
    EXPECT_EQ(vftest::countOther(flat, window), 0);
}

TEST_F(ZenfaStylePrimitivesTest, ToolBarHandleWithoutAnImageDrawsNothing)
{
    Style::ZenfaStyle style;
    // The bundle comes back however the case ends: the later cases draw with its skins.
    const struct Reregister {
        // Runs on every way out of the test, a failed ASSERT or an exception included. The object
        // has to exist before the bundle is taken away.
        ~Reregister() { registerStyleBundle(); }
    } reregister;
    unregisterStyleBundle();
    QStyleOption option;
    option.state = QStyle::State_Horizontal;
    option.rect = QRect(0, 0, 10, 41);
    // Compared with white and not with the window colour: without its image the handle does not
    // even fill the background.
    EXPECT_EQ(vftest::countOther(
                  draw(style, QStyle::PE_IndicatorToolBarHandle, option, nullptr, QSize(10, 41)), Qt::white),
              0);
}

TEST_F(ZenfaStylePrimitivesTest, TabWidgetFrames)
{
    Style::ZenfaStyle style;
    const QColor line = style.customRoleColor(Style::TabLineHighlight);
    ASSERT_TRUE(line.isValid());
    QStyleOptionTabWidgetFrame frame;
    frame.rect = QRect(0, 0, 40, 30);
    // The triangular shape selects the style's own frame; the rounded shape at the end of the test
    // does not.
    frame.shape = QTabBar::TriangularNorth;
    frame.palette.setColor(QPalette::Window, QColor(1, 2, 3));

    QWidget scrollOver;
    scrollOver.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeScrollOver));
    const QImage top = draw(style, QStyle::PE_FrameTabWidget, frame, &scrollOver);
    EXPECT_EQ(vftest::countColour(top, line), 40);
    // The total and the count for the top row are both 40, so nothing is drawn in the line colour
    // below that row.
    EXPECT_EQ(vftest::countColour(top, line, QRect(0, 0, 40, 1)), 40);

    // The full outline otherwise; only the sides with "BorderOver".
    const QImage box = draw(style, QStyle::PE_FrameTabWidget, frame);
    // The corners belong to the horizontal lines, so each upright side adds 30 - 2 = 28 pixels,
    // 136 in all.
    EXPECT_EQ(vftest::countColour(box, line), 2 * 40 + 2 * 28);
    QWidget borderOver;
    borderOver.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeBorderOver));
    const QImage sides = draw(style, QStyle::PE_FrameTabWidget, frame, &borderOver);
    // With no top or bottom line the sides run the full height, corners included: 60 pixels.
    EXPECT_EQ(vftest::countColour(sides, line), 2 * 30);
    EXPECT_EQ(vftest::countColour(sides, line, QRect(0, 0, 1, 30)), 30);
    EXPECT_EQ(vftest::countColour(sides, line, QRect(39, 0, 1, 30)), 30);

    // Rounded tabs: the common style's frame.
    frame.shape = QTabBar::RoundedNorth;
    QImage common = vftest::styleCanvas(QSize(40, 40));
    QPainter painter(&common);
    // The qualified call skips ZenfaStyle's override and yields the plain frame as the reference,
    // with no widget, just as in the draw() call below.
    style.QCommonStyle::drawPrimitive(QStyle::PE_FrameTabWidget, &frame, &painter, nullptr);
    painter.end();
    EXPECT_EQ(draw(style, QStyle::PE_FrameTabWidget, frame), common);
}

TEST_F(ZenfaStylePrimitivesTest, TreeBranchPlusAndMinus)
{
    Style::ZenfaStyle style;
    QStyleOption option;
    option.rect = QRect(0, 0, 21, 21);
    option.palette.setColor(QPalette::Base, Qt::yellow);
    // The node has children and is not open, which asks for the plus. Adding State_Open later
    // keeps this flag, so the box remains and only the upright bar goes.
    option.state = QStyle::State_Children;
    const QColor soft =
        Style::mergedColors(option.palette.color(QPalette::Window), option.palette.color(QPalette::Text), 50);
    const QImage closed = draw(style, QStyle::PE_IndicatorBranch, option);
    option.state |= QStyle::State_Open;
    const QImage open = draw(style, QStyle::PE_IndicatorBranch, option);
    // The box around (10, 10) with e = 3; the bar of the plus crosses (11, 9).
    EXPECT_EQ(closed.pixelColor(11, 9), soft);
    // (11, 9) lies above the horizontal bar, so only the upright bar of the plus can cover it. In
    // the open state the Base fill shows there, while (10, 11) on the horizontal bar keeps the
    // line colour.
    EXPECT_EQ(open.pixelColor(11, 9), QColor(Qt::yellow));
    EXPECT_EQ(open.pixelColor(10, 11), soft);
    // The top left corner of the box: 10 - 3 = 7 in both directions.
    EXPECT_EQ(closed.pixelColor(7, 7), soft);
}

TEST_F(ZenfaStylePrimitivesTest, ProgramElements)
{
    QApplication::setStyle(new Style::ZenfaStyle);
    Style::ZenfaStyle style;
    QStyleOptionToolButton tool;
    tool.rect = QRect(0, 0, 20, 20);
    tool.state = QStyle::State_Enabled;
    const QImage outline = draw(style, Style::PE_ZenfaToolOutline, tool);
    const QColor midlight = tool.palette.color(QPalette::Active, QPalette::Midlight);
    // Shrunk on the right and bottom, the outline covers the rectangle exactly.
    EXPECT_EQ(vftest::countColour(outline, midlight.rgb()), 4 * 19);
    EXPECT_EQ(outline.pixel(19, 19), midlight.rgb());
    EXPECT_EQ(outline.pixel(20, 20), qRgb(255, 255, 255));

    QStyleOptionViewItem item;
    item.rect = QRect(0, 0, 10, 10);
    item.palette.setColor(QPalette::Active, QPalette::Base, Qt::cyan);
    item.palette.setColor(QPalette::Disabled, QPalette::Base, Qt::magenta);
    item.state = QStyle::State_Enabled;
    EXPECT_EQ(draw(style, Style::PE_ZenfaItemBackground, item).pixelColor(5, 5), QColor(Qt::cyan));
    // Only the state changes, not the palette's current group, so the switch from cyan to magenta
    // shows that the background picks its colour group from State_Enabled.
    item.state = QStyle::State_None;
    EXPECT_EQ(draw(style, Style::PE_ZenfaItemBackground, item).pixelColor(5, 5), QColor(Qt::magenta));

    Style::ZenfaPolygonToolOption arrow;
    arrow.rect = QRect(0, 0, 30, 30);
    arrow.state = QStyle::State_Enabled;
    // The first edge runs down x = 2 from y = 2 to 20, so (2, 11) lies on it, (8, 11) is well
    // inside and (25, 25) is outside the polygon but still within the option's rectangle.
    arrow.polygon = QPolygon({QPoint(2, 2), QPoint(2, 20), QPoint(20, 11)});
    const QImage polygon = draw(style, Style::PE_ZenfaPolygonArrow, arrow);
    EXPECT_EQ(polygon.pixelColor(8, 11), style.customRoleColor(Style::IndicatorArrowBase));
    // The first edge carries the translucent shadow over the arrow's colour.
    EXPECT_NE(polygon.pixelColor(2, 11), style.customRoleColor(Style::IndicatorArrowBase));
    EXPECT_EQ(polygon.pixel(25, 25), qRgb(255, 255, 255));
    // One point encloses no area and has no edge, so neither fill nor shadow may appear.
    arrow.polygon = QPolygon({QPoint(2, 2)});
    EXPECT_EQ(vftest::countOther(draw(style, Style::PE_ZenfaPolygonArrow, arrow), Qt::white), 0);
    // A plain tool-button option is not the arrow's.
    EXPECT_EQ(vftest::countOther(draw(style, Style::PE_ZenfaPolygonArrow, tool), Qt::white), 0);
}

} // namespace
