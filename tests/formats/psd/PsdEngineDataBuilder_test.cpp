// The engine data of a text layer built from the analysis of its text: the trees, the written text
// against a committed golden, the text read by psd-tools (an independent reader run as a program)
// and by our own parser.

#include "formats/psd/PsdEngineDataBuilder.h"

#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "formats/BaseReadWrite.h"
#include "formats/psd/PsdEngineData.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerBuilder.h"
#include "formats/psd/PsdTypeTool.h"
#include "formats/psd/PsdTypeToolBuilder.h"

#include "tests/support/BuildPaths.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/QtApplication.h"
#include "tests/support/TextFormatChecks.h"

#include <QBuffer>
#include <QColor>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <numeric>
#include <random>
#include <string>
#include <string_view>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::Document::TextLayer;

namespace {

// Arrays are marked by a "Type" attribute that holds the byte array "Array". The variant's own
// type is tested first, so a string or a number that would convert to the same text does not
// count.
bool isArray(const QVariant& type)
{
    return type.type() == QVariant::ByteArray && type.toByteArray() == "Array";
}

// A value with its type, which is part of the format: "int 0", "float 0", "double 0" differ.
std::string describe(const QVariant& v)
{
    // The switch runs over int because Float is a QMetaType id without a name of its own in
    // QVariant::Type; switching over the enum itself would not list it cleanly.
    switch (int(v.type())) {
    case QMetaType::Bool:
        return v.toBool() ? "bool true" : "bool false";
    case QMetaType::Int:
        return "int " + std::to_string(v.toInt());
    case QMetaType::Float:
        // Seven digits are what a float can carry, so 0.8f prints as "0.8" and not with the digits
        // of its nearest double. Doubles use 15 digits for the same reason, which keeps 0.583
        // readable in the tables.
        return "float " + QByteArray::number(double(v.toFloat()), 'g', 7).toStdString();
    case QMetaType::Double:
        return "double " + QByteArray::number(v.toDouble(), 'g', 15).toStdString();
    case QMetaType::QString:
        return "string " + v.toString().toStdString();
    default:
        return std::string("other ") + v.typeName();
    }
}

// A data node's value, or its values in brackets for an array; "missing" for no node.
std::string describe(const DataNodePtr& node)
{
    if (node->IsEmpty())
        return "missing";
    // An array has to carry the type attribute and no other. An array of one value gives "[int 4]"
    // where a plain value gives "int 4", so losing the mark is seen even when the number is right.
    if (isArray(node->GetAttribute("Type")) && node->Attributes().size() == 1) {
        std::string s = "[";
        for (const QVariant& v : node->Values())
            s += (s.size() > 1 ? ", " : "") + describe(v);
        return s + "]";
    }
    // A plain value has no attributes and exactly one value. Other shapes give a word that matches
    // no expected entry, so they fail the comparison and are not described by their first value
    // alone.
    if (!node->Attributes().isEmpty() || node->ValueCount() != 1)
        return "malformed";
    return describe(node->GetValue(0));
}

// The container's data nodes, then its child containers, each in order; "[]" marks an array.
std::string layout(const ContainerNodePtr& c)
{
    // The mark and the bar each bring their own blank, so an array without data nodes reads "[]  |
    // 0 1" with two blanks, and a plain container without content reads " |". The expected strings
    // in the tests depend on this spacing.
    std::string s = isArray(c->GetAttribute("Type")) ? "[] " : "";
    for (const DataNodePtr& d : c->Data())
        s += d->Name().toStdString() + ",";
    s += " |";
    for (const ContainerNodePtr& child : c->Children())
        s += " " + child->Name().toStdString();
    return s;
}

// An empty path means the root itself, which lets tables address keys of the root and of nested
// containers in the same way.
ContainerNodePtr at(const ContainerNodePtr& root, const QByteArray& path)
{
    return path.isEmpty() ? root : root->GetContainerByPath(path);
}

// Looks a key up and describes it; a key that is not there comes out as "missing", which the
// tables also use to require that a key is absent.
std::string value(const ContainerNodePtr& root, const QByteArray& path, const QByteArray& key)
{
    return describe(at(root, path)->GetData(key));
}

// One line of an expectation table: the container's path below the root, the key in it, and the
// value in the form describe gives, type word included.
struct Expected {
    QByteArray path;
    QByteArray key;
    std::string value;
};

// Checks the listed keys and nothing else: a surplus key or a wrong order passes here. Tests that
// care about those compare layout with keysOf as well. The context names the case in a failure,
// since many cases share one table line.
void expectValues(const ContainerNodePtr& root, const std::vector<Expected>& table,
                  const std::string& context = {})
{
    for (const Expected& e : table)
        EXPECT_EQ(value(root, e.path, e.key), e.value)
            << context << " " << e.path.constData() << "/" << e.key.constData();
}

// The whole engine data text as the descriptor writer puts it into the file.
QByteArray engineText(const ContainerNodePtr& engineDict, const ContainerNodePtr& resourceDict)
{
    // The wrapper node exists for the writer, which takes one container; its two children become
    // the two top-level dictionaries, EngineDict first.
    auto engineData = std::make_shared<ContainerNode>("EngineData");
    engineData->AddContainer(engineDict);
    engineData->AddContainer(resourceDict);
    QByteArray bytes("\n\n");
    QBuffer buffer(&bytes);
    // Append places the write position behind the two line feeds already in the array. Without it
    // writing would begin at position 0, over them.
    buffer.open(QIODevice::WriteOnly | QIODevice::Append);
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    EngineDataWriter writer{stream};
    WriteEngineDataDictionary(writer, engineData);
    return bytes;
}

// Reads written text back with the project's own parser. The text is copied because QBuffer needs
// an array it may modify, and the parser hangs its result under a parent by the name it is given,
// from where it is fetched again.
ContainerNodePtr parsed(const QByteArray& text)
{
    QByteArray bytes = text;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    EngineDataReader reader{stream, uint32_t(bytes.size())};
    auto parent = std::make_shared<ContainerNode>();
    ParseEngineData(reader, "EngineData", parent);
    return parent->GetContainer("EngineData");
}

QString utf16(std::u16string_view units)
{
    return QString::fromUtf16(units.data(), int(units.size()));
}

// In synthetic, 1 stands for an italic and 2 for a bold made by the program in place of a real
// face, so 3 is both. The index is the one style runs refer to.
TypeToolFont font(uint32_t index, const char* name, uint32_t synthetic)
{
    return TypeToolFont{index, QString::fromLatin1(name), synthetic};
}

// Holds the two inputs of the builder: the layer's data in holder and the analysis of its text.
// Most tests fill the analysis by hand, which checks the builder apart from the analyser. The
// trees are built anew by each call of engine() or resources(), so a test changes an input and
// simply calls again.
class EngineDataBuilder : public ::testing::Test {
protected:
    // Fonts and text documents need a QGuiApplication, and the offscreen one does without a
    // display. It has to exist before the first fixture object, because that already holds a text
    // document.
    static void SetUpTestSuite() { vftest::offscreenApplication<QGuiApplication>(); }

    void SetUp() override
    {
        // At 72 dpi the factor from points to pixels is 72 / 72 = 1, so sizes appear in the tree
        // as they were set. Tests of the scaling change DpiY afterwards.
        holder->DpiX = 72.0;
        holder->DpiY = 72.0;
        // The default font feeds the normal style sheet, so it is fixed here and does not depend
        // on the machine's settings.
        holder->TextDocument->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 12));
    }

    ContainerNodePtr engine() const { return MakeEngineDict(analysis, *holder); }
    ContainerNodePtr resources() const { return MakeResourceDict(analysis, *holder); }

    // One paragraph of the text, in one style run of the first font.
    void oneRun(const QString& text, const QTextCharFormat& format = {})
    {
        analysis.PlainText = text;
        // A run's length counts the paragraph end too, even after the last paragraph: "abc" gives
        // 4 and an empty text gives 1. Paragraph and style lengths must add up to the same total.
        analysis.ParagraphLengths = {int32_t(text.size() + 1)};
        analysis.ParagraphFormats = {QTextBlockFormat()};
        analysis.StyleLengths = {int32_t(text.size() + 1)};
        analysis.StyleFormats = {format};
        analysis.StyleFontIndices = {0};
        analysis.Fonts = {font(0, "DejaVuSans", 0)};
    }

    TextLayer::DataHandle holder{new TextLayer::sDataHolder};
    TypeToolAnalysis analysis;
};

// The paragraph properties of a run; the sheet's differ only in the types of the indents and in
// the justification.
const std::vector<Expected> RunProperties = {
    {"", "Justification", "int 0"},
    {"", "FirstLineIndent", "double 0"},
    {"", "StartIndent", "double 0"},
    {"", "EndIndent", "double 0"},
    {"", "SpaceBefore", "float 0"},
    {"", "SpaceAfter", "float 0"},
    {"", "AutoHyphenate", "bool true"},
    {"", "HyphenatedWordSize", "int 6"},
    {"", "PreHyphen", "int 2"},
    {"", "PostHyphen", "int 2"},
    {"", "ConsecutiveHyphens", "int 8"},
    {"", "Zone", "float 36"},
    {"", "WordSpacing", "[float 0.8, float 1, float 1.33]"},
    {"", "LetterSpacing", "[float 0, float 0, float 0]"},
    {"", "GlyphSpacing", "[float 1, float 1, float 1]"},
    {"", "AutoLeading", "float 1.2"},
    {"", "LeadingType", "int 0"},
    {"", "Hanging", "bool false"},
    {"", "Burasagari", "bool false"},
    {"", "KinsokuOrder", "int 0"},
    {"", "EveryLineComposer", "bool false"},
};

// The layout of a container holding the table's keys of its own, then the child containers.
std::string keysOf(const std::vector<Expected>& table, const std::string& children = "")
{
    // Entries with a path belong to child containers and are left out. The keys follow the table's
    // order, so the order of lines in RunProperties and RunStyle is itself part of what is
    // checked. The children argument begins with a blank, as layout prints them.
    std::string s;
    for (const Expected& e : table)
        if (e.path.isEmpty())
            s += e.key.toStdString() + ",";
    return s + " |" + children;
}

TEST_F(EngineDataBuilder, HeadAndParagraphRunsInTheirOrder)
{
    analysis.PlainText = QStringLiteral("ab\rcd");
    // "ab" with its paragraph end makes 3, and "cd" with the end that closes the text makes 3
    // again.
    analysis.ParagraphLengths = {3, 3};
    analysis.ParagraphFormats = {QTextBlockFormat(), QTextBlockFormat()};
    const ContainerNodePtr e = engine();
    ASSERT_TRUE(e);
    EXPECT_EQ(e->Name(), "EngineDict");
    // The order of names matters, not just their presence: the engine data is written in the order
    // the nodes stand in, data nodes first and then child containers.
    EXPECT_EQ(layout(e),
              "AntiAlias,UseFractionalGlyphWidths, | Editor ParagraphRun StyleRun GridInfo Rendered");
    EXPECT_EQ(layout(at(e, "Editor")), "Text, |");
    EXPECT_EQ(layout(at(e, "ParagraphRun")), "RunLengthArray,IsJoinable, | DefaultRunData RunArray");
    EXPECT_EQ(layout(at(e, "ParagraphRun/DefaultRunData")), " | ParagraphSheet Adjustments");
    EXPECT_EQ(layout(at(e, "ParagraphRun/RunArray")), "[]  | 0 1");
    // The default run has the same frame as the real runs, so all three are checked together. They
    // differ in the properties, which are looked at separately below.
    for (const QByteArray run :
         {"ParagraphRun/DefaultRunData", "ParagraphRun/RunArray/0", "ParagraphRun/RunArray/1"}) {
        EXPECT_EQ(layout(at(e, run)), " | ParagraphSheet Adjustments") << run.constData();
        EXPECT_EQ(layout(at(e, run + "/ParagraphSheet")), "DefaultStyleSheet, | Properties");
        EXPECT_EQ(layout(at(e, run + "/Adjustments")), "Axis,XY, |");
        expectValues(e, {{run + "/ParagraphSheet", "DefaultStyleSheet", "int 0"},
                         {run + "/Adjustments", "Axis", "[float 1, float 0, float 1]"},
                         {run + "/Adjustments", "XY", "[float 0, float 0]"}});
    }
    EXPECT_EQ(layout(at(e, "ParagraphRun/DefaultRunData/ParagraphSheet/Properties")), " |");
    EXPECT_EQ(layout(at(e, "ParagraphRun/RunArray/1/ParagraphSheet/Properties")), keysOf(RunProperties));
    expectValues(at(e, "ParagraphRun/RunArray/1/ParagraphSheet/Properties"), RunProperties);
    expectValues(e, {{"", "AntiAlias", "int 3"},
                     {"", "UseFractionalGlyphWidths", "bool true"},
                     {"Editor", "Text", "string ab\rcd"},
                     {"ParagraphRun", "RunLengthArray", "[int 3, int 3]"},
                     {"ParagraphRun", "IsJoinable", "int 1"}});

    // The 3 found above belongs to a layer whose antialiasing the test left alone. Switched off,
    // the value has to be 0 and still an integer.
    holder->Antialiasing = 0;
    EXPECT_EQ(value(engine(), "", "AntiAlias"), "int 0");
}

TEST_F(EngineDataBuilder, JustificationAndIndentsOfEachBlock)
{
    struct Case {
        int alignment;
        int justification;
    };
    // The alignment is matched as a whole and not bit by bit. A single horizontal flag has its own
    // number, while a flag joined with AlignAbsolute, a vertical flag or a second horizontal one
    // falls back to 0: AlignRight gives 1, but AlignRight with AlignAbsolute gives 0.
    const Case cases[] = {{0, 0},
                          {Qt::AlignLeft, 0},
                          {Qt::AlignRight, 1},
                          {Qt::AlignHCenter, 2},
                          {Qt::AlignJustify, 6},
                          {Qt::AlignRight | Qt::AlignAbsolute, 0},
                          {Qt::AlignHCenter | Qt::AlignTop, 0},
                          {Qt::AlignLeft | Qt::AlignRight, 0},
                          {Qt::AlignRight | Qt::AlignHCenter, 0}};
    for (const Case& c : cases) {
        QTextBlockFormat format;
        // For 0 no alignment is set at all, so the first case covers a block format without the
        // property and not one that holds a zero.
        if (c.alignment)
            format.setAlignment(Qt::Alignment(c.alignment));
        analysis.ParagraphFormats.append(format);
        analysis.ParagraphLengths.append(1);
    }
    // Indents pass as doubles without conversion; the top and bottom margins are not read.
    QTextBlockFormat indented;
    indented.setLeftMargin(12.5);
    indented.setRightMargin(3.25);
    // A negative indent, a first line that starts left of the others, has to pass with its sign.
    indented.setTextIndent(-7.0);
    indented.setTopMargin(9.0);
    indented.setBottomMargin(4.0);
    analysis.ParagraphFormats.append(indented);
    analysis.ParagraphLengths.append(1);
    const ContainerNodePtr runs = at(engine(), "ParagraphRun/RunArray");
    // The nine cases take the runs 0 to 8, which puts the indented block at index 9. The paths
    // below spell that index out, so a further case in the list would move it.
    ASSERT_EQ(runs->Children().size(), std::size(cases) + 1);
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(
            value(runs, QByteArray::number(qulonglong(i)) + "/ParagraphSheet/Properties", "Justification"),
            "int " + std::to_string(cases[i].justification))
            << "alignment " << cases[i].alignment;
    expectValues(runs, {{"9/ParagraphSheet/Properties", "StartIndent", "double 12.5"},
                        {"9/ParagraphSheet/Properties", "EndIndent", "double 3.25"},
                        {"9/ParagraphSheet/Properties", "FirstLineIndent", "double -7"},
                        {"9/ParagraphSheet/Properties", "SpaceBefore", "float 0"},
                        {"9/ParagraphSheet/Properties", "SpaceAfter", "float 0"},
                        {"0/ParagraphSheet/Properties", "StartIndent", "double 0"}});
    // The default run's properties stay empty whatever the blocks hold.
    EXPECT_EQ(layout(at(engine(), "ParagraphRun/DefaultRunData/ParagraphSheet/Properties")), " |");
}

TEST_F(EngineDataBuilder, ElementsAreNamedByTheirDecimalIndex)
{
    // Twelve elements take the names past one digit. They have to stay in numeric order; sorted as
    // text, "10" and "11" would come before "2", and lengths and runs would no longer match by
    // position.
    for (int i = 0; i < 12; ++i) {
        analysis.ParagraphLengths.append(i + 1);
        analysis.ParagraphFormats.append(QTextBlockFormat());
        analysis.StyleLengths.append(i + 1);
        analysis.StyleFormats.append(QTextCharFormat());
        analysis.StyleFontIndices.append(0);
    }
    analysis.Fonts = {font(0, "DejaVuSans", 0)};
    const ContainerNodePtr e = engine();
    const std::string names = "[]  | 0 1 2 3 4 5 6 7 8 9 10 11";
    EXPECT_EQ(layout(at(e, "ParagraphRun/RunArray")), names);
    EXPECT_EQ(layout(at(e, "StyleRun/RunArray")), names);
    EXPECT_EQ(value(e, "ParagraphRun", "RunLengthArray"),
              "[int 1, int 2, int 3, int 4, int 5, int 6, int 7, int 8, int 9, int 10, int 11, int 12]");
    EXPECT_EQ(value(e, "StyleRun/RunArray/11/StyleSheet/StyleSheetData", "Font"), "int 0");
}

// The character properties of a style run of a 12-point regular font at 72 dpi, in their order.
const std::vector<Expected> RunStyle = {
    {"", "Font", "int 0"},
    {"", "FontSize", "double 12"},
    {"", "FauxBold", "bool false"},
    {"", "FauxItalic", "bool false"},
    {"", "AutoLeading", "bool true"},
    {"", "Leading", "double 0.01"},
    {"", "HorizontalScale", "double 1"},
    {"", "VerticalScale", "double 1"},
    {"", "Tracking", "int 0"},
    {"", "AutoKerning", "bool true"},
    {"", "Kerning", "int 0"},
    {"", "BaselineShift", "double 0"},
    {"", "FontCaps", "int 0"},
    {"", "FontBaseline", "int 0"},
    {"", "Underline", "bool false"},
    {"", "Strikethrough", "bool false"},
    {"", "Ligatures", "bool true"},
    {"", "DLigatures", "bool false"},
    {"", "BaselineDirection", "int 1"},
    {"", "Tsume", "double 0"},
    {"", "StyleRunAlignment", "int 2"},
    {"", "Language", "int 0"},
    {"", "NoBreak", "bool false"},
    {"", "FillFlag", "bool true"},
    {"", "StrokeFlag", "bool false"},
    {"", "FillFirst", "bool false"},
    {"", "YUnderline", "int 1"},
    {"", "OutlineWidth", "double 1"},
    {"FillColor", "Type", "int 1"},
    {"FillColor", "Values", "[double 1, double 0, double 0, double 0]"},
    {"StrokeColor", "Type", "int 1"},
    {"StrokeColor", "Values", "[double 1, double 0, double 0, double 0]"},
};

TEST_F(EngineDataBuilder, StyleRunOfOneRunInItsOrder)
{
    QTextCharFormat format;
    format.setFontPointSize(12);
    oneRun(QStringLiteral("abc"), format);
    const ContainerNodePtr e = engine();
    EXPECT_EQ(layout(at(e, "StyleRun")), "RunLengthArray,IsJoinable, | DefaultRunData RunArray");
    EXPECT_EQ(layout(at(e, "StyleRun/RunArray")), "[]  | 0");
    EXPECT_EQ(layout(at(e, "StyleRun/RunArray/0")), " | StyleSheet");
    EXPECT_EQ(layout(at(e, "StyleRun/RunArray/0/StyleSheet")), " | StyleSheetData");
    // The length is 4 for three characters and the closing paragraph end. Style runs carry
    // IsJoinable 2, where paragraph runs carry 1.
    expectValues(e, {{"StyleRun", "RunLengthArray", "[int 4]"}, {"StyleRun", "IsJoinable", "int 2"}});
    const ContainerNodePtr data = at(e, "StyleRun/RunArray/0/StyleSheet/StyleSheetData");
    // The table yields the keys of the container itself, and the two colour containers are added
    // by hand because the entries with a path are skipped. This is the check that notices a
    // surplus or misplaced key, which the value table below would let pass.
    EXPECT_EQ(layout(data), keysOf(RunStyle, " FillColor StrokeColor"));
    EXPECT_EQ(layout(at(data, "FillColor")), "Type,Values, |");
    expectValues(data, RunStyle);
    // The default run's sheet data stay empty.
    EXPECT_EQ(layout(at(e, "StyleRun/DefaultRunData")), " | StyleSheet");
    EXPECT_EQ(layout(at(e, "StyleRun/DefaultRunData/StyleSheet")), " | StyleSheetData");
    EXPECT_EQ(layout(at(e, "StyleRun/DefaultRunData/StyleSheet/StyleSheetData")), " |");
}

TEST_F(EngineDataBuilder, NoStyleRunsGiveEmptyArrays)
{
    // Nothing is filled in, so the analysis has no paragraphs and no runs. The arrays still have
    // to be there, empty and marked as arrays, and the default runs and fixed values are written
    // as usual.
    const ContainerNodePtr e = engine();
    EXPECT_EQ(value(e, "StyleRun", "RunLengthArray"), "[]");
    EXPECT_EQ(value(e, "StyleRun", "IsJoinable"), "int 2");
    EXPECT_EQ(layout(at(e, "StyleRun/RunArray")), "[]  |");
    EXPECT_EQ(layout(at(e, "StyleRun/DefaultRunData/StyleSheet/StyleSheetData")), " |");
    EXPECT_EQ(value(e, "ParagraphRun", "RunLengthArray"), "[]");
    EXPECT_EQ(layout(at(e, "ParagraphRun/RunArray")), "[]  |");
}

TEST_F(EngineDataBuilder, StyleValuesFromEachRun)
{
    // Each case starts from a 12-point format, lets set change it, and lists just the values it is
    // about. The resolution and the synthetic bits are part of the case because they act together
    // with the format.
    struct Case {
        const char* name;
        double dpi;
        uint32_t synthetic;
        std::function<void(QTextCharFormat&)> set;
        std::vector<Expected> expected;
    };
    const auto weight = [](int w) { return [w](QTextCharFormat& f) { f.setFontWeight(w); }; };
    const auto style = [](QFont::Style s) {
        return [s](QTextCharFormat& f) {
            // setFontItalic takes just a bool, so oblique has to come in through a QFont. With
            // FontPropertiesSpecifiedOnly, the properties that were set explicitly are taken over,
            // and the rest of the format is left as it is.
            QFont font = f.font();
            font.setStyle(s);
            f.setFont(font, QTextCharFormat::FontPropertiesSpecifiedOnly);
        };
    };
    const auto caps = [](QFont::Capitalization c) {
        return [c](QTextCharFormat& f) { f.setFontCapitalization(c); };
    };
    const auto align = [](QTextCharFormat::VerticalAlignment a) {
        return [a](QTextCharFormat& f) { f.setVerticalAlignment(a); };
    };
    const auto fill = [](QColor c) { return [c](QTextCharFormat& f) { f.setForeground(c); }; };
    // Sizes are points times DpiY / 72, so 12 * 300 / 72 = 50. A faux style needs both the format
    // and the font's bit: weight 58 or more with bit 2, italic or oblique with bit 1. Bits alone
    // or a bold weight alone give false. Colours are listed alpha first and as RGB, so QColor(0,
    // 0, 255, 51) gives 51 / 255 = 0.2, 0, 0, 1.
    const Case cases[] = {
        {"12 pt at 300 dpi", 300, 0, [](QTextCharFormat&) {}, {{"", "FontSize", "double 50"}}},
        {"12 pt at 72 dpi", 72, 0, [](QTextCharFormat&) {}, {{"", "FontSize", "double 12"}}},
        {"weight 57, bold synthesised", 72, 2, weight(57), {{"", "FauxBold", "bool false"}}},
        {"weight 58, bold synthesised", 72, 2, weight(58), {{"", "FauxBold", "bool true"}}},
        {"weight 75, bold synthesised", 72, 3, weight(75), {{"", "FauxBold", "bool true"}}},
        {"weight 75, a bold face", 72, 1, weight(75), {{"", "FauxBold", "bool false"}}},
        {"normal, bits set",
         72,
         3,
         [](QTextCharFormat&) {},
         {{"", "FauxBold", "bool false"}, {"", "FauxItalic", "bool false"}}},
        {"italic, italic synthesised", 72, 1, style(QFont::StyleItalic), {{"", "FauxItalic", "bool true"}}},
        {"oblique, italic synthesised", 72, 1, style(QFont::StyleOblique), {{"", "FauxItalic", "bool true"}}},
        {"italic, an italic face", 72, 2, style(QFont::StyleItalic), {{"", "FauxItalic", "bool false"}}},
        {"small capitals", 72, 0, caps(QFont::SmallCaps), {{"", "FontCaps", "int 1"}}},
        {"all capitals", 72, 0, caps(QFont::AllUppercase), {{"", "FontCaps", "int 2"}}},
        {"all lower case", 72, 0, caps(QFont::AllLowercase), {{"", "FontCaps", "int 0"}}},
        {"capital initials", 72, 0, caps(QFont::Capitalize), {{"", "FontCaps", "int 0"}}},
        {"superscript", 72, 0, align(QTextCharFormat::AlignSuperScript), {{"", "FontBaseline", "int 1"}}},
        {"subscript", 72, 0, align(QTextCharFormat::AlignSubScript), {{"", "FontBaseline", "int 2"}}},
        {"middle", 72, 0, align(QTextCharFormat::AlignMiddle), {{"", "FontBaseline", "int 0"}}},
        {"top", 72, 0, align(QTextCharFormat::AlignTop), {{"", "FontBaseline", "int 0"}}},
        {"bottom", 72, 0, align(QTextCharFormat::AlignBottom), {{"", "FontBaseline", "int 0"}}},
        {"baseline", 72, 0, align(QTextCharFormat::AlignBaseline), {{"", "FontBaseline", "int 0"}}},
        {"underline",
         72,
         0,
         [](QTextCharFormat& f) { f.setFontUnderline(true); },
         {{"", "Underline", "bool true"}, {"", "Strikethrough", "bool false"}}},
        {"strike-out",
         72,
         0,
         [](QTextCharFormat& f) { f.setFontStrikeOut(true); },
         {{"", "Underline", "bool false"}, {"", "Strikethrough", "bool true"}}},
        {"pure red",
         72,
         0,
         fill(QColor(255, 0, 0)),
         {{"FillColor", "Values", "[double 1, double 1, double 0, double 0]"}}},
        {"half transparent blue",
         72,
         0,
         fill(QColor(0, 0, 255, 51)),
         {{"FillColor", "Values", "[double 0.2, double 0, double 0, double 1]"}}},
        {"green held as HSV",
         72,
         0,
         fill(QColor::fromHsvF(1.0 / 3.0, 1.0, 1.0)),
         {{"FillColor", "Values", "[double 1, double 0, double 1, double 0]"}}},
        {"no colour",
         72,
         0,
         [](QTextCharFormat&) {},
         {{"FillColor", "Values", "[double 1, double 0, double 0, double 0]"},
          {"StrokeColor", "Values", "[double 1, double 0, double 0, double 0]"}}},
    };
    for (const Case& c : cases) {
        QTextCharFormat format;
        format.setFontPointSize(12);
        c.set(format);
        oneRun(QStringLiteral("x"), format);
        // This has to come after oneRun, which replaces the font list with one font without
        // synthetic bits.
        analysis.Fonts[0].SyntheticStyle = c.synthetic;
        // Only the vertical resolution changes; DpiX stays at 72, so the size of 50 in the first
        // case shows that font sizes follow DpiY.
        holder->DpiY = c.dpi;
        expectValues(at(engine(), "StyleRun/RunArray/0/StyleSheet/StyleSheetData"), c.expected, c.name);
    }
}

TEST_F(EngineDataBuilder, StyleRunsTakeTheirFontsAndLengths)
{
    // Three runs over two paragraphs; the last run takes the second font.
    analysis.PlainText = QStringLiteral("ab\rcd");
    analysis.ParagraphLengths = {3, 3};
    analysis.ParagraphFormats = {QTextBlockFormat(), QTextBlockFormat()};
    // The runs are "a", "b" with the paragraph end and "c", and "d" with the final end: 1 + 3 + 2
    // = 6, the same as 3 + 3. A style run may cross a paragraph end, and the builder must not
    // split it there.
    analysis.StyleLengths = {1, 3, 2};
    QTextCharFormat bold;
    bold.setFontWeight(75);
    analysis.StyleFormats = {QTextCharFormat(), bold, QTextCharFormat()};
    // Run 1, the bold one in the middle, refers to font 1. Both fonts share a name and differ in
    // their bits, so the bold is synthesised through the index and not through the name.
    analysis.StyleFontIndices = {0, 1, 0};
    analysis.Fonts = {font(0, "A", 0), font(1, "A", 2)};
    const ContainerNodePtr runs = at(engine(), "StyleRun/RunArray");
    EXPECT_EQ(value(at(engine(), "StyleRun"), "", "RunLengthArray"), "[int 1, int 3, int 2]");
    expectValues(runs, {{"0/StyleSheet/StyleSheetData", "Font", "int 0"},
                        {"1/StyleSheet/StyleSheetData", "Font", "int 1"},
                        {"1/StyleSheet/StyleSheetData", "FauxBold", "bool true"},
                        {"2/StyleSheet/StyleSheetData", "Font", "int 0"},
                        {"2/StyleSheet/StyleSheetData", "FauxBold", "bool false"}});
}

// Lists shorter than the runs they describe, or a font index past the font list, read as empty
// formats and no synthesised style instead of reading past their ends.
TEST_F(EngineDataBuilder, ShortListsReadAsDefaults)
{
    analysis.PlainText = QStringLiteral("ab");
    // Two lengths without any paragraph format: the number of runs follows the lengths, and the
    // missing formats read as default ones.
    analysis.ParagraphLengths = {1, 2};
    analysis.StyleLengths = {1, 2};
    QTextCharFormat bold;
    bold.setFontWeight(75);
    analysis.StyleFormats = {bold, bold};
    // One index for two runs, and it lies past the single font. Run 0 keeps the 5 in the tree but
    // finds no synthetic bits, so it is not faux bold in spite of its weight. Run 1 has no index
    // and takes 0, whose font has the bits 3, so it is.
    analysis.StyleFontIndices = {5};
    analysis.Fonts = {font(0, "A", 3)};
    const ContainerNodePtr e = engine();
    EXPECT_EQ(layout(at(e, "ParagraphRun/RunArray")), "[]  | 0 1");
    expectValues(e, {{"ParagraphRun/RunArray/1/ParagraphSheet/Properties", "Justification", "int 0"},
                     {"ParagraphRun/RunArray/1/ParagraphSheet/Properties", "StartIndent", "double 0"},
                     {"StyleRun/RunArray/0/StyleSheet/StyleSheetData", "Font", "int 5"},
                     {"StyleRun/RunArray/0/StyleSheet/StyleSheetData", "FauxBold", "bool false"},
                     {"StyleRun/RunArray/1/StyleSheet/StyleSheetData", "Font", "int 0"},
                     {"StyleRun/RunArray/1/StyleSheet/StyleSheetData", "FauxBold", "bool true"}});
}

TEST_F(EngineDataBuilder, GridSettingsAreFixed)
{
    oneRun(QStringLiteral("x"));
    // A turned layer must not change the grid: the values below are constants and do not depend on
    // the text or its placement.
    holder->Angle = 30.0f;
    const ContainerNodePtr grid = at(engine(), "GridInfo");
    EXPECT_EQ(layout(grid), "GridIsOn,ShowGrid,GridSize,GridLeading,AlignLineHeightToGridFlags, | GridColor "
                            "GridLeadingFillColor");
    EXPECT_EQ(layout(at(grid, "GridColor")), "Type,Values, |");
    EXPECT_EQ(layout(at(grid, "GridLeadingFillColor")), "Type,Values, |");
    expectValues(grid, {{"", "GridIsOn", "bool false"},
                        {"", "ShowGrid", "bool false"},
                        {"", "GridSize", "double 18"},
                        {"", "GridLeading", "double 22"},
                        {"", "AlignLineHeightToGridFlags", "bool false"},
                        {"GridColor", "Type", "int 1"},
                        {"GridColor", "Values", "[double 0, double 0, double 0, double 1]"},
                        {"GridLeadingFillColor", "Type", "int 1"},
                        {"GridLeadingFillColor", "Values", "[double 0, double 0, double 0, double 1]"}});
}

TEST_F(EngineDataBuilder, RenderedFrameOfBoxAndPointText)
{
    // The box stands here twice: boxWidth and boxHeight go to the layer, w and h to the analysis.
    // The two differ in the cases without a box, which shows that the layer's numbers decide
    // between box and point text.
    struct Case {
        const char* name;
        int32_t boxWidth, boxHeight;
        double w, h;
        std::string shapeType;
        std::string bounds;
    };
    // Box text needs a width and a height above 0; one of them at 0 or below gives point text. A
    // width of 20000 is written as it is. An empty bounds string marks the cases of point text for
    // the checks below.
    const Case cases[] = {
        {"box 300 x 120", 300, 120, 300, 120, "int 1", "[double 0, double 0, double 300, double 120]"},
        {"a box over 16000 kept", 20000, 50, 20000, 50, "int 1",
         "[double 0, double 0, double 20000, double 50]"},
        {"no box", 0, 0, 180, 30, "int 0", ""},
        {"250 x 0", 250, 0, 180, 30, "int 0", ""},
        {"a negative width", -5, 100, 180, 30, "int 0", ""},
        {"a negative height", 100, -1, 180, 30, "int 0", ""},
    };
    oneRun(QStringLiteral("x"));
    // Any transform: the base points stay the identity.
    holder->Angle = 90.0f;
    // Scale, shear and angle are set to values that would show in the matrix, while the base
    // points are expected as (1, 0), (0, 1) and (0, 0).
    holder->Scale = {2.0, 3.0};
    holder->Shear = {0.5, -0.25};
    for (const Case& c : cases) {
        holder->BoxWidth = c.boxWidth;
        holder->BoxHeight = c.boxHeight;
        analysis.BoxWidth = c.w;
        analysis.BoxHeight = c.h;
        const ContainerNodePtr r = at(engine(), "Rendered");
        const bool box = !c.bounds.empty();
        EXPECT_EQ(layout(r), "Version, | Shapes") << c.name;
        EXPECT_EQ(layout(at(r, "Shapes")), "WritingDirection, | Children") << c.name;
        EXPECT_EQ(layout(at(r, "Shapes/Children")), "[]  | 0") << c.name;
        EXPECT_EQ(layout(at(r, "Shapes/Children/0")), "ShapeType,Procession, | Lines Cookie") << c.name;
        EXPECT_EQ(layout(at(r, "Shapes/Children/0/Lines")), "WritingDirection,Children, |") << c.name;
        EXPECT_EQ(layout(at(r, "Shapes/Children/0/Cookie")), " | Photoshop") << c.name;
        // Box text has BoxBounds and point text has PointBase, at the same place in the order and
        // never both.
        EXPECT_EQ(layout(at(r, "Shapes/Children/0/Cookie/Photoshop")),
                  box ? "ShapeType,BoxBounds, | Base" : "ShapeType,PointBase, | Base")
            << c.name;
        EXPECT_EQ(layout(at(r, "Shapes/Children/0/Cookie/Photoshop/Base")),
                  "ShapeType,TransformPoint0,TransformPoint1,TransformPoint2, |")
            << c.name;
        const QByteArray photoshop = "Shapes/Children/0/Cookie/Photoshop";
        // The shape type is written in three places, and they have to agree. "missing" makes the
        // table fail if the key of the other kind of text is there too.
        expectValues(r,
                     {{"", "Version", "int 1"},
                      {"Shapes", "WritingDirection", "int 0"},
                      {"Shapes/Children/0", "ShapeType", c.shapeType},
                      {"Shapes/Children/0", "Procession", "int 0"},
                      {"Shapes/Children/0/Lines", "WritingDirection", "int 0"},
                      {"Shapes/Children/0/Lines", "Children", "[]"},
                      {photoshop, "ShapeType", c.shapeType},
                      {photoshop + "/Base", "ShapeType", c.shapeType},
                      {photoshop + "/Base", "TransformPoint0", "[double 1, double 0]"},
                      {photoshop + "/Base", "TransformPoint1", "[double 0, double 1]"},
                      {photoshop + "/Base", "TransformPoint2", "[double 0, double 0]"},
                      {photoshop, "BoxBounds", box ? c.bounds : "missing"},
                      {photoshop, "PointBase", box ? "missing" : "[double 0, double 0]"}},
                     c.name);
    }
}

TEST_F(EngineDataBuilder, ResourceHeadAndFixedSets)
{
    const ContainerNodePtr r = resources();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->Name(), "ResourceDict");
    // The sets come after the plain values because child containers follow data nodes. Their order
    // among themselves is fixed as well.
    EXPECT_EQ(layout(r),
              "TheNormalStyleSheet,TheNormalParagraphSheet,SuperscriptSize,SuperscriptPosition,"
              "SubscriptSize,SubscriptPosition,SmallCapSize, | KinsokuSet MojiKumiSet ParagraphSheetSet "
              "StyleSheetSet FontSet");
    expectValues(r, {{"", "TheNormalStyleSheet", "int 0"},
                     {"", "TheNormalParagraphSheet", "int 0"},
                     {"", "SuperscriptSize", "double 0.583"},
                     {"", "SuperscriptPosition", "double 0.333"},
                     {"", "SubscriptSize", "double 0.583"},
                     {"", "SubscriptPosition", "double 0.333"},
                     {"", "SmallCapSize", "double 0.7"}});

    EXPECT_EQ(layout(at(r, "KinsokuSet")), "[]  | 0 1");
    EXPECT_EQ(layout(at(r, "KinsokuSet/0")), "Name,NoStart,NoEnd,Keep,Hanging, |");
    EXPECT_EQ(layout(at(r, "KinsokuSet/1")), "Name,NoStart,NoEnd,Keep,Hanging, |");
    // The sets as text, against the code units the builder holds them in.
    const QString hardNoStart = utf16(u"、。，．・：；？！ー―’”）〕］｝〉》」』】ヽヾゝゞ々ぁぃぅぇぉっゃゅょ"
                                      u"ゎァィゥェォッャュョヮヵヶ゛゜?!)]},.:;℃℉¢％‰");
    const QString hardNoEnd = utf16(u"‘“（〔［｛〈《「『【([{￥＄£＠§〒＃");
    const QString softNoStart = utf16(u"、。，．・：；？！’”）〕］｝〉》」』】ヽヾゝゞ々");
    const QString softNoEnd = utf16(u"‘“（〔［｛〈《「『【");
    const QString keep = utf16(u"―‥");
    const QString hanging = utf16(u"、。.,");
    // The sizes guard the literals themselves. If the compiler read this source in another
    // encoding, the count of code units would be off, and the test stops here before it blames the
    // builder.
    ASSERT_EQ(hardNoStart.size(), 65);
    ASSERT_EQ(hardNoEnd.size(), 21);
    ASSERT_EQ(softNoStart.size(), 25);
    ASSERT_EQ(softNoEnd.size(), 11);
    ASSERT_EQ(keep.size(), 2);
    ASSERT_EQ(hanging.size(), 4);
    struct Set {
        QByteArray element;
        const char* name;
        QString noStart, noEnd;
    };
    // The hard and the soft set differ in their name and in the characters that may not start or
    // end a line; Keep and Hanging are the same in both.
    for (const Set& s : {Set{"KinsokuSet/0", "PhotoshopKinsokuHard", hardNoStart, hardNoEnd},
                         Set{"KinsokuSet/1", "PhotoshopKinsokuSoft", softNoStart, softNoEnd}}) {
        const ContainerNodePtr set = at(r, s.element);
        EXPECT_EQ(value(set, "", "Name"), std::string("string ") + s.name);
        const std::pair<const char*, QString> strings[] = {
            {"NoStart", s.noStart}, {"NoEnd", s.noEnd}, {"Keep", keep}, {"Hanging", hanging}};
        for (const auto& [key, expected] : strings) {
            const QVariant v = set->GetData(key)->GetValue(0);
            // The type is asserted because toString would also convert a byte array or a number,
            // and the comparison could then pass for a value of the wrong kind.
            ASSERT_EQ(v.type(), QVariant::String) << key;
            const QString got = v.toString();
            // The loop indexes both strings by the same number, so equal sizes have to be certain
            // first. Comparing unit by unit names the position and the code of a wrong character,
            // which a printed string of such characters would hide.
            ASSERT_EQ(got.size(), expected.size()) << s.name << " " << key;
            for (int i = 0; i < got.size(); ++i)
                EXPECT_EQ(got[i].unicode(), expected[i].unicode()) << s.name << " " << key << " unit " << i;
        }
    }

    EXPECT_EQ(layout(at(r, "MojiKumiSet")), "[]  | 0 1 2 3");
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(layout(at(r, "MojiKumiSet/" + QByteArray::number(i))), "InternalName, |");
        // The names count from 1 while the elements count from 0, so element 3 is
        // Photoshop6MojiKumiSet4.
        EXPECT_EQ(value(r, "MojiKumiSet/" + QByteArray::number(i), "InternalName"),
                  "string Photoshop6MojiKumiSet" + std::to_string(i + 1));
    }

    EXPECT_EQ(layout(at(r, "ParagraphSheetSet")), "[]  | 0");
    EXPECT_EQ(layout(at(r, "ParagraphSheetSet/0")), "Name,DefaultStyleSheet, | Properties");
    expectValues(r, {{"ParagraphSheetSet/0", "Name", "string Normal RGB"},
                     {"ParagraphSheetSet/0", "DefaultStyleSheet", "int 0"}});
    // Derived from the run's table so that the two cannot drift apart. The replacement meets the
    // three indents, the entries with "double 0"; all the others, Justification among them, are
    // expected exactly as in a run.
    std::vector<Expected> sheet = RunProperties;
    for (Expected& e : sheet)
        if (e.value == "double 0")
            e.value = "float 0";
    EXPECT_EQ(layout(at(r, "ParagraphSheetSet/0/Properties")), keysOf(sheet));
    expectValues(at(r, "ParagraphSheetSet/0/Properties"), sheet);
}

// The written text of a container alone.
QByteArray textOf(const ContainerNodePtr& container)
{
    // Unlike engineText, this adds neither a wrapper nor the leading line feeds, so any subtree
    // can be written and compared alone.
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    BaseReadWrite stream(&buffer, BaseReadWrite::BigEndian);
    EngineDataWriter writer{stream};
    WriteEngineDataDictionary(writer, container);
    return bytes;
}

TEST_F(EngineDataBuilder, FixedSetsDoNotDependOnTheLayer)
{
    // Built while the analysis is still empty, so this is the tree for a layer about which nothing
    // is known. Everything after it changes text, formats, fonts, resolution and box before the
    // second tree is built.
    const ContainerNodePtr first = resources();
    QTextCharFormat format;
    format.setFontWeight(75);
    oneRun(QStringLiteral("other text"), format);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(20);
    analysis.ParagraphFormats = {centred};
    analysis.Fonts = {font(0, "DejaVuSerif-Bold", 3)};
    holder->DpiY = 300;
    holder->BoxWidth = 100;
    holder->BoxHeight = 100;
    const ContainerNodePtr second = resources();
    // Comparing the written text covers names, values and order in one step. StyleSheetSet and
    // FontSet are left out because they follow the default font and the font list.
    for (const char* set : {"KinsokuSet", "MojiKumiSet", "ParagraphSheetSet"})
        EXPECT_EQ(textOf(first->GetContainer(set)), textOf(second->GetContainer(set))) << set;
    for (const DataNodePtr& d : first->Data())
        EXPECT_EQ(describe(d), describe(second->GetData(d->Name()))) << d->Name().constData();
}

// The default sheet of a 12-point regular default font.
const std::vector<Expected> NormalStyle = [] {
    // Starts from the table of a run and changes two entries: Leading from 0.01 to 0 and
    // BaselineDirection from 1 to 2. RunStyle is defined earlier in the same source file, so it is
    // already initialised when this runs.
    std::vector<Expected> table = RunStyle;
    for (Expected& e : table) {
        if (e.key == "Leading")
            e.value = "double 0";
        if (e.key == "BaselineDirection")
            e.value = "int 2";
    }
    return table;
}();

TEST_F(EngineDataBuilder, NormalStyleSheetFromTheDefaultFont)
{
    oneRun(QStringLiteral("x"));
    // The resolution is raised to show that the sheet ignores it: a run would get 12 * 300 / 72 =
    // 50, while the sheet keeps 12.
    holder->DpiY = 300;
    const ContainerNodePtr sheets = at(resources(), "StyleSheetSet");
    EXPECT_EQ(layout(sheets), "[]  | 0");
    EXPECT_EQ(layout(at(sheets, "0")), "Name, | StyleSheetData");
    EXPECT_EQ(value(sheets, "0", "Name"), "string Normal RGB");
    const ContainerNodePtr data = at(sheets, "0/StyleSheetData");
    EXPECT_EQ(layout(data), keysOf(NormalStyle, " FillColor StrokeColor"));
    // Unscaled by the resolution, unlike a run's size.
    expectValues(data, NormalStyle);

    struct Case {
        const char* name;
        std::function<void(QFont&)> set;
        std::vector<Expected> expected;
    };
    // Here the font's own weight and style are enough for the faux flags: the listed font has no
    // synthetic bits, yet weight 58 gives true. A font sized in pixels has no point size, and Qt's
    // -1 for that is written unchanged.
    const Case cases[] = {
        {"weight 57", [](QFont& f) { f.setWeight(57); }, {{"", "FauxBold", "bool false"}}},
        {"weight 58", [](QFont& f) { f.setWeight(58); }, {{"", "FauxBold", "bool true"}}},
        {"weight 75", [](QFont& f) { f.setWeight(75); }, {{"", "FauxBold", "bool true"}}},
        {"italic", [](QFont& f) { f.setStyle(QFont::StyleItalic); }, {{"", "FauxItalic", "bool true"}}},
        {"oblique", [](QFont& f) { f.setStyle(QFont::StyleOblique); }, {{"", "FauxItalic", "bool true"}}},
        {"a size in pixels", [](QFont& f) { f.setPixelSize(20); }, {{"", "FontSize", "double -1"}}},
        {"a size of 9.5 points", [](QFont& f) { f.setPointSizeF(9.5); }, {{"", "FontSize", "double 9.5"}}},
        {"underline",
         [](QFont& f) { f.setUnderline(true); },
         {{"", "Underline", "bool true"}, {"", "Strikethrough", "bool false"}}},
        {"strike-out",
         [](QFont& f) { f.setStrikeOut(true); },
         {{"", "Underline", "bool false"}, {"", "Strikethrough", "bool true"}}},
    };
    for (const Case& c : cases) {
        // A new font for each case keeps a setting of one case from reaching the next.
        QFont f(QStringLiteral("DejaVu Sans"), 12);
        c.set(f);
        holder->TextDocument->setDefaultFont(f);
        expectValues(at(resources(), "StyleSheetSet/0/StyleSheetData"), c.expected, c.name);
    }
}

TEST_F(EngineDataBuilder, FontSetHasOneEntryPerFont)
{
    struct Case {
        const char* name;
        QList<TypeToolFont> fonts;
        std::vector<Expected> expected;
    };
    // Entries follow the list one to one. Two fonts with one name stay apart because style runs
    // refer to them by position, and merging them would shift the indices after them; an empty
    // name keeps its entry for the same reason.
    const Case cases[] = {
        {"A, B with bold synthesised",
         {font(0, "A", 0), font(1, "B", 2)},
         {{"0", "Name", "string A"},
          {"0", "Script", "int 0"},
          {"0", "FontType", "int 1"},
          {"0", "Synthetic", "int 0"},
          {"1", "Name", "string B"},
          {"1", "Synthetic", "int 2"}}},
        {"one name, two bit sets",
         {font(0, "A", 0), font(1, "A", 3)},
         {{"0", "Name", "string A"},
          {"0", "Synthetic", "int 0"},
          {"1", "Name", "string A"},
          {"1", "Synthetic", "int 3"}}},
        {"an empty name", {font(0, "", 1)}, {{"0", "Name", "string "}, {"0", "Synthetic", "int 1"}}},
        {"no fonts", {}, {}},
    };
    for (const Case& c : cases) {
        analysis.Fonts = c.fonts;
        const ContainerNodePtr r = resources();
        const ContainerNodePtr set = at(r, "FontSet");
        // Builds the layout expected for this number of fonts, "[]  | 0 1" for two and "[]  |" for
        // none. The normal style sheet refers to font 0 in every case, even when the set is empty.
        std::string names = "[]  |";
        for (int i = 0; i < c.fonts.size(); ++i) {
            names += " " + std::to_string(i);
            EXPECT_EQ(layout(at(set, QByteArray::number(i))), "Name,Script,FontType,Synthetic, |") << c.name;
        }
        EXPECT_EQ(layout(set), names) << c.name;
        expectValues(set, c.expected, c.name);
        EXPECT_EQ(value(r, "StyleSheetSet/0/StyleSheetData", "Font"), "int 0") << c.name;
    }
}

// The fixed layer of the golden: box text at 144 dpi, two paragraphs (centred with a left margin,
// then justified with a first-line indent) in three runs (regular; bold red across the paragraph
// end; italic synthesised and underlined), with a tab, parentheses, a backslash and a character
// outside the basic plane.
class GoldenLayer : public EngineDataBuilder {
protected:
    void SetUp() override
    {
        // The base has to run first, because it sets 72 dpi and the default font; the resolution
        // is then replaced. At 144 dpi the sizes double, so 12, 18 and 10.5 points are written as
        // 24, 36 and 21.
        EngineDataBuilder::SetUp();
        holder->DpiX = 144.0;
        holder->DpiY = 144.0;
        holder->BoxWidth = 300;
        holder->BoxHeight = 120;
        analysis.PlainText = QStringLiteral("Hello world\rTab\tline \\ ") + QString::fromUcs4(U"\U0001D11E") +
                             QStringLiteral(" (x)");
        // "Hello world" and its end make 12. The second paragraph has 11 units up to the last
        // blank before the clef, 2 for the clef, which is a surrogate pair, 4 for " (x)" and 1 for
        // the end: 18.
        analysis.ParagraphLengths = {12, 18};
        QTextBlockFormat centred;
        centred.setAlignment(Qt::AlignHCenter);
        centred.setLeftMargin(12.5);
        QTextBlockFormat justified;
        justified.setAlignment(Qt::AlignJustify);
        justified.setTextIndent(4.0);
        analysis.ParagraphFormats = {centred, justified};
        QTextCharFormat regular;
        regular.setFontFamily(QStringLiteral("DejaVu Sans"));
        regular.setFontPointSize(12);
        QTextCharFormat bold = regular;
        bold.setFontWeight(75);
        bold.setFontPointSize(18);
        bold.setForeground(QColor(255, 0, 0));
        QTextCharFormat italic;
        italic.setFontFamily(QStringLiteral("DejaVu Serif"));
        italic.setFontPointSize(10.5);
        italic.setFontItalic(true);
        italic.setFontUnderline(true);
        // 6 + 6 + 18 = 30 equals 12 + 18. The second run is "world" with the paragraph end, so a
        // run boundary falls exactly on the paragraph boundary.
        analysis.StyleLengths = {6, 6, 18};
        analysis.StyleFormats = {regular, bold, italic};
        analysis.StyleFontIndices = {0, 1, 2};
        // The bold run has a real bold face and no synthetic bits, so it is not faux bold. The
        // serif font has bit 1, which together with the italic format gives a faux italic.
        analysis.Fonts = {font(0, "DejaVuSans", 0), font(1, "DejaVuSans-Bold", 0), font(2, "DejaVuSerif", 1)};
        analysis.BoxWidth = 300;
        analysis.BoxHeight = 120;
    }

    QByteArray text() const { return engineText(engine(), resources()); }
};

TEST_F(GoldenLayer, WrittenTextEqualsTheGolden)
{
    const QByteArray written = text();
    const QString path =
        QString::fromStdString(vftest::sourceDir()) + "/tests/formats/psd/PsdEngineDataBuilder-layer.txt";
    QFile file(path);
    // With this variable set, the golden is replaced by the present output and the test returns
    // without comparing, so the changed file has to be looked at before it is kept.
    if (qEnvironmentVariableIsSet("VF_UPDATE_GOLDENS")) {
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(written);
        return;
    }
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const QByteArray golden = file.readAll();
    // Line by line, so that a difference shows where it is.
    const QList<QByteArray> want = golden.split('\n');
    const QList<QByteArray> got = written.split('\n');
    // The loop ends with the shorter list, and the check of the sizes after it reports lines that
    // are left over or lacking. The lines are compared in hexadecimal because strings in the text
    // can hold bytes that do not print.
    for (int i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(got[i].toHex().toStdString(), want[i].toHex().toStdString())
            << "line " << i + 1 << ": " << got[i].toStdString();
    EXPECT_EQ(got.size(), want.size());
}

// Every value of the engine data as a line: its path, its kind ("int", "num", "bool", "string"
// as UTF-16 code units in hexadecimal, "list" with its length) and its value, numbers with four
// decimals as written.
const char* const DumpScript = R"(import sys
from psd_tools.psd.engine_data import EngineData, Dict, List, Bool, Integer, Float, String


def show(path, v):
    if isinstance(v, Dict):
        for k, x in v.items():
            show(path + "/" + str(k.value), x)
    elif isinstance(v, List):
        print("%s list %d" % (path, len(v)))
        for i, x in enumerate(v):
            show("%s/%d" % (path, i), x)
    elif isinstance(v, Bool):
        print("%s bool %s" % (path, "true" if v.value else "false"))
    elif isinstance(v, Integer):
        print("%s int %d" % (path, v.value))
    elif isinstance(v, Float):
        print("%s num %.4f" % (path, v.value))
    elif isinstance(v, String):
        print("%s string %s" % (path, v.value.encode("utf-16-be").hex()))
    else:
        print("%s other %r" % (path, v))


for name in sys.argv[1:]:
    show("", EngineData.frombytes(open(name, "rb").read()))
    print("--")
)";

// Gives one value the line the script would print for it. Float and double both become "num",
// since a number read from text no longer tells which of them it was; int stays apart from them
// because the script separates the two.
void dumpValue(std::string& out, const std::string& path, const QVariant& v)
{
    char number[64];
    switch (int(v.type())) {
    case QMetaType::Bool:
        out += path + " bool " + (v.toBool() ? "true" : "false") + "\n";
        break;
    case QMetaType::Int:
        out += path + " int " + std::to_string(v.toInt()) + "\n";
        break;
    case QMetaType::Float:
    case QMetaType::Double:
        // Four decimals on both sides, so the comparison works on text and needs no tolerance.
        std::snprintf(number, sizeof number, "%.4f", v.toDouble());
        out += path + " num " + number + "\n";
        break;
    case QMetaType::QString:
        // The code units in reading order, as the big-endian dump above gives them.
        out += path + " string ";
        // Works on code units, so a character outside the basic plane gives its two surrogates,
        // eight digits, just as the script's UTF-16 encoding does.
        for (QChar c : v.toString()) {
            std::snprintf(number, sizeof number, "%04x", unsigned(c.unicode()));
            out += number;
        }
        out += "\n";
        break;
    default:
        out += path + " other\n";
    }
}

// Our tree in the dump's form, in the writer's order.
void dump(std::string& out, const std::string& path, const ContainerNodePtr& c)
{
    // The walk has to go through data nodes first and children second, as the writer does, because
    // the lines are compared by position with what the script reads from the file.
    for (const DataNodePtr& d : c->Data()) {
        const std::string p = path + "/" + d->Name().toStdString();
        if (isArray(d->GetAttribute("Type"))) {
            // A list gets a line with its length before its elements, so an empty list is seen too
            // and not just left out.
            out += p + " list " + std::to_string(d->ValueCount()) + "\n";
            for (uint32_t i = 0; i < d->ValueCount(); ++i)
                dumpValue(out, p + "/" + std::to_string(i), d->GetValue(i));
        } else {
            dumpValue(out, p, d->GetValue(0));
        }
    }
    for (const ContainerNodePtr& child : c->Children()) {
        const std::string p = path + "/" + child->Name().toStdString();
        if (isArray(child->GetAttribute("Type"))) {
            out += p + " list " + std::to_string(child->Children().size()) + "\n";
            // Elements are numbered by position and not by their node name, since the script knows
            // only the position in the list.
            for (size_t i = 0; i < child->Children().size(); ++i)
                dump(out, p + "/" + std::to_string(i), child->Children()[i]);
        } else {
            dump(out, p, child);
        }
    }
}

TEST_F(GoldenLayer, PsdToolsReadsTheSameValues)
{
    const char* python = "/usr/bin/python3";
    // A failed import skips the test, so a machine without psd-tools still passes the suite; the
    // other tests do not need it.
    if (vftest::runChild(python, {"-c", "import psd_tools"}).exitCode != 0)
        GTEST_SKIP() << "psd-tools is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile script(dir.filePath("dump.py"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write(DumpScript);
    // The script object lives on to the end of the test, so it is closed here; otherwise its text
    // could still be in the buffer when the child process opens the file.
    script.close();

    // The golden layer, then point text with one empty paragraph, then no runs at all.
    std::vector<std::pair<ContainerNodePtr, ContainerNodePtr>> layers;
    // Both trees of a layer are built before the holder and the analysis are changed for the next
    // one, so the three pairs do not influence each other.
    layers.emplace_back(engine(), resources());
    holder->BoxWidth = 0;
    holder->Antialiasing = 0;
    // An empty text still has one paragraph and one run of length 1, which holds nothing but the
    // paragraph end. The last layer goes further and has no runs at all.
    oneRun(QString());
    layers.emplace_back(engine(), resources());
    analysis = TypeToolAnalysis();
    layers.emplace_back(engine(), resources());

    std::vector<std::string> args{script.fileName().toStdString()};
    std::string expected;
    for (size_t i = 0; i < layers.size(); ++i) {
        // The file object ends with each round of the loop, which closes and flushes it, so all
        // files are complete when the script starts.
        QFile file(dir.filePath(QStringLiteral("engine%1.txt").arg(i)));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(engineText(layers[i].first, layers[i].second));
        args.push_back(file.fileName().toStdString());
        dump(expected, "/EngineDict", layers[i].first);
        dump(expected, "/ResourceDict", layers[i].second);
        // The script prints this separator after each file. It keeps the layers apart, and the
        // files are passed in the same order in which the expected text grows.
        expected += "--\n";
    }
    const vftest::ChildResult r = vftest::runChild(python, args);
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // Splits at line feeds and drops what follows the last one, so text that ends with a line feed
    // gives no empty last line.
    const auto lines = [](const std::string& s) {
        std::vector<std::string> v;
        size_t start = 0;
        for (size_t end; (end = s.find('\n', start)) != std::string::npos; start = end + 1)
            v.push_back(s.substr(start, end - start));
        return v;
    };
    const std::vector<std::string> want = lines(expected), got = lines(r.out);
    // Stops at the first difference, because one additional or lost line would make all the lines
    // after it differ as well.
    for (size_t i = 0; i < std::min(want.size(), got.size()); ++i)
        ASSERT_EQ(got[i], want[i]) << "line " << i + 1;
    EXPECT_EQ(got.size(), want.size());
    // The text and the run lengths are among the lines compared; make sure they were read.
    EXPECT_NE(r.out.find("/EngineDict/StyleRun/RunLengthArray list 3"), std::string::npos);
    // 0048 and 0065 are the code units of "He", the start of "Hello world" in the golden layer,
    // which is the first file read.
    EXPECT_NE(r.out.find("/EngineDict/Editor/Text string 00480065"), std::string::npos);
}

// Random rich text: fragments of random formats and lengths (line separators, characters outside
// the basic plane, tabs and parentheses among them), random block formats, empty paragraphs and
// empty texts.
void randomDocument(QTextDocument& document, std::mt19937& random)
{
    // Gives a number from 0 to n - 1, so pick(3) == 0 holds about once in three. The generator
    // gives the same sequence everywhere, but the distribution is up to the standard library, so a
    // round may look different with another one.
    const auto pick = [&](int n) { return int(std::uniform_int_distribution<int>(0, n - 1)(random)); };
    // The document is used again in each round; without this the texts would pile up.
    document.clear();
    QTextCursor cursor(&document);
    const int blocks = pick(5);
    const QString pieces[] = {QStringLiteral("ab"),     QStringLiteral("x y"),
                              QString(QChar(0x2028)),   QString::fromUcs4(U"\U0001F600"),
                              QStringLiteral("\t(\\)"), QString::fromUtf16(u"\u3001\u00e9")};
    // Runs blocks + 1 times, giving 1 to 5 paragraphs. The first is the one a cleared document
    // already has, so no block is inserted and no format is set for it.
    for (int b = 0; b <= blocks; ++b) {
        if (b > 0) {
            QTextBlockFormat format;
            const int alignments[] = {0, Qt::AlignLeft, Qt::AlignRight, Qt::AlignHCenter, Qt::AlignJustify};
            if (const int a = alignments[pick(5)])
                format.setAlignment(Qt::Alignment(a));
            if (pick(2))
                format.setLeftMargin(pick(40) / 4.0);
            // Gives -5 to 4.75 in steps of a quarter, so hanging first lines occur too. The
            // margins run from 0 to 9.75 in the same steps, which binary numbers hold exactly.
            if (pick(2))
                format.setTextIndent(pick(40) / 4.0 - 5.0);
            cursor.insertBlock(format);
        }
        // Zero fragments leave an empty paragraph, and when this happens in a document of one
        // paragraph, the whole text is empty.
        const int fragments = pick(4);
        for (int f = 0; f < fragments; ++f) {
            QTextCharFormat format;
            format.setFontFamily(pick(2) ? QStringLiteral("DejaVu Sans") : QStringLiteral("DejaVu Serif"));
            format.setFontPointSize(6 + pick(3) * 6);
            if (pick(3) == 0)
                format.setFontWeight(75);
            if (pick(3) == 0)
                format.setFontItalic(true);
            if (pick(4) == 0)
                format.setFontUnderline(true);
            if (pick(4) == 0)
                format.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
            if (pick(4) == 0)
                format.setForeground(QColor(pick(256), pick(256), pick(256)));
            cursor.insertText(pieces[pick(int(std::size(pieces)))], format);
        }
    }
}

TEST_F(EngineDataBuilder, RandomRichTextAlwaysReadsBack)
{
    // The seed is fixed so that a failing round can be run again; its number is in the failure
    // message.
    std::mt19937 random(20261229);
    for (int round = 0; round < 200; ++round) {
        randomDocument(*holder->TextDocument, random);
        // Even rounds give point text and odd rounds a box of 200 by 100. The height is set in
        // both, so the width alone decides.
        holder->BoxWidth = round % 2 ? 200 : 0;
        holder->BoxHeight = 100;
        // Here the analysis comes from the real analyser and not from the test, so the two have to
        // agree on lengths, formats and font indices.
        analysis = AnalyseTypeToolText(*holder);
        const std::string context = "round " + std::to_string(round);
        const ContainerNodePtr e = engine();
        const ContainerNodePtr r = resources();
        // Both sums must equal the text with one unit more for the closing paragraph end; an empty
        // text gives 1. If they differed, the later runs would apply to the wrong characters.
        const int64_t total = analysis.PlainText.size() + 1;
        const auto sum = [](const DataNodePtr& lengths) {
            int64_t s = 0;
            for (const QVariant& v : lengths->Values())
                s += v.toInt();
            return s;
        };
        EXPECT_EQ(sum(at(e, "StyleRun")->GetData("RunLengthArray")), total) << context;
        EXPECT_EQ(sum(at(e, "ParagraphRun")->GetData("RunLengthArray")), total) << context;

        // Our reader of the written text gets the same text, runs and sets back; its elements are
        // named "[0]", "[1]", ...
        const ContainerNodePtr back = parsed(engineText(e, r));
        ASSERT_TRUE(back) << context;
        const ContainerNodePtr be = back->GetContainer("EngineDict");
        EXPECT_EQ(be->GetContainer("Editor")->GetData("Text")->GetString(0), analysis.PlainText) << context;
        for (const char* runs : {"ParagraphRun", "StyleRun"}) {
            const DataNodePtr lengths = be->GetContainer(runs)->GetData("RunLengthArray");
            EXPECT_EQ(sum(lengths), total) << context << " " << runs;
            const ContainerNodePtr elements = be->GetContainer(runs)->GetContainer("RunArray");
            // Stops the test if the number of elements and the number of lengths differ, because
            // the reader pairs them by position.
            ASSERT_EQ(elements->Children().size(), size_t(lengths->ValueCount())) << context << " " << runs;
            const DataNodePtr built = at(e, runs)->GetData("RunLengthArray");
            ASSERT_EQ(lengths->ValueCount(), built->ValueCount()) << context << " " << runs;
            for (uint32_t i = 0; i < built->ValueCount(); ++i)
                EXPECT_EQ(lengths->GetInt(i), built->GetInt(i)) << context << " " << runs << " " << i;
        }
        for (int i = 0; i < analysis.StyleFormats.size(); ++i) {
            const QByteArray data =
                "StyleRun/RunArray/[" + QByteArray::number(i) + "]/StyleSheet/StyleSheetData";
            EXPECT_EQ(at(be, data)->GetData("Font")->GetInt(0), int(analysis.StyleFontIndices[i])) << context;
            // The written size is in pixels, points times DpiY / 72. The fixture's 72 dpi makes
            // the factor 1, so the 6, 12 and 18 points of the random formats are expected back
            // unchanged.
            EXPECT_DOUBLE_EQ(at(be, data)->GetData("FontSize")->GetDouble(0),
                             analysis.StyleFormats[i].font().pointSizeF() * holder->DpiY / 72.0)
                << context;
        }
        for (int i = 0; i < analysis.ParagraphFormats.size(); ++i) {
            const QByteArray p =
                "ParagraphRun/RunArray/[" + QByteArray::number(i) + "]/ParagraphSheet/Properties";
            // The indent goes through decimal text on its way, so it is compared with a tolerance
            // and not exactly.
            EXPECT_NEAR(at(be, p)->GetData("StartIndent")->GetDouble(0),
                        analysis.ParagraphFormats[i].leftMargin(), 1e-4)
                << context;
        }
        const ContainerNodePtr fonts = back->GetContainerByPath("ResourceDict/FontSet");
        ASSERT_EQ(fonts->Children().size(), size_t(analysis.Fonts.size())) << context;
        for (int i = 0; i < analysis.Fonts.size(); ++i)
            EXPECT_EQ(fonts->Children()[size_t(i)]->GetData("Name")->GetString(0),
                      analysis.Fonts[i].PostScriptName);
        // BoxBounds holds four numbers and PointBase two. Asking for the key that belongs to this
        // round checks both the choice and the size of the array.
        const bool box = holder->BoxWidth > 0;
        EXPECT_EQ(at(be, "Rendered/Shapes/Children/[0]/Cookie/Photoshop")
                      ->GetData(box ? "BoxBounds" : "PointBase")
                      ->ValueCount(),
                  box ? 4u : 2u)
            << context;
    }
}

// Random rich text through the whole block and back to a text layer: the same text, but for
// line separators turned paragraph ends and a final paragraph end dropped, and the same formats
// at every character; an empty text gives no text layer.
TEST_F(EngineDataBuilder, RandomRichTextComesBackAsTheSameText)
{
    std::mt19937 random(1229);
    // Counts the rounds with and without a text layer, so that the end of the test can require
    // both; a generator that stopped giving empty texts would otherwise go unnoticed.
    int texts = 0, empty = 0;
    for (int round = 0; round < 60; ++round) {
        randomDocument(*holder->TextDocument, random);
        holder->BoxWidth = round % 2 ? 200 : 0;
        holder->BoxHeight = 100;
        const std::string context = "round " + std::to_string(round);
        ImageInfoRecord built;
        built.Position = {10, 20};
        MakeTypeToolInfo(built, &holder);
        QByteArray bytes;
        {
            // The scope closes the writing side before a second buffer opens the same bytes for
            // reading.
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            PsdFileStruct out(&buffer, 1);
            WriteTypeToolBlock(out, built);
        }
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::ReadOnly);
        PsdFileStruct in(&buffer, 1);
        // The reader needs the document's resolution to turn pixel sizes into points again. It has
        // to equal the 72 dpi of the layer, or all the sizes would come back scaled.
        in.m_resolutionX = in.m_resolutionY = 72.0;
        ImageInfoRecord record;
        record.Flags = 1;
        ReadTypeToolBlock(in, record, uint32_t(bytes.size()));
        Zenfa::Document::DocumentData::ptr_t target(new Zenfa::Document::DocumentData());
        target->SetSize(Zenfa::ISize(300, 200));
        target->SetChannelSet(0x201C);
        target->SetDataType(-1);
        std::vector<uint32_t> selection;
        const bool made = ReadTextLayer(in, *target, record, selection, 0);

        const QTextDocument& original = *holder->TextDocument;
        // toPlainText gives a line feed for paragraph ends and line separators alike, so the
        // expected text already treats the two as the same thing.
        QString text = original.toPlainText();
        if (text.endsWith(QChar(10)))
            text.chop(1);
        // A layer is made exactly when something is left after the chop. Two empty paragraphs give
        // one line feed, which is chopped to nothing, so no layer is expected; three leave one
        // line feed and do give a layer.
        ASSERT_EQ(made, !text.isEmpty()) << context;
        ++(made ? texts : empty);
        if (!made)
            continue;
        const auto* layer = dynamic_cast<const TextLayer*>(target->Root()->Children().at(0).get());
        ASSERT_TRUE(layer) << context;
        const QTextDocument& back = *layer->Data()->TextDocument;
        ASSERT_EQ(back.toPlainText().toStdU16String(), text.toStdU16String()) << context;
        for (int i = 0; i < text.size(); ++i) {
            // The format at a line end is not compared, since a line separator in the original is
            // a paragraph end in the text read back.
            if (text[i] == QChar(10))
                continue;
            QTextCursor a(const_cast<QTextDocument*>(&original));
            // A cursor's charFormat is that of the character before it, so position i + 1 gives
            // the format of character i. The const_cast is needed because a cursor takes a
            // document it could edit; these two only read.
            a.setPosition(i + 1);
            QTextCursor b(const_cast<QTextDocument*>(&back));
            b.setPosition(i + 1);
            const QTextCharFormat want = a.charFormat(), got = b.charFormat();
            const std::string at = context + ", character " + std::to_string(i);
            vftest::expectSameCharacterFormat(got, want, at);
        }
    }
    // The rounds reach both kinds.
    EXPECT_GT(texts, 30);
    EXPECT_GT(empty, 0);
}

// A layer's text read back by our loader from the written engine data: text, paragraph alignment
// and indents, and each run's face, size, weight, italic, decoration, capitals, vertical alignment
// and colour, the box and the antialiasing. (The placement is the descriptor's, not the engine
// data's.)
TEST_F(EngineDataBuilder, TextReadBackByOurLoader)
{
    // 144 dpi here and in the reader's resolution below cancel out: 12 points are written as 24
    // and come back as 12. If only one of the two were changed, each size would be off by that
    // factor.
    holder->DpiX = holder->DpiY = 144.0;
    QTextDocument& document = *holder->TextDocument;
    QTextCursor cursor(&document);
    QTextBlockFormat centred;
    centred.setAlignment(Qt::AlignHCenter);
    centred.setLeftMargin(10.0);
    // Formats the paragraph the document already has; insertBlock would leave an empty one in
    // front of it.
    cursor.setBlockFormat(centred);
    QTextCharFormat sans;
    sans.setFontFamily(QStringLiteral("DejaVu Sans"));
    sans.setFontPointSize(12);
    cursor.insertText(QStringLiteral("Plain "), sans);
    QTextCharFormat bold = sans;
    bold.setFontWeight(QFont::Bold);
    bold.setFontPointSize(18);
    bold.setForeground(QColor(200, 30, 40));
    bold.setFontCapitalization(QFont::AllUppercase);
    cursor.insertText(QStringLiteral("bold"), bold);
    QTextBlockFormat justified;
    justified.setAlignment(Qt::AlignJustify);
    justified.setTextIndent(6.0);
    justified.setRightMargin(4.0);
    cursor.insertBlock(justified);
    QTextCharFormat serif;
    serif.setFontFamily(QStringLiteral("DejaVu Serif"));
    serif.setFontPointSize(9);
    serif.setFontItalic(true);
    serif.setFontUnderline(true);
    cursor.insertText(QStringLiteral("Serif italic "), serif);
    // Starts from an empty format and not from the serif one, so italic and underline end where
    // this run begins, and the reader has to drop them too.
    QTextCharFormat mono;
    mono.setFontFamily(QStringLiteral("DejaVu Sans Mono"));
    mono.setFontPointSize(9);
    mono.setFontStrikeOut(true);
    mono.setVerticalAlignment(QTextCharFormat::AlignSuperScript);
    cursor.insertText(QStringLiteral("x2"), mono);
    holder->BoxWidth = 300;
    holder->BoxHeight = 120;
    holder->Antialiasing = 0;
    // Has to follow the last change to the text and the box, because the trees below are built
    // from this analysis and do not look at the document's text again on their own.
    analysis = AnalyseTypeToolText(*holder);

    // The descriptor's part of the tree, as the reader needs it, around the engine data read back.
    auto tree = std::make_shared<ContainerNode>();
    auto transform = std::make_shared<DataNode>("Transform");
    // The first four numbers are an identity matrix and the last two a shift by 40 and 30, so the
    // transform adds no scaling that could change the font sizes.
    for (double v : {1.0, 0.0, 0.0, 1.0, 40.0, 30.0})
        transform->AddValue(v);
    tree->AddData(transform);
    auto descriptor = std::make_shared<ContainerNode>("TxLr");
    descriptor->AddContainer(parsed(engineText(engine(), resources())));
    tree->AddContainer(descriptor);

    QByteArray bytes;
    // The buffer stays empty. The tree is handed over in the record, already parsed, and the file
    // object is there to carry the resolution.
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    PsdFileStruct psd(&buffer, 1);
    psd.m_resolutionX = psd.m_resolutionY = 144.0;
    Zenfa::Document::DocumentData::ptr_t target(new Zenfa::Document::DocumentData());
    target->SetSize(Zenfa::ISize(300, 200));
    target->SetChannelSet(0x201C);
    target->SetDataType(-1);
    ImageInfoRecord record;
    record.Name = QStringLiteral("Type");
    record.Flags = 1;
    record.TypeToolTree = tree;
    std::vector<uint32_t> selection;
    ASSERT_TRUE(ReadTextLayer(psd, *target, record, selection, 0));
    ASSERT_EQ(target->Root()->Children().size(), 1u);
    const auto* layer = dynamic_cast<const TextLayer*>(target->Root()->Children()[0].get());
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->Data()->BoxWidth, 300);
    EXPECT_EQ(layer->Data()->BoxHeight, 120);
    EXPECT_EQ(layer->Data()->Antialiasing, 0);
    const QTextDocument& back = *layer->Data()->TextDocument;
    ASSERT_EQ(back.toPlainText(), document.toPlainText());
    // The loop below tests only the original's block for its end, so equal counts are what keeps
    // the second iterator valid.
    ASSERT_EQ(back.blockCount(), document.blockCount());
    for (QTextBlock a = document.begin(), b = back.begin(); a.isValid(); a = a.next(), b = b.next()) {
        const std::string block = "block " + std::to_string(a.blockNumber());
        // The mask leaves the horizontal part, so a vertical flag that one side carries and the
        // other does not makes no difference.
        EXPECT_EQ(int(b.blockFormat().alignment() & Qt::AlignHorizontal_Mask),
                  int(a.blockFormat().alignment() & Qt::AlignHorizontal_Mask))
            << block;
        EXPECT_DOUBLE_EQ(b.blockFormat().leftMargin(), a.blockFormat().leftMargin()) << block;
        EXPECT_DOUBLE_EQ(b.blockFormat().rightMargin(), a.blockFormat().rightMargin()) << block;
        EXPECT_DOUBLE_EQ(b.blockFormat().textIndent(), a.blockFormat().textIndent()) << block;
        // Goes through the fragments of the original and checks each at its first character, which
        // is enough to find a run's format but not a change in the middle of one.
        for (auto it = a.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            const QTextCharFormat want = fragment.charFormat();
            QTextCursor at(const_cast<QTextDocument*>(&back));
            at.setPosition(fragment.position() + 1);
            const QTextCharFormat got = at.charFormat();
            const std::string run = block + " '" + fragment.text().toStdString() + "'";
            vftest::expectSameCharacterFormat(got, want, run);
        }
    }
}

} // namespace
