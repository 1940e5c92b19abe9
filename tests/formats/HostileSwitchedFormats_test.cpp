// Damaged and forged files of the formats behind the registry's switches (PSD, HDR), and TIFF
// and WebP files cut or forged where libtiff and libwebp refuse them, read through a registry with those
// switches on: every cut, forged count, size or compression is refused with its text and leaves
// the caller's plane, image or document list as it was.

#include "formats/FileFormatManager.h"
#include "formats/FormatSwitches.h"
#include "formats/psd/FileFormatPSD.h"
#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"

#include "support/ChildProcess.h"
#include "support/PsdBuilder.h"
#include "support/QtApplication.h"
#include "support/SentinelPlane.h"
#include "support/TiffFixtures.h"
#include "support/ToolRun.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using vftest::PsdBuilder;
using vftest::PsdLayer;
using vftest::psdPut16;
using vftest::psdPut32;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Used to build the fixture's registry. The switches must be set before that, because they are
// handed to its constructor.
FormatSwitches switchedOn()
{
    FormatSwitches switches;
    switches.raster = true;
    switches.psd = true;
    switches.hdr = true;
    return switches;
}

// The channel number shifts the whole pattern by 53 for each step. As 53 is odd, two different
// channel numbers below 256 never give the same byte at the same place, so mixed-up channels would
// differ.
uint8_t sample(int x, int y, int c)
{
    return uint8_t((x * 37 + y * 91 + c * 53 + (x * y) % 23) & 0xFF);
}

// PackBits data of one channel, literal runs only, with its code and row table.
QByteArray rleChannel(int width, int height, int c)
{
    QByteArray table;
    QByteArray rows;
    for (int y = 0; y < height; ++y) {
        QByteArray row;
        // A PackBits literal run holds at most 128 bytes and starts with its length minus one. A
        // row of 37 pixels is a single run, 36 followed by 37 bytes; a row of 130 would be split
        // into 128 and 2.
        for (int x = 0; x < width; x += 128) {
            const int n = std::min(128, width - x);
            row.append(char(n - 1));
            for (int i = 0; i < n; ++i)
                row.append(char(sample(x + i, y, c)));
        }
        // The table entry counts the packed bytes, run headers included. A 37 x 13 channel has 13
        // entries of 38, so the result is 2 + 26 + 494 = 522 bytes long.
        psdPut16(table, uint16_t(row.size()));
        rows += row;
    }
    QByteArray out;
    psdPut16(out, 1);
    return out + table + rows;
}

// imageDataPos is the offset at which the merged image begins in the built file. It holds only as
// long as the header, resources and layer section in the builder stay unchanged.
struct PsdParts {
    PsdBuilder builder;
    int imageDataPos = 0;
};

// A 37 x 13 RGB file: a resource, two layers of PackBits channels and a PackBits merged image.
PsdParts psdParts()
{
    PsdParts parts;
    PsdBuilder& b = parts.builder;
    b.width = 37;
    b.height = 13;
    b.addResource(1005, QByteArray::fromHex("004800000001000100480000000100010000"));
    std::vector<PsdLayer> layers(2);
    layers[0].bottom = 13, layers[0].right = 37;
    // The second layer is smaller than the canvas and set off from its corner: 27 x 9 pixels at
    // (3, 2). Its channels therefore have other row counts and lengths than the first layer's.
    layers[1].top = 2, layers[1].left = 3, layers[1].bottom = 11, layers[1].right = 30;
    layers[0].name = "one";
    layers[1].name = "two";
    for (int k = 0; k < 2; ++k) {
        const int w = layers[k].right - layers[k].left;
        const int h = layers[k].bottom - layers[k].top;
        // Channel -1 is the transparency, and 0 to 2 are red, green and blue. The pattern number
        // id + 1 + 4 * k gives 0 to 3 for the first layer and 4 to 7 for the second, so no two
        // channels are alike.
        for (int16_t id : {-1, 0, 1, 2})
            layers[k].channels.emplace_back(id, rleChannel(w, h, id + 1 + 4 * k));
    }
    b.layerSection = vftest::psdLayerSection(vftest::psdLayerInfo(layers, 1), 1);
    b.imageData = QByteArray();
    // Building with empty image data gives a file that ends where the merged image would start, so
    // its size is that offset. This has to come after the layer section is set and before the
    // image data is.
    parts.imageDataPos = b.build().size();
    QByteArray merged;
    psdPut16(merged, 1);
    QByteArray rows;
    // The merged image has one compression code for all channels, then all row tables, then all
    // rows. Each channel from rleChannel is therefore taken apart: 26 bytes of table behind its
    // own code, which is dropped, and the packed rows from byte 28 on.
    for (int c = 0; c < 3; ++c) {
        const QByteArray channel = rleChannel(37, 13, c + 20);
        merged += channel.mid(2, 2 * 13);
        rows += channel.mid(2 + 2 * 13);
    }
    b.imageData = merged + rows;
    return parts;
}

// document stays false for formats other than PSD, which lets expectRefused check all three flags
// for any extension.
struct Outcome {
    bool plane = false;
    bool thumbnail = false;
    bool document = false;
};

class HostileSwitchedFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        vftest::offscreenApplication<QGuiApplication>();
        m_registry.SetOption(true);
    }

    // Both the class and the format id must match, so another entry of the same class with a
    // different id is passed over. The result is null if there is none, and load reports that as a
    // failure.
    FileFormatPSD* psdFormat()
    {
        for (FileFormatBase* format : m_registry.GetFormats())
            if (auto* psd = dynamic_cast<FileFormatPSD*>(format); psd && psd->GetFormatId() == 5)
                return psd;
        return nullptr;
    }

    // The bytes as a plane, a thumbnail and (for PSD) a document; every refusal carries its text
    // and leaves what the caller gave as it was.
    Outcome load(const QString& extension, const QByteArray& file, const std::string& what)
    {
        SCOPED_TRACE(what);
        Outcome outcome;
        {
            QByteArray copy = file;
            QBuffer buffer(&copy);
            PixelPlane plane = vftest::sentinelPlane();
            outcome.plane = m_registry.LoadImageFromDevice(&buffer, extension, &plane);
            if (!outcome.plane) {
                EXPECT_FALSE(m_registry.GetLastError().isEmpty()) << "a refusal without its reason";
                EXPECT_TRUE(vftest::isSentinel(plane)) << m_registry.GetLastError().toStdString();
            }
        }
        {
            QByteArray copy = file;
            QBuffer buffer(&copy);
            QImage image(5, 4, QImage::Format_ARGB32);
            image.fill(qRgba(1, 2, 3, 4));
            outcome.thumbnail = m_registry.LoadThumbnailFromDevice(&buffer, extension, &image, 64);
            if (!outcome.thumbnail) {
                EXPECT_FALSE(m_registry.GetLastError().isEmpty()) << "a thumbnail refusal without its reason";
                EXPECT_EQ(image.size(), QSize(5, 4));
                EXPECT_EQ(image.pixel(4, 3), qRgba(1, 2, 3, 4));
            }
        }
        // Documents are read by calling the PSD format itself, not through the registry, so this
        // block has to open the device and look at the format's own error text.
        if (extension == "psd") {
            FileFormatPSD* format = psdFormat();
            // EXPECT is used with an explicit return because ASSERT cannot leave a function that
            // returns a value.
            EXPECT_NE(format, nullptr);
            if (!format)
                return outcome;
            QByteArray copy = file;
            QBuffer buffer(&copy);
            buffer.open(QIODevice::ReadOnly);
            DocumentList documents;
            // The error text is emptied first. Otherwise a message left by the plane or thumbnail
            // load of the same file could pass for the reason of this refusal.
            format->SetLastError(QString());
            outcome.document = format->LoadData(&buffer, documents, nullptr);
            // The list starts empty, so a success must add exactly one entry and a refusal none. A
            // half-read document left in the list would fail here.
            EXPECT_EQ(documents.entries.size(), outcome.document ? 1u : 0u);
            if (!outcome.document) {
                EXPECT_FALSE(format->GetLastError().isEmpty()) << "a document refusal without its reason";
            }
        }
        return outcome;
    }

    void expectRefused(const QString& extension, const QByteArray& file, const std::string& what)
    {
        const Outcome o = load(extension, file, what);
        EXPECT_FALSE(o.plane) << what;
        EXPECT_FALSE(o.thumbnail) << what;
        EXPECT_FALSE(o.document) << what;
    }

    FileFormatManager m_registry{switchedOn(), nullptr};
};

// Takes each length below 64, where the headers lie, then 63 evenly spread ones and the last two
// before the end. For 640 bytes these are 0 to 63, then 10, 20 and so on to 630, then 638 and 639.
// Some can occur twice. The size must be at least 2, or the last two cuts become negative.
std::vector<int> cutsOf(int size)
{
    std::vector<int> cuts;
    for (int cut = 0; cut < std::min(size, 64); ++cut)
        cuts.push_back(cut);
    for (int i = 1; i < 64; ++i)
        cuts.push_back(size * i / 64);
    cuts.push_back(size - 2);
    cuts.push_back(size - 1);
    return cuts;
}

} // namespace

// Shows that the built file is accepted on all three roads, so the refusals in the tests below
// come from the damage and not from the file itself.
TEST_F(HostileSwitchedFormats, WholePsdLoadsEveryWay)
{
    const Outcome o = load("psd", psdParts().builder.build(), "whole");
    EXPECT_TRUE(o.plane) << m_registry.GetLastError().toStdString();
    EXPECT_TRUE(o.thumbnail) << m_registry.GetLastError().toStdString();
    EXPECT_TRUE(o.document);
}

TEST_F(HostileSwitchedFormats, CutPsdFilesAreRefused)
{
    const PsdParts parts = psdParts();
    // The full file is built once and each cut is a prefix of it. The single length passed over in
    // the loop is loaded by the test that follows.
    const QByteArray file = parts.builder.build();
    for (int cut : cutsOf(file.size())) {
        // Ending where its sections end, a layered file has only left out its merged image.
        if (cut == parts.imageDataPos)
            continue;
        expectRefused("psd", file.left(cut),
                      "cut at " + std::to_string(cut) + " of " + std::to_string(file.size()));
    }
}

// A layered file without a merged image section has its layers whole; its flat image is a blank
// canvas.
TEST_F(HostileSwitchedFormats, LayeredPsdWithoutMergedImageReadsAsBlankCanvas)
{
    const PsdParts parts = psdParts();
    const QByteArray file = parts.builder.build().left(parts.imageDataPos);
    const Outcome o = load("psd", file, "no merged image");
    EXPECT_TRUE(o.document);
    EXPECT_TRUE(o.plane) << m_registry.GetLastError().toStdString();
    QByteArray copy = file;
    QBuffer buffer(&copy);
    PixelPlane plane;
    ASSERT_TRUE(m_registry.LoadImageFromDevice(&buffer, "psd", &plane));
    ASSERT_EQ(plane.size(), Zenfa::ISize(37, 13));
    // The buffer is filled with 1, so the zeros counted below must have been written by reading
    // the plane. There are 37 * 13 * 4 = 1924 of them.
    std::vector<uint8_t> rgba(37 * 13 * 4, 1);
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, Zenfa::IRect(0, 0, 37, 13), rgba.data(), 0,
                                             plane.pixelFormat(0x201C));
    EXPECT_EQ(std::count(rgba.begin(), rgba.end(), 0), std::ptrdiff_t(rgba.size()));

    // Layers of 16 bits stand in their own block after an empty layer information.
    PsdBuilder deep;
    deep.width = 4, deep.height = 3, deep.depth = 16;
    PsdLayer layer;
    layer.bottom = 3, layer.right = 4;
    // Each channel is uncompressed: a code of 0, then 4 * 3 = 12 values of 16 bits. The values
    // start at 1000 for channel -1 and at 4000 for channel 2, so each channel has its own range.
    for (int16_t id : {-1, 0, 1, 2}) {
        QByteArray channel(2, '\0');
        for (int i = 0; i < 12; ++i)
            psdPut16(channel, uint16_t(1000 * (id + 2) + i));
        layer.channels.emplace_back(id, channel);
    }
    QByteArray emptyInfo;
    psdPut32(emptyInfo, 0);
    // The section is put together by hand: a layer information of length 0, four zero bytes for an
    // empty global mask, and then the block with the real layers. A reader that stops at the empty
    // layer information finds no layers.
    deep.layerSection =
        emptyInfo + QByteArray(4, '\0') + vftest::psdBlock("Lr16", vftest::psdLayerInfo({layer}, 1));
    const Outcome d = load("psd", deep.build(), "16 bits without merged image");
    EXPECT_TRUE(d.document);
    EXPECT_TRUE(d.plane) << m_registry.GetLastError().toStdString();

    // A flat file has nothing but its merged image: without it there is no picture.
    PsdBuilder flat = parts.builder;
    // The builder was copied, so clearing both parts here leaves the layered one as it was.
    flat.layerSection = QByteArray();
    flat.imageData = QByteArray();
    expectRefused("psd", flat.build(), "flat file without its merged image");
}

TEST_F(HostileSwitchedFormats, ForgedPsdCountsSizesAndCompressionsAreRefused)
{
    const PsdParts parts = psdParts();
    // The bytes come from a function that is called in the loop below, so each forgery starts from
    // a freshly built file and no change carries over to the next.
    struct Forgery {
        const char* name;
        std::function<QByteArray()> bytes;
    };
    // Wraps a change to the file into such a function. The change is copied into it, but parts is
    // held by reference, so the list must not outlive this test.
    const auto header = [&](auto change) {
        return [&parts, change] {
            QByteArray file = parts.builder.build();
            change(file);
            return file;
        };
    };
    // PSD numbers are big-endian. Neither helper checks the range, so the offset and the bytes
    // behind it must lie within the file.
    const auto put16At = [](QByteArray& f, int at, uint16_t v) {
        f[at] = char(v >> 8);
        f[at + 1] = char(v);
    };
    const auto put32At = [](QByteArray& f, int at, uint32_t v) {
        for (int i = 0; i < 4; ++i)
            f[at + i] = char(v >> (24 - 8 * i));
    };
    // The header offsets used here are 4 for the version, 12 for the channel count, 14 for the
    // height and 18 for the width. Several values lie just past a limit of the format: 56
    // channels, 30000 pixels a side for PSD and 300000 for PSB, which is version 2.
    const std::vector<Forgery> forgeries = {
        {"header, empty sections, compression 3 and no data",
         [] {
             // The smallest file of this kind: a 26-byte header, three empty sections of four
             // length bytes each and the two-byte compression code make the 40 bytes expected
             // below.
             PsdBuilder b;
             b.width = 37, b.height = 13;
             b.imageData = QByteArray("\0\3", 2);
             const QByteArray file = b.build();
             EXPECT_EQ(file.size(), 40);
             return file;
         }},
        {"0 channels", header([&](QByteArray& f) { put16At(f, 12, 0); })},
        {"57 channels", header([&](QByteArray& f) { put16At(f, 12, 57); })},
        {"65535 channels", header([&](QByteArray& f) { put16At(f, 12, 65535); })},
        {"merged image compression 7", header([&](QByteArray& f) { put16At(f, parts.imageDataPos, 7); })},
        {"every merged run-length count at its maximum", header([&](QByteArray& f) {
             // The row tables begin behind the two-byte compression code and take 3 * 13 * 2 = 78
             // bytes. The replacement has the same length, so nothing else moves, but each row now
             // claims 65535 packed bytes.
             f.replace(parts.imageDataPos + 2, 3 * 13 * 2, QByteArray(3 * 13 * 2, '\xFF'));
         })},
        {"30001 x 17 pixels", header([&](QByteArray& f) { put32At(f, 18, 30001), put32At(f, 14, 17); })},
        {"33 x 30001 pixels", header([&](QByteArray& f) { put32At(f, 18, 33), put32At(f, 14, 30001); })},
        {"a PSB of 300001 x 17 pixels",
         header([&](QByteArray& f) { put16At(f, 4, 2), put32At(f, 18, 300001), put32At(f, 14, 17); })},
        {"a side of 0", header([&](QByteArray& f) { put32At(f, 18, 0); })},
        {"a layer section past the end", header([&](QByteArray& f) {
             // The section's four-byte length stands right before its content, and the content
             // ends where the merged image begins. Going back from there by the content's size and
             // four more gives the offset of the length.
             const int at = parts.imageDataPos - int(parts.builder.layerSection.size()) - 4;
             put32At(f, at, uint32_t(parts.builder.layerSection.size()) + 1000);
         })},
    };
    for (const Forgery& forgery : forgeries) {
        const QByteArray file = forgery.bytes();
        expectRefused("psd", file, forgery.name);
    }
    // The thumbnail road reads the merged image alone, which is whole here; the plane and the
    // document read the layers.
    QByteArray layer = parts.builder.build();
    // Channel data follow the records of all layers, so the search starts behind the name of the
    // last layer. The first code 1 found there opens a PackBits channel, and the table of 13
    // two-byte counts comes right after it. If nothing is found, the offset is -1 and the next
    // line ends the test.
    const int at = layer.indexOf(QByteArray("\0\1", 2), layer.lastIndexOf("two") + 3);
    ASSERT_GT(at, 0);
    layer.replace(at + 2, 13 * 2, QByteArray(13 * 2, '\xFF'));
    const Outcome o = load("psd", layer, "every layer run-length count at its maximum");
    EXPECT_FALSE(o.plane);
    EXPECT_FALSE(o.document);
}

TEST_F(HostileSwitchedFormats, CutAndForgedHdrFilesAreRefused)
{
    // Each pixel is stored plainly as three colour bytes and an exponent, 37 * 13 * 4 = 1924 bytes
    // in all. A run-length coded scanline would begin with the bytes 2 and 2; setting the lowest
    // bit makes each colour byte odd, so no row can be mistaken for one.
    QByteArray pixels;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 37; ++x)
            for (int c = 0; c < 4; ++c)
                pixels.append(char(c == 3 ? 128 : sample(x, y, c) | 1));
    const auto file = [&](const QByteArray& resolution) {
        return "#?RADIANCE\nFORMAT=32-bit_rle_rgbe\n\n" + resolution + "\n" + pixels;
    };
    const QByteArray whole = file("-Y 13 +X 37");
    const Outcome o = load("hdr", whole, "whole");
    // ASSERT ends the test here if the undamaged file does not load, as the refusals below would
    // then mean nothing.
    ASSERT_TRUE(o.plane) << m_registry.GetLastError().toStdString();
    for (int cut : cutsOf(whole.size()))
        expectRefused("hdr", whole.left(cut), "cut at " + std::to_string(cut));
    // The pixel data stay the same while the resolution line changes. Twice the height or twice
    // the width needs 3848 bytes where only 1924 are present; the other lines have a side that is
    // zero, negative, huge, missing or no number, or axes that make no picture.
    for (const char* line : {"-Y 0 +X 37", "-Y 13 +X 0", "-Y -13 +X 37", "-Y 100000 +X 100000", "-Y 26 +X 37",
                             "-Y 13 +X 74", "-Y 13 +Z 37", "+X 13 +X 37", "-Y 13", "-Y a +X 37"})
        expectRefused("hdr", file(line), line);
}

namespace {

// Reads from the highest byte down and does not check the range, so it is meant for offsets
// already known to lie in the file.
uint32_t le(const QByteArray& f, int at, int n)
{
    uint32_t v = 0;
    for (int i = n - 1; i >= 0; --i)
        v = (v << 8) | uint8_t(f[at + i]);
    return v;
}

} // namespace

namespace {

QByteArray libtiffFile(uint16_t compression, uint16_t samples)
{
    vftest::LibtiffImage image;
    image.width = 29;
    image.height = 21;
    image.samplesPerPixel = samples;
    image.bitsPerSample = 8;
    // Three samples are written as RGB (2), a single one as gray with zero as black (1).
    image.photometric = samples == 3 ? 2 : 1;
    image.compression = compression;
    // 21 rows in strips of four make six strips, the last with one row. The strip test needs at
    // least three, as it forges the one with index 2.
    image.rowsPerStrip = 4;
    for (uint32_t y = 0; y < image.height; ++y)
        for (int i = 0; i < int(image.width) * samples; ++i)
            image.rows.append(char(sample(i, int(y), 0)));
    return vftest::writeWithLibtiff(image);
}

// Where the values of a little-endian TIFF's first directory entry of tag lie, and their width.
std::pair<int, int> tiffValuesAt(const QByteArray& f, uint16_t tag, uint32_t* n)
{
    const uint32_t ifd = le(f, 4, 4);
    const uint32_t count = le(f, int(ifd), 2);
    for (uint32_t i = 0; i < count; ++i) {
        const int entry = int(ifd + 2 + 12 * i);
        if (le(f, entry, 2) != tag)
            continue;
        const int width = le(f, entry + 2, 2) == 3 ? 2 : 4;
        *n = le(f, entry + 4, 4);
        // Values that fit into four bytes stand in the entry itself; otherwise the entry holds
        // their offset. Two SHORT values take 4 bytes and are read at entry + 8, while six LONG
        // strip counts take 24 and are looked up elsewhere.
        return {uint32_t(width) * *n <= 4 ? entry + 8 : int(le(f, entry + 8, 4)), width};
    }
    *n = 0;
    // A missing tag gives a count of 0, so the callers' loops do not run and the width of 0 is
    // never used.
    return {0, 0};
}

std::vector<uint32_t> tiffValues(const QByteArray& f, uint16_t tag)
{
    uint32_t n = 0;
    const auto [at, width] = tiffValuesAt(f, tag, &n);
    std::vector<uint32_t> values;
    for (uint32_t k = 0; k < n; ++k)
        values.push_back(le(f, at + int(k) * width, width));
    return values;
}

void setTiffValue(QByteArray& f, uint16_t tag, uint32_t index, uint32_t value)
{
    uint32_t n = 0;
    const auto [at, width] = tiffValuesAt(f, tag, &n);
    // A failed ASSERT only leaves this helper: the file stays unchanged and the caller goes on
    // with it.
    ASSERT_LT(index, n);
    // As many bytes are written as the entry's type has, so a SHORT field takes only the low 16
    // bits of the value.
    for (int i = 0; i < width; ++i)
        f[at + int(index) * width + i] = char(value >> (8 * i));
}

// tiffcp over the file (libtiff decodes every strip): its exit status, and the copy.
int throughTiffcp(const QByteArray& file, const std::vector<std::string>& options, QByteArray* copy = nullptr)
{
    // The directory and both files in it are deleted when the function returns, so the result has
    // to be read back before that.
    QTemporaryDir dir;
    const QString program = QStandardPaths::findExecutable("tiffcp");
    EXPECT_FALSE(program.isEmpty()) << "tiffcp missing: run scripts/install-deps.sh";
    QFile in(dir.filePath("in.tif"));
    EXPECT_TRUE(in.open(QIODevice::WriteOnly));
    in.write(file);
    // Closing writes out what is still buffered. The child process opens the file by its name and
    // could otherwise find it incomplete.
    in.close();
    std::vector<std::string> args = options;
    args.push_back(in.fileName().toStdString());
    args.push_back(dir.filePath("out.tif").toStdString());
    const vftest::ChildResult r = vftest::runChild(program.toStdString(), args);
    if (copy) {
        // If tiffcp left no output, the copy is set to an empty array, so no earlier content
        // remains in it.
        QFile out(dir.filePath("out.tif"));
        *copy = out.open(QIODevice::ReadOnly) ? out.readAll() : QByteArray();
    }
    return r.shellStatus();
}

} // namespace

// Each of these libtiff refuses ("can't read strip"): a strip whose byte count runs past the end
// of the file, whether the strip is the last one cut by a byte or one in the middle.
TEST_F(HostileSwitchedFormats, TiffStripsPastTheEndAreRefusedAsByLibtiff)
{
    QByteArray jpeg;
    // The JPEG variant is made by tiffcp from the uncompressed file. JPEG works on blocks of eight
    // rows, hence eight rows to a strip; 21 rows then give three strips, just enough for the strip
    // with index 2.
    ASSERT_EQ(throughTiffcp(libtiffFile(1, 3), {"-c", "jpeg:r", "-r", "8"}, &jpeg), 0);
    for (const auto& [name, file] :
         std::vector<std::pair<const char*, QByteArray>>{{"LZW", libtiffFile(5, 3)},
                                                         {"Deflate", libtiffFile(8, 3)},
                                                         {"JPEG", jpeg},
                                                         {"PackBits", libtiffFile(32773, 1)},
                                                         {"raw", libtiffFile(1, 1)}}) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(load("tif", file, name).plane) << m_registry.GetLastError().toStdString();
        // libtiff has to accept the whole file first. Only then does its refusal of the forged
        // copies below speak about the strips.
        ASSERT_EQ(throughTiffcp(file, {"-c", "none"}), 0);
        const std::vector<uint32_t> offsets = tiffValues(file, 273);
        const std::vector<uint32_t> counts = tiffValues(file, 279);
        ASSERT_EQ(offsets.size(), counts.size());
        ASSERT_GE(offsets.size(), 3u);
        // Strips need not lie in the file in the order of their numbers, so the last one is found
        // by its offset and not by its index.
        size_t last = 0;
        for (size_t i = 0; i < offsets.size(); ++i)
            if (offsets[i] > offsets[last])
                last = i;
        // The last strip's count one byte longer than the file holds: its last byte is cut.
        QByteArray cut = file;
        // In a file of 1000 bytes whose last strip starts at 900, the count becomes 1000 - 900 + 1
        // = 101, while only 100 bytes are left.
        setTiffValue(cut, 279, uint32_t(last), uint32_t(file.size()) - offsets[last] + 1);
        for (int at : cutsOf(file.size()))
            expectRefused("tif", file.left(at), std::string(name) + " cut at " + std::to_string(at));
        // A strip in the middle claiming far more than the file.
        QByteArray forged = file;
        setTiffValue(forged, 279, 2, 0x7FFFFF);
        for (const auto& [what, bytes] : std::vector<std::pair<const char*, QByteArray>>{
                 {"last strip cut", cut}, {"strip 2 past the end", forged}}) {
            // The expectation is held against libtiff itself: if tiffcp decoded the forged file,
            // asking our reader to refuse it would be wrong.
            EXPECT_NE(throughTiffcp(bytes, {"-c", "none"}), 0) << what << ": libtiff took it";
            expectRefused("tif", bytes, std::string(name) + " " + what);
        }
    }
}

// dwebp refuses a RIFF size that ends before the last chunk does.
TEST_F(HostileSwitchedFormats, WebpRiffSizeShortOfItsChunksIsRefused)
{
    QImage image(31, 23, QImage::Format_ARGB32);
    for (int y = 0; y < 23; ++y)
        for (int x = 0; x < 31; ++x)
            image.setPixel(x, y, qRgba(sample(x, y, 0), sample(x, y, 1), sample(x, y, 2), sample(x, y, 3)));
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(image.save(&buffer, "png"));
    for (const auto& [name, options] : std::vector<std::pair<const char*, std::vector<std::string>>>{
             {"lossless", {"-quiet", "-lossless"}}, {"lossy", {"-quiet", "-q", "70"}}}) {
        const QByteArray file = vftest::throughTool("cwebp", png, "in.png", options);
        // The forgeries below read and write the four size bytes at offset 4 without a check, so
        // the file must be long enough. This also stops the test if cwebp gave nothing.
        ASSERT_GT(file.size(), 20) << name;
        ASSERT_TRUE(load("webp", file, name).plane) << name;
        for (int at : cutsOf(file.size()))
            expectRefused("webp", file.left(at), std::string(name) + " cut at " + std::to_string(at));
        // The RIFF size counts what follows the first eight bytes, so a file of 1000 bytes says
        // 992. Chunks are padded to an even length by at most one byte, so taking off 2 already
        // cuts into the last chunk's data and not just its padding.
        for (uint32_t shortBy : {2u, 4u}) {
            QByteArray forged = file;
            const uint32_t riff = le(file, 4, 4) - shortBy;
            for (int i = 0; i < 4; ++i)
                forged[4 + i] = char(riff >> (8 * i));
            expectRefused("webp", forged,
                          std::string(name) + " RIFF size short by " + std::to_string(shortBy));
        }
        QByteArray longer = file;
        // The opposite case: the container now promises two bytes more than the file has, although
        // its chunks are complete.
        const uint32_t riff = le(file, 4, 4) + 2;
        for (int i = 0; i < 4; ++i)
            longer[4 + i] = char(riff >> (8 * i));
        expectRefused("webp", longer, std::string(name) + " RIFF size past the end");
    }
}
