// The outer and inner glow: settings, scaling, curves, reach, what a render draws against the
// untiled model, and what it leaves alone.

#include "EffectFixtures.h"

#include "document/effects/ChokeCurve.h"
#include "document/effects/EffectStop.h"
#include "document/effects/Glow.h"
#include "document/effects/SpreadCurve.h"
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

// The layer leaves at least 28 pixels free on each side of the plane. The glows compared with the
// model reach at most 10, so their whole falloff can be seen without touching the border.
constexpr ISize kSize{160, 128};
const IRect kLayer(40, 30, 120, 100);

// Builds either glow from one pair of numbers, so a test can treat both alike. The branch must be
// if constexpr: the two records name the stretch field differently, and an ordinary if would have
// to compile both assignments for each type.
template <class E> E glow(int stretch, int size)
{
    E e;
    auto& p = e.ParamsForEdit();
    if constexpr (std::is_same<E, OuterGlow>::value)
        p.Spread = stretch;
    else
        p.Choke = stretch;
    p.Size = size;
    return e;
}

TEST(Glow, DefaultsNamesAndLoadDefaults)
{
    const OuterGlow o;
    const InnerGlow i;
    EXPECT_EQ(o.EffectType(), 5);
    EXPECT_EQ(i.EffectType(), 6);
    EXPECT_EQ(o.Placement(), LayerEffect::BelowLayer);
    EXPECT_EQ(i.Placement(), LayerEffect::OnLayer);
    EXPECT_STREQ(o.metaObject()->className(), "Zenfa::Document::OuterGlow");
    EXPECT_STREQ(i.metaObject()->className(), "Zenfa::Document::InnerGlow");
    EXPECT_EQ(o.Params().Spread, 50);
    EXPECT_EQ(i.Params().Choke, 50);
    EXPECT_EQ(o.Params().Size, 10);
    EXPECT_EQ(o.Params().Range, 0);
    EXPECT_TRUE(o.Params().GlowColor == ColorExchange(QColor(Qt::red)));
    // The two glows do not compare equal across types, unlike members of the emboss family.
    EXPECT_FALSE(o.IsEqual(i));

    // Loading starts from non-default values, so equality with a fresh object proves that missing
    // keys reset the fields rather than leave them as they were.
    OuterGlow loaded = glow<OuterGlow>(3, 4);
    loaded.ParamsForEdit().Range = 9;
    SettingsMap empty;
    loaded.Load(SettingsGroupRO(&empty, QStringLiteral("Layer")));
    EXPECT_TRUE(loaded.IsEqual(o));
    InnerGlow loadedInner = glow<InnerGlow>(3, 4);
    loadedInner.Load(SettingsGroupRO(&empty, QStringLiteral("Layer")));
    EXPECT_TRUE(loadedInner.IsEqual(i));
}

TEST(Glow, SettingsKeysRangeAndCopies)
{
    // Negative and oversized values must come back unchanged, since limits are applied when
    // scaling and not when saving or loading.
    OuterGlow o = glow<OuterGlow>(250, -3);
    o.ParamsForEdit().Range = 77;
    InnerGlow i = glow<InnerGlow>(-5, 5000);
    SettingsMap store;
    {
        // Both glows save into the same parent group. Each writes below its own name, so their
        // equally named Size keys do not overwrite each other.
        SettingsGroupRW group(&store, QStringLiteral("Layer"));
        o.Save(group);
        i.Save(group);
    }
    for (const char* key : {"Combiner/Mode", "Combiner/OpacityCoeff", "Range", "Spread", "Size"})
        EXPECT_TRUE(store.contains(QStringLiteral("Layer/OuterGlow/") + key)) << key;
    EXPECT_TRUE(store.contains(QStringLiteral("Layer/InnerGlow/Choke")));
    // The stretch is stored under the field's own name for each glow, so an InnerGlow group must
    // not hold a Spread key.
    EXPECT_FALSE(store.contains(QStringLiteral("Layer/InnerGlow/Spread")));
    EXPECT_FALSE(store.keysUnder(QStringLiteral("Layer/OuterGlow/GlowColor")).isEmpty());
    OuterGlow backO;
    InnerGlow backI;
    backO.Load(SettingsGroupRO(&store, QStringLiteral("Layer")));
    backI.Load(SettingsGroupRO(&store, QStringLiteral("Layer")));
    EXPECT_TRUE(backO.IsEqual(o));
    EXPECT_TRUE(backI.IsEqual(i));
    EXPECT_EQ(backO.Params().Range, 77);
    EXPECT_EQ(backI.Params().Size, 5000);

    std::unique_ptr<OuterGlow> clone(o.Clone());
    EXPECT_TRUE(clone->IsEqual(o));
    EXPECT_NE(clone->Params().combiner.get(), o.Params().combiner.get());
    // Range counts for equality even though it has no effect on the drawn pixels, which
    // RangeDoesNotChangeThePixels checks.
    clone->ParamsForEdit().Range = 1;
    EXPECT_FALSE(clone->IsEqual(o)) << "Range alone makes them unequal";
}

TEST(Glow, ScalingOfTheSize)
{
    struct Case {
        int size;
        float f;
        int want;
    };
    // Halves round up and the result is held to 1..300: 3 at 0.5 gives 1.5 and becomes 2, while
    // 700 at 0.5 gives 350 and becomes 300. A size of 0 is raised to 1 even at factor 1.0, and NaN
    // also ends at 1.
    const Case cases[] = {{10, 0.5f, 5},  {3, 0.5f, 2},     {1, 0.5f, 1},       {2, 0.25f, 1},
                          {700, 0.5f, 300}, {700, 1.0f, 300}, {0, 1.0f, 1},       {INT_MAX, 0.5f, 300},
                          {INT_MIN, 0.5f, 1}, {5, std::numeric_limits<float>::quiet_NaN(), 1}};
    for (const Case& c : cases) {
        OuterGlow o = glow<OuterGlow>(50, c.size);
        InnerGlow i = glow<InnerGlow>(50, c.size);
        o.Scale(c.f);
        i.Scale(c.f);
        EXPECT_EQ(o.Params().Size, c.want) << c.size << " at " << c.f;
        EXPECT_EQ(i.Params().Size, c.want) << c.size << " at " << c.f;
    }
    // At exactly 1.0 a render uses the stored size: 700 reaches 700 and 0 reaches nothing.
    EXPECT_EQ(glow<OuterGlow>(50, 700).EffectBounds(IRect(0, 0, 10, 10), 1.0f), IRect(-700, -700, 710, 710));
    EXPECT_EQ(glow<InnerGlow>(50, 0).EffectBounds(IRect(0, 0, 10, 10), 1.0f), IRect(0, 0, 10, 10));
    EXPECT_EQ(OuterGlow().EffectBounds(IRect(0, 0, 100, 100), 1.0f), IRect(-10, -10, 110, 110));
    // Away from 1.0 the bounds use the scaled size, here 10 * 0.5 = 5.
    EXPECT_EQ(OuterGlow().EffectBounds(IRect(0, 0, 100, 100), 0.5f), IRect(-5, -5, 105, 105));
    // 0 - INT_MAX is exactly INT_MIN + 1 and still fits, whereas 10 + INT_MAX does not and must
    // stop at INT_MAX instead of wrapping to a negative edge.
    EXPECT_EQ(glow<OuterGlow>(50, INT_MAX).EffectBounds(IRect(0, 0, 10, 10), 1.0f),
              IRect(INT_MIN + 1, INT_MIN + 1, INT_MAX, INT_MAX));
}

TEST(Glow, Curves)
{
    struct Case {
        float v, k, want;
        bool inner;
    };
    // With threshold 0.01 the outer values follow 0.01 + (v - 0.01) / (1 - k), held to 0..1: v 0.3
    // and k 0.5 give 0.01 + 0.29 / 0.5 = 0.59. Values at or below the threshold pass unchanged,
    // even at k 1 where the divisor is 0, and k 2 turns the result negative, so it becomes 0. The
    // inner curve first replaces v by 1 - v, so 1 gives 0 and 0 gives 1.
    const Case cases[] = {
        {0.3f, 0.0f, 0.3f, false}, {0.02f, 1.0f, 1.0f, false}, {0.01f, 1.0f, 0.01f, false},
        {0.5f, 0.5f, 0.99f, false}, {0.3f, 0.5f, 0.59f, false}, {0.01f, 0.5f, 0.01f, false},
        {0.5f, 2.0f, 0.0f, false},  {0.5f, 0.5f, 0.99f, true},  {1.0f, 0.5f, 0.0f, true},
        {0.0f, 0.5f, 1.0f, true},
    };
    for (const Case& c : cases) {
        const float got = c.inner ? ChokeCurve::Curve(c.v, c.k, 0.01f) : SpreadCurve::Curve(c.v, c.k, 0.01f);
        EXPECT_NEAR(got, c.want, 1e-6f) << c.v << " k " << c.k;
    }
    // NaN fails ordered comparisons, so it must come out as NaN rather than be turned into a limit
    // value.
    EXPECT_TRUE(std::isnan(SpreadCurve::Curve(std::nanf(""), 0.5f, 0.01f)));

    // The walk: uniform tiles inside the rectangle by value, the rest element by element.
    DataChannel ch(ISize(130, 70), DataStorage::TypeFloat);
    const float half = 0.5f;
    ch.fillRect(ch.rect(), &half);
    {
        // The job holds a writer on the channel. The block ends its life before the channel is
        // read back below.
        SpreadCurve job;
        job.Writer = DataChannel::TileReadWrite(&ch, DataChannel::NoTile);
        job.SpreadFactor = 0.5f;
        RectList l;
        l.unite(IRect(0, 0, 100, 64));
        SpreadCurve::RunRegion(job, l);
    }
    // Rectangles are half open, so (99, 63) is the last element changed, while column 100 and row
    // 64 keep 0.5. Elements handled by tile and by single value must agree on 0.99.
    const Grid g = unitValues(ch);
    EXPECT_NEAR(g.at(10, 10), 0.99, 1e-6);
    EXPECT_NEAR(g.at(99, 63), 0.99, 1e-6);
    EXPECT_EQ(g.at(100, 10), 0.5);
    EXPECT_EQ(g.at(10, 64), 0.5);
}

TEST(Glow, DirtyAreas)
{
    // The mask 0x2000 selects channel 13, the alpha, alone. The outer glow spreads a change of
    // alpha by its size, from 10..20 to 5..25.
    ChannelRegions o = regionOf({10, 10, 20, 20}, 0x2000);
    glow<OuterGlow>(50, 5).ExpandDirtyRegion(IRect(0, 0, 100, 100), 0x2000, o);
    EXPECT_EQ(o.UnitedRectList().boundingRect(), IRect(5, 5, 25, 25));
    ChannelRegions i = regionOf({10, 10, 20, 20}, 0x2000);
    glow<InnerGlow>(50, 5).ExpandDirtyRegion(IRect(0, 0, 100, 100), 0x2000, i);
    EXPECT_EQ(i.UnitedRectList().boundingRect(), IRect(10, 10, 20, 20)) << "{alpha} adds nothing";
    // Once the colour channels are in the set, the inner glow does widen them: 0..20 grows by 5 to
    // 25 on the far sides and is cut at 0 on the near ones.
    ChannelRegions c = regionOf({0, 0, 20, 20}, 0x201C);
    glow<InnerGlow>(50, 5).ExpandDirtyRegion(IRect(0, 0, 100, 100), 0x201C, c);
    EXPECT_EQ(c.colour().boundingRect(), IRect(0, 0, 25, 25));
}

TEST(Glow, OuterRequestWrittenBack)
{
    const DataChannel::shared_ptr_t c = channelOf(square({100, 100}, {30, 30, 60, 60}), DataStorage::TypeU8);
    struct Case {
        IRect request, want;
    };
    // The outer glow draws beyond what it was asked for and reports that through the request
    // argument. The request grows by the size, 5, and is cut to the plane, so a near edge at 0
    // stays at 0.
    for (const Case& k : {Case{{10, 10, 20, 20}, {5, 5, 25, 25}}, Case{{0, 0, 20, 20}, {0, 0, 25, 25}}}) {
        PixelPlane target = markedPlane({100, 100}, DataStorage::TypeU8);
        Buffers buffers;
        IRect request = k.request;
        glow<OuterGlow>(50, 5).Render(regionOf({0, 0, 100, 100}), *c, target, request, nullptr, 1.0f, buffers);
        EXPECT_EQ(request, k.want);
    }
}

// A dirty region wholly outside the grown request: nothing drawn, the alpha cleared over the
// dirty region's reach within the coverage.
TEST(Glow, OuterReachOutsideTheRequestIsCleared)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kLayer), DataStorage::TypeU8);
    PixelPlane target = markedPlane(kSize, DataStorage::TypeU8);
    // Taken before the render, because the pixels outside the cleared area are compared with it.
    const PixelPlane before = target;
    Buffers buffers;
    // Grown by 6, the request ends at 26, well short of the dirty region's reach, which starts at
    // 94. Nothing is left to draw, but old glow alpha in that reach still has to go.
    IRect request(0, 0, 20, 20);
    glow<OuterGlow>(50, 6).Render(regionOf({100, 90, 150, 128}), *c, target, request, nullptr, 1.0f, buffers);
    const Grid alpha = unitValues(*target.channel(13)), old = unitValues(*before.channel(13));
    // The dirty region grown by 6 is 94, 84, 156, 134, and its bottom is cut to the coverage
    // height of 128.
    const IRect reach(94, 84, 156, 128);
    for (int y = 0; y < kSize.height; ++y)
        for (int x = 0; x < kSize.width; ++x)
            ASSERT_EQ(alpha.at(x, y), reach.contains(IPoint(x, y)) ? 0.0 : old.at(x, y)) << x << "," << y;
    // Clearing concerns the alpha alone; the colour channel must keep its bytes.
    EXPECT_EQ(bytesOf(*target.channel(2)), bytesOf(*before.channel(2)));
}

// Both glows against the untiled model, on every element type and at a level's scale, with
// the glow colour over the drawn area.
TEST(Glow, RendersMatchTheModel)
{
    struct Case {
        bool inner;
        int stretch, size, type;
        float scale;
    };
    // The rows include the edge cases of both curves: stretch 0, size 0 (no blur), and choke 100,
    // where the divisor of the curve becomes 0. The rows at 0.5 check that the size is scaled
    // before the blur.
    const Case cases[] = {
        {false, 50, 10, DataStorage::TypeU8, 1.0f},    {false, 0, 9, DataStorage::TypeU16, 1.0f},
        {false, 80, 20, DataStorage::TypeFloat, 0.5f}, {false, 30, 0, DataStorage::TypeFloat, 1.0f},
        {true, 50, 10, DataStorage::TypeU8, 1.0f},     {true, 0, 12, DataStorage::TypeU16, 0.5f},
        {true, 100, 7, DataStorage::TypeFloat, 1.0f},
    };
    const Grid cover = square(kSize, kLayer);
    for (const Case& k : cases) {
        SCOPED_TRACE(testing::Message() << k.inner << " " << k.stretch << " " << k.size << " " << k.type);
        const DataChannel::shared_ptr_t c = channelOf(cover, k.type);
        PixelPlane target = markedPlane(kSize, k.type);
        Buffers buffers;
        IRect request(0, 0, kSize.width, kSize.height);
        // The dirty region and the request both cover the whole plane, so each pixel compared
        // below has really been drawn.
        const ChannelRegions all = regionOf({0, 0, kSize.width, kSize.height});
        int s = 0;
        if (k.inner) {
            const InnerGlow e = glow<InnerGlow>(k.stretch, k.size);
            e.Render(all, *c, target, request, nullptr, k.scale, buffers);
            s = glowSizeAt(k.size, k.scale);
        } else {
            const OuterGlow e = glow<OuterGlow>(k.stretch, k.size);
            e.Render(all, *c, target, request, nullptr, k.scale, buffers);
            s = glowSizeAt(k.size, k.scale);
        }
        // The stretch is stored in percent, while the model takes a fraction: 80 becomes 0.8. It
        // gets the size already scaled, so scaling errors are not hidden by the model.
        const Grid model = vftest::oracle::glowAlpha(cover, s, k.stretch * 0.01, k.inner);
        const Grid alpha = unitValues(*target.channel(13));
        // Half a step of the element type allows for rounding on storage, and 1e-4 allows for
        // float arithmetic in the blur.
        const double tolerance = 0.5 / fullScale(k.type) + 1e-4;
        for (int y = 0; y < kSize.height; ++y)
            for (int x = 0; x < kSize.width; ++x)
                ASSERT_NEAR(alpha.at(x, y), model.at(x, y), tolerance) << x << "," << y;
        // The default glow colour is red, so channel 2 is full and channel 3 is zero. The colour
        // fills the drawn area even at (5, 5), where no glow reaches; the alpha alone shapes the
        // result.
        EXPECT_EQ(unitValues(*target.channel(2)).at(5, 5), 1.0);
        EXPECT_EQ(unitValues(*target.channel(3)).at(80, 60), 0.0);
    }
}

TEST(Glow, RangeDoesNotChangeThePixels)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kLayer), DataStorage::TypeU8);
    OuterGlow a = glow<OuterGlow>(40, 8), b = glow<OuterGlow>(40, 8);
    b.ParamsForEdit().Range = 60;
    // Guards the test itself: without a real difference in the settings, equal pixels would prove
    // nothing.
    ASSERT_FALSE(a.IsEqual(b));
    PixelPlane ta = markedPlane(kSize, DataStorage::TypeU8), tb = markedPlane(kSize, DataStorage::TypeU8);
    Buffers buffers;
    // Each render gets its own rectangle because the outer glow changes the one passed in; sharing
    // one would give the second render a larger request.
    IRect ra(kLayer), rb(kLayer);
    a.Render(regionOf(kLayer), *c, ta, ra, nullptr, 1.0f, buffers);
    b.Render(regionOf(kLayer), *c, tb, rb, nullptr, 1.0f, buffers);
    EXPECT_EQ(planeBytes(ta), planeBytes(tb));
}

// Whatever an earlier effect left in the shared scratch plane, the result is the same.
TEST(Glow, NoiseInTheScratchPlaneChangesNothing)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kLayer), DataStorage::TypeU16);
    for (bool inner : {false, true}) {
        // Target and request are made anew in each call, so the buffers passed in are the one
        // difference between two runs.
        auto run = [&](Buffers& buffers) {
            PixelPlane t = markedPlane(kSize, DataStorage::TypeU16);
            IRect request(30, 20, 130, 110);
            if (inner)
                glow<InnerGlow>(30, 7).Render(regionOf(kLayer), *c, t, request, nullptr, 1.0f, buffers);
            else
                glow<OuterGlow>(30, 7).Render(regionOf(kLayer), *c, t, request, nullptr, 1.0f, buffers);
            return planeBytes(t);
        };
        Buffers fresh;
        Buffers noisy;
        // Asking for the shared plane by its name before the render puts it in place with known
        // contents. At 400 by 400 it is larger than the coverage.
        PixelPlane& scratch =
            noisy.GetBuffer(QStringLiteral("tmp_pp"), DataStorage::TypeFloat, ISize(400, 400), 0x2000, false);
        // The fixed seed gives the same noise each time, so a failure can be repeated.
        std::mt19937 rng(7);
        std::uniform_real_distribution<float> any(-3.0f, 3.0f);
        std::vector<float> raw(400 * 400);
        for (float& v : raw)
            v = any(rng);
        // The row stride is in bytes: 400 floats of 4 bytes make 1600.
        DataStorage::setData(*scratch.channelForWrite(13), IRect(0, 0, 400, 400), raw.data(), 1600, 1);
        EXPECT_EQ(run(noisy), run(fresh)) << inner;
    }
}

// A stop before the colour leaves the target; between colour and alpha, the colour without the
// alpha; the outer glow's clearing runs only after a whole render.
TEST(Glow, StopsLeaveWhatWasWrittenSoFar)
{
    const DataChannel::shared_ptr_t c = channelOf(square(kSize, kLayer), DataStorage::TypeU8);
    for (bool inner : {false, true}) {
        auto run = [&](PixelPlane& t, const RenderStopFlag* stop) {
            Buffers b;
            IRect request(0, 0, 100, 128);
            if (inner)
                glow<InnerGlow>(50, 6).Render(regionOf(kLayer), *c, t, request, stop, 1.0f, b);
            else
                glow<OuterGlow>(50, 6).Render(regionOf(kLayer), *c, t, request, stop, 1.0f, b);
        };
        // The two references: an untouched plane and the result of an uninterrupted render. For
        // each stop, a channel must equal one of them byte for byte, so a half-written channel
        // fails.
        const PixelPlane before = markedPlane(kSize, DataStorage::TypeU8);
        PixelPlane whole = markedPlane(kSize, DataStorage::TypeU8);
        run(whole, nullptr);
        for (int k = 1; k <= 5; ++k) {
            SCOPED_TRACE(testing::Message() << inner << " stop " << k);
            PixelPlane t = markedPlane(kSize, DataStorage::TypeU8);
            // The flag stays clear, so the stop comes from the test hook and falls at the chosen
            // check instead of at the start.
            const RenderStopFlag clear{0};
            setEffectStopAtTest(k);
            run(t, &clear);
            // The hook is global state. It must be reset before the next render, or that one would
            // stop too.
            setEffectStopAtTest(0);
            // The fifth check falls after the colour is written and before the alpha. Stops 1 to 4
            // leave the colour as it was, and none of the five lets the alpha be written.
            const bool colourWritten = k >= 5;
            for (std::uint32_t id : {2u, 3u, 4u})
                EXPECT_EQ(bytesOf(*t.channel(id)), bytesOf(*(colourWritten ? whole : before).channel(id))) << id;
            EXPECT_EQ(bytesOf(*t.channel(13)), bytesOf(*before.channel(13)));
        }
    }
}

// Stored sizes of any value: defined reach and renders that run clean.
TEST(Glow, ExtremeSizes)
{
    const DataChannel::shared_ptr_t c = channelOf(square({96, 80}, {20, 20, 70, 60}), DataStorage::TypeU8);
    for (int size : {INT_MAX, INT_MIN, -5, 100000}) {
        // At 1.0 the stored size is used without limits, while 0.5 takes the path that rounds and
        // limits it. Infinity checks that an unusable scale does not produce an invalid size.
        for (float scale : {1.0f, 0.5f, std::numeric_limits<float>::infinity()}) {
            SCOPED_TRACE(testing::Message() << size << " " << scale);
            PixelPlane target = markedPlane({96, 80}, DataStorage::TypeU8);
            Buffers buffers;
            IRect request(8, 8, 60, 50);
            glow<OuterGlow>(50, size).Render(regionOf({0, 0, 96, 80}), *c, target, request, nullptr, scale,
                                             buffers);
            // A huge size would push the grown request past the int range, and a negative one
            // shrinks it, possibly to nothing. Either way what is written back must be empty or
            // lie within the coverage.
            EXPECT_TRUE(request.isEmpty() || IRect(0, 0, 96, 80).contains(request));
            IRect request2(8, 8, 60, 50);
            // Choke 150 is beyond full, so the factor 1 - k becomes negative during the render as
            // well.
            glow<InnerGlow>(150, size).Render(regionOf({0, 0, 96, 80}), *c, target, request2, nullptr, scale,
                                              buffers);
            // The inner glow does not draw outside the request and so leaves it unchanged, in
            // contrast to the outer glow.
            EXPECT_EQ(request2, IRect(8, 8, 60, 50));
        }
    }
}

} // namespace
