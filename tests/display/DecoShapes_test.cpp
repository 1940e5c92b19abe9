// The image shape of a decoration: its area and offset, bounds and hit test, the pyramid level
// and filtering it picks for the scale, the upload spread over frames while it keeps asking for
// frames, the read-back of its pixels, a colour-managed image refreshed for a new monitor, and
// the outline of a mask drawn as marching ants in draw mode 8.

#include "colour/ProfileRegistry.h"
#include "display/Decoration.h"
#include "display/FastViewport.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "support/GLFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::GPU;
using namespace Zenfa::DataStorage;

namespace {

DAffineTransform transform(double scale, double x, double y)
{
    return vftest::scaled(scale, x, y);
}

std::uint32_t gradientPixel(int x, int y)
{
    return 0xFF000000u | vftest::patternPixel(x, y);
}

// 8-bit RGB: red x * 3, green y * 5, blue x ^ y, in the monitor's profile.
PixelPlane gradient(ISize size)
{
    return vftest::patternPlane(size);
}

// A gray mask, 255 inside the rectangle.
PixelPlane mask(ISize size, const IRect& selected)
{
    return vftest::maskPlane(size, {selected});
}

cShapeImage* imageOf(Decoration& d, std::size_t index = 0)
{
    return static_cast<cShapeImage*>(d.Shapes()[index].get());
}

} // namespace

TEST(DecoShapeImage, AreaOffsetBoundsAndHits)
{
    const PixelPlane plane = gradient(ISize(300, 200));
    Decoration d;
    d.AddImage(plane, IRect(0, 0, 300, 200), DPoint(5, 7), true, -3);
    d.AddImage(plane, IRect(100, 50, 400, 180), DPoint(0, 0), true, 4);
    d.AddImage(plane, IRect(0, 0, 300, 200), DPoint(0, 0), true, 0);
    d.SetShapeVisible(0, false); // id 0 names no shape
    d.UpdateBounds();
    EXPECT_EQ(imageOf(d, 0)->Kind(), 7);
    EXPECT_TRUE(imageOf(d, 0)->busy);
    EXPECT_EQ(imageOf(d, 0)->Bounds(), DRect(-5, -7, 295, 193));
    // The area is clipped to the plane and becomes the image.
    EXPECT_EQ(imageOf(d, 1)->rect, DRect(0, 0, 200, 130));
    EXPECT_EQ(imageOf(d, 1)->pyramid.level(0).size(), ISize(200, 130));
    EXPECT_EQ(d.ShapeBounds(), DRect(-5, -7, 300, 200));

    d.SetTransform(DAffineTransform());
    EXPECT_EQ(d.HitTest(DPoint(-5, -7), false), std::vector<int>{-3});
    EXPECT_EQ(d.HitTest(DPoint(294.5, 192.5), true), std::vector<int>{-3});
    EXPECT_TRUE(d.HitTest(DPoint(295, 100), false).empty()); // half-open; id 4 never hit

    // SetImage reloads the shape with the id, only an image shape.
    d.SetImage(-3, plane, IRect(10, 10, 20, 30), DPoint(1, 1));
    EXPECT_EQ(imageOf(d, 0)->Bounds(), DRect(-1, -1, 9, 19));
    EXPECT_TRUE(d.Flags() & Decoration::ScreenCoordsStale);

    // An empty plane loads as an empty image.
    d.SetImage(4, PixelPlane(), IRect(0, 0, 0, 0), DPoint(0, 0));
    EXPECT_EQ(imageOf(d, 1)->pyramid.levelCount(), 0);
}

TEST(DecoShapeImage, MaskOutlineInDrawModeEight)
{
    Decoration d;
    d.SetDrawMode(8);
    d.AddImage(mask(ISize(64, 64), IRect(10, 20, 30, 40)), IRect(0, 0, 64, 64), DPoint(0, 0), true, 1);
    d.AddImage(mask(ISize(64, 64), IRect(0, 0, 0, 0)), IRect(0, 0, 64, 64), DPoint(0, 0), true, 2);
    // A part of the mask is traced in the part's own coordinates.
    d.AddImage(mask(ISize(64, 64), IRect(10, 20, 30, 40)), IRect(20, 0, 64, 64), DPoint(0, 0), true, 3);
    EXPECT_EQ(imageOf(d, 0)->pyramid.levelCount(), 0);
    EXPECT_EQ(imageOf(d, 0)->outline.GetBounds(), DRect(10, 20, 30, 40));
    EXPECT_EQ(imageOf(d, 0)->Bounds(), DRect(0, 0, 64, 64));
    // No outline: nothing to show.
    EXPECT_TRUE(imageOf(d, 1)->Bounds().isEmpty());
    EXPECT_EQ(imageOf(d, 2)->outline.GetBounds(), DRect(0, 20, 10, 40));
    EXPECT_FALSE(imageOf(d, 0)->RefreshTextures());
}

namespace {

class DecoShapeImageDrawTest : public vftest::GLEffectsViewportTest {
protected:
    void SetUp() override
    {
        vftest::GLEffectsViewportTest::SetUp();
        if (HasFatalFailure())
            return;
        // A clock that stands still keeps the upload budget where a test sets it.
        SetGridClock([] { return std::int64_t(0); });
    }
    void TearDown() override
    {
        SetGridClock(nullptr);
        vftest::GLEffectsViewportTest::TearDown();
    }

    // One frame: damage, then the decoration drawn into it; whether the decoration asked for more.
    bool frame(Decoration& d, RectList* damageOut = nullptr, int* requests = nullptr)
    {
        RectList damage;
        int counter = 0;
        d.UpdateDamage(viewport.get(), damage, IRect(0, 0, 256, 256), false, requests ? requests : &counter);
        if (d.IntersectsRegion(damage))
            d.Draw(viewport.get(), damage);
        if (damageOut)
            *damageOut = damage;
        return (d.Flags() & Decoration::ScreenCoordsStale) != 0;
    }
};

} // namespace

TEST_F(DecoShapeImageDrawTest, UploadSpreadsOverFramesThenReadsBack)
{
    struct Case {
        IRect area;
        DPoint offset;
        IPoint firstPixel; // of the plane, at the area's (0, 0)
    };
    const Case cases[] = {
        {IRect(0, 0, 300, 200), DPoint(0, 0), IPoint(0, 0)},
        {IRect(100, 50, 400, 180), DPoint(5, 7), IPoint(100, 50)},
    };
    for (const Case& c : cases) {
        Decoration d;
        d.AddImage(gradient(ISize(300, 200)), c.area, c.offset, true, 1);
        d.UpdateBounds();
        d.SetTransform(transform(1, 10, 20));
        cShapeImage* image = imageOf(d);
        image->textures.SetBudget(2);

        // Busy until the first upload: nothing drawn.
        canvas->clear(0, 0, 0);
        d.Draw(viewport.get(), [] {
            RectList all;
            all.unite(IRect(0, 0, 256, 256));
            return all;
        }());
        EXPECT_EQ(canvas->pixel(20, 30), 0xFF000000u);

        int frames = 0;
        bool more = true;
        while (more && frames < 20) {
            more = frame(d);
            ++frames;
            if (more) {
                EXPECT_GT(image->textures.Pending(), 0);
            }
        }
        // (0, 0) of the area shows at the transform of -offset; 4 tiles, 2 per frame.
        EXPECT_EQ(frames, 2) << c.area.left;
        EXPECT_FALSE(image->busy);
        EXPECT_EQ(image->textures.Level(), 0);
        EXPECT_EQ(image->textures.Window(), IRect(0, 0, 2, 2));
        const int ox = 10 - int(c.offset.x), oy = 20 - int(c.offset.y);
        for (int y = 0; y < 130; y += 13)
            for (int x = 0; x < 200; x += 17) {
                ASSERT_EQ(canvas->pixel(ox + x, oy + y),
                          gradientPixel(c.firstPixel.x + x, c.firstPixel.y + y))
                    << x << "," << y << " area " << c.area.left;
            }
        EXPECT_TRUE(d.HasGPUData());
        d.ReleaseGPUData();
        EXPECT_FALSE(d.HasGPUData());
        EXPECT_TRUE(d.Flags() & Decoration::ScreenCoordsStale);
    }
}

TEST_F(DecoShapeImageDrawTest, LevelAndFilteringFollowTheScale)
{
    struct Case {
        double scale;
        bool linearMagnify;
        int level;
        std::uint32_t minMode;
        std::uint32_t magMode;
    };
    const Case cases[] = {
        {1.0, false, 0, 0, 0}, {2.0, true, 0, 0, 1},   {0.5, false, 1, 0, 0},
        {0.3, false, 1, 1, 0}, {0.25, false, 2, 0, 0},
    };
    for (const Case& c : cases) {
        Decoration d;
        d.linearMagnify = c.linearMagnify ? 1 : 0;
        d.AddImage(gradient(ISize(1000, 800)), IRect(0, 0, 1000, 800), DPoint(0, 0), true, 1);
        d.UpdateBounds();
        d.SetTransform(transform(c.scale, 0, 0));
        int frames = 0;
        while (frame(d) && ++frames < 50) {
        }
        cShapeImage* image = imageOf(d);
        EXPECT_EQ(image->textures.Level(), c.level) << c.scale;
        const cTexture* t = image->textures.Nodes().data()[0].texture;
        ASSERT_NE(t, nullptr);
        EXPECT_EQ(t->MinMode(), c.minMode) << c.scale;
        EXPECT_EQ(t->MagMode(), c.magMode) << c.scale;
        if (c.scale == 0.25) {
            // Level 2 is 250 x 200: one tile covers the view, and level pixels land on the screen.
            EXPECT_EQ(image->textures.Window(), IRect(0, 0, 2, 2));
            EXPECT_EQ(image->pyramid.level(2).size(), ISize(250, 200));
        }
    }
}

TEST_F(DecoShapeImageDrawTest, ColourManagedImageIsRefreshedForANewMonitor)
{
    Decoration d;
    // Gray reaches the screen as it is; RGB and Lab go through a colour transform.
    d.AddImage(mask(ISize(100, 80), IRect(0, 0, 50, 50)), IRect(0, 0, 100, 80), DPoint(0, 0), true, 1);
    EXPECT_EQ(imageOf(d, 0)->pyramid.profile(), cManagerCMM_Profile::instance()->GetProfile("*Gray22"));
    // Lab without a profile takes the built-in Lab profile, which needs a colour transform.
    PixelPlane lab(LabSet, TypeU8, ISize(100, 80), Zenfa::CMM::cProfile::ptr_t());
    d.AddImage(lab, IRect(0, 0, 100, 80), DPoint(0, 0), true, 2);
    EXPECT_EQ(imageOf(d, 1)->pyramid.profile(), cManagerCMM_Profile::instance()->GetProfile("*Lab"));
    d.UpdateBounds();
    d.SetTransform(transform(1, 0, 0));
    int frames = 0;
    while (frame(d) && ++frames < 50) {
    }
    EXPECT_EQ(imageOf(d, 0)->textures.Pending(), 0);
    EXPECT_EQ(imageOf(d, 1)->textures.Pending(), 0);
    EXPECT_FALSE(d.Flags() & Decoration::ScreenCoordsStale);
    EXPECT_TRUE(d.RefreshImageTextures());
    EXPECT_TRUE(d.Flags() & Decoration::ScreenCoordsStale);
    // Only the managed image uploads again.
    EXPECT_EQ(imageOf(d, 0)->textures.Pending(), 0);
    EXPECT_GT(imageOf(d, 1)->textures.Pending(), 0);
    frame(d);
    EXPECT_FALSE(imageOf(d, 0)->RefreshTextures());
    EXPECT_TRUE(imageOf(d, 1)->RefreshTextures());
}

TEST_F(DecoShapeImageDrawTest, MaskOutlineMarchesInDrawModeEight)
{
    Decoration d;
    d.SetDrawMode(8);
    d.AddImage(mask(ISize(200, 200), IRect(30, 30, 150, 150)), IRect(0, 0, 200, 200), DPoint(0, 0), true, 1);
    d.UpdateBounds();
    d.SetTransform(transform(1, 20, 10));
    RectList damage;
    int requests = 0;
    canvas->clear(0.5f, 0.5f, 0.5f);
    EXPECT_FALSE(frame(d, &damage, &requests));
    // The outline's tiles are damage and the shape counts as animated.
    EXPECT_EQ(requests, 1);
    const IRect bounds = damage.boundingRect();
    EXPECT_LE(bounds.left, 50);
    EXPECT_LE(bounds.top, 40);
    EXPECT_GE(bounds.right, 170);
    EXPECT_GE(bounds.bottom, 160);
    std::vector<std::uint32_t> top;
    for (int x = 60; x < 160; ++x)
        top.push_back(canvas->pixel(x, 40) & 0xFFFFFFu);
    EXPECT_NE(std::count(top.begin(), top.end(), 0xFFFFFFu), 0);
    EXPECT_NE(std::count(top.begin(), top.end(), 0x000000u), 0);
    EXPECT_EQ(canvas->pixel(100, 100) & 0xFFFFFFu, 0x808080u);
    EXPECT_EQ(canvas->pixel(100, 30) & 0xFFFFFFu, 0x808080u);
}
