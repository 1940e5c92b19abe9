// The dual row: spin boxes and slider in step and kept apart by the gap, the live pair twice per
// handle step, the final pair once per release and only for a new pair, and the focus following
// the dragged handle.

#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "support/QtApplication.h"
#include "widgets/ZenfaDualParam.h"
#include "widgets/ZenfaDualSlider.h"

#include <QApplication>
#include <QLabel>
#include <QSignalSpy>
#include <QSpinBox>

#include <gtest/gtest.h>

#include <utility>

namespace {

using Pair = std::pair<int, int>;

Pair pairOf(const QList<QVariant>& signal)
{
    // The signal must carry two arguments; the spy stores them in order, left or minimum first.
    return {signal[0].toInt(), signal[1].toInt()};
}

class ZenfaDualParamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        row = new ZenfaDualParam(&window);
        row->setGeometry(10, 10, 275, 60);
        window.resize(300, 90);
        // Range, gap and values are set in this order, and the caption test depends on the range
        // coming before the gap. Two equal real limits do not leave the slider with an empty scale
        // here, as the tests read user values such as 65 from it.
        row->setRange(0, 100, 0.0, 0.0);
        row->setGap(5);
        row->setValues(10, 70);
        ASSERT_TRUE(vftest::showActive(&window));
    }
    void typeAndEnter(QSpinBox* box, const QString& text)
    {
        // Return is needed to commit the text, because the boxes do not follow single keys.
        vftest::clickToType(box);
        QTest::keyClicks(box, text);
        QTest::keyClick(box, Qt::Key_Return);
    }
    vftest::WidgetApplication app;
    QWidget window;
    ZenfaDualParam* row = nullptr;
};

TEST_F(ZenfaDualParamTest, TypedValuesKeepTheGap)
{
    QSignalSpy live(row, &ZenfaDualParam::sliderChanged);
    QSignalSpy finals(row, &ZenfaDualParam::valueChanged);
    // The maximum is 70 and the gap 5, so 80 is cut to 65.
    typeAndEnter(row->minimumBox(), QStringLiteral("80"));
    EXPECT_EQ(row->minimumBox()->value(), 65);
    EXPECT_EQ(row->slider()->leftUserValue(), 65);
    ASSERT_EQ(live.count(), 1) << "keyboard tracking is off: one change, at Enter";
    EXPECT_EQ(pairOf(live[0]), Pair(65, 70));
    ASSERT_EQ(finals.count(), 1);
    EXPECT_EQ(pairOf(finals[0]), Pair(65, 70));

    // The lower bound is now 65 + 5 = 70, so 66 is put back to 70. The pair stays (65, 70), and no
    // further final signal may come.
    typeAndEnter(row->maximumBox(), QStringLiteral("66"));
    EXPECT_EQ(row->maximumBox()->value(), 70);
    EXPECT_EQ(row->slider()->rightUserValue(), 70);
    EXPECT_EQ(finals.count(), 1) << "the pair did not change";

    typeAndEnter(row->maximumBox(), QStringLiteral("90"));
    EXPECT_EQ(row->slider()->rightUserValue(), 90);
    ASSERT_EQ(finals.count(), 2);
    EXPECT_EQ(pairOf(finals[1]), Pair(65, 90));
}

TEST_F(ZenfaDualParamTest, ALeftHandleDragAnnouncesEachStepTwiceAndTheReleaseOnce)
{
    QSignalSpy live(row, &ZenfaDualParam::sliderChanged);
    QSignalSpy finals(row, &ZenfaDualParam::valueChanged);
    ZenfaDualSlider* slider = row->slider();
    const int y = slider->height() / 2;
    const QPoint start(slider->leftPosition(), y);
    vftest::pointerPress(slider, start);
    ASSERT_EQ(slider->activePart(), ZenfaDualSlider::LeftHandle);
    // Pixels turn into values through the track length, which depends on the style, so the steps
    // are read from the slider and only compared with each other.
    vftest::pointerMove(slider, start + QPoint(30, 0));
    const int firstStep = slider->leftUserValue();
    ASSERT_GT(firstStep, 10);
    ASSERT_EQ(live.count(), 2);
    EXPECT_EQ(pairOf(live[0]), Pair(firstStep, 70));
    EXPECT_EQ(pairOf(live[1]), Pair(firstStep, 70));
    EXPECT_EQ(row->minimumBox()->value(), firstStep);
    EXPECT_TRUE(row->minimumBox()->hasFocus());

    vftest::pointerMove(slider, start + QPoint(60, 0));
    const int secondStep = slider->leftUserValue();
    ASSERT_GT(secondStep, firstStep);
    EXPECT_EQ(live.count(), 4);
    EXPECT_EQ(finals.count(), 0);
    vftest::pointerRelease(slider, start + QPoint(60, 0));
    ASSERT_EQ(finals.count(), 1);
    EXPECT_EQ(pairOf(finals[0]), Pair(secondStep, 70));
    // The end-of-editing timer comes later and finds the same pair.
    vftest::processEventsUntil(500);
    EXPECT_EQ(finals.count(), 1);
}

TEST_F(ZenfaDualParamTest, TheRightHandleTakesTheMaximumBoxsFocus)
{
    ZenfaDualSlider* slider = row->slider();
    const QPoint start(slider->rightPosition(), slider->height() / 2);
    // The focus is first put on the other box, so finding it on the maximum box afterwards is the
    // work of the drag.
    row->minimumBox()->setFocus();
    vftest::pointerPress(slider, start);
    ASSERT_EQ(slider->activePart(), ZenfaDualSlider::RightHandle);
    vftest::pointerMove(slider, start + QPoint(40, 0));
    vftest::pointerRelease(slider, start + QPoint(40, 0));
    EXPECT_GT(row->maximumBox()->value(), 70);
    EXPECT_TRUE(row->maximumBox()->hasFocus());
}

TEST_F(ZenfaDualParamTest, CodeSetsAreLiveOnlyAndRangesArmTheNextFinal)
{
    QSignalSpy live(row, &ZenfaDualParam::sliderChanged);
    QSignalSpy finals(row, &ZenfaDualParam::valueChanged);
    row->setValues(20, 40);
    ASSERT_EQ(live.count(), 1);
    EXPECT_EQ(pairOf(live[0]), Pair(20, 40));
    EXPECT_EQ(row->minimumBox()->value(), 20);
    EXPECT_EQ(row->maximumBox()->value(), 40);
    row->setValues(20, 40);
    EXPECT_EQ(live.count(), 1);
    // The signal is sent by hand as if an edit had ended. The pair set by code counts as known
    // already, so no final signal follows.
    emit row->slider()->editingFinished();
    EXPECT_EQ(finals.count(), 0);

    // Setting even the same range makes the row forget the pair it last announced. The next end of
    // editing therefore announces (20, 40), although neither value changed.
    row->setRange(0, 100, 0.0, 0.0);
    EXPECT_EQ(live.count(), 1);
    emit row->slider()->editingFinished();
    ASSERT_EQ(finals.count(), 1);
    EXPECT_EQ(pairOf(finals[0]), Pair(20, 40));
}

TEST_F(ZenfaDualParamTest, TheGapIsKeptInRealUnitsOfTheSlidersScale)
{
    ZenfaDualParam fresh;
    // A fresh row has the same scale of 0 to 99 in user and real units, so a gap of 10 is 10.0.
    // With 200 user steps on a real width of 1.0 it becomes 10 / 200 = 0.05. The box limits leave
    // room for it: 200 - 10 = 190 and 0 + 10 = 10.
    fresh.setGap(10);
    EXPECT_DOUBLE_EQ(fresh.slider()->minimumGap(), 10.0);
    fresh.setRange(0, 200, 0.0, 1.0);
    EXPECT_DOUBLE_EQ(fresh.slider()->minimumGap(), 0.05);
    EXPECT_EQ(fresh.minimumBox()->maximum(), 190);
    EXPECT_EQ(fresh.maximumBox()->minimum(), 10);
    // A gap as wide as the range is refused.
    fresh.setGap(200);
    EXPECT_DOUBLE_EQ(fresh.slider()->minimumGap(), 0.05);
}

TEST_F(ZenfaDualParamTest, TheCaptionAndTheForm)
{
    row->setText(QStringLiteral("Levels"));
    EXPECT_EQ(row->findChild<QLabel*>(QStringLiteral("NameText"))->text(), QStringLiteral("Levels"));
    EXPECT_TRUE(row->findChild<QLabel*>(QStringLiteral("MinValueText"))->text().isEmpty());
    EXPECT_TRUE(row->findChild<QLabel*>(QStringLiteral("MaxValueText"))->text().isEmpty());
    EXPECT_FALSE(row->minimumBox()->keyboardTracking());
    // The box limits take in the gap that stood when setRange() was called. SetUp sets the range
    // first and the gap later, so they are still the full 100 and 0 here; the row with its gap set
    // before the range gets 190 and 10.
    EXPECT_EQ(row->minimumBox()->maximum(), 100);
    EXPECT_EQ(row->maximumBox()->minimum(), 0);

    ZenfaDualParam fresh;
    EXPECT_EQ(fresh.objectName(), QStringLiteral("ZenfaDualParamClass"));
    EXPECT_EQ(fresh.slider()->userMinimum(), 0);
    EXPECT_EQ(fresh.slider()->userMaximum(), 99);
    EXPECT_EQ(fresh.slider()->realMaximum(), 99.0);
    EXPECT_EQ(fresh.slider()->minimumGap(), 0.0);
}

} // namespace
