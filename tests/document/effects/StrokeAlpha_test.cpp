// The colour stroke's alpha rule: its values per element type, the 16-bit vector loop against
// the scalar one, and uniform and cut tiles.

#include "EffectFixtures.h"

#include "document/effects/StrokeAlpha.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

namespace {

using namespace fxtest;

TEST(StrokeAlpha, Values)
{
    // No stroke keeps what lies below, full scale included.
    for (std::uint8_t d : {0, 1, 128, 254, 255})
        EXPECT_EQ(strokeAlphaValue<std::uint8_t>(0, d, 0.3f), d);
    for (std::uint16_t d : {0, 1, 32768, 65534, 65535})
        EXPECT_EQ(strokeAlphaValue<std::uint16_t>(0, d, 0.7f), d);
    for (float d : {0.0f, 0.25f, 1.0f})
        EXPECT_EQ(strokeAlphaValue<float>(0.0f, d, 0.5f), d);
    // An opaque stroke gives the opacity whatever lies below: 127 at 0.5 in 8 bits (127.5).
    for (std::uint8_t d : {0, 77, 255}) {
        EXPECT_EQ(strokeAlphaValue<std::uint8_t>(255, d, 1.0f), 255);
        EXPECT_EQ(strokeAlphaValue<std::uint8_t>(255, d, 0.5f), 127);
    }
    EXPECT_EQ(strokeAlphaValue<std::uint16_t>(65535, 0, 1.0f), 65535);
    EXPECT_EQ(strokeAlphaValue<std::uint16_t>(65535, 65535, 0.5f), 32767);
    EXPECT_EQ(strokeAlphaValue<float>(1.0f, 0.2f, 0.5f), 0.5f);
    // Partial coverage over transparency at full opacity keeps its value.
    EXPECT_EQ(strokeAlphaValue<std::uint8_t>(128, 0, 1.0f), 128);
    EXPECT_EQ(strokeAlphaValue<std::uint16_t>(1000, 0, 1.0f), 1000);
    // Floats outside 0..1 (and NaN) are limited.
    EXPECT_EQ(strokeAlphaValue<float>(2.0f, 0.0f, 1.0f), 1.0f);
    EXPECT_EQ(strokeAlphaValue<float>(std::nanf(""), 0.5f, 1.0f), 0.0f);
    EXPECT_EQ(strokeAlphaValue<float>(-1.0f, 0.0f, 1.0f), 0.0f);
}

// Every pair of a table of values, at several opacities and misalignments.
TEST(StrokeAlpha, SixteenBitVectorLoopEqualsTheScalar)
{
    std::vector<std::uint16_t> table = {0,    1,     2,     3,     127,   128,   255,  256,
                                        1000, 32767, 32768, 32769, 65533, 65534, 65535};
    std::mt19937 rng(3);
    for (int k = 0; k < 17; ++k)
        table.push_back(std::uint16_t(rng()));
    std::vector<std::uint16_t> s, d;
    for (std::uint16_t a : table)
        for (std::uint16_t b : table) {
            s.push_back(a);
            d.push_back(b);
        }
    for (float opacity : {0.0f, 0.25f, 0.5f, 0.7f, 1.0f})
        for (std::size_t skip : {0, 1, 3, 7}) {
            std::vector<std::uint16_t> v = d, w = d;
            strokeAlphaRow(v.data() + skip, s.data() + skip, v.size() - skip, opacity);
            strokeAlphaRowScalar(w.data() + skip, s.data() + skip, w.size() - skip, opacity);
            ASSERT_EQ(v, w) << opacity << " " << skip;
        }
}

TEST(StrokeAlpha, UniformAndCutTiles)
{
    const ISize size(150, 100);
    DataChannel d(size, DataStorage::TypeU8), s(size, DataStorage::TypeU8);
    const std::uint8_t below = 255, stroke = 128;
    for (std::uint32_t t = 0; t < d.tileCount(); ++t) {
        d.setTileValue(t, &below);
        s.setTileValue(t, &stroke);
    }
    RectList r;
    r.unite(IRect(0, 0, 100, 64));
    StrokeAlpha<std::uint8_t> job(d, s, 0.5f);
    StrokeAlpha<std::uint8_t>::RunRegion(job, r);
    EXPECT_TRUE(d.isTileUniform(0)) << "both inputs uniform and the tile inside";
    EXPECT_FALSE(d.isTileUniform(1));
    const std::uint8_t want = strokeAlphaValue<std::uint8_t>(128, 255, 0.5f);
    EXPECT_EQ(want, 191); // (0.502 x 0.5 + 0.498) x 255 = 191.0 truncated
    const Grid g = unitValues(d);
    for (int y = 0; y < size.height; ++y)
        for (int x = 0; x < size.width; ++x)
            ASSERT_EQ(std::lround(g.at(x, y) * 255), x < 100 && y < 64 ? want : 255) << x << "," << y;
    // Channels of another type are left alone.
    DataChannel f(size, DataStorage::TypeFloat);
    StrokeAlpha<std::uint8_t> mismatched(f, s, 1.0f);
    StrokeAlpha<std::uint8_t>::RunRegion(mismatched, r);
    EXPECT_TRUE(f.isUniform(nullptr));
}

} // namespace
