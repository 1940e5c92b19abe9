#include "NativeDocumentFixtures.h"
#include "document/TextLayerFixtures.h"
#include "support/PlaneFixtures.h"
#include "support/TextFonts.h"

#include "document/LayerGroup.h"
#include "document/TextLayer.h"

#include <gtest/gtest.h>

#include <QTextDocument>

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

class NativeTextLayers : public ::testing::Test {
protected:
    static void SetUpTestSuite() { vftest::textApplication(); }
};

// The kind record's fields after the common header: the f64 pairs are scale, shear, the third
// pair (absent in the older kind) and the resolution.
QByteArray textFields(int32_t boxW, int32_t boxH, float angle, std::vector<double> pairs, uint8_t antialias)
{
    MemoryStream m;
    m.stream->WriteUInt32(uint32_t(boxW));
    m.stream->WriteUInt32(uint32_t(boxH));
    m.stream->WriteFloat(angle);
    for (double v : pairs)
        m.stream->WriteDouble(v);
    m.stream->WriteUInt8(antialias);
    return m.bytes;
}

QByteArray fontBytes(const QFont& font)
{
    MemoryStream m;
    FileFormatZenfa::WriteFont(*m.stream, font);
    return m.bytes;
}

QByteArray codedText(const QString& text)
{
    MemoryStream m;
    FileFormatZenfa::WriteCodedText(*m.stream, text);
    return m.bytes;
}

std::vector<uint8_t> alphaBytes(const Zenfa::DataStorage::PixelPlane& plane)
{
    if (!plane.channel(13))
        return {};
    return vftest::contents(plane.channel(13));
}

const TextLayer* firstText(const DocumentData* d)
{
    if (!d || d->Root()->Children().empty())
        return nullptr;
    return dynamic_cast<const TextLayer*>(d->Root()->Children()[0].get());
}

TEST_F(NativeTextLayers, RoundTripKeepsTheHolderAndRendersTheSamePlane)
{
    TextLayer::DataHandle data = texttest::makeHolder(texttest::kHtml, 144.0, 14);
    data->BoxWidth = 300;
    data->BoxHeight = 120;
    data->TextDocument->setTextWidth(300);
    data->Angle = 7.5f;
    data->Scale = {1.25, 0.75};
    data->Shear = {0.1, -0.05};
    QAbstractTextDocumentLayout::PaintContext paint;
    TextLayer::RenderToPlane(*data, Zenfa::RectList(), paint, nullptr);
    Zenfa::IntrusivePtr<TextLayer> layer(new TextLayer());
    layer->SetName("text");
    layer->SetPosition({4, 6});
    layer->SetData(data);
    auto d = newDocument({200, 150}, texttest::kRgba);
    Layer::ptr_t inserted(layer.get());
    d->InsertLayer(inserted, 0, 0, 0);

    DocumentFile file;
    file.write(recordOf(*d));
    const TextLayer* back = firstText(file.read());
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
    std::memcpy(shortText.data(), &promised, 4);
    const QByteArray noText = codedText(QString());
    const std::vector<double> current = {2, 2, 0, 0, 3, 4, 96, 96};
    const std::vector<double> older = {2, 2, 0, 0, 96, 96};
    using Blocks = std::vector<std::pair<uint32_t, QByteArray>>;
    struct Case {
        const char* what;
        uint32_t kind;
        QByteArray fields;
        Blocks blocks;
        QString error;
        std::function<void(const TextLayer::sDataHolder&)> check;
    };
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
             const QFont f = h.TextDocument->defaultFont();
             EXPECT_FALSE(f.underline());
             EXPECT_FALSE(f.strikeOut());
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
        SCOPED_TRACE(c.what);
        DocumentFile file;
        file.writeBytes(
            documentBody({{c.kind, recordBytes(headerBytes(named(9, "T")) + c.fields, c.blocks)}}));
        const DocumentData* back = file.read();
        EXPECT_EQ(file.error, c.error);
        if (!c.check)
            continue;
        const TextLayer* layer = firstText(back);
        ASSERT_TRUE(layer);
        c.check(*layer->Data());
    }
}

TEST_F(NativeTextLayers, AnOlderRecordIsWrittenBackInTheCurrentForm)
{
    DocumentFile file;
    file.writeBytes(documentBody(
        {{0x800009, recordBytes(headerBytes(named(9, "T")) + textFields(0, 0, 0, {2, 2, 0, 0, 96, 96}, 1),
                                {{7, codedText("old")}})}}));
    const DocumentData* back = file.read();
    ASSERT_TRUE(back) << file.error.toStdString();
    ZenfaLayerVisitor visitor(back->GetLayerSelection());
    back->Root()->Accept(visitor);
    ASSERT_EQ(visitor.Root()->children.size(), 1u);
    const auto& s = visitor.Root()->children[0];
    EXPECT_EQ(s->kindId, 0x800011u);
    MemoryStream kind;
    const uint64_t size = FileFormatZenfa::WriteTextKindRecord(*kind.stream, *s);
    EXPECT_EQ(size, uint64_t(kind.bytes.size()));
    EXPECT_EQ(kind.bytes.mid(headerBytes(*s).size()).toHex(),
              textFields(0, 0, 0, {2, 2, 0, 0, 0, 0, 96, 96}, 1).toHex());
}

} // namespace
