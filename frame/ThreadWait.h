#pragma once
// Waiting on the thread that owns a worker for the worker's run to end, with the owner's event
// loop running: the wait ends on the worker's finished signal, not on a poll.

#include <QEventLoop>
#include <QObject>
#include <QThread>

#include <vector>

namespace Zenfa {

// Watches one thread from the thread that creates the watch (the worker's owner). The finished
// signal is connected once, before any start, so a run that ends before a wait begins is never
// missed: the toolkit delivers it here as a queued call, and the run counts as over only then.
// Waits may nest (an event handled during one wait may start another); each ends with the run.
class ThreadWait {
public:
    explicit ThreadWait(QThread& thread);
    ThreadWait(const ThreadWait&) = delete;
    ThreadWait& operator=(const ThreadWait&) = delete;

    // Starts a run of the thread; a run still in progress is left as it is.
    void start(QThread::Priority priority = QThread::InheritPriority);
    // True from start until the run's finished signal has been delivered on the owner's thread.
    bool running() const { return m_running; }
    // Runs the owner's event loop with these flags until the run has ended; returns at once
    // without a run. The thread has left its body when this returns.
    void wait(QEventLoop::ProcessEventsFlags flags = QEventLoop::AllEvents);

private:
    QThread& m_thread;
    QObject m_receiver;
    bool m_running = false;
    std::vector<QEventLoop*> m_loops;
};

} // namespace Zenfa
