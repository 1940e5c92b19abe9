// The product window's filter run against the test host, in a forked slave on the X display: the
// host load and its phases, a run with its phase, the apply that writes the result back, the
// cancel and close questions, a failing write-back, and a failing host load through the entry.
// Boxes and questions are answered by a poller that writes each one to the slave's standard
// error as "box: <title> | <text>".

#include "support/AppEnvironment.h"
#include "support/EventWait.h"
#include "support/GLDisplay.h"
#include "support/GlueSlave.h"

#include "RPC/GlueEntryPoint2.h"
#include "RPC/GlueFilterRecord.h"
#include "RPC/HostCalls.h"
#include "document/EvalProgressBar.h"
#include "product/ColorPanels.h"
#include "product/PluginUI.h"
#include "product/TVestiformActionSet.h"
#include "view/ImageWindow.h"
#include "widgets/ZenfaStyledPushBTab.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPainter>
#include <QPointer>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <deque>
#include <functional>
#include <string>

using TestHost::DocumentOptions;
using TestHost::HostDocument;

namespace {

constexpr std::int16_t kNotApplied = -128;
const QRect kSelected(20, 16, 40, 30);

// ---- host faults ------------------------------------------------------------------------------

enum class Fault { None, FailImageLoad, FailWriteBack };

AdvanceStateProc g_hostAdvance = nullptr;
Fault g_fault = Fault::None;

bool nonEmpty(const Rect& r)
{
    return r.bottom > r.top && r.right > r.left;
}

OSErr wrappedAdvance()
{
    const FilterRecord* record = Zenfa::Glue::currentFilterRecord();
    if (g_fault == Fault::FailImageLoad && nonEmpty(record->inRect))
        return -1;
    if (g_fault == Fault::FailWriteBack && nonEmpty(record->outRect))
        return -1;
    return g_hostAdvance();
}

// ---- boxes ------------------------------------------------------------------------------------

// Answers for the next questions, in order; a box without an answer of its own gets Return.
std::deque<QString> g_answers;

void redirectStderr(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
        ::dup2(fd, 2);
        ::close(fd);
    }
}

QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

void answerModal()
{
    static QPointer<QWidget> handled;
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || modal == handled || !modal->isVisible())
        return;
    handled = modal;
    QString text;
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        text = box->text();
    else
        for (QLabel* label : modal->findChildren<QLabel*>())
            if (!label->text().isEmpty())
                text = label->text();
    std::fprintf(stderr, "box: %s | %s\n", qUtf8Printable(modal->windowTitle()), qUtf8Printable(text));
    std::fflush(stderr);
    if (!g_answers.empty()) {
        const QString answer = g_answers.front();
        g_answers.pop_front();
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
            if (plain(button->text()).compare(plain(answer), Qt::CaseInsensitive) == 0) {
                QTimer::singleShot(0, button, &QAbstractButton::click);
                return;
            }
        QStringList texts;
        for (QAbstractButton* button : modal->findChildren<QAbstractButton*>())
            texts << button->text();
        std::fprintf(stderr, "box: no button %s among %s\n", qUtf8Printable(answer),
                     qUtf8Printable(texts.join(QLatin1Char(','))));
    }
    if (auto* box = qobject_cast<QMessageBox*>(modal))
        QTimer::singleShot(0, box, &QMessageBox::accept);
    else if (auto* dialog = qobject_cast<QDialog*>(modal))
        QTimer::singleShot(0, dialog, &QDialog::reject);
}

// Runs from the application object's construction on, in the slave.
void startBoxPoller()
{
    auto* timer = new QTimer(QCoreApplication::instance());
    QObject::connect(timer, &QTimer::timeout, &answerModal);
    timer->start(20);
}

// ---- the window in the slave ------------------------------------------------------------------

// What a session's script reports about the window, bit by bit, through the data word.
enum : std::uint64_t {
    LoadingDisabled = 1u << 0,     // right after the first show: the whole window disabled
    LoadingBusyTwo = 1u << 1,      // ... the action set in state 2
    LoadingBarNoButton = 1u << 2,  // ... the progress bar watching the load, without a button
    Loaded = 1u << 3,              // the load ended with the window enabled, action set state 0
    LoadedProcessingTab = 1u << 4, // ... on the "Processing" tab, the progress bar removed
    RunningPanels = 1u << 5,       // during the run: top panel, parameters and tools disabled
    RunningBusyOne = 1u << 6,      // ... the action set in state 1
    RunningCancelBar = 1u << 7,    // ... the progress bar watching the engine, with "Cancel"
    RunDone = 1u << 8,             // after the run: enabled again, action set state 0
    OpenAtEnd = 1u << 9,           // the script ended with the window still open
    NotAppliedAfterRun = 1u << 10, // the result code was still -128 after the run
    SecondShowNoReload = 1u << 11, // hiding and showing again left the document in place
    DocumentChanged = 1u << 12,    // the run changed the view's document (undo possible)
    StayedOpenOnClose = 1u << 13,  // the first close was refused
};

using Script = std::function<std::uint64_t(PluginUI&, std::int16_t* result)>;

TVestiformActionSet* actions(PluginUI& w)
{
    return w.findChild<TVestiformActionSet*>();
}

Zenfa::Document::EvalProgressBar* shownBar(PluginUI& w)
{
    return qobject_cast<Zenfa::Document::EvalProgressBar*>(w.mainView->GetProgressWidget());
}

bool waitLoaded(PluginUI& w)
{
    return vftest::processEventsUntil(20000, [&w] { return w.isEnabled() && w.mainView->HasImage(); });
}

std::uint64_t loadedBits(PluginUI& w)
{
    std::uint64_t bits = 0;
    if (w.isEnabled() && actions(w)->busyState() == 0)
        bits |= Loaded;
    if (w.mainView->GetCurrentTab() == 0 && !w.mainView->GetProgressWidget())
        bits |= LoadedProcessingTab;
    return bits;
}

void chooseColour(PluginUI& w, const QColor& colour)
{
    w.btnColorSelect->setChecked(true);
    w.viewColor->setCurColor(colour);
}

// Calls then once, when the progress bar is next shown watching the engine, with the button: the
// engine's thread has just been started.
class OnRunBarShown : public QObject {
public:
    OnRunBarShown(PluginUI& w, std::function<void(Zenfa::Document::EvalProgressBar*)> then)
        : QObject(&w), action(std::move(then))
    {
        bar = w.mainView->findChild<Zenfa::Document::EvalProgressBar*>();
        if (bar)
            bar->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* e) override
    {
        if (e->type() == QEvent::Show && bar->Mode() == 1 && action) {
            auto run = std::move(action);
            action = nullptr;
            run(bar);
        }
        return false;
    }

private:
    Zenfa::Document::EvalProgressBar* bar = nullptr;
    std::function<void(Zenfa::Document::EvalProgressBar*)> action;
};

// Checks the running phase when the run shows its progress bar.
void checkRunningPhase(PluginUI& w, std::uint64_t& bits)
{
    new OnRunBarShown(w, [&w, &bits](Zenfa::Document::EvalProgressBar* bar) {
        if (!w.serviceTopPanel->isEnabled() && !w.pageParams->isEnabled() && !w.toolsPanel->isEnabled() &&
            w.isEnabled())
            bits |= RunningPanels;
        if (actions(w)->busyState() == 1)
            bits |= RunningBusyOne;
        if (shownBar(w) == bar && bar->ProgressRecord())
            bits |= RunningCancelBar;
    });
}

std::uint64_t afterRunBits(PluginUI& w, std::int16_t* result)
{
    std::uint64_t bits = 0;
    if (w.serviceTopPanel->isEnabled() && w.pageParams->isEnabled() && w.toolsPanel->isEnabled() &&
        actions(w)->busyState() == 0 && !w.mainView->GetProgressWidget())
        bits |= RunDone;
    if (*result == kNotApplied)
        bits |= NotAppliedAfterRun;
    if (w.btnUndo->isEnabled())
        bits |= DocumentChanged;
    return bits;
}

// The filter of the slave: the window over the host's document, driven by the script inside the
// event loop; the loop ends when the window closes (or, when the script leaves it open, after it).
vftest::TestFilter windowFilter(const std::string& errPath, Fault fault, Script script)
{
    return [errPath, fault, script](std::int16_t selector, FilterRecord* fr, std::intptr_t* data,
                                    std::int16_t* result) {
        if (selector != filterSelectorStart)
            return;
        redirectStderr(errPath);
        vftest::useXDisplay();
        g_hostAdvance = fr->advanceState;
        g_fault = fault;
        fr->advanceState = &wrappedAdvance;
        std::uint64_t bits = 0;
        {
            Zenfa::Glue::HostApplicationScope application;
            startBoxPoller();
            PluginUI w(nullptr, result);
            w.show();
            if (!w.isEnabled())
                bits |= LoadingDisabled;
            if (actions(w)->busyState() == 2)
                bits |= LoadingBusyTwo;
            if (Zenfa::Document::EvalProgressBar* bar = shownBar(w); bar && bar->Mode() == 0)
                bits |= LoadingBarNoButton;
            QTimer::singleShot(0, &w, [&] {
                bits |= script(w, result);
                if (w.isVisible()) {
                    bits |= OpenAtEnd;
                    QCoreApplication::exit(0);
                }
            });
            QCoreApplication::exec();
        }
        fr->advanceState = g_hostAdvance;
        *data = static_cast<std::intptr_t>(bits);
    };
}

class WindowRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        env.setUserSetting(QStringLiteral("NoInternet"), QStringLiteral("true"));
        env.setUserSetting(QStringLiteral("UIScale"), QStringLiteral("1.0"));
        // The window's and the entry's progress lines are warnings of the default category,
        // which the built-in rules hide.
        ::setenv("ZENFA_LOG_RULES", "lib.kernel=debug;default=debug", 1);
        if (!vftest::useXDisplay())
            FAIL() << vftest::noDisplayMessage();
    }

    std::shared_ptr<HostDocument> document(bool withSelection)
    {
        DocumentOptions o;
        o.width = 96;
        o.height = 80;
        if (withSelection) {
            QImage mask(o.width, o.height, QImage::Format_Grayscale8);
            mask.fill(0);
            QPainter painter(&mask);
            painter.fillRect(kSelected, QColor(255, 255, 255));
            painter.end();
            o.maskFile = dir.file("mask.png");
            EXPECT_TRUE(mask.save(QString::fromStdString(o.maskFile)));
        }
        auto doc = vftest::makeDocument(o);
        EXPECT_TRUE(doc->error().empty()) << doc->error();
        return doc;
    }

    struct Outcome {
        std::int32_t result = 0;
        std::uint64_t bits = 0;
        std::string errors;
    };

    Outcome session(std::shared_ptr<HostDocument> doc, vftest::TestFilter filter)
    {
        auto o = vftest::filterSession(dir, std::move(filter), std::move(doc));
        o.commands = {M2S_Parameters, M2S_Prepare, M2S_Start};
        const TestHost::SessionResult r = TestHost::runSession(o);
        Outcome out;
        out.errors = vftest::readTextFile(errPath());
        EXPECT_EQ(r.calls.size(), 3u) << out.errors;
        if (r.calls.size() == 3u) {
            out.result = r.calls[2].result;
            out.bits = vftest::changesOf(r.calls[2]).data;
        }
        return out;
    }

    Outcome window(std::shared_ptr<HostDocument> doc, Script script, Fault fault = Fault::None)
    {
        return session(std::move(doc), windowFilter(errPath(), fault, std::move(script)));
    }

    std::string errPath() const { return dir.file("stderr.txt"); }

    // Samples that differ from the host's original, inside and outside the selected rectangle.
    static std::pair<int, int> changedSamples(const HostDocument& doc)
    {
        int inside = 0, outside = 0;
        for (int y = 0; y < 80; ++y)
            for (int x = 0; x < 96; ++x)
                for (int p = 0; p < 3; ++p)
                    if (doc.resultSample(x, y, p) != doc.sourceSample(x, y, p))
                        ++(kSelected.contains(x, y) ? inside : outside);
        return {inside, outside};
    }

    vftest::AppEnvironment env;
    vftest::RpcTempDir dir;
};

bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

// ---- the road that applies ---------------------------------------------------------------------

TEST_F(WindowRun, RunThenApplyWritesTheSelectionBackAndLeavesZero)
{
    auto doc = document(true);
    const Outcome out = window(doc, [](PluginUI& w, std::int16_t* result) -> std::uint64_t {
        if (!waitLoaded(w))
            return 0;
        std::uint64_t bits = loadedBits(w);
        chooseColour(w, QColor(30, 160, 220));
        checkRunningPhase(w, bits);
        w.run();
        bits |= afterRunBits(w, result);
        w.saveChanges();
        return bits;
    });
    EXPECT_EQ(out.result, 0) << out.errors;
    for (std::uint64_t bit :
         {LoadingDisabled, LoadingBusyTwo, LoadingBarNoButton, Loaded, LoadedProcessingTab, RunningPanels,
          RunningBusyOne, RunningCancelBar, RunDone, DocumentChanged, NotAppliedAfterRun})
        EXPECT_TRUE(out.bits & bit) << "missing bit " << bit << "\n" << out.errors;
    EXPECT_FALSE(out.bits & OpenAtEnd) << "a successful apply closes the window";
    const auto [inside, outside] = changedSamples(*doc);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inside, kSelected.width() * kSelected.height());
    EXPECT_FALSE(has(out.errors, "box:")) << out.errors;
}

TEST_F(WindowRun, ApplyWithoutARunRunsFirst)
{
    auto doc = document(true);
    const Outcome out = window(doc, [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        if (!waitLoaded(w))
            return 0;
        chooseColour(w, QColor(200, 40, 40));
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
    const Outcome out = window(doc, [&c](PluginUI& w, std::int16_t*) -> std::uint64_t {
        if (!waitLoaded(w))
            return 0;
        chooseColour(w, QColor(30, 160, 220));
        if (c.runFirst)
            w.run();
        for (const char* answer : c.answers)
            g_answers.emplace_back(QString::fromUtf8(answer));
        w.close();
        vftest::processEventsUntil(200);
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

TEST_F(WindowRun, ClosingAfterAnApplyAsksNothing)
{
    auto doc = document(true);
    const Outcome out = window(doc, [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        if (!waitLoaded(w))
            return 0;
        chooseColour(w, QColor(30, 160, 220));
        w.saveChanges();
        // The apply closed the window; a further close finds the result already at 0.
        w.close();
        return 0;
    });
    EXPECT_EQ(out.result, 0) << out.errors;
    EXPECT_FALSE(has(out.errors, "box:")) << out.errors;
}

TEST_F(WindowRun, WithoutASelectionTheRunOnlyTellsSo)
{
    auto doc = document(false);
    const Outcome out = window(doc, [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        if (!waitLoaded(w))
            return 0;
        chooseColour(w, QColor(30, 160, 220));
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

TEST_F(WindowRun, ASecondShowDoesNotLoadAgain)
{
    auto doc = document(true);
    const Outcome out = window(doc, [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        if (!waitLoaded(w))
            return 0;
        chooseColour(w, QColor(30, 160, 220));
        w.run();
        w.hide();
        w.show();
        vftest::processEventsUntil(300);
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

TEST_F(WindowRun, CancelDuringARunAsksAndKeepsThePreviousResult)
{
    auto doc = document(true);
    const Outcome out = window(doc, [](PluginUI& w, std::int16_t*) -> std::uint64_t {
        if (!waitLoaded(w))
            return 0;
        chooseColour(w, QColor(30, 160, 220));
        // The first run makes the progress bar watch the engine's record.
        w.run();
        auto* bar = w.mainView->findChild<Zenfa::Document::EvalProgressBar*>();
        if (!bar || !bar->ProgressRecord())
            return 0;
        // While the test holds the record's lock from before the start, the engine cannot pass
        // its first progress step: it is still running when the cancel arrives.
        std::recursive_mutex& lock = bar->ProgressRecord()->mutex;
        QTimer::singleShot(0, &w, [&lock] { lock.lock(); });
        new OnRunBarShown(w, [&lock](Zenfa::Document::EvalProgressBar* shown) {
            g_answers.emplace_back(QStringLiteral("&Yes"));
            shown->buttonClick();
            lock.unlock();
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

// ---- host faults ------------------------------------------------------------------------------

TEST_F(WindowRun, AFailedWriteBackKeepsTheWindowOpenWithMinus128)
{
    auto doc = document(true);
    const Outcome out = window(
        doc,
        [](PluginUI& w, std::int16_t*) -> std::uint64_t {
            if (!waitLoaded(w))
                return 0;
            chooseColour(w, QColor(30, 160, 220));
            w.run();
            w.saveChanges();
            vftest::processEventsUntil(100);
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
