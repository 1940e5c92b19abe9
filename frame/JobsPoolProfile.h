#pragma once
// A profile of the job pool's use, for measurements of a whole run. With "ZENFA_JOBS_PROFILE" set
// in the environment (read once, like the worker count), every Stage writes one line to the
// standard error stream when it ends: its wall time and, for the calling thread and each of the
// pool's workers, the time spent working and the time spent waiting inside a piece (for other
// pieces of a nested call, or where Wait marks it); the rest of a worker's wall time it was idle.
// A caller counts as working whenever it does not wait. Without the variable, every hook costs
// the test of a flag.

#include <cstdint>

namespace Zenfa {

class JobsPoolProfile {
public:
    static bool enabled();

    class Stage {
    public:
        // name must outlive the stage.
        explicit Stage(const char* name);
        ~Stage();
        Stage(const Stage&) = delete;
        Stage& operator=(const Stage&) = delete;

    private:
        struct Snapshot;
        const char* m_name;
        Snapshot* m_start = nullptr;
    };

    // Marks a stretch in which the thread waits for other threads' work.
    class Wait {
    public:
        Wait();
        ~Wait();
        Wait(const Wait&) = delete;
        Wait& operator=(const Wait&) = delete;

    private:
        std::int64_t m_begin = -1;
    };

    // The pool's hooks: a worker thread names its index once, and adds the time of every
    // outermost piece it runs.
    static void workerStarted(std::uint32_t index);
    static bool timesPieces();
    static std::int64_t now();
    static void addBusy(std::int64_t nanoseconds);

private:
    JobsPoolProfile() = delete;
};

} // namespace Zenfa
