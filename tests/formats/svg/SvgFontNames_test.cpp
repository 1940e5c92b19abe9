/*
 * Checks the mapping between a QFont and a PostScript name in both directions, against installed
 * DejaVu faces and against families that are not installed. PostScriptNameOf is driven by fonts
 * that fontOf builds, and its result is a name plus a flag word. FontFromPostScriptName goes the
 * other way, from a bare name to family, weight and italic. The face lookups behind these names
 * are also called directly. The tests start the shared text application before they build a font.
 */
#include "formats/svg/FontNames.h"

#include "platform/FontFaces.h"

#include "support/TextFonts.h"

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;

namespace {

// Weights are on Qt 5's 0 to 99 scale, where 50 is normal and 75 is bold.
QFont fontOf(const char* family, int weight, bool italic)
{
    QFont font(QString::fromLatin1(family));
    font.setWeight(weight);
    font.setItalic(italic);
    return font;
}

} // namespace

TEST(SvgFontNames, InstalledFaces)
{
    vftest::textApplication();
    QString name;
    // No expected flag word is 99, so a match proves that the call wrote the value.
    uint32_t flags = 99;
    PostScriptNameOf(fontOf("DejaVu Sans", 50, false), name, &flags);
    EXPECT_EQ(name, QStringLiteral("DejaVuSans"));
    EXPECT_EQ(flags, 0u);

    // The family's face is the regular one, whose header says not bold: bold must be made up.
    name.clear();
    PostScriptNameOf(fontOf("DejaVu Sans", 75, true), name, &flags);
    EXPECT_EQ(name, QStringLiteral("DejaVuSans"));
    // Italic counts 1 and bold counts 2, so 3 means that the regular face needs both made up.
    EXPECT_EQ(flags, 3u);
    QRawFont face;
    ASSERT_TRUE(Zenfa::FindFontFace(QStringLiteral("DejaVu Sans"), face));
    uint8_t style = 0xFF;
    ASSERT_TRUE(Zenfa::FontHeadByte(face, 45, style));
    EXPECT_EQ(style, 0);
    // The head table is 54 bytes long, so offset 53 is the last one that can be read.
    EXPECT_FALSE(Zenfa::FontHeadByte(face, 54, style));

    ASSERT_TRUE(Zenfa::FindFontFace(QStringLiteral("DejaVu Serif"), face));
    ASSERT_TRUE(Zenfa::FontPostScriptName(face, name));
    EXPECT_EQ(name, QStringLiteral("DejaVuSerif"));
    EXPECT_FALSE(Zenfa::FindFontFace(QStringLiteral("No Such Family"), face));
    EXPECT_FALSE(Zenfa::FindFontFace(QString(), face));
}

TEST(SvgFontNames, BuiltNames)
{
    vftest::textApplication();
    // The suffix and the bold flag are decided separately: 57 and 58 are both named Medium, but 2
    // is set from 58 on. Weight 50 adds no weight word, while 55 adds Normal.
    const struct {
        const char* family;
        int weight;
        bool italic;
        const char* name;
        uint32_t flags;
    } cases[] = {
        {"Nofont", 75, true, "Nofont-BoldItalic", 3},  {"Nofont", 50, false, "Nofont", 0},
        {"Nofont", 50, true, "Nofont-Italic", 1},      {"No Such Font", 81, false, "NoSuchFont-Bold", 2},
        {"Nofont", 63, false, "Nofont-SemiBold", 2},   {"Nofont", 55, false, "Nofont-Normal", 0},
        {"Nofont", 58, false, "Nofont-Medium", 2},     {"Nofont", 57, false, "Nofont-Medium", 0},
        {"Nofont", 87, true, "Nofont-BlackItalic", 3}, {"Nofont", 25, false, "Nofont-Light", 0},
        {"Nofont", 12, false, "Nofont-ExtraLight", 0}, {"Nofont", 0, false, "Nofont-Thin", 0},
    };
    for (const auto& c : cases) {
        QString name;
        uint32_t flags = 99;
        PostScriptNameOf(fontOf(c.family, c.weight, c.italic), name, &flags);
        EXPECT_EQ(name, QString::fromLatin1(c.name)) << c.family << " " << c.weight;
        EXPECT_EQ(flags, c.flags) << c.family << " " << c.weight;
    }
    // Without a flags pointer only the name is written.
    QString name;
    PostScriptNameOf(fontOf("Nofont", 75, false), name, nullptr);
    EXPECT_EQ(name, QStringLiteral("Nofont-Bold"));
}

TEST(SvgFontNames, FontsFromNames)
{
    vftest::textApplication();
    // Longer weight words must win over the ones they contain: ExtraLight gives 12, not Light's
    // 25, and ExtraBold gives 81, not 75.
    const struct {
        const char* name;
        const char* family;
        int weight;
        bool italic;
    } cases[] = {
        {"TimesNewRomanPS-BoldItalicMT", "Times New Roman", 75, true},
        {"Foo-ExtraLight", "Foo", 12, false},
        {"Foo-ExtraBold", "Foo", 81, false},
        {"Foo-SemiBold", "Foo", 63, false},
        {"Foo-DemiBold", "Foo", 63, false},
        {"Foo-Regular", "Foo", 50, false},
        {"Foo-RegularBlack", "Foo", 87, false},
        {"Foo-Reg", "Foo", 50, false},
        // Both words go, each once, before the weight is looked for.
        {"FooRegularReg-Bold", "Foo", 75, false},
        {"Foo-Italic", "Foo", 50, true},
        {"ABCDE", "A", 50, false},
        {"My Font-Bold", "My  Font", 75, false},
        {"ArialMT", "Arial", 50, false},
        // The regular face's name is found among the installed ones.
        {"DejaVuSans", "DejaVu Sans", 50, false},
        {"DejaVuSerif", "DejaVu Serif", 50, false},
        {"DejaVuSans-Bold", "DejaVu Sans", 75, false},
        {"DejaVuSansMono-Bold", "DejaVu Sans Mono", 75, false},
    };
    for (const auto& c : cases) {
        const QFont font = FontFromPostScriptName(QString::fromLatin1(c.name));
        // QFont::family() returns the requested family, so Foo need not be installed.
        EXPECT_EQ(font.family(), QString::fromLatin1(c.family)) << c.name;
        EXPECT_EQ(font.weight(), c.weight) << c.name;
        EXPECT_EQ(font.italic(), c.italic) << c.name;
    }
}
