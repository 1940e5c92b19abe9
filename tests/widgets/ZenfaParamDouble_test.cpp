// The real-valued parameter row: the spin box steps one slider step at a time, typed values are
// mapped onto the slider's grid, and Enter announces int, double and text of the applied value,
// which the spin box then shows.

#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "support/QtApplication.h"
#include "widgets/ZenfaParamDouble.h"
#include "widgets/ZenfaSlider.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// The row is a child of window, so window deletes it and row stays a plain pointer. All four
// signals go into one log in the order they arrive, which lets a test compare sequence as well as
// content.
class ZenfaParamDoubleTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        row = new ZenfaParamDouble(&window);
        row->setGeometry(10, 10, 248, 50);
        window.resize(270, 80);
        QObject::connect(row, QOverload<int>::of(&ZenfaParamDouble::valueChanged),
                         [this](int i) { log.push_back("int " + std::to_string(i)); });
        // QString::number writes up to six significant digits without trailing zeros, so 4.0 is
        // logged as "double 4" and 1.2 as "double 1.2".
        QObject::connect(row, QOverload<double>::of(&ZenfaParamDouble::valueChanged),
                         [this](double d) { log.push_back("double " + QString::number(d).toStdString()); });
        QObject::connect(row, QOverload<const QString&>::of(&ZenfaParamDouble::valueChanged),
                         [this](const QString& s) { log.push_back("text " + s.toStdString()); });
        QObject::connect(row, &ZenfaParamDouble::sliderChanged,
                         [this](int i) { log.push_back("live " + std::to_string(i)); });
    }
    // Hands over the entries and leaves the log empty, so each comparison covers only the signals
    // since the previous take.
    std::vector<std::string> take() { return std::exchange(log, {}); }
    void type(const QString& text)
    {
        vftest::clickToType(row->spinBox());
        QTest::keyClicks(row->spinBox(), text);
    }

    vftest::WidgetApplication app;
    QWidget window;
    ZenfaParamDouble* row = nullptr;
    std::vector<std::string> log;
};

using Log = std::vector<std::string>;

TEST_F(ZenfaParamDoubleTest, TheBrushPanelsGridOfTenths)
{
    row->setRange(5, 150);
    // 145 slider steps span 14.5, which makes one step 0.1 and puts slider value 12 at 1.2.
    row->setDoubleRange(1, 0.5, 15.0);
    QDoubleSpinBox* box = row->spinBox();
    EXPECT_EQ(box->decimals(), 1);
    EXPECT_DOUBLE_EQ(box->singleStep(), 0.1);
    EXPECT_EQ(row->objectName(), QStringLiteral("ZenfaParamDoubleClass"));

    take();
    row->setIntValue(12);
    EXPECT_DOUBLE_EQ(box->value(), 1.2);
    EXPECT_DOUBLE_EQ(row->doubleValue(), 1.2);
    EXPECT_EQ(take(), Log{"live 12"});

    // One arrow step of the box is one step of the slider.
    box->stepBy(1);
    EXPECT_DOUBLE_EQ(box->value(), 1.3);
    EXPECT_EQ(row->slider()->value(), 13);
    // Down three steps from 13 gives slider value 10, which is 1.0 in the box.
    box->stepBy(-3);
    EXPECT_EQ(row->slider()->value(), 10);

    // Steps of 5 on the slider make arrow steps of 0.5.
    row->setSteps(5);
    EXPECT_DOUBLE_EQ(box->singleStep(), 0.5);
}

TEST_F(ZenfaParamDoubleTest, EnterShowsAndAnnouncesTheValueOnTheGrid)
{
    row->setRange(5, 150);
    // Two decimals on a grid of tenths let the box hold a value such as 1.23 that the slider
    // cannot represent.
    row->setDoubleRange(2, 0.5, 15.0);
    ASSERT_TRUE(vftest::showActive(&window));
    take();
    type(QStringLiteral("1.2"));
    EXPECT_EQ(row->slider()->value(), 12);
    type(QStringLiteral("1.23"));
    // 1.23 corresponds to 12.3 slider steps and lands on 12. The box keeps 1.23 while the user is
    // still typing.
    EXPECT_EQ(row->slider()->value(), 12);
    EXPECT_DOUBLE_EQ(row->spinBox()->value(), 1.23);
    take();
    QTest::keyClick(row->spinBox(), Qt::Key_Return);
    // No "live" entry is expected because the slider already stood at 12. The order here is int,
    // double, text, unlike the plain ZenfaParam row, which sends the double first.
    EXPECT_EQ(take(), (Log{"int 12", "double 1.2", "text 1.2"}));
    EXPECT_DOUBLE_EQ(row->spinBox()->value(), 1.2) << "the box shows what was applied";
    // The box pads to its two decimals, whereas the text signal carried "1.2".
    EXPECT_EQ(row->spinBox()->text(), QStringLiteral("1.20"));
    // Nothing new for the timer or a second Enter.
    QTest::keyClick(row->spinBox(), Qt::Key_Return);
    vftest::processEventsUntil(400);
    EXPECT_EQ(take(), Log{});
}

TEST_F(ZenfaParamDoubleTest, EnterSnapsToStepsOnTheSliderGrid)
{
    row->setRange(0, 100);
    row->setDoubleRange(1, 0.0, 10.0);
    row->setSteps(5);
    ASSERT_TRUE(vftest::showActive(&window));
    type(QStringLiteral("3.8"));
    // Typing has already moved the slider, so those live entries are dropped before Enter is
    // examined.
    take();
    QTest::keyClick(row->spinBox(), Qt::Key_Return);
    // 3.8 is slider value 38; 38 / 5 = 7.6 rounds to 8 steps, giving 40 and thus 4.0. Moving the
    // slider from 38 to 40 sends the live signal ahead of the final three.
    EXPECT_EQ(take(), (Log{"live 40", "int 40", "double 4", "text 4"}));
    EXPECT_DOUBLE_EQ(row->spinBox()->value(), 4.0);
}

TEST_F(ZenfaParamDoubleTest, DecimalsAndSingleSteps)
{
    struct Case {
        int decimals;
        int shownDecimals;
        double singleStep;
    };
    // Decimals of -1 leave the box at two places. The grid is 100 / 1000 = 0.1 in each case, yet
    // zero decimals need a step of 1.0, since the box could not show a tenth.
    const Case cases[] = {{-1, 2, 0.1}, {0, 0, 1.0}, {3, 3, 0.1}};
    for (const Case& c : cases) {
        ZenfaParamDouble r;
        r.setRange(0, 1000);
        r.setDoubleRange(c.decimals, 0.0, 100.0);
        EXPECT_EQ(r.spinBox()->decimals(), c.shownDecimals) << c.decimals;
        EXPECT_DOUBLE_EQ(r.spinBox()->singleStep(), c.singleStep) << c.decimals;
    }
}

TEST_F(ZenfaParamDoubleTest, RangeChangesArmTheNextEndOfEditing)
{
    row->setRange(0, 100);
    row->setDoubleRange(0, 0.0, 100.0);
    row->setIntValue(30);
    take();
    row->ParamBoxEndEditing();
    // setIntValue cleared what the range calls had armed, so ending the edit reports nothing.
    EXPECT_EQ(take(), Log{});
    // Passing the same range again is enough to arm the next end of editing, although the value
    // stays 30.
    row->setDoubleRange(0, 0.0, 100.0);
    row->ParamBoxEndEditing();
    EXPECT_EQ(take(), (Log{"int 30", "double 30", "text 30"}));
    row->setRange(0, 100);
    row->ParamBoxEndEditing();
    EXPECT_EQ(take(), (Log{"int 30", "double 30", "text 30"}));
}

TEST_F(ZenfaParamDoubleTest, ADisabledRowFollowsButSaysNothing)
{
    row->setRange(0, 100);
    row->setDoubleRange(1, 0.0, 10.0);
    take();
    row->setEnabled(false);
    // The slider is moved directly, past the row's own setters, to show that the link to the box
    // works while the row is disabled.
    row->slider()->setValue(25);
    EXPECT_DOUBLE_EQ(row->spinBox()->value(), 2.5);
    row->ParamBoxEndEditing();
    EXPECT_EQ(take(), Log{});
}

} // namespace
