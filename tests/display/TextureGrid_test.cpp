// The texture grid under an X display with a test clock: the window and its edge tiles, the
// measured upload budget, the upload queue after a scroll with reused textures, invalidation by
// a source edit, shared uniform edge tiles, and a drawn grid read back as the level's pixels.

#include "colour/ProfileRegistry.h"
#include "display/DrawItem.h"
#include "display/DrawPrimitives.h"
#include "display/FastViewport.h"
#include "display/TextureGrid.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/GLFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <memory>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::GPU;
using namespace Zenfa::DataStorage;

namespace {

// The scripted times are globals because the clock is installed as a plain function without state.
// The tests script two values per Update(): one for the start of the uploads and one for their
// end.
std::deque<std::int64_t> ticks;
std::int64_t lastTick = 0;

// Each call takes the next scripted time; without one the clock stands still.
std::int64_t scriptedClock()
{
    if (!ticks.empty()) {
        lastTick = ticks.front();
        ticks.pop_front();
    }
    return lastTick;
}

// Reports success without damage and meets any region, so it can serve as the viewport's base
// image while the test draws the grid itself.
class Item : public vftest::StubDrawItem {
public:
    explicit Item(DataPyramid* source) : StubDrawItem(source) {}
    bool UpdateDamage(FastViewport*, RectList&, const IRect&, bool, int*) override { return true; }
    bool IntersectsRegion(const RectList&) override { return true; }
};

std::unique_ptr<DataPyramid> rgbPyramid(ISize size)
{
    return std::make_unique<DataPyramid>(vftest::patternPlane(size));
}

// The window that covers a whole level, counted in tiles of 128 pixels and rounded up: 300 x 200
// gives (0, 0, 3, 2).
IRect windowOf(const DataPyramid& p, int level)
{
    const ISize s = p.level(level).size();
    return IRect(0, 0, (s.width + 127) / 128, (s.height + 127) / 128);
}

class TextureGridTest : public vftest::GLCanvasTest {
protected:
    void SetUp() override
    {
        vftest::GLCanvasTest::SetUp();
        if (HasFatalFailure())
            return;
        // Times left over from an earlier test would distort the next measurement, so the script
        // is emptied before the clock is installed.
        ticks.clear();
        lastTick = 0;
        SetGridClock(scriptedClock);
        monitor = cManagerCMM_Profile::instance()->GetProfile("*SCREEN0");
    }
    void TearDown() override
    {
        // The clock hook outlives the grids, so it is put back here and does not reach into other
        // tests.
        SetGridClock(nullptr);
        vftest::GLCanvasTest::TearDown();
    }

    // Updates with scale 1 and an identity transform, so that quads and damage come out in level
    // pixels. The result is the number of tiles still waiting for upload.
    int update(cTextureGrid& grid, const DataPyramid& p, const IRect& window, int level = 0,
               bool uniform = false)
    {
        (void)p;
        return grid.Update(window, level, DPoint(1, 1), DAffineTransform(), 0, 0, uniform);
    }

    Zenfa::CMM::cProfile::ptr_t monitor;
};

} // namespace

TEST_F(TextureGridTest, WindowAndEdgeTiles)
{
    auto p = rgbPyramid(ISize(300, 200));
    cTextureGrid grid;
    ASSERT_TRUE(grid.Configure(p.get(), RgbSet, monitor));
    EXPECT_EQ(update(grid, *p, windowOf(*p, 0)), 0);
    ASSERT_EQ(grid.Nodes().columns(), 3);
    ASSERT_EQ(grid.Nodes().rows(), 2);
    // Nodes are addressed by row, then column. The last column keeps 300 - 256 = 44 pixels and the
    // last row 200 - 128 = 72; edge tiles are cut to the image, not padded to 128.
    EXPECT_EQ(grid.Nodes().at(0, 2).size[0], 44u);
    EXPECT_EQ(grid.Nodes().at(0, 2).size[1], 128u);
    EXPECT_EQ(grid.Nodes().at(1, 0).size[1], 72u);
    EXPECT_EQ(grid.Nodes().at(1, 2).bounds, IRect(256, 128, 300, 200));
    EXPECT_EQ(grid.Nodes().at(1, 2).quad[2][0], 300.0f);
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(grid.Nodes().data()[i].flags, 1u);
    EXPECT_TRUE(grid.HasGPUData());

    RectList damage;
    grid.CollectDamage(damage, IRect(0, 0, 1000, 1000));
    EXPECT_EQ(damage.boundingRect(), IRect(0, 0, 300, 200));
    // Bit 1 marks a tile as uploaded and bit 2 as drawn. CollectDamage() passes over drawn tiles,
    // and the 100 x 100 area lies wholly within this one, so nothing is reported.
    grid.Nodes().at(0, 0).flags |= 2;
    damage.clear();
    grid.CollectDamage(damage, IRect(0, 0, 100, 100));
    EXPECT_TRUE(damage.isEmpty());

    grid.ReleaseGPUData();
    EXPECT_FALSE(grid.HasGPUData());
    // Releasing the textures puts the six tiles back to waiting, so a later Update() has to upload
    // them again.
    EXPECT_EQ(grid.Pending(), 6);
}

TEST_F(TextureGridTest, FirstFullUploadMeasuresTheBudget)
{
    auto p = rgbPyramid(ISize(768, 640)); // 6 x 5 = 30 tiles
    {
        cTextureGrid grid;
        ASSERT_TRUE(grid.Configure(p.get(), RgbSet, monitor));
        ticks = {0, 100000};
        update(grid, *p, windowOf(*p, 0));
        // The budget is the number of tiles that fit into 33333 clock units: 30 * 33333 / 100000 =
        // 9.9999, cut to 9.
        EXPECT_EQ(grid.Budget(), 9);
    }
    {
        cTextureGrid grid;
        ASSERT_TRUE(grid.Configure(p.get(), RgbSet, monitor));
        ticks = {0, 33333};
        update(grid, *p, windowOf(*p, 0));
        // Here the 30 tiles took exactly 33333 units. The whole window fits into one frame, and
        // the budget is -1 instead of a count.
        EXPECT_EQ(grid.Budget(), -1);
    }
}

TEST_F(TextureGridTest, BudgetAdaptsToTheMeasuredRate)
{
    auto p = rgbPyramid(ISize(1024, 1024)); // 64 tiles
    struct Case {
        std::int64_t elapsed;
        int budget;
    };
    // 20 tiles: 666660 / elapsed is the rate per 1/30 s.
    for (const Case& c : {Case{55555, 16}, Case{83332, 20}, Case{16666, 40}}) {
        cTextureGrid grid;
        ASSERT_TRUE(grid.Configure(p.get(), RgbSet, monitor));
        grid.SetBudget(20);
        ticks = {0, c.elapsed};
        // Twenty of the 64 tiles are uploaded in this call, which leaves 44.
        EXPECT_EQ(update(grid, *p, windowOf(*p, 0)), 44);
        // A rate of 12 (666660 / 55555) moves the budget halfway from 20, to 16. A rate of 8
        // (666660 / 83332) leaves it at 20. A rate of 40 (666660 / 16666) is taken over at once.
        EXPECT_EQ(grid.Budget(), c.budget) << c.elapsed;
    }
}

TEST_F(TextureGridTest, ScrollQueuesTheNewColumnMiddleOut)
{
    auto p = rgbPyramid(ISize(1024, 640));
    cTextureGrid grid;
    ASSERT_TRUE(grid.Configure(p.get(), RgbSet, monitor));
    update(grid, *p, IRect(0, 0, 4, 5));
    ASSERT_EQ(grid.Pending(), 0);
    // Column 1 of this window becomes column 0 after the scroll, so these textures must move along
    // with their tiles. Column 0 leaves the window, and its GL names are noted to recognise them
    // when they are reused.
    std::vector<cTexture*> kept;
    for (int r = 0; r < 5; ++r)
        kept.push_back(grid.Nodes().at(r, 1).texture);
    std::vector<std::uint32_t> names;
    for (int r = 0; r < 5; ++r)
        names.push_back(grid.Nodes().at(r, 0).texture->GLName());

    grid.SetBudget(2);
    ticks = {0, 0};
    update(grid, *p, IRect(1, 0, 5, 5));
    // Queued from the middle row outwards, the upper one first at equal distance: rows 2 and 1
    // were uploaded in this frame, rows 3, 0 and 4 wait.
    EXPECT_EQ(grid.Pending(), 3);
    ASSERT_EQ(grid.Queue().size(), 3u);
    // The new column is the fifth of the level, x from 512 to 640. Rows 3, 0 and 4 start at y =
    // 384, 0 and 512.
    EXPECT_EQ(grid.Queue()[0].tile, IRect(512, 384, 640, 512));
    EXPECT_EQ(grid.Queue()[1].tile, IRect(512, 0, 640, 128));
    EXPECT_EQ(grid.Queue()[2].tile, IRect(512, 512, 640, 640));
    EXPECT_EQ(grid.Nodes().at(1, 3).flags, 1u);
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(grid.Nodes().at(r, 0).texture, kept[std::size_t(r)]);
        EXPECT_EQ(grid.Nodes().at(r, 0).flags & 1u, 1u);
        // The new column refills the textures of the column that left.
        const std::uint32_t name = grid.Nodes().at(r, 3).texture->GLName();
        EXPECT_NE(std::find(names.begin(), names.end(), name), names.end()) << r;
    }
    EXPECT_EQ(grid.Nodes().at(2, 3).flags, 1u);
    // This tile already has its recycled texture, as the loop above checked, but the content is
    // still the old column's. The clear flag is what keeps the two cases apart.
    EXPECT_EQ(grid.Nodes().at(4, 3).flags, 0u);
}

TEST_F(TextureGridTest, AnEditInvalidatesOnlyItsTile)
{
    auto p = rgbPyramid(ISize(2048, 2048));
    // Updates pending from building the pyramid are delivered before the grid is connected, so
    // that they do not count as edits.
    p->flushUpdated();
    cTextureGrid grid;
    ASSERT_TRUE(grid.Configure(p.get(), RgbSet, monitor));
    QObject::connect(p.get(), &DataPyramid::Updated, [&](int t) { grid.SourceUpdated(t); });
    update(grid, *p, windowOf(*p, 2), 2);
    // Level 2 is 512 pixels wide, which makes 4 x 4 tiles, each standing for 512 x 512 pixels of
    // the full image. The edit at (10, 10) to (20, 20) therefore falls into the first tile alone.
    ASSERT_EQ(grid.Nodes().columns(), 4);
    ASSERT_EQ(grid.Pending(), 0);
    RectList region;
    region.unite(IRect(10, 10, 20, 20));
    const std::uint8_t black[3] = {0, 0, 0};
    p->fill(region, black, PixelFormat(RgbSet, TypeU8));
    p->flushUpdated();
    // Flushing sends the signal that reaches SourceUpdated(), so the tile is already waiting
    // before the next Update().
    EXPECT_EQ(grid.Pending(), 1);
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(grid.Nodes().data()[i].flags, i == 0 ? 0u : 1u) << i;
}

TEST_F(TextureGridTest, UniformEdgeTileSharesATexture)
{
    auto p = std::make_unique<DataPyramid>(channelBit(ChannelMask), TypeU8, ISize(300, 128),
                                           Zenfa::CMM::cProfile::ptr_t());
    RectList all;
    all.unite(IRect(0, 0, 300, 128));
    const std::uint8_t value = 200;
    p->fill(all, &value, PixelFormat(channelBit(ChannelMask), TypeU8));
    cTextureGrid grid;
    ASSERT_TRUE(grid.Configure(p.get(), 0, monitor));
    EXPECT_EQ(grid.GetTextureFormat(), TF_8A);
    update(grid, *p, windowOf(*p, 0), 0, true);
    const cTextureGrid::sNodeInfo& edge = grid.Nodes().at(0, 2);
    EXPECT_EQ(edge.size[0], 44u);
    EXPECT_NE(edge.texture->UniformCode(), 0);
    // The plane holds one value throughout, and uniform tiles were asked for in update(). The 44
    // pixel edge tile shares the GL texture of a full tile: its smaller size does not call for one
    // of its own.
    EXPECT_EQ(edge.texture->GLName(), grid.Nodes().at(0, 0).texture->GLName());
}

TEST_F(TextureGridTest, DrawnGridReadsBackAsTheLevel)
{
    auto p = rgbPyramid(ISize(200, 150));
    FastViewport viewport;
    viewport.SetGeometry(IRect(0, 0, 256, 256));
    viewport.SetGPUWidget(&canvas->widget);
    viewport.Sources().push_back(new Item(p.get()));
    viewport.show();
    viewport.UpdateBaseImage();
    ASSERT_EQ(viewport.GetViewState(), 1);
    viewport.RebuildEffectTextures();

    cTextureGrid grid;
    ASSERT_TRUE(grid.Configure(p.get(), RgbSet, viewport.GetMonitorProfile()));
    // The transform is read after show() and UpdateBaseImage(), since it depends on the image size
    // and the viewport's geometry.
    const DAffineTransform t = viewport.GetImageTransform();
    grid.Update(windowOf(*p, 0), 0, viewport.GetScale(), t, 0, 0, false);

    canvas->clear(0, 0, 0, 1);
    ASSERT_TRUE(BeginBaseImage(&canvas->widget, viewport.GetEffectTexture(FastViewport::EffectChecker)));
    const cTextureGrid::sNodeInfo& first = grid.Nodes().data()[0];
    // The same anchor, the first corner of the first tile, is passed for the whole grid rather
    // than one per tile.
    const GLPoint anchor{first.quad[0][0], first.quad[0][1]};
    for (int i = 0; i < grid.Nodes().rows() * grid.Nodes().columns(); ++i) {
        cTextureGrid::sNodeInfo& n = grid.Nodes().data()[i];
        GLPoint quad[4];
        for (int k = 0; k < 4; ++k)
            quad[k] = GLPoint{n.quad[k][0], n.quad[k][1]};
        DrawBaseImageTile(&canvas->widget, quad, anchor, int(n.size[0]), int(n.size[1]), n.texture);
        n.flags |= 2;
    }
    EndBaseImage(&canvas->widget);
    canvas->gl()->glFinish();

    const IPoint origin = viewport.ImageToViewportRounded(IPoint(0, 0));
    // The image is centred: (256 - 200) / 2 = 28 and (256 - 150) / 2 = 53.
    EXPECT_EQ(origin, IPoint(28, 53));
    for (int y = 0; y < 150; y += 13) {
        for (int x = 0; x < 200; x += 11) {
            // The pattern is computed again from the position, with channels wrapping at 8 bits:
            // at x = 99 red is 297 - 256 = 41. The steps of 11 and 13 take samples on both sides
            // of the tile borders at 128, so a tile drawn in the wrong place would show.
            const std::uint32_t expected = 0xFF000000u | std::uint32_t(std::uint8_t(x * 3)) << 16 |
                                           std::uint32_t(std::uint8_t(y * 5)) << 8 |
                                           std::uint32_t(std::uint8_t(x ^ y));
            ASSERT_EQ(canvas->pixel(origin.x + x, origin.y + y), expected) << x << "," << y;
        }
    }
    // Outside the image the clear colour stays.
    EXPECT_EQ(canvas->pixel(origin.x - 1, origin.y), 0xFF000000u);
}
