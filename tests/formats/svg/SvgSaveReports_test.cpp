// What an SVG save writes for the layers a file can hold but once wrote wrongly (a hidden layer,
// an unnamed outline that text follows, a text without a family or size), and the save checks'
// report of what SVG 1.1 cannot hold at all.

#include "formats/svg/FileFormatSVG.h"

#include "document/AdjustLayer.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayerFixtures.h"
#include "document/TextLayer.h"
#include "document/TextLayerFixtures.h"
#include "document/effects/DropShadow.h"
#include "formats/svg/FileSaveOptionsSVG.h"
#include "support/ShapeFixtures.h"
#include "support/SvgOutput.h"

#include <QBuffer>

#include <gtest/gtest.h>

#include <functional>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::DataStorage;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;

namespace {

// One channel mask is shared by the documents, the raster planes and the image handed to the
// format, so the three agree on their channels.
constexpr ChannelSet kRgba =
    channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue) | channelBit(ChannelAlpha);

DocumentData::ptr_t newDocument(ISize size)
{
    DocumentData::ptr_t d(new DocumentData);
    d->SetSize(size);
    d->SetChannelSet(kRgba);
    d->SetDataType(TypeU8);
    return d;
}

// The pixels keep whatever the plane's constructor gave them, since the save checks are asked
// about layer properties and not about colours. The combiner is set here because several of the
// table's cases change opacity or blend mode through Combiner() without testing it first.
Layer::ptr_t rasterLayer(ISize size)
{
    PixelPlane::shared_ptr_t plane(new PixelPlane(kRgba, TypeU8, size, PixelPlane::ProfilePtr()));
    auto* layer = new Zenfa::Document::RasterLayer;
    layer->SetPixelPlane(plane);
    layer->SetName(QStringLiteral("pixels"));
    layer->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
    return Layer::ptr_t(layer);
}

// The temporary handle that makeLayer returns lives until the end of its statement, so the new
// handle takes hold of the layer before the first one lets go. Both layers of the hidden-layer
// test get the same square from this helper, so there they differ in name and flags alone.
Layer::ptr_t shapesLayer(const char* name, DocumentData& document)
{
    Zenfa::Document::NameMapTriple context;
    Layer::ptr_t layer(shapestest::makeLayer({vftest::rectanglePath(5, 5, 20, 20)},
                                             shapestest::solidStyle(false), document, context)
                           .get());
    layer->SetName(QString::fromUtf8(name));
    return layer;
}

// Runs the save check by itself, without options, device or output. The image is a plane of the
// document's size and channels that nobody has drawn into, and the mask of available features is
// dropped.
uint32_t lostOf(const DocumentData::ptr_t& document)
{
    FileFormatSVG format;
    DocumentList list;
    list.entries.push_back({document, QString()});
    PixelPlane image(kRgba, TypeU8, document->Size(), PixelPlane::ProfilePtr());
    uint32_t available = 0, lost = 0;
    format.CheckSaveDocument(list, image, available, lost);
    return lost;
}

// Takes a document through the whole save in the order the format needs: options first, then
// ExportDocument to fill them with records, then PrepareSaveImage, then Save to the device. A
// failed save is noted with EXPECT because the ASSERT macros return without a value and so cannot
// stand in a function that returns bytes.
QByteArray saved(const DocumentData::ptr_t& document)
{
    FileFormatSVG format;
    DocumentList list;
    list.entries.push_back({document, QString()});
    FileSaveOptionsPtr options = format.CreateSaveOptions(2, -1, document->Size(), 0, 0, QString());
    PixelPlane image(kRgba, TypeU8, document->Size(), PixelPlane::ProfilePtr());
    format.ExportDocument(options, list, image);
    format.PrepareSaveImage(options);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    options->device = &buffer;
    EXPECT_TRUE(format.Save(options, nullptr)) << format.GetLastError().toStdString();
    // The options hold a plain pointer to a local buffer that is destroyed before they are, so the
    // pointer is cleared as soon as the save is over.
    options->device = nullptr;
    EXPECT_EQ(vftest::xmllintErrors(bytes), QString());
    return bytes;
}

} // namespace

// Each case starts from a fresh document with one raster layer, applies a single change and names
// the loss bits it must raise. A result of 0 means that SVG can carry the change.
TEST(SvgSaveReports, WhatSvgCannotHoldIsLost)
{
    texttest::makeHolder(QString());
    const struct {
        const char* name;
        std::function<void(DocumentData&, Layer&)> change;
        uint32_t lost;
    } cases[] = {
        {"plain pixels", [](DocumentData&, Layer&) {}, 0},
        {"hidden layer", [](DocumentData&, Layer& l) { l.SetFlags(l.Flags() & ~Layer::Visible); }, 0},
        {"group of half opacity",
         [](DocumentData& d, Layer&) {
             // Opacity on a group is no loss, while the same 0.5 on a pixel layer in the next case
             // is one. The inner layer is left plain, so a bit raised here could come from the
             // group alone.
             Layer::ptr_t group(new Zenfa::Document::LayerGroup);
             group->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
             group->Combiner()->SetOpacityCoeff(0.5f);
             // InsertLayer returns the new layer's id. Passed as the second argument of the next
             // insertion, it makes the group the parent, where 0 stands for the top level.
             const uint32_t id = d.InsertLayer(group, 0, 0, 0);
             Layer::ptr_t inner = rasterLayer(ISize(4, 4));
             d.InsertLayer(inner, id, 0, 0);
         },
         0},
        {"pixels of half opacity", [](DocumentData&, Layer& l) { l.Combiner()->SetOpacityCoeff(0.5f); },
         LostLayers},
        {"clipped layer", [](DocumentData&, Layer& l) { l.SetFlags(l.Flags() | Layer::Clipped); },
         LostLayers},
        {"blend mode", [](DocumentData&, Layer& l) { l.Combiner()->SetMode(Zenfa::Document::BlendMultiply); },
         LostLayers},
        {"mask",
         [](DocumentData&, Layer& l) {
             // The mask is smaller than the 40 by 30 layer and is never filled, so the loss has to
             // follow from there being a mask and not from what it covers.
             DataChannel::shared_ptr_t mask(new DataChannel(ISize(8, 8), TypeU8));
             l.SetMask(mask);
         },
         LostLayers},
        {"effect",
         [](DocumentData&, Layer& l) {
             l.InsertEffect(Zenfa::Document::Scriptable::ptr_t(new Zenfa::Document::DropShadow()), -1);
         },
         LostLayerEffects},
        {"adjustment layer",
         [](DocumentData& d, Layer&) {
             Layer::ptr_t adjustment(new Zenfa::Document::AdjustLayer);
             d.InsertLayer(adjustment, 0, 0, 0);
         },
         LostAdjustments},
        {"blend mode inside a group",
         [](DocumentData& d, Layer&) {
             // The group has nothing to lose of its own, so the bit is raised only if the check
             // goes down into the children. A check that stopped at the top level would return 0
             // here.
             Layer::ptr_t group(new Zenfa::Document::LayerGroup);
             const uint32_t id = d.InsertLayer(group, 0, 0, 0);
             Layer::ptr_t inner = rasterLayer(ISize(4, 4));
             d.InsertLayer(inner, id, 0, 0);
             inner->Combiner()->SetMode(Zenfa::Document::BlendMultiply);
         },
         LostLayers},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentData::ptr_t document = newDocument(ISize(40, 30));
        Layer::ptr_t layer = rasterLayer(ISize(40, 30));
        document->InsertLayer(layer, 0, 0, 0);
        // The changes reach through the combiner, so a missing one has to end the test here and
        // not crash inside a case.
        ASSERT_TRUE(layer->Combiner());
        c.change(*document, *layer);
        // Just the three bits the table speaks about are compared. Other bits that the check may
        // raise for such a document are masked out and cannot fail a case.
        EXPECT_EQ(lostOf(document) & (LostLayers | LostLayerEffects | LostAdjustments), c.lost);
    }
}

TEST(SvgSaveReports, HiddenLayerIsWrittenHidden)
{
    texttest::makeHolder(QString());
    DocumentData::ptr_t document = newDocument(ISize(40, 30));
    Layer::ptr_t shown = shapesLayer("shown", *document);
    Layer::ptr_t hidden = shapesLayer("hidden", *document);
    document->InsertLayer(shown, 0, 0, 0);
    document->InsertLayer(hidden, 0, 0, 0);
    hidden->SetFlags(hidden->Flags() & ~Layer::Visible);
    const QByteArray bytes = saved(document);
    // Both layers are alike apart from the flag, so a count of one shows that the visible layer
    // did not get the attribute too.
    EXPECT_EQ(bytes.count("display=\"none\""), 1) << bytes.toStdString();
    const int at = bytes.indexOf("id=\"hidden\"");
    // Without a match the position would be -1, which lastIndexOf takes as a search from the end,
    // and the slice below would come from some other tag.
    ASSERT_GE(at, 0);
    // The slice runs from the last '<' before the id to the first '>' after it, which is the whole
    // start tag. The attribute is therefore found whether it is written before or after the id.
    const int start = bytes.lastIndexOf('<', at), end = bytes.indexOf('>', at);
    EXPECT_TRUE(bytes.mid(start, end - start).contains("display=\"none\"")) << bytes.toStdString();
}

TEST(SvgSaveReports, UnnamedPathOfATextGetsAnId)
{
    texttest::makeHolder(QString());
    DocumentData::ptr_t document = newDocument(ISize(300, 100));
    Layer::ptr_t path = shapesLayer("", *document);
    // The path goes in first because the text refers to it by the id that the insertion returns.
    const uint32_t pathId = document->InsertLayer(path, 0, 0, 0);
    auto data = texttest::paintable(QStringLiteral("On the path"), 12);
    Zenfa::Document::NameMapTriple context;
    data->SetPath(pathId, {QPointF(0, 40), QPointF(200, 40)}, context);
    auto* text = new Zenfa::Document::TextOnPathLayer;
    text->SetData(data);
    Layer::ptr_t textLayer(text);
    document->InsertLayer(textLayer, 0, 0, 0);
    const QByteArray bytes = saved(document);
    // An empty name written as it stands would give a reference to nothing. The next two checks
    // take the reference and its target together, since a textPath whose target does not exist is
    // not drawn.
    EXPECT_FALSE(bytes.contains("xlink:href=\"#\"")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("<textPath xlink:href=\"#SVG::Shape0\"")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("id=\"SVG::Shape0\"")) << bytes.toStdString();
}

TEST(SvgSaveReports, TextWithoutFamilyOrSizeWritesTheDefaultFont)
{
    Zenfa::Document::TextLayer::DataHandle data = texttest::makeHolder(QString(), 96.0, 15);
    // Plain text brings no character format of its own, so family and size can come from the
    // document's default font alone. The 15 given to makeHolder is the size expected below as
    // 15pt.
    data->TextDocument->setPlainText(QStringLiteral("Plain"));
    DocumentData::ptr_t document = newDocument(ISize(200, 60));
    auto* text = new Zenfa::Document::TextLayer;
    text->SetData(data);
    Layer::ptr_t textLayer(text);
    document->InsertLayer(textLayer, 0, 0, 0);
    const QByteArray bytes = saved(document);
    EXPECT_FALSE(bytes.contains("font-family=\"\"")) << bytes.toStdString();
    // The pattern has no closing quote, so it catches a zero with a unit, such as 0pt, as well as
    // a bare one.
    EXPECT_FALSE(bytes.contains("font-size=\"0")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("font-family=\"DejaVu Sans\"")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("font-size=\"15pt\"")) << bytes.toStdString();
}

// A text the reader drew outlined is written outlined again, not as a black text.
TEST(SvgSaveReports, OutlinedTextStaysOutlined)
{
    texttest::makeHolder(QString());
    QByteArray svg =
        "<svg xmlns='http://www.w3.org/2000/svg' width='200' height='60' font-family='DejaVu Sans'>"
        "<text x='10' y='40' font-size='30' fill='none' stroke='#c02020' stroke-width='1.5'>Wave</text>"
        "</svg>";
    QBuffer buffer(&svg);
    FileFormatSVG format;
    DocumentList documents;
    ASSERT_TRUE(format.LoadData(&buffer, documents, nullptr)) << format.GetLastError().toStdString();
    // The helper saves with a format object of its own, so the outline can reach the output only
    // through the loaded document.
    const QByteArray bytes = saved(documents.entries.at(0).document);
    EXPECT_TRUE(bytes.contains("fill=\"none\"")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("stroke=\"#c02020\"")) << bytes.toStdString();
    EXPECT_TRUE(bytes.contains("stroke-width=\"1.5\"")) << bytes.toStdString();
}
