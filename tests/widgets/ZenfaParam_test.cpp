// The integer parameter row: controls kept in step, the live signal on every change, the three
// final signals (double, int, text) once the user has finished, snapping to steps, and silence
// for a disabled or blocked row.

#include "styles/StyleElements.h"
#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "support/QtApplication.h"
#include "widgets/PowerParam.h"
#include "widgets/ZenfaAngleParam.h"
#include "widgets/ZenfaParam.h"
#include "widgets/ZenfaParamDouble.h"
#include "widgets/ZenfaSlider.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QProxyStyle>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyleFactory>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Every signal of a row, in the order it came.
struct SignalLog {
    // Overloads and live signals share one list, so an unexpected extra signal makes a comparison
    // fail just as a missing one does.
    std::vector<std::string> entries;
    void watch(ZenfaParam* row)
    {
        QObject::connect(row, QOverload<double>::of(&ZenfaParam::valueChanged), [this](double d) {
            entries.push_back("double " + QString::number(d).toStdString());
        });
        QObject::connect(row, QOverload<int>::of(&ZenfaParam::valueChanged),
                         [this](int i) { entries.push_back("int " + std::to_string(i)); });
        QObject::connect(row, QOverload<const QString&>::of(&ZenfaParam::valueChanged),
                         [this](const QString& s) { entries.push_back("text " + s.toStdString()); });
        QObject::connect(row, &ZenfaParam::sliderChanged,
                         [this](int i) { entries.push_back("live " + std::to_string(i)); });
    }
    std::vector<std::string> take() { return std::exchange(entries, {}); }
};

using Log = std::vector<std::string>;

Log finals(int i, const char* d)
{
    return {std::string("double ") + d, "int " + std::to_string(i), "text " + std::to_string(i)};
}

class ZenfaParamTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        row = new ZenfaParam(&window);
        row->setGeometry(10, 10, 248, 50);
        window.resize(270, 80);
        log.watch(row);
    }
    // Types text into the spin box, replacing what it shows, and presses Enter.
    void typeAndEnter(const QString& text)
    {
        vftest::clickToType(row->spinBox());
        QTest::keyClicks(row->spinBox(), text);
        QTest::keyClick(row->spinBox(), Qt::Key_Return);
    }
    vftest::WidgetApplication app;
    QWidget window;
    ZenfaParam* row = nullptr;
    SignalLog log;
};

TEST_F(ZenfaParamTest, TheFormAsOwnersFindIt)
{
    EXPECT_EQ(row->objectName(), QStringLiteral("ZenfaParamClass"));
    EXPECT_EQ(row->spinBox()->objectName(), QStringLiteral("ParamBox"));
    EXPECT_EQ(row->slider()->objectName(), QStringLiteral("ParamSlider"));
    // Without a focus policy the slider never takes the keyboard by click or Tab, which leaves
    // typing to the spin box.
    EXPECT_EQ(row->slider()->focusPolicy(), Qt::NoFocus);
    auto* suffix = row->findChild<QLabel*>(QStringLiteral("labelSuffix"));
    ASSERT_NE(suffix, nullptr);
    EXPECT_TRUE(suffix->text().isEmpty());
    auto* label = row->findChild<QLabel*>(QStringLiteral("label"));
    ASSERT_NE(label, nullptr);
    // The buddy link sends the label's shortcut key to the spin box.
    EXPECT_EQ(label->buddy(), row->spinBox());
    row->setText(QStringLiteral("Size"));
    EXPECT_EQ(label->text(), QStringLiteral("Size"));
}

TEST_F(ZenfaParamTest, EndOfEditingSnapsToStepsCountedFromZero)
{
    struct Case {
        int minimum, maximum, steps;
        const char* typed;
        int shown;   // both controls afterwards
        int emitted; // valueChanged(int)
    };
    // Snapping divides by the step, rounds and multiplies back: 7 / 5 = 1.4 gives 5, 8 / 5 = 1.6
    // gives 10, and -15 / 10 = -1.5 rounds up to -1, giving -10. The grid starts at zero even when
    // the minimum is 1, so values stay multiples of 5 except where clamped.
    const Case cases[] = {
        {1, 100, 5, "7", 5, 5},     {1, 100, 5, "1", 1, 1}, // snaps to 0, which both controls clamp to 1
        {1, 100, 5, "8", 10, 10},   {-100, 100, 5, "-7", -5, -5},     {-100, 100, 5, "-8", -10, -10},
        {-100, 100, 5, "-2", 0, 0}, {-100, 100, 10, "-15", -10, -10}, // a half rounds up
        {0, 100, 0, "37", 37, 37},                                    // no steps, no snapping
    };
    ASSERT_TRUE(vftest::showActive(&window));
    for (const Case& c : cases) {
        row->setRange(c.minimum, c.maximum);
        row->setSteps(c.steps);
        // The spy is created after the range and steps are set, so it counts only what typing and
        // Enter cause.
        QSignalSpy ints(row, QOverload<int>::of(&ZenfaParam::valueChanged));
        typeAndEnter(QString::fromLatin1(c.typed));
        EXPECT_EQ(row->spinBox()->value(), c.shown) << c.typed;
        EXPECT_EQ(row->slider()->value(), c.shown) << c.typed;
        // Exactly one final signal per Enter: the same edit must not be reported twice.
        ASSERT_EQ(ints.count(), 1) << c.typed;
        EXPECT_EQ(ints[0][0].toInt(), c.emitted) << c.typed;
    }
}

TEST_F(ZenfaParamTest, FinalSignalsComeDoubleIntTextAndOnlyForAChange)
{
    row->setRange(0, 100);
    row->setIntValue(42);
    log.take();
    // setRange armed the next end of editing, but setIntValue disarmed it again.
    row->ParamBoxEndEditing();
    EXPECT_EQ(log.take(), Log{});

    // Setting the range again arms the end of editing once more, this time with no setIntValue
    // after it to disarm it.
    row->setRange(0, 100);
    EXPECT_EQ(log.take(), Log{}) << "an unchanged value says nothing";
    row->ParamBoxEndEditing();
    // The double is 0 because this row never received a double range.
    EXPECT_EQ(log.take(), finals(42, "0"));
    row->ParamBoxEndEditing();
    // Announcing the value disarms the row, so a second end of editing has nothing to report.
    EXPECT_EQ(log.take(), Log{});
}

TEST_F(ZenfaParamTest, CodeSetsAnnounceOnlyTheLiveValueAndOnlyForAChange)
{
    row->setRange(0, 100);
    log.take();
    row->setIntValue(30);
    EXPECT_EQ(log.take(), Log{"live 30"});
    row->setIntValue(30);
    EXPECT_EQ(log.take(), Log{});
    row->setIntValue(500);
    // 500 is clamped to the maximum before it is announced, so listeners see 100 and not the
    // requested number.
    EXPECT_EQ(log.take(), Log{"live 100"});
    EXPECT_EQ(row->spinBox()->value(), 100);
    // A range that cuts the value moves both controls, silently; the next end of editing
    // announces it.
    row->setRange(0, 50);
    EXPECT_EQ(log.take(), Log{});
    EXPECT_EQ(row->value(), 50);
    row->ParamBoxEndEditing();
    EXPECT_EQ(log.take(), finals(50, "0"));
}

TEST_F(ZenfaParamTest, DoubleScale)
{
    row->setRange(0, 100);
    row->setIntValue(60);
    row->setRange(20, 100, 0.2, 1.0);
    // 60 lies halfway through 20..100, and halfway through 0.2..1.0 is 0.2 + 0.4 = 0.6.
    EXPECT_DOUBLE_EQ(row->doubleValue(), 0.6);
    log.take();
    row->ParamBoxEndEditing();
    EXPECT_EQ(log.take(), finals(60, "0.6"));
    row->setDoubleValue(0.55);
    // The reverse mapping: (0.55 - 0.2) / 0.8 = 0.4375 of the 80 integer steps is 35, and 20 + 35
    // = 55.
    EXPECT_EQ(row->value(), 55);

    // Both doubles 0 keep the scale.
    row->setRange(20, 100, 0.0, 0.0);
    EXPECT_DOUBLE_EQ(row->doubleValue(), 0.55);

    ZenfaParam plain;
    plain.setRange(0, 10, 0.0, 0.0);
    // A row that never had a scale takes the double as an integer value and rounds it, so 3.6
    // becomes 4. Reading back is not symmetric: doubleValue stays 0.0 although the value is 4.
    plain.setDoubleValue(3.6);
    EXPECT_EQ(plain.value(), 4);
    plain.setRange(0, 10);
    EXPECT_EQ(plain.doubleValue(), 0.0);
    QSignalSpy doubles(&plain, QOverload<double>::of(&ZenfaParam::valueChanged));
    // The setRange above armed this call, so the double overload fires even though it only carries
    // 0.0.
    plain.ParamBoxEndEditing();
    ASSERT_EQ(doubles.count(), 1);
    EXPECT_EQ(doubles[0][0].toDouble(), 0.0);
}

TEST_F(ZenfaParamTest, TypingMovesTheSliderLiveAndEnterFinalisesOnce)
{
    row->setRange(0, 200);
    ASSERT_TRUE(vftest::showActive(&window));
    log.take();
    vftest::clickToType(row->spinBox());
    QTest::keyClicks(row->spinBox(), QStringLiteral("123"));
    EXPECT_EQ(row->slider()->value(), 123);
    // Each keystroke is a complete value for the slider, so 1 and 12 are announced on the way to
    // 123. The final signals wait for Enter, which sends no further live entry because the slider
    // is already there.
    EXPECT_EQ(log.take(), (Log{"live 1", "live 12", "live 123"}));
    QTest::keyClick(row->spinBox(), Qt::Key_Return);
    EXPECT_EQ(log.take(), finals(123, "0"));
    // The timer restarted by the slider finds nothing new.
    vftest::processEventsUntil(400);
    EXPECT_EQ(log.take(), Log{});
}

TEST_F(ZenfaParamTest, ADragIsFinalisedWhenItRestsAndNotAgainAtTheRelease)
{
    row->setRange(0, 100);
    // A delay no slow machine reaches between two moves; the rest below shortens it.
    row->setEndEditingDelay(60000);
    ASSERT_TRUE(vftest::showActive(&window));
    log.take();
    ZenfaSlider* slider = row->slider();
    const QPoint start(8, slider->height() / 2);
    vftest::pointerPress(slider, start);
    vftest::pointerMove(slider, start + QPoint(40, 0));
    vftest::pointerMove(slider, start + QPoint(80, 0));
    // The value reached depends on the slider's width and style, so the test reads it back and
    // does not expect a fixed number.
    const int dragged = slider->value();
    ASSERT_GT(dragged, 0);
    EXPECT_EQ(row->spinBox()->value(), dragged);
    Log live = log.take();
    ASSERT_FALSE(live.empty());
    EXPECT_EQ(live.back(), "live " + std::to_string(dragged));
    // rfind with position 0 is a starts-with test. Every entry so far must be a live one, since no
    // final signal may come while the pointer is moving.
    for (const std::string& e : live)
        EXPECT_EQ(e.rfind("live ", 0), 0u) << e;

    // Resting with the button held (the running timer restarts with the shorter delay).
    row->setEndEditingDelay(100);
    // The wait ends at the first entry, or fails after 2000 ms if the rest is never finalised.
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return !log.entries.empty(); }));
    EXPECT_EQ(log.take(), finals(dragged, "0"));
    vftest::pointerRelease(slider, start + QPoint(80, 0));
    // The rest already announced this value, so releasing the button without another move adds
    // nothing.
    EXPECT_EQ(log.take(), Log{});
    // The pointer was over the slider: the spin box takes the keyboard.
    EXPECT_TRUE(vftest::processEventsUntil(1000, [&] { return row->spinBox()->hasFocus(); }));
}

TEST_F(ZenfaParamTest, AShortDelayLeavesTheFinalSignalsToTheRelease)
{
    row->setRange(0, 100);
    // With a delay of 50 the row does not finalise while the button is held, unlike the 100 used
    // in the drag test above.
    row->setEndEditingDelay(50);
    ASSERT_TRUE(vftest::showActive(&window));
    log.take();
    ZenfaSlider* slider = row->slider();
    const QPoint start(8, slider->height() / 2);
    vftest::pointerPress(slider, start);
    vftest::pointerMove(slider, start + QPoint(60, 0));
    const int dragged = slider->value();
    log.take();
    // 300 ms is several times the delay, so a timer that did finalise during the drag would show
    // up here.
    vftest::processEventsUntil(300);
    EXPECT_EQ(log.take(), Log{});
    vftest::pointerRelease(slider, start + QPoint(60, 0));
    // The release itself ends the editing, and the signals are there as soon as it returns,
    // without waiting for a timer.
    EXPECT_EQ(log.take(), finals(dragged, "0"));
}

TEST_F(ZenfaParamTest, ADisabledOrBlockedRowKeepsItsControlsInStepButSaysNothing)
{
    row->setRange(0, 100);
    log.take();
    row->setEnabled(false);
    // Moving the slider directly must still update the spin box, so the two agree when the row is
    // enabled again.
    row->slider()->setValue(33);
    EXPECT_EQ(row->spinBox()->value(), 33);
    row->ParamBoxEndEditing();
    EXPECT_EQ(log.take(), Log{});

    row->setEnabled(true);
    // blockSignals silences only what the row itself emits. Its slider and spin box still send
    // their signals, which is why the controls keep following each other.
    row->blockSignals(true);
    row->slider()->setValue(44);
    row->setIntValue(45);
    row->ParamBoxEndEditing();
    // Signals suppressed while blocked are not queued, so unblocking does not bring them back and
    // the log stays empty.
    row->blockSignals(false);
    EXPECT_EQ(row->spinBox()->value(), 45);
    EXPECT_EQ(log.take(), Log{});
}

// The least spin-box width comes from the application style's metric.
class SpinBoxWidthStyle : public QProxyStyle {
public:
    // QProxyStyle takes ownership of the Fusion style passed to it.
    SpinBoxWidthStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override
    {
        // Only a query with neither option nor widget gets 77. A row that passed either one would
        // get the base style's answer and fail the test.
        if (metric == Zenfa::Style::PM_ZenfaSpinBoxWidth && !option && !widget)
            return 77;
        return QProxyStyle::pixelMetric(metric, option, widget);
    }
};

TEST(ParameterRowsTest, SpinBoxesAreAtLeastTheStylesWidth)
{
    vftest::offscreenApplication<QApplication>();
    // The style is installed before the rows are constructed, so their constructors already find
    // the metric. QApplication takes ownership of it.
    QApplication::setStyle(new SpinBoxWidthStyle);
    ZenfaParam param;
    ZenfaParamDouble paramDouble;
    PowerParam power;
    ZenfaAngleParam angle;
    EXPECT_EQ(param.spinBox()->minimumWidth(), 77);
    EXPECT_EQ(paramDouble.spinBox()->minimumWidth(), 77);
    EXPECT_EQ(power.spinBox()->minimumWidth(), 77);
    EXPECT_EQ(angle.spinBox()->minimumWidth(), 77);
    // Replaces and deletes the test style, so tests that run later in this process do not inherit
    // the 77.
    QApplication::setStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

} // namespace
