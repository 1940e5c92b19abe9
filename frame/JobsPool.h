#pragma once
// Data-parallel range jobs on the process's one pool of worker threads.

#include <atomic>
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

    // Hands out the items [0, count) in batches, in increasing order, to the pieces of one
    // parallel call: a piece that runs ahead takes more, so that a piece held up on a busy
    // processor does not hold up the end of the call.
    class Claims {
    public:
        Claims(std::uint32_t count, std::uint32_t batch) : m_count(count), m_batch(batch == 0 ? 1 : batch) {}
        Claims(const Claims&) = delete;
        Claims& operator=(const Claims&) = delete;

        // The next batch [from, to); false when none is left.
        bool next(std::uint32_t& from, std::uint32_t& to)
        {
            const std::uint64_t at = m_next.fetch_add(m_batch, std::memory_order_relaxed);
            if (at >= m_count)
                return false;
            from = static_cast<std::uint32_t>(at);
            to = static_cast<std::uint32_t>(at + m_batch < m_count ? at + m_batch : m_count);
            return true;
        }

    private:
        const std::uint64_t m_count;
        const std::uint32_t m_batch;
        // Apart from the fields that every piece only reads.
        alignas(64) std::atomic<std::uint64_t> m_next{0};
    };

    // Runs body(claims) once on each piece of a parallel call (one piece within a job of the
    // pool, whose threads are taken already); body claims batches of items until none are left
    // or it stops early, and may keep its own state across them. A piece is cut for every
    // perPiece items at most: waking a worker costs more than a few items of work. Exceptions as
    // for parallelFor; the other pieces go on claiming meanwhile.
    template <class Body>
    static void runClaimed(std::uint32_t count, std::uint32_t batch, std::uint32_t perPiece, const Body& body)
    {
        Claims claims(count, batch);
        const std::uint32_t wanted = count / (perPiece == 0 ? 1 : perPiece);
        std::uint32_t pieces = insideJob() ? 1 : workerCount();
        if (wanted < pieces)
            pieces = wanted == 0 ? 1 : wanted;
        parallelFor(0, pieces, [&](std::uint32_t, std::uint32_t) { body(claims); }, 1, pieces);
    }

    // min(processors the process may run on, 16), at least 1, fixed at program start; the usual
    // maxThreads. The processors are those of the process's affinity (taskset, a container's
    // cpuset), or the machine's hardware threads when it cannot be read. The environment variable
    // "ZENFA_JOBS_WORKERS" (a whole number from 1 to 16), read once at start, replaces that
    // count, so that a measurement can run on one worker without binding the process to one
    // processor; 1 runs every range on the calling thread.
    static std::uint32_t workerCount();

    // True while the calling thread runs a piece of a parallelFor call (on a worker, or the
    // caller's own piece). Operations that would cut their work again run it inline there: the
    // pool's threads are taken already, and nested pieces only add queueing.
    static bool insideJob();

private:
    JobsPool() = delete;
};

} // namespace Zenfa
