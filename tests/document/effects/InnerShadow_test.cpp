// The inner shadow: its settings, scaling, reach and dirty area, and what a render writes, leaves
// alone and leaves behind when it stops.

#include "EffectFixtures.h"

#include "document/effects/EffectStop.h"
#include "document/effects/InnerShadow.h"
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
// The margins around the layer are wider than the offsets and sizes used with it, so moved and
// blurred edges stay inside the plane.
const IRect kLayer(40, 30, 120, 100);

InnerShadow shadow(int distance, int angle, int choke, int size)
{
    InnerShadow e;
    InnerShadow::sParams& p = e.ParamsForEdit();
    p.Distance = distance;
    p.Angle = angle;
    p.Choke = choke;
    p.Size = size;
    return e;
}

// Takes the request by value, so whatever Render does to its argument cannot alter the caller's
// rectangle or the shared kLayer. The null stop and scale 1.0 suit the tests that need neither.
void render(const InnerShadow& e, const DataChannel& coverage, PixelPlane& target, Buffers& buffers,
            const ChannelRegions& region, IRect request, const RenderStopFlag* stop = nullptr,
            float scale = 1.0f)
{
    e.Render(region, coverage, target, request, stop, scale, buffers);
}

TEST(InnerShadow, DefaultsAndLoadDefaults)
{
    const InnerShadow e;
    const InnerShadow::sParams& p = e.Params();
    EXPECT_EQ(p.Distance, 10);
    EXPECT_EQ(p.Angle, 45);
    EXPECT_EQ(p.Choke, 0);
    EXPECT_EQ(p.Size, 0);
    EXPECT_EQ(p.OverlayColor.kind(), ColorExchange::KindRGB);
    // The constructed colour is black and opaque, without a profile. This differs from the load
    // default checked below.
    EXPECT_EQ(p.OverlayColor.component(0), 0.0f);
    EXPECT_EQ(p.OverlayColor.component(3), 1.0f);
    EXPECT_FALSE(p.OverlayColor.profile());
    EXPECT_EQ(e.EffectType(), 3);
    EXPECT_EQ(e.Placement(), LayerEffect::OnLayer);
    ASSERT_TRUE(p.combiner);
    EXPECT_EQ(p.combiner->Mode(), BlendNormal);

    // Starting from 1, 2, 3, 4 shows that loading an empty group overwrites the fields.
    InnerShadow loaded = shadow(1, 2, 3, 4);
    SettingsMap empty;
    loaded.Load(SettingsGroupRO(&empty, QStringLiteral("Layer")));
    EXPECT_EQ(loaded.Params().Distance, 10);
    EXPECT_EQ(loaded.Params().Angle, 45);
    EXPECT_EQ(loaded.Params().Choke, 0);
    EXPECT_EQ(loaded.Params().Size, 0);
    // A missing colour key gives red, not the constructor's black, so an effect loaded from an
    // empty group is not equal to a new one.
    EXPECT_TRUE(loaded.Params().OverlayColor == ColorExchange(QColor(Qt::red)));
}

TEST(InnerShadow, SettingsKeysAndUnclampedValues)
{
    // All four numbers are outside their usual ranges and must survive the round trip. Limits are
    // applied by Scale, so the stored record keeps what was entered.
    InnerShadow e = shadow(5000, -700, 250, -3);
    e.ParamsForEdit().OverlayColor = ColorExchange(QColor(10, 20, 30));
    // Changes the combiner as well, so the equality after loading also covers the settings that
    // live behind that pointer.
    e.CombinerRef()->SetOpacityCoeff(0.25f);
    SettingsMap store;
    {
        SettingsGroupRW group(&store, QStringLiteral("Layer"));
        e.Save(group);
    }
    for (const char* key :
         {"Disabled", "Combiner/Mode", "Combiner/OpacityCoeff", "Distance", "Angle", "Choke", "Size"})
        EXPECT_TRUE(store.contains(QStringLiteral("Layer/InnerShadow/") + key)) << key;
    EXPECT_FALSE(store.keysUnder(QStringLiteral("Layer/InnerShadow/OverlayColor")).isEmpty());
    EXPECT_EQ(store.value(QStringLiteral("Layer/InnerShadow/Distance")).toInt(), 5000);

    InnerShadow back;
    back.Load(SettingsGroupRO(&store, QStringLiteral("Layer")));
    EXPECT_TRUE(back.IsEqual(e));
    EXPECT_EQ(back.Params().Angle, -700);
    EXPECT_EQ(back.Params().Choke, 250);
    EXPECT_EQ(back.Params().Size, -3);
}

TEST(InnerShadow, ScaleCases)
{
    struct Case {
        float f;
        int distance, size, wantDistance, wantSize;
    };
    // Distance and Size are both rounded and held to 0..300: 15 at 0.5 gives 7.5 and becomes 8, 10
    // at 0.04 gives 0.4 and becomes 0, and 10 at 100 stops at 300. The lower limit is 0, unlike
    // the glow's 1, because a shadow without blur is valid. Angle and Choke do not depend on the
    // scale.
    const Case cases[] = {
        {0.5f, 10, 15, 5, 8},
        {0.04f, 10, 10, 0, 0},
        {100.0f, 10, 10, 300, 300},
        {1.0f, 10, 5, 10, 5},
        {0.5f, INT_MAX, INT_MIN, 300, 0},
        {0.5f, -10, -1, 0, 0},
    };
    for (const Case& c : cases) {
        InnerShadow e = shadow(c.distance, 30, 40, c.size);
        e.Scale(c.f);
        EXPECT_EQ(e.Params().Distance, c.wantDistance) << c.f;
        EXPECT_EQ(e.Params().Size, c.wantSize) << c.f;
        EXPECT_EQ(e.Params().Angle, 30);
        EXPECT_EQ(e.Params().Choke, 40);
    }
}

// The reach is the rectangle moved against the shadow offset and grown by the size.
TEST(InnerShadow, BoundsAndOffsets)
{
    struct Case {
        int angle, size;
        float scale;
        IRect want;
    };
    // Distance 10 at 45 degrees is 7.07 along each axis and is cut to 7, which moves the box to 7,
    // -7, 107, 93; size 5 then grows it to 2, -12, 112, 98. At scale 0.5 the distance is 5, its
    // parts 3.54 are cut to 3, and the size 2.5 rounds to 3, giving 0, -6, 106, 100.
    const Case cases[] = {
        {45, 5, 1.0f, {2, -12, 112, 98}},  {0, 0, 1.0f, {10, 0, 110, 100}}, {90, 0, 1.0f, {0, -10, 100, 90}},
        {180, 0, 1.0f, {-10, 0, 90, 100}}, {45, 0, 1.0f, {7, -7, 107, 93}}, {45, 5, 0.5f, {0, -6, 106, 100}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shadow(10, c.angle, 0, c.size).EffectBounds(IRect(0, 0, 100, 100), c.scale), c.want)
            << c.angle;
}

TEST(InnerShadow, DirtyAreaReachesTheColourChannelsOnly)
{
    const InnerShadow e = shadow(10, 45, 0, 5);
    // A change of coverage shows up on the opposite side from the bounds: 10..20 moves by (-7, 7)
    // to 3, 17, 13, 27 and grows by 5 to -2, 12, 18, 32. The original rectangle stays in the
    // region as well.
    ChannelRegions g = regionOf({10, 10, 20, 20}, 0x201C);
    e.ExpandDirtyRegion(IRect(-100, -100, 200, 200), 0x201C, g);
    RectList want;
    want.unite({10, 10, 20, 20});
    want.unite({-2, 12, 18, 32});
    EXPECT_EQ(g.colour().boundingRect(), want.boundingRect());
    EXPECT_EQ(g.region(13).rects(), (std::vector<IRect>{{10, 10, 20, 20}})) << "alpha untouched";
    // Clipped to the image.
    ChannelRegions clipped = regionOf({10, 10, 20, 20}, 0x2000);
    // The region starts with the alpha channel alone, yet the coverage change alters the shadow's
    // colour. The colour channels must therefore join the set, with the moved rectangle cut at x =
    // 0.
    e.ExpandDirtyRegion(IRect(0, 0, 100, 100), 0x201C, clipped);
    EXPECT_EQ(clipped.set(), 0x201Cu);
    EXPECT_EQ(clipped.colour().rects(), (std::vector<IRect>{{0, 12, 18, 32}}));
}

// Size 0, choke 0: the alpha is 1 - coverage(x - P) exactly, over the area drawn.
TEST(InnerShadow, WithoutBlurTheAlphaIsTheMovedCoverageInverted)
{
    const Grid cover = square(kSize, kLayer);
    const DataChannel::shared_ptr_t c = channelOf(cover, DataStorage::TypeU8);
    PixelPlane target = markedPlane(kSize, DataStorage::TypeU8);
    Buffers buffers;
    render(shadow(10, 45, 0, 0), *c, target, buffers, regionOf(kLayer), kLayer);
    const Grid alpha = unitValues(*target.channel(13));
    const Grid red = unitValues(*target.channel(2));
    // E: the layer united with itself moved by P = (-7, 7).
    RectList e;
    // The drawn area includes the moved layer, because the band also depends on coverage that lies
    // 7 pixels to the right and above.
    e.unite(kLayer);
    e.unite(kLayer.translated({-7, 7}));
    for (int y = 0; y < kSize.height; ++y)
        for (int x = 0; x < kSize.width; ++x) {
            bool inE = false;
            for (const IRect& r : e)
                inE |= r.contains(IPoint(x, y));
            if (inE) {
                // Exact equality is possible here because no blur takes place and each coverage
                // value is either 0 or 1.
                ASSERT_DOUBLE_EQ(alpha.at(x, y), 1.0 - cover.at(x + 7, y - 7)) << x << "," << y;
                ASSERT_EQ(red.at(x, y), 0.0) << "black";
            } else {
                // The mark in channel 13 is 0.25 + 0.1. The tolerance of 0.003 allows for storing
                // it in 8 bits.
                ASSERT_NEAR(alpha.at(x, y), 0.25 + 0.1, 0.003) << "untouched " << x << "," << y;
            }
        }
    EXPECT_EQ(alpha.at(80, 65), 0.0) << "far inside";
    // Pixel (115, 35) samples (122, 28), which is outside the layer, so its coverage is 0 and the
    // shadow is full. Pixel (80, 65) above samples (87, 58), inside the layer, and gets none.
    EXPECT_EQ(alpha.at(115, 35), 1.0) << "inside the edge that faces the light";
}

// Choke 100: every inverted value above the threshold becomes 1.
TEST(InnerShadow, FullChokeMakesTheBandOpaque)
{
    const Grid cover = square(kSize, kLayer);
    const DataChannel::shared_ptr_t c = channelOf(cover, DataStorage::TypeFloat);
    PixelPlane target = markedPlane(kSize, DataStorage::TypeFloat);
    Buffers buffers;
    render(shadow(10, 45, 100, 9), *c, target, buffers, regionOf(kLayer), kLayer);
    const Grid alpha = unitValues(*target.channel(13));
    // The model runs without choke, so it gives the plain inverted blur. That shows on which side
    // of the threshold each pixel was before the curve.
    const Grid model = vftest::oracle::innerShadowAlpha(cover, -7, 7, 9, 0.0);
    int band = 0;
    for (int y = kLayer.top; y < kLayer.bottom; ++y)
        for (int x = kLayer.left; x < kLayer.right; ++x) {
            // Inverts the model back to blurred coverage. Below 0.985 the shadow value is above
            // 0.015 and must become 1; above 0.995 it is below 0.005 and must stay as it was.
            // Pixels in between are too near the threshold for a model with small differences to
            // decide, so they are skipped.
            const double blurredCover = 1.0 - model.at(x, y);
            if (blurredCover < 0.985) {
                ASSERT_EQ(alpha.at(x, y), 1.0) << x << "," << y;
                ++band;
            } else if (blurredCover > 0.995) {
                ASSERT_NEAR(alpha.at(x, y), model.at(x, y), 1e-3) << x << "," << y;
            }
        }
    // Makes sure that the loop met a real band; with no pixel below 0.985 the checks above would
    // pass without testing anything.
    EXPECT_GT(band, 500);
}

TEST(InnerShadow, NothingToDrawLeavesTheTargetAsItWas)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kLayer), DataStorage::TypeU8);
    struct Case {
        const char* name;
        ChannelRegions region;
        IRect request;
    };
    // Three separate ways to end up with nothing to draw: no channels in the region, a request
    // whose left and right are both 50, and an area that lies fully beyond the 160 by 128
    // coverage.
    const Case cases[] = {
        {"empty channel set", ChannelRegions(), kLayer},
        {"empty request", regionOf(kLayer), IRect(50, 50, 50, 90)},
        {"drawn area outside the coverage", regionOf({400, 400, 500, 500}), IRect(400, 400, 500, 500)},
    };
    for (const Case& k : cases) {
        PixelPlane target = markedPlane(kSize, DataStorage::TypeU8);
        // The bytes of the whole plane are compared, so a write to either the colour or the alpha
        // would be noticed.
        const std::vector<std::uint8_t> before = planeBytes(target);
        Buffers buffers;
        render(shadow(10, 45, 0, 4), *c, target, buffers, k.region, k.request);
        EXPECT_EQ(planeBytes(target), before) << k.name;
    }
}

// Whatever an earlier user left in the shared scratch plane, the result is the same.
TEST(InnerShadow, NoiseInTheScratchPlaneChangesNothing)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kLayer), DataStorage::TypeU16);
    // Distance, blur and choke are all non-zero, so the steps that work on the scratch plane take
    // part in the comparison.
    const InnerShadow e = shadow(12, 120, 30, 7);
    PixelPlane clean = markedPlane(kSize, DataStorage::TypeU16);
    Buffers fresh;
    render(e, *c, clean, fresh, regionOf(kLayer), kLayer);

    Buffers noisy;
    PixelPlane& scratch =
        noisy.GetBuffer(QStringLiteral("tmp_pp"), DataStorage::TypeFloat, ISize(400, 400), 0x2000, false);
    Grid noise(400, 400);
    std::mt19937 rng(7);
    // The range goes well beyond 0..1, so a leftover value that reaches the result has a good
    // chance of changing it visibly.
    std::uniform_real_distribution<double> any(-3.0, 3.0);
    for (double& v : noise.v)
        v = any(rng);
    // The noise is made in doubles, but the scratch plane holds floats, so it is converted before
    // being copied in with a stride of 400 * 4 = 1600 bytes.
    std::vector<float> raw(noise.v.begin(), noise.v.end());
    DataStorage::setData(*scratch.channelForWrite(13), IRect(0, 0, 400, 400), raw.data(), 1600, 1);
    PixelPlane dirty = markedPlane(kSize, DataStorage::TypeU16);
    render(e, *c, dirty, noisy, regionOf(kLayer), kLayer);
    EXPECT_EQ(planeBytes(dirty), planeBytes(clean));
}

// A stop before the render leaves the target; a stop at each later test leaves it until the
// colour is written, then the colour without the alpha.
TEST(InnerShadow, StopsLeaveWhatWasWrittenSoFar)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kLayer), DataStorage::TypeU8);
    const InnerShadow e = shadow(10, 45, 0, 6);
    const PixelPlane before = markedPlane(kSize, DataStorage::TypeU8);
    PixelPlane whole = markedPlane(kSize, DataStorage::TypeU8);
    Buffers b0;
    // The uninterrupted result, used as the reference for each channel that a stopped render had
    // already finished.
    render(e, *c, whole, b0, regionOf(kLayer), kLayer);

    // The flag is set before the render begins, so not even the colour may be written.
    const RenderStopFlag set{1};
    PixelPlane stopped = markedPlane(kSize, DataStorage::TypeU8);
    Buffers b1;
    render(e, *c, stopped, b1, regionOf(kLayer), kLayer, &set);
    EXPECT_EQ(planeBytes(stopped), planeBytes(before));

    for (int k = 1; k <= 6; ++k) {
        SCOPED_TRACE(k);
        PixelPlane t = markedPlane(kSize, DataStorage::TypeU8);
        Buffers b;
        const RenderStopFlag clear{0};
        // Picks the stop check at which the render ends, while the flag itself stays clear. The
        // hook is shared state and goes back to 0 after the render, so later renders are not
        // affected.
        setEffectStopAtTest(k);
        render(e, *c, t, b, regionOf(kLayer), kLayer, &clear);
        setEffectStopAtTest(0);
        // The colour is written between the fourth and fifth checks and the alpha between the
        // fifth and sixth. A stop at 5 therefore leaves new colour with old alpha, and a stop at 6
        // comes too late to change anything.
        const bool colourWritten = k >= 5;
        const bool alphaWritten = k >= 6;
        for (std::uint32_t id : {2u, 3u, 4u})
            EXPECT_EQ(bytesOf(*t.channel(id)), bytesOf(*(colourWritten ? whole : before).channel(id))) << id;
        EXPECT_EQ(bytesOf(*t.channel(13)), bytesOf(*(alphaWritten ? whole : before).channel(13)));
    }
}

// Stored sizes and distances of any value: defined reach and dirty areas, and renders that write
// only inside the area they may draw.
TEST(InnerShadow, ExtremeSettings)
{
    struct Case {
        int distance, angle, size;
        float scale;
        IRect bounds;
    };
    // Edges are limited to the int range one by one. With size INT_MAX the left edge, 7 - INT_MAX,
    // is INT_MIN + 8 and fits, while the top, -7 - INT_MAX, stops at INT_MIN. Size INT_MIN turns
    // the rectangle inside out. At 0.5, distance and size are first cut to 300, so the top is -300
    // - 300 = -600. NaN makes both 0 and leaves the rectangle as it was.
    const Case cases[] = {
        {10, 45, INT_MAX, 1.0f, {INT_MIN + 8, INT_MIN, INT_MAX, INT_MAX}},
        {10, 45, INT_MIN, 1.0f, {INT_MAX, INT_MAX - 6, INT_MIN + 107, INT_MIN + 93}},
        {INT_MAX, 0, 0, 1.0f, {INT_MAX, 0, INT_MAX, 100}},
        {INT_MIN, 0, 0, 1.0f, {INT_MIN + 1, 0, INT_MIN + 101, 100}},
        {INT_MAX, 90, INT_MAX, 0.5f, {-300, -600, 400, 100}},
        {10, 45, 5, std::numeric_limits<float>::quiet_NaN(), {0, 0, 100, 100}},
    };
    const DataChannel::shared_ptr_t c = channelOf(square({96, 80}, {20, 20, 70, 60}), DataStorage::TypeU8);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.distance << " " << k.angle << " " << k.size << " " << k.scale);
        const InnerShadow e = shadow(k.distance, k.angle, 50, k.size);
        EXPECT_EQ(e.EffectBounds(IRect(0, 0, 100, 100), k.scale), k.bounds);
        ChannelRegions g = regionOf({10, 10, 20, 20});
        e.ExpandDirtyRegion(IRect(0, 0, 96, 80), 0x201C, g);
        // Whatever the settings, the dirty area must be cut to the image or be empty; an overflow
        // in the move or the growth would show here as a rectangle outside it.
        EXPECT_TRUE(IRect(0, 0, 96, 80).contains(g.colour().boundingRect()) || g.colour().isEmpty());

        // Runs clean under the sanitizers, and draws the band colour where it draws.
        PixelPlane target = markedPlane({96, 80}, DataStorage::TypeU8);
        Buffers buffers;
        // The request is smaller than the dirty region and lies inside the plane, so pixels around
        // it must keep their marks.
        render(e, *c, target, buffers, regionOf({0, 0, 96, 80}), IRect(8, 8, 60, 50), nullptr, k.scale);
        const Grid red = unitValues(*target.channel(2));
        // Each red value is either the shadow's black or the mark of channel 2, 0.25 + 0.1 * 2 /
        // 13, within 8-bit rounding. A value of another kind would mean a stray write.
        for (double v : red.v)
            ASSERT_TRUE(v == 0.0 || std::fabs(v - 0.25 - 0.1 * 2 / 13.0) < 0.003);
    }
}

} // namespace
