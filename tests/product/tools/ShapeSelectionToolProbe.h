#pragma once
// A shape selection tool whose worker job only records what it was handed, with a clock the test
// moves. The rasterisation and the selection change are not part of these tests.

#include "product/tools/ShapeSelectionTool.h"

#include <QMutex>
#include <QMutexLocker>

#include <chrono>
#include <vector>

namespace vftest {

class ShapeToolProbe : public Zenfa::ShapeSelectionTool {
public:
    using Clock = std::chrono::steady_clock;

    explicit ShapeToolProbe(int kind) : ShapeSelectionTool(kind), now(Clock::now()) {}
    ~ShapeToolProbe() override { StopThread(); }

    std::vector<JobData> jobs()
    {
        QMutexLocker lock(&recordMutex);
        return recorded;
    }
    void advance(std::chrono::milliseconds d) { now += d; }
    void setBusy(bool b) { busy = b; }
    // The job context's worker: its thread and whether it takes work.
    bool workerRunning() const { return Thread && Thread->isRunning(); }
    bool workerEnabled() const { return WorkJobContext::IsEnabled(); }
    int started = 0, finished = 0, cancelled = 0;

protected:
    void DoWork() override
    {
        {
            QMutexLocker lock(&recordMutex);
            QMutex* m = Mutex();
            Zenfa::AnnotatedLock worker(*m);
            recorded.push_back(job);
            // What the rasterisers do once they have read the shape.
            job.rect = Zenfa::DRect();
            job.points.clear();
        }
    }
    void JobStarted() override { ++started; }
    void JobFinished() override { ++finished; }
    void JobCancelled() override { ++cancelled; }
    Clock::time_point Now() const override { return now; }

private:
    QMutex recordMutex;
    std::vector<JobData> recorded;
    Clock::time_point now;
};

} // namespace vftest
