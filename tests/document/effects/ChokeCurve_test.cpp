// The choke curve's values and its tile walk: uniform tiles wholly inside a rectangle change by
// value, tiles that a rectangle only cuts change element by element over the covered part.

#include "document/effects/ChokeCurve.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace {

using namespace Zenfa;
using namespace Zenfa::Document;
using Zenfa::DataStorage::DataChannel;

TEST(ChokeCurve, Values)
{
    struct Case {
        float v, k, want;
    };
    const Case cases[] = {
        {0.3f, 0.0f, 0.7f}, {0.995f, 0.0f, 0.005f}, {0.7f, 0.5f, 0.59f}, {0.9f, 0.5f, 0.19f},
        {0.3f, 0.5f, 1.0f}, {0.5f, 1.0f, 1.0f},     {0.98f, 1.0f, 1.0f}, {0.995f, 1.0f, 0.005f},
        {1.0f, 0.5f, 0.0f}, {1.5f, 0.5f, -0.5f},    {0.3f, 2.0f, 0.0f},  {0.0f, 0.0f, 1.0f},
    };
    for (const Case& c : cases)
        EXPECT_NEAR(ChokeCurve::Curve(c.v, c.k, 0.01f), c.want, 1e-6f) << c.v << " k " << c.k;
    EXPECT_TRUE(std::isnan(ChokeCurve::Curve(std::numeric_limits<float>::quiet_NaN(), 0.5f, 0.01f)));
    // A NaN factor is not 1: the stretch gives NaN, which is not below 0, and the upper limit
    // then gives 1.
    EXPECT_EQ(ChokeCurve::Curve(0.3f, std::numeric_limits<float>::quiet_NaN(), 0.01f), 1.0f);
}

std::vector<float> elements(const DataChannel& c)
{
    std::vector<float> v(std::size_t(c.width()) * c.height());
    DataStorage::getData(c, c.rect(), v.data(), unsigned(c.width()) * 4u, 1);
    return v;
}

void run(DataChannel& c, const RectList& region, float k)
{
    ChokeCurve job;
    job.Writer = DataChannel::TileReadWrite(&c, DataChannel::NoTile);
    job.ChokeFactor = k;
    ChokeCurve::RunRegion(job, region);
}

// Two tiles across, two down, all uniform 0.25: one rectangle covers the first tile whole and
// cuts the second; the third and fourth are cut at their top rows only.
TEST(ChokeCurve, UniformTilesWholeOrCut)
{
    DataChannel c(ISize(128, 128), DataStorage::TypeFloat);
    const float quarter = 0.25f;
    c.fillRect(c.rect(), &quarter);
    for (std::uint32_t t = 0; t < 4; ++t)
        ASSERT_TRUE(c.isTileUniform(t));
    RectList region;
    region.unite({0, 0, 100, 70});
    run(c, region, 0.0f);

    EXPECT_TRUE(c.isTileUniform(0)) << "whole and uniform: changed by value";
    float v = 0;
    c.tileValue(0, &v);
    EXPECT_FLOAT_EQ(v, 0.75f);
    EXPECT_FALSE(c.isTileUniform(1));
    const std::vector<float> e = elements(c);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            const bool inside = x < 100 && y < 70;
            ASSERT_FLOAT_EQ(e[std::size_t(y) * 128 + x], inside ? 0.75f : 0.25f) << x << "," << y;
        }
}

class CountingObserver : public TileWalkObserver {
public:
    void Tile(std::uint32_t, std::uint32_t, const IRect&) override
    {
        if (++tiles == stopAt)
            cancel.store(true);
    }
    int tiles = 0;
    int stopAt = 0;
};

// The walk goes row by row over the tiles the rectangle reaches; an observer's cancel stops it
// after the tile in hand. The region run clears any observer.
TEST(ChokeCurve, WalkOrderAndObserver)
{
    DataChannel c(ISize(192, 128), DataStorage::TypeFloat);
    CountingObserver seen;
    seen.stopAt = 4;
    ChokeCurve job;
    job.Writer = DataChannel::TileReadWrite(&c, DataChannel::NoTile);
    job.Observer = &seen;
    ChokeCurve::Run(job, IRect(10, 10, 150, 100));
    EXPECT_EQ(job.FirstTile.column, 0u);
    EXPECT_EQ(job.EndTile.column, 3u);
    EXPECT_EQ(job.EndTile.row, 2u);
    EXPECT_EQ(seen.tiles, 4);
    EXPECT_EQ(job.CurrentTile.column, 0u) << "stopped after the first tile of the second row";
    EXPECT_EQ(job.CurrentTile.row, 1u);
    job.Writer = DataChannel::TileReadWrite();
    const std::vector<float> e = elements(c);
    EXPECT_FLOAT_EQ(e[20 * 192 + 140], 1.0f) << "first row done";
    EXPECT_FLOAT_EQ(e[70 * 192 + 70], 0.0f) << "second row's second tile untouched";

    RectList region;
    region.unite({0, 0, 64, 64});
    ChokeCurve again;
    again.Writer = DataChannel::TileReadWrite(&c, DataChannel::NoTile);
    again.Observer = &seen;
    ChokeCurve::RunRegion(again, region);
    EXPECT_EQ(seen.tiles, 4);
    EXPECT_EQ(again.Observer, nullptr);
}

} // namespace
