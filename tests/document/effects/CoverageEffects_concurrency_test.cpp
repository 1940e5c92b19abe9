// The glows, the drop shadow, the satin and the bevel rendered on several threads at once from one shared
// coverage (its tiles shared into each thread's scratch plane), each thread with its own scratch
// cache and target: every result equals the one-thread render. Then a long satin render stopped
// from another thread ends in one of the states a stop may leave.

#include "EffectFixtures.h"

#include "document/effects/BaseEmboss.h"
#include "document/effects/DropShadow.h"
#include "document/effects/Glow.h"
#include "document/effects/Satin.h"

#include <gtest/gtest.h>

#include <memory>
#include <thread>
#include <vector>

namespace {

using namespace fxtest;

std::vector<std::unique_ptr<LayerEffect>> effects()
{
    std::vector<std::unique_ptr<LayerEffect>> list;
    auto* outer = new OuterGlow;
    outer->ParamsForEdit().Size = 24;
    list.emplace_back(outer);
    auto* inner = new InnerGlow;
    inner->ParamsForEdit().Size = 18;
    list.emplace_back(inner);
    auto* drop = new DropShadow;
    drop->ParamsForEdit().Size = 20;
    list.emplace_back(drop);
    auto* satin = new Satin;
    satin->ParamsForEdit().Size = 16;
    list.emplace_back(satin);
    auto* bevel = new Bevel;
    bevel->ParamsForEdit().Size = 12;
    list.emplace_back(bevel);
    return list;
}

std::vector<std::uint8_t> render(const LayerEffect& e, const DataChannel& cover, int type,
                                 const RenderStopFlag* stop)
{
    const IRect whole(IPoint(), cover.size());
    PixelPlane target = markedPlane(cover.size(), type);
    Buffers buffers;
    IRect request = whole;
    e.Render(regionOf(whole), cover, target, request, stop, 1.0f, buffers);
    return planeBytes(target);
}

TEST(CoverageEffectsConcurrency, ParallelRendersFromOneCoverage)
{
    const ISize size(320, 256);
    for (int type : {DataStorage::TypeU8, DataStorage::TypeFloat}) {
        SCOPED_TRACE(type);
        const DataChannel::shared_ptr_t cover = channelOf(square(size, IRect(64, 64, 256, 192)), type);
        const auto list = effects();
        std::vector<std::vector<std::uint8_t>> want;
        for (const auto& e : list)
            want.push_back(render(*e, *cover, type, nullptr));
        std::vector<std::vector<std::uint8_t>> got(list.size() * 2);
        std::vector<std::thread> threads;
        for (std::size_t i = 0; i < got.size(); ++i)
            threads.emplace_back([&, i] { got[i] = render(*list[i % list.size()], *cover, type, nullptr); });
        for (std::thread& t : threads)
            t.join();
        for (std::size_t i = 0; i < got.size(); ++i)
            EXPECT_EQ(got[i], want[i % list.size()]) << list[i % list.size()]->metaObject()->className();
    }
}

TEST(CoverageEffectsConcurrency, SatinStopFromAnotherThread)
{
    const ISize size(1024, 768);
    const DataChannel::shared_ptr_t cover =
        channelOf(square(size, IRect(100, 80, 900, 700)), DataStorage::TypeU16);
    Satin e;
    e.ParamsForEdit().Size = 90;
    expectStopFromAnotherThread(e, *cover, DataStorage::TypeU16);
}

} // namespace
