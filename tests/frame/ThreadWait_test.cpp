// Waiting for a worker's run with the owner's event loop running: the wait ends with the run,
// however the run's end and the wait's start fall, and events keep being handled meanwhile.

#include "frame/ThreadWait.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <memory>

namespace {

// A worker whose body is the test's.
class Worker : public QThread {
public:
    std::function<void()> body;
    std::atomic<bool> ended{false};

protected:
    void run() override
    {
        if (body)
            body();
        ended.store(true);
    }
};

// Spins in the worker until the flag holds or ten seconds have passed, so that a fault in the
// wait fails the test instead of hanging it.
void holdUntil(const std::atomic<bool>& flag)
{
    QElapsedTimer clock;
    clock.start();
    while (!flag.load() && clock.elapsed() < 10000)
        QThread::msleep(1);
}

class ThreadWaitTest : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        if (!QCoreApplication::instance()) {
            static int argc = 1;
            static char name[] = "test_frame_ThreadWait";
            static char* argv[] = {name, nullptr};
            new QCoreApplication(argc, argv);
        }
    }
};

TEST_F(ThreadWaitTest, WithoutARunTheWaitReturnsAtOnce)
{
    Worker worker;
    Zenfa::ThreadWait wait(worker);
    EXPECT_FALSE(wait.running());
    wait.wait();
    EXPECT_FALSE(worker.ended.load());
}

TEST_F(ThreadWaitTest, ARunThatEndedBeforeTheWaitIsNotMissed)
{
    Worker worker;
    Zenfa::ThreadWait wait(worker);
    wait.start();
    ASSERT_TRUE(worker.wait(10000));
    // The finished signal has not been delivered yet: the run still counts until the wait sees it.
    EXPECT_TRUE(wait.running());
    wait.wait();
    EXPECT_FALSE(wait.running());
    EXPECT_TRUE(worker.ended.load());
}

// An event posted while the worker runs is handled by the wait, well before the run ends: the
// worker goes on only once the event has been handled.
TEST_F(ThreadWaitTest, AnEventPostedDuringTheRunIsHandledWhileItRuns)
{
    for (const QEventLoop::ProcessEventsFlags flags :
         {QEventLoop::ProcessEventsFlags(QEventLoop::AllEvents),
          QEventLoop::ProcessEventsFlags(QEventLoop::ExcludeUserInputEvents)}) {
        Worker worker;
        Zenfa::ThreadWait wait(worker);
        QObject receiver;
        std::atomic<bool> handled{false};
        qint64 latency = -1;
        bool runningWhenHandled = false;
        worker.body = [&] {
            QElapsedTimer posted;
            posted.start();
            QMetaObject::invokeMethod(
                &receiver,
                [&] {
                    latency = posted.elapsed();
                    runningWhenHandled = worker.isRunning();
                    handled.store(true);
                },
                Qt::QueuedConnection);
            holdUntil(handled);
        };
        wait.start();
        wait.wait(flags);
        EXPECT_TRUE(handled.load());
        EXPECT_TRUE(runningWhenHandled);
        EXPECT_GE(latency, 0);
        EXPECT_LT(latency, 100);
        EXPECT_TRUE(worker.ended.load());
    }
}

// A wait begun while another waits for the same run (from an event handled in the first) ends
// with the run, and so does the first.
TEST_F(ThreadWaitTest, NestedWaitsBothEndWithTheRun)
{
    Worker worker;
    Zenfa::ThreadWait wait(worker);
    std::atomic<bool> release{false};
    bool innerReturned = false;
    worker.body = [&] { holdUntil(release); };
    QTimer::singleShot(0, [&] {
        release.store(true);
        wait.wait();
        innerReturned = !wait.running();
    });
    wait.start();
    wait.wait();
    EXPECT_TRUE(innerReturned);
    EXPECT_FALSE(wait.running());
    EXPECT_TRUE(worker.ended.load());
}

// An application exit asked for before the wait makes every new event loop return at once; the
// wait still lasts until the run has ended and goes on handling events.
TEST_F(ThreadWaitTest, AnAskedApplicationExitDoesNotEndTheWaitEarly)
{
    Worker worker;
    Zenfa::ThreadWait wait(worker);
    QObject receiver;
    std::atomic<bool> handled{false};
    worker.body = [&] {
        QMetaObject::invokeMethod(
            &receiver, [&] { handled.store(true); }, Qt::QueuedConnection);
        holdUntil(handled);
    };
    QCoreApplication::exit(0);
    wait.start();
    wait.wait();
    EXPECT_TRUE(handled.load());
    EXPECT_TRUE(worker.ended.load());
    // The application's own loop clears the asked exit when it returns.
    QTimer::singleShot(0, [] { QCoreApplication::exit(0); });
    QCoreApplication::exec();
}

} // namespace
