#pragma once
// The product window over the test host's document, in a forked slave on the X display: a
// script drives the window inside the event loop and reports what it saw, bit by bit, through the
// data word of the start call's answer. Host faults are staged by wrapping the advance-state
// call. Boxes and questions are answered by a poller that writes each one to the slave's
// standard error as "box: <title> | <text>".

#include "support/AppEnvironment.h"
#include "support/EventWait.h"
#include "support/GLDisplay.h"
#include "support/GlueSlave.h"

#include "hostbridge/GlueFilterRecord.h"
#include "hostbridge/HostCalls.h"
#include "product/ColorPanels.h"
#include "product/PluginUI.h"
#include "product/TVestiformActionSet.h"
#include "view/ImageWindow.h"
#include "widgets/ZenfaStyledPushBTab.h"
#include "worker/GlueEntryPoint2.h"
#include "workspace/EvalProgressBar.h"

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

namespace windowtest {

using TestHost::DocumentOptions;
using TestHost::HostDocument;

inline constexpr std::int16_t kNotApplied = -128;
inline const QRect kSelected(20, 16, 40, 30);

// ---- host faults ------------------------------------------------------------------------------

enum class Fault { None, FailImageLoad, FailWriteBack };

inline AdvanceStateProc g_hostAdvance = nullptr;
inline Fault g_fault = Fault::None;

inline bool nonEmpty(const Rect& r)
{
    return r.bottom > r.top && r.right > r.left;
}

inline OSErr wrappedAdvance()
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
inline std::deque<QString> g_answers;
// Runs once when the next box shows, before it is answered.
inline std::function<void()> g_onNextBox;

inline void redirectStderr(const std::string& path)
{
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0600);
    if (fd >= 0) {
        ::dup2(fd, 2);
        ::close(fd);
    }
}

inline QString plain(QString text)
{
    return text.remove(QLatin1Char('&'));
}

inline void answerModal()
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
    if (g_onNextBox) {
        auto then = std::move(g_onNextBox);
        g_onNextBox = nullptr;
        then();
    }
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
inline void startBoxPoller()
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
// Runs on the built window before its first show: for tests that stage the order in which the
// window's events arrive.
using Staging = std::function<void(PluginUI&)>;

inline TVestiformActionSet* actions(PluginUI& w)
{
    return w.findChild<TVestiformActionSet*>();
}

inline Zenfa::Document::EvalProgressBar* shownBar(PluginUI& w)
{
    return qobject_cast<Zenfa::Document::EvalProgressBar*>(w.mainView->GetProgressWidget());
}

inline bool waitLoaded(PluginUI& w)
{
    // The bound only ends a load that never ends; it is far beyond the slowest machine's load.
    return vftest::processEventsUntil(240000, [&w] { return w.isEnabled() && w.mainView->HasImage(); });
}

inline std::uint64_t loadedBits(PluginUI& w)
{
    std::uint64_t bits = 0;
    if (w.isEnabled() && actions(w)->busyState() == 0)
        bits |= Loaded;
    if (w.mainView->GetCurrentTab() == 0 && !w.mainView->GetProgressWidget())
        bits |= LoadedProcessingTab;
    return bits;
}

inline void chooseColour(PluginUI& w, const QColor& colour)
{
    w.btnColorSelect->setChecked(true);
    w.setMonoColorMode(1);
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
inline void checkRunningPhase(PluginUI& w, std::uint64_t& bits)
{
    new OnRunBarShown(w, [&w, &bits](Zenfa::Document::EvalProgressBar* bar) {
        if (!w.serviceTopPanel->isEnabled() && !w.pageParams->isEnabled() && !w.toolsPanel->isEnabled() &&
            w.isEnabled())
            bits |= RunningPanels;
        if (actions(w)->busyState() == 1)
            bits |= RunningBusyOne;
        if (shownBar(w) == bar && bar->ProgressRecord())
            bits |= RunningCancelBar;
        // A second Run while one is in progress does nothing.
        w.run();
    });
}

inline std::uint64_t afterRunBits(PluginUI& w, std::int16_t* result)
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
inline vftest::TestFilter windowFilter(const std::string& errPath, Fault fault, Script script,
                                       Staging staging = {})
{
    return [errPath, fault, script, staging](std::int16_t selector, FilterRecord* fr, std::intptr_t* data,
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
            if (staging)
                staging(w);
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

    // With a selection, the host's mask selects kSelected, or nothing at all when emptyMask.
    std::shared_ptr<HostDocument> document(bool withSelection, int width = 96, int height = 80,
                                           bool emptyMask = false)
    {
        DocumentOptions o;
        o.width = width;
        o.height = height;
        if (withSelection) {
            QImage mask(o.width, o.height, QImage::Format_Grayscale8);
            mask.fill(0);
            if (!emptyMask) {
                QPainter painter(&mask);
                painter.fillRect(kSelected, QColor(255, 255, 255));
            }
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
        // A window session on a busy machine takes many times its quiet time; the bound only ends
        // a session that hangs.
        o.timeoutMs = 300000;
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

    Outcome window(std::shared_ptr<HostDocument> doc, Script script, Fault fault = Fault::None,
                   Staging staging = {})
    {
        return session(std::move(doc), windowFilter(errPath(), fault, std::move(script), std::move(staging)));
    }

    // The script runs once the image has loaded, with plain-colour mode chosen; the session
    // reports nothing when the load does not end.
    Outcome loadedWindow(std::shared_ptr<HostDocument> doc, Script script, Fault fault = Fault::None,
                         Staging staging = {})
    {
        return window(
            std::move(doc),
            [script](PluginUI& w, std::int16_t* result) -> std::uint64_t {
                if (!waitLoaded(w))
                    return 0;
                chooseColour(w, QColor(30, 160, 220));
                return script(w, result);
            },
            fault, std::move(staging));
    }

    std::string errPath() const { return dir.file("stderr.txt"); }

    vftest::AppEnvironment env;
    vftest::RpcTempDir dir;
};

inline bool has(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

inline std::size_t count(const std::string& text, const std::string& part)
{
    std::size_t n = 0;
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++n;
    return n;
}

} // namespace windowtest
