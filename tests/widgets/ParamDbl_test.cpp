// The real-valued parameter row: its scale, its decimals, and a wheel step's announcements.

#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "widgets/GeneralSlider.h"
#include "widgets/ParamDbl.h"
#include "widgets/ZenfaSpinBoxDbl.h"

#include <QWheelEvent>

#include <gtest/gtest.h>

#include <limits>
#include <utility>
#include <vector>

namespace {

using Zenfa::GUI::GeneralSlider;
using Zenfa::GUI::ParamDbl;

// Checks how a real-valued row maps values to slider positions and what it announces when the user
// or code changes it. The scale is tested alone as plain arithmetic; the fixture's tests need a
// shown row, because the slider's range comes from its pixel length and settles only once events
// have run. From there a value set on the row moves the slider, and a wheel step or slider move
// travels back into the row's value and signals.
TEST(ParamDblScale, ValuesToPositionsAndBack)
{
    struct Case {
        const char* what;
        int steps;
        double span, minimum;
        double value;
        int position;
        int fromPosition;
        double toValue;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // The span is one more than the distance between the ends, so 101 steps over 11.0 give 100
    // intervals over 10.0, a tenth each. With minimum 0.5, the value 1.26 lies 7.6 intervals up
    // and rounds to 8, while position 7 reads 0.5 + 0.7 = 1.2. A span of 1.0 or a single step
    // leaves nothing to divide by and gives position 0 and the minimum.
    const Case cases[] = {
        {"all zero: one to one", 0, 0, 0, 2.6, 3, 4, 4.0},
        {"a tenth a position", 101, 11.0, 0.5, 1.26, 8, 7, 1.2},
        {"halves go up", 101, 11.0, 0.0, 0.05, 1, 0, 0.0},
        {"an empty span", 50, 1.0, 2.5, 7.0, 0, 30, 2.5},
        {"one position", 1, 11.0, -1.0, 3.0, 0, 0, -1.0},
        {"a NaN value", 101, 11.0, 0.0, nan, 0, 100, 10.0},
    };
    for (const Case& c : cases) {
        const ParamDbl::DrawingScaleBase scale(c.steps, c.span, c.minimum);
        EXPECT_EQ(scale.ValueToPosition(c.value), c.position) << c.what;
        EXPECT_NEAR(scale.PositionToValue(c.fromPosition), c.toValue, 1e-12) << c.what;
    }
}

class ParamDblTest : public ::testing::Test {
protected:
    vftest::WidgetApplication app;
    ParamDbl row;

    void SetUp() override
    {
        row.resize(250, 47);
        ASSERT_TRUE(vftest::showActive(&row));
        const int steps = row.slider()->PixelLength();
        // The slider's maximum follows its pixel length through the event loop, so a test that
        // started earlier would work on the old range.
        ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return row.slider()->maximum() == steps - 1; }));
    }
};

TEST_F(ParamDblTest, DecimalsAreLimitedAndSetTheStep)
{
    struct Case {
        int asked, decimals;
        double step;
    };
    // Decimals are held to 0..16, and the step is one unit of the last decimal: 2 gives 0.01, 20
    // is cut to 16 and -1 is raised to 0, a step of 1.
    const Case cases[] = {{2, 2, 0.01}, {20, 16, 1e-16}, {-1, 0, 1.0}};
    for (const Case& c : cases) {
        row.SetDecimals(c.asked);
        EXPECT_EQ(row.spinBox()->decimals(), c.decimals) << c.asked;
        EXPECT_DOUBLE_EQ(row.spinBox()->singleStep(), c.step) << c.asked;
    }
}

TEST_F(ParamDblTest, AWheelStepAnnouncesTheNewValueThenFinalizesIt)
{
    row.SetRange(0.0, 10.0);
    row.SetValue(2.0);
    std::vector<std::pair<bool, double>> seen;
    // Connected after SetValue(2.0), so the list holds only what the wheel causes; the bool tells
    // a final value from a live one.
    QObject::connect(&row, &ParamDbl::valueChanged, [&](double v) { seen.push_back({false, v}); });
    QObject::connect(&row, &ParamDbl::finalizedValue, [&](double v) { seen.push_back({true, v}); });
    GeneralSlider* slider = row.slider();
    const QPoint at(20, slider->height() / 2);
    QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return seen.size() >= 2; }));
    const double stepped = row.Value();
    EXPECT_NE(stepped, 2.0);
    EXPECT_EQ(seen, (std::vector<std::pair<bool, double>>{{false, stepped}, {true, stepped}}));
}

TEST_F(ParamDblTest, ASingleValueRangeKeepsTheSliderAtTheStart)
{
    row.SetRange(3.0, 3.0);
    row.SetValue(3.0);
    EXPECT_EQ(row.slider()->value(), 0);
    // With both ends at 3.0 no position other than 0 has a meaning, so the row puts the slider
    // back and keeps its value.
    row.slider()->setValue(40);
    EXPECT_EQ(row.Value(), 3.0);
    EXPECT_EQ(row.slider()->value(), 0);
}

} // namespace
