// The parameter row: its scale from values to slider positions, and the announcements a panel
// sees for programmatic values, typing, slider drags (quiet until the drag rests) and wheel steps.

#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "widgets/GeneralSlider.h"
#include "widgets/Param.h"
#include "widgets/ZenfaSpinBox.h"

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace {

using Zenfa::GUI::GeneralSlider;
using Zenfa::GUI::Param;

// Both signals of a row in the order they came: (true, v) for finalizedValue.
struct Announcements {
    std::vector<std::pair<bool, int>> seen;
    explicit Announcements(Param& row)
    {
        QObject::connect(&row, &Param::valueChanged, [this](int v) { seen.push_back({false, v}); });
        QObject::connect(&row, &Param::finalizedValue, [this](int v) { seen.push_back({true, v}); });
    }
};

using Seen = std::vector<std::pair<bool, int>>;

TEST(ParamScale, ValuesToPositionsAndBack)
{
    struct Case {
        const char* what;
        int steps, count, minimum;
        int value, position;       // ValueToPosition(value) == position
        int fromPosition, toValue; // PositionToValue(fromPosition) == toValue
    };
    const Case cases[] = {
        {"all zero: one to one", 0, 0, 0, 37, 37, -4, -4},
        {"five values a position", 201, 1001, 0, 501, 100, 100, 500},
        {"rounds to the nearer position", 201, 1001, 0, 503, 101, 3, 15},
        {"two positions a value, halves away from zero", 21, 11, -5, -5, 0, 3, -3},
        {"negative halves away from zero", 21, 11, 0, 0, 0, -3, -2},
        {"one value", 100, 1, 7, 12, 0, 50, 7},
        {"one position", 1, 101, 3, 50, 0, 0, 3},
        {"no positions", 0, 101, 3, 50, 0, 9, 3},
        {"inverted slider", -9, 101, 3, 50, 0, 9, 3},
    };
    for (const Case& c : cases) {
        const Param::DrawingScaleBase scale(c.steps, c.count, c.minimum);
        EXPECT_EQ(scale.ValueToPosition(c.value), c.position) << c.what;
        EXPECT_EQ(scale.PositionToValue(c.fromPosition), c.toValue) << c.what;
    }
}

class ParamTest : public ::testing::Test {
protected:
    vftest::WidgetApplication app;
    Param row;
    int steps = 0;

    void SetUp() override
    {
        row.resize(250, 47);
        ASSERT_TRUE(vftest::showActive(&row));
        steps = row.slider()->PixelLength();
        ASSERT_GT(steps, 20);
        ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return row.slider()->maximum() == steps - 1; }));
    }
};

TEST_F(ParamTest, ProgrammaticValuesAreAnnouncedOnceAndNeverFinalized)
{
    row.SetRange(0, 10);
    Announcements a(row);
    row.SetValue(0); // the first value counts even when it is 0
    row.SetValue(0);
    row.blockSignals(true);
    row.SetValue(4);
    row.blockSignals(false);
    row.SetValue(20); // not clamped in the announcement
    EXPECT_EQ(a.seen, Seen({{false, 0}, {false, 20}}));
    EXPECT_EQ(row.Value(), 10);
    EXPECT_EQ(row.slider()->value(), steps - 1);
}

TEST_F(ParamTest, TypingAStepTooSmallForTheSliderWaitsForTheEndOfEditing)
{
    // Five values a slider position.
    row.SetRange(0, (steps - 1) * 5);
    row.SetValue(500);
    Announcements a(row);
    vftest::clickToType(row.spinBox()->findChild<QAbstractSpinBox*>());
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("501"));
    // The spin box's own hold-back passes; the slider stays, so the row says nothing yet.
    vftest::processEventsUntil(400);
    EXPECT_TRUE(a.seen.empty());
    EXPECT_EQ(row.slider()->value(), 100);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Return);
    EXPECT_EQ(a.seen, Seen({{false, 501}, {true, 501}}));

    // A value that moves the slider is announced as soon as the spin box announces it.
    a.seen.clear();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("600"));
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return !a.seen.empty(); }));
    EXPECT_EQ(a.seen, Seen({{false, 600}}));
    EXPECT_EQ(row.slider()->value(), 120);
}

TEST_F(ParamTest, ADragStaysQuietUntilItRestsForEightTicks)
{
    row.SetRange(0, steps - 1);
    row.SetValue(0);
    Announcements a(row);
    GeneralSlider* slider = row.slider();
    const int y = slider->height() / 2;
    vftest::pointerPress(slider, QPoint(30, y));
    vftest::pointerMove(slider, QPoint(60, y));
    QElapsedTimer rest;
    rest.start();
    vftest::pointerMove(slider, QPoint(90, y));
    const int dragged = row.Value();
    EXPECT_GT(dragged, 0);
    QApplication::processEvents();
    EXPECT_TRUE(a.seen.empty());
    ASSERT_TRUE(vftest::processEventsUntil(3000, [&] { return !a.seen.empty(); }));
    // Timers never fire early: eight 32 ms ticks, the first possibly right after the move.
    EXPECT_GE(rest.elapsed(), 7 * 32 * 95 / 100);
    EXPECT_EQ(a.seen, Seen({{false, dragged}}));

    // The release finalizes; the value is announced before only when it moved since the rest.
    vftest::pointerRelease(slider, QPoint(90, y));
    ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return a.seen.size() == 2; }));
    EXPECT_EQ(a.seen.back(), std::make_pair(true, dragged));

    vftest::pointerPress(slider, QPoint(100, y));
    vftest::pointerRelease(slider, QPoint(120, y));
    ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return a.seen.size() == 4; }));
    EXPECT_EQ(a.seen[2], std::make_pair(false, row.Value()));
    EXPECT_EQ(a.seen[3], std::make_pair(true, row.Value()));
}

TEST_F(ParamTest, AWheelStepAnnouncesTheNewValueThenFinalizesIt)
{
    row.SetRange(0, steps - 1);
    row.SetValue(10);
    Announcements a(row);
    GeneralSlider* slider = row.slider();
    const QPoint at(20, slider->height() / 2);
    QWheelEvent wheel(at, slider->mapToGlobal(at), QPoint(), QPoint(0, 120), Qt::NoButton, Qt::NoModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(slider, &wheel);
    ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return a.seen.size() >= 2; }));
    const int stepped = row.Value();
    EXPECT_NE(stepped, 10);
    EXPECT_EQ(a.seen, Seen({{false, stepped}, {true, stepped}}));
}

TEST_F(ParamTest, ASingleValueRangeKeepsTheSliderAtTheStart)
{
    row.SetRange(5, 5);
    row.SetValue(5);
    EXPECT_EQ(row.slider()->value(), 0);
    // A slider moved by hand snaps back to the one value's position.
    row.slider()->setValue(40);
    EXPECT_EQ(row.Value(), 5);
    EXPECT_EQ(row.slider()->value(), 0);
}

TEST_F(ParamTest, AResizeKeepsTheSliderOnTheValue)
{
    row.SetRange(0, 1000);
    row.SetValue(250);
    row.resize(450, 47);
    const int wider = row.slider()->PixelLength();
    ASSERT_GT(wider, steps);
    const int expected = Param::DrawingScaleBase(wider, 1001, 0).ValueToPosition(250);
    vftest::processEventsUntil(1000, [&] { return row.slider()->value() == expected; });
    EXPECT_EQ(row.slider()->value(), expected);
    EXPECT_EQ(row.Value(), 250);
}

} // namespace
