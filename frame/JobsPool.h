#pragma once
// Data-parallel range jobs on the process's one pool of worker threads.

#include <cstdint>
#include <functional>

namespace Zenfa {

class JobsPool {
public:
    using RangeJob = std::function<void(std::uint32_t from, std::uint32_t to)>;

    // Calls job on disjoint sub-ranges whose union is [begin, end) and returns when every call
    // has returned. All pieces but the last run on the workers, the last on the calling thread.
    // grain: the smallest piece worth a thread of its own (0 counts as 1). maxThreads: the most
    // pieces to cut (0, or anything above workerCount(), means workerCount()). The job must be
    // safe to run concurrently on different sub-ranges and may call parallelFor itself. When
    // pieces throw, the first exception recorded is rethrown here after all pieces finished.
    // begin must not exceed end. The pool is created by the first call that needs it; a failure
    // to start its threads is thrown as std::system_error.
    static void parallelFor(std::uint32_t begin, std::uint32_t end, const RangeJob& job, std::uint32_t grain,
                            std::uint32_t maxThreads);

    // Calls job on pieces of `piece` items (the last may be shorter) covering [begin, end), which
    // up to workerCount() threads (the caller among them) take one after another from a shared
    // counter until none is left: for many pieces of uneven cost, where parallelFor's one piece
    // per thread would wait for the slowest. Exceptions as for parallelFor; the other threads
    // go on with the remaining pieces meanwhile.
    static void parallelForBalanced(std::uint32_t begin, std::uint32_t end, const RangeJob& job,
                                    std::uint32_t piece);

    // min(hardware threads, 16), at least 1, fixed at program start; the usual maxThreads. The
    // environment variable "ZENFA_JOBS_WORKERS" (a whole number from 1 to 16), read once at start,
    // replaces the hardware count, so that a measurement can run on one worker without binding
    // the process to one processor; 1 runs every range on the calling thread.
    static std::uint32_t workerCount();

    // True while the calling thread runs a piece of a parallelFor call (on a worker, or the
    // caller's own piece). Operations that would cut their work again run it inline there: the
    // pool's threads are taken already, and nested pieces only add queueing.
    static bool insideJob();

private:
    JobsPool() = delete;
};

} // namespace Zenfa
