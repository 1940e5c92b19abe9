// The drop shadow: settings, offsets, scaling, reach, what a render draws against the untiled
// model, what it clears and what it leaves alone.

#include "EffectFixtures.h"

#include "document/effects/DropShadow.h"
#include "document/effects/EffectRegions.h"
#include "document/effects/EffectScaling.h"
#include "document/effects/EffectStop.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <limits>
#include <random>

namespace {

using namespace fxtest;
using DataStorage::ColorExchange;

constexpr ISize kSize{160, 128};
const IRect kLayer(40, 30, 110, 90);

// Only these four fields are set; the colour stays the default black, which the render test relies
// on.
DropShadow shadow(int distance, int angle, int spread, int size)
{
    DropShadow e;
    DropShadow::Params& p = e.ParamsForEdit();
    p.Distance = distance;
    p.Angle = angle;
    p.Spread = spread;
    p.Size = size;
    return e;
}

// The model: the coverage moved by the offset, blurred with zeros around, then spread.
Grid modelAlpha(const Grid& cover, IPoint p, int size, double spread)
{
    // The offset is subtracted because each target pixel fetches the coverage that lands on it.
    // Near the sides the index leaves the grid, so this relies on at() accepting such coordinates.
    Grid moved(cover.w, cover.h);
    for (int y = 0; y < cover.h; ++y)
        for (int x = 0; x < cover.w; ++x)
            moved.ref(x, y) = cover.at(x - p.x, y - p.y);
    return vftest::oracle::glowAlpha(moved, size, spread, false);
}

TEST(DropShadow, DefaultsLoadDefaultsAndKeys)
{
    const DropShadow e;
    EXPECT_EQ(e.EffectType(), 2);
    EXPECT_EQ(e.Placement(), LayerEffect::BelowLayer);
    EXPECT_STREQ(e.metaObject()->className(), "Zenfa::Document::DropShadow");
    EXPECT_EQ(e.GetParams().Distance, 10);
    EXPECT_EQ(e.GetParams().Angle, 45);
    EXPECT_EQ(e.GetParams().Spread, 0);
    EXPECT_EQ(e.GetParams().Size, 0);
    EXPECT_EQ(e.GetParams().OverlayColor.component(0), 0.0f);
    EXPECT_EQ(e.GetParams().OverlayColor.component(3), 1.0f);

    // Every value differs from its default and the effect is disabled, so the checks after loading
    // from an empty store show that missing keys reset the members. The colour becomes red, not
    // the black of a new effect.
    DropShadow loaded = shadow(1, 2, 3, 4);
    loaded.SetDisabled(true);
    SettingsMap empty;
    loaded.Load(SettingsGroupRO(&empty, QStringLiteral("Layer")));
    EXPECT_FALSE(loaded.Disabled());
    EXPECT_EQ(loaded.GetParams().Distance, 10);
    EXPECT_EQ(loaded.GetParams().Angle, 45);
    EXPECT_EQ(loaded.GetParams().Spread, 0);
    EXPECT_EQ(loaded.GetParams().Size, 0);
    EXPECT_TRUE(loaded.GetParams().OverlayColor == ColorExchange(QColor(Qt::red)));

    // All four numbers are out of range, so equality after the round trip also shows that neither
    // Save nor Load limits them.
    DropShadow odd = shadow(5000, -700, 250, -3);
    SettingsMap store;
    {
        SettingsGroupRW group(&store, QStringLiteral("Layer"));
        odd.Save(group);
    }
    for (const char* key : {"Disabled", "Combiner/Mode", "Combiner/OpacityCoeff", "Distance", "Angle", "Spread", "Size"})
        EXPECT_TRUE(store.contains(QStringLiteral("Layer/DropShadow/") + key)) << key;
    DropShadow back;
    back.Load(SettingsGroupRO(&store, QStringLiteral("Layer")));
    EXPECT_TRUE(back.IsEqual(odd));
    std::unique_ptr<DropShadow> clone(odd.Clone());
    EXPECT_TRUE(clone->IsEqual(odd));
    clone->ParamsForEdit().Spread = 0;
    EXPECT_FALSE(clone->IsEqual(odd));
}

TEST(DropShadow, OffsetsScalingAndBounds)
{
    struct Offset {
        int angle;
        IPoint want;
    };
    // The offset is (-cos, sin) times the distance, cut toward zero. At 120 degrees that is 5 and
    // 8.66, which becomes 8 and not 9; at 45 degrees 7.07 becomes 7 on both axes.
    for (const Offset& o : {Offset{0, {-10, 0}}, Offset{45, {-7, 7}}, Offset{90, {0, 10}}, Offset{120, {5, 8}},
                            Offset{180, {10, 0}}, Offset{270, {0, -10}}})
        EXPECT_EQ(shadowOffset(o.angle, 10), o.want) << o.angle;

    struct Scaled {
        float f;
        int distance, size, wantDistance, wantSize;
    };
    // Distance and Size are rounded and kept within 0 to 300, so Size 5 at 0.5 is 2.5 and then 3.
    // Scale applies the limits even at a factor of 1, where 700 becomes 300 and -2 becomes 0.
    // Spread is a percentage and is left as it is.
    for (const Scaled& c : {Scaled{0.5f, 10, 5, 5, 3}, Scaled{100.0f, 10, 5, 300, 300},
                            Scaled{0.5f, INT_MAX, INT_MIN, 300, 0}, Scaled{1.0f, 700, -2, 300, 0}}) {
        DropShadow e = shadow(c.distance, 45, 20, c.size);
        e.Scale(c.f);
        EXPECT_EQ(e.GetParams().Distance, c.wantDistance) << c.f;
        EXPECT_EQ(e.GetParams().Size, c.wantSize) << c.f;
        EXPECT_EQ(e.GetParams().Spread, 20);
    }
    // The bounds go against the offset, towards the coverage that the shadow in this rectangle
    // comes from: with offset (0, 10) and Size 4, the top is 0 - 4 - 10 = -14 and the bottom 100 +
    // 4 - 10 = 94. At 0.5 the record is 5 and 2, which gives -7 and 97.
    EXPECT_EQ(shadow(10, 90, 0, 4).EffectBounds(IRect(0, 0, 100, 100), 1.0f), IRect(-4, -14, 104, 94));
    EXPECT_EQ(shadow(10, 90, 0, 4).EffectBounds(IRect(0, 0, 100, 100), 0.5f), IRect(-2, -7, 102, 97));
    // At scale 1 the stored values are used without the limit of 300, so the sums have to saturate
    // at the ends of int instead of wrapping round.
    const IRect huge = shadow(INT_MAX, 90, 0, INT_MAX).EffectBounds(IRect(0, 0, 100, 100), 1.0f);
    EXPECT_EQ(huge.left, INT_MIN);
    EXPECT_EQ(huge.right, INT_MAX);

    ChannelRegions g = regionOf({10, 10, 20, 20}, 0x2000);
    // A dirty region goes with the offset, opposite to the bounds above: 10 to 20 moves down to 20
    // to 30 and grows by 4 to 16 to 34. The old rectangle stays in, so the top remains 10.
    shadow(10, 90, 0, 4).ExpandDirtyRegion(IRect(0, 0, 100, 100), 0x2000, g);
    EXPECT_EQ(g.UnitedRectList().boundingRect(), IRect(6, 10, 24, 34)) << "the old region and its reach";
}

// Renders against the model on every element type, at a level's scale, with Size 0 (the moved
// coverage) and Spread 100 (a hard edge where the blurred density crosses 0.01).
TEST(DropShadow, RendersMatchTheModel)
{
    struct Case {
        int distance, angle, spread, size, type;
        float scale;
    };
    const Case cases[] = {
        {10, 45, 0, 0, DataStorage::TypeU8, 1.0f},    {10, 120, 0, 9, DataStorage::TypeU16, 1.0f},
        {12, 270, 100, 6, DataStorage::TypeFloat, 1.0f}, {20, 30, 40, 20, DataStorage::TypeU8, 0.5f},
        {0, 0, 50, 12, DataStorage::TypeFloat, 1.0f},
    };
    const Grid cover = square(kSize, kLayer);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.distance << " " << k.angle << " " << k.spread << " " << k.size);
        const DataChannel::shared_ptr_t c = channelOf(cover, k.type);
        PixelPlane target = markedPlane(kSize, k.type);
        Buffers buffers;
        IRect content = kLayer;
        shadow(k.distance, k.angle, k.spread, k.size)
            .Render(regionOf({0, 0, kSize.width, kSize.height}), *c, target, content, nullptr, k.scale, buffers);
        int d = k.distance, s = k.size;
        // The model has to use the same scaled numbers as the render: at 0.5, Distance 20 and Size
        // 20 both become 10. The angle and the spread do not change.
        if (k.scale != 1.0f) {
            d = scaledShadowSize(d, k.scale);
            s = scaledShadowSize(s, k.scale);
        }
        const IPoint p = shadowOffset(k.angle, d);
        // The content becomes the layer joined with its shadow's rectangle, cut to the image. For
        // 10, 120, Size 9 the offset is (5, 8), so the layer 40, 30, 110, 90 moves to 45, 38, 115,
        // 98 and grows to 36, 29, 124, 107, which already covers the layer.
        EXPECT_EQ(content, kLayer.united(grownRect(movedRect(kLayer, p.x, p.y), s, s).intersected(
                               IRect(0, 0, kSize.width, kSize.height))));
        const Grid model = modelAlpha(cover, p, s, k.spread * 0.01);
        const Grid alpha = unitValues(*target.channel(13));
        // Half a step of the element type allows for rounding when the value is stored; the rest
        // allows for float error in the blur.
        const double tolerance = 0.5 / fullScale(k.type) + 1e-4;
        for (int y = 0; y < kSize.height; ++y)
            for (int x = 0; x < kSize.width; ++x) {
                // The whole channel is dirty: outside the drawn part the alpha is cleared.
                const double want = content.contains(IPoint(x, y)) ? model.at(x, y) : 0.0;
                ASSERT_NEAR(alpha.at(x, y), want, tolerance) << x << "," << y;
            }
        EXPECT_EQ(unitValues(*target.channel(2)).at(kLayer.left + 5, kLayer.top + 5), 0.0) << "black";
    }
}

TEST(DropShadow, EmptyChannelSetOnlyWidensTheContent)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kLayer), DataStorage::TypeU8);
    PixelPlane target = markedPlane(kSize, DataStorage::TypeU8);
    const std::vector<std::uint8_t> before = planeBytes(target);
    Buffers buffers;
    IRect content = kLayer;
    shadow(10, 90, 0, 4).Render(ChannelRegions(), *c, target, content, nullptr, 1.0f, buffers);
    // The layer moves down by 10 and grows by 4 to 36, 36, 114, 104; joining it with the layer
    // brings the top back to 30.
    EXPECT_EQ(content, IRect(36, 30, 114, 104));
    EXPECT_EQ(planeBytes(target), before);
    // An empty content rectangle becomes the reach of its own (empty) rectangle, cut to the coverage.
    IRect empty;
    shadow(10, 90, 0, 4).Render(ChannelRegions(), *c, target, empty, nullptr, 1.0f, buffers);
    // The empty rectangle at the origin moves to y 10 and grows to -4, 6, 4, 14; the left side is
    // then cut to 0.
    EXPECT_EQ(empty, IRect(0, 6, 4, 14));
}

TEST(DropShadow, PartialDirtyRegionClearsOnlyItsReachOutsideTheContent)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kLayer), DataStorage::TypeU8);
    PixelPlane target = markedPlane(kSize, DataStorage::TypeU8);
    // The old alpha is read before the render, as the reference for pixels that must not change.
    const Grid old = unitValues(*target.channel(13));
    Buffers buffers;
    IRect content(0, 0, 20, 20);
    // The dirty region's reach (moved by (0, 10), grown by 4) lies wholly outside the content.
    shadow(10, 90, 0, 4).Render(regionOf({100, 90, 140, 110}), *c, target, content, nullptr, 1.0f, buffers);
    const Grid alpha = unitValues(*target.channel(13));
    const IRect reach(96, 96, 144, 124);
    for (int y = 0; y < kSize.height; ++y)
        for (int x = 0; x < kSize.width; ++x)
            ASSERT_EQ(alpha.at(x, y), reach.contains(IPoint(x, y)) ? 0.0 : old.at(x, y)) << x << "," << y;
}

TEST(DropShadow, NoiseInTheScratchPlaneAndStops)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kLayer), DataStorage::TypeFloat);
    const DropShadow e = shadow(12, 120, 30, 7);
    // Each run starts from a new marked target and content, so two runs differ only in their
    // scratch and their stop flag.
    auto run = [&](Buffers& b, const RenderStopFlag* stop) {
        PixelPlane t = markedPlane(kSize, DataStorage::TypeFloat);
        IRect content = kLayer;
        e.Render(regionOf(kLayer), *c, t, content, stop, 1.0f, b);
        return t;
    };
    Buffers fresh;
    const PixelPlane clean = run(fresh, nullptr);
    Buffers noisy;
    PixelPlane& scratch =
        noisy.GetBuffer(QStringLiteral("tmp_pp"), DataStorage::TypeFloat, ISize(400, 400), 0x2000, false);
    std::mt19937 rng(3);
    // The noise goes beyond 0 to 1 on both sides, so even a small amount of it leaking into the
    // blur would show in the bytes.
    std::uniform_real_distribution<float> any(-3.0f, 3.0f);
    std::vector<float> raw(400 * 400);
    for (float& v : raw)
        v = any(rng);
    // 1600 is the length of a row in bytes: 400 floats of 4 bytes.
    DataStorage::setData(*scratch.channelForWrite(13), IRect(0, 0, 400, 400), raw.data(), 1600, 1);
    EXPECT_EQ(planeBytes(run(noisy, nullptr)), planeBytes(clean));

    const PixelPlane before = markedPlane(kSize, DataStorage::TypeFloat);
    // Moves the stop through the first five checks. Up to the fourth nothing is written; at the
    // fifth the three colour channels are finished while the alpha still has its marked values.
    // The alpha is thus written last, and a stopped render leaves no shadow alpha that is half
    // drawn.
    for (int k = 1; k <= 5; ++k) {
        SCOPED_TRACE(k);
        Buffers b;
        const RenderStopFlag clear{0};
        setEffectStopAtTest(k);
        const PixelPlane t = run(b, &clear);
        setEffectStopAtTest(0);
        for (std::uint32_t id : {2u, 3u, 4u})
            EXPECT_EQ(bytesOf(*t.channel(id)), bytesOf(*(k >= 5 ? clean : before).channel(id))) << id;
        EXPECT_EQ(bytesOf(*t.channel(13)), bytesOf(*before.channel(13)));
    }
}

TEST(DropShadow, ExtremeSettingsRunClean)
{
    const DataChannel::shared_ptr_t c = channelOf(square({96, 80}, {20, 20, 70, 60}), DataStorage::TypeU8);
    for (int v : {INT_MAX, INT_MIN, -5, 100000})
        for (float scale : {1.0f, 0.5f, std::numeric_limits<float>::quiet_NaN()}) {
            SCOPED_TRACE(testing::Message() << v << " " << scale);
            PixelPlane target = markedPlane({96, 80}, DataStorage::TypeU8);
            Buffers buffers;
            IRect content(8, 8, 60, 50);
            // One extreme value goes into Distance, Spread and Size together, so their sums and
            // products are stressed as well. Only the resulting content is checked, not the
            // pixels.
            shadow(v, 30, v, v).Render(regionOf({0, 0, 96, 80}), *c, target, content, nullptr, scale, buffers);
            EXPECT_TRUE(IRect(0, 0, 96, 80).contains(content) || content == IRect(8, 8, 60, 50));
        }
}

} // namespace
