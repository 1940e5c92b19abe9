// The TIFF read road's work on the directory tree: which directory is the main image, "/STD" and
// the file hint against exiftool's reading, the embedded profile, the thumbnail sizes, and the
// stored image a thumbnail request decodes.

#include "support/ChildProcess.h"
#include "support/JpegFixtures.h"
#include "support/QtApplication.h"
#include "support/TiffFixtures.h"

#include "colour/ProfileRegistry.h"
#include "formats/ImageList.h"
#include "formats/tiff/FileFormatTiff.h"
#include "formats/tiff/TiffFileStruct.h"
#include "pixels/PixelPlane.h"

#include <QBuffer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace Zenfa::Document::FileFormat;
using vftest::longTag;
using vftest::TiffDirectory;
using vftest::TiffSpec;
using Zenfa::DataStorage::PixelPlane;

namespace {

// The single block holds width x height bytes, which matches one 8-bit sample a pixel. A test that
// changes the sample count or depth afterwards has to replace blocks too, as the profile test does
// with 12 bytes for 2 x 2 RGB.
TiffSpec gray(uint32_t width, uint32_t height, uint8_t value)
{
    TiffSpec s;
    s.width = width;
    s.height = height;
    s.blocks = {QByteArray(int(width * height), char(value))};
    return s;
}

// A file that cannot be opened gives an empty array, so the failure shows up in the caller's next
// check and not here.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// The QFile is destroyed on return, which flushes and closes it, so a child process started with
// the returned path finds the whole file.
QString saveBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write(bytes);
    return path;
}

class TiffMetadata : public ::testing::Test {
protected:
    void SetUp() override { vftest::offscreenApplication<QGuiApplication>(); }

    // Each call starts from a null profile, so what profileOut receives comes from this read
    // alone; it is written even when LoadPlane fails. The caller's metadata pointer is passed on
    // as it is: null in some tests, a ready object in those that look at "/STD".
    bool load(const QByteArray& bytes, PixelPlane& plane, Zenfa::Document::MetaData::ptr_t& metadata,
              Zenfa::CMM::cProfile::ptr_t* profileOut = nullptr)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        Zenfa::CMM::cProfile::ptr_t profile;
        const bool ok = format.LoadPlane(&buffer, plane, profile, metadata, nullptr, nullptr);
        if (profileOut)
            *profileOut = profile;
        return ok;
    }

    // EXPECT_TRUE and not ASSERT_TRUE, because the ASSERT macros return without a value and cannot
    // stand in a function that returns an image. After a failure the caller still gets the image
    // and its own size check reports again.
    QImage thumbnail(const QByteArray& bytes, uint32_t size)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        QImage image;
        EXPECT_TRUE(format.LoadThumbnail(&buffer, &image, size, nullptr))
            << qPrintable(format.GetLastError());
        return image;
    }

    // gtest builds a new fixture for each test, so no state of the format passes from one test to
    // another. Inside a test the helpers share it, which is why GetLastError can be asked after a
    // failed load.
    FileFormatTiff format;
};

} // namespace

TEST_F(TiffMetadata, MainDirectory)
{
    // Within one chain every directory has its own size and its own gray, so either value alone
    // tells which directory was read.
    struct Case {
        const char* name;
        // The braces of a directory are its image, its additional tags, its embedded JPEG bytes
        // and its SubIFDs, in that order.
        std::vector<TiffDirectory> chain;
        Zenfa::ISize size;
        uint32_t value;
    };
    // Tag 254 is NewSubfileType: 0 is a full image, 1 a reduced one, 4 a mask. In the third case
    // IFD1 (6 x 6, no tag) competes with the SubIFD that states 0, and the SubIFD has to win.
    const Case cases[] = {
        {"no NewSubfileType: IFD0", {{gray(4, 4, 10), {}, {}, {}}, {gray(8, 8, 20), {}, {}, {}}}, {4, 4}, 10},
        {"a later directory with NewSubfileType 0",
         {{gray(4, 4, 10), {}, {}, {}}, {gray(8, 8, 20), {longTag(254, 0)}, {}, {}}},
         {8, 8},
         20},
        {"a reduced IFD0 with the full image in a SubIFD",
         {{gray(4, 4, 10), {longTag(254, 1)}, {}, {{gray(8, 8, 30), {longTag(254, 0)}, {}, {}}}},
          {gray(6, 6, 40), {}, {}, {}}},
         {8, 8},
         30},
        {"a mask before the image",
         {{gray(4, 4, 10), {longTag(254, 4)}, {}, {}}, {gray(8, 8, 20), {longTag(254, 0)}, {}, {}}},
         {8, 8},
         20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PixelPlane plane;
        Zenfa::Document::MetaData::ptr_t metadata;
        ASSERT_TRUE(load(vftest::makeTiffChain(c.chain), plane, metadata))
            << qPrintable(format.GetLastError());
        EXPECT_EQ(plane.size(), c.size);
        EXPECT_EQ(vftest::planeElements(plane)[0], c.value);
    }
}

// "/STD" of a file exiftool tagged equals exiftool's own numeric reading; LoadPlane reports the
// turned size, LoadMetaInfo the stored one; both leave the file hint.
TEST_F(TiffMetadata, StdAgainstExiftool)
{
    QTemporaryDir dir;
    TiffSpec s = gray(6, 4, 9);
    // Orientation 6 turns by a quarter, so the stored 6 x 4 becomes 4 x 6. With a square image the
    // Width and Height checks below could not tell the turned size from the stored one.
    s.orientation = 6;
    const QString path = saveBytes(dir.filePath("tagged.tif"), vftest::makeTiff(s));
    const std::string exiftool = "/usr/bin/exiftool";
    // The values are picked to expose mix-ups: the two resolutions differ from each other and from
    // the default 72, unit 3 differs from the default 2, and the model has blanks at both ends to
    // show that they are trimmed.
    const auto written =
        vftest::runChild(exiftool, {"-q", "-overwrite_original", "-n", "-Make=Maker Co", "-Model= Model 7 ",
                                    "-Artist=Ann Artist", "-Copyright=(c) Ann", "-XResolution=240",
                                    "-YResolution=180", "-ResolutionUnit=3", path.toStdString()});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    // -j prints an array with one object per file, hence at(0), and -G1 puts the directory in
    // front of each key, as in "IFD0:Make". -n keeps ResolutionUnit a number, so that toInt works
    // on it.
    const auto read = vftest::runChild(exiftool, {"-j", "-n", "-G1", path.toStdString()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const QJsonObject tool =
        QJsonDocument::fromJson(QByteArray::fromStdString(read.out)).array().at(0).toObject();
    // Read back from disk because exiftool has rewritten the file; the bytes makeTiff returned
    // lack the new tags.
    const QByteArray file = fileBytes(path);

    PixelPlane plane;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    ASSERT_TRUE(load(file, plane, metadata)) << qPrintable(format.GetLastError());
    auto value = [&](const char* key) { return metadata->GetSection("/STD")->GetValue(key); };
    EXPECT_EQ(value("XResolution").toDouble(), tool.value("IFD0:XResolution").toDouble());
    EXPECT_EQ(value("YResolution").toDouble(), tool.value("IFD0:YResolution").toDouble());
    EXPECT_EQ(value("ResolutionUnit").toInt(), tool.value("IFD0:ResolutionUnit").toInt());
    EXPECT_EQ(value("Make").toString(), tool.value("IFD0:Make").toString());
    EXPECT_EQ(value("Model").toString(), tool.value("IFD0:Model").toString().trimmed());
    EXPECT_EQ(value("Author").toString(), tool.value("IFD0:Artist").toString());
    EXPECT_EQ(value("Copyright").toString(), tool.value("IFD0:Copyright").toString());
    // Turned size: the stored width 6 is now the height. LoadMetaInfo further down gives 6 for the
    // width of the same bytes.
    EXPECT_EQ(value("Width").toUInt(), 4u);
    EXPECT_EQ(value("Height").toUInt(), 6u);
    EXPECT_EQ(metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(),
              QStringLiteral("TIFF"));

    Zenfa::Document::MetaData::ptr_t info(new Zenfa::Document::MetaData());
    QBuffer buffer;
    buffer.setData(file);
    ASSERT_TRUE(format.LoadMetaInfo(&buffer, info));
    EXPECT_EQ(info->GetSection("/STD")->GetValue("Width").toUInt(), 6u);
    EXPECT_EQ(info->GetSection("/STD")->GetValue("Make").toString(), QStringLiteral("Maker Co"));
    EXPECT_EQ(info->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), QStringLiteral("TIFF"));
    // Without an object to fill, LoadMetaInfo answers false, whereas LoadPlane succeeds with a
    // null metadata pointer in MainDirectory.
    Zenfa::Document::MetaData::ptr_t none;
    EXPECT_FALSE(format.LoadMetaInfo(&buffer, none));
}

TEST_F(TiffMetadata, StdDefaultsWithoutTags)
{
    PixelPlane plane;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    ASSERT_TRUE(load(vftest::makeTiff(gray(3, 2, 1)), plane, metadata));
    const auto& std = metadata->GetSection("/STD");
    EXPECT_EQ(std->GetValue("XResolution").toDouble(), 72.0);
    EXPECT_EQ(std->GetValue("YResolution").toDouble(), 72.0);
    EXPECT_EQ(std->GetValue("ResolutionUnit").toInt(), 2);
    EXPECT_EQ(std->GetValue("Width").toUInt(), 3u);
    // Absent text tags must leave no value at all. An empty string would be a valid QVariant and
    // fail here, while the resolution fields checked above do get defaults.
    for (const char* key : {"Make", "Model", "Author", "Copyright"})
        EXPECT_FALSE(std->GetValue(key).isValid()) << key;
}

TEST_F(TiffMetadata, EmbeddedProfileOfIfd0Only)
{
    auto* registry = Zenfa::DataStorage::cManagerCMM_Profile::instance();
    // A private copy made by saving and loading the registry's sRGB. Renaming the registry's own
    // object would change it for everyone who shares it, including the comparison at the end of
    // this test.
    Zenfa::CMM::cProfile::ptr_t own(new Zenfa::CMM::cProfile());
    {
        QBuffer saved;
        ASSERT_TRUE(registry->GetProfile("*sRGB")->SaveToDevice(&saved));
        ASSERT_TRUE(own->LoadFromMemory(saved.data().constData(), saved.data().size()));
    }
    ASSERT_TRUE(own->SetTextTag(Zenfa::CMM::iccSignature("desc"), QStringLiteral("Studio RGB")));
    QBuffer icc;
    ASSERT_TRUE(own->SaveToDevice(&icc));

    QTemporaryDir dir;
    TiffSpec rgb = gray(2, 2, 0);
    rgb.samplesPerPixel = 3;
    rgb.photometric = 2;
    rgb.blocks = {QByteArray(12, '\x11')};
    const QString path = saveBytes(dir.filePath("profile.tif"), vftest::makeTiff(rgb));
    const QString iccPath = saveBytes(dir.filePath("studio.icc"), icc.data());
    // The "<=" form makes exiftool take the tag's value from the named file, here the renamed
    // profile.
    const auto written =
        vftest::runChild("/usr/bin/exiftool", {"-q", "-overwrite_original",
                                               "-ICC_Profile<=" + iccPath.toStdString(), path.toStdString()});
    ASSERT_EQ(written.exitCode, 0) << written.err;

    PixelPlane plane;
    Zenfa::Document::MetaData::ptr_t metadata;
    Zenfa::CMM::cProfile::ptr_t profile;
    ASSERT_TRUE(load(fileBytes(path), plane, metadata, &profile));
    ASSERT_TRUE(profile);
    // The tag is tested before it is dereferenced on the next line; a profile without a
    // description would otherwise end in undefined behaviour and not in a failed test.
    ASSERT_TRUE(profile->textTag(Zenfa::CMM::iccSignature("desc")));
    EXPECT_EQ(*profile->textTag(Zenfa::CMM::iccSignature("desc")), QStringLiteral("Studio RGB"));

    // The same bytes in IFD1 only are not the image's profile.
    const QByteArray second = vftest::makeTiffChain(
        {{rgb, {}, {}, {}}, {gray(1, 1, 0), {longTag(254, 1), {34675, 7, {}, icc.data()}}, {}, {}}});
    // IFD1 carries the profile as tag 34675 with type 7, raw bytes. The read must fall back to the
    // registry's sRGB, and comparing the pointers proves that it is that very object and not an
    // equal copy.
    ASSERT_TRUE(load(second, plane, metadata, &profile));
    EXPECT_EQ(profile.get(), registry->GetProfile("*sRGB").get());
}

TEST_F(TiffMetadata, ThumbnailSizesAreTheImageList)
{
    const QByteArray file = vftest::makeTiffChain({{gray(64, 48, 1), {}, {}, {}},
                                                   {gray(16, 12, 2), {longTag(254, 1)}, {}, {}},
                                                   {gray(64, 48, 3), {longTag(254, 4)}, {}, {}},
                                                   {gray(32, 24, 4), {longTag(254, 1)}, {}, {}}});
    QBuffer buffer;
    buffer.setData(file);
    const QList<QSize> sizes = format.GetThumbnailSizes(&buffer);
    // The mask, although as large as the main image, is left out. The main image comes first, and
    // the reduced ones follow from large to small although the file stores 16 x 12 before 32 x 24.
    EXPECT_EQ(sizes, (QList<QSize>{QSize(64, 48), QSize(32, 24), QSize(16, 12)}));
    TiffFileStruct stream(&buffer);
    const ContainerNodePtr root = std::make_shared<ContainerNode>();
    ASSERT_TRUE(stream.ReadIFDs(root));
    EXPECT_EQ(sizes, ImageListSizes(stream, root, 3));
}

TEST_F(TiffMetadata, ThumbnailChoosesBySize)
{
    // The main image's strip lies past the end of the file: decoding it would fail.
    TiffSpec main = gray(400, 300, 200);
    main.offsetsOverride = {0x7FFFFF00};
    const QByteArray broken =
        vftest::makeTiffChain({{main, {}, {}, {}}, {gray(160, 120, 50), {longTag(254, 1)}, {}, {}}});
    QImage small = thumbnail(broken, 100);
    // 160 x 120 fitted into 100 gives 100 x 75, since 120 x 100 / 160 = 75.
    EXPECT_EQ(small.size(), QSize(100, 75));
    // Gray 50 and 200, shifted a little by the gray profile's conversion to the screen picture.
    EXPECT_NEAR(qGray(small.pixel(5, 5)), 50, 10);

    // Larger than every image: the list's first entry, the main image.
    const QByteArray file = vftest::makeTiffChain(
        {{gray(400, 300, 200), {}, {}, {}}, {gray(160, 120, 50), {longTag(254, 1)}, {}, {}}});
    // Nothing is enlarged: a request for 5000 returns the 400 x 300 image at its own size.
    const QImage large = thumbnail(file, 5000);
    EXPECT_EQ(large.size(), QSize(400, 300));
    EXPECT_NEAR(qGray(large.pixel(5, 5)), 200, 10);
}

// An EXIF-style thumbnail directory (JPEG only) decodes with its own orientation.
TEST_F(TiffMetadata, JpegThumbnailWithItsOwnOrientation)
{
    QTemporaryDir dir;
    QByteArray pgm = "P5\n32 16\n255\n";
    for (int i = 0; i < 32 * 16; ++i)
        pgm += char(i % 32 < 16 ? 20 : 220);
    const QString pgmPath = saveBytes(dir.filePath("thumb.pgm"), pgm);
    const QString jpegPath = dir.filePath("thumb.jpg");
    // High quality keeps the two halves near 20 and 220, so the limits 60 and 180 below leave
    // ample room for JPEG loss.
    ASSERT_TRUE(vftest::runTool("/usr/bin/cjpeg", {"-quality", "95", "-outfile", jpegPath, pgmPath}));
    const QByteArray jpeg = fileBytes(jpegPath);

    TiffDirectory thumb{vftest::noImage(), {{274, 3, {6}, {}}}, jpeg, {}};
    const QByteArray file = vftest::makeTiffChain({{gray(64, 48, 1), {}, {}, {}}, thumb});
    // The stored 32 x 16 turns to 16 x 32, and fitting that into 20 gives 10 x 20. The 64 x 48
    // main image would have come out wider than high.
    const QImage image = thumbnail(file, 20);
    ASSERT_EQ(image.size(), QSize(10, 20));
    // Orientation 6: the dark left half of the stored picture ends at the top.
    EXPECT_LT(qGray(image.pixel(5, 2)), 60);
    EXPECT_GT(qGray(image.pixel(5, 17)), 180);
}

TEST_F(TiffMetadata, CameraOrientationOfTheMakerNote)
{
    QBuffer buffer;
    buffer.setData(vftest::makeTiff(gray(8, 4, 7)));
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct stream(&buffer);
    const ContainerNodePtr root = std::make_shared<ContainerNode>();
    ASSERT_TRUE(stream.ReadIFDs(root));
    // The maker note is built by hand because the generated file has none. The loader finds
    // CameraOrientation below TMP in the tree, and the value 1 there turns 8 x 4 into 4 x 8, so it
    // is not read like the TIFF tag, where 1 means upright.
    const auto makerNote = std::make_shared<ContainerNode>("MakerNote");
    const auto camera = std::make_shared<ContainerNode>("CameraInfo");
    camera->AddData(MakeDataNode("CameraOrientation", 1));
    makerNote->AddContainer(camera);
    root->GetContainer("TMP")->AddContainer(makerNote);
    PixelPlane plane;
    ASSERT_TRUE(FileFormatTiff::LoadThumbnailPlane(stream, root, plane, 3, 4, nullptr));
    EXPECT_EQ(plane.size(), Zenfa::ISize(4, 8));
    EXPECT_TRUE(plane.profile());
}

// A candidate that states its size and also embeds a JPEG, whose bytes the tree does not hold:
// the JPEG is read where JPEGInterchangeFormat points.
TEST_F(TiffMetadata, EmbeddedJpegReadAtItsOwnOffset)
{
    TiffSpec sized = gray(32, 16, 0);
    sized.offsetsOverride = {8};
    const QByteArray file = vftest::makeTiffChain(
        {{gray(64, 48, 1), {}, {}, {}}, {sized, {longTag(254, 1)}, vftest::flatGrayJpeg(32, 16, 160), {}}});
    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    TiffFileStruct stream(&buffer);
    const ContainerNodePtr root = std::make_shared<ContainerNode>();
    ASSERT_TRUE(stream.ReadIFDs(root));
    const ContainerNodePtr ifd1 = root->GetContainerByPath("/TMP/IFD1");
    // Makes sure that ReadIFDs did store the JPEG bytes. Otherwise the empty node put in next
    // would change nothing and the test would pass without testing the offset.
    ASSERT_FALSE(ifd1->GetData("JPEGInterchangeFormatArray")->IsEmpty());
    ifd1->AddData(std::make_shared<DataNode>("JPEGInterchangeFormatArray"));
    PixelPlane plane;
    ASSERT_TRUE(FileFormatTiff::LoadThumbnailPlane(stream, root, plane, 3, 20, nullptr));
    EXPECT_EQ(plane.size(), Zenfa::ISize(32, 16));
    // The strip data of this directory is gray 0, so a value near 160 can only come from the JPEG.
    // The margin of 2 allows for its rounding.
    EXPECT_NEAR(int(vftest::planeElements(plane)[0]), 160, 2);
}
