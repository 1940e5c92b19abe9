// ZenfaStyle's own complex controls read back as pixels: the news button's icon modes, the dock
// layout's lines, the title strip with and without its title, the swatch squares at a scale, the
// colour slider's groove and marker, and the dual slider's handles; each asked without its option
// or its widget. Every drawing leaves its option as it was.

#include "styles/CustomColorRole.h"
#include "styles/StyleElements.h"
#include "styles/ZenfaStyle.h"
#include "support/StyleFixture.h"
#include "support/StylePainting.h"

#include <QApplication>
#include <QFrame>
#include <QIcon>
#include <QPainter>
#include <QPixmap>
#include <QStyleOption>
#include <QWidget>
#include <QWidgetItem>

#include <gtest/gtest.h>

#include <climits>
#include <memory>
#include <vector>

namespace Style = Zenfa::Style;
using vftest::distinctPalette;
using vftest::painted;

namespace {

// Holds the style under test and the helpers the tests share. SetUp installs a ZenfaStyle at scale
// 1.0, draw() paints one complex control on a white canvas, and the tests then compare single
// pixels or count those that differ. A test that needs another scale replaces the pointer, as the
// swatch test does.
class ZenfaStyleCustomComplexTest : public vftest::StyleFixture {
protected:
    void SetUp() override
    {
        StyleFixture::SetUp();
        style = vftest::installZenfaStyle(1.0);
    }
    // The same object goes to paintKeepingOption and, by its address, to the style, so the helper
    // watches the very option the style was given. The default canvas suits the small controls;
    // the others pass their own size.
    QImage draw(QStyle::ComplexControl control, const QStyleOptionComplex& option, const QWidget* widget,
                QSize size = QSize(120, 60))
    {
        return vftest::paintKeepingOption(option, size, [&](QPainter& painter) {
            style->drawComplexControl(control, &option, &painter, widget);
        });
    }
    // A role for which the style has no colour comes back invalid, and the caller's palette colour
    // stands in for it. Expectations built this way hold whether or not the role is set.
    QColor own(int role, QColor fallback) const
    {
        const QColor c = style->customRoleColor(role);
        return c.isValid() ? c : fallback;
    }
    Style::ZenfaStyle* style = nullptr;
};

// One flat colour per pixmap lets a single sampled pixel tell which icon entry was painted.
QPixmap solid(QColor colour)
{
    QPixmap pixmap(16, 16);
    pixmap.fill(colour);
    return pixmap;
}

TEST_F(ZenfaStyleCustomComplexTest, NewsButtonPicksTheIconModeAndState)
{
    // Each pairing of mode and state gets its own colour. The On state has an entry for Normal
    // alone, which is the one the highlighted case reaches.
    QIcon icon;
    icon.addPixmap(solid(Qt::red), QIcon::Normal, QIcon::Off);
    icon.addPixmap(solid(Qt::green), QIcon::Active, QIcon::Off);
    icon.addPixmap(solid(Qt::blue), QIcon::Selected, QIcon::Off);
    icon.addPixmap(solid(Qt::yellow), QIcon::Disabled, QIcon::Off);
    icon.addPixmap(solid(Qt::magenta), QIcon::Normal, QIcon::On);
    // The rows fix an order of precedence: without State_Enabled the disabled pixmap is used even
    // when hovered and down, down comes before hovered, and highlighted switches the icon's state
    // from Off to On rather than its mode.
    const struct {
        QStyle::State state;
        bool down;
        bool highlighted;
        QColor expected;
    } cases[] = {
        {QStyle::State_Enabled, false, false, Qt::red},
        {QStyle::State_Enabled | QStyle::State_MouseOver, false, false, Qt::green},
        // Down wins over hovered.
        {QStyle::State_Enabled | QStyle::State_MouseOver, true, false, Qt::blue},
        {QStyle::State_MouseOver, true, false, Qt::yellow},
        {QStyle::State_Enabled, false, true, Qt::magenta},
    };
    for (const auto& c : cases) {
        Style::ZenfaNewsButtonOption news;
        news.rect = QRect(0, 0, 40, 30);
        news.state = c.state;
        news.icon = icon;
        news.down = c.down;
        news.highlighted = c.highlighted;
        const QImage image = draw(Style::CC_ZenfaNewsButton, news, nullptr);
        // Centred: the 16 x 16 pixmap spans 12..27 across and 7..22 down.
        EXPECT_EQ(image.pixelColor(20, 15), c.expected) << int(c.state) << c.down << c.highlighted;
        // Column 11 is the last one left of the pixmap; white here shows that no background is
        // painted beside the icon.
        EXPECT_EQ(image.pixelColor(11, 15), QColor(Qt::white));
        EXPECT_EQ(image.pixelColor(12, 7), c.expected);
    }

    // Any other option type draws nothing, a complex option included.
    QStyleOptionComplex plain;
    // The same rectangle as in the cases above, so an empty picture comes from the option's type
    // and not from an empty area.
    plain.rect = QRect(0, 0, 40, 30);
    EXPECT_EQ(vftest::countOther(draw(Style::CC_ZenfaNewsButton, plain, nullptr), Qt::white), 0);
}

// Lists A and B get horizontal lines along an item's top and bottom, C and D vertical ones along
// its sides. The widgets in B and D have contents margins and get the remaining two edges as well.
TEST_F(ZenfaStyleCustomComplexTest, DockSeparatorsDrawEdgesByListAndMargins)
{
    QWidget parent;
    parent.resize(120, 60);
    auto* bare = new QWidget(&parent);
    auto* padded = new QWidget(&parent);
    padded->setContentsMargins(1, 1, 1, 1);
    auto* bareToo = new QWidget(&parent);
    auto* paddedToo = new QWidget(&parent);
    paddedToo->setContentsMargins(1, 1, 1, 1);
    // A QWidgetItem does not own its widget. The widgets belong to the parent, and the items are
    // locals declared after it, so they are gone before the widgets are deleted.
    QWidgetItem itemA(bare);
    itemA.setGeometry(QRect(10, 10, 30, 20));
    QWidgetItem itemB(padded);
    itemB.setGeometry(QRect(60, 10, 30, 20));
    QWidgetItem itemC(bareToo);
    itemC.setGeometry(QRect(10, 35, 30, 20));
    QWidgetItem itemD(paddedToo);
    itemD.setGeometry(QRect(60, 35, 30, 20));
    // The children were created while the parent was still hidden, so they appear together with
    // it. A child created under a visible parent stays hidden until it is shown itself, and its
    // item would count as empty.
    parent.show();

    Style::ZenfaDockSeparatorsOption lists;
    lists.rect = QRect(0, 0, 120, 60);
    lists.palette = distinctPalette();
    // The null entry behind each item checks that the drawing steps over missing items.
    lists.listA = {&itemA, nullptr};
    lists.listB = {&itemB, nullptr};
    lists.listC = {&itemC, nullptr};
    lists.listD = {&itemD, nullptr};
    const QImage image = draw(Style::CC_ZenfaDockSeparators, lists, nullptr);
    const QColor line = distinctPalette().color(QPalette::Active, QPalette::Midlight);
    // Item A covers columns 10..39 and rows 10..29, since its 30 x 20 rectangle ends one short of
    // 40 and 30. The points keep away from the corners, where a pixel belongs to two edges and
    // could not tell them apart.
    const struct {
        QPoint at;
        bool drawn;
    } cases[] = {
        {{20, 10}, true}, {{20, 29}, true}, {{10, 20}, false}, {{39, 20}, false}, // A, no margins
        {{70, 10}, true}, {{70, 29}, true}, {{60, 20}, true},  {{89, 20}, true},  // B, margins
        {{10, 45}, true}, {{39, 45}, true}, {{20, 35}, false}, {{20, 54}, false}, // C, no margins
        {{60, 45}, true}, {{89, 45}, true}, {{70, 35}, true},  {{70, 54}, true},  // D, margins
    };
    for (const auto& c : cases)
        EXPECT_EQ(image.pixelColor(c.at) == line, c.drawn) << c.at.x() << "," << c.at.y();

    // A hidden widget's item is empty: nothing for it.
    padded->hide();
    // With the other lists cleared, only list B is left, holding the hidden widget's item and a
    // null entry.
    lists.listA.clear();
    lists.listC.clear();
    lists.listD.clear();
    EXPECT_EQ(vftest::countOther(draw(Style::CC_ZenfaDockSeparators, lists, nullptr), Qt::white), 0);
}

TEST_F(ZenfaStyleCustomComplexTest, DockAreaFrameFollowsAreaAndFlags)
{
    const QColor line = distinctPalette().color(QPalette::Active, QPalette::Midlight);
    // For a left or right area the top and bottom lines appear even with the flags at 0, while the
    // side lines follow their flags; for a top or bottom area it is the other way round. Area 0
    // has all four flags set and still shows only the sides, so its top and bottom flags have no
    // effect.
    const struct {
        int area;
        int left, top, right, bottom;
        bool expectTop, expectBottom, expectLeft, expectRight;
    } cases[] = {
        {Qt::LeftDockWidgetArea, 0, 0, 0, 0, true, true, false, false},
        {Qt::RightDockWidgetArea, 1, 0, 1, 0, true, true, true, true},
        {Qt::TopDockWidgetArea, 0, 0, 0, 0, false, false, true, true},
        {Qt::BottomDockWidgetArea, 0, 1, 0, 1, true, true, true, true},
        {0, 1, 1, 1, 1, false, false, true, true},
    };
    for (const auto& c : cases) {
        Style::ZenfaDockAreaFrameOption area;
        area.rect = QRect(5, 5, 40, 30); // the lines start at 0 whatever the rectangle's origin
        area.palette = distinctPalette();
        area.dockArea = c.area;
        area.leftEdge = c.left;
        area.topEdge = c.top;
        area.rightEdge = c.right;
        area.bottomEdge = c.bottom;
        const QImage image = draw(Style::CC_ZenfaDockAreaFrame, area, nullptr);
        EXPECT_EQ(image.pixelColor(20, 0) == line, c.expectTop) << c.area;
        // The far lines do depend on the rectangle: its last row is 5 + 30 - 1 = 34 and its last
        // column 5 + 40 - 1 = 44.
        EXPECT_EQ(image.pixelColor(20, 34) == line, c.expectBottom) << c.area;
        EXPECT_EQ(image.pixelColor(0, 15) == line, c.expectLeft) << c.area;
        EXPECT_EQ(image.pixelColor(44, 15) == line, c.expectRight) << c.area;
    }
}

TEST_F(ZenfaStyleCustomComplexTest, CutCornerFrameIsInsetByOne)
{
    Style::ZenfaCutCornerFrameOption frame;
    frame.rect = QRect(0, 0, 20, 10);
    frame.palette = distinctPalette();
    const QImage image = draw(Style::CC_ZenfaCutCornerFrame, frame, nullptr);
    const QColor line = distinctPalette().color(QPalette::Active, QPalette::Midlight);
    // Inset by one on every side: edges at 1 and 18 across, 1 and 8 down; the inside stays.
    EXPECT_EQ(vftest::countColour(image, line), 2 * 18 + 2 * 6);
    // The 48 pixels counted above are two full rows of 18 and, between them, six pixels on each
    // side. The corners are therefore part of the outline and counted once.
    EXPECT_EQ(image.pixelColor(1, 1), line);
    EXPECT_EQ(image.pixelColor(18, 8), line);
    EXPECT_EQ(image.pixelColor(19, 9), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(5, 4), QColor(Qt::white));
}

TEST_F(ZenfaStyleCustomComplexTest, TitleStripDrawsItsTitleOnlyWhenAsked)
{
    QFont font = QApplication::font();
    // A fixed pixel size keeps the title's height independent of the application's font size.
    font.setPixelSize(12);
    for (int show : {0, 1}) {
        Style::ZenfaTitleStripOption strip;
        strip.rect = QRect(0, 0, 120, 30);
        strip.palette = distinctPalette();
        strip.palette.setColor(QPalette::WindowText, Qt::black);
        strip.headerHeight = 24;
        strip.showTitle = show;
        strip.title = QStringLiteral("Layers");
        strip.customBackground = true;
        strip.background = QColor(10, 200, 10);
        // This test paints by hand instead of through draw(), because the painter's font has to be
        // read after the control returns and before the painter ends.
        QImage image = vftest::styleCanvas(QSize(120, 30));
        QPainter painter(&image);
        painter.setFont(font);
        vftest::OptionSnapshot before(strip);
        style->drawComplexControl(Style::CC_ZenfaTitleStrip, &strip, &painter, nullptr);
        EXPECT_TRUE(before.sameAs(strip));
        // The bold font stays with the painter after a title, and only then.
        EXPECT_EQ(painter.font().weight(), show ? 75 : font.weight()) << show;
        painter.end();
        const QColor midlight = distinctPalette().color(QPalette::Active, QPalette::Midlight);
        EXPECT_EQ(image.pixelColor(50, 0), midlight);
        EXPECT_EQ(image.pixelColor(50, 29), midlight);
        EXPECT_EQ(image.pixelColor(119, 10), QColor(10, 200, 10));
        // With a header height of 24 the highlight line is found at row 24 - 2 = 22, inside the
        // strip and well above the bottom line at row 29.
        EXPECT_EQ(image.pixelColor(50, 22),
                  own(Style::TabLineHighlight, distinctPalette().color(QPalette::Dark)));
        // The area covers columns 11..109 and rows 1..21, which leaves out the top line at row 0
        // and the highlight at row 22. Without a title it must match the background exactly; with
        // one, a low bound is enough, since the number of text pixels depends on the font.
        const int text = vftest::countOther(image, QColor(10, 200, 10), QRect(11, 1, 99, 21));
        if (show)
            EXPECT_GT(text, 20);
        else
            EXPECT_EQ(text, 0);
    }
}

TEST_F(ZenfaStyleCustomComplexTest, TitleStripWithoutBottomLine)
{
    Style::ZenfaTitleStripOption strip;
    strip.rect = QRect(0, 0, 60, 30);
    strip.palette = distinctPalette();
    strip.headerHeight = 20;
    // Row 29 lies below the header of 20, so without the bottom line the white canvas stays
    // visible there. Row 10 lies inside the header and takes the palette's Window colour, because
    // customBackground is left at its default.
    strip.noBottomLine = true;
    const QImage image = draw(Style::CC_ZenfaTitleStrip, strip, nullptr, QSize(60, 30));
    EXPECT_EQ(image.pixelColor(30, 29), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(30, 10), distinctPalette().color(QPalette::Active, QPalette::Window));
}

TEST_F(ZenfaStyleCustomComplexTest, SwatchSquaresScaleWithTheInterface)
{
    // The fixture's pointer has to be replaced as well, since draw() paints through it and SetUp
    // left it at a style of scale 1.0.
    style = vftest::installZenfaStyle(2.0);
    Style::ZenfaColorSwatchesOption swatches;
    swatches.rect = QRect(0, 0, 200, 200);
    swatches.foreground = QColor(250, 0, 0);
    swatches.background = QColor(0, 0, 250);
    // At this scale the foreground square alone reaches row 6 + 78 - 1 = 83, beyond the default
    // canvas height of 60.
    const QImage image = draw(Style::CC_ZenfaColorSwatches, swatches, nullptr, QSize(200, 200));
    const QRect F = style->subElementRect(Style::SE_ZenfaSwatchForeground, &swatches, nullptr);
    EXPECT_EQ(F, QRect(4, 6, 78, 78));
    // The white outline on the square's edge, the black ring one pixel out, the colour inside.
    EXPECT_EQ(image.pixelColor(4, 30), QColor(Qt::white));
    EXPECT_EQ(image.pixelColor(3, 30), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(40, 40), QColor(250, 0, 0));
    const QRect K = style->subElementRect(Style::SE_ZenfaSwatchBlackBox, &swatches, nullptr);
    const QRect Wt = style->subElementRect(Style::SE_ZenfaSwatchWhiteBox, &swatches, nullptr);
    EXPECT_EQ(image.pixelColor(K.center()), QColor(Qt::black));
    EXPECT_EQ(image.pixelColor(Wt.center()), QColor(Qt::white));
    const QRect B = style->subElementRect(Style::SE_ZenfaSwatchBackground, &swatches, nullptr);
    // Three pixels in from the far corner the sample meets the square's fill and not an outline at
    // its edge.
    EXPECT_EQ(image.pixelColor(B.bottomRight() - QPoint(3, 3)), QColor(0, 0, 250));

    // The compact layout reads its own rectangles.
    const QImage compact = draw(Style::CC_ZenfaCompactColorSwatches, swatches, nullptr, QSize(200, 200));
    const QRect cf = style->subElementRect(Style::SE_ZenfaCompactSwatchForeground, &swatches, nullptr);
    EXPECT_EQ(compact.pixelColor(cf.center()), QColor(250, 0, 0));
}

TEST_F(ZenfaStyleCustomComplexTest, ColorSliderDrawsGrooveAndDiamondInTheWidget)
{
    QWidget widget;
    widget.resize(100, 30);
    // The margins move the groove: 2 of margin and 5 of half handle put its first column at 7, and
    // 100 - 1 - 2 - 5 = 92 is its last.
    widget.setContentsMargins(2, 0, 2, 0);
    Style::ColorSliderStyleOption slider;
    slider.rect = QRect(0, 0, 100, 30);
    slider.value = 40;
    slider.halfHandle = 5;
    slider.grooveBrush = QBrush(QColor(0, 200, 0));
    const QImage image = draw(Style::CC_ZenfaColorSlider, slider, &widget, QSize(100, 30));
    // The thickness is asked of the style, so the sampled rows follow its metric. The groove is
    // centred in the 30 high box, with the division rounding down.
    const int c = style->pixelMetric(QStyle::PM_SliderControlThickness, &slider, &widget);
    const int y = (30 - c) / 2;
    // The groove runs 7..92 across; the dark grey outline sits one pixel before it.
    EXPECT_EQ(image.pixelColor(10, y + c / 2), QColor(0, 200, 0));
    EXPECT_EQ(image.pixelColor(6, y + c / 2), QColor(Qt::darkGray));
    EXPECT_EQ(image.pixelColor(92, y + c / 2), QColor(0, 200, 0));
    // The diamond's white middle at (value + half, groove top - 2 + half).
    EXPECT_EQ(image.pixelColor(45, y - 2 + 5), QColor(Qt::white));

    // Without a widget nothing at all.
    EXPECT_EQ(
        vftest::countOther(draw(Style::CC_ZenfaColorSlider, slider, nullptr, QSize(100, 30)), Qt::white), 0);
}

TEST_F(ZenfaStyleCustomComplexTest, DualSliderHandlesFollowTheWidgetsState)
{
    QWidget widget;
    Style::DualSliderStyleOption dual;
    dual.rect = QRect(0, 0, 120, 20);
    dual.palette = distinctPalette();
    dual.halfHandle = 4;
    dual.otherHalf = 4;
    dual.handleTop = 2;
    dual.leftPosition = 20;
    dual.rightPosition = 80;
    dual.handleWidth = 9;
    dual.scale = 1;
    dual.leftHandleHovered = true;
    dual.leftHandlePressed = true;
    dual.rightHandleHovered = true;
    const QColor button = distinctPalette().color(QPalette::Button);
    // The left handle is hovered and pressed, the right one only hovered. Both faces take
    // lighter(120) for the hover, then lighter(120) when pressed or lighter(110) when not. On a
    // disabled widget the hover and press flags no longer count, and both faces are the button
    // colour at lighter(105).
    const struct {
        bool disabled;
        QColor left, right;
    } cases[] = {
        {false, button.lighter(120).lighter(120), button.lighter(120).lighter(110)},
        {true, button.lighter(105), button.lighter(105)},
    };
    for (const auto& c : cases) {
        // The handles take the enabled state from the widget: the option is the same in both
        // cases. Setting the attribute directly is enough for isEnabled() to report it.
        widget.setAttribute(Qt::WA_Disabled, c.disabled);
        const QImage image = draw(Style::CC_ZenfaDualSlider, dual, &widget, QSize(120, 20));
        // Left handle x = 20 - 4 = 16 .. 24, right handle x = 80 - 4 + 1 = 77 .. 85; their faces
        // between the grip lines (at 18, 20, 22 and 79, 81, 83).
        EXPECT_EQ(image.pixelColor(19, 10), painted(c.left)) << c.disabled;
        EXPECT_EQ(image.pixelColor(80, 10), painted(c.right)) << c.disabled;
        EXPECT_EQ(image.pixelColor(20, 10), distinctPalette().color(QPalette::Active, QPalette::Midlight));
        // Column 16 is the left handle's first, where its frame runs. The frame keeps the same
        // colour whether the widget is enabled or disabled.
        EXPECT_EQ(image.pixelColor(16, 10),
                  painted(own(Style::SliderFrame, distinctPalette().color(QPalette::Active, QPalette::Mid))));
    }
    // The middle area between the handles, in its own colour.
    const QImage image = draw(Style::CC_ZenfaDualSlider, dual, &widget, QSize(120, 20));
    // Column 50 lies clear of both handles, which cover 16..24 and 77..85. The widget is still
    // disabled from the last case.
    EXPECT_EQ(image.pixelColor(50, 10),
              painted(own(Style::DualSliderMiddleArea, distinctPalette().color(QPalette::Dark))));
    EXPECT_EQ(vftest::countOther(draw(Style::CC_ZenfaDualSlider, dual, nullptr, QSize(120, 20)), Qt::white),
              0);
}

// Every control of the program asked with no option, a plain option, a complex option of the
// wrong kind, its own option at version 0, and no widget: it never crashes and draws nothing.
// The options are read as the structures they are declared as, never by position.
TEST_F(ZenfaStyleCustomComplexTest, ControlsWithoutTheirOptionDrawNothing)
{
    auto plain = std::make_shared<QStyleOptionComplex>();
    auto wrong = std::make_shared<QStyleOptionSlider>();
    auto slider = std::make_shared<Style::ZenfaSliderStyleOption>();
    // The options are held through their base, although QStyleOption has no virtual destructor. A
    // shared_ptr from make_shared remembers the type it was made with, so each one is still
    // destroyed as what it is; a unique_ptr to the base would not manage that.
    std::vector<std::shared_ptr<QStyleOptionComplex>> options = {nullptr, plain, wrong, slider};
    const auto zero = [&](auto option) {
        auto o = std::make_shared<decltype(option)>(option);
        // qstyleoption_cast compares the option's version with the one its target type declares
        // and refuses a lower one, so an option of the right type is turned away here by its
        // version alone.
        o->version = 0;
        options.push_back(o);
    };
    zero(Style::ZenfaNewsButtonOption());
    zero(Style::ZenfaDockSeparatorsOption());
    zero(Style::ZenfaDockAreaFrameOption());
    zero(Style::ZenfaCutCornerFrameOption());
    zero(Style::ZenfaTitleStripOption());
    zero(Style::ZenfaColorSwatchesOption());
    zero(Style::ColorSliderStyleOption());
    zero(Style::DualSliderStyleOption());
    // Twelve controls with twelve options each make 144 drawings, each on a canvas of its own so
    // that a failure points to one pair.
    for (int n = 1; n <= 12; ++n) {
        for (const auto& option : options) {
            if (option)
                option->rect = QRect(2, 3, 30, 20);
            QImage image = vftest::styleCanvas(QSize(40, 30));
            QPainter painter(&image);
            style->drawComplexControl(QStyle::ComplexControl(QStyle::CC_CustomBase + n), option.get(),
                                      &painter, nullptr);
            painter.end();
            EXPECT_EQ(vftest::countOther(image, Qt::white), 0)
                << "control " << n << " option type " << (option ? option->type : -1);
        }
    }
}

// A title strip's header height and the sliders' fields come from widgets: extreme values are
// drawn (or clipped away) without an overflow, leave the option as it was and give the painter
// back as they found it, except the title strip's bold title font, which its rule keeps on the
// painter for the title bar's own text.
TEST_F(ZenfaStyleCustomComplexTest, ExtremeFieldsDrawWithoutOverflow)
{
    QWidget widget;
    widget.resize(60, 20);
    // Draws one control while both the option and the painter are watched. With keepsBold the font
    // left on the painter is handed out through kept and must be bold; without it a null pointer
    // is passed and the font has no exception.
    const auto check = [&](QStyle::ComplexControl control, const QStyleOptionComplex& option,
                           const QWidget* on, bool keepsBold = false) {
        const vftest::OptionSnapshot before(option);
        QFont kept;
        vftest::paintKeepingPainter(
            QSize(120, 60), [&](QPainter& p) { style->drawComplexControl(control, &option, &p, on); },
            keepsBold ? &kept : nullptr);
        if (keepsBold) {
            EXPECT_EQ(kept.weight(), 75);
        }
        EXPECT_TRUE(before.sameAs(option));
    };
    // The two ends strain different sums: INT_MIN cannot be lowered or negated within int, and
    // INT_MAX cannot be raised. Adding value and halfHandle, for example, leaves the int range at
    // either end.
    for (int extreme : {INT_MIN, INT_MAX}) {
        SCOPED_TRACE(extreme);
        Style::ZenfaTitleStripOption strip;
        strip.rect = QRect(0, 0, 60, 20);
        strip.headerHeight = extreme;
        // The title has to be shown here, because the bold font stays on the painter only after a
        // title.
        strip.showTitle = 1;
        check(Style::CC_ZenfaTitleStrip, strip, nullptr, true);

        Style::ColorSliderStyleOption color;
        color.rect = QRect(0, 0, 60, 20);
        color.value = extreme;
        color.halfHandle = extreme;
        check(Style::CC_ZenfaColorSlider, color, &widget);

        Style::DualSliderStyleOption dual;
        dual.rect = QRect(0, 0, 60, 20);
        dual.halfHandle = extreme;
        // The complement gives the opposite end: ~INT_MIN is INT_MAX and ~INT_MAX is INT_MIN.
        // Unlike a negation it cannot overflow, and the two halves are tried with opposite signs.
        dual.otherHalf = ~extreme;
        dual.handleTop = extreme;
        dual.leftPosition = extreme;
        dual.rightPosition = extreme;
        dual.handleWidth = extreme;
        dual.scale = extreme;
        check(Style::CC_ZenfaDualSlider, dual, &widget);
    }
}

} // namespace
