/*
 * Tests how FileFormatJpeg reads JPEG files, which are built in memory, or on disk where exiftool
 * has to edit them. Helpers encode patterned or flat images with a chosen density and marker
 * segments, and build EXIF payloads to go into those markers. The fixture wraps the bytes in a
 * buffer and loads them, and the reason for a failure is then read from the format object. Where a
 * thumbnail competes with the image, their gray levels lie far apart, so one centre pixel tells
 * which of them was decoded.
 */
#include "colour/ProfileRegistry.h"
#include "formats/FileFormatJpeg.h"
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

#include <gtest/gtest.h>

#include <vector>

using namespace Zenfa::Document::FileFormat;
using namespace Zenfa::DataStorage;

namespace {

// The density fields of a JFIF header: unit 0 means no unit, 1 dots per inch, 2 dots per
// centimetre. The defaults therefore state square pixels and no physical resolution.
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
    // The remainder stays below 251 and fits a byte. As 13 and 251 share no factor, the pattern
    // repeats after 251 samples.
    for (size_t i = 0; i < pixels.size(); ++i)
        pixels[i] = uint8_t((i * 13) % 251);
    vftest::JpegEncodeOptions options;
    options.densityUnit = density.unit;
    options.xDensity = density.x;
    options.yDensity = density.y;
    options.markers = markers;
    return vftest::encodeJpeg(pixels, width, height, components, space, options);
}

// GoogleTest builds a new fixture for each test, so an error text left in format cannot leak into
// the next test.
class JpegFormat : public ::testing::Test {
protected:
    void SetUp() override { vftest::offscreenApplication<QGuiApplication>(); }

    bool load(const QByteArray& bytes, PixelPlane& plane, Zenfa::CMM::cProfile::ptr_t& profile,
              Zenfa::Document::MetaData::ptr_t& metadata, QImage* preview = nullptr, ProgressData* progress = nullptr)
    {
        // The buffer is handed over unopened, so LoadPlane has to open it. It ends with this call,
        // while the plane, profile and metadata belong to the caller and are examined afterwards.
        QBuffer buffer;
        buffer.setData(bytes);
        return format.LoadPlane(&buffer, plane, profile, metadata, preview, progress);
    }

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
    // Closed again, so that Check gets the device in the same state as the JPEG buffer below,
    // which the test does not open.
    png.close();
    EXPECT_FALSE(format.Check(&png));
    EXPECT_EQ(format.GetLastError(), "Bad File Format");
    QBuffer jpeg;
    jpeg.setData(encode(8, 8, 1, JCS_GRAYSCALE));
    EXPECT_TRUE(format.Check(&jpeg));
}

TEST_F(JpegFormat, PreviewDenominators)
{
    // The rows follow one rule: the largest of 1, 2, 4 and 8 that keeps the longer side at or
    // above the wanted size. 2000 / 2 = 1000 is enough while 2000 / 4 = 500 is below 512, hence 2,
    // even though the shorter side drops to 500. 1600 / 16 would still be 100, but the answer
    // stops at 8.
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
    // JFIF unit 1 (inch) has to arrive as ResolutionUnit 2, and unit 2 (centimetre) as 3 in the
    // second load, because TIFF and EXIF number these units one higher.
    ASSERT_TRUE(load(encode(600, 300, 3, JCS_RGB, {1, 300, 300}), plane, profile, metadata, &preview))
        << format.GetLastError().toStdString();
    EXPECT_EQ(plane.width(), 600);
    // 0x201C is bits 2 to 4 for the colours plus bit 13 for alpha. JPEG stores no alpha, so the
    // loader adds that channel, and it must be 255 throughout.
    EXPECT_EQ(plane.channels(), 0x201Cu);
    uint8_t a = 0;
    EXPECT_TRUE(plane.channel(13)->isUniform(&a));
    EXPECT_EQ(a, 255);
    // The longer side is brought to 256 and the shorter follows: 300 * 256 / 600 = 128.
    EXPECT_EQ(preview.width(), 256);
    EXPECT_EQ(preview.height(), 128);
    EXPECT_TRUE(profile);
    // A variable may be called std: name lookup in front of :: ignores variables, so the namespace
    // stays reachable.
    auto& std = metadata->GetSection("/STD");
    EXPECT_EQ(std->GetValue("XResolution").toDouble(), 300.0);
    EXPECT_EQ(std->GetValue("ResolutionUnit").toUInt(), 2u);
    EXPECT_EQ(std->GetValue("Width").toUInt(), 600u);
    EXPECT_EQ(metadata->GetSection("/TMP/FileHints")->GetValue("FileFormat").toString(), "JPEG");

    // Reuses the objects filled by the first load, so the second one must overwrite their values.
    ASSERT_TRUE(load(encode(40, 30, 1, JCS_GRAYSCALE, {2, 118, 118}), plane, profile, metadata));
    EXPECT_EQ(metadata->GetSection("/STD")->GetValue("ResolutionUnit").toUInt(), 3u);
    EXPECT_EQ(metadata->GetSection("/STD")->GetValue("YResolution").toDouble(), 118.0);
}

TEST_F(JpegFormat, DefaultProfilesForCmykAndGray)
{
    auto* registry = cManagerCMM_Profile::instance();
    // Each row gives the component count, the colour space and the model number whose default
    // profile is due, since no profile is embedded.
    for (auto [components, space, model] : {std::tuple{4, JCS_CMYK, 3}, std::tuple{1, JCS_GRAYSCALE, 1}}) {
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        // Passed in empty, so the load also has to succeed without a metadata tree to fill.
        Zenfa::Document::MetaData::ptr_t metadata;
        ASSERT_TRUE(load(encode(16, 16, components, space), plane, profile, metadata));
        // Compares addresses: the profile must be the registry's own object, not an equal copy.
        EXPECT_EQ(profile.get(), registry->GetProfile(cManagerCMM_Profile::DefaultProfileName(model)).get()) << model;
    }
}

TEST_F(JpegFormat, CommentsAndXmpInTheTree)
{
    // The NUL after the identifier is appended as a char, since a QByteArray made from a literal
    // ends at the first NUL. The loader has to remove both, as the tree holds the bare packet.
    const QByteArray xmp = QByteArray("http://ns.adobe.com/xap/1.0/") + '\0' + "<x:xmpmeta/>";
    Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
    QBuffer buffer;
    buffer.setData(encode(16, 16, 1, JCS_GRAYSCALE, {}, {{JPEG_COM, "A"}, {JPEG_COM, "B"}, {JPEG_APP0 + 1, xmp}}));
    ASSERT_TRUE(format.LoadMetaInfo(&buffer, metadata));
    EXPECT_EQ(metadata->GetSection("/TMP/TEXT")->GetValue("0").toString(), "A");
    EXPECT_EQ(metadata->GetSection("/TMP/TEXT")->GetValue("1").toString(), "B");
    EXPECT_EQ(metadata->GetSection("/XMP")->GetValue("XMLPacket").toByteArray(), QByteArray("<x:xmpmeta/>"));

    Zenfa::Document::MetaData::ptr_t none(new Zenfa::Document::MetaData());
    QBuffer plain;
    plain.setData(encode(16, 16, 1, JCS_GRAYSCALE));
    // LoadMetaInfo returns false for an intact file that has no metadata markers, so false does
    // not imply damage.
    EXPECT_FALSE(format.LoadMetaInfo(&plain, none));
}

TEST_F(JpegFormat, InfoSizesThumbnailAndCancel)
{
    const QByteArray file = encode(1600, 1200, 3, JCS_RGB);
    QBuffer buffer;
    // One buffer serves three calls in turn, so none of them may rely on where the one before left
    // the read position.
    buffer.setData(file);
    ImageInfo info;
    ASSERT_TRUE(format.GetImageInfo(&buffer, &info));
    EXPECT_EQ(info.width, 1600u);
    EXPECT_EQ(info.height, 1200u);
    EXPECT_EQ(info.bitsPerSample, 8u);
    EXPECT_EQ(info.channels, 3u);
    EXPECT_EQ(info.colorModel, 2u);
    EXPECT_EQ(format.GetThumbnailSizes(&buffer), QList<QSize>{QSize(1600, 1200)});
    QImage thumb;
    ASSERT_TRUE(format.LoadThumbnail(&buffer, &thumb, 100, nullptr));
    EXPECT_EQ(thumb.width(), 100);
    EXPECT_EQ(thumb.height(), 75);

    ProgressData progress;
    // Set before the load begins. The cancel must arrive as a plain false with its text in
    // GetLastError, and no exception may reach the caller.
    progress.cancel = true;
    PixelPlane plane;
    Zenfa::CMM::cProfile::ptr_t profile;
    Zenfa::Document::MetaData::ptr_t metadata;
    EXPECT_FALSE(load(file, plane, profile, metadata, nullptr, &progress));
    EXPECT_EQ(format.GetLastError(), "Canceled by user");
}

namespace {

// Gives an empty array if the file cannot be opened, so a missing file shows up later as a failed
// read of the image.
QByteArray fileBytes(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// ASSERT_TRUE needs a function that returns void, and on failure it leaves this function but not
// the calling test. The QFile destructor flushes and closes, so the bytes are on disk before a
// child process opens the file.
void saveBytes(const QString& path, const QByteArray& bytes)
{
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
    // With -n exiftool takes Orientation=6 as a number, and "<=" reads the thumbnail from a file.
    // The blanks around "Model 7" must be gone when the value is read back.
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
    // Orientation 6 is a quarter turn, so the stored 400 x 300 is reported as 300 x 400. The list
    // of thumbnail sizes and Width in /STD keep the stored, unturned numbers.
    EXPECT_EQ(info.width, 300u);
    EXPECT_EQ(info.height, 400u);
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
    EXPECT_EQ(std->GetValue("Width").toUInt(), 400u);
    EXPECT_TRUE(metadata->HasSection("/IPTC"));
    EXPECT_TRUE(metadata->HasSection("/EXIF"));
    // The 160 x 120 thumbnail is below the preview's 256: the preview is decoded from the image.
    EXPECT_EQ(qGray(preview.pixel(preview.width() / 2, preview.height() / 2)) < 100, true);

    QImage small;
    ASSERT_TRUE(format.LoadThumbnail(&buffer, &small, 100, nullptr));
    // 160 x 120 fitted to 100 is 100 x 75, and the quarter turn makes it 75 x 100: the thumbnail
    // has to be turned like the image.
    EXPECT_EQ(small.width(), 75);
    EXPECT_EQ(small.height(), 100);
    EXPECT_GT(qGray(small.pixel(37, 50)), 150); // from the EXIF thumbnail
}

namespace {

// Unit 0 makes exifApp1 leave out all resolution entries, x and y included.
struct ExifResolution {
    uint32_t x = 0, y = 0;
    uint16_t unit = 0;
};

// An APP1 EXIF payload with the IFD0 resolution (when a unit is given) and an IFD1 thumbnail
// (when one is given).
QByteArray exifApp1(ExifResolution resolution, const QByteArray& thumbnail = {})
{
    vftest::TiffBlockBuilder b(true);
    // The entry count is reserved up front and has to match the entry calls below: three with a
    // resolution, one without.
    const uint32_t ifd0 = b.reserveIfd(resolution.unit ? 3 : 1);
    b.setFirst(ifd0);
    if (resolution.unit) {
        // Entries go in ascending tag order, as TIFF requires. The denominator is 1, so x = 0 is
        // written as 0 / 1, a plain zero.
        b.entry(ifd0, 282, 5, 1, b.rationals({{resolution.x, 1}}));
        b.entry(ifd0, 283, 5, 1, b.rationals({{resolution.y, 1}}));
        b.entry(ifd0, 296, 3, 1, b.shorts({resolution.unit}));
    } else {
        // TIFF wants at least one entry in a directory, so an IFD0 without resolution gets this
        // one.
        b.entry(ifd0, 274, 3, 1, b.shorts({1}));
    }
    if (!thumbnail.isEmpty()) {
        const uint32_t ifd1 = b.reserveIfd(2);
        b.setNext(ifd0, ifd1);
        // The thumbnail bytes go in first because entry 513 needs the position where they landed;
        // 514 holds their length.
        const uint32_t at = b.addData(thumbnail);
        b.pointer(ifd1, 513, at);
        b.pointer(ifd1, 514, uint32_t(thumbnail.size()));
    }
    // The explicit length 6 keeps the two NULs, which would otherwise be cut off. Offsets in the
    // block count from its own first byte, so putting the prefix in front afterwards leaves them
    // valid.
    return QByteArray("Exif\0\0", 6) + b.bytes();
}

// A flat gray JPEG of that size and value with the markers.
QByteArray flatWithMarkers(int width, int height, uint8_t value, Density density,
                           const std::vector<std::pair<int, QByteArray>>& markers)
{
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
    struct Case {
        Density jfif;
        ExifResolution exif;
        double x;      // -1: the screen resolution, as without any EXIF
        unsigned unit;
    };
    const Case cases[] = {
        {{1, 300, 300}, {200, 200, 1}, 300, 2}, {{2, 118, 118}, {200, 200, 1}, 118, 3},
        {{0, 1, 1}, {200, 200, 1}, -1, 2},      {{1, 300, 300}, {200, 200, 2}, 200, 2},
        {{1, 300, 300}, {80, 80, 3}, 80, 3},    {{1, 300, 300}, {0, 200, 2}, 300, 2},
    };
    // New objects for each call, so no value carries over from one case to the next. The lambda
    // returns a value, which rules out ASSERT_TRUE.
    auto loadStd = [&](const QByteArray& file) {
        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        EXPECT_TRUE(load(file, plane, profile, metadata)) << format.GetLastError().toStdString();
        return metadata->GetSection("/STD");
    };
    // The screen resolution depends on the machine, so it is taken from a file that has neither a
    // density unit nor EXIF.
    const double screen = loadStd(flatWithMarkers(16, 16, 90, {}, {}))->GetValue("XResolution").toDouble();
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "JFIF unit " << c.jfif.unit << ", EXIF unit " << c.exif.unit << " x "
                                        << c.exif.x);
        const auto std = loadStd(flatWithMarkers(16, 16, 90, c.jfif, {{JPEG_APP0 + 1, exifApp1(c.exif)}}));
        const double x = c.x < 0 ? screen : c.x;
        EXPECT_EQ(std->GetValue("XResolution").toDouble(), x);
        // An EXIF x of 0 discards the pair: in the last row y stays at the JFIF value 300,
        // although EXIF gives a usable 200.
        EXPECT_EQ(std->GetValue("YResolution").toDouble(), c.exif.unit == 1 || c.exif.x == 0 ? x : c.exif.y);
        EXPECT_EQ(std->GetValue("ResolutionUnit").toUInt(), c.unit);
    }
}

// An EXIF thumbnail of the other aspect (one portrait, one landscape) is never used nor listed; a
// square one suits both. A thumbnail below the preview's 256 serves a thumbnail of 100 but not
// the preview. The image is a flat 30, the thumbnail a flat 200.
TEST_F(JpegFormat, ThumbnailOfTheOtherAspectIsRefused)
{
    struct Case {
        int width, height;     // the image
        int thumbW, thumbH;    // its EXIF thumbnail
        bool used;
    };
    // Orientation decides, not the exact proportion: 300 x 400 refuses 160 x 120 but takes 120 x
    // 120, and a square image takes a portrait thumbnail.
    const Case cases[] = {
        {300, 400, 160, 120, false}, {300, 400, 120, 160, true}, {400, 300, 120, 160, false},
        {400, 300, 160, 120, true},  {300, 400, 120, 120, true}, {400, 400, 120, 160, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.width << "x" << c.height << " with " << c.thumbW << "x" << c.thumbH);
        const QByteArray thumbnail = vftest::flatGrayJpeg(c.thumbW, c.thumbH, 200);
        const QByteArray file =
            flatWithMarkers(c.width, c.height, 30, {}, {{JPEG_APP0 + 1, exifApp1({}, thumbnail)}});
        QBuffer buffer;
        buffer.setData(file);
        // The size of the image comes first in the list; a usable thumbnail follows it.
        QList<QSize> sizes{QSize(c.width, c.height)};
        if (c.used)
            sizes.append(QSize(c.thumbW, c.thumbH));
        EXPECT_EQ(format.GetThumbnailSizes(&buffer), sizes);

        QImage small;
        ASSERT_TRUE(format.LoadThumbnail(&buffer, &small, 100, nullptr)) << format.GetLastError().toStdString();
        EXPECT_EQ(std::max(small.width(), small.height()), 100);
        // Tested both ways: above 150 the pixel comes from the thumbnail, otherwise from the
        // image, and that must agree with c.used.
        EXPECT_EQ(qGray(small.pixel(small.width() / 2, small.height() / 2)) > 150, c.used);

        PixelPlane plane;
        Zenfa::CMM::cProfile::ptr_t profile;
        Zenfa::Document::MetaData::ptr_t metadata(new Zenfa::Document::MetaData());
        QImage preview;
        ASSERT_TRUE(load(file, plane, profile, metadata, &preview));
        // Holds for used and refused thumbnails alike, since their longest side is 160.
        EXPECT_LT(qGray(preview.pixel(preview.width() / 2, preview.height() / 2)), 100);
    }
}
