// The power-scaled row: linear tenths over the first stretch of the range, halving segments
// above it, the last one stretched to the slider's end; signals carry the spin box's value.

#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "support/QtApplication.h"
#include "widgets/PowerParam.h"
#include "widgets/ZenfaSlider.h"

#include <QApplication>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <string>

namespace {

// Checks a row whose slider gives small values more room than large ones, and that spin box,
// slider and signals stay in step on that scale. setRange chooses between a plain linear scale and
// a power scale; positionOf and valueOf then convert in each direction, and the tests compare them
// with worked numbers, with each other and at the limits of int. The later tests follow a value
// from code, a drag or typing through the row, telling live sliderChanged signals from final
// valueChanged ones.
class PowerParamTest : public ::testing::Test {
protected:
    void SetUp() override { vftest::offscreenApplication<QApplication>(); }
};

TEST_F(PowerParamTest, ScalePositionsAndValues)
{
    struct Case {
        int minimum, maximum, linearEnd;
        int positionMaximum;
        std::vector<std::pair<int, int>> valueAtPosition; // (value, position)
        std::vector<std::pair<int, int>> positionReads;   // (position, value)
    };
    // On the power scale each linear value takes ten positions, and the part above gets as many
    // again: 0..100 fills 0..1000 of 2000. Each further segment covers twice the values in half
    // the positions, so 200 is at 1500, 400 at 1750 and 800 at 1875. Position 1938 lies half a
    // position past 1937.5, where 1600 sits; at 51.2 values a position that reads 1626.
    const Case cases[] = {
        {1,
         1000,
         100,
         1980,
         {{1, 0}, {100, 990}, {200, 1486}, {1000, 1980}},
         {{5, 2}, {14, 2}, {15, 3}, {1980, 1000}}},
        {0,
         5000,
         100,
         2000,
         {{100, 1000}, {200, 1500}, {400, 1750}, {800, 1875}, {5000, 2000}},
         {{1000, 100}, {1500, 200}, {1938, 1626}, {2000, 5000}}},
        // 99 + 10 is not below 200 - 100: linear.
        {1, 200, 100, 199, {{1, 0}, {100, 99}, {200, 199}}, {{0, 1}, {150, 151}}},
        // A linear length below 11 is linear too.
        {0, 1000, 10, 1000, {{500, 500}}, {{700, 700}}},
    };
    for (const Case& c : cases) {
        PowerParam row;
        row.setRange(c.minimum, c.maximum, c.linearEnd);
        const std::string what =
            std::to_string(c.minimum) + ".." + std::to_string(c.maximum) + "/" + std::to_string(c.linearEnd);
        EXPECT_EQ(row.slider()->minimum(), 0) << what;
        EXPECT_EQ(row.slider()->maximum(), c.positionMaximum) << what;
        for (auto [value, position] : c.valueAtPosition)
            EXPECT_EQ(row.positionOf(value), position) << what << " value " << value;
        // Readings round to the nearest value: with minimum 1, position 14 is 2.4 and reads 2,
        // while 15 is 2.5 and reads 3.
        for (auto [position, value] : c.positionReads)
            EXPECT_EQ(row.valueOf(position), value) << what << " position " << position;
    }
}

TEST_F(PowerParamTest, TheScaleRisesEverywhereAndEachValueReadsBackNearItsPosition)
{
    PowerParam row;
    row.setRange(1, 5000, 100);
    const int top = row.slider()->maximum();
    int previous = -1;
    for (int v = 1; v <= 5000; ++v) {
        const int p = row.positionOf(v);
        ASSERT_GE(p, previous) << v;
        ASSERT_LE(p, top) << v;
        previous = p;
        // Ten positions a value leave no room for loss here, so the way back must be exact.
        if (v <= 100) {
            ASSERT_EQ(row.valueOf(p), v);
            continue;
        }
        // Above the linear part a position stands for several values: v lies between what the
        // neighbouring positions read.
        ASSERT_LE(row.valueOf(std::max(0, p - 1)), v) << v;
        ASSERT_GE(row.valueOf(std::min(top, p + 1)), v) << v;
    }
}

TEST_F(PowerParamTest, RangesAtTheIntLimitsStayOnTheSlider)
{
    struct Case {
        int minimum, maximum, linearEnd;
    };
    // Twenty positions for each linear value would overflow an int for a linear end of INT_MAX /
    // 4, and so would one position a value from INT_MIN to INT_MAX. The last case has a single
    // value and nothing to divide.
    const Case cases[] = {{0, INT_MAX, 1000}, {INT_MIN, INT_MAX, 0}, {0, INT_MAX, INT_MAX / 4}, {-5, -5, 0}};
    for (const Case& c : cases) {
        PowerParam row;
        row.setRange(c.minimum, c.maximum, c.linearEnd);
        const int top = row.slider()->maximum();
        EXPECT_GE(top, 0);
        // The midpoint is worked out in long long because INT_MAX - INT_MIN does not fit an int;
        // for that range it comes to -1.
        for (int v : {c.minimum, c.maximum, int(c.minimum + ((long long)c.maximum - c.minimum) / 2)}) {
            const int p = row.positionOf(v);
            EXPECT_GE(p, 0) << c.minimum << ".." << c.maximum << " at " << v;
            EXPECT_LE(p, top) << c.minimum << ".." << c.maximum << " at " << v;
        }
        EXPECT_EQ(row.valueOf(0), c.minimum);
    }
}

TEST_F(PowerParamTest, ARangeThatKeepsTheValueKeepsTheSliderWhereItWas)
{
    PowerParam row;
    row.setRange(0, 100, 0);
    row.setValue(50);
    EXPECT_EQ(row.slider()->value(), 50);
    // The value 50 is still allowed, so the slider is left at 50 although the new scale would put
    // it at 500. The next setValue uses the new scale: 60 goes to 600.
    row.setRange(0, 5000, 100);
    EXPECT_EQ(row.value(), 50);
    EXPECT_EQ(row.slider()->value(), 50) << "not moved to the new scale's 500";
    row.setValue(60);
    EXPECT_EQ(row.slider()->value(), 600);

    int minimum = 0, maximum = 0, linearEnd = 0;
    row.getRange(&minimum, &maximum, &linearEnd);
    EXPECT_EQ(minimum, 0);
    EXPECT_EQ(maximum, 5000);
    EXPECT_EQ(linearEnd, 100);

    // A value outside the new range is clamped and placed on the new scale.
    row.setRange(100, 1000, 0);
    // 60 lies below the new minimum, so it becomes 100, which is position 0.
    EXPECT_EQ(row.value(), 100);
    EXPECT_EQ(row.slider()->value(), 0);
}

TEST_F(PowerParamTest, SignalsCarryTheValueNeverThePosition)
{
    vftest::WidgetApplication app;
    QWidget window;
    auto* row = new PowerParam(&window);
    row->setGeometry(10, 10, 248, 50);
    window.resize(270, 80);
    row->setRange(0, 5000, 100);
    row->setEndEditingDelay(100);
    ASSERT_TRUE(vftest::showActive(&window));
    QSignalSpy live(row, &PowerParam::sliderChanged);
    QSignalSpy finals(row, &PowerParam::valueChanged);

    row->setValue(800);
    ASSERT_EQ(live.count(), 1);
    EXPECT_EQ(live[0][0].toInt(), 800);
    EXPECT_EQ(row->slider()->value(), 1875);
    row->ParamBoxEndEditing();
    EXPECT_EQ(finals.count(), 0) << "a value set from code is not final";

    // Dragging the slider from its start: the live values are spin box values.
    row->setValue(0);
    ZenfaSlider* slider = row->slider();
    const QPoint start(8, slider->height() / 2);
    live.clear();
    vftest::pointerPress(slider, start);
    // Runs from 8 pixels inside the left edge to 8 pixels inside the right one, nearly the
    // slider's whole length.
    vftest::pointerMove(slider, start + QPoint(slider->width() - 16, 0));
    ASSERT_GE(live.count(), 1);
    EXPECT_EQ(live.last()[0].toInt(), row->value());
    EXPECT_EQ(row->value(), row->valueOf(slider->value()));
    // The final value arrives while the button is still down, once the drag has rested; the
    // release must not announce it again.
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return finals.count() > 0; }));
    EXPECT_EQ(finals.last()[0].toInt(), row->value());
    vftest::pointerRelease(slider, start + QPoint(slider->width() - 16, 0));
    EXPECT_EQ(finals.count(), 1);

    // Typing: the slider follows, Enter finalises once.
    live.clear();
    vftest::clickToType(row->spinBox());
    QTest::keyClicks(row->spinBox(), QStringLiteral("400"));
    EXPECT_EQ(slider->value(), 1750);
    EXPECT_EQ(live.last()[0].toInt(), 400);
    QTest::keyClick(row->spinBox(), Qt::Key_Return);
    // finals is not cleared between the steps, so the count includes the one from the drag.
    ASSERT_EQ(finals.count(), 2);
    EXPECT_EQ(finals.last()[0].toInt(), 400);
}

TEST_F(PowerParamTest, ADisabledRowFollowsButSaysNothing)
{
    PowerParam row;
    row.setRange(0, 5000, 100);
    QSignalSpy live(&row, &PowerParam::sliderChanged);
    QSignalSpy finals(&row, &PowerParam::valueChanged);
    row.setEnabled(false);
    // Position 1500 is the value 200 on this scale: the spin box still follows the slider while
    // the row is disabled, and only the signals are held back.
    row.slider()->setValue(1500);
    EXPECT_EQ(row.value(), 200);
    row.setValue(300);
    row.ParamBoxEndEditing();
    EXPECT_EQ(live.count(), 0);
    EXPECT_EQ(finals.count(), 0);
}

} // namespace
