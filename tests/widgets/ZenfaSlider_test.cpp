// The sliders of the parameter rows: the linear double scale and its announcements, and the
// end-of-interaction signal at the release of a drag (also a missed one) and at a wheel rest.

#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "support/QtApplication.h"
#include "widgets/SkinnedSlider.h"
#include "widgets/ZenfaSlider.h"

#include <QApplication>
#include <QMouseEvent>
#include <QSignalSpy>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>

using Zenfa::GUI::SkinnedSlider;

namespace {

// Brings up the offscreen QApplication before a test body runs, because a QWidget cannot be
// constructed without one. The scale tests build their SkinnedSlider on the stack, move it through
// its setters and count what QSignalSpy catches. ZenfaSliderTest builds on this SetUp and adds a
// shown window for pointer and wheel input.
class SliderTest : public ::testing::Test {
protected:
    void SetUp() override { vftest::offscreenApplication<QApplication>(); }
};

TEST_F(SliderTest, DoubleScaleMappings)
{
    struct Case {
        const char* what;
        int minimum, maximum;
        double dMin, dMax;
        int v;
        double fromValue; // doubleFromValue(v)
        double d;
        int fromDouble; // valueFromDouble(d)
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Worked rows: 0.125 of 0..100 is 12.5, which becomes 13, while -0.125 on -100..100 is -12.5,
    // which becomes -12, so halves go up and not away from zero. In the second row (0.55 - 0.1) /
    // 1.9 * 190 + 10 gives 55. With a single-value range or no double scale the number passes
    // through unscaled, 3.6 becoming 4. A huge double saturates at INT_MAX, not at the slider's
    // maximum of 100, and NaN gives 0.
    const Case cases[] = {
        {"0..100 over 0..1", 0, 100, 0.0, 1.0, 25, 0.25, 0.125, 13},
        {"10..200 over 0.1..2", 10, 200, 0.1, 2.0, 200, 2.0, 0.55, 55},
        {"a half rounds up below zero too", -100, 100, -1.0, 1.0, -100, -1.0, -0.125, -12},
        {"single-value range", 5, 5, 0.0, 1.0, 7, 7.0, 3.6, 4},
        {"no double scale", 0, 100, 0.0, 0.0, 42, 42.0, 3.5, 4},
        {"beyond the int range", 0, 100, 0.0, 1.0, 0, 0.0, 1e300, INT_MAX},
        {"NaN", 0, 100, 0.0, 1.0, 0, 0.0, nan, 0},
    };
    for (const Case& c : cases) {
        // A new slider for each row keeps the ranges of one row from influencing the next.
        SkinnedSlider s;
        s.setRange(c.minimum, c.maximum);
        s.setDoubleRange(c.dMin, c.dMax);
        EXPECT_DOUBLE_EQ(s.doubleFromValue(c.v), c.fromValue) << c.what;
        EXPECT_EQ(s.valueFromDouble(c.d), c.fromDouble) << c.what;
    }
}

TEST_F(SliderTest, SetDoubleValueMovesAndAnnouncesTwice)
{
    SkinnedSlider s;
    s.setRange(0, 100);
    s.setDoubleRange(0.0, 1.0);
    QSignalSpy doubles(&s, &SkinnedSlider::valueDoubleChanged);
    QSignalSpy ints(&s, &SkinnedSlider::valueChanged);
    s.setDoubleValue(0.5);
    EXPECT_EQ(s.value(), 50);
    // One announcement comes from the integer change to 50 and one from the setter itself, which
    // is why the integer signal below is counted once.
    ASSERT_EQ(doubles.count(), 2);
    EXPECT_DOUBLE_EQ(doubles[0][0].toDouble(), 0.5);
    EXPECT_DOUBLE_EQ(doubles[1][0].toDouble(), 0.5);
    EXPECT_EQ(ints.count(), 1);

    // The same position again: nothing moves, nothing is said.
    doubles.clear();
    // 0.504 scales to 50.4 and rounds to 50, the position the slider already has.
    s.setDoubleValue(0.504);
    EXPECT_EQ(doubles.count(), 0);
}

TEST_F(SliderTest, WithoutAScaleDoubleSetsAreIgnoredAndChangesAnnounceZero)
{
    SkinnedSlider s;
    s.setRange(0, 100);
    QSignalSpy doubles(&s, &SkinnedSlider::valueDoubleChanged);
    // 30.0 would fit the integer range, but without a double range the setter drops it.
    s.setDoubleValue(30.0);
    EXPECT_EQ(s.value(), 0);
    EXPECT_EQ(doubles.count(), 0);

    // The value stays 0, yet a new step still causes one announcement; without a scale it carries
    // 0.0.
    s.setSingleStep(5);
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles[0][0].toDouble(), 0.0);

    // setValue announces once from the change; its own announcement needs a scale.
    doubles.clear();
    s.setValue(7);
    EXPECT_EQ(doubles.count(), 1);
    // A range change is no value change.
    doubles.clear();
    // The value 7 still lies inside 0..50, so the new range does not have to clamp it.
    s.setRange(0, 50);
    EXPECT_EQ(doubles.count(), 0);
}

// Places a ZenfaSlider in a shown, active window so that scripted presses, moves and releases
// reach it as they would from a user. Tests take their start point from handleCentre and compare
// the count of calculateNowSignal during and after the interaction.
class ZenfaSliderTest : public SliderTest {
protected:
    void SetUp() override
    {
        SliderTest::SetUp();
        window.resize(240, 60);
        // The window is the parent and deletes the slider; the pointer is only borrowed.
        slider = new ZenfaSlider(&window);
        slider->setOrientation(Qt::Horizontal);
        slider->setRange(0, 100);
        slider->setGeometry(10, 10, 220, 24);
        // A fatal failure in SetUp makes googletest skip the test body, so no test runs against a
        // window that never became active.
        ASSERT_TRUE(vftest::showActive(&window));
    }
    // The handle's centre for the slider's current value.
    QPoint handleCentre() const
    {
        // At a width of 220 the handle's centre travels 200 pixels, from x = 10 to x = 210, which
        // is 2 pixels per unit. Value 9 gives 10 + 200 * 9 / 100 = 28.
        const int span = slider->width() - 20;
        return QPoint(10 + span * slider->value() / 100, slider->height() / 2);
    }
    // Declared ahead of the window, so it is constructed before it and destroyed after it.
    vftest::WidgetApplication app;
    QWidget window;
    ZenfaSlider* slider = nullptr;
};

TEST_F(ZenfaSliderTest, ADragEndsWithOneCalculateNowAtTheRelease)
{
    QSignalSpy now(slider, &ZenfaSlider::calculateNowSignal);
    QSignalSpy values(slider, &ZenfaSlider::valueChanged);
    const QPoint start = handleCentre();
    vftest::pointerPress(slider, start);
    EXPECT_TRUE(slider->isDragging());
    // Five moves of 20 pixels, about 10 units each, end near 50. The bounds below are looser than
    // that, so small differences in handle geometry do not matter.
    for (int dx = 20; dx <= 100; dx += 20)
        vftest::pointerMove(slider, start + QPoint(dx, 0));
    EXPECT_GT(values.count(), 2);
    EXPECT_EQ(now.count(), 0);
    vftest::pointerRelease(slider, start + QPoint(100, 0));
    EXPECT_EQ(now.count(), 1);
    EXPECT_FALSE(slider->isDragging());
    EXPECT_GT(slider->value(), 30);
}

TEST_F(ZenfaSliderTest, AClickOnTheGrooveIsADragThatEndsAtOnce)
{
    QSignalSpy now(slider, &ZenfaSlider::calculateNowSignal);
    // x = 205 is close to the right end, far from the handle at value 0, so the press lands on the
    // groove.
    vftest::pointerClick(slider, QPoint(slider->width() - 15, slider->height() / 2));
    EXPECT_EQ(now.count(), 1);
    EXPECT_GT(slider->value(), 0);
}

TEST_F(ZenfaSliderTest, AMissedReleaseEndsTheDragAtTheNextMove)
{
    QSignalSpy now(slider, &ZenfaSlider::calculateNowSignal);
    const QPoint start = handleCentre();
    vftest::pointerPress(slider, start);
    vftest::pointerMove(slider, start + QPoint(30, 0));
    // The button came up outside the window: the next move arrives with no button held.
    QMouseEvent move(QEvent::MouseMove, QPointF(start) + QPointF(40.4, 0), Qt::NoButton, Qt::NoButton,
                     Qt::NoModifier);
    // sendEvent delivers straight to the slider and synchronously, which keeps the event's empty
    // button state as written.
    QApplication::sendEvent(slider, &move);
    EXPECT_EQ(now.count(), 1);
    EXPECT_FALSE(slider->isDragging());
    // A second stray move finds no drag to end.
    QApplication::sendEvent(slider, &move);
    EXPECT_EQ(now.count(), 1);
    // The scripted press is still open at window level; this release closes it so that no held
    // button carries over into later tests.
    QTest::mouseRelease(vftest::windowOf(slider), Qt::LeftButton, Qt::NoModifier,
                        vftest::inWindow(slider, start));
}

TEST_F(ZenfaSliderTest, TheWheelEndsWithOneCalculateNowAfterItRests)
{
    // A 60 ms rest keeps the test short. The three wheel events are sent without running the event
    // loop, so the timer cannot fire between them.
    slider->wheelTimer().setInterval(60);
    QSignalSpy now(slider, &ZenfaSlider::calculateNowSignal);
    const QPoint at = handleCentre();
    for (int i = 0; i < 3; ++i) {
        QWheelEvent wheel(QPointF(at), QPointF(slider->mapToGlobal(at)), QPoint(), QPoint(0, 120),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(slider, &wheel);
    }
    // An angle delta of 120 is one wheel notch, and each notch moves the value by 3, so three
    // notches lead from 0 to 9.
    EXPECT_EQ(slider->value(), 9);
    EXPECT_EQ(now.count(), 0);
    EXPECT_TRUE(vftest::processEventsUntil(2000, [&] { return now.count() > 0; }));
    // Waits more than two further intervals, long enough for a repeated timeout to show up as a
    // second signal.
    vftest::processEventsUntil(150);
    EXPECT_EQ(now.count(), 1);
}

} // namespace
