#pragma once
// "One worker" for the benchmarks. The job pool's thread count is fixed at program start and the
// engine's stages always ask it for every worker, so a one-worker measurement binds every thread
// of the process (the pool's included) to a single processor: the pieces are still cut, but run
// one after another. Threads created while bound inherit the binding; the restore walks all
// threads again. Start every pool (ours, OpenCV's) before the first binding, or it sizes itself
// from the binding.

#include <dirent.h>
#include <sched.h>

#include <cstdlib>

namespace vfbench {

inline void bindAllThreads(const cpu_set_t& set)
{
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return;
    while (const dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        sched_setaffinity(pid_t(std::atoi(entry->d_name)), sizeof set, &set);
    }
    closedir(dir);
}

// Binds the process to the processor it runs on for its lifetime, when active.
class SingleProcessor {
public:
    explicit SingleProcessor(bool active) : m_active(active)
    {
        if (!m_active)
            return;
        CPU_ZERO(&m_saved);
        sched_getaffinity(0, sizeof m_saved, &m_saved);
        int cpu = sched_getcpu();
        if (cpu < 0 || !CPU_ISSET(cpu, &m_saved)) {
            cpu = 0;
            while (cpu < CPU_SETSIZE && !CPU_ISSET(cpu, &m_saved))
                ++cpu;
        }
        cpu_set_t one;
        CPU_ZERO(&one);
        CPU_SET(cpu, &one);
        bindAllThreads(one);
    }
    ~SingleProcessor()
    {
        if (m_active)
            bindAllThreads(m_saved);
    }
    SingleProcessor(const SingleProcessor&) = delete;
    SingleProcessor& operator=(const SingleProcessor&) = delete;

private:
    bool m_active;
    cpu_set_t m_saved;
};

} // namespace vfbench
