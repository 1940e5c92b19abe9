// The wrapped spin boxes: announcements held back while the user types into a focused box, at
// most one per distinct value, the finalised value at the end of editing, and silence for values
// set from code.

#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "support/QtApplication.h"
#include "widgets/ZenfaSpinBox.h"
#include "widgets/ZenfaSpinBoxDbl.h"

#include <QApplication>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QSignalSpy>
#include <QSpinBox>
#include <QStyle>
#include <QStyleOptionSpinBox>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

// Eight quiet 32 ms ticks, with room for a slow machine.
constexpr int holdBackWait = 2000;

// Shows a ZenfaSpinBox above a plain line edit in an active window. Tests send keys and clicks to
// the inner QSpinBox and watch the signals of the wrapper, so they see what the wrapper holds
// back, passes on or drops. Which path a change takes depends on whether the inner box has the
// focus; the line edit is there to take the focus away.
class ZenfaSpinBoxTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QApplication>();
        window.resize(200, 80);
        // The layout makes the window the parent of the widgets added to it, so the window deletes
        // them.
        auto* layout = new QVBoxLayout(&window);
        box = new ZenfaSpinBox;
        // A QSpinBox stops at 99 by default and would refuse the typed 123 and the later 456.
        box->setMaximum(1000);
        layout->addWidget(box);
        other = new QLineEdit;
        layout->addWidget(other);
        ASSERT_TRUE(vftest::showActive(&window));
        inner = box->findChild<QSpinBox*>();
        ASSERT_NE(inner, nullptr);
    }

    // Asks the inner box's own style where an arrow sits, in the inner box's coordinates, so the
    // clicks do not depend on fixed pixel positions.
    QRect arrowRect(QStyle::SubControl arrow) const
    {
        QStyleOptionSpinBox opt;
        opt.initFrom(inner);
        // The sub-controls and the frame flag describe the box as it is drawn; a style may use
        // them when it lays out the arrows.
        opt.subControls = QStyle::SC_SpinBoxUp | QStyle::SC_SpinBoxDown | QStyle::SC_SpinBoxFrame |
                          QStyle::SC_SpinBoxEditField;
        opt.frame = true;
        return inner->style()->subControlRect(QStyle::CC_SpinBox, &opt, arrow, inner);
    }

    vftest::WidgetApplication app;
    QWidget window;
    ZenfaSpinBox* box = nullptr;
    QSpinBox* inner = nullptr;
    QLineEdit* other = nullptr;
};

TEST_F(ZenfaSpinBoxTest, TypingIsAnnouncedOnceAfterAQuietSpellAndEnterOnlyFinalises)
{
    QSignalSpy values(box, &ZenfaSpinBox::valueChanged);
    QSignalSpy finals(box, &ZenfaSpinBox::finalizedValue);
    box->setFocus();
    // The focus is given to the wrapper but has to arrive at the inner box. Typing before that
    // would miss the case of a focused box.
    ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return inner->hasFocus(); }));
    // With the old text selected, the first digit replaces it instead of being added to the
    // initial 0.
    inner->selectAll();
    QTest::keyClicks(inner, QStringLiteral("123"));
    // The inner box follows every key, through 1 and 12 to 123, while the wrapper stays silent.
    EXPECT_EQ(inner->value(), 123);
    EXPECT_EQ(values.count(), 0) << "held back while typing";

    ASSERT_TRUE(vftest::processEventsUntil(holdBackWait, [&] { return values.count() > 0; }));
    vftest::processEventsUntil(100);
    // The extra 100 ms would reveal a second signal. One count with 123 shows that the
    // intermediate 1 and 12 were dropped, not queued.
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values[0][0].toInt(), 123);
    EXPECT_EQ(finals.count(), 0);

    QTest::keyClick(inner, Qt::Key_Return);
    // 123 has already been announced, so Enter adds the finalised signal and no repeated
    // valueChanged.
    EXPECT_EQ(values.count(), 1);
    ASSERT_EQ(finals.count(), 1);
    EXPECT_EQ(finals[0][0].toInt(), 123);

    // Losing the focus afterwards finds the value already finalised.
    other->setFocus();
    vftest::processEventsUntil(50);
    EXPECT_EQ(finals.count(), 1);
}

TEST_F(ZenfaSpinBoxTest, EnterBeforeTheQuietSpellAnnouncesThenFinalises)
{
    QSignalSpy values(box, &ZenfaSpinBox::valueChanged);
    QSignalSpy finals(box, &ZenfaSpinBox::finalizedValue);
    // Two separate spies cannot show which signal came first, so both handlers append to one list.
    std::vector<std::string> order;
    QObject::connect(box, &ZenfaSpinBox::valueChanged,
                     [&](int v) { order.push_back("value " + std::to_string(v)); });
    QObject::connect(box, &ZenfaSpinBox::finalizedValue,
                     [&](int v) { order.push_back("final " + std::to_string(v)); });
    box->setFocus();
    ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return inner->hasFocus(); }));
    inner->selectAll();
    QTest::keyClicks(inner, QStringLiteral("42"));
    QTest::keyClick(inner, Qt::Key_Return);
    // Enter does not wait for the hold-back timer: the pending 42 goes out first and is finalised
    // right after it.
    EXPECT_EQ(order, (std::vector<std::string>{"value 42", "final 42"}));
    // The hold-back timer was stopped: nothing more comes.
    vftest::processEventsUntil(400);
    EXPECT_EQ(values.count(), 1);
    EXPECT_EQ(finals.count(), 1);
}

TEST_F(ZenfaSpinBoxTest, ValuesSetFromCodeAreNotAnnounced)
{
    QSignalSpy values(box, &ZenfaSpinBox::valueChanged);
    QSignalSpy finals(box, &ZenfaSpinBox::finalizedValue);
    box->setValue(10);
    EXPECT_EQ(box->value(), 10);
    // Writing through the Qt property system must be as quiet as the direct setter call.
    box->setProperty("value", 11);
    EXPECT_EQ(box->value(), 11);
    EXPECT_EQ(values.count(), 0);

    // Enter without a change: 11 is already the finalised value.
    box->setFocus();
    ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return inner->hasFocus(); }));
    QTest::keyClick(inner, Qt::Key_Return);
    EXPECT_EQ(values.count(), 0);
    EXPECT_EQ(finals.count(), 0);
}

TEST_F(ZenfaSpinBoxTest, WithoutFocusChangesAreAnnouncedAtOnceAndOnlyWhenNew)
{
    // With the focus on the line edit the box does not count as being typed into, so changes are
    // not held back.
    other->setFocus();
    ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return other->hasFocus(); }));
    // Set before the spy exists, and silent anyway; it gives the lower maximum something to clamp.
    box->setValue(5);
    QSignalSpy values(box, &ZenfaSpinBox::valueChanged);
    // The clamp from 5 to 4 changes the value without a setValue call on the wrapper, so it is
    // announced, unlike a value set from code.
    box->setMaximum(4);
    ASSERT_EQ(values.count(), 1);
    EXPECT_EQ(values[0][0].toInt(), 4);
    // The maximum has to rise first, otherwise the inner box would clamp the 5 back to 4 and
    // nothing would change.
    box->setMaximum(10);
    inner->setValue(5);
    ASSERT_EQ(values.count(), 2);
    EXPECT_EQ(values[1][0].toInt(), 5);
    // Blocked signals keep the wrapper quiet.
    box->blockSignals(true);
    // The inner box itself is not blocked and does move to 6; the change made during the block is
    // not announced afterwards either.
    inner->setValue(6);
    box->blockSignals(false);
    EXPECT_EQ(values.count(), 2);
}

TEST_F(ZenfaSpinBoxTest, AnArrowClickOnAnUnfocusedBoxIsHeldBackLikeTyping)
{
    other->setFocus();
    ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return other->hasFocus(); }));
    QSignalSpy values(box, &ZenfaSpinBox::valueChanged);
    // The press both moves the focus into the box and steps the value, so the step from 0 to 1
    // already counts as an edit in a focused box.
    vftest::pointerClick(inner, arrowRect(QStyle::SC_SpinBoxUp).center());
    EXPECT_TRUE(inner->hasFocus());
    EXPECT_EQ(inner->value(), 1);
    EXPECT_EQ(values.count(), 0);
    ASSERT_TRUE(vftest::processEventsUntil(holdBackWait, [&] { return values.count() > 0; }));
    EXPECT_EQ(values[0][0].toInt(), 1);
}

TEST_F(ZenfaSpinBoxTest, AClickIntoTheBoxSelectsItsWholeText)
{
    box->setValue(456);
    other->setFocus();
    ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return other->hasFocus(); }));
    // A QSpinBox edits its text in a child QLineEdit, and that child is what the pointer really
    // hits.
    QLineEdit* edit = inner->findChild<QLineEdit*>();
    ASSERT_NE(edit, nullptr);
    // Five pixels from the left edge, a plain line edit would just place the cursor there and
    // select nothing.
    vftest::pointerClick(edit, QPoint(5, edit->height() / 2));
    EXPECT_TRUE(inner->hasFocus());
    // The selection may be made only once the event loop runs, so it is polled for instead of read
    // directly after the click.
    ASSERT_TRUE(vftest::processEventsUntil(1000, [&] {
        return edit->selectedText() == QStringLiteral("456");
    })) << edit->selectedText().toStdString();
}

TEST_F(ZenfaSpinBoxTest, WithThePopupOptionTheDownArrowAsksForThePopup)
{
    box->setValue(7);
    QSignalSpy popups(box, &ZenfaSpinBox::showPopup);
    vftest::pointerClick(inner, arrowRect(QStyle::SC_SpinBoxDown).center());
    EXPECT_EQ(popups.count(), 0);
    // Without the option the down arrow steps as usual, from 7 to 6. This is the baseline for the
    // swallowed press below.
    EXPECT_EQ(inner->value(), 6);

    box->setPopupOption(true);
    vftest::pointerClick(inner, arrowRect(QStyle::SC_SpinBoxDown).center());
    EXPECT_EQ(popups.count(), 1);
    EXPECT_EQ(inner->value(), 6) << "the press is swallowed";
    vftest::pointerClick(inner, arrowRect(QStyle::SC_SpinBoxUp).center());
    EXPECT_EQ(inner->value(), 7) << "the up arrow still steps";
    EXPECT_EQ(popups.count(), 1);
}

TEST_F(ZenfaSpinBoxTest, PropertiesReachTheInnerBox)
{
    box->setProperty("suffix", QStringLiteral(" px"));
    box->setProperty("minimum", -5);
    box->setProperty("singleStep", 3);
    box->setProperty("displayIntegerBase", 16);
    box->setValue(31);
    EXPECT_EQ(inner->suffix(), QStringLiteral(" px"));
    EXPECT_EQ(inner->minimum(), -5);
    EXPECT_EQ(inner->singleStep(), 3);
    // 31 is 1 * 16 + 15, so base 16 shows 1f. cleanText leaves out the suffix, which is why " px"
    // is not part of the result.
    EXPECT_EQ(box->property("cleanText").toString(), QStringLiteral("1f"));
}

// Repeats the typing and Enter checks for the QDoubleSpinBox wrapper. It is the one case for that
// class and sets up its window by itself; the application object again precedes the window so that
// it outlives it.
TEST(ZenfaSpinBoxDblTest, TypedRealsAreHeldBackAndFinalised)
{
    vftest::offscreenApplication<QApplication>();
    vftest::WidgetApplication app;
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* box = new ZenfaSpinBoxDbl;
    layout->addWidget(box);
    ASSERT_TRUE(vftest::showActive(&window));
    auto* inner = box->findChild<QDoubleSpinBox*>();
    ASSERT_NE(inner, nullptr);
    box->setProperty("decimals", 1);
    EXPECT_EQ(inner->decimals(), 1);

    QSignalSpy values(box, &ZenfaSpinBoxDbl::valueChanged);
    QSignalSpy finals(box, &ZenfaSpinBoxDbl::finalizedValue);
    box->setFocus();
    ASSERT_TRUE(vftest::processEventsUntil(1000, [&] { return inner->hasFocus(); }));
    inner->selectAll();
    QTest::keyClicks(inner, QStringLiteral("2.5"));
    EXPECT_EQ(values.count(), 0);
    ASSERT_TRUE(vftest::processEventsUntil(holdBackWait, [&] { return values.count() > 0; }));
    // Looks at the last announcement and not at an exact count, so the case rests on the value
    // that arrives.
    EXPECT_DOUBLE_EQ(values.last()[0].toDouble(), 2.5);
    // Key_Enter is the keypad key, while the integer tests press Key_Return; both end the editing.
    QTest::keyClick(inner, Qt::Key_Enter);
    ASSERT_EQ(finals.count(), 1);
    EXPECT_DOUBLE_EQ(finals[0][0].toDouble(), 2.5);
}

} // namespace
