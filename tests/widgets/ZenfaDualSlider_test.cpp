// The dual slider: values kept apart by the gap and inside the range, its two scales, hover
// parts, handle and range drags (with the range stopping whole at the end), the option it hands
// the style, and ranges without width or tracks without length.

#include "styles/StyleElements.h"
#include "support/PointerScript.h"
#include "support/QtApplication.h"
#include "support/RecordingStyle.h"
#include "widgets/ZenfaDualSlider.h"

#include <QApplication>
#include <QLinearGradient>
#include <QSignalSpy>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

using vftest::RecordingStyle;
using Zenfa::Style::DualSliderStyleOption;

namespace {

// Handles 11 wide and 16 high: half handle 5, spacing 11, and on a slider 222 wide a track of
// 200 pixels.
class HandleMetricsStyle : public RecordingStyle {
public:
    HandleMetricsStyle() : RecordingStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Only a dual slider asking without an option gets the fixed sizes; other queries go to
        // the base style. The track is the width less two spacings, 222 - 22 = 200, so one pixel
        // is 0.005 of a real range of 0 to 1.
        if (qobject_cast<const ZenfaDualSlider*>(widget) && !option) {
            if (metric == PM_SliderLength)
                return 11;
            if (metric == PM_SliderThickness)
                return 16;
        }
        return RecordingStyle::pixelMetric(metric, option, widget);
    }
};

class ZenfaDualSliderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        style = new HandleMetricsStyle;
        // The application takes ownership of the style, and TearDown's setStyle() replaces it, so
        // this pointer must not be used after that.
        QApplication::setStyle(style);
        window.resize(260, 40);
        slider = new ZenfaDualSlider(&window);
        slider->setGeometry(10, 10, 222, 16);
        slider->setRealRange(0.0, 1.0);
        slider->setMinimumGap(0.0);
        ASSERT_TRUE(vftest::showActive(&window));
    }
    void TearDown() override { QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion"))); }

    void setValues(double left, double right)
    {
        // The right handle is moved out of the way first. Otherwise the left one would stop at the
        // right handle's old place whenever the new pair lies beyond it.
        slider->setRightRealValue(1.0);
        slider->setLeftRealValue(left);
        slider->setRightRealValue(right);
    }
    QPoint at(int x) const { return QPoint(x, 8); }

    vftest::WidgetApplication app;
    QWidget window;
    HandleMetricsStyle* style = nullptr;
    ZenfaDualSlider* slider = nullptr;
};

struct Announcements {
    std::vector<std::string> log;
    explicit Announcements(ZenfaDualSlider* s)
    {
        // QString::number() writes at most six significant digits, so 0.9 is logged as 0.9 even if
        // the double is a hair off. The lambdas hold this, so the object must stay at its address
        // while the slider still sends signals.
        QObject::connect(s, &ZenfaDualSlider::leftRealValueChanged,
                         [this](double v) { log.push_back("leftReal " + QString::number(v).toStdString()); });
        QObject::connect(s, &ZenfaDualSlider::leftUserValueChanged,
                         [this](int v) { log.push_back("leftUser " + std::to_string(v)); });
        QObject::connect(s, &ZenfaDualSlider::rightRealValueChanged, [this](double v) {
            log.push_back("rightReal " + QString::number(v).toStdString());
        });
        QObject::connect(s, &ZenfaDualSlider::rightUserValueChanged,
                         [this](int v) { log.push_back("rightUser " + std::to_string(v)); });
    }
    // Returning the log also empties it, so each check sees only what happened since the one
    // before.
    std::vector<std::string> take() { return std::exchange(log, {}); }
};

using Log = std::vector<std::string>;

TEST_F(ZenfaDualSliderTest, TheGapAndTheRangeBoundTheValues)
{
    slider->setMinimumGap(0.1);
    setValues(0.5, 1.0);
    Announcements a(slider);
    // The right handle is at 1.0 and the gap is 0.1, so 0.95 is cut to 0.9, which is 90 in user
    // units.
    slider->setLeftRealValue(0.95);
    EXPECT_DOUBLE_EQ(slider->leftValue(), 0.9);
    EXPECT_EQ(a.take(), (Log{"leftReal 0.9", "leftUser 90"}));
    slider->setLeftRealValue(0.95);
    EXPECT_EQ(a.take(), Log{}) << "no change, no announcement";
    slider->setRightRealValue(7.0);
    EXPECT_EQ(a.take(), Log{}) << "already at the maximum";
    slider->setLeftRealValue(-3.0);
    EXPECT_EQ(a.take(), (Log{"leftReal 0", "leftUser 0"}));

    // A handle set in user units sits on a user step.
    slider->setLeftUserValue(33);
    EXPECT_DOUBLE_EQ(slider->leftValue(), 0.33);
    // User value 20 is 0.2, but the right handle may not come closer than 0.33 + 0.1.
    slider->setRightUserValue(20);
    EXPECT_DOUBLE_EQ(slider->rightValue(), 0.43) << "the gap holds";
}

TEST_F(ZenfaDualSliderTest, RealRangeChanges)
{
    setValues(0.25, 0.75);
    QSignalSpy ranges(slider, &ZenfaDualSlider::realRangeChanged);
    Announcements a(slider);
    slider->setRealRange(0.0, 1.0);
    EXPECT_EQ(ranges.count(), 0);
    EXPECT_EQ(a.take(), Log{});

    // The real values stay, but their user values change on the wider scale, and each handle then
    // announces both units. 0.25 of 2.0 is 12.5 steps and rounds up to 13; 0.75 gives 37.5 and
    // rounds to 38.
    slider->setRealRange(0.0, 2.0);
    EXPECT_EQ(ranges.count(), 1);
    EXPECT_EQ(a.take(), (Log{"leftReal 0.25", "leftUser 13", "rightReal 0.75", "rightUser 38"}));
    // Both values fall outside the new range, 0.25 below it and 0.75 above it, and are pulled to
    // the nearest end.
    slider->setRealRange(0.5, 0.6);
    EXPECT_EQ(ranges.count(), 2);
    EXPECT_EQ(a.take(), (Log{"leftReal 0.5", "leftUser 0", "rightReal 0.6", "rightUser 100"}));
}

TEST_F(ZenfaDualSliderTest, UserValuesAndRanges)
{
    slider->setMinimumGap(0.1);
    Announcements a(slider);
    QSignalSpy userRanges(slider, &ZenfaDualSlider::userRangeChanged);
    // 20 and 25 are only 0.05 apart, so the right handle is pushed on to 0.2 + 0.1 = 0.3.
    slider->setUserValues(20, 25);
    EXPECT_DOUBLE_EQ(slider->leftValue(), 0.2);
    EXPECT_DOUBLE_EQ(slider->rightValue(), 0.3);
    EXPECT_EQ(a.take(), (Log{"leftReal 0.2", "leftUser 20", "rightReal 0.3", "rightUser 30"}));
    slider->setUserValues(20, 30);
    EXPECT_EQ(a.take(), Log{});

    // With ten steps instead of a hundred the same places read 2 and 3. Unlike a change of the
    // real range, this sends the user signals alone.
    slider->setUserRange(0, 10);
    EXPECT_EQ(userRanges.count(), 1);
    EXPECT_EQ(a.take(), (Log{"leftUser 2", "rightUser 3"}));
    EXPECT_DOUBLE_EQ(slider->leftValue(), 0.2) << "the real values stay";
    slider->setUserRange(0, 10);
    EXPECT_EQ(userRanges.count(), 1);
}

TEST_F(ZenfaDualSliderTest, ScaleMappings)
{
    struct Case {
        int userMin, userMax;
        double realMin, realMax;
        double r;
        int user;
        int u;
        double real;
    };
    // Each row tests two separate conversions: r to user, and u to real. Input outside a scale
    // ends at its nearest limit, so 500 gives 1.0 and -5 gives 0.0. A scale without width gives
    // the other scale's minimum instead of dividing by zero. NaN compares false with both limits,
    // so clamping alone would let it through to an int conversion that is undefined; the minimum
    // is expected.
    const Case cases[] = {
        {0, 100, 0.0, 1.0, 0.125, 13, 37, 0.37},     {0, 100, 0.0, 1.0, 5.0, 100, 500, 1.0},
        {0, 100, 0.0, 1.0, -1.0, 0, -5, 0.0},        {10, 20, 2.0, 4.0, 3.0, 15, 15, 3.0},
        {0, 100, 1.0, 1.0, 1.0, 0, 50, 1.0},         {50, 50, 0.0, 1.0, 0.5, 50, 60, 0.0},
        {0, 100, 0.0, 1.0, std::nan(""), 0, 0, 0.0},
    };
    for (const Case& c : cases) {
        ZenfaDualSlider s;
        s.setUserRange(c.userMin, c.userMax);
        s.setRealRange(c.realMin, c.realMax);
        EXPECT_EQ(s.userFromReal(c.r), c.user) << c.r;
        EXPECT_DOUBLE_EQ(s.realFromUser(c.u), c.real) << c.u;
    }
}

TEST_F(ZenfaDualSliderTest, MinimumGapPushesTheRightHandleThenTheLeft)
{
    // The numbers are sums of powers of two, so 0.5 + 0.25 is exactly 0.75 and the log carries no
    // rounding.
    setValues(0.5, 0.625);
    Announcements a(slider);
    slider->setMinimumGap(0.25);
    EXPECT_DOUBLE_EQ(slider->rightValue(), 0.75);
    EXPECT_EQ(a.take(), (Log{"rightReal 0.75", "rightUser 75"}));

    // The right handle cannot go further: the left one gives way, and both are announced, the
    // right one although it stayed.
    slider->setMinimumGap(0.0);
    setValues(0.875, 1.0);
    a.take();
    slider->setMinimumGap(0.25);
    EXPECT_DOUBLE_EQ(slider->leftValue(), 0.75);
    EXPECT_DOUBLE_EQ(slider->rightValue(), 1.0);
    EXPECT_EQ(a.take(), (Log{"leftReal 0.75", "leftUser 75", "rightReal 1", "rightUser 100"}));

    // A smaller gap is already satisfied, so nothing moves and nothing is announced.
    slider->setMinimumGap(0.125);
    EXPECT_EQ(a.take(), Log{});
}

TEST_F(ZenfaDualSliderTest, HandlePositionsAndHoverParts)
{
    EXPECT_EQ(slider->height(), 16);
    EXPECT_EQ(slider->sizeHint(), QSize(100, 16));
    EXPECT_EQ(slider->minimumSizeHint(), QSize(33, 16));
    setValues(0.2, 0.8);
    // The left handle's centre is at 5 + 0.2 * 200 = 45. The right one's track starts a spacing of
    // 11 further on, so it is at 16 + 0.8 * 200 = 176.
    EXPECT_EQ(slider->leftPosition(), 45);
    EXPECT_EQ(slider->rightPosition(), 176);
    struct Case {
        int x;
        bool rangeDragging;
        int part;
    };
    // (A move to where the pointer already is reaches no widget: neighbours differ.)
    const Case far[] = {{49, true, 1},  {41, true, 1},  {40, true, 0},   {50, true, 3}, {172, true, 2},
                        {171, true, 3}, {181, true, 0}, {120, false, 0}, {50, false, 0}};
    // Parts are 0 for none, 1 for the left handle, 2 for the right and 3 for the range between.
    // With the handles apart each reaches 4 pixels from its centre, 41 to 49 and 172 to 180. The
    // stretch between them counts as a part only while range dragging is on.
    for (const Case& c : far) {
        slider->setRangeDragging(c.rangeDragging);
        vftest::pointerMove(slider, at(c.x));
        EXPECT_EQ(slider->hoverPart(), c.part) << c.x;
    }
    slider->setRangeDragging(true);

    // Close handles split the zone between them at its middle, (105 + 116) / 2 = 110.
    setValues(0.5, 0.5);
    ASSERT_EQ(slider->rightPosition() - slider->leftPosition(), 11);
    // With the handles this close the outer reach is 5 pixels, from 100 to 121, and no range part
    // is left between them.
    const Case close[] = {{99, true, 0},  {100, true, 1}, {110, true, 1},
                          {111, true, 2}, {121, true, 2}, {122, true, 0}};
    for (const Case& c : close) {
        vftest::pointerMove(slider, at(c.x));
        EXPECT_EQ(slider->hoverPart(), c.part) << c.x;
    }
    QEvent leave(QEvent::Leave);
    // The pointer is first put back on the left handle, because the last case ended on no part and
    // would hide a leave event that does nothing.
    vftest::pointerMove(slider, at(105));
    QApplication::sendEvent(slider, &leave);
    EXPECT_EQ(slider->hoverPart(), 0);
}

TEST_F(ZenfaDualSliderTest, DraggingTheRangeStopsWholeAtTheEnd)
{
    setValues(0.2, 0.5);
    QSignalSpy finished(slider, &ZenfaDualSlider::editingFinished);
    // The handles are at 45 and 116, so 100 grabs the range between them.
    vftest::pointerPress(slider, at(100));
    ASSERT_EQ(slider->activePart(), 3);
    // The pointer goes on past the slider's right edge at 222. The right handle stops at 1.0, and
    // the left one must keep its distance of 0.3 instead of closing up.
    for (int x = 120; x <= 260; x += 20)
        vftest::pointerMove(slider, at(std::min(x, 250)));
    EXPECT_DOUBLE_EQ(slider->rightValue(), 1.0);
    EXPECT_NEAR(slider->leftValue(), 0.7, 1e-9);
    EXPECT_EQ(finished.count(), 0);
    vftest::pointerRelease(slider, at(250));
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(slider->activePart(), 0);
    // The release snaps both handles to user steps.
    EXPECT_DOUBLE_EQ(slider->leftValue(), 0.7);
    EXPECT_EQ(slider->leftUserValue(), 70);
    EXPECT_EQ(slider->rightUserValue(), 100);
}

TEST_F(ZenfaDualSliderTest, AHandleDragThatEndsWhereItStartedIsNoEdit)
{
    setValues(0.2, 0.8);
    QSignalSpy finished(slider, &ZenfaDualSlider::editingFinished);
    QSignalSpy lefts(slider, &ZenfaDualSlider::leftUserValueChanged);
    vftest::pointerPress(slider, at(45));
    ASSERT_EQ(slider->activePart(), 1);
    vftest::pointerMove(slider, at(80));
    // The pointer took the handle at its centre, so 80 means (80 - 5) / 200 = 0.375, or 37.5
    // steps, shown as 38.
    EXPECT_EQ(slider->leftUserValue(), 38);
    vftest::pointerMove(slider, at(45));
    vftest::pointerRelease(slider, at(45));
    // One signal for the way out and one for the way back; the release adds none, and the
    // unchanged pair is not reported as an edit.
    EXPECT_EQ(lefts.count(), 2);
    EXPECT_EQ(finished.count(), 0);

    // The right handle: its track starts one spacing further.
    vftest::pointerPress(slider, at(176));
    ASSERT_EQ(slider->activePart(), 2);
    // (116 - 16) / 200 = 0.5.
    vftest::pointerMove(slider, at(116));
    vftest::pointerRelease(slider, at(116));
    EXPECT_EQ(slider->rightUserValue(), 50);
    EXPECT_EQ(finished.count(), 1);
}

TEST_F(ZenfaDualSliderTest, AMissedReleaseEndsTheDragAtTheNextMove)
{
    setValues(0.2, 0.8);
    QSignalSpy finished(slider, &ZenfaDualSlider::editingFinished);
    vftest::pointerPress(slider, at(45));
    vftest::pointerMove(slider, at(85));
    // A move without any button held tells the slider that the release went elsewhere. It is sent
    // directly, because the simulated pointer still has its button down.
    QMouseEvent move(QEvent::MouseMove, QPointF(90.4, 8), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(slider, &move);
    EXPECT_EQ(finished.count(), 1);
    EXPECT_EQ(slider->activePart(), 0);
    // The simulated button is released at the end so that it does not stay pressed for later
    // tests.
    QTest::mouseRelease(vftest::windowOf(slider), Qt::LeftButton, Qt::NoModifier,
                        vftest::inWindow(slider, at(85)));
}

TEST_F(ZenfaDualSliderTest, EmptyRangesAndShortTracksKeepTheHandlesAtTheStart)
{
    struct Case {
        const char* what;
        int width;
        double realMin, realMax;
    };
    // Widths of 20 and 3 would give tracks of -2 and -19 pixels, which must count as 0. The
    // handles then stay at their first places, 5 and 5 + 11 = 16, even where these lie outside the
    // slider.
    const Case cases[] = {
        {"a range of zero width", 222, 0.5, 0.5},
        {"a track of no length", 20, 0.0, 1.0},
        {"a track shorter than nothing", 3, 0.0, 1.0},
    };
    for (const Case& c : cases) {
        slider->setFixedWidth(c.width);
        slider->setMinimumGap(0.0);
        slider->setRealRange(c.realMin, c.realMax);
        setValues(c.realMin, c.realMax);
        EXPECT_EQ(slider->leftPosition(), 5) << c.what;
        EXPECT_EQ(slider->rightPosition(), 16) << c.what;
        slider->repaint();

        // The pointer maps to the real minimum, wherever it is.
        vftest::pointerPress(slider, at(std::min(5, c.width - 1)));
        vftest::pointerMove(slider, at(c.width - 1));
        vftest::pointerRelease(slider, at(c.width - 1));
        EXPECT_DOUBLE_EQ(slider->leftValue(), c.realMin) << c.what;
    }
}

TEST_F(ZenfaDualSliderTest, TheStyleOptionFieldByField)
{
    setValues(0.2, 0.8);
    QPalette palette = slider->palette();
    palette.setBrush(QPalette::Active, QPalette::Button, QColor(10, 20, 30));
    palette.setColor(QPalette::Active, QPalette::Midlight, QColor(40, 50, 60));
    slider->setPalette(palette);
    slider->setColors({QColor(255, 0, 0), QColor(0, 0, 255), QColor(0, 200, 0)});
    // One pixel off the centre at 45 is still on the left handle, so the hover flags below are set
    // for that side only.
    vftest::pointerMove(slider, at(46));
    // Earlier painting is dropped from the record, so the one repaint() leaves exactly one call to
    // look at.
    style->clear();
    slider->repaint();

    const auto calls = style->of(RecordingStyle::ComplexControl, Zenfa::Style::CC_ZenfaDualSlider);
    ASSERT_EQ(calls.size(), 1u);
    const auto* o = calls[0]->as<DualSliderStyleOption>();
    ASSERT_NE(o, nullptr);
    EXPECT_EQ(o->version, 1);
    EXPECT_EQ(o->type, int(Zenfa::Style::SO_ZenfaDualSlider));
    EXPECT_EQ(o->rect, slider->rect());
    EXPECT_EQ(calls[0]->widget, slider);

    // The cast in the next line is valid only for a linear gradient, so a different brush must end
    // the test here.
    ASSERT_EQ(o->grooveBrush.style(), Qt::LinearGradientPattern);
    const auto* groove = static_cast<const QLinearGradient*>(o->grooveBrush.gradient());
    EXPECT_EQ(groove->start(), QPointF(slider->rect().topLeft()));
    EXPECT_EQ(groove->finalStop(), QPointF(slider->rect().bottomRight()));
    const QGradientStops dark = groove->stops();
    ASSERT_EQ(dark.size(), 3);
    // The colours are spread evenly over 0 to 1, so three of them sit at 0, 0.5 and 1. The groove
    // brush carries them darkened, the light one as they were given.
    EXPECT_EQ(dark[0], QGradientStop(0.0, QColor(255, 0, 0).darker(150)));
    EXPECT_EQ(dark[1], QGradientStop(0.5, QColor(0, 0, 255).darker(150)));
    EXPECT_EQ(dark[2], QGradientStop(1.0, QColor(0, 200, 0).darker(150)));
    ASSERT_EQ(o->lightGrooveBrush.style(), Qt::LinearGradientPattern);
    EXPECT_EQ(o->lightGrooveBrush.gradient()->stops()[1], QGradientStop(0.5, QColor(0, 0, 255)));

    EXPECT_EQ(o->reserved, 3);
    EXPECT_EQ(o->handleBrush.color(), QColor(10, 20, 30));
    EXPECT_EQ(o->rangeBrush, QBrush(QColor(40, 50, 60), Qt::SolidPattern));
    // The odd width of 11 splits into 5 and 6, so the two halves add up to the whole handle.
    EXPECT_EQ(o->halfHandle, 5);
    EXPECT_EQ(o->otherHalf, 6);
    EXPECT_EQ(o->handleTop, 0);
    EXPECT_EQ(o->leftPosition, 45);
    EXPECT_EQ(o->rightPosition, 176);
    EXPECT_TRUE(o->hovered);
    EXPECT_FALSE(o->pressed);
    EXPECT_FALSE(o->rightHandleHovered);
    EXPECT_FALSE(o->rightHandlePressed);
    EXPECT_TRUE(o->leftHandleHovered);
    EXPECT_FALSE(o->leftHandlePressed);
    EXPECT_EQ(o->handleWidth, 11);
    EXPECT_EQ(o->scale, 1);

    // Pressing the right handle; fewer than two colours leave the groove to the style.
    slider->setColors({QColor(1, 2, 3)});
    vftest::pointerPress(slider, at(176));
    // The press may itself have caused painting, so the record is cleared after it and before the
    // repaint that counts.
    style->clear();
    slider->repaint();
    const auto pressed = style->of(RecordingStyle::ComplexControl, Zenfa::Style::CC_ZenfaDualSlider);
    ASSERT_EQ(pressed.size(), 1u);
    const auto* p = pressed[0]->as<DualSliderStyleOption>();
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->grooveBrush, QBrush(Qt::transparent, Qt::SolidPattern));
    EXPECT_EQ(p->lightGrooveBrush, QBrush(Qt::transparent, Qt::SolidPattern));
    EXPECT_TRUE(p->hovered);
    EXPECT_TRUE(p->pressed);
    EXPECT_TRUE(p->rightHandleHovered);
    EXPECT_TRUE(p->rightHandlePressed);
    EXPECT_FALSE(p->leftHandleHovered);
    EXPECT_FALSE(p->leftHandlePressed);
    // The press must be matched by a release, or the drag would still be going on when the test
    // ends.
    vftest::pointerRelease(slider, at(176));
}

} // namespace
