// The colour overlay: its settings, its neutral reach, and a render that fills every channel of
// the effect plane over the dirty part of the request rectangle and nothing else.

#include "EffectFixtures.h"

#include "document/effects/ColorOverlay.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"

#include <QColor>

#include <gtest/gtest.h>

namespace {

using namespace fxtest;
using DataStorage::ColorExchange;

// Drives ColorOverlay through its settings, its geometry calls and Render, on planes of one size.
// The render tests start from the content markedPlane gives, render into it and compare the result
// with that same content, so the fixture has to be repeatable. Pixels may change only where the
// region and the request overlap; everywhere else the old content must survive exactly.
constexpr ISize kSize{100, 80};

TEST(ColorOverlay, DefaultsSettingsAndEquality)
{
    ColorOverlay e;
    EXPECT_TRUE(e.Params().OverlayColor == ColorExchange(QColor(Qt::red)));
    EXPECT_EQ(e.EffectType(), 1);
    EXPECT_EQ(e.Placement(), LayerEffect::OnLayer);

    // The colour is not opaque, so the round trip below covers alpha too. The object that loads it
    // starts out red and can equal e only if Load replaces the colour.
    e.ParamsForEdit().OverlayColor = ColorExchange(QColor(0, 128, 255, 64));
    SettingsMap store;
    {
        SettingsGroupRW group(&store, QStringLiteral("Layer"));
        e.Save(group);
    }
    EXPECT_TRUE(store.contains(QStringLiteral("Layer/ColorOverlay/Disabled")));
    EXPECT_TRUE(store.contains(QStringLiteral("Layer/ColorOverlay/Combiner/Mode")));
    EXPECT_FALSE(store.keysUnder(QStringLiteral("Layer/ColorOverlay/OverlayColor")).isEmpty());
    ColorOverlay back;
    back.Load(SettingsGroupRO(&store, QStringLiteral("Layer")));
    EXPECT_TRUE(back.IsEqual(e));

    // A group without "OverlayColor" loads red.
    store.remove(QStringLiteral("Layer/ColorOverlay/OverlayColor"));
    ASSERT_TRUE(store.keysUnder(QStringLiteral("Layer/ColorOverlay/OverlayColor")).isEmpty());
    ColorOverlay missing;
    // Blue is set first so that the red seen afterwards must come from Load and not from the
    // constructor.
    missing.ParamsForEdit().OverlayColor = ColorExchange(QColor(Qt::blue));
    missing.Load(SettingsGroupRO(&store, QStringLiteral("Layer")));
    EXPECT_TRUE(missing.Params().OverlayColor == ColorExchange(QColor(Qt::red)));

    // Colours compare with their alpha.
    ColorOverlay translucent = e;
    // Alpha moves from 64 / 255, about 0.25, to 0.5 while the colour components stay.
    translucent.ParamsForEdit().OverlayColor.setComponent(3, 0.5f);
    EXPECT_FALSE(translucent.IsEqual(e));
}

TEST(ColorOverlay, ScaleAndDirtyAreaChangeNothing)
{
    ColorOverlay e;
    const ColorOverlay before = e;
    for (float f : {0.0f, 0.5f, -3.0f, 1e30f})
        e.Scale(f);
    EXPECT_TRUE(e.IsEqual(before));
    ChannelRegions g = regionOf({10, 10, 20, 20});
    // Neither the wide mask nor the rectangle passed here may enter g: it keeps its own channels,
    // bits 2, 3, 4 and 13, and its one rectangle.
    e.ExpandDirtyRegion(IRect(0, 0, 5, 5), 0x7FFFFFFE, g);
    EXPECT_EQ(g.set(), 0x201Cu);
    EXPECT_EQ(g.colour().rects(), (std::vector<IRect>{{10, 10, 20, 20}}));
    EXPECT_EQ(e.EffectBounds(IRect(1, 2, 3, 4), 0.125f), IRect(1, 2, 3, 4));
}

// Every channel, colour and alpha alike, gets its value of the colour over the dirty part of the
// request; the rest keeps its content.
TEST(ColorOverlay, FillsEveryChannelOverTheDirtyPartOfTheRequest)
{
    struct Case {
        int type;
        double tolerance;
    };
    // For the integer types the tolerance is half a step, which is what rounding to nearest can
    // cost.
    for (const Case& c : {Case{DataStorage::TypeU8, 0.5 / 255}, Case{DataStorage::TypeU16, 0.5 / 65535},
                          Case{DataStorage::TypeFloat, 1e-6}}) {
        SCOPED_TRACE(c.type);
        ColorOverlay e;
        e.ParamsForEdit().OverlayColor = ColorExchange(QColor(51, 102, 153, 204));
        PixelPlane target = markedPlane(kSize, c.type);
        const PixelPlane before = markedPlane(kSize, c.type);
        RectList dirty;
        dirty.unite({0, 0, 30, 30});
        dirty.unite({50, 40, 90, 70});
        // The overlap with the dirty rectangles is x 10 to 30, y 10 to 30 and x 50 to 80, y 40 to
        // 60. Point (40, 20) is requested but not dirty, (5, 5) is dirty but not requested; both
        // keep their content.
        IRect request(10, 10, 80, 60);
        const DataChannel::shared_ptr_t unused = channelOf(Grid(1, 1), c.type);
        Buffers buffers;
        e.Render(ChannelRegions(0x201C, dirty), *unused, target, request, nullptr, 1.0f, buffers);
        EXPECT_EQ(request, IRect(10, 10, 80, 60));
        EXPECT_EQ(buffers.size(), 0u) << "no scratch";
        // These are the components divided by 255, in the order of ids: 51 / 255 = 0.2 for channel
        // 2, up to 204 / 255 = 0.8 for channel 13.
        const double want[] = {0.2, 0.4, 0.6, 0.8};
        const std::uint32_t ids[] = {2, 3, 4, 13};
        for (int k = 0; k < 4; ++k) {
            const Grid got = unitValues(*target.channel(ids[k])), old = unitValues(*before.channel(ids[k]));
            for (int y = 0; y < kSize.height; ++y)
                for (int x = 0; x < kSize.width; ++x) {
                    const bool inside =
                        request.contains(IPoint(x, y)) && (IRect(0, 0, 30, 30).contains(IPoint(x, y)) ||
                                                           IRect(50, 40, 90, 70).contains(IPoint(x, y)));
                    ASSERT_NEAR(got.at(x, y), inside ? want[k] : old.at(x, y), inside ? c.tolerance : 0.0)
                        << ids[k] << " at " << x << "," << y;
                }
        }
    }
}

TEST(ColorOverlay, NothingToDrawWritesNothing)
{
    ColorOverlay e;
    const DataChannel::shared_ptr_t unused = channelOf(Grid(1, 1), DataStorage::TypeU8);
    struct Case {
        const char* name;
        ChannelRegions region;
        IRect request;
    };
    // Each case empties the overlap in another way: a region with nothing in it, a request whose
    // right edge 10 lies before its left edge 20, and two rectangles that do not meet.
    const Case cases[] = {
        {"empty set", ChannelRegions(), IRect(0, 0, 50, 50)},
        {"empty request", regionOf({0, 0, 50, 50}), IRect(20, 20, 10, 40)},
        {"dirty area outside the request", regionOf({60, 60, 70, 70}), IRect(0, 0, 50, 50)},
    };
    for (const Case& c : cases) {
        PixelPlane target = markedPlane(kSize, DataStorage::TypeU8);
        const std::vector<std::uint8_t> before = planeBytes(target);
        Buffers buffers;
        IRect request = c.request;
        e.Render(c.region, *unused, target, request, nullptr, 1.0f, buffers);
        EXPECT_EQ(planeBytes(target), before) << c.name;
    }
}

} // namespace
