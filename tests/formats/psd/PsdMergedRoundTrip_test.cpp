// A document saved as a Photoshop file and loaded again draws the same picture: every blend mode on
// a pixel layer and on an invert layer, and the adjustments the format holds, above a half
// transparent layer over an opaque background. psd-tools, an independent reader run as a program,
// reads the saved layers as we wrote them, with "clbl" only where a layer departs from the
// format's default. A file whose adjustment and the layer below both blend clipped layers as a
// group still lets the adjustment reach the background.

#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdLayerKeys.h"

#include "document/AdjustLayer.h"
#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/RasterLayer.h"
#include "document/UndoRedoTree.h"
#include "document/adjustments/Adjustment_HueSaturation.h"
#include "document/adjustments/Adjustment_Invert.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/DataPyramid.h"
#include "pixels/PixelPlane.h"
#include "workspace/WorkSpace.h"

#include "tests/formats/psd/PsdSaveFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/PsdBuilder.h"
#include "tests/support/QtApplication.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <QThread>

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::DataStorage::DataChannel;
using Zenfa::DataStorage::PixelPlane;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;

namespace {

constexpr uint32_t RGBA = 0x201C;
const ISize DocSize{24, 8};

// Each colour channel a ramp of its own across the picture, alpha as given.
PixelPlane::shared_ptr_t rampPlane(int seed, uint8_t alpha, const IRect& covered)
{
    PixelPlane::shared_ptr_t plane(new PixelPlane(RGBA, -1, DocSize, nullptr));
    for (uint32_t id : {2u, 3u, 4u, 13u}) {
        DataChannel* c = plane->channelForOverwrite(id);
        for (int y = covered.top; y < covered.bottom; ++y)
            for (int x = covered.left; x < covered.right; ++x) {
                const uint8_t v =
                    id == 13 ? alpha : uint8_t((x * 11 + y * 29 + int(id) * 57 + seed * 83) % 256);
                c->fillRect(IRect(x, y, x + 1, y + 1), &v);
            }
    }
    return plane;
}

Zenfa::Document::LayerCombinerHandle combiner(int mode, float opacity)
{
    Zenfa::Document::LayerCombinerHandle c(new Zenfa::Document::LayerCombiner());
    c->SetMode(mode);
    c->SetOpacityCoeff(opacity);
    return c;
}

Layer::ptr_t raster(const QString& name, const PixelPlane::shared_ptr_t& plane, int mode)
{
    Zenfa::IntrusivePtr<Zenfa::Document::RasterLayer> layer(new Zenfa::Document::RasterLayer());
    layer->SetName(name);
    layer->SetChannelMask(RGBA);
    layer->SetPixelPlane(plane);
    layer->SetCombiner(combiner(mode, 1.0f));
    return Layer::ptr_t(layer.get());
}

Layer::ptr_t adjustment(const QString& name, Zenfa::Document::Adjustment* made, int mode)
{
    Zenfa::IntrusivePtr<Zenfa::Document::AdjustLayer> layer(new Zenfa::Document::AdjustLayer());
    layer->SetName(name);
    layer->SetChannelMask(RGBA);
    layer->SetAdjustment(Zenfa::Document::Adjustment::ptr_t(made));
    layer->SetCombiner(combiner(mode, 1.0f));
    return Layer::ptr_t(layer.get());
}

// Bottom to top: an opaque background, a half transparent layer over part of it, then top. Every
// layer keeps the model's default flags.
DocumentData::ptr_t document(Layer::ptr_t top)
{
    DocumentData::ptr_t d(new DocumentData());
    d->SetSize(DocSize);
    d->SetChannelSet(RGBA);
    d->SetDataType(-1);
    Layer::ptr_t background =
        raster("Background", rampPlane(1, 255, IRect(0, 0, DocSize.width, DocSize.height)), 2);
    Layer::ptr_t middle = raster("Middle", rampPlane(2, 140, IRect(4, 0, 16, 6)), 2);
    d->InsertLayer(background, 0, 0, 0);
    d->InsertLayer(middle, 0, 0, 0);
    d->InsertLayer(top, 0, 0, 0);
    return d;
}

// The workspace's composite of the document as red, green and blue bytes.
std::vector<uint8_t> render(DocumentData::ptr_t document)
{
    Zenfa::Document::WorkSpace ws(QThread::NormalPriority, true);
    Zenfa::Document::UndoHistory history;
    history.Items.push_back({document, QString()});
    document.reset();
    ws.SetDocument(history, QStringLiteral("render"), true);
    ws.ImagePyramid(2);
    QCoreApplication::processEvents();
    const PixelPlane plane(ws.ImagePyramid(2)->level(0));
    std::vector<uint8_t> out;
    if (plane.size() != DocSize)
        return out;
    for (uint32_t id : {2u, 3u, 4u}) {
        std::vector<uint8_t> v(size_t(DocSize.width) * size_t(DocSize.height));
        Zenfa::DataStorage::getData(*plane.channel(id), IRect(0, 0, DocSize.width, DocSize.height), v.data(),
                                    unsigned(DocSize.width), 1);
        out.insert(out.end(), v.begin(), v.end());
    }
    return out;
}

DocumentData::ptr_t load(QByteArray bytes)
{
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::ReadOnly);
    FileFormatPSD format;
    DocumentList list;
    EXPECT_TRUE(format.LoadData(&buffer, list, nullptr)) << format.GetLastError().toStdString();
    return list.entries.empty() ? DocumentData::ptr_t() : list.entries[0].document;
}

// The composite before the save, the saved bytes and the composite after the load.
struct RoundTrip {
    std::vector<uint8_t> before, after;
    QByteArray bytes;
};

RoundTrip roundTrip(Layer::ptr_t top)
{
    RoundTrip r;
    const DocumentData::ptr_t original = document(top);
    r.before = render(DocumentData::ptr_t(original->Clone()));
    FileFormatPSD format;
    const PixelPlane merged(RGBA, -1, DocSize, nullptr);
    vftest::PsdSaveResult saved = vftest::psdSaveDocument(format, original, merged);
    EXPECT_TRUE(saved.ok) << saved.error.toStdString();
    r.bytes = saved.bytes;
    if (DocumentData::ptr_t copy = load(saved.bytes))
        r.after = render(copy);
    return r;
}

// The one pixel most changed, for the failure message.
std::string firstDifference(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b)
{
    const size_t plane = size_t(DocSize.width) * size_t(DocSize.height);
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        if (std::abs(int(a[i]) - int(b[i])) > 1)
            return "channel " + std::to_string(i / plane) + " at (" +
                   std::to_string(i % plane % DocSize.width) + ", " +
                   std::to_string(i % plane / DocSize.width) + "): " + std::to_string(a[i]) + " became " +
                   std::to_string(b[i]);
    return a.size() == b.size() ? std::string() : "sizes differ";
}

// Every mode code of the key table but Pass Through, which only groups have.
std::vector<int> everyMode()
{
    std::vector<int> modes;
    for (int mode = 2; mode <= 54; ++mode)
        if (BlendModeFromKey(BlendKeyFromMode(mode)) == mode)
            modes.push_back(mode);
    return modes;
}

Zenfa::Document::Adjustment* hueSaturation()
{
    auto* adjustment = new Zenfa::Document::Adjustment_HueSaturation();
    // Whole degrees and percents, which the file holds exactly.
    adjustment->Params.Entries[0].Hue = 30 * 0.017453292f;
    adjustment->Params.Entries[0].Saturation = -0.4f;
    adjustment->Params.Entries[0].Lightness = 0.2f;
    return adjustment;
}

class PsdMergedRoundTrip : public ::testing::Test {
protected:
    void SetUp() override { vftest::offscreenApplication<QGuiApplication>(); }
};

} // namespace

TEST_F(PsdMergedRoundTrip, EveryBlendModeOnAPixelLayerKeepsThePicture)
{
    for (int mode : everyMode()) {
        SCOPED_TRACE(mode);
        const RoundTrip r = roundTrip(raster("Top", rampPlane(3, 200, IRect(2, 2, 20, 8)), mode));
        ASSERT_EQ(r.before.size(), size_t(3 * DocSize.width * DocSize.height));
        EXPECT_EQ(firstDifference(r.before, r.after), std::string());
    }
}

TEST_F(PsdMergedRoundTrip, EveryBlendModeOnAnInvertLayerKeepsThePicture)
{
    for (int mode : everyMode()) {
        SCOPED_TRACE(mode);
        const RoundTrip r = roundTrip(adjustment("Invert", new Zenfa::Document::Adjustment_Invert(), mode));
        ASSERT_EQ(r.before.size(), size_t(3 * DocSize.width * DocSize.height));
        EXPECT_EQ(firstDifference(r.before, r.after), std::string());
    }
}

TEST_F(PsdMergedRoundTrip, HeldAdjustmentsReachTheBackgroundAfterTheLoad)
{
    struct Case {
        const char* name;
        Zenfa::Document::Adjustment* (*make)();
    };
    for (const Case& c :
         {Case{"Invert",
               [] {
                   return static_cast<Zenfa::Document::Adjustment*>(new Zenfa::Document::Adjustment_Invert());
               }},
          Case{"Hue", hueSaturation}}) {
        SCOPED_TRACE(c.name);
        const RoundTrip r = roundTrip(adjustment(QString::fromLatin1(c.name), c.make(), 2));
        EXPECT_EQ(firstDifference(r.before, r.after), std::string());
        // No layer of the save departs from the default, so none carries the block.
        EXPECT_EQ(r.bytes.indexOf("8BIMclbl"), -1);
        // The background pixel outside the middle layer is changed by the adjustment itself.
        const std::vector<uint8_t> plain = render(document(raster("Empty", rampPlane(4, 0, IRect()), 2)));
        const size_t at = size_t(DocSize.width) * 7 + 1;
        EXPECT_NE(r.after[at], plain[at]);
    }
}

// A file as Photoshop and psd-tools write them: "clbl" 1 on every layer. The reader groups the
// invert layer with the layer below; the group passes through, so the background is inverted too.
TEST_F(PsdMergedRoundTrip, AnAdjustmentGroupedByTheReaderStillReachesTheBackground)
{
    using vftest::psdBlock;
    using vftest::PsdLayer;
    const auto pixels = [](int32_t left, int32_t width, uint8_t alpha, uint8_t value, const char* name) {
        PsdLayer layer;
        layer.left = left, layer.top = 0, layer.right = left + width, layer.bottom = 4;
        layer.channels.emplace_back(-1, PsdLayer::rawFill(width, 4, alpha));
        for (int16_t id : {0, 1, 2})
            layer.channels.emplace_back(id, PsdLayer::rawFill(width, 4, uint8_t(value + 30 * id)));
        layer.name = name;
        return layer;
    };
    const QByteArray clbl = psdBlock("clbl", QByteArray::fromHex("01000000"));
    PsdLayer background = pixels(0, 8, 255, 40, "Background");
    PsdLayer middle = pixels(2, 3, 255, 90, "Middle");
    PsdLayer invert;
    invert.name = "Invert";
    invert.blocks = psdBlock("nvrt", {}) + psdBlock("lnsr", "cont");
    background.blocks = middle.blocks = clbl;
    invert.blocks += clbl;
    vftest::PsdBuilder psd;
    psd.width = 8;
    psd.height = 4;
    psd.layerSection = vftest::psdLayerSection(vftest::psdLayerInfo({background, middle, invert}, 1), 1);
    psd.imageData =
        vftest::PsdBuilder::rawData({QByteArray(32, 'r'), QByteArray(32, 'g'), QByteArray(32, 'b')});
    DocumentData::ptr_t loaded = load(psd.build());
    ASSERT_TRUE(loaded);
    const auto& top = loaded->Root()->Children();
    ASSERT_EQ(top.size(), 2u);
    ASSERT_EQ(top[0]->Kind(), Layer::GroupKind);
    EXPECT_EQ(top[0]->Combiner()->Mode(), 1);

    Zenfa::Document::WorkSpace ws(QThread::NormalPriority, true);
    Zenfa::Document::UndoHistory history;
    history.Items.push_back({loaded, QString()});
    loaded.reset();
    ws.SetDocument(history, QStringLiteral("render"), true);
    ws.ImagePyramid(2);
    QCoreApplication::processEvents();
    const PixelPlane plane(ws.ImagePyramid(2)->level(0));
    ASSERT_EQ(plane.size(), ISize(8, 4));
    uint8_t red[2] = {};
    Zenfa::DataStorage::getData(*plane.channel(2), IRect(0, 1, 1, 2), &red[0], 1, 1);
    Zenfa::DataStorage::getData(*plane.channel(2), IRect(3, 1, 4, 2), &red[1], 1, 1);
    EXPECT_EQ(red[0], 255 - 40);
    EXPECT_EQ(red[1], 255 - 90);
}

// psd-tools reads what we saved: one pixel, invert or hue/saturation layer per layer, in order,
// with its blend key; "clbl" appears only on the layer whose flags leave the default, as 0.
TEST_F(PsdMergedRoundTrip, PsdToolsReadsTheSavedLayers)
{
    const char* const python = "/usr/bin/python3";
    const vftest::ChildResult probe = vftest::runChild(python, {"-c", "import psd_tools"});
    ASSERT_EQ(probe.exitCode, 0)
        << "psd-tools (python3-psd-tools) is needed: scripts/install-deps.sh installs it";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());

    DocumentData::ptr_t d = document(adjustment("Hue", hueSaturation(), 21));
    Layer::ptr_t invert = adjustment("Invert", new Zenfa::Document::Adjustment_Invert(), 11);
    invert->SetFlags(invert->Flags() & ~0x800u);
    d->InsertLayer(invert, 0, 0, 0);
    FileFormatPSD format;
    const PixelPlane merged(RGBA, -1, DocSize, nullptr);
    vftest::PsdSaveResult saved = vftest::psdSaveDocument(format, d, merged);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    const QString file = dir.filePath(QStringLiteral("saved.psd"));
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(saved.bytes);
    }
    const char* const script = R"(import sys
from psd_tools import PSDImage
from psd_tools.constants import Tag
for layer in PSDImage.open(sys.argv[1]):
    value = layer.blend_mode.value
    key = value.decode("latin-1") if isinstance(value, bytes) else str(value)
    blocks = layer._record.tagged_blocks
    clbl = blocks.get_data(Tag.BLEND_CLIPPING_ELEMENTS) if Tag.BLEND_CLIPPING_ELEMENTS in blocks else "-"
    print("%s|%s|%s|%s" % (layer.kind, layer.name, key, clbl))
)";
    const vftest::ChildResult r = vftest::runChild(python, {"-c", script, file.toStdString()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    EXPECT_EQ(r.out, "pixel|Background|norm|-\n"
                     "pixel|Middle|norm|-\n"
                     "huesaturation|Hue|scrn|-\n"
                     "invert|Invert|mul |0\n");
}
