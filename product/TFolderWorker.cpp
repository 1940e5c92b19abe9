#include "product/TFolderWorker.h"

#include "frame/ThreadAnnotations.h"

namespace Zenfa {

TFolderWorker::TFolderWorker() = default;

TFolderWorker::~TFolderWorker()
{
    stop();
}

void TFolderWorker::stop()
{
    progress.cancel.exchange(true);
    join();
}

void TFolderWorker::join()
{
    wait();
    tsanAcquire(&queueMutex);
}

void TFolderWorker::startLocked()
{
    if (active)
        return;
    active = true;
    // A previous run may still be returning; it no longer touches the queue.
    join();
    progress.cancel.exchange(false);
    start(QThread::InheritPriority);
}

void TFolderWorker::runFinishing()
{
    if (finishingHook)
        finishingHook();
    // The run's last act: join() takes over from here.
    tsanRelease(&queueMutex);
}

} // namespace Zenfa
