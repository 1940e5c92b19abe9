#pragma once
// Background work on a thread of its own. A context owns one worker thread; the main thread hands
// it requests through ExecLocked, the worker picks jobs with HasWork and runs them with DoWork,
// one at a time, and hands results back through a blocking queued signal: the worker stands still
// until the receiver's slot has run, so the data it passes may live in the job.
//
// Lock order: the worker mutex, then the progress record's mutex. DoWork runs without the worker
// mutex, so LockedJob may overlap a running job but never HasWork.

#include "frame/ProgressData.h"
#include "frame/ThreadAnnotations.h"

#include <QEventLoop>
#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#include <atomic>

namespace Zenfa::Document {

class WorkJobContext;

class WorkThread : public QThread {
    Q_OBJECT
public:
    WorkThread(WorkJobContext* context, bool enabled);
    ~WorkThread() override;

signals:
    void SignalToGUI(int code, const void* data);

protected:
    void run() override;

private:
    friend class WorkJobContext;

    WorkJobContext* Context;
    // Written under the worker mutex and followed by a wake, so the worker cannot test one and
    // then sleep through its change; read without the lock where only a hint is needed.
    std::atomic<bool> StopRequested{false};
    std::atomic<bool> Idle{false};
    std::atomic<bool> WakePending{false};
    std::atomic<bool> Enabled{false};
    std::atomic<bool> JobRunning{false};
    QMutex WorkerMutex;
    QWaitCondition WakeCondition;
};

class WorkJobContext {
public:
    WorkJobContext();
    WorkJobContext(const WorkJobContext&) = delete;
    WorkJobContext& operator=(const WorkJobContext&) = delete;
    // Stops a running worker. Owners stop it themselves before their own members go, since the
    // worker calls into the derived class.
    virtual ~WorkJobContext();

    // Enabling wakes the worker to look for work; disabling waits (processing events other than
    // user input) until the running job has ended and the worker sleeps. Callable from LockedJob.
    virtual void SetEnabled(bool enabled);

    // Creates the thread on first use and connects its SignalToGUI to the receiver's member function
    // (or a functor run in the receiver's thread) with a blocking queued connection; later calls
    // only change the enabled state. Starts the thread when it is not running.
    template <class Receiver, class Slot>
    void StartThread(Receiver* receiver, Slot slot, bool enabled, QThread::Priority priority)
    {
        if (WorkThread* created = createOrUpdateThread(enabled))
            QObject::connect(created, &WorkThread::SignalToGUI, receiver, slot, Qt::BlockingQueuedConnection);
        runThread(priority);
    }
    // Makes the worker finish (a running job completes) and waits for it, processing events other
    // than user input, so that a delivery in progress can end. The thread object stays.
    void StopThread();

    bool IsEnabled() const;
    // Whether the worker has a job or a pending wake. Inside LockedJob: whether a job runs.
    bool IsBusy() const;
    // Polls every 10 ms, processing events with the given flags, until IsBusy is false. Returns at
    // once on the worker thread.
    void WaitIdle(QEventLoop::ProcessEventsFlags flags);
    // The worker mutex; null before the first start.
    QMutex* Mutex() const;
    // Runs LockedJob(request) under the worker mutex, then wakes the worker. Dropped before the
    // first start and when nested inside LockedJob of this context.
    void ExecLocked(void* request);
    // Emits SignalToGUI; returns once the receiver's slot has run. Only from the worker thread.
    void EmitToGUI(int code, const void* data);

    // Reset before each job unless in simple mode; the job reports progress and reads the cancel
    // flag through it.
    DataStorage::ProgressData Progress;

protected:
    // The request handler, on the caller's thread with the worker mutex held. Must not wait for
    // the worker.
    virtual void LockedJob(void* request) = 0;
    // On the worker with the worker mutex held: whether a job is to run; picks it.
    virtual bool HasWork() = 0;
    // On the worker without the worker mutex: runs the job HasWork picked.
    virtual void DoWork() = 0;

    WorkThread* Thread = nullptr;
    std::atomic<bool> InLockedJob{false};
    // Set (with release) by the worker from the moment it hands a delivery to the receiver until
    // the receiver's slot has returned.
    std::atomic<bool> EmittingToGUI{false};

private:
    friend class WorkThread;
    // Sets Enabled (and WakePending when enabling) and wakes the worker; the caller holds the
    // worker mutex.
    void changeEnabledLocked(bool enabled);
    // The first half of StartThread: the thread made now (to be connected), or null when it
    // existed and only its enabled state changed.
    WorkThread* createOrUpdateThread(bool enabled);
    // The second half: starts the thread unless it runs.
    void runThread(QThread::Priority priority);
};

// Held by the slot that receives a context's blocking delivery for as long as it runs: the worker
// stands still in EmitToGUI until the slot returns, so what the job wrote is read here and what
// the slot writes is read by the job afterwards. The marks make that ordering visible to
// ThreadSanitizer, which does not see through the toolkit's delivery.
class DeliveryScope {
public:
    explicit DeliveryScope(const WorkJobContext* context) : m_context(context) { tsanAcquire(m_context); }
    ~DeliveryScope() { tsanRelease(m_context); }
    DeliveryScope(const DeliveryScope&) = delete;
    DeliveryScope& operator=(const DeliveryScope&) = delete;

private:
    const WorkJobContext* m_context;
};

} // namespace Zenfa::Document
