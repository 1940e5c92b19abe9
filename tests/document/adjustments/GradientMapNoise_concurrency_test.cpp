// Two noise gradient maps with different seeds, dithering and transparency on, run on two threads
// while a third draws from the C library's generator: each result equals its single-thread run,
// because every map draws from a generator of its own.

#include "document/adjustments/Adjustment_GradientMapNoise.h"

#include "document/adjustments/AdjustmentFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;

TEST(GradientMapNoiseConcurrency, SeededMapsOnTwoThreadsBesideARandUser)
{
    const ISize size(140, 90);
    PixelPlane input = makePlane(0x201C, -1, size);
    for (std::uint32_t id : {2u, 3u, 4u, 13u}) {
        std::vector<std::uint8_t> v(std::size_t(size.width * size.height));
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = std::uint8_t((i * (id * 5 + 1)) % 256);
        writeChannel(input, id, v);
    }
    Adjustment_GradientMapNoise maps[2];
    for (int k = 0; k < 2; ++k) {
        maps[k].Params.Seed = 11 + 400 * k;
        maps[k].Params.Dithering = true;
        maps[k].Params.UseTransparency = true;
    }
    std::vector<std::uint8_t> want[2];
    for (int k = 0; k < 2; ++k) {
        PixelPlane p = input;
        runInPlace(maps[k], p, 0x201C);
        want[k] = readChannel<std::uint8_t>(p, 3);
        const auto alpha = readChannel<std::uint8_t>(p, 13);
        want[k].insert(want[k].end(), alpha.begin(), alpha.end());
    }
    ASSERT_NE(want[0], want[1]);

    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0};
    std::thread drawer([&] {
        // The C library's generator is someone else's: the maps must neither read nor move it.
        std::srand(5);
        while (!stop.load())
            (void)std::rand();
    });
    const auto worker = [&](int k) {
        for (int round = 0; round < 8; ++round) {
            PixelPlane p = input;
            runInPlace(maps[k], p, 0x201C);
            auto got = readChannel<std::uint8_t>(p, 3);
            const auto alpha = readChannel<std::uint8_t>(p, 13);
            got.insert(got.end(), alpha.begin(), alpha.end());
            if (got != want[k])
                ++mismatches;
        }
    };
    std::thread a(worker, 0), b(worker, 1);
    a.join();
    b.join();
    stop = true;
    drawer.join();
    EXPECT_EQ(mismatches.load(), 0);
}
