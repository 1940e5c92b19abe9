// The blend-mode table: every code's name, saved name, hint and combine function, and the exact
// lookup by saved name.

#include "compositing/BlendModes.h"

#include "application/Languages.h"
#include "support/QtApplication.h"

#include <QApplication>
#include <QTranslator>

#include <gtest/gtest.h>

#include <limits>
#include <map>

using namespace Zenfa;
using namespace Zenfa::Document;

// The compiled translations are resources of the application frame's library.
static void registerTranslations()
{
    // Q_INIT_RESOURCE declares the resource's initialiser at the point of use, so it cannot be
    // expanded inside a namespace. That keeps this function outside the anonymous one below.
    Q_INIT_RESOURCE(translations);
}

namespace {

QApplication& app()
{
    return vftest::offscreenApplication<QApplication>();
}

// One expected table entry. The display text has spaces where the saved name has none: code 12
// shows "Color Burn" but is stored as "ColorBurn".
struct ModeRow {
    int code;
    const char* display;
    const char* saved;
    // Null for code 1 alone, which has no combine function of its own.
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

// Sweeps the named codes together with the gaps between their groups, such as 4 to 9 and 15 to 19,
// and the codes just past both ends.
TEST(BlendModeTable, EveryCodeFromMinusOneTo56)
{
    // A code listed twice in kModeRows would overwrite its earlier entry here, and the count at
    // the end would then fall short of 28.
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
            // Expects the English source text, so no translator may be installed while this runs.
            EXPECT_EQ(BlendModeDisplayName(code), QString::fromLatin1(row.display));
            EXPECT_EQ(BlendModeName(code), QString::fromLatin1(row.saved));
            EXPECT_EQ(CombineFunctionForMode(code), row.function);
            EXPECT_EQ(BlendModeFromName(QString::fromLatin1(row.saved)), code);
            EXPECT_FALSE(BlendModeHint(code).isEmpty());
        } else {
            // Never the Pass Through entry that the lookup keeps for a code without a mode.
            EXPECT_FALSE(BlendModeIsValid(code));
            // isNull is stricter than isEmpty: an empty but non-null string would fail here.
            EXPECT_TRUE(BlendModeDisplayName(code).isNull());
            EXPECT_TRUE(BlendModeName(code).isNull());
            EXPECT_TRUE(BlendModeHint(code).isNull());
            // An unknown code falls back to Normal's function, unlike code 1, whose result is
            // null.
            EXPECT_EQ(CombineFunctionForMode(code), &CombineNormal);
        }
    }
    EXPECT_EQ(valid, 28);
    EXPECT_FALSE(BlendModeIsValid(std::numeric_limits<int>::min()));
    EXPECT_FALSE(BlendModeIsValid(std::numeric_limits<int>::max()));
    EXPECT_EQ(CombineFunctionForMode(std::numeric_limits<int>::max()), &CombineNormal);
}

// A name that matches nothing yields 2, the same result as "Normal" itself. Case, inner spaces and
// surrounding spaces all count, so even the display name "Color Burn" misses code 12.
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
    // A null string is a separate case from the "" row, which fromLatin1 turns into an empty,
    // non-null one.
    EXPECT_EQ(BlendModeFromName(QString()), 2);
}

// A stored code keeps its value inside the table's range, named or not, so that it is written
// back as read; anything outside, a file's unsigned word above the int range among them, is Normal.
TEST(BlendModeTable, StoredCodesOutsideTheRangeBecomeNormal)
{
    const struct {
        // Held in 64 bits so that 0xFFFFFFFF stays 4294967295 instead of turning into -1, and
        // 0x100000001 reaches the function whole. Cut to 32 bits, the latter would read as 1, Pass
        // Through, instead of the expected 2.
        int64_t stored;
        int code;
    } rows[] = {
        {1, 1},
        {2, 2},
        {4, 4},
        {54, 54},
        {0, 2},
        {55, 2},
        {-1, 2},
        {-54, 2},
        {0xFFFFFFFF, 2},
        {0x100000001, 2},
        {std::numeric_limits<int64_t>::min(), 2},
    };
    for (const auto& row : rows)
        EXPECT_EQ(BlendModeInRangeOrNormal(row.stored), row.code) << row.stored;
    // Also requires the function to be usable at compile time with an unsigned 32-bit argument.
    static_assert(BlendModeInRangeOrNormal(uint32_t(0xFFFFFFFFu)) == BlendNormal);
}

TEST(BlendModeTable, EnglishTranslationGivesTheHintFragments)
{
    // installTranslator fails without an application object, and the resources must be registered
    // before load can find the translation in them.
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
        // The fixed markup takes 44 characters and the longest name, "Lighter Color", 13, so a
        // hint made of the heading alone reaches at most 57 and fails.
        EXPECT_GT(hint.size(), 60);
    }
    // Brings back the source texts that the other tests in this process compare against.
    QCoreApplication::removeTranslator(&translator);
}

} // namespace
