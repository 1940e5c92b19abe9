#include "document/WorkJobContext.h"

#include "document/DocumentLog.h"
#include "frame/ThreadAnnotations.h"

#include <QCoreApplication>
#include <QPointer>

#include <exception>

namespace Zenfa::Document {

WorkThread::WorkThread(WorkJobContext* context, bool enabled) : QThread(nullptr), Context(context)
{
    Enabled.store(enabled);
}

WorkThread::~WorkThread() = default;

void WorkThread::run()
{
    const ThreadBodyEnd runEnd{this};
    if (StopRequested.load())
        return;
    try {
        for (;;) {
            JobRunning.store(false);
            AnnotatedLock lock(WorkerMutex);
            if (Enabled.load() && Context->HasWork()) {
                JobRunning.store(true);
                WakePending.store(false);
                lock.unlock();
                // Disabled between the test and here: the job waits for the next enable.
                if (Enabled.load()) {
                    if (!Context->Progress.simple.load())
                        Context->Progress.reset();
                    Context->DoWork();
                }
            } else {
                if (StopRequested.load())
                    return;
                Idle.store(true);
                WakePending.store(false);
                lock.wait(WakeCondition);
                Idle.store(false);
                lock.unlock();
            }
            if (StopRequested.load())
                return;
        }
    } catch (const std::exception& e) {
        // An exception may not leave the thread; the worker ends and the context goes idle.
        qCCritical(documentLog, "Work thread ended by an exception: %s\n", e.what());
    } catch (...) {
        qCCritical(documentLog, "Work thread ended by an exception\n");
    }
}

WorkJobContext::WorkJobContext() = default;

WorkJobContext::~WorkJobContext()
{
    if (Thread && Thread->isRunning())
        StopThread();
    if (Thread)
        joinThread(*Thread);
    delete Thread;
}

void WorkJobContext::changeEnabledLocked(bool enabled)
{
    Thread->Enabled.store(enabled);
    if (enabled)
        Thread->WakePending.store(true);
    Thread->WakeCondition.wakeAll();
}

void WorkJobContext::SetEnabled(bool enabled)
{
    if (!Thread || Thread->Enabled.load() == enabled)
        return;
    if (InLockedJob.load()) {
        // The caller already holds the worker mutex; ExecLocked wakes the worker afterwards.
        changeEnabledLocked(enabled);
    } else {
        AnnotatedLock lock(Thread->WorkerMutex);
        changeEnabledLocked(enabled);
    }
    if (!enabled)
        WaitIdle(QEventLoop::ExcludeUserInputEvents);
}

WorkThread* WorkJobContext::createOrUpdateThread(bool enabled)
{
    if (!Thread) {
        Thread = new WorkThread(this, enabled);
        Thread->moveToThread(Thread);
        return Thread;
    }
    if (Thread->Enabled.load() != enabled) {
        AnnotatedLock lock(Thread->WorkerMutex);
        changeEnabledLocked(enabled);
    }
    return nullptr;
}

void WorkJobContext::runThread(QThread::Priority priority)
{
    if (!Thread->isRunning()) {
        Thread->StopRequested.store(false);
        Thread->start(priority);
    }
}

void WorkJobContext::StopThread()
{
    if (!Thread)
        return;
    {
        AnnotatedLock lock(Thread->WorkerMutex);
        Thread->StopRequested.store(true);
        Thread->Enabled.store(false);
        Thread->WakeCondition.wakeAll();
    }
    QPointer<WorkThread> watched(Thread);
    while (watched && watched->isRunning()) {
        QThread::msleep(10);
        QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
    }
    // isRunning turns false as the thread enters its finishing steps, which still touch the
    // thread object; the worker has left run() by then, so this join is short and never waits
    // on a delivery.
    if (watched)
        joinThread(*watched);
}

bool WorkJobContext::IsEnabled() const
{
    return Thread && Thread->Enabled.load();
}

bool WorkJobContext::IsBusy() const
{
    if (!Thread || !Thread->isRunning())
        return false;
    if (!InLockedJob.load())
        return Thread->WakePending.load() || !Thread->Idle.load();
    // The caller holds the worker mutex: the worker runs a job, waits for the mutex or sleeps.
    return !Thread->Idle.load() && Thread->JobRunning.load();
}

void WorkJobContext::WaitIdle(QEventLoop::ProcessEventsFlags flags)
{
    if (!Thread || QThread::currentThread() == Thread || !Thread->isRunning() || !IsBusy())
        return;
    // The thread may be destroyed while events are processed; that ends the wait.
    QPointer<WorkThread> watched(Thread);
    while (watched && watched->isRunning() && IsBusy()) {
        QThread::msleep(10);
        QCoreApplication::processEvents(flags);
    }
}

QMutex* WorkJobContext::Mutex() const
{
    return Thread ? &Thread->WorkerMutex : nullptr;
}

void WorkJobContext::ExecLocked(void* request)
{
    if (!Thread || InLockedJob.load())
        return;
    AnnotatedLock lock(Thread->WorkerMutex);
    InLockedJob.store(true);
    try {
        LockedJob(request);
    } catch (...) {
        InLockedJob.store(false);
        throw;
    }
    InLockedJob.store(false);
    Thread->WakePending.store(true);
    Thread->WakeCondition.wakeAll();
}

void WorkJobContext::EmitToGUI(int code, const void* data)
{
    if (!Thread)
        return;
    // The receiver reads what the job wrote, and the job reads what the receiver changed.
    tsanRelease(this);
    EmittingToGUI.store(true, std::memory_order_release);
    emit Thread->SignalToGUI(code, data);
    EmittingToGUI.store(false, std::memory_order_relaxed);
    tsanAcquire(this);
}

} // namespace Zenfa::Document
