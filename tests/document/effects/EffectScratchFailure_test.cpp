// The emboss family and the colour stroke when their named scratch memory cannot be had: the
// render draws nothing, the target keeps every byte, and the block keeps what it had.

#include "EffectFixtures.h"

#include "document/effects/BaseEmboss.h"
#include "document/effects/ColorStroke.h"

#include <gtest/gtest.h>

#include <memory>

// Allocations above 2 MiB fail by returning null: a render of a 1000 x 1000 coverage asks for
// more than that in one block, a small one does not. Tile slabs are 1 MiB and stay served.
extern "C" const char* __asan_default_options()
{
    return "allocator_may_return_null=1:max_allocation_size_mb=2";
}

namespace {

using namespace fxtest;

std::unique_ptr<LayerEffect> effectOf(bool stroke)
{
    if (stroke) {
        auto s = std::make_unique<ColorStroke>();
        s->paramsForEdit().Size = 6;
        return s;
    }
    auto e = std::make_unique<Emboss>();
    e->ParamsForEdit().Smooth = 5;
    return e;
}

// The channels of a plane of side x side, filled tile by tile: no buffer of the whole plane, which
// the allocation limit would refuse.
DataChannel::shared_ptr_t coverage(int side, int type)
{
    DataChannel::shared_ptr_t c(new DataChannel(ISize(side, side), type));
    c->fillRect(c->rect(), nullptr);
    c->fillRectMax(IRect(side / 4, side / 4, side * 3 / 4, side * 3 / 4));
    return c;
}

PixelPlane marked(int side, int type)
{
    PixelPlane p(PixelFormat(0x201C, type), ISize(side, side), PixelPlane::ProfilePtr());
    for (std::uint32_t id : {2u, 3u, 4u, 13u})
        p.channelForWrite(id)->fillRectMax(IRect(0, 0, side, side));
    return p;
}

// Whether every element of every channel still holds the full scale, row by row.
bool stillMarked(const PixelPlane& p)
{
    for (std::uint32_t id : {2u, 3u, 4u, 13u}) {
        const DataChannel& c = *p.channel(id);
        DataChannel row(ISize(c.width(), 1), c.type());
        row.fillRectMax(row.rect());
        const std::vector<std::uint8_t> full = bytesOf(row);
        for (int y = 0; y < c.height(); ++y) {
            std::vector<std::uint8_t> got(full.size());
            DataStorage::getData(c, IRect(0, y, c.width(), y + 1), got.data(), unsigned(got.size()), 1);
            if (got != full)
                return false;
        }
    }
    return true;
}

TEST(EffectScratchFailure, RenderDrawsNothingAndKeepsTheTarget)
{
#if !defined(__SANITIZE_ADDRESS__)
    GTEST_SKIP() << "the failing allocation is set up through the address sanitizer's options";
#endif
    for (bool stroke : {false, true})
        for (int type : {DataStorage::TypeU8, DataStorage::TypeFloat}) {
            SCOPED_TRACE(testing::Message() << (stroke ? "stroke " : "emboss ") << type);
            const std::unique_ptr<LayerEffect> e = effectOf(stroke);
            for (int side : {1000, 200}) {
                const IRect all(0, 0, side, side);
                const DataChannel::shared_ptr_t c = coverage(side, type);
                PixelPlane target = marked(side, type);
                Buffers buffers;
                auto* kept = buffers.GetMemory<std::uint8_t>(QStringLiteral("Float_buf"), 64, true);
                ASSERT_NE(kept, nullptr);
                for (int i = 0; i < 64; ++i)
                    kept[i] = std::uint8_t(i);
                IRect request = all;
                e->Render(regionOf(all), *c, target, request, nullptr, 1.0f, buffers);
                if (side == 200) {
                    // The same render within the limit draws: the large one failed for its memory.
                    EXPECT_FALSE(stillMarked(target));
                    continue;
                }
                EXPECT_TRUE(stillMarked(target));
                EXPECT_EQ(buffers.GetMemory<std::uint8_t>(QStringLiteral("Float_buf"), 64, false), kept);
                for (int i = 0; i < 64; ++i)
                    ASSERT_EQ(kept[i], std::uint8_t(i)) << i;
            }
        }
}

} // namespace
