// Round trip of one work request, in microseconds: ExecLocked on the main thread, the worker's
// HasWork and DoWork, and the blocking delivery of the result to a slot on the main thread.
// Against it, the same trip with the toolkit alone: a queued call to an object on a worker thread
// whose answer comes back through a blocking queued connection.

#include "document/WorkJobContext.h"

#include <QCoreApplication>
#include <QEventLoop>
#include <QMetaObject>
#include <QThread>

#include <benchmark/benchmark.h>

#include <memory>

using Zenfa::Document::WorkJobContext;

namespace {

QCoreApplication& app()
{
    static int argc = 1;
    static char name[] = "bench";
    static char* argv[] = {name, nullptr};
    static auto* instance = new QCoreApplication(argc, argv);
    return *instance;
}

// One request, one job, one result.
class EchoContext : public WorkJobContext {
public:
    ~EchoContext() override { StopThread(); }

protected:
    void LockedJob(void*) override { ++m_pending; }
    bool HasWork() override
    {
        if (m_pending == 0)
            return false;
        --m_pending;
        return true;
    }
    void DoWork() override { EmitToGUI(0, &m_pending); }

private:
    int m_pending = 0; // under the worker mutex
};

void BM_WorkJobRoundTrip(benchmark::State& state)
{
    app();
    QEventLoop loop;
    EchoContext context;
    // The result quits the loop that the main thread waits in.
    context.StartThread(&loop, &QEventLoop::quit, true, QThread::NormalPriority);
    for (auto _ : state) {
        context.ExecLocked(nullptr);
        loop.exec();
    }
}
BENCHMARK(BM_WorkJobRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

void BM_QtQueuedRoundTrip(benchmark::State& state)
{
    app();
    QEventLoop loop;
    QThread thread;
    auto worker = std::make_unique<QObject>();
    worker->moveToThread(&thread);
    thread.start();
    QObject* target = worker.get();
    for (auto _ : state) {
        QMetaObject::invokeMethod(
            target, [&loop] { QMetaObject::invokeMethod(&loop, "quit", Qt::BlockingQueuedConnection); },
            Qt::QueuedConnection);
        loop.exec();
    }
    QMetaObject::invokeMethod(
        target, [&] { worker.reset(); }, Qt::BlockingQueuedConnection);
    thread.quit();
    thread.wait();
}
BENCHMARK(BM_QtQueuedRoundTrip)->UseRealTime()->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
