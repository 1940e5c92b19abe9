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

} // namespace Zenfa
