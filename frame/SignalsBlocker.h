#pragma once
// Blocks the toolkit signals of a set of objects for the length of a scope, for panels that set
// many controls at once.

#include <QList>
#include <QObject>
#include <QPointer>

namespace Zenfa {

class SignalsBlocker {
public:
    explicit SignalsBlocker(QObject* object);
    explicit SignalsBlocker(const QList<QObject*>& objects);
    ~SignalsBlocker();

    SignalsBlocker(const SignalsBlocker&) = delete;
    SignalsBlocker& operator=(const SignalsBlocker&) = delete;

private:
    void block(QObject* object);

    // Only the objects this guard blocked; objects already blocked stay blocked at its end, and
    // objects destroyed meanwhile are left alone.
    QList<QPointer<QObject>> m_blocked;
};

} // namespace Zenfa
