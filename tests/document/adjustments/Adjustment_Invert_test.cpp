// Invert: which channels of a region it inverts, the complement per element type, and the
// cancel seen between channels.

#include "document/adjustments/Adjustment_Invert.h"

#include "document/adjustments/AdjustmentFixtures.h"
#include "frame/ProgressData.h"

#include <gtest/gtest.h>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;
using DataStorage::channelBit;

namespace {

// The unequal sides matter because the checks index by y * width + x, so a mix-up of rows and
// columns would not match.
const ISize kSize(80, 70);

// Channels 2, 3, 4, 13, 14 of an 8-bit plane, each a different constant-free ramp.
PixelPlane rampPlane()
{
    // Bit n of a set stands for channel n, so 0x601C holds 2, 3, 4, 13 and 14. Type -1 gives 8-bit
    // elements.
    PixelPlane p = makePlane(0x601C, -1, kSize);
    for (std::uint32_t id : {2u, 3u, 4u, 13u, 14u}) {
        std::vector<std::uint8_t> v(std::size_t(kSize.width * kSize.height));
        // Each value is (i + 1) * id modulo 256. Channel 3 runs 3, 6, 9 up to 255 at i = 84, then
        // wraps to 2.
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = std::uint8_t(i * id + id);
        writeChannel(p, id, v);
    }
    return p;
}

} // namespace

TEST(Adjustment_Invert, InvertsTheChannelsTheRegionSelects)
{
    const IRect maskArea(8, 8, 40, 30);
    struct Case {
        const char* what;
        ChannelSet set;
        // Channels expected to change. The others of the five must keep their values even when the
        // region selects them.
        ChannelSet inverted;
        bool maskList;
    };
    // Alpha (13) stays in every row. The mask (14) is inverted when it is the whole set, but not
    // when alpha comes with it: 0x6000 expects no change at all.
    const Case cases[] = {
        {"colour and alpha: colour only", 0x201C, 0x1C, false},
        {"mask alone over its own list", channelBit(14), channelBit(14), true},
        {"alpha and mask without colour", 0x6000, 0, false},
        {"nothing", 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const PixelPlane before = rampPlane();
        PixelPlane plane = before;
        ChannelRegions regions(c.set, listOf(IRect(0, 0, kSize.width, kSize.height)));
        // Channel 14 gets a list of its own in place of the whole plane, so its pixels outside
        // maskArea must stay as they were.
        if (c.maskList)
            regions.setRegionFor(14, listOf(maskArea));
        Adjustment::ProcessingCaches caches;
        // Source and destination are one plane, so the expected values have to come from the copy
        // kept in before.
        Adjustment_Invert().Process(plane, plane, regions, 0, nullptr, caches);
        for (std::uint32_t id : {2u, 3u, 4u, 13u, 14u}) {
            const auto was = readChannel<std::uint8_t>(before, id);
            const auto got = readChannel<std::uint8_t>(plane, id);
            for (int y = 0; y < kSize.height; ++y)
                for (int x = 0; x < kSize.width; ++x) {
                    const std::size_t i = std::size_t(y * kSize.width + x);
                    const bool inside = !c.maskList || maskArea.contains(IPoint(x, y));
                    const bool flip = (c.inverted & channelBit(id)) && inside;
                    // ASSERT leaves the test function at the first wrong pixel: one message
                    // instead of thousands, but the remaining cases do not run either.
                    ASSERT_EQ(got[i], flip ? 255 - was[i] : was[i]) << id << " at " << x << "," << y;
                }
        }
    }
}

TEST(Adjustment_Invert, ComplementPerElementTypeAndTwiceIsIdentity)
{
    {
        PixelPlane p = makePlane(0x2, -1, kSize);
        fillChannel<std::uint8_t>(p, 1, 0);
        runInPlace(Adjustment_Invert(), p, 0x2);
        EXPECT_EQ(readChannel<std::uint8_t>(p, 1)[5], 255);
    }
    {
        PixelPlane p = makePlane(0x2, -2, kSize);
        fillChannel<std::uint16_t>(p, 1, 1000);
        runInPlace(Adjustment_Invert(), p, 0x2);
        // 16-bit elements are complemented against 65535: 65535 - 1000 = 64535.
        EXPECT_EQ(readChannel<std::uint16_t>(p, 1)[5], 64535);
    }
    {
        PixelPlane p = makePlane(0x2, -3, kSize);
        fillChannel<float>(p, 1, 0.25f);
        runInPlace(Adjustment_Invert(), p, 0x2);
        // Floats are complemented against 1. Both 0.25 and 0.75 are exact in binary, so an exact
        // comparison holds.
        EXPECT_EQ(readChannel<float>(p, 1)[5], 0.75f);
    }
    for (int type : {-1, -2}) {
        SCOPED_TRACE(type);
        PixelPlane p = makePlane(0x1C, type, kSize);
        std::vector<std::uint16_t> v16(std::size_t(kSize.width * kSize.height));
        std::vector<std::uint8_t> v8(v16.size());
        for (std::size_t i = 0; i < v16.size(); ++i) {
            // The product wraps at 65536, so i = 68 gives 66436 - 65536 = 900. The values spread
            // over the whole 16-bit range.
            v16[i] = std::uint16_t(i * 977);
            v8[i] = std::uint8_t(i * 7);
        }
        for (std::uint32_t id : {2u, 3u, 4u})
            type == -1 ? writeChannel(p, id, v8) : writeChannel(p, id, v16);
        runInPlace(Adjustment_Invert(), p, 0x1C);
        // Without this check a run that changed nothing would pass the round trip below. Pixel 1
        // goes from 7 to 248 in 8 bits, or from 977 to 64558 in 16.
        EXPECT_NE(type == -1 ? readChannel<std::uint8_t>(p, 3)[1] : readChannel<std::uint16_t>(p, 3)[1],
                  type == -1 ? v8[1] : v16[1]);
        runInPlace(Adjustment_Invert(), p, 0x1C);
        for (std::uint32_t id : {2u, 3u, 4u})
            if (type == -1)
                EXPECT_EQ(readChannel<std::uint8_t>(p, id), v8);
            else
                EXPECT_EQ(readChannel<std::uint16_t>(p, id), v16);
    }
}

TEST(Adjustment_Invert, OutOfPlaceWritesTheDestinationOnly)
{
    PixelPlane src = makePlane(0x1C, -1, kSize);
    PixelPlane dst = makePlane(0x1C, -1, kSize);
    for (std::uint32_t id : {2u, 3u, 4u}) {
        fillChannel<std::uint8_t>(src, id, std::uint8_t(id * 10));
        // The destination starts at 1, so inverting its own content would give 254 and not the
        // 235, 225 and 215 expected from the source.
        fillChannel<std::uint8_t>(dst, id, 1);
    }
    Adjustment::ProcessingCaches caches;
    Adjustment_Invert().Process(src, dst, wholeRegions(0x1C, src), 0, nullptr, caches);
    for (std::uint32_t id : {2u, 3u, 4u}) {
        EXPECT_EQ(readChannel<std::uint8_t>(dst, id)[0], 255 - id * 10);
        EXPECT_EQ(readChannel<std::uint8_t>(src, id)[0], id * 10);
    }
}

TEST(Adjustment_Invert, ACancelIsSeenBetweenChannels)
{
    PixelPlane p = makePlane(0x1C, -1, kSize);
    for (std::uint32_t id : {2u, 3u, 4u})
        fillChannel<std::uint8_t>(p, id, 10);
    DataStorage::ProgressData progress;
    // The flag is up before the run starts, yet channel 2 is still expected to be done: the cancel
    // takes effect after a channel, not ahead of the first.
    progress.cancel = true;
    runInPlace(Adjustment_Invert(), p, 0x1C, &progress);
    // The channel under way is finished; the later ones stay.
    EXPECT_EQ(readChannel<std::uint8_t>(p, 2)[0], 245);
    EXPECT_EQ(readChannel<std::uint8_t>(p, 3)[0], 10);
    EXPECT_EQ(readChannel<std::uint8_t>(p, 4)[0], 10);
    EXPECT_TRUE(progress.stages.empty());

    // Without a cancel every channel counts its step and the stage closes.
    DataStorage::ProgressData plain;
    // This runs on the plane the cancelled run left, so channel 2 goes back from 245 to 10 while
    // channels 3 and 4 are inverted for the first time.
    runInPlace(Adjustment_Invert(), p, 0x1C, &plain);
    EXPECT_EQ(readChannel<std::uint8_t>(p, 4)[0], 245);
    EXPECT_TRUE(plain.stages.empty());
    // The total is built from one step per channel, and fractions such as thirds need not add up
    // to exactly 1, hence the tolerance.
    EXPECT_NEAR(plain.progress.load(), 1.0, 1e-9);
}
