#pragma once
// A toolkit mutex held for a scope, as QMutexLocker holds it, with each hand-over marked for
// ThreadSanitizer, which does not see the toolkit's synchronisation. Every mutex that the folder
// model and its workers share is taken through this.

#include "frame/ThreadAnnotations.h"

#include <QMutex>

namespace Zenfa {

class TFolderLock {
public:
    explicit TFolderLock(QMutex* mutex) : held(mutex)
    {
        held->lock();
        tsanAcquire(held);
    }
    ~TFolderLock() { unlock(); }
    TFolderLock(const TFolderLock&) = delete;
    TFolderLock& operator=(const TFolderLock&) = delete;

    // Releases the mutex before the scope ends; once only.
    void unlock()
    {
        if (!held)
            return;
        tsanRelease(held);
        held->unlock();
        held = nullptr;
    }

private:
    QMutex* held;
};

} // namespace Zenfa
