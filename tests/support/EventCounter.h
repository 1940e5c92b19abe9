#pragma once
// Counts the events of one type that an object receives, without taking them.

#include <QEvent>
#include <QObject>

namespace vftest {

class EventCounter : public QObject {
public:
    EventCounter(QObject* watched, QEvent::Type type) : type(type) { watched->installEventFilter(this); }

    int count = 0;

    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == type)
            ++count;
        return false;
    }

private:
    const QEvent::Type type;
};

} // namespace vftest
