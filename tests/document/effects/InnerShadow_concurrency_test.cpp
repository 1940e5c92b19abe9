// A long inner-shadow render on one thread, stopped from another: it ends, and what it leaves is
// one of the states a stop may leave (nothing, the colour alone, or the whole render).

#include "EffectFixtures.h"

#include "document/effects/InnerShadow.h"

#include <gtest/gtest.h>

#include <thread>

namespace {

using namespace fxtest;

TEST(InnerShadowConcurrency, StopFromAnotherThread)
{
    const ISize size(1024, 768);
    const DataChannel::shared_ptr_t cover =
        channelOf(square(size, IRect(100, 80, 900, 700)), DataStorage::TypeU8);
    InnerShadow e;
    e.ParamsForEdit().Size = 120;
    e.ParamsForEdit().Choke = 20;
    const IRect whole(IPoint(), size);

    PixelPlane full = markedPlane(size, DataStorage::TypeU8);
    {
        Buffers buffers;
        IRect request = whole;
        e.Render(regionOf(whole), *cover, full, request, nullptr, 1.0f, buffers);
    }
    const PixelPlane before = markedPlane(size, DataStorage::TypeU8);

    for (int round = 0; round < 4; ++round) {
        PixelPlane target = markedPlane(size, DataStorage::TypeU8);
        RenderStopFlag stop{0};
        std::thread worker([&] {
            Buffers buffers;
            IRect request = whole;
            e.Render(regionOf(whole), *cover, target, request, &stop, 1.0f, buffers);
        });
        if (round > 0)
            std::this_thread::yield();
        stop.store(std::uint8_t(round + 1));
        worker.join();
        const bool colour = bytesOf(*target.channel(2)) == bytesOf(*full.channel(2));
        const bool alpha = bytesOf(*target.channel(13)) == bytesOf(*full.channel(13));
        EXPECT_TRUE(colour || bytesOf(*target.channel(2)) == bytesOf(*before.channel(2)));
        EXPECT_TRUE(alpha || bytesOf(*target.channel(13)) == bytesOf(*before.channel(13)));
        EXPECT_TRUE(colour || !alpha) << "the alpha comes after the colour";
    }
}

} // namespace
