// The emboss family: kinds, settings, equality across the family, scaling and reach.

#include "EffectFixtures.h"

#include "document/effects/BaseEmboss.h"
#include "document/effects/InnerShadow.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"

#include <gtest/gtest.h>

#include <climits>
#include <limits>
#include <memory>

namespace {

using namespace fxtest;
using DataStorage::ColorExchange;

// The three kinds are run through one table because they share the sParams record. They differ in
// the type code, the starting Position (1 for Emboss, 0 for Bevel, 2 for Scarf) and the names; the
// remaining defaults must be the same.
TEST(Emboss, KindsAndTheirDefaults)
{
    const Emboss e;
    const Bevel b;
    const Scarf s;
    struct Kind {
        // A reference, not a copy, so the kind's own overrides and meta-object are used. The
        // effects are locals declared before the loop and outlive the table.
        const BaseEmboss& effect;
        int type, position;
        const char *group, *className;
    };
    for (const Kind& k : {Kind{e, 0, 1, "Emboss", "Zenfa::Document::Emboss"},
                          Kind{b, 8, 0, "Bevel", "Zenfa::Document::Bevel"},
                          Kind{s, 9, 2, "Scarf", "Zenfa::Document::Scarf"}}) {
        SCOPED_TRACE(k.group);
        EXPECT_EQ(k.effect.EffectType(), k.type);
        EXPECT_EQ(k.effect.Params().Position, k.position);
        EXPECT_STREQ(k.effect.GroupName(), k.group);
        EXPECT_STREQ(k.effect.metaObject()->className(), k.className);
        // This passes only if BaseEmboss takes part in the meta-object chain, which a plain
        // inheritance check would not show.
        EXPECT_NE(qobject_cast<const BaseEmboss*>(&k.effect), nullptr);
        EXPECT_EQ(k.effect.Placement(), LayerEffect::AfterLayer);
        const BaseEmboss::sParams& p = k.effect.Params();
        EXPECT_TRUE(p.HighlightColor == ColorExchange(QColor(Qt::white)));
        EXPECT_TRUE(p.ShadowColor == ColorExchange(QColor(Qt::black)));
        EXPECT_EQ(p.HighlightOpacity, 100);
        EXPECT_EQ(p.ShadowOpacity, 100);
        EXPECT_EQ(p.Size, 20);
        EXPECT_EQ(p.Smooth, 5);
        EXPECT_EQ(p.Angle, 45);
        EXPECT_EQ(p.Altitude, 50);
        EXPECT_EQ(p.Depth, 50);
        EXPECT_EQ(p.Border, 10);
        EXPECT_EQ(p.Gradient, 15);
        ASSERT_TRUE(p.combiner);
    }
}

// The numbers are deliberately outside sensible ranges (opacity 250 and -4, angle 721). A Save or
// Load that limited a value would make the final comparison fail.
TEST(Emboss, SettingsRoundTripAndLoadDefaults)
{
    Scarf s;
    BaseEmboss::sParams& p = s.ParamsForEdit();
    p.HighlightOpacity = 250;
    p.ShadowOpacity = -4;
    p.Size = 5000;
    p.Smooth = -3;
    p.Angle = 721;
    p.Altitude = 99;
    p.Depth = 0;
    p.Border = 100;
    p.Gradient = 3;
    p.ShadowColor = ColorExchange(QColor(10, 20, 30));
    SettingsMap store;
    {
        // The writing group lives in its own block, so it is gone before the store is read.
        SettingsGroupRW group(&store, QStringLiteral("Layer"));
        s.Save(group);
    }
    for (const char* key : {"Disabled", "Combiner/Mode", "Position", "HighlightOpacity", "ShadowOpacity",
                            "Size", "Smooth", "Angle", "Altitude", "Depth", "Border", "Gradient"})
        EXPECT_TRUE(store.contains(QStringLiteral("Layer/Scarf/") + key)) << key;
    // The colour is looked up by prefix, since it is stored as something below HighlightColor and
    // this test does not depend on its exact keys.
    EXPECT_FALSE(store.keysUnder(QStringLiteral("Layer/Scarf/HighlightColor")).isEmpty());
    EXPECT_FALSE(store.contains(QStringLiteral("Layer/Emboss/Size")));
    Scarf back;
    back.Load(SettingsGroupRO(&store, QStringLiteral("Layer")));
    EXPECT_TRUE(back.IsEqual(s));
    EXPECT_EQ(back.Params().Size, 5000) << "nothing is clamped on load";

    // A Bevel loading a group without Position gets 1, like every kind.
    Bevel bevel;
    // With Size as the sole stored key, the other fields must come from the load defaults.
    // Position shows the difference: a constructed Bevel has 0, but loading replaces that with 1,
    // while Size becomes the stored 7.
    SettingsMap partial;
    partial.setValue(QStringLiteral("Layer/Bevel/Size"), 7);
    bevel.Load(SettingsGroupRO(&partial, QStringLiteral("Layer")));
    EXPECT_EQ(bevel.Params().Position, 1);
    EXPECT_EQ(bevel.Params().Size, 7);
    EXPECT_EQ(bevel.Params().Smooth, 5);
    EXPECT_TRUE(bevel.Params().HighlightColor == ColorExchange(QColor(Qt::white)));
}

TEST(Emboss, EqualityCopiesAndAssignment)
{
    Emboss e;
    Bevel b;
    // Position is the one default in which Bevel (0) and Emboss (1) differ. Once it is 1 the
    // records match, and IsEqual must ignore that the kinds differ, in both directions.
    b.ParamsForEdit().Position = 1;
    EXPECT_TRUE(e.IsEqual(b)) << "members of the family with equal records";
    EXPECT_TRUE(b.IsEqual(e));
    InnerShadow other;
    EXPECT_FALSE(e.IsEqual(other));
    // The unary plus turns each lambda into a plain function pointer; without it the three would
    // have different types and the list could not be deduced. The third change goes through the
    // combiner pointer, so it would reach b as well if Clone shared the combiner.
    for (auto change :
         {+[](BaseEmboss::sParams& p) { p.Angle = 46; }, +[](BaseEmboss::sParams& p) { p.Gradient = 16; },
          +[](BaseEmboss::sParams& p) { p.combiner->SetOpacityCoeff(0.5f); }}) {
        // A new clone for each change keeps the changes apart, so each one alone must be enough to
        // break equality.
        std::unique_ptr<Bevel> c(b.Clone());
        EXPECT_TRUE(c->IsEqual(b));
        EXPECT_NE(c->Params().combiner.get(), b.Params().combiner.get()) << "a clone has its own combiner";
        change(c->ParamsForEdit());
        EXPECT_FALSE(c->IsEqual(b));
        EXPECT_TRUE(b.IsEqual(e)) << "the source is unchanged";
    }
    // Assignment shares the source's combiner, as an editor applies its copy.
    BaseEmboss::sParams edited = e.Params();
    edited.Depth = 9;
    // Unlike Clone, plain assignment of the record copies the combiner pointer. A later change
    // through either record's combiner is therefore seen by both.
    e.ParamsForEdit() = edited;
    EXPECT_EQ(e.Params().combiner.get(), edited.combiner.get());
    EXPECT_EQ(e.Params().Depth, 9);
}

TEST(Emboss, ScalingReachAndBounds)
{
    struct Reach {
        int size, smooth, reach;
    };
    // Smoothing adds to the size, but not in proportion: with size 20 it adds 3 at smooth 0, 11 at
    // 5 and 66 at 50, and at -3 it adds nothing. Sums past the int range stop at INT_MAX or
    // INT_MIN instead of wrapping.
    for (const Reach& r :
         {Reach{20, 5, 31}, Reach{20, 0, 23}, Reach{20, 1, 24}, Reach{20, 20, 56}, Reach{20, 50, 86},
          Reach{500, -3, 500}, Reach{INT_MAX, 50, INT_MAX}, Reach{INT_MIN, INT_MIN, INT_MIN}})
        EXPECT_EQ(BaseEmboss::Reach(r.size, r.smooth), r.reach) << r.size << " " << r.smooth;

    struct Scaled {
        float f;
        int size, smooth, wantSize, wantSmooth;
    };
    // Scale rounds, then limits Size to 1..200 and Smooth to 0..50. At 0.5 a smooth of 5 gives 2.5
    // and becomes 3; at 0.01 a size of 20 gives 0.2 and is raised to 1. Factor 1.0 still limits,
    // so 500 becomes 200, and NaN gives the low ends.
    for (const Scaled& c :
         {Scaled{2.0f, 20, 5, 40, 10}, Scaled{0.5f, 20, 5, 10, 3}, Scaled{0.01f, 20, 5, 1, 0},
          Scaled{1.0f, 500, -3, 200, 0}, Scaled{1.0f, INT_MAX, INT_MAX, 200, 50},
          Scaled{std::numeric_limits<float>::quiet_NaN(), 20, 5, 1, 0}}) {
        Emboss e;
        e.ParamsForEdit().Size = c.size;
        e.ParamsForEdit().Smooth = c.smooth;
        e.Scale(c.f);
        EXPECT_EQ(e.Params().Size, c.wantSize) << c.f;
        EXPECT_EQ(e.Params().Smooth, c.wantSmooth) << c.f;
        EXPECT_EQ(e.Params().Angle, 45);
    }

    struct Bounds {
        int size, smooth;
        float scale;
        IRect want;
    };
    // The rectangle grows by the reach of the scaled settings: at 2.0, size 40 and smooth 10 reach
    // 61; at 0.01, size 1 and smooth 0 reach 4. At exactly 1.0 the stored values are used without
    // limits, so 500 reaches 500 although Scale(1.0f) would cut it to 200.
    for (const Bounds& b :
         {Bounds{20, 5, 1.0f, {-31, -31, 131, 131}}, Bounds{20, 5, 2.0f, {-61, -61, 161, 161}},
          Bounds{20, 5, 0.5f, {-17, -17, 117, 117}}, Bounds{20, 5, 0.01f, {-4, -4, 104, 104}},
          Bounds{500, -3, 1.0f, {-500, -500, 600, 600}},
          Bounds{INT_MAX, 5, 1.0f, {-INT_MAX, -INT_MAX, INT_MAX, INT_MAX}}}) {
        Scarf s;
        s.ParamsForEdit().Size = b.size;
        s.ParamsForEdit().Smooth = b.smooth;
        EXPECT_EQ(s.EffectBounds(IRect(0, 0, 100, 100), b.scale), b.want) << b.size << " at " << b.scale;
        EXPECT_EQ(s.Params().Size, b.size) << "the record is not changed";
    }

    // The dirty region grows by the stored reach on the channels given, clipped.
    Emboss e;
    ChannelRegions r = regionOf({40, 40, 60, 60});
    // The default reach is 31, so 40..60 grows to 9..91 on both axes. The image is 80 wide and 200
    // high, so the right side is cut to 80 and the bottom stays at 91. Mask 0x201C has bits 2, 3,
    // 4 and 13 set, and channel 13 must grow too.
    e.ExpandDirtyRegion(IRect(0, 0, 80, 200), 0x201C, r);
    EXPECT_EQ(r.UnitedRectList().boundingRect(), IRect(9, 9, 80, 91));
    EXPECT_EQ(r.region(13).boundingRect(), IRect(9, 9, 80, 91));
}

} // namespace
