// The two palette readers on small documents, on hostile ones, and on the files every style ships.

#include "styles/PaletteFiles.h"

#include "resources/styles/StyleResources.h"
#include "styles/CustomColorRole.h"
#include "support/QtPrint.h"

#include <QFile>
#include <QGuiApplication>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

namespace Style = Zenfa::Style;
using Style::ExtendedPalette;

namespace {

// The XML reader is local to the call, so a test can parse the same bytes again from the start.
// The base is the result a test should get back when the document is broken or names no standard
// role.
QPalette readStandard(const QByteArray& text, const QPalette& base = QPalette())
{
    QXmlStreamReader xml(text);
    return Style::readStandardPalette(xml, base);
}

// With the default empty base, whatever the result holds was read from the document. Tests that
// pass a base check how old and new entries merge.
ExtendedPalette readExtended(const QByteArray& text, const ExtendedPalette& base = {})
{
    QXmlStreamReader xml(text);
    return Style::readExtendedPalette(xml, base);
}

// The entries go in verbatim, without escaping, so a case can supply nested elements, several
// entries or odd attributes. Tests about the document type, or about a missing declaration, write
// their bytes by hand instead.
QByteArray document(const QByteArray& entries)
{
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE palette>\n<palette version=\"1.0\">\n" +
           entries + "\n</palette>\n";
}

// EXPECT_TRUE stands here because the ASSERT macros work only in functions returning void. A
// failed open is therefore recorded with its path, and the function goes on to return an empty
// array.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
    return f.readAll();
}

// A base palette in which every brush is a colour no file in these tests uses.
QPalette markedBase()
{
    QPalette p;
    // Groups 0, 1 and 2 are Active, Disabled and Inactive. All three are set, so a colour the
    // reader misses still shows the marker in whichever group a test looks at.
    for (int g = 0; g < 3; ++g)
        for (int r = 0; r < QPalette::NColorRoles; ++r)
            p.setColor(QPalette::ColorGroup(g), QPalette::ColorRole(r), QColor(1, 2, 3));
    return p;
}

} // namespace

TEST(PaletteFiles, CustomEntriesTable)
{
    // Because 0 stands for absence, a row cannot expect fully transparent black, whose QRgb is
    // also 0. ModernGrayCustomValues covers that value with ColorBasketNormal, where a separate
    // count check proves the role is there.
    struct Case {
        const char* what;
        QByteArray entries;
        int role;
        QRgb expected; // 0: the role stays absent
    };
    // An entry counts when three or four numbers remain after empty parts are dropped:
    // "105;;105;105" leaves three and is opaque. A bad number rejects the entry instead of being
    // clamped. Several rows rule out lenient conversions: 2^40 cut to 32 bits would pass as 0,
    // "0x10" with a detected base would be 16, and "0255" read as octal would be 173.
    const Case cases[] = {
        {"four numbers keep the alpha", R"(<color name="OverlayTransparent" active="255;160;0;100"/>)", 38,
         qRgba(255, 160, 0, 100)},
        {"three numbers are opaque", R"(<color name="TabLineHighlight" active="96;96;96"/>)", 43,
         qRgb(96, 96, 96)},
        {"trailing semicolon", R"(<color name="OverlayEdge" active="105;105;105;"/>)", 37,
         qRgb(105, 105, 105)},
        {"empty parts are ignored", R"(<color name="OverlayEdge" active="105;;105;105"/>)", 37,
         qRgb(105, 105, 105)},
        {"spaces around the name", R"(<color name="  OverlayEdge  " active="1;2;3"/>)", 37, qRgb(1, 2, 3)},
        {"two numbers", R"(<color name="OverlayEdge" active="255;160"/>)", 37, 0},
        {"five numbers", R"(<color name="OverlayEdge" active="1;2;3;4;5"/>)", 37, 0},
        {"no value", R"(<color name="OverlayEdge"/>)", 37, 0},
        {"names are case-sensitive", R"(<color name="overlayedge" active="1;2;3"/>)", 37, 0},
        {"only active counts", R"(<color name="OverlayEdge" inactive="1;2;3"/>)", 37, 0},
        {"256 is not a channel", R"(<color name="OverlayEdge" active="256;0;0"/>)", 37, 0},
        {"-1 is not a channel", R"(<color name="OverlayEdge" active="-1;0;0"/>)", 37, 0},
        {"2^40 does not wrap", R"(<color name="OverlayEdge" active="1099511627776;0;0"/>)", 37, 0},
        {"letters", R"(<color name="OverlayEdge" active="abc;0;0"/>)", 37, 0},
        {"hexadecimal", R"(<color name="OverlayEdge" active="0x10;0;0"/>)", 37, 0},
        {"a fraction", R"(<color name="OverlayEdge" active="1.5;0;0"/>)", 37, 0},
        {"leading zeros are decimal", R"(<color name="OverlayEdge" active="0255;007;0"/>)", 37,
         qRgb(255, 7, 0)},
        {"nested at any depth", R"(<group><x><color name="ScrollSliderColor" active="9;8;7;6"/></x></group>)",
         117, qRgba(9, 8, 7, 6)},
        {"the later entry wins",
         R"(<color name="OverlayEdge" active="1;1;1"/><color name="OverlayEdge" active="2;2;2;2"/>)", 37,
         qRgba(2, 2, 2, 2)},
        {"a bad later entry keeps the earlier",
         R"(<color name="OverlayEdge" active="1;1;1"/><color name="OverlayEdge" active="300;2;2"/>)", 37,
         qRgb(1, 1, 1)},
        {"other elements are ignored", R"(<colour name="OverlayEdge" active="1;2;3"/>)", 37, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const ExtendedPalette read = readExtended(document(c.entries));
        if (c.expected == 0) {
            EXPECT_EQ(read.count(c.role), 0u);
        } else {
            // This has to be the fatal form, since at() needs the key to exist. A failure here
            // ends the test, and the remaining rows do not run.
            ASSERT_EQ(read.count(c.role), 1u);
            EXPECT_EQ(read.at(c.role), c.expected);
        }
        // Nothing but the role of the case is ever stored.
        for (const auto& entry : read)
            EXPECT_EQ(entry.first, c.role);
    }
    // "None" is a word of the vocabulary but never stored; an unknown name is skipped.
    EXPECT_TRUE(readExtended(document(R"(<color name="None" active="1;2;3"/>)")).empty());
    // The shipped Modern files do contain this name, as EachStyleSetsItsRoles checks, so an
    // unknown name has to be passed over without an error.
    EXPECT_TRUE(readExtended(document(R"(<color name="TabTextColor" active="1;2;3"/>)")).empty());
}

// A standard entry applies as a whole or not at all: the role must be known, and active, inactive
// and disabled must each give at least three numbers within 0 to 255. A fourth number is tolerated
// and dropped, whereas a custom entry uses it as alpha.
TEST(PaletteFiles, StandardEntriesTable)
{
    struct Case {
        const char* what;
        QByteArray entry;
        bool applied;
    };
    // The three colours differ so that a mix-up of groups shows. The attributes come as active,
    // inactive, disabled, while Qt numbers the groups Active, Disabled, Inactive. Every accepted
    // row must produce exactly these colours, whatever extra semicolons or numbers it carries.
    const QColor a(220, 220, 220), i(210, 211, 212), d(105, 105, 105);
    const Case cases[] = {
        {"three groups",
         R"(<color name="WindowText" active="220;220;220" inactive="210;211;212" disabled="105;105;105;"/>)",
         true},
        {"a fourth number is ignored",
         R"(<color name="WindowText" active="220;220;220;17" inactive="210;211;212;0" disabled="105;;105;105"/>)",
         true},
        {"spaces around the name",
         R"(<color name=" WindowText " active="220;220;220" inactive="210;211;212" disabled="105;105;105"/>)",
         true},
        {"a group missing", R"(<color name="WindowText" active="220;220;220" inactive="210;211;212"/>)",
         false},
        {"a group under three numbers",
         R"(<color name="WindowText" active="220;220;220" inactive="210;211" disabled="105;105;105"/>)",
         false},
        {"an empty group",
         R"(<color name="WindowText" active="220;220;220" inactive="" disabled="105;105;105"/>)", false},
        {"a channel out of range",
         R"(<color name="WindowText" active="220;220;256" inactive="210;211;212" disabled="105;105;105"/>)",
         false},
        {"a negative channel",
         R"(<color name="WindowText" active="220;220;220" inactive="210;-1;212" disabled="105;105;105"/>)",
         false},
        {"an unknown role",
         R"(<color name="NoRole" active="220;220;220" inactive="210;211;212" disabled="1;1;1"/>)", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QPalette base = markedBase();
        const QPalette read = readStandard(document(c.entry), base);
        if (c.applied) {
            EXPECT_EQ(read.color(QPalette::Active, QPalette::WindowText), a);
            EXPECT_EQ(read.color(QPalette::Inactive, QPalette::WindowText), i);
            EXPECT_EQ(read.color(QPalette::Disabled, QPalette::WindowText), d);
            // This matters for the row whose active value ends in 17: used as alpha, that number
            // would make the text almost invisible.
            EXPECT_EQ(read.color(QPalette::Active, QPalette::WindowText).alpha(), 255);
            EXPECT_EQ(read.brush(QPalette::Active, QPalette::WindowText).style(), Qt::SolidPattern);
        } else {
            // Comparing the whole palette catches partial writes. In the "a group missing" row,
            // active and inactive are valid on their own, yet neither may reach the palette.
            EXPECT_EQ(read, base);
        }
        // No other role changes.
        EXPECT_EQ(read.color(QPalette::Active, QPalette::Base), QColor(1, 2, 3));
    }
}

TEST(PaletteFiles, StandardNamesMapToTheirRoles)
{
    const std::pair<const char*, QPalette::ColorRole> names[] = {
        {"WindowText", QPalette::WindowText},
        {"Button", QPalette::Button},
        {"Light", QPalette::Light},
        {"Midlight", QPalette::Midlight},
        {"Dark", QPalette::Dark},
        {"Mid", QPalette::Mid},
        {"Text", QPalette::Text},
        {"BrightText", QPalette::BrightText},
        {"ButtonText", QPalette::ButtonText},
        {"Base", QPalette::Base},
        {"Window", QPalette::Window},
        {"Shadow", QPalette::Shadow},
        {"Highlight", QPalette::Highlight},
        {"HighlightedText", QPalette::HighlightedText},
        {"Link", QPalette::Link},
        {"LinkVisited", QPalette::LinkVisited},
        {"AlternateBase", QPalette::AlternateBase},
        {"ToolTipBase", QPalette::ToolTipBase},
        {"ToolTipText", QPalette::ToolTipText},
    };
    // Nineteen is the number of named roles without NoRole. The count guards against a row being
    // lost from the table unnoticed.
    EXPECT_EQ(std::size(names), 19u);
    for (const auto& [name, role] : names) {
        SCOPED_TRACE(name);
        // The lookup returns an int because it needs a value for "not found". That value is -1,
        // since 0 is already WindowText.
        EXPECT_EQ(Style::standardRoleByName(QLatin1String(name)), int(role));
    }
    // NoRole is a real enumerator in Qt, but the file vocabulary does not include it, so it is
    // treated like any unknown word.
    EXPECT_EQ(Style::standardRoleByName(QStringLiteral("NoRole")), -1);
    EXPECT_EQ(Style::standardRoleByName(QStringLiteral("windowtext")), -1);
    // The custom vocabulary, letter for letter, misspellings included.
    EXPECT_EQ(Style::customRoleByName(QStringLiteral("None")), 0);
    // These strings are the words that palette files use, so correcting a spelling in the table
    // would make existing entries unknown. The pair to compare is "ViewportTilteScheme", which
    // gives 33, and "ViewportTitleScheme", which gives -1.
    EXPECT_EQ(Style::customRoleByName(QStringLiteral("ToolButtonHighlight")), 1);
    EXPECT_EQ(Style::customRoleByName(QStringLiteral("ViewportTilteScheme")), 33);
    EXPECT_EQ(Style::customRoleByName(QStringLiteral("IndicatorArrowHidhlight")), 56);
    EXPECT_EQ(Style::customRoleByName(QStringLiteral("NewDockPresetCheskedColor")), 95);
    EXPECT_EQ(Style::customRoleByName(QStringLiteral("ScrollSliderColor")), 117);
    EXPECT_EQ(Style::customRoleByName(QStringLiteral("ViewportTitleScheme")), -1);
    // Inserting a role earlier in the enum would shift these two constants. Other tests here use
    // bare numbers such as 37 and 117, so the numbering itself must stay put.
    EXPECT_EQ(Style::TopBarBackground, 60);
    EXPECT_EQ(Style::OnKeyBoardFocusColor, 115);
}

TEST(PaletteFiles, BrokenDocumentsChangeNothing)
{
    // The base is not empty, so the check can tell "base returned unchanged" from "empty palette
    // returned".
    const ExtendedPalette base = {{5, qRgb(1, 2, 3)}};
    // The entries before the syntax error are valid, and still dropped.
    const QByteArray broken =
        "<palette><color name=\"OverlayEdge\" active=\"1;2;3\"/>\n<color name=\"Button1\" "
        "active=\"4;5;6\"/>\n<color name=";
    EXPECT_EQ(readExtended(broken, base), base);
    const QPalette standardBase = markedBase();
    // The palette element is complete and closed before the surplus end tag causes the error. The
    // reader must therefore reach the end of the document before it commits to any colour.
    EXPECT_EQ(readStandard(
                  "<palette><color name=\"Window\" active=\"9;9;9\" inactive=\"9;9;9\" disabled=\"9;9;9\"/>"
                  "</palette></palette>",
                  standardBase),
              standardBase);
    // Base entries survive a clean read that does not name them.
    const ExtendedPalette merged =
        readExtended(document(R"(<color name="OverlayEdge" active="1;2;3"/>)"), base);
    // Role 5 comes from the base and role 37 from the document. Both have the same colour, so it
    // is the count of two that shows the new entry was added.
    EXPECT_EQ(merged.size(), 2u);
    EXPECT_EQ(merged.at(5), qRgb(1, 2, 3));
}

TEST(PaletteFiles, AnotherDocumentTypeThrowsBeforeLaterEntries)
{
    // The root element is still palette and the entry is valid. Only the name in the DOCTYPE
    // differs, so that name alone must cause the exception.
    const QByteArray other = "<?xml version=\"1.0\"?><!DOCTYPE settings><palette>"
                             "<color name=\"OverlayEdge\" active=\"1;2;3\"/></palette>";
    // EXPECT_THROW cannot look at the message, hence the explicit try block. FAIL() is reached if
    // nothing was thrown, and it leaves the test.
    try {
        readExtended(other);
        FAIL() << "no error";
    } catch (const std::runtime_error& e) {
        EXPECT_STREQ(e.what(), "Type of document is not a palette");
    }
    EXPECT_THROW(readStandard(other), std::runtime_error);
    // No declaration at all is fine.
    EXPECT_EQ(readExtended("<palette><color name=\"OverlayEdge\" active=\"1;2;3\"/></palette>").size(), 1u);
}

TEST(PaletteFiles, HostileDocuments)
{
    // mayThrow permits a std::runtime_error but does not demand one. A row with false fails if
    // either reader throws it.
    struct Case {
        const char* what;
        QByteArray bytes;
        bool mayThrow;
    };
    // Entity expansion: each level doubles ten times; the reader's own expansion limit stops it.
    QByteArray laughs = "<?xml version=\"1.0\"?><!DOCTYPE palette [<!ENTITY a \"1;2;3;\">";
    char previous = 'a';
    // Entities b to k form ten levels, each naming the one before it ten times. Fully expanded, k
    // would be 10^10 copies of the six characters "1;2;3;", about 60 GB.
    for (char name = 'b'; name <= 'k'; ++name) {
        laughs += QByteArray("<!ENTITY ") + name + " \"";
        for (int i = 0; i < 10; ++i)
            laughs += QByteArray("&") + previous + ";";
        laughs += "\">";
        previous = name;
    }
    laughs += "]><palette><color name=\"OverlayEdge\" active=\"&k;\"/></palette>";

    // A reader that called itself for each element would need 100000 stack frames here. The root
    // element is g, not palette, and the entry must be found all the same.
    QByteArray nested;
    for (int i = 0; i < 100000; ++i)
        nested += "<g>";
    nested += "<color name=\"OverlayEdge\" active=\"1;2;3\"/>";
    for (int i = 0; i < 100000; ++i)
        nested += "</g>";

    // With no semicolon among them, the 1048576 digits are a single number, so the entry has too
    // few parts and is dropped.
    const QByteArray huge =
        "<palette><color name=\"OverlayEdge\" active=\"" + QByteArray(1 << 20, '7') + "\"/></palette>";
    const QByteArray hugeName =
        "<palette><color name=\"" + QByteArray(1 << 20, 'A') + "\" active=\"1;2;3\"/></palette>";
    // The literal is split on purpose: a hex escape takes in all hex digits that follow, so
    // "\xfeEdge" would swallow the E and the d.
    const QByteArray badUtf8 = "<palette><color name=\"Overlay\xff\xfe"
                               "Edge\" active=\"1;2;3\"/></palette>";
    const QByteArray bom = "\xef\xbb\xbf<?xml version=\"1.0\" encoding=\"UTF-8\"?><palette>"
                           "<color name=\"OverlayEdge\" active=\"1;2;3\"/></palette>";

    // The NUL row passes its length because the constructor would otherwise stop at the zero byte:
    // 9 bytes for the opening tag, 1 for the NUL and 8 for the color element make 18. An empty
    // file must give back the base without an exception.
    const Case cases[] = {
        {"entity expansion", laughs, true},
        {"1e5 nested elements", nested, false},
        {"a 1 MB attribute", huge, false},
        {"a 1 MB name", hugeName, false},
        {"bad UTF-8", badUtf8, false},
        {"an empty file", QByteArray(), false},
        {"a NUL byte", QByteArray("<palette>\0<color/>", 18), false},
    };
    const ExtendedPalette base = {{7, qRgb(7, 7, 7)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ExtendedPalette read;
        try {
            read = readExtended(c.bytes, base);
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(c.mayThrow);
            continue;
        }
        // The base, or the base with the one valid entry.
        EXPECT_EQ(read.at(7), qRgb(7, 7, 7));
        // Role 37 is accepted only with the exact colour 1;2;3, so a half-parsed value from a
        // damaged entry would fail.
        for (const auto& entry : read)
            EXPECT_TRUE(entry.first == 7 || (entry.first == 37 && entry.second == qRgb(1, 2, 3)));
        // The second reader gets its own try block, because it may throw on a document that the
        // first one accepted. None of the documents names a standard role, so Base must keep the
        // marker colour.
        try {
            const QPalette standard = readStandard(c.bytes, markedBase());
            EXPECT_EQ(standard.color(QPalette::Active, QPalette::Base), QColor(1, 2, 3));
        } catch (const std::runtime_error&) {
            EXPECT_TRUE(c.mayThrow);
        }
    }
    // A byte-order mark in front of the declaration is read as usual.
    EXPECT_EQ(readExtended(bom).at(37), qRgb(1, 2, 3));
    // The nested entry is still found.
    EXPECT_EQ(readExtended(nested).at(37), qRgb(1, 2, 3));
}

TEST(PaletteFiles, LookupFallsBackForAbsentRoles)
{
    const ExtendedPalette p = {{38, qRgba(255, 160, 0, 100)}};
    // The alpha of 100 has to survive the conversion. QColor built directly from a QRgb ignores
    // alpha and would come out opaque.
    EXPECT_EQ(Style::lookupCustomColor(p, 38, Qt::black), QColor(255, 160, 0, 100));
    EXPECT_EQ(Style::lookupCustomColor(p, 37, QColor(136, 136, 136)), QColor(136, 136, 136));
    // The fallback comes back as given, even when invalid, so a caller can pass QColor() to find
    // out whether a role is set.
    EXPECT_FALSE(Style::lookupCustomColor(p, 37, QColor()).isValid());
}

TEST(ShippedPalettes, ModernGrayStandardPaletteIsTheDefaultLook)
{
    // The call comes before any ":/Styles" path is opened. Each test on shipped files makes it for
    // itself so that it can run alone, which means one process may call it several times.
    Zenfa::registerStyleResources();
    const QPalette p =
        readStandard(fileBytes(QStringLiteral(":/Styles/ModernGray/Standard.palette")), markedBase());
    struct Row {
        QPalette::ColorRole role;
        QColor active, inactive, disabled;
    };
    auto g = [](int v) { return QColor(v, v, v); };
    const QColor link(100, 144, 177), tip(255, 255, 220);
    // AlternateBase is the one row whose active and inactive colours differ (52 against 90), so it
    // alone would reveal those two groups being swapped. No row expects the marker colour, so a
    // role missing from the file fails.
    const Row rows[] = {
        {QPalette::WindowText, g(220), g(220), g(105)},
        {QPalette::Text, g(220), g(220), g(105)},
        {QPalette::ButtonText, g(220), g(220), g(105)},
        {QPalette::Button, g(74), g(74), g(66)},
        {QPalette::Light, g(96), g(96), g(96)},
        {QPalette::Midlight, g(96), g(96), g(96)},
        {QPalette::Base, g(96), g(96), g(96)},
        {QPalette::Dark, g(41), g(41), g(41)},
        {QPalette::Mid, g(52), g(52), g(52)},
        {QPalette::Highlight, g(52), g(52), g(52)},
        {QPalette::BrightText, g(255), g(255), g(52)},
        {QPalette::Window, g(74), g(74), g(74)},
        {QPalette::Shadow, g(102), g(102), g(102)},
        {QPalette::HighlightedText, g(255), g(255), g(255)},
        {QPalette::Link, link, link, link},
        {QPalette::LinkVisited, link, link, link},
        {QPalette::AlternateBase, g(52), g(90), g(90)},
        {QPalette::ToolTipBase, tip, tip, tip},
        {QPalette::ToolTipText, g(24), g(24), g(53)},
    };
    EXPECT_EQ(std::size(rows), 19u);
    for (const Row& r : rows) {
        SCOPED_TRACE(int(r.role));
        EXPECT_EQ(p.color(QPalette::Active, r.role), r.active);
        EXPECT_EQ(p.color(QPalette::Inactive, r.role), r.inactive);
        EXPECT_EQ(p.color(QPalette::Disabled, r.role), r.disabled);
    }
}

TEST(ShippedPalettes, ModernGrayCustomValues)
{
    Zenfa::registerStyleResources();
    const ExtendedPalette p = readExtended(fileBytes(QStringLiteral(":/Styles/ModernGray/Extended.palette")));
    const std::pair<int, QRgb> values[] = {
        {Style::ToolButtonHighlight, qRgba(52, 52, 52, 255)},
        {Style::MenuItemHighlight, qRgba(52, 52, 52, 255)},
        {Style::Splitter1, qRgba(74, 74, 74, 74)},
        {Style::ColorPalette1, qRgba(0, 0, 0, 100)},
        {Style::ViewportTilteScheme, qRgba(255, 255, 255, 160)},
        {Style::OverlayEdge, qRgba(255, 160, 0, 255)},
        {Style::OverlayTransparent, qRgba(255, 160, 0, 100)},
        {Style::ShadowEffectColor, qRgba(0, 0, 0, 128)},
        {Style::ColorBasketNormal, qRgba(0, 0, 0, 0)},
        {Style::OnKeyBoardFocusColor, qRgba(52, 158, 217, 255)},
        {Style::FloatingDockFrameColor, qRgba(108, 108, 108, 255)},
        {Style::TabLineHighlight, qRgba(96, 96, 96, 255)},
        {Style::ScrollSliderColor, qRgba(144, 144, 144, 255)},
    };
    for (const auto& [role, rgba] : values) {
        SCOPED_TRACE(role);
        // Presence is checked first because ColorBasketNormal is 0 in all four channels, which
        // must count as a stored colour and not as a missing one.
        ASSERT_EQ(p.count(role), 1u);
        EXPECT_EQ(p.at(role), rgba);
    }
}

TEST(ShippedPalettes, EachStyleSetsItsRoles)
{
    Zenfa::registerStyleResources();
    // Turns inclusive ranges into a flat list: {1, 2}, {5, 65} becomes 1, 2, 5, 6 and so on up to
    // 65. The ranges must be written in ascending order, because the result is compared element by
    // element with the palette's own order.
    auto spans = [](std::initializer_list<std::pair<int, int>> list) {
        std::vector<int> roles;
        for (const auto& [from, to] : list)
            for (int r = from; r <= to; ++r)
                roles.push_back(r);
        return roles;
    };
    struct Case {
        const char* style;
        std::vector<int> roles;
    };
    // The gaps are roles a style leaves unset, for which lookupCustomColor returns the caller's
    // fallback. DarkStyle, for example, has no 96, and ZenfaStyle has no 3, 4 or 66. Adding or
    // removing an entry in a shipped file means changing its ranges here.
    const Case cases[] = {
        {"ModernGray", spans({{1, 117}})},
        {"ModernStyle", spans({{1, 117}})},
        {"ZenfaStyle",
         spans({{1, 2}, {5, 65}, {67, 71}, {78, 82}, {84, 84}, {87, 87}, {91, 91}, {93, 98}, {111, 111}})},
        {"DarkStyle",
         spans({{1, 71}, {78, 82}, {84, 84}, {87, 87}, {91, 91}, {93, 95}, {97, 98}, {111, 111}})},
        {"MidStyle",
         spans({{1, 65}, {67, 71}, {78, 82}, {84, 84}, {87, 87}, {91, 91}, {93, 98}, {111, 111}})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.style);
        const QString folder = QStringLiteral(":/Styles/%1/").arg(QLatin1String(c.style));
        const QByteArray extended = fileBytes(folder + QStringLiteral("Extended.palette"));
        const ExtendedPalette p = readExtended(extended);
        std::vector<int> read;
        for (const auto& entry : p)
            read.push_back(entry.first);
        EXPECT_EQ(read, c.roles);
        // The raw bytes are searched because the reader drops this name. Comparing the two
        // booleans checks both directions: the Modern styles must contain it and the others must
        // not.
        EXPECT_EQ(extended.contains("name=\"TabTextColor\""), QByteArray(c.style).startsWith("Modern"));

        // Every standard role in every group, none left at the base colour.
        const QPalette standard =
            readStandard(fileBytes(folder + QStringLiteral("Standard.palette")), markedBase());
        // 17 is left out because it is NoRole, which no file entry can set, so it would still hold
        // the marker colour.
        for (int role : {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 18, 19})
            for (int g = 0; g < 3; ++g)
                EXPECT_NE(standard.color(QPalette::ColorGroup(g), QPalette::ColorRole(role)), QColor(1, 2, 3))
                    << role << " " << g;
    }
}
