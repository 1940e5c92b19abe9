// The colour button: its colour and announcements, what it hands the style, the ways the dialog
// opens (and does not), the dialog's answer, and the swatch in the screen's profile.

#include "pixels/ColorExchange.h"
#include "styles/StyleElements.h"
#include "support/ColorDialogRecorder.h"
#include "support/EventWait.h"
#include "support/PointerScript.h"
#include "support/RecordingStyle.h"
#include "support/ScreenProfile.h"
#include "widgets/DefaultColorDialog.h"
#include "widgets/colorButton.h"

#include <QSignalSpy>
#include <QStyleFactory>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <vector>

namespace {

using vftest::RecordingStyle;
using Zenfa::DataStorage::ColorExchange;
using Zenfa::GUI::colorButton;
using Zenfa::Style::ZenfaColorButtonOption;

// The recorder's state under the names the cases use.
std::vector<vftest::ColorDialogCall>& dialogCalls = vftest::ColorDialogRecorder::calls();
// A reference into the recorder's shared state: assigning to it changes what the hook does at the
// next dialog call.
bool& answerWithColor = vftest::ColorDialogRecorder::answers();
ColorExchange& answer = vftest::ColorDialogRecorder::answer();

// Swaps the static dialog hook of colorButton for a recorder, so opening the dialog leaves a call
// record instead of a modal window. Tests build their buttons as locals, act on them, and check
// the signals, the recorded dialog calls or the option from paintedOption. The recording style is
// a fixture member and so outlives the buttons that use it.
class ColorButtonTest : public ::testing::Test {
protected:
    vftest::WidgetApplication app;
    RecordingStyle recorder{QStyleFactory::create(QStringLiteral("Fusion"))};

    void SetUp() override
    {
        // The recorder's state is shared between tests, so calls and answers from an earlier one
        // are dropped before the hook goes in.
        vftest::ColorDialogRecorder::reset();
        colorButton::colorDialogHook = vftest::ColorDialogRecorder::hook;
    }
    // The hook is static and would stay in place for every later button. TearDown also runs after
    // a failed assertion in the test body.
    void TearDown() override { colorButton::colorDialogHook = Zenfa::GUI::runDefaultColorDialog; }

    // The option of the button's last paint.
    ZenfaColorButtonOption paintedOption(colorButton& button)
    {
        button.setStyle(&recorder);
        // Clears after setStyle, so anything drawn because of the style change does not count as
        // the paint being examined.
        recorder.clear();
        button.repaint();
        const auto calls = recorder.of(RecordingStyle::Control, Zenfa::Style::CE_ZenfaColorButton);
        EXPECT_FALSE(calls.empty());
        if (calls.empty() || !calls.back()->as<ZenfaColorButtonOption>())
            return ZenfaColorButtonOption();
        return *calls.back()->as<ZenfaColorButtonOption>();
    }
};

TEST_F(ColorButtonTest, StartsWithTheFallbackColourAndPaintsThroughItsOption)
{
    colorButton button;
    button.resize(40, 24);
    ASSERT_TRUE(vftest::showActive(&button));
    EXPECT_EQ(button.color(), QColor(192, 220, 192));
    const ZenfaColorButtonOption option = paintedOption(button);
    EXPECT_EQ(option.swatchRect, button.contentsRect());
    EXPECT_FALSE(option.animating);
    EXPECT_TRUE(option.squareLook);
    EXPECT_EQ(option.color, QColor(192, 220, 192));
    EXPECT_EQ(option.alpha, 255);
    // Three on and three off make a period of 6, the same length at which the dash offset wraps to
    // 0.
    EXPECT_EQ(option.dashPen.dashPattern(), QVector<qreal>({3, 3}));
    EXPECT_EQ(option.dashOffset, 0);

    // 3 x 3 squares: white where column and row square have the same parity.
    const QImage checker = option.checker.toImage();
    // An assertion, because the loop below reads pixels up to column and row 5.
    ASSERT_EQ(checker.size(), QSize(6, 6));
    for (int y = 0; y < 6; ++y)
        for (int x = 0; x < 6; ++x)
            EXPECT_EQ(checker.pixel(x, y), (x < 3) == (y < 3) ? 0xFFFFFFFFu : 0xFFCCCCCCu) << x << "," << y;
}

TEST_F(ColorButtonTest, AnimationTicksTheDashPhaseRoundSix)
{
    colorButton button;
    button.resize(40, 24);
    ASSERT_TRUE(vftest::showActive(&button));
    button.setAnimated(true);
    // Ticks by hand. The event loop does not run between these calls, so the button's own timer
    // cannot add to the count.
    button.updateAnimate();
    button.updateAnimate();
    ZenfaColorButtonOption option = paintedOption(button);
    EXPECT_TRUE(option.animating);
    EXPECT_EQ(option.dashOffset, 2);
    for (int i = 0; i < 4; ++i)
        button.updateAnimate();
    // Two ticks and four more make 6, which wraps to 0.
    EXPECT_EQ(paintedOption(button).dashOffset, 0);

    // The timer moves it by itself.
    ASSERT_TRUE(vftest::processEventsUntil(2000, [&] { return paintedOption(button).dashOffset != 0; }));
    button.setAnimated(false);
    EXPECT_FALSE(paintedOption(button).animating);
}

TEST_F(ColorButtonTest, ColourSettersAndAnnouncements)
{
    colorButton button;
    QSignalSpy changes(&button, &colorButton::valueChanged);

    // The integer setter makes the colour opaque.
    button.setColor(0x00FF0000);
    EXPECT_EQ(button.color(), QColor(255, 0, 0, 255));
    ASSERT_EQ(changes.count(), 1);
    // Opaque red is 0xFFFF0000; read as a signed 32-bit number that is 0xFFFF0000 - 2^32 = -65536.
    // The signal therefore carries the alpha byte that the argument lacked.
    EXPECT_EQ(changes[0][0].toInt(), -65536);

    // The same colour through the other setter is no change, so the count stays at 1.
    button.setColor(QColor(255, 0, 0));
    EXPECT_EQ(changes.count(), 1);

    // A transparent colour is the value but not what the swatch shows.
    button.setColor(QColor(10, 20, 30, 0));
    EXPECT_EQ(button.color(), QColor(10, 20, 30, 0));
    EXPECT_EQ(changes.count(), 2);
    button.resize(40, 24);
    ASSERT_TRUE(vftest::showActive(&button));
    const ZenfaColorButtonOption option = paintedOption(button);
    // The option keeps the last visible colour, red, while its alpha of 0 comes from the current
    // value. Both are needed to tell a transparent value from an opaque one.
    EXPECT_EQ(option.color, QColor(255, 0, 0));
    EXPECT_EQ(option.alpha, 0);

    QSignalSpy blockedSpy(&button, &colorButton::valueChanged);
    button.blockSignals(true);
    button.setColor(QColor(1, 2, 3));
    button.blockSignals(false);
    EXPECT_EQ(blockedSpy.count(), 0);
    // Blocking suppresses the announcement and not the change itself.
    EXPECT_EQ(button.color(), QColor(1, 2, 3));
}

TEST_F(ColorButtonTest, ClickModesOpenTheDialogOrNot)
{
    struct Case {
        const char* what;
        int mode;
        bool enabled;
        // Both are running totals for the row, since the calls are not cleared between the click
        // and the double click. Mode 1 thus goes from 0 to 1. In mode 0 the second total is left
        // open, because a double click brings further presses.
        int afterClick, afterDoubleClick; // -1: not checked
    };
    const Case cases[] = {
        {"single click", 0, true, 1, -1},
        {"double click", 1, true, 0, 1},
        {"never", 2, true, 0, 0},
        {"disabled", 0, false, 0, 0},
        {"disabled, double click", 1, false, 0, 0},
    };
    for (const Case& c : cases) {
        // The call list outlives the button of the previous row, so it has to be emptied here.
        dialogCalls.clear();
        colorButton button;
        button.resize(40, 24);
        button.setClickMode(c.mode);
        button.setEnabled(c.enabled);
        ASSERT_TRUE(vftest::showActive(&button));
        // In this class the name belongs to a signal, so a spy can listen to it.
        QSignalSpy doubleClicks(&button, &colorButton::mouseDblClickEvent);
        QTest::mouseClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
        EXPECT_EQ(int(dialogCalls.size()), c.afterClick) << c.what;
        QTest::mouseDClick(&button, Qt::LeftButton, Qt::NoModifier, QPoint(20, 12));
        if (c.afterDoubleClick >= 0) {
            EXPECT_EQ(int(dialogCalls.size()), c.afterDoubleClick) << c.what;
        }
        // The double click is reported in every mode, also where it opens no dialog; a disabled
        // button reports none.
        EXPECT_EQ(doubleClicks.count(), c.enabled ? 1 : 0) << c.what;
    }
}

TEST_F(ColorButtonTest, TheDialogGetsTheColourTheButtonAndTheTitle)
{
    colorButton button;
    button.setColor(QColor(0, 51, 102));
    button.showDialog();
    ASSERT_EQ(dialogCalls.size(), 1u);
    // The button itself is passed as the parent, which ties the dialog to the window it was opened
    // from.
    EXPECT_EQ(dialogCalls[0].parent, &button);
    EXPECT_EQ(dialogCalls[0].title, QStringLiteral("Select Color"));
    EXPECT_EQ(dialogCalls[0].color, ColorExchange(QColor(0, 51, 102)));
}

TEST_F(ColorButtonTest, TheDialogsAnswerSetsTheColourUnlessItIsTransparent)
{
    colorButton button;
    button.setColor(QColor(0, 51, 102));
    QSignalSpy changes(&button, &colorButton::valueChanged);
    answerWithColor = true;
    // Qt::transparent has alpha 0. The hook answers with it, but the button keeps its colour and
    // announces nothing.
    answer = ColorExchange(QColor(Qt::transparent));
    button.showDialog();
    EXPECT_EQ(button.color(), QColor(0, 51, 102));
    EXPECT_EQ(changes.count(), 0);

    answer = ColorExchange(QColor(255, 204, 0));
    button.showDialog();
    EXPECT_EQ(button.color(), QColor(255, 204, 0));
    // The spy has watched both dialogs, so the single count belongs to the second answer.
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(ColorButtonTest, SpaceOpensTheRealDialogReturnTakesItsColourEscapeNothing)
{
    // Replaces the recorder from SetUp by the function that runs a real modal dialog.
    colorButton::colorDialogHook = Zenfa::GUI::runDefaultColorDialog;
    struct Case {
        const char* what;
        Qt::Key key;
        QColor expected;
    };
    // The dialog is set to the same new colour in both rows, so the key alone decides whether the
    // button takes it or keeps its own.
    const Case cases[] = {
        {"Return", Qt::Key_Return, QColor(10, 200, 30)},
        {"Escape", Qt::Key_Escape, QColor(0, 51, 102)},
    };
    for (const Case& c : cases) {
        colorButton button;
        button.resize(40, 24);
        button.setColor(QColor(0, 51, 102));
        ASSERT_TRUE(vftest::showActive(&button));
        button.setFocus();
        QSignalSpy changes(&button, &colorButton::valueChanged);
        QString title;
        QColor initial;
        // Answers the dialog once it runs modally.
        QTimer answerer;
        // A zero interval fires at every pass of the event loop, including the nested one the
        // modal dialog runs.
        answerer.setInterval(0);
        QObject::connect(&answerer, &QTimer::timeout, [&] {
            auto* dialog = qobject_cast<Zenfa::GUI::DefaultColorDialog*>(QApplication::activeModalWidget());
            // Until the dialog is up and visible, the timer simply tries again at the next pass.
            if (!dialog || !dialog->isVisible())
                return;
            // Stopped before the dialog is touched, so events handled during the answer cannot
            // start a second one.
            answerer.stop();
            // Copied out for the checks after the dialog has closed, when it may no longer exist.
            title = dialog->windowTitle();
            initial = dialog->currentColor();
            dialog->setCurrentColor(QColor(10, 200, 30));
            QTest::keyClick(dialog, c.key);
        });
        // Has to run before the key press below, because that call returns only after the modal
        // dialog has been answered.
        answerer.start();
        QTest::keyClick(&button, Qt::Key_Space);
        EXPECT_EQ(title, QStringLiteral("Select Color")) << c.what;
        EXPECT_EQ(initial, QColor(0, 51, 102)) << c.what;
        EXPECT_EQ(button.color(), c.expected) << c.what;
        EXPECT_EQ(changes.count(), c.key == Qt::Key_Return ? 1 : 0) << c.what;
    }
}

TEST_F(ColorButtonTest, TheSwatchShowsTheColourInTheScreensProfile)
{
    const QColor colour(200, 40, 90);
    QColor shown;
    QColor engine;
    {
        // The replaced screen profile lasts until the end of this block. The button is declared
        // after it and is therefore destroyed first.
        vftest::ScopedScreenProfile screen;
        engine = screen.engineScreenColor(colour);
        ASSERT_TRUE(engine.isValid());
        // If the profile left this colour unchanged, the comparison at the end would hold even
        // without a conversion.
        ASSERT_NE(engine, colour);
        colorButton button;
        button.resize(40, 24);
        ASSERT_TRUE(vftest::showActive(&button));
        button.setColor(colour);
        shown = paintedOption(button).color;
        // The conversion concerns the painted swatch alone; the button's value stays in its
        // original numbers.
        EXPECT_EQ(button.color(), colour);
    }
    EXPECT_EQ(shown, engine);

    // The built-in screen profile is sRGB: the swatch keeps the colour's values.
    colorButton plain;
    // Built outside the block, so it is shown and painted after the special profile has ended.
    plain.resize(40, 24);
    ASSERT_TRUE(vftest::showActive(&plain));
    plain.setColor(colour);
    EXPECT_EQ(paintedOption(plain).color, colour);
}

} // namespace
