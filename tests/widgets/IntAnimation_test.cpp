// Whole-number animation: truncation toward zero in single precision, and each value announced.

#include "widgets/IntAnimation.h"

#include "support/EventWait.h"
#include "support/QtApplication.h"

#include <QApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

using Zenfa::GUI::IntAnimation;

// Checks the interpolation between whole numbers first as a plain function and then through a
// running animation. Fractions are dropped toward zero, and the values reach listeners through a
// signal that carries an int.
TEST(IntAnimation, InterpolatesAndTruncatesTowardZero)
{
    struct Case {
        int from;
        int to;
        double progress;
        int value;
    };
    // From -10 to 0 at 0.55 the exact value is -4.5, which gives -4; rounding down would give -5.
    const Case cases[] = {
        {0, 10, 0.55, 5}, {-10, 0, 0.55, -4}, {0, 10, 0.0, 0},  {0, 10, 1.0, 10},
        {10, 0, 0.55, 4}, {0, -10, 0.55, -5}, {0, 3, 0.999, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " to " << c.to << " at " << c.progress);
        EXPECT_EQ(IntAnimation::interpolate(c.from, c.to, c.progress), c.value);
    }
}

TEST(IntAnimation, AnnouncesEveryValueAsAnInt)
{
    vftest::offscreenApplication<QApplication>();
    IntAnimation animation;
    animation.setStartValue(0);
    animation.setEndValue(10);
    animation.setDuration(40);
    // The base class has a valueChanged signal with a QVariant, so the overload must be named.
    QSignalSpy values(&animation, qOverload<int>(&IntAnimation::valueChanged));
    // 22 of 40 ms is a progress of 0.55, hence 5.
    animation.setCurrentTime(22);
    ASSERT_FALSE(values.isEmpty());
    EXPECT_EQ(values.last().at(0).toInt(), 5);
    EXPECT_EQ(animation.currentValue().type(), QVariant::Int);
    animation.start();
    ASSERT_TRUE(
        vftest::processEventsUntil(2000, [&] { return animation.state() == QAbstractAnimation::Stopped; }));
    EXPECT_EQ(values.last().at(0).toInt(), 10);
}
