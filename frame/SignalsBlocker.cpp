/*
 * Blocks signals on construction, records the objects it changed, and unblocks just those on
 * destruction.
 */
#include "frame/SignalsBlocker.h"

namespace Zenfa {

SignalsBlocker::SignalsBlocker(QObject* object)
{
    block(object);
}

SignalsBlocker::SignalsBlocker(const QList<QObject*>& objects)
{
    for (QObject* object : objects)
        block(object);
}

SignalsBlocker::~SignalsBlocker()
{
    for (const QPointer<QObject>& object : m_blocked)
        if (object)
            object->blockSignals(false);
}

void SignalsBlocker::block(QObject* object)
{
    // An object listed twice is already blocked the second time, so it is recorded once.
    if (!object || object->signalsBlocked())
        return;
    m_blocked.append(QPointer<QObject>(object));
    object->blockSignals(true);
}

} // namespace Zenfa
