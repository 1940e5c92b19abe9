/*
 * Puts small rich-text documents through the analysis, tree building and writing of a PSD type
 * tool block, and checks each stage on its own. holderOf and alignedHolder make the input, built
 * runs MakeTypeToolInfo and gives the tree, and descriptorBytes or writtenBy turn trees into
 * bytes, which are compared with ones assembled from u32 and key. The transform tests take anchor,
 * baseline offset and box height from the analysis, so they check the matrix and not those three
 * numbers. The last test reads a written block back and compares it with the tree it came from.
 */
#include "formats/psd/PsdTypeToolBuilder.h"

#include "document/TextLayer.h"
#include "formats/psd/PsdDescriptor.h"
#include "formats/psd/PsdEngineDataBuilder.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdTypeTool.h"

#include "tests/support/TextFonts.h"

#include <QBuffer>
#include <QFontMetricsF>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <numeric>
#include <utility>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::Document::TextLayer;
using Holder = TextLayer::sDataHolder;

namespace {

QTextCharFormat face(int weight = QFont::Normal, bool italic = false,
                     const QString& family = QStringLiteral("DejaVu Sans"), double points = 24.0)
{
    QTextCharFormat f;
    f.setFontFamily(family);
    f.setFontPointSize(points);
    f.setFontWeight(weight);
    f.setFontItalic(italic);
    return f;
}

// Text inserted in its format; an empty text sets the block's character format instead.
struct Piece {
    QString text;
    QTextCharFormat format;
};

Holder::ptr_t holderOf(const std::vector<Piece>& pieces, double dpi = 72.0)
{
    // Fonts need a running application, so it is started before the document gets its default
    // font.
    vftest::textApplication();
    Holder::ptr_t h(new Holder);
    h->SetDPI(dpi, dpi);
    h->TextDocument->setDefaultFont(QFont(QStringLiteral("DejaVu Sans"), 24));
    QTextCursor cursor(h->TextDocument);
    for (const Piece& p : pieces) {
        // Inserting an empty string would leave no trace of its format; the block's character
        // format is where an empty paragraph keeps it.
        if (p.text.isEmpty())
            cursor.setBlockCharFormat(p.format);
        else
            cursor.insertText(p.text, p.format);
    }
    return h;
}

// One left-aligned paragraph laid out the given width wide, in the given alignment.
Holder::ptr_t alignedHolder(Qt::Alignment alignment, double width = 200.0)
{
    Holder::ptr_t h = holderOf({{QStringLiteral("Hello"), face()}});
    // The width gives the alignment room to act: the anchors expected later are 200 for right and
    // half of it for centred.
    h->TextDocument->setTextWidth(width);
    QTextCursor cursor(h->TextDocument);
    QTextBlockFormat block;
    if (alignment)
        block.setAlignment(alignment);
    cursor.setBlockFormat(block);
    return h;
}

// The default position 30,40 reappears as the constants in the translations the transform tests
// expect.
ContainerNodePtr built(const Holder::ptr_t& h, int x = 30, int y = 40)
{
    ImageInfoRecord record;
    record.Position = {x, y};
    MakeTypeToolInfo(record, &h);
    return record.TypeToolTree;
}

// Gives the six values in stored order: xx, xy, yx, yy and the translation in x and y. The tree
// must hold a Transform entry.
std::vector<double> transformOf(const ContainerNodePtr& root)
{
    std::vector<double> out;
    for (const QVariant& v : root->GetData("Transform")->Values())
        out.push_back(v.toDouble());
    return out;
}

template <class Nodes> std::vector<QByteArray> namesOf(const Nodes& nodes)
{
    std::vector<QByteArray> out;
    for (const auto& n : nodes)
        out.push_back(n->Name());
    return out;
}

// What write puts into a stream, which hands its bytes to the device when it goes; write's count
// must match them.
template <class Write> QByteArray writtenBy(Write write)
{
    QByteArray bytes;
    uint64_t written = 0;
    {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        PsdFileStruct psd(&buffer, 1);
        written = write(psd);
    }
    EXPECT_EQ(written, uint64_t(bytes.size()));
    return bytes;
}

QByteArray descriptorBytes(const ContainerNodePtr& node)
{
    return writtenBy([&](PsdFileStruct& psd) { return WriteDescriptor(psd, node); });
}

QByteArray u32(uint32_t v)
{
    QByteArray out(4, '\0');
    // Most significant byte first, as PSD stores numbers: 0x104 becomes 00 00 01 04.
    for (int i = 0; i < 4; ++i)
        out[i] = char(v >> (24 - 8 * i));
    return out;
}

// A descriptor key: four characters as 0 and the bytes, a longer one with its length.
QByteArray key(const QByteArray& name)
{
    // key("TxLr") is four zero bytes and the code, 8 bytes; key("TextIndex") is 00 00 00 09 and
    // the name, 13 bytes.
    return (name.size() == 4 ? u32(0) : u32(uint32_t(name.size()))) + name;
}

// The five fixed items that follow "Txt ".
const QByteArray FixedTextItems = key("TextIndex") + "long" + u32(0) + key("textGridding") + "enum" +
                                  key("textGridding") + key("None") + key("Ornt") + "enum" + key("Ornt") +
                                  key("Hrzn") + key("AntA") + "enum" + key("Annt") + key("antiAliasSharp");

} // namespace

// Input pieces and the analysis they should give. Lengths count UTF-16 units plus the terminators,
// fontIndices has one entry per style run and points into fonts, and a font's number adds 1 for
// italic and 2 for bold.
struct RunCase {
    const char* name;
    std::vector<Piece> pieces;
    QString plain;
    std::vector<int32_t> paragraphs;
    std::vector<int32_t> styles;
    std::vector<uint32_t> fontIndices;
    std::vector<std::pair<QString, uint32_t>> fonts;
};

TEST(PsdTypeToolBuilder, AnalysisSplitsTheTextIntoParagraphAndStyleRuns)
{
    vftest::textApplication();
    QTextCharFormat red = face();
    red.setForeground(QColor(200, 0, 0));
    const QString sans = QStringLiteral("DejaVuSans");
    // A surrogate pair is two units, so this text counts 4 and, with the final terminator, 5.
    const QString astral = QStringLiteral("a") + QChar(0xD83D) + QChar(0xDE00) + QStringLiteral("b");
    // The soft break turns into a carriage return in the plain text but starts no new paragraph:
    // one run of 6.
    const QString softBreak = QStringLiteral("ab") + QChar(QChar::LineSeparator) + QStringLiteral("cd");
    // In the third case the text is abc, a break and d: paragraphs of 4 and 2, and style runs of 2
    // for the bold ab and 4 for c, the break, d and the final terminator. Runs of equal font share
    // one entry, so a change of colour or size adds a style run but no font, and returning to a
    // font reuses its index. Leading empty paragraphs join the first real run, which then counts 5
    // and is bold.
    const std::vector<RunCase> cases = {
        {"one paragraph", {{"abc", face()}}, "abc", {4}, {4}, {0}, {{sans, 0}}},
        {"two paragraphs", {{"ab\ncd", face()}}, "ab\rcd", {3, 3}, {6}, {0}, {{sans, 0}}},
        {"terminator joins the run current at its end",
         {{"ab", face(QFont::Bold)}, {"c\nd", face()}},
         "abc\rd",
         {4, 2},
         {2, 4},
         {0, 1},
         {{sans, 2}, {sans, 0}}},
        {"colour and size share a font",
         {{"ab", face()}, {"cd", red}, {"ef", face(QFont::Normal, false, QStringLiteral("DejaVu Sans"), 30)}},
         "abcdef",
         {7},
         {2, 2, 3},
         {0, 0, 0},
         {{sans, 0}}},
        {"fonts by name and synthetic bits",
         {{"a", face()},
          {"b", face(QFont::Bold)},
          {"c", face(QFont::Normal, true)},
          {"d", face()},
          {"e", face(QFont::Normal, false, QStringLiteral("DejaVu Serif"))},
          {"f", face(QFont::Bold, true)},
          {"g", face(QFont::Bold, false, QStringLiteral("Zz Missing"))}},
         "abcdefg",
         {8},
         {1, 1, 1, 1, 1, 1, 2},
         {0, 1, 2, 0, 3, 4, 5},
         {{sans, 0}, {sans, 2}, {sans, 1}, {"DejaVuSerif", 0}, {sans, 3}, {"ZzMissing-Bold", 2}}},
        {"outside the basic plane", {{astral, face()}}, astral, {5}, {5}, {0}, {{sans, 0}}},
        {"line separator", {{softBreak, face()}}, "ab\rcd", {6}, {6}, {0}, {{sans, 0}}},
        {"empty text", {{"", face(QFont::Bold)}}, "", {1}, {1}, {0}, {{sans, 2}}},
        {"empty paragraphs before the first character",
         {{"\n\n", face()}, {"ab", face(QFont::Bold)}},
         "\r\rab",
         {1, 1, 3},
         {5},
         {0},
         {{sans, 2}}},
    };
    for (const RunCase& c : cases) {
        SCOPED_TRACE(c.name);
        const Holder::ptr_t h = holderOf(c.pieces);
        const TypeToolAnalysis a = AnalyseTypeToolText(*h);
        EXPECT_EQ(a.PlainText, c.plain);
        EXPECT_EQ(std::vector<int32_t>(a.ParagraphLengths.begin(), a.ParagraphLengths.end()), c.paragraphs);
        EXPECT_EQ(a.ParagraphFormats.size(), a.ParagraphLengths.size());
        EXPECT_EQ(std::vector<int32_t>(a.StyleLengths.begin(), a.StyleLengths.end()), c.styles);
        EXPECT_EQ(a.StyleFormats.size(), a.StyleLengths.size());
        EXPECT_EQ(std::vector<uint32_t>(a.StyleFontIndices.begin(), a.StyleFontIndices.end()), c.fontIndices);
        std::vector<std::pair<QString, uint32_t>> fonts;
        for (int i = 0; i < a.Fonts.size(); ++i) {
            // Style runs refer to fonts by index, so an entry's Index has to equal its place in
            // the list.
            EXPECT_EQ(a.Fonts[i].Index, uint32_t(i));
            fonts.emplace_back(a.Fonts[i].PostScriptName, a.Fonts[i].SyntheticStyle);
        }
        EXPECT_EQ(fonts, c.fonts);
        const int32_t paragraphSum = std::accumulate(a.ParagraphLengths.begin(), a.ParagraphLengths.end(), 0);
        // The plain text leaves out the final terminator, while both run lists count it and must
        // cover the same length: abc gives 3 + 1.
        EXPECT_EQ(paragraphSum, a.PlainText.size() + 1);
        EXPECT_EQ(std::accumulate(a.StyleLengths.begin(), a.StyleLengths.end(), 0), paragraphSum);
    }
}

TEST(PsdTypeToolBuilder, StyleRunsKeepTheFormatOfTheirFirstFragment)
{
    // The second run covers two fragments, c and d, on either side of a paragraph break.
    const Holder::ptr_t h = holderOf({{"ab", face(QFont::Bold)}, {"c\nd", face()}});
    const TypeToolAnalysis a = AnalyseTypeToolText(*h);
    ASSERT_EQ(a.StyleFormats.size(), 2);
    EXPECT_EQ(a.StyleFormats[0].fontWeight(), int(QFont::Bold));
    EXPECT_EQ(a.StyleFormats[1].fontWeight(), int(QFont::Normal));
    EXPECT_EQ(a.StyleFormats[1].fontPointSize(), 24.0);
}

TEST(PsdTypeToolBuilder, AnchorFollowsTheFirstParagraphOfPointText)
{
    struct Case {
        const char* name;
        Qt::Alignment alignment;
        bool box;
        double anchor;
    };
    // A right anchor is the full width of 200 and a centred one half of it; the rest stay at the
    // left edge. The alignment has to match as a whole value, so a further flag next to right
    // gives 0, and so does box text aligned right.
    const std::vector<Case> cases = {
        {"right", Qt::AlignRight, false, 200.0},
        {"centred", Qt::AlignHCenter, false, 100.0},
        {"justified", Qt::AlignJustify, false, 0.0},
        {"left", Qt::AlignLeft, false, 0.0},
        {"none set", Qt::Alignment(), false, 0.0},
        {"right with a further flag", Qt::AlignRight | Qt::AlignAbsolute, false, 0.0},
        {"box text, right", Qt::AlignRight, true, 0.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Holder::ptr_t h = alignedHolder(c.alignment);
        // Filling in the box size is what turns the same document into box text.
        if (c.box) {
            h->BoxWidth = 300;
            h->BoxHeight = 80;
        }
        const TypeToolAnalysis a = AnalyseTypeToolText(*h);
        EXPECT_EQ(a.BoxWidth, c.box ? 300.0 : 200.0);
        EXPECT_EQ(a.AnchorX, c.anchor);
    }
}

TEST(PsdTypeToolBuilder, BaselineOffsetIsInPixelsAtTheHolderResolution)
{
    const Holder::ptr_t at72 = holderOf({{"Hello", face()}}, 72.0);
    const Holder::ptr_t at144 = holderOf({{"Hello", face()}}, 144.0);
    const TypeToolAnalysis a72 = AnalyseTypeToolText(*at72);
    const TypeToolAnalysis a144 = AnalyseTypeToolText(*at144);
    // 24 points at 72 dots per inch are 24 pixels: the first line's ascent and leading.
    const QFontMetricsF metrics(face().font(), &at72->PaintDevice);
    EXPECT_NEAR(a72.BaselineOffset, metrics.ascent() + metrics.leading(), 0.5);
    // Twice the resolution makes the same 24 points 48 pixels, so the offset doubles within
    // rounding.
    EXPECT_NEAR(a144.BaselineOffset, 2.0 * a72.BaselineOffset, 1.0);

    // Box text measures the first run's font without the height of a caret.
    at72->BoxWidth = 300;
    at72->BoxHeight = 80;
    const TypeToolAnalysis box = AnalyseTypeToolText(*at72);
    EXPECT_EQ(box.BoxHeight, 80.0);
    EXPECT_GT(box.BaselineOffset, 0.0);
    EXPECT_LT(box.BaselineOffset, a72.BaselineOffset - 3.0);
}

TEST(PsdTypeToolBuilder, PointTextWiderThanTheLimitHasTheLimitAsItsBox)
{
    const Holder::ptr_t h = alignedHolder(Qt::AlignLeft, 20000.0);
    EXPECT_EQ(AnalyseTypeToolText(*h).BoxWidth, 16000.0);
}

TEST(PsdTypeToolBuilder, TransformPlacesTheBoxCornerOnThePosition)
{
    // The expected values are functions because ascent and height depend on the font; lambdas
    // without captures convert to the plain function pointer.
    struct Case {
        const char* name;
        float angle;
        double sx, sy, hx, hy;
        // xx, xy, yx, yy and the translation, from anchor a, baseline offset b and height h.
        std::vector<double> (*expected)(double a, double b, double h);
    };
    // The translation is the position plus the matrix applied to the point (anchor, baseline).
    // With scales 2 and 3, anchor 200 and baseline b it is 30 + 400 and 40 + 3b.
    const std::vector<Case> cases = {
        {"identity", 0.0f, 1.0, 1.0, 0.0, 0.0,
         [](double a, double b, double) { return std::vector<double>{1, 0, 0, 1, 30 + a, 40 + b}; }},
        {"scales 2 and 3", 0.0f, 2.0, 3.0, 0.0, 0.0,
         [](double a, double b, double) { return std::vector<double>{2, 0, 0, 3, 30 + 2 * a, 40 + 3 * b}; }},
        {"angle 90", 90.0f, 1.0, 1.0, 0.0, 0.0,
         [](double a, double b, double h) {
             const double c = std::cos(90.0 * 0.017453292519943295);
             // A quarter turn takes (a, b) to (-b, a) and the box to x from -h to 0. Adding h
             // brings its left edge back onto the position, hence 30 + h - b.
             return std::vector<double>{c, 1, -1, c, 30 + h - b + c * a, 40 + a + c * b};
         }},
        // Shear before scale: the other order would give yx = 1 and xy = 0.75.
        {"shear then scale", 0.0f, 2.0, 3.0, 0.5, 0.25,
         [](double a, double b, double) {
             // x becomes 2x + 0.5 * 3y and y becomes 3y + 0.25 * 2x, which gives the 1.5 and the
             // 0.5. All terms are positive, so the box corner stays the leftmost and topmost point
             // and needs no further shift.
             return std::vector<double>{2, 0.5, 1.5, 3, 30 + 2 * a + 1.5 * b, 40 + 0.5 * a + 3 * b};
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Holder::ptr_t h = alignedHolder(Qt::AlignRight);
        h->Angle = c.angle;
        h->Scale = {c.sx, c.sy};
        h->Shear = {c.hx, c.hy};
        const TypeToolAnalysis a = AnalyseTypeToolText(*h);
        // A zero anchor or baseline would hide a missing term in the translation, so such input
        // stops the test.
        ASSERT_EQ(a.AnchorX, 200.0);
        ASSERT_GT(a.BaselineOffset, 0.0);
        ASSERT_GT(a.BoxHeight, a.BaselineOffset);
        const std::vector<double> want = c.expected(a.AnchorX, a.BaselineOffset, a.BoxHeight);
        const std::vector<double> got = transformOf(built(h));
        ASSERT_EQ(got.size(), 6u);
        for (size_t i = 0; i < 6; ++i)
            EXPECT_NEAR(got[i], want[i], 1e-9) << "value " << i;
    }
}

TEST(PsdTypeToolBuilder, AtNinetyDegreesTheDiagonalIsTheCosineInDoubles)
{
    const Holder::ptr_t h = alignedHolder(Qt::AlignLeft);
    h->Angle = 90.0f;
    const std::vector<double> t = transformOf(built(h));
    ASSERT_EQ(t.size(), 6u);
    // The cosine of 90 degrees is 6.1e-17 in doubles, not 0, and must not be rounded away. In
    // single precision it would be about -4.4e-8, which tells the two apart.
    EXPECT_DOUBLE_EQ(t[0], 6.123233995736766e-17);
    EXPECT_DOUBLE_EQ(t[3], 6.123233995736766e-17);
    EXPECT_EQ(t[1], 1.0);
    EXPECT_EQ(t[2], -1.0);
}

TEST(PsdTypeToolBuilder, TreeHoldsItsEntriesInWritingOrder)
{
    const Holder::ptr_t h = holderOf({{"Hi", face()}});
    // The tree names antiAliasSharp even with the holder's antialiasing at 0.
    h->Antialiasing = 0;
    const ContainerNodePtr root = built(h);
    // Data and children are separate lists, each in writing order; the byte tests show the data
    // items of a descriptor coming before its children.
    EXPECT_EQ(namesOf(root->Data()), (std::vector<QByteArray>{"Transform", "Rectangle"}));
    EXPECT_EQ(namesOf(root->Children()), (std::vector<QByteArray>{"TxLr", "warp"}));
    EXPECT_TRUE(root->Attributes().isEmpty());
    EXPECT_TRUE(root->Name().isEmpty());

    const DataNodePtr rectangle = root->GetData("Rectangle");
    ASSERT_EQ(rectangle->ValueCount(), 4u);
    for (const QVariant& v : rectangle->Values()) {
        // An int 0 would pass the value check as well, so the type is checked by itself.
        EXPECT_EQ(v.userType(), int(QMetaType::Double));
        EXPECT_EQ(v.toDouble(), 0.0);
    }
    for (const QVariant& v : root->GetData("Transform")->Values())
        EXPECT_EQ(v.userType(), int(QMetaType::Double));

    const ContainerNodePtr text = root->GetContainer("TxLr");
    EXPECT_EQ(namesOf(text->Data()), (std::vector<QByteArray>{"Txt ", "TextIndex"}));
    EXPECT_EQ(namesOf(text->Children()),
              (std::vector<QByteArray>{"textGridding", "Ornt", "AntA", "EngineData"}));
    EXPECT_EQ(text->GetData("Txt ")->GetValue(0).userType(), int(QMetaType::QString));
    EXPECT_EQ(text->GetData("TextIndex")->GetValue(0).userType(), int(QMetaType::Int));
    const DataNodePtr sharp = text->GetContainer("AntA")->GetData("Annt");
    EXPECT_EQ(sharp->GetValue(0).userType(), int(QMetaType::QByteArray));
    EXPECT_EQ(sharp->GetValue(0).toByteArray(), QByteArray("antiAliasSharp"));
    // Every item's type is an int, the four characters of its code.
    for (const DataNodePtr& item : text->Data())
        EXPECT_EQ(item->GetAttribute("Type").userType(), int(QMetaType::Int)) << item->Name().constData();
    for (const ContainerNodePtr& item : text->Children())
        EXPECT_EQ(item->GetAttribute("Type").userType(), int(QMetaType::Int)) << item->Name().constData();

    // The engine data hold what their stages give, in stage order.
    const ContainerNodePtr engine = text->GetContainer("EngineData");
    EXPECT_EQ(engine->GetAttribute("Type").toInt(), int(DescriptorType("tdta")));
    const TypeToolAnalysis a = AnalyseTypeToolText(*h);
    std::vector<QByteArray> stages;
    // A stage may give a null node, which has no place in the tree, so the expected list skips it.
    for (const ContainerNodePtr& stage : {MakeEngineDict(a, *h), MakeResourceDict(a, *h)})
        if (stage)
            stages.push_back(stage->Name());
    EXPECT_EQ(namesOf(engine->Children()), stages);
    EXPECT_TRUE(engine->Data().empty());

    const ContainerNodePtr warp = root->GetContainer("warp");
    EXPECT_EQ(namesOf(warp->Data()),
              (std::vector<QByteArray>{"warpValue", "warpPerspective", "warpPerspectiveOther"}));
    EXPECT_EQ(namesOf(warp->Children()), (std::vector<QByteArray>{"warpStyle", "warpRotate"}));
}

TEST(PsdTypeToolBuilder, WithoutContentTheTreeStaysEmpty)
{
    ImageInfoRecord record;
    // There are two ways to have no content, a null pointer and a pointer to a null holder. Both
    // leave the tree empty, and an empty tree writes 0 bytes.
    MakeTypeToolInfo(record, nullptr);
    Holder::ptr_t none;
    MakeTypeToolInfo(record, &none);
    EXPECT_TRUE(record.TypeToolTree->IsEmpty());
    EXPECT_TRUE(writtenBy([&](PsdFileStruct& psd) { return WriteTypeToolBlock(psd, record); }).isEmpty());
}

TEST(PsdTypeToolBuilder, TextDescriptorIsWrittenWithItsSixItems)
{
    const QByteArray bytes = descriptorBytes(built(holderOf({{"Hi", face()}}))->GetContainer("TxLr"));
    // An empty Unicode name is a count of 1 and its final zero; then come the class key and the
    // item count: 6 + 8 + 4 = 18 bytes.
    const QByteArray head = u32(1) + QByteArray(2, '\0') + key("TxLr") + u32(6);
    const QByteArray items = key("Txt ") + "TEXT" + u32(3) + QByteArray::fromHex("004800690000") +
                             FixedTextItems + key("EngineData") + "tdta";
    ASSERT_GE(bytes.size(), head.size() + items.size() + 4);
    EXPECT_EQ(bytes.left(head.size()).toHex(), head.toHex());
    EXPECT_EQ(bytes.mid(head.size(), items.size()).toHex(), items.toHex());
    // The engine data text runs to the end, its length first.
    QByteArray rest = bytes.mid(head.size() + items.size());
    QBuffer in(&rest);
    in.open(QIODevice::ReadOnly);
    PsdFileStruct psd(&in, 1);
    EXPECT_EQ(int64_t(psd.ReadUInt32()), int64_t(rest.size()) - 4);
    EXPECT_TRUE(rest.mid(4).startsWith("\n\n<<\n"));
}

TEST(PsdTypeToolBuilder, TextItemCountsItsUnitsWithTheFinalZero)
{
    // Empty text still writes one unit, the zero. A paragraph break goes out as the single unit
    // 000d, so a, break, b and zero count 4.
    const std::vector<std::pair<std::vector<Piece>, QByteArray>> cases = {
        {{}, key("Txt ") + "TEXT" + u32(1) + QByteArray::fromHex("0000")},
        {{{"a\nb", face()}}, key("Txt ") + "TEXT" + u32(4) + QByteArray::fromHex("0061000d00620000")},
        {{{"Hi", face()}}, key("Txt ") + "TEXT" + u32(3) + QByteArray::fromHex("004800690000")},
    };
    for (const auto& c : cases) {
        const QByteArray bytes = descriptorBytes(built(holderOf(c.first))->GetContainer("TxLr"));
        const int head = 6 + 8 + 4;
        EXPECT_EQ(bytes.mid(head, c.second.size()).toHex(), c.second.toHex());
        // Finding the fixed items right behind the text shows that the count and the text's length
        // agree.
        EXPECT_EQ(bytes.mid(head + c.second.size(), FixedTextItems.size()).toHex(), FixedTextItems.toHex());
    }
}

TEST(PsdTypeToolBuilder, WarpDescriptorIsAlwaysTheSame186Bytes)
{
    const auto zero = QByteArray(8, '\0');
    // The items after the 18 byte head take 25, 31, 36, 42 and 34 bytes: warpValue, for one, is 4
    // + 9 for the key, 4 for the type and 8 for the double.
    const QByteArray expected = u32(1) + QByteArray(2, '\0') + key("warp") + u32(5) + key("warpValue") +
                                "doub" + zero + key("warpPerspective") + "doub" + zero +
                                key("warpPerspectiveOther") + "doub" + zero + key("warpStyle") + "enum" +
                                key("warpStyle") + key("warpNone") + key("warpRotate") + "enum" +
                                key("Ornt") + key("Hrzn");
    ASSERT_EQ(expected.size(), 186);
    for (const Holder::ptr_t& h : {holderOf({{"Hi", face()}}), holderOf({{"ab\ncd", face(QFont::Bold)}})}) {
        // The angle belongs to the transform and must leave the warp untouched.
        h->Angle = 30.0f;
        EXPECT_EQ(descriptorBytes(built(h)->GetContainer("warp")).toHex(), expected.toHex());
    }
}

TEST(PsdTypeToolBuilder, BuiltTreeWritesAndReadsBackAsATypeToolBlock)
{
    const Holder::ptr_t h = holderOf({{"a\nb", face()}});
    h->Scale = {2.0, 1.5};
    ImageInfoRecord record;
    record.Position = {12, -7};
    MakeTypeToolInfo(record, &h);

    QByteArray bytes = writtenBy([&](PsdFileStruct& psd) { return WriteTypeToolBlock(psd, record); });
    const uint64_t length = uint64_t(bytes.size());
    ASSERT_GT(length, 0u);
    EXPECT_EQ(length % 2, 0u);

    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    PsdFileStruct in(&buffer, 1);
    ImageInfoRecord back;
    ReadTypeToolBlock(in, back, uint32_t(length));
    // The reader has to stop exactly at the block's end, or whatever follows in a file would be
    // read out of step.
    EXPECT_EQ(in.GetPos(), int64_t(length));
    EXPECT_EQ(transformOf(back.TypeToolTree), transformOf(record.TypeToolTree));
    const DataNodePtr rectangle = back.TypeToolTree->GetData("Rectangle");
    ASSERT_EQ(rectangle->ValueCount(), 4u);
    for (const QVariant& v : rectangle->Values())
        EXPECT_EQ(v.toDouble(), 0.0);

    const ContainerNodePtr text = back.TypeToolTree->GetContainer("TxLr");
    // The final zero that is counted in the file does not come back as part of the string.
    EXPECT_EQ(text->GetData("Txt ")->GetString(0), QStringLiteral("a\rb"));
    EXPECT_EQ(text->GetData("TextIndex")->GetUInt(0), 0u);
    EXPECT_EQ(text->GetContainer("textGridding")->GetData("textGridding")->GetValue(0).toByteArray(),
              QByteArray("None"));
    EXPECT_EQ(text->GetContainer("AntA")->GetData("Annt")->GetValue(0).toByteArray(),
              QByteArray("antiAliasSharp"));
    // The engine data's contents are not compared here, just that the container was read and
    // named.
    EXPECT_FALSE(text->GetContainer("EngineData")->Name().isEmpty());

    const ContainerNodePtr warp = back.TypeToolTree->GetContainer("warp");
    EXPECT_EQ(namesOf(warp->Data()),
              (std::vector<QByteArray>{"warpValue", "warpPerspective", "warpPerspectiveOther"}));
    EXPECT_EQ(warp->GetContainer("warpStyle")->GetData("warpStyle")->GetValue(0).toByteArray(),
              QByteArray("warpNone"));
    EXPECT_EQ(warp->GetContainer("warpRotate")->GetData("Ornt")->GetValue(0).toByteArray(),
              QByteArray("Hrzn"));
}
