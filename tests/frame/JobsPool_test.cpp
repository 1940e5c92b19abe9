#include "frame/JobsPool.h"

#include <gtest/gtest.h>

#include <dirent.h>
#include <sched.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <mutex>
#include <set>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace {

using Zenfa::JobsPool;

struct Piece {
    std::uint32_t from;
    std::uint32_t to;
    std::thread::id thread;
    bool operator<(const Piece& o) const { return from < o.from; }
};

// Records every call of a range job.
class PieceLog {
public:
    JobsPool::RangeJob job()
    {
        return [this](std::uint32_t from, std::uint32_t to) {
            std::lock_guard<std::mutex> lock(m_mutex);
            m_pieces.push_back({from, to, std::this_thread::get_id()});
        };
    }
    std::vector<Piece> sorted() const
    {
        std::vector<Piece> p = m_pieces;
        std::sort(p.begin(), p.end());
        return p;
    }

private:
    std::mutex m_mutex;
    std::vector<Piece> m_pieces;
};

// The names of this process's threads that belong to the pool.
std::set<std::string> poolThreadNames()
{
    std::set<std::string> names;
    DIR* dir = opendir("/proc/self/task");
    if (!dir)
        return names;
    while (dirent* entry = readdir(dir)) {
        if (entry->d_name[0] == '.')
            continue;
        std::ifstream comm(std::string("/proc/self/task/") + entry->d_name + "/comm");
        std::string name;
        std::getline(comm, name);
        if (name.rfind("JobsPool", 0) == 0)
            names.insert(name);
    }
    closedir(dir);
    return names;
}

// The processors this process may run on, at most 16: what the count follows without the
// environment's.
unsigned processorsUpToSixteen()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) != 0)
        return 0;
    return std::min(unsigned(CPU_COUNT(&set)), 16u);
}

TEST(JobsPoolTest, WorkerCountIsTheProcessorsItMayRunOnUpToSixteen)
{
    if (std::getenv("ZENFA_JOBS_WORKERS"))
        GTEST_SKIP() << "the worker count is set by the environment";
    const unsigned processors = processorsUpToSixteen();
    ASSERT_GT(processors, 0u);
    EXPECT_EQ(JobsPool::workerCount(), processors);
}

struct RangeCase {
    std::uint32_t begin;
    std::uint32_t end;
    std::uint32_t grain;
    std::uint32_t maxThreads;
};

void PrintTo(const RangeCase& c, std::ostream* os)
{
    *os << "[" << c.begin << ", " << c.end << ") grain " << c.grain << " maxThreads " << c.maxThreads;
}

class JobsPoolRangeTest : public testing::TestWithParam<RangeCase> {};

TEST_P(JobsPoolRangeTest, PiecesCoverTheRangeExactlyOnce)
{
    const RangeCase c = GetParam();
    PieceLog log;
    JobsPool::parallelFor(c.begin, c.end, log.job(), c.grain, c.maxThreads);
    const std::vector<Piece> pieces = log.sorted();
    ASSERT_FALSE(pieces.empty());
    if (c.begin == c.end) {
        ASSERT_EQ(pieces.size(), 1u);
        EXPECT_EQ(pieces[0].from, c.begin);
        EXPECT_EQ(pieces[0].to, c.end);
        EXPECT_EQ(pieces[0].thread, std::this_thread::get_id());
        return;
    }
    std::uint32_t next = c.begin;
    for (const Piece& p : pieces) {
        EXPECT_EQ(p.from, next);
        EXPECT_LT(p.from, p.to);
        next = p.to;
    }
    EXPECT_EQ(next, c.end);

    const std::uint32_t limit =
        c.maxThreads == 0 ? JobsPool::workerCount() : std::min(c.maxThreads, JobsPool::workerCount());
    EXPECT_LE(pieces.size(), limit);
    // The calling thread always runs the last piece itself.
    EXPECT_EQ(pieces.back().thread, std::this_thread::get_id());
    // A piece is never smaller than the grain, save the last one that takes what is left.
    if (c.grain > 1) {
        for (std::size_t i = 0; i + 1 < pieces.size(); ++i)
            EXPECT_GE(pieces[i].to - pieces[i].from, c.grain);
    }
    // A range not larger than the grain is never cut.
    if (std::uint64_t(c.end) - c.begin <= std::max(c.grain, 1u)) {
        EXPECT_EQ(pieces.size(), 1u);
    }
}

INSTANTIATE_TEST_SUITE_P(Ranges, JobsPoolRangeTest,
                         testing::Values(RangeCase{0, 0, 1, 0}, RangeCase{7, 7, 0, 3}, RangeCase{0, 1, 1, 0},
                                         RangeCase{0, 2, 0, 0}, RangeCase{0, 10, 4, 0},
                                         RangeCase{0, 10, 10, 0}, RangeCase{0, 10, 11, 0},
                                         RangeCase{0, 1000, 1, 3}, RangeCase{0, 1000, 1, 1},
                                         RangeCase{0, 1000, 1, 0}, RangeCase{0, 1000, 1, 100},
                                         RangeCase{13, 1013, 7, 5}, RangeCase{0, 17, 1, 16},
                                         RangeCase{100, 117, 3, 0}, RangeCase{0, 16, 1, 16},
                                         RangeCase{5, 6, 0, 16}, RangeCase{0xFFFFFF00u, 0xFFFFFFFFu, 1, 0},
                                         RangeCase{0, 0xFFFFFFFFu, 0x40000000u, 0}));

TEST(JobsPoolTest, ThousandRowsOnThreeThreadsGiveTwoPoolJobs)
{
    if (JobsPool::workerCount() < 3)
        GTEST_SKIP() << "needs three workers";
    PieceLog log;
    JobsPool::parallelFor(0, 1000, log.job(), 1, 3);
    const std::vector<Piece> p = log.sorted();
    ASSERT_EQ(p.size(), 3u);
    EXPECT_EQ(p[0].to, 334u);
    EXPECT_EQ(p[1].to, 668u);
    EXPECT_EQ(p[2].from, 668u);
    EXPECT_EQ(p[2].thread, std::this_thread::get_id());
}

TEST(JobsPoolTest, GrainFourOverTenRowsGivesTwoHalves)
{
    if (JobsPool::workerCount() < 2)
        GTEST_SKIP() << "needs two workers";
    PieceLog log;
    JobsPool::parallelFor(0, 10, log.job(), 4, 0);
    const std::vector<Piece> p = log.sorted();
    ASSERT_EQ(p.size(), 2u);
    EXPECT_EQ(p[0].to, 5u);
    EXPECT_EQ(p[1].thread, std::this_thread::get_id());
}

// Each element gets a value of its index alone; whatever the split, the output must be the same.
TEST(JobsPoolTest, ResultsDoNotDependOnTheNumberOfThreads)
{
    const std::uint32_t n = 50000;
    std::vector<std::uint64_t> expected(n);
    for (std::uint32_t i = 0; i < n; ++i)
        expected[i] = std::uint64_t(i) * 2654435761u ^ (i >> 3);
    for (std::uint32_t threads = 0; threads <= 17; ++threads)
        for (std::uint32_t grain : {0u, 1u, 64u, 9999u}) {
            std::vector<std::uint64_t> out(n, 0);
            std::vector<std::atomic<int>> visits(n);
            JobsPool::parallelFor(
                0, n,
                [&](std::uint32_t from, std::uint32_t to) {
                    for (std::uint32_t i = from; i < to; ++i) {
                        out[i] += std::uint64_t(i) * 2654435761u ^ (i >> 3);
                        visits[i].fetch_add(1, std::memory_order_relaxed);
                    }
                },
                grain, threads);
            SCOPED_TRACE(testing::Message() << "threads " << threads << " grain " << grain);
            ASSERT_EQ(out, expected);
            for (std::uint32_t i = 0; i < n; ++i)
                ASSERT_EQ(visits[i].load(), 1) << "index " << i;
        }
}

TEST(JobsPoolTest, NoPoolUntilAJobNeedsOne)
{
    if (!poolThreadNames().empty())
        GTEST_SKIP() << "an earlier test of this process started the pool";
    PieceLog log;
    JobsPool::parallelFor(0, 8, log.job(), 8, 0);
    JobsPool::parallelFor(0, 1000, log.job(), 1, 1);
    JobsPool::parallelFor(3, 3, log.job(), 1, 0);
    EXPECT_TRUE(poolThreadNames().empty());

    JobsPool::parallelFor(0, 2, log.job(), 1, 2);
    const std::uint32_t w = JobsPool::workerCount();
    std::set<std::string> expected;
    if (w >= 2)
        for (std::uint32_t i = 0; i < w; ++i)
            expected.insert("JobsPool #" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    EXPECT_EQ(poolThreadNames(), expected);
}

// Every outer piece holds its worker until all outer pieces run, then starts nested jobs: only
// waiters that run queued jobs themselves can finish them.
TEST(JobsPoolTest, NestedJobsFromEveryWorkerComplete)
{
    const std::uint32_t w = JobsPool::workerCount();
    if (w < 2)
        GTEST_SKIP() << "needs two workers";
    std::mutex mutex;
    std::condition_variable allStarted;
    std::uint32_t started = 0;
    std::atomic<std::uint64_t> innerSum{0};
    std::atomic<int> innermostCalls{0};

    JobsPool::parallelFor(
        0, w,
        [&](std::uint32_t from, std::uint32_t to) {
            {
                std::unique_lock<std::mutex> lock(mutex);
                started += to - from;
                allStarted.notify_all();
                allStarted.wait(lock, [&] { return started == w; });
            }
            for (std::uint32_t o = from; o < to; ++o)
                JobsPool::parallelFor(
                    0, 100,
                    [&](std::uint32_t a, std::uint32_t b) {
                        for (std::uint32_t i = a; i < b; ++i) {
                            innerSum.fetch_add(i);
                            JobsPool::parallelFor(
                                0, 4, [&](std::uint32_t, std::uint32_t) { innermostCalls.fetch_add(1); }, 1,
                                0);
                        }
                    },
                    1, 0);
        },
        1, w);

    EXPECT_EQ(started, w);
    EXPECT_EQ(innerSum.load(), std::uint64_t(w) * 4950u);
    EXPECT_GE(innermostCalls.load(), int(w) * 100);
}

TEST(JobsPoolTest, ManyCallersAtOnceEachGetTheirOwnRange)
{
    const int callers = 8;
    const int callsEach = 300;
    std::vector<std::thread> threads;
    std::atomic<int> failures{0};
    for (int t = 0; t < callers; ++t)
        threads.emplace_back([&, t] {
            for (int k = 0; k < callsEach; ++k) {
                const std::uint32_t n = 1 + (t * 37 + k * 11) % 200;
                std::vector<std::atomic<int>> visits(n);
                JobsPool::parallelFor(
                    0, n,
                    [&](std::uint32_t from, std::uint32_t to) {
                        for (std::uint32_t i = from; i < to; ++i)
                            visits[i].fetch_add(1);
                    },
                    1 + k % 3, 0);
                for (auto& v : visits)
                    if (v.load() != 1)
                        failures.fetch_add(1);
            }
        });
    for (auto& th : threads)
        th.join();
    EXPECT_EQ(failures.load(), 0);
}

struct PieceFailure : std::runtime_error {
    explicit PieceFailure(int which) : std::runtime_error("piece failed"), piece(which) {}
    int piece;
};

TEST(JobsPoolTest, AnExceptionOnAWorkerReachesTheCallerAfterThePiecesFinished)
{
    const std::uint32_t w = JobsPool::workerCount();
    if (w < 3)
        GTEST_SKIP() << "needs three workers";
    std::atomic<bool> thrown{false};
    std::atomic<std::uint32_t> finished{0};
    try {
        JobsPool::parallelFor(
            0, w,
            [&](std::uint32_t from, std::uint32_t) {
                if (from == 0) {
                    thrown.store(true);
                    throw PieceFailure(0);
                }
                // The other pieces end only after the first one has thrown.
                while (!thrown.load())
                    std::this_thread::yield();
                finished.fetch_add(1);
            },
            1, w);
        FAIL() << "no exception";
    } catch (const PieceFailure& e) {
        EXPECT_EQ(e.piece, 0);
        EXPECT_EQ(finished.load(), w - 1);
    }
}

TEST(JobsPoolTest, AnExceptionOfTheCallersPieceWaitsForTheWorkers)
{
    const std::uint32_t w = JobsPool::workerCount();
    if (w < 2)
        GTEST_SKIP() << "needs two workers";
    std::atomic<bool> thrown{false};
    std::atomic<std::uint32_t> finished{0};
    try {
        JobsPool::parallelFor(
            0, w,
            [&](std::uint32_t, std::uint32_t to) {
                // The last piece is the caller's own.
                if (to == w) {
                    thrown.store(true);
                    throw std::out_of_range("caller's piece");
                }
                while (!thrown.load())
                    std::this_thread::yield();
                finished.fetch_add(1);
            },
            1, w);
        FAIL() << "no exception";
    } catch (const std::out_of_range& e) {
        EXPECT_STREQ(e.what(), "caller's piece");
        EXPECT_EQ(finished.load(), w - 1);
    }
}

TEST(JobsPoolTest, OfTwoThrowingPiecesOneExceptionIsThrown)
{
    const std::uint32_t w = JobsPool::workerCount();
    if (w < 2)
        GTEST_SKIP() << "needs two workers";
    for (int round = 0; round < 50; ++round) {
        std::atomic<std::uint32_t> finished{0};
        int caught = 0;
        try {
            JobsPool::parallelFor(
                0, w,
                [&](std::uint32_t from, std::uint32_t to) {
                    finished.fetch_add(1);
                    if (from == 0 || to == w)
                        throw PieceFailure(int(from));
                },
                1, w);
        } catch (const PieceFailure& e) {
            ++caught;
            EXPECT_TRUE(e.piece == 0 || e.piece == int(w - 1)) << e.piece;
        }
        EXPECT_EQ(caught, 1);
        EXPECT_EQ(finished.load(), w);
    }
}

// Group records are reused round-robin; an exception recorded in one must not surface in a later
// call that reuses the record, also after the records have gone round more than once.
TEST(JobsPoolTest, RecordedExceptionsDoNotLeakIntoLaterCalls)
{
    if (JobsPool::workerCount() < 2)
        GTEST_SKIP() << "needs two workers";
    int thrown = 0;
    for (int call = 0; call < 40000; ++call) {
        const bool fail = call % 997 == 0;
        try {
            JobsPool::parallelFor(
                0, 2,
                [&](std::uint32_t from, std::uint32_t) {
                    if (fail && from == 0)
                        throw std::runtime_error("planned");
                },
                1, 2);
        } catch (const std::runtime_error&) {
            ASSERT_TRUE(fail) << "call " << call;
            ++thrown;
        }
    }
    EXPECT_EQ(thrown, 41);
}

TEST(JobsPoolTest, TheJobIsCopiedForThePool)
{
    if (JobsPool::workerCount() < 2)
        GTEST_SKIP() << "needs two workers";
    // The caller's function object holds the only reference to shared state; the pool's copies keep
    // it alive while they run and drop it before the call returns.
    auto state = std::make_shared<std::atomic<int>>(0);
    std::weak_ptr<std::atomic<int>> watch = state;
    {
        JobsPool::RangeJob job = [state](std::uint32_t from, std::uint32_t to) {
            state->fetch_add(int(to - from));
        };
        state.reset();
        JobsPool::parallelFor(0, 64, job, 1, 0);
        EXPECT_EQ(watch.use_count(), 1);
        EXPECT_EQ(watch.lock()->load(), 64);
    }
    EXPECT_TRUE(watch.expired());
}

// What the child runs: the count the environment asks for (ZENFA_JOBS_WORKERS_EXPECT), or the
// processors the child may run on when the text is not a whole number from 1 to 16; the pool
// that the first job needing one starts has that many workers.
TEST(JobsPoolTest, WorkerCountFromTheEnvironment)
{
    const char* expect = std::getenv("ZENFA_JOBS_WORKERS_EXPECT");
    if (!expect)
        GTEST_SKIP() << "runs in a child started by WorkerCountEnvironmentCases";
    const unsigned want =
        std::string(expect) == "processors" ? processorsUpToSixteen() : unsigned(std::atoi(expect));
    ASSERT_EQ(JobsPool::workerCount(), want);
    PieceLog log;
    JobsPool::parallelFor(0, 1000, log.job(), 1, 0);
    ASSERT_EQ(log.sorted().size(), std::size_t(want));
    std::set<std::string> workers;
    if (want >= 2) {
        for (unsigned i = 0; i < want; ++i)
            workers.insert("JobsPool #" + std::string(i < 10 ? "0" : "") + std::to_string(i));
    }
    EXPECT_EQ(poolThreadNames(), workers);
    // One worker: every range runs on the calling thread.
    if (want == 1) {
        EXPECT_EQ(log.sorted()[0].thread, std::this_thread::get_id());
    }
}

// Runs WorkerCountFromTheEnvironment in a new process of this program with ZENFA_JOBS_WORKERS set
// to `workers` (or unset when null), expecting `expect`, on the processors of `affinity` (or this
// process's when null). Everything the child needs is made before the fork, which is followed by
// system calls only.
::testing::AssertionResult runWorkerCountChild(const char* workers, const char* expect,
                                               const cpu_set_t* affinity)
{
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0)
        return ::testing::AssertionFailure() << "cannot read /proc/self/exe";
    self[n] = '\0';
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e)
        if (std::strncmp(*e, "ZENFA_JOBS_WORKERS", 18) != 0)
            env.emplace_back(*e);
    if (workers)
        env.push_back(std::string("ZENFA_JOBS_WORKERS=") + workers);
    env.push_back(std::string("ZENFA_JOBS_WORKERS_EXPECT=") + expect);
    std::vector<char*> envp;
    for (std::string& e : env)
        envp.push_back(&e[0]);
    envp.push_back(nullptr);
    char filter[] = "--gtest_filter=JobsPoolTest.WorkerCountFromTheEnvironment";
    char brief[] = "--gtest_brief=1";
    char* argv[] = {self, filter, brief, nullptr};
    const pid_t pid = fork();
    if (pid < 0)
        return ::testing::AssertionFailure() << "fork failed";
    if (pid == 0) {
        if (affinity && sched_setaffinity(0, sizeof *affinity, affinity) != 0)
            _exit(126);
        execve(self, argv, envp.data());
        _exit(127);
    }
    int status = 0;
    if (waitpid(pid, &status, 0) != pid)
        return ::testing::AssertionFailure() << "waitpid failed";
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return ::testing::AssertionFailure() << "the child failed (status " << status << ")";
    return ::testing::AssertionSuccess();
}

// The count is read once at start, so each case runs this program again with the variable set.
TEST(JobsPoolTest, WorkerCountEnvironmentCases)
{
    if (std::getenv("ZENFA_JOBS_WORKERS_EXPECT"))
        GTEST_SKIP() << "already the child";
    const struct {
        const char* value;
        const char* expect;
    } cases[] = {{"1", "1"},
                 {"3", "3"},
                 {"16", "16"},
                 {"0", "processors"},
                 {"17", "processors"},
                 {"-2", "processors"},
                 {"4x", "processors"},
                 {"", "processors"},
                 {"99999999999", "processors"},
                 {nullptr, "processors"}};
    for (const auto& c : cases)
        EXPECT_TRUE(runWorkerCountChild(c.value, c.expect, nullptr))
            << "ZENFA_JOBS_WORKERS=" << (c.value ? "\"" + std::string(c.value) + "\"" : "unset");
}

// A process confined to some of the machine's processors (taskset, a container's cpuset) starts as
// many workers as it may run on, not one per processor of the machine, unless the environment
// says otherwise.
TEST(JobsPoolTest, WorkerCountFollowsANarrowedAffinity)
{
    if (std::getenv("ZENFA_JOBS_WORKERS_EXPECT"))
        GTEST_SKIP() << "already the child";
    cpu_set_t mine;
    CPU_ZERO(&mine);
    ASSERT_EQ(sched_getaffinity(0, sizeof mine, &mine), 0);
    std::vector<int> allowed;
    for (int cpu = 0; cpu < CPU_SETSIZE; ++cpu)
        if (CPU_ISSET(cpu, &mine))
            allowed.push_back(cpu);
    ASSERT_FALSE(allowed.empty());
    const struct {
        const char* what;
        std::size_t first, step, count;
        const char* workers;
    } cases[] = {
        {"the first four", 0, 1, 4, nullptr},
        {"one", 0, 1, 1, nullptr},
        {"every other, three of them", 0, 2, 3, nullptr},
        {"the first four, the environment asking for six", 0, 1, 4, "6"},
    };
    for (const auto& c : cases) {
        cpu_set_t set;
        CPU_ZERO(&set);
        int count = 0;
        for (std::size_t i = c.first; i < allowed.size() && std::size_t(count) < c.count;
             i += c.step, ++count)
            CPU_SET(allowed[i], &set);
        const std::string expect = c.workers ? c.workers : std::to_string(count);
        EXPECT_TRUE(runWorkerCountChild(c.workers, expect.c_str(), &set))
            << c.what << " of the processors this process may run on (" << count << ")";
    }
}

TEST(JobsPoolTest, InsideJobHoldsInEveryPieceOnly)
{
    EXPECT_FALSE(JobsPool::insideJob());
    std::atomic<int> inside{0}, pieces{0};
    JobsPool::parallelFor(
        0, 64,
        [&](std::uint32_t, std::uint32_t) {
            pieces.fetch_add(1);
            if (JobsPool::insideJob())
                inside.fetch_add(1);
            // A nested call keeps the flag for the rest of the outer piece.
            JobsPool::parallelFor(
                0, 8, [](std::uint32_t, std::uint32_t) {}, 1, 0);
            if (!JobsPool::insideJob())
                inside.fetch_add(1000);
        },
        1, 0);
    EXPECT_EQ(inside.load(), pieces.load());
    EXPECT_FALSE(JobsPool::insideJob());
    // A range that runs inline as a whole is not a piece of a pool job.
    bool inlineInside = true;
    JobsPool::parallelFor(
        0, 4, [&](std::uint32_t, std::uint32_t) { inlineInside = JobsPool::insideJob(); }, 8, 0);
    EXPECT_FALSE(inlineInside);
}

} // namespace

// Claimed batches: every item exactly once in batches of the given size (the last shorter), for
// counts shorter than a batch, zero counts and batch 0; never more pieces than perPiece allows.
TEST(JobsPoolTest, ClaimedBatchesCoverTheItemsExactlyOnce)
{
    struct Case {
        std::uint32_t count, batch, perPiece;
    };
    const Case cases[] = {{0, 4, 4}, {2, 4, 4}, {1000, 4, 4}, {999, 7, 1}, {10, 0, 0}, {100, 1, 100}};
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message()
                     << c.count << " by " << c.batch << ", " << c.perPiece << " per piece");
        std::mutex mutex;
        std::vector<std::pair<std::uint32_t, std::uint32_t>> batches;
        std::set<std::thread::id> threads;
        JobsPool::runClaimed(c.count, c.batch, c.perPiece, [&](JobsPool::Claims& claims) {
            for (std::uint32_t from = 0, to = 0; claims.next(from, to);) {
                std::lock_guard<std::mutex> lock(mutex);
                batches.emplace_back(from, to);
                threads.insert(std::this_thread::get_id());
            }
        });
        std::sort(batches.begin(), batches.end());
        std::uint32_t at = 0;
        const std::uint32_t size = std::max(c.batch, 1u);
        for (const auto& b : batches) {
            EXPECT_EQ(b.first, at);
            EXPECT_TRUE(b.second - b.first == size || (b.second == c.count && b.second > b.first));
            at = b.second;
        }
        EXPECT_EQ(at, c.count);
        EXPECT_LE(threads.size(), std::max<std::size_t>(1, c.count / std::max(c.perPiece, 1u)));
    }
}

// A throwing piece stops nobody else: the other pieces claim every remaining item, and the
// exception reaches the caller once they are done.
TEST(JobsPoolTest, ClaimedBatchesRethrowAfterTheOthersRan)
{
    if (JobsPool::workerCount() < 2)
        GTEST_SKIP() << "one piece stops at the exception";
    std::atomic<int> ran{0};
    EXPECT_THROW(JobsPool::runClaimed(64, 1, 1,
                                      [&](JobsPool::Claims& claims) {
                                          for (std::uint32_t from = 0, to = 0; claims.next(from, to);) {
                                              if (from == 8)
                                                  throw std::runtime_error("item 8");
                                              ++ran;
                                          }
                                      }),
                 std::runtime_error);
    EXPECT_EQ(ran.load(), 63);
}
