#pragma once
// The common ground of the user texture folder's two workers: a thread that runs while its queue
// holds work and ends when the queue is empty or it was asked to stop.
//
// The queue's owner decides "nothing left, finish" under the queue mutex and marks the worker
// idle in the same hold, so work queued after that decision always finds an idle worker and starts
// it again (after the finishing run has returned). Nothing queued is left behind by a worker that
// was on its way out.

#include "frame/ProgressData.h"

#include <QMutex>
#include <QThread>

#include <functional>

namespace Zenfa {

class TFolderWorker : public QThread {
public:
    TFolderWorker();
    ~TFolderWorker() override;

    // Sets the stop request and waits, without a time-out, until the run has returned.
    void stop();
    // Waits, without a time-out, until the run has returned; what the run did is then seen by the
    // caller (the run's last hold of queueMutex hands it over).
    void join();
    bool stopRequested() const { return progress.cancel.load(); }

    // Test seam: called on the worker, after it decided to finish because its queue was empty and
    // before its run returns.
    void setFinishingHook(std::function<void()> hook) { finishingHook = std::move(hook); }

protected:
    // With queueMutex held: starts the run unless one is active. The stop request is cleared here
    // rather than in the run, so that a stop made right after a start is never lost.
    void startLocked();
    // With queueMutex held: marks the worker idle; the run returns right after.
    void finishLocked() { active = false; }
    // Called by the run as its last action after finishLocked (the test seam).
    void runFinishing();

    Zenfa::DataStorage::ProgressData progress;
    QMutex queueMutex;

private:
    bool active = false;
    std::function<void()> finishingHook;
};

} // namespace Zenfa
