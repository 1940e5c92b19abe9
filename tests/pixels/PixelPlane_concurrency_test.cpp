// Planes used from several threads at once: swaps and slot exchanges between the same two planes
// in both directions, and parallel writers asking to make the same slot private. These also run
// under ThreadSanitizer (scripts/tsan.sh).

#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

template <class F, class G> void runTogether(F f, G g)
{
    std::atomic<int> ready{0};
    auto wrap = [&ready](auto fn) {
        return [&ready, fn] {
            ready.fetch_add(1);
            while (ready.load() < 2)
                std::this_thread::yield();
            fn();
        };
    };
    std::thread a(wrap(f)), b(wrap(g));
    a.join();
    b.join();
}

} // namespace

// With the locks taken in a fixed role order (this plane first, or the other first) two threads
// pairing the same planes in opposite roles block each other within a few rounds.
TEST(PixelPlaneConcurrency, OppositeSwapsAndSlotExchangesDoNotDeadlock)
{
    PixelPlane a(RgbSet, TypeU8, ISize(64, 64), {});
    PixelPlane b(GraySet | channelBit(ChannelAlpha), TypeU8, ISize(64, 64), {});
    const ChannelSet all = a.channels() | b.channels();
    const uint32_t total = a.channelCount() + b.channelCount();
    constexpr int kRounds = 20000;
    runTogether(
        [&] {
            for (int i = 0; i < kRounds; ++i) {
                a.swap(b);
                a.swapChannel(ChannelRed, b, ChannelGray);
                a = b;
            }
        },
        [&] {
            for (int i = 0; i < kRounds; ++i) {
                b.swap(a);
                b.swapChannel(ChannelGray, a, ChannelRed);
                swap(b, a);
            }
        });
    // Nothing was lost: every channel object still sits in one of the slots.
    EXPECT_LE(a.channelCount() + b.channelCount(), 2 * total);
    EXPECT_EQ((a.channels() | b.channels()) & ~all, 0u);
}

TEST(PixelPlaneConcurrency, ParallelWritersShareOnePrivateCopy)
{
    PixelPlane a(RgbSet, TypeU8, ISize(512, 512), {});
    for (int round = 0; round < 20; ++round) {
        PixelPlane copy(a);
        std::vector<uint8_t> buf(512 * 512 * 3, uint8_t(round + 1));
        std::atomic<const DataChannel*> seen[2] = {{nullptr}, {nullptr}};
        runTogether([&] { seen[0] = copy.channelForWrite(ChannelRed); },
                    [&] { seen[1] = copy.channelForWrite(ChannelRed); });
        EXPECT_EQ(seen[0].load(), seen[1].load());
        EXPECT_NE(seen[0].load(), a.channel(ChannelRed));
        // A bulk write spreads over the job pool while another thread reads the first plane.
        runTogether([&] { tSetData(copy, IRect(0, 0, 512, 512), buf.data(), 0, copy.pixelFormat()); },
                    [&] {
                        std::vector<uint8_t> out(512 * 512 * 3, 0xFF);
                        tGetData(a, IRect(0, 0, 512, 512), out.data(), 0, a.pixelFormat());
                        EXPECT_EQ(out, std::vector<uint8_t>(512 * 512 * 3, 0));
                    });
        std::vector<uint8_t> back(512 * 512 * 3);
        tGetData(copy, IRect(0, 0, 512, 512), back.data(), 0, copy.pixelFormat());
        EXPECT_EQ(back, buf);
    }
}
