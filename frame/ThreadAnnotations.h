#pragma once
// Orderings that ThreadSanitizer cannot see by itself. The toolkit is not built with it, so the
// synchronisation that its mutexes, wait conditions, thread joins and blocking queued deliveries
// give is invisible; code that relies on one marks the hand-over with a release on one side and
// an acquire of the same address on the other. Nothing in other builds.

#if defined(__SANITIZE_THREAD__)
#define VF_TSAN_ANNOTATIONS 1
#elif defined(__has_feature)
#if __has_feature(thread_sanitizer)
#define VF_TSAN_ANNOTATIONS 1
#endif
#endif

#include <QMutex>
#include <QThread>
#include <QWaitCondition>

#ifdef VF_TSAN_ANNOTATIONS
extern "C" void __tsan_acquire(void* addr);
extern "C" void __tsan_release(void* addr);
#endif

namespace Zenfa {

inline void tsanAcquire(const void* address)
{
#ifdef VF_TSAN_ANNOTATIONS
    __tsan_acquire(const_cast<void*>(address));
#else
    (void)address;
#endif
}

inline void tsanRelease(const void* address)
{
#ifdef VF_TSAN_ANNOTATIONS
    __tsan_release(const_cast<void*>(address));
#else
    (void)address;
#endif
}

// Marks the end of a thread's body for whoever joins the thread (joinThread, ThreadWait): a
// body that declares one first is seen whole by the joiner, however it leaves.
struct ThreadBodyEnd {
    const QThread* thread;
    ~ThreadBodyEnd() { tsanRelease(thread); }
};

// Waits until the thread's body has ended; what a body marked with ThreadBodyEnd wrote is seen
// afterwards.
inline void joinThread(QThread& thread)
{
    thread.wait();
    tsanAcquire(&thread);
}

// A toolkit mutex held for a scope, as QMutexLocker holds it, with each hand-over marked. Every
// thread that takes a mutex shared with another takes it through this.
class AnnotatedLock {
public:
    explicit AnnotatedLock(QMutex& mutex) : m_mutex(mutex) { lock(); }
    ~AnnotatedLock()
    {
        if (m_locked)
            unlock();
    }
    AnnotatedLock(const AnnotatedLock&) = delete;
    AnnotatedLock& operator=(const AnnotatedLock&) = delete;

    void lock()
    {
        m_mutex.lock();
        tsanAcquire(&m_mutex);
        m_locked = true;
    }
    // Releases the mutex before the scope ends.
    void unlock()
    {
        if (!m_locked)
            return;
        m_locked = false;
        tsanRelease(&m_mutex);
        m_mutex.unlock();
    }
    // Releases the mutex while it sleeps on the condition and holds it again on return.
    void wait(QWaitCondition& condition)
    {
        tsanRelease(&m_mutex);
        condition.wait(&m_mutex);
        tsanAcquire(&m_mutex);
    }

private:
    QMutex& m_mutex;
    bool m_locked = false;
};

} // namespace Zenfa
