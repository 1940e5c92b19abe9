// The slider and spin box pair: quiet programmatic values, the mapping over the slider's own
// range (also when it is empty), and which changes are announced.

#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "widgets/ColorSliderNew.h"
#include "widgets/SliderAndSpinBox.h"
#include "widgets/ZenfaSpinBox.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using Zenfa::GUI::SliderAndSpinBox;

// Exercises the slider and spin box as one control over a shared value. Values enter through
// SetValue, the slider or OnSpinBoxChanged, and spies count what valueChanged announces. The
// slider's maximum depends on its width, so the pair is sized and shown before sliderMax is read.
// Tests then build their ranges from sliderMax, which keeps the expected steps exact whatever
// length the slider gets.
class SliderAndSpinBoxTest : public ::testing::Test {
protected:
    vftest::WidgetApplication app;
    SliderAndSpinBox pair;
    int sliderMax = 0;

    void SetUp() override
    {
        pair.resize(200, 24);
        ASSERT_TRUE(vftest::showActive(&pair));
        sliderMax = pair.Slider()->maximum();
        ASSERT_GT(sliderMax, 50);
    }
};

TEST_F(SliderAndSpinBoxTest, SetValueSaysNothingAndWorksOnZeroToNinetyNineAtFirst)
{
    QSignalSpy pairSpy(&pair, &SliderAndSpinBox::valueChanged);
    QSignalSpy boxSpy(pair.spinBox(), &ZenfaSpinBox::valueChanged);
    pair.SetValue(99);
    EXPECT_EQ(pair.Value(), 99);
    // The top value of the initial range belongs to the last slider position.
    EXPECT_EQ(pair.Slider()->value(), sliderMax);
    // A value above the range is clamped to 99 and not refused.
    pair.SetValue(150);
    EXPECT_EQ(pair.Value(), 99);
    EXPECT_EQ(pairSpy.count(), 0);
    EXPECT_EQ(boxSpy.count(), 0);
}

TEST_F(SliderAndSpinBoxTest, SliderMovesAreAnnouncedEveryTime)
{
    // Twice as many values as positions means two per step, so positions 10 and 11 stand for 20
    // and 22.
    pair.SetRange(0, sliderMax * 2);
    QSignalSpy spy(&pair, &SliderAndSpinBox::valueChanged);
    pair.Slider()->setValue(10);
    pair.Slider()->setValue(11);
    ASSERT_EQ(spy.count(), 2);
    EXPECT_EQ(spy[0][0].toInt(), 20);
    EXPECT_EQ(spy[1][0].toInt(), 22);
    EXPECT_EQ(pair.Value(), 22);
}

TEST_F(SliderAndSpinBoxTest, SpinBoxChangesAreAnnouncedOnlyWhenTheSliderMoves)
{
    // Ten values a slider position.
    pair.SetRange(0, sliderMax * 10);
    pair.SetValue(500);
    QSignalSpy spy(&pair, &SliderAndSpinBox::valueChanged);
    // 503 / 10 = 50.3 rounds to position 50, where 500 had already put the slider, so nothing is
    // announced. 520 leads to position 52 and is.
    pair.OnSpinBoxChanged(503);
    EXPECT_EQ(spy.count(), 0);
    pair.OnSpinBoxChanged(520);
    ASSERT_EQ(spy.count(), 1);
    EXPECT_EQ(spy[0][0].toInt(), 520);
    EXPECT_EQ(pair.Slider()->value(), 52);
}

TEST_F(SliderAndSpinBoxTest, EmptyRangesPutEverythingAtTheStart)
{
    struct Case {
        const char* what;
        int sliderWidth, minimum, maximum;
    };
    const Case cases[] = {
        {"one value", 120, 7, 7},
        {"a slider no longer than its handle either way", 11, 0, 255},
    };
    for (const Case& c : cases) {
        SliderAndSpinBox small;
        small.resize(200, 24);
        small.Slider()->setFixedSize(c.sliderWidth, 11);
        ASSERT_TRUE(vftest::showActive(&small));
        // The fixed width has to be in effect before the range is set, because the mapping uses
        // the slider's length.
        ASSERT_TRUE(
            vftest::processEventsUntil(1000, [&] { return small.Slider()->width() == c.sliderWidth; }));
        small.SetRange(c.minimum, c.maximum);
        small.SetValue(c.maximum);
        // Even the maximum lands on position 0, and position 3 maps back to the minimum, 7 or 0,
        // since there is no distance to spread the values over.
        EXPECT_EQ(small.Slider()->value(), 0) << c.what;
        EXPECT_EQ(small.valueOf(3), c.minimum) << c.what;
    }
}

TEST_F(SliderAndSpinBoxTest, AResizeShowsTheValueOnTheNewLength)
{
    pair.SetRange(0, 255);
    pair.SetValue(128);
    pair.resize(400, 24);
    ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return pair.Slider()->maximum() > sliderMax; }));
    // Adding 0.5 before the cut rounds to the nearest position. With a maximum of 300, a step is
    // 255 / 300 = 0.85 and 128 / 0.85 + 0.5 = 151.09, which gives 151.
    EXPECT_EQ(pair.Slider()->value(), int(128.0 / (255.0 / pair.Slider()->maximum()) + 0.5));
}

} // namespace
