#pragma once
// A one-byte test-and-set lock for sections of a few instructions (reading or swapping a slot).

#include <atomic>
#include <cstdint>
#include <functional>
#include <thread>

namespace Zenfa {

class SpinLock {
public:
    SpinLock() noexcept = default;
    SpinLock(const SpinLock&) = delete;
    SpinLock& operator=(const SpinLock&) = delete;

    // A waiter spins briefly (the holder is usually running and done within a few instructions),
    // then gives the processor away between attempts: the holder may be a thread that the
    // scheduler has parked on the waiter's own processor, and a waiter that only spins would then
    // burn its whole time slice before the holder can finish.
    void lock() noexcept
    {
        while (m_flag.exchange(1, std::memory_order_acquire) != 0) {
            int spins = 0;
            do {
                if (++spins < kSpins)
                    pause();
                else
                    std::this_thread::yield();
            } while (m_flag.load(std::memory_order_relaxed) != 0);
        }
    }
    bool try_lock() noexcept { return m_flag.exchange(1, std::memory_order_acquire) == 0; }
    void unlock() noexcept { m_flag.store(0, std::memory_order_release); }

private:
    static constexpr int kSpins = 64;
    static void pause() noexcept
    {
#if defined(__x86_64__) || defined(__i386__)
        __builtin_ia32_pause();
#endif
    }
    std::atomic<std::uint8_t> m_flag{0};
};

// Holds two spin locks, always taken in address order so that two threads pairing the same two
// locks in opposite roles cannot deadlock; the same lock on both sides is taken once.
class SpinLockPair {
public:
    SpinLockPair(SpinLock& a, SpinLock& b) noexcept
        : m_first(std::less<SpinLock*>()(&a, &b) ? &a : &b),
          m_second(&a == &b ? nullptr : (m_first == &a ? &b : &a))
    {
        m_first->lock();
        if (m_second)
            m_second->lock();
    }
    ~SpinLockPair()
    {
        if (m_second)
            m_second->unlock();
        m_first->unlock();
    }
    SpinLockPair(const SpinLockPair&) = delete;
    SpinLockPair& operator=(const SpinLockPair&) = delete;

private:
    SpinLock* m_first;
    SpinLock* m_second;
};

} // namespace Zenfa
