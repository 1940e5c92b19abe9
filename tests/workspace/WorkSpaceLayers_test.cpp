// Layers of every vector kind shown through the workspace: its new-document command, its opening
// of documents and its render graph.

#include "document/DocumentData.h"
#include "document/NameMapTriple.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/TextOnPathLayer.h"
#include "workspace/WorkSpace.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/DataTypes.h"
#include "pixels/PixelPlane.h"
#include "support/LayerComposite.h"
#include "support/QtApplication.h"
#include "support/ShapeFixtures.h"
#include "document/ShapesLayerFixtures.h"
#include "document/TextLayerFixtures.h"
#include "support/TextFonts.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFont>
#include <QGuiApplication>
#include <QImage>
#include <QThread>

#include <algorithm>
#include <cstdint>
#include <functional>
#include <vector>

namespace {

using texttest::alphaOf;
using texttest::holder;
using texttest::kHtml;
using texttest::makeHolder;
using texttest::paintable;

using shapestest::document;
using shapestest::makeLayer;
using shapestest::maxOf;
using shapestest::rgb;
using shapestest::solidStyle;

using namespace Zenfa;
using namespace Zenfa::Document;
using namespace Zenfa::DataStorage;

// A channel set is a bit mask with one bit per channel, so sets are joined with |, and kRgba is
// the three colour bits plus the alpha bit.
constexpr ChannelSet kRgb = channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue);
constexpr ChannelSet kRgba = kRgb | channelBit(ChannelAlpha);

using vftest::channelBytes;

// The text cases need their own font configuration, which the toolkit reads once, when the
// application is made; a shapes case run first (in any order) would make it without.
class FontsBeforeTheApplication : public testing::Environment {
public:
    // googletest runs this after main has started but before the first test, whatever the filter
    // or shuffle order.
    void SetUp() override { vftest::textApplication(); }
};
// The call has to happen while the globals are initialised, and the constant exists to make that
// happen. googletest owns the environment from here on and deletes it, so nothing in this file
// may.
testing::Environment* const fontsBeforeTheApplication =
    testing::AddGlobalTestEnvironment(new FontsBeforeTheApplication);

// ---- Shapes layers -----------------------------------------------------------------------------------

auto ellipse = vftest::ellipsePath;

// ---- Text layers -------------------------------------------------------------------------------------

void render(TextLayer::sDataHolder& data, const RectList& dirty = RectList(), RectList* changed = nullptr)
{
    // A default paint context has cursor position -1 and no selections, so neither a caret nor a
    // highlight gets into the plane.
    QAbstractTextDocumentLayout::PaintContext context;
    TextLayer::RenderToPlane(data, dirty, context, changed);
}

// Gives back a raw pointer that the caller must own; the test below wraps it in a Layer::ptr_t at
// once. Nothing is rendered here, so the holder has to go through render() first.
TextLayer* makeLayer(const TextLayer::DataHandle& data, IPoint position)
{
    auto* layer = new TextLayer;
    layer->SetData(data);
    layer->SetPosition(position);
    return layer;
}

// ---- Text-on-path layers -----------------------------------------------------------------------------

using Holder = TextOnPathLayer::sDataHolder;

// Unlike the text overload above, this one renders as well, so a caller passes a holder that has
// its path but no drawn plane yet. The raw pointer returned is the caller's to own.
TextOnPathLayer* makeLayer(const Holder::ptr_t& data, NameMapTriple& context)
{
    auto* layer = new TextOnPathLayer;
    layer->SetData(data);
    // The position comes first because RenderToPlane is handed layer->Position(); rendering before
    // the sync would use the position of a layer that was just made.
    data->SyncLayerPosition(*layer, context);
    data->RenderToPlane(ISize(800, 600), layer->Position(), context, nullptr);
    return layer;
}

} // namespace

// ---- Shapes layers -----------------------------------------------------------------------------------

using vftest::compositeOverWhite;

// Compares two routes to one picture: a shapes layer, and a raster layer given a plane built from
// the shapes layer's plane at the same position. A difference in the bytes means the render graph
// treats the two kinds differently.
TEST(ShapesLayer, TheRenderGraphDrawsItAsARasterLayerWithTheSamePlane)
{
    NameMapTriple context;
    const DocumentData doc = document(ISize(200, 160), kRgba);
    ShapesLayer::ptr_t shapes =
        makeLayer({ellipse(70, 60, 50, 40)}, solidStyle(true), doc, context, IPoint(30, 20));
    auto* raster = new RasterLayer;
    raster->SetPixelPlane(PixelPlane::shared_ptr_t(new PixelPlane(shapes->PixelPlane())));
    raster->SetPosition(shapes->Position());
    // The handle is made from a raw pointer that `shapes` already holds, which relies on the
    // reference count living in the layer itself.
    const std::vector<uint8_t> fromShapes = compositeOverWhite(Layer::ptr_t(shapes.get()), doc.Size());
    const std::vector<uint8_t> fromRaster = compositeOverWhite(Layer::ptr_t(raster), doc.Size());
    EXPECT_EQ(fromShapes, fromRaster);
    // Two blank images would also be equal. Over white a blank image is 255 throughout, so one
    // smaller byte proves that something was drawn.
    EXPECT_NE(*std::min_element(fromShapes.begin(), fromShapes.end()), 255) << "the shape shows";
}

TEST(ShapesLayer, AShapesDocumentFromTheNewDocumentCommandRenders)
{
    vftest::offscreenApplication<QGuiApplication>();
    UndoHistory history;
    // The plane gives the new document its channels, type and size; the 96 x 80 is checked again
    // on the composited level.
    PixelPlane::shared_ptr_t image(new PixelPlane(kRgba, TypeU8, ISize(96, 80), PixelPlane::ProfilePtr()));
    Layer::ptr_t layer = WorkSpace::NewDocument(history, Layer::ShapesKind, image, QImage(), 72);
    auto* shapes = dynamic_cast<ShapesLayer*>(layer.get());
    ASSERT_NE(shapes, nullptr);
    ASSERT_TRUE(shapes->Data()) << "every creator gives the layer a holder";
    EXPECT_TRUE(shapes->Data()->ShapeSet->Elements.empty());

    WorkSpace ws(QThread::NormalPriority, true);
    ws.SetDocument(history, QStringLiteral("new"), true);
    // The result is dropped on purpose: the call makes the render graph validate, and
    // processEvents then delivers what that queued. The checks below depend on both.
    ws.ImagePyramid(2);
    QCoreApplication::processEvents();
    EXPECT_NE(ws.RenderGraph().FindLayerNode(layer->Id()), nullptr);
    // A fatal check, because level(0) is read next and needs at least one level.
    ASSERT_GT(ws.ImagePyramid(2)->levelCount(), 0);
    const PixelPlane plane(ws.ImagePyramid(2)->level(0));
    EXPECT_EQ(plane.size(), ISize(96, 80));
    EXPECT_EQ(maxOf(channelBytes(plane, ChannelAlpha)), 0) << "an empty shapes layer shows nothing";
}

// ---- Text layers -------------------------------------------------------------------------------------

TEST(TextLayer, TheRenderGraphDrawsItAsARasterLayerWithTheSamePlane)
{
    TextLayer::DataHandle data = makeHolder(QString::fromUtf8(kHtml), 96.0, 14, kRgba, TypeU8, 220.0);
    // The angle must be set before render(), so that the plane both layers are drawn from already
    // holds the slanted text.
    data->Angle = -15.0f;
    render(*data);
    const auto [fromText, fromRaster] =
        vftest::compositeWithRasterCopy(Layer::ptr_t(makeLayer(data, IPoint(30, 20))), ISize(320, 240));
    EXPECT_EQ(fromText, fromRaster);
    // Equality alone would also hold for two empty pictures, so the darkest byte has to fall
    // clearly below white.
    EXPECT_LT(*std::min_element(fromText.begin(), fromText.end()), 100) << "the text shows";
}

// ---- Text-on-path layers -----------------------------------------------------------------------------

TEST(TextOnPathLayer, TheRenderGraphDrawsItAsARasterLayerWithTheSamePlane)
{
    NameMapTriple context;
    Holder::ptr_t data = paintable(QStringLiteral("Along the curve"), 22);
    // The path goes in before makeLayer, which places the layer and renders the text from the
    // holder as it stands.
    data->SetPath(0, {QPointF(20, 150), QPointF(120, 60), QPointF(280, 120)}, context);
    const auto [fromText, fromRaster] =
        vftest::compositeWithRasterCopy(Layer::ptr_t(makeLayer(data, context)), ISize(320, 240));
    EXPECT_EQ(fromText, fromRaster);
    EXPECT_LT(*std::min_element(fromText.begin(), fromText.end()), 120) << "the text shows";
}

// Opening a document draws its text-on-path layers along the shapes layers they follow.
TEST(TextOnPathLayer, OpeningADocumentFollowsTheNamedShapesLayer)
{
    // Both cases give the text layer the same source id, 3, and the same two-point path. What
    // differs is the kind of layer that carries id 3, which decides whether the path is replaced
    // or the reference dropped.
    struct Case {
        const char* name;
        bool followsShapes;
    };
    for (const Case& c : {Case{"a shapes layer", true}, Case{"a raster layer", false}}) {
        SCOPED_TRACE(c.name);
        vftest::textApplication();
        DocumentData::ptr_t doc(new DocumentData);
        doc->SetSize(ISize(400, 300));
        doc->SetChannelSet(kRgba);
        doc->SetDataType(TypeU8);
        Layer::ptr_t source;
        if (c.followsShapes) {
            auto* shapes = new ShapesLayer;
            ShapesLayer::DataHandle sd(new ShapesLayer::sDataHolder);
            // The rectangle is in the layer's own coordinates; the layer's position (50, 60) is
            // what the expected path is shifted by further down.
            sd->ShapeSet->Elements.push_back(vftest::rectanglePath(0, 0, 200, 100));
            shapes->SetData(sd);
            shapes->SetPosition(IPoint(50, 60));
            source = shapes;
        } else {
            auto* raster = new RasterLayer;
            raster->SetPixelPlane(PixelPlane::shared_ptr_t(new PixelPlane(kRgba, TypeU8, ISize(64, 64),
                                                                          PixelPlane::ProfilePtr())));
            source = raster;
        }
        // This id is the one PathSourceId names below, so the two must stay the same.
        source->SetId(3);
        source->SetName(QStringLiteral("source"));
        doc->InsertLayer(source, 0, 0, 0);

        Holder::ptr_t data = paintable(QStringLiteral("Around the box"), 14);
        data->PathSourceId = 3;
        // A path that fits neither case's source: following the shapes layer must replace it,
        // while the raster case must leave its two points in place.
        data->Path = {QPointF(0, 0), QPointF(10, 0)};
        auto* onPath = new TextOnPathLayer;
        onPath->SetData(data);
        onPath->SetId(4);
        onPath->SetName(QStringLiteral("text"));
        Layer::ptr_t top(onPath);
        doc->InsertLayer(top, 0, 0, 0);
        // Gives up the test's own handle on the holder, so this scope no longer shares it when the
        // workspace opens the document.
        data.reset();

        WorkSpace ws(QThread::NormalPriority, true);
        UndoHistory history;
        history.Items.push_back({doc, QString()});
        // From here the history holds the document, not this scope.
        doc.reset();
        ws.SetDocument(history, QStringLiteral("text on path"), true);
        // Looked up again by id in the workspace's document, since opening may put other objects
        // in place of those built above.
        const auto* layer = dynamic_cast<const TextOnPathLayer*>(ws.Document()->FindLayer(4).get());
        ASSERT_NE(layer, nullptr);
        const Holder& now = *layer->Data();
        if (c.followsShapes) {
            EXPECT_EQ(now.PathSourceId, 3u);
            // The rectangle's outline from its first corner, in document coordinates.
            std::vector<Polyline> lines;
            // The same rectangle is flattened here with a tolerance of 0.5 to get the expected
            // points. A flattened point (200, 100) must turn up in the path as (250, 160).
            vftest::rectanglePath(0, 0, 200, 100)->Flatten(lines, 0.5);
            ASSERT_FALSE(lines.empty());
            // Fatal, because the loop indexes both lists with one counter.
            ASSERT_EQ(now.Path.size(), lines.front().size());
            for (std::size_t i = 0; i < now.Path.size(); ++i)
                EXPECT_EQ(now.Path[i], QPointF(lines.front()[i].x + 50, lines.front()[i].y + 60)) << i;
        } else {
            EXPECT_EQ(now.PathSourceId, 0u) << "the reference is cleared";
            EXPECT_EQ(now.Path.size(), 2u) << "the layer keeps its own path";
        }
        EXPECT_EQ(now.NeedsRender, 0) << "drawn again";
        // The rectangle starts at the origin and has the plane's size, so the whole plane is
        // searched for a pixel that is not transparent.
        const std::vector<uint8_t> alpha = alphaOf(now.Plane, IRect(IPoint(), now.Plane.size()));
        ASSERT_FALSE(alpha.empty());
        EXPECT_GT(*std::max_element(alpha.begin(), alpha.end()), 0);
    }
}
