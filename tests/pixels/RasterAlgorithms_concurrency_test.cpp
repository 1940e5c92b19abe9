// The rescalers and histogram counts next to other threads: a rescale whose source shares tiles
// with a plane written meanwhile, and two counts of one plane at once. These are meant to run
// under ThreadSanitizer too.

#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"
#include "pixels/HistogramData.h"
#include "pixels/InterpolatedRescale.h"
#include "pixels/LayerTransform.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

// Each row is shifted by the seed times its row number, modulo 256. With w = 300 and seed 3, the
// first pixel of row 1 is 300 * 13 + 3 = 3903, which wraps to 63. Row 0 is the same for any seed.
std::vector<uint8_t> pattern(int w, int h, int seed)
{
    std::vector<uint8_t> v(size_t(w) * h);
    for (size_t i = 0; i < v.size(); ++i)
        v[i] = uint8_t((i * 13 + size_t(seed) * (i / size_t(w))) & 0xFF);
    return v;
}

// The buffer has one byte per pixel, so this suits 8-bit channels.
std::vector<uint8_t> contents(const DataChannel& ch)
{
    std::vector<uint8_t> out(size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), out.data(), unsigned(ch.width()));
    return out;
}

} // namespace

TEST(RasterAlgorithmsConcurrency, RescaleFromTilesSharedWithAPlaneWrittenMeanwhile)
{
    const int w = 300, h = 260;
    PixelPlane plane(GraySet, TypeU8, ISize(w, h), {});
    const std::vector<uint8_t> start = pattern(w, h, 3);
    setData(*plane.channelForWrite(ChannelGray), IRect(0, 0, w, h), start.data(), unsigned(w));
    // The copy shares every tile with the plane.
    const DataChannel source(*plane.channel(ChannelGray));

    DataChannel expected(ISize(170, 410), TypeU8);
    // Computed before the writer starts, as the undisturbed result to compare with.
    ASSERT_TRUE(rescaleBicubic(&expected, &source, expected.rect(), source.rect(), nullptr));

    std::atomic<bool> done{false};
    std::thread writer([&] {
        int round = 0;
        while (!done.load()) {
            // Seeds run from 10 to 16 and never equal the starting 3, so pixels leaking into the
            // source would differ from it.
            const std::vector<uint8_t> v = pattern(w, h, 10 + round++ % 7);
            // Asking for write access must detach the plane from tiles the source still holds; the
            // rescales below read those at the same time.
            setData(*plane.channelForWrite(ChannelGray), IRect(0, 0, w, h), v.data(), unsigned(w));
            const uint8_t value = uint8_t(round);
            plane.channelForWrite(ChannelGray)->fillRect(IRect(0, 0, 128, 128), &value);
        }
    });
    for (int k = 0; k < 6; ++k) {
        DataChannel out(ISize(170, 410), TypeU8);
        // The cast gives both arms of the choice one function pointer type. Odd passes run the
        // bilinear rescaler just for its reads; even ones also compare the bicubic result.
        ASSERT_TRUE((k % 2 ? static_cast<decltype(&rescaleBicubic)>(rescaleBilinear) : rescaleBicubic)(
            &out, &source, out.rect(), source.rect(), nullptr));
        if (k % 2 == 0) {
            EXPECT_EQ(contents(out), contents(expected));
        }
    }
    done = true;
    // The writer uses plane and done by reference, so it has to end before they go out of scope.
    writer.join();
}

TEST(RasterAlgorithmsConcurrency, TwoHistogramCountsAtOnce)
{
    const int w = 400, h = 300;
    PixelPlane plane(RgbSet | channelBit(ChannelAlpha), TypeU8, ISize(w, h), {});
    for (uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha}) {
        const std::vector<uint8_t> v = pattern(w, h, int(id));
        setData(*plane.channelForWrite(id), IRect(0, 0, w, h), v.data(), unsigned(w));
    }
    const ChannelSet ids = RgbSet | channelBit(HistogramData::LumaChannel) |
                           channelBit(HistogramData::SumChannel) | channelBit(13);
    HistogramData reference;
    reference.setChannels(ids);
    // Counted while no other thread runs, as the result both later counts must repeat.
    reference.compute(plane, nullptr);

    // Two counts of one plane, and a copy sharing the reference's records counted again.
    HistogramData a, b = reference;
    a.setChannels(ids);
    b.setChannels(ids);
    // Each thread fills its own object, so the plane is the input they both read, and b's new
    // count must not disturb the records it shared with reference.
    std::thread other([&] { a.compute(plane, nullptr); });
    b.compute(plane, nullptr);
    // Must come before a is read below, since the other thread writes it until then.
    other.join();
    ASSERT_EQ(a.count(), reference.count());
    ASSERT_EQ(b.count(), reference.count());
    for (int k = 0; k < reference.count(); ++k) {
        EXPECT_EQ(a.histogram(k).bins, reference.histogram(k).bins);
        EXPECT_EQ(b.histogram(k).bins, reference.histogram(k).bins);
    }
}
