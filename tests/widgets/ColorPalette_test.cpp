// The colour palette: spectrum and grey images pixel by pixel against the formulas, picking in
// both modes (cell edges, the modern gap), drags, the grid and its sizes, the frame forms, the
// disabled look, and the screen conversion.

#include "pixels/ColorExchange.h"
#include "styles/StyleRegistry.h"
#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "support/ScreenProfile.h"
#include "widgets/ColorPalette.h"
#include "widgets/ColorSet.h"

#include <QApplication>
#include <QPainter>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

#include <vector>

namespace {

using Zenfa::DataStorage::ColorExchange;
using Zenfa::GUI::ColorFrameStyle;
using Zenfa::GUI::ColorPalette;
using Zenfa::GUI::ColorSet;

// The formula, written out: hue x / (w - 1), lightness from 1 at the top to 0 at the bottom,
// pulled in by the margin, saturation 1.
QColor formula(int x, int y, int w, int h, double margin)
{
    // The guard avoids dividing by zero for a one-pixel-wide image. Otherwise the last column
    // reaches hue 1 exactly: x 99 of w 100 gives 99 / 99.
    const double hue = w > 1 ? double(x) / (w - 1) : 0.0;
    // A single row takes lightness 1, as if it were the top row.
    double l = h > 1 ? 1.0 - double(y) / (h - 1) : 1.0;
    // With margin 0.1 the range 1 to 0 becomes 0.9 to 0.1. A one-row image with margin 0.25 gets
    // 0.75.
    if (margin > 0)
        l = (1 - 2 * margin) * l + margin;
    return QColor::fromHslF(hue, 1.0, l, 1.0);
}

// Builds slots with predictable colours. The hue steps by 37 modulo 360, so slot 10 has hue 10,
// and hues repeat only after 360 slots. The value grows by 5 per slot and must stay within 255,
// which holds up to index 31. Both color and drawed get the same colour, so a test can check picks
// against one and painted pixels against the other.
std::vector<ColorSet::CustomColor> customSlots(int count)
{
    std::vector<ColorSet::CustomColor> list;
    list.resize(size_t(count));
    for (int i = 0; i < count; ++i) {
        const QColor c = QColor::fromHsv((i * 37) % 360, 200, 100 + i * 5);
        list[size_t(i)].color = ColorExchange(c);
        list[size_t(i)].drawed = c.rgba();
    }
    return list;
}

// Fixture for the palette tests. Widget coordinates in them are image coordinates plus the frame's
// margin, which is 2 pixels each way with the default frame.
class ColorPaletteTest : public ::testing::Test {
protected:
    // As a member it is constructed before SetUp runs, so the style below is set on a live
    // application.
    vftest::WidgetApplication app;

    // The style is set again for every test, so the ModernStyle chosen by one test does not carry
    // over into the next.
    void SetUp() override { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

    // Shows and paints the palette so that its images exist.
    static void paint(ColorPalette& palette)
    {
        // A failed ASSERT returns from this helper only, and the calling test carries on.
        // repaint() paints at once rather than queueing an event, so the images can be read
        // directly after the call.
        ASSERT_TRUE(vftest::showActive(&palette));
        palette.repaint();
    }
};

TEST_F(ColorPaletteTest, SpectrumAndGreyImagesFollowTheFormulas)
{
    struct Case {
        QSize widget;
        float margin;
    };
    // Default frame: 1 pixel and the inner gap, so the image is 4 pixels smaller each way.
    const std::vector<Case> cases = {
        {{64, 40}, 0.0f}, {{64, 40}, 0.1f}, {{5, 30}, 0.0f}, {{50, 5}, 0.0f}, {{5, 5}, 0.25f}};
    // The small sizes reach the guards in formula(): 5 x 30 gives an image 1 pixel wide, 50 x 5
    // one that is 1 pixel high, and 5 x 5 a single pixel.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.widget.width() << "x" << c.widget.height() << " margin " << c.margin);
        ColorPalette palette;
        palette.setLightnessMargin(c.margin);
        // The spectrum asks for a cell's height; an owner may allow less.
        palette.setMinimumHeight(0);
        // This must follow the lowered minimum, because QWidget bounds a resize by the minimum
        // size in force at that moment.
        palette.resize(c.widget);
        paint(palette);
        const QImage& image = palette.colorPixels();
        const QImage& grey = palette.greyPixels();
        const int w = c.widget.width() - 4, h = c.widget.height() - 4;
        // Fatal checks, because the loops below read pixels up to w and h and would run outside a
        // smaller image.
        ASSERT_EQ(image.size(), QSize(w, h));
        ASSERT_EQ(grey.size(), QSize(w, h));
        // Mismatches are counted and checked once, so a wrong image gives one failure instead of
        // one per pixel.
        int mismatches = 0;
        for (int y = 0; y < h; ++y) {
            for (int x = 0; x < w; ++x) {
                const QRgb expected = formula(x, y, w, h, c.margin).rgba();
                const QRgb got = image.pixel(x, y);
                // Integer weights that add up to 32, the same as in qGray, with the fraction cut
                // off. Pure red gives 11 * 255 / 32 = 87. The grey pixel must also be fully
                // opaque.
                const int g = (11 * qRed(expected) + 16 * qGreen(expected) + 5 * qBlue(expected)) / 32;
                if (got != expected || grey.pixel(x, y) != qRgba(g, g, g, 255))
                    ++mismatches;
            }
        }
        EXPECT_EQ(mismatches, 0);
    }
}

TEST_F(ColorPaletteTest, TheSpectrumImageIsTheToolkitsColourAtEveryPixel)
{
    for (float margin : {0.0f, 0.1f, 0.37f}) {
        // renderSpectrum is static and needs no palette, so the size here is the image size itself
        // with no frame to subtract.
        const QImage image = ColorPalette::renderSpectrum(1000, 600, margin, nullptr);
        ASSERT_EQ(image.size(), QSize(1000, 600));
        int mismatches = 0;
        for (int y = 0; y < 600; ++y)
            for (int x = 0; x < 1000; ++x)
                if (image.pixel(x, y) != formula(x, y, 1000, 600, margin).rgba())
                    ++mismatches;
        EXPECT_EQ(mismatches, 0) << margin;
    }
    // A zero or negative side yields a null image.
    EXPECT_TRUE(ColorPalette::renderSpectrum(0, 10, 0, nullptr).isNull());
    EXPECT_TRUE(ColorPalette::renderSpectrum(10, -1, 0, nullptr).isNull());
}

TEST_F(ColorPaletteTest, NamedSpectrumPoints)
{
    ColorPalette palette;
    palette.resize(104, 54); // a 100 x 50 image
    paint(palette);
    const QImage& image = palette.colorPixels();
    EXPECT_EQ(image.pixel(0, 0), 0xFFFFFFFFu);   // top: white
    EXPECT_EQ(image.pixel(99, 49), 0xFF000000u); // bottom: black
    // Row 24 of 50 has lightness 1 - 24 / 49, about 0.51. The hue checks use this row because
    // white and black have no hue, and Qt reports -1 for them.
    EXPECT_EQ(image.pixel(0, 24), formula(0, 24, 100, 50, 0).rgba());
    EXPECT_EQ(QColor(image.pixel(0, 24)).hslHue(), 0);
    EXPECT_EQ(QColor(image.pixel(99, 24)).hslHue(), 0); // hue 1 wraps to red

    // A changed margin has to reach the image at the next repaint, without a resize.
    palette.setLightnessMargin(0.1f);
    palette.repaint();
    // The tolerance of 0.003 stays below one step of an 8-bit channel, about 0.0039.
    EXPECT_NEAR(QColor(palette.colorPixels().pixel(10, 0)).lightnessF(), 0.9, 0.003);
    EXPECT_NEAR(QColor(palette.colorPixels().pixel(10, 49)).lightnessF(), 0.1, 0.003);
}

TEST_F(ColorPaletteTest, SpectrumPicksPressesDragsAndReleases)
{
    ColorPalette palette;
    palette.resize(104, 54);
    paint(palette);
    // The spies are attached after painting and before any input, so they record only what the
    // mouse events below cause.
    QSignalSpy selected(&palette, &ColorPalette::colorSelected);
    QSignalSpy finished(&palette, &ColorPalette::colorFinished);
    QSignalSpy hover(&palette, &ColorPalette::colorHoverEnter);

    // A release without a pick reports the initial black.
    QTest::mouseRelease(&palette, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    // Fatal, since the next line indexes the first report.
    ASSERT_EQ(finished.count(), 1);
    EXPECT_TRUE(finished[0][0].value<ColorExchange>() == ColorExchange(ColorExchange::KindRGB));

    // Widget points are 2 more than image points in each direction, so (12, 22) picks image pixel
    // (10, 20).
    vftest::pointerPress(&palette, QPoint(12, 22));
    vftest::pointerMove(&palette, QPoint(40, 30));
    vftest::pointerMove(&palette, QPoint(1, 30)); // in the frame: nothing
    vftest::pointerMove(&palette, QPoint(60, 10));
    vftest::pointerRelease(&palette, QPoint(60, 10));
    // The press and the two moves inside the image each report a pick. The move to x 1 falls in
    // the 2-pixel margin and adds none.
    ASSERT_EQ(selected.count(), 3);
    const QPoint picks[] = {{10, 20}, {38, 28}, {58, 8}};
    for (int i = 0; i < 3; ++i) {
        const QPoint p = picks[i];
        EXPECT_TRUE(selected[i][0].value<ColorExchange>() == ColorExchange(formula(p.x(), p.y(), 100, 50, 0)))
            << i;
    }
    // The count includes the release made before the first pick. The second report repeats the
    // last picked colour.
    ASSERT_EQ(finished.count(), 2);
    EXPECT_TRUE(finished[1][0].value<ColorExchange>() == selected[2][0].value<ColorExchange>());
    // Only a lower bound is checked, so further hover reports do not fail the test.
    EXPECT_GE(hover.count(), 3);

    // Disabled: the grey image is painted and nothing is reported.
    palette.setEnabled(false);
    // Cleared so that the zero counts below speak of the disabled state alone.
    selected.clear();
    finished.clear();
    QTest::mouseClick(&palette, Qt::LeftButton, Qt::NoModifier, QPoint(30, 30));
    EXPECT_EQ(selected.count(), 0);
    EXPECT_EQ(finished.count(), 0);
    const QImage shown = palette.grab().toImage();
    // colorPixels() still holds the coloured image while the widget is disabled, so the expected
    // grey can be worked out from it. Image pixel (28, 28) appears at widget point (30, 30).
    const QRgb colour = palette.colorPixels().pixel(28, 28);
    const int g = qGray(colour);
    EXPECT_EQ(shown.pixel(30, 30), qRgb(g, g, g));
}

TEST_F(ColorPaletteTest, SwatchGridPicksCellsTheirEdgesAndNothingElse)
{
    // SetColors takes a pointer to this list. The list is declared before the palette and is
    // therefore destroyed after it.
    auto list = customSlots(25);
    ColorPalette palette;
    // The owner sizes the palette before giving it the list: the columns follow that width.
    palette.resize(12 * 7 + 4, 10); // room for 7 columns of pitch 12 inside the margins
    // A grid size of (0, 0) leaves the columns to the width: (88 - 4) / 12 = 7. The 25 slots then
    // need 4 rows, and the palette changes its own height from 10 to 52.
    palette.SetColors(&list, QSize(0, 0));
    paint(palette);
    // A cell of 11 pixels plus one edge line makes the pitch of 12.
    EXPECT_EQ(palette.cellSize(), 11);
    EXPECT_EQ(palette.columnCount(), 7);
    EXPECT_EQ(palette.rowCount(), 4);
    EXPECT_EQ(palette.size(), QSize(12 * 7 + 4, 12 * 4 + 4));

    QSignalSpy selected(&palette, &ColorPalette::colorSelected);
    struct Case {
        QPoint image; // point in the image
        int slot;     // -1: none
    };
    // The slot is row * 7 + column, with both taken by dividing by the pitch. Point (47, 47) is
    // row 3, column 3, so slot 24, the last one. Point (48, 36) is row 3, column 4, which would be
    // slot 25 and does not exist.
    const std::vector<Case> cases = {
        {{0, 0}, 0},  {{10, 10}, 0}, {{11, 5}, 0}, {{5, 11}, 0}, // the right and bottom edge lines
        {{12, 0}, 1}, {{83, 0}, 6},  {{0, 12}, 7}, {{47, 47}, 24}, {{48, 36}, -1}, // past the last slot
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.image.x() << "," << c.image.y());
        selected.clear();
        // The offset of 2 turns the image point into a widget point.
        QTest::mouseClick(&palette, Qt::LeftButton, Qt::NoModifier, c.image + QPoint(2, 2));
        if (c.slot < 0) {
            EXPECT_EQ(selected.count(), 0);
        } else {
            ASSERT_EQ(selected.count(), 1);
            EXPECT_TRUE(selected[0][0].value<ColorExchange>() == list[size_t(c.slot)].color);
        }
    }
    // Cells as painted: the slot's colour, edge lines black, empty slots black.
    const QImage& image = palette.colorPixels();
    // QColor built from a QRgb ignores its alpha, so the expected pixel is opaque.
    EXPECT_EQ(image.pixel(3, 3), QColor(list[0].drawed).rgb());
    EXPECT_EQ(image.pixel(11, 3), 0xFF000000u);
    EXPECT_EQ(image.pixel(3, 11), 0xFF000000u);
    // Pixel (15, 15) lies in row 1, column 1, which is slot 1 * 7 + 1 = 8.
    EXPECT_EQ(image.pixel(15, 15), QColor(list[8].drawed).rgb());
    // Column 5 of row 3 would be slot 26, so the image stays transparent there.
    EXPECT_EQ(qAlpha(image.pixel(60, 40)), 0); // beyond the last slot
}

TEST_F(ColorPaletteTest, ModernGridHasAGapAfterTheFirstColumn)
{
    QApplication::setStyle(Zenfa::Style::createStyle(QStringLiteral("ModernStyle")));
    // Fatal, because the sizes and click points below hold only for the modern layout.
    ASSERT_TRUE(Zenfa::Style::isModernStyle());
    auto list = customSlots(10);
    ColorPalette palette;
    ColorFrameStyle none;
    // Without a frame there is no margin, so widget points and image points are the same.
    none.frameWidth = 0;
    palette.SetFrameStyle(none);
    palette.SetColors(&list, QSize(5, 2));
    // The width is five pitches of 12, the gap of 8 and one closing line: 60 + 8 + 1 = 69. The
    // height has no gap: 24 + 1 = 25.
    EXPECT_EQ(palette.size(), QSize(12 * 5 + 9, 12 * 2 + 1));
    paint(palette);
    QSignalSpy selected(&palette, &ColorPalette::colorSelected);
    struct Case {
        int x, y;
        int slot;
    };
    // (Qt Test reads the point (0, 0) as the widget's centre.)
    const std::vector<Case> cases = {{0, 1, 0},  {11, 0, 0}, {12, 5, -1}, {19, 5, -1},  {20, 5, 1},
                                     {31, 5, 1}, {32, 5, 2}, {67, 13, 9}, {68, 13, -1}, {5, 24, -1}};
    // The first column covers x 0 to 11, the gap 12 to 19, the second column 20 to 31, and the
    // fifth ends at 67. Point (67, 13) is therefore row 1, column 4, slot 9, while x 68 and y 24
    // lie on the closing lines and pick nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        selected.clear();
        QTest::mouseClick(&palette, Qt::LeftButton, Qt::NoModifier, QPoint(c.x, c.y));
        if (c.slot < 0) {
            EXPECT_EQ(selected.count(), 0);
        } else {
            ASSERT_EQ(selected.count(), 1);
            const ColorExchange got = selected[0][0].value<ColorExchange>();
            EXPECT_TRUE(got == list[size_t(c.slot)].color)
                << got.toQColor().name().toStdString() << " "
                << list[size_t(c.slot)].color.toQColor().name().toStdString();
        }
    }
    // A drag over the swatches picks only at the press.
    selected.clear();
    vftest::pointerPress(&palette, QPoint(3, 3));
    // x 25 belongs to slot 1, so a pick that followed the drag would show up as a second signal.
    vftest::pointerMove(&palette, QPoint(25, 3));
    vftest::pointerRelease(&palette, QPoint(25, 3));
    EXPECT_EQ(selected.count(), 1);
}

TEST_F(ColorPaletteTest, AFixedGridKeepsItsSizeAndANarrowOneStillHasAColumn)
{
    auto list = customSlots(6);
    ColorPalette fixed;
    fixed.SetColors(&list, QSize(3, 2));
    const QSize size = fixed.size();
    EXPECT_EQ(size, QSize(12 * 3 + 4, 12 * 2 + 4));
    // With a fixed grid a later resize has no effect on the size.
    fixed.resize(300, 300);
    EXPECT_EQ(fixed.size(), size);

    ColorPalette narrow;
    // Three pixels hold no full pitch. The column count still comes out as 1, so the six slots
    // stack in six rows.
    narrow.resize(3, 3);
    narrow.SetColors(&list, QSize(0, 0));
    EXPECT_EQ(narrow.columnCount(), 1);
    EXPECT_EQ(narrow.rowCount(), 6);
}

TEST_F(ColorPaletteTest, SquareAndRoundedFramesAroundTheImage)
{
    auto list = customSlots(4);
    struct Case {
        const char* what;
        ColorFrameStyle frame;
        QPoint imageOrigin;
    };
    // The image starts after the frame and the gap: 1 + 1 = 2 for the square form, and 3 + 0 = 3
    // for the wide one without a gap.
    ColorFrameStyle square;
    square.frameColor = QColor(200, 0, 0);
    ColorFrameStyle wide = square;
    wide.frameWidth = 3;
    wide.innerGap = false;
    const std::vector<Case> cases = {{"square with gap", square, {2, 2}}, {"wide without gap", wide, {3, 3}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ColorPalette palette;
        palette.SetFrameStyle(c.frame);
        palette.SetColors(&list, QSize(2, 2));
        paint(palette);
        // Filled with white first, so that pixels the palette leaves alone can be told from
        // painted ones.
        QImage shown(palette.size(), QImage::Format_ARGB32);
        shown.fill(Qt::white);
        palette.render(&shown);
        // 0xFFC80000 is the frame colour (200, 0, 0). Two opposite corners are checked, so a frame
        // that is misplaced or too small fails.
        EXPECT_EQ(shown.pixel(0, 0), 0xFFC80000u);
        EXPECT_EQ(shown.pixel(palette.width() - 1, palette.height() - 1), 0xFFC80000u);
        EXPECT_EQ(shown.pixel(c.imageOrigin + QPoint(3, 3)), QColor(list[0].drawed).rgb());
        if (c.frame.innerGap) {
            // The gap shows the palette's window colour, not the frame colour.
            EXPECT_EQ(shown.pixel(1, 1), palette.palette().color(QPalette::Window).rgb());
        }
    }
    // A negative radius with a frame draws nothing at all.
    ColorFrameStyle negative = square;
    negative.cornerRadius = -2;
    ColorPalette palette;
    palette.SetFrameStyle(negative);
    palette.SetColors(&list, QSize(2, 2));
    paint(palette);
    QImage shown(palette.size(), QImage::Format_ARGB32);
    shown.fill(Qt::white);
    // Empty render flags leave out the window background that render() draws by default, so only
    // the palette's own painting could change the white image.
    palette.render(&shown, QPoint(), QRegion(), QWidget::RenderFlags());
    for (int y = 0; y < shown.height(); ++y)
        for (int x = 0; x < shown.width(); ++x)
            ASSERT_EQ(shown.pixel(x, y), 0xFFFFFFFFu) << x << "," << y;
}

TEST_F(ColorPaletteTest, ShowsTheScreenConversion)
{
    // Created before the palette, so the profile is in force when the images are first made.
    vftest::ScopedScreenProfile screen;
    ColorPalette palette;
    palette.resize(24, 14);
    paint(palette);
    // The 24 x 14 widget holds a 20 x 10 image.
    const QImage& image = palette.colorPixels();
    int mismatches = 0;
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 20; ++x)
            if (image.pixel(x, y) != screen.engineScreenColor(formula(x, y, 20, 10, 0)).rgba())
                ++mismatches;
    EXPECT_EQ(mismatches, 0);
    // Shows that the profile really changes this colour. With a conversion that changed nothing,
    // the comparison above would pass without proving anything.
    EXPECT_NE(image.pixel(10, 5), formula(10, 5, 20, 10, 0).rgba());
    // Picks stay in the unconverted colour.
    QSignalSpy selected(&palette, &ColorPalette::colorSelected);
    // Widget point (12, 7) is image pixel (10, 5), the pixel just shown to differ on screen.
    QTest::mouseClick(&palette, Qt::LeftButton, Qt::NoModifier, QPoint(12, 7));
    ASSERT_EQ(selected.count(), 1);
    EXPECT_TRUE(selected[0][0].value<ColorExchange>() == ColorExchange(formula(10, 5, 20, 10, 0)));
}

} // namespace
