// The angle dial and its row: pointer angles with their snapping, the wrap into the angle window
// (also from the int limits), the two signals, the half circle, and the wheel over the spin box
// with its modifiers and its fine deltas.

#include "support/PointerScript.h"
#include "support/QtApplication.h"
#include "widgets/ZenfaAngle.h"
#include "widgets/ZenfaAngleParam.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>
#include <QWheelEvent>

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>

using Zenfa::GUI::ZenfaAngle;

namespace {

// The window's expected angle, by remainders rather than by the dial's own steps.
long long expectedWrap(long long a, long long m, long long P)
{
    // Both ends belong to the window, so -180 and 180 each stay as they are although they point
    // the same way.
    if (a >= m && a <= m + P)
        return a;
    // The remainder in C++ takes the sign of the dividend, so P is added and the remainder taken
    // again to land in 0 to P - 1. For -190 with m = -180 and P = 360: -10 becomes 350, and the
    // result is 170.
    long long r = ((a - m) % P + P) % P;
    // An angle that falls exactly on the seam goes to the end it came from: 540 gives 180 from
    // above, while -540 gives -180 from below.
    if (a > m + P && r == 0)
        r = P;
    return m + r;
}

class ZenfaAngleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        window.resize(240, 240);
        dial = new ZenfaAngle(&window);
        // No frame: the circle's centre is (2 + 200 / 2) in both directions, its radius 100.
        dial->setGeometry(10, 10, 204, 204);
        ASSERT_TRUE(vftest::showActive(&window));
    }
    // The point of the dial at an angle in screen terms (counter-clockwise from the right).
    static QPoint at(double degrees)
    {
        // The radius of 80 keeps the point inside the circle of 100, yet far enough out that
        // rounding to whole pixels hardly turns it. at(47) is (157, 43), 55 right of and 59 above
        // the centre, which is 47.01 degrees. The sine is subtracted because y grows downwards.
        const double r = 80, c = 102;
        const double radians = degrees * M_PI / 180;
        return QPoint(int(std::lround(c + r * std::cos(radians))),
                      int(std::lround(c - r * std::sin(radians))));
    }
    // Members are built in this order and destroyed in reverse, so the window lives wholly within
    // the lifetime of app. The dial is the window's child and is deleted with it.
    vftest::WidgetApplication app;
    QWidget window;
    ZenfaAngle* dial = nullptr;
};

TEST_F(ZenfaAngleTest, ClicksPointTheNeedleWithTheirSnapping)
{
    struct Case {
        const char* what;
        double screenDegrees;
        bool clockwise;
        Qt::KeyboardModifiers modifiers;
        int angle;
    };
    // A clockwise dial negates the screen angle, so straight above reads -90. Snapping cuts
    // towards zero on either side: -47 becomes -45, not something lower.
    const Case cases[] = {
        {"right of the centre", 0, true, Qt::NoModifier, 0},
        {"straight above, clockwise", 90, true, Qt::NoModifier, -90},
        {"straight above, counter-clockwise", 90, false, Qt::NoModifier, 90},
        {"Shift truncates -47 to -45", 47, true, Qt::ShiftModifier, -45},
        {"Control truncates 47 to 40", 47, false, Qt::ControlModifier, 40},
        {"Shift wins over Control", 47, false, Qt::ShiftModifier | Qt::ControlModifier, 45},
        {"below the left, counter-clockwise", -135, false, Qt::NoModifier, -135},
    };
    for (const Case& c : cases) {
        dial->setClockwise(c.clockwise);
        // The spy is made anew for each case and after setClockwise(), so it counts only what the
        // click itself announces.
        QSignalSpy finals(dial, &ZenfaAngle::valueChanged);
        vftest::pointerClick(dial, at(c.screenDegrees), c.modifiers);
        EXPECT_EQ(dial->value(), c.angle) << c.what;
        ASSERT_EQ(finals.count(), 1) << c.what;
        EXPECT_EQ(finals[0][0].toInt(), c.angle) << c.what;
    }
}

TEST_F(ZenfaAngleTest, TheNeedleFollowsADragSilentlyAndTheReleaseIsFinal)
{
    QSignalSpy moving(dial, &ZenfaAngle::shiftChanged);
    QSignalSpy finals(dial, &ZenfaAngle::valueChanged);
    // The moves are expected to send shiftChanged only, and the release valueChanged. The dial is
    // clockwise unless told otherwise, so the point at 60 degrees reads -60.
    vftest::pointerPress(dial, at(0));
    vftest::pointerMove(dial, at(30));
    vftest::pointerMove(dial, at(60));
    EXPECT_EQ(finals.count(), 0);
    ASSERT_GE(moving.count(), 2);
    EXPECT_EQ(moving.last()[0].toInt(), -60);
    vftest::pointerRelease(dial, at(60));
    ASSERT_EQ(finals.count(), 1);
    EXPECT_EQ(finals[0][0].toInt(), -60);

    // A release without movement still ends with the (unchanged) angle.
    moving.clear();
    // The needle already stands at -60, so the press moves nothing. finals was not cleared, which
    // is why the second announcement has index 1.
    vftest::pointerClick(dial, at(60));
    EXPECT_EQ(moving.count(), 0);
    ASSERT_EQ(finals.count(), 2);
    EXPECT_EQ(finals[1][0].toInt(), -60);
}

TEST_F(ZenfaAngleTest, SetValueWrapsIntoTheWindowWithoutTheFinalSignal)
{
    struct Case {
        int minimum;
        bool half;
        int value;
    };
    const Case cases[] = {
        {-180, false, 190},
        {-180, false, -190},
        {-180, false, 180},
        {-180, false, -180},
        {-180, false, 540},
        {-180, false, INT_MAX},
        {-180, false, INT_MIN},
        {0, true, -90},
        {0, true, INT_MIN},
        {0, true, INT_MAX},
        {INT_MAX - 100, false, INT_MIN},
        {INT_MIN, false, INT_MAX},
    };
    for (const Case& c : cases) {
        ZenfaAngle d;
        // The window is set up before the spies exist, so a signal caused by moving it is not
        // counted.
        d.setMinimum(c.minimum);
        d.setHalfCircle(c.half);
        QSignalSpy moving(&d, &ZenfaAngle::shiftChanged);
        QSignalSpy finals(&d, &ZenfaAngle::valueChanged);
        d.setValue(c.value);
        // Near the top of the int range the window reaches past INT_MAX, and the dial is expected
        // to stop there. With a minimum of INT_MAX - 100, INT_MIN wraps to minimum + 205, which is
        // 105 too far, so the clamp gives INT_MAX. The sums are done in long long for the same
        // reason.
        const long long want = std::clamp(expectedWrap(c.value, c.minimum, c.half ? 180 : 360),
                                          (long long)INT_MIN, (long long)INT_MAX);
        EXPECT_EQ(d.value(), want) << c.minimum << (c.half ? " half " : " full ") << c.value;
        EXPECT_EQ(finals.count(), 0);
        // No row of the table wraps to 0, so each expects exactly one shiftChanged.
        EXPECT_EQ(moving.count(), want != 0 ? 1 : 0);
    }
}

TEST_F(ZenfaAngleTest, TheDocumentedWrapsOfTheFullCircle)
{
    // These results are written out, so they do not depend on expectedWrap(). -540 and 900 both
    // lie whole turns from the seam and end at opposite ends of the window.
    EXPECT_EQ(dial->wrap(190), -170);
    EXPECT_EQ(dial->wrap(-190), 170);
    EXPECT_EQ(dial->wrap(180), 180);
    EXPECT_EQ(dial->wrap(-180), -180);
    EXPECT_EQ(dial->wrap(-540), -180);
    EXPECT_EQ(dial->wrap(900), 180);
    EXPECT_EQ(dial->sizeHint(), QSize(41, 41));
}

class ZenfaAngleParamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        row = new ZenfaAngleParam(&window);
        row->setGeometry(5, 5, 201, 41);
        window.resize(220, 60);
        ASSERT_TRUE(vftest::showActive(&window));
    }
    bool wheel(int delta, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QSpinBox* box = row->spinBox();
        const QPointF at(box->rect().center());
        QWheelEvent event(at, QPointF(box->mapToGlobal(at.toPoint())), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        // The flag is cleared first, so an accepted event afterwards means that a receiver took
        // it. The event goes straight to the spin box, wherever the pointer is.
        event.setAccepted(false);
        const bool swallowed = QApplication::sendEvent(box, &event);
        return swallowed && event.isAccepted();
    }
    vftest::WidgetApplication app;
    QWidget window;
    ZenfaAngleParam* row = nullptr;
};

TEST_F(ZenfaAngleParamTest, WheelStepsWithModifiersAndFineDeltasAddUp)
{
    struct Step {
        int delta;
        Qt::KeyboardModifiers modifiers;
        int value; // afterwards
    };
    // A full step needs a delta of 120; Shift makes it 5 and Control 10. What is left over is kept
    // for the next event: 60 and 59 make 119 and move nothing, and 1 more completes the step to 6.
    // Then -200 takes one step to 5 and keeps -80, which the final -40 fills up to -120, giving 4.
    const Step steps[] = {
        {120, Qt::NoModifier, 1},    {120, Qt::ShiftModifier, 6}, {-120, Qt::ControlModifier, -4},
        {240, Qt::ShiftModifier, 6}, {-120, Qt::NoModifier, 5},   {60, Qt::NoModifier, 5},
        {59, Qt::NoModifier, 5},     {1, Qt::NoModifier, 6},      {-200, Qt::NoModifier, 5},
        {-40, Qt::NoModifier, 4},
    };
    QSignalSpy values(row, &ZenfaAngleParam::valueChanged);
    for (const Step& s : steps) {
        EXPECT_TRUE(wheel(s.delta, s.modifiers)) << "every wheel event is swallowed";
        EXPECT_EQ(row->spinBox()->value(), s.value) << s.delta;
        EXPECT_EQ(row->dial()->value(), s.value) << s.delta;
    }
    EXPECT_EQ(values.last()[0].toInt(), 4);
}

TEST_F(ZenfaAngleParamTest, EightFineDeltasMakeOneStep)
{
    // Seven deltas of 15 make 105, still short of 120; the eighth completes the step, which counts
    // 5 because of Shift.
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(wheel(15, Qt::ShiftModifier));
        EXPECT_EQ(row->spinBox()->value(), 0) << i;
    }
    EXPECT_TRUE(wheel(15, Qt::ShiftModifier));
    EXPECT_EQ(row->spinBox()->value(), 5);
}

TEST_F(ZenfaAngleParamTest, TheWheelWrapsAtTheEnds)
{
    // The toolkit's wrapping: a step past the end stops at it, the next one wraps.
    row->setValue(178);
    wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(row->spinBox()->value(), 180);
    wheel(120, Qt::ShiftModifier);
    EXPECT_EQ(row->spinBox()->value(), -180);
    EXPECT_EQ(row->dial()->value(), -180);
}

TEST_F(ZenfaAngleParamTest, OtherWidgetsWheelEventsPass)
{
    QSpinBox other(&window);
    other.setRange(0, 100);
    other.show();
    QWheelEvent event(QPointF(5, 5), QPointF(other.mapToGlobal(QPoint(5, 5))), QPoint(), QPoint(0, 120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(&other, &event);
    // The other spin box must really move: the row may swallow wheel events of its own spin box
    // only.
    EXPECT_GT(other.value(), 0);
    EXPECT_EQ(row->spinBox()->value(), 0);
}

TEST_F(ZenfaAngleParamTest, TheRowAnnouncesSpinChangesAndDialReleasesButNotTheDrag)
{
    QSignalSpy values(row, &ZenfaAngleParam::valueChanged);
    vftest::clickToType(row->spinBox());
    QTest::keyClicks(row->spinBox(), QStringLiteral("45"));
    EXPECT_EQ(row->dial()->value(), 45);
    ASSERT_EQ(values.count(), 2); // 4, then 45
    EXPECT_EQ(values.last()[0].toInt(), 45);

    // Dragging the dial: the spin box follows silently; the release is announced.
    values.clear();
    ZenfaAngle* d = row->dial();
    const QPoint centre(d->width() / 2, d->height() / 2);
    // The expected angle is asked of the dial rather than written as 90, since on a small dial
    // whole pixels need not hit it exactly. The check after it makes sure that the drag leads well
    // away from the start, so a spin box that does not follow is noticed.
    const int below = d->angleAt(centre + QPoint(0, 15));
    ASSERT_GT(below, 80);
    vftest::pointerPress(d, centre + QPoint(15, 0));
    vftest::pointerMove(d, centre + QPoint(0, 15));
    EXPECT_EQ(row->spinBox()->value(), below);
    EXPECT_EQ(values.count(), 0);
    vftest::pointerRelease(d, centre + QPoint(0, 15));
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values[0][0].toInt(), below);

    // setValue from code: the spin box follows, the row says nothing.
    values.clear();
    row->setValue(-30);
    EXPECT_EQ(row->spinBox()->value(), -30);
    EXPECT_EQ(values.count(), 0);
}

TEST_F(ZenfaAngleParamTest, ArrowKeysAndPageKeysStepTheRowAndTheDial)
{
    QSignalSpy values(row, &ZenfaAngleParam::valueChanged);
    vftest::clickToType(row->spinBox());
    struct Key {
        Qt::Key key;
        int value;
    };
    // Arrows step by 1 and page keys by 10, so the values run 1, 11, 10, 0 with one announcement
    // for each key.
    const Key keys[] = {{Qt::Key_Up, 1}, {Qt::Key_PageUp, 11}, {Qt::Key_Down, 10}, {Qt::Key_PageDown, 0}};
    for (const Key& k : keys) {
        QTest::keyClick(row->spinBox(), k.key);
        EXPECT_EQ(row->spinBox()->value(), k.value) << k.key;
        EXPECT_EQ(row->dial()->value(), k.value) << k.key;
        ASSERT_FALSE(values.isEmpty());
        EXPECT_EQ(values.last()[0].toInt(), k.value) << k.key;
    }
    EXPECT_EQ(values.count(), 4);
}

TEST_F(ZenfaAngleParamTest, HalfCircleAndMinimumMoveTheWindow)
{
    // -90 lies outside the half circle's window of 0 to 180 and moves up by one period of 180 to
    // 90. Going back to the full circle does not restore -90, because 90 already lies inside -180
    // to 180.
    row->setValue(-90);
    row->setHalfCircle(true);
    EXPECT_EQ(row->dial()->value(), 90);
    EXPECT_EQ(row->spinBox()->value(), 90);
    EXPECT_EQ(row->spinBox()->minimum(), 0);
    EXPECT_EQ(row->spinBox()->maximum(), 180);

    row->setHalfCircle(false);
    EXPECT_EQ(row->spinBox()->minimum(), -180);
    EXPECT_EQ(row->dial()->value(), 90);

    row->setMinimum(0);
    // The window now runs from 0 to 360, so -10 becomes 350.
    row->setValue(-10);
    EXPECT_EQ(row->dial()->value(), 350);
    EXPECT_EQ(row->spinBox()->value(), 350);
    EXPECT_EQ(row->spinBox()->maximum(), 360);

    // A window at the very top of the int range neither overflows nor hangs.
    row->setMinimum(INT_MAX - 100);
    EXPECT_GE(row->dial()->value(), INT_MAX - 100);
}

TEST_F(ZenfaAngleParamTest, TheCaptionCarriesItsUnit)
{
    auto* unit = row->findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_NE(unit, nullptr);
    EXPECT_EQ(row->text(), QStringLiteral("Angle"));
    EXPECT_EQ(unit->text(), QString::fromUtf8(", \xC2\xB0"));
    // Without a caption the unit goes too, so no separator is left standing alone. Setting the
    // text property must bring it back just as setText() would.
    row->setText(QString());
    EXPECT_TRUE(unit->text().isEmpty());
    row->setProperty("text", QStringLiteral("Rotation"));
    EXPECT_EQ(row->text(), QStringLiteral("Rotation"));
    EXPECT_EQ(unit->text(), QString::fromUtf8(", \xC2\xB0"));
}

} // namespace
