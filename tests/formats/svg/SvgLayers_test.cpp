// SVG files loaded whole into layered documents: which elements become which layers, in what
// order, with which opacities; the document's facts; the load through the registry and its
// progress shares.

#include "formats/svg/FileFormatSVG.h"

#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextOnPathLayer.h"
#include "formats/FileFormatHelpers.h"
#include "formats/FileFormatManager.h"
#include "formats/FormatSwitches.h"
#include "formats/svg/SvgLayers.h"
#include "frame/ProgressData.h"
#include "pixels/PixelPlane_data.h"
#include "support/QtApplication.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QImage>

#include <gtest/gtest.h>

#include <cmath>

using namespace Zenfa::Document::FileFormat;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;
using Zenfa::Document::LayerGroup;

namespace {

QByteArray pngUri(int w, int h)
{
    vftest::offscreenApplication<QGuiApplication>();
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(Qt::blue);
    // The left column red, so that a mirror shows.
    for (int y = 0; y < h; ++y)
        image.setPixel(0, y, qRgb(255, 0, 0));
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return "data:image/png;base64," + bytes.toBase64();
}

Zenfa::IntrusivePtr<DocumentData> load(const QByteArray& svg, QString* error = nullptr,
                                       Zenfa::DataStorage::ProgressData* progress = nullptr)
{
    vftest::offscreenApplication<QGuiApplication>();
    QByteArray bytes =
        "<svg xmlns:xlink='http://www.w3.org/1999/xlink' width='60' height='40'>" + svg + "</svg>";
    QBuffer buffer(&bytes);
    FileFormatSVG format;
    DocumentList documents;
    const bool loaded = format.LoadData(&buffer, documents, progress);
    if (error)
        *error = format.GetLastError();
    if (!loaded)
        return {};
    EXPECT_EQ(documents.entries.size(), 1u);
    EXPECT_TRUE(documents.entries[0].name.isEmpty());
    return documents.entries[0].document;
}

QString number(double v)
{
    return QString::number(v, 'g', 3);
}

// g(opacity)[children], s(opacity), r(width x height, opacity), t(opacity), p(path layer id,
// opacity), with the layer name after a colon when
// there is one; children in the group's list order.
QString describe(const Layer& layer)
{
    QString s;
    const float opacity = layer.Combiner() ? layer.Combiner()->OpacityCoeff() : -1.0f;
    switch (layer.Kind()) {
    case Layer::GroupKind: {
        s = "g(" + number(opacity) + ")";
        if (!layer.Name().isEmpty())
            s += ":" + layer.Name();
        s += "[";
        const auto& children = static_cast<const LayerGroup&>(layer).Children();
        for (size_t i = 0; i < children.size(); ++i)
            s += (i ? "," : "") + describe(*children[i]);
        return s + "]";
    }
    case Layer::ShapesKind:
        s = "s(" + number(opacity) + ")";
        break;
    case Layer::RasterKind:
        s = QString("r(%1x%2,%3)")
                .arg(layer.PixelPlane().width())
                .arg(layer.PixelPlane().height())
                .arg(number(opacity));
        break;
    case Layer::TextKind:
        s = "t(" + number(opacity) + ")";
        break;
    case Layer::TextOnPathKind:
        s = QString("p(%1,%2)")
                .arg(static_cast<const Zenfa::Document::TextOnPathLayer&>(layer).Data()->PathSourceId)
                .arg(number(opacity));
        break;
    default:
        s = "?" + QString::number(layer.Kind());
    }
    if (!layer.Name().isEmpty())
        s += ":" + layer.Name();
    return s;
}

QString tree(const DocumentData& d)
{
    QString s;
    const auto& children = d.Root()->Children();
    for (size_t i = 0; i < children.size(); ++i)
        s += (i ? "," : "") + describe(*children[i]);
    return s;
}

} // namespace

TEST(SvgLayers, ElementsBecomeLayers)
{
    const QByteArray pic = pngUri(4, 2);
    const struct {
        const char* what;
        QByteArray svg;
        const char* layers;
    } cases[] = {
        {"unknown elements and empty groups give nothing",
         "<g><title/><foo/></g><g><g/></g><symbol><rect width='5' height='5'/></symbol>"
         "<a><rect width='5' height='5'/></a><rect width='5' height='5'/>",
         "s(1)"},
        {"a rect inside defs is never a layer",
         "<defs><rect id='d' width='5' height='5'/></defs><circle r='3'/>", "s(1)"},
        {"svg and switch are groups, and a use is what it copies",
         "<defs><g id='d'><rect width='5' height='5'/></g><rect id='e' width='5' height='5'/></defs>"
         "<use id='u' xlink:href='#d'/><use xlink:href='#e'/><svg><rect width='5' height='5'/></svg>"
         "<switch><circle r='2'/></switch>",
         "g(1)[s(1)],g(1)[s(1)],s(1),g(1):u[s(1)]"},
        {"the first element ends up last among its siblings",
         "<rect id='first' width='5' height='5'/><g id='box'><circle id='a' r='1'/><circle id='b' r='1'/></g>"
         "<circle id='last' r='2'/>",
         "s(1):last,g(1):box[s(1):b,s(1):a],s(1):first"},
        {"group and shapes opacities are their own, applied once by the combiners",
         "<g opacity='0.5'><g><rect opacity='0.3' width='5' height='5'/><rect width='5' height='5'/></g></g>",
         "g(0.5)[g(1)[s(1),s(0.3)]]"},
        {"style declarations win over the opacity attribute",
         "<rect style='opacity:0.25' opacity='0.75' width='5' height='5'/>", "s(0.25)"},
        {"an opacity that is no number is transparent", "<g opacity='half'><rect width='5' height='5'/></g>",
         "g(0)[s(1)]"},
        {"raster layers keep their size, doubled by a scale; their opacity is always 1",
         "<image opacity='0.5' xlink:href='" + pic + "'/><image transform='scale(2)' xlink:href='" + pic +
             "'/>",
         "r(8x4,1),r(4x2,1)"},
        {"a singular placement gives no layer",
         "<image transform='scale(0)' xlink:href='" + pic + "'/><rect width='5' height='5'/>", "s(1)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QString error;
        const auto document = load(c.svg, &error);
        ASSERT_TRUE(document) << error.toStdString();
        EXPECT_EQ(tree(*document).toStdString(), c.layers);
    }
}

TEST(SvgLayers, AMirroredImageKeepsItsPixelsMirrored)
{
    const auto document =
        load("<image transform='matrix(-1 0 0 1 20 0)' xlink:href='" + pngUri(4, 2) + "'/>");
    ASSERT_TRUE(document);
    ASSERT_EQ(document->Root()->Children().size(), 1u);
    const Layer& layer = *document->Root()->Children()[0];
    const auto& plane = layer.PixelPlane();
    const auto format = plane.pixelFormat(0x201C);
    ASSERT_EQ(format.count(), 4);
    std::vector<uint8_t> px(size_t(plane.width()) * plane.height() * 4);
    Zenfa::DataStorage::tGetData<Zenfa::DataStorage::PixelPlane>(
        plane, Zenfa::IRect(0, 0, plane.width(), plane.height()), px.data(), unsigned(plane.width() * 4),
        format);
    // Document x of the opaque pixels of the first row, and of the red one among them.
    std::vector<int> opaque, red;
    for (int x = 0; x < plane.width(); ++x) {
        const uint8_t* p = &px[size_t(x) * 4];
        if (p[3] == 255) {
            opaque.push_back(layer.Position().x + x);
            if (p[0] == 255 && p[2] == 0)
                red.push_back(layer.Position().x + x);
        }
    }
    EXPECT_EQ(opaque, (std::vector<int>{16, 17, 18, 19}));
    EXPECT_EQ(red, std::vector<int>{19}) << "the left column lands on the right";
}

// Text records become text layers, text on paths layers that follow the path's layer when it was
// made before them; their opacity is always 1.
TEST(SvgLayers, TextLayers)
{
    const auto document = load(
        "<path id='early' d='M0 30 L60 30'/><text opacity='0.5' x='2' y='20'>One <tspan x='2' "
        "y='35'>Two</tspan>"
        "</text><text><textPath xlink:href='#early'>on</textPath><textPath xlink:href='#late'>off</textPath>"
        "</text><path id='late' d='M0 10 L60 10'/><text><textPath xlink:href='#none'>x</textPath></text>");
    ASSERT_TRUE(document);
    // Layer ids in making order: 1 the early path, 2 and 3 the two lines, 4 and 5 the text paths
    // (the one on the later path without its id), 6 the late path.
    EXPECT_EQ(tree(*document).toStdString(), "p(0,1),s(1):late,p(0,1),p(1,1),t(1),t(1),s(1):early");
}

TEST(SvgLayers, DocumentFacts)
{
    const auto document = load("<rect x='1' y='2' width='5' height='5' fill='red'/><circle r='4'/>");
    ASSERT_TRUE(document);
    EXPECT_EQ(document->Size(), Zenfa::ISize(60, 40));
    EXPECT_EQ(document->Channels(), 0x201Cu);
    EXPECT_EQ(document->DataType(), -1);
    const auto& metadata = document->GetMetaData();
    ASSERT_TRUE(metadata);
    const auto& standard = metadata->GetSection("/STD");
    EXPECT_EQ(standard->GetValue("XResolution").toDouble(), 96.0);
    EXPECT_EQ(standard->GetValue("YResolution").toDouble(), 96.0);
    EXPECT_EQ(standard->GetValue("ResolutionUnit").toInt(), 2);
    EXPECT_EQ(standard->GetValue("Width").toInt(), 60);
    EXPECT_EQ(standard->GetValue("Height").toInt(), 40);
    EXPECT_EQ(metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(),
              QStringLiteral("SVG"));
    EXPECT_EQ(document->GetLayerSelection().selectedIds, std::vector<uint32_t>{1});
    // Layer 1 is the first one made: the rectangle, last in the list.
    EXPECT_EQ(document->Root()->Children().back()->Id(), 1u);
}

TEST(SvgLayers, TheCanvasLimitRefusesLargeCanvases)
{
    FileFormatSVG::SetCanvasPixelLimit(60 * 40 - 1);
    QString error;
    EXPECT_FALSE(load("<rect width='5' height='5'/>", &error));
    EXPECT_EQ(error, QStringLiteral("Image is too large!"));
    FileFormatSVG::SetCanvasPixelLimit(Zenfa::Document::FileFormat::MaxImagePixels);
    EXPECT_TRUE(load("<rect width='5' height='5'/>"));
}

// The canvas is held to the pixel limit in whole tiles, which a picture a pixel high and 16 million
// wide is 64 times over.
TEST(SvgLayers, CanvasesPastTheLimitInWholeTilesAreRefused)
{
    vftest::offscreenApplication<QGuiApplication>();
    for (const char* sides : {"width='16777216' height='1'", "width='1' height='16777216'"}) {
        SCOPED_TRACE(sides);
        QByteArray bytes = QByteArray("<svg ") + sides + "><rect width='1' height='1'/></svg>";
        QBuffer buffer(&bytes);
        FileFormatSVG format;
        DocumentList documents;
        EXPECT_FALSE(format.LoadData(&buffer, documents, nullptr));
        EXPECT_EQ(format.GetLastError(), QStringLiteral("Image is too large!"));
        EXPECT_TRUE(documents.entries.empty());
    }
}

TEST(SvgLayers, LoadsThroughTheRegistry)
{
    vftest::offscreenApplication<QGuiApplication>();
    FormatSwitches switches = FormatSwitches::OfThisBuild();
    switches.svg = true;
    FileFormatManager registry(switches, nullptr);
    FileFormatBase* format = registry.FindFormat(QStringLiteral("svg"), 0, 0, true);
    ASSERT_NE(format, nullptr);
    QByteArray bytes = "<svg width='10' height='10'><rect width='5' height='5'/></svg>";
    QBuffer buffer(&bytes);
    DocumentList documents;
    ASSERT_TRUE(format->LoadData(&buffer, documents, nullptr));
    ASSERT_EQ(documents.entries.size(), 1u);
    EXPECT_EQ(tree(*documents.entries[0].document).toStdString(), "s(1)");
}

namespace {

// The share of the whole that each counted step's stage covers.
class ShareRecorder : public Zenfa::DataStorage::ProgressData {
public:
    void step() override
    {
        shares.push_back(weight.load() * subScale.load());
        Zenfa::DataStorage::ProgressData::step();
    }
    void step(int n) override
    {
        shares.push_back(weight.load() * subScale.load());
        Zenfa::DataStorage::ProgressData::step(n);
    }
    std::vector<double> shares;
};

} // namespace

// The image's resampling counts its steps inside the share of its record: one of two top records
// of the load; inside a group, one of its three children, the defs record counted too.
TEST(SvgLayers, EachRecordRunsInItsShare)
{
    const QByteArray pic = pngUri(4, 2);
    ShareRecorder progress;
    ASSERT_TRUE(load("<rect width='5' height='5'/><image xlink:href='" + pic + "'/>", nullptr, &progress));
    ASSERT_FALSE(progress.shares.empty());
    EXPECT_NEAR(progress.shares.front(), 1.0 / 2, 1e-9);

    const auto document = load("<image xlink:href='" + pic + "'/>");
    ASSERT_TRUE(document);
    auto group = std::make_shared<SVGLayerStruct>();
    auto defs = std::make_shared<SVGLayerStruct>();
    defs->kind = SVGLayerStruct::Defs;
    auto raster = std::make_shared<SVGLayerStruct>();
    raster->kind = SVGLayerStruct::Raster;
    raster->pixels = new Zenfa::DataStorage::PixelPlane(document->Root()->Children()[0]->PixelPlane());
    group->children = {defs, raster};
    auto shapes = std::make_shared<SVGLayerStruct>();
    shapes->kind = SVGLayerStruct::Shapes;
    group->children.insert(group->children.begin() + 1, shapes);
    ShareRecorder inGroup;
    CreateGroupLayer(*document, group, 0, &inGroup);
    ASSERT_FALSE(inGroup.shares.empty());
    EXPECT_NEAR(inGroup.shares.front(), 1.0 / 3, 1e-9);
    EXPECT_GT(raster->id, 0);
    EXPECT_GT(shapes->id, 0);
    EXPECT_EQ(defs->id, 0) << "defs never become layers";
}

// The image's layer sits where the element puts it, its plane no larger than the image.
TEST(SvgLayers, AnImageLayerSitsAtItsPosition)
{
    const struct {
        const char* element;
        int x, y;
    } cases[] = {
        {"<image x='30' y='20' xlink:href='", 30, 20},
        {"<image x='30' y='20' width='8' height='2' xlink:href='", 32, 20},
        {"<g transform='translate(5 4)'><image x='30' y='20' width='16' height='4' xlink:href='", 39, 24},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.element);
        const QByteArray tail = QByteArray(c.element).startsWith("<g") ? "'/></g>" : "'/>";
        const auto document = load(c.element + pngUri(8, 4) + tail);
        ASSERT_TRUE(document);
        Layer* layer = document->Root()->Children()[0].get();
        while (layer->Kind() == Layer::GroupKind)
            layer = static_cast<Zenfa::Document::LayerGroup*>(layer)->Children()[0].get();
        const Zenfa::IRect& bounds = layer->Bounds();
        EXPECT_EQ(layer->Position().x + bounds.left, c.x);
        EXPECT_EQ(layer->Position().y + bounds.top, c.y);
        // Not a plane reaching back to the document's origin.
        EXPECT_LE(layer->PixelPlane().width(), 16);
        EXPECT_LE(layer->PixelPlane().height(), 4);
    }
}
