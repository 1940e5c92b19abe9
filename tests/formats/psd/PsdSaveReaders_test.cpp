// Files we save, read by independent readers run as programs: ImageMagick decodes the merged
// image to our merged plane and each layer to its record's pixels at its offset; psd-tools reads
// the tree as we wrote it and the type tool descriptors of text layers, and a file it saves again
// loads to the same tree.

#include "formats/psd/FileFormatPSD.h"

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "document/LayerGroup.h"
#include "document/RasterLayer.h"
#include "formats/psd/FileSaveOptionsPSD.h"
#include "pixels/DataChannel.h"
#include "pixels/DataChannel_ops.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "tests/formats/psd/PsdSaveFixture.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/QtApplication.h"
#include "tests/support/TextFonts.h"
#include "tests/support/TiffFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <string>
#include <utility>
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

// Saves documents through the Photoshop formats, passes the files to outside programs and compares
// their output with the planes and layers the files came from. One fixture decodes every frame
// with ImageMagick to raw samples and compares the bytes; the other writes two Python scripts into
// its temporary folder and compares the lines they print. Either one skips its tests when its
// program is not installed. The pixels are random but drawn from generators with fixed seeds, so a
// failure can be repeated.
const QString Convert = QStringLiteral("/usr/bin/convert");
const QString Identify = QStringLiteral("/usr/bin/identify");
const char* const Python = "/usr/bin/python3";
const ISize DocSize{33, 21};

// Bit n of a set stands for channel n, and bits 1 to 13 are looked at. 0x1C gives 2, 3, 4 and
// 0x201C gives 2, 3, 4, 13. The rising order matters, as it becomes the order of the samples
// within a pixel.
std::vector<uint32_t> idsOf(uint32_t set)
{
    std::vector<uint32_t> ids;
    for (uint32_t id = 1; id <= 13; ++id)
        if (set & (1u << id))
            ids.push_back(id);
    return ids;
}

// Gives the plane's samples interleaved pixel by pixel in the order of ids, the layout of
// ImageMagick's raw output, so that the two can be compared as bytes.
QByteArray samples(const PixelPlane& plane, const std::vector<uint32_t>& ids, int depth)
{
    // PixelFormat reads ids up to an end mark, so the list is copied to add it. The size below
    // counts ids and not list, or it would allow for one channel too many.
    std::vector<uint32_t> list = ids;
    list.push_back(PixelFormat::EndOfList);
    // Rows follow each other without padding: 33 by 21 pixels with three channels take 2079 bytes
    // at depth 8 and 4158 at depth 16.
    QByteArray out(plane.width() * plane.height() * int(ids.size()) * depth / 8, '\0');
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, IRect(0, 0, plane.width(), plane.height()), out.data(), 0,
                                             PixelFormat(list.data(), depth == 16 ? -2 : -1));
    return out;
}

// Random samples everywhere; an alpha of 255 inside covered and 0 outside.
PixelPlane::shared_ptr_t randomPlane(std::mt19937& rng, uint32_t set, int type, ISize size,
                                     const IRect& covered)
{
    PixelPlane::shared_ptr_t plane(new PixelPlane(set, type, size, nullptr));
    const std::vector<uint32_t> ids = idsOf(set);
    // Type -2 holds 16-bit samples and -1 holds 8-bit ones. The buffer is filled byte by byte,
    // which gives random values at either width.
    const int bytes = type == -2 ? 2 : 1;
    QByteArray data(size.width * size.height * int(ids.size()) * bytes, '\0');
    std::uniform_int_distribution<int> byte(0, 255);
    for (char& c : data)
        c = char(byte(rng));
    std::vector<uint32_t> list = ids;
    list.push_back(PixelFormat::EndOfList);
    Zenfa::DataStorage::tSetData<PixelPlane>(*plane, IRect(IPoint(0, 0), size), data.constData(), 0,
                                             PixelFormat(list.data(), type));
    // The random bytes went into the alpha as well, so it is cleared first and then filled inside
    // covered, which is in the plane's own coordinates. A set without bit 13 has no such channel
    // and skips this.
    if (DataChannel* alpha = plane->channelForOverwrite(13)) {
        alpha->fillRect(alpha->rect(), nullptr);
        alpha->fillRectMax(covered);
    }
    return plane;
}

// One save to decode. With layers set it goes through ExportDocument, otherwise through
// ExportImage. The names in raw have to list the channels in the order idsOf gives for colour, or
// the bytes would not line up.
struct Case {
    std::string name;
    uint32_t colour; // colour channel set
    QString raw;     // ImageMagick's raw format of the colour channels
    int depth;
    bool layers;
    // Concerns the merged image only; the layers get an alpha in every case.
    bool alpha;
    // Saves with FileFormatPSB instead of FileFormatPSD.
    bool large;
};

// GoogleTest finds this by argument-dependent lookup and shows the name in its messages instead of
// the bytes of the struct.
void PrintTo(const Case& c, std::ostream* os)
{
    *os << c.name;
}

class PsdSaveMagick : public ::testing::TestWithParam<Case> {
protected:
    void SetUp() override
    {
        // A skip in SetUp also keeps the test body from running, so a machine without the programs
        // reports a skip and not a failure.
        if (!QFile::exists(Convert) || !QFile::exists(Identify))
            GTEST_SKIP() << "ImageMagick is not installed";
        vftest::offscreenApplication<QGuiApplication>();
        ASSERT_TRUE(dir.isValid());
    }

    // Decodes one frame of the file, 0 being the merged image and i + 1 layer record i, to samples
    // without a header. If the conversion fails, the result is empty and the caller's comparison
    // fails too.
    QByteArray magickSamples(const QString& file, int index, const QString& raw, int depth)
    {
        const QString out = dir.filePath("frame.raw");
        // The same output name serves every frame. Without the removal, a failed conversion would
        // leave the previous frame's samples to be compared.
        QFile::remove(out);
        // LSB asks for the low byte of a 16-bit sample first, the order a little-endian machine
        // has in memory, because the result is compared directly with the buffer from samples().
        EXPECT_TRUE(vftest::runTool(Convert, {file + QStringLiteral("[%1]").arg(index), "-depth",
                                              QString::number(depth), "-endian", "LSB", raw + ":" + out}));
        QFile in(out);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }

    // Width, height and offset of every frame, the merged image first.
    std::vector<std::vector<int>> frames(const QString& file)
    {
        QProcess p;
        p.start(Identify, {"-format", "%w %h %X %Y\n", file});
        EXPECT_TRUE(p.waitForFinished(60000));
        std::vector<std::vector<int>> out;
        // The line break after the last frame leaves an empty piece at the end of the split. It
        // does not have four parts, so it is dropped and the number of entries equals the number
        // of frames.
        for (const QByteArray& line : p.readAllStandardOutput().split('\n')) {
            const QList<QByteArray> parts = line.simplified().split(' ');
            if (parts.size() != 4)
                continue;
            std::vector<int> v;
            for (const QByteArray& part : parts)
                v.push_back(part.toInt());
            out.push_back(v);
        }
        return out;
    }

    // Removed with everything in it when the fixture goes, so each test starts with an empty
    // folder.
    QTemporaryDir dir;
};

TEST_P(PsdSaveMagick, DecodesTheMergedImageAndEveryLayer)
{
    const Case& c = GetParam();
    const int type = c.depth == 16 ? -2 : -1;
    std::mt19937 rng(11);
    const uint32_t set = c.colour | (c.alpha ? 0x2000u : 0u);
    // The merged plane is drawn on its own and is no blend of the layers, so a reader that put the
    // image together from the layers would not match it. Where it has an alpha, the rectangle
    // covers all of it.
    const PixelPlane::shared_ptr_t merged = randomPlane(rng, set, type, DocSize, {0, 0, 33, 21});
    FileFormatPSD psd;
    FileFormatPSB psb;
    // Both formats are made and one is used through the base reference, so the rest of the test is
    // the same for PSD and PSB.
    FileFormatPSD& format = c.large ? psb : psd;
    vftest::PsdSaveResult saved;
    FileSaveOptionsPtr options = vftest::psdOptions(format, *merged);
    if (c.layers) {
        DocumentData::ptr_t d(new DocumentData());
        d->SetSize(DocSize);
        // The document and its layers have an alpha even when the merged image has none.
        d->SetChannelSet(c.colour | 0x2000);
        d->SetDataType(type);
        const IPoint positions[] = {{0, 0}, {7, 5}};
        for (const IPoint& position : positions) {
            Zenfa::IntrusivePtr<Zenfa::Document::RasterLayer> layer(new Zenfa::Document::RasterLayer());
            layer->SetName(QStringLiteral("At %1").arg(position.x));
            layer->SetChannelMask(c.colour | 0x2000);
            // The covered part is smaller than the 20 by 12 plane, so a record's bounds need not
            // be the plane's. At position 7, 5 it runs from 9, 6 to 24, 16 in the document.
            layer->SetPixelPlane(randomPlane(rng, c.colour | 0x2000, type, {20, 12}, {2, 1, 17, 11}));
            layer->SetPosition(position);
            Layer::ptr_t handle(layer.get());
            d->InsertLayer(handle, 0, 0, 0);
        }
        DocumentList list;
        list.entries.push_back({d, QString()});
        format.ExportDocument(options, list, *merged);
    } else {
        format.ExportImage(options, *merged, nullptr, nullptr);
    }
    saved = vftest::psdSave(format, options);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    const QString file = dir.filePath(QString::fromStdString(c.name) + (c.large ? ".psb" : ".psd"));
    {
        // The inner block closes the file at its end, so all bytes are on disk before ImageMagick
        // opens it.
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(saved.bytes);
    }
    const std::vector<uint32_t> colourIds = idsOf(c.colour);
    // Only the colour channels are compared; the alpha is not part of the raw format asked for.
    EXPECT_EQ(magickSamples(file, 0, c.raw, c.depth), samples(*merged, colourIds, c.depth));

    // The layers are checked against the records kept in the options, which hold the bounds and
    // channel data used for the save. The reference is good only as long as options lives.
    const ImageInfoRecords& records = static_cast<FileSaveOptionsPSD&>(*options).layerRecords;
    const std::vector<std::vector<int>> sizes = frames(file);
    // One frame for the merged image and one for each record. Stopping here on a mismatch keeps
    // sizes[i + 1] in range below.
    ASSERT_EQ(sizes.size(), records.size() + 1);
    for (size_t i = 0; i < records.size(); ++i) {
        SCOPED_TRACE(i);
        const ImageInfoRecord& r = records[i];
        // Bounds are left, top, right, bottom, while identify gives width, height and offset.
        // Bounds of 9, 6, 24, 16 would become 15, 10, 9, 6.
        const std::vector<int> want{r.Bounds[2] - r.Bounds[0], r.Bounds[3] - r.Bounds[1], r.Bounds[0],
                                    r.Bounds[1]};
        EXPECT_EQ(sizes[i + 1], want);
        PixelPlane layer(c.colour, type, ISize(want[0], want[1]), nullptr);
        // Puts the record's channels back into one plane so that samples() can interleave them.
        // Ids above 12 are left out, among them the alpha at 13, as are entries without data.
        for (const ChannelInfo& entry : r.Channels)
            if (entry.ChannelId <= 12 && entry.Data)
                copyRect(*layer.channelForOverwrite(uint32_t(entry.ChannelId)), *entry.Data,
                         entry.Data->rect(), IPoint(0, 0));
        EXPECT_EQ(magickSamples(file, int(i + 1), c.raw, c.depth), samples(layer, colourIds, c.depth));
    }
}

// The sets 0x1C, 0x2 and 0x1E0 stand for channels 2 to 4, channel 1 and channels 5 to 8. The names
// end up in the test names and file names, so they must be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(All, PsdSaveMagick,
                         ::testing::Values(Case{"Rgb8", 0x1C, "rgb", 8, false, false, false},
                                           Case{"Rgb8Alpha", 0x1C, "rgb", 8, false, true, false},
                                           Case{"Rgb8Layers", 0x1C, "rgb", 8, true, false, false},
                                           Case{"Rgb8LayersAlpha", 0x1C, "rgb", 8, true, true, false},
                                           Case{"Rgb16Layers", 0x1C, "rgb", 16, true, false, false},
                                           Case{"Gray8Layers", 0x2, "gray", 8, true, false, false},
                                           Case{"Gray16", 0x2, "gray", 16, false, false, false},
                                           Case{"Cmyk8Layers", 0x1E0, "cmyk", 8, true, false, false},
                                           Case{"Cmyk16", 0x1E0, "cmyk", 16, false, false, false},
                                           Case{"LargeRgb8Layers", 0x1C, "rgb", 8, true, true, true},
                                           Case{"LargeGray16Layers", 0x2, "gray", 16, true, false, true}),
                         [](const ::testing::TestParamInfo<Case>& info) { return info.param.name; });

// One line per layer, top-most first, each group's children after it one level deeper; with a
// second argument the file is saved there again.
const char* const TreeScript = R"(import sys
from psd_tools import PSDImage
from psd_tools.constants import Tag


def walk(group, depth):
    for layer in reversed(list(group)):
        state = ""
        if layer.is_group():
            setting = layer._record.tagged_blocks.get_data(Tag.SECTION_DIVIDER_SETTING)
            state = "closed" if int(setting.kind) == 2 else "open"
        mask = layer.mask.bbox if layer.mask is not None else ()
        bbox = (0, 0, 0, 0) if layer.is_group() else layer.bbox
        print("%d|%s|%s|%s|%s|%d|%d|%d|%s|%s" % (depth, layer.kind, layer.name, ",".join(map(str, bbox)),
                                                layer.blend_mode.name, layer.opacity, int(layer.visible),
                                                int(layer.clipping_layer), ",".join(map(str, mask)), state))
        if layer.is_group():
            walk(layer, depth + 1)


psd = PSDImage.open(sys.argv[1])
walk(psd, 0)
if len(sys.argv) > 2:
    psd.save(sys.argv[2])
)";

// One line per text layer, top-most first: its name, the text of "Txt ", the transform, the keys
// of the text descriptor with the values of its enumerations, the engine data's text and fonts,
// and the warp's style.
const char* const TypeScript = R"(import sys
from psd_tools import PSDImage


def name(key):
    key = getattr(key, "value", key)
    return key.decode("latin-1") if isinstance(key, bytes) else str(key)


def plain(value):
    value = getattr(value, "value", value)
    return value.decode("latin-1") if isinstance(value, bytes) else str(value)


for layer in reversed(list(PSDImage.open(sys.argv[1]).descendants())):
    if layer.kind != "type":
        continue
    data = layer._data.text_data
    items = []
    for key, value in data.items():
        if hasattr(value, "enum"):
            items.append("%s=%s" % (name(key), name(value.enum)))
        else:
            items.append(name(key))
    fonts = [plain(font["Name"]) for font in layer.resource_dict["FontSet"]]
    editor = plain(layer.engine_dict["Editor"]["Text"]).replace("\r", "/")
    print("%s|%s|%s|%s|%s|%s|%s" % (layer.name, layer.text.replace("\r", "/"),
                                    ",".join("%.6g" % v for v in layer.transform), ",".join(items),
                                    editor, ",".join(fonts), name(layer.warp.get(b"warpStyle").enum)))
)";

class PsdSaveTools : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The import itself is tried, since Python may be there without psd-tools.
        const vftest::ChildResult probe = vftest::runChild(Python, {"-c", "import psd_tools"});
        if (probe.exitCode != 0)
            GTEST_SKIP() << "psd-tools is not installed";
        // The text layers are laid out in DejaVu Sans, so the application with the test fonts has
        // to exist before a test makes one.
        vftest::textApplication();
        ASSERT_TRUE(dir.isValid());
        // Each turn of the loop closes its script at the end, so both are complete before Python
        // runs them.
        for (const auto& [file, text] :
             {std::pair{"tree.py", TreeScript}, std::pair{"type.py", TypeScript}}) {
            QFile script(dir.filePath(file));
            ASSERT_TRUE(script.open(QIODevice::WriteOnly));
            script.write(text);
        }
    }

    // A failed script is noted together with its error output, but whatever it printed is still
    // returned, so the caller's comparison shows how far it came.
    std::string run(const char* script, const QString& file, const QString& again = QString())
    {
        std::vector<std::string> args{dir.filePath(script).toStdString(), file.toStdString()};
        if (!again.isEmpty())
            args.push_back(again.toStdString());
        const vftest::ChildResult r = vftest::runChild(Python, args);
        EXPECT_EQ(r.exitCode, 0) << r.err;
        return r.out;
    }

    // When again is given it becomes the script's second argument, and psd-tools also writes its
    // own copy of the file there.
    std::string tree(const QString& file, const QString& again = QString())
    {
        return run("tree.py", file, again);
    }

    // The document saved with the given options word into the folder.
    QString saved(const DocumentData::ptr_t& d, const char* name, uint32_t flags = 0)
    {
        FileFormatPSD format;
        format.SetFlags(flags);
        // The merged plane is blank, which does not matter here because the scripts read only the
        // layers.
        const vftest::PsdSaveResult result =
            vftest::psdSaveDocument(format, d, PixelPlane(d->Channels(), d->DataType(), d->Size(), nullptr));
        EXPECT_TRUE(result.ok) << result.error.toStdString();
        const QString file = dir.filePath(name);
        // Closed when the function returns, so the path handed back names a complete file.
        QFile out(file);
        EXPECT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(result.bytes);
        return file;
    }

    QTemporaryDir dir;
};

// Makes a 16 by 10 layer with random colours whose alpha is set only inside covered. The reader
// reports that part moved by position, not the whole plane. Mode 2 and opacity 1 read back as
// NORMAL and 255 unless the test changes them.
Layer::ptr_t pixelLayer(std::mt19937& rng, const QString& name, IPoint position, const IRect& covered)
{
    Zenfa::IntrusivePtr<Zenfa::Document::RasterLayer> layer(new Zenfa::Document::RasterLayer());
    layer->SetName(name);
    layer->SetChannelMask(0x201C);
    layer->SetPixelPlane(randomPlane(rng, 0x201C, -1, {16, 10}, covered));
    layer->SetPosition(position);
    Zenfa::Document::LayerCombinerHandle combiner(new Zenfa::Document::LayerCombiner());
    combiner->SetMode(2);
    combiner->SetOpacityCoeff(1.0f);
    layer->SetCombiner(combiner);
    return Layer::ptr_t(layer.get());
}

// The layer passed in must be a group, as the cast is not checked; the recursion tests the kind
// first. Positions and sizes are left out, because a saved layer comes back cut to its covered
// part and would differ from the original.
void walkNames(const Layer& layer, int depth, std::string& out)
{
    for (const Layer::ptr_t& child : static_cast<const Zenfa::Document::LayerGroup&>(layer).Children()) {
        // The mask 0x601 keeps three flags: bit 1 for visible, 0x200 for a closed group and 0x400
        // for a clipped layer. Other flags may change on the way through a file without failing
        // the test.
        out += std::to_string(depth) + "|" + std::to_string(child->Kind()) + "|" +
               child->Name().toStdString() + "|" + std::to_string(child->Flags() & 0x601) + "|" +
               std::to_string(child->Combiner()->Mode()) + "\n";
        if (child->Kind() == Layer::GroupKind)
            walkNames(*child, depth + 1, out);
    }
}

TEST_F(PsdSaveTools, ReadsTheTreeAndSavesItAgain)
{
    std::mt19937 rng(5);
    DocumentData::ptr_t d(new DocumentData());
    d->SetSize(DocSize);
    d->SetChannelSet(0x201C);
    d->SetDataType(-1);
    Layer::ptr_t closed(new Zenfa::Document::LayerGroup());
    closed->SetName("Closed");
    closed->SetFlags(closed->Flags() | 0x200);
    closed->SetChannelMask(0x201C);
    closed->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
    closed->Combiner()->SetMode(1);
    // The returned id is what places Inner in this group, so the group has to be in the document
    // first.
    const uint32_t closedId = d->InsertLayer(closed, 0, 0, 0);
    // Position 2, 3 plus the covered 1, 1 to 11, 7 gives the 3, 4, 13, 10 expected below.
    Layer::ptr_t inner = pixelLayer(rng, "Inner", {2, 3}, {1, 1, 11, 7});
    d->InsertLayer(inner, closedId, 0, 0);
    Layer::ptr_t open(new Zenfa::Document::LayerGroup());
    open->SetName("Open");
    open->SetChannelMask(0x201C);
    open->SetCombiner(Zenfa::Document::LayerCombinerHandle(new Zenfa::Document::LayerCombiner()));
    open->Combiner()->SetMode(1);
    const uint32_t openId = d->InsertLayer(open, 0, 0, 0);
    Layer::ptr_t masked = pixelLayer(rng, "Masked", {4, 1}, {0, 0, 16, 10});
    // The mask has the size of the document and uses its coordinates, so the reader reports 5, 6,
    // 20, 15 without the layer's position of 4, 1 added.
    DataChannel::shared_ptr_t mask(new DataChannel(DocSize, -1));
    mask->fillRectMax(IRect(5, 6, 20, 15));
    masked->SetMask(mask);
    // This is 0x201C with 0x4000 added, the bit that goes with the mask set above.
    masked->SetChannelMask(0x601C);
    d->InsertLayer(masked, openId, 0, 0);
    // Inserted after Masked, so it lies directly over it, the layer it clips to. Its box is 6, 6
    // plus 3, 2 to 9, 8, which gives 9, 8, 15, 14.
    Layer::ptr_t clipped = pixelLayer(rng, "Clipped", {6, 6}, {3, 2, 9, 8});
    clipped->SetFlags(clipped->Flags() | 0x400);
    clipped->Combiner()->SetMode(11);
    d->InsertLayer(clipped, openId, 0, 0);
    Layer::ptr_t hidden = pixelLayer(rng, "Hidden", {0, 0}, {0, 0, 5, 5});
    hidden->SetFlags(hidden->Flags() & ~1u);
    // An opacity of 0.4 is stored in a byte as 0.4 times 255, the 102 expected below.
    hidden->Combiner()->SetOpacityCoeff(0.4f);
    d->InsertLayer(hidden, 0, 0, 0);

    FileFormatPSD format;
    const PixelPlane merged(0x201C, -1, DocSize, nullptr);
    const vftest::PsdSaveResult saved = vftest::psdSaveDocument(format, d, merged);
    ASSERT_TRUE(saved.ok) << saved.error.toStdString();
    const QString file = dir.filePath("tree.psd");
    {
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(saved.bytes);
    }
    const QString again = dir.filePath("again.psd");
    // Each insertion went in on top, so the lines run opposite to the order above: Hidden, then
    // Open with its children, then Closed. This call also writes the second file, which the loop
    // below needs.
    EXPECT_EQ(tree(file, again), "0|pixel|Hidden|0,0,5,5|NORMAL|102|0|0||\n"
                                 "0|group|Open|0,0,0,0|PASS_THROUGH|255|1|0||open\n"
                                 "1|pixel|Clipped|9,8,15,14|MULTIPLY|255|1|1||\n"
                                 "1|pixel|Masked|4,1,20,11|NORMAL|255|1|0|5,6,20,15|\n"
                                 "0|group|Closed|0,0,0,0|PASS_THROUGH|255|1|0||closed\n"
                                 "1|pixel|Inner|3,4,13,10|NORMAL|255|1|0||\n");

    std::string ours;
    std::string theirs;
    // Taken from the document in memory, so both files are measured against what was built and not
    // against each other.
    walkNames(*d->Root(), 0, ours);
    for (const QString& path : {file, again}) {
        QFile device(path);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        // A new list for each file, so that entry 0 is the document just loaded.
        DocumentList list;
        ASSERT_TRUE(format.LoadData(&device, list, nullptr)) << format.GetLastError().toStdString();
        std::string loaded;
        walkNames(*list.entries[0].document->Root(), 0, loaded);
        EXPECT_EQ(loaded, ours) << path.toStdString();
    }
}

// Text layers saved with the type tool option carry descriptors psd-tools reads: the text with
// its paragraphs, the placement (the origin on the first baseline, 11 pixels below the top for
// DejaVu Sans at 12 points), the five fixed items and the engine data, the font and the warp.
TEST_F(PsdSaveTools, ReadsTheTypeToolDescriptorsOfTextLayers)
{
    DocumentData::ptr_t d(new DocumentData());
    d->SetSize(DocSize);
    d->SetChannelSet(0x201C);
    d->SetDataType(-1);
    // The baseline is 11 pixels below the layer's top, so position 3, 2 gives 3, 13 at the end of
    // the transform.
    Layer::ptr_t greeting =
        vftest::psdTextLayer("Greeting", QStringLiteral("Hi"), {3, 2}, 0x201C, -1, DocSize);
    d->InsertLayer(greeting, 0, 0, 0);
    // Inserted last and therefore printed first. Its position 10, 5 gives 10, 16, and the script
    // prints the paragraph break as a slash, so the text reads a b/c.
    Layer::ptr_t lines =
        vftest::psdTextLayer("Two lines", QStringLiteral("a b\nc"), {10, 5}, 0x201C, -1, DocSize);
    d->InsertLayer(lines, 0, 0, 0);
    const std::string items = "Txt ,TextIndex,textGridding=None,Ornt=Hrzn,AntA=antiAliasSharp,EngineData";
    // The options word 2 keeps the text editable. Both the descriptor's text and the engine data's
    // text are compared, since the file holds the words twice and the two must agree.
    EXPECT_EQ(run("type.py", saved(d, "type.psd", 2)),
              "Two lines|a b/c|1,0,0,1,10,16|" + items + "|a b/c|DejaVuSans|warpNone\n" +
                  "Greeting|Hi|1,0,0,1,3,13|" + items + "|Hi|DejaVuSans|warpNone\n");
    // Without the option the same layers are pixels only.
    EXPECT_EQ(run("type.py", saved(d, "pixels.psd")), "");
}

} // namespace
