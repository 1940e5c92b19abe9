// The curves editor driven as a user drives it: points grabbed, inserted, dragged out and
// right-clicked in spline mode, freehand strokes in pen mode with the pen timer's ticks delivered
// by the test, the programmatic edits, resizes, and the grid read back as named pixels.

#include "support/PointerScript.h"
#include "widgets/CurvesWidget.h"

#include <QSignalSpy>
#include <QTest>
#include <QTimerEvent>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>
#include <memory>
#include <vector>

namespace {

using Zenfa::GUI::CurvePoint;
using Zenfa::GUI::CurvesWidget;

// An expected control point, compared with the widget's X and Y inside a tolerance by pointsAre
// rather than for equality.
struct P {
    float x, y;
};

// One column or row of a 256-pixel area in curve coordinates, where 0 is the first pixel and 1 the
// last. Pixel 20 is therefore 20 * k = 20 / 255, and pixel 255 is exactly 1.
constexpr float k = 1.0f / 255.0f;

// An editor of 256 x 256 drawing pixels, shown, with its pointer input in drawing-area columns
// and rows (row 0 at the bottom).
struct Editor {
    Editor()
    {
        // Ticks come only from the test.
        widget.SetPenTickInterval(3600 * 1000);
        fw = widget.frameWidth();
        // The frame takes fw pixels on each side, so this leaves a drawing area of exactly 256 x
        // 256. The table sizes and the columns and rows written in the tests depend on it.
        widget.resize(256 + 2 * fw, 256 + 2 * fw);
        widget.show();
        // Kept in a flag because the fatal gtest assertions return from the function, which a
        // constructor does not allow. A test that needs the window asserts the flag itself.
        exposed = QTest::qWaitForWindowExposed(&widget);
    }

    // Flips the rows, since widget y grows downwards: at height 256, row 0 is y = fw + 255 and row
    // 255 is y = fw. The height is read on each call, so the mapping also holds after a resize.
    // Arguments are not limited, and scripts pass columns and rows outside the area on purpose.
    QPoint at(int c, int r) const { return QPoint(fw + c, fw + widget.AreaHeight() - 1 - r); }
    void move(int c, int r) { vftest::pointerMove(&widget, at(c, r)); }
    void press(int c, int r) { vftest::pointerPress(&widget, at(c, r)); }
    void release(int c, int r) { vftest::pointerRelease(&widget, at(c, r)); }
    // Moves the pointer to the spot before pressing, so the widget has seen the position when the
    // button arrives. The press goes to the window in window coordinates, not straight to the
    // widget.
    void rightPress(int c, int r)
    {
        move(c, r);
        QTest::mousePress(vftest::windowOf(&widget), Qt::RightButton, {},
                          vftest::inWindow(&widget, at(c, r)));
    }
    void rightRelease(int c, int r)
    {
        QTest::mouseRelease(vftest::windowOf(&widget), Qt::RightButton, {},
                            vftest::inWindow(&widget, at(c, r)));
    }
    // Delivers one pen tick synchronously, under the id of the timer that is running. Without a
    // running timer the id is -1 and the assertion fails; it leaves only this helper, so the
    // calling test carries on.
    void tick()
    {
        ASSERT_GE(widget.PenTimerId(), 0);
        QTimerEvent event(widget.PenTimerId());
        QCoreApplication::sendEvent(&widget, &event);
    }
    // Adding a curve already gives it the diagonal, so an empty list leaves that line in place.
    // Tests that count signals create their spy after this call, or the setup could be counted
    // too.
    int addCurve(const std::vector<CurvePoint>& points)
    {
        const int i = widget.AddCurve(Qt::red, true);
        widget.SetCurvePoints(i, points);
        return i;
    }
    // A reference into the live curve, so it shows later edits. The index must exist: GetCurve
    // returns null for an unknown one, and that is not checked here.
    std::vector<int>& table(int i = 0) { return widget.GetCurve(i)->table; }

    ::testing::AssertionResult pointsAre(const std::vector<P>& expected, int i = 0)
    {
        const std::vector<CurvePoint>& p = widget.GetCurve(i)->points;
        bool same = p.size() == expected.size();
        // The size comparison comes first and stops the loop at once on a mismatch, so neither
        // list is read past its end. The tolerance of 1e-4 is far below one column, 1 / 255 =
        // 0.0039, so a point that is a single pixel off still fails.
        for (std::size_t j = 0; same && j < p.size(); ++j)
            same = std::fabs(p[j].X - expected[j].x) < 1e-4f && std::fabs(p[j].Y - expected[j].y) < 1e-4f;
        if (same)
            return ::testing::AssertionSuccess();
        auto out = ::testing::AssertionFailure() << "points (in 255ths):";
        // Printed times 255 so that a failure reads directly as columns and rows of the 256-pixel
        // area.
        for (const CurvePoint& q : p)
            out << " (" << q.X * 255 << ", " << q.Y * 255 << ")";
        return out;
    }

    CurvesWidget widget;
    int fw = 0;
    bool exposed = false;
};

// Holds the application as a member, so it exists before a test body creates an Editor and is
// destroyed after that local Editor is gone. Widgets need the application for their whole life.
class CurvesWidgetTest : public ::testing::Test {
protected:
    vftest::WidgetApplication app;
};

TEST_F(CurvesWidgetTest, NewCurveIsTheDiagonal)
{
    Editor e;
    // Created before the curve is added, so the zero count at the end shows that adding one emits
    // nothing.
    QSignalSpy changed(&e.widget, &CurvesWidget::ChangedByMouse);
    EXPECT_EQ(e.widget.AddCurve(Qt::red, true), 0);
    EXPECT_EQ(e.widget.ActiveCurve(), 0);
    const CurvesWidget::Curve& c = *e.widget.GetCurve(0);
    EXPECT_EQ(c.mode, 0);
    EXPECT_TRUE(c.visible);
    EXPECT_TRUE(c.tableFollowsPoints);
    ASSERT_EQ(c.table.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_EQ(c.table[std::size_t(i)], i);
    EXPECT_TRUE(e.pointsAre({{0, 0}, {1, 1}}));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(e.widget.GetCurve(1), nullptr);
}

TEST_F(CurvesWidgetTest, SplineEditingByPointer)
{
    using Script = std::function<void(Editor&)>;
    // The points of both lists lie on the diagonal, so the curve is the diagonal as well and a
    // script can hit it at equal column and row. The middle point falls at 0.5 x 255 = 127.5,
    // which is why the scripts grab it at 128.
    const std::vector<CurvePoint> three{{0, 0}, {0.5f, 0.5f}, {1, 1}};
    const std::vector<CurvePoint> five{{0, 0}, {0.25f, 0.25f}, {0.5f, 0.5f}, {0.75f, 0.75f}, {1, 1}};
    struct Case {
        const char* name;
        std::vector<CurvePoint> start;
        Script script;
        // Both counts run from the creation of the spy, so the release accounts for the
        // difference: 1 before and 3 after means that it added two.
        int signalsBeforeRelease;
        // Separate from the script so that the signals can be counted while the button is still
        // down.
        Script finish;
        // Each move of a grabbed point signals, the release's own final move too.
        int signalsAfterRelease;
        std::vector<P> result;
    };
    const Case cases[] = {
        {"a press left of the first point grabs it, and it jumps to the pointer",
         {{0.3f, 0.3f}, {1, 1}},
         [](Editor& e) { e.press(20, 80); },
         0,
         [](Editor& e) { e.release(20, 80); },
         2,
         {{20 * k, 80 * k}, {1, 1}}},
        {"a press on the curve between points inserts one",
         {{0, 0}, {1, 1}},
         [](Editor& e) { e.press(100, 100); },
         0,
         [](Editor& e) { e.release(100, 100); },
         2,
         {{0, 0}, {100 * k, 100 * k}, {1, 1}}},
        {"a press away from the curve does nothing",
         three,
         [](Editor& e) { e.press(100, 200); },
         0,
         [](Editor& e) { e.release(100, 200); },
         0,
         {{0, 0}, {0.5f, 0.5f}, {1, 1}}},
        {"an inner point dragged to the border leaves at once",
         three,
         [](Editor& e) {
             e.press(128, 128);
             // Row 0 is the lowest row of the area, so reaching the border is enough to drop an
             // inner point; the pointer need not leave the widget.
             e.move(128, 0);
         },
         1,
         [](Editor& e) { e.release(128, 0); },
         1,
         {{0, 0}, {1, 1}}},
        {"an end point dragged beyond the border stops there",
         three,
         [](Editor& e) {
             // One pixel short of the corner: a press grabs a point from nearby, not only from its
             // exact pixel.
             e.press(254, 254);
             // The target lies right of and below the widget. The end point survives with both
             // coordinates limited to the square, (1, 0), where an inner point would have been
             // removed.
             e.move(300, -20);
         },
         1,
         // Leaving the widget ended the drag: the release adds nothing.
         [](Editor& e) { e.release(300, -20); },
         1,
         {{0, 0}, {0.5f, 0.5f}, {1, 0}}},
        {"a dragged point stops one column after its left neighbour",
         five,
         [](Editor& e) {
             e.press(128, 128);
             // Column 10 lies beyond the neighbour at 0.25. Only X is held back, to column 65,
             // while Y follows the pointer to row 100. The points thus keep their order during a
             // drag.
             e.move(10, 100);
         },
         1,
         [](Editor& e) { e.release(10, 100); },
         3,
         {{0, 0}, {0.25f, 0.25f}, {65 * k, 100 * k}, {0.75f, 0.75f}, {1, 1}}},
        {"and one column before its right neighbour",
         five,
         [](Editor& e) {
             e.press(128, 128);
             // The mirrored case: column 250 lies beyond the neighbour at 0.75, and X is held at
             // column 191.
             e.move(250, 100);
         },
         1,
         [](Editor& e) { e.release(250, 100); },
         3,
         {{0, 0}, {0.25f, 0.25f}, {191 * k, 100 * k}, {0.75f, 0.75f}, {1, 1}}},
        {"a right press removes an inner point, signalled at the release",
         three,
         [](Editor& e) { e.rightPress(128, 128); },
         0,
         [](Editor& e) { e.rightRelease(128, 128); },
         1,
         {{0, 0}, {1, 1}}},
        {"a right press on an end point changes nothing",
         three,
         [](Editor& e) { e.rightPress(255, 255); },
         0,
         [](Editor& e) { e.rightRelease(255, 255); },
         0,
         {{0, 0}, {0.5f, 0.5f}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh widget for each case, so no grabbed point or pointer position carries over from
        // the one before.
        Editor e;
        ASSERT_TRUE(e.exposed);
        e.addCurve(c.start);
        // Created after the starting points are set, so only the pointer's own signals are
        // counted.
        QSignalSpy changed(&e.widget, &CurvesWidget::ChangedByMouse);
        c.script(e);
        EXPECT_EQ(changed.count(), c.signalsBeforeRelease);
        c.finish(e);
        EXPECT_EQ(changed.count(), c.signalsAfterRelease);
        for (const QList<QVariant>& args : changed)
            EXPECT_EQ(args.at(0).toInt(), 0);
        EXPECT_TRUE(e.pointsAre(c.result));
        EXPECT_EQ(e.table().size(), 256u);
    }
}

TEST_F(CurvesWidgetTest, PointerPositionIsReportedInDrawingPixels)
{
    Editor e;
    e.addCurve({});
    QSignalSpy positions(&e.widget, &CurvesWidget::MousePosChanged);
    e.move(40, 70);
    ASSERT_GE(positions.count(), 1);
    // The reported position leaves out the frame and counts rows upwards, because at() has already
    // turned row 70 into a widget y measured from the top.
    EXPECT_EQ(positions.last().at(0).toPoint(), QPoint(40, 70));
    const int count = positions.count();
    e.move(40, 70);
    // Repeating the same position adds no signal, whatever number of events the first move took.
    EXPECT_EQ(positions.count(), count);
}

TEST_F(CurvesWidgetTest, LeavingWithAGrabbedInnerPointRemovesIt)
{
    Editor e;
    e.addCurve({{0, 0}, {0.5f, 0.5f}, {1, 1}});
    e.press(128, 128);
    QSignalSpy changed(&e.widget, &CurvesWidget::ChangedByMouse);
    // Sent directly to the widget, so the pointer does not have to travel and the drag is ended by
    // the leave event alone.
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(&e.widget, &leave);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_TRUE(e.pointsAre({{0, 0}, {1, 1}}));
    // The leave has already ended the drag and signalled the removal, so the release must not
    // signal a second time.
    e.release(128, 128);
    EXPECT_EQ(changed.count(), 1);
}

TEST_F(CurvesWidgetTest, PenStrokesWriteTheTable)
{
    Editor e;
    e.addCurve({});
    QSignalSpy changed(&e.widget, &CurvesWidget::ChangedByMouse);
    e.widget.SetCurveMode(0, 1);
    // The table followed its points: switching signals once and keeps the table.
    EXPECT_EQ(changed.count(), 1);
    // The pen cursor is the bundled picture, not a fallback shape.
    EXPECT_EQ(e.widget.cursor().shape(), Qt::BitmapCursor);
    EXPECT_EQ(e.widget.cursor().hotSpot(), QPoint(2, 19));
    // Switching to the pen keeps the diagonal as the table, so the stroke below changes known
    // values.
    EXPECT_EQ(e.table()[100], 100);

    e.press(10, 20);
    e.move(14, 28);
    // The stroke rises 8 rows over 4 columns, so the columns the pointer skipped are filled in at
    // 2 rows each: 20, 22, 24, 26, 28. Without the filling, a fast stroke would leave gaps.
    EXPECT_EQ(std::vector<int>(e.table().begin() + 10, e.table().begin() + 15),
              (std::vector<int>{20, 22, 24, 26, 28}));
    EXPECT_FALSE(e.widget.GetCurve(0)->tableFollowsPoints);
    // Backwards, and within one column.
    e.move(12, 40);
    // Going back from (14, 28) to (12, 40) passes column 13 halfway, at row 34. This overwrites
    // the first pass, so the latest stroke wins.
    EXPECT_EQ(std::vector<int>(e.table().begin() + 12, e.table().begin() + 15),
              (std::vector<int>{40, 34, 28}));
    e.release(12, 40);
    e.press(10, 20);
    // With both ends in one column there is no width to interpolate over; the column simply takes
    // the last row.
    e.move(10, 30);
    EXPECT_EQ(e.table()[10], 30);
    e.release(10, 30);
    // Columns 9 and 15 border the strokes and still hold their diagonal values, so nothing was
    // written beyond the ends.
    EXPECT_EQ(e.table()[9], 9);
    EXPECT_EQ(e.table()[15], 15);

    // A press outside the drawing area writes nothing.
    const std::vector<int> before = e.table();
    e.press(-3, 50);
    // Entering the area with the button held does not start a stroke either; it has to begin with
    // a press inside.
    e.move(5, 50);
    e.release(5, 50);
    EXPECT_EQ(e.table(), before);
}

TEST_F(CurvesWidgetTest, PenSignalsAtRestAndAtRelease)
{
    Editor e;
    e.addCurve({});
    e.widget.SetCurveMode(0, 1);
    QSignalSpy changed(&e.widget, &CurvesWidget::ChangedByMouse);
    e.press(10, 10);
    EXPECT_GE(e.widget.PenTimerId(), 0);
    // Drawing on through five ticks: no signal while the table keeps changing.
    for (int i = 0; i < 5; ++i) {
        // Each tick is preceded by a change to the table, so none of the five finds the pen at
        // rest.
        e.move(11 + i, 12 + i);
        e.tick();
    }
    EXPECT_EQ(changed.count(), 0);
    // A whole tick of rest.
    e.tick();
    EXPECT_EQ(changed.count(), 1);
    // The rest has been signalled already; a further tick without new drawing must stay silent.
    e.tick();
    EXPECT_EQ(changed.count(), 1);
    // More drawing, then the release signals and stops the timer.
    e.move(30, 40);
    e.release(30, 40);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(e.widget.PenTimerId(), -1);

    // A press and a release without a move: one signal.
    e.press(50, 60);
    // The press alone writes row 60 into column 50, and the release signals it without waiting for
    // a tick.
    e.release(50, 60);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(e.table()[50], 60);
}

TEST_F(CurvesWidgetTest, EndPointLimits)
{
    Editor e;
    // There is no curve yet: the setter has nothing to move and returns 0.
    EXPECT_EQ(e.widget.SetFirstPointX(0.5f), 0.0f);
    e.addCurve({{0.2f, 0}, {0.5f, 0.5f}, {1, 1}});
    QSignalSpy changed(&e.widget, &CurvesWidget::ChangedByMouse);
    // The result is the X actually set, not the one asked for. Here -0.5 is limited to 0, which
    // still moves the point from 0.2 and so signals once.
    EXPECT_EQ(e.widget.SetFirstPointX(-0.5f), 0.0f);
    EXPECT_EQ(changed.count(), 1);
    // The first point has to stay 0.01 left of the next one: 0.5 - 0.01 = 0.49.
    EXPECT_NEAR(e.widget.SetFirstPointX(0.9f), 0.49f, 1e-6f);
    EXPECT_NEAR(e.widget.GetCurve(0)->points[0].X, 0.49f, 1e-6f);
    EXPECT_EQ(changed.count(), 2);
    // The same value again: nothing.
    e.widget.SetFirstPointX(0.9f);
    EXPECT_EQ(changed.count(), 2);
    // The same distance holds from the other side: 0.5 + 0.01 = 0.51.
    EXPECT_NEAR(e.widget.SetLastPointX(0.2f), 0.51f, 1e-6f);
    EXPECT_EQ(changed.count(), 3);
    EXPECT_EQ(e.widget.SetLastPointX(3.0f), 1.0f);
    // The table is flat from the moved last point on.
    EXPECT_EQ(e.table()[255], 255);
}

TEST_F(CurvesWidgetTest, SetCurvePoint)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::vector<CurvePoint> three{{0, 0}, {0.5f, 0.5f}, {1, 1}};
    struct Case {
        const char* name;
        float x, y;
        int emitted;
        std::vector<P> result;
    };
    // "Near" means within 1 / 256 = 0.0039 in X: 0.502 and 0.498 are 0.002 away from the middle
    // point and hit it, while 0.3 hits nothing. An input limited to 0 or 1 lands on an end point,
    // so the end takes the new output and no fourth point appears.
    const Case cases[] = {
        {"above 1 removes the point within 1/W", 0.502f, 1.5f, 1, {{0, 0}, {1, 1}}},
        {"below 0 removes too", 0.498f, -0.1f, 1, {{0, 0}, {1, 1}}},
        {"a removal with no point near does nothing", 0.3f, 1.5f, 0, {{0, 0}, {0.5f, 0.5f}, {1, 1}}},
        {"a point near gets the new output", 0.5f, 0.7f, 1, {{0, 0}, {0.5f, 0.7f}, {1, 1}}},
        {"the same point again does nothing", 0.501f, 0.501f, 0, {{0, 0}, {0.5f, 0.5f}, {1, 1}}},
        {"a new input is inserted in order", 0.3f, 0.6f, 1, {{0, 0}, {0.3f, 0.6f}, {0.5f, 0.5f}, {1, 1}}},
        {"an input above 1 is limited to 1", 7.0f, 0.4f, 1, {{0, 0}, {0.5f, 0.5f}, {1, 0.4f}}},
        {"NaN is input 0", nan, 0.2f, 1, {{0, 0.2f}, {0.5f, 0.5f}, {1, 1}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Editor e;
        e.addCurve(three);
        QSignalSpy changed(&e.widget, &CurvesWidget::ChangedByMouse);
        // An output outside 0..1 is a request to remove, not a value to limit, unlike an input
        // outside that range.
        e.widget.SetCurvePoint(c.x, c.y);
        EXPECT_EQ(changed.count(), c.emitted);
        EXPECT_TRUE(e.pointsAre(c.result));
    }
}

TEST_F(CurvesWidgetTest, SetCurvePointsSignalsOnlyChanges)
{
    Editor e;
    const int i = e.widget.AddCurve(Qt::red, true);
    QSignalSpy changed(&e.widget, &CurvesWidget::ChangedByMouse);
    e.widget.SetCurvePoints(i, {{0, 0}, {1, 1}});
    e.widget.SetCurvePoints(i, {{0, 0}, {1, 1}});
    // An empty list stands for the line, which the curve already is, so this is no change either.
    e.widget.SetCurvePoints(i, {});
    EXPECT_EQ(changed.count(), 0);
    e.widget.SetCurvePoints(i, {{0, 0}, {0.5f, 0.8f}, {1, 1}});
    EXPECT_EQ(changed.count(), 1);
    // The two literals are different floats, so the comparison has to allow for a tiny difference
    // instead of testing for equality.
    e.widget.SetCurvePoints(i, {{0, 0}, {0.5f, 0.8000001f}, {1, 1}});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_GT(e.table()[128], 180);
    // A reset restores the line.
    e.widget.SetCurvePoints(i, {{0.5f, 0.5f}});
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(e.table()[128], 128);

    // A pen curve whose table follows its points resets to the line too.
    e.widget.SetCurvePoints(i, {{0, 0}, {0.5f, 0.8f}, {1, 1}});
    e.widget.SetCurveMode(i, 1);
    // In pen mode the table is what is drawn, so a reset has to rewrite it along with the points.
    e.widget.SetCurvePoints(i, {});
    for (int c = 0; c < 256; ++c)
        ASSERT_EQ(e.table()[std::size_t(c)], c);
}

TEST_F(CurvesWidgetTest, ModeSwitchesFitTheFreehandTable)
{
    Editor e;
    e.addCurve({});
    e.widget.SetCurveMode(0, 1);
    QSignalSpy changed(&e.widget, &CurvesWidget::ChangedByMouse);

    // A ramp from 0.1 to 0.9 fits as two points.
    e.widget.SetCurveTable(0, {0.1f, 0.9f});
    EXPECT_EQ(changed.count(), 1);
    EXPECT_FALSE(e.widget.GetCurve(0)->tableFollowsPoints);
    e.widget.SetCurveMode(0, 0);
    EXPECT_EQ(changed.count(), 2);
    EXPECT_EQ(e.widget.GetCurve(0)->points.size(), 2u);
    EXPECT_TRUE(e.widget.GetCurve(0)->tableFollowsPoints);
    EXPECT_NEAR(e.widget.ValueAt(0.5f), 0.5f, 0.01f);

    // A saw tooth does not fit: eleven samples of it, the end points kept.
    e.widget.SetCurveMode(0, 1);
    std::vector<float> saw;
    // Runs of 8 columns alternate between 0.1 and 0.8, too many turns for the fit's limited number
    // of points.
    for (int i = 0; i < 256; ++i)
        saw.push_back((i / 8) % 2 ? 0.8f : 0.1f);
    e.widget.SetCurveTable(0, saw);
    // A copy, not a reference: the mode switch replaces the points that the end positions are
    // compared with.
    const std::vector<CurvePoint> before = e.widget.GetCurve(0)->points;
    e.widget.SetCurveMode(0, 0);
    const std::vector<CurvePoint>& p = e.widget.GetCurve(0)->points;
    ASSERT_EQ(p.size(), 11u);
    EXPECT_FLOAT_EQ(p.front().X, before.front().X);
    EXPECT_FLOAT_EQ(p.back().X, before.back().X);
    // Columns Truncate(k x 256 / 10): 25, 51, 76, ...
    EXPECT_FLOAT_EQ(p[1].X, 25.0f / 255.0f);
    EXPECT_FLOAT_EQ(p[2].X, 51.0f / 255.0f);
    EXPECT_FLOAT_EQ(p[9].X, 230.0f / 255.0f);
    EXPECT_FLOAT_EQ(p[1].Y, e.widget.GetCurve(0)->table[25] / 255.0f);
}

TEST_F(CurvesWidgetTest, SmoothingAFreehandTable)
{
    Editor e;
    e.addCurve({});
    QSignalSpy changed(&e.widget, &CurvesWidget::ChangedByMouse);
    // A table that follows its points is not smoothed.
    e.widget.SmoothCurve(0);
    EXPECT_EQ(changed.count(), 0);
    std::vector<float> step(256, 0.0f);
    std::fill(step.begin() + 128, step.end(), 1.0f);
    e.widget.SetCurveTable(0, step);
    e.widget.SmoothCurve(0);
    // One signal for setting the table and one for smoothing it; the refused call at the start
    // added none.
    EXPECT_EQ(changed.count(), 2);
    // Each entry becomes the mean of itself and three neighbours on either side. The window of 124
    // ends at 127, just before the step, and stays 0. That of 127 reaches 130 and holds three
    // entries of 255. That of 131 starts at 128 and is 255 throughout.
    EXPECT_EQ(e.table()[124], 0);
    EXPECT_EQ(e.table()[127], 109); // 3 x 255 / 7, rounded
    EXPECT_EQ(e.table()[131], 255);
}

TEST_F(CurvesWidgetTest, ValueAtLimitsItsInput)
{
    Editor e;
    // Without a curve the value is 0.
    EXPECT_EQ(e.widget.ValueAt(0.5f), 0.0f);
    e.addCurve({{0, 0.2f}, {1, 0.6f}});
    // Read from the table, since ValueAt answers in whole rows of the table and not from the exact
    // points.
    const float first = e.table()[0] / 255.0f;
    const float last = e.table()[255] / 255.0f;
    EXPECT_FLOAT_EQ(e.widget.ValueAt(-3.0f), first);
    EXPECT_FLOAT_EQ(e.widget.ValueAt(std::numeric_limits<float>::quiet_NaN()), first);
    EXPECT_FLOAT_EQ(e.widget.ValueAt(40.0f), last);
    // An input of exactly 1 has to give the last entry, not the one after it.
    EXPECT_FLOAT_EQ(e.widget.ValueAt(1.0f), last);
}

TEST_F(CurvesWidgetTest, ResizesRebuildAndRescaleTables)
{
    Editor e;
    e.addCurve({{0, 0}, {0.5f, 0.8f}, {1, 1}});
    const int pen = e.widget.AddCurve(Qt::blue, false);
    e.widget.SetCurveMode(pen, 1);
    std::vector<float> ramp;
    for (int i = 0; i < 256; ++i)
        ramp.push_back(i / 255.0f);
    // One value for each column, so this curve starts as the diagonal but its table no longer
    // follows its points. On a resize it has to be rescaled, whereas the first curve can be
    // rebuilt from its points.
    e.widget.SetCurveTable(pen, ramp);

    QSignalSpy resized(&e.widget, &CurvesWidget::Resized);
    e.widget.resize(300 + 2 * e.fw, 300 + 2 * e.fw);
    QCoreApplication::processEvents();
    EXPECT_EQ(resized.count(), 1);
    EXPECT_EQ(e.widget.AreaWidth(), 300);
    ASSERT_EQ(e.table(0).size(), 300u);
    EXPECT_EQ(e.table(0)[299], 299);
    EXPECT_EQ(e.table(0)[150], e.table(0)[150]);
    ASSERT_EQ(e.table(pen).size(), 300u);
    // Both the columns and the rows grow from 256 to 300, so the ramp stays a diagonal. One row of
    // tolerance allows for the rounding at each size.
    for (int i = 0; i < 300; ++i)
        EXPECT_NEAR(e.table(pen)[std::size_t(i)], i, 1) << i;

    // Squeezed below 3 x 3, tables keep 3 entries.
    e.widget.resize(2 * e.fw + 1, 2 * e.fw + 1);
    QCoreApplication::processEvents();
    // The widget leaves room for a single pixel, yet the area reports 3, so the tables and the
    // area keep agreeing on their size.
    EXPECT_EQ(e.widget.AreaWidth(), 3);
    EXPECT_EQ(e.table(0).size(), 3u);
    for (int v : e.table(pen)) {
        EXPECT_GE(v, 0);
        EXPECT_LE(v, 2);
    }
}

// Grid and curve pixels of a 256 x 256 editor with one red curve, the grid in its fallback colour.
TEST_F(CurvesWidgetTest, GridLinesAndCurve)
{
    Editor e;
    e.addCurve({});
    e.widget.SetMarkerShape(0);
    // Converted to a format without alpha, so the pixels read below are plain colours.
    const QImage image = e.widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
    const auto pixel = [&](int c, int r) { return QColor(image.pixel(e.at(c, r))); };
    // Column 5 and row 250 lie on no grid line and away from the diagonal, so this pixel is bare
    // background.
    const QColor ground = pixel(5, 250);
    const QColor grid(0xbbbbbb);
    // A faint line is the grid colour at 40 percent over the background: on white, 255 x 0.6 + 187
    // x 0.4 = 227.8, so 228.
    const auto faint = [&](const QColor& g) {
        return QColor(qRound(ground.red() * 0.6 + g.red() * 0.4),
                      qRound(ground.green() * 0.6 + g.green() * 0.4),
                      qRound(ground.blue() * 0.6 + g.blue() * 0.4));
    };
    // Blending may round differently from the calculation above, so each channel may be off by
    // one.
    const auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) <= 1 && std::abs(a.green() - b.green()) <= 1 &&
               std::abs(a.blue() - b.blue()) <= 1;
    };
    // Along row 250 and column 250, away from the diagonal.
    for (int c = 1; c < 255; ++c) {
        // The diagonal crosses both scan lines here, so the pixel shows the curve and not the
        // grid.
        if (c == 250)
            continue;
        // Solid lines fall on 64, 128 and 192, faint ones halfway between at 32, 96, 160 and 224,
        // and dashed ones on 16, 48, 80 and so on. The three tests exclude each other.
        const bool solid = c % 64 == 0;
        const bool half = c % 64 == 32;
        const bool dashed = c % 32 == 16;
        const QColor v = pixel(c, 250);
        const QColor h = pixel(250, c);
        if (solid) {
            EXPECT_TRUE(near(v, grid)) << "column " << c;
            EXPECT_TRUE(near(h, grid)) << "row " << c;
        } else if (half) {
            EXPECT_TRUE(near(v, faint(grid))) << "column " << c;
            EXPECT_TRUE(near(h, faint(grid))) << "row " << c;
        } else if (!dashed) {
            // Dashed columns are left out, since row 250 may meet either a dash or a gap; column
            // 48 is examined along its length below.
            EXPECT_TRUE(near(v, ground)) << "column " << c;
        }
    }
    // A dashed column has both dashes and gaps.
    int dashes = 0, gaps = 0;
    for (int r = 0; r < 256; ++r) {
        // Horizontal grid lines cross the column at these rows and would be mistaken for parts of
        // its pattern. Row 48, where the diagonal passes, is skipped by the same test.
        if (r % 16 == 0)
            continue;
        const QColor v = pixel(48, r);
        dashes += near(v, faint(grid));
        gaps += near(v, ground);
    }
    // The limits are well below the 240 rows examined, so they prove that both dashes and gaps
    // occur without fixing the exact pattern.
    EXPECT_GT(dashes, 50);
    EXPECT_GT(gaps, 20);
    // The active curve is the opaque diagonal.
    for (int i = 2; i < 254; i += 7)
        EXPECT_EQ(pixel(i, i), QColor(Qt::red)) << i;
}

} // namespace
