// The tiled ellipse fill against a per-pixel reference of its inside test, its tile classes, the
// tiles it leaves shared, and cancellation.

#include "product/tools/EllipseTileFill.h"

#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataTypes.h"

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

using namespace Zenfa;
using Zenfa::DataStorage::DataChannel;

std::vector<std::uint8_t> bytes(const DataChannel& c)
{
    std::vector<std::uint8_t> out(std::size_t(c.width()) * c.height());
    DataStorage::getData(c, c.rect(), out.data(), unsigned(c.width()), 1);
    return out;
}

struct Shape {
    float cx, cy, rx, ry;
};

// The inside test by pixel centres, over the rectangle only.
std::vector<std::uint8_t> reference(ISize size, const IRect& rect, const Shape& e, std::uint8_t fill,
                                    std::uint8_t background)
{
    std::vector<std::uint8_t> out(std::size_t(size.width) * size.height, background);
    for (int y = rect.top; y < rect.bottom; ++y) {
        for (int x = rect.left; x < rect.right; ++x) {
            const float u = (float(x) + 0.5f - e.cx) / e.rx;
            const float v = (float(y) + 0.5f - e.cy) / e.ry;
            if (u * u + v * v <= 1.0f)
                out[std::size_t(y) * size.width + x] = fill;
        }
    }
    return out;
}

bool run(DataChannel& c, const IRect& rect, const Shape& e, std::uint8_t fill,
         DataStorage::ProgressData* progress = nullptr)
{
    EllipseTileFill f;
    f.access = DataChannel::TileReadWrite(&c, DataChannel::NoTile);
    f.fill = fill;
    f.cx = e.cx;
    f.cy = e.cy;
    f.rx = e.rx;
    f.ry = e.ry;
    f.drawn = false;
    fillEllipseInTiles(f, rect, progress);
    f.access.switchTo(DataChannel::NoTile);
    return f.drawn;
}

TEST(EllipseTileFill, SeededRandomEllipsesAndClipsMatchThePixelTest)
{
    std::mt19937 random(20261219);
    std::uniform_real_distribution<float> pos(-40.0f, 340.0f), radius(0.3f, 200.0f);
    const ISize size(301, 237);
    for (int n = 0; n < 60; ++n) {
        const Shape e{pos(random), pos(random), radius(random), radius(random)};
        std::uniform_int_distribution<int> xs(0, size.width - 1), ys(0, size.height - 1);
        int x0 = xs(random), x1 = xs(random), y0 = ys(random), y1 = ys(random);
        if (x0 > x1)
            std::swap(x0, x1);
        if (y0 > y1)
            std::swap(y0, y1);
        const IRect rect(x0, y0, x1 + 1, y1 + 1);
        DataChannel c(size, DataStorage::TypeU8);
        const std::uint8_t background = 7;
        c.fillRect(c.rect(), &background);
        const bool drawn = run(c, rect, e, 200);
        const auto expected = reference(size, rect, e, 200, background);
        ASSERT_EQ(bytes(c), expected) << "ellipse " << n;
        // The drawn flag also comes from wholly covered tiles, so it is at least "something set".
        if (std::count(expected.begin(), expected.end(), 200) > 0) {
            EXPECT_TRUE(drawn) << n;
        }
    }
}

TEST(EllipseTileFill, EdgeCases)
{
    const ISize size(256, 192);
    struct Case {
        const char* what;
        Shape e;
        IRect rect;
    };
    const Case cases[] = {
        // Inside tile (1, 1) without covering any corner centre: the tile spans both centre lines.
        {"small inside one tile", {100.0f, 90.0f, 3.0f, 2.0f}, IRect(0, 0, 256, 192)},
        // Pixel (15, 10): its centre (15.5, 10.5) lies exactly on the ellipse.
        {"centre on the ellipse", {10.5f, 10.5f, 5.0f, 3.0f}, IRect(0, 0, 256, 192)},
        {"rectangle cuts the ellipse", {128.0f, 96.0f, 120.0f, 90.0f}, IRect(50, 20, 170, 61)},
        {"single pixel", {5.5f, 5.5f, 0.5f, 0.5f}, IRect(0, 0, 256, 192)},
    };
    for (const Case& c : cases) {
        DataChannel ch(size, DataStorage::TypeU8);
        const bool drawn = run(ch, c.rect, c.e, 255);
        EXPECT_TRUE(drawn) << c.what;
        EXPECT_EQ(bytes(ch), reference(size, c.rect, c.e, 255, 0)) << c.what;
    }
    DataChannel ch(size, DataStorage::TypeU8);
    run(ch, IRect(0, 0, 256, 192), {10.5f, 10.5f, 5.0f, 3.0f}, 255);
    EXPECT_EQ(bytes(ch)[10 * 256 + 15], 255);
    EXPECT_EQ(bytes(ch)[10 * 256 + 16], 0);
}

TEST(EllipseTileFill, CoveredTilesSetTheFlagAndOutsideTilesStayShared)
{
    const ISize size(320, 256);
    DataChannel c(size, DataStorage::TypeU8);
    std::vector<DataStorage::ChannelTile*> before;
    for (std::uint32_t t = 0; t < c.tileCount(); ++t)
        before.push_back(c.tileAt(t));
    // A rectangle narrower than a tile inside tile (2, 2), wholly covered by a large ellipse.
    const Shape big{160.0f, 160.0f, 150.0f, 150.0f};
    EXPECT_TRUE(run(c, IRect(140, 140, 150, 150), big, 255));
    // Tile (0, 0) of a small ellipse far from it is never bound.
    const Shape small{300.0f, 240.0f, 10.0f, 10.0f};
    DataChannel d(size, DataStorage::TypeU8);
    run(d, d.rect(), small, 255);
    for (std::uint32_t t = 0; t < d.tileCount(); ++t) {
        const std::uint32_t tx = t % d.tilesAcross(), ty = t / d.tilesAcross();
        if (tx < 4 && ty < 3) {
            EXPECT_EQ(d.tileAt(t), before[t]) << "tile " << t;
        }
    }
    EXPECT_EQ(bytes(d), reference(size, d.rect(), small, 255, 0));
}

TEST(EllipseTileFill, ClassesOfTiles)
{
    EllipseTileFill f;
    f.cx = 100.0f;
    f.cy = 100.0f;
    f.rx = 90.0f;
    f.ry = 90.0f;
    struct Case {
        std::uint32_t tx, ty;
        int kind;
    };
    // (1, 1) wholly inside; (0, 0) corner tile, one corner inside; (3, 3) beyond; a tile spanning
    // the vertical centre line with no corner inside.
    const Case cases[] = {{1, 1, 1}, {0, 0, 2}, {3, 3, 0}, {1, 3, 2}, {3, 0, 0}};
    for (const Case& c : cases) {
        f.tileX = c.tx;
        f.tileY = c.ty;
        f.drawn = false;
        EXPECT_EQ(classifyTileAgainstEllipse(f), c.kind) << c.tx << "," << c.ty;
        EXPECT_EQ(f.drawn, c.kind == 1);
    }
}

TEST(EllipseTileFill, CancelStopsAfterTheCurrentTile)
{
    const ISize size(256, 256);
    DataChannel c(size, DataStorage::TypeU8);
    DataStorage::ProgressData progress;
    progress.cancel = true;
    const bool drawn = run(c, c.rect(), {128.0f, 128.0f, 120.0f, 120.0f}, 255, &progress);
    // The first tile (0, 0) holds a corner of the ellipse; nothing after it is written.
    const auto got = bytes(c);
    const auto all = reference(size, IRect(0, 0, 64, 64), {128.0f, 128.0f, 120.0f, 120.0f}, 255, 0);
    EXPECT_EQ(got, all);
    EXPECT_TRUE(drawn);
}

} // namespace
