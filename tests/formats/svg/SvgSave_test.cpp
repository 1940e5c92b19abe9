/*
 * Checks the SVG save at each of its stages, from the options through the tree of layer records to
 * the written bytes. Small builders make layers and documents, and Saved takes a document through
 * option creation, export, preparation and writing, keeping the options so that a test can read
 * the records beside the output. Where the state between two stages matters, the steps are called
 * by hand. The later tests work on the output itself: they decode the embedded picture, let the
 * device fill up, compare repeated saves, hold a large document to a fixed fingerprint and compare
 * an outside renderer's picture with the program's own composite.
 */
#include "formats/svg/FileFormatSVG.h"

#include "document/AdjustLayer.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "document/ShapesLayerFixtures.h"
#include "document/TextLayerFixtures.h"
#include "formats/png/FileFormatPNG.h"
#include "formats/svg/FileSaveOptionsSVG.h"
#include "support/Fingerprint.h"
#include "support/LayerComposite.h"
#include "support/ShapeFixtures.h"
#include "support/SvgOutput.h"

#include <QBuffer>
#include <QProcess>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <cmath>
#include <random>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::DataStorage;
using Zenfa::IPoint;
using Zenfa::IRect;
using Zenfa::ISize;
using Zenfa::Document::DocumentData;
using Zenfa::Document::Layer;

namespace {

constexpr ChannelSet kRgba =
    channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue) | channelBit(ChannelAlpha);

// A plane whose alpha is full in `content` and 0 elsewhere, red rising with x, green with y.
PixelPlane::shared_ptr_t picture(ISize size, IRect content, ChannelSet set = kRgba, int type = TypeU8)
{
    PixelPlane::shared_ptr_t plane(new PixelPlane(set, type, size, PixelPlane::ProfilePtr()));
    std::vector<uint8_t> bytes(size_t(size.width) * size_t(size.height));
    // Walks the channel ids and skips those outside the set, so the same helper serves RGB and
    // CMYK planes. A channel that is neither alpha, red nor green gets a flat 90.
    for (uint32_t id = 1; id < 16; ++id) {
        if (!(set & channelBit(id)))
            continue;
        for (int y = 0; y < size.height; ++y)
            for (int x = 0; x < size.width; ++x)
                bytes[size_t(y) * size_t(size.width) + size_t(x)] =
                    id == ChannelAlpha   ? (content.contains(IPoint(x, y)) ? 255 : 0)
                    : id == ChannelRed   ? uint8_t(x * 7)
                    : id == ChannelGreen ? uint8_t(y * 5)
                                         : uint8_t(90);
        // The samples are single bytes, with one row taking size.width of them, so they fit U8
        // planes alone. A plane of another type keeps what its constructor gave it, which is
        // enough for tests that look at channels and types.
        if (type == TypeU8)
            setData(*plane->channelForWrite(id), IRect(IPoint(), size), bytes.data(), unsigned(size.width),
                    1);
    }
    return plane;
}

Layer::ptr_t rasterLayer(const PixelPlane::shared_ptr_t& plane, IPoint position, const char* name)
{
    auto* layer = new Zenfa::Document::RasterLayer;
    layer->SetPixelPlane(plane);
    layer->SetPosition(position);
    layer->SetName(QString::fromUtf8(name));
    return Layer::ptr_t(layer);
}

Layer::ptr_t shapesLayer(Zenfa::Document::ShapeStyle style,
                         std::vector<Zenfa::Document::Shape_Elements::ptr_t> paths, const char* name,
                         DocumentData& document)
{
    Zenfa::Document::NameMapTriple context;
    Layer::ptr_t layer(shapestest::makeLayer(paths, style, document, context).get());
    layer->SetName(QString::fromUtf8(name));
    return layer;
}

// The path id must be one that InsertLayer returned. The two points are a fixed straight line and
// do not follow the outline of the layer named by the id, so these layers serve to check
// references and names, not where the letters fall.
Layer::ptr_t textOnPathLayer(uint32_t pathId, const char* name)
{
    auto data = texttest::paintable(QStringLiteral("On the path"), 12);
    Zenfa::Document::NameMapTriple context;
    data->SetPath(pathId, {QPointF(0, 40), QPointF(200, 40)}, context);
    auto* layer = new Zenfa::Document::TextOnPathLayer;
    layer->SetData(data);
    layer->SetName(QString::fromUtf8(name));
    return Layer::ptr_t(layer);
}

DocumentData::ptr_t newDocument(ISize size)
{
    DocumentData::ptr_t d(new DocumentData);
    d->SetSize(size);
    d->SetChannelSet(kRgba);
    d->SetDataType(TypeU8);
    return d;
}

// Runs a complete save in its constructor and keeps the format, the options and the bytes for the
// test to look at. Failure is recorded in ok and not asserted, because some tests expect the save
// to be refused. The caller therefore has to check ok before relying on the bytes.
struct Saved {
    Saved(const DocumentData::ptr_t& document, uint32_t lost = 0, ProgressData* progress = nullptr)
    {
        DocumentList list;
        list.entries.push_back({document, QString()});
        options = format.CreateSaveOptions(2, -1, document->Size(), 0, lost, QString());
        PixelPlane image(kRgba, TypeU8, document->Size(), PixelPlane::ProfilePtr());
        format.ExportDocument(options, list, image);
        // Preparation works on the records that the export has just put into the options, so the
        // two calls cannot change places.
        format.PrepareSaveImage(options);
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        options->device = &buffer;
        ok = format.Save(options, progress);
        // The buffer ends with the constructor but the options live on in the object, so the
        // device pointer must not stay behind. One test also relies on finding it null.
        options->device = nullptr;
        // A save that was stopped leaves an unfinished document, which would fail the XML check
        // for a reason that has nothing to do with the test.
        if (ok) {
            EXPECT_EQ(vftest::xmllintErrors(bytes), QString());
        }
    }
    // The static cast holds because the options come from this format's CreateSaveOptions, whose
    // result type is checked with a dynamic_cast in the options test.
    FileSaveOptionsSVG& svg() { return static_cast<FileSaveOptionsSVG&>(*options); }
    FileFormatSVG format;
    FileSaveOptionsPtr options;
    QByteArray bytes;
    bool ok = false;
};

TEST(SvgSaveOptions, BothSlotsMakeTheSameRecord)
{
    FileFormatSVG format;
    // The rows differ in every argument, so a value that one of the two functions swaps, drops or
    // replaces by a constant shows up in at least one row.
    const struct {
        int model, type;
        uint32_t available, lost;
        const char* group;
    } cases[] = {{2, -1, 0, 0, ""}, {1, -2, 0xFF, 0x1FF, "Elsewhere"}, {3, -4, 8, 4, "FileOptions"}};
    for (const auto& c : cases) {
        for (const bool withWidget : {false, true}) {
            FileSaveOptionsPtr options =
                withWidget
                    ? format.CreateSaveOptionsWithWidget(c.model, c.type, ISize(5, 5), c.available, c.lost,
                                                         c.group)
                    : format.CreateSaveOptions(c.model, c.type, ISize(5, 5), c.available, c.lost, c.group);
            auto* svg = dynamic_cast<FileSaveOptionsSVG*>(options.get());
            ASSERT_TRUE(svg);
            // The used features are the same for all rows, whatever is passed in, while the
            // available and lost masks must come through unchanged.
            EXPECT_EQ(svg->usedFeatures, 0x40u);
            EXPECT_EQ(svg->availableFeatures, c.available);
            EXPECT_EQ(svg->lostFeatures, c.lost);
            EXPECT_TRUE(svg->widget.isNull());
            EXPECT_FALSE(svg->rootRecord);
            EXPECT_TRUE(svg->pathNames.empty() && svg->generatedIds.empty());
            // The size given to the call is 5 by 5, yet the record's own size is still empty. It
            // is filled by ExportDocument, as the next test shows with 300 by 200, and so are the
            // root record and the path names.
            EXPECT_EQ(svg->documentSize, ISize());
        }
    }
}

TEST(SvgExportDocument, RecordsAndTextPathNames)
{
    texttest::makeHolder(QString());
    DocumentData::ptr_t doc = newDocument(ISize(300, 200));
    // The names cover one that can serve as an id as it stands, one with a space, one with a
    // letter outside ASCII and one that no text will follow.
    const char* names[] = {"Path1", "My Path", "Caf\xC3\xA9", "Unfollowed", "Last one"};
    std::vector<uint32_t> ids;
    for (const char* name : names) {
        Layer::ptr_t layer =
            shapesLayer(shapestest::solidStyle(false), {vftest::rectanglePath(0, 0, 10, 10)}, name, *doc);
        ids.push_back(doc->InsertLayer(layer, 0, 0, 0));
    }
    // Text on the paths of all but "Unfollowed"; twice on "Path1".
    for (const size_t i : {0, 1, 2, 4, 0}) {
        Layer::ptr_t layer = textOnPathLayer(ids[i], "T");
        doc->InsertLayer(layer, 0, 0, 0);
    }
    Layer::ptr_t adjustment(new Zenfa::Document::AdjustLayer);
    doc->InsertLayer(adjustment, 0, 0, 0);
    Layer::ptr_t group(new Zenfa::Document::LayerGroup);
    group->SetName(QStringLiteral("G"));
    const uint32_t groupId = doc->InsertLayer(group, 0, 0, 0);
    Layer::ptr_t a = rasterLayer(picture(ISize(4, 4), IRect(0, 0, 4, 4)), IPoint(), "a");
    Layer::ptr_t b = rasterLayer(picture(ISize(4, 4), IRect(0, 0, 4, 4)), IPoint(), "b");
    doc->InsertLayer(a, groupId, 0, 0);
    // Naming the sibling a and passing 2 puts b in front of it, so the records below must list b
    // before a.
    doc->InsertLayer(b, groupId, a->Id(), 2);

    Saved saved(doc);
    ASSERT_TRUE(saved.ok) << saved.format.GetLastError().toStdString();
    FileSaveOptionsSVG& svg = saved.svg();
    EXPECT_EQ(svg.documentSize, ISize(300, 200));
    // Generated numbers are spent only on followed paths whose names cannot be used: the second,
    // third and fifth layers get 0, 1 and 2. Path1 keeps its name and uses up no number, its
    // second text adds no entry, and the unfollowed path is absent although its name is plain.
    const std::map<uint32_t, QByteArray> expectedNames = {
        {ids[0], "Path1"}, {ids[1], "SVG::Shape0"}, {ids[2], "SVG::Shape1"}, {ids[4], "SVG::Shape2"}};
    EXPECT_EQ(svg.pathNames, expectedNames);
    EXPECT_EQ(svg.generatedIds, (std::set<uint32_t>{ids[1], ids[2], ids[4]}));

    // Children last to first (each insertion went to the front); the adjustment layer makes no
    // record.
    QStringList kinds;
    for (const SVGLayerPtr& r : svg.rootRecord->children)
        kinds << QString::number(r->kind) + ':' + r->name;
    // Twelve layers stand at the top level and eleven records come out. The number before each
    // name is the record's kind: 2 for shapes, 5 for text on a path and 0 for the group, whose own
    // layers appear in its children and not in this list.
    EXPECT_EQ(kinds.join(' ').toStdString(),
              "2:Path1 2:My Path 2:Café 2:Unfollowed 2:Last one 5:T 5:T 5:T 5:T 5:T 0:G");
    const SVGLayerStruct& g = *svg.rootRecord->children.back();
    ASSERT_EQ(g.children.size(), 2u);
    EXPECT_EQ(g.children[0]->name, QStringLiteral("b"));
    EXPECT_EQ(g.children[1]->name, QStringLiteral("a"));

    EXPECT_EQ(vftest::xmllintErrors(saved.bytes), QString());
    // The rectangle is matched from its tag name on, so this also fixes the order in which height
    // and id are written.
    for (const char* part : {"<use ", "xlink:href=\"#SVG::Shape0\"", "<rect height=\"10\" id=\"SVG::Shape2\"",
                             "<textPath xlink:href=\"#Path1\"", "<textPath xlink:href=\"#SVG::Shape1\""})
        EXPECT_TRUE(saved.bytes.contains(part)) << part << "\n" << saved.bytes.toStdString();
}

TEST(SvgExportDocument, RasterBounds)
{
    DocumentData::ptr_t doc = newDocument(ISize(64, 48));
    // The plane is 40 by 40, but alpha is set only from (5, 6) up to (15, 26), and the record
    // should hold no more than that part.
    Layer::ptr_t content =
        rasterLayer(picture(ISize(40, 40), IRect(5, 6, 15, 26)), IPoint(100, 200), "content");
    Layer::ptr_t empty = rasterLayer(picture(ISize(8, 8), IRect()), IPoint(3, 3), "empty");
    doc->InsertLayer(content, 0, 0, 0);
    doc->InsertLayer(empty, 0, 0, 0);
    Saved saved(doc);
    ASSERT_TRUE(saved.ok);
    const auto& records = saved.svg().rootRecord->children;
    ASSERT_EQ(records.size(), 2u);
    const SVGLayerStruct& c = *records[0];
    const SVGLayerStruct& e = *records[1];
    // With no opaque pixel there is nothing to crop to. The record then has a plane of the
    // document's size, 64 by 48 and not the layer's 8 by 8, and keeps the layer's position.
    EXPECT_EQ(e.pixels->size(), ISize(64, 48));
    EXPECT_EQ((std::array<int, 2>{e.position[0], e.position[1]}), (std::array<int, 2>{3, 3}));
    EXPECT_EQ(c.pixels->size(), ISize(10, 20));
    // Cropping moves the picture's corner by what was cut away: 100 + 5 and 200 + 6. The first
    // sample must then be the one that stood at (5, 6) in the layer, with red 35 and green 30.
    EXPECT_EQ((std::array<int, 2>{c.position[0], c.position[1]}), (std::array<int, 2>{105, 206}));
    EXPECT_FALSE(c.pixels->profile());
    EXPECT_EQ(vftest::channelBytes(*c.pixels, ChannelRed)[0], uint8_t(5 * 7));
    EXPECT_EQ(vftest::channelBytes(*c.pixels, ChannelGreen)[0], uint8_t(6 * 5));
}

TEST(SvgExportDocument, PreparedRasterRecords)
{
    const ChannelSet cmyk = channelBit(ChannelCyan) | channelBit(ChannelMagenta) | channelBit(ChannelYellow) |
                            channelBit(ChannelBlack);
    // The same document is prepared twice, once with no loss reported and once with the colour
    // model reported as lost, because that bit decides whether the pixels are converted.
    for (const uint32_t lost : {0u, uint32_t(LostColorModel)}) {
        DocumentData::ptr_t doc = newDocument(ISize(16, 16));
        PixelPlane::shared_ptr_t plane =
            picture(ISize(16, 16), IRect(0, 0, 16, 16), cmyk | channelBit(ChannelAlpha), TypeU16);
        Layer::ptr_t raster = rasterLayer(plane, IPoint(), "cmyk");
        doc->InsertLayer(raster, 0, 0, 0);
        Layer::ptr_t shapes =
            shapesLayer(shapestest::solidStyle(true), {vftest::rectanglePath(0, 0, 5, 5)}, "s", *doc);
        doc->InsertLayer(shapes, 0, 0, 0);

        FileFormatSVG format;
        DocumentList list;
        list.entries.push_back({doc, QString()});
        FileSaveOptionsPtr options = format.CreateSaveOptions(3, -2, doc->Size(), 0, lost, QString());
        // The steps are called one by one here to look at the records between export and
        // preparation. The image is a temporary that is gone once this call returns, so whatever
        // preparation needs from it has to be taken over during the export.
        format.ExportDocument(options, list,
                              PixelPlane(cmyk, TypeU16, ISize(16, 16), PixelPlane::ProfilePtr()));
        auto& svg = static_cast<FileSaveOptionsSVG&>(*options);
        // The shapes pointer is taken before preparation so that the comparison further down can
        // show that converting pixels leaves the shape records alone.
        const auto shapesData = svg.rootRecord->children[1]->shapes;
        format.PrepareSaveImage(options);
        ASSERT_TRUE(svg.rootRecord->children[0]->pixels);
        const PixelPlane& pixels = *svg.rootRecord->children[0]->pixels;
        if (lost == 0) {
            EXPECT_EQ(pixels.channels(), cmyk | channelBit(ChannelAlpha)) << "nothing converted";
        } else {
            const ChannelSet rgb =
                channelBit(ChannelRed) | channelBit(ChannelGreen) | channelBit(ChannelBlue);
            EXPECT_EQ(pixels.channels(), rgb) << "the image has no alpha, so the target has none";
            // Conversion changes the colour model but not the depth, so 16-bit samples stay
            // 16-bit.
            EXPECT_EQ(pixels.channelType(0), TypeU16);
        }
        EXPECT_EQ(svg.rootRecord->children[1]->shapes, shapesData);
        // The record may share its plane with the layer until conversion, so the converted pixels
        // have to go into another plane. Otherwise saving would change the open document.
        EXPECT_EQ(raster->PixelPlane().channels(), cmyk | channelBit(ChannelAlpha))
            << "the layer keeps its plane";
    }
}

TEST(SvgSave, DataUriDecodesToTheLayersPixels)
{
    DocumentData::ptr_t doc = newDocument(ISize(20, 12));
    // Alpha is full over the whole plane, so nothing is cropped and the decoded picture can be
    // compared with the layer's plane sample by sample.
    Layer::ptr_t layer = rasterLayer(picture(ISize(20, 12), IRect(0, 0, 20, 12)), IPoint(), "pixels");
    doc->InsertLayer(layer, 0, 0, 0);
    Saved saved(doc);
    ASSERT_TRUE(saved.ok);
    // The pattern allows base64 characters alone up to the closing quote, so a line break or blank
    // inside the data would leave it without a match.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("xlink:href=\"data:image/png;base64,([A-Za-z0-9+/=]+)\""))
            .match(QString::fromLatin1(saved.bytes));
    ASSERT_TRUE(m.hasMatch()) << saved.bytes.toStdString();
    QProcess decoder;
    decoder.start(QStringLiteral("base64"), {QStringLiteral("-d")});
    decoder.write(m.captured(1).toLatin1());
    // The decoder reads until its input ends. Without closing the channel it would go on waiting,
    // and the test would fail after thirty seconds.
    decoder.closeWriteChannel();
    ASSERT_TRUE(decoder.waitForFinished(30000));
    ASSERT_EQ(decoder.exitCode(), 0);
    QByteArray png = decoder.readAllStandardOutput();
    QBuffer device(&png);
    device.open(QIODevice::ReadOnly);
    FileFormatPNG reader;
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData);
    ASSERT_TRUE(reader.LoadPlane(&device, plane, profile, metadata, nullptr, nullptr));
    ASSERT_EQ(plane.size(), ISize(20, 12));
    // PNG is lossless, so the samples must be equal and not merely close, alpha included.
    for (const uint32_t id : {ChannelRed, ChannelGreen, ChannelBlue, ChannelAlpha})
        EXPECT_EQ(vftest::channelBytes(plane, id), vftest::channelBytes(layer->PixelPlane(), id)) << id;
}

TEST(SvgSave, FailuresAreReported)
{
    DocumentData::ptr_t doc = newDocument(ISize(20, 12));
    Layer::ptr_t layer = rasterLayer(picture(ISize(20, 12), IRect(0, 0, 20, 12)), IPoint(), "pixels");
    doc->InsertLayer(layer, 0, 0, 0);
    Saved whole(doc);
    ASSERT_TRUE(whole.ok);

    FileFormatSVG format;
    // These options come from a save that went through, so they hold complete records, and the
    // device is the one thing missing from them.
    FileSaveOptionsPtr options = whole.options;
    EXPECT_FALSE(format.Save(options, nullptr)) << "no device";
    EXPECT_EQ(format.GetLastError(), QStringLiteral("Write error!"));

    // A device that fills up in the declaration, a start tag and the middle of the data URI.
    for (const int budget : {10, 120, whole.bytes.indexOf("base64,") + 40}) {
        QByteArray bytes;
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        struct Full : QIODevice {
            QBuffer* inner;
            qint64 left;
            qint64 readData(char*, qint64) override { return -1; }
            // Accepts what still fits and then fails. With 10 bytes left, a write of 50 stores 10
            // and returns 10, and the next one returns -1, so the save has to notice a short count
            // as well as an error.
            qint64 writeData(const char* d, qint64 n) override
            {
                const qint64 k = std::min(n, left);
                left -= k;
                return k > 0 ? inner->write(d, k) : -1;
            }
        } full;
        // Neither member has an initial value, so both must be set before the device is written
        // to.
        full.inner = &buffer;
        full.left = budget;
        full.open(QIODevice::WriteOnly);
        options->device = &full;
        EXPECT_FALSE(format.Save(options, nullptr)) << budget;
        EXPECT_EQ(format.GetLastError(), QStringLiteral("Write error!")) << budget;
        // The device and its buffer are made anew for each limit, so the shared options must let
        // go of them before they end.
        options->device = nullptr;
    }

    ProgressData cancelled;
    // The flag is up before the save begins, so it has to be looked at during the work, and the
    // message must differ from that of a write error.
    cancelled.cancel = true;
    Saved stopped(doc, 0, &cancelled);
    EXPECT_FALSE(stopped.ok);
    EXPECT_EQ(stopped.format.GetLastError(), QStringLiteral("Canceled by user"));
    ProgressData progress;
    Saved counted(doc, 0, &progress);
    EXPECT_TRUE(counted.ok);
    // A stage left open after a successful save would show here as an entry that was never taken
    // off.
    EXPECT_TRUE(progress.stages.empty()) << "every stage is closed";
}

TEST(SvgSave, TwiceGivesTheSameBytes)
{
    DocumentData::ptr_t doc = newDocument(ISize(50, 50));
    Zenfa::Document::ShapeStyle gradient;
    gradient.FillMode = 2;
    gradient.GradientFill.Type = 1;
    Layer::ptr_t a = shapesLayer(gradient, {vftest::ellipsePath(25, 25, 20, 10)}, "a", *doc);
    Layer::ptr_t b =
        shapesLayer(shapestest::solidStyle(true), {vftest::rectanglePath(5, 5, 30, 30)}, "b", *doc);
    doc->InsertLayer(a, 0, 0, 0);
    doc->InsertLayer(b, 0, 0, 0);
    // Each object builds its own format, options and records from the one document. A counter that
    // ran on from the first save, or an order that depended on addresses, would make the bytes
    // differ.
    Saved first(doc), second(doc);
    ASSERT_TRUE(first.ok && second.ok);
    EXPECT_EQ(first.bytes, second.bytes);
    EXPECT_EQ(vftest::xmllintErrors(first.bytes), QString());
}

// A document of many shapes whose numbers take every form the writer prints (whole, fractional,
// tiny, negative, six-digit ties, rotated boxes, gradients, outline widths and opacities, hidden
// layers, a group) keeps the bytes of its saved file.
TEST(SvgSave, ManyNumberFormsKeepTheirBytes)
{
    using Zenfa::DPoint;
    using Zenfa::Document::Shape_Elements;
    DocumentData::ptr_t doc = newDocument(ISize(320, 240));
    // The standard fixes the sequence of mt19937 for a given seed. The draws are reduced with %
    // and not with a distribution, whose results may differ between standard libraries.
    std::mt19937 random(23);
    // Fractions with short and long decimal forms, and exact halves of the sixth digit.
    const double fractions[] = {0.0, 0.5, 0.25, 0.125, 1.0 / 3.0, 0.1, 1e-5, 0.999999, 0.0625, 2.0 / 7.0};
    // Takes two draws per call, the whole part first and then the fraction. For a range of 220 the
    // result lies from 0 up to just below 220.
    auto coordinate = [&](int range) {
        const double whole = double(random() % uint32_t(range));
        return whole + fractions[random() % 10];
    };
    Layer::ptr_t group(new Zenfa::Document::LayerGroup);
    // The name holds the characters that XML has to escape, quotes included.
    group->SetName(QStringLiteral("Group <&> \"one\""));
    group->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
    group->Combiner()->SetOpacityCoeff(0.6f);
    const uint32_t groupId = doc->InsertLayer(group, 0, 0, 0);
    for (int i = 0; i < 36; ++i) {
        Zenfa::Document::ShapeStyle style = shapestest::solidStyle(i % 3 != 0);
        // Each colour is drawn in a statement of its own. As arguments of one call they could be
        // evaluated in any order, and the expected bytes would then depend on the compiler.
        const int red = int(random() % 256);
        const int green = int(random() % 256);
        const int blue = int(random() % 256);
        style.FillColor = shapestest::rgb(red, green, blue);
        // The style settings follow different remainders of i, so that widths, caps, joins and
        // opacities meet in many combinations. The widths run from 0 to 4.
        style.PenWidth = int(i % 5);
        style.PenOpacity = i % 4 == 0 ? 33 : 100;
        style.GradientFill.Opacity = i % 6 == 1 ? 45 : 100;
        style.PenCapStyle = i % 7 == 2 ? 32 : i % 7 == 3 ? 16 : 0;
        style.PenJoinStyle = i % 5 == 1 ? 128 : i % 5 == 2 ? 64 : 0;
        if (i % 4 == 3) {
            style.FillMode = 2;
            // Half of the gradients are radial: i = 3, 11 and 19 give type 1, while i = 7, 15 and
            // 23 give type 0.
            style.GradientFill.Type = uint32_t(i % 8 == 3 ? 1 : 0);
            style.GradientFill.Angle = double(random() % 360) + 0.5;
            style.GradientFill.Scale = 0.75;
            style.GradientFill.Offset[0] = 0.125;
        }
        std::vector<Shape_Elements::ptr_t> paths;
        const double x = coordinate(220), y = coordinate(160);
        // A point within (w, h) of (x, y).
        auto near = [&](int w, int h) {
            // The two draws are kept apart for the same reason as the colours. Adding, removing or
            // swapping a draw shifts every shape that follows.
            const double dx = coordinate(w);
            const double dy = coordinate(h);
            return DPoint(x + dx, y + dy);
        };
        // Thirty-six rounds over six forms give six shapes of each.
        switch (i % 6) {
        case 0: {
            // Both draws can come out as 0, which would put the corner on the starting point. The
            // added 1 keeps the rectangle from losing its width or height.
            const DPoint corner = near(90, 70);
            paths.push_back(vftest::rectanglePath(x, y, corner.x + 1, corner.y + 1));
            break;
        }
        case 1: {
            const double rx = coordinate(30) + 2;
            const double ry = coordinate(20) + 2;
            paths.push_back(vftest::ellipsePath(x + 20, y + 20, rx, ry));
            break;
        }
        case 2: {
            // A rotated rectangle.
            const double a = double(random() % 90) * 0.017453292519943295, c = std::cos(a), s = std::sin(a);
            Shape_Elements::ptr_t e(new Shape_Elements);
            e->MoveTo(x, y);
            e->LineTo(x + 40 * c, y + 40 * s);
            e->LineTo(x + 40 * c - 25 * s, y + 40 * s + 25 * c);
            e->LineTo(x - 25 * s, y + 25 * c);
            e->LineTo(x, y);
            e->SetWindingFill(i % 2 == 0);
            paths.push_back(e);
            break;
        }
        case 3: {
            // Cubics and lines, open.
            Shape_Elements::ptr_t e(new Shape_Elements);
            e->MoveTo(x, y);
            // Lines are drawn for k = 0, 3 and 6 and curves for the other five. Nothing leads back
            // to the start, which leaves the outline open.
            for (int k = 0; k < 8; ++k) {
                if (k % 3 == 0) {
                    const DPoint to = near(80, 60);
                    e->LineTo(to.x, to.y);
                } else {
                    const DPoint c1 = near(80, 60);
                    const DPoint c2 = near(80, 60);
                    const DPoint to = near(80, 60);
                    e->CubicTo(c1, c2, to);
                }
            }
            e->SetWindingFill(false);
            paths.push_back(e);
            break;
        }
        case 4: {
            // A polygon, and a polyline or a line.
            Shape_Elements::ptr_t e(new Shape_Elements);
            e->MoveTo(x, y);
            // For i = 4, 16 and 28 there is a single segment. For i = 10, 22 and 34 there are five
            // random points followed by a return to the start, which closes an outline of six
            // corners.
            const int corners = i % 12 == 4 ? 1 : 5;
            for (int k = 0; k < corners; ++k) {
                const DPoint to = near(70, 50);
                e->LineTo(to.x, to.y);
            }
            if (i % 12 != 4)
                e->LineTo(x, y);
            e->SetWindingFill(true);
            paths.push_back(e);
            break;
        }
        default:
            // Two sub-paths in separate elements: a path.
            paths.push_back(vftest::rectanglePath(x, y, x + 30.5, y + 20.25));
            paths.push_back(vftest::ellipsePath(x + 50, y + 30, 12.3456789, 8.75));
            break;
        }
        // i = 0, 9, 18 and 27 have no name. Of the rest, multiples of five carry markup
        // characters, such as "shape 5 & <b>", and need escaping.
        const std::string name =
            i % 9 == 0 ? std::string() : "shape " + std::to_string(i) + (i % 5 == 0 ? " & <b>" : "");
        Layer::ptr_t layer = shapesLayer(style, paths, name.c_str(), *doc);
        if (i % 10 == 7)
            layer->SetFlags(layer->Flags() & ~Layer::Visible);
        // i = 5, 13, 21 and 29 get an opacity of their own. Number 13 also goes into the group, so
        // there 0.3 lies inside the group's 0.6.
        if (i % 8 == 5) {
            layer->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
            layer->Combiner()->SetOpacityCoeff(0.3f);
        }
        if (i % 3 == 1)
            doc->InsertLayer(layer, groupId, 0, 0);
        else
            doc->InsertLayer(layer, 0, 0, 0);
    }
    Saved saved(doc);
    ASSERT_TRUE(saved.ok) << saved.format.GetLastError().toStdString();
    const std::vector<uint8_t> bytes(saved.bytes.begin(), saved.bytes.end());
    // The length is compared first because it tells a change that adds or removes text from one
    // that keeps the length. Any change to the number format, the attribute order or the sequence
    // of draws above will alter these two values.
    EXPECT_EQ(bytes.size(), 10999u);
    EXPECT_EQ(vftest::fingerprint(bytes), 7195937788064240265u) << saved.bytes.toStdString();
}

// rsvg-convert's picture of the saved file against the render graph's own composite of the layer.
void expectSameRendering(const Layer::ptr_t& layer, ISize size, const char* what)
{
    // The layer goes into a document of its own, so the saved file shows it alone, as the
    // composite does.
    DocumentData::ptr_t doc = newDocument(size);
    Layer::ptr_t inserted = layer;
    doc->InsertLayer(inserted, 0, 0, 0);
    Saved saved(doc);
    // A failed ASSERT leaves this helper but not the test that called it, so the remaining
    // renderings are still compared.
    ASSERT_TRUE(saved.ok) << what;
    ASSERT_EQ(vftest::xmllintErrors(saved.bytes), QString()) << what;
    const QImage drawn = vftest::rsvgPicture(saved.bytes);
    // The loops below read the picture by the document's size, so a picture of another size must
    // stop here.
    ASSERT_EQ(drawn.size(), QSize(size.width, size.height)) << what << "\n" << saved.bytes.toStdString();
    // The composite is stored plane by plane: all reds, then all greens, then all blues. With 80
    // by 60 pixels n is 4800, and the green of pixel i is at 4800 + i.
    const std::vector<uint8_t> own = vftest::compositeOverWhite(layer, size);
    const size_t n = size_t(size.width) * size_t(size.height);
    ASSERT_EQ(own.size(), 3 * n);
    double sum = 0;
    size_t far = 0;
    for (int y = 0; y < size.height; ++y) {
        for (int x = 0; x < size.width; ++x) {
            const QRgb p = drawn.pixel(x, y);
            const size_t i = size_t(y) * size_t(size.width) + size_t(x);
            const int d[3] = {std::abs(qRed(p) - own[i]), std::abs(qGreen(p) - own[n + i]),
                              std::abs(qBlue(p) - own[2 * n + i])};
            for (int k : d) {
                sum += k;
                // Counts samples that are more than 48 levels off, channel by channel, so one bad
                // pixel can count three times.
                far += k > 48 ? 1 : 0;
            }
        }
    }
    // Two limits work together, since the renderers may smooth edges differently. The mean catches
    // a slight shift of colour over the whole area, and the share of far samples catches a small
    // part that is badly wrong. At 80 by 60 that share allows 144 of 14400 samples.
    EXPECT_LE(sum / double(3 * n), 2.0) << what << "\n" << saved.bytes.toStdString();
    EXPECT_LE(double(far) / double(3 * n), 0.01) << what;
}

TEST(SvgSave, RendersLikeTheDocument)
{
    const ISize size(80, 60);
    // This document serves only to build the shape layers. The helper inserts each layer into a
    // new one.
    DocumentData::ptr_t doc = newDocument(size);
    Zenfa::Document::ShapeStyle solid = shapestest::solidStyle(true);
    solid.GradientFill.Opacity = 100;
    // An even width keeps the outline's edges on pixel edges in both renderers.
    solid.PenWidth = 2;
    expectSameRendering(shapesLayer(solid, {vftest::rectanglePath(10, 10, 50, 40)}, "solid", *doc), size,
                        "solid");
    Zenfa::Document::ShapeStyle half;
    half.FillColor = shapestest::rgb(20, 120, 40);
    // Half opacity over white shows whether the fill's opacity reaches the file, since a solid
    // fill would come out much darker.
    half.GradientFill.Opacity = 50;
    expectSameRendering(shapesLayer(half, {vftest::ellipsePath(40, 30, 25, 15)}, "ellipse", *doc), size,
                        "ellipse");
    Zenfa::Document::ShapeStyle linear;
    linear.FillMode = 2;
    // SVG interpolates stops linearly; the model's smoothing is not carried into the file.
    linear.Gradient.Smooth = 0;
    // A slanted angle is used because a horizontal or vertical gradient could look right even with
    // the angle's direction reversed or its axes scaled wrongly.
    linear.GradientFill.Angle = 30;
    expectSameRendering(shapesLayer(linear, {vftest::rectanglePath(5, 5, 75, 55)}, "linear", *doc), size,
                        "linear");
    Zenfa::Document::ShapeStyle radial;
    radial.FillMode = 2;
    radial.GradientFill.Type = 1;
    radial.Gradient.Smooth = 0;
    expectSameRendering(shapesLayer(radial, {vftest::rectanglePath(10, 5, 70, 45)}, "radial", *doc), size,
                        "radial");
    // The picture has a clear margin of two pixels, so the save crops it to 26 by 16 and must move
    // it from (20, 10) to (22, 12). An offset that was lost would shift the colours against the
    // composite.
    expectSameRendering(rasterLayer(picture(ISize(30, 20), IRect(2, 2, 28, 18)), IPoint(20, 10), "raster"),
                        size, "raster");
}

} // namespace
