// A document saved as a Photoshop file and loaded again, with its text and shapes records taken
// as such, equals the original: the tree, names, visibility, clipping, locks, blending, blend-if,
// masks, adjustments and pixels, at 8, 16 and 32 bits and in both versions.

#include "formats/psd/FileFormatPSD.h"

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerCombinerFilter.h"
#include "document/LayerGroup.h"
#include "document/NameMapTriple.h"
#include "document/RasterLayer.h"
#include "document/ShapePaths.h"
#include "document/ShapesLayer.h"
#include "document/TextLayer.h"
#include "document/adjustments/Adjustment_HueSaturation.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "formats/psd/PsdLayerKeys.h"
#include "pixels/ColorConversion.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "tests/formats/psd/PsdSaveFixture.h"
#include "tests/support/ColorValues.h"
#include "tests/support/PsdRecordFile.h"
#include "tests/support/QtApplication.h"
#include "tests/support/ShapeFixtures.h"
#include "tests/support/TextFonts.h"

#include <QBuffer>
#include <QGuiApplication>
#include <QTextBlock>
#include <QTextBlockFormat>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTextDocument>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;

namespace {

// Bits 2, 3, 4 and 13 are set (0x1C + 0x2000), the same numbers the pixel helpers below pass as
// channel ids. A layer that also carries a mask adds bit 14, 0x4000.
constexpr uint32_t RGBA = 0x201C;
// 40 by 30 gives 1200 pixels, or 4800 samples over four channels. The helpers compare layers on a
// canvas of this size, so positions and fixtures are chosen to fall mostly within it.
const ISize DocSize{40, 30};

// Random samples inside covered, nothing outside; alpha full or graded there.
PixelPlane::shared_ptr_t randomPlane(std::mt19937& rng, int type, ISize size, const IRect& covered)
{
    // The type codes decide the sample width: -1 is one byte, -2 is two bytes, and anything else
    // is written as a 32-bit float.
    PixelPlane::shared_ptr_t plane(new PixelPlane(RGBA, type, size, nullptr));
    // Zero is left out of the range so that a covered sample stands out from the empty margin
    // around it, except where the 16-bit sum below wraps.
    std::uniform_int_distribution<int> byte(1, 255);
    for (uint32_t id : {2u, 3u, 4u, 13u}) {
        DataChannel* c = plane->channelForOverwrite(id);
        for (int y = covered.top; y < covered.bottom; ++y)
            for (int x = covered.left; x < covered.right; ++x) {
                const int v = byte(rng);
                uint8_t value[8] = {};
                if (type == -1)
                    value[0] = uint8_t(v);
                else if (type == -2) {
                    // Multiplying by 257 repeats the byte in both halves, so 128 becomes 0x8080.
                    // Channel 2 gets 7 more, here 0x8087, a value that would not survive a trip
                    // through 8 bits and back. For 255 the sum 65542 wraps to 6, which is still an
                    // ordinary sample for the comparison.
                    const uint16_t w = uint16_t(v * 257 + (id == 2 ? 7 : 0));
                    std::memcpy(value, &w, 2);
                } else {
                    // The same 1 to 255 draw is scaled to just above 0 up to 1, for example 51
                    // becomes 0.2.
                    const float f = float(v) / 255.0f;
                    std::memcpy(value, &f, 4);
                }
                c->fillRect(IRect(x, y, x + 1, y + 1), value, sizeof value);
            }
    }
    return plane;
}

// Each call makes a new combiner, so changing the opacity of one layer cannot reach another.
Zenfa::Document::LayerCombinerHandle combiner(int mode, float opacity)
{
    Zenfa::Document::LayerCombinerHandle c(new Zenfa::Document::LayerCombiner());
    c->SetMode(mode);
    c->SetOpacityCoeff(opacity);
    return c;
}

// The generator is passed by reference and moves on with each layer. Adding, removing or
// reordering calls therefore changes the pixels of the layers made afterwards.
Layer::ptr_t raster(std::mt19937& rng, int type, const QString& name, IPoint position, int mode = 2)
{
    Zenfa::IntrusivePtr<Zenfa::Document::RasterLayer> layer(new Zenfa::Document::RasterLayer());
    layer->SetName(name);
    layer->SetChannelMask(RGBA);
    // Only columns 1 to 9 and rows 2 to 7 of the 12 by 9 plane are filled. The empty edges mean
    // that a layer can come back with a different plane size and position and still show the same
    // picture.
    layer->SetPixelPlane(randomPlane(rng, type, {12, 9}, {1, 2, 10, 8}));
    layer->SetPosition(position);
    layer->SetCombiner(combiner(mode, 1.0f));
    // The returned pointer is built from the raw one and shares the count kept in the object, so
    // the layer outlives the local pointer.
    return Layer::ptr_t(layer.get());
}

Layer::ptr_t group(const QString& name, uint32_t extraFlags, int mode)
{
    Layer::ptr_t g(new Zenfa::Document::LayerGroup());
    g->SetName(name);
    g->SetChannelMask(RGBA);
    // The extra bits are added to the flags a new group starts with, so its default visibility is
    // kept.
    g->SetFlags(g->Flags() | extraFlags);
    g->SetCombiner(combiner(mode, 1.0f));
    return g;
}

Layer::ptr_t adjustment(const QString& name, Zenfa::Document::Adjustment* made)
{
    Zenfa::IntrusivePtr<Zenfa::Document::AdjustLayer> layer(new Zenfa::Document::AdjustLayer());
    layer->SetName(name);
    layer->SetChannelMask(RGBA);
    // The layer takes over the adjustment passed in. Callers hand over a bare new object and do
    // not delete it.
    layer->SetAdjustment(Zenfa::Document::Adjustment::ptr_t(made));
    layer->SetCombiner(combiner(2, 1.0f));
    return Layer::ptr_t(layer.get());
}

DocumentData::ptr_t makeDocument(int type)
{
    // A fixed seed per sample type makes a failure repeatable: type -1 gives 8, -2 gives 9 and -3
    // gives 10.
    std::mt19937 rng(uint32_t(7 - type));
    DocumentData::ptr_t d(new DocumentData());
    d->SetSize(DocSize);
    d->SetChannelSet(RGBA);
    d->SetDataType(type);
    // Bottom first: every mode of the key table on a layer of its own.
    for (int mode = 2; mode <= 54; ++mode)
        if (BlendModeFromKey(BlendKeyFromMode(mode)) == mode) {
            // A mode gets a layer only if its key leads back to the same mode; one whose key reads
            // as another mode could not come back equal. The position varies with the mode but
            // keeps the filled samples inside the document: the largest offsets, 19 and 12, end
            // them at column 28 and row 19.
            Layer::ptr_t layer =
                raster(rng, type, QStringLiteral("Mode %1").arg(mode), {mode % 20, mode % 13}, mode);
            // Each insert at index 0 goes above the layers already there, so the last layer
            // inserted is the first child. The second argument is the id of the parent group, with
            // 0 for the root.
            d->InsertLayer(layer, 0, 0, 0);
        }
    Layer::ptr_t hidden = raster(rng, type, "Hidden", {3, 3});
    // Bit 1 is the visibility flag. Clearing it alone leaves the other default flags as they were.
    hidden->SetFlags(hidden->Flags() & ~1u);
    d->InsertLayer(hidden, 0, 0, 0);

    // Bit 0x200 marks a closed group and is compared for groups only. The group is inserted before
    // its children because they need the id that InsertLayer returns.
    Layer::ptr_t closed = group("Closed", 0x200, 2);
    const uint32_t closedId = d->InsertLayer(closed, 0, 0, 0);
    Layer::ptr_t locked = raster(rng, type, "Locked", {0, 0});
    locked->SetExtraFlags(2);
    d->InsertLayer(locked, closedId, 0, 0);
    Layer::ptr_t invert = adjustment("Invert", new Zenfa::Document::Adjustment_Invert());
    d->InsertLayer(invert, closedId, 0, 0);

    // Mode 1 lies below the range of the loop above, so this group is what carries it through the
    // file.
    Layer::ptr_t open = group("Open", 0, 1);
    const uint32_t openId = d->InsertLayer(open, 0, 0, 0);
    Layer::ptr_t base = raster(rng, type, "Base", {6, 4});
    // The mask has 8-bit samples and the size of the document whatever the type of the layer's
    // pixels, which is why docMask reads it as type -1.
    DataChannel::shared_ptr_t mask(new DataChannel(DocSize, -1));
    const uint8_t half = 128;
    mask->fillRect(IRect(2, 3, 30, 20), &half);
    base->SetMask(mask);
    // The mask bit has to be set along with the mask, since expectSameLayer compares bit 0x4000 as
    // well as the mask samples.
    base->SetChannelMask(RGBA | 0x4000);
    Zenfa::Document::LayerCombinerFilterHandle filter(new Zenfa::Document::LayerCombinerFilter());
    // Both ranges differ from the neutral setting, so the comparison takes its filtered branch and
    // checks all eight numbers.
    filter->ThisLayer = {10, 20, 200, 250};
    filter->UnderlyingLayer = {0, 5, 240, 255};
    base->SetCombinerFilter(filter);
    d->InsertLayer(base, openId, 0, 0);
    Layer::ptr_t clipped = raster(rng, type, "Clipped", {8, 5}, 11);
    // Clipping needs a layer below to clip to. This one is inserted after Base in the same group
    // and so lies directly above it.
    clipped->SetFlags(clipped->Flags() | 0x400);
    d->InsertLayer(clipped, openId, 0, 0);

    auto* hue = new Zenfa::Document::Adjustment_HueSaturation();
    // Hue is an angle in radians: 0.5 is about 28.65 degrees. Entries 0 and 3 are changed so that
    // a mix-up between entries shows.
    hue->Params.Entries[0].Hue = 0.5f;
    hue->Params.Entries[0].Saturation = 0.25f;
    hue->Params.Entries[0].Lightness = -0.125f;
    hue->Params.Entries[3].Saturation = -0.5f;
    Layer::ptr_t hueLayer = adjustment("Hue", hue);
    const uint32_t hueId = d->InsertLayer(hueLayer, 0, 0, 0);
    // This layer crosses the left and bottom edges. Its filled samples span columns -2 to 6 and
    // rows 27 to 32, of which columns 0 to 6 and rows 27 to 29 lie in the document and are
    // compared.
    Layer::ptr_t top = raster(rng, type, "Top", {-3, 25}, 2);
    top->SetCombiner(combiner(2, 0.6f));
    d->InsertLayer(top, 0, 0, 0);
    // The selected layer is neither the first nor the last child, so a loader that simply picks an
    // end of the list fails the check on the selection.
    d->LayerSelectionForWrite().selectedIds = {hueId};
    return d;
}

// The layer's pixels (or mask) placed in the document's rectangle.
QByteArray docPixels(const Layer& layer, int type)
{
    const PixelPlane& plane = layer.PixelPlane();
    PixelPlane canvas(RGBA, type, DocSize, nullptr);
    // A layer with an empty plane leaves the canvas blank, which then equals any other layer that
    // draws nothing in the document.
    if (plane.width() > 0)
        copyRectConverted(canvas, plane, IRect(0, 0, plane.width(), plane.height()), layer.Position());
    const uint32_t ids[] = {2, 3, 4, 13, PixelFormat::EndOfList};
    const int size = int(Zenfa::DataStorage::elementSize(type));
    // The samples are packed four to a pixel without gaps: 4800 bytes at 8 bits, twice that at 16
    // and four times at 32.
    QByteArray out(DocSize.width * DocSize.height * 4 * size, '\0');
    Zenfa::DataStorage::tGetData<PixelPlane>(canvas, IRect(IPoint(0, 0), DocSize), out.data(), 0,
                                             PixelFormat(ids, type));
    return out;
}

// The text drawn again (8-bit samples in the document) equals the original drawing: the number of
// differing samples and the largest difference are reported when it does not.
void expectSamePixels(const Layer& original, const Layer& copy)
{
    const QByteArray drawn = docPixels(original, -1);
    const QByteArray redrawn = docPixels(copy, -1);
    // The loop below indexes both arrays by one counter, so the sizes must agree first. A failed
    // ASSERT leaves only this helper; the calling test goes on.
    ASSERT_EQ(redrawn.size(), drawn.size());
    int differing = 0;
    int largest = 0;
    for (int i = 0; i < drawn.size(); ++i) {
        // The casts matter where char is signed: a sample of 200 would read as -56, and its
        // distance from 100 would come out as 156 instead of 100.
        const int difference = std::abs(int(uint8_t(drawn[i])) - int(uint8_t(redrawn[i])));
        differing += difference != 0;
        largest = std::max(largest, difference);
    }
    // Two blank drawings would also be equal, so the original must have at least one sample that
    // is not zero.
    EXPECT_NE(drawn, QByteArray(drawn.size(), '\0')) << "the text is drawn";
    EXPECT_EQ(differing, 0);
    EXPECT_EQ(largest, 0);
}

QByteArray docMask(const Layer& layer)
{
    // An empty array stands for no mask. It differs from a mask filled with zeros, which gives
    // 1200 bytes, so a mask lost or added is noticed.
    if (!layer.Mask())
        return QByteArray();
    DataChannel view(DocSize, -1);
    const IPoint offset = layer.MaskOffset();
    // The source rectangle is the document seen from the mask's own origin. With an offset of (5,
    // 2) it runs from (-5, -2) to (35, 28) and lands at (0, 0), so masks stored with different
    // offsets can be compared.
    copyRect(view, *layer.Mask(),
             IRect(-offset.x, -offset.y, DocSize.width - offset.x, DocSize.height - offset.y), IPoint(0, 0));
    // The single channel is wrapped as a plane under id 1 because tGetData reads planes; the id
    // list below must name the same id.
    const PixelPlane plane(view, 1);
    const uint32_t ids[] = {1, PixelFormat::EndOfList};
    QByteArray out(DocSize.width * DocSize.height, '\0');
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(IPoint(0, 0), DocSize), out.data(), 0,
                                             PixelFormat(ids, -1));
    return out;
}

// Declared ahead because groups make the two functions call each other.
void expectSameChildren(const Layer& a, const Layer& b, int type);

void expectSameLayer(const Layer& a, const Layer& b, int type)
{
    SCOPED_TRACE(a.Name().toStdString());
    // The kind is settled first because the casts further down rely on both layers being of the
    // same class.
    ASSERT_EQ(b.Kind(), a.Kind());
    EXPECT_EQ(b.Name(), a.Name());
    // Visibility (1) and clipping (0x400) are compared for every kind, the closed bit for groups
    // only. Other flag bits may differ without failing.
    const uint32_t bits = 0x401 | (a.Kind() == Layer::GroupKind ? 0x200 : 0);
    EXPECT_EQ(b.Flags() & bits, a.Flags() & bits);
    // A record without a transparency channel reads as locked (5) unless its "lspf" word says
    // otherwise, and no lock gives the word 0: unlocked adjustments come back so.
    if (!(a.Kind() == Layer::AdjustKind && a.ExtraFlags() == 0)) {
        EXPECT_EQ(b.ExtraFlags(), a.ExtraFlags());
    }
    ASSERT_TRUE(b.Combiner());
    EXPECT_EQ(b.Combiner()->Mode(), a.Combiner()->Mode());
    // One step of an 8-bit opacity is allowed. The 0.6 of the top layer is 153 of 255, but as a
    // float it need not come back bit for bit.
    EXPECT_NEAR(b.Combiner()->OpacityCoeff(), a.Combiner()->OpacityCoeff(), 1.0 / 255);
    // A neutral filter counts as none, so a file that drops it or writes it out in full gives the
    // same result.
    const bool filtered = a.CombinerFilter() && !a.CombinerFilter()->isNeutral();
    EXPECT_EQ(b.CombinerFilter() && !b.CombinerFilter()->isNeutral(), filtered);
    if (filtered && b.CombinerFilter()) {
        EXPECT_EQ(b.CombinerFilter()->ThisLayer, a.CombinerFilter()->ThisLayer);
        EXPECT_EQ(b.CombinerFilter()->UnderlyingLayer, a.CombinerFilter()->UnderlyingLayer);
    }
    EXPECT_EQ(docMask(b), docMask(a));
    // The three colour bits and the mask bit are compared; bit 13 is left out.
    EXPECT_EQ(b.ChannelMask() & 0x401C, a.ChannelMask() & 0x401C);
    if (a.Kind() == Layer::RasterKind) {
        // The arrays are compared inside EXPECT_TRUE so that a failure does not print thousands of
        // bytes. The match is exact, for floats too.
        EXPECT_TRUE(docPixels(b, type) == docPixels(a, type));
    }
    if (a.Kind() == Layer::AdjustKind) {
        const auto& x = static_cast<const Zenfa::Document::AdjustLayer&>(a).GetAdjustment();
        const auto& y = static_cast<const Zenfa::Document::AdjustLayer&>(b).GetAdjustment();
        ASSERT_TRUE(y);
        // The type must match before the cast to Adjustment_HueSaturation below.
        ASSERT_EQ(y->TypeId(), x->TypeId());
        if (x->TypeId() == Zenfa::Document::Adjustment_HueSaturation::kTypeId) {
            const auto& p = static_cast<const Zenfa::Document::Adjustment_HueSaturation&>(*x).Params;
            const auto& q = static_cast<const Zenfa::Document::Adjustment_HueSaturation&>(*y).Params;
            for (size_t i = 0; i < p.Entries.size(); ++i) {
                // Half a degree, expressed in radians, leaves room for rounding to whole degrees:
                // 28.65 becomes 29, which is 0.35 degrees off. The two limits of 0.005 do the same
                // for whole percents.
                EXPECT_NEAR(q.Entries[i].Hue, p.Entries[i].Hue, 0.5 * M_PI / 180);
                EXPECT_NEAR(q.Entries[i].Saturation, p.Entries[i].Saturation, 0.005);
                EXPECT_NEAR(q.Entries[i].Lightness, p.Entries[i].Lightness, 0.005);
            }
        }
    }
    if (a.Kind() == Layer::GroupKind)
        expectSameChildren(a, b, type);
}

void expectSameChildren(const Layer& a, const Layer& b, int type)
{
    const auto& x = static_cast<const Zenfa::Document::LayerGroup&>(a).Children();
    const auto& y = static_cast<const Zenfa::Document::LayerGroup&>(b).Children();
    // Children are paired by index, so both the number and the order must match.
    ASSERT_EQ(y.size(), x.size());
    for (size_t i = 0; i < x.size(); ++i)
        expectSameLayer(*x[i], *y[i], type);
}

// One run of the parameterised test: the sample type code and whether the large-document format is
// used.
struct Road {
    int type;
    bool large;
};

class PsdSaveRoundTrip : public ::testing::TestWithParam<Road> {
protected:
    void SetUp() override { vftest::textApplication(); }
};

TEST_P(PsdSaveRoundTrip, LoadsTheSavedDocument)
{
    const Road road = GetParam();
    const DocumentData::ptr_t original = makeDocument(road.type);
    FileFormatPSD psd;
    FileFormatPSB psb;
    // FileFormatPSB is used through its base class, so the rest of the test is the same for both
    // versions.
    FileFormatPSD& format = road.large ? psb : psd;
    // Flag 2 makes LoadData return text and shapes layers as such; without it the text layer comes
    // back as a raster layer, as the test further down shows.
    format.SetFlags(2);
    // The merged picture handed to the saver is a blank plane. The test compares layers only, so
    // its content does not matter here.
    const PixelPlane merged(RGBA, road.type, DocSize, nullptr);
    vftest::PsdSaveResult saved = vftest::psdSaveDocument(format, original, merged);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();

    // The buffer reads straight from saved.bytes, so saved has to stay alive and unchanged while
    // loading.
    QBuffer in(&saved.bytes);
    in.open(QIODevice::ReadOnly);
    DocumentList loaded;
    ASSERT_TRUE(format.LoadData(&in, loaded, nullptr)) << format.GetLastError().toStdString();
    ASSERT_EQ(loaded.entries.size(), 1u);
    const DocumentData& copy = *loaded.entries[0].document;
    EXPECT_EQ(copy.Size(), DocSize);
    EXPECT_EQ(copy.DataType(), road.type);
    expectSameChildren(*original->Root(), *copy.Root(), road.type);

    std::vector<QString> selected;
    // Selected layers are compared by name because the loaded document may number its layers
    // differently.
    for (uint32_t id : copy.GetLayerSelection().selectedIds)
        if (const Layer::ptr_t& layer = copy.FindLayer(id))
            selected.push_back(layer->Name());
    EXPECT_EQ(selected, std::vector<QString>{"Hue"});
}

INSTANTIATE_TEST_SUITE_P(All, PsdSaveRoundTrip,
                         ::testing::Values(Road{-1, false}, Road{-2, false}, Road{-3, false}, Road{-1, true},
                                           Road{-2, true}),
                         [](const ::testing::TestParamInfo<Road>& info) {
                             // Suite names must be unique and made of letters, digits or
                             // underscores: Road{-2, true} becomes U16Psb.
                             return std::string(info.param.type == -1   ? "U8"
                                                : info.param.type == -2 ? "U16"
                                                                        : "Float") +
                                    (info.param.large ? "Psb" : "Psd");
                         });

class PsdSaveRoundTripKinds : public ::testing::Test {
protected:
    // Qt needs an application object before it can lay out and draw text with fonts.
    void SetUp() override { vftest::textApplication(); }
};

// A shapes layer of one ellipse, rendered as the loader renders one.
Layer::ptr_t shapes(const DocumentData& d, const QString& name, int fillMode, int penStyle)
{
    using Zenfa::Document::ShapesLayer;
    // The document must have its size, channels and sample type set before this is called, because
    // the plane is built from them.
    Zenfa::IntrusivePtr<ShapesLayer> layer(new ShapesLayer());
    layer->SetName(name);
    layer->SetChannelMask(RGBA);
    layer->SetCombiner(combiner(2, 1.0f));
    ShapesLayer::sDataHolder::ptr_t data(new ShapesLayer::sDataHolder());
    data->ShapeSet->Elements = {vftest::ellipsePath(20.25, 14.5, 9.5, 6.75)};
    Zenfa::Document::ShapeStyle& style = data->Style;
    style.FillMode = fillMode;
    style.FillColor = vftest::rgbValue(1, 0.5f, 0);
    style.PenEnabled = 1;
    style.PenWidth = 3;
    style.PenStyle = penStyle;
    style.PenColor = vftest::rgbValue(0, 0, 1);
    if (fillMode == 2) {
        style.GradientFill.Angle = 30;
        style.GradientFill.Type = 1;
        style.Gradient.Points = {Zenfa::Document::GradientPoint{0, 1, 1, 100, vftest::rgbValue(1, 0, 0)},
                                 Zenfa::Document::GradientPoint{1, 1, 1, 50, vftest::rgbValue(0, 1, 0)}};
    }
    // The order matters: the geometry is computed from the finished style and paths, AlignToLayer
    // then fits data and layer to it, and only then is the plane rendered at the position the
    // layer has by that time.
    data->Plane = PixelPlane(d.Channels(), d.DataType(), d.Size(), d.Profile());
    Zenfa::Document::NameMapTriple context;
    const Zenfa::Document::LayerGeometry geometry = data->Geometry(context, &layer->Position());
    data->AlignToLayer(*layer, geometry, context);
    ShapesLayer::RenderToPlane(*data, d.Size(), layer->Position(), context, nullptr);
    layer->SetData(data);
    return Layer::ptr_t(layer.get());
}

TEST_F(PsdSaveRoundTripKinds, ShapesKeepTheirStyleAndPathsAndTextStaysEditable)
{
    DocumentData::ptr_t d(new DocumentData());
    d->SetSize(DocSize);
    d->SetChannelSet(RGBA);
    d->SetDataType(-1);
    // The two shapes layers between them use both fill modes and two pen styles.
    Layer::ptr_t solid = shapes(*d, "Solid", 1, 2);
    d->InsertLayer(solid, 0, 0, 0);
    Layer::ptr_t gradient = shapes(*d, "Gradient", 2, 1);
    d->InsertLayer(gradient, 0, 0, 0);
    Layer::ptr_t textLayer =
        vftest::psdTextLayer("Text", QStringLiteral("Hi, yo"), {4, 2}, RGBA, -1, DocSize);
    d->InsertLayer(textLayer, 0, 0, 0);

    FileFormatPSD format;
    format.SetFlags(2);
    vftest::PsdSaveResult saved = vftest::psdSaveDocument(format, d, PixelPlane(RGBA, -1, DocSize, nullptr));
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    QBuffer in(&saved.bytes);
    in.open(QIODevice::ReadOnly);
    DocumentList loaded;
    ASSERT_TRUE(format.LoadData(&in, loaded, nullptr)) << format.GetLastError().toStdString();
    // The text was inserted last, so it is child 0, followed by Gradient and Solid. The indices
    // below depend on that order.
    const auto& children = loaded.entries[0].document->Root()->Children();
    ASSERT_EQ(children.size(), 3u);

    // The text comes back editable, drawn again from its type tool block where it was: the same
    // font and placement give the same pixels, none of them off by any step.
    const auto* copy = dynamic_cast<const Zenfa::Document::TextLayer*>(children[0].get());
    ASSERT_TRUE(copy);
    EXPECT_EQ(copy->Name(), "Text");
    EXPECT_EQ(copy->Data()->TextDocument->toPlainText(), QStringLiteral("Hi, yo"));
    expectSamePixels(*textLayer, *copy);
    const QByteArray drawn = docPixels(*textLayer, -1);

    // Without the option the same file gives a raster layer of the text's pixels.
    FileFormatPSD flat;
    // The first load has moved the read position, so the buffer is rewound before the same bytes
    // are read again.
    in.seek(0);
    DocumentList pixels;
    ASSERT_TRUE(flat.LoadData(&in, pixels, nullptr)) << flat.GetLastError().toStdString();
    const Layer& raster = *pixels.entries[0].document->Root()->Children()[0];
    EXPECT_EQ(raster.Kind(), Layer::RasterKind);
    EXPECT_EQ(raster.Name(), "Text");
    EXPECT_TRUE(docPixels(raster, -1) == drawn);

    for (size_t i = 1; i < 3; ++i) {
        // The original's children have the same order as the loaded ones, so one index serves
        // both. Starting at 1 skips the text layer and keeps the cast valid.
        const auto& original = static_cast<const Zenfa::Document::ShapesLayer&>(*d->Root()->Children()[i]);
        SCOPED_TRACE(original.Name().toStdString());
        const auto* copy = dynamic_cast<const Zenfa::Document::ShapesLayer*>(children[i].get());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Name(), original.Name());
        const Zenfa::Document::ShapeStyle& a = original.Data()->Style;
        const Zenfa::Document::ShapeStyle& b = copy->Data()->Style;
        EXPECT_EQ(b.FillMode, a.FillMode);
        EXPECT_EQ(b.PenWidth, a.PenWidth);
        EXPECT_EQ(b.PenStyle, a.PenStyle);
        EXPECT_EQ(b.PenColor, a.PenColor);
        // Only the fill in use is compared: the plain colour for mode 1, the gradient otherwise.
        if (a.FillMode == 1) {
            EXPECT_EQ(b.FillColor, a.FillColor);
        } else {
            EXPECT_EQ(b.GradientFill.Angle, a.GradientFill.Angle);
            ASSERT_EQ(b.Gradient.Points.size(), 2u);
            EXPECT_EQ(b.Gradient.Points[1].Opacity, 50);
        }
        // Knots within 2^-24 of the document size, placed in the document as they were.
        ASSERT_EQ(copy->Data()->ShapeSet->Elements.size(), 1u);
        const Zenfa::DRect x = original.Data()->ShapeSet->Elements[0]->Bounds();
        const Zenfa::DRect y = copy->Data()->ShapeSet->Elements[0]->Bounds();
        // 40 is the longer side of the document, so the limit of about 0.0000024 also covers the
        // vertical direction; the last term absorbs floating-point error.
        const double tolerance = 40.0 / (1 << 24) + 1e-9;
        // Path coordinates are relative to the layer's position, which may differ after loading,
        // so only the sum is compared.
        EXPECT_NEAR(y.x1 + copy->Position().x, x.x1 + original.Position().x, tolerance);
        EXPECT_NEAR(y.y1 + copy->Position().y, x.y1 + original.Position().y, tolerance);
        // A width is the difference of two edges, each of which may be off by the tolerance, hence
        // twice the limit.
        EXPECT_NEAR(y.x2 - y.x1, x.x2 - x.x1, 2 * tolerance);
        EXPECT_NEAR(y.y2 - y.y1, x.y2 - x.y1, 2 * tolerance);
        EXPECT_TRUE(docPixels(*copy, -1) == docPixels(original, -1));
    }
}

// Text layers of several shapes saved with the type tool option come back as text layers of the
// same text and run formats, drawn again where they were to the same pixels. A bold run is the
// exception: the file names the family's regular face with a synthetic bold, which the loader
// emboldens (about 130 samples of the 4800 differ, by up to 243), so it is held to its formats.
TEST_F(PsdSaveRoundTripKinds, TextLayersComeBackEditable)
{
    using Holder = Zenfa::Document::TextLayer::sDataHolder;
    const auto bold = [](Holder& h) {
        QTextCursor cursor(h.TextDocument);
        // The first call sets the anchor and the second keeps it, selecting characters 1 and 2,
        // the "i" and the space of "Hi yo". Merging changes only the properties set in the format,
        // so family and size stay.
        cursor.setPosition(1);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setFontWeight(QFont::Bold);
        format.setFontItalic(true);
        cursor.mergeCharFormat(format);
    };
    const auto italic = [](Holder& h) {
        QTextCursor cursor(h.TextDocument);
        cursor.setPosition(1);
        cursor.setPosition(3, QTextCursor::KeepAnchor);
        QTextCharFormat format;
        format.setFontItalic(true);
        cursor.mergeCharFormat(format);
    };
    const auto centred = [](Holder& h) {
        QTextCursor cursor(h.TextDocument);
        QTextBlockFormat format;
        format.setAlignment(Qt::AlignHCenter);
        // A new cursor stands at position 0, so this reaches the first paragraph only, which is
        // enough for the one-line text it is used with.
        cursor.setBlockFormat(format);
    };
    const auto boxed = [](Holder& h) {
        h.BoxWidth = 30;
        h.BoxHeight = 26;
        // The layout width must equal BoxWidth for the lines to break at the edge of the box.
        h.TextDocument->setTextWidth(30);
    };
    const struct {
        const char* name;
        QString text;
        int type;
        std::function<void(Holder&)> shape;
        // False only for the bold run, which is then checked by its text and formats alone.
        bool samePixels;
    } cases[] = {
        {"two paragraphs", QStringLiteral("ab\ncd"), -1, {}, true},
        {"bold italic run", QStringLiteral("Hi yo"), -1, bold, false},
        {"italic run", QStringLiteral("Hi yo"), -1, italic, true},
        {"centred", QStringLiteral("Hi"), -1, centred, true},
        {"box", QStringLiteral("one two six"), -1, boxed, true},
        {"16 bits", QStringLiteral("Hi"), -2, {}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DocumentData::ptr_t d(new DocumentData());
        d->SetSize(DocSize);
        d->SetChannelSet(RGBA);
        d->SetDataType(c.type);
        Layer::ptr_t original = vftest::psdTextLayer("Text", c.text, {5, 3}, RGBA, c.type, DocSize, c.shape);
        d->InsertLayer(original, 0, 0, 0);
        FileFormatPSD format;
        format.SetFlags(2);
        vftest::PsdSaveResult saved =
            vftest::psdSaveDocument(format, d, PixelPlane(RGBA, c.type, DocSize, nullptr));
        ASSERT_TRUE(saved.ok) << saved.error.toStdString();
        const DocumentData::ptr_t loaded = vftest::psdLoadDocument(saved.bytes, 2);
        ASSERT_TRUE(loaded);
        ASSERT_EQ(loaded->Root()->Children().size(), 1u);
        const auto* copy =
            dynamic_cast<const Zenfa::Document::TextLayer*>(loaded->Root()->Children()[0].get());
        ASSERT_TRUE(copy);
        EXPECT_EQ(copy->Data()->TextDocument->toPlainText(), c.text);
        // These pointers belong to the layers' data; original and loaded keep them alive until the
        // end of the loop body.
        QTextDocument* before =
            static_cast<const Zenfa::Document::TextLayer&>(*original).Data()->TextDocument;
        QTextDocument* after = copy->Data()->TextDocument;
        ASSERT_EQ(after->blockCount(), before->blockCount());
        EXPECT_EQ(after->begin().blockFormat().alignment(), before->begin().blockFormat().alignment());
        for (int at = 0; at < c.text.size(); ++at) {
            QTextCursor x(before);
            QTextCursor y(after);
            // charFormat describes the character before the cursor, so position at + 1 is used for
            // character at. A paragraph break takes up one position, as the line feed does in the
            // string, so the indices stay in step.
            x.setPosition(at + 1);
            y.setPosition(at + 1);
            EXPECT_EQ(y.charFormat().font().bold(), x.charFormat().font().bold()) << at;
            EXPECT_EQ(y.charFormat().font().italic(), x.charFormat().font().italic()) << at;
            EXPECT_EQ(y.charFormat().font().pointSizeF(), x.charFormat().font().pointSizeF()) << at;
        }
        if (!c.samePixels)
            continue;
        // Both layers are converted to 8 bits for this, so in the 16-bit case a difference smaller
        // than one 8-bit step can go unnoticed.
        expectSamePixels(*original, *copy);
    }
}

} // namespace
