// ModernStyle's widget preparation and primitive elements: what polish sets and unpolish takes
// back (hover, bold fonts, centred spin boxes, the cached arrows), the rounded shaded panel, the
// lightened arrow pixmap, frames, push and tool panels by state and shape, the skins and focus
// marks of check boxes and radio buttons, and every element asked without its option or widget;
// then the "primitives" gallery of ModernStyle and ModernGray against its goldens. Every drawing
// leaves its option as it was.

#include "stylecolors/CustomColor.h"
#include "styles/CustomColorRole.h"
#include "styles/ModernGray.h"
#include "styles/ModernStyle.h"
#include "styles/ShapeNames.h"
#include "styles/StyleDrawing.h"
#include "styles/StyleElements.h"
#include "styles/StyleIcons.h"
#include "support/StyleFixture.h"
#include "support/StyleGallery.h"
#include "support/StylePainting.h"

#include <QApplication>
#include <QFrame>
#include <QGroupBox>
#include <QListView>
#include <QPainter>
#include <QPixmapCache>
#include <QPushButton>
#include <QSpinBox>
#include <QStyleOption>
#include <QTreeView>
#include <QWidget>
#include <qdrawutil.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Style = Zenfa::Style;
using vftest::distinctPalette;
using vftest::painted;

// The widget kit's spin box as the styles see it: a widget of that class name with a toolkit spin
// box inside.
class ZenfaSpinBox : public QWidget {
    Q_OBJECT

public:
    // The constructor argument picks between the two cases the styles meet: a widget with a spin
    // box child, and one that only has the class name and leaves the search for the child empty.
    explicit ZenfaSpinBox(bool withInner)
    {
        if (withInner)
            inner = new QSpinBox(this);
    }
    // Null when the widget was built without the inner box. Otherwise the widget owns it as its
    // child, so a test may change it but must not delete it.
    QSpinBox* inner = nullptr;
};

namespace {

// Remembers which skins the drawing asked for.
class SkinRecordingStyle : public Style::ModernStyle {
public:
    // Names stand in the order they were asked for, repeats included. It is mutable because
    // loadPixmap is const.
    mutable std::vector<std::string> asked;
    // The name is noted before the call is passed on, so a skin that fails to load is still
    // recorded.
    bool loadPixmap(const char* name, QPixmap* pixmap) const override
    {
        asked.emplace_back(name);
        return ModernStyle::loadPixmap(name, pixmap);
    }
};

// The style pointer is only borrowed: QApplication::setStyle takes the style over and deletes the
// one it held. After a second install, a copy of the old pointer is dangling, while the member
// points at the new style.
class ModernStylePrimitivesTest : public vftest::StyleFixture {
protected:
    // The base set-up runs first, then the style goes in at scale 1.0. A test that wants another
    // scale calls install again, as PushButtonPanelAtOneAndAHalf does with 1.5.
    void SetUp() override
    {
        StyleFixture::SetUp();
        install(1.0);
    }
    void install(double s)
    {
        style = new Style::ModernStyle;
        // The scale is set before the style becomes the application's, so whatever setStyle
        // polishes on the way already sees it.
        style->setScaleFactor(s);
        QApplication::setStyle(style);
        // The pixmap cache is shared by the whole process. Clearing it last drops what earlier
        // tests left and also what setStyle itself put in, so each test starts without cached
        // arrows.
        QPixmapCache::clear();
    }
    // With the default size the picture matches the 40 by 30 rectangles most tests use: (20, 15)
    // is the middle, column 39 the last column and row 29 the last row. A test with a larger or
    // offset rectangle must pass its own size.
    QImage draw(QStyle::PrimitiveElement element, const QStyleOption& option, const QWidget* widget = nullptr,
                QSize size = QSize(40, 30))
    {
        return vftest::paintKeepingOption(option, size, [&](QPainter& painter) {
            style->drawPrimitive(element, &option, &painter, widget);
        });
    }
    // Asks the style installed at the moment of the call, so after a second install the colours
    // come from the new style.
    QColor own(int role) const { return style->customRoleColor(role); }
    Style::ModernStyle* style = nullptr;
};

// --- polish and unpolish ---

TEST_F(ModernStylePrimitivesTest, PolishCachesTheThreeArrowsOfTheApplicationStyle)
{
    QWidget widget;
    // A bare QWidget is enough to bring the arrows in. Since install emptied the cache, the
    // entries found below were put there by this test's own calls.
    style->polish(&widget);
    for (const char* name : {"arrow_down-checked.svg", "arrow_down-normal.svg", "arrow_down-disabled.svg"}) {
        QPixmap pixmap;
        // The cache key is the full resource path, so code that looks an arrow up has to spell the
        // whole path and not just the file name.
        EXPECT_TRUE(QPixmapCache::find(
            QStringLiteral(":/Styles/ModernStyle/components/") + QLatin1String(name), &pixmap))
            << name;
        EXPECT_FALSE(pixmap.isNull()) << name;
    }
    // A later scale does not replace what is cached.
    QPixmap before;
    QPixmapCache::find(QStringLiteral(":/Styles/ModernStyle/components/arrow_down-normal.svg"), &before);
    style->setScaleFactor(2.0);
    style->polish(&widget);
    QPixmap after;
    QPixmapCache::find(QStringLiteral(":/Styles/ModernStyle/components/arrow_down-normal.svg"), &after);
    // Copies of one pixmap share a cacheKey, while a freshly rendered pixmap gets a new one even
    // if its pixels are the same. Equal keys therefore show that the second polish, at scale 2.0,
    // kept the first entry and did not render it again.
    EXPECT_EQ(after.cacheKey(), before.cacheKey());
}

TEST_F(ModernStylePrimitivesTest, PolishSetsHoverAndBoldAndUnpolishTakesThemBack)
{
    // Each row makes its widget through a function, so it is built inside the loop with the
    // fixture's style already installed. The two flags say what is left over after unpolish.
    const struct {
        std::function<QWidget*()> make;
        bool boldAfterUnpolish;
        bool hoverAfterUnpolish;
    } cases[] = {
        {[] { return new QPushButton; }, false, false},
        {[] { return new QSpinBox; }, false, false},
        // Unpolish does not name tree and list views: they stay bold and hovered.
        {[] { return new QTreeView; }, true, true},
        {[] { return new QListView; }, true, true},
    };
    for (const auto& c : cases) {
        // The widgets have no parent, so the unique_ptr is their only owner and deletes each one
        // at the end of its round.
        std::unique_ptr<QWidget> w(c.make());
        style->polish(w.get());
        EXPECT_TRUE(w->testAttribute(Qt::WA_Hover)) << w->metaObject()->className();
        EXPECT_EQ(w->font().weight(), QFont::Bold) << w->metaObject()->className();
        style->unpolish(w.get());
        EXPECT_EQ(w->testAttribute(Qt::WA_Hover), c.hoverAfterUnpolish) << w->metaObject()->className();
        // Compares whether the font is bold, not which weight it has, so for the rows that lose
        // bold any other weight passes.
        EXPECT_EQ(w->font().weight() == QFont::Bold, c.boldAfterUnpolish) << w->metaObject()->className();
    }
    QPushButton plain;
    // The property has to be set before polish, which is when it is read. A push button without it
    // turns bold, as the first row of the table shows.
    plain.setProperty("unBoldFont", true);
    style->polish(&plain);
    EXPECT_EQ(plain.font().weight(), QFont::Normal);
}

TEST_F(ModernStylePrimitivesTest, KitSpinBoxIsCentredByPolishAndLeftByUnpolish)
{
    ZenfaSpinBox box(true);
    // inherits compares class names from the meta-object, so ZenfaSpinBox needs its Q_OBJECT:
    // without it the widget would report QWidget. The assertion settles this before the alignment
    // checks rely on it.
    ASSERT_TRUE(box.inherits("ZenfaSpinBox"));
    // Right is neither of the two alignments expected below, so both must have been set by the
    // style. It also shows that unpolish does not bring the earlier value back: the box ends on
    // the left, not on the right where it started.
    box.inner->setAlignment(Qt::AlignRight);
    style->polish(&box);
    EXPECT_EQ(box.inner->alignment(), Qt::AlignCenter);
    style->unpolish(&box);
    EXPECT_EQ(box.inner->alignment(), Qt::AlignLeft);

    // Without the inner box nothing happens.
    ZenfaSpinBox empty(false);
    style->polish(&empty);
    style->unpolish(&empty);
    // A default QFont has the application's font, so equal weights mean that neither call left the
    // outer widget bold.
    EXPECT_EQ(empty.font().weight(), QFont().weight());
}

TEST_F(ModernStylePrimitivesTest, GroupBoxBecomesFlatAndBack)
{
    QGroupBox box;
    style->polish(&box);
    EXPECT_TRUE(box.isFlat());
    EXPECT_EQ(box.alignment(), int(Qt::AlignLeft | Qt::AlignVCenter));
    // A new group box is not flat, so the flag checked above came from polish and the one below is
    // back at its start. The alignment after unpolish is left unchecked.
    style->unpolish(&box);
    EXPECT_FALSE(box.isFlat());
}

// --- qDrawStylePanel and drawLightenedPixmap ---

TEST_F(ModernStylePrimitivesTest, StylePanelAtRadiusZeroIsTheToolkitsPanel)
{
    const QPalette pal = distinctPalette();
    const QBrush fill(QColor(10, 200, 10));
    for (int shadow : {int(QFrame::Plain), int(QFrame::Raised), int(QFrame::Sunken)}) {
        QImage mine = vftest::styleCanvas(QSize(30, 20));
        QImage theirs = mine;
        {
            // Each painter lives in a block of its own, so it has ended before the two images are
            // compared.
            QPainter p(&mine);
            // The rectangle covers columns 2 to 25 and rows 2 to 15 of a 30 by 20 canvas. The
            // white margin is part of the comparison, so a line drawn outside the rectangle would
            // show as a difference. The last argument is the radius, zero here.
            Style::ModernStyle::qDrawStylePanel(&p, QRect(2, 2, 24, 14), pal, shadow, 2, &fill, 0);
        }
        {
            QPainter p(&theirs);
            // qDrawShadePanel knows only raised and sunken, so the plain shadow is matched by
            // qDrawPlainRect with one Midlight colour for all four sides.
            if (shadow == QFrame::Plain)
                qDrawPlainRect(&p, QRect(2, 2, 24, 14), pal.color(QPalette::Midlight), 2, &fill);
            else
                qDrawShadePanel(&p, QRect(2, 2, 24, 14), pal, shadow == QFrame::Sunken, 2, &fill);
        }
        EXPECT_EQ(mine, theirs) << shadow;
    }
}

TEST_F(ModernStylePrimitivesTest, StylePanelEdgesAndPainterState)
{
    const QPalette pal = distinctPalette();
    const QColor light = pal.color(QPalette::Light);
    const QColor dark = pal.color(QPalette::Dark);
    const struct {
        int shadow;
        QColor topLeft, bottomRight;
    } cases[] = {
        {QFrame::Raised, light, dark},
        {QFrame::Sunken, dark, light},
        {QFrame::Plain, pal.color(QPalette::Midlight), pal.color(QPalette::Midlight)},
    };
    for (const auto& c : cases) {
        QImage image = vftest::styleCanvas(QSize(60, 40));
        QPainter p(&image);
        // Red and green are not among the colours expected of the panel, so a pen or brush left
        // behind by the call would be noticed.
        p.setPen(Qt::red);
        p.setBrush(Qt::green);
        Style::ModernStyle::qDrawStylePanel(&p, QRect(0, 0, 60, 40), pal, c.shadow, 2, nullptr, 6);
        // The painter's state has to be read before end, while the painter is still active. The
        // antialiasing hint was off at the start and must be off again after the rounded drawing.
        EXPECT_EQ(p.pen().color(), QColor(Qt::red));
        EXPECT_EQ(p.brush().color(), QColor(Qt::green));
        EXPECT_FALSE(p.testRenderHint(QPainter::Antialiasing));
        p.end();
        // A two-pixel pen on the rectangle's inside: the middles of the straight edges.
        EXPECT_EQ(image.pixelColor(30, 0), c.topLeft) << c.shadow;
        EXPECT_EQ(image.pixelColor(0, 20), c.topLeft) << c.shadow;
        // On the 60 by 40 rectangle a two-pixel line covers columns 0 and 1, columns 58 and 59,
        // rows 0 and 1, and rows 38 and 39. Each sample is the outermost pixel of its side, so a
        // line shifted inwards or cut off at the border would fail.
        EXPECT_EQ(image.pixelColor(30, 39), c.bottomRight) << c.shadow;
        EXPECT_EQ(image.pixelColor(59, 20), c.bottomRight) << c.shadow;
        // No fill was passed, so the middle keeps the canvas colour. The green brush set on the
        // painter must not be used in its place.
        EXPECT_EQ(image.pixelColor(30, 20), QColor(Qt::white)) << c.shadow;
    }

    // Nothing for an empty rectangle.
    QImage image = vftest::styleCanvas(QSize(20, 20));
    QPainter p(&image);
    // The two calls take different ways through the panel: an empty width with rounded corners,
    // and an empty height at radius zero, where the toolkit's own drawing is matched.
    Style::ModernStyle::qDrawStylePanel(&p, QRect(2, 2, 0, 10), pal, QFrame::Raised, 1, nullptr, 4);
    Style::ModernStyle::qDrawStylePanel(&p, QRect(2, 2, 10, 0), pal, QFrame::Plain, 1, nullptr, 0);
    p.end();
    EXPECT_EQ(vftest::countOther(image, Qt::white), 0);
}

// A message handler is a plain function and cannot capture anything, so the test hands it the list
// through this pointer. While it is null nothing is recorded.
QStringList* capturedWarnings = nullptr;

// The category goes in front of the text, which is where the "default:" in the expected string
// comes from. Messages of other types are dropped and not passed on to the earlier handler.
void captureWarning(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (capturedWarnings && type == QtWarningMsg)
        capturedWarnings->append(QString::fromLatin1(context.category) + QLatin1Char(':') + text);
}

TEST_F(ModernStylePrimitivesTest, StylePanelWarnsOfNegativeSizesAndGoesOn)
{
    QStringList warnings;
    // The pointer is set before the handler is installed and cleared after the old handler is
    // back, so the handler never sees a list that no longer exists.
    capturedWarnings = &warnings;
    const QtMessageHandler previous = qInstallMessageHandler(captureWarning);
    QImage image = vftest::styleCanvas(QSize(40, 30));
    QPainter p(&image);
    Style::ModernStyle::qDrawStylePanel(&p, QRect(2, 2, 30, 20), distinctPalette(), QFrame::Plain, -1,
                                        nullptr, 4);
    // A valid call on the same painter, right after the refused one. The expected list has a
    // single entry, so the width of -1 must warn once and this call not at all.
    Style::ModernStyle::qDrawStylePanel(&p, QRect(2, 2, 30, 20), distinctPalette(), QFrame::Plain, 1, nullptr,
                                        4);
    p.end();
    qInstallMessageHandler(previous);
    capturedWarnings = nullptr;
    // The whole list is compared, so an unrelated warning raised while the handler is installed
    // would also fail the test.
    EXPECT_EQ(warnings, QStringList{QStringLiteral("default:qDrawStylePanel: Invalid parameters")});
}

TEST_F(ModernStylePrimitivesTest, StylePanelOnADevicePixelRatioLaysLinesOnDevicePixels)
{
    const QPalette pal = distinctPalette();
    // At a ratio of 2.0 these 80 by 60 pixels are 40 by 30 logical units, just the rectangle that
    // is drawn.
    QImage image(QSize(80, 60), QImage::Format_ARGB32);
    // The ratio must be on the image before the painter opens, because the painter takes its
    // scaling from the device when it begins.
    image.setDevicePixelRatio(2.0);
    image.fill(Qt::white);
    QPainter p(&image);
    Style::ModernStyle::qDrawStylePanel(&p, QRect(0, 0, 40, 30), pal, QFrame::Plain, 1, nullptr, 4);
    p.end();
    // A line two device pixels wide, both fully covered, on the edge's middle.
    EXPECT_EQ(image.pixelColor(40, 0), pal.color(QPalette::Midlight));
    // pixelColor counts device pixels. A line of logical width 1 at the top covers rows 0 and 1,
    // and row 2 must be clean canvas. A line laid half a pixel off would be blended with white in
    // one of these rows.
    EXPECT_EQ(image.pixelColor(40, 1), pal.color(QPalette::Midlight));
    EXPECT_EQ(image.pixelColor(40, 2), QColor(Qt::white));
}

TEST_F(ModernStylePrimitivesTest, LightenedPixmapIsCentredAndLightened)
{
    // The function under test takes a file path, so the picture is first written to the fixture's
    // directory. PNG keeps both the exact colours and the transparent pixel.
    const QString path = dir.filePath(QStringLiteral("ink.png"));
    QImage ink(QSize(10, 6), QImage::Format_ARGB32);
    ink.fill(QColor(100, 50, 20));
    // One fully transparent pixel shows that lightening keeps the alpha. It is also the pixel
    // taken off in the final count.
    ink.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    ASSERT_TRUE(ink.save(path));
    QImage image = vftest::styleCanvas(QSize(40, 30));
    QPainter p(&image);
    Style::ModernStyle::drawLightenedPixmap(&p, path, 150, 20, 15);
    // The missing file must draw nothing: its spot near (5, 5) is outside the first picture, and
    // the final count has no room for further pixels.
    Style::ModernStyle::drawLightenedPixmap(&p, dir.filePath(QStringLiteral("missing.png")), 150, 5, 5);
    p.end();
    // lighter(150) multiplies the HSV value by 1.5 and keeps hue and saturation, so (100, 50, 20)
    // becomes (150, 75, 30).
    const QColor expected = QColor(100, 50, 20).lighter(150);
    // Top-left at (20 - 5, 15 - 3).
    EXPECT_EQ(image.pixelColor(16, 12), expected);
    // The 10 by 6 picture covers columns 15 to 24 and rows 12 to 17. This is its last pixel, and
    // column 25 is the first one beyond it.
    EXPECT_EQ(image.pixelColor(24, 17), expected);
    EXPECT_EQ(image.pixelColor(15, 12), QColor(Qt::white)); // the clear corner
    EXPECT_EQ(image.pixelColor(25, 17), QColor(Qt::white));
    EXPECT_EQ(vftest::countOther(image, Qt::white), 10 * 6 - 1);
}

// --- primitive elements ---

TEST_F(ModernStylePrimitivesTest, FrameByShapeAndLineWidth)
{
    QWidget widget;
    QStyleOptionFrame frame;
    frame.rect = QRect(0, 0, 40, 30);
    frame.palette = distinctPalette();
    frame.lineWidth = 0;
    EXPECT_EQ(vftest::countOther(draw(QStyle::PE_Frame, frame, &widget), Qt::white), 0);

    frame.lineWidth = 1;
    const QImage plain = draw(QStyle::PE_Frame, frame, &widget);
    EXPECT_EQ(plain.pixelColor(0, 0), distinctPalette().color(QPalette::Midlight));
    // The top and bottom rows give 40 pixels each. The sides add 30 - 2 = 28 each, since their
    // ends already belong to those rows, which makes 136.
    EXPECT_EQ(vftest::countColour(plain, distinctPalette().color(QPalette::Midlight)), 2 * 40 + 2 * 28);

    // The shape is a dynamic property looked up when the element is drawn, so the same widget and
    // option can be used again for another look.
    widget.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeRoundedFillBack));
    frame.state = QStyle::State_Sunken;
    const QImage sunken = draw(QStyle::PE_Frame, frame, &widget);
    EXPECT_EQ(sunken.pixelColor(20, 0), distinctPalette().color(QPalette::Dark));
    EXPECT_EQ(sunken.pixelColor(0, 15), distinctPalette().color(QPalette::Dark));
    EXPECT_EQ(sunken.pixelColor(20, 29), distinctPalette().color(QPalette::Light));
    EXPECT_EQ(sunken.pixelColor(39, 15), distinctPalette().color(QPalette::Light));
    EXPECT_EQ(sunken.pixelColor(20, 15), distinctPalette().color(QPalette::Window));
    // The rounded corner leaves the very corner pixel clear.
    EXPECT_EQ(sunken.pixelColor(0, 0), QColor(Qt::white));

    // A line width from a widget is kept within the frame, whatever it says.
    frame.lineWidth = INT_MAX;
    // The picture is not looked at; the call only has to finish. Twice this line width, or the
    // width added to a coordinate, no longer fits an int.
    draw(QStyle::PE_Frame, frame, &widget);
}

TEST_F(ModernStylePrimitivesTest, PushButtonPanelColoursByState)
{
    QStyleOptionButton button;
    button.rect = QRect(0, 0, 40, 30);
    using S = QStyle;
    // The order of the rows shows which state wins. Hovered and pressed together give the hovered
    // colour, checked and pressed give the checked one, and pressed counts only by itself. The
    // last row lacks State_Enabled, and there neither hover nor checked changes the normal
    // colours.
    const struct {
        S::State state;
        int fill, border;
    } cases[] = {
        {S::State_Enabled, Style::ButtonNormalColor, Style::ComboBoxFrameColor},
        {S::State_Enabled | S::State_MouseOver | S::State_Sunken, Style::ButtonHoveredColor,
         Style::ButtonHoveredColor},
        {S::State_Enabled | S::State_On | S::State_Sunken, Style::ButtonCheckedColor,
         Style::ButtonCheckedColor},
        {S::State_Enabled | S::State_Sunken, Style::ButtonClickedColor, Style::ButtonClickedColor},
        {S::State_MouseOver | S::State_On, Style::ButtonNormalColor, Style::ComboBoxFrameColor},
    };
    for (const auto& c : cases) {
        button.state = c.state;
        const QImage image = draw(S::PE_PanelButtonCommand, button);
        EXPECT_EQ(image.pixelColor(20, 15), painted(own(c.fill))) << int(c.state);
        EXPECT_EQ(image.pixelColor(0, 15), painted(own(c.border))) << int(c.state);
    }
    button.state = S::State_Enabled | S::State_HasFocus;
    const QImage focused = draw(S::PE_PanelButtonCommand, button);
    EXPECT_EQ(focused.pixelColor(0, 15), painted(own(Style::OnKeyBoardFocusColor)));
    // Column 1 is sampled as well as column 0, so the focus line must be at least two pixels wide
    // at scale 1.0 and not just a recoloured border.
    EXPECT_EQ(focused.pixelColor(1, 15), painted(own(Style::OnKeyBoardFocusColor)));
}

TEST_F(ModernStylePrimitivesTest, PushButtonPanelAtOneAndAHalf)
{
    // Replaces the style that SetUp installed. From here on both style and own refer to the new
    // one at scale 1.5.
    install(1.5);
    QStyleOptionButton button;
    button.rect = QRect(0, 0, 40, 30);
    button.state = QStyle::State_Enabled;
    const QImage image = draw(QStyle::PE_PanelButtonCommand, button);
    // Pen width round(1.5) = 2 and corner radius 6.0.
    QImage expected = vftest::styleCanvas(QSize(40, 30));
    QPainter p(&expected);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(own(Style::ComboBoxFrameColor), 2.0, Qt::SolidLine, Qt::SquareCap, Qt::BevelJoin));
    p.setBrush(own(Style::ButtonNormalColor));
    // A pen is centred on its path, so a width of 2 needs the path moved in by 1 on each side: 40
    // - 2 = 38 and 30 - 2 = 28. The outer edge of the line then falls on the option's rectangle.
    // Without that inset, half of the line would lie outside.
    p.drawRoundedRect(QRectF(1, 1, 38, 28), 6.0, 6.0);
    p.end();
    // The whole picture is compared without tolerance, so the pen, the radius and the antialiasing
    // all have to match.
    EXPECT_EQ(image, expected);
}

TEST_F(ModernStylePrimitivesTest, FakeDisabledPushButtonIsDrawnEnabled)
{
    QWidget window;
    auto* panel = new QWidget(&window);
    // The property sits on the panel and not on the button, so the drawing has to find it on an
    // ancestor.
    panel->setProperty("FakeDisabled", 1);
    // Disabling the panel also disables the button made inside it afterwards, so the widget, the
    // state and the palette group all say disabled.
    panel->setEnabled(false);
    auto* button = new QPushButton(panel);
    QStyleOptionButton option;
    option.rect = QRect(0, 0, 40, 30);
    // State_Enabled is missing on purpose. In PushButtonPanelColoursByState a hovered button
    // without it keeps the normal fill, so the hovered colour here can only come from the
    // property.
    option.state = QStyle::State_MouseOver;
    option.palette.setCurrentColorGroup(QPalette::Disabled);
    const QImage image = draw(QStyle::PE_PanelButtonCommand, option, button);
    EXPECT_EQ(image.pixelColor(20, 15), painted(own(Style::ButtonHoveredColor)));
}

TEST_F(ModernStylePrimitivesTest, ToolPanelByShape)
{
    QWidget widget;
    QStyleOptionToolButton tool;
    tool.rect = QRect(0, 0, 40, 30);
    tool.palette = distinctPalette();
    tool.state = QStyle::State_Enabled;

    // "ToolBar", neither hovered nor on: the normal fill alone, no frame.
    widget.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeToolBar));
    const QImage bar = draw(QStyle::PE_PanelButtonTool, tool, &widget);
    EXPECT_EQ(vftest::countOther(bar, own(Style::ButtonNormalColor)), 0);

    // The plain shape adds the Midlight frame.
    widget.setProperty("zenfaShape", QString());
    const QImage framed = draw(QStyle::PE_PanelButtonTool, tool, &widget);
    EXPECT_EQ(framed.pixelColor(20, 15), own(Style::ButtonNormalColor));
    // Only the presence of the frame colour is asked for, so the frame's width and corners are
    // free to change without touching this test.
    EXPECT_GT(vftest::countColour(framed, distinctPalette().color(QPalette::Active, QPalette::Midlight)), 0);

    // "ToolButton": the normal colour merged with the highlight, by state.
    widget.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeToolButton));
    const struct {
        QStyle::State state;
        int share;
    } shares[] = {
        {QStyle::State_Enabled, 100},
        {QStyle::State_Enabled | QStyle::State_On, 80},
        {QStyle::State_Enabled | QStyle::State_On | QStyle::State_Sunken | QStyle::State_MouseOver, 55},
    };
    // The option keeps its palette and rectangle from round to round and only the state changes,
    // so a different colour can only come from the state. In the last row three states together
    // must end in one share, 55.
    for (const auto& c : shares) {
        tool.state = c.state;
        const QImage image = draw(QStyle::PE_PanelButtonTool, tool, &widget);
        EXPECT_EQ(image.pixelColor(20, 15), Style::mergedColors(own(Style::ButtonNormalColor),
                                                                own(Style::ToolButtonHighlight), c.share))
            << c.share;
    }

    // The parent's shape counts when the widget has none; a hovered "ToolType" face takes the highlight.
    QWidget parent;
    parent.setProperty("zenfaShape", QString::fromLatin1(Style::ShapeToolType));
    auto* child = new QWidget(&parent);
    // The state has to be set afresh, because the loop above leaves it with On and Sunken from its
    // last row.
    tool.state = QStyle::State_Enabled | QStyle::State_MouseOver;
    const QImage hovered = draw(QStyle::PE_PanelButtonTool, tool, child);
    EXPECT_EQ(hovered.pixelColor(20, 15), own(Style::ToolButtonHighlight));
}

TEST_F(ModernStylePrimitivesTest, IndicatorSkinsAndFocusMarks)
{
    // This style is never installed; the test draws with it directly, so only requests made by
    // that one call are recorded.
    SkinRecordingStyle recording;
    QStyleOption option;
    option.rect = QRect(4, 5, 16, 16);
    // Both NoChange and On are set and Enabled is missing. The skin name expected below shows that
    // the partial mark wins over the checked one and that the missing flag selects the disabled
    // variant.
    option.state = QStyle::State_NoChange | QStyle::State_On;
    vftest::paintKeepingOption(option, QSize(30, 30), [&](QPainter& painter) {
        recording.drawPrimitive(QStyle::PE_IndicatorCheckBox, &option, &painter, nullptr);
    });
    // The assertion ends the test when nothing was recorded, since the next line would otherwise
    // read past the end of an empty vector.
    ASSERT_EQ(recording.asked.size(), 1u);
    EXPECT_EQ(recording.asked[0], "skin/checkbox-partial-disabled.svg");

    // A radio button with focus sits one pixel right of where it sits without.
    QPixmap skin;
    // The expected picture is built from the skin the style itself loads, so the test follows a
    // change of artwork and pins only the position.
    ASSERT_TRUE(style->loadPixmap("skin/radiobutton-normal.svg", &skin));
    option.state = QStyle::State_Enabled;
    const QImage plain = draw(QStyle::PE_IndicatorRadioButton, option, nullptr, QSize(30, 30));
    QImage expected = vftest::styleCanvas(QSize(30, 30));
    {
        QPainter p(&expected);
        p.drawPixmap(4, 5, skin);
    }
    EXPECT_EQ(plain, expected);
    option.state = QStyle::State_Enabled | QStyle::State_HasFocus;
    // Without focus the skin covers columns 4 to 4 + width - 1, so the column sampled below is the
    // first one to its right. Anything drawn there is new in the focused picture.
    const QImage focused = draw(QStyle::PE_IndicatorRadioButton, option, nullptr, QSize(30, 30));
    // The skin's leftmost column moved right by one: column 4 is now only the focus ring's edge.
    EXPECT_NE(focused.pixelColor(4 + skin.width(), 12), QColor(Qt::white));
}

TEST_F(ModernStylePrimitivesTest, ToolBarLinesAndStatusBar)
{
    QStyleOption option;
    option.rect = QRect(0, 0, 20, 20);
    option.palette = distinctPalette();
    option.state = QStyle::State_Horizontal;
    const QImage handle = draw(QStyle::PE_IndicatorToolBarHandle, option, nullptr, QSize(20, 20));
    const QColor tab = painted(Style::customColor(Style::ActiveTabHeaderColor, QColor()));
    // On a horizontal tool bar the handle is an upright line. The one-pixel-wide column 19 must
    // hold all 20 pixels of it, and the next check keeps the other 19 columns clear.
    EXPECT_EQ(vftest::countColour(handle, tab, QRect(19, 0, 1, 20)), 20);
    EXPECT_EQ(vftest::countOther(handle, Qt::white, QRect(0, 0, 19, 20)), 0);

    // Without State_Horizontal the separator lies flat, with one colour in the top row and another
    // in the bottom row. Pixel (5, 0) is drawn while (0, 0) is not, so the line is inset from the
    // left end.
    option.state = QStyle::State_None;
    const QImage separator = draw(QStyle::PE_IndicatorToolBarSeparator, option, nullptr, QSize(20, 20));
    EXPECT_EQ(separator.pixelColor(5, 0), own(Style::MenuAndComboboxSplittersColor));
    EXPECT_EQ(separator.pixelColor(5, 19), distinctPalette().color(QPalette::Base));
    EXPECT_EQ(separator.pixelColor(0, 0), QColor(Qt::white));

    const QImage status = draw(QStyle::PE_PanelStatusBar, option, nullptr, QSize(20, 20));
    EXPECT_EQ(status.pixelColor(5, 0), distinctPalette().color(QPalette::Active, QPalette::Midlight));
    // The background comes from the application's palette, while the line above it comes from the
    // option's. Changing only the option's Window colour does not change the status bar.
    EXPECT_EQ(status.pixelColor(5, 10), QGuiApplication::palette().color(QPalette::Window));
}

TEST_F(ModernStylePrimitivesTest, LineEditFrameFlatOrRounded)
{
    QWidget widget;
    QStyleOptionFrame frame;
    frame.rect = QRect(0, 0, 40, 30);
    frame.palette = distinctPalette();
    frame.state = QStyle::State_Enabled;
    const QImage flat = draw(QStyle::PE_FrameLineEdit, frame, &widget);
    EXPECT_EQ(flat.pixelColor(0, 0), distinctPalette().color(QPalette::Active, QPalette::Midlight));
    EXPECT_EQ(flat.pixelColor(20, 15), distinctPalette().color(QPalette::Base));
    frame.state |= QStyle::State_HasFocus;
    const QImage focused = draw(QStyle::PE_FrameLineEdit, frame, &widget);
    // Sampled one column in from the border, so the focus line must reach column 1.
    EXPECT_EQ(focused.pixelColor(1, 15), own(Style::OnKeyBoardFocusColor));
    // The state still has the focus flag, so only the property differs from the drawing before.
    // The corner pixel tells the two looks apart: the flat frame covers it, the rounded one leaves
    // it white.
    widget.setProperty("qlineEditModernStyle", true);
    const QImage rounded = draw(QStyle::PE_FrameLineEdit, frame, &widget);
    EXPECT_EQ(rounded.pixelColor(0, 0), QColor(Qt::white));
    EXPECT_EQ(rounded.pixelColor(20, 15), distinctPalette().color(QPalette::Base));
}

TEST_F(ModernStylePrimitivesTest, TabWidgetFrameByShapeAndFlags)
{
    const QColor line = distinctPalette().color(QPalette::Midlight);
    const struct {
        const char* shape;
        const char* flag;
        QTabBar::Shape tabs;
        bool top, bottom, left, right;
    } cases[] = {
        {"BorderNone", nullptr, QTabBar::RoundedNorth, true, false, false, false},
        {"BorderOver", nullptr, QTabBar::TriangularSouth, true, true, false, false},
        {"ScrollOver", nullptr, QTabBar::RoundedWest, false, false, true, false},
        {"", "rawDialogTabs", QTabBar::RoundedNorth, true, true, false, false},
        {"", "rawDialogTabsIns", QTabBar::RoundedNorth, true, false, false, false},
        {"", nullptr, QTabBar::RoundedNorth, true, true, true, true},
    };
    for (const auto& c : cases) {
        // A new widget for each row, so that no shape or flag from the row before is still set.
        QWidget widget;
        widget.setProperty("zenfaShape", QString::fromLatin1(c.shape));
        if (c.flag)
            widget.setProperty(c.flag, true);
        QStyleOptionTabWidgetFrame frame;
        frame.rect = QRect(0, 0, 40, 30);
        frame.palette = distinctPalette();
        frame.shape = c.tabs;
        const QImage image = draw(QStyle::PE_FrameTabWidget, frame, &widget);
        // The plain rectangle's right and bottom edges are one pixel in.
        const bool plain = !c.flag && !*c.shape;
        // Comparing "is this pixel the line colour" with the flag checks both the sides that must
        // have a line and those that must not. The flag name may be null, which the test library
        // prints as (null).
        EXPECT_EQ(image.pixelColor(20, 0) == line, c.top) << c.shape << c.flag;
        EXPECT_EQ(image.pixelColor(20, 29) == line, c.bottom) << c.shape << c.flag;
        EXPECT_EQ(image.pixelColor(0, 15) == line, c.left) << c.shape << c.flag;
        EXPECT_EQ(image.pixelColor(plain ? 39 : 39, 15) == line, c.right) << c.shape << c.flag;
    }
}

TEST_F(ModernStylePrimitivesTest, OwnElements)
{
    QStyleOptionViewItem item;
    item.rect = QRect(0, 0, 40, 30);
    EXPECT_EQ(draw(Style::PE_ZenfaItemBackground, item).pixelColor(20, 15),
              Style::customColor(Style::BrushPresetUncheckedColor, QColor()));

    QStyleOptionFrame news;
    news.rect = QRect(0, 0, 40, 30);
    const QImage newsImage = draw(Style::PE_ZenfaNewsItemFrame, news);
    EXPECT_EQ(newsImage.pixelColor(20, 15), own(Style::NotificationsNewsItemBackgroundColor));
    EXPECT_EQ(newsImage.pixelColor(0, 0), QColor(Qt::white));

    QStyleOptionToolButton tool;
    tool.rect = QRect(0, 0, 40, 30);
    const QImage highlight = draw(Style::PE_ZenfaToolHighlight, tool);
    // Alpha 128 of 255 is about half, so the white canvas shows through and the expected colour
    // has to be the blended one.
    QColor half = Style::customColor(Style::MenuItemHighlight, QColor());
    half.setAlpha(128);
    EXPECT_EQ(highlight.pixelColor(20, 15), painted(half));

    Style::ZenfaPolygonToolOption arrow;
    arrow.rect = QRect(0, 0, 40, 30);
    arrow.state = QStyle::State_Enabled;
    // Two opposite corners are enough: their bounds have the middle (20, 15), which is the centre
    // the arrow is checked against.
    arrow.polygon = QPolygon(QVector<QPoint>{QPoint(10, 10), QPoint(30, 20)});
    const QImage arrowImage = draw(Style::PE_ZenfaPolygonArrow, arrow);
    // The normal arrow skin, centred at (20 - 5, 15 - 3).
    EXPECT_NE(arrowImage.pixelColor(15, 11), QColor(Qt::white));
    // This is a corner of the polygon itself. It stays white, so the polygon only places the arrow
    // and is not painted.
    EXPECT_EQ(arrowImage.pixelColor(30, 20), QColor(Qt::white));

    Style::ZenfaFloatingFrameOption floating;
    floating.rect = QRect(0, 0, 40, 30);
    floating.frameRect = QRectF(0, 0, 30, 20);
    // The colour is set in framePalette and not in the option's usual palette, so the sample in
    // the middle shows which of the two fills the frame.
    floating.framePalette.setColor(QPalette::Window, QColor(0, 120, 0));
    const QImage floatingImage = draw(Style::PE_ZenfaFloatingFrame, floating);
    EXPECT_EQ(floatingImage.pixelColor(18, 14), QColor(0, 120, 0));
    // Pixel (1, 1) lies inside frameRect and is still clear, so the frame does not fill its
    // rectangle up to the corner.
    EXPECT_EQ(floatingImage.pixelColor(1, 1), QColor(Qt::white));
}

// Every element asked with no option, a plain option, an option of another type, version 0 and
// no widget: no crash, and the elements that need an option of their own draw nothing without it.
TEST_F(ModernStylePrimitivesTest, ElementsWithoutTheirOptionDrawNothing)
{
    using S = QStyle;
    const std::vector<int> typed = {S::PE_Frame,
                                    S::PE_FrameLineEdit,
                                    S::PE_FrameTabWidget,
                                    S::PE_PanelButtonCommand,
                                    Style::PE_ZenfaItemBackground,
                                    Style::PE_ZenfaNewsItemFrame,
                                    Style::PE_ZenfaToolOutline,
                                    Style::PE_ZenfaToolHighlight,
                                    Style::PE_ZenfaPolygonArrow,
                                    Style::PE_ZenfaFloatingFrame};
    auto plain = std::make_shared<QStyleOption>();
    auto zero = std::make_shared<QStyleOption>(0);
    // QStyleOption has no virtual destructor. A shared_ptr remembers the type it was made with, so
    // the options are destroyed correctly even through the base pointers in the list below.
    auto wrong = std::make_shared<QStyleOptionSlider>();
    auto frameZero = std::make_shared<QStyleOptionFrame>();
    frameZero->version = 0;
    // With a visible line width, a frame drawn in spite of the old version would leave pixels. At
    // zero the picture might stay blank for the wrong reason.
    frameZero->lineWidth = 1;
    auto tabZero = std::make_shared<QStyleOptionTabWidgetFrame>();
    // qstyleoption_cast gives null when the version is lower than the one the target type asks
    // for, even if the type matches. Versions 1 here and 3 for the view item test that lower bound
    // with values other than zero.
    tabZero->version = 1;
    auto itemOld = std::make_shared<QStyleOptionViewItem>();
    itemOld->version = 3;
    std::vector<std::shared_ptr<QStyleOption>> options = {nullptr,   plain,   zero,   wrong,
                                                          frameZero, tabZero, itemOld};
    for (int e = 0; e <= int(S::PE_PanelMenu); ++e) {
        for (const auto& option : options) {
            // The rectangle is set again before each call and lies inside the canvas, so a blank
            // picture is never due to an empty or far-off rectangle.
            if (option)
                option->rect = QRect(2, 3, 30, 20);
            QImage image = vftest::styleCanvas(QSize(40, 30));
            QPainter painter(&image);
            style->drawPrimitive(S::PrimitiveElement(e), option.get(), &painter, nullptr);
            painter.end();
            // Without an option every element must leave the canvas blank. With one, only the
            // elements in typed must; the others may draw from the fields all options share and
            // are only asked not to crash.
            const bool mustBeBlank = !option || std::find(typed.begin(), typed.end(), e) != typed.end();
            if (mustBeBlank) {
                EXPECT_EQ(vftest::countOther(image, Qt::white), 0) << "element " << e;
            }
        }
    }
    // The program's own elements are numbered from PE_CustomBase. For these eight there is no
    // exception: none of the options in the list is one they accept, so each picture must be
    // blank.
    for (int n = 1; n <= 8; ++n) {
        for (const auto& option : options) {
            if (option)
                option->rect = QRect(2, 3, 30, 20);
            QImage image = vftest::styleCanvas(QSize(40, 30));
            QPainter painter(&image);
            style->drawPrimitive(S::PrimitiveElement(S::PE_CustomBase + n), option.get(), &painter, nullptr);
            painter.end();
            EXPECT_EQ(vftest::countOther(image, Qt::white), 0) << "custom element " << n;
        }
    }
}

// --- the "primitives" gallery ---

struct GalleryCase {
    // The name picks the style and is also part of the golden's file name and of the test's name.
    const char* style;
    double scale;
};

// Text, the radio rings and the rounded panels are antialiased; repeated runs gave identical
// pictures, and 2 per channel covers the rasteriser's rounding on another build of the same
// toolkit and font.
constexpr int galleryTolerance = 2;

class PrimitivesGalleryTest : public vftest::StyleFixture,
                              public ::testing::WithParamInterface<GalleryCase> {};

TEST_P(PrimitivesGalleryTest, MatchesTheGolden)
{
    const GalleryCase c = GetParam();
    // The arrows stay in the cache at the scale they were first made for, as
    // PolishCachesTheThreeArrowsOfTheApplicationStyle shows. Without clearing, a case at 1.5 that
    // runs after one at 1.0 could paint the smaller arrows.
    QPixmapCache::clear();
    // Any name other than "ModernGray" gives ModernStyle, so a further style in the list below
    // needs its own choice here.
    Style::ZenfaStyle* chosen =
        std::string(c.style) == "ModernGray" ? new Style::ModernGray : new Style::ModernStyle;
    ASSERT_TRUE(vftest::useGalleryStyle(chosen, c.scale));
    // The page is built only after the style is in place, with the same scale that goes into the
    // golden's name.
    const auto page = vftest::primitivesGallery(c.scale);
    EXPECT_TRUE(vftest::matchesGolden(
        vftest::grabPage(*page),
        vftest::goldenPath(QStringLiteral("styles"),
                           vftest::goldenName(QLatin1String(c.style), c.scale, QStringLiteral("primitives"))),
        galleryTolerance));
}

INSTANTIATE_TEST_SUITE_P(Styles, PrimitivesGalleryTest,
                         ::testing::Values(GalleryCase{"ModernStyle", 1.0}, GalleryCase{"ModernStyle", 1.5},
                                           GalleryCase{"ModernStyle", 2.0}, GalleryCase{"ModernGray", 1.0},
                                           GalleryCase{"ModernGray", 1.5}, GalleryCase{"ModernGray", 2.0}),
                         [](const ::testing::TestParamInfo<GalleryCase>& info) {
                             // Test names may hold only letters, digits and underscores, so the
                             // scale is written times ten: 1.5 gives "ModernStyle_15". Scales need
                             // to differ by a tenth, since 1.2 and 1.25 would both end in 12 and
                             // the names would clash.
                             return std::string(info.param.style) + "_" +
                                    std::to_string(int(info.param.scale * 10));
                         });

} // namespace

#include "ModernStylePrimitives_test.moc"
