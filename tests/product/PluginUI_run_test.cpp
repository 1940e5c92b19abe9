// The product window's filter run against the test host: the host load and its phases, a run
// with its phase, the apply that writes the result back, the cancel and close questions, a
// failing write-back, and a failing host load through the entry.

#include "product/PluginUIHostSession.h"

#include "hostbridge/HostLoadThread.h"
#include "worker/GlueEntryPoint2.h"
#include "worker/SlaveLoop.h"

#include <QDeadlineTimer>
#include <QTest>
#include <QThread>

#include <gtest/gtest.h>

#include <atomic>
#include <memory>

using namespace windowtest;

namespace {

// Samples that differ from the host's original, inside and outside the selected rectangle.
std::pair<int, int> changedSamples(const HostDocument& doc)
{
    int inside = 0, outside = 0;
    for (int y = 0; y < 80; ++y)
        for (int x = 0; x < 96; ++x)
            for (int p = 0; p < 3; ++p)
                if (doc.resultSample(x, y, p) != doc.sourceSample(x, y, p))
                    ++(kSelected.contains(x, y) ? inside : outside);
    return {inside, outside};
}

// ---- the road that applies ---------------------------------------------------------------------

TEST_F(WindowRun, RunThenApplyFromTheTopBarWritesTheSelectionBackAndLeavesZero)
{
    auto doc = document(true);
    const Outcome out = loadedWindow(doc, [](PluginUI& w, std::int16_t* result) -> std::uint64_t {
        std::uint64_t bits = loadedBits(w);
        checkRunningPhase(w, bits);
        QTest::mouseClick(w.btnRun, Qt::LeftButton);
        bits |= afterRunBits(w, result);
        QTest::mouseClick(w.btnOK, Qt::LeftButton);
        return bits;
    });
    EXPECT_EQ(out.result, 0) << out.errors;
    for (std::uint64_t bit :
         {LoadingDisabled, LoadingBusyTwo, LoadingBarNoButton, Loaded, LoadedProcessingTab, RunningPanels,
          RunningBusyOne, RunningCancelBar, RunDone, DocumentChanged, NotAppliedAfterRun})
        EXPECT_TRUE(out.bits & bit) << "missing bit " << bit << "\n" << out.errors;
    EXPECT_FALSE(out.bits & OpenAtEnd) << "a successful apply closes the window";
    EXPECT_EQ(count(out.errors, "start processing..."), 1u) << out.errors;
    const auto [inside, outside] = changedSamples(*doc);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, kSelected.width() * kSelected.height());
    EXPECT_FALSE(has(out.errors, "box:")) << out.errors;
}

// Holds the main thread at the load's start, when the progress bar becomes a window of its own
// (right after the load thread has started), until that thread has built the document: its
// hand-over is then posted before anything that the first show schedules after the start.
class HoldUntilBuilt : public QObject {
public:
    explicit HoldUntilBuilt(PluginUI& w) : QObject(&w)
    {
        auto* thread = w.findChild<HostLoadThread*>();
        bar = w.findChild<Zenfa::Document::EvalProgressBar*>();
        if (!thread || !bar)
            return;
        // Connected after the window's own queued connection: once this has run, the hand-over
        // is posted.
        connect(
            thread, &HostLoadThread::documentBuilt, this, [this] { built.store(true); },
            Qt::DirectConnection);
        bar->installEventFilter(this);
    }
    std::atomic<bool> built{false};
    bool held = false;

protected:
    bool eventFilter(QObject*, QEvent*) override
    {
        if (!held && bar->isWindow()) {
            held = true;
            const QDeadlineTimer deadline(60000);
            while (!built.load() && !deadline.hasExpired())
                QThread::msleep(1);
        }
        return false;
    }

private:
    QWidget* bar = nullptr;
};

// A load that is over before the first show has scheduled the view set-up (a small image, a busy
// machine) still leaves the window on the "Processing" tab.
TEST_F(WindowRun, ALoadOverBeforeTheFirstShowEndsStillLeavesTheProcessingTab)
{
    enum : std::uint64_t { HeldUntilBuilt = 1ull << 44 };
    auto doc = document(true);
    auto hold = std::make_shared<HoldUntilBuilt*>(nullptr);
    const Staging staging = [hold](PluginUI& w) { *hold = new HoldUntilBuilt(w); };
    const Outcome out = loadedWindow(
        doc,
        [hold](PluginUI& w, std::int16_t*) -> std::uint64_t {
            std::uint64_t bits = loadedBits(w);
            if ((*hold)->held && (*hold)->built.load())
                bits |= HeldUntilBuilt;
            w.close();
            return bits;
        },
        Fault::None, staging);
    ASSERT_TRUE(out.bits & HeldUntilBuilt) << out.errors;
    EXPECT_TRUE(out.bits & Loaded) << out.errors;
    EXPECT_TRUE(out.bits & LoadedProcessingTab) << out.errors;
    EXPECT_EQ(out.result, kNotApplied) << out.errors;
}

// The result reaches the layer only through the run's transaction: undone, the layer holds the
// host's image again, and that is what an apply then writes back.
TEST_F(WindowRun, AnUndoneRunLeavesTheLayerAsLoaded)
{
    auto doc = document(true);
    const Outcome out = loadedWindow(doc, [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        w.run();
        QTest::mouseClick(w.btnUndo, Qt::LeftButton);
        w.saveChanges();
        return 0;
    });
    EXPECT_EQ(out.result, 0) << out.errors;
    EXPECT_EQ(changedSamples(*doc), std::make_pair(0, 0)) << out.errors;
}

TEST_F(WindowRun, ApplyWithoutARunRunsFirst)
{
    auto doc = document(true);
    const Outcome out = loadedWindow(doc, [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        w.saveChanges();
        return 0;
    });
    EXPECT_EQ(out.result, 0) << out.errors;
    EXPECT_FALSE(out.bits & OpenAtEnd);
    EXPECT_GT(changedSamples(*doc).first, 0);
    EXPECT_EQ(changedSamples(*doc).second, 0);
}

// ---- the roads that do not apply ----------------------------------------------------------------

struct CloseCase {
    const char* name;
    bool runFirst;
    std::vector<const char*> answers; // to the questions of the first close, in order
    bool closesFirstTime;
    const char* question; // text of the question asked on the first close, or none
};

class CloseRoads : public WindowRun, public ::testing::WithParamInterface<CloseCase> {};

TEST_P(CloseRoads, TheHostKeepsItsImageAndGetsMinus128)
{
    const CloseCase& c = GetParam();
    auto doc = document(true);
    const Outcome out = loadedWindow(doc, [&c](PluginUI& w, std::int16_t*) -> std::uint64_t {
        if (c.runFirst)
            w.run();
        for (const char* answer : c.answers)
            g_answers.emplace_back(QString::fromUtf8(answer));
        w.close();
        vftest::processQueuedCalls();
        std::uint64_t bits = 0;
        if (w.isVisible()) {
            bits |= StayedOpenOnClose;
            g_answers.emplace_back(QStringLiteral("&Don't apply"));
            w.close();
        }
        return bits;
    });
    EXPECT_EQ(out.result, kNotApplied) << out.errors;
    EXPECT_EQ(changedSamples(*doc), std::make_pair(0, 0));
    EXPECT_EQ(bool(out.bits & StayedOpenOnClose), !c.closesFirstTime) << out.errors;
    EXPECT_FALSE(out.bits & OpenAtEnd) << out.errors;
    if (c.question)
        EXPECT_TRUE(has(out.errors, c.question)) << out.errors;
    else
        EXPECT_FALSE(has(out.errors, "box:")) << out.errors;
}

INSTANTIATE_TEST_SUITE_P(
    Roads, CloseRoads,
    ::testing::Values(
        CloseCase{"WithoutARun", false, {}, true, nullptr},
        CloseCase{"DontApplyAfterARun", true, {"&Don't apply"}, true, "Do you want to apply the changes?"},
        CloseCase{"CancelKeepsTheWindowOpen", true, {"Cancel"}, false, "Do you want to apply the changes?"}),
    [](const ::testing::TestParamInfo<CloseCase>& info) { return std::string(info.param.name); });

TEST_F(WindowRun, ApplyChosenOnCloseWritesBackAndLeavesZero)
{
    auto doc = document(true);
    const Outcome out = loadedWindow(doc, [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        w.run();
        g_answers.emplace_back(QStringLiteral("&Apply"));
        w.close();
        return 0;
    });
    EXPECT_EQ(out.result, 0) << out.errors;
    EXPECT_FALSE(out.bits & OpenAtEnd) << out.errors;
    EXPECT_EQ(count(out.errors, "box: Attention | Do you want to apply the changes?"), 1u) << out.errors;
    EXPECT_GT(changedSamples(*doc).first, 0);
    EXPECT_EQ(changedSamples(*doc).second, 0);
}

TEST_F(WindowRun, ClosingAfterAnApplyAsksNothing)
{
    auto doc = document(true);
    const Outcome out = loadedWindow(doc, [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        w.saveChanges();
        // The apply closed the window; a further close finds the result already at 0.
        w.close();
        return 0;
    });
    EXPECT_EQ(out.result, 0) << out.errors;
    EXPECT_FALSE(has(out.errors, "box:")) << out.errors;
}

class NoSelection : public WindowRun, public ::testing::WithParamInterface<bool> {};

// Without a host mask, and with one that selects nothing.
TEST_P(NoSelection, TheRunOnlyTellsSo)
{
    const bool emptyMask = GetParam();
    auto doc = document(emptyMask, 96, 80, emptyMask);
    const Outcome out = loadedWindow(doc, [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        w.run();
        std::uint64_t bits = 0;
        if (w.isEnabled() && actions(w)->busyState() == 0 && !w.btnUndo->isEnabled())
            bits |= RunDone;
        // Nothing was processed: the close asks nothing.
        w.close();
        return bits;
    });
    EXPECT_EQ(out.result, kNotApplied);
    EXPECT_TRUE(out.bits & RunDone) << out.errors;
    EXPECT_FALSE(out.bits & OpenAtEnd);
    EXPECT_EQ(count(out.errors, "box: Error | Select mask is not presented..."), 1u) << out.errors;
    EXPECT_EQ(changedSamples(*doc), std::make_pair(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Masks, NoSelection, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                             return std::string(info.param ? "EmptyHostMask" : "NoHostMask");
                         });

TEST_F(WindowRun, ASecondShowDoesNotLoadAgain)
{
    auto doc = document(true);
    const Outcome out = loadedWindow(doc, [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        w.run();
        w.hide();
        w.show();
        vftest::processQueuedCalls();
        std::uint64_t bits = 0;
        // A second load would have replaced the document and its history.
        if (w.isEnabled() && w.btnUndo->isEnabled() && !w.mainView->GetProgressWidget())
            bits |= SecondShowNoReload;
        g_answers.emplace_back(QStringLiteral("&Don't apply"));
        w.close();
        return bits;
    });
    EXPECT_TRUE(out.bits & SecondShowNoReload) << out.errors;
    EXPECT_EQ(count(out.errors, "HLT.run.1"), 1u) << out.errors;
    EXPECT_EQ(out.result, kNotApplied);
}

struct CancelCase {
    const char* name;
    bool throughAction; // the Cancel action instead of the progress bar's button
};

class CancelRoads : public WindowRun, public ::testing::WithParamInterface<CancelCase> {};

TEST_P(CancelRoads, CancelDuringARunAsksAndKeepsThePreviousResult)
{
    const bool throughAction = GetParam().throughAction;
    auto doc = document(true);
    const Outcome out = loadedWindow(doc, [throughAction](PluginUI& w, std::int16_t*) -> std::uint64_t {
        // The first run makes the progress bar watch the engine's record.
        w.run();
        auto* bar = w.mainView->findChild<Zenfa::Document::EvalProgressBar*>();
        if (!bar || !bar->ProgressRecord())
            return 0;
        // While the test holds the record's lock from before the start until the question
        // shows, the engine cannot pass its first progress step: it is still running when the
        // cancel arrives.
        std::recursive_mutex& lock = bar->ProgressRecord()->mutex;
        QTimer::singleShot(0, &w, [&lock] { lock.lock(); });
        new OnRunBarShown(w, [&w, &lock, throughAction](Zenfa::Document::EvalProgressBar* shown) {
            g_onNextBox = [&lock] { lock.unlock(); };
            g_answers.emplace_back(QStringLiteral("&Yes"));
            if (throughAction)
                actions(w)->cancelAction()->trigger();
            else
                shown->buttonClick();
        });
        chooseColour(w, QColor(200, 40, 40));
        w.run();
        g_answers.emplace_back(QStringLiteral("&Don't apply"));
        w.close();
        return 0;
    });
    EXPECT_EQ(out.result, kNotApplied);
    EXPECT_FALSE(out.bits & OpenAtEnd) << out.errors;
    EXPECT_TRUE(has(out.errors, "box: Warning | Interrupt image processing?")) << out.errors;
    EXPECT_EQ(count(out.errors, "texture processing failed."), 1u) << out.errors;
    EXPECT_FALSE(has(out.errors, "box: Error")) << "a cancelled run shows no message\n" << out.errors;
    // The run was not cancelled by the close: the first run's result was there to discard.
    EXPECT_TRUE(has(out.errors, "box: Attention | Do you want to apply the changes?")) << out.errors;
    EXPECT_EQ(changedSamples(*doc), std::make_pair(0, 0));
}

INSTANTIATE_TEST_SUITE_P(Roads, CancelRoads,
                         ::testing::Values(CancelCase{"ProgressBarButton", false},
                                           CancelCase{"CancelAction", true}),
                         [](const ::testing::TestParamInfo<CancelCase>& info) {
                             return std::string(info.param.name);
                         });

// ---- the window during a run -------------------------------------------------------------------

// What the window did while the engine was held at its first progress step.
enum : std::uint64_t {
    HandledWhileRunning = 1ull << 40, // an event posted after the start was handled, the run going on
    PaintedWhileRunning = 1ull << 42, // a repaint asked for then was painted, the run going on
    ReleasedBySafety = 1ull << 43,    // the engine was let go only by the guard (below)
};

// Posts an event when the run starts and asks the run button for a repaint when it is handled;
// the engine, held by the progress record's lock, goes on once the button has painted.
class RunProbe : public QObject {
public:
    RunProbe(PluginUI& w, std::recursive_mutex& lock, std::uint64_t& bits)
        : QObject(&w), w(w), lock(lock), bits(bits)
    {
        w.btnRun->installEventFilter(this);
    }
    void post()
    {
        QCoreApplication::postEvent(this, new QEvent(QEvent::User));
        // Only a window that never handles the event or never paints meets the guard: it is far
        // beyond what the slowest machine takes.
        QTimer::singleShot(60000, this, [this] {
            if (release())
                this->bits |= ReleasedBySafety;
        });
    }

protected:
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        if (w.processing().isRunning())
            bits |= HandledWhileRunning;
        repaintAsked = true;
        w.btnRun->update();
        return true;
    }
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Paint && repaintAsked && !released) {
            if (w.processing().isRunning())
                bits |= PaintedWhileRunning;
            // After the paint has been drawn.
            QTimer::singleShot(0, this, [this] { release(); });
        }
        return false;
    }

private:
    bool release()
    {
        if (released)
            return false;
        released = true;
        lock.unlock();
        return true;
    }

    PluginUI& w;
    std::recursive_mutex& lock;
    std::uint64_t& bits;
    bool repaintAsked = false;
    bool released = false;
};

TEST_F(WindowRun, TheWindowHandlesEventsAndRepaintsWhileARunIsInProgress)
{
    auto doc = document(true);
    const Outcome out = loadedWindow(doc, [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        // The first run makes the progress bar watch the engine's record.
        w.run();
        auto* bar = w.mainView->findChild<Zenfa::Document::EvalProgressBar*>();
        if (!bar || !bar->ProgressRecord())
            return 0;
        std::uint64_t bits = 0;
        std::recursive_mutex& lock = bar->ProgressRecord()->mutex;
        // Taken before the start, on the main thread, by the run's first event handling.
        QTimer::singleShot(0, &w, [&lock] { lock.lock(); });
        auto* probe = new RunProbe(w, lock, bits);
        new OnRunBarShown(w, [probe](Zenfa::Document::EvalProgressBar*) { probe->post(); });
        chooseColour(w, QColor(40, 200, 40));
        w.run();
        delete probe;
        g_answers.emplace_back(QStringLiteral("&Don't apply"));
        w.close();
        return bits;
    });
    for (std::uint64_t bit : {HandledWhileRunning, PaintedWhileRunning})
        EXPECT_TRUE(out.bits & bit) << "missing bit " << bit << "\n" << out.errors;
    EXPECT_FALSE(out.bits & ReleasedBySafety) << out.errors;
    EXPECT_FALSE(has(out.errors, "texture processing failed.")) << out.errors;
    EXPECT_EQ(out.result, kNotApplied);
}

// ---- host faults ------------------------------------------------------------------------------

TEST_F(WindowRun, AFailedWriteBackKeepsTheWindowOpenWithMinus128)
{
    auto doc = document(true);
    const Outcome out = loadedWindow(
        doc,
        [](PluginUI& w, std::int16_t*) -> std::uint64_t {
            w.run();
            w.saveChanges();
            vftest::processQueuedCalls();
            return 0;
        },
        Fault::FailWriteBack);
    EXPECT_EQ(out.result, kNotApplied) << out.errors;
    EXPECT_TRUE(out.bits & OpenAtEnd) << out.errors;
    EXPECT_TRUE(has(out.errors, "| Error saving image data back to host application")) << out.errors;
}

TEST_F(WindowRun, AFailedLoadThroughTheEntryEndsTheLoopAndAnswersMinus128)
{
    auto doc = document(true);
    const std::string err = errPath();
    const Outcome out = session(
        doc, [err](std::int16_t selector, FilterRecord* fr, std::intptr_t* data, std::int16_t* result) {
            redirectStderr(err);
            if (selector == filterSelectorStart) {
                vftest::useXDisplay();
                qAddPreRoutine(&startBoxPoller);
                g_hostAdvance = fr->advanceState;
                g_fault = Fault::FailImageLoad;
                fr->advanceState = &wrappedAdvance;
            }
            _slave_ENTRYPOINT(selector, fr, data, result);
        });
    EXPECT_EQ(out.result, kNotApplied) << out.errors;
    EXPECT_TRUE(has(out.errors, "| Error loading image data from host application")) << out.errors;
    EXPECT_TRUE(has(out.errors, "Exception: getFromHost")) << out.errors;
    EXPECT_TRUE(has(out.errors, "UI13")) << out.errors;
    EXPECT_EQ(changedSamples(*doc), std::make_pair(0, 0));
    EXPECT_TRUE(doc->written.empty()) << "no parameter tree after a failed load";
}

} // namespace
