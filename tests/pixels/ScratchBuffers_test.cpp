/*
 * Checks the per-thread byte buffers, and the packing of separate channels into interleaved pixels
 * and back. The packing tests fill 64x64 channels with known ramps, pack a run of elements from
 * tile 0 through read-only tile accessors, and compare the bytes with the tile memory indexed
 * directly. Two of them also unpack the pixels into fresh channels and read these back with
 * getData. A run is a start and a count in tile elements, while the packed buffer begins at the
 * run's first pixel, so tile element m lands in pixel m - start.
 */
#include "pixels/ScratchBuffers.h"

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelFormat.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

TEST(ScratchBuffers, GrowOnlyWhenAskedForMore)
{
    // The first buffer holds 65536 bytes whatever was asked (the address sanitizer checks that
    // every byte is ours).
    auto* small = static_cast<uint8_t*>(threadInputBuffer(100, false));
    std::memset(small, 0x5A, 65536);
    EXPECT_EQ(threadInputBuffer(65536, false), small);

    // 70000 bytes exceed the first 65536, so this call has to grow the buffer. The old pointer is
    // not used from here on, because growth may move the block.
    auto* big = static_cast<uint8_t*>(threadInputBuffer(70000, true));
    for (int i = 0; i < 70000; ++i)
        ASSERT_EQ(big[i], 0) << i;
    // The write to the last byte requested shows that the grown block really reaches that far.
    big[69999] = 1;
    EXPECT_EQ(threadInputBuffer(100, false), big) << "buffers never shrink";

    // Asks for 10 bytes, yet 65536 are written below: the minimum size holds for this buffer too.
    // big[0] was found to be zero above, so a 1 there would mean that the two blocks overlap.
    auto* scratch = static_cast<uint8_t*>(threadScratchBuffer(10, true));
    EXPECT_NE(scratch, big);
    std::memset(scratch, 1, 65536);
    EXPECT_EQ(big[0], 0) << "the two buffers are apart";
}

TEST(ScratchBuffers, EachThreadHasItsOwn)
{
    // Taken before the thread starts and still held while it runs, so both buffers exist at the
    // same time. Fetched after the join, this one could get a released address and compare equal
    // by chance.
    void* mine = threadInputBuffer(64, false);
    void* theirs = nullptr;
    std::thread t([&] {
        theirs = threadInputBuffer(64, false);
        std::memset(theirs, 3, 65536);
    });
    // The join makes the write to theirs visible here. After it the pointer is compared but not
    // dereferenced, since the buffer belonged to a thread that has ended.
    t.join();
    EXPECT_NE(theirs, nullptr);
    EXPECT_NE(theirs, mine);
}

namespace {

// Fills a channel with a ramp whose seed shifts the values, so that channels made with different
// seeds can be told apart when they land in the wrong place.
DataChannel ramp(int type, int seed)
{
    DataChannel ch(ISize(64, 64), type);
    const uint32_t es = ch.elementSize();
    std::vector<uint8_t> bytes(4096 * es);
    for (int i = 0; i < 4096; ++i) {
        if (type == TypeFloat) {
            // Dividing by 8192, a power of two, is exact for these small integers, so neighbouring
            // elements differ.
            const float f = float(i + seed) / 8192.0f;
            std::memcpy(&bytes[i * es], &f, 4);
        } else {
            // The low es bytes of the value are kept, which relies on little-endian order and on
            // elements of at most 4 bytes. In TypeU8, element 100 with seed 1 is 301, stored as
            // 45.
            const uint32_t v = uint32_t(i * 3 + seed);
            std::memcpy(&bytes[i * es], &v, es);
        }
    }
    setData(ch, ch.rect(), bytes.data(), 64 * es);
    return ch;
}

} // namespace

TEST(ScratchBuffers, PackGrayAndAlpha)
{
    DataChannel gray = ramp(TypeU8, 0), alpha = ramp(TypeU8, 100);
    const uint32_t ids[] = {ChannelGray, ChannelAlpha};
    const PixelFormat f(ids, 2u, TypeU8);
    DataChannel::TileReadOnly readers[2] = {{&gray, 0}, {&alpha, 0}};
    // Three pixels of two bytes fill 6 of the 8 bytes; the last two are guards. The first pixel is
    // 192 and 292, the latter wrapping to 36.
    uint8_t out[8];
    std::memset(out, 0xEE, sizeof(out));
    packRows(out, readers, f, 64, 3);
    const uint8_t expected[8] = {uint8_t(64 * 3),
                                 uint8_t(64 * 3 + 100),
                                 uint8_t(65 * 3),
                                 uint8_t(65 * 3 + 100),
                                 uint8_t(66 * 3),
                                 uint8_t(66 * 3 + 100),
                                 0xEE,
                                 0xEE};
    EXPECT_EQ(std::memcmp(out, expected, 8), 0);
}

TEST(ScratchBuffers, PackAndUnpackAgainstAFlatOracle)
{
    for (int type : {TypeU8, TypeU16, TypeFloat}) {
        const uint32_t es = elementSize(type);
        DataChannel r = ramp(type, 1), g = ramp(type, 2), b = ramp(type, 3);
        // A placeholder between the entries consumes no reader.
        const PixelFormat::Entry entries[] = {{ChannelRed, type},
                                              {ChannelNone, type},
                                              {ChannelGreen, type},
                                              {ChannelBlue, type},
                                              {PixelFormat::EndOfList, 0}};
        const PixelFormat f(entries);
        DataChannel::TileReadOnly readers[3] = {{&r, 0}, {&g, 0}, {&b, 0}};
        std::vector<uint8_t> buf(size_t(f.pixelSize()) * 4096, 0xAA);
        packRows(buf.data(), readers, f, 100, 1000);
        const DataChannel* chans[3] = {&r, &g, &b};
        // Entry 1 is the placeholder, so readers 0, 1 and 2 belong to entries 0, 2 and 3.
        const uint32_t offs[3] = {f.offset(0), f.offset(2), f.offset(3)};
        for (int m = 100; m < 1100; ++m)
            for (int c = 0; c < 3; ++c)
                ASSERT_EQ(std::memcmp(&buf[size_t(m - 100) * f.pixelSize() + offs[c]],
                                      static_cast<const uint8_t*>(readers[c].data()) + size_t(m) * es, es),
                          0)
                    << type << " " << m << " " << c;
        (void)chans;
        // Placeholder bytes are untouched.
        EXPECT_EQ(buf[f.offset(1)], 0xAA);

        DataChannel r2(ISize(64, 64), type), g2(ISize(64, 64), type), b2(ISize(64, 64), type);
        {
            // The inner scope ends the writers before getData reads the channels.
            DataChannel::TileReadWrite writers[3] = {{&r2, 0}, {&g2, 0}, {&b2, 0}};
            unpackRows(writers, buf.data(), f, 100, 1000);
        }
        std::vector<uint8_t> back(4096 * es), orig(4096 * es);
        // Green is the entry right after the placeholder. Had the placeholder used up a writer,
        // green would have gone into b2 and g2 would have stayed zero.
        getData(g2, g2.rect(), back.data(), 64 * es);
        getData(g, g.rect(), orig.data(), 64 * es);
        EXPECT_EQ(std::memcmp(&back[100 * es], &orig[100 * es], 1000 * es), 0) << type;
        // Element 0 lies before the run. In the integer ramps its source value is 2, so copying
        // too much at the front would show.
        EXPECT_EQ(back[0], 0);
    }
}

TEST(ScratchBuffers, MixedOrUnsupportedTypesWriteNothing)
{
    DataChannel a = ramp(TypeU8, 0), b = ramp(TypeU16, 0);
    const PixelFormat::Entry entries[] = {
        {ChannelGray, TypeU8}, {ChannelAlpha, TypeU16}, {PixelFormat::EndOfList, 0}};
    DataChannel::TileReadOnly readers[2] = {{&a, 0}, {&b, 0}};
    std::vector<uint8_t> buf(64, 0x77);
    // The gray entry matches its reader, but one entry of another type is enough to keep the whole
    // call from writing.
    packRows(buf.data(), readers, PixelFormat(entries), 0, 10);
    EXPECT_EQ(buf, std::vector<uint8_t>(64, 0x77));
    const uint32_t ids[] = {ChannelGray};
    // Four pixels of doubles would fit in the 64 bytes, so the unchanged buffer comes from the
    // type being refused; the next call has a supported type but a count of zero.
    packRows(buf.data(), readers, PixelFormat(ids, 1u, TypeDouble), 0, 4);
    packRows(buf.data(), readers, PixelFormat(ids, 1u, TypeU8), 0, 0);
    EXPECT_EQ(buf, std::vector<uint8_t>(64, 0x77));
}

// Three and four entries back to back take whole pixels at a time: every element lands where the
// entry-by-entry rule puts it, for runs that are no multiple of the vector width and starts that
// are not aligned; a run ending at the tile's last element stays within the tile.
TEST(ScratchBuffers, DenseFormatsAgainstAFlatOracle)
{
    struct Run {
        int start, count;
    };
    // The whole tile; an odd start with 1003 elements, which is 62 groups of 16 and 11 over; and
    // two short runs that both end at element 4096.
    const Run runs[] = {{0, 4096}, {7, 1003}, {4090, 6}, {64 * 63 + 5, 59}};
    for (int type : {TypeU8, TypeU16, TypeFloat}) {
        for (uint32_t n : {3u, 4u}) {
            const uint32_t es = elementSize(type);
            std::vector<DataChannel> chans;
            for (uint32_t c = 0; c < n; ++c)
                chans.push_back(ramp(type, int(37 * c + 1)));
            const uint32_t ids[] = {ChannelCyan, ChannelMagenta, ChannelYellow, ChannelBlack};
            const PixelFormat f(ids, n, type);
            for (const Run& run : runs) {
                SCOPED_TRACE(testing::Message() << type << " x" << n << " at " << run.start);
                std::vector<DataChannel::TileReadOnly> readers;
                for (uint32_t c = 0; c < n; ++c)
                    readers.emplace_back(&chans[c], 0);
                // One spare pixel follows the run. With three entries, a store that writes four
                // elements for the last pixel would spill into it.
                std::vector<uint8_t> buf(size_t(f.pixelSize()) * (run.count + 1), 0xAA);
                packRows(buf.data(), readers.data(), f, run.start, run.count);
                for (int m = 0; m < run.count; ++m)
                    for (uint32_t c = 0; c < n; ++c)
                        ASSERT_EQ(std::memcmp(&buf[size_t(m) * f.pixelSize() + c * es],
                                              static_cast<const uint8_t*>(readers[c].data()) +
                                                  size_t(run.start + m) * es,
                                              es),
                                  0)
                            << m << " " << c;
                EXPECT_EQ(buf[size_t(run.count) * f.pixelSize()], 0xAA) << "past the run";

                std::vector<DataChannel> back;
                for (uint32_t c = 0; c < n; ++c)
                    back.emplace_back(ISize(64, 64), type);
                {
                    // The writers hold pointers into back, so that vector must be complete first:
                    // a later emplace_back could move the channels.
                    std::vector<DataChannel::TileReadWrite> writers;
                    for (uint32_t c = 0; c < n; ++c)
                        writers.emplace_back(&back[c], 0);
                    unpackRows(writers.data(), buf.data(), f, run.start, run.count);
                }
                for (uint32_t c = 0; c < n; ++c) {
                    std::vector<uint8_t> got(4096 * es), orig(4096 * es);
                    getData(back[c], back[c].rect(), got.data(), 64 * es);
                    getData(chans[c], chans[c].rect(), orig.data(), 64 * es);
                    EXPECT_EQ(std::memcmp(&got[size_t(run.start) * es], &orig[size_t(run.start) * es],
                                          size_t(run.count) * es),
                              0)
                        << c;
                    // Elements outside the run keep their zeros.
                    if (run.start > 0) {
                        // Looks at the byte just before the run. The conditions here and below
                        // skip runs that touch an end of the tile, where the index would fall
                        // outside got.
                        EXPECT_EQ(got[size_t(run.start) * es - 1], 0) << c;
                    }
                    if (run.start + run.count < 4096) {
                        EXPECT_EQ(got[size_t(run.start + run.count) * es], 0) << c;
                    }
                }
            }
        }
    }
}

// An unbound reader among dense entries leaves its bytes alone, as in any other format.
TEST(ScratchBuffers, DenseFormatWithAnUnboundReader)
{
    DataChannel r = ramp(TypeU8, 1), b = ramp(TypeU8, 3), a = ramp(TypeU8, 4);
    const PixelFormat f(RgbAlphaSet, TypeU8);
    // The empty reader still takes its slot, unlike a placeholder entry, so blue and alpha stay at
    // indices 2 and 3.
    DataChannel::TileReadOnly readers[4] = {{&r, 0}, {}, {&b, 0}, {&a, 0}};
    std::vector<uint8_t> buf(4 * 40, 0xAA);
    packRows(buf.data(), readers, f, 10, 40);
    for (int m = 0; m < 40; ++m) {
        // The run starts at element 10, so pixel 0 has red 10 * 3 + 1 = 31 and alpha 34, with 0xAA
        // left between them in the green byte.
        EXPECT_EQ(buf[size_t(m) * 4 + 0], readers[0].elements<uint8_t>()[10 + m]) << m;
        EXPECT_EQ(buf[size_t(m) * 4 + 1], 0xAA) << m;
        EXPECT_EQ(buf[size_t(m) * 4 + 3], readers[3].elements<uint8_t>()[10 + m]) << m;
    }
}
