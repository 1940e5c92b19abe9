// Two render workers run one shared Curves adjustment, each with its own cache as a render node
// keeps, while the interface thread detaches its own handle to the adjustment and edits the copy.
// The workers' results stay those of the shared parameters, and the edits reach only the copy.

#include "document/adjustments/Adjustment_Curves.h"

#include "document/adjustments/AdjustmentFixtures.h"

#include <gtest/gtest.h>

#include <atomic>
#include <thread>

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace adjtest;

TEST(AdjustmentsConcurrency, WorkersRenderWhileTheInterfaceEditsADetachedCopy)
{
    Adjustment::ptr_t shared(new Adjustment_Curves);
    {
        auto* curves = static_cast<Adjustment_Curves*>(shared.get());
        CurvesChannelData r;
        r.Points = {{0, 0.1f}, {0.5f, 0.8f}, {1, 0.9f}};
        curves->Channels[0] = r;
        curves->Channels[2] = CurvesChannelData();
        curves->Channels[3] = r;
    }
    const ISize size(200, 130);
    PixelPlane input = makePlane(0x1C, -1, size);
    std::vector<std::uint8_t> ramp(std::size_t(size.width * size.height));
    for (std::size_t i = 0; i < ramp.size(); ++i)
        ramp[i] = std::uint8_t(i * 13);
    for (std::uint32_t id : {2u, 3u, 4u})
        writeChannel(input, id, ramp);
    PixelPlane expected = input;
    runInPlace(*shared, expected, 0x1C);
    const auto wantRed = readChannel<std::uint8_t>(expected, 2);

    std::atomic<bool> stop{false};
    std::atomic<int> mismatches{0};
    const auto worker = [&](Adjustment::ptr_t own) {
        Adjustment::ProcessingCaches caches;
        for (int round = 0; round < 40 && !stop; ++round) {
            PixelPlane plane = input;
            own->Process(plane, plane, wholeRegions(0x1C, plane), 0, nullptr, caches);
            if (readChannel<std::uint8_t>(plane, 2) != wantRed)
                ++mismatches;
        }
    };
    std::thread a(worker, shared), b(worker, shared);
    for (int edit = 0; edit < 40; ++edit) {
        Adjustment::ptr_t third = shared;
        Adjustment::DetachForWrite(third);
        ASSERT_NE(third.get(), shared.get());
        auto* curves = static_cast<Adjustment_Curves*>(third.get());
        curves->Channels[0].Points[1].Y = float(edit % 10) / 10.0f;
        curves->Channels.erase(3);
        EXPECT_FALSE(curves->IsEqual(*shared));
    }
    a.join();
    b.join();
    stop = true;
    EXPECT_EQ(mismatches.load(), 0);
    EXPECT_EQ(static_cast<Adjustment_Curves*>(shared.get())->Channels.size(), 3u);
    EXPECT_EQ(static_cast<Adjustment_Curves*>(shared.get())->Channels.at(0).Points[1].Y, 0.8f);
}
