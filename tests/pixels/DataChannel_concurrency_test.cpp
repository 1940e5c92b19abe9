// Channels used from several threads at once: opposite two-channel operations, bulk transfers on
// the job pool next to copies, and writers on both sides of shared tiles. These also run under
// ThreadSanitizer (scripts/tsan.sh).

#include "frame/JobsPool.h"
#include "pixels/ApplyProcessing.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataProcessing_invert.h"
#include "pixels/DataTypes.h"
#include "support/ChannelOracle.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;
using vftest::ChannelOracle;

namespace {

DataChannel patterned(ISize size, uint8_t seed)
{
    DataChannel ch(size, TypeU8);
    std::vector<uint8_t> buf(size_t(size.width) * size.height);
    for (size_t i = 0; i < buf.size(); ++i)
        buf[i] = uint8_t(i * 7 + seed);
    setData(ch, ch.rect(), buf.data(), unsigned(size.width));
    return ch;
}

// Starts both functions together and waits for them.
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

// Every operation that holds two channel locks, run A to B and B to A at the same time. With the
// destination's lock taken first, the two threads block each other within a few rounds.
TEST(DataChannelConcurrency, OppositeTwoChannelOperationsDoNotDeadlock)
{
    DataChannel a = patterned(ISize(256, 256), 1);
    DataChannel b = patterned(ISize(256, 256), 2);
    auto work = [](DataChannel& dst, DataChannel& src) {
        RectList diff;
        for (int i = 0; i < 3000; ++i) {
            dst.shareTile(uint32_t(i % 16), src, uint32_t((i * 5) % 16));
            copyRect(dst, src, IRect(0, 0, 128, 128), IPoint(128, 128)); // whole tiles: both locks
            dst.diffRegion(src, diff);
        }
    };
    runTogether([&] { work(a, b); }, [&] { work(b, a); });
    // Exchanges change the geometry that other operations read without a lock, so they run on
    // their own.
    auto exchange = [](DataChannel& x, DataChannel& y) {
        for (int i = 0; i < 20000; ++i)
            x.swap(y);
    };
    runTogether([&] { exchange(a, b); }, [&] { exchange(b, a); });
    EXPECT_EQ(a.tileCount(), 16u);
    EXPECT_EQ(b.tileCount(), 16u);
}

// Bulk writes of three bands on the job pool while other threads copy the channel, compare the
// copies with it and read the fourth band: copies only take tile references, so the writers copy
// the tiles they share before they write, and the end result is exact.
TEST(DataChannelConcurrency, BulkWritesNextToCopiesAndReads)
{
    const int W = 512, H = 512;
    DataChannel ch(ISize(W, H), TypeU16);
    std::vector<uint16_t> want(size_t(W) * H);
    for (size_t i = 0; i < want.size(); ++i)
        want[i] = uint16_t(i * 2654435761u >> 13);
    const IRect still(0, 384, W, H);
    setData(ch, still, &want[size_t(still.top) * W], W * 2);
    std::atomic<bool> done{false};
    std::vector<std::thread> readers;
    for (int r = 0; r < 2; ++r)
        readers.emplace_back([&] {
            std::vector<uint16_t> got(size_t(W) * 128);
            while (!done.load()) {
                DataChannel snapshot(ch);
                RectList diff;
                snapshot.diffRegion(ch, diff);
                getData(ch, still, got.data(), W * 2);
                EXPECT_EQ(std::memcmp(got.data(), &want[size_t(still.top) * W], got.size() * 2), 0);
            }
        });
    std::vector<std::thread> writers;
    for (int band = 0; band < 3; ++band)
        writers.emplace_back([&, band] {
            const IRect rect(0, band * 128, W, band * 128 + 128);
            for (int round = 0; round < 4; ++round) {
                const uint16_t v = uint16_t(round);
                ch.fillRect(rect, &v);
                setData(ch, rect, &want[size_t(rect.top) * W], W * 2);
            }
        });
    for (auto& t : writers)
        t.join();
    done = true;
    for (auto& t : readers)
        t.join();
    std::vector<uint16_t> got(size_t(W) * H);
    getData(ch, ch.rect(), got.data(), W * 2);
    EXPECT_EQ(got, want);
}

// Two channels sharing every tile, each written by its own thread through accessors while a third
// thread reads the original tiles: each writer works on private copies.
TEST(DataChannelConcurrency, WritersOnBothSidesOfSharedTiles)
{
    DataChannel base = patterned(ISize(256, 128), 9);
    const auto original = ChannelOracle::contents(base);
    DataChannel left(base), right(base);
    auto writeAll = [](DataChannel& ch, uint8_t value) {
        for (int round = 0; round < 20; ++round)
            for (uint32_t n = 0; n < ch.tileCount(); ++n) {
                DataChannel::TileReadWrite w(&ch, n,
                                             round % 2 ? DataChannel::TileReadWrite::FullCheck
                                                       : DataChannel::TileReadWrite::QuickCheck);
                uint8_t* d = w.elements<uint8_t>();
                for (int i = 0; i < 4096; i += 3)
                    d[i] = uint8_t(value + round);
            }
    };
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load())
            for (uint32_t n = 0; n < base.tileCount(); ++n) {
                DataChannel::TileReadOnly r(&base, n);
                volatile uint8_t sink = r.elements<uint8_t>()[4095];
                (void)sink;
            }
    });
    runTogether([&] { writeAll(left, 10); }, [&] { writeAll(right, 100); });
    done = true;
    reader.join();
    EXPECT_EQ(ChannelOracle::contents(base), original);
    const auto l = ChannelOracle::contents(left), r = ChannelOracle::contents(right);
    for (size_t i = 0; i < l.size(); ++i) {
        const size_t t = (i / 256) % 64 * 64 + i % 256 % 64; // index within the tile
        if (t % 3 == 0) {
            ASSERT_EQ(l[i], uint8_t(10 + 19)) << i;
            ASSERT_EQ(r[i], uint8_t(100 + 19)) << i;
        } else {
            ASSERT_EQ(l[i], original[i]) << i;
            ASSERT_EQ(r[i], original[i]) << i;
        }
    }
}

// Overwriting writers on two channels that share every tile with a third, which a reader scans
// meanwhile; the tiles' memory goes back and forth between the threads' pools as copies are made
// and dropped. Each writer sees only its own elements, the shared tiles never change.
TEST(DataChannelConcurrency, OverwritingWritersNextToSharers)
{
    using W = DataChannel::TileReadWrite;
    DataChannel base = patterned(ISize(256, 192), 4);
    const auto original = ChannelOracle::contents(base);
    auto overwrite = [&base](uint8_t value) {
        for (int round = 0; round < 12; ++round) {
            DataChannel ch(base);
            for (uint32_t n = 0; n < ch.tileCount(); ++n) {
                W w(&ch, n, round % 2 ? W::FullCheck : W::QuickCheck, W::OverwriteContent);
                std::memset(w.data(), value + round, 4096);
                w.elements<uint8_t>()[n] = uint8_t(n);
            }
            const auto got = ChannelOracle::contents(ch);
            for (size_t i = 0; i < got.size(); ++i) {
                const size_t x = i % 256, y = i / 256;
                const size_t n = (y / 64) * 4 + x / 64, inTile = (y % 64) * 64 + x % 64;
                ASSERT_EQ(got[i], inTile == n ? uint8_t(n) : uint8_t(value + round)) << i;
            }
        }
    };
    std::atomic<bool> done{false};
    std::thread reader([&] {
        while (!done.load())
            for (uint32_t n = 0; n < base.tileCount(); ++n) {
                DataChannel::TileReadOnly r(&base, n);
                volatile uint8_t sink = r.elements<uint8_t>()[n * 7];
                (void)sink;
            }
    });
    runTogether([&] { overwrite(10); }, [&] { overwrite(100); });
    done = true;
    reader.join();
    EXPECT_EQ(ChannelOracle::contents(base), original);
}

// Threads filling many channels with a handful of values meet in the uniform-tile registry.
TEST(DataChannelConcurrency, FillsMeetInTheRegistry)
{
    std::vector<std::thread> threads;
    std::vector<DataChannel> channels(4, DataChannel(ISize(200, 200), TypeFloat));
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([&, t] {
            DataChannel& ch = channels[size_t(t)];
            for (int i = 0; i < 200; ++i) {
                const float v = float(i % 7) / 7.0f;
                ch.fillRect(IRect(0, 0, 200, 200), &v);
                ch.fillRect(IRect(i % 50, 0, i % 50 + 3, 200), nullptr);
                DataChannel copy(ch, TypeU8);
            }
        });
    for (auto& t : threads)
        t.join();
    for (auto& ch : channels) {
        float v = -1;
        EXPECT_TRUE(ch.isRectUniform(IRect(100, 0, 200, 200), &v));
        EXPECT_EQ(v, float(199 % 7) / 7.0f);
    }
    EXPECT_EQ(channels[0].tileAt(3), channels[1].tileAt(3));
}

// Writers meeting on one shared tile of fresh channels: each makes its private copy outside the
// channel's lock, one copy wins the slot and the others bind the winner, so no row is lost.
TEST(DataChannelConcurrency, WritersRacingForTheSameSharedTileKeepEveryRow)
{
    constexpr int kThreads = 4;
    for (int round = 0; round < 50; ++round) {
        DataChannel ch(ISize(64, 64), TypeU8);
        const DataChannel other(ch);
        std::atomic<int> ready{0};
        std::vector<std::thread> threads;
        for (int t = 0; t < kThreads; ++t)
            threads.emplace_back([&, t] {
                ready.fetch_add(1);
                while (ready.load() < kThreads)
                    std::this_thread::yield();
                DataChannel::TileReadWrite writer(&ch, 0);
                std::memset(writer.elements<uint8_t>() + t * 64, 10 + t, 64);
            });
        for (auto& t : threads)
            t.join();
        std::vector<uint8_t> got(64 * 64);
        getData(ch, ch.rect(), got.data(), 64);
        for (int t = 0; t < kThreads; ++t)
            for (int x = 0; x < 64; ++x)
                ASSERT_EQ(got[size_t(t) * 64 + size_t(x)], 10 + t) << "round " << round << " row " << t;
        for (size_t i = kThreads * 64; i < got.size(); ++i)
            ASSERT_EQ(got[i], 0u);
        // The sharer keeps the zero tile.
        EXPECT_TRUE(other.isUniform(nullptr));
    }
}

// Transfers called from inside pieces of a pool job run on the piece's thread and give the same
// bytes as from outside. Each band is one row of tiles (an edge column included), so that no two
// pieces write the same tile.
TEST(DataChannelConcurrency, TransfersInsidePoolJobsAreExact)
{
    const int W = 300, H = 13 * 64;
    DataChannel ch(ISize(W, H), TypeU16);
    std::vector<uint16_t> want(size_t(W) * H);
    for (size_t i = 0; i < want.size(); ++i)
        want[i] = uint16_t(i * 40503u >> 3);
    const uint32_t bands = 13;
    const int bandHeight = H / int(bands);
    JobsPool::parallelFor(
        0, bands,
        [&](uint32_t from, uint32_t to) {
            for (uint32_t b = from; b < to; ++b) {
                const IRect r(0, int(b) * bandHeight, W, int(b + 1) * bandHeight);
                setData(ch, r, &want[size_t(r.top) * W], W * 2, 0);
                std::vector<uint16_t> back(size_t(W) * size_t(bandHeight));
                getData(ch, r, back.data(), W * 2, 0);
                EXPECT_EQ(std::memcmp(back.data(), &want[size_t(r.top) * W], back.size() * 2), 0);
            }
        },
        1, 0);
    std::vector<uint16_t> got(size_t(W) * H);
    getData(ch, ch.rect(), got.data(), W * 2);
    EXPECT_EQ(got, want);
}

// The zero tile counts no readers: threads reading blank channels (one shared by all, one of
// their own), next to threads that make channels, copy them and write over the zero tile in
// their slots, with and without keeping its content. Readers always see zeros, writers their
// own values, and the zero tile's references are all given back.
TEST(DataChannelConcurrency, ZeroTileReadersNextToItsWritersAndHolders)
{
    using W = DataChannel::TileReadWrite;
    const DataChannel blank(ISize(256, 256), TypeU8);
    ChannelTile* zero = blank.tileAt(0);
    ASSERT_TRUE(zero->isImmortal());
    const uint32_t refsBefore = zero->refCount();
    std::atomic<bool> done{false};
    std::atomic<int> readersStarted{0};
    std::vector<std::thread> readers;
    for (int t = 0; t < 3; ++t)
        readers.emplace_back([&] {
            const DataChannel own(ISize(130, 70), TypeU8);
            readersStarted.fetch_add(1);
            while (!done.load()) {
                for (uint32_t n = 0; n < blank.tileCount(); ++n) {
                    DataChannel::TileReadOnly r(&blank, n), copy(r);
                    DataChannel::TileReadOnly mine(&own, n % own.tileCount());
                    ASSERT_EQ(r.elements<uint8_t>()[n * 13], 0);
                    ASSERT_EQ(mine.elements<uint8_t>()[4095], 0);
                }
            }
        });
    while (readersStarted.load() < 3)
        std::this_thread::yield();
    auto write = [](uint8_t value) {
        for (int round = 0; round < 20; ++round) {
            DataChannel ch(ISize(200, 130), TypeU8);
            DataChannel copy(ch);
            for (uint32_t n = 0; n < ch.tileCount(); ++n) {
                W w(&ch, n, W::QuickCheck, n % 2 ? W::OverwriteContent : W::KeepContent);
                if (n % 2)
                    std::memset(w.data(), value, 4096);
                else
                    w.elements<uint8_t>()[n] = value;
            }
            for (uint32_t n = 0; n < ch.tileCount(); ++n) {
                DataChannel::TileReadOnly r(&ch, n);
                ASSERT_EQ(r.elements<uint8_t>()[n], value);
                ASSERT_EQ(r.elements<uint8_t>()[4095 - n], n % 2 ? value : 0);
            }
            ASSERT_TRUE(copy.isUniform(nullptr)) << "the copy keeps the zero tile";
        }
    };
    runTogether([&] { write(5); }, [&] { write(200); });
    done = true;
    for (auto& t : readers)
        t.join();
    EXPECT_EQ(zero->readerCount(), 0u);
    EXPECT_EQ(zero->refCount(), refsBefore);
    EXPECT_EQ(ChannelOracle::contents(blank), std::vector<uint8_t>(256 * 256, 0));
}

// Two tile drivers read one source by runs of tiles while a third thread swaps the source's tiles
// between those of two other channels, and while the first driver's destination is copied: every
// destination tile comes out as the inverse of one whole tile of either channel.
TEST(DataChannelConcurrency, DriversPinningRunsNextToSlotSwapsAndCopies)
{
    const ISize size(64 * 20, 128);
    const DataChannel first = patterned(size, 3), second = patterned(size, 77);
    DataChannel source(first), a(size, TypeU8), b(size, TypeU8);
    auto drive = [&source](DataChannel& dst, std::vector<DataChannel>* copies) {
        const auto op = makeInvertProcessing(-1, -1);
        ProcessingTarget target;
        target.channel = &dst;
        target.region.unite(dst.rect());
        for (int round = 0; round < 30; ++round) {
            applyProcessing(*op, target, {&source, {0, 0}});
            // Every other round, so that the next run finds its tiles shared and the one after
            // finds them private.
            if (copies && round % 2 == 0)
                copies->push_back(DataChannel(dst));
        }
    };
    std::atomic<bool> done{false};
    std::thread swapper([&] {
        for (int round = 0; !done.load(); ++round)
            for (uint32_t n = 0; n < source.tileCount(); ++n)
                source.shareTile(n, (round + n) % 2 ? second : first, n);
    });
    std::vector<DataChannel> copies;
    runTogether([&] { drive(a, &copies); }, [&] { drive(b, nullptr); });
    done = true;
    swapper.join();
    copies.push_back(b);
    for (const DataChannel& ch : copies)
        for (uint32_t n = 0; n < ch.tileCount(); ++n) {
            DataChannel::TileReadOnly got(&ch, n), one(&first, n), two(&second, n);
            bool matchesOne = true, matchesTwo = true;
            for (int i = 0; i < 4096; ++i) {
                const uint8_t v = got.elements<uint8_t>()[i];
                matchesOne = matchesOne && v == uint8_t(255 - one.elements<uint8_t>()[i]);
                matchesTwo = matchesTwo && v == uint8_t(255 - two.elements<uint8_t>()[i]);
            }
            ASSERT_TRUE(matchesOne || matchesTwo) << "tile " << n;
        }
}

// A driver's source run holds its tiles through the channel, not tile by tile: a tile the source's
// slot lets go of meanwhile (shared over from another channel or set to a value) while the source
// holds its last reference must stay alive until the run ends.
TEST(DataChannelConcurrency, SourceRunsOutliveTheLastReferenceOfTheirTiles)
{
    const ISize size(64 * 20, 128);
    const DataChannel first = patterned(size, 3), second = patterned(size, 77);
    std::vector<uint8_t> one(size_t(size.width) * size.height), two(one.size());
    getData(first, first.rect(), one.data(), unsigned(size.width));
    getData(second, second.rect(), two.data(), unsigned(size.width));
    // A channel whose tiles nothing else references.
    auto privateCopy = [&](const std::vector<uint8_t>& data) {
        DataChannel ch(size, TypeU8);
        setData(ch, ch.rect(), data.data(), unsigned(size.width));
        return ch;
    };
    DataChannel source = privateCopy(one);
    const uint8_t flat = 0x55;
    std::atomic<bool> done{false};
    std::thread changer([&] {
        for (int round = 0; !done.load(); ++round) {
            DataChannel fresh = privateCopy(round % 2 ? two : one);
            for (uint32_t n = 0; n < source.tileCount(); ++n) {
                if ((round + n) % 4 == 0)
                    source.setTileValue(n, &flat);
                else
                    source.shareTile(n, fresh, n);
            }
        }
    });
    auto drive = [&](DataChannel& dst) {
        const auto op = makeInvertProcessing(-1, -1);
        ProcessingTarget target;
        target.channel = &dst;
        target.region.unite(dst.rect());
        for (int round = 0; round < 40; ++round)
            applyProcessing(*op, target, {&source, {0, 0}});
    };
    DataChannel a(size, TypeU8), b(size, TypeU8);
    runTogether([&] { drive(a); }, [&] { drive(b); });
    done = true;
    changer.join();
    for (const DataChannel* ch : {&a, &b}) {
        std::vector<uint8_t> got(one.size());
        getData(*ch, ch->rect(), got.data(), unsigned(size.width));
        for (uint32_t n = 0; n < ch->tileCount(); ++n) {
            const int x0 = int(n % ch->tilesAcross()) * 64, y0 = int(n / ch->tilesAcross()) * 64;
            bool matchesOne = true, matchesTwo = true, matchesFlat = true;
            for (int y = y0; y < y0 + 64; ++y)
                for (int x = x0; x < x0 + 64; ++x) {
                    const size_t i = size_t(y) * size.width + x;
                    matchesOne = matchesOne && got[i] == uint8_t(255 - one[i]);
                    matchesTwo = matchesTwo && got[i] == uint8_t(255 - two[i]);
                    matchesFlat = matchesFlat && got[i] == uint8_t(255 - flat);
                }
            ASSERT_TRUE(matchesOne || matchesTwo || matchesFlat) << "tile " << n;
        }
    }
}

// A driver's destination run next to copies of the destination and slots set to a value: the
// tiles the destination lets go of meanwhile stay alive until the run ends, and a run's tile that a
// copy shares meanwhile is written where the run pinned it. The last round, alone, gives the exact
// result.
TEST(DataChannelConcurrency, DestinationRunsNextToCopiesAndValueFills)
{
    const ISize size(64 * 20, 128);
    const DataChannel source = patterned(size, 11);
    DataChannel dst(size, TypeU8);
    const auto op = makeInvertProcessing(-1, -1);
    ProcessingTarget target;
    target.channel = &dst;
    target.region.unite(dst.rect());
    std::atomic<bool> done{false};
    std::thread meddler([&] {
        const uint8_t v = 200;
        for (int round = 0; !done.load(); ++round) {
            const DataChannel snapshot(dst);
            for (uint32_t n = 0; n < dst.tileCount(); ++n)
                if ((round + n) % 5 == 0)
                    dst.setTileValue(n, &v);
        }
    });
    for (int round = 0; round < 40; ++round)
        applyProcessing(*op, target, {&source, {0, 0}});
    done = true;
    meddler.join();
    applyProcessing(*op, target, {&source, {0, 0}});
    std::vector<uint8_t> want(size_t(size.width) * size.height), got(want.size());
    getData(source, source.rect(), want.data(), unsigned(size.width));
    for (uint8_t& w : want)
        w = uint8_t(255 - w);
    getData(dst, dst.rect(), got.data(), unsigned(size.width));
    EXPECT_EQ(got, want);
}
