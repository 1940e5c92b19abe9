// ZenfaStyle's bar, frame and own control elements, read back as pixels: scroll-bar arrows and the
// far button of the overlay bar, the splitter grip, tool-bar area lines, shaped-frame widths at a
// scale, colour buttons and swatches, header sections and selected item icons; and every one of
// these elements asked without its option or its widget. Every drawing leaves its option as it was.

#include "styles/CustomColorRole.h"
#include "styles/StyleDrawing.h"
#include "styles/StyleElements.h"
#include "styles/ZenfaStyle.h"
#include "support/StyleFixture.h"
#include "support/StylePainting.h"

#include <QApplication>
#include <QFrame>
#include <QPainter>
#include <QPixmapCache>
#include <QStyleOption>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <vector>

namespace Style = Zenfa::Style;
using vftest::distinctPalette;
using vftest::painted;

namespace {

// draw() and own() both go through the style pointer. A test that needs another scale must
// therefore assign the newly installed style to it, not merely install one.
class ZenfaStyleBarsTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        style = vftest::installZenfaStyle(1.0);
    }
    // The canvas defaults to 60 x 100. Tests pass a size of their own where the element is larger,
    // or where pixels outside its rectangle matter.
    QImage draw(QStyle::ControlElement element, const QStyleOption& option, const QWidget* widget = nullptr,
                QSize size = QSize(60, 100))
    {
        return vftest::paintKeepingOption(
            option, size, [&](QPainter& painter) { style->drawControl(element, &option, &painter, widget); });
    }
    // The style's own colour of the role, or the fallback.
    QColor own(int role, QColor fallback) const
    {
        const QColor c = style->customRoleColor(role);
        return c.isValid() ? c : fallback;
    }
    Style::ZenfaStyle* style = nullptr;
};

// The bounding box of the pixels that are not white.
QRect drawnArea(const QImage& image)
{
    // The null rectangle united with a pixel gives just that pixel, so no first case is needed; a
    // blank image returns the null rectangle.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != QColor(Qt::white).rgba())
                box |= QRect(x, y, 1, 1);
    return box;
}

TEST_F(ZenfaStyleBarsTest, ScrollBarArrowsFollowShapeAndScale)
{
    struct Case {
        const char* shape;
        double scale;
        int lines; // the arrow's line count
        int offset;
    };
    // Line count and offset are scaled separately and lose their fractions. ScrollMini at 1.5
    // turns 2 and 1 into 3 and 1.5, expected as 3 and 1; at 0.4 they become 0.8 and 0.4, so no
    // arrow is left at all.
    const Case cases[] = {{"ScrollMini", 1, 2, 1},   {"ScrollMidi", 1, 3, 2}, {"", 1, 4, 2},
                          {"ScrollMini", 1.5, 3, 1}, {"", 2, 8, 4},           {"ScrollMini", 0.4, 0, 0}};
    for (const Case& c : cases) {
        style = vftest::installZenfaStyle(c.scale);
        QWidget bar;
        bar.setProperty("zenfaShape", QString::fromLatin1(c.shape));
        QStyleOptionSlider option;
        option.orientation = Qt::Horizontal;
        option.rect = QRect(0, 0, 40, 40);
        option.palette = distinctPalette();
        option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        const QImage image = draw(QStyle::CE_ScrollBarSubLine, option, &bar, QSize(40, 40));
        const QColor arrow = own(Style::SliderArrow, Qt::red);
        // The odd numbers add up to a square: four lines cover 1 + 3 + 5 + 7 = 16 pixels. The
        // count thus fixes the size of the arrow without checking its shape row by row.
        SCOPED_TRACE(c.shape + std::string(" at ") + std::to_string(c.scale));
        // Line i of the arrow covers 2i + 1 pixels.
        EXPECT_EQ(vftest::countColour(image, arrow), c.lines * c.lines);
        if (c.lines > 0) {
            // The start button's arrow points left, its tip offset pixels left of the centre.
            const QPoint centre = option.rect.center();
            // The centre of the 40 pixel rectangle is (19, 19), as Qt rounds it down. With an
            // offset of 1 the tip lies at x = 18, and x = 17 must be free of the arrow's colour.
            EXPECT_EQ(image.pixelColor(centre.x() - c.offset, centre.y()), arrow);
            EXPECT_NE(image.pixelColor(centre.x() - c.offset - 1, centre.y()), arrow);
        }
    }
}

TEST_F(ZenfaStyleBarsTest, OverlayScrollBarFarButtonIsNarrowerUnderAWindowLine)
{
    const QPalette pal = distinctPalette();
    for (const char* shape : {"", "ScrollOver"}) {
        const bool over = QLatin1String(shape) == QLatin1String("ScrollOver");
        QWidget bar;
        bar.setProperty("zenfaShape", QString::fromLatin1(shape));
        QStyleOptionSlider option;
        option.orientation = Qt::Horizontal;
        // The button covers columns 20 to 35 and starts away from the canvas edge, so that drawing
        // to its left can be noticed.
        option.rect = QRect(20, 0, 16, 16);
        option.palette = pal;
        option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
        const QImage image = draw(QStyle::CE_ScrollBarAddLine, option, &bar, QSize(40, 20));
        SCOPED_TRACE(shape);
        // The two outermost columns swap roles. The ordinary bar has its Midlight border in column
        // 35; the overlay bar has a Window line there and the border one column further in, at 34.
        EXPECT_EQ(image.pixelColor(35, 3),
                  over ? pal.color(QPalette::Window) : pal.color(QPalette::Midlight));
        EXPECT_EQ(image.pixelColor(34, 3),
                  over ? pal.color(QPalette::Midlight) : pal.color(QPalette::Window));
        // Nothing outside the button.
        EXPECT_EQ(vftest::countOther(image, Qt::white, QRect(0, 0, 20, 20)), 0);
    }
}

TEST_F(ZenfaStyleBarsTest, SplitterGripSitsInTheMiddleThirdStrip)
{
    QStyleOption option;
    // A handle 7 pixels wide leaves 5 beside the 2 pixel grip, and half of that rounded down puts
    // the grip at column 2.
    option.rect = QRect(0, 0, 7, 90);
    option.palette = distinctPalette();
    option.state = QStyle::State_Enabled | QStyle::State_Horizontal;
    // The 2 x 2 grip repeats every 4 pixels: seven copies fit the 30 pixels from 15 to 44.
    EXPECT_EQ(drawnArea(draw(QStyle::CE_Splitter, option)), QRect(2, 15, 2, 26));

    option.rect = QRect(0, 0, 90, 7);
    // State_Horizontal stands for panes side by side, and so for an upright handle. Without the
    // flag the same grip is expected with its axes exchanged.
    option.state = QStyle::State_Enabled;
    EXPECT_EQ(drawnArea(draw(QStyle::CE_Splitter, option, nullptr, QSize(100, 10))), QRect(15, 2, 26, 2));

    // Hovered, the whole handle is washed.
    option.state |= QStyle::State_MouseOver;
    EXPECT_EQ(drawnArea(draw(QStyle::CE_Splitter, option, nullptr, QSize(100, 10))), QRect(0, 0, 90, 7));
}

TEST_F(ZenfaStyleBarsTest, ToolBarAreaLines)
{
    const QPalette pal = distinctPalette();
    // The expected colours are derived from the palette in the same way for all areas, so the
    // patterns below need only letters.
    const QColor border = pal.color(QPalette::Window).darker(178);
    const QColor corner = painted(Style::mergedColors(pal.color(QPalette::Window), border, 50));
    const QColor light = painted(pal.color(QPalette::Window).lighter(104));
    using P = QStyleOptionToolBar;
    struct Case {
        Qt::ToolBarArea area;
        P::ToolBarPosition position;
        // Colours of the first two and the last two rows (top, bottom) or columns (left, right),
        // outermost first on each side: 'L' light, 'C' corner, '.' untouched.
        const char* lines;
    };
    // Middle gives the same pattern in all four areas. OnlyOne matches End at the top and
    // Beginning at the bottom and on the left, but on the right it has a pattern of its own.
    const Case cases[] = {
        {Qt::TopToolBarArea, P::End, "L..CL"},          {Qt::TopToolBarArea, P::OnlyOne, "L..CL"},
        {Qt::TopToolBarArea, P::Beginning, "L...C"},    {Qt::TopToolBarArea, P::Middle, "L...C"},
        {Qt::BottomToolBarArea, P::Middle, "L...C"},    {Qt::BottomToolBarArea, P::End, "CL..C"},
        {Qt::BottomToolBarArea, P::Beginning, "L..CL"}, {Qt::BottomToolBarArea, P::OnlyOne, "L..CL"},
        {Qt::LeftToolBarArea, P::Middle, "L...C"},      {Qt::LeftToolBarArea, P::End, "L..CL"},
        {Qt::LeftToolBarArea, P::Beginning, "....C"},   {Qt::LeftToolBarArea, P::OnlyOne, "....C"},
        {Qt::RightToolBarArea, P::Middle, "L...C"},     {Qt::RightToolBarArea, P::End, "CL..C"},
        {Qt::RightToolBarArea, P::OnlyOne, "CL..."},    {Qt::RightToolBarArea, P::Beginning, "L...."},
    };
    const auto colourOf = [&](char c) { return c == 'L' ? light : c == 'C' ? corner : QColor(Qt::white); };
    for (const Case& c : cases) {
        QStyleOptionToolBar option;
        option.rect = QRect(0, 0, 30, 30);
        option.palette = pal;
        option.toolBarArea = c.area;
        option.positionOfLine = c.position;
        option.lineWidth = 1;
        const QImage image = draw(QStyle::CE_ToolBar, option, nullptr, QSize(30, 30));
        const bool horizontal = c.area == Qt::TopToolBarArea || c.area == Qt::BottomToolBarArea;
        // Index 2 of the pattern stands for a line in the middle, which no case draws.
        const int at[5] = {0, 1, 15, 28, 29};
        // Top and bottom bars are read down column 10, left and right bars along row 10. For the
        // top area at End, L..CL means a light row 0, a corner coloured row 28 and a light row 29,
        // with rows 1 and 15 still white.
        for (int i = 0; i < 5; ++i) {
            const QColor got = horizontal ? image.pixelColor(10, at[i]) : image.pixelColor(at[i], 10);
            EXPECT_EQ(got, colourOf(c.lines[i]))
                << "area " << c.area << " position " << c.position << " line " << i;
        }
    }

    // The top bar of the product window draws no lines, nor does a bar without line width.
    QWidget topBar;
    // The style recognises this bar by its zenfaShape property, so the line width of 1 set below
    // has no effect on it.
    topBar.setProperty("zenfaShape", QStringLiteral("TopBar"));
    QStyleOptionToolBar option;
    option.rect = QRect(0, 0, 30, 30);
    option.palette = pal;
    option.lineWidth = 1;
    EXPECT_EQ(vftest::countOther(draw(QStyle::CE_ToolBar, option, &topBar, QSize(30, 30)), Qt::white), 0);
    option.lineWidth = 0;
    EXPECT_EQ(vftest::countOther(draw(QStyle::CE_ToolBar, option, nullptr, QSize(30, 30)), Qt::white), 0);
}

TEST_F(ZenfaStyleBarsTest, ShapedFrameLineWidthFollowsTheScaleUnlessIgnored)
{
    // At a scale of 2 a scaled width differs from an unscaled one even for a single pixel, which a
    // scale of 1 could not show.
    style = vftest::installZenfaStyle(2.0);
    const QPalette pal = distinctPalette();
    const QColor border = painted(pal.color(QPalette::Window).darker(178));
    struct Case {
        bool ignoreScale;
        int lineWidth;
        int expected;
    };
    // The last case guards the multiplication: 1 << 30 doubled is 1 << 31, one more than an int
    // can hold. The line must still come out positive and fill the 30 pixels of the frame.
    for (const Case& c : {Case{false, 1, 2}, Case{true, 1, 1}, Case{false, 0, 0}, Case{false, 1 << 30, 30}}) {
        QFrame frame;
        if (c.ignoreScale)
            frame.setProperty("IgnoreScale", true);
        QStyleOptionFrame option;
        option.rect = QRect(0, 0, 30, 30);
        option.palette = pal;
        option.frameShape = QFrame::Box;
        option.lineWidth = c.lineWidth;
        const QImage image = draw(QStyle::CE_ShapedFrame, option, &frame, QSize(30, 30));
        // The line is measured from the left edge along the middle row, away from the top and
        // bottom lines. The bound of 30 keeps the loop inside the image when the frame is filled
        // completely.
        int width = 0;
        while (width < 30 && image.pixelColor(width, 15) == border)
            ++width;
        EXPECT_EQ(width, c.expected) << c.ignoreScale << " " << c.lineWidth;
    }
}

TEST_F(ZenfaStyleBarsTest, HeaderSectionsShareOneBorderLine)
{
    const QPalette pal = distinctPalette();
    const QColor border = painted(pal.color(QPalette::Window).darker(178));
    const QColor face = painted(pal.color(QPalette::Button).lighter(104));
    QStyleOptionHeader first;
    first.orientation = Qt::Horizontal;
    first.position = QStyleOptionHeader::Beginning;
    first.palette = pal;
    first.state = QStyle::State_Enabled;
    first.rect = QRect(0, 0, 20, 12);
    QStyleOptionHeader second = first;
    second.position = QStyleOptionHeader::End;
    second.rect = QRect(20, 0, 20, 12);
    // Both sections go onto one canvas, as they would in a real header, so a doubled or missing
    // line between them becomes visible.
    QImage image = vftest::styleCanvas(QSize(50, 14));
    {
        // The inner block ends the painter before any pixel of the image is read.
        QPainter painter(&image);
        style->drawControl(QStyle::CE_HeaderSection, &first, &painter, nullptr);
        style->drawControl(QStyle::CE_HeaderSection, &second, &painter, nullptr);
    }
    // One border column between the faces.
    EXPECT_EQ(image.pixelColor(18, 5), face);
    // The line belongs to the first section, as its last column; the second section, which starts
    // at column 20, begins with its face and adds no line on the left.
    EXPECT_EQ(image.pixelColor(19, 5), border);
    EXPECT_EQ(image.pixelColor(20, 5), face);
    EXPECT_EQ(image.pixelColor(39, 5), border);

    // Pressed, the face darkens.
    first.state |= QStyle::State_Sunken;
    const QImage pressed = draw(QStyle::CE_HeaderSection, first, nullptr, QSize(50, 14));
    EXPECT_EQ(pressed.pixelColor(10, 5), painted(pal.color(QPalette::Window).darker(110)));
}

TEST_F(ZenfaStyleBarsTest, ColorButtonFaces)
{
    QWidget widget;
    widget.resize(40, 30);
    Style::ZenfaColorButtonOption option;
    option.rect = QRect(0, 0, 40, 30);
    option.swatchRect = QRect(0, 0, 40, 30);
    option.state = QStyle::State_Enabled;
    // Transparency is given twice, in the colour itself and in the alpha field, and the opaque
    // case below changes both together.
    option.color = QColor(0, 0, 255, 0);
    option.alpha = 0;
    option.dashPen = QPen(QColor(255, 0, 0), 1, Qt::DashLine);

    // A fully transparent colour shows the grey diagonal cross.
    QImage image = draw(Style::CE_ZenfaColorButton, option, &widget, QSize(40, 30));
    // The probed area keeps 8 pixels away from every edge, so the border cannot affect the counts.
    // Both grey and white must appear, since a cross leaves part of the background free.
    EXPECT_GT(vftest::countColour(image, Qt::gray, QRect(8, 8, 24, 14)), 20);
    EXPECT_GT(vftest::countColour(image, Qt::white, QRect(8, 8, 24, 14)), 20);

    // An opaque colour fills the face.
    option.alpha = 255;
    option.color = QColor(0, 0, 255);
    image = draw(Style::CE_ZenfaColorButton, option, &widget, QSize(40, 30));
    EXPECT_EQ(vftest::countOther(image, QColor(0, 0, 255), QRect(8, 8, 24, 14)), 0);

    // While animating, a white frame under the marching dashes, two pixels in.
    option.animating = true;
    image = draw(Style::CE_ZenfaColorButton, option, &widget, QSize(40, 30));
    // The row lies two pixels below the top and skips the corners. A dashed red pen over a solid
    // white frame must leave both colours in it: red dashes and white gaps.
    const QRect row(4, 2, 32, 1);
    EXPECT_GT(vftest::countColour(image, Qt::white, row), 4);
    EXPECT_GT(vftest::countColour(image, QColor(255, 0, 0), row), 4);

    // A disabled button shows its window colour, whatever the colour.
    option.animating = false;
    // Only the widget is disabled while the option's state still says enabled, so the drawing has
    // to ask the widget.
    widget.setEnabled(false);
    image = draw(Style::CE_ZenfaColorButton, option, &widget, QSize(40, 30));
    EXPECT_EQ(vftest::countColour(image, QColor(0, 0, 255)), 0);
}

TEST_F(ZenfaStyleBarsTest, ColorSwatches)
{
    struct Case {
        QColor colour;
        bool enabled;
        int border;
        QColor centre;
    };
    // The disabled grey is what qGray gives for pure red: 255 * 11 / 32 is 87.66, cut to 87.
    const Case cases[] = {
        {QColor(255, 0, 0), false, 0, QColor(87, 87, 87)},
        {QColor(255, 0, 0), true, 0, QColor(255, 0, 0)},
        {QColor(255, 0, 0), false, 2, QColor(87, 87, 87)},
        // A border wider than the swatch leaves no inside rather than an inverted one.
        {QColor(255, 0, 0), true, 1000, QColor(0, 0, 0)},
    };
    for (const Case& c : cases) {
        Style::ZenfaColorSwatchOption option;
        option.rect = QRect(0, 0, 20, 20);
        option.color = c.colour;
        option.colorEnabled = c.enabled;
        option.borderWidth = c.border;
        option.borderColor = Qt::black;
        const QImage image = draw(Style::CE_ZenfaColorWidget, option, nullptr, QSize(20, 20));
        EXPECT_EQ(image.pixelColor(10, 10), c.centre) << c.border;
        // The edge is checked only for borders that leave an inside, that is below half of the 20
        // pixel swatch. For a border of 1000 the black centre is the whole check.
        if (c.border > 0 && c.border < 10) {
            EXPECT_EQ(image.pixelColor(0, 10), QColor(Qt::black));
        }
    }

    // The grey keeps the colour's alpha.
    Style::ZenfaColorSwatchOption option;
    option.rect = QRect(0, 0, 20, 20);
    option.color = QColor(255, 0, 0, 128);
    option.colorEnabled = false;
    // A transparent canvas is needed here, because on the white one the result would be opaque and
    // the swatch's alpha could no longer be read.
    QImage image(20, 20, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        style->drawControl(Style::CE_ZenfaColorWidget, &option, &painter, nullptr);
    }
    EXPECT_EQ(image.pixelColor(10, 10).alpha(), 128);
    // One step of tolerance covers the rounding when a colour with alpha 128 is blended and
    // stored.
    EXPECT_NEAR(image.pixelColor(10, 10).red(), 87, 1);
}

TEST_F(ZenfaStyleBarsTest, SelectedItemKeepsItsIconUntinted)
{
    QPixmap red(16, 16);
    red.fill(QColor(255, 0, 0));
    QStyleOptionViewItem option;
    option.rect = QRect(0, 0, 60, 20);
    option.palette = distinctPalette();
    // The highlight is a strong blue, so any tint laid over the red icon would change its pixels
    // and take them out of the count.
    option.palette.setColor(QPalette::Highlight, QColor(0, 0, 200));
    option.state = QStyle::State_Enabled | QStyle::State_Selected | QStyle::State_Active;
    option.features = QStyleOptionViewItem::HasDecoration;
    option.icon = QIcon(red);
    option.decorationSize = QSize(16, 16);
    option.showDecorationSelected = true;
    const QImage image = draw(QStyle::CE_ItemViewItem, option, nullptr, QSize(60, 20));
    // All 256 pixels must be the exact red, which rules out scaling, clipping and blending as well
    // as a tint.
    EXPECT_EQ(vftest::countColour(image, QColor(255, 0, 0)), 16 * 16);
}

TEST_F(ZenfaStyleBarsTest, TabButtonOutlines)
{
    QWidget widget;
    widget.resize(40, 20);
    QPalette pal = distinctPalette();
    // The palette is set on the widget and not in the option, so the colours expected below can
    // come only from the widget.
    widget.setPalette(pal);
    const QColor line = painted(own(Style::TabLineHighlight, pal.color(QPalette::Dark)));
    Style::ZenfaTabButtonOption option;
    option.rect = QRect(0, 0, 40, 20);
    option.enabled = true;

    option.checked = true;
    QImage image = draw(Style::CE_ZenfaTabButton, option, &widget, QSize(40, 20));
    // The outline stands one pixel in from either side, at columns 1 and 38, while column 0
    // belongs to the line along the bottom, checked at (0, 19).
    EXPECT_EQ(image.pixelColor(1, 10), line);
    EXPECT_EQ(image.pixelColor(38, 10), line);
    EXPECT_EQ(image.pixelColor(20, 0), line);
    EXPECT_EQ(image.pixelColor(0, 19), line);
    // The checked tab stays open at the bottom.
    EXPECT_EQ(image.pixelColor(20, 19), painted(pal.color(QPalette::Window)));

    option.checked = false;
    image = draw(Style::CE_ZenfaTabButton, option, &widget, QSize(40, 20));
    // An unchecked tab is the reverse: the bottom line runs on beneath it and its sides stay bare
    // until a dashed outline is asked for.
    EXPECT_EQ(image.pixelColor(20, 19), line);
    EXPECT_EQ(image.pixelColor(1, 10), painted(pal.color(QPalette::Window)));
    option.dashedOutline = true;
    image = draw(Style::CE_ZenfaTabButton, option, &widget, QSize(40, 20));
    // Only part of column 1 turns grey because the line is dashed, so the check asks for more than
    // 4 of its 18 pixels rather than all of them.
    EXPECT_GT(vftest::countColour(image, Qt::gray, QRect(1, 1, 1, 18)), 4);
}

TEST_F(ZenfaStyleBarsTest, SizeGripSkinFollowsTheState)
{
    struct Case {
        QStyle::State state;
        const char* skin;
    };
    // The second case sets both pressed and hovered and expects the clicked skin, so being pressed
    // comes before the mouse being over the grip. Without State_Enabled the disabled skin is used.
    const Case cases[] = {
        {QStyle::State_None, "skin/statusbar-resizeico-disabled.png"},
        {QStyle::State_Enabled | QStyle::State_Sunken | QStyle::State_MouseOver,
         "skin/statusbar-resizeico-clicked.png"},
        {QStyle::State_Enabled | QStyle::State_MouseOver, "skin/statusbar-resizeico-hover.png"},
        {QStyle::State_Enabled, "skin/statusbar-resizeico.png"},
    };
    for (const Case& c : cases) {
        QPixmap skin;
        ASSERT_TRUE(style->loadPixmap(c.skin, &skin)) << c.skin;
        QImage expected = vftest::styleCanvas(QSize(30, 30));
        {
            QPainter painter(&expected);
            painter.drawPixmap(4, 5, skin);
        }
        QStyleOption option;
        // The rectangle starts at y = 10 while the expected skin is painted at y = 5: its left
        // edge follows the rectangle, but its top does not.
        option.rect = QRect(4, 10, 20, 20);
        option.state = c.state;
        // Comparing the whole image also catches anything painted beside the skin.
        EXPECT_EQ(draw(QStyle::CE_SizeGrip, option, nullptr, QSize(30, 30)), expected) << c.skin;
    }
}

// Each element with options it must refuse (null, plain, version 0, another type) and without the
// widget it needs: nothing drawn, no crash.
TEST_F(ZenfaStyleBarsTest, ElementsRefuseOptionsThatAreNotTheirs)
{
    using S = QStyle;
    // The generic parameter lets one helper take any option class together with the version it is
    // to claim, and return them all as pointers to the common base.
    const auto make = [](auto option, int version) {
        return vftest::probeOption<QStyleOption>(option, version);
    };
    struct Case {
        S::ControlElement element;
        std::shared_ptr<QStyleOption> own; // its own option at version 0
        bool anyOption;                    // any option of version 1 may draw
    };
    // Not all versions here are 0: the shaped frame gets 2 and the panel frame 3, for example.
    // Those options must draw nothing either, in a call that passes no widget.
    const std::vector<Case> cases = {
        {S::CE_ScrollBarAddLine, make(QStyleOptionSlider(), 0), false},
        {S::CE_ScrollBarSubLine, make(QStyleOptionSlider(), 0), false},
        {S::CE_ScrollBarAddPage, make(QStyleOptionSlider(), 0), false},
        {S::CE_ScrollBarSubPage, make(QStyleOptionSlider(), 0), false},
        {S::CE_ScrollBarSlider, make(QStyleOptionSlider(), 0), false},
        {S::CE_HeaderSection, make(QStyleOptionHeader(), 0), false},
        {S::CE_ToolBar, make(QStyleOptionToolBar(), 0), false},
        {S::CE_ToolBoxTabShape, make(QStyleOptionToolBox(), 1), false},
        {S::CE_ShapedFrame, make(QStyleOptionFrame(), 2), false},
        {S::CE_ComboBoxLabel, make(QStyleOptionComboBox(), 0), false},
        {Style::CE_ZenfaToolPaletteBackground, make(Style::ZenfaToolPaletteBackgroundOption(), 0), true},
        {Style::CE_ZenfaPanelFrame, make(QStyleOptionFrame(), 3), false},
        {Style::CE_ZenfaColorButton, make(Style::ZenfaColorButtonOption(), 1), false},
        {Style::CE_ZenfaTabButton, make(Style::ZenfaTabButtonOption(), 1), false},
        {Style::CE_ZenfaColorWidget, make(Style::ZenfaColorSwatchOption(), 0), false},
        {Style::CE_ZenfaCustom6, make(Style::ZenfaCustom6Option(), 0), false},
    };
    // The tab option claims version 3, so a high version number alone must not be enough; the type
    // has to match as well.
    const std::vector<std::shared_ptr<QStyleOption>> others = {
        nullptr, make(QStyleOption(), 1), make(QStyleOption(), 0), make(QStyleOptionButton(), 1),
        make(QStyleOptionTab(), 3)};
    for (const Case& c : cases) {
        // An element that may draw with any option of version 1 gets a shorter list of null and a
        // plain option of version 0. The other entries would be allowed to draw and fail the test
        // wrongly.
        std::vector<std::shared_ptr<QStyleOption>> refused = others;
        if (c.anyOption)
            refused = {nullptr, make(QStyleOption(), 0)};
        refused.push_back(c.own);
        for (const auto& option : refused) {
            // Each option gets a new canvas, so a stray pixel can be blamed on the one combination
            // that the failure message names.
            QImage image = vftest::styleCanvas(QSize(40, 30));
            QPainter painter(&image);
            style->drawControl(c.element, option.get(), &painter, nullptr);
            // The painter is ended explicitly because it is still in scope when the image is read.
            painter.end();
            EXPECT_EQ(vftest::countOther(image, Qt::white), 0)
                << "element " << c.element << " option type " << (option ? option->type : -1) << " version "
                << (option ? option->version : -1);
        }
    }
}

} // namespace
