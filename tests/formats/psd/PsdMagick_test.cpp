// Files ImageMagick writes decode to ImageMagick's own decode of their merged image and of each of
// their layers.

#include "document/DocumentData.h"
#include "document/LayerCombiner.h"
#include "formats/FileFormatManager.h"
#include "formats/FormatSwitches.h"
#include "formats/psd/FileFormatPSD.h"
#include "formats/psd/PsdFileStruct.h"

#include "pixels/PixelFormat.h"
#include "pixels/PixelPlane.h"
#include "pixels/PixelPlane_data.h"
#include "tests/support/PsdBuilder.h"
#include "tests/support/QtApplication.h"
#include "tests/support/TiffFixtures.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace Zenfa::Document::FileFormat;
using Zenfa::DataStorage::PixelFormat;
using Zenfa::DataStorage::PixelPlane;

namespace {

// Uses ImageMagick's convert program as the outside reference for reading and writing Photoshop
// files. In most tests convert writes a picture, the code under test loads it, samplesOf() packs
// the plane's channels into raw bytes, and reference() has convert export the same image as raw
// bytes to compare. One test goes the other way: it writes image data from a known plane and
// expects convert to read the same samples back. The fixture's temporary directory holds the
// files, which are found again by the variant's name, so write() has to come before a reference()
// that reads its source picture.
const QString Convert = QStringLiteral("/usr/bin/convert");

// One file to write and how to compare it. The raw format and the ids must list the same channels
// in the same order, because the comparison is byte by byte.
struct Variant {
    std::string name;
    QStringList options;
    QString raw;               // ImageMagick's raw format of the plane's colour channels
    std::vector<uint32_t> ids; // the plane's channels in that order
    int depth;
    QString compress;
    // Also chooses what convert writes: it takes the output format from the file name, so "psd" or
    // "psb" here is the only difference between the two kinds of file.
    QString extension;
    // The reference is the picture written, not ImageMagick's reading of the file: its reader
    // rejects its own indexed files and misreads the merged image of its files with alpha.
    bool fromSource = false;
};

class PsdMagick : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A skip raised in SetUp() keeps the test body from running, so a machine without the
        // program reports skipped tests, not failed ones.
        if (!QFile::exists(Convert))
            GTEST_SKIP() << "ImageMagick is not installed";
        ASSERT_TRUE(dir.isValid());
    }
    // Each test has a fixture object and so a directory of its own; names need to be unique only
    // within one test.
    QString path(const QString& name) const { return dir.filePath(name); }

    // The 37 x 23 picture with detail in every channel, written with the options.
    QString write(const Variant& v)
    {
        // reference() rebuilds this path from the name when fromSource is set, so a variant that
        // is copied for a comparison must keep its name.
        const QString source = path(QString::fromStdString(v.name) + ".png");
        // The fixed seed makes the random plasma repeat: two variants with the same options and
        // depth start from equal pixels, whatever their names.
        QStringList args = {"-size", "37x23", "-seed", "7", "plasma:fractal"};
        // A reference picture is written with the options already, so that it holds the pixels
        // of the file (the palette's colours, the alpha).
        if (v.fromSource)
            args << v.options;
        args << "-depth" << QString::number(v.depth) << source;
        EXPECT_TRUE(vftest::runTool(Convert, args));
        const QString out = path(QString::fromStdString(v.name) + "." + v.extension);
        // The options are applied here even if the source already has them, so they must give the
        // same result twice, as setting alpha to 60% does. The checks are EXPECT because ASSERT
        // cannot be used in a function that returns a value.
        EXPECT_TRUE(
            vftest::runTool(Convert, QStringList{source} << v.options << "-compress" << v.compress << out));
        return out;
    }

    // ImageMagick's samples of the file's image of that index (0 the merged image, then the
    // layers), 16-bit little-endian at depth 16.
    QByteArray reference(const QString& file, const Variant& v, int index = 0)
    {
        // Every call overwrites this one file, so its bytes are read back before the call returns.
        const QString raw = path("reference.raw");
        // The index counts only when the file itself is read; with fromSource the PNG is the
        // reference and the index is ignored.
        const QString image = v.fromSource ? path(QString::fromStdString(v.name) + ".png")
                                           : file + QStringLiteral("[%1]").arg(index);
        EXPECT_TRUE(vftest::runTool(
            Convert, {image, "-depth", QString::number(v.depth), "-endian", "LSB", v.raw + ":" + raw}));
        QFile in(raw);
        EXPECT_TRUE(in.open(QIODevice::ReadOnly));
        return in.readAll();
    }

    QTemporaryDir dir;
};

// Packs the channels interleaved, pixel after pixel in the order of ids, as convert's raw formats
// do. A 37 x 23 plane with three channels at depth 16 gives 37 * 23 * 3 * 16 / 8 = 5106 bytes.
QByteArray samplesOf(const PixelPlane& plane, const std::vector<uint32_t>& ids, int depth)
{
    std::vector<uint32_t> list = ids;
    // PixelFormat gets a bare pointer without a length, so the list has to end with this mark. It
    // is added to a copy, as ids.size() must still count only real channels for the buffer size.
    list.push_back(PixelFormat::EndOfList);
    QByteArray out(plane.width() * plane.height() * int(ids.size()) * depth / 8, '\0');
    Zenfa::DataStorage::tGetData<PixelPlane>(plane, Zenfa::IRect(0, 0, plane.width(), plane.height()),
                                             out.data(), 0, PixelFormat(list.data(), depth == 16 ? -2 : -1));
    return out;
}

// Both switches are on because one manager built from them loads a PNG as well as Photoshop files.
FormatSwitches withPsd()
{
    FormatSwitches switches;
    switches.raster = true;
    switches.psd = true;
    return switches;
}

TEST_F(PsdMagick, MergedImageEqualsItsOwnDecode)
{
    vftest::offscreenApplication<QGuiApplication>();
    const std::vector<uint32_t> rgb{2, 3, 4};
    std::vector<Variant> variants;
    // Depth and compression go into the name, as in "rgb16RLE", which keeps the files of the
    // variants apart and tells in the trace which one failed.
    for (int depth : {8, 16}) {
        for (QString compress : {QStringLiteral("None"), QStringLiteral("RLE")}) {
            const std::string tag = std::to_string(depth) + compress.toStdString();
            variants.push_back({"rgb" + tag, {"-type", "TrueColor"}, "rgb", rgb, depth, compress, "psd"});
            variants.push_back({"gray" + tag, {"-type", "Grayscale"}, "gray", {1}, depth, compress, "psd"});
            variants.push_back(
                {"cmyk" + tag, {"-colorspace", "CMYK"}, "cmyk", {5, 6, 7, 8}, depth, compress, "psd"});
            variants.push_back({"large" + tag, {"-type", "TrueColor"}, "rgb", rgb, depth, compress, "psb"});
        }
    }
    variants.push_back({"palette", {"-type", "Palette"}, "rgb", rgb, 8, "RLE", "psd", true});
    FileFormatManager registry(withPsd(), nullptr);
    for (const Variant& v : variants) {
        SCOPED_TRACE(v.name);
        const QString file = write(v);
        PixelPlane plane;
        ASSERT_TRUE(registry.LoadImage(file, &plane));
        // Checked before the samples so that a wrong size is reported as such and not as two
        // unequal byte arrays.
        ASSERT_EQ(plane.size(), Zenfa::ISize(37, 23));
        EXPECT_EQ(samplesOf(plane, v.ids, v.depth), reference(file, v));
        // No alpha identifier or transparent index: the merged alpha is opaque.
        EXPECT_EQ(samplesOf(plane, {13}, 8), QByteArray(37 * 23, char(255)));
    }
}

TEST_F(PsdMagick, NegativeLayerCountMarksMergedAlpha)
{
    vftest::offscreenApplication<QGuiApplication>();
    // ImageMagick marks the alpha of its merged image by a negative layer count alone.
    const Variant v{"alpha", {"-alpha", "set", "-channel", "A", "-evaluate", "set", "60%", "+channel"},
                    "rgb",   {2, 3, 4, 13},
                    8,       "RLE",
                    "psd",   true};
    const QString file = write(v);
    FileFormatManager registry(withPsd(), nullptr);
    PixelPlane plane;
    ASSERT_TRUE(registry.LoadImage(file, &plane));
    Variant colours = v;
    // The copy keeps the name and fromSource, so the reference is still alpha.png. Raw "rgb"
    // leaves alpha out, so id 13 has to go from the ids too, or the byte counts would differ.
    colours.raw = "rgb", colours.ids = {2, 3, 4};
    EXPECT_EQ(samplesOf(plane, colours.ids, 8), reference(file, colours));
    // The file's alpha: 60 % of 255 set once more when the file was written.
    EXPECT_EQ(samplesOf(plane, {13}, 8), QByteArray(37 * 23, char(153)));
}

TEST_F(PsdMagick, RegistryLoadsEitherVersionByItsHeader)
{
    vftest::offscreenApplication<QGuiApplication>();
    const Variant v{"source", {"-type", "TrueColor"}, "rgb", {2, 3, 4}, 8, "RLE", "psd"};
    const QString psd = write(v);
    const QString png = path("same.png");
    // Index 0 picks the merged image; without it convert would also write the file's further
    // images if it held any.
    ASSERT_TRUE(vftest::runTool(Convert, {psd + "[0]", png}));
    const QString renamed = path("renamed.psb");
    // The same bytes under the other extension: loading this copy succeeds only if the extension
    // does not decide how the file is read.
    ASSERT_TRUE(QFile::copy(psd, renamed));
    Variant large = v;
    // The new name gives this file its own source picture, but seed, options and depth are
    // unchanged, so the pixels expected from the PNG hold for it as well.
    large.name = "large", large.extension = "psb";
    const QString psb = write(large);

    FileFormatManager registry(withPsd(), nullptr);
    PixelPlane expected;
    ASSERT_TRUE(registry.LoadImage(png, &expected));
    const QByteArray want = samplesOf(expected, v.ids, 8);
    for (const QString& file : {psd, renamed, psb}) {
        SCOPED_TRACE(file.toStdString());
        PixelPlane plane;
        ASSERT_TRUE(registry.LoadImage(file, &plane));
        EXPECT_EQ(samplesOf(plane, v.ids, 8), want);
        ImageInfo info;
        ASSERT_TRUE(registry.GetImageInfo(file, &info));
        EXPECT_EQ(info.width, 37u);
        EXPECT_EQ(info.height, 23u);
        EXPECT_EQ(info.colorModel, 2u);
        QImage thumbnail;
        ASSERT_TRUE(registry.LoadThumbnail(file, &thumbnail, 16));
        // The limit applies to the longer side: 37 x 23 shrinks to 16 by about 10. The shorter
        // side depends on rounding and is left unchecked.
        EXPECT_EQ(std::max(thumbnail.width(), thumbnail.height()), 16);
    }
}

// The opposite direction: the plane is filled with known bytes, WriteImageData() makes the image
// data section, PsdBuilder puts a file around it, and convert must return the bytes put in.
TEST_F(PsdMagick, WrittenImageDataDecodesToItsPlane)
{
    struct Case {
        std::string name;
        uint16_t mode;
        std::vector<uint32_t> ids;
        QString raw;
        int depth;
    };
    for (const Case& c : {Case{"rgb8", 3, {2, 3, 4}, "rgb", 8}, Case{"rgb16", 3, {2, 3, 4}, "rgb", 16},
                          Case{"cmyk8", 4, {5, 6, 7, 8}, "cmyk", 8},
                          Case{"cmyk16", 4, {5, 6, 7, 8}, "cmyk", 16}, Case{"gray16", 1, {1}, "gray", 16}}) {
        SCOPED_TRACE(c.name);
        const int type = c.depth == 16 ? -2 : -1;
        Zenfa::DataStorage::ChannelSet set = 0;
        // One bit for each channel id: ids 2, 3 and 4 give 4 + 8 + 16 = 0x1C.
        for (uint32_t id : c.ids)
            set |= 1u << id;
        PixelPlane plane(set, type, Zenfa::ISize(29, 7), nullptr);
        QByteArray samples(29 * 7 * int(c.ids.size()) * c.depth / 8, '\0');
        // Neighbouring bytes differ, so swapped channels or swapped bytes of a 16-bit sample show
        // up. The shifted term keeps the pattern from repeating every 256 bytes. Byte 10 is 370 ^
        // 1 = 371, stored as 115.
        for (int i = 0; i < samples.size(); ++i)
            samples[i] = char((i * 37) ^ (i >> 3));
        std::vector<uint32_t> list = c.ids;
        list.push_back(PixelFormat::EndOfList);
        Zenfa::DataStorage::tSetData<PixelPlane>(plane, Zenfa::IRect(0, 0, 29, 7), samples.constData(), 0,
                                                 PixelFormat(list.data(), type));
        QByteArray section;
        {
            QBuffer out(&section);
            out.open(QIODevice::WriteOnly);
            PsdFileStruct writer(&out, 1);
            // No header is written through this object, so the depth is set by hand; it must match
            // the plane and the header built below.
            writer.m_depth = uint16_t(c.depth);
            writer.WriteImageData(plane, false, 1, nullptr);
        }
        vftest::PsdBuilder b;
        // The header must describe the section exactly, since mode, depth, channel count and size
        // tell the reader how to split it. The format's modes are 1 for grayscale, 3 for RGB and 4
        // for CMYK.
        b.mode = c.mode, b.depth = uint16_t(c.depth), b.channels = uint16_t(c.ids.size()), b.width = 29,
        b.height = 7;
        b.imageData = section;
        const QString file = path(QString::fromStdString(c.name) + ".psd");
        QFile out(file);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(b.build());
        // Closing flushes the buffered bytes; convert opens the file by its path and could
        // otherwise find it incomplete.
        out.close();
        Variant v;
        v.raw = c.raw, v.depth = c.depth;
        EXPECT_EQ(reference(file, v), samples);
    }
}

// Loads with FileFormatPSD directly because the document's layers are needed, not one flattened
// plane. Each file holds a merged picture and two layers that differ in size, offset, name and
// seed, so a mix-up between them cannot pass.
TEST_F(PsdMagick, LayersEqualTheirOwnDecode)
{
    vftest::offscreenApplication<QGuiApplication>();
    struct Case {
        std::string name;
        QStringList options;
        QString raw;
        std::vector<uint32_t> ids;
        int depth;
        QString compress;
        QString extension;
        bool alpha;
    };
    std::vector<Case> cases;
    for (int depth : {8, 16})
        for (QString compress : {QStringLiteral("None"), QStringLiteral("RLE"), QStringLiteral("Zip")}) {
            const std::string tag = std::to_string(depth) + compress.toStdString();
            cases.push_back(
                {"rgb" + tag, {"-type", "TrueColor"}, "rgb", {2, 3, 4}, depth, compress, "psd", false});
            cases.push_back(
                {"gray" + tag, {"-colorspace", "Gray"}, "gray", {1}, depth, compress, "psd", false});
            cases.push_back(
                {"cmyk" + tag, {"-colorspace", "CMYK"}, "cmyk", {5, 6, 7, 8}, depth, compress, "psd", false});
        }
    // Only the first layer is made transparent, but both are compared as "rgba", so the alpha of
    // the untouched second layer is checked as well.
    cases.push_back({"alpha", {}, "rgba", {2, 3, 4, 13}, 8, "RLE", "psd", true});
    cases.push_back({"large", {"-type", "TrueColor"}, "rgb", {2, 3, 4}, 8, "RLE", "psb", false});
    cases.push_back({"large16", {"-type", "TrueColor"}, "rgb", {2, 3, 4}, 16, "Zip", "psb", false});

    const QString merged = path("merged.png");
    const QString first = path("first.png");
    const QString second = path("second.png");
    ASSERT_TRUE(vftest::runTool(Convert, {"-size", "37x23", "-seed", "7", "plasma:fractal", merged}));
    ASSERT_TRUE(vftest::runTool(Convert, {"-size", "20x10", "-seed", "8", "plasma:fractal", first}));
    ASSERT_TRUE(vftest::runTool(Convert, {"-size", "15x17", "-seed", "9", "plasma:fractal", second}));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString file = path(QString::fromStdString(c.name) + "." + c.extension);
        // The first image becomes the merged image, index 0. The parentheses keep each layer's
        // label and offset from touching the other images.
        QStringList args{merged, "(", first};
        // The closing "+channel" ends the restriction to alpha, so later operations work on the
        // colours again.
        if (c.alpha)
            args << "-alpha"
                 << "set"
                 << "-channel"
                 << "A"
                 << "-evaluate"
                 << "set"
                 << "60%"
                 << "+channel";
        args << "-set"
             << "label"
             << "First layer"
             << "-repage"
             << "+3+4"
             << ")";
        args << "(" << second << "-set"
             << "label"
             << "Second"
             << "-repage"
             << "+10+2"
             << ")";
        // Placed after all three images, so that the colour options act on the merged image and
        // both layers alike.
        args << c.options << "-depth" << QString::number(c.depth) << "-compress" << c.compress << file;
        ASSERT_TRUE(vftest::runTool(Convert, args));

        QFile device(file);
        ASSERT_TRUE(device.open(QIODevice::ReadOnly));
        FileFormatPSD format;
        DocumentList list;
        ASSERT_TRUE(format.LoadData(&device, list, nullptr)) << format.GetLastError().toStdString();
        // A reference into the loaded document, valid only while list keeps that document alive.
        const auto& top = list.entries[0].document->Root()->Children();
        ASSERT_EQ(top.size(), 2u);
        struct Expected {
            QString name;
            Zenfa::IPoint position;
            Zenfa::ISize size;
            int index;
        };
        // Children run from the top layer down, while convert counts from the bottom after the
        // merged image at 0. "Second", written last, is therefore child 0 but index 2.
        const Expected expected[] = {{"Second", {10, 2}, {15, 17}, 2}, {"First layer", {3, 4}, {20, 10}, 1}};
        for (size_t i = 0; i < 2; ++i) {
            const auto& layer = *top[i];
            EXPECT_EQ(layer.Name(), expected[i].name);
            EXPECT_EQ(layer.Position(), expected[i].position);
            EXPECT_TRUE(layer.Flags() & 1) << "visible";
            // Holds for the 60% case too: that transparency lies in the layer's alpha channel, not
            // in its opacity.
            EXPECT_FLOAT_EQ(layer.Combiner()->OpacityCoeff(), 1.0f);
            const PixelPlane& plane = layer.PixelPlane();
            // The plane covers just the layer's own rectangle, 20 x 10 or 15 x 17, not the 37 x 23
            // canvas.
            ASSERT_EQ(plane.size(), expected[i].size);
            Variant v;
            v.raw = c.raw, v.depth = c.depth;
            const QByteArray want = reference(file, v, expected[i].index);
            EXPECT_EQ(samplesOf(plane, c.ids, c.depth), want) << layer.Name().toStdString();
        }
    }
}

} // namespace
