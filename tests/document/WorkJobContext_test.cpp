#include "document/WorkJobContext.h"

#include "frame/ThreadAnnotations.h"
#include "support/QtApplication.h"
#include "support/Watchdog.h"

#include <QCoreApplication>
#include <QMutexLocker>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <functional>
#include <mutex>
#include <random>
#include <thread>
#include <vector>

using namespace Zenfa::Document;
using namespace std::chrono_literals;

namespace {

QCoreApplication& app()
{
    return vftest::offscreenApplication<QCoreApplication>();
}

// A door a job waits at until the test opens it.
class Gate {
public:
    void open()
    {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_open = true;
        }
        m_cv.notify_all();
    }
    bool wait(std::chrono::milliseconds limit = 10s)
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        return m_cv.wait_for(lock, limit, [this] { return m_open; });
    }

private:
    std::mutex m_mutex;
    std::condition_variable m_cv;
    bool m_open = false;
};

// Polls a condition on the main thread, processing events, for at most the limit.
bool eventually(const std::function<bool()>& condition, std::chrono::milliseconds limit = 10s)
{
    const auto end = std::chrono::steady_clock::now() + limit;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        QCoreApplication::processEvents();
        std::this_thread::sleep_for(1ms);
    }
    return true;
}

// A scripted context: requests are job numbers queued by LockedJob; HasWork takes them in order;
// DoWork runs the script (by default it emits the job number and a pointer to it).
class FakeContext : public QObject, public WorkJobContext {
    Q_OBJECT
public:
    ~FakeContext() override { StopThread(); }

    void request(int job) { ExecLocked(&job); }
    WorkThread* thread() const { return Thread; }

    std::function<void(FakeContext&, int)> script;
    // Run by LockedJob for the request -1, which queues nothing.
    std::function<void()> LockedProbe;
    std::atomic<int> lockedCalls{0};
    std::atomic<int> hasWorkCalls{0};
    std::atomic<int> jobsDone{0};
    std::atomic<int> queued{0};
    // Main thread only.
    std::vector<int> received;
    std::vector<bool> deliveredOnMain;

public slots:
    void SignalFromWorkThread(int code, const void* data)
    {
        // The delivery's hand-over, as EmitToGUI marks it for ThreadSanitizer.
        const WorkJobContext* context = this;
        Zenfa::tsanAcquire(context);
        // The data lives in the job and is readable during the call.
        EXPECT_EQ(*static_cast<const int*>(data), code);
        received.push_back(code);
        deliveredOnMain.push_back(QThread::currentThread() == app().thread());
        Zenfa::tsanRelease(context);
    }

protected:
    void LockedJob(void* request) override
    {
        ++lockedCalls;
        if (*static_cast<int*>(request) == -1) {
            if (LockedProbe)
                LockedProbe();
            return;
        }
        m_queue.push_back(*static_cast<int*>(request));
        queued = int(m_queue.size());
    }
    bool HasWork() override
    {
        ++hasWorkCalls;
        if (m_queue.empty())
            return false;
        m_current = m_queue.front();
        m_queue.pop_front();
        queued = int(m_queue.size());
        return true;
    }
    void DoWork() override
    {
        const int job = m_current;
        if (script)
            script(*this, job);
        else
            EmitToGUI(job, &job);
        ++jobsDone;
    }

private:
    std::deque<int> m_queue; // under the worker mutex
    int m_current = 0;
};

class OtherReceiver : public QObject {
    Q_OBJECT
public:
    int calls = 0;
public slots:
    void SignalFromWorkThread(int, const void*) { ++calls; }
};

void requestBeforeStartIsDropped(FakeContext& c)
{
    c.request(1);
    EXPECT_EQ(c.lockedCalls.load(), 0);
    EXPECT_EQ(c.Mutex(), nullptr);
    EXPECT_FALSE(c.IsEnabled());
    EXPECT_FALSE(c.IsBusy());
    c.SetEnabled(true);
    c.WaitIdle(QEventLoop::AllEvents);
    EXPECT_FALSE(c.IsEnabled());
    // The dropped request is not taken after a start either.
    c.StartThread(&c, &FakeContext::SignalFromWorkThread, true, QThread::NormalPriority);
    c.WaitIdle(QEventLoop::AllEvents);
    EXPECT_EQ(c.jobsDone.load(), 0);
    EXPECT_TRUE(c.received.empty());
}

void requestDuringJobIsTakenRightAfterIt(FakeContext& c)
{
    Gate started, release;
    c.script = [&](FakeContext& self, int job) {
        if (job == 1) {
            started.open();
            release.wait();
        }
        self.EmitToGUI(job, &job);
    };
    c.StartThread(&c, &FakeContext::SignalFromWorkThread, true, QThread::NormalPriority);
    c.request(1);
    ASSERT_TRUE(started.wait());
    c.request(2);
    // Recorded at once, beside the running job.
    EXPECT_EQ(c.lockedCalls.load(), 2);
    EXPECT_EQ(c.queued.load(), 1);
    // The wake of the second request came while the worker was busy: it is taken only if the
    // worker looks for work after the job instead of sleeping.
    release.open();
    EXPECT_TRUE(eventually([&] { return c.jobsDone.load() == 2; }));
    EXPECT_EQ(c.received, (std::vector<int>{1, 2}));
    EXPECT_EQ(c.deliveredOnMain, (std::vector<bool>{true, true}));
}

void stopLetsTheRunningJobFinish(FakeContext& c)
{
    Gate started;
    std::atomic<bool> sawDisabled{false};
    std::atomic<bool> finished{false};
    c.script = [&](FakeContext& self, int) {
        started.open();
        const auto end = std::chrono::steady_clock::now() + 10s;
        while (self.IsEnabled() && std::chrono::steady_clock::now() < end)
            std::this_thread::sleep_for(1ms);
        sawDisabled = !self.IsEnabled();
        finished = true;
    };
    c.StartThread(&c, &FakeContext::SignalFromWorkThread, true, QThread::NormalPriority);
    c.request(1);
    c.request(2);
    ASSERT_TRUE(started.wait());
    const int hasWorkBefore = c.hasWorkCalls.load();
    c.StopThread();
    EXPECT_TRUE(finished.load());
    EXPECT_TRUE(sawDisabled.load());
    EXPECT_FALSE(c.thread()->isRunning());
    // The worker returned after the job without looking for the second request.
    EXPECT_EQ(c.hasWorkCalls.load(), hasWorkBefore);
    EXPECT_EQ(c.jobsDone.load(), 1);
    EXPECT_FALSE(c.IsBusy());
    EXPECT_FALSE(c.IsEnabled());
}

void startDisabledThenEnableDrainsTheQueue(FakeContext& c)
{
    c.StartThread(&c, &FakeContext::SignalFromWorkThread, false, QThread::NormalPriority);
    c.request(1);
    c.request(2);
    c.request(3);
    EXPECT_EQ(c.lockedCalls.load(), 3);
    // Woken, the disabled worker goes back to sleep without asking for work.
    c.WaitIdle(QEventLoop::AllEvents);
    EXPECT_FALSE(c.IsBusy());
    EXPECT_EQ(c.hasWorkCalls.load(), 0);
    EXPECT_EQ(c.jobsDone.load(), 0);

    c.SetEnabled(true);
    EXPECT_TRUE(c.IsEnabled());
    EXPECT_TRUE(eventually([&] { return c.jobsDone.load() == 3; }));
    c.WaitIdle(QEventLoop::AllEvents);
    EXPECT_EQ(c.received, (std::vector<int>{1, 2, 3}));
    // Three jobs, then the answer false that sent the worker to sleep.
    EXPECT_EQ(c.hasWorkCalls.load(), 4);
}

void disableWaitsAndStillDeliversResults(FakeContext& c)
{
    Gate started;
    std::atomic<bool> finished{false};
    c.script = [&](FakeContext& self, int job) {
        started.open();
        std::this_thread::sleep_for(30ms);
        int first = 10 * job;
        self.EmitToGUI(first, &first);
        std::this_thread::sleep_for(30ms);
        int second = 10 * job + 1;
        self.EmitToGUI(second, &second);
        finished = true;
    };
    c.StartThread(&c, &FakeContext::SignalFromWorkThread, true, QThread::NormalPriority);
    c.request(1);
    ASSERT_TRUE(started.wait());
    c.SetEnabled(false);
    // Returned only after the job, whose results were delivered during the wait.
    EXPECT_TRUE(finished.load());
    EXPECT_EQ(c.received, (std::vector<int>{10, 11}));
    EXPECT_FALSE(c.IsBusy());
    EXPECT_FALSE(c.IsEnabled());
    // A request while disabled waits in the queue.
    c.request(2);
    c.WaitIdle(QEventLoop::AllEvents);
    EXPECT_EQ(c.jobsDone.load(), 1);
    // Setting the state it already has wakes nobody.
    const int hasWork = c.hasWorkCalls.load();
    c.SetEnabled(false);
    std::this_thread::sleep_for(20ms);
    EXPECT_FALSE(c.IsBusy());
    EXPECT_EQ(c.hasWorkCalls.load(), hasWork);
}

void restartReusesTheThreadAndTheConnection(FakeContext& c)
{
    OtherReceiver other;
    c.StartThread(&c, &FakeContext::SignalFromWorkThread, true, QThread::NormalPriority);
    WorkThread* first = c.thread();
    c.request(1);
    EXPECT_TRUE(eventually([&] { return c.received.size() == 1; }));
    c.StopThread();
    EXPECT_FALSE(first->isRunning());
    c.StartThread(&other, &OtherReceiver::SignalFromWorkThread, true, QThread::LowPriority);
    EXPECT_EQ(c.thread(), first);
    EXPECT_TRUE(first->isRunning());
    c.request(2);
    EXPECT_TRUE(eventually([&] { return c.jobsDone.load() == 2; }));
    c.WaitIdle(QEventLoop::AllEvents);
    QCoreApplication::processEvents();
    // One connection, to the first receiver.
    EXPECT_EQ(c.received, (std::vector<int>{1, 2}));
    EXPECT_EQ(other.calls, 0);
}

void waitIdleFromTheWorkerReturns(FakeContext& c)
{
    std::atomic<bool> returned{false};
    c.script = [&](FakeContext& self, int) {
        self.WaitIdle(QEventLoop::AllEvents);
        returned = true;
    };
    c.StartThread(&c, &FakeContext::SignalFromWorkThread, true, QThread::NormalPriority);
    c.request(1);
    EXPECT_TRUE(eventually([&] { return c.jobsDone.load() == 1; }, 5s));
    EXPECT_TRUE(returned.load());
}

void isBusyRightAfterExecLocked(FakeContext& c)
{
    // The worker sleeps disabled at the lowest priority, so that it is slow to look; the job waits
    // for the gate, so that a worker that looks at once still cannot have finished it at the check.
    Gate release;
    c.script = [&](FakeContext&, int) { release.wait(); };
    c.StartThread(&c, &FakeContext::SignalFromWorkThread, false, QThread::IdlePriority);
    c.WaitIdle(QEventLoop::AllEvents);
    ASSERT_FALSE(c.IsBusy());
    c.request(1);
    EXPECT_TRUE(c.IsBusy());
    release.open();
    c.WaitIdle(QEventLoop::AllEvents);
    EXPECT_FALSE(c.IsBusy());
}

void isBusyInsideALockedJobTellsWhetherAJobRuns(FakeContext& c)
{
    Gate started, release;
    c.script = [&](FakeContext&, int) {
        started.open();
        release.wait();
    };
    c.StartThread(&c, &FakeContext::SignalFromWorkThread, true, QThread::NormalPriority);
    c.WaitIdle(QEventLoop::AllEvents);
    // Asleep: not busy, although the caller's own wake is pending.
    bool busyInside = true;
    c.LockedProbe = [&] { busyInside = c.IsBusy(); };
    c.request(-1);
    EXPECT_FALSE(busyInside);
    c.request(1);
    ASSERT_TRUE(started.wait());
    c.request(-1);
    EXPECT_TRUE(busyInside);
    c.LockedProbe = nullptr;
    release.open();
    c.WaitIdle(QEventLoop::AllEvents);
}

void requestsFromInsideALockedJob(FakeContext& c)
{
    c.StartThread(&c, &FakeContext::SignalFromWorkThread, false, QThread::NormalPriority);
    c.request(1);
    // A nested request is dropped; enabling from inside runs under the held mutex and the wake
    // after the locked job starts the queued work.
    c.LockedProbe = [&] {
        int nested = 2;
        c.ExecLocked(&nested);
        c.SetEnabled(true);
    };
    c.request(-1);
    c.LockedProbe = nullptr;
    EXPECT_EQ(c.lockedCalls.load(), 2);
    EXPECT_TRUE(c.IsEnabled());
    EXPECT_TRUE(eventually([&] { return c.jobsDone.load() == 1; }));
    c.WaitIdle(QEventLoop::AllEvents);
    EXPECT_EQ(c.received, (std::vector<int>{1}));
}

void progressIsResetBeforeEachJobUnlessSimple(FakeContext& c)
{
    std::vector<int> countsSeen;
    std::vector<bool> cancelSeen;
    c.script = [&](FakeContext& self, int) {
        countsSeen.push_back(self.Progress.count.load());
        cancelSeen.push_back(self.Progress.cancel.load());
        self.Progress.setTotal(10);
        self.Progress.pushStage();
        self.Progress.step(3);
        self.Progress.cancel = true;
    };
    c.Progress.displayMaximum = 1000;
    c.Progress.indeterminate = true;
    c.Progress.cancel = true;
    c.StartThread(&c, &FakeContext::SignalFromWorkThread, true, QThread::NormalPriority);
    c.request(1);
    EXPECT_TRUE(eventually([&] { return c.jobsDone.load() == 1; }));
    c.WaitIdle(QEventLoop::AllEvents);
    EXPECT_EQ(c.Progress.stages.size(), 1u);
    c.request(2);
    EXPECT_TRUE(eventually([&] { return c.jobsDone.load() == 2; }));
    c.WaitIdle(QEventLoop::AllEvents);
    EXPECT_EQ(countsSeen, (std::vector<int>{0, 0}));
    EXPECT_EQ(cancelSeen, (std::vector<bool>{false, false}));
    EXPECT_EQ(c.Progress.displayMaximum, 1000);
    EXPECT_TRUE(c.Progress.indeterminate.load());

    // In simple mode the record is the job's own: nothing is put back.
    c.Progress.simple = true;
    c.request(3);
    EXPECT_TRUE(eventually([&] { return c.jobsDone.load() == 3; }));
    c.WaitIdle(QEventLoop::AllEvents);
    EXPECT_EQ(cancelSeen.back(), true);
}

struct Scenario {
    const char* name;
    void (*run)(FakeContext&);
};

const Scenario kScenarios[] = {
    {"RequestBeforeStartIsDropped", requestBeforeStartIsDropped},
    {"RequestDuringJobIsTakenRightAfterIt", requestDuringJobIsTakenRightAfterIt},
    {"StopLetsTheRunningJobFinish", stopLetsTheRunningJobFinish},
    {"StartDisabledThenEnableDrainsTheQueue", startDisabledThenEnableDrainsTheQueue},
    {"DisableWaitsAndStillDeliversResults", disableWaitsAndStillDeliversResults},
    {"RestartReusesTheThreadAndTheConnection", restartReusesTheThreadAndTheConnection},
    {"WaitIdleFromTheWorkerReturns", waitIdleFromTheWorkerReturns},
    {"IsBusyRightAfterExecLocked", isBusyRightAfterExecLocked},
    {"IsBusyInsideALockedJobTellsWhetherAJobRuns", isBusyInsideALockedJobTellsWhetherAJobRuns},
    {"RequestsFromInsideALockedJob", requestsFromInsideALockedJob},
    {"ProgressIsResetBeforeEachJobUnlessSimple", progressIsResetBeforeEachJobUnlessSimple},
};

class WorkJobScenario : public testing::TestWithParam<Scenario> {};

TEST_P(WorkJobScenario, Runs)
{
    app();
    vftest::Watchdog watchdog(60s);
    FakeContext context;
    GetParam().run(context);
}

INSTANTIATE_TEST_SUITE_P(WorkJob, WorkJobScenario, testing::ValuesIn(kScenarios),
                         [](const testing::TestParamInfo<Scenario>& info) {
                             return std::string(info.param.name);
                         });

TEST(WorkJob, DestroyingARunningContextStopsItsWorker)
{
    app();
    vftest::Watchdog watchdog(60s);
    std::atomic<int> done{0};
    {
        FakeContext c;
        c.script = [&](FakeContext&, int) {
            std::this_thread::sleep_for(20ms);
            ++done;
        };
        c.StartThread(&c, &FakeContext::SignalFromWorkThread, true, QThread::NormalPriority);
        c.request(1);
        c.request(2);
    }
    EXPECT_LE(done.load(), 2);
}

// Start, stop, enable, disable and requests from the main thread while jobs emit results; no
// deadlock (the watchdog), every delivery on the main thread, and each finished job's results
// delivered exactly once.
TEST(WorkJobConcurrency, StressOfControlsWhileJobsEmit)
{
    app();
    vftest::Watchdog watchdog(120s);
    FakeContext c;
    std::atomic<int> emitted{0};
    c.script = [&](FakeContext& self, int job) {
        for (int i = 0; i < 3; ++i) {
            if (!self.IsEnabled())
                break;
            int value = job;
            self.EmitToGUI(value, &value);
            ++emitted;
            self.Progress.step();
        }
    };
    std::mt19937 random(12345);
    c.StartThread(&c, &FakeContext::SignalFromWorkThread, true, QThread::NormalPriority);
    int next = 0;
    for (int round = 0; round < 600; ++round) {
        switch (random() % 8) {
        case 0:
            c.StopThread();
            break;
        case 1:
            c.StartThread(&c, &FakeContext::SignalFromWorkThread, random() % 2 == 0, QThread::NormalPriority);
            break;
        case 2:
            c.SetEnabled(true);
            break;
        case 3:
            c.SetEnabled(false);
            break;
        case 4:
            c.WaitIdle(QEventLoop::AllEvents);
            break;
        default:
            c.request(++next);
            break;
        }
        if (round % 16 == 0)
            QCoreApplication::processEvents();
    }
    c.StartThread(&c, &FakeContext::SignalFromWorkThread, true, QThread::NormalPriority);
    c.SetEnabled(true);
    c.WaitIdle(QEventLoop::AllEvents);
    c.StopThread();
    QCoreApplication::processEvents();
    EXPECT_EQ(int(c.received.size()), emitted.load());
    for (bool onMain : c.deliveredOnMain)
        EXPECT_TRUE(onMain);
    EXPECT_GT(c.jobsDone.load(), 0);
}

} // namespace

#include "WorkJobContext_test.moc"
