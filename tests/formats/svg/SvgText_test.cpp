// Text elements read into blocks: whitespace, positions, styles and fonts, text paths, and the
// decomposition of their transforms; and the records and layers they become.

#include "formats/svg/SvgText.h"

#include "document/TextLayer.h"
#include "formats/svg/SvgFileStruct.h"
#include "formats/svg/SvgLayers.h"
#include "formats/svg/SvgNodeData.h"
#include "formats/svg/SvgWalk.h"
#include "formats/svg/XmlReader.h"
#include "support/TextFonts.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DAffineTransform;

namespace {

// The walked fragment's paths already made shapes records, so that text paths find their lengths.
struct Walked : svgtest::Walked {
    // The comma operator makes vftest::textApplication() run before the base class reads and walks
    // the SVG; its result is dropped and svg is passed on.
    explicit Walked(const QByteArray& svg) : svgtest::Walked((vftest::textApplication(), svg))
    {
        // Has to follow the base constructor, since it reads the root built there. The records
        // land in the same file that blocks() hands to CollectTextBlocks, so a startOffset in
        // percent can use a path's length: 50% of 200 gives 100, while a link without a record
        // counts as 100 long and gives 50.
        BuildLayerRecords(file, *file.rootRecord, root);
    }
    SvgNodePtr text() const { return find("text"); }
    // Reads just the first text element, depth first, so a path before the text does no harm, and
    // a second text in the fragment goes unread.
    std::vector<TextBlock> blocks()
    {
        std::vector<TextBlock> out;
        CollectTextBlocks(file, out, text());
        return out;
    }
};

// Writes the blocks as one line for comparison, with '|' before a block that starts a record and
// '+' before one that continues it. A positioned B after A gives "|A|B", a B that only changes the
// style gives "|A+B", and no blocks give the empty string.
std::string texts(const std::vector<TextBlock>& blocks)
{
    std::string s;
    for (const TextBlock& b : blocks)
        s += std::string(b.startsRecord ? "|" : "+") + b.text.toStdString();
    return s;
}

} // namespace

TEST(SvgText, Blocks)
{
    struct Case {
        const char* what;
        QByteArray svg;
        const char* blocks;
        // Left empty where the text form says enough; calling an empty std::function throws, so
        // the loop tests it first.
        std::function<void(const std::vector<TextBlock>&)> check;
    };
    const std::vector<Case> cases = {
        {"blanks collapse; the carried trailing blank is lost",
         "<text>  two   words  </text>",
         "|two words",
         {}},
        {"a tspan's leading blank", "<text>A<tspan> B</tspan></text>", "|A B", {}},
        {"a trailing blank carried into the tspan", "<text>A <tspan>B</tspan></text>", "|A B", {}},
        {"a tspan x of 50 drops the blank and starts a positioned block",
         "<text>A <tspan x='50'>B</tspan></text>", "|A|B",
         [](const std::vector<TextBlock>& b) { EXPECT_EQ(b[1].position[0], 50); }},
        {"dy 10 moves the rest of the line", "<text>AB<tspan dy='10'>C</tspan>D</text>", "|AB|CD",
         [](const std::vector<TextBlock>& b) {
             EXPECT_EQ(b[0].position[1], 0);
             // SVG counts y downwards and block positions count it upwards, so dy 10 comes out as
             // -10. D follows the tspan and stays in the moved block, hence "CD".
             EXPECT_EQ(b[1].position[1], -10);
         }},
        {"three x values, three characters: each its own block unless the pen stands there",
         "<text x='0 30 60' font-family='DejaVu Sans'>abc</text>", "|a|b|c",
         [](const std::vector<TextBlock>& b) { EXPECT_EQ(b[2].position[0], 60); }},
        {"x and dx: the pen goes to x, then moves by dx", "<text x='10' dx='5' y='20'>A</text>", "|A",
         [](const std::vector<TextBlock>& b) {
             EXPECT_EQ(b[0].position[0], 15);
             // The position has y turned round, while the transform keeps SVG's direction: its 4
             // is the y of 20 less the default font size of 16.
             EXPECT_EQ(b[0].position[1], -20);
             // Up by the font size, then to the pen.
             EXPECT_EQ(b[0].transform, DAffineTransform(1, 0, 0, 0, 1, 0, 15, 4, 1));
         }},
        {"a style change within the line is a style block", "<text>A<tspan fill='red'>B</tspan></text>",
         "|A+B",
         [](const std::vector<TextBlock>& b) { EXPECT_EQ(b[1].fill.value<QColor>(), QColor(Qt::red)); }},
        {"underline alone decorates", "<text text-decoration='underline'>A</text>", "|A",
         [](const std::vector<TextBlock>& b) {
             EXPECT_TRUE(b[0].font.underline());
             EXPECT_FALSE(b[0].font.strikeOut());
         }},
        {"two decorations decorate nothing", "<text text-decoration='underline line-through'>A</text>", "|A",
         [](const std::vector<TextBlock>& b) {
             // The list of two names sets neither flag, not even the underline that the single
             // name sets above.
             EXPECT_FALSE(b[0].font.underline());
             EXPECT_FALSE(b[0].font.strikeOut());
         }},
        {"the first family, in apostrophes, by its installed name",
         "<text font-family=\"'DejaVu Sans', serif\">A</text>", "|A",
         [](const std::vector<TextBlock>& b) {
             EXPECT_EQ(b[0].font.family(), QStringLiteral("DejaVu Sans"));
         }},
        {"family names match in any case", "<text font-family='dejavu sans mono'>A</text>", "|A",
         [](const std::vector<TextBlock>& b) {
             EXPECT_EQ(b[0].font.family(), QStringLiteral("DejaVu Sans Mono"));
         }},
        {"16 user units are 12 points", "<text>A</text>", "|A",
         [](const std::vector<TextBlock>& b) { EXPECT_DOUBLE_EQ(b[0].font.pointSizeF(), 12.0); }},
        {"startOffset 50% on a path of 200",
         "<path id='p' d='M0 0 L200 0'/>"
         "<text><textPath xlink:href='#p' startOffset='50%'>Hi</textPath></text>",
         "|Hi",
         [](const std::vector<TextBlock>& b) {
             // The href is kept without its '#', and 50% of a path 200 long starts the text at
             // 100.
             EXPECT_TRUE(b[0].onPath);
             EXPECT_EQ(b[0].href, QByteArray("p"));
             EXPECT_EQ(b[0].position[0], 100);
         }},
        {"and 0 with middle",
         "<path id='p' d='M0 0 L200 0'/><text><textPath xlink:href='#p' startOffset='50%' "
         "text-anchor='middle'>Hi</textPath></text>",
         "|Hi", [](const std::vector<TextBlock>& b) { EXPECT_EQ(b[0].position[0], 0); }},
        {"without a path record the length is 100",
         "<text><textPath xlink:href='#none' startOffset='50%'>Hi</textPath></text>", "|Hi",
         [](const std::vector<TextBlock>& b) { EXPECT_EQ(b[0].position[0], 50); }},
        {"text on a second path starts a block of its own",
         "<path id='p' d='M0 0 L200 0'/><path id='q' d='M0 9 L200 9'/>"
         "<text><textPath xlink:href='#p'>on</textPath><textPath xlink:href='#q'>off</textPath></text>",
         "|on|off", [](const std::vector<TextBlock>& b) { EXPECT_EQ(b[1].href, QByteArray("q")); }},
        {"an empty text gives no blocks", "<text>  </text>", "", {}},
        {"an outline gives the stroke colour and width", "<text stroke='blue' stroke-width='2.5'>A</text>",
         "|A",
         [](const std::vector<TextBlock>& b) {
             // The block's colour is that of the outline, not of the fill, and the width 2.5
             // becomes the whole number 3.
             EXPECT_EQ(b[0].colour, QColor(Qt::blue));
             EXPECT_EQ(b[0].strokeWidth, 3);
         }},
        {"no outline is an invalid colour", "<text>A</text>", "|A",
         [](const std::vector<TextBlock>& b) { EXPECT_FALSE(b[0].colour.isValid()); }},
        {"a huge font size stays defined",
         "<text font-size='1e300' letter-spacing='1e300' x='1e300'>A</text>",
         "|A",
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Walked w(c.svg);
        const std::vector<TextBlock> b = w.blocks();
        EXPECT_EQ(texts(b), c.blocks);
        // EXPECT_EQ goes on after a mismatch, so the text is compared again here: the lambdas
        // index b[1] and b[2], which exist only when the blocks came out as expected.
        if (c.check && texts(b) == c.blocks)
            c.check(b);
    }
}

TEST(SvgText, WeightAndStretchTables)
{
    // The toolkit's scale has normal at 50 and bold at 75, and the two keywords must give the same
    // numbers as 400 and 700.
    const std::pair<const char*, int> weights[] = {{"100", 0},  {"200", 12},  {"300", 25},   {"400", 50},
                                                   {"500", 57}, {"600", 63},  {"700", 75},   {"800", 81},
                                                   {"900", 87}, {"bold", 75}, {"normal", 50}};
    for (const auto& [css, toolkit] : weights) {
        Walked w("<text font-weight='" + QByteArray(css) + "'>A</text>");
        TextRun run;
        ReadRunStyle(w.file, run, w.text());
        EXPECT_EQ(run.fontWeight, toolkit) << css;
    }
    // Whole percentages: the CSS widths 62.5, 87.5 and 112.5 appear as 62, 87 and 112, with the
    // half dropped.
    const std::pair<const char*, int> stretches[] = {
        {"ultra-condensed", 50}, {"extra-condensed", 62}, {"condensed", 75},
        {"semi-condensed", 87},  {"normal", 100},         {"semi-expanded", 112},
        {"expanded", 125},       {"extra-expanded", 150}, {"ultra-expanded", 200}};
    for (const auto& [keyword, percent] : stretches) {
        Walked w("<text font-stretch='" + QByteArray(keyword) + "'>A</text>");
        TextRun run;
        ReadRunStyle(w.file, run, w.text());
        EXPECT_EQ(run.fontStretch, percent) << keyword;
    }
}

TEST(SvgText, DecomposedTransforms)
{
    const double a = 30 * M_PI / 180;
    const struct {
        const char* what;
        // The nine numbers go row by row: the image of the x axis, that of the y axis, then the
        // translation, which is (5, 6) in the first case and leaves the expected parts unaffected.
        DAffineTransform m;
        // Rotation is in degrees; skewX(45) has shear 1, the tangent of 45 degrees. A half turn
        // could also be 180 degrees with scales of 1, but the expected form is rotation 0 with
        // both scales -1. Quarter turns keep positive scales and read as 90 or -90.
        double rotation, sx, sy, shear;
    } cases[] = {
        {"rotation 30 and scale 2",
         DAffineTransform(2 * std::cos(a), 2 * std::sin(a), 0, -2 * std::sin(a), 2 * std::cos(a), 0, 5, 6, 1),
         30, 2, 2, 0},
        {"skewX(45)", DAffineTransform(1, 0, 0, 1, 1, 0, 0, 0, 1), 0, 1, 1, 1},
        {"mirrored in x", DAffineTransform(-1, 0, 0, 0, 1, 0, 0, 0, 1), 0, -1, 1, 0},
        {"a half turn reads as negative scales", DAffineTransform(-1, 0, 0, 0, -1, 0, 0, 0, 1), 0, -1, -1, 0},
        {"a quarter turn", DAffineTransform(0, 1, 0, -1, 0, 0, 0, 0, 1), 90, 1, 1, 0},
        {"a quarter turn back", DAffineTransform(0, -1, 0, 1, 0, 0, 0, 0, 1), -90, 1, 1, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const Decomposition d = DecomposeTransform(c.m);
        // The first matrix is built from sines and cosines, so the parts are compared within 1e-9
        // rather than for equality.
        EXPECT_NEAR(d.rotation, c.rotation, 1e-9);
        EXPECT_NEAR(d.scaleX, c.sx, 1e-9);
        EXPECT_NEAR(d.scaleY, c.sy, 1e-9);
        EXPECT_NEAR(d.shear, c.shear, 1e-9);
        EXPECT_EQ(d.spare, 0.0);
    }
}

// Records come in document order: the path, the two lines of the first text, the text on the path
// and the turned text.
TEST(SvgText, Records)
{
    Walked w("<path id='curve' d='M0 0 L200 0'/>"
             "<text id='t' x='10' y='30' fill='#102030'>One <tspan fill='red'>two</tspan>"
             "<tspan x='10' y='60'>Three</tspan></text>"
             "<text><textPath xlink:href='#curve' text-anchor='end' fill='green' "
             "stroke='blue'>Along</textPath></text>"
             "<text transform='rotate(30) scale(2)'>R</text>");
    const std::vector<SVGLayerPtr>& records = w.file.rootRecord->children;
    ASSERT_EQ(records.size(), 5u);
    EXPECT_EQ(records[0]->kind, SVGLayerStruct::Shapes);
    // The first text: two lines, two records; the first holds both styles.
    const SVGLayerPtr& first = records[1];
    // The kind decides which data pointer may be read, textData or textOnPathData, so a wrong kind
    // has to end the test before the pointer is used.
    ASSERT_EQ(first->kind, SVGLayerStruct::Text);
    EXPECT_EQ(first->name, QStringLiteral("t"));
    EXPECT_EQ(first->textData->TextDocument->toPlainText(), QStringLiteral("One two"));
    EXPECT_FALSE(first->textData->TextDocument->isUndoRedoEnabled());
    // At 96 dots per inch the default 16 user units are 16 * 72 / 96 = 12 points, the size the
    // block test expects.
    EXPECT_EQ(first->textData->DpiX, 96.0);
    EXPECT_EQ(records[2]->textData->TextDocument->toPlainText(), QStringLiteral("Three"));
    const SVGLayerPtr& along = records[3];
    ASSERT_EQ(along->kind, SVGLayerStruct::TextOnPath);
    // Compares pointers: the text must link to the very record made from the path, not to an equal
    // one.
    EXPECT_EQ(along->pathRecord, records[0]);
    EXPECT_EQ(along->textOnPathData->Text, QStringLiteral("Along"));
    EXPECT_EQ(along->textOnPathData->Alignment, 2);
    EXPECT_EQ(along->textOnPathData->Style.FillMode, Zenfa::Document::ShapeStyle::SolidFill);
    EXPECT_EQ(along->textOnPathData->Style.PenEnabled, 1);
    // Refers into w's records; the second Walked below has a file of its own, so this stays valid
    // for the checks at the end.
    const SVGLayerPtr& turned = records[4];
    // A style change along the path keeps its characters in the path's one style.
    Walked styled(
        "<path id='p' d='M0 0 L200 0'/><text><textPath xlink:href='#p'>ab<tspan fill='red'>cd</tspan>"
        "</textPath></text><text>x</text>");
    ASSERT_EQ(styled.file.rootRecord->children.size(), 3u);
    EXPECT_EQ(styled.file.rootRecord->children[1]->textOnPathData->Text, QStringLiteral("abcd"));
    EXPECT_EQ(styled.file.rootRecord->children[2]->textData->TextDocument->toPlainText(),
              QStringLiteral("x"));
    EXPECT_NEAR(turned->textData->Angle, 30, 1e-4);
    EXPECT_NEAR(turned->textData->Scale.x, 2, 1e-9);
    EXPECT_NEAR(turned->textData->Scale.y, 2, 1e-9);
}
