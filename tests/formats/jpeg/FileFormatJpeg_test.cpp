/*
 * Tests the JPEG format from file bytes to results: pixel plane, colour profile, metadata tree,
 * preview and thumbnail. Files come from an in-memory encoder with chosen markers, or from
 * exiftool, cjpeg and jpegtran run on a temporary directory, so the reader is measured against
 * other writers too. A test fixture owns one format object and passes bytes to it through a fresh
 * buffer, and the tests then compare the results with known inputs or with what the tool itself
 * reports. Flat grays of clearly different value tell whether a thumbnail or preview came from the
 * image or from its embedded thumbnail.
 */
#include "colour/ProfileRegistry.h"
#include "formats/jpeg/FileFormatJpeg.h"
#include "formats/jpeg/JpegFileStruct.h"
#include "frame/ProgressData.h"
#include "pixels/DataChannel.h"
#include "pixels/PixelPlane.h"

#include "support/ChildProcess.h"
#include "support/JpegFixtures.h"
#include "support/TiffBlockBuilder.h"
#include "support/QtApplication.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <vector>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::DataStorage;

namespace {

// The JFIF density: unit 0 gives no physical size, 1 is dots per inch and 2 dots per centimetre.
// The default says nothing about resolution.
struct Density {
    int unit = 0;
    int x = 1;
    int y = 1;
};

// A patterned image of that size and kind with the given density and markers.
QByteArray encode(int width, int height, int components, J_COLOR_SPACE space, Density density = {},
                  const std::vector<std::pair<int, QByteArray>>& markers = {})
{
    std::vector<uint8_t> pixels(size_t(width) * height * components);
    // The values run through 0 to 250 and, since 251 is prime, rows don't repeat one another
    // unless their length in bytes is a multiple of 251.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i * 13) % 251);
    vftest::JpegEncodeOptions options;
    options.densityUnit = density.unit;
    options.xDensity = density.x;
    options.yDensity = density.y;
    options.markers = markers;
    return vftest::encodeJpeg(pixels, width, height, components, space, options);
}

// GoogleTest builds a new fixture for each test, so the format's last error carries over between
// calls inside one test but not between tests.
class JpegFormat : public ::testing::Test {
protected:
    void SetUp() override { vftest::offscreenApplication<QGuiApplication>(); }

    // Wraps the bytes in a new, unopened buffer, so no call depends on where an earlier one
    // stopped reading. A null preview or progress means that none is wanted.
    bool load(const QByteArray& bytes, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
              Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview = nullptr, ProgressData* progress = nullptr)
    {
        QBuffer buffer;
        buffer.setData(bytes);
        return format.LoadPlane(&buffer, plane, profile, metadata, preview, progress);
    }

    // Its last error stays as it was after a successful load, which the scan limit test below
    // relies on.
    FileFormatJpeg format;
};

} // namespace

TEST_F(JpegFormat, PngIsNotAJpeg)
{
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::red);
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "png");
    png.close();
    // Both buffers are closed when they reach Check, so the call can't depend on the caller having
    // opened them.
    EXPECT_FALSE(format.Check(&png));
    EXPECT_EQ(format.GetLastError(), "Bad File Format");
    QBuffer jpeg;
    jpeg.setData(encode(8, 8, 1, JCS_GRAYSCALE));
    EXPECT_TRUE(format.Check(&jpeg));
}

TEST_F(JpegFormat, PreviewDenominators)
{
    // The expected values are the largest of 1, 2, 4 and 8 that leaves the longer side no shorter
    // than the wanted size. For 2000 and 512, 2000 / 2 = 1000 is enough but 2000 / 4 = 500 is not,
    // hence 2. The longer side decides: 6000 x 4000 takes 8 although 4000 / 8 = 500.
    EXPECT_EQ(FileFormatJpeg::PreviewDenominator(6000, 4000, 512), 8u);
    EXPECT_EQ(FileFormatJpeg::PreviewDenominator(900, 700, 512), 1u);
    EXPECT_EQ(FileFormatJpeg::PreviewDenominator(1600, 1200, 100), 8u);
    EXPECT_EQ(FileFormatJpeg::PreviewDenominator(2000, 1000, 512), 2u);
    EXPECT_EQ(FileFormatJpeg::PreviewDenominator(4000, 1000, 512), 4u);
}

TEST_F(JpegFormat, LoadPlaneWithAlphaPreviewAndStandardInfo)
{
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    QImage preview;
    ASSERT_TRUE(load(encode(600, 300, 3, JCS_RGB, {1, 300, 300}), plane, profile, metadata, &preview))
        << format.GetLastError().toStdString();
    EXPECT_EQ(plane.width(), 600);
    // The mask is red, green and blue (0x1C) plus alpha (0x2000, channel 13). The file has no
    // alpha, so the loaded one is uniformly opaque.
    EXPECT_EQ(plane.channels(), 0x201Cu);
    uint8_t a = 0;
    EXPECT_TRUE(plane.channel(13)->isUniform(&a));
    EXPECT_EQ(a, 255);
    // The preview's longer side is 256, and the other keeps the aspect: 300 * 256 / 600 = 128.
    EXPECT_EQ(preview.width(), 256);
    EXPECT_EQ(preview.height(), 128);
    EXPECT_TRUE(profile);
    auto& std = metadata->GetSection("/STD");
    EXPECT_EQ(std->GetValue("XResolution").toDouble(), 300.0);
    // The tree numbers units as EXIF does, one above JFIF: inch is 1 in JFIF and 2 here,
    // centimetre is 2 and 3.
    EXPECT_EQ(std->GetValue("ResolutionUnit").toUInt(), 2u);
    EXPECT_EQ(std->GetValue("Width").toUInt(), 600u);
    EXPECT_EQ(metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "JPEG");

    // The second load reuses the plane and the tree, so the values of the first one have to be
    // replaced.
    ASSERT_TRUE(load(encode(40, 30, 1, JCS_GRAYSCALE, {2, 118, 118}), plane, profile, metadata));
    EXPECT_EQ(metadata->GetSection("/STD")->GetValue("ResolutionUnit").toUInt(), 3u);
    EXPECT_EQ(metadata->GetSection("/STD")->GetValue("YResolution").toDouble(), 118.0);
}

TEST_F(JpegFormat, DefaultProfilesForCmykAndGray)
{
    auto* registry = cManagerCMM_Profile::instance();
    // Each entry holds the component count, the file's colour space and the colour model number
    // under which the registry keeps the default profile.
    for (auto [components, space, model] : {std::tuple{4, JCS_CMYK, 3}, std::tuple{1, JCS_GRAYSCALE, 1}}) {
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata;
        ASSERT_TRUE(load(encode(16, 16, components, space), plane, profile, metadata));
        // The pointers are compared: a file without a profile has to get the registry's own
        // object, not an equal copy. The null metadata pointer also shows that a load works
        // without a tree.
        EXPECT_EQ(profile.get(), registry->GetProfile(cManagerCMM_Profile::DefaultProfileName(model)).get()) << model;
    }
}

TEST_F(JpegFormat, CommentsAndXmpInTheTree)
{
    // The zero byte that ends the XMP identifier is appended on its own, because a QByteArray
    // built from a plain literal stops at the first zero. The tree gets only the packet after it.
    const QByteArray xmp = QByteArray("http://ns.adobe.com/xap/1.0/") + '\0' + "<x:xmpmeta/>";
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    QBuffer buffer;
    buffer.setData(encode(16, 16, 1, JCS_GRAYSCALE, {}, {{JPEG_COM, "A"}, {JPEG_COM, "B"}, {JPEG_APP0 + 1, xmp}}));
    ASSERT_TRUE(format.LoadMetaInfo(&buffer, metadata));
    // Comments are keyed by their position in the file, starting at 0.
    EXPECT_EQ(metadata->GetSection("/TMP/TEXT")->GetValue("0").toString(), "A");
    EXPECT_EQ(metadata->GetSection("/TMP/TEXT")->GetValue("1").toString(), "B");
    EXPECT_EQ(metadata->GetSection("/XMP")->GetValue("XMLPacket").toByteArray(), QByteArray("<x:xmpmeta/>"));

    Zenfa::Document::MetaData::ptr_t none(new Zenfa::Document::MetaData());
    QBuffer plain;
    plain.setData(encode(16, 16, 1, JCS_GRAYSCALE));
    // With neither comments nor metadata blocks, the call reports that it found nothing.
    EXPECT_FALSE(format.LoadMetaInfo(&plain, none));
}

TEST_F(JpegFormat, InfoSizesThumbnailAndCancel)
{
    const QByteArray file = encode(1600, 1200, 3, JCS_RGB);
    QBuffer buffer;
    buffer.setData(file);
    ImageInfo info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, &info));
    EXPECT_EQ(info.width, 1600u);
    EXPECT_EQ(info.height, 1200u);
    EXPECT_EQ(info.bitsPerSample, 8u);
    EXPECT_EQ(info.channels, 3u);
    EXPECT_EQ(info.colorModel, 2u);
    // Without an embedded thumbnail the image's own size is the only one offered.
    EXPECT_EQ(format.GetThumbnailSizes(&buffer), QList<QSize>{QSize(1600, 1200)});
    QImage thumb;
    ASSERT_TRUE(format.LoadThumbnail(&buffer, &thumb, 100, nullptr));
    EXPECT_EQ(thumb.width(), 100);
    EXPECT_EQ(thumb.height(), 75);

    ProgressData progress;
    // Cancel is set before the load starts, so the outcome doesn't depend on timing.
    progress.cancel = true;
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    EXPECT_FALSE(load(file, plane, profile, metadata, nullptr, &progress));
    EXPECT_EQ(format.GetLastError(), "Canceled by user");
}

namespace {

// A file that can't be opened yields an empty array, which the load that follows then rejects.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

void saveBytes(const QString& path, const QByteArray& bytes)
{
    // The QFile closes when it goes out of scope, so the bytes are on disk before a tool is
    // started on the path.
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
}

} // namespace

// Metadata written by exiftool: the tree holds its values, orientation 6 turns the image, and the
// EXIF thumbnail (a flat 200 gray, unlike the flat 30 image) serves thumbnails of its aspect.
TEST_F(JpegFormat, ExifWrittenByExiftool)
{
    QTemporaryDir dir;
    const QString image = dir.filePath("photo.jpg"), thumb = dir.filePath("thumb.jpg");
    saveBytes(image, vftest::flatGrayJpeg(400, 300, 30));
    saveBytes(thumb, vftest::flatGrayJpeg(160, 120, 200));
    // With -n exiftool takes numbers as raw values, so 6 is the orientation code itself. The form
    // with <= reads a tag's value from a file. The spaces around the model name are there to be
    // trimmed.
    const auto r = vftest::runChild(
        "/usr/bin/exiftool",
        {"-q", "-overwrite_original", "-n", "-Make=Maker Co", "-Model= Model 7 ", "-Artist=Ann Artist",
         "-Copyright=(c) Ann", "-XResolution=200", "-YResolution=200", "-ResolutionUnit=2", "-Orientation=6",
         "-DateTimeOriginal=2024:05:06 07:08:09", "-IPTC:Keywords=stone", "-IPTC:CodedCharacterSet=UTF8",
         "-ThumbnailImage<=" + thumb.toStdString(), image.toStdString()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QByteArray file = fileBytes(image);

    QBuffer buffer;
    buffer.setData(file);
    ImageInfo info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, &info));
    // Orientation 6 is a quarter turn, so the size reported for the 400 x 300 file is 300 x 400.
    EXPECT_EQ(info.width, 300u);
    EXPECT_EQ(info.height, 400u);
    // The sizes are listed as stored, before the turn, with the image ahead of its thumbnail.
    EXPECT_EQ(format.GetThumbnailSizes(&buffer), (QList<QSize>{QSize(400, 300), QSize(160, 120)}));

    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    QImage preview;
    ASSERT_TRUE(load(file, plane, profile, metadata, &preview)) << format.GetLastError().toStdString();
    EXPECT_EQ(plane.width(), 300);
    EXPECT_EQ(plane.height(), 400);
    auto& std = metadata->GetSection("/STD");
    EXPECT_EQ(std->GetValue("Make").toString(), "Maker Co");
    EXPECT_EQ(std->GetValue("Model").toString(), "Model 7");
    EXPECT_EQ(std->GetValue("Author").toString(), "Ann Artist");
    EXPECT_EQ(std->GetValue("Copyright").toString(), "(c) Ann");
    EXPECT_EQ(std->GetValue("XResolution").toDouble(), 200.0);
    // The tree keeps the stored width of 400 although the plane is 300 wide after the turn.
    EXPECT_EQ(std->GetValue("Width").toUInt(), 400u);
    EXPECT_TRUE(metadata->HasSection("/IPTC"));
    EXPECT_TRUE(metadata->HasSection("/EXIF"));
    // The 160 x 120 thumbnail is below the preview's 256: the preview is decoded from the image.
    EXPECT_EQ(qGray(preview.pixel(preview.width() / 2, preview.height() / 2)) < 100, true);

    QImage small;
    ASSERT_TRUE(format.LoadThumbnail(&buffer, &small, 100, nullptr));
    // The thumbnail is turned like the image: 160 x 120 becomes 120 x 160 and is scaled to 75 x
    // 100.
    EXPECT_EQ(small.width(), 75);
    EXPECT_EQ(small.height(), 100);
    EXPECT_GT(qGray(small.pixel(37, 50)), 150); // from the EXIF thumbnail
}

namespace {

// Unit 0 means that no resolution entries are written at all, which differs from unit 1, written
// and meaning no unit.
struct ExifResolution {
    uint32_t x = 0, y = 0;
    uint16_t unit = 0;
};

// An APP1 EXIF payload with the IFD0 resolution (when a unit is given) and an IFD1 thumbnail
// (when one is given).
QByteArray exifApp1(ExifResolution resolution, const QByteArray& thumbnail = {})
{
    vftest::TiffBlockBuilder b(true);
    // The number of entries is reserved up front and has to match those added below: three for a
    // resolution, otherwise one.
    const uint32_t ifd0 = b.reserveIfd(resolution.unit ? 3 : 1);
    b.setFirst(ifd0);
    if (resolution.unit) {
        // Tags 282 and 283 are the X and Y resolution, stored as rationals (type 5) over 1; 296 is
        // the unit, a short (type 3).
        b.entry(ifd0, 282, 5, 1, b.rationals({{resolution.x, 1}}));
        b.entry(ifd0, 283, 5, 1, b.rationals({{resolution.y, 1}}));
        b.entry(ifd0, 296, 3, 1, b.shorts({resolution.unit}));
    } else {
        // An upright orientation (tag 274, value 1) keeps the directory from being empty without
        // changing how the image loads.
        b.entry(ifd0, 274, 3, 1, b.shorts({1}));
    }
    if (!thumbnail.isEmpty()) {
        const uint32_t ifd1 = b.reserveIfd(2);
        // The thumbnail directory is reached only through the link from the first one. Its tags
        // 513 and 514 give the offset and length of the embedded JPEG.
        b.setNext(ifd0, ifd1);
        const uint32_t at = b.addData(thumbnail);
        b.pointer(ifd1, 513, at);
        b.pointer(ifd1, 514, uint32_t(thumbnail.size()));
    }
    // The length is passed explicitly because the identifier ends in two zero bytes. Offsets
    // inside the block count from after these six bytes, so the prefix is added last.
    return QByteArray("Exif\0\0", 6) + b.bytes();
}

// A flat gray JPEG of that size and value with the markers.
QByteArray flatWithMarkers(int width, int height, uint8_t value, Density density,
                           const std::vector<std::pair<int, QByteArray>>& markers)
{
    // Every pixel has the same value, so a single sample from the middle of a decoded picture is
    // enough to identify its source.
    vftest::JpegEncodeOptions options;
    options.densityUnit = density.unit;
    options.xDensity = density.x;
    options.yDensity = density.y;
    options.markers = markers;
    return vftest::encodeJpeg(std::vector<uint8_t>(size_t(width) * height, value), width, height, 1, JCS_GRAYSCALE,
                              options);
}

} // namespace

// The EXIF resolution replaces the JFIF or screen resolution only with the unit inch or
// centimetre; "ResolutionUnit" 1 (no unit) leaves the values that were there.
TEST_F(JpegFormat, ExifResolutionWithoutUnitIsIgnored)
{
    // One row pairs a JFIF density with an EXIF resolution and gives the X resolution and unit
    // expected in the tree.
    struct Case {
        Density jfif;
        ExifResolution exif;
        double x;      // -1: the screen resolution, as without any EXIF
        unsigned unit;
    };
    // The last row has a usable unit but an X resolution of 0, so the whole EXIF resolution is
    // passed over and JFIF's 300 per inch stays.
    const Case cases[] = {
        {{1, 300, 300}, {200, 200, 1}, 300, 2}, {{2, 118, 118}, {200, 200, 1}, 118, 3},
        {{0, 1, 1}, {200, 200, 1}, -1, 2},      {{1, 300, 300}, {200, 200, 2}, 200, 2},
        {{1, 300, 300}, {80, 80, 3}, 80, 3},    {{1, 300, 300}, {0, 200, 2}, 300, 2},
    };
    // The section is returned by value, since a reference into the tree would not outlive the
    // metadata pointer, which is local to the lambda.
    auto loadStd = [&](const QByteArray& file) {
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        EXPECT_TRUE(load(file, plane, profile, metadata)) << format.GetLastError().toStdString();
        return metadata->GetSection("/STD");
    };
    // The screen resolution depends on the machine, so it is learned from a file without any
    // density instead of being written into the table.
    const double screen = loadStd(flatWithMarkers(16, 16, 90, {}, {}))->GetValue("XResolution").toDouble();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "JFIF unit " << c.jfif.unit << ", EXIF unit " << c.exif.unit << " x "
                                        << c.exif.x);
        const auto std = loadStd(flatWithMarkers(16, 16, 90, c.jfif, {{JPEG_APP0 + 1, exifApp1(c.exif)}}));
        const double x = c.x < 0 ? screen : c.x;
        EXPECT_EQ(std->GetValue("XResolution").toDouble(), x);
        // Where EXIF is ignored, Y equals X because the JFIF densities in the table are square;
        // otherwise Y comes from EXIF.
        EXPECT_EQ(std->GetValue("YResolution").toDouble(), c.exif.unit == 1 || c.exif.x == 0 ? x : c.exif.y);
        EXPECT_EQ(std->GetValue("ResolutionUnit").toUInt(), c.unit);
    }
}

// An EXIF thumbnail of the other aspect (one portrait, one landscape) is never used nor listed; a
// square one suits both. A thumbnail below the preview's 256 serves a thumbnail of 100 but not
// the preview. An EXIF block without a thumbnail directory is read as having none. The image is
// a flat 30, the thumbnail a flat 200.
TEST_F(JpegFormat, ThumbnailOfTheOtherAspectIsRefused)
{
    struct Case {
        int width, height;     // the image
        int thumbW, thumbH;    // its EXIF thumbnail; 0: no IFD1
        bool used;
    };
    // Only a clash of portrait and landscape rules a thumbnail out. 160 x 120 is refused for a 300
    // x 400 image, while the square 400 x 400 image accepts the portrait 120 x 160.
    const Case cases[] = {
        {300, 400, 160, 120, false}, {300, 400, 120, 160, true}, {400, 300, 120, 160, false},
        {400, 300, 160, 120, true},  {300, 400, 120, 120, true}, {400, 400, 120, 160, true},
        {300, 400, 0, 0, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " with " << c.thumbW << "x" << c.thumbH);
        // An empty array makes exifApp1 leave out the thumbnail directory, while the EXIF block
        // itself is still present.
        const QByteArray thumbnail = c.thumbW ? vftest::flatGrayJpeg(c.thumbW, c.thumbH, 200) : QByteArray();
        const QByteArray file =
            flatWithMarkers(c.width, c.height, 30, {}, {{JPEG_APP0 + 1, exifApp1({}, thumbnail)}});
        QBuffer buffer;
        buffer.setData(file);
        // The image's own size always comes first; the thumbnail's follows only if it may be used.
        QList<QSize> sizes{QSize(c.width, c.height)};
        if (c.used)
            sizes.append(QSize(c.thumbW, c.thumbH));
        EXPECT_EQ(format.GetThumbnailSizes(&buffer), sizes);

        QImage small;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, &small, 100, nullptr)) << format.GetLastError().toStdString();
        EXPECT_EQ(std::max(small.width(), small.height()), 100);
        // A threshold of 150 separates the thumbnail's 200 from the image's 30 with room for
        // scaling and compression errors.
        EXPECT_EQ(qGray(small.pixel(small.width() / 2, small.height() / 2)) > 150, c.used);

        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        QImage preview;
        ASSERT_TRUE(load(file, plane, profile, metadata, &preview));
        // The preview has to be dark in each case, even where the thumbnail suits, since neither
        // side of these thumbnails reaches 256.
        EXPECT_LT(qGray(preview.pixel(preview.width() / 2, preview.height() / 2)), 100);
    }
}

namespace {

// A tree value as text: byte values up to their first zero byte as UTF-8, others as they convert.
QString textOf(const QVariant& v)
{
    // EXIF texts are stored with a closing zero byte, which would make them unequal to the tool's
    // plain strings.
    if (v.userType() == QMetaType::QByteArray) {
        const QByteArray b = v.toByteArray();
        const int zero = b.indexOf('\0');
        return QString::fromUtf8(zero < 0 ? b : b.left(zero));
    }
    return v.toString();
}

double degreesOf(const QVariant& v)
{
    // GPS angles are three values: 53, 32 and 45 give 53 + 32/60 + 45/3600 = 53.54583. Any other
    // shape gives -1, which matches no unsigned angle.
    const QVariantList parts = v.toList();
    return parts.size() == 3 ? parts[0].toDouble() + parts[1].toDouble() / 60 + parts[2].toDouble() / 3600 : -1;
}

} // namespace

// The tree of a full load against exiftool's own numeric reading (-j -n) of the metadata it wrote:
// IFD0 texts, resolution and orientation, the EXIF date-time, GPS position, altitude, time and
// date, the thumbnail's bytes, IPTC keywords in UTF-8, XMP and the comment.
TEST_F(JpegFormat, TreeValuesEqualExiftoolsReading)
{
    QTemporaryDir dir;
    const QString image = dir.filePath("photo.jpg"), thumb = dir.filePath("thumb.jpg");
    saveBytes(image, encode(320, 240, 3, JCS_RGB));
    saveBytes(thumb, vftest::flatGrayJpeg(160, 120, 200));
    const std::string exiftool = "/usr/bin/exiftool";
    // The two Keywords arguments make a list, and the second one holds UTF-8 bytes, which the
    // declared character set tells readers how to decode. X and Y resolutions differ so that a
    // mix-up would show.
    const auto written = vftest::runChild(
        exiftool, {"-q", "-overwrite_original", "-n", "-Make=Maker Co", "-Model=Model 7", "-Artist=Ann Artist",
                   "-Copyright=(c) Ann", "-XResolution=240", "-YResolution=180", "-ResolutionUnit=3",
                   "-Orientation=8", "-DateTimeOriginal=2023:11:05 17:45:09", "-GPSLatitude=53.545833",
                   "-GPSLatitudeRef=N", "-GPSLongitude=9.966389", "-GPSLongitudeRef=W", "-GPSAltitude=12.5",
                   "-GPSAltitudeRef=0", "-GPSTimeStamp=10:15:30", "-GPSDateStamp=2023:11:05",
                   "-ThumbnailImage<=" + thumb.toStdString(), "-IPTC:CodedCharacterSet=UTF8",
                   "-IPTC:Keywords=stone", "-IPTC:Keywords=caf\xC3\xA9", "-XMP-dc:Title=Harbour at dawn",
                   "-Comment=Two words", image.toStdString()});
    ASSERT_EQ(written.exitCode, 0) << written.err;
    // With -G1 each key in the JSON names its group, as in IFD0:Make, so equal tags of different
    // directories stay apart.
    const auto read = vftest::runChild(exiftool, {"-j", "-n", "-G1", image.toStdString()});
    ASSERT_EQ(read.exitCode, 0) << read.err;
    const QJsonObject tool =
        QJsonDocument::fromJson(QByteArray::fromStdString(read.out)).array().at(0).toObject();
    // The thumbnail's bytes are fetched in a separate run, as the JSON doesn't carry binary
    // values.
    const auto thumbnail = vftest::runChild(exiftool, {"-b", "-ThumbnailImage", image.toStdString()});
    ASSERT_EQ(thumbnail.exitCode, 0) << thumbnail.err;

    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    ASSERT_TRUE(load(fileBytes(image), plane, profile, metadata)) << format.GetLastError().toStdString();
    // Looks the value up in the tree at each call, so it may only be used after the load above has
    // filled the tree.
    auto value = [&](const char* section, const char* key) { return metadata->GetSection(section)->GetValue(key); };

    for (const char* tag : {"Make", "Model", "Artist", "Copyright"}) {
        SCOPED_TRACE(tag);
        // These are the directory's raw values, which may be byte arrays, hence textOf; the /STD
        // values below are already converted.
        EXPECT_EQ(textOf(value("/TMP/IFD0", tag)), tool.value(QString("IFD0:") + tag).toString());
    }
    EXPECT_EQ(value("/TMP/IFD0", "Orientation").toInt(), tool.value("IFD0:Orientation").toInt());
    EXPECT_EQ(value("/STD", "XResolution").toDouble(), tool.value("IFD0:XResolution").toDouble());
    EXPECT_EQ(value("/STD", "YResolution").toDouble(), tool.value("IFD0:YResolution").toDouble());
    EXPECT_EQ(value("/STD", "ResolutionUnit").toInt(), tool.value("IFD0:ResolutionUnit").toInt());
    EXPECT_EQ(value("/STD", "Make").toString(), tool.value("IFD0:Make").toString());
    // Orientation 8 turns the 320 x 240 picture upright.
    EXPECT_EQ(plane.width(), 240);

    // The tree holds a real date and time, which is written back in EXIF's form with colons in the
    // date.
    EXPECT_EQ(value("/EXIF", "DateTimeOriginal").toDateTime().toString("yyyy:MM:dd HH:mm:ss"),
              tool.value("ExifIFD:DateTimeOriginal").toString());

    EXPECT_NEAR(degreesOf(value("/GPS", "GPSLatitude")), tool.value("GPS:GPSLatitude").toDouble(), 1e-7);
    // The angle carries no sign; west is told only by the reference compared below.
    EXPECT_NEAR(degreesOf(value("/GPS", "GPSLongitude")), tool.value("GPS:GPSLongitude").toDouble(), 1e-7);
    EXPECT_EQ(textOf(value("/GPS", "GPSLatitudeRef")), tool.value("GPS:GPSLatitudeRef").toString());
    EXPECT_EQ(textOf(value("/GPS", "GPSLongitudeRef")), tool.value("GPS:GPSLongitudeRef").toString());
    EXPECT_DOUBLE_EQ(value("/GPS", "GPSAltitude").toDouble(), tool.value("GPS:GPSAltitude").toDouble());
    const QVariantList time = value("/GPS", "GPSTimeStamp").toList();
    // Ends the test before the three elements are indexed.
    ASSERT_EQ(time.size(), 3);
    EXPECT_EQ(QTime(time[0].toInt(), time[1].toInt(), time[2].toInt()).toString("HH:mm:ss"),
              tool.value("GPS:GPSTimeStamp").toString());
    EXPECT_EQ(textOf(value("/GPS", "GPSDateStamp")), tool.value("GPS:GPSDateStamp").toString());
    // The tool separates the four version numbers by spaces, the tree by dots.
    EXPECT_EQ(value("/GPS", "GPSVersionID").toString(), tool.value("GPS:GPSVersionID").toString().replace(' ', '.'));

    EXPECT_EQ(value("/TMP/IFD1", "JPEGInterchangeFormatArray").toByteArray(),
              QByteArray::fromStdString(thumbnail.out));

    QStringList keywords;
    for (const QVariant& k : value("/IPTC", "Keywords").toList())
        keywords << textOf(k);
    QStringList toolKeywords;
    for (const QJsonValue& k : tool.value("IPTC:Keywords").toArray())
        toolKeywords << k.toString();
    EXPECT_EQ(keywords, toolKeywords);
    // Guards the comparison above, which two empty lists would also pass.
    EXPECT_EQ(toolKeywords.size(), 2);

    // The tree keeps the XMP packet unparsed, so the title is only searched for in its text.
    EXPECT_TRUE(textOf(value("/XMP", "XMLPacket")).contains(tool.value("XMP-dc:Title").toString()));
    EXPECT_EQ(value("/TMP/TEXT", "0").toString(), tool.value("File:Comment").toString());
}

// A profile too long for one APP2 marker, embedded by exiftool in several chunks, comes back
// byte for byte and loads as the image's profile.
TEST_F(JpegFormat, ProfileOverSeveralMarkersComesBackWhole)
{
    using Zenfa::CMM::cProfile;
    using Zenfa::CMM::iccSignature;
    // The large profile starts as the built-in sRGB one, saved and loaded again into an object of
    // its own, so the registry's shared profile isn't changed.
    QBuffer builtIn;
    ASSERT_TRUE(cManagerCMM_Profile::instance()->GetProfile("*sRGB")->SaveToDevice(&builtIn));
    cProfile::ptr_t large(new cProfile());
    ASSERT_TRUE(large->LoadFromMemory(builtIn.data().constData(), builtIn.data().size()));
    QString copyright;
    for (int i = 0; copyright.size() < 150000; ++i)
        copyright += QString::number(i * 7919 % 100003) + QLatin1Char(' ');
    ASSERT_TRUE(large->SetTextTag(iccSignature("desc"), QStringLiteral("Long test profile")));
    ASSERT_TRUE(large->SetTextTag(iccSignature("cprt"), copyright));
    QBuffer iccBuffer;
    ASSERT_TRUE(large->SaveToDevice(&iccBuffer));
    const QByteArray icc = iccBuffer.data();
    // An APP2 marker holds 65533 bytes after its length field, of which 14 go to the identifier,
    // chunk number and chunk count. That leaves 65519 for the profile, so anything over twice that
    // needs at least three markers.
    ASSERT_GT(icc.size(), 2 * 65519);

    QTemporaryDir dir;
    const QString image = dir.filePath("photo.jpg"), iccPath = dir.filePath("large.icc");
    saveBytes(image, encode(64, 48, 3, JCS_RGB));
    saveBytes(iccPath, icc);
    const auto r = vftest::runChild("/usr/bin/exiftool", {"-q", "-overwrite_original",
                                                           "-ICC_Profile<=" + iccPath.toStdString(),
                                                           image.toStdString()});
    ASSERT_EQ(r.exitCode, 0) << r.err;
    const QByteArray file = fileBytes(image);
    // The identifier's closing zero byte is included in the search, and each marker carries it
    // once.
    EXPECT_GE(file.count(QByteArray("ICC_PROFILE\0", 12)), 3);

    QBuffer buffer;
    buffer.setData(file);
    buffer.open(QIODevice::ReadOnly);
    JpegFileStruct jpeg(&buffer);
    jpeg.Guarded([&] {
        // The processor has to be installed before the header is read, because libjpeg handles the
        // markers during jpeg_read_header.
        jpeg_set_marker_processor(jpeg.Decompressor(), JPEG_APP0 + 2, JpegFileStruct::ReadIccMarker);
        jpeg_read_header(jpeg.Decompressor(), TRUE);
    });
    QByteArray joined;
    // The chunks are joined in the order the source keeps them, so the comparison below checks
    // that order as well as the content.
    for (const auto& chunk : jpeg.Source()->IccChunks)
        joined.append(reinterpret_cast<const char*>(chunk.data()), int(chunk.size()));
    EXPECT_GE(jpeg.Source()->IccChunks.size(), 3u);
    // Compared as a plain condition so that a failure prints the two sizes rather than the whole
    // profiles.
    EXPECT_TRUE(joined == icc) << joined.size() << " bytes against " << icc.size();

    PixelPlane plane;
    cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    ASSERT_TRUE(load(file, plane, profile, metadata)) << format.GetLastError().toStdString();
    ASSERT_TRUE(profile);
    ASSERT_TRUE(profile->textTag(iccSignature("cprt")));
    // The long text can only come from the embedded profile, so this also rules out that a default
    // one was used instead.
    EXPECT_EQ(*profile->textTag(iccSignature("cprt")), copyright);
    EXPECT_EQ(*profile->textTag(iccSignature("desc")), QStringLiteral("Long test profile"));
}

namespace {

// The output of cjpeg or jpegtran with the options, over the input bytes.
QByteArray encoded(const QTemporaryDir& dir, const char* tool, std::vector<std::string> options,
                   const QByteArray& input)
{
    // The same two names serve each call. That works because the tool has finished and its output
    // is in memory before the next call overwrites them.
    const QString in = dir.filePath("in"), out = dir.filePath("out.jpg");
    QFile file(in);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(input);
    // Closed here rather than at the end of the scope, since the tool reads the file while this
    // function is still running.
    file.close();
    options.insert(options.end(), {"-outfile", out.toStdString(), in.toStdString()});
    const auto r = vftest::runChild(std::string("/usr/bin/") + tool, options);
    EXPECT_EQ(r.exitCode, 0) << tool << ": " << r.err;
    return fileBytes(out);
}

std::string scriptFile(const QTemporaryDir& dir, int count, int components)
{
    // The name depends on the scan count alone, so another call with the same count in that
    // directory rewrites the script.
    const QString path = dir.filePath(QStringLiteral("script-%1.txt").arg(count));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::fromStdString(vftest::progressiveScanScript(count, components)));
    return path.toStdString();
}

} // namespace

// Progressive files as encoders write them load, scan scripts of as many scans as the reader
// takes included; a stream of more scans is a damaged file for the full load and the thumbnail,
// refused before the library decodes it (a thousand empty arithmetic-coded scans of a flat
// picture, or one scan more than the limit, each scan valid).
TEST_F(JpegFormat, StreamsOfMoreScansThanEncodersWriteAreDamaged)
{
    QTemporaryDir dir;
    QByteArray ppm("P6\n203 117\n255\n");
    // A row is 203 * 3 = 609 bytes, so i / 609 is the row number and shifts the pattern from row
    // to row. Neither 203 nor 117 is a multiple of 8, which leaves partial blocks at the edges.
    for (int i = 0; i < 203 * 117 * 3; ++i)
        ppm.append(char((i * 7 + i / 609 * 3) % 251));
    // JPEG subtracts 128 from 8-bit samples, so a picture of 0x80 throughout has only zero
    // coefficients and its scans carry almost no data.
    const QByteArray flat = QByteArray("P5\n256 256\n255\n") + QByteArray(256 * 256, char(0x80));
    const QByteArray baseline = encoded(dir, "cjpeg", {}, ppm);
    // 100 scans is the most the reader accepts. Repeating the last scan of this file once gives
    // the 101 that must fail.
    const QByteArray hundred = encoded(dir, "cjpeg", {"-scans", scriptFile(dir, 100, 3)}, ppm);
    // The arithmetic-coded case starts with a script of 2 scans and repeats the last one 998
    // times, which makes 1000.
    const struct Case {
        const char* what;
        QByteArray bytes;
        bool loads;
    } cases[] = {
        {"cjpeg -progressive", encoded(dir, "cjpeg", {"-progressive"}, ppm), true},
        {"jpegtran -optimize", encoded(dir, "jpegtran", {"-optimize"}, baseline), true},
        {"jpegtran -optimize -progressive", encoded(dir, "jpegtran", {"-optimize", "-progressive"}, baseline),
         true},
        {"cjpeg -scans of 100", hundred, true},
        {"jpegtran -scans of 100", encoded(dir, "jpegtran", {"-scans", scriptFile(dir, 100, 3)}, baseline),
         true},
        {"101 scans", vftest::withLastScanRepeated(hundred, 1), false},
        {"1000 empty arithmetic-coded scans",
         vftest::withLastScanRepeated(
             encoded(dir, "cjpeg", {"-arithmetic", "-scans", scriptFile(dir, 2, 1)}, flat), 998),
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        QImage preview;
        // A marker text shows what the load did to the last error: success leaves it alone,
        // failure replaces it.
        format.SetLastError(QStringLiteral("before"));
        EXPECT_EQ(load(c.bytes, plane, profile, metadata, &preview), c.loads);
        EXPECT_EQ(format.GetLastError(),
                  c.loads ? QStringLiteral("before") : QStringLiteral("Damaged file!"));
        // A refused file leaves the plane and the preview empty. The files that load all stem from
        // the 203 pixel wide picture.
        EXPECT_EQ(plane.width(), c.loads ? 203 : 0);
        EXPECT_EQ(preview.isNull(), !c.loads);
        QBuffer buffer;
        buffer.setData(c.bytes);
        QImage thumbnail;
        // Set again because the failed load above has already replaced the text, and the thumbnail
        // call has to report the damage by itself.
        format.SetLastError(QStringLiteral("before"));
        EXPECT_EQ(format.LoadThumbnail(&buffer, &thumbnail, 100, nullptr), c.loads);
        EXPECT_EQ(format.GetLastError(),
                  c.loads ? QStringLiteral("before") : QStringLiteral("Damaged file!"));
        EXPECT_EQ(thumbnail.isNull(), !c.loads);
    }
}
