// The hue and saturation wheel: its picture at named points, the pointer's hue and saturation,
// and one announcement per drag.

#include "support/PointerScript.h"
#include "widgets/HueSaturationWidget.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Zenfa::GUI::HueSaturationWidget;

// Checks the colour wheel both as a rendered image and as a widget that turns pointer positions
// into hue and saturation. Hue is the angle as a share of a turn, starting at the right and
// growing clockwise. Saturation is 0 within a tenth of the radius and rises to 1 at the rim. The
// fixture holds the application object the widgets need, and each test makes its own wheel.
class HueSaturationTest : public ::testing::Test {
protected:
    vftest::WidgetApplication app;
};

TEST_F(HueSaturationTest, WheelPixelsAtNamedPoints)
{
    // Diameter 100: the radius is 50 and pixel (x, y) lies at (x - 50, y - 50) from the centre,
    // so the left and top rims are on the circle and the right and bottom ones a pixel inside.
    const QImage wheel = HueSaturationWidget::renderWheel(100);
    ASSERT_EQ(wheel.size(), QSize(100, 100));
    struct Case {
        const char* what;
        int x, y;
        QRgb expected;
    };
    // Example: (99, 50) is 49 / 50 = 0.98 of the radius out, so its saturation is (0.98 - 0.1) /
    // 0.9 = 0.978 and red is 127.5 + 0.978 x 127.5, or FC. The point (99, 60) is 50.01 from the
    // centre and so just outside.
    const Case cases[] = {
        {"grey centre", 50, 50, 0xFF808080},
        {"still grey at a tenth of the radius", 55, 50, 0xFF808080},
        {"just past the grey tenth", 56, 50, 0xFF827D7D},
        {"corner outside the circle", 0, 0, 0x00000000},
        {"just outside the rim", 99, 60, 0x00000000},
        {"rim at nine o'clock: cyan", 0, 50, 0xFF00FFFF},
        {"rim at twelve o'clock: violet", 50, 0, 0xFF8000FF},
        {"inside the rim at three o'clock: red", 99, 50, 0xFFFC0303},
        {"inside the rim at six o'clock: chartreuse", 50, 99, 0xFF80FC03},
        {"upper right, between magenta and red", 80, 20, 0xFFEA15B5},
        {"lower right, between red and yellow", 85, 85, 0xFFFEBF01},
        {"lower left, green sextant", 30, 85, 0xFF1CE41B},
        {"lower right, yellow sextant", 60, 90, 0xFFB0E619},
        {"upper left, blue sextant", 5, 40, 0xFF0BC3F4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(wheel.pixel(c.x, c.y), c.expected)
            << c.what << ": got " << std::hex << wheel.pixel(c.x, c.y);
}

TEST_F(HueSaturationTest, TinyWheelsRenderWithoutPixelsOrGreyOnly)
{
    EXPECT_TRUE(HueSaturationWidget::renderWheel(0).isNull());
    const QImage one = HueSaturationWidget::renderWheel(1);
    ASSERT_EQ(one.size(), QSize(1, 1));
    EXPECT_EQ(one.pixel(0, 0), 0xFF808080u);
}

// Saturation is (distance / 50 - 0.1) / 0.9, held between 0 and 1. The point (60, 25) is half the
// radius out and gives 0.4 / 0.9. At (60, 53) the distance is 0.06 of the radius, so saturation is
// 0, yet the hue still follows the direction.
TEST_F(HueSaturationTest, PointerPicksHueAndSaturation)
{
    struct Case {
        const char* what;
        QPoint at;
        float hue, saturation;
    };
    // Widget 121 x 101: centre (60, 50), radius 50.
    const Case cases[] = {
        {"inner tenth keeps the angle's hue", QPoint(60, 53), 0.25f, 0.0f},
        {"on the rim to the right", QPoint(110, 50), 0.0f, 1.0f},
        {"outside the wheel", QPoint(120, 50), 0.0f, 1.0f},
        {"nine tenths out, to the left", QPoint(15, 50), 0.5f, float(0.8 / 0.9)},
        {"above the centre", QPoint(60, 25), 0.75f, float(0.4 / 0.9)},
    };
    for (const Case& c : cases) {
        HueSaturationWidget wheel;
        wheel.resize(121, 101);
        ASSERT_TRUE(vftest::showActive(&wheel));
        // Starts away from the expected results, so a click that was ignored would fail the check.
        wheel.setHueSaturation(0.5f, 0.5f);
        vftest::pointerClick(&wheel, c.at);
        EXPECT_NEAR(wheel.hue(), c.hue, 1e-6) << c.what;
        EXPECT_NEAR(wheel.saturation(), c.saturation, 1e-6) << c.what;
    }
}

// A wheel this small has no radius to measure against. Saturation falls to 0, while a click below
// the centre still gives hue 0.25.
TEST_F(HueSaturationTest, AWheelUnderTwoPixelsGivesSaturationZero)
{
    HueSaturationWidget wheel;
    wheel.resize(1, 40);
    ASSERT_TRUE(vftest::showActive(&wheel));
    wheel.setHueSaturation(0.1f, 0.7f);
    vftest::pointerClick(&wheel, QPoint(0, 30));
    EXPECT_EQ(wheel.saturation(), 0.0f);
    EXPECT_NEAR(wheel.hue(), 0.25f, 1e-6);
}

TEST_F(HueSaturationTest, ADragAnnouncesOnceAtTheRelease)
{
    HueSaturationWidget wheel;
    wheel.resize(101, 101);
    ASSERT_TRUE(vftest::showActive(&wheel));
    QSignalSpy changed(&wheel, &HueSaturationWidget::changed);
    vftest::pointerPress(&wheel, QPoint(80, 50));
    vftest::pointerMove(&wheel, QPoint(50, 80));
    vftest::pointerMove(&wheel, QPoint(20, 50));
    EXPECT_EQ(changed.count(), 0);
    // The hue follows the pointer during the drag; just the signal is held back until the release.
    EXPECT_NEAR(wheel.hue(), 0.5f, 1e-6);
    vftest::pointerRelease(&wheel, QPoint(20, 50));
    EXPECT_EQ(changed.count(), 1);

    // The same point again changes nothing and says nothing.
    vftest::pointerClick(&wheel, QPoint(20, 50));
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(HueSaturationTest, SetterAnnouncesOnlyNewValues)
{
    HueSaturationWidget wheel;
    QSignalSpy changed(&wheel, &HueSaturationWidget::changed);
    // A new wheel already holds 0 and 0, so this call changes nothing.
    wheel.setHueSaturation(0.0f, 0.0f);
    EXPECT_EQ(changed.count(), 0);
    // A new hue counts as a change even at saturation 0, where the colour is grey either way.
    wheel.setHueSaturation(0.3f, 0.0f);
    EXPECT_EQ(changed.count(), 1);
    wheel.setHueSaturation(0.3f, 0.0f);
    EXPECT_EQ(changed.count(), 1);
}

} // namespace
