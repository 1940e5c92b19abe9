/*
 * Checks that text, shapes and text-on-path layers survive the native document format, both
 * through a full write and read and from hand-built bytes. The round trips build a layer, draw a
 * reference where a plane is compared, turn the document into a record, write it, read it back and
 * compare the result with the source. The reading cases assemble a single layer record from small
 * byte builders and run it through one shared helper, which compares the error text before handing
 * the loaded holder to a per-case check. Older record kinds are also loaded and collected again to
 * show that they come out in the current form.
 */
#include "NativeDocumentFixtures.h"
#include "document/TextLayerFixtures.h"
#include "support/PlaneFixtures.h"
#include "support/ShapeFixtures.h"
#include "support/TextFonts.h"

#include "document/LayerGroup.h"
#include "document/NameMapTriple.h"
#include "document/ShapePaths.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"

#include <gtest/gtest.h>

#include <QTextDocument>

#include <algorithm>
#include <cstring>
#include <functional>

using namespace Zenfa::Document::FileFormat;
using nativetest::documentBody;
using nativetest::DocumentFile;
using nativetest::headerBytes;
using nativetest::MemoryStream;
using nativetest::named;
using nativetest::newDocument;
using nativetest::recordBytes;
using nativetest::recordOf;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::TextLayer;

namespace {

// Groups the text layer tests so that they share one setup. gtest runs a static suite setup once,
// before the suite's first test, and each suite here has its own, so one suite can be run alone
// with a filter.
class NativeTextLayers : public ::testing::Test {
protected:
    // The tests create QFont and QTextDocument objects and lay text out, and Qt needs a GUI
    // application object for its font database before that.
    static void SetUpTestSuite() { vftest::textApplication(); }
};

// The kind record's fields after the common header: the f64 pairs are scale, shear, the third
// pair (absent in the older kind) and the resolution.
QByteArray textFields(int32_t boxW, int32_t boxH, float angle, std::vector<double> pairs, uint8_t antialias)
{
    MemoryStream m;
    // The cast keeps the bit pattern, so a negative box size would be stored as its two's
    // complement form.
    m.stream->WriteUInt32(uint32_t(boxW));
    m.stream->WriteUInt32(uint32_t(boxH));
    m.stream->WriteFloat(angle);
    for (double v : pairs)
        m.stream->WriteDouble(v);
    m.stream->WriteUInt8(antialias);
    return m.bytes;
}

// The payload of sub-block 8 in the reading cases, made with the production writer so that it
// follows the format's own font layout.
QByteArray fontBytes(const QFont& font)
{
    MemoryStream m;
    Native::WriteFont(*m.stream, font);
    return m.bytes;
}

// The payload of sub-block 7: a 4-byte count, in bytes and not in characters, followed by the
// coded units of two bytes each. A null string gives the count-0 payload used below.
QByteArray codedText(const QString& text)
{
    MemoryStream m;
    Native::WriteCodedText(*m.stream, text);
    return m.bytes;
}

// Returns an empty vector when the plane has no channel 13, so callers can tell "nothing drawn"
// from real contents without touching a null channel.
std::vector<uint8_t> alphaBytes(const Zenfa::DataStorage::PixelPlane& plane)
{
    if (!plane.channel(13))
        return {};
    return vftest::contents(plane.channel(13));
}

// The document's top layer as the kind, null when it is none.
template <class Kind> const Kind* firstLayer(const DocumentData* d)
{
    if (!d || d->Root()->Children().empty())
        return nullptr;
    return dynamic_cast<const Kind*>(d->Root()->Children()[0].get());
}

using Blocks = std::vector<std::pair<uint32_t, QByteArray>>;

// Reads a document whose root holds the one record (a header and the kind's fields, then the
// sub-blocks): the error text, and the loaded layer's holder handed to check when there is one.
template <class Kind, class Check>
void expectRecord(uint32_t kind, const QByteArray& fields, const Blocks& blocks, const QString& error,
                  const Check& check)
{
    DocumentFile file;
    file.writeBytes(documentBody({{kind, recordBytes(headerBytes(named(9, "L")) + fields, blocks)}}));
    // The read has to come before the error is compared, since the error text describes its
    // outcome; a read without trouble is expected to leave "(none)".
    const DocumentData* back = file.read();
    EXPECT_EQ(file.error, error);
    // Cases that expect a failed read pass nullptr, which makes an empty std::function, and end
    // here because there is no layer to inspect.
    if (!check)
        return;
    const Kind* layer = firstLayer<Kind>(back);
    ASSERT_TRUE(layer);
    check(*layer->Data());
}

TEST_F(NativeTextLayers, RoundTripKeepsTheHolderAndRendersTheSamePlane)
{
    TextLayer::DataHandle data = texttest::makeHolder(texttest::kHtml, 144.0, 14);
    data->BoxWidth = 300;
    data->BoxHeight = 120;
    // Matches BoxWidth: a fixed box is expected to come back with its width set on the text
    // document, so the source has to be laid out at 300 as well for the planes and the HTML to
    // agree.
    data->TextDocument->setTextWidth(300);
    // 7.5 is exact as a float, and scale and shear are stored as doubles, so the comparisons after
    // the read can ask for equality instead of a tolerance.
    data->Angle = 7.5f;
    data->Scale = {1.25, 0.75};
    data->Shear = {0.1, -0.05};
    QAbstractTextDocumentLayout::PaintContext paint;
    // Draws the reference plane before the layer is written. It has to follow the box, angle,
    // scale and shear settings above, or the plane would not belong to the stored values.
    TextLayer::RenderToPlane(*data, Zenfa::RectList(), paint, nullptr);
    Zenfa::IntrusivePtr<TextLayer> layer(new TextLayer());
    layer->SetName("text");
    layer->SetPosition({4, 6});
    layer->SetData(data);
    auto d = newDocument({200, 150}, texttest::kRgba);
    Layer::ptr_t inserted(layer.get());
    d->InsertLayer(inserted, 0, 0, 0);

    DocumentFile file;
    // The path of a save: the document is turned into a record, the record into bytes. The read
    // below goes the other way and yields a new document, so nothing compared is shared with the
    // source.
    file.write(recordOf(*d));
    const TextLayer* back = firstLayer<TextLayer>(file.read());
    ASSERT_TRUE(back) << file.error.toStdString();
    const TextLayer::sDataHolder& b = *back->Data();
    EXPECT_EQ(back->Name(), "text");
    EXPECT_EQ(b.BoxWidth, 300);
    EXPECT_EQ(b.BoxHeight, 120);
    EXPECT_EQ(b.Angle, 7.5f);
    EXPECT_EQ(b.Scale.x, 1.25);
    EXPECT_EQ(b.Scale.y, 0.75);
    EXPECT_EQ(b.Shear.x, 0.1);
    EXPECT_EQ(b.Shear.y, -0.05);
    EXPECT_EQ(b.DpiX, 144.0);
    EXPECT_EQ(b.Antialiasing, 1);
    EXPECT_EQ(b.TextDocument->toPlainText(), data->TextDocument->toPlainText());
    EXPECT_EQ(b.TextDocument->toHtml(), data->TextDocument->toHtml());
    EXPECT_EQ(b.TextDocument->defaultFont().family(), "DejaVu Sans");
    EXPECT_EQ(b.TextDocument->textWidth(), 300);
    EXPECT_EQ(b.Plane.size(), data->Plane.size());
    const std::vector<uint8_t> alpha = alphaBytes(data->Plane);
    // Guards the plane comparison: two empty alpha vectors would be equal and the test would pass
    // without anything having been drawn.
    ASSERT_FALSE(alpha.empty());
    EXPECT_EQ(alphaBytes(b.Plane), alpha);
    for (uint32_t id : {2u, 3u, 4u})
        EXPECT_EQ(vftest::contents(b.Plane.channel(id)), vftest::contents(data->Plane.channel(id))) << id;
}

TEST_F(NativeTextLayers, ReadingCases)
{
    QFont underlined(QStringLiteral("DejaVu Sans"), 12);
    underlined.setUnderline(true);
    underlined.setStrikeOut(true);
    QByteArray shortText = codedText("abc");
    const uint32_t promised = 10; // five units, three coded
    // Replaces only the leading count. "abc" supplies 6 bytes while the count now asks for 10, and
    // the expected outcome is an empty text without an error, not the three characters that are
    // there.
    std::memcpy(shortText.data(), &promised, 4);
    const QByteArray noText = codedText(QString());
    // The third pair, 3 and 4, differs from its neighbours, so a reader that took the wrong pair
    // would show it in Perspective. The older list has the same values without that pair, which
    // moves the resolution up by 16 bytes.
    const std::vector<double> current = {2, 2, 0, 0, 3, 4, 96, 96};
    const std::vector<double> older = {2, 2, 0, 0, 96, 96};
    // One row of the table: the bytes to read, the error expected and the check on the loaded
    // holder. The check is null just where an error other than "(none)" is expected.
    struct Case {
        const char* what;
        uint32_t kind;
        QByteArray fields;
        Blocks blocks;
        QString error;
        std::function<void(const TextLayer::sDataHolder&)> check;
    };
    // The last two rows are too short for the 77 bytes that 0x800011 reads: three doubles make 37
    // bytes, and the older layout is cut to 50. Both must end in the read error instead of a layer
    // with made-up fields.
    const std::vector<Case> cases = {
        {"current kind",
         0x800011,
         textFields(0, 0, 0, current, 1),
         {{7, codedText("<p>hello</p>")}},
         "(none)",
         [](const TextLayer::sDataHolder& h) {
             EXPECT_EQ(h.Scale.x, 2.0);
             EXPECT_EQ(h.Perspective.x, 3.0);
             EXPECT_EQ(h.Perspective.y, 4.0);
             EXPECT_EQ(h.TextDocument->toPlainText(), "hello");
         }},
        {"older kind without the third pair",
         0x800009,
         textFields(0, 0, 0, older, 1),
         {},
         "(none)",
         [](const TextLayer::sDataHolder& h) {
             // With six doubles the values 96, 96 must land in the resolution and Perspective must
             // stay 0; read with the current layout they would have become the third pair.
             EXPECT_EQ(h.Scale.x, 2.0);
             EXPECT_EQ(h.Scale.y, 2.0);
             EXPECT_EQ(h.Perspective.x, 0.0);
             EXPECT_EQ(h.Perspective.y, 0.0);
             EXPECT_EQ(h.DpiY, 96.0);
         }},
        {"a box of height 0 is not fixed",
         0x800011,
         textFields(300, 0, 0, current, 1),
         {},
         "(none)",
         [](const TextLayer::sDataHolder& h) { EXPECT_NE(h.TextDocument->textWidth(), 300.0); }},
        {"underline and strike-out leave the default font",
         0x800011,
         textFields(0, 0, 0, current, 1),
         {{8, fontBytes(underlined)}, {7, codedText("<p><u>under</u></p>")}},
         "(none)",
         [](const TextLayer::sDataHolder& h) {
             // The stored font has both decorations set, but they must not reach the default font,
             // where they would apply to the whole text. The underline of the <u> run belongs to
             // the text's own format and has to survive, which the last line of this check
             // confirms.
             const QFont f = h.TextDocument->defaultFont();
             EXPECT_FALSE(f.underline());
             EXPECT_FALSE(f.strikeOut());
             // The strategy comes from the record's antialias byte, not from the stored font: 1
             // gives PreferAntialias here, 0 gives NoAntialias in the next case, with the same
             // font bytes in both.
             EXPECT_EQ(f.styleStrategy(),
                       QFont::StyleStrategy(QFont::PreferQuality | QFont::PreferAntialias));
             EXPECT_TRUE(h.TextDocument->toHtml().contains("underline"));
         }},
        {"antialias 0",
         0x800011,
         textFields(0, 0, 0, current, 0),
         {{8, fontBytes(underlined)}},
         "(none)",
         [](const TextLayer::sDataHolder& h) {
             EXPECT_EQ(h.Antialiasing, 0);
             EXPECT_EQ(h.TextDocument->defaultFont().styleStrategy(),
                       QFont::StyleStrategy(QFont::PreferQuality | QFont::NoAntialias));
         }},
        {"fewer code units than promised",
         0x800011,
         textFields(0, 0, 0, current, 1),
         {{7, shortText}},
         "(none)",
         [](const TextLayer::sDataHolder& h) { EXPECT_TRUE(h.TextDocument->isEmpty()); }},
        {"a byte count of 0",
         0x800011,
         textFields(0, 0, 0, current, 1),
         {{7, noText}},
         "(none)",
         [](const TextLayer::sDataHolder& h) { EXPECT_TRUE(h.TextDocument->isEmpty()); }},
        {"a short kind record",
         0x800011,
         textFields(0, 0, 0, {2, 2, 0}, 1),
         {},
         "Read beyond of file!",
         nullptr},
        {"an older record read as current",
         0x800011,
         textFields(0, 0, 0, older, 1).left(50),
         {},
         "Read beyond of file!",
         nullptr},
    };
    for (const Case& c : cases) {
        // Adds the case's name to any failure reported inside the helper, whose own line numbers
        // are the same for every row.
        SCOPED_TRACE(c.what);
        expectRecord<TextLayer>(c.kind, c.fields, c.blocks, c.error, c.check);
    }
}

// Goes through the in-memory structures instead of a whole file: load the 0x800009 record, collect
// the layers with the visitor as for a save, then write the single kind record and compare its
// bytes.
TEST_F(NativeTextLayers, AnOlderRecordIsWrittenBackInTheCurrentForm)
{
    DocumentFile file;
    file.writeBytes(documentBody(
        {{0x800009, recordBytes(headerBytes(named(9, "T")) + textFields(0, 0, 0, {2, 2, 0, 0, 96, 96}, 1),
                                {{7, codedText("old")}})}}));
    const DocumentData* back = file.read();
    ASSERT_TRUE(back) << file.error.toStdString();
    ZenfaLayerVisitor visitor(back->GetLayerSelection());
    // The visitor's tree is filled by this walk, so its children can be looked at only afterwards.
    back->Root()->Accept(visitor);
    ASSERT_EQ(visitor.Root()->children.size(), 1u);
    const auto& s = visitor.Root()->children[0];
    EXPECT_EQ(s->kindId, 0x800011u);
    MemoryStream kind;
    const uint64_t size = Native::WriteTextKindRecord(*kind.stream, *s);
    // The writer's return value has to equal the number of bytes it put in the stream.
    EXPECT_EQ(size, uint64_t(kind.bytes.size()));
    // Skips the common header, whose length depends on the layer, and compares the fields alone.
    // The six doubles 2, 2, 0, 0, 96, 96 must have grown to eight, with a zero pair in front of
    // the resolution. Hex text makes a mismatch readable in the failure output.
    EXPECT_EQ(kind.bytes.mid(headerBytes(*s).size()).toHex(),
              textFields(0, 0, 0, {2, 2, 0, 0, 0, 0, 96, 96}, 1).toHex());
}

} // namespace

namespace {

using Zenfa::Document::Shape_Elements;
using Zenfa::Document::Shapes;
using Zenfa::Document::ShapesLayer;
using Zenfa::Document::ShapeStyle;

class NativeShapesLayers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vftest::textApplication(); }
};

// Compares element by element and point by point. The size checks are ASSERTs because the loops
// index both lists with the first one's size and would run past the end of a shorter second list.
void expectSameElements(const Shapes& a, const Shapes& b)
{
    EXPECT_EQ(a.Angle, b.Angle);
    EXPECT_EQ(a.Scale.x, b.Scale.x);
    EXPECT_EQ(a.Scale.y, b.Scale.y);
    EXPECT_EQ(a.Shear.x, b.Shear.x);
    EXPECT_EQ(a.Shear.y, b.Shear.y);
    ASSERT_EQ(a.Elements.size(), b.Elements.size());
    for (size_t i = 0; i < a.Elements.size(); ++i) {
        const Shape_Elements& ea = *a.Elements[i];
        const Shape_Elements& eb = *b.Elements[i];
        EXPECT_EQ(ea.CombineMode, eb.CombineMode);
        // Only the two low bits are compared: the reading cases show bit 0 following the record's
        // flag byte and bit 1 its closed byte. Other bits may differ without failing the test.
        EXPECT_EQ(ea.flags() & 3u, eb.flags() & 3u);
        EXPECT_EQ(ea.Reserved, eb.Reserved);
        EXPECT_EQ(ea.SubpathStart, eb.SubpathStart);
        EXPECT_EQ(ea.RelativePoint.x, eb.RelativePoint.x);
        EXPECT_EQ(ea.RelativePoint.y, eb.RelativePoint.y);
        ASSERT_EQ(ea.PathPoints.size(), eb.PathPoints.size());
        for (size_t k = 0; k < ea.PathPoints.size(); ++k) {
            EXPECT_EQ(ea.PathPoints[k].x, eb.PathPoints[k].x);
            EXPECT_EQ(ea.PathPoints[k].y, eb.PathPoints[k].y);
            EXPECT_EQ(ea.PathPoints[k].kind, eb.PathPoints[k].kind);
        }
    }
}

TEST_F(NativeShapesLayers, RoundTripKeepsStyleFillAndPathsAndRendersTheSamePlane)
{
    struct Case {
        const char* what;
        int fill;
        int dash;
    };
    // The two rows cover both fill modes and both forms of dash data: style 6 carries its own
    // pattern, while style 3 goes without one.
    for (const Case& c : {Case{"solid fill, custom dashes", ShapeStyle::SolidFill, 6},
                          Case{"gradient fill, dots", ShapeStyle::GradientFillMode, 3}}) {
        SCOPED_TRACE(c.what);
        ShapesLayer::DataHandle data(new ShapesLayer::sDataHolder());
        ShapeStyle& style = data->Style;
        style.FillMode = c.fill;
        style.FillColor = Zenfa::DataStorage::ColorExchange(QColor(30, 140, 220));
        style.AlignWithLayer = 0;
        style.PenEnabled = 2;
        style.PenStyle = c.dash;
        // A pattern is given only with style 6, the style for which the record has room for one.
        // With style 3 the vector stays empty, so the loaded pattern can be expected to equal it.
        style.DashPattern = c.dash == 6 ? std::vector<float>{3, 1, 1, 1} : std::vector<float>{};
        style.PenCapStyle = Qt::RoundCap;
        style.PenJoinStyle = Qt::BevelJoin;
        style.PenWidth = 3;
        style.PenColor = Zenfa::DataStorage::ColorExchange(QColor(200, 20, 20));
        style.PenOpacity = 55;
        // The gradient values are set for the solid fill too, and the checks below expect them
        // back in both rows: a shapes layer keeps its gradient settings even while they are not in
        // use.
        style.GradientFill.Opacity = 80;
        style.GradientFill.Mode = 7;
        style.GradientFill.Reverse = 1;
        style.GradientFill.Dither = 0;
        style.GradientFill.Type = 2;
        style.GradientFill.Offset[0] = 0.25;
        style.GradientFill.Offset[1] = -0.5;
        style.GradientFill.Angle = 30.0;
        style.GradientFill.Scale = 0.75;
        Shape_Elements::ptr_t rect = vftest::rectanglePath(2, 2, 60, 40);
        // Winding fill, the reserved number 9 and an off-centre relative point are set on the
        // rectangle, and the ellipse subtracts from it, so the elements differ in what they store
        // and a swap or a dropped field shows up.
        rect->SetWindingFill(true);
        rect->Reserved = 9;
        rect->RelativePoint = {0.25, 0.75};
        Shape_Elements::ptr_t ellipse = vftest::ellipsePath(40, 30, 20, 12);
        ellipse->SetCombineMode(Shape_Elements::Subtract);
        data->ShapeSet->Elements = {rect, ellipse};
        data->ShapeSet->Angle = 0.0f;
        data->Plane = Zenfa::DataStorage::PixelPlane(texttest::kRgba, -1, {0, 0}, {});
        Zenfa::Document::NameMapTriple context;
        // The size and the position must equal those given to the document and the layer below.
        // Loading draws the plane for the layer at {5, 7} in a 120 by 90 document, so other values
        // here would give a different reference.
        ShapesLayer::RenderToPlane(*data, {120, 90}, {5, 7}, context, nullptr);

        Zenfa::IntrusivePtr<ShapesLayer> layer(new ShapesLayer());
        layer->SetName("shapes");
        layer->SetPosition({5, 7});
        layer->SetData(data);
        auto d = newDocument({120, 90}, texttest::kRgba);
        Layer::ptr_t inserted(layer.get());
        d->InsertLayer(inserted, 0, 0, 0);
        DocumentFile file;
        file.write(recordOf(*d));
        const ShapesLayer* back = firstLayer<ShapesLayer>(file.read());
        ASSERT_TRUE(back) << file.error.toStdString();
        const ShapesLayer::sDataHolder& b = *back->Data();
        // The comparison of whole styles only says yes or no. The single fields after it name what
        // went wrong and also cover gradient values, which style equality does not always count.
        EXPECT_TRUE(b.Style == style);
        EXPECT_EQ(b.Style.AlignWithLayer, 0);
        EXPECT_EQ(b.Style.PenEnabled, 2);
        EXPECT_EQ(b.Style.PenOpacity, 55);
        EXPECT_EQ(b.Style.DashPattern, style.DashPattern);
        EXPECT_EQ(b.Style.PenCapStyle, int(Qt::RoundCap));
        EXPECT_EQ(b.Style.PenJoinStyle, int(Qt::BevelJoin));
        EXPECT_EQ(b.Style.GradientFill.Mode, 7u);
        EXPECT_EQ(b.Style.GradientFill.Type, 2u);
        EXPECT_EQ(b.Style.GradientFill.Offset[1], -0.5);
        EXPECT_EQ(b.Style.GradientFill.Scale, 0.75);
        EXPECT_EQ(b.Style.GradientFill.Dither, 0);
        EXPECT_TRUE(Zenfa::Document::sameGradientStops(b.Style.Gradient.Points, style.Gradient.Points));
        expectSameElements(*data->ShapeSet, *b.ShapeSet);
        ASSERT_EQ(b.Plane.size(), data->Plane.size());
        // Equal sizes alone would also hold for two empty planes.
        ASSERT_GT(b.Plane.width(), 0);
        for (uint32_t id : {2u, 3u, 4u, 13u})
            EXPECT_EQ(vftest::contents(b.Plane.channel(id)), vftest::contents(data->Plane.channel(id))) << id;
    }
}

// A style record of the bytes given, its colours red.
QByteArray styleRecord(uint8_t fill, uint8_t stroke, uint8_t cap, uint8_t join, uint8_t dash,
                       std::vector<float> dashes = {})
{
    const QByteArray red = [] {
        MemoryStream m;
        Native::WriteColor(*m.stream, Zenfa::DataStorage::ColorExchange(QColor(Qt::red)));
        return m.bytes;
    }();
    MemoryStream m;
    m.stream->WriteUInt8(fill);
    m.stream->WriteData(red.constData(), red.size());
    m.stream->WriteUInt8(1);
    m.stream->WriteUInt8(stroke);
    m.stream->WriteUInt8(cap);
    m.stream->WriteUInt8(join);
    m.stream->WriteUInt32(2);
    m.stream->WriteData(red.constData(), red.size());
    m.stream->WriteUInt32(100);
    m.stream->WriteUInt8(dash);
    // Mirrors the format's condition: the count and the floats follow only for style 6, and the
    // count is present even when it is 0. For another style the dashes argument has no effect.
    if (dash == 6) {
        m.stream->WriteUInt32(uint32_t(dashes.size()));
        for (float v : dashes)
            m.stream->WriteFloat(v);
    }
    return m.bytes;
}

// The per-element input of shapeList. The closed byte exists in form 37 only, so setting it for
// the older forms changes nothing in the bytes.
struct ElementBytes {
    uint8_t rule = 0, flag = 0, closed = 0;
    std::vector<uint8_t> kinds;
};

// A shape list of the form (37, 36 or 33) with one element per entry, its points on a line.
QByteArray shapeList(uint32_t form, const std::vector<ElementBytes>& elements, uint32_t count = ~0u)
{
    MemoryStream m;
    m.stream->WriteFloat(0);
    for (double v : {1.0, 1.0, 0.0, 0.0})
        m.stream->WriteDouble(v);
    m.stream->WriteUInt32(count != ~0u ? count : uint32_t(elements.size()));
    for (const ElementBytes& e : elements) {
        // The order of these conditions is the order of the fields: form 37 has two leading
        // integers, form 36 one and form 33 none. Moving one would shift everything after it for
        // that form.
        if (form == 37)
            m.stream->WriteUInt32(0);
        if (form != 33)
            m.stream->WriteUInt32(0);
        if (form == 37) {
            m.stream->WriteDouble(0.5);
            m.stream->WriteDouble(0.5);
        }
        m.stream->WriteUInt8(e.rule);
        m.stream->WriteUInt8(e.flag);
        if (form == 37)
            m.stream->WriteUInt8(e.closed);
        m.stream->WriteUInt32(uint32_t(e.kinds.size()));
        for (size_t i = 0; i < e.kinds.size(); ++i) {
            // The points are (0, 5), (10, 5), (20, 5) and so on; the tests look at their number
            // and kind, not at where they lie.
            m.stream->WriteDouble(double(i) * 10);
            m.stream->WriteDouble(5);
            m.stream->WriteUInt8(e.kinds[i]);
        }
    }
    return m.bytes;
}

TEST_F(NativeShapesLayers, ReadingCases)
{
    QByteArray geometry;
    {
        MemoryStream m;
        m.stream->WriteUInt32(100);
        m.stream->WriteUInt32(2);
        m.stream->WriteUInt8(0);
        m.stream->WriteUInt8(1);
        // The gradient type, out of range on purpose: 5 has to be read as 0 while the other fields
        // are still taken.
        m.stream->WriteUInt8(5);
        for (double v : {0.0, 0.0, 0.0, 1.0})
            m.stream->WriteDouble(v);
        geometry = m.bytes;
    }
    // One element with both the flag and the closed byte set, so that its low flag bits are 3, a
    // value the lists in the older forms below do not produce.
    const QByteArray line = shapeList(37, {{1, 1, 1, {0, 1, 1}}});
    struct Case {
        const char* what;
        QByteArray style;
        Blocks blocks;
        QString error;
        std::function<void(const ShapesLayer::sDataHolder&)> check;
    };
    // The two oversized counts check that a count is not believed: 0x10000000 promises 268435456
    // elements where one follows, and in the other row the last four bytes, a point count of 0,
    // are swapped for a huge one with no points behind it. Both must end in the read error.
    const std::vector<Case> cases = {
        {"cap 7 and join 0 are flat and miter",
         styleRecord(1, 1, 7, 0, 1),
         {{37, line}},
         "(none)",
         [](const ShapesLayer::sDataHolder& h) {
             // Unknown cap and join bytes fall back instead of failing the read. Known ones are
             // mapped to Qt's values: in the next case cap 3 becomes RoundCap and join 2
             // BevelJoin.
             EXPECT_EQ(h.Style.PenCapStyle, int(Qt::FlatCap));
             EXPECT_EQ(h.Style.PenJoinStyle, int(Qt::MiterJoin));
             EXPECT_EQ(h.Style.PenEnabled, 1);
         }},
        {"dash style 6 reads its pattern",
         styleRecord(1, 1, 3, 2, 6, {4, 2, 1, 2}),
         {},
         "(none)",
         [](const ShapesLayer::sDataHolder& h) {
             EXPECT_EQ(h.Style.PenStyle, 6);
             EXPECT_EQ(h.Style.DashPattern, std::vector<float>({4, 2, 1, 2}));
             EXPECT_EQ(h.Style.PenCapStyle, int(Qt::RoundCap));
             EXPECT_EQ(h.Style.PenJoinStyle, int(Qt::BevelJoin));
         }},
        {"out-of-range style bytes fall back",
         styleRecord(9, 5, 1, 1, 8),
         {},
         "(none)",
         [](const ShapesLayer::sDataHolder& h) {
             // Each byte falls back by itself: fill 9 to 0, stroke 5 to 0 and dash 8 to 1, which
             // is not 0 like the others.
             EXPECT_EQ(h.Style.FillMode, 0);
             EXPECT_EQ(h.Style.PenEnabled, 0);
             EXPECT_EQ(h.Style.PenStyle, 1);
         }},
        {"dash style 6 with count 0",
         styleRecord(1, 1, 1, 1, 6, {}),
         {},
         "(none)",
         [](const ShapesLayer::sDataHolder& h) { EXPECT_TRUE(h.Style.DashPattern.empty()); }},
        {"gradient type 5 is type 0",
         styleRecord(2, 0, 1, 1, 1),
         {{32, geometry}},
         "(none)",
         [](const ShapesLayer::sDataHolder& h) {
             EXPECT_EQ(h.Style.GradientFill.Type, 0u);
             EXPECT_EQ(h.Style.GradientFill.Mode, 2u);
         }},
        {"36 before 33",
         styleRecord(1, 0, 1, 1, 1),
         {{33, shapeList(33, {{0, 0, 0, {0, 1}}, {0, 0, 0, {0, 1}}})},
          {36, shapeList(36, {{2, 1, 0, {0, 1, 1}}})}},
         "(none)",
         [](const ShapesLayer::sDataHolder& h) {
             // List 33 comes first in the blocks and has two elements, list 36 has one with three
             // points. Finding one element shows that the newer form wins whatever the order, and
             // that the lists are not joined.
             ASSERT_EQ(h.ShapeSet->Elements.size(), 1u);
             EXPECT_EQ(h.ShapeSet->Elements[0]->CombineMode, 2);
             EXPECT_EQ(h.ShapeSet->Elements[0]->PathPoints.size(), 3u);
             // Bit 0 comes from the flag byte. Bit 1 stays clear because form 36 has no closed
             // byte to set it.
             EXPECT_EQ(h.ShapeSet->Elements[0]->flags() & 3u, 1u);
         }},
        {"37 before 36",
         styleRecord(1, 0, 1, 1, 1),
         {{36, shapeList(36, {{0, 0, 0, {0, 1}}})}, {37, line}},
         "(none)",
         [](const ShapesLayer::sDataHolder& h) {
             ASSERT_EQ(h.ShapeSet->Elements.size(), 1u);
             // Both bits set can come only from list 37, since the element in list 36 has its flag
             // at 0.
             EXPECT_EQ(h.ShapeSet->Elements[0]->flags() & 3u, 3u);
         }},
        {"the oldest list alone",
         styleRecord(1, 0, 1, 1, 1),
         {{33, shapeList(33, {{1, 0, 0, {0, 1}}})}},
         "(none)",
         [](const ShapesLayer::sDataHolder& h) {
             ASSERT_EQ(h.ShapeSet->Elements.size(), 1u);
             EXPECT_EQ(h.ShapeSet->Elements[0]->CombineMode, 1);
         }},
        {"no points, flags still set; kind 9 is 0; rule 5 is 0",
         styleRecord(1, 0, 1, 1, 1),
         {{37, shapeList(37, {{1, 1, 1, {}}, {5, 0, 0, {0, 9}}})}},
         "(none)",
         [](const ShapesLayer::sDataHolder& h) {
             // An element without points is kept, with its rule and flags, and not dropped. In the
             // second element the unknown rule 5 and the unknown point kind 9 both become 0, and
             // the read goes on without an error.
             ASSERT_EQ(h.ShapeSet->Elements.size(), 2u);
             EXPECT_TRUE(h.ShapeSet->Elements[0]->PathPoints.empty());
             EXPECT_EQ(h.ShapeSet->Elements[0]->CombineMode, 1);
             EXPECT_EQ(h.ShapeSet->Elements[0]->flags() & 3u, 3u);
             EXPECT_EQ(h.ShapeSet->Elements[1]->CombineMode, 0);
             ASSERT_EQ(h.ShapeSet->Elements[1]->PathPoints.size(), 2u);
             EXPECT_EQ(h.ShapeSet->Elements[1]->PathPoints[1].kind, 0);
         }},
        {"an element count past the list",
         styleRecord(1, 0, 1, 1, 1),
         {{37, shapeList(37, {{0, 0, 0, {0, 1}}}, 0x10000000)}},
         "Read beyond of file!",
         nullptr},
        {"a point count past the list",
         styleRecord(1, 0, 1, 1, 1),
         {{37, shapeList(37, {{0, 0, 0, {}}}).chopped(4) + QByteArray::fromHex("ffffff7f")}},
         "Read beyond of file!",
         nullptr},
        {"a short style record", styleRecord(1, 0, 1, 1, 1).left(12), {}, "Read beyond of file!", nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRecord<ShapesLayer>(0x80000B, c.style, c.blocks, c.error, c.check);
    }
}

} // namespace

namespace {

using Zenfa::Document::TextOnPathLayer;
using OnPath = TextOnPathLayer::sDataHolder;

class NativeTextOnPathLayers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vftest::textApplication(); }
};

// The directory ids of the record the writer makes of the holder.
std::vector<uint32_t> storedBlocks(const OnPath::ptr_t& data)
{
    auto s = std::make_shared<ZenfaLayerStruct>(named(4, "path"));
    s->kindId = Native::TextOnPathLayerKind;
    s->textOnPath = data;
    nativetest::NativeFile f;
    f.add(s->kindId, [&](ZenfaFileStruct& st) { return Native::WriteLayerRecord(st, s); });
    // The file is finished before block 0 is opened, so the directory is read from a complete
    // record.
    f.finish();
    auto window = f.block(0);
    std::vector<uint32_t> ids;
    for (const BlockDirectoryEntry& e : Native::ReadBlockDirectory(*window))
        ids.push_back(e.id);
    return ids;
}

// Covers what the record stores. The path itself is left out because it is not expected to come
// back, and the gradient angle because it returns only with a gradient fill; the round trip checks
// both separately.
void expectSameHolder(const OnPath& a, const OnPath& b)
{
    EXPECT_EQ(a.PathSourceId, b.PathSourceId);
    EXPECT_EQ(a.Text, b.Text);
    EXPECT_EQ(a.FontFamily, b.FontFamily);
    EXPECT_EQ(a.FontPointSize, b.FontPointSize);
    EXPECT_EQ(a.FontWeight, b.FontWeight);
    EXPECT_EQ(a.FontItalic, b.FontItalic);
    EXPECT_EQ(a.FontCapitalization, b.FontCapitalization);
    EXPECT_EQ(a.VerticalAlignment, b.VerticalAlignment);
    EXPECT_EQ(a.PathFlags, b.PathFlags);
    EXPECT_EQ(a.Antialiasing, b.Antialiasing);
    EXPECT_EQ(a.Alignment, b.Alignment);
    EXPECT_EQ(a.StartOffset, b.StartOffset);
    EXPECT_EQ(a.BaselineOffset, b.BaselineOffset);
    EXPECT_EQ(a.LetterSpacing, b.LetterSpacing);
    EXPECT_EQ(a.DpiX, b.DpiX);
    EXPECT_EQ(a.DpiY, b.DpiY);
    // Expected to hold for the solid fill as well, although the gradient angle is then 45 on one
    // side and 0 on the other: style equality does not count the angle there.
    EXPECT_TRUE(a.Style == b.Style);
    EXPECT_EQ(a.Style.FillMode, b.Style.FillMode);
}

// Runs the same holder with a solid and a gradient fill. The fields are set to values that mostly
// differ from one another, so that two fields exchanged by the writer or the reader would be
// noticed.
TEST_F(NativeTextOnPathLayers, RoundTripKeepsTheHolderWithTheFillSubBlocksOfAGradientOnly)
{
    for (int fill : {int(ShapeStyle::SolidFill), int(ShapeStyle::GradientFillMode)}) {
        SCOPED_TRACE(fill);
        OnPath::ptr_t data = texttest::paintable(QStringLiteral("Along the path"), 24);
        data->PathSourceId = 77;
        data->FontWeight = 75;
        data->FontItalic = true;
        data->FontCapitalization = 1;
        data->VerticalAlignment = 2;
        data->PathFlags = 4;
        data->Antialiasing = 0;
        data->Alignment = 1;
        data->StartOffset = 12;
        data->BaselineOffset = -3;
        data->LetterSpacing = 2;
        data->DpiX = 150;
        data->DpiY = 120;
        data->Style.FillMode = fill;
        data->Style.PenEnabled = 1;
        data->Style.PenWidth = 2;
        data->Style.GradientFill.Angle = 45;
        const std::vector<uint32_t> blocks = storedBlocks(data);
        const bool gradient = fill == ShapeStyle::GradientFillMode;
        // Blocks 31 and 32 carry the gradient, so they must appear once with a gradient fill and
        // be absent otherwise. Block 6, the text, is present in both cases.
        EXPECT_EQ(std::count(blocks.begin(), blocks.end(), 31u), gradient ? 1 : 0);
        EXPECT_EQ(std::count(blocks.begin(), blocks.end(), 32u), gradient ? 1 : 0);
        EXPECT_EQ(std::count(blocks.begin(), blocks.end(), 6u), 1);

        Zenfa::IntrusivePtr<TextOnPathLayer> layer(new TextOnPathLayer());
        layer->SetName("on path");
        layer->SetData(data);
        auto d = newDocument({120, 90}, texttest::kRgba);
        Layer::ptr_t inserted(layer.get());
        d->InsertLayer(inserted, 0, 0, 0);
        DocumentFile file;
        file.write(recordOf(*d));
        const TextOnPathLayer* back = firstLayer<TextOnPathLayer>(file.read());
        ASSERT_TRUE(back) << file.error.toStdString();
        expectSameHolder(*data, *back->Data());
        // With the solid fill the angle of 45 was not stored, so the loaded style has 0. A shapes
        // layer differs here: it keeps its gradient values for a solid fill too.
        EXPECT_EQ(back->Data()->Style.GradientFill.Angle, gradient ? 45.0 : 0.0);
        // The record refers to its path by PathSourceId, 77 here; reading alone does not fill in
        // the outline.
        EXPECT_TRUE(back->Data()->Path.empty());
    }
}

TEST_F(NativeTextOnPathLayers, ReadingCases)
{
    // A default holder, used to show that fields the older kind does not store keep their defaults
    // after a read.
    const OnPath fresh;
    // Builds both kinds of record. The older one has no reserved pair and has a plain colour in
    // the middle, while the current one ends in a whole shape style. The numbers 5, 18, 4 and 3
    // are the ones the checks look for, so a field read at a wrong offset is noticed.
    auto kindRecord = [](bool older, double reservedA, double reservedB) {
        MemoryStream m;
        m.stream->WriteUInt32(5);
        m.stream->WriteDouble(96);
        m.stream->WriteDouble(96);
        if (!older) {
            m.stream->WriteDouble(reservedA);
            m.stream->WriteDouble(reservedB);
        }
        Native::WriteUtf16String(*m.stream, "DejaVu Sans");
        for (uint32_t v : {18u, 50u})
            m.stream->WriteUInt32(v);
        m.stream->WriteUInt8(0);
        if (older)
            Native::WriteColor(*m.stream, Zenfa::DataStorage::ColorExchange(QColor(Qt::red)));
        for (uint32_t v : {0u, 0u, 4u})
            m.stream->WriteUInt32(v);
        m.stream->WriteUInt8(1);
        for (uint32_t v : {0u, 3u, 0u, 0u})
            m.stream->WriteUInt32(v);
        if (!older)
            Native::WriteShapeStyle(*m.stream, ShapeStyle());
        return m.bytes;
    };
    // The letters a and b as 16-bit units, low byte first, and a closing 0 unit. Cutting it to 4
    // bytes removes just that closing unit, which the reader insists on.
    const QByteArray ab = QByteArray::fromHex("610062000000");
    struct Case {
        const char* what;
        uint32_t kind;
        QByteArray record;
        Blocks blocks;
        QString error;
        std::function<void(const OnPath&)> check;
    };
    // In the last row the older layout is read as 0x800015. The 16 bytes of the reserved pair are
    // missing, so what follows is read from shifted positions and the record runs out before its
    // end.
    const std::vector<Case> cases = {
        {"the reserved pair is ignored",
         0x800015,
         kindRecord(false, 5.0, 7.0),
         {{6, ab}},
         "(none)",
         [](const OnPath& h) {
             // The reserved values 5.0 and 7.0 must leave no trace, and the fields behind them
             // must still be found at their places.
             EXPECT_EQ(h.Text, "ab");
             EXPECT_EQ(h.PathSourceId, 5u);
             EXPECT_EQ(h.PathFlags, 4u);
             EXPECT_EQ(h.StartOffset, 3);
             EXPECT_EQ(h.FontPointSize, 18);
         }},
        {"the older kind's colour is the fill",
         0x800014,
         kindRecord(true, 0, 0),
         {},
         "(none)",
         [&](const OnPath& h) {
             // The older kind has one colour and no pen. Loading turns the colour into a solid
             // fill and leaves the pen at its defaults. Without block 6 the text is empty, which
             // is not an error.
             EXPECT_EQ(h.Style.FillMode, int(ShapeStyle::SolidFill));
             EXPECT_EQ(h.Style.FillColor.toQColor(), QColor(Qt::red));
             EXPECT_EQ(h.Style.PenEnabled, fresh.Style.PenEnabled);
             EXPECT_EQ(h.Style.PenWidth, fresh.Style.PenWidth);
             EXPECT_EQ(h.StartOffset, 3);
             EXPECT_TRUE(h.Text.isEmpty());
         }},
        {"a text without its 0 unit",
         0x800015,
         kindRecord(false, 1, 1),
         {{6, ab.left(4)}},
         "Read beyond of file!",
         nullptr},
        {"an older record read as current",
         0x800015,
         kindRecord(true, 0, 0),
         {},
         "Read beyond of file!",
         nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        expectRecord<TextOnPathLayer>(c.kind, c.record, c.blocks, c.error, c.check);
    }

    // "ab" is stored as its units and a 0 unit; an older record is written back as the current kind.
    DocumentFile older;
    older.writeBytes(documentBody(
        {{0x800014, recordBytes(headerBytes(named(9, "P")) + kindRecord(true, 0, 0), {{6, ab}})}}));
    const DocumentData* back = older.read();
    ASSERT_TRUE(back) << older.error.toStdString();
    ZenfaLayerVisitor visitor(back->GetLayerSelection());
    back->Root()->Accept(visitor);
    ASSERT_EQ(visitor.Root()->children.size(), 1u);
    EXPECT_EQ(visitor.Root()->children[0]->kindId, 0x800015u);
    MemoryStream text;
    // Writes the loaded text again and compares it with the six bytes it was read from, so the
    // closing unit is neither lost nor taken into the string.
    Native::WriteUtf16String(*text.stream, visitor.Root()->children[0]->textOnPath->Text);
    EXPECT_EQ(text.bytes.toHex(), ab.toHex());
}

// A shapes layer draws its plane in the document's element type: a file whose document claims a
// type no layer is made in is refused before any layer is drawn, whatever the shapes hold.
TEST_F(NativeShapesLayers, ADocumentOfAForeignElementTypeIsRefused)
{
    ShapesLayer::DataHandle data(new ShapesLayer::sDataHolder());
    data->Style.FillMode = ShapeStyle::SolidFill;
    data->Style.FillColor = Zenfa::DataStorage::ColorExchange(QColor(30, 140, 220));
    data->Style.PenEnabled = 1;
    data->Style.PenWidth = 3;
    data->ShapeSet->Elements = {vftest::rectanglePath(2, 2, 60, 40)};
    data->Plane = Zenfa::DataStorage::PixelPlane(texttest::kRgba, -1, {0, 0}, {});
    Zenfa::Document::NameMapTriple context;
    // Drawn for the same document size and layer position as set below, because the accepted cases
    // compare the loaded plane's size with this one.
    ShapesLayer::RenderToPlane(*data, {100, 70}, {5, 7}, context, nullptr);
    Zenfa::IntrusivePtr<ShapesLayer> layer(new ShapesLayer());
    layer->SetPosition({5, 7});
    layer->SetData(data);
    auto d = newDocument({100, 70}, texttest::kRgba);
    Layer::ptr_t inserted(layer.get());
    d->InsertLayer(inserted, 0, 0, 0);

    struct Case {
        int type;
        QString error;
    };
    // 81: a user element of 81 bytes; -4: double, which documents are not made in; 0: no type.
    for (const Case& c : {Case{81, "Damaged file!"}, Case{-4, "Damaged file!"}, Case{0, "Damaged file!"},
                          Case{-2, "(none)"}, Case{-3, "(none)"}}) {
        SCOPED_TRACE(c.type);
        LayerDocumentRecord record = recordOf(*d);
        // Only the claimed type changes; the layer and its shapes stay the same in each case, so a
        // different outcome can come from the type alone.
        record.dataType = c.type;
        DocumentFile file;
        file.write(record);
        const ShapesLayer* back = firstLayer<ShapesLayer>(file.read());
        EXPECT_EQ(file.error, c.error);
        // A refused document has no layer to look at, and the loop goes on with the next type.
        if (c.error != "(none)")
            continue;
        ASSERT_TRUE(back);
        // The loaded plane must have the type the file claims, not that of the source plane. The
        // contents are not compared since the element types differ, but the size does not depend
        // on the type.
        EXPECT_EQ(back->Data()->Plane.channelType(0), c.type);
        EXPECT_EQ(back->Data()->Plane.size(), data->Plane.size());
    }
}

} // namespace
