// Concurrent LayerCombiner::Combine calls on separate targets, each with its own operator and
// scratch cache, the targets sharing their backdrop channels by copy on write.

#include "document/LayerCombiner.h"
#include "pixels/tBufferMgr.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include <gtest/gtest.h>

#include <thread>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::DataStorage;

namespace {

constexpr int kSide = 192; // 3 x 3 tiles

// Works for one-byte channels only: the buffer holds one byte per pixel and the row stride equals
// the width.
std::vector<uint8_t> read(const DataChannel& ch)
{
    std::vector<uint8_t> out(size_t(ch.width()) * ch.height());
    getData(ch, ch.rect(), out.data(), unsigned(ch.width()), 1);
    return out;
}

TEST(LayerCombineConcurrency, SeparateTargetsSharingTheBackdropChannels)
{
    PixelPlane backdrop(RgbAlphaSet, TypeU8, ISize(kSide, kSide), PixelPlane::ProfilePtr());
    PixelPlane layer(RgbAlphaSet, TypeU8, ISize(kSide, kSide), PixelPlane::ProfilePtr());
    std::vector<uint8_t> pattern(size_t(kSide) * kSide);
    // 31 and 253 share no factor, so the values run through all of 0 to 252 before repeating. 255
    // never occurs, so the backdrop alpha is opaque only where the fill below makes it so.
    for (size_t i = 0; i < pattern.size(); ++i)
        pattern[i] = uint8_t(i * 31 % 253);
    for (uint32_t id : {2u, 3u, 4u, uint32_t(ChannelAlpha)}) {
        setData(*backdrop.channelForWrite(id), IRect(0, 0, kSide, kSide), pattern.data(), kSide, 1);
        // Ids 2, 3 and 4 give 120, 180 and 240; a larger id wraps modulo 256 in the cast.
        const uint8_t v = uint8_t(60 * id);
        layer.channelForWrite(id)->fillRect(IRect(0, 0, kSide, kSide), &v);
    }
    // One tile of the layer stays transparent, one of the backdrop opaque: the shortcuts share tiles.
    const uint8_t zero = 0, full = 255;
    layer.channelForWrite(ChannelAlpha)->fillRect(IRect(0, 0, 64, 64), &zero);
    backdrop.channelForWrite(ChannelAlpha)->fillRect(IRect(64, 64, 128, 128), &full);

    RectList region;
    region.unite(IRect(0, 0, kSide, kSide));
    // Thread t uses opacities[t] and is compared with want[t], so there must be at least kThreads
    // entries.
    const float opacities[] = {1.0f, 0.6f, 0.3f, 0.85f};
    constexpr int kThreads = 4;

    // Single-threaded results first.
    std::vector<std::vector<uint8_t>> want;
    for (float o : opacities) {
        PixelPlane target(backdrop);
        Document::LayerCombiner c;
        c.SetOpacityCoeff(o);
        tBufferMgr<PixelPlane> cache;
        c.Combine(target, region, RgbAlphaSet, layer, *layer.channel(ChannelAlpha), IPoint(0, 0), false,
                  &cache);
        std::vector<uint8_t> all;
        for (uint32_t id : {2u, 3u, 4u, uint32_t(ChannelAlpha)}) {
            const auto v = read(*target.channel(id));
            all.insert(all.end(), v.begin(), v.end());
        }
        want.push_back(all);
    }

    // Sized before the threads start, so each thread assigns its own element and the vector never
    // reallocates under them.
    std::vector<PixelPlane> targets(kThreads, backdrop);
    std::vector<std::thread> threads;
    // t is captured by value because the loop changes it while threads run; the rest is captured
    // by reference.
    for (int t = 0; t < kThreads; ++t)
        threads.emplace_back([&, t] {
            Document::LayerCombiner c;
            c.SetOpacityCoeff(opacities[t]);
            // Combiner and cache live through all three rounds, so the last round, the one kept,
            // runs with whatever state the first two left.
            tBufferMgr<PixelPlane> cache;
            for (int round = 0; round < 3; ++round) {
                PixelPlane target(backdrop);
                c.Combine(target, region, RgbAlphaSet, layer, *layer.channel(ChannelAlpha), IPoint(0, 0),
                          false, &cache);
                if (round == 2)
                    targets[size_t(t)] = target;
            }
        });
    // The joins must come before the targets are read below, or the reads would race with the
    // assignments.
    for (auto& th : threads)
        th.join();

    for (int t = 0; t < kThreads; ++t) {
        std::vector<uint8_t> all;
        // Same channel order as in the single-threaded pass, since the planes are compared as one
        // joined byte sequence.
        for (uint32_t id : {2u, 3u, 4u, uint32_t(ChannelAlpha)}) {
            const auto v = read(*targets[size_t(t)].channel(id));
            all.insert(all.end(), v.begin(), v.end());
        }
        EXPECT_EQ(all, want[size_t(t)]) << t;
    }
    // The shared backdrop is untouched.
    EXPECT_EQ(read(*backdrop.channel(ChannelRed)), pattern);
}

} // namespace
