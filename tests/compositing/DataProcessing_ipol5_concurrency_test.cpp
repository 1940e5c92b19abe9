// One five-plane interpolation operator serving several drivers at once, as the colour channels
// of one image are mixed on several threads: each run gives what it gives alone. Also run under
// ThreadSanitizer (scripts/tsan.sh).

#include "IpolOracle.h"

#include "compositing/DataProcessing_ipol5.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Zenfa::DataStorage;
using namespace ipolref;

namespace {

// The planes that belong to one run: its two colours and its destination. The alphas, the mask and
// the operator are shared by all the runs.
struct DriverRun {
    DataChannel c1, c2, dst;
};

// Mixes the whole destination of r through the driver. It writes to r.dst alone and takes the
// shared planes as const, so concurrent calls need a DriverRun each.
void runOn(BaseDataProcessing& op, DriverRun& r, const DataChannel& a1, const DataChannel& a2, const DataChannel& m)
{
    ProcessingTarget target;
    target.channel = &r.dst;
    target.region.unite(r.dst.rect());
    applyProcessing(op, target, {&r.c1, {0, 0}}, {&a1, {0, 0}}, {&r.c2, {0, 0}}, {&a2, {0, 0}}, {&m, {0, 0}});
}

TEST(Ipol5Concurrency, OneOperatorServesSeveralDriversAtOnce)
{
    struct Tuple {
        int d, p1, p2, m;
    };
    for (const Tuple t : {Tuple{-1, -1, -1, -1}, Tuple{-3, -3, -2, -3}}) {
        SCOPED_TRACE(lerpref::tuple(t.d, t.p1, t.p2, t.m));
        const DataChannel a1 = fixture(t.p1, 2, {{3, 0.0}, {5, 0.6}}).channel();
        const DataChannel a2 = fixture(t.p2, 4, {{2, 0.0}, {5, 0.3}}).channel();
        const DataChannel m = fixture(t.m, 5, {{0, 0.0}, {1, 1.0}, {5, 0.45}}).channel();
        auto op = makeIpol5Processing(t.d, t.p1, t.p2, t.m);
        // Set once before the threads start; none of them changes it afterwards.
        op->setOpacity(0.7f);

        constexpr int kThreads = 4;
        std::vector<DriverRun> runs(kThreads), alone(kThreads);
        for (int i = 0; i < kThreads; ++i) {
            // Both runs get identical planes, while i varies the colours from thread to thread, so
            // a result that strayed into another run would be noticed.
            for (DriverRun* r : {&runs[i], &alone[i]}) {
                r->c1 = fixture(t.p1, 10 + i, {{4, 0.5}, {5, 0.2}}).channel();
                r->c2 = fixture(t.p2, 20 + i, {{4, 0.5}, {5, 0.7}}).channel();
                r->dst = fixture(t.d, 30, {}).channel();
            }
            // The reference comes from the same operator, one run at a time, before any thread
            // exists.
            runOn(*op, alone[i], a1, a2, m);
        }

        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int i = 0; i < kThreads; ++i)
            threads.emplace_back([&, i] {
                ready.fetch_add(1);
                // Holds each thread until all four have arrived, so that the runs overlap instead
                // of finishing one by one.
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                // The passes repeat the same work on unchanged sources, so the destination must
                // end up as after one pass, with more chances for an overlap.
                for (int pass = 0; pass < 3; ++pass)
                    runOn(*op, runs[i], a1, a2, m);
            });
        // The destinations may be read only after the threads have been joined.
        for (std::thread& th : threads)
            th.join();

        for (int i = 0; i < kThreads; ++i) {
            const AnyPlane got = AnyPlane::read(runs[i].dst, t.d), want = AnyPlane::read(alone[i].dst, t.d);
            int bad = 0;
            for (size_t k = 0; k < got.v.size(); ++k)
                bad += !same(got.v[k], want.v[k]);
            EXPECT_EQ(bad, 0) << "thread " << i;
        }
    }
}

} // namespace
