// Shape records in whole files: with editable shapes a shapes layer of the blocks' paths, fill and
// stroke, rendered as the shapes layer renders itself; without, a raster layer of the pixels.

#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdFileStruct.h"
#include "formats/psd/PsdLayerKeys.h"

#include "document/DocumentData.h"
#include "document/LayerGroup.h"
#include "document/NameMapTriple.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayer.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelPlane.h"

#include "tests/support/ChildProcess.h"
#include "tests/support/ColorValues.h"
#include "tests/support/PsdRecordFile.h"
#include "tests/support/QtApplication.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <set>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::ColorExchange;
using Zenfa::DataStorage::DataChannel;
using Zenfa::Document::Shape_Elements;
using Zenfa::Document::ShapesLayer;
using Zenfa::Document::ShapeStyle;

namespace {

// The document is deliberately not square, so an exchange of x and y when path points are scaled
// to the document shows up in the results.
constexpr int Width = 40;
constexpr int Height = 30;

ColorExchange rgb(float r, float g, float b)
{
    return vftest::rgbValue(r, g, b);
}

// A shape record: a triangle at (8, 6) in the document, filled and stroked as asked, with pixels of
// one grey over its rectangle.
ImageInfoRecord shapeRecord(int32_t fillMode)
{
    // The record covers 20 by 20 pixels with its corner at (8, 6). The path below starts at (0, 0)
    // instead: its points are relative to that corner, so (10, 20) ends up at (18, 26) in the
    // document.
    ImageInfoRecord r = vftest::psdUniformRecord({8, 6, 28, 26}, 77);
    r.Name = QStringLiteral("Shape");
    r.NameSource = PsdKey("shap");
    // Each call makes its own holder. Copies of a record share it, so a test may change the path
    // or style through ShapesData without touching a record from another call.
    ShapesLayer::sDataHolder::ptr_t holder(new ShapesLayer::sDataHolder());
    Shape_Elements::ptr_t path(new Shape_Elements());
    path->MoveTo(0, 0);
    path->LineTo(20, 0);
    path->LineTo(10, 20);
    path->LineTo(0, 0);
    path->SetWindingFill(true);
    holder->ShapeSet->Elements = {path};
    ShapeStyle& style = holder->Style;
    style.FillMode = fillMode;
    style.FillColor = rgb(1, 0.5f, 0);
    style.PenEnabled = 1;
    // Width, style, cap and colour all differ from the default stroke, so a stroke block is
    // written and the values read back must come from it. DefaultStrokeWritesNoStrokeBlock covers
    // the other side.
    style.PenWidth = 3;
    style.PenStyle = 2;
    style.PenCapStyle = 0x20;
    style.PenColor = rgb(0, 0, 1);
    // The two stops differ in opacity, 100 and 50, so a gradient shape differs from a solid one in
    // its transparency as well as in its colours.
    if (fillMode == 2) {
        style.GradientFill.Angle = 30;
        style.GradientFill.Type = 1;
        style.Gradient.Points = {Zenfa::Document::GradientPoint{0, 1, 1, 100, rgb(1, 0, 0)},
                                 Zenfa::Document::GradientPoint{1, 1, 1, 50, rgb(0, 1, 0)}};
    }
    r.ShapesData = holder;
    return r;
}

QByteArray fileOf(const ImageInfoRecord& record)
{
    return vftest::psdFileOfRecords({record}, Width, Height);
}

// Flag 2 asks for editable layers, which turns shape records into shapes layers; 0 gives raster
// layers. The result may be null, so tests assert it before use.
Zenfa::Document::DocumentData::ptr_t load(QByteArray bytes, uint32_t flags)
{
    return vftest::psdLoadDocument(std::move(bytes), flags);
}

// Copies one channel into tightly packed rows, so pixel (x, y) is at y * width + x. A channel that
// the plane lacks comes back as zeros. Two planes that both lack it, or are both blank, therefore
// compare equal, and callers need a separate check that something was drawn.
std::vector<uint8_t> bytesOf(const Zenfa::DataStorage::PixelPlane& plane, uint32_t id)
{
    std::vector<uint8_t> out(size_t(plane.width()) * size_t(plane.height()));
    if (const DataChannel* c = plane.channel(id))
        Zenfa::DataStorage::getData(*c, IRect(0, 0, plane.width(), plane.height()), out.data(),
                                    unsigned(plane.width()), 1);
    return out;
}

} // namespace

TEST(PsdShapeLayers, ShapeRecordsBecomeShapesLayersWithEditableShapes)
{
    // Mode 1 is also checked by its colour and mode 2 by its gradient. Mode 0 has only the pen,
    // which must survive without any fill.
    for (int32_t fillMode : {1, 2, 0}) {
        SCOPED_TRACE(fillMode);
        const ImageInfoRecord written = shapeRecord(fillMode);
        const auto document = load(fileOf(written), 2);
        ASSERT_TRUE(document);
        ASSERT_EQ(document->Root()->Children().size(), 1u);
        const auto* layer = dynamic_cast<const ShapesLayer*>(document->Root()->Children()[0].get());
        // The cast gives null for any other kind of layer; stopping here keeps the lines below
        // from using it.
        ASSERT_TRUE(layer);
        EXPECT_EQ(layer->Name(), QStringLiteral("Shape"));
        const ShapesLayer::sDataHolder& data = *layer->Data();
        const ShapeStyle& want = written.ShapesData->Style;
        EXPECT_EQ(data.Style.FillMode, fillMode);
        EXPECT_EQ(data.Style.PenWidth, 3);
        EXPECT_EQ(data.Style.PenStyle, 2);
        EXPECT_EQ(data.Style.PenCapStyle, 0x20);
        EXPECT_EQ(data.Style.PenColor, want.PenColor);
        EXPECT_EQ(data.Style.PenEnabled, 1);
        if (fillMode == 1) {
            EXPECT_EQ(data.Style.FillColor, want.FillColor);
        }
        if (fillMode == 2) {
            EXPECT_EQ(data.Style.GradientFill.Type, 1u);
            EXPECT_EQ(data.Style.GradientFill.Angle, 30.0);
            ASSERT_EQ(data.Style.Gradient.Points.size(), 2u);
            EXPECT_EQ(data.Style.Gradient.Points[1].Opacity, 50);
        }
        // The path in the document where it was written.
        ASSERT_EQ(data.ShapeSet->Elements.size(), 1u);
        // The path's own bounds are relative to the layer, so the layer's position is added before
        // comparing with the document corner (8, 6). The tolerance allows for coordinates that
        // went through the file's fixed-point fractions of the document size.
        const Zenfa::DRect bounds = data.ShapeSet->Elements[0]->Bounds();
        EXPECT_NEAR(bounds.x1 + layer->Position().x, 8, 1e-4);
        EXPECT_NEAR(bounds.y1 + layer->Position().y, 6, 1e-4);
        EXPECT_NEAR(bounds.x2 - bounds.x1, 20, 1e-4);
        EXPECT_NEAR(bounds.y2 - bounds.y1, 20, 1e-4);

        // The plane is the shapes layer's own render of the same data.
        ShapesLayer::sDataHolder again(data);
        // The copied data gets a fresh plane of the document's size, so the second render starts
        // blank and not on top of the result it is compared with.
        again.Plane = Zenfa::DataStorage::PixelPlane(document->Channels(), document->DataType(),
                                                     document->Size(), document->Profile());
        Zenfa::Document::NameMapTriple context;
        ShapesLayer::RenderToPlane(again, document->Size(), layer->Position(), context, nullptr);
        for (uint32_t id : {2u, 3u, 4u, 13u})
            EXPECT_EQ(bytesOf(layer->PixelPlane(), id), bytesOf(again.Plane, id)) << id;
        // Without this, a loaded plane and a second render that were both empty would pass the
        // comparison above.
        EXPECT_NE(bytesOf(layer->PixelPlane(), 13),
                  std::vector<uint8_t>(bytesOf(layer->PixelPlane(), 13).size(), 0));
    }
}

TEST(PsdShapeLayers, WithoutEditableShapesTheyAreRasterLayersOfTheirPixels)
{
    const auto document = load(fileOf(shapeRecord(1)), 0);
    ASSERT_TRUE(document);
    const auto* layer =
        dynamic_cast<const Zenfa::Document::RasterLayer*>(document->Root()->Children()[0].get());
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->Position(), Zenfa::IPoint(8, 6));
    // The size and position come from the record's rectangle, 28 - 8 by 26 - 6, and all 400 pixels
    // hold the grey stored in the record. None of the shape's fill or stroke shows.
    EXPECT_EQ(layer->PixelPlane().size(), ISize(20, 20));
    EXPECT_EQ(bytesOf(layer->PixelPlane(), 2), std::vector<uint8_t>(400, 77));
}

TEST(PsdShapeLayers, DefaultStrokeWritesNoStrokeBlock)
{
    ImageInfoRecord r = shapeRecord(1);
    ShapeStyle& style = r.ShapesData->Style;
    // These four values together are what a reader assumes when a file has no stroke block. The
    // block can then be left out, and loading still gives an enabled pen of width 1.
    style.PenWidth = 1;
    style.PenStyle = 1;
    style.PenCapStyle = 0;
    style.PenColor = rgb(0, 0, 0);
    const QByteArray bytes = fileOf(r);
    EXPECT_EQ(bytes.indexOf("8BIMvstk"), -1);
    EXPECT_NE(bytes.indexOf("8BIMSoCo"), -1);
    EXPECT_NE(bytes.indexOf("8BIMvmsk"), -1);
    const auto document = load(bytes, 2);
    const auto* layer = dynamic_cast<const ShapesLayer*>(document->Root()->Children()[0].get());
    ASSERT_TRUE(layer);
    EXPECT_EQ(layer->Data()->Style.PenEnabled, 1);
    EXPECT_EQ(layer->Data()->Style.PenWidth, 1);
}

TEST(PsdShapeLayers, PsdToolsReadsTheVectorMask)
{
    // The check needs an outside interpreter and package, so a machine without them skips the test
    // instead of failing it.
    if (vftest::runChild("/usr/bin/python3", {"-c", "import psd_tools"}).exitCode != 0)
        GTEST_SKIP() << "psd-tools is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath("shape.psd");
    QFile out(file);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(fileOf(shapeRecord(1)));
    // Closing flushes the data to disk before the child process opens the file by name.
    out.close();
    const char* script = R"(import sys
from psd_tools import PSDImage
layer = list(PSDImage.open(sys.argv[1]))[0]
mask = layer.vector_mask
for path in mask.paths:
    print("closed" if path.is_closed() else "open", len(path), path.operation)
    for knot in path:
        print("%.6f %.6f" % (knot.anchor[1] * %d, knot.anchor[0] * %d))
print("fill", layer.tagged_blocks.get_data(b"SoCo") is not None)
print("stroke", layer.stroke is not None and layer.stroke.line_width)
)";
    std::string formatted = script;
    // Each call replaces the first %d still left, so the order matters: width goes to the
    // horizontal factor and height to the vertical one. The knots are fractions of the document
    // stored vertical first; x = 8 is stored as 8 / 40 = 0.2 and printed as 0.2 * 40.
    formatted.replace(formatted.find("%d"), 2, std::to_string(Width));
    formatted.replace(formatted.find("%d"), 2, std::to_string(Height));
    const vftest::ChildResult r = vftest::runChild("/usr/bin/python3", {"-c", formatted, file.toStdString()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    // The path was built with four points, but the last repeats the first, so the closed path has
    // three knots.
    EXPECT_EQ(
        r.out,
        "closed 3 1\n8.000000 6.000000\n28.000000 6.000000\n18.000000 26.000000\nfill True\nstroke 3.0\n")
        << r.out;
}

// The loaded plane is what a render onto a blank document-size plane leaves, its size included:
// fitted where the shape is small; where the shape nearly fills the document, the document's size
// in whole tiles, larger than the fitted one; where it draws nothing, the document's size.
TEST(PsdShapeLayers, PlaneIsARenderOntoABlankDocumentPlane)
{
    struct Case {
        const char* name;
        double side;
        int width, height;
        bool draws;
        ISize planeSize;
    };
    // Plane sizes come in tiles of 64. A side of 20 plus its stroke fits one tile, giving 64. A 66
    // pixel document needs two tiles, giving 128, although the shape with side 60 would fit one.
    // With nothing drawn the size stays 400 by 300, not rounded to tiles.
    const Case cases[] = {
        {"small shape, large document", 20, 400, 300, true, ISize(64, 64)},
        {"shape nearly filling the document", 60, 66, 66, true, ISize(128, 128)},
        {"nothing drawn", 20, 400, 300, false, ISize(400, 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImageInfoRecord written = shapeRecord(1);
        Shape_Elements::ptr_t path(new Shape_Elements());
        path->MoveTo(0, 0);
        path->LineTo(c.side, 0);
        path->LineTo(c.side / 2, c.side);
        path->LineTo(0, 0);
        path->SetWindingFill(true);
        written.ShapesData->ShapeSet->Elements = {path};
        // Both the fill and the pen must go; either one left on would still draw.
        if (!c.draws) {
            written.ShapesData->Style.FillMode = ShapeStyle::NoFill;
            written.ShapesData->Style.PenEnabled = 0;
        }
        const auto document = load(vftest::psdFileOfRecords({written}, c.width, c.height), 2);
        ASSERT_TRUE(document);
        ASSERT_EQ(document->Root()->Children().size(), 1u);
        const auto* layer = dynamic_cast<const ShapesLayer*>(document->Root()->Children()[0].get());
        ASSERT_TRUE(layer);
        const Zenfa::DataStorage::PixelPlane& plane = layer->PixelPlane();
        EXPECT_EQ(plane.size(), c.planeSize);

        ShapesLayer::sDataHolder again(*layer->Data());
        again.Plane = Zenfa::DataStorage::PixelPlane(document->Channels(), document->DataType(),
                                                     document->Size(), document->Profile());
        Zenfa::Document::NameMapTriple context;
        ShapesLayer::RenderToPlane(again, document->Size(), layer->Position(), context, nullptr);
        // Sizes are asserted first, because the packed bytes of planes with different widths
        // cannot be compared position by position.
        ASSERT_EQ(plane.size(), again.Plane.size());
        EXPECT_EQ(plane.channels(), again.Plane.channels());
        EXPECT_EQ(plane.channelType(0), again.Plane.channelType(0));
        EXPECT_EQ(plane.profile(), again.Plane.profile());
        for (uint32_t id : {2u, 3u, 4u, 13u})
            EXPECT_EQ(bytesOf(plane, id), bytesOf(again.Plane, id)) << id;
        const std::vector<uint8_t> alpha = bytesOf(plane, 13);
        // Checks both directions at once: the transparency is all zero exactly when the case is
        // meant to draw nothing.
        EXPECT_EQ(alpha == std::vector<uint8_t>(alpha.size(), 0), !c.draws);
    }
}

// The shapes layers of a file, in a group or not, each end with the plane of its own render, however
// many layers of either kind the file holds.
TEST(PsdShapeLayers, EveryLayerOfAGroupedFileHasItsOwnRender)
{
    ImageInfoRecord wide = shapeRecord(1);
    Shape_Elements::ptr_t path(new Shape_Elements());
    path->MoveTo(0, 0);
    path->LineTo(30, 4);
    path->LineTo(4, 18);
    path->LineTo(0, 0);
    wide.ShapesData->ShapeSet->Elements = {path};
    wide.ShapesData->Style.FillColor = rgb(0, 1, 0.5f);
    // Records run from the bottom layer upwards, so a group begins with its divider, section type
    // 3, and ends with the header that carries its name. Here the second and third shapes are
    // inside the group and the first is below it, which leaves two children at the root.
    ImageInfoRecord divider;
    divider.SectionType = 3;
    ImageInfoRecord header;
    header.SectionType = 1;
    header.Name = QStringLiteral("Group");
    const auto document = load(
        vftest::psdFileOfRecords({shapeRecord(1), divider, wide, shapeRecord(2), header}, Width, Height), 2);
    ASSERT_TRUE(document);
    std::vector<const ShapesLayer*> layers;
    // The walk has to call itself, so it is a named std::function captured by reference; a plain
    // lambda has no name to call. It collects bare pointers, which stay valid while the document
    // holds the layers.
    std::function<void(const std::vector<Zenfa::Document::Layer::ptr_t>&)> walk = [&](const auto& children) {
        for (const auto& child : children) {
            if (const auto* shapes = dynamic_cast<const ShapesLayer*>(child.get()))
                layers.push_back(shapes);
            if (const auto* group = dynamic_cast<const Zenfa::Document::LayerGroup*>(child.get()))
                walk(group->Children());
        }
    };
    walk(document->Root()->Children());
    ASSERT_EQ(document->Root()->Children().size(), 2u);
    ASSERT_EQ(layers.size(), 3u);
    std::set<std::vector<uint8_t>> alphas;
    for (const ShapesLayer* layer : layers) {
        ShapesLayer::sDataHolder again(*layer->Data());
        again.Plane = Zenfa::DataStorage::PixelPlane(document->Channels(), document->DataType(),
                                                     document->Size(), document->Profile());
        Zenfa::Document::NameMapTriple context;
        ShapesLayer::RenderToPlane(again, document->Size(), layer->Position(), context, nullptr);
        ASSERT_EQ(layer->PixelPlane().size(), again.Plane.size());
        for (uint32_t id : {2u, 3u, 4u, 13u})
            EXPECT_EQ(bytesOf(layer->PixelPlane(), id), bytesOf(again.Plane, id)) << id;
        alphas.insert(bytesOf(layer->PixelPlane(), 13));
    }
    // The first and last shapes share a path, and only the gradient's half-opaque end makes their
    // transparency differ. Three distinct results show that no layer was given another one's
    // plane.
    EXPECT_EQ(alphas.size(), 3u) << "two paths, one with a gradient fill";
}
