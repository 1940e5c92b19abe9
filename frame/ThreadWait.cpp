#include "frame/ThreadWait.h"

#include "frame/ThreadAnnotations.h"

#include <QCoreApplication>

namespace Zenfa {

ThreadWait::ThreadWait(QThread& thread) : m_thread(thread)
{
    QObject::connect(&m_thread, &QThread::finished, &m_receiver, [this] {
        m_running = false;
        for (QEventLoop* loop : m_loops)
            loop->quit();
    });
}

void ThreadWait::start(QThread::Priority priority)
{
    if (m_running)
        return;
    m_running = true;
    m_thread.start(priority);
}

void ThreadWait::wait(QEventLoop::ProcessEventsFlags flags)
{
    while (m_running) {
        QEventLoop loop;
        m_loops.push_back(&loop);
        loop.exec(flags);
        m_loops.pop_back();
        // An application exit asked for ends every loop, and a new loop then returns at once
        // until the application's own loop has returned: block for the next event instead.
        if (m_running)
            QCoreApplication::processEvents(flags | QEventLoop::WaitForMoreEvents);
    }
    // The signal is sent from the end of the thread's body; the thread is gone a moment later.
    joinThread(m_thread);
}

} // namespace Zenfa
