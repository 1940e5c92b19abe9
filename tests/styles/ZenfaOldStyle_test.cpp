/*
 * Checks the old slider style by asking it for metrics and by reading back the pixels of sliders
 * drawn with it. The fixture installs a new style on the offscreen application and empties the
 * pixmap cache before each test, because the skins are cached there under names shared by the
 * whole process. Sliders are drawn either by grabbing the widget, which goes through the installed
 * style, or by handing an option to a chosen style over a transparent image. Expected positions
 * come from the style's own groove and handle rectangles, and expected values for whatever it
 * passes on come from its base style.
 */
#include "styles/ZenfaOldStyle.h"

#include "styles/BaseStyle.h"
#include "support/QtApplication.h"
#include "support/QtPrint.h"

#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QPointer>
#include <QSlider>
#include <QStyleOptionSlider>
#include <QTest>
#include <QVariant>

#include <gtest/gtest.h>

#include <cstdlib>

namespace Style = Zenfa::Style;

namespace {

// The skins the style ships, as the resource script draws them.
constexpr int handleWidth = 11;
constexpr int handleHeight = 18;
constexpr int bandHeight = 6;

// A subclass is needed because QSlider::initStyleOption is protected. The option it hands out is a
// snapshot, so it has to be fetched again after the slider's value or size changes.
class Slider : public QSlider {
public:
    using QSlider::QSlider;
    QStyleOptionSlider option() const
    {
        // As the slider paints itself.
        QStyleOptionSlider o;
        initStyleOption(&o);
        // initStyleOption does not choose what is to be painted; QSlider does that in its paint
        // event. Without these flags a direct drawComplexControl call would have no parts to draw.
        o.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
        if (tickPosition() != NoTicks)
            o.subControls |= QStyle::SC_SliderTickmarks;
        return o;
    }
};

// Blue must exceed red by more than 60 in a fully opaque pixel: with red at 100, a blue of 161
// passes and 160 does not. Green is not looked at.
bool isBlue(QRgb p)
{
    return qAlpha(p) == 255 && qBlue(p) > qRed(p) + 60;
}

// The three channels must be equal and lie between 110 and 205, so white, black and transparent
// pixels all fail.
bool isSkinGrey(QRgb p)
{
    return qAlpha(p) == 255 && qRed(p) == qGreen(p) && qGreen(p) == qBlue(p) && qRed(p) >= 110 &&
           qRed(p) <= 205;
}

class OldStyleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        // A skin left by an earlier test would otherwise be found again. One test puts a magenta
        // pixmap under the handle's name, and another expects that no skin can be loaded.
        QPixmapCache::clear();
        style = new Style::ZenfaOldStyle;
        // The application takes ownership and deletes the style installed before it, so a new
        // style for each test does not leak.
        QApplication::setStyle(style);
    }

    // The slider control drawn by the style alone into a transparent image.
    QImage draw(const QStyleOptionSlider& option, const QStyle* by, const QWidget* widget) const
    {
        // A margin beyond the option's rectangle shows anything drawn outside it.
        QImage image(option.rect.right() + 9, option.rect.bottom() + 9, QImage::Format_ARGB32_Premultiplied);
        // A new QImage has undefined contents, so it must be cleared before alpha 0 can mean
        // untouched. The added 9 leaves 8 spare columns and rows: a rectangle whose right edge is
        // 199 gets an image 208 pixels wide.
        image.fill(Qt::transparent);
        QPainter painter(&image);
        by->drawComplexControl(QStyle::CC_Slider, &option, &painter, widget);
        return image;
    }

    // A QPointer, because the application owns the style; it turns null once the style is deleted.
    QPointer<Style::ZenfaOldStyle> style;
};

} // namespace

TEST_F(OldStyleTest, IsAProxyOverThePlatformStyleWithItsOwnSliderMetrics)
{
    EXPECT_EQ(style->objectName(), QStringLiteral("ZenfaOldStyle"));
    EXPECT_EQ(style->property("ResourcePath").toString(), QStringLiteral(":/OldStyle/"));
    EXPECT_EQ(style->resourcePath(), QStringLiteral(":/OldStyle/"));
    // The style is not derived from BaseStyle, so code that casts to that class gets null and must
    // cope with it.
    EXPECT_EQ(qobject_cast<Style::BaseStyle*>(style.data()), nullptr);
    const QStyle* base = style->baseStyle();
    ASSERT_NE(base, nullptr);
    // The progress-bar pieces other widgets load from the folder by name.
    for (const char* name :
         {"progress_bar_bar", "progress_bar_left", "progress_bar_right", "progress_bar_no_bar"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(QPixmap(style->resourcePath() + QStringLiteral("skin/") + QLatin1String(name) +
                             QStringLiteral(".png"))
                         .isNull());
    }

    Slider slider(Qt::Horizontal);
    slider.resize(200, 30);
    const QStyleOptionSlider o = slider.option();
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderThickness, &o, &slider), handleHeight);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderLength), handleWidth);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderControlThickness), bandHeight);
    // The space available is the slider's length less the handle: 200 - 11 = 189 pixels of travel.
    // Without an option there is no length to start from, and the answer is 0.
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &o, &slider), 200 - handleWidth);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderSpaceAvailable), 0);
    // The tick mark offset is the base style's only when an option is given; without one it is 0.
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderTickmarkOffset, &o, &slider),
              base->pixelMetric(QStyle::PM_SliderTickmarkOffset, &o, &slider));
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderTickmarkOffset), 0);
    EXPECT_EQ(style->styleHint(QStyle::SH_Slider_AbsoluteSetButtons), int(Qt::LeftButton));

    // Everything else is the platform style's.
    for (QStyle::PixelMetric m : {QStyle::PM_ButtonMargin, QStyle::PM_DefaultFrameWidth,
                                  QStyle::PM_ScrollBarExtent, QStyle::PM_SmallIconSize}) {
        SCOPED_TRACE(int(m));
        EXPECT_EQ(style->pixelMetric(m), base->pixelMetric(m));
    }
    for (QStyle::StyleHint h :
         {QStyle::SH_Slider_PageSetButtons, QStyle::SH_ComboBox_Popup, QStyle::SH_DialogButtonLayout}) {
        SCOPED_TRACE(int(h));
        EXPECT_EQ(style->styleHint(h), base->styleHint(h));
    }
    for (QStyle::SubControl sc : {QStyle::SC_SliderGroove, QStyle::SC_SliderHandle}) {
        SCOPED_TRACE(int(sc));
        EXPECT_EQ(style->subControlRect(QStyle::CC_Slider, &o, sc, &slider),
                  base->subControlRect(QStyle::CC_Slider, &o, sc, &slider));
    }
    // The handle's centre is used so that the hit test lands on a real part of the slider rather
    // than on empty space.
    const QPoint inHandle =
        style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, &slider).center();
    EXPECT_EQ(style->hitTestComplexControl(QStyle::CC_Slider, &o, inHandle, &slider),
              base->hitTestComplexControl(QStyle::CC_Slider, &o, inHandle, &slider));
    // Other contents pass through; a slider size without a slider option stays as it is.
    QStyleOptionButton button;
    button.rect = QRect(0, 0, 80, 20);
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_PushButton, &button, QSize(40, 10)),
              base->sizeFromContents(QStyle::CT_PushButton, &button, QSize(40, 10)));
    QStyleOption plain;
    EXPECT_EQ(style->sizeFromContents(QStyle::CT_Slider, &plain, QSize(40, 10)), QSize(40, 10));
}

TEST_F(OldStyleTest, MissingSkinsGiveMetricsOfZeroAndDrawNothing)
{
    // The folder is switched while the cache is still empty. Skins are cached under names without
    // their folder, so one loaded earlier would still be found and hide the missing files.
    style->setProperty("ResourcePath", QStringLiteral("/nonexistent/old-style/"));
    Slider slider(Qt::Horizontal);
    slider.resize(120, 30);
    const QStyleOptionSlider o = slider.option();
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderThickness, &o, &slider), 0);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderLength, &o, &slider), 0);
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderControlThickness, &o, &slider), 0);
    // With a handle length of 0 the whole 120 pixels count as available.
    EXPECT_EQ(style->pixelMetric(QStyle::PM_SliderSpaceAvailable, &o, &slider), 120);

    QPixmap pixmap;
    EXPECT_FALSE(style->loadPixmap("skin/slider_brush.png", &pixmap));
    EXPECT_FALSE(QPixmapCache::find(QStringLiteral("skin/slider_brush.png"), &pixmap))
        << "a failure caches nothing";
    // A null name is refused like a missing file.
    EXPECT_FALSE(style->loadPixmap(nullptr, &pixmap));

    QStyleOptionSlider noTicks = o;
    noTicks.tickPosition = QSlider::NoTicks;
    const QImage image = draw(noTicks, style, &slider);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            ASSERT_EQ(qAlpha(image.pixel(x, y)), 0) << x << "," << y;
}

TEST_F(OldStyleTest, HandleAtTheGroovesLeftEdgeDrawsNoBlueBandAndGreyFromTheHandle)
{
    Slider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setValue(0);
    slider.resize(200, slider.sizeHint().height());
    const QStyleOptionSlider o = slider.option();
    const QRect g = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove, &slider);
    const QRect h = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, &slider);
    // The rest of the test relies on this: at the minimum there is no groove left of the handle
    // for a blue band to fill.
    ASSERT_EQ(h.left(), g.left());

    const QImage image = slider.grab().toImage();
    // The middle row of the groove crosses the band. The same row serves for the second image too,
    // since only the value changes between the two.
    const int y = g.top() + g.height() / 2;
    // The scan starts just right of the handle and leaves out the last two columns of the groove.
    for (int x = h.right() + 1; x < g.right() - 1; ++x) {
        SCOPED_TRACE(x);
        EXPECT_FALSE(isBlue(image.pixel(x, y)));
        EXPECT_TRUE(isSkinGrey(image.pixel(x, y)))
            << qPrintable(QColor::fromRgba(image.pixel(x, y)).name(QColor::HexArgb));
    }

    // Further along, the blue band fills the groove left of the handle.
    slider.setValue(60);
    // The first option still describes value 0, so a new one is needed to find where the handle is
    // now.
    const QStyleOptionSlider o60 = slider.option();
    const QRect h60 = style->subControlRect(QStyle::CC_Slider, &o60, QStyle::SC_SliderHandle, &slider);
    const QImage moved = slider.grab().toImage();
    for (int x = g.left() + 2; x < h60.left(); ++x) {
        SCOPED_TRACE(x);
        EXPECT_TRUE(isBlue(moved.pixel(x, y)));
    }
    EXPECT_TRUE(isSkinGrey(moved.pixel(h60.right() + 2, y)));
}

TEST_F(OldStyleTest, GreyBandReachesTheGroovesRightEndWhereverTheGrooveStarts)
{
    // A slider drawn 40 pixels into the painter: the band right of the handle must still end at the
    // groove's right edge, not 40 pixels short of it.
    Slider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    slider.setValue(30);
    slider.resize(200, slider.sizeHint().height());
    QStyleOptionSlider o = slider.option();
    // Only the option is moved. The slider itself stays at 200 pixels, so a style that measured
    // the widget instead of the option would draw in the wrong place.
    o.rect.translate(40, 0);
    o.tickPosition = QSlider::NoTicks;
    const QRect g = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderGroove, &slider);
    const QRect h = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, &slider);
    ASSERT_EQ(g.left(), 40);
    const QImage image = draw(o, style, &slider);
    const int y = g.top() + g.height() / 2;
    for (int x = h.right() + 1; x < g.right() - 1; ++x) {
        SCOPED_TRACE(x);
        ASSERT_TRUE(isSkinGrey(image.pixel(x, y)))
            << qPrintable(QColor::fromRgba(image.pixel(x, y)).name(QColor::HexArgb));
    }
    // The image is wider than the option's rectangle, so this column exists and would show a band
    // that ran too far.
    EXPECT_EQ(qAlpha(image.pixel(g.right() + 1, y)), 0) << "nothing beyond the groove";
}

TEST_F(OldStyleTest, VerticalSliderWithTicksOnBothSidesDrawsOnlyItsTicks)
{
    Slider slider(Qt::Vertical);
    slider.setRange(0, 10);
    slider.setTickPosition(QSlider::TicksBothSides);
    slider.setTickInterval(1);
    const QStyleOptionSlider hinted = slider.option();
    const int thickness = style->pixelMetric(QStyle::PM_SliderThickness, &hinted, &slider);
    const int offset = style->pixelMetric(QStyle::PM_SliderTickmarkOffset, &hinted, &slider);
    // The ticks take one offset on each side of the handle, hence twice the offset on top of the
    // thickness.
    EXPECT_EQ(slider.sizeHint().width(), thickness + 2 * offset);

    slider.resize(slider.sizeHint().width(), 150);
    // Fetched again after the resize, because the earlier option still carries the old rectangle.
    const QStyleOptionSlider o = slider.option();
    QStyleOptionSlider ticksOnly = o;
    ticksOnly.subControls = QStyle::SC_SliderTickmarks;
    const QImage drawn = draw(o, style, &slider);
    // The reference is drawn by the base style with the tick marks as its only part. Equal images
    // therefore mean that the old style adds neither groove nor handle to a vertical slider.
    const QImage ticks = draw(ticksOnly, style->baseStyle(), &slider);
    EXPECT_TRUE(drawn == ticks);
    // Two blank images would also be equal, so at least one tick pixel has to be found.
    bool anyTick = false;
    for (int y = 0; y < ticks.height() && !anyTick; ++y)
        for (int x = 0; x < ticks.width() && !anyTick; ++x)
            anyTick = qAlpha(ticks.pixel(x, y)) != 0;
    EXPECT_TRUE(anyTick);
}

TEST_F(OldStyleTest, SecondSliderTakesItsSkinsFromTheCacheUnderTheirBareNames)
{
    Slider first(Qt::Horizontal);
    first.resize(150, first.sizeHint().height());
    // The returned picture is not needed; grabbing makes the slider paint, and painting loads the
    // skins into the cache.
    first.grab();
    QPixmap cached;
    for (const char* name :
         {"skin/slider_brush.png", "skin/slider_blue_brush.png", "skin/slider_grey_brush.png",
          "skin/slider_left_brush.png", "skin/slider_right_brush.png"}) {
        SCOPED_TRACE(name);
        EXPECT_TRUE(QPixmapCache::find(QLatin1String(name), &cached));
    }

    // Whatever the cache holds under the bare name is what the next slider shows.
    QPixmap magenta(handleWidth, handleHeight);
    // The replacement has the size of the real handle, so the slider's geometry stays the same and
    // only the colour tells the two apart.
    magenta.fill(Qt::magenta);
    QPixmapCache::insert(QStringLiteral("skin/slider_brush.png"), magenta);
    Slider second(Qt::Horizontal);
    second.resize(150, second.sizeHint().height());
    const QStyleOptionSlider o = second.option();
    const QRect h = style->subControlRect(QStyle::CC_Slider, &o, QStyle::SC_SliderHandle, &second);
    EXPECT_EQ(second.grab().toImage().pixelColor(h.center()), QColor(Qt::magenta));
}

TEST_F(OldStyleTest, LeftClickOnTheGrooveMovesTheHandleThere)
{
    Slider slider(Qt::Horizontal);
    slider.setRange(0, 100);
    // One page step from 0 would stop at 10, far below the value of more than 50 asked for after
    // the click.
    slider.setPageStep(10);
    slider.resize(200, slider.sizeHint().height());
    slider.show();
    const QStyleOptionSlider before = slider.option();
    const QRect g = style->subControlRect(QStyle::CC_Slider, &before, QStyle::SC_SliderGroove, &slider);
    // A handle 11 pixels wide centred on 150 starts at 145. Over 189 pixels of travel and a range
    // of 100 that is a value of about 77.
    const QPoint click(150, g.center().y());
    QTest::mouseClick(&slider, Qt::LeftButton, Qt::NoModifier, click);
    // Not one page step: the handle's centre is where the click was.
    EXPECT_GT(slider.value(), 50);
    const QStyleOptionSlider after = slider.option();
    const QRect h = style->subControlRect(QStyle::CC_Slider, &after, QStyle::SC_SliderHandle, &slider);
    // One pixel of tolerance is needed because a hundred steps share 189 pixels: the handle can
    // stop only about every 1.9 pixels, not at each click position.
    EXPECT_LE(std::abs(h.center().x() - click.x()), 1) << h.left() << " to " << h.right();
}
