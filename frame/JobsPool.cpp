#include "frame/JobsPool.h"

#include "frame/JobsPoolProfile.h"

#include <pthread.h>
#include <sched.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>

namespace Zenfa {

namespace {

constexpr std::uint32_t kSlotCount = 16384;
constexpr std::int32_t kMaxQueued = 16383;
constexpr std::uint32_t kGroupCount = 16384;
constexpr std::uint32_t kMaxWorkers = 16;

// Depth of the parallelFor pieces that the thread runs at the moment.
thread_local std::uint32_t t_jobDepth = 0;

struct JobScope {
    JobScope() { ++t_jobDepth; }
    ~JobScope() { --t_jobDepth; }
    JobScope(const JobScope&) = delete;
    JobScope& operator=(const JobScope&) = delete;
};

struct JobSlot {
    std::function<void()> job;
    std::uint32_t group = 0;
};

// One per running parallelFor call. unfinished and error are guarded by the pool's mutex; busy is
// claimed lock-free by the submitter and released by the same call's wait.
struct Group {
    std::uint64_t unfinished = 0;
    std::exception_ptr error;
    std::atomic<bool> busy{false};
};

class Pool {
public:
    explicit Pool(std::uint32_t workers);
    ~Pool();
    Pool(const Pool&) = delete;
    Pool& operator=(const Pool&) = delete;

    // Queues the pieces [b, min(b + chunk, last)) for b = begin, begin + chunk, ... below last as
    // one group and returns its index.
    std::uint32_t submit(std::uint32_t begin, std::uint32_t last, std::uint32_t chunk,
                         const JobsPool::RangeJob& job);
    void recordError(std::uint32_t group, std::exception_ptr error);
    // Returns when every pool job of the group is done (or the pool stopped), helping with queued
    // jobs meanwhile; rethrows the group's first recorded exception.
    void wait(std::uint32_t group);

private:
    std::uint32_t claimGroup();
    void queue(std::function<void()>&& job, std::uint32_t group);
    // Runs one queued job. A worker (block) sleeps until there is one; a helping waiter returns
    // at once when the ring is empty.
    void runOne(bool block);
    void finishJob(std::uint32_t group, std::exception_ptr error);
    void workerMain(std::uint32_t index);
    void shutdown();

    std::mutex m_mutex;
    std::condition_variable m_groupDone;
    std::condition_variable m_jobAvailable;
    std::condition_variable m_slotFree;
    JobSlot m_slots[kSlotCount];
    Group m_groups[kGroupCount];
    std::atomic<std::uint32_t> m_groupCursor{0};
    std::uint32_t m_head = 0;
    std::int32_t m_queued = 0;
    bool m_stop = false;
    std::thread m_workers[kMaxWorkers];
    std::int32_t m_threadCount = 0;
};

Pool::Pool(std::uint32_t workers)
{
    workers = std::min(workers, kMaxWorkers);
    try {
        for (std::uint32_t i = 0; i < workers; ++i) {
            m_workers[i] = std::thread(&Pool::workerMain, this, i);
            ++m_threadCount;
            // Named by the creator, so that the names are in place when the first job returns.
            char name[32]; // the text itself stays within the 15 characters a thread name may have
            std::snprintf(name, sizeof name, "JobsPool #%02u", static_cast<unsigned>(i));
            pthread_setname_np(m_workers[i].native_handle(), name);
        }
    } catch (const std::system_error& e) {
        shutdown();
        throw std::system_error(e.code(), "thread constructor failed");
    }
}

Pool::~Pool()
{
    shutdown();
}

void Pool::shutdown()
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_stop = true;
    }
    m_jobAvailable.notify_all();
    m_groupDone.notify_all();
    m_slotFree.notify_all();
    for (std::int32_t i = 0; i < m_threadCount; ++i) {
        if (!m_workers[i].joinable())
            continue;
        // A job that ends the process runs the shutdown on a worker, which cannot join itself.
        if (m_workers[i].get_id() == std::this_thread::get_id())
            m_workers[i].detach();
        else
            m_workers[i].join();
    }
    m_threadCount = 0;
    std::lock_guard<std::mutex> lock(m_mutex);
    for (; m_queued > 0; --m_queued) {
        m_slots[m_head].job = nullptr;
        m_head = (m_head + 1) % kSlotCount;
    }
}

void Pool::workerMain(std::uint32_t index)
{
    JobsPoolProfile::workerStarted(index);
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            if (m_stop)
                return;
        }
        runOne(true);
    }
}

std::uint32_t Pool::claimGroup()
{
    for (;;) {
        std::uint32_t cursor = m_groupCursor.load(std::memory_order_relaxed);
        while (!m_groupCursor.compare_exchange_weak(cursor, (cursor + 1) % kGroupCount,
                                                    std::memory_order_relaxed)) {
        }
        // Claimed by exchange rather than a plain test: after a full turn of the cursor two
        // submitters may meet at the same record.
        bool expected = false;
        if (m_groups[cursor].busy.compare_exchange_strong(expected, true, std::memory_order_acquire))
            return cursor;
    }
}

std::uint32_t Pool::submit(std::uint32_t begin, std::uint32_t last, std::uint32_t chunk,
                           const JobsPool::RangeJob& job)
{
    const std::uint32_t group = claimGroup();
    const std::uint64_t total = (std::uint64_t(last) - begin + chunk - 1) / chunk;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        m_groups[group].error = nullptr;
        m_groups[group].unfinished = total;
    }
    std::uint64_t queued = 0;
    try {
        for (std::uint64_t b = begin; b < last; b += chunk) {
            const std::uint32_t from = static_cast<std::uint32_t>(b);
            const std::uint32_t to = static_cast<std::uint32_t>(std::min<std::uint64_t>(b + chunk, last));
            queue([job, from, to] { job(from, to); }, group);
            ++queued;
        }
    } catch (...) {
        // Out of memory while copying the job: let the queued pieces finish before reporting.
        {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_groups[group].unfinished -= total - queued;
        }
        try {
            wait(group);
        } catch (...) {
        }
        throw;
    }
    return group;
}

void Pool::queue(std::function<void()>&& job, std::uint32_t group)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    m_slotFree.wait(lock, [this] { return m_queued < kMaxQueued || m_stop; });
    if (m_stop)
        return;
    JobSlot& slot = m_slots[(m_head + static_cast<std::uint32_t>(m_queued)) % kSlotCount];
    slot.job = std::move(job);
    slot.group = group;
    ++m_queued;
    m_jobAvailable.notify_one();
}

void Pool::runOne(bool block)
{
    std::unique_lock<std::mutex> lock(m_mutex);
    if (m_queued == 0) {
        if (!block)
            return;
        m_jobAvailable.wait(lock, [this] { return m_queued > 0 || m_stop; });
    }
    if (m_stop || m_queued == 0)
        return;
    JobSlot& slot = m_slots[m_head];
    std::function<void()> job = std::move(slot.job);
    slot.job = nullptr;
    const std::uint32_t group = slot.group;
    m_head = (m_head + 1) % kSlotCount;
    --m_queued;
    m_slotFree.notify_one();
    lock.unlock();

    // A worker's outermost pieces are its busy time; pieces it runs inside them are part of it.
    const bool timed = t_jobDepth == 0 && JobsPoolProfile::timesPieces();
    const std::int64_t began = timed ? JobsPoolProfile::now() : 0;
    std::exception_ptr error;
    try {
        const JobScope scope;
        job();
    } catch (...) {
        error = std::current_exception();
    }
    if (timed)
        JobsPoolProfile::addBusy(JobsPoolProfile::now() - began);
    // The job's copy of the range function goes before the group is reported done, so that
    // nothing of the caller's outlives its parallelFor call.
    job = nullptr;
    finishJob(group, std::move(error));
}

void Pool::finishJob(std::uint32_t group, std::exception_ptr error)
{
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        Group& g = m_groups[group];
        if (error && !g.error)
            g.error = std::move(error);
        // This worker's reference goes while the lock still orders it before the caller's
        // rethrow, so that the exception object is never freed by a worker after the caller
        // has used it.
        error = nullptr;
        --g.unfinished;
    }
    m_groupDone.notify_all();
}

void Pool::recordError(std::uint32_t group, std::exception_ptr error)
{
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_groups[group].error)
        m_groups[group].error = std::move(error);
}

void Pool::wait(std::uint32_t group)
{
    Group& g = m_groups[group];
    std::unique_lock<std::mutex> lock(m_mutex);
    while (g.unfinished != 0 && !m_stop) {
        if (m_queued > 0) {
            // Running queued jobs (of any group) instead of sleeping is what keeps nested calls
            // from a worker free of deadlock.
            lock.unlock();
            runOne(false);
            lock.lock();
        } else {
            const JobsPoolProfile::Wait waiting;
            m_groupDone.wait(lock, [&] { return g.unfinished == 0 || m_stop || m_queued > 0; });
        }
    }
    std::exception_ptr error = std::move(g.error);
    g.error = nullptr;
    g.unfinished = 0;
    lock.unlock();
    g.busy.store(false, std::memory_order_release);
    if (error)
        std::rethrow_exception(error);
}

// The process-wide pool: created on first use, torn down when the program's statics are.
class PoolHolder {
public:
    constexpr PoolHolder() = default;
    ~PoolHolder()
    {
        SpinGuard guard(m_lock);
        delete m_pool.exchange(nullptr, std::memory_order_acq_rel);
    }

    Pool& pool()
    {
        Pool* pool = m_pool.load(std::memory_order_acquire);
        if (pool)
            return *pool;
        SpinGuard guard(m_lock);
        pool = m_pool.load(std::memory_order_acquire);
        if (!pool) {
            pool = new Pool(JobsPool::workerCount());
            m_pool.store(pool, std::memory_order_release);
        }
        return *pool;
    }

private:
    struct SpinGuard {
        explicit SpinGuard(std::atomic<bool>& lock) : m_lock(lock)
        {
            while (m_lock.exchange(true, std::memory_order_acquire))
                std::this_thread::yield();
        }
        ~SpinGuard() { m_lock.store(false, std::memory_order_release); }
        std::atomic<bool>& m_lock;
    };

    std::atomic<Pool*> m_pool{nullptr};
    std::atomic<bool> m_lock{false};
};

PoolHolder g_holder;

// The processors the process may run on: its affinity mask, which taskset or a container's cpuset
// narrow while the machine's count stays what it is; the machine's count when the mask cannot be
// read. A kernel built for more processors than the default set holds refuses that set, so the
// set grows until the mask fits.
unsigned processorsAvailable()
{
    for (int size = CPU_SETSIZE; size <= (1 << 20); size *= 2) {
        cpu_set_t* set = CPU_ALLOC(size);
        if (!set)
            break;
        const std::size_t bytes = CPU_ALLOC_SIZE(size);
        CPU_ZERO_S(bytes, set);
        const bool read = sched_getaffinity(0, bytes, set) == 0;
        const int error = errno;
        const int count = read ? CPU_COUNT_S(bytes, set) : 0;
        CPU_FREE(set);
        if (read) {
            if (count > 0)
                return unsigned(count);
            break;
        }
        if (error != EINVAL)
            break;
    }
    return std::thread::hardware_concurrency();
}

std::uint32_t computeWorkerCount()
{
    // Digits only, 1 to 16; anything else leaves the processor count in force.
    if (const char* text = std::getenv("ZENFA_JOBS_WORKERS")) {
        std::uint32_t value = 0;
        bool valid = *text != '\0';
        for (const char* c = text; valid && *c; ++c) {
            valid = *c >= '0' && *c <= '9' && value <= kMaxWorkers;
            value = value * 10 + std::uint32_t(*c - '0');
        }
        if (valid && value >= 1 && value <= kMaxWorkers)
            return value;
    }
    const unsigned processors = processorsAvailable();
    if (processors == 0)
        return 1;
    return std::min<std::uint32_t>(processors, kMaxWorkers);
}

// Fixed during static initialisation so that every later caller sees the same count.
const std::uint32_t g_workerCountAtStart = JobsPool::workerCount();

} // namespace

bool JobsPool::insideJob()
{
    return t_jobDepth != 0;
}

std::uint32_t JobsPool::workerCount()
{
    static const std::uint32_t count = computeWorkerCount();
    return count;
}

void JobsPool::parallelFor(std::uint32_t begin, std::uint32_t end, const RangeJob& job, std::uint32_t grain,
                           std::uint32_t maxThreads)
{
    const std::uint32_t w = workerCount();
    const std::uint64_t limit = maxThreads == 0 ? w : std::min(w, maxThreads);
    const std::uint64_t g = grain == 0 ? 1 : grain;
    const std::uint64_t n = end > begin ? std::uint64_t(end) - begin : 0;
    if (g >= n) {
        job(begin, end);
        return;
    }
    const std::uint64_t parts = g >= 2 ? std::min(limit, n / g) : std::min(limit, n);
    const std::uint64_t chunk = std::max<std::uint64_t>((n + parts - 1) / parts, 1);
    const std::uint64_t count = (n + chunk - 1) / chunk;
    if (count == 1) {
        job(begin, end);
        return;
    }

    Pool& pool = g_holder.pool();
    const std::uint32_t last = static_cast<std::uint32_t>(begin + (count - 1) * chunk);
    const std::uint32_t group = pool.submit(begin, last, static_cast<std::uint32_t>(chunk), job);
    try {
        const JobScope scope;
        job(last, end);
    } catch (...) {
        pool.recordError(group, std::current_exception());
    }
    pool.wait(group);
}

} // namespace Zenfa
