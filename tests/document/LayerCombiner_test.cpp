/*
 * Checks how a LayerCombiner ties together a numeric blend mode, the combine function picked by it
 * and an opacity, and how mode and opacity survive a trip through settings. The save helper writes
 * a combiner into an in-memory SettingsMap, and loaded reads such a store into a fresh combiner.
 * Tests also read and write the store directly through full keys such as Layer/Combiner/Mode, so
 * the group name in the helpers and the keys have to agree.
 */
#include "document/LayerCombiner.h"

#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;

namespace {

// Saves into an in-memory store under the group "Layer" and returns the store.
struct Saved {
    SettingsMap store;
    QVariant mode() const { return store.value(QStringLiteral("Layer/Combiner/Mode")); }
    QVariant opacity() const { return store.value(QStringLiteral("Layer/Combiner/OpacityCoeff")); }
};

// The settings group lives just for this call, so it is already destroyed when a test reads values
// out of the store.
void save(const LayerCombiner& c, Saved& out)
{
    SettingsGroupRW group(&out.store, QStringLiteral("Layer"));
    c.Save(group);
}

LayerCombiner loaded(SettingsMap& store)
{
    LayerCombiner c;
    c.SetMode(33); // not the default, so that a load must change it
    const SettingsGroupRO group(&store, QStringLiteral("Layer"));
    c.Load(group);
    return c;
}

TEST(LayerCombiner, NewCombinerIsNormalAtFullOpacityAndSavesSo)
{
    LayerCombiner c;
    EXPECT_EQ(c.Mode(), 2);
    EXPECT_EQ(c.OpacityCoeff(), 1.0f);
    EXPECT_EQ(c.Function(), &CombineNormal);
    Saved s;
    save(c, s);
    EXPECT_EQ(s.mode(), QVariant(QStringLiteral("Normal")));
    // The type is checked apart from the value, because toFloat would also convert a stored double
    // or string.
    EXPECT_EQ(s.opacity().userType(), int(QMetaType::Float));
    EXPECT_EQ(s.opacity().toFloat(), 1.0f);
}

TEST(LayerCombiner, SaveAndLoadByName)
{
    LayerCombiner c;
    c.SetMode(12);
    // 0.25 has an exact binary form, so the value read back can be compared without a tolerance.
    c.SetOpacityCoeff(0.25f);
    Saved s;
    save(c, s);
    EXPECT_EQ(s.mode(), QVariant(QStringLiteral("ColorBurn")));
    const LayerCombiner back = loaded(s.store);
    EXPECT_EQ(back.Mode(), 12);
    EXPECT_EQ(back.Function(), &CombineColorBurn);
    EXPECT_EQ(back.OpacityCoeff(), 0.25f);
    EXPECT_TRUE(back.IsEqual(c));
}

TEST(LayerCombiner, LoadRows)
{
    // Names match exactly: "ColorBurn" gives 12, while an added space or another case falls back
    // to 2. Loading keeps a finite opacity that SetOpacityCoeff would clamp, so 1.5 stays 1.5
    // here.
    const struct {
        QVariant mode;    // invalid: absent
        QVariant opacity; // invalid: absent
        int expectedMode;
        float expectedOpacity;
    } rows[] = {
        {QStringLiteral("ColorBurn"), 0.5f, 12, 0.5f},
        {QStringLiteral("Color Burn"), 0.5f, 2, 0.5f},
        {QStringLiteral("colorburn"), 0.5f, 2, 0.5f},
        {QStringLiteral(""), 0.5f, 2, 0.5f},
        {QVariant(), QVariant(), 2, 1.0f},
        {QStringLiteral("PassThrough"), 1.5, 1, 1.5f}, // kept unclamped
        {QStringLiteral("Hue"), -0.25, 51, -0.25f},
        {QStringLiteral("Hue"), std::nan(""), 51, 1.0f}, // never a non-finite opacity
        {QStringLiteral("Hue"), HUGE_VAL, 51, 1.0f},
        {QStringLiteral("Hue"), -HUGE_VAL, 51, 1.0f},
        {QStringLiteral("Hue"), 1e300, 51, 1.0f}, // infinite as a float
        {QStringLiteral("Hue"), QStringLiteral("0.75"), 51, 0.75f},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.mode.toString().toStdString() + " / " + row.opacity.toString().toStdString());
        SettingsMap store;
        // An invalid variant leaves the key out, which is a different input from an empty name
        // stored under it. Both end in mode 2.
        if (row.mode.isValid())
            store.setValue(QStringLiteral("Layer/Combiner/Mode"), row.mode);
        if (row.opacity.isValid())
            store.setValue(QStringLiteral("Layer/Combiner/OpacityCoeff"), row.opacity);
        const LayerCombiner c = loaded(store);
        EXPECT_EQ(c.Mode(), row.expectedMode);
        // The function has to follow the loaded mode instead of staying at the one picked for mode
        // 33.
        EXPECT_EQ(c.Function(), CombineFunctionForMode(row.expectedMode));
        EXPECT_EQ(c.OpacityCoeff(), row.expectedOpacity);
    }
}

TEST(LayerCombiner, SetModeKeepsUnnamedCodesThatCombineAsNormal)
{
    LayerCombiner c;
    c.SetMode(1);
    EXPECT_EQ(c.Mode(), 1);
    // Mode 1 has a name, PassThrough, but no combine function, so code that uses Function() has to
    // expect null.
    EXPECT_EQ(c.Function(), nullptr);
    // These codes have no display name and are saved as an empty one, so the code is lost on the
    // way: 99 goes in, and loading gives 2.
    for (int code : {5, 99, 0}) {
        SCOPED_TRACE(code);
        c.SetMode(code);
        EXPECT_EQ(c.Mode(), code);
        EXPECT_EQ(c.Function(), &CombineNormal);
        EXPECT_TRUE(BlendModeDisplayName(c.Mode()).isNull());
        Saved s;
        save(c, s);
        EXPECT_EQ(s.mode().toString(), QString());
        EXPECT_EQ(loaded(s.store).Mode(), 2);
    }
    c.SetMode(53);
    EXPECT_EQ(c.Function(), &CombineColor);
    // Setting the mode that is already current must leave its function in place.
    c.SetMode(53);
    EXPECT_EQ(c.Function(), &CombineColor);
}

TEST(LayerCombiner, SetOpacityCoeffClamps)
{
    const struct {
        float in, out;
    } rows[] = {{-0.25f, 0.0f}, {1.5f, 1.0f}, {0.0f, 0.0f}, {1.0f, 1.0f}, {0.3f, 0.3f}};
    for (const auto& row : rows) {
        LayerCombiner c;
        c.SetOpacityCoeff(row.in);
        EXPECT_EQ(c.OpacityCoeff(), row.out) << row.in;
    }
}

TEST(LayerCombiner, IsEqualComparesModeAndOpacityOnly)
{
    LayerCombiner a, b;
    a.setObjectName(QStringLiteral("one"));
    b.setObjectName(QStringLiteral("two"));
    a.SetMode(21);
    b.SetMode(21);
    a.SetOpacityCoeff(0.5f);
    b.SetOpacityCoeff(0.5f);
    EXPECT_NE(a.tag(), b.tag());
    EXPECT_TRUE(a.IsEqual(b));
    // The very next float above 0.5 already counts as different, so the comparison has no
    // tolerance.
    b.SetOpacityCoeff(std::nextafter(0.5f, 1.0f));
    EXPECT_FALSE(a.IsEqual(b));
    b.SetOpacityCoeff(0.5f);
    b.SetMode(22);
    EXPECT_FALSE(a.IsEqual(b));
}

TEST(LayerCombiner, CopyAndCloneTakeNewTagsAndTheSameFields)
{
    LayerCombiner a;
    a.setObjectName(QStringLiteral("layer combiner"));
    a.SetMode(1);
    a.SetOpacityCoeff(0.125f);
    const LayerCombiner copy(a);
    LayerCombinerHandle clone(a.Clone());
    // A copy and a clone go through the same checks. Mode 1 also shows that a null function is
    // carried over.
    for (const LayerCombiner* c : std::vector<const LayerCombiner*>{&copy, clone.get()}) {
        EXPECT_NE(c->tag(), a.tag());
        EXPECT_EQ(c->objectName(), a.objectName());
        EXPECT_EQ(c->Mode(), 1);
        EXPECT_EQ(c->Function(), nullptr);
        EXPECT_EQ(c->OpacityCoeff(), 0.125f);
        EXPECT_TRUE(c->IsEqual(a));
    }
    EXPECT_NE(clone->tag(), copy.tag());
    EXPECT_EQ(a.CreateUI(&a), nullptr);
}

} // namespace
