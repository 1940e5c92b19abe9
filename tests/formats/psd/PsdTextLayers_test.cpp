/*
 * Checks how Photoshop type records become text layers, first from property trees built in memory
 * and then from whole files. typeTree makes a minimal readable tree, put changes single values in
 * it, and readText passes it straight to ReadTextLayer with an empty document. For whole files,
 * typeRecordOf adds the type marks that the writers need and wraps the tree in a record with
 * pixels, so the same bytes can be loaded as editable text or as a raster layer. Rendered planes
 * are checked against a second render of the loaded layer's own data.
 */
#include "formats/psd/PsdLayerBuilder.h"

#include "document/DocumentData.h"
#include "document/RasterLayer.h"
#include "document/ShapePaths.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdDescriptor.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdFills.h"
#include "formats/psd/PsdLayerKeys.h"
#include "frame/RectList.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include "tests/support/PsdRecordFile.h"
#include "tests/support/QtApplication.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <iterator>
#include <thread>
#include <utility>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::Document::TextLayer;

namespace {

// Follows a path such as "TxLr/Ornt" from the root and creates each container that is missing, so
// a test can name any depth directly. Empty parts are skipped, which makes the path "" mean the
// root itself.
ContainerNodePtr at(const ContainerNodePtr& root, const QByteArray& path)
{
    ContainerNodePtr node = root;
    for (const QByteArray& part : path.split('/')) {
        if (part.isEmpty())
            continue;
        ContainerNodePtr next = node->GetContainer(part);
        // A lookup that finds nothing shows as a container with neither name nor content. A named
        // container that is still empty counts as found and is not added twice.
        if (next->IsEmpty() && next->Name().isEmpty()) {
            next = std::make_shared<ContainerNode>(part);
            node->AddContainer(next);
        }
        node = next;
    }
    return node;
}

// Adds one named value list under the path. Many cases put a key that typeTree has already set and
// depend on the later value being the one that is read. An empty list is allowed and gives a key
// without values.
void put(const ContainerNodePtr& root, const QByteArray& path, const QByteArray& key,
         std::vector<QVariant> values)
{
    auto node = std::make_shared<DataNode>(key);
    for (const QVariant& v : values)
        node->AddValue(v);
    at(root, path)->AddData(node);
}

const QByteArray Engine = "TxLr/EngineData/EngineDict";

// A point text of the text, one paragraph and one style run over it, in DejaVu Sans or the face
// of the PostScript name given.
ContainerNodePtr typeTree(const QString& text, const QString& face = QStringLiteral("DejaVuSans"))
{
    auto tree = std::make_shared<ContainerNode>("0");
    // The first four numbers are the matrix and the last two the anchor, so the text starts at
    // (100, 50) without turning or scaling.
    put(tree, "", "Transform", {1.0, 0.0, 0.0, 1.0, 100.0, 50.0});
    put(tree, "TxLr/Ornt", "Ornt", {QByteArray("Hrzn")});
    put(tree, "warp/warpStyle", "warpStyle", {QByteArray("warpNone")});
    put(tree, Engine + "/Rendered/Shapes/Children/[0]/Cookie/Photoshop", "PointBase", {0.0, 0.0});
    // Three entries name the same face, so font indexes 0 to 2 all resolve to it, and an index
    // such as 5 is past the end.
    for (int i = 0; i < 3; ++i)
        put(tree, "TxLr/EngineData/ResourceDict/FontSet/[" + QByteArray::number(i) + "]", "Name", {face});
    put(tree, Engine + "/Editor", "Text", {text});
    // Run lengths count UTF-16 units, the same unit as QString::size, so one run covers the whole
    // text.
    put(tree, Engine + "/ParagraphRun", "RunLengthArray", {int(text.size())});
    put(tree, Engine + "/ParagraphRun/RunArray/[0]/ParagraphSheet/Properties", "Justification", {0});
    put(tree, Engine + "/StyleRun", "RunLengthArray", {int(text.size())});
    put(tree, Engine + "/StyleRun/RunArray/[0]/StyleSheet/StyleSheetData", "FontSize", {24.0});
    return tree;
}

// Built from Engine, so it must stay below it: objects at this level are initialised in the order
// in which they are written.
const QByteArray Style0 = Engine + "/StyleRun/RunArray/[0]/StyleSheet/StyleSheetData";
// The style sheet that stands behind the runs. CharacterFormats shows when its values count and
// when the run's own value wins.
const QByteArray Defaults = "TxLr/EngineData/DocumentResources/StyleSheetSet/[0]/StyleSheetData";

struct Result {
    bool ok = false;
    Zenfa::Document::DocumentData::ptr_t document;
    // Null when nothing was added to the document or when the first child is not a text layer, so
    // it can also be asked after a refusal.
    const TextLayer* layer() const
    {
        return document->Root()->Children().empty()
                   ? nullptr
                   : dynamic_cast<const TextLayer*>(document->Root()->Children()[0].get());
    }
    // Follows layer() without a check, so call it only after ok was asserted. It gives the format
    // of the first stretch of text in the first paragraph.
    QTextCharFormat firstFormat() const
    {
        QTextBlock block = layer()->Data()->TextDocument->begin();
        return block.begin().fragment().charFormat();
    }
};

Result readText(const ContainerNodePtr& tree, double dpi = 72.0)
{
    // Fonts and text documents need a running QGuiApplication, so this comes before anything else.
    vftest::offscreenApplication<QGuiApplication>();
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadWrite);
    // The buffer stays empty: the tree is handed over in the record, and the file object only
    // supplies settings such as the resolution, which turns font sizes into points.
    PsdFileStruct psd(&buffer, 1);
    psd.m_resolutionX = psd.m_resolutionY = dpi;
    Result r;
    r.document = new Zenfa::Document::DocumentData();
    r.document->SetSize(Zenfa::ISize(300, 200));
    r.document->SetChannelSet(0x201C);
    r.document->SetDataType(-1);
    ImageInfoRecord record;
    record.Name = QStringLiteral("Type");
    record.Flags = 1;
    record.TypeToolTree = tree;
    std::vector<uint32_t> selection;
    r.ok = ReadTextLayer(psd, *r.document, record, selection, 0);
    // Success and an added layer must go together, so a refusal that leaves a half-built text
    // layer in the document fails here in whichever test caused it.
    EXPECT_EQ(r.ok, r.layer() != nullptr);
    return r;
}

std::vector<uint8_t> alphaOf(const Zenfa::DataStorage::PixelPlane& plane)
{
    std::vector<uint8_t> out(size_t(plane.width()) * size_t(plane.height()));
    // The transparency channel is used without a null check, so the plane must have id 13. Rows
    // are packed to the plane's width.
    Zenfa::DataStorage::getData(*plane.channel(13), Zenfa::IRect(0, 0, plane.width(), plane.height()),
                                out.data(), unsigned(plane.width()), 1);
    return out;
}

} // namespace

TEST(PsdTextLayers, Refusals)
{
    struct Case {
        const char* name;
        std::function<void(const ContainerNodePtr&)> change;
    };
    // Each change makes one thing unreadable in a tree that otherwise loads. Renaming a container
    // to "x" has the effect of removing it, since lookups go by name.
    const std::vector<Case> cases = {
        {"vertical", [](auto t) { put(t, "TxLr/Ornt", "Ornt", {QByteArray("Vrtc")}); }},
        {"warped", [](auto t) { put(t, "warp/warpStyle", "warpStyle", {QByteArray("warpArc")}); }},
        {"no anchor",
         [](auto t) { at(t, Engine + "/Rendered/Shapes/Children/[0]/Cookie/Photoshop")->SetName("x"); }},
        {"no fonts",
         [](auto t) { at(t, "TxLr/EngineData/ResourceDict")->GetContainer("FontSet")->SetName("x"); }},
        {"only a line end", [](auto t) { put(t, Engine + "/Editor", "Text", {QStringLiteral("\r")}); }},
        {"explicit leading", [](auto t) { put(t, Style0, "AutoLeading", {false}); }},
        {"scaled", [](auto t) { put(t, Style0, "HorizontalScale", {1.02}); }},
        {"zero first column",
         [](auto t) {
             // The first pair of the matrix is (0, 0). That pair gives the text its direction and
             // horizontal scale, so here there is no angle to find and the scale would be 0.
             put(t, "", "Transform", {0.0, 0.0, 1.0, 1.0, 0.0, 0.0});
         }},
        {"no paragraph runs", [](auto t) { put(t, Engine + "/ParagraphRun", "RunLengthArray", {}); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContainerNodePtr tree = typeTree(QStringLiteral("Hello"));
        c.change(tree);
        const Result r = readText(tree);
        EXPECT_FALSE(r.ok);
        EXPECT_TRUE(r.document->Root()->Children().empty());
    }
    // The unchanged tree does load, which shows that the refusals above come from the changes.
    // Horizontal scale has a tolerance: 1.005 still counts as unscaled, while 1.02 does not.
    EXPECT_TRUE(readText(typeTree(QStringLiteral("Hello"))).ok);
    ContainerNodePtr tree = typeTree(QStringLiteral("Hello"));
    put(tree, Style0, "HorizontalScale", {1.005});
    EXPECT_TRUE(readText(tree).ok);
}

TEST(PsdTextLayers, TextAndRuns)
{
    struct Case {
        QString text;
        std::vector<QVariant> paragraphs;
        std::vector<QVariant> styles;
        QString plain;
    };
    // One final line end is dropped and inner ones become paragraph breaks, so "Hi\r\r" gives
    // "Hi\n". Text is kept only as far as the runs reach: twelve letters with paragraph runs of 6
    // and 6 but a single style run of 6 leave "abcdef".
    for (const Case& c :
         {Case{"Hello\r", {6}, {6}, "Hello"}, Case{"Hi\r\r", {3}, {3}, "Hi\n"},
          Case{"abcdefghijkl", {6, 6}, {6}, "abcdef"}, Case{"abc\rdef", {4, 3}, {7}, "abc\ndef"}}) {
        SCOPED_TRACE(c.plain.toStdString());
        ContainerNodePtr tree = typeTree(c.text);
        put(tree, Engine + "/ParagraphRun", "RunLengthArray", c.paragraphs);
        // typeTree describes only paragraph run 0, so every further run needs its own sheet. The
        // loop starts at 1 and does nothing for a single run.
        for (size_t i = 1; i < c.paragraphs.size(); ++i)
            put(tree,
                Engine + "/ParagraphRun/RunArray/[" + QByteArray::number(int(i)) +
                    "]/ParagraphSheet/Properties",
                "Justification", {0});
        put(tree, Engine + "/StyleRun", "RunLengthArray", c.styles);
        const Result r = readText(tree);
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.layer()->Data()->TextDocument->toPlainText(), c.plain);
    }
}

TEST(PsdTextLayers, CharacterFormats)
{
    struct Case {
        const char* name;
        std::function<void(const ContainerNodePtr&)> change;
        double dpi;
        std::function<void(const QTextCharFormat&)> check;
    };
    // Sizes are in pixels of the file's resolution: 24 at 144 dpi is 24 * 72 / 144 = 12 points,
    // and at 72 dpi it stays 24. Colour values start with opacity, followed by red, green and
    // blue. An underline in the defaults holds even where the run says false, while for capitals
    // the run's value replaces the default.
    const std::vector<Case> cases = {
        {"24 at 144 dpi", [](auto) {}, 144.0,
         [](const QTextCharFormat& f) { EXPECT_DOUBLE_EQ(f.font().pointSizeF(), 12.0); }},
        {"24 at 72 dpi", [](auto) {}, 72.0,
         [](const QTextCharFormat& f) { EXPECT_DOUBLE_EQ(f.font().pointSizeF(), 24.0); }},
        {"red",
         [](auto t) {
             put(t, Style0 + "/FillColor", "Values", {1.0, 1.0, 0.0, 0.0});
         },
         72.0, [](const QTextCharFormat& f) { EXPECT_EQ(f.foreground().color(), QColor(255, 0, 0)); }},
        {"half blue",
         [](auto t) {
             put(t, Style0 + "/FillColor", "Values", {0.5, 0.0, 0.0, 1.0});
         },
         72.0,
         [](const QTextCharFormat& f) {
             EXPECT_EQ(f.foreground().color().blue(), 255);
             // Opacity is stored in a colour as a whole number, so 0.5 comes back only
             // approximately.
             EXPECT_NEAR(f.foreground().color().alphaF(), 0.5, 0.01);
         }},
        {"default underline",
         [](auto t) {
             put(t, Defaults, "Underline", {true});
             put(t, Style0, "Underline", {false});
         },
         72.0, [](const QTextCharFormat& f) { EXPECT_TRUE(f.fontUnderline()); }},
        {"caps",
         [](auto t) {
             put(t, Defaults, "FontCaps", {2});
             put(t, Style0, "FontCaps", {1});
         },
         72.0, [](const QTextCharFormat& f) { EXPECT_EQ(f.fontCapitalization(), QFont::MixedCase); }},
        {"default caps", [](auto t) { put(t, Defaults, "FontCaps", {2}); }, 72.0,
         [](const QTextCharFormat& f) { EXPECT_EQ(f.fontCapitalization(), QFont::AllUppercase); }},
        {"font index past the set",
         [](auto t) {
             // Entry 1 becomes the bold face and the defaults point to it, while the run asks for
             // entry 5 of three. A bold result can only come from falling back to the default
             // index.
             put(t, "TxLr/EngineData/ResourceDict/FontSet/[1]", "Name", {QStringLiteral("DejaVuSans-Bold")});
             put(t, Defaults, "Font", {1});
             put(t, Style0, "Font", {5});
         },
         72.0, [](const QTextCharFormat& f) { EXPECT_GE(f.font().weight(), QFont::Bold); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ContainerNodePtr tree = typeTree(QStringLiteral("Hello"));
        c.change(tree);
        const Result r = readText(tree, c.dpi);
        ASSERT_TRUE(r.ok);
        c.check(r.firstFormat());
    }
}

TEST(PsdTextLayers, BaselineShifts)
{
    // Two runs with practically the same baseline shift are accepted, and a real difference
    // refuses the whole text. 2.00005 is close enough to 2.0 and 2.001 is not; the 2.0001 in the
    // check only separates the two samples.
    for (double second : {2.00005, 2.001}) {
        ContainerNodePtr tree = typeTree(QStringLiteral("abcdef"));
        put(tree, Engine + "/StyleRun", "RunLengthArray", {3, 3});
        put(tree, Style0, "BaselineShift", {2.0});
        put(tree, Engine + "/StyleRun/RunArray/[1]/StyleSheet/StyleSheetData", "BaselineShift", {second});
        EXPECT_EQ(readText(tree).ok, second < 2.0001) << second;
    }
}

TEST(PsdTextLayers, BoxAndAnchors)
{
    ContainerNodePtr tree = typeTree(QStringLiteral("Hello"));
    // The box is given as left, top, right and bottom, and its sides round to the nearest whole
    // pixel: 200.4 becomes 200 and 50.6 becomes 51. The text is then wrapped at the rounded width.
    put(tree, Engine + "/Rendered/Shapes/Children/[0]/Cookie/Photoshop", "BoxBounds",
        {0.0, 0.0, 200.4, 50.6});
    put(tree, Engine + "/ParagraphRun/RunArray/[0]/ParagraphSheet/Properties", "Justification", {2});
    Result r = readText(tree);
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.layer()->Data()->BoxWidth, 200);
    EXPECT_EQ(r.layer()->Data()->BoxHeight, 51);
    EXPECT_EQ(r.layer()->Data()->TextDocument->textWidth(), 200.0);

    // Point text: the anchor moves by the laid-out width for right and half of it for centred text.
    int32_t left = 0;
    double width = 0;
    // Justification 0 has to come first, because it records the left position and the width that
    // the other rounds are measured against. Value 1 is right, 2 is centred, and 6 must be placed
    // like left.
    for (int justification : {0, 2, 1, 6}) {
        SCOPED_TRACE(justification);
        ContainerNodePtr t = typeTree(QStringLiteral("Hello"));
        put(t, Engine + "/ParagraphRun/RunArray/[0]/ParagraphSheet/Properties", "Justification",
            {justification});
        r = readText(t);
        ASSERT_TRUE(r.ok);
        const int32_t x = r.layer()->Position().x;
        if (justification == 0) {
            left = x;
            width = r.layer()->Data()->TextSize().width;
            EXPECT_EQ(x, 100);
        }
        const double offset = justification == 1 ? width : justification == 2 ? width * 0.5 : 0.0;
        // Halves round away from zero: with a width of 61, centred text would start at 100 - 30.5
        // = 69.5, which becomes 70.
        EXPECT_EQ(x, Zenfa::roundHalfAway(left - offset, kWholeLo, kWholeHi, 0));
    }
}

TEST(PsdTextLayers, Transforms)
{
    struct Case {
        std::vector<QVariant> transform;
        float angle;
        double scaleX, scaleY, shear;
    };
    // The matrix is split into angle, scale and shear. The pair (0.866, 0.5) has length 1 and
    // points 30 degrees round, giving angle 30 and scale 1. The pair (-1, 0) must come back as a
    // mirrored scale of -1 with angle 0, not as a turn of 180 degrees.
    for (const Case& c : {Case{{1.0, 0.0, 0.0, 1.0, 100.0, 50.0}, 0, 1, 1, 0},
                          Case{{0.8660254037844387, 0.5, -0.5, 0.8660254037844387, 10.0, 10.0}, 30, 1, 1, 0},
                          Case{{2.0, 0.0, 0.0, 3.0, 0.0, 0.0}, 0, 2, 3, 0},
                          Case{{-1.0, 0.0, 0.0, 1.0, 0.0, 0.0}, 0, -1, 1, 0},
                          Case{{1.0, 0.0, 0.5, 1.0, 0.0, 0.0}, 0, 1, 1, 0.5}}) {
        SCOPED_TRACE(c.transform[0].toDouble());
        ContainerNodePtr tree = typeTree(QStringLiteral("Hello"));
        put(tree, "", "Transform", c.transform);
        const Result r = readText(tree);
        ASSERT_TRUE(r.ok);
        const auto& data = *r.layer()->Data();
        EXPECT_NEAR(data.Angle, c.angle, 1e-4);
        EXPECT_NEAR(data.Scale.x, c.scaleX, 1e-9);
        EXPECT_NEAR(data.Scale.y, c.scaleY, 1e-9);
        // Only the size of the shear is compared, not its sign.
        EXPECT_NEAR(std::fabs(data.Shear.x), c.shear, 1e-9);
        EXPECT_EQ(data.Shear.y, 0.0);
    }
}

TEST(PsdTextLayers, PlaneIsTheTextLayersOwnRender)
{
    const Result r = readText(typeTree(QStringLiteral("Hello")));
    ASSERT_TRUE(r.ok);
    // The render goes into a copy of the layer's data, so the loaded plane stays as it was for the
    // comparison.
    TextLayer::sDataHolder again(*r.layer()->Data());
    QAbstractTextDocumentLayout::PaintContext paint;
    TextLayer::RenderToPlane(again, Zenfa::RectList(), paint, nullptr);
    ASSERT_EQ(r.layer()->PixelPlane().size(), again.Plane.size());
    const std::vector<uint8_t> alpha = alphaOf(r.layer()->PixelPlane());
    EXPECT_EQ(alpha, alphaOf(again.Plane));
    EXPECT_NE(alpha, std::vector<uint8_t>(alpha.size(), 0)) << "the text is drawn";
}

namespace {

// Marks what the writers need: arrays in the engine data, the descriptor items' types.
void markArrays(const ContainerNodePtr& node)
{
    // Arrays are recognised by their number of values: run lengths of {3, 3} are marked, a single
    // {5} is not.
    for (const DataNodePtr& d : node->Data())
        if (d->Values().size() > 1)
            d->SetAttribute("Type", QByteArray("Array"));
    for (const ContainerNodePtr& c : node->Children()) {
        // A container counts as an array when its first child is named "[0]", the way the paths in
        // typeTree number their elements.
        if (!c->Children().empty() && c->Children()[0]->Name() == "[0]")
            c->SetAttribute("Type", QByteArray("Array"));
        markArrays(c);
    }
}

// A record of pixels with the tree, made ready for the writers.
ImageInfoRecord typeRecordOf(const ContainerNodePtr& tree)
{
    // The marks depend on what the tree holds now, so every put has to come before this call. The
    // caller's tree itself is changed, since the pointer is shared.
    markArrays(at(tree, "TxLr/EngineData"));
    at(tree, "TxLr/EngineData")->SetAttribute("Type", QVariant(DescriptorType("tdta")));
    at(tree, "TxLr/Ornt")->SetAttribute("Type", QVariant(DescriptorType("enum")));
    at(tree, "warp/warpStyle")->SetAttribute("Type", QVariant(DescriptorType("enum")));
    // The pixel rectangle is far from the text's anchor at (100, 50), and its size of 10 by 4 is
    // unlike any rendered text. A test can thus tell by position and size which of the two a layer
    // was built from.
    ImageInfoRecord r = vftest::psdUniformRecord({5, 6, 15, 10}, 99);
    r.Name = QStringLiteral("Type");
    r.TypeToolTree = tree;
    return r;
}

QByteArray typeFile(const ContainerNodePtr& tree)
{
    return vftest::psdFileOfRecords({typeRecordOf(tree)}, 300, 200);
}

Zenfa::Document::DocumentData::ptr_t loadFile(QByteArray bytes, uint32_t flags)
{
    return vftest::psdLoadDocument(std::move(bytes), flags);
}

} // namespace

TEST(PsdTextLayers, TypeRecordsInWholeFiles)
{
    vftest::offscreenApplication<QGuiApplication>();
    const QByteArray bytes = typeFile(typeTree(QStringLiteral("Hello")));
    // The same bytes are loaded twice: flag 2 gives the text layer at its anchor, 0 gives the
    // raster layer at the record's rectangle.
    const auto editable = loadFile(bytes, 2);
    ASSERT_TRUE(editable);
    ASSERT_EQ(editable->Root()->Children().size(), 1u);
    const auto* text = dynamic_cast<const TextLayer*>(editable->Root()->Children()[0].get());
    ASSERT_TRUE(text);
    EXPECT_EQ(text->Data()->TextDocument->toPlainText(), QStringLiteral("Hello"));
    EXPECT_EQ(text->Position().x, 100);
    TextLayer::sDataHolder again(*text->Data());
    QAbstractTextDocumentLayout::PaintContext paint;
    TextLayer::RenderToPlane(again, Zenfa::RectList(), paint, nullptr);
    ASSERT_EQ(text->PixelPlane().size(), again.Plane.size());
    EXPECT_EQ(alphaOf(text->PixelPlane()), alphaOf(again.Plane));

    const auto pixels = loadFile(bytes, 0);
    ASSERT_TRUE(pixels);
    const auto* raster =
        dynamic_cast<const Zenfa::Document::RasterLayer*>(pixels->Root()->Children()[0].get());
    ASSERT_TRUE(raster);
    EXPECT_EQ(raster->Position(), Zenfa::IPoint(5, 6));
    EXPECT_EQ(raster->PixelPlane().size(), Zenfa::ISize(10, 4));
}

// The type records of one file that name different faces, and the same face again, each get the
// face they name.
TEST(PsdTextLayers, EveryRecordOfAFileGetsItsOwnFace)
{
    vftest::offscreenApplication<QGuiApplication>();
    // The bold face appears twice with another face between, so a face remembered from the first
    // or the previous record would show up as wrong.
    const QString faces[] = {QStringLiteral("DejaVuSans"), QStringLiteral("DejaVuSans-Bold"),
                             QStringLiteral("DejaVuSansMono"), QStringLiteral("DejaVuSans-Bold")};
    std::vector<ImageInfoRecord> records;
    for (const QString& face : faces)
        records.push_back(typeRecordOf(typeTree(QStringLiteral("Face"), face)));
    const auto document = loadFile(vftest::psdFileOfRecords(records, 300, 200), 2);
    ASSERT_TRUE(document);
    const auto& children = document->Root()->Children();
    ASSERT_EQ(children.size(), std::size(faces));
    for (size_t i = 0; i < std::size(faces); ++i) {
        SCOPED_TRACE(faces[i].toStdString());
        // The first record is the bottom-most layer, the last child.
        const auto* text = dynamic_cast<const TextLayer*>(children[children.size() - 1 - i].get());
        ASSERT_TRUE(text);
        const QFont font = text->Data()->TextDocument->begin().begin().fragment().charFormat().font();
        // Reading the same tree on its own gives the expected font, so the test need not spell out
        // how a PostScript name maps to family and weight. The last two checks make sure that the
        // faces really differ and have not all become one substitute.
        const Result alone = readText(typeTree(QStringLiteral("Face"), faces[i]));
        ASSERT_TRUE(alone.ok);
        const QFont expected = alone.firstFormat().font();
        EXPECT_EQ(font.family(), expected.family());
        EXPECT_EQ(font.weight(), expected.weight());
        EXPECT_EQ(font.family().contains(QStringLiteral("Mono")), faces[i].contains(QStringLiteral("Mono")));
        EXPECT_EQ(font.weight() >= QFont::Bold, faces[i].endsWith(QStringLiteral("-Bold")));
    }
}

// Two threads, each with its own format object, load a file of a type record and a shape record at
// once: fonts, text documents and shape renders side by side.
TEST(PsdTextLayers, TwoThreadsLoadTextAndShapeLayers)
{
    // The application object is made here, on the main thread, before either worker starts.
    vftest::offscreenApplication<QGuiApplication>();
    ImageInfoRecord shape;
    shape.Name = QStringLiteral("Shape");
    shape.NameSource = PsdKey("shap");
    Zenfa::Document::ShapesLayer::sDataHolder::ptr_t holder(new Zenfa::Document::ShapesLayer::sDataHolder());
    Zenfa::Document::Shape_Elements::ptr_t path(new Zenfa::Document::Shape_Elements());
    path->MoveTo(10, 10);
    path->LineTo(90, 20);
    path->LineTo(40, 80);
    path->LineTo(10, 10);
    holder->ShapeSet->Elements = {path};
    holder->Style.PenEnabled = 1;
    holder->Style.PenWidth = 4;
    shape.ShapesData = holder;
    const QByteArray bytes =
        vftest::psdFileOfRecords({typeRecordOf(typeTree(QStringLiteral("Side by side"))), shape}, 300, 200);
    // Each round has its own buffer and format object, and the workers share only the file's
    // bytes, which they read. The result goes out through a bool, because a fatal assertion inside
    // a thread would end only that function and not the test.
    const auto work = [&](bool& ok) {
        ok = true;
        for (int round = 0; round < 3 && ok; ++round) {
            // QBuffer needs a byte array it may write to, so each round takes a copy.
            QByteArray data = bytes;
            QBuffer buffer(&data);
            buffer.open(QIODevice::ReadOnly);
            FileFormatPSD format;
            format.SetFlags(2);
            DocumentList list;
            ok = format.LoadData(&buffer, list, nullptr) && list.entries.size() == 1;
            if (!ok)
                break;
            const auto& children = list.entries[0].document->Root()->Children();
            // The text record was written first and is therefore the lower layer, the last child;
            // the shape comes at index 0.
            ok = children.size() == 2 &&
                 dynamic_cast<const Zenfa::Document::ShapesLayer*>(children[0].get()) &&
                 dynamic_cast<const TextLayer*>(children[1].get());
        }
    };
    bool ok1 = false, ok2 = false;
    std::thread a(work, std::ref(ok1));
    std::thread b(work, std::ref(ok2));
    // Both flags are read only after the joins, which is what makes the workers' writes visible
    // here.
    a.join();
    b.join();
    EXPECT_TRUE(ok1);
    EXPECT_TRUE(ok2);
}

namespace {

// A record whose colour channels each hold their own pattern, and with a mask, a patterned user
// mask: a channel decoded from another channel's place, or not at all, shows in its pixels.
ImageInfoRecord patterned(ImageInfoRecord r, uint8_t seed, bool mask)
{
    // The record is passed by value, but its channels are held by shared pointers, so drawing
    // changes the pixels of the record passed in as well. Each caller passes a freshly made one.
    // Negative ids, such as the transparency at -1, keep their old content.
    for (ChannelInfo& info : r.Channels) {
        if (info.PsdId < 0)
            continue;
        const Zenfa::ISize s = info.Data->size();
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x) {
                // The factor 40 sets the colours apart, 3 and 7 set columns and rows apart, and
                // the seed sets records apart. Sums above 255 wrap, which does no harm to a
                // comparison.
                const uint8_t v = uint8_t(seed + 40 * info.PsdId + 3 * x + 7 * y);
                info.Data->fillRect(Zenfa::IRect(x, y, x + 1, y + 1), &v);
            }
    }
    if (mask) {
        // The mask starts one pixel further in on the first side than the record, so a mask that
        // was given the layer's rectangle instead of its own shows in its size or offset.
        r.MaskBounds = {r.Bounds[0] + 1, r.Bounds[1], r.Bounds[2], r.Bounds[3]};
        const Zenfa::ISize s(r.MaskBounds[2] - r.MaskBounds[0], r.MaskBounds[3] - r.MaskBounds[1]);
        ChannelInfo info;
        // Id -2 marks the channel as the user mask, and its data must have the size of MaskBounds,
        // not of the layer.
        info.PsdId = -2;
        info.ChannelId = PsdChannelKind(2, -2);
        info.Data = Zenfa::DataStorage::DataChannel::shared_ptr_t(
            new Zenfa::DataStorage::DataChannel(s, Zenfa::DataStorage::TypeU8));
        for (int32_t y = 0; y < s.height; ++y)
            for (int32_t x = 0; x < s.width; ++x) {
                const uint8_t v = uint8_t(seed + 11 * x + 29 * y);
                info.Data->fillRect(Zenfa::IRect(x, y, x + 1, y + 1), &v);
            }
        r.Channels.push_back(info);
    }
    return r;
}

std::vector<uint8_t> bytesOf(const Zenfa::DataStorage::DataChannel& channel)
{
    const Zenfa::ISize s = channel.size();
    std::vector<uint8_t> out(size_t(s.width) * size_t(s.height));
    Zenfa::DataStorage::getData(channel, Zenfa::IRect(0, 0, s.width, s.height), out.data(), unsigned(s.width),
                                1);
    return out;
}

std::vector<std::vector<uint8_t>> planeBytes(const Zenfa::DataStorage::PixelPlane& plane)
{
    // The order is transparency first, then the colours, so index 1 is channel id 2. A missing
    // channel gives an empty list and so differs from one that is present but all zero.
    std::vector<std::vector<uint8_t>> out;
    for (uint32_t id : {13u, 2u, 3u, 4u})
        out.push_back(plane.channel(id) ? bytesOf(*plane.channel(id)) : std::vector<uint8_t>());
    return out;
}

} // namespace

// With editable layers asked, a type record that falls back to pixels still gets its own channels,
// every record after the type records gets its own, and a text layer gets its record's mask: each
// the same as in the load of pixels alone.
TEST(PsdTextLayers, RecordsBuiltAsPixelsKeepTheirChannels)
{
    vftest::offscreenApplication<QGuiApplication>();
    ContainerNodePtr vertical = typeTree(QStringLiteral("Down"));
    // Vertical text is refused by the text reader, so this record has to be built from its pixels
    // even when editable layers are asked for.
    put(vertical, "TxLr/Ornt", "Ornt", {QByteArray("Vrtc")});
    ImageInfoRecord fallback = patterned(typeRecordOf(vertical), 10, true);
    const ImageInfoRecord text = patterned(typeRecordOf(typeTree(QStringLiteral("Kept"))), 60, true);
    const ImageInfoRecord plain = patterned(vftest::psdUniformRecord({20, 30, 28, 35}, 0), 120, true);
    ImageInfoRecord shape = patterned(vftest::psdUniformRecord({40, 40, 50, 46}, 0), 90, true);
    shape.NameSource = PsdKey("shap");
    shape.ShapesData =
        Zenfa::Document::ShapesLayer::sDataHolder::ptr_t(new Zenfa::Document::ShapesLayer::sDataHolder());
    Zenfa::Document::Shape_Elements::ptr_t path(new Zenfa::Document::Shape_Elements());
    path->MoveTo(40, 40);
    path->LineTo(50, 40);
    path->LineTo(45, 46);
    path->LineTo(40, 40);
    shape.ShapesData->ShapeSet->Elements = {path};
    // The refused record stands both before and after the text and shape records, with a plain one
    // last. Every seed but the repeated one differs, so a channel taken from a neighbouring record
    // would not match.
    const QByteArray bytes = vftest::psdFileOfRecords({fallback, text, shape, fallback, plain}, 300, 200);

    const auto editable = loadFile(bytes, 2);
    const auto pixels = loadFile(bytes, 0);
    ASSERT_TRUE(editable && pixels);
    const auto& e = editable->Root()->Children();
    const auto& p = pixels->Root()->Children();
    ASSERT_EQ(e.size(), 5u);
    ASSERT_EQ(p.size(), 5u);
    // The first record is the bottom-most layer, the last child.
    for (size_t i : {0u, 1u, 4u}) {
        SCOPED_TRACE(i);
        const auto* a = dynamic_cast<const Zenfa::Document::RasterLayer*>(e[i].get());
        const auto* b = dynamic_cast<const Zenfa::Document::RasterLayer*>(p[i].get());
        ASSERT_TRUE(a && b);
        EXPECT_EQ(a->Position(), b->Position());
        ASSERT_EQ(a->PixelPlane().size(), b->PixelPlane().size());
        EXPECT_EQ(planeBytes(a->PixelPlane()), planeBytes(b->PixelPlane()));
        ASSERT_TRUE(a->Mask() && b->Mask());
        EXPECT_EQ(bytesOf(*a->Mask()), bytesOf(*b->Mask()));
    }
    // The colour channels really hold their patterns: the plain record's red at (2, 1).
    const auto* last = dynamic_cast<const Zenfa::Document::RasterLayer*>(e[0].get());
    ASSERT_TRUE(last);
    // The plane is 8 wide, so row 1, column 2 is at 10. File id 0 adds nothing, which leaves 120 +
    // 6 + 7 = 133. This rules out two loads that agree only because both are blank.
    EXPECT_EQ(planeBytes(last->PixelPlane())[1][1 * 8 + 2], uint8_t(120 + 3 * 2 + 7 * 1));

    ASSERT_TRUE(dynamic_cast<const Zenfa::Document::ShapesLayer*>(e[2].get()));
    ASSERT_TRUE(dynamic_cast<const TextLayer*>(e[3].get()));
    // The shape and the text are rendered anew, so their pixels need not match the raster load.
    // The mask still comes from the record, and its content and offset must be the same in both.
    for (size_t i : {2u, 3u}) {
        SCOPED_TRACE(i);
        ASSERT_TRUE(e[i]->Mask() && p[i]->Mask());
        EXPECT_EQ(bytesOf(*e[i]->Mask()), bytesOf(*p[i]->Mask()));
        EXPECT_EQ(e[i]->MaskOffset(), p[i]->MaskOffset());
    }
}

// The loaded plane is what a render onto a blank document-size plane leaves, its size included:
// fitted in a large document; in one a little wider than the text's whole tiles, the document's
// size in whole tiles, one tile wider than the fitted plane.
TEST(PsdTextLayers, PlaneIsARenderOntoABlankDocumentPlane)
{
    vftest::offscreenApplication<QGuiApplication>();
    const ImageInfoRecord record = typeRecordOf(typeTree(QStringLiteral("Hello")));
    const auto large = loadFile(vftest::psdFileOfRecords({record}, 300, 200), 2);
    ASSERT_TRUE(large);
    ASSERT_EQ(large->Root()->Children().size(), 1u);
    const auto* first = dynamic_cast<const TextLayer*>(large->Root()->Children()[0].get());
    ASSERT_TRUE(first);
    // The text's size depends on the installed font's metrics, so it is measured from a first
    // load, and the document sizes below are derived from it.
    const Zenfa::ISize text = first->Data()->TextSize();
    ASSERT_GT(text.width, 0);
    ASSERT_GT(text.height, 0);
    // Rounds a side up to whole tiles of 64: 64 stays 64, and 65 becomes 128.
    const auto tiles = [](int side) { return (side + 63) / 64 * 64; };
    const Zenfa::ISize fitted(tiles(text.width), tiles(text.height));
    EXPECT_EQ(first->PixelPlane().size(), fitted);

    // One pixel wider than the fitted plane forces one more tile: for a fitted width of 64 the
    // document is 65 wide and its plane 128.
    const Zenfa::ISize snug(fitted.width + 1, text.height + 1);
    // A plane kept larger stays under 1.6 times the text's area.
    ASSERT_LT(double(snug.width) * snug.height, 1.6 * double(text.width) * text.height);
    const std::pair<Zenfa::ISize, Zenfa::ISize> cases[] = {
        {Zenfa::ISize(300, 200), fitted},
        {snug, Zenfa::ISize(fitted.width + 64, tiles(snug.height))},
    };
    for (const auto& [size, planeSize] : cases) {
        SCOPED_TRACE(size.width);
        const auto document = loadFile(vftest::psdFileOfRecords({record}, size.width, size.height), 2);
        ASSERT_TRUE(document);
        ASSERT_EQ(document->Root()->Children().size(), 1u);
        const auto* layer = dynamic_cast<const TextLayer*>(document->Root()->Children()[0].get());
        ASSERT_TRUE(layer);
        const Zenfa::DataStorage::PixelPlane& plane = layer->PixelPlane();
        EXPECT_EQ(plane.size(), planeSize);

        TextLayer::sDataHolder again(*layer->Data());
        // Starting from a blank plane of the document's size is what lets this render end with the
        // same plane size as the load; the copied plane already has its final size.
        again.Plane = Zenfa::DataStorage::PixelPlane(document->Channels(), document->DataType(),
                                                     document->Size(), document->Profile());
        QAbstractTextDocumentLayout::PaintContext paint;
        TextLayer::RenderToPlane(again, Zenfa::RectList(), paint, nullptr);
        ASSERT_EQ(plane.size(), again.Plane.size());
        EXPECT_EQ(plane.channels(), again.Plane.channels());
        EXPECT_EQ(plane.channelType(0), again.Plane.channelType(0));
        const std::vector<uint8_t> alpha = alphaOf(plane);
        EXPECT_EQ(alpha, alphaOf(again.Plane));
        EXPECT_NE(alpha, std::vector<uint8_t>(alpha.size(), 0)) << "the text is drawn";
    }
}
