// The evaluation progress bar: the value it shows from a record, its refresh timer, its button
// modes and the busy indicator.

#include "frame/ProgressData.h"
#include "support/EventWait.h"
#include "support/QtApplication.h"
#include "workspace/EvalProgressBar.h"

#include <QApplication>
#include <QProgressBar>
#include <QPushButton>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <functional>

namespace {

using Zenfa::DataStorage::ProgressData;
using Zenfa::Document::EvalProgressBar;

// Exercises the widget through its child widgets, found by object name, while the tests change
// fields of a ProgressData directly. The widget works on the record it was given by pointer, so a
// changed field reaches the bar only when the widget reads it, at show or on a later timer tick.
// Tests that depend on a tick run the event loop through processEventsUntil; the others check
// right after the call. Every test calls app() first, because Qt widgets need an existing
// QApplication.
QApplication& app()
{
    return vftest::offscreenApplication<QApplication>();
}

// findChild matches both type and object name and gives null when either differs, so renaming the
// bar inside the widget breaks the tests here.
QProgressBar* barOf(EvalProgressBar& widget)
{
    return widget.findChild<QProgressBar*>(QStringLiteral("progressBar"));
}

QPushButton* cancelOf(EvalProgressBar& widget)
{
    return widget.findChild<QPushButton*>(QStringLiteral("buttonCancel"));
}

TEST(EvalProgressBar, ConstructionBindsTheRecordToTheBarsRange)
{
    app();
    ProgressData record;
    EvalProgressBar widget(&record);
    EXPECT_EQ(widget.objectName(), QStringLiteral("EvalProgressBar"));
    EXPECT_FALSE(widget.isVisibleTo(nullptr));
    EXPECT_EQ(widget.TimerId(), -1);
    EXPECT_EQ(widget.Mode(), 1);
    // After binding, the record's display range equals the bar's, 0 to 1000, so one bar step
    // stands for 0.001 of progress.
    EXPECT_EQ(record.displayMinimum, 0);
    EXPECT_EQ(record.displayMaximum, 1000);
    ASSERT_NE(barOf(widget), nullptr);
    EXPECT_EQ(barOf(widget)->minimum(), 0);
    EXPECT_EQ(barOf(widget)->maximum(), 1000);
    EXPECT_FALSE(barOf(widget)->isTextVisible());
    auto* commit = widget.findChild<QPushButton*>(QStringLiteral("buttonCommit"));
    ASSERT_NE(commit, nullptr);
    // The widget is not shown yet, so isVisible() would be false for any child. isHidden() tells a
    // button hidden on purpose from one that merely waits for its parent.
    EXPECT_TRUE(commit->isHidden());
    EXPECT_EQ(cancelOf(widget)->text(), QStringLiteral("Cancel"));
}

TEST(EvalProgressBar, ShowsTheRecordsValueRoundedHalfAwayFromZero)
{
    app();
    // Progress is scaled by 1000 and then rounded: 0.0005 gives 0.5 and shows 1, while 0.0004
    // gives 0.4 and shows 0.
    const struct {
        double value;
        int shown;
    } cases[] = {{0.5, 500}, {0.0005, 1}, {1.0, 1000}, {0.0, 0}, {0.0004, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.value);
        ProgressData record;
        EvalProgressBar widget(&record);
        record.progress = c.value;
        // The record changed after binding, and no event loop runs before the checks, so the value
        // must be read by show() itself.
        widget.show();
        EXPECT_NE(widget.TimerId(), -1);
        EXPECT_EQ(barOf(widget)->value(), c.shown);
        widget.hide();
        EXPECT_EQ(widget.TimerId(), -1);
    }
}

TEST(EvalProgressBar, TheTimerFollowsTheRecordWhileVisible)
{
    app();
    ProgressData record;
    EvalProgressBar widget(&record);
    widget.show();
    record.progress = 0.25;
    // The result of the wait is not looked at; the check after it decides.
    vftest::processEventsUntil(2000, [&] { return barOf(widget)->value() == 250; });
    EXPECT_EQ(barOf(widget)->value(), 250);
    // Hidden, the record stays bound but nothing is read.
    widget.hide();
    record.progress = 0.75;
    // No condition ends this wait early, so a timer still alive would get its chance to move the
    // bar to 750.
    vftest::processEventsUntil(150);
    EXPECT_EQ(barOf(widget)->value(), 250);
    EXPECT_EQ(widget.ProgressRecord(), &record);
}

TEST(EvalProgressBar, WithoutARecordShowingStartsNoTimer)
{
    app();
    EvalProgressBar widget;
    widget.show();
    EXPECT_EQ(widget.TimerId(), -1);
    ProgressData record;
    record.progress = 0.5;
    widget.SetProgress(&record);
    EXPECT_EQ(record.displayMaximum, 1000);
    // Binding does not start the refresh; only the next show does.
    EXPECT_EQ(widget.TimerId(), -1);
    vftest::processEventsUntil(120);
    EXPECT_EQ(barOf(widget)->value(), 0);
    // Qt sends no new show event to a widget that is already visible, so it has to be hidden
    // before show() can have an effect.
    widget.hide();
    widget.show();
    EXPECT_NE(widget.TimerId(), -1);
    EXPECT_EQ(barOf(widget)->value(), 500);
}

TEST(EvalProgressBar, SetProgressWithTheSameRecordLeavesTheValue)
{
    app();
    ProgressData record;
    EvalProgressBar widget(&record);
    record.progress = 0.5;
    widget.show();
    EXPECT_EQ(barOf(widget)->value(), 500);
    // 7 serves as a marker: binding the same record again in full would put 1000 back, as happens
    // with the other record below.
    record.displayMaximum = 7;
    widget.SetProgress(&record);
    EXPECT_EQ(barOf(widget)->value(), 500);
    EXPECT_EQ(record.displayMaximum, 7);
    ProgressData other;
    widget.SetProgress(&other);
    EXPECT_EQ(barOf(widget)->value(), 0);
    EXPECT_EQ(other.displayMaximum, 1000);
}

TEST(EvalProgressBar, ButtonModes)
{
    app();
    EvalProgressBar widget;
    // A button's isVisible() is true only while its parents are visible too, so the widget must be
    // shown before the modes are compared.
    widget.show();
    QSignalSpy canceled(&widget, &EvalProgressBar::Canceled);
    QSignalSpy commited(&widget, &EvalProgressBar::Commited);

    widget.SetMode(0);
    EXPECT_FALSE(cancelOf(widget)->isVisible());
    EXPECT_EQ(cancelOf(widget)->text(), QStringLiteral("???"));
    // Calling the handler directly bypasses the hidden button, and mode 0 must still emit neither
    // signal.
    widget.buttonClick();
    EXPECT_EQ(canceled.count(), 0);
    EXPECT_EQ(commited.count(), 0);

    widget.SetMode(1);
    EXPECT_TRUE(cancelOf(widget)->isVisible());
    EXPECT_EQ(cancelOf(widget)->text(), QStringLiteral("Cancel"));
    // click() goes through the button's connection and buttonClick() calls the handler directly.
    // Each adds exactly one signal, so the count goes to 1 and then 2; a doubled connection would
    // show up here.
    cancelOf(widget)->click();
    EXPECT_EQ(canceled.count(), 1);
    EXPECT_EQ(commited.count(), 0);
    widget.buttonClick();
    EXPECT_EQ(canceled.count(), 2);

    // "Stop": the visible button commits, as the window's stop action does.
    widget.SetMode(2);
    EXPECT_EQ(cancelOf(widget)->text(), QStringLiteral("Stop"));
    cancelOf(widget)->click();
    widget.buttonClick();
    // The spies are never cleared, so the two cancels from mode 1 are still counted and must not
    // grow.
    EXPECT_EQ(canceled.count(), 2);
    EXPECT_EQ(commited.count(), 2);
}

TEST(EvalProgressBar, TheIndeterminateFlagSwitchesToTheBusyIndicatorAndBack)
{
    app();
    ProgressData record;
    EvalProgressBar widget(&record);
    widget.show();
    record.indeterminate = true;
    vftest::processEventsUntil(2000, [&] { return widget.BusyShown(); });
    ASSERT_TRUE(widget.BusyShown());
    // A QProgressBar whose minimum and maximum are both 0 draws a busy indicator instead of a
    // share.
    EXPECT_EQ(barOf(widget)->minimum(), 0);
    EXPECT_EQ(barOf(widget)->maximum(), 0);
    record.indeterminate = false;
    record.progress = 0.5;
    // Both conditions are needed, so that the wait does not end between the flag's change and the
    // new value.
    vftest::processEventsUntil(2000, [&] { return !widget.BusyShown() && barOf(widget)->value() == 500; });
    EXPECT_FALSE(widget.BusyShown());
    EXPECT_EQ(barOf(widget)->minimum(), 0);
    EXPECT_EQ(barOf(widget)->maximum(), 1000);
    EXPECT_EQ(barOf(widget)->value(), 500);
}

} // namespace
