// Two render nodes, each with its own clone of one hue/saturation adjustment and its own cache
// (the shared table record and the scratch plane live in that cache), run on two threads while
// the interface thread edits a detached copy. Each node's results stay those of its parameters.

#include "document/adjustments/Adjustment_HueSaturation.h"

#include "document/adjustments/AdjustmentFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;

TEST(HueSaturationConcurrency, NodesWithTheirOwnCachesWhileTheInterfaceEditsACopy)
{
    Adjustment::ptr_t shared(new Adjustment_HueSaturation);
    {
        auto* hs = static_cast<Adjustment_HueSaturation*>(shared.get());
        hs->Params.Entries[0].Hue = 1.0f;
        hs->Params.Entries[3].Saturation = -0.5f;
    }
    const ISize size(150, 130);
    PixelPlane input = makePlane(0x1C, -3, size);
    for (std::uint32_t id : {2u, 3u, 4u}) {
        std::vector<float> v(std::size_t(size.width * size.height));
        for (std::size_t i = 0; i < v.size(); ++i)
            v[i] = float((i * (id * 7 + 3)) % 251) / 250.0f;
        writeChannel(input, id, v);
    }
    PixelPlane expected = input;
    runInPlace(*shared, expected, 0x1C);
    const auto want = readChannel<float>(expected, 3);

    std::atomic<int> mismatches{0};
    const auto node = [&](Adjustment::ptr_t own) {
        Adjustment::ProcessingCaches caches;
        for (int round = 0; round < 20; ++round) {
            PixelPlane plane = input;
            own->Process(plane, plane, wholeRegions(0x1C, plane), 0, nullptr, caches);
            if (readChannel<float>(plane, 3) != want)
                ++mismatches;
        }
    };
    std::thread a(node, Adjustment::ptr_t(shared->Clone())), b(node, Adjustment::ptr_t(shared->Clone()));
    for (int edit = 0; edit < 40; ++edit) {
        Adjustment::ptr_t copy = shared;
        Adjustment::DetachForWrite(copy);
        ASSERT_NE(copy.get(), shared.get());
        auto* hs = static_cast<Adjustment_HueSaturation*>(copy.get());
        hs->Params.Entries[1].Lightness = float(edit % 10) / 10.0f + 0.1f;
        EXPECT_FALSE(hs->IsEqual(*shared));
    }
    a.join();
    b.join();
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(static_cast<Adjustment_HueSaturation*>(shared.get())->Params.Entries[1].Lightness, 0.0f);
}
