// What every effect shares, for each kind alike: the disabled flag saved and loaded, clones that
// compare equal with a combiner of their own, kinds that never equal each other, and the base's
// neutral reach.

#include "TestEffects.h"

#include "document/effects/ColorOverlay.h"
#include "document/effects/InnerShadow.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "pixels/ChannelRegions.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>

namespace {

using namespace Zenfa;
using namespace Zenfa::Document;

struct Kind {
    const char* name;
    std::function<LayerEffect*()> make;
};

const Kind kKinds[] = {
    {"InnerShadow", [] { return new InnerShadow; }},
    {"ColorOverlay", [] { return new ColorOverlay; }},
    {"Stroke",
     [] {
         return new fxtest::PaintEffect(LayerEffect::OnLayer, 7, {0, 0, 0}, 2, true);
     }},
};

using Handle = IntrusivePtr<LayerEffect>;

TEST(LayerEffect, SharedBehaviourOfEveryKind)
{
    for (const Kind& kind : kKinds) {
        SCOPED_TRACE(kind.name);
        const Handle effect(kind.make());
        EXPECT_FALSE(effect->Disabled());

        // "Disabled" saved and loaded; an empty group loads false.
        effect->SetDisabled(true);
        SettingsMap store;
        {
            SettingsGroupRW group(&store, QStringLiteral("Layer"));
            effect->Save(group);
        }
        EXPECT_TRUE(
            store.value(QStringLiteral("Layer/") + kind.name + QStringLiteral("/Disabled")).toBool() ||
            store.value(QStringLiteral("Layer/PaintEffect/Disabled")).toBool());
        const Handle fresh(kind.make());
        fresh->Load(SettingsGroupRO(&store, QStringLiteral("Layer")));
        EXPECT_TRUE(fresh->Disabled());
        SettingsMap empty;
        fresh->Load(SettingsGroupRO(&empty, QStringLiteral("Layer")));
        EXPECT_FALSE(fresh->Disabled());

        // A clone equals its source, keeps the flag and has a combiner of its own.
        const Handle clone(effect->Clone());
        EXPECT_TRUE(clone->Disabled());
        EXPECT_TRUE(clone->IsEqual(*effect));
        EXPECT_TRUE(effect->IsEqual(*clone));
        ASSERT_TRUE(clone->Combiner());
        EXPECT_NE(clone->Combiner().get(), effect->Combiner().get());
        // Disabled is not compared.
        clone->SetDisabled(false);
        EXPECT_TRUE(clone->IsEqual(*effect));
        // A changed opacity makes them differ and leaves the source as it was.
        clone->CombinerRef()->SetOpacityCoeff(0.5f);
        EXPECT_FALSE(clone->IsEqual(*effect));
        EXPECT_FALSE(effect->IsEqual(*clone));
        EXPECT_EQ(effect->Combiner()->OpacityCoeff(), 1.0f);

        // Combiner hands out a new reference to the very combiner that CombinerRef holds.
        const std::uint32_t before = effect->CombinerRef()->refCount();
        const LayerCombinerHandle extra = effect->Combiner();
        EXPECT_EQ(extra.get(), effect->CombinerRef().get());
        EXPECT_EQ(effect->CombinerRef()->refCount(), before + 1);

        // No two kinds are equal, even with their defaults.
        for (const Kind& other : kKinds) {
            const Handle o(other.make());
            if (std::string(other.name) != kind.name) {
                EXPECT_FALSE(effect->IsEqual(*o)) << other.name;
                EXPECT_NE(effect->EffectType(), o->EffectType()) << other.name;
            }
        }
    }
}

// The base reaches no further than what it is given; the colour overlay keeps it.
TEST(LayerEffect, BaseReachIsNeutral)
{
    ColorOverlay overlay;
    EXPECT_EQ(overlay.EffectBounds(IRect(3, 4, 50, 60), 0.25f), IRect(3, 4, 50, 60));
    RectList list;
    list.unite({10, 10, 20, 20});
    DataStorage::ChannelRegions regions(0x201C, list);
    overlay.ExpandDirtyRegion(IRect(0, 0, 100, 100), 0x201C, regions);
    EXPECT_EQ(regions.set(), 0x201Cu);
    EXPECT_EQ(regions.UnitedRectList().rects(), list.rects());
    EXPECT_FALSE(overlay.IsStroke());
    EXPECT_EQ(overlay.Placement(), LayerEffect::OnLayer);
}

} // namespace
