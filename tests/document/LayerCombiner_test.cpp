#include "document/LayerCombiner.h"

#include "frame/app/Languages.h"
#include "frame/SettingsGroup.h"
#include "frame/SettingsMap.h"
#include "support/QtApplication.h"

#include <QApplication>
#include <QComboBox>
#include <QSignalSpy>
#include <QTranslator>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <map>
#include <vector>

using namespace Zenfa;
using namespace Zenfa::Document;

// The compiled translations are resources of the application frame's library.
static void registerTranslations()
{
    Q_INIT_RESOURCE(translations);
}

namespace {

QApplication& app()
{
    return vftest::offscreenApplication<QApplication>();
}

struct ModeRow {
    int code;
    const char* display;
    const char* saved;
    CombineFunction function;
};

// The 28 modes as the program names them.
const ModeRow kModeRows[] = {
    {1, "Pass Through", "PassThrough", nullptr},
    {2, "Normal", "Normal", &CombineNormal},
    {3, "Dissolve", "Dissolve", &CombineDissolve},
    {10, "Darken", "Darken", &CombineDarken},
    {11, "Multiply", "Multiply", &CombineMultiply},
    {12, "Color Burn", "ColorBurn", &CombineColorBurn},
    {13, "Linear Burn", "LinearBurn", &CombineLinearBurn},
    {14, "Darker Color", "DarkerColor", &CombineDarkerColor},
    {20, "Lighten", "Lighten", &CombineLighten},
    {21, "Screen", "Screen", &CombineScreen},
    {22, "Color Dodge", "ColorDodge", &CombineColorDodge},
    {23, "Linear Dodge", "LinearDodge", &CombineLinearDodge},
    {24, "Lighter Color", "LighterColor", &CombineLighterColor},
    {30, "Overlay", "Overlay", &CombineOverlay},
    {31, "Soft Light", "SoftLight", &CombineSoftLight},
    {32, "Hard Light", "HardLight", &CombineHardLight},
    {33, "Linear Light", "LinearLight", &CombineLinearLight},
    {34, "Vivid Light", "VividLight", &CombineVividLight},
    {35, "Pin Light", "PinLight", &CombinePinLight},
    {36, "Hard Mix", "HardMix", &CombineHardMix},
    {40, "Difference", "Difference", &CombineDifference},
    {41, "Exclusion", "Exclusion", &CombineExclusion},
    {42, "Subtract", "Subtract", &CombineSubtract},
    {43, "Divide", "Divide", &CombineDivide},
    {51, "Hue", "Hue", &CombineHue},
    {52, "Saturation", "Saturation", &CombineSaturation},
    {53, "Color", "Color", &CombineColor},
    {54, "Luminosity", "Luminosity", &CombineLuminosity},
};

TEST(BlendModeTable, EveryCodeFromMinusOneTo56)
{
    std::map<int, const ModeRow*> named;
    for (const ModeRow& row : kModeRows)
        named[row.code] = &row;
    int valid = 0;
    for (int code = -1; code <= 56; ++code) {
        SCOPED_TRACE(code);
        const auto it = named.find(code);
        if (it != named.end()) {
            const ModeRow& row = *it->second;
            ++valid;
            EXPECT_TRUE(BlendModeIsValid(code));
            EXPECT_EQ(BlendModeDisplayName(code), QString::fromLatin1(row.display));
            EXPECT_EQ(BlendModeName(code), QString::fromLatin1(row.saved));
            EXPECT_EQ(CombineFunctionForMode(code), row.function);
            EXPECT_EQ(BlendModeFromName(QString::fromLatin1(row.saved)), code);
            EXPECT_FALSE(BlendModeHint(code).isEmpty());
        } else {
            // Never the Pass Through entry that the lookup keeps for a code without a mode.
            EXPECT_FALSE(BlendModeIsValid(code));
            EXPECT_TRUE(BlendModeDisplayName(code).isNull());
            EXPECT_TRUE(BlendModeName(code).isNull());
            EXPECT_TRUE(BlendModeHint(code).isNull());
            EXPECT_EQ(CombineFunctionForMode(code), &CombineNormal);
        }
    }
    EXPECT_EQ(valid, 28);
    EXPECT_FALSE(BlendModeIsValid(std::numeric_limits<int>::min()));
    EXPECT_FALSE(BlendModeIsValid(std::numeric_limits<int>::max()));
    EXPECT_EQ(CombineFunctionForMode(std::numeric_limits<int>::max()), &CombineNormal);
}

TEST(BlendModeTable, NameLookupIsExact)
{
    const struct {
        const char* name;
        int code;
    } rows[] = {
        {"ColorBurn", 12},  {"Color Burn", 2},  {"colorburn", 2}, {"", 2},          {"PassThrough", 1},
        {"Luminosity", 54}, {"VividLight", 34}, {" Normal", 2},   {"Dissolve ", 2},
    };
    for (const auto& row : rows)
        EXPECT_EQ(BlendModeFromName(QString::fromLatin1(row.name)), row.code) << row.name;
    EXPECT_EQ(BlendModeFromName(QString()), 2);
}

TEST(BlendModeTable, EnglishTranslationGivesTheHintFragments)
{
    app();
    registerTranslations();
    QTranslator translator;
    ASSERT_TRUE(translator.load(libraryTranslationPath(QStringLiteral("en"))));
    ASSERT_TRUE(QCoreApplication::installTranslator(&translator));
    EXPECT_EQ(BlendModeDisplayName(12), QStringLiteral("Color Burn"));
    EXPECT_EQ(BlendModeHint(13),
              QStringLiteral("<FONT COLOR=\"#18115A\"><b>Linear Burn</b></FONT><br><br>It works like "
                             "<b>Color Burn</b> with a softer effect."));
    for (const ModeRow& row : kModeRows) {
        const QString hint = BlendModeHint(row.code);
        EXPECT_TRUE(hint.startsWith(QStringLiteral("<FONT COLOR=\"#18115A\"><b>") +
                                    QString::fromLatin1(row.display) + QStringLiteral("</b></FONT><br><br>")))
            << hint.toStdString();
        EXPECT_GT(hint.size(), 60);
    }
    QCoreApplication::removeTranslator(&translator);
}

// Saves into an in-memory store under the group "Layer" and returns the store.
struct Saved {
    SettingsMap store;
    QVariant mode() const { return store.value(QStringLiteral("Layer/Combiner/Mode")); }
    QVariant opacity() const { return store.value(QStringLiteral("Layer/Combiner/OpacityCoeff")); }
};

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
    EXPECT_EQ(s.opacity().userType(), int(QMetaType::Float));
    EXPECT_EQ(s.opacity().toFloat(), 1.0f);
}

TEST(LayerCombiner, SaveAndLoadByName)
{
    LayerCombiner c;
    c.SetMode(12);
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
        if (row.mode.isValid())
            store.setValue(QStringLiteral("Layer/Combiner/Mode"), row.mode);
        if (row.opacity.isValid())
            store.setValue(QStringLiteral("Layer/Combiner/OpacityCoeff"), row.opacity);
        const LayerCombiner c = loaded(store);
        EXPECT_EQ(c.Mode(), row.expectedMode);
        EXPECT_EQ(c.Function(), CombineFunctionForMode(row.expectedMode));
        EXPECT_EQ(c.OpacityCoeff(), row.expectedOpacity);
    }
}

TEST(LayerCombiner, SetModeKeepsUnnamedCodesThatCombineAsNormal)
{
    LayerCombiner c;
    c.SetMode(1);
    EXPECT_EQ(c.Mode(), 1);
    EXPECT_EQ(c.Function(), nullptr);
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

// The rows of a combo: the code of each mode item, 0 for a separator.
std::vector<int> rows(const QComboBox& combo)
{
    std::vector<int> out;
    for (int i = 0; i < combo.count(); ++i) {
        const QVariant d = combo.itemData(i, Qt::UserRole);
        out.push_back(d.isValid() ? d.toInt() : 0);
    }
    return out;
}

const std::vector<int> kFullList = {1,  0,  2,  3,  0,  10, 11, 12, 13, 14, 0,  20, 21, 22, 23, 24, 0,
                                    30, 31, 32, 34, 33, 35, 36, 0,  40, 41, 42, 43, 0,  51, 52, 53, 54};

TEST(FillBlendModeCombo, EffectListHas31Rows)
{
    app();
    QComboBox combo;
    FillBlendModeCombo(&combo, false, true, 2);
    std::vector<int> expected(kFullList.begin() + 2, kFullList.end());
    expected.erase(expected.begin() + 1); // no Dissolve
    EXPECT_EQ(combo.count(), 31);
    EXPECT_EQ(rows(combo), expected);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.property("typeTag").toInt(), 5);
    EXPECT_EQ(combo.maxVisibleItems(), 31);
}

TEST(FillBlendModeCombo, FullListWithItemTextsAndHints)
{
    app();
    QComboBox combo;
    FillBlendModeCombo(&combo, true, false, 3);
    EXPECT_EQ(combo.count(), 34);
    EXPECT_EQ(rows(combo), kFullList);
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(combo.property("typeTag").toInt(), 3);
    EXPECT_EQ(combo.maxVisibleItems(), 34);
    for (int i = 0; i < combo.count(); ++i) {
        const int code = rows(combo)[i];
        if (code == 0)
            continue;
        EXPECT_EQ(combo.itemText(i), BlendModeDisplayName(code));
        EXPECT_EQ(combo.itemData(i, Qt::UserRole + 1).toString(), BlendModeHint(code));
        EXPECT_TRUE(combo.itemIcon(i).isNull());
    }
    // Vivid Light before Linear Light.
    EXPECT_EQ(combo.itemText(20), QStringLiteral("Vivid Light"));
    EXPECT_EQ(combo.itemText(21), QStringLiteral("Linear Light"));
}

TEST(FillBlendModeCombo, UpdatesInPlace)
{
    app();
    QComboBox combo;
    FillBlendModeCombo(&combo, true, false, 3);

    // Pass Through dropped: only the first two rows go.
    FillBlendModeCombo(&combo, false, false, 3);
    EXPECT_EQ(rows(combo), std::vector<int>(kFullList.begin() + 2, kFullList.end()));
    EXPECT_EQ(combo.currentIndex(), 1);
    EXPECT_EQ(combo.property("typeTag").toInt(), 1);

    // Pass Through back, with its hint, and Dissolve dropped: 3 is gone, so index 0 is selected.
    FillBlendModeCombo(&combo, true, true, 3);
    std::vector<int> expected = kFullList;
    expected.erase(expected.begin() + 3);
    EXPECT_EQ(rows(combo), expected);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(combo.itemData(0, Qt::UserRole + 1).toString(), BlendModeHint(1));
    EXPECT_EQ(combo.property("typeTag").toInt(), 7);
    EXPECT_EQ(combo.maxVisibleItems(), 33);

    // Dissolve back after Normal.
    FillBlendModeCombo(&combo, true, false, 3);
    EXPECT_EQ(rows(combo), kFullList);
    EXPECT_EQ(combo.currentIndex(), 3);
    EXPECT_EQ(combo.itemData(3, Qt::UserRole + 1).toString(), BlendModeHint(3));
}

TEST(FillBlendModeCombo, SameCompositionOnlyChangesTheSelection)
{
    app();
    QComboBox combo;
    FillBlendModeCombo(&combo, false, 31);
    QSignalSpy spy(&combo, qOverload<int>(&QComboBox::currentIndexChanged));
    ASSERT_TRUE(spy.isValid());
    FillBlendModeCombo(&combo, false, 31);
    EXPECT_EQ(spy.count(), 0);
    const std::vector<int> before = rows(combo);

    // Another mode on the same list: selected, with the signal.
    FillBlendModeCombo(&combo, false, false, 54);
    EXPECT_EQ(rows(combo), before);
    EXPECT_EQ(rows(combo)[combo.currentIndex()], 54);
    EXPECT_EQ(spy.count(), 1);
    // A mode the list lacks selects the first row.
    FillBlendModeCombo(&combo, false, false, 99);
    EXPECT_EQ(combo.currentIndex(), 0);
    EXPECT_EQ(spy.count(), 2);
    FillBlendModeCombo(nullptr, false, 2);
}

TEST(FillBlendModeCombo, AComboFilledByOthersIsRebuilt)
{
    app();
    QComboBox combo;
    combo.addItem(QStringLiteral("stranger"));
    FillBlendModeCombo(&combo, false, 2);
    EXPECT_EQ(rows(combo), std::vector<int>(kFullList.begin() + 2, kFullList.end()));
    EXPECT_EQ(combo.currentIndex(), 0);
}

} // namespace
