// The kit's slider: a range of its own pixels, positions to values, left-button drags that end in
// one finalizedValue (also when the release is missed), and the groove gradient the style gets.

#include "styles/StyleElements.h"
#include "support/PointerScript.h"
#include "support/RecordingStyle.h"
#include "support/ScreenProfile.h"
#include "widgets/ColorSliderNew.h"
#include "widgets/GeneralSlider.h"

#include <QLinearGradient>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using vftest::RecordingStyle;
using Zenfa::GUI::ColorSliderNew;
using Zenfa::GUI::GeneralSlider;

// Fusion with a 10-pixel handle: half a handle is 5.
class HandleStyle : public RecordingStyle {
public:
    HandleStyle() : RecordingStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // The slider's geometry depends on this one metric, so pinning it makes the pixel sums in
        // these tests exact. The other metrics still come from the base style.
        if (metric == PM_SliderLength)
            return 10;
        return RecordingStyle::pixelMetric(metric, option, widget);
    }
};

// Sends one mouse event straight to the widget. The changed button and the buttons still held are
// separate arguments, so a test can describe a move with nothing held, which is how a missed
// release looks to the slider.
void sendMouse(QWidget* w, QEvent::Type type, QPointF at, Qt::MouseButton button, Qt::MouseButtons buttons)
{
    // The local position keeps its fraction, which the rounding cases at 55.4 and 55.5 need. Only
    // the global position is rounded to whole pixels.
    QMouseEvent event(type, at, w->mapToGlobal(at.toPoint()), button, buttons, Qt::NoModifier);
    QApplication::sendEvent(w, &event);
}

class GeneralSliderTest : public ::testing::Test {
protected:
    // The order of these members matters. The application is built before the style and the
    // slider, and the slider is destroyed before the style it points to, since QWidget::setStyle
    // does not take ownership.
    vftest::WidgetApplication app;
    HandleStyle style;
    GeneralSlider slider;

    // 111 pixels wide: positions 5 .. 105 are values 0 .. 100.
    void SetUp() override
    {
        slider.setStyle(&style);
        slider.resize(111, 20);
        ASSERT_TRUE(vftest::showActive(&slider));
    }

    // Repaints the slider at once and returns the option of the last slider drawing the style
    // recorded, or null if there was none or it is not the extended option. The option belongs to
    // the style's records, which the next call clears, so read it before calling again.
    const Zenfa::Style::ZenfaSliderStyleOption* paintedOption()
    {
        style.clear();
        slider.repaint();
        const auto calls = style.of(RecordingStyle::ComplexControl, QStyle::CC_Slider);
        if (calls.empty())
            return nullptr;
        const QStyleOption* option = calls.back()->option.get();
        // The cast below is unchecked. Qt's plain slider option carries version 1, so the version
        // is what tells the extended option apart.
        if (!option || option->version != 2)
            return nullptr;
        return static_cast<const Zenfa::Style::ZenfaSliderStyleOption*>(option);
    }
};

TEST_F(GeneralSliderTest, TheRangeIsThePixelLengthAndAResizeSaysOnlyThat)
{
    EXPECT_EQ(slider.minimum(), 0);
    EXPECT_EQ(slider.maximum(), 100);
    // 111 pixels less the 10-pixel handle leave 101 positions, so the maximum is one less than the
    // pixel length.
    EXPECT_EQ(slider.PixelLength(), 101);
    slider.setValue(90);
    QSignalSpy ranges(&slider, &GeneralSlider::rangeChanged);
    QSignalSpy values(&slider, &GeneralSlider::valueChanged);
    QSignalSpy finals(&slider, &GeneralSlider::finalizedValue);
    // The new maximum is 61 - 11 = 50, so the value 90 is pulled down to 50. That clamp is
    // reported through rangeChanged alone: neither valueChanged nor finalizedValue may fire, or a
    // mere layout change would look like a user's edit.
    slider.resize(61, 20);
    ASSERT_EQ(ranges.count(), 1);
    EXPECT_EQ(ranges[0][1].toInt(), 50);
    EXPECT_EQ(slider.value(), 50);
    EXPECT_EQ(values.count(), 0);
    EXPECT_EQ(finals.count(), 0);

    // Taller than wide turns the slider vertical, and the range then comes from the height: 81 -
    // 11 = 70.
    slider.resize(20, 81);
    EXPECT_EQ(slider.orientation(), Qt::Vertical);
    EXPECT_EQ(slider.maximum(), 70);
}

TEST_F(GeneralSliderTest, PositionsToValues)
{
    struct Case {
        const char* what;
        double x;
        int value;
    };
    // The value is x less the half handle of 5, rounded and then held within 0 .. 100. So 55.5
    // gives 50.5 and rounds to 51, 55.4 gives 50.4 and rounds to 50, and 300 gives 295 and ends at
    // 100.
    const Case cases[] = {
        {"first position", 5, 0},       {"before it", 0, 0},        {"middle", 55, 50},
        {"a half rounds up", 55.5, 51}, {"below a half", 55.4, 50}, {"last position", 105, 100},
        {"beyond the end", 300, 100},
    };
    for (const Case& c : cases) {
        // No case expects 30, so a press that had no effect would fail instead of passing on the
        // value left by the case before.
        slider.setValue(30);
        sendMouse(&slider, QEvent::MouseButtonPress, QPointF(c.x, 10), Qt::LeftButton, Qt::LeftButton);
        sendMouse(&slider, QEvent::MouseButtonRelease, QPointF(c.x, 10), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(slider.value(), c.value) << c.what;
    }
}

TEST_F(GeneralSliderTest, ADragEndsInOneFinalizedValue)
{
    QSignalSpy values(&slider, &GeneralSlider::valueChanged);
    QSignalSpy finals(&slider, &GeneralSlider::finalizedValue);
    // The press itself moves the handle to the pointer: 25 - 5 = 20. It need not hit the handle
    // first.
    vftest::pointerPress(&slider, QPoint(25, 10));
    EXPECT_EQ(slider.value(), 20);
    vftest::pointerMove(&slider, QPoint(45, 10));
    vftest::pointerMove(&slider, QPoint(65, 10));
    // One change for the press and one for each move, to 20, 40 and 60. None of them is final
    // while the button is down.
    EXPECT_EQ(values.count(), 3);
    EXPECT_EQ(finals.count(), 0);
    // The release lies further on than the last move and still counts: the final value is 75 - 5 =
    // 70, not 60.
    vftest::pointerRelease(&slider, QPoint(75, 10));
    ASSERT_EQ(finals.count(), 1);
    EXPECT_EQ(finals[0][0].toInt(), 70);

    // Changes outside a drag are final at once.
    slider.setValue(10);
    ASSERT_EQ(finals.count(), 2);
    EXPECT_EQ(finals[1][0].toInt(), 10);
}

TEST_F(GeneralSliderTest, OtherButtonsNeitherMoveNorReachTheBase)
{
    QSignalSpy pressedSpy(&slider, &GeneralSlider::sliderPressed);
    QSignalSpy finals(&slider, &GeneralSlider::finalizedValue);
    slider.setValue(40);
    // Setting the value outside a drag has just sent a finalizedValue of its own, which must not
    // be counted below.
    finals.clear();
    // A left press at 90 would set 85, so an unchanged 40 shows that these buttons are ignored.
    // The silent sliderPressed shows that the base class did not start a drag either.
    for (Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        sendMouse(&slider, QEvent::MouseButtonPress, QPointF(90, 10), button, button);
        sendMouse(&slider, QEvent::MouseButtonRelease, QPointF(90, 10), button, Qt::NoButton);
    }
    EXPECT_EQ(slider.value(), 40);
    EXPECT_EQ(pressedSpy.count(), 0);
    EXPECT_EQ(finals.count(), 0);
}

TEST_F(GeneralSliderTest, AMissedReleaseEndsAtTheNextMove)
{
    QSignalSpy finals(&slider, &GeneralSlider::finalizedValue);
    sendMouse(&slider, QEvent::MouseButtonPress, QPointF(25, 10), Qt::LeftButton, Qt::LeftButton);
    // A move event has no button of its own. The left button among the held ones is what keeps the
    // drag alive.
    sendMouse(&slider, QEvent::MouseMove, QPointF(35, 10), Qt::NoButton, Qt::LeftButton);
    EXPECT_EQ(finals.count(), 0);
    // The button came up elsewhere.
    sendMouse(&slider, QEvent::MouseMove, QPointF(45, 10), Qt::NoButton, Qt::NoButton);
    // The move that reveals the missed release still sets the value, 45 - 5 = 40, and that value
    // is the one reported as final.
    ASSERT_EQ(finals.count(), 1);
    EXPECT_EQ(finals[0][0].toInt(), 40);
    // The drag is over: moves no longer move the handle.
    sendMouse(&slider, QEvent::MouseMove, QPointF(85, 10), Qt::NoButton, Qt::NoButton);
    EXPECT_EQ(slider.value(), 40);
    EXPECT_EQ(finals.count(), 1);
}

TEST_F(GeneralSliderTest, SlidersNoLongerThanTheirHandleHaveOnePosition)
{
    // At widths 11 and 8 the sum gives 11 - 11 = 0 and 8 - 11 = -3, and the maximum must not fall
    // below 0. At width 1 the longer side is the height of 6, which is shorter than the handle as
    // well.
    for (int width : {11, 8, 1}) {
        slider.resize(width, 6);
        EXPECT_EQ(slider.maximum(), 0) << width;
        // The press goes to the last pixel, where a wrong range would be most likely to give a
        // value other than 0.
        sendMouse(&slider, QEvent::MouseButtonPress, QPointF(width - 1, 3), Qt::LeftButton, Qt::LeftButton);
        sendMouse(&slider, QEvent::MouseButtonRelease, QPointF(width - 1, 3), Qt::LeftButton, Qt::NoButton);
        EXPECT_EQ(slider.value(), 0) << width;
    }
}

TEST_F(GeneralSliderTest, TheGrooveGradientTheStyleGets)
{
    struct Case {
        const char* what;
        std::vector<QColor> colors;
        QGradientStops stops; // empty: a solid transparent brush
    };
    const QColor red(255, 0, 0), green(0, 255, 0), blue(0, 0, 255);
    // Colours are spread evenly from 0 to 1, so three of them land on 0, 0.5 and 1. A single
    // colour has no spacing and is placed at both ends instead.
    const Case cases[] = {
        {"none", {}, {}},
        {"one", {red}, {{0.0, red}, {1.0, red}}},
        {"three", {red, green, blue}, {{0.0, red}, {0.5, green}, {1.0, blue}}},
    };
    for (const Case& c : cases) {
        slider.SetColors(c.colors.data(), c.colors.size());
        const auto* option = paintedOption();
        ASSERT_NE(option, nullptr) << c.what;
        EXPECT_EQ(option->subControls, QStyle::SC_SliderGroove | QStyle::SC_SliderHandle) << c.what;
        // With no colours the brush is solid and has no gradient, so the gradient checks below
        // must be skipped.
        if (c.stops.isEmpty()) {
            EXPECT_EQ(option->grooveBrush.style(), Qt::SolidPattern) << c.what;
            EXPECT_EQ(option->grooveBrush.color(), QColor(Qt::transparent)) << c.what;
            continue;
        }
        ASSERT_EQ(option->grooveBrush.style(), Qt::LinearGradientPattern) << c.what;
        const auto* gradient = static_cast<const QLinearGradient*>(option->grooveBrush.gradient());
        EXPECT_EQ(gradient->start(), QPointF(5, 0)) << c.what;
        EXPECT_EQ(gradient->finalStop(), QPointF(100, 0)) << c.what;
        EXPECT_EQ(gradient->stops(), c.stops) << c.what;
    }

    // The vector setter waits for the next resize.
    slider.SetColors(std::vector<QColor>{blue});
    // The brush is still the one from the three-colour case, whose first stop is red, although the
    // slider already holds blue.
    EXPECT_EQ(paintedOption()->grooveBrush.style(), Qt::LinearGradientPattern);
    EXPECT_EQ(paintedOption()->grooveBrush.gradient()->stops().front().second, red);
    // The resize does two things here: it brings in the waiting blue, and it turns the slider
    // vertical, so the gradient now runs along y.
    slider.resize(20, 61);
    const auto* gradient = static_cast<const QLinearGradient*>(paintedOption()->grooveBrush.gradient());
    EXPECT_EQ(gradient->start(), QPointF(0, 5));
    EXPECT_EQ(gradient->finalStop(), QPointF(0, 50));
    EXPECT_EQ(gradient->stops(), QGradientStops({{0.0, blue}, {1.0, blue}}));
}

TEST_F(GeneralSliderTest, PressedHandleIsSunkenAndActive)
{
    // The release is held back until after the first painting, so that the option is taken in the
    // middle of a drag.
    sendMouse(&slider, QEvent::MouseButtonPress, QPointF(25, 10), Qt::LeftButton, Qt::LeftButton);
    const auto* option = paintedOption();
    ASSERT_NE(option, nullptr);
    EXPECT_TRUE(option->state & QStyle::State_Sunken);
    EXPECT_EQ(option->activeSubControls, QStyle::SC_SliderHandle);
    sendMouse(&slider, QEvent::MouseButtonRelease, QPointF(25, 10), Qt::LeftButton, Qt::NoButton);
    EXPECT_FALSE(paintedOption()->state & QStyle::State_Sunken);
}

TEST_F(GeneralSliderTest, GrooveColoursAreConvertedForTheScreen)
{
    // The profile must be in place before the painting, because the stops are compared with what
    // it makes of the colours.
    vftest::ScopedScreenProfile screen;
    const QColor colors[2] = {QColor(200, 40, 90), QColor(20, 180, 60)};
    slider.SetColors(colors, 2);
    const auto* option = paintedOption();
    ASSERT_NE(option, nullptr);
    ASSERT_EQ(option->grooveBrush.style(), Qt::LinearGradientPattern);
    const QGradientStops stops = option->grooveBrush.gradient()->stops();
    ASSERT_EQ(stops.size(), 2);
    for (int i = 0; i < 2; ++i) {
        // Without this check a conversion that left the colours alone could satisfy the comparison
        // below.
        EXPECT_NE(stops[i].second, colors[i]);
        EXPECT_EQ(stops[i].second, screen.engineScreenColor(colors[i]));
    }
}

TEST_F(GeneralSliderTest, TheColourSliderHandsTheStyleItsOwnOption)
{
    ColorSliderNew colorSlider;
    colorSlider.setStyle(&style);
    colorSlider.resize(111, 16);
    ASSERT_TRUE(vftest::showActive(&colorSlider));
    // Its own half handle of 5 at scale 1, whatever the style's slider length.
    EXPECT_EQ(colorSlider.maximum(), 100);
    const QColor colors[1] = {QColor(0, 0, 255)};
    colorSlider.SetColors(colors, 1);
    colorSlider.setValue(37);
    style.clear();
    colorSlider.repaint();
    // The colour slider is drawn as a control of its own and not as CC_Slider, so paintedOption()
    // would not find it.
    const auto calls = style.of(RecordingStyle::ComplexControl, Zenfa::Style::CC_ZenfaColorSlider);
    ASSERT_FALSE(calls.empty());
    const auto* option = calls.back()->as<Zenfa::Style::ColorSliderStyleOption>();
    ASSERT_NE(option, nullptr);
    EXPECT_EQ(option->value, 37);
    EXPECT_EQ(option->halfHandle, 5);
    EXPECT_EQ(option->rect, colorSlider.rect());
    ASSERT_EQ(option->grooveBrush.style(), Qt::LinearGradientPattern);
    EXPECT_EQ(option->grooveBrush.gradient()->stops(),
              QGradientStops({{0.0, QColor(0, 0, 255)}, {1.0, QColor(0, 0, 255)}}));
}

} // namespace
