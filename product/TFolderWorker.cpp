#include "product/TFolderWorker.h"

namespace Zenfa {

TFolderWorker::TFolderWorker() = default;

TFolderWorker::~TFolderWorker()
{
    stop();
}

void TFolderWorker::stop()
{
    progress.cancel.exchange(true);
    wait();
}

void TFolderWorker::startLocked()
{
    if (active)
        return;
    active = true;
    // A previous run may still be returning; it no longer touches the queue.
    wait();
    progress.cancel.exchange(false);
    start(QThread::InheritPriority);
}

void TFolderWorker::runFinishing()
{
    if (finishingHook)
        finishingHook();
}

} // namespace Zenfa
