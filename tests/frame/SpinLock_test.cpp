// The one-byte spin lock: a waiter yields the processor, and pairs are taken in one order.

#include "frame/SpinLock.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <sched.h>
#include <sys/syscall.h>
#include <thread>
#include <unistd.h>

namespace {
std::atomic<long> g_yields{0};
}

// Counts every yield of the process; std::this_thread::yield ends up here.
extern "C" int sched_yield() noexcept
{
    g_yields.fetch_add(1, std::memory_order_relaxed);
    return int(syscall(SYS_sched_yield));
}

TEST(SpinLock, WaiterYieldsWhileTheLockIsHeld)
{
    Zenfa::SpinLock lock;
    lock.lock();
    std::atomic<bool> acquired{false};
    const long before = g_yields.load();
    std::thread waiter([&] {
        lock.lock();
        acquired = true;
        lock.unlock();
    });
    // Bounded only so that a waiter that never yields fails instead of hanging the run.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (g_yields.load() - before < 3 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    EXPECT_GE(g_yields.load() - before, 3);
    EXPECT_FALSE(acquired.load());
    lock.unlock();
    waiter.join();
    EXPECT_TRUE(acquired.load());
}

TEST(SpinLock, TryLockFailsWhileHeld)
{
    Zenfa::SpinLock lock;
    EXPECT_TRUE(lock.try_lock());
    EXPECT_FALSE(lock.try_lock());
    lock.unlock();
    EXPECT_TRUE(lock.try_lock());
    lock.unlock();
}

TEST(SpinLockPair, SameLockIsTakenOnceAndPairsInAddressOrder)
{
    Zenfa::SpinLock locks[2];
    {
        Zenfa::SpinLockPair same(locks[0], locks[0]);
        EXPECT_FALSE(locks[0].try_lock());
    }
    EXPECT_TRUE(locks[0].try_lock());
    locks[0].unlock();

    // Two threads pairing the same locks in opposite roles, over and over: a fixed role order
    // deadlocks within a few rounds.
    std::atomic<long> rounds{0};
    std::atomic<int> ready{0};
    auto run = [&](Zenfa::SpinLock& a, Zenfa::SpinLock& b) {
        ready.fetch_add(1);
        while (ready.load() < 2) {
        }
        for (int i = 0; i < 200000; ++i) {
            Zenfa::SpinLockPair pair(a, b);
            rounds.fetch_add(1, std::memory_order_relaxed);
        }
    };
    std::thread t1(run, std::ref(locks[0]), std::ref(locks[1]));
    std::thread t2(run, std::ref(locks[1]), std::ref(locks[0]));
    t1.join();
    t2.join();
    EXPECT_EQ(rounds.load(), 400000);
    EXPECT_TRUE(locks[0].try_lock());
    EXPECT_TRUE(locks[1].try_lock());
}
