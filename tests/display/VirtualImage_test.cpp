// The virtual image in a real viewport under an X display: the level and filtering chosen for
// the zoom, the tile window, the base image's refused offset, hidden and out-of-view sources, the
// damage it reports, and its tiles drawn and read back where the view puts them.

#include "colour/ProfileRegistry.h"
#include "display/DrawPrimitives.h"
#include "display/FastViewport.h"
#include "display/TextureGrid.h"
#include "display/VirtualImage.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/GLFixture.h"

#include <gtest/gtest.h>

#include <QLoggingCategory>

#include <memory>
#include <string>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::GPU;
using namespace Zenfa::DataStorage;

namespace {

// A pyramid whose sampling mode a test chooses.
class ModePyramid : public DataPyramid {
public:
    // The body assigns after the DataPyramid constructor has finished, so the mode asked for here
    // replaces whatever that constructor chose.
    ModePyramid(const PixelPlane& plane, int mode) : DataPyramid(plane) { m_averaging = mode; }
};

// At the pixels checked below, this plane holds red x * 3 modulo 256, green y * 5 and blue x ^ y,
// so an expected colour can be worked out from a position alone.
PixelPlane pattern(ChannelSet set, ISize size)
{
    return vftest::patternPlane(size, set);
}

using vftest::region;

// A global because a Qt message handler is a plain function and carries no state of its own. It
// outlives a test, so a test that counts messages clears it first.
std::vector<std::string> logged;

// Keeps the messages of one category and drops the rest, so that exact counts hold even if Qt
// itself logs something. The category pointer is tested first because a std::string can't be built
// from null.
void collect(QtMsgType, const QMessageLogContext& context, const QString& text)
{
    if (context.category && std::string(context.category) == "lib.dv")
        logged.push_back(text.toStdString());
}

class VirtualImageTest : public vftest::GLViewportTest {
protected:
    // The fixture owns the pyramid and the tests work with the raw pointer. Growth of the vector
    // moves the unique_ptrs but not the pyramids, so pointers handed out earlier stay valid.
    DataPyramid* add(std::unique_ptr<DataPyramid> p)
    {
        pyramids.push_back(std::move(p));
        return pyramids.back().get();
    }
    // The item goes into the viewport's source list as a raw pointer, and the list must hold it
    // before UpdateBaseImage runs.
    VirtualImage* base(DataPyramid* p)
    {
        auto* item = new VirtualImage(viewport.get(), p, DPoint(0, 0), KindBaseImage, 1.0f);
        viewport->Sources().push_back(item);
        viewport->UpdateBaseImage();
        return item;
    }
    void zoom(double z, DPoint pivot)
    {
        viewport->SetImageZoom(pivot, DPoint(z, z), false);
        viewport->SetImagePivot(pivot, false);
    }
    // Updates until every tile is uploaded; the damage of the last call.
    RectList settle(VirtualImage* item, bool& shown)
    {
        RectList damage;
        int requests = 0;
        // The limit of 200 passes ends the loop even if some tile never arrives. Damage is emptied
        // before each pass, so damage from earlier passes isn't accumulated. A source that isn't
        // shown leaves at once, because its tiles would never be finished.
        for (int i = 0; i < 200; ++i) {
            damage.clear();
            shown = item->UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, &requests);
            if (!shown || item->Grid().Pending() == 0)
                break;
        }
        return damage;
    }

    std::vector<std::unique_ptr<DataPyramid>> pyramids;
};

} // namespace

TEST_F(VirtualImageTest, LevelAndFilteringFollowTheZoom)
{
    struct Case {
        double zoom;
        int mode;
        int level;
        double residual;
        std::uint32_t minMode;
        std::uint32_t magMode;
    };
    // The level is the deepest reduction that still needs no enlarging, and the residual is zoom *
    // 2^level. For 0.3, level 1 leaves 0.6, while level 2 would leave 1.2 and so isn't taken. With
    // a residual of 0.6, modes 1 and 2 filter the minification and mode 0 doesn't. At a residual
    // of exactly 1.0, mode 1 filters nothing.
    const Case cases[] = {
        {1.0, 1, 0, 1.0, 0, 0}, {0.5, 1, 1, 1.0, 0, 0}, {0.3, 1, 1, 0.6, 1, 0},
        {0.3, 0, 1, 0.6, 0, 0}, {0.3, 2, 1, 0.6, 1, 1}, {2.0, 3, 0, 2.0, 0, 1},
    };
    for (const Case& c : cases) {
        auto* p = add(std::make_unique<ModePyramid>(pattern(RgbSet, ISize(1000, 800)), c.mode));
        for (DrawItemWO* s : viewport->Sources())
            delete s;
        // The loop above leaves dangling pointers in the list, so it is emptied before the next
        // base image is added. The pyramids of earlier cases live on in the fixture.
        viewport->Sources().clear();
        VirtualImage* item = base(p);
        zoom(c.zoom, DPoint(500, 400));
        bool shown = false;
        settle(item, shown);
        ASSERT_TRUE(shown) << c.zoom;
        EXPECT_EQ(item->Level(), c.level) << c.zoom << " mode " << c.mode;
        EXPECT_NEAR(item->ResidualZoom(), c.residual, 1e-9) << c.zoom;
        EXPECT_EQ(item->MinificationMode(), c.minMode) << c.zoom << " mode " << c.mode;
        EXPECT_EQ(item->MagnificationMode(), c.magMode) << c.zoom << " mode " << c.mode;
    }
}

TEST_F(VirtualImageTest, QuarterZoomUsesTheSecondReductionInTwoByTwoTiles)
{
    VirtualImage* item = base(add(std::make_unique<DataPyramid>(pattern(RgbSet, ISize(1000, 800)))));
    zoom(0.25, DPoint(500, 400));
    bool shown = false;
    const RectList damage = settle(item, shown);
    ASSERT_TRUE(shown);
    // Two halvings take 1000 x 800 to 250 x 200 and leave a residual of 0.25 * 4 = 1, so one level
    // pixel covers one viewport pixel.
    EXPECT_EQ(item->Level(), 2);
    EXPECT_EQ(item->GetSource()->level(2).size(), ISize(250, 200));
    EXPECT_EQ(item->TileWindow(), IRect(0, 0, 2, 2));
    // The whole image, 250 x 200 viewport pixels, centred.
    EXPECT_EQ(item->DrawnBounds().width(), 250);
    EXPECT_EQ(item->DrawnBounds().height(), 200);
    EXPECT_FALSE(damage.isEmpty());
    EXPECT_TRUE(item->IntersectsRegion(damage));
}

TEST_F(VirtualImageTest, IndexedPyramidMinifiesWithoutFiltering)
{
    DataPalette::shared_ptr_t palette(new DataPalette);
    palette->flags = 3;
    auto* p = add(std::make_unique<DataPyramid>(palette, ISize(600, 600), Zenfa::CMM::cProfile::ptr_t()));
    EXPECT_EQ(p->averagingMode(), 0);
    VirtualImage* item = base(p);
    zoom(0.3, DPoint(300, 300));
    bool shown = false;
    settle(item, shown);
    // The table above expects 1 for the same zoom in mode 1. Here the pixels are palette indices,
    // and the average of two indices would name an unrelated colour.
    EXPECT_EQ(item->MinificationMode(), 0u);
}

TEST_F(VirtualImageTest, BaseImageRefusesAnOffset)
{
    auto* p = add(std::make_unique<DataPyramid>(pattern(RgbSet, ISize(64, 64))));
    logged.clear();
    const QtMessageHandler old = qInstallMessageHandler(collect);
    {
        // These images live on the stack and never enter the source list. The block destroys them
        // before the previous message handler is put back.
        VirtualImage base(viewport.get(), p, DPoint(0.5, 0), KindBaseImage, 1.0f);
        EXPECT_EQ(base.GetOffset(), DPoint(0, 0));
        ASSERT_EQ(logged.size(), 1u);
        EXPECT_EQ(logged[0], "At base image, offset not allowed\n");

        // An offset this close to zero is accepted as it stands: it is neither rounded to zero nor
        // logged, so the count stays at 1.
        VirtualImage tiny(viewport.get(), p, DPoint(1e-7, -1e-7), KindBaseImage, 1.0f);
        EXPECT_EQ(tiny.GetOffset(), DPoint(1e-7, -1e-7));
        EXPECT_EQ(logged.size(), 1u);

        VirtualImage layer(viewport.get(), p, DPoint(0.5, 0), KindPatternAlpha, 1.0f);
        EXPECT_EQ(layer.GetOffset(), DPoint(0.5, 0));
        layer.SetOffset(DPoint(3, 4));
        EXPECT_EQ(layer.GetOffset(), DPoint(3, 4));
        // Becoming the base image drops the offset (3, 4) the layer already had and logs the
        // second message. The SetOffset that follows is refused and logs the third.
        layer.SetKind(KindBaseImage);
        EXPECT_EQ(layer.GetOffset(), DPoint(0, 0));
        layer.SetOffset(DPoint(0, -2));
        EXPECT_EQ(layer.GetOffset(), DPoint(0, 0));
        EXPECT_EQ(logged.size(), 3u);
        EXPECT_EQ(layer.GetChannels(), RgbSet);
    }
    qInstallMessageHandler(old);
}

TEST_F(VirtualImageTest, HiddenOrOutOfViewReportsNothing)
{
    VirtualImage* item = base(add(std::make_unique<DataPyramid>(pattern(RgbSet, ISize(300, 300)))));
    zoom(1.0, DPoint(150, 150));
    // This layer is visible, but at zoom 1 its 40 x 40 pixels lie thousands of pixels beyond the
    // 256 x 256 viewport.
    auto* layer =
        new VirtualImage(viewport.get(), add(std::make_unique<DataPyramid>(pattern(RgbSet, ISize(40, 40)))),
                         DPoint(5000, 5000), KindFaded, 1.0f);
    viewport->Sources().push_back(layer);

    // Both calls share the damage list and the request counter, so the zero at the end shows that
    // neither source asked for a tile.
    RectList damage;
    int requests = 0;
    item->SetVisible(false);
    EXPECT_FALSE(item->UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, &requests));
    EXPECT_TRUE(damage.isEmpty());
    EXPECT_TRUE(item->DrawnBounds().isEmpty());
    EXPECT_FALSE(item->IntersectsRegion(region(IRect(0, 0, 256, 256))));

    EXPECT_FALSE(layer->UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, &requests));
    EXPECT_TRUE(damage.isEmpty());
    EXPECT_FALSE(layer->IntersectsRegion(region(IRect(0, 0, 256, 256))));
    EXPECT_EQ(requests, 0);
}

TEST_F(VirtualImageTest, DamageCoversWhatChangedAndClearsOnceDrawn)
{
    VirtualImage* item = base(add(std::make_unique<DataPyramid>(pattern(RgbSet, ISize(300, 300)))));
    zoom(1.0, DPoint(150, 150));
    // Needed by the tests that call Draw; those that only update tiles do without it.
    viewport->RebuildEffectTextures();
    bool shown = false;
    RectList damage = settle(item, shown);
    ASSERT_TRUE(shown);
    ASSERT_FALSE(damage.isEmpty());
    // At zoom 1 the 300 x 300 image is larger than the viewport on both axes, so the first damage
    // is the whole viewport.
    EXPECT_EQ(damage.boundingRect(), IRect(0, 0, 256, 256));
    item->Draw(viewport.get(), damage);
    damage.clear();
    int requests = 0;
    // The return value says that the source is shown, not that it changed: after the draw it is
    // still true while the damage is empty.
    ASSERT_TRUE(item->UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, &requests));
    EXPECT_TRUE(damage.isEmpty());
    EXPECT_TRUE(item->HasGPUData());
    item->ReleaseGPUData();
    EXPECT_FALSE(item->HasGPUData());
}

TEST_F(VirtualImageTest, OffsetSourceLandsOnTheBaseImagePixel)
{
    auto* basePyramid = add(std::make_unique<DataPyramid>(pattern(RgbSet, ISize(400, 400))));
    VirtualImage* item = base(basePyramid);
    zoom(1.0, DPoint(180, 140));
    viewport->RebuildEffectTextures();
    auto* layerPyramid = add(std::make_unique<DataPyramid>(pattern(RgbAlphaSet, ISize(20, 20))));
    // The offset counts in base image pixels, so the layer's pixel (0, 0) belongs on base pixel
    // (100, 50).
    auto* layer = new VirtualImage(viewport.get(), layerPyramid, DPoint(100, 50), KindPatternAlpha, 1.0f);
    viewport->Sources().push_back(layer);

    bool shown = false;
    settle(item, shown);
    ASSERT_TRUE(shown);
    settle(layer, shown);
    ASSERT_TRUE(shown);
    const DPoint where = viewport->ImageToViewport(DPoint(100, 50));
    // Corner 0 of the first tile's quad is its top left, held as float, hence the cast of the
    // mapped point and the float comparison.
    const auto& first = layer->Grid().Nodes().data()[0];
    EXPECT_FLOAT_EQ(first.quad[0][0], float(where.x));
    EXPECT_FLOAT_EQ(first.quad[0][1], float(where.y));
    EXPECT_EQ(layer->DrawnBounds().topLeft(), IPoint(int(where.x), int(where.y)));

    // Drawn faded at full amount, the layer's pixel (0, 0) shows exactly there.
    layer->SetKind(KindFaded);
    canvas->clear(0, 0, 0);
    const RectList all = region(IRect(0, 0, 256, 256));
    // The base image is drawn first so that the layer lands on top of it.
    item->Draw(viewport.get(), all);
    layer->Draw(viewport.get(), all);
    const int x = int(where.x), y = int(where.y);
    // Black here proves that the layer covers the base image, whose own pixel (100, 50) would show
    // as 0x2CFA56.
    EXPECT_EQ(canvas->pixel(x, y) & 0xFFFFFFu, 0x000000u) << std::hex << canvas->pixel(x, y);
    // Layer pixel (3, 1) gives red 3 * 3 = 9, green 1 * 5 = 5 and blue 3 ^ 1 = 2.
    EXPECT_EQ(canvas->pixel(x + 3, y + 1) & 0xFFFFFFu, 0x090502u) << std::hex << canvas->pixel(x + 3, y + 1);
    // The base image's own pixel (99, 49) just outside the layer.
    EXPECT_EQ(canvas->pixel(x - 1, y - 1) & 0xFFFFFFu,
              (std::uint32_t(99 * 3 & 255) << 16) | (49 * 5 << 8) | (99 ^ 49))
        << std::hex << canvas->pixel(x - 1, y - 1);
}

TEST_F(VirtualImageTest, EachKindDrawsInItsMode)
{
    VirtualImage* item = base(add(std::make_unique<DataPyramid>(pattern(RgbAlphaSet, ISize(256, 256)))));
    zoom(1.0, DPoint(128, 128));
    viewport->RebuildEffectTextures();
    bool shown = false;
    settle(item, shown);
    ASSERT_TRUE(shown);
    const RectList all = region(IRect(0, 0, 256, 256));
    struct Case {
        int kind;
        std::uint32_t expected; // 0xRRGGBB at the pixel (40, 20)
    };
    // This comes to 0x78643C: red 40 * 3 = 120, green 20 * 5 = 100, blue 40 ^ 20 = 60.
    const std::uint32_t own = (std::uint32_t(120) << 16) | (100u << 8) | (40u ^ 20u);
    // The tile is opaque at this pixel, so its alpha shows as white and KindOverlay leaves the
    // background 0x302010 alone. The kinds that do tint mix in half red: (0x30 + 0xFF) / 2 rounds
    // to 0x98, and 0x20 and 0x10 halve to 0x10 and 0x08. The unknown kind 42 gives the same result
    // as KindOverlay.
    const Case cases[] = {
        {KindBaseImage, own},
        {KindFaded, own},
        {KindFadedFormat, own},
        {KindAlphaGrey, 0xFFFFFF},
        // The overlay colour is red at half opacity; kind 5 tints only where the tile is transparent.
        {KindMaskTones, 0xFFFFFF},
        {KindOverlay, 0x302010},
        {KindOverlayInverted, 0x981008},
        {KindSelection, 0x981008},
        {42, 0x302010},
    };
    for (const Case& c : cases) {
        item->SetKind(c.kind);
        // Several kinds blend with what is already on the canvas, so each starts from the same
        // background. The uploaded tiles are reused, since a change of kind needs no new update
        // here.
        canvas->clear(0x30 / 255.0f, 0x20 / 255.0f, 0x10 / 255.0f);
        item->Draw(viewport.get(), all);
        EXPECT_EQ(canvas->pixel(40, 20) & 0xFFFFFFu, c.expected)
            << "kind " << c.kind << " " << std::hex << canvas->pixel(40, 20);
    }
}
