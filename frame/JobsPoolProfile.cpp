#include "frame/JobsPoolProfile.h"

#include "frame/JobsPool.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <new>

namespace Zenfa {

namespace {

// The pool's largest worker count.
constexpr std::uint32_t kMaxSlots = 16;

bool requested()
{
    const char* text = std::getenv("ZENFA_JOBS_PROFILE");
    return text && *text;
}

const bool g_enabled = requested();

// Slot 0 is every thread that is not one of the pool's workers (the callers), slot k + 1 worker k.
thread_local std::uint32_t t_slot = 0;

struct alignas(64) Slot {
    // Nanoseconds: busy is the time a worker spent in its outermost pieces, wait the time a thread
    // spent waiting inside a piece or, for a caller, in the pool's wait.
    std::atomic<std::int64_t> busy{0};
    std::atomic<std::int64_t> wait{0};
};

Slot g_slots[kMaxSlots + 1];

} // namespace

bool JobsPoolProfile::enabled()
{
    return g_enabled;
}

void JobsPoolProfile::workerStarted(std::uint32_t index)
{
    t_slot = std::min(index + 1, kMaxSlots);
}

bool JobsPoolProfile::timesPieces()
{
    return g_enabled && t_slot != 0;
}

std::int64_t JobsPoolProfile::now()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(
               std::chrono::steady_clock::now().time_since_epoch())
        .count();
}

void JobsPoolProfile::addBusy(std::int64_t nanoseconds)
{
    g_slots[t_slot].busy.fetch_add(nanoseconds, std::memory_order_relaxed);
}

struct JobsPoolProfile::Stage::Snapshot {
    std::int64_t at = 0;
    std::int64_t busy[kMaxSlots + 1] = {};
    std::int64_t wait[kMaxSlots + 1] = {};

    void take()
    {
        for (std::uint32_t k = 0; k <= kMaxSlots; ++k) {
            busy[k] = g_slots[k].busy.load(std::memory_order_relaxed);
            wait[k] = g_slots[k].wait.load(std::memory_order_relaxed);
        }
        at = now();
    }
};

JobsPoolProfile::Stage::Stage(const char* name) : m_name(name)
{
    if (!g_enabled)
        return;
    m_start = new (std::nothrow) Snapshot;
    if (m_start)
        m_start->take();
}

JobsPoolProfile::Stage::~Stage()
{
    if (!m_start)
        return;
    Snapshot end;
    end.take();
    const std::uint32_t workers = std::min(JobsPool::workerCount(), kMaxSlots);
    const double wall = double(end.at - m_start->at) * 1e-9;
    double work[kMaxSlots + 1], waited[kMaxSlots + 1];
    double total = 0.0;
    for (std::uint32_t k = 0; k <= workers; ++k) {
        waited[k] = double(end.wait[k] - m_start->wait[k]) * 1e-9;
        const double busy = k == 0 ? wall : double(end.busy[k] - m_start->busy[k]) * 1e-9;
        work[k] = std::max(0.0, busy - waited[k]);
        total += work[k];
    }
    delete m_start;
    // One write, so that the lines of stages on other threads do not interleave with it.
    char line[2048];
    std::size_t n = 0;
    const auto append = [&](const char* format, double value) {
        if (n < sizeof line)
            n += std::size_t(std::max(0, std::snprintf(line + n, sizeof line - n, format, value)));
    };
    n = std::size_t(
        std::max(0, std::snprintf(line, sizeof line, "jobs profile: %s: %.4f s, use %.2f of %u", m_name, wall,
                                  wall > 0 ? total / (wall * workers) : 0.0, unsigned(workers))));
    append("; work s: caller %.4f", work[0]);
    for (std::uint32_t k = 1; k <= workers; ++k)
        append(" %.4f", work[k]);
    append("; waiting s: caller %.4f", waited[0]);
    for (std::uint32_t k = 1; k <= workers; ++k)
        append(" %.4f", waited[k]);
    std::fprintf(stderr, "%.*s\n", int(std::min(n, sizeof line - 1)), line);
}

JobsPoolProfile::Wait::Wait()
{
    if (g_enabled)
        m_begin = now();
}

JobsPoolProfile::Wait::~Wait()
{
    if (m_begin >= 0)
        g_slots[t_slot].wait.fetch_add(now() - m_begin, std::memory_order_relaxed);
}

} // namespace Zenfa
