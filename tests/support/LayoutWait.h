#pragma once
// Waiting in a test until a window's layout has settled: a widget's layout is worked out over
// several rounds of posted events (layout requests, the resizes and moves they cause, the layout
// requests of the children those reach), and how many rounds one pass of the event loop gets
// through depends on how busy the machine is.

#include "support/EventWait.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QObject>
#include <QWidget>

namespace vftest {

namespace detail {

// Counts the events that change the layout or geometry of the window or a widget inside it.
class LayoutEventCounter : public QObject {
public:
    explicit LayoutEventCounter(const QWidget& window) : m_window(window) { qApp->installEventFilter(this); }
    ~LayoutEventCounter() override { qApp->removeEventFilter(this); }

    int count = 0;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::LayoutRequest:
        case QEvent::Resize:
        case QEvent::Move:
        case QEvent::Show:
        case QEvent::Hide:
        case QEvent::ShowToParent:
        case QEvent::HideToParent:
        case QEvent::Polish:
        case QEvent::PolishRequest:
        case QEvent::StyleChange:
        case QEvent::FontChange:
        case QEvent::ContentsRectChange:
            if (watched->isWidgetType()) {
                const auto* widget = static_cast<const QWidget*>(watched);
                if (widget == &m_window || m_window.isAncestorOf(widget))
                    ++count;
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    const QWidget& m_window;
};

} // namespace detail

// Processes events in rounds until a round brings the window's widgets no layout or geometry
// event (true), or the time runs out (false). A round runs every zero-time call queued before its
// end (processQueuedCalls) and then delivers every event posted by then, so that a layout request
// posted at the round's end is seen by this round, not lost between two.
inline bool processEventsUntilLaidOut(const QWidget& window, int milliseconds = 30000)
{
    QElapsedTimer clock;
    clock.start();
    detail::LayoutEventCounter counter(window);
    for (;;) {
        counter.count = 0;
        const int left = int(milliseconds - clock.elapsed());
        if (left <= 0 || !processQueuedCalls(left))
            return false;
        QCoreApplication::sendPostedEvents();
        if (counter.count == 0)
            return true;
    }
}

} // namespace vftest
