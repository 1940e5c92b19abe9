#pragma once
// Waiting in a test for something the toolkit's event loop brings about (a timer, a queued call,
// a frame), without blocking that loop.

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QThread>
#include <QTimer>

#include <functional>

namespace vftest {

// Processes events, a millisecond apart, until done holds (true) or the time runs out (false).
// Without a predicate it processes events for the whole time.
inline bool processEventsUntil(int milliseconds, const std::function<bool()>& done = {})
{
    QElapsedTimer clock;
    clock.start();
    while (!(done && done())) {
        if (clock.elapsed() > milliseconds)
            return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        QThread::msleep(1);
    }
    return true;
}

// Processes events until every zero-time timer call queued before this one has run (true), or
// the time runs out (false). The toolkit fires zero-time timers of one thread in the order they
// were started, so a marker started now fires after them, however slow the machine is.
inline bool processQueuedCalls(int milliseconds = 30000)
{
    bool ran = false;
    QObject marker;
    QTimer::singleShot(0, &marker, [&ran] { ran = true; });
    return processEventsUntil(milliseconds, [&ran] { return ran; });
}

} // namespace vftest
